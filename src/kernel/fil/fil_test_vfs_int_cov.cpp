// The internal cases of the virtual file system that the file layer's self-test selector 2 runs in
// order: reference counts of open-file records, the internal unlink, rmdir and rename meeting a
// mount point, a translation lookup and a load of no image, ioctl requests out of range, the common write and seek routines at the file-size
// limits, moves from beyond a file, the write-access counter, block sizes, file-system types, the
// embedded loader's steps on the card's test images, the directory-entry cache filled to its limit,
// directory trees, the card's database copied to a scratch file of the system flash, and a
// directory-tree copy from a missing source. Also selector 4's device-node, loader-flag and inode
// cases.
// Results are not judged. Every field a case alters is written back after its call, and every
// entry and record it takes is given back.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fil_dll.h"
#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "fil_usr.h"
#include "hwm_krnl.h"
#include "mem_area_marks.h"
#include "mem_krnl.h"
#include "mem_pvg.h"
#include "tsk_krnl.h"

namespace {

const uint32_t O_RW = 6;
const uint32_t O_READ = 4;
const uint32_t O_CREATE_READ = 12;
const uint32_t O_CREATE_RW = 14;
const uint32_t O_DIR = 256;
const uint32_t O_DIR_READ = 260;
const uint32_t O_APPEND = 64;
const uint32_t NEW_MODE = 0x777;
const uint32_t SEEK_FROM_HERE = 1;
const uint32_t IOCTL_OUT_OF_RANGE = 100;
const uint8_t CARD0_MINOR = 4;
const uint32_t DIR_BUF = 224;
const uint32_t SHORT_FILES = 7;

const char TESTFILE[] = "/mnt/sys_nand0/testfile";
const char TEST_FIL[] = "/mnt/sys_nand0/TEST.fil";
const char TEST2_FIL[] = "/mnt/sys_nand0/TEST2.fil";
const char TESTDIR[] = "/mnt/sys_nand0/TESTDIR";
const char TESTDIR2[] = "/mnt/sys_nand0/TESTDIR2";
const uint32_t XLAT_PAGE = 4400;
const char UNIT_DB[] = "/mnt/sys_nand0/avtn_db.bin";
const char MISSING_IMAGE[] = "/mnt/card0/FAKE.fil";
const char TOO_LONG_IMAGE[] =
    "/mnt/card0/this_name_is_entirely_too_long_for_the_filesystem_to_handle."
    "this_file_extension_is_entirely_too_long_for_the_filesystem_to_handle";
const char P158[] =
    "/mnt/sys_nand0/TEST/This_directory_name_is_well_over_one_hundred_twenty_eight_characters_in_length."
    "__I_cannot_imagine_why_someone_would_want_a_name_this_long.";

// A card in a reader of the host is a pilot's card: only card images are written.
bool card_may_be_written(void) { return hwm_simdev_is_open(CARD0_MINOR) && !hwm_simdev_is_host_drive(CARD0_MINOR); }

void close_h(int32_t h) {
  if (h > 0) FIL_vfs_close(h);
}

// The open-file record of a valid handle (no use taken: the handle holds it), else none.
fil_file* record_of(int32_t h) { return h > 0 ? fil_vfs_handle_file(h) : nullptr; }

fil_inode_obj* parent_inode_of(fil_file* f) {
  return f && f->dentry && f->dentry->parent ? f->dentry->parent->inode : nullptr;
}

// ---- case 1: reference counts, and the internal routines meeting a mount point ----

// Counting a reference and giving one back on a record whose count is -1; the handle's count is
// put back before the close.
void counts_of_a_record(void) {
  int32_t h = FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE);
  if (fil_file* f = record_of(h)) {
    int32_t count = f->count;
    f->count = -1;
    fil_fget(f);
    f->count = -1;
    fil_fput(f);
    f->count = count;
  }
  close_h(h);
  FIL_vfs_delete(TEST_FIL);
}

// The internal rmdir of an open directory with its parent's operations removed, then with the
// directory marked dead; each put back after its call.
void rmdir_of_an_open_directory(void) {
  FIL_vfs_mkdir(TESTDIR, NEW_MODE);
  int32_t h = FIL_vfs_open(TESTDIR, O_DIR, 0);
  fil_file* f = record_of(h);
  fil_inode_obj* dir = parent_inode_of(f);
  if (f && dir && f->dentry->inode) {
    const fil_inode_ops* ops = dir->i_op;
    dir->i_op = nullptr;
    fil_do_rmdir(dir, f->dentry);
    dir->i_op = ops;
    fil_inode_obj* i = f->dentry->inode;
    uint16_t flags = i->dir_flags;
    i->dir_flags |= FIL_DIR_DEAD;
    fil_do_rmdir(dir, f->dentry);
    i->dir_flags = flags;
  }
  close_h(h);
  FIL_vfs_rmdir(TESTDIR);
}

// The internal unlink or rmdir of an entry marked as a mount point for the call.
void removal_of_a_mount_point(const char* path, bool is_dir) {
  int32_t h = is_dir ? (FIL_vfs_mkdir(path, NEW_MODE), FIL_vfs_open(path, O_DIR, 0))
                     : FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
  fil_file* f = record_of(h);
  fil_inode_obj* dir = parent_inode_of(f);
  if (f && dir) {
    uint8_t mounted = f->dentry->mounted;
    f->dentry->mounted = 1;
    if (is_dir) {
      fil_do_rmdir(dir, f->dentry);
    } else {
      fil_do_unlink(dir, f->dentry);
    }
    f->dentry->mounted = mounted;
  }
  close_h(h);
  if (is_dir) {
    FIL_vfs_rmdir(path);
  } else {
    FIL_vfs_delete(path);
  }
}

