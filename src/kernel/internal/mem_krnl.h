// The memory manager's kernel side: the simulated RAM block, page frames and their
// descriptors, page tables and translation, memory areas, file mapping and the page cache, and
// the primitives through which kernel services read and write their callers' memory.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "krnl_bind.h"
#include "mem_pvg.h"
#include "plat_simmem.h"
#include "tsk_krnl.h"
#include "tsk_types.h"
#include "utl.h"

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
// Whether the n bytes at p lie in mapped memory of the host process (not null): the check of a
// caller's buffer that a service must not touch when it is not memory at all.
bool mem_user_range_mapped(const void* p, uint32_t n);
int32_t mem_get_user_u8(uint8_t* v, const void* p);
int32_t mem_get_user_u16(uint16_t* v, const void* p);
int32_t mem_get_user_u32(uint32_t* v, const void* p);
int32_t mem_put_user_u8(void* p, uint8_t v);
int32_t mem_put_user_u16(void* p, uint16_t v);
int32_t mem_put_user_u32(void* p, uint32_t v);
int32_t mem_strlen_user(const char* p);

// The process slot of a 32-bit simulated address (0 to 29; 0 from 0x3C000000 on);
// mem_addr_space_of is the same lookup under the name the task start-up knows.
uint32_t mem_proc_of_addr(uint32_t addr);
uint32_t mem_addr_space_of(uint32_t addr);
}

// A host pointer is not a simulated address: it is never cut down to 32 bits into a window.
uint32_t mem_proc_of_addr(const void* host_ptr) = delete;

// The user-memory checks and copies of the kernel's hot paths, made inline: the same checks as
// mem_copy_from_user and mem_get_user_u16, without a call.
inline bool mem_user_null(const void* p) { return reinterpret_cast<uintptr_t>(p) < 2; }

// Moves the first and the last W bytes of a run of n (W <= n <= 2W): both loads come before
// the stores, so the run is whole even where source and destination overlap.
template <uint32_t W>
inline void mem_move_ends(uint8_t* dst, const uint8_t* src, uint32_t n) {
  struct chunk {
    uint8_t b[W];
  } head, tail;
  __builtin_memcpy(&head, src, W);
  __builtin_memcpy(&tail, src + n - W, W);
  __builtin_memcpy(dst, &head, W);
  __builtin_memcpy(dst + n - W, &tail, W);
}
// memmove for the kernel's own short runs (a record's header and a small tag): up to 32 bytes
// without a library call.
inline void mem_move(void* dst, const void* src, uint32_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  if (n >= 16 && n <= 32) return mem_move_ends<16>(d, s, n);
  if (n >= 8 && n < 16) return mem_move_ends<8>(d, s, n);
  if (n >= 4 && n < 8) return mem_move_ends<4>(d, s, n);
  if (n) __builtin_memmove(dst, src, n);
}
inline uint32_t mem_copy_in(void* dst, const void* user_src, uint32_t n) {
  if (mem_user_null(user_src) || mem_user_null(dst)) return n;
  mem_move(dst, user_src, n);
  return 0;
}
inline int32_t mem_get_u16_in(uint16_t* v, const void* p) {
  if (mem_user_null(p)) return ERR_FAULT;
  __builtin_memcpy(v, p, sizeof *v);
  return 0;
}

// Host pointer of a 32-bit address of simulated memory, and the reverse.
inline void* mem_host_ptr(uint32_t addr) { return plat_simmem_ptr(addr); }
inline uint32_t mem_krnl_addr(const void* p) { return plat_simmem_addr(p); }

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
  std::atomic<int32_t> ref_cnt;   // taken and dropped without a lock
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
  MEM_SEM_TIMEOUT = 10000,
};

