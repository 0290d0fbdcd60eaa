// The memory manager's coverage run: cases per selector that call memory-manager routines with
// boundary and invalid arguments on records of their own, so that their refusals run. Results
// are not judged; every record a case alters is its own or is put back before it returns.
#include "mem_test_pvg.h"

#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "krnl_settings.h"
#include "mem_area_marks.h"
#include "mem_krnl.h"
#include "mem_pvg.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_err.h"

namespace {

enum : uint8_t {
  SEL_ALLOC_0 = 0,
  SEL_MAP_1_3 = 1,
  SEL_PTE = 2,
  SEL_MAP_0 = 3,
  SEL_USER_MEM = 4,
  SEL_TEXT_LEN = 5,
  SEL_FILEMAP_0 = 6,
  SEL_SHARE_0 = 7,
  SEL_PAGE_CACHE = 8,
  SEL_TRANSLATE = 9,
  SEL_FAULT_0 = 10,
  SEL_FAULT_1 = 11,
  SEL_FAULT_2 = 12,
  SEL_FAULT_3 = 13,
  SEL_UNMAP_0 = 14,
  SEL_UNMAP_1 = 15,
  SEL_FILEMAP_5 = 20,
  SEL_PAGE_CACHE_3_4 = 21,
  SEL_REG_WRITE = 22,
  SEL_FAULT_4 = 23,
  SEL_FAULT_5 = 24,
  SEL_MAP_2 = 25,
  SEL_ALLOC_1 = 30,
  SEL_SHARE_1 = 31,
  SEL_SHARE_2 = 32,
  SEL_PAGE_CACHE_5 = 33,
  SEL_PAGE_CACHE_6 = 34,
};

bool in_test_mode() { return sys_var_mode() == SYS_TEST; }

bool records_may_be_altered() { return strcmp(krnl_setting("self_test_volumes"), "1") == 0; }

// ---- user-memory accessors (selector 4) ----

enum : uint32_t { COPY_LEN = 5 };

void user_accessors_without_address() {
  uint8_t b = 0;
  uint16_t h = 0;
  uint32_t w = 0;
  mem_get_user_u8(&b, nullptr);
  mem_get_user_u16(&h, nullptr);
  mem_get_user_u32(&w, nullptr);
  mem_put_user_u8(nullptr, 0);
  mem_put_user_u16(nullptr, 0);
  mem_put_user_u32(nullptr, 0);
}

// The accessors with the caller in user mode and with its mode cleared for the call; the
// caller's mode is put back.
uint8_t user_mem_run() {
  uint8_t buf[COPY_LEN] = {};
  mem_access_ok(0, nullptr, COPY_LEN);
  mem_copy_from_user(buf, nullptr, COPY_LEN);
  mem_copy_to_user(nullptr, buf, COPY_LEN);
  user_accessors_without_address();
  {
    krnl_mode km;
    user_accessors_without_address();
  }
  uint16_t from = 0x1234, to = 0;
  mem_copy_from_user(&to, &from, sizeof to);
  return 0;
}

// ---- a refused registry write (selector 22) ----

enum : uint32_t { REG_TAG_BIG = 9005, REG_LEN_BIG = 13528 };

uint8_t reg_write_run() {
  REG_write(REG_TAG_BIG, nullptr, REG_LEN_BIG);
  return 0;
}

// ---- text length (selector 5) ----

uint8_t text_len_run() {
  const char text[] = "This is a path";
  mem_strlen_user(text);
  mem_strlen_user(text);
  mem_strlen_user(nullptr);
  return 0;
}

// ---- page allocation (selectors 0 and 30) ----

enum : uint32_t {
  CACHE_LOCK_MS = 5000,
  ALLOC_LOCK_MS = 10000,
  RUN_SHORT_BY = 5,
  MB_ALIGN = 0x100000,
  UNALIGNED_OFFSET = 63,
};

void give_back_page(mem_page* pg) {
  if (!mem_is_err(pg)) mem_page_free(pg);
}

// A single frame under the page cache's lock, a run larger than what is free, a frame while the
// allocator's own lock is held, and the pool drained; every frame taken is given back.
uint8_t alloc_case_0() {
  if (tsk_smphr_reserve_krnl(TSK_MEM_PAGE_CACHE_SMPHR, CACHE_LOCK_MS) == TSK_OK) {
    give_back_page(mem_page_alloc());
    tsk_smphr_release_krnl(TSK_MEM_PAGE_CACHE_SMPHR);
  }
  mem_page* run = mem_pages_alloc(mem_pool.total - RUN_SHORT_BY, MB_ALIGN);
  if (run) {
    for (uint32_t i = 0; i < mem_pool.total - RUN_SHORT_BY; ++i) mem_page_free(run + i);
  }
  if (tsk_smphr_reserve_krnl(TSK_MEM_ALLOC_SMPHR, ALLOC_LOCK_MS) == TSK_OK) {
    mem_page* one = mem_pages_alloc(1, MB_ALIGN);
    tsk_smphr_release_krnl(TSK_MEM_ALLOC_SMPHR);
    if (one) mem_page_free(one);
  }
  mem_pages_give_back(mem_pages_take_all());
  return 0;
}

// A frame taken with the scheduler flag cleared (the allocator then takes no lock), and the
// descriptor of an address inside RAM that is no frame's start: none.
uint8_t alloc_case_1() {
  uint8_t running = TSK_sch_running;
  TSK_sch_running = 0;
  mem_page* pg = mem_page_alloc();
  TSK_sch_running = running;
  give_back_page(pg);
  mem_page_desc(mem_pool.base + UNALIGNED_OFFSET);
  return 0;
}

// ---- page cache (selectors 8, 21, 33 and 34) ----

enum : uint32_t {
  SIZE_BEYOND = 0x8000001,
  SIZE_LAST = 0x7FFFFFF,
  SIZE_BELOW_LAST = 0x7FFFFFE,
  SHRINK_PAGES = 500,
  RUN_OF_TEN = 10,
  FIFTH = 5,
  LONG_RUN = 16000,
  FAR_INDEX = 4096,
  HUGE_READ = 0xA00000,
};

void page_cache_case_0() {
  if (tsk_smphr_reserve_krnl(TSK_MEM_PAGE_CACHE_SMPHR, CACHE_LOCK_MS) != TSK_OK) return;
  mem_cache_find(nullptr, 0);
  tsk_smphr_release_krnl(TSK_MEM_PAGE_CACHE_SMPHR);
}

// An inode of the case's own with an empty mapping: the largest size a file can have is taken,
// one beyond is refused; shrinking it leaves no page behind, as none is cached.
void page_cache_case_1() {
  static fil_inode_obj inode;
  memset(&inode, 0, sizeof inode);
  mem_mapping_init(&inode.data, &inode, nullptr, 0);
  inode.mapping = &inode.data;
  mem_inode_set_size(&inode, SIZE_BEYOND);
  inode.size = SIZE_BELOW_LAST;
  mem_inode_set_size(&inode, SIZE_LAST);
  inode.size = SIZE_LAST;
  mem_inode_set_size(&inode, SIZE_BELOW_LAST);
  mem_cache_shrink(SHRINK_PAGES);
}

// A file of the case's own: its entry, inode and mapping, the mapping's operations the case's.
struct own_file {
  fil_file file;
  fil_dentry dentry;
  fil_inode_obj inode;
};

void own_file_init(own_file* f, const mem_page_ops* ops) {
  memset(static_cast<void*>(f), 0, sizeof *f);
  mem_mapping_init(&f->inode.data, &f->inode, ops, 0);
  f->inode.mapping = &f->inode.data;
  f->dentry.inode = &f->inode;
  f->file.dentry = &f->dentry;
  f->file.mode = FIL_O_READ;
}

// Page 0 of the own mapping, with a reference kept by the case, as every page-cache case has
// it; the case ends by dropping every page of the mapping.
mem_page* attach_first_page(own_file* f) { return mem_cache_grab(&f->inode.data, 0, 1); }

void drop_page(mem_page* pg) {
  if (pg) mem_cache_put(pg);
}

// The own mapping leaves the cache: the cache's references to its pages go, and with them the
// frames no one else holds.
void own_file_drop(own_file* f) { mem_cache_truncate(&f->inode.data, 0); }

// Page 0 and a run of ten from 0 under the page cache's lock, which the cache's own calls then
// do not wait for.
void page_cache_case_2(own_file* f) {
  if (tsk_smphr_reserve_krnl(TSK_MEM_PAGE_CACHE_SMPHR, CACHE_LOCK_MS) != TSK_OK) return;
  drop_page(mem_cache_grab(&f->inode.data, 0, 1));
  tsk_smphr_release_krnl(TSK_MEM_PAGE_CACHE_SMPHR);
  if (tsk_smphr_reserve_krnl(TSK_MEM_PAGE_CACHE_SMPHR, CACHE_LOCK_MS) != TSK_OK) return;
  mem_page* run = mem_cache_grab(&f->inode.data, 0, RUN_OF_TEN);
  tsk_smphr_release_krnl(TSK_MEM_PAGE_CACHE_SMPHR);
  if (run)
    for (uint32_t i = 0; i < RUN_OF_TEN; ++i) mem_cache_put(run + i);
}

uint8_t page_cache_run() {
  page_cache_case_0();
  page_cache_case_1();
  own_file f;
  own_file_init(&f, nullptr);
  mem_page* first = attach_first_page(&f);
  page_cache_case_2(&f);
  drop_page(first);
  own_file_drop(&f);
  return 0;
}

// Frames taken and given back with the scheduler flag cleared, page 5 and a run of 16000 from 5
// (refused: page 5 is cached).
void page_cache_case_3(own_file* f) {
  const uint8_t running = TSK_sch_running;
  TSK_sch_running = 0;
  mem_page_free(mem_page_alloc());
  mem_page* other = mem_page_alloc();
  mem_page* five = mem_cache_grab(&f->inode.data, FIFTH, 1);
  mem_page* run = mem_cache_grab(&f->inode.data, FIFTH, LONG_RUN);
  TSK_sch_running = running;
  if (run)
    for (uint32_t i = 0; i < LONG_RUN; ++i) mem_cache_put(run + i);
  drop_page(five);
  give_back_page(other);
}

int32_t read_nothing(fil_file*, mem_page*) { return ERR_OK; }
const mem_page_ops READ_NOTHING = {read_nothing, nullptr, nullptr, nullptr, nullptr, nullptr};

// With the frame pool drained: page 0, a run of ten, and reads of page 4096 (one and ten pages)
// all find no frame.
void page_cache_case_4(own_file* f) {
  const uint32_t frames = mem_pages_take_all();
  drop_page(mem_cache_grab(&f->inode.data, 0, 1));
  mem_page* run = mem_cache_grab(&f->inode.data, 0, RUN_OF_TEN);
  if (run)
    for (uint32_t i = 0; i < RUN_OF_TEN; ++i) mem_cache_put(run + i);
  own_file req;
  own_file_init(&req, &READ_NOTHING);
  mem_cache_read(&req.file, FAR_INDEX, 1);
  mem_cache_read(&req.file, FAR_INDEX, RUN_OF_TEN);
  own_file_drop(&req);
  mem_pages_give_back(frames);
}

uint8_t page_cache_cases_3_4() {
  own_file f;
  own_file_init(&f, nullptr);
  mem_page* first = attach_first_page(&f);
  page_cache_case_3(&f);
  page_cache_case_4(&f);
  drop_page(first);
  own_file_drop(&f);
  return 0;
}

// A read operation that keeps a reference to every page it is given, so that a long read fills
// the cache until no frame is left.
uint32_t g_held_pages;
int32_t read_and_hold(fil_file*, mem_page* pg) {
  mem_cache_get(pg);
  ++g_held_pages;
  return ERR_OK;
}
const mem_page_ops READ_AND_HOLD = {read_and_hold, nullptr, nullptr, nullptr, nullptr, nullptr};

// A read of 0xA00000 pages through that operation, which ends when the frames run out; the pages
// it held are let go.
uint8_t page_cache_case_5() {
  own_file f;
  own_file_init(&f, &READ_AND_HOLD);
  mem_page* first = attach_first_page(&f);
  g_held_pages = 0;
  mem_cache_read(&f.file, 0, HUGE_READ);
  for (uint32_t i = 0; i < g_held_pages && i < mem_pool.total; ++i) {
    mem_page* pg = mem_cache_find(&f.inode.data, i);
    if (!pg) continue;
    mem_cache_put(pg);
    mem_cache_put(pg);
  }
  drop_page(first);
  own_file_drop(&f);
  return 0;
}

// Case 6: a file on the data card written in 64 pieces of 128 bytes, cut to 8191 bytes, deleted
// while open and closed: no file is left. A card in a reader of the host is a pilot's card, and
// only card images are written.
enum : uint32_t { CARD_OPEN_FLAGS = 14, CARD_FILE_MODE = 0x777, CARD_PIECE = 128, CARD_PIECES = 64, CARD_CUT = 8191 };
enum : uint8_t { CARD0_MINOR = 4 };
const char CARD_FILE[] = "/mnt/card0/MEM_test.txt";

uint8_t page_cache_case_6() {
  if (!hwm_simdev_is_open(CARD0_MINOR) || hwm_simdev_is_host_drive(CARD0_MINOR)) return 0;
  int32_t h = FIL_vfs_open(CARD_FILE, CARD_OPEN_FLAGS, CARD_FILE_MODE);
  if (h < 0) return 0;
  uint8_t piece[CARD_PIECE];
  memset(piece, 'M', sizeof piece);
  for (uint32_t n = 0; n < CARD_PIECES; ++n) FIL_vfs_write(h, piece, sizeof piece);
  FIL_vfs_truncate(h, CARD_CUT, 0);
  FIL_vfs_delete(CARD_FILE);
  FIL_vfs_close(h);
  return 0;
}

// ---- second-level tables (selector 3) and the free-range search (selector 1) ----

enum : uint32_t { TABLE_TRIES = 1000 };

// Up to 1000 empty first-level entries of the case's own each get a coarse table, until none
// can be had (the table frames are limited); the tables are given back.
uint8_t map_case_0() {
  static uint32_t l1[TABLE_TRIES];
  memset(l1, 0, sizeof l1);
  uint32_t got = 0;
  {
    mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
    mem_hold_take(&pt, -1);
    while (got < TABLE_TRIES && reinterpret_cast<uintptr_t>(mem_pt_get(&l1[got])) >= MEM_PAGE) ++got;
    for (uint32_t i = 0; i < got; ++i) mem_pt_put(&l1[i]);
    mem_hold_give(&pt);
  }
  return 0;
}

enum : uint32_t { AREA_A_END = 1000000, AREA_B_START = 2000000 };

void link_own_area(mem_list* list, mem_area* a, uint32_t start, uint32_t end) {
  a->start = start;
  a->end = end;
  a->link.prev = list->prev;
  a->link.next = list;
  list->prev->next = &a->link;
  list->prev = &a->link;
}

// The free-range search over an area list of the case's own: empty, one area at 0 or at 2000000,
// and a second area that ends at 1000000 or at 2000000.
void map_case_1() {
  static mem_area areas[2];
  memset(static_cast<void*>(areas), 0, sizeof areas);
  mem_list list{&list, &list};
  mem_vma_find_free(&list, nullptr, 1, 0);
  link_own_area(&list, &areas[0], 0, AREA_A_END);
  mem_vma_find_free(&list, nullptr, 1, 0);
  areas[0].start = AREA_B_START;
  areas[0].end = AREA_B_START + AREA_A_END;
  mem_vma_find_free(&list, nullptr, 1, 0);
  areas[0].start = 0;
  areas[0].end = AREA_A_END;
  link_own_area(&list, &areas[1], AREA_A_END, AREA_A_END);
  mem_vma_find_free(&list, nullptr, AREA_B_START, 0);
  areas[1].end = AREA_B_START;
  mem_vma_find_free(&list, nullptr, AREA_B_START, 0);
  mem_vma_find_free(&list, nullptr, AREA_B_START, AREA_B_START + 1);
}

// A frame freed by the address 0, which no descriptor has: refused with the allocator's report.
void map_case_3() { mem_page_free(mem_page_desc(0)); }

uint8_t map_cases_1_3() {
  map_case_1();
  map_case_3();
  return 0;
}

// ---- region requests (selector 25) ----

enum : uint32_t { ACCESS_KINDS = 8, ACC_CHECKED_SHIFT = 8 };
constexpr uint32_t MAP_ASPACE = 21;
constexpr uint16_t MAP_ACC = 0x777;
constexpr uint32_t MAP_ATTR = 0x2A3u & ~0x15Cu;
constexpr uint32_t MAP_VIRT = 0x100064;
constexpr uint32_t REGION_LEN = 0x11000;
constexpr uint32_t REGION_LEN_ODD = 0x10001;
constexpr uint32_t MAP_VIRT_NO_FRAMES = 0x200000;
constexpr uint32_t SECTION = 0x100000;
constexpr uint32_t LARGE_PAGE = 0x10000;
constexpr uint8_t MAP_OPTS = 5;
constexpr uint8_t MAP_OPTS_ALL = 251;
constexpr uint8_t MAP_OPTS_ALL_NO_FRAMES = MAP_OPTS_ALL & ~uint8_t{MEM_MAP_ALLOC};

// No address space maps anything in the megabyte of an address: a request's entries may be
// written there and cleared after it without touching a mapping of a process.
bool megabyte_free_everywhere(uint32_t virt) {
  for (const mem_aspace& as : mem_aspace_tbl)
    if (as.l1[virt >> 20]) return false;
  return true;
}

// The frames a request that allocates takes, and their alignment, as the region mapping
// counts them: whole pages from the page of its address, whole megabytes for sections only.
uint32_t region_frames(uint32_t virt, uint32_t len, uint8_t options) {
  uint64_t unit = (options & MEM_MAP_SECTIONS_ONLY) ? SECTION : MEM_PAGE;
  uint64_t bytes = uint64_t{len} + (virt & (MEM_PAGE - 1));
  return static_cast<uint32_t>((bytes + unit - 1) / unit * unit / MEM_PAGE);
}

uint32_t region_alignment(uint32_t len, uint8_t options) {
  if (options & MEM_MAP_SECTIONS_ONLY) return SECTION;
  return len > LARGE_PAGE ? LARGE_PAGE : uint32_t{MEM_PAGE};
}

// A run of the request's frames can be had now: its allocation would not meet the allocator's
// refusal, which halts the unit.
bool frames_to_be_had(uint32_t count, uint32_t alignment) {
  mem_page* probe = mem_pages_alloc(count, alignment);
  if (mem_is_err(probe)) return false;
  for (uint32_t k = 0; k < count; ++k) mem_page_free(probe + k);
  return true;
}

// One region request through the permission check, then undone: its first-level entries cleared
// in every address space (a coarse table it made given back) and the frames it took freed. It
// runs only where nothing is mapped, and one that allocates only when its frames can be had.
void region_request(uint32_t virt, uint32_t len, uint8_t options) {
  if (MAP_ASPACE >= MEM_ASPACE_CNT || !megabyte_free_everywhere(virt)) return;
  const uint32_t frames = region_frames(virt, len, options);
  if ((options & MEM_MAP_ALLOC) && !frames_to_be_had(frames, region_alignment(len, options))) return;
  mem_map_req req{};
  req.aspace = MAP_ASPACE;
  req.acc_cls = MAP_ACC;
  req.phys = mem_pool.base;
  req.virt = virt;
  req.size = len;
  req.attr = MAP_ATTR;
  req.options = options;
  int32_t r = mem_map_region_checked(&req);
  for (mem_aspace& as : mem_aspace_tbl) mem_pt_put(&as.l1[virt >> 20]);
  if (r != ERR_OK || !(options & MEM_MAP_ALLOC) || req.phys == mem_pool.base) return;
  mem_page* run = mem_page_desc(req.phys);
  for (uint32_t k = 0; run && k < frames; ++k) mem_page_free(run + k);
}

// The permission check of a region request with its access bits cleared, for each of the eight
// access kinds (every kind whose class is not 0 is reported); the requests have no length, so
// nothing is mapped. Then a request for no address space. Then the requests into address space
// 21: a section backed by new frames, two more that are copied into every address space, and,
// with every frame taken, one without frames whose coarse tables cannot be had. Each is undone
// before the next.
uint8_t map_case_2() {
  for (uint32_t kind = 0; kind < ACCESS_KINDS; ++kind) {
    mem_map_req req{};
    req.aspace = static_cast<uint8_t>(fil_caller_proc() < MEM_ASPACE_CNT ? fil_caller_proc() : 0);
    req.acc_cls = static_cast<uint16_t>(kind << ACC_CHECKED_SHIFT);
    mem_map_region_checked(&req);
  }
  mem_map_req none{};
  none.aspace = MEM_ASPACE_CNT;
  none.size = MEM_PAGE;
  mem_map_region_checked(&none);
  region_request(MAP_VIRT, REGION_LEN, MAP_OPTS);
  region_request(MAP_VIRT, REGION_LEN_ODD, MAP_OPTS_ALL);
  region_request(MAP_VIRT, REGION_LEN_ODD, MAP_OPTS_ALL);
  uint32_t frames = mem_pages_take_all();
  region_request(MAP_VIRT_NO_FRAMES, REGION_LEN_ODD, MAP_OPTS_ALL_NO_FRAMES);
  mem_pages_give_back(frames);
  return 0;
}

// ---- page-table entries (selector 2) ----

enum : uint32_t { OUTSIDE_RAM = 0x20000000, ARENA_OFFSET = 0x10000 };

// Entry values for a page record outside RAM (read-only, unbuffered and uncached) and for one of
// RAM with no access (refused with its report); a large-page and a small-page value written into
// a second-level table of the case's own, never into a frame of the arena.
uint8_t pte_case() {
  mem_page outside{};
  outside.addr = OUTSIDE_RAM;
  mem_pte_make(&outside, MEM_AREA_READ | MEM_AREA_UNBUFFERED | MEM_AREA_UNCACHED, false);
  mem_page inside{};
  inside.addr = mem_pool.base + ARENA_OFFSET;
  mem_pte_make(&inside, 0, false);
  alignas(MEM_PAGE) static uint32_t table[MEM_PT_ENTRIES];
  memset(table, 0, sizeof table);
  mem_pt_set(&table[0], mem_pte_make(&inside, MEM_AREA_READ | MEM_AREA_WRITE, true));
  mem_pt_set(&table[MEM_PT_GROUP], mem_pte_make(&inside, MEM_AREA_READ | MEM_AREA_WRITE, false));
  return 0;
}

// ---- address translation (selector 9) ----

enum : uint32_t {
  KRNL_SLOTS_FROM = 0x3C000000,
  UNMAPPED = 0xF0000001,
  ODD_PHYS = 0x80000001,
  WINDOW = 0xA0000000,
  SHORT_RUN = 256,
};

uint8_t translate_case() {
  const uint32_t base = mem_pool.base;
  mem_proc_of_addr(base);
  mem_proc_of_addr(KRNL_SLOTS_FROM);
  mem_page_addr(mem_page_desc(base));
  mem_virt_to_host(base, nullptr);
  mem_virt_to_host(UNMAPPED, nullptr);
  mem_host_to_virt(UNMAPPED, 0, nullptr);
  mem_host_to_virt(base, base, nullptr);
  mem_host_to_virt(ODD_PHYS, base, nullptr);
  mem_host_to_virt(WINDOW, base, nullptr);
  mem_host_to_virt(WINDOW, base, nullptr);
  uint32_t run = 0;
  mem_virt_run(0xFFFFFFFFu, SHORT_RUN, &run);
  uint32_t at = mem_virt_run(base, MB_ALIGN, &run);
  mem_virt_run(at, mem_pool.size, &run);
  mem_page_desc(base - 1);
  return 0;
}

// ---- unmapping (selectors 14 and 15) ----

enum : uint32_t {
  OWN_AREA_PAGES = 4,
  MID_LEN = 10,
  SPLIT_LEN = 32,
  PAGE_AFTER_START = 5119,
  BEFORE_END = 5905,
  TOO_LOW = 0xFFFFF,
  FAR_ADDR = 0x5C001000,
  AREAS_OVER = 25,
};

// An anonymous area of the case's own in the calling process, which the unmapping cases cut up
// and finally remove, so that no area the process had is altered.
struct own_area {
  uint32_t proc;
  mem_aspace* as;
  uint32_t start;
  uint32_t end;
};

bool own_area_map(own_area* o) {
  o->proc = fil_caller_proc();
  if (o->proc >= MEM_ASPACE_CNT) return false;
  o->as = &mem_aspace_tbl[o->proc];
  int32_t host = mem_mmap(nullptr, 0, uint32_t{OWN_AREA_PAGES} * MEM_PAGE, 0, MEM_PROT_READ | MEM_PROT_WRITE, MEM_MMAP_PRIVATE);
  if (host <= 0) return false;
  for (mem_list* n = o->as->areas.next; n != &o->as->areas; n = n->next) {
    mem_area* a = FIL_ENTRY(n, mem_area, link);
    if (a->host_start == static_cast<uint32_t>(host)) {
      o->start = a->start;
      o->end = a->end;
      return true;
    }
  }
  return false;
}

uint32_t own_area_mid(const own_area* o) { return o->start + (o->end - o->start) / 2 + 4; }
uint32_t own_area_page_after_start(const own_area* o) { return (o->start + PAGE_AFTER_START) & ~(MEM_PAGE - 1); }

// The unaligned middle word twice, with the area denying writes for the calls.
void unmap_middle_twice(own_area* o) {
  mem_area* a = mem_find_area(o->as, o->start);
  const uint32_t flags = a->flags;
  a->flags |= MEM_AREA_DENYWRITE;
  mem_unmap_in(o->proc, own_area_mid(o), MID_LEN);
  mem_unmap_in(o->proc, own_area_mid(o), MID_LEN);
  a->flags = flags;
}

void own_area_remove(own_area* o) { mem_unmap_in(o->proc, o->start, o->end - o->start); }

uint8_t unmap_case_1() {
  own_area o;
  if (!own_area_map(&o)) return 0;
  unmap_middle_twice(&o);
  mem_unmap_in(o.proc, own_area_page_after_start(&o), MEM_PAGE);
  own_area_remove(&o);
  return 0;
}

// The unmapping refusals in turn: an unaligned address, a split with no area left for it, no
// area at the address, no address space, no length, an address below the mapped range and an
// address past the area's end; then the area searches with no record and over a list of the
// case's own. The area count is put back right after the call that needs it.
uint8_t unmap_case_0() {
  own_area o;
  if (!own_area_map(&o)) return 0;
  unmap_middle_twice(&o);
  mem_unmap_in(o.proc, own_area_mid(&o), MID_LEN);
  const uint32_t count = o.as->area_cnt;
  o.as->area_cnt = AREAS_OVER;
  mem_unmap_in(o.proc, own_area_page_after_start(&o), SPLIT_LEN);
  o.as->area_cnt = count;
  mem_unmap_in(o.proc, own_area_page_after_start(&o), SPLIT_LEN);
  mem_unmap_in(o.proc, own_area_page_after_start(&o), MEM_PAGE);
  const uint32_t tail = (o.end - BEFORE_END) & ~(MEM_PAGE - 1);
  mem_unmap_in(MEM_ASPACE_CNT, tail, o.end - tail);
  mem_unmap_in(o.proc, tail, 0);
  mem_unmap_in(o.proc, TOO_LOW, o.end - tail);
  mem_unmap_in(o.proc, o.end, MEM_PAGE);
  own_area_remove(&o);
  mem_find_area(nullptr, o.start);
  mem_area node{};
  mem_list list{&list, &list};
  link_own_area(&list, &node, o.start, o.end);
  mem_vma_find_free(&list, &node, mem_pool.size, MEM_PAGE);
  mem_vma_find_free(&list, nullptr, mem_pool.size, FAR_ADDR);
  mem_unmap_in(o.proc, FAR_ADDR, SPLIT_LEN);
  return 0;
}

// ---- memory faults (selectors 10 to 13, 23 and 24) ----

enum : uint32_t { SECOND_PAGE = 0x1000 };

enum : uint32_t { FAULT_RECORD_ADDR = 0x12345678 };

enum : uint32_t { STATUS_USER = MEM_CPSR_USR, FAULT_TOP_ADDR = MEM_FAULT_TOP };

// Cases 0 and 5: a fault of the calling process (a record whose status word names user mode)
// that no area takes, at address 0 and at the highest address a process may fault on. A
// process's fault that cannot be brought in ends the process, which the process manager
// restarts: the case's later steps run only when the first fault is taken.
uint8_t fault_case_0() {
  mem_fault_ctx ctx{};
  ctx.cpsr = STATUS_USER;
  ctx.faddr = FAULT_RECORD_ADDR;
  mem_handle_fault(&ctx, MEM_FSR_SECT_XLATE, 0, false);
  mem_handle_fault(&ctx, MEM_FSR_SECT_XLATE, 0, true);
  return 0;
}

uint8_t fault_case_5() {
  mem_fault_ctx ctx{};
  ctx.cpsr = STATUS_USER;
  ctx.faddr = FAULT_RECORD_ADDR;
  mem_handle_fault(&ctx, MEM_FSR_SECT_XLATE, FAULT_TOP_ADDR, false);
  return 0;
}

// Case 1: a fault of the kernel's own (a record whose status word names no user mode) that no
// area can take, an instruction fetch at address 0: the fault is the kernel's, so the error
// log's fatal report records it and stops the unit.
uint8_t fault_case_1() {
  mem_fault_ctx ctx{};
  ctx.faddr = FAULT_RECORD_ADDR;
  mem_handle_fault(&ctx, MEM_FSR_SECT_XLATE, 0, true);
  return 0;
}

// A fault with no area, the caller's fault count cleared for the call.
uint8_t fault_case_2() {
  const uint32_t proc = fil_caller_proc();
  if (proc >= MEM_ASPACE_CNT) return 0;
  mem_aspace* as = &mem_aspace_tbl[proc];
  const uint32_t minor = as->minor_faults;
  as->minor_faults = 0;
  mem_fault_page(nullptr, 0, false);
  as->minor_faults = minor;
  return 0;
}

// Faults on an area of the case's own: the last address, outside it, for reading and for
// writing; then pages that are present.
uint8_t fault_case_3() {
  own_area o;
  if (!own_area_map(&o)) return 0;
  mem_area* a = mem_find_area(o.as, o.start);
  mem_fault_page(a, 0xFFFFFFFFu, false);
  mem_fault_page(a, 0xFFFFFFFFu, true);
  mem_fault_page(a, o.start + SECOND_PAGE, false);
  mem_fault_page(a, o.start, false);
  mem_fault_page(a, o.start, false);
  own_area_remove(&o);
  return 0;
}

// A page of the case's own area taken away, then faulted in with the frame pool drained (no
// frame) and again once the frames are back.
uint8_t fault_case_4() {
  own_area o;
  if (!own_area_map(&o)) return 0;
  mem_area* a = mem_find_area(o.as, o.start);
  const uint32_t gone = o.start + SECOND_PAGE;
  {
    mem_hold pt{TSK_MEM_PAGE_TABLE_SMPHR, false};
    mem_hold_take(&pt, -1);
    o.as->resident_pages -= mem_frames_unmap(&o.as->l1[gone >> 20], gone, MEM_PAGE);
    mem_hold_give(&pt);
  }
  const uint32_t frames = mem_pages_take_all();
  mem_fault_page(a, gone, true);
  mem_pages_give_back(frames);
  mem_fault_page(a, gone, true);
  own_area_remove(&o);
  return 0;
}

// ---- file mapping (selectors 6 and 20) ----

// The file of the file-mapping cases: a file of the case's own whose file operations map through
// the memory manager's own check, with one reference as an open file has; its mapping's
// operations answer 1.
int32_t answer_one_read(fil_file*, mem_page*) { return 1; }
int32_t answer_one_write(mem_page*) { return 1; }
const mem_page_ops ANSWER_ONE = {answer_one_read, answer_one_write, nullptr, nullptr, nullptr, nullptr};
const mem_page_ops NO_OPS = {};
const fil_file_ops MAPPED_FOPS = {nullptr, nullptr, nullptr, nullptr, nullptr, mem_file_mmap, nullptr, nullptr, nullptr};

void map_file_init(own_file* f, uint32_t open_flags, uint32_t access) {
  own_file_init(f, &ANSWER_ONE);
  f->file.f_op = &MAPPED_FOPS;
  f->file.count = 1;
  f->file.flags = open_flags;
  f->file.mode = access;
}

enum : uint32_t {
  MAP_LEN = 0x200000,
  MAP_LEN_SHORT = 0x20000,
  MAP_TOP = 0x60000000,
  MAP_HUGE = 0x4000001,
  AREAS_FULL = 26,
  MAPPED_FULL = 153600,
  FLAGS_SHARED_WRITE = MEM_AREA_SHARED | MEM_AREA_MAYWRITE,
  PROT_RW = MEM_PROT_READ | MEM_PROT_WRITE,
  PROT_RWX = PROT_RW | MEM_PROT_EXEC,
  PROT_RX = MEM_PROT_READ | MEM_PROT_EXEC,
  ACCESS_ODD = 251,
};

// A mapping request; what it maps is unmapped again at once, so the calling process ends the
// case with the areas it had.
void map_and_undo(fil_file* file, uint32_t hint, uint32_t len, uint32_t pgoff, uint32_t prot, uint32_t flags) {
  const uint32_t proc = fil_caller_proc();
  int32_t host = mem_mmap(file, hint, len, pgoff, prot, flags);
  if (host <= 0 || proc >= MEM_ASPACE_CNT) return;
  mem_aspace* as = &mem_aspace_tbl[proc];
  for (mem_list* n = as->areas.next; n != &as->areas; n = n->next) {
    mem_area* a = FIL_ENTRY(n, mem_area, link);
    if (a->host_start == static_cast<uint32_t>(host)) {
      mem_unmap_in(proc, a->start, a->end - a->start);
      return;
    }
  }
}

// Case 0: the mapping check of a shared writable area over a file without a write-back
// operation, and of areas over a mapping without operations.
void filemap_case_0(own_file* f) {
  mem_area area{};
  area.flags = FLAGS_SHARED_WRITE;
  f->inode.data.ops = &NO_OPS;
  mem_file_mmap(&f->file, &area);
  area.flags = MEM_AREA_SHARED;
  mem_file_mmap(&f->file, &area);
  f->inode.data.ops = &ANSWER_ONE;
}

// Case 1: no length, with and without the file; a length past the largest area; the area count
// over its limit, put back right after the call.
void filemap_case_1(own_file* f) {
  map_and_undo(&f->file, 0, 0, 0, PROT_RW, 0);
  map_and_undo(nullptr, 0, 0, 0, PROT_RW, 0);
  map_and_undo(nullptr, 0, static_cast<uint32_t>(-MEM_PAGE), 0, PROT_RW, 0);
  const uint32_t proc = fil_caller_proc();
  if (proc >= MEM_ASPACE_CNT) return;
  mem_aspace* as = &mem_aspace_tbl[proc];
  const uint32_t count = as->area_cnt;
  as->area_cnt = AREAS_FULL;
  map_and_undo(nullptr, 0, MAP_LEN, 1, PROT_RW, MEM_MMAP_PRIVATE);
  as->area_cnt = count;
}

// Case 2: requests that are neither shared nor private, at odd and at out-of-range addresses.
void filemap_case_2() {
  map_and_undo(nullptr, 0xFFFFFFFFu, MAP_HUGE, 1, PROT_RW, 0);
  map_and_undo(nullptr, 0xFFFFFF, MAP_LEN, 1, MEM_PROT_WRITE, 0);
  map_and_undo(nullptr, 61440, MAP_LEN, 1, PROT_RW, 0);
  map_and_undo(nullptr, 61441, MAP_LEN, 1, PROT_RW, 0);
  map_and_undo(nullptr, MAP_TOP, MAP_LEN, 1, PROT_RW, 0);
}

// Case 3: the file opened for appending, shared, private and with odd access bits; shared
// anonymous memory; the mapped total over its limit, put back right after the call; a length of
// the whole arena.
void filemap_case_3(own_file* f) {
  map_file_init(f, FIL_O_APPEND, FIL_O_WRITE);
  map_and_undo(&f->file, MAP_TOP, MAP_LEN, 1, MEM_PROT_WRITE, MEM_MMAP_SHARED);
  map_and_undo(&f->file, MAP_TOP, MAP_LEN, 1, PROT_RW, MEM_MMAP_PRIVATE);
  f->file.mode = ACCESS_ODD;
  map_and_undo(&f->file, MAP_TOP, MAP_LEN, 1, PROT_RW, 0);
  map_and_undo(nullptr, 0x50001000, MAP_LEN, 0, PROT_RWX, MEM_MMAP_SHARED);
  map_and_undo(nullptr, 0x4F000000, MAP_LEN, 0, PROT_RWX, MEM_MMAP_SHARED);
  map_and_undo(nullptr, 0x70000000, MAP_LEN, 0, PROT_RWX, MEM_MMAP_SHARED);
  const uint32_t proc = fil_caller_proc();
  if (proc >= MEM_ASPACE_CNT) return;
  mem_aspace* as = &mem_aspace_tbl[proc];
  const uint32_t mapped = as->mapped_pages;
  as->mapped_pages = MAPPED_FULL;
  map_and_undo(nullptr, MAP_TOP, MAP_LEN, 1, PROT_RWX, MEM_MMAP_PRIVATE);
  as->mapped_pages = mapped;
  map_and_undo(nullptr, MAP_TOP, mem_pool.size, 1, PROT_RWX, MEM_MMAP_PRIVATE);
}

uint8_t filemap_cases_0_to_3() {
  own_file f;
  map_file_init(&f, 0, FIL_O_READ);
  filemap_case_0(&f);
  filemap_case_1(&f);
  filemap_case_2();
  filemap_case_3(&f);
  own_file_drop(&f);
  return 0;
}

// Cases 5 to 7: private mappings of the file that deny writes to it, a shared one of it, and
// anonymous memory and the file at the top of the mapped range.
uint8_t filemap_cases_5_to_7() {
  own_file f;
  map_file_init(&f, FIL_O_CREAT, FIL_O_READ);
  map_and_undo(&f.file, MAP_TOP, MAP_LEN_SHORT, 1, PROT_RX, MEM_MMAP_PRIVATE | MEM_MMAP_DENYWRITE);
  map_and_undo(&f.file, MAP_TOP, MAP_LEN_SHORT, 1, PROT_RWX, MEM_MMAP_PRIVATE | MEM_MMAP_DENYWRITE);
  map_and_undo(&f.file, MAP_TOP, MAP_LEN, 1, MEM_PROT_READ, MEM_MMAP_SHARED);
  map_and_undo(nullptr, MAP_TOP, MAP_LEN, 1, PROT_RW, MEM_MMAP_PRIVATE);
  map_and_undo(&f.file, MAP_TOP, MAP_LEN, 1, PROT_RW, MEM_MMAP_PRIVATE);
  map_and_undo(&f.file, MAP_TOP, MAP_LEN_SHORT, 1, PROT_RWX, MEM_MMAP_PRIVATE);
  own_file_drop(&f);
  return 0;
}

// ---- shared memory (selectors 7, 31 and 32) ----

// The shared-memory cases use a store of their own in "/shr_mem", with one mapping slot for all
// their descriptors: replacing a store that a process of the unit produces would hand its
// readers the cases' bytes. Each case ends with every area it mapped unmapped, the slot empty,
// and the store and its work file deleted.
const char SHARE_PATH[] = "/shr_mem/mem_test.shr";
const char SHARE_WORK[] = "/shr_mem/mem_test.shrtmp";
void* g_share_slot;

enum : uint32_t {
  SHARE_SIZE = 0x100000,
  SHARE_TINY = 2,
  SHARE_HUGE = 0x7FFFFFF,
  SHARE_GROW_FROM = 0x200000,
  SHARE_GROW_BY = 0x100000,
  SHARE_STEPS = 81,
};
enum : uint8_t { SHARE_OWNER_FILL = 5, SHARE_READER_FILL = 6, SHARE_FILL_ONLY = 4, SHARE_OWNER = 1, SHARE_ODD = 253 };

mem_usr_share_desc share_desc(uint8_t flags, uint32_t size) { return {SHARE_PATH, flags, size, 0, &g_share_slot}; }

bool share_mapped(const void* p) { return p && !mem_is_err(p); }

// The shared region's slot cleared and the areas the case added given back.
void share_end(const mem_area_marks* m) {
  g_share_slot = nullptr;
  mem_unmap_unmarked(m);
  FIL_vfs_delete(SHARE_PATH);
  FIL_vfs_delete(SHARE_WORK);
}

// Case 0: owner maps by a producer, by readers and by a descriptor that is neither (refused), with
// a bad path, a tiny, a plain and a size past every area; validity with and without a mapping;
// attaching; an unmap with no mapping.
uint8_t share_case_0() {
  mem_area_marks marks;
  mem_area_marks_take(&marks);
  g_share_slot = nullptr;
  mem_usr_share_desc owner = share_desc(SHARE_OWNER_FILL, SHARE_SIZE);
  mem_usr_share_desc reader = share_desc(SHARE_READER_FILL, SHARE_SIZE);
  mem_usr_share_desc fill_only = share_desc(SHARE_FILL_ONLY, SHARE_SIZE);
  mem_usr_share_desc bad_path = {"BADFILENAME", SHARE_OWNER_FILL, SHARE_SIZE, 0, &g_share_slot};
  mem_usr_share_desc tiny = share_desc(SHARE_OWNER_FILL, SHARE_TINY);
  mem_usr_share_desc plain = share_desc(SHARE_OWNER, SHARE_SIZE);
  mem_usr_share_desc huge = share_desc(SHARE_OWNER_FILL, static_cast<uint32_t>(-10));
  mem_usr_share_owner_map(&owner);
  mem_usr_share_owner_map(&reader);
  mem_usr_share_owner_map(&fill_only);
  mem_usr_share_owner_map(&bad_path);
  mem_usr_share_owner_map(&owner);
  mem_usr_share_owner_map(&tiny);
  mem_usr_share_owner_map(&plain);
  mem_usr_share_owner_map(&huge);
  mem_usr_share_is_valid(&reader);
  mem_usr_share_is_valid(&plain);
  mem_usr_share_is_valid(&plain);
  g_share_slot = nullptr;
  mem_usr_share_is_valid(&owner);
  mem_usr_share_attach(&owner);
  mem_usr_share_attach(&owner);
  mem_usr_share_unmap(&owner, nullptr);
  share_end(&marks);
  return 0;
}

// Case 1: an owner map of odd flags and a size at the largest area.
uint8_t share_case_1() {
  mem_area_marks marks;
  mem_area_marks_take(&marks);
  g_share_slot = nullptr;
  mem_usr_share_desc odd = share_desc(SHARE_ODD, SHARE_HUGE);
  mem_usr_share_owner_map(&odd);
  share_end(&marks);
  return 0;
}

// Case 2: the store grown by a megabyte in each of 81 steps, each step owner-mapping and
// unmapping it, until a step cannot map.
uint8_t share_case_2() {
  mem_area_marks marks;
  mem_area_marks_take(&marks);
  g_share_slot = nullptr;
  mem_usr_share_desc grow = share_desc(SHARE_OWNER_FILL, SHARE_GROW_FROM);
  for (uint32_t n = 0; n < SHARE_STEPS; ++n, grow.data_size += SHARE_GROW_BY) {
    void* data = mem_usr_share_owner_map(&grow);
    if (!share_mapped(data)) break;
    mem_usr_share_unmap(&grow, data);
    g_share_slot = nullptr;
  }
  share_end(&marks);
  return 0;
}

struct cov_run {
  uint8_t selector;
  uint8_t (*run)();
};

const cov_run RUNS[] = {
    {SEL_ALLOC_0, alloc_case_0},
    {SEL_MAP_1_3, map_cases_1_3},
    {SEL_PTE, pte_case},
    {SEL_MAP_0, map_case_0},
    {SEL_USER_MEM, user_mem_run},
    {SEL_TEXT_LEN, text_len_run},
    {SEL_FILEMAP_0, filemap_cases_0_to_3},
    {SEL_SHARE_0, share_case_0},
    {SEL_PAGE_CACHE, page_cache_run},
    {SEL_TRANSLATE, translate_case},
    {SEL_FAULT_0, fault_case_0},
    {SEL_FAULT_1, fault_case_1},
    {SEL_FAULT_2, fault_case_2},
    {SEL_FAULT_3, fault_case_3},
    {SEL_UNMAP_0, unmap_case_0},
    {SEL_UNMAP_1, unmap_case_1},
    {SEL_FILEMAP_5, filemap_cases_5_to_7},
    {SEL_PAGE_CACHE_3_4, page_cache_cases_3_4},
    {SEL_REG_WRITE, reg_write_run},
    {SEL_FAULT_4, fault_case_4},
    {SEL_FAULT_5, fault_case_5},
    {SEL_MAP_2, map_case_2},
    {SEL_ALLOC_1, alloc_case_1},
    {SEL_SHARE_1, share_case_1},
    {SEL_SHARE_2, share_case_2},
    {SEL_PAGE_CACHE_5, page_cache_case_5},
    {SEL_PAGE_CACHE_6, page_cache_case_6},
};

const cov_run* run_of(uint8_t selector) {
  for (const cov_run& r : RUNS)
    if (r.selector == selector) return &r;
  return nullptr;
}

}  // namespace

extern "C" uint8_t MEM_test_ws_cov(uint8_t selector) {
  if (!in_test_mode()) return 0;
  const cov_run* r = run_of(selector);
  if (!r) return 0;
  if (!records_may_be_altered()) {
    hwm_log_msg(ERR_PERM, "self-test %d refused", static_cast<int>(selector));
    return 0;
  }
  r->run();
  return 0;
}
