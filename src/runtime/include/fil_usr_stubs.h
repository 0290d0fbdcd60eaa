// Task-side pass-through entries of the file services, and the next free numbered file name.
// The kernel's library (fil_usr.h) holds the other file stubs and utilities.
#pragma once
#include <cstdint>

#include "fil_usr.h"

extern "C" {
int32_t fil_usr_copy(int32_t dst, int32_t src);
int32_t fil_usr_delete(const char* path);
int32_t fil_usr_dyn_linker(void);
int32_t fil_usr_get_nr_errs(void);
int32_t fil_usr_mkdir(const char* path, uint32_t mode);
int32_t fil_usr_mmap(int32_t h, uint32_t addr, uint32_t len, uint32_t ofst, uint32_t prot, uint32_t flags);
int32_t fil_usr_open(const char* path, uint32_t flags, uint32_t mode);
int32_t fil_usr_read_dir_n(int32_t h, void* buf, uint32_t size, int32_t max_cnt);
int32_t fil_usr_rename(const char* from, const char* to);
int32_t fil_usr_rmdir(const char* path);
int32_t fil_usr_symlink(const char* target, const char* link);
int32_t fil_usr_sync_all(void);
// FIL_vfs_crc32's result: the CRC-32 of the file's bytes start..end (end 0: checked against the
// file's trailing CRC).
int32_t fil_usr_crc32(int32_t h, uint32_t start, uint32_t end, uint32_t* crc);
// fil_vfs_set_iattr's result: the attributes that attr->valid names, set on the open file.
int32_t fil_usr_set_iattr(int32_t h, const fil_iattr* attr);

// Writes into path the name with the first free number (0..count-1, zero-padded to the digits of
// count - 1) put in front of its last tail_len characters. ERR_OK; ERR_NOMEM when the name does not
// fit; ERR_EXIST when every number is taken.
int32_t fil_usr_next_free_name(char* path, uint32_t size, uint32_t count, uint32_t tail_len);
}
