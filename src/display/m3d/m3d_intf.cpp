// The 3D-terrain client. The region is mapped read-only on first use and again when its mapping
// is lost; drawing holds semaphore 28, which the 3D-terrain task holds while it rewrites the grid.
// Frames longer than 200 ms add up, and half a second of them in a row is reported as a low frame
// rate.
#include "m3d_intf.h"

#include <cstring>

#include "gdi_pvg.h"
#include "gdi_usr_util.h"
#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

constexpr const char* SRC = "m3d_intf";
constexpr uint32_t SEM_TERRAIN = 28;
constexpr int32_t TERRAIN_WAIT_MS = 100;
constexpr float MIN_CLEARANCE_M = 152.40186f;  // 500 ft
constexpr uint32_t SLOW_FRAME_MS = 200, LOW_RATE_MS = 501;
constexpr double DEG_PER_RAD = 57.29578;
constexpr uint32_t TEX_TERRAIN = 4;

// Drawing-interface values.
enum : int32_t {
  ATTRIB_ALL = 0x2000, CAP_DEPTH = 33, DEPTH_LEQUAL = 22, CAP_TEXTURE = 34, CAP_CULL = 37, FRONT_CCW = 27,
  CULL_BACK = 30, ARRAY_VERTEX = 11, ARRAY_COLOR = 12, ARRAY_TEXCOORD = 13, TYPE_FLOAT = 18, MODE_STRIP = 49,
  INDEX_U32 = 17,
};

void* g_region = nullptr;
// The description holds the address of g_region, so the pointer the mapping is delivered through
// must stay at file scope.
const mem_usr_share_desc REGION = {"/shr_mem/m3d_terr_intf.shr", MEM_USR_SHARE_READER, M3D_REGION_SIZE, 0, &g_region};

m3d_camera g_cam;
uint32_t g_strips[M3D_STRIPS][M3D_STRIP_LEN];
uint32_t g_slow_ms;

const uint8_t* region() { return mem_usr_share_attach(&REGION) ? static_cast<const uint8_t*>(g_region) : nullptr; }

// All three arrays step through the same 36-byte vertices: position in bytes 0 to 11, four colour
// floats in 12 to 27, two texture floats in 28 to 35. The order and sizes must match what the
// 3D-terrain task writes.
void set_arrays(const uint8_t* r) {
  const gdi_array_rec v{3, TYPE_FLOAT, M3D_VERTEX_SIZE, M3D_POINTS, r + M3D_OFS_VERTICES};
  const gdi_array_rec c{4, TYPE_FLOAT, M3D_VERTEX_SIZE, M3D_POINTS, r + M3D_OFS_VERTICES + 12};
  const gdi_array_rec t{2, TYPE_FLOAT, M3D_VERTEX_SIZE, M3D_POINTS, r + M3D_OFS_VERTICES + 28};
  gdi_pvg_vertex_pointer(&v);
  gdi_pvg_color_pointer(&c);
  gdi_pvg_tex_coord_pointer(&t);
}

// The calls run from the view back to the earth, so a vertex is first moved relative to the eye,
// then turned by longitude, latitude, heading, pitch and roll. At latitude 0 the latitude turn is
// 90 degrees, at the north pole 0.
void camera_transform(const uint8_t* r) {
  gdi_pvg_rotatef(g_cam.roll, 0, 0, 1);
  gdi_pvg_rotatef(g_cam.pitch, -1, 0, 0);
  gdi_pvg_rotatef(g_cam.heading, 0, 1, 0);
  gdi_pvg_rotatef(float(90.0 - g_cam.lat * DEG_PER_RAD), -1, 0, 0);
  gdi_pvg_rotatef(float(-g_cam.lon * DEG_PER_RAD), 0, 1, 0);
  double ref[3];
  std::memcpy(ref, r + M3D_OFS_REF, sizeof ref);
  // Subtract in double and narrow only the difference: near the earth's radius of about 6.4
  // million metres a float resolves just half a metre. The reference point must use the same axis
  // order as the camera's eye.
  gdi_pvg_translatef(float(ref[0] - g_cam.eye[0]), float(ref[1] - g_cam.eye[1]), float(ref[2] - g_cam.eye[2]));
}

