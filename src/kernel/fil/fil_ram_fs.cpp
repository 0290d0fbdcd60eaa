// The RAM file system "ramfs" at the root of the tree: its directories live only in the
// directory-entry cache (entries pinned by an extra use), its files only in the page cache
// (their mapping is pinned, so reclaim never drops a page).
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "utl.h"
#include "utl_rpt.h"

// Serves a file system with no medium below it: names are directory entries, contents are cache
// pages, and nothing is ever read in or written out. Making a name builds an inode whose type
// picks its operations tables, ties it to the entry and takes an extra use of that entry; unlink,
// rmdir and a rename onto an existing name give that use back. Lookup therefore only confirms a
// miss, and listing walks the child list of the cached directory.
static const char SRC[] = "fil_ram_fs";
static const uint32_t IOCTL_VOLUME = 102;
static const uint32_t IOCTL_SPACE = 104;
static const uint32_t VOLUME_LEN = 48;
static const uint32_t SPACE_LEN = 24;

// ---- pages ----

static int32_t ram_readpage(fil_file*, mem_page* pg) {
  // A page not filled yet has no stored copy anywhere, so it reads as zeros, which is also what a
  // hole in a file must give.
  memset(mem_host_ptr(pg->addr), 0, MEM_PAGE);
  pg->flags |= MEM_PG_UPTODATE;
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  return ERR_OK;
}

static int32_t ram_writepage(mem_page* pg) {
  // There is nowhere to write to. Clearing the flags completes the request, and the page in the
  // cache remains the only copy of the data.
  pg->flags &= static_cast<uint16_t>(~(MEM_PG_DIRTY | MEM_PG_LOCKED));
  return ERR_OK;
}

static int32_t ram_prepare_write(fil_file*, mem_page* pg, uint32_t, uint32_t) {
  if (!(pg->flags & MEM_PG_UPTODATE)) {
    // A write may cover only part of a new page. Zeroing it first keeps old memory out of the
    // rest: for bytes 100 to 109, the other 3986 of the 4096 bytes read as zero.
    memset(mem_host_ptr(pg->addr), 0, MEM_PAGE);
    pg->flags |= MEM_PG_UPTODATE;
  }
  if (!(pg->flags & MEM_PG_DIRTY)) mem_page_set_dirty(pg);
  return ERR_OK;
}

static int32_t ram_commit_write(fil_file* f, mem_page* pg, uint32_t, uint32_t to) {
  fil_inode_obj* i = f->dentry->inode;
  // The first byte after the write, counted from the start of the file: index 2 with to = 100
  // gives 2 * 4096 + 100 = 8292. The cast comes before the multiplication so that it is done in 64
  // bits.
  uint64_t end = static_cast<uint64_t>(pg->index) * MEM_PAGE + to;
  // The size only grows here; rewriting bytes inside the file leaves it alone.
  if (end > i->size && !(i->size >> 32)) i->size = end;
  return ERR_OK;
}

static const mem_page_ops RAM_PAGE_OPS = {ram_readpage, ram_writepage, nullptr, ram_prepare_write, ram_commit_write, nullptr};

// ---- operations tables ----

static int32_t ram_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
static int32_t ram_mkdir(fil_inode_obj* dir, fil_dentry* d, uint32_t mode);
static int32_t ram_rmdir(fil_inode_obj* dir, fil_dentry* d);
static int32_t ram_mknod(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t dev);
static int32_t ram_rename(fil_inode_obj* odir, fil_dentry* od, fil_inode_obj* ndir, fil_dentry* nd);
static int32_t ram_unlink(fil_inode_obj* dir, fil_dentry* d);
static int32_t ram_symlink(fil_inode_obj* dir, fil_dentry* d, const char* target);
static int32_t ram_readdir(fil_file* f, void* ctx, fil_filldir_fn fill);
static int32_t ram_ioctl(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t arg2);
static void ram_put_inode(fil_inode_obj* i);

