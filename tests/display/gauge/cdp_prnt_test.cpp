// Screen prints on the kernel test double: the screen image the kernel serves as
// "/dev/Display.bmp" (here a 1024 x 768 bitmap in the double's file root) saved as numbered
// files that ImageMagick reads back at the screen's size.
#include "cdp_prnt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "fil_usr_stubs.h"
#include "utl_err.h"

namespace {

constexpr int W = 1024, H = 768;

// A 24-bit bottom-up bitmap of w x h with a colour ramp.
std::vector<uint8_t> bmp(int w, int h) {
  const uint32_t row = (3 * w + 3) & ~3u, size = 54 + row * h;
  std::vector<uint8_t> b(size, 0);
  auto w32 = [&](int o, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[o + i] = uint8_t(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  w32(2, size);
  w32(10, 54);
  w32(14, 40);
  w32(18, w);
  w32(22, h);
  b[26] = 1, b[28] = 24;
  w32(34, row * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[54 + y * row + 3 * x] = uint8_t(x), b[55 + y * row + 3 * x] = uint8_t(y);
  return b;
}

std::string identify(const std::string& host) {
  const std::string cmd = "identify -format '%m %w %h' '" + host + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char buf[128] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  return std::string(buf, n);
}

class ScreenPrint : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mkdir(kf::host_path("/mnt").c_str(), 0755);
    mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  }
  static void put_screen() {
    mkdir(kf::host_path("/dev").c_str(), 0755);
    const auto b = bmp(W, H);
    std::ofstream(kf::host_path("/dev/Display.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
};

TEST_F(ScreenPrint, TwoPrintsWriteTheNextNumberedFiles) {
  put_screen();
  EXPECT_EQ(cdp_prnt_save_scrn(0, 1), ERR_OK);
  EXPECT_EQ(cdp_prnt_save_scrn(0, 0), ERR_OK);
  for (const char* name : {"/mnt/card0/print/screen0000.bmp", "/mnt/card0/print/screen0001.bmp"})
    EXPECT_EQ(identify(kf::host_path(name)), "BMP3 1024 768") << name;
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(ScreenPrint, OpenGivesTheNameAndTheCallerKeepsTheFile) {
  put_screen();
  char path[32];
  const int32_t h = cdp_prnt_open_scrn_file(path, sizeof path);
  ASSERT_GT(h, 0);
  EXPECT_STREQ(path, "/mnt/card0/print/screen0000.bmp");
  EXPECT_EQ(cdp_prnt_save_scrn(h, 0), ERR_OK);
  EXPECT_EQ(kf::open_files(), 1u);   // the caller's file stays open
  fil_usr_close(h);
  EXPECT_EQ(identify(kf::host_path(path)), "BMP3 1024 768");
  char small[31];
  EXPECT_EQ(cdp_prnt_open_scrn_file(small, sizeof small), ERR_INVAL);
}

TEST_F(ScreenPrint, NoScreenImageWritesNothing) {
  const int32_t r = cdp_prnt_save_scrn(0, 1);
  EXPECT_LT(r, 0);
  struct stat st;
  EXPECT_NE(stat(kf::host_path("/mnt/card0/print/screen0000.bmp").c_str(), &st), 0);
  EXPECT_EQ(kf::open_files(), 0u);
}

}  // namespace
