// Memory areas: the pool of 750 area records, each address space's sorted list and red-black
// tree of its areas, mapping (address choice, flags, population) and unmapping (cutting and
// splitting areas, releasing their pages and tables), the clean-up of a killed process, and the
// entry of the processor's memory faults.
#include "mem_krnl.h"

#include <cstddef>
#include <cstring>

#include "fil_krnl.h"
#include "hwm_krnl.h"
#include "mem_usr_share_slots.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_vma";
static const uint32_t MB = 0x100000;
static const uint32_t LOW_LIMIT = 0x100000;

static mem_area g_pool[MEM_AREA_CNT];
static uint32_t g_used;

void mem_vma_boot(void) {
  memset(static_cast<void*>(g_pool), 0, sizeof g_pool);
  g_used = 0;
}

uint32_t mem_areas_in_use(void) { return g_used; }

static void l_init(mem_list* l) { l->next = l->prev = l; }
static void l_del(mem_list* n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
  n->next = n->prev = n;
}
static void l_add_before(mem_list* n, mem_list* at) {
  n->prev = at->prev;
  n->next = at;
  at->prev->next = n;
  at->prev = n;
}

static mem_area* of_node(utl_rb_node* n) { return n ? FIL_ENTRY(n, mem_area, node) : nullptr; }
static mem_area* of_link(mem_list* l) { return FIL_ENTRY(l, mem_area, link); }

// ---- pool ----

static mem_area* area_alloc(void) {
  mem_hold h{TSK_MEM_VMA_SMPHR, false};
  mem_hold_take(&h, -1);
  mem_area* a = nullptr;
  for (auto& x : g_pool)
    if (!x.used) {
      a = &x;
      break;
    }
  if (a) {
    memset(static_cast<void*>(a), 0, sizeof *a);
    a->used = true;
    l_init(&a->link);
    l_init(&a->file_link);
    ++g_used;
  }
  mem_hold_give(&h);
  return a;
}

static void area_free(mem_area* a) {
  mem_hold h{TSK_MEM_VMA_SMPHR, false};
  mem_hold_take(&h, -1);
  a->used = false;
  --g_used;
  mem_hold_give(&h);
}

// ---- list and tree ----

mem_area* mem_find_area(mem_aspace* as, uint32_t addr) {
  if (!as) return nullptr;
  mem_area* last = as->last;
  if (last && last->start <= addr && addr < last->end) return last;
  mem_area* best = nullptr;
  for (utl_rb_node* n = as->tree; n;) {
    mem_area* a = of_node(n);
    if (addr < a->end) {
      best = a;
      if (addr >= a->start) break;
      n = n->left;
    } else {
      n = n->right;
    }
  }
  if (best) as->last = best;
  return best;
}

mem_area* mem_find_area_prev(mem_aspace* as, uint32_t addr, mem_area** prev) {
  mem_area* a = mem_find_area(as, addr);
  if (prev) {
    mem_list* p = a ? a->link.prev : as->areas.prev;
    *prev = p != &as->areas ? of_link(p) : nullptr;
  }
  return a;
}

static void link_area(mem_aspace* as, mem_area* a) {
  mem_list* at = &as->areas;
  for (mem_list* n = as->areas.next; n != &as->areas; n = n->next)
    if (of_link(n)->start > a->start) {
      at = n;
      break;
    }
  l_add_before(&a->link, at);
  utl_rb_node** p = &as->tree;
  utl_rb_node* parent = nullptr;
  while (*p) {
    parent = *p;
    p = a->start < of_node(parent)->start ? &parent->left : &parent->right;
  }
  a->node.parent = parent;
  a->node.left = a->node.right = nullptr;
  a->node.colour = UTL_RB_RED;
  *p = &a->node;
  utl_rb_insert_fix(&a->node, &as->tree);
  a->as = as;
  ++as->area_cnt;
}

