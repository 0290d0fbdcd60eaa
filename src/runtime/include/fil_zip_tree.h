// Zip archives of whole files and directory trees on the task side, over the kernel's zip
// library: zipping files and trees, extracting entries into directories, testing entries and
// passwords, listing sizes, deleting entries, and zip entries read as files.
#pragma once
#include <cstdint>

#include "fil_zip.h"

enum : uint32_t {
  FIL_ZIP_TREE_SMPHR = 10,        // guards the shared copy and compression buffers
  FIL_ZIP_TREE_BUF_SIZE = 4096,   // copy buffer, and compressed-data buffer
  // The zlib work area: inflating with window bits 15, and deflating with window bits 12 and
  // memory level 5 (whose 64-bit stream state no longer fits the 38,584 bytes of a 32-bit build).
  FIL_ZIP_INFLATE_WORK = 46920,
  FIL_ZIP_SRC_MAX = 127,          // longest source path of fil_zip_dir
  FIL_ZIP_PATH_MAX = 167,         // longest target path of an extraction
  FIL_ZIP_DIR_BATCHES = 200000,   // directory batches read by one walk at most
  FIL_ZIP_CEN_SIZE = 46,
};

// Flags of the adding calls.
enum : uint32_t {
  FIL_ZIP_FL_LEVEL = 0x07,     // 0 stored, 1..4 deflate levels 1, 3, 6, 9, 5..7 stored
  FIL_ZIP_FL_DIRS = 0x10,      // store subdirectories as entries of their own
  FIL_ZIP_FL_TMP_FILE = 0x20,  // keep the central directory in a work file while adding
};

// A central directory record as fil_zip_get_dir_entry reads it.
struct fil_zip_dir_ent {
  uint32_t cen_ofst;              // offset of the central record in the archive
  uint8_t cen[FIL_ZIP_CEN_SIZE];  // its 46-byte header as stored
  char* name;                     // caller's buffer for the name (terminated)
  uint16_t name_size;
  int32_t name_len;               // -1 when not read
  uint8_t* extra;                 // caller's buffer for the extra field
  uint16_t extra_size;
  int32_t extra_len;              // -1 when not read
};

// Fields of the central header.
enum : uint32_t {
  FIL_ZIP_CEN_FLAGS = 8, FIL_ZIP_CEN_METHOD = 10, FIL_ZIP_CEN_TIME = 12, FIL_ZIP_CEN_DATE = 14, FIL_ZIP_CEN_CRC = 16,
  FIL_ZIP_CEN_CSIZE = 20, FIL_ZIP_CEN_USIZE = 24, FIL_ZIP_CEN_NAME_LEN = 28, FIL_ZIP_CEN_EXTRA_LEN = 30,
  FIL_ZIP_CEN_COMMENT_LEN = 32, FIL_ZIP_CEN_EXT_ATTR = 38, FIL_ZIP_CEN_LH_OFST = 42,
};

