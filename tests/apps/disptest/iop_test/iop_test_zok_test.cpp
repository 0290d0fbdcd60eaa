// The engine/airframe unit input screens on the kernel test double: without unit data every
// analog row shows -99999 and every discrete row 2, and the second screen forwards the states as
// packet 175 only while B's store keeps that packet at one byte.
#include <gtest/gtest.h>

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::drawn_text;
using iop_test_t::IopTestPage;

enum : uint32_t { IOP_B_TSK = 26 };

// The value lines of a screen (every line after the title at a value column).
std::vector<std::string> values(int16_t anlg_x_left, int16_t anlg_x_right) {
  std::vector<std::string> v;
  for (const drawn_text& t : drawn())
    if (t.x == anlg_x_left || t.x == anlg_x_right || t.x == 495 || t.x == 1007) v.push_back(t.text);
  return v;
}

std::vector<uint8_t> forwarded() {
  std::vector<uint8_t> v;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_B_TSK && s.op() == IOP_MSG_PKT && (s.data[10] | s.data[11] << 8) == 175) v.push_back(s.data[16]);
  return v;
}

TEST_F(IopTestPage, ZokScreensShowNoValueWithoutUnitData) {
  open_page();
  show(21);
  ASSERT_EQ(drawn().size(), 1u + 72 * 2);
  for (const std::string& v : values(395, 907)) EXPECT_EQ(v, "-99999.000000");
  EXPECT_EQ(drawn()[1].text, "IOP_EAU_INPUT_TYPE_ALTERNATOR_AMPS_1 :");
  EXPECT_EQ(drawn()[1].y, 60);
  EXPECT_EQ(drawn().back().y, 760);
  show(22);
  ASSERT_EQ(drawn().size(), 1u + (24 + 42 + 2) * 2);
  size_t anlg = 0, dscrt = 0;
  for (const std::string& v : values(395, 907)) {
    if (v == "-99999.000000") ++anlg;
    if (v == "2") ++dscrt;
  }
  EXPECT_EQ(anlg, 26u);
  EXPECT_EQ(dscrt, 42u);
  EXPECT_TRUE(kf::kills().empty());
}

// The built store keeps packet 175 at 20 bytes: a state sent at that size would command the
// radio with the bytes behind it, so nothing goes out. At one byte each state goes out, the
// previous row's, 2 when it could not be read.
TEST_F(IopTestPage, ZokScreenForwardsStatesOnlyAsOneBytePackets) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{175, 20}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 175, kf::bytes(20, 0));
  open_page();
  kf::clear_sends();
  show(22);
  EXPECT_TRUE(forwarded().empty());
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{175, 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 175, kf::bytes(1, 0));
  forget_mappings();
  kf::clear_sends();
  redraw();
  EXPECT_EQ(forwarded(), std::vector<uint8_t>(42, 2));
  EXPECT_TRUE(kf::kills().empty());
}

// Each refresh of the second screen commands engine/airframe unit 0 through I/O process C: its
// configuration record, status present, no configuration, cleared record; unit 3 is refused and
// reported, as is the handler of product 3.
TEST_F(IopTestPage, ZokPage2SendsTheFourUnitCommandsForUnit0AtEachRefresh) {
  open_page();
  show(22);
  for (int refresh = 0; refresh < 2; ++refresh) {
    SCOPED_TRACE(refresh);
    kf::clear_sends();
    const size_t logged = kf::logs().size();
    redraw();
    std::vector<std::pair<uint16_t, uint8_t>> cmds;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_C && s.op() >= 0x8014 && s.op() <= 0x801B && s.data.size() > 4)
        cmds.emplace_back(s.op(), s.data[4]);
    EXPECT_EQ(cmds, (std::vector<std::pair<uint16_t, uint8_t>>{{0x801A, 0}, {0x801B, 0}, {0x8014, 0}, {0x8015, 0}}));
    EXPECT_GE(kf::logs().size() - logged, 9u) << "unit 3 in every call and product 3";
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The third screen's derived values, each row the shared value after its read (0 at the start of
// a refresh): without unit data every row shows 0; aircraft power 2 shows its input.
TEST_F(IopTestPage, ZokPage3ShowsTheDerivedValuesInOneSharedValue) {
  open_page();
  show(23);
  ASSERT_EQ(drawn().size(), 1u + 7 * 2);
  EXPECT_EQ(drawn()[0].text, "ZOK Test Page 3");
  EXPECT_EQ(drawn()[1].text, "IOP_get_aircraft_pwr_1 :");
  EXPECT_EQ(drawn()[13].text, "IOP_get_fuel_t_fob :");
  EXPECT_EQ(drawn()[13].y, 180);
  for (size_t i = 2; i < drawn().size(); i += 2) {
    EXPECT_EQ(drawn()[i].text, "0.000000");
    EXPECT_EQ(drawn()[i].x, 395);
  }
  // Aircraft power 2 is input 5, I/O process C's packet 66.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{66, 4}}), nullptr);
  kf::bytes pwr(4, 0);
  const float v = 27.5f;
  memcpy(pwr.data(), &v, 4);
  kf::iop_store_pkt(kf::IOP_STORE_C, 66, pwr);
  redraw();
  ASSERT_EQ(drawn().size(), 15u);
  EXPECT_EQ(drawn()[2].text, "0.000000");
  EXPECT_EQ(drawn()[4].text, "27.500000");
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
