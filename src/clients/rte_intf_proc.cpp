// The parts of the route client that resolve a route's procedures in the aviation database: the
// departure and arrival by name, the magnetic variation a leg's course is shown with, and a
// waypoint's point on an airway. Each works on a copy of the route, so that no database read
// happens under semaphore 47.
#include <cstring>

#include "adb_appr.h"
#include "adb_awy.h"
#include "adb_wpt.h"
#include "nav_intf_rqst.h"
#include "rte_intf.h"
#include "rte_intf_rec.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_str_num.h"

namespace {

using namespace rte_rec;

enum : uint8_t { RESULT_APPR = 0, RESULT_VAR = 1, RESULT_FIX = 2, IDX_NONE = 255, AWY_NAME_LEN = 5 };

// A copy of route n; false when there is no such route.
bool copy_of(uint8_t n, uint8_t* r) {
  udb_intf_rte_mem_copy(n, r);
  return n < UDB_RTE_CNT && r[RTE_REC_NMBR] == n;
}

// The departure (at 20) or arrival (at 60) of a route found by name at its airport.
struct proc_idx {
  uint32_t apt = ADB_WPT_NO_ID;
  uint8_t proc = IDX_NONE, kind1 = RTE_KIND_NONE, trans1 = IDX_NONE, kind2 = RTE_KIND_NONE, trans2 = IDX_NONE;
  uint32_t word48 = ADB_WPT_NO_ID;
};

typedef void (*proc_find)(uint32_t, const char*, uint32_t, const char*, uint8_t*, uint8_t*);

proc_idx resolve(uint8_t n, uint32_t kinds_at, uint32_t apt_at, uint32_t names_at, proc_find find) {
  proc_idx x;
  uint8_t r[RTE_REC_SIZE];
  if (!copy_of(n, r) || !kinds_set(r, kinds_at)) return x;
  uint32_t apt = utl_get_le32(r + apt_at);
  if (adb_wpt_get_cls(apt) != ADB_CLS_APT) return x;
  char all[RTE_REC_PROC_NAMES_LEN + 1], name[7], t1[6], t2[6];
  adb_sixbit_decode(all, r + names_at, RTE_REC_PROC_NAMES_SIZE, RTE_REC_PROC_NAMES_LEN);
  memcpy(name, all, 6), name[6] = 0;
  memcpy(t1, all + 6, 5), t1[5] = 0;
  memcpy(t2, all + 11, 5), t2[5] = 0;
  utl_str_trim_end(name, 0);
  utl_str_trim_end(t1, 0);
  utl_str_trim_end(t2, 0);
  x.apt = apt;
  x.kind1 = r[kinds_at];
  x.kind2 = r[kinds_at + 1];
  x.word48 = utl_get_le32(r + RTE_REC_DPRT_WORD);
  uint8_t p2 = IDX_NONE;
  find(apt, name, x.kind1, t1, &x.proc, &x.trans1);
  find(apt, name, x.kind2, t2, &p2, &x.trans2);
  return x;
}

bool fix_valid(uint32_t id) { return id != ADB_WPT_NO_ID && id != ADB_WPT_LOCKED; }

// The waypoint of airway reference i (the references are sorted by it); 0x3FFFF when none.
uint32_t ref_wpt(uint32_t i, uint32_t* ent) {
  adb_awy_ref ref;
  adb_awy_ent e;
  *ent = ADB_AWY_NONE;
  if (!adb_awy_get_wpt_ref(i, &ref) || !ADB_get_awy_wpt(ref.ent, &e) || e.kind != ADB_AWY_WPT) return ADB_WPT_NO_ID;
  *ent = ref.ent;
  return e.u.wpt;
}

// The identifier of the airway that entry ent belongs to.
bool awy_ident(uint32_t ent, char* out7) {
  adb_awy_ent start;
  adb_awy_rec rec;
  if (adb_awy_get_start(ent, &start) == ADB_AWY_NONE || !adb_awy_get_ident(start.u.awy, &rec)) return false;
  memcpy(out7, rec.ident, 7);
  return true;
}

}  // namespace

