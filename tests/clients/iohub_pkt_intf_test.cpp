// The packet stores of the I/O processes on the client side: slot lookup, whole, variable-size and
// partial reads with validity and age, the small copies, sends, transmit requests, the put-packet
// entries and the message sender.
#include "iohub_pkt_intf.h"

#include "clients_fixture.h"
#include "tsk_types.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;
using kf::IOP_STORE_D;

// Packets of store B for these tests: 20 periodic (100 ms, stale after 400 ms), 21 not periodic,
// 22 variable-size up to 40 bytes and periodic, 23 the largest message's worth.
const std::vector<kf::iop_pkt> B_PKTS = {
    {20, 8, 0, 100, "COM_TEST"}, {21, 4, 0, 0}, {22, 40, 1, 100}, {23, 1300, 0, 0}, {24, 1300, 1, 0}};

// Neighbouring bytes differ, so a copy that is shifted or cut short shows up. Values wrap after
// 255: byte 1299 of a sequence from 1 is 1300 mod 256, which is 20.
kf::bytes seq(size_t n, uint8_t first = 1) {
  kf::bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// Builds store B alone, at 1000 ms. Tests that need store C or D build them, and one test relies
// on store D being absent.
class PktIntf : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(1000);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, B_PKTS), nullptr);
  }
  // The message sends made so far.
  static std::vector<kf::sent> msgs() {
    // Other recorded kinds of send are left out. The result is a fresh copy on every call, so a
    // caller that keeps a reference to an element has to keep the vector as well.
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG_EX) v.push_back(s);
    return v;
  }
};

TEST_F(PktIntf, APacketIsFreshUpToItsTimeOutAndAPeriodZeroPacketNeverAges) {
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1, 1000);
  kf::iop_store_pkt(IOP_STORE_B, 21, seq(4, 50), 1, 1000);
  // The timeout is four times the period, 400 ms for packet 20. A clock of 900, earlier than the
  // store time, counts as fresh and not as a huge age.
  struct {
    uint16_t id;
    uint32_t now;
    uint8_t want;
  } cases[] = {
      {20, 1000, 1}, {20, 1400, 1}, {20, 1401, 0}, {20, 900, 1},   // stored exactly 400 ms ago is fresh
      {21, 1401, 1}, {21, 0xFFFFFFF0u, 1},                         // period 0: any age
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " at " << c.now);
    kf::set_ms(c.now);
    kf::bytes buf(8, 0xEE);
    EXPECT_EQ(iohub_b_pkt_get(c.id, buf.data()), c.want);
    kf::bytes want = c.want ? seq(c.id == 20 ? 8 : 4, c.id == 20 ? 1 : 50) : kf::bytes();
    if (c.want)
      EXPECT_TRUE(std::equal(want.begin(), want.end(), buf.begin()));
    else
      EXPECT_EQ(buf, kf::bytes(8, 0xEE)) << "a refused read leaves the buffer untouched";
  }
  // The store wraps with the clock: stored just before the wrap, read just after it.
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1, 0xFFFFFF00u);
  // From 0xFFFFFF00 to 0x50 is 0x150, or 336 ms, once the subtraction wraps, which is inside the
  // 400 ms.
  kf::set_ms(0x50);
  uint8_t buf[8];
  EXPECT_EQ(iohub_b_pkt_get(20, buf), 1);
}

TEST_F(PktIntf, WholeReadsRefuseBlockedWronglySizedAndNotValidPackets) {
  uint8_t buf[8] = {};
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 2);
  EXPECT_EQ(iohub_b_pkt_get(20, buf), 2) << "a state other than 1 is returned as it is";
  EXPECT_EQ(buf[0], 0) << "and nothing is copied";

  // Seven bytes are stored where the descriptor says eight.
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(7), 1);
  EXPECT_EQ(iohub_b_pkt_get(20, buf), 0) << "current size differs from the descriptor's";

  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1);
  kf::iop_sts(IOP_STORE_B, 20)->blocked = 1;
  EXPECT_EQ(iohub_b_pkt_get(20, buf), 0);
  EXPECT_EQ(buf[0], 0);

  // A descriptor whose packet lies past the data area is refused, never copied.
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1);
  // The data area is as long as the distance between the two layout offsets. The packet starts 4
  // bytes before its end, so its 8 bytes would run 4 past it.
  kf::iop_desc(IOP_STORE_B, 20)->data_ofst = IOHUB_B_PKT_LAYOUT.desc - IOHUB_B_PKT_LAYOUT.data - 4;
  EXPECT_EQ(iohub_b_pkt_get(20, buf), 0);
}

