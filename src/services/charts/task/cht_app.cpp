// The process header that the kernel's loader finds in the chart service's library.
#include "tsk_usr.h"

extern "C" {
extern const tsk_hdr_type tsk_cht_hdr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cht_hdr;
}
