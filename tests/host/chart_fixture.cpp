// The chart trainer's requests through the chart client (see chart_fixture.h).
#include "chart_fixture.h"

#include <cstring>

#include "cht_intf.h"

namespace {

// The chart a request names: the handle, section 1, the zoom and the view size (width in the
// low half).
cht_chrt_hdr chart_of(int32_t handle, double zoom, int16_t w, int16_t h) {
  return {handle, 1, zoom, int32_t(uint32_t(uint16_t(w)) | uint32_t(uint16_t(h)) << 16)};
}

}  // namespace

extern "C" {

int32_t chart_fixture_shown(void) {
  int32_t ref = 0;
  return cht_intf_get_shown_ref(&ref) ? ref : 0;
}

uint8_t chart_fixture_georef(int32_t handle) { return cht_intf_rqst_8005(handle); }

uint8_t chart_fixture_plan(int32_t handle) { return cht_intf_rqst_8007(handle); }

void chart_fixture_extent(int32_t handle, double zoom, int16_t w, int16_t h, int32_t* out4) {
  const cht_chrt_hdr c = chart_of(handle, zoom, w, h);
  uint8_t rect[16];
  cht_intf_get_chrt_rect(rect, &c);
  std::memcpy(out4, rect, sizeof rect);
}

uint8_t chart_fixture_posn_to_pt(int32_t handle, double zoom, int16_t w, int16_t h, double lat, double lon,
                                 int16_t* out_xy) {
  const cht_chrt_hdr c = chart_of(handle, zoom, w, h);
  // The two positions as the request carries them: four 32-bit words.
  const double posn[2] = {lat, lon};
  int32_t words[4];
  std::memcpy(words, posn, sizeof words);
  return cht_intf_get_chrt_posn(&c, words, out_xy);
}

uint8_t chart_fixture_pt_to_posn(int32_t handle, double zoom, int16_t w, int16_t h, int16_t x, int16_t y,
                                 double* out_lat_lon) {
  const cht_chrt_hdr c = chart_of(handle, zoom, w, h);
  return cht_intf_get_chrt_conv(&c, out_lat_lon, int32_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16));
}

}  // extern "C"