// The internal rename from an entry marked as a mount point onto another of its kind.
void rename_of_a_mount_point(const char* from, const char* to, bool is_dir) {
  int32_t a, b;
  if (is_dir) {
    FIL_vfs_mkdir(from, NEW_MODE);
    FIL_vfs_mkdir(to, NEW_MODE);
    a = FIL_vfs_open(from, O_DIR, 0);
    b = FIL_vfs_open(to, O_DIR, 0);
  } else {
    a = FIL_vfs_open(from, O_CREATE_RW, NEW_MODE);
    b = FIL_vfs_open(to, O_CREATE_RW, NEW_MODE);
  }
  fil_file* fa = record_of(a);
  fil_file* fb = record_of(b);
  fil_inode_obj* da = parent_inode_of(fa);
  fil_inode_obj* db = parent_inode_of(fb);
  if (fa && fb && da && db) {
    uint8_t mounted = fa->dentry->mounted;
    fa->dentry->mounted = 1;
    fil_do_rename(da, fa->dentry, db, fb->dentry);
    fa->dentry->mounted = mounted;
  }
  close_h(a);
  close_h(b);
  for (const char* path : {from, to}) {
    if (is_dir) {
      FIL_vfs_rmdir(path);
    } else {
      FIL_vfs_delete(path);
    }
  }
}

// The flash translation lookup of a page of no file (no slot), and the loader asked to load the
// unit's database, a data file and no image: no library, and the file is closed again.
void lookups_of_no_image(void) {
  const uint32_t* slot = fil_jffs_chunk_slot(nullptr, XLAT_PAGE, false);
  fil_test_watched("xlat lookup", 0, XLAT_PAGE, 0, slot ? ERR_OK : ERR_NOENT, 0);
  const int32_t lib = fil_dlopen(UNIT_DB, 0);
  fil_test_watched("load data file", lib, 0, 0, lib, 0);
}

void file_ref_cov(void) {
  counts_of_a_record();
  rmdir_of_an_open_directory();
  removal_of_a_mount_point(TEST_FIL, false);
  removal_of_a_mount_point(TESTDIR, true);
  rename_of_a_mount_point(TESTDIR, TESTDIR2, true);
  rename_of_a_mount_point(TEST_FIL, TEST2_FIL, false);
  lookups_of_no_image();
}

// ---- case 2: flash translation limits ----

// A clear far beyond the map on no record; then entry 10 cleared on a local record whose first
// indirect block is missing and whose second is taken from the translation pool under the volume
// lock (a local block would enter the pool when a clear gives it back) and given back after it.
void jffs_xlat_cov(void) {
  fil_jffs_chunk_clear(nullptr, 5000, 5000);
  fil_jffs_vol* v = fil_jffs_volume();
  if (!v || fil_jffs_lock(v) != ERR_OK) return;
  fil_jffs_rec local{};
  local.l2[1] = fil_jffs_alloc_tpage();
  fil_jffs_unlock(v);
  if (!local.l2[1]) return;
  fil_jffs_chunk_clear(&local, 10, 1);
  if (fil_jffs_lock(v) != ERR_OK) return;
  for (fil_jffs_tpage*& t : local.l2) {
    fil_jffs_free_tpage(t);
    t = nullptr;
  }
  fil_jffs_unlock(v);
}

// ---- cases 4, 6 and 7 ----

// Release-if-used on a record whose count is 0 gives nothing back; the count is put back.
void file_put_cov(void) {
  int32_t h = FIL_vfs_open(TESTFILE, O_CREATE_READ, NEW_MODE);
  if (fil_file* f = record_of(h)) {
    int32_t count = f->count;
    f->count = 0;
    if (f->count != 0) fil_fput(f);
    f->count = count;
  }
  close_h(h);
  FIL_vfs_delete(TESTFILE);
  fil_vfs_handle_file(0);
}

void rename_dir_cov(void) {
  FIL_vfs_mkdir("/mnt/sys_nand0/RENAME1", NEW_MODE);
  FIL_vfs_mkdir("/mnt/sys_nand0/RENAME2", NEW_MODE);
  FIL_vfs_rename("/mnt/sys_nand0/RENAME1", "/mnt/sys_nand0/RENAME2");
  FIL_vfs_rmdir("/mnt/sys_nand0/RENAME1");
  FIL_vfs_rmdir("/mnt/sys_nand0/RENAME2");
}

// Case 12: a file's record counted up from 0 and given back at 0 (each count put back); then the
// last-use release driven twice on local copies of the record, once without its entry link and
// once with an empty file-operation table. Each copy holds references of its own (taken for it),
// so the release balances and no record enters the pool; the real record is closed as usual.
void release_local_copy(fil_file* f, bool with_entry, const fil_file_ops* ops) {
  fil_file local = *f;
  fil_list_init(&local.list);
  local.count = 0;
  local.f_op = ops;
  local.mode = 0;   // no write access of its own to give back
  local.dentry = with_entry ? fil_dget(f->dentry) : nullptr;
  local.mnt = fil_mntget(f->mnt);
  fil_file_release_refs(&local);
}

void file_release_cov(void) {
  static const fil_file_ops EMPTY_OPS = {};
  const char TESTFILE_RELEASE[] = "/mnt/sys_nand0/TESTFILE";
  int32_t h = FIL_vfs_open(TESTFILE_RELEASE, O_CREATE_RW, NEW_MODE);
  if (fil_file* f = record_of(h)) {
    int32_t count = f->count;
    f->count = 0;
    fil_fget(f);
    f->count = 0;
    fil_fput(f);
    f->count = count;
    release_local_copy(f, false, f->f_op);
    release_local_copy(f, true, &EMPTY_OPS);
  }
  close_h(h);
  FIL_vfs_delete(TESTFILE_RELEASE);
}

// Case 21: a directory read after its rmdir while open; its record kept by one more reference
// past the close, and the internal directory read on it with its file operations removed, while
// the directory is made and open again. The kept reference is then given back through the
// release, so the record goes back to the pool (counted down without it, it would stay taken).
int32_t no_fill(void*, const char*, uint32_t, int64_t, uint64_t, uint32_t, uint32_t) { return -1; }

