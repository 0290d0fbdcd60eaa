// The chart file block reader: whole and windowed sections, the refill across a window's end,
// refusals of requests past the section and of a failed refill; and the CRC-32Q update against a
// bitwise CRC and python3-crcmod.
#include <cstring>
#include <numeric>

#include "cht_rend_fixture.h"

using namespace rend_test;

namespace {

// Builds files whose content tells its own offset, so a block taken from the wrong place shows up
// in the data.
class ChtBlkTest : public RendTest {
 protected:
  // A memory file of n bytes counting 0, 1, 2, ... (mod 251).
  cht_mf_file* memory_file(uint32_t n) {
    // The period 251 does not divide the window size: 65534 % 251 = 23, so data that is off by one
    // window does not match by accident.
    for (uint32_t i = 0; i < n; ++i) cht_mf_mem_buffer()[i] = uint8_t(i % 251);
    cht_mf_mem_set_size(n);
    cht_mf_file* f = nullptr;
    EXPECT_EQ(cht_mf_file_open("tmp_chrt.tcl", &f), 1);
    return f;
  }
  // The argument first is an offset in the file, not in the section: a section opened at 10 begins
  // with the value 10.
  static bool counts_from(const uint8_t* p, uint32_t first, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
      if (p[i] != uint8_t((first + i) % 251)) return false;
    return true;
  }
};

TEST_F(ChtBlkTest, SectionOfOneWindowIsReadWholeAndLongerOnesAreWindowed) {
  cht_mf_file* f = memory_file(70000);
  // The two lengths sit on either side of the window size. 65530 + 4 uses up 65534 bytes exactly;
  // the longer section then needs a refill for its one remaining byte.
  for (uint32_t len : {65534u, 65535u}) {
    cht_blk_reader r;
    ASSERT_EQ(cht_blk_open(&r, f, 10, len), 1);
    EXPECT_EQ(r.windowed, len > 65534 ? 1 : 0) << len;
    EXPECT_EQ(r.buffer_size, 65534u);
    const uint8_t* p = cht_blk_get(&r, 65530);
    ASSERT_TRUE(p);
    EXPECT_TRUE(counts_from(p, 10, 65530));
    const uint8_t* q = cht_blk_get(&r, 4);
    ASSERT_TRUE(q);
    EXPECT_EQ(q, p + 65530) << "the last bytes of the first window come without a refill";
    EXPECT_TRUE(counts_from(q, 65540, 4));
    EXPECT_EQ(cht_blk_get(&r, 1) != nullptr, len == 65535) << "only the longer section has a byte left";
  }
  cht_mf_file_close(f);
}

TEST_F(ChtBlkTest, RequestAcrossTheWindowMovesTheTailToTheFront) {
  cht_mf_file* f = memory_file(200000);
  cht_blk_reader r;
  ASSERT_EQ(cht_blk_open(&r, f, 0, 200000), 1);
  ASSERT_TRUE(cht_blk_get(&r, 65530));
  // Four bytes are left in the window and ten are asked for, so those four move to the front and
  // the rest is read in behind them. Afterwards pos counts within the buffer (10) and handed_out
  // within the section (65530 + 10 = 65540).
  const uint8_t* p = cht_blk_get(&r, 10);
  ASSERT_EQ(p, r.buffer) << "the request starts at the buffer's start";
  EXPECT_TRUE(counts_from(p, 65530, 10));
  EXPECT_EQ(r.pos, 10u);
  EXPECT_EQ(r.handed_out, 65540u);
  // The rest of the section in uneven records, across further refills, ends exactly at its end.
  uint32_t at = 65540;
  // The guard ends the loop should the remainder never reach zero. Record sizes vary from 1 to
  // 977, the first being 1 + 65540 % 977 = 82, so requests meet the window's end at uneven places.
  for (int guard = 0; guard < 100000 && r.remaining() > 0; ++guard) {
    const uint32_t n = std::min<uint32_t>(r.remaining(), 1 + (at % 977));
    const uint8_t* q = cht_blk_get(&r, n);
    ASSERT_TRUE(q) << at;
    // The bytes are checked before the next request, because a refill reuses the same buffer and
    // overwrites them.
    ASSERT_TRUE(counts_from(q, at, n)) << at;
    at += n;
  }
  EXPECT_EQ(at, 200000u);
  cht_mf_file_close(f);
}

TEST_F(ChtBlkTest, RefusesRequestsPastTheSectionAndAFailedRefill) {
  cht_mf_file* f = memory_file(70000);
  cht_blk_reader r;
  EXPECT_EQ(cht_blk_open(&r, nullptr, 0, 10), -9);
  EXPECT_EQ(cht_blk_open(&r, f, 0, 0), -9);
  EXPECT_EQ(cht_blk_open(&r, f, 69990, 20), -(48 * 256 + 3)) << "the section runs past the file";
  ASSERT_EQ(cht_blk_open(&r, f, 0, 100), 1);
  EXPECT_FALSE(cht_blk_get(&r, 0));
  EXPECT_FALSE(cht_blk_get(&r, 101));
  // The refused 101 consumed nothing, and neither does the 41 below: 60 and then 40 still add up
  // to the whole section of 100.
  ASSERT_TRUE(cht_blk_get(&r, 60));
  EXPECT_FALSE(cht_blk_get(&r, 41)) << "41 bytes past the 40 left";
  EXPECT_TRUE(cht_blk_get(&r, 40));
  EXPECT_FALSE(cht_blk_get(&r, 1));

  ASSERT_EQ(cht_blk_open(&r, f, 0, 70000), 1);
  EXPECT_FALSE(cht_blk_get(&r, 65535)) << "a request is at most one window";
  ASSERT_TRUE(cht_blk_get(&r, 65000));
  // 534 bytes of the window remain, so the request for 1000 has to read from offset 65534, which
  // is now the file's end. The count handed out must stay at 65000.
  cht_mf_mem_set_size(65534);  // the file shrinks under the reader
  EXPECT_FALSE(cht_blk_get(&r, 1000)) << "no stale buffer after a failed refill";
  EXPECT_EQ(r.error.code, -(48 * 256 + 3));
  EXPECT_EQ(r.error.handed_out, 65000u);
  cht_mf_file_close(f);
}

uint32_t bitwise_crc32q(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    // The top bit goes first, and the constant is the polynomial 0x1814141AB without its bit 32,
    // which the shift drops. The crcmod call below wants that bit included.
    for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x814141ABu : crc << 1;
  }
  return crc;
}

