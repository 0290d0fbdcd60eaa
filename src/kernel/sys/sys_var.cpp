// System variables: SYS_pvg_var_ctrl reads (numbers 0 to 37) and writes (38 to 69) the values
// the kernel keeps for all tasks. Held so far: the system mode (28, written as 61) and the
// registry-backup flag (13). Variables not held yet answer -31 without touching the buffer;
// numbers that name no variable are a fatal report.
#include "sys_var.h"

#include "mem_user.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_var";

enum : uint32_t {
  SET_FIRST = 38,
  SET_LAST = 69,
  MODE_WRITER_TSK = 15,      // may set the mode besides classes 1 and 2
  MODE_WRITER_CLS = 0x3,
};

static uint8_t g_bkup_enbl;
static uint8_t g_mode = SYS_NORMAL;

static bool names_no_variable(uint32_t n) { return n == 6 || n == 24 || n == 34 || n == 57 || n > SET_LAST; }

// In the normal and demo modes the system mode may be set only by classes 1 and 2 and by task
// 15. Calls from outside the tasks (boot, host) act as the kernel itself.
static bool may_write(uint32_t n) {
  if (!tsk_caller_is_task()) return true;
  if (g_mode != SYS_NORMAL && g_mode != SYS_SIMULATOR) return true;
  if (n != SYS_VAR_SET_MODE) return true;
  return (TSK_pvg_get_crit() & MODE_WRITER_CLS) != 0 || TSK_pvg_get_id() == MODE_WRITER_TSK;
}

static int32_t get_u8(void* p, uint8_t v) {
  if (mem_put_user_u8(p, v) != 0) {
    UTL_rpt_err(SRC, 955, UTL_RPT_FATAL, nullptr);
    return ERR_FAULT;
  }
  return ERR_OK;
}

extern "C" int32_t SYS_pvg_var_ctrl(uint32_t number, void* p) {
  if (names_no_variable(number)) {
    UTL_rpt_err(SRC, 946, UTL_RPT_FATAL, nullptr);
    UTL_rpt_err(SRC, 955, UTL_RPT_FATAL, nullptr);
    return ERR_INVAL;
  }
  if (reinterpret_cast<uintptr_t>(p) < 2) {
    UTL_rpt_err(SRC, 955, UTL_RPT_FATAL, nullptr);
    return ERR_FAULT;
  }
  if (number >= SET_FIRST && !may_write(number)) {
    UTL_rpt_err(SRC, 955, UTL_RPT_FATAL, nullptr);
    return ERR_PERM;
  }
  switch (number) {
    case SYS_VAR_BKUP_ENBL:
      return get_u8(p, g_bkup_enbl);
    case SYS_VAR_MODE:
      return get_u8(p, g_mode);
    case SYS_VAR_SET_MODE: {
      uint8_t v;
      if (mem_get_user_u8(&v, p) != 0) {
        UTL_rpt_err(SRC, 955, UTL_RPT_FATAL, nullptr);
        return ERR_FAULT;
      }
      g_mode = v;
      return ERR_OK;
    }
    default:
      return ERR_NOT_SUPPORTED;
  }
}

extern "C" void sys_var_init(void) {
  g_bkup_enbl = 0;
  g_mode = SYS_NORMAL;
}

extern "C" void sys_var_set_bkup_enbl(uint8_t enabled) { g_bkup_enbl = enabled ? 1 : 0; }
