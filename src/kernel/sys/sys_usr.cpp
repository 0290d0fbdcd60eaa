// The kernel's copies of the system-variable wrappers: the general stub with its checks, the
// named getters and setters, the unit-name table and this display's unit alerts. Kernel code
// is already inside the kernel, so the stub calls the service directly, without the task-side
// kernel-entry check points.
#include "sys_krnl.h"

#include <cstring>

#include "sim_host.h"
#include "sys_alrt_pvg.h"
#include "utl.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_usr";

enum : uint32_t {
  LINE_BAD_IDX = 3464,
  LINE_NULL = 3465,
  IDX_CNT = 70,
  MAIN_OFS = 2,
  MAIN_SIZE = 17,
  DESC_OFS = 19,
  DESC_SIZE = 51,
};

// ---- the general stub ----

extern "C" int32_t sys_usr_var_ctrl(uint32_t idx, void* p) {
  if (idx >= IDX_CNT) {
    UTL_rpt_err(SRC, LINE_BAD_IDX, UTL_RPT_FATAL, nullptr);
    return ERR_INVAL;
  }
  if (!p) {
    UTL_rpt_err(SRC, LINE_NULL, UTL_RPT_FATAL, nullptr);
    return ERR_FAULT;
  }
  return SYS_pvg_var_ctrl(idx, p);
}

static uint8_t get_u8(uint32_t n) {
  uint8_t v = 0;
  sys_usr_var_ctrl(n, &v);
  return v;
}

static void set_u8(uint32_t n, uint8_t v) { sys_usr_var_ctrl(n, &v); }

// ---- getters and setters ----

extern "C" uint8_t SYS_get_afd_on(void) { return get_u8(SYS_VAR_AFD_ON); }
extern "C" uint8_t SYS_get_dspl_size(void) { return get_u8(SYS_VAR_DSPL_SIZE); }
extern "C" uint8_t sys_usr_reg_bkup_enbl(void) { return get_u8(SYS_VAR_BKUP_ENBL); }
extern "C" uint8_t sys_usr_get_var14(void) { return get_u8(SYS_VAR_14); }
extern "C" uint8_t SYS_get_inset_on(void) { return get_u8(SYS_VAR_INSET_ON); }
extern "C" uint8_t sys_usr_get_var26(void) { return get_u8(SYS_VAR_ENGN_PG_FULL); }
extern "C" SYS_mode_t8 SYS_get_mode(void) { return get_u8(SYS_VAR_MODE); }
extern "C" uint8_t SYS_get_skey_blt(void) { return get_u8(SYS_VAR_SKEY_BLT); }
extern "C" SYS_state_t8 SYS_get_state(void) { return get_u8(SYS_VAR_STATE); }

// The aviation database's state; a loading database (1) counts as loaded (2) while the host's
// database-cycle setting (request 41) is on.
extern "C" uint8_t SYS_get_adb_sts(void) {
  uint8_t sts = get_u8(SYS_VAR_ADB_STS);
  if (sts == 1 && SIM_proc_rqst && SIM_proc_rqst(SIM_RQST_ADB_CYCLE) != 0) sts = 2;
  return sts;
}

extern "C" uint32_t SYS_get_this_lru(void) {
  uint32_t v = 0;
  sys_usr_var_ctrl(SYS_VAR_THIS_LRU, &v);
  return v;
}

extern "C" int32_t sys_usr_get_var37(char* rec) {
  int32_t r = sys_usr_var_ctrl(SYS_VAR_SERIAL, rec);
  if (rec) rec[SYS_VAR_SERIAL_SIZE - 1] = 0;
  return r;
}

extern "C" uint8_t SYS_get_date_time(uint32_t* dt) {
  if (sys_usr_var_ctrl(SYS_VAR_DATE_TIME, dt) != ERR_OK) return 0;
  return get_u8(SYS_VAR_DATE_VALID);
}

extern "C" void SYS_set_date_time(uint32_t dt, uint8_t valid) {
  if (valid) {
    sys_usr_var_ctrl(SYS_VAR_SET_DATE_TIME, &dt);
    set_u8(SYS_VAR_SET_DATE_VALID, valid);
  } else {
    set_u8(SYS_VAR_SET_DATE_VALID, valid);
    sys_usr_var_ctrl(SYS_VAR_SET_DATE_TIME, &dt);
  }
}

