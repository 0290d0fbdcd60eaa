// The kernel's file calls. Handles are per process: a handle names one word of the calling
// process's handle table and is valid in every task of that process and in no other. Results
// from -60 to -1 are error codes (utl_err.h). Every call below answers ERR_BADF for a handle that is
// not the calling process's (a handle word of no open file is a fatal report); a path call answers
// ERR_FAULT for a null or unreadable path and ERR_NAMETOOLONG for 128 characters or more (a fatal
// report in open, delete, rename, rmdir and symlink). Calls that pass on to a file system also answer
// its errors.
#pragma once
#include <cstddef>
#include <cstdint>

// Status record filled by FIL_vfs_fstat.
#pragma pack(push, 1)
struct fil_stat {
  uint16_t dev;
  uint16_t pad0;
  uint32_t mode;
  uint8_t uid;
  uint8_t gid;
  uint16_t pad1;
  uint64_t size;
  uint32_t atime;
  uint32_t mtime;
  uint32_t ctime;
  uint32_t blksize;
  uint32_t blocks;
  uint32_t attr;
  uint32_t not_fat;
  char fs_name[10];
  uint16_t pad2;
};

// Directory record written by FIL_vfs_read_dir_cnt (the name follows at offset 24).
struct fil_dirent {
  uint32_t next_pos;
  uint32_t rec_len;
  uint64_t size;
  uint32_t mtime;
  uint32_t mode;
};

// Parameter block of FIL_vfs_memmove_swi.
struct fil_memmove_args {
  int32_t dst;
  uint64_t dst_ofst;
  int32_t src;
  uint64_t src_ofst;
  uint32_t len;
};
#pragma pack(pop)
static_assert(sizeof(fil_stat) == 60);
static_assert(offsetof(fil_stat, size) == 12);
static_assert(offsetof(fil_stat, attr) == 40);
static_assert(offsetof(fil_stat, fs_name) == 48);
static_assert(sizeof(fil_dirent) == 24);
static_assert(sizeof(fil_memmove_args) == 28);

// Attribute change record of fil_vfs_set_iattr: `valid` says which fields apply.
enum : uint16_t {
  FIL_ATTR_MODE = 0x1,
  FIL_ATTR_UID = 0x2,
  FIL_ATTR_GID = 0x4,
  FIL_ATTR_SIZE = 0x8,
  FIL_ATTR_ATIME = 0x10,
  FIL_ATTR_MTIME = 0x20,
  FIL_ATTR_CTIME = 0x40,
  FIL_ATTR_ATIME_SET = 0x80,   // atime as given (else the time of the change)
  FIL_ATTR_MTIME_SET = 0x100,  // mtime as given (else the time of the change)
};

#pragma pack(push, 1)
struct fil_iattr {
  uint32_t atime;
  uint32_t mtime;
  uint32_t ctime;
  uint32_t mode;
  uint64_t size;
  uint16_t valid;
  uint8_t uid;
  uint8_t gid;
};
#pragma pack(pop)
static_assert(sizeof(fil_iattr) == 28);
static_assert(offsetof(fil_iattr, size) == 16);
static_assert(offsetof(fil_iattr, valid) == 24);

// Parameter block of the kernel's map call.
struct fil_mmap_blk {
  uint32_t addr;
  uint32_t len;
  uint32_t ofst;
};
static_assert(sizeof(fil_mmap_blk) == 12);

