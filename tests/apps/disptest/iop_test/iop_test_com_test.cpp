// The COM radio screens on the kernel test double: the interface screen's refresh tunes the second
// channel to the top of the weather band and nothing out of band, its softkeys tune and set the
// volumes; the configuration screen shows a result line per softkey that ran.
#include <gtest/gtest.h>

#include "iohub_com_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_test_fixture.h"
#include "utl_bytes.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;
using kf::IOP_STORE_C;

// Drives the screens with keys and checks two records: the lines drawn and the packets sent to I/O
// process C. SetUp builds store C and opens the page, so each test starts from the same packets.
// show() and key() run the periodic update after the input, so their records include the refresh's
// own sends; turn() leaves the update out and isolates what a softkey sends.
class ComScreens : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {{538, 8}, {546, 8}, {539, 4}, {547, 4}, {541, 1}, {549, 1},
                                                {534, 13}, {535, 13}, {537, 1}, {545, 1}}),
              nullptr);
    // Packets 538 and 546 get a size but no data here, so a read of either fails until a test
    // stores it.
    for (uint16_t id : {539, 547}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(4, 0));
    for (uint16_t id : {541, 549}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(1, 0));
    open_page();
  }
  // The frequencies sent in tune packets of the channel (539 or 547), in order.
  static std::vector<uint32_t> tuned(uint16_t pkt) {
    std::vector<uint32_t> v;
    // The packet id is little-endian in bytes 10 and 11 (547 is 0x23, 0x02), and the frequency
    // follows the 16-byte header.
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_C && s.op() == IOP_MSG_PKT && (s.data[10] | s.data[11] << 8) == pkt) v.push_back(s.u32(16));
    return v;
  }
};

TEST_F(ComScreens, RefreshTunesOnlyTheWeatherBandTopAndShowsEveryCall) {
  kf::bytes status(8, 0);
  // 0x18 is the 24 expected in the first result line; the frequency goes in at byte 4.
  status[0] = 0x18;
  utl_put_le32(status.data() + 4, 121500);
  kf::iop_store_pkt(IOP_STORE_C, 538, status);
  kf::clear_sends();
  show(11);
  EXPECT_EQ(tuned(547), std::vector<uint32_t>{162550}) << "162551, 136991 and 117999 leave the channel alone";
  EXPECT_TRUE(tuned(539).empty());
  ASSERT_EQ(drawn().size(), 19u);
  EXPECT_EQ(drawn()[0].text, "IOP COM Interface Test - SKEY1 and SKEY2");
  EXPECT_EQ(drawn()[1].text, "IOP_get_com_data( IOP_FREQ_COM_CHNL_1, &data ) = 1, data.status = 24");
  EXPECT_EQ(drawn()[6].text, "IOP_get_com_freq( IOP_FREQ_COM_CHNL_1, &freq ) = 1, freq = 121500");
  // Only 538 was stored, so channel 2 has no record to read and shows 0 for both result and
  // frequency.
  EXPECT_EQ(drawn()[7].text, "IOP_get_com_freq( IOP_FREQ_COM_CHNL_2, &freq ) = 0, freq = 0");
  EXPECT_EQ(drawn()[9].text, "IOP_get_com_data( IOP_NUM_FREQ_COM_CHNL, &data ) = 0");
  EXPECT_EQ(drawn()[18].text, "IOP_set_com_tune_status( IOP_FREQ_COM_CHNL_2 + 1, FALSE )");
  EXPECT_EQ(drawn()[18].y, 460);
  EXPECT_TRUE(kf::reg_get(REG_COM2_VOL).empty()) << "volumes 64 and 255 store nothing";
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(ComScreens, SoftkeysTuneInBandOnlyAndSetTheVolumes) {
  show(11);
  // Opening the screen has already tuned 162550 once; without this clear it would be counted with
  // the key's sends.
  kf::clear_sends();
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(tuned(539), std::vector<uint32_t>{123400});
  EXPECT_EQ(tuned(547), (std::vector<uint32_t>{125600, 162550})) << "the refresh tunes the weather band again";
  EXPECT_EQ(kf::reg_get(REG_COM1_VOL), kf::bytes{30});
  EXPECT_EQ(kf::reg_get(REG_COM2_VOL), kf::bytes{30});
  kf::clear_sends();
  // With no update after the key, the refresh cannot add its 162550, so both lists can be expected
  // empty.
  turn(IOP_KEY_SKEY1 + 1, 1);
  EXPECT_TRUE(tuned(539).empty()) << "223400 is outside every band";
  EXPECT_TRUE(tuned(547).empty());
}

TEST_F(ComScreens, ConfigurationScreenShowsALinePerSoftkeyThatRan) {
  show(26);
  ASSERT_EQ(drawn().size(), 3u);
  EXPECT_EQ(drawn()[2].text, "SKEY 2 - Test IOP_set_com_cal_data()");
  key(IOP_KEY_SKEY1 + 1);
  ASSERT_EQ(drawn().size(), 4u);
  EXPECT_EQ(drawn()[3].y, 180) << "SKEY2 alone takes the first result line";
  // The flags count from 0, so SKEY2 sets ran[1].
  EXPECT_EQ(state()->com_cnfg.ran[1], 1);
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(drawn().size(), 5u);
  EXPECT_EQ(drawn()[3].text, "IOP_get_com_cal_data() Expected result: 0, actual result: 0.") << "no calibration packet";
  // Result lines are placed anew at each draw in softkey order: SKEY1's takes y 180 and moves
  // SKEY2's down to 200.
  EXPECT_EQ(drawn()[3].y, 180);
  EXPECT_EQ(drawn()[4].y, 200);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