TEST_F(PktIntf, VariableSizeReadsCopyTheCurrentSizeForAnyNonzeroState) {
  uint8_t buf[40] = {};
  // A nonzero start shows that a refused read sets the length to 0.
  uint16_t len = 99;
  EXPECT_EQ(iohub_b_pkt_get_var(20, buf, &len), 0) << "a fixed-size packet";
  EXPECT_EQ(len, 0);

  // State 2 still copies here, whereas a whole read returns such a state without copying.
  kf::iop_store_pkt(IOP_STORE_B, 22, seq(13), 2);
  EXPECT_EQ(iohub_b_pkt_get_var(22, buf, &len), 2);
  EXPECT_EQ(len, 13);
  EXPECT_EQ(buf[12], 13);
  EXPECT_EQ(buf[13], 0);

  kf::iop_store_pkt(IOP_STORE_B, 22, seq(5), 0);
  // Cleared once, so that the following checks of byte 0 prove that none of the refused reads
  // copied anything.
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(iohub_b_pkt_get_var(22, buf, &len), 0);
  EXPECT_EQ(len, 5) << "the length is given even when nothing is copied";
  EXPECT_EQ(buf[0], 0);

  kf::iop_store_pkt(IOP_STORE_B, 22, seq(5), 1, 1000);
  kf::set_ms(1401);
  EXPECT_EQ(iohub_b_pkt_get_var(22, buf, &len), 0) << "stale";
  EXPECT_EQ(len, 5);
  EXPECT_EQ(buf[0], 0);

  // A stored size above the descriptor's would overrun the caller's buffer: refused.
  kf::set_ms(1000);
  kf::iop_store_pkt(IOP_STORE_B, 22, seq(5), 1);
  // One more than the 40 bytes of the descriptor. Unlike the stale case, the length is reported as
  // 0 as well.
  kf::iop_sts(IOP_STORE_B, 22)->cur_size = 41;
  EXPECT_EQ(iohub_b_pkt_get_var(22, buf, &len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(PktIntf, PartialReadsCopyTheAskedBytesAndNeverPastThePacket) {
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1);
  uint8_t buf[8] = {};
  // Bytes 3 to 7 are asked for, which ends exactly at the packet's 8 bytes. From offset 4 the same
  // length would end at 9 and is refused without a partial copy.
  EXPECT_EQ(iohub_b_pkt_read_part(20, 3, 5, buf), 1);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(buf[4], 8);
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(iohub_b_pkt_read_part(20, 4, 5, buf), 0);
  EXPECT_EQ(buf[0], 0);
  kf::iop_sts(IOP_STORE_B, 20)->cur_size = 3;   // the part read does not compare sizes
  EXPECT_EQ(iohub_b_pkt_read_part(20, 0, 2, buf), 1);
}

TEST_F(PktIntf, SlotLookupReportsIdsAboveTheStoreAndFailsQuietlyForIdsWithoutSlot) {
  // The stores have to exist, even empty: with a store missing, the lookup gives 0xFFFF without
  // leaving a record.
  kf::iop_build_store(IOP_STORE_C, {});
  kf::iop_build_store(IOP_STORE_D, {});
  EXPECT_EQ(iohub_b_pkt_get_slot(233), 0xFFFF);
  EXPECT_EQ(iohub_c_pkt_get_slot(1151), 0xFFFF);
  EXPECT_EQ(iohub_d_pkt_get_slot(354), 0xFFFF);
  ASSERT_EQ(kf::logs().size(), 3u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "iohub_b_pkt_intf");
  EXPECT_EQ(rec_file(kf::logs()[1]), "iohub_c_pkt_intf");
  EXPECT_EQ(rec_file(kf::logs()[2]), "iohub_d_pkt_intf");
  EXPECT_TRUE(kf::kills().empty());

  // 0xFFFF means that the id has no slot. These ids lie inside the range, so they are not
  // reported.
  for (uint16_t id : {53, 57, 61, 68, 69, 76, 77, 88, 89, 112}) EXPECT_EQ(iohub_b_pkt_get_slot(id), 0xFFFF) << id;
  for (uint16_t id : {22, 23, 54, 862, 905}) EXPECT_EQ(iohub_c_pkt_get_slot(id), 0xFFFF) << id;
  uint8_t buf[8];
  EXPECT_EQ(iohub_b_pkt_get(53, buf), 0);
  EXPECT_EQ(kf::logs().size(), 3u) << "ids without slot fail quietly";
  // Slots are packed, so an id's slot is the id less the number of ids without slot below it. Nine
  // are skipped from 53 to 61, so 62 has slot 53; 16 are skipped before 232, giving 216. Store C
  // skips five, so 1150 has slot 1145.
  EXPECT_EQ(iohub_b_pkt_get_slot(52), 52);
  EXPECT_EQ(iohub_b_pkt_get_slot(62), 53);
  EXPECT_EQ(iohub_b_pkt_get_slot(232), 216);
  EXPECT_EQ(iohub_c_pkt_get_slot(1150), 1145);
}

TEST_F(PktIntf, EveryReadTakesItsStoresSemaphoreForAtMostTenMsAndGivesUpWithoutCopying) {
  kf::iop_build_store(IOP_STORE_C, {{538, 8, 0, 100}});
  kf::iop_build_store(IOP_STORE_D, {{81, 8, 0, 0}});
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8));
  kf::iop_store_pkt(IOP_STORE_C, 538, seq(8));
  kf::iop_store_pkt(IOP_STORE_D, 81, seq(8));
  struct {
    uint32_t smphr;
    uint8_t (*get)(uint16_t, void*);
    uint16_t id;
  } stores[] = {{15, iohub_b_pkt_get, 20}, {18, iohub_c_pkt_get, 538}, {19, iohub_d_pkt_get, 81}};
  for (const auto& s : stores) {
    SCOPED_TRACE(s.smphr);
    uint8_t buf[8] = {};
    size_t before = kf::smphr_reserves().size();
    EXPECT_EQ(s.get(s.id, buf), 1);
    ASSERT_EQ(kf::smphr_reserves().size(), before + 1);
    EXPECT_EQ(kf::smphr_reserves().back().n, s.smphr);
    EXPECT_EQ(kf::smphr_reserves().back().timeout, 10);
    EXPECT_EQ(kf::smphr_holder(s.smphr), -1) << "released";

    // Another task holds the semaphore, so the read has to time out and report 0, the same as for
    // a packet that is not valid.
    kf::smphr_hold(s.smphr, 26);
    memset(buf, 0, sizeof buf);
    EXPECT_EQ(s.get(s.id, buf), 0);
    EXPECT_EQ(buf[0], 0);
    kf::smphr_hold(s.smphr, -1);
  }
  kf::smphr_hold(15, 26);
  // 7 is not a value the call would deliver here, so finding it afterwards shows that a failed
  // read leaves the output alone.
  uint8_t en = 7;
  iohub_pkt_slot_sts sts;
  uint16_t list[IOHUB_B_PKT_SLOTS];
  uint32_t count = 0;
  EXPECT_FALSE(iohub_b_pkt_is_enabled(20, &en));
  EXPECT_FALSE(iohub_b_pkt_get_status(20, &sts));
  EXPECT_FALSE(iohub_b_pkt_get_tx_list(list, &count));
  EXPECT_EQ(en, 7);
}

