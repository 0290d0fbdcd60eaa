// Builders for the aviation-database images of the airport, site and airspace tests: the size
// table, the information record, airport records with their detail blocks and lists, packed
// identifiers and prefix-coded texts of the text pool.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adb_grid_img.h"
#include "adb_img.h"

namespace adbt {

using vec = std::vector<uint8_t>;

inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put16(vec& v, size_t at, uint32_t x) { put16(v.data() + at, x); }

// The identifier-alphabet code of a character.
inline uint8_t id6(char c) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 32);
  return static_cast<uint8_t>(c & 0x3F);
}

// k identifier characters packed backwards from the byte at last: the first character is the top
// six bits of the last byte.
inline void pack_id6(uint8_t* last, const char* txt, uint32_t k) {
  uint32_t acc = 0, bits = 0;
  uint8_t* p = last;
  size_t len = strlen(txt);
  for (uint32_t n = 0; n < k; ++n) {
    acc = acc << 6 | id6(n < len ? txt[n] : ' ');
    bits += 6;
    while (bits >= 8) {
      bits -= 8;
      *p-- = static_cast<uint8_t>(acc >> bits);
    }
  }
  if (bits) *p = static_cast<uint8_t>((*p & ((1u << (8 - bits)) - 1)) | (acc << (8 - bits)));
}

// The prefix code of a character (value, bits); the end code when c is 0.
inline void prefix_code(char c, uint32_t* code, uint32_t* bits) {
  static const char G2[] = "ENORI";
  static const char G3[] = "L STUMCDHBGKPY";
  static const char G4[] = "VWFJZXQ1204367985-/,.&()+;':\x03";
  if (c == 'A') {
    *code = 0;
    *bits = 3;
    return;
  }
  if (c == 0) {
    *code = 2;
    *bits = 4;
    return;
  }
  if (const char* p = strchr(G2, c)) {
    *code = static_cast<uint32_t>(3 + (p - G2));
    *bits = 4;
    return;
  }
  if (const char* p = strchr(G3, c)) {
    *code = static_cast<uint32_t>(16 + (p - G3));
    *bits = 5;
    return;
  }
  const char* p = strchr(G4, c);
  *code = static_cast<uint32_t>(480 + (p ? p - G4 : 0));
  *bits = 9;
}

// The bit string of a text from start_bit (7 = most significant) of its first byte, with the
// end code unless the text fills its limit; the bytes written.
inline vec prefix_text(const std::string& txt, uint32_t start_bit = 7, bool end = true) {
  vec out(txt.size() * 2 + 4, 0);
  uint32_t pos = 7 - start_bit;
  auto put = [&](uint32_t code, uint32_t bits) {
    for (uint32_t i = 0; i < bits; ++i, ++pos)
      if (code >> (bits - 1 - i) & 1) out[pos / 8] |= static_cast<uint8_t>(0x80 >> (pos % 8));
  };
  uint32_t code, bits;
  for (char c : txt) {
    prefix_code(c, &code, &bits);
    put(code, bits);
  }
  if (end) {
    prefix_code(0, &code, &bits);
    put(code, bits);
  }
  out.resize((pos + 7) / 8);
  return out;
}

// Offsets of the sizes of the size table.
enum : uint32_t { S_TBL_CNT = 70 };

// The database image: the header, a size table, the information record, a text pool, airports
// in section 8 and detail blocks in section 11; other sections are added by the tests.
struct apt_db {
  adb_img db{65536};
  uint16_t sizes[S_TBL_CNT + 1] = {};
  uint8_t* info = nullptr;
  vec pool;                    // section 4
  std::vector<vec> apts;       // 28-byte records
  vec dtl;                     // section 11
  std::vector<std::pair<uint32_t, vec>> extra;   // sections placed as they are
  bool grids = false;          // the airports' id table and position grid (for the nearest searches)
  std::vector<adbg::grid_pt> posns;              // the airports' positions

  apt_db() {
    db.pn("417-P2938-01").type('e');
    const uint16_t s[][2] = {{1, 2},  {2, 7},   {3, 1},  {4, 14}, {5, 2},  {6, 15}, {7, 7},  {8, 4},  {9, 1},
                             {10, 3}, {11, 2}, {12, 3}, {13, 1}, {18, 9}, {19, 11}, {58, 1}, {59, 3}, {69, 1}};
    for (auto& e : s) sizes[e[0]] = e[1];
    pool.assign(16, 0);        // text offset 0 is never used
  }

  // A text of the pool at its offset.
  uint32_t text(const std::string& t, uint32_t start_bit = 7) {
    uint32_t at = static_cast<uint32_t>(pool.size());
    vec b = prefix_text(t, start_bit);
    pool.insert(pool.end(), b.begin(), b.end());
    pool.resize(pool.size() + 12, 0);   // the decoder reads 10 bytes at a time
    return at;
  }

