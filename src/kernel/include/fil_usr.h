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
// Stubs that route zip-entry handles: results are those of the zip library's entry calls or of the
// file calls; a zip-entry handle of no open entry is ERR_BADF.
int32_t fil_usr_close(int32_t h);
// As fil_usr_close; ERR_BADF for 0 or an error value, without a call.
int32_t fil_usr_close_chk(int32_t h);
int32_t fil_usr_read(int32_t h, void* buf, uint32_t count);
// Entry: ERR_FAULT unreadable offset; ERR_INVAL offset outside 0..INT32_MAX or not reached; else the read.
int32_t fil_usr_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst);
// Entry: ERR_INVAL for an offset outside 32 bits; else the entry seek's new position or error.
int64_t fil_usr_seek64(int32_t h, int64_t ofst, uint32_t whence);
int64_t fil_usr_seek(int32_t h, int32_t ofst, uint32_t whence);
int32_t fil_usr_fstat(int32_t h, fil_stat* st);

// Pass-through stubs: the results of the file calls.
// FIL_vfs_size sign-extended.
int64_t fil_usr_size(int32_t h);
int32_t fil_usr_truncate(int32_t h, uint32_t size, uint32_t size_hi);
int32_t fil_usr_write(int32_t h, const void* buf, uint32_t count);
int32_t fil_usr_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst);
int32_t fil_usr_read_dir_cnt(int32_t h, void* buf, uint32_t size);
int32_t fil_usr_memmove(int32_t dst, int32_t dst_ofst, int32_t src, int32_t src_ofst, uint32_t len);

// File utilities.
// ERR_OK; the error of opening either file, or of FIL_vfs_copy.
int32_t fil_usr_copy_file(const char* dst, const char* src);
// True when the path opens for reading.
bool fil_usr_exists(const char* path);
// True when the path opens as a directory.
bool fil_usr_dir_exists(const char* path);
// Control 106's result; on an error the record is cleared and the error returned; ERR_FAULT null info.
int32_t fil_usr_dev_info(int32_t h, void* info);
// The result of the last FIL_vfs_mkdir (ERR_OK when there was none); ERR_FAULT or ERR_NAMETOOLONG path.
int32_t fil_usr_mkdir_parents(const char* path, uint32_t mode);
// ERR_OK; ERR_FAULT unreadable time; ERR_BADF; or the attribute change's error.
int32_t fil_usr_set_times(int32_t h, const uint32_t* atime, const uint32_t* mtime);
// FIL_CMP_* result bits; 0 when nothing compared differs.
uint32_t fil_usr_compare(const char* a, const char* b, uint32_t options);
// ERR_OK; the first error (fatal report, except a missing source: ERR_NOENT); ERR_INVAL an entry that
// is neither file nor directory or a bad record; ERR_NAMETOOLONG a joined path too long.
int32_t fil_usr_copy_dir(const char* src, const char* dst);
// ERR_OK; the first error met; ERR_NOT_EMPTY when entries remain that cannot be listed or removed.
int32_t fil_usr_rm_dir_tree(const char* path);
// Opens "<dir>/<name>" for each of the count directories in turn and answers the first valid
// handle, else the last result (ERR_NOENT when no path was tried); ERR_INVAL when the name begins
// with "/" or flags has the create bit; ERR_NAMETOOLONG when a joined path reaches 128 characters.
int32_t fil_open_in_dirs(const char* name, const char* const* dirs, uint32_t count, uint32_t flags);
// fil_open_in_dirs in the one directory "/mnt/sys_nand0".
int32_t fil_open_sys(const char* name, uint32_t flags);
}
