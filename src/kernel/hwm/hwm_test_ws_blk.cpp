// The block-storage runs of the hardware coverage run: the block-device layer's refusals with a
// test device of the run's own in the empty slot of major 8 (emptied again after every case), the
// buffer layer's page reads, writes and syncs on pages of a device node of the run's own,
// and the NAND cases on the system flash's device, which write back only what they read, where
// they read it, and send no request that erases.
#include "hwm_test_ws_cov.h"

#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "utl_err.h"

namespace {

enum : uint8_t { DEV_MAJOR = 8 };
enum : uint32_t { NEW_FILE_MODE = 0x777 };

// ---- block devices (selector 2) ----

// The test device: operations table A (an open and a control operation that answer 0) and C
// (none), and its partitions (minor records).
int32_t blk_test_open(uint8_t) { return 0; }
int32_t blk_test_ctrl(uint8_t, uint32_t, void*) { return 0; }
const hwm_dev_ops BLK_OPS_A = {blk_test_open, nullptr, blk_test_ctrl};
const hwm_dev_ops BLK_OPS_C = {};
const char* const BLK_NAMES[] = {"test_blk0", "test_blk1", "test_blk2"};
enum : uint8_t { BLK_SHIFT = 9 };

// Empties the slot of major 8 when it holds the test device.
void unregister_test_device() {
  const hwm_dev_class* c = hwm_dev_class_at(DEV_MAJOR);
  if (c && c->names == BLK_NAMES) hwm_dev_unregister(DEV_MAJOR);
}

hwm_dev_minor g_blk_parts[1];

// Places the test device with `parts` partitions (0: no partition table) in the empty slot of
// major 8; false when the slot is the kernel's.
bool blk_place(uint32_t parts, const hwm_dev_ops* ops) {
  unregister_test_device();
  if (hwm_dev_class_at(DEV_MAJOR)) return false;
  if (hwm_dev_register(DEV_MAJOR, BLK_NAMES, parts, ops, nullptr) != ERR_OK) return false;
  if (parts) hwm_dev_set_minors(DEV_MAJOR, g_blk_parts);
  return true;
}

void blk_part(uint64_t size) { g_blk_parts[0] = {size, BLK_SHIFT, nullptr, 0}; }

void blk_case_0() {
  if (!blk_place(0, &BLK_OPS_A)) return;
  hwm_dev_get_minor(hwm_devno(DEV_MAJOR, 0), nullptr);
  blk_part(1);
  if (!blk_place(1, &BLK_OPS_A)) return;
  hwm_dev_get_minor(hwm_devno(DEV_MAJOR, 2), nullptr);
}

void blk_inode(fil_inode_obj* i) {
  memset(i, 0, sizeof *i);
  i->rdev = hwm_devno(DEV_MAJOR, 0);
}

void blk_case_1() {
  fil_inode_obj i;
  blk_inode(&i);
  uint32_t word = 0;
  const uintptr_t arg = reinterpret_cast<uintptr_t>(&word);
  hwm_blk_dev_ioctl(&i, nullptr, 0, 0, 0);
  if (!blk_place(0, &BLK_OPS_A)) return;
  hwm_blk_dev_ioctl(&i, nullptr, 0, arg, sizeof word);
  blk_part(1);
  if (!blk_place(1, &BLK_OPS_A)) return;
  hwm_blk_dev_ioctl(&i, nullptr, 0, arg, sizeof word);
  if (!blk_place(1, &BLK_OPS_C)) return;
  hwm_blk_dev_ioctl(&i, nullptr, 0, arg, sizeof word);
  hwm_blk_dev_ioctl(&i, nullptr, 0, 0, sizeof word);
}

void blk_case_2() {
  fil_inode_obj i;
  blk_inode(&i);
  hwm_blk_dev_open(&i, nullptr);
  if (!blk_place(0, &BLK_OPS_A)) return;
  hwm_blk_dev_open(&i, nullptr);
  blk_part(1);
  if (!blk_place(1, &BLK_OPS_A)) return;
  hwm_blk_dev_open(&i, nullptr);
  if (!blk_place(1, &BLK_OPS_C)) return;
  hwm_blk_dev_open(&i, nullptr);
  hwm_blk_dev_open(&i, nullptr);
  mem_cache_invalidate(&i.data);
}

void blk_case_3() {
  blk_part(1);
  if (!blk_place(1, &BLK_OPS_A)) return;
  hwm_blk_dev_sector_size(hwm_devno(DEV_MAJOR, 0));
  blk_part(0);
  hwm_blk_dev_sector_size(hwm_devno(DEV_MAJOR, 0));
}

}  // namespace

