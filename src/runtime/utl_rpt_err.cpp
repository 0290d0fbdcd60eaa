// The task-side error report: every module of a task library reports a broken assumption
// here. The 640-byte record is logged, or for a fatal report the own process is killed with a
// restart request and the record.
#include "utl_rpt_err.h"

#include <cstring>

#include "hwm_usr.h"
#include "sys_pvg.h"
#include "tsk_usr.h"
#include "utl.h"

enum : uint32_t {
  RPT_SEVERITY = 0x3,
  RPT_FILE_LEN = 20,
  RPT_MSG_SIZE = 100,
  RPT_VRSN_SIZE = 8,
  RPT_TASK_NAME_SIZE = 40,
  RPT_NO_TEMP = 0x7FFF,
  TSK_INFO_OWN_NAME = 1,
  KILL_RESTART = 1,
};

static const char DBG_TAG[] = " DBGA";

// The module name: the text after the last backslash, at most 20 characters.
static void put_file_name(char* field, const char* path) {
  if (!path) return;
  const char* base = strrchr(path, '\\');
  base = base ? base + 1 : path;
  size_t n = strnlen(base, RPT_FILE_LEN);
  memcpy(field, base, n);
}

extern "C" void UTL_bld_err_rec(int32_t code, const char* file, uint32_t line, const char* text,
                                HWM_err_rprt_type* rec) {
  uint32_t id = tsk_usr_get_id();
  rec->tsk_id = id;
  rec->tsk_ms_timer = tsk_usr_get_timer();
  char name[RPT_TASK_NAME_SIZE] = {};
  tsk_usr_get_tsk_info(name, TSK_INFO_OWN_NAME, id, sizeof name);
  name[sizeof name - 1] = 0;
  rec->temp_c = RPT_NO_TEMP;
  UTL_strncpy(rec->sw_vrsn, UTL_SW_VRSN, RPT_VRSN_SIZE);
  rec->err = code;
  uint32_t dt = 0;
  SYS_get_date_time(&dt);
  rec->date_time = dt;
  rec->line_nmbr = line;
  put_file_name(rec->file_name, file);
  UTL_strncpy(rec->msg, text ? text : name, RPT_MSG_SIZE);
}

extern "C" int32_t UTL_rpt_err_rec(const char* file, uint32_t line, uint32_t flags, const char* text,
                                   HWM_err_rprt_type* rec) {
  bool fatal = (flags & RPT_SEVERITY) != 0;
  UTL_bld_err_rec(fatal ? UTL_RPT_CODE_FATAL : UTL_RPT_CODE_LOGGED, file, line, text, rec);
  if (flags & UTL_RPT_DEBUG) utl_strncat(rec->msg, DBG_TAG, RPT_MSG_SIZE);
  if (fatal) return tsk_usr_kill_process(TSK_PROC_CALLER, KILL_RESTART, rec->err, rec);
  return hwm_usr_log_err(rec);
}

extern "C" void UTL_rpt_err(const char* file, uint32_t line, uint32_t flags, const char* msg) {
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  UTL_rpt_err_rec(file, line, flags, msg, &rec);
}
