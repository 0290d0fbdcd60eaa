// The ENGINE pages as pictures, the full page and the strip of each family: the drawing calls of
// one update, recorded by the page's test on the kernel test double (mapdisp_engine_tests, run
// here with ORL_ENGN_CALLS), replayed through the kernel's drawing interface on the software
// device into a 1024 x 686 window and compared with a reference picture by ImageMagick
// (ORL_WRITE_REFERENCE=1 writes it anew). The texts and the dials' background textures come from
// the display manager's texture store, which this device does not have: the replay leaves every
// textured call out and shows the panels, scales, bands, ticks, needles and bars.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

constexpr int32_t FULL_W = 1024, STRIP_W = 151, WIDE_STRIP_W = 210, H_PAGE = 686;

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
