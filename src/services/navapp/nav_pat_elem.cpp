// The map's pattern elements: each a line or an arc written in the 84-byte form the map task's
// region reader turns into its own path elements.
#include "nav_pat_elem.h"

#include <cstring>

namespace {

enum : uint32_t {
  ELEM_KIND = 25,
  ELEM_DIR = 27,
  ELEM_START = 52,
  ELEM_END = 60,
  ELEM_RADIUS = 68,
  ELEM_CENTRE = 72,
  KIND_ARC = 16,
  KIND_LINE = 17,
  DIR_RIGHT = 2,
  DIR_LEFT = 1,
};

void put_ends(uint8_t* e, uint8_t kind, const float* from, const float* to) {
  memset(e, 0, NAV_PAT_ELEM_SIZE);
  e[ELEM_KIND] = kind;
  memcpy(e + ELEM_START, from, 8);
  memcpy(e + ELEM_END, to, 8);
}

}  // namespace

extern "C" void nav_pat_line(uint8_t* e, const float* from, const float* to) { put_ends(e, KIND_LINE, from, to); }

extern "C" void nav_pat_arc(uint8_t* e, const float* centre, float r, bool right, const float* from, const float* to) {
  put_ends(e, KIND_ARC, from, to);
  e[ELEM_DIR] = right ? DIR_RIGHT : DIR_LEFT;
  memcpy(e + ELEM_RADIUS, &r, 4);
  memcpy(e + ELEM_CENTRE, centre, 8);
}

extern "C" void nav_pat_empty(uint8_t* d, uint32_t at) { memset(d + at, NAV_PAT_EMPTY, NAV_PAT_BLK_SIZE); }
