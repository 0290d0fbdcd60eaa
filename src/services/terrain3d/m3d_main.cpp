// The 3D terrain task's start and loop: the view from the displays' requests, the mesh update on
// the 100-ms tick, and its copy into the region under semaphore 28.
#include <cstddef>
#include <cstring>

#include "fil_usr_stubs.h"
#include "m3d.h"
#include "mem_pvg.h"
#include "tdb_state.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "m3d_main";
enum : uint32_t {
  LINE_NO_START = 129,
  LINE_BAD_MSG = 173,
  LINE_NO_RGN = 140,
  EVNT_TICK = 0x1,
  EVNT_MSG = 0x2,
  EVNT_START = 0x10,
  QUEUE_ROUNDS = 64,
  RQ_CODE = 0x8001,
};

// Must equal the radius in the mesh code: vertices are terrain vectors minus this view's vector,
// so changing one alone would shift the mesh vertically.
constexpr double EARTH_R = 6378137.0;

void* g_rgn = nullptr;
const mem_usr_share_desc g_desc = {"/shr_mem/m3d_terr_intf.shr", M3D_RGN_FLAGS, M3D_RGN_SIZE, 0, &g_rgn};
m3d_view g_view;
bool g_have_rqst = false, g_ready = false;

// Refuses null and the top 60 addresses, so a small negative code such as -1 returned as a pointer
// counts as not mapped.
bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

uint8_t* region() { return mapped(g_rgn) ? static_cast<uint8_t*>(g_rgn) : nullptr; }

// Copied bytewise because the doubles sit at offsets 4 and 12, which are not multiples of 8.
double f64_at(const uint8_t* m, uint32_t at) {
  double v;
  memcpy(&v, m + at, 8);
  return v;
}

float f32_at(const uint8_t* m, uint32_t at) {
  float v;
  memcpy(&v, m + at, 4);
  return v;
}

// The fields end at byte 36, the message size. The position vector comes last because it needs the
// latitude, longitude and altitude just stored.
void set_view(const uint8_t* m) {
  m3d_view& v = g_view;
  v.lat = f64_at(m, 4);
  v.lon = f64_at(m, 12);
  geo_posn_rad_to_scir(v.scir, v.lat, v.lon);
  v.alt = f32_at(m, 20);
  for (uint32_t k = 0; k < 3; ++k) v.ang[k] = f32_at(m, 24 + 4 * k);
  m3d_posn_vec(v.lat, v.lon, EARTH_R + v.alt, v.posn);
}

// Each request overwrites the view, so the last one read is what the next tick uses. The round
// limit stops a steady sender from holding the task here.
void drain_queue() {
  uint8_t m[M3D_MSG_SIZE];
  for (uint32_t i = 0; i < QUEUE_ROUNDS; ++i) {
    memset(m, 0, sizeof m);
    uint32_t sender = 0;
    if (tsk_usr_get_msg(m, &sender) != 0) return;
    m3d_handle_msg(m);
  }
}

}  // namespace

extern "C" const m3d_view* m3d_view_get(void) { return &g_view; }

extern "C" void m3d_start(void) {
  memset(&g_view, 0, sizeof g_view);
  g_have_rqst = g_ready = false;
  g_rgn = nullptr;
  void* p = mem_usr_share_owner_map(&g_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "3D terrain region not created");
    return;
  }
  g_rgn = p;
  // A zero reference point lies an earth radius from a view near the ground, so the first request
  // passes the 3000 m test.
  memset(p, 0, M3D_RGN_SIZE);
  m3d_terr_reset();
  mem_usr_share_is_valid(&g_desc);
}

extern "C" void m3d_handle_msg(const uint8_t* m) {
  if (utl_get_le16(m) != RQ_CODE) {
    // A message the task does not know changes nothing; it is worth a line, not a restart.
    UTL_rpt_err(SRC, LINE_BAD_MSG, 0, "unknown 3D terrain message");
    return;
  }
  set_view(m);
  g_have_rqst = true;
}

