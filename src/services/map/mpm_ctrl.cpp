// The view requests of the map task's request task: configure (0x8005), the view properties
// (0x8003), the 67 control channels (0x8006) with their common tail, and the pointer symbols of
// every view (0x8001). Each channel changes the view's state and stored settings and says, by its
// update level, whether the view must be redrawn or only composed. Input that a channel cannot
// take is logged, answered 3 and changes nothing.
#include <cmath>
#include <cstring>

#include "hwm_usr.h"
#include "map_snsr.h"
#include "map_svc_rgn.h"
#include "mpm.h"
#include "mpm_ovl.h"
#include "mpm_draw.h"
#include "mpm_layers.h"
#include "mpm_rng.h"
#include "mpm_notify.h"
#include "mpm_rte_state.h"
#include "nav_intf.h"
#include "mpm_tcas.h"
#include "mpm_trk_vec.h"
#include "mpm_utl.h"
#include "mpm_utl_intf.h"
#include "mpm_xm_wx.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_ctrl";
enum : uint32_t {
  LINE_CNFG_CLOSED = 3482,
  LINE_CLASS_QUERY = 1943,
  LINE_LBL_QUERY = 1960,
  LINE_DECLUTTER = 2000,
  LINE_LBL_NO_TAG = 2451,
  LINE_ITEM_LOCK = 1581,
  LINE_BAD_PROP = 371,
  LINE_BAD_CHNL = 422,
  ITEM_LOCK_MS = 60000,
  SMPHR_ITEM_SLOT0 = 33,
  LBL_BRIGHT_ON = 300,
  LBL_BRIGHT_OFF = 200,
  SYM_PTR = 82,
  SYM_PTR_ALT = 85,
  SYM_PTR_ON = 83,
  SYM_PTR_ON_ALT = 86,
  CLS_ALL = 51,
  LBL_ALL = 21,
  LBL_SIZE_MAX = 4,
  ORIENT_HDG_UP = 3,
  NO_POSN = 0x7FFFFFFF,
};

constexpr int8_t DECLUTTER_MIN = -4, DECLUTTER_MAX = 3;

enum : uint8_t { NOTIFY_DB = 0, NOTIFY_PTR = 3, NOTIFY_RANGE_IN = 4, NOTIFY_RANGE_OUT = 5 };

// What one channel leaves for the common tail.
struct chnl_out {
  uint8_t level = 0;
  bool compose = false;
  bool redraw = false;
  uint8_t* mark_out = nullptr;   // channel 0: receives the composed mark
};

void store1(uint32_t tag, uint8_t v) { mpm_store_if_changed(tag, &v, 1); }
void store4(uint32_t tag, int32_t v) { mpm_store_if_changed(tag, &v, 4); }
int32_t le32(const uint8_t* p) { return static_cast<int32_t>(utl_get_le32(p)); }
int16_t le16(const uint8_t* p) { return static_cast<int16_t>(utl_get_le16(p)); }


// Whether the aircraft at its point s of the drawn picture has left the part that keeps it at its
// anchor: the centre band of half the picture's width, the picture's rows.
bool left_anchor_band(const mpm_view* v, const mpm_scrn& s) {
  const int32_t half_band = v->main_w / 4;
  return s.x < v->prj_w / 2 - half_band || s.x > v->prj_w / 2 + half_band || s.y < 0 || s.y >= v->prj_h;
}

// What the last update check saw of the aircraft, for every view.
struct last_seen {
  int32_t hdg = 0, rot = 0;
  float obs = 0.0f;
} g_seen;

enum : uint8_t { ORIENT_NORTH = 0, ORIENT_TRK = 1, ORIENT_DTK = 2, ORIENT_HDG = 3 };
constexpr int32_t ROT_ERR_LIMIT = 11930464;   // 1 degree in semicircles
constexpr float OBS_MOVED = 0.013962634f;      // 0.8 degree in radians
constexpr uint8_t NAV_MODE_OBS = 1, RTE_STATE_HIDDEN = 3;

// The rotation the view's orientation asks for now against the drawn picture's rotation
// (semicircles); rotating: whether the view turns with the track or the heading.
int32_t rotation_error(mpm_view* v, bool* rotating) {
  const int32_t rot = v->prj.rotation;
  *rotating = false;
  int32_t a = 0;
  if (v->view_kind == 1) {
    *rotating = true;
    if (v->ptr_active || v->north_up_forced) return 0;
    mpm_utl_get_rot(v, &a);
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(rot));
  }
  if (v->orient == ORIENT_NORTH || v->north_up_forced) return 0;
  *rotating = true;
  int32_t trk = 0, dtk = 0, hdg = 0;
  const bool has_trk = mpm_utl_moving_track(&trk), has_dtk = mpm_utl_desired_track(&dtk);
  if (has_trk && (v->orient == ORIENT_TRK || (v->orient == ORIENT_HDG && v->orient_eff == ORIENT_TRK) ||
                  (v->orient == ORIENT_DTK && !has_dtk)))
    a = trk;
  else if (v->orient == ORIENT_DTK && has_dtk)
    a = dtk;
  else if (mpm_utl_heading(&hdg))
    a = hdg;
  else
    return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(rot));
}

