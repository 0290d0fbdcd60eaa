// The bit-stream decoder, length codes, extra fields and read-ahead window on the kernel test
// double: hand-made streams for the sign modes, escapes and stream ends, the encoder's streams
// decoded back across sector boundaries, and extras that run past their section.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_fixture.h"
#include "map_bits.h"
#include "map_cntr.h"
#include "mdb_bits.h"
#include "mdb_img.h"
#include "mdb_tile.h"

namespace {

using mapgen::bit_writer;

class MdbBitsTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mdb_img_init();
    memset(&ctx, 0, sizeof ctx);
  }
  void TearDown() override {
    if (ctx.rgn) mdb_img_close(&ctx.rgn);
    EXPECT_EQ(kf::smphr_holder(MDB_IMG_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // The bytes as the context's region file, after `lead` bytes of padding.
  void region(const std::vector<uint8_t>& b, uint32_t lead = 0) {
    std::vector<uint8_t> data(lead, 0xEE);
    data.insert(data.end(), b.begin(), b.end());
    kf::rgn_set(7, mapgen::write_cntr({}, {{"BITS", "RGN", data, 0}}));
    mdb_img_updt_rgn_status();
    ASSERT_EQ(mdb_img_open(&ctx.rgn, "0:BITS.RGN", -1), 0);
  }
  std::vector<mdb_pnt> decode(uint32_t lead, uint32_t len, uint8_t res, uint8_t flags = 0, uint16_t max = 1000) {
    mdb_bits_init(&st, &ctx, lead, len, res, flags, 0, 0);
    std::vector<mdb_pnt> p(max);
    uint16_t cnt = 0;
    const uint16_t n = mdb_bits_decode(&st, p.data(), &cnt, max);
    p.resize(n);
    return p;
  }
  mdb_tile_ctx ctx;
  mdb_bits_state st;
};

TEST_F(MdbBitsTest, OneNegativeSignSubtractsMagnitudes) {
  bit_writer b;
  b.put(0x00, 8);                 // 2-bit fields both
  b.put(1, 1), b.put(1, 1);       // longitude: one sign, negative
  b.put(1, 1), b.put(0, 1);       // latitude: one sign, positive
  b.put(3, 2), b.put(1, 2);       // (-3, +1)
  b.put(2, 2), b.put(0, 2);       // (-2, 0)
  b.put(1, 2), b.put(2, 2);       // (-1, +2): the stream ends on a byte boundary
  region(b.bytes());
  const auto p = decode(0, static_cast<uint32_t>(b.bytes().size()), 24);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].lon, -3 << 8);
  EXPECT_EQ(p[1].lat, 1 << 8);
  EXPECT_EQ(p[2].lon, -5 << 8);
  EXPECT_EQ(p[2].lat, 1 << 8);
  EXPECT_EQ(p[3].lon, -6 << 8);
  EXPECT_EQ(p[3].lat, 3 << 8);
  EXPECT_EQ(st.lon_lo, -6 << 8);
  EXPECT_EQ(st.lon_hi, 0);
  EXPECT_EQ(st.lat_hi, 3 << 8);
}

TEST_F(MdbBitsTest, SignedEscapesAccumulate) {
  bit_writer b;
  b.put(0x00, 8);
  b.put(0, 1);                    // longitude signed: 3-bit fields
  b.put(1, 1), b.put(0, 1);       // latitude one positive sign, 2 bits
  b.put(4, 3), b.put(2, 3), b.put(0, 2);   // -4 escape, then 2: 2 + 3 = 5
  b.put(4, 3), b.put(6, 3), b.put(0, 2);   // -4 escape, then -2: -2 - 3 = -5
  b.put(4, 3), b.put(4, 3), b.put(1, 3), b.put(0, 2);   // two escapes, then 1: 1 + 6 = 7
  region(b.bytes());
  const auto p = decode(0, static_cast<uint32_t>(b.bytes().size()), 32);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1].lon, 5);
  EXPECT_EQ(p[2].lon, 0);
  EXPECT_EQ(p[3].lon, 7);
}

TEST_F(MdbBitsTest, StreamEnds) {
  // Only the first byte and the sign bits: the start point alone.
  bit_writer b;
  b.put(0x11, 8);
  b.put(1, 1), b.put(0, 1), b.put(1, 1), b.put(0, 1);
  region(b.bytes());
  EXPECT_EQ(decode(0, 2, 24).size(), 1u);
  EXPECT_EQ(decode(0, 1, 24).size(), 1u) << "not even the sign bits";
  EXPECT_EQ(decode(0, 0, 24).size(), 1u);
}

