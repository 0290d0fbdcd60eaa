// Mapping files: the mmap operation of regular files, the nopage operation that hands a file
// area its cached pages (with read-ahead in 16-page clusters), and the step that makes a
// mapped file range contiguous in RAM so that its host address can be used directly.
#include <cstring>

#include "fil_krnl.h"
#include "mem_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "mem_filemap";

static mem_mapping* mapping_of(const mem_area* a) { return a->file->dentry->inode->mapping; }

static mem_page* file_nopage(mem_area* a, uint32_t addr) {
  fil_inode_obj* ino = a->file->dentry->inode;
  mem_mapping* m = ino->mapping;
  uint32_t index = a->pgoff + (addr - a->start) / MEM_PAGE;
  uint64_t end_pages = (ino->size + MEM_PAGE - 1) / MEM_PAGE;
  if (index >= end_pages) return nullptr;
  mem_page* pg = mem_cache_find(m, index);
  if (!pg) {
    int32_t r;
    uint32_t group = index & ~(MEM_RA_PAGES - 1);
    uint32_t area_left = a->pgoff + (a->end - a->start) / MEM_PAGE;
    if (a->flags & MEM_AREA_NORA) {
      r = mem_cache_read(a->file, index, 1);
    } else if (group >= a->pgoff && area_left - group >= MEM_RA_PAGES) {
      r = mem_cache_read(a->file, group, MEM_RA_PAGES);
      if (r == ERR_NOMEM) r = mem_cache_read(a->file, index, 1);
    } else {
      r = mem_cache_read(a->file, index, 1);
    }
    if (r == ERR_NOMEM) return nullptr;
    pg = mem_cache_find(m, index);
    if (!pg) return nullptr;
  }
  if (!(pg->flags & MEM_PG_UPTODATE) && m->ops && m->ops->readpage) {
    pg->flags |= MEM_PG_LOCKED;
    m->ops->readpage(a->file, pg);
    pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  }
  if (!(pg->flags & MEM_PG_UPTODATE)) {
    mem_cache_put(pg);
    return nullptr;
  }
  return pg;
}

static const mem_area_ops FILE_AREA_OPS = {file_nopage};

int32_t mem_file_mmap(fil_file* file, mem_area* area) {
  mem_mapping* m = file->dentry->inode->mapping;
  if ((area->flags & MEM_AREA_SHARED) && (area->flags & MEM_AREA_MAYWRITE) && (!m->ops || !m->ops->writepage)) {
    UTL_rpt_err(SRC, __LINE__, 0, "shared writable area of a file that cannot be written back");
    return ERR_INVAL;
  }
  if (!m->ops || !m->ops->readpage) return ERR_NOEXEC;
  area->ops = &FILE_AREA_OPS;
  return ERR_OK;
}

// Host address of a cached page of the mapping, 0 when not cached.
static uint32_t cached_addr(mem_mapping* m, uint32_t index, int32_t* refs) {
  mem_page* pg = mem_cache_find(m, index);
  if (!pg) return 0;
  *refs = pg->ref_cnt - 1;   // without this lookup's own
  uint32_t a = pg->addr;
  mem_cache_put(pg);
  return a;
}

// The cached page of a mapping that may move: none when not cached, or when some area maps it
// already (its entries would point at the old frame).
static mem_page* movable_page(mem_mapping* m, uint32_t index) {
  mem_page* pg = mem_cache_find(m, index);
  if (!pg) return nullptr;
  mem_cache_put(pg);
  if (pg->ref_cnt != 1) {
    UTL_rpt_err(SRC, __LINE__, 0, "page to move is mapped elsewhere");
    return nullptr;
  }
  return pg;
}

static int32_t move_page(mem_mapping* m, uint32_t index, uint32_t to) {
  mem_page* pg = movable_page(m, index);
  if (!pg) return ERR_NOMEM;
  return mem_cache_move_page(pg, to) ? ERR_OK : ERR_NOMEM;
}

// Moves pages first..first+n-1 onto a run of n free frames: 0, or -26 when no such run can be
// had or a page cannot move. The run is taken out of the pool as a whole before the first move:
// a move can wait for the page cache, and what runs meanwhile allocates frames too. Frames of
// the run that a failed move leaves unused go back to the pool.
static int32_t move_range(mem_mapping* m, uint32_t first, uint32_t n) {
  mem_page* run = mem_pages_take_free_run(n);
  if (!run) return ERR_NOMEM;
  uint32_t k = 0;
  for (; k < n; ++k) {
    mem_page* pg = movable_page(m, first + k);
    if (!pg || !mem_cache_move_page_onto(pg, run + k)) break;
  }
  if (k == n) return ERR_OK;
  for (uint32_t left = k; left < n; ++left) mem_page_free(run + left);
  return ERR_NOMEM;
}

int32_t mem_filemap_contig(mem_area* a) {
  uint32_t n = (a->end - a->start) / MEM_PAGE;
  if (!a->file || n <= 1) return ERR_OK;
  mem_mapping* m = mapping_of(a);
  if (n > MEM_CONTIG_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "range too long to make contiguous");
    return ERR_INVAL;
  }
  bool missing = false;
  int32_t refs = 0;
  for (uint32_t k = 0; k < n && !missing; ++k) missing = cached_addr(m, a->pgoff + k, &refs) == 0;
  if (missing) {
    int32_t r = mem_cache_read(a->file, a->pgoff, n);
    if (r != ERR_OK) return r;
  }
  if (n > m->nrpages) {
    UTL_rpt_err(SRC, __LINE__, 0, "range beyond the cached pages");
    return ERR_INVAL;
  }
  uint32_t s = TSK_win_dsbl_int();
  // The pages' addresses are compared pairwise; the two that a single break can move past are
  // kept (the second page's and the last but one's).
  uint32_t breaks = 0, at = 0, prev = 0, second = 0, before_last = 0;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t addr = cached_addr(m, a->pgoff + k, &refs);
    if (!addr) {
      if (s) TSK_win_enbl_int();
      return ERR_NOMEM;
    }
    if (k && addr != prev + MEM_PAGE) {
      ++breaks;
      at = k;
    }
    if (k == 1) second = addr;
    if (k == n - 2) before_last = addr;
    prev = addr;
  }
  int32_t r = ERR_OK;
  if (breaks == 1 && at == 1)
    r = move_page(m, a->pgoff, second - MEM_PAGE);
  else if (breaks == 1 && at == n - 1)
    r = move_page(m, a->pgoff + n - 1, before_last + MEM_PAGE);
  else if (breaks)
    r = ERR_NOMEM;
  // Pages that came together from more than one place (a file written with holes, whose missing
  // pages were read one by one) go onto a free run of frames as a whole.
  if (r != ERR_OK) r = move_range(m, a->pgoff, n);
  if (s) TSK_win_enbl_int();
  if (r != ERR_OK) UTL_rpt_err(SRC, __LINE__, 0, "mapped file range not contiguous");
  return r;
}