// The drawn picture no longer matches the orientation: the desired track moved away from a
// desired-track-up view's rotation, or a turning view's rotation is more than a degree off.
bool rotation_stale(const mpm_view* v, int32_t err, bool rotating) {
  int32_t dtk = 0;
  if (v->view_kind != 1 && v->orient == ORIENT_DTK && !v->north_up_forced && mpm_utl_desired_track(&dtk) &&
      dtk != v->prj.rotation)
    return true;
  const int64_t e = err < 0 ? -int64_t{err} : int64_t{err};
  return rotating && e > ROT_ERR_LIMIT;
}

// In OBS mode a flight plan's drawn course follows the selected course.
bool obs_moved(mpm_view* v) {
  if (v->rte_sel[0] == 1 || v->rte_sel[0] == RTE_STATE_HIDDEN || v->rte_rec[0] != MPM_RTE_MODE_FPL) return false;
  if (NAV_get_mode() != NAV_MODE_OBS) return false;
  float obs = 0.0f;
  if (!NAV_get_obs(&obs) || !std::isfinite(obs)) return false;
  if (std::fabs(obs - g_seen.obs) <= OBS_MOVED) return false;
  g_seen.obs = obs;
  return true;
}

// A view that paints the terrain relative to the aircraft: its terrain overlay allowed and on,
// the terrain page, or the configure flag 0x20000 with setting 3142.
bool terrain_view(const mpm_view* v) {
  return (v->terr.terr_allowed && v->terr.terr_on) || v->terr.terr_page || ((v->cnfg_flags & 0x20000u) && v->sttng_3142);
}

// The GPS altitude moved past the terrain layer's threshold from the one of the last drawing, or
// its validity changed: the terrain colours are stale.
bool terrain_alt_stale(const mpm_view* v) {
  if (!terrain_view(v) || v->redraw_state == MPM_REDRAW_PENDING) return false;
  float alt = 1e25f;
  uint8_t valid = 0;
  pvt_get_gps_alt(&alt, &valid);
  if ((valid != 0) != (mpm_gps_alt_valid != 0)) return true;
  return valid && std::fabs(alt - mpm_gps_alt) > static_cast<float>(mpm_taws_alt_thrsh());
}

enum : uint8_t { KIND_LTNG_PAGE = 1, KIND_TRFC_PAGE = 3, NOTIFY_RANGE_SET = 5 };

// The traffic and lightning pages draw no route while they have nothing to orient it by: the
// route view state goes to 3 when the fix or both heading and track are lost, back to 0 when
// they return. True when it changed.
bool page_route_state(mpm_view* v, bool fix_valid, bool has_hdg, bool has_trk) {
  if (v->view_kind != KIND_LTNG_PAGE && v->view_kind != KIND_TRFC_PAGE) return false;
  const bool oriented = fix_valid && (has_hdg || has_trk);
  if (v->rte_sel[0] == RTE_STATE_HIDDEN && oriented) {
    v->rte_sel[0] = 0;
    return true;
  }
  if (v->rte_sel[0] == 0 && !oriented) {
    v->rte_sel[0] = RTE_STATE_HIDDEN;
    return true;
  }
  return false;
}

// The update check of a view at an update: the level its picture needs (1 a new composition, 2
// and above a new drawing). The orientation or the position's validity changed and, while the
// drawing task leaves the slot alone, the aircraft that moved: the shown part follows it over the
// drawn picture until it leaves the picture's anchor band or its map area.
uint8_t update_check(mpm_view* v, uint8_t level) {
  mpm_trk_vec_updt(v);
  uint8_t u = level;
  bool r = false;
  if (!v->ptr_active && !v->north_up_forced && v->orient_eff != v->chk_orient_eff) r = true, u = 3;
  v->chk_orient_eff = v->orient_eff;
  mpm_posn own{};
  const bool valid = mpm_utl_fix_posn(&own);
  if (valid != (v->chk_posn_valid != 0)) r = true, u = 3;
  v->chk_posn_valid = valid;
  bool rotating = false;
  const int32_t rot_err = rotation_error(v, &rotating);
  int32_t hdg = 0, trk = 0;
  const bool has_hdg = mpm_utl_heading(&hdg), has_trk = mpm_utl_moving_track(&trk);
  // The aircraft symbol turns by the heading it shows on this view (the track without a
  // heading, none where the map turns with it): a new composition.
  const int32_t sym_hdg = mpm_sym_heading(v);
  if (sym_hdg != g_seen.hdg || (has_trk && v->prj.rotation != g_seen.rot)) {
    if (u < 1) u = 1;
  }
  g_seen.hdg = sym_hdg;
  g_seen.rot = v->prj.rotation;
  if (v->view_kind == KIND_TRFC_PAGE) {
    mpm_tcas_chk_mode_chg();
    if (mpm_tcas_lmt_rng(v)) {
      mpm_step_range(0, v);
      u = 3;
      mpm_notify_evnt(NOTIFY_RANGE_SET);
    }
  }
  if (page_route_state(v, valid, has_hdg, has_trk)) r = true, u = 3;
  const uint8_t terr = mpm_terrain_auto_range(v);
  if (terr > u) u = terr;
  if (v->slot >= MPM_SLOTS) return u;
  const uint8_t lock = mpm_slots[v->slot].slot_smphr;
  if (tsk_usr_reserve_avbl_smphr(lock) != 0) return u ? u : 1;
  if (v->pan_x >= 0 && v->pan_y >= 0 && valid && v->drawn) {
    mpm_scrn s{};
    mpm_utl_posn_to_scrn(v, &own, &s);
    if (s.y < 0) s.y = 0;
    const uint32_t pt = static_cast<uint16_t>(s.x) | static_cast<uint32_t>(static_cast<uint16_t>(s.y)) << 16;
    if (pt != v->own_pt && u < 1) u = 1;   // the shown part follows the aircraft: a new composition
    v->own_pt = pt;
    if (!v->ptr_active && v->redraw_state != MPM_REDRAW_PENDING) {
      v->ptr_lat = own.lat;
      v->ptr_lon = own.lon;
      v->ptr_sx = s.x;
      v->ptr_sy = s.y;
      if (rotation_stale(v, rot_err, rotating) || obs_moved(v)) r = true;
      if (mpm_auto_zoom(v) == 2) {
        r = true;
        u = 3;
        if (v->prj.range_idx > 18) mpm_notify_evnt(NOTIFY_RANGE_IN);
      }
      if (left_anchor_band(v, s) || mpm_area_changed(v, own.lat, own.lon) != 0) r = true;
    }
  }
  if (v->pan_x < 0 || v->pan_y < 0) r = true;
  tsk_usr_release_smphr(lock);
  if ((r || terrain_alt_stale(v)) && u < 2) u = 2;
  return u;
}
void scale_update(mpm_view*) {}
void ptr_margins(mpm_view*) {}

