// The remote controllers' key names and unit alert. Each key has a bezel name; a controller
// names only the keys it has (the others read "INVALID"), and the mode controllers label a few
// keys their own way.
#include "iop_232_rmt_cnfg.h"

#include <cstdio>
#include <cstring>

#include "sys_alrt_pvg.h"
#include "tsk_pvg.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_bytes.h"

namespace {

// Which controller columns (bit n: column n, 1..4) name the key.
enum : uint8_t { C1 = 0x2, C2 = 0x4, C3 = 0x8, C4 = 0x10, C12 = C1 | C2, C34 = C3 | C4 };

// One key's labels for all source kinds. The own labels count only when cols also has that
// controller's bit: APR has bits 3 and 4 and a name4, so it reads "APR" for kind 3, "APPR" for
// kind 4 and "INVALID" for kinds 1 and 2.
struct rmt_key_name_row {
  uint16_t code;
  const char* name;        // bezel name: columns 0 and 5, and the controllers that name it
  uint8_t cols;            // controllers that have the key
  const char* name3;       // mode controller's own label, or null
  const char* name4;       // second mode controller's own label, or null
};

const char INVALID[] = "INVALID";

const rmt_key_name_row rmt_key_name_tbl[] = {
    {2, "COM XFER", C2, nullptr, nullptr},     {3, "AP", C34, nullptr, nullptr},
    {4, "YD", C34, nullptr, nullptr},          {5, "FD", C3, nullptr, nullptr},
    {6, "HDG", C34, nullptr, nullptr},         {7, "NAV", C34, nullptr, nullptr},
    {8, "APR", C34, nullptr, "APPR"},          {9, "ALT", C34, nullptr, nullptr},
    {10, "VNV", C34, "VNAV", "VNAV"},          {11, "VS", C34, nullptr, nullptr},
    {12, "DN", 0, nullptr, nullptr},           {13, "FLC", C34, nullptr, "FLCH"},
    {14, "UP", 0, nullptr, nullptr},           {15, "SOFT 1", 0, nullptr, nullptr},
    {16, "SOFT 2", 0, nullptr, nullptr},       {17, "SOFT 3", 0, nullptr, nullptr},
    {18, "SOFT 4", 0, nullptr, nullptr},       {19, "SOFT 5", 0, nullptr, nullptr},
    {20, "SOFT 6", 0, nullptr, nullptr},       {21, "SOFT 7", 0, nullptr, nullptr},
    {22, "SOFT 8", 0, nullptr, nullptr},       {23, "SOFT 9", 0, nullptr, nullptr},
    {24, "SOFT 10", 0, nullptr, nullptr},      {25, "SOFT 11", 0, nullptr, nullptr},
    {26, "SOFT 12", 0, nullptr, nullptr},      {27, "NAV XFER", C2, nullptr, nullptr},
    {28, "DRCT TO", C12, nullptr, nullptr},    {29, "MENU", C12, nullptr, nullptr},
    {30, "FPL", C12, nullptr, nullptr},        {31, "PROC", C12, nullptr, nullptr},
    {32, "CLR", C12, nullptr, nullptr},        {33, "ENT", C12, nullptr, nullptr},
    {34, "VLOC PRESS", C2, nullptr, nullptr},  {35, "HDG PRESS", C34, nullptr, nullptr},
    {36, "ALT PRESS", C34, nullptr, nullptr},  {37, "COM PRESS", C2, nullptr, nullptr},
    {38, "CRS PRESS", C34, nullptr, nullptr},  {39, "BARO PRESS", 0, nullptr, nullptr},
    {40, "FMS PRESS", C12, nullptr, nullptr},  {41, "VLOC VOL", 0, nullptr, nullptr},
    {42, "COM VOL", 0, nullptr, nullptr},      {45, "JOYSTICK", C12, nullptr, nullptr},
    {46, "JOYSTICK NW", C12, nullptr, nullptr}, {47, "JOYSTICK N", C12, nullptr, nullptr},
    {48, "JOYSTICK NE", C12, nullptr, nullptr}, {49, "JOYSTICK E", C12, nullptr, nullptr},
    {50, "JOYSTICK SE", C12, nullptr, nullptr}, {51, "JOYSTICK S", C12, nullptr, nullptr},
    {52, "JOYSTICK SW", C12, nullptr, nullptr}, {53, "JOYSTICK W", C12, nullptr, nullptr},
    {70, "SKEY SEL", C12, nullptr, nullptr},   {71, "SKEY LFT", C12, nullptr, nullptr},
    {72, "SKEY RGT", C12, nullptr, nullptr},   {74, "BANK", C34, nullptr, nullptr},
    {73, "BKSP", C12, nullptr, nullptr},       {75, "BC", C3, nullptr, nullptr},
    {76, "SPD", C3, nullptr, nullptr},         {77, "CRS PRESS", C34, nullptr, nullptr},
    {78, "MFD", C2, nullptr, nullptr},         {79, "PFD", C2, nullptr, nullptr},
    {80, "NAV", C2, nullptr, nullptr},         {81, "COM", C2, nullptr, nullptr},
    {82, "FREQ XFER", C2, nullptr, nullptr},   {83, "FD XFER", C34, nullptr, "CPL"},
    {84, "'+/-'", C12, nullptr, nullptr},      {85, "PILOT FD", C4, nullptr, nullptr},
    {86, "COPIL FD", C4, nullptr, nullptr},    {87, "CSC", C4, nullptr, nullptr},
    {88, "SPD PRESS", C4, nullptr, nullptr},   {8192, "ASCII", C12, nullptr, nullptr},
    {65535, INVALID, 0, nullptr, nullptr},
};
// Catches a row lost or added by accident; the number has to change together with the table.
static_assert(sizeof rmt_key_name_tbl / sizeof rmt_key_name_tbl[0] == 71);

// Searches from the front, so the rows need no order (74 stands before 73). Codes in the gaps,
// such as 43, give null, but 65535 does find its row and the caller has to reject it.
const rmt_key_name_row* name_row(uint16_t code) {
  for (const rmt_key_name_row& r : rmt_key_name_tbl)
    if (r.code == code) return &r;
  return nullptr;
}

// The row's name in a source kind's column.
const char* column_name(const rmt_key_name_row& r, uint8_t kind) {
  // Kinds 0 and 5 have no bit in cols and must be answered before the mask test. For VNV, cols is
  // 0x18: kind 3 tests 0x8 and gets "VNAV", kind 2 tests 0x4 and gets "INVALID".
  if (kind == 0 || kind == 5) return r.name;
  if (!(r.cols & (1u << kind))) return INVALID;
  if (kind == 3 && r.name3) return r.name3;
  if (kind == 4 && r.name4) return r.name4;
  return r.name;
}

// Lower-case letters and other signs are not included; for those the key falls back to its table
// name.
bool is_named_char(uint16_t ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
}

// The fields follow each other: 2 + 17 = 19 and 19 + 51 = 70, which leaves 14 bytes of settings
// that pass through unchanged when the texts are rewritten.
enum : uint32_t { SHORT_OFS = 2, SHORT_SIZE = 17, MSG_OFS = 19, MSG_SIZE = 51, ALRT_SIZE = 84 };

}  // namespace

