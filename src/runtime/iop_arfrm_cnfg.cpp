// The airframe configuration cache on the task side: the kernel library's cache code, loaded
// by the display manager at its start.
#include "iop_arfrm_cnfg.h"

#include <cstring>

extern "C" void iop_arfrm_cnfg_load_cache(void) { sys_arfrm_cnfg_load(); }

extern "C" bool iop_arfrm_cnfg_splash_name(char* out) {
  out[0] = 0;
  uint32_t width = 0;
  const uint8_t* field = sys_arfrm_cnfg_field(IOP_ARFRM_CNFG_SPLSH_TAG, &width);
  if (!field) return false;
  const uint32_t n = width < IOP_ARFRM_CNFG_SPLSH_SIZE ? width : IOP_ARFRM_CNFG_SPLSH_SIZE;
  memcpy(out, field, n);
  out[n] = 0;
  return out[0] != 0;
}
