// The flash file system's self-tests: sequences of file calls and direct calls of the volume's
// operations on "/mnt/sys_nand0" that walk its error paths (names that vanish, records without
// their nodes, inodes that do not exist). Results are not checked: each test removes what it
// made, and the volume must come out of them unharmed.
#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "fil_pvg.h"

namespace {

// Drives the mounted flash volume through awkward cases, partly through file calls by path and
// partly by calling inode and super block operations directly. Several tests alter a live entry,
// inode or file record, run an operation over it and then put the old value back. That restoring
// has to come before the entry is released and the file deleted, since both work on the same
// objects. The tests share file names such as test.fil, so each one deletes its files before the
// next starts.
const char ROOT[] = "/mnt/sys_nand0";

// The entry a path names, with a reference for the caller; null when none.
fil_dentry* entry_of(const char* path) {
  fil_nameidata nd{};
  if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != ERR_OK) return nullptr;
  fil_dentry* d = fil_dget(nd.dentry);
  fil_path_release(&nd);
  return d;
}

// Gives null when the volume, the entry or its inode is missing, so callers need to test only the
// record before they patch it.
fil_jffs_rec* rec_at(fil_dentry* d) {
  fil_jffs_vol* v = fil_jffs_volume();
  return v && d && d->inode ? fil_jffs_find_rec(v, d->inode->ino) : nullptr;
}

// Makes a single read call on the directory and drops what it returns. A directory that does not
// open ends the helper quietly.
void list_dir(const char* path, int64_t skip) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_DIRECTORY, 0);
  if (h <= 0) return;
  uint8_t buf[268];
  if (skip) FIL_vfs_seek(h, skip, 1);
  FIL_vfs_read_dir_cnt(h, buf, sizeof buf, -1);
  FIL_vfs_close(h);
}

int32_t create_file(const char* path) { return FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777); }

// The delete goes by path and is tried even when the open failed, so a file left under that name
// is still removed.
void close_and_delete(int32_t h, const char* path) {
  if (h > 0) FIL_vfs_close(h);
  FIL_vfs_delete(path);
}

}  // namespace

extern "C" void fil_jffs_test_dirs(void) {
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST", 0x777);
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST/CHILD1", 0x777);
  FIL_vfs_mkdir("/mnt/sys_nand0/TEST2", 0x777);
  // The target already exists and holds CHILD1. Both names are removed below, whichever of them
  // the rename leaves behind.
  FIL_vfs_rename("/mnt/sys_nand0/TEST2", "/mnt/sys_nand0/TEST");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST/CHILD1");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST");
  FIL_vfs_rmdir("/mnt/sys_nand0/TEST2");
  int32_t h1 = create_file("/mnt/sys_nand0/test.file");
  int32_t h2 = create_file("/mnt/sys_nand0/test2.file");
  fil_dentry* d = entry_of("/mnt/sys_nand0/test.file");
  if (d && d->parent && d->parent->inode && d->parent->inode->i_op && d->parent->inode->i_op->rename) {
    // The entry under a name the volume does not know: the rename finds nothing to move.
    fil_qstr saved = d->name;
    static const char TMP[] = "test.tmp";
    d->name.name = TMP;
    // The array size counts the terminating zero, so 9 - 1 gives the 8 characters of the name.
    d->name.len = sizeof TMP - 1;
    fil_inode_obj* dir = d->parent->inode;
    dir->i_op->rename(dir, d, dir, d);
    // The real name must be back before the entry is released and the file is deleted by path.
    d->name = saved;
  }
  if (d) fil_dput(d);
  close_and_delete(h1, "/mnt/sys_nand0/test.file");
  close_and_delete(h2, "/mnt/sys_nand0/test2.file");
}

