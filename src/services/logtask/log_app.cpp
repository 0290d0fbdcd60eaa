// The process header that the kernel's loader finds in the log task's library.
#include "logtask.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_log_hdr;
}
