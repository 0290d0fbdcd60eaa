// Address translation (virtual to host, host to virtual, host-contiguous runs) and the
// user-memory primitives.
#include "mem_fixture.h"

namespace {

// These tests map regions into numbered address spaces and check the translation calls against the
// host address that mapping returned. Each fixture test works in its own slot of mem_aspace_tbl,
// so its lookups meet only what it mapped there. Calls that take a first-level table or a space
// are given one. mem_virt_run, and mem_virt_to_host with a null table, use the current space, so
// mem_set_current_aspace must come first. The user-memory tests at the end need no mappings and
// work on plain host buffers.
class Translate : public MemTest {
 protected:
  // Maps size bytes at virt in space s onto phys (allocating when phys is 0); the host address.
  static uint32_t map(uint8_t s, uint32_t virt, uint32_t size, uint32_t phys = 0, uint8_t options = 0) {
    mem_map_req r{};
    r.aspace = s;
    r.virt = virt;
    r.size = size;
    r.phys = phys;
    r.attr = 0xFF0;
    // A zero phys means "allocate", so a region can't be placed at physical address 0 through this
    // helper.
    r.options = static_cast<uint8_t>(options | (phys ? 0 : MEM_MAP_ALLOC));
    EXPECT_EQ(mem_map_region(&r), 0);
    // Read back after the call, because an allocating map stores the address of the frames it took
    // in the request.
    return r.phys;
  }
};

TEST_F(Translate, VirtualToHostThroughSectionsLargeAndSmallPages) {
  const uint32_t* t = mem_aspace_tbl[4].l1;
  uint32_t small = map(4, 0x60001000, 0x2000);
  uint32_t large = map(4, 0x60020000, 0x20000);
  map(4, 0x70000000, 0x200000, MEM_RAM_HOST, MEM_MAP_SECTIONS_ONLY);
  Reports rep;
  struct Row {
    uint32_t virt, host;
  };
  const Row rows[] = {
      {0x60001000, small},
      {0x60002FFF, small + 0x1FFF},
      {0x6002ABCD, large + 0xABCD},
      {0x70000000, MEM_RAM_HOST},
      {0x701FFFFF, MEM_RAM_HOST + 0x1FFFFF},
      // Addresses inside RAM are host addresses already.
      {MEM_RAM_HOST, MEM_RAM_HOST},
      {MEM_RAM_HOST + MEM_RAM_SIZE - 1, MEM_RAM_HOST + MEM_RAM_SIZE - 1},
  };
  for (const Row& r : rows) EXPECT_EQ(mem_virt_to_host(r.virt, t), r.host) << std::hex << r.virt;
  EXPECT_EQ(rep.count(), 0u);
  // The current space's tables when none is given.
  mem_set_current_aspace(4);
  EXPECT_EQ(mem_virt_to_host(0x60001010, nullptr), small + 0x10);
  // The first two addresses touch the small-page region from outside: its last byte is 0x60002FFF.
  // The other two lie in megabytes where nothing is mapped.
  for (uint32_t unmapped : {0x60000FFFu, 0x60003000u, 0x60400000u, 0x10000000u}) {
    SCOPED_TRACE(unmapped);
    // Constructed inside the loop so that each address must produce exactly one report of its own.
    Reports one;
    EXPECT_EQ(mem_virt_to_host(unmapped, t), 0u);
    EXPECT_EQ(one.count(), 1u);
    EXPECT_EQ(one.last_stem(), "mem_translate");
  }
}

TEST_F(Translate, HostToVirtualSearchesUpwardsFromTheStart) {
  const uint32_t* t = mem_aspace_tbl[5].l1;
  uint32_t a = map(5, 0x60100000, 0x1000);
  map(5, 0x60800000, 0x1000, a);                          // the same frame again, higher up
  uint32_t large = map(5, 0x61000000, 0x20000);
  map(5, 0x70000000, 0x100000, MEM_RAM_HOST + 0x1500000, MEM_MAP_SECTIONS_ONLY);
  struct Row {
    uint32_t host, start, virt;
  };
  // The start is compared with the full address, offset included: 0x60100010 still finds the first
  // alias, while 0x60100011 skips to 0x60800010. In the section row, 0x1512345 - 0x1500000 leaves
  // offset 0x12345. One megabyte further on nothing is mapped, and the answer is 0.
  const Row rows[] = {
      {a + 0x10, 0, 0x60100010},
      {a + 0x10, 0x60100010, 0x60100010},
      {a + 0x10, 0x60100011, 0x60800010},
      {a + 0x10, 0x60800011, 0},
      {large + 0x1ABCD, 0, 0x6101ABCD},
      {MEM_RAM_HOST + 0x1512345, 0x60000000, 0x70012345},
      {MEM_RAM_HOST + 0x1612345, 0, 0},
      // The physical window of the boot frames is its own.
      {MEM_RAM_PHYS, 0, MEM_RAM_PHYS},
      {MEM_WINDOW_END, 0x70000000, MEM_WINDOW_END},
      {MEM_WINDOW_END + 1, 0, 0},
  };
  for (const Row& r : rows)
    EXPECT_EQ(mem_host_to_virt(r.host, r.start, t), r.virt) << std::hex << r.host << " " << r.start;
}

TEST_F(Translate, ARunEndsWhereHostMemoryStopsBeingContiguous) {
  uint32_t a = map(6, 0x60000000, 0x2000);
  ASSERT_FALSE(mem_is_err(mem_page_alloc()));   // keeps the next region's frame apart
  uint32_t b = map(6, 0x60002000, 0x1000);
  ASSERT_NE(b, a + 0x2000);
  map(6, 0x60003000, 0x1000, b + 0x1000);   // contiguous with b
  mem_set_current_aspace(6);
  struct Row {
    uint32_t virt, length, host, run;
  };
  // From offset 0x100 a run covers 0x2000 - 0x100 = 0x1F00 bytes, although the next virtual page
  // is mapped too, because its frame lies elsewhere. From b + 0x10 it crosses two separately made
  // mappings, giving 0x2000 - 0x10 = 0x1FF0. A shorter requested length caps the run, and so does
  // the end of RAM.
  const Row rows[] = {
      {0x60000100, 0x10000, a + 0x100, 0x1F00},
      {0x60000100, 0x80, a + 0x100, 0x80},
      {0x60002010, 0x10000, b + 0x10, 0x1FF0},
      {0x60003FFF, 1, b + 0x1FFF, 1},
      {MEM_RAM_HOST + MEM_RAM_SIZE - 0x10, 0x100, MEM_RAM_HOST + MEM_RAM_SIZE - 0x10, 0x10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.virt);
    uint32_t run = 0xFFFFFFFF;
    EXPECT_EQ(mem_virt_run(r.virt, r.length, &run), r.host);
    EXPECT_EQ(run, r.run);
  }
  Reports rep;
  // Starts nonzero to prove that a failed lookup writes 0 to the run.
  uint32_t run = 0xFFFFFFFF;
  EXPECT_EQ(mem_virt_run(0x60004000, 0x100, &run), 0u);
  EXPECT_EQ(run, 0u);
  EXPECT_EQ(rep.last_stem(), "mem_translate");
}

TEST_F(Translate, PagesOfAVirtualAddressSpace) {
  uint32_t a = map(7, 0x60000000, 0x20000);
  map(7, 0x70000000, 0x100000, MEM_RAM_HOST, MEM_MAP_SECTIONS_ONLY);
  const mem_aspace* as = &mem_aspace_tbl[7];
  EXPECT_EQ(mem_page_of(as, 0x60000000), mem_page_desc(a));
  // Offset 0x1FFFF rounds down to the 4 KB frame at 0x1F000, the last of the region.
  EXPECT_EQ(mem_page_of(as, 0x6001FFFF), mem_page_desc(a + 0x1F000));
  EXPECT_EQ(mem_page_of(as, 0x60020000), nullptr);
  EXPECT_EQ(mem_page_of(as, 0x70000000), nullptr);   // a section
  EXPECT_EQ(mem_page_of(&mem_aspace_tbl[8], 0x60000000), nullptr);
  EXPECT_EQ(mem_page_of(nullptr, 0x60000000), nullptr);
}

TEST(UserMemory, NullUserPointersMoveNothing) {
  char dst[4] = {'a', 'b', 'c', 'd'};
  const char src[4] = {'w', 'x', 'y', 'z'};
  // Address 1 is refused just as null is. The copy calls return the number of bytes not moved, so
  // 4 means nothing was copied and 0 means success.
  for (const void* null_ptr : {static_cast<const void*>(nullptr), reinterpret_cast<const void*>(1)}) {
    EXPECT_EQ(mem_copy_from_user(dst, null_ptr, 4), 4u);
    EXPECT_EQ(mem_copy_to_user(const_cast<void*>(null_ptr), src, 4), 4u);
    uint32_t v = 7;
    EXPECT_EQ(mem_get_user_u32(&v, null_ptr), ERR_FAULT);
    // A faulting read leaves the caller's variable as it was.
    EXPECT_EQ(v, 7u);
    uint16_t w = 7;
    EXPECT_EQ(mem_get_user_u16(&w, null_ptr), ERR_FAULT);
    EXPECT_EQ(w, 7u);
    EXPECT_EQ(mem_copy_from_user(const_cast<void*>(null_ptr), src, 4), 4u);   // nor into one
    EXPECT_EQ(mem_put_user_u16(const_cast<void*>(null_ptr), 1), ERR_FAULT);
    EXPECT_EQ(mem_strlen_user(static_cast<const char*>(null_ptr)), ERR_FAULT);
  }
  EXPECT_EQ(memcmp(dst, "abcd", 4), 0);
  EXPECT_EQ(mem_copy_from_user(dst, src, 3), 0u);
  // Only three bytes were asked for, so the final 'd' must survive.
  EXPECT_EQ(memcmp(dst, "wxyd", 4), 0);
  uint16_t h = 0;
  EXPECT_EQ(mem_get_user_u16(&h, "\x34\x12"), 0);
  EXPECT_EQ(h, 0x1234);
  EXPECT_EQ(mem_strlen_user("wxyz"), 4);
  EXPECT_FALSE(mem_access_ok(0, nullptr, 4));
  EXPECT_TRUE(mem_access_ok(0, dst, 4));
}

// The kernel's short move gives memmove's bytes for every length it handles itself and beyond,
// into a separate buffer and within one buffer overlapping either way.
TEST(UserMemory, ShortMovesAgreeWithMemmoveEvenWhereTheRunsOverlap) {
  uint8_t init[96];
  // The factor 37 is odd, so all 96 values differ and a misplaced byte shows up.
  for (uint32_t i = 0; i < sizeof init; ++i) init[i] = static_cast<uint8_t>(i * 37 + 11);
  for (uint32_t n = 0; n <= 40; ++n) {
    for (int shift : {-17, -9, -5, -3, -1, 1, 3, 5, 9, 17, 0}) {
      SCOPED_TRACE(testing::Message() << n << " bytes moved by " << shift);
      uint8_t want[96], got[96];
      memcpy(want, init, sizeof want);
      memcpy(got, init, sizeof got);
      // The extremes stay inside the buffer: the lowest destination is 30 - 17 = 13, and the
      // highest end is 47 + 40 = 87. With 40 bytes and shift 17, source 30..69 and destination
      // 47..86 overlap.
      const uint32_t from = 30, to = static_cast<uint32_t>(30 + shift);
      memmove(want + to, want + from, n);
      mem_move(got + to, got + from, n);
      // Compares the whole buffer, so writes before or after the destination are caught too.
      EXPECT_EQ(memcmp(got, want, sizeof got), 0);
    }
    // Zeroed margins on both sides of the copy expose stray writes; the longest one ends at 3 + 40
    // = 43 of 48.
    uint8_t dst[48] = {}, want[48] = {};
    memcpy(want + 3, init, n);
    EXPECT_EQ(mem_copy_in(dst + 3, init, n), 0u);
    EXPECT_EQ(memcmp(dst, want, sizeof dst), 0) << n << " bytes";
  }
}

}  // namespace