static const fil_inode_ops DIR_IOPS = {ram_create, fil_ram_fs_lookup, ram_mkdir,  ram_rmdir, ram_mknod,
                                       ram_rename, nullptr,    nullptr,    nullptr,   nullptr,
                                       nullptr,    ram_unlink, ram_symlink, nullptr,  nullptr};
static const fil_file_ops DIR_FOPS = {nullptr, nullptr, nullptr, ram_readdir, ram_ioctl, nullptr, nullptr, nullptr, nullptr};
static const fil_file_ops FILE_FOPS = {fil_generic_llseek, fil_generic_read, fil_generic_write, nullptr, ram_ioctl,
                                       mem_file_mmap,      nullptr,          nullptr,           nullptr};
static const fil_inode_ops LINK_IOPS = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, fil_ram_fs_follow_link};
static const fil_inode_ops FILE_IOPS = {};
static const fil_super_ops RAM_SOPS = {ram_put_inode, nullptr, nullptr, nullptr, nullptr, nullptr};

static fil_inode_obj* ram_get_inode(fil_super_blk* sb, uint32_t mode, uint16_t dev) {
  uint32_t type = mode & FIL_S_IFMT;
  // Types are refused before an inode is taken, so these exits have nothing to give back.
  if (type == FIL_S_IFCHR) return fil_err_ptr<fil_inode_obj>(ERR_NODEV);
  if (type != FIL_S_IFDIR && type != FIL_S_IFREG && type != FIL_S_IFBLK && type != FIL_S_IFLNK) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "inode of an unknown type");
    return fil_err_ptr<fil_inode_obj>(ERR_INVAL);
  }
  fil_inode_obj* i = fil_new_inode(sb);
  if (!i) return fil_err_ptr<fil_inode_obj>(ERR_NOMEM);
  i->mode = mode;
  i->blksize = MEM_PAGE;
  i->blocks = 0;
  // The pin matters because a dropped page could not be read again: ram_readpage would return
  // zeros in place of the data.
  mem_mapping_init(&i->data, i, &RAM_PAGE_OPS, MEM_MAPPING_PINNED);
  switch (type) {
    case FIL_S_IFDIR:
      i->i_op = &DIR_IOPS;
      i->f_op = &DIR_FOPS;
      break;
    case FIL_S_IFREG:
      i->i_op = &FILE_IOPS;
      i->f_op = &FILE_FOPS;
      break;
    case FIL_S_IFBLK:
      i->i_op = &FILE_IOPS;
      fil_init_special_inode(i, dev);
      break;
    // Only symbolic links get here, since the check above let through just four types.
    default:
      i->i_op = &LINK_IOPS;
      break;
  }
  return i;
}

// A new inode on the entry, pinned by an extra use of the entry.
static int32_t ram_mknod(fil_inode_obj* dir, fil_dentry* d, uint32_t mode, uint16_t dev) {
  fil_inode_obj* i = ram_get_inode(dir->sb, mode, dev);
  // The null case is told apart because a null pointer carries no error code to pass on.
  if (fil_is_err(i)) return i ? fil_ptr_err(i) : ERR_NOMEM;
  fil_d_instantiate(d, i);
  // Without this use the cache could let the entry go, and with it the only record of the name.
  // drop_name gives it back.
  fil_dget(d);
  dir->mtime = dir->ctime = fil_now();
  return ERR_OK;
}

static int32_t ram_create(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return ram_mknod(dir, d, (mode & FIL_S_PERM) | FIL_S_IFREG, 0);
}

static int32_t ram_mkdir(fil_inode_obj* dir, fil_dentry* d, uint32_t mode) {
  return ram_mknod(dir, d, (mode & FIL_S_PERM) | FIL_S_IFDIR, 0);
}

// A name not in the cache names nothing: the entry is cached as negative.
int32_t fil_ram_fs_lookup(fil_inode_obj*, fil_dentry* d) {
  fil_d_add(d, nullptr);
  return ERR_OK;
}

