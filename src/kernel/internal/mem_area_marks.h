// The self-tests' note of a process's mapped areas before a case: the case gives back every area
// it added (descriptors of other sizes that share a slot unmap only part of a mapping they
// displace, and loaded images keep theirs while their handles stay open).
#pragma once
#include <cstdint>

#include "mem_krnl.h"

struct mem_area_marks {
  uint32_t proc;
  uint32_t count;
  uint32_t start[MEM_AREAS_PER_SPACE];
};

// The calling process's areas as they stand.
void mem_area_marks_take(mem_area_marks* m);
// Unmaps each area of the process that the marks do not name.
void mem_unmap_unmarked(const mem_area_marks* m);
