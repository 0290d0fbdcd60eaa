// The feature items of the configuration as the task libraries ask them, and the version text of
// the airframe configuration record.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_FTR_DSPL_ITEM = 42,   // the feature item that the larger displays answer 0 to
  SYS_FTR_ENG_TEMP = 26,    // temperature unit of the engine/airframe calibration
  SYS_FTR_GRAY = 82,        // grey instead of white
  SYS_AFRM_CNFG_VER_LEN = 8,
};

extern "C" {
// The kernel's feature query between the kernel entry and exit calls: its result and the item's
// byte; item 42 reads 0 on the larger displays unless the system state is 1.
int32_t sys_usr_ftr_get(uint32_t item, uint8_t* out);
// A feature item whose value is a 4-byte float; false when the kernel has no such item.
bool sys_usr_ftr_get_f32(uint32_t item, float* out);
// Version text of the airframe configuration record: 8 characters, not terminated (the record's
// bytes 5..8, a point, bytes 10..12); false with the first byte cleared when there is none.
bool sys_usr_get_afrm_cnfg_ver(char* out);
// The kernel's feature flags read again from the stored feature record (registry item 6004).
int32_t sys_usr_ftr_refresh(void);
}
