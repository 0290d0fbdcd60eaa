// The host's Ethernet ports with the kernel's Ethernet device on the simulated controllers:
// frames over UDP on loopback, the loopback port, swapped ports, datagram lengths and frame
// types, adapters through the capture library (or without it), request 28, the capture log read
// by tshark, reception that goes on after the receive ring suspends, and bursts larger than the
// port threads take or send at once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CEthrPort.h"
#include "host_test_ports.h"
#include "hwm_ethr_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "sim_ethr.h"
#include "sim_pcap.h"
#include "sim_rqst.h"
#include "tsk_krnl.h"

namespace {

constexpr uint32_t kOffset = host_test::ETHR_TEST_OFFSET;

struct udp_sock {
  int fd = -1;
  explicit udp_sock(uint16_t bind_port = 0) {
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    timeval tv{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (bind_port) {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(bind_port);
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) perror("bind");
    }
  }
  ~udp_sock() { close(fd); }
  void send_to(uint16_t port, const void* d, size_t n) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, d, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // Bytes of the next datagram, -1 when none came within the time-out.
  ssize_t recv(void* d, size_t n) const { return ::recv(fd, d, n, 0); }
};

// 1 to n, the numbers of a burst's frames in their order.
std::vector<uint32_t> one_to(uint32_t n) {
  std::vector<uint32_t> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = i + 1;
  return v;
}

template <class P>
bool wait_until(P pred, int ms = 3000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return pred();
}

// The kernel's Ethernet device on the host's controllers, with the ports the test opens.
class HostEthrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORL_ETHR_UDP_OFFSET", std::to_string(kOffset).c_str(), 1);
    sim_set_timescale(0);   // the kernel's clock moves only when the test moves it
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_reset();
    hwm_set_unit_model(18);   // four ports
    hwm_ethr_init();          // opens the ports from the (empty) settings: all "NONE"
    for (uint32_t p = 0; p < 4; ++p) ASSERT_EQ(hwm_ethr_port_err(p), 0);
  }
  void TearDown() override {
    sim_ethr_close_all();
    TSK_win_shutdown();
    hwm_set_unit_model(0);
  }
  static void open(uint32_t port, const char* dest, bool swap = false) {
    sim_ethr_port_cfg c;
    c.dest = dest;
    c.swap = swap;
    sim_ethr_open(port, c);
  }
  static int32_t send(uint32_t port, uint16_t type, const std::vector<uint8_t>& data) {
    uint8_t hdr[14] = {};
    HWM_get_ethr_mac_address(port, hdr);
    memcpy(hdr + 12, &type, 2);
    return hwm_ethr_send(port, data.data(), static_cast<int32_t>(data.size()), hdr, 0);
  }
  // Starts the transmit queue as the request task's poll does.
  static void poll() {
    uint8_t* h;
    uint8_t* d;
    int32_t n = hwm_ethr_rcv(3, &h, &d);
    if (n > 0) hwm_ethr_free_rx(3, d);
    hwm_ethr_isr_poll();
  }
  // The next frame of a port within a bounded wait: payload and type; false when none.
  static bool receive(uint32_t port, std::vector<uint8_t>* data, uint16_t* type, int tries = 400) {
    for (int i = 0; i < tries; ++i) {
      uint8_t* h = nullptr;
      uint8_t* d = nullptr;
      int32_t n = hwm_ethr_rcv(port, &h, &d);
      if (n > 0) {
        data->assign(d, d + n);
        memcpy(type, h + 12, 2);
        hwm_ethr_free_rx(port, d);
        return true;
      }
      tsk_ms_counter += 10;   // the kernel's clock, for its idle-receive rule
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

// Without settings (no window) every port stays closed and leaves its UDP port free: a second
// trainer on this machine can then take it.
TEST_F(HostEthrTest, PortsWithoutADestinationStayClosed) {
  for (uint32_t p = 0; p < 4; ++p) {
    ASSERT_NE(sim_ethr_port(p), nullptr);
    EXPECT_EQ(sim_ethr_port(p)->mode(), CEthrPort::MODE_NONE) << "port " << p;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(kOffset + 5001 + p));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << "port " << p;
    close(fd);
  }
}

TEST_F(HostEthrTest, LoopbackPortHearsItsOwnBusFrames) {
  open(0, "LOOPBACK");
  ASSERT_EQ(sim_ethr_port(0)->mode(), CEthrPort::MODE_LOOPBACK);
  std::vector<uint8_t> f(300);
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 7);
  ASSERT_EQ(send(0, 0x6009, f), 0);
  poll();
  std::vector<uint8_t> got;
  uint16_t type = 0;
  ASSERT_TRUE(receive(0, &got, &type));
  EXPECT_EQ(type, 0x6009);
  EXPECT_EQ(got, f);
  EXPECT_EQ(sim_ethr_tx_count(0), 1u);
  EXPECT_EQ(sim_ethr_rx_count(0), 1u);
}

