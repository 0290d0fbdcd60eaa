// The block-device layer: minor records of the device classes, device lookups and nodes, the
// file and page operations of device nodes, submission of buffer runs to a device, the pool of
// buffer heads with the global dirty list and its write-back, and the chip-select guards of
// the storage devices.
#pragma once
#include <cstdint>

#include "fil_krnl.h"
#include "hwm_pvg.h"

struct hwm_buf_head;

// Block operations of a minor: bufs[0..count-1] are transferred, the first `run` of them lying
// back to back on the device and in memory.
struct hwm_blk_ops {
  int32_t (*read_blocks)(hwm_buf_head* const* bufs, uint32_t count, uint32_t run);
  int32_t (*write_blocks)(hwm_buf_head* const* bufs, uint32_t count, uint32_t run);
};

// One minor of a class; a size of 0 means no medium.
struct hwm_dev_minor {
  uint64_t size;
  uint8_t sect_shift;
  const hwm_blk_ops* ops;
  uint32_t cnt;
};

// Buffer states.
enum : uint8_t {
  HWM_BH_DIRTY = 0x01,
  HWM_BH_LOCKED = 0x02,
  HWM_BH_MAPPED = 0x04,
  HWM_BH_NEW = 0x08,
  HWM_BH_UPTODATE = 0x10,
};

struct hwm_buf_head {
  mem_list link;          // global dirty list, or the free list
  uint32_t block;         // device block, in units of the buffer size
  uint8_t shift;          // buffer size = 1 << shift
  uint16_t dev;
  int32_t count;
  uint8_t fails;          // write failures
  uint8_t state;
  hwm_buf_head* next;     // next buffer of the same page (ring)
  uint8_t* data;
  mem_page* page;
  mem_list inode_link;
};

enum : uint32_t {
  HWM_BUF_CNT = 0x8000,
  HWM_BUF_BATCH = 32,
  HWM_SEM_BUFFERS = 78,
  HWM_SEM_BUFFERS_WAIT = 79,
  HWM_SEM_CARD_CS = 80,
  HWM_SEM_NAND_CS = 85,
  HWM_BLK_IOCTL_ERASE = 101,
};

// ---- device table ----
// 0 when a class is registered under the number's major, else -33.
int32_t hwm_dev_check(uint16_t devno);
// Minor record of a device number: -33 for an unregistered major or a minor out of range, -28
// for a class without minor records or a minor without medium (each with a fault report).
int32_t hwm_dev_get_minor(uint16_t devno, hwm_dev_minor** out);
const char* hwm_dev_name(uint16_t devno);
// "/dev/" and one block-device node per registered minor.
int32_t hwm_dev_make_nodes(void);
int32_t hwm_blk_dev_sector_size(uint16_t devno);
int32_t hwm_blk_dev_erase_path(const char* path);

// ---- device nodes ----
// File operations of a device node: the display capture's own, else the block-device ones.
const fil_file_ops* hwm_blk_dev_node_fops(uint16_t devno);
int32_t hwm_blk_dev_open(fil_inode_obj* i, fil_file* f);
int32_t hwm_blk_dev_ioctl(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t size);
int32_t hwm_blk_dev_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create);
extern const fil_file_ops hwm_blk_dev_fops;

// ---- submitting buffers ----
int32_t hwm_blk_dev_read_bufs(hwm_buf_head* const* bufs, uint32_t count);
int32_t hwm_blk_dev_write_bufs(hwm_buf_head* const* bufs, uint32_t count);

// ---- buffer heads ----
void hwm_buf_init_pool(void);
// A zeroed head with use count 1, or null when the pool stays exhausted.
hwm_buf_head* hwm_buf_alloc(void);
void hwm_buf_free(hwm_buf_head* bh);
void hwm_buf_mark_dirty(hwm_buf_head* bh);
// Takes a buffer off the dirty list (clean, not retried).
void hwm_buf_clear_dirty(hwm_buf_head* bh);
void hwm_buf_unmap(hwm_buf_head* bh);
// The inode's list of dirty buffers (its dirty_bufs): moving a head there, freeing every head
// on it, and writing back those of them that are dirty.
void hwm_buf_add_to_inode(hwm_buf_head* bh, fil_inode_obj* i);
void hwm_buf_free_list(mem_list* list);
int32_t hwm_buf_fsync_inode(mem_list* list);
int32_t hwm_buf_write_batch(hwm_buf_head* const* batch, uint32_t count);
// One write-back pass over the dirty list (mode 0 or 1; devno 0xFFFF: every device): -3 when
// the batch was full, else 0 or the batch's error.
int32_t hwm_buf_sync_pass(uint32_t devno, uint32_t mode);
int32_t hwm_buf_sync_dev(uint16_t devno);
int32_t hwm_buf_sync_all(void);
uint32_t hwm_buf_get_nr_errs(void);
uint32_t hwm_buf_free_cnt(void);
uint32_t hwm_buf_dirty_cnt(void);
// Every device: dirty buffers written, then the devices' own sync.
int32_t hwm_blk_sync_all(void);
bool hwm_blk_has_dirty(void);
// Writes a short text (length counts its terminating zero) as the first page of an inode.
int32_t hwm_blk_dev_write_text(fil_inode_obj* i, const char* text, uint32_t len);

// ---- chip selects (hwm_chip_enable) ----
// Type 4: the NAND chip (semaphore 85); type 6: the workstation device, index 0 or 1
// (semaphore 80). The semaphore is taken only with `lock` while the scheduler runs; an unknown
// select is a fault report and -15, its semaphore left free.
int32_t hwm_cs_enable(uint32_t type, uint32_t index, uint32_t lock);
int32_t hwm_cs_disable(uint32_t type, uint32_t index, uint32_t lock);
void hwm_cs_read_all(void);
