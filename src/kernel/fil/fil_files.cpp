// Open files: the pool of 500, taking and releasing them, and opening a directory entry.
#include <cstring>

#include "fil_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

// Hands out file objects from a fixed pool and counts the references to them. fil_dentry_open
// takes an object with one reference, ties it to a dentry and mount and calls the open handler of
// the inode, if there is one; fil_fget and fil_fput move the count, and the last fil_fput puts the
// object back. After boot, the free list and g_open change under TSK_FIL_FILE_LIST_SMPHR, the
// count between TSK_win_dsbl_int and TSK_win_enbl_int.
static const char SRC[] = "fil_files";

static fil_file g_pool[FIL_FILE_CNT];
static mem_list g_free;
static uint32_t g_open;
uint32_t fil_files_boots;

void fil_files_boot(void) {
  ++fil_files_boots;
  fil_list_init(&g_free);
  memset(static_cast<void*>(g_pool), 0, sizeof g_pool);
  for (auto& f : g_pool) fil_list_add_tail(&f.list, &g_free);
  g_open = 0;
}

uint32_t fil_files_open_cnt(void) { return g_open; }

fil_file* fil_get_empty_file(void) {
  mem_hold h{TSK_FIL_FILE_LIST_SMPHR, false};
  if (!mem_hold_take(&h, -1)) return fil_err_ptr<fil_file>(ERR_NFILE);
  if (fil_list_empty(&g_free)) {
    mem_hold_give(&h);
    return fil_err_ptr<fil_file>(ERR_NFILE);
  }
  fil_file* f = FIL_ENTRY(g_free.next, fil_file, list);
  fil_list_del(&f->list);
  memset(static_cast<void*>(f), 0, sizeof *f);
  // Linked to itself, the entry can be unlinked by fil_fput even if the file never joined a super
  // block's list.
  fil_list_init(&f->list);
  f->count = 1;
  ++g_open;
  mem_hold_give(&h);
  return f;
}

void fil_fget(fil_file* f) {
  if (!f) return;
  uint32_t s = TSK_win_dsbl_int();
  ++f->count;
  if (s) TSK_win_enbl_int();
}

void fil_fput(fil_file* f) {
  if (!f) return;
  uint32_t s = TSK_win_dsbl_int();
  bool last = --f->count == 0;
  // A release at count 0 gives -1: last is false, so the file does not enter the free list twice.
  bool bad = f->count < 0;
  if (s) TSK_win_enbl_int();
  if (bad) {
    UTL_rpt_err(SRC, __LINE__, 0, "open file released more often than taken");
    return;
  }
  if (!last) return;
  fil_dentry* d = f->dentry;
  fil_vfsmount* m = f->mnt;
  if (d && d->inode) {
    if (f->mode & FIL_O_WRITE) fil_put_write_access(d->inode);
  }
  mem_hold h{TSK_FIL_FILE_LIST_SMPHR, false};
  mem_hold_take(&h, -1);
  fil_list_del(&f->list);
  f->dentry = nullptr;
  f->mnt = nullptr;
  fil_list_add_tail(&f->list, &g_free);
  --g_open;
  mem_hold_give(&h);
  // Dropped after the hold is given, so that whatever these releases set off does not run under
  // it.
  if (d) fil_dput(d);
  if (m) fil_mntput(m);
}

// Unlike fil_fput, leaves the count, the free list and g_open alone.
void fil_file_release_refs(fil_file* f) {
  if (!f) return;
  fil_dentry* d = f->dentry;
  fil_vfsmount* m = f->mnt;
  if (d && d->inode && (f->mode & FIL_O_WRITE)) fil_put_write_access(d->inode);
  fil_list_del(&f->list);
  f->dentry = nullptr;
  f->mnt = nullptr;
  if (d) fil_dput(d);
  if (m) fil_mntput(m);
}

// Takes over the caller's references of d and mnt.
fil_file* fil_dentry_open(fil_dentry* d, fil_vfsmount* mnt, uint32_t flags) {
  fil_file* f = fil_get_empty_file();
  if (fil_is_err(f)) {
    fil_dput(d);
    fil_mntput(mnt);
    return f;
  }
  fil_inode_obj* i = d->inode;
  f->flags = flags;
  f->mode = flags & FIL_O_ACCESS;
  f->dentry = d;
  f->mnt = mnt;
  if (f->mode & FIL_O_WRITE) {
    int32_t r = fil_get_write_access(i);
    if (r != ERR_OK) {
      // Write access was not obtained, so the bit must go before fil_fput, which would otherwise
      // give it back.
      f->mode &= ~FIL_O_WRITE;
      fil_fput(f);
      return fil_err_ptr<fil_file>(r);
    }
  }
  f->f_op = i->f_op;
  f->pos = 0;
  if (i->sb) fil_list_add_tail(&f->list, &i->sb->files);
  if (f->f_op && f->f_op->open) {
    int32_t r = f->f_op->open(i, f);
    if (r != ERR_OK) {
      fil_fput(f);
      return fil_err_ptr<fil_file>(r);
    }
  }
  // Cleared last, so the open handler still sees these flags.
  f->flags &= ~FIL_O_CLEARED;
  return f;
}
