// The WEATHER RADAR picture: the drawing calls of a sweep in weather mode, recorded by the page's
// test on the kernel test double (mapdisp_map_pages_tests, run here with ORL_WX_RDR_CALLS),
// replayed through the kernel's drawing interface on the software device into the page's
// 873 x 686 window and compared with a reference picture by ImageMagick (ORL_WRITE_REFERENCE=1
// writes it anew). The texts come from the display manager's texture store, which this device
// does not have: the replay shows the radials, the alert strip, the WATCH shading, the rings, the
// sweep marker, the bearing line, the boundaries, the scale and the frames.
#include <gtest/gtest.h>

#include <string>

#include "gdi_call_replay.h"
#include "ref_picture.h"

namespace {

constexpr int32_t PAGE_W = 873, PAGE_H = 686;

class WxRdrReplay : public gdi_replay::Picture {};

TEST_F(WxRdrReplay, AWeatherSweepShowsItsRadialsAndDecorations) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the recording program is not run under ThreadSanitizer";
#endif
  open(PAGE_W, PAGE_H);
  if (HasFatalFailure()) return;
  const std::string path = std::string(WX_RDR_OUT_DIR) + "/wx_rdr_horiz.calls";
  replay_recording(WX_RDR_PAGE_TESTS, "WxRdrPicture.RecordsTheDrawingOfAWeatherSweep", "ORL_WX_RDR_CALLS=" + path, path,
                   1000);
  if (HasFatalFailure()) return;
  expect_reference_picture(WX_RDR_REF_DIR, WX_RDR_OUT_DIR, "wx_rdr_horiz", W, H, rgba());
}

}  // namespace
