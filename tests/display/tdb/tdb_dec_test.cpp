// The elevation grid decoder against the encoder of the terrain database writer: round trips of
// lossless and near-lossless grids, the bias thresholds, the end-of-stream check, parameter
// checks made before any read, row batches and damaged streams.
#include <algorithm>

#include "tdb_enc.h"
#include "tdb_fixture.h"

namespace {

using namespace tdbt;
using TdbDec = TdbTest;

struct decoded {
  uint32_t status;
  std::vector<int16_t> samples;
  std::vector<std::pair<uint32_t, int16_t>> batches;   // rows, row field
};

// Decodes an airport-grid stream of the region's image through a buffer of `capacity` samples,
// gathering every batch the sink reports.
decoded decode_apt(const tdb_apt_rec& a, uint32_t capacity) {
  decoded d;
  std::vector<int16_t> buf(capacity);
  struct sink_ctx {
    decoded* d;
    std::vector<int16_t>* buf;
  };
  static sink_ctx ctx;
  ctx = {&d, &buf};
  auto sink = [](uint32_t rows, uint32_t cols, tdb_elev_pt* res, uint32_t) {
    ctx.d->batches.push_back({rows, res ? res->row : int16_t{0}});
    ctx.d->samples.insert(ctx.d->samples.end(), ctx.buf->begin(), ctx.buf->begin() + rows * cols);
  };
  tdb_elev_pt res{};
  d.status = tdb_decode_blk(TDB_QUAD_APT, buf.data(), capacity, sink, 7, nullptr, nullptr, &a, &res);
  return d;
}

std::vector<int16_t> expected(const std::vector<int32_t>& rec, int32_t bias) {
  std::vector<int16_t> e;
  for (int32_t v : rec) {
    const int32_t x = v - bias;
    e.push_back(x <= -870 ? int16_t(TDB_ELEV_INVALID) : x <= -770 ? int16_t(0) : static_cast<int16_t>(x));
  }
  return e;
}

TEST_F(TdbDec, GridsRoundTripExactlyOrWithinNear) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int32_t> any(0, 16383 - 30);
  auto noise = [&](uint32_t n) {
    std::vector<int32_t> v(n);
    for (auto& x : v) x = any(rng);
    return v;
  };
  const struct {
    const char* what;
    uint32_t rows, cols, near;
    std::vector<int32_t> raw;
  } cases[] = {
      {"one sample", 1, 1, 0, {1234}},
      {"flat", 60, 60, 0, std::vector<int32_t>(3600, 1000)},
      {"terrain", 60, 60, 0, terrain_like(60, 60, 1)},
      {"odd shape", 7, 13, 0, terrain_like(7, 13, 2)},
      {"largest grid", 120, 120, 0, terrain_like(120, 120, 3)},
      {"noise over many windows", 120, 120, 0, noise(14400)},
      {"near 3", 60, 60, 3, terrain_like(60, 60, 4)},
      {"near 30 noise", 40, 50, 30, noise(2000)},
      {"extremes", 2, 4, 0, {0, 16383, 0, 16383, 16383, 0, 16383, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto stream = tdbgen::encode_grid(c.raw, c.rows, c.cols, c.near);
    const auto rec = tdbgen::reconstruct_grid(c.raw, c.rows, c.cols, c.near);
    for (size_t i = 0; i < rec.size(); ++i) ASSERT_LE(std::abs(rec[i] - c.raw[i]), static_cast<int32_t>(c.near));
    kf::rgn_set(RGN_APT, stream_image(1000, stream));
    tdb_read_hdrs();
    const decoded d = decode_apt(apt_rec_for(c.rows, c.cols, c.near, stream.size()), 120 * 120);
    ASSERT_EQ(d.status, 0u);
    EXPECT_EQ(d.samples, expected(rec, 1000));
  }
}

TEST_F(TdbDec, RawSamplesNearTheFloorBecomeZeroOrInvalid) {
  // bias - 869 and bias - 770 give 0, bias - 870 no data, bias - 769 stays.
  const std::vector<int32_t> raw = {131, 130, 230, 231, 0, 1000};
  const auto stream = tdbgen::encode_grid(raw, 1, 6, 0);
  kf::rgn_set(RGN_APT, stream_image(1000, stream));
  tdb_read_hdrs();
  const decoded d = decode_apt(apt_rec_for(1, 6, 0, stream.size()), 120);
  ASSERT_EQ(d.status, 0u);
  EXPECT_EQ(d.samples, (std::vector<int16_t>{0, TDB_ELEV_INVALID, 0, -769, TDB_ELEV_INVALID, 0}));
}

TEST_F(TdbDec, TheStreamMustEndWithItsLastCodeAndZeroPadding) {
  // Find a grid whose code leaves padding bits in its last byte.
  std::vector<int32_t> raw;
  std::vector<uint8_t> stream;
  uint64_t bits = 0;
  for (uint32_t seed = 0; seed < 50; ++seed) {
    raw = terrain_like(9, 9, seed);
    stream = tdbgen::encode_grid(raw, 9, 9, 0, &bits);
    if (bits % 8 != 0) break;
  }
  ASSERT_NE(bits % 8, 0u);
  tdb_state_mut()->apt_bias = 0;
  auto run = [&](const std::vector<uint8_t>& s) {
    kf::rgn_set(RGN_APT, stream_image(0, s));
    return decode_apt(apt_rec_for(9, 9, 0, s.size()), 120).status;
  };
  EXPECT_EQ(run(stream), 0u);
  auto one_after = stream;
  one_after.back() |= 1;   // a one bit after the last code
  EXPECT_EQ(run(one_after), 14u);
  auto extra = stream;
  extra.push_back(0);   // a whole byte the code does not use
  EXPECT_EQ(run(extra), 14u);
  auto cut = stream;
  cut.pop_back();
  EXPECT_NE(run(cut), 0u);
}

TEST_F(TdbDec, ParametersOutOfRangeAreRefusedBeforeAnyRead) {
  // The stream's offset lies past the region: any read would answer 1.
  kf::rgn_set(RGN_APT, kf::bytes(160, 0));
  const struct {
    uint32_t rows, cols, near, status;
  } cases[] = {{121, 10, 0, 11}, {10, 121, 0, 11}, {10, 10, 31, 11}, {120, 120, 30, 1}};
  for (const auto& c : cases) {
    tdb_apt_rec a = apt_rec_for(c.rows, c.cols, c.near, 100, 100000);
    EXPECT_EQ(decode_apt(a, 120 * 120).status, c.status) << c.rows << "x" << c.cols << " near " << c.near;
  }
  // A buffer that cannot take one row is refused too.
  EXPECT_EQ(decode_apt(apt_rec_for(3, 50, 0, 10, 100000), 49).status, 11u);

  // A terrain block's quadrants hold half the block's rows and columns: a block of 121 is refused.
  tdb_tile_hdr h{};
  h.rows = 121;
  h.cols = 120;
  tdb_blk_rec blk{};
  blk.data_ofst = 100000;
  blk.total_len = 10;
  int16_t buf[3600];
  EXPECT_EQ(tdb_decode_blk(0, buf, 3600, nullptr, 0, &h, &blk, nullptr, nullptr), 11u);
  // Quadrant lengths above the block's total are refused without a read.
  h.rows = h.cols = 120;
  blk.quad_len[0] = 8;
  blk.quad_len[1] = 8;
  EXPECT_EQ(tdb_decode_blk(3, buf, 3600, nullptr, 0, &h, &blk, nullptr, nullptr), 13u);
}

TEST_F(TdbDec, RowsReachTheSinkInBatchesOfWhatTheBufferHolds) {
  const auto raw = terrain_like(10, 12, 9);
  const auto stream = tdbgen::encode_grid(raw, 10, 12, 0);
  kf::rgn_set(RGN_APT, stream_image(1000, stream));
  tdb_read_hdrs();
  const decoded whole = decode_apt(apt_rec_for(10, 12, 0, stream.size()), 120);
  const decoded parts = decode_apt(apt_rec_for(10, 12, 0, stream.size()), 3 * 12 + 5);
  ASSERT_EQ(parts.status, 0u);
  EXPECT_EQ(parts.samples, whole.samples);
  // Batches of three rows; before each call the row field is the current row minus 3.
  EXPECT_EQ(parts.batches, (std::vector<std::pair<uint32_t, int16_t>>{{3, 0}, {3, 3}, {3, 6}, {1, 7}}));
}

TEST_F(TdbDec, DamagedStreamsEndWithAStatusAndStayInsideTheirBuffers) {
  std::mt19937 rng(11);
  const auto raw = terrain_like(60, 60, 12);
  const auto good = tdbgen::encode_grid(raw, 60, 60, 0);
  uint32_t failed = 0;
  for (int i = 0; i < 300; ++i) {
    auto s = good;
    if (i % 3 == 0) {
      for (auto& b : s) b = static_cast<uint8_t>(rng());
    } else {
      for (int k = 0; k < 3; ++k) s[rng() % s.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    }
    kf::rgn_set(RGN_APT, stream_image(0, s));
    failed += decode_apt(apt_rec_for(60, 60, 0, s.size()), 3600).status != 0;
  }
  EXPECT_GT(failed, 100u);
  // A stream whose length reaches past the database ends with the reader's status.
  kf::rgn_set(RGN_APT, stream_image(0, good));
  EXPECT_EQ(decode_apt(apt_rec_for(60, 60, 0, good.size() + 600), 3600).status, 1u);
}

}  // namespace
