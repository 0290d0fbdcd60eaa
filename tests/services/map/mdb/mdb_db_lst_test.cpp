// The map database list on the kernel test double, over containers from the map tools' writer:
// the check sum against crcmod, records of five tiles and their registry copies, reuse of stored
// records without opening a tile, rebuilds of changed containers and damaged records, the product
// subfile's tile positions, the list's walks and the volume names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fake_fixture.h"
#include "map_cntr.h"
#include "map_tile.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mdb_tile.h"
#include "test_tmp_dir.h"

namespace {

using mapgen::cntr_file;
using mapgen::tile_desc;

// A quarter turn is 0x40000000, so the full circle fits 32 bits. The division truncates to
// 11930464, which leaves 90 * DEG 64 units short of 0x40000000; expected values must be built from
// the same constant rather than from exact degrees.
constexpr int32_t DEG = 0x40000000 / 90;

// Reads little-endian without a bounds check, so callers assert the record's size first.
uint16_t get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
// The top byte is widened before its shift because a byte of 0x80 or more would otherwise reach
// the sign bit of an int.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

tile_desc small_tile(uint32_t id, uint16_t type = 0) {
  tile_desc d;
  d.north = 40 * DEG;
  d.south = 39 * DEG;
  d.east = -94 * DEG;
  d.west = -95 * DEG;
  d.id = id;
  d.tile_class = static_cast<uint32_t>(type) << 16;
  d.levels = {{1, 18, false}, {0, 22, true}};
  // Both subdivisions sit at the middle of the one-degree box, 39.5 N 94.5 W. The sizes grow
  // 16-fold, 0x100 to 0x1000, as the level goes from 18 to 22 bits (four more bits).
  mapgen::tile_subdiv top{1, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x100, 0x100, true, 2, {}};
  mapgen::tile_subdiv low{0, 39 * DEG + DEG / 2, -94 * DEG - DEG / 2, 0x1000, 0x1000, true, 0, {}};
  d.subdivs = {top, low};
  return d;
}

// Eight digits and the terminator fill n exactly; k = 0 gives "00000100", the full width of a
// directory name.
std::string tile_name(uint32_t k) {
  char n[9];
  snprintf(n, sizeof n, "%08u", 100 + k);
  return n;
}

// The files of n tiles (ids 0x100 + k), optionally with a product subfile.
std::vector<cntr_file> tile_files(uint32_t n, const std::vector<uint8_t>* mps = nullptr) {
  std::vector<cntr_file> files;
  for (uint32_t k = 0; k < n; ++k) {
    // Tiles are added in rising id order, and the tests lean on that: the tile at list index k
    // must have id 0x100 + k.
    const mapgen::tile_files t = mapgen::write_tile(small_tile(0x100 + k));
    files.push_back({tile_name(k), "TRE", t.tre, 0});
    files.push_back({tile_name(k), "RGN", t.rgn, 0});
    files.push_back({tile_name(k), "LBL", t.lbl, 0});
  }
  if (mps) files.push_back({"PRODUCT", "MPS", *mps, 0});
  return files;
}

mapgen::cntr_opts demo_opts() {
  mapgen::cntr_opts o;
  o.desc = "DEMO DATA - NOT FOR NAVIGATION";
  // The low byte is the whole part and the high byte the hundredths: 3 and 7 come back from
  // mdb_get_db_name as 307.
  o.word_a = 0x0703;   // version 3.07
  return o;
}

// Fixture for tests that mount an image, call start() and then look at the list, the registry and
// the log. mount() alone builds no list. The kernel double keeps its registry between starts,
// which is what lets a second start() find stored records.
class MdbDbLstTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
  }
  void TearDown() override {
    // The lists go first, then the double is checked while its state is still there: the list
    // semaphore must have no holder, and the base TearDown comes last.
    mdb_clr_lists();
    EXPECT_EQ(kf::smphr_holder(MDB_LST_SMPHR), -1);
    EXPECT_TRUE(kf::kills().empty()) << "the list build never ends the process";
    FakeKernelTest::TearDown();
  }
  // The region's bytes must be in place before the status update, which looks at them. Mounting
  // the same region again replaces its image; another region number adds a second container.
  void mount(const std::vector<uint8_t>& img, uint32_t rgn = 7) {
    kf::rgn_set(rgn, img);
    mdb_img_updt_rgn_status();
  }
  std::vector<uint8_t> make(uint32_t n, const std::vector<uint8_t>* mps = nullptr) {
    return mapgen::write_cntr(demo_opts(), tile_files(n, mps));
  }
  // Starts the list as the map task does and says how many tiles that opened.
  uint32_t start() {
    // The counter runs on across starts, so only the difference tells what this start opened.
    const uint32_t before = mdb_bld_db_lst_tiles_opened();
    mdb_db_init();
    return mdb_bld_db_lst_tiles_opened() - before;
  }
  // Counts writes since the last kf::reset(), so tests compare a count from before a step with one
  // from after it.
  size_t writes_of(uint32_t tag) {
    size_t n = 0;
    for (const auto& w : kf::reg_writes()) n += w.tag == tag ? 1 : 0;
    return n;
  }
  // The file name is matched too, since a line number alone could belong to another source's
  // report.
  size_t logs_at(uint32_t line) {
    size_t n = 0;
    for (const auto& l : kf::logs()) n += l.line_nmbr == line && strcmp(l.file_name, "mdb_bld_db_lst") == 0 ? 1 : 0;
    return n;
  }
  // The byte offset of a file's part-0 directory entry in the image.
  size_t entry_of(const std::vector<uint8_t>& img, const std::string& name, const char* type) {
    // Name and type are blank-padded to 8 and 3 characters, as in the directory entry, with one
    // byte for the terminator.
    char want[12];
    snprintf(want, sizeof want, "%-8s%-3s", name.c_str(), type);
    // Sector 0 is skipped and each later sector is tried as an entry: byte 0 is 1 in a used entry,
    // the 11 characters follow, and byte 17 is 0 for part 0.
    for (size_t at = 512; at + 512 <= img.size(); at += 512)
      if (img[at] == 1 && img[at + 17] == 0 && memcmp(&img[at + 1], want, 11) == 0) return at;
    ADD_FAILURE() << "no entry " << want;
    return 0;
  }
};

