// A task library of the tests (process 2, task 9) carrying the test application's runtime; it
// exports its process header and the table of the runtime's entries that the tests call.
#include "rt_tst_lib.h"

#include "fil_zip_test.h"
#include "fil_zip_usr.h"
#include "tsk_usr.h"

static const int32_t TASK_IDS[] = {9};
extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_rt_tst_hdr;
const tsk_hdr_type tsk_rt_tst_hdr = {TSK_HDR_MAGIC, 2, 1, 9, TASK_IDS, nullptr, "1.0", "pn", "rt_tst"};
// The library's own reference for its runtime (not exported: the kernel has one of its own).
extern const tsk_hdr_type* const tsk_app_hdr_ptr;
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_rt_tst_hdr;
TSK_EXPORT extern const rt_tst_fns rt_tst_lib_fns;
const rt_tst_fns rt_tst_lib_fns = {
    fil_zip_dir,           fil_zip_file,          fil_zip_extract_file,     fil_zip_extract_all,
    fil_zip_has_entry,     fil_zip_get_total_size, fil_zip_test_all,        fil_zip_chk_password,
    fil_zip_get_entry_cnt, fil_zip_get_dir_entry, fil_zip_sum_sizes,        fil_zip_find_encrypted,
    fil_zip_extract_range, fil_zip_del_entry,     fil_zip_del_entry_name,   fil_zip_set_aes_strength,
    fil_zip_stat_entry,    fil_zip_fstat_hndl,    fil_zip_read_hndl,        fil_zip_rewind_hndl,
    fil_zip_add_path,      fil_zip_get_extra,     fil_zip_hndl_crc,         fil_zip_hndl_crc_cont,
    fil_zip_add_file_hndl, fil_zip_open,          fil_zip_close,            fil_zip_open_member,
    fil_zip_close_hndl,    mal_init,              mal_add_pool,             mal_alloc,
    mal_free,              tsk_usr_reply_msg,     tsk_usr_get_smphr_stats,  tsk_usr_get_mon_data,
    cpu_usr_empty_trace,   FIL_zip_test,
};
}