extern "C" void fil_jffs_test_truncate(void) {
  int32_t h = create_file("/mnt/sys_nand0/test.fil");
  fil_dentry* d = entry_of("/mnt/sys_nand0/test.fil");
  if (d && d->inode) {
    fil_iattr a{};
    a.size = 500;
    a.valid = FIL_ATTR_SIZE;
    fil_inode_setattr(d->inode, &a);
    // The structure still says 500 but no valid bit is set, so this call asks for no change.
    a.valid = 0;
    fil_inode_setattr(d->inode, &a);
  }
  if (d) fil_dput(d);
  close_and_delete(h, "/mnt/sys_nand0/test.fil");
  h = create_file("/mnt/sys_nand0/truncate");
  d = entry_of("/mnt/sys_nand0/truncate");
  if (d && d->inode) {
    uint32_t mode = d->inode->mode;
    // Only the type bits change; the permission bits stay. The size change to 0 below therefore
    // meets an inode that claims to be a directory.
    d->inode->mode = (mode & ~FIL_S_IFMT) | FIL_S_IFDIR;
    fil_iattr a{};
    a.valid = FIL_ATTR_SIZE;
    fil_inode_setattr(d->inode, &a);
    d->inode->mode = (mode & ~FIL_S_IFMT) | FIL_S_IFREG;
  }
  if (d) fil_dput(d);
  close_and_delete(h, "/mnt/sys_nand0/truncate");
}

extern "C" void fil_jffs_test_create(void) {
  int32_t h = create_file("/mnt/sys_nand0/create.fil");
  fil_dentry* d = entry_of("/mnt/sys_nand0/create.fil");
  if (d && d->parent && d->parent->inode && d->parent->inode->i_op && d->parent->inode->i_op->create) {
    // A second create of a name that exists: refused, the entry keeps its inode.
    fil_inode_obj* saved = d->inode;
    // With no inode the entry looks like a name that does not exist yet, so create is reached as
    // if the file were new. The saved pointer keeps the real inode meanwhile.
    d->inode = nullptr;
    fil_inode_obj* dir = d->parent->inode;
    int32_t r = dir->i_op->create(dir, d, FIL_S_IFREG | 0x777);
    // If create did make a second inode, the entry gets its first one back, and the extra one
    // loses its link count and its reference.
    if (r == ERR_OK && d->inode && d->inode != saved) {
      fil_inode_obj* extra = d->inode;
      d->inode = saved;
      extra->nlink = 0;
      fil_iput(extra);
    }
    d->inode = saved;
  }
  if (d) fil_dput(d);
  close_and_delete(h, "/mnt/sys_nand0/create.fil");
}

extern "C" void fil_jffs_test_write(void) {
  int32_t h = create_file("/mnt/sys_nand0/test.fil");
  if (h > 0) {
    FIL_vfs_write(h, "abc", 3);
    FIL_vfs_close(h);
  }
  fil_dentry* d = entry_of("/mnt/sys_nand0/test.fil");
  fil_jffs_rec* r = rec_at(d);
  if (r) {
    uint16_t ino = r->ino;
    // While the root is listed, two records carry the root's inode number: the root's own and this
    // file's.
    r->ino = JFFS_ROOT_INO;
    list_dir(ROOT, 0);
    r->ino = ino;
    uint32_t attr = r->l1[1];
    // Slot 1 of the record holds the attribute node's page. The file is opened as if that node had
    // never been written, and the saved page number is put back afterwards so the volume finds the
    // node again.
    r->l1[1] = JFFS_UNSET;
    int32_t h2 = FIL_vfs_open("/mnt/sys_nand0/test.fil", FIL_O_READ | FIL_O_WRITE, 0);
    if (h2 > 0) FIL_vfs_close(h2);
    r->l1[1] = attr;
  }
  if (d) fil_dput(d);
  FIL_vfs_delete("/mnt/sys_nand0/test.fil");
}

