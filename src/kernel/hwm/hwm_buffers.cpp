// Block buffers of file pages: the ring of buffers of a page, page reads through the file
// system's block mapping, partial writes prepared and committed (with zero-fill when a file
// grows past its allocated end), whole-page writes, and single device blocks read into the
// page cache of the device node for a file system's own structures.
#include "hwm_krnl.h"

#include <cstring>

#include "tsk_smphr.h"
#include "utl_rpt.h"

// Divides each cached page into buffers that form a closed ring starting at pg->buffers, and moves
// data between those buffers and a device. A partial write runs prepare, then the caller's copy
// into the page, then commit, which marks buffers dirty for later write-back;
// hwm_buffers_write_page submits its buffers at once. The get_block callback links file blocks to
// device blocks, and a buffer once mapped is not looked up again. Page and buffer flags record
// which bytes are valid, so reads skip them. Buffers hold one reference on their page from
// hwm_buffers_create to hwm_buffers_free_page.
static const char SRC[] = "hwm_buffers";

namespace {

// The smallest buffer is 512 bytes, so a page holds at most 4096 / 512 = 8 of them. RING_MAX is
// one more and bounds a walk whose ring fails to close.
enum : uint32_t { PAGE_BITS = 12, MAX_PER_PAGE = 8, RING_MAX = 9 };

uint8_t* page_data(mem_page* pg) { return static_cast<uint8_t*>(mem_host_ptr(pg->addr)); }
hwm_buf_head* first(const mem_page* pg) { return static_cast<hwm_buf_head*>(pg->buffers); }
fil_inode_obj* host_of(const mem_page* pg) { return pg->owner ? pg->owner->host : nullptr; }
uint32_t bytes(const hwm_buf_head* bh) { return 1u << bh->shift; }
uint32_t offset_in_page(const mem_page* pg, const hwm_buf_head* bh) {
  return static_cast<uint32_t>(bh->data - page_data(const_cast<mem_page*>(pg)));
}

// Visits the ring of a page in offset order; the visitor returns false to stop.
template <typename F>
void for_each(mem_page* pg, F f) {
  // The successor is fetched before the visitor runs, and the walk ends on coming back to the
  // first buffer. A page without buffers gets no visit.
  hwm_buf_head* bh = first(pg);
  for (uint32_t n = 0; bh && n < RING_MAX; ++n) {
    hwm_buf_head* next = bh->next;
    if (!f(bh)) return;
    bh = next;
    if (bh == first(pg)) return;
  }
}

// A page without buffers also yields true, since nothing contradicts the starting value.
bool all_uptodate(mem_page* pg) {
  bool all = true;
  for_each(pg, [&](hwm_buf_head* bh) {
    if (!(bh->state & HWM_BH_UPTODATE)) all = false;
    return all;
  });
  return all;
}

// Smallest b with 1 << b >= v: 512 gives 9, 4096 gives 12, and a value between powers of two
// rounds up.
uint32_t log2_of(uint32_t v) {
  uint32_t b = 0;
  while ((1u << b) < v) ++b;
  return b;
}

int32_t ensure_buffers(mem_page* pg, fil_inode_obj* i) {
  if (pg->buffers) return ERR_OK;
  return hwm_buffers_create(1u << hwm_buffers_bits(i), pg);
}

}  // namespace

// Without an inode the answer is 9 (512 bytes). A file system that states no block shift gets 12,
// which makes one buffer per page.
uint32_t hwm_buffers_bits(const fil_inode_obj* i) {
  if (!i) return 9;
  if ((i->mode & FIL_S_IFMT) == FIL_S_IFBLK) return log2_of(i->blksize ? i->blksize : 512);
  return i->sb && i->sb->blk_shift ? uint32_t{i->sb->blk_shift} : uint32_t{PAGE_BITS};
}

