// The airframe configuration cache on the task side: the airframe's registry items in the
// kernel's record layout (the kernel library's code, carried by every task library that loads it).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_ARFRM_CNFG_SIZE = 7724,        // bytes of the record; every item at its fixed offset
  IOP_ARFRM_CNFG_SPLSH_TAG = 6263,   // member name of the custom splash picture, 40 bytes
  IOP_ARFRM_CNFG_SPLSH_SIZE = 40,
  IOP_ARFRM_CNFG_FILL = 0xCC,        // the bytes of an item that could not be read
};

extern "C" {
// The record; null until the cache was loaded. Byte 0 is the aircraft type (item 6011).
extern const uint8_t* iop_arfrm_cnfg;
void sys_arfrm_cnfg_load(void);
const uint8_t* sys_arfrm_cnfg_field(uint32_t tag, uint32_t* width);
// Loads items 6011..6359 into the cache and publishes it; an aircraft type that cannot be read
// or exceeds 38 becomes 38 and is written back; other missing items read as bytes 0xCC.
void iop_arfrm_cnfg_load_cache(void);
// The splash picture's member name (NUL-terminated, at most 40 characters) into out (41 bytes);
// false when the cache is not loaded or the name is empty.
bool iop_arfrm_cnfg_splash_name(char* out);
}
