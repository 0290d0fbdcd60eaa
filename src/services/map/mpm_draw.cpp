// The map drawing cycle. The drawing task draws a view, larger than shown, into its slot's
// private picture whenever the request task asks for a redraw; the request task composes the
// shown part with the fast-changing symbols into the map region on demand. The picture lock of a
// slot guards its picture and the view's projection between the two tasks; the request task never
// waits for it, and a composition that cannot run leaves the composed mark clear, so that the
// client keeps its last picture.
#include "mpm_draw.h"

#include <cmath>
#include <cstring>

#include "geo_cnvt.h"
#include "map_snsr.h"
#include "map_svc_rgn.h"
#include "mpm_disp.h"
#include "mpm_layers.h"
#include "mpm_lbl.h"
#include "mpm_notify.h"
#include "mpm_sty.h"
#include "mpm_sty_sym.h"
#include "mpm_utl.h"
#include "mpm_view_area.h"
#include "mpm_xm_wx.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_ctrl";
enum : uint32_t {
  LINE_SLOT = 4226,
  LINE_PIC_SMPHR = 4227,
  LINE_SLOT_SMPHR = 4228,
  SMPHR_LAST = 97,
  NOTIFY_DRAWN = 1,
  NRST_RUN_MAX = 64,     // messages taken in one run of the queue
  ORIENT_NORTH = 0,
  ORIENT_DTK = 2,
  ORIENT_HDG = 3,
};
constexpr float MOVING_MPS = 0.447f;
constexpr float FUEL_RING_MIN_GS = 15.433242f;
constexpr int32_t LAT_EDGE = 0x3FFFFFFE;
constexpr double RAD_PER_SCIR = 3.14159265358979323846 / 2147483648.0;

uint8_t g_pic0[MPM_SLOT0_W * MPM_SLOT0_H];
uint8_t g_pic1[MPM_SLOT1_W * MPM_SLOT1_H];
mpm_posn g_own;   // the own-aircraft position of the last drawing

bool is_current(const mpm_view* v) { return v->slot < MPM_SLOTS && mpm_view_tbl_g.slot_view[v->slot] == v->id; }

// ---- direction of flight for the look-ahead ----
bool moving_track(int32_t* a) {
  float trk = 0.0f, gs = 0.0f;
  if (!pvt_intf_get_trk(&trk) || !(std::fabs(trk) < 1e24f)) return false;
  if (!pvt_intf_get_gs(&gs) || !(gs > MOVING_MPS)) return false;
  geo_rad_to_scir(a, trk);
  return true;
}

bool flight_dir(const mpm_view* v, int32_t* dir) {
  bool have = moving_track(dir);
  const bool rotating = !v->north_up_forced;
  if (v->orient == ORIENT_DTK && rotating) {
    float dtk = 0.0f;
    if (NAV_get_angle(1, 1, &dtk) != 0 && std::fabs(dtk) < 1e24f) {
      geo_rad_to_scir(dir, dtk);
      have = true;
    }
  }
  if ((v->orient == ORIENT_HDG && rotating) || !have) {
    if (!iop_ahrs_get_hdg_scir(1, dir) && !moving_track(dir)) *dir = v->prj.rotation;
    have = true;
  }
  return have;
}

// ---- projection size and look-ahead ----
int16_t even_within(int32_t want, int32_t most) { return static_cast<int16_t>((want < most ? want : most) & ~1); }

void projection_size(mpm_view* v, const mpm_slot& s) {
  int32_t w, h;
  if (v->pan_mode) {
    w = 2 * v->main_w;
    h = 2 * v->main_h;
  } else {
    const int32_t grow = v->orient != ORIENT_NORTH && !v->north_up_forced && !v->ptr_active ? 120 : 60;
    w = v->main_w + grow;
    h = v->main_h + grow;
  }
  v->prj_w = even_within(w, s.max_w);
  v->prj_h = even_within(h, s.max_h);
}

bool aircraft_low(const mpm_view* v) {
  return (v->view_kind == 1 && v->layout_kind1 == 2) || (v->view_kind == 2 && v->terr.layout_kind2 == 0);
}
bool aircraft_two_thirds(const mpm_view* v) {
  return v->view_kind == 0 && v->orient != ORIENT_NORTH && !v->north_up_forced;
}

