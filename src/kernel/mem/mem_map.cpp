// Region mapping: backs a region of an address space with frames and records where it lies.
// The records stand where the per-process page tables go; lookups answer from them.
#include "mem_frames.h"
#include "mem_user.h"

static const int32_t ERR_NOMEM = -26;

enum { MAX_REGIONS = 512 };
static struct {
  uint8_t aspace;
  uint32_t virt, size, phys;
} g_regions[MAX_REGIONS];
static uint32_t g_region_count;

void mem_map_reset() { g_region_count = 0; }

static void record_region(const mem_map_req* req) {
  for (uint32_t i = 0; i < g_region_count; ++i) {
    if (g_regions[i].aspace == req->aspace && g_regions[i].virt == req->virt) {
      g_regions[i].size = req->size;
      g_regions[i].phys = req->phys;
      return;
    }
  }
  if (g_region_count < MAX_REGIONS) g_regions[g_region_count++] = {req->aspace, req->virt, req->size, req->phys};
}

extern "C" int32_t mem_map_region(mem_map_req* req) {
  if (!req) return -15;
  if (req->options & MEM_MAP_ALLOC) {
    uint32_t pages = (req->size + MEM_PAGE - 1) / MEM_PAGE;
    uint32_t align = (req->options & MEM_MAP_SECTIONS_ONLY) ? 256 : (req->size > 65536 ? 16 : 1);
    uint32_t phys = mem_frames_take(pages ? pages : 1, align);
    if (!phys) return ERR_NOMEM;
    req->phys = phys;
  }
  record_region(req);
  return 0;
}

extern "C" uint32_t mem_region_lookup(uint32_t aspace, uint32_t virt) {
  for (uint32_t i = 0; i < g_region_count; ++i) {
    const auto& r = g_regions[i];
    if (r.aspace == aspace && virt >= r.virt && virt - r.virt < r.size) return r.phys + (virt - r.virt);
  }
  return 0;
}