TEST_F(HostEthrTest, DatagramLengthGivesTheFrameType) {
  open(1, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(1);
  ASSERT_EQ(p->rx_port(), kOffset + 5002);
  udp_sock peer;
  struct {
    size_t len;
    uint16_t type;
  } const rows[] = {{255, 0x9000}, {256, 0x6009}, {1, 0x6009}, {1500, 0x6009}};
  for (const auto& r : rows) {
    std::vector<uint8_t> d(r.len, 0x42);
    peer.send_to(p->rx_port(), d.data(), d.size());
    std::vector<uint8_t> got;
    uint16_t type = 0;
    ASSERT_TRUE(receive(1, &got, &type)) << r.len;
    EXPECT_EQ(type, r.type) << r.len;
    EXPECT_EQ(got.size(), r.len);
  }
  // A datagram longer than a frame's data is dropped; the next one still arrives.
  std::vector<uint8_t> big(1501, 1), small(20, 2);
  peer.send_to(p->rx_port(), big.data(), big.size());
  peer.send_to(p->rx_port(), small.data(), small.size());
  std::vector<uint8_t> got;
  uint16_t type = 0;
  ASSERT_TRUE(receive(1, &got, &type));
  EXPECT_EQ(got, small);
  std::vector<uint8_t> jumbo(1600, 3);
  peer.send_to(p->rx_port(), jumbo.data(), jumbo.size());
  ASSERT_TRUE(wait_until([&] { return p->rx_dropped() == 1; }));
}

// Signals every thread of this program with a signal whose handler does nothing and restarts no
// call, as a stop and continue or a debugger's attach interrupts waits.
void interrupt_every_thread() {
  struct sigaction sa {};
  sa.sa_handler = [](int) {};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGWINCH, &sa, nullptr);
  DIR* d = opendir("/proc/self/task");
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const int tid = atoi(e->d_name);
    if (tid > 0) syscall(SYS_tgkill, getpid(), tid, SIGWINCH);
  }
  closedir(d);
}

