// The flash file system "jffs" in the file tree: mounting, inodes read from and written to the
// attribute nodes, name operations, directory listing, volume controls, attribute changes, and
// the page operations through which file data moves between the page cache and the flash
// (a committed write goes to the flash at once). Every operation holds the volume lock around
// its work on the records.
#include <cstring>

#include "fil_jffs.h"
#include "fil_krnl.h"
#include "mem_krnl.h"
#include "utl.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_jffs_fs";

namespace {

enum : uint32_t {
  IOCTL_VOLUME = 102,
  IOCTL_SPACE = 104,
  VOLUME_LEN = 48,
  SPACE_LEN = 24,
  ROOT_MODE = 0x1777,
  DIR_EXEC = 0x111,
  SYS_FLASH_DEVNO = 0x0400,   // device class 4, minor 0
};

fil_jffs_vol* vol_of(const fil_inode_obj* i) {
  return i && i->sb ? static_cast<fil_jffs_vol*>(i->sb->priv) : nullptr;
}

fil_jffs_rec* rec_of(fil_jffs_vol* v, const fil_inode_obj* i) { return v && i ? fil_jffs_find_rec(v, i->ino) : nullptr; }

// The volume lock held for one operation.
class vol_lock {
 public:
  explicit vol_lock(fil_jffs_vol* v) : v_(v), ok_(v && fil_jffs_lock(v) == ERR_OK) {}
  ~vol_lock() {
    if (ok_) fil_jffs_unlock(v_);
  }
  vol_lock(const vol_lock&) = delete;
  vol_lock& operator=(const vol_lock&) = delete;
  bool ok() const { return ok_; }

