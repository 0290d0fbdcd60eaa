// The navigation receivers' status items: identifier, ident filter, OBS status, VOR mode and
// radial, and the one-byte receiver command.
#include "iop_nav_intf.h"
#include "rmdr_a_fixture.h"

namespace {

// Stores hand-built 20-byte status records for receivers 2 (packet 176) and 3 (packet 183) and
// checks what the getters make of them, then follows a command byte out to its packet. The fixture
// declares the packets, but a status record has contents only once rec() stores it, which the "not
// stored" case relies on.
class VlcSts : public RmdrTest {
 protected:
  void SetUp() override {
    RmdrTest::SetUp();
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{176, 20}, {183, 20}, {175, 1}, {182, 1}}), nullptr);
    kf::iop_store_pkt(kf::IOP_STORE_B, 182, {0});
  }
  static void rec(uint16_t id, uint16_t sts, int16_t rad, const char* ident) {
    kf::bytes b(20, 0);
    b[0] = static_cast<uint8_t>(sts);
    b[1] = static_cast<uint8_t>(sts >> 8);
    b[10] = static_cast<uint8_t>(rad);
    // The radial is made unsigned before the shift, so no sign bits come into it: -1234 is 0xFB2E,
    // stored as 0x2E, 0xFB.
    b[11] = static_cast<uint8_t>(static_cast<uint16_t>(rad) >> 8);
    // An eight-character identifier fills bytes 12 to 19 with no terminator, so a reader must stop
    // by length.
    memcpy(b.data() + 12, ident, strnlen(ident, 8));
    kf::iop_store_pkt(kf::IOP_STORE_B, id, b);
  }
};

TEST_F(VlcSts, IdentifierIsShownOnlyForAValidStationElseTheModesBlanks) {
  // Bit 0x200 selects VOR and its three blanks, otherwise four; 0x100 marks the data invalid,
  // which hides even a present identifier.
  struct {
    uint16_t sts;
    const char* ident;
    bool ok;
    const char* text;
  } cases[] = {
      {0x200, "SEA", true, "SEA"},
      {0x000, "ISEA", true, "ISEA"},
      {0x300, "SEA", false, "___"},      // VOR, data invalid
      {0x000, "", false, "____"},        // localizer without identifier
      {0x200, "", false, "___"},
      {0x000, "ABCDEFGH", true, "ABCDEF"},   // at most six characters
      {0x000, "ABCDEFG", true, "ABCDEF"},
  };
  for (const auto& c : cases) {
    rec(176, c.sts, 0, c.ident);
    char out[IOP_VLC_IDENT_SIZE];
    // The fill makes a missing terminator or an unwritten buffer show up in the string comparison.
    memset(out, 'x', sizeof out);
    EXPECT_EQ(IOP_get_vlc_ident(2, out), c.ok) << c.ident;
    EXPECT_STREQ(out, c.text);
  }
  char out[IOP_VLC_IDENT_SIZE];
  EXPECT_FALSE(IOP_get_vlc_ident(3, out)) << "not stored";
  EXPECT_STREQ(out, "____");
  EXPECT_FALSE(IOP_get_vlc_ident(4, out));
  EXPECT_STREQ(out, "____");
}

TEST_F(VlcSts, StatusBitsAndTheRadial) {
  // 0x230 is 0x200, 0x20 and 0x10 together, so all three items read 1.
  rec(183, 0x230, -1234, "ABC");
  uint8_t b = 9;
  EXPECT_EQ(IOP_get_vlc_ident_flt(3, &b), 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(IOP_get_vlc_obs_status(3, &b), 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(IOP_get_vlc_vor_mode(3, &b), 1);
  EXPECT_EQ(b, 1);
  int16_t rad = 0;
  EXPECT_TRUE(IOP_get_vlc_vor_rad(3, &rad));
  EXPECT_EQ(rad, -1234);
  // A localizer: false, the radial written all the same.
  rec(183, 0x010, 777, "ABC");
  // The return value says the record was read and b carries the bit, so a clear bit gives 1 with b
  // at 0; receiver 1 below returns 0.
  EXPECT_EQ(IOP_get_vlc_obs_status(3, &b), 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(IOP_get_vlc_vor_rad(3, &rad));
  EXPECT_EQ(rad, 777);
  rec(183, 0x300, 5, "ABC");
  EXPECT_FALSE(IOP_get_vlc_vor_rad(3, &rad)) << "invalid";
  // Another receiver reads as a cleared record.
  b = 9;
  EXPECT_EQ(IOP_get_vlc_vor_mode(1, &b), 0);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(IOP_get_vlc_vor_rad(1, &rad));
  EXPECT_EQ(rad, 0);
}

TEST_F(VlcSts, CommandByteGoesToItsReceiversPacket) {
  EXPECT_EQ(IOP_send_vlc_cmnd_34(3), 0u);
  std::vector<pkt_put> p = puts(26);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].id, 182);
  EXPECT_EQ(p[0].data, (kf::bytes{34}));
  ASSERT_EQ(txs(26).size(), 1u);
  EXPECT_EQ(txs(26)[0].id, 182);
  EXPECT_EQ(txs(26)[0].mask, 0xC0FFFFu);
  // Cleared so that the refused command for receiver 4 can be seen to send nothing.
  kf::clear_sends();
  EXPECT_NE(IOP_send_vlc_cmnd_34(4), 0u);
  EXPECT_TRUE(kf::sends().empty());
}

}  // namespace
