// Page frames of the simulated RAM: one descriptor per 4096-byte frame and the allocator that
// hands frames out singly, in aligned runs and by claim, with bounded reclaim rounds.
//
// Result convention of the calls that return a descriptor: a descriptor, or a pointer-or-error
// value (-60..-1 in the pointer, see mem_err_page / mem_page_err / mem_is_err):
//   -26  no single frame could be had, after the reclaim rounds (mem_page_alloc and its
//        mem_frames_ twin), or the allocator lock could not be had;
//   -15  a run of 0 frames was asked for;
//   -1   a claimed run does not lie wholly in RAM.
// Null means that nothing is there or nothing was taken: the lookups (mem_page_desc, its twin),
// a claim over a frame in use, and a run (mem_pages_alloc, mem_frames_alloc_run) that could not
// be had after the reclaim rounds. mem_is_err is true for null and for every error value.
//
// Locking: kernel semaphore 87 guards the allocator state and the descriptors' flags. It is
// taken only by tasks of a running scheduler; boot code (and any host thread) runs unguarded.
// It is never held while the caller sleeps or asks the page cache for frames.
#pragma once
#include <cstdint>

#include "mem_user.h"

// Doubly linked list node; an empty list or an unlinked node points at itself.
struct mem_list {
  mem_list* next;
  mem_list* prev;
};

struct mem_mapping;   // the page mapping of a file (memory areas and page cache)

enum : uint16_t {
  MEM_PG_DIRTY = 0x0001,
  MEM_PG_ALLOC = 0x0004,
  MEM_PG_LOCKED = 0x0008,     // being read or reclaimed
  MEM_PG_RESERVED = 0x0020,   // reserved at boot, never freed
  MEM_PG_UPTODATE = 0x0040,
};

// Page descriptor; a frame is free exactly when flags is 0.
struct mem_page {
  mem_list owner_link;    // in the owning mapping's page list
  mem_mapping* owner;     // null for anonymous and kernel frames
  mem_list hash_link;     // in a page-cache hash bucket
  uint32_t index;         // position in the file, in pages
  int32_t ref_cnt;        // changed under the interrupt lock
  uint16_t flags;         // MEM_PG_*
  mem_list lru_link;      // in the inactive list of cached pages
  void* buffers;          // first buffer head of the block-device layer, null when none
  uint32_t addr;          // host address of the frame's 4096 bytes
};

// Allocator state.
struct mem_frame_pool {
  uint32_t base;      // host address of frame 0; 0 while there is no RAM block
  uint32_t size;      // bytes
  uint32_t total;     // frames
  uint32_t used;      // frames in use, reserved frames included
  uint32_t hint;      // where the last successful search ended
  mem_page* desc;     // the descriptor array inside RAM
};

enum : uint32_t {
  MEM_RECLAIM_ROUNDS = 299,
  MEM_SEM_ALLOC = 87,
  MEM_SEM_MAP = 88,
  MEM_SEM_PAGE_TABLE = 90,
  MEM_SEM_TIMEOUT = 10000,
};

extern "C" {
extern mem_frame_pool mem_pool;

// One frame: reference count 0, flag allocated, filled with 0xCC.
mem_page* mem_page_alloc(void);
// count contiguous frames whose first frame is aligned to `alignment` bytes (up to 4096: no
// alignment); the first descriptor, the others follow it in the array.
mem_page* mem_pages_alloc(uint32_t count, uint32_t alignment);
// Takes the run of count frames at a page-aligned host address out of the free pool.
mem_page* mem_pages_claim(uint32_t addr, uint32_t count);
// Refills the frame with 0xCC and returns it to the free pool.
void mem_page_free(mem_page* pg);
// Descriptor of a page-aligned host address inside RAM; null otherwise.
mem_page* mem_page_desc(uint32_t addr);
// Host address of a descriptor's frame (an address outside RAM is reported and returned).
uint32_t mem_page_addr(const mem_page* pg);
// Marks frames reserved and counts the ones that were free as in use.
void mem_reserve(uint32_t first, uint32_t count);
uint32_t mem_free_bytes(void);
bool mem_frames_available(uint32_t n);   // n below the number of free frames
// Power-down: gives the RAM block's memory back to the host.
void mem_release(void);

// The same allocator under the frame-pool names.
uint32_t mem_frames_free_bytes(void);
void mem_frames_reserve(uint32_t first, uint32_t count);
bool mem_frames_have(uint32_t count);
mem_page* mem_frames_desc(uint32_t addr);
// Index of the first aligned run of count free frames from the hint on, wrapping to frame 0;
// -26 when there is none. The hint moves to a found index above 0. Caller holds the lock.
int32_t mem_frames_find(uint32_t count, uint32_t alignment);
mem_page* mem_frames_alloc_page(void);
void mem_frames_free_page(mem_page* pg);
mem_page* mem_frames_alloc_run(uint32_t count, uint32_t alignment);
// Clears the second-level entries that the first-level entry's table holds for each whole
// 4096-byte step of length from addr on (within that table) and releases the frames of the
// present ones; the number of frames released. Caller holds the page-table lock.
uint32_t mem_frames_unmap(uint32_t* l1_entry, uint32_t addr, uint32_t length);
}

// A memory-manager semaphore held for the duration of one operation.
struct mem_guard {
  uint32_t sem;
  bool held;
};
// Takes the semaphore when the caller is a task of the running scheduler (otherwise nothing is
// taken); false when it could not be had.
bool mem_guard_take(mem_guard* g);
void mem_guard_give(mem_guard* g);
// Sleeps one tick when the caller is a task of the running scheduler; nothing otherwise.
void mem_tick_sleep(void);

inline mem_page* mem_err_page(int32_t err) {
  return reinterpret_cast<mem_page*>(static_cast<intptr_t>(err));
}
// The error code of a result: 0 for a descriptor and for null.
inline int32_t mem_page_err(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return v < 0 && v >= -60 ? static_cast<int32_t>(v) : 0;
}
inline bool mem_is_err(const void* p) { return !p || mem_page_err(p) != 0; }