void readdir_cov(void) {
  const char DIR[] = "/mnt/sys_nand0/testdir";
  uint8_t buf[50];
  FIL_vfs_mkdir(DIR, NEW_MODE);
  int32_t h = FIL_vfs_open(DIR, O_DIR, 0);
  FIL_vfs_rmdir(DIR);
  if (h > 0) FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
  fil_file* old = record_of(h);
  if (old) fil_fget(old);
  close_h(h);
  FIL_vfs_mkdir(DIR, NEW_MODE);
  int32_t again = FIL_vfs_open(DIR, O_DIR, 0);
  if (old) {
    const fil_file_ops* ops = old->f_op;
    old->f_op = nullptr;
    fil_do_readdir(old, nullptr, no_fill);
    old->f_op = ops;
    fil_fput(old);
  }
  close_h(again);
  FIL_vfs_rmdir(DIR);
}

// Case 23: the follow of a link kept in a page, on a cleared local inode (no page, no mapping)
// and with no lookup record: the link has no text to walk.
void page_link_cov(void) {
  fil_inode_obj i{};
  fil_dentry d{};
  d.inode = &i;
  fil_ram_fs_follow_link(&d, nullptr);
}

// Case 5: a directory renamed between two directories of the flash; then the internal rename and
// unlink on local records, each set up so that the routine refuses before it touches the
// directory-entry cache (a local entry must never enter the cache's lists): a directory onto a
// file, a directory without operations, a dead target directory, an entry marked as a mount
// point, and the unlink of a mount point.
struct local_dir {
  fil_inode_obj inode;
  fil_dentry entry;
};

void init_local_node(local_dir* n, uint32_t mode, const fil_inode_ops* ops) {
  n->inode = fil_inode_obj{};
  fil_list_init(&n->inode.hash_link);
  fil_list_init(&n->inode.list);
  fil_list_init(&n->inode.aliases);
  fil_list_init(&n->inode.clean_bufs);
  fil_list_init(&n->inode.dirty_bufs);
  n->inode.mode = mode;
  n->inode.i_op = ops;
  n->inode.mapping = &n->inode.data;
  mem_mapping_init(&n->inode.data, &n->inode, nullptr, 0);
  tsk_sem_init_obj(&n->inode.lock, -1, "local inode");
  n->entry = fil_dentry{};
  n->entry.inode = &n->inode;
  n->entry.parent = &n->entry;
}

void rename_int_cov(void) {
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST", NEW_MODE);
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST2", NEW_MODE);
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST/CHILD", NEW_MODE);
  FIL_vfs_rename("/mnt/sys_nand0/TEST/CHILD", "/mnt/sys_nand0/TEST2/CHILD");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST2/CHILD");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST2");
  fil_inode_ops ops{};
  ops.rename = fil_test_dbg_rename;
  ops.unlink = fil_test_dbg_unlink;
  static local_dir dir, bare_dir, dead_dir, old_dir, file, target;
  init_local_node(&dir, FIL_S_IFDIR, &ops);
  init_local_node(&bare_dir, FIL_S_IFDIR, nullptr);
  init_local_node(&dead_dir, FIL_S_IFDIR, &ops);
  dead_dir.inode.dir_flags |= FIL_DIR_DEAD;
  init_local_node(&old_dir, FIL_S_IFDIR, &ops);
  init_local_node(&file, FIL_S_IFREG, &ops);
  init_local_node(&target, 0, nullptr);
  target.entry.inode = nullptr;
  fil_do_rename(&dir.inode, &old_dir.entry, &dir.inode, &file.entry);
  fil_do_rename(&bare_dir.inode, &old_dir.entry, &dir.inode, &target.entry);
  fil_do_rename(&dir.inode, &old_dir.entry, &dead_dir.inode, &target.entry);
  old_dir.entry.mounted = 1;
  fil_do_rename(&dir.inode, &old_dir.entry, &dir.inode, &target.entry);
  old_dir.entry.mounted = 0;
  file.entry.mounted = 1;
  fil_do_unlink(&dir.inode, &file.entry);
  file.entry.mounted = 0;
}

// Case 3: the ioctl by path, an open for reading and writing, request 101 with the 4-byte value
// 255 and the close, through a link to no device and on a card file; then a command outside the
// range on the card file's record. The card file is made only on a card image; the link is
// removed also when the card's open fails.
void ioctl_by_path(const char* path) {
  int32_t h = FIL_vfs_open(path, O_RW, 0);
  if (h <= 0) return;
  uint32_t value = 255;
  FIL_vfs_ioctl(h, 101, reinterpret_cast<uintptr_t>(&value), sizeof value);
  FIL_vfs_close(h);
}

void ioctl_link_cov(void) {
  const char CARD_FILE[] = "/mnt/card0/file1.txt";
  const char LINK[] = "/dev/symlink1";
  int32_t h = card_may_be_written() ? FIL_vfs_open(CARD_FILE, O_CREATE_RW, NEW_MODE) : ERR_NOENT;
  fil_file* f = record_of(h);
  FIL_vfs_symlink("/dev/sysnand0", LINK);
  ioctl_by_path(LINK);
  if (f) {
    ioctl_by_path(CARD_FILE);
    fil_do_ioctl(f, 10, 0, 0);
  }
  close_h(h);
  if (h > 0) FIL_vfs_delete(CARD_FILE);
  FIL_vfs_delete(LINK);
}

void ioctl_range_cov(void) {
  int32_t h = FIL_vfs_open(TESTFILE, O_CREATE_RW, NEW_MODE);
  if (fil_file* f = record_of(h)) fil_do_ioctl(f, IOCTL_OUT_OF_RANGE, 0, 0);
  close_h(h);
  FIL_vfs_delete(TESTFILE);
}

// ---- case 8: the common seek and write routines at the limits ----

struct write_at {
  int64_t pos;
  uint32_t len;
};