extern "C" bool m3d_terr_update(void) {
  const uint8_t* r = region();
  if (!r) return false;
  double ref[3];
  memcpy(ref, r + offsetof(m3d_terr_rgn, ref), sizeof ref);
  return m3d_terr_update_from(g_view, ref);
}

// The mesh is computed before the semaphore is taken, so readers wait only for the copy. If the
// reservation fails, g_ready stays set and a later tick publishes.
extern "C" void m3d_tick(void) {
  if (g_have_rqst && m3d_terr_update()) g_ready = true;
  uint8_t* r = region();
  if (!r || tsk_usr_reserve_smphr(M3D_SMPHR, -1) != TSK_OK) return;
  if (g_ready) {
    memcpy(r, m3d_work_get(), sizeof(m3d_terr_rgn));
    g_ready = false;
  }
  tsk_usr_release_smphr(M3D_SMPHR);
}

extern "C" float m3d_math_get_terr_hgt(int32_t lat, int32_t lon) {
  const uint8_t* r = region();
  if (!r) return 0;
  int32_t box[4];
  memcpy(box, r + offsetof(m3d_terr_rgn, box), sizeof box);
  const int64_t north = box[0], south = box[2];
  const int64_t dlat = north - south;
  const int64_t dlon = int64_t{static_cast<uint32_t>(box[1] - box[3])};
  const int64_t off_lon = int64_t{static_cast<uint32_t>(lon - box[3])};
  // A cleared region has an empty box and gives 0 here. A point one unit west of the box has
  // off_lon 4294967295 and fails the last test.
  if (dlat <= 0 || dlon <= 0 || lat < south || lat > north || off_lon > dlon) return 0;
  // Fractional sample indexes, the samples lying a hundredth of the box in from its edges.
  auto idx = [](int64_t off, int64_t span) {
    // Inverts the sample placement in the mesh code: the middle of the box gives (0.5 - 0.01) * 50
    // = 24.5. The clamp gives points in the outer margin the edge samples' heights.
    double f = (static_cast<double>(off) - static_cast<double>(span) / 100) / (static_cast<double>(span) / double{M3D_N});
    if (f < 0) f = 0;
    if (f > double{M3D_N - 1}) f = double{M3D_N - 1};
    return f;
  };
  const double fi = idx(lat - south, dlat), fj = idx(off_lon, dlon);
  const uint32_t i0 = static_cast<uint32_t>(fi), j0 = static_cast<uint32_t>(fj);
  // At index 49 the neighbour is the sample itself, which keeps the reads inside the grid.
  const uint32_t i1 = i0 + 1 < M3D_N ? i0 + 1 : i0, j1 = j0 + 1 < M3D_N ? j0 + 1 : j0;
  const double a = fi - i0, b = fj - j0;
  auto e = [&](uint32_t i, uint32_t j) {
    int16_t v;
    memcpy(&v, r + offsetof(m3d_terr_rgn, elev) + 2 * (M3D_N * i + j), 2);
    return static_cast<double>(v);
  };
  return static_cast<float>((1 - a) * ((1 - b) * e(i0, j0) + b * e(i0, j1)) + a * ((1 - b) * e(i1, j0) + b * e(i1, j1)));
}

extern "C" void m3d_main_task(void) {
  fil_usr_dyn_linker();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  tdb_init();   // the terrain databases read afresh
  m3d_terr_reset();
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & EVNT_START)) UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, "3D terrain not started");
  for (;;) {
    // Start runs first so that a tick in the same wake finds the region mapped. Messages come
    // after the tick, so a request arriving with it is used by the next one.
    if (bits & EVNT_START) m3d_start();
    if (bits & EVNT_TICK) m3d_tick();
    if (bits & EVNT_MSG) drain_queue();
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}
