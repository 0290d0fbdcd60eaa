// The items under the map pointer. A search on the drawing task ranks the candidates within 14
// pixels of a view's pointer in a two-entry list by priority and distance and keeps the best one
// in the view; the request task reads it back for request 0x8004 under the view's pointer-data
// lock.
#include "mpm_nrst.h"

#include <cstring>

#include "adb_map.h"
#include "adb_wpt.h"
#include "dbm_smbl.h"
#include "mpm_avd.h"
#include "mpm_avd_pick.h"
#include "mpm_draw.h"
#include "mdb_ftr.h"
#include "mdb_ftr_lbl.h"
#include "mdb_lbl.h"
#include "mdb_srch.h"
#include "mpm_mdb_ftr.h"
#include "mpm_notify.h"
#include "mpm_ovl.h"
#include "mpm_rte_state.h"
#include "mpm_tcas.h"
#include "nav_intf.h"
#include "prx_nrst.h"
#include "res_bank.h"
#include "rte_intf.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_nrst";
constexpr double SEMI_TO_RAD = 3.14159265358979323846 / 2147483648.0;
constexpr float USR_MIN_M = 1000.0f;
constexpr float USR_PX = 14.0f;
enum : uint32_t {
  LINE_NO_REF = 522,
  LINE_SMPHR = 516,
  LINE_GEOM = 951,
  LINE_VIEW = 682,
  SMPHR_PTR0 = 33,
  SMPHR_LAST = 97,
  PTR_LOCK_MS = 60000,
  GEOM_TRY_MS = 30,
  GEOM_TRIES = 1000,
  NOTIFY_ITEM = 2,
  CLS_RTE = 11,         // route-leg pseudo waypoints
  CLS_TRFC = 43,
  GATE_RTE = 1,
  GATE_USR = 2,
  SYM_AREA = 37,
  SYM_LAST = 257,
  SYM_FALLBACK = 6,
  PRIO_TARGET = 0,
  PRIO_RTE = 16,
  PRIO_NO_RTE = 32,
  PRIO_USR = 48,
  PRIO_OBST = 60,
  PRIO_OBJ = 64,
  PRIO_AWY = 68,
  PRIO_TRFC = 90,
  PRIO_PT = 96,
  PRIO_PT_RTE = 112,
  PRIO_LINE = 128,
  PRIO_AREA = 144,
  SYM_LINE = 38,
  AREA_HIDDEN = 0x4B,   // counts as found, never an item
  AREAS_AT = 8,
  FTR_PTS_MAX = 2000,
  PTS_NEAR = 4,         // the nearest points of a tile compared
  SYM_NONE = 0xFFFF,    // the base map's points are drawn without a bitmap
  NO_KEY = 0xFFFFFFFF,
};

mpm_ptr_item g_kept[MPM_VIEWS];
uint32_t g_last_ms;

// The item kept by a view record of the table (by its place in the table).
mpm_ptr_item* kept_of(const mpm_view* v) {
  if (!v || v < mpm_view_tbl_g.views || v >= mpm_view_tbl_g.views + MPM_VIEWS) return nullptr;
  return &g_kept[v - mpm_view_tbl_g.views];
}

bool same_item(const mpm_ptr_item& a, const mpm_ptr_item& b) {
  return a.kind == b.kind && a.kind_word == b.kind_word && memcmp(a.ref, b.ref, sizeof a.ref) == 0;
}

bool goes_before(const mpm_ptr_item& c, const mpm_ptr_item& e) {
  return c.prio < e.prio || (c.prio == e.prio && c.dist < e.dist);
}

bool shows_route(const mpm_view* v) { return v->rte_sel[0] != 0 && v->rte_sel[1] != MPM_RTE_NONE; }

uint32_t ptr_smphr(const mpm_view* v) { return SMPHR_PTR0 + v->slot; }

// Copies the first entry into the view under the projection lock.
void keep_first(mpm_view* v, const mpm_ptr_item& first) {
  uint32_t tries = 0;
  while (tsk_usr_reserve_smphr(MPM_SMPHR_GEOM, GEOM_TRY_MS) != 0) {
    if (++tries >= GEOM_TRIES) {
      UTL_rpt_err(SRC, LINE_GEOM, UTL_RPT_FATAL, "projection lock");
      return;
    }
  }
  mpm_ptr_item* k = kept_of(v);
  if (k) {
    *k = first;
    k->prio = MPM_NRST_EMPTY_PRIO;
    k->dist = MPM_NRST_EMPTY_DIST;
  }
  tsk_usr_release_smphr(MPM_SMPHR_GEOM);
}

