// Inodes: the pool of 250, their lists (in use and dirty per super block), release, write-back,
// the per-inode lock and attribute changes.
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

// Manages inodes from a fixed pool, each linked through one list field into the free list, its
// super block's inodes or its dirty list. fil_iget and fil_new_inode hand out a counted inode,
// fil_mark_inode_dirty moves it to the dirty list, and fil_write_inode_now writes it and moves it
// back. The last fil_iput writes or deletes the inode and returns it to the pool. Attribute
// changes come in through fil_notify_change or fil_inode_set_size, which lock the inode and end by
// default in fil_inode_setattr, which marks it dirty.
static const char SRC[] = "fil_inode";
static const uint32_t WRITE_WAIT_TICKS = 2;
// Counts suspensions, not ticks: 150000 waits of 2 ticks bound the wait in fil_write_inode_now to
// about 300000 ticks.
static const uint32_t WRITE_WAIT_MAX = 150000;

static fil_inode_obj g_pool[FIL_INODE_CNT];
static mem_list g_free;
static uint32_t g_free_cnt;
static uint32_t g_next_ino;
uint32_t fil_write_errs;

void fil_inode_boot(void) {
  fil_list_init(&g_free);
  for (auto& i : g_pool) {
    memset(static_cast<void*>(&i), 0, sizeof i);
    fil_list_add_tail(&i.list, &g_free);
  }
  g_free_cnt = FIL_INODE_CNT;
  g_next_ino = 1;
  fil_write_errs = 0;
}

uint32_t fil_inode_free_cnt(void) { return g_free_cnt; }

uint32_t fil_inode_index(const fil_inode_obj* i) {
  // A pointer outside the pool gives FIL_INODE_CNT, one past the last valid index, so callers can
  // test for it.
  return i >= g_pool && i < g_pool + FIL_INODE_CNT ? static_cast<uint32_t>(i - g_pool) : FIL_INODE_CNT;
}

fil_inode_obj* fil_new_inode(fil_super_blk* sb) {
  if (!sb) return nullptr;
  mem_hold h{TSK_FIL_INODE_SMPHR, false};
  if (!mem_hold_take(&h, -1)) return nullptr;
  if (fil_list_empty(&g_free)) {
    mem_hold_give(&h);
    return nullptr;
  }
  fil_inode_obj* i = FIL_ENTRY(g_free.next, fil_inode_obj, list);
  fil_list_del(&i->list);
  --g_free_cnt;
  memset(static_cast<void*>(i), 0, sizeof *i);
  fil_list_init(&i->hash_link);
  fil_list_init(&i->aliases);
  fil_list_init(&i->clean_bufs);
  fil_list_init(&i->dirty_bufs);
  fil_list_add_tail(&i->list, &sb->inodes);
  // A provisional number from a counter shared by all super blocks; fil_iget replaces it with the
  // number asked for.
  i->ino = g_next_ino++;
  i->count = 1;
  i->nlink = 1;
  i->sb = sb;
  i->blksize = 4096;
  i->mapping = &i->data;
  mem_mapping_init(&i->data, i, nullptr, 0);
  tsk_sem_init_obj(&i->lock, -1, "file inode");
  uint32_t now = fil_now();
  i->atime = i->mtime = i->ctime = now;
  mem_hold_give(&h);
  return i;
}

fil_inode_obj* fil_iget(fil_super_blk* sb, uint32_t ino) {
  if (!sb) return nullptr;
  for (mem_list* n = sb->inodes.next; n != &sb->inodes; n = n->next) {
    fil_inode_obj* i = FIL_ENTRY(n, fil_inode_obj, list);
    if (i->ino == ino && !(i->state & FIL_I_FREEING)) {
      ++i->count;
      return i;
    }
  }
  fil_inode_obj* i = fil_new_inode(sb);
  if (!i) return nullptr;
  // Set before read_inode runs, so that the handler can tell which inode to read.
  i->ino = ino;
  if (sb->ops && sb->ops->read_inode) sb->ops->read_inode(i);
  return i;
}

static void free_inode(fil_inode_obj* i) {
  // The cached pages go while the inode is still off the free list, before another caller can be
  // given it.
  mem_cache_truncate(i->mapping, 0);
  mem_hold h{TSK_FIL_INODE_SMPHR, false};
  mem_hold_take(&h, -1);
  fil_list_del(&i->list);
  i->state = 0;
  i->count = 0;
  fil_list_add_tail(&i->list, &g_free);
  ++g_free_cnt;
  mem_hold_give(&h);
}

