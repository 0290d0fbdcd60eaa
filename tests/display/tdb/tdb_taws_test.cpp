// The terrain and airport-terrain queries on databases of the terrain database writer: the
// elevation of every sample, band limits, blocks and quadrants without data, the caches after a
// failed decode, four-corner maxima, airport lookups and damaged offsets.
#include <algorithm>

#include "tdb_enc.h"
#include "tdb_fixture.h"

namespace {

using namespace tdbt;

// Layer 1: band A (lossless, 120 x 120 blocks, spacing 1000) from the equator north, band B
// (near 2, 40 x 40 blocks, spacing 3000) above it; one block and one quadrant of A without data.
constexpr int32_t S = 1000, BLK = 120 * S;
constexpr int32_t A_SOUTH = 0, A_NORTH = 4 * BLK, WEST = -2 * BLK, EAST = BLK, B_NORTH = A_NORTH + 2 * BLK;

int32_t terrain(int32_t lat, int32_t lon) {
  if (lat >= BLK && lat < 2 * BLK && lon < -BLK) return TDB_ELEV_INVALID;                   // block without data
  if (lat >= 2 * BLK + BLK / 2 && lat < 3 * BLK && lon >= -BLK / 2 && lon < 0) return TDB_ELEV_INVALID;  // quadrant 3
  return lat / S * 3 + (lon - WEST) / S % 50 - 300;
}

tdbgen::terrain_spec terrain_spec() {
  tdbgen::terrain_spec t;
  t.bias = 1000;
  t.layers = {{{A_SOUTH, WEST, A_NORTH, EAST, BLK, BLK, S, S, 120, 120, 0},
               {A_NORTH, WEST, B_NORTH, EAST, BLK, BLK, 3 * S, 3 * S, 40, 40, 2}}};
  return t;
}

std::vector<uint8_t> g_terrain;

const std::vector<uint8_t>& terrain_db() {
  if (g_terrain.empty()) g_terrain = tdbgen::write_terrain(terrain_spec(), terrain);
  return g_terrain;
}

// Offset of the block record of (lat, lon) in band A, from its stored header.
uint32_t band_a_blk(const std::vector<uint8_t>& db, int32_t lat, int32_t lon) {
  const uint32_t tbl = utl_get_le32(db.data() + 156 + 20);
  const uint32_t blk_tbl = utl_get_le32(db.data() + tbl + 32);
  return blk_tbl + 28 * static_cast<uint32_t>((lat - A_SOUTH) / BLK * 3 + (lon - WEST) / BLK);
}

int16_t elev_at(int32_t lat, int32_t lon) { return TDB_get_elev_point(2 * lat, 2 * lon, nullptr); }

class TdbTaws : public TdbTest {
 protected:
  void SetUp() override {
    TdbTest::SetUp();
    install(&terrain_db(), nullptr, nullptr);
  }
};

TEST_F(TdbTaws, EverySampleCentreGivesItsElevation) {
  uint32_t checked = 0;
  for (int32_t lat = A_SOUTH + S / 2; lat < A_NORTH; lat += 7 * S) {
    for (int32_t lon = WEST + S / 2; lon < EAST; lon += S) {
      const int32_t f = terrain(lat - S / 2, lon - S / 2);
      ASSERT_EQ(elev_at(lat, lon), f) << lat << " " << lon;
      ++checked;
    }
  }
  for (int32_t lat = A_NORTH + 3 * S / 2; lat < B_NORTH; lat += 3 * S) {
    for (int32_t lon = WEST + 3 * S / 2; lon < EAST; lon += 3 * S) {
      ASSERT_NEAR(elev_at(lat, lon), terrain(lat - 3 * S / 2, lon - 3 * S / 2), 2) << lat << " " << lon;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20000u);
  // The result record names the quadrant, its corner and the sample.
  tdb_elev_pt p{};
  EXPECT_EQ(TDB_get_elev_point(2 * (BLK / 2 + 5 * S + 10), 2 * (WEST + BLK / 2 + 7 * S + 10), &p),
            terrain(BLK / 2 + 5 * S, WEST + BLK / 2 + 7 * S));
  EXPECT_EQ(p.quad, 3);
  EXPECT_EQ(p.lat, BLK / 2);
  EXPECT_EQ(p.lon, WEST + BLK / 2);
  EXPECT_EQ(p.row, 5);
  EXPECT_EQ(p.col, 7);
  EXPECT_EQ(p.blk_ofst, band_a_blk(terrain_db(), BLK / 2, WEST));
}

TEST_F(TdbTaws, PointsOnANorthernOrEasternLimitBelongToTheNextBand) {
  tdb_tile_hdr h;
  ASSERT_EQ(tdb_find_tile(1, A_NORTH - 1, 0, &h), 0u);
  EXPECT_EQ(h.south, A_SOUTH);
  EXPECT_EQ(h.blk_h, static_cast<uint32_t>(BLK / 2));   // the quadrant size in memory
  ASSERT_EQ(tdb_find_tile(1, A_NORTH, 0, &h), 0u);       // from the cached band A
  EXPECT_EQ(h.south, A_NORTH);
  EXPECT_EQ(tdb_find_tile(1, A_SOUTH, WEST, &h), 0u);
  EXPECT_EQ(h.south, A_SOUTH);
  EXPECT_EQ(tdb_find_tile(1, 5 * S, EAST, &h), 13u);
  EXPECT_EQ(tdb_find_tile(1, B_NORTH, 0, &h), 8u);
  EXPECT_EQ(tdb_find_tile(1, -1, 0, &h), 8u);

  EXPECT_EQ(elev_at(A_NORTH - 1, 0), terrain(A_NORTH - S, 0));
  EXPECT_NEAR(elev_at(A_NORTH, 0), terrain(A_NORTH, 0), 2);
  EXPECT_EQ(elev_at(5 * S, EAST - 1), terrain(5 * S, EAST - S));
  EXPECT_EQ(elev_at(5 * S, EAST), TDB_ELEV_INVALID);
  EXPECT_EQ(elev_at(5 * S, WEST), terrain(5 * S, WEST));
}

TEST_F(TdbTaws, BlocksAndQuadrantsWithoutDataAreInvalidWithoutAStreamRead) {
  EXPECT_EQ(elev_at(BLK + 500, WEST + 500), TDB_ELEV_INVALID);
  EXPECT_EQ(elev_at(2 * BLK + BLK / 2 + 500, -500), TDB_ELEV_INVALID);
  EXPECT_EQ(elev_at(2 * BLK + 500, -500), terrain(2 * BLK, -S));   // quadrant 1 of that block has data

  // The stored maximum of quadrant 3 is no data, and the block without data has no offset.
  auto db = terrain_db();
  const uint32_t holed = band_a_blk(db, 2 * BLK, -BLK);
  EXPECT_EQ(static_cast<int16_t>(utl_get_le16(db.data() + holed + 8 + 6)), TDB_ELEV_INVALID);
  EXPECT_EQ(utl_get_le32(db.data() + band_a_blk(db, BLK, WEST) + 16), TDB_NO_DATA_OFST);

  // With the block's data offset past the database, a stream read would fail: the quadrant
  // without data is still all invalid with status 0, the one with data fails.
  utl_put_le32(db.data() + holed + 16, 0x7FFFFF00u);
  install(&db, nullptr, nullptr);
  std::vector<int16_t> buf(3600, 5);
  tdb_elev_pt res{};
  EXPECT_EQ(tdb_read_quadrant(1, 2 * BLK + BLK / 2, -S, buf.data(), 3600, nullptr, 0, &res), 0u);
  EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](int16_t v) { return v == TDB_ELEV_INVALID; }));
  EXPECT_EQ(res.quad, 3);
  EXPECT_EQ(tdb_read_quadrant(1, 2 * BLK, -S, buf.data(), 3600, nullptr, 0, &res), 1u);
  std::fill(buf.begin(), buf.end(), 5);
  EXPECT_EQ(tdb_read_quadrant(1, BLK, WEST, buf.data(), 3600, nullptr, 0, &res), 0u);
  EXPECT_EQ(buf[3599], TDB_ELEV_INVALID);
  // A point east of its band gives an invalid quadrant too.
  EXPECT_EQ(tdb_read_quadrant(1, 0, EAST + 5, buf.data(), 3600, nullptr, 0, &res), 0u);
  int16_t mx;
  EXPECT_EQ(tdb_quad_max_elev(1, 2 * BLK + BLK / 2, -S, &mx), 0u);
  EXPECT_EQ(mx, TDB_ELEV_INVALID);
  EXPECT_EQ(tdb_quad_max_elev(1, 0, 0, &mx), 0u);
  EXPECT_EQ(mx, terrain(BLK / 2 - S, BLK / 2 - S));   // the largest sample of quadrant 0 of that block
}

