// The FAT data-card run of the file layer's self-tests: the card at "/mnt/card0" driven through
// its name handling (long names, dots, brackets, colons, wildcards, reserved device names, bytes
// above 0x7F and control bytes), directory renames, directory extension, cluster handling on write
// and truncate, and a root directory filled with files. Fields of the card's kernel records that
// a step alters for one call are written back right after it. Results are not judged: what the
// run leaves is what the FAT code reports and the files its steps keep on the card.
#include <cstdio>
#include <cstring>

#include "fil_fat.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "utl_err.h"

namespace {

const uint8_t CARD0_MINOR = 4;
const uint32_t CREATE_RW = 14;
const uint32_t READ_WRITE = 6;
const uint32_t CREATE_RW_SYNC = 142;
const uint32_t DIR_READ = 260;
const uint32_t NEW_MODE = 0x777;
const uint32_t DIR_MODE = 0x1000;
const uint32_t FILE_MODE = 0x2000;
const uint32_t BAD_SECTOR = 0x0FFFFFFF;
const uint32_t BAD_CLUSTER = 0xFFFFFFFF;
const uint32_t BIG_SIZE = 0x1000000;
const int MANY_FILES = 1000;
const int EXTEND_FILES = 15;
const uint32_t PATH_LEN = 64;
const uint32_t LONG_NAME_LEN = 256;

void close_if_open(int32_t h) {
  if (h > 0) FIL_vfs_close(h);
}

int32_t create(const char* path) { return FIL_vfs_open(path, CREATE_RW, NEW_MODE); }

void create_closed(const char* path) { close_if_open(create(path)); }

void create_delete(const char* path) {
  create_closed(path);
  FIL_vfs_delete(path);
}

void mkdir_rmdir(const char* path) {
  FIL_vfs_mkdir(path, NEW_MODE);
  FIL_vfs_rmdir(path);
}

// The inode behind an open handle (the handle keeps the record).
fil_inode_obj* inode_of(int32_t h) {
  fil_file* f = h > 0 ? fil_vfs_handle_file(h) : nullptr;
  return f && f->dentry ? f->dentry->inode : nullptr;
}

void write_zeros_at(int32_t h, uint32_t len, int64_t ofst) {
  static const uint8_t ZEROS[512] = {};
  FIL_vfs_write_ofst(h, ZEROS, len, &ofst);
}

void read_at(int32_t h, uint32_t len, int64_t ofst) {
  uint8_t b[16];
  FIL_vfs_read_ofst(h, b, len < sizeof b ? len : sizeof b, &ofst);
}

// Twelve names whose first eight characters are equal: "<stem>1" to "<stem>9", "<stem>0",
// "<stem>A", "<stem>B" followed by the tail.
const char TWELVE_SUFFIXES[] = "1234567890AB";

void twelve_name(char* out, const char* stem, char suffix, const char* tail) {
  snprintf(out, PATH_LEN, "%s%c%s", stem, suffix, tail);
}

void long_names() {
  char p[PATH_LEN];
  for (const char* s = TWELVE_SUFFIXES; *s; ++s) {
    twelve_name(p, "/mnt/card0/longfilename", *s, ".txt");
    int32_t h = create(p);
    if (*s == '1' && h > 0) write_zeros_at(h, 1, 0);
    close_if_open(h);
  }
  for (const char* s = TWELVE_SUFFIXES; *s; ++s) {
    twelve_name(p, "/mnt/card0/longfilename", *s, ".txt");
    FIL_vfs_delete(p);
  }
}

void dotted_names() {
  static const char* const NAMES[] = {
      "/mnt/card0/longfilename.",      "/mnt/card0/...longfilename", "/mnt/card0/longfilename...x",
      "/mnt/card0/longfilename..",     "/mnt/card0/longfilename.a",  "/mnt/card0/longfilename....",
      "/mnt/card0/.\xE5",              "/mnt/card0/longfilename.longext", "/mnt/card0/......",
      "/mnt/card0/...a.b.",
  };
  for (const char* n : NAMES) create_delete(n);
}

// The last of the twelve stays open: it is deleted while open.
void long_extensions() {
  char p[PATH_LEN];
  for (const char* s = TWELVE_SUFFIXES; *s; ++s) {
    twelve_name(p, "/mnt/card0/f.longfileextension", *s, "");
    int32_t h = create(p);
    if (s[1]) close_if_open(h);
  }
  for (const char* s = TWELVE_SUFFIXES; *s; ++s) {
    twelve_name(p, "/mnt/card0/f.longfileextension", *s, "");
    FIL_vfs_delete(p);
  }
}

void case_names() {
  for (const char* n : {"/mnt/card0/TEST.txt", "/mnt/card0/TEST.TXT", "/mnt/card0/test.TXT", "/mnt/card0/file.a"})
    create_delete(n);
  mkdir_rmdir("/mnt/card0/TEST.DIR");
}

void directory_renames() {
  FIL_vfs_mkdir("/mnt/card0/TESTDIR", NEW_MODE);
  FIL_vfs_mkdir("/mnt/card0/TESTDIR2", NEW_MODE);
  FIL_vfs_mkdir("/mnt/card0/FULLDIR", NEW_MODE);
  create_closed("/mnt/card0/FULLDIR/TEST.fil");
  FIL_vfs_rename("/mnt/card0/TESTDIR", "/mnt/card0/FULLDIR");
  FIL_vfs_rename("/mnt/card0/TESTDIR", "/mnt/card0/TESTDIR2");
  FIL_vfs_rmdir("/mnt/card0/TESTDIR2");
  FIL_vfs_delete("/mnt/card0/FULLDIR/TEST.fil");
  FIL_vfs_rmdir("/mnt/card0/FULLDIR");
}

void device_names() {
  for (const char* dev : {"/mnt/card0/com1", "/mnt/card0/prn"}) {
    create_closed("/mnt/card0/TEST.fil");
    FIL_vfs_rename("/mnt/card0/TEST.fil", dev);
    FIL_vfs_delete("/mnt/card0/TEST.fil");
  }
}

void rename_onto_file() {
  create_closed("/mnt/card0/TEST.fil");
  create_closed("/mnt/card0/TEST2.fil");
  FIL_vfs_rename("/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil");
  FIL_vfs_delete("/mnt/card0/TEST.fil");
  FIL_vfs_delete("/mnt/card0/TEST2.fil");
}

// ---- renames with one fault injected just before the internal rename ----

const char NOT_EXIST_NAME[] = "NOTEXIST.fil";

struct rename_sides {
  fil_nameidata on, nn;
  bool have_on, have_nn;
  fil_dentry* od;
  fil_dentry* nd;
};

// The parents and the two entries looked up as the rename service does, with its refusals.
int32_t look_up_rename_sides(const char* from, const char* to, rename_sides* s) {
  int32_t r = fil_path_lookup(from, FIL_LOOKUP_PARENT, &s->on);
  if (r != ERR_OK) return r;
  s->have_on = true;
  r = fil_path_lookup(to, FIL_LOOKUP_PARENT, &s->nn);
  if (r != ERR_OK) return r;
  s->have_nn = true;
  if (s->on.mnt != s->nn.mnt) return ERR_EXDEV;
  if (s->on.last_type != FIL_LAST_NORM || s->nn.last_type != FIL_LAST_NORM) return ERR_BUSY;
  s->od = fil_lookup_hash(&s->on.last, s->on.dentry);
  if (fil_is_err(s->od)) {
    r = fil_ptr_err(s->od);
    s->od = nullptr;
    return r;
  }
  if (!s->od->inode) return ERR_NOENT;
  if (!fil_is_dir(s->od->inode) && ((s->on.flags | s->nn.flags) & FIL_LOOKUP_DIRECTORY)) return ERR_NOTDIR;
  if (fil_is_dir(s->od->inode) && fil_d_is_ancestor(s->od, s->nn.dentry)) return ERR_INVAL;
  s->nd = fil_lookup_hash(&s->nn.last, s->nn.dentry);
  if (fil_is_err(s->nd)) {
    r = fil_ptr_err(s->nd);
    s->nd = nullptr;
    return r;
  }
  if (s->nd->inode && fil_d_is_ancestor(s->nd, s->on.dentry)) return ERR_NOT_EMPTY;
  return ERR_OK;
}

// The entries given back; what the cache holds of the two directories is dropped, so that an
// entry left under a name the card does not hold is read again from the card.
void release_rename_sides(rename_sides* s) {
  if (s->nd) fil_dput(s->nd);
  if (s->od) fil_dput(s->od);
  if (s->have_nn) fil_shrink_dcache_parent(s->nn.dentry);
  if (s->have_on) fil_shrink_dcache_parent(s->on.dentry);
  if (s->have_nn) fil_path_release(&s->nn);
  if (s->have_on) fil_path_release(&s->on);
}

// An entry's name text set in place (its hash stays that of the name it was cached under).
void set_entry_name(fil_dentry* d, const char* text) {
  size_t n = strnlen(text, FIL_NAME_MAX - 1);
  memcpy(d->iname, text, n);
  d->iname[n] = '\0';
  d->name.name = d->iname;
  d->name.len = static_cast<uint32_t>(n);
}

const char* last_component(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The file's own mode back; on a card the entry that the rename wrote for a directory is written again
// with it, so that the card never holds a file's clusters under a directory's entry.
void restore_file_mode(fil_inode_obj* i, uint32_t mode) {
  i->mode = mode;
  if (i->sb && i->sb->type == &fil_fat_type && fat_i(i)->pos) fat_write_inode(i, 1);
}

// The internal rename with injection 1 (the old entry's name changed), 2 (the old entry's
// inode made a directory), 3 (the new entry's name changed) or 4 (the new entry's inode
// detached); every injected field is written back after the call.
int32_t rename_with_fault(rename_sides* s, int injection, const char* from, const char* to) {
  fil_inode_obj* moved = s->od->inode;
  fil_inode_obj* target = s->nd->inode;
  uint32_t mode = moved->mode;
  if (injection == 1) set_entry_name(s->od, NOT_EXIST_NAME);
  if (injection == 2) moved->mode = (mode & ~FIL_S_IFMT) | FIL_S_IFDIR;
  if (injection == 3) set_entry_name(s->nd, NOT_EXIST_NAME);
  if (injection == 4) s->nd->inode = nullptr;
  int32_t r = fil_do_rename(s->on.dentry->inode, s->od, s->nn.dentry->inode, s->nd);
  if (injection == 1 || injection == 3) {
    set_entry_name(s->od, last_component(from));
    set_entry_name(s->nd, last_component(to));
  }
  if (injection == 2) restore_file_mode(moved, mode);
  if (injection == 4) s->nd->inode = target;
  return r;
}

}  // namespace

int32_t fil_test_rename_inject(const char* from, const char* to, int injection) {
  rename_sides s{};
  if (!from || !to || injection < 1 || injection > 4) return ERR_INVAL;
  int32_t r = look_up_rename_sides(from, to, &s);
  if (r == ERR_OK) r = rename_with_fault(&s, injection, from, to);
  release_rename_sides(&s);
  return r;
}

namespace {

void injected_renames() {
  for (int injection = 1; injection <= 4; ++injection) {
    create_closed("/mnt/card0/TEST.fil");
    if (injection >= 3) create_closed("/mnt/card0/TEST2.fil");
    fil_test_rename_inject("/mnt/card0/TEST.fil", "/mnt/card0/TEST2.fil", injection);
    FIL_vfs_delete("/mnt/card0/TEST.fil");
    FIL_vfs_delete("/mnt/card0/TEST2.fil");
  }
}

// A name with characters the long-name check refuses, a directory of such a name, and renames to
// and from a missing name of that kind.
void odd_characters(const char* file, const char* dir, const char* other) {
  create_delete(file);
  mkdir_rmdir(dir);
  create_closed("/mnt/card0/TEST.fil");
  FIL_vfs_rename(other, "/mnt/card0/TEST.fil");
  FIL_vfs_rename("/mnt/card0/TEST.fil", other);
  FIL_vfs_delete("/mnt/card0/TEST.fil");
  FIL_vfs_delete(other);
}

void high_bytes() {
  for (char byte : {'\xFF', '\x80'}) {
    char n[] = "/mnt/card0/TEST.fil";
    n[13] = byte;
    create_delete(n);
    FIL_vfs_mkdir(n, NEW_MODE);
    FIL_vfs_rmdir(n);
    create_closed("/mnt/card0/TEST.fil");
    FIL_vfs_rename("/mnt/card0/TEST.fil", n);
    FIL_vfs_rename(n, "/mnt/card0/TEST.fil");
    FIL_vfs_delete("/mnt/card0/TEST.fil");
  }
}

void trailing_dots_and_control_bytes() {
  create_delete("/mnt/card0/TEST.fil.");
  const char ctrl[] = "/mnt/card0/inval\x01.TXT";
  int32_t h = create(ctrl);
  FIL_vfs_delete(ctrl);
  FIL_vfs_delete(ctrl);
  close_if_open(h);
  h = create("/mnt/card0/TXT.");
  FIL_vfs_delete("/mnt/card0/TXT.");
  close_if_open(h);
}

// ---- inode exhaustion and attribute changes ----

// Inodes of a stand-alone super block (no operations) taken from the pool, each with its
// super-block link cleared, so that releasing it writes nothing.
struct inode_hoard {
  fil_super_blk sb;
  fil_inode_obj* held[FIL_INODE_CNT];
  uint32_t n;
};

void hoard_init(inode_hoard* h) {
  memset(static_cast<void*>(h), 0, sizeof *h);
  fil_list_init(&h->sb.link);
  fil_list_init(&h->sb.dirty);
  fil_list_init(&h->sb.inodes);
  fil_list_init(&h->sb.files);
  fil_list_init(&h->sb.type_link);
}

void hoard_take_all(inode_hoard* h) {
  while (h->n < FIL_INODE_CNT) {
    fil_inode_obj* i = fil_new_inode(&h->sb);
    if (!i) return;
    i->sb = nullptr;
    h->held[h->n++] = i;
  }
}

void hoard_give_last(inode_hoard* h) {
  if (h->n) fil_iput(h->held[--h->n]);
}

void hoard_give_all(inode_hoard* h) {
  while (h->n) hoard_give_last(h);
}

void inode_exhaustion() {
  static inode_hoard hoard;   // the run is not re-entrant; too large for the caller's stack
  hoard_init(&hoard);
  hoard_take_all(&hoard);
  char p[PATH_LEN];
  snprintf(p, sizeof p, "/mnt/card0/no_inodes%u.TXT", hoard.n);
  int32_t h = create(p);
  if (h > 0) {
    FIL_vfs_close(h);
    FIL_vfs_delete(p);
  }
  FIL_vfs_mkdir("/mnt/card0/no_inodesdir", 0);
  FIL_vfs_rmdir("/mnt/card0/no_inodesdir");
  hoard_give_last(&hoard);
  h = create(p);
  bool made = h > 0;
  if (made) {
    FIL_vfs_close(h);
    fil_shrink_dcache(30);
    fil_shrink_dcache(30);
    hoard_take_all(&hoard);
    h = FIL_vfs_open(p, READ_WRITE, 0);
    if (h > 0) {
      FIL_vfs_close(h);
      FIL_vfs_delete(p);
    }
  }
  hoard_give_all(&hoard);
  // With the pool empty again the reopen may have been refused: the file made goes all the same.
  if (made) FIL_vfs_delete(p);
}

void change_attributes(fil_dentry* d, uint16_t valid, uint32_t mode, uint64_t size) {
  fil_iattr a{};
  a.valid = valid;
  a.mode = mode;
  a.size = size;
  fil_notify_change(d, &a);
}

void attribute_changes() {
  const char* path = "/mnt/card0/fat_set_attr.tst";
  int32_t h = create(path);
  fil_file* f = h > 0 ? fil_vfs_handle_file(h) : nullptr;
  if (f && f->dentry && f->dentry->inode) {
    fil_dentry* d = f->dentry;
    fil_inode_obj* i = d->inode;
    const uint16_t ALL = FIL_ATTR_MODE | FIL_ATTR_UID | FIL_ATTR_GID | FIL_ATTR_SIZE | FIL_ATTR_ATIME |
                         FIL_ATTR_MTIME | FIL_ATTR_CTIME | FIL_ATTR_ATIME_SET | FIL_ATTR_MTIME_SET;
    change_attributes(d, ALL, 0xFFFFFFFF, 0);
    uint32_t mode = i->mode;
    i->mode = (mode & ~FIL_S_IFMT) | DIR_MODE;
    change_attributes(d, 0, 0, 0);
    i->mode = mode;
    change_attributes(d, FIL_ATTR_SIZE, 0, 0xFFFFFFFF);
    uint64_t size = i->size;
    uint32_t start = fat_i(i)->start;
    i->size = BIG_SIZE;
    fat_i(i)->start = BAD_CLUSTER;
    change_attributes(d, FIL_ATTR_SIZE, 0, BIG_SIZE - 1);
    i->size = size;
    fat_i(i)->start = start;
  }
  close_if_open(h);
  if (h > 0) FIL_vfs_delete(path);
}

// ---- the directory's own operations called with stand-alone entries ----

// A stand-alone entry of the directory: named, with no inode and no place in the cache.
void local_entry(fil_dentry* d, fil_dentry* parent, const char* name, uint32_t len) {
  memset(static_cast<void*>(d), 0, sizeof *d);
  fil_list_init(&d->hash_link);
  fil_list_init(&d->lru);
  fil_list_init(&d->child);
  fil_list_init(&d->subdirs);
  fil_list_init(&d->alias);
  d->count = 1;
  d->parent = parent;
  d->sb = parent->sb;
  snprintf(d->iname, sizeof d->iname, "%s", name);
  d->name.name = d->iname;
  d->name.len = len;
}

void directory_operations(fil_file* dir_file) {
  fil_dentry* self = dir_file->dentry;
  fil_inode_obj* dir = self ? self->inode : nullptr;
  if (!dir || !dir->i_op) return;
  fil_dentry d;
  local_entry(&d, self, "testafads", 9);
  if (dir->i_op->rmdir) dir->i_op->rmdir(dir, &d);
  // A name length past the longest name: the text lies in a buffer of that length, so that the
  // directory code reads only memory of the run.
  static char long_name[LONG_NAME_LEN + 1] = "testafads";
  d.name.name = long_name;
  d.name.len = LONG_NAME_LEN;
  if (dir->i_op->create) dir->i_op->create(dir, &d, FILE_MODE);
  if (d.inode) fil_iput(d.inode);
  if (dir->i_op->unlink) dir->i_op->unlink(dir, self);
}

// Fifteen files in a new directory, the last one with the directory's size one byte short and
// the volume's first data sector out of range; then renames of a nested directory, each with one
// volume or inode field out of range.
void extend_directory() {
  FIL_vfs_mkdir("/mnt/card0/vfat_delete", 0);
  int32_t dh = FIL_vfs_open("/mnt/card0/vfat_delete", DIR_READ, 0);
  fil_inode_obj* dir = inode_of(dh);
  if (!dir) {
    close_if_open(dh);
    return;
  }
  directory_operations(fil_vfs_handle_file(dh));
  fat_vol* v = fat_vol_of(dir->sb);
  char p[PATH_LEN];
  uint64_t dir_size = dir->size;
  uint32_t data_start = v->data_start;
  for (int i = 0; i < EXTEND_FILES; ++i) {
    if (i == EXTEND_FILES - 1) {
      dir->size = dir_size - 1;
      v->data_start = BAD_SECTOR;
    }
    snprintf(p, sizeof p, "/mnt/card0/vfat_delete/EXTEND%i.TXT", i);
    create_closed(p);
  }
  dir->size = dir_size;
  v->data_start = data_start;
  for (int i = EXTEND_FILES; i >= 0; --i) {
    snprintf(p, sizeof p, "/mnt/card0/MANY%i.TXT", i);
    FIL_vfs_delete(p);
  }
  FIL_vfs_mkdir("/mnt/card0/large", 0);
  FIL_vfs_mkdir("/mnt/card0/large/too_large_dir", 0);
  int32_t lh = FIL_vfs_open("/mnt/card0/large/too_large_dir", DIR_READ, 0);
  fil_inode_obj* large = inode_of(lh);
  if (large) {
    const char* from = "/mnt/card0/large/too_large_dir";
    const char* to = "/mnt/card0/large/too_large_dir2";
    uint32_t clus_bits = v->clus_bits;
    v->clus_bits = 28;
    FIL_vfs_rename(from, to);
    v->clus_bits = clus_bits;
    uint32_t start = fat_i(large)->start;
    fat_i(large)->start = BAD_CLUSTER;
    FIL_vfs_rename(from, to);
    fat_i(large)->start = start;
    uint32_t spc = v->sec_per_clus;
    v->sec_per_clus = 1;
    FIL_vfs_rename(from, to);
    v->sec_per_clus = spc;
    FIL_vfs_rmdir(to);
  }
  close_if_open(lh);
  close_if_open(dh);
  FIL_vfs_rmdir("/mnt/card0/large/vfat_delete");
  FIL_vfs_rmdir("/mnt/card0/large");
}

// Writes and truncations of one synchronous file with its block count, allocation, directory
// entry position and first cluster out of line for single calls, and with the card's lock held.
void cluster_handling() {
  const char* path = "/mnt/card0/fat_free.tst";
  int32_t h = FIL_vfs_open(path, CREATE_RW_SYNC, NEW_MODE);
  fil_inode_obj* i = inode_of(h);
  if (!i) {
    close_if_open(h);
    return;
  }
  fat_vol* v = fat_vol_of(i->sb);
  fat_ino* fi = fat_i(i);
  uint32_t blocks = i->blocks;
  i->blocks = 4096;
  write_zeros_at(h, 512, 0);
  i->blocks = blocks + 1;
  const uint32_t last = 324608;
  for (uint32_t at = 0; at <= last; at += 512) write_zeros_at(h, 512, at);
  FIL_vfs_truncate(h, last + 512 - 1, 0);
  mem_hold card_lock{FAT_SEM, false};
  mem_hold_take(&card_lock, 0);
  FIL_vfs_truncate(h, 0, 0);
  write_zeros_at(h, 512, last + 512);
  mem_hold_give(&card_lock);
  uint32_t fsinfo = v->fsinfo;
  v->fsinfo = BAD_CLUSTER;
  write_zeros_at(h, 512, 0);
  v->fsinfo = 0;
  write_zeros_at(h, 512, 512);
  write_zeros_at(h, 512, 1024);
  v->fsinfo = fsinfo;
  uint32_t pos = fi->pos;
  fi->pos = BAD_SECTOR;
  write_zeros_at(h, 512, 1536);
  fi->pos = pos;
  uint64_t size = i->size;
  i->size = BIG_SIZE;
  read_at(h, 1, BIG_SIZE - 1);
  fi->alloc = BIG_SIZE;
  write_zeros_at(h, 1, BIG_SIZE - 1);
  FIL_vfs_truncate(h, BIG_SIZE - 1, 0);
  i->size = size;
  uint32_t start = fi->start;
  fi->start = BAD_CLUSTER;
  FIL_vfs_truncate(h, 510, 0);
  fi->start = BAD_CLUSTER;
  FIL_vfs_truncate(h, 509, 0);
  fi->start = start;
  FIL_vfs_truncate(h, 511, 0);
  FIL_vfs_close(h);
  FIL_vfs_delete(path);
}

}  // namespace

// Files made until the card refuses one (tried once more without keeping it), then all deleted.
void fil_test_fat_many_files(void) {
  char p[PATH_LEN];
  int last = MANY_FILES - 1;
  for (int k = 0; k < MANY_FILES; ++k) {
    snprintf(p, sizeof p, "/mnt/card0/MANYMANYFILES%i.TXT", k);
    int32_t h = create(p);
    if (h <= 0) {
      create_closed(p);
      last = k;
      break;
    }
    FIL_vfs_close(h);
  }
  for (int k = last; k >= 0; --k) {
    snprintf(p, sizeof p, "/mnt/card0/MANYMANYFILES%i.TXT", k);
    FIL_vfs_delete(p);
  }
}

namespace {

// The name comparison of the file's entry on names of one and two characters.
void compare_names(fil_dentry* d) {
  if (!d || !d->parent || !d->d_op || !d->d_op->compare) return;
  fil_dentry candidate;
  local_entry(&candidate, d->parent, "b", 1);
  const fil_qstr a1{"a", 1, 0};
  d->d_op->compare(d->parent, &a1, &candidate);
  local_entry(&candidate, d->parent, "ba", 2);
  const fil_qstr a2{"a", 2, 0};   // the name's terminator counted
  d->d_op->compare(d->parent, &a2, &candidate);
}

void trailing_dot_kept_open() {
  int32_t h = create("/mnt/card0/TEST.fil.");
  if (h <= 0) return;
  fil_file* f = fil_vfs_handle_file(h);
  if (f) compare_names(f->dentry);
  FIL_vfs_close(h);
  FIL_vfs_delete("/mnt/card0/TEST.fil.");
}

}  // namespace

void fil_test_fat_cov(void) {
  // A card in a reader of the host is a pilot's card: only card images are written.
  if (!hwm_simdev_is_open(CARD0_MINOR) || hwm_simdev_is_host_drive(CARD0_MINOR)) return;
  long_names();
  dotted_names();
  long_extensions();
  case_names();
  directory_renames();
  device_names();
  rename_onto_file();
  injected_renames();
  odd_characters("/mnt/card0/test[].fil", "/mnt/card0/[DIR]", "/mnt/card0/T==T.fil");
  odd_characters("/mnt/card0/test?*.fil", "/mnt/card0/<DIR>", "/mnt/card0/T::T.fil");
  high_bytes();
  trailing_dots_and_control_bytes();
  inode_exhaustion();
  attribute_changes();
  extend_directory();
  cluster_handling();
  fil_test_fat_many_files();
  trailing_dot_kept_open();
}