static int32_t ram_symlink(fil_inode_obj* dir, fil_dentry* d, const char* target) {
  fil_inode_obj* i = ram_get_inode(dir->sb, 0x10777, 0);
  if (fil_is_err(i)) return ERR_NOSPC;
  // The length counts the closing nul, so a target of 4095 characters just fills the page and one
  // of 4096 is refused without asking for a page.
  uint32_t len = static_cast<uint32_t>(strlen(target)) + 1;
  mem_page* pg = len <= MEM_PAGE ? mem_cache_grab(i->mapping, 0, 1) : nullptr;
  if (!pg) {
    // No entry refers to this inode yet, so it goes back with no links.
    i->nlink = 0;
    fil_iput(i);
    return len <= MEM_PAGE ? ERR_NOMEM : ERR_NAMETOOLONG;
  }
  uint8_t* p = static_cast<uint8_t*>(mem_host_ptr(pg->addr));
  memset(p, 0, MEM_PAGE);
  memcpy(p, target, len);
  pg->flags = static_cast<uint16_t>((pg->flags | MEM_PG_UPTODATE) & ~MEM_PG_LOCKED);
  mem_page_set_dirty(pg);
  mem_cache_put(pg);
  // The size leaves out the nul: "abc" takes 4 bytes in the page and gives size 3.
  i->size = len - 1;
  // The entry gets its inode only after the text is in place, so the name never leads to a link
  // without text.
  fil_d_instantiate(d, i);
  fil_dget(d);
  return ERR_OK;
}

static bool is_empty(fil_dentry* d) {
  for (mem_list* n = d->subdirs.next; n != &d->subdirs; n = n->next) {
    fil_dentry* c = FIL_ENTRY(n, fil_dentry, child);
    // Negative entries left by lookups and unhashed entries do not count as contents.
    if (c->hashed && c->inode) return false;
  }
  return true;
}

// Drops the name: the inode loses a link and the entry its pin.
static void drop_name(fil_inode_obj* dir, fil_dentry* d) {
  if (d->inode && d->inode->nlink) --d->inode->nlink;
  dir->mtime = dir->ctime = fil_now();
  // This comes last because the entry may be gone once its use is given back.
  fil_dput(d);
}

static int32_t ram_unlink(fil_inode_obj* dir, fil_dentry* d) {
  // An entry without children passes at once, which lets files and directories share this
  // function.
  if (!is_empty(d)) return ERR_NOT_EMPTY;
  drop_name(dir, d);
  return ERR_OK;
}

static int32_t ram_rmdir(fil_inode_obj* dir, fil_dentry* d) { return ram_unlink(dir, d); }

static int32_t ram_rename(fil_inode_obj* odir, fil_dentry*, fil_inode_obj* ndir, fil_dentry* nd) {
  if (nd->inode) {
    // The target is tested before anything changes, so a refused rename leaves both names and all
    // times as they were.
    if (!is_empty(nd)) return ERR_NOT_EMPTY;
    drop_name(ndir, nd);
  }
  odir->mtime = odir->ctime = fil_now();
  return ERR_OK;
}

static void ram_put_inode(fil_inode_obj* i) {
  // At a count of 1 the last user is leaving, and the inode goes without links whatever its link
  // count was.
  if (i->count == 1) i->nlink = 0;
}

// The link's text, kept in its first page, walked in place of the link.
int32_t fil_ram_fs_follow_link(fil_dentry* d, fil_nameidata* nd) {
  char text[FIL_PATH_MAX * 2];
  mem_page* pg = mem_cache_find(d->inode->mapping, 0);
  if (!pg) return ERR_NOENT;
  const char* src = static_cast<const char*>(mem_host_ptr(pg->addr));
  // The search is bounded by the buffer, so a text with no nul within that many bytes ends in
  // ERR_NAMETOOLONG. Copying the text lets the page go back before the walk starts.
  int32_t n = utl_find_nul(src, sizeof text);
  if (n >= 0) memcpy(text, src, static_cast<size_t>(n) + 1);
  mem_cache_put(pg);
  if (n < 0) return ERR_NAMETOOLONG;
  return fil_follow_link_text(text, nd);
}

