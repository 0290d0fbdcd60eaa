// The process header that the kernel's loader finds in the monitor's task library.
#include "alertmon.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_mon_hdr;
}