TEST_F(PktIntf, SmallCopiesGiveTheSlotsRecords) {
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8), 1, 987);
  uint8_t en = 0;
  EXPECT_TRUE(iohub_b_pkt_is_enabled(20, &en));
  EXPECT_EQ(en, 1);
  iohub_pkt_slot_sts sts{};
  EXPECT_TRUE(iohub_b_pkt_get_status(20, &sts));
  EXPECT_EQ(sts.store_ms, 987u);
  EXPECT_EQ(sts.cur_size, 8);
  iohub_pkt_desc d{};
  EXPECT_TRUE(iohub_b_pkt_get_info(20, &d));
  EXPECT_STREQ(d.name, "COM_TEST");
  EXPECT_EQ(d.size, 8);
  EXPECT_EQ(d.timeout_ms, 400u);
  char name[IOHUB_PKT_NAME_MAX + 1];
  EXPECT_TRUE(iohub_b_pkt_get_name(20, name));
  EXPECT_STREQ(name, "COM_TEST");
  EXPECT_FALSE(iohub_b_pkt_get_name(53, name));

  // The transmit list has no helper of its own, so the test writes the entries and their count
  // straight into the store at the layout's offsets.
  uint8_t* store = kf::iop_build_store(IOP_STORE_B, B_PKTS);
  uint16_t ids[3] = {20, 21, 150};
  memcpy(store + IOHUB_B_PKT_LAYOUT.tx_list, ids, sizeof ids);
  uint32_t three = 3;
  memcpy(store + IOHUB_B_PKT_LAYOUT.tx_count, &three, 4);
  uint16_t list[IOHUB_B_PKT_SLOTS] = {};
  uint32_t count = 0;
  EXPECT_TRUE(iohub_b_pkt_get_tx_list(list, &count));
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(list[2], 150);
  EXPECT_EQ(kf::logs().size(), 0u);
}