TEST(ChtCrc32q, MatchesTheBitwiseCrcAndCrcmod) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(cht_crc32q_update(0, abc, 3), bitwise_crc32q(abc, 3));
  std::vector<uint8_t> data(5000);
  std::iota(data.begin(), data.end(), uint8_t(7));
  const uint32_t whole = cht_crc32q_update(0, data.data(), uint32_t(data.size()));
  EXPECT_EQ(whole, bitwise_crc32q(data.data(), data.size()));
  // Feeding the first result in as the start value continues the sum, which works because nothing
  // is inverted at the start or end.
  EXPECT_EQ(cht_crc32q_update(cht_crc32q_update(0, data.data(), 1234), data.data() + 1234, 5000 - 1234), whole);
  // python3-crcmod: poly 0x1814141AB, start 0, not reflected, no final XOR, over "abc".
  FILE* p = popen("/usr/bin/python3 -c \"import crcmod; print(crcmod.mkCrcFun(0x1814141AB, 0, False, 0)(b'abc'))\"", "r");
  ASSERT_TRUE(p);
  char out[64] = {};
  ASSERT_TRUE(std::fgets(out, sizeof out, p));
  pclose(p);
  EXPECT_EQ(std::strtoul(out, nullptr, 10), cht_crc32q_update(0, abc, 3));
}

}  // namespace
