// Spatial searches of the open map tile and their planar geometry.
#include "mdb_srch.h"

#include <cmath>
#include <cstring>

#include "mdb_net.h"
#include "utl_bin_ang.h"

namespace {

constexpr int32_t LAT_MIN = static_cast<int32_t>(0xC0000000u), LAT_MAX = 0x40000000;
constexpr uint32_t FAR = 0xFFFFFFFFu;
constexpr uint16_t ROAD_KEYS = 4;   // segment keys of a road read at a time
constexpr mdb_box EMPTY_BOX = {static_cast<int32_t>(0xBFFFFFFFu), 0x7FFFFFFF, static_cast<int32_t>(0xBFFFFFFFu),
                               0x7FFFFFFF};

int64_t dlon_of(int32_t to, int32_t from) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}
int64_t scaled(int64_t dlon, int32_t c) { return (dlon * c) >> 31; }

uint64_t isqrt128(unsigned __int128 v) {
  uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<long double>(v)));
  while (static_cast<unsigned __int128>(r) * r > v) --r;
  while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= v) ++r;
  return r;
}

bool in_arc(int32_t x, int32_t west, int32_t east) {
  return static_cast<uint32_t>(x) - static_cast<uint32_t>(west) <= static_cast<uint32_t>(east) - static_cast<uint32_t>(west);
}

int32_t shrink_radius_limit(int32_t c) { return static_cast<int32_t>((int64_t{0x3FFFFFFF} * c) >> 31); }

// The nearest segment of a line among those whose box meets the query box (every segment when
// no box is given); false when none is nearer than a result already in out (found).
bool nearest_segment(const mdb_box* query, const mdb_line_rec* rec, mdb_pnt p, int32_t c, mdb_seg_result* out,
                     bool found = false) {
  const bool had = found;
  bool better = false;
  for (uint16_t i = 0; i + 1 < rec->cnt; ++i) {
    const mdb_pnt a = rec->pnt[i], b = rec->pnt[i + 1];
    const mdb_box sb{a.lat > b.lat ? a.lat : b.lat, dlon_of(b.lon, a.lon) >= 0 ? b.lon : a.lon,
                     a.lat < b.lat ? a.lat : b.lat, dlon_of(b.lon, a.lon) >= 0 ? a.lon : b.lon};
    if (query && !mdb_box_meets(sb, *query)) continue;
    mdb_pnt near{};
    int32_t t_at = 0;
    const uint32_t d = mdb_pt_seg_dist(a, b, p, c, &near, &t_at);
    if (found && d >= out->dist) continue;
    found = true;
    out->key = rec->key;
    out->road = rec->road;
    out->lbl = rec->lbl;
    out->a = a;
    out->b = b;
    out->seg = i;
    out->type = rec->type;
    out->subtype = rec->subtype;
    out->side = mdb_side_test(a, b, p) ? 1 : 0;
    out->where = (i == 0 && t_at < 0) ? 0 : (i + 2 == rec->cnt && t_at > 0) ? 2 : 1;
    out->dist = d;
    out->near = near;
    better = true;
  }
  return had ? better : found;
}

// Whether subdivision s belongs to the level the walk visits.
bool on_current_level(const mdb_tile_ctx* ctx, uint32_t s) {
  const uint32_t d = ctx->iter.lvl;
  return d < MDB_LVL_CNT && s >= ctx->lvl_first[d] && s < uint32_t{ctx->lvl_first[d]} + ctx->lvl_cnt[d];
}

// The nearest segment over the road's segment lines of the current level, four keys at a time and
// the rest one by one; the key of the last line read in *last.
int32_t road_nearest(mdb_tile_ctx* ctx, uint32_t road, mdb_pnt p, int32_t c, mdb_line_rec* rec, uint16_t max,
                     mdb_seg_result* res, uint32_t* last) {
  mdb_road_state info;
  int32_t r = mdb_road_info(ctx, road, &info, false, nullptr, 0);
  if (r != 0) return r;
  bool found = false;
  uint32_t keys[ROAD_KEYS];
  for (uint32_t guard = 0; guard <= info.cnt; ++guard) {
    uint16_t n = ROAD_KEYS;
    r = mdb_road_segments(ctx, &info, keys, n);
    if (r == 3) {
      n = 1;
      r = mdb_road_segments(ctx, &info, keys, n);
    }
    if (r == 3) break;
    if (r != 0) return r;
    for (uint16_t k = 0; k < n; ++k) {
      rec->key = keys[k];
      const int32_t g = mdb_line_get(ctx, rec, max);
      if (g != 0) return g;
      *last = rec->key;
      if (nearest_segment(nullptr, rec, p, c, res, found)) found = true;
    }
  }
  return found ? 0 : 3;
}

}  // namespace

