// The process header that the kernel's loader finds in the 3D terrain library.
#include "m3d.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_m3d_hdr;
}