void draw_grid(const uint8_t* r) {
  gdi_pvg_push_attrib(ATTRIB_ALL);
  gdi_pvg_enable(CAP_DEPTH);
  gdi_pvg_depth_func(DEPTH_LEQUAL);
  gdi_pvg_enable(CAP_TEXTURE);
  const uint8_t* tex = gdi_usr_get_tex_rec(TEX_TERRAIN);
  uint32_t tex_id = 0;
  // Without a texture record the id stays 0 and the grid is still drawn.
  if (tex) std::memcpy(&tex_id, tex, 4);
  gdi_pvg_bind_texture(CAP_TEXTURE, tex_id);
  gdi_pvg_enable(CAP_CULL);
  gdi_pvg_front_face(FRONT_CCW);
  gdi_pvg_cull_face(CULL_BACK);
  gdi_pvg_push_matrix();
  gdi_pvg_load_identity();
  camera_transform(r);
  for (int32_t a : {ARRAY_VERTEX, ARRAY_COLOR, ARRAY_TEXCOORD}) gdi_pvg_enable_client_state(a);
  set_arrays(r);
  for (uint32_t i = 0; i < M3D_STRIPS; ++i) gdi_pvg_draw_elements(MODE_STRIP, M3D_STRIP_LEN, INDEX_U32, g_strips[i]);
  for (int32_t a : {ARRAY_VERTEX, ARRAY_COLOR, ARRAY_TEXCOORD}) gdi_pvg_disable_client_state(a);
  gdi_pvg_pop_matrix();
  gdi_pvg_pop_attrib();
}

}  // namespace

extern "C" void m3d_init(void) {
  std::memset(&g_cam, 0, sizeof g_cam);
  g_region = nullptr;
  g_slow_ms = 0;
  for (uint32_t i = 0; i < M3D_STRIPS; ++i)
    for (uint32_t j = 0; j < M3D_GRID; ++j) {
      // The northern point comes before the southern one, which makes the triangles
      // counter-clockwise seen from above; swapped, they would be culled as back faces. Strip 0
      // starts 50, 0, 51, 1 and strip 48 ends 2499, 2449.
      g_strips[i][2 * j] = (i + 1) * M3D_GRID + j;
      g_strips[i][2 * j + 1] = i * M3D_GRID + j;
    }
}

extern "C" int32_t m3d_request(double lat, double lon, float alt, float heading, float roll, float pitch) {
  const uint8_t* r = region();
  if (!r) return 0;
  // Over terrain of 300 m a request for 400 m becomes about 452.4 m. Outside the current grid the
  // height counts as 0, so the floor is then 152.4 m.
  const float floor = m3d_terrain_height(r, lat, lon) + MIN_CLEARANCE_M;
  if (alt < floor) alt = floor;
  m3d_rqst msg{};
  msg.code = M3D_RQST_TERRAIN;
  msg.lat = lat;
  msg.lon = lon;
  msg.alt = alt;
  msg.heading = heading;
  msg.roll = roll;
  msg.pitch = pitch;
  // Exactly the request's 36 bytes, whatever the size of the receiver's message slots.
  tsk_rqst_type blk{&msg, sizeof msg, nullptr, 0, TSK_MODE_APPEND};
  tsk_usr_send_msg_ex(M3D_TASK, &blk);
  // The camera takes the raised altitude, the same one sent to the task.
  m3d_set_camera(&g_cam, lat, lon, alt, heading, roll, pitch);
  return 1;
}

extern "C" int32_t m3d_draw(void) {
  const uint8_t* r = region();
  if (!r) {
    UTL_rpt_err(SRC, 340, 0, "3D terrain region not mapped");
    return 0;
  }
  if (tsk_usr_reserve_smphr(SEM_TERRAIN, TERRAIN_WAIT_MS) != 0) {
    UTL_rpt_err(SRC, 350, 0, "3D terrain semaphore busy");
    return 0;
  }
  // Timing starts once the semaphore is held, so waiting for the task does not count as a slow
  // frame.
  const uint32_t start = tsk_usr_get_timer();
  draw_grid(r);
  const uint32_t took = tsk_usr_get_timer() - start;
  tsk_usr_release_smphr(SEM_TERRAIN);
  if (took <= SLOW_FRAME_MS) {
    g_slow_ms = 0;
    return 1;
  }
  g_slow_ms += took;
  // Two slow frames of 250 ms give 500 and pass; 250 and 251 reach 501 and are reported. That call
  // returns 0 although the grid was drawn, and the sum starts afresh.
  if (g_slow_ms >= LOW_RATE_MS) {
    g_slow_ms = 0;
    UTL_rpt_err(SRC, 457, 0, "3D terrain frame rate low");
    return 0;
  }
  return 1;
}

extern "C" const m3d_camera* m3d_get_camera(void) { return &g_cam; }
extern "C" const uint32_t* m3d_strip(uint32_t i) { return i < M3D_STRIPS ? g_strips[i] : nullptr; }
