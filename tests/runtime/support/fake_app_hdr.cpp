// The process header of a test program that runs a library's code on the kernel test double
// without a task library of its own: one process with the one task the test calls as.
#include "tsk_usr.h"

static const int32_t TASK_IDS[] = {9};
static const tsk_hdr_type HDR = {TSK_HDR_MAGIC, 2, 1, 9, TASK_IDS, nullptr, "1.0", "pn", "test"};
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &HDR;
