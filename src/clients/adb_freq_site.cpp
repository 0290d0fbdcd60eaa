// The communication sites of the aviation database: the first site table (site records in
// section 36, their frequency entries in section 37, the names in section 34), the second one
// (section 30 with its frequency entries in section 31), the squared flat distance the nearest
// lists order sites by, the search of navaids by typed frequency digits over section 71, and the
// approach type names of label table 0. Frequency entries have no fixed stride: each walk is
// bounded by its section's entry count and the region, and a failed read gives the defaults.
#include "adb_freq_site.h"

#include <cstring>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_txt.h"
#include "adb_wpt.h"
#include "hwm_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  S_SITE_EXT = 69,             // extension of a first-table frequency entry
  S_SITE2_EXT = 58,            // extension of a second-table frequency entry
  S_SITE2_IDENT = 59,          // its identifier block
  SITE_READ = 6,
  SITE_NAME_READ = 19,
  SITE2_READ = 9,
  SITE2_NO_FREQ = 0x3FFFF,
  NAVAID_FREQ_READ = 6,
  APPR_TYPE_LEN = 8,
};

bool read6(uint32_t ofst, uint32_t len, void* buf) {
  memset(buf, 0, len);
  if (ofst >= ADB_NO_OFST) return false;
  return hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) == 0;
}

// Offset of record i of a present section; ADB_NO_OFST when i is past its count.
uint32_t rec_ofst(uint32_t sec, uint32_t i) {
  const adb_sec_ent* s = adb_hdr_get_sec(sec);
  if (!s || s->ofst == ADB_NO_OFST || i >= s->count) return ADB_NO_OFST;
  uint64_t at = uint64_t{s->ofst} + uint64_t{i} * s->rec_size;
  return at < ADB_NO_OFST ? static_cast<uint32_t>(at) : ADB_NO_OFST;
}

// A prefix-coded text of the text pool; false without one.
bool pool_text(uint32_t ofst, uint8_t start_bit, uint32_t limit, char* out, uint8_t* len) {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_TEXT_SEC);
  if (ofst == ADB_NO_TEXT || !s || s->ofst == ADB_NO_OFST) return false;
  uint8_t n = 0;
  char txt[ADB_SITE_NAME_LEN + 1];
  adb_txt_decode(s->ofst + ofst, start_bit, limit, &n, txt);
  if (n == 0) return false;
  if (n > limit) n = static_cast<uint8_t>(limit);
  memcpy(out, txt, n);
  out[n] = 0;
  *len = n;
  return true;
}

void fill_name(char* out, char c) {
  memset(out, c, ADB_SITE_NAME_LEN);
  out[ADB_SITE_NAME_LEN] = 0;
}

// ---- frequency runs ----

// One frequency table: its section, the size of an entry's extension, and (second table) the
// size of the identifier block behind an extension whose flags have bit 3.
struct freq_tbl {
  uint32_t sec;
  uint32_t ext;
  uint32_t ident;
  bool has_ident;
};

const freq_tbl TBL1 = {ADB_SITE_FREQ_SEC, S_SITE_EXT, 0, false};
const freq_tbl TBL2 = {ADB_SITE2_FREQ_SEC, S_SITE2_EXT, S_SITE2_IDENT, true};

// The entry at ofst: its word and its size; false when it cannot be read or lies past the section.
bool freq_entry(const freq_tbl& t, uint32_t ofst, uint16_t* w, uint32_t* size) {
  const adb_sec_ent* s = adb_hdr_get_sec(t.sec);
  uint8_t b[2];
  if (!s || s->rec_size < 2 || !read6(ofst, 2, b)) return false;
  *w = utl_get_le16(b);
  uint32_t n = s->rec_size;
  if (*w & 0x4000) {
    n += adb_hdr_get_size(t.ext);
    if (t.has_ident) {
      uint8_t f;
      if (!read6(ofst + s->rec_size, 1, &f)) return false;
      if (f & 8) n += adb_hdr_get_size(t.ident);
    }
  }
  *size = n;
  return true;
}