static void unlink_area(mem_aspace* as, mem_area* a) {
  l_del(&a->link);
  utl_rb_erase(&a->node, &as->tree);
  if (as->last == a) as->last = nullptr;
  if (as->area_cnt) --as->area_cnt;
}

static void file_link(mem_area* a) {
  if (!a->file) return;
  mem_mapping* m = a->file->dentry->inode->mapping;
  mem_hold h{TSK_MEM_SHR_MAP_SMPHR, false};
  mem_hold_take(&h, -1);
  l_add_before(&a->file_link, (a->flags & MEM_AREA_SHARED) ? &m->shared_areas : &m->priv_areas);
  mem_hold_give(&h);
}

static void file_unlink(mem_area* a) {
  if (!a->file) return;
  mem_hold h{TSK_MEM_SHR_MAP_SMPHR, false};
  mem_hold_take(&h, -1);
  l_del(&a->file_link);
  mem_hold_give(&h);
}

// Drops the area's hold on its file: the deny-write and the reference.
static void release_file(mem_area* a) {
  if (!a->file) return;
  if (a->flags & MEM_AREA_DENYWRITE) fil_allow_write_access(a->file);
  fil_fput(a->file);
  a->file = nullptr;
}

// ---- page tables ----

// Clears the entries of [start, end) and releases their frames; the number released.
static uint32_t clear_range(mem_aspace* as, uint32_t start, uint32_t end) {
  uint32_t released = 0;
  for (uint32_t a = start; a < end;) {
    uint32_t slot_end = (a & ~(MB - 1)) + MB;
    uint32_t stop = end < slot_end ? end : slot_end;
    released += mem_frames_unmap(&as->l1[a >> 20], a, stop - a);
    a = stop;
  }
  return released;
}

// Frees the coarse tables of the 1 MB slots first..last that hold no entry any more.
static void free_empty_tables(mem_aspace* as, uint32_t first, uint32_t last) {
  for (uint32_t s = first; s <= last && s < MEM_L1_ENTRIES; ++s) {
    uint32_t e = as->l1[s];
    if ((e & MEM_L1_TYPE) != MEM_L1_COARSE) continue;
    const auto* pt = static_cast<const uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK));
    bool empty = true;
    for (uint32_t i = 0; i < MEM_PT_ENTRIES && empty; ++i) empty = pt[i] == 0;
    if (empty) mem_pt_free_range(as, s, 1);
  }
}

// ---- mapping ----

static bool overlaps(mem_aspace* as, uint32_t start, uint32_t end) {
  for (mem_list* n = as->areas.next; n != &as->areas; n = n->next) {
    mem_area* a = of_link(n);
    if (a->start < end && start < a->end) return true;
  }
  return false;
}

static int32_t choose_addr(mem_aspace* as, uint32_t hint, uint32_t len, uint32_t* out) {
  if (len > mem_pool.size) return ERR_NOMEM;
  if (hint & (MEM_PAGE - 1)) return ERR_INVAL;
  if (hint && static_cast<uint64_t>(hint) + len <= MEM_MAP_END && !overlaps(as, hint, hint + len)) {
    *out = hint;
    return ERR_OK;
  }
  uint64_t cand = MEM_MAP_BASE;
  for (mem_list* n = as->areas.next; n != &as->areas; n = n->next) {
    mem_area* a = of_link(n);
    if (a->end + static_cast<uint64_t>(MEM_PAGE) <= cand) continue;
    if (cand + len <= a->start) break;
    cand = static_cast<uint64_t>(a->end) + MEM_PAGE;
  }
  if (cand + len > MEM_MAP_END) return ERR_NOMEM;
  *out = static_cast<uint32_t>(cand);
  return ERR_OK;
}

