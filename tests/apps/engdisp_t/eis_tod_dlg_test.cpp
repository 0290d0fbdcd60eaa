// The Embraer take-off data and landing field elevation dialogue on the kernel test double: the
// confirmation with and without the engine units' acceptance, the capture, steps and store of the
// elevation (a refused store shows invalid), the softkey states on the ground and in the air
// with the task they go to, and a softkey send that fails being tried again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eis_tod_dlg.h"
#include "iohub_pkt_intf.h"
#include "krnl_fake.h"
#include "tsk_types.h"
#include "outside_tool.h"
#include "../engdisp_p/eis_page_fixture.h"

namespace {

constexpr float INVALID = 9.9e24f;

kf::bytes u32_bytes(uint32_t v) {
  kf::bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}
enum : uint32_t { VAR_STATE = 33, VAR_LRU = 35, IOP_TASK = 27 };

class TodDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    eis_fixture::reset_kernel();
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {969, 975, 981, 987, 973, 979, 985, 991, 942, 943}) pkts.push_back({id, 4});
    kf::iop_build_store(kf::IOP_STORE_C, pkts);
    iohub_c_pkt_reset_mapping();
    // The two packets the dialogue sends, as the engine units last reported them.
    for (uint16_t id : {942, 943}) kf::iop_store_pkt(kf::IOP_STORE_C, id, u32_bytes(0), 1);
    set_lru(0x04);   // a multi-function display
  }
  void TearDown() override { kf::reset(); }
  static void set_lru(uint32_t lru) { kf::var_set(VAR_LRU, &lru, sizeof lru); }
  static void words(uint32_t status, uint32_t choice) {
    for (uint16_t id : {969, 975, 981, 987}) kf::iop_store_pkt(kf::IOP_STORE_C, id, u32_bytes(status), 1);
    for (uint16_t id : {973, 979, 985, 991}) kf::iop_store_pkt(kf::IOP_STORE_C, id, u32_bytes(choice), 1);
  }
  // The packets sent to I/O process C: {id, first data word}.
  static std::vector<std::pair<uint16_t, uint32_t>> pkts_sent() {
    std::vector<std::pair<uint16_t, uint32_t>> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TASK && s.op() == 0x8000)
        out.push_back({static_cast<uint16_t>(s.data.at(10) | s.data.at(11) << 8), s.u32(16)});
    return out;
  }
  // The softkey messages: {task, item, v1, v2, end byte}.
  static std::vector<std::vector<uint32_t>> skeys() {
    std::vector<std::vector<uint32_t>> out;
    for (const kf::sent& s : kf::sends())
      if (s.op() == EIS_TOD_OP_SKEY)
        out.push_back({s.to, s.data.at(8), s.data.at(9), s.data.at(10), s.data.at(11)});
    return out;
  }
  static kf::bytes item_9124(uint8_t flag, float t) {
    kf::bytes b{flag, 0, 0, 0};
    const kf::bytes f = kf::f32_bytes(t);
    b.insert(b.end(), f.begin(), f.end());
    return b;
  }
  static void tick(eis_tod& t, uint32_t ms) {
    kf::set_ms(kf::ms() + ms);
    eis_tod_confirm_step(&t, INVALID);
    eis_tod_release_step(&t);
  }
};

