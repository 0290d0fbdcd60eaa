// Drawing state, matrices, textures and primitives of a window, drawn on the software device
// that the host hands over, and read back from the window's draw surface.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "mth_fx.h"
#include "plat_gfx.h"
#include "sim_fake_display.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t PROC = 3;
constexpr int32_t W = 512, H = 128;

class GdiStateTest : public ::testing::Test {
 public:
  void SetUp() override {
    disp_ = sim_fake_display_open();
    ASSERT_NE(disp_, nullptr);
    hand_over(disp_);
    tsk_cur_proc = GDI_MNGR_PROC;
    gdi_pvg_mngr_init();
    gdi_pvg_mngr_push_alloc(PROC);
    tsk_cur_proc = PROC;
    ASSERT_EQ(make(W, H), 0);
    gdi_pvg_make_window_current(0);
    w_ = gdi_cur_wdw();
    ASSERT_NE(w_, nullptr);
    ortho_2d(W, H);
    clear();
  }
  void TearDown() override {
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.disp_mtx = nullptr;
    sim_fake_display_close();
    tsk_cur_proc = 0;
  }
  // What the device hand-over sets up: the device and its mutex, the projection that flips y,
  // the vertex format, and a render-state cache that sends everything.
  static void hand_over(sim_fake_display* d) {
    gdi_dev.disp_mtx = &d->mtx;
    gdi_dev.dev = d->dev;
    gfx_matrix flip;
    gfx_matrix_identity(&flip);
    flip.m[5] = -1.0f;
    d->dev->set_transform(GFX_TS_PROJECTION, &flip);
    d->dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    gdi_rs_cache_invalidate();
  }
  static int32_t make(int32_t w, int32_t h, uint32_t tex_mem = 1u << 20) {
    gdi_pvg_wdw_cfg c = {1, 1, h, GDI_RGBA, static_cast<int32_t>(tex_mem), w};
    return gdi_pvg_create_window(&c);
  }
  // Window pixel (x, y) is drawn by a vertex at (x + 0.5, y + 0.5), y downwards.
  static void ortho_2d(int32_t w, int32_t h) {
    gdi_pvg_matrix_mode(GDI_PROJECTION);
    gdi_pvg_load_identity();
    gdi_proj_rec r = {static_cast<float>(h), 1.0f, 0.0f, -1.0f, static_cast<float>(w), 0.0f};
    gdi_pvg_ortho(&r);
    gdi_pvg_matrix_mode(GDI_MODELVIEW);
    gdi_pvg_load_identity();
  }
  static void clear() { gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT); }
  static void v(float x, float y, float z = 0.0f) { gdi_pvg_vertex3f(x + 0.5f, y + 0.5f, z); }
  static void quad(float x0, float y0, float x1, float y1, float z = 0.0f) {
    gdi_pvg_begin(GDI_QUADS);
    v(x0, y0, z);
    v(x1, y0, z);
    v(x1, y1, z);
    v(x0, y1, z);
    gdi_pvg_end();
  }
  // Colour of a pixel of the current window's draw surface, 0x00RRGGBB.
  uint32_t px(int32_t x, int32_t y) const {
    gfx_surface* s = gdi_cur_wdw()->draw_surf;
    const uint8_t* p = s->data() + static_cast<ptrdiff_t>(y) * s->pitch() + x * 4;
    return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
  }
  bool lit(int32_t x, int32_t y) const { return px(x, y) != 0; }
  int32_t lit_in_row(int32_t y, int32_t x0, int32_t x1) const {
    int32_t n = 0;
    for (int32_t x = x0; x <= x1; x++) n += lit(x, y);
    return n;
  }
  int32_t lit_in_col(int32_t x, int32_t y0, int32_t y1) const {
    int32_t n = 0;
    for (int32_t y = y0; y <= y1; y++) n += lit(x, y);
    return n;
  }
  static int32_t chan(uint32_t c, int shift) { return static_cast<int32_t>((c >> shift) & 0xFF); }

  sim_fake_display* disp_ = nullptr;
  gdi_pvg_wdw* w_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Primitives and the batch

TEST_F(GdiStateTest, LineLoopClosesBackToTheFirstVertexAndStripDoesNot) {
  struct Case {
    int32_t kind;
    bool closes;
  } cases[] = {{GDI_LINE_LOOP, true}, {GDI_LINE_STRIP, false}};
  for (const Case& c : cases) {
    clear();
    gdi_pvg_color_u32(0xFFFFFFFFu);
    gdi_pvg_begin(c.kind);
    v(10, 10);
    v(50, 10);
    v(10, 50);
    gdi_pvg_end();
    EXPECT_TRUE(lit(30, 10)) << c.kind;                            // first segment
    EXPECT_GT(lit_in_row(30, 25, 35), 0) << c.kind;                // the diagonal
    EXPECT_EQ(lit_in_col(10, 20, 40) == 21, c.closes) << c.kind;   // back to the first vertex
  }
}

TEST_F(GdiStateTest, FanOf200VerticesDraws198TrianglesAroundTheFirstVertex) {
  gdi_pvg_color_u32(0xFFFFFFFFu);
  gdi_pvg_begin(GDI_TRIANGLE_FAN);
  v(256, 120);                                    // shared by every triangle
  for (int k = 1; k < 200; k++) v(2.5f * k, 0);   // rim: triangle k spans 2.5 columns
  gdi_pvg_end();
  // Row 4 crosses all 198 triangles from about x 10.9 to 489.5: a missing triangle or one with
  // another apex after a flush would leave a gap of two or more columns.
  EXPECT_EQ(lit_in_row(4, 12, 488), 488 - 12 + 1);
  EXPECT_FALSE(lit(8, 4));
  EXPECT_FALSE(lit(492, 4));
  EXPECT_TRUE(lit(256, 118));   // next to the apex
}

