// The view's request to the 3D terrain task as its tests send it: the position and altitude
// taken, then one periodic tick.
#pragma once
#include <cstring>

#include "m3d.h"

inline void m3d_request(double lat, double lon, float alt) {
  uint8_t m[M3D_MSG_SIZE] = {};
  m[0] = 0x01;
  m[1] = 0x80;
  memcpy(m + 4, &lat, 8);
  memcpy(m + 12, &lon, 8);
  memcpy(m + 20, &alt, 4);
  m3d_handle_msg(m);
  m3d_tick();
}
