// System settings helpers of the pages: the position format with its notices, the chart feature
// test, and the last-word split of the database status page.
#include "sys_usr_posn.h"

#include <cstring>

#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "utl_rpt.h"

namespace {
const char SRC_POSN[] = "sys_usr_set_posn";
enum : uint32_t { LINE_POSN_FRMT = 125 };
}  // namespace

extern "C" void sys_usr_set_posn_frmt(uint8_t format) {
  if (format > SYS_POSN_FRMT_MAX) {
    UTL_rpt_err(SRC_POSN, LINE_POSN_FRMT, UTL_RPT_FATAL, nullptr);
    return;
  }
  REG_write_or_assert(SYS_POSN_FRMT_TAG, &format, 1);
  sys_usr_ntfy_units();
  geo_set_datum_ellipsoid();
  geo_notify_posn_frmt(0);
}

extern "C" uint8_t sys_usr_ftr61_in_mode(void) {
  uint8_t on = 0;
  if (sys_usr_ftr_get(SYS_FTR_CHARTS, &on) != 0 || on == 0) return 0;
  uint8_t mode = SYS_get_mode();
  return mode == 1 || mode == 2 || mode == 4 || mode == 8 ? 1 : 0;
}

extern "C" void str_split_last_word(char* text, char* out) {
  if (!out) return;
  memcpy(out, "----", 5);
  if (!text) return;
  char* blank = strrchr(text, ' ');
  if (!blank) return;
  *blank = 0;
  blank = strrchr(text, ' ');
  if (!blank) return;
  *blank = 0;
  strncpy(out, blank + 1, 4);
  out[4] = 0;
}