// Primitives of 150 to 160 vertices each cross at least one batch flush; every primitive must
// still be drawn whole.
TEST_F(GdiStateTest, LongPrimitivesSurviveBatchFlushes) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::function<void(GdiStateTest*)> check;
  };
  std::vector<Case> cases = {
      {"points",
       [] {
         gdi_pvg_begin(GDI_POINTS);
         for (int i = 0; i < 150; i++) v((i % 50) * 5.0f, 60.0f + (i / 50) * 5.0f);
         gdi_pvg_end();
       },
       [](GdiStateTest* t) {
         for (int i = 0; i < 150; i++) EXPECT_TRUE(t->lit((i % 50) * 5, 60 + (i / 50) * 5)) << i;
       }},
      {"lines",
       [] {
         gdi_pvg_begin(GDI_LINES);
         for (int k = 0; k < 75; k++) {
           v(10, static_cast<float>(k));
           v(20, static_cast<float>(k));
         }
         gdi_pvg_end();
       },
       [](GdiStateTest* t) { EXPECT_EQ(t->lit_in_col(15, 0, 74), 75); }},
      {"line strip",
       [] {
         gdi_pvg_begin(GDI_LINE_STRIP);
         for (int i = 0; i < 150; i++) v(static_cast<float>(i), 100);
         gdi_pvg_end();
       },
       [](GdiStateTest* t) { EXPECT_EQ(t->lit_in_row(100, 0, 148), 149); }},
      {"triangles",
       [] {
         gdi_pvg_begin(GDI_TRIANGLES);
         for (int k = 0; k < 50; k++) {
           float x = (k % 25) * 10.0f, y = (k / 25) * 10.0f + 40.0f;
           v(x, y);
           v(x + 8, y);
           v(x, y + 8);
         }
         gdi_pvg_end();
       },
       [](GdiStateTest* t) {
         for (int k = 0; k < 50; k++) EXPECT_TRUE(t->lit((k % 25) * 10 + 2, (k / 25) * 10 + 42)) << k;
       }},
      {"quads",
       [] {
         gdi_pvg_begin(GDI_QUADS);
         for (int k = 0; k < 40; k++) {
           float x = (k % 20) * 12.0f, y = (k / 20) * 12.0f + 40.0f;
           v(x, y);
           v(x + 9, y);
           v(x + 9, y + 9);
           v(x, y + 9);
         }
         gdi_pvg_end();
       },
       [](GdiStateTest* t) {
         for (int k = 0; k < 40; k++) {
           int32_t x = (k % 20) * 12, y = (k / 20) * 12 + 40;
           EXPECT_TRUE(t->lit(x + 7, y + 2)) << k;   // triangle P, Q, R
           EXPECT_TRUE(t->lit(x + 2, y + 7)) << k;   // triangle P, R, S
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    gdi_pvg_color_u32(0xFFFFFFFFu);
    c.draw();
    c.check(this);
  }
}

// A strip's winding must continue across flushes: with back faces culled, exactly one front
// face winding draws the whole band and the other draws none of it.
TEST_F(GdiStateTest, StripsKeepTheirWindingAcrossFlushes) {
  for (int32_t kind : {GDI_TRIANGLE_STRIP, GDI_QUAD_STRIP}) {
    int32_t whole = 0;
    for (int32_t front : {GDI_CCW, GDI_CW}) {
      clear();
      gdi_pvg_color_u32(0xFFFFFFFFu);
      gdi_pvg_enable(GDI_CULL_FACE);
      gdi_pvg_cull_face(GDI_BACK);
      gdi_pvg_front_face(front);
      gdi_pvg_begin(kind);
      for (int i = 0; i < 75; i++) {
        v(2.0f * i, 10);
        v(2.0f * i, 30);
      }
      gdi_pvg_end();
      int32_t n = lit_in_row(20, 1, 147);
      EXPECT_TRUE(n == 0 || n == 147) << kind << " " << front << " lit " << n;
      whole += n == 147;
    }
    EXPECT_EQ(whole, 1) << kind;
    gdi_pvg_disable(GDI_CULL_FACE);
  }
}

TEST_F(GdiStateTest, QuadLeftoversAreDroppedByTheNextBegin) {
  gdi_pvg_color_u32(0xFFFFFFFFu);
  gdi_pvg_begin(GDI_QUADS);
  v(0, 0), v(9, 0), v(9, 9), v(0, 9);   // one quad
  v(50, 0), v(59, 0);                   // half of another
  gdi_pvg_end();
  gdi_pvg_begin(GDI_QUADS);
  v(59, 9), v(50, 9);                   // with the leftovers these would close the second quad
  gdi_pvg_end();
  EXPECT_TRUE(lit(4, 4));
  EXPECT_EQ(lit_in_row(4, 48, 61), 0);
}

TEST_F(GdiStateTest, VertexOutsideAPrimitiveChangesNothing) {
  gdi_state before = w_->st;
  gdi_pvg_vertex3f(1, 2, 3);
  EXPECT_EQ(memcmp(&before, &w_->st, sizeof before), 0);
}

TEST_F(GdiStateTest, WideLinesCoverTheirWidth) {
  for (float width : {1.0f, 5.0f}) {
    clear();
    gdi_pvg_color_u32(0xFFFFFFFFu);
    gdi_pvg_line_width(width);
    gdi_pvg_begin(GDI_LINES);
    v(20, 40);
    v(200, 40);
    gdi_pvg_end();
    int32_t rows = lit_in_col(100, 30, 50);
    EXPECT_GE(rows, static_cast<int32_t>(width) - 1) << width;
    EXPECT_LE(rows, static_cast<int32_t>(width) + 1) << width;
  }
}

TEST_F(GdiStateTest, AWidthNotFinitePositiveLeavesTheWidthInForce) {
  for (float bad : {std::numeric_limits<float>::infinity(), std::nanf(""), 0.0f, -2.0f}) {
    SCOPED_TRACE(bad);
    clear();
    gdi_pvg_color_u32(0xFFFFFFFFu);
    gdi_pvg_line_width(5.0f);
    gdi_pvg_line_width(bad);
    EXPECT_EQ(w_->st.line_width, 5.0f);
    gdi_pvg_begin(GDI_LINES);
    v(20, 40);
    v(200, 40);
    gdi_pvg_end();
    EXPECT_GE(lit_in_col(100, 30, 50), 4);
  }
}

// ---------------------------------------------------------------------------------------------
// Matrices

static void apply(const gdi_matrix& m, const float in[4], float out[4]) {
  for (int r = 0; r < 4; r++) out[r] = m.m[r] * in[0] + m.m[4 + r] * in[1] + m.m[8 + r] * in[2] + m.m[12 + r] * in[3];
}

TEST_F(GdiStateTest, OrthoMapsTheWindowEdgesHalfAPixelIn) {
  gdi_pvg_matrix_mode(GDI_PROJECTION);
  gdi_pvg_load_identity();
  gdi_proj_rec r = {768, 1, 0, -1, 1024, 0};
  gdi_pvg_ortho(&r);
  const gdi_matrix& p = w_->st.proj[0];
  struct {
    float x, y, cx, cy;
  } cases[] = {{0.5f, 0.5f, -1.0f, -1.0f}, {1024.5f, 768.5f, 1.0f, 1.0f}, {512.5f, 384.5f, 0.0f, 0.0f}};
  for (auto& c : cases) {
    float in[4] = {c.x, c.y, 0, 1}, out[4];
    apply(p, in, out);
    EXPECT_FLOAT_EQ(out[0], c.cx) << c.x;
    EXPECT_FLOAT_EQ(out[1], c.cy) << c.y;
  }
  // Degenerate volumes leave the matrix as it is.
  gdi_matrix keep = p;
  gdi_proj_rec bad[] = {{768, 1, 5, -1, 5, 0}, {3, 1, 0, -1, 1024, 3}, {768, 2, 0, 2, 1024, 0}};
  for (auto& b : bad) gdi_pvg_ortho(&b);
  gdi_proj_rec bad_frustum[] = {{1, 10, -1, 0, 1, -1}, {1, -1, -1, 1, 1, -1}, {1, 1, -1, 1, 1, -1}, {1, 10, 1, 1, 1, -1}};
  for (auto& b : bad_frustum) gdi_pvg_frustum(&b);
  EXPECT_EQ(memcmp(&keep, &p, sizeof keep), 0);
}

TEST_F(GdiStateTest, MatrixStacksStopAtTheirDepths) {
  struct {
    int32_t mode;
    int32_t cap;
    int32_t gdi_state::*depth;
  } cases[] = {{GDI_PROJECTION, 8, &gdi_state::proj_depth}, {GDI_MODELVIEW, 24, &gdi_state::mview_depth}};
  for (auto& c : cases) {
    gdi_pvg_matrix_mode(c.mode);
    for (int i = 0; i < c.cap + 3; i++) gdi_pvg_push_matrix();
    EXPECT_EQ(w_->st.*c.depth, c.cap - 1) << c.mode;
    for (int i = 0; i < c.cap + 3; i++) gdi_pvg_pop_matrix();
    EXPECT_EQ(w_->st.*c.depth, 0) << c.mode;
  }
}

TEST_F(GdiStateTest, PushCopiesTheTopAndPopRestoresIt) {
  // Model-view: translate, push, translate more, pop: the point lands where the first
  // translation alone puts it.
  gdi_pvg_color_u32(0xFFFFFFFFu);
  gdi_pvg_translatef(30, 20, 0);
  gdi_pvg_push_matrix();
  gdi_pvg_translatef(100, 0, 0);
  gdi_pvg_begin(GDI_POINTS);
  v(0, 0);
  gdi_pvg_end();
  gdi_pvg_pop_matrix();
  gdi_pvg_begin(GDI_POINTS);
  v(1, 1);
  gdi_pvg_end();
  EXPECT_TRUE(lit(130, 20));
  EXPECT_TRUE(lit(31, 21));
  EXPECT_EQ(lit_in_row(21, 100, 200), 0);
}

TEST_F(GdiStateTest, MatrixCallsAreIgnoredInsideAPrimitive) {
  gdi_pvg_begin(GDI_POINTS);
  gdi_state before = w_->st;
  gdi_pvg_matrix_mode(GDI_PROJECTION);
  gdi_pvg_translatef(5, 5, 5);
  gdi_pvg_scalef(2, 2, 2);
  gdi_pvg_rotatef(30, 0, 0, 1);
  gdi_pvg_push_matrix();
  gdi_pvg_load_identity();
  float m[16] = {};
  gdi_pvg_mult_matrix(m);
  EXPECT_EQ(memcmp(&before, &w_->st, sizeof before), 0);
  gdi_pvg_end();
}

TEST_F(GdiStateTest, RotationUsesTheFixedPointAngleAndSkipsAZeroAxis) {
  struct {
    int32_t angle, s, c;
  } sc[] = {{0, 0, 0x7FFFFFFF},
            {0x40000000, 0x7FFFFFFF, 0},
            {static_cast<int32_t>(0x80000000u), 0, -0x7FFFFFFF},
            {0x20000000, 1518500250, 1518500250}};
  for (auto& e : sc) {
    int32_t s, c;
    mth_fx_sin_cos(e.angle, &s, &c);
    EXPECT_NEAR(s, e.s, 2) << e.angle;
    EXPECT_NEAR(c, e.c, 2) << e.angle;
  }
  gdi_matrix keep = w_->st.mview[0];
  gdi_pvg_rotatef(45, 0, 0, 0);
  gdi_pvg_rotatef(45, 0.00005f, 0, 0);
  gdi_pvg_rotatef(NAN, 0, 0, 1);
  EXPECT_EQ(memcmp(&keep, &w_->st.mview[0], sizeof keep), 0);
  // A quarter turn about z (any axis length) takes the x axis to the y axis.
  gdi_pvg_rotatef(90, 0, 0, 7);
  float in[4] = {1, 0, 0, 1}, out[4];
  apply(w_->st.mview[0], in, out);
  EXPECT_NEAR(out[0], 0.0f, 1e-3f);
  EXPECT_NEAR(out[1], 1.0f, 1e-3f);
  // Huge angles stay defined.
  gdi_pvg_rotatef(1e30f, 1, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Capabilities and render-state values

TEST_F(GdiStateTest, CapabilitiesAndTheAttributeStack) {
  struct {
    int32_t cap;
    int32_t after_enable;
  } caps[] = {{31, 0}, {32, 1}, {33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1}, {38, 0}, {-1, 0}};
  for (auto& c : caps) {
    gdi_pvg_enable(c.cap);
    EXPECT_EQ(gdi_pvg_is_enabled(c.cap), c.after_enable) << c.cap;
    gdi_pvg_disable(c.cap);
    EXPECT_EQ(gdi_pvg_is_enabled(c.cap), 0) << c.cap;
  }
  // Saved with the enable bit: restored on pop; without it: left as they are.
  gdi_pvg_enable(GDI_BLEND);
  gdi_pvg_enable(GDI_TEXTURE_2D);
  gdi_pvg_push_attrib(GDI_ENABLE_BIT);
  gdi_pvg_push_attrib(0x1);
  gdi_pvg_disable(GDI_BLEND);
  gdi_pvg_enable(GDI_DEPTH_TEST);
  gdi_pvg_pop_attrib();
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_BLEND), 0);
  gdi_pvg_pop_attrib();
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_BLEND), 1);
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_DEPTH_TEST), 0);
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_TEXTURE_2D), 1);
  gdi_pvg_pop_attrib();   // at depth 0: ignored
  EXPECT_EQ(w_->st.attrib_depth, 0);
  for (int i = 0; i < 30; i++) gdi_pvg_push_attrib(GDI_ENABLE_BIT);
  EXPECT_EQ(w_->st.attrib_depth, GDI_ATTRIB_DEPTH);
}

