// Sort descriptions on the kernel test double, over SRT subfiles from the map tools' encoder: the
// descriptor of an identifier and the lowest value not below the one asked for, the list of
// descriptors, a bad header, collation units with expansions, contractions and double-byte
// characters, and the tile open that needs its label sort's descriptor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_srt.h"
#include "map_tile.h"
#include "mdb_img.h"
#include "mdb_lst_support.h"
#include "mdb_srt.h"
#include "mdb_tile.h"

namespace {

// Sort 7 values 1 and 3, sort 5 value 9; the second carries the collation tables: 'A' two units,
// 'B' one, 'C' the start of the contraction "CH" (one unit), 'H' a character that contracts.
std::vector<mapgen::srt_desc> descs() {
  // The order of the returned list matters: look-ups and the descriptor list go by index order, so
  // id 7 with value 1 must stay ahead of id 7 with value 3.
  mapgen::srt_desc a, b, c;
  a.id = 7;
  a.value = 1;
  b.id = 7;
  b.value = 3;
  b.a = 11;
  b.b = 22;
  b.chr_rec = 2;
  // Two bytes per character, starting with character 1: 'A' (65) has its entry at byte 128 and 'Z'
  // is the last character with one.
  b.chars.assign(2 * 'Z', 0);
  // This entry makes 'A' count two units, as the unit rows below expect; 'B' keeps a zero entry
  // and counts one.
  b.chars[2 * ('A' - 1)] = 1 << 4;
  b.chars[2 * ('C' - 1)] = 0x04;
  b.chars[2 * ('C' - 1) + 1] = 0;   // contraction reference 0
  b.chars[2 * ('H' - 1)] = 0x08;
  b.exp_cnt = 1;
  b.contractions = {0x00, 'C', 'H', 0x55};
  c.id = 5;
  c.value = 9;
  return {a, b, c};
}

class MdbSrtTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    mdb_lst_clear();
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override {
    // The tile goes first, then the handle install opened if it is still set; after that no one
    // may hold the image semaphore (-1 is no holder).
    mdb_tile_close(&ctx);
    if (f) mdb_img_close(&f);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // A tile "S" whose LBL names sort id and value, with the SRT subfile.
  void install(const std::vector<uint8_t>& srt, uint16_t id, uint16_t value) {
    mapgen::tile_desc d;
    d.levels = {{0, 24, false}};
    d.subdivs = {mapgen::tile_subdiv{0, 0, 0, 1, 1, true, 0, {}}};
    // The header must reach 0xB0 so that bytes 0xAC to 0xAF, the sort id and value with the low
    // byte first, lie inside it.
    d.lbl_len = 0xB0;
    mapgen::tile_files t = mapgen::write_tile(d);
    t.lbl[0xAC] = static_cast<uint8_t>(id);
    t.lbl[0xAD] = static_cast<uint8_t>(id >> 8);
    t.lbl[0xAE] = static_cast<uint8_t>(value);
    t.lbl[0xAF] = static_cast<uint8_t>(value >> 8);
    std::vector<uint32_t> first;
    kf::rgn_set(7, mapgen::write_cntr({}, {{"S", "TRE", t.tre, 0}, {"S", "LBL", t.lbl, 0}, {"S", "RGN", t.rgn, 0},
                                           {"S", "SRT", srt, 0}}, &first));
    mdb_img_updt_rgn_status();
    uint8_t rec[MDB_TILE_REC_SIZE] = {};
    // The first 12 bytes are six two-byte hints; 0xFFFF means no such subfile.
    memset(rec, 0xFF, 12);
    // Same order as the files in the container above, because first[i] belongs to the i-th file.
    const int slots[4] = {MDB_HINT_TRE, MDB_HINT_LBL, MDB_HINT_RGN, MDB_HINT_SRT};
    for (int i = 0; i < 4; ++i) {
      rec[2 * slots[i]] = static_cast<uint8_t>(first[i]);
      rec[2 * slots[i] + 1] = static_cast<uint8_t>(first[i] >> 8);
    }
    ASSERT_TRUE(lst_put_tile0(rec));
    // This handle is separate from the ones a tile open takes, so tests that open the tile or
    // count handles close it first.
    ASSERT_EQ(mdb_img_open(&f, "0:S.SRT", -1), 0);
  }
  int free_handles() {
    mdb_img_file* h[MDB_IMG_FILE_CNT] = {};
    int n = 0;
    while (n < static_cast<int>(MDB_IMG_FILE_CNT) && mdb_img_open(&h[n], "0:S.TRE", -1) == 0) ++n;
    for (int i = 0; i < n; ++i) mdb_img_close(&h[i]);
    return n;
  }
  mdb_tile_ctx ctx;
  mdb_img_file* f = nullptr;
};

TEST_F(MdbSrtTest, TheFirstDescriptorOfTheIdentifierWithAValueNotBelowTheOneAsked) {
  // Asking for (7, 2) passes over value 1 and takes value 3, the first that is not below 2.
  install(mapgen::write_srt(descs()), 7, 2);
  mdb_srt_rec r{};
  r.f = f;
  EXPECT_EQ(mdb_srt_find(&r, 7, 2), 0);
  EXPECT_EQ(r.a, 11u) << "the descriptor of value 3";
  EXPECT_EQ(r.b, 22u);
  EXPECT_EQ(r.exp_cnt, 1u);
  // Both values of id 7 are below 4, and 3 is the answer for nothing found.
  EXPECT_EQ(mdb_srt_find(&r, 7, 4), 3);
  EXPECT_EQ(mdb_srt_find(&r, 7, 0), 0);
  EXPECT_EQ(r.a, 0u) << "value 1 comes first in index order";
  // The identifier must match exactly; only the value is rounded up, so id 6 does not move on to
  // another id.
  EXPECT_EQ(mdb_srt_find(&r, 6, 0), 3);
  uint16_t pairs[3][2] = {};
  uint16_t n = 0;
  // Room for two of the three descriptors is no error: the list is cut and n tells how many were
  // written.
  EXPECT_EQ(mdb_srt_list(f, pairs, 2, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pairs[1][0], 7);
  EXPECT_EQ(pairs[1][1], 3);
  EXPECT_EQ(mdb_srt_list(f, pairs, 3, &n), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(pairs[2][0], 5);
}

TEST_F(MdbSrtTest, ABadHeaderAnswersOne) {
  std::vector<uint8_t> srt = mapgen::write_srt(descs());
  // The subfile still opens by its name in install; the damage shows when the header is read by
  // the find and the list.
  srt[2] = 'X';
  install(srt, 7, 2);
  mdb_srt_rec r{};
  r.f = f;
  EXPECT_EQ(mdb_srt_find(&r, 7, 2), 1);
  uint16_t pairs[1][2];
  // Starting from 5 proves that a failed list sets the count to 0.
  uint16_t n = 5;
  EXPECT_EQ(mdb_srt_list(f, pairs, 1, &n), 1);
  EXPECT_EQ(n, 0);
}

TEST_F(MdbSrtTest, CollationUnits) {
  install(mapgen::write_srt(descs()), 7, 2);
  mdb_srt_rec r{};
  r.f = f;
  ASSERT_EQ(mdb_srt_find(&r, 7, 3), 0);
  struct row {
    const char* text;
    // The call returns the characters and adds the units: in "ACHB" A gives 2, CH 1 and B 1, so 3
    // characters and 4 units. In "HC" the order is wrong for the contraction, so two of each.
    uint32_t chars, units;
  } rows[] = {{"ACHB", 3, 4}, {"ACB", 3, 4}, {"CH", 1, 1}, {"HC", 2, 2}, {"", 0, 0}};
  for (const row& w : rows) {
    // The start of 100 shows that units are added to the total, not stored over it.
    uint32_t total = 100;
    EXPECT_EQ(mdb_srt_units(&r, w.text, &total), w.chars) << w.text;
    EXPECT_EQ(total, 100 + w.units) << w.text;
  }
  uint32_t total = 0;
  EXPECT_EQ(mdb_srt_units(nullptr, "ABC", &total), 3u);
  EXPECT_EQ(total, 3u);
  mdb_srt_rec plain{};
  plain.f = f;
  ASSERT_EQ(mdb_srt_find(&plain, 7, 1), 0);
  total = 0;
  EXPECT_EQ(mdb_srt_units(&plain, "AAA", &total), 3u) << "no expansions, contractions or double bytes";
  EXPECT_EQ(total, 3u);
  // The code page is set by hand after the find, on the descriptor in which 'A' has two units.
  r.code_page = 936;
  total = 0;
  // The literal is split because "\xA1A" would be read as one hex escape that swallows the letter.
  EXPECT_EQ(mdb_srt_units(&r, "\xB0\xA1" "A", &total), 2u);
  EXPECT_EQ(total, 3u) << "a double-byte character of one unit, then A of two";
}

TEST_F(MdbSrtTest, TheTileOpenNeedsTheDescriptorOfItsLabelSort) {
  install(mapgen::write_srt(descs()), 7, 0x8002);
  mdb_img_close(&f);
  ASSERT_EQ(mdb_tile_open(&ctx, "0:S", "0:S", 0), 0);
  EXPECT_EQ(ctx.sort.a, 11u) << "value 2 (bit 15 cleared) takes the descriptor of value 3";
  EXPECT_NE(ctx.srt, nullptr);
  mdb_tile_close(&ctx);
  EXPECT_EQ(mdb_tile_open(&ctx, "0:S", "", 0), 0) << "without a sort name the sort subfile stays closed";
  EXPECT_EQ(ctx.srt, nullptr);
  mdb_tile_close(&ctx);
  // No descriptor has id 9, so the open must fail although the tile's other subfiles are good.
  install(mapgen::write_srt(descs()), 9, 1);
  mdb_img_close(&f);
  EXPECT_EQ(mdb_tile_open(&ctx, "0:S", "0:S", 0), 1);
  EXPECT_EQ(free_handles(), static_cast<int>(MDB_IMG_FILE_CNT)) << "no subfile left open";
}

}  // namespace
