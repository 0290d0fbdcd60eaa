// The test application's runtime carried by a task library of the tests' own, so that it runs on
// the kernel with its own copies of the runtime: the entries a test calls from inside a kernel
// task, through the one table the library exports besides its process header.
#pragma once
#include <cstdint>

#include "fil_zip_tree.h"
#include "mal_pool.h"
#include "tst_usr_stubs.h"

struct rt_tst_fns {
  int32_t (*zip_dir)(const char*, uint32_t, const char*, const char*, const char*);
  int32_t (*zip_file)(const char*, uint32_t, const char*, const char*, const char*);
  int32_t (*extract_file)(const char*, const char*, const char*, const char*, const char*);
  int32_t (*extract_all)(const char*, const char*, const char*);
  bool (*has_entry)(const char*, const char*, const char*);
  int64_t (*total_size)(const char*, const char*);
  int32_t (*test_all)(const char*, const char*);
  int32_t (*chk_password)(const char*, const char*);
  int32_t (*entry_cnt)(fil_zip_arch*);
  int32_t (*dir_entry)(fil_zip_arch*, int32_t, fil_zip_dir_ent*);
  int64_t (*sum_sizes)(fil_zip_arch*, int32_t, int32_t);
  int32_t (*find_encrypted)(fil_zip_arch*, int32_t, int32_t*);
  int32_t (*extract_range)(fil_zip_arch*, const char*, int32_t, int32_t);
  int32_t (*del_entry)(fil_zip_arch*, int32_t);
  int32_t (*del_entry_name)(fil_zip_arch*, const char*);
  int32_t (*set_aes_strength)(fil_zip_arch*, uint32_t);
  int32_t (*stat_entry)(fil_zip_arch*, const char*, fil_stat*);
  int32_t (*fstat_hndl)(int32_t, fil_stat*);
  int32_t (*read_hndl)(int32_t, void*, uint32_t);
  int32_t (*rewind_hndl)(int32_t);
  int32_t (*add_path)(fil_zip_arch*, uint32_t, const char*, const char*);
  int32_t (*get_extra)(fil_zip_arch*, const fil_zip_dir_ent*, uint8_t*, uint16_t, uint16_t);
  bool (*hndl_crc)(int32_t, uint32_t*);
  bool (*hndl_crc_cont)(int32_t, uint32_t*);
  int32_t (*add_file_hndl)(fil_zip_arch*, uint32_t, int32_t, const char*);
  // The archive calls of the kernel's zip library, as the runtime's code reaches them.
  int32_t (*open)(const char*, uint32_t, fil_zip_arch*, const char*);
  int32_t (*close)(fil_zip_arch*);
  int32_t (*open_member)(const char*, const char*, const char*, fil_zip_arch*);
  int32_t (*close_hndl)(int32_t);
  // MAL pools.
  mal_pool_tbl* (*mal_init)(void);
  int32_t (*mal_add_pool)(const mal_pool_cnfg*);
  void* (*mal_alloc)(uint32_t, int32_t);
  void (*mal_free)(void*, int32_t);
  // Task stubs.
  uint32_t (*reply_msg)(uint32_t, const tsk_reply_type*);
  uint32_t (*get_smphr_stats)(uint32_t, void*);
  uint32_t (*get_mon_data)(int32_t, void*, uint32_t);
  // The processor trace.
  int32_t (*empty_trace)(const void*);
  // The FIL TEST page's zip-archive suite (input and output directories).
  int32_t (*zip_suite)(const char*, const char*);
};

extern "C" const rt_tst_fns rt_tst_lib_fns;
