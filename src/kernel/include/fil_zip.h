// The zip library: archives in the file system read and written through the file calls, with
// stored and deflated entries, WinZip AES entries (read and written) and traditional PKWARE
// encryption (read only). Single-disk archives without ZIP64 records or data descriptors.
//
// An archive is opened into a caller-owned context. An open entry is a record of the kernel's
// pool of open entries, which lies in simulated memory: its handle is the record's address + 1,
// a 32-bit value whose two low bits read 01, so the file stubs can tell it from a file handle
// and the library can check any value it is given before touching the record.
#pragma once
#include <cstddef>
#include <cstdint>

#include <zlib.h>

#include "fil_pvg.h"
#include "fil_zip_aes.h"

enum : uint32_t {
  FIL_ZIP_PASSWORD_MAX = 64,
  FIL_ZIP_NAME_MAX = 167,         // names looked up and output paths of extraction
  FIL_ZIP_SEARCH_MAX = 65557,     // end record (22) + the longest comment
  FIL_ZIP_ENT_CNT = 32,           // open entries at a time, all callers together
  FIL_ZIP_POOL_ADDR = 0x5F400000u,  // the pool of open entries and the kernel's shared buffers
  FIL_ZIP_POOL_SIZE = 0x40000u,
  FIL_ZIP_KRNL_IO_SIZE = 4096,    // the kernel helpers' shared I/O buffer
  FIL_ZIP_KRNL_WORK_SIZE = 46920, // and their zlib work area (inflate, window bits 15)
  FIL_ZIP_ENT_CLOSED = 0xCCCCCCCCu,
};

// Option flags of an entry.
enum : uint32_t {
  FIL_ZIP_OPT_NO_CHECK = 0x1,     // skip the integrity check at the end; direct seeks in stored entries
  FIL_ZIP_OPT_DIRECT_SEEK = 0x2,  // direct seeks in stored entries
  FIL_ZIP_OPT_AES = 0x4,          // encrypt a new entry with AES
};

// Entry open flags (file open flags).
enum : uint32_t {
  FIL_ZIP_O_WRITE = 0x2,
  FIL_ZIP_O_READ = 0x4,
  FIL_ZIP_O_CREAT = 0x8,
};

// Context of an open archive, owned by the caller; cleared by open and close.
struct fil_zip_arch {
  int32_t eocd_ofst;          // offset of the end record, -1 until found
  int32_t out_fh;             // file that holds the central directory
  uint8_t eocd[22];           // copy of the end record
  int32_t cache_idx;          // lookup cache: last entry looked up (-1 when empty)
  int32_t cache_ofst;         // and its central header's offset
  char password[FIL_ZIP_PASSWORD_MAX + 1];
  uint8_t strength;           // AES strength of new entries (1, 2, 3)
  int32_t fh;                 // archive file
  uint32_t size;              // archive file size
  int32_t open_cnt;           // open entries
  uint8_t state;              // FIL_ZIP_ARCH_* bits
};

enum : uint8_t {
  FIL_ZIP_ARCH_VALID = 0x01,
  FIL_ZIP_ARCH_NEW = 0x02,    // created empty by this open
  FIL_ZIP_ARCH_CD_FILE = 0x04,  // the central directory lives in out_fh
  FIL_ZIP_ARCH_WRITING = 0x08,  // an entry is being written
  FIL_ZIP_ARCH_CHANGED = 0x10,  // entries were added
};

// Entry-open parameter block, filled by the caller.
struct fil_zip_open_prm {
  uint32_t opts;              // FIL_ZIP_OPT_*
  char* name_buf;             // receives the name when reading; holds it when creating
  uint16_t name_size;
  const char* password;       // null: the archive's password
  uint8_t* extra_buf;         // receives or holds the extra field
  uint16_t extra_size;
  uint8_t* io_buf;            // for compressed data
  uint32_t io_size;
  void* work;                 // memory for the zlib stream's allocations
  uint32_t work_size;
  int32_t window_bits;        // 15
  uint8_t level;              // 0 = store
  int32_t mem_level;          // as zlib takes it
};


