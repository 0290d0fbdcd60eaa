// The 3D vertical speed scale: rows of the airframe's scale variant at fixed fractions of the
// height, the pointer limited to the inner rows, the readout rounded to 50 feet per minute.
#include "cdp_fld_3d_vsi.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "mth.h"
#include "utl_rpt.h"

namespace {

// Maps vertical speed to height by interpolating between the rows of a scale table. The open
// message picks the table variant and stores each row's y and tick end in the work record, so a
// field that moves or changes height needs opening again. Each draw then places the selected and
// required marks and the pointer through cdp_fld_3d_vsi_y, which reads those stored rows. The work
// record also carries the last rounded readout from one draw to the next.
constexpr const char* SRC = "cdp_fld_3d_vsi";
constexpr int32_t BLEND = 35, SCISSOR = 36, LINE_SMOOTH = 38, LINE_LOOP = 46, TRI_FAN = 50, QUAD_STRIP = 52;
constexpr uint32_t WHITE = 0xffffffffu, CYAN = 0xff00ffffu, MAGENTA = 0xffff00ffu, YELLOW = 0xffffff00u;
constexpr uint32_t TAG_VARIANT = 6057;
constexpr float FPM_PER_MPS = 196.85f;

bool g_variant_logged = false;

bool finite(float v) { return std::isfinite(v); }

void soft_tick(float x0, float x1, float y, uint32_t colour) {
  gdi_usr_begin(QUAD_STRIP);
  const float ys[3] = {y - 2.0f, y, y + 2.0f};
  for (int i = 0; i < 3; ++i) {
    // The outer edges keep the colour but lose the alpha, so the tick fades over two pixels above
    // and below its line.
    gdi_usr_color_u32(i == 1 ? colour : (colour & 0x00ffffffu));
    gdi_usr_vertex3f(x0, ys[i], 0);
    gdi_usr_vertex3f(x1, ys[i], 0);
  }
  gdi_usr_end();
}

void sym(uint32_t tex, uint8_t orient, float x, float y, float w, float h, float fx, uint32_t colour) {
  gdi_usr_color_u32(colour);
  const cdp_fld_3d_sym_rec s = {orient, x, y, w, h, fx, 0.5f};
  gdi_draw_tex_sym(tex, &s);
}

void open(cdp_ctx* ctx, const cdp_fld_3d_vsi_desc& d, float x, float y, cdp_fld_3d_vsi_state* s) {
  auto* w = static_cast<cdp_fld_3d_vsi_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_vsi_work)));
  s->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  uint32_t width = 0;
  const uint8_t* item = sys_arfrm_cnfg_field(TAG_VARIANT, &width);
  // A missing or empty configuration item is passed on as 0xCC, which is outside the table, so it
  // is reported and falls back to variant 0 like any unknown value.
  w->variant = cdp_fld_3d_vsi_variant(item && width >= 1 ? *item : 0xCC);
  w->centre_y = y + d.h / 2.0f;
  for (uint32_t i = 0; i < CDP_VSI_ROWS; ++i) {
    const cdp_fld_3d_vsi_row& r = cdp_fld_3d_vsi_scale[w->variant][i];
    // With a height of 300, the row at -0.44 lies 132 pixels above the centre. Rows with a tick
    // fraction of 0 get a tick of no length and so show none.
    w->row_y[i] = w->centre_y + r.y_frac * d.h;
    w->tick_end[i] = x + 2.0f + r.tick_frac * d.tick_len;
  }
}

void background(const cdp_fld_3d_vsi_desc& d, float x, float y, float c) {
  const float in = d.inset, w = d.w, h = d.h;
  // The two shapes meet at the left edge on the centre line and part towards the right, leaving a
  // wedge open for the pointer. At a width of 60 the gap at the right edge reaches 33 pixels above
  // and below the centre.
  const float up[5][2] = {{x + in, y + in}, {x, c}, {x + w, c - 0.55f * w}, {x + w - in, y + in}, {x + in, y + in}};
  const float lo[5][2] = {{x, c}, {x + in, y + h - in}, {x + w - in, y + h - in}, {x + w, c + 0.55f * w}, {x, c}};
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_enable(LINE_SMOOTH);
  gdi_usr_line_width(1.0f);
  for (const auto* shape : {up, lo}) {
    gdi_usr_color_u32(d.fill);
    gdi_usr_begin(TRI_FAN);
    for (int i = 0; i < 4; ++i) gdi_usr_vertex3f(shape[i][0], shape[i][1], 0);
    gdi_usr_end();
  }
  // Outlined only after both shapes are filled, so that neither fill covers the other's outline.
  // The loop closes itself, so four of the five points are enough.
  for (const auto* shape : {up, lo}) {
    gdi_usr_color_u32(gdi_clr_apply_ftr_gray(d.outline));
    gdi_usr_begin(LINE_LOOP);
    for (int i = 0; i < 4; ++i) gdi_usr_vertex3f(shape[i][0], shape[i][1], 0);
    gdi_usr_end();
  }
  gdi_pvg_pop_attrib();
}

