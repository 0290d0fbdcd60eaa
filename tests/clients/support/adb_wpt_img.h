// Region-6 images with waypoint tables for the aviation database's record and search tests:
// identifier keys packed by the formula of the key bytes, prefix-coded texts written by their
// code table, main records sorted by key with their lead indexes, name and city indexes sorted by
// text, region records, the text pool and the section-2 size list.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adb_grid_img.h"
#include "adb_img.h"

namespace adbw {

// The 6-bit code of a character in the identifier alphabet.
inline uint8_t id6(char c) {
  if (c == ' ') return 0;
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 1);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 32);
  return static_cast<uint8_t>(c & 0x3F);
}

// The 5-byte key: byte 4 = c0 << 2 | c1 >> 4, byte 3 = c1 << 4 | c2 >> 2, byte 2 = c2 << 6 | c3,
// byte 1 = c4 << 2 | c5 >> 4, byte 0 = c5 << 4.
struct key5 {
  uint8_t b[5];
};
inline key5 key_of(const std::string& ident) {
  std::string t = ident.size() > 6 ? "______" : ident;
  t.resize(6, ' ');
  uint32_t c[6];
  for (int i = 0; i < 6; ++i) c[i] = id6(t[i]);
  key5 k;
  k.b[4] = static_cast<uint8_t>(c[0] << 2 | c[1] >> 4);
  k.b[3] = static_cast<uint8_t>(c[1] << 4 | c[2] >> 2);
  k.b[2] = static_cast<uint8_t>(c[2] << 6 | c[3]);
  k.b[1] = static_cast<uint8_t>(c[4] << 2 | c[5] >> 4);
  k.b[0] = static_cast<uint8_t>(c[5] << 4);
  return k;
}
inline bool key_less(const key5& a, const key5& b) {
  for (int i = 4; i >= 0; --i)
    if (a.b[i] != b.b[i]) return a.b[i] < b.b[i];
  return false;
}

// The prefix code of a character: bits and code; '\0' is the 4-bit end code.
struct pcode {
  uint32_t bits, code;
};
inline pcode pcode_of(char c) {
  static const char G2[] = "ENORI";
  static const char G3[] = "L STUMCDHBGKPY";
  static const char G4[] = "VWFJZXQ1204367985-/,.&()+;':\x03";
  if (c == 'A') return {3, 0};
  if (c == '\0') return {4, 2};
  if (const char* p = strchr(G2, c)) return {4, static_cast<uint32_t>(3 + (p - G2))};
  if (const char* p = strchr(G3, c)) return {5, static_cast<uint32_t>(16 + (p - G3))};
  if (const char* p = strchr(G4, c)) return {9, static_cast<uint32_t>(480 + (p - G4))};
  return {9, 509};   // the 9-bit end code
}

// A bit string written most significant bit first.
struct bitw {
  std::vector<uint8_t> b;
  uint64_t n = 0;
  void put(uint32_t v, uint32_t bits) {
    for (uint32_t i = bits; i-- > 0; ++n) {
      if (n / 8 >= b.size()) b.push_back(0);
      if ((v >> i) & 1) b[n / 8] = static_cast<uint8_t>(b[n / 8] | 0x80 >> (n % 8));
    }
  }
};

// A waypoint of the tables. lat and lon are semicircles (multiples of 128).
struct wpt {
  uint32_t tbl;
  std::string ident;
  int32_t lat = 0, lon = 0;
  uint32_t rgn = 0;
  std::string name, city;     // name with its 2-character suffix when sfx is set
  bool sfx = false;
  bool has_name = true, has_city = true;
  int32_t elev_ft = 0;
  std::function<void(uint8_t*)> extra;   // class-specific fields
};

struct txt_ref {
  uint32_t ofst = 0x7FFFF, bit = 7;
};

struct wpt_img {
  std::vector<wpt> w;
  std::vector<std::string> rgns;   // region code (2) + name (up to 10)
  uint32_t rec_size[4] = {28, 13, 20, 23};
  uint32_t sec_count = 80;         // sections the directory counts
  bool lead_at_least = false;      // lead entries for absent lead bytes: next group's first record, not none
  std::function<void(adb_img&)> more;   // further sections
  bool grids = false;              // the classes' id tables and position grids (for the nearest searches)

  // Record index of each waypoint in its table after sorting, by position in w.
  std::vector<uint32_t> idx;

