// Virtual-file-system internal cases of the file layer's self-tests: the ioctl dispatch on an
// open-file record without an ioctl operation, and file work on "/shr_mem" and the card while no
// free memory page is left. Results are not judged; every page a case takes is given back.
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"

namespace {

const uint32_t CREATE_RW = 14;
const uint32_t NEW_MODE = 0x777;
const uint32_t IOCTL_FIRST = 101;
const uint32_t CLEARED_LEN = 100;
const uint32_t BIG_WRITE = 4097;
const uint8_t CARD0_MINOR = 4;

// A card in a reader of the host is a pilot's card: only card images are written.
bool card_may_be_written(void) { return hwm_simdev_is_open(CARD0_MINOR) && !hwm_simdev_is_host_drive(CARD0_MINOR); }

// Frames taken until the allocator refuses, chained through their own first word, the newest at
// the head, so that every one can be given back.
uint32_t take_all_pages(void) {
  uint32_t chain = 0;
  for (uint32_t i = 0; i < mem_pool.total; ++i) {
    mem_page* pg = mem_page_alloc();
    if (mem_is_err(pg)) break;
    *static_cast<uint32_t*>(mem_host_ptr(pg->addr)) = chain;
    chain = pg->addr;
  }
  return chain;
}

void give_back_pages(uint32_t chain) {
  for (uint32_t i = 0; chain && i < mem_pool.total; ++i) {
    mem_page* pg = mem_page_desc(chain);
    chain = *static_cast<const uint32_t*>(mem_host_ptr(chain));
    mem_page_free(pg);
  }
}

}  // namespace

void fil_test_ioctl_noop_cov(void) {
  static const fil_file_ops NO_OPS = {};
  fil_file f{};
  f.f_op = &NO_OPS;
  fil_do_ioctl(&f, IOCTL_FIRST, 0, 0);
}

void fil_test_no_pages_cov(void) {
  static uint8_t cleared[BIG_WRITE];
  int32_t h = FIL_vfs_open("/shr_mem/memtest.fil", CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, cleared, CLEARED_LEN);
  FIL_vfs_seek(h, 0, 0);
  FIL_vfs_read(h, nullptr, 5);
  uint32_t pages = take_all_pages();
  FIL_vfs_symlink("/shr_mem/memtest.fil", "/shr_mem/symlink");
  FIL_vfs_write(h, cleared, BIG_WRITE);
  if (card_may_be_written()) FIL_vfs_mkdir("/mnt/card0/TESTMEM", NEW_MODE);
  give_back_pages(pages);
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete("/shr_mem/memtest.fil");
}