// Each case ends with the slot of major 8 empty.
uint8_t hwm_cov_block_dev_run() {
  void (*const cases[])() = {blk_case_0, blk_case_1, blk_case_2, blk_case_3};
  for (auto run_one : cases) {
    run_one();
    unregister_test_device();
  }
  return 0;
}

namespace {

// ---- buffers (selectors 1, 5 and 6) ----

// The buffer cases' test device: one partition whose block operations move nothing and answer
// 0, in the slot of major 8 as for the block-device cases. Their inode is a device node of their
// own (its block size chooses the buffers' size) with a mapping of its own, whose pages the
// cases take from the page cache; every buffer comes from the kernel's pool and goes back to it,
// and the pool itself is never initialised again, as the kernel's buffers live in it.
int32_t buf_blocks_moved(hwm_buf_head* const*, uint32_t, uint32_t) { return 0; }
const hwm_blk_ops BUF_BLK_OPS = {buf_blocks_moved, buf_blocks_moved};
enum : uint64_t { BUF_PART_SIZE = 0x100000 };

enum : uint8_t { ST_MAPPED_NEW_AS = 0x80, ST_MAPPED_UPTODATE_AS = 0x40 };

// Maps a block as the buffer layer's block mapping does, the buffer then on the inode's device;
// a buffer marked 0x80 comes back new as well, one marked 0x40 up to date; answers the block
// number's low four bits, so that every block not a multiple of 16 is refused.
int32_t hwm_test_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t) {
  bh->state |= HWM_BH_MAPPED;
  bh->dev = i->rdev;
  bh->block = block;
  if (bh->state & ST_MAPPED_NEW_AS) bh->state |= HWM_BH_NEW;
  if (bh->state & ST_MAPPED_UPTODATE_AS) bh->state |= HWM_BH_UPTODATE;
  return static_cast<int32_t>(block & 0xF);
}

// The prepare operation that answers its fourth argument (the end of the write).
int32_t hwm_test_op_arg(fil_file*, mem_page*, uint32_t, uint32_t to) { return static_cast<int32_t>(to); }
const mem_page_ops BUF_OPS_ARG = {nullptr, nullptr, nullptr, hwm_test_op_arg, nullptr, nullptr};

bool buf_place() {
  if (!blk_place(1, &BLK_OPS_A)) return false;
  g_blk_parts[0] = {BUF_PART_SIZE, BLK_SHIFT, &BUF_BLK_OPS, 0};
  return true;
}

void buf_inode_init(fil_inode_obj* i, uint32_t block_bytes, uint64_t size, const mem_page_ops* ops) {
  blk_inode(i);
  i->mode = FIL_S_IFBLK;
  i->blksize = block_bytes;
  i->size = size;
  fil_list_init(&i->clean_bufs);
  fil_list_init(&i->dirty_bufs);
  mem_mapping_init(&i->data, i, ops, 0);
  i->mapping = &i->data;
}

// Page `index` of the inode's mapping, unlocked, with the case's reference.
mem_page* buf_page(fil_inode_obj* i, uint32_t index) {
  mem_page* pg = mem_cache_grab(&i->data, index, 1);
  if (pg) pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  return pg;
}

// The page's buffers back to the pool, unwritten, and the case's reference dropped.
void buf_page_drop(mem_page* pg) {
  if (!pg) return;
  hwm_buffers_free_page(pg);
  mem_cache_put(pg);
}

// The inode's mapping leaves the page cache with whatever pages it still has.
void buf_inode_drop(fil_inode_obj* i) {
  mem_cache_truncate(&i->data, 0);
  hwm_buf_free_list(&i->dirty_bufs);
}

