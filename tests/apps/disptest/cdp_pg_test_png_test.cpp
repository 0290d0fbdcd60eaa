// The test pages drawn with the drawing interface as pictures: one update's drawing calls of the
// 3D GAUGES page at v = 50, of the 3D TEST page after open and of the 3D field page after its
// tests 12, 31, 46 and 142, recorded by disptest_tests (run here with ORL_TST_CALLS_DIR),
// replayed through the kernel's drawing interface on the software device into a 1024 x 768
// window and compared with a reviewed reference picture by ImageMagick (ORL_WRITE_REFERENCE=1
// writes them anew). Texts and textures come from the display manager's texture store, which
// this device does not have: the pictures show the untextured drawing.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

constexpr int32_t PAGE_W = 1024, PAGE_H = 768;

struct picture_case {
  const char* name;
  const char* test;
  size_t min_calls;   // fewer recorded calls than this mean the recording drew too little
};

class TstPng : public gdi_replay::Picture, public ::testing::WithParamInterface<picture_case> {};

TEST_P(TstPng, TheReplayedPageEqualsItsReference) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  const picture_case& c = GetParam();
  open(PAGE_W, PAGE_H);
  if (HasFatalFailure()) return;
  replay_recording(TST_PAGE_TESTS, c.test, std::string("ORL_TST_CALLS_DIR=") + TST_OUT_DIR,
                   std::string(TST_OUT_DIR) + "/" + c.name + ".calls", c.min_calls);
  if (HasFatalFailure()) return;
  expect_reference_picture(TST_REF_DIR, TST_OUT_DIR, c.name, W, H, rgba());
}

const picture_case CASES[] = {
    {"test_gauge_3d", "Gauge3dPage.RecordsTheDrawingAtFifty", 100},
    {"test_3d", "Test3dPage.RecordsTheDrawingAfterOpen", 100},
    {"flds_3d_test12", "Flds3dPage.RecordsTheDrawingAfterTest12", 50},
    {"flds_3d_test31", "Flds3dPage.RecordsTheDrawingAfterTest31", 50},
    {"flds_3d_test46", "Flds3dPage.RecordsTheDrawingAfterTest46", 50},
    {"flds_3d_test142", "Flds3dPage.RecordsTheDrawingAfterTest142", 50},
};

INSTANTIATE_TEST_SUITE_P(Pages, TstPng, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<picture_case>& i) { return std::string(i.param.name); });

}  // namespace
