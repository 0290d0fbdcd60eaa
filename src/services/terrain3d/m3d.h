// The 3D terrain task (process 19 "M3D APP", task 31 "M3D_main"): a lit mesh of 50 x 50 terrain
// samples around the aircraft for the displays' 3D view, recomputed after a move of 3000 m and
// published in "/shr_mem/m3d_terr_intf.shr" under semaphore 28.
#pragma once
#include <cstddef>
#include <cstdint>

#include "tsk_types.h"
#include "tsk_usr.h"

enum : uint32_t {
  M3D_PROC = 19,
  M3D_TASK = 31,
  M3D_MSG_SIZE = 36,
  M3D_Q_DEPTH = 8,
  M3D_PERIOD_MS = 100,
  M3D_SMPHR = 28,
  M3D_RGN_FLAGS = 1,
  M3D_N = 50,
  M3D_SAMPLES = M3D_N * M3D_N,
  M3D_RGN_SIZE = 115040,
};

// The region's layout. The region's data lie 12 bytes into its store, so the region is read and
// written through copies, never in place as this record.
struct m3d_vtx {
  float x, y, z;
  float r, g, b, a;
  float u, v;
};
struct m3d_terr_rgn {
  int16_t elev[M3D_SAMPLES];
  int32_t posn[M3D_SAMPLES][2];
  m3d_vtx vtx[M3D_SAMPLES];
  double ref[3];
  int32_t box[4];   // north, east, south, west
};
static_assert(sizeof(m3d_vtx) == 36);
static_assert(offsetof(m3d_terr_rgn, posn) == 5000 && offsetof(m3d_terr_rgn, vtx) == 25000);
static_assert(offsetof(m3d_terr_rgn, ref) == 115000 && offsetof(m3d_terr_rgn, box) == 115024);
static_assert(sizeof(m3d_terr_rgn) == M3D_RGN_SIZE);

// The view of the last request.
struct m3d_view {
  double lat, lon;
  int32_t scir[2];
  float alt;
  float ang[3];
  double posn[3];   // (R + alt) (cos lat sin lon, sin lat, cos lat cos lon)
};

// The terrain database as the mesh asks it: the grid spacings (semicircles) of the layer-1 tile
// under a position, and the elevation (m; below -32766 without data) at a position.
struct m3d_terr_src {
  bool (*find_tile)(const int32_t* scir, int32_t* lat_step, int32_t* lon_step);
  int16_t (*elev)(int32_t lat, int32_t lon);
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_m3d_hdr;
void m3d_main_task(void);
// The start bit's work, one request, one tick.
void m3d_start(void);
void m3d_handle_msg(const uint8_t* msg);
void m3d_tick(void);
// The mesh update from the view; true when a new mesh is ready to publish.
bool m3d_terr_update(void);
const m3d_view* m3d_view_get(void);
const m3d_terr_rgn* m3d_work_get(void);
float m3d_last_hgt(void);
// Installs a source; none (nullptr) brings back the data card's terrain database (m3d_tdb).
void m3d_set_terr_src(const m3d_terr_src* src);
const m3d_terr_src* m3d_tdb_src(void);
// The position vector at a radius: r (cos lat sin lon, sin lat, cos lat cos lon).
void m3d_posn_vec(double lat, double lon, double r, double* out);
// The terrain height under a position interpolated from the published grid; 0 outside it.
float m3d_math_get_terr_hgt(int32_t lat, int32_t lon);
}

// The working copy cleared; the update of the working copy from a view against the published
// region.
void m3d_terr_reset(void);
bool m3d_terr_update_from(const m3d_view& v, const double* published_ref);
