// The name side of the file layer's self-tests. The path-lookup run (selector 3) mounts a test file
// system of its own, "roguefs", whose operations it exchanges between calls, so that the lookup
// meets entries without inodes, inodes without operations, lookups that invent entries and links
// that loop, fail or answer oddly. Then the file-system-type and super-block cases: registrations
// the kernel refuses, super blocks asked of types and devices that cannot give one (selector 2,
// twice), and the super blocks of the system flash's device with its operations taken away for
// one call (the end of selector 4). Results are not judged; every altered field is written back
// after its call, and every super block a case is given is the one already mounted or goes back
// to the pool.
//
// This kernel's lookup operation fills the entry the kernel hands it, where the test file system
// of the original design handed back static records of its own. The rogue operations therefore
// work on the kernel's entry and give it an inode taken from the kernel's pool: the entry stays
// out of the cache's hash, so each goes back to its pool with its inode when the lookup lets go
// of it, and no record outside the pools ever enters them.
#include <cstdio>
#include <cstring>

#include "fil_krnl.h"
#include "gdi_pvg.h"
#include "hwm_krnl.h"
#include "krnl_ops.h"
#include "tsk_krnl.h"
#include "utl_rpt.h"

namespace {

// ---- the test file system "roguefs" ----

const char SRC[] = "fil_test_code_ws";
const uint32_t LINE_UNKNOWN_TYPE = 6136;
const uint32_t ROGUE_BLK = 4096;
const uint8_t ROGUE_BLK_SHIFT = 12;
const uint32_t ROOT_MODE = 0x1755;
const uint32_t POOL_FOLLOW_DOT = 3;
const uint32_t POOL_FOLLOW_BACK = 5;

// The debug-output value of the drawing interface, which answers 0 and does nothing, in a slot of
// any operations table.
template <typename... Args>
int32_t dbg_output_op(Args...) {
  return UTL_pvg_get_dbg_output();
}

struct rogue_records {
  fil_fs_type type;
  fil_super_ops sops;
  fil_inode_ops main_iops;   // the root's table, exchanged between the run's steps
  fil_inode_ops pool_iops;   // the inodes that the pool lookup gives
  fil_inode_ops link_iops;   // the "link" inodes
  fil_file_ops fops;
  uint32_t pool_index;
  fil_dentry* root;          // of the instance mounted last
  fil_inode_obj* root_inode;
};

rogue_records g_rogue;

// An inode of the pool on d, in place of a static inode: it goes back with the entry.
fil_inode_obj* attach_inode(fil_dentry* d, fil_super_blk* sb, const fil_inode_ops* iops, uint32_t mode) {
  fil_inode_obj* i = fil_new_inode(sb);
  if (!i) return nullptr;
  i->mode = mode;
  i->i_op = iops;
  i->uid = i->gid = 0;
  fil_d_instantiate(d, i);
  return i;
}

int32_t attach_or_nomem(fil_dentry* d, fil_super_blk* sb, const fil_inode_ops* iops, uint32_t mode) {
  return attach_inode(d, sb, iops, mode) ? ERR_OK : ERR_NOMEM;
}

// A stand-alone entry with an inode of the pool made the lookup's current entry, in place of its
// own: the lookup's release gives both back.
int32_t hand_new_entry(fil_nameidata* nd, fil_super_blk* sb, const fil_inode_ops* iops, const char* sem_name) {
  fil_qstr q{"rogue", 5, fil_name_hash("rogue", 5)};
  fil_dentry* d = fil_d_alloc(nullptr, &q);
  if (fil_is_err(d)) return fil_ptr_err(d);
  d->sb = sb;
  fil_inode_obj* i = attach_inode(d, sb, iops, 0);
  if (!i) {
    fil_dput(d);
    return ERR_NOMEM;
  }
  // The inode's own lock object under the run's name: nothing is taken from the kernel's table.
  if (sem_name) tsk_sem_init_obj(&i->lock, -1, sem_name);
  fil_dput(nd->dentry);
  nd->dentry = d;
  return ERR_OK;
}

int32_t rogue_fs_follow_new(fil_dentry* link, fil_nameidata* nd) {
  fil_super_blk* sb = link->inode ? link->inode->sb : link->sb;
  return hand_new_entry(nd, sb, &g_rogue.main_iops, "rogue_inode_smphr");
}

int32_t rogue_fs_follow_bare(fil_dentry* link, fil_nameidata* nd) {
  fil_super_blk* sb = link->inode ? link->inode->sb : link->sb;
  return hand_new_entry(nd, sb, nullptr, nullptr);
}

int32_t rogue_fs_follow_dot(fil_dentry*, fil_nameidata* nd) {
  nd->last_type = FIL_LAST_ROOT;
  return ERR_OK;
}

int32_t rogue_fs_follow_back(fil_dentry*, fil_nameidata* nd) {
  static const char LAST[] = "rogue_strikes_back";
  fil_follow_link_text("/rogue_strikes_back2", nd);
  nd->last.name = LAST;
  nd->last.len = 0;
  nd->last.hash = fil_name_hash(LAST, 0);
  return ERR_OK;
}

int32_t rogue_fs_follow_self(fil_dentry*, fil_nameidata* nd) {
  int32_t r = fil_follow_link_text("/mnt/roguefs/testlink87", nd);
  fil_test_watched("self link follow", 0, 0, 0, r, 0);
  return r;
}

// The entry stays without an inode.
int32_t rogue_fs_lookup_static(fil_inode_obj*, fil_dentry*) { return ERR_OK; }

int32_t rogue_fs_lookup_pool(fil_inode_obj* dir, fil_dentry* d) {
  uint32_t index = g_rogue.pool_index++;
  g_rogue.pool_iops = fil_inode_ops{};
  g_rogue.pool_iops.follow_link = index == POOL_FOLLOW_DOT    ? rogue_fs_follow_dot
                                  : index == POOL_FOLLOW_BACK ? rogue_fs_follow_back
                                                              : krnl_op_refuse<fil_dentry*, fil_nameidata*>;
  return attach_or_nomem(d, dir->sb, &g_rogue.pool_iops, 0);
}

int32_t rogue_fs_lookup_bare(fil_inode_obj* dir, fil_dentry* d) { return attach_or_nomem(d, dir->sb, nullptr, 0); }

int32_t rogue_fs_lookup_link(fil_inode_obj* dir, fil_dentry* d) {
  g_rogue.link_iops = fil_inode_ops{};
  g_rogue.link_iops.follow_link = rogue_fs_follow_bare;
  return attach_or_nomem(d, dir->sb, &g_rogue.link_iops, 0);
}

int32_t rogue_fs_lookup_badlink(fil_inode_obj* dir, fil_dentry* d) {
  g_rogue.link_iops = fil_inode_ops{};
  g_rogue.link_iops.follow_link = krnl_op_refuse<fil_dentry*, fil_nameidata*>;
  g_rogue.link_iops.lookup = fil_ram_fs_lookup;
  return attach_or_nomem(d, dir->sb, &g_rogue.link_iops, 0);
}

int32_t rogue_fs_lookup_mounted(fil_inode_obj* dir, fil_dentry* d) {
  int32_t r = rogue_fs_lookup_bare(dir, d);
  if (r == ERR_OK) ++d->mounted;
  return r;
}

int32_t rogue_fs_create_none(fil_inode_obj*, fil_dentry*, uint32_t) { return ERR_OK; }

int32_t rogue_fs_mknod_static(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t) {
  return attach_or_nomem(d, dir->sb, nullptr, mode | FIL_S_IFLNK);
}

int32_t rogue_fs_create_static(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return rogue_fs_mknod_static(dir, d, (mode & ~FIL_S_IFMT) | FIL_S_IFREG, 0);
}

int32_t rogue_fs_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return fil_test_rogue_mknod(dir, d, (mode & ~FIL_S_IFMT) | FIL_S_IFREG, 0);
}