TEST_F(MdbDbLstTest, CrcOfTheCheckAgreesWithCrcmod) {
  EXPECT_EQ(mdb_crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x25C972D8u);
  // Without crcmod only the comparison below is skipped; the fixed check value above has already
  // been tested.
  if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-crcmod (tools/install-deps.sh) is not installed";
  for (uint32_t n : {1u, 7u, 11u}) {
    const std::vector<uint8_t> img = make(n);
    mount(img);
    mdb_dir_sum sum;
    ASSERT_EQ(mdb_bld_db_lst_chk_sum(0, &sum), 0);
    // Sector 0 whole and 32 bytes of every other header and directory sector, as crcmod sees them.
    std::vector<uint8_t> fed(img.begin(), img.begin() + 512);
    // With sctrs = 10, for example, this feeds 512 + 9 * 32 = 800 bytes. Bytes 32 to 511 of a
    // sector after the first take no part in the sum.
    for (uint32_t s = 1; s < sum.sctrs; ++s) fed.insert(fed.end(), img.begin() + s * 512, img.begin() + s * 512 + 32);
    test_tmp_dir tmp;
    const std::string path = tmp.file("mdb_crc_in.bin");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(fed.data(), 1, fed.size(), f);
    // Closing flushes the bytes to disk before the Python process opens the file.
    fclose(f);
    // crcmod takes the start value already XORed with xorOut, so initCrc=8 means a register
    // starting at 0xFFFFFFF7. The polynomial is written with its top bit, hence 33 bits.
    const std::string cmd = "/usr/bin/python3 -c \"import crcmod,sys\nf=crcmod.mkCrcFun(0x104C11DB7, initCrc=8, rev=False, "
                            "xorOut=0xFFFFFFFF)\nprint(f(open(sys.argv[1],'rb').read()))\" " + path;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    unsigned long v = 0;
    ASSERT_EQ(fscanf(p, "%lu", &v), 1);
    pclose(p);
    EXPECT_EQ(sum.crc, v) << n << " tiles";
    EXPECT_EQ(sum.dir_start, 2);
    EXPECT_GT(sum.size_total, 0u);
  }
}

