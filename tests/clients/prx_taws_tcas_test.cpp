// The terrain-awareness, traffic and lightning clients on stand-in regions and stores.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "clients_fixture.h"
#include "iop_tcas_intf.h"
#include "prx_taws_intf.h"

namespace {

// Exercises three clients on regions and stores built by the kernel test double: the terrain alert
// class, the traffic system's state and commands, and the lightning commands with packet 191. The
// terrain tests build a region with an own position, add threats to its two lists and read back
// class, level and distance. Semaphore 43 guards the terrain region and 22 the traffic region, and
// the tests hold them for another task to force the busy answers. Each fixture drops its client's
// mapping on both sides of a test, so a region cannot carry over.
class Taws : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    prx_taws_intf_reset_mapping();
  }
  void TearDown() override {
    prx_taws_intf_reset_mapping();
    ClientsTest::TearDown();
  }
  // Gives a region with the function available (byte 303) and the own position at 0.7, -1.5
  // radians, stored at 288. The cosine and sine at 0 and 4 belong to that same latitude, so a
  // change to one means a change to the others.
  uint8_t* make() {
    uint8_t* r = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
    const float c = std::cos(0.7f), s = std::sin(0.7f);
    memcpy(r, &c, 4);
    memcpy(r + 4, &s, 4);
    const float own[2] = {0.7f, -1.5f};
    memcpy(r + 288, own, 8);
    r[303] = 1;
    return r;
  }
  // Appends an entry to list k, at the given offset north of the own position (radians).
  static void entry(uint8_t* r, uint32_t k, float dlat, uint8_t level) {
    // A list takes 112 bytes from 30 + 112 * k: a 16-bit count, ten entries of 10 bytes, then ten
    // level bytes. The first entry of list 1 has its latitude at 144, its longitude at 148 and its
    // level at 244. The count is not checked here, so a list must get no more than ten entries.
    int16_t n;
    memcpy(&n, r + 30 + 112 * k, 2);
    // Angles are stored with 2^30 units to pi radians, so one unit is about 2 cm on the ground and
    // rounding is far below the 2 m tolerance of the distance checks.
    const int32_t lat = static_cast<int32_t>(std::lround((0.7 + dlat) / (M_PI / 1073741824.0)));
    const int32_t lon = static_cast<int32_t>(std::lround(-1.5 / (M_PI / 1073741824.0)));
    memcpy(r + 32 + 112 * k + 10 * n, &lat, 4);
    memcpy(r + 36 + 112 * k + 10 * n, &lon, 4);
    r[132 + 112 * k + n] = level;
    ++n;
    memcpy(r + 30 + 112 * k, &n, 2);
  }
};

TEST_F(Taws, AlertClassFromLevelAvailabilityAndThreats) {
  uint8_t lvl = 99;
  float d = 0;
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, &d), 6);   // no region
  uint8_t* r = make();
  const struct {
    uint8_t status, level, avail, want, want_lvl;
  } cases[] = {
      {0, 0, 1, 1, 0}, {0, 5, 0, 2, 5}, {0, 5, 1, 3, 5},  {0, 2, 0, 3, 2},  {0, 9, 1, 4, 9},
      {0, 9, 0, 2, 9}, {0, 12, 0, 4, 12}, {6, 12, 1, 6, 0}, {8, 3, 1, 8, 0}, {4, 3, 1, 3, 3},
  };
  // Status 6 or 8 decides the class alone and gives level 0, even over level 12; status 4 does
  // not. Without availability, levels 5 and 9 drop to class 2, while 2 and 12 keep classes 3 and
  // 4.
  for (const auto& c : cases) {
    r[304] = c.status;
    r[300] = c.level;
    r[303] = c.avail;
    lvl = 99;
    EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, nullptr), c.want) << +c.level << " " << +c.avail;
    EXPECT_EQ(lvl, c.want_lvl) << +c.level;
  }
  EXPECT_TRUE(kf::sends().empty());
  // Level 12 with empty lists: a warning without a threat to measure.
  r[304] = 0;
  r[300] = 12;
  d = 0;
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, &d), 4);
  EXPECT_EQ(d, 1e25f);
  EXPECT_EQ(kf::smphr_holder(43), -1);
}

