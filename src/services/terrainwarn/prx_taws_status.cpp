// The terrain-awareness status: the units online, the integrated units that feed it, the levels
// and test flags of the displays, the database mismatch alerts, the flash regions of the terrain
// databases, the power-up test, and the inputs, giving one of available, inhibited, not
// available, no sensor unit, test or failed.
#include "hwm_hsdb_pvg.h"
#include "hwm_usr.h"
#include "prx_taws.h"
#include "prx_taws_intf.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"

namespace {

// Works out the next terrain-awareness status from the previous one and the present state of
// units, alerts, databases and inputs. prx_taws_get_status returns the result without storing it,
// but sends test flags and may hold the task for a requested test. The checks on sensor units,
// levels and tests read the online mask in the shared state, so prx_taws_get_units_online has to
// refresh it first.
enum : uint32_t {
  RGN_OBSTACLES = 21,
  RGN_TERRAIN = 10,
  RGN_APT_TERRAIN = 23,
  RGN_LOADING = 12,
  PWRUP_TEST_MS = 120000,
  TEST_HOLD_MS = 5001,
  FTR_SENSOR_UNITS = 59,
  LVL_ANY = 3,
  LVL_TEST_OK = 2,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  MODE_DEMO = 4,
};

// The alerts that stop terrain awareness: the databases of this unit differ from another's.
const uint16_t MISMATCH_ALERTS[] = {
    SYS_ALRT_TERRAIN_DB_MISMATCH, SYS_ALRT_TERRAIN_DB_TYPE_MISMATCH, SYS_ALRT_OBSTACLE_DB_MISMATCH,
    SYS_ALRT_APT_TERR_DB_MISMATCH, SYS_ALRT_AVTN_DB_TYPE_MISMATCH,   SYS_ALRT_AVTN_DB_MISMATCH,
    SYS_ALRT_SW_MISMATCH,
};

uint8_t reg_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  // The default is given both as the starting value and to the read, so an unread register yields
  // it.
  REG_read_or_dflt(tag, &v, 1, &dflt);
  return v;
}

uint16_t rgn_status(uint32_t rgn) { return hwm_usr_rgn_status(rgn, nullptr, nullptr); }

bool zero_or_loading(uint16_t s) { return s == 0 || s == RGN_LOADING; }

bool any_mismatch_alert() {
  for (uint16_t id : MISMATCH_ALERTS)
    if (sys_usr_alrt_is_set(sys_alrt_rec(id))) return true;
  return false;
}

bool terrain_rgns_ready() {
  return rgn_status(RGN_TERRAIN) == 0 && rgn_status(RGN_OBSTACLES) == 0 && rgn_status(RGN_APT_TERRAIN) == 0;
}

// Unsigned subtraction stays right across a timer wrap: from 0xFFFFFF00 to 0x00000100 gives 512
// ms.
uint32_t ms_since(uint32_t then) { return tsk_usr_get_timer() - then; }

// The power-up test's hold: the task does nothing else until it is over.
void hold_test() {
  const uint32_t from = tsk_usr_get_timer();
  for (uint32_t i = 0; i < TEST_HOLD_MS && ms_since(from) < TEST_HOLD_MS; ++i) tsk_usr_suspend(TEST_HOLD_MS - ms_since(from));
}

// The unit levels in the order multi-function display, primary display 1, primary display 2.
void unit_levels(uint8_t* lvl) {
  lvl[0] = reg_u8(TAWS_TAG_LVL_MFD, LVL_ANY);
  lvl[1] = reg_u8(TAWS_TAG_LVL_PFD1, LVL_ANY);
  lvl[2] = reg_u8(TAWS_TAG_LVL_PFD2, LVL_ANY);
}

// LVL_ANY, also the default for an unread level, agrees with everything: 1 and 2 differ, 1 and 3
// do not.
bool levels_differ(uint8_t a, uint8_t b) { return a != b && a != LVL_ANY && b != LVL_ANY; }

}  // namespace

extern "C" uint32_t prx_taws_get_units_online(void) {
  prx_taws_state* s = prx_taws_state_get();
  SYS_enter_krnl();
  uint32_t m = HWM_pvg_hsdb_get_lrus_online();
  SYS_exit_krnl();
  const uint32_t lru = SYS_get_this_lru();
  // This unit's own bit is added here; a unit that is neither primary display counts as the
  // multi-function display.
  m |= lru == LRU_PFD1 ? TAWS_UNIT_PFD1 : lru == LRU_PFD2 ? TAWS_UNIT_PFD2 : TAWS_UNIT_MFD;
  if (SYS_get_mode() == MODE_DEMO) m |= TAWS_UNIT_PXOS;
  s->online = m;
  return m;
}

extern "C" bool prx_taws_sensor_unit_online(void) {
  uint8_t units = 0;
  sys_usr_ftr_get(FTR_SENSOR_UNITS, &units);
  const uint32_t pxos = (prx_taws_state_get()->online & TAWS_UNIT_PXOS) >> TAWS_UNIT_PXO_SHIFT;
  // The online bits are shifted down to line up with the feature's unit bits. Online bits 2
  // against units 1 give no match, against units 3 they do.
  return (pxos & units) != 0;
}

