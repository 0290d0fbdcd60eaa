// The TCP/IP stack and the sockets against a link of the test's own that records every frame:
// ARP with proxy replies, the IPv4 input checks, echo replies, the segment-size option, resets
// for segments without a socket, challenge acknowledgements, and the socket calls' refusals.
#include <cstring>
#include <vector>

#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iop_net_sock_krnl.h"
#include "krnl_fixture.h"
#include "net_frames.h"
#include "net_krnl.h"
#include "plat_simmem.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "utl_err.h"

extern "C" int32_t SYS_pvg_var_ctrl(uint32_t idx, void* p);

using namespace net_test;

namespace {

struct frame {
  uint32_t port;
  uint8_t hdr[14];
  std::vector<uint8_t> data;
};
std::vector<frame> g_sent;

int32_t link_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t) {
  frame f{port, {}, std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len)};
  memcpy(f.hdr, hdr, 14);
  g_sent.push_back(f);
  return 0;
}
const iop_net_link_type LINK = {link_send, nullptr};

const uint32_t OWN0 = ip(172, 16, 10, 3);   // unit 0x4 on port 0
const uint32_t PEER = ip(172, 16, 10, 50);
const uint8_t PEER_MAC[6] = {0x02, 0, 0, 0, 0, 0x50};
constexpr uint32_t MEM = 0x5E400000u;

class NetTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    uint32_t own = 0x4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    mem_ = static_cast<uint8_t*>(plat_simmem_map(MEM, 0x10000));
    ASSERT_NE(mem_, nullptr);
    tsk_ms_counter = 20000;
    hwm_set_unit_model(0);
    hwm_ethr_init();
    hwm_hsdb_init();
    iop_net_init();
    iop_net_set_link(&LINK);
    g_sent.clear();
  }
  void TearDown() override {
    iop_net_set_link(nullptr);
    iop_sk_act_as(-1);
    KernelTest::TearDown();
  }
  static int32_t input(uint32_t port, std::vector<uint8_t> p, uint16_t type = 0x0800) {
    uint8_t hdr[14];
    HWM_get_ethr_mac_address(port, hdr);
    memcpy(hdr + 6, PEER_MAC, 6);
    memcpy(hdr + 12, &type, 2);
    return iop_net_frame_input(port, hdr, p.data(), static_cast<uint32_t>(p.size()));
  }
  static std::vector<uint8_t> arp_request(uint32_t sender, uint32_t target) {
    std::vector<uint8_t> a(28);
    put16(&a[0], 1);
    put16(&a[2], 0x0800);
    a[4] = 6;
    a[5] = 4;
    put16(&a[6], 1);
    memcpy(&a[8], PEER_MAC, 6);
    memcpy(&a[14], &sender, 4);
    memcpy(&a[24], &target, 4);
    return a;
  }
  static iop_net_iface_type eth_iface(uint8_t dev) {
    iop_net_iface_type f{};
    f.dev = dev;
    f.link_hdr = 18;
    f.mtu = 1500;
    memset(f.peer_mac, 0xFF, 6);
    f.type = 0x0800;
    return f;
  }
  // The TCP header of a recorded frame.
  static const uint8_t* tcp_of(const frame& f) { return f.data.data() + (f.data[0] & 0x0F) * 4; }
  uint8_t* mem_ = nullptr;
};

// The stack's checksum against the plain word-by-word sum, at every length up to a frame's
// worth, every alignment of the data and with a start sum, on data that carries often.
TEST(NetChecksum, MatchesTheWordByWordSum) {
  std::vector<uint8_t> buf(1600 + 8);
  uint32_t x = 12345;
  for (uint8_t& b : buf) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  std::vector<uint8_t> ones(buf.size(), 0xFF), zeros(buf.size(), 0);
  for (const std::vector<uint8_t>* data : {&buf, &ones, &zeros})
    for (uint32_t align = 0; align < 8; ++align)
      for (uint32_t len = 0; len <= 1600; len += len < 80 ? 1 : 97)
        for (uint32_t start : {0u, 0xFFFFu, 0x2FFFDu}) {
          const uint8_t* p = data->data() + align;
          ASSERT_EQ(iop_net_cksum(p, len, start), fold(sum16(p, len, start)))
              << "len " << len << " align " << align << " start " << start;
        }
}

