// System event log: each software update becomes one entry stamped with the date and the
// power-up count; when the log is full the entry of the oldest power-up gives way.
#include "sys_log.h"

#include <cstring>

#include "reg_pvg.h"
#include "sys_pvg.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "sys_log";

enum : uint32_t {
  LINE_BAD_TYPE = 139,
  TAG_PWRP_STATS = 2,    // reg_tag_pwrp_stats
};

// HWM_pwr_up_stat_type
struct pwr_up_stat {
  uint32_t pwr_up_cnt;
  uint32_t pwr_up_secs;
};
static_assert(sizeof(pwr_up_stat) == 8);

static void fill_entry(SYS_log_evnt_type* e, SYS_log_entry_type type, const void* data, uint32_t size) {
  memset(e, 0, sizeof *e);
  e->valid = 1;
  e->type = type;
  if (size) memcpy(e->data, data, size < SYS_LOG_DATA_SIZE ? size : SYS_LOG_DATA_SIZE);
  uint32_t now = 0;
  if (SYS_pvg_var_ctrl(SYS_VAR_DATE_TIME, &now) == ERR_OK) e->date_time = now;
  pwr_up_stat st{};
  if (REG_read(TAG_PWRP_STATS, &st, sizeof st) != ERR_OK) st = {};
  e->pwr_up_cnt = st.pwr_up_cnt;
  e->pwr_up_secs = st.pwr_up_secs;
}

// The first free slot, or when every slot is taken the one of the lowest power-up count.
static uint32_t pick_slot(void) {
  SYS_log_evnt_type e;
  uint32_t oldest = SYS_LOG_FIRST_TAG;
  uint32_t oldest_cnt = UINT32_MAX;
  for (uint32_t t = SYS_LOG_FIRST_TAG; t <= SYS_LOG_LAST_TAG; ++t) {
    if (REG_read(t, &e, sizeof e) != ERR_OK || !e.valid) return t;
    if (e.pwr_up_cnt < oldest_cnt) {
      oldest_cnt = e.pwr_up_cnt;
      oldest = t;
    }
  }
  return oldest;
}

extern "C" int32_t sys_log_add(SYS_log_entry_type type, const void* data, uint32_t size) {
  if (type != SYS_LOG_ENTRY_SW_UPDATE) {
    UTL_rpt_err(SRC, LINE_BAD_TYPE, UTL_RPT_FATAL, "bad log entry type");
    return ERR_INVAL;
  }
  if (size && !data) return ERR_INVAL;
  SYS_log_evnt_type e;
  fill_entry(&e, type, data, size);
  return REG_write(pick_slot(), &e, sizeof e);
}

extern "C" int32_t SYS_pvg_log_write(SYS_log_entry_type type, const void* data, uint32_t size) {
  return sys_log_add(type, data, size);
}

extern "C" int32_t SYS_pvg_log_search(uint32_t first, uint32_t options, SYS_log_evnt_type* out) {
  if (first >= SYS_LOG_SLOT_CNT || options != 0) return ERR_INVAL;
  SYS_log_evnt_type e;
  for (uint32_t slot = first; slot < SYS_LOG_SLOT_CNT; ++slot) {
    if (REG_read(SYS_LOG_FIRST_TAG + slot, &e, sizeof e) != ERR_OK || !e.valid) continue;
    if (out) memcpy(out, &e, sizeof e);
    return static_cast<int32_t>(slot);
  }
  return ERR_NOENT;
}
