// Memory areas of the process address spaces: files and anonymous memory mapped at simulated
// virtual addresses, populated at map time, and handed to the caller as the host address of
// their pages.
#pragma once
#include <cstdint>

#include "mem_map.h"
#include "mem_page_cache.h"
#include "mem_page_utl.h"
#include "utl.h"

struct fil_file;

// Area flags beyond the ones of mem_page_utl.h.
enum : uint32_t {
  MEM_AREA_EXEC = 0x4,
  MEM_AREA_SHARED = 0x8,
  MEM_AREA_MAYREAD = 0x10,
  MEM_AREA_MAYWRITE = 0x20,
  MEM_AREA_MAYEXEC = 0x40,
  MEM_AREA_MAYSHARE = 0x80,
  MEM_AREA_DENYWRITE = 0x800,
  MEM_AREA_POPULATE = 0x2000,
  MEM_AREA_NORA = 0x10000,
};

// Protection and flags of mem_mmap.
enum : uint32_t {
  MEM_PROT_EXEC = 0x1,
  MEM_PROT_WRITE = 0x2,
  MEM_PROT_READ = 0x4,
  MEM_MMAP_FIXED = 0x1,
  MEM_MMAP_SHARED = 0x2,
  MEM_MMAP_PRIVATE = 0x4,
  MEM_MMAP_POPULATE = 0x8,
  MEM_MMAP_DENYWRITE = 0x10,
  MEM_MMAP_NORA = 0x20,
};

enum : uint32_t {
  MEM_AREA_CNT = 750,
  MEM_AREAS_PER_SPACE = 24,
  MEM_MAP_BASE = 0x50000000u,
  MEM_MAP_END = 0x60000000u,
  MEM_AREA_MAX = 0x8000000u,
  MEM_SPACE_MAX = 0x9600FFFu,
  MEM_CONTIG_MAX = 511,
  MEM_RA_PAGES = 16,
};

struct mem_area;
struct mem_area_ops {
  mem_page* (*nopage)(mem_area* a, uint32_t addr);
};

struct mem_area {
  mem_aspace* as;
  uint32_t start;
  uint32_t end;
  uint32_t host_start;
  uint32_t host_end;
  mem_list link;           // the address space's list, sorted by start
  uint32_t prot;           // page protection
  uint32_t flags;          // MEM_AREA_*
  utl_rb_node node;
  mem_list file_link;      // in the mapping's private or shared list
  const mem_area_ops* ops;
  uint32_t pgoff;
  fil_file* file;
  bool used;
};

// Register frame of a processor fault, as the fault record carries it.
struct mem_fault_ctx {
  uint32_t r[13];
  uint32_t sp;
  uint32_t lr;
  uint32_t cpsr;
  uint32_t pc;
  uint32_t fsr;
  uint32_t faddr;
};
static_assert(sizeof(mem_fault_ctx) == 76);

enum : uint32_t {
  MEM_FSR_WRITE = 0x800,        // the faulting access was a write
  MEM_FSR_SECT_XLATE = 5,       // translation fault of a section (status bits 0..3 and 10)
  MEM_FSR_PAGE_XLATE = 7,       // translation fault of a page
  MEM_CPSR_MODE = 0x1F,
  MEM_CPSR_USR = 0x10,          // user mode
  MEM_FAULT_TOP = 0x5FFFFFFFu,  // highest address a process may fault on
};

extern "C" {
// Entry of the processor's memory faults. A translation fault (or an instruction fetch) in the
// current process's address space brings the page in: 0. Otherwise the result is -8 (bad
// address), -34 (the area lacks the right), or the error of bringing the page in, and the fault
// ends the current process (user mode) or goes to the error log as a kernel fault.
int32_t mem_handle_fault(const mem_fault_ctx* ctx, uint32_t fsr, uint32_t addr, bool ifetch);
// Unmaps [addr, addr + len) of the calling process; addr is the host address mem_mmap
// returned. 0, -15 or -26.
int32_t mem_unmap(uint32_t addr, uint32_t len);
void mem_vma_close_proc(uint32_t idx);
}

// Maps a file (null: anonymous memory) into the calling process: the host address of the
// populated pages, or an error code.
int32_t mem_mmap(fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot, uint32_t flags);
// The same for a given address space.
int32_t mem_mmap_in(uint32_t aspace, fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot,
                    uint32_t flags);
int32_t mem_unmap_in(uint32_t aspace, uint32_t addr, uint32_t len);
void mem_release_aspace(uint32_t idx);
mem_area* mem_find_area(mem_aspace* as, uint32_t addr);
mem_area* mem_find_area_prev(mem_aspace* as, uint32_t addr, mem_area** prev);
uint32_t mem_areas_in_use(void);
void mem_vma_boot(void);

// File mapping (mem_filemap).
int32_t mem_file_mmap(fil_file* file, mem_area* area);
// Makes the area's file range cached and contiguous in RAM: 0 or an error.
int32_t mem_filemap_contig(mem_area* area);
// Page-table population (mem_page_utl): makes every page of a new area present.
int32_t mem_populate_area(mem_area* area);
// The fault path of one page of an area (mem_page_utl): 0, -26 or -8.
int32_t mem_fault_page(mem_area* area, uint32_t virt, bool write);
