// The process header that the kernel's loader finds in the map task's library.
#include "mpm.h"

extern "C" {
extern const tsk_hdr_type tsk_mpm_hdr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_mpm_hdr;
}
