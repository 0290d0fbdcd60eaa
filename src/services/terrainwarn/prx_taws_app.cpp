// The process header that the kernel's loader finds in the terrain-awareness library.
#include "prx_taws.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_prx_taws_hdr;
}
