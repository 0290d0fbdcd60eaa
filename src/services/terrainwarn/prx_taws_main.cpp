// The terrain-awareness task's start, its requests and its loop: the region made as owner, the
// status, enable, log, test and unit test-flag requests (each writes its region byte and tag only
// when the value changes), the registry notices of the enable and status tags, and the
// one-second event that looks at the terrain databases' flash regions and runs the cycle.
#include <cstring>

#include "adb_hdr.h"
#include "fil_usr_stubs.h"
#include "hwm_usr.h"
#include "intf_libs.h"
#include "iohub_cnfg_intf.h"
#include "iohub_d_dbg_pkt_intf.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_nav_intf.h"
#include "iop_tcas_intf.h"
#include "iop_zok_intf.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "prx_taws.h"
#include "prx_taws_intf.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_pvg.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "prx_taws_main";
enum : uint32_t {
  LINE_NO_START = 1711,
  LINE_BAD_RQST = 6838,
  EVNT_TICK = 0x1,
  EVNT_MSG = 0x2,
  EVNT_START = 0x10,
  QUEUE_ROUNDS = 64,
  FTR_EMC = 67,
  FTR_TAWS_LVL = 45,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  DFLT_LVL = 3,
};

// The flash regions of the aviation, obstacle, terrain and airport-terrain databases, in the
// order the task looks at them.
const uint32_t WATCHED_RGNS[4] = {6, 21, 10, 23};

prx_taws_state g;

// The default serves twice: it seeds the result and goes to the registry call as the value to fall
// back on.
uint8_t reg_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  REG_read_or_dflt(tag, &v, 1, &dflt);
  return v;
}

void reg_put_u8(uint32_t tag, uint8_t v) { REG_write(tag, &v, 1); }

uint16_t rgn_status(uint32_t rgn) { return hwm_usr_rgn_status(rgn, nullptr, nullptr); }

// The byte of the region and its tag, when the value differs from the one the task keeps.
void set_byte(uint8_t* kept, uint32_t at, uint32_t tag, uint8_t v) {
  // An equal value returns before either write. A registry notice for a value the task wrote
  // itself also finds the kept copy already equal, so a change cannot circle between registry and
  // task.
  if (*kept == v) return;
  *kept = v;
  prx_taws_rgn_put_u8(at, v);
  reg_put_u8(tag, v);
}

// A notice carries only the tag, at byte 4; the value is read afresh from the registry. Nothing is
// applied here: a value that differs from the kept one goes out through a send call, and g changes
// only when a request reaches prx_taws_handle_msg.
void handle_notice(const uint8_t* m) {
  const uint32_t tag = utl_get_le32(m + 4);
  if (tag == TAWS_TAG_ENBL) {
    const uint8_t v = reg_u8(TAWS_TAG_ENBL, 1);
    if (v != g.enbl) prx_taws_intf_send_8008(v);
  } else if (tag == TAWS_TAG_STATUS) {
    const uint8_t v = reg_u8(TAWS_TAG_STATUS, 1);
    // A failed status is not replaced because the registry says otherwise.
    if (v != g.status && g.status != TAWS_STS_FAILED) prx_taws_intf_send_8009(v);
  }
}

// The index is 0 for the MFD, 1 for PFD1 and 2 for PFD2, the same order as in read_unit_level.
// Both tables must keep that order and the index must stay below 3.
void set_test_flag(uint32_t which, uint8_t v) {
  static const uint32_t AT[3] = {TAWS_TST_FLAG_MFD, TAWS_TST_FLAG_PFD1, TAWS_TST_FLAG_PFD2};
  static const uint32_t TAG[3] = {TAWS_TAG_TST_MFD, TAWS_TAG_TST_PFD1, TAWS_TAG_TST_PFD2};
  set_byte(&g.tst_flag[which], AT[which], TAG[which], v);
}

void read_rgn_statuses(uint16_t* out) {
  for (uint32_t i = 0; i < 4; ++i) out[i] = rgn_status(WATCHED_RGNS[i]);
}