TEST_F(GdiStateTest, RenderStateValuesTakeOnlyTheirValidRange) {
  gdi_state* st = &w_->st;
  gdi_pvg_alpha_func(GDI_GREATER, 0.5f);
  EXPECT_EQ(st->alpha_func, 5);
  EXPECT_EQ(st->alpha_ref, 127);
  gdi_pvg_alpha_func(27, 7.0f);   // bad function: the reference still changes
  EXPECT_EQ(st->alpha_func, 5);
  EXPECT_EQ(st->alpha_ref, 255);
  gdi_pvg_alpha_func(GDI_NEVER, NAN);
  EXPECT_EQ(st->alpha_func, 1);
  EXPECT_EQ(st->alpha_ref, 0);

  for (int32_t f = -1; f <= 11; f++) {
    st->src_blend = st->dst_blend = 99;
    gdi_pvg_blend_func(f, f);
    bool src_ok = f == 0 || f == 1 || (f >= 4 && f <= 10);
    bool dst_ok = f >= 0 && f <= 7;
    EXPECT_EQ(st->src_blend, src_ok ? f + 1 : 99) << f;
    EXPECT_EQ(st->dst_blend, dst_ok ? f + 1 : 99) << f;
  }
  gdi_pvg_depth_func(GDI_ALWAYS);
  gdi_pvg_depth_func(18);
  EXPECT_EQ(st->depth_func, 8);
  gdi_pvg_cull_face(GDI_FRONT);
  gdi_pvg_cull_face(32);
  EXPECT_EQ(st->cull_face, GDI_FRONT);
  gdi_pvg_front_face(GDI_CW);
  gdi_pvg_front_face(29);
  EXPECT_EQ(st->front_face, GDI_CW);
  gdi_pvg_clear_color(1.0f, 0.5f, -3.0f, 2.0f);
  EXPECT_EQ(st->clear_color, 0xFFFF7F00u);
  gdi_pvg_scissor(INT32_MAX - 1, 5, 100, 10);
  EXPECT_EQ(st->scissor.right, INT32_MAX);
  EXPECT_EQ(st->scissor.bottom, 15);
  gdi_pvg_color3f(0.0f, 1.0f, 0.25f);
  EXPECT_EQ(st->cur.color, 0xFF00FF3Fu);
}

