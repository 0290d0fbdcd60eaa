// A task library of the tests (process 2, task 9) carrying the SYSTEM UPLOAD page's archive,
// export and configuration-module calls; it exports its process header and their table.
#include "upld_tst_lib.h"

#include "tsk_usr.h"

static const int32_t TASK_IDS[] = {9};
extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_upld_tst_hdr;
const tsk_hdr_type tsk_upld_tst_hdr = {TSK_HDR_MAGIC, 2, 1, 9, TASK_IDS, nullptr, "1.0", "pn", "upld_tst"};
extern const tsk_hdr_type* const tsk_app_hdr_ptr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_upld_tst_hdr;
TSK_EXPORT extern const upld_tst_fns upld_tst_lib_fns;
const upld_tst_fns upld_tst_lib_fns = {cnfg_upld_open_arch, cnfg_upld_remove_tree, cnfg_upld_export,
                                       cnfg_upld_updt_start, cnfg_upld_updt_tick, fil_zip_test_arch};
}
