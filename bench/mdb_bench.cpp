// The map database's feature walk: every area, line and point of every level of a tile with
// their points decoded, through the container reader's block cache on the kernel test double, next
// to a plain decoder of the same features: the tile's TRE and RGN sectors copied out of the image
// (followed through their directory entries' clusters), then each subdivision record, its region
// pointers, the standard records, the extended subdivision records and extended records, and
// their bit streams read in plain loops (./bench/mdb_bench). Two tiles: the demo basemap, and its
// features each stored once more as an extended record (build/mapgen/xrec.bin). Both sides must
// give the same features, points and sum of the points' coordinates. The ratio is the walk's
// time over the plain decoder's.
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "krnl_fake.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_pnt.h"
#include "mdb_tile.h"
#include "mdb_tile_rec.h"

namespace {

constexpr uint32_t SCTR = 512;
constexpr uint16_t MAX_PNTS = 4096;

uint32_t le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// The image bytes of one subfile (name and extension), its sectors followed through the
// directory entries' clusters, copied into one buffer.
struct subfile {
  std::vector<uint64_t> at;   // image offset of each sector, in file order
  uint32_t size = 0;
};

subfile find_subfile(const std::vector<uint8_t>& img, const std::string& name, const char* ext) {
  const uint32_t dir = img[0x40] ? img[0x40] : 256, ce = img[0x62];
  subfile f;
  for (uint64_t at = uint64_t{dir} * SCTR; at + SCTR <= img.size() && img[at] == 1; at += SCTR) {
    const std::string n(reinterpret_cast<const char*>(&img[at + 1]), 8);
    if (n.compare(0, name.size(), name) != 0 || memcmp(&img[at + 9], ext, 3) != 0) continue;
    const uint32_t part = img[at + 0x11];
    if (part == 0) f.size = le(&img[at + 0x0C], 4);
    const uint64_t part_sctrs = 240ull << ce;
    const uint64_t file_sctrs = (f.size + SCTR - 1) / SCTR;
    for (uint64_t s = part * part_sctrs; s < file_sctrs && s < (part + 1) * part_sctrs; ++s) {
      const uint64_t k = (s - part * part_sctrs) >> ce;
      const uint32_t cl = le(&img[at + 0x20 + 2 * k], 2);
      if (f.at.size() <= s) f.at.resize(s + 1);
      f.at[s] = ((uint64_t{cl} << ce) + (s & ((1u << ce) - 1))) * SCTR;
    }
  }
  return f;
}

void gather(const std::vector<uint8_t>& img, const subfile& f, std::vector<uint8_t>& out) {
  out.resize(f.at.size() * SCTR);
  for (size_t i = 0; i < f.at.size(); ++i) memcpy(&out[i * SCTR], &img[f.at[i]], SCTR);
  out.resize(f.size);
}

struct walk_counts {
  uint64_t features = 0, points = 0;
  uint64_t sum = 0;   // of every point's latitude and longitude
  bool operator==(const walk_counts&) const = default;
};

// The floor: the same features decoded by a plain reader of the tile's subdivision records,
// region data and bit streams (the tile's header fields as the open read them).
class plain_decoder {
 public:
  plain_decoder(const mdb_tile_ctx& c, const std::vector<uint8_t>& tre, const std::vector<uint8_t>& rgn)
      : c_(c), tre_(tre), rgn_(rgn) {}

  // The features of the subdivisions of level d; false on a malformed record.
  bool level(uint32_t d, walk_counts* n) {
    for (uint32_t k = 0; k < 3; ++k) kind_done_[k] = false;
    // Areas, then lines, then points, as the walk takes them: each kind's standard records over
    // the level's subdivisions, then its extended records over them again.
    const uint32_t first = c_.lvl_first[d], end = first + c_.lvl_cnt[d];
    for (uint32_t kind : {3u, 2u, 0u}) {
      for (uint32_t s = first; s < end && !done(kind); ++s)
        if (!subdiv(d, s, kind, n)) return false;
      if (!(c_.xsub_flags & (1u << xkind(kind)))) continue;
      for (uint32_t s = first; s < end && !done(kind); ++s)
        if (!xsubdiv(d, s, kind, n)) return false;
    }
    return true;
  }