// The first buffer of a page in a chosen state, on the test device: no buffer of a case ever
// names another device, so nothing a case writes reaches a medium of the unit.
void set_first_state(mem_page* pg, uint8_t state) {
  auto* bh = static_cast<hwm_buf_head*>(pg->buffers);
  if (!bh) return;
  bh->state = state;
  bh->dev = hwm_devno(DEV_MAJOR, 0);
}

enum : uint32_t { BLK_4K = 4096, BLK_1K = 1024, BLK_512 = 512, SIZE_ODD = 0xFFFF, SIZE_PAGE = 4096 };

// Case 0: whole-page writes with no buffers and with the first buffer in chosen states, over a
// file of one page and of one not ending on a page; then page reads from each state.
void buf_case_0() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0);
  if (pg) {
    hwm_buffers_write_page(pg, hwm_test_get_block);
    set_first_state(pg, HWM_BH_MAPPED);
    hwm_buffers_write_page(pg, hwm_test_get_block);
    static const uint8_t READ_STATES[] = {0, 64, HWM_BH_MAPPED, HWM_BH_UPTODATE, 0, ST_MAPPED_UPTODATE_AS};
    for (uint8_t st : READ_STATES) {
      set_first_state(pg, st);
      pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
      hwm_buffers_read_page(nullptr, pg, hwm_test_get_block);
    }
  }
  buf_page_drop(pg);
  i.size = SIZE_ODD;
  mem_page* last = buf_page(&i, 15);
  if (last) hwm_buffers_write_page(last, hwm_test_get_block);
  buf_page_drop(last);
  buf_inode_drop(&i);
}

// Case 1: a text written into page 0 through the prepare operation that answers its fourth
// argument: 1 for "fs" of length 2, so nothing is written, and 0 for length 1.
void buf_case_1() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, &BUF_OPS_ARG);
  hwm_blk_dev_write_text(&i, "fs", 2);
  hwm_blk_dev_write_text(&i, "fs", 1);
  buf_inode_drop(&i);
}

// Case 2: a buffer released while another user holds it, and as its last user clean and dirty
// (the dirty one written to the test device first).
void buf_case_2() {
  hwm_buf_head* bh = hwm_buf_alloc();
  if (!bh) return;
  bh->count = 2;
  hwm_buffers_release(bh);
  bh->state = HWM_BH_MAPPED;
  bh->dev = hwm_devno(DEV_MAJOR, 0);
  hwm_buf_mark_dirty(bh);
  hwm_buffers_release(bh);
}

// Case 3: a page's buffers cut at offset 0 with none, with a ring of one and a ring of eight,
// and at 256 with a ring of eight; then the inode's list of buffers freed.
void buf_case_3() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0);
  if (pg) {
    hwm_buffers_truncate(pg, 0);
    if (hwm_buffers_create(BLK_4K, pg) == ERR_OK) hwm_buffers_truncate(pg, 0);
    if (hwm_buffers_create(BLK_512, pg) == ERR_OK) hwm_buffers_truncate(pg, 0);
    if (hwm_buffers_create(BLK_512, pg) == ERR_OK) hwm_buffers_truncate(pg, 256);
  }
  buf_page_drop(pg);
  hwm_buf_head* bh = hwm_buf_alloc();
  if (bh) hwm_buf_add_to_inode(bh, &i);
  hwm_buf_free_list(&i.dirty_bufs);
  buf_inode_drop(&i);
}

// Case 4: the zero-fill before a write past the allocated end: from an allocated end far below
// the page, with 512-byte and page-sized blocks, and from the page itself.
void buf_case_4() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 2);
  if (pg) {
    uint64_t allocated = SIZE_PAGE;
    hwm_buffers_expand(nullptr, pg, 0, 0, hwm_test_get_block, &allocated);
    allocated = 2 * SIZE_PAGE + 100;
    hwm_buffers_expand(nullptr, pg, 4096 / 2, 4096, hwm_test_get_block, &allocated);
  }
  buf_page_drop(pg);
  buf_inode_drop(&i);
}

