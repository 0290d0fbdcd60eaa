// The drawing device: argument checks, the lost state, object lifetimes, format conversions,
// bitmap files, the pipeline's rules (pixel centres, fill rule, clipping, culling, depth, alpha
// test, blending, texture sampling) and pictures of every kind of scene against kept references.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gfx_scenes.h"
#include "plat_gfx.h"
#include "plat_gfx_int.h"
#include "test_tmp_dir.h"

namespace {

uint32_t fbits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// A device with a lockable A8R8G8B8 render target of w x h, a depth surface, and helpers to
// draw pre-transformed or model-space vertices and read pixels.
struct GfxFixture : ::testing::Test {
  gfx_device* dev = nullptr;
  gfx_surface* rt = nullptr;
  gfx_surface* ds = nullptr;
  uint32_t w = 32, h = 32;

  void SetUp() override { make(32, 32); }
  void TearDown() override { drop(); }

  void make(uint32_t ww, uint32_t hh) {
    drop();
    w = ww;
    h = hh;
    ASSERT_EQ(gfx_device::create(64, 48, &dev), GFX_OK);
    ASSERT_EQ(dev->create_render_target(w, h, GFX_FMT_A8R8G8B8, true, &rt), GFX_OK);
    ASSERT_EQ(dev->create_depth_stencil_surface(w, h, GFX_FMT_D16, &ds), GFX_OK);
    ASSERT_EQ(dev->set_render_target(0, rt), GFX_OK);
    ASSERT_EQ(dev->set_depth_stencil_surface(ds), GFX_OK);
    ASSERT_EQ(dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0, 1.0f, 0), GFX_OK);
    dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
    // Colour and alpha are texture times vertex colour (the untextured case reads white).
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  }
  void drop() {
    if (ds) ds->release();
    if (rt) rt->release();
    if (dev) dev->release();
    ds = rt = nullptr;
    dev = nullptr;
  }
  uint32_t px(uint32_t x, uint32_t y) const {
    uint32_t c;
    memcpy(&c, rt->data() + size_t(y) * rt->pitch() + 4 * x, 4);
    return c;
  }
  uint32_t count(uint32_t color, uint32_t mask = 0xFFFFFFFFu) const {
    uint32_t n = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) n += (px(x, y) & mask) == (color & mask);
    return n;
  }
  // Screen-space vertices: x, y, z, rhw, colour, u, v.
  struct tv {
    float x, y, z, rhw;
    uint32_t c;
    float u, v;
  };
  int32_t draw_t(gfx_prim p, uint32_t n, const tv* v) {
    dev->set_fvf(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    dev->begin_scene();
    int32_t r = dev->draw_primitive_up(p, n, v, sizeof(tv));
    dev->end_scene();
    return r;
  }
  int32_t draw_m(gfx_prim p, uint32_t n, const scene_vertex* v) {
    dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    dev->begin_scene();
    int32_t r = dev->draw_primitive_up(p, n, v, sizeof(scene_vertex));
    dev->end_scene();
    return r;
  }
  // Pixel-coordinate transform for model-space vertices: x, y as pixels, y downwards.
  void pixel_ortho() {
    gfx_matrix p = scene_ortho(0, float(w), float(h), 0, 0, 1), id = scene_identity();
    dev->set_transform(GFX_TS_PROJECTION, &p);
    dev->set_transform(GFX_TS_VIEW, &id);
    dev->set_transform(GFX_TS_WORLD, &id);
  }
  void fill_quad(float x0, float y0, float x1, float y1, uint32_t c, float z = 0.5f) {
    tv v[4] = {{x0, y0, z, 1, c, 0, 0}, {x1, y0, z, 1, c, 1, 0}, {x0, y1, z, 1, c, 0, 1}, {x1, y1, z, 1, c, 1, 1}};
    ASSERT_EQ(draw_t(GFX_PT_TRIANGLESTRIP, 2, v), GFX_OK);
  }
};

// ---- argument checks ----

TEST_F(GfxFixture, BadArgumentsAnswerErrorsAndChangeNothing) {
  gfx_surface* s = nullptr;
  gfx_texture* t = nullptr;
  gfx_render_to_surface* rts = nullptr;
  gfx_rect outside{0, 0, int32_t(w) + 1, 4};
  gfx_rect inverted{5, 5, 2, 8};
  gfx_viewport big{0, 0, w + 1, h, 0, 1};
  gfx_viewport badz{0, 0, w, h, 0.8f, 0.2f};
  uint8_t mem[64] = {};
  gfx_rect r4{0, 0, 4, 4};
  struct {
    const char* what;
    int32_t got;
    int32_t want;
  } cases[] = {
      {"create null out", gfx_device::create(8, 8, nullptr), GFX_E_INVALIDCALL},
      {"rt zero width", dev->create_render_target(0, 8, GFX_FMT_X8R8G8B8, false, &s), GFX_E_INVALIDCALL},
      {"rt huge", dev->create_render_target(1u << 20, 8, GFX_FMT_X8R8G8B8, false, &s), GFX_E_INVALIDCALL},
      {"rt null out", dev->create_render_target(8, 8, GFX_FMT_X8R8G8B8, false, nullptr), GFX_E_INVALIDCALL},
      {"rt depth format", dev->create_render_target(8, 8, GFX_FMT_D16, false, &s), GFX_E_NOTAVAILABLE},
      {"depth colour format", dev->create_depth_stencil_surface(8, 8, GFX_FMT_X8R8G8B8, &s), GFX_E_NOTAVAILABLE},
      {"offscreen P8", dev->create_offscreen_plain_surface(8, 8, GFX_FMT_P8, GFX_POOL_SCRATCH, &s), GFX_E_NOTAVAILABLE},
      {"texture too many levels", dev->create_texture(8, 8, 5, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_E_INVALIDCALL},
      {"texture zero", dev->create_texture(0, 8, 1, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_E_INVALIDCALL},
      {"rts null device", gfx_create_render_to_surface(nullptr, 8, 8, GFX_FMT_X8R8G8B8, &rts), GFX_E_INVALIDCALL},
      {"render target null", dev->set_render_target(0, nullptr), GFX_E_INVALIDCALL},
      {"render target index 1", dev->set_render_target(1, rt), GFX_E_INVALIDCALL},
      {"depth as render target", dev->set_render_target(0, ds), GFX_E_INVALIDCALL},
      {"colour as depth", dev->set_depth_stencil_surface(rt), GFX_E_INVALIDCALL},
      {"viewport outside", dev->set_viewport(&big), GFX_E_INVALIDCALL},
      {"viewport z inverted", dev->set_viewport(&badz), GFX_E_INVALIDCALL},
      {"viewport null", dev->set_viewport(nullptr), GFX_E_INVALIDCALL},
      {"scissor outside", dev->set_scissor_rect(&outside), GFX_E_INVALIDCALL},
      {"scissor inverted", dev->set_scissor_rect(&inverted), GFX_E_INVALIDCALL},
      {"render state value", dev->set_render_state(GFX_RS_ZFUNC, 9), GFX_E_INVALIDCALL},
      {"render state kind", dev->set_render_state(gfx_render_state(99), 0), GFX_E_INVALIDCALL},
      {"cull value", dev->set_render_state(GFX_RS_CULLMODE, 0), GFX_E_INVALIDCALL},
      {"point size NaN", dev->set_render_state(GFX_RS_POINTSIZE, fbits(NAN)), GFX_E_INVALIDCALL},
      {"stage 1", dev->set_texture_stage_state(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE), GFX_E_INVALIDCALL},
      {"stage op", dev->set_texture_stage_state(0, GFX_TSS_COLOROP, 77), GFX_E_INVALIDCALL},
      {"sampler address", dev->set_sampler_state(0, GFX_SAMP_ADDRESSU, 2), GFX_E_INVALIDCALL},
      {"sampler 1", dev->set_sampler_state(1, GFX_SAMP_MAGFILTER, GFX_TEXF_POINT), GFX_E_INVALIDCALL},
      {"fvf two positions", dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_XYZRHW), GFX_E_INVALIDCALL},
      {"fvf no position", dev->set_fvf(GFX_FVF_DIFFUSE), GFX_E_INVALIDCALL},
      {"fvf unknown bit", dev->set_fvf(GFX_FVF_XYZ | 0x8000), GFX_E_INVALIDCALL},
      {"transform null", dev->set_transform(GFX_TS_VIEW, nullptr), GFX_E_INVALIDCALL},
      {"draw outside scene", dev->draw_primitive_up(GFX_PT_POINTLIST, 1, mem, 24), GFX_E_INVALIDCALL},
      {"end without begin", dev->end_scene(), GFX_E_INVALIDCALL},
      {"clear rect count without rects", dev->clear(2, nullptr, GFX_CLEAR_TARGET, 0, 1, 0), GFX_E_INVALIDCALL},
      {"clear depth out of range", dev->clear(0, nullptr, GFX_CLEAR_ZBUFFER, 0, 2.0f, 0), GFX_E_INVALIDCALL},
      {"fill outside", dev->color_fill(rt, &outside, 0), GFX_E_INVALIDCALL},
      {"fill null", dev->color_fill(nullptr, nullptr, 0), GFX_E_INVALIDCALL},
      {"fill depth", dev->color_fill(ds, nullptr, 0), GFX_E_INVALIDCALL},
      {"stretch onto itself", dev->stretch_rect(rt, nullptr, rt, nullptr, GFX_TEXF_NONE), GFX_E_INVALIDCALL},
      {"stretch null", dev->stretch_rect(nullptr, nullptr, rt, nullptr, GFX_TEXF_NONE), GFX_E_INVALIDCALL},
      {"load null source", gfx_load_surface_from_memory(rt, &r4, nullptr, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load P8 without palette", gfx_load_surface_from_memory(rt, &r4, mem, GFX_FMT_P8, 4, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load short pitch", gfx_load_surface_from_memory(rt, &r4, mem, GFX_FMT_A8R8G8B8, 15, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load outside", gfx_load_surface_from_memory(rt, &outside, mem, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load sizes differ", gfx_load_surface_from_memory(rt, nullptr, mem, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load into depth", gfx_load_surface_from_memory(ds, &r4, mem, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, GFX_FILTER_NONE), GFX_E_INVALIDCALL},
      {"load bad filter", gfx_load_surface_from_memory(rt, &r4, mem, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, 77), GFX_E_INVALIDCALL},
      {"save null path", gfx_save_surface_to_bmp(nullptr, rt, nullptr), GFX_E_INVALIDCALL},
      {"save depth", gfx_save_surface_to_bmp("/tmp/x.bmp", ds, nullptr), GFX_E_INVALIDCALL},
      {"lock null", rt->lock_rect(nullptr, nullptr, 0), GFX_E_INVALIDCALL},
      {"unlock unlocked", rt->unlock_rect(), GFX_E_INVALIDCALL},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(rts, nullptr);
  EXPECT_EQ(dev->live_objects(), 2u);   // only the fixture's two surfaces
  EXPECT_EQ(count(0), w * h);           // nothing was drawn or filled
  gfx_viewport vp;
  dev->get_viewport(&vp);
  EXPECT_EQ(vp.width, w);
}

TEST_F(GfxFixture, DrawChecksItsVertexCountAndStride) {
  tv v[3] = {{1, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {20, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 20, 0, 1, 0xFFFFFFFF, 0, 0}};
  dev->set_fvf(GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
  dev->begin_scene();
  EXPECT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLELIST, 0, v, sizeof(tv)), GFX_E_INVALIDCALL);
  EXPECT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLELIST, 1, nullptr, sizeof(tv)), GFX_E_INVALIDCALL);
  EXPECT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLELIST, 1, v, 20), GFX_E_INVALIDCALL);   // shorter than a vertex
  EXPECT_EQ(dev->draw_primitive_up(gfx_prim(9), 1, v, sizeof(tv)), GFX_E_INVALIDCALL);
  EXPECT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLELIST, 0xFFFFFFFFu, v, sizeof(tv)), GFX_E_INVALIDCALL);
  dev->end_scene();
  EXPECT_EQ(count(0), w * h);
}

