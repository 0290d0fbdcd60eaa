// A stand-in of the 3D-terrain task for the client's tests on the kernel's drawing device: it
// answers a terrain request with the task's own mesh, sampled from a real elevation grid.
#pragma once
#include <cstdint>
#include <string>

// Reads the elevation grid (an ESRI ASCII grid of whole database units); false when unreadable.
bool m3d_dem_load(const std::string& asc_path);
// The grid's elevation (m) at a position in semicircles, bilinear between sample centres;
// -32767 outside the grid.
int16_t m3d_dem_elev(int32_t lat, int32_t lon);
// Answers the 36-byte request as the 3D-terrain task does: the lit 50 x 50 mesh around the
// requested position written over the whole region; false when the grid does not cover it.
bool m3d_dem_answer(const uint8_t* rqst, uint8_t* region);