// Moves the centre ahead along the direction of flight by the distance the aircraft covers in
// one drawing, and toward the picture's far edge where the aircraft is shown low.
void look_ahead(const mpm_view* v, int32_t dir, mpm_posn* ctr) {
  float gs = 0.0f;
  if (!pvt_intf_get_gs(&gs) || !(gs >= 0.0f && gs < 1e24f)) gs = 0.0f;
  float d = mpm_last_draw_s * gs;
  if (aircraft_low(v))
    d += static_cast<float>(v->prj_h / 2 - v->main_h / 8 - v->edge_margin) * v->scale;
  else if (aircraft_two_thirds(v))
    d += static_cast<float>(v->main_h / 2 - v->main_h / 3 - v->edge_margin) * v->scale;
  if (!(d > 0.0f) || !(d < 1e9f)) return;
  const float at[2] = {static_cast<float>(ctr->lat * RAD_PER_SCIR), static_cast<float>(ctr->lon * RAD_PER_SCIR)};
  float to[2];
  nav_fe_posn_ofst(at, d, static_cast<float>(dir * RAD_PER_SCIR), to);
  mpm_posn moved;
  geo_rad_to_scir(&moved.lat, to[0]);
  geo_rad_to_scir(&moved.lon, to[1]);
  const int64_t dlon = static_cast<int64_t>(moved.lon) - ctr->lon;
  if (dlon < 0x40000000 && dlon > -0x40000000) *ctr = moved;
}

// ---- pan offset after a drawing ----
void place_pan(mpm_view* v, int16_t old_sx, int16_t old_sy) {
  if (v->recentre) {
    v->pan_x = static_cast<int16_t>(v->ptr_sx - v->dsp_w / 2);
    v->pan_y = static_cast<int16_t>(v->ptr_sy - v->dsp_h / 2);
    v->recentre = 0;
  } else {
    v->pan_x = static_cast<int16_t>(v->pan_x + (v->ptr_sx - old_sx));
    v->pan_y = static_cast<int16_t>(v->pan_y + (v->ptr_sy - old_sy));
  }
  if (v->pan_y < 0) {
    v->pan_y = 0;
    mpm_scrn corner{v->pan_x, 0};
    mpm_posn p{};
    mpm_utl_pix_to_posn(v, &corner, &p);
    if (p.lat > LAT_EDGE || p.lat < -LAT_EDGE) v->recentre = 0;
  }
  if (v->pan_x < 0) v->pan_x = 0;
}

void draw_layers(mpm_view* v, GFX_ctx* ctx) {
  switch (v->view_kind) {
    case 0:
      mpm_mdb_ftr_draw(v, ctx);
      break;
    case 2:
      mpm_bg_fill(v, ctx, 0, 0);
      v->terr.ch50_next = 0;
      mpm_taws_draw_terrain(v, ctx);
      if (v->terr.sttng_3160 == 1) mpm_avd_draw_layer(v, ctx);
      mpm_taws_draw_obstacles(v, ctx);
      mpm_lbl_draw(v, ctx);
      mpm_draw_rte(v, ctx);
      break;
    default:
      mpm_bg_fill(v, ctx, 0, 0);
      mpm_draw_rte(v, ctx);
      break;
  }
}

void note_origin(mpm_view* v) {
  v->last_dsp_x = v->dsp_x;
  v->last_dsp_y = v->dsp_y;
}

bool take_locks(const mpm_slot& s) {
  if (tsk_usr_reserve_smphr(s.pic_smphr, MPM_LOCK_MS) != 0) return false;
  if (tsk_usr_reserve_smphr(s.slot_smphr, MPM_LOCK_MS) == 0) return true;
  tsk_usr_release_smphr(s.pic_smphr);
  return false;
}

