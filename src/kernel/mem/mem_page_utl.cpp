// Page-table entries: coarse second-level tables, each in a frame of its own (1200 at most),
// entry writes that keep the 16-slot groups of large pages whole, the entry values of file
// and anonymous pages, and the population of new memory areas.
#include "mem_krnl.h"

#include <cstring>

#include "fil_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_page_utl";

static uint32_t g_pt_frames;   // coarse-table frames in existence

void mem_pt_reset(void) { g_pt_frames = 0; }

extern "C" uint32_t mem_pt_count(void) { return g_pt_frames; }

extern "C" uint32_t* mem_pt_get(uint32_t* l1_entry) {
  if (!l1_entry) return nullptr;
  uint32_t e = *l1_entry;
  if ((e & MEM_L1_TYPE) == MEM_L1_COARSE) return static_cast<uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK));
  if ((e & MEM_L1_TYPE) != MEM_L1_FAULT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "slot is not a coarse table");
    return nullptr;
  }
  if (g_pt_frames >= MEM_PT_MAX) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "page-table frames used up");
    return nullptr;
  }
  mem_page* pg = mem_page_alloc();
  if (mem_is_err(pg)) return nullptr;
  memset(mem_host_ptr(pg->addr), 0, MEM_PAGE);
  ++g_pt_frames;
  *l1_entry = pg->addr | MEM_L1_NEW_TABLE | MEM_L1_COARSE;
  return static_cast<uint32_t*>(mem_host_ptr(pg->addr));
}

extern "C" void mem_pt_put(uint32_t* l1_entry) {
  if (!l1_entry) return;
  uint32_t e = *l1_entry;
  *l1_entry = 0;
  if ((e & MEM_L1_TYPE) != MEM_L1_COARSE) return;
  mem_page* pg = mem_page_desc(e & MEM_PTE_SMALL_MASK);
  if (!pg) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "coarse table outside RAM");
    return;
  }
  mem_page_free(pg);
  if (g_pt_frames) --g_pt_frames;
}

// The large-page entries of a group become small pages of their consecutive frames.
static void split_group(uint32_t* grp) {
  for (uint32_t i = 0; i < MEM_PT_GROUP; ++i) {
    uint32_t e = grp[i];
    if ((e & MEM_PTE_TYPE) == MEM_PTE_LARGE)
      grp[i] = ((e & MEM_PTE_LARGE_MASK) + i * MEM_PAGE) | (e & MEM_PTE_BITS) | MEM_PTE_SMALL;
  }
}

// A group of 16 small pages of consecutive frames from a 64 KB boundary, all with the same bits,
// becomes one large page.
static void merge_group(uint32_t* grp) {
  uint32_t s0 = grp[0];
  if ((s0 & MEM_PTE_TYPE) != MEM_PTE_SMALL || (s0 & ~MEM_PTE_LARGE_MASK & MEM_PTE_SMALL_MASK) != 0) return;
  for (uint32_t i = 1; i < MEM_PT_GROUP; ++i)
    if (grp[i] != s0 + i * MEM_PAGE) return;
  uint32_t large = (s0 & MEM_PTE_LARGE_MASK) | (s0 & MEM_PTE_BITS) | MEM_PTE_LARGE_X | MEM_PTE_LARGE;
  for (uint32_t i = 0; i < MEM_PT_GROUP; ++i) grp[i] = large;
}

extern "C" void mem_pt_set(uint32_t* pte, uint32_t value) {
  if (!pte) return;
  // Groups are 64-byte aligned inside their table.
  auto* grp = reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(pte) & ~static_cast<uintptr_t>(63));
  if ((value & MEM_PTE_TYPE) == MEM_PTE_LARGE) {
    for (uint32_t i = 0; i < MEM_PT_GROUP; ++i) grp[i] = value;
    return;
  }
  if ((*pte & MEM_PTE_TYPE) == MEM_PTE_LARGE) split_group(grp);
  *pte = value;
  if ((value & MEM_PTE_TYPE) == MEM_PTE_SMALL) merge_group(grp);
}

