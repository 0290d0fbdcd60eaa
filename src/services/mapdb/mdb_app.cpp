// The process header that the kernel's loader finds in the map-database library.
#include "mapdb.h"

extern "C" {
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_mdb_hdr;
}