TEST_F(NetTest, ArpAnswersOwnAndProxiedAddressesWithThisPortsMac) {
  iop_net_iface_type via1 = eth_iface(1), via0 = eth_iface(0);
  iop_net_route_add(ip(172, 16, 10, 40), &via1);
  iop_net_route_add(ip(172, 16, 10, 60), &via0);
  struct {
    const char* what;
    uint32_t target;
    bool answered;
  } const rows[] = {
      {"own address", OWN0, true},
      {"own address of another port", ip(172, 16, 10, 4), true},
      {"routed through another port", ip(172, 16, 10, 40), true},
      {"routed through this port", ip(172, 16, 10, 60), false},
      {"unknown", ip(172, 16, 10, 99), false},
      {"the sender itself", PEER, false},
  };
  uint8_t mac0[6];
  HWM_get_ethr_mac_address(0, mac0);
  for (const auto& r : rows) {
    g_sent.clear();
    input(0, arp_request(PEER, r.target), 0x0806);
    ASSERT_EQ(g_sent.size(), r.answered ? 1u : 0u) << r.what;
    if (!r.answered) continue;
    const frame& f = g_sent[0];
    EXPECT_EQ(f.port, 0u);
    EXPECT_EQ(memcmp(f.hdr, PEER_MAC, 6), 0) << r.what;
    uint16_t t;
    memcpy(&t, f.hdr + 12, 2);
    EXPECT_EQ(t, 0x0806);
    EXPECT_EQ(be16(&f.data[6]), 2);
    EXPECT_EQ(memcmp(&f.data[8], mac0, 6), 0) << r.what;
    EXPECT_EQ(memcmp(&f.data[14], &r.target, 4), 0);
    EXPECT_EQ(memcmp(&f.data[18], PEER_MAC, 6), 0);
    EXPECT_EQ(memcmp(&f.data[24], &PEER, 4), 0);
  }
  iop_net_route_type rt;
  EXPECT_EQ(iop_net_route_find(PEER, &rt), 0) << "the requester is routed";
}

TEST_F(NetTest, Ip4InputDropsMalformedAndUnsafePackets) {
  std::vector<uint8_t> echo = {8, 0, 0, 0, 0, 1, 0, 1};
  put16(&echo[2], fold(sum16(echo.data(), echo.size())));
  auto good = [&] { return ip4(PEER, OWN0, 1, echo); };
  auto recheck = [](std::vector<uint8_t>& p) {
    p[10] = p[11] = 0;
    put16(&p[10], fold(sum16(p.data(), (p[0] & 0x0F) * 4u)));
  };
  struct row {
    const char* what;
    std::vector<uint8_t> p;
    int32_t result;
  };
  std::vector<row> rows;
  {
    auto p = good();
    p[10] ^= 1;
    rows.push_back({"bad header checksum", p, ERR_INTEGRITY});
  }
  {
    auto p = good();
    p[0] = 0x44;
    recheck(p);
    rows.push_back({"header below 20 bytes", p, ERR_INVAL});
  }
  {
    auto p = good();
    put16(&p[2], 200);
    recheck(p);
    rows.push_back({"total beyond what came", p, ERR_INVAL});
  }
  {
    auto p = good();
    put16(&p[2], 20);
    recheck(p);
    rows.push_back({"no payload", p, ERR_INVAL});
  }
  rows.push_back({"own source", ip4(ip(172, 16, 10, 4), OWN0, 1, echo), ERR_INVAL});
  rows.push_back({"loopback source", ip4(ip(127, 0, 0, 1), OWN0, 1, echo), ERR_INVAL});
  rows.push_back({"loose source route", ip4(PEER, OWN0, 1, echo, 64, {0x83, 7, 4, 1, 2, 3, 4, 0}), ERR_INVAL});
  rows.push_back({"strict source route", ip4(PEER, OWN0, 1, echo, 64, {0x89, 7, 4, 1, 2, 3, 4, 0}), ERR_INVAL});
  rows.push_back({"option longer than the header", ip4(PEER, OWN0, 1, echo, 64, {7, 40, 4, 0}), ERR_INVAL});
  rows.push_back({"forwarded with time to live 0", ip4(PEER, ip(172, 16, 10, 40), 1, echo, 0), ERR_OUT_OF_RANGE});
  rows.push_back({"forwarded without route", ip4(PEER, ip(172, 16, 10, 41), 1, echo), ERR_NODEV});
  rows.push_back({"unknown protocol", ip4(PEER, OWN0, 99, echo), ERR_NOT_SUPPORTED});
  iop_net_iface_type via1 = eth_iface(1);
  iop_net_route_add(ip(172, 16, 10, 40), &via1);
  for (auto& r : rows) {
    g_sent.clear();
    EXPECT_EQ(input(0, r.p), r.result) << r.what;
    EXPECT_TRUE(g_sent.empty()) << r.what;
  }
  const iop_net_drops_type* d = iop_net_drops();
  EXPECT_EQ(d->ip_cksum, 1u);
  EXPECT_EQ(d->ip_len, 3u);
  EXPECT_EQ(d->ip_src, 2u);
  EXPECT_EQ(d->ip_opt, 3u);
}

