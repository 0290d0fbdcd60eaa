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
#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "gdi_usr_util.h"
#include "hwm_usr.h"
#include "iop_sensor_select.h"
#include "mth.h"
#include "res_bank.h"
#include "utl_iir_fltr.h"

namespace {

constexpr int32_t TEXTURE = 34, BLEND = 35, LINES = 45, TRIANGLES = 48, TRI_STRIP = 49, QUADS = 51, QUAD_STRIP = 52;
constexpr uint32_t WHITE = 0xffffffffu, MAGENTA = 0xffff00ffu, YELLOW = 0xffffff00u, GREEN = 0xff00ff00u,
                   CYAN = 0xff00ffffu, CLEAR = 0, HALF_MAGENTA = 0xff800080u, SHADOW = 0x80000000u;
constexpr float DT = 0.04f, TAU_CRS = 0.055f, TAU_TRK = 0.25f, TAU_BRG = 1.0f, TAU_RATE = 0.8f;
constexpr float DEG = 0.017453292f, RAD_TO_DEG = 57.29578f, HDG_KEEP = 0.012217305f;
constexpr float TREND_LIM = 25.0f, RATE_LIM = 8.0f;
constexpr uint16_t BRIGHT_ON = 300, BRIGHT_OFF = 201, TXT_XTK = 4468;
constexpr char GLYPH_TRUE = '\x8c', GLYPH_MAG = '\x91';

cdp_fld_3d_hsi_geom g_last;

bool finite(float v) { return std::isfinite(v); }

// ---- angle filters ----
void angle_init(utl_iir_fltr_type* f, float rad, float tau) {
  const float a = finite(rad) ? rad : 0.0f;
  utl_iir_fltr_init(&f[0], truncf(sinf(a) * 10000.0f), tau, DT);
  utl_iir_fltr_init(&f[1], truncf(cosf(a) * 10000.0f), tau, DT);
}

// The filtered angle in degrees after one step; a non-finite input leaves the filter as it is.
float angle_step(utl_iir_fltr_type* f, float rad) {
  if (finite(rad)) {
    utl_iir_fltr_step(&f[0], static_cast<int32_t>(sinf(rad) * 10000.0f));
    utl_iir_fltr_step(&f[1], static_cast<int32_t>(cosf(rad) * 10000.0f));
  }
  return static_cast<float>(mth_atan2_d(f[0].value / 10000.0, f[1].value / 10000.0)) * RAD_TO_DEG;
}

void open(cdp_ctx* ctx, cdp_fld_3d_hsi_rec* r) {
  auto* w = static_cast<cdp_fld_3d_hsi_work*>(cdp_mem_alloc_for_ptrs(ctx, sizeof(cdp_fld_3d_hsi_work)));
  r->work = w;
  if (!w) return;
  memset(w, 0, sizeof *w);
  angle_init(w->crs, r->course * DEG, TAU_CRS);
  angle_init(w->sel_hdg, r->sel_hdg * DEG, TAU_CRS);
  for (int i = 0; i < 2; ++i) angle_init(w->brg[i], r->brg[i].brg * DEG, TAU_BRG);
  angle_init(w->trk, r->track, TAU_TRK);
  utl_iir_fltr_init(&w->rate, 0.0f, TAU_RATE, DT);
  w->bright = 1;
}

// ---- drawing helpers ----
bool bind(uint32_t texture) {
  const uint8_t* rec = gdi_usr_get_tex_rec(texture);
  if (!rec) return false;
  uint32_t id;
  memcpy(&id, rec, 4);
  gdi_usr_bind_texture(TEXTURE, id);
  return true;
}

// A textured quad, texture (u0, v0) at (x0, y0) and (u1, v1) at (x1, y1).
void tquad(uint32_t texture, uint32_t colour, float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0,
           float u1 = 1, float v1 = 1) {
  if (!bind(texture)) return;
  gdi_usr_enable(TEXTURE);
  gdi_usr_color_u32(colour);
  gdi_usr_begin(QUADS);
  gdi_usr_tex_coord2f(u0, v0), gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v0), gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_tex_coord2f(u1, v1), gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_tex_coord2f(u0, v1), gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(TEXTURE);
}

void polar(float r, float a_deg) { gdi_usr_vertex3f(r * sinf(a_deg * DEG), r * cosf(a_deg * DEG), 0.0f); }

void rotate(float deg) { gdi_usr_rotatef(deg, 0.0f, 0.0f, 1.0f); }