// Common writes without a buffer: the range checks come first, and a write that passes them
// finds no buffer to read.
void common_writes(fil_file* f) {
  static const write_at PLAIN[] = {{0, 0xF0000000u}, {0x7FFFFFF, 1000}, {0, 0}, {0x8000001, 0}};
  for (const write_at& w : PLAIN) {
    int64_t pos = w.pos;
    fil_generic_write(f, nullptr, w.len, &pos);
  }
  uint32_t flags = f->flags;
  f->flags = O_APPEND;
  int64_t pos = 0;
  fil_generic_write(f, nullptr, 0x4000000, &pos);
  f->flags = O_RW;
  fil_super_blk* sb = f->dentry->inode->sb;
  if (sb) {
    uint64_t max = sb->max_size;
    sb->max_size = 10;
    static const write_at PAST_MAX[] = {{11, 1}, {10, 5}};
    for (const write_at& w : PAST_MAX) {
      int64_t at = w.pos;
      fil_generic_write(f, nullptr, w.len, &at);
    }
    sb->max_size = max;
  }
  f->flags = flags;
}

void rw_common_cov(void) {
  int32_t h = FIL_vfs_open(TESTFILE, O_CREATE_RW, NEW_MODE);
  if (fil_file* f = record_of(h)) fil_generic_llseek(f, -1, SEEK_FROM_HERE);
  close_h(h);
  FIL_vfs_delete(TESTFILE);
  h = FIL_vfs_open(TESTFILE, O_CREATE_RW, NEW_MODE);
  if (fil_file* f = record_of(h)) common_writes(f);
  close_h(h);
  FIL_vfs_delete(TESTFILE);
  h = FIL_vfs_open("/shr_mem/mmaptest.fil", O_CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, "1234567890", 10);
  int32_t a = FIL_vfs_mmap(h, 0, 10, 0, 4, 2);
  mem_unmap(static_cast<uint32_t>(a), 10);
  close_h(h);
  FIL_vfs_delete("/shr_mem/mmaptest.fil");
}

// ---- cases 10, 11 and 13 ----

// Write access to an inode whose writes are denied.
void may_delete_cov(void) {
  fil_inode_obj i{};
  i.writecount = -1;
  fil_get_write_access(&i);
}

void memmove_h(int32_t dst, uint64_t dst_ofst, int32_t src, uint64_t src_ofst, uint32_t len) {
  fil_memmove_args a{dst, dst_ofst, src, src_ofst, len};
  FIL_vfs_memmove_swi(&a);
}

void memmove_src_cov(void) {
  int32_t a = FIL_vfs_open(TESTFILE, O_CREATE_RW, NEW_MODE);
  int32_t b = FIL_vfs_open(TESTFILE, O_RW, NEW_MODE);
  memmove_h(b, 0, a, 5000, 5000);
  FIL_vfs_write(a, "0123456789", 10);
  if (fil_file* f = record_of(a)) {
    const fil_file_ops* ops = f->f_op;
    f->f_op = nullptr;
    memmove_h(b, 0, a, 0, 10);
    f->f_op = ops;
  }
  close_h(a);
  close_h(b);
  FIL_vfs_delete(TESTFILE);
}

// ---- case 14: the write-access counter of an open file ----

// Deny and allow in the given order on the file's record, with the counter set for the calls
// when `counter` is not 0, and put back after them.
void deny_allow(int32_t h, const char* order, int32_t counter) {
  fil_file* f = record_of(h);
  fil_inode_obj* i = f && f->dentry ? f->dentry->inode : nullptr;
  if (!i) return;
  int32_t saved = i->writecount;
  if (counter) i->writecount = counter;
  for (const char* c = order; *c; ++c) {
    if (*c == 'd') {
      fil_deny_write_access(f);
    } else {
      fil_allow_write_access(f);
    }
  }
  i->writecount = saved;
}

void write_access_cov(void) {
  if (!card_may_be_written()) return;
  const char* path = "/mnt/card0/testfile";
  struct step {
    bool delete_first;
    const char* order;
    int32_t counter;
    bool delete_after;
  } static const STEPS[] = {
      {false, "da", 0, true}, {false, "ad", 0, false}, {true, "a", 1, true}, {false, "d", -1, false},
      {true, "a", -1, true},
  };
  for (const step& s : STEPS) {
    if (s.delete_first) FIL_vfs_delete(path);
    int32_t h = FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
    deny_allow(h, s.order, s.counter);
    close_h(h);
    if (s.delete_after) FIL_vfs_delete(path);
  }
}

// ---- case 15: block sizes of a local super block ----

void block_size_cov(void) {
  fil_super_blk sb{};
  static const uint32_t SIZES[] = {512, 1024, 3, 512};
  for (uint32_t size : SIZES) fil_set_blocksize(&sb, size);
}

// ---- cases 18 and 19: the embedded loader's steps ----

const char ELF_HDR_FILE[] = "/mnt/sys_nand0/elf.hdr";
const char TEN_DIGITS[] = "1234567890";
const char FIFTY_DIGITS[] = "12345678901234567890123456789012345678901234567890";
const uint32_t ELF_HDR_SIZE = 52;
const uint32_t ELF_PHDR_SIZE = 32;
const uint32_t ELF_PHOFF_AT = 28;   // program-header offset in the header
const char ELF_IMAGE_DIR[] = "/mnt/card0/fil_elf test/";

// Case 18: the hash of short names; program header 0 of no file; the header of a file too short
// for one, program header 0 of it through a local header placing the table at 0, and the header of
// a file of 60 digits, which is long enough and no ELF header.
void elf_hdr_cov(void) {
  static const char* const NAMES[] = {"", "x", "xx", "xxx", "xxxx"};
  for (const char* name : NAMES)
    fil_test_watched("elf hash", 0, static_cast<int64_t>(strlen(name)), 0, 0, fil_elf_hash(name));
  uint8_t hdr[ELF_HDR_SIZE] = {};
  uint8_t phdr[ELF_PHDR_SIZE];
  fil_test_watched("elf read phdr", 0, 0, 0, fil_elf_read_phdr(0, hdr, phdr, 0), 0);
  int32_t h = FIL_vfs_open(ELF_HDR_FILE, O_CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, TEN_DIGITS, sizeof TEN_DIGITS - 1);
  fil_test_watched("elf read hdr", h, 0, 0, fil_elf_read_hdr(h, hdr), 0);
  memset(hdr + ELF_PHOFF_AT, 0, 4);
  fil_test_watched("elf read phdr", h, 0, 0, fil_elf_read_phdr(h, hdr, phdr, 0), 0);
  FIL_vfs_write(h, FIFTY_DIGITS, sizeof FIFTY_DIGITS - 1);
  fil_test_watched("elf read hdr", h, 0, 0, fil_elf_read_hdr(h, hdr), 0);
  close_h(h);
  FIL_vfs_delete(ELF_HDR_FILE);
}