 private:
  static uint32_t u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
  static uint32_t u32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }
  bool& done(uint32_t kind) { return kind_done_[kind == 3 ? 0 : kind == 2 ? 1 : 2]; }
  // The extended section of a kind: areas 0, lines 1, points 2.
  static uint32_t xkind(uint32_t kind) { return kind == 3 ? 0 : kind == 2 ? 1 : 2; }

  // A length code: 1 to 4 bytes told by the lowest set bit of the first.
  static bool varlen(const uint8_t* p, uint32_t left, uint32_t* used, uint32_t* v) {
    if (left == 0) return false;
    const uint32_t h = p[0], n = (h & 1) ? 1 : (h & 2) ? 2 : (h & 4) ? 3 : 4;
    if (n > left) return false;
    uint32_t rest = 0;
    for (uint32_t i = 1; i < n; ++i) rest |= uint32_t{p[i]} << (8 * (i - 1));
    *v = n == 1 ? h >> 1 : n == 2 ? (h >> 2) + (rest << 6) : (h >> 3) + (rest << 5);
    *used = n;
    return true;
  }

  struct bits {
    const uint8_t* p;
    uint32_t left;   // bytes
    uint64_t buf = 0;
    uint32_t n = 0;
    bool take(uint32_t w, uint32_t* v) {
      while (n < w) {
        if (left == 0) return false;
        buf |= uint64_t{*p++} << n;
        n += 8;
        --left;
      }
      *v = static_cast<uint32_t>(buf & ((1ull << w) - 1));
      buf >>= w;
      n -= w;
      return true;
    }
  };

  static bool sign_mode(bits& b, uint32_t w, uint32_t* width, int* sign) {
    uint32_t one = 0, neg = 0;
    if (!b.take(1, &one)) return false;
    if (one && !b.take(1, &neg)) return false;
    *width = one ? w : w + 1;
    *sign = one ? (neg ? -1 : 1) : 0;
    return true;
  }

  static bool delta(bits& b, uint32_t w, int sign, int64_t* out) {
    uint32_t raw = 0;
    if (sign) {
      if (!b.take(w, &raw)) return false;
      *out = sign * int64_t{raw};
      return true;
    }
    int64_t acc = 0;
    for (;;) {
      if (!b.take(w, &raw)) return false;
      const int64_t v = (raw >> (w - 1)) & 1 ? int64_t{raw} - (int64_t{1} << w) : int64_t{raw};
      if (v != -(int64_t{1} << (w - 1))) {
        *out = v >= 0 ? v + acc : v - acc;
        return true;
      }
      acc += (int64_t{1} << (w - 1)) - 1;
    }
  }

  // A line or area: its stream's points counted and summed; false when it is a single point
  // (the walk ends there). A road's stream has one extra bit per point; an extended record's
  // stream says itself how many extra bits follow each point (own_desc).
  bool stream(const uint8_t* p, uint32_t len, uint32_t shift, bool road, bool own_desc, uint32_t lat, uint32_t lon,
              walk_counts* n) {
    static constexpr uint8_t WIDTHS[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};
    bits b{p, len};
    uint32_t widths = 0, wlon = 0, wlat = 0, x = 0, has = 0, d = 0, extra = road ? 1 : 0;
    int slon = 0, slat = 0;
    bool presence = false;
    if (!b.take(8, &widths) || !sign_mode(b, WIDTHS[widths & 0xF], &wlon, &slon) ||
        !sign_mode(b, WIDTHS[widths >> 4], &wlat, &slat))
      return false;
    if (own_desc) {
      if (!b.take(1, &has) || (has && !b.take(4, &d))) return false;
      presence = has && (d & 1);
      extra = has ? (d >> 1) + 1 : 0;
    }
    // A point's extra bits, behind a presence bit when the descriptor asks for one.
    auto extras = [&] {
      uint32_t bit = 1;
      return (!presence || b.take(1, &bit)) && (!bit || b.take(extra, &x));
    };
    if (extra && !extras()) return false;
    uint64_t cnt = 1, sum = uint64_t{lat} + lon;
    for (;;) {
      int64_t dlon = 0, dlat = 0;
      if (!delta(b, wlon, slon, &dlon) || !delta(b, wlat, slat, &dlat)) break;
      lon += static_cast<uint32_t>(static_cast<uint64_t>(dlon) << shift);
      lat += static_cast<uint32_t>(static_cast<uint64_t>(dlat) << shift);
      if (extra) {
        lat &= ~0xFFu;
        if (!extras()) break;
      }
      ++cnt;
      sum += uint64_t{lat} + lon;
    }
    if (cnt == 1) return false;
    ++n->features;
    n->points += cnt;
    n->sum += sum;
    return true;
  }

