// The tilted compass: the rose in rose units on a plane tilted 85 degrees away from the viewer,
// seen through an off-centre perspective from the field position; the elements that would lie
// more than 65 degrees from the lubber line are not drawn (the course pointer always is).
#include "cdp_fld_3d_tilt.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_fld_3d_att.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_fld_3d_hsi_parts.h"
#include "cdp_main.h"
#include "cdp_mem.h"
#include "gdi_usr.h"
#include "hwm_usr.h"
#include "iop_sensor_select.h"
#include "res_bank.h"
#include "utl_iir_fltr.h"

namespace {

using namespace hsi;

// Draws the compass with a perspective matrix of its own and leaves the matrices as it found them.
// The open message must come first: it allocates the work record that holds the angle filters, the
// trend state and the last brightness, and without it the draw and update messages draw nothing.
// Each draw steps the filters, sets up the view, then paints from the rose upwards, later elements
// covering earlier ones. All open compasses share g_last, which describes the latest draw.
constexpr float TAU_CRS = 0.04f, IN_VIEW = 65.0f, FOV = 60.0f, ZNEAR = 10.0f, ZFAR = 10000.0f;
constexpr int32_t MODE_PROJ = 39, MODE_VIEW = 40;

cdp_fld_3d_tilt_geom g_last;

void open(cdp_ctx* ctx, cdp_fld_3d_hsi_tilt_rec* r) {
  auto* w = static_cast<cdp_fld_3d_hsi_tilt_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_hsi_tilt_work)));
  r->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  // The filters start at the present angles, so the first draw does not swing round from zero.
  // Course and selected heading arrive in degrees and are converted; the track is in radians
  // already.
  angle_init(w->crs, r->course * DEG, TAU_CRS);
  angle_init(w->sel_hdg, r->sel_hdg * DEG, TAU_CRS);
  angle_init(w->trk, r->track, TAU_TRK);
  utl_iir_fltr_init(&w->rate, 0.0f, TAU_RATE, DT);
  w->bright = 1;
}

// An angle in degrees into -180..180.
float wrap180(float a) {
  // fmodf keeps the sign and leaves less than a full turn, so one correction is enough: 350
  // becomes -10 and -190 becomes 170.
  float w = fmodf(a, 360.0f);
  if (w > 180.0f) w -= 360.0f;
  if (w < -180.0f) w += 360.0f;
  return w;
}

// The angle of a direction from the lubber line: the direction made positive, heading minus it.
float from_lubber(float heading, float dir) {
  float c = fmodf(dir, 360.0f);
  if (c < 0.0f) c += 360.0f;
  // A direction left of the heading gives a positive angle: heading 10 and direction 350 give
  // -340, which wraps to 20.
  return wrap180(heading - c);
}

void lubber() {
  const float s = 0.02f;
  gdi_usr_color_u32(WHITE);
  gdi_usr_begin(TRIANGLES);
  polar(0.92f, 0.0f), polar(1.1f, -3.5f), polar(1.1f, 3.5f);
  gdi_usr_end();
  // Soft edges along both long sides.
  for (const float side : {-1.0f, 1.0f}) {
    gdi_usr_begin(QUADS);
    gdi_usr_color_u32(WHITE);
    polar(0.92f, 0.0f), polar(1.1f, side * 3.5f);
    // The outer side of each quad has no alpha, so the white fades out over 0.02 rose units.
    gdi_usr_color_u32(CLEAR);
    gdi_usr_vertex3f(1.1f * sinf(side * 3.5f * DEG) + side * s, 1.1f * cosf(side * 3.5f * DEG), 0);
    gdi_usr_vertex3f(side * s, 0.92f, 0);
    gdi_usr_end();
  }
}

