// The aviation database's header in flash region 6: the start check of its part number and type
// with the change state against the stored copy, the cycle, dates, names and texts, the section
// directory (bounded by the region's size), the section-2 list, the SBAS service providers and
// the SBAS final approach segment data block with its CRC-32Q, and the in-place shell sort.
#include "adb_hdr.h"

#include <cmath>
#include <cstring>

#include "hwm_usr.h"
#include "nav_intf_rqst.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "adb_hdr";

// Provider ids 0 to 13 each own one bit of a 14-bit mask; 14 stands for no provider and 15 for all
// of them.
enum : uint32_t {
  SYS_VAR_SET_ADB_STS = 40,
  PREFIX_LEN = 10,
  SBAS_NAME_LEN = 12,
  SBAS_VER_OFST = 13,
  SBAS_ID_NONE = 14,
  SBAS_ID_ALL = 15,
  SBAS_VER_NONE = 999999,
};

const char* const PN_PREFIXES[] = {"417-P2938-", "123-45678-"};

// Shared by the whole interface and filled in a fixed order: the directory first, then the header
// check, which reads section 67 through it and empties it for a missing or wrong database, then
// the size table. A slot with count 0 means the section has nothing to read.
struct {
  uint8_t state = ADB_HDR_NOT_READ;
  uint8_t chg = ADB_CHG_NONE;
  uint8_t nib[4];                         // byte 0 low, high; byte 1 low, high
  adb_sec_ent dir[ADB_SEC_SLOTS];
  uint16_t sizes[ADB_SIZE_TBL_MAX];
} g;

bool read6(uint32_t ofst, uint32_t len, void* buf) { return hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) == 0; }

// The region's size in bytes; 0 when it cannot be asked.
uint32_t rgn_size() {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(ADB_RGN, &size, &kind) == 0 ? size : 0;
}

bool present() { return g.state == ADB_HDR_PRESENT; }

// Directory entry: u24 offset, record size high byte first, u24 count.
bool read_dir_ent(uint32_t at, adb_sec_ent* e) {
  uint8_t b[ADB_DIR_ENTRY_MIN];
  if (!read6(at, sizeof b, b)) return false;
  // Offset and count are low byte first, only the record size is high byte first: bytes 10 02 00
  // 00 19 (hex) give offset 0x210 and record size 25.
  e->ofst = b[0] | b[1] << 8 | b[2] << 16;
  e->rec_size = static_cast<uint16_t>(b[3] << 8 | b[4]);
  e->count = b[5] | b[6] << 8 | b[7] << 16;
  return true;
}

// A section reaching past the region keeps only the records that lie inside it.
void bound_to_rgn(uint32_t n, adb_sec_ent* e, uint32_t size) {
  // The sum is 64 bits wide because a 16-bit size times a 24-bit count can pass 32 bits and wrap
  // to a small, plausible end.
  uint64_t end = uint64_t{e->ofst} + uint64_t{e->rec_size} * e->count;
  if (end <= size) return;
  // With offset 4096, size 100, count 50 and a region of 8192 bytes, the end is 9096, so 4096 /
  // 100 leaves 40 whole records. A region size of 0, when it cannot be asked, leaves none.
  e->count = e->ofst < size && e->rec_size ? (size - e->ofst) / e->rec_size : 0;
  UTL_rpt_err(SRC, __LINE__, 0, n == 1 ? "directory past region" : "section past region");
}

// The 17-byte information record (section 67, record 0).
bool read_info(uint8_t* out) {
  const adb_sec_ent& s = g.dir[ADB_INFO_SEC];
  if (!s.count) return false;
  return read6(s.ofst, ADB_INFO_SIZE, out);
}

void set_nibbles() {
  uint8_t info[ADB_INFO_SIZE];
  // Cleared first, so a missing or unreadable information record yields zeros and not the values
  // of an earlier check.
  memset(g.nib, 0, sizeof g.nib);
  if (!read_info(info)) return;
  g.nib[0] = info[0] & 0xF;
  g.nib[1] = info[0] >> 4;
  g.nib[2] = info[1] & 0xF;
  g.nib[3] = info[1] >> 4;
}

