// Address translation through the page tables of an address space.
#pragma once
#include <cstdint>

#include "mem_map.h"

enum : uint32_t {
  MEM_WINDOW_END = 0xA1407FFFu,   // last address of the boot frames in the physical window
};

extern "C" {
// Descriptor of the frame behind a virtual page; null when the page is not present (sections
// are not looked through).
mem_page* mem_page_of(const mem_aspace* as, uint32_t virt);
// Host address behind a virtual address of a first-level table (null: the current address
// space's); addresses inside RAM are returned unchanged; an unmapped address is reported and
// gives 0.
uint32_t mem_virt_to_host(uint32_t virt, const uint32_t* l1);
// The lowest virtual address from `start` on that maps a host address (null table: the current
// address space's); addresses of the boot window 0xA0000000..0xA1407FFF are returned
// unchanged; 0 when none maps it.
uint32_t mem_host_to_virt(uint32_t host, uint32_t start, const uint32_t* l1);
// Host address of virtual address `virt` of the current address space and, in *run, how many
// bytes from there (at most length) are contiguous in host memory.
uint32_t mem_virt_run(uint32_t virt, uint32_t length, uint32_t* run);
}