TEST_F(HostEthrTest, AnInterruptedWaitDoesNotEndReception) {
  open(1, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(1);
  udp_sock peer;
  for (int round = 0; round < 3; ++round) {
    interrupt_every_thread();
    std::vector<uint8_t> d(300, static_cast<uint8_t>(round + 1));
    peer.send_to(p->rx_port(), d.data(), d.size());
    std::vector<uint8_t> got;
    uint16_t type = 0;
    ASSERT_TRUE(receive(1, &got, &type)) << "round " << round;
    EXPECT_EQ(got, d);
  }
}

TEST_F(HostEthrTest, OnlyBusFramesGoOutOnUdp) {
  open(2, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(2);
  udp_sock far(p->tx_port());
  ASSERT_EQ(send(2, 0x0800, std::vector<uint8_t>(40, 8)), 0);
  ASSERT_EQ(send(2, 0x6009, std::vector<uint8_t>(40, 9)), 0);
  poll();
  uint8_t buf[2000];
  ssize_t n = -1;
  for (int i = 0; i < 10 && n < 0; ++i) n = far.recv(buf, sizeof buf);
  ASSERT_EQ(n, 40);
  EXPECT_EQ(buf[0], 9);
  EXPECT_EQ(far.recv(buf, sizeof buf), -1);   // the 0x0800 frame was not sent
}

// The command unit's runs go to the port together: more frames than one run and than one call
// carries reach the peer every one once and in order.
TEST_F(HostEthrTest, FramesOfTheCommandUnitsRunsGoOutWholeAndInOrder) {
  open(2, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(2);
  udp_sock far(p->tx_port());
  const uint32_t n = 3 * CEthrPort::TX_RUN_MAX + 5;
  for (uint32_t k = 1; k <= n; ++k) {
    std::vector<uint8_t> f(60, 0);
    memcpy(f.data(), &k, 4);
    ASSERT_EQ(send(2, 0x6009, f), 0) << k;
    if (k % 20 == 0) poll();   // the queue also starts when it grows
  }
  poll();
  std::vector<uint32_t> got;
  uint8_t buf[2000];
  for (ssize_t len; got.size() < n && (len = far.recv(buf, sizeof buf)) > 0;) {
    ASSERT_EQ(len, 60);
    uint32_t k;
    memcpy(&k, buf, 4);
    got.push_back(k);
  }
  EXPECT_EQ(got, one_to(n));
  EXPECT_EQ(far.recv(buf, sizeof buf), -1) << "no frame sent twice";
  EXPECT_EQ(p->tx_frames(), n);
}

TEST_F(HostEthrTest, PortTowardsAnotherUnitRefusesOtherSenders) {
  open(2, "MFD1");   // 172.16.10.3: not this machine, so the port listens on every address
  CEthrPort* p = sim_ethr_port(2);
  ASSERT_EQ(p->dest(), "172.16.10.3");
  udp_sock stranger;   // sends from 127.0.0.1
  stranger.send_to(p->rx_port(), "zz", 2);
  ASSERT_TRUE(wait_until([&] { return p->rx_dropped() == 1; }));
  EXPECT_EQ(p->rx_frames(), 0u);
  std::vector<uint8_t> got;
  uint16_t type;
  EXPECT_FALSE(receive(2, &got, &type, 20));
}

TEST_F(HostEthrTest, SwappedPortsAndDestinations) {
  open(1, "localhost", true);
  EXPECT_EQ(sim_ethr_port(1)->rx_port(), kOffset + 6002);
  EXPECT_EQ(sim_ethr_port(1)->tx_port(), kOffset + 5002);
  open(1, "localhost", false);
  EXPECT_EQ(sim_ethr_port(1)->rx_port(), kOffset + 5002);
  EXPECT_EQ(sim_ethr_port(1)->tx_port(), kOffset + 6002);
  struct {
    const char* text;
    const char* want;
  } const rows[] = {
      {"MFD1 Port #3", "172.16.10.5"},
      {"mfd1 port #3", "172.16.10.5"},
      {"PFD1#0", "172.16.10.33"},
      {"PXO2", "172.16.10.2"},
      {"pkap:10.0.0.2:\\Device\\NPF_{1234-AB}:Fast adapter", "\\Device\\NPF_{1234-AB}"},
      {"tower.local", "tower.local"},
      {"LOOPBACK", "LOOPBACK"},
  };
  for (const auto& r : rows) EXPECT_EQ(sim_ethr_resolve(r.text), r.want) << r.text;
  EXPECT_EQ(sim_pcap_if_name("\\Device\\NPF_lo"), "lo");
}

TEST_F(HostEthrTest, ReceptionGoesOnAfterTheRingSuspends) {
  open(0, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(0);
  udp_sock peer;
  const uint32_t total = 400;
  for (uint32_t i = 0; i < total; ++i) {
    uint8_t d[64];
    memset(d, static_cast<int>(i), sizeof d);
    memcpy(d, &i, 4);
    peer.send_to(p->rx_port(), d, sizeof d);
    if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(wait_until([&] { return p->rx_frames() >= total; }));
  // The controller fills the whole ring before the kernel takes anything: the receive unit
  // suspends on the ring's last descriptor.
  for (uint32_t i = 0; i < HWM_ETHR_RFD_CNT + 10; ++i) SIM_ethr_rx(0);
  EXPECT_EQ(hwm_ethr_csr_data[0].status & HWM_ETHR_RU_MASK, HWM_ETHR_RU_SUSP);
  uint32_t got = 0;
  std::vector<uint8_t> d;
  uint16_t type;
  while (got < total && receive(0, &d, &type, 50)) {
    uint32_t seq;
    memcpy(&seq, d.data(), 4);
    ASSERT_EQ(seq, got);
    ++got;
  }
  EXPECT_EQ(got, total);
}

TEST_F(HostEthrTest, StatisticsDumpCountsFrames) {
  open(0, "LOOPBACK");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(send(0, 0x6009, std::vector<uint8_t>(10, 1)), 0);
  poll();
  uint8_t st[96];
  ASSERT_EQ(HWM_pvg_ethr_get_stats(0, st), 0);
  uint32_t tx;
  memcpy(&tx, st, 4);
  EXPECT_EQ(tx, 3u);
  uint64_t bytes;
  memcpy(&bytes, st + 88, 8);
  EXPECT_EQ(bytes, 3u * 28);
}

TEST_F(HostEthrTest, RequestTwentyEightTakesPacketsOfFourBytesAtMost) {
  open(3, "127.0.0.1");
  CEthrPort* p = sim_ethr_port(3);
  udp_sock peer;
  peer.send_to(p->rx_port(), "abcdef", 6);
  peer.send_to(p->rx_port(), "xyz", 3);
  ASSERT_TRUE(wait_until([&] { return p->rx_frames() >= 2; }));
  static uint8_t* mem = static_cast<uint8_t*>(plat_simmem_map(0x5E200000u, 4096));
  auto* blk = reinterpret_cast<sim_ethr_cmd_blk*>(mem);
  blk->port = 3;
  blk->buf = plat_simmem_addr(mem + 64);
  blk->len = plat_simmem_addr(mem + 128);
  auto len = [&] {
    int16_t v;
    memcpy(&v, mem + 128, 2);
    return v;
  };
  sim_ethr_rqst_recv(blk);
  EXPECT_EQ(len(), -1);   // longer than 4 bytes: dropped
  sim_ethr_rqst_recv(blk);
  EXPECT_EQ(len(), 3);
  EXPECT_EQ(memcmp(mem + 64, "xyz", 3), 0);
  sim_ethr_rqst_recv(blk);
  EXPECT_EQ(len(), 0);
  sim_ethr_close_all();
  sim_ethr_rqst_recv(blk);
  EXPECT_EQ(len(), -2);
}

TEST_F(HostEthrTest, ControllerResumeAfterSuspendDoesNothing) {
  open(0, "LOOPBACK");
  ASSERT_EQ(send(0, 0x6009, std::vector<uint8_t>(10, 1)), 0);
  poll();
  ASSERT_EQ(hwm_ethr_csr_data[0].status & HWM_ETHR_CU_MASK, HWM_ETHR_CU_SUSP);
  uint32_t before = sim_ethr_tx_count(0);
  hwm_ethr_csr_data[0].cmd = HWM_ETHR_CMD_CU_RESUME;
  SIM_ethr_cmd(0);
  EXPECT_EQ(sim_ethr_tx_count(0), before);
  EXPECT_EQ(hwm_ethr_csr_data[0].status & HWM_ETHR_CU_MASK, HWM_ETHR_CU_SUSP);
}

// ---- adapters and the capture library ----

// The transmit thread sends the frames queued behind the oldest one as one run: the ring shows
// them oldest first, across its wrap-around, and no further than it holds.
TEST(HostEthrRing, QueuedEntriesAreSeenOldestFirstAcrossTheWrap) {
  ethr_ring ring(8);
  uint8_t b = 0;
  for (int i = 0; i < 6; ++i, ++b) ASSERT_TRUE(ring.push(&b, 1, 0));
  for (int i = 0; i < 5; ++i) ring.pop();   // the next pushes wrap round to the start
  for (int i = 0; i < 6; ++i, ++b) ASSERT_TRUE(ring.push(&b, 1, 0));
  EXPECT_FALSE(ring.push(&b, 1, 0)) << "seven entries fill a ring of eight";
  ASSERT_EQ(ring.count(), 7u);
  for (uint32_t k = 0; k < 7; ++k) {
    const ethr_ring_entry* e = ring.peek(k);
    ASSERT_NE(e, nullptr) << k;
    EXPECT_EQ(e->data[0], 5 + k) << k;
  }
  EXPECT_EQ(ring.peek(7), nullptr);
  EXPECT_EQ(ring.peek(0), ring.front());
  ring.pop();
  EXPECT_EQ(ring.peek(0)->data[0], 6);
  EXPECT_EQ(ring.peek(6), nullptr);
}

// Frames of one burst, more than the receive thread takes in at one wake-up and than the transmit
// thread sends in one call: each numbered, so that a lost, repeated or reordered one shows.
constexpr uint32_t kBurst = 3 * CEthrPort::RX_BURST_MAX + 7;
static_assert(kBurst > 3 * CEthrPort::TX_RUN_MAX);

// The numbers of the frames a port hands over, until n came or none came for a second.
std::vector<uint32_t> numbers_received(CEthrPort& p, uint32_t n, uint32_t ofs) {
  std::vector<uint32_t> got;
  uint8_t buf[CEthrPort::FRAME_MAX];
  for (int idle = 0; got.size() < n && idle < 100;) {
    int32_t len = p.receive(buf, sizeof buf);
    if (len <= 0) {
      if (!p.wait_rx(10)) ++idle;
      continue;
    }
    idle = 0;
    if (static_cast<uint32_t>(len) < ofs + 4) continue;
    uint32_t k;
    memcpy(&k, buf + ofs, 4);
    got.push_back(k);
  }
  return got;
}

// A reader that never waits takes the datagrams waiting on the socket itself while the receive
// thread takes them too: short bursts, each reaching the reader or the thread first, arrive every
// one once and in order.
TEST(HostEthrBurst, AReaderThatPollsAndTheReceiveThreadTakeEveryDatagramOnceInOrder) {
  const uint16_t rx = 8503, tx = 8504;
  udp_sock peer(tx);
  CEthrPort p("127.0.0.1", rx, tx);
  p.start_threads();
  ASSERT_EQ(p.last_error(), 0);
  constexpr uint32_t kFrames = 4000;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(rx);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::atomic<bool> sent{false};
  std::atomic<uint32_t> taken{0};
  std::thread sender([&] {
    uint8_t f[64] = {};
    for (uint32_t k = 1; k <= kFrames; ++k) {
      memcpy(f + 16, &k, 4);
      sendto(peer.fd, f, sizeof f, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
      // At most 64 on their way, so that the socket's buffer never overflows.
      if (k % 5 == 0)
        for (int i = 0; i < 200000 && k - taken.load() > 64; ++i) std::this_thread::yield();
    }
    sent = true;
  });
  std::vector<uint32_t> got;
  uint8_t buf[CEthrPort::FRAME_MAX];
  // Spins on receive; once everything is sent, a second without a frame ends it.
  for (int idle = 0; got.size() < kFrames && idle < 2;) {
    int32_t len = p.receive(buf, sizeof buf);
    if (len <= 0) {
      if (sent && !p.wait_rx(500)) ++idle;
      continue;
    }
    uint32_t k;
    memcpy(&k, buf + 16, 4);
    got.push_back(k);
    taken = static_cast<uint32_t>(got.size());
  }
  sender.join();
  EXPECT_EQ(got, one_to(kFrames));
  EXPECT_EQ(p.rx_frames(), kFrames);
}

// Both directions of a UDP port with its log open, so that every frame it sends goes through the
// transmit thread: a burst sent in one call reaches the port, and the port's burst reaches the
// peer, every datagram once and in order.
TEST(HostEthrBurst, UdpBurstsLargerThanOneBatchArriveWholeAndInOrder) {
  char dir[] = "/tmp/sim_ethr_burst_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  const uint16_t rx = 8501, tx = 8502;
  udp_sock peer(tx);
  CEthrPort p("127.0.0.1", rx, tx);
  ASSERT_TRUE(p.open_log((std::string(dir) + "/ethr.log").c_str()));
  p.start_threads();
  ASSERT_EQ(p.last_error(), 0);

  std::vector<std::vector<uint8_t>> frames(kBurst, std::vector<uint8_t>(100, 0xA5));
  std::vector<mmsghdr> m(kBurst);
  std::vector<iovec> v(kBurst);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(rx);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (uint32_t i = 0; i < kBurst; ++i) {
    uint32_t k = i + 1;
    memcpy(frames[i].data() + 16, &k, 4);
    v[i] = {frames[i].data(), frames[i].size()};
    m[i] = mmsghdr{};
    m[i].msg_hdr.msg_name = &to;
    m[i].msg_hdr.msg_namelen = sizeof to;
    m[i].msg_hdr.msg_iov = &v[i];
    m[i].msg_hdr.msg_iovlen = 1;
  }
  ASSERT_EQ(sendmmsg(peer.fd, m.data(), kBurst, 0), static_cast<int>(kBurst));
  EXPECT_EQ(numbers_received(p, kBurst, 16), one_to(kBurst));
  EXPECT_EQ(p.rx_frames(), kBurst);
  EXPECT_EQ(p.rx_dropped(), 0u);

  for (const auto& f : frames) ASSERT_TRUE(p.send(f.data(), static_cast<uint32_t>(f.size())));
  std::vector<uint32_t> sent;
  uint8_t buf[2048];
  for (ssize_t n; sent.size() < kBurst && (n = peer.recv(buf, sizeof buf)) > 0;) {
    ASSERT_EQ(n, 100);
    uint32_t k;
    memcpy(&k, buf + 16, 4);
    sent.push_back(k);
  }
  EXPECT_EQ(sent, one_to(kBurst));
  EXPECT_EQ(peer.recv(buf, sizeof buf), -1) << "no datagram sent twice";
  EXPECT_EQ(p.tx_frames(), kBurst);
  system((std::string("rm -rf ") + dir).c_str());
}

TEST(HostPcap, MissingLibraryIsReportedOnceAndTheRestRuns) {
  const char* none[] = {"libno-such-pcap.so"};
  sim_pcap_set_names(none, 1);
  testing::internal::CaptureStdout();
  {
    CEthrPort a("\\Device\\NPF_lo", 39001, 39002);
    CEthrPort b("\\Device\\NPF_lo", 39003, 39004);
    a.start_threads();
    b.start_threads();
    EXPECT_TRUE(a.is_adapter());
    EXPECT_TRUE(a.send("x", 1));   // queued; nothing carries it
    sim_adapter_rec r[4];
    EXPECT_EQ(sim_pcap_adapters(r, 4), 0);
  }
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Error opening wpcap.dll. Install winpcap\n");
  // UDP ports work without the library.
  CEthrPort u("LOOPBACK", 39005, 39006);
  u.start_threads();
  ASSERT_TRUE(u.send("ping", 4));
  uint8_t buf[16];
  int32_t n = 0;
  ASSERT_TRUE(wait_until([&] { return (n = u.receive(buf, sizeof buf)) > 0; }));
  EXPECT_EQ(n, 4);
  sim_pcap_set_names(nullptr, 0);
}

TEST_F(HostEthrTest, AdapterPortCarriesEveryFrameType) {
  sim_pcap_set_names(nullptr, 0);
  if (!sim_pcap()) GTEST_SKIP() << "no capture library";
  open(0, "pkap:127.0.0.1:\\Device\\NPF_lo:loopback");
  CEthrPort* p = sim_ethr_port(0);
  ASSERT_TRUE(p->is_adapter());
  if (p->last_error()) GTEST_SKIP() << "the loopback interface cannot be captured here";
  // To the port's own address: an adapter hears it back through the loopback interface.
  std::vector<uint8_t> f(46, 0x5A);
  ASSERT_EQ(send(0, 0x0800, f), 0);
  poll();
  // The loopback interface is the machine's: frames of other programs are captured too, so the
  // port's own frame is looked for among them.
  std::vector<uint8_t> got;
  uint16_t type = 0;
  bool heard = false;
  for (int i = 0; i < 1000 && !heard && receive(0, &got, &type, 1500); ++i)   // up to a second late
    heard = type == 0x0800 && got == f;
  EXPECT_TRUE(heard) << "the port's own frame was not heard back";
}

TEST(HostPcap, CaptureLogIsAStandardFileThatTsharkReads) {
  char dir[] = "/tmp/sim_pcap_XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string file = std::string(dir) + "/bus.pcap";
  sim_pcap_log_close();
  std::vector<uint8_t> ip(60, 0);
  ip[0] = 0x45;
  ip[3] = 60;
  ip[8] = 64;
  ip[9] = 17;
  ASSERT_EQ(HWM_pcap_log_rx_pkt(1, ip.data(), 1500000123ull, 60, 60, file.c_str()), 0);
  std::vector<uint8_t> huge(5000, 0x11);
  ASSERT_EQ(HWM_pcap_log_rx_pkt(0, huge.data(), 1600000000ull, 5000, 5000, file.c_str()), 0);
  sim_pcap_log_close();
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(b.size(), 24u);
  uint32_t magic, snap, link;
  uint16_t major, minor;
  memcpy(&magic, &b[0], 4);
  memcpy(&major, &b[4], 2);
  memcpy(&minor, &b[6], 2);
  memcpy(&snap, &b[16], 4);
  memcpy(&link, &b[20], 4);
  EXPECT_EQ(magic, 0xA1B2C3D4u);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(minor, 4);
  EXPECT_EQ(snap, 65535u);
  EXPECT_EQ(link, 1u);
  // The second record is cut to 4096 bytes with its header.
  EXPECT_EQ(b.size(), 24u + 16 + 14 + 60 + 4096);
  std::string cmd = "tshark -r " + file + " -T fields -e frame.len -e eth.type 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, p)) out += line;
  int rc = pclose(p);
  if (out.find("not found") != std::string::npos) GTEST_SKIP() << "tshark missing: tools/install-deps.sh";
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("74\t0x0800"), std::string::npos) << out;
  EXPECT_NE(out.find("5000"), std::string::npos) << out;
  std::string rm = std::string("rm -rf ") + dir;
  EXPECT_EQ(system(rm.c_str()), 0);
}

TEST(HostIp4, DottedFormsOfAddressRecords) {
  const uint8_t rec[8] = {4, 0, 0, 0, 172, 16, 10, 3};
  char out[32];
  EXPECT_TRUE(utl_ip4_addr_str(rec, out, sizeof out, 0));
  EXPECT_STREQ(out, "172.16.10.3");
  EXPECT_TRUE(utl_ip4_addr_str(rec, out, sizeof out, 1));
  EXPECT_STREQ(out, "172. 16. 10.  3");
  EXPECT_FALSE(utl_ip4_addr_str(rec, out, 5, 0));
  EXPECT_STREQ(out, "");
  const uint8_t v6[8] = {6, 0, 0, 0, 1, 2, 3, 4};
  EXPECT_FALSE(utl_ip4_addr_str(v6, out, sizeof out, 0));
}

}  // namespace