// Forgets the mappings of the client libraries' regions, so that each maps afresh.
void forget_client_regions() {
  iohub_d_dbg_reset_map();
  prx_taws_intf_reset_mapping();
  prx_intf_reset_mapping();
  iop_zok_reset_mapping();
  iop_trfc_reset_map();
  iop_tcas_reset_mapping();
  iop_vlc_intf_init();   // forgets the region and chooses the state packet again
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  iohub_d_pkt_reset_mapping();
  iohub_cnfg_intf_reset_mapping();
  udb_intf_reset_mapping();
  nav_intf_reset_mapping();
  pvt_intf_init();
  pvt_io_prj_reset_mapping();
}

void read_emc_mode() {
  uint8_t item = 0;
  sys_usr_ftr_get(FTR_EMC, &item);
  // Only the value 1 turns the mode on; 0 or anything else leaves it off. The mode matters beyond
  // the region byte: prx_taws_detect_ground never declares the aircraft on the ground while it is
  // set.
  g.emc_mode = item == 1 ? 1 : 0;
  if (g.emc_mode) sys_usr_alrt_set(sys_alrt_rec(SYS_ALRT_SIM_TAWS));
  prx_taws_rgn_put_u8(TAWS_EMC_MODE, g.emc_mode);
}

void read_unit_level() {
  uint8_t lvl = 0;
  sys_usr_ftr_get(FTR_TAWS_LVL, &lvl);
  g.taws_lvl = lvl;
  prx_taws_rgn_put_u8(TAWS_LVL, lvl);
  const uint32_t lru = SYS_get_this_lru();
  g.lru = lru;
  // A unit that is neither PFD1 nor PFD2 uses the MFD entries. Only this unit's own test flag is
  // loaded from the registry; the other two keep the zero that prx_taws_init gave them.
  const uint32_t which = lru == LRU_PFD1 ? 1 : lru == LRU_PFD2 ? 2 : 0;
  static const uint32_t TST_TAG[3] = {TAWS_TAG_TST_MFD, TAWS_TAG_TST_PFD1, TAWS_TAG_TST_PFD2};
  static const uint32_t TST_AT[3] = {TAWS_TST_FLAG_MFD, TAWS_TST_FLAG_PFD1, TAWS_TST_FLAG_PFD2};
  static const uint32_t LVL_TAG[3] = {TAWS_TAG_LVL_MFD, TAWS_TAG_LVL_PFD1, TAWS_TAG_LVL_PFD2};
  g.tst_flag[which] = reg_u8(TST_TAG[which], 0);
  prx_taws_rgn_put_u8(TST_AT[which], g.tst_flag[which]);
  reg_put_u8(LVL_TAG[which], lvl);
}

void read_apt_coverage() {
  uint16_t cov = 0;
  int32_t val = 0;
  // The header gives the coverage in half nautical miles and the state keeps metres: 30 becomes 15
  // nautical miles, about 27780 m. A header that cannot be read gives a coverage of 0.
  g.apt_cov_dist = prx_taws_terr_apt_hdr(&cov, &val) == 0 ? static_cast<float>(cov) * 0.5f * 1851.989f : 0.0f;
}

// The region's fields as the task starts.
void clear_region() {
  // The whole set is written under one lock. Without the region nothing is written, and the start
  // carries on with the task's own state alone.
  uint8_t* r = prx_taws_rgn_lock();
  if (!r) return;
  const float none = TAWS_INVALID_F, zero = 0.0f;
  const uint32_t no_id = TAWS_NO_ID;
  utl_put_le16(r + TAWS_TRN_CNT, 0);
  utl_put_le16(r + TAWS_OBS_CNT, 0);
  for (uint32_t at : {TAWS_DEST_APT, TAWS_DEST_RNWY, TAWS_DEP_APT}) memcpy(r + at, &no_id, 4);
  memcpy(r + TAWS_DIST_FROM_DEP, &zero, 4);
  for (uint32_t at : {TAWS_DIST_TO_DEST, TAWS_GPS_ALT, TAWS_HGT_ABV_DEST_APT, TAWS_HGT_ABV_DEST, TAWS_HGT_ABV_TRN})
    memcpy(r + at, &none, 4);
  r[TAWS_PHASE] = TAWS_PH_EN_ROUTE;
  for (uint32_t at : {TAWS_NAV_BYTE, TAWS_ON_GROUND, TAWS_LOG_ENBL, TAWS_CYCLE_RAN, TAWS_TEST_REQ}) r[at] = 0;
  prx_taws_rgn_unlock();
}