TEST_F(MdbDbLstTest, TilesFillRecordsOfFive) {
  // A volume has two records of five: 7 tiles split 5 + 2, and of 11 the last is neither opened
  // nor listed.
  struct { uint32_t tiles; uint16_t first, second; bool first_last; uint16_t listed; } cases[] = {
      {3, 3, 0, true, 3}, {7, 5, 2, false, 7}, {11, 5, 5, false, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tiles);
    // Clears the registry, or the previous case's records would still be there for this one.
    kf::reset();
    mdb_img_init();
    mount(make(c.tiles));
    EXPECT_EQ(start(), c.first + c.second);
    const std::vector<uint8_t> p0 = kf::reg_get(MDB_TAG_PROD[0]);
    ASSERT_EQ(p0.size(), MDB_PROD_REC_SIZE);
    EXPECT_EQ(get16(p0, 2), c.first);
    // Bit 7 marks the volume's last record and the low bits hold the count: 3 tiles give 0x83,
    // while 7 tiles give 0x05 here and 0x82 in the second record.
    EXPECT_EQ(p0[0], (c.first_last ? 0x80 : 0) | c.first);
    EXPECT_EQ(p0[1] & 0xE0, 0xA0);
    if (c.second) {
      const std::vector<uint8_t> p1 = kf::reg_get(MDB_TAG_PROD[1]);
      ASSERT_EQ(p1.size(), MDB_PROD_REC_SIZE);
      EXPECT_EQ(get16(p1, 2), c.second);
      EXPECT_EQ(p1[0], 0x80 | c.second) << "the second record is the volume's last";
      EXPECT_EQ(kf::reg_get(MDB_TAG_CHK[1]).size(), MDB_CHK_REC_SIZE);
    } else {
      EXPECT_FALSE(kf::reg_has(MDB_TAG_PROD[1]));
    }
    EXPECT_EQ(mdb_lst_tile_cnt(0), c.listed);
    // Tile indexes run on across the records, in directory order.
    uint32_t k = 0;
    // 0xFFFF both starts the walk and ends it.
    for (uint16_t i = mdb_tile_next(0xFFFF, 3); i != 0xFFFF; i = mdb_tile_next(i, 3), ++k) {
      ASSERT_EQ(i, k);
      EXPECT_EQ(get32(mdb_tile_rec(i) + 36), 0x100 + k);
      EXPECT_TRUE(mdb_tile_listed(i));
    }
    EXPECT_EQ(k, c.listed);
    EXPECT_EQ(mdb_tile_rec(c.listed), nullptr);
    EXPECT_EQ(kf::reg_get(MDB_TAG_LAST_OFF_BASE), kf::bytes{0});
  }
}

TEST_F(MdbDbLstTest, TileNumberOfTheFirstRecordsCountOpensTheSecondRecordsFirstTile) {
  mount(make(7));
  start();
  mdb_tile_ctx ctx{};
  // Index 5 is slot 0 of the second record (5 / 5 = 1, remainder 0) and index 4 the last slot of
  // the first, so the two selects cross the boundary in both directions on one context.
  ASSERT_EQ(mdb_tile_select(&ctx, 5), 0);
  EXPECT_EQ(ctx.tile_id, 0x105u);
  ASSERT_EQ(mdb_tile_select(&ctx, 4), 0);
  EXPECT_EQ(ctx.tile_id, 0x104u);
  mdb_tile_close(&ctx);
}

TEST_F(MdbDbLstTest, UnchangedContainerReusesItsRecordsWithoutOpeningATile) {
  std::vector<uint8_t> img = make(7);
  mount(img);
  ASSERT_EQ(start(), 7u);
  const size_t prod_writes = writes_of(MDB_TAG_PROD[0]), chk_writes = writes_of(MDB_TAG_CHK[0]);
  // The tiles' own data may not even be readable: a reused list does not look at them.
  const size_t tre = entry_of(img, tile_name(0), "TRE");
  // The word at 0x20 of an entry is the file's first cluster; times 512 it is the byte offset of
  // the file's data.
  const uint16_t clstr = get16(img, tre + 0x20);
  // Only tile data changes, no directory byte, so the check sum stays the same.
  img[clstr * 512u] ^= 0xFF;
  mount(img);
  EXPECT_EQ(start(), 0u);
  EXPECT_EQ(writes_of(MDB_TAG_PROD[0]), prod_writes);
  EXPECT_EQ(writes_of(MDB_TAG_CHK[0]), chk_writes);
  EXPECT_EQ(mdb_lst_tile_cnt(0), 7);
  EXPECT_EQ(get32(mdb_tile_rec(6) + 36), 0x106u);
  EXPECT_TRUE(mdb_tile_listed(6));
}