TEST_F(TdbTaws, AFailedDecodeLeavesNothingCachedBehind) {
  const int32_t p_lat = 5 * S + 500, p_lon = 7 * S + 500;   // block (0, 2), quadrant 0
  ASSERT_EQ(elev_at(p_lat, p_lon), terrain(5 * S, 7 * S));
  // Quadrant 3 of block (3, 0) claims one byte more than its stream: it decodes every row into the
  // grid, then fails on its end.
  auto db = terrain_db();
  const uint32_t other = band_a_blk(db, 3 * BLK, WEST);
  utl_put_le16(db.data() + other, utl_get_le16(db.data() + other) + 1);
  install(&db, nullptr, nullptr);
  ASSERT_EQ(elev_at(p_lat, p_lon), terrain(5 * S, 7 * S));
  const int32_t q_lat = 3 * BLK + BLK / 2 + 500, q_lon = WEST + BLK / 2 + 500;
  EXPECT_EQ(elev_at(q_lat, q_lon), TDB_ELEV_INVALID);
  EXPECT_EQ(elev_at(p_lat, p_lon), terrain(5 * S, 7 * S));

  // After the database is mended, the same point of the failed quadrant decodes again.
  EXPECT_EQ(elev_at(q_lat, q_lon), TDB_ELEV_INVALID);
  kf::rgn_set(RGN_TERRAIN, as_bytes(terrain_db()));
  EXPECT_EQ(elev_at(q_lat, q_lon), terrain(q_lat - 500, q_lon - 500));
}