// The change state against tag 2000 (cycle record and the first 12 part-number bytes), and the
// new copy written.
uint8_t change_state() {
  uint8_t now[ADB_HDR_COPY_SIZE], old[ADB_HDR_COPY_SIZE];
  // If either part cannot be read the whole copy becomes 0xFF, so a half-read mix is never
  // compared or stored.
  if (!read6(ADB_HDR_CYCLE_OFST, sizeof(adb_cycle_rec), now) ||
      !read6(ADB_HDR_PN_OFST, ADB_HDR_PN_SIZE, now + sizeof(adb_cycle_rec)))
    memset(now, 0xFF, sizeof now);
  // The stored copy has to be read before the write below replaces it. The write happens on both
  // outcomes, so the next check compares against this database.
  bool same = REG_read(ADB_HDR_TAG, old, sizeof old) == ERR_OK && memcmp(old, now, sizeof now) == 0;
  REG_write(ADB_HDR_TAG, now, sizeof now);
  return same ? ADB_CHG_SAME : ADB_CHG_CHANGED;
}

// Needs len + 1 bytes at out: the text, or blanks when the header is not accepted or the read
// fails, and then the terminator.
void copy_text(char* out, uint32_t ofst, uint32_t len) {
  if (!present() || !read6(ofst, len, out)) memset(out, ' ', len);
  out[len] = 0;
}

}  // namespace

// SIXBIT text: the field read from its last byte backwards as one bit string, 6 bits a
// character, each its code + 32.
extern "C" void adb_sixbit_decode(char* out, const uint8_t* field, uint32_t field_size, uint32_t nchars) {
  uint32_t acc = 0, bits = 0, i = field_size;
  uint32_t n = 0;
  for (; n < nchars; ++n) {
    while (bits < 6 && i > 0) {
      // At most 5 unused bits remain when a byte is added, so the 24-bit mask drops only bits
      // already turned into characters.
      acc = (acc << 8 | field[--i]) & 0xFFFFFF;
      bits += 8;
    }
    // The field ran out: the text ends early and leftover bits that make no full character are
    // dropped.
    if (bits < 6) break;
    bits -= 6;
    out[n] = static_cast<char>(((acc >> bits) & 0x3F) + 32);
  }
  out[n] = 0;
}

// The directory must have been read before this call. An unreadable or unknown part number leaves
// the state at not read; a known prefix with another type byte, or one that cannot be read, makes
// it wrong.
extern "C" void adb_hdr_check(void) {
  g.state = ADB_HDR_NOT_READ;
  uint8_t pn[ADB_HDR_PN_SIZE];
  if (!read6(ADB_HDR_PN_OFST, sizeof pn, pn)) {
    UTL_rpt_err(SRC, __LINE__, 0, "part number unreadable");
  } else {
    char txt[17];
    adb_sixbit_decode(txt, pn, sizeof pn, 16);
    for (const char* p : PN_PREFIXES)
      if (strncmp(txt, p, PREFIX_LEN) == 0) {
        uint8_t type = 0;
        g.state = read6(ADB_HDR_TYPE_OFST, 1, &type) && type == 'e' ? ADB_HDR_PRESENT : ADB_HDR_WRONG;
        break;
      }
  }
  if (present()) set_nibbles();
  if (!present()) {
    g.chg = ADB_CHG_NONE;
    // Emptying the directory makes later readers of sections find zero records, so they need no
    // state check of their own. The directory must be read again before a later check can find the
    // information record.
    memset(g.dir, 0, sizeof g.dir);
  } else {
    g.chg = change_state();
  }
  // The change state is passed on only while the system's status is still 0; a status already set
  // is left alone.
  if (SYS_get_adb_sts() == 0) {
    uint8_t v = g.chg;
    sys_usr_var_ctrl(SYS_VAR_SET_ADB_STS, &v);
  }
}

extern "C" uint8_t adb_hdr_get_state(void) { return g.state; }
extern "C" uint8_t adb_hdr_get_chg_state(void) { return g.chg; }