fil_inode_obj* rogue_fs_new_dir_inode(fil_super_blk* sb, uint32_t mode) {
  fil_inode_obj* i = fil_new_inode(sb);
  if (!i) return nullptr;
  i->mode = mode;
  i->i_op = &g_rogue.main_iops;
  i->f_op = &g_rogue.fops;
  i->uid = i->gid = 0;
  i->blksize = ROGUE_BLK;
  return i;
}

int32_t rogue_fs_fill_sb(fil_super_blk* sb, void*, uint32_t) {
  sb->ops = &g_rogue.sops;
  sb->blk_size = ROGUE_BLK;
  sb->blk_shift = ROGUE_BLK_SHIFT;
  fil_inode_obj* root = rogue_fs_new_dir_inode(sb, ROOT_MODE);
  if (!root) return ERR_NOMEM;
  sb->root = fil_d_alloc_root(root);
  if (!sb->root) {
    root->nlink = 0;
    fil_iput(root);
    return ERR_NOMEM;
  }
  g_rogue.root = sb->root;
  g_rogue.root_inode = root;
  return ERR_OK;
}

fil_super_blk* rogue_fs_get_sb(fil_fs_type* t, uint32_t flags, const char*, void* data) {
  return fil_get_sb_nodev(t, flags, data, rogue_fs_fill_sb);
}