TEST_F(GfxFixture, LockRulesOfSurfaces) {
  gfx_surface* hidden = nullptr;
  ASSERT_EQ(dev->create_render_target(8, 8, GFX_FMT_X8R8G8B8, false, &hidden), GFX_OK);
  gfx_locked_rect lr;
  EXPECT_EQ(hidden->lock_rect(&lr, nullptr, 0), GFX_E_INVALIDCALL);   // not lockable
  hidden->release();
  gfx_rect rc{2, 3, 5, 6};
  ASSERT_EQ(rt->lock_rect(&lr, &rc, 0), GFX_OK);
  EXPECT_EQ(lr.pitch, int32_t(w * 4));
  EXPECT_EQ(static_cast<uint8_t*>(lr.bits), rt->data() + 3 * lr.pitch + 2 * 4);
  EXPECT_EQ(rt->lock_rect(&lr, nullptr, 0), GFX_E_INVALIDCALL);   // already locked
  uint8_t mem[64] = {};
  gfx_rect r4{0, 0, 4, 4};
  EXPECT_EQ(gfx_load_surface_from_memory(rt, &r4, mem, GFX_FMT_A8R8G8B8, 16, nullptr, &r4, GFX_FILTER_NONE),
            GFX_E_INVALIDCALL);   // a locked surface is not written behind the locker's back
  EXPECT_EQ(rt->unlock_rect(), GFX_OK);
}

// ---- lost state and reset ----

TEST_F(GfxFixture, LostDeviceAnswersLostUntilReset) {
  gfx_surface* s = nullptr;
  gfx_texture* t = nullptr;
  gfx_render_to_surface* rts = nullptr;
  dev->set_render_state(GFX_RS_ZENABLE, 1);
  dev->inject_lost(false);
  EXPECT_EQ(dev->test_cooperative_level(), GFX_E_DEVICELOST);
  EXPECT_EQ(dev->present(), GFX_E_DEVICELOST);
  EXPECT_EQ(dev->reset(), GFX_E_DEVICELOST);   // not yet resettable
  dev->allow_reset();
  EXPECT_EQ(dev->test_cooperative_level(), GFX_E_DEVICENOTRESET);
  int32_t L = GFX_E_DEVICENOTRESET;
  EXPECT_EQ(dev->create_render_target(8, 8, GFX_FMT_X8R8G8B8, false, &s), L);
  EXPECT_EQ(dev->create_depth_stencil_surface(8, 8, GFX_FMT_D16, &s), L);
  EXPECT_EQ(dev->create_texture(8, 8, 1, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT, &t), L);
  EXPECT_EQ(gfx_create_render_to_surface(dev, 8, 8, GFX_FMT_X8R8G8B8, &rts), L);
  EXPECT_EQ(dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFFFFFF, 1, 0), L);
  EXPECT_EQ(dev->color_fill(rt, nullptr, 0xFFFFFFFF), L);
  EXPECT_EQ(dev->begin_scene(), L);
  EXPECT_EQ(dev->present(), L);
  uint32_t one = 0xFFFFFFFF;
  gfx_rect r1{0, 0, 1, 1};
  EXPECT_EQ(gfx_load_surface_from_memory(rt, &r1, &one, GFX_FMT_A8R8G8B8, 4, nullptr, &r1, GFX_FILTER_NONE), L);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(count(0), w * h);
  // Managed and scratch objects are still made: they live outside the device.
  gfx_texture* managed = nullptr;
  EXPECT_EQ(dev->create_texture(8, 8, 1, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &managed), GFX_OK);

  // Reset needs every default-pool object released first.
  EXPECT_EQ(dev->reset(), GFX_E_INVALIDCALL);
  EXPECT_EQ(dev->default_pool_objects(), 2u);
  ds->release();
  rt->release();
  ds = rt = nullptr;
  EXPECT_EQ(dev->default_pool_objects(), 0u);
  EXPECT_EQ(dev->reset(), GFX_OK);
  EXPECT_EQ(dev->test_cooperative_level(), GFX_OK);
  EXPECT_EQ(dev->present(), GFX_OK);
  uint32_t z = 9;
  dev->get_render_state(GFX_RS_ZENABLE, &z);
  EXPECT_EQ(z, 0u);   // states are back at their defaults
  gfx_surface* cur = nullptr;
  gfx_surface* back = nullptr;
  dev->get_render_target(0, &cur);
  dev->get_back_buffer(&back);
  EXPECT_EQ(cur, back);
  cur->release();
  back->release();
  managed->release();
  EXPECT_EQ(dev->live_objects(), 0u);
}

// ---- lifetimes ----

