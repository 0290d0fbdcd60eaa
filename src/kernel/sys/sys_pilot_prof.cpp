// Pilot profiles: switching the current-profile link, carrying the profile over to the other
// display, restoring the active profile when the registry starts, and keeping a profile's units
// within the ones this airframe allows.
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_ftr_pvg.h"
#include "sys_pilot_prof_pvg.h"
#include "tsk_pvg.h"
#include "utl_err.h"
#include "utl_hooks.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_pilot_prof";

enum : uint32_t {
  LINE_PATH_LONG = 201,
  LINE_NO_DIR = 215,
  PROF_STORE = 3,
  XFER_MAX_SIZE = 1000,      // larger profile tags are not carried over
  XFIL_BLOCK = 10,
  XFIL_PAUSE_MS = 100,
  NAME_CMP_LEN = 35,         // enough to tell the default profile's path from any other
  TAG_FFLOW_UNITS = 3002,
  TAG_FUEL_UNITS = 3003,
  TAG_TEMP_UNITS = 3007,
  TAG_POSN_FRMT = 3010,
  TAG_NAV_ALARM = 3022,
  NAV_ALARM_SIZE = 8,
  COPY_DIR_BUF = 1024,
};

static const char TEMP_LINK[] = "/symlinks/crnt_usr_temp_link";

// Write counts of the previous profile's tags while an activation carries a profile over.
static uint16_t g_prev_cnt[SYS_PROF_TAG_CNT];
static uint8_t g_xfer_buf[XFER_MAX_SIZE];
static bool g_unit_chk_on;

// ---- small helpers ----

static const reg_tag_desc* prof_desc(uint32_t tag) {
  return &reg_intf_store_tbl[PROF_STORE].desc[tag - SYS_PROF_TAG_FIRST];
}

static bool carried_over(uint32_t tag) {
  const reg_tag_desc* d = prof_desc(tag);
  return (d->flags & REG_TAG_XFIL) && d->size < XFER_MAX_SIZE;
}

// A profile lives directly in the profile directory: one name, no "." or "..", no separators.
static bool in_prof_dir(const char* path) {
  size_t dir_len = strlen(SYS_PROF_DIR);
  if (strncmp(path, SYS_PROF_DIR, dir_len) != 0) return false;
  const char* name = path + dir_len;
  if (!name[0] || !strcmp(name, ".") || !strcmp(name, "..")) return false;
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\' || static_cast<uint8_t>(*c) < 0x20) return false;
  return true;
}

static bool dir_opens(const char* path) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_DIRECTORY, 0);
  if (h < 0) return false;
  FIL_vfs_close(h);
  return true;
}

static void write_u8(uint32_t tag, uint8_t v) { REG_write(tag, &v, 1); }

static void note_prev_counts(void) {
  for (uint32_t t = SYS_PROF_TAG_FIRST; t <= SYS_PROF_TAG_LAST; ++t) {
    uint16_t& cnt = g_prev_cnt[t - SYS_PROF_TAG_FIRST];
    cnt = 0;
    if (!carried_over(t)) continue;
    reg_tag_rec_hdr hdr{};
    if (reg_read(t, g_xfer_buf, prof_desc(t)->size, &hdr) == ERR_OK) cnt = hdr.write_cnt;
  }
}

// The new profile's values become newer than the old ones on both displays.
static void bump_counts(void) {
  for (uint32_t t = SYS_PROF_TAG_FIRST; t <= SYS_PROF_TAG_LAST; ++t) {
    if (!carried_over(t)) continue;
    uint32_t size = prof_desc(t)->size;
    if (REG_read(t, g_xfer_buf, size) != ERR_OK) continue;
    uint16_t cnt = static_cast<uint16_t>(g_prev_cnt[t - SYS_PROF_TAG_FIRST] + 1);
    REG_write_no_xfil(t, g_xfer_buf, size, &cnt);
  }
}

static void send_profile(void) {
  write_u8(SYS_PROF_TAG_ACTIVATING, 1);
  for (uint32_t t = SYS_PROF_TAG_FIRST; t <= SYS_PROF_TAG_LAST; t += XFIL_BLOCK) {
    uint32_t n = SYS_PROF_TAG_LAST + 1 - t < XFIL_BLOCK ? SYS_PROF_TAG_LAST + 1 - t : XFIL_BLOCK;
    REG_xfil_tags(t, static_cast<int32_t>(n));
    TSK_pvg_suspend(XFIL_PAUSE_MS);
  }
  TSK_pvg_suspend(XFIL_PAUSE_MS);
  write_u8(SYS_PROF_TAG_ACTIVATING, 0);
}