extern "C" {

void udb_intf_get_rte_dprt_idx(uint8_t n, uint32_t* apt, uint8_t* proc, uint8_t* kind1, uint8_t* trans1,
                               uint32_t* word48, uint8_t* kind2, uint8_t* trans2) {
  proc_idx x = resolve(n, RTE_REC_DPRT_KIND1, RTE_REC_DPRT_APT, RTE_REC_DPRT_NAMES, adb_proc_find_dprt);
  if (apt) *apt = x.apt;
  if (proc) *proc = x.proc;
  if (kind1) *kind1 = x.kind1;
  if (trans1) *trans1 = x.trans1;
  if (word48) *word48 = x.word48;
  if (kind2) *kind2 = x.kind2;
  if (trans2) *trans2 = x.trans2;
}

void udb_intf_get_rte_arvl_idx(uint8_t n, uint32_t* apt, uint8_t* proc, uint8_t* kind1, uint8_t* trans1,
                               uint8_t* kind2, uint8_t* trans2) {
  proc_idx x = resolve(n, RTE_REC_ARVL_KIND1, RTE_REC_ARVL_APT, RTE_REC_ARVL_NAMES, adb_proc_find_arvl);
  if (apt) *apt = x.apt;
  if (proc) *proc = x.proc;
  if (kind1) *kind1 = x.kind1;
  if (trans1) *trans1 = x.trans1;
  if (kind2) *kind2 = x.kind2;
  if (trans2) *trans2 = x.trans2;
}

// An approach leg past the approach's start takes the variation of the approach's reference VOR
// or localizer; any other leg the variation at its fix (at the fix before it for a leg that has
// none of its own); else the caller's.
uint8_t udb_intf_get_rte_leg_crs(uint8_t ref, uint8_t n, uint8_t j, float var, float* crs) {
  float out = var;
  uint8_t result = RESULT_VAR;
  uint8_t r[RTE_REC_SIZE];
  if (ref == 0 && copy_of(n, r) && j < cnt(r)) {
    uint32_t apt = utl_get_le32(r + RTE_REC_APPR_APT);
    bool done = false;
    if ((slot(r, j)[RTE_SLOT_FLAGS] & RTE_SLOT_APPR) && apt != ADB_WPT_NO_ID) {
      adb_appr_info s;
      bool in_appr = first_flag(r, RTE_SLOT_APPR) < j || j >= first_kind(r, 2, 8);
      if (adb_appr_get_info(apt, r[RTE_REC_APPR_IDX], &s) == 0 && in_appr && s.f3 == 0) {
        uint8_t cls = adb_wpt_get_cls(s.ref);
        if (cls == ADB_CLS_VOR || cls == ADB_CLS_LOC) {
          out = adb_wpt_get_mag_var(s.ref);
          result = RESULT_APPR;
          done = true;
        }
      }
    }
    if (!done) {
      uint32_t k = j;
      uint8_t t = leg(r, j)[RTE_LEG_OFS_TYPE];
      if ((t == RTE_LEG_IF || t == RTE_LEG_TF || t > RTE_LEG_TYPE_MAX) && j > 0) k = j - 1u;
      uint32_t fx = fix(r, k);
      double p[2];
      float v;
      if (fix_valid(fx)) {
        adb_wpt_get_posn(0, fx, p);
        float pf[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
        if (geo_get_mag_var_at(pf, &v)) {
          out = v;
          result = RESULT_FIX;
        }
      }
    }
  }
  if (crs) *crs = out;
  return result;
}

// The name is a fixed 5-character field (blank- or NUL-padded, not necessarily terminated), as the
// pages' airway fields keep it. The references of one waypoint lie together: the first is found by
// halving, the others follow.
uint32_t adb_awy_find_at_wpt(uint32_t id, const char* name) {
  const adb_sec_ent* s = adb_hdr_get_sec(ADB_AWY_REF_SEC);
  if (!name || !s || s->ofst == ADB_NO_OFST || id == ADB_WPT_NO_ID) return ADB_AWY_NONE;
  char want[AWY_NAME_LEN + 1] = {};
  memcpy(want, name, strnlen(name, AWY_NAME_LEN));
  utl_str_trim_end(want, 0);
  uint32_t lo = 0, hi = s->count, ent;
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    if (ref_wpt(mid, &ent) < id) lo = mid + 1;
    else hi = mid;
  }
  for (uint32_t i = lo; i < s->count && ref_wpt(i, &ent) == id; ++i) {
    char got[7];
    if (awy_ident(ent, got) && strcmp(got, want) == 0) return ent;
  }
  return ADB_AWY_NONE;
}

}  // extern "C"
