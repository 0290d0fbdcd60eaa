// Local-frame offsets around a fix and the line and arc segments of the map path records.
#include "nav_turn_geom.h"

#include <cmath>

#include "mth.h"
#include "utl_posn.h"

namespace {

void put_i32(uint8_t* p, int32_t v) {
  uint32_t w = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}

// Fills eight bytes, two words with the low byte first.
void put_posn(uint8_t* p, const float* rad) {
  int32_t sc[2];
  geo_posn_rad_to_scir_pair(sc, rad);
  put_i32(p, sc[0]);
  put_i32(p + 4, sc[1]);
}

}  // namespace

extern "C" void nav_loc_ofst_ne(const float* p, float east, float north, float* out) {
  float c = std::fabs(std::cos(p[0]));
  // Keeps the division for longitude finite near the poles; the negated test also catches a NaN
  // cosine.
  if (!(c >= NAV_LOC_MIN_COS)) c = NAV_LOC_MIN_COS;
  float lat = p[0] + north / NAV_LOC_EARTH_R;
  float lon = p[1] + east / (NAV_LOC_EARTH_R * c);
  out[0] = lat;
  out[1] = mth_wrap_pi_s(lon);
}

// The course runs clockwise from north in radians: pi/2 puts the whole distance into east.
extern "C" void nav_loc_ofst(const float* p, float dist, float crs, float* out) {
  nav_loc_ofst_ne(p, dist * std::sin(crs), dist * std::cos(crs), out);
}

extern "C" uint32_t nav_path_m_to_scir(float m) {
  double v = double(m) * NAV_PATH_M_TO_SCIR + 0.5;
  // Adding 0.5 rounds to nearest. Negative results and NaN give 0, and large ones saturate,
  // because converting an out-of-range double is undefined.
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Writes bytes 0, 4 to 11 and 20 to 27 only; the centre, radius and other bytes keep what the
// caller left there.
extern "C" void nav_path_put_line(uint8_t* seg, const float* start, const float* end) {
  seg[0] = NAV_PATH_SEG_LINE;
  put_posn(seg + 4, start);
  put_posn(seg + 20, end);
}

extern "C" void nav_path_put_arc(uint8_t* seg, uint8_t turn, const float* start, const float* centre,
                                 const float* end, float radius) {
  seg[0] = NAV_PATH_SEG_ARC;
  seg[1] = turn;
  put_posn(seg + 4, start);
  put_posn(seg + 12, centre);
  put_posn(seg + 20, end);
  uint32_t r = nav_path_m_to_scir(radius);
  for (int i = 0; i < 4; ++i) seg[28 + i] = static_cast<uint8_t>(r >> (8 * i));
}