  static uint32_t main_sec(uint32_t t) { return t == 0 ? 8 : t == 1 ? 16 : t == 2 ? 20 : 26; }
  static uint32_t lead_sec(uint32_t t) { return t == 0 ? 5 : t == 1 ? 13 : t == 2 ? 17 : 23; }
  static uint32_t name_sec(uint32_t t) { return t == 0 ? 9 : t == 2 ? 21 : 27; }
  static uint32_t city_sec(uint32_t t) { return t == 0 ? 10 : t == 2 ? 22 : 28; }
  static uint32_t grid_sec(uint32_t t) { return t == 0 ? 6 : t == 1 ? 14 : t == 2 ? 18 : 24; }
  static uint32_t id_sec(uint32_t t) { return grid_sec(t) + 1; }

  uint32_t bound(uint32_t t) const {
    uint32_t b = 1000;
    for (uint32_t i = 0; i < t; ++i)
      for (const wpt& x : w) b += x.tbl == i;
    return b;
  }
  // The waypoint id of w[i].
  uint32_t id(size_t i) const { return bound(w[i].tbl) + idx[i]; }
  uint32_t id_of(const std::string& ident, uint32_t tbl, size_t nth = 0) const {
    for (size_t i = 0; i < w.size(); ++i)
      if (w[i].ident == ident && w[i].tbl == tbl && nth-- == 0) return id(i);
    return 0x3FFFF;
  }