TEST_F(NetTest, EchoRequestIsAnsweredAndForwardingDecreasesTheTimeToLive) {
  std::vector<uint8_t> echo = {8, 0, 0, 0, 0x12, 0x34, 0, 7, 'p', 'i', 'n', 'g'};
  put16(&echo[2], fold(sum16(echo.data(), echo.size())));
  ASSERT_EQ(input(0, ip4(PEER, OWN0, 1, echo, 64, {7, 7, 4, 0, 0, 0, 0, 0})), 0);
  ASSERT_EQ(g_sent.size(), 1u);
  const auto& r = g_sent[0].data;
  uint32_t hl = (r[0] & 0x0F) * 4u;
  EXPECT_EQ(hl, 28u);
  EXPECT_EQ(fold(sum16(r.data(), hl)), 0) << "header checksum";
  EXPECT_EQ(r[8], 8);
  EXPECT_EQ(memcmp(&r[12], &OWN0, 4), 0);
  EXPECT_EQ(memcmp(&r[16], &PEER, 4), 0);
  EXPECT_EQ(memcmp(&r[23], &OWN0, 4), 0) << "record route took this unit's address";
  EXPECT_EQ(r[hl], 0);
  EXPECT_EQ(fold(sum16(&r[hl], r.size() - hl)), 0) << "ICMP checksum";
  EXPECT_EQ(memcmp(&r[hl + 8], "ping", 4), 0);

  iop_net_iface_type via1 = eth_iface(1);
  iop_net_route_add(ip(172, 16, 10, 40), &via1);
  g_sent.clear();
  ASSERT_EQ(input(0, ip4(PEER, ip(172, 16, 10, 40), 1, echo, 5)), 0);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].port, 1u);
  EXPECT_EQ(g_sent[0].data[8], 4);
  EXPECT_EQ(fold(sum16(g_sent[0].data.data(), 20)), 0) << "incremental checksum";
}

TEST_F(NetTest, RoutesFollowTheUnitsTheDataBusReaches) {
  uint32_t before = iop_net_route_cnt();
  iop_net_lru_added(0x2, 1);   // PFD 2 behind port 1: its four addresses
  EXPECT_EQ(iop_net_route_cnt(), before + 4);
  iop_net_route_type r;
  ASSERT_EQ(iop_net_route_find(ip(172, 16, 10, 40), &r), 0);
  EXPECT_EQ(r.ifc.dev, 1);
  EXPECT_EQ(r.ifc.mtu, 1500);
  EXPECT_EQ(r.ifc.link_hdr, 18);
  EXPECT_EQ(r.ifc.peer_mac[0], 0xFF);
  iop_net_lru_added(0x100, 2);   // one address only
  EXPECT_EQ(iop_net_route_cnt(), before + 5);
  iop_net_lru_removed(0x2);
  EXPECT_EQ(iop_net_route_cnt(), before + 1);
  EXPECT_NE(iop_net_route_find(ip(172, 16, 10, 37), &r), 0);
  EXPECT_EQ(iop_net_route_find(ip(172, 16, 10, 1), &r), 0) << "the last entry moved into the gap";
}

