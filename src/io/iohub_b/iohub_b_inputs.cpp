// I/O process B's own ARINC 429 input channels, run each tick: the format code of each of the
// display's two channels (from its unit record) selects the attitude formatting (1, 2) or the
// air-data formatting (3, 4); it runs outside test mode while the configuration manager lets the
// unit behind the channel talk (status 1; always in configuration mode).
#include "iohub_b_inputs.h"

#include "iohub_cdu_cnfg.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_arnc.h"
#include "sys_usr.h"

namespace {

enum : uint8_t { MODE_CNFG = 2, MODE_TEST = 8, ENTRY_FMT = 1, ENTRY_SIZE = 4 };

struct inputs_state {
  uint8_t mode;
  uint8_t not_test;
  uint8_t fmt[IOHUB_B_ARNC_CHNLS];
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

}  // namespace

extern "C" uint32_t iohub_b_inputs_arnc_item(uint8_t fmt) {
  // Format -> unit type (17, 18 the attitude units, 19, 20 the air data computers) -> item.
  switch (fmt) {
    case 1: return 27;
    case 2: return 28;
    case 3: return 15;
    case 4: return 16;
    default: return IOHUB_B_NO_ITEM;
  }
}

extern "C" void iohub_b_inputs_cnfg(void) {
  g.mode = SYS_get_mode();
  g.not_test = g.mode != MODE_TEST;
  const int32_t own = iohub_cdu_unit_get_own();
  for (uint32_t ch = 0; ch < IOHUB_B_ARNC_CHNLS; ++ch) {
    uint8_t entry[ENTRY_SIZE] = {};
    g.fmt[ch] = own >= 0 && own < int32_t{IOHUB_CDU_CNT} && iohub_cdu_arnc_entry_get(static_cast<uint32_t>(own), ch, entry) ? entry[ENTRY_FMT] : 0;
  }
}

extern "C" void iohub_b_inputs_step(void) {
  if (SYS_get_mode() == MODE_CNFG) iohub_b_inputs_cnfg();
  if (!g.not_test) return;
  for (uint32_t ch = 0; ch < IOHUB_B_ARNC_CHNLS; ++ch) {
    const uint8_t fmt = g.fmt[ch];
    if (fmt < 1 || fmt > 4 || unit_sts(iohub_b_inputs_arnc_item(fmt)) != 1) continue;
    if (fmt >= 3)
      iop_arnc_adc_decode(fmt);
    else
      iop_arnc_ahrs_decode(fmt);
  }
}
