// Reader of the monitor task's region: mapped read-only on first use and again whenever its
// store was replaced.
#include "mon_main_intf.h"

#include <cstddef>
#include <cstring>

#include "mem_pvg.h"
#include "mem_usr_share.h"

namespace {

constexpr float NONE = 9.9e24f;

void* g_data = nullptr;
const mem_usr_share_desc DESC = {"/shr_mem/mon_main_intf.shr", MEM_USR_SHARE_READER, MON_MAIN_INTF_SIZE, 0, &g_data};

// The valid byte at one offset and the float after it.
uint8_t read(size_t valid_at, size_t value_at, float* out) {
  if (!out) return 0;
  *out = NONE;
  if (!mem_usr_share_attach(&DESC)) return 0;
  const auto* p = static_cast<const uint8_t*>(g_data);
  memcpy(out, p + value_at, sizeof *out);
  return p[valid_at];
}

}  // namespace

extern "C" uint8_t mon_get_stall_ratio(float* out) {
  return read(offsetof(mon_main_intf_rec, stall_valid), offsetof(mon_main_intf_rec, stall_ratio), out);
}
extern "C" uint8_t mon_get_low_as_warn_ratio(float* out) {
  return read(offsetof(mon_main_intf_rec, warn_valid), offsetof(mon_main_intf_rec, low_as_warn_ratio), out);
}
extern "C" uint8_t mon_get_low_as_caut_margin(float* out) {
  return read(offsetof(mon_main_intf_rec, caut_valid), offsetof(mon_main_intf_rec, low_as_caut_margin), out);
}
extern "C" void mon_main_intf_reset(void) { g_data = nullptr; }
