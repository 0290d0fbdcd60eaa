// The 3D terrain's math, shared with the 3D-terrain task: the region's layout, the terrain height
// under a position by bilinear interpolation in the 50 x 50 grid, and the camera with its eye point.
#pragma once
#include <cstdint>

extern "C" {

enum : uint32_t {
  M3D_GRID = 50,
  M3D_POINTS = M3D_GRID * M3D_GRID,
  M3D_OFS_HEIGHTS = 0,       // 2500 i16 metres, row by row
  M3D_OFS_POSNS = 5000,      // 2500 pairs of i32 latitude, longitude in semicircles
  M3D_OFS_VERTICES = 25000,  // 2500 vertices of 36 bytes: position, colour, texture coordinates
  M3D_VERTEX_SIZE = 36,
  M3D_OFS_REF = 115000,      // reference point of the vertex positions, 3 f64
  M3D_REGION_SIZE = 115040,
};

struct m3d_camera {
  double lat, lon;          // radians
  int32_t lat_sc, lon_sc;   // semicircles
  float alt;                // metres
  float heading, roll, pitch;  // degrees
  double eye[3];
};

// The interpolated height (metres) under a position (radians) in a terrain region's grid; 0 outside
// the grid or for a grid without extent.
float m3d_terrain_height(const uint8_t* region, double lat, double lon);
// Stores the values and computes the semicircle position and the eye point.
void m3d_set_camera(m3d_camera* cam, double lat, double lon, float alt, float heading, float roll, float pitch);
}
