// The process header of the client library's tests: a process of two tasks (9 and 10), so that
// the stubs that skip semaphores in a single-task process take them here.
#include "tsk_usr.h"

static const int32_t TASK_IDS[] = {9, 10};
static const tsk_hdr_type HDR = {TSK_HDR_MAGIC, 2, 2, 9, TASK_IDS, nullptr, "1.0", "pn", "clients"};
extern "C" const tsk_hdr_type* const tsk_app_hdr_ptr = &HDR;