int32_t hwm_buffers_create(uint32_t size, mem_page* pg) {
  if (!pg || size < 512 || size > MEM_PAGE || (size & (size - 1))) return ERR_INVAL;
  hwm_buf_head* ring[MAX_PER_PAGE] = {};
  uint32_t n = MEM_PAGE / size;
  uint8_t shift = static_cast<uint8_t>(log2_of(size));
  // Heads are taken from the last to the first, so on failure exactly ring[k + 1] to ring[n - 1]
  // exist and are freed; the page has not been changed yet.
  for (uint32_t k = n; k-- > 0;) {
    hwm_buf_head* bh = hwm_buf_alloc();
    if (!bh) {
      for (uint32_t j = k + 1; j < n; ++j) hwm_buf_free(ring[j]);
      return ERR_NOMEM;
    }
    bh->shift = shift;
    bh->data = page_data(pg) + k * size;
    bh->page = pg;
    ring[k] = bh;
  }
  // The modulo links the last buffer back to the first, the closing that for_each relies on.
  for (uint32_t k = 0; k < n; ++k) ring[k]->next = ring[(k + 1) % n];
  pg->buffers = ring[0];
  // This reference keeps the page for as long as it has buffers; hwm_buffers_free_page gives it
  // back.
  mem_cache_get(pg);
  return ERR_OK;
}

void hwm_buffers_detach(mem_page* pg) {
  if (!pg || !pg->buffers) return;
  // The heads are collected first and freed after the walk, because for_each still reads
  // pg->buffers and the next links.
  hwm_buf_head* list[RING_MAX];
  uint32_t n = 0;
  for_each(pg, [&](hwm_buf_head* bh) {
    list[n++] = bh;
    return true;
  });
  pg->buffers = nullptr;
  for (uint32_t k = 0; k < n; ++k) hwm_buf_free(list[k]);
}

void hwm_buffers_free_page(mem_page* pg) {
  if (!pg || !pg->buffers) return;
  hwm_buffers_detach(pg);
  mem_cache_put(pg);
}

bool hwm_buffers_idle(const mem_page* pg) {
  bool idle = true;
  for_each(const_cast<mem_page*>(pg), [&](hwm_buf_head* bh) {
    // A count of 1 is the use a head is born with, so anything above it means somebody still holds
    // the buffer.
    if (bh->count != 1 || (bh->state & (HWM_BH_DIRTY | HWM_BH_LOCKED))) idle = false;
    return idle;
  });
  return idle;
}

// Drops one use. The last one writes a dirty buffer under the buffer semaphore before the head is
// freed, so its data is submitted rather than dropped.
void hwm_buffers_release(hwm_buf_head* bh) {
  if (!bh || --bh->count > 0) return;
  if (bh->state & HWM_BH_DIRTY) {
    mem_hold h{HWM_SEM_BUFFERS, false};
    mem_hold_take(&h, -1);
    hwm_buf_head* one = bh;
    hwm_buf_write_batch(&one, 1);
    mem_hold_give(&h);
  }
  hwm_buf_free(bh);
}

void hwm_buffers_truncate(mem_page* pg, uint32_t offset) {
  if (!pg || !pg->buffers) return;
  for_each(pg, [&](hwm_buf_head* bh) {
    // Buffers that start before the offset stay, even when it falls inside them. With 1024-byte
    // buffers and offset 1500, those at 2048 and 3072 are reset while those at 0 and 1024 are
    // kept.
    if (offset_in_page(pg, bh) >= offset) {
      hwm_buf_unmap(bh);
      bh->state = 0;
    }
    return true;
  });
  if (offset == 0) hwm_buffers_free_page(pg);
}

int32_t hwm_buffers_commit(fil_file*, mem_page* pg, uint32_t from, uint32_t to) {
  for_each(pg, [&](hwm_buf_head* bh) {
    uint32_t bs = offset_in_page(pg, bh), be = bs + bytes(bh);
    // Every buffer touching [from, to) becomes valid as a whole, so the bytes around the written
    // range must have been read or zeroed by hwm_buffers_prepare beforehand.
    if (be > from && bs < to) {
      bh->state |= HWM_BH_UPTODATE;
      bh->state &= static_cast<uint8_t>(~HWM_BH_NEW);
      hwm_buf_mark_dirty(bh);
    }
    return true;
  });
  // A partial write can complete the page: once the last invalid buffer is filled, later reads
  // need no device access.
  if (all_uptodate(pg)) pg->flags |= MEM_PG_UPTODATE;
  return ERR_OK;
}

int32_t hwm_buffers_commit_size(fil_file* f, mem_page* pg, uint32_t from, uint32_t to) {
  hwm_buffers_commit(f, pg, from, to);
  fil_inode_obj* i = host_of(pg);
  // The file position just after the write: page 2 with to = 100 gives 8292. The size only grows
  // here, and a size of 4 GB or more is left alone.
  uint64_t end = static_cast<uint64_t>(pg->index) * MEM_PAGE + to;
  if (i && !(i->size >> 32) && i->size < end) {
    i->size = end;
    fil_mark_inode_dirty(i);
  }
  return ERR_OK;
}