// The smallest range that shows a position {f64 latitude, f64 longitude, radians} from the
// aircraft, the projection centred on the aircraft first.
void fit_posn(mpm_view* v, const uint8_t* io) {
  double p[2], own[2];
  memcpy(p, io, sizeof p);
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
  if (pvt_intf_get_posn(0, own) && std::isfinite(own[0]) && std::isfinite(own[1])) {
    constexpr double TO_SCIR = 2147483648.0 / M_PI;
    v->prj.ctr_lat = static_cast<int32_t>(std::lround(own[0] * TO_SCIR));
    v->prj.ctr_lon = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(std::llround(own[1] * TO_SCIR))));
  }
  mpm_fit_posn(v, p[0], p[1]);
}

uint8_t ptr_sym_moving(const mpm_view* v) { return v->sym_family ? SYM_PTR_ALT : SYM_PTR; }

// The label colour follows the display brightness with a hysteresis; true when it changed.
bool lbl_colour_changed(mpm_view* v) {
  const uint16_t b = hwm_usr_get_anlg_outp(0);
  uint8_t on = v->lbl_colour;
  if (b >= LBL_BRIGHT_ON) on = 1;
  if (b <= LBL_BRIGHT_OFF) on = 0;
  const bool changed = on != v->lbl_colour;
  v->lbl_colour = on;
  return changed;
}

void chnl_tail(mpm_view* v, const chnl_out& o) {
  const bool lbl = lbl_colour_changed(v);
  if (o.redraw || o.level >= 2 || v->terr.redraw_wanted == 2 || lbl) {
    mpm_rdrw_rqst(v);
    v->terr.redraw_wanted = 0;
  }
  if ((o.compose || o.level == 1) && !v->pan_moved && v->drawn) {
    mpm_compose_view(v);
    if (o.mark_out) *o.mark_out = v->out_ctx.dirty;
    v->new_drawing = 0;
    v->out_ctx.dirty = 0;
  }
}

// An overlay setting that switches others off when it is switched on; all of them stored.
void overlay_on(uint8_t* field, uint32_t tag, uint8_t value, uint8_t* off1, uint32_t tag1, uint8_t* off2,
                uint32_t tag2) {
  *field = value;
  store1(tag, value);
  if (!value) return;
  if (off1) {
    *off1 = 0;
    store1(tag1, 0);
  }
  if (off2) {
    *off2 = 0;
    store1(tag2, 0);
  }
}

// A byte setting kept in the view and its tag.
uint8_t set_byte(uint8_t* field, uint32_t tag, uint8_t value) {
  const uint8_t old = *field;
  *field = value;
  if (tag) store1(tag, value);
  return old;
}

bool range_step(mpm_view* v, uint8_t steps, bool in) {
  uint32_t taken = 0;
  for (uint32_t i = 0; i < steps; ++i) {
    if (in ? v->prj.range_idx <= v->range_min : v->prj.range_idx >= v->range_max) break;
    v->prj.range_idx = static_cast<uint8_t>(v->prj.range_idx + (in ? -1 : 1));
    ++taken;
  }
  if (!taken) return false;
  mpm_notify_evnt(NOTIFY_RANGE_IN);
  mpm_notify_evnt(NOTIFY_RANGE_OUT);
  v->drawn = 0;
  v->recentre = 1;
  v->range_changed = 1;
  return true;
}

uint8_t class_range_query(mpm_view* v, uint8_t* io) {
  const uint8_t c = io[0];
  if (c >= MPM_CLASSES) {
    UTL_rpt_err(SRC, LINE_CLASS_QUERY, 0, "class");
    return MPM_REFUSED;
  }
  const mpm_class_row& r = mpm_class_settings[c];
  const uint8_t cur = v->cls_range[c] == MPM_RANGE_DFLT ? r.dflt : v->cls_range[c];
  const uint8_t out[5] = {c, cur, r.dflt, 0, r.for_dflt};
  memcpy(io, out, sizeof out);
  return MPM_DONE;
}

