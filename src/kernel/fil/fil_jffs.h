// The flash file system "jffs" of the system flash: the format on flash (page tags, name and
// attribute nodes, error correction), the volume with its block states, the file records with
// their chunk maps, and the calls between its modules (fil_jffs: page layer and mount scan;
// fil_jffs_file: files, collection and the manager task; fil_jffs_malloc: fixed pools;
// fil_jffs_translation: the chunk map's second level; fil_jffs_fs: the virtual-file-system
// operations).
#pragma once
#include <cstddef>
#include <cstdint>

#include "fil_krnl.h"
#include "tsk_types.h"

enum : uint32_t {
  JFFS_UNSET = 0xFFFFDEADu,          // an unset page number
  JFFS_MAX_BLOCKS = 4096,
  JFFS_PAGE = 512,
  JFFS_TAG = 16,
  JFFS_SCRATCH = 4096,
  JFFS_BLOCK_MAX = 64 * 512,   // the largest block: 64 pages
  JFFS_REFRESH_CNT = 8,
  JFFS_NAME_MAX = 90,
  JFFS_CHUNKS = 2058,                // chunk indexes 0 to 2057
  JFFS_L1_CHUNKS = 10,
  JFFS_TPAGES = 16,
  JFFS_TPAGE_CNT = 128,
  JFFS_REC_POOL = 200,
  JFFS_TPAGE_POOL = 300,
  JFFS_WORD_POOL = 4096,
  JFFS_HASH = 16,
  JFFS_ROOT_INO = 1,
  JFFS_FIRST_INO = 6,
  JFFS_MNGR_TSK = 21,
};

// Page types.
enum : uint16_t {
  JFFS_T_NAME = 0x8001,
  JFFS_T_ATTR = 0x8002,
  JFFS_T_DATA = 0x8003,
  JFFS_T_BDATA = 0x8004,
  JFFS_MAGIC = 0xA1,
};

// Block states.
enum : uint8_t {
  JFFS_B_UNSCANNED = 0x20,
  JFFS_B_SCANNING = 0x21,
  JFFS_B_FREE = 0x22,
  JFFS_B_DIRTY = 0x23,               // every page obsolete: to be erased
  JFFS_B_CURRENT = 0x24,
  JFFS_B_FULL = 0x25,
  JFFS_B_PARTIAL = 0x26,
  JFFS_B_BAD = 0x77,
};

// Volume flags.
enum : uint8_t {
  JFFS_V_COLLECTING = 0x01,
  JFFS_V_MNGR = 0x02,
  JFFS_V_RECLAIM = 0x04,
  JFFS_V_MOUNTING = 0x08,
  JFFS_V_REFRESH = 0x10,
  JFFS_V_BBT_CHANGED = 0x20,
  JFFS_V_NEW_CHIP = 0x40,            // preparing a volume without data: failing blocks are defects
};

// Record flags.
enum : uint8_t { JFFS_R_DIR = 0x01, JFFS_R_BLOCKS = 0x02, JFFS_R_SPECIAL = 0x04 };

#pragma pack(push, 1)
struct fil_jffs_tag {
  uint8_t magic;
  uint8_t seq;
  uint16_t type;
  uint16_t ino;
  uint16_t chunk;
  uint16_t crc;
  uint16_t ecc;
  uint16_t zero;
  uint16_t tag_ecc;
};

struct fil_jffs_name_node {
  uint8_t magic;
  uint8_t seq;
  uint16_t type;
  uint32_t page_size;
  uint16_t ino;
  uint16_t hdr_ecc;
  uint16_t ecc;                      // of bytes 14 to 127
  uint16_t crc;                      // of bytes 0 to 127 with bytes 12 to 15 as 0
  uint8_t zero[12];
  uint16_t parent;
  uint16_t zero2;
  uint32_t time;
  char name[91];
  uint8_t end;
};

struct fil_jffs_attr_node {
  uint8_t magic;
  uint8_t seq;
  uint16_t type;
  uint32_t page_size;
  uint16_t ino;
  uint16_t hdr_ecc;
  uint8_t zero[6];
  uint8_t uid;
  uint8_t gid;
  uint32_t mode;
  uint32_t size;
  uint32_t atime;
  uint32_t mtime;
  uint32_t ctime;
  uint8_t zero2[12];
  uint16_t crc;                      // of bytes 0 to 51
  uint16_t ecc;                      // of bytes 0 to 53
};
#pragma pack(pop)
static_assert(sizeof(fil_jffs_tag) == 16);
static_assert(sizeof(fil_jffs_name_node) == 128);
static_assert(offsetof(fil_jffs_name_node, parent) == 28);
static_assert(offsetof(fil_jffs_name_node, name) == 36);
static_assert(sizeof(fil_jffs_attr_node) == 56);
static_assert(offsetof(fil_jffs_attr_node, uid) == 18);
static_assert(offsetof(fil_jffs_attr_node, crc) == 52);