extern "C" bool prx_taws_lvl_mismatch(void) {
  const uint32_t on = prx_taws_state_get()->online;
  uint8_t lvl[3];
  unit_levels(lvl);
  const bool mfd = on & TAWS_UNIT_MFD, pfd1 = on & TAWS_UNIT_PFD1, pfd2 = on & TAWS_UNIT_PFD2;
  return (mfd && pfd1 && levels_differ(lvl[0], lvl[1])) || (mfd && pfd2 && levels_differ(lvl[0], lvl[2])) ||
         (pfd1 && pfd2 && levels_differ(lvl[1], lvl[2]));
}

extern "C" bool prx_taws_any_unit_test(void) {
  const uint32_t on = prx_taws_state_get()->online;
  // A mask with none of the three displays counts as a test in progress.
  if (!(on & (TAWS_UNIT_MFD | TAWS_UNIT_PFD1 | TAWS_UNIT_PFD2))) return true;
  return ((on & TAWS_UNIT_MFD) && reg_u8(TAWS_TAG_TST_MFD, 0)) || ((on & TAWS_UNIT_PFD1) && reg_u8(TAWS_TAG_TST_PFD1, 0)) ||
         ((on & TAWS_UNIT_PFD2) && reg_u8(TAWS_TAG_TST_PFD2, 0));
}

extern "C" void prx_taws_set_own_test_flag(uint8_t v) {
  const uint32_t lru = prx_taws_state_get()->lru;
  // The index follows the order of unit_levels: 0 multi-function display, 1 and 2 the primary
  // displays.
  prx_taws_intf_send_cmd(lru == LRU_PFD1 ? 1 : lru == LRU_PFD2 ? 2 : 0, v);
}

extern "C" uint8_t prx_taws_get_status(void) {
  prx_taws_state* s = prx_taws_state_get();
  // Starting from the previous status means that a path which decides nothing keeps it.
  uint8_t a = s->status;
  // An unread register counts as a power-up test still open. The test also ends after 120000 ms,
  // or earlier once a sensor unit is online and the inputs are valid.
  bool ready = reg_u8(TAWS_TAG_PWRUP_TEST, 1) == 0;
  if (!ready)
    ready = ms_since(s->pwrup_test_start) > PWRUP_TEST_MS || (prx_taws_sensor_unit_online() && prx_taws_inputs_valid());

  // Failed holds itself: once stored, each later call returns it here.
  if (any_mismatch_alert() || s->status == TAWS_STS_FAILED) return TAWS_STS_FAILED;
  if (prx_taws_lvl_mismatch()) return TAWS_STS_FAILED;

  if (terrain_rgns_ready()) {
    if (s->status == TAWS_STS_TEST && s->test_req) {
      if (!terrain_rgns_ready() || s->taws_lvl != LVL_TEST_OK) {
        prx_taws_set_own_test_flag(0);
        prx_taws_intf_send_8004(0);
        return TAWS_STS_FAILED;
      }
      // The status stays test for this call; a later one leaves it through the branch below once
      // test_req is off.
      hold_test();
      prx_taws_set_own_test_flag(0);
      prx_taws_intf_send_8004(0);
    } else if (s->status != TAWS_STS_NOT_AVAIL && s->status != TAWS_STS_NO_SENSOR && s->status != TAWS_STS_FAILED) {
      // The own flag is dropped before the units are asked, so that units in test do not hold one
      // another there. A unit that joins another's test raises its flag once, then waits in test
      // with it down until the others finish.
      prx_taws_set_own_test_flag(0);
      if (!prx_taws_any_unit_test()) {
        a = s->enbl ? TAWS_STS_AVAIL : TAWS_STS_INHIBITED;
      } else if (s->status != TAWS_STS_TEST) {
        prx_taws_set_own_test_flag(1);
        a = TAWS_STS_TEST;
      }
    }
  } else {
    const uint16_t apt = rgn_status(RGN_APT_TERRAIN), obst = rgn_status(RGN_OBSTACLES), terr = rgn_status(RGN_TERRAIN);
    // Status 0 is ready and RGN_LOADING means wait, shown as a test; any other value fails.
    // Terrain at 12 with the others at 0 gives test, while terrain at 5 gives failed.
    if (!zero_or_loading(apt) || !zero_or_loading(obst)) {
      prx_taws_set_own_test_flag(0);
      return TAWS_STS_FAILED;
    }
    if (terr == RGN_LOADING) {
      prx_taws_set_own_test_flag(1);
      a = TAWS_STS_TEST;
    }
    if (!zero_or_loading(terr)) {
      prx_taws_set_own_test_flag(0);
      return TAWS_STS_FAILED;
    }
    if (obst == RGN_LOADING || apt == RGN_LOADING) {
      prx_taws_set_own_test_flag(1);
      a = TAWS_STS_TEST;
    }
  }

  // From here the order sets the priority: an open power-up test hides a missing sensor unit,
  // which in turn hides invalid inputs. Failures have already returned above.
  if (!ready) return TAWS_STS_TEST;
  if (!prx_taws_sensor_unit_online()) return TAWS_STS_NO_SENSOR;
  if (!prx_taws_inputs_valid()) return TAWS_STS_NOT_AVAIL;
  // Reaching this line means a sensor unit is online and the inputs are valid, so a missing sensor
  // unit is over. Leaving not available also needs acc_good; without it the old status stays.
  if (s->status == TAWS_STS_NO_SENSOR || (s->status == TAWS_STS_NOT_AVAIL && s->acc_good)) return TAWS_STS_AVAIL;
  return a;
}