int32_t hwm_buffers_read_page(fil_file*, mem_page* pg, hwm_get_block_fn get_block) {
  fil_inode_obj* i = host_of(pg);
  if (!i) return ERR_INVAL;
  if (ensure_buffers(pg, i) != ERR_OK) return ERR_NOMEM;
  uint32_t bits = hwm_buffers_bits(i);
  // First file block of the page: index 3 with 1024-byte blocks gives 3 << 2 = 12.
  uint32_t block = pg->index << (PAGE_BITS - bits);
  // Number of blocks the file covers, rounded up: 5000 bytes in 1024-byte blocks give 5, so blocks
  // 0 to 4 are looked up and later ones are not.
  uint64_t last = (i->size + (1u << bits) - 1) >> bits;
  hwm_buf_head* list[MAX_PER_PAGE];
  uint32_t n = 0;
  bool err = false;
  for_each(pg, [&](hwm_buf_head* bh) {
    // Counted before any early return, so the block number stays in step with the buffer.
    uint32_t b = block++;
    // A valid buffer may hold changes not yet written; reading it again would overwrite them.
    if (bh->state & HWM_BH_UPTODATE) return true;
    bool failed = false;
    if (!(bh->state & HWM_BH_MAPPED) && b < last) {
      // A failed lookup does not end the walk: the other buffers are still read, and ERR_IO is
      // returned afterwards.
      if (get_block(i, b, bh, 0) != ERR_OK) failed = err = true;
    }
    if (bh->state & HWM_BH_MAPPED) {
      list[n++] = bh;
    } else {
      // Holes and blocks past the end of the file read as zeros. After a failed lookup the zeros
      // are not marked valid, so a later read tries again.
      memset(bh->data, 0, bytes(bh));
      if (!failed) bh->state |= HWM_BH_UPTODATE;
    }
    return true;
  });
  if (err) pg->flags |= 0x02;
  if (n) {
    int32_t r = hwm_blk_dev_read_bufs(list, n);
    if (r != ERR_OK) return r;
    for (uint32_t k = 0; k < n; ++k) list[k]->state |= HWM_BH_UPTODATE;
  }
  if (err) return ERR_IO;
  pg->flags |= MEM_PG_UPTODATE;
  // Pages only read need no buffers: they are dropped unless a writer has the file open.
  if (n && i->writecount <= 0 && (i->mode & FIL_S_IFMT) != FIL_S_IFBLK && hwm_buffers_idle(pg)) hwm_buffers_free_page(pg);
  return ERR_OK;
}

int32_t hwm_buffers_prepare(fil_file*, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block) {
  fil_inode_obj* i = host_of(pg);
  if (!i) return ERR_INVAL;
  if (ensure_buffers(pg, i) != ERR_OK) return ERR_NOMEM;
  uint32_t bits = hwm_buffers_bits(i);
  uint32_t block = pg->index << (PAGE_BITS - bits);
  int32_t r = ERR_OK;
  // In a valid page the memory already holds the right bytes, so its buffers need neither reading
  // nor zeroing.
  bool up = pg->flags & MEM_PG_UPTODATE;
  for_each(pg, [&](hwm_buf_head* bh) {
    uint32_t b = block++;
    uint32_t bs = offset_in_page(pg, bh), be = bs + bytes(bh);
    if (be <= from || bs >= to) return true;
    // Cleared before the lookup, so that the flag afterwards tells whether get_block has just
    // allocated this block.
    bh->state &= static_cast<uint8_t>(~HWM_BH_NEW);
    if (!(bh->state & HWM_BH_MAPPED)) {
      r = get_block(i, b, bh, 1);
      if (r != ERR_OK) return false;
      if (bh->state & HWM_BH_NEW) {
        if (up) {
          bh->state |= HWM_BH_UPTODATE;
        } else {
          // A fresh block has no file data to read, so the bytes around the write are zeroed
          // instead. For a buffer at 1024 to 2048 and a write of 1500 to 1600, that is 476 bytes
          // before and 448 after.
          if (from > bs) memset(bh->data, 0, from - bs);
          if (to < be) memset(bh->data + (to - bs), 0, be - to);
        }
        return true;
      }
    }
    if (up) {
      bh->state |= HWM_BH_UPTODATE;
    } else if (!(bh->state & HWM_BH_UPTODATE) && !(bs >= from && be <= to)) {
      // Only a buffer the write covers in part is read, to keep the bytes around it. One covered
      // whole is about to be replaced.
      hwm_buf_head* one = bh;
      r = hwm_blk_dev_read_bufs(&one, 1);
      if (r != ERR_OK) return false;
      bh->state |= HWM_BH_UPTODATE;
    }
    return true;
  });
  if (r != ERR_OK) {
    // Blocks allocated before the failure already belong to the file. They are zeroed and marked
    // dirty, so that old device contents do not show up as file data.
    for_each(pg, [&](hwm_buf_head* bh) {
      uint32_t bs = offset_in_page(pg, bh), be = bs + bytes(bh);
      if ((bh->state & HWM_BH_NEW) && be > from && bs < to) {
        memset(bh->data, 0, bytes(bh));
        bh->state |= HWM_BH_UPTODATE;
        hwm_buf_mark_dirty(bh);
      }
      return true;
    });
    pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
  }
  return r;
}

