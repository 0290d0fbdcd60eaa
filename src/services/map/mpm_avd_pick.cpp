// What the aviation-data layer finds under the map pointer. The nearest airports, VORs, NDBs
// and intersections within the pick radius come from the proximity task's one-shot search and
// are ranked by their squared pixel distance from the pointer; the airspace is the preferred one
// of the shown groups that contains the pointer's position.
#include "mpm_avd_pick.h"

#include "adb_wpt.h"
#include "avd/mpm_avd.h"
#include "mpm_mdb_ftr.h"
#include "mpm_nrst.h"
#include "prx_nrst.h"
#include "prx_sua.h"
#include "utl_bytes.h"

namespace {

constexpr double SEMI_TO_RAD = 3.14159265358979323846 / 2147483648.0;
constexpr float PICK_PX = 15.0f;
constexpr float PICK_MIN_M = 1000.0f;
constexpr int8_t DECLUTTER_ALWAYS = 3;
enum : uint8_t {
  CLS_APT_BIG = 24,     // airports of size class 2
  CLS_APT_MID = 25,     // airports of size class 1
  CLS_APT_ALL = 26,     // other airports
  CLS_VOR = 27,
  CLS_NDB = 28,
  CLS_INT = 29,
  SYM_AREA = 37,
};
const uint32_t NO_ID = 0x3FFFF;

// A class gate whose class default (setting 29) is taken as for29, shown from declutter level dc.
bool gate(const mpm_view* v, uint8_t c, uint8_t for29, int8_t dc) {
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == MPM_RANGE_DFLT ? for29 : s;
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == MPM_RANGE_ALL;
  const bool shown = dc <= v->declutter || dc == DECLUTTER_ALWAYS;
  return range && shown && ((v->cls_mask[c / 32] >> (c % 32)) & 1u);
}

// The airport size criterion of the nearest search: 0 every airport, 1 size class 1 and up, 2.
uint8_t apt_crit(const mpm_view* v) {
  if (gate(v, CLS_APT_ALL, 20, -2)) return 0;
  if (gate(v, CLS_APT_MID, 23, -2)) return 1;
  return 2;
}

void pointer_rad(const mpm_view* v, float* out) {
  out[0] = static_cast<float>(v->ptr_lat * SEMI_TO_RAD);
  out[1] = static_cast<float>(v->ptr_lon * SEMI_TO_RAD);
}

}  // namespace

extern "C" {

float mpm_avd_pick_radius(const mpm_view* v) {
  const float r = PICK_PX * v->scale;
  return r > PICK_MIN_M ? r : PICK_MIN_M;
}

bool mpm_avd_pick_obj(mpm_view* v, const mpm_scrn* ptr, uint16_t* best, mpm_avd_pick_res* res, mpm_ptr_item* box) {
  if (!v || !ptr || !best || !res) return false;
  if (v->prj.range_idx > MPM_AVD_RANGE_LAST) return false;
  const struct {
    uint32_t kind;
    uint8_t map_cls;
  } classes[] = {{PRX_KIND_APT, CLS_APT_BIG}, {PRX_KIND_VOR_ALL, CLS_VOR}, {PRX_KIND_NDB, CLS_NDB},
                 {PRX_KIND_INT, CLS_INT}};
  float at[2];
  pointer_rad(v, at);
  const float radius = mpm_avd_pick_radius(v);
  const uint8_t crit = apt_crit(v);
  uint32_t found = NO_ID;
  for (const auto& k : classes) {
    if (*best == 0) break;
    if (!mpm_ftr_class_gate(v, k.map_cls)) continue;
    uint32_t ids[PRX_FIND_MAX];
    const uint32_t n = prx_find_nrst(k.kind, at[0], at[1], radius, k.kind == PRX_KIND_APT ? crit : 0, ids);
    for (uint32_t i = 0; i < n && i < PRX_FIND_MAX; ++i) {
      const uint16_t d = mpm_nrst_pix_dist2(v, ptr, ids[i]);
      if (d >= *best) continue;
      *best = d;
      found = ids[i];
    }
  }
  if (found == NO_ID) return false;
  res->kind = MPM_AVD_PICK_WPT;
  res->sub = MPM_AVD_PICK_SUB_WPT;
  res->id = found;
  if (box) {
    // The box is the item the pointer search would build for the waypoint.
    mpm_nrst_list l;
    mpm_nrst_empty(&l.e[0]);
    mpm_nrst_empty(&l.e[1]);
    mpm_nrst_add_wpt(v, &l, found, 0, MPM_NRST_EMPTY_PRIO - 1);
    *box = l.e[0];
  }
  return true;
}

bool mpm_avd_pick_airspace(mpm_view* v, const mpm_scrn* ptr, mpm_avd_pick_res* res, mpm_ptr_item* box) {
  if (!v || !ptr || !res || res->kind != MPM_AVD_PICK_NONE) return false;
  // Only the groups the view shows at its range.
  mpm_avd_airspace_flags(v);
  if (!mpm_avd_grp_on[8]) return false;
  float at[2];
  pointer_rad(v, at);
  uint32_t id = NO_ID;
  prx_sua_at_point(mpm_avd_grp_on, at, &id);
  if (id == NO_ID) return false;
  res->kind = MPM_AVD_PICK_ASP;
  res->sub = 0;
  res->id = id;
  if (box) {
    mpm_nrst_empty(box);
    box->kind = MPM_ITEM_ASP;
    utl_put_le32(box->ref, id);
    box->sym = SYM_AREA;
    box->lbl_dx = 8;
    box->lbl_dy = -8;
    box->sx = ptr->x;
    box->sy = ptr->y;
    box->lat = v->ptr_lat;
    box->lon = v->ptr_lon;
    box->dist = 0;
  }
  return true;
}

}  // extern "C"