TEST_F(Taws, UnavailableInStateOneAsksTheTask) {
  uint8_t* r = make();
  r[303] = 0;
  r[300] = 5;
  // Level 5 without availability gave class 2 in the table of the test above. Variable 33 at 1
  // makes it class 1 and sends one request.
  set_u8_var(33, 1);
  uint8_t lvl;
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, nullptr), 1);   // level 5 counts only while the function is available
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 39u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8001);
  EXPECT_EQ(kf::sends()[0].data[2], 1);
}

TEST_F(Taws, ThreatListsRaiseTheClassAndGiveTheFirstHighest) {
  uint8_t* r = make();
  entry(r, 0, 0.0001f, 3);
  entry(r, 0, 0.0002f, 9);
  entry(r, 1, 0.0003f, 9);   // same level, later: not the one measured
  uint8_t lvl = 0;
  float d = 0;
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, &d), 4);
  EXPECT_EQ(lvl, 9);
  // 0.0002 rad is about 1276 m; the later entry of the same level would measure about 1913 m.
  EXPECT_NEAR(d, 0.0002 * 6378137.0, 2.0);
  // A caution entry alone, and a list count beyond its ten entries.
  r = make();
  entry(r, 1, -0.0001f, 2);
  const int16_t many = 300;
  // A count of 300 would run far past the list. The answer must still come from the one entry in
  // list 1, about 638 m to the south.
  memcpy(r + 30, &many, 2);
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, &d), 3);
  EXPECT_EQ(lvl, 2);
  EXPECT_NEAR(d, 0.0001 * 6378137.0, 2.0);
}

TEST_F(Taws, BusySemaphoreIsReportedAndBytesKeepTheirDefaults) {
  uint8_t* r = make();
  // Bytes 272 and 303 get values unlike their defaults (7 against 0, 0 against 1), so the reads
  // under the held semaphore show which one was returned.
  r[272] = 7;
  r[300] = 4;
  r[301] = 8;
  r[303] = 0;
  EXPECT_EQ(prx_taws_intf_get_byte272(), 7);
  EXPECT_EQ(prx_taws_intf_get_byte300(), 4);
  EXPECT_EQ(prx_taws_intf_get_byte301(), 8);
  EXPECT_EQ(prx_taws_intf_get_byte303(), 0);
  kf::smphr_hold(43, 10);
  uint8_t lvl = 77;
  EXPECT_EQ(prx_taws_intf_get_alrt(&lvl, nullptr), 5);
  EXPECT_EQ(lvl, 77);
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 1287u);
  EXPECT_EQ(rec_msg(kf::logs()[0]), "9: Semaphore Not Available");
  EXPECT_EQ(prx_taws_intf_get_byte272(), 0);
  EXPECT_EQ(prx_taws_intf_get_byte303(), 1);
  EXPECT_EQ(kf::smphr_holder(43), 10);   // nothing released that was not taken
  kf::smphr_hold(43, -1);
}

TEST_F(Taws, Requests) {
  prx_taws_intf_send_8002(4);
  prx_taws_intf_send_8003();
  prx_taws_intf_send_cmd(2, 6);
  prx_taws_intf_send_cmd(3, 6);
  // Four calls leave three messages: only one of the command codes 2 and 3 sends anything.
  ASSERT_EQ(kf::sends().size(), 3u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8002);
  EXPECT_EQ(kf::sends()[0].data[2], 4);
  EXPECT_EQ(kf::sends()[0].timeout, 10);
  EXPECT_EQ(kf::sends()[0].mode, 1u);
  EXPECT_EQ(kf::sends()[1].op(), 0x8003);
  EXPECT_EQ(kf::sends()[1].data[2], 0);
  EXPECT_EQ(kf::sends()[2].op(), 0x8007);
  EXPECT_EQ(kf::sends()[2].data[2], 6);
}

class Traffic : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    iop_tcas_reset_mapping();
  }
  void TearDown() override {
    iop_tcas_reset_mapping();
    ClientsTest::TearDown();
  }
};