extern "C" {
// A handle; ERR_MFILE 40 open in the process (fatal report); ERR_NFILE 500 open; ERR_NOENT; ERR_LOOP
// a link; ERR_ISDIR a directory for writing or without 0x100; ERR_NOTDIR 0x100 on a file; ERR_EXIST;
// ERR_TXTBSY writing a file that a memory area keeps from writing.
int32_t FIL_vfs_open(const char* path, uint32_t flags, uint32_t mode);
// ERR_OK; ERR_BADF (fatal report).
int32_t FIL_vfs_close(int32_t h);
// Bytes read; ERR_BADF not open for reading; ERR_INVAL no read operation.
int32_t FIL_vfs_read(int32_t h, void* buf, uint32_t count);
// As FIL_vfs_read at *ofst (position unchanged); ERR_BADF also for an unreadable or negative offset.
int32_t FIL_vfs_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst);
// Bytes written; ERR_BADF not open for writing; ERR_INVAL no write operation.
int32_t FIL_vfs_write(int32_t h, const void* buf, uint32_t count);
// As FIL_vfs_write at *ofst (position unchanged); ERR_BADF also for an unreadable or negative offset.
int32_t FIL_vfs_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst);
// The new position; ERR_INVAL whence above 3 or a position the file refuses; ERR_SPIPE no seek operation.
int64_t FIL_vfs_seek(int32_t h, int64_t ofst, uint32_t whence);
// The size (low 32 bits); ERR_BADF.
int32_t FIL_vfs_size(int32_t h);
// ERR_OK; ERR_INVAL high word, size above 0x8000000, not a regular file open for writing; ERR_PERM
// opened for append (each a fatal report).
int32_t FIL_vfs_truncate(int32_t h, uint32_t size, uint32_t size_hi);
// ERR_OK; ERR_BADF; ERR_INVAL the file's directory entry has no inode; ERR_FAULT when st cannot be written.
int32_t FIL_vfs_fstat(int32_t h, fil_stat* st);
// The file system's result; ERR_INVAL cmd outside 101..106; ERR_NOT_SUPPORTED no ioctl operation.
int32_t FIL_vfs_ioctl(int32_t h, uint32_t cmd, uintptr_t arg, uint32_t arg2);
// Host address of the mapping; ERR_INVAL fixed address below 4096 or offset not a page multiple; ERR_BADF
// not open for reading; or the mapping's error.
int32_t FIL_vfs_mmap(int32_t h, uint32_t addr, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t flags);
// ERR_OK; ERR_EXIST; ERR_PERM the file system makes no directories.
int32_t FIL_vfs_mkdir(const char* path, uint32_t mode);
// ERR_OK; ERR_BUSY "/"; ERR_INVAL last component "."; ERR_NOT_EMPTY ".." or a non-empty directory.
int32_t FIL_vfs_rmdir(const char* path);
// ERR_OK; ERR_ISDIR ".", "..", the root or a directory; ERR_NOTDIR file with a trailing slash; ERR_NOENT.
int32_t FIL_vfs_delete(const char* path);
// ERR_OK; ERR_EXDEV across mounts; ERR_BUSY "." or ".."; ERR_NOENT; ERR_NOTDIR trailing slash on a file;
// ERR_INVAL into its own subtree; ERR_NOT_EMPTY the new name holds the old.
int32_t FIL_vfs_rename(const char* from, const char* to);
// ERR_OK; ERR_EXIST; ERR_PERM the file system has no symbolic links.
int32_t FIL_vfs_symlink(const char* target, const char* link);
// ERR_OK; ERR_BADF not open for writing / reading; ERR_INVAL no operations; or the first I/O error.
int32_t FIL_vfs_copy(int32_t dst, int32_t src);
// ERR_OK (*crc set); ERR_INTEGRITY trailing CRC wrong (end 0); ERR_INVAL empty range or file of 5 bytes or
// less; ERR_BADF; ERR_IO short read, or the read's error; ERR_FAULT crc not writable.
int32_t FIL_vfs_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc);
// ERR_OK; ERR_FAULT unreadable block; ERR_BADF; ERR_INVAL range outside the source or no operations;
// or the first I/O error.
int32_t FIL_vfs_memmove_swi(const fil_memmove_args* args);
// Bytes filled, 0 at the end; ERR_INVAL not one record fits; ERR_NOSPC max_cnt stops the first record;
// ERR_FAULT buf null or not writable.
int32_t FIL_vfs_read_dir_cnt(int32_t h, void* buf, uint32_t size, int32_t max_cnt);
// Changes the attributes that a->valid names (the record is read from the caller's memory): the
// permission bits of the mode (the file type stays), owner, group, times and size; the change
// time becomes the time of the change. ERR_OK; ERR_FAULT unreadable record; ERR_BADF; ERR_INVAL
// a size change of anything but a regular file open for writing; ERR_PERM a size change of a file
// opened for append; ERR_FBIG a size beyond what a file holds; or the file system's error.
int32_t fil_vfs_set_iattr(int32_t h, const fil_iattr* a);
// ERR_OK, or the first write-back error.
int32_t FIL_vfs_sync_all(void);
// 1 when any inode or block buffer is dirty, else 0.
int32_t FIL_vfs_has_dirty_data(void);
// Write-back errors since start (inodes and block buffers).
int32_t FIL_vfs_get_nr_errs(void);
// ERR_OK or the write-back error; ERR_BADF also for a file that a memory area maps.
int32_t FIL_vfs_clean_invalidate_cache(int32_t h);

}

// The dynamic linker's start of a task library (the task side passes it through).
extern "C" int32_t FIL_vfs_dyn_linker(void);
