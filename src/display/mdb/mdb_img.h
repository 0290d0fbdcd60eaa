// The map container reader: the map container images of flash regions 7 (basemap, volume 0) and
// 25 (airport diagrams, volume 1), their directory of 512-byte entries and cluster-allocated
// subfiles, read through a shared cache of 512-byte blocks with 32 open-file handles. Each process
// that compiles the reader in has its own tables; kernel semaphore 9 guards them. The reader never
// writes to an image.
#pragma once
#include <cstdint>

constexpr uint32_t MDB_IMG_VOL_CNT = 2;
constexpr uint32_t MDB_IMG_FILE_CNT = 32;
constexpr uint32_t MDB_IMG_DIR_CACHE_CNT = 32;
constexpr uint32_t MDB_IMG_BLK_CNT = 132;
constexpr uint32_t MDB_IMG_SCTR_SIZE = 512;
constexpr uint32_t MDB_IMG_SMPHR = 9;
constexpr uint32_t MDB_IMG_DESC_LEN = 51;

// Reader results.
constexpr int32_t MDB_IMG_OK = 0;
constexpr int32_t MDB_IMG_FAIL = -1;
constexpr int32_t MDB_IMG_PAST_END = -2;
constexpr int32_t MDB_IMG_NOT_FOUND = -3;

// Volume flags.
constexpr uint8_t MDB_IMG_VOL_CONTIG = 0x01;
// Handle flags: bits 0-1 the directory entry's flag bits, bits 5-6 the volume.
constexpr uint8_t MDB_IMG_FILE_IN_USE = 0x10;
constexpr uint8_t MDB_IMG_FILE_ENTRY_FLAGS = 0x03;
constexpr uint32_t MDB_IMG_FILE_VOL_SHIFT = 5;

struct mdb_img_vol {
  uint8_t mounted;
  uint8_t sctr_exp;
  uint8_t clstr_exp;
  uint16_t hdr_word_a;
  uint16_t hdr_word_b;
  uint8_t hdr_byte_c;
  uint8_t dir_start_byte;   // header 0x40 as stored
  char hdr_chars[9];        // header 0x30
  char desc[MDB_IMG_DESC_LEN];
  uint8_t flags;            // MDB_IMG_VOL_CONTIG
  uint16_t dir_sctr_cnt;
  uint16_t sctr_size;
  uint16_t sctr_mask;
  uint16_t clstr_mask;
  uint16_t clstr_cnt;
  uint16_t used_clstr_cnt;
  uint8_t hdr_3b;
  uint8_t hdr_3c;
  uint16_t hdr_date;        // header 0x39
  uint16_t hdr_3d;
  uint8_t hdr_3e;
  uint8_t hdr_3f;
  uint32_t img_base;        // region sector that carries the signature
  uint32_t sctrs_per_entry; // 240 x 2^clstr_exp
  uint32_t bytes_per_entry;
  uint32_t dir_start;       // image sector of the first directory entry
};

struct mdb_img_blk;

struct mdb_img_file {
  char name[8];
  char type[3];
  uint8_t flags;
  uint32_t size;
  uint32_t pos;          // callers may set it before a read
  uint32_t blk_sctr;     // file sector whose block is loaded; "none" cannot be reached by a file
  uint32_t last_entry;   // image sector of the part entry last found
  uint32_t blk_addr;     // sector address of the loaded block
  mdb_img_blk* blk;      // the loaded block, or none
  uint16_t part0_hint;   // image sector of the part-0 entry
};

struct mdb_img_vol_info {
  uint16_t sctr_size;
  uint16_t sctrs_per_clstr;
  uint16_t clstr_cnt;
  uint16_t used_clstr_cnt;
  uint16_t hdr_word_a;
  uint16_t hdr_word_b;
  uint8_t hdr_byte_c;
  uint8_t dir_start_byte;
  char hdr_chars[9];
  uint8_t hdr_3b;
  uint8_t hdr_3c;
  uint16_t hdr_date;
  uint16_t hdr_3d;
  uint8_t hdr_3e;
  uint8_t hdr_3f;
  char desc[MDB_IMG_DESC_LEN];
};

// Sets up the tables; once per process before anything else.
void mdb_img_init(void);
// Asks the kernel for the status of regions 7 and 25 and remounts both volumes.
void mdb_img_updt_rgn_status(void);
// Closes every handle of the volume, forgets its cached blocks and look-ups and mounts it again;
// nothing for a volume of 2 or more.
void mdb_img_remount(uint32_t vol);
// 0; -1 for a volume out of range or not mounted.
int32_t mdb_img_get_vol_info(uint32_t vol, mdb_img_vol_info* info);
// 0 with the handle in *slot (position 0, no block loaded); -1 bad path, no free handle, volume
// not mounted; -3 no such file. hint: image sector of the part-0 entry found before, or -1.
int32_t mdb_img_open(mdb_img_file** slot, const char* path, int16_t hint);
// 0; -1 when the slot holds no open handle.
int32_t mdb_img_close(mdb_img_file** slot);
// 0 with n bytes copied from the position, which advances; -1 not open; -2 when n is negative or
// position + n exceeds the file size (nothing read); else a block load's error.
int32_t mdb_img_read(mdb_img_file* f, void* buf, int32_t n);
// The bytes readable in place at the position (to the end of its sector and of the file), with
// *out in the cached block; 0 at the end of the file or on a load error (*out then none).
uint32_t mdb_img_peek(mdb_img_file* f, const uint8_t** out);
// 0 with the handle's position and the bytes left from it to the end of its sector (no further
// than the file's end); -1 when the handle is not open.
int32_t mdb_img_get_pos(const mdb_img_file* f, uint32_t* pos, uint32_t* left);
// Writes the handle's name (cut at the first space, NUL-terminated); none, or the handle itself
// when it is not open.
mdb_img_file* mdb_img_get_name(mdb_img_file* f, char name[9]);
// 0 for region 7, 1 for region 25, 4 for any other.
uint32_t mdb_img_rgn_to_vol(uint16_t rgn);
// A cached block is never written back: the reader does not write images; always -1.
int32_t mdb_img_wrt_blk(uint32_t sctr_addr, const void* data);
