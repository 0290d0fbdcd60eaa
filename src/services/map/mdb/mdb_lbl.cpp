// Map label texts: the codings of the label subfile and the markers inside the texts.
#include "mdb_lbl.h"

#include <cstring>

namespace {

constexpr char MK_SPLIT = 0x1D, MK_SHORT1 = 0x1E, MK_SHORT2 = 0x1B, MK_END1 = 0x1F, MK_END2 = 0x1C;
constexpr uint32_t WORK = 256;

const char* no_prefix(uint8_t) { return ""; }
void no_elev(char*, uint32_t, bool) {}
const mdb_lbl_shaping PASS_THROUGH = {no_prefix, no_elev};
// Shared by all label reads. It always points to a table, since setting none restores the
// pass-through one.
const mdb_lbl_shaping* g_shaping = &PASS_THROUGH;

bool is_prefix(char c) { return c >= 0x01 && c <= 0x06; }

// Reads label bytes in place from the label subfile, one peek window at a time, never past the
// label data.
struct lbl_reader {
  mdb_img_file* f;
  uint32_t pos, end;
  const uint8_t* p;
  uint32_t n;
  // 0 and the next byte; 1 past the label data or on a read error.
  int32_t next(uint8_t* b) {
    if (pos >= end) return 1;
    if (n == 0) {
      // The file position is set for each new window, as other reads may have moved it since the
      // last one. The window is then trimmed so that no byte past end is handed out.
      f->pos = pos;
      n = mdb_img_peek(f, &p);
      if (n == 0 || !p) return 1;
      if (n > end - pos) n = end - pos;
    }
    *b = *p++;
    --n;
    ++pos;
    return 0;
  }
};

// Appends a character while the text has room; false when it is full.
bool put(char* t, uint32_t* n, uint32_t cap, char c) {
  // One place stays free for the NUL: a cap of 256 holds 255 characters.
  if (*n + 1 >= cap) return false;
  t[(*n)++] = c;
  return true;
}

char six_bit_char(uint32_t set, uint32_t v) {
  if (set == 0) {
    if (v == 0) return ' ';
    if (v <= 26) return static_cast<char>('A' + v - 1);
    if (v >= 29 && v <= 31) return static_cast<char>(0x1D + v - 29);
    if (v >= 32 && v <= 41) return static_cast<char>('0' + v - 32);
    // Values 42 to 47 become the prefix codes 0x01 to 0x06 that is_prefix recognizes. The shift
    // values 27 and 28 are handled by the caller before they get here.
    if (v >= 42 && v <= 47) return static_cast<char>(0x01 + v - 42);
    return ' ';
  }
  if (set == 1) {
    if (v == 0) return '`';
    if (v <= 26) return static_cast<char>('a' + v - 1);
    if (v >= 27 && v <= 30) return "{|}~"[v - 27];
    if (v == 43 || v == 44) return static_cast<char>(0x1B + v - 43);
    return ' ';
  }
  if (v == 0) return '@';
  if (v <= 15) return static_cast<char>(0x20 + v);
  if (v >= 26 && v <= 31) return static_cast<char>(':' + v - 26);
  if (v == 32) return static_cast<char>(0xB0);
  if (v >= 43 && v <= 47) return "[\\]^_"[v - 43];
  return ' ';
}

int32_t read_six_bit(lbl_reader& r, char* t, uint32_t* n, uint32_t cap) {
  uint32_t set = 0;
  auto emit = [&](uint32_t v) {
    // 0: go on, 1: the label ended, 2: the text is full.
    if (v >= 48) return 1;
    // A shift applies to one character, after which set 0 is back. The values 8, 27, 9 give "Hi":
    // 27 selects the lower-case set for the 9 and produces no character itself.
    if (set == 0 && (v == 27 || v == 28)) {
      set = v - 26;
      return 0;
    }
    const char c = six_bit_char(set, v);
    set = 0;
    return put(t, n, cap, c) ? 0 : 2;
  };
  for (;;) {
    uint8_t b0 = 0, b1 = 0, b2 = 0;
    if (r.next(&b0)) return 1;
    if (emit(b0 >> 2)) return 0;
    // Three bytes carry four values. When the two bits at hand are already the top bits of an end
    // value, the label stops without another byte, so a label that ends with the label data is not
    // taken for a read error.
    if ((b0 & 3) == 3) return 0;        // the next value is 48 or more
    if (r.next(&b1)) return 1;
    if (emit(((b0 & 3u) << 4) | (b1 >> 4))) return 0;
    if ((b1 & 0x0C) == 0x0C) return 0;
    if (r.next(&b2)) return 1;
    if (emit(((b1 & 15u) << 2) | (b2 >> 6))) return 0;
    if (emit(b2 & 63u)) return 0;
  }
}

int32_t read_seven_bit(lbl_reader& r, char* t, uint32_t* n, uint32_t cap) {
  for (;;) {
    uint8_t b = 0;
    if (r.next(&b)) return 1;
    char c = static_cast<char>(b & 0x7F);
    if ((c >= 7 && c <= 26) || c == 127) c = ' ';
    if (!put(t, n, cap, c)) return 0;
    // Bit 7 marks the last character, which is stored before the loop ends.
    if (b & 0x80) return 0;
  }
}

int32_t read_eight_bit(lbl_reader& r, char* t, uint32_t* n, uint32_t cap, uint32_t lead_above) {
  uint32_t escapes = 0;
  for (;;) {
    uint8_t b = 0;
    if (r.next(&b)) return 1;
    if (b == 0) return 0;
    if (b == 0x07) {
      // The escape byte and the two bytes after it are skipped. A third escape in one label gives
      // result 2.
      if (++escapes > 2) return 2;
      uint8_t skip = 0;
      if (r.next(&skip) || r.next(&skip)) return 1;
      continue;
    }
    // With lead_above set, a higher byte other than 0xFF starts a two-byte character. The second
    // byte is copied unchecked, so a value that would be a control code on its own is not
    // replaced. With 0 each byte stands alone.
    if (lead_above && b > lead_above && b != 0xFF) {
      uint8_t trail = 0;
      if (r.next(&trail)) return 1;
      if (!put(t, n, cap, static_cast<char>(b)) || !put(t, n, cap, static_cast<char>(trail))) return 0;
      continue;
    }
    char c = static_cast<char>(b);
    if ((b >= 8 && b <= 26) || b == 127) c = ' ';
    if (!put(t, n, cap, c)) return 0;
  }
}

// Keeps text[from, to) as the whole text.
void keep(char* t, uint32_t from, uint32_t to) {
  memmove(t, t + from, to - from);
  t[to - from] = 0;
}

void split_names(char* t, uint32_t opts) {
  char* sep = strchr(t, MK_SPLIT);
  const uint32_t len = static_cast<uint32_t>(strlen(t));
  if (!sep) {
    // Without a separator MDB_LBL_SECOND still returns the whole text, while MDB_LBL_ONLY_SECOND
    // returns an empty one.
    if (opts & MDB_LBL_ONLY_SECOND) t[0] = 0;
    return;
  }
  const uint32_t at = static_cast<uint32_t>(sep - t);
  if (opts & (MDB_LBL_SECOND | MDB_LBL_ONLY_SECOND)) keep(t, at + 1, len);
  else t[at] = 0;
}

void expand_prefix(char* t, uint32_t cap, uint32_t opts) {
  if (!is_prefix(t[0])) return;
  const char* ins = (opts & MDB_LBL_SHORT) ? " " : g_shaping->prefix_text(static_cast<uint8_t>(t[0]));
  if (!ins) ins = "";
  const uint32_t il = static_cast<uint32_t>(strlen(ins)), rest = static_cast<uint32_t>(strlen(t + 1));
  uint32_t keep_rest = rest;
  // The inserted text has priority and the rest is clipped: with a cap of 10, 4 inserted
  // characters and a rest of 8, 5 characters of the rest remain, 9 in all plus the NUL.
  if (il + keep_rest + 1 > cap) keep_rest = il + 1 < cap ? cap - 1 - il : 0;
  const uint32_t il_kept = il + 1 < cap ? il : cap - 1;
  // The rest has to move first, because the inserted text would overwrite it.
  memmove(t + il_kept, t + 1, keep_rest);
  memcpy(t, ins, il_kept);
  t[il_kept + keep_rest] = 0;
  // In the short form the blank that replaced the prefix becomes a start marker, so that
  // short_form keeps the text behind it. A text with a start marker of its own keeps the blank.
  if ((opts & MDB_LBL_SHORT) && il_kept > 0 && !strchr(t, MK_SHORT1) && !strchr(t, MK_SHORT2)) t[il_kept - 1] = MK_SHORT1;
}

void short_form(char* t) {
  const uint32_t len = static_cast<uint32_t>(strlen(t));
  const uint32_t lead = is_prefix(t[0]) ? 1 : 0;
  uint32_t start = MDB_LBL_NONE, i = lead;
  for (; i < len; ++i) {
    if (t[i] == MK_END1 || t[i] == MK_END2) {
      if (start == MDB_LBL_NONE) {
        t[i] = 0;   // an end marker first: the text is cut there
        return;
      }
      break;
    }
    if (start == MDB_LBL_NONE && (t[i] == MK_SHORT1 || t[i] == MK_SHORT2)) start = i + 1;
  }
  // Keeps the part between a start marker and the next end marker, or the end of the text, behind
  // a leading prefix code. "ABC", 0x1E, "DE", 0x1F, "FG" becomes "DE". A text without markers
  // stays as it is.
  if (start == MDB_LBL_NONE) return;
  memmove(t + lead, t + start, i - start);
  t[lead + i - start] = 0;
}

void clean_markers(char* t) {
  uint32_t o = 0;
  for (uint32_t i = 0; t[i]; ++i) {
    // One marker pair vanishes and the other turns into blanks. Writing in place works because o
    // does not run ahead of i.
    if (t[i] == MK_SHORT2 || t[i] == MK_END2) continue;
    t[o++] = (t[i] == MK_SHORT1 || t[i] == MK_END1) ? ' ' : t[i];
  }
  t[o] = 0;
}

void elev_fields(char* t) {
  for (uint32_t i = 0; t[i]; ++i)
    if (t[i] == MK_SHORT1 || t[i] == MK_END1) t[i] = ' ';
}

}  // namespace

