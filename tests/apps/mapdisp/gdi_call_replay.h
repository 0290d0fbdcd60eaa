// The drawing calls that a page's test on the kernel test double records (lines "name args |
// floats"), read back and replayed through the kernel's drawing interface on the software device;
// a draw of vertex and colour arrays as one block of coloured vertices.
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
#include "gdi_picture_test.h"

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

// A draw of vertex (3 floats) and colour (4 floats) arrays, as recorded, in one block of its
// kind with every vertex's colour; a draw recorded without both arrays is left out.
inline void draw_coloured_arrays(const call& c) {
  const long long n = a_at(c, 2);
  if (n <= 0 || c.f.size() != size_t(n) * 7) return;
  gdi_pvg_begin(int32_t(a_at(c, 0)));
  for (long long i = 0; i < n; ++i) {
    const float* col = &c.f[size_t(n) * 3 + size_t(i) * 4];
    gdi_pvg_color4f(col[0], col[1], col[2], col[3]);
    gdi_pvg_vertex3f(c.f[size_t(i) * 3], c.f[size_t(i) * 3 + 1], c.f[size_t(i) * 3 + 2]);
  }
  gdi_pvg_end();
}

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
    else if (n == "draw_arrays" && !textured) draw_coloured_arrays(c);
    else if (n == "color_u32") gdi_pvg_color_u32(uint32_t(a_at(c, 0)));
    else if (n == "line_width") gdi_pvg_line_width(f_at(c, 0));
    else if (n == "scissor")
      gdi_pvg_scissor(int32_t(a_at(c, 0)), int32_t(a_at(c, 1)), int32_t(a_at(c, 2)), int32_t(a_at(c, 3)));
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

// A picture test that replays a recording of the kernel test double's program.
class Picture : public gdi_picture_test {
 protected:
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
};

}  // namespace gdi_replay
