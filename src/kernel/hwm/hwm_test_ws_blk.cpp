// The block-storage runs of the hardware coverage run: the block-device layer's refusals with a
// test device of the run's own in the empty slot of major 8 (emptied again after every case),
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

// ---- NAND flash (selectors 31 and 33) ----

enum : uint32_t { NAND_OPEN_FLAGS = 6, NAND_SECTOR = 512, NAND_FAR = 0x4000001, NAND_MAJOR_COPY = 251, NAND_RQST_BAD = 100 };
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

// The flash's device operations through the device table: the node's device opens; a copy
// numbered under major 251 is no registered device, neither for the open nor for the erase
// request; the node's device knows no request 100.
void nand_case_2() {
  int32_t h = FIL_vfs_open("/dev/sys_nand0", NAND_OPEN_FLAGS, NEW_FILE_MODE);
  if (h < 0) return;
  const uint16_t node = hwm_devno(NAND_MAJOR, 0);
  const uint16_t copy = hwm_devno(static_cast<uint8_t>(NAND_MAJOR_COPY), 0);
  hwm_dev_class* c = hwm_dev_get(node);
  if (c && c->ops && c->ops->open) c->ops->open(0);
  hwm_dev_check(copy);
  hwm_dev_check(copy);
  if (c && c->ops && c->ops->ctrl) c->ops->ctrl(0, NAND_RQST_BAD, nullptr);
  hwm_dev_put(c);
  FIL_vfs_close(h);
}

}  // namespace

uint8_t hwm_cov_nand_run_0() {
  nand_case_0();
  return 0;
}

uint8_t hwm_cov_nand_run_2() {
  nand_case_2();
  return 0;
}