  // An airport at a position in semicircles with an elevation in feet; its id.
  uint32_t airport(int32_t lat, int32_t lon, int32_t elev_ft = 0) {
    vec r(28, 0);
    int32_t la = lat / 128, lo = lon / 128;
    put16(r, 2, static_cast<uint32_t>(la >> 8));
    r[4] = static_cast<uint8_t>(la);
    put16(r, 0, static_cast<uint32_t>(lo >> 9));
    uint32_t w4 = utl_le32(r, 4);
    w4 = (w4 & ~0x1FF00u) | (static_cast<uint32_t>(lo) & 0x1FF) << 8;
    set32(r, 4, w4);
    put16(r, 10, static_cast<uint32_t>(elev_ft + 5000) & 0x7FFF);
    posns.push_back({static_cast<uint32_t>(apts.size()), lat, lon});
    apts.push_back(r);
    return 1000 + static_cast<uint32_t>(apts.size() - 1);
  }
  vec& rec(uint32_t id) { return apts[id - 1000]; }

  static uint32_t utl_le32(const vec& v, size_t at) {
    return v[at] | v[at + 1] << 8 | v[at + 2] << 16 | static_cast<uint32_t>(v[at + 3]) << 24;
  }
  static void set32(vec& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
  }

  // A detail block of lists by flag bit for an airport (lists in bit order, header of size(11)).
  void detail(uint32_t id, const std::vector<std::pair<uint32_t, vec>>& lists, uint32_t hdr_size = 2) {
    uint32_t rel = static_cast<uint32_t>(dtl.size());
    uint16_t flags = 0;
    for (auto& l : lists) flags |= static_cast<uint16_t>(1u << l.first);
    vec blk(hdr_size, 0);
    put16(blk, 0, flags);
    for (auto& l : lists) {
      vec e(sizes[1] < 2 ? 2 : sizes[1], 0);
      put16(e, 0, static_cast<uint32_t>(l.second.size()));
      e.resize(sizes[1]);
      blk.insert(blk.end(), e.begin(), e.end());
    }
    for (auto& l : lists) blk.insert(blk.end(), l.second.begin(), l.second.end());
    dtl.insert(dtl.end(), blk.begin(), blk.end());
    vec& r = rec(id);
    r[11] |= 0x80;
    put16(r, 22, rel & 0xFFFF);
    uint32_t w16 = utl_le32(r, 16);
    set32(r, 16, (w16 & 0x01FFFFFFu) | (rel >> 16) << 25);
    dtl_hdr_size = hdr_size;
  }
  uint32_t dtl_hdr_size = 2;

  // Information record bytes 0 and 1: default surface, hard-surface limit, default type, type of
  // no airport.
  uint8_t info0 = 0, info1 = 0;

  // Builds the image and starts the database client on it.
  kf::bytes done() {
    uint8_t* p = db.add(2, 2, S_TBL_CNT);
    for (uint32_t k = 1; k <= S_TBL_CNT; ++k) put16(p + 2 * (k - 1), sizes[k]);
    p = db.add(67, 17, 1);
    p[0] = info0;
    p[1] = info1;
    p = db.add(4, 1, static_cast<uint32_t>(pool.size()));
    memcpy(p, pool.data(), pool.size());
    if (!apts.empty()) {
      p = db.add(8, 28, static_cast<uint32_t>(apts.size()));
      for (size_t i = 0; i < apts.size(); ++i) memcpy(p + 28 * i, apts[i].data(), 28);
      if (grids) adbg::put_class_grid(db, 6, 7, posns);
    }
    // The pool's count is its length in header-record units.
    uint32_t units = static_cast<uint32_t>((dtl.size() + dtl_hdr_size - 1) / dtl_hdr_size);
    p = db.add(11, dtl_hdr_size, units);
    db.next += 16;
    if (!dtl.empty()) memcpy(p, dtl.data(), dtl.size());
    for (auto& e : extra) {
      auto& s = db.secs[e.first];
      memcpy(db.b.data() + s.ofst, e.second.data(), e.second.size());
    }
    return db.done(80);
  }
  // A section of count records whose bytes are given (placed when the image is built).
  uint8_t* section(uint32_t n, uint32_t rec_size, uint32_t count, const vec& bytes) {
    uint8_t* p = db.add(n, rec_size, count);
    if (bytes.size() > rec_size * count) db.next += static_cast<uint32_t>(bytes.size() - rec_size * count);
    extra.push_back({n, bytes});
    return p;
  }
};

