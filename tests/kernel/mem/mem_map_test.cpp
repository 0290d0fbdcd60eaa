// Region mapping: frames for allocating requests, sections, large and small pages, the attribute
// word, copies into every address space, the checked variant, failures that take nothing back,
// freeing coarse tables and the current address space.
#include "mem_fixture.h"

namespace {

// Requests are built by req() and the results are read straight from the tables: l1() gives the
// raw first-level entry and pte() the raw page entry, so a test can check exact bits. Bare table
// numbers follow the entry format: low bits 1 mark a coarse table in the first level and a large
// page in the second, low bits 2 a section in the first level and a small page in the second.
class MapRegion : public MemTest {
 protected:
  // The request starts zeroed, so acc_cls is 0 unless a test sets it, and phys is 0 for requests
  // that allocate. For those, mem_map_region writes the address of the first frame back into
  // r.phys, which the expectations then build on.
  static mem_map_req req(uint8_t aspace, uint32_t virt, uint32_t size, uint8_t options, uint32_t phys = 0,
                         uint32_t attr = 0xFF0) {
    mem_map_req r{};
    r.aspace = aspace;
    r.virt = virt;
    r.size = size;
    r.options = options;
    r.phys = phys;
    r.attr = attr;
    return r;
  }
  static uint32_t l1(uint32_t aspace, uint32_t virt) { return mem_aspace_tbl[aspace].l1[virt >> 20]; }
  // Gives 0 both for an empty slot and when the megabyte has no coarse table, a section included.
  // For 0x6041F000 it takes first-level entry 0x604 and slot 0x1F of its table.
  static uint32_t pte(uint32_t aspace, uint32_t virt) {
    uint32_t e = l1(aspace, virt);
    if ((e & 3) != MEM_L1_COARSE) return 0;
    return static_cast<const uint32_t*>(mem_host_ptr(e & MEM_L1_TABLE_MASK))[(virt >> 12) & 0xFF];
  }
  // Looks through coarse tables only: false for an address inside a section does not mean that it
  // is unmapped.
  static bool present(uint32_t aspace, uint32_t virt) { return mem_page_of(&mem_aspace_tbl[aspace], virt) != nullptr; }
};

TEST_F(MapRegion, AnAllocatedRegionUsesLargePagesWhereBothAddressesAreAligned) {
  uint32_t used = mem_pool.used;
  mem_map_req r = req(3, 0x60400000, 0x24000, MEM_MAP_ALLOC);
  ASSERT_EQ(mem_map_region(&r), 0);
  // 0x24000 bytes are 0x24 frames of 4 KB: two full 64 KB groups, then four small pages.
  EXPECT_EQ(mem_pool.used, used + 0x24 + 1);   // and the coarse table
  ASSERT_NE(mem_page_desc(r.phys), nullptr);
  EXPECT_EQ(r.phys % 0x10000, 0u);
  EXPECT_EQ(l1(3, 0x60400000) & 0x3FF, 0x201u);
  EXPECT_EQ(pte(3, 0x60400000), r.phys | 0xFF0 | 0x1000 | 1);
  // 0x6041F000 is the last slot of the second group, yet its entry holds the group's base, phys +
  // 0x10000, not phys + 0x1F000: the 16 slots of a large page repeat one entry.
  EXPECT_EQ(pte(3, 0x6041F000), (r.phys + 0x10000) | 0xFF0 | 0x1000 | 1);
  EXPECT_EQ(pte(3, 0x60420000), (r.phys + 0x20000) | 0xFF0 | 2);
  EXPECT_EQ(pte(3, 0x60423000), (r.phys + 0x23000) | 0xFF0 | 2);
  // Inside a large page the lookup has to add the page's place in the group to the repeated base;
  // this checks that every page still leads to its own frame.
  for (uint32_t off = 0; off < 0x24000; off += MEM_PAGE)
    ASSERT_EQ(mem_page_of(&mem_aspace_tbl[3], 0x60400000 + off), mem_page_desc(r.phys + off)) << off;
  EXPECT_FALSE(present(3, 0x60424000));
  EXPECT_FALSE(present(4, 0x60400000));
  EXPECT_EQ(mem_virt_to_host(0x60423FFF, mem_aspace_tbl[3].l1), r.phys + 0x23FFF);
}

TEST_F(MapRegion, AnUnalignedStartMapsAndBacksItsWholeFirstPage) {
  uint32_t used = mem_pool.used;
  mem_map_req r = req(1, 0x60300010, 0x2000, MEM_MAP_ALLOC);
  ASSERT_EQ(mem_map_region(&r), 0);
  // The region runs from 0x60300010 to 0x60302010 and so touches three pages, although its size is
  // only two; the fourth frame is the coarse table.
  EXPECT_EQ(mem_pool.used, used + 3 + 1);
  for (uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(mem_page_of(&mem_aspace_tbl[1], 0x60300000 + i * MEM_PAGE), mem_page_desc(r.phys + i * MEM_PAGE)) << i;
  EXPECT_FALSE(present(1, 0x60303000));
  // r.phys is the start of the first frame, so the offset 0x10 of the requested address shows up
  // only in the translation.
  EXPECT_EQ(mem_virt_to_host(0x60300010, mem_aspace_tbl[1].l1), r.phys + 0x10);
}

TEST_F(MapRegion, SectionsWhereBothAddressesAllowAndMoreThanOneMegabyteRemains) {
  uint32_t phys = MEM_RAM_HOST + 0x200000;   // boot frames, mapped as they are
  mem_map_req r = req(6, 0x70000000, 0x300000, MEM_MAP_SECTIONS, phys);
  uint32_t used = mem_pool.used;
  ASSERT_EQ(mem_map_region(&r), 0);
  EXPECT_EQ(mem_pool.used, used + 1);   // a table, no frames
  // Access 3 in bits 11..10, domain 14 (bits 3..6 of 0xFF0) in bits 8..5, bit 4, type 2.
  EXPECT_EQ(l1(6, 0x70000000), 0x40200DD2u);
  // With 3 MB and then 2 MB remaining, the first two megabytes become sections. The third has
  // exactly 1 MB left, which is not more than 1 MB, and gets a table of large pages.
  EXPECT_EQ(l1(6, 0x70100000), 0x40300DD2u);
  EXPECT_EQ(l1(6, 0x70200000) & 3, MEM_L1_COARSE);   // exactly 1 MB was left
  EXPECT_EQ(pte(6, 0x70200000), 0x40400000u | 0xFF0 | 0x1000 | 1);
  EXPECT_EQ(mem_virt_to_host(0x70123456, mem_aspace_tbl[6].l1), 0x40323456u);
  EXPECT_FALSE(present(6, 0x70000000));   // sections are not looked through
  // Unaligned addresses get pages even when sections are allowed.
  mem_map_req u = req(6, 0x70501000, 0x200000, MEM_MAP_SECTIONS, phys);
  ASSERT_EQ(mem_map_region(&u), 0);
  // At 0x70600000 the virtual address is on a megabyte and 0x101000 bytes remain, but the physical
  // address has reached 0x402FF000, which is not aligned, so no section can start here.
  EXPECT_EQ(l1(6, 0x70600000) & 3, MEM_L1_COARSE);
}

TEST_F(MapRegion, SectionsOnlyAllocatesWholeAlignedMegabytes) {
  uint32_t used = mem_pool.used;
  mem_map_req r = req(7, 0x70000000, 0x10001, MEM_MAP_ALLOC | MEM_MAP_SECTIONS_ONLY);
  // 0x10001 bytes are rounded up to one megabyte: 256 frames, with no coarse table among them, and
  // the next megabyte stays empty.
  ASSERT_EQ(mem_map_region(&r), 0);
  EXPECT_EQ(r.phys % 0x100000, 0u);
  EXPECT_EQ(mem_pool.used, used + 256);
  EXPECT_EQ(l1(7, 0x70000000), r.phys | 0xDD2);
  EXPECT_EQ(l1(7, 0x70100000), 0u);
}

TEST_F(MapRegion, PageEntriesCarryThePermissionCacheAndBufferOfTheAttributeWord) {
  struct Row {
    uint32_t attr, bits;
  };
  // One rule fits the rows: bits 9..8 of the attribute are repeated four times in bits 11..4, and
  // its low two bits move up to bits 3..2. So 0x201 has permission 2, giving 0xAA0, and low bit 1,
  // giving 0x4.
  const Row rows[] = {{0xFF0, 0xFF0}, {0xAA0, 0xAA0}, {0x303, 0xFF0 | 0xC}, {0x201, 0xAA0 | 0x4}, {0x102, 0x550 | 0x8}};
  uint32_t virt = 0x60000000;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.attr);
    mem_map_req r = req(8, virt, MEM_PAGE, 0, MEM_RAM_HOST + 0x5000, row.attr);
    ASSERT_EQ(mem_map_region(&r), 0);
    EXPECT_EQ(pte(8, virt), (MEM_RAM_HOST + 0x5000) | row.bits | 2);
    virt += MEM_PAGE;
  }
}

