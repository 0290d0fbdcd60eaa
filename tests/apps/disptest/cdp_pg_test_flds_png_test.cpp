// The two 2D data-field test pages as pictures. They draw with the raster library only, on their
// own 1024 x 768 page bitmap: every raster call from the page's open to the update after the
// tests is recorded (the linker's wrap of the raster routines, bench/gfx_replay.cpp), replayed on
// the page bitmap cleared again, checked to give the same pixels, and compared in the kernel test
// double's palette with a reviewed reference picture by ImageMagick (compare -metric AE 0;
// ORL_WRITE_REFERENCE=1 writes the references anew). Each case runs in a process of its own: the
// resource library fills its bitmaps' colour maps once a process, from the palette that the
// first case's test double handed out, so a later case in the same process would draw its
// bitmaps in indexes that the reset test double's palette no longer holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cdp_mem.h"
#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "gfx_replay.h"
#include "ref_picture.h"

extern "C" int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_2DF = 13, ROW_FLDS_2 = 47 };
enum : uint8_t { CMD_DONE = 10 };
constexpr int32_t W = 1024, H = 768;

constexpr char ALONE[] = "ORL_FLDS_PNG_ALONE";

// Runs the current test again in a new process of this program (ALONE set there); its output
// shows when it fails.
void run_alone() {
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string cmd = std::string(ALONE) + "=1 '" + self + "' --gtest_filter='" + t->test_suite_name() + "." +
                          t->name() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
}

struct picture_case {
  const char* name;
  uint32_t row;
  std::vector<uint32_t> tests;
};

void PrintTo(const picture_case& c, std::ostream* os) { *os << c.name; }

class FldsPng : public TestCodeApp, public ::testing::WithParamInterface<picture_case> {
 protected:
  static void run_test(uint32_t n) {
    char digits[12];
    snprintf(digits, sizeof digits, "%u", n);
    for (const char* c = digits; *c; ++c) skey(static_cast<uint8_t>(*c - '0'));
    skey(CMD_DONE);
  }
  // The page bitmap's rows without their padding.
  static std::vector<uint8_t> pixels() {
    const cdp_page_inst* p = ctx()->top;
    const size_t stride = (size_t(W) + 255) & ~size_t(255);
    std::vector<uint8_t> out(size_t(W) * H);
    for (int32_t y = 0; y < H; ++y) memcpy(&out[size_t(y) * W], p->bitmap + size_t(y) * stride, size_t(W));
    return out;
  }
  // The palette indexes as the colours the test double's palette handed out for them.
  static std::vector<uint8_t> rgba(const std::vector<uint8_t>& idx) {
    std::vector<uint8_t> out;
    out.reserve(idx.size() * 4);
    for (uint8_t i : idx) {
      uint8_t r = 0, g = 0, b = 0;
      HWM_pvg_get_rgb(i, &r, &g, &b);
      out.insert(out.end(), {r, g, b, 255});
    }
    return out;
  }
};

TEST_P(FldsPng, TheReplayedPageEqualsItsReference) {
  if (!std::getenv(ALONE)) {
    run_alone();
    return;
  }
  const picture_case& c = GetParam();
  start();
  gfx_replay::start();
  open(ROW_2DF);
  if (c.row == ROW_FLDS_2) {
    run_test(27);
    update();
  }
  ASSERT_EQ(top_row(), static_cast<int32_t>(c.row));
  for (uint32_t n : c.tests) {
    run_test(n);
    update();
  }
  const std::vector<gfx_replay::call> calls = gfx_replay::stop();
  ASSERT_EQ(top_row(), static_cast<int32_t>(c.row));
  ASSERT_NE(ctx()->top->bitmap, nullptr);
  const std::vector<uint8_t> drawn = pixels();
  ASSERT_GT(gfx_replay::lit(drawn), 0u);
  memset(ctx()->top->bitmap, 0, cdp_mem_bm_size(W, H));
  gfx_replay::replay(calls);
  const std::vector<uint8_t> replayed = pixels();
  ASSERT_EQ(replayed, drawn) << "the replayed raster calls draw other pixels than the page";
  expect_reference_picture(TST_REF_DIR, TST_OUT_DIR, c.name, W, H, rgba(replayed));
  EXPECT_TRUE(kf::kills().empty());
}

const picture_case CASES[] = {
    {"flds_2d_open", ROW_2DF, {}},
    {"flds_2d_test5", ROW_2DF, {5}},
    {"flds_2d_test16", ROW_2DF, {16}},
    {"flds_2d_2_test16", ROW_FLDS_2, {16}},
};

INSTANTIATE_TEST_SUITE_P(Pages, FldsPng, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<picture_case>& i) { return std::string(i.param.name); });

}  // namespace
