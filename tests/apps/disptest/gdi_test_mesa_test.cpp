// The GDI TEST page's tests drawn by Mesa's software OpenGL through the same test functions (the
// task-side entries carried out by OpenGL, gdi_test_gl_shim.cpp) against the kernel's drawing
// interface on the software device (gdi_test_krnl_tests, run here to write its pictures), compared
// by ImageMagick. Neither side has the shared textures or texts: a texture is the device's unbound
// one, opaque white, modulated or replacing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gdi_test.h"
#include "gdi_test_gl_shim.h"
#include "gdi_usr.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

constexpr int32_t W = 1024, H = 768;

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

// A test and the pixels its pictures may differ by (measured, with a little room). Filled shapes
// land on the same pixels but for edges that pass within a sub-pixel step of a pixel centre
// (test 1). What is left are the rules that OpenGL leaves open or that the interface defines
// otherwise: one-pixel lines off the axes (a rounding digital line against the diamond rule, in
// tests 2, 5 and 10), wide lines (quads across the line against OpenGL's stacked runs, test 2),
// the lines of test 10 that lie exactly between two rows, which the device's floating-point
// transform puts on either side, the 8-bit alpha reference and the 16-bit depth buffer where
// interpolated values meet them (test 8's alpha and depth rows).
struct mesa_case {
  int32_t test;
  long max_ae;
};

class GdiTestMesa : public ::testing::TestWithParam<mesa_case> {
 protected:
  static void SetUpTestSuite() {
    std::string t = ::testing::TempDir() + "gdi_mesa_XXXXXX";
    ASSERT_NE(mkdtemp(t.data()), nullptr);
    dir_ = t;
    const std::string cmd = "ORL_GDI_TEST_PNG_DIR='" + dir_ + "' " GDI_TEST_KRNL_TESTS
                            " --gtest_filter=GdiTestKrnl.EveryTestRunsAndLeavesThePageWindowUsable > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  // The pictures stay for a look when a comparison failed.
  static void TearDownTestSuite() {
    if (!dir_.empty() && !failed_) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void TearDown() override { failed_ = failed_ || HasFailure(); }
  static std::string dir_;
  static bool failed_;
};
std::string GdiTestMesa::dir_;
bool GdiTestMesa::failed_ = false;

TEST_P(GdiTestMesa, MesaDrawsWhatTheDeviceDraws) {
  const int32_t t = GetParam().test;
  ASSERT_NE(gdi_gl_shim_open(W, H), nullptr);
  // As the page runs it: the start screen's projection, then the test entered and drawn twice.
  gdi_test_ring[0](0, GDI_TEST_UPDATE);
  gdi_test_ring[t](0, GDI_TEST_ENTER);
  gdi_usr_make_window_current(0);
  gdi_test_ring[t](0, GDI_TEST_UPDATE);
  gdi_test_ring[t](0, GDI_TEST_UPDATE);
  gdi_usr_make_window_current(0);
  const uint8_t* page = gdi_gl_shim_page();
  ASSERT_NE(page, nullptr);
  // OpenGL's first row is the bottom, the device's the top of its y-down window: the same rows.
  const std::string raw = dir_ + "/mesa.rgba", png = dir_ + "/mesa_" + std::to_string(t) + ".png";
  std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(page), std::streamsize(size_t(W) * H * 4));
  const std::string cmd = "convert -size 1024x768 -depth 8 rgba:'" + raw + "' -alpha off '" + png + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  gdi_test_ring[t](0, GDI_TEST_LEAVE);
  gdi_gl_shim_close();
  const long ae = compare_ae(dir_ + "/gdi_test_" + std::to_string(t) + ".png", png, "2%");
  ASSERT_GE(ae, 0);
  printf("test %d: %ld of %d pixels differ beyond 2%%\n", t, ae, W * H);
  EXPECT_LE(ae, GetParam().max_ae) << dir_;
}

// The copy of a small window; the rendering states; the array test's four strips; the grids of
// one-pixel line strips; the state test's cells; the texture bands copied from their window; the
// primitive samples.
INSTANTIATE_TEST_SUITE_P(Tests, GdiTestMesa,
                         ::testing::Values(mesa_case{1, 40}, mesa_case{2, 600}, mesa_case{3, 0}, mesa_case{5, 300}, mesa_case{8, 800},
                                           mesa_case{9, 0}, mesa_case{10, 3000}),
                         [](const ::testing::TestParamInfo<mesa_case>& i) { return "Test" + std::to_string(i.param.test); });

}  // namespace
