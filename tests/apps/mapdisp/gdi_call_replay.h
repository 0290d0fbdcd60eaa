// The drawing calls that a page's test on the kernel test double records (lines "name args |
// floats"), read back and replayed through the kernel's drawing interface on the software device.
// The texts and textures come from the display manager's texture store, which that device does
// not have: a block begun while texturing is on is left out whole.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_krnl.h"
#include "gdi_state_krnl.h"
#include "gdi_wdw.h"
#include "plat_gfx.h"
#include "sim_fake_display.h"
#include "tsk_krnl.h"

namespace gdi_replay {

constexpr int32_t TEXTURE_2D = 34;

struct call {
  std::string name;
  std::vector<long long> a;
  std::vector<float> f;
};

inline std::vector<call> read_calls(const std::string& path) {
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

inline float f_at(const call& c, size_t i) { return i < c.f.size() ? c.f[i] : 0.0f; }
inline long long a_at(const call& c, size_t i) { return i < c.a.size() ? c.a[i] : 0; }

// Replays the untextured calls; a block begun while texturing is on is left out whole.
inline void replay(const std::vector<call>& calls) {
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

// A test with the software device and one window of a page's size, into which recorded calls
// are replayed; the window's pixels as RGBA rows.
class Picture : public ::testing::Test {
 protected:
  static constexpr uint32_t PROC = 3;
  void open(int32_t w, int32_t h) {
    W = w;
    H = h;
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
    disp_ = nullptr;
    tsk_cur_proc = 0;
  }
  std::vector<uint8_t> rgba() const {
    gfx_surface* s = gdi_cur_wdw()->draw_surf;
    std::vector<uint8_t> out(size_t(W) * H * 4);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint8_t* p = s->data() + ptrdiff_t(y) * s->pitch() + x * 4;
        uint8_t* o = &out[(size_t(y) * W + x) * 4];
        o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
      }
    return out;
  }
  // Runs a recording test of the test double's program with the environment setting env (a
  // "NAME=value"), and replays the calls it wrote to path into the window.
  void replay_recording(const std::string& program, const std::string& test, const std::string& env,
                        const std::string& path, size_t min_calls) {
    const std::string cmd = env + " " + program + " --gtest_filter=" + test + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::vector<call> calls = read_calls(path);
    ASSERT_GT(calls.size(), min_calls) << path;
    replay(calls);
    gdi_pvg_flush();
  }
  int32_t W = 0, H = 0;

 private:
  sim_fake_display* disp_ = nullptr;
};

}  // namespace gdi_replay