void draw(cdp_ctx* ctx, const cdp_fld_3d_vsi_desc& d, float x, float y, cdp_fld_3d_vsi_state& s) {
  cdp_fld_3d_vsi_work* w = s.work;
  const cdp_fld_3d_vsi_row* rows = cdp_fld_3d_vsi_scale[w->variant];
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  background(d, x, y, w->centre_y);
  const int32_t px = ctx->cur ? ctx->cur->x : 0, py = ctx->cur ? ctx->cur->y : 0;
  // The scissor box is in page coordinates, so the window's offset is added. It is 4 pixels
  // smaller each way than the field, which is why the handler asks for a width and height above 4.
  gdi_pvg_scissor(px + static_cast<int32_t>(x) + 2, py + static_cast<int32_t>(y) + 2, d.w - 4, d.h - 4);
  gdi_usr_enable(SCISSOR);
  for (uint32_t i = 0; i < CDP_VSI_ROWS; ++i) soft_tick(x + 2.0f, w->tick_end[i], w->row_y[i], d.tick_clr);
  const bool valid = s.valid == 1 && finite(s.vs);
  if (!valid) {
    // The scissor is lifted first so the cross reaches the field's corners. This path returns
    // early and has to restore the attributes itself.
    gdi_usr_disable(SCISSOR);
    cdp_fld_draw_fail_x_3d(x, y, x + d.w, y + d.h);
    const cdp_fld_text_spec l1 = {x + 0.35f * d.w, w->centre_y, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    const cdp_fld_text_spec l2 = {x + 0.75f * d.w, w->centre_y, 5, 18.0f, 0, YELLOW, 0.5f, 0.5f};
    cdp_fld_draw_lbl_3d("VERT SPEED", &l1);
    cdp_fld_draw_lbl_3d("FAIL", &l2);
    gdi_usr_disable(BLEND);
    gdi_pvg_pop_attrib();
    return;
  }
  for (uint32_t i = 0; i < CDP_VSI_ROWS; ++i) {
    const gdi_text_plc p = {x + 2.0f + d.tick_len + 8.0f, w->row_y[i] - d.label_h / 2.0f, d.label_font, d.label_h,
                            0xff000000u, d.label_clr, 0.0f, 0.0f, 0.0f};
    gdi_draw_text(&p, rows[i].label);
  }
  if (s.sel_set && finite(s.sel_vs)) sym(5, 1, x, cdp_fld_3d_vsi_y(w, s.sel_vs), 10.0f, 20.0f, 0.0f, CYAN);
  // The required speed comes in metres per second, unlike the selected one: 5 becomes about 984
  // feet per minute.
  if (s.req_set && finite(s.req_vs))
    sym(8, 2, x, cdp_fld_3d_vsi_y(w, s.req_vs * FPM_PER_MPS), 23.0f, 30.0f, 0.0f, MAGENTA);
  gdi_usr_disable(SCISSOR);
  // The pointer stops one row short of each end, while the readout keeps the real value: on
  // variant 0 a climb of 3000 holds the pointer at 2113.64. The marks above may go on to the
  // outermost row.
  const float lim = fminf(fmaxf(s.vs, rows[10].fpm), rows[1].fpm);
  const float py_ = cdp_fld_3d_vsi_y(w, lim);
  sym(31, 0, x, py_, 69.0f, 24.0f, 0.0f, WHITE);
  w->hyst = utl_round_hyst(s.vs, w->hyst, 40.0f, 50.0f);
  char t[16];
  if (cdp_fld_3d_vsi_text(w->hyst, t, sizeof t)) {
    const gdi_text_plc p = {x + 66.0f, py_, d.label_font, d.label_h, 0xff000000u, WHITE, 1.0f, 0.5f, 0.0f};
    gdi_draw_text(&p, t);
  }
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
}

}  // namespace