uint8_t lbl_size_query(mpm_view* v, uint8_t* io) {
  const uint8_t c = io[0];
  if (c > 22) {
    UTL_rpt_err(SRC, LINE_LBL_QUERY, 0, "label class");
    return MPM_REFUSED;
  }
  const uint8_t out[4] = {c, v->lbl_size[c], mpm_lbl_size_dflt[c], 0};
  memcpy(io, out, sizeof out);
  return MPM_DONE;
}

uint8_t class_range_set(mpm_view* v, uint8_t* io, chnl_out& o) {
  const uint8_t c = io[0];
  if (c == CLS_ALL) {
    for (uint32_t i = 0; i < MPM_CLASSES; ++i) v->cls_range[i] = mpm_class_settings[i].dflt;
    mpm_view_save_settings(v);
    o.level = 2;
    return MPM_DONE;
  }
  if (c > 50) return MPM_REFUSED;
  const uint8_t value = io[3] == 1 ? mpm_class_settings[c].dflt : io[1];
  if (value > MPM_RANGE_DFLT) return MPM_REFUSED;
  if (value != v->cls_range[c]) {
    v->cls_range[c] = value;
    if (const uint32_t tag = mpm_class_tag(c)) store1(tag, value);
  }
  io[1] = value;
  o.level = 2;
  return MPM_DONE;
}

uint8_t lbl_size_set(mpm_view* v, uint8_t* io, chnl_out& o) {
  const uint8_t c = io[0];
  if (c == LBL_ALL) {
    memcpy(v->lbl_size, mpm_lbl_size_dflt, sizeof v->lbl_size);
    mpm_view_save_settings(v);
    o.level = 2;
    return MPM_DONE;
  }
  if (c > 20) return MPM_REFUSED;
  const uint32_t tag = mpm_lbl_tag(c);
  if (!tag) {
    UTL_rpt_err(SRC, LINE_LBL_NO_TAG, 0, "label class without a tag");
    return MPM_REFUSED;
  }
  const uint8_t size = io[3] ? mpm_lbl_size_dflt[c] : io[1];
  if (size > LBL_SIZE_MAX) return MPM_REFUSED;
  v->lbl_size[c] = size;
  store1(tag, size);
  io[1] = size;
  o.level = 2;
  return MPM_DONE;
}

void pan_toggle(mpm_view* v, uint8_t* io, chnl_out& o) {
  v->pan_mode = v->pan_mode ? 0 : 1;
  v->ptr_lbl_txt = MPM_TXT_PTR_LBL;
  v->ptr_lbl_sym = MPM_SYM_PTR;
  v->ptr_item = MPM_NO_WPT;
  ptr_margins(v);
  if (v->pan_mode) {
    v->ptr_active = 1;
    v->ptr_sym = ptr_sym_moving(v);
    v->ch33[2] = v->ptr_lat;
    v->ch33[3] = v->ptr_lon;
    // In pan mode the slot picture is twice the display, so that the pointer moves by composing
    // alone: the view is drawn again at that size, and the client, which shows its view loading
    // on this channel, gets the new picture with the pointer on it.
    o.level = 2;
  } else if (!v->ptr_info) {
    v->ptr_active = 0;
    v->ptr_sym = MPM_SYM_PTR;
    v->ptr_moved = 8;
    o.level = 2;   // the aircraft's place in the view is known only once the view is drawn
  }
  io[0] = v->pan_mode;
}

void pointer_off(mpm_view* v, chnl_out& o) {
  if (!v->ptr_active && v->view_kind == 0) return;
  v->ptr_moved = 8;
  o.level = update_check(v, v->view_kind ? 2 : 0);
  v->recentre = 1;
  v->ptr_active = 0;
}

void pointer_on_off(mpm_view* v, const uint8_t* io, chnl_out& o) {
  v->ptr_moved = 8;
  if (io[1]) {
    v->ptr_lat = le32(io + 4);
    v->ptr_lon = le32(io + 8);
    v->ptr_active = 1;
    mpm_notify_evnt(NOTIFY_PTR);
  } else {
    v->ptr_active = 0;
    v->drawn = 0;
    o.level = 2;
  }
}

void pointer_step(mpm_view* v, uint8_t* io, chnl_out& o) {
  v->ptr_item = MPM_NO_WPT;
  if (v->ptr_active && !v->pan_moved) {
    if (mpm_pointer_step(v, le16(io), le16(io + 2)) == 2) o.redraw = true;
    o.level = update_check(v, o.level);
  }
  memset(io, 0, 16);
  if (v->ptr_active) {
    utl_put_le32(io, static_cast<uint32_t>(v->ptr_lat));
    utl_put_le32(io + 4, static_cast<uint32_t>(v->ptr_lon));
    utl_put_le16(io + 8, static_cast<uint16_t>(v->ptr_sx - v->pan_x));
    utl_put_le16(io + 10, static_cast<uint16_t>(v->ptr_sy - v->pan_y));
  } else {
    utl_put_le32(io, NO_POSN);
    utl_put_le32(io + 4, NO_POSN);
  }
  v->ptr_sym = ptr_sym_moving(v);
  o.compose = true;
}

