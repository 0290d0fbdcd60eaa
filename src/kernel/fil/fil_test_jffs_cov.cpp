// The second flash white-box list of the file layer's self-tests (selector 6): the flash file
// system's read routine on the system flash "/mnt/sys_nand0" below the file interface, with a
// file record's size, flags and translation entries altered for single calls. Results are not
// judged; every altered field is written back after its call, and the files made are deleted.
#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"

namespace {

const uint32_t O_READ = 4;
const uint32_t O_CREATE_RW = 14;
const uint32_t NEW_MODE = 0x777;
const uint32_t READ_AREA = 17 * 1024;
const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz";
const char AVTN_DB[] = "/mnt/sys_nand0/avtn_db.bin";
const char TEST_FIL[] = "/mnt/sys_nand0/TEST.fil";

// The flash record of an open file; none for a handle that is not one.
fil_jffs_rec* flash_rec_of(int32_t h) {
  fil_file* f = h > 0 ? fil_vfs_handle_file(h) : nullptr;
  fil_jffs_vol* v = fil_jffs_volume();
  if (!f || !v || !f->dentry || !f->dentry->inode) return nullptr;
  return fil_jffs_find_rec(v, f->dentry->inode->ino);
}

// The file's data written to the flash, so that the read routine meets its pages there.
void write_back(int32_t h) {
  fil_file* f = fil_vfs_handle_file(h);
  if (f && f->dentry && f->dentry->inode) fil_sync_inode(f->dentry->inode);
}

void read_of_the_database(uint8_t* area) {
  int32_t h = FIL_vfs_open(AVTN_DB, O_READ, 0);
  if (fil_jffs_rec* r = flash_rec_of(h)) fil_jffs_read(r, area, 0x3000, 5120);
  if (h > 0) FIL_vfs_close(h);
}

// Reads of a 26-byte file: beyond its size, at an unset page, block-mapped with a larger size,
// and with no indirect blocks at a far offset.
void reads_of_a_small_file(uint8_t* area) {
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (h <= 0) return;
  FIL_vfs_write(h, LETTERS, sizeof LETTERS - 1);
  write_back(h);
  if (fil_jffs_rec* r = flash_rec_of(h)) {
    fil_jffs_read(r, area, 35, 5);
    fil_jffs_read(r, area, 0, 1024);
    uint32_t page0 = r->l1[2];
    r->l1[2] = JFFS_UNSET;
    fil_jffs_read(r, area, 0, 5);
    r->l1[2] = page0;
    uint8_t flags = r->flags;
    uint32_t size = r->size;
    r->flags |= JFFS_R_BLOCKS;
    r->size = 0x100000;
    fil_jffs_read(r, area, 0x40000, 1024);
    r->flags = flags;
    fil_jffs_tpage* l2[JFFS_TPAGES];
    for (uint32_t k = 0; k < JFFS_TPAGES; ++k) {
      l2[k] = r->l2[k];
      r->l2[k] = nullptr;
    }
    r->size = 0x40000000;
    fil_jffs_read(r, area, 204800, 2);
    for (uint32_t k = 0; k < JFFS_TPAGES; ++k) r->l2[k] = l2[k];
    r->size = size;
  }
  FIL_vfs_close(h);
  FIL_vfs_delete(TEST_FIL);
}

void jffs_read_cov(void) {
  static uint8_t area[READ_AREA];
  read_of_the_database(area);
  reads_of_a_small_file(area);
}

}  // namespace

void fil_test_jffs_list_b(void) {
  if (!fil_jffs_volume()) return;
  jffs_read_cov();
}
