// Page frames of the unit's RAM: the block itself, one descriptor per 4096-byte frame (the
// array lies inside RAM), and the allocator that hands frames out singly, in aligned runs and
// by claim. Frames leave and return filled with 0xCC. When RAM runs short the allocator gives
// its lock back, asks the page cache for frames, sleeps a tick and tries again, a bounded
// number of rounds.
#include "mem_krnl.h"

#include <sys/mman.h>

#include <cstring>

#include "mem_usr_share_slots.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_alloc";
static const int32_t CLAIM_OUTSIDE = -1;
static const uint8_t FILL = 0xCC;
static const uint32_t SINGLE_SHRINK = 10;

mem_frame_pool mem_pool;
// The fill pattern, copied into a frame a page at a time.
alignas(MEM_PAGE) static uint8_t g_fill[MEM_PAGE];

// ---- locks and sleeps ----

bool mem_guard_take(mem_guard* g) { return tsk_smphr_take_for_task(g->sem, MEM_SEM_TIMEOUT, &g->held); }

void mem_guard_give(mem_guard* g) {
  tsk_smphr_give_for_task(g->sem, g->held);
  g->held = false;
}

void mem_tick_sleep(void) {
  if (tsk_caller_is_sched_task()) TSK_pvg_suspend(1);
}

static mem_page* lock_failed(uint32_t line) {
  UTL_rpt_err(SRC, line, UTL_RPT_FATAL, "frame allocator lock not had");
  return mem_err_page(ERR_NOMEM);
}

// The same for a run of frames, whose failures are null.
static mem_page* run_lock_failed(uint32_t line) {
  lock_failed(line);
  return nullptr;
}

// One pause of an allocation that found nothing: the lock is let go, the caller sleeps a tick
// and/or asks the page cache for frames, and the lock is taken again.
static bool reclaim_pause(mem_guard* g, bool sleep, uint32_t shrink) {
  mem_guard_give(g);
  if (sleep) mem_tick_sleep();
  if (shrink) mem_page_cache_shrink(shrink);
  return mem_guard_take(g);
}

// ---- descriptors ----

static void list_init(mem_list* l) { l->next = l->prev = l; }

static void desc_reset(mem_page* p) {
  list_init(&p->owner_link);
  p->owner = nullptr;
  list_init(&p->hash_link);
  p->index = 0;
  p->ref_cnt = 0;
  p->flags = 0;
  list_init(&p->lru_link);
  p->buffers = nullptr;
}

static void fill_frames(const mem_page* first, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) memcpy(mem_host_ptr(first[i].addr), g_fill, MEM_PAGE);
}

static bool in_ram(uint32_t addr) {
  return mem_pool.total && addr >= mem_pool.base && addr - mem_pool.base < mem_pool.size;
}

// True when p is an element of the descriptor array.
static bool is_desc(const mem_page* p) {
  if (!mem_pool.total || mem_is_err(p)) return false;
  uintptr_t off = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(mem_pool.desc);
  return reinterpret_cast<uintptr_t>(p) >= reinterpret_cast<uintptr_t>(mem_pool.desc) &&
         off / sizeof(mem_page) < mem_pool.total && off % sizeof(mem_page) == 0;
}

// Takes a found run: allocated, reference count 0, counted in use. Under the lock.
static mem_page* take_run(uint32_t first, uint32_t count) {
  mem_page* d = mem_pool.desc + first;
  for (uint32_t i = 0; i < count; ++i) {
    desc_reset(&d[i]);
    d[i].flags = MEM_PG_ALLOC;
  }
  mem_pool.used += count;
  return d;
}

// ---- boot and power-down ----

extern "C" int32_t mem_init(uint32_t desc_offset, uint32_t ram_size) {
  memset(g_fill, FILL, sizeof g_fill);
  mem_map_boot();
  mem_usr_share_boot();   // no region slot keeps a mapping of the previous run
  memset(&mem_pool, 0, sizeof mem_pool);
  ram_size &= ~(MEM_PAGE - 1);
  if (!ram_size || !plat_simmem_map(MEM_RAM_HOST, ram_size)) return ERR_NOMEM;
  uint32_t total = ram_size / MEM_PAGE;
  uint64_t desc_end = desc_offset + static_cast<uint64_t>(total) * sizeof(mem_page);
  if (desc_offset % alignof(mem_page) != 0 || desc_end > ram_size) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "page descriptors do not fit into RAM");
    return ERR_INVAL;
  }
  mem_pool.base = MEM_RAM_HOST;
  mem_pool.size = ram_size;
  mem_pool.total = total;
  mem_pool.desc = static_cast<mem_page*>(mem_host_ptr(MEM_RAM_HOST + desc_offset));
  for (uint32_t i = 0; i < total; ++i) {
    desc_reset(&mem_pool.desc[i]);
    mem_pool.desc[i].addr = MEM_RAM_HOST + i * MEM_PAGE;
  }
  uint32_t first = desc_offset / MEM_PAGE;
  mem_reserve(first, static_cast<uint32_t>((desc_end - 1) / MEM_PAGE) - first + 1);
  // The kernel's fixed regions live in the first frames.
  mem_reserve(0, MEM_BOOT_FRAMES < total ? MEM_BOOT_FRAMES : total);
  return ERR_OK;
}