// Case 5: partial writes prepared and committed: with no buffers, over a range that meets
// refused blocks, on an up-to-date page and on new buffers; commits of nothing and of the page,
// and a commit that grows the file.
void buf_case_5() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_512, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0);
  if (pg) {
    hwm_buffers_prepare(nullptr, pg, 0, 3, hwm_test_get_block);
    hwm_buffers_prepare(nullptr, pg, 4, 17, hwm_test_get_block);
    hwm_buffers_prepare(nullptr, pg, 0, 2049, hwm_test_get_block);
    pg->flags |= MEM_PG_UPTODATE;
    hwm_buffers_prepare(nullptr, pg, 3, 1, hwm_test_get_block);
    set_first_state(pg, ST_MAPPED_NEW_AS);
    hwm_buffers_prepare(nullptr, pg, 0, 3, hwm_test_get_block);
    hwm_buffers_commit(nullptr, pg, 0, 0);
    hwm_buffers_commit(nullptr, pg, 0, 4096);
    i.size = 769;
    hwm_buffers_commit_size(nullptr, pg, 0, 1000);
  }
  buf_page_drop(pg);
  hwm_buf_sync_dev(hwm_devno(DEV_MAJOR, 0));
  buf_inode_drop(&i);
}

// Case 6: whole-page writes with the first buffer mapped, mapped and new as (132), on a file
// longer than the page and at page 1, and with the page's buffers a ring of eight.
void buf_case_6() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0);
  if (pg && hwm_buffers_create(BLK_4K, pg) == ERR_OK) {
    set_first_state(pg, HWM_BH_MAPPED);
    hwm_buffers_write_page(pg, hwm_test_get_block);
    set_first_state(pg, static_cast<uint8_t>(uint8_t{ST_MAPPED_NEW_AS} | HWM_BH_MAPPED));
    hwm_buffers_write_page(pg, hwm_test_get_block);
  }
  buf_page_drop(pg);
  i.size = 0x8000;
  mem_page* next = buf_page(&i, 1);
  if (next && hwm_buffers_create(BLK_512, next) == ERR_OK) {
    set_first_state(next, HWM_BH_MAPPED);
    hwm_buffers_write_page(next, hwm_test_get_block);
  }
  buf_page_drop(next);
  buf_inode_drop(&i);
}

// Case 7: with the frame pool drained, the zero-fill of a far page and a text into page 0 find
// no page; the frames are given back.
void buf_case_7() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0xFFFF);
  uint32_t chain = 0;
  for (uint32_t n = 0; n < mem_pool.total; ++n) {
    mem_page* f = mem_page_alloc();
    if (mem_is_err(f)) break;
    *static_cast<uint32_t*>(mem_host_ptr(f->addr)) = chain;
    chain = f->addr;
  }
  if (pg) {
    uint64_t allocated = 0xFFFFF;
    hwm_buffers_expand(nullptr, pg, 0, 0, hwm_test_get_block, &allocated);
  }
  hwm_blk_dev_write_text(&i, "fs", 2);
  for (uint32_t n = 0; chain && n < mem_pool.total; ++n) {
    mem_page* f = mem_page_desc(chain);
    chain = *static_cast<const uint32_t*>(mem_host_ptr(chain));
    mem_page_free(f);
  }
  buf_page_drop(pg);
  buf_inode_drop(&i);
}

// Case 8: the inode's buffer list written: empty, with a clean member, and with the member
// dirty on the test device as it is mapped, locked or up to date.
void buf_case_8() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_4K, SIZE_PAGE, nullptr);
  hwm_buf_fsync_inode(&i.dirty_bufs);
  static const uint8_t STATES[] = {0, HWM_BH_MAPPED, HWM_BH_LOCKED, HWM_BH_UPTODATE | HWM_BH_LOCKED};
  for (uint8_t st : STATES) {
    hwm_buf_head* bh = hwm_buf_alloc();
    if (!bh) break;
    bh->dev = hwm_devno(DEV_MAJOR, 0);
    bh->state = st;
    if (st) hwm_buf_mark_dirty(bh);
    hwm_buf_add_to_inode(bh, &i);
    hwm_buf_fsync_inode(&i.dirty_bufs);
    hwm_buf_free(bh);
  }
  buf_inode_drop(&i);
}