// Returns the result of the last rmdir, which depends on the file and CHILD having been removed
// first.
extern "C" int32_t fil_jffs_test_listing(void) {
  FIL_vfs_mkdir("/mnt/sys_nand0/TESTDIR", 0x777);
  FIL_vfs_mkdir("/mnt/sys_nand0/TESTDIR/CHILD", 0x777);
  list_dir("/mnt/sys_nand0/TESTDIR", 0);
  list_dir("/mnt/sys_nand0/TESTDIR", 0);
  list_dir("/mnt/sys_nand0/TESTDIR", 5);
  int32_t h = create_file("/mnt/sys_nand0/TESTDIR/test.fil");
  fil_dentry* d = entry_of("/mnt/sys_nand0/TESTDIR/test.fil");
  fil_jffs_rec* r = rec_at(d);
  if (r) {
    uint32_t name = r->l1[0];
    // Slot 0 is the name node, so the listings meet a file whose name cannot be found.
    r->l1[0] = JFFS_UNSET;
    list_dir("/mnt/sys_nand0/TESTDIR", 0);
    list_dir("/mnt/sys_nand0/TESTDIR", 0);
    r->l1[0] = name;
  }
  if (d) fil_dput(d);
  close_and_delete(h, "/mnt/sys_nand0/TESTDIR/test.fil");
  FIL_vfs_rmdir("/mnt/sys_nand0/TESTDIR/CHILD");
  return FIL_vfs_rmdir("/mnt/sys_nand0/TESTDIR");
}

extern "C" void fil_jffs_test_write_trunc(void) {
  int32_t h = create_file("/mnt/sys_nand0/test.fil");
  if (h > 0) {
    FIL_vfs_write(h, "abc", 3);
    // The new size lies beyond the 3 bytes written, so this call extends the file.
    FIL_vfs_truncate(h, 50, 0);
  }
  close_and_delete(h, "/mnt/sys_nand0/test.fil");
}

extern "C" void fil_jffs_test_lost_read(void) {
  int32_t h = create_file("/mnt/sys_nand0/testread.fil");
  fil_jffs_vol* v = fil_jffs_volume();
  if (v && v->sb) {
    // The number does not fit the 16 bits in which fil_jffs_test_write saves a record's number.
    // Should an inode come back all the same, its reference is dropped.
    fil_inode_obj* i = fil_iget(v->sb, 0xFEEEEEEEu);
    if (i) fil_iput(i);
  }
  close_and_delete(h, "/mnt/sys_nand0/testread.fil");
}

extern "C" void fil_jffs_test_lost_delete(void) {
  int32_t h = create_file("/mnt/sys_nand0/testdel.fil");
  fil_jffs_vol* v = fil_jffs_volume();
  if (v && v->sb && v->sb->ops && v->sb->ops->delete_inode) {
    // Being static, the inode keeps what an earlier run left in it, hence the memset. Its lists
    // are initialised and its mapping points to its own data, so delete_inode gets a well-formed
    // inode with number 0 and no file behind it.
    static fil_inode_obj empty;
    memset(static_cast<void*>(&empty), 0, sizeof empty);
    fil_list_init(&empty.hash_link);
    fil_list_init(&empty.list);
    fil_list_init(&empty.aliases);
    fil_list_init(&empty.clean_bufs);
    fil_list_init(&empty.dirty_bufs);
    empty.sb = v->sb;
    empty.mapping = &empty.data;
    v->sb->ops->delete_inode(&empty);
  }
  close_and_delete(h, "/mnt/sys_nand0/testdel.fil");
}

extern "C" int32_t test_ret_one(fil_inode_obj*, fil_file*) { return 1; }

extern "C" void fil_jffs_self_tests(void) {
  fil_jffs_test_dirs();
  fil_jffs_test_truncate();
  fil_jffs_test_create();
  fil_jffs_test_write();
  // The second run starts after the first has deleted test.fil, so it creates the file anew.
  fil_jffs_test_write();
  fil_jffs_test_listing();
  fil_jffs_test_write_trunc();
  fil_jffs_test_lost_read();
  fil_jffs_test_lost_delete();
}
