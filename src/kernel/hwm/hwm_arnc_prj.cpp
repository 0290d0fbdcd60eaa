// The ARINC 429 channels' bits in the device control word: speed select and receiver enable.
#include "hwm_arnc_krnl.h"
#include "hwm_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_arnc_prj";

extern "C" uint32_t hwm_arnc_set_rx_enable(uint32_t chnl, uint32_t on) {
  if (chnl >= HWM_ARNC_CHNL_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad ARINC channel");
    return 0;
  }
  uint16_t bit = static_cast<uint16_t>(HWM_CTRL_ARNC_RX_ENBL0 << chnl);
  bool was = (hwm_ctrl_reg() & bit) != 0;
  hwm_ctrl_reg_modify(on ? 0 : bit, on ? bit : 0);
  return was ? 1 : 0;
}

extern "C" void hwm_arnc_set_speed(uint32_t chnl, uint32_t high) {
  if (chnl >= HWM_ARNC_CHNL_CNT) return;
  uint16_t bit = static_cast<uint16_t>(HWM_CTRL_ARNC_SPEED0 << chnl);
  hwm_ctrl_reg_modify(high ? 0 : bit, high ? bit : 0);
}