int32_t mdb_cos_ref(int32_t lat) {
  const int32_t c = utl_cos_bin(lat);
  return c == 0 ? 1 : c;
}

uint32_t mdb_planar_len(int64_t dlon, int64_t dlat, int32_t c) {
  const int64_t x = scaled(dlon, c);
  const unsigned __int128 s = static_cast<unsigned __int128>(static_cast<__int128>(x) * x) +
                              static_cast<unsigned __int128>(static_cast<__int128>(dlat) * dlat);
  const uint64_t r = isqrt128(s);
  return r > FAR ? FAR : static_cast<uint32_t>(r);
}

int64_t mdb_muldiv_round(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return ((2 * static_cast<__int128>(a) * b / c) + 1) >> 1;
}

uint32_t mdb_sqrt_diff_sq(int64_t a, int64_t b) {
  const __int128 d = static_cast<__int128>(a) * a - static_cast<__int128>(b) * b;
  return d <= 0 ? 0 : static_cast<uint32_t>(isqrt128(static_cast<unsigned __int128>(d)));
}

bool mdb_side_test(mdb_pnt a, mdb_pnt b, mdb_pnt p) {
  return dlon_of(p.lon, a.lon) * (int64_t{b.lat} - a.lat) >= dlon_of(b.lon, a.lon) * (int64_t{p.lat} - a.lat);
}

uint32_t mdb_pt_seg_dist(mdb_pnt a, mdb_pnt b, mdb_pnt p, int32_t c, mdb_pnt* near, int32_t* t_at) {
  const int64_t vlon = dlon_of(b.lon, a.lon), vlat = int64_t{b.lat} - a.lat;
  const int64_t vx = scaled(vlon, c), wx = scaled(dlon_of(p.lon, a.lon), c), wy = int64_t{p.lat} - a.lat;
  const int64_t L = mdb_planar_len(vlon, vlat, c);
  mdb_pnt q = a;
  int32_t at = -1;
  if (L > 0) {
    const __int128 dot = static_cast<__int128>(vx) * wx + static_cast<__int128>(vlat) * wy;
    const int64_t t = static_cast<int64_t>(dot / L);
    if (t >= L) {
      q = b;
      at = 1;
    } else if (t > 0) {
      q.lat = static_cast<int32_t>(a.lat + vlat * t / L);
      q.lon = static_cast<int32_t>(static_cast<uint32_t>(a.lon) + static_cast<uint32_t>(vlon * t / L));
      at = 0;
    }
  }
  if (near) *near = q;
  if (t_at) *t_at = at;
  return mdb_planar_len(dlon_of(p.lon, q.lon), int64_t{p.lat} - q.lat, c);
}

bool mdb_point_in_polygon(const mdb_pnt* pts, uint16_t n, const mdb_box& box, mdb_pnt p) {
  if (!pts || n < 3) return false;
  const bool wraps = box.east < box.west;
  auto rel = [&](int32_t lon) -> int64_t {
    return wraps ? int64_t{static_cast<uint32_t>(lon) - static_cast<uint32_t>(box.west)} : int64_t{lon};
  };
  const int64_t px = rel(p.lon);
  bool inside = false;
  for (uint16_t i = 0, j = static_cast<uint16_t>(n - 1); i < n; j = i++) {
    const mdb_pnt a = pts[j], b = pts[i];
    if ((a.lat > p.lat) == (b.lat > p.lat)) continue;
    const int64_t ax = rel(a.lon), bx = rel(b.lon);
    if (ax > px && bx > px) {
      inside = !inside;
    } else if ((ax > px) != (bx > px)) {
      const int64_t x = ax + mdb_muldiv_round(int64_t{p.lat} - a.lat, bx - ax, int64_t{b.lat} - a.lat);
      if (x >= px) inside = !inside;
    }
  }
  return inside;
}