class SockTest : public NetTest {
 protected:
  // Socket 4 listening for the peer (owner task 47).
  uint32_t listen4() {
    iop_sk_act_as(47);
    uint32_t h = IOP_pvg_sk_create_id(4);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(IOP_pvg_sk_accept(h, nullptr, 0), ERR_TIMEOUT);
    EXPECT_EQ(iop_sock[4].tcb.state, TCP_LISTEN);
    return h;
  }
  // The peer's SYN with a segment-size option; the SYN+ACK that answers it.
  const uint8_t* handshake(uint16_t mss, uint32_t* our_seq) {
    g_sent.clear();
    std::vector<uint8_t> o = {2, 4, static_cast<uint8_t>(mss >> 8), static_cast<uint8_t>(mss), 1, 1, 4, 2, 1, 3, 3, 7};
    EXPECT_EQ(input(0, tcp(PEER, OWN0, {40000, 445, 1000, 0, SYN, 64240, o, {}})), 0);
    EXPECT_EQ(g_sent.size(), 1u);
    if (g_sent.empty()) return nullptr;
    const uint8_t* t = tcp_of(g_sent[0]);
    *our_seq = be32(t + 4);
    input(0, tcp(PEER, OWN0, {40000, 445, 1001, *our_seq + 1, ACK, 1000, {}, {}}));
    EXPECT_EQ(iop_sock[4].tcb.state, TCP_ESTAB);
    return t;
  }
  int32_t send(uint32_t h, uint32_t n, uint32_t flags = IOP_SK_PUSH) {
    for (uint32_t i = 0; i < n; ++i) mem_[i] = static_cast<uint8_t>(i);
    IOP_sk_xfer_type x{MEM, n, flags, 0};
    return IOP_pvg_sk_send_swi(h, &x);
  }
};

TEST_F(SockTest, SegmentSizeOptionIsBoundedBothWays) {
  struct {
    uint16_t offered;
    uint16_t stored;
    uint32_t seg;
  } const rows[] = {{400, 536, 536}, {9000, 9000, 1460}, {1200, 1200, 1200}};
  for (const auto& r : rows) {
    SetUp();
    uint32_t h = listen4();
    uint32_t our = 0;
    const uint8_t* synack = handshake(r.offered, &our);
    ASSERT_NE(synack, nullptr);
    EXPECT_EQ(iop_sock[4].mss, r.stored) << r.offered;
    // The SYN+ACK offers 1460 (route MTU less 40), selective acknowledgements and, since the
    // peer offered it, window scaling with shift 0.
    auto opts = tcp_opts(tcp_of(g_sent[0]));
    ASSERT_EQ(opts[2].size(), 3u);
    EXPECT_EQ(be16(&opts[2][1]), 1460);
    EXPECT_EQ(opts[4].size(), 1u);
    ASSERT_EQ(opts[3].size(), 2u);
    EXPECT_EQ(opts[3][1], 0);
    EXPECT_EQ(iop_sock[4].tcb.peer_shift, 7);
    g_sent.clear();
    ASSERT_EQ(send(h, 4000), 4000);
    // The window of 1000 << 7 lets it all go at once, in segments of the bounded size.
    ASSERT_FALSE(g_sent.empty());
    uint32_t total = 0;
    for (const frame& f : g_sent) {
      uint32_t n = static_cast<uint32_t>(f.data.size() - 20 - (tcp_of(f)[12] >> 4) * 4u);
      EXPECT_LE(n, r.seg) << r.offered;
      total += n;
    }
    EXPECT_EQ(total, 4000u);
    EXPECT_EQ(g_sent.size(), (4000 + r.seg - 1) / r.seg) << r.offered;
  }
}

TEST_F(SockTest, SegmentWithoutSocketIsReset) {
  // Port 445 is a class of the port, but no socket listens on it.
  input(0, tcp(PEER, OWN0, {40000, 445, 5000, 0, SYN, 1000, {}, {}}));
  ASSERT_EQ(g_sent.size(), 1u);
  const uint8_t* t = tcp_of(g_sent[0]);
  EXPECT_EQ(t[13], RST | ACK);
  EXPECT_EQ(be32(t + 8), 5001u);
  g_sent.clear();
  input(0, tcp(PEER, OWN0, {40000, 445, 5000, 777, ACK, 1000, {}, {1, 2, 3}}));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(tcp_of(g_sent[0])[13], RST);
  EXPECT_EQ(be32(tcp_of(g_sent[0]) + 4), 777u);
  g_sent.clear();
  input(0, tcp(PEER, OWN0, {40000, 445, 5000, 777, RST, 1000, {}, {}}));
  EXPECT_TRUE(g_sent.empty()) << "never a reset for a reset";
}

