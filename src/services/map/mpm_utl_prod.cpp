// The coverage polygon of a map tile in a view: the tile's bounds on its level's grid, kept within
// the view plus five pixels, as a clipped screen polygon.
#include <cstring>

#include "mdb_tile_get.h"
#include "mpm_utl.h"
#include "mpm_utl_tile.h"

namespace {

constexpr int32_t EDGE_PX = 5;
constexpr uint32_t INFO_BOUNDS = 28;
constexpr uint32_t RING_POINTS = 5;

int32_t get_i32(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

// The bound rounded to the grid of the level's bits.
int32_t on_grid(int32_t v, uint8_t bits) {
  if (bits == 0 || bits >= 32) return v;
  const uint32_t g = 1u << (32 - bits);
  return static_cast<int32_t>((static_cast<uint32_t>(v) + g / 2) & ~(g - 1));
}

int32_t wrap_add(int32_t a, int64_t d) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d)); }

int32_t lat_clamped(int64_t v) {
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

}  // namespace

extern "C" uint8_t* mpm_utl_prod_rect(const mpm_view* v, uint16_t tile_idx, uint8_t* buf, int16_t size) {
  if (!buf || size < 4) return nullptr;
  uint8_t info[MDB_TILE_INFO_SIZE] = {};
  const uint16_t none = 0;
  if (mdb_tile_info_copy(tile_idx, info) != 0 || size < static_cast<int32_t>(4 + 8 * RING_POINTS)) {
    memcpy(buf, &none, 2);   // no tile to draw: the clipping reports the empty shape
    return mpm_utl_clip_shape(v, buf, size, 1, 1);
  }
  const mpm_prj& r = v->prj;
  const uint8_t bits = mpm_utl_level_for_bits(r.detail_bits, info);
  int32_t n = on_grid(get_i32(info + INFO_BOUNDS), bits), e = on_grid(get_i32(info + INFO_BOUNDS + 4), bits);
  int32_t s = on_grid(get_i32(info + INFO_BOUNDS + 8), bits), w = on_grid(get_i32(info + INFO_BOUNDS + 12), bits);

  // Longitudes in a frame where the view's west edge is -2^31.
  const int64_t px_lon = static_cast<int64_t>(EDGE_PX) * r.lon_per_px, px_lat = static_cast<int64_t>(EDGE_PX) * r.lat_per_px;
  auto frame = [&](int32_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(r.west) + 0x80000000u); };
  const int32_t fe = frame(e), fw = frame(w), fve = frame(r.east);
  const int32_t east_out = wrap_add(r.east, px_lon), west_out = wrap_add(r.west, -px_lon);
  if (fve < fe) {
    if (fw <= fve) {
      e = east_out;
    } else if (fw < fe) {
      e = w = east_out;
    } else {
      e = east_out;
      w = west_out;
    }
  } else if (fw >= fe) {
    if (fve < fw) {
      w = west_out;
    } else {
      e = east_out;
      w = west_out;
    }
  }
  if (n > r.north) n = lat_clamped(r.north + px_lat);
  if (s < r.south) s = lat_clamped(r.south - px_lat);

  const int32_t ring[RING_POINTS][2] = {{n, w}, {n, e}, {s, e}, {s, w}, {n, w}};
  const uint16_t count = RING_POINTS;
  memcpy(buf, &count, 2);
  memset(buf + 2, 0, 2);
  memcpy(buf + 4, ring, sizeof ring);
  return mpm_utl_clip_shape(v, buf, size, 1, 1);
}