uint8_t view_layout(mpm_view* v, uint8_t value, chnl_out& o) {
  if (value <= 1) {
    set_byte(&v->sttng_3062, 3062, value);
    mpm_view_recompute_ranges(v);
  } else if (value <= 3) {
    v->view_kind = 1;
    set_byte(&v->layout_kind1, 3059, value);
    mpm_view_recompute_ranges(v);
    o.level = 2;
  } else if (value == 4) {
    v->view_kind = 0;
    mpm_view_recompute_ranges(v);
    o.level = 2;
  }
  return MPM_DONE;
}

uint8_t range_set(mpm_view* v, uint8_t value, chnl_out& o) {
  if (value == v->prj.range_idx || value < v->range_min || value > v->range_max) return MPM_DONE;
  v->prj.range_idx = value;
  v->drawn = 0;
  v->range_changed = 1;
  scale_update(v);
  if (v->enabled) o.level = update_check(v, o.level);
  v->recentre = 1;
  o.level = 2;
  return MPM_DONE;
}

uint8_t auto_zoom_time(mpm_view* v, const uint8_t* io, bool upper) {
  const int32_t t = le32(io);
  if (upper ? !(t == 0 || t >= v->az_lower) : !(v->az_upper == 0 || v->az_upper >= t)) return MPM_DONE;
  (upper ? v->az_upper : v->az_lower) = t;
  store4(upper ? 3183 : 3184, t);
  return MPM_DONE;
}