// The points of one line or area record of the walk.
alignas(8) uint8_t g_ftr_buf[sizeof(mdb_line_rec) + sizeof(mdb_pnt) * FTR_PTS_MAX];

// A map feature candidate: its kind, the reference with the position, symbol and label.
mpm_ptr_item ftr_item(mpm_view* v, uint8_t kind, uint8_t ref_kind, uint32_t key, int32_t lat, int32_t lon, uint16_t sym,
                      uint16_t prio, uint16_t dist) {
  mpm_ptr_item c;
  mpm_nrst_empty(&c);
  c.kind = kind;
  c.kind_word = 2;
  const mdb_ftr_desc d{v->tile_ctx.tile_id, lat, lon, key};
  mdb_ftr_ref r;
  mdb_ftr_ref_make(ref_kind, &r, &d);
  memcpy(c.ref, r.b, sizeof c.ref);
  c.sym = sym;
  c.lbl_dx = 8;
  c.lbl_dy = -8;
  c.lat = lat;
  c.lon = lon;
  const mpm_posn pos{lat, lon};
  mpm_scrn s{};
  if (mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF) s = {static_cast<int16_t>(0xC000), static_cast<int16_t>(0xC000)};
  c.sx = s.x;
  c.sy = s.y;
  c.prio = prio;
  c.dist = dist;
  return c;
}

// The points of the pointer query nearest the pointer, each within the radius a candidate with
// its label: true when one lay within the radius.
bool add_points(mpm_view* v, mpm_nrst_list* l, const mdb_pnt& p, float lat_px) {
  mdb_tile_ctx* tc = &v->tile_ctx;
  mdb_pnt_rec rec{};
  mdb_pnt_result near[PTS_NEAR];
  if (mdb_points_nearest(tc, p, &rec, near, PTS_NEAR) != 0) return false;
  const uint16_t prio = v->rte_sel[0] != 0 ? uint16_t{PRIO_PT_RTE} : uint16_t{PRIO_PT};
  bool found = false;
  for (const mdb_pnt_result& n : near) {
    if (n.key == 0) continue;
    const uint32_t d = static_cast<uint32_t>(static_cast<float>(n.dist) / lat_px);
    if (d >= MPM_NRST_DIST2_MAX || 2 * d * d >= MPM_NRST_DIST2_MAX) continue;
    found = true;
    const uint16_t dist = static_cast<uint16_t>(2 * d * d);
    if (!mpm_nrst_admit(l, prio) || !mpm_nrst_beats2(l, prio, dist)) continue;
    memset(&rec, 0, sizeof rec);
    rec.key = n.key;
    if (mdb_point_get(tc, &rec) != 0) continue;
    mpm_ptr_item c = ftr_item(v, MPM_ITEM_PT, MDB_KIND_POINT, n.key, n.lat, n.lon, SYM_NONE, prio, dist);
    mdb_ftr_label(tc, &rec, MDB_LBL_REQ_POINT, c.text, MPM_ITEM_TEXT, 0);
    c.text[MPM_ITEM_TEXT - 1] = 0;
    mpm_nrst_insert(l, &c);
  }
  return found;
}

// The nearest line of the pointer query within the radius: true when one was found.
bool add_line(mpm_view* v, mpm_nrst_list* l, const mdb_pnt& p, float lat_px) {
  mdb_tile_ctx* tc = &v->tile_ctx;
  auto* rec = reinterpret_cast<mdb_line_rec*>(g_ftr_buf);
  mdb_seg_result seg[1];
  memset(seg, 0xFF, sizeof seg);
  if (mdb_lines_nearest(tc, p, rec, FTR_PTS_MAX, seg, 1) != 0 || seg[0].key == NO_KEY) return false;
  // The nearest point of that line, or of its road where the line lies on another level.
  mdb_seg_result at;
  const uint32_t lbl = seg[0].lbl;
  if (mdb_line_nearest_point(tc, seg[0].key, p, rec, FTR_PTS_MAX, &at) == 0) {
    seg[0].near = at.near;
    seg[0].dist = at.dist;
  }
  const uint32_t d = static_cast<uint32_t>(static_cast<float>(seg[0].dist) / lat_px);
  if (d >= MPM_NRST_DIST2_MAX || 2 * d * d >= MPM_NRST_DIST2_MAX) return false;
  const uint16_t prio = static_cast<uint16_t>(PRIO_LINE - mpm_ftr_line_pass(seg[0].type, seg[0].subtype));
  const uint16_t dist = static_cast<uint16_t>(2 * d * d);
  if (mpm_nrst_admit(l, prio) && mpm_nrst_beats2(l, prio, dist)) {
    mpm_ptr_item c = ftr_item(v, MPM_ITEM_LINE, MDB_KIND_LINE_POS, seg[0].key, seg[0].near.lat, seg[0].near.lon, SYM_LINE,
                              prio, dist);
    if (lbl) mdb_lbl_text(tc, lbl, c.text, MPM_ITEM_TEXT, MDB_LBL_PREFIX);
    c.text[MPM_ITEM_TEXT - 1] = 0;
    mpm_nrst_insert(l, &c);
  }
  return true;
}