// Each output may be null. On failure the outputs are still written: cycle 32767, date bytes 255,
// date words 65535 and info bytes 255.
extern "C" bool adb_hdr_get_cycle_dates(int16_t* cycle, adb_date* dates, uint8_t* info) {
  adb_cycle_rec r;
  bool ok = present() && read6(ADB_HDR_CYCLE_OFST, sizeof r, &r);
  if (!ok) {
    memset(&r, 0xFF, sizeof r);
    r.cycle = 0x7FFF;
  }
  if (cycle) *cycle = static_cast<int16_t>(utl_get_le16(&r.cycle));
  if (dates)
    for (int i = 0; i < 3; ++i) {
      dates[i].b0 = r.dates[i].b0;
      dates[i].b1 = r.dates[i].b1;
      dates[i].w = utl_get_le16(&r.dates[i].w);
    }
  if (info) {
    info[0] = r.b14;
    info[1] = r.b15;
    info[2] = r.b16;
  }
  return ok;
}

extern "C" uint8_t adb_hdr_get_info_byte(uint32_t type) {
  // Maps the caller's type to a byte of the 17-byte information record: type 1 reads byte 10. Zero
  // is returned for a bad type or failed read as well as for a stored zero.
  static const uint8_t AT[10] = {7, 10, 12, 8, 11, 13, 9, 14, 15, 16};
  uint8_t info[ADB_INFO_SIZE];
  if (type >= 10 || !read_info(info)) return 0;
  return info[AT[type]];
}

extern "C" void adb_hdr_get_byte0_nibbles(uint8_t* low, uint8_t* high) {
  if (low) *low = g.nib[0];
  if (high) *high = g.nib[1];
}

extern "C" void adb_hdr_get_byte1_nibbles(uint8_t* low, uint8_t* high) {
  if (low) *low = g.nib[2];
  if (high) *high = g.nib[3];
}

// Works without an accepted header, so the type of a refused database can still be shown.
extern "C" uint8_t adb_hdr_get_type_byte(void) {
  uint8_t t = 0;
  return read6(ADB_HDR_TYPE_OFST, 1, &t) ? t : 0;
}

extern "C" void adb_hdr_get_name(char* out) {
  if (out) copy_text(out, ADB_HDR_NAME_OFST, ADB_HDR_NAME_SIZE);
}

extern "C" void adb_hdr_get_texts(char* first, char* second) {
  // One byte less than the field is read, so the terminator fits in a buffer of ADB_HDR_TEXT_SIZE;
  // the name above needs one byte more than its size constant.
  if (first) copy_text(first, ADB_HDR_TEXT1_OFST, ADB_HDR_TEXT_SIZE - 1);
  if (second) copy_text(second, ADB_HDR_TEXT2_OFST, ADB_HDR_TEXT_SIZE - 1);
}

extern "C" void adb_hdr_get_pn(char* out) {
  if (!out) return;
  uint8_t pn[ADB_HDR_PN_SIZE];
  if (!read6(ADB_HDR_PN_OFST, sizeof pn, pn)) {
    memset(out, ' ', 16);
    out[16] = 0;
    return;
  }
  adb_sixbit_decode(out, pn, sizeof pn, 16);
}

extern "C" bool adb_hdr_get_crc(uint8_t* out) {
  uint32_t size = rgn_size();
  // The four bytes are the last of the region. The size test also covers a region that cannot be
  // asked, where size - 4 would wrap.
  if (!out || !present() || size < 4) return false;
  return read6(size - 4, 4, out);
}

