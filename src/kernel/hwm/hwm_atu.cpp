// Address windows of the Ethernet device. The simulation needs no translation: the set-up
// calls only check that addresses and size are word aligned.
#include "hwm_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_atu";

static void chk_aligned(uint32_t v) {
  if (v & 3u) UTL_rpt_err(SRC, __LINE__, 1, "address window not word aligned");
}

static int32_t setup(uint32_t first, uint32_t second, uint32_t size) {
  chk_aligned(first);
  chk_aligned(second);
  chk_aligned(size);
  return 0;
}

extern "C" int32_t hwm_atu_setup_a(uint32_t first, uint32_t second, uint32_t size) { return setup(first, second, size); }
extern "C" int32_t hwm_atu_setup_b(uint32_t first, uint32_t second, uint32_t size) { return setup(first, second, size); }
