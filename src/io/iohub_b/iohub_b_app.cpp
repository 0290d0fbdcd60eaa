// The process header that the kernel's loader finds in I/O process B's task library.
#include "tsk_usr.h"

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iohub_b_hdr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_iohub_b_hdr;
}