// ---- list entries ----

// Runway: length ft, surface, lighting, more, number, suffix index, bearing, width ft, optional
// blocks (far-end byte, ends block).
struct rnwy {
  uint32_t len_ft = 5000, surf = 1, lght = 0, num = 18, sfx = 0, brg = 180, wid_ft = 100, r0 = 0, r1 = 0;
  int32_t far = -1;            // far-end block byte; -1 none
  vec ends;                    // ends block; empty none
  vec opt;                     // optional block 5; empty none
};

inline vec rnwy_entry(const rnwy& r, bool more, const uint16_t* sizes) {
  vec e(sizes[2], 0);
  put16(e, 0, r.len_ft);
  e[2] = static_cast<uint8_t>((r.surf & 0xF) | (r.lght & 7) << 4 | (more ? 0x80 : 0));
  e[3] = static_cast<uint8_t>((r.num & 0x1F) | r.sfx << 5);
  e[4] = static_cast<uint8_t>(r.brg);
  uint32_t w = r.r0 | r.r1 << 1 | r.wid_ft << 5;
  if (r.far >= 0) w |= 4;
  if (!r.ends.empty()) w |= 8;
  if (!r.opt.empty()) w |= 16;
  put16(e, 5, w);
  if (r.far >= 0) {
    vec f(sizes[3], 0);
    f[0] = static_cast<uint8_t>(r.far);
    e.insert(e.end(), f.begin(), f.end());
  }
  if (!r.ends.empty()) e.insert(e.end(), r.ends.begin(), r.ends.end());
  if (!r.opt.empty()) e.insert(e.end(), r.opt.begin(), r.opt.end());
  return e;
}

inline vec rnwy_list(const std::vector<rnwy>& rs, const uint16_t* sizes) {
  vec out;
  for (size_t i = 0; i < rs.size(); ++i) {
    vec e = rnwy_entry(rs[i], i + 1 < rs.size(), sizes);
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

// Ends block: threshold offsets (units of 128 semicircles), elevation offsets ft, value X.
inline vec rnwy_ends(int16_t nlon, int16_t nlat, int16_t flon, int16_t flat, int32_t nelev, int32_t felev,
                     uint32_t x = 0x3FFF, bool neg = false, uint8_t step = 0, uint32_t size = 14) {
  vec e(size, 0);
  put16(e, 0, static_cast<uint16_t>(nlon));
  put16(e, 2, static_cast<uint16_t>(nlat));
  put16(e, 4, static_cast<uint16_t>(flon));
  put16(e, 6, static_cast<uint16_t>(flat));
  uint32_t n12 = static_cast<uint32_t>(nelev) & 0xFFF, f12 = static_cast<uint32_t>(felev) & 0xFFF;
  put16(e, 8, n12 | (f12 & 0xF) << 12);
  e[10] = static_cast<uint8_t>(f12 >> 4);
  if (size > 12) put16(e, 11, (x & 0x3FFF) | (neg ? 0x8000 : 0));
  if (size > 13) e[13] = step;
  return e;
}

// Frequency entry: code, type, flags, and an extension given whole.
struct freq {
  uint32_t code = 0, type = 0;
  bool f1 = false, pcl = false, f4 = false;
  uint32_t f2 = 0, f3 = 0;
  vec ext;
};

inline vec freq_list(const std::vector<freq>& fs, const uint16_t* sizes) {
  vec out;
  for (size_t i = 0; i < fs.size(); ++i) {
    const freq& f = fs[i];
    vec e(sizes[8], 0);
    put16(e, 0, (f.code & 0xFFF) | (f.f1 ? 0x4000 : 0) | (i + 1 < fs.size() ? 0x8000 : 0));
    e[2] = static_cast<uint8_t>((f.type & 0x3F) | (f.pcl ? 0x40 : 0) | (f.ext.empty() ? 0 : 0x80));
    e[3] = static_cast<uint8_t>((f.f2 & 7) | (f.f3 & 7) << 3 | (f.f4 ? 0x40 : 0));
    e.insert(e.end(), f.ext.begin(), f.ext.end());
    out.insert(out.end(), e.begin(), e.end());
  }
  return out;
}

// A 5-byte position offset block (i16 high parts and the low nibbles).
inline void posn_ofst(uint8_t* p, int32_t dlat16, int32_t dlon16) {
  put16(p, static_cast<uint32_t>(dlon16 >> 4) & 0xFFFF);
  put16(p + 2, static_cast<uint32_t>(dlat16 >> 4) & 0xFFFF);
  p[4] = static_cast<uint8_t>((dlat16 & 0xF) | (dlon16 & 0xF) << 4);
}

}  // namespace adbt