void draw_view(mpm_view* v) {
  if (v->slot >= MPM_SLOTS) {
    UTL_rpt_err(SRC, LINE_SLOT, UTL_RPT_FATAL, "drawing slot");
    return;
  }
  mpm_slot& s = mpm_slots[v->slot];
  if (s.pic_smphr > SMPHR_LAST || s.slot_smphr > SMPHR_LAST) {
    UTL_rpt_err(SRC, s.pic_smphr > SMPHR_LAST ? LINE_PIC_SMPHR : LINE_SLOT_SMPHR, UTL_RPT_FATAL, "slot semaphore");
    return;
  }
  if (!take_locks(s)) return;   // the request stays pending
  GFX_ctx* ctx = &s.ctx;
  mpm_canvas_reset(ctx);
  // Without a fix the present position is the stored one: the map still shows where the unit is.
  double p[2] = {NAN, NAN};
  pvt_intf_get_posn(0, p);
  if (std::isfinite(p[0]) && std::isfinite(p[1])) {
    geo_rad_to_scir(&g_own.lat, p[0]);
    geo_rad_to_scir(&g_own.lon, p[1]);
  }
  mpm_posn ctr = g_own;
  if (v->ptr_active) {
    ctr = {v->ptr_lat, v->ptr_lon};
  } else {
    v->ptr_lat = g_own.lat;
    v->ptr_lon = g_own.lon;
  }
  int32_t dir = 0;
  const bool have_dir = flight_dir(v, &dir);
  projection_size(v, s);
  const uint32_t start = tsk_usr_get_timer();
  mpm_utl_set_spd(v);
  if (!v->ptr_active && have_dir) look_ahead(v, dir, &ctr);
  pvt_get_gps_alt(&mpm_gps_alt, &mpm_gps_alt_valid);

  const bool projected = mpm_utl_set_prj(v, &ctr);
  if (projected) {
    GFX_set_clip(ctx, 0, 0, v->prj_w, v->prj_h);
    v->coverage = mpm_view_area_list(v, v->ptr_lat, v->ptr_lon);
    const int16_t old_sx = v->ptr_sx, old_sy = v->ptr_sy;
    mpm_scrn sc{};
    const mpm_posn ptr{v->ptr_lat, v->ptr_lon};
    mpm_utl_posn_to_scrn(v, &ptr, &sc);
    v->ptr_sx = sc.x;
    v->ptr_sy = sc.y;
    mpm_utl_posn_to_scrn(v, &g_own, &sc);
    v->own_pt = static_cast<uint16_t>(sc.x) | static_cast<uint32_t>(static_cast<uint16_t>(sc.y)) << 16;
    place_pan(v, old_sx, old_sy);
    mpm_lbl_clear(v);
    draw_layers(v, ctx);
  }
  note_origin(v);
  tsk_usr_release_smphr(s.pic_smphr);
  mpm_last_draw_s = static_cast<float>(tsk_usr_get_timer() - start) * 0.001f;
  v->range_changed = 0;
  tsk_usr_release_smphr(s.slot_smphr);
  v->redraw_state = MPM_REDRAW_IDLE;
  if (!projected) return;   // reported by the projection; nothing to compose
  v->new_drawing = 1;
  v->drawn = 1;
  mpm_notify_evnt(NOTIFY_DRAWN);
  v->pan_moved = 0;
}

// ---- composition ----
// With the pointer active the shown part keeps its place on the display when the display origin
// moved, and moves by as little as keeps the pointer inside its margins.
void follow_pointer(mpm_view* v) {
  v->pan_x = static_cast<int16_t>(v->pan_x + (v->dsp_x - v->last_dsp_x));
  v->pan_y = static_cast<int16_t>(v->pan_y + (v->dsp_y - v->last_dsp_y));
  const int16_t* m = v->ptr_margin;
  if (v->ptr_sx - v->pan_x < m[0]) v->pan_x = static_cast<int16_t>(v->ptr_sx - m[0]);
  if (v->pan_x + v->dsp_w - v->ptr_sx < m[2]) v->pan_x = static_cast<int16_t>(v->ptr_sx + m[2] - v->dsp_w);
  if (v->ptr_sy - v->pan_y < m[1]) v->pan_y = static_cast<int16_t>(v->ptr_sy - m[1]);
  if (v->pan_y + v->dsp_h - v->ptr_sy < m[3]) v->pan_y = static_cast<int16_t>(v->ptr_sy + m[3] - v->dsp_h);
  if (v->pan_mode && !(v->cnfg_flags & 0x200000)) mpm_set_ptr_margins(v);
}

// The weather item under the pointer, highlighted while the drawing task does not hold the
// slot's lock (the weather products are read under it).
void draw_wx_hilite(mpm_view* v, GFX_ctx* c, const mpm_slot& s) {
  if (!v->wx_hl_kind || tsk_usr_reserve_avbl_smphr(s.slot_smphr) != 0) return;
  mpm_xm_wx_draw_hilite(v, c);
  tsk_usr_release_smphr(s.slot_smphr);
  if (v->wx_hl_kind != WX_HL_TFR) v->ptr_moved = 8;
}

// Places the shown part inside the slot picture; false when it lies beyond the picture's sides.
bool place_shown_part(mpm_view* v) {
  const int16_t own_x = static_cast<int16_t>(v->own_pt & 0xFFFF), own_y = static_cast<int16_t>(v->own_pt >> 16);
  const int32_t h = v->dsp_h;
  if (!v->ptr_active) {
    v->pan_x = static_cast<int16_t>(own_x - v->dsp_w / 2);
    int32_t y = own_y - h / 2;
    if (aircraft_low(v))
      y = own_y + h / 8 - h;
    else if (aircraft_two_thirds(v))
      y = own_y + h / 3 - h;
    v->pan_y = static_cast<int16_t>(y);
  }
  if (v->ptr_active) follow_pointer(v);
  const int32_t y_max = v->prj_h - v->dsp_h;
  if (v->pan_y > y_max) v->pan_y = static_cast<int16_t>(y_max);
  if (v->pan_y < 0) v->pan_y = 0;
  return v->pan_x >= 0 && v->pan_x < v->prj_w - v->dsp_w;
}