TEST_F(MapRegion, CopiesGoIntoEveryOtherSpaceWithTheAccessClassPermission) {
  struct Row {
    uint16_t acc_cls;
    uint32_t copy_bits;
  };
  // In these rows the copies follow the low byte of acc_cls: 1 and 4 give 0xAA0, 0 and 2 give
  // 0xFF0. The source space keeps the permission of the request's attribute word in every row.
  const Row rows[] = {{0x0001, 0xAA0}, {0x0002, 0xFF0}, {0x0000, 0xFF0}, {0x0304, 0xAA0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.acc_cls);
    // A fresh manager per row, since tables left by the row before would spoil the frame count
    // below.
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    mem_map_req r = req(2, 0x61000000, 0x2000, MEM_MAP_ALLOC | MEM_MAP_ALL_SPACES);
    r.acc_cls = row.acc_cls;
    uint32_t used = mem_pool.used;
    ASSERT_EQ(mem_map_region(&r), 0);
    EXPECT_EQ(pte(2, 0x61001000), (r.phys + 0x1000) | 0xFF0 | 2);
    for (uint32_t s = 0; s < MEM_ASPACE_CNT; ++s) {
      if (s == 2) continue;
      ASSERT_EQ(pte(s, 0x61001000), (r.phys + 0x1000) | row.copy_bits | 2) << s;
    }
    // The frames once, one table per space.
    EXPECT_EQ(mem_pool.used, used + 2 + MEM_ASPACE_CNT);
  }
}