// Case 9: a file of 512-byte blocks read a page at a time, its buffers taken from it before
// each read, at most 12 times or until a read is refused; a refused read is followed by a
// prepared write.
void buf_case_9() {
  fil_inode_obj i;
  buf_inode_init(&i, BLK_512, SIZE_PAGE, nullptr);
  mem_page* pg = buf_page(&i, 0);
  for (uint32_t n = 0; pg && n < 12; ++n) {
    if (pg->buffers) hwm_buffers_free_page(pg);
    pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
    int32_t r = hwm_buffers_read_page(nullptr, pg, hwm_test_get_block);
    if (r == ERR_NOMEM) r = hwm_buffers_prepare(nullptr, pg, 0, 0, hwm_test_get_block);
    if (r != ERR_OK) break;
  }
  buf_page_drop(pg);
  buf_inode_drop(&i);
}

// Case 10: buffers marked dirty and written by device and for every device, a chain of 38 of
// them among them; whatever a sync leaves dirty goes back to the pool unwritten.
void buf_case_10() {
  enum : uint32_t { CHAIN = 38 };
  hwm_buf_head* chain[CHAIN] = {};
  for (uint32_t n = 0; n < CHAIN; ++n) {
    chain[n] = hwm_buf_alloc();
    if (!chain[n]) break;
    chain[n]->dev = hwm_devno(DEV_MAJOR, 0);
    chain[n]->state = n % 2 ? HWM_BH_MAPPED : 0;
    hwm_buf_mark_dirty(chain[n]);
  }
  hwm_buf_sync_dev(hwm_devno(7, 0));
  hwm_buf_sync_dev(hwm_devno(DEV_MAJOR, 0));
  for (uint32_t n = 0; n < CHAIN && chain[n]; ++n) hwm_buf_mark_dirty(chain[n]);
  hwm_buf_sync_all();
  for (uint32_t n = 0; n < CHAIN; ++n) hwm_buf_free(chain[n]);
}

// Runs cases, each with the test device in the slot of major 8 and the slot emptied after it.
uint8_t buf_cases(void (*const* cases)(), uint32_t count) {
  for (uint32_t n = 0; n < count; ++n) {
    if (buf_place()) cases[n]();
    unregister_test_device();
  }
  return 0;
}

}  // namespace

uint8_t hwm_cov_buffers_run_1() {
  void (*const cases[])() = {buf_case_0, buf_case_1, buf_case_2, buf_case_3, buf_case_4, buf_case_5, buf_case_8, buf_case_10};
  return buf_cases(cases, sizeof cases / sizeof cases[0]);
}

uint8_t hwm_cov_buffers_run_5() {
  void (*const cases[])() = {buf_case_6, buf_case_7};
  return buf_cases(cases, sizeof cases / sizeof cases[0]);
}

uint8_t hwm_cov_buffers_run_6() {
  void (*const cases[])() = {buf_case_8, buf_case_9};
  return buf_cases(cases, sizeof cases / sizeof cases[0]);
}