TEST_F(SockTest, BlindResetAndSynGetChallengeAcknowledgements) {
  listen4();
  uint32_t our = 0;
  ASSERT_NE(handshake(1460, &our), nullptr);
  g_sent.clear();
  input(0, tcp(PEER, OWN0, {40000, 445, 1001 + 100, 0, RST, 0, {}, {}}));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(tcp_of(g_sent[0])[13], ACK);
  EXPECT_EQ(be32(tcp_of(g_sent[0]) + 8), 1001u);
  EXPECT_EQ(iop_sock[4].tcb.state, TCP_ESTAB);
  g_sent.clear();
  input(0, tcp(PEER, OWN0, {40000, 445, 1001 + 5, 0, SYN, 1000, {}, {}}));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(tcp_of(g_sent[0])[13], ACK);
  EXPECT_EQ(iop_sock[4].tcb.state, TCP_ESTAB);
  input(0, tcp(PEER, OWN0, {40000, 445, 1001, 0, RST, 0, {}, {}}));
  EXPECT_EQ(iop_sock[4].tcb.state, TCP_CLOSED);
  EXPECT_TRUE(iop_sock[4].tcb.flags & TCB_RESET);
}

TEST_F(SockTest, DataIsReceivedInOrderAndHeldRangesAreSelectivelyAcknowledged) {
  uint32_t h = listen4();
  uint32_t our = 0;
  ASSERT_NE(handshake(1460, &our), nullptr);
  g_sent.clear();
  std::vector<uint8_t> a(100, 'a'), b(100, 'b');
  input(0, tcp(PEER, OWN0, {40000, 445, 1101, our + 1, ACK, 1000, {}, b}));   // out of order
  ASSERT_EQ(g_sent.size(), 1u) << "acknowledged at once";
  auto opts = tcp_opts(tcp_of(g_sent[0]));
  ASSERT_EQ(opts[5].size(), 9u);
  EXPECT_EQ(be32(&opts[5][1]), 1101u);
  EXPECT_EQ(be32(&opts[5][5]), 1201u);
  input(0, tcp(PEER, OWN0, {40000, 445, 1001, our + 1, ACK | PSH, 1000, {}, a}));
  EXPECT_EQ(iop_sock[4].tcb.rcv_nxt, 1201u);
  IOP_sk_xfer_type x{MEM + 0x8000, 500, 0, 0};
  ASSERT_EQ(IOP_pvg_sk_recv_swi(h, &x), 200);
  EXPECT_EQ(mem_[0x8000 + 99], 'a');
  EXPECT_EQ(mem_[0x8000 + 100], 'b');
  IOP_sk_xfer_type zero{MEM + 0x8000, 0, 0, 1000};
  EXPECT_EQ(IOP_pvg_sk_recv_swi(h, &zero), 0) << "nothing asked: no wait";
}

TEST_F(SockTest, CallsRefuseWrongOwnersNumbersAndStates) {
  iop_sk_act_as(46);
  EXPECT_EQ(IOP_pvg_sk_create_id(4), 0u) << "socket 4 belongs to task 47";
  EXPECT_EQ(IOP_pvg_sk_create_id(16), 0u);
  uint32_t h3 = IOP_pvg_sk_create_id(3);
  ASSERT_NE(h3, 0u);
  EXPECT_EQ(IOP_pvg_sk_create_id(3), 0u) << "in use";
  EXPECT_EQ(IOP_pvg_sk_connect(h3, 1000), ERR_SOCK_INVALID_ST) << "socket 3 has no remote address";
  iop_sk_act_as(47);
  EXPECT_EQ(IOP_pvg_sk_connect(h3, 1000), ERR_BAD_HNDL) << "not the owner";
  EXPECT_EQ(IOP_pvg_sk_connect(h3 + 1, 1000), ERR_BAD_HNDL) << "not a handle";
  iop_sk_act_as(46);
  IOP_sk_wait_type w{};
  w.count = 16;
  EXPECT_EQ(IOP_pvg_sk_wait_for_status(&w), ERR_BAD_FUNC_PARM);
  IOP_sk_status_type st;
  ASSERT_EQ(IOP_pvg_sk_status(h3, &st), 0);
  EXPECT_EQ(st.status, IOP_SK_CLOSED);
  EXPECT_EQ(st.owner, 46u);
  EXPECT_EQ(st.number, 3);
  EXPECT_EQ(IOP_pvg_net_stat(16, 0, nullptr), ERR_BAD_FUNC_PARM);
  EXPECT_EQ(IOP_pvg_net_stat(5, 0, nullptr), ERR_BAD_HNDL);
}

