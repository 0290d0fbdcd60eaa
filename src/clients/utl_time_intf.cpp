// Elapsed time of the client libraries on the kernel's millisecond clock.
#include "utl_time_intf.h"

#include "tsk_usr.h"

extern "C" float utl_get_elapsed_sec(uint32_t ms_time) {
  return static_cast<float>(tsk_usr_get_timer() - ms_time) * 0.001f;
}
