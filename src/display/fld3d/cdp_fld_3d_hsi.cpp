// The 3D HSI: drawn flat in rose units (translated to the rose centre, scaled by the radius, y
// up); texts, the aircraft symbol and the heading readout in the "screen" frame (y down). Its
// angles pass through first-order filters of their sine and cosine, stepped once per draw.
#include "cdp_fld_3d_hsi.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_vec.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "cdp_fld_3d_hsi_parts.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "hwm_usr.h"
#include "iop_sensor_select.h"
#include "mth.h"
#include "res_bank.h"
#include "utl_iir_fltr.h"

namespace {

using namespace hsi;

constexpr float TAU_CRS = 0.055f, TAU_BRG = 1.0f;
constexpr uint16_t BRIGHT_ON = 300, BRIGHT_OFF = 201, TXT_XTK = 4468;
// The same limit is defined in cdp_fld_3d_hsi_parts.cpp, where it ends the arc. Change both
// together, or the arrows will no longer appear where the arc stops.
constexpr float TREND_LIM = 25.0f;

// One record is shared by all HSI fields, so it describes whichever was handled last.
cdp_fld_3d_hsi_geom g_last;

// Allocates the work record and starts each angle filter at its present input, so the first draws
// don't swing round from zero. If the allocation fails, work is null and the handler skips
// drawing. The memset has to precede the filter set-up, which it would otherwise wipe.
void open(cdp_ctx* ctx, cdp_fld_3d_hsi_rec* r) {
  auto* w = static_cast<cdp_fld_3d_hsi_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_hsi_work)));
  r->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  angle_init(w->crs, r->course * DEG, TAU_CRS);
  angle_init(w->sel_hdg, r->sel_hdg * DEG, TAU_CRS);
  for (int i = 0; i < 2; ++i) angle_init(w->brg[i], r->brg[i].brg * DEG, TAU_BRG);
  // The track is already in radians, unlike the course, heading and bearings, so it gets no DEG
  // factor.
  angle_init(w->trk, r->track, TAU_TRK);
  utl_iir_fltr_init(&w->rate, 0.0f, TAU_RATE, DT);
  // A first backlight level between the two thresholds keeps this value, so the rose starts
  // bright.
  w->bright = 1;
}


void annunciations(const cdp_fld_3d_hsi_rec& s, float r, bool bright, cdp_fld_3d_hsi_geom* g) {
  // scale_txt may fill all its bytes without a terminator, so it is copied into a buffer one byte
  // longer and ended there.
  char scale[sizeof s.scale_txt + 1];
  memcpy(scale, s.scale_txt, sizeof s.scale_txt);
  scale[sizeof s.scale_txt] = 0;
  centred_text(scale, 0.25f, -0.25f, 4, 15.0f, r, s.clr_scale, bright);
  centred_text(TXT_get_string(s.txt_right), 0.25f, 0.4f, 4, 15.0f, r, MAGENTA, bright);
  centred_text(TXT_get_string(s.txt_left), -0.25f, 0.4f, 4, 15.0f, r, s.clr_left, bright);
  centred_text(TXT_get_string(s.txt_centre), 0.0f, 0.22f, 4, 15.0f, r, MAGENTA, bright);
  g->src_colour = src_colour(s.txt_src);
  centred_text(TXT_get_string(s.txt_src), -0.25f, -0.25f, 4, 15.0f, r, g->src_colour, bright);
}

// ---- course pointer ----
void course_pointer(const cdp_fld_3d_hsi_rec& s, cdp_fld_3d_hsi_geom* g) {
  const uint8_t sel = usr_get_side_sel();
  const uint32_t colour = sel == 0 ? MAGENTA : GREEN, tex = sel <= 1 ? 19 : 18;
  tquad(tex, colour, 0.2f, 0.4f, -0.2f, 0.9f, 1.0f, 0.7f, 0.0f, 1.0f);
  if (s.cdi_shown && finite(s.deviation)) {
    // One unit of deviation moves the bar 0.44, onto the outer dot. The limit of 0.55 is reached
    // at 1.25 units: a deviation of -2 gives -0.88, held at -0.55.
    float d = 0.44f * s.deviation;
    d = d < -0.55f ? -0.55f : d > 0.55f ? 0.55f : d;
    g->bar = d;
    tquad(tex, colour, d + 0.2f, -0.4f, d - 0.2f, 0.4f, 1.0f, 0.3f, 0.0f, 0.7f);
  }
  tquad(tex, colour, 0.2f, -0.9f, -0.2f, -0.4f, 1.0f, 0.0f, 0.0f, 0.3f);
  // FROM uses the same texture coordinates with y running the other way, which turns the arrow
  // over.
  if (s.to_from == 0) tquad(6, colour, -0.07f, 0.4f, 0.07f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
  else if (s.to_from == 1) tquad(6, colour, -0.07f, -0.4f, 0.07f, -0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
}

void fixed_marks() {
  gdi_usr_color_u32(WHITE);
  gdi_usr_line_width(3.0f);
  gdi_usr_begin(LINES);
  for (const float a : {90.0f, 270.0f}) polar(1.0f, a), polar(1.1f, a);
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f}) {
      // 0.707 and 0.777 on both axes give radii of about 1.0 and 1.1, so the diagonal marks match
      // the side ones in length.
      gdi_usr_vertex3f(sx * 0.707f, sy * 0.707f, 0);
      gdi_usr_vertex3f(sx * 0.777f, sy * 0.777f, 0);
    }
  gdi_usr_end();
  gdi_usr_line_width(1.0f);
}

