// Generic seek, read and write through the page cache, shared by the regular files of every
// file system with page operations and by block devices.
#include <cstring>

#include "fil_krnl.h"
#include "mem_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_read_write";

int64_t fil_generic_llseek(fil_file* f, int64_t off, uint32_t whence) {
  fil_inode_obj* i = f->dentry->inode;
  int32_t r = fil_inode_lock(i, FIL_IO_LOCK_MS);
  if (r != ERR_OK) return r;
  int64_t base = whence == 1 ? f->pos : whence == 2 ? static_cast<int64_t>(i->size) : 0;
  int64_t pos = base + off;
  int64_t max = i->sb ? static_cast<int64_t>(i->sb->max_size) : int64_t{FIL_MAX_FILE};
  if (pos < 0 || pos > max || (off > 0 && pos < base)) {
    fil_inode_unlock(i);
    return ERR_INVAL;
  }
  f->pos = pos;
  fil_inode_unlock(i);
  return pos;
}

int32_t fil_generic_read(fil_file* f, void* buf, uint32_t count, int64_t* pos) {
  fil_inode_obj* i = f->dentry->inode;
  if (!buf) return ERR_FAULT;
  int32_t r = fil_inode_lock(i, FIL_IO_LOCK_MS);
  if (r != ERR_OK) return r;
  mem_mapping* m = i->mapping;
  uint32_t done = 0;
  int32_t err = ERR_OK;
  if (count > 0x7FFFFFFFu) count = 0x7FFFFFFFu;
  while (done < count && *pos >= 0 && static_cast<uint64_t>(*pos) < i->size) {
    uint64_t p = static_cast<uint64_t>(*pos);
    uint32_t index = static_cast<uint32_t>(p / MEM_PAGE);
    uint32_t off = static_cast<uint32_t>(p % MEM_PAGE);
    uint64_t left = i->size - p;
    uint32_t n = MEM_PAGE - off;
    if (n > count - done) n = count - done;
    if (n > left) n = static_cast<uint32_t>(left);
    mem_page* pg = mem_cache_find(m, index);
    if (pg && !(pg->flags & MEM_PG_UPTODATE) && m->ops && m->ops->readpage) {
      // A page written in part: the rest is read now.
      pg->flags |= MEM_PG_LOCKED;
      m->ops->readpage(f, pg);
      pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
    }
    if (!pg) {
      pg = mem_cache_grab(m, index, 1);
      if (!pg) {
        err = ERR_NOMEM;
        break;
      }
      if (!(pg->flags & MEM_PG_UPTODATE) && m->ops && m->ops->readpage) m->ops->readpage(f, pg);
      pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
    }
    if (!(pg->flags & MEM_PG_UPTODATE)) {
      mem_cache_put(pg);
      err = ERR_IO;
      break;
    }
    uint32_t bad = mem_copy_to_user(static_cast<uint8_t*>(buf) + done,
                                    static_cast<const uint8_t*>(mem_host_ptr(pg->addr)) + off, n);
    mem_cache_put(pg);
    if (bad) {
      err = ERR_FAULT;
      break;
    }
    done += n;
    *pos += n;
  }
  fil_inode_unlock(i);
  return done ? static_cast<int32_t>(done) : err;
}

// After a preparation that failed: the pages beyond the size are dropped, and blocks that the
// preparation added to the file for bytes it never took (a card that filled up in the middle of
// a page) are given back by setting the size again, so that the file's blocks end with its data
// and nothing on the medium is left beyond it.
static void drop_unwritten_growth(fil_inode_obj* i, uint32_t blocks_before) {
  mem_cache_truncate(i->mapping, i->size);
  if (i->blocks > blocks_before) mem_inode_set_size(i, i->size);
}

// Writes n bytes at `from` into a page taken for the write, through the file system's page
// operations, and gives the page back. False, with *err set, when the write ends here.
static bool __attribute__((noinline)) fill_page(fil_file* f, fil_inode_obj* i, mem_page* pg, uint32_t from, uint32_t n,
                                                const uint8_t* src, int32_t* err) {
  mem_mapping* m = i->mapping;
  const mem_page_ops* ops = m->ops;
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  uint8_t* dst = static_cast<uint8_t*>(mem_host_ptr(pg->addr)) + from;
  const uint32_t blocks_before = i->blocks;
  int32_t e = ops && ops->prepare_write ? ops->prepare_write(f, pg, from, from + n) : ERR_OK;
  if (e != ERR_OK) {
    mem_cache_put(pg);
    drop_unwritten_growth(i, blocks_before);
    *err = e;
    return false;
  }
  if (mem_copy_in(dst, src, n)) {
    mem_cache_put(pg);
    UTL_rpt_err(SRC, __LINE__, 0, "unreadable source");
    *err = ERR_FAULT;
    return false;
  }
  e = ops && ops->commit_write ? ops->commit_write(f, pg, from, from + n) : ERR_OK;
  mem_cache_put(pg);
  if (e < 0) {
    *err = e;
    return false;
  }
  return true;
}

enum : uint32_t { RUN_PAGES = 16 };   // pages committed together at most

// Gives back the pages of a run.
static void put_run(mem_page* const* run, uint32_t cnt) {
  for (uint32_t k = 0; k < cnt; ++k) mem_cache_put(run[k]);
}