// The records cleared and the type filled. A type registered before keeps its place in the
// kernel's list and its super blocks: clearing those would cut the types registered after it out
// of the list and leave its mounted instance in no list.
void rogue_fs_reset(void) {
  fil_fs_type kept = g_rogue.type;
  bool registered = fil_fs_registered(&g_rogue.type);
  g_rogue.type = fil_fs_type{};
  if (registered) {
    g_rogue.type.next = kept.next;
    g_rogue.type.supers = kept.supers;
    g_rogue.type.use_cnt = kept.use_cnt;
  }
  g_rogue.main_iops = g_rogue.pool_iops = g_rogue.link_iops = fil_inode_ops{};
  g_rogue.fops = fil_file_ops{};
  g_rogue.sops = fil_super_ops{};
  g_rogue.root = nullptr;
  g_rogue.root_inode = nullptr;
  g_rogue.pool_index = 0;
  g_rogue.type.name = "roguefs";
  g_rogue.type.get_sb = rogue_fs_get_sb;
}

void clear_main(void) { g_rogue.main_iops = fil_inode_ops{}; }

// ---- the lookup run ----

const uint32_t O_READ = 4;
const uint32_t O_RW = 6;
const uint32_t O_CREATE_RW = 14;
const uint32_t O_CREATE_RW_EXCL = 30;
const uint32_t O_DIR_RW = 262;
const uint32_t O_DIR_CREATE_RW = 270;
const uint32_t O_RW_NOFOLLOW = 0x100006;
const uint32_t O_CREATE_RW_NOFOLLOW = 0x10000E;
const uint32_t NEW_MODE = 0x777;
const uint32_t TEMP_DIRS = 100;
const uint32_t CHAIN_LINKS = 6;

// The run's opens are closed at once; one that the Part keeps open is closed at the end of its
// step, so that no run leaves the calling process a handle (it has 40).
void open_close(const char* path, uint32_t flags, uint32_t mode = 0) {
  int32_t h = FIL_vfs_open(path, flags, mode);
  if (h > 0) FIL_vfs_close(h);
}

void lookup_release(const char* path, uint32_t flags) {
  fil_nameidata nd{};
  if (fil_path_lookup(path, flags, &nd) == ERR_OK) fil_path_release(&nd);
}

