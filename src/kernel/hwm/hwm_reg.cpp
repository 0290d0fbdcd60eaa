// Hardware register service: the numbered registers that tasks read (unit model, strapping
// settings from the host, general-purpose outputs, system identifier, configuration-module
// identification) and the control register whose output bits they set.
#include <cstdint>

#include "hwm_krnl.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_reg";

// Host requests behind the strapping registers.
enum : uint32_t {
  RQST_DEMO = 19,
  RQST_REVN_1 = 20,
  RQST_REVN_2 = 21,
  RQST_TEST = 22,
  RQST_SPARE_IN = 25,
  RQST_SYS_ID_0 = 29,
  RQST_SYS_ID_1 = 30,
  RQST_SYS_ID_2 = 31,
};

static uint16_t g_ctrl;      // control register
static uint16_t g_ctrl2;     // second control word
static uint16_t g_word[2];   // the two words read back as registers 5 and 6

// Low byte of a host setting; a unit without a host reads 0.
static uint32_t host_byte(uint32_t rqst) { return SIM_proc_rqst ? SIM_proc_rqst(rqst) & 0xFFu : 0; }
static uint32_t host_bit(uint32_t rqst) { return host_byte(rqst) & 1u; }

// Control-register bit of a general-purpose output register (7 → bit 15 ... 11 → bit 11).
static uint16_t gpo_mask(uint32_t reg) { return static_cast<uint16_t>(1u << (15 - (reg - HWM_REG_GPO_FIRST))); }

extern "C" void hwm_reg_reset(void) {
  uint32_t s = tsk_lock();
  g_ctrl = 0;
  g_ctrl2 = 0;
  g_word[0] = g_word[1] = 0;
  tsk_unlock(s);
}

extern "C" uint16_t hwm_ctrl_reg(void) { return g_ctrl; }
extern "C" uint16_t hwm_ctrl_reg2(void) { return g_ctrl2; }

extern "C" void hwm_ctrl_reg_modify(uint16_t clear, uint16_t set) {
  uint32_t s = tsk_lock();
  g_ctrl = static_cast<uint16_t>((g_ctrl & ~clear) | set);
  tsk_unlock(s);
}

extern "C" void hwm_ctrl_reg2_modify(uint16_t clear, uint16_t set) {
  uint32_t s = tsk_lock();
  g_ctrl2 = static_cast<uint16_t>((g_ctrl2 & ~clear) | set);
  tsk_unlock(s);
}

extern "C" int32_t HWM_pvg_read_reg(uint32_t reg) {
  switch (reg) {
    case 0: return static_cast<int32_t>(host_byte(SIM_RQST_UNIT_MODEL));
    case 1: return static_cast<int32_t>(host_byte(RQST_DEMO));
    case 2: return 1;   // the status flag cleared at boot, read inverted
    case 3:
    case 4: return 0;
    case 5:
    case 6: return g_word[reg - 5];
    case 7:
    case 8:
    case 9:
    case 10:
    case 11: return (g_ctrl & gpo_mask(reg)) ? 1 : 0;
    case 12: return static_cast<int32_t>(host_byte(RQST_REVN_1));
    case 13: return static_cast<int32_t>(host_byte(RQST_REVN_2));
    case 14: return static_cast<int32_t>(host_byte(RQST_SPARE_IN));
    case HWM_REG_SYS_ID:
      return static_cast<int32_t>(host_bit(RQST_SYS_ID_2) << 2 | host_bit(RQST_SYS_ID_1) << 1 | host_bit(RQST_SYS_ID_0));
    case 17: return static_cast<int32_t>(host_byte(RQST_TEST));
    case HWM_REG_CFG_ID: return hwm_cfg_id_read();
    default:
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no such register");
      return 0;
  }
}

extern "C" uint32_t HWM_pvg_out_reg_cnt(void) { return hwm_out_reg_cnt(hwm_unit_model()); }

extern "C" int32_t HWM_pvg_set_reg(uint32_t reg, uint32_t value) {
  if (reg < HWM_REG_GPO_FIRST || reg > HWM_REG_GPO_LAST) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "register cannot be set");
    return ERR_INVAL;
  }
  if (reg - HWM_REG_GPO_FIRST >= hwm_out_reg_cnt(hwm_unit_model())) return ERR_INVAL;
  uint16_t m = gpo_mask(reg);
  hwm_ctrl_reg_modify(m, value ? m : 0);
  return ERR_OK;
}