// The loader steps a test image goes through, in their order.
enum elf_step : uint8_t { MAP_SECTIONS, MAP_INIT, LOAD_NEEDED, FIND_TEST, STEP_END };

struct elf_image {
  const char* name;
  elf_step steps[5];
};

const elf_image ELF_IMAGES[] = {
    {"sys_cdp_skey.exe", {MAP_SECTIONS, MAP_INIT, LOAD_NEEDED, FIND_TEST, STEP_END}},
    {"sys_cdp_skey2.exe", {MAP_SECTIONS, STEP_END}},
    {"sys_iohub_b.exe", {MAP_SECTIONS, MAP_INIT, LOAD_NEEDED, FIND_TEST, STEP_END}},
    {"only_prog_hdr.exe", {MAP_INIT, LOAD_NEEDED, FIND_TEST, STEP_END}},
    {"bad_shf_flags.exe", {MAP_SECTIONS, MAP_INIT, STEP_END}},
    {"sys_cdp_skey_bad_dll_needed.exe", {MAP_INIT, MAP_SECTIONS, LOAD_NEEDED, FIND_TEST, STEP_END}},
    {"truncated_section.exe", {MAP_SECTIONS, STEP_END}},
    {"resbank.dll", {LOAD_NEEDED, STEP_END}},
    {"bad_dynamic_sec.exe", {LOAD_NEEDED, STEP_END}},
    {"bad_mmap_addr.exe", {MAP_SECTIONS, STEP_END}},
};

// One loader step on an image (handle 0: no file), handed to the watcher with the image's index.
void elf_step_on(elf_step step, int32_t h, int64_t image) {
  switch (step) {
    case MAP_SECTIONS:
      fil_test_watched("elf map sections", h, image, 0, fil_elf_map_sections(h), 0);
      break;
    case MAP_INIT:
      fil_test_watched("elf map and init", h, image, 0, fil_elf_map_init(h, 0), 0);
      break;
    case LOAD_NEEDED:
      fil_test_watched("elf load needed", h, image, 0, fil_elf_load_needed(h), 0);
      break;
    case FIND_TEST:
      fil_test_watched("elf find symbol", h, image, 0, fil_elf_find_sym(h, h ? "test" : "abc"), 0);
      break;
    case STEP_END:
      break;
  }
}

// Case 19: the four loader steps on no file; a file of digits made and removed; then each test
// image of the card opened for reading and, when it opened, taken through its steps. The image
// handles stay open, as the run lists them; the pages the images and their libraries were mapped
// to are given back, so that the process's address space is as before the case.
void elf_image_cov(void) {
  mem_area_marks before;
  mem_area_marks_take(&before);
  for (elf_step step : {MAP_SECTIONS, MAP_INIT, LOAD_NEEDED, FIND_TEST}) elf_step_on(step, 0, -1);
  int32_t h = FIL_vfs_open(ELF_HDR_FILE, O_CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, TEN_DIGITS, sizeof TEN_DIGITS - 1);
  FIL_vfs_write(h, FIFTY_DIGITS, sizeof FIFTY_DIGITS - 1);
  close_h(h);
  FIL_vfs_delete(ELF_HDR_FILE);
  for (uint32_t k = 0; k < sizeof ELF_IMAGES / sizeof ELF_IMAGES[0]; ++k) {
    const elf_image& img = ELF_IMAGES[k];
    char path[FIL_PATH_MAX];
    snprintf(path, sizeof path, "%s%s", ELF_IMAGE_DIR, img.name);
    int32_t image = FIL_vfs_open(path, O_READ, 0);
    if (image <= 0) continue;
    for (const elf_step* s = img.steps; *s != STEP_END; ++s) elf_step_on(*s, image, k);
  }
  mem_unmap_unmarked(&before);
}

// ---- case 20: the directory-entry cache filled ----

// Entries without parent "test000", "test001", … until the cache refuses one; how many it gave.
uint32_t fill_dcache(fil_dentry** got, uint32_t cap) {
  uint32_t n = 0;
  for (; n < cap; ++n) {
    char name[FIL_NAME_MAX];
    snprintf(name, sizeof name, "test%03u", static_cast<unsigned>(n));
    fil_qstr q{name, 7, n};
    fil_dentry* d = fil_d_alloc(nullptr, &q);
    if (fil_is_err(d)) {
      fil_test_watched("dcache full", 0, n, 0, fil_ptr_err(d), fil_dcache_free_cnt());
      break;
    }
    got[n] = d;
  }
  return n;
}

void full_dcache_file_work(uint32_t refused) {
  static const char* const MADE[] = {"/mnt/sys_nand0/mknod.tst", "/mnt/sys_nand0/rename1.tst",
                                     "/mnt/sys_nand0/rename2.tst"};
  for (const char* path : MADE) close_h(FIL_vfs_open(path, O_CREATE_RW, NEW_MODE));
  FIL_vfs_mkdir("/mnt/sys_nand0/RMDIR", NEW_MODE);
  FIL_vfs_rename("/mnt/sys_nand0/rename1.tst", "/mnt/sys_nand0/rename2.tst");
  char name[FIL_NAME_MAX];
  snprintf(name, sizeof name, "test%03u", static_cast<unsigned>(refused));
  fil_qstr q{name, 7, refused};
  fil_dentry* once_more = fil_d_alloc(nullptr, &q);
  FIL_vfs_rename("/mnt/sys_nand0/rename1.tst", "/mnt/sys_nand0/rename2.tst");
  FIL_vfs_rmdir("/mnt/sys_nand0/RMDIR");
  fil_vfs_mknod("/mnt/sys_nand0/mknod.tst", 0, 0);
  FIL_vfs_delete("/mnt/sys_nand0/mknod.tst");
  FIL_vfs_symlink("/mnt/sys_nand0", "/mnt/sys_nand0/link");
  if (!fil_is_err(once_more)) fil_dput(once_more);
}