TEST_F(TdbTaws, FourCornerMaximumLeavesThePointCacheAlone) {
  const struct {
    int32_t lat, lon;
  } pts[] = {{5 * S, 7 * S}, {BLK / 2, 0}, {A_NORTH - S, 3 * S}, {7 * S + 300, -BLK / 2}, {0, WEST}};
  for (const auto& p : pts) {
    int32_t best = TDB_ELEV_INVALID;
    bool outside = false;
    for (int32_t dy : {-(S / 2 - 1), S / 2 - 1}) {
      for (int32_t dx : {-(S / 2 - 1), S / 2 - 1}) {
        const int32_t la = p.lat + dy, lo = p.lon + dx;
        if (la < A_SOUTH || lo < WEST) outside = true;
        const int32_t sp = la >= A_NORTH ? 3 * S : S, s0 = la >= A_NORTH ? A_NORTH : 0;
        best = std::max(best, terrain(s0 + (la - s0) / sp * sp, WEST + (lo - WEST) / sp * sp));
      }
    }
    const int16_t got = TDB_get_tdb_elev(2 * p.lat, 2 * p.lon);
    if (outside) {
      EXPECT_EQ(got, TDB_ELEV_INVALID) << p.lat << " " << p.lon;
    } else {
      EXPECT_NEAR(got, best, p.lat + S / 2 >= A_NORTH ? 2 : 0) << p.lat << " " << p.lon;
    }
  }
  const int16_t first = elev_at(9 * S + 500, 9 * S + 500);
  TDB_get_tdb_elev(2 * (3 * BLK + 500), 2 * (WEST + 500));
  EXPECT_EQ(elev_at(9 * S + 600, 9 * S + 600), first);
}

