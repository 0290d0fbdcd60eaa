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
  MEM_MAP_ALLOC = 0x01,
  MEM_MAP_SECTIONS = 0x02,
  MEM_MAP_SECTIONS_ONLY = 0x04,
  MEM_MAP_ALL_SPACES = 0x08,
};

// Region-mapping request.
struct mem_map_req {
  uint8_t aspace;          // address-space index
  uint16_t acc_cls;        // access classes (bits 0..2 copies, bits 8..10 checked variant)
  uint32_t phys;           // filled in when the request allocates frames
  uint32_t virt;
  uint32_t size;
  uint32_t attr;
  uint8_t options;         // MEM_MAP_*
};

extern "C" {
int32_t mem_init(uint32_t desc_offset, uint32_t ram_size);
int32_t mem_map_region(mem_map_req* req);
// Host address behind a virtual address of an address space; 0 when not mapped.
uint32_t mem_region_lookup(uint32_t aspace, uint32_t virt);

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