int32_t hwm_buffers_write_page(mem_page* pg, hwm_get_block_fn get_block) {
  fil_inode_obj* i = host_of(pg);
  if (!i) return ERR_INVAL;
  if (ensure_buffers(pg, i) != ERR_OK) return ERR_NOMEM;
  uint32_t bits = hwm_buffers_bits(i);
  uint32_t block = pg->index << (PAGE_BITS - bits);
  int32_t r = ERR_OK;
  for_each(pg, [&](hwm_buf_head* bh) {
    uint32_t b = block++;
    // Mapping stops at the first error, yet the next walk still submits the buffers that are
    // mapped. The mapping error then takes precedence over a write error.
    if (!(bh->state & HWM_BH_MAPPED)) r = get_block(i, b, bh, 1);
    return r == ERR_OK;
  });
  hwm_buf_head* list[MAX_PER_PAGE];
  uint32_t n = 0;
  for_each(pg, [&](hwm_buf_head* bh) {
    if (bh->state & HWM_BH_MAPPED) {
      bh->state |= HWM_BH_UPTODATE;
      // These buffers are submitted directly below, so they leave the dirty list and write-back
      // does not write them a second time.
      hwm_buf_clear_dirty(bh);
      list[n++] = bh;
    }
    return true;
  });
  if (r != ERR_OK) pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
  int32_t w = n ? hwm_blk_dev_write_bufs(list, n) : 0;
  if (r != ERR_OK) return r;
  if (w != 0) return ERR_IO;
  pg->flags |= MEM_PG_UPTODATE;
  return ERR_OK;
}

int32_t hwm_buffers_write_file_page(mem_page* pg, hwm_get_block_fn get_block) {
  fil_inode_obj* i = host_of(pg);
  if (!i) return ERR_INVAL;
  // A size of 10000 gives end_index 2 and a tail of 1808: pages 0 and 1 are written whole, and
  // page 2 only up to its tail. With a size of 8192 the tail is 0, so page 2 is rejected.
  uint64_t end_index = i->size >> PAGE_BITS;
  if (pg->index < end_index) return hwm_buffers_write_page(pg, get_block);
  uint32_t tail = static_cast<uint32_t>(i->size & (MEM_PAGE - 1));
  if (pg->index > end_index || tail == 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "page beyond the end of the file");
    return ERR_IO;
  }
  // Limiting the range to the tail avoids allocating blocks past the end of the file. This path
  // leaves the buffers dirty for write-back instead of submitting them.
  int32_t r = hwm_buffers_prepare(nullptr, pg, 0, tail, get_block);
  if (r != ERR_OK) return r;
  memset(page_data(pg) + tail, 0, MEM_PAGE - tail);
  return hwm_buffers_commit(nullptr, pg, 0, tail);
}