TEST_F(GdiStateTest, AlphaTestBlendDepthAndScissorReachThePixels) {
  gdi_pvg_alpha_func(GDI_GREATER, 0.5f);
  gdi_pvg_enable(GDI_ALPHA_TEST);
  gdi_pvg_color4f(1, 1, 1, 0.4f);
  quad(0, 0, 10, 10);
  gdi_pvg_color4f(1, 1, 1, 0.6f);
  quad(20, 0, 30, 10);
  EXPECT_FALSE(lit(5, 5));
  EXPECT_TRUE(lit(25, 5));
  gdi_pvg_disable(GDI_ALPHA_TEST);

  // Half red over blue.
  gdi_pvg_color_u32(0xFF0000FFu);
  quad(40, 0, 50, 10);
  gdi_pvg_enable(GDI_BLEND);
  gdi_pvg_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);
  gdi_pvg_color4f(1, 0, 0, 0.5f);
  quad(40, 0, 50, 10);
  gdi_pvg_disable(GDI_BLEND);
  uint32_t c = px(45, 5);
  EXPECT_NEAR(chan(c, 16), 127, 2);
  EXPECT_NEAR(chan(c, 0), 128, 2);

  // The nearer quad stays in front of one drawn later behind it.
  gdi_pvg_enable(GDI_DEPTH_TEST);
  gdi_pvg_depth_func(GDI_LESS);
  gdi_pvg_color_u32(0xFF00FF00u);
  quad(60, 0, 70, 10, 0.2f);
  gdi_pvg_color_u32(0xFFFF0000u);
  quad(60, 0, 70, 10, 0.7f);
  EXPECT_EQ(px(65, 5), 0x00FF00u);
  gdi_pvg_disable(GDI_DEPTH_TEST);

  // Scissor (window pixels, y downwards), also for the clear.
  gdi_pvg_scissor(100, 20, 10, 5);
  gdi_pvg_enable(GDI_SCISSOR_TEST);
  gdi_pvg_color_u32(0xFFFFFFFFu);
  quad(80, 0, 140, 60);
  EXPECT_TRUE(lit(100, 20));
  EXPECT_TRUE(lit(109, 24));
  EXPECT_FALSE(lit(110, 24));
  EXPECT_FALSE(lit(100, 25));
  EXPECT_FALSE(lit(99, 20));
  gdi_pvg_clear_color(0, 0, 0, 1);
  clear();
  EXPECT_FALSE(lit(105, 22));
  EXPECT_TRUE(lit(25, 5));   // outside the scissor the clear left the pixels alone
  gdi_pvg_disable(GDI_SCISSOR_TEST);
}

// A back-facing triangle drawn with culling on, then off, then on again: the last draw must
// cull again, so the cache has to know that "none" was sent in between.
TEST_F(GdiStateTest, CullingTurnedOnAgainIsSentToTheDevice) {
  gdi_pvg_color_u32(0xFFFFFFFFu);
  auto tri = [] {
    gdi_pvg_begin(GDI_TRIANGLES);
    v(0, 0), v(20, 0), v(0, 20);
    gdi_pvg_end();
  };
  // Find the winding that culls this triangle.
  int32_t culling_front = 0;
  for (int32_t front : {GDI_CCW, GDI_CW}) {
    clear();
    gdi_pvg_enable(GDI_CULL_FACE);
    gdi_pvg_front_face(front);
    tri();
    if (!lit(3, 3)) culling_front = front;
  }
  ASSERT_NE(culling_front, 0);
  gdi_pvg_front_face(culling_front);
  const bool on_off_on[] = {true, false, true};
  for (bool on : on_off_on) {
    clear();
    if (on) gdi_pvg_enable(GDI_CULL_FACE);
    else gdi_pvg_disable(GDI_CULL_FACE);
    tri();
    EXPECT_EQ(lit(3, 3), !on) << on;
  }
}