bool gps_fix_lost(const mpm_view* v) { return pvt_intf_get_fix() < 2 && !v->trfc_page && !v->lightning_page; }

void draw_overlays(mpm_view* v, GFX_ctx* c, const mpm_slot& s) {
  draw_wx_hilite(v, c, s);
  // The top of descent of the flight plan shown.
  if ((v->view_kind != 3 && v->rte_rec[0] == 4 && v->rte_sel[0] == 0) || (v->rte_sel[0] != 3 && v->rte_sel[1] == 0))
    mpm_draw_tod(v, c);
  float gs = 0.0f;
  if ((v->cnfg_flags & 0x40) && v->sttng_3071 && pvt_intf_get_gs(&gs) && gs >= FUEL_RING_MIN_GS && gs < 1e24f)
    mpm_draw_fuel_rings(v, c);
  if (v->view_kind == 0) {
    mpm_draw_target_lines(v, c);
    mpm_draw_track_vector(v, c);
    if (v->ptr_info) mpm_draw_marker(v, c);
  }
  if ((v->cnfg_flags & 0x800) && v->sttng_3075) mpm_draw_rose(v, c);
  if (v->terr.terr_allowed) mpm_taws_draw_alert_pts(v, c);
  switch (v->view_kind) {
    case 0: mpm_draw_sel_item(v, v->tgt_kind == MPM_NO_TARGET ? nullptr : v->tgt_rec, c); break;
    case 1: mpm_strm_draw_pg_rings(v, c); break;
    case 2: mpm_taws_draw_rings(v, c); break;
    case 3: mpm_tcas_draw_pg_boxes(v, c); break;
    default: break;
  }
  if (gps_fix_lost(v))
    mpm_draw_ctr_msg(v, c, nullptr, MPM_PAIR_NO_GPS);
  else
    mpm_draw_own_acft(v, c, v->sym_family, mpm_sym_heading(v));
  note_origin(v);
  if ((v->lightning_allowed && v->lightning_on) || v->lightning_page) {
    mpm_strm_draw_mode(v, c);
    mpm_strm_draw_strikes(v, c);
    if (v->lightning_page) mpm_strm_draw_pg_boxes(v, c);
  }
  if (v->terr.terr_page && pvt_intf_get_fix() >= 2) mpm_taws_draw_ctr_msg(v, c);
  const bool traffic = (v->trfc_allowed && v->trfc_on) || v->trfc_page;
  if (traffic) mpm_tcas_draw_trgts(v, c);
  mpm_draw_pointer_info(v, c);
  if (traffic) mpm_tcas_draw_bnrs(v, c);
  mpm_draw_north_arrow(v, c);
  if (v->pan_mode) {
    // The pointer symbol at the pointer's place in the shown part, with its own colours.
    const mpm_sym sym{v->ptr_sym, nullptr};
    mpm_draw_sym(c, &sym, static_cast<int16_t>(v->ptr_sx + v->dsp_x - v->pan_x),
                 static_cast<int16_t>(v->ptr_sy + v->dsp_y - v->pan_y));
  }
  if (v->terr.sttng_3069 && v->terr.sttng_3070 && (v->cnfg_flags2 & 0x3) == 0x3) mpm_taws_draw_legend(v, c);
  if (v->terr.terr_allowed && (v->cnfg_flags & 0x80000000u) && (v->terr.terr_page || v->terr.terr_on))
    mpm_taws_draw_rel_legend(v, c);
  if (v->cnfg_flags2 & 0x8) mpm_xm_wx_draw_status(v, c);
  if (v->cnfg_flags2 & 0x18) mpm_xm_wx_draw_legend(v, c, 0);
  if (mpm_ptr_banner_shown(v)) mpm_draw_ptr_banner(v, c);
  mpm_draw_orient_box(v, c);
  if (v->terr.terr_page) mpm_taws_draw_gps_alt(v, c);
  if (v->sttng_3076 && !v->ptr_active) mpm_draw_wind_box(v, c);
  if ((v->cnfg_flags & 0x2000) || (v->cnfg_flags2 & 0x18)) mpm_strm_draw_panel_stack(v, c);
  if (v->view_kind == 0) mpm_draw_range_box(v, c);
  mpm_taws_draw_dbg(v, c);
}

}  // namespace

