// The page cache: the cached pages of every file's page mapping, found by mapping and page
// index through 1024 hash buckets, kept in one inactive list in order of last use, and reclaimed
// from that list when RAM runs short. The frame allocator asks it for frames through
// mem_page_cache_shrink.
#pragma once
#include <cstdint>

#include "mem_alloc.h"

struct fil_file;
struct fil_inode_obj;

// Page operations of a mapping, in slot order.
struct mem_page_ops {
  int32_t (*readpage)(fil_file* file, mem_page* pg);
  int32_t (*writepage)(mem_page* pg);
  void* unused;
  int32_t (*prepare_write)(fil_file* file, mem_page* pg, uint32_t from, uint32_t to);
  int32_t (*commit_write)(fil_file* file, mem_page* pg, uint32_t from, uint32_t to);
};

enum : uint32_t {
  MEM_MAPPING_PINNED = 0x1,   // the pages are the file's only storage: never reclaimed or dropped
};

// Page mapping of one inode.
struct mem_mapping {
  mem_list clean;
  mem_list dirty;
  mem_list locked;
  uint32_t nrpages;
  const mem_page_ops* ops;
  fil_inode_obj* host;
  mem_list priv_areas;     // private memory areas that map the file
  mem_list shared_areas;   // shared memory areas that map the file
  uint32_t flags;          // MEM_MAPPING_*
};

enum : uint32_t {
  MEM_SEM_CACHE = 89,
  MEM_SEM_FILE_AREAS = 91,
  MEM_SEM_AREA_POOL = 92,
  MEM_CACHE_LOOKUP_MS = 5000,
  MEM_FILE_MAX = 0x8000000u,   // largest file, bytes
  MEM_HASH_BUCKETS = 1024,
};

// A kernel semaphore held for one operation. Taken only by tasks of the running scheduler; a
// task that already holds it is not blocked (and does not give it back at the end).
struct mem_hold {
  uint32_t sem;
  bool held;
};
bool mem_hold_take(mem_hold* h, int32_t timeout);
void mem_hold_give(mem_hold* h);

extern "C" {
// Frees up to `pages` clean cached pages; the number freed.
uint32_t mem_page_cache_shrink(uint32_t pages);
}

// Boot: empty buckets and inactive list.
void mem_cache_boot(void);
void mem_mapping_init(mem_mapping* m, fil_inode_obj* host, const mem_page_ops* ops, uint32_t flags);

// The cached page with a reference for the caller, moved to the young end of the inactive
// list; null when not cached.
mem_page* mem_cache_find(mem_mapping* m, uint32_t index);
// count 1: the cached page or a new one (locked, inserted), with a reference for the caller.
// count > 1: when none of the pages index..index+count-1 is cached, an aligned run of count
// contiguous frames, all inserted and locked, each with a reference for the caller; null when
// impossible or when one of them is cached already.
mem_page* mem_cache_grab(mem_mapping* m, uint32_t index, uint32_t count);
// Makes pages index..index+count-1 of an open file's mapping cached and read: 0, -26 when pages
// cannot be had, -16 when one stays unread.
int32_t mem_cache_read(fil_file* file, uint32_t index, uint32_t count);
void mem_cache_get(mem_page* pg);
// Drops one reference; at 0 the page leaves its mapping and its frame is freed.
void mem_cache_put(mem_page* pg);
// Removes the cached pages at or beyond a byte offset; the partial page at the offset is zeroed
// beyond it.
void mem_cache_truncate(mem_mapping* m, uint64_t offset);
// Sets an inode's size (shrinking truncates the cache first): 0, -13 for a size the file
// system cannot hold.
int32_t mem_inode_set_size(fil_inode_obj* inode, uint64_t size);
uint32_t mem_cache_shrink(uint32_t n);
uint32_t mem_cache_shrink_buffers(uint32_t n);
// Dirty state of a cached page (moves it between the mapping's lists).
void mem_page_set_dirty(mem_page* pg);
void mem_page_set_clean(mem_page* pg);
// Writes every dirty page of a mapping through writepage: 0 or the first error.
int32_t mem_cache_write_dirty(mem_mapping* m);
bool mem_cache_has_dirty(const mem_mapping* m);
// Drops every clean unused page of a mapping (not pinned mappings).
void mem_cache_invalidate(mem_mapping* m);
// Moves a cached page onto the free or reclaimable frame at addr (contiguity of mapped files);
// the new descriptor, null when the frame cannot be had.
mem_page* mem_cache_move_page(mem_page* pg, uint32_t addr);
