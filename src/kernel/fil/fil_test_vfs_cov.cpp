// Virtual-file-system internal cases of the file layer's self-tests: the ioctl dispatch on an
// open-file record without an ioctl operation, file work on "/shr_mem" and the card while no free
// memory page is left, a local page met by the mapping write-back, and the miscellaneous cases
// (the create step, records given back unused, calls without their records, many opens of one
// file, a directory without operations). Results are not judged; every page and record a case
// takes is given back, and every field it alters is written back after its call.
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"

namespace {

const uint32_t CREATE_RW = 14;
const uint32_t CREATE_READ = 12;
const uint32_t DIR_OPEN = 256;
const uint32_t MANY_OPENS = 41;
const uint32_t MAP_PROT_READ = 4;
const uint32_t MAP_PRIVATE = 2;
const uint32_t NEW_MODE = 0x777;
const uint32_t IOCTL_FIRST = 101;
const uint32_t CLEARED_LEN = 100;
const uint32_t BIG_WRITE = 4097;
const uint8_t CARD0_MINOR = 4;

// A card in a reader of the host is a pilot's card: only card images are written.
bool card_may_be_written(void) { return hwm_simdev_is_open(CARD0_MINOR) && !hwm_simdev_is_host_drive(CARD0_MINOR); }

int32_t create_leaving_no_inode(fil_inode_obj*, fil_dentry*, uint32_t) { return 0; }

// The create step for a local entry of a local directory: with an operation table whose create
// gives the entry no inode, and with no table.
void create_step_on_local_records(void) {
  static fil_inode_ops create_only;
  create_only.create = create_leaving_no_inode;
  fil_inode_obj dir{};
  fil_dentry d{};
  dir.mode = FIL_S_IFDIR | NEW_MODE;
  dir.i_op = &create_only;
  fil_vfs_create(&dir, &d, NEW_MODE);
  dir.i_op = nullptr;
  fil_vfs_create(&dir, &d, NEW_MODE);
}

void unused_record_given_back(void) {
  fil_file f{};
  fil_list_init(&f.list);
  fil_fput(&f);
}

void card_calls_without_records(void) {
  if (!card_may_be_written()) return;
  int32_t h = FIL_vfs_open("/mnt/card0/test_file", CREATE_READ, NEW_MODE);
  FIL_vfs_fstat(h, nullptr);
  fil_vfs_mmap_blk(h, nullptr, MAP_PROT_READ, MAP_PRIVATE);
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete("/mnt/card0/test_file");
}

void crc_without_result_word(void) {
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/test.fil", CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, "abc", 3);
  FIL_vfs_crc32(h, 0, 0, nullptr);
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete("/mnt/sys_nand0/test.fil");
}

void mkdir_without_directory_ops(void) {
  static const fil_inode_ops NO_OPS = {};
  FIL_vfs_mkdir("/mnt/sys_nand0/DIR1", NEW_MODE);
  int32_t h = FIL_vfs_open("/mnt/sys_nand0/DIR1", DIR_OPEN, 0);
  fil_file* f = fil_vfs_handle_file(h);
  fil_inode_obj* dir = f && f->dentry ? f->dentry->inode : nullptr;
  if (dir) {
    const fil_inode_ops* ops = dir->i_op;
    dir->i_op = &NO_OPS;
    FIL_vfs_mkdir("/mnt/sys_nand0/DIR1/DIR2", NEW_MODE);
    dir->i_op = ops;
  }
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_rmdir("/mnt/sys_nand0/DIR1");
}

// A local page at the head of the mapping's dirty list, as the write-back meets it first.
void insert_local_page(mem_page* pg, mem_mapping* m, uint16_t flags) {
  fil_list_init(&pg->owner_link);
  pg->owner = m;
  pg->ref_cnt = 1;
  pg->flags = flags;
  fil_list_add_tail(&pg->owner_link, m->dirty.next);
}

}  // namespace

void fil_test_page_list_cov(void) {
  int32_t h = FIL_vfs_open("/shr_mem/test.fil", CREATE_RW, NEW_MODE);
  if (h <= 0) return;
  FIL_vfs_write(h, "1234567890", 10);
  fil_file* f = fil_vfs_handle_file(h);
  mem_mapping* m = f && f->dentry && f->dentry->inode ? f->dentry->inode->mapping : nullptr;
  if (m) {
    mem_page local{};
    fil_list_init(&local.hash_link);
    fil_list_init(&local.lru_link);
    insert_local_page(&local, m, MEM_PG_DIRTY);
    mem_cache_write_dirty(m);
    // The write-back put the local page on the clean list: only it leaves again. The file's own
    // pages stay listed, as they are its only storage.
    fil_list_del(&local.owner_link);
    insert_local_page(&local, m, 0);
    mem_cache_write_dirty(m);
    fil_list_del(&local.owner_link);
  }
  FIL_vfs_close(h);
  FIL_vfs_delete("/shr_mem/test.fil");
}

void fil_test_open_many_cov(void) {
  int32_t h[MANY_OPENS];
  for (uint32_t i = 0; i < MANY_OPENS; ++i) h[i] = FIL_vfs_open("/mnt/sys_nand0/testfile", CREATE_READ, NEW_MODE);
  for (uint32_t i = 0; i < MANY_OPENS; ++i)
    if (h[i] > 0) FIL_vfs_close(h[i]);
  FIL_vfs_delete("/mnt/sys_nand0/testfile");
}

void fil_test_misc_cov(void) {
  create_step_on_local_records();
  unused_record_given_back();
  card_calls_without_records();
  fil_test_open_many_cov();
  crc_without_result_word();
  mkdir_without_directory_ops();
}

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
  uint32_t pages = mem_pages_take_all();
  FIL_vfs_symlink("/shr_mem/memtest.fil", "/shr_mem/symlink");
  FIL_vfs_write(h, cleared, BIG_WRITE);
  if (card_may_be_written()) FIL_vfs_mkdir("/mnt/card0/TESTMEM", NEW_MODE);
  mem_pages_give_back(pages);
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete("/shr_mem/memtest.fil");
}
