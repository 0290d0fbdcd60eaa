// The terrain databases' task-side state: the region reader of the three databases, the header
// reads that give the biases and the status word, and the reset of the lookup caches.
#include "tdb_state.h"

#include <cstring>

#include "fake_fixture.h"
#include "utl_bytes.h"

namespace {

using TdbState = FakeKernelTest;

// A database image of n bytes with a 16-bit word at the header's offset.
kf::bytes db(uint32_t n, uint16_t at152) {
  kf::bytes b(n, 0);
  utl_put_le16(b.data() + TDB_HDR_OFST, at152);
  return b;
}

TEST_F(TdbState, ReadsComeFromTheRegionOfEachTypeAndFailuresAreZeroFilled) {
  kf::rgn_set(10, {1, 2, 3, 4});
  kf::rgn_set(21, {5, 6, 7, 8});
  kf::rgn_set(23, {9, 10, 11, 12});
  uint8_t b[2];
  const struct {
    uint32_t type;
    uint8_t first;
  } rows[] = {{0, 2}, {1, 6}, {2, 10}};
  for (const auto& r : rows) {
    EXPECT_EQ(tdb_read_db(r.type, b, 2, 1), 0u);
    EXPECT_EQ(b[0], r.first);
  }
  memset(b, 0xAA, sizeof b);
  EXPECT_EQ(tdb_read_db(3, b, 2, 0), 1u);
  EXPECT_EQ(b[0], 0);
  memset(b, 0xAA, sizeof b);
  EXPECT_EQ(tdb_read_db(0, b, 2, 3), 1u);   // past the end
  EXPECT_EQ(b[1], 0);

  uint32_t at = 0;
  EXPECT_EQ(tdb_read_adv(1, b, 2, &at), 0u);
  EXPECT_EQ(at, 2u);
  uint8_t four[4];
  EXPECT_EQ(tdb_read_adv(1, four, 4, &at), 1u);
  EXPECT_EQ(at, 2u);
}

TEST_F(TdbState, HeadersGiveTheBiasesAndAMissingObstacleHeaderStatusSeven) {
  kf::rgn_set(10, db(200, 0xFFF6));   // -10
  kf::rgn_set(23, db(200, 25));
  kf::bytes obst = db(200, 0);
  constexpr uint32_t DEG = 5965200;   // the databases' angle units of one degree
  utl_put_le32(obst.data() + TDB_HDR_OFST + 8, 5 * DEG);    // cells of 5 by 2 degrees
  utl_put_le32(obst.data() + TDB_HDR_OFST + 12, 2 * DEG);
  utl_put_le16(obst.data() + TDB_HDR_OFST + 16, 7);
  kf::rgn_set(21, obst);
  tdb_init();
  EXPECT_EQ(tdb_state()->status, 0);
  EXPECT_EQ(tdb_state()->read_ok, 1);
  EXPECT_EQ(tdb_state()->terr_bias, -10);
  EXPECT_EQ(tdb_state()->apt_bias, 25);
  EXPECT_EQ(tdb_state()->obst_bias, 7);
  EXPECT_EQ(tdb_state()->quad_south, 536868000);
  EXPECT_EQ(tdb_state()->quad_north, -536868000);
  EXPECT_EQ(tdb_state()->quad_west, 1073736000);
  EXPECT_EQ(tdb_state()->quad_east, -1073736000);

  // Headers whose cells the writer never makes are refused: a cell width of 0, cells that are no
  // whole fraction of 90 degrees high or 180 degrees wide, and cells so small (a few units) that
  // the grid's cell table would lie past the database's 32-bit offsets.
  uint8_t hdr[TDB_OBST_HDR_SIZE];
  const struct {
    const char* what;
    uint32_t h, w;
  } bad[] = {{"no width", 5 * DEG, 0}, {"7 degrees high", 7 * DEG, 2 * DEG}, {"7 degrees wide", 5 * DEG, 7 * DEG},
             {"3 by 4 units", 3, 4}, {"one unit", 1, 1}};
  for (const auto& c : bad) {
    utl_put_le32(obst.data() + TDB_HDR_OFST + 8, c.h);
    utl_put_le32(obst.data() + TDB_HDR_OFST + 12, c.w);
    kf::rgn_set(21, obst);
    EXPECT_EQ(tdb_read_obst_hdr(hdr), 4u) << c.what;
  }
  utl_put_le32(obst.data() + TDB_HDR_OFST + 8, 5 * DEG);
  utl_put_le32(obst.data() + TDB_HDR_OFST + 12, 0);
  kf::rgn_set(21, obst);
  EXPECT_EQ(tdb_read_obst_hdr(hdr), 4u);
  tdb_read_hdrs();
  EXPECT_EQ(tdb_state()->status, TDB_STATUS_NO_OBST);
  EXPECT_EQ(tdb_state()->read_ok, 0);
  EXPECT_EQ(tdb_state()->terr_bias, -10);
}

}  // namespace
