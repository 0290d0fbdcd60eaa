// The ENGINE pages as pictures, the full page and the strip of each family: the drawing calls of
// one update, recorded by the page's test on the kernel test double (mapdisp_engine_tests, run here with ORL_ENGN_CALLS), replayed
// through the kernel's drawing interface on the software device into a 1024 x 686 window and
// compared with a reference picture by ImageMagick (ORL_WRITE_REFERENCE=1 writes it anew). The
// texts and the dials' background textures come from the display manager's texture store, which
// this device does not have: the replay leaves every textured call out and shows the panels,
// scales, bands, ticks, needles and bars.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "ref_picture.h"
#include "sim_fake_display.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t PROC = 3;
constexpr int32_t FULL_W = 1024, STRIP_W = 151, WIDE_STRIP_W = 210, H = 686;
constexpr int32_t TEXTURE_2D = 34;

struct call {
  std::string name;
  std::vector<long long> a;
  std::vector<float> f;
};

std::vector<call> read_calls(const std::string& path) {
  std::vector<call> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    call c;
    s >> c.name;
    std::string tok;
    bool floats = false;
    while (s >> tok) {
      if (tok == "|") floats = true;
      else if (floats) c.f.push_back(std::stof(tok));
      else c.a.push_back(std::stoll(tok));
    }
    out.push_back(c);
  }
  return out;
}

float f_at(const call& c, size_t i) { return i < c.f.size() ? c.f[i] : 0.0f; }
long long a_at(const call& c, size_t i) { return i < c.a.size() ? c.a[i] : 0; }

// Replays the untextured calls; a block begun while texturing is on is left out whole.
void replay(const std::vector<call>& calls) {
  bool textured = false, skipping = false;
  std::vector<bool> saved;
  for (const call& c : calls) {
    const std::string& n = c.name;
    if (n == "enable" && a_at(c, 0) == TEXTURE_2D) textured = true;
    if (n == "disable" && a_at(c, 0) == TEXTURE_2D) textured = false;
    if (n == "begin") skipping = textured;
    if (skipping) {
      if (n == "end") skipping = false;
      continue;
    }
    if (n == "begin") gdi_pvg_begin(int32_t(a_at(c, 0)));
    else if (n == "end") gdi_pvg_end();
    else if (n == "vertex3f") gdi_pvg_vertex3f(f_at(c, 0), f_at(c, 1), f_at(c, 2));
    else if (n == "color_u32") gdi_pvg_color_u32(uint32_t(a_at(c, 0)));
    else if (n == "line_width") gdi_pvg_line_width(f_at(c, 0));
    else if (n == "blend_func") gdi_pvg_blend_func(int32_t(a_at(c, 0)), int32_t(a_at(c, 1)));
    else if (n == "enable" && a_at(c, 0) != TEXTURE_2D) gdi_pvg_enable(int32_t(a_at(c, 0)));
    else if (n == "disable" && a_at(c, 0) != TEXTURE_2D) gdi_pvg_disable(int32_t(a_at(c, 0)));
    else if (n == "push_matrix") gdi_pvg_push_matrix();
    else if (n == "pop_matrix") gdi_pvg_pop_matrix();
    else if (n == "translatef") gdi_pvg_translatef(f_at(c, 0), f_at(c, 1), f_at(c, 2));
    else if (n == "rotatef") gdi_pvg_rotatef(f_at(c, 0), f_at(c, 1), f_at(c, 2), f_at(c, 3));
    else if (n == "push_attrib") {
      gdi_pvg_push_attrib(uint32_t(a_at(c, 0)));
      saved.push_back(textured);
    } else if (n == "pop_attrib") {
      gdi_pvg_pop_attrib();
      if (!saved.empty()) textured = saved.back(), saved.pop_back();
    }
  }
}

