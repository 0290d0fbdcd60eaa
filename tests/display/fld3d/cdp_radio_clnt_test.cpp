// The radio field's view of the radios on the kernel test double: COM status bits from store C,
// the NAV ident tone from store B, the one-byte commands and the volume, by radio code.
#include <gtest/gtest.h>

#include "cdp_radio_clnt.h"
#include "clients_fixture.h"
#include "sim_host.h"
#include "utl_bytes.h"

// Runs the radio queries and commands against a fake kernel whose packet stores the fixture builds
// afresh for each test. Two helpers write a status packet into a store, and the tests then ask by
// radio code and check which packet answered. The command test watches the double's list of sends
// instead. The client code reaches its interface block through SIM_intf, which is defined here.
static sim_intf_blk g_host_blk;
extern "C" {
sim_intf_blk* SIM_intf = &g_host_blk;
}

namespace {

class RadioClnt : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(1000);
    // Each pair is a packet id and its size in bytes: 538 and 546 hold the eight bytes com_status
    // writes, 176 and 183 the twenty of nav_status.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{537, 1}, {545, 1}, {538, 8}, {546, 8}, {541, 1}, {549, 1}}),
              nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}, {175, 1}, {182, 1}}), nullptr);
    for (uint16_t id : {537, 545, 541, 549}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes(1, 0));
    for (uint16_t id : {175, 182}) kf::iop_store_pkt(kf::IOP_STORE_B, id, kf::bytes(1, 0));
  }
  static void com_status(uint16_t pkt, uint32_t word) {
    kf::bytes b(8, 0);
    utl_put_le32(b.data(), word);
    utl_put_le32(b.data() + 4, 121500);
    kf::iop_store_pkt(kf::IOP_STORE_C, pkt, b);
  }
  static void nav_status(uint16_t pkt, uint16_t sts) {
    kf::bytes b(20, 0);
    b[0] = static_cast<uint8_t>(sts);
    b[1] = static_cast<uint8_t>(sts >> 8);
    kf::iop_store_pkt(kf::IOP_STORE_B, pkt, b);
  }
};

TEST_F(RadioClnt, StatusBitsByRadioCode) {
  // Bits 4, 3 and 9 are read independently; the last row, 0x210, gives tx and sq but not rx.
  const struct {
    uint32_t word;
    bool tx, rx, sq;
  } cases[] = {{0, false, false, false}, {1u << 4, true, false, false}, {1u << 3, false, true, false},
               {1u << 9, false, false, true}, {(1u << 4) | (1u << 9), true, false, true}};
  for (const auto& c : cases) {
    com_status(546, c.word);
    EXPECT_EQ(iop_radio_com_is_tx(CDP_RADIO_COM2), c.tx);
    EXPECT_EQ(iop_radio_com_is_rx(CDP_RADIO_COM2), c.rx);
    EXPECT_EQ(iop_radio_com_is_sq(CDP_RADIO_COM2), c.sq);
  }
  // With every bit set for COM1, the NAV1 query cannot be false merely because the status is
  // clear.
  com_status(538, 0xFFFFFFFF);
  // A NAV code asks no COM radio.
  EXPECT_FALSE(iop_radio_com_is_tx(CDP_RADIO_NAV1));
  EXPECT_TRUE(iop_radio_com_is_tx(CDP_RADIO_COM1));
  nav_status(183, 0x10);
  EXPECT_TRUE(iop_nav_is_id(CDP_RADIO_NAV2));
  EXPECT_FALSE(iop_nav_is_id(CDP_RADIO_NAV1));  // nothing stored
  EXPECT_FALSE(iop_nav_is_id(CDP_RADIO_COM2));
  // 0x200 puts 2 in the second byte and clears the first, so bit 4 is gone.
  nav_status(183, 0x200);
  EXPECT_FALSE(iop_nav_is_id(CDP_RADIO_NAV2));
}

TEST_F(RadioClnt, CommandsAndVolumeGoOnlyToTheirKindOfRadio) {
  EXPECT_TRUE(iop_radio_com_send_cmd39(CDP_RADIO_COM1));
  EXPECT_FALSE(iop_radio_com_send_cmd39(CDP_RADIO_NAV1));
  EXPECT_TRUE(iop_nav_send_cmd34(CDP_RADIO_NAV1));
  EXPECT_FALSE(iop_nav_send_cmd34(CDP_RADIO_COM2));
  EXPECT_TRUE(cdp_radio_set_vol(CDP_RADIO_COM2, 63));
  EXPECT_TRUE(cdp_radio_set_vol(CDP_RADIO_NAV2, 0));
  // Taken after the accepted calls, so volume 64, one past the highest accepted, and radio code 4
  // must both be refused without a send.
  const size_t sent = kf::sends().size();
  EXPECT_GT(sent, 0u);
  EXPECT_FALSE(cdp_radio_set_vol(CDP_RADIO_COM1, 64));
  EXPECT_FALSE(cdp_radio_set_vol(4, 10));
  EXPECT_EQ(kf::sends().size(), sent);
}

}  // namespace
