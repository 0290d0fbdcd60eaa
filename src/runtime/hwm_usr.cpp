// Task-side entries of the hardware services and the production-data reader of the boards.
#include "hwm_usr.h"

#include <cstring>

#include "tsk_pvg.h"
#include "utl.h"

// Forwards hardware requests to the HWM_pvg functions and decodes the production records of three
// boards. Most entries pass their arguments and result straight through; the region read brackets
// its call with SYS_enter_krnl and SYS_exit_krnl. Both production-data entries go through
// read_board_rec, which clears the outputs, reads a fixed record with hwm_usr_read_rgn and, for
// later revisions, follows a location in it to a second record. The two entries differ in how they
// report errors. No state is kept between calls.
extern "C" uint16_t hwm_usr_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf) {
  SYS_enter_krnl();
  // Held in r so that SYS_exit_krnl still runs before the result is returned.
  uint16_t r = HWM_pvg_read_rgn(rgn, ofst, len, buf);
  SYS_exit_krnl();
  return r;
}

extern "C" uint16_t hwm_usr_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind) {
  return HWM_pvg_rgn_status(rgn, size, kind);
}
extern "C" int32_t hwm_usr_read_reg(uint32_t reg) { return HWM_pvg_read_reg(reg); }
extern "C" uint16_t hwm_usr_get_anlg_outp(uint32_t ch) { return HWM_pvg_get_anlg_outp(ch); }
extern "C" uint8_t hwm_usr_get_color(uint8_t r, uint8_t g, uint8_t b) { return HWM_pvg_get_color(r, g, b); }
extern "C" int32_t hwm_usr_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b) {
  return HWM_pvg_get_rgb(index, r, g, b);
}
// Fills four bytes per entry, so out needs 4 * count bytes, with count cut to 256; returns the
// number of entries written, 0 for a null out.
extern "C" uint32_t hwm_usr_read_palette(uint8_t* out, uint32_t count) {
  enum : uint32_t { ENTRIES = 256, ENTRY = 4 };
  if (!out) return 0;
  if (count > ENTRIES) count = ENTRIES;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* e = out + ENTRY * i;
    // The pointers go in reversed, giving the byte order blue, green, red, zero: entry 3 has blue
    // at byte 12 and red at byte 14.
    hwm_usr_get_rgb(i, e + 2, e + 1, e);
    e[3] = 0;
  }
  return count;
}
extern "C" int32_t hwm_usr_log_err(const void* rec) { return HWM_pvg_log_err(rec); }
extern "C" bool hwm_usr_read_keys(uint32_t* keys) { return HWM_pvg_read_keys(keys); }
extern "C" bool hwm_usr_peek_keys(uint32_t* keys) { return HWM_pvg_peek_keys(keys); }

// ---- production data ----

enum : uint32_t {
  PROD_MAIN_OFST = 16,
  PROD_MAIN_SIZE = 136,
  PROD_CODE_SIZE = 500,
  PROD_CODE_TEXT = 8,
  PROD_CODE_BIAS = 501,      // the board-code record lies at the location field minus this
  PROD_BAD_BOARD = 4,
  PROD_READ_FAILED = 1,
};

#pragma pack(push, 1)
// Region bytes are read straight into this struct, so its packing and field offsets must match the
// stored record; the asserts below pin them.
struct prod_main_rec {
  uint16_t day, month, year;
  uint16_t pad;
  uint32_t code_loc;
  char serial[20];
  char desc[40];
  char part[32];
  uint8_t gap[14];
  char rev[6];
  uint8_t gap2[6];
  uint16_t day2, month2, year2;
};
#pragma pack(pop)
static_assert(sizeof(prod_main_rec) == PROD_MAIN_SIZE);
static_assert(offsetof(prod_main_rec, code_loc) == 8);
static_assert(offsetof(prod_main_rec, serial) == 12);
static_assert(offsetof(prod_main_rec, desc) == 32);
static_assert(offsetof(prod_main_rec, part) == 72);
static_assert(offsetof(prod_main_rec, rev) == 118);
static_assert(offsetof(prod_main_rec, day2) == 130);

// Indexed by board, as is PROD_CODE_200, so a board above 2 must be turned away before either is
// used.
static const uint32_t PROD_RGN[3] = {10, 21, 23};
static const char* const PROD_CODE_200[3] = {"04T1", "04B1", "04A1"};

static void clear_text(char* buf, uint32_t size) {
  if (buf && size) memset(buf, 0, size);
}

// Copies a field of at most field_len characters, cut to the buffer and terminated in its last byte.
static void copy_text(char* buf, uint32_t size, const char* field, uint32_t field_len) {
  if (!buf || !size) return;
  // Stops at the field's end, the buffer's last byte or a null, so the field needs no terminator:
  // 39 characters offered to a 16-byte buffer give 15 and a null.
  uint32_t n = 0;
  while (n < field_len && n < size - 1 && field[n]) ++n;
  memcpy(buf, field, n);
  buf[n] = 0;
  buf[size - 1] = 0;
}

