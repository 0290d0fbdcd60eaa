// The map container reader's own tables and the helpers its modules share: the volume records,
// the handles, the directory look-up cache, the block cache and the region reads under them.
#pragma once
#include <cstdint>

#include "mdb_img.h"

constexpr uint32_t MDB_IMG_ADDR_EMPTY = 0xFFFFFFFFu;
constexpr uint32_t MDB_IMG_VOL_SHIFT = 30;
constexpr uint32_t MDB_IMG_SCTR_BITS = 0x3FFFFFFFu;
constexpr uint32_t MDB_IMG_SLOTS_PER_ENTRY = 240;

// Directory entry layout.
constexpr uint32_t MDB_DIR_IN_USE = 0x00, MDB_DIR_NAME = 0x01, MDB_DIR_SIZE = 0x0C, MDB_DIR_FLAGS = 0x10,
                   MDB_DIR_PART = 0x11, MDB_DIR_CLSTRS = 0x20;
constexpr uint16_t MDB_DIR_NO_CLSTR = 0xFFFF;

struct mdb_img_blk {
  mdb_img_blk* next;
  uint32_t addr;    // sector address, or empty
  uint16_t refs;
  uint8_t data[MDB_IMG_SCTR_SIZE];
};

struct mdb_img_dir_ce {
  char name[11];
  uint8_t flags;    // bit 4 valid, bits 5-6 volume
  uint8_t part;
  uint16_t sctr;
  uint32_t stamp;
};

struct mdb_img_tbls {
  mdb_img_vol vol[MDB_IMG_VOL_CNT];
  mdb_img_file file[MDB_IMG_FILE_CNT];
  mdb_img_dir_ce dir[MDB_IMG_DIR_CACHE_CNT];
  uint32_t dir_stamp;
  mdb_img_blk blk[MDB_IMG_BLK_CNT];
  mdb_img_blk* head;
};

extern mdb_img_tbls mdb_img_t;

inline uint32_t mdb_img_addr(uint32_t vol, uint32_t sctr) { return (vol << MDB_IMG_VOL_SHIFT) | (sctr & MDB_IMG_SCTR_BITS); }
inline uint32_t mdb_img_file_vol(const mdb_img_file* f) { return (f->flags >> MDB_IMG_FILE_VOL_SHIFT) & 3u; }
inline uint16_t mdb_img_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t mdb_img_le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Semaphore 9, taken until it is had.
void mdb_img_lock(void);
void mdb_img_unlock(void);

// One sector of a volume's region into buf: 0, or -1 on any region error.
int32_t mdb_img_read_sctr(uint32_t addr, uint8_t* buf);
// The block of a sector address with a reference taken: 0 and *blk, or -1 (read error, no free
// buffer). Under the semaphore.
int32_t mdb_img_blk_fetch(uint32_t addr, mdb_img_blk** blk);
// Drops one reference; a block no longer referenced goes to the head of the list.
void mdb_img_blk_drop(mdb_img_blk* blk);
// The free buffer released longest ago, emptied, as a work sector (none when every one is held).
mdb_img_blk* mdb_img_blk_take_work(void);
// Empties every unreferenced block of the volume.
void mdb_img_blk_forget_vol(uint32_t vol);
void mdb_img_blk_init(void);

// Mounts a volume into its cleared record with buf as the work sector: 0 mounted, else why not.
int32_t mdb_img_mount(uint32_t vol, uint8_t* buf);
