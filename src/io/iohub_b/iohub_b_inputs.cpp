// I/O process B's own input channels, run each tick: the format code of each of the display's two
// ARINC 429 channels (from its unit record) selects the attitude formatting (1, 2) or the
// air-data formatting (3, 4), which runs outside test mode while the configuration manager lets
// the unit behind the channel talk (status 1; always in configuration mode); each of the two
// serial channels whose type names a remote unit (2 to 6) has its link started at configuration
// and stepped each tick while that unit is not turned off (status 0).
#include "iohub_b_inputs.h"

#include "iohub_cdu_cnfg.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_232_rmt_link.h"
#include "iop_arnc.h"
#include "iop_prod_data_tbl.h"
#include "sys_usr.h"

namespace {

enum : uint8_t {
  MODE_CNFG = 2,
  MODE_TEST = 8,
  ENTRY_FMT = 1,
  ENTRY_SIZE = 4,
  SER_RMT_FIRST = 2,
  SER_RMT_LAST = 6,
  PAIR_TYPE = 0,
};

// Unit types of the channels' units, which the product table turns into configuration items.
enum : uint32_t {
  UNIT_FYB = 15,
  UNIT_TRV = 16,
  UNIT_VAH1 = 17,
  UNIT_VAH2 = 18,
  UNIT_PYB1 = 19,
  UNIT_PYB2 = 20,
  UNIT_NONE = IOP_PROD_NONE,
};

struct inputs_state {
  uint8_t mode;
  uint8_t not_test;
  uint8_t fmt[IOHUB_B_ARNC_CHNLS];
  uint8_t ser[IOHUB_B_SER_CHNLS];
  bool cnfgd;
};
inputs_state g;

// The unit's status: 1 in configuration mode; otherwise the configuration manager's byte of its
// item, 1 when that cannot be read.
uint8_t unit_sts(uint32_t item) {
  if (g.mode == MODE_CNFG) return 1;
  uint8_t s = 1;
  if (!cnfg_mngr_get_item_sts(item, &s)) return 1;
  return s;
}

uint32_t item_of_unit(uint32_t unit) { return unit == UNIT_NONE ? IOHUB_B_NO_ITEM : iop_prod_data_item(unit); }

bool is_rmt(uint8_t type) { return type >= SER_RMT_FIRST && type <= SER_RMT_LAST; }

// The type of serial channel ch in this display's unit record; 0 when it cannot be read.
uint8_t ser_type(uint32_t ch) {
  const int32_t own = iohub_cdu_unit_get_own();
  uint8_t pair[ENTRY_SIZE] = {};
  if (own < 0 || own >= int32_t{IOHUB_CDU_CNT}) return 0;
  if (!iohub_cnfg_file_get_pair(static_cast<uint8_t>(own), static_cast<uint8_t>(ch), pair)) return 0;
  return pair[PAIR_TYPE];
}

// The serial channels' types read afresh; the links of the remote units on them started.
void ser_cnfg() {
  for (uint32_t ch = 0; ch < IOHUB_B_SER_CHNLS; ++ch) {
    g.ser[ch] = ser_type(ch);
    if (is_rmt(g.ser[ch]))
      iop_232_rmt_port_start(ch, g.ser[ch]);
    else
      iop_232_rmt_port_stop(ch);
  }
  g.cnfgd = true;
}

bool ser_changed() {
  for (uint32_t ch = 0; ch < IOHUB_B_SER_CHNLS; ++ch)
    if (ser_type(ch) != g.ser[ch]) return true;
  return false;
}

}  // namespace

extern "C" uint32_t iohub_b_inputs_arnc_item(uint8_t fmt) {
  switch (fmt) {
    case 1: return item_of_unit(UNIT_VAH1);
    case 2: return item_of_unit(UNIT_VAH2);
    case 3: return item_of_unit(UNIT_PYB1);
    case 4: return item_of_unit(UNIT_PYB2);
    default: return IOHUB_B_NO_ITEM;
  }
}

extern "C" uint32_t iohub_b_inputs_ser_item(uint8_t type) {
  switch (type) {
    case 2:
    case 4: return item_of_unit(UNIT_FYB);
    case 3:
    case 5: return item_of_unit(UNIT_TRV);
    default: return IOHUB_B_NO_ITEM;
  }
}

extern "C" void iohub_b_inputs_clr_cnfgd(void) { g.cnfgd = false; }

extern "C" void iohub_b_inputs_cnfg(void) {
  g.mode = SYS_get_mode();
  g.not_test = g.mode != MODE_TEST;
  const int32_t own = iohub_cdu_unit_get_own();
  for (uint32_t ch = 0; ch < IOHUB_B_ARNC_CHNLS; ++ch) {
    uint8_t entry[ENTRY_SIZE] = {};
    g.fmt[ch] = own >= 0 && own < int32_t{IOHUB_CDU_CNT} && iohub_cdu_arnc_entry_get(static_cast<uint32_t>(own), ch, entry) ? entry[ENTRY_FMT] : 0;
  }
  if (!g.cnfgd) ser_cnfg();
}

extern "C" void iohub_b_inputs_step(void) {
  if (SYS_get_mode() == MODE_CNFG) iohub_b_inputs_cnfg();
  if (ser_changed()) {
    g.cnfgd = false;
    iohub_b_inputs_cnfg();
  }
  if (g.not_test) {
    for (uint32_t ch = 0; ch < IOHUB_B_ARNC_CHNLS; ++ch) {
      const uint8_t fmt = g.fmt[ch];
      if (fmt < 1 || fmt > 4 || unit_sts(iohub_b_inputs_arnc_item(fmt)) != 1) continue;
      if (fmt >= 3)
        iop_arnc_adc_decode(fmt);
      else
        iop_arnc_ahrs_decode(fmt);
    }
  }
  for (uint32_t ch = 0; ch < IOHUB_B_SER_CHNLS; ++ch)
    if (is_rmt(g.ser[ch]) && unit_sts(iohub_b_inputs_ser_item(g.ser[ch])) != 0) iop_232_rmt_tick(ch, g.ser[ch]);
}
