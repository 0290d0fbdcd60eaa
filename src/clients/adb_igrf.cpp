// The magnetic model of the aviation database: the block of section 81 found at start, its
// header fields and coefficients read from region 6 on each call.
#include "adb_igrf.h"

#include <cstring>

#include "adb_rgn_rd.h"

namespace {

// The offset doubles as the flag for a usable block; the count covers coefficient records only,
// without the header's.
adb_igrf_ref g_ref = {ADB_IGRF_NONE, 0};

bool have_block() { return g_ref.ofst != ADB_IGRF_NONE; }

bool read_hdr(adb_igrf_hdr* h) {
  uint8_t b[ADB_IGRF_HDR_SIZE];
  if (!have_block() || !adb_rd(g_ref.ofst, sizeof b, b)) return false;
  memcpy(h, b, sizeof *h);
  // The last byte of each text is overwritten, so a text filling its field loses a character but
  // always ends.
  h->desc[ADB_IGRF_DESC_SIZE - 1] = '\0';
  h->part_nmbr[ADB_IGRF_PN_SIZE - 1] = '\0';
  return true;
}

}  // namespace

extern "C" {

// Needs the section directory to be read already. Any failure leaves no block, and the getters
// then return false.
void adb_igrf_init(void) {
  g_ref = {ADB_IGRF_NONE, 0};
  const adb_sec_ent* s = adb_sec(ADB_IGRF_SEC);
  if (!s || s->rec_size != ADB_IGRF_COEF_SIZE || s->count < ADB_IGRF_HDR_RECS) return;
  adb_igrf_hdr h;
  // Set before the header is known to be good because read_hdr finds the block through it; both
  // failures below take it back.
  g_ref.ofst = s->ofst;
  if (!read_hdr(&h)) {
    g_ref.ofst = ADB_IGRF_NONE;
    return;
  }
  const uint32_t stored = s->count - ADB_IGRF_HDR_RECS;
  // The length must be whole coefficient records and no more than the section stores: two and a
  // half records are refused, while surplus stored records are merely ignored.
  if (h.data_len % ADB_IGRF_COEF_SIZE != 0 || h.data_len / ADB_IGRF_COEF_SIZE > stored) {
    g_ref.ofst = ADB_IGRF_NONE;
    return;
  }
  g_ref.coef_cnt = h.data_len / ADB_IGRF_COEF_SIZE;
}

void adb_igrf_get_ref(adb_igrf_ref* out) {
  if (out) *out = g_ref;
}

// Replaces the reference without checking it, so the caller must supply one that fits the region,
// such as one from adb_igrf_get_ref.
void adb_igrf_set_ref(const adb_igrf_ref* ref) {
  if (ref) g_ref = *ref;
}

bool ADB_get_igrf_hdr(adb_igrf_hdr* out) {
  // Read into a local first, so the caller's header is unchanged on failure; the getters below
  // keep the same rule.
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  *out = h;
  return true;
}

bool ADB_get_igrf_base_year(float* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  *out = h.base_year;
  return true;
}

bool ADB_get_igrf_byte(uint8_t* out, uint32_t n) {
  uint8_t b;
  // n counts from the header's first byte and runs on through the accepted coefficients.
  if (!out || !have_block() || n >= ADB_IGRF_HDR_RECS * ADB_IGRF_COEF_SIZE + g_ref.coef_cnt * ADB_IGRF_COEF_SIZE) return false;
  if (!adb_rd(g_ref.ofst + n, 1, &b)) return false;
  *out = b;
  return true;
}

bool ADB_get_igrf_coef(float* out4, uint32_t n) {
  uint8_t b[ADB_IGRF_COEF_SIZE];
  if (!out4 || !have_block() || n >= g_ref.coef_cnt) return false;
  // Coefficient 0 follows the header records, which are therefore added to n. One whole record is
  // copied, so out4 needs room for ADB_IGRF_COEF_SIZE bytes.
  if (!adb_rd(g_ref.ofst + (ADB_IGRF_HDR_RECS + n) * ADB_IGRF_COEF_SIZE, sizeof b, b)) return false;
  memcpy(out4, b, sizeof b);
  return true;
}

bool ADB_get_igrf_crc(uint32_t* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  *out = h.crc;
  return true;
}

bool ADB_get_igrf_data_len(uint32_t* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  *out = h.data_len;
  return true;
}

bool ADB_get_igrf_file_desc(char* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  // The whole field is copied, whatever the text's length, so out must hold all of it; read_hdr
  // has already ended the text.
  memcpy(out, h.desc, sizeof h.desc);
  return true;
}

bool ADB_get_igrf_harmonic(uint32_t* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  *out = h.harmonic;
  return true;
}

bool ADB_get_igrf_part_nmbr(char* out) {
  adb_igrf_hdr h;
  if (!out || !read_hdr(&h)) return false;
  memcpy(out, h.part_nmbr, sizeof h.part_nmbr);
  return true;
}

}  // extern "C"
