// The data bus against a link of the test's own that records every frame: fragmentation of
// puts, the destination check, gets of whole and fragmented messages, the budgets, what the
// receiver acknowledges and drops, router packets, retransmission, the two-round confirmation
// of a link change, the IPv4/UDP form of a port, and the bus's lifetime statistics that the
// health monitor keeps.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "plat_simmem.h"
#include "reg_store_fixture.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "utl_bytes.h"
#include "utl_crc.h"

// With C linkage the parameter types are not part of the linked name, so this declaration has to
// be kept in step with the definition by hand.
extern "C" int32_t SYS_pvg_var_ctrl(uint32_t idx, void* p);

namespace {

// One frame as the bus handed it to the link, with the 14 header bytes apart from the data.
// Everything is copied, so a test can look at it after the bus has reused its buffer.
struct frame {
  uint32_t port;
  uint8_t hdr[14];
  std::vector<uint8_t> data;
  uint8_t prio;
};

struct fake_link {
  std::vector<frame> sent;
  bool fail = false;
  uint32_t ports = 2;
};
fake_link g_link;

int32_t link_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t prio) {
  if (g_link.fail) return -16;
  frame f{port, {}, std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len), prio};
  memcpy(f.hdr, hdr, 14);
  g_link.sent.push_back(f);
  return 0;
}
uint32_t link_ports() { return g_link.ports; }
// Nothing is received by polling; the tests push frames into the bus through hwm_hsdb_rx_frame().
int32_t link_rcv(uint32_t, uint8_t**, uint8_t**) { return 0; }
const hwm_hsdb_link_type LINK = {link_send, link_ports, link_rcv, nullptr};

// Units are single bits, so a destination can be a mask of several units while a source must have
// exactly one bit.
constexpr uint32_t OWN = 0x4;
constexpr uint32_t PEER = 0x2;
// One simulated memory area serves both directions: put() reads from its start and get() delivers
// from 0x10000 on, so a received message does not overwrite the source of a sent one.
constexpr uint32_t MEM = 0x5E000000u;
constexpr uint32_t MEM_SIZE = 0x20000;

// Builds the 16-byte bus header and the payload behind it. The low four bits of flags hold the
// pipe; 0x20 asks for no acknowledgement, 0x40 marks the last fragment and 0x80 an
// acknowledgement. Fragment number 0 means a whole message, and the fragments of one message share
// seq.
std::vector<uint8_t> pkt(uint32_t dst, uint32_t src, uint8_t flags, uint8_t frag, uint16_t seq,
                         const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> p(16 + payload.size());
  utl_put_le32(&p[0], dst);
  utl_put_le32(&p[4], src);
  p[8] = flags;
  p[10] = frag;
  utl_put_le16(&p[12], seq);
  utl_put_le16(&p[14], static_cast<uint32_t>(payload.size()));
  memcpy(p.data() + 16, payload.data(), payload.size());
  return p;
}

std::vector<uint8_t> hello(uint32_t src, uint8_t kind = 1) {
  // The destination is the mask of all units without the sender: for PEER, 0x00C0FFFD, which
  // includes OWN. Kind 1 is the probe with flags 0x10; another kind goes out as an answer with
  // 0x90.
  return pkt(0x00C0FFFFu & ~src, src, kind == 1 ? 0x10 : 0x90, 0, 0, {kind, 0, 0, 0, 0});
}

// The packet buffer ends with this call, so whatever get() returns later must have been copied by
// the bus.
void feed(uint32_t port, std::vector<uint8_t> p) {
  uint8_t hdr[14] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 9};
  uint16_t t = 0x6009;
  memcpy(hdr + 12, &t, 2);
  hwm_hsdb_rx_frame(port, hdr, p.data(), static_cast<uint32_t>(p.size()));
}

