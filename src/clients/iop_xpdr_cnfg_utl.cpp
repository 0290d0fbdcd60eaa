// Configuration items of the transponders for the configuration page: asking for the items the
// transponder has not reported, writing the edited ones, the format tables of the code-0 items,
// the repair of a configuration form, the unit ids, and the codec between a US civil
// registration (N1 .. N99999 with letter suffixes) and the 24-bit aircraft address.
#include <cstring>

#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_xpdr_intf.h"
#include "sys_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_xpdr_cnfg_utl";

enum : uint32_t {
  LINE_UNIT_PKT = 222,
  LINE_UNIT_IDX = 171,
  MODE_CNFG = 2,
  FIRST_UNIT = 10,
  LBL_ITEM = 9,
  ITEM_CODE17 = 64,
  ITEM_CODE0 = 67,   // + i
  ITEM_CODE2 = 69,   // + j
  // Packets number the code-2 entries from 63 while item requests number them from 69, so entry 3
  // is 66 in a packet and 72 in a request. The two bases must not be mixed.
  CODE2_FIRST = 63,
  // The 56-byte form (and each transponder's form in the region at 56 t).
  FORM_VFR = 0,
  FORM_FLT_ID = 2,
  FORM_ID_SRC = 15,   // 1 entered on the flight display, 2 following the registration
  FORM_BYTE16 = 16,
  FORM_ADDR = 20,
  ID_FOLLOWS_REG = 2,
  // Registrations.
  ADDR_BLOCK = 101711,
  // Each step is the 601 suffix slots plus ten times the next smaller step: 951 = 601 + 10 x 35,
  // 10111 = 601 + 10 x 951, and the block of one first digit is 101711 = 601 + 10 x 10111.
  STEP2 = 10111,
  STEP3 = 951,
  // Slots after a fourth digit: one for no fifth character, 24 for a letter and 10 for a digit.
  STEP4 = 35,
  SUFFIXES = 601,   // no suffix, 24 one-letter and 24 x 24 two-letter suffixes
  LETTERS = 24,
};

const uint16_t CODE2_PKT[2] = {IOP_XPDR0_CODE2, IOP_XPDR1_CODE2};
const uint16_t CODE17_PKT[2] = {IOP_XPDR0_CODE17, IOP_XPDR1_CODE17};
const uint16_t CODE0_PKT[2] = {IOP_XPDR0_CODE0, IOP_XPDR1_CODE0};