// One wake-up handles at most 64 messages, so a steady stream of requests cannot keep the loop
// from its one-second cycle. The buffer is zeroed each round so that a short message does not
// inherit bytes from the one before.
void drain_queue() {
  uint8_t m[PRX_TAWS_MSG_SIZE];
  for (uint32_t i = 0; i < QUEUE_ROUNDS; ++i) {
    memset(m, 0, sizeof m);
    uint32_t sender = 0;
    if (tsk_usr_get_msg(m, &sender) != 0) return;
    prx_taws_handle_msg(m);
  }
}

}  // namespace

// Gives out the one state object itself, not a copy. The phase code reads and writes it through
// this pointer with no lock; the region is the part that is locked.
extern "C" prx_taws_state* prx_taws_state_get(void) { return &g; }

// The mappings are forgotten before the libraries are initialised, so that nothing below works
// through an old mapping. The task calls this before it waits for its start event.
extern "C" void prx_taws_lib_init(void) {
  forget_client_regions();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  adb_init_hdr_cache();
  intf_libs_init();
  prx_taws_intf_init();
  prx_taws_terr_reset();
  iop_arfrm_cnfg_load_cache();
}

extern "C" void prx_taws_init(void) {
  // Zeroing comes first, because for many fields zero would be a real value: a distance of 0 means
  // being there, and leg 0 is a leg. Those get their "none" values further down.
  memset(&g, 0, sizeof g);
  g.start_time = tsk_usr_get_timer();
  g.startup_inhibit = true;
  g.enbl = 1;
  uint8_t* r = prx_taws_rgn_lock();
  if (r) {
    r[TAWS_ALERT] = 0;
    r[TAWS_ENBL] = 1;
    prx_taws_rgn_unlock();
  }
  // Without a stored tag the default of 1 makes the power-up test run. A test request writes 1 to
  // the same tag, so the test also runs at the next start.
  if (reg_u8(TAWS_TAG_PWRUP_TEST, 1)) {
    g.pwrup_test_start = g.start_time;
    prx_taws_set_status(TAWS_STS_TEST);
  } else {
    prx_taws_set_status(TAWS_STS_AVAIL);
  }
  read_apt_coverage();
  read_emc_mode();
  read_unit_level();
  // Runs after the reads above. It touches neither the mode nor the level byte they have just
  // written, so a field added to its lists must not be one that they fill.
  clear_region();
  g.phase = g.prev_phase = TAWS_PH_EN_ROUTE;
  g.nrst_apt = TAWS_NO_ID;
  memcpy(g.nrst_key, "______", 7);
  g.nrst_dist = TAWS_INVALID_F;
  g.gps_alt = TAWS_INVALID_F;
  g.terr_elev = TAWS_NO_ELEV;
  g.hgt_abv_trn = TAWS_INVALID_F;
  g.nrst_thr_dist = TAWS_INVALID_F;
  g.thr_dist = g.thr_hgt = TAWS_INVALID_F;
  g.fpl_dest = TAWS_NO_ID;
  g.dest_brg_deg = TAWS_INVALID_F;
  g.fpl_l3 = g.fpl_la = g.nav_actv_leg = 255;
  g.dep_apt = g.dest_apt = g.prev_dest = g.dest_rnwy = g.prev_rnwy = TAWS_NO_ID;
  g.dest_dist = g.dist_to_dest = g.hgt_abv_dest_apt = g.hgt_abv_dest = TAWS_INVALID_F;
  prx_taws_appr_reset();
  prx_taws_log_init();
}