static uint32_t area_flags(const fil_file* file, uint32_t prot, uint32_t flags, int32_t* err) {
  uint32_t f = MEM_AREA_POPULATE;
  if (prot & MEM_PROT_READ) f |= MEM_AREA_READ;
  if (prot & MEM_PROT_WRITE) f |= MEM_AREA_WRITE;
  if (prot & MEM_PROT_EXEC) f |= MEM_AREA_EXEC;
  if (flags & MEM_MMAP_DENYWRITE) f |= MEM_AREA_DENYWRITE;
  if (flags & MEM_MMAP_NORA) f |= MEM_AREA_NORA;
  bool shared = flags & MEM_MMAP_SHARED;
  bool priv = flags & MEM_MMAP_PRIVATE;
  *err = ERR_OK;
  if (shared == priv) {
    UTL_rpt_err(SRC, __LINE__, 0, "area neither shared nor private");
    *err = ERR_INVAL;
    return 0;
  }
  if (!file) {
    if (shared) {
      UTL_rpt_err(SRC, __LINE__, 0, "shared anonymous memory");
      *err = ERR_INVAL;
      return 0;
    }
    return (f | 0x72) & ~(MEM_AREA_SHARED | MEM_AREA_EXEC);
  }
  if (!(file->mode & FIL_O_READ)) {
    UTL_rpt_err(SRC, __LINE__, 0, "mapped file not open for reading");
    *err = ERR_ACCES;
    return 0;
  }
  bool fwrite = file->mode & FIL_O_WRITE;
  if (shared) {
    if ((fwrite && (file->flags & FIL_O_APPEND)) || ((prot & MEM_PROT_WRITE) && !fwrite)) {
      *err = ERR_ACCES;
      return 0;
    }
    f |= fwrite ? 0xF8u : 0xD0u;
  } else {
    f |= 0x70;
  }
  return f;
}

// The lowest address from `lowest` on where len bytes lie clear of the areas of a sorted area
// list, the areas looked at from `from` on (null: the list's first); -26 when no such range ends
// by MEM_MAP_END, -15 for no list or no length.
int32_t mem_vma_find_free(const mem_list* areas, const mem_area* from, uint32_t len, uint32_t lowest) {
  if (!areas || !len) return ERR_INVAL;
  uint64_t cand = lowest;
  const mem_list* n = from ? &from->link : areas->next;
  for (uint32_t seen = 0; n != areas && seen < MEM_AREA_CNT; n = n->next, ++seen) {
    const mem_area* a = FIL_ENTRY(n, const mem_area, link);
    if (a->end <= cand) continue;
    if (cand + len <= a->start) break;
    cand = a->end;
  }
  if (cand + len > MEM_MAP_END) return ERR_NOMEM;
  return static_cast<int32_t>(cand);
}