// The short text begins with a space because a unit name is put directly in front of it: "TRV"
// gives "TRV KEYSTK".
extern "C" const uint8_t rmt_keystk_alrt[84] = {
    0xFE, 0x07,                                                    // id 2046
    ' ', 'K', 'E', 'Y', 'S', 'T', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // short text (17)
    ' ', 'k', 'e', 'y', ' ', 'i', 's', ' ', 's', 't', 'u', 'c', 'k', '.', 0, 0, 0, 0, 0, 0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,                      // message text (51)
    0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0xFF, 0xFF, 0x00, 0x00,
};

// True means that out was written, not that the source has the key: a controller without it still
// answers true with "INVALID". On false out is left as it was, so the caller must not print it.
extern "C" bool iop_232_rmt_key_name(uint16_t code, uint16_t code2, uint8_t kind, char* out) {
  if (!out) return false;
  const rmt_key_name_row* r = name_row(code);
  if (!r || r->code == 65535 || kind >= RMT_KEY_SRC_CNT) return false;
  // Both codes have the bezel name "CRS PRESS"; the other kinds get numbered names to tell them
  // apart. This is decided before the column masks are looked at.
  if ((code == 38 || code == 77) && kind != 0) {
    UTL_strncpy(out, code == 38 ? "CRS1 PRESS" : "CRS2 PRESS", RMT_KEY_NAME_SIZE);
  } else if (code == 8192 && is_named_char(code2)) {
    // For code 8192 the character itself comes in code2, so 'A' yields the three characters 'A'
    // with the quotes. A space would be hard to see between quotes and is spelled "SPC" below.
    snprintf(out, RMT_KEY_NAME_SIZE, "'%c'", static_cast<char>(code2));
  } else if (code == 8192 && code2 == ' ') {
    UTL_strncpy(out, "SPC", RMT_KEY_NAME_SIZE);
  } else {
    UTL_strncpy(out, column_name(*r, kind), RMT_KEY_NAME_SIZE);
  }
  return true;
}