TEST_F(Traffic, StateFromTheRegion) {
  EXPECT_EQ(iop_tcas_get_mode(), 3);
  EXPECT_EQ(iop_tcas_get_sys_state(), 7);
  EXPECT_EQ(iop_tcas_get_byte21(), 0);
  EXPECT_EQ(iop_tcas_get_status(), 8);
  uint8_t* r = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
  r[12] = 2;
  r[21] = 0x55;
  r[30] = 3;
  r[35] = 200;
  EXPECT_EQ(iop_tcas_get_mode(), 2);
  // A region with 200 in byte 35 gives 8, distinct from the 7 that stands for no region.
  EXPECT_EQ(iop_tcas_get_sys_state(), 8);
  EXPECT_EQ(iop_tcas_get_byte21(), 0x55);
  EXPECT_EQ(iop_tcas_get_status(), 3);
  r[12] = 3;
  EXPECT_EQ(iop_tcas_get_mode(), 3);
  kf::smphr_hold(22, 10);
  // Byte 30 still holds 3, so the 8 comes from the failed reservation.
  EXPECT_EQ(iop_tcas_get_status(), 8);
  kf::smphr_hold(22, -1);
}

TEST_F(Traffic, Commands) {
  uint8_t* r = kf::iop_build_region(IOP_TCAS_INTF_PATH, IOP_TCAS_INTF_SIZE);
  r[35] = 2;
  iop_tcas_send_cmd(0);
  iop_tcas_send_cmd(3);
  iop_tcas_send_cmd(5);
  iop_tcas_send_cmd(1);
  iop_tcas_send_8004(7);
  // Five calls leave four messages, so one of the codes 0, 3, 5 and 1 sends nothing in this state.
  ASSERT_EQ(kf::sends().size(), 4u);
  EXPECT_EQ(kf::sends()[0].to, 28u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8026);
  EXPECT_EQ(kf::sends()[1].op(), 0x8026);
  EXPECT_EQ(kf::sends()[2].op(), 0x8003);
  EXPECT_EQ(kf::sends()[3].op(), 0x8004);
  // The code comes low byte first and the argument stands at byte 4, not at byte 2 as in the
  // terrain requests.
  EXPECT_EQ(kf::sends()[3].data, (kf::bytes{0x04, 0x80, 0, 0, 7}));
  for (uint8_t c : {4, 6, 7, 8}) iop_tcas_send_cmd(c);
  EXPECT_EQ(logged().size(), 4u);
  EXPECT_EQ(logged()[0], "iop_tcas_intf 699");
}

TEST_F(Traffic, LightningCommandsAndPacket191) {
  kf::iop_build_store(kf::IOP_STORE_D, {{9, 8}, {191, 1}});
  const uint8_t data = 0x42;
  EXPECT_TRUE(iop_strm_send_cmd(&data, 3));
  ASSERT_GE(kf::sends().size(), 2u);
  const kf::sent& pkt = kf::sends()[0];
  EXPECT_EQ(pkt.to, 28u);
  EXPECT_EQ(pkt.op(), 0x8000);
  EXPECT_FALSE(iop_strm_send_cmd(&data, 4));
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_strm_intf 1489"});
  // Emptied so that the time message is the first entry.
  kf::clear_sends();
  kf::set_ms(123456);
  iop_strm_send_time();
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].op(), 0x8002);
  EXPECT_EQ(kf::sends()[0].u32(4), 123456u);
  kf::reg_hw_set(1, 77);
  iop_strm_intf_init();
  EXPECT_EQ(iop_strm_intf_get_hw_reg(), 77);
  EXPECT_EQ(iop_strm_intf_get_state(), -15);

  uint8_t v = 9;
  EXPECT_FALSE(iohub_d_get_pkt191(&v));
  kf::iop_store_pkt(kf::IOP_STORE_D, 191, {2});
  EXPECT_TRUE(iohub_d_get_pkt191(&v));
  EXPECT_EQ(v, 2);
  // Value 4 is refused although the packet is present, and the output keeps its 9.
  kf::iop_store_pkt(kf::IOP_STORE_D, 191, {4});
  v = 9;
  EXPECT_FALSE(iohub_d_get_pkt191(&v));
  EXPECT_EQ(v, 9);
}

}  // namespace
