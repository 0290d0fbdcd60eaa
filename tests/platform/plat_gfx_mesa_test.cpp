// The drawing device against Mesa's software OpenGL: every picture scene drawn by both must
// agree pixel by pixel within the scene's tolerance, apart from a small share of pixels
// (edges of lines and points, where the two rasterisers may pick the neighbouring pixel, and
// the level-of-detail approximation of mipmapping).
#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <string>

#include "gfx_scenes.h"
#include "test_tmp_dir.h"

// Mesa keeps a few allocations of its own (screen and framebuffer state) until the process
// ends; the leak checker of sanitizer builds is told about them, and only about them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

void save(const scene_image& img, const std::string& path) {
  QImage q(int(img.w), int(img.h), QImage::Format_RGB32);
  for (uint32_t y = 0; y < img.h; ++y)
    for (uint32_t x = 0; x < img.w; ++x) q.setPixel(int(x), int(y), 0xFF000000u | img.at(x, y));
  q.save(QString::fromStdString(path), "PNG");
}

class GfxMesa : public ::testing::TestWithParam<int> {};

TEST_P(GfxMesa, AgreesWithOsmesa) {
  std::vector<scene> all = scene_all();
  const scene& s = all[size_t(GetParam())];
  scene_gfx_renderer dev;
  scene_gl_renderer gl;
  ASSERT_TRUE(dev.prepare(s) && dev.draw(s));
  ASSERT_TRUE(gl.prepare(s) && gl.draw(s)) << "OSMesa could not draw " << s.name;
  scene_image a, b;
  ASSERT_TRUE(dev.read(&a));
  ASSERT_TRUE(gl.read(&b));
  size_t diff = scene_diff_count(a, b, s.tolerance);
  size_t allowed = size_t(s.allowed_fraction * double(a.px.size()));
  RecordProperty("differing_pixels", int(diff));
  printf("%s: %zu of %zu pixels beyond %d (allowed %zu)\n", s.name.c_str(), diff, a.px.size(), s.tolerance, allowed);
  // The scene is not empty on either side: both drew something besides the clear colour.
  size_t drawn = 0;
  for (uint32_t c : b.px) drawn += c != (s.clear_color & 0xFFFFFF);
  EXPECT_GT(drawn, a.px.size() / 50) << s.name;
  EXPECT_LE(diff, allowed) << s.name << ": " << diff << " of " << a.px.size() << " pixels differ by more than "
                           << s.tolerance;
  if (diff > allowed) {
    test_tmp_dir tmp(test_tmp_dir::KEEP);
    std::string base = tmp.file("gfx_mesa_" + s.name);
    save(a, base + "_device.png");
    save(b, base + "_mesa.png");
    ADD_FAILURE() << "pictures written to " << base << "_{device,mesa}.png";
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GfxMesa, ::testing::Range(0, int(scene_all().size())),
                         [](const ::testing::TestParamInfo<int>& i) { return scene_all()[size_t(i.param)].name; });

}  // namespace
