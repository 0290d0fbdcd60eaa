// Fuel planning: endurance and range on the fuel remaining, the fuel on board at start as the
// pilot sets or steps it, and the totaliser's reset; single precision as the pages show them.
#include "fuel_plan.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "iop_arfrm_cnfg.h"
#include "cdp_cnvt.h"
#include "iop_eis_intf.h"
#include "iop_utl.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "utl_val_rdr.h"


namespace {

constexpr float INVALID = 9.9e24f;
constexpr float MAX_FUEL = 3785.4119f;          // 1000 US gallons
constexpr float MIN_FLOW = 0.00010515033f;      // 0.1 US gallon per hour, litres per second
constexpr float MAX_RANGE = 37039780.0f;        // 20000 NM
constexpr uint32_t FUEL_QTY_TYPE = 0x1012;      // fuel quantity in the configured unit
constexpr uint8_t UNIT_POUNDS = 24;

// The route-sync part of the active-route copy: point count at 8, 72-byte points from 116 with
// the time along the route (s, -1 when none) at +32.
constexpr uint32_t SYNC_OFS_PT_CNT = 8;
constexpr uint32_t SYNC_OFS_PTS = 116;
constexpr uint32_t SYNC_PT_SIZE = 72;
constexpr uint32_t SYNC_PT_OFS_TIME = 32;
constexpr uint32_t SYNC_PT_MAX = 130;
static_assert(SYNC_OFS_PTS + SYNC_PT_SIZE * SYNC_PT_MAX == NAV_ACTV_RTE_SYNC);

float read_float(uint32_t tag) {
  float v = INVALID;
  const float dflt = INVALID;
  if (REG_read_or_dflt(tag, &v, 4, &dflt) < 0 && v != dflt) v = INVALID;
  return v;
}

void write_float(uint32_t tag, float v) { REG_write(tag, &v, 4); }

// Time along the active route to its last point that holds one; -1 when none does.
int32_t time_to_rte_end() {
  static uint8_t rte[NAV_ACTV_RTE_SIZE];   // display task only; too large for its stack
  nav_intf_get_actv_rte(rte);
  const uint8_t* sync = rte + NAV_ACTV_RTE_HDR;
  uint32_t n = sync[SYNC_OFS_PT_CNT];
  if (n > SYNC_PT_MAX) n = SYNC_PT_MAX;
  for (uint32_t k = n; k-- > 1;) {
    int32_t t;
    memcpy(&t, sync + SYNC_OFS_PTS + SYNC_PT_SIZE * k + SYNC_PT_OFS_TIME, 4);
    if (t != -1) return t;
  }
  return -1;
}

// The tanks' capacity: the sum of items 6044..6046 of the airframe configuration.
float capacity() {
  if (!iop_arfrm_cnfg) iop_arfrm_cnfg_load_cache();
  float sum = 0.0f;
  for (uint32_t tag = FUEL_ITEM_TANK_FIRST; tag < FUEL_ITEM_TANK_FIRST + 3; ++tag) {
    uint32_t width = 0;
    const uint8_t* p = sys_arfrm_cnfg_field(tag, &width);
    float v = 0.0f;
    if (p && width == 4) memcpy(&v, p, 4);
    sum += v;
  }
  return sum;
}

float step_litres() {
  uint8_t unit = 0;
  const float step = sys_usr_ftr_get(FUEL_FTR_UNIT, &unit) == 0 && unit == UNIT_POUNDS ? 10.0f : 1.0f;
  return cdp_cnvt_from_dspl({step, FUEL_QTY_TYPE});
}

}  // namespace

extern "C" int32_t fuel_calc_endurance(void) {
  float flow = 0.0f;
  const bool valid = iop_eis_get_ttl_fflow(&flow);
  const float fuel = iop_eis_get_fuel_rmng();
  if (!valid || !(fuel < MAX_FUEL) || !(flow > MIN_FLOW)) return INT_MAX;
  return static_cast<int32_t>(fuel / flow);
}

extern "C" float fuel_calc_range(void) {
  const int32_t e = fuel_calc_endurance();
  float gs = 0.0f;
  if (!pvt_intf_get_gs(&gs) || e == INT_MAX || !std::isfinite(gs)) return INVALID;
  const float r = gs * static_cast<float>(e);
  return r > MAX_RANGE ? INVALID : r;
}

extern "C" float fuel_calc_at_dest(void) {
  NAV_state_type st;
  NAV_get_state(&st);
  const float fuel = iop_eis_get_fuel_rmng();
  float flow = 0.0f;
  bool valid = iop_eis_get_ttl_fflow(&flow);
  int32_t t = time_to_rte_end();
  if (st.rte_state == 2 || st.rte_state == 3) {
    float m = 0.0f;
    int32_t sec = -1;
    valid = nav_intf_get_rte_wpt_dst(NAV_get_actv_rte_wpt(), &m, &sec) && valid;
    t = sec;
  }
  uint8_t on_ground = 1;
  if (!valid || t == -1 || fuel == INVALID || !iop_get_on_grnd(&on_ground) || on_ground) return INVALID;
  return fuel - static_cast<float>(static_cast<uint32_t>(t)) * flow;
}

extern "C" float fuel_get_cnfg_rate(void) {
  const float v = read_float(FUEL_TAG_CNFG_RATE);
  return v == INVALID ? v : v / 3600.0f;
}

extern "C" float fuel_get_on_board(void) { return read_float(FUEL_TAG_ON_BOARD); }
extern "C" float fuel_get_rmng(void) { return iop_eis_get_fuel_rmng(); }
extern "C" float iop_eis_get_fuel_used_fwd(void) { return iop_eis_get_fuel_used(); }

extern "C" void fuel_rst_used(void) {
  for (uint32_t tag = FUEL_TAG_USED; tag <= FUEL_TAG_USED_LAST; ++tag) write_float(tag, 0.0f);
  const uint8_t one = 1;
  REG_write(FUEL_TAG_RESET, &one, 1);
}

extern "C" void fuel_set_on_board(float q) {
  const float c = capacity();
  if (q > c) q = c;
  if (q < 0.0f) q = 0.0f;
  write_float(FUEL_TAG_ON_BOARD, q);
}

extern "C" void fuel_rst_and_set_on_board(float q) {
  fuel_rst_used();
  write_float(FUEL_TAG_ON_BOARD, q);
}

extern "C" void fuel_on_board_inc(void) {
  const float c = capacity();
  float q = iop_eis_get_fuel_rmng() + step_litres();
  if (q > c) q = c;
  fuel_set_on_board(q);
}

extern "C" void fuel_on_board_dec(void) {
  float q = iop_eis_get_fuel_rmng() - step_litres();
  if (q < 0.0f) q = 0.0f;
  fuel_set_on_board(q);
}

extern "C" void fuel_set_full(void) { fuel_set_on_board(capacity()); }
