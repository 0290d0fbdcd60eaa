// Map-task requests: the messages' layout, the reply taken only when whole and with status 0,
// and the failure values; the proximity task's change event.
#include "mpm_intf.h"

#include "clients_fixture.h"
#include "prx_intf.h"
#include "utl_bytes.h"

namespace {

class MpmIntf : public ClientsTest {};

TEST_F(MpmIntf, RecordRequestSendsKeyAndRecordAndTakesTheReply) {
  kf::bytes answer(16);
  for (int i = 0; i < 16; ++i) answer[i] = static_cast<uint8_t>(0xA0 + i);
  kf::reply_set(MPM_TSK, answer, 0);
  uint8_t rec[16];
  for (int i = 0; i < 16; ++i) rec[i] = static_cast<uint8_t>(i);
  mpm_intf_rec_rqst(0x1234, rec);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, uint32_t{MPM_TSK});
  EXPECT_EQ(s.timeout, 100);
  // Four bytes of header, two of key and the 16 of the record, which therefore runs from 6 to 21.
  ASSERT_EQ(s.data.size(), 22u);
  EXPECT_EQ(s.op(), 0x800D);
  EXPECT_EQ(utl_get_le16(s.data.data() + 4), 0x1234);
  EXPECT_EQ(s.data[6], 0);
  EXPECT_EQ(s.data[21], 15);
  EXPECT_EQ(kf::bytes(rec, rec + 16), answer);
}

TEST_F(MpmIntf, FailedRequestsGiveTheirFailureValues) {
  const struct {
    kf::bytes reply;
    // Each case breaks one condition: a whole reply with status 1, then 8 of the 16 bytes with
    // status 0.
    int32_t result;
  } cases[] = {{kf::bytes(16, 0x55), 1}, {kf::bytes(8, 0x55), 0}};
  for (auto& c : cases) {
    kf::reply_set(MPM_TSK, c.reply, c.result);
    uint8_t rec[16];
    memset(rec, 0x77, sizeof rec);
    mpm_intf_rec_rqst(1, rec);
    // The failure value covers only the first nine bytes: a word of 0, a word of all ones and a 0
    // byte. Callers find their own data in the rest.
    EXPECT_EQ(utl_get_le32(rec), 0u);
    EXPECT_EQ(utl_get_le32(rec + 4), 0xFFFFFFFFu);
    EXPECT_EQ(rec[8], 0);
    EXPECT_EQ(rec[9], 0x77);   // the rest is kept
    EXPECT_EQ(mpm_intf_val_rqst(1, 2), 0xFFFF);
  }
  kf::reply_set(MPM_TSK, {0x34, 0x12}, 0);
  // The prepared reply is not reached, because the send itself fails; the record gets the same
  // failure value as for a refused reply.
  kf::inject_send(5);
  uint8_t rec[16] = {};
  mpm_intf_rec_rqst(1, rec);
  EXPECT_EQ(utl_get_le32(rec + 4), 0xFFFFFFFFu);
}

TEST_F(MpmIntf, ValueRequestSendsKeyAndValue) {
  kf::reply_set(MPM_TSK, {0x34, 0x12}, 0);
  EXPECT_EQ(mpm_intf_val_rqst(0xBEEF, 0x01020304), 0x1234);
  ASSERT_EQ(kf::sends().size(), 1u);
  const kf::sent& s = kf::sends()[0];
  // The value sits at 8, a four-byte boundary, so two bytes lie between it and the key at 4.
  ASSERT_EQ(s.data.size(), 12u);
  EXPECT_EQ(s.op(), 0x800F);
  EXPECT_EQ(utl_get_le16(s.data.data() + 4), 0xBEEF);
  EXPECT_EQ(s.u32(8), 0x01020304u);
}

}  // namespace

namespace {

TEST_F(MpmIntf, ProximityChangeEventOnlyForFlagZero) {
  // Flag 1 is tried first, while the send list is still empty. Flag 0 then accounts for the single
  // event, bit 0x200 to task 38.
  prx_intf_notify_chg(1);
  EXPECT_TRUE(kf::sends().empty());
  prx_intf_notify_chg(0);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].kind, kf::sent::EVNT);
  EXPECT_EQ(kf::sends()[0].to, 38u);
  EXPECT_EQ(kf::sends()[0].bits, 0x200u);
}

}  // namespace