TEST(GfxLifetime, ObjectsOutliveTheDeviceReleaseSafely) {
  gfx_device* dev = nullptr;
  ASSERT_EQ(gfx_device::create(16, 16, &dev), GFX_OK);
  gfx_texture* t = nullptr;
  gfx_surface* lvl = nullptr;
  gfx_surface* back = nullptr;
  ASSERT_EQ(dev->create_texture(16, 16, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
  EXPECT_EQ(t->level_count(), 5u);
  ASSERT_EQ(t->get_surface_level(2, &lvl), GFX_OK);
  EXPECT_EQ(lvl->width(), 4u);
  ASSERT_EQ(dev->get_back_buffer(&back), GFX_OK);
  EXPECT_EQ(dev->set_texture(0, t), GFX_OK);
  t->release();   // the level and the binding keep it
  EXPECT_EQ(dev->live_objects(), 1u);
  EXPECT_EQ(dev->release(), 0u);   // the host lets go first; the objects stay usable
  gfx_locked_rect lr;
  ASSERT_EQ(lvl->lock_rect(&lr, nullptr, 0), GFX_OK);
  memset(lr.bits, 0x7F, 16);
  EXPECT_EQ(lvl->unlock_rect(), GFX_OK);
  ASSERT_EQ(back->lock_rect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  EXPECT_EQ(static_cast<uint8_t*>(lr.bits)[0], 0);
  back->unlock_rect();
  EXPECT_EQ(lvl->release(), 0u);   // frees the texture
  EXPECT_EQ(back->release(), 0u);  // and the last reference frees the device (the sanitizer build checks)
}

// ---- format conversions ----

TEST_F(GfxFixture, LoadsConvertEveryFormat) {
  gfx_palette_entry pal[256] = {};
  pal[1] = {0x11, 0x22, 0x33, 0x80};   // flags byte is the alpha
  pal[2] = {0xFF, 0x00, 0x7F, 0x00};
  const uint8_t p8[] = {1, 2, 9, 1};
  const uint8_t argb[] = {0x33, 0x22, 0x11, 0x80, 0x01, 0x02, 0x03, 0x00};   // B G R A
  const uint8_t xbgr[] = {0x11, 0x22, 0x33, 0x00, 0xAA, 0xBB, 0xCC, 0x55};   // R G B X
  const uint8_t rgb24[] = {0x33, 0x22, 0x11, 0x03, 0x02, 0x01};              // B G R
  struct {
    const char* what;
    gfx_format src_fmt, dst_fmt;
    const void* src;
    uint32_t pitch, n;
    uint32_t want[4];
  } cases[] = {
      {"P8 to A8R8G8B8", GFX_FMT_P8, GFX_FMT_A8R8G8B8, p8, 4, 4, {0x80112233, 0x00FF007F, 0x00000000, 0x80112233}},
      {"P8 to X8R8G8B8", GFX_FMT_P8, GFX_FMT_X8R8G8B8, p8, 4, 2, {0xFF112233, 0xFFFF007F}},
      {"A8R8G8B8 to A8R8G8B8", GFX_FMT_A8R8G8B8, GFX_FMT_A8R8G8B8, argb, 8, 2, {0x80112233, 0x00030201}},
      {"A8R8G8B8 to X8R8G8B8", GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, argb, 8, 2, {0xFF112233, 0xFF030201}},
      {"X8B8G8R8 to X8R8G8B8", GFX_FMT_X8B8G8R8, GFX_FMT_X8R8G8B8, xbgr, 8, 2, {0xFF112233, 0xFFAABBCC}},
      {"X8B8G8R8 to A8R8G8B8", GFX_FMT_X8B8G8R8, GFX_FMT_A8R8G8B8, xbgr, 8, 2, {0xFF112233, 0xFFAABBCC}},
      {"R8G8B8 to A8R8G8B8", GFX_FMT_R8G8B8, GFX_FMT_A8R8G8B8, rgb24, 6, 2, {0xFF112233, 0xFF010203}},
  };
  for (const auto& c : cases) {
    gfx_surface* s = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(4, 1, c.dst_fmt, GFX_POOL_SCRATCH, &s), GFX_OK);
    gfx_rect rc{0, 0, int32_t(c.n), 1};
    ASSERT_EQ(gfx_load_surface_from_memory(s, &rc, c.src, c.src_fmt, c.pitch, pal, &rc, GFX_FILTER_DEFAULT), GFX_OK)
        << c.what;
    for (uint32_t i = 0; i < c.n; ++i) {
      uint32_t got;
      memcpy(&got, s->data() + 4 * i, 4);
      EXPECT_EQ(got, c.want[i]) << c.what << " pixel " << i;
    }
    s->release();
  }
}

// A whole picture of palette indexes (every index, more pixels than the palette has entries)
// takes each pixel's colour from its own entry, the flags byte as alpha or opaque.
TEST_F(GfxFixture, LargeIndexedLoadsTakeEveryPixelFromItsOwnEntry) {
  gfx_palette_entry pal[256];
  for (uint32_t i = 0; i < 256; ++i)
    pal[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), uint8_t(i ^ 0x5A)};
  constexpr uint32_t W = 64, H = 9;
  uint8_t img[H][W];
  for (uint32_t y = 0; y < H; ++y)
    for (uint32_t x = 0; x < W; ++x) img[y][x] = uint8_t(y * W + x * 3 + y);
  for (gfx_format f : {GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8}) {
    gfx_surface* s = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(W, H, f, GFX_POOL_SCRATCH, &s), GFX_OK);
    gfx_rect rc{0, 0, int32_t(W), int32_t(H)};
    ASSERT_EQ(gfx_load_surface_from_memory(s, &rc, img, GFX_FMT_P8, W, pal, &rc, GFX_FILTER_NONE), GFX_OK);
    for (uint32_t y = 0; y < H; ++y)
      for (uint32_t x = 0; x < W; ++x) {
        const gfx_palette_entry& e = pal[img[y][x]];
        const uint32_t a = f == GFX_FMT_X8R8G8B8 ? 0xFFu : e.flags;
        const uint32_t want = a << 24 | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
        uint32_t got;
        memcpy(&got, s->data() + size_t(y) * s->pitch() + 4 * x, 4);
        ASSERT_EQ(got, want) << "format " << f << " at " << x << ", " << y;
      }
    s->release();
  }
}

TEST_F(GfxFixture, LoadTakesTheSourceRectangleAndPitch) {
  // A 6 x 3 image with a padded pitch of 32 bytes; the rectangle (2, 1)-(5, 3) goes to (10, 20).
  uint32_t img[3][8] = {};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) img[y][x] = 0xFF000000u | uint32_t(y << 8 | x);
  gfx_rect src{2, 1, 5, 3}, dst{10, 20, 13, 22};
  ASSERT_EQ(gfx_load_surface_from_memory(rt, &dst, img, GFX_FMT_A8R8G8B8, 32, nullptr, &src, GFX_FILTER_NONE), GFX_OK);
  EXPECT_EQ(px(10, 20), 0xFF000102u);
  EXPECT_EQ(px(12, 21), 0xFF000204u);
  EXPECT_EQ(px(9, 20), 0u);
  EXPECT_EQ(px(13, 21), 0u);
  EXPECT_EQ(count(0), w * h - 6);
}

TEST_F(GfxFixture, SurfaceCopiesConvertAndKeepTheRectangle) {
  gfx_surface* x8 = nullptr;
  gfx_surface* r8 = nullptr;
  ASSERT_EQ(dev->create_offscreen_plain_surface(w, h, GFX_FMT_X8R8G8B8, GFX_POOL_SYSTEMMEM, &x8), GFX_OK);
  ASSERT_EQ(dev->create_offscreen_plain_surface(4, 4, GFX_FMT_R8G8B8, GFX_POOL_SCRATCH, &r8), GFX_OK);
  gfx_rect a{4, 4, 8, 8};
  dev->color_fill(rt, &a, 0x40ABCDEF);
  ASSERT_EQ(gfx_load_surface_from_surface(x8, nullptr, rt, nullptr, GFX_FILTER_NONE), GFX_OK);
  uint32_t c;
  memcpy(&c, x8->data() + 5 * x8->pitch() + 5 * 4, 4);
  EXPECT_EQ(c, 0xFFABCDEFu);   // X is written as 0xFF
  ASSERT_EQ(gfx_load_surface_from_surface(r8, nullptr, rt, &a, GFX_FILTER_NONE), GFX_OK);
  EXPECT_EQ(r8->data()[0], 0xEF);
  EXPECT_EQ(r8->data()[1], 0xCD);
  EXPECT_EQ(r8->data()[2], 0xAB);
  // Device copy between surfaces of the same size.
  gfx_surface* rt2 = nullptr;
  ASSERT_EQ(dev->create_render_target(w, h, GFX_FMT_A8R8G8B8, true, &rt2), GFX_OK);
  gfx_rect d{0, 0, 4, 4};
  EXPECT_EQ(dev->stretch_rect(rt, &a, rt2, &d, GFX_TEXF_LINEAR), GFX_OK);
  memcpy(&c, rt2->data(), 4);
  EXPECT_EQ(c, 0x40ABCDEFu);
  gfx_rect d5{0, 0, 5, 4};
  EXPECT_EQ(dev->stretch_rect(rt, &a, rt2, &d5, GFX_TEXF_NONE), GFX_E_INVALIDCALL);   // sizes differ
  rt2->release();
  r8->release();
  x8->release();
}

// ---- bitmap files ----

