// The kernel's file calls. Handles are per process: a handle names one word of the calling
// process's handle table and is valid in every task of that process and in no other. Results
// from -60 to -1 are error codes (utl_err.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct fil_iattr;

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

// Parameter block of the kernel's map call.
struct fil_mmap_blk {
  uint32_t addr;
  uint32_t len;
  uint32_t ofst;
};
static_assert(sizeof(fil_mmap_blk) == 12);

extern "C" {
int32_t FIL_vfs_open(const char* path, uint32_t flags, uint32_t mode);
int32_t FIL_vfs_close(int32_t h);
int32_t FIL_vfs_read(int32_t h, void* buf, uint32_t count);
int32_t FIL_vfs_read_ofst(int32_t h, void* buf, uint32_t count, const int64_t* ofst);
int32_t FIL_vfs_write(int32_t h, const void* buf, uint32_t count);
int32_t FIL_vfs_write_ofst(int32_t h, const void* buf, uint32_t count, const int64_t* ofst);
int64_t FIL_vfs_seek(int32_t h, int64_t ofst, uint32_t whence);
int32_t FIL_vfs_size(int32_t h);
int32_t FIL_vfs_truncate(int32_t h, uint32_t size, uint32_t size_hi);
int32_t FIL_vfs_fstat(int32_t h, fil_stat* st);
int32_t fil_vfs_set_iattr(int32_t h, const fil_iattr* a);
int32_t FIL_vfs_ioctl(int32_t h, uint32_t cmd, uintptr_t arg, uint32_t arg2);
int32_t FIL_vfs_mmap(int32_t h, uint32_t addr, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t flags);
int32_t FIL_vfs_mkdir(const char* path, uint32_t mode);
int32_t FIL_vfs_rmdir(const char* path);
int32_t FIL_vfs_delete(const char* path);
int32_t FIL_vfs_rename(const char* from, const char* to);
int32_t FIL_vfs_symlink(const char* target, const char* link);
int32_t FIL_vfs_copy(int32_t dst, int32_t src);
int32_t FIL_vfs_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc);
int32_t FIL_vfs_memmove_swi(const fil_memmove_args* args);
int32_t FIL_vfs_read_dir_cnt(int32_t h, void* buf, uint32_t size, int32_t max_cnt);
int32_t FIL_vfs_sync_all(void);
int32_t FIL_vfs_has_dirty_data(void);
int32_t FIL_vfs_get_nr_errs(void);
int32_t FIL_vfs_clean_invalidate_cache(int32_t h);

// Kernel test hook: after `after` further writes every write of the file calls fails (-1 disarms).
void fil_vfs_test_cut_writes(int32_t after);
// Kernel-internal.
int32_t fil_vfs_mknod(const char* path, uint32_t mode, uint16_t dev);
int32_t fil_vfs_fill(int32_t h, uint64_t ofst, uint8_t byte, uint32_t len);
int32_t fil_vfs_mmap_blk(int32_t h, const fil_mmap_blk* blk, uint32_t prot, uint32_t flags);
void fil_close_proc_files(uint32_t idx);
void fil_vfs_boot_handles(void);
// Open files in the calling process's table.
uint32_t fil_vfs_proc_open_cnt(uint32_t idx);
}