TEST_F(MdbBitsTest, FullBufferKeepsTheState) {
  const std::vector<int32_t> dlon = {1, 2, 3, 4}, dlat = {-1, -1, -2, -3};
  const std::vector<uint8_t> s = mapgen::encode_stream(dlon, dlat);
  region(s);
  mdb_bits_init(&st, &ctx, 0, static_cast<uint32_t>(s.size()), 24, 0, 100 << 8, 200 << 8);
  mdb_pnt p[4];
  uint16_t cnt = 7;
  EXPECT_EQ(mdb_bits_decode(&st, p, &cnt, 4), 0) << "five points, room for four";
  EXPECT_EQ(cnt, 0);
  EXPECT_EQ(p[3].lon, (200 + 6) << 8);
  EXPECT_EQ(mdb_bits_decode(&st, p, &cnt, 4), 1) << "the state goes on with the fifth";
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(p[0].lon, (200 + 10) << 8);
  EXPECT_EQ(p[0].lat, (100 - 7) << 8);
  EXPECT_EQ(st.lon_hi, (200 + 10) << 8) << "longitude bounds moved back by the start";
  EXPECT_EQ(st.lon_lo, 200 << 8);
  EXPECT_EQ(st.lat_lo, (100 - 7) << 8);
}

TEST_F(MdbBitsTest, EncodedStreamsDecodeAcrossSectors) {
  std::vector<int32_t> dlon, dlat;
  for (int i = 0; i < 700; ++i) {
    dlon.push_back((i * 37) % 201 - 100);
    dlat.push_back((i % 3 == 0) ? (i * 11) % 5000 : -((i * 7) % 300));
  }
  const std::vector<uint8_t> s = mapgen::encode_stream(dlon, dlat);
  for (uint32_t lead : {0u, 509u, 1021u}) {
    SCOPED_TRACE(lead);
    if (ctx.rgn) mdb_img_close(&ctx.rgn);
    mdb_img_init();
    region(s, lead);
    const auto p = decode(lead, static_cast<uint32_t>(s.size()), 20);
    ASSERT_EQ(p.size(), 701u);
    int64_t lon = 0, lat = 0;
    for (size_t i = 0; i < dlon.size(); ++i) {
      lon += dlon[i];
      lat += dlat[i];
      ASSERT_EQ(p[i + 1].lon, static_cast<int32_t>(lon << 12)) << i;
      ASSERT_EQ(p[i + 1].lat, static_cast<int32_t>(lat << 12)) << i;
    }
  }
}

TEST_F(MdbBitsTest, LengthCodes) {
  region({0x05, 0x06, 0x01, 0x0C, 0x34, 0x12, 0x08, 0x01, 0x02, 0x03});
  struct row {
    uint32_t pos, value, next;
  } rows[] = {{0, 2, 1}, {1, 65, 3}, {3, 1 + (0x1234u << 5), 6}, {6, 1 + (0x030201u << 5), 10}};
  for (const row& r : rows) {
    uint32_t pos = r.pos, v = 0;
    ASSERT_EQ(mdb_varlen(ctx.rgn, &pos, &v), 0) << r.pos;
    EXPECT_EQ(v, r.value) << r.pos;
    EXPECT_EQ(pos, r.next) << r.pos;
  }
  mdb_img_close(&ctx.rgn);
  mdb_img_init();
  region({0x02});
  uint32_t pos = 0, v = 0;
  EXPECT_EQ(mdb_varlen(ctx.rgn, &pos, &v), 1) << "a two-byte code running past the file";
  EXPECT_EQ(pos, 0u);
}

