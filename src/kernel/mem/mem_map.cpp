// Region mapping: the per-process first-level tables and the entries that put a region of
// simulated virtual addresses onto frames (1 MB sections, 64 KB large pages, 4 KB small pages),
// optionally backed by newly allocated frames and copied into every other address space.
#include "mem_krnl.h"

#include <cstring>

#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_map";
static const uint32_t MB = 0x100000;
static const uint32_t LARGE = 0x10000;

mem_aspace mem_aspace_tbl[MEM_ASPACE_CNT];
const uint8_t mem_acc_cls_tbl[8] = {0, 2, 3, 3, 2, 2, 3, 3};

alignas(16384) static uint32_t g_l1[MEM_ASPACE_CNT][MEM_L1_ENTRIES];
static uint32_t g_cur = MEM_ASPACE_BOOT;

void mem_map_boot(void) {
  memset(g_l1, 0, sizeof g_l1);
  memset(mem_aspace_tbl, 0, sizeof mem_aspace_tbl);
  for (uint32_t i = 0; i < MEM_ASPACE_CNT; ++i) {
    mem_aspace& as = mem_aspace_tbl[i];
    as.areas.next = as.areas.prev = &as.areas;
    as.l1 = g_l1[i];
  }
  g_cur = MEM_ASPACE_BOOT;
  mem_pt_reset();
  mem_vma_boot();
  mem_cache_boot();
}

extern "C" void mem_set_current_aspace(uint32_t idx) {
  if (idx >= MEM_ASPACE_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no such address space");
    return;
  }
  if (idx == 0 && g_cur != MEM_ASPACE_BOOT) return;
  g_cur = idx;
}

extern "C" uint32_t mem_get_current_aspace(void) { return g_cur; }

uint32_t* mem_current_l1(void) { return g_l1[g_cur < MEM_ASPACE_CNT ? g_cur : 0]; }

// ---- entry values from the attribute word ----

static uint32_t attr_ap(uint32_t attr) { return (attr >> MEM_ATTR_AP_SHIFT) & 3; }
static uint32_t attr_cb(uint32_t attr) {
  uint32_t cb = 0;
  if (attr & MEM_ATTR_BUF) cb |= MEM_PTE_BUF;
  if (attr & MEM_ATTR_CACHE) cb |= MEM_PTE_CACHE;
  return cb;
}
static uint32_t section_entry(uint32_t phys, uint32_t attr) {
  uint32_t domain = (attr >> MEM_ATTR_DOMAIN_SHIFT) & 0xF;
  return (phys & MEM_L1_SECTION_MASK) | attr_ap(attr) << 10 | domain << 5 | MEM_L1_SECTION_BIT4 | attr_cb(attr) |
         MEM_L1_SECTION;
}
// The four permission fields of a page entry, written alike.
static uint32_t page_bits(uint32_t attr) { return attr_ap(attr) * 0x550 | attr_cb(attr); }
static uint32_t large_entry(uint32_t phys, uint32_t attr) {
  return (phys & MEM_PTE_LARGE_MASK) | page_bits(attr) | MEM_PTE_LARGE_X | MEM_PTE_LARGE;
}
static uint32_t small_entry(uint32_t phys, uint32_t attr) {
  return (phys & MEM_PTE_SMALL_MASK) | page_bits(attr) | MEM_PTE_SMALL;
}

// ---- one address space ----

// Clears what a mapping of [virt, virt + size) wrote (virt page aligned); tables stay.
static void clear_entries(uint32_t* l1, uint32_t virt, uint64_t size) {
  while (size) {
    uint32_t* slot = &l1[virt >> 20];
    uint32_t step = MEM_PAGE;
    if ((*slot & MEM_L1_TYPE) == MEM_L1_SECTION) {
      *slot = 0;
      step = MB - (virt & (MB - 1));
    } else if ((*slot & MEM_L1_TYPE) == MEM_L1_COARSE) {
      auto* pt = static_cast<uint32_t*>(mem_host_ptr(*slot & MEM_L1_TABLE_MASK));
      mem_pt_set(&pt[(virt >> 12) & 0xFF], 0);
    }
    if (step >= size) break;
    size -= step;
    virt += step;
  }
}

