// Local time from UTC with the pilot's offset.
#include "utl_posn.h"

#include "sys_pilot_prof_pvg.h"

enum : int64_t { SECS_PER_DAY = 86400 };

extern "C" uint32_t utl_utc_to_lcl_sec(uint32_t* out, uint32_t utc_sec) {
  int64_t s = static_cast<int64_t>(utc_sec) + SYS_get_utc_time_ofst();
  if (s < 0) s = s % SECS_PER_DAY + SECS_PER_DAY;
  uint32_t v = static_cast<uint32_t>(s);
  if (out) *out = v;
  return v;
}