TEST_F(MapRegion, TheCheckedVariantReportsAPermissionOtherThanTheClassGivesAndMapsAllTheSame) {
  struct Row {
    uint16_t acc_cls;
    uint32_t attr;
    bool reported;
  };
  // In these rows the high byte decides what the check expects: 3 goes with 0xFF0, 1 with 0xAA0
  // and 0 with no permission. That is why 0x0007 with 0xFF0 is reported.
  const Row rows[] = {{0x0300, 0xFF0, false}, {0x0100, 0xAA0, false}, {0x0100, 0xFF0, true},
                      {0x0000, 0x000, false}, {0x0007, 0xFF0, true},  {0x0700, 0xAA0, true}};
  uint32_t virt = 0x60000000;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.acc_cls);
    mem_map_req r = req(9, virt, MEM_PAGE, MEM_MAP_ALLOC, 0, row.attr);
    r.acc_cls = row.acc_cls;
    Reports rep;
    EXPECT_EQ(mem_map_region_checked(&r), 0);
    EXPECT_EQ(rep.count(), row.reported ? 1u : 0u);
    if (row.reported) {
      EXPECT_EQ(rep.last_stem(), "mem_map");
    }
    EXPECT_TRUE(present(9, virt));
    virt += MEM_PAGE;
  }
}