int32_t mem_mmap_in(uint32_t aspace, fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot,
                    uint32_t flags) {
  if (aspace >= MEM_ASPACE_CNT) return ERR_INVAL;
  mem_aspace* as = &mem_aspace_tbl[aspace];
  if (file && (!file->f_op || !file->f_op->mmap)) return ERR_NODEV;
  if (!len) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "area of no length");
    return static_cast<int32_t>(hint);
  }
  uint64_t bytes = (static_cast<uint64_t>(len) + MEM_PAGE - 1) & ~static_cast<uint64_t>(MEM_PAGE - 1);
  if (bytes > MEM_AREA_MAX || bytes + static_cast<uint64_t>(pgoff) * MEM_PAGE > MEM_AREA_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "area too large");
    return ERR_INVAL;
  }
  uint32_t size = static_cast<uint32_t>(bytes);
  uint32_t pages = size / MEM_PAGE;
  if (as->area_cnt >= MEM_AREAS_PER_SPACE) {
    UTL_rpt_err(SRC, __LINE__, 0, "address space has all its areas");
    return ERR_NOMEM;
  }
  int32_t err;
  uint32_t aflags = area_flags(file, prot, flags, &err);
  if (err != ERR_OK) return err;
  mem_hold map{TSK_MEM_MAP_SMPHR, false};
  if (!mem_hold_take(&map, -1)) return ERR_NOMEM;
  uint32_t start = 0;
  int32_t r = choose_addr(as, hint, size, &start);
  if (r == ERR_OK && overlaps(as, start, start + size)) r = ERR_NOMEM;
  if (r == ERR_OK && static_cast<uint64_t>(as->mapped_pages) * MEM_PAGE + size > MEM_SPACE_MAX) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "address space maps too much");
    r = ERR_NOMEM;
  }
  if (r == ERR_OK && (aflags & MEM_AREA_WRITE) && !(aflags & MEM_AREA_SHARED) && !mem_frames_available(pages)) {
    mem_cache_shrink(pages);
    if (!mem_frames_available(pages)) r = ERR_NOMEM;
  }
  mem_area* a = r == ERR_OK ? area_alloc() : nullptr;
  if (r == ERR_OK && !a) {
    UTL_rpt_err(SRC, __LINE__, 0, "area records used up");
    r = ERR_NOMEM;
  }
  if (r != ERR_OK) {
    mem_hold_give(&map);
    return r;
  }
  a->start = start;
  a->end = start + size;
  a->prot = prot;
  a->flags = aflags;
  a->pgoff = pgoff;
  if (file) {
    if ((aflags & MEM_AREA_DENYWRITE) && (r = fil_deny_write_access(file)) != ERR_OK) {
      area_free(a);
      mem_hold_give(&map);
      return r;
    }
    fil_fget(file);
    a->file = file;
    r = file->f_op->mmap(file, a);
    if (r != ERR_OK) {
      release_file(a);
      area_free(a);
      mem_hold_give(&map);
      return r;
    }
  }
  mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
  file_link(a);
  mem_hold_take(&pt, -1);
  link_area(as, a);
  mem_hold_give(&pt);
  as->mapped_pages += pages;
  as->populated_pages += pages;
  r = mem_populate_area(a);
  if (r != ERR_OK) {
    mem_unmap_in(aspace, a->start, size);
    mem_hold_give(&map);
    return r;
  }
  a->host_end = a->host_start + size;
  mem_hold_give(&map);
  return static_cast<int32_t>(a->host_start);
}

int32_t mem_mmap(fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot, uint32_t flags) {
  return mem_mmap_in(fil_caller_proc(), file, hint, len, pgoff, prot, flags);
}

// ---- unmapping ----

// Takes [s, e) out of an area that is unlinked from its space; the parts that remain are
// linked again. spare receives the second part of a split.
static void cut_area(mem_aspace* as, mem_area* a, uint32_t s, uint32_t e, mem_area** spare) {
  as->resident_pages -= clear_range(as, s, e);
  uint32_t pages = (e - s) / MEM_PAGE;
  as->mapped_pages -= pages < as->mapped_pages ? pages : as->mapped_pages;
  as->populated_pages -= pages < as->populated_pages ? pages : as->populated_pages;
  if (s <= a->start && e >= a->end) {
    file_unlink(a);
    release_file(a);
    area_free(a);
    return;
  }
  if (s > a->start && e < a->end) {
    mem_area* b = *spare;
    *spare = nullptr;
    *b = *a;
    l_init(&b->link);
    l_init(&b->file_link);
    b->start = e;
    b->pgoff = a->pgoff + (e - a->start) / MEM_PAGE;
    b->host_start = a->host_start ? a->host_start + (e - a->start) : 0;
    b->host_end = a->host_end;
    a->end = s;
    a->host_end = a->host_start ? a->host_start + (s - a->start) : 0;
    if (b->file) {
      fil_fget(b->file);
      if (b->flags & MEM_AREA_DENYWRITE) fil_deny_write_access(b->file);
      file_link(b);
    }
    link_area(as, a);
    link_area(as, b);
    return;
  }
  if (s <= a->start) {
    uint32_t cut = e - a->start;
    a->pgoff += cut / MEM_PAGE;
    if (a->host_start) a->host_start += cut;
    a->start = e;
  } else {
    if (a->host_start) a->host_end = a->host_start + (s - a->start);
    a->end = s;
  }
  link_area(as, a);
}