extern "C" void mem_release(void) {
  if (!mem_pool.base) return;
  // The host takes the memory back; the address range stays ours for the next boot.
  madvise(mem_host_ptr(mem_pool.base), mem_pool.size, MADV_DONTNEED);
  memset(&mem_pool, 0, sizeof mem_pool);
}

// ---- search ----

static uint32_t align_frames(uint32_t alignment) { return alignment <= MEM_PAGE ? 1 : alignment / MEM_PAGE; }

// First candidate from..limit-1 (multiples of step) that starts count free frames.
static int32_t scan(uint32_t from, uint32_t limit, uint32_t count, uint32_t step) {
  const mem_page* d = mem_pool.desc;
  const uint64_t total = mem_pool.total;
  for (uint64_t i = from; i < limit && i + count <= total;) {
    uint32_t j = 0;
    while (j < count && d[i + j].flags == 0) ++j;
    if (j == count) return static_cast<int32_t>(i);
    // Every candidate up to the frame in use fails as well.
    i = ((i + j) / step + 1) * step;
  }
  return ERR_NOMEM;
}

extern "C" int32_t mem_frames_find(uint32_t count, uint32_t alignment) {
  if (!count || count > mem_pool.total) return ERR_NOMEM;
  uint32_t step = align_frames(alignment);
  uint32_t hint = mem_pool.hint;
  int32_t found = scan(hint - hint % step, mem_pool.total, count, step);
  if (found < 0 && hint != 0) found = scan(0, hint, count, step);
  if (found > 0) mem_pool.hint = static_cast<uint32_t>(found);
  return found;
}

// ---- allocation ----

extern "C" mem_page* mem_page_alloc(void) {
  if (!mem_pool.total) return mem_err_page(ERR_NOMEM);
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) return lock_failed(__LINE__);
  int32_t idx = mem_frames_find(1, MEM_PAGE);
  for (uint32_t round = 0; idx < 0 && round < MEM_RECLAIM_ROUNDS; ++round) {
    if (!reclaim_pause(&g, false, SINGLE_SHRINK)) return lock_failed(__LINE__);
    idx = mem_frames_find(1, MEM_PAGE);
    if (idx < 0 && !reclaim_pause(&g, true, 0)) return lock_failed(__LINE__);
  }
  if (idx < 0) {
    mem_guard_give(&g);
    return mem_err_page(ERR_NOMEM);
  }
  mem_page* pg = take_run(static_cast<uint32_t>(idx), 1);
  mem_guard_give(&g);
  fill_frames(pg, 1);
  return pg;
}

extern "C" mem_page* mem_pages_alloc(uint32_t count, uint32_t alignment) {
  if (!count) return mem_err_page(ERR_INVAL);
  if (!mem_pool.total) return nullptr;
  // Unaligned runs (kernel buffers) ask the cache for fewer pages per round.
  uint64_t want = static_cast<uint64_t>(count) * (alignment <= MEM_PAGE ? 2 : 5);
  uint32_t shrink = want < mem_pool.total ? static_cast<uint32_t>(want) : mem_pool.total;
  auto too_few = [count]() { return static_cast<uint64_t>(mem_pool.used) + count >= mem_pool.total; };
  for (uint32_t round = 0; round < MEM_RECLAIM_ROUNDS && too_few(); ++round) {
    mem_tick_sleep();
    mem_page_cache_shrink(shrink);
  }
  if (too_few()) return nullptr;   // a run that cannot be had is null, as its callers test
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) return run_lock_failed(__LINE__);
  int32_t idx = mem_frames_find(count, alignment);
  for (uint32_t round = 0; idx < 0 && round < MEM_RECLAIM_ROUNDS; ++round) {
    if (!reclaim_pause(&g, true, shrink)) return run_lock_failed(__LINE__);
    idx = mem_frames_find(count, alignment);
  }
  if (idx < 0) {
    mem_guard_give(&g);
    return nullptr;
  }
  mem_page* first = take_run(static_cast<uint32_t>(idx), count);
  mem_guard_give(&g);
  fill_frames(first, count);
  return first;
}

extern "C" mem_page* mem_pages_claim(uint32_t addr, uint32_t count) {
  uint64_t end = addr + static_cast<uint64_t>(count) * MEM_PAGE;
  if (!count || addr % MEM_PAGE || !in_ram(addr) || end > static_cast<uint64_t>(mem_pool.base) + mem_pool.size) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "claimed frames not wholly in RAM");
    return mem_err_page(CLAIM_OUTSIDE);
  }
  uint32_t first = (addr - mem_pool.base) / MEM_PAGE;
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) return lock_failed(__LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    if (mem_pool.desc[first + i].flags != 0) {
      mem_guard_give(&g);
      return nullptr;
    }
  }
  mem_page* d = take_run(first, count);
  mem_guard_give(&g);
  fill_frames(d, count);
  return d;
}