// One channel on one view: its result (0 done, 3 nothing done); io holds the argument and
// receives the reply.
uint8_t run_chnl(uint16_t ch, mpm_view* v, uint8_t* io, chnl_out& o) {
  const uint8_t b = io[0];
  switch (ch) {
    case 0:
      if (v->drawn && !v->pan_moved && v->enabled && v->terr.redraw_wanted != 2) o.level = update_check(v, o.level);
      if (o.level != 3 && v->new_drawing == 1) o.compose = true;
      io[0] = 0;   // the composed mark when a composition runs
      o.mark_out = io;
      return MPM_DONE;
    case 1:
      if (mpm_fit_box(v, le32(io), le32(io + 4), le32(io + 8), le32(io + 12)) == 2) o.level = 2;
      return MPM_DONE;
    case 2: pointer_on_off(v, io, o); return MPM_DONE;
    case 3: return mpm_view_set_geometry(v, io);
    case 4:
      v->enabled = 1;
      o.level = update_check(v, 2);
      o.level = 2;
      o.compose = true;
      return MPM_DONE;
    case 5: return class_range_query(v, io);
    case 6: return lbl_size_query(v, io);
    case 7: {
      static const int8_t NEXT[] = {-1, -2, -3, 0};   // from 0, -1, -2, -3
      int8_t d = v->declutter;
      if (d > 0 || d < -3) {
        UTL_rpt_err(SRC, LINE_DECLUTTER, 0, "declutter level");
        d = 0;
      } else {
        d = NEXT[-d];
      }
      v->declutter = d;
      io[0] = static_cast<uint8_t>(d);
      o.redraw = true;
      return MPM_DONE;
    }
    case 8: pointer_step(v, io, o); return MPM_DONE;
    case 9: pointer_off(v, o); return MPM_DONE;
    case 10:
      v->ptr_sym = utl_get_le16(io);
      ptr_margins(v);
      v->ptr_active = 1;
      utl_put_le32(io + 4, static_cast<uint32_t>(v->ptr_lat));
      utl_put_le32(io + 8, static_cast<uint32_t>(v->ptr_lon));
      return MPM_DONE;
    case 11:
      v->drawn = 0;
      o.level = update_check(v, 2);
      o.level = 2;
      o.redraw = true;
      return MPM_DONE;
    case 12:
      // The drawing task searches what lies under an active pointer.
      if (v->ptr_active) mpm_rqst_redraw(1, v);
      return MPM_DONE;
    case 13:
      set_byte(&v->sttng_3066, 3066, b);
      o.level = update_check(v, o.level);
      return MPM_DONE;
    case 14: return auto_zoom_time(v, io, true);
    case 15: return auto_zoom_time(v, io, false);
    case 16:
      v->az_hold = le32(io);
      store4(3188, v->az_hold);
      return MPM_DONE;
    case 17: set_byte(&v->sttng_3180, 3180, b); o.level = 2; return MPM_DONE;
    case 18:
      memcpy(v->tgt_rec, io, sizeof v->tgt_rec);
      v->tgt_kind = io[0];
      v->tgt_wpt = utl_get_le32(io + 4) & 0x3FFFF;
      o.level = 2;
      o.redraw = true;
      return MPM_DONE;
    case 19: v->site_idx = le16(io); mpm_notify_evnt(NOTIFY_PTR); return MPM_DONE;
    case 20: v->ptr_flag = b; return MPM_DONE;
    case 21: v->prj.range_ofst = b; return MPM_DONE;
    case 22:
      memcpy(v->fit_sites, io, sizeof v->fit_sites);
      if (mpm_fit_target(v) == 2) o.level = 2;
      return MPM_DONE;
    case 23: v->fit_kind = b; return MPM_DONE;
    case 24:
      memcpy(v->fit_wpt, io, sizeof v->fit_wpt);
      if (mpm_fit_target(v) == 2) o.level = 2;
      return MPM_DONE;
    case 25: set_byte(&v->sttng_3071, 3071, b); return MPM_DONE;
    case 26: v->sttng_3072 = le32(io); store4(3072, v->sttng_3072); return MPM_DONE;
    case 27:
      overlay_on(&v->lightning_on, 3063, b, &v->dl_lightning, 3151, &v->nexrad, 3149);
      o.level = 2;
      return MPM_DONE;
    case 28: return class_range_set(v, io, o);
    case 29: return lbl_size_set(v, io, o);
    case 30:
      if (v->north_up_forced) return MPM_DONE;
      set_byte(&v->orient, 3061, b);
      v->orient_eff = b;
      mpm_view_recompute_ranges(v);
      v->recentre = 1;
      v->ptr_active = 0;
      v->ptr_sym = MPM_SYM_PTR;
      v->ptr_moved = 8;
      o.level = 2;
      return MPM_DONE;
    case 31: set_byte(&v->sttng_3067, 3067, b); o.level = 2; return MPM_DONE;
    case 32: v->sym_family = b; v->ptr_sym = ptr_sym_moving(v); return MPM_DONE;
    case 33: v->ch33[0] = le32(io); v->ch33[1] = le32(io + 4); return MPM_DONE;
    case 34: set_byte(&v->sttng_3075, 3075, b); return MPM_DONE;
    case 35: set_byte(&v->sttng_3142, 3142, b); o.level = 2; return MPM_DONE;
    case 36:
      overlay_on(&v->nexrad, 3149, b, &v->terr.terr_on, 3068, &v->lightning_on, 3063);
      o.level = 2;
      return MPM_DONE;
    case 37: pan_toggle(v, io, o); return MPM_DONE;
    case 38: v->ptr_info = b; return MPM_DONE;
    case 39:
      if (mpm_pointer_target(v, le32(io), le32(io + 4)) == 2) o.level = 2;
      return MPM_DONE;
    case 40:
      // The record comes from a display application: a mode the route layer has no drawing for
      // is refused and the route state kept.
      if (!mpm_rte_mode_ok(io[0])) return MPM_REFUSED;
      memcpy(v->rte_rec, io, sizeof v->rte_rec);
      o.level = 2;
      o.redraw = true;
      return MPM_DONE;
    case 41: {
      const int8_t d = static_cast<int8_t>(b);
      if (d < DECLUTTER_MIN || d > DECLUTTER_MAX || d == v->declutter) return MPM_DONE;
      v->declutter = d;
      o.level = 2;
      return MPM_DONE;
    }
    case 42:
      if (io[1] != v->line_rqst[1]) o.level = 2;
      memcpy(v->line_rqst, io, sizeof v->line_rqst);
      return MPM_DONE;
    case 43: v->ch43 = b; return MPM_DONE;
    case 44:
      if (!mpm_rte_sel_ok(io)) return MPM_REFUSED;
      if (mpm_rte_select(v, io)) o.level = 2;
      return MPM_DONE;
    case 45: set_byte(&v->cell_move, 3150, b); o.level = 2; return MPM_DONE;
    case 46: {
      const uint32_t item = utl_get_le32(io);
      if (item != v->ptr_item) o.level = 1;
      v->ptr_item = item;
      return MPM_DONE;
    }
    case 47: return view_layout(v, b, o);
    case 48:
      if (b > 1) return MPM_REFUSED;
      if (set_byte(&v->terr.sttng_3160, 3160, b) != b) o.level = 2;
      return MPM_DONE;
    case 49:
      overlay_on(&v->terr.terr_on, 3068, b, &v->nexrad, 3149, nullptr, 0);
      o.level = 2;
      return MPM_DONE;
    case 50:
      if (b > 1) return MPM_REFUSED;
      set_byte(&v->terr.ch50, 9082, b);
      return MPM_DONE;
    case 51:
      if (b > 1) return MPM_REFUSED;
      // A new layout (360 degrees or the arc) is drawn at once: clients show the view loading
      // until its next picture, which without a position nothing else asks for.
      if (set_byte(&v->terr.layout_kind2, 3060, b) != b) o.level = 2;
      mpm_view_recompute_ranges(v);
      return MPM_DONE;
    case 52: set_byte(&v->terr.sttng_3069, 3069, b); o.level = 2; return MPM_DONE;
    case 53: set_byte(&v->terr.sttng_3070, 3070, b); return MPM_DONE;
    case 54: set_byte(&v->trfc_on, 3065, b); return MPM_DONE;
    case 55: set_byte(&v->sttng_3064, 3064, b); return MPM_DONE;
    case 56:
      v->az_suspend = b;
      if (b == 0 && v->auto_zoom) mpm_az_manual_override = 0;
      io[0] = 0;
      return MPM_DONE;
    case 57: {
      // Both bytes are written together whenever either differs from the stored ones.
      memcpy(v->terr.ch57, io, sizeof v->terr.ch57);
      uint8_t a = 0, c = 0;
      if (REG_read(3074, &a, 1) != 0 || REG_read(3177, &c, 1) != 0 || a != io[0] || c != io[1])
        mpm_wr_setting_ch57(io);
      return MPM_DONE;
    }
    case 58: set_byte(&v->sttng_3076, 3076, b); return MPM_DONE;
    case 59:
      overlay_on(&v->dl_lightning, 3151, b, &v->lightning_on, 3063, nullptr, 0);
      o.level = 2;
      return MPM_DONE;
    case 60: return range_set(v, b, o);
    case 61:
      v->ptr_sym = MPM_SYM_PTR;
      v->ptr_moved = 8;
      mpm_tcas_auto_rng(v);
      io[0] = v->prj.range_idx;
      v->drawn = 0;
      scale_update(v);
      v->recentre = 1;
      o.level = 2;
      o.redraw = true;
      return MPM_DONE;
    case 62:
      if (v->tgt_kind != MPM_NO_TARGET && v->tgt_wpt != MPM_NO_WPT) {
        v->ptr_active = 1;
        o.level = 2;
        o.redraw = true;
      } else {
        pointer_off(v, o);
      }
      return MPM_DONE;
    case 63: mpm_notify_evnt(NOTIFY_PTR); return MPM_DONE;
    case 64:
    case 65:
      if (range_step(v, b, ch == 64)) {
        o.level = 2;
        if (v->auto_zoom) mpm_az_override_begin();
      }
      io[1] = v->prj.range_idx;
      return MPM_DONE;
    case 66:
      v->drawn = 0;
      v->recentre = 1;
      o.level = update_check(v, o.level);
      fit_posn(v, io);
      o.level = 2;
      return MPM_DONE;
  }
  return MPM_REFUSED;
}