int32_t mem_unmap_in(uint32_t aspace, uint32_t addr, uint32_t len) {
  if (aspace >= MEM_ASPACE_CNT) return ERR_INVAL;
  mem_aspace* as = &mem_aspace_tbl[aspace];
  if ((addr & (MEM_PAGE - 1)) || addr < LOW_LIMIT || addr >= MEM_MAP_END || len > MEM_MAP_END - addr) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad range to unmap");
    return ERR_INVAL;
  }
  uint32_t size = (len + MEM_PAGE - 1) & ~(MEM_PAGE - 1);
  if (!size) {
    UTL_rpt_err(SRC, __LINE__, 0, "nothing to unmap");
    return ERR_INVAL;
  }
  mem_hold map{TSK_MEM_MAP_SMPHR, false};
  if (!mem_hold_take(&map, -1)) return ERR_NOMEM;
  if (addr < MEM_MAP_BASE) {
    mem_area* host = nullptr;
    for (mem_list* n = as->areas.next; n != &as->areas && !host; n = n->next)
      if (of_link(n)->host_start == addr) host = of_link(n);
    if (host) {
      addr = host->start;
    } else {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "address is no area's host address");
    }
  }
  uint64_t end64 = static_cast<uint64_t>(addr) + size;
  uint32_t end = end64 > MEM_MAP_END ? MEM_MAP_END : static_cast<uint32_t>(end64);
  mem_area* a = mem_find_area(as, addr);
  if (!a || a->start >= end) {
    UTL_rpt_err(SRC, __LINE__, 0, "no area to unmap");
    mem_hold_give(&map);
    return ERR_OK;
  }
  mem_area* spare = nullptr;
  if (a->start < addr && a->end > end) {
    if (as->area_cnt >= MEM_AREAS_PER_SPACE) {
      UTL_rpt_err(SRC, __LINE__, 0, "no area left for the split");
      mem_hold_give(&map);
      return ERR_NOMEM;
    }
    spare = area_alloc();
    if (!spare) {
      mem_hold_give(&map);
      return ERR_NOMEM;
    }
  }
  mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
  mem_hold_take(&pt, -1);
  // Every overlapping area leaves the space first; the parts that remain come back.
  mem_area* hit[MEM_AREAS_PER_SPACE + 1];
  uint32_t n = 0;
  for (mem_list* l = &a->link; l != &as->areas && n <= MEM_AREAS_PER_SPACE; l = l->next) {
    mem_area* x = of_link(l);
    if (x->start >= end) break;
    hit[n++] = x;
  }
  for (uint32_t i = 0; i < n; ++i) unlink_area(as, hit[i]);
  for (uint32_t i = 0; i < n; ++i) {
    mem_area* x = hit[i];
    uint32_t s = x->start > addr ? x->start : addr;
    uint32_t e = x->end < end ? x->end : end;
    cut_area(as, x, s, e, &spare);
  }
  mem_hold_give(&pt);
  if (spare) area_free(spare);
  free_empty_tables(as, addr >> 20, (end - 1) >> 20);
  mem_hold_give(&map);
  return ERR_OK;
}

extern "C" int32_t mem_unmap(uint32_t addr, uint32_t len) { return mem_unmap_in(fil_caller_proc(), addr, len); }