void mount_rogue(void) {
  rogue_fs_reset();
  fil_register_fs(&g_rogue.type);
  FIL_vfs_mkdir("/mnt/roguefs", NEW_MODE);
  fil_mount("/dev/shouldnt_matter", "/mnt/roguefs", "roguefs", 0, nullptr);
}

void link_text_continuation(void) {
  static const char* const TEXTS[] = {nullptr, "doesn't_start_with_slash", "/invalid_nameidata_struct"};
  for (const char* text : TEXTS) {
    fil_nameidata nd{};
    fil_follow_link_text(text, &nd);
    fil_path_release(&nd);
  }
}

void opens_of_odd_paths(void) {
  open_close("/hope_this_doesnt_exist", O_READ);
  open_close("/mnt/sys_nand0/sys_krnl.bin", O_READ);
  open_close("invalid", O_CREATE_RW);
  open_close("/mnt", O_CREATE_RW);
  open_close("/mnt/..", O_CREATE_RW);
}

void many_dirs_and_an_open_file(void) {
  char name[16];
  for (uint32_t n = 0; n < TEMP_DIRS; ++n) {
    snprintf(name, sizeof name, "/tempdir%02u", n);
    FIL_vfs_mkdir(name, NEW_MODE);
  }
  int32_t h = FIL_vfs_open("/testfile1", O_CREATE_RW, NEW_MODE);
  for (uint32_t n = 0; n < TEMP_DIRS; ++n) {
    snprintf(name, sizeof name, "/tempdir%02u", n);
    FIL_vfs_rmdir(name);
  }
  FIL_vfs_delete("/testfile1");
  if (h > 0) FIL_vfs_close(h);
}

void exclusive_and_nofollow_opens(void) {
  open_close("/testfile1", O_CREATE_RW, NEW_MODE);
  open_close("/testfile1", O_CREATE_RW_EXCL, NEW_MODE);
  open_close("/testfile1", O_CREATE_RW, NEW_MODE);
  FIL_vfs_delete("/testfile1");
  open_close("/mnt/sys_nand0", O_CREATE_RW_NOFOLLOW, NEW_MODE);
  open_close("/mnt/sys_nand0", O_CREATE_RW, NEW_MODE);
}

void links_followed_and_looping(void) {
  FIL_vfs_delete("/testfile1");
  FIL_vfs_delete("/testlink1");
  open_close("/testfile1", O_CREATE_RW, NEW_MODE);
  FIL_vfs_symlink("/testfile1", "/testlink1");
  open_close("/testlink1", O_CREATE_RW, NEW_MODE);
  open_close("/testlink1", O_CREATE_RW_NOFOLLOW, NEW_MODE);
  FIL_vfs_delete("/testfile1");
  FIL_vfs_delete("/testlink1");
  // Two links that name each other, then a chain of six whose end does not exist.
  FIL_vfs_symlink("/testrecursive1", "/testrecursive2");
  FIL_vfs_symlink("/testrecursive2", "/testrecursive1");
  open_close("/testrecursive1", O_CREATE_RW, NEW_MODE);
  char from[16], to[16];
  for (uint32_t n = 1; n <= CHAIN_LINKS; ++n) {
    snprintf(to, sizeof to, "/testlink%u", n);
    snprintf(from, sizeof from, "/testlink%u", n + 1);
    FIL_vfs_symlink(to, from);
  }
  open_close("/testlink7", O_CREATE_RW, NEW_MODE);
}

void dot_components(void) {
  open_close("", O_RW_NOFOLLOW);
  open_close("", O_DIR_RW);
  open_close("/mnt/./card0", O_DIR_RW);
  open_close("/mnt/../mnt/card0", O_DIR_RW);
  open_close("/mnt/.", O_DIR_CREATE_RW, NEW_MODE);
  open_close("/mnt/.a", O_DIR_CREATE_RW, NEW_MODE);
  open_close("/mnt/.", O_DIR_RW);
  open_close("/mnt/..", O_DIR_RW);
  open_close("/mnt/.a", O_DIR_RW);
  open_close("/mnt/.abc", O_DIR_RW);
  // The directory open with create made a plain file: the run leaves nothing of it.
  FIL_vfs_delete("/mnt/.a");
}

