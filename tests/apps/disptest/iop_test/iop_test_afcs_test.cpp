// The AFCS and air data screens on the kernel test double: the AFCS softkeys store the clamped
// barometric and altitude selections and the primary CDI source, and the refresh reads every
// course without rewriting that source; the air data screen's softkeys choose the source shown.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_ap_intf.h"
#include "iohub_b_data.h"
#include "iop_sensor_select.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::drawn_starting;
using iop_test_t::IopTestPage;

enum : uint32_t { TAG_BARO = 2015, TAG_CDI_SRC = 9006 };

// Counts the entries for one tag in the double's log of register writes. The log also holds writes
// made before the step under test, so compare the count before and after that step.
size_t writes_of(uint32_t tag) {
  size_t n = 0;
  for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == tag;
  return n;
}

// Starts each test with the page open on screen 10. The base set-up has to come first, then the
// page, then the screen.
class AfcsScreen : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    open_page();
    show(10);
  }
  // Gives the text only when exactly one drawn line starts with the prefix. Otherwise it gives a
  // count such as "(0 lines)", so a missing or doubled line fails the comparison with a readable
  // reason instead of indexing an empty list.
  static std::string line(const std::string& prefix) {
    const auto l = drawn_starting(prefix);
    return l.size() == 1 ? l[0].text : std::string("(") + std::to_string(l.size()) + " lines)";
  }
};

TEST_F(AfcsScreen, SoftkeysStoreTheClampedSelections) {
  struct Case {
    uint16_t skey;
    float baro_pa, alt_m;
    const char* baro_line;
  };
  // The register holds pascals while the screen shows inches of mercury: 74500.5 / 3386.39 is
  // about 22.0. The drawn text is compared exactly, so it includes the float rounding of the
  // conversion, as in 32.500001.
  const Case cases[] = {
      {3, 74500.5078125f, -304.8037f, "IOP_get_baro_select() = 22.000000"},
      {4, 110057.57f, 45720.5546875f, "IOP_get_baro_select() = 32.500001"},
      {5, 101320.6875f, 0.0f, "IOP_get_baro_select() = 29.919999"},
  };
  for (const Case& c : cases) {
    // Softkeys count from 1, so SKEY3 is IOP_KEY_SKEY1 + 2.
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + c.skey - 1));
    EXPECT_NEAR(kf::reg_get_f32(TAG_BARO), c.baro_pa, 0.01f) << "SKEY" << c.skey;
    EXPECT_FLOAT_EQ(IOP_get_alt_select(), c.alt_m) << "SKEY" << c.skey;
    EXPECT_EQ(line("IOP_get_baro_select()"), c.baro_line) << "SKEY" << c.skey;
  }
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(AfcsScreen, PrimarySourceAndCoursesOfTheFirstTwoSoftkeys) {
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(line("IOP_get_prmry_cdi()"), "IOP_get_prmry_cdi() = 0");
  EXPECT_EQ(line("IOP_CDI_GPS::"), "IOP_CDI_GPS::IOP_get_crs_select() = 1234");
  EXPECT_EQ(line("IOP_CDI_VLC_1::"), "IOP_CDI_VLC_1::IOP_get_crs_select() = 1235");
  EXPECT_EQ(line("IOP_CDI_VLC_2::"), "IOP_CDI_VLC_2::IOP_get_crs_select() = 1236");
  EXPECT_EQ(line("IOP_get_hdg_select()"), "IOP_get_hdg_select() = 5678");
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(line("IOP_get_prmry_cdi()"), "IOP_get_prmry_cdi() = 1");
  EXPECT_EQ(line("IOP_CDI_VLC_1::"), "IOP_CDI_VLC_1::IOP_get_crs_select() = 5679");
  key(IOP_KEY_SKEY1 + 5);
  EXPECT_EQ(line("IOP_get_prmry_cdi()"), "IOP_get_prmry_cdi() = 2") << "100 is ignored";
}

// A refresh reads the three courses by their source: the stored primary source is not written.
TEST_F(AfcsScreen, RefreshLeavesThePrimarySourceUnwritten) {
  key(IOP_KEY_SKEY1 + 5);
  // Counted after the softkey, whose own writes must not be charged to the refreshes.
  const size_t writes = writes_of(TAG_CDI_SRC);
  for (int i = 0; i < 3; ++i) redraw();
  EXPECT_EQ(writes_of(TAG_CDI_SRC), writes);
  // The terms are the title and the screen's groups of lines, 29 in all. Index 7 below is
  // therefore the first line of the group of twelve (1 + 6 lines precede it).
  ASSERT_EQ(drawn().size(), 1u + 6 + 12 + 2 + 2 + 3 + 3);
  EXPECT_EQ(drawn()[7].text, "IOP_get_afcs_annunc_data( &annunc_data ) = 0, annunc_data.ap_engage_state    = 0");
  EXPECT_EQ(drawn()[7].y, 260);
  EXPECT_EQ(drawn().back().text, "IOP_get_afcs_status_data() = 0");
  EXPECT_EQ(drawn().back().y, 680);
}

TEST_F(IopTestPage, AirDataSoftkeysChooseTheSourceShown) {
  // Both selection blocks are filled with zeros before the page opens, and the screen then starts
  // on LEFT.
  for (uint32_t tag : {IOP_SNSR_SEL_TAG_K0_PIL, IOP_SNSR_SEL_TAG_K0_COPIL}) kf::reg_set(tag, kf::bytes(IOP_SNSR_LIST_SIZE, 0));
  open_page();
  show(15);
  ASSERT_EQ(drawn().size(), 1u + 2 + 22 + 1 + 14);
  EXPECT_EQ(drawn_starting("Actual data")[0].text, "Actual data, Selected Sensor = LEFT");
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(drawn_starting("Actual data")[0].text, "Actual data, Selected Sensor = RIGHT");
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(drawn_starting("Actual data")[0].text, "Actual data, Selected Sensor = LEFT");
  EXPECT_EQ(drawn().back().text, "Average pilot/copilot true heading (deg):  0.000000, Valid:  0");
  EXPECT_EQ(drawn().back().y, 680);
  EXPECT_TRUE(kf::kills().empty());
}

// The altitude encoder screen shows packet 26's two floats of I/O process D, and 0 without them.
TEST_F(IopTestPage, AltitudeEncoderScreenShowsTheEncodersAltitudeAndTemperature) {
  open_page();
  show(30);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[0].text, "IOP Altitude Encode Test");
  EXPECT_EQ(drawn()[1].text, "IOP_get_alt_enc_alt() result: 0.000000.");
  EXPECT_EQ(drawn()[2].text, "IOP_get_alt_enc_temp() result: 0.000000.");
  EXPECT_EQ(drawn()[2].y, 140);
  // The store is built only now, so the zeros checked above are what the screen shows with no
  // store at all.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{26, 8}}), nullptr);
  kf::bytes pkt(8, 0);
  // Both values are exact in binary, so the six printed decimals carry no rounding. Altitude takes
  // bytes 0 to 3 of the packet and temperature bytes 4 to 7.
  const float alt = 1234.5f, temp = -12.25f;
  memcpy(pkt.data(), &alt, 4);
  memcpy(pkt.data() + 4, &temp, 4);
  kf::iop_store_pkt(kf::IOP_STORE_D, 26, pkt);
  redraw();
  // Still three lines: a refresh replaces the recorded lines and does not add to them.
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[1].text, "IOP_get_alt_enc_alt() result: 1234.500000.");
  EXPECT_EQ(drawn()[2].text, "IOP_get_alt_enc_temp() result: -12.250000.");
}

}  // namespace