// Offset of entry k of the run that starts at ofst, entry number first_no of the section (0 when
// the run is found by byte offset); ADB_NO_OFST when the run ends before it. A run never goes
// past the section's count of entries.
uint32_t run_entry(const freq_tbl& t, uint32_t ofst, uint32_t first_no, uint32_t k) {
  const adb_sec_ent* s = adb_hdr_get_sec(t.sec);
  if (!s || ofst == ADB_NO_OFST) return ADB_NO_OFST;
  for (uint32_t i = 0;; ++i) {
    uint16_t w;
    uint32_t n;
    if (first_no + uint64_t{i} >= s->count || !freq_entry(t, ofst, &w, &n)) return ADB_NO_OFST;
    if (i == k) return ofst;
    if (!(w & 0x8000)) return ADB_NO_OFST;
    ofst += n;
  }
}

uint32_t run_cnt(const freq_tbl& t, uint32_t ofst, uint32_t first_no) {
  uint32_t n = 0;
  const adb_sec_ent* s = adb_hdr_get_sec(t.sec);
  if (!s || ofst == ADB_NO_OFST) return 0;
  for (uint32_t i = 0; first_no + uint64_t{i} < s->count; ++i) {
    uint16_t w;
    uint32_t size;
    if (!freq_entry(t, ofst, &w, &size)) break;
    ++n;
    if (!(w & 0x8000)) break;
    ofst += size;
  }
  return n;
}

// ---- first table ----

// The offset and entry number of the first frequency entry of site i of section 36.
bool site1_first(uint32_t site, uint32_t* ofst, uint32_t* no) {
  uint8_t b[SITE_READ];
  if (!read6(rec_ofst(ADB_SITE_SEC, site & 0xFFFF), sizeof b, b)) return false;
  *no = utl_get_le16(b + 4) & 0x7FFF;
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_SITE_FREQ_SEC);
  if (!s || s->ofst == ADB_NO_OFST || *no >= s->count) return false;
  // Entry n lies behind n entries of their own sizes.
  uint32_t at = s->ofst;
  for (uint32_t i = 0; i < *no; ++i) {
    uint16_t w;
    uint32_t n;
    if (!freq_entry(TBL1, at, &w, &n)) return false;
    at += n;
  }
  *ofst = at;
  return true;
}

// ---- second table ----

struct site2_rec {
  int16_t lon, lat;
  uint32_t freq_ofst;          // 18 bits; 0x3FFFF none
  uint32_t name_ofst;          // 19 bits; 0x7FFFF none
  uint8_t name_bit;
};

bool site2_read(uint32_t site, site2_rec* r) {
  uint8_t b[SITE2_READ];
  if (!read6(rec_ofst(ADB_SITE2_SEC, site & 0xFFFF), sizeof b, b)) return false;
  r->lon = static_cast<int16_t>(utl_get_le16(b));
  r->lat = static_cast<int16_t>(static_cast<uint16_t>(utl_get_le16(b + 2) << 1)) >> 1;
  r->freq_ofst = utl_get_le16(b + 4) | uint32_t{b[8]} >> 6 << 16;
  r->name_ofst = utl_get_le16(b + 6) | (uint32_t{b[8]} & 7) << 16;
  r->name_bit = b[8] >> 3 & 7;
  return true;
}

// Offset of the site's first frequency entry; false without entries.
bool site2_first(const site2_rec& r, uint32_t* ofst) {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_SITE2_FREQ_SEC);
  if (r.freq_ofst == SITE2_NO_FREQ || !s || s->ofst == ADB_NO_OFST) return false;
  *ofst = s->ofst + r.freq_ofst;
  return true;
}

}  // namespace

// ---- first site table ----

extern "C" bool adb_freq_site_get_posn(uint32_t site, int16_t* lat, int16_t* lon) {
  int16_t la = ADB_SITE_NO_POSN, lo = ADB_SITE_NO_POSN;
  uint8_t b[4];
  bool ok = read6(rec_ofst(ADB_SITE_SEC, site & 0xFFFF), sizeof b, b);
  if (ok) {
    lo = static_cast<int16_t>(utl_get_le16(b));
    la = static_cast<int16_t>(utl_get_le16(b + 2));
  }
  if (lat) *lat = la;
  if (lon) *lon = lo;
  return ok;
}

