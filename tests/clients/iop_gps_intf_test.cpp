// The GPS and SBAS packets of the two receivers and the position-service client: this task's
// receiver entry, the integrity prediction and the requests to task 40.
#include "iop_gps_intf.h"

#include "snsr_fixture.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;

// Fixture with the receiver packets in both stores. The position-service region is not built here,
// because some tests first check what the client answers without it; they call pvt() when they
// need it.
class GpsPvt : public SnsrTest {
 protected:
  void SetUp() override {
    SnsrTest::SetUp();
    std::vector<kf::iop_pkt> c = {{205, 8}, {222, 8}, {219, 156}, {236, 156}, {217, 160}, {234, 160}};
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, c), nullptr);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, {{156, 12}, {157, 12}}), nullptr);
  }
  uint8_t* pvt() { return kf::iop_build_region(PVT_INTF_PATH, PVT_INTF_SIZE); }
  // Copying with memcpy lets a value be written at any byte offset without alignment or aliasing
  // trouble.
  static void put_u32(uint8_t* at, uint32_t v) { memcpy(at, &v, 4); }
  static void put_float(uint8_t* at, float v) { memcpy(at, &v, 4); }
};

// Both values must lie within plus or minus 1e25, the limits included. NaN has to be refused as
// well, although it compares false with every limit. A packet in state 2 is refused whatever it
// holds.
TEST_F(GpsPvt, FaultDetectionStatusNeedsAValidPacketWithBothValuesInRange) {
  const struct {
    float a, b;
    uint8_t state;
    bool ok;
  } cases[] = {{1.5f, 2.5f, 1, true}, {-1e25f, 1e25f, 1, true}, {2e25f, 0, 1, false}, {0, NAN, 1, false},
               {1, 2, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << int{c.state});
    kf::iop_store_pkt(IOP_STORE_C, 222, floats({c.a, c.b}), c.state);
    // The -7 marks the output, so a refused packet can be seen to leave it untouched.
    IOP_gps_pvt_fde_status_type s{-7, -7};
    EXPECT_EQ(iop_gps_get_fde_status(1, &s), c.ok);
    EXPECT_EQ(s.hpl, c.ok ? c.a : -7);
  }
  IOP_gps_pvt_fde_status_type s;
  EXPECT_FALSE(iop_gps_get_fde_status(2, &s));
  EXPECT_EQ(logged().size(), 1u) << "another receiver is reported";
}

// The record holds twelve channel keys at bytes 8 to 19 and their flags at bytes 20 to 31, paired
// by position. Key 43 is at index 3, so its answer is byte 23. A result of 0 can mean a clear
// flag, an unknown key or an unreadable record.
TEST_F(GpsPvt, ChannelByteOfTheStateRecord) {
  kf::bytes rec(156, 0);
  for (int i = 0; i < 12; ++i) {
    rec[8 + i] = static_cast<uint8_t>(40 + i);
    rec[20 + i] = 0;   // flags: 0 or 1
  }
  rec[20 + 3] = 1;
  // Key 0xFF replaces 51 in the last channel, to show that a search for it finds nothing even when
  // it is present.
  rec[8 + 11] = 0xFF;
  kf::iop_store_pkt(IOP_STORE_C, 219, rec);
  kf::bytes out(156, 0);
  ASSERT_TRUE(iop_gps_get_state(0, out.data())) << "a zeroed record with its keys passes its checks";
  EXPECT_EQ(out, rec);
  EXPECT_EQ(iop_gps_get_chnl_byte(0, 43), 1);
  EXPECT_EQ(iop_gps_get_chnl_byte(0, 44), 0);
  EXPECT_EQ(iop_gps_get_chnl_byte(0, 52), 0) << "not found";
  EXPECT_EQ(iop_gps_get_chnl_byte(0, 0xFF), 0) << "the key 0xFF is never found";
  EXPECT_EQ(iop_gps_get_chnl_byte(1, 43), 0) << "the second receiver has no state";
  rec[0] = 2;   // a flag out of range fails the record check
  kf::iop_store_pkt(IOP_STORE_C, 219, rec);
  EXPECT_FALSE(iop_gps_get_state(0, out.data()));
  EXPECT_EQ(iop_gps_get_chnl_byte(0, 43), 0) << "unreadable";
}

// Packet 157 serves receiver 1 alone; any other number tried, such as 5, falls back to packet 156
// without an error.
TEST_F(GpsPvt, SbasPacketsOfTheSecondReceiverOnlyForReceiver1) {
  kf::iop_store_pkt(IOP_STORE_B, 156, kf::bytes(12, 1));
  kf::iop_store_pkt(IOP_STORE_B, 157, kf::bytes(12, 2));
  const struct {
    uint32_t rcvr;
    uint8_t byte;
  } cases[] = {{0, 1}, {1, 2}, {5, 1}};
  for (const auto& c : cases) {
    uint8_t out[12] = {};
    EXPECT_EQ(iop_waas_get_rcvr_stat(c.rcvr, out), 1);
    EXPECT_EQ(out[0], c.byte) << c.rcvr;
  }
  // Adding bit 0x04 to 0x10 changes the answer from 3 to 1.
  EXPECT_EQ(iop_gps_sol_from_flags(0x14), 1);
  EXPECT_EQ(iop_gps_sol_from_flags(0x10), 3);
  EXPECT_EQ(iop_gps_sol_from_flags(0x1), 5);
}

