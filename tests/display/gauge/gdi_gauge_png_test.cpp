// The marker family and the bevel drawn through the kernel's drawing interface on the software
// device, compared with a small reference picture (ORL_WRITE_REFERENCE=1 writes it anew).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_gauge.h"
#include "gdi_picture_test.h"
#include "ref_picture.h"

// The gauge family's textured members look their textures up in the display manager's store;
// this picture has none.
extern "C" const uint8_t* cdp_mngr_intf_get_tex(uint32_t) { return nullptr; }
extern "C" void gdi_draw_tex_quad(uint32_t, const gdi_tex_plc*) {}

namespace {

constexpr int32_t W_PIC = 160, H_PIC = 96;

class GaugePicture : public gdi_picture_test {
 public:
  void SetUp() override { open(W_PIC, H_PIC, 0.1f, 0.1f, 0.2f, 1 << 20); }
  void expect_picture(const char* name) {
    expect_reference_picture(GAUGE_REF_DIR, GAUGE_OUT_DIR, name, W, H, rgba());
  }
};

TEST_F(GaugePicture, MarkersAndBevel) {
  const uint32_t black = 0xFF000000u;
  gdi_draw_bevel(4, 4, 152, 88, 4);
  // Top row: diamond, the pointer, needle and fan marker along y (kinds 0 and 1).
  gdi_draw_diamond(20, 26, 16, 24, 0xFF40C0FF, black);
  gdi_draw_pointer(44, 40, 14, 24, 1, 0xFFFFC040, black);
  gdi_draw_pointer(66, 14, 14, 24, 0, 0xFFFFC040, black);
  gdi_draw_needle(88, 40, 12, 24, 1, 0xFF60FF60, black);
  gdi_draw_needle(108, 14, 12, 24, 0, 0xFF60FF60, black);
  gdi_draw_fan_marker(132, 40, 16, 24, 1, 0xFFFF6060, black);
  // Bottom row: the same shapes along x (kinds 2 and 3), a sector and a line.
  gdi_draw_pointer(40, 66, 24, 14, 2, 0xFFFFC040, black);
  gdi_draw_needle(46, 80, 24, 12, 3, 0xFF60FF60, black);
  gdi_draw_fan_marker(60, 66, 22, 14, 2, 0xFFFF6060, black);
  gdi_draw_sector(120, 84, 18, 30, 200, 340, 0xFF8080FF, 0xFFFFFFFF);
  gdi_draw_line(10, 88, 70, 88, 2, 0xFFFFFFFF);
  expect_picture("gauge_markers");
}

TEST_F(GaugePicture, BandsDialAndCornerBox) {
  const uint32_t bands[4] = {0xFF004000u, 0xFF00C000u, 0xFFC0C000u, 0xFFC00000u};
  gdi_draw_corner_box(4, 4, 152, 88, 0xFFFFFFFF);
  gdi_draw_band3(14, 14, 60, 8, bands);
  const gdi_rect_rec vert = {80, 12, 8, 40, 1, 0xFFFFFFFF, 1, {}};
  gdi_draw_band_rec(&vert, bands);
  const gdi_rect_rec edge = {14, 28, 60, 0, 2, 0xFFFFFFFF, 0, {}};
  gdi_draw_rect_line(&edge);
  // A dial: its red arc (kind 3) and a pointer triangle at 250 degrees (kind 8).
  const gdi_dial_rec arc = {120, 60, 28, 6, 200, 340, 0xFFFF4040u, 3, {}, 0};
  gdi_draw_dial(&arc);
  const gdi_dial_rec tri = {120, 60, 28, 10, 250, 0, 0xFFFFFFFFu, 8, {}, 0};
  gdi_draw_dial(&tri);
  gdi_draw_dots(20, 80, 0, 0xFF40C0FFu);
  expect_picture("gauge_bands_dial");
}

}  // namespace