struct fil_jffs_blk {
  uint8_t state;
  uint8_t valid;                     // valid pages
  uint8_t progs;                     // programs since the last erase
  uint8_t errs;                      // failed programs and reads
};
static_assert(sizeof(fil_jffs_blk) == 4);

struct fil_jffs_vol;

struct fil_jffs_tpage {
  uint32_t page[JFFS_TPAGE_CNT];
};

struct fil_jffs_rec {
  uint8_t flags;
  uint16_t ino;
  uint16_t parent;                   // 0 removed, 0xFFFF not yet known
  uint16_t pages;                    // data pages held
  uint16_t name_crc;
  uint32_t size;
  fil_jffs_vol* vol;
  uint32_t l1[JFFS_L1_CHUNKS];       // chunk 0 name node, 1 attribute node, 2 to 9 data
  fil_jffs_tpage* l2[JFFS_TPAGES];
  fil_jffs_rec* next;                // hash chain
  bool used;
};

struct fil_jffs_vol {
  uint8_t flags;
  uint32_t first_blk;
  uint32_t blocks;
  uint32_t ppb;
  uint32_t blk_shift;                // log2 of pages per block
  uint32_t page_shift;
  hwm_flash_info* flash;
  uint16_t corrected;
  uint16_t uncorrectable;
  uint16_t n_bad;
  uint16_t n_dirty;
  uint16_t n_free;
  uint16_t n_partial;
  uint32_t next_page;                // in the current write block; 255 none
  uint32_t cur_blk;                  // 0xFFFF none
  uint32_t search_pos;
  uint32_t last_ino;
  fil_jffs_blk* blk;
  uint8_t bbt[JFFS_MAX_BLOCKS / 8];
  alignas(4) uint8_t scratch[JFFS_SCRATCH];
  alignas(4) uint8_t run[JFFS_BLOCK_MAX];   // a block-mapped file's pages gathered for one program
  uint32_t refresh[JFFS_REFRESH_CNT];
  fil_jffs_rec* root;
  tsk_smphr_type lock;
  uint32_t lock_depth;
  fil_super_blk* sb;
  bool used;
};

// ---- format (fil_jffs) ----
uint16_t fil_jffs_ecc16(uint32_t length, const void* bytes);
// 1 corrected or no error, 0 uncorrectable; the stored ECC word may be corrected.
int32_t fil_jffs_ecc_fix(void* bytes, uint16_t* stored, uint16_t computed, uint32_t length);
uint16_t fil_jffs_crc(const void* bytes, uint32_t length);
bool fil_jffs_tag_written(const fil_jffs_tag* t);
bool fil_jffs_tag_obsolete(const fil_jffs_tag* t);
void fil_jffs_seal_tag(fil_jffs_tag* t);        // the tag's own ECC

// ---- volume lock ----
int32_t fil_jffs_lock(fil_jffs_vol* v);
void fil_jffs_unlock(fil_jffs_vol* v);

// ---- page layer (fil_jffs), under the volume lock ----
int32_t fil_jffs_read_tags(fil_jffs_vol* v, uint32_t page, void* spare, uint32_t length);
int32_t fil_jffs_read_pages(fil_jffs_vol* v, uint32_t count, uint32_t first, void* data, void* tags);
int32_t fil_jffs_check_tag(fil_jffs_vol* v, fil_jffs_tag* t, void* data, uint32_t page);
int32_t fil_jffs_check_tag_retry(fil_jffs_vol* v, uint32_t page, fil_jffs_tag* t, void* data);
int32_t fil_jffs_read_verified(fil_jffs_vol* v, fil_jffs_tag* tags, void* data, uint32_t first, uint32_t count);
int32_t fil_jffs_read_node(fil_jffs_vol* v, uint32_t page, void* buf);
int32_t fil_jffs_check_node(fil_jffs_vol* v, void* node);
int32_t fil_jffs_write_page(fil_jffs_vol* v, const void* data, uint32_t page, const fil_jffs_tag* t);
void fil_jffs_obsolete(fil_jffs_vol* v, uint32_t page);
uint8_t fil_jffs_next_seq(fil_jffs_vol* v, uint32_t page);
int32_t fil_jffs_alloc_page(fil_jffs_vol* v, bool new_chunk);
uint32_t fil_jffs_find_free_block(fil_jffs_vol* v);
int32_t fil_jffs_erase_block(fil_jffs_vol* v, uint32_t block, bool erase);
// Marks a block bad for good: state, bad-block table and the mark on flash, with a report
// unless the block is a defect found while a volume without data is prepared.
void fil_jffs_retire_block(fil_jffs_vol* v, uint32_t block);
void fil_jffs_set_state(fil_jffs_vol* v, uint32_t block, uint8_t state);
void fil_jffs_set_state_locked(fil_jffs_vol* v, uint32_t block, uint8_t state);
int32_t fil_jffs_write_chunk(fil_jffs_vol* v, const void* data, fil_jffs_tag* t, uint32_t* slot);
void fil_jffs_refresh_add(fil_jffs_vol* v, uint32_t page);
int32_t fil_jffs_mount_scan(fil_jffs_vol* v);
// Mounts a volume on a chip without making it the system's volume. A volume record that holds
// block records already (one mounted before on the same chip) keeps them.
int32_t fil_jffs_mount_chip(fil_jffs_vol* v, hwm_flash_info* flash);
// Mounts the system's flash volume.
int32_t fil_jffs_mount(fil_jffs_vol* v, hwm_flash_info* flash);
// The system's flash volume once mounted; null before.
fil_jffs_vol* fil_jffs_volume(void);
void fil_jffs_set_volume(fil_jffs_vol* v);
// The bad-block tables: loaded when the manager starts, written when changed.
void fil_jffs_load_bbt(fil_jffs_vol* v);
void fil_jffs_store_bbt(fil_jffs_vol* v);