extern "C" mem_page* mem_pages_take_free_run(uint32_t count) {
  if (!count || !mem_pool.total) return nullptr;
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) return run_lock_failed(__LINE__);
  int32_t idx = mem_frames_find(count, MEM_PAGE);
  mem_page* first = idx < 0 ? nullptr : take_run(static_cast<uint32_t>(idx), count);
  mem_guard_give(&g);
  return first;
}

extern "C" void mem_page_free(mem_page* pg) {
  if (!is_desc(pg)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "freed frame has no descriptor");
    return;
  }
  if (pg->flags == 0 || (pg->flags & MEM_PG_RESERVED)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, pg->flags ? "reserved frame freed" : "free frame freed");
    return;
  }
  fill_frames(pg, 1);
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) {
    lock_failed(__LINE__);
    return;
  }
  desc_reset(pg);
  --mem_pool.used;
  mem_guard_give(&g);
}

// ---- lookups and counts ----

extern "C" mem_page* mem_page_desc(uint32_t addr) {
  if (!in_ram(addr) || addr % MEM_PAGE) return nullptr;
  return mem_pool.desc + (addr - mem_pool.base) / MEM_PAGE;
}

extern "C" uint32_t mem_page_addr(const mem_page* pg) {
  if (mem_is_err(pg)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no descriptor");
    return 0;
  }
  if (!in_ram(pg->addr)) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "frame address outside RAM");
  return pg->addr;
}

extern "C" void mem_reserve(uint32_t first, uint32_t count) {
  if (first > mem_pool.total || count > mem_pool.total - first) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "reserved frames beyond RAM");
    if (first > mem_pool.total) return;
    count = mem_pool.total - first;
  }
  mem_guard g{TSK_MEM_ALLOC_SMPHR, false};
  if (!mem_guard_take(&g)) {
    lock_failed(__LINE__);
    return;
  }
  for (uint32_t i = first; i < first + count; ++i) {
    mem_page& d = mem_pool.desc[i];
    if (d.flags == 0) ++mem_pool.used;   // a frame already in use is counted once
    d.flags |= MEM_PG_RESERVED;
  }
  mem_guard_give(&g);
}

extern "C" uint32_t mem_free_bytes(void) { return mem_pool.size - mem_pool.used * MEM_PAGE; }

extern "C" bool mem_frames_available(uint32_t n) { return n < mem_pool.total - mem_pool.used; }

// ---- unmapping a table's entries ----

// Drops one reference of a frame whose entry was cleared; the last one frees it.
static void release_frame(mem_page* pg) {
  if (pg->ref_cnt.fetch_sub(1, std::memory_order_acq_rel) <= 1) mem_page_free(pg);
}

extern "C" uint32_t mem_frames_unmap(uint32_t* l1_entry, uint32_t addr, uint32_t length) {
  if (!l1_entry || (*l1_entry & MEM_L1_TYPE) != MEM_L1_COARSE) return 0;
  auto* pt = static_cast<uint32_t*>(mem_host_ptr(*l1_entry & MEM_L1_TABLE_MASK));
  uint32_t released = 0;
  for (uint32_t slot = (addr >> 12) & 0xFF; length >= MEM_PAGE && slot < MEM_PT_ENTRIES; ++slot, length -= MEM_PAGE) {
    uint32_t e = pt[slot];
    if (!e) continue;
    uint32_t frame = mem_pte_frame(e, slot);
    mem_pt_set(&pt[slot], 0);   // a large page keeps its other slots as small pages
    // Reserved frames (the kernel's fixed regions) are never released.
    mem_page* pg = (e & MEM_PTE_TYPE) ? mem_page_desc(frame) : nullptr;
    if (pg && pg->flags && !(pg->flags & MEM_PG_RESERVED)) {
      release_frame(pg);
      ++released;
    }
  }
  return released;
}

// ---- the frame-pool names ----

extern "C" uint32_t mem_frames_free_bytes(void) { return mem_free_bytes(); }
extern "C" void mem_frames_reserve(uint32_t first, uint32_t count) { mem_reserve(first, count); }
extern "C" bool mem_frames_have(uint32_t count) { return mem_frames_available(count); }
extern "C" mem_page* mem_frames_desc(uint32_t addr) { return mem_page_desc(addr); }
extern "C" mem_page* mem_frames_alloc_page(void) { return mem_page_alloc(); }
extern "C" void mem_frames_free_page(mem_page* pg) { mem_page_free(pg); }
extern "C" mem_page* mem_frames_alloc_run(uint32_t count, uint32_t alignment) {
  return mem_pages_alloc(count, alignment);
}