// A text in a dark box of its width and height centred at (x, y), snapped to pixels (screen frame).
void boxed_text(const char* text, float x, float y, uint32_t font, float px, float r, uint32_t colour, bool bright) {
  if (!text || !text[0]) return;
  const float step = 1.0f / r, h = mth_round_mult_s(px / r, step);
  const float w = cdp_mngr_intf_str_width(font, text, h);
  const float x0 = mth_round_mult_s(x - w / 2.0f, step), y0 = mth_round_mult_s(y - h / 2.0f, step);
  gdi_usr_color_u32(bright ? 0xff404040u : 0xff202020u);
  gdi_usr_begin(QUADS);
  gdi_usr_vertex3f(x0, y0, 0), gdi_usr_vertex3f(x0 + w, y0, 0), gdi_usr_vertex3f(x0 + w, y0 + h, 0),
      gdi_usr_vertex3f(x0, y0 + h, 0);
  gdi_usr_end();
  gdi_usr_color_u32(colour);
  cdp_mngr_intf_draw_str(font, text, x0, y0, h);
}

uint32_t src_colour(uint16_t txt_src) {
  if (txt_src == CDP_HSI_TXT_GPS) return MAGENTA;
  const uint8_t own = usr_get_side_sel();
  if (usr_set_get_reg3190() == 0 && own != 0 && own == usr_get_othr_side_sel()) return YELLOW;
  return GREEN;
}

void annunciations(const cdp_fld_3d_hsi_rec& s, float r, bool bright, cdp_fld_3d_hsi_geom* g) {
  char scale[sizeof s.scale_txt + 1];
  memcpy(scale, s.scale_txt, sizeof s.scale_txt);
  scale[sizeof s.scale_txt] = 0;
  boxed_text(scale, 0.25f, -0.25f, 4, 15.0f, r, s.clr_scale, bright);
  boxed_text(TXT_get_string(s.txt_right), 0.25f, 0.4f, 4, 15.0f, r, MAGENTA, bright);
  boxed_text(TXT_get_string(s.txt_left), -0.25f, 0.4f, 4, 15.0f, r, s.clr_left, bright);
  boxed_text(TXT_get_string(s.txt_centre), 0.0f, 0.22f, 4, 15.0f, r, MAGENTA, bright);
  g->src_colour = src_colour(s.txt_src);
  boxed_text(TXT_get_string(s.txt_src), -0.25f, -0.25f, 4, 15.0f, r, g->src_colour, bright);
}

// ---- turn-rate trend ----
void band(float a0, float a1, float r0, uint32_t c0, float r1, uint32_t c1) {
  gdi_usr_begin(QUAD_STRIP);
  const float dir = a1 >= a0 ? 1.0f : -1.0f;
  for (float a = a0;; a += 3.0f * dir) {
    const bool last = dir > 0 ? a >= a1 : a <= a1;
    const float at = last ? a1 : a;
    gdi_usr_color_u32(c0);
    polar(r0, at);
    gdi_usr_color_u32(c1);
    polar(r1, at);
    if (last) break;
  }
  gdi_usr_end();
}

void tick(float a) {
  const float s = sinf(a * DEG), c = cosf(a * DEG), px = c * 0.02f, py = -s * 0.02f;
  gdi_usr_begin(TRI_STRIP);
  for (const float k : {-1.0f, 0.0f, 1.0f}) {
    gdi_usr_color_u32(k == 0.0f ? WHITE : CLEAR);
    gdi_usr_vertex3f(1.0f * s + k * px, 1.0f * c + k * py, 0);
    gdi_usr_vertex3f(1.1f * s + k * px, 1.1f * c + k * py, 0);
  }
  gdi_usr_end();
}

void arrowhead(float side) {
  const struct {
    uint32_t colour;
    float r0, r1, tip;
  } heads[] = {{SHADOW, 0.96f, 1.07f, 30.0f}, {MAGENTA, 0.97f, 1.06f, 29.0f}};
  for (const auto& h : heads) {
    gdi_usr_color_u32(h.colour);
    gdi_usr_begin(TRIANGLES);
    polar(h.r0, side * 24.0f);
    polar(h.r1, side * 24.0f);
    polar(1.015f, side * h.tip);
    gdi_usr_end();
  }
}