// An open entry (a record of the kernel's pool).
struct fil_zip_ent {
  uint32_t magic;             // FIL_ZIP_ENT_OPEN while open, FIL_ZIP_ENT_CLOSED after
  uint32_t opts;
  uint32_t oflags;
  int32_t idx;
  uint8_t cen[46];            // copy of the central header
  char* name;
  uint16_t name_size;
  uint8_t* extra;
  uint16_t extra_size;
  uint32_t lh_ofst;           // local header
  uint32_t data_ofst;         // first byte of the data (past salt and verifier)
  uint32_t raw_start;         // first byte after the local header
  // stream state
  uint32_t crc;
  uint32_t csize_left;
  uint32_t usize_left;
  uint32_t rd_ofst;           // next compressed byte to read
  uint8_t* io;
  uint32_t io_size;
  uint32_t io_pos;
  uint32_t io_len;
  uint8_t* work;
  uint32_t work_size;
  uint32_t work_used;
  z_stream zs;
  uint8_t z_state;            // 0 none, 1 inflate, 2 deflate
  uint8_t z_end;              // the stream ended
  uint8_t failed;             // a read error ends the entry
  char password[FIL_ZIP_PASSWORD_MAX + 1];
  // encryption
  uint8_t enc;                // 0 none, 1 traditional, 2 AES
  uint32_t keys[3];
  fil_zip_aes_ctx aes;
  uint8_t key_mat[66];        // AES key, MAC key, verifier
  uint8_t salt[16];
  uint8_t mac_stored[10];
  uint8_t mac_calc[10];
  uint8_t mac_done;
  uint8_t keys_ready;         // key_mat holds the keys of salt
  uint8_t skip_check;         // a direct seek skipped data: no integrity check this pass
  uint8_t aes_x[7];           // data of the AES extra field
  uint8_t strength;
  uint8_t vendor_ver;
  uint16_t real_method;
  // writing
  uint32_t wr_ofst;           // write mark: where the next compressed bytes go
  uint32_t csize;             // compressed bytes written
  uint32_t usize;             // bytes taken
  uint8_t level;
  char wname[FIL_ZIP_NAME_MAX + 1];   // name and extra field of a new entry
  uint8_t wextra[11];
  fil_zip_arch* arch;
};

