// The turbine engine pages as pictures: the drawing calls of one update, recorded by the page's
// test on the kernel test double (engdisp_t_tests, run here with ORL_EIS_T_CALLS), replayed
// through the kernel's drawing interface on the software device into the page's window and
// compared with a reference picture by ImageMagick (ORL_WRITE_REFERENCE=1 writes it anew). The
// texts come from the display manager's texture store, which this device does not have: the
// replay leaves every textured call out and shows the frames, scales, bands, ticks and needles.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

class EisTPicture : public gdi_replay::Picture {
 protected:
  void expect_recorded(const char* test, const char* name, int32_t w, int32_t h) {
    open(w, h);
    if (HasFatalFailure()) return;
    const std::string path = std::string(EIS_T_OUT_DIR) + "/" + name + ".calls";
    replay_recording(EIS_T_PAGE_TESTS, test, "ORL_EIS_T_CALLS=" + path, path, 100);
    if (HasFatalFailure()) return;
    expect_reference_picture(EIS_T_REF_DIR, EIS_T_OUT_DIR, name, W, H, rgba());
  }
};

// The page, its recording test and its window (the Cessna 208 and Kodiak 100 strips, the
// full-window pages at display size 2; the King Air's synchroniser at three speed differences).
struct page_picture {
  const char* test;
  const char* name;
  int32_t w, h;
};
const page_picture PAGES[] = {
    {"C208Page.RecordsTheDrawingOfTheStrip", "eis_t_c208", 151, 686},
    {"Pa46Page.RecordsTheDrawingOfLayout0", "eis_t_pa46_layout0", 279, 742},
    {"Pa46Page.RecordsTheDrawingOfLayout2InPreview", "eis_t_pa46_layout2_preview", 279, 742},
    {"TbmPage.RecordsTheDrawingOfTheFullLayout", "eis_t_tbm850_full", 279, 742},
    {"TbmPage.RecordsTheDrawingOfTheNarrowLayoutInPreview", "eis_t_tbm850_narrow_preview", 279, 742},
    {"KodiakPage.RecordsTheDrawingOfTheStrip", "eis_t_kodiak100", 210, 686},
    {"C90Page.RecordsTheSynchroniserAtEqualSpeeds", "eis_t_c90_sync_0", 279, 742},
    {"C90Page.RecordsTheSynchroniserAt25Rpm", "eis_t_c90_sync_25", 279, 742},
    {"C90Page.RecordsTheSynchroniserAt50Rpm", "eis_t_c90_sync_50", 279, 742},
};

TEST_F(EisTPicture, EachPageDrawsItsFramesScalesAndNeedles) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  for (const page_picture& p : PAGES) {
    SCOPED_TRACE(p.name);
    expect_recorded(p.test, p.name, p.w, p.h);
    TearDown();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
