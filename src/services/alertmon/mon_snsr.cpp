// The source checks of the monitor: the automatic reversion of the air-data and attitude
// sources that stop delivering, the selection codes of the two sides' sensor records, and the
// takeoff field altitude taken at lift-off.
#include <cstring>

#include "alertmon.h"
#include "iohub_b_data.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"
#include "iop_utl.h"
#include "mon_chk.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mon_snsr.c";
enum : uint32_t {
  LINE_RGN_LOCK = 318,
  BOOT_MS = 30000,
  TAG_GS_LIMIT = 6285,
  TAG_FLD_ALT = 2103,
  SEL_REC_SIZE = 36,
  SEL_AIR = 0,
  SEL_ATT = 11,
  SEL_POS = 21,
  SEL_POS_ALT = 6,
  SEL_GRP = 0,
};

// One source pair that the monitor may switch: its formats, the items that show it delivers,
// its state bytes and its sensor-selection kind.
struct revert_pair {
  uint32_t fmt[2];
  const uint8_t* items;
  uint32_t n_items;
  // Offset in the region of two state bytes, one per source, so st[0] and st[1] in revert belong
  // to sources 0 and 1.
  uint32_t state_at;
  uint32_t kind;
};

const uint8_t AIR_ITEMS[] = {6, 7, 0, 2, 3, 4, 5, 29, 1, 8, 9, 31, 32, 33};
const uint8_t ATT_ITEMS[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 20};
const revert_pair PAIRS[] = {
    {{3, 4}, AIR_ITEMS, sizeof AIR_ITEMS, MON_B_REV_AIR, 0},
    {{1, 2}, ATT_ITEMS, sizeof ATT_ITEMS, MON_B_REV_ATT, 1},
};

// One item read from the source is enough; the search ends at the first, and a source counts as
// failed when none of the listed items can be read.
bool delivers(const revert_pair& p, uint8_t src) {
  alignas(4) uint8_t b[IOP_PKT_DATA_MAX];
  for (uint32_t i = 0; i < p.n_items; ++i)
    if (iop_snsr_get_data_from(p.items[i], src, b)) return true;
  return false;
}

// The aircraft is in the air, or moving faster on the ground than the configured limit.
bool may_switch() {
  uint8_t gnd = 0;
  // Doubt forbids switching: an unread ground state, a missing limit or an unread ground speed
  // gives false.
  if (!iop_get_on_grnd(&gnd)) return false;
  if (!gnd) return true;
  uint32_t width = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(TAG_GS_LIMIT, &width);
  float limit = 0, gs = 0;
  if (!f || width < 4) return false;
  memcpy(&limit, f, 4);
  return pvt_intf_get_gs(&gs) && gs > limit;
}

void revert(uint8_t* rgn, const revert_pair& p, bool switching) {
  const bool ok[2] = {delivers(p, 0), delivers(p, 1)};
  const uint8_t side = iop_utl_get_side();
  const uint8_t sel = iop_sensor_select_get_selected(p.kind, side, SEL_GRP);
  uint8_t* st = rgn + p.state_at;
  bool refused[2] = {false, false};
  if (switching && sel <= 1) {
    const uint8_t other = static_cast<uint8_t>(1 - sel);
    // The switch is tried on the second failing evaluation in a row, and just when the other
    // source delivers. If the selection call returns the old source, the refusal keeps the state
    // at MON_REV_FAILED_ONCE, and the switch can be tried again next time.
    if (!ok[sel] && st[sel] == MON_REV_FAILED_ONCE && ok[other])
      refused[sel] = iop_sensor_select_set_src(p.kind, side, other) == sel;
  }
  // The states move after the switch attempt, because the attempt tests the state left by the
  // previous evaluation.
  for (uint8_t s = 0; s < 2; ++s) st[s] = mon_revert_next(st[s], ok[s], refused[s]);
}

uint8_t rec_byte(const uint8_t* rec, uint32_t at) { return rec[at]; }

bool read_sel(uint32_t tag, uint8_t* rec) { return REG_read(tag, rec, SEL_REC_SIZE) == 0; }

}  // namespace

extern "C" uint8_t mon_revert_next(uint8_t state, bool ok, bool refused) {
  if (ok) return MON_REV_OK;
  if (state == MON_REV_OK) return MON_REV_FAILED_ONCE;
  if (state == MON_REV_FAILED_ONCE && refused) return MON_REV_FAILED_ONCE;
  return MON_REV_FAILED;
}

