// The process header that the kernel's loader finds in the navigation process's task library.
#include "navapp.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_nav_hdr;
}