  bool subdiv(uint32_t d, uint32_t s, uint32_t kind, walk_counts* n) {
    const bool lowest = d == c_.lvl_lowest;
    uint64_t at = c_.subdiv_ofst + (s - 1u) * 16ull;
    if (lowest) at -= 2ull * (s - c_.lvl_first[c_.lvl_lowest]);
    const uint32_t rec = lowest ? 14 : 16;
    if (at + rec + 4 > tre_.size()) return false;
    const uint8_t* r = &tre_[at];
    const uint32_t ofst = u32(r) & 0x0FFFFFFF, next = u32(r + rec) & 0x0FFFFFFF;
    if (next < ofst || next > c_.rgn_data_size) return false;
    const uint32_t flags = u32(r) >> 28, size = next - ofst, res = c_.lvl_res[d], shift = res >= 32 ? 0 : 32 - res;
    const uint32_t lon0 = (uint32_t{r[4]} << 8) | (uint32_t{r[5]} << 16) | (uint32_t{r[6]} << 24);
    const uint32_t lat0 = (uint32_t{r[7]} << 8) | (uint32_t{r[8]} << 16) | (uint32_t{r[9]} << 24);
    if (!flags) return true;
    const uint8_t* data = &rgn_[c_.rgn_data_ofst + ofst];
    // The kinds present and their sections: k - 1 pointers, then the kinds in order.
    uint32_t present[4], k = 0, start[4] = {}, end[4] = {};
    for (uint32_t i = 0; i < 4; ++i)
      if (flags & (1u << i)) present[k++] = i;
    start[0] = 2 * (k - 1);
    for (uint32_t i = 1; i < k; ++i) start[i] = u16(data + 2 * (i - 1));
    for (uint32_t i = 0; i < k; ++i) end[i] = i + 1 < k ? start[i + 1] : size;
    for (uint32_t i = 0; i < k; ++i) {
      const uint32_t kd = present[i];
      if (start[i] > end[i] || end[i] > size) return false;
      if (kind == 0 && (kd == 0 || kd == 1)) {
        // Points and indexed points: 8 bytes each, a subtype byte when bit 23 of the label is set.
        for (uint32_t o = start[i]; o + 8 <= end[i];) {
          const uint8_t* q = data + o;
          const uint32_t lon = lon0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 4))) << shift);
          const uint32_t lat = lat0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 6))) << shift);
          ++n->features;
          ++n->points;
          n->sum += uint64_t{lat} + lon;
          o += 8 + (kd == 0 && (q[3] & 0x80) ? 1 : 0);
        }
      } else if (kind == kd) {
        for (uint32_t o = start[i]; o < end[i];) {
          const uint8_t* q = data + o;
          const uint32_t hdr = (q[0] & 0x80) ? 10 : 9, len = hdr == 10 ? u16(q + 8) : q[8];
          if (o + hdr + len > end[i]) return false;
          const uint32_t lbl = q[1] | (q[2] << 8) | (q[3] << 16);
          const bool road = kind == 2 && (lbl & (1u << 22)) && (lbl & (1u << 23));
          const uint32_t lon = lon0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 4))) << shift);
          const uint32_t lat = lat0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 6))) << shift);
          if (!stream(q + hdr, len, shift, road, false, lat, lon, n)) {
            done(kind) = true;
            return true;
          }
          o += hdr + len;
        }
      }
    }
    return true;
  }

  // The extended records of one kind of subdivision s: its part of the kind's section from its
  // extended subdivision record and the next one, then the records one after the other (type,
  // flags, first point, the stream behind its length code, a label, extra field A).
  bool xsubdiv(uint32_t d, uint32_t s, uint32_t kind, walk_counts* n) {
    if (c_.xsub_first == 0 || s < c_.xsub_first) return true;
    const uint32_t i = s - c_.xsub_first, rs = c_.xsub_rec_size, x = xkind(kind);
    const uint64_t at = c_.xsub_ofst + uint64_t{i} * rs;
    if (i >= c_.xsub_cnt_m1 || rs == 0 || at + 2 * rs > tre_.size()) return false;
    uint32_t field = 0;
    for (uint32_t k = 0; k < x; ++k)
      if (c_.xsub_flags & (1u << k)) field += 4;
    if (field + 4 > rs) return false;
    const uint32_t ofst = u32(&tre_[at + field]), next = u32(&tre_[at + rs + field]);
    const uint32_t* kh = c_.rgn_ext + 7 * x;
    if (next < ofst || next > kh[1] || uint64_t{kh[0]} + next > rgn_.size()) return false;
    if (next == ofst) return true;
    const uint32_t size = next - ofst;
    uint32_t fixed = 0;
    for (uint32_t k = 0; k < 16; ++k) fixed += (kh[3] >> (2 * k)) & 3;
    // The subdivision's centre and units, from its standard record.
    const bool lowest = d == c_.lvl_lowest;
    uint64_t sat = c_.subdiv_ofst + (s - 1u) * 16ull;
    if (lowest) sat -= 2ull * (s - c_.lvl_first[c_.lvl_lowest]);
    if (sat + 10 > tre_.size()) return false;
    const uint8_t* r = &tre_[sat];
    const uint32_t res = c_.lvl_res[d], shift = res >= 32 ? 0 : 32 - res;
    const uint32_t lon0 = (uint32_t{r[4]} << 8) | (uint32_t{r[5]} << 16) | (uint32_t{r[6]} << 24);
    const uint32_t lat0 = (uint32_t{r[7]} << 8) | (uint32_t{r[8]} << 16) | (uint32_t{r[9]} << 24);
    const uint8_t* data = &rgn_[kh[0] + ofst];
    for (uint32_t o = 0; o < size;) {
      if (o + 6 > size) return false;
      const uint8_t* q = data + o;
      const uint8_t flags = q[1];
      const uint32_t lon = lon0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 2))) << shift);
      const uint32_t lat = lat0 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(u16(q + 4))) << shift);
      uint32_t pos = o + 6, used = 0, len = 0;
      ++ext_features_;
      if (x == 2) {
        ++n->features;
        ++n->points;
        n->sum += uint64_t{lat} + lon;
      } else {
        if (!varlen(data + pos, size - pos, &used, &len) || pos + used + len > size) return false;
        pos += used;
        if (!stream(data + pos, len, shift, false, true, lat, lon, n)) {
          done(kind) = true;
          return true;
        }
        pos += len;
      }
      if (flags & 0x20) pos += 3;   // the label
      if (flags & 0x80) {           // extra field A: one byte, or that byte and its value bytes
        if (pos >= size) return false;
        const uint32_t h = data[pos++], code = h >> 5;
        if (h & 0x80) {
          if (code == 7) {
            if (!varlen(data + pos, size - pos, &used, &len)) return false;
            pos += used + len;
          } else {
            pos += code - 3;
          }
        }
      }
      if (flags & 0x40) return false;   // extra fields B: this plain reader takes none
      pos += fixed;
      if (pos > size) return false;
      o = pos;
    }
    return true;
  }

  const mdb_tile_ctx& c_;
  const std::vector<uint8_t>& tre_;
  const std::vector<uint8_t>& rgn_;
  bool kind_done_[3] = {};

 public:
  uint64_t ext_features_ = 0;   // extended records read
};

