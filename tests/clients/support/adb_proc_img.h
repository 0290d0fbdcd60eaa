// Procedure lists, legs and airways for the aviation-database images of the waypoint tables:
// a size list that covers the procedure records, stored legs, segments, approach, arrival and
// departure entries, airport detail blocks with their length tables, the procedure name texts
// (section 12) and the airway sections 46 to 48.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "adb_wpt_img.h"

namespace adbp {

using bytes = std::vector<uint8_t>;

// Size-list entries S[k] of the images.
inline std::map<uint32_t, uint16_t>& sizes() {
  static std::map<uint32_t, uint16_t> s;
  if (s.empty()) {
    s = {{1, 2},  {2, 7},  {3, 1},  {4, 14}, {6, 15}, {7, 7},  {20, 13}, {21, 1}, {22, 3}, {23, 5},
         {25, 5}, {26, 3}, {27, 1}, {28, 3}, {52, 2}, {53, 2}, {54, 1},  {72, 44}};
    // Type parts S[29 + type], AF .. VR.
    const uint16_t parts[23] = {10, 4, 6, 6, 3, 7, 3, 6, 6, 8, 5, 8, 7, 7, 3, 6, 10, 3, 4, 6, 3, 3, 7};
    for (uint32_t t = 0; t < 23; ++t) s[29 + t] = parts[t];
  }
  return s;
}
inline uint16_t S(uint32_t k) { return sizes().count(k) ? sizes()[k] : 0; }

inline void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void add(bytes& to, const bytes& b) { to.insert(to.end(), b.begin(), b.end()); }

// k characters packed backwards from last in the identifier alphabet (sixbit false) or SIXBIT.
inline void pack6(uint8_t* last, const std::string& txt, uint32_t k, bool sixbit = false) {
  for (uint32_t i = 0; i < k; ++i) {
    char c = i < txt.size() ? txt[i] : ' ';
    uint32_t code = sixbit ? static_cast<uint32_t>(c - 32) & 0x3F : adbw::id6(c);
    for (uint32_t j = 0; j < 6; ++j) {
      uint32_t bit = 6 * i + j;
      uint8_t* p = last - bit / 8;
      uint8_t m = static_cast<uint8_t>(0x80 >> (bit % 8));
      if (code >> (5 - j) & 1) *p = static_cast<uint8_t>(*p | m);
      else *p = static_cast<uint8_t>(*p & ~m);
    }
  }
}

// A stored leg: header byte (type, H5 0x20, optional part 0x40), the type part padded to its
// size, then the extensions, altitudes and optional part as given. The builder of the segment
// sets the another-leg bit.
inline bytes leg(uint8_t hdr, bytes part, const bytes& tail = {}) {
  bytes b(S(27), 0);
  b[0] = hdr;
  part.resize(S(29 + (hdr & 0x1F)), 0);
  add(b, part);
  add(b, tail);
  return b;
}

// A segment: header (another segment follows set by the entry builder), kind, name index; legs.
// A header size of 0 gives the legs alone.
inline bytes seg(uint32_t hdr_size, uint8_t kind, uint16_t name, const std::vector<bytes>& legs) {
  bytes b(hdr_size, 0);
  if (hdr_size >= 3) {
    b[0] = static_cast<uint8_t>(kind << 1);
    put16(b.data() + 1, name);
  }
  for (size_t i = 0; i < legs.size(); ++i) {
    bytes l = legs[i];
    if (i + 1 < legs.size()) l[0] = static_cast<uint8_t>(l[0] | 0x80);
    add(b, l);
  }
  return b;
}

// Sets the continuation bit 0 of every part but the last, at each part's own start.
inline bytes chain(const std::vector<bytes>& parts) {
  bytes b;
  for (size_t i = 0; i < parts.size(); ++i) {
    bytes p = parts[i];
    if (i + 1 < parts.size()) p[0] = static_cast<uint8_t>(p[0] | 1);
    add(b, p);
  }
  return b;
}

// An approach header.
struct appr_hdr {
  uint8_t kind = 0, flags0 = 0;     // flags0: F6 0x40, F7 0x80
  uint16_t name = 0xFFFF;
  uint8_t ref_cls = 9, f3 = 0;
  uint32_t ref_idx = 0;
  uint32_t vpa = 0;                 // 0.01 degree
  uint8_t f12 = 0, fas = 255;
  uint8_t lvl[4] = {15, 15, 15, 15};
  uint8_t val[4] = {63, 63, 63, 63};
};
inline bytes appr(const appr_hdr& h, const std::vector<bytes>& segs) {
  bytes b(S(20), 0);
  b[0] = static_cast<uint8_t>(h.kind << 1 | h.flags0);
  put16(b.data() + 1, h.name);
  b[3] = static_cast<uint8_t>(h.ref_cls | h.f3 << 7);
  b[4] = static_cast<uint8_t>(h.ref_idx);
  uint32_t w5 = h.vpa | ((h.ref_idx >> 16) & 3) << 10 | uint32_t(h.f12) << 12;
  b[5] = static_cast<uint8_t>(w5);
  b[6] = static_cast<uint8_t>(w5 >> 8);
  b[7] = h.fas;
  b[8] = static_cast<uint8_t>(h.lvl[0] | h.lvl[1] << 4);
  uint32_t w9 = h.lvl[2] | h.lvl[3] << 4;
  for (int i = 0; i < 4; ++i) w9 |= uint32_t(h.val[i]) << (8 + 6 * i);
  for (int i = 0; i < 4; ++i) b[9 + i] = static_cast<uint8_t>(w9 >> (8 * i));
  if (h.ref_cls <= 3) {
    bytes ext(S(21), 0);
    ext[0] = static_cast<uint8_t>(h.ref_idx >> 8);
    add(b, ext);
  }
  add(b, chain(segs));
  return b;
}

// An arrival or departure entry: its 6-character name and segments.
inline bytes proc(uint32_t hdr_size, const std::string& name, const std::vector<bytes>& segs) {
  bytes b(hdr_size, 0);
  pack6(b.data() + 4, name, 6);
  b[0] = static_cast<uint8_t>(b[0] & 0xF0);
  add(b, chain(segs));
  return b;
}

// An airport detail block: header of hdr_size bytes with the flags, the length table and the
// lists by flag bit.
inline bytes detail(uint32_t hdr_size, const std::map<uint32_t, bytes>& lists) {
  uint16_t flags = 0;
  for (auto& l : lists) flags = static_cast<uint16_t>(flags | 1u << l.first);
  bytes b(hdr_size, 0);
  put16(b.data(), flags);
  for (auto& l : lists) {
    bytes e(S(1), 0);
    put16(e.data(), static_cast<uint32_t>(l.second.size()));
    add(b, e);
  }
  for (auto& l : lists) add(b, l.second);
  return b;
}

// The fields of an airport record that point at its detail block at rel in section 11.
inline void point_at_detail(uint8_t* rec, uint32_t rel) {
  rec[11] = static_cast<uint8_t>(rec[11] | 0x80);
  rec[19] = static_cast<uint8_t>((rec[19] & 1) | (rel >> 16) << 1);
  put16(rec + 22, rel & 0xFFFF);
}

// Makes room behind the image's last section for n more bytes.
inline uint8_t* room(adb_img& db, uint32_t n, uint32_t sec, uint32_t rec_size, uint32_t count) {
  if (db.b.size() < db.next + n + 64) db.b.resize(db.next + n + 64, 0);
  return db.add(sec, rec_size, count);
}

// The size list (section 2) of the map above, count entries.
inline void put_sizes(adb_img& db, uint32_t count = 80) {
  uint8_t* p = room(db, 2 * count, 2, 2, count);
  for (auto& s : sizes())
    if (s.first <= count) put16(p + 2 * (s.first - 1), s.second);
}

// Procedure name texts, 5 bytes each, 5 characters packed from byte 3.
inline void put_names(adb_img& db, const std::vector<std::string>& names) {
  uint8_t* p = room(db, 5 * static_cast<uint32_t>(names.size()), 12, 5, static_cast<uint32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) pack6(p + 5 * i + 3, names[i], 5);
}

// Detail blocks into section 11 (header records of hdr_size bytes), placed one after another;
// the offsets of the blocks within the section.
inline std::vector<uint32_t> put_details(adb_img& db, uint32_t hdr_size, const std::vector<bytes>& blocks) {
  uint32_t total = 0;
  std::vector<uint32_t> at;
  for (auto& b : blocks) {
    at.push_back(total);
    total += static_cast<uint32_t>(b.size());
  }
  uint32_t count = (total + hdr_size - 1) / hdr_size + 4;
  uint8_t* p = room(db, hdr_size * count, 11, hdr_size, count);
  for (size_t i = 0; i < blocks.size(); ++i) memcpy(p + at[i], blocks[i].data(), blocks[i].size());
  return at;
}

// Little-endian altitude field: feet in hundreds (h set) or feet + 1000.
inline bytes alt_hft(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8 | 0x80)}; }
inline bytes alt_ft(int32_t ft) {
  uint32_t v = static_cast<uint32_t>(ft + 1000);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
inline bytes le16(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }

}  // namespace adbp
