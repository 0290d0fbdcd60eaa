// The airframe configuration cache: one record of the airframe's registry items, loaded once at
// start by the integrity task and read by the kernel's services and the I/O processes.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_ARFRM_CNFG_SIZE = 7724,      // bytes of the record
  SYS_ARFRM_CNFG_FILL = 0xCC,      // a field whose item could not be read
  SYS_ARFRM_AC_TYPE_TAG = 6011,    // reg_tag_af_aircraft
  SYS_ARFRM_AC_TYPE_MAX = 38,
};

extern "C" {
// The record; null until the cache was loaded.
extern const uint8_t* iop_arfrm_cnfg;
// Fills the record from the registry and publishes it; an aircraft type that cannot be read or
// exceeds 38 is set to 38 and written back.
void sys_arfrm_cnfg_load(void);
// The field of an item in the record and its width; null when the record has no such field or
// is not loaded.
const uint8_t* sys_arfrm_cnfg_field(uint32_t tag, uint32_t* width);
// Boot: the record withdrawn until the next load.
void sys_arfrm_cnfg_reset(void);
}
