// Task-side accessors of the display units and formats (registry tags of the 3000 group) and
// of the kernel's system variables.
#include "sys_usr.h"

#include <cstring>

#include "iohub_cnfg_mngr_intf.h"
#include "hwm_usr.h"
#include "iohub_cdu_unit_intf.h"
#include "iop_arfrm_cnfg.h"
#include "reg_usr.h"
#include "sim_host.h"
#include "sys_pilot_prof_pvg.h"
#include "tsk_usr.h"
#include "utl_err.h"
#include "utl_posn.h"
#include "utl_rpt.h"

// Gives tasks typed access to display settings kept in the registry and to numbered kernel
// variables. Unit and format getters repair a setting they cannot use by writing a replacement
// back; the setters check the range, store, and then send events to two tasks. Kernel variables
// pass through sys_usr_var_ctrl, which checks its arguments and brackets the kernel call. Unit
// names, local time, per-display records and speed bugs build on these accessors, with unit 0
// standing for the display the code runs on.
static const char SRC[] = "..\\sys_usr";

enum : uint32_t {
  VAR_CNT = 70,
  // These numbers are handed to UTL_rpt_err as the report's line; they are fixed values and do not
  // follow the position of the code.
  LINE_VAR_IDX = 3464,
  LINE_VAR_PTR = 3465,
  UNIT_CODE_CNT = 47,          // unit codes 0..46
  POSN_FRMT_CNT = 4,
  TAG_LRU_KEYS = 9098,
  LNK_LRU_KEYS = 4,
  RQST_ADB_SET = 41,
  NTFY_MFD_TASK = 9,
  NTFY_MFD_BITS = 0x80000,
  NTFY_MAP_TASK = 33,
  NTFY_MAP_BITS = 0x1000,
  REG_BUSY_RETRY_MS = 100,
  TAG_BUG_FIRST = 6320,
};