extern "C" {
// Whole-archive operations: each opens the archive, works and closes it. A null or empty
// password is none.
int32_t fil_zip_dir(const char* arch, uint32_t flags, const char* src_dir, const char* prefix, const char* password);
int32_t fil_zip_file(const char* arch, uint32_t flags, const char* src, const char* name, const char* password);
// The extractions give ERR_PERM (-34) for an entry the password does not open, ERR_INTEGRITY
// (-14) for data that fails its check.
int32_t fil_zip_extract_file(const char* arch, const char* entry, const char* dir, const char* new_name,
                             const char* password);
int32_t fil_zip_extract_all(const char* arch, const char* dir, const char* password);
// As fil_zip_extract_all with the bytes inflated counted against *budget (lowered by each byte
// written): an entry that would pass it is removed and ends the extraction with ERR_FBIG (-13);
// an entry whose name could leave dir (absolute, a drive, a ".." step) is skipped and the
// others extracted, giving ERR_NAMETOOLONG (-21) at the end.
int32_t fil_zip_extract_all_lim(const char* arch, const char* dir, const char* password, uint32_t* budget);
bool fil_zip_has_entry(const char* arch, const char* entry, const char* password);
// The sum of the uncompressed sizes, or a negative error.
int64_t fil_zip_get_total_size(const char* arch, const char* password);
// 0; ERR_INTEGRITY (-14) for the first entry that fails its check (a wrong password too); open errors.
int32_t fil_zip_test_all(const char* arch, const char* password);
// 0 when the password opens the first encrypted entry (or nothing is encrypted); ERR_PERM (-34)
// when it does not; the archive's open error.
int32_t fil_zip_chk_password(const char* arch, const char* password);

// Operations on an open archive.
int32_t fil_zip_get_entry_cnt(fil_zip_arch* a);
int32_t fil_zip_get_dir_entry(fil_zip_arch* a, int32_t idx, fil_zip_dir_ent* rec);
int64_t fil_zip_sum_sizes(fil_zip_arch* a, int32_t first, int32_t last);
int32_t fil_zip_test_entries(fil_zip_arch* a, int32_t first, int32_t last);
// 0 and the index of the first encrypted entry at or after from; -1 when none.
int32_t fil_zip_find_encrypted(fil_zip_arch* a, int32_t from, int32_t* idx);
// Extracts entry idx to dir + "/" + (new_name or its own name). ERR_INVAL a bad argument, a
// directory name over 164 characters or an unsafe name (a ".." component, a leading "/" or "\",
// a drive letter); ERR_NAMETOOLONG (-21) a target path over 167 characters; the entry's or the
// file's error, with a partial file deleted.
int32_t fil_zip_extract_entry(fil_zip_arch* a, int32_t idx, const char* dir, const char* new_name);
// Entries first..last; stops at the first error but ERR_NAMETOOLONG; ERR_NAMETOOLONG when any
// entry gave it, else the last result.
int32_t fil_zip_extract_range(fil_zip_arch* a, const char* dir, int32_t first, int32_t last);
int32_t fil_zip_add_path(fil_zip_arch* a, uint32_t flags, const char* path, const char* name);
int32_t fil_zip_add_dir_path(fil_zip_arch* a, uint32_t flags, const char* dir, char* path, uint32_t path_size,
                             char* name, uint32_t name_size);
int32_t fil_zip_add_dir_entries(fil_zip_arch* a, uint32_t flags, char* path, uint32_t path_size, char* name,
                                uint32_t name_size);
int32_t fil_zip_add_file_hndl(fil_zip_arch* a, uint32_t flags, int32_t fh, const char* name);
int32_t fil_zip_del_entry(fil_zip_arch* a, int32_t idx);
int32_t fil_zip_del_entry_name(fil_zip_arch* a, const char* name);
int32_t fil_zip_set_aes_strength(fil_zip_arch* a, uint32_t strength);
int32_t fil_zip_use_tmp_file(fil_zip_arch* a, int32_t fh);
int32_t fil_zip_stat_entry(fil_zip_arch* a, const char* name, fil_stat* st);
// The extra field of this id in the central record at rec->cen_ofst (re-read from the archive):
// its length with its 4-byte header, and its first len bytes in buf; ERR_INVAL for a bad
// argument, a record without that field, or one that cannot be read there.
int32_t fil_zip_get_extra(fil_zip_arch* a, const fil_zip_dir_ent* rec, uint8_t* buf, uint16_t len, uint16_t id);

// Zip-entry handles read as files.
int32_t fil_zip_fstat_hndl(int32_t h, fil_stat* st);
int32_t fil_zip_read_hndl(int32_t h, void* buf, uint32_t len);
int32_t fil_zip_rewind_hndl(int32_t h);
// The standard CRC-32 of the entry's data, rewound and read to its end: true when it read
// through its integrity check (crc then holds the CRC), false for a bad handle, no crc, or a
// failed read.
bool fil_zip_hndl_crc(int32_t h, uint32_t* crc);
// The same from the entry's position to its end, continuing *crc (the standard CRC-32 of the
// bytes before; none: 0), into *crc when given.
bool fil_zip_hndl_crc_cont(int32_t h, uint32_t* crc);
// An entry's data copied to an open file is the kernel's fil_zip_extract (handle, file, buffer,
// size).
}
