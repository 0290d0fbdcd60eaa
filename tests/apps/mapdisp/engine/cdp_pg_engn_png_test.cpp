// The full SR22 ENGINE page as a picture: the drawing calls of one update, recorded by the page's
// test on the kernel test double (mapdisp_engine_tests, run here with ORL_ENGN_CALLS), replayed
// through the kernel's drawing interface on the software device into a 1024 x 686 window and
// compared with a reference picture by ImageMagick (ORL_WRITE_REFERENCE=1 writes it anew). The
// texts and the dials' background textures come from the display manager's texture store, which
// this device does not have: the replay leaves every textured call out and shows the panels,
// scales, bands, ticks, needles and bars.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

constexpr int32_t FULL_W = 1024, STRIP_W = 151, H_PAGE = 686;

class EnginePicture : public gdi_replay::Picture {
 protected:
  // The page's update recorded by the test double's program, replayed and compared.
  void expect_recorded(const char* test, const char* name, int32_t w) {
    open(w, H_PAGE);
    if (HasFatalFailure()) return;
    const std::string path = std::string(ENGN_OUT_DIR) + "/" + name + ".calls";
    replay_recording(ENGN_PAGE_TESTS, test, "ORL_ENGN_CALLS=" + path, path, 500);
    if (HasFatalFailure()) return;
    expect_reference_picture(ENGN_REF_DIR, ENGN_OUT_DIR, name, W, H, rgba());
  }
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

}  // namespace