void trend(cdp_fld_3d_hsi_work* w, float rate, bool bright, cdp_fld_3d_hsi_geom* g) {
  const uint32_t grey = bright ? 0x6e404040u : 0x6e202020u;
  band(-24.0f, 24.0f, 0.98f, grey, 1.15f, grey);
  for (const float a : {-18.0f, -9.0f, 9.0f, 18.0f}) tick(a);
  if (finite(rate)) {
    const float lim = rate < -RATE_LIM ? -RATE_LIM : rate > RATE_LIM ? RATE_LIM : rate;
    utl_iir_fltr_step(&w->rate, static_cast<int32_t>(lim * 100.0f));
  }
  const float t = (static_cast<float>(w->rate.value) / 100.0f) * DEG * 6.0f * RAD_TO_DEG;
  g->trend_deg = t;
  cdp_fld_3d_hsi_trend_flags(t, &w->arrow_left, &w->arrow_right);
  const float shown = t < -TREND_LIM ? -TREND_LIM : t > TREND_LIM ? TREND_LIM : t;
  g->arc_end_deg = shown;
  if (shown != 0.0f) {
    band(0.0f, shown, 0.98f, CLEAR, 1.0f, HALF_MAGENTA);
    band(0.0f, shown, 1.0f, MAGENTA, 1.03f, MAGENTA);
    band(0.0f, shown, 1.03f, HALF_MAGENTA, 1.05f, CLEAR);
  }
  if (w->arrow_right) arrowhead(1.0f);
  if (w->arrow_left) arrowhead(-1.0f);
}