// The first entry describes the directory itself: its record size is the step between entries and
// its count the highest section number. All slots are cleared first, so an early return leaves
// every section empty.
extern "C" void adb_hdr_read_dir(void) {
  memset(g.dir, 0, sizeof g.dir);
  adb_sec_ent d;
  if (!read_dir_ent(ADB_DIR_OFST, &d)) return;
  if (d.rec_size < ADB_DIR_ENTRY_MIN) {
    UTL_rpt_err(SRC, __LINE__, 0, "directory entry size");
    return;
  }
  uint32_t size = rgn_size();
  bound_to_rgn(1, &d, size);
  // The count comes from flash and drives the writes into the fixed table, so it is capped before
  // the loop.
  if (d.count > ADB_SEC_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "directory sections");
    d.count = ADB_SEC_MAX;
  }
  g.dir[1] = d;
  for (uint32_t n = 2; n <= d.count; ++n) {
    adb_sec_ent e;
    // Section n lies n - 1 steps in: with 8-byte entries, section 67 is 528 bytes after the first.
    // A failed read leaves this and the later sections empty.
    if (!read_dir_ent(ADB_DIR_OFST + (n - 1) * d.rec_size, &e)) break;
    bound_to_rgn(n, &e, size);
    g.dir[n] = e;
  }
}

// Runs after the header check, which may have emptied the directory. Record 0 lands in slot 1 and
// slot 0 stays 0, so sizes are looked up by a number starting at 1.
extern "C" void adb_hdr_read_size_tbl(void) {
  memset(g.sizes, 0, sizeof g.sizes);
  const adb_sec_ent& s = g.dir[ADB_SIZE_SEC];
  uint32_t n = s.count;
  if (n > ADB_SIZE_TBL_MAX - 1) {
    UTL_rpt_err(SRC, __LINE__, 0, "section 2 records");
    n = ADB_SIZE_TBL_MAX - 1;
  }
  if (s.rec_size < 2) return;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t b[2];
    if (!read6(s.ofst + i * s.rec_size, 2, b)) break;
    g.sizes[i + 1] = utl_get_le16(b);
  }
}

// The pointer leads into the live table, so a later directory read or header check changes what it
// shows. An empty section still gives a valid pointer; callers look at its count.
extern "C" const adb_sec_ent* adb_hdr_get_sec(uint32_t n) { return n < ADB_SEC_SLOTS ? &g.dir[n] : nullptr; }

// The notice section's head is its first record, each line one record after it.
extern "C" bool adb_hdr_get_notice(uint32_t* ofst, uint32_t* line_ofst, uint32_t* stride) {
  const adb_sec_ent& s = g.dir[ADB_NOTICE_SEC];
  // Two records are the least that hold a head and one line. The outputs are untouched when this
  // fails.
  if (g.state != ADB_HDR_PRESENT || s.count < 2 || s.rec_size < ADB_NOTICE_LINE) return false;
  if (ofst) *ofst = s.ofst;
  if (line_ofst) *line_ofst = s.ofst + s.rec_size;
  if (stride) *stride = s.rec_size;
  return true;
}

extern "C" uint16_t adb_hdr_get_size(uint32_t i) { return i < ADB_SIZE_TBL_MAX ? g.sizes[i] : 0; }

// A 48-byte leg record: its type byte at 0, its waypoint id at 24.
extern "C" uint32_t adb_rec_get_wpt_id(const uint8_t* rec) {
  if (!rec || rec[0] > ADB_LEG_TYPE_MAX) return ADB_WPT_NONE;
  return utl_get_le32(rec + 24);
}

// ---- SBAS providers ----

extern "C" uint32_t adb_get_sbas_prvdr_cnt(void) {
  const adb_sec_ent& s = g.dir[ADB_SBAS_SEC];
  // A record must hold the flag byte and all 12 name bytes; with shorter records no provider is
  // reported.
  return s.rec_size > SBAS_NAME_LEN ? s.count : 0;
}

// Id 3 gives 0x0008, 15 gives all fourteen bits, and 14 or anything above 15 gives none.
extern "C" uint16_t adb_sbas_prvdr_mask(uint32_t id) {
  if (id == SBAS_ID_ALL) return 0x3FFF;
  if (id >= SBAS_ID_NONE) return 0;
  return static_cast<uint16_t>(1u << id);
}

