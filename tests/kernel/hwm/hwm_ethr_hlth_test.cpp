// The health monitor's Ethernet lifetime counters: every pass adds what the device counted since
// the pass before to the port's record, so nothing is counted twice.
#include <cstring>

#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "reg_store_fixture.h"
#include "tsk_krnl.h"

using namespace regtest;

namespace {

class EthrLifeTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    hwm_set_unit_model(18);
    tsk_ms_counter = 1000;
    hwm_ethr_init();
    hwm_hlth_init();
  }
  void TearDown() override {
    hwm_set_unit_model(0);
    RegTest::TearDown();
  }
  static void send_n(uint32_t n, uint32_t len) {
    uint8_t hdr[14] = {};
    static uint8_t data[1500];
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(hwm_ethr_send(0, data, static_cast<int32_t>(len), hdr, 9), 0);
  }
  void pass_at(uint32_t ms) {
    tsk_ms_counter = ms;
    ASSERT_TRUE(in(W2, [] { hwm_hlth_step(); }));
  }
  uint64_t bytes_sent_record() {
    uint32_t rec[24] = {};
    int32_t e = -1;
    EXPECT_TRUE(in(W2, [&] { e = reg_read(4, rec, sizeof rec, nullptr); }));
    EXPECT_EQ(e, 0);
    return static_cast<uint64_t>(rec[23]) << 32 | rec[22];
  }
};

TEST_F(EthrLifeTest, EachPassAddsOnlyWhatIsNew) {
  send_n(3, 100);
  pass_at(61001);
  EXPECT_EQ(bytes_sent_record(), 3u * 118);
  send_n(2, 1000);
  pass_at(61500);   // not yet a minute: no pass
  EXPECT_EQ(bytes_sent_record(), 3u * 118);
  pass_at(122002);
  EXPECT_EQ(bytes_sent_record(), 3u * 118 + 2u * 1018);
  pass_at(183003);   // nothing new
  EXPECT_EQ(bytes_sent_record(), 3u * 118 + 2u * 1018);
}

}  // namespace