walk_counts walk_tile(mdb_tile_ctx* c, std::vector<uint8_t>& buf) {
  walk_counts n;
  for (uint8_t lvl = c->lvl_lowest; lvl < c->lvl_highest; ++lvl) {
    if (c->lvl_cnt[lvl] == 0 || mdb_level_for_res(c, c->lvl_res[lvl]) != c->lvl_res[lvl]) continue;
    auto* a = reinterpret_cast<mdb_area_rec*>(buf.data());
    for (int32_t r = mdb_area_first(c, a, MAX_PNTS); r == 0 || r == 2; r = mdb_area_next(c, a, MAX_PNTS)) {
      ++n.features;
      n.points += a->cnt;
      for (uint16_t i = 0; i < a->cnt; ++i) n.sum += uint64_t{static_cast<uint32_t>(a->pnt[i].lat)} + static_cast<uint32_t>(a->pnt[i].lon);
    }
    auto* l = reinterpret_cast<mdb_line_rec*>(buf.data());
    for (int32_t r = mdb_line_first(c, l, MAX_PNTS); r == 0 || r == 2; r = mdb_line_next(c, l, MAX_PNTS)) {
      ++n.features;
      n.points += l->cnt;
      for (uint16_t i = 0; i < l->cnt; ++i) n.sum += uint64_t{static_cast<uint32_t>(l->pnt[i].lat)} + static_cast<uint32_t>(l->pnt[i].lon);
    }
    mdb_pnt_rec p{};
    for (int32_t r = mdb_point_first(c, &p); r == 0; r = mdb_point_next(c, &p)) {
      ++n.features;
      ++n.points;
      n.sum += uint64_t{static_cast<uint32_t>(p.lat)} + static_cast<uint32_t>(p.lon);
    }
  }
  return n;
}