// ---- course pointer and the readout ----
void course_pointer(const cdp_fld_3d_hsi_rec& s, cdp_fld_3d_hsi_geom* g) {
  const uint8_t sel = usr_get_side_sel();
  const uint32_t colour = sel == 0 ? MAGENTA : GREEN, tex = sel <= 1 ? 19 : 18;
  tquad(tex, colour, 0.2f, 0.4f, -0.2f, 0.9f, 1.0f, 0.7f, 0.0f, 1.0f);
  if (s.cdi_shown && finite(s.deviation)) {
    float d = 0.44f * s.deviation;
    d = d < -0.55f ? -0.55f : d > 0.55f ? 0.55f : d;
    g->bar = d;
    tquad(tex, colour, d + 0.2f, -0.4f, d - 0.2f, 0.4f, 1.0f, 0.3f, 0.0f, 0.7f);
  }
  tquad(tex, colour, 0.2f, -0.9f, -0.2f, -0.4f, 1.0f, 0.0f, 0.0f, 0.3f);
  if (s.to_from == 0) tquad(6, colour, -0.07f, 0.4f, 0.07f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
  else if (s.to_from == 1) tquad(6, colour, -0.07f, -0.4f, 0.07f, -0.5f, 0.0f, 0.0f, 1.0f, 1.0f);
}

void heading_readout(const cdp_fld_3d_hsi_rec& s, cdp_fld_3d_hsi_work* w, bool hdg_ok, float r,
                     cdp_fld_3d_hsi_geom* g) {
  const float h = 23.0f / r;
  if (hdg_ok) {
    // The shown whole degree is kept while the heading stays within 0.7 degrees of it; the
    // comparison is with the heading itself, since two whole degrees never lie that close.
    const float hr = mth_round_mult_s(s.heading * DEG, DEG);
    if (!(fabsf(mth_wrap_pi_s(w->shown_hdg - s.heading * DEG)) < HDG_KEEP)) w->shown_hdg = hr;
    int32_t d = mth_rad_to_deg_i(w->shown_hdg);
    if (d == 0) d = 360;
    snprintf(g->hdg_text, sizeof g->hdg_text, "%03" PRId32 "%c", d, s.hdg_true == 1 ? GLYPH_TRUE : GLYPH_MAG);
    const float wd = cdp_mngr_intf_str_width(5, g->hdg_text, h);
    gdi_usr_color_u32(WHITE);
    cdp_mngr_intf_draw_str(5, g->hdg_text, -wd / 2.0f, -1.16f - h / 2.0f, h);
    return;
  }
  snprintf(g->hdg_text, sizeof g->hdg_text, "HDG");
  const float wd = cdp_mngr_intf_str_width(5, "000", h);
  cdp_fld_draw_fail_x_3d(-0.55f * wd, -1.14f - 0.75f * h, 0.55f * wd, -1.14f + 0.5f * h);
  const float wt = cdp_mngr_intf_str_width(5, "HDG", h);
  gdi_usr_color_u32(YELLOW);
  cdp_mngr_intf_draw_str(5, "HDG", -wt / 2.0f, -1.16f - h / 2.0f, h);
}

void fixed_marks() {
  gdi_usr_color_u32(WHITE);
  gdi_usr_line_width(3.0f);
  gdi_usr_begin(LINES);
  for (const float a : {90.0f, 270.0f}) polar(1.0f, a), polar(1.1f, a);
  for (const float sx : {-1.0f, 1.0f})
    for (const float sy : {-1.0f, 1.0f}) {
      gdi_usr_vertex3f(sx * 0.707f, sy * 0.707f, 0);
      gdi_usr_vertex3f(sx * 0.777f, sy * 0.777f, 0);
    }
  gdi_usr_end();
  gdi_usr_line_width(1.0f);
}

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
  const bool hdg_ok = s.hdg_valid && finite(s.heading);
  w->bright = cdp_fld_3d_hsi_bright(hwm_usr_get_anlg_outp(0), w->bright);
  const bool bright = w->bright != 0;
  // Every filter steps once per draw.
  const float crs = angle_step(w->crs, s.course * DEG), sel = angle_step(w->sel_hdg, s.sel_hdg * DEG);
  const float trk = angle_step(w->trk, s.track);
  float brg[2];
  for (int i = 0; i < 2; ++i) {
    const cdp_fld_3d_brg_rec& b = s.brg[i];
    g.brg_ptr[i] = b.brg_shown && b.brg_valid && hdg_ok && finite(b.brg) && b.brg >= 0.0f;
    brg[i] = g.brg_ptr[i] ? angle_step(w->brg[i], b.brg * DEG) + 360.0f : 0.0f;
  }
  gdi_usr_push_attrib(GDI_ATTRIB_MASK);
  gdi_usr_enable(BLEND);
  gdi_usr_blend_func(4, 5);
  gdi_usr_tex_envf(59, 57, 54.0f);
  gdi_usr_push_matrix();
  gdi_usr_translatef(x, y, 0.0f);
  gdi_pvg_scalef(r, r, r);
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
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  annunciations(s, r, bright, &g);
  for (uint32_t i = 0; i < 2; ++i) cdp_fld_3d_brg_window(i, &s.brg[i], r, s.caution_clr);
  gdi_usr_pop_matrix();
  if (hdg_ok) {
    trend(w, s.turn_rate, bright, &g);
    if (s.trk_shown && finite(s.track)) {
      gdi_usr_push_matrix();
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
  if (s.crs_rotates == 1 && hdg_ok) rotate(s.heading - crs);
  for (const float cx : {-0.44f, -0.22f, 0.22f, 0.44f}) tquad(17, WHITE, cx - 0.04f, -0.04f, cx + 0.04f, 0.04f);
  course_pointer(s, &g);
  gdi_usr_pop_matrix();
  g.xtk_shown = s.cdi_shown && fabsf(s.deviation) >= 1.0f && s.txt_src == CDP_HSI_TXT_GPS;
  // Symbol, heading box, readout and the cross-track boxes, y down.
  gdi_usr_push_matrix();
  gdi_pvg_scalef(1.0f, -1.0f, 1.0f);
  if (g.xtk_shown) {
    boxed_text(TXT_get_string(TXT_XTK), -0.215f, 0.25f, 2, 12.0f, r, MAGENTA, bright);
    gdi_usr_color_u32(bright ? 0xff404040u : 0xff202020u);
    const float bh = 15.0f / r;
    gdi_usr_begin(QUADS);
    gdi_usr_vertex3f(0.0985f - 0.1f, 0.24f - bh / 2, 0), gdi_usr_vertex3f(0.0985f + 0.1f, 0.24f - bh / 2, 0),
        gdi_usr_vertex3f(0.0985f + 0.1f, 0.24f + bh / 2, 0), gdi_usr_vertex3f(0.0985f - 0.1f, 0.24f + bh / 2, 0);
    gdi_usr_end();
  }
  tquad(16, WHITE, -0.14f, -0.14f, 0.14f, 0.14f);
  tquad(15, WHITE, -0.25f, -0.98f, 0.25f, -1.28f, 0.0f, 1.0f, 1.0f, 0.0f);
  heading_readout(s, w, hdg_ok, r, &g);
  gdi_usr_pop_matrix();
  fixed_marks();
  gdi_usr_pop_matrix();
  if (g.xtk_shown) xtk_readout(ctx, s, x, y);
  gdi_usr_disable(BLEND);
  gdi_pvg_pop_attrib();
  g_last = g;
}

}  // namespace

extern "C" void cdp_fld_3d_hsi_trend_flags(float t, uint8_t* left, uint8_t* right) {
  if (t > TREND_LIM) *right = 1;
  else if (t < TREND_LIM - 1.0f) *right = 0;
  if (t < -TREND_LIM) *left = 1;
  else if (t > -(TREND_LIM - 1.0f)) *left = 0;
}

extern "C" uint8_t cdp_fld_3d_hsi_bright(uint16_t level, uint8_t was) {
  if (level >= BRIGHT_ON) return 1;
  if (level < BRIGHT_OFF) return 0;
  return was;
}

extern "C" const cdp_fld_3d_hsi_geom* cdp_fld_3d_hsi_last(void) { return &g_last; }

extern "C" uint32_t cdp_fld_3d_hsi_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                        const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !state || !msg) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_hsi_desc d;
  memcpy(&d, desc, sizeof d);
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