void dir_reads(const char* a, const char* b, uint32_t size_a, uint32_t size_b) {
  uint8_t buf[64];
  FIL_vfs_mkdir("/shr_mem/TEST", NEW_MODE);
  int32_t ha = FIL_vfs_open(a, O_DIR, 0);
  int32_t hb = FIL_vfs_open(b, O_DIR, 0);
  for (int k = 0; k < 3; ++k) FIL_vfs_read_dir_cnt(ha, buf, size_a, -1);
  for (int k = 0; k < 3; ++k) FIL_vfs_read_dir_cnt(hb, buf, size_b, -1);
  close_h(ha);
  close_h(hb);
  FIL_vfs_rmdir("/shr_mem/TEST");
}

void plain_dir_reads(void) {
  uint8_t buf[20];
  FIL_vfs_mkdir("/shr_mem/TEST", NEW_MODE);
  int32_t root = FIL_vfs_open("/shr_mem", O_DIR, 0);
  int32_t sub = FIL_vfs_open("/shr_mem/TEST", O_DIR, 0);
  for (int32_t h : {root, sub, root, root, sub, sub}) FIL_vfs_read(h, buf, sizeof buf);
  close_h(root);
  close_h(sub);
  FIL_vfs_rmdir("/shr_mem/TEST");
}

// A second open for writing of a file whose writes are denied; the counter is put back.
void open_with_writes_denied(void) {
  const char* path = "/mnt/sys_nand0/test.fil";
  int32_t h = FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
  fil_file* f = record_of(h);
  int32_t again = 0;
  if (f && f->dentry->inode) {
    fil_inode_obj* i = f->dentry->inode;
    int32_t saved = i->writecount;
    i->writecount = -1;
    again = FIL_vfs_open(path, O_RW, 0);
    i->writecount = saved;
  }
  close_h(h);
  close_h(again);
  FIL_vfs_delete(path);
}

void dcache_cov(void) {
  char long_name[1000];
  memset(long_name, 'a', sizeof long_name);
  fil_qstr q{long_name, sizeof long_name, 0};
  fil_d_alloc(nullptr, &q);
  fil_d_alloc_root(nullptr);
  fil_dget(nullptr);
  static fil_dentry* got[FIL_DENTRY_CNT + 1];
  uint32_t n = fill_dcache(got, FIL_DENTRY_CNT + 1);
  fil_inode_obj local{};
  fil_list_init(&local.aliases);
  fil_dentry* root = fil_d_alloc_root(&local);
  // Only the entries the cache gave are given back, newest first, never the refusal's value.
  full_dcache_file_work(n);
  for (uint32_t k = n; k-- > 0;) fil_dput(got[k]);
  if (root) {
    fil_list_del(&root->alias);
    root->inode = nullptr;
    fil_dput(root);
  }
  FIL_vfs_delete("/mnt/sys_nand0/rename1.tst");
  FIL_vfs_delete("/mnt/sys_nand0/rename2.tst");
  dir_reads("/shr_mem", "/shr_mem/TEST", 25, 20);
  dir_reads("/shr_mem", "/shr_mem/TEST", 50, 50);
  plain_dir_reads();
  open_with_writes_denied();
}

// ---- case 22: directory trees ----

void read_entries(const char* path, uint32_t flags, std::initializer_list<uint32_t> sizes, int64_t pos_before_last) {
  uint8_t buf[DIR_BUF];
  int32_t h = FIL_vfs_open(path, flags, 0);
  uint32_t k = 0;
  for (uint32_t size : sizes) {
    if (++k == sizes.size() && pos_before_last >= 0)
      if (fil_file* f = record_of(h)) f->pos = pos_before_last;
    FIL_vfs_read_dir_cnt(h, buf, size, -1);
  }
  close_h(h);
}

void write_text(const char* path) {
  int32_t h = FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
  FIL_vfs_write(h, "text", 4);
  close_h(h);
}

