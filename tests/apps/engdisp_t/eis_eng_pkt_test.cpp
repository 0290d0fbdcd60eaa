// The engine units' packet readers and writers of the turbine pages on the kernel test double's
// store C: each engine's packet read whole and its field checked, the outside air temperature of
// both units, the two value packets sent and requested, and item 9124.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "eis_eng_pkt.h"
#include "../engdisp_p/eis_page_fixture.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"

namespace {

enum : uint32_t { IOP_TASK = 27, PKT_PERIOD_MS = 100 };

template <typename T>
kf::bytes bytes_of(T v, size_t size = sizeof(T)) {
  kf::bytes b(size, 0);
  memcpy(b.data(), &v, sizeof v);
  return b;
}

class EisEngPkt : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    // The serial number packets are long records whose first word is read; the others 4 bytes,
    // periodic, so that an old one is stale.
    std::vector<kf::iop_pkt> pkts = {{16, 248}, {17, 248}};
    for (uint16_t id : {347, 348, 373, 374, 375, 376, 937, 938, 942, 943}) pkts.push_back({id, 4, 0, PKT_PERIOD_MS});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
  }
  void TearDown() override { kf::reset(); }
  static void put(uint16_t id, const kf::bytes& b) { kf::iop_store_pkt(kf::IOP_STORE_C, id, b, 1); }
};

// Engine 0 reads the first packet of each pair and engine 1 the second; an engine index past 1,
// a field failing its check or a missing packet answers false and leaves the output as it was.
TEST_F(EisEngPkt, EachEngineReadsItsOwnPacketAndChecksItsField) {
  put(347, bytes_of<uint8_t>(1, 4));
  put(348, bytes_of<uint8_t>(4, 4));
  uint8_t b = 99;
  EXPECT_TRUE(eis_eng_pkt_get_chnl(0, &b));
  EXPECT_EQ(b, 1);
  b = 99;
  EXPECT_FALSE(eis_eng_pkt_get_chnl(1, &b)) << "channel 4 is no channel";
  EXPECT_FALSE(eis_eng_pkt_get_chnl(2, &b));
  EXPECT_EQ(b, 99);

  put(373, bytes_of<uint32_t>(0b1011));
  put(374, bytes_of<uint32_t>(0b0100));
  const struct {
    bool (*get)(uint8_t, uint8_t*);
    uint8_t eng0, eng1;
  } bits[] = {{eis_eng_pkt_get_bit0, 1, 0}, {eis_eng_pkt_get_bit1, 1, 0}, {eis_eng_pkt_get_bit3, 1, 0}};
  for (const auto& c : bits) {
    ASSERT_TRUE(c.get(0, &b));
    EXPECT_EQ(b, c.eng0);
    ASSERT_TRUE(c.get(1, &b));
    EXPECT_EQ(b, c.eng1);
  }

  for (const auto& c : {std::pair<uint8_t, bool>{0, false}, {1, true}, {3, true}, {4, false}}) {
    put(376, bytes_of<uint8_t>(c.first, 4));
    b = 99;
    EXPECT_EQ(eis_eng_pkt_get_detent(1, &b), c.second) << int{c.first};
    EXPECT_EQ(b, c.second ? c.first : 99);
  }

  put(17, bytes_of<uint32_t>(0xFFFFFFFFu, 248));
  uint32_t w = 0;
  EXPECT_TRUE(eis_eng_pkt_get_u32(1, &w));
  EXPECT_EQ(w, 0xFFFFFFFFu) << "every word passes";
  w = 7;
  EXPECT_FALSE(eis_eng_pkt_get_u32(0, &w)) << "never received";
  EXPECT_EQ(w, 7u);
}

// A packet older than its time-out is stale: the reader answers false.
TEST_F(EisEngPkt, AStalePacketIsNotRead) {
  put(347, bytes_of<uint8_t>(2, 4));
  uint8_t b = 0;
  ASSERT_TRUE(eis_eng_pkt_get_chnl(0, &b));
  kf::set_ms(10000 + 10 * PKT_PERIOD_MS);
  EXPECT_FALSE(eis_eng_pkt_get_chnl(0, &b));
}

// Each unit's temperature counts from -100 to 70 degrees C; both: their mean; one: its own.
TEST_F(EisEngPkt, TemperatureIsTheMeanOfTheValidOnes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float a, b;
    bool ok;
    float want;
  } cases[] = {{-20, 10, true, -5},  {nan, 15, true, 15},    {-101, -30, true, -30}, {70, 71, true, 70},
               {-100, 9.9e24f, true, -100}, {nan, 70.5f, false, 0}};
  for (const auto& c : cases) {
    put(937, bytes_of(c.a));
    put(938, bytes_of(c.b));
    float t = 123;
    EXPECT_EQ(eis_eng_pkt_get_temp(&t), c.ok) << c.a << " " << c.b;
    EXPECT_EQ(t, c.ok ? c.want : 123.0f) << c.a << " " << c.b;
  }
}

// The value goes to I/O process C as packet 942 or 943 and is then requested from every unit;
// item 9124 holds {b, 0, 0, 0, x}.
TEST_F(EisEngPkt, ValuePacketsAreSentAndRequestedAndItem9124Written) {
  // The packets as the engine units last reported them (a fixed-size packet goes out at its size).
  for (uint16_t id : {942, 943}) put(id, bytes_of<uint32_t>(0));
  kf::clear_sends();
  eis_eng_pkt_put_942(12.5f);
  eis_eng_pkt_put_943(1.0f);
  std::vector<std::pair<uint16_t, uint32_t>> sent;
  size_t rqsts = 0;
  for (const kf::sent& s : kf::sends()) {
    if (s.to != IOP_TASK) continue;
    if (s.op() == 0x8000) sent.push_back({static_cast<uint16_t>(s.data.at(10) | s.data.at(11) << 8), s.u32(16)});
    else ++rqsts;
  }
  float v942 = 12.5f, v943 = 1.0f;
  uint32_t w942, w943;
  memcpy(&w942, &v942, 4), memcpy(&w943, &v943, 4);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (std::pair<uint16_t, uint32_t>{942, w942}));
  EXPECT_EQ(sent[1], (std::pair<uint16_t, uint32_t>{943, w943}));
  EXPECT_EQ(rqsts, 2u) << "each packet requested after it is sent";

  ASSERT_TRUE(eis_reg_put_9124(-12.0f, 1));
  const kf::bytes item = kf::reg_get(EIS_ENG_TAG_9124);
  ASSERT_EQ(item.size(), 8u);
  float x;
  memcpy(&x, item.data() + 4, 4);
  EXPECT_EQ(item[0], 1);
  EXPECT_EQ(item[1] | item[2] | item[3], 0);
  EXPECT_EQ(x, -12.0f);
}

}  // namespace