// Works in pixels, so it must be called after the rose matrix is popped. Blending is switched off
// for the readout and back on for the caller.
void xtk_readout(cdp_ctx* ctx, const cdp_fld_3d_hsi_rec& s, float x, float y) {
  cdp_fld_val_state v = {};
  v.kind = 0;
  v.value = fabsf(s.xtk);
  v.txt = {MAGENTA, 0, 15.0f, 120.0f, gdi_get_fnt_for_hght(15.0f), 0.5f, 0.0f};
  gdi_usr_disable(BLEND);
  cdp_fld_val_draw_at(ctx, &v, static_cast<float>(static_cast<int32_t>(x + 15.5f)), y + 28.0f, CDP_FLD_EV_DRAW);
  gdi_usr_enable(BLEND);
}

void draw(cdp_ctx* ctx, const cdp_fld_3d_hsi_desc& d, float x, float y, cdp_fld_3d_hsi_rec& s) {
  cdp_fld_3d_hsi_work* w = s.work;
  cdp_fld_3d_hsi_geom g = {};
  g.drawn = true;
  const float r = d.radius;
  // Without a usable heading the rose stays unturned in another texture, and the trend, track
  // marker, heading bug and bearing pointers are dropped.
  const bool hdg_ok = s.hdg_valid && finite(s.heading);
  w->bright = cdp_fld_3d_hsi_bright(hwm_usr_get_anlg_outp(0), w->bright);
  const bool bright = w->bright != 0;
  // Every filter steps once per draw.
  const float crs = angle_step(w->crs, s.course * DEG), sel = angle_step(w->sel_hdg, s.sel_hdg * DEG);
  // The track filter is stepped even while its marker is hidden, so the marker appears at a
  // current angle.
  const float trk = angle_step(w->trk, s.track);
  float brg[2];
  for (int i = 0; i < 2; ++i) {
    const cdp_fld_3d_brg_rec& b = s.brg[i];
    g.brg_ptr[i] = b.brg_shown && b.brg_valid && hdg_ok && finite(b.brg) && b.brg >= 0.0f;
    // A hidden pointer's filter is not stepped and resumes from its old angle. Adding 360 moves
    // the filter's -180 to 180 range to positive values.
    brg[i] = g.brg_ptr[i] ? angle_step(w->brg[i], b.brg * DEG) + 360.0f : 0.0f;
  }
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  gdi_usr_tex_envf(59, 57, 54.0f);
  gdi_usr_push_matrix();
  gdi_usr_translatef(x, y, 0.0f);
  gdi_pvg_scalef(r, r, r);
  // The flip makes y point up: with the centre at (200, 200) and radius 100, the rose point (0, 1)
  // falls on pixel (200, 100).
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  // Rose and bearing pointers.
  gdi_usr_push_matrix();
  if (hdg_ok) rotate(s.heading);
  tquad(hdg_ok ? (bright ? 11 : 13) : (bright ? 12 : 14), WHITE, -1.0f, -1.0f, 1.0f, 1.0f);
  gdi_usr_pop_matrix();
  if (g.brg_ptr[0] || g.brg_ptr[1]) tquad(3, WHITE, -0.57f, -0.57f, 0.57f, 0.57f);
  for (uint32_t i = 0; i < 2; ++i)
    if (g.brg_ptr[i]) cdp_fld_3d_brg_ptr(i + 1, s.heading, brg[i], s.caution_clr, s.brg[i].brg_src);
  // Annunciations and bearing windows, y down.
  gdi_usr_push_matrix();
  // A second flip cancels the first, so texts stand upright; negative y is now above the centre.
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  annunciations(s, r, bright, &g);
  for (uint32_t i = 0; i < 2; ++i) cdp_fld_3d_brg_window(i, &s.brg[i], r, s.caution_clr);
  gdi_usr_pop_matrix();
  if (hdg_ok) {
    trend_band(bright);
    trend_arc(&w->rate, &w->arrow_left, &w->arrow_right, s.turn_rate, &g.trend_deg, &g.arc_end_deg);
    if (s.trk_shown && finite(s.track)) {
      gdi_usr_push_matrix();
      // Marks on the rose turn by heading minus their own angle: at heading 90, a track of 120
      // sits 30 degrees to the right of the top.
      rotate(s.heading - trk);
      tquad(7, s.caution_clr ? YELLOW : MAGENTA, -0.036f, 0.91f, 0.036f, 1.07f);
      gdi_usr_pop_matrix();
    }
    gdi_usr_push_matrix();
    rotate(s.heading - sel);
    tquad(5, CYAN, -0.09f, 0.89f, 0.09f, 0.99f);
    gdi_usr_pop_matrix();
  }
  // Dots, course pointer, deviation bar and TO/FROM, turned to the course.
  gdi_usr_push_matrix();
  // If the course does not rotate or there is no heading, the dots and the pointer stay upright.
  if (s.crs_rotates == 1 && hdg_ok) rotate(s.heading - crs);
  for (const float cx : {-0.44f, -0.22f, 0.22f, 0.44f}) tquad(17, WHITE, cx - 0.04f, -0.04f, cx + 0.04f, 0.04f);
  course_pointer(s, &g);
  gdi_usr_pop_matrix();
  g.xtk_shown = s.cdi_shown && fabsf(s.deviation) >= 1.0f && s.txt_src == CDP_HSI_TXT_GPS;
  // Symbol, heading box, readout and the cross-track boxes, y down.
  gdi_usr_push_matrix();
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  if (g.xtk_shown) {
    centred_text(TXT_get_string(TXT_XTK), -0.215f, 0.25f, 2, 12.0f, r, MAGENTA, bright);
    gdi_usr_color_u32(bright ? 0xff404040u : 0xff202020u);
    // Converts 15 pixels to rose units: at radius 150 the box is 0.1 high, from 0.19 to 0.29.
    const float bh = 15.0f / r;
    gdi_usr_begin(QUADS);
    gdi_usr_vertex3f(0.0985f - 0.1f, 0.24f - bh / 2, 0), gdi_usr_vertex3f(0.0985f + 0.1f, 0.24f - bh / 2, 0),
        gdi_usr_vertex3f(0.0985f + 0.1f, 0.24f + bh / 2, 0), gdi_usr_vertex3f(0.0985f - 0.1f, 0.24f + bh / 2, 0);
    gdi_usr_end();
  }
  tquad(16, WHITE, -0.14f, -0.14f, 0.14f, 0.14f);
  tquad(15, WHITE, -0.25f, -0.98f, 0.25f, -1.28f, 0.0f, 1.0f, 1.0f, 0.0f);
  heading_readout(s.heading, s.hdg_true, hdg_ok, &w->shown_hdg, 23.0f, r, g.hdg_text);
  gdi_usr_pop_matrix();
  fixed_marks();
  gdi_usr_pop_matrix();
  if (g.xtk_shown) xtk_readout(ctx, s, x, y);
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
  // Copied only once the draw is complete, replacing the record the handler had marked as not
  // drawn.
  g_last = g;
}

}  // namespace

