// The page cache: the pages of every file's mapping, found through 1024 hash buckets by mapping
// and page index, kept in one inactive list in order of last use and reclaimed from it when RAM
// runs short. A cached page holds one reference for the cache itself; each user holds another.
#include "mem_krnl.h"

#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_page_cache";
static const uint32_t TRUNC_PASS_MAX = 32767;
static const uint32_t SHRINK_YIELD = 512;

static mem_list g_hash[MEM_HASH_BUCKETS];
static mem_list g_inactive;
// Reclaim cursor: the node the last walk stopped at, with its links as they were then.
static mem_list* g_cursor;
static mem_list* g_cursor_next;
static mem_list* g_cursor_prev;

// ---- lists ----

static void l_init(mem_list* l) { l->next = l->prev = l; }
static void l_del(mem_list* n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
  n->next = n->prev = n;
}
static void l_add_tail(mem_list* n, mem_list* h) {
  n->prev = h->prev;
  n->next = h;
  h->prev->next = n;
  h->prev = n;
}
static bool l_linked(const mem_list* n) { return n->next != n; }

// Mappings lie a few hundred bytes apart and their pages are numbered from 0: both are mixed
// by multiplication, so that neighbouring mappings' pages do not share buckets.
static_assert(MEM_HASH_BUCKETS == 1024);
static uint32_t bucket(const mem_mapping* m, uint32_t index) {
  uint32_t h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m) >> 4) * 0x9E3779B1u + index;
  return (h * 0x85EBCA77u) >> 22;
}

void mem_cache_boot(void) {
  for (auto& b : g_hash) l_init(&b);
  l_init(&g_inactive);
  g_cursor = nullptr;
}

void mem_mapping_init(mem_mapping* m, fil_inode_obj* host, const mem_page_ops* ops, uint32_t flags) {
  l_init(&m->clean);
  l_init(&m->dirty);
  l_init(&m->locked);
  l_init(&m->priv_areas);
  l_init(&m->shared_areas);
  m->nrpages = 0;
  m->ops = ops;
  m->host = host;
  m->flags = flags;
}

static void ref_add(mem_page* pg, int32_t d) { pg->ref_cnt.fetch_add(d, std::memory_order_acq_rel); }

// Drops n references; true when they were the last.
static bool ref_drop(mem_page* pg, int32_t n) { return pg->ref_cnt.fetch_sub(n, std::memory_order_acq_rel) - n <= 0; }

// Takes all of a page's references when it holds exactly `held`: nobody can take a new one
// meanwhile, and the page is the caller's to free.
static bool ref_take_all(mem_page* pg, int32_t held) {
  return pg->ref_cnt.compare_exchange_strong(held, 0, std::memory_order_acq_rel);
}

// ---- lookup and insertion (under semaphore 89) ----

static mem_page* hash_find(mem_mapping* m, uint32_t index) {
  mem_list* b = &g_hash[bucket(m, index)];
  for (mem_list* n = b->next; n != b; n = n->next) {
    mem_page* pg = FIL_ENTRY(n, mem_page, hash_link);
    if (pg->owner == m && pg->index == index) return pg;
  }
  return nullptr;
}

static void insert(mem_mapping* m, mem_page* pg, uint32_t index) {
  pg->owner = m;
  pg->index = index;
  pg->flags = static_cast<uint16_t>((pg->flags & MEM_PG_ALLOC) | MEM_PG_LOCKED);
  pg->ref_cnt = 2;   // the cache's and the caller's
  l_add_tail(&pg->owner_link, &m->clean);
  l_add_tail(&pg->hash_link, &g_hash[bucket(m, index)]);
  l_add_tail(&pg->lru_link, &g_inactive);
  ++m->nrpages;
}

// Takes the page out of its mapping, bucket and inactive list; the cache's reference goes
// with it. Under semaphore 89.
static void unlink_page(mem_page* pg) {
  if (&pg->lru_link == g_cursor) g_cursor = nullptr;
  if (pg->owner && pg->owner->nrpages) --pg->owner->nrpages;
  l_del(&pg->owner_link);
  l_del(&pg->hash_link);
  l_del(&pg->lru_link);
  pg->owner = nullptr;
}