// The part of a write that lies in one block of the file system, from p to the end of that block
// or of the write: its pages are filled first and committed with one call, so that a file system
// that programs whole blocks programs the block once rather than once per page. A page that
// holds those bytes already is passed over; when it follows filled pages it ends the run there.
// *taken gets the bytes written (passed-over pages count); false, with *err set, when the write
// ends here.
static bool write_block_run(fil_file* f, fil_inode_obj* i, const uint8_t* src, uint64_t p, uint32_t left,
                            uint32_t* taken, int32_t* err) {
  mem_mapping* m = i->mapping;
  const mem_page_ops* ops = m->ops;
  const uint64_t block_end = (p / i->blksize + 1) * i->blksize;
  mem_page* run[RUN_PAGES];
  uint32_t cnt = 0, first_from = 0, last_to = 0, passed = 0, filled = 0;
  int32_t fill_err = ERR_OK;
  bool drop_beyond_size = false;
  // The pages filled before a page count as written for its preparation: a file system that
  // zero-fills a gap up to a write beyond the file's end must not fill the run's own pages.
  const uint64_t size_before = i->size;
  while (passed + filled < left && p + passed + filled < block_end && cnt < RUN_PAGES) {
    const uint32_t off = passed + filled;
    const uint64_t at = p + off;
    const uint32_t index = static_cast<uint32_t>(at / MEM_PAGE), from = static_cast<uint32_t>(at % MEM_PAGE);
    uint32_t n = MEM_PAGE - from;
    if (n > left - off) n = left - off;
    bool same = false;
    mem_page* pg = mem_cache_grab_to_write(m, index, at + n <= i->size ? src + off : nullptr, from, n, &same);
    if (same) {
      if (cnt) break;
      passed += n;
      continue;
    }
    if (!pg) {
      fill_err = ERR_NOMEM;
      break;
    }
    pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
    if (cnt && i->size < at) i->size = at;
    int32_t e = ops->prepare_write ? ops->prepare_write(f, pg, from, from + n) : ERR_OK;
    if (e != ERR_OK) {
      mem_cache_put(pg);
      drop_beyond_size = true;
      fill_err = e;
      break;
    }
    if (mem_copy_in(static_cast<uint8_t*>(mem_host_ptr(pg->addr)) + from, src + off, n)) {
      mem_cache_put(pg);
      UTL_rpt_err(SRC, __LINE__, 0, "unreadable source");
      fill_err = ERR_FAULT;
      break;
    }
    if (!cnt) first_from = from;
    last_to = from + n;
    run[cnt++] = pg;
    filled += n;
  }
  *taken = passed;
  if (cnt) {
    int32_t e = ops->commit_run(f, run, cnt, first_from, last_to);
    put_run(run, cnt);
    if (e < 0) {
      if (i->size > size_before) i->size = size_before;
      *err = e;
      return false;
    }
    *taken += filled;
  }
  if (drop_beyond_size) mem_cache_truncate(m, i->size);
  if (fill_err != ERR_OK) {
    *err = fill_err;
    return false;
  }
  return true;
}

int32_t fil_generic_write(fil_file* f, const void* buf, uint32_t count, int64_t* pos) {
  fil_inode_obj* i = f->dentry->inode;
  if (static_cast<int32_t>(count) < 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "negative count");
    return ERR_INVAL;
  }
  int32_t r = fil_inode_lock(i, FIL_IO_LOCK_MS);
  if (r != ERR_OK) return r;
  int64_t start = (f->flags & FIL_O_APPEND) ? static_cast<int64_t>(i->size) : *pos;
  uint64_t max = i->sb ? i->sb->max_size : uint64_t{FIL_MAX_FILE};
  if (start < 0 || static_cast<uint64_t>(start) >= FIL_MAX_FILE || static_cast<uint64_t>(start) + count > FIL_MAX_FILE ||
      static_cast<uint64_t>(start) + count > max) {
    fil_inode_unlock(i);
    UTL_rpt_err(SRC, __LINE__, 0, "write beyond the largest file");
    return ERR_FBIG;
  }
  if (!count) {
    fil_inode_unlock(i);
    return 0;
  }
  if (!buf) {
    fil_inode_unlock(i);
    UTL_rpt_err(SRC, __LINE__, 0, "unreadable source");
    return ERR_FAULT;
  }
  uint32_t now = fil_now();
  i->mtime = i->ctime = now;
  fil_mark_inode_dirty(i);
  mem_mapping* m = i->mapping;
  uint64_t p = static_cast<uint64_t>(start);
  uint32_t done = 0;
  int32_t err = ERR_OK;
  const bool by_blocks = m->ops && m->ops->commit_run && i->blksize > MEM_PAGE;
  while (by_blocks && done < count) {
    uint32_t taken = 0;
    bool go_on = write_block_run(f, i, static_cast<const uint8_t*>(buf) + done, p, count - done, &taken, &err);
    done += taken;
    p += taken;
    if (!go_on) break;
  }
  while (!by_blocks && done < count) {
    uint32_t index = static_cast<uint32_t>(p / MEM_PAGE);
    uint32_t from = static_cast<uint32_t>(p % MEM_PAGE);
    uint32_t n = MEM_PAGE - from;
    if (n > count - done) n = count - done;
    const uint8_t* src = static_cast<const uint8_t*>(buf) + done;
    bool same;
    mem_page* pg = mem_cache_grab_to_write(m, index, p + n <= i->size ? src : nullptr, from, n, &same);
    // Unchanged bytes leave the page clean.
    if (!same) {
      if (!pg) {
        err = ERR_NOMEM;
        break;
      }
      if (!fill_page(f, i, pg, from, n, src, &err)) break;
    }
    done += n;
    p += n;
  }
  *pos = static_cast<int64_t>(start) + done;
  if ((f->flags & FIL_O_SYNC) || (i->sb && (i->sb->flags & 0x10))) fil_sync_inode(i);
  fil_inode_unlock(i);
  return done ? static_cast<int32_t>(done) : err;
}