// Items 33, 33, 37 store {1, T + 2} and send packet 942 with the anti-ice choice; without the
// engine units' acceptance "DATA NOT ACCEPTED" shows 5000 ms later and the confirmation clears.
TEST_F(TodDlg, ConfirmationWithoutAcceptanceIsReported) {
  eis_tod t;
  kf::clear_sends();
  eis_tod_open(&t);
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG), item_9124(0, 0));
  ASSERT_EQ(pkts_sent().size(), 1u);
  EXPECT_EQ(pkts_sent()[0], (std::pair<uint16_t, uint32_t>{943, 0})) << "item 9099 reads 0";
  eis_tod_item(&t, 21, INVALID);
  eis_pg_skey_states(&t, false);
  ASSERT_EQ(t.panel, 1);
  eis_tod_item(&t, 33, INVALID);
  eis_tod_item(&t, 33, INVALID);
  kf::clear_sends();
  eis_tod_item(&t, 37, INVALID);
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG), item_9124(1, 2));
  ASSERT_EQ(pkts_sent().size(), 1u);
  EXPECT_EQ(pkts_sent()[0], (std::pair<uint16_t, uint32_t>{942, 1}));
  words(1u << 25, 0);   // an engine unit refuses
  tick(t, 5000);
  EXPECT_EQ(t.prompt, EIS_TOD_PROMPT_BLANK) << "not yet";
  tick(t, 125);
  EXPECT_EQ(t.prompt, EIS_TOD_PROMPT_NOT_ACCEPTED);
  EXPECT_EQ(t.confirm_ms, 0u);
  EXPECT_EQ(t.accepted, 0);
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG), item_9124(0, 2));
}

// With all four units accepting (bit 25 clear, bit 19 alike) the data are accepted after 5000 ms
// and the dialogue closes after 10000 ms with the short softkey message of item 3.
TEST_F(TodDlg, AcceptedConfirmationClosesTheDialogue) {
  eis_tod t;
  eis_tod_open(&t);
  eis_tod_item(&t, 21, INVALID);
  eis_pg_skey_states(&t, false);
  eis_tod_item(&t, 35, INVALID);
  eis_tod_item(&t, 37, INVALID);
  words(0, 1u << 19);
  tick(t, 5125);
  EXPECT_EQ(t.accepted, 1);
  EXPECT_EQ(t.active, 1);
  kf::clear_sends();
  tick(t, 5000);
  EXPECT_EQ(t.active, 0);
  const auto k = skeys();
  ASSERT_FALSE(k.empty());
  EXPECT_EQ(k.back(), (std::vector<uint32_t>{EIS_TOD_TASK_OTHER, 3, 255, 0, 0}));
  // Bit 19 not alike in all four is a refusal.
  kf::iop_store_pkt(kf::IOP_STORE_C, 991, u32_bytes(0), 1);
  EXPECT_FALSE(eis_tod_accepted());
}

// Items 22, 39, 43: the capture, 500 ft up and the store; item 2102 keeps the value, the capture
// is released 500 ms after the store. A value the item's check refuses shows invalid.
TEST_F(TodDlg, ElevationCaptureStepsAndStore) {
  eis_tod t;
  eis_tod_open(&t);
  eis_tod_item(&t, 22, 300);
  EXPECT_EQ(t.captured, 1);
  eis_tod_item(&t, 39, INVALID);
  EXPECT_FLOAT_EQ(t.cap_elev, 300 + EIS_TOD_STEP_500_FT);
  eis_tod_item(&t, 43, INVALID);
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG_ELEV), kf::f32_bytes(300 + 152.40186f));
  tick(t, 500);
  EXPECT_EQ(t.captured, 1);
  tick(t, 1);
  EXPECT_EQ(t.captured, 0) << "released 500 ms after the store";
  eis_tod_item(&t, 22, 5000);
  kf::reg_inject_write(EIS_TOD_TAG_ELEV, -1, 1);
  eis_tod_item(&t, 43, INVALID);
  EXPECT_EQ(t.cap_elev, INVALID);
  EXPECT_EQ(kf::reg_get(EIS_TOD_TAG_ELEV), kf::f32_bytes(300 + 152.40186f)) << "the refused value is not stored";
  eis_tod_item(&t, 44, INVALID);
  EXPECT_EQ(t.captured, 0);
  eis_tod_item(&t, 41, INVALID);
  EXPECT_EQ(t.cap_elev, INVALID) << "no steps from an invalid value";
  const eis_tod before = t;
  kf::clear_sends();
  for (uint8_t item : {0, 20, 45, 255}) eis_tod_item(&t, item, 1);
  EXPECT_EQ(t.temp, before.temp);
  EXPECT_EQ(t.active, before.active);
  EXPECT_EQ(t.anti_ice, before.anti_ice);
  EXPECT_EQ(t.captured, before.captured);
  EXPECT_EQ(t.cap_elev, before.cap_elev);
  EXPECT_EQ(t.confirm_ms, before.confirm_ms);
  EXPECT_TRUE(kf::sends().empty()) << "items outside 21 to 44 change nothing";
}