extern "C" uint32_t mem_pte_make(const mem_page* pg, uint32_t area_flags, bool large) {
  uint32_t ap;
  if (area_flags & MEM_AREA_WRITE) {
    ap = MEM_PTE_RW;
  } else if (area_flags & MEM_AREA_READ) {
    ap = MEM_PTE_RO;
  } else {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "area neither readable nor writable");
    return 0;
  }
  uint32_t addr = mem_page_addr(pg);
  uint32_t v = ap | MEM_PTE_CACHE | MEM_PTE_BUF;
  if (large)
    v |= (addr & MEM_PTE_LARGE_MASK) | MEM_PTE_LARGE_X | MEM_PTE_LARGE;
  else
    v |= (addr & MEM_PTE_SMALL_MASK) | MEM_PTE_SMALL;
  if (area_flags & MEM_AREA_UNCACHED) v &= ~MEM_PTE_CACHE;
  if (area_flags & MEM_AREA_UNBUFFERED) v &= ~MEM_PTE_BUF;
  return v;
}

// ---- population of new areas ----


// Enters one page into the area's table entry; the frame's reference passes to the entry.
static int32_t enter_page(mem_area* a, uint32_t virt, mem_page* pg) {
  mem_aspace* as = a->as;
  uint32_t* pt = mem_pt_get(&as->l1[virt >> 20]);
  if (reinterpret_cast<uintptr_t>(pt) < 1024) return ERR_NOMEM;
  uint32_t* pte = &pt[(virt >> 12) & 0xFF];
  if (*pte) {
    // Entered meanwhile by another path: refreshed, a minor fault.
    ++as->minor_faults;
    return ERR_INVAL;
  }
  mem_pt_set(pte, mem_pte_make(pg, a->flags, false));
  ++as->resident_pages;
  return ERR_OK;
}

int32_t mem_populate_area(mem_area* a) {
  uint32_t pages = (a->end - a->start) / MEM_PAGE;
  if (a->file) {
    int32_t r = mem_filemap_contig(a);
    if (r != ERR_OK) return r;
  }
  // Anonymous memory comes as one run of frames, so that its host address spans the area.
  mem_page* run = nullptr;
  if (!a->file) {
    run = mem_pages_alloc(pages, pages >= MEM_PT_GROUP ? uint32_t{MEM_PT_GROUP} * MEM_PAGE : uint32_t{MEM_PAGE});
    if (mem_is_err(run)) return ERR_NOMEM;
  }
  mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
  mem_hold_take(&pt, -1);
  int32_t r = ERR_OK;
  for (uint32_t i = 0; i < pages && r == ERR_OK; ++i) {
    uint32_t virt = a->start + i * MEM_PAGE;
    mem_page* pg;
    if (run) {
      pg = run + i;
      memset(mem_host_ptr(pg->addr), 0, MEM_PAGE);
      pg->ref_cnt = 1;
    } else {
      pg = a->ops && a->ops->nopage ? a->ops->nopage(a, virt) : nullptr;
      if (!pg) {
        r = ERR_DATA_ABORT;
        break;
      }
      ++a->as->major_faults;
    }
    if (i == 0) a->host_start = pg->addr;
    if (enter_page(a, virt, pg) != ERR_OK) {
      if (run) {
        pg->ref_cnt = 0;
        mem_page_free(pg);
      } else {
        mem_cache_put(pg);
      }
      r = ERR_NOMEM;
    }
  }
  if (r != ERR_OK && run) {
    // Frames not yet entered go back; entered ones are released by the unmap that follows.
    for (uint32_t i = 0; i < pages; ++i)
      if (run[i].ref_cnt == 0 && run[i].flags) mem_page_free(run + i);
  }
  mem_hold_give(&pt);
  return r;
}

// ---- the fault path of one page ----

