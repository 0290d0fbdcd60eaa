// The records of the system's own alerts that the client library hands out: the kernel's default
// headers (84 bytes, identifiers 2000 to 2157), so that an alert raised with its record is the
// kernel's own and a page names it as the kernel does.
#include "sys_alrt_bltin.h"
#include "sys_usr_alrt.h"

static_assert(sizeof(SYS_alrt_hdr_type) == SYS_ALRT_REC_SIZE);

extern "C" const uint8_t* sys_alrt_rec(uint16_t id) {
  if (id < SYS_ALRT_BLTIN_FIRST || id > SYS_ALRT_BLTIN_LAST) return nullptr;
  return reinterpret_cast<const uint8_t*>(&SYS_ALRT_BLTIN.h[id - SYS_ALRT_BLTIN_FIRST]);
}
