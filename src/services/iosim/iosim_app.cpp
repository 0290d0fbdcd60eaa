// The process header that the kernel's loader finds in the simulation I/O process's task library.
#include "iosim.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_iosim_hdr;
}