// Writes the entries of one region into one address space under the page-table lock.
static int32_t map_one(uint32_t aspace, uint32_t phys, uint32_t virt, uint32_t size, uint32_t attr, uint8_t options) {
  uint32_t* l1 = g_l1[aspace];
  uint64_t left = static_cast<uint64_t>(size) + (virt & (MEM_PAGE - 1));
  virt &= ~(MEM_PAGE - 1);
  const uint32_t start = virt;
  const uint64_t whole = left;
  mem_guard g{TSK_MEM_PAGE_TABLE_SMPHR, false};
  if (!mem_guard_take(&g)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "page-table lock not had");
    return ERR_NOMEM;
  }
  while (left) {
    uint32_t* slot = &l1[virt >> 20];
    uint32_t step;
    bool mb_aligned = ((virt | phys) & (MB - 1)) == 0;
    if ((options & MEM_MAP_SECTIONS_ONLY) || ((options & MEM_MAP_SECTIONS) && left > MB && mb_aligned)) {
      if ((*slot & MEM_L1_TYPE) == MEM_L1_COARSE) mem_pt_put(slot);   // its table would be lost
      *slot = section_entry(phys, attr);
      step = MB;
    } else {
      uint32_t* pt = mem_pt_get(slot);
      if (reinterpret_cast<uintptr_t>(pt) < 1024) {
        UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no coarse table for the region");
        clear_entries(l1, start, whole - left);
        mem_guard_give(&g);
        return ERR_NOMEM;
      }
      uint32_t* pte = &pt[(virt >> 12) & 0xFF];
      if (left >= LARGE && ((virt | phys) & (LARGE - 1)) == 0) {
        bool used = false;
        for (uint32_t i = 0; i < MEM_PT_GROUP; ++i) used |= pte[i] != 0;
        if (used) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "large page over entries in use");
        mem_pt_set(pte, large_entry(phys, attr));
        step = LARGE;
      } else {
        mem_pt_set(pte, small_entry(phys, attr));
        step = MEM_PAGE;
      }
    }
    if (step >= left) break;
    left -= step;
    virt += step;
    phys += step;
  }
  mem_guard_give(&g);
  return ERR_OK;
}

// Option 0x08: the region's frames, found through the source space, in every other space.
static int32_t map_copies(const mem_map_req* req) {
  uint32_t virt = req->virt & ~(MEM_PAGE - 1);
  uint32_t size = req->size + (req->virt & (MEM_PAGE - 1));
  uint32_t phys = mem_virt_to_host(virt, g_l1[req->aspace]);
  if (!phys) return ERR_NOMEM;
  uint32_t attr = req->attr;
  uint32_t cls = req->acc_cls & 7;
  if (cls) attr = (attr & ~(3u << MEM_ATTR_AP_SHIFT)) | uint32_t{mem_acc_cls_tbl[cls]} << MEM_ATTR_AP_SHIFT;
  uint8_t options = req->options & static_cast<uint8_t>(~(MEM_MAP_ALLOC | MEM_MAP_ALL_SPACES));
  for (uint32_t i = 0; i < MEM_ASPACE_CNT; ++i) {
    if (i == req->aspace) continue;
    if (map_one(i, phys, virt, size, attr, options) != ERR_OK) {
      for (uint32_t j = 0; j < i; ++j)
        if (j != req->aspace) clear_entries(g_l1[j], virt, size);
      return ERR_NOMEM;
    }
  }
  return ERR_OK;
}

extern "C" int32_t mem_map_region(mem_map_req* req) {
  if (!req || req->aspace >= MEM_ASPACE_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad region request");
    return ERR_INVAL;
  }
  if (!req->size) return ERR_OK;
  mem_page* run = nullptr;
  uint32_t pages = 0;
  uint32_t phys_given = req->phys;
  if (req->options & MEM_MAP_ALLOC) {
    // Every page the entries will cover gets a frame: the part of the first page in front of
    // the virtual address counts, and sections cover whole megabytes.
    uint64_t bytes = static_cast<uint64_t>(req->size) + (req->virt & (MEM_PAGE - 1));
    uint64_t unit = (req->options & MEM_MAP_SECTIONS_ONLY) ? MB : MEM_PAGE;
    pages = static_cast<uint32_t>((bytes + unit - 1) / unit * unit / MEM_PAGE);
    uint32_t align = (req->options & MEM_MAP_SECTIONS_ONLY) ? MB : req->size > LARGE ? LARGE : MEM_PAGE;
    run = mem_pages_alloc(pages, align);
    if (mem_is_err(run)) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL | UTL_RPT_HALT, "no frames for the region");
      return ERR_NOMEM;
    }
    req->phys = run->addr;
  }
  int32_t r = map_one(req->aspace, req->phys, req->virt, req->size, req->attr, req->options);
  if (r == ERR_OK && (req->options & MEM_MAP_ALL_SPACES)) {
    r = map_copies(req);
    if (r != ERR_OK)
      clear_entries(g_l1[req->aspace], req->virt & ~(MEM_PAGE - 1), req->size + (req->virt & (MEM_PAGE - 1)));
  }
  if (r != ERR_OK && run) {
    for (uint32_t i = 0; i < pages; ++i) mem_page_free(run + i);
    req->phys = phys_given;
  }
  return r;
}

extern "C" int32_t mem_map_region_checked(mem_map_req* req) {
  if (req && attr_ap(req->attr) != mem_acc_cls_tbl[(req->acc_cls >> 8) & 7])
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "permission does not match the access class");
  return mem_map_region(req);
}

extern "C" void mem_pt_free_range(mem_aspace* as, uint32_t first, uint32_t count) {
  if (!as || !as->l1) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no address space");
    return;
  }
  if (first >= MEM_L1_ENTRIES) return;
  if (count > MEM_L1_ENTRIES - first) count = MEM_L1_ENTRIES - first;
  mem_guard g{TSK_MEM_PAGE_TABLE_SMPHR, false};
  if (!mem_guard_take(&g)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "page-table lock not had");
    return;
  }
  for (uint32_t i = first; i < first + count; ++i)
    if ((as->l1[i] & MEM_L1_TYPE) == MEM_L1_COARSE) mem_pt_put(&as->l1[i]);
  mem_guard_give(&g);
}
