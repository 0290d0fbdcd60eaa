// The feature items of the configuration as the task libraries ask them (the kernel's answer,
// with the one item that the larger displays answer themselves), and the version text of the
// airframe configuration record.
#include "sys_usr_ftr.h"

#include <cstring>

#include "reg_usr.h"
#include "sys_ftr_pvg.h"
#include "sys_usr.h"
#include "tsk_pvg.h"
#include "utl_err.h"

namespace {

enum : uint32_t {
  TAG_AFRM_CNFG = 6120,
  AFRM_CNFG_SIZE = 744,
  TAG_AFRM_BYTE = 6011,
  AFRM_NONE = 38,
  VER_MAJOR_OFS = 5,
  VER_MAJOR_LEN = 4,
  VER_MINOR_OFS = 10,
  VER_MINOR_LEN = 3,
  STATE_ITEM_KEPT = 1,
};

}  // namespace

// The answer is one byte, the item's first: the kernel copies the item's whole value, which for
// some items is longer, so it is taken into a buffer that holds any item and the caller's byte
// is written from there.
extern "C" int32_t sys_usr_ftr_get(uint32_t item, uint8_t* out) {
  if (!out) return ERR_FAULT;
  uint8_t value[SYS_FTR_SET_SIZE];
  SYS_enter_krnl();
  int32_t r = SYS_pvg_ftr_get(item, value);
  SYS_exit_krnl();
  if (r != ERR_OK) return r;
  *out = value[0];
  if (item == SYS_FTR_DSPL_ITEM && SYS_get_dspl_size() != 0 && SYS_get_state() != STATE_ITEM_KEPT) *out = 0;
  return r;
}

extern "C" bool sys_usr_ftr_get_f32(uint32_t item, float* out) {
  if (!out) return false;
  uint8_t value[SYS_FTR_SET_SIZE];
  SYS_enter_krnl();
  const int32_t r = SYS_pvg_ftr_get(item, value);
  SYS_exit_krnl();
  if (r != ERR_OK) return false;
  memcpy(out, value, sizeof *out);
  return true;
}

extern "C" bool sys_usr_get_afrm_cnfg_ver(char* out) {
  if (!out) return false;
  uint8_t rec[AFRM_CNFG_SIZE] = {};
  uint8_t afrm = AFRM_NONE;
  REG_read(TAG_AFRM_BYTE, &afrm, 1);
  REG_read(TAG_AFRM_CNFG, rec, sizeof rec);
  if (afrm == AFRM_NONE || rec[0] == 0) {
    out[0] = 0;
    return false;
  }
  memcpy(out, rec + VER_MAJOR_OFS, VER_MAJOR_LEN);
  out[VER_MAJOR_LEN] = '.';
  memcpy(out + VER_MAJOR_LEN + 1, rec + VER_MINOR_OFS, VER_MINOR_LEN);
  return true;
}

extern "C" int32_t sys_usr_ftr_refresh(void) {
  SYS_enter_krnl();
  int32_t r = SYS_pvg_ftr_refresh();
  SYS_exit_krnl();
  return r;
}
