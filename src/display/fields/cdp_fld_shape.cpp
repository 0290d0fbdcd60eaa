// The shape fields drawn with the vector interface: the page's window frame, plain or bevelled
// with an optional inner frame (type 7), a blended line (19) and a box with square or cut
// corners and an optional inner rectangle (24).
#include <algorithm>

#include "cdp_fld_vec.h"
#include "gdi_clr.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"

namespace {

constexpr uint32_t BLACK = 0xff000000, WHITE = 0xffffffff, GREY = 0xff808080, SILVER = 0xffc0c0c0,
                   DARK_GREY = 0xff202020;
constexpr uint32_t FRAME_BEVEL = 0x1, BOX_NO_INNER = 0x2;

bool draws(const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  return op == CDP_FLD_EV_DRAW || op == CDP_FLD_EV_UPDATE;
}

// A filled convex polygon of n points (x, y).
void fill_poly(const float* pts, int n, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_TRIANGLE_FAN);
  for (int i = 0; i < n; ++i) gdi_usr_vertex3f(pts[2 * i], pts[2 * i + 1], 0.0f);
  gdi_usr_end();
}

// Two joined line segments a-b-c, one pixel wide.
void corner_line(float ax, float ay, float bx, float by, float cx, float cy, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  gdi_usr_vertex3f(ax, ay, 0.0f);
  gdi_usr_vertex3f(bx, by, 0.0f);
  gdi_usr_vertex3f(cx, cy, 0.0f);
  gdi_usr_end();
}

void outline_rect(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}

// The bevel of a w x h window: black bands at the top and bottom, the light and dark frame lines,
// and the shaded edge 5 pixels deep, dark along the bottom and right, grey along the left and top.
void draw_bevel(float w, float h) {
  gdi_fill_rect_clr(0.0f, 0.0f, w, 3.0f, BLACK);
  gdi_fill_rect_clr(0.0f, h - 3.0f, w, h, BLACK);
  gdi_usr_line_width(1.0f);
  corner_line(0.5f, h - 3.5f, 0.5f, 3.5f, w, 3.5f, WHITE);
  corner_line(1.5f, h - 3.5f, w - 0.5f, h - 3.5f, w - 0.5f, 3.5f, GREY);
  corner_line(1.5f, h - 4.5f, 1.5f, 4.5f, w - 0.5f, 4.5f, SILVER);
  corner_line(2.5f, h - 4.5f, w - 1.5f, h - 4.5f, w - 1.5f, 4.5f, BLACK);
  const float bottom[] = {2.5f, h - 4.5f, w - 1.5f, h - 4.5f, w - 6.5f, h - 9.5f, 7.5f, h - 9.5f};
  const float right[] = {w - 1.5f, h - 4.5f, w - 1.5f, 5.5f, w - 6.5f, 10.5f, w - 6.5f, h - 9.5f};
  const float left[] = {2.5f, h - 4.5f, 7.5f, h - 9.5f, 7.5f, 10.5f, 2.5f, 5.5f};
  const float top[] = {2.5f, 5.5f, w - 1.5f, 5.5f, w - 6.5f, 10.5f, 7.5f, 10.5f};
  fill_poly(bottom, 4, DARK_GREY);
  fill_poly(right, 4, DARK_GREY);
  fill_poly(left, 4, GREY);
  fill_poly(top, 4, GREY);
}

}  // namespace

extern "C" uint32_t cdp_fld_wnd_frame_evnt(cdp_ctx* ctx, const void* desc, const uint32_t*, void*, const cdp_msg* msg) {
  if (!ctx || !ctx->cur || !desc || !draws(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_wnd_frame_desc*>(desc);
  const float w = ctx->cur->w, h = ctx->cur->h;
  gdi_fill_rect_clr(0.0f, 0.0f, w, h, d->fill);
  if (d->opts & FRAME_BEVEL) {
    draw_bevel(w, h);
    if (ctx->cur->inner_frame) {
      outline_rect(11.0f, 14.0f, w - 11.0f, h - 14.0f, WHITE);
      gdi_fill_rect_clr(12.0f, 15.0f, w - 12.0f, h - 15.0f, d->fill);
    }
  }
  return CDP_FLD_TAKEN;
}

extern "C" uint32_t cdp_fld_line_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void*, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !draws(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_line_desc*>(desc);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  gdi_draw_line(x, y, x + d->dx, y + d->dy, d->width, gdi_clr_apply_ftr_gray(d->colour));
  return CDP_FLD_TAKEN;
}

extern "C" uint32_t cdp_fld_cut_box_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void*, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !draws(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_cut_box_desc*>(desc);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  const float right = x + d->w, bottom = y + d->h;
  // A cut larger than half the smaller side would turn the octagon inside out.
  const float c = std::min(d->corner, 0.5f * std::min(d->w, d->h));
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  const uint32_t outer = gdi_clr_apply_ftr_gray(d->outer);
  if (d->corner == 1.0f) {
    gdi_fill_rect_clr(x + 0.5f, y + 0.5f, right, bottom, outer);
  } else {
    gdi_fill_cut_box(x, y, d->w, d->h, c, outer);
  }
  if (!(d->opts & BOX_NO_INNER)) gdi_fill_rect_clr(x + c, y + c, right - c, bottom - c, d->inner);
  gdi_usr_disable(GDI_CAP_BLEND);
  return CDP_FLD_TAKEN;
}