// ---------------------------------------------------------------------------------------------
// Textures

static gdi_tex_image_rec image(int32_t w, int32_t h, const void* px, int32_t level = 0, int32_t fmt = GDI_RGBA) {
  return gdi_tex_image_rec{0, fmt, h, fmt, level, px, GDI_TEXTURE_2D, GDI_UNSIGNED_BYTE, w};
}

TEST_F(GdiStateTest, GenTexturesHandsOutTheFreeSlotsThenMinusOne) {
  std::vector<int32_t> ids(197);
  gdi_pvg_gen_textures(197, ids.data());
  for (int i = 0; i < 197; i++) ASSERT_EQ(ids[i], i + 1);
  int32_t five[5] = {0, 0, 0, 0, 0};
  gdi_pvg_gen_textures(5, five);
  EXPECT_EQ(five[0], 198);
  EXPECT_EQ(five[1], 199);
  for (int i = 2; i < 5; i++) EXPECT_EQ(five[i], -1);
  // Nothing to write to, or nothing asked for: no slot is taken.
  gdi_pvg_gen_textures(3, nullptr);
  gdi_pvg_gen_textures(-4, five);

  // The onscreen window hands out shared identifiers; a count above 200 is cut to 200.
  tsk_cur_proc = GDI_MNGR_PROC;
  gdi_pvg_mngr_push_alloc(GDI_MNGR_PROC);
  ASSERT_EQ(make(64, 64), 0);
  gdi_pvg_mngr_set_onscreen(0);
  gdi_pvg_make_window_current(0);
  std::vector<int32_t> many(300, 7);
  gdi_pvg_gen_textures(300, many.data());
  EXPECT_EQ(many[0], 0x10001);
  EXPECT_EQ(many[198], 0x10000 + 199);
  EXPECT_EQ(many[199], -1);
  EXPECT_EQ(many[200], 7);
}

TEST_F(GdiStateTest, TexturesDrawTheirTexelsInBothFormats) {
  int32_t id[2];
  gdi_pvg_gen_textures(2, id);
  const uint32_t rgba[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};   // 2 x 2
  const uint8_t gray[4] = {0x10, 0x80, 0xC0, 0xFF};
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id[0]));
  gdi_tex_image_rec r = image(2, 2, rgba);
  gdi_pvg_tex_image_2d(&r);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id[1]));
  r = image(2, 2, gray, 0, GDI_INTENSITY);
  gdi_pvg_tex_image_2d(&r);

  gdi_pvg_enable(GDI_TEXTURE_2D);
  gdi_pvg_color_u32(0xFFFFFFFFu);
  auto tex_quad = [](float x) {
    gdi_pvg_begin(GDI_QUADS);
    gdi_pvg_tex_coord2f(0, 0), v(x, 0);
    gdi_pvg_tex_coord2f(1, 0), v(x + 20, 0);
    gdi_pvg_tex_coord2f(1, 1), v(x + 20, 20);
    gdi_pvg_tex_coord2f(0, 1), v(x, 20);
    gdi_pvg_end();
  };
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id[0]));
  tex_quad(0);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id[1]));
  tex_quad(40);
  gdi_pvg_disable(GDI_TEXTURE_2D);
  EXPECT_EQ(px(4, 4), 0xFF0000u);
  EXPECT_EQ(px(15, 4), 0x00FF00u);
  EXPECT_EQ(px(4, 15), 0x0000FFu);
  EXPECT_EQ(px(15, 15), 0xFFFFFFu);
  EXPECT_EQ(px(44, 4), 0x101010u);
  EXPECT_EQ(px(55, 15), 0xFFFFFFu);
  // Without texturing the quad takes the vertex colour, whatever the environment mode.
  gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_REPLACE);
  gdi_pvg_color_u32(0xFF00FF00u);
  quad(80, 0, 100, 20);
  EXPECT_EQ(px(90, 10), 0x00FF00u);
}

TEST_F(GdiStateTest, TexImageRejectsBadImagesAndStorageBeyondTheTextureMemory) {
  int32_t id;
  gdi_pvg_gen_textures(1, &id);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  static uint8_t px[64 * 64 * 4];
  gdi_tex_image_rec good = image(4, 4, px);
  std::vector<std::pair<const char*, gdi_tex_image_rec>> bad;
  auto add = [&](const char* n, void (*f)(gdi_tex_image_rec*)) {
    gdi_tex_image_rec r = good;
    f(&r);
    bad.push_back({n, r});
  };
  add("target", [](gdi_tex_image_rec* r) { r->target = 35; });
  add("internal format", [](gdi_tex_image_rec* r) { r->internal_format = GDI_INTENSITY; });
  add("type", [](gdi_tex_image_rec* r) { r->type = GDI_FLOAT; });
  add("format", [](gdi_tex_image_rec* r) { r->format = r->internal_format = GDI_COLOR_INDEX; });
  add("level", [](gdi_tex_image_rec* r) { r->level = 12; });
  add("negative level", [](gdi_tex_image_rec* r) { r->level = -1; });
  add("width not a power of two", [](gdi_tex_image_rec* r) { r->width = 3; });
  add("width too large", [](gdi_tex_image_rec* r) { r->width = 4096; });
  add("height 0", [](gdi_tex_image_rec* r) { r->height = 0; });
  add("no pixels", [](gdi_tex_image_rec* r) { r->pixels = nullptr; });
  // Level 0 of 2^22 x 2^22 texels: storage far beyond 32 bits, and beyond the 1 MB pool.
  add("huge", [](gdi_tex_image_rec* r) { r->width = r->height = 2048, r->level = 11; });
  add("wide", [](gdi_tex_image_rec* r) { r->width = 2048, r->height = 1, r->level = 11; });
  for (auto& b : bad) {
    gdi_pvg_tex_image_2d(&b.second);
    EXPECT_EQ(w_->st.tex_own[id].has_pixels, 0) << b.first;
    EXPECT_EQ(w_->st.tex_mem_used, 0u) << b.first;
  }
  gdi_pvg_tex_image_2d(nullptr);

  // 4 x 4 RGBA: levels 4x4, 2x2, 1x1, rows of at least 32 bytes: 128 + 64 + 32 bytes.
  gdi_pvg_tex_image_2d(&good);
  const gdi_tex_slot& t = w_->st.tex_own[id];
  EXPECT_EQ(t.has_pixels, 1);
  EXPECT_EQ(t.levels, 3);
  EXPECT_EQ(t.size, 224u);
  EXPECT_EQ(w_->st.tex_mem_used, 8192u);
  // Later images must match the slot: another size or format is ignored, a smaller level is not.
  gdi_tex_image_rec other = image(8, 8, px);
  gdi_pvg_tex_image_2d(&other);
  EXPECT_EQ(t.width, 4);
  gdi_tex_image_rec lvl1 = image(2, 2, px, 1);
  gdi_pvg_tex_image_2d(&lvl1);
  gdi_tex_image_rec lvl3 = image(1, 1, px, 3);
  gdi_pvg_tex_image_2d(&lvl3);
  EXPECT_EQ(t.width, 4);
  EXPECT_EQ(w_->st.tex_mem_used, 8192u);

  // A second slot that does not fit the rest of the pool is ignored.
  int32_t id2;
  gdi_pvg_gen_textures(1, &id2);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id2));
  std::vector<uint8_t> big(512 * 512 * 4);
  gdi_tex_image_rec r = image(512, 512, big.data());
  gdi_pvg_tex_image_2d(&r);
  EXPECT_EQ(w_->st.tex_own[id2].has_pixels, 0);
  EXPECT_EQ(w_->st.tex_mem_used, 8192u);
}