void fil_iput(fil_inode_obj* i) {
  if (!i) return;
  if (i->state & FIL_I_FREEING) {
    UTL_rpt_err(SRC, __LINE__, 0, "inode released while being freed");
    return;
  }
  // Called at each release, not just the last one.
  if (i->sb && i->sb->ops && i->sb->ops->put_inode) i->sb->ops->put_inode(i);
  uint32_t s = TSK_win_dsbl_int();
  bool last = --i->count <= 0;
  if (s) TSK_win_enbl_int();
  if (!last) return;
  // Set before the final write or delete: from here fil_mark_inode_dirty no longer moves the inode
  // to the dirty list, and a further fil_iput is refused.
  i->state |= FIL_I_FREEING;
  // An inode that still has links is written back; one with none is handed to delete_inode
  // instead, and its data is not written here.
  if (i->nlink) {
    fil_sync_inode(i);
  } else if (i->sb && i->sb->ops && i->sb->ops->delete_inode) {
    i->sb->ops->delete_inode(i);
  }
  free_inode(i);
}

// Accepts block devices only, so the mode must be set before the call.
int32_t fil_init_special_inode(fil_inode_obj* i, uint16_t dev) {
  if (!i || (i->mode & FIL_S_IFMT) != FIL_S_IFBLK) return ERR_NODEV;
  i->f_op = hwm_blk_dev_node_fops(dev);
  i->rdev = dev;
  return ERR_OK;
}

void fil_mark_inode_dirty(fil_inode_obj* i) {
  if (!i || !i->sb) return;
  if (i->sb->ops && i->sb->ops->dirty_inode) i->sb->ops->dirty_inode(i);
  // Dirty (or being freed) already: the mark changes nothing, and no hold is taken for it.
  if (i->state & (FIL_I_DIRTY | FIL_I_FREEING)) return;
  mem_hold h{TSK_FIL_INODE_SMPHR, false};
  mem_hold_take(&h, -1);
  // Tested again under the hold, since another task may have marked or begun freeing the inode
  // after the first test.
  if (!(i->state & (FIL_I_DIRTY | FIL_I_FREEING))) {
    i->state |= FIL_I_DIRTY;
    fil_list_del(&i->list);
    fil_list_add_tail(&i->list, &i->sb->dirty);
  }
  mem_hold_give(&h);
}

int32_t fil_write_inode_now(fil_inode_obj* i, uint32_t wait) {
  if (!i) return ERR_INVAL;
  for (uint32_t n = 0; (i->state & FIL_I_WRITING) && n < WRITE_WAIT_MAX && tsk_caller_is_sched_task(); ++n)
    TSK_pvg_suspend(WRITE_WAIT_TICKS);
  mem_hold h{TSK_FIL_INODE_SMPHR, false};
  mem_hold_take(&h, -1);
  bool was_dirty = i->state & FIL_I_DIRTY;
  // The dirty bit goes before the writing starts. A change made during the write then marks the
  // inode dirty again and puts it back on the dirty list for a later sync, instead of being lost.
  i->state = static_cast<uint8_t>((i->state & ~FIL_I_DIRTY) | FIL_I_WRITING);
  // An inode being freed stays where it is linked; free_inode unlinks it.
  if (!(i->state & FIL_I_FREEING) && i->sb) {
    fil_list_del(&i->list);
    fil_list_add_tail(&i->list, &i->sb->inodes);
  }
  mem_hold_give(&h);
  int32_t r = mem_cache_write_dirty(i->mapping);
  int32_t b = hwm_buffers_sync_mapping(i->mapping);
  // Each step runs even if an earlier one failed, and the first error is the one returned. If the
  // pages fail and write_inode succeeds, the caller still gets the page error.
  if (r == ERR_OK) r = b;
  // Pages and buffers are written on every call, but the inode itself only if it was marked dirty.
  if (was_dirty && i->sb && i->sb->ops && i->sb->ops->write_inode) {
    int32_t e = i->sb->ops->write_inode(i, wait);
    if (r == ERR_OK) r = e;
  }
  if (r != ERR_OK) ++fil_write_errs;
  i->state &= static_cast<uint8_t>(~FIL_I_WRITING);
  return r;
}

int32_t fil_sync_inode(fil_inode_obj* i) { return fil_write_inode_now(i, 1); }

bool fil_super_has_dirty(const fil_super_blk* sb) {
  if (!sb) return false;
  // The dirty list alone does not settle it: an inode can be unmarked and still have dirty pages,
  // so the other list is searched too.
  if (!fil_list_empty(&sb->dirty)) return true;
  for (const mem_list* n = sb->inodes.next; n != &sb->inodes; n = n->next)
    if (mem_cache_has_dirty(FIL_ENTRY(n, fil_inode_obj, list)->mapping)) return true;
  return false;
}

int32_t fil_sync_super(fil_super_blk* sb) {
  if (!sb) return ERR_INVAL;
  int32_t r = ERR_OK;
  // Dirty inodes first, then any inode whose pages are dirty.
  for (uint32_t n = 0; n < FIL_INODE_CNT && !fil_list_empty(&sb->dirty); ++n) {
    // Takes the head each time, because fil_write_inode_now moves the inode to the other list. The
    // limit of FIL_INODE_CNT passes ends the loop even if inodes keep being marked dirty
    // meanwhile.
    fil_inode_obj* i = FIL_ENTRY(sb->dirty.next, fil_inode_obj, list);
    ++i->count;
    int32_t e = fil_write_inode_now(i, 0);
    if (r == ERR_OK) r = e;
    --i->count;
  }
  for (mem_list* n = sb->inodes.next; n != &sb->inodes; n = n->next) {
    fil_inode_obj* i = FIL_ENTRY(n, fil_inode_obj, list);
    if (!mem_cache_has_dirty(i->mapping)) continue;
    int32_t e = mem_cache_write_dirty(i->mapping);
    if (e != ERR_OK) ++fil_write_errs;
    if (r == ERR_OK) r = e;
  }
  return r;
}