namespace {

// ---- NAND flash (selectors 31 and 33) ----

enum : uint32_t { NAND_OPEN_FLAGS = 6, NAND_SECTOR = 512, NAND_FAR = 0x4000001, NAND_MAJOR_COPY = 251, NAND_RQST_BAD = 100,
              NAND_RQST_ERASE_ALL = 101 };
enum : uint8_t { NAND_MAJOR = 4 };

uint8_t g_nand_buf[NAND_SECTOR];

// The bytes at 0 and at 0x4000001 are read and written back where they were read; where the
// device is too small for the second seek, nothing is written there.
void nand_case_0() {
  int32_t h = FIL_vfs_open("/dev/sys_nand0", NAND_OPEN_FLAGS, NEW_FILE_MODE);
  if (h < 0) return;
  if (FIL_vfs_read(h, g_nand_buf, NAND_SECTOR) == static_cast<int32_t>(NAND_SECTOR) && FIL_vfs_seek(h, 0, 0) == 0)
    FIL_vfs_write(h, g_nand_buf, NAND_SECTOR);
  if (FIL_vfs_seek(h, NAND_FAR, 0) == NAND_FAR &&
      FIL_vfs_read(h, g_nand_buf, NAND_SECTOR) == static_cast<int32_t>(NAND_SECTOR) &&
      FIL_vfs_seek(h, NAND_FAR, 0) == NAND_FAR)
    FIL_vfs_write(h, g_nand_buf, NAND_SECTOR);
  FIL_vfs_seek(h, 0, 0);
  FIL_vfs_close(h);
}

// The flash's device operations on a device number (they need no open handle, so they run
// whether or not the node opens as a file): the node's own opens; a copy numbered
// under major 251 is no flash device, neither for the open nor for the erase request, which
// therefore erases nothing; the node's device knows no request 100.
void nand_case_2() {
  int32_t h = FIL_vfs_open("/dev/sys_nand0", NAND_OPEN_FLAGS, NEW_FILE_MODE);
  const uint16_t node = hwm_devno(NAND_MAJOR, 0);
  const uint16_t copy = hwm_devno(static_cast<uint8_t>(NAND_MAJOR_COPY), 0);
  hwm_nand_dev_open(node);
  hwm_nand_dev_open(copy);
  hwm_nand_dev_ctrl(copy, NAND_RQST_ERASE_ALL, nullptr);
  hwm_nand_dev_ctrl(node, NAND_RQST_BAD, nullptr);
  if (h >= 0) FIL_vfs_close(h);
}

// ---- NAND case 1 (selector 32): the chip's own operations, which erase its first block ----

const uint32_t NAND_XFER_MODES[] = {HWM_FLASH_XFER_DATA_SPARE, HWM_FLASH_XFER_SPARE, 4};

uint8_t g_nand_spare[NAND_SECTOR];

// A request of 512 bytes: for the spares alone, those of the first block's pages at most, so that
// no other block is written.
uint32_t nand_xfer_len(const hwm_flash_info* f, uint32_t mode) {
  if (mode != HWM_FLASH_XFER_SPARE) return NAND_SECTOR;
  const uint32_t block_spares = (1u << (f->erase_shift - f->page_shift)) * f->spare_size;
  return block_spares < NAND_SECTOR ? block_spares : NAND_SECTOR;
}

// Each request read, then the request write of the same record: the (cleared) buffers are
// programmed at address 0.
void nand_xfer_steps(hwm_flash_info* f) {
  for (uint32_t mode : NAND_XFER_MODES) {
    memset(g_nand_buf, 0, sizeof g_nand_buf);
    memset(g_nand_spare, 0, sizeof g_nand_spare);
    hwm_flash_xfer x{mode, 0, nand_xfer_len(f, mode), mode == HWM_FLASH_XFER_SPARE ? nullptr : g_nand_buf, g_nand_spare};
    f->read_oob(f, &x);
    f->write_oob(f, &x);
  }
}

// Block 0 erased and waited for, the same request at the chip's size (beyond its last block),
// and a list that erases block 0 twice more.
void nand_erase_steps(hwm_flash_info* f) {
  hwm_flash_erase_rqst one{0, 1, nullptr};
  f->erase(f, &one);
  hwm_flash_erase_rqst beyond{f->size, 1, nullptr};
  f->erase(f, &beyond);
  hwm_flash_erase_rqst second{0, 1, nullptr};
  hwm_flash_erase_rqst first{0, 1, &second};
  f->erase(f, &first);
}

// The chip is reached through its flash description, whether or not the node opens as a file;
// the read beyond the main and spare areas is refused and clears the buffer.
void nand_case_1() {
  int32_t h = FIL_vfs_open("/dev/sys_nand0", NAND_OPEN_FLAGS, NEW_FILE_MODE);
  hwm_flash_info* f = hwm_nand_flash_info();
  if (f && f->erase_shift > f->page_shift) {
    const uint32_t pages = f->size >> f->page_shift;
    f->read(f, 0, NAND_SECTOR, g_nand_buf);
    f->read(f, f->size + pages * f->spare_size, NAND_SECTOR, g_nand_buf);
    nand_xfer_steps(f);
    nand_erase_steps(f);
  }
  if (h >= 0) FIL_vfs_close(h);
}

}  // namespace

uint8_t hwm_cov_nand_run_0() {
  nand_case_0();
  return 0;
}

// The erasing case runs only on a test image of the flash, never on the unit's.
uint8_t hwm_cov_nand_run_1() {
  if (!hwm_nand_sim_on_test_image()) {
    hwm_log_msg(ERR_PERM, "self-test 32 refused on the unit's flash");
    return 0;
  }
  nand_case_1();
  return 0;
}

uint8_t hwm_cov_nand_run_2() {
  nand_case_2();
  return 0;
}