// Channel 3's refusals leave the view as it was; the others check their values before they
// change anything.
bool chnl_known(uint16_t ch) { return ch < MPM_CTRL_CHNLS; }

void copy_prop(uint8_t* out, const void* src, uint32_t size) { memcpy(out, src, size); }

// The value of one property of one view; false when the type has no value.
bool prop_value(uint8_t type, mpm_view* v, uint8_t* out) {
  const uint32_t n = mpm_utl_intf_prop_size(type);
  memset(out, 0, n);
  switch (type) {
    case 0: out[0] = v->sttng_3066; return true;
    case 1: copy_prop(out, &v->az_upper, 4); return true;
    case 2: copy_prop(out, &v->az_lower, 4); return true;
    case 3: copy_prop(out, &v->az_hold, 4); return true;
    case 4: out[0] = v->sttng_3180; return true;
    case 5: out[0] = v->sttng_3071; return true;
    case 6: copy_prop(out, &v->sttng_3072, 4); return true;
    case 7: out[0] = v->lightning_on; return true;
    case 8: out[0] = v->sttng_3062; return true;
    case 9: out[0] = v->view_kind; return true;
    case 10:
      utl_put_le32(out, static_cast<uint32_t>(v->ptr_lat));
      utl_put_le32(out + 4, static_cast<uint32_t>(v->ptr_lon));
      return true;
    case 11: out[0] = v->orient; return true;
    case 12: out[0] = v->sttng_3067; return true;
    case 13: out[0] = v->sym_family; return true;
    case 14: out[0] = v->sttng_3075; return true;
    case 15: out[0] = (v->cnfg_flags & 0x2000u) ? 1 : 0; return true;
    case 16: out[0] = v->sttng_3142; return true;
    case 17: out[0] = v->nexrad; return true;
    case 18: out[0] = v->ptr_info; return true;
    case 19: out[0] = v->prj.range_idx; return true;
    case 20: {
      // The current range's label: at most 7 characters and a zero.
      const uint8_t i = v->prj.range_idx < MPM_RANGES ? v->prj.range_idx : uint8_t{MPM_RANGES - 1};
      strncpy(reinterpret_cast<char*>(out), mpm_rng_labels()[i], 7);
      out[7] = 0;
      return true;
    }
    case 21: {
      const uint32_t s = SMPHR_ITEM_SLOT0 + v->slot;
      if (tsk_usr_reserve_smphr(s, ITEM_LOCK_MS) != 0) {
        UTL_rpt_err(SRC, LINE_ITEM_LOCK, 0, "pointer data lock");
        return false;
      }
      copy_prop(out, v->ptr_item_data, sizeof v->ptr_item_data);
      tsk_usr_release_smphr(s);
      return true;
    }
    case 22: out[0] = v->cell_move; return true;
    case 23: out[0] = v->terr.terr_on; return true;
    case 24: out[0] = v->terr.layout_kind2; return true;
    case 25: out[0] = v->terr.sttng_3069; return true;
    case 26: out[0] = v->terr.sttng_3070; return true;
    case 27: out[0] = v->trfc_on; return true;
    case 28: out[0] = v->sttng_3064; return true;
    case 29: copy_prop(out, &v->terr, sizeof v->terr); return true;
    case 30: copy_prop(out, v->terr.ch57, sizeof v->terr.ch57); return true;
    case 31: out[0] = v->sttng_3076; return true;
    case 32: out[0] = v->layout_kind1; return true;
    case 33: out[0] = v->dl_lightning; return true;
    case 34: out[0] = (v->cnfg_flags2 & 0x8u) ? 1 : 0; return true;
    case 35:
      utl_put_le32(out, static_cast<uint32_t>(v->ch33[0]));
      utl_put_le32(out + 4, static_cast<uint32_t>(v->ch33[1]));
      utl_put_le32(out + 8, v->ptr_item);
      utl_put_le16(out + 12, v->ptr_sym);
      return true;
    case 36: out[0] = v->coverage; return true;
  }
  return false;
}

}  // namespace

