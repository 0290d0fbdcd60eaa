// The course deviation scale by phase of flight. Approach: an approach is loaded, the active leg
// is one of its legs and the final approach fix is within 2 NM ahead or passed. Terminal: within
// 30 NM of the plan's origin or destination. En route otherwise. With the automatic scale each
// change of phase starts a transition from the scale then in force: to 1.0 NM over 1 NM of travel
// (terminal), to 2.0 NM over 1 NM (en route), or from 1.0 NM 2 NM before the fix to 0.3 NM at
// it (approach). A selected scale is shown as selected, never wider than the phase's.
#include "nav_scl.h"

#include <cmath>
#include <cstring>

#include "nav_cdi.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "nav_rte.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  OFS_LOW_CODE = 101,
  OFS_CODE1_OK = 108,
  OFS_APPR_KIND = 905,
  OFS_FAF_LEG = 14902,
  OFS_MAP_LEG = 14909,
  RTE_ACTV = 1,
  NO_LEG = 255,
};

enum phase : uint8_t { PH_NONE = 0, PH_ENRT = 1, PH_TERM = 2, PH_APPR = 3 };
enum : uint8_t { CODE_SELECTED = 5, CODE_TO_1NM = 2, CODE_APPR = 4, CODE_TO_2NM = 1 };

constexpr float NM = 1852.0f;
constexpr float TERM_RANGE = 30.0f * NM;
constexpr float APPR_RANGE = 3703.978f;
constexpr float SCL_LMT = 2.0f;
constexpr float APPR_END = 0.3f;

uint8_t g_phase;   // the phase whose transition is published, PH_NONE before the first

void put_f32(uint8_t* p, float v) { memcpy(p, &v, 4); }
float get_f32(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

bool within(const double* p, const float* ref, float range) {
  if (!(std::fabs(ref[0]) <= 1.5707964f && std::fabs(ref[1]) <= 3.1415927f)) return false;
  const float here[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  float m, az1, az2;
  nav_ell_inverse(ref, here, &m, &az1, &az2);
  return m <= range;
}

bool in_approach(const uint8_t* d) {
  const uint8_t actv = d[NAV_OFS_ACTV_LEG], faf = d[OFS_FAF_LEG];
  if (d[NAV_OFS_RTE_STATE] != RTE_ACTV || d[OFS_MAP_LEG] == NO_LEG || faf == NO_LEG) return false;
  if (actv < nav_rte_appr_leg()) return false;
  if (actv > faf) return true;
  return actv == faf && get_f32(d + NAV_OFS_ATK) <= APPR_RANGE;
}

uint8_t phase_at(const uint8_t* d, const double* p) {
  if (in_approach(d)) return PH_APPR;
  float orig[2], dest[2];
  if (nav_rte_airports(orig, dest) && (within(p, orig, TERM_RANGE) || within(p, dest, TERM_RANGE))) return PH_TERM;
  return PH_ENRT;
}

bool is_selected(uint8_t sel) { return sel >= 1 && sel <= 3; }

// The transition into phase ph, from the scale now in force.
void start_transition(uint8_t* d, uint8_t ph) {
  uint8_t code;
  float now_scl;
  nav_cdi_get_scl(1, &code, &now_scl);
  utl_put_le32(d + NAV_OFS_SCL_T0, tsk_usr_get_timer());
  switch (ph) {
    case PH_TERM:
      d[NAV_OFS_SCL_PHASE] = CODE_TO_1NM;
      put_f32(d + NAV_OFS_SCL_START, now_scl);
      put_f32(d + NAV_OFS_SCL_RATE, -1.0f / NM);
      break;
    case PH_APPR:
      d[NAV_OFS_SCL_PHASE] = CODE_APPR;
      put_f32(d + NAV_OFS_SCL_START, APPR_END);
      put_f32(d + NAV_OFS_SCL_RATE, -(1.0f - APPR_END) / APPR_RANGE);
      break;
    default:
      d[NAV_OFS_SCL_PHASE] = CODE_TO_2NM;
      put_f32(d + NAV_OFS_SCL_START, now_scl);
      put_f32(d + NAV_OFS_SCL_RATE, 1.0f / NM);
      break;
  }
}

}  // namespace

extern "C" void nav_scl_reset(void) { g_phase = PH_NONE; }

extern "C" void nav_scl_updt(uint8_t* d, const double* p) {
  nav_intf_is_attached();   // the scale now in force is read back from the region
  const uint8_t ph = phase_at(d, p);
  d[OFS_LOW_CODE] = ph;
  d[OFS_CODE1_OK] = 1;
  d[OFS_APPR_KIND] = 0;
  put_f32(d + NAV_OFS_SCL_LMT, SCL_LMT);
  if (is_selected(d[NAV_OFS_SCL_SEL])) {
    d[NAV_OFS_SCL_PHASE] = CODE_SELECTED;
    g_phase = PH_NONE;
    return;
  }
  if (ph == g_phase) return;
  start_transition(d, ph);
  g_phase = ph;
}