// Copies the regular files of one directory into another.
static void copy_dir_files(const char* from, const char* to) {
  int32_t d = FIL_vfs_open(from, FIL_O_READ | FIL_O_DIRECTORY, 0);
  if (d < 0) return;
  static uint8_t buf[COPY_DIR_BUF];
  static char src[FIL_PATH_MAX], dst[FIL_PATH_MAX];
  for (int i = 0; i < 1000; ++i) {   // bounded: a profile holds a handful of files
    int32_t used = FIL_vfs_read_dir_cnt(d, buf, sizeof buf, -1);
    if (used <= 0) break;
    for (uint32_t p = 0; p + sizeof(fil_dirent) < static_cast<uint32_t>(used);) {
      fil_dirent e;
      memcpy(&e, buf + p, sizeof e);
      if (e.rec_len <= sizeof e) break;
      char name[FIL_NAME_MAX + 1] = {};
      uint32_t name_len = e.rec_len - static_cast<uint32_t>(sizeof e);
      memcpy(name, buf + p + sizeof e, name_len < FIL_NAME_MAX ? name_len : FIL_NAME_MAX);
      p += e.rec_len;
      if ((e.mode & FIL_S_IFMT) != FIL_S_IFREG) continue;
      if (snprintf(src, sizeof src, "%s/%s", from, name) >= static_cast<int>(sizeof src)) continue;
      if (snprintf(dst, sizeof dst, "%s/%s", to, name) >= static_cast<int>(sizeof dst)) continue;
      int32_t s = FIL_vfs_open(src, FIL_O_READ, 0);
      if (s < 0) continue;
      int32_t w = FIL_vfs_open(dst, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (w >= 0) {
        FIL_vfs_copy(w, s);
        FIL_vfs_close(w);
      }
      FIL_vfs_close(s);
    }
  }
  FIL_vfs_close(d);
}

// ---- unit check ----

static bool ftr_on(uint32_t item) {
  uint8_t v = 0;
  return SYS_pvg_ftr_get(item, &v) == ERR_OK && v != 0;
}

struct unit_step {
  uint8_t from;
  uint32_t item;   // the feature that allows the unit
  uint8_t to;
  uint8_t companion;
};

// Fuel units: each disallowed unit passes on to the next, taking its fuel-flow unit along.
static const unit_step FUEL_STEPS[] = {
    {13, SYS_FTR_FUEL_GAL_UNITS_ALLOWED, 16, 17}, {16, SYS_FTR_FUEL_IG_UNITS_ALLOWED, 19, 20},
    {19, SYS_FTR_FUEL_KG_UNITS_ALLOWED, 26, 27},  {26, SYS_FTR_FUEL_LT_UNITS_ALLOWED, 24, 25},
    {24, SYS_FTR_FUEL_LB_UNITS_ALLOWED, 13, 14},
};
static const unit_step TEMP_STEPS[] = {
    {4, SYS_FTR_CELS_UNITS_ALLOWED, 10, 0},
    {10, SYS_FTR_FAH_UNITS_ALLOWED, 4, 0},
};
static const unit_step POSN_STEPS[] = {
    {0, SYS_FTR_POSN_DM_FRMT_ALLOWED, 1, 0},
    {1, SYS_FTR_POSN_DMS_FRMT_ALLOWED, 2, 0},
    {2, SYS_FTR_POSN_MGRS_FRMT_ALLOWED, 3, 0},
    {3, SYS_FTR_POSN_UTM_FRMT_ALLOWED, 0, 0},
};

// Runs one cascade on a 1-byte unit tag (and its companion tag, when given); true on a change.
template <size_t N>
static bool run_steps(uint32_t tag, uint32_t companion_tag, const unit_step (&steps)[N]) {
  uint8_t unit = 0, comp = 0;
  if (REG_read(tag, &unit, 1) != ERR_OK) return false;
  if (companion_tag && REG_read(companion_tag, &comp, 1) != ERR_OK) return false;
  uint8_t new_unit = unit, new_comp = comp;
  for (const unit_step& s : steps) {
    if (new_unit != s.from || ftr_on(s.item)) continue;
    new_unit = s.to;
    new_comp = s.companion;
  }
  if (new_unit == unit && new_comp == comp) return false;
  REG_write(tag, &new_unit, 1);
  if (companion_tag) REG_write(companion_tag, &new_comp, 1);
  return true;
}

static bool chk_nav_alarm(void) {
  uint8_t data[NAV_ALARM_SIZE];
  if (REG_read(TAG_NAV_ALARM, data, sizeof data) != ERR_OK) return false;
  if (data[0] != 1 || ftr_on(SYS_FTR_ARV_ALRT_ENABLE)) return false;
  data[0] = 0;
  REG_write(TAG_NAV_ALARM, data, sizeof data);
  return true;
}

extern "C" void sys_prof_chk_units(void) {
  if (!g_unit_chk_on) return;
  bool changed = run_steps(TAG_FUEL_UNITS, TAG_FFLOW_UNITS, FUEL_STEPS);
  changed |= run_steps(TAG_TEMP_UNITS, 0, TEMP_STEPS);
  changed |= run_steps(TAG_POSN_FRMT, 0, POSN_STEPS);
  changed |= chk_nav_alarm();
  if (changed) reg_data_lost();
}

// ---- activation ----

static int32_t check_prof_path(const char* path) {
  if (!path || strnlen(path, SYS_PROF_PATH_SIZE) >= SYS_PROF_PATH_SIZE) {
    UTL_rpt_err(SRC, LINE_PATH_LONG, UTL_RPT_FATAL, "profile path too long");
    return ERR_INVAL;
  }
  if (!in_prof_dir(path)) return ERR_INVAL;
  if (!dir_opens(path)) {
    UTL_rpt_err(SRC, LINE_NO_DIR, UTL_RPT_FATAL, path);
    return ERR_DONT_EXISTS;
  }
  return ERR_OK;
}

static int32_t switch_link(const char* path) {
  FIL_vfs_delete(TEMP_LINK);   // left over from an activation cut short
  int32_t r = FIL_vfs_symlink(path, TEMP_LINK);
  if (r == ERR_OK) r = FIL_vfs_rename(TEMP_LINK, SYS_PROF_CRNT_LINK);
  return r;
}

extern "C" int32_t SYS_pvg_actvte_pilot_prof(const char* path, uint8_t transfer) {
  int32_t r = check_prof_path(path);
  if (r != ERR_OK) return r;
  if (transfer) {
    note_prev_counts();
    REG_xfil_tags(SYS_PROF_TAG_ACTIVATING, 1);
  }
  r = switch_link(path);
  if (r != ERR_OK) return r;
  REG_init_reg(PROF_STORE);
  if (transfer) bump_counts();
  char name[SYS_PROF_PATH_SIZE] = {};
  strncpy(name, path, sizeof name - 1);
  REG_write(SYS_PROF_TAG_ACTV_NAME, name, sizeof name);
  write_u8(SYS_PROF_TAG_ACTIVATING, 0);
  sys_prof_chk_units();
  if (transfer) send_profile();
  return ERR_OK;
}

extern "C" int32_t SYS_get_utc_time_ofst(void) {
  int32_t ofst = 0;
  const int32_t dflt = 0;
  REG_read_or_write_dflt(SYS_PROF_TAG_TIME_OFST, &ofst, sizeof ofst, &dflt);
  return ofst;
}

// ---- registry start ----

extern "C" void sys_prof_restore(void) {
  char dflt[SYS_PROF_PATH_SIZE] = SYS_PROF_DFLT_PATH;
  char name[SYS_PROF_PATH_SIZE] = {};
  if (REG_read_or_write_dflt(SYS_PROF_TAG_ACTV_NAME, name, sizeof name, dflt) != ERR_OK) memcpy(name, dflt, sizeof name);
  name[sizeof name - 1] = 0;
  if (memcmp(name, dflt, NAME_CMP_LEN) != 0) {
    if (in_prof_dir(name) && dir_opens(name))
      SYS_pvg_actvte_pilot_prof(name, 0);
    else
      REG_write(SYS_PROF_TAG_ACTV_NAME, dflt, sizeof dflt);
  }
  if (!dir_opens(SYS_PROF_FCTRY_PATH) && FIL_vfs_mkdir(SYS_PROF_FCTRY_PATH, 0x755) == ERR_OK)
    copy_dir_files(SYS_PROF_DFLT_PATH, SYS_PROF_FCTRY_PATH);
  g_unit_chk_on = dir_opens(SYS_PROF_FCTRY_PATH);
}

// Local times of the utilities are converted with the profile's UTC offset.
[[maybe_unused]] static const bool g_ofst_hooked = (utl_time_set_ofst_hook(SYS_get_utc_time_ofst), true);
