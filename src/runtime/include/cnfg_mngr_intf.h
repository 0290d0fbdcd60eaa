// The configuration manager's client as the task runtime uses it: feature items.
#pragma once
#include <cstdint>

extern "C" {
// The kernel's feature query between the kernel entry and exit calls: ERR_OK and the item's byte.
int32_t sys_usr_ftr_get(uint32_t item, uint8_t* out);
}
