// The 3D-terrain client drawing through the kernel's drawing interface on the software device,
// against Mesa's software OpenGL drawing the same arrays and matrices. The terrain is a real
// elevation grid (matplotlib's Jacksboro sample), meshed by the 3D-terrain task's own code in a
// stand-in that answers the client's request; the task's region, semaphore 28 and the display
// manager's terrain texture are the test's. ImageMagick compares the two pictures.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gdi_picture_test.h"
#include "m3d_dem_stand_in.h"
#include "m3d_intf.h"
#include "mem_pvg.h"
#include "tsk_usr.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

constexpr uint32_t TEX_TERRAIN = 4, TEX_REC_BYTES = 64, SEM_TERRAIN = 28;

uint8_t g_region[M3D_REGION_SIZE];
uint8_t g_tex_rec[TEX_REC_BYTES];
std::vector<uint8_t> g_rqst;           // the last request sent to task 31
int g_sem_held = 0, g_sem_takes = 0;
uint32_t g_clock = 5000;

// What the kernel holds at the client's first array draw, and every draw's indices.
struct draw_capture {
  bool taken = false;
  gdi_matrix proj, mview;
  gdi_client_array vtx, col, tex;
  uint8_t cap[GDI_CAP_COUNT];
  int32_t cull_face, front_face, depth_func;
  std::vector<std::vector<uint32_t>> strips;
} g_cap;

}  // namespace

// The task services the client asks for, as the 3D-terrain task and the display manager would
// answer them; everything else goes to the kernel.
extern "C" {
bool __real_mem_usr_share_attach(const mem_usr_share_desc* d);
uint32_t __real_tsk_usr_reserve_smphr(uint32_t n, int32_t timeout);
uint32_t __real_tsk_usr_release_smphr(uint32_t n);
uint32_t __real_tsk_usr_send_msg_ex(uint32_t id, tsk_rqst_type* rqst);
const uint8_t* __real_gdi_usr_get_tex_rec(uint32_t index);
int32_t __real_gdi_pvg_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices);

bool __wrap_mem_usr_share_attach(const mem_usr_share_desc* d) {
  if (!d || std::strcmp(d->path, "/shr_mem/m3d_terr_intf.shr") != 0) return __real_mem_usr_share_attach(d);
  *d->slot = g_region;
  return true;
}
uint32_t __wrap_tsk_usr_reserve_smphr(uint32_t n, int32_t timeout) {
  if (n != SEM_TERRAIN) return __real_tsk_usr_reserve_smphr(n, timeout);
  ++g_sem_takes;
  ++g_sem_held;
  return 0;
}
uint32_t __wrap_tsk_usr_release_smphr(uint32_t n) {
  if (n != SEM_TERRAIN) return __real_tsk_usr_release_smphr(n);
  --g_sem_held;
  return 0;
}
uint32_t __wrap_tsk_usr_send_msg_ex(uint32_t id, tsk_rqst_type* rqst) {
  if (id != M3D_TASK) return __real_tsk_usr_send_msg_ex(id, rqst);
  const auto* p = static_cast<const uint8_t*>(rqst->msg);
  g_rqst.assign(p, p + rqst->size);
  return 0;
}
uint32_t __wrap_tsk_usr_get_timer(void) { return g_clock += 5; }
const uint8_t* __wrap_gdi_usr_get_tex_rec(uint32_t index) {
  return index == TEX_TERRAIN ? g_tex_rec : __real_gdi_usr_get_tex_rec(index);
}
int32_t __wrap_gdi_pvg_draw_elements(int32_t kind, int32_t count, int32_t type, const void* indices) {
  if (!g_cap.taken) {
    const gdi_state& st = gdi_cur_wdw()->st;
    g_cap.proj = st.proj[st.proj_depth];
    g_cap.mview = st.mview[st.mview_depth];
    g_cap.vtx = st.arr_vertex;
    g_cap.col = st.arr_color;
    g_cap.tex = st.arr_tex;
    std::memcpy(g_cap.cap, st.cap, sizeof g_cap.cap);
    g_cap.cull_face = st.cull_face;
    g_cap.front_face = st.front_face;
    g_cap.depth_func = st.depth_func;
    g_cap.taken = true;
  }
  if (kind == GDI_TRIANGLE_STRIP && type == GDI_UNSIGNED_INT && count > 0) {
    const auto* i = static_cast<const uint32_t*>(indices);
    g_cap.strips.emplace_back(i, i + count);
  }
  return __real_gdi_pvg_draw_elements(kind, count, type, indices);
}
}