extern "C" {

void mpm_view_recompute_ranges(mpm_view* v) { mpm_set_range_tables(v, SYS_get_dist_units()); }

uint8_t mpm_view_config(uint32_t flags, uint32_t flags2, uint8_t id) {
  mpm_view* v = mpm_view_get(id);
  if (!v || id == MPM_ALL_IDS) {
    UTL_rpt_err(SRC, LINE_CNFG_CLOSED, 0, "configure of a closed view");
    return MPM_REFUSED;
  }
  v->cnfg_flags = flags;
  v->cnfg_flags2 = flags2;
  auto bit = [](uint32_t w, uint32_t b) -> uint8_t { return (w & b) ? 1 : 0; };
  v->auto_zoom = bit(flags, 0x2);
  v->lightning_allowed = bit(flags, 0x200);
  v->north_up_forced = bit(flags, 0x4000);
  if (flags & 0x800000u) {
    v->cls_mask[0] = (1u << 0) | (1u << 1) | (1u << 4) | (1u << 5);
    v->cls_mask[1] = 1u << (51 - 32);
  } else {
    v->cls_mask[0] = v->cls_mask[1] = 0xFFFFFFFFu;
  }
  v->lightning_page = bit(flags, 0x4000000);
  v->trfc_allowed = bit(flags, 0x8000000);
  v->trfc_page = bit(flags, 0x10000000);
  v->terr.terr_allowed = bit(flags, 0x20000000);
  v->terr.terr_page = bit(flags, 0x40000000);
  struct page {
    uint32_t bit;
    uint8_t kind;
  };
  for (const page p : {page{0x4000000u, 1}, page{0x10000000u, 3}, page{0x40000000u, 2}}) {
    if (!(flags & p.bit)) continue;
    v->orient = ORIENT_HDG_UP;
    v->recentre = 1;
    v->view_kind = p.kind;
  }
  if (flags & 0x40000000u) {
    const uint8_t dflt = 0;
    REG_read_or_dflt(3160, &v->terr.sttng_3160, 1, &dflt);
  }
  if (!(flags2 & 0x80u)) v->cls_mask[1] &= ~(0x40u | 0x80u);
  v->cnfg_always = 1;
  v->pan_mode = 0;
  v->ptr_lbl_txt = MPM_TXT_PTR_LBL;
  v->ptr_lbl_sym = MPM_SYM_PTR;
  v->ptr_item = MPM_NO_WPT;
  v->terr.redraw_wanted = 2;
  mpm_view_recompute_ranges(v);
  v->recentre = 1;
  v->wx_county = -1;
  mpm_xm_wx_init();
  return MPM_DONE;
}

uint8_t mpm_view_property(uint8_t type, uint8_t id, uint8_t* out, uint32_t* size) {
  *size = 0;
  if (type >= MPM_PROPS) {
    UTL_rpt_err(SRC, LINE_BAD_PROP, 0, "property type");
    return MPM_REFUSED;
  }
  *size = mpm_utl_intf_prop_size(type);
  bool any = false;
  for (mpm_view* v = mpm_view_get(id); v; v = id == MPM_ALL_IDS ? mpm_view_next(v->id) : nullptr) {
    if (!prop_value(type, v, out)) return MPM_REFUSED;
    any = true;
  }
  return any ? MPM_DONE : MPM_REFUSED;
}

uint8_t mpm_view_control(uint16_t chnl, uint8_t id, uint8_t* io) {
  if (!chnl_known(chnl)) {
    UTL_rpt_err(SRC, LINE_BAD_CHNL, 0, "control channel");
    return MPM_REFUSED;
  }
  const uint32_t in = mpm_utl_intf_ctrl_rqst_size(chnl);
  uint8_t arg[MPM_CTRL_IO_MAX];
  memcpy(arg, io, in);
  mpm_view* v = mpm_view_get(id);
  if (!v) return MPM_NO_VIEW_RSLT;
  uint8_t result = MPM_DONE;
  for (; v; v = id == MPM_ALL_IDS ? mpm_view_next(v->id) : nullptr) {
    memcpy(io, arg, in);   // every view gets the argument as sent; the last one's reply stays
    chnl_out o;
    result = run_chnl(chnl, v, io, o);
    if (result == MPM_DONE) chnl_tail(v, o);
  }
  return result;
}

void mpm_pointer_symbol_all(uint8_t variant) {
  bool notify = false;
  for (mpm_view* v = mpm_view_get(MPM_ALL_IDS); v; v = mpm_view_next(v->id)) {
    if (v->ptr_flag && variant == 0)
      v->ptr_sym = v->sym_family ? SYM_PTR_ON_ALT : SYM_PTR_ON;
    else
      v->ptr_sym = v->sym_family ? SYM_PTR_ALT : SYM_PTR;
    notify = notify || (v->pan_mode && v->ptr_flag);
  }
  if (notify) mpm_notify_evnt(NOTIFY_PTR);
}

}  // extern "C"