class EnginePicture : public ::testing::Test {
 public:
  void SetUp() override {}
  // The software device with a window of the page's width.
  void open(int32_t w) {
    W = w;
    disp_ = sim_fake_display_open();
    ASSERT_NE(disp_, nullptr);
    gdi_dev.disp_mtx = &disp_->mtx;
    gdi_dev.dev = disp_->dev;
    gfx_matrix flip;
    gfx_matrix_identity(&flip);
    flip.m[5] = -1.0f;
    disp_->dev->set_transform(GFX_TS_PROJECTION, &flip);
    disp_->dev->set_fvf(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1);
    gdi_rs_cache_invalidate();
    tsk_cur_proc = GDI_MNGR_PROC;
    gdi_pvg_mngr_init();
    gdi_pvg_mngr_push_alloc(PROC);
    tsk_cur_proc = PROC;
    gdi_pvg_wdw_cfg c = {1, 1, H, GDI_RGBA, 8 << 20, W};
    ASSERT_EQ(gdi_pvg_create_window(&c), 0);
    gdi_pvg_make_window_current(0);
    gdi_pvg_matrix_mode(GDI_PROJECTION);
    gdi_pvg_load_identity();
    gdi_proj_rec r = {float(H), 1.0f, 0.0f, -1.0f, float(W), 0.0f};
    gdi_pvg_ortho(&r);
    gdi_pvg_matrix_mode(GDI_MODELVIEW);
    gdi_pvg_load_identity();
    gdi_pvg_clear_color(0, 0, 0, 1.0f);
    gdi_pvg_clear(GDI_COLOR_BUFFER_BIT | GDI_DEPTH_BUFFER_BIT);
  }
  void TearDown() override {
    if (!disp_) return;
    gdi_wdw_destroy_all();
    gdi_wdw_reset_sets();
    gdi_dev.dev = nullptr;
    gdi_dev.disp_mtx = nullptr;
    sim_fake_display_close();
    tsk_cur_proc = 0;
    disp_ = nullptr;
  }
  void expect_picture(const char* name) {
    gfx_surface* s = gdi_cur_wdw()->draw_surf;
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t* p = s->data() + ptrdiff_t(y) * s->pitch() + x * 4;
        uint8_t* o = &rgba[(size_t(y) * W + x) * 4];
        o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
      }
    expect_reference_picture(ENGN_REF_DIR, ENGN_OUT_DIR, name, W, H, rgba);
  }

  // The page's update recorded by the test double's program, replayed and compared.
  void expect_recorded(const char* test, const char* name, int32_t w) {
    open(w);
    if (HasFatalFailure()) return;
    const std::string path = std::string(ENGN_OUT_DIR) + "/" + name + ".calls";
    const std::string cmd = "ORL_ENGN_CALLS=" + path + " " + ENGN_PAGE_TESTS + " --gtest_filter=" + test +
                            " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<call> calls = read_calls(path);
    ASSERT_GT(calls.size(), 500u);
    replay(calls);
    gdi_pvg_flush();
    expect_picture(name);
  }

 private:
  sim_fake_display* disp_ = nullptr;
  int32_t W = FULL_W;
};

TEST_F(EnginePicture, TheFullSr22PageDrawsItsPanelsAndGauges) {
#if defined(__SANITIZE_THREAD__)
  // The recording runs on the kernel test double, whose programs the ThreadSanitizer build does
  // not run.
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  expect_recorded("Sr2xPage.RecordsTheDrawingOfAFullPage", "engn_sr22_full", FULL_W);
}

TEST_F(EnginePicture, TheSr22tStripDrawsItsEngineViewWithTheEgtAndTitGroup) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  expect_recorded("Sr2xPage.RecordsTheDrawingOfAStrip", "engn_sr22t_strip", STRIP_W);
}

// Each further family's full page and strip, recorded with the engine running.
struct family_picture {
  const char* test;   // the recording test's suite
  const char* name;
  int32_t strip_w;
};
const family_picture FAMILIES[] = {{"ColPage", "engn_col", WIDE_STRIP_W}, {"Da40Page", "engn_da40", STRIP_W},
                                   {"ExpPage", "engn_exp", WIDE_STRIP_W}, {"MnyPage", "engn_mny", WIDE_STRIP_W},
                                   {"Pa32Page", "engn_pa32", STRIP_W}};

TEST_F(EnginePicture, EachFamilysFullPageAndStripDrawTheirPanelsAndGauges) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  for (const family_picture& f : FAMILIES) {
    SCOPED_TRACE(f.name);
    for (bool full : {true, false}) {
      const std::string test = std::string(f.test) + (full ? ".RecordsTheDrawingOfAFullPage" : ".RecordsTheDrawingOfAStrip");
      const std::string name = std::string(f.name) + (full ? "_full" : "_strip");
      expect_recorded(test.c_str(), name.c_str(), full ? FULL_W : f.strip_w);
      TearDown();
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