void draw(const cdp_fld_3d_tilt_desc& d, float x, float y, cdp_fld_3d_hsi_tilt_rec& s,
          float pw, float ph, float py) {
  cdp_fld_3d_hsi_tilt_work* w = s.work;
  cdp_fld_3d_tilt_geom g = {};
  g.drawn = true;
  const bool hdg_ok = s.hdg_valid && finite(s.heading);
  w->bright = cdp_fld_3d_hsi_bright(hwm_usr_get_anlg_outp(0), w->bright);
  const bool bright = w->bright != 0;
  // Stepped on every draw, even for elements that are hidden, so that one switched on later does
  // not start from an old angle. The inputs are radians, while the results are used as degrees
  // beside the heading.
  const float crs = angle_step(w->crs, s.course * DEG), sel = angle_step(w->sel_hdg, s.sel_hdg * DEG);
  const float trk = angle_step(w->trk, s.track);
  // The angle below the view axis at which the position lies, as its share of the field of view.
  // With a window 600 high and the position 150 above its bottom edge, a is 15 degrees, and the
  // rose is set back 150 / tan 15, about 560 pixels.
  const float dist = py + ph - y, a = FOV * dist / ph;
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_matrix_mode(MODE_PROJ);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  gdi_usr_persp_at(x, y, pw, ph, FOV, ZNEAR, ZFAR);
  gdi_usr_matrix_mode(MODE_VIEW);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  // Vertices meet these calls in reverse order: scaled from rose units to pixels, shifted along
  // the rose's own normal, tilted, then moved into the view. Swapping the shift and the tilt would
  // move the rose in another direction.
  gdi_usr_translatef(0.0f, -dist, -dist / tanf(a * DEG));
  gdi_usr_rotatef(-85.0f, 1.0f, 0.0f, 0.0f);
  gdi_usr_translatef(0.0f, 0.0f, -(d.r - d.a));
  gdi_pvg_scalef(d.r, d.r, d.r);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  gdi_usr_tex_envf(59, 57, 54.0f);
  // Rose.
  gdi_usr_push_matrix();
  if (hdg_ok) rotate(s.heading);
  tquad(hdg_ok ? (bright ? 11 : 13) : (bright ? 12 : 14), WHITE, -1.0f, -1.0f, 1.0f, 1.0f);
  gdi_usr_pop_matrix();
  // Annunciations, y flipped, without boxes.
  gdi_usr_push_matrix();
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  char scale[sizeof s.scale_txt + 1];
  // The record's text may fill all its bytes with no terminator, so it is copied into a buffer one
  // byte longer and closed there.
  memcpy(scale, s.scale_txt, sizeof s.scale_txt);
  scale[sizeof s.scale_txt] = 0;
  const float px = 15.0f * 1.4f;
  centred_text(scale, 0.22f, -0.59f, 4, px, d.r, s.clr_scale, bright, false);
  centred_text(TXT_get_string(s.txt_right), 0.15f, -0.47f, 4, px, d.r, MAGENTA, bright, false);
  centred_text(TXT_get_string(s.txt_left), -0.25f, -0.47f, 4, px, d.r, s.clr_left, bright, false);
  centred_text(TXT_get_string(s.txt_src), -0.15f, -0.59f, 4, px, d.r, src_colour(s.txt_src), bright, false);
  gdi_usr_pop_matrix();
  if (hdg_ok) trend_band(bright);
  if (s.trk_shown && finite(s.track) && hdg_ok) {
    // The wrap matters across north: heading 350 and track 10 differ by 340, which becomes -20 and
    // is in view.
    const float r = wrap180(s.heading - trk);
    if (fabsf(r) < IN_VIEW) {
      g.trk_drawn = true;
      gdi_usr_push_matrix();
      rotate(r);
      tquad(7, s.caution_clr ? YELLOW : MAGENTA, -0.036f, 0.91f, 0.036f, 1.07f);
      gdi_usr_pop_matrix();
    }
  }
  if (hdg_ok) {
    float trend, shown;
    trend_arc(&w->rate, &w->arrow_left, &w->arrow_right, s.turn_rate, &trend, &shown);
  }
  if (s.crs_shown == 1) {
    // Without a valid heading the rose is drawn unturned, so the course is measured from 0 to
    // agree with it.
    const float r = from_lubber(hdg_ok ? s.heading : 0.0f, crs);
    g.crs_r = r;
    s.crs_in_view = r > -IN_VIEW && r < IN_VIEW;
    const uint8_t side = usr_get_side_sel();
    const uint32_t colour = side == 0 ? MAGENTA : GREEN, tex = side <= 1 ? 19 : 18;
    g.crs_drawn = true;
    gdi_usr_push_matrix();
    rotate(r);
    // Only the outer quarters of the texture are used, one for the head and one for the tail,
    // which leaves the middle of the rose free.
    tquad(tex, colour, -0.15f, 0.4f, 0.15f, 0.9f, 0.0f, 0.75f, 1.0f, 1.0f);
    tquad(tex, colour, -0.15f, -0.9f, 0.15f, -0.4f, 0.0f, 0.0f, 1.0f, 0.25f);
    gdi_usr_pop_matrix();
  }
  if (hdg_ok) {
    const float r = from_lubber(s.heading, sel);
    s.bug_in_view = fabsf(r) < IN_VIEW;
    if (s.bug_in_view) {
      g.bug_drawn = true;
      gdi_usr_push_matrix();
      rotate(r);
      tquad(5, CYAN, -0.08f, 0.89f, 0.08f, 0.99f);
      gdi_usr_pop_matrix();
    }
    lubber();
  }
  gdi_usr_push_matrix();
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  tquad(15, WHITE, -0.26f, -0.97f, 0.26f, -1.29f, 0.0f, 1.0f, 1.0f, 0.0f);
  heading_readout(s.heading, s.hdg_true, hdg_ok, &w->shown_hdg, 23.0f * 1.9f, d.r, g.hdg_text);
  gdi_usr_pop_matrix();
  // Each stack is popped in its own matrix mode, and the view mode is left selected at the end.
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_PROJ);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(MODE_VIEW);
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
  g_last = g;
}

}  // namespace

extern "C" const cdp_fld_3d_tilt_geom* cdp_fld_3d_tilt_last(void) { return &g_last; }

extern "C" uint32_t cdp_fld_3d_hsi_tilt_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                             const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_tilt_desc d;
  memcpy(&d, desc, sizeof d);
  auto* s = static_cast<cdp_fld_3d_hsi_tilt_rec*>(state);
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_OPEN:
      open(ctx, s);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE: {
      // Cleared first so that a skipped draw reads as not drawn; the other members keep the values
      // of the last real draw.
      g_last.drawn = false;
      const float pw = ctx->cur ? ctx->cur->w : ctx->page_w, ph = ctx->cur ? ctx->cur->h : ctx->page_h;
      const float py = ctx->cur ? ctx->cur->y : 0.0f, y = cdp_fld_pos_y(pos);
      // Nothing is drawn before the create message has made the work record, nor for a rose or a
      // view it cannot place (a position at or below the window's bottom edge).
      if (s->work && d.r > 0.0f && finite(d.r) && finite(d.a) && ph > 0.0f && py + ph - y > 0.0f)
        draw(d, cdp_fld_pos_x(pos), y, *s, pw, ph, py);
      return CDP_FLD_TAKEN;
    }
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