static void release(mem_page* pg) {
  if (!ref_drop(pg, 1)) return;
  if (pg->owner) {
    mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
    mem_hold_take(&h, -1);
    unlink_page(pg);
    mem_hold_give(&h);
  }
  mem_page_free(pg);
}

// A use of a cached page moves it to the young end of the inactive list.
static void touch(mem_page* pg) {
  if (g_inactive.prev != &pg->lru_link) {   // the page last used stays where it is
    l_del(&pg->lru_link);
    l_add_tail(&pg->lru_link, &g_inactive);
  }
}

mem_page* mem_cache_find(mem_mapping* m, uint32_t index) {
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  if (!m || !mem_hold_take(&h, MEM_CACHE_LOOKUP_MS)) return nullptr;
  mem_page* pg = hash_find(m, index);
  if (pg) {
    ref_add(pg, 1);
    touch(pg);
  }
  mem_hold_give(&h);
  return pg;
}

// mem_cache_grab() of a page that is not cached yet.
static mem_page* __attribute__((noinline)) grab_new(mem_mapping* m, uint32_t index) {
  mem_page* fresh = mem_page_alloc();
  if (mem_is_err(fresh)) return nullptr;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  mem_page* pg = hash_find(m, index);   // another path may have added it meanwhile
  if (pg) {
    ref_add(pg, 1);
  } else {
    insert(m, fresh, index);
    pg = fresh;
    fresh = nullptr;
  }
  mem_hold_give(&h);
  if (fresh) mem_page_free(fresh);
  return pg;
}

// mem_cache_grab() of a run of pages, none of them cached yet.
static mem_page* __attribute__((noinline)) grab_run(mem_mapping* m, uint32_t index, uint32_t count) {
  if (static_cast<uint64_t>(index) + count > MEM_FILE_MAX / uint32_t{MEM_PAGE}) return nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    mem_page* pg = mem_cache_find(m, index + i);
    if (pg) {
      mem_cache_put(pg);
      return nullptr;
    }
  }
  mem_page* run = mem_pages_alloc(count, count * MEM_PAGE);
  if (mem_is_err(run)) return nullptr;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  bool clash = false;
  for (uint32_t i = 0; i < count && !clash; ++i) clash = hash_find(m, index + i) != nullptr;
  if (!clash)
    for (uint32_t i = 0; i < count; ++i) insert(m, run + i, index + i);
  mem_hold_give(&h);
  if (clash) {
    for (uint32_t i = 0; i < count; ++i) mem_page_free(run + i);
    return nullptr;
  }
  return run;
}

mem_page* mem_cache_grab(mem_mapping* m, uint32_t index, uint32_t count) {
  if (!m || !count) return nullptr;
  if (count > 1) return grab_run(m, index, count);
  mem_page* pg = mem_cache_find(m, index);
  return pg ? pg : grab_new(m, index);
}

// Whether `at` holds the n bytes of src. A changed record differs in its first bytes (its CRC
// comes first), so short runs are compared here, eight bytes a step, without a library call.
static bool holds_bytes(const uint8_t* at, const uint8_t* src, uint32_t n) {
  static constexpr uint32_t SHORT_RUN = 64;
  if (n > SHORT_RUN) return memcmp(at, src, n) == 0;
  for (; n >= 8; n -= 8, at += 8, src += 8) {
    uint64_t a, b;
    memcpy(&a, at, 8);
    memcpy(&b, src, 8);
    if (a != b) return false;
  }
  for (; n; --n)
    if (*at++ != *src++) return false;
  return true;
}

// The bytes are compared under the semaphore, which keeps the page from truncation and reclaim
// meanwhile: a write that changes nothing takes no reference.
mem_page* mem_cache_grab_to_write(mem_mapping* m, uint32_t index, const void* src, uint32_t from, uint32_t n,
                                  bool* same) {
  *same = false;
  if (!m) return nullptr;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  if (!mem_hold_take(&h, MEM_CACHE_LOOKUP_MS)) return grab_new(m, index);
  mem_page* pg = hash_find(m, index);
  if (pg) {
    touch(pg);
    pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
    *same = src && (pg->flags & MEM_PG_UPTODATE) &&
            holds_bytes(static_cast<const uint8_t*>(mem_host_ptr(pg->addr)) + from, static_cast<const uint8_t*>(src), n);
    if (*same)
      pg = nullptr;
    else
      ref_add(pg, 1);
  }
  mem_hold_give(&h);
  return pg || *same ? pg : grab_new(m, index);
}