// Two windows with different environment modes drawn alternately, with no paint request
// between them: each gets its own mode on the device.
TEST_F(GdiStateTest, WindowsKeepTheirOwnEnvironmentModes) {
  ASSERT_EQ(make(64, 64), 1);
  const uint32_t grey = 0xFF808080u;
  gdi_pvg_wdw* win[2] = {gdi_wdw_of(PROC, 0), gdi_wdw_of(PROC, 1)};
  const int32_t mode[2] = {GDI_REPLACE, GDI_MODULATE};
  for (int k = 0; k < 2; k++) {
    gdi_pvg_make_window_current(k);
    if (k == 1) ortho_2d(64, 64);
    int32_t id;
    gdi_pvg_gen_textures(1, &id);
    gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
    gdi_tex_image_rec r = image(1, 1, &grey);
    gdi_pvg_tex_image_2d(&r);
    gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, static_cast<float>(mode[k]));
    gdi_pvg_enable(GDI_TEXTURE_2D);
    gdi_pvg_color_u32(0xFFFF0000u);
  }
  for (int round = 0; round < 2; round++)
    for (int k = 0; k < 2; k++) {
      gdi_pvg_make_window_current(k);
      quad(10.0f * round, 0, 10.0f * round + 8, 8);
    }
  tsk_cur_proc = PROC;
  for (int round = 0; round < 2; round++) {
    gdi_pvg_make_window_current(0);
    EXPECT_EQ(px(10 * round + 4, 4), 0x808080u) << round;   // replace: the texel
    gdi_pvg_make_window_current(1);
    EXPECT_EQ(px(10 * round + 4, 4), 0x800000u) << round;   // modulate: texel x red
  }
  (void)win;
}

// The onscreen window's textures are shared: another window draws with its own copy, which
// must not keep pointing at the pixels once the onscreen window is gone.
TEST_F(GdiStateTest, SharedTexturesAreCopiedAndOutliveTheirOwner) {
  tsk_cur_proc = GDI_MNGR_PROC;
  gdi_pvg_mngr_push_alloc(GDI_MNGR_PROC);
  ASSERT_EQ(make(64, 64), 0);
  gdi_pvg_mngr_set_onscreen(0);
  gdi_pvg_make_window_current(0);
  int32_t id;
  gdi_pvg_gen_textures(1, &id);
  ASSERT_EQ(id, 0x10001);
  const uint32_t cyan = 0xFF00FFFFu;
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  gdi_tex_image_rec r = image(1, 1, &cyan);
  gdi_pvg_tex_image_2d(&r);

  tsk_cur_proc = PROC;
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  gdi_tex_image_rec mine = image(1, 1, &cyan);
  gdi_pvg_tex_image_2d(&mine);   // not this window's slot: ignored
  EXPECT_EQ(w_->st.tex_own[1].has_pixels, 0);
  gdi_pvg_enable(GDI_TEXTURE_2D);
  gdi_pvg_color_u32(0xFFFFFFFFu);
  quad(0, 0, 8, 8);
  EXPECT_EQ(px(4, 4), 0x00FFFFu);
  EXPECT_EQ(w_->st.tex_shared[1].in_use, 1);

  // The display manager's windows go; a device hand-over afterwards re-uploads this window.
  tsk_cur_proc = GDI_MNGR_PROC;
  gdi_pvg_destroy_window(0);
  tsk_cur_proc = PROC;
  EXPECT_EQ(w_->st.tex_shared[1].pixels, nullptr);
  {
    gdi_dev_guard g;
    gdi_state_release_textures(&w_->st);
    EXPECT_EQ(gdi_state_upload_textures(&w_->st, gdi_dev.dev), 0);
  }
  quad(10, 0, 18, 8);   // draws without reading freed memory
}

// ---------------------------------------------------------------------------------------------
// Device hand-over

