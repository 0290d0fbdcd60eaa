// The process header that the kernel's loader finds in the database manager's library.
#include "dbmgr.h"
#include "tsk_usr.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_dbm_hdr;
}