// Each flag keeps its value between 24 and 25 degrees, so an arrow does not flicker at the limit.
// A trend of 25.3 sets right, 24.5 keeps it and 23.9 clears it.
extern "C" void cdp_fld_3d_hsi_trend_flags(float t, uint8_t* left, uint8_t* right) {
  if (t > TREND_LIM) *right = 1;
  else if (t < TREND_LIM - 1.0f) *right = 0;
  if (t < -TREND_LIM) *left = 1;
  else if (t > -(TREND_LIM - 1.0f)) *left = 0;
}

// Levels from 201 to 299 return the earlier flag, so small backlight changes near a threshold
// don't switch the rose back and forth.
extern "C" uint8_t cdp_fld_3d_hsi_bright(uint16_t level, uint8_t was) {
  if (level >= BRIGHT_ON) return 1;
  if (level < BRIGHT_OFF) return 0;
  return was;
}

// The pointer stays valid, but its contents change with later draws. When drawn is false, the
// other fields are left over from an earlier draw.
extern "C" const cdp_fld_3d_hsi_geom* cdp_fld_3d_hsi_last(void) { return &g_last; }

extern "C" uint32_t cdp_fld_3d_hsi_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_hsi_desc d;
  memcpy(&d, desc, sizeof d);
  // The state is used in place, not copied, because open stores the work pointer in it for later
  // draws.
  auto* s = static_cast<cdp_fld_3d_hsi_rec*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      // Nothing is drawn before the create message has made the work record, nor for a rose
      // without a size.
      g_last.drawn = false;
      if (s->work && d.radius > 0.0f && finite(d.radius))
        draw(ctx, d, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos), *s);
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