void mdb_lbl_set_shaping(const mdb_lbl_shaping* s) { g_shaping = s ? s : &PASS_THROUGH; }

int32_t mdb_lbl_text(mdb_tile_ctx* c, uint32_t ofst, char* buf, uint16_t len, uint32_t opts) {
  if (!buf || len == 0) return 1;
  buf[0] = 0;
  // Offset 0 is a valid empty label and succeeds before the context is looked at, whereas
  // MDB_LBL_NONE gives 3.
  if (ofst == 0) return 0;
  if (ofst == MDB_LBL_NONE || !c || !c->lbl) return 3;
  if (c->lbl_shift >= 32) return 3;
  const uint64_t pos = uint64_t{ofst & 0x3FFFFF} << c->lbl_shift;
  if (pos >= c->lbl_data_size) return 3;
  const uint8_t coding = c->lbl_coding;
  // An unsupported coding is not an error; the label is simply empty.
  if (coding != 6 && coding != 7 && coding != 9 && coding != 10) return 0;

  char t[WORK];
  // The working text is limited to the caller's length from the start, and prefix expansion keeps
  // to the same cap, so the final copy fits the buffer.
  const uint32_t cap = len < WORK ? len : WORK;
  uint32_t n = 0;
  lbl_reader r{c->lbl, c->lbl_data_ofst + static_cast<uint32_t>(pos), c->lbl_data_ofst + c->lbl_data_size, nullptr, 0};
  int32_t res = 0;
  if (coding == 6) res = read_six_bit(r, t, &n, cap);
  else if (coding == 7) res = read_seven_bit(r, t, &n, cap);
  else res = read_eight_bit(r, t, &n, cap, coding == 10 ? (c->code_page == 936 ? 160 : c->code_page == 950 ? 128 : 0) : 0);
  // On failure buf still holds the empty string set at the start; a partly read text is not handed
  // out.
  if (res != 0) return res;
  t[n] = 0;

  // The names are separated before the prefix is expanded, so that a prefix code leading the
  // second name stands at t[0] when that name is chosen.
  if (!(opts & MDB_LBL_RAW)) split_names(t, opts);
  if (opts & MDB_LBL_PREFIX) expand_prefix(t, cap, opts);
  // Just one marker treatment runs, in this order of precedence. The markers stay in the text if
  // MDB_LBL_RAW is set and none of the three options before it is.
  if (opts & MDB_LBL_ELEV) g_shaping->elev(t, cap, !(opts & MDB_LBL_SHORT));
  else if (opts & MDB_LBL_SHORT) short_form(t);
  else if (opts & MDB_LBL_ELEV_FIELDS) elev_fields(t);
  else if (!(opts & MDB_LBL_RAW)) clean_markers(t);
  memcpy(buf, t, strlen(t) + 1);
  return 0;
}