TEST_F(PktIntf, AnUnterminatedNameIsCutAtTwentyFourCharactersAndReported) {
  iohub_pkt_desc* d = kf::iop_desc(IOP_STORE_B, 20);
  // Fills the whole field, leaving no terminator to stop at.
  memset(d->name, 'N', sizeof d->name);
  iohub_pkt_desc out;
  EXPECT_TRUE(iohub_b_pkt_get_info(20, &out));
  EXPECT_EQ(std::string(out.name), std::string(24, 'N'));
  // Checked before the name alone is read, so the single record belongs to the descriptor read.
  EXPECT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "iohub_b_pkt_intf");
  char name[IOHUB_PKT_NAME_MAX + 1];
  EXPECT_TRUE(iohub_b_pkt_get_name(20, name));
  EXPECT_EQ(std::string(name), std::string(24, 'N'));
}

TEST_F(PktIntf, AStoreThatIsNotThereFailsEveryReadAndSendsNothing) {
  // Store D: I/O process D is not part of this system.
  uint8_t buf[8] = {};
  // Must come back as 0, so that a caller who ignores the result does not use an old length.
  uint16_t len = 5;
  iohub_pkt_desc d;
  EXPECT_FALSE(iohub_d_pkt_is_attached());
  EXPECT_EQ(iohub_d_pkt_get_slot(81), 0xFFFF);
  EXPECT_EQ(iohub_d_pkt_get(81, buf), 0);
  EXPECT_EQ(iohub_d_pkt_get_var(81, buf, &len), 0);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(iohub_d_pkt_get_part(81, 0, 1, buf), 0);
  EXPECT_FALSE(iohub_d_pkt_get_info(81, &d));
  // With no store there is no stored size to send at, so both calls end without a message and
  // without a record.
  iohub_d_pkt_send(81, buf, 1, 8, 1);
  iohub_d_pkt_rqst(81, IOP_TX_ALL_UNITS);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(PktIntf, ARestartedStoreIsMappedAfresh) {
  kf::iop_store_pkt(IOP_STORE_B, 21, seq(4));
  uint8_t buf[4] = {};
  EXPECT_EQ(iohub_b_pkt_get(21, buf), 1);
  // The client is not told about the restart. It must notice that its mapping is no longer good,
  // fail while the store is gone and find the new one by itself, as the value 70 proves.
  kf::iop_drop_store(IOP_STORE_B);
  EXPECT_EQ(iohub_b_pkt_get(21, buf), 0);
  kf::iop_build_store(IOP_STORE_B, B_PKTS);
  kf::iop_store_pkt(IOP_STORE_B, 21, seq(4, 70));
  EXPECT_EQ(iohub_b_pkt_get(21, buf), 1);
  EXPECT_EQ(buf[0], 70);

  int dummy = 0;
  // Only the pointer is looked at, so any non-null address will do.
  iohub_b_fltr_data_intf_data = &dummy;
  iohub_b_pkt_reset_mapping();
  EXPECT_EQ(*iohub_b_pkt_intf_desc.slot, nullptr);
  EXPECT_EQ(iohub_b_fltr_data_intf_data, nullptr) << "store B forgets the filtered outputs with its own";
}

TEST_F(PktIntf, VariableSendsCarryUpTo1300BytesInA1316ByteMessage) {
  kf::set_ms(4321);
  kf::bytes data = seq(1301);
  // One byte too long is refused outright, not cut to 1300.
  iohub_b_pkt_send(24, data.data(), 1, 1301, 1);
  EXPECT_TRUE(msgs().empty());
  iohub_b_pkt_send(24, data.data(), 1, 1300, 1);
  ASSERT_EQ(msgs().size(), 1u);
  // Kept in a variable because m refers into it; the vector returned by msgs would otherwise be
  // gone after the statement.
  const std::vector<kf::sent> sent = msgs();
  const kf::sent& m = sent[0];
  EXPECT_EQ(m.to, 26u);
  // A 16-byte head and 1300 bytes of data. In the head, byte 5 carries the last argument of the
  // call, byte 6 the third, bytes 8 and 9 the length, bytes 10 and 11 the id, and the word at 12
  // the time of sending.
  EXPECT_EQ(m.data.size(), 1316u);
  EXPECT_EQ(m.timeout, 30);
  EXPECT_EQ(m.mode, 1u);
  EXPECT_EQ(m.op(), 0x8000);
  EXPECT_EQ(m.data[4], 0);
  EXPECT_EQ(m.data[5], 1);
  EXPECT_EQ(m.data[6], 1);
  EXPECT_EQ(m.data[8] | m.data[9] << 8, 1300);
  EXPECT_EQ(m.data[10] | m.data[11] << 8, 24);
  EXPECT_EQ(m.u32(12), 4321u);
  EXPECT_EQ(m.data[16], 1);
  EXPECT_EQ(m.data[1315], data[1299]);
}

TEST_F(PktIntf, FixedSendsGoOutAtTheStoredSizeAndNotAtAllWithoutTheSemaphore) {
  kf::iop_store_pkt(IOP_STORE_B, 20, seq(8));
  kf::bytes data = seq(8, 100);
  // The length of 3 is ignored for a fixed-size packet: all 8 bytes go out, the last being 107 at
  // byte 23. The caller's buffer must therefore hold the full stored size.
  iohub_b_pkt_send(20, data.data(), 0, 3, 2);
  ASSERT_EQ(msgs().size(), 1u);
  EXPECT_EQ(msgs()[0].data[8], 8) << "the stored size, not the caller's length";
  EXPECT_EQ(msgs()[0].data[5], 2);
  EXPECT_EQ(msgs()[0].data[6], 0);
  EXPECT_EQ(msgs()[0].data[23], 107);
  EXPECT_EQ(msgs()[0].data[24], 0);

  kf::clear_sends();
  // The stored size cannot be read without the semaphore, so the send is dropped and reported.
  kf::smphr_hold(15, 26);
  iohub_b_pkt_send(20, data.data(), 0, 8, 1);
  EXPECT_TRUE(msgs().empty()) << "an empty packet is never sent for a full one";
  EXPECT_EQ(logged().size(), 1u);
  kf::smphr_hold(15, -1);

  iohub_b_pkt_send(53, data.data(), 1, 8, 1);
  EXPECT_TRUE(msgs().empty());
}

TEST_F(PktIntf, TransmitRequestsGoToTheStoresTask) {
  kf::iop_build_store(IOP_STORE_C, {{538, 8, 0, 100}});
  // 538 is 0x021A and appears as 0x1A 0x02. The next two requests, for an id without slot and one
  // above the store, send nothing. The last four bytes are the mask for all units, 0x00C0FFFF, low
  // byte first.
  iohub_c_pkt_rqst(538, IOP_TX_ALL_UNITS);
  iohub_c_pkt_rqst(22, IOP_TX_ALL_UNITS);
  iohub_c_pkt_rqst(1151, IOP_TX_ALL_UNITS);
  ASSERT_EQ(msgs().size(), 1u);
  const std::vector<kf::sent> sent = msgs();
  const kf::sent& m = sent[0];
  EXPECT_EQ(m.to, 27u);
  EXPECT_EQ(m.data, (kf::bytes{0x01, 0x80, 0, 0, 0x1A, 0x02, 0, 0, 0xFF, 0xFF, 0xC0, 0x00}));
}

TEST_F(PktIntf, PutPacketEntriesSendOnlyInDemoAndTestMode) {
  kf::iop_store_pkt(IOP_STORE_B, 21, seq(4));
  uint8_t data[4] = {9, 8, 7, 6};
  for (uint8_t mode : {0, 1, 2, 3, 4, 5, 8}) {
    SCOPED_TRACE(int{mode});
    kf::clear_sends();
    set_u8_var(28, mode);
    iop_put_b_pkt_data_sim_proc(21, data, 0, 4, 1);
    // Mode 4 is demo and 8 is test. In the other modes the call returns without sending.
    bool sends = mode == 4 || mode == 8;
    ASSERT_EQ(msgs().size(), sends ? 1u : 0u);
    if (sends) {
      // An ordinary packet send leaves this byte at 0.
      EXPECT_EQ(msgs()[0].data[4], 1) << "the receive handler runs";
    }
  }
}

TEST_F(PktIntf, TheMessageSenderServesTheIoTasksWithTheLengthOfEachCode) {
  struct {
    uint32_t tsk;
    uint16_t code;
    size_t len;   // 0: nothing sent
  } cases[] = {
      {26, 0x8000, 1316}, {27, 0x8001, 12}, {28, 0x8003, 4}, {29, 0x8013, 1316}, {30, 0x8022, 108},
      {44, 0x8034, 1020}, {26, 0x8036, 48},  {26, 0x8037, 0}, {26, 0x7FFF, 0},    {31, 0x8000, 0},
      {25, 0x8001, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tsk << " " << std::hex << c.code);
    kf::clear_sends();
    // The sender gets no length and works it out from the code in the first two bytes, so the
    // buffer must be as large as the longest message, 1316 bytes.
    kf::bytes m(1316, 0);
    m[0] = static_cast<uint8_t>(c.code);
    m[1] = static_cast<uint8_t>(c.code >> 8);
    iop_send_msg(c.tsk, m.data());
    // A code outside the known ones or a task that is not an I/O task is dropped without a
    // message, as with 0x8037 or task 31.
    ASSERT_EQ(msgs().size(), c.len ? 1u : 0u);
    if (c.len) {
      EXPECT_EQ(msgs()[0].data.size(), c.len);
      EXPECT_EQ(msgs()[0].to, c.tsk);
    }
  }
  kf::clear_sends();
  uint8_t m[8] = {0x02, 0x80};
  iohub_d_send_msg(m);
  iop_send_msg_tsk29(m);
  iosim_send_msg(m);
  iop_send_msg_tsk44(m);
  ASSERT_EQ(msgs().size(), 4u);
  EXPECT_EQ(msgs()[0].to, 28u);
  EXPECT_EQ(msgs()[3].to, 44u);
  // Makes the next send fail, to show that its result reaches the caller unchanged.
  kf::inject_send(TSK_TIMEOUT);
  EXPECT_EQ(iohub_b_send_msg(m), TSK_TIMEOUT) << "the kernel's result";
}

}  // namespace