// The code is the first 16-bit word and the value the byte after it; a registry notice has its tag
// at byte 4 instead. The caller must pass a full-sized message, since no length is checked here.
extern "C" void prx_taws_handle_msg(const uint8_t* m) {
  const uint16_t code = utl_get_le16(m);
  const uint8_t v = m[2];
  switch (code) {
    case TAWS_MSG_REG_NOTICE: handle_notice(m); break;
    case TAWS_RQ_ENBL:
    case TAWS_RQ_ENBL_SELF: set_byte(&g.enbl, TAWS_ENBL, TAWS_TAG_ENBL, v); break;
    case TAWS_RQ_STATUS:
      // An ordinary status request cannot lift a failed status. The self request below has no such
      // test, so it is the way out of the failed state.
      if (g.status != TAWS_STS_FAILED) set_byte(&g.status, TAWS_STATUS, TAWS_TAG_STATUS, v);
      break;
    case TAWS_RQ_STATUS_SELF: set_byte(&g.status, TAWS_STATUS, TAWS_TAG_STATUS, v); break;
    case TAWS_RQ_LOG:
      // The log request is a toggle and ignores the value byte: two in a row restore the first
      // setting.
      g.log_enbl = g.log_enbl ? 0 : 1;
      prx_taws_rgn_put_u8(TAWS_LOG_ENBL, g.log_enbl);
      break;
    case TAWS_RQ_TEST:
      g.test_req = v;
      prx_taws_rgn_put_u8(TAWS_TEST_REQ, v);
      reg_put_u8(TAWS_TAG_PWRUP_TEST, 1);
      break;
    case TAWS_RQ_TST_MFD:
    case TAWS_RQ_TST_PFD1:
    // The subtraction makes the index for set_test_flag, so the three test-flag codes must stay
    // consecutive, in the order MFD, PFD1, PFD2.
    case TAWS_RQ_TST_PFD2: set_test_flag(code - TAWS_RQ_TST_MFD, v); break;
    default:
      // An unknown request changes nothing; it is worth a line in the log, not a restart.
      UTL_rpt_err(SRC, LINE_BAD_RQST, 0, "unknown terrain-awareness request");
      break;
  }
}

extern "C" void prx_taws_proc_msgs(void) { drain_queue(); }

// The database regions are checked before the cycle, so a cycle never starts on terrain state kept
// from before a status change.
extern "C" void prx_taws_tick(void) {
  uint16_t now[4];
  read_rgn_statuses(now);
  for (uint32_t i = 0; i < 4; ++i) {
    if (now[i] == g.rgn_sts[i]) continue;
    prx_taws_terr_reset();
    g.rgn_sts[i] = now[i];
  }
  const uint8_t ran = prx_taws_cycle();
  // The region byte is written only when the result differs from the last cycle's, not every
  // second.
  if (ran == g.cycle_ran) return;
  g.cycle_ran = ran;
  prx_taws_rgn_put_u8(TAWS_CYCLE_RAN, ran);
}

extern "C" void prx_taws_task_main(void) {
  fil_usr_dyn_linker();
  prx_taws_lib_init();
  uint32_t bits = 0;
  // The first wake-up must carry the start bit; without it the task reports a fatal error. The
  // bits are kept, so a message or tick that came along with the start is handled in the first
  // pass of the loop.
  tsk_usr_wait_evnt(&bits);
  if (!(bits & EVNT_START)) UTL_rpt_err(SRC, LINE_NO_START, UTL_RPT_FATAL, "terrain awareness not started");
  prx_taws_init();
  // Takes the present statuses as the baseline. Otherwise the first tick would compare them with
  // the zeros of prx_taws_init and could reset the terrain state for no change.
  read_rgn_statuses(g.rgn_sts);
  for (;;) {
    // Messages go before the tick, so a request that arrives together with it already counts in
    // that cycle.
    if (bits & EVNT_MSG) prx_taws_proc_msgs();
    if (bits & EVNT_TICK) prx_taws_tick();
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}