void dir_tree_cov(void) {
  static const char* const DIRS[] = {"/mnt/sys_nand0/TEST", "/mnt/sys_nand0/TEST/parent",
                                     "/mnt/sys_nand0/TEST/parent/child", "/mnt/sys_nand0/TEST/sibling"};
  for (const char* d : DIRS) FIL_vfs_mkdir(d, NEW_MODE);
  const bool card = card_may_be_written();
  if (card) {
    // The seven files stay, and so do their handles, as the run lists them.
    FIL_vfs_mkdir("/mnt/card0/SHORT", NEW_MODE);
    FIL_vfs_open("/mnt/card0/SHORT/SHORT.TXT", O_CREATE_RW, NEW_MODE);
    for (uint32_t k = 1; k < SHORT_FILES; ++k) {
      char path[FIL_PATH_MAX];
      snprintf(path, sizeof path, "/mnt/card0/SHORT/SHORT%u.TXT", static_cast<unsigned>(k));
      FIL_vfs_open(path, O_CREATE_RW, NEW_MODE);
    }
  }
  write_text("/mnt/sys_nand0/TEST/parent/childfile1.txt");
  write_text("/mnt/sys_nand0/TEST/parentfile1.txt");
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST/parent/..", NEW_MODE);
  FIL_vfs_mkdir(P158, NEW_MODE);
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST/noone/orphan", NEW_MODE);
  read_entries("/mnt/sys_nand0/TEST", O_DIR_READ, {DIR_BUF}, -1);
  read_entries("/mnt/card0/testfile.tst", O_READ, {DIR_BUF}, -1);
  read_entries("/mnt/sys_nand0/TEST/noone/orphan", O_DIR_READ, {DIR_BUF}, -1);
  read_entries("/mnt/sys_nand0/TEST", O_DIR_READ, {1}, -1);
  read_entries("/mnt/card0", O_DIR_READ, {1, 56, 1, 56, 56}, 3);
  fil_usr_copy_dir("/mnt/sys_nand0/TEST", "/mnt/sys_nand0/TEST_COPY");
  fil_usr_copy_dir(P158, "/mnt/sys_nand0/TEST/nothing");
  fil_usr_copy_dir("/mnt/sys_nand0/TEST", "/mnt/sys_nand0/TEST/..");
  fil_usr_copy_dir("/dev", "/mnt/sys_nand0/TEST/card_dev");
  static const char* const RMDIRS[] = {"/mnt/sys_nand0/TEST/sibling", P158, "/mnt/sys_nand0/TEST/noone/orphan", "/",
                                       "/mnt/sys_nand0/TEST/parent/.", "/mnt/sys_nand0/TEST/parent/.."};
  for (const char* d : RMDIRS) FIL_vfs_rmdir(d);
  // The device nodes of the running system are not among the trees removed.
  if (card) fil_usr_rm_dir_tree("/mnt/card0/testfile.txt");
  fil_usr_rm_dir_tree("/mnt/sys_nand0/TEST_COPY");
  fil_usr_rm_dir_tree("/mnt/sys_nand0/TEST");
}

// ---- case 25: a copy of the card's database, and the flash write routine ----

const char CARD_DB[] = "/mnt/card0/ldr_sys/avtn_db.bin";
// The copy goes beside the unit's own database, never over it: that copy would replace the
// aviation data the unit flies with by whatever the card holds.
const char DB_COPY[] = "/mnt/sys_nand0/avtn_db_self_test.bin";
const char LARGETEST[] = "/mnt/sys_nand0/LARGETEST";

// The bytes of two open files compared from their start: true when they are equal.
bool same_bytes(int32_t a, int32_t b) {
  static uint8_t buf_a[4096], buf_b[4096];
  FIL_vfs_seek(a, 0, 0);
  FIL_vfs_seek(b, 0, 0);
  for (uint32_t guard = 0; guard < 0x100000; ++guard) {
    int32_t na = FIL_vfs_read(a, buf_a, sizeof buf_a);
    int32_t nb = FIL_vfs_read(b, buf_b, sizeof buf_b);
    if (na != nb || na < 0) return false;
    if (na == 0) return true;
    if (memcmp(buf_a, buf_b, static_cast<size_t>(na)) != 0) return false;
  }
  return false;
}

// The card's database copied with the copy-file call onto a scratch file of the system flash,
// compared with the card's and removed; a copy that differs is logged.
void copy_card_database(void) {
  int32_t src = FIL_vfs_open(CARD_DB, O_READ, 0);
  if (src <= 0) return;
  int32_t dst = FIL_vfs_open(DB_COPY, O_CREATE_RW, NEW_MODE);
  if (dst > 0) {
    if (FIL_vfs_copy(dst, src) != ERR_OK || !same_bytes(dst, src))
      hwm_log_msg(ERR_INTEGRITY, "self-test copy of the card's database differs");
    FIL_vfs_close(dst);
    FIL_vfs_delete(DB_COPY);
  }
  FIL_vfs_close(src);
}

// The flash write routine for a new file's record, with "abc" at offset 0 (from a whole page,
// as the routine programs pages).
void flash_write_cov(void) {
  copy_card_database();
  int32_t h = FIL_vfs_open(LARGETEST, O_CREATE_RW, NEW_MODE);
  fil_file* f = record_of(h);
  fil_jffs_vol* v = fil_jffs_volume();
  fil_jffs_rec* r = f && v && f->dentry && f->dentry->inode ? fil_jffs_find_rec(v, f->dentry->inode->ino) : nullptr;
  if (r && fil_jffs_lock(v) == ERR_OK) {
    alignas(4) static uint8_t page[JFFS_PAGE];
    memset(page, 0, sizeof page);
    memcpy(page, "abc", 3);
    fil_jffs_write(v, r, page, 0, 3);
    fil_jffs_unlock(v);
  }
  close_h(h);
  FIL_vfs_delete(LARGETEST);
}

// ---- inode-pool and inode-structure cases ----

// A cleared super block of the case's own, with no operations: inodes taken for it never reach a
// real file system's records, and are freed by the kernel alone when given back.
void init_local_super(fil_super_blk* sb) {
  fil_list_init(&sb->link);
  fil_list_init(&sb->dirty);
  fil_list_init(&sb->inodes);
  fil_list_init(&sb->files);
  fil_list_init(&sb->type_link);
}

// Inodes of the local super block, numbered from `first`, until the pool refuses one; how many.
uint32_t take_inodes(fil_super_blk* sb, fil_inode_obj** got, uint32_t cap, uint32_t first) {
  uint32_t n = 0;
  for (; n < cap; ++n) {
    fil_inode_obj* i = first ? fil_iget(sb, first + n) : fil_new_inode(sb);
    if (!i) break;
    got[n] = i;
  }
  return n;
}

void give_back_inodes(fil_inode_obj** got, uint32_t n) {
  for (uint32_t k = n; k-- > 0;) fil_iput(got[k]);
}

// A local inode whose mapping lies in the record itself, as the kernel's own inodes have.
void init_local_inode(fil_inode_obj* i, uint32_t mode) {
  fil_list_init(&i->hash_link);
  fil_list_init(&i->list);
  fil_list_init(&i->aliases);
  fil_list_init(&i->clean_bufs);
  fil_list_init(&i->dirty_bufs);
  i->mode = mode;
  i->mapping = &i->data;
  mem_mapping_init(&i->data, i, nullptr, 0);
}