void mem_cache_get(mem_page* pg) {
  if (!mem_is_err(pg)) ref_add(pg, 1);
}

void mem_cache_put(mem_page* pg) {
  if (mem_is_err(pg)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no page");
    return;
  }
  release(pg);
}

// ---- reading ----

static int32_t read_one(fil_file* file, mem_page* pg) {
  mem_mapping* m = pg->owner;
  int32_t r = ERR_OK;
  if (!(pg->flags & MEM_PG_UPTODATE)) {
    pg->flags |= MEM_PG_LOCKED;
    r = m && m->ops && m->ops->readpage ? m->ops->readpage(file, pg) : ERR_NOEXEC;
    if (r == ERR_OK && !(pg->flags & MEM_PG_UPTODATE)) r = ERR_IO;
  }
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  return r;
}

int32_t mem_cache_read(fil_file* file, uint32_t index, uint32_t count) {
  if (!file || !file->dentry || !file->dentry->inode) return ERR_INVAL;
  mem_mapping* m = file->dentry->inode->mapping;
  mem_page* run = count > 1 ? mem_cache_grab(m, index, count) : nullptr;
  if (run) {
    int32_t r = ERR_OK;
    for (uint32_t i = 0; i < count; ++i) {
      int32_t e = read_one(file, run + i);
      if (r == ERR_OK) r = e;
      mem_cache_put(run + i);
    }
    return r;
  }
  int32_t r = ERR_OK;
  for (uint32_t i = 0; i < count; ++i) {
    mem_page* pg = mem_cache_grab(m, index + i, 1);
    if (!pg) return ERR_NOMEM;
    int32_t e = read_one(file, pg);
    if (r == ERR_OK) r = e;
    mem_cache_put(pg);
  }
  return r;
}

// ---- dirty state ----

void mem_page_set_dirty(mem_page* pg) {
  if (mem_is_err(pg)) return;
  pg->flags |= MEM_PG_DIRTY;
  if (!pg->owner) return;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  l_del(&pg->owner_link);
  l_add_tail(&pg->owner_link, &pg->owner->dirty);
  mem_hold_give(&h);
}

void mem_page_set_clean(mem_page* pg) {
  if (mem_is_err(pg)) return;
  pg->flags &= static_cast<uint16_t>(~MEM_PG_DIRTY);
  if (!pg->owner) return;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  l_del(&pg->owner_link);
  l_add_tail(&pg->owner_link, &pg->owner->clean);
  mem_hold_give(&h);
}

bool mem_cache_has_dirty(const mem_mapping* m) { return m && l_linked(&m->dirty); }

int32_t mem_cache_write_dirty(mem_mapping* m) {
  if (!m || !m->ops || !m->ops->writepage) return ERR_OK;
  int32_t r = ERR_OK;
  // Each pass takes the first dirty page; writepage moves it to the clean list.
  for (uint32_t n = 0; n < MEM_FILE_MAX / uint32_t{MEM_PAGE} && l_linked(&m->dirty); ++n) {
    mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
    mem_hold_take(&h, -1);
    mem_page* pg = l_linked(&m->dirty) ? FIL_ENTRY(m->dirty.next, mem_page, owner_link) : nullptr;
    if (pg) ref_add(pg, 1);
    mem_hold_give(&h);
    if (!pg) break;
    int32_t e = m->ops->writepage(pg);
    if (pg->flags & MEM_PG_DIRTY) {
      // Not written: keep it dirty but out of the way of this walk.
      if (r == ERR_OK) r = e ? e : ERR_IO;
      mem_cache_put(pg);
      break;
    }
    mem_page_set_clean(pg);
    if (r == ERR_OK) r = e;
    mem_cache_put(pg);
  }
  return r;
}

// ---- truncation ----