extern "C" uint32_t adb_freq_site_get_freq_cnt(uint32_t site) {
  uint32_t ofst, no;
  return site1_first(site, &ofst, &no) ? run_cnt(TBL1, ofst, no) : 0;
}

extern "C" bool adb_freq_site_get_freq(uint32_t site, uint32_t j, adb_site_freq* out) {
  if (!out) return false;
  *out = {ADB_NO_FREQ, 0, 0};
  uint32_t ofst, no;
  if (!site1_first(site, &ofst, &no)) return false;
  uint32_t at = run_entry(TBL1, ofst, no, j);
  uint8_t b[3];
  if (at == ADB_NO_OFST || !read6(at, 2, b)) return false;
  uint16_t w = utl_get_le16(b);
  out->freq = adb_freq_code_khz(w);
  if (w & 0x4000 && adb_hdr_get_size(S_SITE_EXT) >= 1) {
    const adb_sec_ent* s = adb_hdr_get_sec(ADB_SITE_FREQ_SEC);
    if (!read6(at + s->rec_size, 1, b + 2)) return false;
    out->g1 = b[2] & 1;
    out->g2 = b[2] >> 1 & 3;
  }
  return true;
}

extern "C" bool adb_freq_site_get_name(uint32_t i, char* out, uint8_t* len) {
  if (!out) return false;
  fill_name(out, '_');
  if (len) *len = 0;
  uint8_t b[SITE_NAME_READ];
  if (!read6(rec_ofst(ADB_SITE_NAME_SEC, i), sizeof b, b)) return false;
  uint32_t ofst = utl_get_le16(b + 10) | (uint32_t{b[18]} & 7) << 16;
  uint8_t n = 0;
  char txt[ADB_SITE_NAME_LEN + 1];
  if (!pool_text(ofst, b[18] >> 3 & 7, ADB_SITE_NAME_LEN, txt, &n)) return false;
  memcpy(out, txt, n + 1);
  if (len) *len = n;
  return true;
}

// ---- second site table ----

extern "C" bool adb_freq_site2_get_posn(uint32_t site, int16_t* lat, int16_t* lon) {
  site2_rec r;
  bool ok = site2_read(site, &r);
  if (lat) *lat = ok ? r.lat : static_cast<int16_t>(ADB_SITE_NO_POSN);
  if (lon) *lon = ok ? r.lon : static_cast<int16_t>(ADB_SITE_NO_POSN);
  return ok;
}

extern "C" uint32_t adb_freq_site2_get_freq_cnt(uint32_t site) {
  site2_rec r;
  uint32_t ofst;
  if (!site2_read(site, &r) || !site2_first(r, &ofst)) return 0;
  return run_cnt(TBL2, ofst, 0);
}

extern "C" bool adb_freq_site2_get_freq(uint32_t site, uint32_t k, adb_site2_freq* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  out->freq = ADB_NO_FREQ;
  strcpy(out->ident, "______");
  site2_rec r;
  uint32_t ofst;
  if (!site2_read(site, &r) || !site2_first(r, &ofst)) return false;
  uint32_t at = run_entry(TBL2, ofst, 0, k);
  uint8_t b[2];
  if (at == ADB_NO_OFST || !read6(at, 2, b)) return false;
  uint16_t w = utl_get_le16(b);
  out->freq = adb_freq_code_khz(w);
  if (!(w & 0x4000)) return true;
  uint32_t ext = at + adb_hdr_get_sec(ADB_SITE2_FREQ_SEC)->rec_size;
  uint8_t f;
  if (adb_hdr_get_size(S_SITE2_EXT) < 1 || !read6(ext, 1, &f)) return false;
  out->e0 = f & 1;
  out->e1 = f >> 1 & 3;
  out->has_ident = f >> 3 & 1;
  if (out->has_ident) {
    uint8_t id[3];
    if (adb_hdr_get_size(S_SITE2_IDENT) < sizeof id || !read6(ext + adb_hdr_get_size(S_SITE2_EXT), sizeof id, id))
      return false;
    char c[4];
    adb_txt_unpack_id6(id + 2, 4, c);
    uint32_t n = 4;
    while (n > 0 && (c[n - 1] == ' ' || c[n - 1] == '_' || c[n - 1] == 0)) --n;
    memcpy(out->ident, c, n);
    out->ident[n] = 0;
  }
  return true;
}

