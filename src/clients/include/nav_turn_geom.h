// Local-frame offsets around a fix and the map path records of lines and arcs (semicircle
// positions) that the holding-pattern and procedure-turn geometry hand to the map (nav_turn_geom.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  NAV_PATH_SEG_SIZE = 32,
  NAV_PATH_SEG_ARC = 0,
  NAV_PATH_SEG_LINE = 1,
  NAV_PATH_TURN_RIGHT = 2,
  NAV_PATH_SEG_CNT = 4,   // segments of a holding or procedure-turn path
};

#define NAV_LOC_EARTH_R 6378137.0f
#define NAV_LOC_MIN_COS 0.017f                       // floor of |cos latitude| in the local frame
#define NAV_PATH_M_TO_SCIR 107.17318796639678        // semicircles of arc per metre

// One segment of a map path (32 bytes, little-endian).
struct nav_path_seg {
  uint8_t kind;        // NAV_PATH_SEG_ARC or NAV_PATH_SEG_LINE
  uint8_t turn;        // arcs: turn direction (2 right)
  uint8_t rsvd[2];
  int32_t start[2];    // semicircles, latitude first
  int32_t centre[2];   // arcs only
  int32_t end[2];
  uint32_t radius;     // arcs: semicircles of arc
};
static_assert(sizeof(nav_path_seg) == NAV_PATH_SEG_SIZE);
static_assert(offsetof(nav_path_seg, start) == 4 && offsetof(nav_path_seg, centre) == 12 &&
              offsetof(nav_path_seg, end) == 20 && offsetof(nav_path_seg, radius) == 28);

extern "C" {
// The point reached from p (radians, latitude first) by e metres east and n metres north in the
// flat frame at p's latitude (|cos| at least NAV_LOC_MIN_COS).
void nav_loc_ofst_ne(const float* p, float east, float north, float* out);
// The same along a course (radians from true north) for a distance.
void nav_loc_ofst(const float* p, float dist, float crs, float* out);
// A metre radius in semicircles of arc (rounded).
uint32_t nav_path_m_to_scir(float m);
// Writes one line or arc segment at seg (32 bytes); positions in radians.
void nav_path_put_line(uint8_t* seg, const float* start, const float* end);
void nav_path_put_arc(uint8_t* seg, uint8_t turn, const float* start, const float* centre, const float* end,
                      float radius);
}