static bool truncate_list(mem_mapping* m, mem_list* list, uint32_t first, uint32_t partial_idx, uint32_t partial) {
  bool changed = false;
  uint32_t seen = 0;
  for (mem_list* n = list->next; n != list && seen < TRUNC_PASS_MAX; ++seen) {
    mem_page* pg = FIL_ENTRY(n, mem_page, owner_link);
    n = n->next;
    if (partial && pg->index == partial_idx) {
      memset(static_cast<uint8_t*>(mem_host_ptr(pg->addr)) + partial, 0, MEM_PAGE - partial);
      hwm_buffers_truncate(pg, partial);
      continue;
    }
    if (pg->index < first) continue;
    unlink_page(pg);
    changed = true;
    // The page's buffers go with it, unwritten; their reference on the page with them.
    int32_t refs = 1;
    if (pg->buffers) {
      hwm_buffers_detach(pg);
      ++refs;
    }
    if (ref_drop(pg, refs)) mem_page_free(pg);
  }
  (void)m;
  return changed;
}

void mem_cache_truncate(mem_mapping* m, uint64_t offset) {
  if (!m) return;
  uint64_t first64 = (offset + MEM_PAGE - 1) / MEM_PAGE;
  uint32_t first = first64 > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(first64);
  uint32_t partial = static_cast<uint32_t>(offset % MEM_PAGE);
  uint32_t partial_idx = static_cast<uint32_t>(offset / MEM_PAGE);
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  for (uint32_t pass = 0; pass < 1000; ++pass) {
    bool changed = truncate_list(m, &m->clean, first, partial_idx, partial);
    changed |= truncate_list(m, &m->dirty, first, partial_idx, partial);
    changed |= truncate_list(m, &m->locked, first, partial_idx, partial);
    if (!changed) break;
  }
  mem_hold_give(&h);
}

void mem_cache_invalidate(mem_mapping* m) {
  if (!m || (m->flags & MEM_MAPPING_PINNED)) return;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  for (mem_list* n = m->clean.next; n != &m->clean;) {
    mem_page* pg = FIL_ENTRY(n, mem_page, owner_link);
    n = n->next;
    if (pg->flags & (MEM_PG_DIRTY | MEM_PG_LOCKED)) continue;
    if (pg->buffers) {
      if (!hwm_buffers_idle(pg) || !ref_take_all(pg, 2)) continue;
      hwm_buffers_detach(pg);
    } else {
      int32_t held = pg->ref_cnt.load(std::memory_order_acquire);
      if (held > 1 || !ref_take_all(pg, held)) continue;
    }
    unlink_page(pg);
    mem_page_free(pg);
  }
  mem_hold_give(&h);
}

int32_t mem_inode_set_size(fil_inode_obj* inode, uint64_t size) {
  if (!inode) return ERR_INVAL;
  if ((size >> 32) != 0 || (size > inode->size && (size > MEM_FILE_MAX || inode->size > MEM_FILE_MAX - 1))) {
    UTL_rpt_err(SRC, __LINE__, 0, "file size beyond what a file can hold");
    return ERR_FBIG;
  }
  if (size < inode->size) mem_cache_truncate(inode->mapping, size);
  inode->size = size;
  if (inode->i_op && inode->i_op->truncate) return inode->i_op->truncate(inode);
  return ERR_OK;
}

// ---- reclaim ----

static bool reclaimable(const mem_page* pg, bool buffers_only) {
  if (!pg->owner || (pg->owner->flags & MEM_MAPPING_PINNED)) return false;
  if (pg->flags & (MEM_PG_DIRTY | MEM_PG_LOCKED)) return false;
  if (buffers_only && !pg->buffers) return false;
  // A page whose buffers are all clean and unused is held by them and by the cache alone.
  if (pg->buffers) return pg->ref_cnt == 2 && hwm_buffers_idle(pg);
  return pg->ref_cnt == 1;
}