  static void put_posn(uint8_t* r, int32_t lat, int32_t lon) {
    int32_t la = lat / 128, lo = lon / 128;
    uint16_t lh = static_cast<uint16_t>(la >> 8), oh = static_cast<uint16_t>(lo >> 9);
    r[0] = static_cast<uint8_t>(oh);
    r[1] = static_cast<uint8_t>(oh >> 8);
    r[2] = static_cast<uint8_t>(lh);
    r[3] = static_cast<uint8_t>(lh >> 8);
    uint32_t w4 = (static_cast<uint32_t>(la) & 0xFF) | (static_cast<uint32_t>(lo) & 0x1FF) << 8;
    for (int i = 0; i < 3; ++i) r[4 + i] = static_cast<uint8_t>(r[4 + i] | w4 >> (8 * i));
  }
  static void or32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(p[i] | v >> (8 * i));
  }
  static void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }

  kf::bytes build() {
    // Texts.
    bitw pool;
    pool.put(0xA5, 8);   // offset 0 holds no text of the tables
    auto add_text = [&](const std::string& t) {
      txt_ref r;
      r.ofst = static_cast<uint32_t>(pool.n / 8);
      r.bit = 7 - static_cast<uint32_t>(pool.n % 8);
      for (char c : t) {
        pcode p = pcode_of(c);
        pool.put(p.code, p.bits);
      }
      pool.put(2, 4);
      pool.put(1, 3);   // a few bits between texts
      return r;
    };
    std::vector<txt_ref> names(w.size()), cities(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i].has_name && w[i].tbl != 1) names[i] = add_text(w[i].name);
      if (w[i].has_city && w[i].tbl != 1) cities[i] = add_text(w[i].city);
    }
    // Sorting by key within each table, stable.
    idx.assign(w.size(), 0);
    std::vector<std::vector<size_t>> order(4);
    for (size_t i = 0; i < w.size(); ++i) order[w[i].tbl].push_back(i);
    for (auto& o : order)
      std::stable_sort(o.begin(), o.end(), [&](size_t a, size_t b) { return key_less(key_of(w[a].ident), key_of(w[b].ident)); });
    for (auto& o : order)
      for (size_t r = 0; r < o.size(); ++r) idx[o[r]] = static_cast<uint32_t>(r);

    uint32_t size = 8192 + static_cast<uint32_t>(pool.b.size());
    for (uint32_t t = 0; t < 4; ++t) size += 492 + static_cast<uint32_t>(order[t].size()) * (rec_size[t] + 6);
    size += static_cast<uint32_t>(rgns.size()) * 9 + 4096;
    if (grids) size += adbg::class_grid_size(w.size());
    adb_img db(size);
    db.pn("417-P2938-01").type('e');
    uint8_t* sz = db.add(2, 2, 60);
    for (uint32_t k = 1; k <= 60; ++k) put16(sz + 2 * (k - 1), k);
    uint8_t* rg = db.add(3, 9, static_cast<uint32_t>(rgns.size()));
    for (size_t i = 0; i < rgns.size(); ++i) adb_img::sixbit(rg + 9 * i, 9, rgns[i].c_str(), 12);
    uint8_t* tp = db.add(4, 1, static_cast<uint32_t>(pool.b.size()));
    memcpy(tp, pool.b.data(), pool.b.size());
    for (uint32_t t = 0; t < 4; ++t) {
      const auto& o = order[t];
      uint8_t* ld = db.add(lead_sec(t), 3, 164);
      for (uint32_t i = 0; i < 164; ++i) {
        uint32_t e = 0x3FFFF;
        for (size_t r = 0; r < o.size(); ++r) {
          uint32_t lead = key_of(w[o[r]].ident).b[4];
          if (lead_at_least ? lead >= 4 + i : lead == 4 + i) {
            e = static_cast<uint32_t>(r);
            break;
          }
        }
        put16(ld + 3 * i, e);
        ld[3 * i + 2] = static_cast<uint8_t>(e >> 16);
      }
      if (o.empty()) continue;
      if (grids) {
        std::vector<adbg::grid_pt> pts;
        for (size_t r = 0; r < o.size(); ++r) pts.push_back({static_cast<uint32_t>(r), w[o[r]].lat, w[o[r]].lon});
        adbg::put_class_grid(db, grid_sec(t), id_sec(t), pts);
      }
      uint8_t* m = db.add(main_sec(t), rec_size[t], static_cast<uint32_t>(o.size()));
      for (size_t r = 0; r < o.size(); ++r) {
        const wpt& x = w[o[r]];
        uint8_t* rec = m + r * rec_size[t];
        uint8_t full[32] = {};
        put_posn(full, x.lat, x.lon);
        or32(full + 4, x.rgn << 17);
        key5 k = key_of(x.ident);
        if (t == 1) {
          full[8] = static_cast<uint8_t>(full[8] | (k.b[1] & 0xFC));
          full[9] = k.b[2];
          full[10] = k.b[3];
        } else {
          full[8] = k.b[2];
          full[9] = k.b[3];
        }
        const txt_ref& nm = names[o[r]];
        const txt_ref& ct = cities[o[r]];
        uint32_t na = (x.has_name ? nm.ofst : 0x7FFFF) | nm.bit << 19;
        uint32_t ca = (x.has_city ? ct.ofst : 0x7FFFF) | ct.bit << 19;
        uint32_t elev = static_cast<uint32_t>(x.elev_ft + 5000) & 0x7FFF;
        if (t == 0) {
          put16(full + 10, elev);
          or32(full + 12, ca);
          or32(full + 16, na | (x.sfx ? 1u << 22 : 0));
        } else if (t == 2) {
          put16(full + 10, x.sfx ? 0x8000 : 0);
          or32(full + 12, ca);
          for (int i = 0; i < 3; ++i) full[15 + i] = static_cast<uint8_t>(full[15 + i] | na >> (8 * i));
        } else if (t == 3) {
          or32(full + 10, ca | (x.sfx ? 1u << 22 : 0));
          or32(full + 14, na);
          put16(full + 18, elev);
        }
        if (x.extra) x.extra(full);
        memcpy(rec, full, rec_size[t]);
      }
      if (t == 1) continue;
      // Name and city indexes in the order of the texts.
      for (int city = 0; city < 2; ++city) {
        std::vector<size_t> s(o.begin(), o.end());
        auto txt = [&](size_t i) {
          const wpt& x = w[i];
          if (city) return x.city;
          return x.sfx && x.name.size() >= 2 ? x.name.substr(0, x.name.size() - 2) : x.name;
        };
        std::stable_sort(s.begin(), s.end(), [&](size_t a, size_t b) { return txt(a) < txt(b); });
        uint8_t* ix = db.add(city ? city_sec(t) : name_sec(t), 3, static_cast<uint32_t>(s.size()));
        for (size_t e = 0; e < s.size(); ++e) {
          put16(ix + 3 * e, idx[s[e]]);
          ix[3 * e + 2] = static_cast<uint8_t>(idx[s[e]] >> 16);
        }
      }
    }
    if (more) more(db);
    return db.done(sec_count);
  }
};

}  // namespace adbw