 private:
  fil_jffs_vol* v_;
  bool ok_;
};

// Grows the inode's size to the end of a write whose pages are on the flash, in the same hold of
// the volume lock: a write-back of the inode by another task (a sync) writes the inode's size as
// the file's attribute node and gives up the pages beyond it, so it must never find the pages
// written and the size still short of them.
void grow_to(fil_inode_obj* i, uint64_t end) {
  if (end > i->size) i->size = end;
}

void set_blocks(fil_inode_obj* i) {
  uint32_t bs = i->blksize ? i->blksize : JFFS_PAGE;
  i->blocks = static_cast<uint32_t>((i->size + bs - 1) / bs);
}

int32_t jffs_readpage(fil_file* f, mem_page* pg);
int32_t jffs_prepare_write(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t jffs_commit_write(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t jffs_commit_run(fil_file* f, mem_page* const* pgs, uint32_t cnt, uint32_t from, uint32_t to);
int32_t jffs_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
int32_t jffs_lookup(fil_inode_obj* dir, fil_dentry* d);
int32_t jffs_mkdir(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
int32_t jffs_unlink(fil_inode_obj* dir, fil_dentry* d);
int32_t jffs_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd);
int32_t jffs_truncate(fil_inode_obj* i);
int32_t jffs_setattr(fil_dentry* d, const fil_iattr* a);
int32_t jffs_readdir(fil_file* f, void* ctx, fil_filldir_fn fill);
int32_t jffs_ioctl(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t arg2);
int32_t jffs_write_inode(fil_inode_obj* i, uint32_t wait);
void jffs_delete_inode(fil_inode_obj* i);
void jffs_read_inode(fil_inode_obj* i);

const mem_page_ops PAGE_OPS = {jffs_readpage, nullptr, nullptr, jffs_prepare_write, jffs_commit_write, jffs_commit_run};
const fil_inode_ops DIR_IOPS = {jffs_create, jffs_lookup, jffs_mkdir, jffs_unlink, nullptr, jffs_rename, nullptr, nullptr,
                                nullptr,     nullptr,     nullptr,    jffs_unlink, nullptr, nullptr,     nullptr};
const fil_file_ops DIR_FOPS = {nullptr, nullptr, nullptr, jffs_readdir, jffs_ioctl, nullptr, nullptr, nullptr, nullptr};
const fil_inode_ops FILE_IOPS = {nullptr, nullptr, nullptr, nullptr,      nullptr, nullptr, jffs_truncate, nullptr,
                                 nullptr, jffs_setattr, nullptr, nullptr, nullptr, nullptr, nullptr};
const fil_file_ops FILE_FOPS = {fil_generic_llseek, fil_generic_read, fil_generic_write, nullptr, jffs_ioctl,
                                mem_file_mmap,      nullptr,          nullptr,           nullptr};
const fil_super_ops SOPS = {nullptr, jffs_write_inode, jffs_delete_inode, nullptr, jffs_read_inode, nullptr};

void fill_from_attr(fil_inode_obj* i, const fil_jffs_attr_node& a) {
  i->atime = a.atime;
  i->mtime = a.mtime;
  i->ctime = a.ctime;
  i->uid = a.uid;
  i->gid = a.gid;
  i->size = a.size;
  i->mode = a.mode;
}

void jffs_read_inode(fil_inode_obj* i) {
  fil_jffs_vol* v = vol_of(i);
  vol_lock lk(v);
  fil_jffs_rec* r = rec_of(v, i);
  if (!r) return;
  uint32_t shift = v->page_shift + ((r->flags & JFFS_R_BLOCKS) ? v->blk_shift : 0);
  i->blksize = 1u << shift;
  if (r->ino == JFFS_ROOT_INO) {
    i->mode = ROOT_MODE;
    i->uid = i->gid = 0;
    i->size = 0;
    i->atime = i->mtime = i->ctime = fil_now();
    i->i_op = &DIR_IOPS;
    i->f_op = &DIR_FOPS;
    return;
  }
  fil_jffs_attr_node a;
  if (fil_jffs_read_attr(v, r, &a) != ERR_OK) return;
  fill_from_attr(i, a);
  set_blocks(i);
  if ((a.mode & FIL_S_IFMT) == FIL_S_IFDIR) {
    i->i_op = &DIR_IOPS;
    i->f_op = &DIR_FOPS;
  } else if ((a.mode & FIL_S_IFMT) == FIL_S_IFREG) {
    i->i_op = &FILE_IOPS;
    i->f_op = &FILE_FOPS;
    mem_mapping_init(&i->data, i, &PAGE_OPS, 0);
  }
}

int32_t jffs_write_inode(fil_inode_obj* i, uint32_t) {
  fil_jffs_vol* v = vol_of(i);
  vol_lock lk(v);
  if (!lk.ok()) return ERR_LOCK_FAILED;
  fil_jffs_rec* r = rec_of(v, i);
  if (!r || r == v->root) return ERR_OK;
  fil_jffs_attr_node a{};
  a.atime = i->atime;
  a.mtime = i->mtime;
  a.ctime = i->ctime;
  a.uid = i->uid;
  a.gid = i->gid;
  a.size = static_cast<uint32_t>(i->size);
  a.mode = i->mode;
  return fil_jffs_write_attr(v, r, &a);
}

void jffs_delete_inode(fil_inode_obj* i) {
  fil_jffs_vol* v = vol_of(i);
  {
    vol_lock lk(v);
    fil_jffs_rec* r = rec_of(v, i);
    if (r && r != v->root) {
      fil_jffs_delete(v, r);
      fil_jffs_drop_rec(r);
    }
  }
  i->size = 0;
  i->blocks = 0;
}

// An inode for a record just made or found; -26 when none can be had.
int32_t inode_for(fil_inode_obj* dir, uint32_t ino, fil_inode_obj** out) {
  *out = fil_iget(dir->sb, ino);
  return *out ? ERR_OK : ERR_NOMEM;
}

int32_t make(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  fil_jffs_vol* v = vol_of(dir);
  uint32_t ino = 0;
  {
    vol_lock lk(v);
    if (!lk.ok()) return ERR_LOCK_FAILED;
    fil_jffs_rec* r = fil_jffs_create(v, rec_of(v, dir), d->name.name, d->name.len, mode);
    if (!r) return ERR_NOMEM;
    ino = r->ino;
  }
  fil_inode_obj* i = nullptr;
  int32_t e = inode_for(dir, ino, &i);
  if (e != ERR_OK) return e;
  fil_d_instantiate(d, i);
  dir->mtime = dir->ctime = fil_now();
  return ERR_OK;
}

int32_t jffs_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return make(dir, d, (mode & ~FIL_S_IFMT) | FIL_S_IFREG);
}

int32_t jffs_mkdir(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return make(dir, d, (mode & ~FIL_S_IFMT) | FIL_S_IFDIR);
}

int32_t jffs_lookup(fil_inode_obj* dir, fil_dentry* d) {
  fil_jffs_vol* v = vol_of(dir);
  bool found = false;
  uint32_t ino = 0;
  {
    vol_lock lk(v);
    if (!lk.ok()) return ERR_LOCK_FAILED;
    fil_jffs_rec* r = fil_jffs_find_name(v, rec_of(v, dir), d->name.name, d->name.len);
    found = r != nullptr;
    if (r) ino = r->ino;
  }
  // The inode is had outside the volume lock: the inode table's semaphore comes first (the
  // file manager's sync holds it while it writes inodes to the volume). The caller holds the
  // directory's lock, so the name stays.
  fil_inode_obj* i = nullptr;
  if (found && inode_for(dir, ino, &i) != ERR_OK) return ERR_NOMEM;
  fil_d_add(d, i);
  return ERR_OK;
}

// Takes a name off its directory: a new name node without a parent.
int32_t remove_name(fil_jffs_vol* v, fil_inode_obj* dir, fil_dentry* d) {
  fil_jffs_rec* r = fil_jffs_find_name(v, rec_of(v, dir), d->name.name, d->name.len);
  if (!r) return ERR_NOENT;
  if ((r->flags & JFFS_R_DIR) && fil_jffs_next_child(v, r->ino, nullptr)) return ERR_NOT_EMPTY;
  uint16_t parent = r->parent;
  r->parent = 0;
  int32_t e = fil_jffs_write_name(v, r, d->name.name, d->name.len);
  if (e != ERR_OK) {
    r->parent = parent;
    return e;
  }
  if (d->inode) {
    d->inode->nlink = 0;
    d->inode->ctime = fil_now();
  }
  dir->mtime = dir->ctime = fil_now();
  return ERR_OK;
}

int32_t jffs_unlink(fil_inode_obj* dir, fil_dentry* d) {
  fil_jffs_vol* v = vol_of(dir);
  vol_lock lk(v);
  if (!lk.ok()) return ERR_LOCK_FAILED;
  return remove_name(v, dir, d);
}

int32_t jffs_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd) {
  fil_jffs_vol* v = vol_of(odir);
  vol_lock lk(v);
  if (!lk.ok()) return ERR_LOCK_FAILED;
  fil_jffs_rec* r = fil_jffs_find_name(v, rec_of(v, odir), od->name.name, od->name.len);
  fil_jffs_rec* to = rec_of(v, ndir);
  if (!r || !to) return ERR_NOENT;
  if (nd->inode || fil_jffs_find_name(v, to, nd->name.name, nd->name.len)) {
    int32_t e = remove_name(v, ndir, nd);
    if (e != ERR_OK) return e;
  }
  uint16_t parent = r->parent;
  r->parent = to->ino;
  int32_t e = fil_jffs_write_name(v, r, nd->name.name, nd->name.len);
  if (e != ERR_OK) {
    r->parent = parent;
    return e;
  }
  if (od->inode) od->inode->atime = od->inode->mtime = fil_now();
  odir->mtime = ndir->mtime = fil_now();
  return ERR_OK;
}

int32_t jffs_readdir(fil_file* f, void* ctx, fil_filldir_fn fill) {
  fil_inode_obj* di = f->dentry->inode;
  fil_jffs_vol* v = vol_of(di);
  for (;;) {
    int64_t pos = f->pos;
    if (pos == 0 || pos == 1) {
      if (fill(ctx, "..", pos == 0 ? 1 : 2, pos, 0, di->mtime, FIL_S_IFDIR) < 0) return ERR_OK;
      f->pos = pos + 1;
      continue;
    }
    vol_lock lk(v);
    if (!lk.ok()) return ERR_LOCK_FAILED;
    fil_jffs_rec* dir = rec_of(v, di);
    if (!dir) return ERR_NOENT;
    fil_jffs_rec* c = fil_jffs_next_child(v, dir->ino, nullptr);
    for (int64_t k = 2; c && k < pos; ++k) c = fil_jffs_next_child(v, dir->ino, c);
    for (; c; c = fil_jffs_next_child(v, dir->ino, c)) {
      fil_jffs_attr_node a;
      fil_jffs_name_node n;
      int32_t e = fil_jffs_read_attr(v, c, &a);
      if (e == ERR_OK) e = fil_jffs_read_name(v, c, &n);
      if (e != ERR_OK) return e;
      uint32_t len = static_cast<uint32_t>(strnlen(n.name, JFFS_NAME_MAX));
      if (fill(ctx, n.name, len, f->pos, a.size, a.mtime, a.mode) < 0) return ERR_OK;
      ++f->pos;
    }
    return ERR_OK;
  }
}

int32_t jffs_ioctl(fil_inode_obj* i, fil_file*, uint32_t cmd, uintptr_t arg, uint32_t arg2) {
  fil_jffs_vol* v = vol_of(i);
  void* dst = reinterpret_cast<void*>(arg);
  if (cmd == IOCTL_VOLUME) {
    if (arg2 != VOLUME_LEN) return ERR_INVAL;
    uint8_t rec[VOLUME_LEN] = {};
    if (i->sb) UTL_strncpy(reinterpret_cast<char*>(rec + 4), i->sb->dev_name, 26);
    memcpy(rec + 30, "JFFSVOL", 8);
    return mem_copy_to_user(dst, rec, sizeof rec) ? ERR_FAULT : ERR_OK;
  }
  if (cmd == IOCTL_SPACE) {
    if (arg2 != SPACE_LEN) return ERR_INVAL;
    if (!v) return ERR_NODEV;
    uint32_t rec[6] = {v->blocks * v->ppb, 0, v->ppb * (uint32_t{v->n_free} + v->n_dirty), 0, 1, 1u << v->page_shift};
    return mem_copy_to_user(dst, rec, sizeof rec) ? ERR_FAULT : ERR_OK;
  }
  return ERR_NOT_SUPPORTED;
}

int32_t jffs_setattr(fil_dentry* d, const fil_iattr* a) {
  fil_inode_obj* i = d->inode;
  if ((a->valid & FIL_ATTR_SIZE) && a->size > i->size) {
    UTL_rpt_err(SRC, __LINE__, 1, "flash file grown through its attributes");
    return ERR_PERM;
  }
  int32_t r = fil_inode_setattr(i, a);
  if (fil_is_dir(i)) i->mode |= DIR_EXEC;
  return r;
}

int32_t jffs_truncate(fil_inode_obj* i) {
  fil_jffs_vol* v = vol_of(i);
  vol_lock lk(v);
  if (!lk.ok()) return ERR_LOCK_FAILED;
  fil_jffs_rec* r = rec_of(v, i);
  if (!r) return ERR_NOENT;
  uint32_t size = static_cast<uint32_t>(i->size);
  int32_t e = ERR_OK;
  if (size > r->size) e = fil_jffs_fill(v, r, 0, r->size, size - r->size);
  if (e == ERR_OK) {
    i->mtime = fil_now();
    fil_jffs_attr_node a{};
    a.atime = i->atime;
    a.mtime = i->mtime;
    a.ctime = i->ctime;
    a.uid = i->uid;
    a.gid = i->gid;
    a.size = size;
    a.mode = i->mode;
    e = fil_jffs_write_attr(v, r, &a);
  }
  set_blocks(i);
  return e;
}

int32_t jffs_readpage(fil_file* f, mem_page* pg) {
  fil_inode_obj* i = f->dentry->inode;
  fil_jffs_vol* v = vol_of(i);
  int32_t n = ERR_NOENT;
  uint8_t* p = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
  {
    vol_lock lk(v);
    fil_jffs_rec* r = rec_of(v, i);
    if (r) n = fil_jffs_read(r, p, pg->index * MEM_PAGE, MEM_PAGE);
  }
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  if (n <= 0) return n ? n : ERR_IO;
  memset(p + n, 0, MEM_PAGE - static_cast<uint32_t>(n));
  pg->flags |= MEM_PG_UPTODATE;
  return ERR_OK;
}

int32_t jffs_prepare_write(fil_file* f, mem_page* pg, uint32_t from, uint32_t to) {
  fil_inode_obj* i = f->dentry->inode;
  fil_jffs_vol* v = vol_of(i);
  uint64_t page_start = static_cast<uint64_t>(pg->index) * MEM_PAGE;
  uint64_t start = page_start + from;
  if (i->size < start) {
    vol_lock lk(v);
    fil_jffs_rec* r = rec_of(v, i);
    if (!r) return ERR_NOENT;
    uint32_t old = r->size;
    int32_t e = old < start ? fil_jffs_fill(v, r, 0, old, static_cast<uint32_t>(start) - old) : ERR_OK;
    if (e != ERR_OK) return e;
    i->size = start;
    fil_mark_inode_dirty(i);
    // The page's bytes below the write now hold the file's content.
    uint8_t* p = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
    if (!(pg->flags & MEM_PG_UPTODATE)) {
      memset(p, 0, MEM_PAGE);
      if (page_start < old) fil_jffs_read(r, p, static_cast<uint32_t>(page_start), MEM_PAGE);
      pg->flags |= MEM_PG_UPTODATE;
    } else if (old < start) {
      uint32_t z0 = old > page_start ? static_cast<uint32_t>(old - page_start) : 0;
      memset(p + z0, 0, from - z0);
    }
    return ERR_OK;
  }
  // Nothing to read when the page holds no file data below the write or is rewritten whole.
  if ((pg->flags & MEM_PG_UPTODATE) || (from == 0 && to == MEM_PAGE) || page_start >= i->size) return ERR_OK;
  return jffs_readpage(f, pg);
}

int32_t jffs_commit_write(fil_file* f, mem_page* pg, uint32_t from, uint32_t to) {
  fil_inode_obj* i = f->dentry->inode;
  fil_jffs_vol* v = vol_of(i);
  uint32_t first = from & ~(JFFS_PAGE - 1);
  uint8_t* p = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
  uint64_t off = static_cast<uint64_t>(pg->index) * MEM_PAGE + first;
  int32_t e;
  {
    vol_lock lk(v);
    if (!lk.ok()) return ERR_LOCK_FAILED;
    fil_jffs_rec* r = rec_of(v, i);
    if (!r) return ERR_NOENT;
    e = fil_jffs_write(v, r, p + first, static_cast<uint32_t>(off), to - first);
    if (e == ERR_OK) grow_to(i, static_cast<uint64_t>(pg->index) * MEM_PAGE + to);
  }
  if (e == ERR_OK) {
    pg->flags |= MEM_PG_UPTODATE;
    fil_mark_inode_dirty(i);
  }
  set_blocks(i);
  return e;
}

// Consecutive pages of one block of a block-mapped file, filled for one write: their bytes are
// gathered and written with one call, so that the block moves to a fresh one once rather than
// once per page (each move carries the block's other pages along). Normal files, whose blocks
// are no larger than a page, never come here with more than one page.
int32_t jffs_commit_run(fil_file* f, mem_page* const* pgs, uint32_t cnt, uint32_t from, uint32_t to) {
  if (cnt == 1) return jffs_commit_write(f, pgs[0], from, to);
  fil_inode_obj* i = f->dentry->inode;
  fil_jffs_vol* v = vol_of(i);
  const uint32_t first = from & ~(JFFS_PAGE - 1);
  const uint32_t len = (cnt - 1) * MEM_PAGE + to - first;
  if (len > sizeof v->run) {
    for (uint32_t k = 0; k < cnt; ++k) {
      int32_t e = jffs_commit_write(f, pgs[k], k ? 0 : from, k + 1 < cnt ? MEM_PAGE : to);
      if (e != ERR_OK) return e;
    }
    return ERR_OK;
  }
  const uint64_t off = static_cast<uint64_t>(pgs[0]->index) * MEM_PAGE + first;
  int32_t e;
  {
    vol_lock lk(v);
    if (!lk.ok()) return ERR_LOCK_FAILED;
    fil_jffs_rec* r = rec_of(v, i);
    if (!r) return ERR_NOENT;
    uint8_t* at = v->run;
    for (uint32_t k = 0; k < cnt; ++k) {
      const uint32_t lo = k ? 0 : first, hi = k + 1 < cnt ? MEM_PAGE : to;
      memcpy(at, static_cast<const uint8_t*>(mem_host_ptr(pgs[k]->addr)) + lo, hi - lo);
      at += hi - lo;
    }
    e = fil_jffs_write(v, r, v->run, static_cast<uint32_t>(off), len);
    if (e == ERR_OK) grow_to(i, static_cast<uint64_t>(pgs[cnt - 1]->index) * MEM_PAGE + to);
  }
  if (e == ERR_OK) {
    for (uint32_t k = 0; k < cnt; ++k) pgs[k]->flags |= MEM_PG_UPTODATE;
    fil_mark_inode_dirty(i);
  }
  set_blocks(i);
  return e;
}

int32_t jffs_fill_super(fil_super_blk* sb, void*, uint32_t) {
  fil_jffs_vol* v = fil_jffs_alloc_vol();
  if (!v) return ERR_NOMEM;
  v->sb = sb;
  sb->priv = v;
  sb->ops = &SOPS;
  sb->dev = SYS_FLASH_DEVNO;
  int32_t e = fil_jffs_mount(v, fil_jffs_flash());
  if (e != ERR_OK) {
    fil_jffs_free_vol(v);
    return e;
  }
  fil_inode_obj* root = fil_iget(sb, JFFS_ROOT_INO);
  sb->root = root ? fil_d_alloc_root(root) : nullptr;
  if (!sb->root) {
    if (root) fil_iput(root);
    return ERR_INVAL;
  }
  return ERR_OK;
}

// The volume reaches the chip through the flash description alone, so its super block needs no
// device inode: the device name is kept for the volume controls.
fil_super_blk* jffs_get_sb(fil_fs_type* t, uint32_t flags, const char* dev, void* data) {
  fil_super_blk* sb = fil_get_sb_nodev(t, flags, data, jffs_fill_super);
  if (!fil_is_err(sb) && dev) UTL_strncpy(sb->dev_name, dev, sizeof sb->dev_name);
  return sb;
}

}  // namespace

fil_fs_type fil_jffs_type = {"jffs", jffs_get_sb, nullptr, {nullptr, nullptr}, 0};