// Speeds must fall and fractions must rise from row to row, since the interpolation looks for the
// first row below a value. There is no zero row; zero falls midway between the two innermost rows,
// on the centre. The pointer limits use rows 1 and 10 by index, so adding a row means changing
// those too.
extern "C" const cdp_fld_3d_vsi_row cdp_fld_3d_vsi_scale[CDP_VSI_VARIANTS][CDP_VSI_ROWS] = {
    {{2242.42f, " ", -0.493f, 0}, {2113.64f, " ", -0.465f, 0}, {2000, "2", -0.44f, 1}, {1500, " ", -0.33f, 0.67f},
     {1000, "1", -0.22f, 1}, {500, " ", -0.11f, 0.67f}, {-500, " ", 0.11f, 0.67f}, {-1000, "1", 0.22f, 1},
     {-1500, " ", 0.33f, 0.67f}, {-2000, "2", 0.44f, 1}, {-2113.64f, " ", 0.465f, 0}, {-2242.42f, " ", 0.493f, 0}},
    {{4484.85f, " ", -0.493f, 0}, {4227.27f, " ", -0.465f, 0}, {4000, "4", -0.44f, 1}, {3000, " ", -0.33f, 0.67f},
     {2000, "2", -0.22f, 1}, {1000, " ", -0.11f, 0.67f}, {-1000, " ", 0.11f, 0.67f}, {-2000, "2", 0.22f, 1},
     {-3000, " ", 0.33f, 0.67f}, {-4000, "4", 0.44f, 1}, {-4227.27f, " ", 0.465f, 0}, {-4484.85f, " ", 0.493f, 0}},
    {{6727.27f, " ", -0.493f, 0}, {6340.91f, " ", -0.465f, 0}, {6000, "6", -0.44f, 1}, {4500, " ", -0.33f, 0.67f},
     {3000, "3", -0.22f, 1}, {1500, " ", -0.11f, 0.67f}, {-1500, " ", 0.11f, 0.67f}, {-3000, "3", 0.22f, 1},
     {-4500, " ", 0.33f, 0.67f}, {-6000, "6", 0.44f, 1}, {-6340.91f, " ", 0.465f, 0}, {-6727.27f, " ", 0.493f, 0}},
};

extern "C" uint8_t cdp_fld_3d_vsi_variant(uint8_t item) {
  if (item < CDP_VSI_VARIANTS) return item;
  if (!g_variant_logged) {
    g_variant_logged = true;
    // Reported once per run for all fields together; later unknown values fall back silently.
    UTL_rpt_err(SRC, __LINE__, 0, "vertical speed scale variant not known: variant 0");
  }
  return 0;
}

extern "C" float cdp_fld_3d_vsi_y(const cdp_fld_3d_vsi_work* w, float fpm) {
  const cdp_fld_3d_vsi_row* rows = cdp_fld_3d_vsi_scale[w->variant < CDP_VSI_VARIANTS ? w->variant : 0];
  if (!finite(fpm)) return w->centre_y;
  const float v = fminf(fmaxf(fpm, rows[CDP_VSI_ROWS - 1].fpm), rows[0].fpm);
  if (v >= rows[0].fpm) return w->row_y[0];
  for (uint32_t i = 1; i < CDP_VSI_ROWS; ++i) {
    // The first row strictly below v ends the search, so the divisor is never zero. On variant 0 a
    // speed of 750 stops at the 500 row with t = 250 / 500 = 0.5, halfway to the 1000 row.
    if (rows[i].fpm < v) {
      const float t = (v - rows[i].fpm) / (rows[i - 1].fpm - rows[i].fpm);
      return w->row_y[i] + t * (w->row_y[i - 1] - w->row_y[i]);
    }
  }
  // Reached when v equals the lowest row, as no row is then below it.
  return w->row_y[CDP_VSI_ROWS - 1];
}

extern "C" bool cdp_fld_3d_vsi_text(float r, char* out, uint32_t size) {
  out[0] = 0;
  // Small rates leave the readout blank: 50 shows nothing, 100 is shown. Values that are not
  // finite are turned away here too, so the conversion to an integer below only gets values within
  // 9999 either way.
  if (!finite(r) || (r >= -99.0f && r <= 99.0f)) return false;
  if (r < -9999.0f || r > 9999.0f) snprintf(out, size, "----");
  else snprintf(out, size, "%" PRId32, static_cast<int32_t>(r));
  return true;
}

extern "C" uint32_t cdp_fld_3d_vsi_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_vsi_desc d;
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_vsi_state*>(state);
  const float x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, d, x, y, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // A field that was not opened, whose allocation failed or that is too small is skipped, yet
      // the message still counts as taken.
      if (s->work && d.w > 4 && d.h > 4) draw(ctx, d, x, y, *s);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