std::string run(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TEST_F(GfxFixture, SavesABitmapThatImageMagickReads) {
  gfx_rect top{0, 0, int32_t(w), 1};
  dev->color_fill(rt, nullptr, 0xFF000000);
  dev->color_fill(rt, &top, 0xFF102030);
  dev->color_fill(rt, &(const gfx_rect&)gfx_rect{0, 0, 1, 1}, 0xFFFF0000);
  test_tmp_dir tmp;
  std::string path = tmp.file("gfx_save_test.bmp");
  gfx_rect part{0, 0, 7, 5};   // 7 columns: rows are padded from 21 to 24 bytes
  ASSERT_EQ(gfx_save_surface_to_bmp(path.c_str(), rt, &part), GFX_OK);
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
  ASSERT_EQ(b.size(), 54u + 24u * 5u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(b[10], 54);
  EXPECT_EQ(b[18], 7);
  EXPECT_EQ(b[22], 5);
  EXPECT_EQ(b[28], 24);
  // Bottom row first: the top row (red, then 0x102030) is the last one in the file.
  size_t last = 54 + 24 * 4;
  EXPECT_EQ(b[last + 0], 0x00);
  EXPECT_EQ(b[last + 2], 0xFF);
  EXPECT_EQ(b[last + 3], 0x30);
  EXPECT_EQ(b[last + 4], 0x20);
  EXPECT_EQ(b[last + 5], 0x10);
  EXPECT_EQ(b[54], 0x00);
  std::string id = run("identify -format '%m %w %h' '" + path + "' 2>&1");
  EXPECT_EQ(id, "BMP3 7 5");   // the version with the 40-byte information header
  std::string pix = run("convert '" + path + "' -format '%[pixel:p{1,0}]' info: 2>&1");
  EXPECT_NE(pix.find("(16,32,48)"), std::string::npos) << pix;
  EXPECT_EQ(gfx_save_surface_to_bmp("/nonexistent-dir/x.bmp", rt, nullptr), GFX_E_FILE);
  remove(path.c_str());
}

// ---- pipeline rules ----

TEST_F(GfxFixture, PixelCentresLieOnWholeCoordinates) {
  // A rectangle from 0 to 10 covers pixels 0..9; moved by half a pixel it covers 1..10.
  fill_quad(0, 0, 10, 10, 0xFFFFFFFF);
  EXPECT_EQ(count(0xFFFFFFFF), 100u);
  EXPECT_EQ(px(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(px(9, 9), 0xFFFFFFFFu);
  EXPECT_EQ(px(10, 9), 0u);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  fill_quad(0.5f, 0.5f, 10.5f, 10.5f, 0xFFFFFFFF);
  EXPECT_EQ(count(0xFFFFFFFF), 100u);
  EXPECT_EQ(px(0, 0), 0u);
  EXPECT_EQ(px(10, 10), 0xFFFFFFFFu);
  // Model space through an orthographic matrix shifted by half a pixel, as the drawing
  // interface builds it: x = 0.5 lands on the centre of pixel 0.
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  gfx_matrix p = scene_ortho(0.5f, float(w) + 0.5f, float(h) + 0.5f, 0.5f, 0, 1), id = scene_identity();
  dev->set_transform(GFX_TS_PROJECTION, &p);
  dev->set_transform(GFX_TS_VIEW, &id);
  dev->set_transform(GFX_TS_WORLD, &id);
  scene_vertex v[4] = {{0.5f, 0.5f, 0.5f, 0xFF00FF00, 0, 0}, {4.5f, 0.5f, 0.5f, 0xFF00FF00, 0, 0},
                       {0.5f, 3.5f, 0.5f, 0xFF00FF00, 0, 0}, {4.5f, 3.5f, 0.5f, 0xFF00FF00, 0, 0}};
  ASSERT_EQ(draw_m(GFX_PT_TRIANGLESTRIP, 2, v), GFX_OK);
  EXPECT_EQ(count(0xFF00FF00), 12u);
  EXPECT_EQ(px(0, 0), 0xFF00FF00u);
  EXPECT_EQ(px(3, 2), 0xFF00FF00u);
}

TEST_F(GfxFixture, SharedEdgesAreFilledExactlyOnce) {
  // Adding 1 per covering triangle: every pixel of a fan around a centre must be 0 or 1,
  // including those exactly on shared edges and vertices.
  dev->set_render_state(GFX_RS_ALPHABLENDENABLE, 1);
  dev->set_render_state(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
  dev->set_render_state(GFX_RS_DESTBLEND, GFX_BLEND_ONE);
  tv fan[10];
  fan[0] = {16, 16, 0, 1, 0xFF010101, 0, 0};
  for (int i = 0; i < 9; ++i) {
    float a = float(i) * 6.2831853f / 8.0f;
    fan[i + 1] = {16 + 12 * std::round(std::cos(a) * 4) / 4, 16 + 12 * std::round(std::sin(a) * 4) / 4, 0, 1,
                  0xFF010101, 0, 0};
  }
  ASSERT_EQ(draw_t(GFX_PT_TRIANGLEFAN, 8, fan), GFX_OK);
  uint32_t ones = 0, more = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c = px(x, y) & 0xFF;
      ones += c == 1;
      more += c > 1;
    }
  EXPECT_EQ(more, 0u);
  EXPECT_GT(ones, 300u);
  // A pixel-aligned square split along its diagonal: exactly 64 pixels, none twice.
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv sq[6] = {{2, 2, 0, 1, 0xFF010101, 0, 0}, {10, 2, 0, 1, 0xFF010101, 0, 0}, {10, 10, 0, 1, 0xFF010101, 0, 0},
              {2, 2, 0, 1, 0xFF010101, 0, 0}, {10, 10, 0, 1, 0xFF010101, 0, 0}, {2, 10, 0, 1, 0xFF010101, 0, 0}};
  ASSERT_EQ(draw_t(GFX_PT_TRIANGLELIST, 2, sq), GFX_OK);
  EXPECT_EQ(count(0xFF010101), 64u);
}

TEST_F(GfxFixture, CullingFollowsTheScreenWinding) {
  // Clockwise on the screen (y downwards) and counter-clockwise triangles.
  tv cw[3] = {{2, 2, 0, 1, 0xFFFFFFFF, 0, 0}, {12, 2, 0, 1, 0xFFFFFFFF, 0, 0}, {2, 12, 0, 1, 0xFFFFFFFF, 0, 0}};
  tv ccw[3] = {cw[0], cw[2], cw[1]};
  struct {
    uint32_t mode;
    bool cw_drawn, ccw_drawn;
  } cases[] = {{GFX_CULL_NONE, true, true}, {GFX_CULL_CW, false, true}, {GFX_CULL_CCW, true, false}};
  for (const auto& c : cases) {
    dev->set_render_state(GFX_RS_CULLMODE, c.mode);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    draw_t(GFX_PT_TRIANGLELIST, 1, cw);
    EXPECT_EQ(count(0) != w * h, c.cw_drawn) << "mode " << c.mode;
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    draw_t(GFX_PT_TRIANGLELIST, 1, ccw);
    EXPECT_EQ(count(0) != w * h, c.ccw_drawn) << "mode " << c.mode;
  }
  // A strip keeps one winding for all its triangles: with CCW culling a clockwise-started
  // strip draws as much as without culling.
  tv strip[5] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {8, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {0, 8, 0, 1, 0xFFFFFFFF, 0, 0},
                 {8, 8, 0, 1, 0xFFFFFFFF, 0, 0}, {0, 16, 0, 1, 0xFFFFFFFF, 0, 0}};
  uint32_t drawn[2];
  for (uint32_t mode : {GFX_CULL_NONE, GFX_CULL_CCW}) {
    dev->set_render_state(GFX_RS_CULLMODE, mode);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    draw_t(GFX_PT_TRIANGLESTRIP, 3, strip);
    drawn[mode == GFX_CULL_CCW] = count(0xFFFFFFFF);
  }
  EXPECT_GT(drawn[0], 8u * 8u);
  EXPECT_EQ(drawn[1], drawn[0]);
}

TEST_F(GfxFixture, ClipSpaceKeepsZFromZeroToW) {
  pixel_ortho();
  auto tri = [&](float z) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    scene_vertex v[3] = {{2, 2, z, 0xFFFFFFFF, 0, 0}, {20, 2, z, 0xFFFFFFFF, 0, 0}, {2, 20, z, 0xFFFFFFFF, 0, 0}};
    draw_m(GFX_PT_TRIANGLELIST, 1, v);
    return count(0xFFFFFFFF);
  };
  uint32_t full = tri(0.5f);
  EXPECT_GT(full, 100u);
  EXPECT_EQ(tri(0.0f), full);
  EXPECT_EQ(tri(-0.01f), 0u);   // in front of the near plane
  EXPECT_EQ(tri(1.01f), 0u);    // behind the far plane
  // Crossing the near plane: the part in front is cut away, the rest stays.
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  scene_vertex v[3] = {{2, 2, -1, 0xFFFFFFFF, 0, 0}, {20, 2, 1, 0xFFFFFFFF, 0, 0}, {2, 20, 1, 0xFFFFFFFF, 0, 0}};
  draw_m(GFX_PT_TRIANGLELIST, 1, v);
  uint32_t part = count(0xFFFFFFFF);
  EXPECT_GT(part, 20u);
  EXPECT_LT(part, full);
  EXPECT_EQ(px(3, 3), 0u);   // the corner at z = -1 is gone
  // A perspective triangle partly behind the eye does not wrap around the screen.
  gfx_matrix persp = scene_perspective(1.2f, 1.0f, 1.0f, 10.0f);
  dev->set_transform(GFX_TS_PROJECTION, &persp);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  scene_vertex pv[3] = {{-1, -1, 3, 0xFFFFFFFF, 0, 0}, {1, -1, 3, 0xFFFFFFFF, 0, 0}, {0, -1, -3, 0xFFFFFFFF, 0, 0}};
  draw_m(GFX_PT_TRIANGLELIST, 1, pv);
  for (uint32_t x = 0; x < w; ++x) EXPECT_EQ(px(x, 0), 0u) << x;   // nothing reaches the top row
  EXPECT_GT(count(0xFFFFFFFF), 0u);
}

TEST_F(GfxFixture, LinesLeaveOutTheirLastPixelAndPointsHaveASize) {
  tv l[2] = {{2, 5, 0, 1, 0xFFFFFFFF, 0, 0}, {12, 5, 0, 1, 0xFFFFFFFF, 0, 0}};
  draw_t(GFX_PT_LINELIST, 1, l);
  EXPECT_EQ(count(0xFFFFFFFF), 10u);
  EXPECT_EQ(px(2, 5), 0xFFFFFFFFu);
  EXPECT_EQ(px(12, 5), 0u);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv d[2] = {{20, 20, 0, 1, 0xFFFFFFFF, 0, 0}, {10, 10, 0, 1, 0xFFFFFFFF, 0, 0}};   // diagonal, backwards
  draw_t(GFX_PT_LINELIST, 1, d);
  EXPECT_EQ(count(0xFFFFFFFF), 10u);
  EXPECT_EQ(px(20, 20), 0xFFFFFFFFu);
  EXPECT_EQ(px(11, 11), 0xFFFFFFFFu);
  EXPECT_EQ(px(10, 10), 0u);
  // A closed strip of 4 segments touches every corner once.
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv box[5] = {{4, 4, 0, 1, 0xFFFFFFFF, 0, 0}, {14, 4, 0, 1, 0xFFFFFFFF, 0, 0}, {14, 14, 0, 1, 0xFFFFFFFF, 0, 0},
               {4, 14, 0, 1, 0xFFFFFFFF, 0, 0}, {4, 4, 0, 1, 0xFFFFFFFF, 0, 0}};
  draw_t(GFX_PT_LINESTRIP, 4, box);
  EXPECT_EQ(count(0xFFFFFFFF), 40u);
  // Points: size 1 is one pixel, size 3 a 3 x 3 square around it.
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv p[2] = {{5, 5, 0, 1, 0xFFFF0000, 0, 0}, {20, 20, 0, 1, 0xFF00FF00, 0, 0}};
  draw_t(GFX_PT_POINTLIST, 1, p);
  EXPECT_EQ(count(0xFFFF0000), 1u);
  EXPECT_EQ(px(5, 5), 0xFFFF0000u);
  dev->set_render_state(GFX_RS_POINTSIZE, fbits(3.0f));
  draw_t(GFX_PT_POINTLIST, 1, p + 1);
  EXPECT_EQ(count(0xFF00FF00), 9u);
  EXPECT_EQ(px(19, 19), 0xFF00FF00u);
  EXPECT_EQ(px(21, 21), 0xFF00FF00u);
}

TEST_F(GfxFixture, ScissorAndViewportLimitDrawsAndClears) {
  gfx_rect sc{4, 6, 10, 9};
  dev->set_scissor_rect(&sc);
  dev->set_render_state(GFX_RS_SCISSORTESTENABLE, 1);
  fill_quad(0, 0, float(w), float(h), 0xFFFFFFFF);
  EXPECT_EQ(count(0xFFFFFFFF), 18u);
  EXPECT_EQ(px(4, 6), 0xFFFFFFFFu);
  EXPECT_EQ(px(10, 8), 0u);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF0000FF, 1, 0);   // clears honour the scissor
  EXPECT_EQ(count(0xFF0000FF), 18u);
  dev->set_render_state(GFX_RS_SCISSORTESTENABLE, 0);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  gfx_viewport vp{8, 8, 8, 4, 0, 1};
  ASSERT_EQ(dev->set_viewport(&vp), GFX_OK);
  fill_quad(0, 0, float(w), float(h), 0xFFFFFFFF);   // screen coordinates, limited to the viewport
  EXPECT_EQ(count(0xFFFFFFFF), 32u);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF00FF00, 1, 0);
  EXPECT_EQ(count(0xFF00FF00), 32u);
  EXPECT_EQ(px(8, 8), 0xFF00FF00u);
  gfx_rect rc{0, 0, 10, 10};
  dev->clear(1, &rc, GFX_CLEAR_TARGET, 0xFF112233, 1, 0);   // a rectangle within the viewport
  EXPECT_EQ(count(0xFF112233), 4u);
}

TEST_F(GfxFixture, DepthTestComparesSixteenBitDepth) {
  struct {
    uint32_t func;
    float z;
    bool drawn;
  } cases[] = {
      {GFX_CMP_NEVER, 0.2f, false},       {GFX_CMP_LESS, 0.2f, true},       {GFX_CMP_LESS, 0.5f, false},
      {GFX_CMP_EQUAL, 0.5f, true},        {GFX_CMP_EQUAL, 0.500005f, true},  // same 16-bit value
      {GFX_CMP_EQUAL, 0.6f, false},       {GFX_CMP_LESSEQUAL, 0.5f, true},  {GFX_CMP_GREATER, 0.5f, false},
      {GFX_CMP_GREATER, 0.7f, true},      {GFX_CMP_NOTEQUAL, 0.5f, false},  {GFX_CMP_GREATEREQUAL, 0.5f, true},
      {GFX_CMP_ALWAYS, 0.9f, true},
  };
  for (const auto& c : cases) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0, 0.5f, 0);
    dev->set_render_state(GFX_RS_ZENABLE, 1);
    dev->set_render_state(GFX_RS_ZFUNC, c.func);
    fill_quad(0, 0, 4, 4, 0xFFFFFFFF, c.z);
    EXPECT_EQ(px(1, 1) == 0xFFFFFFFFu, c.drawn) << "func " << c.func << " z " << c.z;
  }
  // Depth writes: a nearer quad drawn first hides a farther one drawn later; with writes off
  // it does not.
  for (uint32_t write : {1u, 0u}) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
    dev->set_render_state(GFX_RS_ZFUNC, GFX_CMP_LESS);
    dev->set_render_state(GFX_RS_ZWRITEENABLE, write);
    fill_quad(0, 0, 4, 4, 0xFFFF0000, 0.2f);
    fill_quad(0, 0, 4, 4, 0xFF00FF00, 0.6f);
    EXPECT_EQ(px(1, 1), write ? 0xFFFF0000u : 0xFF00FF00u);
  }
  // With depth off, no test and no write.
  dev->set_render_state(GFX_RS_ZENABLE, 0);
  fill_quad(0, 0, 4, 4, 0xFF0000FF, 0.9f);
  EXPECT_EQ(px(1, 1), 0xFF0000FFu);
  // A window without a depth surface: clearing colour and depth still clears the colour, and
  // depth-enabled drawing draws without a test.
  dev->set_depth_stencil_surface(nullptr);
  EXPECT_EQ(dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF445566, 0.0f, 0), GFX_OK);
  EXPECT_EQ(count(0xFF445566), w * h);
  dev->set_render_state(GFX_RS_ZENABLE, 1);
  fill_quad(0, 0, 4, 4, 0xFF0000FF, 0.9f);
  EXPECT_EQ(px(1, 1), 0xFF0000FFu);
}