// Makes the page at virt of an area present: an entry that holds a frame already is refreshed (a
// write to a shared file page marks it dirty) and counts as a minor fault; otherwise the page
// comes from the area's nopage, or for anonymous memory from a new zeroed frame (a 64 KB large
// page when the group is aligned, empty and wholly inside the area), and counts as a major fault.
// 0, -26 when no table or frame can be had, -8 when the area has no page there.
int32_t mem_fault_page(mem_area* a, uint32_t virt, bool write) {
  if (!a || !a->as || virt < a->start || virt >= a->end) return ERR_DATA_ABORT;
  const uint32_t group_bytes = uint32_t{MEM_PT_GROUP} * MEM_PAGE;
  mem_aspace* as = a->as;
  virt &= ~(MEM_PAGE - 1);
  mem_hold ptl{TSK_MEM_PAGE_TABLE_SMPHR, false};
  mem_hold_take(&ptl, -1);
  uint32_t* pt = mem_pt_get(&as->l1[virt >> 20]);
  if (reinterpret_cast<uintptr_t>(pt) < 1024) {
    mem_hold_give(&ptl);
    return ERR_NOMEM;
  }
  uint32_t slot = (virt >> 12) & 0xFF;
  uint32_t* pte = &pt[slot];
  if (*pte & MEM_PTE_TYPE) {
    if (write && a->file && (a->flags & MEM_AREA_SHARED)) {
      mem_page* pg = mem_page_desc(mem_pte_frame(*pte, slot));
      if (pg && pg->owner) mem_page_set_dirty(pg);
    }
    ++as->minor_faults;
    mem_hold_give(&ptl);
    return ERR_OK;
  }
  int32_t r = ERR_OK;
  if (a->file || (a->ops && a->ops->nopage)) {
    mem_page* pg = a->ops && a->ops->nopage ? a->ops->nopage(a, virt) : nullptr;
    if (!pg) {
      r = ERR_DATA_ABORT;
    } else if (*pte & MEM_PTE_TYPE) {
      mem_cache_put(pg);   // entered meanwhile by another path
      ++as->minor_faults;
    } else {
      mem_pt_set(pte, mem_pte_make(pg, a->flags, false));
      if (write && (a->flags & MEM_AREA_SHARED) && pg->owner) mem_page_set_dirty(pg);
      ++as->resident_pages;
      ++as->major_faults;
    }
    mem_hold_give(&ptl);
    return r;
  }
  uint32_t* grp = pt + (slot & ~(MEM_PT_GROUP - 1));
  bool group_free = (virt & (group_bytes - 1)) == 0 &&
                    static_cast<uint64_t>(virt) + group_bytes <= a->end;
  for (uint32_t i = 0; i < MEM_PT_GROUP && group_free; ++i) group_free = grp[i] == 0;
  mem_page* run = group_free ? mem_pages_alloc(MEM_PT_GROUP, group_bytes) : nullptr;
  if (!mem_is_err(run)) {
    memset(mem_host_ptr(run->addr), 0, group_bytes);
    for (uint32_t i = 0; i < MEM_PT_GROUP; ++i) run[i].ref_cnt = 1;
    mem_pt_set(pte, mem_pte_make(run, a->flags, true));
    as->resident_pages += MEM_PT_GROUP;
  } else {
    mem_page* pg = mem_page_alloc();
    if (mem_is_err(pg)) {
      mem_hold_give(&ptl);
      return ERR_NOMEM;
    }
    memset(mem_host_ptr(pg->addr), 0, MEM_PAGE);
    pg->ref_cnt = 1;
    mem_pt_set(pte, mem_pte_make(pg, a->flags, false));
    ++as->resident_pages;
  }
  ++as->major_faults;
  mem_hold_give(&ptl);
  return ERR_OK;
}

extern "C" uint32_t mem_pages_take_all(void) {
  uint32_t chain = 0;
  for (uint32_t i = 0; i < mem_pool.total; ++i) {
    mem_page* pg = mem_page_alloc();
    if (mem_is_err(pg)) break;
    *static_cast<uint32_t*>(mem_host_ptr(pg->addr)) = chain;
    chain = pg->addr;
  }
  return chain;
}

extern "C" void mem_pages_give_back(uint32_t chain) {
  for (uint32_t i = 0; chain && i < mem_pool.total; ++i) {
    mem_page* pg = mem_page_desc(chain);
    chain = *static_cast<const uint32_t*>(mem_host_ptr(chain));
    mem_page_free(pg);
  }
}
