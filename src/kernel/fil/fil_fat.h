// The FAT file system of the data cards ("fat"): FAT12, FAT16 and FAT32 volumes with long names,
// read and written through the block buffers of the card device. Shared between the volume and
// file side (fil_fat) and the directory side (fil_fat_dir).
#pragma once
#include <cstdint>

#include "fil_krnl.h"
#include "hwm_krnl.h"

enum : uint32_t {
  FAT_SEM = 70,
  FAT_EOC = 0x0FFFFFFF,          // end of chain as fat_access reports it
  FAT_DIR_MAX = 0x200000,        // largest directory, bytes
  FAT_ENTRY = 32,
  FAT_IOCTL_VOLUME = 102,
  FAT_IOCTL_SET_VOLUME = 103,
  FAT_IOCTL_SPACE = 104,
  FAT_VOLUME_LEN = 48,
  FAT_SPACE_LEN = 24,
};

enum : uint8_t {
  FAT_ATTR_RO = 0x01,
  FAT_ATTR_HIDDEN = 0x02,
  FAT_ATTR_SYS = 0x04,
  FAT_ATTR_VOLUME = 0x08,
  FAT_ATTR_DIR = 0x10,
  FAT_ATTR_ARCH = 0x20,
  FAT_ATTR_LFN = 0x0F,
  FAT_ATTR_KEEP = 0x2E,
};

// Volume data of a mounted card.
struct fat_vol {
  bool used;
  fil_super_blk* sb;
  fil_inode_obj* dev;        // the card's device node
  uint32_t sect_size;
  uint32_t sect_bits;
  uint32_t sec_per_clus;
  uint32_t clus_bits;        // log2 of the cluster size in bytes
  uint32_t fats;
  uint32_t fat_bits;         // 12, 16 or 32
  uint32_t fat_start;
  uint32_t fat_len;          // sectors per FAT
  uint32_t root_entries;     // FAT12/16
  uint32_t root_start;
  uint32_t data_start;
  uint32_t total_sectors;
  uint32_t clusters;
  uint32_t root_cluster;     // FAT32
  uint32_t fsinfo;           // FAT32
  int32_t free_cnt;          // -1 unknown
  uint32_t next_free;
  uint32_t dir_per_sect;
  uint32_t dir_per_sect_bits;
  uint32_t serial;
  char label[12];
};

// File data of an inode of a FAT volume.
struct fat_ino {
  uint32_t stored_start;     // as stored in the entry
  uint32_t start;            // start of the chain, 0 for an empty file
  uint32_t run;              // clusters after the start known to follow it consecutively
  int32_t cache_idx;         // one-entry lookup cache, -1 when empty
  uint32_t cache_clus;
  uint64_t alloc;            // bytes covered by allocated sectors
  uint8_t attr;
  uint8_t ctime_cs;
  uint32_t pos;              // (sector << entries-per-sector shift) | index; 0 for the root
  bool root;
};

fat_vol* fat_vol_of(const fil_super_blk* sb);
fat_ino* fat_i(const fil_inode_obj* i);
bool fat_is_root(const fil_inode_obj* i);
// The stored attribute bits of a file (hidden, system, volume, archive).
void fat_set_attr(fil_inode_obj* i, uint32_t attr);

// Last FAT diagnostic.
void fat_msg(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
const char* fat_last_msg(void);

int32_t fat_access(fat_vol* v, uint32_t n, int64_t value);
uint32_t fat_cluster_of(fil_inode_obj* i, uint32_t k);
uint32_t fat_bmap(fil_inode_obj* i, uint32_t sector);
int32_t fat_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create);
int32_t fat_add_cluster(fil_inode_obj* i);
// The first zeroed buffer of a new directory cluster (a use for the caller), or an error.
hwm_buf_head* fat_extend_dir(fil_inode_obj* dir, int32_t* err);
// A cluster allocated on its own (a chain of one) with its sectors zeroed: the first sector's
// buffer (a use for the caller) and the cluster, or null and the error.
hwm_buf_head* fat_zeroed_cluster(fat_vol* v, uint32_t* cluster, int32_t* err);
// A cluster that no entry or chain reaches marked free again.
void fat_free_cluster(fat_vol* v, uint32_t c);
// Every dirty buffer of the card written to it now; or only the one buffer.
int32_t fat_write_card(fat_vol* v);
int32_t fat_write_buffer(hwm_buf_head* bh);
int32_t fat_free_from(fil_inode_obj* i, uint32_t keep);
int32_t fat_truncate(fil_inode_obj* i);
int32_t fat_count_free(fat_vol* v);
fil_inode_obj* fat_fill_inode(fat_vol* v, const uint8_t* de, uint32_t pos);
int32_t fat_write_inode(fil_inode_obj* i, uint32_t wait);
uint32_t fat_date_to_time(uint16_t date, uint16_t time);
void fat_time_to_date(uint32_t t, uint16_t* date, uint16_t* time);
uint32_t fat_entry_start(const fat_vol* v, const uint8_t* de);
int32_t fat_ioctl(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t size);

// ---- directories (fil_fat_dir) ----
extern const fil_inode_ops fat_dir_iops;
extern const fil_file_ops fat_dir_fops;
extern const fil_dentry_ops fat_dentry_ops;
// The next 32-byte entry of a directory at *pos (advanced past it): 0 with *bh and *de set, -1
// at the end of the directory's allocation, -16 on a read error.
int32_t fat_get_entry(fil_inode_obj* dir, uint32_t* pos, hwm_buf_head** bh, uint8_t** de, uint32_t* i_pos);
// Subdirectory entries of a directory (its link count).
uint32_t fat_subdirs(fil_inode_obj* dir);
uint8_t fat_checksum(const uint8_t* name11);

extern fil_fs_type fil_fat_type;
int32_t fil_fat_register(void);