TEST_F(MdbDbLstTest, ChangedDirectoryRebuildsAndRewritesBothRecords) {
  // Byte 0x1F is the last one of an entry that the sum covers. Tiles 2 and 6 belong to different
  // records, yet either change must rewrite both, because one sum covers the whole directory.
  struct { const char* what; size_t tile; size_t at; } cases[] = {
      {"a reserved byte in the first 32 of an entry", 2, 0x1F},
      {"a subfile's size", 6, 0x0C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    mdb_img_init();
    std::vector<uint8_t> img = make(7);
    mount(img);
    ASSERT_EQ(start(), 7u);
    const kf::bytes old0 = kf::reg_get(MDB_TAG_PROD[0]);
    const size_t w0 = writes_of(MDB_TAG_PROD[0]), w1 = writes_of(MDB_TAG_PROD[1]);
    const size_t c0 = writes_of(MDB_TAG_CHK[0]), c1 = writes_of(MDB_TAG_CHK[1]);
    img[entry_of(img, tile_name(c.tile), "LBL") + c.at] ^= 0x01;
    mount(img);
    EXPECT_EQ(start(), 7u);
    EXPECT_EQ(writes_of(MDB_TAG_PROD[0]), w0 + 1);
    EXPECT_EQ(writes_of(MDB_TAG_PROD[1]), w1 + 1);
    EXPECT_EQ(writes_of(MDB_TAG_CHK[0]), c0 + 1);
    EXPECT_EQ(writes_of(MDB_TAG_CHK[1]), c1 + 1);
    // The record carries the container's CRC, so it differs even though the same tiles are listed.
    EXPECT_NE(kf::reg_get(MDB_TAG_PROD[0]), old0);
    EXPECT_EQ(mdb_lst_tile_cnt(0), 7);
  }
}

// Records read back from the registry are outside input: one that does not fit the container is
// rebuilt, and none ends the process.
TEST_F(MdbDbLstTest, DamagedStoredRecordsRebuildTheSlot) {
  // Each case spoils one field of a stored record while the container stays as it was, so a
  // rebuild can only come from checking the record itself.
  struct { const char* what; size_t at; uint8_t val; } cases[] = {
      {"tile count above five", 2, 6},
      {"byte 1 without 101 in bits 5 to 7", 1, 0x40},
      {"a TRE sector past the directory", 48, 0xF0},
      {"the product-subfile sector past the directory", 5, 0x7F},
      {"a stale CRC", 8, 0x5A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    mdb_img_init();
    mount(make(3));
    ASSERT_EQ(start(), 3u);
    kf::bytes p = kf::reg_get(MDB_TAG_PROD[0]);
    p[c.at] = c.val;
    // The sector is a 16-bit value: bytes 0xF0 and 0x01 make 0x01F0, or 496, far past the
    // directory of three tiles.
    if (c.at == 48) p[49] = 0x01;
    kf::reg_set(MDB_TAG_PROD[0], p);
    EXPECT_EQ(start(), 3u);
    EXPECT_EQ(mdb_lst_tile_cnt(0), 3);
    EXPECT_EQ(get16(kf::reg_get(MDB_TAG_PROD[0]), 2), 3);
    EXPECT_EQ(kf::reg_get(MDB_TAG_PROD[0])[1] & 0xE0, 0xA0);
  }
}

// A global, because the log hook is a plain function and cannot carry state.
kf::bytes g_chk_at_log;
void keep_chk_at_log(const HWM_err_rprt_type& r) {
  if (r.line_nmbr == 1145) g_chk_at_log = kf::reg_get(MDB_TAG_CHK[0]);
}

TEST_F(MdbDbLstTest, StaleCheckRecordIsRewrittenBeforeItIsReported) {
  mount(make(3));
  ASSERT_EQ(start(), 3u);
  const kf::bytes good = kf::reg_get(MDB_TAG_CHK[0]);
  kf::bytes bad = good;
  bad[4] ^= 0xFF;
  kf::reg_set(MDB_TAG_CHK[0], bad);
  // Emptied so that a hook that never runs cannot pass the comparison with a leftover value.
  g_chk_at_log.clear();
  kf::on_log(keep_chk_at_log);
  EXPECT_EQ(start(), 0u) << "the product record still fits";
  kf::on_log(nullptr);
  EXPECT_EQ(logs_at(1145), 1u);
  // The hook copied the registry at the moment of the report; had the report come before the
  // rewrite, it would hold the spoilt record.
  EXPECT_EQ(g_chk_at_log, good);
  EXPECT_EQ(kf::reg_get(MDB_TAG_CHK[0]), good);
  EXPECT_TRUE(mdb_tile_listed(2));
}

TEST_F(MdbDbLstTest, UnreadableTileIsLoggedAndGivesNoRecord) {
  std::vector<uint8_t> img = make(2);
  const size_t tre = entry_of(img, tile_name(1), "TRE");
  img[get16(img, tre + 0x20) * 512u + 2] ^= 0xFF;   // the TRE header's signature
  mount(img);
  start();
  EXPECT_EQ(logs_at(711), 1u);
  // Tile 0 is intact, but one unreadable tile drops the whole record, so neither is listed.
  EXPECT_EQ(mdb_lst_tile_cnt(0), 0);
  EXPECT_EQ(mdb_tile_next(0xFFFF, 3), 0xFFFF);
  EXPECT_FALSE(kf::reg_has(MDB_TAG_PROD[0]));
}

// 'L' records: type, u16 length, 8 fixed bytes, three texts, then map numbers ending at 0.
std::vector<uint8_t> l_rec(const std::vector<uint32_t>& ids, size_t pad = 0) {
  std::vector<uint8_t> r = {0, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 'B', 0, 'C', 0};
  for (uint32_t id : ids)
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(id >> (8 * i)));
  // Only a record that names tiles gets the closing 0; without ids it ends after the texts and is
  // the short form.
  if (!ids.empty()) r.insert(r.end(), 4, 0);
  r.insert(r.end(), pad, 0);
  // The length is taken before the three header bytes go in and leaves them out: one id gives 14 +
  // 4 + 4 = 22 in a record of 25 bytes, a short record 14 in 17.
  r.insert(r.begin(), {'L', static_cast<uint8_t>(r.size()), static_cast<uint8_t>(r.size() >> 8)});
  return r;
}

// The position is the byte offset of the tile's 'L' record in the product subfile; 0xFFFFFFFF
// means it has none.
uint32_t position_of(uint16_t idx) { return get32(mdb_tile_rec(idx) + 12); }

TEST_F(MdbDbLstTest, ProductSubfileGivesTilePositions) {
  // A skipped record of another type, a record naming tile 2, then one short record, which goes
  // to the first tile in order.
  std::vector<uint8_t> mps = {'F', 2, 0, 9, 9};
  const uint32_t at_named = static_cast<uint32_t>(mps.size());
  const std::vector<uint8_t> named = l_rec({0x102});
  mps.insert(mps.end(), named.begin(), named.end());
  const uint32_t at_short = static_cast<uint32_t>(mps.size());
  const std::vector<uint8_t> s = l_rec({});
  mps.insert(mps.end(), s.begin(), s.end());
  mount(make(3, &mps));
  start();
  ASSERT_EQ(mdb_lst_tile_cnt(0), 3);
  // The skipped record takes 3 + 2 bytes, so the named one is at 5 and the short one at 5 + 25 =
  // 30. Tile 1 is left with none.
  EXPECT_EQ(position_of(2), at_named);
  EXPECT_EQ(position_of(0), at_short);
  EXPECT_EQ(position_of(1), 0xFFFFFFFFu);
  EXPECT_EQ(mdb_lst_vol_flags(0) & 0x400, 0x400u) << "the container has a product subfile";
}

TEST_F(MdbDbLstTest, MoreShortProductRecordsThanTilesGivePositionsToTheTilesOnly) {
  std::vector<uint8_t> mps;
  std::vector<uint32_t> at;
  for (int i = 0; i < 4; ++i) {
    at.push_back(static_cast<uint32_t>(mps.size()));
    const std::vector<uint8_t> s = l_rec({});
    mps.insert(mps.end(), s.begin(), s.end());
  }
  mount(make(3, &mps));
  start();
  ASSERT_EQ(mdb_lst_tile_cnt(0), 3);
  // The records start at 0, 17, 34 and 51; the fourth finds no tile left and must not write past
  // the third.
  for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(position_of(i), at[i]);
}

TEST_F(MdbDbLstTest, ProductRecordRunningPastItsTextsEndsTheRead) {
  // The first length is right, 8 fixed bytes and 4 letters, but no text is terminated. The second
  // claims 64 bytes where only 14 + 25 remain, the following record included.
  struct { const char* what; std::vector<uint8_t> bad; } cases[] = {
      {"texts without their ends", {'L', 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 'B', 'C', 'D'}},
      {"a length past the subfile", {'L', 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'A', 0, 'B', 0, 'C', 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::reset();
    mdb_img_init();
    std::vector<uint8_t> mps = l_rec({0x101});
    mps.insert(mps.end(), c.bad.begin(), c.bad.end());
    const std::vector<uint8_t> after = l_rec({0x100});
    mps.insert(mps.end(), after.begin(), after.end());
    mount(make(2, &mps));
    start();
    ASSERT_EQ(mdb_lst_tile_cnt(0), 2);
    EXPECT_EQ(position_of(1), 0u);
    EXPECT_EQ(position_of(0), 0xFFFFFFFFu) << "nothing after the damaged record is read";
  }
}

TEST_F(MdbDbLstTest, WalksAcrossVolumesAndTheirNames) {
  mount(make(2));
  mount(mapgen::write_cntr(demo_opts(), tile_files(2)), 25);
  start();
  ASSERT_EQ(mdb_lst_tile_cnt(0), 2);
  ASSERT_EQ(mdb_lst_tile_cnt(1), 2);
  // The volume number sits above the low 13 bits: 0x2001 is tile 1 of volume 1, and 0x8000 would
  // be volume 4, which does not exist. Flag 1 walks region 7's tiles, flag 2 region 25's, 3 both.
  const uint16_t v1 = 0x2000;
  struct { uint16_t from; uint32_t flags; uint16_t next, prev; } cases[] = {
      {0xFFFF, 3, 0, 0x2001}, {0xFFFF, 1, 0, 1},    {0xFFFF, 2, v1, 0x2001}, {1, 3, v1, 0},
      {v1, 3, 0x2001, 1},     {v1, 2, 0x2001, 0xFFFF}, {0x2001, 3, 0xFFFF, v1}, {0x8000, 3, 0xFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mdb_tile_next(c.from, c.flags), c.next) << std::hex << c.from << " flags " << c.flags;
    EXPECT_EQ(mdb_tile_prev(c.from, c.flags), c.prev) << std::hex << c.from << " flags " << c.flags;
  }
  // One volume off the base map is listed now; with region 7 alone the same value is 0.
  EXPECT_EQ(kf::reg_get(MDB_TAG_LAST_OFF_BASE), kf::bytes{1});
  EXPECT_TRUE(mdb_tile_on_base(1) && !mdb_tile_on_rgn25(1) && !mdb_tile_off_base(1));
  EXPECT_TRUE(mdb_tile_on_rgn25(v1) && mdb_tile_off_base(v1) && mdb_tile_in_range(0x2001));
  EXPECT_FALSE(mdb_tile_in_range(0x2002) || mdb_tile_on_base(0xFFFF) || mdb_tile_off_base(0xFFFF));

  char text[80];
  int32_t version = 0;
  EXPECT_TRUE(mdb_get_db_name(7, text, sizeof text, &version));
  EXPECT_STREQ(text, "DEMO DATA - NOT FOR NAVIGATION 3.07");
  EXPECT_EQ(version, 307);
}

TEST_F(MdbDbLstTest, AbsentRegionIsNamedNone) {
  mount(make(1));
  char text[80];
  int32_t version = 0;
  // Asked by region number and before start(), so the answer does not depend on a built list.
  EXPECT_FALSE(mdb_get_db_name(25, text, sizeof text, &version));
  EXPECT_STREQ(text, "None");
  EXPECT_EQ(version, -1);
  start();
  // 0x1FFF is the highest index of volume 0, so the walk has to step into region 25's absent
  // volume and end.
  EXPECT_EQ(mdb_tile_next(0x1FFF, 2), 0xFFFF);
}

}  // namespace