// The lock nests for the task that holds it: a second call raises lock_depth to 2, the first
// unlock lowers it to 1 and keeps the lock, and the second releases it. A caller that is not a
// scheduled task gets ERR_OK without taking anything, and its unlock does nothing either.
int32_t fil_inode_lock_task(fil_inode_obj* i, int32_t timeout_ms) {
  if (!tsk_caller_is_sched_task()) return ERR_OK;
  if (tsk_sem_is_holder(&i->lock)) {
    ++i->lock_depth;
    return ERR_OK;
  }
  if (tsk_sem_reserve_obj(&i->lock, timeout_ms) != TSK_OK) return ERR_LOCK_FAILED;
  i->lock_depth = 1;
  i->state |= FIL_I_LOCK;
  return ERR_OK;
}

void fil_inode_unlock_task(fil_inode_obj* i) {
  if (!tsk_caller_is_sched_task() || !tsk_sem_is_holder(&i->lock)) return;
  if (--i->lock_depth > 0) return;
  // Cleared while the lock is still held; after the release, the next holder may already have set
  // the bit for itself.
  i->state &= static_cast<uint8_t>(~FIL_I_LOCK);
  tsk_sem_release_obj(&i->lock);
}

int32_t fil_inode_setattr(fil_inode_obj* i, const fil_iattr* a) {
  if (!i || !a) return ERR_INVAL;
  if (a->valid & FIL_ATTR_SIZE) {
    // The size comes first because it is the one change that can fail; on an error the other
    // attributes are untouched.
    int32_t r = mem_inode_set_size(i, a->size);
    if (r != ERR_OK) return r;
  }
  // The file type is kept and only permission bits are taken over, so a directory stays a
  // directory whatever type a->mode carries.
  if (a->valid & FIL_ATTR_MODE) i->mode = (i->mode & FIL_S_IFMT) | (a->mode & FIL_S_PERM);
  if (a->valid & FIL_ATTR_UID) i->uid = a->uid;
  if (a->valid & FIL_ATTR_GID) i->gid = a->gid;
  if (a->valid & FIL_ATTR_ATIME) i->atime = a->atime;
  if (a->valid & FIL_ATTR_MTIME) i->mtime = a->mtime;
  if (a->valid & FIL_ATTR_CTIME) i->ctime = a->ctime;
  fil_mark_inode_dirty(i);
  return ERR_OK;
}

int32_t fil_notify_change(fil_dentry* d, fil_iattr* a) {
  if (!d || !d->inode || !a) return ERR_INVAL;
  uint32_t now = fil_now();
  a->ctime = now;
  a->valid |= FIL_ATTR_CTIME;
  // Without the SET bit the caller's time is replaced by the current one. The value still takes
  // effect in fil_inode_setattr only if FIL_ATTR_ATIME is valid; the same goes for mtime.
  if (!(a->valid & FIL_ATTR_ATIME_SET)) a->atime = now;
  if (!(a->valid & FIL_ATTR_MTIME_SET)) a->mtime = now;
  fil_inode_obj* i = d->inode;
  int32_t r = fil_inode_lock(i, FIL_INODE_LOCK_MS);
  if (r != ERR_OK) return r;
  r = i->i_op && i->i_op->setattr ? i->i_op->setattr(d, a) : fil_inode_setattr(i, a);
  fil_inode_unlock(i);
  return r;
}

// The size change of an inode, of an open file when one is given: the inode locked around the
// change, and written at once when the file was opened synchronous.
int32_t fil_inode_set_size(fil_file* f, fil_inode_obj* i, uint64_t size) {
  // A file passed in must be open on this very inode.
  if (!i || (f && (!f->dentry || f->dentry->inode != i))) return ERR_INVAL;
  fil_iattr a{};
  a.size = size;
  a.valid = FIL_ATTR_SIZE | FIL_ATTR_MTIME | FIL_ATTR_CTIME;
  if (!f) {
    int32_t r = fil_inode_lock(i, FIL_INODE_LOCK_MS);
    if (r != ERR_OK) return r;
    r = fil_inode_setattr(i, &a);
    fil_inode_unlock(i);
    return r;
  }
  int32_t r = fil_notify_change(f->dentry, &a);
  // Runs after fil_notify_change has unlocked the inode, and only if the size change succeeded; a
  // write error then becomes the result although the new size stands.
  if (r == ERR_OK && (f->flags & FIL_O_SYNC)) r = fil_sync_inode(i);
  return r;
}
