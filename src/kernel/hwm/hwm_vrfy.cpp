// Range checks of the device records the hardware manager keeps in the registry (mode 0 check,
// 1 repair, 2 set defaults). The date and the position records use the kernel's own checks.
#include <cstdint>

#include "hwm_krnl.h"

// The type validators of the type catalogue with these records' layouts, which the kernel
// compiles with its range checks.
extern "C" {
int32_t geo_posn_type_vrfy(void* data, int32_t mode);
int32_t tkr_sw_part_nmbr_type_vrfy(void* data, int32_t mode);
int32_t tkr_sw_vrsn_nmbr_type_vrfy(void* data, int32_t mode);
int32_t manifest_entry_type_vrfy(void* data, int32_t mode);
int32_t vf3_vrfy(void* data, int32_t mode);
}

// A selector 0..3, the part number (16 bytes) and version (8 bytes) texts, the two as one record,
// and three reals within -1e25..1e25.
extern "C" int32_t hwm_chk_sel(void* data, int32_t mode) { return geo_posn_type_vrfy(data, mode); }
extern "C" int32_t hwm_chk_tstr_16(void* data, int32_t mode) { return tkr_sw_part_nmbr_type_vrfy(data, mode); }
extern "C" int32_t hwm_chk_tstr_8(void* data, int32_t mode) { return tkr_sw_vrsn_nmbr_type_vrfy(data, mode); }
extern "C" int32_t hwm_chk_tstr_pair(void* data, int32_t mode) { return manifest_entry_type_vrfy(data, mode); }
extern "C" int32_t hwm_chk_3_float(void* data, int32_t mode) { return vf3_vrfy(data, mode); }