TEST_F(MdbBitsTest, ExtraFieldA) {
  struct row {
    std::vector<uint8_t> bytes;
    uint32_t kind;
    uint8_t type, sub;
    uint8_t cls;
    uint32_t unit, value, value2, next;
  } rows[] = {
      {{0x45}, 2, 0x83, 3, 2, 2, 5, 0, 1},                        // inline, unit 2
      {{0x8A, 0x10}, 12, 0x43, 1, 2, 1, 0x210, 0, 2},             // one byte
      {{0xA5, 0x34, 0x12}, 2, 0x81, 5, 13, 0, 0x134, 0x12, 3},    // a range of two 8-bit values
      {{0xA3, 0xFF, 0xFF}, 2, 0x83, 6, 3 - 1, 0, 0xFFFFFFFFu, 0, 3},   // sign-extended 18 bits: -1
      {{0x07}, 2, 0x86, 10, 5, 0, 7, 0, 1},
      {{0x8E, 0x01}, 2, 0x86, 1, 1, 0, 0, 0, 2},                  // class 5 with a length
      {{0x85, 0x02}, 2, 0x8E, 17, 12, 0, 0x502, 0, 2},
      {{0x33}, 18, 0x10, 0, 1, 0, 0, 0, 1},                       // default class
      {{0xE0, 0x07, 1, 2, 3}, 2, 0x8E, 17, 12, 0, 0x030201, 0, 5},    // length code 3
      {{0xE0, 0x09, 1, 2, 3, 4}, 2, 0x8E, 17, 1, 0, 0, 0, 6},          // length code 4: class 1
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << int(r.type) << " first 0x" << std::hex << int(r.bytes[0]));
    if (ctx.rgn) mdb_img_close(&ctx.rgn);
    mdb_img_init();
    region(r.bytes);
    uint32_t pos = 0;
    mdb_ext_rec o{};
    ASSERT_EQ(mdb_ext_value(&ctx, r.kind, r.type, r.sub, &pos, &o), 0);
    EXPECT_EQ(o.cls, r.cls);
    EXPECT_EQ(o.unit, r.unit);
    EXPECT_EQ(o.value, r.value);
    EXPECT_EQ(o.value2, r.value2);
    EXPECT_EQ(pos, r.next);
  }
}

TEST_F(MdbBitsTest, ExtraFieldsBAndFixedExtras) {
  // Three defined fields (flag bits 0, 3, 7) of sizes 1 byte, a length code and 3 bytes, with a
  // presence mask byte: fields 0 and 1 present, field 2 absent.
  region({0x07, 0xAA, 0x05, 0xB1, 0xB2, 0x99});
  uint32_t kh[7] = {0, 6, 0, 0x1B, (1u << 29) | 0x89, 0 | (3u << 2) | (2u << 4), 0};
  uint32_t pos = 0;
  ASSERT_EQ(mdb_ext_skip_fields(&ctx, kh, &pos), 0);
  EXPECT_EQ(pos, 5u) << "mask, 1 byte, length code and its 2 bytes";
  kh[1] = 4;  // the section ends inside the second field
  pos = 0;
  EXPECT_EQ(mdb_ext_skip_fields(&ctx, kh, &pos), 1);
  EXPECT_EQ(pos, 0u);
  mdb_ext_skip_fixed(kh, &pos);
  EXPECT_EQ(pos, 3u + 2u + 1u) << "2-bit counts 3, 2, 1";
}

TEST_F(MdbBitsTest, ReadAheadWindow) {
  std::vector<uint8_t> data(1000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13);
  region(data);
  uint8_t buf[100];
  mdb_win w;
  mdb_win_init(&w, ctx.rgn, 950, buf, sizeof buf);
  uint8_t got[60];
  ASSERT_EQ(mdb_win_read(&w, got, 20), 0);
  EXPECT_EQ(0, memcmp(got, data.data() + 950, 20));
  EXPECT_EQ(w.idx, 100 - 50 + 20) << "50 bytes left in the file, placed at the window's end";
  mdb_win_seek(&w, 960);
  ASSERT_EQ(mdb_win_read(&w, got, 40), 0);
  EXPECT_EQ(0, memcmp(got, data.data() + 960, 40));
  EXPECT_EQ(mdb_win_read(&w, got, 1), 1) << "past the end of the file";
  mdb_win_seek(&w, 10);
  ASSERT_EQ(mdb_win_read(&w, got, 60), 0);
  EXPECT_EQ(0, memcmp(got, data.data() + 10, 60));
  ASSERT_EQ(mdb_win_read(&w, got, 60), 0) << "a refill in the middle of a read";
  EXPECT_EQ(0, memcmp(got, data.data() + 70, 60));
}

}  // namespace

namespace {

// The record's stream length counts the whole stream, its width byte included: the writer's
// streams decode to their points exactly when the bytes after them are not part of the stream.
TEST_F(MdbBitsTest, StreamLengthCountsTheFirstByte) {
  const std::vector<int32_t> dlon = {5, -3, 2}, dlat = {1, 1, -4};
  std::vector<uint8_t> s = mapgen::encode_stream(dlon, dlat);
  const uint32_t len = static_cast<uint32_t>(s.size());
  s.insert(s.end(), {0xFF, 0xFF, 0xFF});
  region(s);
  EXPECT_EQ(decode(0, len, 24).size(), 4u);
  EXPECT_GT(decode(0, len + 1, 24).size(), 4u) << "one byte more reads points that are not there";
}

}  // namespace