// Up to 8 areas of the pointer query holding the pointer: true when one was found.
bool add_areas(mpm_view* v, mpm_nrst_list* l, const mdb_pnt& p) {
  mdb_tile_ctx* tc = &v->tile_ctx;
  auto* rec = reinterpret_cast<mdb_area_rec*>(g_ftr_buf);
  uint32_t keys[AREAS_AT];
  memset(keys, 0, sizeof keys);
  const int32_t r = mdb_areas_at(tc, p, rec, FTR_PTS_MAX, keys, AREAS_AT);
  if (r != 0 && r != 3) return false;
  bool found = false;
  uint16_t prio = 0;
  for (uint32_t k : keys) {
    if (k == 0 || k == NO_KEY) continue;
    memset(rec, 0, sizeof(mdb_area_rec));
    rec->key = k;
    if (mdb_area_get(tc, rec, FTR_PTS_MAX) != 0) continue;
    prio = found ? static_cast<uint16_t>(prio + 1) : static_cast<uint16_t>(PRIO_AREA - mpm_ftr_area_pass(rec->type, rec->subtype));
    found = true;
    if (!mpm_nrst_admit(l, prio)) break;
    if (rec->type == AREA_HIDDEN) continue;
    mpm_ptr_item c = ftr_item(v, MPM_ITEM_AREA, MDB_KIND_AREA_POS, k, v->ptr_lat, v->ptr_lon, SYM_AREA, prio, 0);
    c.sx = v->ptr_sx;
    c.sy = v->ptr_sy;
    mdb_ftr_label(tc, rec, MDB_LBL_REQ_AREA, c.text, MPM_ITEM_TEXT, 0);
    c.text[MPM_ITEM_TEXT - 1] = 0;
    mpm_nrst_insert(l, &c);
  }
  return found;
}

// The points, lines and areas of the view's map tiles under the pointer, from the last tile of
// the view's list to the first, until a tile in which something was found.
void add_map_features(mpm_view* v, mpm_nrst_list* l) {
  const float lat_px = v->prj.lat_per_px_f;
  if (!(lat_px > 0.0f)) return;
  const mdb_pnt p{v->ptr_lat, v->ptr_lon};
  const uint32_t most = sizeof v->areas / sizeof v->areas[0];
  const uint32_t n = v->area_cnt < most ? v->area_cnt : most;
  for (uint32_t i = n; i-- > 0;) {
    mdb_tile_ctx* tc = &v->tile_ctx;
    if (v->areas[i].tile == 0xFFFF || mdb_tile_select(tc, v->areas[i].tile) != 0) continue;
    mdb_level_for_res(tc, v->prj.detail_bits);
    tc->iter.query = mdb_box{v->prj.north, v->prj.east, v->prj.south, v->prj.west};
    uint8_t st = 0;
    bool found = false;
    if (mpm_ftr_next_query(4, v, &st)) found = add_points(v, l, p, lat_px) || found;
    if (mpm_ftr_next_query(2, v, &st)) found = add_line(v, l, p, lat_px) || found;
    if (mpm_ftr_next_query(0, v, &st)) found = add_areas(v, l, p) || found;
    if (found) break;
  }
}

