// The file-system-type and super-block cases of the file layer's self-tests: registrations the
// kernel refuses, super blocks asked of types and devices that cannot give one (selector 2, twice),
// and the super blocks of the system flash's device with its operations taken away for one call
// (the end of selector 4). Results are not judged; every altered field is written back after its
// call, and every super block a case is given is the one already mounted or goes back to the pool.
#include "fil_krnl.h"

namespace {

const char FLASH_DEV[] = "/dev/sys_nand0";

// ---- file-system types ----

void registrations_refused(void) {
  fil_register_fs(nullptr);
  fil_fs_type taken{};
  taken.name = "jffs";
  fil_register_fs(&taken);
  taken.next = &taken;
  fil_register_fs(&taken);
}

// ---- super blocks of the flash device ----

// The flash device's super block asked for with a set-up that fails: the mounted one is found.
void mounted_flash_super(fil_fs_type* jffs) {
  if (jffs) fil_get_sb_bdev(jffs, 0, FLASH_DEV, nullptr, fil_super_test_fill_fail);
}

// The device's super block again with the device inode's file operations taken away, then with
// an empty table: no open operation, no block device.
void flash_super_without_device_ops(fil_fs_type* jffs) {
  static const fil_file_ops NO_OPS = {};
  fil_nameidata nd{};
  if (fil_path_lookup(FLASH_DEV, 0, &nd) != ERR_OK) return;
  fil_inode_obj* di = nd.dentry->inode;
  if (di && jffs) {
    const fil_file_ops* ops = di->f_op;
    di->f_op = nullptr;
    fil_get_sb_bdev(jffs, 0, FLASH_DEV, nullptr, fil_super_test_fill_fail);
    di->f_op = &NO_OPS;
    fil_get_sb_bdev(jffs, 0, FLASH_DEV, nullptr, fil_super_test_fill_fail);
    di->f_op = ops;
  }
  fil_path_release(&nd);
}

void jffs_sb_cov(void) {
  fil_fs_type* jffs = fil_get_fs("jffs");
  mounted_flash_super(jffs);
  if (jffs) fil_get_sb_bdev(jffs, 0, "/mnt/sys_nand0", nullptr, fil_super_test_fill_fail);
  fil_fs_type local{};
  fil_get_sb_nodev(&local, 0, nullptr, fil_super_test_fill_busy);
  flash_super_without_device_ops(jffs);
}

// A type of no super block on the flash device: a new block is set up, and its failing set-up
// gives it back.
void bdev_sb_cov(void) {
  fil_fs_type* jffs = fil_get_fs("jffs");
  mounted_flash_super(jffs);
  mounted_flash_super(jffs);
  fil_fs_type local{};
  fil_get_sb_bdev(&local, 0, FLASH_DEV, nullptr, fil_super_test_fill_fail);
}

}  // namespace

void fil_test_fs_type_cov(void) {
  fil_fs_type* fat = fil_get_fs("fat");
  if (fat) fil_get_sb_nodev(fat, 0, nullptr, fil_super_test_fill_fail);
  registrations_refused();
  fil_get_sb_bdev(nullptr, 0, nullptr, nullptr, nullptr);
}

void fil_test_sb_cov(void) {
  jffs_sb_cov();
  jffs_sb_cov();
  bdev_sb_cov();
}