extern "C" {
// Archives.
// ERR_OK; ERR_INVAL null context, password too long or not a valid archive; the file open's error.
int32_t fil_zip_open(const char* path, uint32_t flags, fil_zip_arch* a, const char* password);
// ERR_OK or the first error of writing the central directory or closing; ERR_INVAL invalid context.
int32_t fil_zip_close(fil_zip_arch* a);
// ERR_OK; ERR_INVAL context not writable, already moved, writing an entry, or a bad fh; ERR_NFILE a
// full archive (it takes no entry, so its directory stays); file-call errors.
int32_t fil_zip_use_cd_file(fil_zip_arch* a, int32_t fh);
// The index of the first match from first (case-insensitive); ERR_NOENT none; ERR_INVAL bad archive or name.
int32_t fil_zip_find_entry(fil_zip_arch* a, const char* name, int32_t first);
// Entries: a zip-entry handle; ERR_INVAL invalid arguments, write flag on an existing entry, or a bad
// header; ERR_NOENT no such entry; ERR_NFILE no free entry or the archive full; ERR_BUSY an entry is
// being written; ERR_PERM wrong password; ERR_IO the new header not written.
int32_t fil_zip_open_entry(fil_zip_arch* a, const char* name, uint32_t flags, const fil_zip_open_prm* prm);
int32_t fil_zip_open_entry_idx(fil_zip_arch* a, int32_t idx, uint32_t flags, const fil_zip_open_prm* prm);
// Bytes produced (0 at the end); ERR_BADF invalid entry; ERR_INTEGRITY corrupt data or failed check;
// ERR_INVAL an entry being written or an unknown method; the file's read error.
int32_t fil_zip_read(fil_zip_ent* e, void* buf, uint32_t len);
// Compressed bytes written by this call; ERR_BADF; ERR_INVAL not writing or finished; ERR_FBIG over 4 GB.
int32_t fil_zip_write(fil_zip_ent* e, const void* data, uint32_t len);
// The new position; ERR_BADF; ERR_INVAL out of range, bad whence or an entry being written; read errors.
int32_t fil_zip_seek(fil_zip_ent* e, int32_t ofst, uint32_t whence);
// ERR_OK or the error of finishing a written entry; ERR_BADF invalid entry.
int32_t fil_zip_close_ent(fil_zip_ent* e);
// ERR_OK; ERR_BADF invalid handle or null st.
int32_t fil_zip_fstat(int32_t hndl, fil_stat* st);
// True when the whole entry reads back and passes its integrity check.
bool fil_zip_verify_ent(int32_t hndl, uint32_t* crc);
// The same for an open entry record; false for none.
bool fil_zip_ent_check(fil_zip_ent* e, uint32_t* crc);
// ERR_OK; ERR_BADF; ERR_INVAL no buffer; ERR_IO short write or entry not read to its end; read or file errors.
int32_t fil_zip_extract(int32_t hndl, int32_t out_fh, void* buf, uint32_t size);
// ERR_OK; ERR_INVAL bad archive, directory or an unsafe name; ERR_BUSY kernel buffers taken; the entry's
// open, create or extract error.
int32_t fil_zip_extract_to_dir(fil_zip_arch* a, int32_t idx, const char* dir, const char* name);
// ERR_OK; ERR_INTEGRITY an entry failed or did not open; ERR_INVAL bad range; ERR_BUSY buffers taken.
int32_t fil_zip_verify_range(fil_zip_arch* a, int32_t first, int32_t last);
// As fil_zip_verify_range over every entry, or fil_zip_open's error.
int32_t fil_zip_verify_arch(const char* path, const char* password);
// ERR_OK; ERR_INVAL null argument; fil_zip_open's, fil_zip_find_entry's or fil_zip_extract_to_dir's error.
int32_t fil_zip_extract_named(const char* path, const char* entry, const char* dir, const char* out_name,
                              const char* password);
// fil_zip_fstat of the entry; ERR_INVAL null argument; ERR_BUSY buffers taken; the entry open's error.
int32_t fil_zip_stat_named(fil_zip_arch* a, const char* name, fil_stat* st);

// Handle forms used by the file stubs; results as those of the entry calls.
// The open entry, or null.
fil_zip_ent* fil_zip_hndl_to_ent(int32_t hndl);
int32_t fil_zip_close_hndl(int32_t hndl);
// True for a value that is no handle: 0 and the error codes -60 to -1.
bool fil_hndl_is_bad(int32_t hndl);
// Seek then read; ERR_INVAL when the seek does not reach ofst.
int32_t zip_entry_read_ofst(int32_t hndl, void* buf, uint32_t len, int32_t ofst);
int32_t zip_entry_seek(int32_t hndl, int32_t ofst, uint32_t whence);

// The password of the system archive "/mnt/sys_nand0/sys_files.tkz"; "" when the setting is missing.
const char* fil_zip_sys_files_password(void);
// The password of the splash archive "/mnt/sys_nand0/splsh_scrn.zip" (the card loader's splash
// setting); "" when the setting is missing.
const char* fil_zip_splash_password(void);
// The password of the raster chart archives on the data cards; "" when the setting is missing.
const char* fil_zip_chart_password(void);
// Open entries (all callers).
uint32_t fil_zip_open_ent_cnt(void);
}

// True for a value that is a zip-entry handle by its form (non-zero, not an error code, low
// bits 01); whether it names an open entry is fil_zip_hndl_to_ent's question.
inline bool fil_zip_is_hndl(int32_t h) {
  uint32_t v = static_cast<uint32_t>(h);
  return v != 0 && v < 0xFFFFFFC4u && (v & 3u) == 1u;
}
