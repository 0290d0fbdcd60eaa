// The 3D deviation bar: drawn in a local frame where the bar runs from -1 to 1 along and across
// its axis, the dots round on screen through the bar's aspect, the pointer textured and cut to
// the field box; the texts name a failure or a missing source, or give the cross-track distance.
#include "cdp_fld_3d_dev.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "gdi_clr.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "res_bank.h"

namespace {

constexpr int32_t TEXTURE = 34, BLEND = 35, SCISSOR = 36;
constexpr int32_t LINES = 45, LINE_LOOP = 46, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t BLACK = 0xff000000u, WHITE = 0xffffffffu, YELLOW = 0xffffff00u, CLEAR = 0;
// The distance is in metres, shown as a distance in the display's unit.
constexpr uint32_t TEX_SOLID = 6, TEX_HOLLOW = 7, TEX_VERT = 8, FONT = 4, VAL_KIND_DIST = 0;
constexpr float TEXT_H = 15.0f, DOT_R = 0.03f;
// Seventeen segments span 360/17 = 21.18 degrees each, and DOT_START_DEG is half of that. A new
// segment count needs a new start angle to keep the half-segment turn.
constexpr int DOT_SEGS = 17;
constexpr float DOT_START_DEG = 10.588f, DEG = 0.017453292f;

// Texts coloured apart from the pointer: failures in yellow, missing sources in white.
constexpr uint16_t TXT_GS_FAIL = 2084, TXT_VLOC_FAIL = 4307;
constexpr uint16_t TXT_NO_SRC[] = {2924, 2925, 2927, 2930, 2938};

void vtx(float x, float y) { gdi_usr_vertex3f(x, y, 0.0f); }

// The strip runs from opaque white at radius c to full transparency at outer, so blending gives a
// soft edge; outer may lie on either side of c. The loop includes k = DOT_SEGS because the last
// vertex pair repeats the first and closes the ring. The current colour is left at CLEAR.
void ring(float a, float b, float c, float f, float outer) {
  gdi_usr_begin(QUAD_STRIP);
  for (int k = 0; k <= DOT_SEGS; ++k) {
    const float t = (DOT_START_DEG + static_cast<float>(k) * 360.0f / DOT_SEGS) * DEG;
    const float cs = cosf(t), sn = sinf(t);
    gdi_usr_color_u32(WHITE);
    vtx(a + c * cs, b + c * sn * f);
    gdi_usr_color_u32(CLEAR);
    vtx(a + outer * cs, b + outer * sn * f);
  }
  gdi_usr_end();
}

// A quad with its four texture corners, in the order the vertices are given.
void tex_quad(const float (&v)[4][2], const float (&t)[4][2]) {
  gdi_usr_begin(QUADS);
  for (int i = 0; i < 4; ++i) {
    gdi_usr_tex_coord2f(t[i][0], t[i][1]);
    vtx(v[i][0], v[i][1]);
  }
  gdi_usr_end();
}

// The texture id is the first four bytes of the record. Callers skip their quad on false, since it
// would otherwise be drawn with whatever texture was bound before.
bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

void draw_pointer(const cdp_fld_3d_dev_desc& d, const cdp_fld_3d_dev_state& s, float u) {
  static constexpr float STD[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // VERT gives the texture a quarter turn against STD: its first coordinate follows the local y
  // axis and its second the local x axis.
  static constexpr float VERT[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(s.colour);
  // The hollow pointer takes precedence over the bar's direction and over shape; shape only turns
  // the solid pointer of a horizontal bar.
  if (s.hollow == 1) {
    if (bind(TEX_HOLLOW)) tex_quad({{u - 0.1f, 0.75f}, {u - 0.1f, -0.75f}, {u + 0.1f, -0.75f}, {u + 0.1f, 0.75f}}, STD);
  } else if (d.horiz == 1) {
    const float tip = s.shape == 1 ? 1.0f : -1.0f, base = s.shape == 1 ? -0.1f : 0.1f;
    if (bind(TEX_SOLID)) tex_quad({{u - 0.1f, base}, {u - 0.1f, tip}, {u + 0.1f, tip}, {u + 0.1f, base}}, STD);
  } else {
    // This quad reaches 1.6 across an axis that ends at 1, so it relies on the scissor that
    // draw_bar enables around the call.
    if (bind(TEX_VERT)) tex_quad({{u - 0.15f, 1.6f}, {u - 0.15f, -0.8f}, {u + 0.15f, -0.8f}, {u + 0.15f, 1.6f}}, VERT);
  }
  gdi_usr_disable(TEXTURE);
}

// The bar in its local frame, inside the pushed matrix.
void draw_bar(const cdp_ctx* ctx, const cdp_fld_3d_dev_desc& d, const cdp_fld_3d_dev_state& s, float x, float y,
              bool pegged, bool show_ptr, float u) {
  float f;
  gdi_usr_translatef(x, y, 0.0f);
  // Both branches put the local origin at the centre of the box and make half its size one unit,
  // so the drawing below needs no case for direction.
  if (d.horiz == 1) {
    gdi_usr_translatef(d.w / 2.0f, d.h / 2.0f, 0.0f);
    gdi_pvg_scalef(d.w / 2.0f, d.h / 2.0f, 1.0f);
    f = d.w / d.h;
  } else {
    // After the quarter turn the local x axis runs along the box's height, hence the swapped h and
    // w in the shift and the scale.
    gdi_usr_rotatef(90.0f, 0.0f, 0.0f, 1.0f);
    gdi_usr_translatef(d.h / 2.0f, -d.w / 2.0f, 0.0f);
    gdi_pvg_scalef(d.h / 2.0f, d.w / 2.0f, 1.0f);
    f = d.h / d.w;
  }
  gdi_usr_color_u32(d.bg);
  gdi_usr_begin(QUADS);
  vtx(-0.99f, 1.0f), vtx(1.0f, 1.0f), vtx(1.0f, -1.0f), vtx(-0.99f, -1.0f);
  gdi_usr_end();
  const uint32_t border = gdi_clr_apply_ftr_gray(d.border);
  gdi_usr_color_u32(border);
  gdi_usr_begin(LINE_LOOP);
  vtx(-0.99f, 1.0f), vtx(1.0f, 1.0f), vtx(1.0f, -1.0f), vtx(-0.99f, -1.0f);
  gdi_usr_end();
  // With a text id other than CDP_DEV_TXT_NONE the centre line and the inner dots are left out,
  // and the text takes the middle of the bar.
  const bool full = s.text_id == CDP_DEV_TXT_NONE;
  // The line uses the border colour still current from the outline. It must come before the dots,
  // which leave the current colour transparent. A pegged bar omits it because the distance is
  // written there.
  if (full && !pegged) {
    gdi_usr_begin(LINES);
    vtx(0.0f, -1.0f), vtx(0.0f, 1.0f);
    gdi_usr_end();
  }
  for (float at : {-0.8f, 0.8f}) cdp_fld_3d_dev_dot(at, 0.0f, DOT_R, f);
  if (full)
    for (float at : {-0.4f, 0.4f}) cdp_fld_3d_dev_dot(at, 0.0f, DOT_R, f);
  // The scissor rectangle is worked out in pixels from the field position plus that of ctx->cur,
  // or plus zero without one; the local frame plays no part in it.
  const int16_t px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
  gdi_pvg_scissor(px + static_cast<int32_t>(x), py + static_cast<int32_t>(y) + 2, static_cast<int32_t>(d.w) - 1,
                  static_cast<int32_t>(d.h) - 3);
  gdi_usr_enable(SCISSOR);
  if (show_ptr) draw_pointer(d, s, u);
  gdi_usr_disable(SCISSOR);
  // The cross is drawn after the scissor is off but still in the local frame, so -1 to 1 spans the
  // whole box in either direction.
  if (s.failed) cdp_fld_draw_fail_x_3d(-1.0f, -1.0f, 1.0f, 1.0f);
}

// The sign is dropped, so the readout gives how far off track but not to which side.
void draw_distance(cdp_ctx* ctx, const cdp_fld_3d_dev_desc& d, const cdp_fld_3d_dev_state& s, float cx, float cy) {
  cdp_fld_val_state v = {};
  v.kind = VAL_KIND_DIST;
  v.value = fabsf(s.dist);
  v.txt = {CDP_DEV_MAGENTA, d.bg, TEXT_H, 0.0f, FONT, 0.5f, 0.5f};
  cdp_fld_val_draw_at(ctx, &v, cx, cy, CDP_FLD_EV_DRAW);
}

void draw_text(cdp_ctx* ctx, const cdp_fld_3d_dev_desc& d, const cdp_fld_3d_dev_state& s, float x, float y,
               bool pegged) {
  // The centre is in the handler's own coordinates, so this must run after the bar's matrix is
  // popped.
  const float cx = x + d.w / 2.0f, cy = y + d.h / 2.0f;
  const uint32_t colour = cdp_fld_3d_dev_txt_colour(s.text_id, s.colour);
  if (s.text_id == CDP_DEV_TXT_NONE) {
    if (d.horiz == 1 && pegged) draw_distance(ctx, d, s, cx, cy);
    return;
  }
  const char* text = TXT_get_string(s.text_id);
  if (!text) return;
  if (d.horiz == 1) {
    const gdi_text_plc plc = {cx, cy, FONT, TEXT_H, d.bg, colour, 0.5f, 0.5f, 0.0f};
    gdi_draw_text(&plc, text);
  } else {
    const cdp_fld_text_spec lbl = {cx, cy, FONT, TEXT_H, d.bg, colour, 0.5f, 0.5f};
    cdp_fld_draw_lbl_3d(text, &lbl);
  }
}

}  // namespace

extern "C" void cdp_fld_3d_dev_dot(float a, float b, float c, float f) {
  // Two rings share the white edge at radius c: one fades outward, the other inward, leaving the
  // middle open. With w = 200 and h = 20, f is 10, and a radius of 0.03 measures 0.03 * 100 = 3
  // pixels across and 0.03 * 10 * 10 = 3 pixels down.
  ring(a, b, c, f, 1.5f * c);
  ring(a, b, c, f, 0.4f * c);
}

extern "C" bool cdp_fld_3d_dev_ptr_pos(float dev, float full_scale, float* u) {
  // On false, *u is left as it was, so the caller must preset it. Zero full scale is refused
  // because it is the divisor below.
  if (!std::isfinite(dev) || !std::isfinite(full_scale) || full_scale == 0.0f) return false;
  // Full scale lands on the outer dots at 0.8 and half scale on the inner ones at 0.4. The clamp
  // takes effect from 1.25 times full scale: dev 3 at full scale 2 gives 1.2, held at 1.
  const float v = dev * 0.8f / full_scale;
  *u = v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
  return true;
}

extern "C" uint32_t cdp_fld_3d_dev_txt_colour(uint16_t text_id, uint32_t ptr_colour) {
  if (text_id == TXT_GS_FAIL || text_id == TXT_VLOC_FAIL) return YELLOW;
  for (uint16_t id : TXT_NO_SRC)
    if (text_id == id) return WHITE;
  return ptr_colour;
}

extern "C" uint32_t cdp_fld_3d_dev_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_UPDATE) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_dev_desc d;
  memcpy(&d, desc, sizeof d);
  cdp_fld_3d_dev_state s;
  memcpy(&s, state, sizeof s);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  // A bar without a size cannot be drawn.
  if (!(d.w > 0.0f) || !(d.h > 0.0f) || !std::isfinite(d.w) || !std::isfinite(d.h)) return CDP_FLD_TAKEN;
  float u = 0.0f;
  // A deviation or full scale the bar cannot place is a failed input.
  const bool placed = cdp_fld_3d_dev_ptr_pos(s.dev, s.full_scale, &u);
  // Only the local copy is marked failed; the page's state record stays untouched. An input not
  // flagged valid gets no cross from this test, just no pointer.
  if (s.valid && !placed) s.failed = 1;
  const bool pegged = s.valid && placed && d.horiz == 1 && fabsf(s.dev) >= 1.0f && s.colour == CDP_DEV_MAGENTA;
  const bool show_ptr = s.valid && !s.failed && s.shape <= 2;
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_push_matrix();
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  gdi_usr_tex_envf(59, 57, 54.0f);
  draw_bar(ctx, d, s, x, y, pegged, show_ptr, u);
  gdi_usr_disable(BLEND);
  gdi_usr_pop_matrix();
  gdi_pvg_pop_attrib();
  // The text comes last, over the finished bar, once the attributes and the matrix have been
  // restored.
  draw_text(ctx, d, s, x, y, pegged);
  return CDP_FLD_TAKEN;
}