class HsdbTest : public KernelTest {
 protected:
  // Some tests call this again to start a row with an empty bus. The unit's own address is set
  // before the bus starts.
  void SetUp() override {
    KernelTest::SetUp();
    uint32_t own = OWN;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    mem_ = static_cast<uint8_t*>(plat_simmem_map(MEM, MEM_SIZE));
    ASSERT_NE(mem_, nullptr);
    g_link = fake_link{};
    tsk_ms_counter = 5000;
    hwm_hsdb_init();
    hwm_hsdb_set_link(&LINK);
  }
  void TearDown() override {
    hwm_hsdb_set_link(nullptr);
    KernelTest::TearDown();
  }
  // The peer comes online on port 0 through its hello probe.
  void peer_online() {
    feed(0, hello(PEER));
    ASSERT_EQ(hwm_hsdb_online(), PEER);
    // Drops whatever the bus sent in response to the hello, so that the frame counts of a test
    // start at 0.
    g_link.sent.clear();
  }
  int32_t put(uint32_t len, uint8_t mode = 0, uint32_t dst = PEER) {
    // The pattern lets a test tell from a fragment's first byte which offset it was cut from.
    for (uint32_t i = 0; i < len; ++i) mem_[i] = static_cast<uint8_t>(i * 7);
    HWM_hsdb_put_type rq{dst, MEM, 0, mode, static_cast<uint16_t>(len)};
    if (len > 0xFFFF) rq.len = 0xFFFF;
    return hwm_hsdb_put_pipe(1, &rq);
  }
  // Returns 1 with a message, 0 when none is complete and a negative error otherwise. The request
  // is reset each time, and cap is the room at the destination.
  int32_t get(uint32_t cap, HWM_hsdb_get_type* rq, uint32_t pipe = 1) {
    *rq = HWM_hsdb_get_type{0, MEM + 0x10000, 0, 0, 0};
    return hwm_hsdb_get_pipe(pipe, rq, cap);
  }
  // One step is 10 ms of clock and one periodic event, so 25 steps make 250 ms.
  static void tick(uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) {
      tsk_ms_counter += 10;
      hwm_hsdb_man_step(TSK_EVNT_PERIODIC);
    }
  }
  uint8_t* mem_ = nullptr;
};