namespace {

constexpr int32_t W_PIC = 320, H_PIC = 240, TEX_SIDE = 64;
constexpr float NEAR_M = 50, FAR_M = 60000;
constexpr double PI = 3.14159265358979323846;
constexpr float SKY[3] = {0.1f, 0.2f, 0.45f};

// The terrain texture: a checker of 4-texel squares in two browns and a green, bytes blue,
// green, red, alpha.
std::vector<uint8_t> terrain_texels() {
  std::vector<uint8_t> t(size_t(TEX_SIDE) * TEX_SIDE * 4);
  for (int32_t y = 0; y < TEX_SIDE; ++y)
    for (int32_t x = 0; x < TEX_SIDE; ++x) {
      static const uint8_t kinds[3][3] = {{90, 170, 220}, {60, 120, 160}, {80, 200, 110}};
      const uint8_t* c = kinds[(x / 4 + y / 4 + (x / 16) * (y / 16)) % 3];
      uint8_t* p = &t[(size_t(y) * TEX_SIDE + x) * 4];
      p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 255;
    }
  return t;
}

// Mesa's software OpenGL with the window's size and a 24-bit depth buffer, rows bottom-up.
class mesa_picture {
 public:
  mesa_picture() : buf_(size_t(W_PIC) * H_PIC * 4) {
    ctx_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    ok_ = ctx_ && OSMesaMakeCurrent(ctx_, buf_.data(), GL_UNSIGNED_BYTE, W_PIC, H_PIC);
  }
  ~mesa_picture() {
    if (!ctx_) return;
    if (tex_) glDeleteTextures(1, &tex_);
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(ctx_);
  }
  bool ok() const { return ok_; }
  // The client's draws as OpenGL gives them: the kernel's matrices, arrays and states at the draw.
  void draw(const draw_capture& c, const std::vector<uint8_t>& texels) {
    glViewport(0, 0, W_PIC, H_PIC);
    glDisable(GL_DITHER);
    glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glClearColor(SKY[0], SKY[1], SKY[2], 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The kernel's projection and the device's own, which turns y over; then half a pixel, so
    // that the device's pixel centres (on whole coordinates) are OpenGL's (on half ones).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(1.0f / W_PIC, -1.0f / H_PIC, 0);
    glScalef(1, -1, 1);
    glMultMatrixf(c.proj.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(c.mview.m);
    set_cap(GL_DEPTH_TEST, c.cap[GDI_DEPTH_TEST - GDI_ALPHA_TEST]);
    set_cap(GL_CULL_FACE, c.cap[GDI_CULL_FACE - GDI_ALPHA_TEST]);
    set_cap(GL_TEXTURE_2D, c.cap[GDI_TEXTURE_2D - GDI_ALPHA_TEST]);
    // Device comparisons 1..8 in OpenGL's order; 0 (never set) the device's less-or-equal.
    glDepthFunc(c.depth_func ? GL_NEVER + GLenum(c.depth_func - 1) : GL_LEQUAL);
    glCullFace(c.cull_face == GDI_FRONT ? GL_FRONT : GL_BACK);
    glFrontFace(c.front_face == GDI_CW ? GL_CW : GL_CCW);
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TEX_SIDE, TEX_SIDE, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(c.vtx.components, GL_FLOAT, c.vtx.stride, c.vtx.ptr);
    glColorPointer(c.col.components, GL_FLOAT, c.col.stride, c.col.ptr);
    glTexCoordPointer(c.tex.components, GL_FLOAT, c.tex.stride, c.tex.ptr);
    for (const auto& s : c.strips) glDrawElements(GL_TRIANGLE_STRIP, GLsizei(s.size()), GL_UNSIGNED_INT, s.data());
    glFinish();
  }
  // RGBA rows, the bottom row first.
  const std::vector<uint8_t>& rgba() const { return buf_; }

 private:
  static void set_cap(GLenum cap, uint8_t on) { on ? glEnable(cap) : glDisable(cap); }
  OSMesaContext ctx_ = nullptr;
  std::vector<uint8_t> buf_;
  GLuint tex_ = 0;
  bool ok_ = false;
};

// RGBA rows written as a PNG through ImageMagick, the first row at the top or at the bottom.
void write_png(const std::vector<uint8_t>& rgba, const std::string& path, bool bottom_up) {
  const std::string raw = path + ".rgba";
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
  const std::string cmd = "convert -size " + std::to_string(W_PIC) + "x" + std::to_string(H_PIC) + " -depth 8 rgba:'" +
                          raw + "'" + (bottom_up ? " -flip" : "") + " -alpha off '" + path + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::remove(raw.c_str());
}

// ImageMagick's count of pixels differing by more than the fuzz; -1 when it cannot compare.
long compare_ae(const std::string& a, const std::string& b, const char* fuzz) {
  const std::string cmd = std::string("compare -fuzz ") + fuzz + " -metric AE '" + a + "' '" + b + "' null: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char out[128] = {};
  const size_t n = fread(out, 1, sizeof out - 1, p);
  pclose(p);
  out[n] = 0;
  char* end = nullptr;
  const double v = std::strtod(out, &end);
  return end == out ? -1 : long(v);
}

class M3dDrawMesa : public gdi_picture_test {
 protected:
  void SetUp() override {
    std::memset(g_region, 0, sizeof g_region);
    g_rqst.clear();
    g_sem_held = g_sem_takes = 0;
    g_cap = draw_capture{};
    // A directory of the test's own: other programs write the same sample grid.
    std::string t = ::testing::TempDir() + "m3d_mesa_XXXXXX";
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    // matplotlib's sample DEM (3 arc seconds) as an ASCII grid.
    const std::string cmd = "/usr/bin/python3 '" M3D_TDB_TEST_DIR "/npz_to_asc.py' /usr/share/matplotlib/mpl-data/sample_data '" +
                            dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_TRUE(m3d_dem_load(dir_ + "/jacksboro.asc"));
    open(W_PIC, H_PIC, SKY[0], SKY[1], SKY[2]);
    // The view's projection, 60 degrees across, as a 3D view sets it before drawing: as in
    // every page's projection its top value is the window's bottom, the device turning y over.
    const float half_w = NEAR_M * std::tan(float(PI / 6)), half_h = half_w * H_PIC / W_PIC;
    gdi_pvg_matrix_mode(GDI_PROJECTION);
    gdi_pvg_load_identity();
    const gdi_proj_rec f = {-half_h, FAR_M, -half_w, NEAR_M, half_w, half_h};
    gdi_pvg_frustum(&f);
    gdi_pvg_matrix_mode(GDI_MODELVIEW);
    gdi_pvg_load_identity();
    // The display manager's terrain texture.
    int32_t id = -1;
    gdi_pvg_gen_textures(1, &id);
    ASSERT_GT(id, 0);
    gdi_pvg_bind_texture(GDI_TEXTURE_2D, uint32_t(id));
    for (auto [name, value] : {std::pair{GDI_TEXTURE_MIN_FILTER, GDI_NEAREST}, {GDI_TEXTURE_MAG_FILTER, GDI_NEAREST},
                               {GDI_TEXTURE_WRAP_S, GDI_REPEAT}, {GDI_TEXTURE_WRAP_T, GDI_REPEAT}})
      gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, name, value);
    texels_ = terrain_texels();
    const gdi_tex_image_rec img = {0, GDI_RGBA, TEX_SIDE, GDI_RGBA, 0, texels_.data(), GDI_TEXTURE_2D,
                                   GDI_UNSIGNED_BYTE, TEX_SIDE};
    gdi_pvg_tex_image_2d(&img);
    gdi_pvg_bind_texture(GDI_TEXTURE_2D, 0);
    std::memset(g_tex_rec, 0, sizeof g_tex_rec);
    std::memcpy(g_tex_rec, &id, 4);
    m3d_init();
  }

  // The pictures stay for a look when the test failed.
  void TearDown() override {
    if (!dir_.empty() && !HasFailure()) std::system(("rm -rf '" + dir_ + "'").c_str());
    gdi_picture_test::TearDown();
  }

  std::string dir_;
  std::vector<uint8_t> texels_;
};

TEST_F(M3dDrawMesa, StripsOnTheDrawingDeviceMatchMesa) {
  // Over the valley north of Jacksboro at 480 m, some 250 m above the grid's lowest ground,
  // heading north-east and looking down 12 degrees.
  const double lat = 36.60 * PI / 180, lon = -84.22 * PI / 180;
  ASSERT_EQ(m3d_request(lat, lon, 480, 40, 0, -12), 1);
  ASSERT_EQ(g_rqst.size(), 36u) << "one request of its 36 bytes";
  ASSERT_TRUE(m3d_dem_answer(g_rqst.data(), g_region)) << "the grid covers the task's box";
  // The client keeps the request's altitude: the region was empty when it asked.
  EXPECT_FLOAT_EQ(m3d_get_camera()->alt, 480);
  ASSERT_EQ(m3d_draw(), 1);
  EXPECT_EQ(g_sem_takes, 1);
  EXPECT_EQ(g_sem_held, 0);
  ASSERT_TRUE(g_cap.taken);
  ASSERT_EQ(g_cap.strips.size(), 49u);
  EXPECT_EQ(g_cap.vtx.ptr, g_region + M3D_OFS_VERTICES) << "the arrays are the region's own";
  // What Mesa is given is what the client set: depth test less-or-equal (device value 4),
  // textures, back faces of counter-clockwise fronts culled.
  for (int32_t c : {GDI_DEPTH_TEST, GDI_TEXTURE_2D, GDI_CULL_FACE}) EXPECT_EQ(g_cap.cap[c - GDI_ALPHA_TEST], 1) << c;
  EXPECT_EQ(g_cap.depth_func, 4);
  EXPECT_EQ(g_cap.cull_face, GDI_BACK);
  EXPECT_EQ(g_cap.front_face, GDI_CCW);

  mesa_picture gl;
  ASSERT_TRUE(gl.ok()) << "OSMesa context";
  gl.draw(g_cap, texels_);
  const std::string dev_png = dir_ + "/m3d_device.png", gl_png = dir_ + "/m3d_mesa.png";
  write_png(rgba(), dev_png, false);
  write_png(gl.rgba(), gl_png, true);

  // Terrain fills the lower part of the view, sky the upper.
  const std::vector<uint8_t> px = rgba();
  auto is_sky = [&](int32_t x, int32_t y) {
    const uint8_t* p = &px[(size_t(y) * W_PIC + x) * 4];
    return std::abs(p[0] - 26) <= 2 && std::abs(p[1] - 51) <= 2 && std::abs(p[2] - 115) <= 2;
  };
  size_t terrain = 0;
  for (int32_t y = 0; y < H_PIC; ++y)
    for (int32_t x = 0; x < W_PIC; ++x) terrain += !is_sky(x, y);
  EXPECT_GT(terrain, size_t(W_PIC) * H_PIC / 3);
  EXPECT_TRUE(is_sky(W_PIC / 2, 0)) << "sky at the top";
  EXPECT_FALSE(is_sky(W_PIC / 2, H_PIC - 1)) << "ground at the bottom";

  const long ae = compare_ae(dev_png, gl_png, "2%");
  ASSERT_GE(ae, 0) << "ImageMagick compare";
  printf("3D terrain: %ld of %d pixels differ beyond 2%% (%zu terrain pixels)\n", ae, W_PIC * H_PIC, terrain);
  // Only edge pixels, where the two rasterisers round a triangle's or a texel's edge apart.
  EXPECT_LE(ae, long(W_PIC * H_PIC / 1000)) << "pictures in " << dev_png << " and " << gl_png;
}

}  // namespace

namespace {

// Over the real grid: the task's samples are the grid's elevations at their positions, the
// client's height at a sample is that sample, and a request 10 m above the ground there goes
// out, and is kept, 500 ft above it.
TEST_F(M3dDrawMesa, RequestOverTheRealGridKeepsFiveHundredFeet) {
  const double lat = 36.60 * PI / 180, lon = -84.22 * PI / 180;
  ASSERT_EQ(m3d_request(lat, lon, 480, 0, 0, 0), 1);
  ASSERT_TRUE(m3d_dem_answer(g_rqst.data(), g_region));
  constexpr double SC_PER_RAD = 2147483648.0 / PI;
  for (uint32_t k : {0u, 1u, 777u, 1275u, 2222u, 2498u}) {
    int32_t la, lo;
    int16_t h;
    std::memcpy(&la, g_region + M3D_OFS_POSNS + 8 * k, 4);
    std::memcpy(&lo, g_region + M3D_OFS_POSNS + 8 * k + 4, 4);
    std::memcpy(&h, g_region + M3D_OFS_HEIGHTS + 2 * k, 2);
    EXPECT_EQ(h, m3d_dem_elev(la, lo)) << k;
    const double rla = (la + 0.25) / SC_PER_RAD, rlo = (lo + 0.25) / SC_PER_RAD;
    EXPECT_NEAR(m3d_terrain_height(g_region, rla, rlo), h, 0.5) << k;
  }
  // Between samples: the client's terrain under the sample in row 20, column 31 and a little
  // north-east of it, 10 m above it.
  int32_t la, lo;
  std::memcpy(&la, g_region + M3D_OFS_POSNS + 8 * (20 * 50 + 31), 4);
  std::memcpy(&lo, g_region + M3D_OFS_POSNS + 8 * (20 * 50 + 31) + 4, 4);
  const double rla = (la + 20000) / SC_PER_RAD, rlo = (lo + 30000) / SC_PER_RAD;
  const float ground = m3d_terrain_height(g_region, rla, rlo);
  EXPECT_GT(ground, 236.0f);
  EXPECT_LT(ground, 1076.0f);
  g_rqst.clear();
  ASSERT_EQ(m3d_request(rla, rlo, ground + 10, 0, 0, 0), 1);
  ASSERT_EQ(g_rqst.size(), 36u);
  float sent;
  std::memcpy(&sent, g_rqst.data() + 20, 4);
  EXPECT_FLOAT_EQ(sent, ground + 152.40186f);
  EXPECT_FLOAT_EQ(m3d_get_camera()->alt, ground + 152.40186f);
}

}  // namespace