TEST_F(GfxFixture, AlphaTestComparesWithTheReference) {
  struct {
    uint32_t func, ref, alpha;
    bool drawn;
  } cases[] = {
      {GFX_CMP_GREATER, 128, 128, false}, {GFX_CMP_GREATER, 128, 129, true}, {GFX_CMP_GREATEREQUAL, 128, 128, true},
      {GFX_CMP_LESS, 64, 63, true},       {GFX_CMP_LESS, 64, 64, false},     {GFX_CMP_EQUAL, 10, 10, true},
      {GFX_CMP_NOTEQUAL, 10, 10, false},  {GFX_CMP_NEVER, 0, 255, false},    {GFX_CMP_ALWAYS, 255, 0, true},
  };
  dev->set_render_state(GFX_RS_ALPHATESTENABLE, 1);
  // Depth writes of rejected pixels must not happen either.
  dev->set_render_state(GFX_RS_ZENABLE, 1);
  dev->set_render_state(GFX_RS_ZFUNC, GFX_CMP_LESS);
  for (const auto& c : cases) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0, 1, 0);
    dev->set_render_state(GFX_RS_ALPHAFUNC, c.func);
    dev->set_render_state(GFX_RS_ALPHAREF, c.ref);
    fill_quad(0, 0, 4, 4, c.alpha << 24 | 0xFFFFFF, 0.5f);
    EXPECT_EQ(px(1, 1) != 0, c.drawn) << "func " << c.func << " alpha " << c.alpha;
    uint16_t d;
    memcpy(&d, ds->data() + ds->pitch() + 2, 2);
    EXPECT_EQ(d != 65535, c.drawn);
  }
}

TEST_F(GfxFixture, BlendFactorsTable) {
  const uint32_t dst = 0x80402010, src = 0x40C08020;   // A R G B
  struct {
    uint32_t sb, db, want;
  } cases[] = {
      {GFX_BLEND_ONE, GFX_BLEND_ZERO, src},
      {GFX_BLEND_ZERO, GFX_BLEND_ONE, dst},
      {GFX_BLEND_ONE, GFX_BLEND_ONE, 0xC0FFA030},
      // each product rounded to the nearest of 255ths, the sum saturated
      {GFX_BLEND_SRCALPHA, GFX_BLEND_INVSRCALPHA, 0x70603814},
      {GFX_BLEND_DESTCOLOR, GFX_BLEND_ZERO, 0x20301002},
      {GFX_BLEND_ZERO, GFX_BLEND_SRCCOLOR, 0x20301002},
      {GFX_BLEND_INVDESTALPHA, GFX_BLEND_DESTALPHA, 0x60805018},
      {GFX_BLEND_SRCALPHASAT, GFX_BLEND_ONE, 0xC0704018},
      {GFX_BLEND_INVSRCCOLOR, GFX_BLEND_ZERO, 0x302F401C},
      {GFX_BLEND_ONE, GFX_BLEND_INVDESTCOLOR, 0x80F09C2F},
  };
  dev->set_render_state(GFX_RS_ALPHABLENDENABLE, 1);
  for (const auto& c : cases) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, dst, 1, 0);
    dev->set_render_state(GFX_RS_SRCBLEND, c.sb);
    dev->set_render_state(GFX_RS_DESTBLEND, c.db);
    fill_quad(0, 0, 2, 2, src);
    EXPECT_EQ(px(0, 0), c.want) << std::hex << "src " << c.sb << " dst " << c.db << " got " << px(0, 0);
  }
}

// The rounding multiply (x c + 2^14) >> 15 by c = gfx_div255_factor(a) gives, for every byte a:
// the texture stage's product gfx_mul8(t, a) of every t, and, as d plus that multiply of s - d,
// the translucency round((s a + d (255 - a)) / 255) of every source s over every destination d.
TEST(GfxDiv255Factor, RoundsTheStageAndTheTranslucencyOfEveryByte) {
  auto mulhrs = [](int32_t x, int32_t c) { return (x * c + (1 << 14)) >> 15; };
  for (uint32_t a = 0; a < 256; ++a) {
    const int32_t c = gfx_div255_factor(a);
    ASSERT_GE(c, 0) << a;
    for (uint32_t t = 0; t < 256; ++t) ASSERT_EQ(uint32_t(mulhrs(int32_t(t), c)), gfx_mul8(t, a)) << t << " x " << a;
    for (int32_t src = 0; src < 256; ++src)
      for (int32_t dst = 0; dst < 256; ++dst) {
        uint32_t v = uint32_t(src) * a + uint32_t(dst) * (255 - a) + 128;
        ASSERT_EQ(uint32_t(dst + mulhrs(src - dst, c)), (v + (v >> 8)) >> 8) << src << " over " << dst << " at " << a;
      }
  }
}

// A texture whose every level has its own colour (level i: 0xFF0000FF + i * 0x00200000).
gfx_texture* level_texture(gfx_device* dev, uint32_t size) {
  gfx_texture* t = nullptr;
  if (dev->create_texture(size, size, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t)) return nullptr;
  for (uint32_t l = 0; l < t->level_count(); ++l) {
    gfx_surface* s = nullptr;
    t->get_surface_level(l, &s);
    dev->color_fill(s, nullptr, 0);   // refused: texture levels are filled through loads
    std::vector<uint32_t> px(size_t(s->width()) * s->height(), 0xFF0000FFu + l * 0x00200000u);
    gfx_rect rc{0, 0, int32_t(s->width()), int32_t(s->height())};
    gfx_load_surface_from_memory(s, nullptr, px.data(), GFX_FMT_A8R8G8B8, s->width() * 4, nullptr, &rc, GFX_FILTER_NONE);
    s->release();
  }
  return t;
}