TEST_F(GdiStateTest, HandOverSendsEveryRenderStateAgainAndKeepsTextures) {
  int32_t id;
  gdi_pvg_gen_textures(1, &id);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  const uint32_t red = 0xFFFF0000u;
  gdi_tex_image_rec r = image(1, 1, &red);
  gdi_pvg_tex_image_2d(&r);
  gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_MODULATE);
  gdi_pvg_blend_func(GDI_SRC_ALPHA, GDI_ONE_MINUS_SRC_ALPHA);

  auto scene = [this] {
    clear();
    gdi_pvg_disable(GDI_TEXTURE_2D);
    gdi_pvg_color_u32(0xFF0000FFu);
    quad(0, 0, 10, 10);
    gdi_pvg_enable(GDI_TEXTURE_2D);
    gdi_pvg_enable(GDI_BLEND);
    gdi_pvg_color4f(1, 1, 1, 0.5f);
    quad(0, 0, 10, 10);   // half texture red over blue
    gdi_pvg_disable(GDI_BLEND);
    return px(5, 5);
  };
  uint32_t before = scene();
  EXPECT_NEAR(chan(before, 16), 127, 2);
  EXPECT_NEAR(chan(before, 0), 128, 2);
  EXPECT_EQ(gdi_rs_cache_g.valid, 1);

  // The host resets its device: every state of the device returns to its default.
  sim_reset_D3Ddevice(0);
  ASSERT_EQ(disp_->dev->reset(), GFX_OK);
  sim_init_D3Ddevice();
  EXPECT_EQ(gdi_rs_cache_g.valid, 0);
  w_ = gdi_cur_wdw();
  ASSERT_NE(w_->st.tex_own[id].tex, nullptr);
  EXPECT_EQ(scene(), before);
}

// A device the host gave back holds its default states, whatever the cache remembers of the one
// before: a draw without texturing comes first after the hand-over (a band, a fill) and must not
// make the texture states remembered from before the hand-over count as sent. The texture's
// filters, wrap and environment mode are set here to values other than the device's defaults.
TEST_F(GdiStateTest, AfterAHandOverAnUntexturedDrawFirstLeavesEveryTextureStateToBeSentAgain) {
  int32_t id;
  gdi_pvg_gen_textures(1, &id);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  const uint32_t black_white[2] = {0xFF000000u, 0xFFFFFFFFu};
  gdi_tex_image_rec r = image(2, 1, black_white);
  gdi_pvg_tex_image_2d(&r);
  gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, GDI_TEXTURE_MAG_FILTER, GDI_LINEAR);
  gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, GDI_TEXTURE_MIN_FILTER, GDI_LINEAR);
  gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, GDI_TEXTURE_WRAP_S, GDI_CLAMP);
  gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, GDI_TEXTURE_WRAP_T, GDI_CLAMP);
  gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, GDI_REPLACE);

  // An untextured band, then the two texels stretched over 20 pixels in a colour that the
  // replace mode ignores: filtered, the pixels between the texel centres are greys.
  auto scene = [this] {
    clear();
    gdi_pvg_disable(GDI_TEXTURE_2D);
    gdi_pvg_color_u32(0xFF0000FFu);
    quad(0, 30, 20, 40);
    gdi_pvg_enable(GDI_TEXTURE_2D);
    gdi_pvg_color_u32(0xFFFF0000u);
    gdi_pvg_begin(GDI_QUADS);
    gdi_pvg_tex_coord2f(0, 0), v(0, 0);
    gdi_pvg_tex_coord2f(1, 0), v(20, 0);
    gdi_pvg_tex_coord2f(1, 1), v(20, 20);
    gdi_pvg_tex_coord2f(0, 1), v(0, 20);
    gdi_pvg_end();
    gdi_pvg_disable(GDI_TEXTURE_2D);
    std::vector<uint32_t> row;
    for (int32_t x = 0; x < 20; ++x) row.push_back(px(x, 10));
    return row;
  };
  const std::vector<uint32_t> before = scene();
  const uint32_t mid = before[10];
  EXPECT_EQ(chan(mid, 0), chan(mid, 16)) << "a grey";
  EXPECT_GT(chan(mid, 0), 0x20) << "filtered";
  EXPECT_LT(chan(mid, 0), 0xE0) << "filtered";

  sim_reset_D3Ddevice(0);
  ASSERT_EQ(disp_->dev->reset(), GFX_OK);
  sim_init_D3Ddevice();
  EXPECT_EQ(scene(), before);
}

