// The airframe feature set: the optional behaviours this aircraft has, kept by the kernel as a
// RAM copy of registry tag 6004 and addressed by item number through the feature table.
#pragma once
#include <cstdint>

enum : uint32_t {
  SYS_FTR_SET_SIZE = 1228,     // SYS_ftr_set_type
  SYS_FTR_SET_TAG = 6004,      // reg_tag_sys_af_ftr_tbl (backed up as 8004)
  SYS_FTR_ITEM_CNT = 93,
  SYS_FTR_SECT_LEN = 30,
  SYS_FTR_KEY_LEN = 26,
};

// Item numbers used by the kernel itself.
enum : uint32_t {
  SYS_FTR_CELS_UNITS_ALLOWED = 7,
  SYS_FTR_FAH_UNITS_ALLOWED = 8,
  SYS_FTR_FUEL_GAL_UNITS_ALLOWED = 9,
  SYS_FTR_FUEL_IG_UNITS_ALLOWED = 10,
  SYS_FTR_FUEL_KG_UNITS_ALLOWED = 11,
  SYS_FTR_FUEL_LT_UNITS_ALLOWED = 12,
  SYS_FTR_FUEL_LB_UNITS_ALLOWED = 13,
  SYS_FTR_POSN_DM_FRMT_ALLOWED = 14,
  SYS_FTR_POSN_DMS_FRMT_ALLOWED = 15,
  SYS_FTR_POSN_MGRS_FRMT_ALLOWED = 16,
  SYS_FTR_POSN_UTM_FRMT_ALLOWED = 17,
  SYS_FTR_ARV_ALRT_ENABLE = 25,
  SYS_FTR_ALT_ALRT_THRSH = 31,
  SYS_FTR_CHKLST_FILE = 43,
  SYS_FTR_EIS_THUMBNAIL = 42,
  SYS_FTR_RIRARARIV_ENABLED = 61,
  SYS_FTR_RUN_10_MFD_ON_12 = 85,
  SYS_FTR_RVRSN_INIT_PAGE = 92,
};

struct SYS_ftr_set_type {
  uint8_t data[SYS_FTR_SET_SIZE];
};
static_assert(sizeof(SYS_ftr_set_type) == 1228);

// One row of the feature table: where an item lives in the set and its key in the airframe
// configuration file.
struct sys_ftr_item_row {
  char sect[SYS_FTR_SECT_LEN + 1];   // "ARFRM.FEATURE"
  char key[SYS_FTR_KEY_LEN + 1];
  uint32_t ofst;
  uint32_t size;
};

extern "C" {
extern const sys_ftr_item_row sys_ftr_item_tbl[SYS_FTR_ITEM_CNT];

// Copies an item's bytes from the RAM copy: ERR_OK, or ERR_FAULT for an unknown item or a null out.
int32_t SYS_pvg_ftr_get(uint32_t item, void* out);
// Copies the item's bytes into the RAM copy and stores the whole set: ERR_OK; ERR_FAULT as above; or
// the registry write's error (a fatal report).
int32_t SYS_pvg_ftr_set(uint32_t item, const void* value);
// Reloads the RAM copy from the registry: ERR_OK, or the read's error (a fatal report; the copy is kept).
int32_t SYS_pvg_ftr_refresh(void);
// The kernel's own reader: as SYS_pvg_ftr_get, but the engine thumbnail (item 42) reads 0 on
// a display of another size variant than 0 unless it is in reversionary state.
int32_t sys_ftr_krnl_get(uint32_t item, void* out);
}