extern "C" {

mpm_slot mpm_slots[MPM_SLOTS];
float mpm_last_draw_s;
float mpm_gps_alt = 1e25f;
uint8_t mpm_gps_alt_valid;

void mpm_slots_init(void) {
  const int16_t w1 = SYS_get_dspl_size() == 2 ? MPM_SLOT1_W_SIZE2 : MPM_SLOT1_W;
  const struct {
    uint8_t* px;
    int16_t w, h;
  } pics[MPM_SLOTS] = {{g_pic0, MPM_SLOT0_W, MPM_SLOT0_H}, {g_pic1, w1, MPM_SLOT1_H}};
  for (uint32_t i = 0; i < MPM_SLOTS; ++i) {
    mpm_slot& s = mpm_slots[i];
    s.bm = GFX_bm{pics[i].px, pics[i].h, pics[i].w, 8, 0, static_cast<uint16_t>(pics[i].w)};
    GFX_init_ctx(&s.ctx, &s.bm, 0);
    s.max_w = pics[i].w;
    s.max_h = pics[i].h;
    s.pic_smphr = static_cast<uint8_t>(MPM_SMPHR_PIC0 + i);
    s.slot_smphr = static_cast<uint8_t>(MPM_SMPHR_SLOT0 + i);
  }
  g_own = {};
  mpm_last_draw_s = 0.0f;
  mpm_gps_alt = 1e25f;
  mpm_gps_alt_valid = 0;
}

void mpm_rqst_redraw(uint8_t mode, mpm_view* v) {
  if (mode == 0) {
    if (!is_current(v) || !v->enabled) return;
    if (mpm_main_busy) mpm_main_restart();
    v->drawn = 0;
    v->redraw_state = MPM_REDRAW_PENDING;
    tsk_usr_send_evnt(MPM_TSK_MAIN, MPM_EVNT_DRAW);
    return;
  }
  if (mode != 1) return;
  if (v->redraw_state == MPM_REDRAW_IDLE) v->redraw_state = MPM_REDRAW_NRST;
  uint8_t m[MPM_MSG_SIZE] = {};
  utl_put_le16(m, MPM_RQ_DRAW);
  m[4] = v->id;
  tsk_usr_send_msg(MPM_TSK_MAIN, m, 0, 0);
}

void mpm_draw_views(void) {
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id))
    if (v->enabled && v->redraw_state == MPM_REDRAW_PENDING && is_current(v)) draw_view(v);
}

void mpm_compose_view(mpm_view* v) {
  const GFX_ctx saved = v->out_ctx;
  auto nothing_composed = [&] {
    v->out_ctx = saved;
    v->out_ctx.dirty = 0;
  };
  if (v->slot >= MPM_SLOTS || !mpm_rgn) return nothing_composed();
  mpm_slot& s = mpm_slots[v->slot];
  // A busy lock or a view not drawn: the slot may hold another view's picture.
  if (tsk_usr_reserve_avbl_smphr(s.pic_smphr) != 0) return nothing_composed();
  if (!v->drawn || !place_shown_part(v)) {
    tsk_usr_release_smphr(s.pic_smphr);
    return nothing_composed();
  }
  mpm_scrn anchor{};
  mpm_utl_get_anchor(v, v->own_pt, &anchor);
  GFX_ctx* out = &v->out_ctx;
  GFX_set_clip(out, v->dsp_x, v->dsp_y, v->dsp_w, v->dsp_h);
  GFX_blt_bm(out, &s.bm, v->pan_x, v->pan_y, v->dsp_x, v->dsp_y, v->dsp_w, v->dsp_h);
  draw_overlays(v, out, s);
  tsk_usr_release_smphr(s.pic_smphr);
  v->out_ctx = saved;
  v->out_ctx.dirty = 1;
}

void mpm_main_take_msgs(void) {
  uint8_t msg[MPM_MSG_SIZE];
  uint32_t from = 0;
  bool have = false;
  uint8_t id = 0;
  for (uint32_t i = 0; i < NRST_RUN_MAX; ++i) {
    const uint32_t r = tsk_usr_get_msg(msg, &from);
    if (r != TSK_OK && r != TSK_RQST_RCVD) break;
    if (r == TSK_RQST_RCVD) {
      tsk_reply_type none{nullptr, 0, MPM_REFUSED};
      tsk_usr_reply_msg(from, &none);
    }
    if (utl_get_le16(msg) != MPM_RQ_DRAW) continue;
    const uint8_t vid = msg[4];
    if (have && vid != id) mpm_nrst_find(id);
    have = true;
    id = vid;
  }
  if (have) mpm_nrst_find(id);
}

}  // extern "C"