TEST_F(MapRegion, AFailedRequestTakesNothing) {
  {
    SCOPED_TRACE("bad address space");
    Reports rep;
    mem_map_req r = req(MEM_ASPACE_CNT, 0x60000000, MEM_PAGE, MEM_MAP_ALLOC);
    EXPECT_EQ(mem_map_region(&r), ERR_INVAL);
    EXPECT_EQ(rep.last_stem(), "mem_map");
  }
  {
    SCOPED_TRACE("no frames");
    exhaust();
    mem_page_free(&mem_pool.desc[first_free() + 3]);   // room for a table, none for a run
    uint32_t used = mem_pool.used;
    Reports rep;
    mem_map_req r = req(3, 0x60000000, MEM_PAGE, MEM_MAP_ALLOC, 0x1234);
    EXPECT_EQ(mem_map_region(&r), ERR_NOMEM);
    EXPECT_EQ(rep.last_stem(), "mem_map");
    HWM_err_rprt_type rec;
    ASSERT_TRUE(hwm_err_rpt_recent(0, &rec));
    // The report carries ERR_ASSERT while the caller gets ERR_NOMEM.
    EXPECT_EQ(rec.err, ERR_ASSERT);
    // The preset 0x1234 shows that a failed allocation leaves the caller's phys as it was, where a
    // 0 could have been written by the call.
    EXPECT_EQ(r.phys, 0x1234u);
    EXPECT_EQ(mem_pool.used, used);
    EXPECT_EQ(l1(3, 0x60000000), 0u);
  }
  ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
  {
    SCOPED_TRACE("no coarse table");
    // Each request lies in a megabyte of its own and so costs one table; they share one frame of
    // RAM, so only tables are used up.
    for (uint32_t i = 0; i < MEM_PT_MAX; ++i) {
      mem_map_req r = req(5, 0x10000000 + i * 0x100000, MEM_PAGE, 0, MEM_RAM_HOST);
      ASSERT_EQ(mem_map_region(&r), 0) << i;
    }
    uint32_t used = mem_pool.used;
    Reports rep;
    // Two sections are written, then the last quarter megabyte needs a table.
    mem_map_req r = req(5, 0x70000000, 0x240000, MEM_MAP_SECTIONS, MEM_RAM_HOST);
    EXPECT_EQ(mem_map_region(&r), ERR_NOMEM);
    EXPECT_EQ(rep.count(), 1u);   // the table limit, which halts the unit before the region's report
    EXPECT_EQ(rep.last_stem(), "mem_page_utl");
    // The sections were written before the failure, so these entries show that the part already
    // mapped is cleared again.
    EXPECT_EQ(l1(5, 0x70000000), 0u);
    EXPECT_EQ(l1(5, 0x70100000), 0u);
    // The frames of an allocating request go back.
    mem_map_req a = req(5, 0x71000000, 0x3000, MEM_MAP_ALLOC);
    EXPECT_EQ(mem_map_region(&a), ERR_NOMEM);
    EXPECT_EQ(a.phys, 0u);
    EXPECT_EQ(mem_pool.used, used);
  }
  {
    SCOPED_TRACE("a copy fails");
    // Entry 0x100 keeps its table, which the source mapping at 0x10001000 uses, so the three
    // tables given back here serve spaces 0, 1 and 2 and the copy into space 3 fails.
    mem_pt_free_range(&mem_aspace_tbl[5], 0x101, 3);   // tables for three copies
    uint32_t used = mem_pool.used;
    mem_map_req c = req(5, 0x10001000, 0x2000, MEM_MAP_ALLOC | MEM_MAP_ALL_SPACES);
    EXPECT_EQ(mem_map_region(&c), ERR_NOMEM);
    // The copies into spaces 0 to 2 and the source are undone, the frames go back; the three
    // spaces keep their (empty) tables.
    EXPECT_EQ(mem_pool.used, used + 3);
    for (uint32_t s = 0; s <= 5; ++s) EXPECT_FALSE(present(s, 0x10001000)) << s;
    // This page shares its coarse table with the failed request: the undo must clear the request's
    // own slots, not drop the table.
    EXPECT_TRUE(present(5, 0x10000000));   // what the space held before stays
  }
}

TEST_F(MapRegion, FreeingARangeReturnsItsTableFrames) {
  for (uint32_t i = 0; i < 4; ++i) {
    mem_map_req r = req(11, 0x60000000 + i * 0x100000, MEM_PAGE, MEM_MAP_ALLOC);
    ASSERT_EQ(mem_map_region(&r), 0);
  }
  mem_map_req s = req(11, 0x60400000, 0x100000, MEM_MAP_SECTIONS_ONLY, MEM_RAM_HOST);
  ASSERT_EQ(mem_map_region(&s), 0);
  EXPECT_EQ(mem_pt_count(), 4u);
  uint32_t used = mem_pool.used;
  mem_pt_free_range(&mem_aspace_tbl[11], 0x601, 4);
  EXPECT_EQ(mem_pt_count(), 1u);
  // Only the three table frames return; the frames that were mapped through them stay taken.
  EXPECT_EQ(mem_pool.used, used - 3);
  EXPECT_TRUE(present(11, 0x60000000));
  EXPECT_EQ(l1(11, 0x60100000), 0u);
  EXPECT_EQ(l1(11, 0x60300000), 0u);
  EXPECT_EQ(l1(11, 0x60400000) & 3, MEM_L1_SECTION);   // sections have no table
  // The count runs past the last of the 4096 megabytes, and the call has to stop at the end of the
  // first-level table.
  mem_pt_free_range(&mem_aspace_tbl[11], 0, 5000);
  EXPECT_EQ(mem_pt_count(), 0u);
}

TEST_F(MapRegion, TheCurrentAddressSpace) {
  EXPECT_EQ(mem_get_current_aspace(), MEM_ASPACE_BOOT);
  EXPECT_EQ(mem_current_l1(), mem_aspace_tbl[0].l1);
  mem_set_current_aspace(0);
  EXPECT_EQ(mem_get_current_aspace(), 0u);
  mem_set_current_aspace(7);
  EXPECT_EQ(mem_current_l1(), mem_aspace_tbl[7].l1);
  // Setting space 0 while 7 is current changes nothing, whereas from the boot state above it took
  // effect.
  mem_set_current_aspace(0);
  EXPECT_EQ(mem_get_current_aspace(), 7u);
  Reports rep;
  mem_set_current_aspace(MEM_ASPACE_CNT);
  EXPECT_EQ(mem_get_current_aspace(), 7u);
  EXPECT_EQ(rep.last_stem(), "mem_map");
}

}  // namespace
