// The header fields of the raster chart database (flash region 38) that the raster source
// reports: cycle and dates, the database texts and the product name. Every reader fills its
// outputs with the field's default when the header is not valid or the read fails.
#include "cht_tpc_hdr.h"

#include <cstring>

#include "tpc_rgn.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  OFS_DATES = 4,
  DATES_LEN = 17,
  OFS_TEXT30 = 36,
  OFS_TEXT24 = 66,
  OFS_TEXT49 = 91,
  OFS_TEXT40 = 149,
};

void fill_spaces(char* out, uint32_t n) {
  std::memset(out, ' ', n);
  out[n] = 0;
}

// A text field of `size` bytes read into `size + extra` bytes; its terminator at `end`.
int32_t read_text(uint32_t ofst, uint32_t size, char* out, uint32_t end) {
  if (tpc_rgn_read(ofst, size, out) != 0) {
    fill_spaces(out, end);
    return -1;
  }
  out[end] = 0;
  return 0;
}

}  // namespace

extern "C" {

int32_t cht_tpc_hdr_check(void) { return tpc_check_rgn() == 0 ? 0 : -1; }

int32_t cht_tpc_hdr_get_dates(uint16_t* cycle, uint32_t* start, uint32_t* end, uint32_t* third, uint8_t* extra4) {
  uint8_t b[DATES_LEN];
  const int32_t r = tpc_rgn_read(OFS_DATES, sizeof b, b);
  if (r != 0) {
    *cycle = 0x7FFF;
    *start = *end = *third = 0xFFFFFFFFu;
    utl_put_le16(extra4, 0x7FFF);
    extra4[2] = extra4[3] = 0xFF;
    return r;
  }
  *cycle = utl_get_le16(b);
  *start = utl_get_le32(b + 2);
  *end = utl_get_le32(b + 6);
  *third = utl_get_le32(b + 10);
  utl_put_le16(extra4, b[14]);
  extra4[2] = b[15];
  extra4[3] = b[16];
  return 0;
}

int32_t cht_tpc_hdr_get_titles(char* text24, char* text49) {
  const bool ok = read_text(OFS_TEXT24, 25, text24, 24) == 0 && read_text(OFS_TEXT49, 50, text49, 49) == 0;
  if (ok) return 0;
  fill_spaces(text24, 24);
  fill_spaces(text49, 49);
  return -1;
}

int32_t cht_tpc_hdr_get_text30(char* out31) { return read_text(OFS_TEXT30, 30, out31, 30); }

int32_t cht_tpc_hdr_get_text40(char* out41) { return read_text(OFS_TEXT40, 40, out41, 40); }

}  // extern "C"