// In the air the group goes with c = 1 and items 30 and 31 with (255, 0); to task 14 on a primary
// display or in system state 1, else to task 9.
TEST_F(TodDlg, SoftkeyStatesInTheAirAndTheirTask) {
  eis_tod t;
  eis_tod_open(&t);
  t.ground_ms = 0;
  kf::clear_sends();
  eis_pg_skey_states(&t, true);
  const std::vector<std::vector<uint32_t>> want = {{9, 30, 255, 0, 255}, {9, 31, 255, 0, 255}, {9, 32, 0, 1, 255},
                                                   {9, 33, 0, 1, 255},   {9, 37, 0, 1, 255},   {9, 34, 255, 1, 255},
                                                   {9, 35, 255, 1, 255}};
  EXPECT_EQ(skeys(), want);
  kf::clear_sends();
  eis_pg_skey_states(&t, false);
  EXPECT_TRUE(skeys().empty()) << "nothing changed";
  set_lru(0x01);
  kf::clear_sends();
  eis_pg_skey_states(&t, true);
  ASSERT_FALSE(skeys().empty());
  EXPECT_EQ(skeys()[0][0], 14u);
  set_lru(0x04);
  uint8_t state = 1;
  kf::var_set(VAR_STATE, &state, 1);
  kf::clear_sends();
  eis_pg_skey_states(&t, true);
  EXPECT_EQ(skeys()[0][0], 14u);
}

// A send that cannot be queued does not wait and leaves the last-sent state, so that the next
// update sends again.
TEST_F(TodDlg, FailedSoftkeySendIsTriedAgain) {
  eis_tod t;
  eis_tod_open(&t);
  t.ground_ms = 0;
  kf::clear_sends();
  kf::inject_send(TSK_TIMEOUT, 1);
  eis_pg_skey_states(&t, false);
  for (const kf::sent& s : kf::sends()) EXPECT_EQ(s.timeout, 0) << "never waits";
  EXPECT_EQ(t.sent_ground, 1) << "the failed send is not remembered";
  kf::clear_sends();
  eis_pg_skey_states(&t, false);
  ASSERT_GE(skeys().size(), 2u);
  EXPECT_EQ(skeys()[0], (std::vector<uint32_t>{9, 30, 255, 0, 255}));
  EXPECT_EQ(t.sent_ground, 0);
}

// The dialogue's and the page's steps beside GNU units: 500 ft, and the 50 ft/min rounding step
// and 2500 ft/min caution of the cabin rate, within 1e-4.
TEST(TodUnits, StepsAgreeWithGnuUnits) {
  const struct {
    const char *from, *to;
    double ours;
  } cases[] = {{"500 ft", "m", EIS_TOD_STEP_500_FT}, {"50 ft", "m", EIS_TOD_STEP_50_FT}, {"50 ft/min", "m/s", 0.2540005}, {"2500 ft/min", "m/s", 12.7000254}};
  for (const auto& c : cases) {
    const std::vector<double> r = tool_numbers(std::string("units -t '") + c.from + "' '" + c.to + "'");
    ASSERT_EQ(r.size(), 1u) << "GNU units is needed";
    EXPECT_NEAR(static_cast<double>(c.ours) / r[0], 1.0, 1e-4) << c.from << " is " << r[0] << " " << c.to;
  }
}

}  // namespace