// The index alone decides whether p is read or written: the accessors here fetch with 0 to 37 and
// store with 38 to 67. A variable therefore has two numbers, as the mode does, read at 28 and
// written at 61. No size is passed, so p must point to as many bytes as the kernel moves for that
// index.
extern "C" int32_t sys_usr_var_ctrl(uint32_t idx, void* p) {
  if (idx >= VAR_CNT) {
    UTL_rpt_err(SRC, LINE_VAR_IDX, UTL_RPT_FATAL, nullptr);
    return ERR_INVAL;
  }
  if (!p) {
    UTL_rpt_err(SRC, LINE_VAR_PTR, UTL_RPT_FATAL, nullptr);
    return ERR_FAULT;
  }
  // Both argument checks return before this point, so every path that enters the kernel also
  // reaches the matching exit.
  SYS_enter_krnl();
  int32_t r = SYS_pvg_var_ctrl(idx, p);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_is_booting(uint32_t ms) {
  SYS_enter_krnl();
  bool r = SYS_pvg_is_booting(ms);
  SYS_exit_krnl();
  return r;
}

extern "C" int32_t sys_usr_actvte_pilot_prof(const char* path, uint32_t flag) {
  return SYS_pvg_actvte_pilot_prof(path, static_cast<uint8_t>(flag));
}

// ---- unit and format getters ----

// A 1-byte tag whose default is written back when it cannot be read.
static uint8_t tag_or_dflt(uint32_t tag, uint8_t dflt) {
  // Starting from the default keeps v defined even if the call below leaves the buffer alone.
  uint8_t v = dflt;
  REG_read_or_write_dflt(tag, &v, 1, &dflt);
  return v;
}

// A 1-byte tag valid below lim; otherwise the feature item's value, which is also written.
static uint8_t tag_or_ftr(uint32_t tag, uint32_t item, uint8_t lim) {
  // The feature value is fetched first because it serves both as the answer and as the repair.
  // With lim 4, a stored position format of 7 reads without error but is refused, so the feature
  // item's value replaces it in the registry and is returned.
  uint8_t ftr = 0;
  sys_usr_ftr_get(item, &ftr);
  uint8_t v = 0;
  if (REG_read(tag, &v, 1) == ERR_OK && v < lim) return v;
  REG_write(tag, &ftr, 1);
  return ftr;
}

extern "C" uint8_t SYS_get_alt_units(void) { return tag_or_dflt(3000, 12); }
extern "C" uint8_t SYS_get_dist_units(void) { return tag_or_dflt(3001, 30); }
// The second argument is the feature item that supplies the value when the tag is unreadable or
// out of range, so these settings have no fixed default here.
extern "C" uint8_t SYS_get_fflow_units(void) { return tag_or_ftr(3002, 3, UNIT_CODE_CNT); }
extern "C" uint8_t SYS_get_fuel_units(void) { return tag_or_ftr(3003, 4, UNIT_CODE_CNT); }
extern "C" uint8_t SYS_get_pres_units(void) { return tag_or_dflt(3005, 18); }
extern "C" uint8_t SYS_get_speed_units(void) { return tag_or_dflt(3006, 23); }
extern "C" uint8_t SYS_get_temp_units(void) { return tag_or_ftr(3007, 6, UNIT_CODE_CNT); }
extern "C" uint8_t SYS_get_time_frmt(void) { return tag_or_dflt(3008, 1); }
extern "C" uint8_t SYS_get_vspd_units(void) { return tag_or_dflt(3009, 11); }
extern "C" uint8_t SYS_get_posn_frmt(void) { return tag_or_ftr(3010, 5, POSN_FRMT_CNT); }
extern "C" uint8_t SYS_get_time_dspl(void) { return tag_or_dflt(3011, 0); }
extern "C" uint8_t SYS_get_wt_units(void) { return tag_or_ftr(3163, 55, UNIT_CODE_CNT); }
extern "C" uint8_t SYS_get_fuel_type(void) { return tag_or_dflt(6077, 0); }
// Constant, with no registry tag behind it; 18 is also the default code of SYS_get_pres_units.
extern "C" uint8_t SYS_get_man_pres_units(void) { return 18; }

// ---- unit and format setters ----

extern "C" void sys_usr_ntfy_units(void) {
  tsk_usr_send_evnt(NTFY_MFD_TASK, NTFY_MFD_BITS);
  tsk_usr_send_evnt(NTFY_MAP_TASK, NTFY_MAP_BITS);
}

// The value must not pass lim (a fatal report at line otherwise); then it is stored and told.
static void set_unit(uint32_t tag, uint8_t v, uint8_t lim, uint32_t line) {
  // Here lim is the highest value accepted, while in tag_or_ftr it is the first one refused: 46
  // here and UNIT_CODE_CNT (47) there describe the same range. A refused value is neither stored
  // nor announced.
  if (v > lim) {
    UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
    return;
  }
  // The store comes before the events, so a task that rereads the setting on its event finds the
  // new value.
  REG_write_or_assert(tag, &v, 1);
  sys_usr_ntfy_units();
}

extern "C" void SYS_set_alt_units(uint8_t v) { set_unit(3000, v, 46, 2462); }
extern "C" void SYS_set_dist_units(uint8_t v) { set_unit(3001, v, 46, 2650); }
extern "C" void SYS_set_fflow_units(uint8_t v) { set_unit(3002, v, 46, 2723); }
extern "C" void SYS_set_fuel_units(uint8_t v) { set_unit(3003, v, 46, 2777); }
extern "C" void SYS_set_speed_units(uint8_t v) { set_unit(3006, v, 46, 3178); }
extern "C" void SYS_set_temp_units(uint8_t v) { set_unit(3007, v, 46, 3228); }
extern "C" void SYS_set_time_dspl(uint8_t v) { set_unit(3011, v, 1, 3278); }
extern "C" void SYS_set_time_frmt(uint8_t v) { set_unit(3008, v, 1, 3305); }
extern "C" void SYS_set_vspd_units(uint8_t v) { set_unit(3009, v, 46, 3377); }
extern "C" void SYS_set_wt_units(uint8_t v) { set_unit(3163, v, 46, 3404); }
// The limit works out as 3. The reported line is this statement's own position, so it moves when
// lines are added above, unlike the fixed numbers of the other setters.
extern "C" void SYS_set_posn_frmt(uint8_t v) { set_unit(3010, v, POSN_FRMT_CNT - 1, __LINE__); }

// Accepts 0 to 3. It repeats set_unit's steps instead of calling it because this value is stored
// with REG_write_and_bkup.
extern "C" void SYS_set_fuel_type(uint8_t v) {
  if (v > 3) {
    UTL_rpt_err(SRC, 2750, UTL_RPT_FATAL, nullptr);
    return;
  }
  REG_write_and_bkup(6077, &v, 1);
  sys_usr_ntfy_units();
}

extern "C" void SYS_set_utc_time_ofst(int32_t v) {
  REG_write_or_assert(3012, &v, sizeof v);
  sys_usr_ntfy_units();
}

extern "C" void SYS_set_pres_units(uint8_t v) { set_unit(3005, v, 46, 3064); }

// ---- system variables ----

template <typename T>
static T get_var(uint32_t idx) {
  // T must be as wide as the variable, because the kernel sees only the address and a narrower T
  // would let it write past v. The zero start is what the caller gets when the call fails without
  // writing; the error code itself is dropped.
  T v{};
  sys_usr_var_ctrl(idx, &v);
  return v;
}

// The parameter is a local copy, which gives the kernel an address even when the caller passes a
// constant. The width rule of get_var applies here too, and a failure is not passed on.
template <typename T>
static void set_var(uint32_t idx, T v) {
  sys_usr_var_ctrl(idx, &v);
}

extern "C" uint8_t SYS_get_adb_sts(void) {
  uint8_t v = get_var<uint8_t>(2);
  // Only status 1 can be raised to 2, and only when request 41 is answered with something other
  // than 0. The pointer is tested before the call, so without a handler the status stays 1.
  if (v == 1 && SIM_proc_rqst && SIM_proc_rqst(RQST_ADB_SET) != 0) v = 2;
  return v;
}
extern "C" float SYS_get_alt_crctn(void) { return get_var<float>(4); }
extern "C" uint8_t sys_usr_get_var7(void) { return get_var<uint8_t>(7); }
extern "C" uint8_t sys_usr_get_var8(void) { return get_var<uint8_t>(8); }
extern "C" uint8_t SYS_diag_enbl(void) { return get_var<uint8_t>(11); }
extern "C" uint8_t SYS_get_dspl_size(void) { return get_var<uint8_t>(12); }
extern "C" uint8_t sys_usr_reg_bkup_enbl(void) { return get_var<uint8_t>(13); }
// Returns 0 for a null out and also after a failed read, since *out is cleared beforehand; the
// caller cannot tell these from a first word that is 0.
extern "C" uint32_t sys_usr_get_var16(uint32_t* out) {
  if (!out) return 0;
  *out = 0;
  // The kernel writes the whole product information record: it is read whole, its first word kept.
  uint8_t rec[SYS_VAR_INFO_SIZE] = {};
  if (sys_usr_var_ctrl(16, rec) == ERR_OK) memcpy(out, rec, sizeof *out);
  return *out;
}
extern "C" float SYS_get_geo_ecc_2(void) { return get_var<float>(17); }
extern "C" float SYS_get_geo_flat(void) { return get_var<float>(18); }
extern "C" float SYS_get_geo_smax(void) { return get_var<float>(19); }
extern "C" uint8_t SYS_get_gps_state(void) { return get_var<uint8_t>(20); }
extern "C" uint32_t SYS_get_lrus_present(void) { return get_var<uint32_t>(25); }
extern "C" uint8_t SYS_get_mode(void) { return get_var<uint8_t>(28); }

// The peeked keys override the variable: a second word of 0x00800000 (bit 23) gives 1 whatever the
// variable holds, while 0x08000000 (bit 27) alone leaves the variable's value as the answer.
extern "C" uint8_t sys_usr_get_var29_keys(void) {
  uint8_t v = get_var<uint8_t>(29);
  uint32_t keys[3] = {};
  hwm_usr_peek_keys(keys);
  // Bits 23..26 and 28..31 of the second word; bit 27 is not one of them.
  if (keys[1] & 0xF7800000u) return 1;
  return v;
}

extern "C" uint8_t SYS_get_state(void) { return get_var<uint8_t>(33); }
extern "C" uint32_t SYS_get_this_lru(void) { return get_var<uint32_t>(35); }
extern "C" uint8_t sys_usr_get_var36(void) { return get_var<uint8_t>(36); }

extern "C" void sys_usr_get_var37(uint8_t* rec) {
  if (!rec) return;
  sys_usr_var_ctrl(37, rec);
  // Ends the text at byte 11 even when the call failed, so rec must have room for the kernel's
  // whole variable and for at least 12 bytes.
  rec[11] = 0;
}

// The kernel takes the title variable's whole size; a shorter title goes in zero-padded, a longer
// one cut.
extern "C" void sys_usr_set_title_vars(uint16_t text_id, const char* title) {
  set_var<uint16_t>(38, text_id);
  char var[SYS_VAR_TITLE_SIZE] = {};
  // Copying at most size - 1 characters leaves the last byte of the zeroed buffer as terminator. A
  // null title is sent as an empty one.
  if (title) memcpy(var, title, strnlen(title, sizeof var - 1));
  sys_usr_var_ctrl(39, var);
}

// Either output may be null when it is not wanted. A page_title buffer needs SYS_VAR_TITLE_SIZE
// bytes however short the title is, because the whole array is copied.
extern "C" void sys_usr_get_titles(uint16_t* group_text_id, char* page_title) {
  uint16_t id = 0;
  sys_usr_var_ctrl(0, &id);
  if (group_text_id) *group_text_id = id;
  char title[SYS_VAR_TITLE_SIZE] = {};
  sys_usr_var_ctrl(1, title);
  // Forces a terminator, so the caller gets a proper string even if the variable fills all its
  // bytes.
  title[SYS_VAR_TITLE_SIZE - 1] = 0;
  if (page_title) memcpy(page_title, title, sizeof title);
}
extern "C" uint8_t SYS_get_afd_on(void) { return get_var<uint8_t>(3); }
extern "C" uint8_t SYS_get_engn_on(void) { return get_var<uint8_t>(15); }
extern "C" uint8_t SYS_get_init_done(void) { return get_var<uint8_t>(21); }
extern "C" uint8_t SYS_get_inset_on(void) { return get_var<uint8_t>(22); }
// The inset map shown (variable 22), under the name the inset map page reads it by.
extern "C" uint8_t sys_usr_get_var22(void) { return get_var<uint8_t>(22); }
extern "C" uint8_t SYS_get_mngr_strt_frst(void) { return get_var<uint8_t>(27); }
extern "C" uint8_t SYS_get_pwrp_status(void) { return get_var<uint8_t>(30); }
extern "C" uint32_t sys_usr_get_var31(void) { return get_var<uint32_t>(31); }
extern "C" uint8_t SYS_get_skey_blt(void) { return get_var<uint8_t>(32); }
extern "C" void sys_usr_set_var42(float v) { set_var<float>(42, v); }
extern "C" void sys_usr_set_var43(uint32_t v) { set_var<uint32_t>(43, v); }
extern "C" void sys_usr_set_var44(uint32_t v) { set_var<uint32_t>(44, v); }
extern "C" void SYS_set_diag_mode(uint32_t v) { set_var<uint32_t>(47, v); }
extern "C" void SYS_set_gps_state(uint8_t state) {
  if (state > 3) {
    UTL_rpt_err(SRC, 2873, UTL_RPT_FATAL, nullptr);
    return;
  }
  set_var<uint8_t>(53, state);
}
extern "C" void SYS_set_inset_on(uint8_t v) { set_var<uint8_t>(55, v); }
extern "C" void SYS_set_lrus_present(uint32_t bits) { set_var<uint32_t>(58, bits); }
extern "C" void SYS_set_mngr_strt_frst(uint8_t v) { set_var<uint8_t>(60, v); }
extern "C" void SYS_set_mode(uint8_t mode) { set_var<uint8_t>(61, mode); }
extern "C" void SYS_set_pwrp_status(uint8_t v) { set_var<uint8_t>(63, v); }
extern "C" void SYS_set_state(uint8_t v) { set_var<uint8_t>(66, v); }
extern "C" void SYS_set_this_lru(uint32_t bits) { set_var<uint32_t>(67, bits); }
// Goes back to state 2 in simulator mode and to state 1 in any other mode.
extern "C" void sys_usr_rst_gps_state(void) { SYS_set_gps_state(SYS_get_mode() == SYS_SIMULATOR ? 2 : 1); }
extern "C" void sys_usr_set_var40(uint8_t v) { set_var<uint8_t>(40, v); }
extern "C" void SYS_set_afd_on(uint8_t v) { set_var<uint8_t>(41, v); }
extern "C" void SYS_set_geo_ecc_2(float v) { set_var<float>(50, v); }
extern "C" void SYS_set_geo_flat(float v) { set_var<float>(51, v); }
extern "C" void SYS_set_geo_smax(float v) { set_var<float>(52, v); }
extern "C" void SYS_set_init_done(uint8_t v) { set_var<uint8_t>(54, v); }
extern "C" void sys_usr_set_var59(uint8_t v) { set_var<uint8_t>(59, v); }
extern "C" void SYS_set_engn_pg_full(uint8_t v) { sys_usr_set_var59(v); }
extern "C" void SYS_set_skey_blt(uint8_t v) { set_var<uint8_t>(65, v); }

// ---- keys of the displays ----

extern "C" bool sys_usr_is_lru_key_enbl(void) {
  int32_t unit = iohub_cdu_unit_get_own();
  if (!iohub_cnfg_unit_has_lnk(unit, LNK_LRU_KEYS)) return false;
  uint16_t bits = 0;
  if (REG_read(TAG_LRU_KEYS, &bits, sizeof bits) != ERR_OK) return false;
  if (unit == 0) return (bits & 0x2) != 0;
  if (unit == 1) return (bits & 0x1) != 0;
  return false;
}

extern "C" bool sys_usr_skey_hl_enbl(void) {
  int32_t unit = iohub_cdu_unit_get_own();
  // Links 2 and 6 are tested first and settle the answer, so a unit that also has link 4 gets true
  // whatever its key bits say.
  if (iohub_cnfg_unit_has_lnk(unit, 2) || iohub_cnfg_unit_has_lnk(unit, 6)) return true;
  if (iohub_cnfg_unit_has_lnk(unit, LNK_LRU_KEYS)) return sys_usr_is_lru_key_enbl();
  return false;
}

// ---- unit names ----

struct lru_name_row {
  // Compared for equality, not as a mask, so a value with two bits set, such as 0x3, matches no
  // row and is named "NA".
  uint32_t bit;
  const char* name;
};

static const lru_name_row LRU_NAMES[] = {
    {0x1, "PFD1"},     {0x2, "PFD2"},     {0x4, "MFD1"},     {0x8, "MFD2"},     {0x10, "KVR?"},
    {0x20, "KVR?"},    {0x40, "KVR?"},    {0x80, "KVR?"},    {0x100, "PXO1"},   {0x200, "PXO2"},
    {0x400, "DRU1"},   {0x800, "WYK12"},  {0x1000, "QUN1"},  {0x2000, "QUN2"},  {0x4000, "LUQ"},
    {0x8000, "WYK15"}, {0x400000, "PC1"}, {0x800000, "PC2"},
};

extern "C" int32_t sys_usr_get_lru_name(uint32_t lru, char* buf, int32_t size) {
  if (lru == 0) lru = SYS_get_this_lru();
  const char* n = "NA";
  for (const lru_name_row& r : LRU_NAMES)
    if (r.bit == lru) n = r.name;
  return UTL_strncpy(buf, n, size);
}

// ---- local time and date ----

// The date and time in seconds, local when the time format asks for it; the validity.
static uint8_t local_secs(uint32_t* secs) {
  uint8_t valid = SYS_get_date_time(secs);
  if (valid && SYS_get_time_frmt() == 1) {
    // Only the seconds within the day are converted. For 90000 the day starts at 86400 and the
    // helper receives 3600; its result is then added to 86400.
    uint32_t day = *secs - *secs % 86400;
    *secs = day + utl_utc_to_lcl_sec(nullptr, *secs % 86400);
  }
  return valid;
}

// A null out just asks for the validity. When the time is not valid, out keeps its old content, so
// the result must be checked first.
extern "C" uint8_t SYS_get_time(utl_tod_type* out) {
  uint32_t s = 0;
  uint8_t valid = local_secs(&s);
  if (valid && out) *out = utl_secs_to_time(s);
  return valid;
}

extern "C" uint8_t SYS_get_date(date_type* out) {
  uint32_t s = 0;
  uint8_t valid = local_secs(&s);
  if (valid && out) *out = utl_secs_to_date(s);
  return valid;
}

// ---- per-display records ----

struct lru_rec_row {
  uint32_t lru;
  // Registry tags of the display's 48-byte and 8-byte records.
  uint32_t tag48;
  uint32_t tag8;
};
// The first row doubles as the fallback of lru_row, so the order matters: putting another row
// first would change the records used for unlisted units.
static const lru_rec_row LRU_RECS[] = {{4, 6112, 9010}, {1, 6111, 9009}, {2, 6113, 9011}};

static const lru_rec_row& lru_row(uint32_t lru) {
  if (lru == 0) lru = SYS_get_this_lru();
  for (const lru_rec_row& r : LRU_RECS)
    if (r.lru == lru) return r;
  // An unlisted unit, or a value with several bits set, shares the records of unit 4: tags 6112
  // and 9010.
  return LRU_RECS[0];
}

extern "C" uint32_t sys_usr_lru_rec8_tag(uint32_t lru) { return lru_row(lru).tag8; }
extern "C" uint32_t sys_usr_lru_rec48_tag(uint32_t lru) { return lru_row(lru).tag48; }

// A read retried once after 100 ms while the registry is busy.
static int32_t read_retry(uint32_t tag, void* buf, uint32_t size) {
  // Only ERR_BUSY leads to a second try, and that try's result is final. The wait suspends the
  // calling task.
  int32_t r = REG_read(tag, buf, size);
  if (r == ERR_BUSY) {
    tsk_usr_suspend(REG_BUSY_RETRY_MS);
    r = REG_read(tag, buf, size);
  }
  return r;
}

// A null buffer skips its record, and two nulls give ERR_OK. If the 48-byte read fails, the 8-byte
// one is not attempted and rec8 stays untouched. With both records busy the caller is suspended
// twice, 200 ms in all.
extern "C" int32_t sys_usr_read_lru_recs(void* rec48, void* rec8, uint32_t lru) {
  int32_t r = ERR_OK;
  if (rec48) r = read_retry(sys_usr_lru_rec48_tag(lru), rec48, 48);
  if (rec8 && r == ERR_OK) r = read_retry(sys_usr_lru_rec8_tag(lru), rec8, 8);
  return r;
}

// ---- speed bugs ----

// Bug record i of the airframe configuration cache (items 6320..6349); null when the cache is not
// loaded or holds no record of that size there.
static const uint8_t* bug_rec(uint32_t i) {
  uint32_t width = 0;
  const uint8_t* rec = sys_arfrm_cnfg_field(TAG_BUG_FIRST + i, &width);
  // The exact width match lets callers copy sizeof(SYS_bug_type) bytes without a check of their
  // own. The pointer leads into the cache, not to a copy.
  return rec && width == sizeof(SYS_bug_type) ? rec : nullptr;
}

extern "C" bool sys_get_bug(uint32_t i, SYS_bug_type* out) {
  if (!out) return false;
  // The index is checked whole: one past 255 is no record either.
  const uint8_t* rec = i < SYS_BUG_CNT ? bug_rec(i) : nullptr;
  if (!rec) {
    memset(out, 0, sizeof *out);
    return false;
  }
  memcpy(out, rec, sizeof *out);
  // A record with neither name nor abbreviation counts as no bug, yet its other fields have
  // already been copied to out.
  return out->name[0] != 0 || out->abbr[0] != 0;
}

extern "C" bool sys_find_bug(const char* name, SYS_bug_type* out) {
  if (!out) return false;
  memset(out, 0, sizeof *out);
  if (!name) return false;
  const size_t len = strlen(name);
  for (uint32_t i = 0; i < SYS_BUG_CNT; ++i) {
    const uint8_t* rec = bug_rec(i);
    if (!rec) continue;
    const char* rec_name = reinterpret_cast<const char*>(rec + offsetof(SYS_bug_type, name));
    // A stored name may fill its field without a terminator, hence strnlen. Equal lengths rule out
    // prefix matches ("AB" does not find "ABC") and keep memcmp inside the field, since a longer
    // name can never match. An empty name finds the first record whose name is empty.
    if (strnlen(rec_name, SYS_BUG_NAME_SIZE) == len && memcmp(rec_name, name, len) == 0) {
      memcpy(out, rec, sizeof *out);
      return true;
    }
  }
  return false;
}

extern "C" cdp_ppi cdp_get_dspl_ppi(void) {
  static const int32_t PPI[3] = {124, 107, 86};
  uint8_t size = SYS_get_dspl_size();
  // Sizes 0, 1 and 2 pick their own entry; a larger value falls back to 124 rather than reading
  // past the table. Both axes get the same density.
  int32_t p = PPI[size < 3 ? size : 0];
  return {p, p};
}