void rogue_creates(void) {
  FIL_vfs_delete("/mnt/roguefs/testfile1");
  clear_main();
  g_rogue.main_iops.lookup = fil_ram_fs_lookup;
  open_close("/mnt/roguefs/testfile1", O_CREATE_RW, NEW_MODE);

  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_static;
  g_rogue.main_iops.mknod = dbg_output_op<fil_inode_obj*, fil_dentry*, uint32_t, uint16_t>;
  g_rogue.main_iops.create = rogue_fs_create_none;
  FIL_vfs_delete("/mnt/roguefs/testfile8");
  open_close("/mnt/roguefs/testfile8", O_CREATE_RW, NEW_MODE);
  open_close("/mnt/roguefs/testfile31415", O_RW);

  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_static;
  g_rogue.main_iops.mknod = rogue_fs_mknod_static;
  g_rogue.main_iops.create = rogue_fs_create_static;
  FIL_vfs_delete("/mnt/roguefs/testfile9");
  open_close("/mnt/roguefs/testfile9", O_CREATE_RW, NEW_MODE);
  open_close("/mnt", O_RW);
}

void rogue_links(void) {
  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_pool;
  g_rogue.main_iops.mknod = fil_test_rogue_mknod;
  g_rogue.main_iops.create = rogue_fs_create;
  g_rogue.main_iops.symlink = dbg_output_op<fil_inode_obj*, fil_dentry*, const char*>;
  FIL_vfs_symlink("/testfile87", "/mnt/roguefs/testlink87");
  g_rogue.main_iops.follow_link = rogue_fs_follow_self;
  int32_t self = FIL_vfs_open("/mnt/roguefs/testlink87", O_CREATE_RW, NEW_MODE);
  fil_test_watched("self link", self, 0, 0, self < 0 ? self : ERR_OK, 0);
  if (self > 0) FIL_vfs_close(self);
  static const char* const PAIRS[][2] = {{"/mnt/roguefs/testlink88", "/testfile88"},
                                         {"/mnt/roguefs/testlink89", "/testfile89"},
                                         {"/mnt/roguefs/testlink90", "/testfile90"}};
  for (const auto& p : PAIRS) {
    FIL_vfs_symlink(p[1], p[0]);
    g_rogue.main_iops.follow_link = rogue_fs_follow_new;
    open_close(p[0], O_CREATE_RW, NEW_MODE);
  }
}

// Each lookup that succeeds is released: a reference kept would pin its entries for good.
void rogue_lookups(void) {
  lookup_release("/", 0);
  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_bare;
  lookup_release("/mnt/roguefs/testlink28456/testlink45561", 0);
  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_link;
  lookup_release("/mnt/roguefs/testlink15323/testlink15697", 0);
  lookup_release("/mnt/roguefs/testlink15614", FIL_LOOKUP_FOLLOW);
  g_rogue.main_iops.lookup = rogue_fs_lookup_badlink;
  lookup_release("/mnt/roguefs/testlink84917", FIL_LOOKUP_FOLLOW);
  lookup_release("/mnt/roguefs/testlink89716", FIL_LOOKUP_DIRECTORY);
  clear_main();
  g_rogue.main_iops.lookup = rogue_fs_lookup_mounted;
  lookup_release("/mnt/roguefs/testlink81118", 0);
}

void root_without_inode(void) {
  clear_main();
  g_rogue.main_iops.lookup = fil_ram_fs_lookup;
  fil_dentry* root = g_rogue.root;
  if (!root) return;
  fil_inode_obj* i = root->inode;
  root->inode = nullptr;
  open_close("/mnt/roguefs", O_CREATE_RW, NEW_MODE);
  root->inode = i;
}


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

// ---- mounts ----