TEST_F(GfxFixture, TextureStageSamplingAndAddressing) {
  // 2 x 2 texture: red, green / blue, half-transparent white.
  gfx_texture* t = nullptr;
  ASSERT_EQ(dev->create_texture(2, 2, 1, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
  uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  gfx_surface* lv = nullptr;
  t->get_surface_level(0, &lv);
  gfx_rect rc{0, 0, 2, 2};
  ASSERT_EQ(gfx_load_surface_from_memory(lv, nullptr, texels, GFX_FMT_A8R8G8B8, 8, nullptr, &rc, GFX_FILTER_NONE), GFX_OK);
  lv->release();
  auto quad_uv = [&](float u0, float v0, float u1, float v1, uint32_t c) {
    tv v[4] = {{0, 0, 0, 1, c, u0, v0}, {16, 0, 0, 1, c, u1, v0}, {0, 16, 0, 1, c, u0, v1}, {16, 16, 0, 1, c, u1, v1}};
    draw_t(GFX_PT_TRIANGLESTRIP, 2, v);
  };
  // No texture bound: the texture reads white, so modulate gives the vertex colour.
  quad_uv(0, 0, 1, 1, 0xFF336699);
  EXPECT_EQ(px(3, 3), 0xFF336699u);
  dev->set_texture(0, t);
  quad_uv(0, 0, 1, 1, 0xFFFFFFFF);   // point sampling, texel quadrants
  EXPECT_EQ(px(2, 2), 0xFFFF0000u);
  EXPECT_EQ(px(12, 2), 0xFF00FF00u);
  EXPECT_EQ(px(2, 12), 0xFF0000FFu);
  EXPECT_EQ(px(12, 12) & 0xFFFFFF, 0xFFFFFFu);
  quad_uv(0, 0, 1, 1, 0xFF808080);   // modulate: red times grey
  EXPECT_EQ(px(2, 2), 0xFF800000u);
  dev->set_texture_stage_state(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
  dev->set_texture_stage_state(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
  quad_uv(0, 0, 1, 1, 0x80FFFFFF);
  EXPECT_EQ(px(12, 12), 0x40FFFFFFu);   // alpha 0x80 x 0x80
  dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG2);
  quad_uv(0, 0, 1, 1, 0x80123456);
  EXPECT_EQ(px(2, 2) & 0xFFFFFF, 0x123456u);   // select the diffuse colour
  dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
  // Wrap repeats the texture; clamp stretches the edge texels.
  quad_uv(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(px(9, 1), 0xFFFF0000u);   // u = 1.125 wraps to the red column
  dev->set_sampler_state(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
  dev->set_sampler_state(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
  quad_uv(0, 0, 2, 2, 0xFFFFFFFF);
  EXPECT_EQ(px(9, 1), 0xFF00FF00u);
  EXPECT_EQ(px(15, 1), 0xFF00FF00u);
  // Linear filtering at the centre of the 2 x 2 texture averages all four texels.
  dev->set_sampler_state(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
  dev->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv one[3] = {{8, 8, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f}, {9, 8, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f},
               {8, 9, 0, 1, 0xFFFFFFFF, 0.5f, 0.5f}};
  draw_t(GFX_PT_TRIANGLELIST, 1, one);
  uint32_t c = px(8, 8);
  EXPECT_NEAR(int((c >> 16) & 0xFF), (255 + 0 + 0 + 255) / 4, 1);
  EXPECT_NEAR(int((c >> 8) & 0xFF), (0 + 255 + 0 + 255) / 4, 1);
  EXPECT_NEAR(int(c & 0xFF), (0 + 0 + 255 + 255) / 4, 1);
  dev->set_texture(0, nullptr);
  t->release();
}

TEST_F(GfxFixture, MipLevelFollowsTheScreenSize) {
  make(64, 64);
  gfx_texture* t = level_texture(dev, 64);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->level_count(), 7u);
  dev->set_texture(0, t);
  auto centre_level = [&](float size) {
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
    tv v[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {size, 0, 0, 1, 0xFFFFFFFF, 1, 0},
               {0, size, 0, 1, 0xFFFFFFFF, 0, 1}, {size, size, 0, 1, 0xFFFFFFFF, 1, 1}};
    draw_t(GFX_PT_TRIANGLESTRIP, 2, v);
    uint32_t r = (px(uint32_t(size / 2), uint32_t(size / 2)) >> 16) & 0xFF;
    return int(r / 0x20);
  };
  struct {
    uint32_t min, mip;
    float size;
    int level;
  } cases[] = {
      {GFX_TEXF_POINT, GFX_TEXF_NONE, 16, 0},    // no mipmaps: always level 0
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 64, 0},   // one texel per pixel
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 32, 1},
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 16, 2},
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 8, 3},
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 1, 6},
      {GFX_TEXF_POINT, GFX_TEXF_POINT, 0.5f, 6},   // past the last level: the last one
      {GFX_TEXF_ANISOTROPIC, GFX_TEXF_POINT, 16, 2},
  };
  for (const auto& c : cases) {
    dev->set_sampler_state(0, GFX_SAMP_MINFILTER, c.min);
    dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, c.mip);
    EXPECT_EQ(centre_level(c.size), c.level) << "size " << c.size << " mip " << c.mip;
  }
  // Linear mip filtering between levels 1 and 2 at a size of 24: between their colours.
  dev->set_sampler_state(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
  dev->set_sampler_state(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0, 1, 0);
  tv v[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0}, {24, 0, 0, 1, 0xFFFFFFFF, 1, 0},
             {0, 24, 0, 1, 0xFFFFFFFF, 0, 1}, {24, 24, 0, 1, 0xFFFFFFFF, 1, 1}};
  draw_t(GFX_PT_TRIANGLESTRIP, 2, v);
  uint32_t r = (px(12, 12) >> 16) & 0xFF;
  // lod = log2(64 / 24) = 1.415: 0x20 + 0.415 * 0x20
  EXPECT_NEAR(int(r), 0x20 + int(0.415 * 0x20), 2);
  dev->set_texture(0, nullptr);
  t->release();
}