// The user waypoints near the pointer: within 14 pixels at the view's scale, at least 1000 m.
void add_user_wpts(mpm_view* v, mpm_nrst_list* l) {
  const float r = USR_PX * v->scale > USR_MIN_M ? USR_PX * v->scale : USR_MIN_M;
  uint32_t ids[PRX_FIND_MAX];
  const uint32_t n = prx_find_nrst(PRX_KIND_USER, static_cast<float>(v->ptr_lat * SEMI_TO_RAD),
                                   static_cast<float>(v->ptr_lon * SEMI_TO_RAD), r, 0, ids);
  for (uint32_t i = 0; i < n && i < PRX_FIND_MAX; ++i) mpm_nrst_add_wpt(v, l, ids[i], 1, PRIO_USR);
}

// The airway segment under the pointer, or the airway point nearest it.
void add_airway(mpm_view* v, mpm_nrst_list* l, const mpm_scrn& ptr) {
  uint16_t best = MPM_NRST_DIST2_MAX;
  mpm_avd_pick_res r{MPM_AVD_PICK_NONE, 0, MPM_NO_WPT};
  mpm_ptr_item c;
  if (!mpm_avd_pick_awy(v, &ptr, &best, &r, &c, nullptr)) return;
  if (r.kind == MPM_AVD_PICK_WPT) {
    mpm_nrst_add_wpt(v, l, r.id, 0, PRIO_AWY);
    return;
  }
  c.prio = PRIO_AWY;
  c.dist = best;
  if (mpm_nrst_beats2(l, c.prio, c.dist)) mpm_nrst_insert(l, &c);
}

void search(mpm_view* v, mpm_nrst_list* l) {
  const mpm_scrn ptr{v->ptr_sx, v->ptr_sy};
  if (v->view_kind == 0) {
    if (v->tgt_kind != 0 || v->tgt_wpt != MPM_NO_WPT) mpm_nrst_add_wpt(v, l, v->tgt_wpt, 0, PRIO_TARGET);
    const uint16_t p = shows_route(v) ? uint16_t{PRIO_RTE} : uint16_t{PRIO_NO_RTE};
    if (mpm_nrst_admit(l, p)) mpm_nrst_add_wpt(v, l, NAV_get_actv_wpt_idx() & MPM_NO_WPT, 0, p);
    const uint8_t ri = v->rte_sel[1];
    if (mpm_nrst_admit(l, PRIO_RTE) && ri != MPM_RTE_NONE &&
        (mpm_ftr_class_gate(v, GATE_RTE) || v->rte_sel[0] != 0)) {
      udb_rte_wpt_list w{};
      udb_intf_get_rte_wpt_list(ri, &w);
      for (uint32_t i = 0; i < w.count && i < RTE_LEG_CNT_MAX; ++i) mpm_nrst_add_wpt(v, l, w.ids[i], 0, p);
    }
    if (mpm_ftr_class_gate(v, GATE_USR) && mpm_nrst_admit(l, PRIO_USR)) add_user_wpts(v, l);
    mpm_ptr_item c;
    if (mpm_nrst_admit(l, PRIO_OBST) && mpm_taws_find_obst_at(v, &ptr, &c)) {
      c.prio = PRIO_OBST;
      if (mpm_nrst_beats2(l, c.prio, c.dist)) mpm_nrst_insert(l, &c);
    }
    if (mpm_nrst_admit(l, PRIO_OBJ)) {
      uint16_t best = MPM_NRST_DIST2_MAX;
      mpm_avd_pick_res r{MPM_AVD_PICK_NONE, 0, MPM_NO_WPT};
      if (mpm_avd_pick_obj(v, &ptr, &best, &r, nullptr)) mpm_nrst_add_wpt(v, l, r.id, 0, PRIO_OBJ);
    }
    if (mpm_nrst_admit(l, PRIO_AWY)) add_airway(v, l, ptr);
    // The traffic target replaces the first entry.
    if (((v->trfc_allowed && v->trfc_on) || v->trfc_page) && mpm_ftr_class_gate(v, CLS_TRFC) &&
        mpm_nrst_admit(l, PRIO_TRFC) && mpm_tcas_find_trgt_at(v, &ptr, nullptr, &c)) {
      c.prio = PRIO_TRFC;
      l->e[0] = c;
    }
    if (v->sttng_3067 && mpm_nrst_admit(l, PRIO_PT)) add_map_features(v, l);
    // The airspace under the pointer, when nothing else was found.
    mpm_avd_pick_res r{MPM_AVD_PICK_NONE, 0, MPM_NO_WPT};
    if (l->e[0].kind != MPM_ITEM_NONE) r.kind = MPM_AVD_PICK_WPT;
    if (mpm_avd_pick_airspace(v, &ptr, &r, &c)) {
      c.prio = MPM_NRST_ASP_PRIO;
      mpm_nrst_insert(l, &c);
    }
    v->ptr_asp = r.kind == MPM_AVD_PICK_ASP ? r.id : MPM_NO_WPT;
  } else if (v->view_kind == 3) {
    mpm_ptr_item c;
    if (mpm_tcas_find_trgt_at(v, &ptr, nullptr, &c)) {
      c.prio = PRIO_TRFC;
      l->e[0] = c;
    }
  }
}

}  // namespace