// Inode 100 of a super block without a read operation, then 101, 102, … until the pool refuses,
// given back newest first. The flash file it opens first stays, as the run lists it.
void inode_pool_cov(void) {
  close_h(FIL_vfs_open(TEST_FIL, O_CREATE_RW, NEW_MODE));
  fil_super_blk sb{};
  init_local_super(&sb);
  static fil_inode_obj* got[FIL_INODE_CNT + 1];
  fil_inode_obj* first = fil_iget(&sb, 100);
  uint32_t n = take_inodes(&sb, got, FIL_INODE_CNT + 1, 101);
  give_back_inodes(got, n);
  fil_iput(first);
}

// A size past the largest file, on a local inode and through the file-size routine without a file.
void setattr_size_cov(void) {
  fil_inode_obj i{};
  init_local_inode(&i, FIL_S_IFREG);
  i.size = 0x8000001;
  fil_iattr a{};
  a.valid = FIL_ATTR_SIZE;
  a.size = 0x8000002;
  fil_inode_setattr(&i, &a);
  fil_inode_set_size(nullptr, &i, 0x8000002);
}

// Case 9: the attribute change on a local entry and inode with a cleared change record; the
// release of no inode and of a local inode still used four times more; the inode's attribute step
// with the size flag (its size unchanged). The date-valid flag is not inverted for a second
// change: writing it valid stores the unit's date in the registry. This kernel has no separate
// step that clears an inode's link count.
void setattr_cov(void) {
  fil_inode_obj i{};
  init_local_inode(&i, FIL_S_IFREG);
  fil_dentry d{};
  d.inode = &i;
  fil_iattr cleared{};
  fil_notify_change(&d, &cleared);
  fil_iput(nullptr);
  i.count = 5;
  fil_iput(&i);
  fil_iattr size{};
  size.valid = FIL_ATTR_SIZE;
  fil_inode_setattr(&i, &size);
}

// The inode write-back of a dirty local directory inode and of a local inode of no type.
void inode_write_cov(void) {
  fil_inode_obj dir{};
  init_local_inode(&dir, FIL_S_IFDIR);
  dir.state = FIL_I_DIRTY;
  fil_write_inode_now(&dir, 1);
  fil_inode_obj none{};
  init_local_inode(&none, 0);
  fil_write_inode_now(&none, 1);
}

// Every inode of the pool taken, then file work on "/shr_mem" that needs inodes; the inodes are
// given back newest first.
void inode_pool_ram_cov(void) {
  fil_super_blk sb{};
  init_local_super(&sb);
  static fil_inode_obj* got[FIL_INODE_CNT + 1];
  uint32_t n = take_inodes(&sb, got, FIL_INODE_CNT, 0);
  for (uint32_t k = 0; k < n; ++k) got[k]->sb = nullptr;
  FIL_vfs_mkdir("/shr_mem/TESTDIR", NEW_MODE);
  close_h(FIL_vfs_open("/shr_mem/TESTDIR/file", 8, NEW_MODE));
  FIL_vfs_symlink("/shr_mem/TESTDIR/file", "/shr_mem/link");
  FIL_vfs_delete("/shr_mem/TESTDIR/file");
  FIL_vfs_rmdir("/shr_mem/TESTDIR");
  give_back_inodes(got, n);
}

}  // namespace

void fil_test_vfs_int_cov(void) {
  file_ref_cov();
  jffs_xlat_cov();
  ioctl_link_cov();
  file_put_cov();
  rename_int_cov();
  rename_dir_cov();
  ioctl_range_cov();
  rw_common_cov();
  setattr_cov();
  may_delete_cov();
  memmove_src_cov();
  file_release_cov();
  fil_test_open_many_cov();
  write_access_cov();
  block_size_cov();
  fil_test_fs_type_cov();
  elf_hdr_cov();
  elf_image_cov();
  dcache_cov();
  readdir_cov();
  dir_tree_cov();
  page_link_cov();
  fil_test_fs_type_cov();
  flash_write_cov();
  inode_pool_ram_cov();
  fil_usr_copy_dir("/mnt/sys_nand0/dirnotexist/", "/mnt/sys_nand0/testdir");
}

void fil_test_special_inode_cov(void) {
  const uint16_t DEV = 0x0101;
  fil_inode_obj i{};
  init_local_inode(&i, 0);
  fil_init_special_inode(&i, 0);
  init_local_inode(&i, FIL_S_IFCHR);
  fil_init_special_inode(&i, DEV);
  init_local_inode(&i, 0);
  fil_init_special_inode(&i, DEV);
}

// The loader asked for a missing image and for one whose name is too long for a library name,
// the second refused with its fatal report; each result handed to the watcher with whether the
// task's user-mode flag was set for the call.
void load_missing_and_too_long(void) {
  tsk_tcb_type* t = tsk_caller_is_task() ? tsk_running() : nullptr;
  for (const char* name : {MISSING_IMAGE, TOO_LONG_IMAGE}) {
    const int32_t lib = fil_dlopen(name, 0);
    fil_test_watched("load with flag", 0, t && tsk_flag_test(t, TSK_FLG_USER) ? 1 : 0, 0, lib, 0);
  }
}

// The loads with the calling task's user-mode flag set, then with the flag taken back by the
// kernel's save-and-clear step; the flag is as it was afterwards.
void fil_test_loader_flag_cov(void) {
  tsk_tcb_type* t = tsk_caller_is_task() ? tsk_running() : nullptr;
  const bool was_user = t && tsk_flag_test(t, TSK_FLG_USER);
  if (t) tsk_flag_set(t, TSK_FLG_USER);
  load_missing_and_too_long();
  {
    krnl_mode cleared;
    load_missing_and_too_long();
  }
  if (t && !was_user) tsk_flag_clr(t, TSK_FLG_USER);
}

void fil_test_inode_cov(void) {
  inode_pool_cov();
  setattr_size_cov();
  inode_write_cov();
}