// Controllers 1 and 2 share one family name and 3 and 4 another; every other kind, 0 and 5
// included, reads "RMT".
extern "C" void iop_232_rmt_unit_name(uint8_t kind, char* out, uint32_t size) {
  const char* n = (kind == 1 || kind == 2) ? "FYB" : (kind == 3 || kind == 4) ? "TRV" : "RMT";
  UTL_strncpy(out, n, static_cast<int32_t>(size));
}

// Works on a local copy, so a constant record such as rmt_keystk_alrt can be passed again and
// again. The record must have all 84 bytes readable.
extern "C" void iop_232_rmt_alrt_set(const void* rec, uint16_t code, uint8_t kind) {
  if (!rec) return;
  uint8_t a[ALRT_SIZE];
  memcpy(a, rec, sizeof a);
  uint8_t datum[4];
  // Key code 12 on the display with unit bit 2 gives 12 + 100 x 2 = 212, so the same key on two
  // displays yields different data.
  utl_put_le32(datum, code + 100u * SYS_get_this_lru());
  char name[SHORT_SIZE] = {};
  if (kind != 0)
    iop_232_rmt_unit_name(kind, name, sizeof name);
  else
    sys_usr_get_lru_name(0, name, sizeof name);

  char short_txt[SHORT_SIZE], msg_txt[MSG_SIZE];
  // The old texts are saved first because the name is written over the start of the same fields.
  // The forced terminators keep the appending below from running past a text that fills its field.
  memcpy(short_txt, a + SHORT_OFS, SHORT_SIZE);
  short_txt[SHORT_SIZE - 1] = 0;
  memcpy(msg_txt, a + MSG_OFS, MSG_SIZE);
  msg_txt[MSG_SIZE - 1] = 0;

  char* s = reinterpret_cast<char*>(a + SHORT_OFS);
  // Clearing the whole field leaves no remains of the old text behind a shorter new one.
  memset(s, 0, SHORT_SIZE);
  UTL_strncpy(s, name, SHORT_SIZE);
  utl_strncat(s, short_txt, SHORT_SIZE);
  char* m = reinterpret_cast<char*>(a + MSG_OFS);
  memset(m, 0, MSG_SIZE);
  UTL_strncpy(m, name, MSG_SIZE);
  utl_strncat(m, " ", MSG_SIZE);
  utl_strncat(m, msg_txt, MSG_SIZE);
  // The kernel call must stay between enter and exit, and it comes last, when both texts in the
  // copy are complete.
  SYS_enter_krnl();
  SYS_pvg_alrt_set_data(a, datum, sizeof datum);
  SYS_exit_krnl();
}