extern "C" void mon_snsr_revert(void) {
  uint8_t* rgn = mon_rgn_get();
  if (!rgn || sys_usr_is_booting(BOOT_MS)) return;
  const bool switching = may_switch();
  for (const revert_pair& p : PAIRS)
    if (iohub_cnfg_is_port_fmt_used(p.fmt[0]) && iohub_cnfg_is_port_fmt_used(p.fmt[1])) revert(rgn, p, switching);
}

// A record byte above 1 counts as the second source, so that the table is never left.
extern "C" uint8_t mon_sel_code(uint8_t x, uint8_t y) {
  // The index is x + 2y, so (0,0) gives 1, (1,0) gives 0, (0,1) gives 3 and (1,1) gives 2. The
  // callers pass the copilot's byte as x and the pilot's as y.
  static const uint8_t CODES[4] = {1, 0, 3, 2};
  return CODES[(x > 1 ? 1 : x) + 2 * (y > 1 ? 1 : y)];
}

extern "C" void mon_sel_pos_store(uint8_t* rgn, uint8_t code) {
  if (code == rgn[MON_B_POS_SEL]) {
    rgn[MON_B_POS_CNT] = 0;
    return;
  }
  if (rgn[MON_B_POS_CNT] < 255) ++rgn[MON_B_POS_CNT];
  // Code 0 is taken at once. Another code needs MON_SEL_PERSIST + 1 evaluations in a row that
  // differ from the stored one, since the count is raised before this strict test.
  if (rgn[MON_B_POS_CNT] > MON_SEL_PERSIST || code == 0) {
    rgn[MON_B_POS_SEL] = code;
    rgn[MON_B_POS_CNT] = 0;
  }
}

extern "C" void mon_snsr_sel_updt(void) {
  uint8_t* rgn = mon_rgn_get();
  if (!rgn) return;
  if (tsk_usr_reserve_smphr(MON_SMPHR_RGN, MON_SMPHR_RGN_MS) != 0) {
    UTL_rpt_err(SRC, LINE_RGN_LOCK, 0, "monitor region lock not had: selection codes not taken");
    return;
  }
  // These two are rebuilt under the lock and stay 0 when a record or a port format is lacking. The
  // position code is not cleared, as its persistence count depends on the stored value.
  rgn[MON_B_ATT_SEL] = 0;
  rgn[MON_B_AIR_SEL] = 0;
  uint8_t pil0[SEL_REC_SIZE], copil0[SEL_REC_SIZE], pil1[SEL_REC_SIZE], copil1[SEL_REC_SIZE];
  if (mon_dual_cnfgd() && read_sel(IOP_SNSR_SEL_TAG_K0_PIL, pil0) && read_sel(IOP_SNSR_SEL_TAG_K0_COPIL, copil0) &&
      read_sel(IOP_SNSR_SEL_TAG_K1_PIL, pil1) && read_sel(IOP_SNSR_SEL_TAG_K1_COPIL, copil1)) {
    if (iohub_cnfg_is_port_fmt_used(3) && iohub_cnfg_is_port_fmt_used(4))
      rgn[MON_B_AIR_SEL] = mon_sel_code(rec_byte(copil0, SEL_AIR), rec_byte(pil0, SEL_AIR));
    if (iohub_cnfg_is_port_fmt_used(1) && iohub_cnfg_is_port_fmt_used(2))
      rgn[MON_B_ATT_SEL] = mon_sel_code(rec_byte(copil0, SEL_ATT), rec_byte(pil0, SEL_ATT));
    // The position code comes from byte 21 of the K0 records while the prediction is valid,
    // otherwise from byte 6 of the K1 records.
    const uint8_t pos = pvt_intf_is_prdctn_valid() ? mon_sel_code(rec_byte(copil0, SEL_POS), rec_byte(pil0, SEL_POS))
                                                   : mon_sel_code(rec_byte(copil1, SEL_POS_ALT), rec_byte(pil1, SEL_POS_ALT));
    mon_sel_pos_store(rgn, pos);
  }
  tsk_usr_release_smphr(MON_SMPHR_RGN);
}

extern "C" void mon_fld_alt_trk(void) {
  uint8_t* rgn = mon_rgn_get();
  if (!rgn) return;
  uint8_t gnd = 0;
  if (!iop_get_on_grnd(&gnd)) return;
  if (gnd) {
    rgn[MON_B_ON_GND] = 1;
    return;
  }
  // MON_B_ON_GND remembers that the ground was seen, so the altitude is written at the change to
  // airborne and not again during the flight.
  if (rgn[MON_B_ON_GND] != 1) return;
  float alt = 0;
  if (iop_air_get_baro_alt(&alt)) REG_write(TAG_FLD_ALT, &alt, sizeof alt);
  rgn[MON_B_ON_GND] = 0;
}