static uint32_t shrink(uint32_t n, bool buffers_only) {
  if (!n) return 0;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  if (!mem_hold_take(&h, -1)) return 0;
  bool took = h.held;
  uint32_t freed = 0;
  for (uint32_t round = 0; round < 2 && freed < n; ++round) {
    mem_list* node = g_inactive.next;
    if (g_cursor && g_cursor->next == g_cursor_next && g_cursor->prev == g_cursor_prev) node = g_cursor;
    uint32_t seen = 0;
    uint32_t total = mem_pool.total + 1;
    bool any = false;
    while (node != &g_inactive && freed < n && seen < total) {
      mem_page* pg = FIL_ENTRY(node, mem_page, lru_link);
      node = node->next;
      ++seen;
      if (reclaimable(pg, buffers_only) && ref_take_all(pg, pg->buffers ? 2 : 1)) {
        hwm_buffers_detach(pg);
        unlink_page(pg);
        mem_page_free(pg);
        ++freed;
        any = true;
      }
      if (took && seen % SHRINK_YIELD == 0 && tsk_smphr[TSK_MEM_PAGE_CACHE_SMPHR].wq.first) {
        // Let the waiting tasks in; the walk goes on from the head when the list changed.
        mem_list* keep = node;
        mem_list* kn = node->next;
        mem_list* kp = node->prev;
        mem_hold_give(&h);
        if (!mem_hold_take(&h, -1)) return freed;
        if (keep != &g_inactive && (keep->next != kn || keep->prev != kp)) node = g_inactive.next;
      }
    }
    g_cursor = node != &g_inactive ? node : nullptr;
    if (g_cursor) {
      g_cursor_next = g_cursor->next;
      g_cursor_prev = g_cursor->prev;
    }
    if (!any && round > 0) break;
  }
  mem_hold_give(&h);
  return freed;
}

uint32_t mem_cache_shrink(uint32_t n) { return shrink(n, false); }
uint32_t mem_cache_shrink_buffers(uint32_t n) { return shrink(n, true); }

extern "C" uint32_t mem_page_cache_shrink(uint32_t pages) { return mem_cache_shrink(pages); }

// ---- moving a page (contiguity of mapped files) ----

// The move itself, onto a frame that is ours: the contents, the descriptor's state and its
// places in the mapping's lists, the hash and the LRU pass to `to`; the old frame is freed.
// Under the page cache's hold, which it gives back.
static mem_page* settle_move(mem_hold* h, mem_page* pg, mem_page* to) {
  memcpy(mem_host_ptr(to->addr), mem_host_ptr(pg->addr), MEM_PAGE);
  mem_mapping* m = pg->owner;
  bool dirty = pg->flags & MEM_PG_DIRTY;
  to->index = pg->index;
  to->flags = pg->flags;
  to->ref_cnt.store(pg->ref_cnt.exchange(0, std::memory_order_acq_rel), std::memory_order_release);
  to->buffers = pg->buffers;
  uint32_t idx = pg->index;
  unlink_page(pg);
  if (m) {
    to->owner = m;
    l_add_tail(&to->owner_link, dirty ? &m->dirty : &m->clean);
    l_add_tail(&to->hash_link, &g_hash[bucket(m, idx)]);
    l_add_tail(&to->lru_link, &g_inactive);
    ++m->nrpages;
  }
  pg->buffers = nullptr;
  mem_hold_give(h);
  mem_page_free(pg);
  return to;
}

mem_page* mem_cache_move_page(mem_page* pg, uint32_t addr) {
  mem_page* to = mem_page_desc(addr);
  if (!to || mem_is_err(pg) || to == pg) return nullptr;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  bool ok = false;
  if (to->flags == 0) {
    mem_hold_give(&h);
    ok = !mem_is_err(mem_pages_claim(addr, 1));
    mem_hold_take(&h, -1);
  } else if (to->owner && to->owner != pg->owner && !(to->owner->flags & MEM_MAPPING_PINNED) &&
             !(to->flags & (MEM_PG_DIRTY | MEM_PG_LOCKED | MEM_PG_RESERVED)) &&
             (to->ref_cnt == 1 || (to->ref_cnt == 2 && to->buffers)) && !to->buffers && ref_take_all(to, 1)) {
    // Another file's clean, unshared page leaves that file's cache; its frame is ours.
    unlink_page(to);
    ok = true;
  }
  if (!ok) {
    mem_hold_give(&h);
    return nullptr;
  }
  return settle_move(&h, pg, to);
}

mem_page* mem_cache_move_page_onto(mem_page* pg, mem_page* to) {
  if (!to || mem_is_err(pg) || to == pg || to->flags != MEM_PG_ALLOC || to->owner) return nullptr;
  mem_hold h{TSK_MEM_PAGE_CACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  return settle_move(&h, pg, to);
}