// ---- pools (fil_jffs_malloc) ----
void fil_jffs_pools_init(void);
fil_jffs_rec* fil_jffs_alloc_rec(void);
void fil_jffs_free_rec(fil_jffs_rec* r);
fil_jffs_tpage* fil_jffs_alloc_tpage(void);
void fil_jffs_free_tpage(fil_jffs_tpage* t);
uint32_t* fil_jffs_alloc_words(uint32_t n);
fil_jffs_vol* fil_jffs_alloc_vol(void);
void fil_jffs_free_vol(fil_jffs_vol* v);
uint32_t fil_jffs_recs_used(void);
uint32_t fil_jffs_tpages_used(void);

// ---- chunk map (fil_jffs_translation) ----
uint32_t* fil_jffs_chunk_slot(fil_jffs_rec* r, uint32_t index, bool create);
void fil_jffs_chunk_clear(fil_jffs_rec* r, uint32_t first, uint32_t count);

// ---- files (fil_jffs_file), under the volume lock ----
void fil_jffs_recs_init(void);
fil_jffs_rec* fil_jffs_new_rec(fil_jffs_vol* v, int32_t ino, uint32_t mode);
fil_jffs_rec* fil_jffs_find_rec(fil_jffs_vol* v, uint32_t ino);
fil_jffs_rec* fil_jffs_next_child(fil_jffs_vol* v, uint32_t dir, fil_jffs_rec* prev);
fil_jffs_rec* fil_jffs_find_name(fil_jffs_vol* v, fil_jffs_rec* dir, const char* name, uint32_t len);
fil_jffs_rec* fil_jffs_create(fil_jffs_vol* v, fil_jffs_rec* dir, const char* name, uint32_t len, uint32_t mode);
int32_t fil_jffs_write_name(fil_jffs_vol* v, fil_jffs_rec* r, const char* name, uint32_t len);
int32_t fil_jffs_write_attr(fil_jffs_vol* v, fil_jffs_rec* r, const fil_jffs_attr_node* a);
int32_t fil_jffs_read_attr(fil_jffs_vol* v, fil_jffs_rec* r, fil_jffs_attr_node* a);
int32_t fil_jffs_read_name(fil_jffs_vol* v, fil_jffs_rec* r, fil_jffs_name_node* n);
void fil_jffs_delete(fil_jffs_vol* v, fil_jffs_rec* r);
void fil_jffs_drop_rec(fil_jffs_rec* r);        // out of its chain and back to the pool
// Every record of a volume dropped, its chunk maps given back; the flash is not changed.
void fil_jffs_forget_recs(fil_jffs_vol* v);
int32_t fil_jffs_read(fil_jffs_rec* r, void* buf, uint32_t offset, uint32_t count);
int32_t fil_jffs_write(fil_jffs_vol* v, fil_jffs_rec* r, const void* data, uint32_t offset, uint32_t count);
int32_t fil_jffs_fill(fil_jffs_vol* v, fil_jffs_rec* r, uint8_t byte, uint32_t offset, uint32_t count);
void fil_jffs_cut(fil_jffs_rec* r, fil_jffs_vol* v, uint32_t size);
uint32_t fil_jffs_register(fil_jffs_vol* v, uint32_t page, const fil_jffs_tag* t);
void fil_jffs_validate(fil_jffs_vol* v);
int32_t fil_jffs_collect(fil_jffs_vol* v, uint32_t n);
int32_t fil_jffs_relocate(fil_jffs_vol* v, uint32_t page, fil_jffs_tag* t, bool keep);
void fil_jffs_refresh(fil_jffs_vol* v);
bool fil_jffs_special_name(const char* name, uint32_t len);
// One periodic step of the manager task.
void fil_jffs_mngr_step(fil_jffs_vol* v);

// ---- the file-system type (fil_jffs_fs) ----
extern fil_fs_type fil_jffs_type;
