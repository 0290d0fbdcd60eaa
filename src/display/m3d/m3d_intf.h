// The 3D-terrain client: asks the 3D-terrain task (task 31) for the 50 x 50 terrain grid around a
// viewpoint, keeps the camera, and draws the grid from "/shr_mem/m3d_terr_intf.shr" as 49
// triangle strips through the kernel's 3D drawing calls.
#pragma once
#include <cstdint>

#include "m3d_math.h"

extern "C" {

enum : uint32_t { M3D_TASK = 31, M3D_RQST_TERRAIN = 0x8001, M3D_STRIPS = 49, M3D_STRIP_LEN = 100 };

// The request to task 31.
#pragma pack(push, 1)
struct m3d_rqst {
  uint16_t code;
  uint8_t unused[2];
  double lat, lon;  // radians
  float alt, heading, roll, pitch;
};
#pragma pack(pop)
static_assert(sizeof(m3d_rqst) == 36);

void m3d_init(void);
// 0 when the region cannot be mapped; else the altitude raised to at least 500 ft above the terrain
// under the position is sent to task 31 and kept in the camera; 1.
int32_t m3d_request(double lat, double lon, float alt, float heading, float roll, float pitch);
// Draws the grid as seen from the camera: 1, or 0 after a fault report.
int32_t m3d_draw(void);
const m3d_camera* m3d_get_camera(void);
// Strip i of the index table: 100 vertex numbers.
const uint32_t* m3d_strip(uint32_t i);
}