extern "C" bool adb_get_sbas_prvdr(uint32_t n, adb_sbas_prvdr* out) {
  if (!out) return false;
  // The unknown provider is filled in first, so every failure below leaves a complete record with
  // an empty mask.
  memset(out, 0, sizeof *out);
  out->id = SBAS_ID_NONE;
  strcpy(out->name, "UNKNOWN");
  out->min_ver = SBAS_VER_NONE;
  if (n >= adb_get_sbas_prvdr_cnt()) return false;
  const adb_sec_ent& s = g.dir[ADB_SBAS_SEC];
  uint8_t r[ADB_SBAS_REC_MIN] = {};
  uint32_t len = s.rec_size < sizeof r ? s.rec_size : sizeof r;
  if (!read6(s.ofst + n * s.rec_size, len, r)) return false;
  // A first byte of 0x07 means approved with id 3.
  out->approved = r[0] & 1;
  out->id = (r[0] >> 1) & 0xF;
  out->mask = adb_sbas_prvdr_mask(out->id);
  // The name sits in bytes 1 to 12, so k is both the last byte's index and the length: four
  // letters and eight blanks bring it from 12 down to 4.
  uint32_t k = SBAS_NAME_LEN;
  while (k > 0 && (r[k] == ' ' || r[k] == 0)) --k;
  memcpy(out->name, r + 1, k);
  out->name[k] = 0;
  // The version takes bytes 13 to 16, so a record under 17 bytes keeps the default.
  if (s.rec_size > 16) out->min_ver = utl_get_le32(r + SBAS_VER_OFST);
  return true;
}

extern "C" bool adb_sbas_prvdr_is_on(uint32_t id) {
  uint16_t dsbl = 0;
  // A tag that cannot be read disables nothing. Id 15 is on as soon as one provider is both
  // enabled and in the navigation bits.
  if (REG_read(ADB_SBAS_DSBL_TAG, &dsbl, sizeof dsbl) != ERR_OK) dsbl = 0;
  return (adb_sbas_prvdr_mask(id) & ~dsbl & nav_intf_get_sbas_bits()) != 0;
}

// ---- FAS data block ----