// ---- directories and volume ----

static int32_t ram_readdir(fil_file* f, void* ctx, fil_filldir_fn fill) {
  fil_dentry* dir = f->dentry;
  fil_inode_obj* di = dir->inode;
  for (;;) {
    int64_t pos = f->pos;
    if (pos == 0 || pos == 1) {
      // One string serves both names: length 1 of ".." is ".", for position 0, and length 2 is
      // "..", for position 1.
      if (fill(ctx, "..", pos == 0 ? 1 : 2, pos, di->size, di->mtime, FIL_S_IFDIR) < 0) return ERR_OK;
      f->pos = pos + 1;
      continue;
    }
    // Children are numbered from 2 in list order, counting only live ones. For position 3 the
    // first live child compares as 2 and is passed, and the second matches.
    int64_t k = 2;
    fil_dentry* found = nullptr;
    for (mem_list* n = dir->subdirs.next; n != &dir->subdirs; n = n->next) {
      fil_dentry* c = FIL_ENTRY(n, fil_dentry, child);
      if (!c->hashed || !c->inode) continue;
      if (k++ == pos) {
        found = c;
        break;
      }
    }
    if (!found) return ERR_OK;
    fil_inode_obj* ci = found->inode;
    // A negative answer ends the listing without error, and the position stays put, so the next
    // call offers the same entry again.
    if (fill(ctx, found->name.name, found->name.len, pos, ci->size, ci->mtime, ci->mode) < 0) return ERR_OK;
    f->pos = pos + 1;
  }
}

static int32_t ram_ioctl(fil_inode_obj*, fil_file*, uint32_t cmd, uintptr_t arg, uint32_t arg2) {
  void* dst = reinterpret_cast<void*>(arg);
  if (cmd == IOCTL_VOLUME) {
    if (arg2 != VOLUME_LEN) return ERR_INVAL;
    // Zeroing the record keeps stale stack bytes from reaching the caller in the fields not set
    // below.
    uint8_t rec[VOLUME_LEN] = {};
    memcpy(rec + 4, "ramfs", 6);
    memcpy(rec + 30, "RAMFSVOL", 9);
    return mem_copy_to_user(dst, rec, sizeof rec) ? ERR_FAULT : ERR_OK;
  }
  if (cmd == IOCTL_SPACE) {
    if (arg2 != SPACE_LEN) return ERR_INVAL;
    // Six words of 4 bytes make up the 24 bytes demanded above; sizes are given in pages, with the
    // page size as the last word.
    uint32_t rec[6] = {mem_pool.size / MEM_PAGE, 0, mem_free_bytes() / MEM_PAGE, 0, 1, MEM_PAGE};
    return mem_copy_to_user(dst, rec, sizeof rec) ? ERR_FAULT : ERR_OK;
  }
  return ERR_NOT_SUPPORTED;
}

// ---- the type ----

static int32_t ram_fill_super(fil_super_blk* sb, void*, uint32_t) {
  sb->blk_size = MEM_PAGE;
  // The shift must agree with the block size above: 1 << 12 is 4096.
  sb->blk_shift = 12;
  sb->max_size = FIL_MAX_FILE;
  sb->ops = &RAM_SOPS;
  fil_inode_obj* root = ram_get_inode(sb, 0x1755, 0);
  if (fil_is_err(root)) return ERR_NOMEM;
  sb->root = fil_d_alloc_root(root);
  if (!sb->root) {
    // Without a root entry nothing owns the inode, so it is given back here.
    root->nlink = 0;
    fil_iput(root);
    return ERR_NOMEM;
  }
  return ERR_OK;
}

static fil_super_blk* ram_get_sb(fil_fs_type* t, uint32_t flags, const char*, void* data) {
  return fil_get_sb_nodev(t, flags, data, ram_fill_super);
}

fil_fs_type fil_ramfs_type = {"ramfs", ram_get_sb, nullptr, {nullptr, nullptr}, 0};

int32_t fil_ramfs_register(void) { return fil_register_fs(&fil_ramfs_type); }