extern "C" void SYS_set_dspl_size(uint8_t size) { set_u8(SYS_VAR_SET_DSPL_SIZE, size); }
extern "C" void SYS_set_mode(SYS_mode_t8 mode) { set_u8(SYS_VAR_SET_MODE, mode); }
extern "C" void SYS_set_skey_blt(uint8_t on) { set_u8(SYS_VAR_SET_SKEY_BLT, on); }

extern "C" uint32_t SYS_lru_is_pfd(void) { return SYS_get_this_lru() & SYS_LRU_PFD_MASK; }
extern "C" uint32_t SYS_lru_is_mfd(void) { return SYS_get_this_lru() & SYS_LRU_MFD_MASK; }

// ---- unit names ----

struct sys_lru_name {
  uint32_t bit;
  const char* name;
};

static const sys_lru_name LRU_NAMES[] = {
    {0x1, "PFD1"},     {0x2, "PFD2"},     {0x4, "MFD1"},     {0x8, "MFD2"},     {0x10, "KVR?"},
    {0x20, "KVR?"},    {0x40, "KVR?"},    {0x80, "KVR?"},    {0x100, "PXO1"},   {0x200, "PXO2"},
    {0x400, "DRU1"},   {0x800, "WYK12"},  {0x1000, "QUN1"},  {0x2000, "QUN2"},  {0x4000, "LUQ"},
    {0x8000, "WYK15"}, {0x400000, "PC1"}, {0x800000, "PC2"},
};

static const char* lru_name_of(uint32_t bit) {
  for (const sys_lru_name& n : LRU_NAMES)
    if (n.bit == bit) return n.name;
  return "NA";
}

extern "C" int32_t sys_usr_get_lru_name(uint32_t lru, char* buf, int32_t size) {
  if (lru == 0) lru = SYS_get_this_lru();
  return UTL_strncpy(buf, lru_name_of(lru), size);
}

// ---- unit alerts ----

// The header made this display's own: its unit name in front of the main text and of the
// description, each cut to its field.
static void unit_specific(uint8_t* out, const void* hdr) {
  memcpy(out, hdr, SYS_ALRT_HDR_SIZE);
  char main_txt[MAIN_SIZE], desc_txt[DESC_SIZE];
  memcpy(main_txt, out + MAIN_OFS, MAIN_SIZE);
  main_txt[MAIN_SIZE - 1] = 0;
  memcpy(desc_txt, out + DESC_OFS, DESC_SIZE);
  desc_txt[DESC_SIZE - 1] = 0;
  char* m = reinterpret_cast<char*>(out + MAIN_OFS);
  char* d = reinterpret_cast<char*>(out + DESC_OFS);
  sys_usr_get_lru_name(0, m, MAIN_SIZE);
  utl_strncat(m, main_txt, MAIN_SIZE);
  sys_usr_get_lru_name(0, d, DESC_SIZE);
  utl_strncat(d, desc_txt, DESC_SIZE);
}

static void unit_data(uint8_t* data) {
  uint32_t bit = SYS_get_this_lru();
  for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(bit >> (8 * i));
}

extern "C" void sys_alrt_set_with_lru_name(const void* hdr) {
  if (!hdr) {
    SYS_pvg_alrt_set_data(nullptr, nullptr, 0);   // the database reports the missing header
    return;
  }
  uint8_t h[SYS_ALRT_HDR_SIZE], data[4];
  unit_specific(h, hdr);
  unit_data(data);
  SYS_pvg_alrt_set_data(h, data, sizeof data);
}

extern "C" bool sys_usr_alrt_is_set_lru(const void* hdr) {
  if (!hdr) return false;
  uint8_t h[SYS_ALRT_HDR_SIZE], data[4];
  unit_specific(h, hdr);
  unit_data(data);
  return SYS_pvg_alrt_is_set_data(h, data, sizeof data);
}

extern "C" int32_t sys_usr_alrt_clr_lru(const void* hdr) {
  if (!hdr) return ERR_FAULT;
  const uint8_t* b = static_cast<const uint8_t*>(hdr);
  uint16_t id = static_cast<uint16_t>(b[0] | b[1] << 8);
  uint8_t data[4];
  unit_data(data);
  return SYS_pvg_alrt_clr_data(id, data, sizeof data);
}
