// Process index of a simulated address, shared by the task start-up and the memory self-tests:
// each 32 MB window below 0x3C000000 belongs to the process slot of the same index, and every
// address above them to the kernel's own process 0.
#include "mem_krnl.h"

static const uint8_t SLOT_SPACE[MEM_ASPACE_CNT] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                       15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};

extern "C" uint32_t mem_proc_of_addr(uint32_t addr) {
  if (addr >= 0x3C000000u) return 0;
  return SLOT_SPACE[addr >> 25];
}

extern "C" uint32_t mem_addr_space_of(uint32_t addr) { return mem_proc_of_addr(addr); }