// The walk of every feature of the tile in the image at `path` against the plain decoder; a
// tile that must have extended records fails without them or when the decoder read none.
void walk_bench(benchmark::State& st, const char* path, bool extended, const char* what) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> img((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (img.empty()) {
    st.SkipWithError((std::string("no image ") + path).c_str());
    return;
  }
  kf::reset();
  kf::set_caller(9);
  kf::rgn_set(7, img);
  mdb_img_init();
  mdb_img_updt_rgn_status();
  mdb_lst_clear();
  mdb_bld_db_lst_build();
  const uint16_t tile = mdb_tile_next(MDB_NO_TILE, 1);
  static mdb_tile_ctx ctx;
  memset(&ctx, 0, sizeof ctx);
  if (tile == MDB_NO_TILE || mdb_tile_select(&ctx, tile) != 0) {
    st.SkipWithError("the image's tile does not open");
    return;
  }
  std::vector<uint8_t> buf(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * MAX_PNTS);
  // The levels the walk takes, as the level choice gives them.
  std::vector<uint32_t> levels;
  for (uint8_t lvl = ctx.lvl_lowest; lvl < ctx.lvl_highest; ++lvl)
    if (ctx.lvl_cnt[lvl] != 0 && mdb_level_for_res(&ctx, ctx.lvl_res[lvl]) == ctx.lvl_res[lvl]) levels.push_back(ctx.iter.lvl);
  const subfile tre_f = find_subfile(img, ctx.name + 2, "TRE"), rgn_f = find_subfile(img, ctx.name + 2, "RGN");
  std::vector<uint8_t> tre, rgn;
  walk_counts last, plain;
  bool plain_ok = true;
  uint64_t ext_read = 0;
  auto ours = [&] { last = walk_tile(&ctx, buf); };
  auto floor = [&] {
    gather(img, tre_f, tre);
    gather(img, rgn_f, rgn);
    plain_decoder dec(ctx, tre, rgn);
    plain = walk_counts{};
    for (uint32_t d : levels) plain_ok = dec.level(d, &plain) && plain_ok;
    ext_read = dec.ext_features_;
  };
  ours();
  floor();
  st.counters["features"] = static_cast<double>(last.features);
  st.counters["points"] = static_cast<double>(last.points);
  st.counters["plain_features"] = static_cast<double>(plain.features);
  st.counters["plain_points"] = static_cast<double>(plain.points);
  st.counters["extended"] = static_cast<double>(ext_read);
  if (!bench_floor::check(st, !extended || (ctx.xsub_first != 0 && ext_read > 0),
                          "the tile's extended records were not read") ||
      !bench_floor::check(st, plain_ok && last.features > 0 && last == plain,
                          "the walk's features and points differ from the plain decoder's")) {
    mdb_tile_close(&ctx);
    return;
  }
  for (auto _ : st) bench_floor::report(st, bench_floor::time_paired(ours, floor, 9, 20), what, 10);
  bench_floor::check(st, plain_ok && last == plain, "the walk's features and points differ from the plain decoder's");
  mdb_tile_close(&ctx);
}

void BM_BasemapWalk(benchmark::State& st) {
  walk_bench(st, DEMO_BASEMAP, false, "basemap walk with points / a plain decoder of the same features");
}
BENCHMARK(BM_BasemapWalk)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

// The basemap's features each stored once more as an extended record.
void BM_ExtendedRecordsWalk(benchmark::State& st) {
  walk_bench(st, XREC_TILE, true, "standard and extended records walk / a plain decoder of both");
}
BENCHMARK(BM_ExtendedRecordsWalk)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5));

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
