// The error-log sink. Records are kept in a small in-memory ring and echoed to the host's
// standard error; the error log with its store file replaces the ring.
#include <cstdio>
#include <cstring>

#include "hwm_err_rpt.h"
#include "utl_rpt.h"

enum { RING = 32 };
static HWM_err_rprt_type g_ring[RING];
static uint32_t g_count;

extern "C" void HWM_pvg_log_err(const void* rec) {
  if (!rec) return;
  HWM_err_rprt_type& slot = g_ring[g_count % RING];
  memcpy(&slot, rec, sizeof slot);
  ++g_count;
  fprintf(stderr, "fault %d task %u %s:%u %s\n", slot.err, slot.tsk_id, slot.file_name, slot.line_nmbr, slot.msg);
}

extern "C" uint32_t hwm_err_rpt_count(void) { return g_count; }

extern "C" bool hwm_err_rpt_recent(uint32_t back, void* out) {
  if (back >= g_count || back >= RING || !out) return false;
  memcpy(out, &g_ring[(g_count - 1 - back) % RING], sizeof(HWM_err_rprt_type));
  return true;
}