TEST_F(SockTest, CloseFreesTheSocketEvenAfterItsTimeOut) {
  iop_sk_act_as(46);
  uint32_t h = IOP_pvg_sk_create_id(1);   // remote 172.16.10.3: this unit's own address
  ASSERT_NE(h, 0u);
  iop_net_iface_type via0 = eth_iface(0);
  iop_net_route_add(PEER, &via0);
  uint32_t h0 = IOP_pvg_sk_create_id(0);
  ASSERT_NE(h0, 0u);
  EXPECT_EQ(IOP_pvg_sk_connect(h0, 0), ERR_TIMEOUT);
  EXPECT_EQ(iop_sock[0].tcb.state, TCP_SYN_SENT);
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(tcp_of(g_sent[0])[13], SYN);
  uint32_t seq = be32(tcp_of(g_sent[0]) + 4);
  // The peer answers; then the owner closes while the peer never acknowledges the FIN.
  input(0, tcp(PEER, OWN0, {445, 50445, 9000, seq + 1, SYN | ACK, 8000, {2, 4, 5, 0xB4}, {}}));
  ASSERT_EQ(iop_sock[0].tcb.state, TCP_ESTAB);
  g_sent.clear();
  EXPECT_EQ(IOP_pvg_sk_close(h0, 100), ERR_CONN_ABORT);
  ASSERT_GE(g_sent.size(), 2u);
  EXPECT_EQ(tcp_of(g_sent[0])[13], FIN | ACK);
  EXPECT_EQ(be16(tcp_of(g_sent[0]) + 14), 17520) << "the window stays open for the peer's FIN";
  EXPECT_EQ(tcp_of(g_sent.back())[13], RST | ACK);
  EXPECT_FALSE(iop_sock[0].in_use);
  EXPECT_NE(IOP_pvg_sk_create_id(0), 0u) << "free again";
}

// Every socket's receive and send rings are its own: each of the 32 rings filled to its last byte
// holds what was written into it once all are filled.
TEST_F(SockTest, EverySocketsRingsAreItsOwn) {
  auto mark = [](uint32_t sock, bool send_ring) { return static_cast<uint8_t>(2 * sock + send_ring + 1); };
  for (bool send_ring : {false, true})
    for (uint32_t i = 0; i < IOP_SK_CNT; ++i) {
      const iop_ring& r = send_ring ? iop_sock[i].tx : iop_sock[i].rx;
      ASSERT_GT(r.size, 0u) << i;
      memset(r.buf, mark(i, send_ring), r.size);
    }
  for (bool send_ring : {false, true})
    for (uint32_t i = 0; i < IOP_SK_CNT; ++i) {
      const iop_ring& r = send_ring ? iop_sock[i].tx : iop_sock[i].rx;
      uint32_t kept = 0;
      for (uint32_t b = 0; b < r.size; ++b) kept += r.buf[b] == mark(i, send_ring);
      EXPECT_EQ(kept, r.size) << (send_ring ? "send" : "receive") << " ring of socket " << i;
    }
}