namespace {

mdb_box box_around_c(mdb_pnt p, int32_t r, int32_t c) {
  const int64_t s = int64_t{p.lat} - r, nth = int64_t{p.lat} + r;
  const int64_t half = r < shrink_radius_limit(c) ? (int64_t{r} << 31) / c : r;
  mdb_box b;
  b.south = static_cast<int32_t>(s < LAT_MIN ? LAT_MIN : s);
  b.north = static_cast<int32_t>(nth > LAT_MAX ? LAT_MAX : nth);
  b.east = static_cast<int32_t>(static_cast<uint32_t>(p.lon) + static_cast<uint32_t>(half));
  b.west = static_cast<int32_t>(static_cast<uint32_t>(p.lon) - static_cast<uint32_t>(half));
  return b;
}

void shrink_c(mdb_tile_ctx* ctx, mdb_pnt p, int32_t r, int32_t c) {
  if (!ctx || r >= shrink_radius_limit(c)) return;
  const mdb_box b = box_around_c(p, r, c);
  mdb_box& q = ctx->iter.query;
  q.south = q.south > b.south ? q.south : b.south;
  q.north = q.north < b.north ? q.north : b.north;
  // Of the two longitude arcs the narrower one, its ends clipped to the wider one.
  const uint32_t wq = static_cast<uint32_t>(q.east) - static_cast<uint32_t>(q.west);
  const uint32_t wb = static_cast<uint32_t>(b.east) - static_cast<uint32_t>(b.west);
  mdb_box narrow = wb < wq ? b : q;
  const mdb_box wide = wb < wq ? q : b;
  if (!in_arc(narrow.west, wide.west, wide.east)) narrow.west = wide.west;
  if (!in_arc(narrow.east, wide.west, wide.east)) narrow.east = wide.east;
  q.west = narrow.west;
  q.east = narrow.east;
}

int32_t radius_of(uint32_t d) { return static_cast<int32_t>(d > 0x7FFFFFFF ? 0x7FFFFFFF : d); }

}  // namespace

mdb_box mdb_box_around(mdb_pnt p, int32_t r) { return box_around_c(p, r, mdb_cos_ref(p.lat)); }

void mdb_box_shrink(mdb_tile_ctx* ctx, mdb_pnt p, int32_t r) { shrink_c(ctx, p, r, mdb_cos_ref(p.lat)); }

void mdb_search_boxes(mdb_tile_ctx* ctx, mdb_pnt p, int32_t r, int32_t inner) {
  if (!ctx) return;
  ctx->iter.query = mdb_box_around(p, r);
  ctx->iter.excl = inner > 0 ? mdb_box_around(p, inner) : EMPTY_BOX;
}

int32_t mdb_atan_kernel(int32_t t) {
  const int64_t s = (int64_t{t} * t) >> 30, q = (s * s) >> 30;
  const int64_t num = ((s * 0x5BE00000) >> 34) + (q >> 11) + 0x76200000;
  const int64_t den = ((s * 0x41A00000) >> 33) + ((q * 0x1C200000) >> 38) + 0x76200000;
  const int64_t ratio = (num << 30) / den;
  return static_cast<int32_t>((((ratio * t) >> 30) * 0x517CC1B6) >> 32);
}

int32_t mdb_areas_at(mdb_tile_ctx* ctx, mdb_pnt p, mdb_area_rec* rec, uint16_t max, uint32_t* keys, uint16_t n) {
  if (!ctx || !rec || !keys) return 3;
  for (uint16_t i = 0; i < n; ++i) keys[i] = FAR;
  if (!mdb_pnt_in_box(p.lat, p.lon, ctx->iter.query)) return 3;
  const mdb_box saved = ctx->iter.query;
  ctx->iter.query = {p.lat, p.lon, p.lat, p.lon};
  uint16_t k = 0;
  for (int32_t r = mdb_area_first(ctx, rec, max); r == 0 && k < n; r = mdb_area_next(ctx, rec, max)) {
    const mdb_box b{rec->north, rec->east, rec->south, rec->west};
    if (mdb_point_in_polygon(rec->pnt, rec->cnt, b, p)) keys[k++] = rec->key;
  }
  ctx->iter.query = saved;
  return k > 0 ? 0 : 3;
}