// The region has 44-byte entries from offset 1300, each with its task id at byte 4. The client
// looks for the entry of the running task, here 9, stores its first byte through the pointer and
// returns the second.
TEST_F(GpsPvt, OwnReceiverEntryByTaskId) {
  uint8_t a = 0xEE;
  EXPECT_EQ(pvt_intf_get_own_rcvr_info(&a), 0) << "no region";
  uint8_t* r = pvt();
  ASSERT_NE(r, nullptr);
  for (uint32_t i = 0; i < 3; ++i) {
    uint8_t* e = r + 1300 + 44 * i;
    e[0] = static_cast<uint8_t>(10 + i);
    e[1] = static_cast<uint8_t>(20 + i);
    put_u32(e + 4, 7 + i);   // tasks 7, 8, 9
  }
  EXPECT_EQ(pvt_intf_get_own_rcvr_info(&a), 22);
  EXPECT_EQ(a, 12);
  // Overwriting the third entry's id leaves no entry for task 9, so the call returns 0 and the
  // output keeps its marker.
  put_u32(r + 1300 + 88 + 4, 30);
  a = 0xEE;
  EXPECT_EQ(pvt_intf_get_own_rcvr_info(&a), 0);
  EXPECT_EQ(a, 0xEE);
  // This 44 is the number of the semaphore guarding the region, not the size of an entry.
  EXPECT_EQ(kf::smphr_reserves().back().n, 44u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 60000);
}

// Two arrays of 150 floats, at offsets 20 and 620, are each held against their own limit, and one
// value above it fails the whole check. The byte at 1454 must be set first, or even generous
// limits fail.
TEST_F(GpsPvt, PredictionLimitsCoverEveryValue) {
  EXPECT_FALSE(pvt_intf_is_prdctn_valid());
  uint8_t* r = pvt();
  for (int i = 0; i < 150; ++i) {
    put_float(r + 20 + 4 * i, 100.0f);
    put_float(r + 620 + 4 * i, 50.0f);
  }
  EXPECT_FALSE(pvt_intf_chk_prdctn_lmts(1000, 1000)) << "not valid";
  r[1454] = 1;
  EXPECT_TRUE(pvt_intf_is_prdctn_valid());
  EXPECT_TRUE(pvt_intf_chk_prdctn_lmts(100, 50)) << "values equal to the limits pass";
  // Index 149 is the last of its array, so a loop that stops one short would miss it.
  put_float(r + 620 + 4 * 149, 50.5f);
  EXPECT_FALSE(pvt_intf_chk_prdctn_lmts(100, 50)) << "the last vertical value alone";
  EXPECT_TRUE(pvt_intf_chk_prdctn_lmts(100, 51));
  put_float(r + 20, 101.0f);
  EXPECT_FALSE(pvt_intf_chk_prdctn_lmts(100, 51));

  // With the semaphore held by task 3, the reader must give up without releasing it, or it would
  // free another task's lock.
  kf::smphr_hold(44, 3);
  EXPECT_FALSE(pvt_intf_is_prdctn_valid()) << "semaphore not had: nothing read, nothing released";
  EXPECT_EQ(kf::smphr_holder(44), 3);
}

TEST_F(GpsPvt, RequestsCarryTheirCodesLengthPayload) {
  uint8_t payload[156];
  for (int i = 0; i < 156; ++i) payload[i] = static_cast<uint8_t>(i);
  kf::clear_sends();
  pvt_io_prj_send_8002(payload);
  pvt_io_prj_send_rqst(payload, 0x800B);
  pvt_io_prj_send_rqst(payload, 0x8005);
  ASSERT_EQ(kf::sends().size(), 3u);
  // Eight header bytes plus the payload: 32 for 0x8002, 2 for 0x800B and none for 0x8005, which is
  // not a known code.
  const size_t lens[] = {40, 10, 8};
  for (size_t i = 0; i < 3; ++i) {
    const kf::sent& s = kf::sends()[i];
    EXPECT_EQ(s.kind, kf::sent::MSG_EX);
    EXPECT_EQ(s.to, 40u);
    EXPECT_EQ(s.timeout, 200);
    EXPECT_EQ(s.mode, 1u);
    ASSERT_EQ(s.data.size(), lens[i]);
    EXPECT_EQ(s.data[0] | s.data[1] << 8, s.data[4] | s.data[5] << 8) << "the code twice";
    EXPECT_EQ(s.data[2] | s.data[3] << 8 | s.data[6] | s.data[7] << 8, 0);
  }
  EXPECT_EQ(kf::bytes(kf::sends()[0].data.begin() + 8, kf::sends()[0].data.end()), kf::bytes(payload, payload + 32));
  EXPECT_EQ(logged().size(), 1u) << "the unknown code is reported and sent without payload";
  // A receiver's failure is a request without payload, not an unknown code.
  ASSERT_EQ(pvt_io_prj_send_8007(), 0u);
  ASSERT_EQ(kf::sends().size(), 4u);
  EXPECT_EQ(kf::sends()[3].data, (kf::bytes{0x07, 0x80, 0, 0, 0x07, 0x80, 0, 0}));
  EXPECT_EQ(logged().size(), 1u) << "0x8007 is reported";
  // The injected error 5 is passed back to the caller as well as logged.
  kf::inject_send(5);
  EXPECT_EQ(pvt_io_prj_send_8002(payload), 5u);
  EXPECT_EQ(logged().size(), 2u) << "a failed send is reported";
}

}  // namespace
