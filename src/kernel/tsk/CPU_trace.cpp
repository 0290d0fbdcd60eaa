// The CPU trace service. This port keeps no trace: a task's record is taken into the kernel's
// record and goes no further.
#include <cstring>

#include "mem_krnl.h"
#include "tsk_stubs.h"
#include "utl_rpt.h"

static const char SRC[] = "CPU_trace";

static uint8_t g_trace[CPU_TRACE_SIZE];

extern "C" int32_t CPU_pvg_empty_trace(const void* rec) {
  memset(g_trace, 0, sizeof g_trace);
  if (!rec || mem_copy_from_user(g_trace, rec, sizeof g_trace) != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "trace record cannot be read");
    return ERR_FAULT;
  }
  return ERR_OK;
}