TEST_F(PktIntf, Packet336GoesOutAtItsStoredLengthAndIsAskedFor) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_D, {{336, 4}}), nullptr);
  // The stored bytes differ from those sent below, which shows that the store supplies the length
  // of 4 and not the content.
  kf::iop_store_pkt(IOP_STORE_D, 336, kf::bytes{9, 9, 9, 9});
  iohub_d_send_pkt336();
  ASSERT_EQ(kf::sends().size(), 2u);
  const kf::sent& pkt = kf::sends()[0];
  EXPECT_EQ(pkt.to, uint32_t(IOP_TSK_D));
  EXPECT_EQ(pkt.op(), IOP_MSG_PKT);
  EXPECT_EQ(pkt.data[10] | pkt.data[11] << 8, 336);
  EXPECT_EQ(pkt.data[8] | pkt.data[9] << 8, 4);   // the stored size
  EXPECT_EQ(kf::bytes(pkt.data.begin() + 16, pkt.data.begin() + 20), (kf::bytes{1, 0, 0, 0}));
  // The packet goes first and the transmit request second, so the I/O process has the new data
  // when it is asked to transmit.
  iop_tx_rqst r;
  memcpy(&r, kf::sends()[1].data.data(), sizeof r);
  EXPECT_EQ(r.code, IOP_MSG_TX_RQST);
  EXPECT_EQ(r.id, 336);
  EXPECT_EQ(r.dst_mask, 0xC0FFFFu);
}