extern "C" {
extern mem_frame_pool mem_pool;

// One frame: reference count 0, flag allocated, filled with 0xCC.
mem_page* mem_page_alloc(void);
// Frames taken until the allocator refuses, chained through their own first word, the newest at
// the head (0 for none), and the chain given back, newest first: the self-tests' runs of a
// memory with no free frame.
uint32_t mem_pages_take_all(void);
void mem_pages_give_back(uint32_t chain);
// count contiguous frames whose first frame is aligned to `alignment` bytes (up to 4096: no
// alignment); the first descriptor, the others follow it in the array.
mem_page* mem_pages_alloc(uint32_t count, uint32_t alignment);
// Takes the run of count frames at a page-aligned host address out of the free pool.
mem_page* mem_pages_claim(uint32_t addr, uint32_t count);
// Finds a run of count free frames and takes it in one hold of the lock, without reclaiming
// or sleeping and without the fill: the first descriptor, null when no such run is free.
mem_page* mem_pages_take_free_run(uint32_t count);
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

// Address spaces and region mapping: one first-level table per process slot, regions put onto
// frames with sections, large and small pages, and the access-class table.
struct mem_area;   // a memory area of an address space
struct utl_rb_node;

enum : uint32_t {
  MEM_ASPACE_CNT = TSK_PROC_CNT,    // one per process slot; 0 is the kernel's
  MEM_ASPACE_BOOT = TSK_PROC_CNT,   // current address space before any was chosen
  MEM_L1_ENTRIES = 4096,
};

// Address space of one process slot.
struct mem_aspace {
  mem_list areas;            // memory areas sorted by address
  utl_rb_node* tree;         // red-black tree of the areas by start address
  mem_area* last;            // the area found last
  uint32_t area_cnt;
  uint32_t mapped_pages;
  uint32_t populated_pages;  // populated at map time
  uint32_t resident_pages;
  uint32_t minor_faults;
  uint32_t major_faults;
  uint32_t* l1;              // first-level table, 4096 entries
};

extern "C" {
extern mem_aspace mem_aspace_tbl[MEM_ASPACE_CNT];
// Access permission by access class.
extern const uint8_t mem_acc_cls_tbl[8];

// mem_map_region (declared with the request in mem_user.h) after checking the permission bits
// of the attribute word against the access class in bits 8..10 of the request's class word; a
// mismatch is reported and the region is mapped all the same.
int32_t mem_map_region_checked(mem_map_req* req);
// Frees the coarse tables of count 1 MB slots from `first` on, under the page-table lock.
void mem_pt_free_range(mem_aspace* as, uint32_t first, uint32_t count);
// Address space whose tables are used when none is given; 0 leaves the choice unchanged unless
// it is still the boot value 30.
void mem_set_current_aspace(uint32_t idx);
uint32_t mem_get_current_aspace(void);
}

// Boot: every first-level table and address-space record empty, the boot value current.
void mem_map_boot(void);
// First-level table of the current address space (the kernel's while none was chosen).
uint32_t* mem_current_l1(void);

// Page-table entries in the short-descriptor format: coarse second-level tables, entry writes
// that keep large-page groups whole, and the entry values of file and anonymous pages.
//
// First-level entry (4096 per address space, 1 MB each): low two bits 0 fault, 1 coarse table
// (bits 31..10 the table's host address, bits 8..5 domain), 2 section (bits 31..20 the frame
// address of 1 MB, bits 11..10 access permission, bits 8..5 domain, bit 4 set, bits 3 and 2
// cache and buffer).
// Second-level entry (256 per coarse table, 4 KB each): low two bits 0 fault, 1 large page
// (64 KB, bits 31..16 frame address, bit 12 set, the same entry in all 16 slots of its group),
// 2 small page (bits 31..12 frame address). Bits 11..4 hold four access-permission fields
// written alike (0xFF0 read-write, 0xAA0 read-only for user mode); bits 3 and 2 cache and buffer.
enum : uint32_t {
  MEM_L1_FAULT = 0,
  MEM_L1_COARSE = 1,
  MEM_L1_SECTION = 2,
  MEM_L1_TYPE = 3,
  MEM_L1_NEW_TABLE = 0x200,       // carried by the entry of a newly created coarse table
  MEM_L1_SECTION_BIT4 = 0x10,
  MEM_L1_TABLE_MASK = 0xFFFFFC00u,
  MEM_L1_SECTION_MASK = 0xFFF00000u,

  MEM_PTE_FAULT = 0,
  MEM_PTE_LARGE = 1,
  MEM_PTE_SMALL = 2,
  MEM_PTE_TYPE = 3,
  MEM_PTE_BUF = 0x4,
  MEM_PTE_CACHE = 0x8,
  MEM_PTE_RW = 0xFF0,
  MEM_PTE_RO = 0xAA0,
  MEM_PTE_BITS = 0xFFC,           // permission, cache and buffer bits
  MEM_PTE_LARGE_X = 0x1000,       // set in every large-page entry
  MEM_PTE_SMALL_MASK = 0xFFFFF000u,
  MEM_PTE_LARGE_MASK = 0xFFFF0000u,

  MEM_PT_ENTRIES = 256,
  MEM_PT_GROUP = 16,              // slots of one large page
  MEM_PT_MAX = 1200,              // coarse-table frames in existence at once
};

// Area flags that decide an entry's value (the memory areas' flag word).
enum : uint32_t {
  MEM_AREA_READ = 0x1,
  MEM_AREA_WRITE = 0x2,
  MEM_AREA_UNBUFFERED = 0x100000,
  MEM_AREA_UNCACHED = 0x200000,
};

extern "C" {
// The coarse table of a first-level entry; an empty entry gets a new zeroed table frame. Null
// when the entry holds a section, when the table frames are used up (reported) or when no frame
// can be had. Caller holds the page-table lock.
uint32_t* mem_pt_get(uint32_t* l1_entry);
// Clears a first-level entry and frees its coarse table frame.
void mem_pt_put(uint32_t* l1_entry);
// Writes one second-level entry: a large-page value fills its whole group, a write into a
// large-page group first splits it into 16 small pages, and a small-page write that completes
// 16 consecutive frames with equal bits merges the group back into a large page.
void mem_pt_set(uint32_t* pte, uint32_t value);
// Entry value for a frame of an area with the given flags; 0 (reported) when the area is
// neither readable nor writable.
uint32_t mem_pte_make(const mem_page* pg, uint32_t area_flags, bool large);
uint32_t mem_pt_count(void);   // coarse-table frames in existence
}

// Boot: no coarse table exists any more.
void mem_pt_reset(void);

// Host address of the frame that second-level entry `e` in slot `slot` maps (0 for a fault).
inline uint32_t mem_pte_frame(uint32_t e, uint32_t slot) {
  switch (e & MEM_PTE_TYPE) {
    case MEM_PTE_LARGE: return (e & MEM_PTE_LARGE_MASK) + (slot % MEM_PT_GROUP) * MEM_PAGE;
    case MEM_PTE_FAULT: return 0;
    default: return e & MEM_PTE_SMALL_MASK;
  }
}

// The page cache: the cached pages of every file's page mapping, found by mapping and page
// index through 1024 hash buckets, kept in one inactive list in order of last use, and reclaimed
// from that list when RAM runs short. The frame allocator asks it for frames through
// mem_page_cache_shrink.
struct fil_file;
struct fil_inode_obj;

// Page operations of a mapping, in slot order.
struct mem_page_ops {
  int32_t (*readpage)(fil_file* file, mem_page* pg);
  int32_t (*writepage)(mem_page* pg);
  void* unused;
  int32_t (*prepare_write)(fil_file* file, mem_page* pg, uint32_t from, uint32_t to);
  int32_t (*commit_write)(fil_file* file, mem_page* pg, uint32_t from, uint32_t to);
  // Optional, for file systems whose blocks are larger than a page: commits cnt consecutive
  // pages of one block, filled for one write, from `from` in the first to `to` in the last.
  int32_t (*commit_run)(fil_file* file, mem_page* const* pgs, uint32_t cnt, uint32_t from, uint32_t to);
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
// Off the scheduler's tasks nothing is taken, and nothing is called to find that out.
inline bool mem_hold_take(mem_hold* h, int32_t timeout) {
  h->held = false;
  return !TSK_sch_running || tsk_smphr_take_for_task(h->sem, timeout, &h->held);
}
inline void mem_hold_give(mem_hold* h) {
  if (h->held) tsk_smphr_give_for_task(h->sem, true);
  h->held = false;
}

extern "C" {
// Frees up to `pages` clean cached pages; the number freed.
uint32_t mem_page_cache_shrink(uint32_t pages);
}

// Boot: empty buckets and inactive list.
void mem_cache_boot(void);
void mem_mapping_init(mem_mapping* m, fil_inode_obj* host, const mem_page_ops* ops, uint32_t flags);

// The cached page with a reference for the caller, moved to the young end of the inactive
// list; null when not cached.
KRNL_BOUND mem_page* mem_cache_find(mem_mapping* m, uint32_t index);
// count 1: the cached page or a new one (locked, inserted), with a reference for the caller.
// count > 1: when none of the pages index..index+count-1 is cached, an aligned run of count
// contiguous frames, all inserted and locked, each with a reference for the caller; null when
// impossible or when one of them is cached already.
KRNL_BOUND mem_page* mem_cache_grab(mem_mapping* m, uint32_t index, uint32_t count);
// Page `index` for a write of n bytes at `from` (within the page) out of src. When src is given
// and the page is cached, read and holds those bytes already, *same is set and null answered:
// the page was used (young end, unlocked) but nothing changes and no reference is left. Else as
// mem_cache_grab of one page. The caller leaves src out for bytes beyond the file's end.
KRNL_BOUND mem_page* mem_cache_grab_to_write(mem_mapping* m, uint32_t index, const void* src, uint32_t from, uint32_t n,
                                             bool* same);
// Makes pages index..index+count-1 of an open file's mapping cached and read: 0, -26 when pages
// cannot be had, -16 when one stays unread.
int32_t mem_cache_read(fil_file* file, uint32_t index, uint32_t count);
void mem_cache_get(mem_page* pg);
// Drops one reference; at 0 the page leaves its mapping and its frame is freed.
KRNL_BOUND void mem_cache_put(mem_page* pg);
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
// Moves a cached page onto a frame the caller took out of the pool (mem_pages_take_free_run);
// the new descriptor, null when the page cannot move (the frame stays the caller's).
mem_page* mem_cache_move_page_onto(mem_page* pg, mem_page* to);

// Address translation through the page tables of an address space.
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

// Memory areas of the process address spaces: files and anonymous memory mapped at simulated
// virtual addresses, populated at map time, and handed to the caller as the host address of
// their pages.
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
  MEM_CONTIG_MAX = 2047,   // pages made contiguous at once: room for the 7 MB chart bitmap region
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
void mem_vma_close_proc(uint32_t idx);
}

// Maps a file (null: anonymous memory) into the calling process: the host address of the
// populated pages, or an error code.
int32_t mem_mmap(fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot, uint32_t flags);
// The same for a given address space.
int32_t mem_mmap_in(uint32_t aspace, fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot,
                    uint32_t flags);
int32_t mem_unmap_in(uint32_t aspace, uint32_t addr, uint32_t len);
// The lowest address from `lowest` on where len bytes lie clear of the areas of a sorted area
// list, looked at from area `from` on (null: the first); -26 when none ends by MEM_MAP_END, -15
// for no list or no length.
int32_t mem_vma_find_free(const mem_list* areas, const mem_area* from, uint32_t len, uint32_t lowest);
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
// The fault path of one page of an area (mem_page_utl): 0, -26 or -8 (also for no area and for
// an address outside the area).
int32_t mem_fault_page(mem_area* area, uint32_t virt, bool write);