int32_t hwm_buffers_expand(fil_file* f, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block,
                           uint64_t* allocated) {
  fil_inode_obj* i = host_of(pg);
  if (!i || !allocated) return ERR_INVAL;
  uint32_t size = 1u << hwm_buffers_bits(i);
  auto round_up = [&](uint32_t zerofrom) {
    // Moves a partly filled block's end to the next block boundary: with 1024-byte blocks 5000
    // becomes 5120, while an aligned amount stays as it is.
    if (zerofrom & (size - 1)) *allocated = (*allocated | (size - 1)) + 1;
  };
  // Whole pages between the allocated end and this page become zeros.
  for (uint32_t guard = 0; guard < uint32_t{MEM_FILE_MAX} / uint32_t{MEM_PAGE} && pg->index > (*allocated >> PAGE_BITS); ++guard) {
    uint32_t index = static_cast<uint32_t>(*allocated >> PAGE_BITS);
    uint32_t zerofrom = static_cast<uint32_t>(*allocated & (MEM_PAGE - 1));
    // The old end is kept in zerofrom before the rounding, so zeroing starts at the last byte in
    // use, and the amount is block-aligned while get_block runs. Progress past that boundary has
    // to come from get_block, which is why the loop has a guard.
    round_up(zerofrom);
    mem_page* p = mem_cache_grab(pg->owner, index, 1);
    if (!p) return ERR_NOMEM;
    p->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
    int32_t r = hwm_buffers_prepare(f, p, zerofrom, MEM_PAGE, get_block);
    if (r != ERR_OK) {
      p->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
      mem_cache_put(p);
      return r;
    }
    memset(page_data(p) + zerofrom, 0, MEM_PAGE - zerofrom);
    hwm_buffers_commit(f, p, zerofrom, MEM_PAGE);
    mem_cache_put(p);
  }
  // This page: zeros from the allocated end up to the write, when the write starts beyond it.
  uint32_t zerofrom = from;
  // If this page holds the allocated end, the gap before the write is included. With the end at
  // 100 and a write from 600, bytes 100 to 599 become zeros.
  if (pg->index == (*allocated >> PAGE_BITS)) {
    uint32_t end = static_cast<uint32_t>(*allocated & (MEM_PAGE - 1));
    if (from > end) {
      zerofrom = end;
      round_up(end);
    }
  }
  int32_t r = hwm_buffers_prepare(f, pg, zerofrom, to, get_block);
  if (r != ERR_OK) {
    pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
    return r;
  }
  if (zerofrom < from) {
    memset(page_data(pg) + zerofrom, 0, from - zerofrom);
    // Commits just the gap; the caller commits from `from` onwards after copying its data.
    hwm_buffers_commit(f, pg, zerofrom, from);
  }
  return ERR_OK;
}

int32_t hwm_buffers_sync_dev(uint16_t devno) {
  hwm_dev_class* c = hwm_dev_class_at(static_cast<uint8_t>(devno >> 8));
  if (!c) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "sync of a missing device");
    return ERR_OK;
  }
  // Buffers go first, so the device's own sync also covers what they have just written. It runs
  // even after a buffer error, and the first error is returned.
  int32_t r = hwm_buf_sync_dev(devno);
  if (c->ops && c->ops->sync) {
    int32_t e = c->ops->sync(static_cast<uint8_t>(devno));
    if (r == ERR_OK) r = e;
  }
  return r;
}

int32_t hwm_buffers_sync_mapping(mem_mapping* m) {
  if (!m) return ERR_INVAL;
  int32_t r = ERR_OK;
  // The page-cache semaphore keeps the page lists still and is taken before the buffer semaphore;
  // they are given back in reverse order.
  mem_hold hc{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&hc, -1);
  mem_hold hb{HWM_SEM_BUFFERS, false};
  mem_hold_take(&hb, -1);
  hwm_buf_head* batch[HWM_BUF_BATCH];
  uint32_t n = 0;
  // Writes the collected buffers and empties the batch. An error is remembered but does not stop
  // the remaining batches.
  auto flush = [&]() {
    if (!n) return;
    int32_t e = hwm_buf_write_batch(batch, n);
    if (r == ERR_OK) r = e;
    n = 0;
  };
  mem_list* lists[] = {&m->clean, &m->dirty, &m->locked};
  for (mem_list* l : lists) {
    uint32_t seen = 0;
    for (mem_list* p = l->next; p != l && seen < uint32_t{MEM_FILE_MAX} / uint32_t{MEM_PAGE}; p = p->next, ++seen) {
      mem_page* pg = FIL_ENTRY(p, mem_page, owner_link);
      for_each(pg, [&](hwm_buf_head* bh) {
        if (bh->state & HWM_BH_DIRTY) {
          batch[n++] = bh;
          if (n == HWM_BUF_BATCH) flush();
        }
        return true;
      });
    }
  }
  flush();
  mem_hold_give(&hb);
  mem_hold_give(&hc);
  return r;
}