extern "C" {

void mpm_nrst_empty(mpm_ptr_item* it) {
  memset(it, 0, sizeof *it);
  it->kind = MPM_ITEM_NONE;
  it->sx = it->sy = static_cast<int16_t>(0xC000);
  it->prio = MPM_NRST_EMPTY_PRIO;
  it->dist = MPM_NRST_EMPTY_DIST;
}

bool mpm_nrst_admit(const mpm_nrst_list* l, uint16_t p) {
  if (p == MPM_NRST_ASP_PRIO) return true;
  return p < l->e[1].prio || (p == l->e[1].prio && l->e[1].dist != 0);
}

bool mpm_nrst_beats2(const mpm_nrst_list* l, uint16_t p, uint16_t d) {
  return p < l->e[1].prio || (p == l->e[1].prio && d < l->e[1].dist);
}

void mpm_nrst_insert(mpm_nrst_list* l, const mpm_ptr_item* c) {
  if (same_item(*c, l->e[1]) || same_item(*c, l->e[0])) return;
  if (goes_before(*c, l->e[0])) {
    l->e[1] = l->e[0];
    l->e[0] = *c;
  } else if (goes_before(*c, l->e[1])) {
    l->e[1] = *c;
  }
  if (l->e[0].prio <= PRIO_RTE) mpm_nrst_empty(&l->e[1]);
}

uint16_t mpm_nrst_pix_dist2(const mpm_view* v, const mpm_scrn* ptr, uint32_t wpt) {
  if (wpt == MPM_NO_WPT) return MPM_NRST_FAR;
  int32_t p[2];
  adb_wpt_get_posn_int(wpt, p);
  const mpm_posn pos{p[0], p[1]};
  mpm_scrn s{};
  if (mpm_utl_posn_to_scrn(v, &pos, &s) & 0xF) return MPM_NRST_FAR;
  const int32_t dx = s.x - ptr->x, dy = s.y - ptr->y;
  const int64_t d2 = int64_t{dx} * dx + int64_t{dy} * dy;
  return d2 >= MPM_NRST_FAR ? uint16_t{MPM_NRST_FAR} : static_cast<uint16_t>(d2);
}

void mpm_nrst_add_wpt(mpm_view* v, mpm_nrst_list* l, uint32_t id, uint32_t kind_word, uint16_t p) {
  if (id == MPM_NO_WPT) return;
  if (adb_wpt_get_cls(id) == CLS_RTE && !adb_rte_leg_wpt_ok(id)) return;
  if (!mpm_nrst_admit(l, p)) return;
  const mpm_scrn ptr{v->ptr_sx, v->ptr_sy};
  const uint16_t d = mpm_nrst_pix_dist2(v, &ptr, id);
  if (d >= MPM_NRST_DIST2_MAX || !mpm_nrst_beats2(l, p, d)) return;
  mpm_ptr_item c;
  mpm_nrst_empty(&c);
  c.kind = MPM_ITEM_WPT;
  c.kind_word = kind_word;
  utl_put_le32(c.ref, id);
  c.dist = d;
  c.prio = p;
  c.sym = dbm_smbl_get_wpt_smbl(id, v->prj.rot_deg);
  c.xfrm = BMP_get_xfrm(c.sym);
  char ident[16] = {};
  mpm_avd_ident(id, ident);   // database and user waypoints alike
  ident[sizeof ident - 1] = 0;
  memcpy(c.text, ident, strlen(ident) + 1);
  int32_t pos[2];
  adb_wpt_get_posn_int(id, pos);
  c.lat = pos[0];
  c.lon = pos[1];
  const mpm_posn pp{pos[0], pos[1]};
  mpm_scrn s{};
  mpm_utl_posn_to_scrn(v, &pp, &s);
  c.sx = s.x;
  c.sy = s.y;
  const uint8_t* info = BMP_get_info(c.sym);
  c.lbl_dx = static_cast<int16_t>(-mpm_ovl_text_width(5, c.text) / 2);
  c.lbl_dy = static_cast<int16_t>(info ? -info[2] : 0);
  mpm_nrst_insert(l, &c);
}

void mpm_nrst_init(mpm_view* v) {
  mpm_ptr_item* k = kept_of(v);
  if (k) mpm_nrst_empty(k);
  if (v) v->ptr_asp = MPM_NO_WPT;
  g_last_ms = 0;
}

const mpm_ptr_item* mpm_nrst_stored(const mpm_view* v) { return kept_of(v); }

bool mpm_nrst_item_ref(const mpm_ptr_item* it, uint8_t out[16]) {
  const bool has = it->kind == MPM_ITEM_PT || it->kind == MPM_ITEM_LINE || it->kind == MPM_ITEM_AREA ||
                   (it->kind == MPM_ITEM_WPT && (it->kind_word & 0xFF) == 2);
  if (has) {
    memcpy(out, it->ref, 16);
    return true;
  }
  memset(out, 0, 16);
  utl_put_le32(out + 4, 0xFFFFFFFFu);
  UTL_rpt_err(SRC, LINE_NO_REF, 0, "item without a reference");
  return false;
}

bool mpm_nrst_get(uint8_t id, uint8_t rply[MPM_ITEM_RPLY]) {
  mpm_view* v = mpm_view_get(id);
  const mpm_ptr_item* k = kept_of(v);
  if (!v || !k) return false;
  const uint32_t n = ptr_smphr(v);
  if (n > SMPHR_LAST) {
    UTL_rpt_err(SRC, LINE_SMPHR, UTL_RPT_FATAL, "pointer-data lock");
    return false;
  }
  if (tsk_usr_reserve_smphr(n, PTR_LOCK_MS) != 0) return false;
  memset(rply, 0, MPM_ITEM_RPLY);
  const uint16_t sym = (k->sym > SYM_LAST || k->sym == SYM_AREA) ? uint16_t{SYM_FALLBACK} : k->sym;
  utl_put_le16(rply, sym);
  utl_put_le32(rply + 4, static_cast<uint32_t>(k->lat));
  utl_put_le32(rply + 8, static_cast<uint32_t>(k->lon));
  if (k->kind != MPM_ITEM_NONE) mpm_nrst_item_ref(k, rply + 12);
  memcpy(rply + 28, k->text, MPM_ITEM_TEXT);
  rply[28 + MPM_ITEM_TEXT - 1] = 0;
  tsk_usr_release_smphr(n);
  return true;
}

void mpm_nrst_find(uint8_t view_id) {
  mpm_view* v = mpm_view_get(view_id);
  if (!v || view_id == MPM_ALL_IDS) {
    // An unknown view is the caller's fault, not the map's: nothing is searched.
    UTL_rpt_err(SRC, LINE_VIEW, 0, "pointer search of an unknown view");
    return;
  }
  if (v->ptr_active && ptr_smphr(v) <= SMPHR_LAST && tsk_usr_reserve_smphr(ptr_smphr(v), 0) == 0) {
    v->redraw_state = MPM_REDRAW_NRST;
    mpm_nrst_list l;
    mpm_nrst_empty(&l.e[0]);
    mpm_nrst_empty(&l.e[1]);
    search(v, &l);
    const mpm_ptr_item* k = kept_of(v);
    if (l.e[0].kind != MPM_ITEM_NONE || (k && k->kind != MPM_ITEM_NONE)) keep_first(v, l.e[0]);
    v->redraw_state = MPM_REDRAW_IDLE;
    // The banner and the information box show the kept item: the next update composes the view
    // anew, though its picture has not been drawn again.
    v->new_drawing = 1;
    mpm_notify_evnt(NOTIFY_ITEM);
    tsk_usr_release_smphr(ptr_smphr(v));
  }
  if (v->redraw_state == MPM_REDRAW_NRST) v->redraw_state = MPM_REDRAW_IDLE;
  g_last_ms = tsk_usr_get_timer();
}

uint32_t mpm_nrst_last_search_ms(void) { return g_last_ms; }

}  // extern "C"