// CRC-32Q, least significant bit first with the reflected polynomial, start value 0.
extern "C" uint32_t adb_crc32q(const uint8_t* data, uint32_t len) {
  static uint32_t tbl[256];
  static bool made = false;
  // The first call builds the table of each byte value's remainder; later calls only look it up.
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xD5828281u : c >> 1;
      tbl[i] = c;
    }
    made = true;
  }
  uint32_t crc = 0;
  for (uint32_t i = 0; i < len; ++i) crc = tbl[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

// 0 is a blank, 1 to 26 are A to Z, and larger values are already character codes.
extern "C" char adb_fas_letter(uint32_t value) {
  if (value == 0) return ' ';
  if (value <= 26) return static_cast<char>('A' + value - 1);
  return static_cast<char>(value);
}

// The block's 40 bytes and the two words that follow it in the database record (44 bytes read).
extern "C" bool adb_appr_decode_fas_blk(const uint8_t* b, adb_fas_blk* o) {
  static constexpr double TWO_PI = 6.283185307179586;
  static constexpr double ASEC_TO_RAD = 0.0005 / 3600.0 * 3.141592653589793 / 180.0;
  static constexpr float DEG_TO_RAD = 0.017453292f;
  if (!b || !o) return false;
  memset(o, 0, sizeof *o);
  // Two pi marks a missing position: even the largest 32-bit threshold angle comes to about 5.2
  // radians, so no decoded one can equal it.
  o->ltp_lat = o->ltp_lon = o->fpap_lat = o->fpap_lon = TWO_PI;
  o->ltp_hgt = 9999.9f;
  o->crs_wdth = 80.0f;
  o->rwy_ltr = o->rte_ind = ' ';
  memset(o->arpt, ' ', 4);
  memset(o->rpi, ' ', 4);
  o->crc_calc = adb_crc32q(b, 36);
  o->crc_stored = utl_get_le32(b + 36);
  o->valid = o->crc_calc == o->crc_stored;
  // The CRC covers bytes 0 to 35 and is stored in the next four. On a mismatch the fields keep
  // their defaults, while both CRC values stay readable.
  if (!o->valid) return false;
  o->op_type = b[0] & 0xF;
  o->prvdr_id = b[0] >> 4;
  // Characters are stored last first, so byte 4 holds the first one.
  for (int i = 0; i < 4; ++i) o->arpt[i] = adb_fas_letter(b[4 - i]);
  o->rwy_nmbr = b[5] & 0x3F;
  // One byte holds both parts: 0x49 is runway 9 with letter index 1, 'R'.
  o->rwy_ltr = " RCL"[b[5] >> 6];
  o->apd = b[6] & 7;
  // The shift leaves the upper five bits of byte 6, whose lower three are the field above: 0x0A
  // gives 2 and 'A'.
  o->rte_ind = adb_fas_letter(utl_get_le16(b + 5) >> 11);
  o->rpds = b[7];
  for (int i = 0; i < 4; ++i) o->rpi[i] = static_cast<char>(b[11 - i]);
  int32_t lat = static_cast<int32_t>(utl_get_le32(b + 12));
  int32_t lon = static_cast<int32_t>(utl_get_le32(b + 16));
  // One count is 0.0005 arc second, so 7200000 counts make one degree.
  o->ltp_lat = lat * ASEC_TO_RAD;
  o->ltp_lon = lon * ASEC_TO_RAD;
  o->ltp_hgt = utl_get_le16(b + 20) * 0.1f - 512.0f;
  // Moves the 24-bit value to the top of the word and back so its sign bit spreads: FF FF FF
  // becomes -1, not 16777215.
  auto s24 = [](const uint8_t* p) { return static_cast<int32_t>(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) << 8) >> 8; };
  // The second point is stored as a difference from the first, added in counts before scaling.
  o->fpap_lat = (lat + s24(b + 22)) * ASEC_TO_RAD;
  o->fpap_lon = (lon + s24(b + 25)) * ASEC_TO_RAD;
  uint16_t tch = utl_get_le16(b + 28);
  // The top bit selects the unit: set, 1000 counts are 50 m; clear, 500 counts are 50 ft, or about
  // 15.24 m.
  o->tch = tch & 0x8000 ? (tch & 0x7FFF) * 0.05f : (tch & 0x7FFF) * 0.1f * 0.3048037f;
  o->gpa = utl_get_le16(b + 30) * 0.01f * DEG_TO_RAD;
  // Runway number 0 has a fixed width; otherwise a byte of 100 gives 80 + 25 = 105.
  o->crs_wdth = o->rwy_nmbr == 0 ? 38.0f : 80.0f + b[32] * 0.25f;
  o->dlo = b[33] == 255 ? 0.0f : b[33] * 8.0f;
  o->hal = b[34] * 0.2f;
  o->val = b[35] * 0.2f;
  o->nmbr17 = utl_get_le16(b + 40) | (b[42] & 1u) << 16;   // the record ends with byte 42
  return true;
}

// ---- shell sort ----

extern "C" void utl_shell_sort(void* recs, uint32_t count, uint32_t rec_size, int32_t (*cmp)(const void*, const void*)) {
  static const uint32_t GAPS[6] = {364, 121, 40, 13, 4, 1};
  // Records too large for the stack copy are left unsorted, with no report.
  if (!recs || !cmp || rec_size == 0 || rec_size > ADB_SHELL_SORT_REC_MAX) return;
  uint8_t* a = static_cast<uint8_t*>(recs);
  uint8_t tmp[ADB_SHELL_SORT_REC_MAX];
  // The last pass, with gap 1, is a plain insertion sort and settles the order; the wider gaps
  // only shorten its moves. Equal records may change places.
  for (uint32_t gap : GAPS)
    for (uint32_t i = gap; i < count; ++i) {
      memcpy(tmp, a + i * rec_size, rec_size);
      uint32_t j = i;
      // Testing j against gap first keeps the unsigned difference from wrapping. The comparison
      // gets a byte buffer as its second argument, so it must not rely on alignment or on the
      // record's address.
      while (j >= gap && cmp(a + (j - gap) * rec_size, tmp) > 0) {
        memcpy(a + j * rec_size, a + (j - gap) * rec_size, rec_size);
        j -= gap;
      }
      memcpy(a + j * rec_size, tmp, rec_size);
    }
}