TEST_F(GfxFixture, PerspectiveInterpolationFollowsTheProjection) {
  make(64, 64);
  // Left half of the texture red, right half blue; a quad receding to the right. The colour
  // change must sit where the 3D midpoint projects, not at the middle of the screen span.
  gfx_texture* t = nullptr;
  ASSERT_EQ(dev->create_texture(2, 1, 1, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
  uint32_t texels[2] = {0xFFFF0000, 0xFF0000FF};
  gfx_surface* lv = nullptr;
  t->get_surface_level(0, &lv);
  gfx_rect rc{0, 0, 2, 1};
  gfx_load_surface_from_memory(lv, nullptr, texels, GFX_FMT_A8R8G8B8, 8, nullptr, &rc, GFX_FILTER_NONE);
  lv->release();
  dev->set_texture(0, t);
  gfx_matrix p = scene_perspective(1.0f, 1.0f, 0.5f, 20.0f), id = scene_identity();
  dev->set_transform(GFX_TS_PROJECTION, &p);
  dev->set_transform(GFX_TS_VIEW, &id);
  dev->set_transform(GFX_TS_WORLD, &id);
  scene_vertex v[4] = {{-1.5f, -0.5f, 2, 0xFFFFFFFF, 0, 0}, {1.5f, -0.5f, 8, 0xFFFFFFFF, 1, 0},
                       {-1.5f, 0.5f, 2, 0xFFFFFFFF, 0, 1}, {1.5f, 0.5f, 8, 0xFFFFFFFF, 1, 1}};
  ASSERT_EQ(draw_m(GFX_PT_TRIANGLESTRIP, 2, v), GFX_OK);
  gfx_viewport vp;
  dev->get_viewport(&vp);
  gfx_vec3 mid{0.0f, 0.0f, 5.0f}, s;
  ASSERT_NE(gfx_vec3_project(&s, &mid, &vp, &p, &id, &id), nullptr);
  uint32_t y = 32, first_blue = 0;
  for (uint32_t x = 0; x < 64; ++x)
    if (px(x, y) == 0xFF0000FFu) {
      first_blue = x;
      break;
    }
  EXPECT_NEAR(float(first_blue), s.x, 1.0f);
  gfx_vec3 a{-1.5f, 0, 2}, b{1.5f, 0, 8}, sa, sb;
  gfx_vec3_project(&sa, &a, &vp, &p, &id, &id);
  gfx_vec3_project(&sb, &b, &vp, &p, &id, &id);
  EXPECT_GT(std::fabs(s.x - (sa.x + sb.x) / 2), 4.0f);   // the affine guess would be far off
  dev->set_texture(0, nullptr);
  t->release();
}

TEST(GfxMath, ProjectAndUnprojectAreInverse) {
  gfx_viewport vp{10, 20, 300, 200, 0.0f, 1.0f};
  gfx_matrix p = scene_perspective(1.0f, 1.5f, 1.0f, 100.0f), v = scene_rotate_x(0.3f), w = scene_translate(1, 2, 3);
  gfx_vec3 in{0.5f, -0.25f, 7.0f}, s, back;
  ASSERT_NE(gfx_vec3_project(&s, &in, &vp, &p, &v, &w), nullptr);
  ASSERT_NE(gfx_vec3_unproject(&back, &s, &vp, &p, &v, &w), nullptr);
  EXPECT_NEAR(back.x, in.x, 1e-3);
  EXPECT_NEAR(back.y, in.y, 1e-3);
  EXPECT_NEAR(back.z, in.z, 1e-3);
  // The identity maps the NDC corner (-1, 1) to the viewport's top-left corner.
  gfx_vec3 corner{-1, 1, 0.5f};
  gfx_vec3_project(&s, &corner, &vp, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(s.x, 10.0f);
  EXPECT_FLOAT_EQ(s.y, 20.0f);
  EXPECT_FLOAT_EQ(s.z, 0.5f);
  gfx_matrix zero{};
  EXPECT_FALSE(gfx_matrix_inverse(&zero, &zero));
}

TEST_F(GfxFixture, RenderToSurfaceRestoresTheTarget) {
  gfx_surface* win = nullptr;
  gfx_render_to_surface* rts = nullptr;
  ASSERT_EQ(dev->create_render_target(16, 8, GFX_FMT_X8R8G8B8, true, &win), GFX_OK);
  ASSERT_EQ(gfx_create_render_to_surface(dev, 16, 8, GFX_FMT_X8R8G8B8, &rts), GFX_OK);
  gfx_viewport vp{2, 2, 4, 4, 0, 1};
  dev->set_viewport(&(const gfx_viewport&)gfx_viewport{0, 0, 20, 20, 0, 1});
  EXPECT_EQ(rts->begin_scene(rt, nullptr), GFX_E_INVALIDCALL);   // wrong size
  ASSERT_EQ(rts->begin_scene(win, &vp), GFX_OK);
  EXPECT_EQ(rts->begin_scene(win, &vp), GFX_E_INVALIDCALL);      // already inside
  gfx_surface* cur = nullptr;
  EXPECT_EQ(dev->get_depth_stencil_surface(&cur), GFX_E_NOTAVAILABLE);   // no depth of its own
  dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF00FF00, 1, 0);   // only the viewport
  EXPECT_EQ(rts->end_scene(GFX_TEXF_NONE), GFX_OK);
  uint32_t c;
  memcpy(&c, win->data() + 2 * win->pitch() + 2 * 4, 4);
  EXPECT_EQ(c, 0xFF00FF00u);
  memcpy(&c, win->data(), 4);
  EXPECT_EQ(c, 0u);
  dev->get_render_target(0, &cur);
  EXPECT_EQ(cur, rt);
  cur->release();
  dev->get_depth_stencil_surface(&cur);
  EXPECT_EQ(cur, ds);
  cur->release();
  gfx_viewport now;
  dev->get_viewport(&now);
  EXPECT_EQ(now.width, 20u);
  EXPECT_EQ(count(0), w * h);   // the fixture's target was not touched
  EXPECT_EQ(rts->end_scene(GFX_TEXF_NONE), GFX_E_INVALIDCALL);
  rts->release();
  win->release();
  EXPECT_EQ(dev->default_pool_objects(), 2u);
}

TEST(GfxBackBuffer, PreTransformedTexturedQuadsDrawIntoTheBackBuffer) {
  // The host's paint: point-sampled bezel quads of pre-transformed vertices on the back buffer.
  gfx_device* dev = nullptr;
  ASSERT_EQ(gfx_device::create(1266, 902, &dev), GFX_OK);
  gfx_texture* t = nullptr;
  ASSERT_EQ(dev->create_texture(4, 4, 1, GFX_FMT_X8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
  std::vector<uint32_t> texels(16, 0x00804020);
  gfx_surface* lv = nullptr;
  t->get_surface_level(0, &lv);
  gfx_rect rc{0, 0, 4, 4};
  gfx_load_surface_from_memory(lv, nullptr, texels.data(), GFX_FMT_X8R8G8B8, 16, nullptr, &rc, GFX_FILTER_NONE);
  lv->release();
  struct {
    float x, y, z, rhw, u, v;
  } q[4] = {{0, 0, 0, 1, 0, 0}, {1266, 0, 0, 1, 1, 0}, {1266, 40, 0, 1, 1, 1}, {0, 40, 0, 1, 0, 1}};
  dev->set_texture(0, t);
  ASSERT_EQ(dev->set_fvf(GFX_FVF_XYZRHW | GFX_FVF_TEX1), GFX_OK);
  dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
  ASSERT_EQ(dev->begin_scene(), GFX_OK);
  ASSERT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLEFAN, 2, q, sizeof q[0]), GFX_OK);
  dev->end_scene();
  gfx_surface* back = nullptr;
  dev->get_back_buffer(&back);
  gfx_locked_rect lr;
  ASSERT_EQ(back->lock_rect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  auto at = [&](int x, int y) { return static_cast<const uint32_t*>(lr.bits)[size_t(y) * (lr.pitch / 4) + x]; };
  EXPECT_EQ(at(0, 0), 0xFF804020u);
  EXPECT_EQ(at(1265, 39), 0xFF804020u);
  EXPECT_EQ(at(600, 40), 0u);
  back->unlock_rect();
  EXPECT_EQ(dev->present(), GFX_OK);
  back->release();
  dev->set_texture(0, nullptr);
  t->release();
  dev->release();
}

// ---- pictures ----

QImage to_qimage(const scene_image& img) {
  QImage q(int(img.w), int(img.h), QImage::Format_RGB32);
  for (uint32_t y = 0; y < img.h; ++y)
    for (uint32_t x = 0; x < img.w; ++x) q.setPixel(int(x), int(y), 0xFF000000u | img.at(x, y));
  return q;
}

class GfxPicture : public ::testing::TestWithParam<int> {};

TEST_P(GfxPicture, MatchesItsReference) {
  std::vector<scene> all = scene_all();
  const scene& s = all[size_t(GetParam())];
  scene_gfx_renderer r;
  ASSERT_TRUE(r.prepare(s));
  ASSERT_TRUE(r.draw(s));
  scene_image img;
  ASSERT_TRUE(r.read(&img));
  std::string ref = std::string(GFX_REF_DIR) + "/" + s.name + ".png";
  std::string actual = std::string(GFX_REF_DIR) + "/" + s.name + ".actual.png";
  QImage want(QString::fromStdString(ref));
  bool same = false;
  size_t diff = 0;
  if (!want.isNull() && uint32_t(want.width()) == img.w && uint32_t(want.height()) == img.h) {
    scene_image wi;
    wi.w = img.w;
    wi.h = img.h;
    wi.px.resize(img.px.size());
    for (uint32_t y = 0; y < img.h; ++y)
      for (uint32_t x = 0; x < img.w; ++x) wi.px[size_t(y) * img.w + x] = want.pixel(int(x), int(y)) & 0xFFFFFF;
    diff = scene_diff_count(img, wi, 1);
    same = diff == 0;
  }
  if (!same) to_qimage(img).save(QString::fromStdString(actual), "PNG");
  else remove(actual.c_str());
  EXPECT_TRUE(same) << s.name << ": " << (want.isNull() ? "no reference" : std::to_string(diff) + " pixels differ")
                    << "; picture written to " << actual;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GfxPicture, ::testing::Range(0, int(scene_all().size())),
                         [](const ::testing::TestParamInfo<int>& i) { return scene_all()[size_t(i.param)].name; });

// Noise with alpha, one level, from the generator state *seed.
scene_texture noise_texture(uint32_t w, uint32_t h, uint32_t* seed) {
  auto rnd = [&]() {
    *seed = *seed * 1103515245u + 12345u;
    return *seed >> 8;
  };
  scene_texture t;
  t.w = w;
  t.h = h;
  t.levels.emplace_back();
  for (uint32_t i = 0; i < w * h; ++i) t.levels[0].push_back(rnd() << 8 | (rnd() & 0xFF));
  return t;
}

// A point-sampled background of texture `tex` to blend over.
scene_draw noise_background(int tex) {
  scene_draw bg;
  bg.st.texture = tex;
  bg.st.mag = bg.st.min = GFX_TEXF_POINT;
  bg.st.replace = true;
  return bg;
}

// Bilinear quads of a noise texture with alpha, blended over a noise background: turned by
// small and large angles, mirrored on either axis and scaled from far below to far above one
// texel per pixel, so that the texels of eight neighbouring pixels fall now inside one row pair
// and a few texels, now across rows, across the texture's wrap, or apart.
scene turned_noise_quads() {
  scene s = scene_pixels("turned_noise", 301, 203);
  uint32_t seed = 4242;
  for (uint32_t side : {64u, 32u}) s.textures.push_back(noise_texture(side, side, &seed));
  scene_draw bg = noise_background(1);
  auto add_quad = [](scene_draw* d, float cx, float cy, float hw, float hh, float turn, float u0, float v0, float u1,
                     float v1, uint32_t c) {
    float co = std::cos(turn), si = std::sin(turn);
    auto at = [&](float dx, float dy, float u, float v) {
      return scene_vertex{cx + dx * co - dy * si, cy + dx * si + dy * co, 0.5f, c, u, v};
    };
    scene_vertex a = at(-hw, -hh, u0, v0), b = at(hw, -hh, u1, v0), e = at(hw, hh, u1, v1), f = at(-hw, hh, u0, v1);
    d->v.insert(d->v.end(), {a, b, e, a, e, f});
  };
  add_quad(&bg, 150.5f, 101.5f, 150.5f, 101.5f, 0, 0, 0, 9.4f, 6.3f, 0xFFFFFFFF);
  s.draws.push_back(bg);
  const float turns[] = {0.0f, 0.004f, -0.03f, 0.4f, 1.5708f, 3.1416f};
  const float scales[] = {0.2f, 0.9f, 1.6f, 3.0f, 7.0f};   // texels per pixel
  for (int mode = 0; mode < 2; ++mode) {
    scene_draw d = scene_bilinear_translucent(0);
    d.st.replace = mode == 1;
    int n = 0;
    for (float turn : turns)
      for (float sc : scales) {
        float cx = 25.0f + float(n % 6) * 50.0f, cy = 22.0f + float(n / 6) * 40.0f + float(mode) * 3.0f;
        float mirror_u = n % 3 == 1 ? -1.0f : 1.0f, mirror_v = n % 4 == 2 ? -1.0f : 1.0f;
        float span = 40.0f * sc / 64.0f;   // in texture widths over the quad's 40 pixels
        float u0 = 0.37f + float(n) * 0.11f, v0 = 0.61f - float(n) * 0.07f;
        add_quad(&d, cx, cy, 20.0f, 16.0f, turn, u0, v0, u0 + mirror_u * span, v0 + mirror_v * span * 0.8f,
                 mode ? 0xFFFFFFFF : 0xC0FF80E0);
        ++n;
      }
    s.draws.push_back(d);
  }
  return s;
}

// Level bilinear quads whose texel rows serve several screen rows (the rows filtered across are
// kept for the draw): both diagonals, so that the kept pixels grow to the left and to the right
// from row to row; 1:1 and odd scales, mirrored, a texture one texel high, colour gradients, a
// quad clipped at the left edge, one at almost 6/7 texel a pixel (eight pixels span seven
// texels), one shrunk down the screen, whose rows are not kept, and flat colours over opaque
// texels, with one texel half transparent in a second texture.
scene kept_rows_quads() {
  scene s = scene_pixels("kept_rows", 317, 211);
  uint32_t seed = 991;
  const uint32_t sides[][2] = {{32, 16}, {8, 1}, {64, 64}};
  for (const auto& wh : sides) s.textures.push_back(noise_texture(wh[0], wh[1], &seed));
  // Opaque noise (every pixel of a flat colour has the same alpha), and the same with one texel
  // half transparent, met by the rows that read it after others have kept theirs as opaque.
  scene_texture opaque = noise_texture(32, 16, &seed);
  for (uint32_t& t : opaque.levels[0]) t |= 0xFF000000u;
  s.textures.push_back(opaque);
  opaque.levels[0][5 * 32 + 20] &= 0x80FFFFFFu;
  s.textures.push_back(opaque);
  scene_texture strip = noise_texture(32, 1, &seed);   // opaque but its last texel
  for (uint32_t& t : strip.levels[0]) t |= 0xFF000000u;
  strip.levels[0][31] &= 0x80FFFFFFu;
  scene_draw bg = noise_background(2);
  auto corner = [](float x, float y, uint32_t c, float u, float v) { return scene_vertex{x, y, 0.5f, c, u, v}; };
  bg.v = {corner(0, 0, 0xFFFFFFFF, 0, 0), corner(317, 0, 0xFFFFFFFF, 5, 0), corner(317, 211, 0xFFFFFFFF, 5, 3),
          corner(0, 0, 0xFFFFFFFF, 0, 0), corner(317, 211, 0xFFFFFFFF, 5, 3), corner(0, 211, 0xFFFFFFFF, 0, 3)};
  s.draws.push_back(bg);
  struct quad_case {
    int tex;
    float x0, y0, x1, y1, u0, v0, u1, v1;
    uint32_t c[4];   // top left, top right, bottom right, bottom left
    bool other_diagonal;
  };
  const uint32_t flat = 0xC0FF80E0, white = 0xFFFFFFFF;
  const quad_case cases[] = {
      {0, 3.5f, 2.0f, 150.0f, 97.3f, 0.1f, 0.2f, 3.3f, 4.1f, {flat, flat, flat, flat}, false},
      {0, 160.0f, 2.0f, 311.0f, 97.0f, 0.1f, 0.2f, 3.3f, 4.1f, {flat, flat, flat, flat}, true},
      {0, -40.0f, 100.0f, 90.0f, 140.0f, 2.0f, 0.0f, -1.0f, 1.5f, {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xFFFFFFFF}, true},
      {1, 95.0f, 100.0f, 215.0f, 150.0f, 0.0f, 0.3f, 15.0f, 0.7f, {white, 0xA0808080, white, 0x20FFFFFF}, false},
      {2, 220.0f, 100.0f, 284.0f, 164.0f, 0.0f, 0.0f, 1.0f, 1.0f, {flat, flat, flat, flat}, true},   // 1:1
      {2, 5.0f, 150.0f, 90.0f, 209.0f, 0.7f, 0.1f, 0.9f, 3.4f, {flat, flat, flat, flat}, false},   // shrunk down
      {0, 100.0f, 160.0f, 316.9f, 210.5f, 0.25f, 0.5f, 4.75f, 1.25f, {white, white, white, white}, true},
      {0, 10.0f, 150.0f, 110.0f, 200.0f, 0.13f, 0.1f, 2.7862f, 1.9f, {flat, flat, flat, flat}, false},   // 0.85 texel a pixel
      {3, 30.0f, 20.0f, 200.0f, 120.0f, 0.2f, 0.1f, 4.5f, 3.3f, {flat, flat, flat, flat}, true},
      {3, 40.0f, 125.0f, 180.0f, 205.0f, 0.0f, 0.0f, 2.0f, 1.0f, {0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF}, false},
      {4, 120.0f, 60.0f, 300.0f, 190.0f, 0.05f, 0.3f, 5.2f, 2.6f, {0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF, 0x60FFFFFF}, false},
      {4, 200.0f, 10.0f, 310.0f, 90.0f, 0.4f, 0.1f, 2.9f, 1.4f, {flat, flat, flat, flat}, true},
  };
  for (int replace = 0; replace < 2; ++replace) {
    for (int tex = 0; tex < int(s.textures.size()); ++tex) {
      scene_draw dt = scene_bilinear_translucent(tex);
      dt.st.replace = replace == 1;
      for (const quad_case& q : cases) {
        if (q.tex != tex) continue;
        float dy = float(replace) * 0.5f;
        scene_vertex a = corner(q.x0, q.y0 + dy, q.c[0], q.u0, q.v0), b = corner(q.x1, q.y0 + dy, q.c[1], q.u1, q.v0);
        scene_vertex e = corner(q.x1, q.y1 + dy, q.c[2], q.u1, q.v1), f = corner(q.x0, q.y1 + dy, q.c[3], q.u0, q.v1);
        if (q.other_diagonal) dt.v.insert(dt.v.end(), {a, b, f, b, e, f});
        else dt.v.insert(dt.v.end(), {a, b, e, a, e, f});
      }
      s.draws.push_back(dt);
    }
  }
  // Over the strip, triangles whose kept line begins over opaque texels and meets the half
  // transparent one only as it grows: to the right, to the left (mirrored), and anew apart
  // from what it holds (a second triangle at the same coordinates, further right).
  const int strip_tex = int(s.textures.size());
  s.textures.push_back(strip);
  // 39/4096 of the strip a pixel, exact in 16.16 texels so that every row has the same origin,
  // from four texels in (the filter's left neighbour of texel 0 is the last one).
  auto at = [&](float x, float y, float x_u0, float dir) {
    return corner(x, y, flat, (x - x_u0) * dir * (39.0f / 4096.0f) + 0.125f, 0.5f);
  };
  const std::vector<scene_vertex> strip_draws[] = {
      {at(20, 10, 20, 1), at(125, 110, 20, 1), at(20, 110, 20, 1)},
      {at(300, 10, 300, -1), at(300, 110, 300, -1), at(195, 110, 300, -1)},
      {at(20, 120, 20, 1), at(100, 205, 20, 1), at(20, 205, 20, 1), at(150, 120, 20, 1), at(240, 120, 20, 1),
       at(150, 205, 20, 1)},
  };
  for (const std::vector<scene_vertex>& v : strip_draws) {
    scene_draw d = scene_bilinear_translucent(strip_tex);
    d.v = v;
    s.draws.push_back(d);
  }
  return s;
}

// The eight-pixel span loop and the four-pixel one draw the same pictures, bit for bit: every
// picture scene, the benchmark scenes (full-screen fills, many small triangles with their
// short tails) and bilinear quads at every turn and scale.
TEST(GfxSpanIsa, WideAndNarrowSpansDrawTheSamePictures) {
  std::vector<scene> all = scene_all();
  all.push_back(scene_fill(333, 97, 2));
  all.push_back(scene_instrument(1024, 768));
  all.push_back(scene_frame(1024, 768));
  all.push_back(turned_noise_quads());
  all.push_back(kept_rows_quads());
  // The same on a target and a texture without alpha, whose alpha reads as 255.
  for (int f = 1; f < 4; ++f)
    for (scene (*make)() : {turned_noise_quads, kept_rows_quads}) {
      scene x = make();
      if (f & 1) x.target_fmt = GFX_FMT_X8R8G8B8;
      if (f & 2) x.texture_fmt = GFX_FMT_X8R8G8B8;
      x.name += f == 1 ? " x-target" : f == 2 ? " x-texture" : " x-both";
      all.push_back(x);
    }
  gfx_span_isa best = gfx_span_isa_in_use();
  if (best != GFX_SPAN_AVX2) GTEST_SKIP() << "the processor has no AVX2";
  for (const scene& s : all) {
    std::vector<uint32_t> words[2];   // the whole pixels, alpha too
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(gfx_span_isa_choose(i ? GFX_SPAN_SSE2 : GFX_SPAN_AVX2), i ? GFX_SPAN_SSE2 : GFX_SPAN_AVX2);
      scene_gfx_renderer r;
      scene_image img;
      ASSERT_TRUE(r.prepare(s) && r.draw(s) && r.read(&img)) << s.name;
      gfx_locked_rect lr;
      ASSERT_EQ(r.readback->lock_rect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
      for (uint32_t y = 0; y < img.h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch);
        words[i].insert(words[i].end(), row, row + img.w);
      }
      r.readback->unlock_rect();
    }
    size_t differ = 0;
    for (size_t p = 0; p < words[0].size(); ++p) differ += words[0][p] != words[1][p];
    EXPECT_EQ(words[0].size(), words[1].size()) << s.name;
    EXPECT_EQ(differ, 0u) << s.name;
  }
  gfx_span_isa_choose(best);
}

}  // namespace