// ---- single device blocks ----

static hwm_buf_head* get_dev_block(fil_inode_obj* dev, uint32_t block, uint32_t size, bool read) {
  if (!dev || !dev->mapping || size < 512 || size > MEM_PAGE || (size & (size - 1))) return nullptr;
  uint32_t bits = log2_of(size);
  uint64_t at = static_cast<uint64_t>(block) << bits;
  // The block must lie wholly inside the device, and its page index must fit in 32 bits.
  if (at + size > dev->size || (at >> PAGE_BITS) > 0xFFFFFFFFu) return nullptr;
  mem_page* pg = mem_cache_grab(dev->mapping, static_cast<uint32_t>(at >> PAGE_BITS), 1);
  if (!pg) return nullptr;
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  if (pg->buffers && first(pg)->shift != bits) {
    // Buffers of another size: only idle ones can be given up.
    if (!hwm_buffers_idle(pg)) {
      mem_cache_put(pg);
      return nullptr;
    }
    hwm_buffers_free_page(pg);
  }
  if (!pg->buffers && hwm_buffers_create(size, pg) != ERR_OK) {
    mem_cache_put(pg);
    return nullptr;
  }
  // Block 9 of 512 bytes lies at 4608, which is page 1, offset 512.
  uint32_t off = static_cast<uint32_t>(at & (MEM_PAGE - 1));
  hwm_buf_head* bh = nullptr;
  for_each(pg, [&](hwm_buf_head* b) {
    if (offset_in_page(pg, b) == off) bh = b;
    return !bh;
  });
  if (!bh) {
    mem_cache_put(pg);
    return nullptr;
  }
  // On a device node a block maps to itself, so no get_block is needed.
  if (!(bh->state & HWM_BH_MAPPED)) {
    bh->state |= HWM_BH_MAPPED;
    bh->dev = dev->rdev;
    bh->block = block;
  }
  if (read && !(bh->state & HWM_BH_UPTODATE)) {
    hwm_buf_head* one = bh;
    if (hwm_blk_dev_read_bufs(&one, 1) != ERR_OK) {
      mem_cache_put(pg);
      return nullptr;
    }
    bh->state |= HWM_BH_UPTODATE;
  }
  // The caller now holds a use of the buffer and the page reference from mem_cache_grab;
  // hwm_brelse returns both.
  ++bh->count;
  return bh;
}

hwm_buf_head* hwm_bread(fil_inode_obj* dev, uint32_t block, uint32_t size) { return get_dev_block(dev, block, size, true); }
hwm_buf_head* hwm_bgetblk(fil_inode_obj* dev, uint32_t block, uint32_t size) { return get_dev_block(dev, block, size, false); }

void hwm_brelse(hwm_buf_head* bh) {
  if (!bh) return;
  // The last use belongs to the page's ring, so the count stays at 1 and the buffer remains
  // cached. Unlike hwm_buffers_release, this neither writes nor frees it.
  if (bh->count > 1) --bh->count;
  mem_cache_put(bh->page);
}

void hwm_bforget(fil_inode_obj* dev, uint32_t block, uint32_t size) {
  if (!dev || !dev->mapping || !size) return;
  uint32_t bits = log2_of(size);
  uint64_t at = static_cast<uint64_t>(block) << bits;
  mem_page* pg = mem_cache_find(dev->mapping, static_cast<uint32_t>(at >> PAGE_BITS));
  if (!pg) return;
  uint32_t off = static_cast<uint32_t>(at & (MEM_PAGE - 1));
  for_each(pg, [&](hwm_buf_head* bh) {
    if (offset_in_page(pg, bh) == off && bh->shift == bits) {
      // Leaving the dirty list keeps the old contents from being written over the new file data.
      // Clearing the valid flags makes a later hwm_bread fetch the block from the device again.
      hwm_buf_clear_dirty(bh);
      bh->state &= static_cast<uint8_t>(~HWM_BH_UPTODATE);
      pg->flags &= static_cast<uint16_t>(~MEM_PG_UPTODATE);
      return false;
    }
    return true;
  });
  mem_cache_put(pg);
}