const char LETTER[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";

// In the B tables w3 and w4 become words 3 and 4 of the code-0 packet that iop_xpdr_set_code0_fmt
// sends.
struct fmt_row {
  uint16_t format, text, w3, w4;
};

// Text ids of the resource library.
enum : uint16_t {
  T_OFF = 3004, T_GPS = 2037, T_AIR_DATA = 3912, T_AHRS = 3911, T_EFIS_AIRDATA = 3910, T_A718_ADLP = 3909,
  T_OUT = 3908, T_OUT_TIS = 3907, T_ICARUS_ALT = 3906, T_SHADIN_ADC = 3905, T_SHADIN_ALT = 3904,
  T_SHADIN_FADC = 3903, T_REMOTE = 3902, T_REMOTE_TIS = 3901,
};

const fmt_row FMT_A0[] = {{0, T_OFF, 0, 0},  {1, T_GPS, 0, 0},           {2, T_AIR_DATA, 0, 0},
                          {3, T_AHRS, 0, 0}, {4, T_EFIS_AIRDATA, 0, 0}, {5, T_A718_ADLP, 0, 0}};
const fmt_row FMT_A1[] = {{0, T_OFF, 0, 0}, {1, T_OUT, 0, 0}, {2, T_OUT_TIS, 0, 0}, {3, T_A718_ADLP, 0, 0}};
// Format numbers have gaps, here at 3, so a row must be found by its format value and not by its
// position.
const fmt_row FMT_B0[] = {{0, T_OFF, 0, 1},         {1, T_GPS, 0, 1},         {2, T_ICARUS_ALT, 0, 1},
                          {4, T_SHADIN_ADC, 0, 1},  {5, T_SHADIN_ALT, 0, 1},  {6, T_SHADIN_FADC, 0, 1},
                          {7, T_REMOTE, 0, 1}};
const fmt_row FMT_B1[] = {{0, T_OFF, 0, 1}, {1, T_ICARUS_ALT, 0, 1}, {3, T_REMOTE, 0, 1}, {4, T_REMOTE_TIS, 0, 1}};

struct fmt_tbl {
  const fmt_row* rows;
  uint32_t n;
};
// Both table pairs are indexed by direction, 0 or 1; each row count must match its array, because
// find_fmt trusts it as the loop bound.
const fmt_tbl TBL_A[2] = {{FMT_A0, 6}, {FMT_A1, 4}};
const fmt_tbl TBL_B[2] = {{FMT_B0, 7}, {FMT_B1, 4}};

const fmt_row* find_fmt(const fmt_tbl* tbl, uint32_t format, uint32_t direction) {
  if (direction > 1) return nullptr;
  for (uint32_t i = 0; i < tbl[direction].n; ++i)
    if (tbl[direction].rows[i].format == format) return &tbl[direction].rows[i];
  return nullptr;
}

// The data is handed over first and its transmission to the units requested second.
void send_d(uint16_t id, const void* data, uint16_t len) {
  iohub_d_pkt_send(id, data, 0, len, 1);
  iohub_d_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

void send_item_rqst(uint32_t t, uint32_t item) {
  const uint8_t cmd[2] = {LBL_ITEM, static_cast<uint8_t>(item)};
  iop_send_lbl_cmd(t, cmd);
}

void send_six(uint32_t t, const uint16_t w[6]) {
  uint8_t p[12];
  memcpy(p, w, sizeof p);
  send_d(CODE0_PKT[t], p, sizeof p);
}

// The flight identification for the form: the registration of the address, or the form's own
// with the spaces before a later character removed; padded with spaces to 8 characters.
void build_flt_id(const uint8_t* form, uint32_t addr, char out[9]) {
  char src[9] = {};
  if (form[FORM_ID_SRC] == ID_FOLLOWS_REG) {
    char reg[IOP_XPDR_REG_SIZE];
    // An address outside the registration range leaves just "N" in reg, which then becomes "N" and
    // seven spaces.
    iop_xpdr_addr_to_reg(addr, reg);
    memcpy(src, reg, strnlen(reg, 8));
  } else {
    memcpy(src, form + FORM_FLT_ID, 8);
  }
  const size_t len = strnlen(src, 8);
  size_t last = len;   // one past the last non-space
  while (last > 0 && src[last - 1] == ' ') --last;
  // Squeezing "AB 12" gives "AB12" followed by four spaces. At most 8 characters come from src, so
  // the terminator at out[8] is in range.
  size_t n = 0;
  for (size_t i = 0; i < last; ++i)
    if (src[i] != ' ') out[n++] = src[i];
  while (n < 8) out[n++] = ' ';
  out[8] = 0;
}

}  // namespace

// Returns true when at least one item was asked for. False means that nothing was missing, or that
// t or the region copy failed. Outside mode 2 the main item is the one item considered.
extern "C" bool iop_xpdr_rqst_missing(uint32_t t) {
  uint8_t r[IOP_RBN_SIZE];
  if (t > 1 || !iop_xpdr_rbn_copy(r)) return false;
  bool sent = false;
  if (SYS_get_mode() == MODE_CNFG) {
    // The code-2 items are skipped when a side unit is configured, matching the completeness test
    // of code 11 in iop_xpdr_cnfg_hndlr.
    if (!iop_is_side_unit_cnfgd(t))
      for (uint32_t j = 0; j < IOP_XPDR_CODE2_ENTRIES; ++j)
        if (!r[IOP_XPDR_FLAG_CODE2 + 6 * t + j]) send_item_rqst(t, ITEM_CODE2 + j), sent = true;
    for (uint32_t i = 0; i < IOP_XPDR_CODE0_ENTRIES; ++i)
      if (!r[IOP_XPDR_FLAG_CODE0 + 2 * t + i]) send_item_rqst(t, ITEM_CODE0 + i), sent = true;
    if (!r[IOP_XPDR_FLAG_CODE17 + t]) send_item_rqst(t, ITEM_CODE17), sent = true;
  }
  if (r[IOP_XPDR_FLAG_MAIN + t]) return sent;
  send_item_rqst(t, IOP_XPDR_ITEM_MAIN);
  return true;
}

// Sends the parts of an edited form that differ from the reported one. Code 18 covers the flight
// identification and VFR code, 17 the code-17 words, and 11 both of these plus the code-0 and
// code-2 entries. The VFR code must be valid and the command record readable for each code, 17
// included.
extern "C" bool iop_xpdr_cnfg_write(uint32_t t, const uint8_t form[IOP_XPDR_FORM_SIZE], uint32_t code) {
  if (t > 1 || !form) return false;
  uint16_t vfr;
  memcpy(&vfr, form + FORM_VFR, 2);
  if (!IOP_is_xpdr_code_vld(vfr)) return false;
  IOP_xpdr_data_type rec;
  // The command goes out as a whole record, so the current one is read first and keeps its mode,
  // squawk and other fields when sent back.
  const bool read = iop_xpdr_get_cmd(t, &rec);
  if (!read) return false;
  memcpy(rec.flt_id, form + FORM_FLT_ID, 8);
  rec.flt_id[8] = static_cast<char>(form[10]);
  rec.vfr_code = vfr;
  uint8_t r[IOP_RBN_SIZE];
  if (!iop_xpdr_rbn_copy(r)) return read;
  // The reported form is the base of each comparison below, so unchanged items cause no traffic.
  const uint8_t* rf = r + IOP_XPDR_FORM_SIZE * t;
  bool ans = read;
  if (code == 11 || code == 18) {
    if (memcmp(form + FORM_VFR, rf + FORM_VFR, 2) != 0 || memcmp(form + FORM_FLT_ID, rf + FORM_FLT_ID, 8) != 0)
      ans = iop_xpdr_send_cmd(t, &rec);
  }
  // The flight identification and VFR code may change in other modes too; the remaining items are
  // written in mode 2 alone.
  if (SYS_get_mode() != MODE_CNFG) return ans;
  if (code == 11) {
    // The results of these item sends are not collected; the return value speaks for the command
    // record.
    for (uint32_t i = 0; i < IOP_XPDR_CODE0_ENTRIES; ++i)
      if (memcmp(form + IOP_XPDR_FORM_CODE0 + 4 * i, rf + IOP_XPDR_FORM_CODE0 + 4 * i, 4) != 0)
        iop_xpdr_send_code0(t, i, form + IOP_XPDR_FORM_CODE0 + 4 * i);
    if (!iop_is_side_unit_cnfgd(t))
      for (uint32_t j = 0; j < IOP_XPDR_CODE2_ENTRIES; ++j)
        if (memcmp(form + IOP_XPDR_FORM_CODE2 + 4 * j, rf + IOP_XPDR_FORM_CODE2 + 4 * j, 4) != 0)
          iop_xpdr_send_code2(t, j, form + IOP_XPDR_FORM_CODE2 + 4 * j);
  }
  if ((code == 11 || code == 17) && memcmp(form + IOP_XPDR_FORM_CODE17, rf + IOP_XPDR_FORM_CODE17, IOP_XPDR_CODE17_SIZE) != 0) {
    // The words are copied out because the form is a byte array with no promised alignment for
    // 32-bit access.
    uint32_t w[3];
    memcpy(w, form + IOP_XPDR_FORM_CODE17, IOP_XPDR_CODE17_SIZE);
    iop_xpdr_send_code17(t, w);
  }
  return ans;
}

// Checks and sends one code-2 entry. Entries 3 to 5 (items 66 to 68) must have 1 in their first
// byte, which iop_xpdr_cnfg_fix sets. The second byte may reach 6 up to item 66 and 4 above it, so
// entry {1, 5} is accepted for j = 3 and refused for j = 4.
extern "C" bool iop_xpdr_send_code2(uint32_t t, uint32_t j, const uint8_t entry[4]) {
  if (t > 1 || j >= IOP_XPDR_CODE2_ENTRIES || !entry) return false;
  const uint32_t item = CODE2_FIRST + j;
  if (item >= 66 && entry[0] != 1) return false;
  if (entry[1] > (item <= 66 ? 6 : 4)) return false;
  uint8_t p[8] = {};
  // The packet order differs from the entry's: item at byte 0, entry[1] at byte 2 and entry[0] at
  // byte 4, with the rest zero.
  p[0] = static_cast<uint8_t>(item);
  p[2] = entry[1];
  p[4] = entry[0];
  send_d(CODE2_PKT[t], p, sizeof p);
  return true;
}

extern "C" bool iop_xpdr_send_code0(uint32_t t, uint32_t i, const uint8_t entry[4]) {
  if (t > 1 || !entry || i > 1 || entry[0] > 8 || entry[1] > 5 || entry[2] > 6 || entry[3] > 3) return false;
  // Each entry byte is widened to a 16-bit word behind the entry number, and the sixth word is
  // zero.
  const uint16_t w[6] = {static_cast<uint16_t>(i), entry[0], entry[1], entry[2], entry[3], 0};
  send_six(t, w);
  return true;
}

// Changes the format of one direction of a code-0 entry: fmt[0] is the direction and fmt[1] the
// format. The other direction keeps its current value, while words 3 and 4 come from the table row
// and not from the old entry. With i = 0, fmt {1, 3} and a current first byte of 7, the words sent
// are 0, 7, 3, 0, 1, 0.
extern "C" bool iop_xpdr_set_code0_fmt(uint32_t t, uint32_t i, const uint8_t fmt[2]) {
  if (!fmt || fmt[0] > 1 || t > 1 || i > 1) return false;
  uint8_t e[4];
  uint8_t r[IOP_RBN_SIZE];
  // The reported entry is preferred; the stored one stands in until the transponder has reported
  // it.
  if (iop_xpdr_rbn_copy(r) && r[IOP_XPDR_FLAG_CODE0 + 2 * t + i]) {
    memcpy(e, r + IOP_XPDR_FORM_SIZE * t + IOP_XPDR_FORM_CODE0 + 4 * i, 4);
  } else {
    uint8_t form[IOP_XPDR_FORM_SIZE];
    iohub_cnfg_file_unpack_rec60(t, form);
    memcpy(e, form + IOP_XPDR_FORM_CODE0 + 4 * i, 4);
  }
  const fmt_row* row = find_fmt(TBL_B, fmt[1], fmt[0]);
  // The bounds 6 and 3 are the values that iop_xpdr_fmt_b_w3 and iop_xpdr_fmt_b_w4 return for an
  // unknown format, so real rows must stay below them.
  if (!row || row->w3 >= 6 || row->w4 >= 3) return false;
  e[fmt[0]] = fmt[1];
  const uint16_t w[6] = {static_cast<uint16_t>(i), e[0], e[1], row->w3, row->w4, 0};
  send_six(t, w);
  return true;
}

// Needs the code-17 group to have been reported, because one byte of the packet is taken from the
// region.
extern "C" bool iop_xpdr_send_code17(uint32_t t, const uint32_t words[3]) {
  uint8_t r[IOP_RBN_SIZE];
  if (t > 1 || !words || !iop_xpdr_rbn_copy(r) || !r[IOP_XPDR_FLAG_CODE17 + t]) return false;
  uint8_t p[IOP_XPDR_CODE17_SIZE];
  memcpy(p, words, sizeof p);
  // Byte 1 keeps its reported value; whatever the caller put there is overwritten.
  p[1] = r[IOP_XPDR_FORM_SIZE * t + IOP_XPDR_FORM_CODE17 + 1];
  send_d(CODE17_PKT[t], p, sizeof p);
  return true;
}

extern "C" uint16_t iop_xpdr_fmt_a_text(uint32_t format, uint32_t direction) {
  const fmt_row* row = find_fmt(TBL_A, format, direction);
  return row ? row->text : static_cast<uint16_t>(IOP_XPDR_TXT_EMPTY);
}

extern "C" uint16_t iop_xpdr_fmt_b_text(uint32_t format, uint32_t direction) {
  const fmt_row* row = find_fmt(TBL_B, format, direction);
  return row ? row->text : static_cast<uint16_t>(IOP_XPDR_TXT_EMPTY);
}

extern "C" uint16_t iop_xpdr_fmt_b_w3(uint32_t format, uint32_t direction) {
  const fmt_row* row = find_fmt(TBL_B, format, direction);
  // 6 marks an unknown format or direction; the table rows hold smaller values.
  return row ? row->w3 : 6;
}

extern "C" uint16_t iop_xpdr_fmt_b_w4(uint32_t format, uint32_t direction) {
  const fmt_row* row = find_fmt(TBL_B, format, direction);
  return row ? row->w4 : 3;
}

// Values other than 1 fall back to entry 0.
extern "C" uint32_t iop_xpdr_code0_idx(uint32_t i) { return i == 1 ? 1 : 0; }
extern "C" uint32_t iop_xpdr_code2_item(uint32_t j) { return CODE2_FIRST + j; }

// Repairs a form in place and returns true when nothing had to change; a null form counts as
// unchanged. With a side unit configured just the two code-0 bytes at the end are set: format 7
// for direction 0, and for direction 1 format 4 if the third unit type is connected, otherwise 3.
extern "C" bool iop_xpdr_cnfg_fix(uint8_t form[IOP_XPDR_FORM_SIZE], uint32_t t) {
  if (!form) return true;
  bool changed = false;
  // Notes a change only when the byte really differs, so repairing an already repaired form
  // reports no change.
  auto set = [&](uint32_t at, uint8_t v) {
    if (form[at] != v) form[at] = v, changed = true;
  };
  if (!iop_is_side_unit_cnfgd(t)) {
    // This must come before build_flt_id, which reads the source byte to choose between the
    // registration and the form's own text.
    if (form[FORM_BYTE16] == 1 && form[FORM_ID_SRC] == ID_FOLLOWS_REG) set(FORM_ID_SRC, 0);
    uint32_t addr;
    memcpy(&addr, form + FORM_ADDR, 4);
    // All zeros and all ones are not usable as an aircraft address, so either is replaced by the
    // default.
    if (addr == 0 || addr == 0xFFFFFF) {
      addr = IOP_XPDR_ADDR_DFLT;
      memcpy(form + FORM_ADDR, &addr, 4);
      changed = true;
    }
    char id[9];
    // Built from the address after its repair; otherwise an identification that follows the
    // registration could belong to the discarded address.
    build_flt_id(form, addr, id);
    // Nine bytes are compared, so the terminator at form byte 10 is repaired together with the
    // eight characters.
    if (memcmp(form + FORM_FLT_ID, id, 9) != 0) {
      memcpy(form + FORM_FLT_ID, id, 9);
      changed = true;
    }
    // iop_xpdr_send_code2 refuses entries 3 to 5 unless their first byte is 1.
    for (uint32_t j = 3; j < IOP_XPDR_CODE2_ENTRIES; ++j) set(IOP_XPDR_FORM_CODE2 + 4 * j, 1);
  }
  set(IOP_XPDR_FORM_CODE0, 7);
  set(IOP_XPDR_FORM_CODE0 + 1, iop_xpdr_is_third_cnctd(t) ? 4 : 3);
  return !changed;
}

extern "C" uint32_t iop_xpdr_cnfg_unit_pkt(uint32_t t) {
  if (t <= 1) return FIRST_UNIT + t;
  UTL_rpt_err(SRC, LINE_UNIT_PKT, 0, nullptr);
  return IOP_XPDR_NO_UNIT;
}

// Inverse of iop_xpdr_cnfg_unit_pkt. The error value 2 is out of range for the functions here that
// take a transponder index, so they refuse it.
extern "C" uint32_t iop_xpdr_cnfg_unit_idx(uint32_t unit) {
  if (unit == FIRST_UNIT || unit == FIRST_UNIT + 1) return unit - FIRST_UNIT;
  UTL_rpt_err(SRC, LINE_UNIT_IDX, 0, nullptr);
  return 2;
}

// Writes "N" and the registration, and returns the number of characters after the "N". The longest
// text is "N" plus five characters and the terminator, so text needs 7 bytes. An address out of
// range returns 0 and leaves "N".
extern "C" uint32_t iop_xpdr_addr_to_reg(uint32_t addr, char* text) {
  if (!text) return 0;
  uint32_t n = 0;
  text[n++] = 'N';
  text[n] = 0;
  if (addr < IOP_XPDR_ADDR_FIRST || addr > IOP_XPDR_ADDR_LAST) return 0;
  const uint32_t d = addr - IOP_XPDR_ADDR_FIRST;
  text[n++] = static_cast<char>('1' + d / ADDR_BLOCK);
  uint32_t b = d % ADDR_BLOCK;
  const uint32_t steps[2] = {STEP2, STEP3};
  uint32_t digits = 1;
  // Within a block, offset 0 ends the text, 1 to 600 are letter suffixes, and 601 upward continue
  // with another digit. For b = 20823 the digit is (20823 - 601) / 10111 = 2 with remainder 0,
  // which gives N12 in the first block.
  while (b >= SUFFIXES && digits < 3) {
    text[n++] = static_cast<char>('0' + (b - SUFFIXES) / steps[digits - 1]);
    b = (b - SUFFIXES) % steps[digits - 1];
    ++digits;
  }
  if (b >= SUFFIXES) {
    // The fourth digit; the fifth character is a letter or a digit.
    text[n++] = static_cast<char>('0' + (b - SUFFIXES) / STEP4);
    // 0 means no fifth character, 1 to 24 a letter and 25 to 34 a digit; r = 27 gives '2'.
    const uint32_t r = (b - SUFFIXES) % STEP4;
    if (r >= 1 && r <= LETTERS) text[n++] = LETTER[r - 1];
    if (r > LETTERS) text[n++] = static_cast<char>('0' + r - LETTERS - 1);
  } else if (b > 0) {
    // Each first letter owns 25 slots, one alone and 24 with a second letter. For b = 28, 27 / 25
    // = 1 gives B and 27 % 25 = 2 gives a second B.
    text[n++] = LETTER[(b - 1) / 25];
    if ((b - 1) % 25 != 0) text[n++] = LETTER[(b - 1) % 25 - 1];
  }
  text[n] = 0;
  return n - 1;
}

namespace {

// Rank 0 to 23, or -1 for other characters, including I, O and lower case. The zero character is
// excluded first because strchr would find the string's terminator.
int32_t letter_rank(char c) {
  const char* p = c ? strchr(LETTER, c) : nullptr;
  return p ? static_cast<int32_t>(p - LETTER) : -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Takes the text without its "N": a first digit 1 to 9, then digits, then at most two letters,
// five characters in all. "123AB" passes and "1A2" fails.
bool reg_text_ok(const char* s, size_t len) {
  if (len < 1 || len > 5 || s[0] < '1' || s[0] > '9') return false;
  for (size_t i = 1; i < len; ++i) {
    const bool letter = letter_rank(s[i]) >= 0;
    if (!letter && !is_digit(s[i])) return false;
    if (!letter) continue;
    // A letter is the last character, or the one before a last letter.
    const bool last = i == len - 1;
    const bool before_last_letter = i == len - 2 && letter_rank(s[len - 1]) >= 0;
    if (!last && !before_last_letter) return false;
  }
  return true;
}

}  // namespace

// Inverse of iop_xpdr_addr_to_reg, except that text must come without the leading "N". On bad text
// the address is set to 0 and false is returned.
extern "C" bool iop_xpdr_reg_to_addr(uint32_t* addr, const char* text) {
  if (!addr) return false;
  *addr = 0;
  if (!text) return false;
  // Six is one more than the longest valid text, enough to refuse longer input without scanning it
  // to its end.
  const size_t len = strnlen(text, 6);
  if (!reg_text_ok(text, len)) return false;
  const uint32_t step[5] = {0, STEP2, STEP3, STEP4, 0};
  // The count starts at 1, so "1" alone gives IOP_XPDR_ADDR_DFLT + 1.
  uint32_t e = static_cast<uint32_t>(text[0] - '1') * ADDR_BLOCK + 1;
  for (size_t i = 1; i < len; ++i) {
    const int32_t rank = letter_rank(text[i]);
    // The fifth character has no further level below it and uses the slots that the decoder splits
    // apart: letters 1 to 24, digits 25 to 34.
    if (i == 4) {
      e += rank >= 0 ? static_cast<uint32_t>(rank) + 1 : static_cast<uint32_t>(text[i] - '0') + 25;
    } else if (rank < 0) {
      // A digit skips the 601 suffix slots of the shorter registration, then one step for each
      // lower digit.
      e += static_cast<uint32_t>(text[i] - '0') * step[i] + SUFFIXES;
    } else {
      // A second letter adds its rank plus 1 within the first letter's 25 slots. "1BB" adds 1 x 25
      // + 1 for the first B and 2 for the second.
      e += letter_rank(text[i - 1]) >= 0 ? static_cast<uint32_t>(rank) + 1 : static_cast<uint32_t>(rank) * 25 + 1;
    }
  }
  *addr = IOP_XPDR_ADDR_DFLT + e;
  return true;
}