extern "C" bool adb_freq_site2_get_name(uint32_t site, char* out, uint8_t* len) {
  if (!out) return false;
  fill_name(out, ' ');
  if (len) *len = 0;
  site2_rec r;
  uint8_t n = 0;
  char txt[ADB_SITE_NAME_LEN + 1];
  if (!site2_read(site, &r) || !pool_text(r.name_ofst, r.name_bit, ADB_SITE_NAME_LEN, txt, &n)) return false;
  memcpy(out, txt, n + 1);
  if (len) *len = n;
  return true;
}

extern "C" uint32_t geo_flat_dst2(int32_t lat1, int32_t lon1, int32_t lat2, int32_t lon2, float f) {
  int32_t dlon = static_cast<int16_t>(static_cast<uint16_t>(lon2 - lon1));
  int32_t dlat = static_cast<int16_t>(static_cast<uint16_t>(lat2 - lat1));
  float x = dlon * f;
  // Beyond 32 bits the distance is the largest one (a factor above 1 or not a number).
  if (!(x > -65536.0f && x < 65536.0f)) return 0xFFFFFFFFu;
  int64_t xi = static_cast<int64_t>(x);
  uint64_t d = static_cast<uint64_t>(xi * xi + int64_t{dlat} * dlat);
  return d > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(d);
}

// ---- frequency search ----

extern "C" bool adb_find_navaid_by_freq(uint32_t id, uint32_t freq, uint32_t digits, adb_freq_match* list,
                                        uint32_t* count, bool* several) {
  static const uint32_t DIVISORS[5] = {10000, 1000, 100, 10, 1};
  if (digits < 1 || digits > 5) digits = 5;
  uint32_t div = DIVISORS[digits - 1];
  uint32_t d = freq / div;
  uint32_t n = 0, matches = 0;
  bool found = false;
  if (list)
    for (uint32_t i = 0; i < ADB_FREQ_MATCH_MAX; ++i) list[i] = {ADB_WPT_NO_ID, 0, 255, ADB_WPT_NO_ID};
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_NAVAID_FREQ_SEC);
  uint32_t recs = s && s->ofst != ADB_NO_OFST && s->rec_size >= NAVAID_FREQ_READ ? s->count : 0;
  for (uint32_t r = 0; r < recs; ++r) {
    uint8_t b[NAVAID_FREQ_READ];
    if (!read6(rec_ofst(ADB_NAVAID_FREQ_SEC, r), sizeof b, b)) break;
    uint32_t no = utl_get_le16(b) | (uint32_t{b[2]} & 3) << 16;
    uint32_t val = utl_get_le32(b + 2) >> 7 & 0x1FFFF;
    uint32_t v = val / div;
    if (v > d) break;
    if (v != d) continue;
    uint32_t wpt = adb_tbl_idx_to_wpt(ADB_CLS_APT, no);
    ++matches;
    if (id == ADB_WPT_NO_ID) {
      if (list) list[n] = {wpt, val, b[5], r};
      ++n;
      found = true;
      if (digits < 5 || n == ADB_FREQ_MATCH_MAX) break;
    } else if (wpt == id) {
      if (list) list[0] = {wpt, d, b[5], r};
      n = 1;
      found = true;
      if (matches > 1) break;
    }
  }
  if (count) *count = n;
  if (several) *several = matches > 1;
  return found;
}

// ---- approach types ----

extern "C" void ADB_get_appr_type_str(int32_t index, char* out) {
  if (!out) return;
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_APPR_TYPE_SEC);
  const char* name = index >= 0 && s && static_cast<uint32_t>(index) < s->count ? adb_hdr_name(0, index) : nullptr;
  if (!name) {
    strcpy(out, "UNKNOWN");
    return;
  }
  uint32_t n = static_cast<uint32_t>(strnlen(name, APPR_TYPE_LEN));
  memcpy(out, name, n);
  while (n > 0 && (out[n - 1] == ' ' || out[n - 1] == '_' || out[n - 1] == 0)) --n;
  out[n] = 0;
}
