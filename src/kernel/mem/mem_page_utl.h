// Page-table entries in the short-descriptor format: coarse second-level tables, entry writes
// that keep large-page groups whole, and the entry values of file and anonymous pages.
//
// First-level entry (4096 per address space, 1 MB each): low two bits 0 fault, 1 coarse table
// (bits 31..10 the table's host address, bits 8..5 domain), 2 section (bits 31..20 the frame
// address of 1 MB, bits 11..10 access permission, bits 8..5 domain, bit 4 set, bits 3 and 2
// cache and buffer).
// Second-level entry (256 per coarse table, 4 KB each): low two bits 0 fault, 1 large page
// (64 KB, bits 31..16 frame address, bit 12 set, the same entry in all 16 slots of its group),
// 2 small page (bits 31..12 frame address). Bits 11..4 hold four access-permission fields
// written alike (0xFF0 read-write, 0xAA0 read-only for user mode); bits 3 and 2 cache and buffer.
#pragma once
#include <cstdint>

#include "mem_alloc.h"

enum : uint32_t {
  MEM_L1_FAULT = 0,
  MEM_L1_COARSE = 1,
  MEM_L1_SECTION = 2,
  MEM_L1_TYPE = 3,
  MEM_L1_NEW_TABLE = 0x200,       // carried by the entry of a newly created coarse table
  MEM_L1_SECTION_BIT4 = 0x10,
  MEM_L1_TABLE_MASK = 0xFFFFFC00u,
  MEM_L1_SECTION_MASK = 0xFFF00000u,

  MEM_PTE_FAULT = 0,
  MEM_PTE_LARGE = 1,
  MEM_PTE_SMALL = 2,
  MEM_PTE_TYPE = 3,
  MEM_PTE_BUF = 0x4,
  MEM_PTE_CACHE = 0x8,
  MEM_PTE_RW = 0xFF0,
  MEM_PTE_RO = 0xAA0,
  MEM_PTE_BITS = 0xFFC,           // permission, cache and buffer bits
  MEM_PTE_LARGE_X = 0x1000,       // set in every large-page entry
  MEM_PTE_SMALL_MASK = 0xFFFFF000u,
  MEM_PTE_LARGE_MASK = 0xFFFF0000u,

  MEM_PT_ENTRIES = 256,
  MEM_PT_GROUP = 16,              // slots of one large page
  MEM_PT_MAX = 1200,              // coarse-table frames in existence at once
};

// Area flags that decide an entry's value (the memory areas' flag word).
enum : uint32_t {
  MEM_AREA_READ = 0x1,
  MEM_AREA_WRITE = 0x2,
  MEM_AREA_UNBUFFERED = 0x100000,
  MEM_AREA_UNCACHED = 0x200000,
};

extern "C" {
// The coarse table of a first-level entry; an empty entry gets a new zeroed table frame. Null
// when the entry holds a section, when the table frames are used up (reported) or when no frame
// can be had. Caller holds the page-table lock.
uint32_t* mem_pt_get(uint32_t* l1_entry);
// Clears a first-level entry and frees its coarse table frame.
void mem_pt_put(uint32_t* l1_entry);
// Writes one second-level entry: a large-page value fills its whole group, a write into a
// large-page group first splits it into 16 small pages, and a small-page write that completes
// 16 consecutive frames with equal bits merges the group back into a large page.
void mem_pt_set(uint32_t* pte, uint32_t value);
// Entry value for a frame of an area with the given flags; 0 (reported) when the area is
// neither readable nor writable.
uint32_t mem_pte_make(const mem_page* pg, uint32_t area_flags, bool large);
uint32_t mem_pt_count(void);   // coarse-table frames in existence
}

// Boot: no coarse table exists any more.
void mem_pt_reset(void);

// Host address of the frame that second-level entry `e` in slot `slot` maps (0 for a fault).
inline uint32_t mem_pte_frame(uint32_t e, uint32_t slot) {
  switch (e & MEM_PTE_TYPE) {
    case MEM_PTE_LARGE: return (e & MEM_PTE_LARGE_MASK) + (slot % MEM_PT_GROUP) * MEM_PAGE;
    case MEM_PTE_FAULT: return 0;
    default: return e & MEM_PTE_SMALL_MASK;
  }
}
