// The kernel's copy of the file-call stubs and the file utilities built on the file calls.
// A zip-entry handle (fil_zip_is_hndl) goes to the zip library, every other handle to the file
// calls. Results from -60 to -1 are error codes.
#pragma once
#include <cstdint>

#include "fil_pvg.h"

// Result bits of fil_usr_compare.
enum : uint32_t {
  FIL_CMP_FIRST_NEWER = 0x2,    // or, when times were compared, the sizes differ
  FIL_CMP_SECOND_NEWER = 0x4,
  FIL_CMP_DIFFERENT = 0x8,      // sizes, a file shorter than 4 bytes, or the last 4 bytes
  FIL_CMP_NO_STAT = 0x20,       // a file could not be examined
};

// Options of fil_usr_compare.
enum : uint32_t {
  FIL_CMP_CONTENT = 0x1,        // sizes and the last 4 bytes
  FIL_CMP_TIMES = 0x2,          // modification times and sizes
};

enum : uint32_t { FIL_DEV_INFO_SIZE = 32 };

extern "C" {
// Stubs that route zip-entry handles.
int32_t fil_usr_close(int32_t h);
int32_t fil_usr_close_chk(int32_t h);
int32_t fil_usr_read(int32_t h, void* buf, uint32_t count);
int32_t fil_usr_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst);
int64_t fil_usr_seek64(int32_t h, int64_t ofst, uint32_t whence);
int64_t fil_usr_seek(int32_t h, int32_t ofst, uint32_t whence);
int32_t fil_usr_fstat(int32_t h, fil_stat* st);

// Pass-through stubs.
int64_t fil_usr_size(int32_t h);
int32_t fil_usr_truncate(int32_t h, uint32_t size, uint32_t size_hi);
int32_t fil_usr_write(int32_t h, const void* buf, uint32_t count);
int32_t fil_usr_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst);
int32_t fil_usr_read_dir_cnt(int32_t h, void* buf, uint32_t size);
int32_t fil_usr_memmove(int32_t dst, int32_t dst_ofst, int32_t src, int32_t src_ofst, uint32_t len);

// File utilities.
int32_t fil_usr_copy_file(const char* dst, const char* src);
bool fil_usr_exists(const char* path);
bool fil_usr_dir_exists(const char* path);
int32_t fil_usr_dev_info(int32_t h, void* info);
int32_t fil_usr_mkdir_parents(const char* path, uint32_t mode);
int32_t fil_usr_set_times(int32_t h, const uint32_t* atime, const uint32_t* mtime);
uint32_t fil_usr_compare(const char* a, const char* b, uint32_t options);
int32_t fil_usr_copy_dir(const char* src, const char* dst);
int32_t fil_usr_rm_dir_tree(const char* path);
}