// A date is taken when at least one of its fields lies in range.
static void take_date(hwm_prod_date* out, uint16_t day, uint16_t month, uint16_t year) {
  if (!out) return;
  bool any = (day >= 1 && day <= 31) || (month >= 1 && month <= 12) || (year >= 1990 && year <= 2020);
  if (!any) return;
  out->month = static_cast<uint8_t>(month);
  out->day = static_cast<uint8_t>(day);
  out->year = year;
}

// The record of a board: 0, PROD_BAD_BOARD, or the failed region read's error (PROD_READ_FAILED
// for a board-code location that lies before the region).
static uint32_t read_board_rec(uint32_t board, char* part, uint32_t part_size, char* rev, uint32_t rev_size,
                               char* serial, uint32_t serial_size, char* desc, uint32_t desc_size,
                               hwm_prod_date* date1, hwm_prod_date* date2, char* code, uint32_t code_size) {
  // Cleared ahead of every check, so a failed call leaves empty texts rather than the caller's old
  // contents.
  clear_text(part, part_size);
  clear_text(rev, rev_size);
  clear_text(serial, serial_size);
  clear_text(desc, desc_size);
  if (date1) *date1 = {};
  if (date2) *date2 = {};
  clear_text(code, code_size);
  if (board > 2) return PROD_BAD_BOARD;

  prod_main_rec m;
  if (const uint16_t e = hwm_usr_read_rgn(PROD_RGN[board], PROD_MAIN_OFST, sizeof m, &m)) return e;
  // The last byte of each stored field is left out: part yields at most 31 characters.
  copy_text(part, part_size, m.part, sizeof m.part - 1);
  copy_text(rev, rev_size, m.rev, sizeof m.rev - 1);
  copy_text(serial, serial_size, m.serial, sizeof m.serial - 1);
  copy_text(desc, desc_size, m.desc, sizeof m.desc - 1);
  take_date(date1, m.day, m.month, m.year);
  // Only board 1 fills the second date; for the others it stays as reset above.
  if (board == 1) take_date(date2, m.day2, m.month2, m.year2);

  char rv[6];
  // Copied out and terminated because the stored revision may fill its field without a null, which
  // strcmp needs.
  memcpy(rv, m.rev, 5);
  rv[5] = 0;
  if (strcmp(rv, "2.00") == 0) {
    copy_text(code, code_size, PROD_CODE_200[board], 4);
  } else if (strcmp(rv, "2.01") < 0) {
    // The order is by characters: "1.05" or an empty revision gets the placeholder, while "2.10"
    // goes on to the stored code.
    copy_text(code, code_size, "____", 4);
  } else {
    // Locations below the bias would wrap into the region's end: such a record has no board code.
    if (m.code_loc < PROD_CODE_BIAS) return PROD_READ_FAILED;
    uint8_t rec[PROD_CODE_SIZE];
    // A location of 1001 reads 500 bytes from offset 500. If this read fails, the texts and dates
    // already copied stay filled and only the code is empty.
    if (const uint16_t e = hwm_usr_read_rgn(PROD_RGN[board], m.code_loc - PROD_CODE_BIAS, sizeof rec, rec)) return e;
    copy_text(code, code_size, reinterpret_cast<const char*>(rec + PROD_CODE_TEXT), PROD_CODE_SIZE - PROD_CODE_TEXT);
  }
  return 0;
}

extern "C" uint32_t hwm_get_prod_data(uint32_t board, char* part, uint32_t part_size, char* rev, uint32_t rev_size,
                                      char* serial, uint32_t serial_size, char* desc, uint32_t desc_size,
                                      hwm_prod_date* date1, hwm_prod_date* date2, char* code, uint32_t code_size) {
  const uint32_t r = read_board_rec(board, part, part_size, rev, rev_size, serial, serial_size, desc, desc_size, date1,
                                    date2, code, code_size);
  // Decided by board and not by r, as a region read's own error could carry the same number; every
  // other failure becomes PROD_READ_FAILED.
  if (board > 2) return PROD_BAD_BOARD;
  return r == 0 ? 0 : static_cast<int32_t>(PROD_READ_FAILED);
}

// Unlike hwm_get_prod_data, passes the region read's own error code on to the caller.
extern "C" uint32_t hwm_get_db_hdr(uint32_t rec, char* text1, uint32_t size1, char* text2, uint32_t size2, char* text3,
                                   uint32_t size3, char* text4, uint32_t size4, hwm_prod_date* date1,
                                   hwm_prod_date* date2, char* cycle, uint32_t cycle_size) {
  return read_board_rec(rec, text1, size1, text2, size2, text3, size3, text4, size4, date1, date2, cycle, cycle_size);
}