TEST_F(TdbTaws, HeadersOfLayersAndBands) {
  uint16_t n = 0;
  EXPECT_EQ(TDB_read_tdb_num_layers(&n), 0u);
  EXPECT_EQ(n, 1);
  uint8_t lh[28];
  EXPECT_EQ(TDB_read_tdb_layer(1, lh), 0u);
  EXPECT_EQ(utl_get_le32(lh + 24), 2u);
  uint8_t bh[44];
  EXPECT_EQ(TDB_read_tdb_band_info(1, 1, bh), 0u);
  EXPECT_EQ(static_cast<int32_t>(utl_get_le32(bh)), A_NORTH);
  EXPECT_EQ(utl_get_le32(bh + 16), static_cast<uint32_t>(BLK));   // as stored, not halved
  EXPECT_EQ(TDB_read_tdb_band_info(1, 2, bh), 13u);
}

TEST_F(TdbTaws, DamagedOffsetsAndLengthsGiveInvalidSamples) {
  auto patched = [](auto edit) {
    auto db = terrain_db();
    edit(db);
    return db;
  };
  const uint32_t tbl = utl_get_le32(terrain_db().data() + 156 + 20);
  const uint32_t blk0 = band_a_blk(terrain_db(), 0, WEST);
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
  } cases[] = {
      {"band table past the file", [](auto& db) { utl_put_le32(db.data() + 156 + 20, 0xFFFFFF00u); }},
      {"band count huge, bands past the file",
       [](auto& db) {
         utl_put_le32(db.data() + 156 + 24, 0xFFFFFFFFu);
         utl_put_le32(db.data() + 156 + 20, static_cast<uint32_t>(db.size() - 8));
       }},
      {"block table past the file", [tbl](auto& db) { utl_put_le32(db.data() + tbl + 32, 0xFFFFFFF0u); }},
      {"quadrant lengths above the total", [blk0](auto& db) { utl_put_le16(db.data() + blk0, 3); }},
      {"data offset past the file", [blk0](auto& db) { utl_put_le32(db.data() + blk0 + 16, 0xFFFFFFF0u); }},
      {"block sizes 0", [tbl](auto& db) { utl_put_le32(db.data() + tbl + 16, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto db = patched(c.edit);
    install(&db, nullptr, nullptr);
    EXPECT_EQ(elev_at(500, WEST + 500), TDB_ELEV_INVALID);
    EXPECT_EQ(TDB_get_tdb_elev(2 * 500, 2 * (WEST + 500)), TDB_ELEV_INVALID);
  }
}

// Bands that the writer never makes are not used: their samples could lie past the 60 x 60
// quadrant grid, or the quadrant's rectangle wrap around the circle. Every point of them is
// invalid, the same before and after the caches are cleared, and their quadrants have no grid.
TEST_F(TdbTaws, DamagedBandGeometryIsNotUsable) {
  const uint32_t tbl = utl_get_le32(terrain_db().data() + 156 + 20);
  const struct {
    const char* what;
    uint32_t at, size, value;
  } cases[] = {
      {"122 rows", 36, 2, 122},
      {"65534 columns", 38, 2, 65534},
      {"odd rows", 36, 2, 119},
      {"one column", 38, 2, 1},
      {"block height above 2^30", 16, 4, (1u << 30) + 2 * S},
      {"block width near 2^32", 20, 4, 0xFFFFF000u},
      {"block width no multiple of the spacing", 20, 4, BLK + 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto db = terrain_db();
    if (c.size == 2)
      utl_put_le16(db.data() + tbl + c.at, static_cast<uint16_t>(c.value));
    else
      utl_put_le32(db.data() + tbl + c.at, c.value);
    install(&db, nullptr, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(elev_at(500, WEST + 500), TDB_ELEV_INVALID) << "pass " << pass;
      EXPECT_EQ(elev_at(BLK - 500, WEST + BLK - 500), TDB_ELEV_INVALID) << "pass " << pass;
      EXPECT_EQ(TDB_get_tdb_elev(2 * 500, 2 * (WEST + 500)), TDB_ELEV_INVALID) << "pass " << pass;
      std::vector<int16_t> grid(TDB_QUAD_DIM * TDB_QUAD_DIM);
      EXPECT_EQ(tdb_read_quadrant(1, 500, WEST + 500, grid.data(), static_cast<uint32_t>(grid.size()), nullptr, 0,
                                  nullptr),
                13u)
          << "pass " << pass;
      tdb_clear_cache();
    }
  }
}

// ---- airport terrain ----

tdbgen::apt_grid apt(const char* key, int32_t south, uint16_t rows, uint16_t cols, int32_t base) {
  tdbgen::apt_grid a;
  a.key = key;
  a.south = south;
  a.west = -5000;
  a.spc_lat = a.spc_lon = 100;
  a.rows = rows;
  a.cols = cols;
  a.near = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < cols; ++c) a.elev.push_back(base + static_cast<int32_t>(r * 2 + c));
  }
  return a;
}

std::vector<uint8_t> airport_db() {
  tdbgen::airport_spec s;
  s.bias = 1000;
  s.range = 12;
  s.resolution = 345;
  s.airports = {apt("KZZZK3", 90000, 30, 20, 500), apt("KAAAK1", 0, 80, 80, 100), apt("KMMMK2", 50000, 10, 47, 300)};
  s.airports.push_back(apt("KNOGK2", 70000, 10, 10, 0));
  s.airports.back().no_grid = true;
  return tdbgen::write_airports(s);
}

class TdbApt : public TdbTest {
 protected:
  void SetUp() override {
    TdbTest::SetUp();
    db_ = airport_db();
    install(nullptr, nullptr, &db_);
  }
  std::vector<uint8_t> db_;
};

int16_t apt_elev(const char* key, int32_t lat, int32_t lon) { return TDB_get_adb_elev(key, 2 * lat, 2 * lon); }

TEST_F(TdbApt, SamplesOfEveryAirportAndUnknownKeys) {
  const struct {
    const char* key;
    int32_t south, rows, cols, base;
  } apts[] = {{"KAAAK1", 0, 80, 80, 100}, {"KMMMK2", 50000, 10, 47, 300}, {"KZZZK3", 90000, 30, 20, 500}};
  for (const auto& a : apts) {
    for (int32_t r = 0; r < a.rows; r += 3) {
      for (int32_t c = 0; c < a.cols; ++c) {
        ASSERT_EQ(apt_elev(a.key, a.south + r * 100 + 50, -5000 + c * 100 + 50), a.base + r * 2 + c) << a.key;
      }
    }
    EXPECT_EQ(apt_elev(a.key, a.south - 1, -4950), TDB_ELEV_INVALID);
  }
  // An unknown key is invalid; the next valid key decodes its airport afresh.
  EXPECT_EQ(apt_elev("KZZZK3", 90050, -4950), 500);
  EXPECT_EQ(apt_elev("KBBBK1", 50, -4950), TDB_ELEV_INVALID);
  EXPECT_EQ(apt_elev("KZZZK3", 90050, -4950), 500);
  EXPECT_EQ(apt_elev("KNOGK2", 70050, -4950), TDB_ELEV_INVALID);
  tdb_apt_rec rec;
  memset(&rec, 0xAA, sizeof rec);
  for (const char* missing : {"AAAAAA", "KBBBK1", "KMMMK3", "ZZZZZZ", ""}) {
    EXPECT_EQ(tdb_find_apt(missing, &rec), 10u) << missing;
    EXPECT_EQ(rec.rows, 0);
  }
  EXPECT_EQ(tdb_find_apt("KMMMK2", &rec), 0u);
  EXPECT_EQ(rec.cols, 47);

  tdb_apt_info info;
  EXPECT_EQ(tdb_get_apt_info("KZZZK3", &info), 0u);
  EXPECT_EQ(info.max_elev, 500 + 29 * 2 + 19);
  EXPECT_EQ(info.south, 90000);
  EXPECT_EQ(info.north, 90000 + 30 * 100 - 1);
  uint16_t range;
  int32_t res;
  EXPECT_EQ(TDB_read_adb_info(&range, &res), 0u);
  EXPECT_EQ(range, 12);
  EXPECT_EQ(res, 345);
}

TEST_F(TdbApt, GridReadsCheckCapacityExtentAndGrid) {
  std::vector<int16_t> buf(20 * 30);
  EXPECT_EQ(tdb_read_apt_grid("KZZZK3", 90000, -5000, buf.data(), 119, nullptr, 0), 15u);
  EXPECT_EQ(tdb_read_apt_grid("KZZZK3", 89999, -5000, buf.data(), 600, nullptr, 0), 16u);
  EXPECT_EQ(tdb_read_apt_grid("KNOGK2", 70000, -5000, buf.data(), 600, nullptr, 0), 13u);
  EXPECT_EQ(tdb_read_apt_grid("KQQQK1", 70000, -5000, buf.data(), 600, nullptr, 0), 10u);
  ASSERT_EQ(tdb_read_apt_grid("KZZZK3", 92999, -3001, buf.data(), 600, nullptr, 0), 0u);
  EXPECT_EQ(buf[0], 500);
  EXPECT_EQ(buf[29 * 20 + 19], 500 + 29 * 2 + 19);
  // A zero spacing is refused by the grid description.
  utl_put_le32(db_.data() + 162 + 24, 0);
  install(nullptr, nullptr, &db_);
  tdb_apt_info info;
  EXPECT_EQ(tdb_get_apt_info("KAAAK1", &info), 5u);
  EXPECT_EQ(apt_elev("KAAAK1", 50, -4950), TDB_ELEV_INVALID);
}

TEST_F(TdbApt, GridsAboveTheCacheSizeAreRefused) {
  // A coded grid of 81 rows in place of KAAAK1's: its 80 x 80 cache cannot hold it.
  std::vector<int32_t> raw(81 * 80, 1100);
  const auto stream = tdbgen::encode_grid(raw, 81, 80, 0);
  const uint32_t at = static_cast<uint32_t>(db_.size());
  db_.insert(db_.end(), 4, 0);
  db_.insert(db_.end(), stream.begin(), stream.end());
  uint8_t* rec = db_.data() + 162;
  ASSERT_EQ(memcmp(rec, "KAAAK1", 6), 0);
  utl_put_le32(rec + 32, at);
  utl_put_le16(rec + 36, static_cast<uint32_t>(stream.size()));
  utl_put_le16(rec + 38, 81);
  utl_put_le32(rec + 16, 81 * 100);
  install(nullptr, nullptr, &db_);
  EXPECT_EQ(apt_elev("KAAAK1", 8050, -4950), TDB_ELEV_INVALID);
  // The caller's buffer of 120 x 120 takes it.
  std::vector<int16_t> buf(120 * 120);
  EXPECT_EQ(tdb_read_apt_grid("KAAAK1", 8050, -4950, buf.data(), 14400, nullptr, 0), 0u);
  EXPECT_EQ(buf[81 * 80 - 1], 100);
}

}  // namespace