// Socket 9, the last with rings of a whole window, takes a peer's 1400 bytes and then the rest of
// its receive window, and sends a whole send ring's worth to the peer.
TEST_F(SockTest, LastLargeSocketFillsBothRings) {
  const uint32_t RING = 17520;
  iop_sk_act_as(47);
  uint32_t h = IOP_pvg_sk_create_id(9);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(IOP_pvg_sk_accept(h, nullptr, 0), ERR_TIMEOUT);
  g_sent.clear();
  input(0, tcp(PEER, OWN0, {40000, 445, 1000, 0, SYN, 1000, {2, 4, 0x05, 0xB4, 1, 3, 3, 7}, {}}));
  ASSERT_EQ(g_sent.size(), 1u);
  const uint32_t our = be32(tcp_of(g_sent[0]) + 4);
  input(0, tcp(PEER, OWN0, {40000, 445, 1001, our + 1, ACK, 1000, {}, {}}));
  ASSERT_EQ(iop_sock[9].tcb.state, TCP_ESTAB);

  std::vector<uint8_t> in(RING);
  for (uint32_t i = 0; i < RING; ++i) in[i] = static_cast<uint8_t>(i * 13 + 5);
  for (uint32_t at = 0, n = 1400; at < RING; at += n, n = RING - at < 1460 ? RING - at : 1460)
    input(0, tcp(PEER, OWN0, {40000, 445, 1001 + at, our + 1, ACK | PSH, 1000, {}, {in.begin() + at, in.begin() + at + n}}));
  EXPECT_EQ(iop_sock[9].tcb.rcv_nxt, 1001 + RING) << "the whole window was taken";
  std::vector<uint8_t> got;
  for (int i = 0; i < 4 && got.size() < RING; ++i) {
    IOP_sk_xfer_type x{MEM + 0x8000, RING, 0, 0};
    int32_t n = IOP_pvg_sk_recv_swi(h, &x);
    if (n <= 0) break;
    got.insert(got.end(), mem_ + 0x8000, mem_ + 0x8000 + n);
  }
  EXPECT_EQ(got, in);

  g_sent.clear();
  ASSERT_EQ(send(h, RING), static_cast<int32_t>(RING));
  std::vector<uint8_t> out(RING, 0);
  uint32_t acked = 0;
  for (int round = 0; round < 50 && acked < RING; ++round) {
    std::vector<frame> frames;
    frames.swap(g_sent);
    for (const frame& f : frames) {
      const uint8_t* t = tcp_of(f);
      uint32_t hl = (t[12] >> 4) * 4u, n = static_cast<uint32_t>(f.data.size() - (t - f.data.data()) - hl);
      uint32_t at = be32(t + 4) - our - 1;
      if (n == 0 || at + n > RING) continue;
      memcpy(out.data() + at, t + hl, n);
      if (at + n > acked) acked = at + n;
    }
    input(0, tcp(PEER, OWN0, {40000, 445, 1001 + RING, our + 1 + acked, ACK, 1000, {}, {}}));
    if (g_sent.empty()) {   // the socket task's timers send what is left
      tsk_ms_counter += 500;
      iop_sk_step();
    }
  }
  ASSERT_EQ(acked, RING);
  for (uint32_t i = 0; i < RING; ++i) ASSERT_EQ(out[i], static_cast<uint8_t>(i)) << "byte " << i;
}

TEST_F(SockTest, LoopbackCarriesAConnectionBetweenTwoSocketsOfThisUnit) {
  uint32_t h4 = listen4();
  iop_sk_act_as(46);
  uint32_t h2 = IOP_pvg_sk_create_id(2);   // remote 127.0.0.1, port 445
  ASSERT_NE(h2, 0u);
  EXPECT_EQ(IOP_pvg_sk_connect(h2, 0), ERR_TIMEOUT);
  EXPECT_EQ(iop_net_lpbk_queued(2), 1u) << "the SYN waits in the loopback ring";
  iop_sk_step();   // the socket task delivers the handshake both ways
  EXPECT_EQ(iop_sock[2].tcb.state, TCP_ESTAB);
  EXPECT_EQ(iop_sock[4].tcb.state, TCP_ESTAB);
  EXPECT_TRUE(g_sent.empty()) << "nothing left through the Ethernet ports";
  ASSERT_EQ(send(h2, 900), 900);
  iop_sk_step();
  iop_sk_act_as(47);
  IOP_sk_xfer_type x{MEM + 0x8000, 2000, 0, 0};
  ASSERT_EQ(IOP_pvg_sk_recv_swi(h4, &x), 900);
  EXPECT_EQ(mem_[0x8000 + 899], static_cast<uint8_t>(899));
  IOP_sk_addr_type local{}, remote{};
  ASSERT_EQ(IOP_pvg_sk_get_addr(h4, &local, &remote), 0);
  EXPECT_EQ(remote.port, static_cast<uint16_t>(50445 >> 8 | (50445 & 0xFF) << 8));
}

}  // namespace