int32_t mdb_line_nearest_point(mdb_tile_ctx* ctx, uint32_t key, mdb_pnt p, mdb_line_rec* rec, uint16_t max,
                               mdb_seg_result* res) {
  if (!ctx || !rec || !res) return 1;
  memset(res, 0, sizeof *res);
  res->key = res->road = res->lbl = res->dist = FAR;
  rec->key = key;
  int32_t r = mdb_line_get(ctx, rec, max);
  if (r != 0) return r;
  const int32_t c = mdb_cos_ref(p.lat);
  if (on_current_level(ctx, key >> MDB_ITER_SUB_SHIFT)) return nearest_segment(nullptr, rec, p, c, res) ? 0 : 3;
  if (rec->road == FAR || rec->road == MDB_NET_NONE) return 3;
  uint32_t last = key;
  r = road_nearest(ctx, rec->road, p, c, rec, max, res, &last);
  if (r == 0 && last != res->key) {
    rec->key = res->key;
    r = mdb_line_get(ctx, rec, max);
  }
  return r;
}

int32_t mdb_lines_nearest(mdb_tile_ctx* ctx, mdb_pnt p, mdb_line_rec* rec, uint16_t max, mdb_seg_result* res,
                          uint16_t n) {
  if (!ctx || !rec || !res || n == 0) return 3;
  for (uint16_t i = 0; i < n; ++i) {
    memset(&res[i], 0, sizeof res[i]);
    res[i].key = res[i].road = res[i].lbl = FAR;
    res[i].dist = FAR;
  }
  if (!mdb_pnt_in_box(p.lat, p.lon, ctx->iter.query)) return 3;
  const mdb_box saved = ctx->iter.query;
  const int32_t c = mdb_cos_ref(p.lat);
  uint16_t kept = 0;
  uint32_t last_key = FAR;
  int32_t r = mdb_line_first(ctx, rec, max);
  for (; r == 0; r = mdb_line_next(ctx, rec, max)) {
    last_key = rec->key;
    mdb_seg_result s;
    if (!nearest_segment(&ctx->iter.query, rec, p, c, &s) || s.dist >= res[n - 1].dist) continue;
    uint16_t at = 0;
    while (at < kept && res[at].dist <= s.dist) ++at;
    for (uint16_t i = static_cast<uint16_t>(n - 1); i > at; --i) res[i] = res[i - 1];
    res[at] = s;
    if (kept < n) ++kept;
    if (kept == n) mdb_box_shrink(ctx, p, radius_of(res[n - 1].dist));
  }
  int32_t answer = r;
  if (r == 3 && kept > 0) {
    answer = 0;
    if (last_key != res[0].key) {
      rec->key = res[0].key;
      if (mdb_line_get(ctx, rec, max) != 0) answer = 1;
    }
  }
  ctx->iter.query = saved;
  return answer;
}

int32_t mdb_points_nearest(mdb_tile_ctx* ctx, mdb_pnt p, mdb_pnt_rec* rec, mdb_pnt_result* res, uint16_t n) {
  if (!ctx || !rec || !res || n == 0) return 3;
  memset(res, 0, sizeof(mdb_pnt_result) * n);
  if (!mdb_pnt_in_box(p.lat, p.lon, ctx->iter.query)) return 3;
  const mdb_box saved = ctx->iter.query;
  uint32_t last_key = FAR;
  uint16_t kept = 0;
  int32_t r = mdb_point_first(ctx, rec);
  for (; r == 0; r = mdb_point_next(ctx, rec)) {
    last_key = rec->key;
    const int32_t c = mdb_cos_ref((p.lat >> 1) + (rec->lat >> 1));
    const uint32_t d = mdb_planar_len(dlon_of(rec->lon, p.lon), int64_t{rec->lat} - p.lat, c);
    uint16_t at = 0;
    while (at < n && res[at].key != 0 && res[at].dist <= d) ++at;
    if (at >= n) continue;
    for (uint16_t i = static_cast<uint16_t>(n - 1); i > at; --i) res[i] = res[i - 1];
    res[at] = {rec->key, d, rec->lat, rec->lon};
    if (kept < n) ++kept;
    if (res[n - 1].key != 0) {
      const mdb_pnt_result& last = res[n - 1];
      shrink_c(ctx, p, radius_of(last.dist), mdb_cos_ref((p.lat >> 1) + (last.lat >> 1)));
    }
  }
  int32_t answer = r;
  if (r == 3 && kept > 0) {
    answer = 0;
    if (last_key != res[0].key) {
      rec->key = res[0].key;
      if (mdb_point_get(ctx, rec) != 0) answer = 1;
    }
  }
  ctx->iter.query = saved;
  return answer;
}
