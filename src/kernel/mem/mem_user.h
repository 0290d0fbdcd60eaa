// Memory services that every kernel area uses: the simulated RAM block, region mapping, and the
// primitives through which kernel services read and write their callers' memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "plat_simmem.h"

enum : uint32_t {
  MEM_RAM_PHYS = 0xA0000000u,        // the RAM block's simulated physical window
  MEM_RAM_HOST = 0x40000000u,        // where the block lies in host memory (clear of the
                                     // sanitizers' shadow, which covers the physical window)
  MEM_RAM_SIZE = 0x8000000u,         // 128 MB
  MEM_DESC_OFFSET = 0x1407F40u,      // page descriptors inside RAM
  MEM_BOOT_FRAMES = 5128,            // frames 0..5127 hold the kernel's fixed regions
  MEM_PAGE = 4096,
  MEM_KRNL_TBL_ADDR = 0x5F000000u,   // the task kernel's tables
  MEM_KRNL_TBL_SIZE = 0x200000u,
};

enum : uint8_t {
  MEM_MAP_ALLOC = 0x01,          // back the region with newly allocated frames
  MEM_MAP_SECTIONS = 0x02,       // 1 MB sections where both addresses allow and more than 1 MB remains
  MEM_MAP_SECTIONS_ONLY = 0x04,  // sections only
  MEM_MAP_ALL_SPACES = 0x08,     // copy the mapping into every other address space afterwards
};

// Attribute word of a region-mapping request:
//   bit 0 buffer, bit 1 cache, bits 3..6 domain, bits 8..9 access permission
//   (3 read-write, 2 read-only for user mode; written into all four fields of a page entry).
// The values 0xFF0 (read-write) and 0xAA0 (read-only) of the page entries carry the same
// permission in bits 8..9, so either form may be passed.
enum : uint32_t {
  MEM_ATTR_BUF = 0x1,
  MEM_ATTR_CACHE = 0x2,
  MEM_ATTR_DOMAIN_SHIFT = 3,
  MEM_ATTR_AP_SHIFT = 8,
};

// Region-mapping request.
struct mem_map_req {
  uint8_t aspace;          // address-space index
  uint16_t acc_cls;        // access classes (bits 0..2 copies, bits 8..10 checked variant)
  uint32_t phys;           // filled in when the request allocates frames (their host address)
  uint32_t virt;
  uint32_t size;
  uint32_t attr;           // MEM_ATTR_*
  uint8_t options;         // MEM_MAP_*
};

extern "C" {
// Boot: allocates the RAM block, places and initialises the page descriptors, reserves the
// frames they occupy and the boot frames 0..5127, and empties every page table. 0, or -26 when
// the host refuses the block (-15 when the descriptors do not fit into it).
int32_t mem_init(uint32_t desc_offset, uint32_t ram_size);
// Builds the page-table entries of one region (mem_map.h). 0, -15 for a bad request, -26 when
// frames or table frames cannot be had.
int32_t mem_map_region(mem_map_req* req);

uint32_t mem_copy_from_user(void* dst, const void* user_src, uint32_t n);
uint32_t mem_copy_to_user(void* user_dst, const void* src, uint32_t n);
bool mem_access_ok(int kind, const void* p, uint32_t len);
int32_t mem_get_user_u8(uint8_t* v, const void* p);
int32_t mem_get_user_u16(uint16_t* v, const void* p);
int32_t mem_get_user_u32(uint32_t* v, const void* p);
int32_t mem_put_user_u8(void* p, uint8_t v);
int32_t mem_put_user_u16(void* p, uint16_t v);
int32_t mem_put_user_u32(void* p, uint32_t v);
int32_t mem_strlen_user(const char* p);

uint32_t mem_addr_space_of(uint32_t addr);
}

// Host pointer of a 32-bit address of simulated memory, and the reverse.
inline void* mem_host_ptr(uint32_t addr) { return plat_simmem_ptr(addr); }
inline uint32_t mem_krnl_addr(const void* p) { return plat_simmem_addr(p); }
