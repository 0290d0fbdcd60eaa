// The two 2D data-field test pages and the 2D GAUGES page as pictures. They draw with the raster
// library only, on their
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
#include "iop_arfrm_cnfg.h"
#include "ref_picture.h"

extern "C" int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_G2D = 1, ROW_2DF = 13, ROW_FLDS_2 = 47 };
enum : uint8_t { CMD_DONE = 10 };
enum : uint16_t { KEY_KNOB = 60 };
enum : uint32_t { GAUGE_DEFS = 31, TAG_FLAPS = 6163 };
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

kf::bytes floats(const std::vector<float>& v) {
  kf::bytes b(v.size() * sizeof(float));
  memcpy(b.data(), v.data(), b.size());
  return b;
}

// The 2D GAUGES page's gauge definitions in the registry: definition n from n to 100 + n with its
// bands between, and the flaps' marks, loaded into the airframe configuration's cache.
void store_gauge_definitions() {
  for (uint32_t n = 0; n < GAUGE_DEFS; ++n) {
    const float f = static_cast<float>(n);
    kf::reg_set(cdp_pg_test_gauge_2d_def_tag(n), floats({f, 100 + f, 10 + f, 20 + f, 30 + f, 70 + f, 80 + f, 90 + f}));
  }
  kf::reg_set(TAG_FLAPS, floats({0, 1, 9, 11, 19, 21}));
  iop_arfrm_cnfg_load_cache();
}

// A page drawn after its tests (the field pages' numbered tests) or after the knob moved its
// value (the gauge page's v, by knob steps from 0).
struct picture_case {
  const char* name;
  uint32_t row;
  std::vector<uint32_t> tests;
  int8_t knob = 0;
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
  if (c.row == ROW_G2D) store_gauge_definitions();
  start();
  gfx_replay::start();
  open(c.row == ROW_G2D ? ROW_G2D : ROW_2DF);
  if (c.knob) {
    turn(KEY_KNOB, c.knob);
    update();
    ASSERT_EQ(static_cast<tst_gauge2d_page_data*>(ctx()->top->data)->v, static_cast<float>(c.knob));
  }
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
    {"test_gauge_2d", ROW_G2D, {}, 50},
};

INSTANTIATE_TEST_SUITE_P(Pages, FldsPng, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<picture_case>& i) { return std::string(i.param.name); });

}  // namespace
