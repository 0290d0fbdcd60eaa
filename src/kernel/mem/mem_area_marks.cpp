// The self-tests' note of a process's mapped areas, and the areas added since given back.
#include "mem_area_marks.h"

#include "fil_krnl.h"

namespace {

bool marked(const mem_area_marks* m, uint32_t start) {
  for (uint32_t i = 0; i < m->count; ++i)
    if (m->start[i] == start) return true;
  return false;
}

}  // namespace

void mem_area_marks_take(mem_area_marks* m) {
  m->proc = fil_caller_proc();
  m->count = 0;
  if (m->proc >= MEM_ASPACE_CNT) return;
  mem_aspace* as = &mem_aspace_tbl[m->proc];
  for (mem_list* n = as->areas.next; n != &as->areas && m->count < MEM_AREAS_PER_SPACE; n = n->next)
    m->start[m->count++] = FIL_ENTRY(n, mem_area, link)->start;
}

void mem_unmap_unmarked(const mem_area_marks* m) {
  if (m->proc >= MEM_ASPACE_CNT) return;
  mem_aspace* as = &mem_aspace_tbl[m->proc];
  for (uint32_t round = 0; round < MEM_AREAS_PER_SPACE; ++round) {
    mem_area* added = nullptr;
    for (mem_list* n = as->areas.next; n != &as->areas && !added; n = n->next)
      if (!marked(m, FIL_ENTRY(n, mem_area, link)->start)) added = FIL_ENTRY(n, mem_area, link);
    if (!added) return;
    mem_unmap_in(m->proc, added->start, added->end - added->start);
  }
}