fil_fs_type g_kemrafs;

// Without a get-super operation: the kernel mounts nothing of it. A record registered before is
// left as it is (it keeps its place in the list).
void register_kemrafs(void) {
  if (fil_fs_registered(&g_kemrafs)) {
    fil_register_fs(&g_kemrafs);
    return;
  }
  g_kemrafs = fil_fs_type{};
  g_kemrafs.name = "kemrafs";
  fil_register_fs(&g_kemrafs);
}

// "/dev/" and "super_long_devname__" eighteen times: 365 characters.
const char* long_dev_name(void) {
  static char name[5 + 18 * 20 + 1];
  strcpy(name, "/dev/");
  for (uint32_t n = 0; n < 18; ++n) strcat(name, "super_long_devname__");
  return name;
}

}  // namespace

void fil_test_mount_cov(void) {
  register_kemrafs();
  FIL_vfs_mkdir("/mnt/test_mount1", NEW_MODE);
  FIL_vfs_mkdir("/mnt/test_mount2", NEW_MODE);
  static const char FLASH[] = "/dev//sys_nand0";
  fil_mount(nullptr, nullptr, nullptr, 0, nullptr);
  fil_mount(nullptr, "/mnt/invalid", nullptr, 0, nullptr);
  fil_mount(long_dev_name(), "/mnt/card0", nullptr, 0, nullptr);
  fil_mount("/dev/sd_card0", "/mnt/card0", nullptr, 0, nullptr);
  fil_mount(FLASH, "/mnt/sys_nand0", "jffs", 0, nullptr);
  fil_mount(FLASH, "/mnt/sys_nand0", "invalid", 0, nullptr);
  fil_mount(FLASH, "/mnt/sys_nand0", "kemrafs", 0, nullptr);
  fil_mount(FLASH, FLASH, "jffs", 0, nullptr);
  fil_mount(FLASH, "/mnt/test_mount0", "jffs", 0, nullptr);
  fil_mount(FLASH, "/mnt/test_mount1", "jffs", 0, nullptr);
  fil_mount(FLASH, "/mnt/test_mount2", "jffs", 0, nullptr);
  fil_mntput(nullptr);
  fil_mntget(nullptr);
  fil_lookup_mnt(nullptr, nullptr);
}

int32_t fil_test_rogue_mknod(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t dev) {
  fil_inode_obj* i = fil_new_inode(dir->sb);
  if (!i) return ERR_NOMEM;
  i->mode = mode;
  i->uid = i->gid = 0;
  i->blksize = ROGUE_BLK;
  switch (mode & FIL_S_IFMT) {
    case FIL_S_IFDIR:
      i->i_op = &g_rogue.main_iops;
      i->f_op = &g_rogue.fops;
      break;
    case FIL_S_IFREG:
      i->f_op = &g_rogue.fops;
      break;
    case FIL_S_IFBLK:
    case FIL_S_IFCHR:
      fil_init_special_inode(i, dev);
      break;
    case FIL_S_IFLNK:
      i->i_op = &g_rogue.link_iops;
      break;
    default:
      UTL_rpt_err(SRC, LINE_UNKNOWN_TYPE, UTL_RPT_FATAL, "roguefs inode of an unknown type");
      break;
  }
  fil_d_instantiate(d, i);
  fil_dget(d);
  return ERR_OK;
}

int32_t fil_test_dbg_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd) {
  return dbg_output_op(odir, od, ndir, nd);
}

int32_t fil_test_dbg_unlink(fil_inode_obj* dir, fil_dentry* d) { return dbg_output_op(dir, d); }

void fil_test_lookup_cov(void) {
  mount_rogue();
  link_text_continuation();
  opens_of_odd_paths();
  many_dirs_and_an_open_file();
  exclusive_and_nofollow_opens();
  links_followed_and_looping();
  dot_components();
  rogue_creates();
  rogue_links();
  rogue_lookups();
  root_without_inode();
}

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
