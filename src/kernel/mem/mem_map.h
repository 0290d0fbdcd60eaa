// Address spaces and region mapping: one first-level table per process slot, regions put onto
// frames with sections, large and small pages, and the access-class table.
#pragma once
#include <cstdint>

#include "mem_alloc.h"

struct mem_area;   // a memory area of an address space
struct utl_rb_node;

enum : uint32_t {
  MEM_ASPACE_CNT = 30,     // one per process slot; 0 is the kernel's
  MEM_ASPACE_BOOT = 30,    // current address space before any was chosen
  MEM_L1_ENTRIES = 4096,
};

// Address space of one process slot.
struct mem_aspace {
  mem_list areas;            // memory areas sorted by address
  utl_rb_node* tree;         // red-black tree of the areas by start address
  mem_area* last;            // the area found last
  uint32_t area_cnt;
  uint32_t mapped_pages;
  uint32_t populated_pages;  // populated at map time
  uint32_t resident_pages;
  uint32_t minor_faults;
  uint32_t major_faults;
  uint32_t* l1;              // first-level table, 4096 entries
};

extern "C" {
extern mem_aspace mem_aspace_tbl[MEM_ASPACE_CNT];
// Access permission by access class.
extern const uint8_t mem_acc_cls_tbl[8];

// mem_map_region (declared with the request in mem_user.h) after checking the permission bits
// of the attribute word against the access class in bits 8..10 of the request's class word; a
// mismatch is reported and the region is mapped all the same.
int32_t mem_map_region_checked(mem_map_req* req);
// Frees the coarse tables of count 1 MB slots from `first` on, under the page-table lock.
void mem_pt_free_range(mem_aspace* as, uint32_t first, uint32_t count);
// Address space whose tables are used when none is given; 0 leaves the choice unchanged unless
// it is still the boot value 30.
void mem_set_current_aspace(uint32_t idx);
uint32_t mem_get_current_aspace(void);
}

// Boot: every first-level table and address-space record empty, the boot value current.
void mem_map_boot(void);
// First-level table of the current address space (the kernel's while none was chosen).
uint32_t* mem_current_l1(void);