// Waits (at most about 2 s) until another thread blocks on m, which the caller holds: glibc marks
// a mutex with waiters by a lock word of 2.
static bool wait_for_waiter(std::mutex& m) {
  for (int i = 0; i < 20000; i++) {
    if (__atomic_load_n(&m.native_handle()->__data.__lock, __ATOMIC_ACQUIRE) > 1) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

// Runs `call` on a second thread while the host holds the display mutex, and does what the
// host's reset does under that mutex once the call waits for it: the device is taken away and
// the window's device objects go. A state the test's draws never send marks the device.
static void host_takes_device_while(sim_fake_display* d, gdi_pvg_wdw* w, const std::function<void()>& call) {
  std::unique_lock<std::mutex> host(d->mtx);
  std::thread t(call);
  bool waiting = wait_for_waiter(d->mtx);
  gdi_dev.dev = nullptr;
  gdi_wdw_release_dev_objs(w);
  d->dev->set_render_state(GFX_RS_ALPHAREF, 77);
  host.unlock();
  t.join();
  EXPECT_TRUE(waiting) << "the call never waited for the display mutex";
}

TEST_F(GdiStateTest, ACallWaitingForTheMutexWhileTheHostTakesTheDeviceLeavesTheDeviceAlone) {
  int32_t id;
  gdi_pvg_gen_textures(1, &id);
  gdi_pvg_bind_texture(GDI_TEXTURE_2D, static_cast<uint32_t>(id));
  const uint32_t red = 0xFFFF0000u;
  gdi_tex_image_rec r = image(1, 1, &red);
  // A texture image keeps its pixels for the hand-over and uploads nothing.
  host_takes_device_while(disp_, w_, [&] { gdi_pvg_tex_image_2d(&r); });
  EXPECT_EQ(w_->st.tex_own[id].has_pixels, 1);
  EXPECT_EQ(w_->st.tex_own[id].tex, nullptr);
  sim_init_D3Ddevice();
  ASSERT_NE(w_->st.tex_own[id].tex, nullptr);

  // A draw sends nothing to the device the host has taken.
  gdi_pvg_color_u32(0xFFFFFFFFu);
  gdi_pvg_begin(GDI_QUADS);
  v(0, 0), v(10, 0), v(10, 10), v(0, 10);
  gdi_rs_cache_invalidate();
  host_takes_device_while(disp_, w_, [] { gdi_pvg_end(); });
  uint32_t ref = 0;
  disp_->dev->get_render_state(GFX_RS_ALPHAREF, &ref);
  EXPECT_EQ(ref, 77u);

  // Given back, the device draws with the texture made from the kept pixels.
  sim_init_D3Ddevice();
  gdi_pvg_enable(GDI_TEXTURE_2D);
  quad(0, 0, 10, 10);
  EXPECT_EQ(px(5, 5), 0xFF0000u);
}

// ---------------------------------------------------------------------------------------------
// Client arrays

TEST_F(GdiStateTest, ArraysWithStrideZeroAreTightlyPacked) {
  const float pos[] = {10.5f, 5.5f, 0, 20.5f, 5.5f, 0, 30.5f, 5.5f, 0};
  const float col[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  gdi_array_rec vr = {3, GDI_FLOAT, 0, 3, pos};
  gdi_array_rec cr = {3, GDI_FLOAT, 0, 3, col};
  gdi_pvg_vertex_pointer(&vr);
  gdi_pvg_color_pointer(&cr);
  gdi_pvg_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_pvg_enable_client_state(GDI_COLOR_ARRAY);
  EXPECT_EQ(w_->st.arr_vertex.checked, 3u);
  gdi_pvg_draw_arrays(GDI_POINTS, 0, 3);
  EXPECT_EQ(px(10, 5), 0xFF0000u);
  EXPECT_EQ(px(20, 5), 0x00FF00u);
  EXPECT_EQ(px(30, 5), 0x0000FFu);
}

TEST_F(GdiStateTest, LongArrayDrawsAndIndexedDrawsFeedEveryElement) {
  std::vector<float> pos;
  for (int i = 0; i < 450; i++) {
    pos.push_back(static_cast<float>(i % 150) + 0.5f);
    pos.push_back(static_cast<float>(i / 150) * 10.0f + 0.5f);
    pos.push_back(0);
  }
  gdi_array_rec vr = {3, GDI_FLOAT, 12, 450, pos.data()};
  gdi_pvg_vertex_pointer(&vr);
  gdi_pvg_enable_client_state(GDI_VERTEX_ARRAY);
  gdi_pvg_color_u32(0xFFFFFFFFu);
  gdi_pvg_draw_arrays(GDI_POINTS, 0, 450);   // yields the drawing lock twice on the way
  for (int row = 0; row < 3; row++) EXPECT_EQ(lit_in_row(row * 10, 0, 149), 150) << row;

  struct {
    int32_t type;
    bool draws;
  } types[] = {{GDI_UNSIGNED_BYTE, true}, {GDI_UNSIGNED_SHORT, true}, {GDI_UNSIGNED_INT, true}, {GDI_FLOAT, false}};
  for (auto& t : types) {
    clear();
    const uint8_t i8[] = {5, 160};
    const uint16_t i16[] = {5, 160};
    const uint32_t i32[] = {5, 160};
    const void* idx = t.type == GDI_UNSIGNED_BYTE ? static_cast<const void*>(i8)
                      : t.type == GDI_UNSIGNED_SHORT ? static_cast<const void*>(i16)
                                                     : static_cast<const void*>(i32);
    gdi_pvg_draw_elements(GDI_POINTS, 2, t.type, idx);
    EXPECT_EQ(lit(5, 0), t.draws) << t.type;
    EXPECT_EQ(lit(10, 10), t.draws) << t.type;
    EXPECT_EQ(lit_in_row(0, 0, 149) + lit_in_row(10, 0, 149), t.draws ? 2 : 0) << t.type;
  }
  clear();
  gdi_pvg_draw_elements(GDI_POINTS, 2, GDI_UNSIGNED_BYTE, nullptr);
  const uint32_t far_idx[] = {0xFFFFFFF0u, 0x80000000u};
  gdi_pvg_draw_elements(GDI_POINTS, 2, GDI_UNSIGNED_INT, far_idx);   // beyond the array: skipped
  gdi_pvg_draw_arrays(GDI_POINTS, INT32_MAX - 1, 5);
  gdi_pvg_array_element(-1);
  EXPECT_EQ(lit_in_row(0, 0, 149), 0);
}

// ---------------------------------------------------------------------------------------------
// Bad arguments

TEST_F(GdiStateTest, CallsWithoutAWindowOrWithBadRecordsDoNothing) {
  gdi_state before = w_->st;
  gdi_pvg_vertex_pointer(nullptr);
  gdi_pvg_color_pointer(nullptr);
  gdi_pvg_tex_coord_pointer(nullptr);
  gdi_pvg_ortho(nullptr);
  gdi_pvg_frustum(nullptr);
  gdi_pvg_mult_matrix(nullptr);
  gdi_pvg_tex_image_2d(nullptr);
  gdi_pvg_begin(43);
  gdi_pvg_begin(54);
  gdi_pvg_matrix_mode(41);
  gdi_pvg_enable_client_state(14);
  gdi_pvg_bind_texture(33, 5);
  gdi_pvg_tex_parameteri(GDI_TEXTURE_2D, 72, GDI_LINEAR);
  gdi_pvg_tex_envf(58, GDI_TEXTURE_ENV_MODE, GDI_REPLACE);
  gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, NAN);
  gdi_pvg_tex_envf(GDI_TEXTURE_ENV, GDI_TEXTURE_ENV_MODE, 1e20f);
  gdi_pvg_clear(0x1);
  EXPECT_EQ(memcmp(&before, &w_->st, sizeof before), 0);

  // A process without a window set: every call returns 0 and touches nothing.
  tsk_cur_proc = 29;
  int32_t ids[2] = {5, 5};
  EXPECT_EQ(gdi_pvg_begin(GDI_POINTS), 0);
  EXPECT_EQ(gdi_pvg_vertex3f(1, 1, 1), 0);
  EXPECT_EQ(gdi_pvg_end(), 0);
  EXPECT_EQ(gdi_pvg_gen_textures(2, ids), 0);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(gdi_pvg_is_enabled(GDI_BLEND), 0);
  EXPECT_EQ(gdi_pvg_draw_arrays(GDI_POINTS, 0, 10), 0);
  EXPECT_EQ(gdi_pvg_clear(GDI_COLOR_BUFFER_BIT), 0);
  tsk_cur_proc = 40;
  EXPECT_EQ(gdi_pvg_push_matrix(), 0);
  tsk_cur_proc = PROC;
  EXPECT_EQ(memcmp(&before, &w_->st, sizeof before), 0);
}

}  // namespace