// A frame carries at most 1456 payload bytes and a message at most 25 fragments, hence the limit
// of 25 * 1456 = 36400. An empty list in a row stands for the full 25 frames.
TEST_F(HsdbTest, PutCutsMessagesIntoFragments) {
  peer_online();
  struct {
    uint32_t len;
    int32_t result;
    std::vector<uint8_t> frags;   // fragment number of each frame sent
  } const rows[] = {
      {1456, 0, {0}},
      {1457, 0, {1, 2}},
      {36400, 0, {}},
      {36401, HWM_HSDB_ERR_BAD, {}},
  };
  for (const auto& r : rows) {
    // Nobody acknowledges these frames, so without a fresh bus the records of one row would use up
    // room needed by the next.
    SetUp();
    peer_online();
    HWM_hsdb_get_type g;
    ASSERT_EQ(get(10, &g), 0);   // the bus is used from now on
    HWM_hsdb_put_type rq{PEER, MEM, 0, 0, 0};
    rq.len = static_cast<uint16_t>(r.len);
    for (uint32_t i = 0; i < r.len && i < MEM_SIZE; ++i) mem_[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(hwm_hsdb_put_pipe(1, &rq), r.result) << r.len;
    if (r.result) {
      EXPECT_TRUE(g_link.sent.empty());
      continue;
    }
    uint32_t expect_cnt = r.frags.empty() ? 25 : static_cast<uint32_t>(r.frags.size());
    ASSERT_EQ(g_link.sent.size(), expect_cnt) << r.len;
    uint32_t total = 0;
    for (uint32_t i = 0; i < expect_cnt; ++i) {
      const auto& d = g_link.sent[i].data;
      // A message in one frame has number 0; fragments count from 1, and the last of them carries
      // 0x40.
      uint8_t frag = expect_cnt == 1 ? 0 : static_cast<uint8_t>(i + 1);
      EXPECT_EQ(d[10], frag);
      EXPECT_EQ(d[8] & 0x40, expect_cnt > 1 && i + 1 == expect_cnt ? 0x40 : 0) << r.len << " " << i;
      EXPECT_EQ(d[8] & 0x0F, 1);
      EXPECT_EQ(utl_get_le16(&d[14]) + 16u, d.size());
      // For 1457 bytes the second fragment starts at offset 1456, so its first byte is 1456 * 7
      // modulo 256, which is 208.
      EXPECT_EQ(d[16], static_cast<uint8_t>(total * 7)) << "payload starts at its offset";
      total += utl_get_le16(&d[14]);
      uint16_t t;
      memcpy(&t, g_link.sent[i].hdr + 12, 2);
      EXPECT_EQ(t, 0x6009);
    }
    EXPECT_EQ(total, r.len);
  }
}

TEST_F(HsdbTest, QuotaRefusesAMessageAndReleasesItsFragments) {
  peer_online();
  ASSERT_EQ(put(36400), 0);
  // The two messages together hold 72800 payload bytes. The refusal takes back the whole second
  // message and leaves the 25 fragments of the first one untouched.
  EXPECT_EQ(put(36400), HWM_HSDB_ERR_NO_ROOM);   // 50 fragments exceed the 50000 bytes of pipe 1
  EXPECT_EQ(hwm_hsdb_records_used(), 25u) << "the refused message's fragments went";
  // A full fragment takes 1504 bytes of the arena: 1456 of payload, 16 of bus header and 32 more.
  EXPECT_EQ(hwm_hsdb_arena_free(), static_cast<uint32_t>(HWM_HSDB_ARENA) - 25u * 1504u);
}

TEST_F(HsdbTest, PutWithoutOnlineDestinationSendsNothing) {
  EXPECT_EQ(put(10), HWM_HSDB_ERR_OFFLINE);
  peer_online();
  EXPECT_EQ(put(10, 0, 0x8), HWM_HSDB_ERR_OFFLINE);   // online, but not the one asked for
  // Bit 24 is outside the unit mask 0x00C0FFFF, so this is a bad request and not an absent unit.
  EXPECT_EQ(put(10, 0, 0x01000000), HWM_HSDB_ERR_BAD);  // no addressable unit at all
  EXPECT_TRUE(g_link.sent.empty());
  EXPECT_EQ(hwm_hsdb_records_used(), 0u);
}

// Before the bus is started its record list is not set up: every call answers at once.
TEST_F(HsdbTest, CallsBeforeTheBusIsStartedAnswerAnError) {
  hwm_hsdb_stop();
  HWM_hsdb_get_type g;
  EXPECT_EQ(get(100, &g), HWM_HSDB_ERR_BAD);
  EXPECT_EQ(put(10), HWM_HSDB_ERR_BAD);
  tick(3);
  feed(0, hello(PEER));
  EXPECT_EQ(hwm_hsdb_online(), 0u);
  EXPECT_TRUE(g_link.sent.empty());
  // The link is not attached again after the restart, yet the put below succeeds.
  hwm_hsdb_init();
  EXPECT_EQ(get(100, &g), 0);
  peer_online();
  EXPECT_EQ(put(10), 0);
}

TEST_F(HsdbTest, BudgetsFollowTheSharesOfTheLineRate) {
  // Relative to pipe 0 these are 75, 87.5, 50 and 5 percent. Pipe 1's 75000 is separate from the
  // 50000 bytes of room that limit its stored messages.
  const uint32_t expect[5] = {100000, 75000, 87500, 50000, 5000};
  for (uint32_t p = 0; p < 5; ++p) EXPECT_EQ(hwm_hsdb_budget(0, p), expect[p]) << p;
}

TEST_F(HsdbTest, SmallBufferKeepsAWholePacketAndFragmentsAreJoined) {
  peer_online();
  HWM_hsdb_get_type rq;
  EXPECT_EQ(get(100, &rq), 0);   // marks the bus used: received packets are acknowledged
  std::vector<uint8_t> body(300, 0xAB);
  feed(0, pkt(OWN, PEER, 1, 0, 7, body));
  ASSERT_EQ(g_link.sent.size(), 1u);
  EXPECT_EQ(g_link.sent[0].data[8], 0x81) << "acknowledged";
  // One byte too little: the packet stays stored, so the caller can come back with a larger buffer
  // and still get it.
  EXPECT_EQ(get(299, &rq), HWM_HSDB_ERR_TOO_BIG);
  EXPECT_EQ(hwm_hsdb_records_used(), 1u);
  ASSERT_EQ(get(300, &rq), 1);
  EXPECT_EQ(rq.len, 300);
  EXPECT_EQ(rq.src, PEER);
  EXPECT_EQ(rq.pipe, 1);
  EXPECT_EQ(mem_[0x10000 + 299], 0xAB);
  EXPECT_EQ(hwm_hsdb_records_used(), 0u);

  // The last fragment arrives first; the message is whole once its first one is there.
  std::vector<uint8_t> a(1456, 1), b(10, 2);
  // Flags 0x41 are pipe 1 with the last-fragment mark. Fragment 2 alone tells the bus where the
  // message ends, but get() answers 0 until fragment 1 with the same sequence number 8 is there.
  feed(0, pkt(OWN, PEER, 0x41, 2, 8, b));
  EXPECT_EQ(get(2000, &rq), 0);
  feed(0, pkt(OWN, PEER, 0x01, 1, 8, a));
  ASSERT_EQ(get(2000, &rq), 1);
  EXPECT_EQ(rq.len, 1466);
  EXPECT_EQ(mem_[0x10000 + 1455], 1);
  EXPECT_EQ(mem_[0x10000 + 1456], 2);

  // A fragmented message larger than the buffer is discarded.
  feed(0, pkt(OWN, PEER, 0x01, 1, 9, a));
  feed(0, pkt(OWN, PEER, 0x41, 2, 9, b));
  // In contrast to a whole packet, no record is left, so a second try with a larger buffer would
  // find nothing.
  EXPECT_EQ(get(1000, &rq), HWM_HSDB_ERR_FRAG_TOO_BIG);
  EXPECT_EQ(hwm_hsdb_records_used(), 0u);
}

TEST_F(HsdbTest, ReceiverDropsMalformedAndSkipsAcknowledgementsOfUnacknowledgedWholePackets) {
  peer_online();
  HWM_hsdb_get_type rq;
  get(100, &rq);
  struct {
    const char* what;
    std::vector<uint8_t> p;
    size_t cut;                  // bytes taken off the end
    bool stored, acked;
  } const rows[] = {
      {"two source bits", pkt(OWN, 0x3, 1, 0, 1, {1, 2}), 0, false, false},
      {"pipe 5", pkt(OWN, PEER, 5, 0, 1, {1, 2}), 0, false, false},
      {"shorter than its length", pkt(OWN, PEER, 1, 0, 1, {1, 2, 3}), 1, false, false},
      {"unacknowledged whole", pkt(OWN, PEER, 0x21, 0, 2, {1}), 0, true, false},
      {"unacknowledged fragment", pkt(OWN, PEER, 0x21, 1, 3, {1}), 0, true, true},
      {"acknowledged", pkt(OWN, PEER, 0x01, 0, 4, {1}), 0, true, true},
      {"for another unit", pkt(0x8, PEER, 0x01, 0, 5, {1}), 0, false, false},
  };
  for (const auto& r : rows) {
    g_link.sent.clear();
    // Stored packets are not fetched between the rows, so each row is judged by the increase in
    // records.
    uint32_t before = hwm_hsdb_records_used();
    std::vector<uint8_t> p = r.p;
    p.resize(p.size() - r.cut);
    feed(0, p);
    // A fragment is acknowledged even when its flags ask for none; flag 0x20 has its effect on
    // whole packets.
    EXPECT_EQ(hwm_hsdb_records_used() - before, r.stored ? 1u : 0u) << r.what;
    EXPECT_EQ(g_link.sent.size(), r.acked ? 1u : 0u) << r.what;
  }
}

// Builds a router record for one port. l is the record's length field, and the CRC covers the
// first l + 7 = 23 bytes and sits right behind them, which fills the 27 bytes exactly. unit can
// differ from src to produce a packet that speaks for another unit.
std::vector<uint8_t> router_pkt(uint32_t src, uint32_t unit, uint32_t direct, bool bad_crc) {
  std::vector<uint8_t> pl(11 + 16);
  uint32_t l = 16;   // one port
  pl[0] = 17;
  utl_put_le16(&pl[2], l);
  utl_put_le32(&pl[4], unit);
  utl_put_le32(&pl[8], direct);
  pl[12] = 1;
  utl_put_le32(&pl[16], direct);
  uint32_t crc = utl_crc32_calc(pl.data(), l + 7, 0xFFFFFFFFu);
  utl_put_le32(&pl[l + 7], bad_crc ? crc ^ 1 : crc);
  return pkt(0x00C0FFFFu, src, 0x24, 0, 1, pl);
}

TEST_F(HsdbTest, RouterPacketIsStoredOnlyWhenItsCrcAndUnitCheck) {
  peer_online();
  HWM_hsdb_router_entry_type e;
  feed(0, router_pkt(PEER, PEER, 0x8, true));
  EXPECT_EQ(hwm_hsdb_router_entry_krnl(PEER, &e), HWM_HSDB_ERR_NO_ENTRY);
  // The CRC is right here, but the record names unit 0x8 while the packet comes from PEER.
  feed(0, router_pkt(PEER, 0x8, 0x8, false));
  EXPECT_EQ(hwm_hsdb_router_entry_krnl(0x8, &e), HWM_HSDB_ERR_NO_ENTRY);
  feed(0, router_pkt(PEER, PEER, 0x8, false));
  ASSERT_EQ(hwm_hsdb_router_entry_krnl(PEER, &e), 0);
  EXPECT_EQ(e.rec.direct_all, 0x8u);
  EXPECT_EQ(e.rec.port_cnt, 1);
  // The limit is inclusive: an entry aged exactly 3000 ms is no longer given out.
  tsk_ms_counter += 3000;
  EXPECT_EQ(hwm_hsdb_router_entry_krnl(PEER, &e), HWM_HSDB_ERR_NO_ENTRY) << "3000 ms old";
}

TEST_F(HsdbTest, AcknowledgedPacketIsRetriedThenDroppedAndAnAckReleasesIt) {
  peer_online();
  ASSERT_EQ(put(20), 0);
  EXPECT_EQ(g_link.sent.size(), 1u);
  EXPECT_EQ(hwm_hsdb_records_used(), 1u);
  tick(25);   // 250 ms: second attempt
  tick(25);   // third
  // Hello frames and pipe 4 packets, which the bus sends by itself as time passes, are left out of
  // the count. What remains is the first transmission and two repeats.
  EXPECT_EQ(g_link.sent.size() - std::count_if(g_link.sent.begin(), g_link.sent.end(),
                                                [](const frame& f) { return f.data[8] & 0x10 || (f.data[8] & 0x0F) == 4; }),
            3u);
  // Another 250 ms after the third attempt the bus gives up and frees the record.
  tick(25);
  EXPECT_EQ(hwm_hsdb_records_used(), 0u);
  uint8_t stats[HWM_HSDB_STATS_SIZE];
  ASSERT_EQ(HWM_pvg_hsdb_get_stats(stats), 0);
  EXPECT_EQ(utl_get_le32(stats + 16), 2u) << "retransmissions";
  EXPECT_EQ(utl_get_le32(stats + 20), 1u) << "dropped";

  ASSERT_EQ(put(20), 0);
  const auto& d = g_link.sent.back().data;
  // The acknowledgement is the sent header with the addresses exchanged, so it keeps the sequence
  // number and pipe it must match. The length becomes 0 because a packet shorter than its length
  // field is dropped. It is copied before feed(), since a newly recorded frame could move the
  // storage d refers to.
  std::vector<uint8_t> ack(d.begin(), d.begin() + 16);
  utl_put_le32(&ack[0], OWN);
  utl_put_le32(&ack[4], PEER);
  ack[8] |= 0x80;
  utl_put_le16(&ack[14], 0);
  feed(0, ack);
  EXPECT_EQ(hwm_hsdb_records_used(), 0u);
}

TEST_F(HsdbTest, LinkChangeTakesEffectAfterTwoRoundsInARow) {
  peer_online();
  HWM_hsdb_get_type rq;
  get(10, &rq);   // the bus is used: probing runs
  auto answer_probes = [] {
    std::vector<frame> out;
    // Takes the frames out first: feed() can make the bus send, and a push into the vector being
    // walked would invalidate the loop.
    out.swap(g_link.sent);
    for (const frame& f : out)
      if (f.data[8] == 0x10 && f.port == 0) {
        // Turns the probe into its answer, with flags 0x90 and kind 2. Probes on port 1 get no
        // answer, so the peer is seen on port 0.
        std::vector<uint8_t> a(f.data.begin(), f.data.end());
        utl_put_le32(&a[0], OWN);
        utl_put_le32(&a[4], PEER);
        a[8] = 0x90;
        a[16] = 2;
        feed(0, a);
      }
  };
  std::vector<uint32_t> direct;
  for (int i = 0; i < 300; ++i) {
    tick();
    answer_probes();
    // Samples after 1000, 2000 and 3000 ms. At the first one the link has not yet been confirmed
    // twice, so the direct mask is still 0.
    if (i % 100 == 99) direct.push_back(hwm_hsdb_direct(0));
  }
  EXPECT_EQ(direct, (std::vector<uint32_t>{0, PEER, PEER}));
  EXPECT_EQ(hwm_hsdb_reach(0), PEER);
}

TEST_F(HsdbTest, UdpCarriedTrafficPutsThePortIntoIpMode) {
  HWM_hsdb_get_type rq;
  get(10, &rq);
  std::vector<uint8_t> bus = pkt(OWN, PEER, 0x01, 0, 3, {9, 9, 9});
  // 28 bytes are the 20 of an IPv4 header without options and the 8 of a UDP header; the bus
  // packet follows unchanged.
  std::vector<uint8_t> ip(28 + bus.size());
  ip[0] = 0x45;
  utl_put_le16(&ip[2], 0);
  // Network fields are big-endian, unlike the bus header, so the lengths are stored byte by byte.
  // Here the total is 28 + 19 = 47.
  ip[2] = static_cast<uint8_t>(ip.size() >> 8);
  ip[3] = static_cast<uint8_t>(ip.size());
  ip[8] = 9;
  ip[9] = 17;
  const uint8_t src[4] = {172, 16, 10, 37}, dst[4] = {172, 16, 10, 3};
  memcpy(&ip[12], src, 4);
  memcpy(&ip[16], dst, 4);
  ip[20] = 0x13;
  ip[21] = 0x89;   // 5001
  ip[22] = 0x17;
  ip[23] = 0x71;   // 6001
  ip[25] = static_cast<uint8_t>(8 + bus.size());
  memcpy(&ip[28], bus.data(), bus.size());
  // The peer comes online through a hello inside UDP first.
  std::vector<uint8_t> h = hello(PEER);
  std::vector<uint8_t> hip(ip.begin(), ip.begin() + 28);
  hip.insert(hip.end(), h.begin(), h.end());
  // Only the low length bytes need changing because the hello packet stays under 256 bytes: 49 in
  // total and 29 for UDP.
  hip[3] = static_cast<uint8_t>(hip.size());
  hip[25] = static_cast<uint8_t>(8 + h.size());
  uint8_t hdr[14] = {0, 1, 2, 3, 4, 5, 0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
  uint16_t t = 0x0800;
  memcpy(hdr + 12, &t, 2);
  hwm_hsdb_rx_frame(0, hdr, hip.data(), static_cast<uint32_t>(hip.size()));
  ASSERT_TRUE(hwm_hsdb_ip_mode(0));
  g_link.sent.clear();
  hwm_hsdb_rx_frame(0, hdr, ip.data(), static_cast<uint32_t>(ip.size()));
  ASSERT_EQ(g_link.sent.size(), 1u);
  const frame& f = g_link.sent[0];
  // The reply mirrors the request: MAC, IP addresses and ports of the sender become those of the
  // destination.
  EXPECT_EQ(memcmp(f.hdr, hdr + 6, 6), 0) << "back to the sender's MAC";
  memcpy(&t, f.hdr + 12, 2);
  EXPECT_EQ(t, 0x0800);
  // An acknowledgement has no payload, so just the 16-byte bus header follows the 28 bytes.
  ASSERT_EQ(f.data.size(), 28u + 16u);
  EXPECT_EQ(f.data[0], 0x45);
  EXPECT_EQ(f.data[8], 9);
  uint32_t sum = 0;
  // Adds the header as ten big-endian words, its checksum included. With the carries folded back
  // in, a correct header gives 0xFFFF.
  for (int i = 0; i < 20; i += 2) sum += static_cast<uint32_t>(f.data[i] << 8 | f.data[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  EXPECT_EQ(sum, 0xFFFFu) << "header checksum";
  EXPECT_EQ(memcmp(&f.data[12], dst, 4), 0);
  EXPECT_EQ(memcmp(&f.data[16], src, 4), 0);
  EXPECT_EQ(f.data[20] << 8 | f.data[21], 6001);
  EXPECT_EQ(f.data[22] << 8 | f.data[23], 5001);
  EXPECT_EQ(f.data[28 + 8], 0x81);
  // A raw frame leaves IP mode again.
  feed(0, pkt(OWN, PEER, 0x21, 0, 4, {1}));
  EXPECT_FALSE(hwm_hsdb_ip_mode(0));
}

// The health monitor's pass keeps the data bus's lifetime statistics in registry tag 12: it
// takes the record as stored, adds what the bus counted since the pass before, keeps the least
// and the most of the extremes, averages the means and leaves the current use and the quota
// refusals as the record has them.
class HsdbLifeTest : public RegTest {
 protected:
  void SetUp() override {
    RegTest::SetUp();
    start_registry();
    uint32_t own = OWN;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    mem_ = static_cast<uint8_t*>(plat_simmem_map(MEM, MEM_SIZE));
    ASSERT_NE(mem_, nullptr);
    g_link = fake_link{};
    tsk_ms_counter = 5000;
    hwm_hlth_init();
    hwm_hsdb_init();
    hwm_hsdb_set_link(&LINK);
  }
  void TearDown() override {
    hwm_hsdb_set_link(nullptr);
    RegTest::TearDown();
  }
  // An acknowledged message to the peer, acknowledged rtt ms later.
  void exchange(uint32_t rtt) {
    ASSERT_TRUE(in(regtest::W2, [&] {
      HWM_hsdb_put_type rq{PEER, MEM, 0, 0, 300};
      ASSERT_EQ(hwm_hsdb_put_pipe(1, &rq), 0);
    }));
    std::vector<uint8_t> ack(g_link.sent.back().data.begin(), g_link.sent.back().data.begin() + 16);
    utl_put_le32(&ack[0], OWN);
    utl_put_le32(&ack[4], PEER);
    ack[8] |= 0x80;
    utl_put_le16(&ack[14], 0);
    tsk_ms_counter += rtt;
    ASSERT_TRUE(in(regtest::W2, [&] { feed(0, ack); }));
  }
  // The step does its work once more than a minute has gone by since the last pass, so a call that
  // comes too early leaves the record as it is.
  void pass_at(uint32_t ms) {
    tsk_ms_counter = ms;
    ASSERT_TRUE(in(regtest::W2, [] { hwm_hlth_step(); }));
  }
  // Reads either the stored record or the bus's running counters. Both have the same layout of
  // little-endian words, so one index serves for both.
  std::vector<uint32_t> words(bool record) {
    std::vector<uint32_t> w(HWM_HSDB_ST_WORDS, 0);
    uint8_t b[HWM_HSDB_STATS_SIZE] = {};
    int32_t e = -1;
    EXPECT_TRUE(in(regtest::W2, [&] { e = record ? reg_read(12, b, sizeof b, nullptr) : HWM_pvg_hsdb_get_stats(b); }));
    EXPECT_EQ(e, 0);
    for (uint32_t i = 0; i < HWM_HSDB_ST_WORDS; ++i) w[i] = utl_get_le32(b + 4 * i);
    return w;
  }
  uint8_t* mem_ = nullptr;
};

TEST_F(HsdbLifeTest, EachPassMergesWhatTheBusCountedSinceIntoTagTwelve) {
  // The record from earlier runs.
  std::vector<uint32_t> before(HWM_HSDB_ST_WORDS);
  // Every word gets its own value, so a merge into the wrong word shows up.
  for (uint32_t i = 0; i < HWM_HSDB_ST_WORDS; ++i) before[i] = 1000 + i;
  before[HWM_HSDB_ST_RTT_MIN] = 100;
  // The general fill would put the maximum above any round trip used here and hide the new 45; 20
  // lets it win, as 100 lets 37 win for the minimum.
  before[HWM_HSDB_ST_RTT_MAX] = 20;
  ASSERT_TRUE(in(regtest::W2, [&] {
    uint8_t b[HWM_HSDB_STATS_SIZE];
    for (uint32_t i = 0; i < HWM_HSDB_ST_WORDS; ++i) utl_put_le32(b + 4 * i, before[i]);
    ASSERT_EQ(reg_write(12, b, sizeof b, nullptr), 0);
  }));
  ASSERT_TRUE(in(regtest::W2, [] { feed(0, hello(PEER)); }));
  ASSERT_EQ(hwm_hsdb_online(), PEER);
  exchange(37);
  exchange(45);
  pass_at(61001);
  const std::vector<uint32_t> bus1 = words(false);
  ASSERT_EQ(bus1[HWM_HSDB_ST_ACKD_TX], 2u);
  ASSERT_EQ(bus1[HWM_HSDB_ST_ACK_RX], 2u);
  // Each pipe has nine words in this block, so + 9 reaches pipe 1; the peak and use blocks below
  // have four per pipe.
  const uint32_t sent1 = bus1[HWM_HSDB_ST_PIPE + 9 + 2];   // pipe 1's bytes sent
  ASSERT_GT(sent1, 300u);
  const uint32_t PEAK_TX1 = HWM_HSDB_ST_PEAK + 4 + 2, USE_TX1 = HWM_HSDB_ST_USE + 4 + 2;
  const uint32_t LOAD1 = HWM_HSDB_ST_PIPE + 9 + 4, REFUSED1 = HWM_HSDB_ST_PIPE + 9 + 8;
  struct Row {
    uint32_t word, expect;
  };
  auto check = [&](const std::vector<Row>& rows, const char* when) {
    const std::vector<uint32_t> rec = words(true);
    for (const Row& r : rows) EXPECT_EQ(rec[r.word], r.expect) << "word " << r.word << " " << when;
  };
  // The sums grow by what was counted: word 2 goes from 1002 to 1004. Current use and refusals
  // keep the old record's values whatever the bus reports.
  check({{HWM_HSDB_ST_ACKD_TX, before[2] + 2},
         {HWM_HSDB_ST_ACK_RX, before[8] + 2},
         {HWM_HSDB_ST_RTT_MIN, 37},
         {HWM_HSDB_ST_RTT_MAX, 45},
         {11, (before[11] + bus1[11]) >> 1},
         {12, std::min(before[12], bus1[12])},
         {HWM_HSDB_ST_PIPE + 9 + 2, before[HWM_HSDB_ST_PIPE + 9 + 2] + sent1},
         {PEAK_TX1, std::max(before[PEAK_TX1], bus1[PEAK_TX1])},
         {USE_TX1, before[USE_TX1]},
         {LOAD1, std::max(before[LOAD1], bus1[LOAD1])},
         {REFUSED1, before[REFUSED1]}},
        "after the first pass");
  // The next pass averages word 11 with the record as merged here, not with the one from before.
  const std::vector<uint32_t> rec1 = words(true);

  // A minute later, one more exchange: only it is added.
  exchange(30);
  pass_at(122002);
  // Three in total, not five: adding the bus's full count of 3 to a record that already holds the
  // first 2 would count those twice. The maximum stays 45, as 30 is smaller.
  check({{HWM_HSDB_ST_ACKD_TX, before[2] + 3},
         {HWM_HSDB_ST_ACK_RX, before[8] + 3},
         {HWM_HSDB_ST_RTT_MIN, 30},
         {HWM_HSDB_ST_RTT_MAX, 45},
         {11, (rec1[11] + bus1[11]) >> 1},
         {HWM_HSDB_ST_PIPE + 9 + 2, before[HWM_HSDB_ST_PIPE + 9 + 2] + words(false)[HWM_HSDB_ST_PIPE + 9 + 2]},
         {USE_TX1, before[USE_TX1]}},
        "after the second pass");

  // Not yet a minute after the last pass, then a pass with nothing new.
  const std::vector<uint32_t> rec2 = words(true);
  // This is 27998 ms after the last pass, so the whole record has to be unchanged.
  pass_at(150000);
  EXPECT_EQ(words(true), rec2) << "no pass within the minute";
  // The minute is over again, but the counters stand where the last pass left them, so the
  // difference to add is 0.
  pass_at(183003);
  check({{HWM_HSDB_ST_ACKD_TX, before[2] + 3}, {HWM_HSDB_ST_ACK_RX, before[8] + 3}}, "after a pass with no traffic");
}

}  // namespace