void mem_release_aspace(uint32_t idx) {
  if (idx >= MEM_ASPACE_CNT) return;
  // The process's region slots would otherwise keep pointers into the areas released here.
  mem_usr_share_forget_proc(idx);
  mem_aspace* as = &mem_aspace_tbl[idx];
  mem_hold map{TSK_MEM_MAP_SMPHR, false};
  mem_hold_take(&map, -1);
  mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
  mem_hold_take(&pt, -1);
  for (uint32_t guard = 0; guard < MEM_AREA_CNT && as->areas.next != &as->areas; ++guard) {
    mem_area* a = of_link(as->areas.next);
    unlink_area(as, a);
    clear_range(as, a->start, a->end);
    file_unlink(a);
    release_file(a);
    area_free(a);
  }
  as->tree = nullptr;
  as->last = nullptr;
  as->area_cnt = 0;
  as->mapped_pages = as->populated_pages = as->resident_pages = 0;
  as->minor_faults = as->major_faults = 0;
  mem_hold_give(&pt);
  mem_pt_free_range(as, 1, 1535);
  mem_hold_give(&map);
}

extern "C" void mem_vma_close_proc(uint32_t idx) { mem_release_aspace(idx); }

// ---- memory faults ----

static const char SW_VRSN[] = "8.20au";

// Brings in the page of a translation fault of address space idx.
static int32_t fault_in(uint32_t idx, uint32_t addr, bool write) {
  if (addr > MEM_FAULT_TOP) return ERR_DATA_ABORT;
  mem_aspace* as = &mem_aspace_tbl[idx];
  mem_hold map{TSK_MEM_MAP_SMPHR, false};
  if (!mem_hold_take(&map, -1)) return ERR_NOMEM;
  int32_t r;
  mem_area* a = mem_find_area(as, addr);
  if (!a || addr < a->start)
    r = ERR_DATA_ABORT;
  else if (!(a->flags & (write ? uint32_t{MEM_AREA_WRITE} : uint32_t{MEM_AREA_READ} | MEM_AREA_EXEC)))
    r = ERR_PERM;
  else
    r = mem_fault_page(a, addr, write);
  mem_hold_give(&map);
  return r;
}

extern "C" int32_t mem_handle_fault(const mem_fault_ctx* ctx, uint32_t fsr, uint32_t addr, bool ifetch) {
  uint32_t status = (fsr & 0xF) | ((fsr >> 6) & 0x10);
  int32_t r = ERR_DATA_ABORT;
  if (ifetch || status == MEM_FSR_SECT_XLATE || status == MEM_FSR_PAGE_XLATE) {
    r = fault_in(fil_caller_proc(), addr, !ifetch && (fsr & MEM_FSR_WRITE));
    if (r == ERR_OK) return ERR_OK;
  }
  // The exception fix-up table holds no entry: no kernel access recovers from its fault.
  HWM_err_rprt_type rec;
  memset(&rec, 0, sizeof rec);
  bool running = TSK_sch_running != 0;
  tsk_tcb_type* t = tsk_running();
  rec.err = r;
  SYS_pvg_var_ctrl(SYS_VAR_DATE_TIME, &rec.date_time);
  rec.tsk_id = running && t ? t->id : 0xFFFF;
  if (ctx) memcpy(rec.cpu_regs, ctx, sizeof *ctx);
  rec.cpu_regs[offsetof(mem_fault_ctx, fsr) / 4] = fsr;
  rec.cpu_regs[offsetof(mem_fault_ctx, faddr) / 4] = addr;
  memcpy(rec.sw_vrsn, SW_VRSN, sizeof SW_VRSN);
  rec.temp_c = 0x7FFF;
  rec.tsk_ms_timer = running ? TSK_pvg_get_timer() : 0;
  if (ctx && (ctx->cpsr & MEM_CPSR_MODE) == MEM_CPSR_USR) {
    // A process's own fault: the process manager logs the record, ends the process and
    // restarts it.
    TSK_pvg_kill_process(TSK_PROC_CALLER, 1, r, &rec);
  } else {
    static const char KRNL[] = "krnl fault";
    memcpy(rec.msg, KRNL, sizeof KRNL);
    // A kernel fault that nothing can handle: the error log's fatal report logs it and stops
    // the unit.
    hwm_fatal_halt(r, &rec);
  }
  return r;
}
