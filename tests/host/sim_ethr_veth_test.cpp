// The kernel's stack against Linux through the host's adapter port: the test programme enters a
// user and network namespace of its own, makes a veth pair there with every offload off, gives
// one end to Ethernet port 0 as a capture adapter (the settings' "pkap:" form) and puts Linux on
// the other end as 172.16.10.50. The frames go the whole way: the stack, the Ethernet device's
// transmit blocks and receive descriptors, the host's controller and port threads, the capture
// library. Linux's arping and ping reach the unit, socat exchanges data with it both ways, and
// tshark checks every checksum and TCP option of a capture of the veth; a burst of frames between
// two adapter ports on the pair arrives whole and in order.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include "CEthrPort.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "netns_main.h"
#include "plat_simmem.h"
#include "sim_ethr.h"
#include "sim_pcap.h"
#include "sim_rqst.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

constexpr const char* UNIT_END = "orlv0";    // the host's adapter
constexpr const char* LINUX_END = "orlv1";   // Linux, 172.16.10.50
constexpr const char* UNIT_IP = "172.16.10.3";
constexpr uint32_t MEM = 0x5E900000u;
constexpr uint32_t MEM_SIZE = 0x80000;
constexpr uint32_t BULK = 300000;   // bytes each way through socat
constexpr int DEADLINE_MS = 30000;

uint32_t g_t0 = 100000;
std::chrono::steady_clock::time_point g_start;

int sh(const std::string& cmd) { return system(cmd.c_str()); }

std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What the bus manager and the socket task do in the trainer: frames from the host's controller
// into the stack, the clock after real time, due socket timers. Waits a little for a frame when
// none is there.
void pump() {
  bool moved = false;
  for (int i = 0; i < 64; ++i) {
    uint32_t before = sim_ethr_rx_count(0);
    hwm_ethr_isr_poll();
    hwm_hsdb_man_step(HWM_HSDB_EVNT_RX);
    if (sim_ethr_rx_count(0) == before) break;
    moved = true;
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start).count();
  tsk_ms_counter = g_t0 + static_cast<uint32_t>(ms);
  iop_sk_step();
  if (!moved) {
    if (CEthrPort* p = sim_ethr_port(0)) p->wait_rx(1);
  }
}

// The Ethernet device is the way out, as in the trainer; the idle call lets the socket calls of
// this thread wait while frames move.
const iop_net_link_type LINK = {hwm_ethr_send, pump};

template <typename F>
bool pump_until(F done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pump();
  }
  return true;
}

// A shell command run beside the pumping test thread; its output and exit status.
struct bg_cmd {
  std::string out;
  int status = -1;
  bool done = false;
  std::thread thr;
  void start(const std::string& cmd) {
    thr = std::thread([this, cmd] {
      FILE* f = popen(cmd.c_str(), "r");
      char buf[4096];
      size_t n;
      while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      status = f ? pclose(f) : -1;
      __atomic_store_n(&done, true, __ATOMIC_RELEASE);
    });
  }
  bool finished() const { return __atomic_load_n(&done, __ATOMIC_ACQUIRE); }
  void join() {
    if (thr.joinable()) thr.join();
  }
};

// The frames of a run marked as this run's: a local experimental type, the run's mark and the
// frame's number k, from a source address that tells the tests apart.
constexpr uint16_t MARKED_TYPE = 0x88B5;

bool send_marked(CEthrPort& tx, uint32_t mark, uint8_t src, uint32_t first, uint32_t count) {
  const uint16_t type = htons(MARKED_TYPE);
  for (uint32_t k = first; k < first + count; ++k) {
    uint8_t f[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, src};
    memcpy(f + 12, &type, 2);
    memcpy(f + 14, &mark, 4);
    memcpy(f + 18, &k, 4);
    if (!tx.send(f, sizeof f)) return false;
  }
  return true;
}

// The numbers of the marked frames rx takes, onto got until it holds want of them; waiting for
// more while wait is set (until 100 waits of 10 ms bring none), else only what has come.
void take_marked(CEthrPort& rx, uint32_t mark, std::vector<uint32_t>* got, size_t want, bool wait) {
  const uint16_t type = htons(MARKED_TYPE);
  uint8_t buf[CEthrPort::FRAME_MAX];
  for (int idle = 0; got->size() < want && idle < 100;) {
    int32_t len = rx.receive(buf, sizeof buf);
    if (len <= 0) {
      if (!wait) return;
      if (!rx.wait_rx(10)) ++idle;
      continue;
    }
    idle = 0;
    uint16_t t;
    uint32_t m, k;
    memcpy(&t, buf + 12, 2);
    memcpy(&m, buf + 14, 4);
    memcpy(&k, buf + 18, 4);
    if (len == 64 && t == type && m == mark) got->push_back(k);
  }
}

class VethPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!in_own_namespace()) return;
    dir_ = "/tmp/orl_veth_" + std::to_string(getpid());
    sh("mkdir -p " + dir_);
    // Offloads off on both ends: Linux puts whole checksums into every frame and hands over no
    // segment longer than the link carries.
    std::string off = " rx off tx off sg off tso off gso off gro off >/dev/null 2>&1";
    net_ok_ = sh(std::string("ip link set lo up && ip link add ") + UNIT_END + " type veth peer name " + LINUX_END +
                 " && sysctl -qw net.ipv6.conf.all.disable_ipv6=1 >/dev/null 2>&1; ethtool -K " + UNIT_END + off +
                 " && ethtool -K " + LINUX_END + off + " && ip link set " + UNIT_END + " up && ip link set " +
                 LINUX_END + " up && ip addr add 172.16.10.50/24 dev " + LINUX_END) == 0;
  }

  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "the machine refused a network namespace (unshare -rn) for the test";
    ASSERT_TRUE(net_ok_) << "veth pair with offloads off (ip, ethtool) in the test's namespace";
    if (!sim_pcap()) GTEST_SKIP() << "no packet-capture library on this machine";
    sim_set_timescale(0);
    ASSERT_EQ(mem_init(MEM_DESC_OFFSET, MEM_RAM_SIZE), 0);
    tsk_reset();
    sys_var_init();
    uint32_t own = 0x4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    // Mapped once for the programme: the cases run one after the other in it.
    static uint8_t* mem = static_cast<uint8_t*>(plat_simmem_map(MEM, MEM_SIZE));
    mem_ = mem;
    ASSERT_NE(mem_, nullptr);
    g_start = std::chrono::steady_clock::now();
    tsk_ms_counter = g_t0;
    hwm_set_unit_model(0);
    hwm_ethr_init();
    hwm_hsdb_init();
    iop_net_init();
    sim_ethr_port_cfg cfg;
    cfg.dest = std::string("pkap:") + UNIT_IP + ":\\Device\\NPF_" + UNIT_END + ":veth to Linux";
    sim_ethr_open(0, cfg);
    CEthrPort* p = sim_ethr_port(0);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->is_adapter());
    if (p->last_error()) GTEST_SKIP() << "the machine refused a capture on " << UNIT_END << " in the namespace";
    iop_net_set_link(&LINK);
  }

  void TearDown() override {
    iop_net_set_link(nullptr);
    iop_sk_act_as(-1);
    sim_ethr_close_all();
  }

  uint8_t* mem_ = nullptr;
  static inline std::string dir_;
  static inline bool net_ok_ = false;
};

// A burst larger than the port threads take in at one wake-up or send in one call, from an
// adapter port of its own on Linux's end (its log open, so that its transmit thread sends the
// frames in runs) to one on the unit's end: every frame arrives once and in order.
TEST_F(VethPeerTest, AdapterBurstsLargerThanOneBatchArriveWholeAndInOrder) {
  const uint32_t burst = 3 * CEthrPort::RX_BURST_MAX + 7;
  static_assert(3 * CEthrPort::RX_BURST_MAX + 7 > 3 * CEthrPort::TX_RUN_MAX);
  CEthrPort rx((std::string("\\Device\\NPF_") + UNIT_END).c_str(), 0, 0);
  CEthrPort tx((std::string("\\Device\\NPF_") + LINUX_END).c_str(), 0, 0);
  ASSERT_EQ(rx.last_error(), 0);
  ASSERT_EQ(tx.last_error(), 0);
  ASSERT_TRUE(tx.open_log((dir_ + "/burst_tx.log").c_str()));
  rx.start_threads();
  tx.start_threads();
  // A local experimental type and this run's mark keep every other frame out.
  const uint32_t mark = static_cast<uint32_t>(getpid());
  ASSERT_TRUE(send_marked(tx, mark, 0x01, 1, burst));
  std::vector<uint32_t> got, want;
  for (uint32_t k = 1; k <= burst; ++k) want.push_back(k);
  take_marked(rx, mark, &got, burst, true);
  EXPECT_EQ(got, want);
  // The transmit thread counts each frame of a run after the run's call.
  for (int i = 0; i < 100 && tx.tx_frames() < burst; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(tx.tx_frames(), burst);
}

// While the reader takes an adapter's frames itself (its receive with the ring empty, its wait on
// the capture) the receive thread stays off the capture; once the reader stops, the thread takes
// the frames onto the ring again by itself. Two bursts, the reader taking the first and leaving
// the second to the thread: each frame arrives once and in order.
TEST_F(VethPeerTest, TheReceiveThreadTakesTheFramesAgainOnceTheReaderStopsTakingThem) {
  CEthrPort rx((std::string("\\Device\\NPF_") + UNIT_END).c_str(), 0, 0);
  CEthrPort tx((std::string("\\Device\\NPF_") + LINUX_END).c_str(), 0, 0);
  ASSERT_EQ(rx.last_error(), 0);
  ASSERT_EQ(tx.last_error(), 0);
  rx.start_threads();
  tx.start_threads();
  const uint32_t mark = static_cast<uint32_t>(getpid()) ^ 0x3C000000u;
  const uint32_t burst = CEthrPort::RX_BURST_MAX + 9;
  std::vector<uint32_t> got;
  ASSERT_TRUE(send_marked(tx, mark, 0x03, 1, burst));
  take_marked(rx, mark, &got, burst, true);
  ASSERT_EQ(got.size(), burst);
  // The reader leaves the second burst alone: the receive thread alone puts it on the ring.
  const uint32_t before = rx.rx_frames();
  ASSERT_TRUE(send_marked(tx, mark, 0x03, burst + 1, burst));
  for (int i = 0; i < 200 && rx.rx_frames() - before < burst; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(rx.rx_frames() - before, burst);
  take_marked(rx, mark, &got, 2 * burst, false);
  std::vector<uint32_t> want;
  for (uint32_t k = 1; k <= 2 * burst; ++k) want.push_back(k);
  EXPECT_EQ(got, want);
}

// Runs of full frames from an adapter port without a log, each followed by a small frame sent
// alone, in runs of every size about one call's (TX_RUN_MAX): every frame arrives once, in order
// and byte for byte, and the transmit side counts them all.
TEST_F(VethPeerTest, RunsOfFullFramesArriveWholeAndInOrderWithTheFramesAfterThem) {
  CEthrPort rx((std::string("\\Device\\NPF_") + UNIT_END).c_str(), 0, 0);
  CEthrPort tx((std::string("\\Device\\NPF_") + LINUX_END).c_str(), 0, 0);
  ASSERT_EQ(rx.last_error(), 0);
  ASSERT_EQ(tx.last_error(), 0);
  rx.start_threads();
  tx.start_threads();
  const uint16_t type = htons(MARKED_TYPE);
  const uint32_t mark = static_cast<uint32_t>(getpid()) ^ 0x5A000000u;
  // Frame k: its length and bytes follow from k alone.
  const auto frame = [&](uint32_t k, bool full) {
    std::vector<uint8_t> f(full ? static_cast<size_t>(CEthrPort::FRAME_MAX) : size_t{64});
    const uint8_t head[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0x02};
    memcpy(f.data(), head, 12);
    memcpy(f.data() + 12, &type, 2);
    memcpy(f.data() + 14, &mark, 4);
    memcpy(f.data() + 18, &k, 4);
    for (size_t i = 22; i < f.size(); ++i) f[i] = static_cast<uint8_t>(k * 7 + i);
    return f;
  };
  const uint32_t runs[] = {1, 2, 3, 5, CEthrPort::TX_RUN_MAX - 1, CEthrPort::TX_RUN_MAX, CEthrPort::TX_RUN_MAX + 1,
                           2, 1, 2 * CEthrPort::TX_RUN_MAX + 6, 4};
  std::vector<std::vector<uint8_t>> want;
  uint32_t k = 0;
  for (uint32_t n : runs) {
    tx.begin_burst();
    for (uint32_t i = 0; i < n; ++i) {
      want.push_back(frame(++k, true));
      ASSERT_TRUE(tx.send(want.back().data(), static_cast<uint32_t>(want.back().size())));
    }
    tx.end_burst();
    want.push_back(frame(++k, false));
    ASSERT_TRUE(tx.send(want.back().data(), static_cast<uint32_t>(want.back().size())));
  }
  std::vector<std::vector<uint8_t>> got;
  std::vector<uint8_t> buf(CEthrPort::FRAME_MAX);
  for (int idle = 0; got.size() < want.size() && idle < 100;) {
    int32_t len = rx.receive(buf.data(), static_cast<uint32_t>(buf.size()));
    if (len <= 0) {
      if (!rx.wait_rx(10)) ++idle;
      continue;
    }
    idle = 0;
    uint16_t t;
    uint32_t m;
    memcpy(&t, buf.data() + 12, 2);
    memcpy(&m, buf.data() + 14, 4);
    if (len >= 22 && t == type && m == mark) got.emplace_back(buf.begin(), buf.begin() + len);
  }
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    uint32_t gk = 0;
    memcpy(&gk, got[i].data() + 18, 4);
    ASSERT_TRUE(got[i] == want[i]) << "frame " << i + 1 << " arrived as frame " << gk << " or changed";
  }
  for (int i = 0; i < 100 && tx.tx_frames() < want.size(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(tx.tx_frames(), want.size());
}

// The unit's ARP replies, and echo replies of the smallest, a usual and the largest unfragmented
// size, to Linux's own tools.
TEST_F(VethPeerTest, ArpingAndPingReachTheUnit) {
  bg_cmd arp;
  arp.start(std::string("arping -c 3 -w 10 -I ") + LINUX_END + " " + UNIT_IP + " 2>&1");
  EXPECT_TRUE(pump_until([&] { return arp.finished(); }));
  arp.join();
  EXPECT_EQ(arp.status, 0) << arp.out;
  uint8_t mac[6];
  HWM_get_ethr_mac_address(0, mac);
  char mac_text[20];
  snprintf(mac_text, sizeof mac_text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  EXPECT_NE(arp.out.find(mac_text), std::string::npos) << "the unit's own address in " << arp.out;
  EXPECT_NE(arp.out.find("Received 3 response(s)"), std::string::npos) << arp.out;

  for (int size : {0, 56, 1472}) {
    bg_cmd ping;
    ping.start("ping -n -c 3 -i 0.2 -W 3 -M do -s " + std::to_string(size) + " " + UNIT_IP + " 2>&1");
    EXPECT_TRUE(pump_until([&] { return ping.finished(); }));
    ping.join();
    EXPECT_EQ(ping.status, 0) << ping.out;
    EXPECT_NE(ping.out.find("3 received"), std::string::npos) << "size " << size << ": " << ping.out;
  }
}

// socat as Linux's client: the unit's listening socket 4 echoes every byte; then the unit's
// socket 0 connects to socat listening on Linux, sends, half-closes and reads the reply. Both
// directions come back whole. tshark records the veth meanwhile and checks the capture.
TEST_F(VethPeerTest, SocatExchangesDataBothWaysAndTsharkFindsEveryChecksumAndOptionSound) {
  ASSERT_EQ(sh("command -v socat >/dev/null && command -v tshark >/dev/null"), 0) << "socat and tshark are needed";
  std::string pcap = dir_ + "/veth.pcap";
  pid_t cap = fork();
  if (cap == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execlp("tshark", "tshark", "-q", "-i", LINUX_END, "-F", "pcap", "-w", pcap.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Bounded wait for the capture to start: its file appears.
  for (int i = 0; i < 100 && access(pcap.c_str(), F_OK) != 0; ++i) usleep(50000);
  usleep(300000);

  std::string in = dir_ + "/in.bin", echo = dir_ + "/echo.bin";
  {
    std::vector<char> b(BULK);
    for (uint32_t i = 0; i < BULK; ++i) b[i] = static_cast<char>(i * 31 + (i >> 8));
    std::ofstream(in, std::ios::binary).write(b.data(), BULK);
  }

  // 1. Linux's client to the unit's echo.
  bg_cmd client;
  client.start(std::string("timeout 40 socat -T 20 -t 20 - TCP:") + UNIT_IP + ":445 < " + in + " > " + echo + " 2>/dev/null; echo $?");
  iop_sk_act_as(47);
  uint32_t h = IOP_pvg_sk_create_id(4);
  ASSERT_NE(h, 0u);
  IOP_sk_addr_type remote{};
  EXPECT_EQ(IOP_pvg_sk_accept(h, &remote, 10000), 0);
  uint32_t echoed = 0;
  for (int turns = 0; turns < 100000; ++turns) {
    IOP_sk_xfer_type rx{MEM, 8192, 0, 5000};
    int32_t n = IOP_pvg_sk_recv_swi(h, &rx);
    if (n <= 0) break;
    int32_t sent = 0;
    while (sent < n) {
      IOP_sk_xfer_type tx{MEM + static_cast<uint32_t>(sent), static_cast<uint32_t>(n - sent), IOP_SK_PUSH, 5000};
      int32_t k = IOP_pvg_sk_send_swi(h, &tx);
      if (k <= 0) break;
      sent += k;
    }
    echoed += static_cast<uint32_t>(sent);
    if (sent < n) break;
  }
  EXPECT_EQ(echoed, BULK);
  EXPECT_EQ(IOP_pvg_sk_close(h, 5000), 0);
  EXPECT_TRUE(pump_until([&] { return client.finished(); }));
  client.join();
  EXPECT_EQ(client.out, "0\n");
  EXPECT_TRUE(read_all(echo) == read_all(in)) << "socat got back what it sent";

  // 2. The unit's client to socat listening on Linux: socat keeps what comes and answers once
  // the unit has half-closed.
  std::string got = dir_ + "/got.bin";
  bg_cmd server;
  server.start("timeout 40 socat -T 20 TCP-LISTEN:445,bind=172.16.10.50,reuseaddr SYSTEM:'cat > " + got +
               "; printf thanks' 2>&1; echo $?");
  iop_sk_act_as(46);
  uint32_t hc = IOP_pvg_sk_create_id(0);
  ASSERT_NE(hc, 0u);
  int32_t rc = -1;
  // socat may not be listening yet: a refused connection is tried again.
  for (int attempt = 0; attempt < 20 && rc != 0; ++attempt) {
    rc = IOP_pvg_sk_connect(hc, 5000);
    if (rc != 0) {
      IOP_pvg_sk_close(hc, 100);
      auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      pump_until([&] { return std::chrono::steady_clock::now() > until; });
      hc = IOP_pvg_sk_create_id(0);
      ASSERT_NE(hc, 0u);
    }
  }
  ASSERT_EQ(rc, 0);
  std::string bytes = read_all(in);
  memcpy(mem_, bytes.data(), BULK);
  uint32_t off = 0;
  for (int turns = 0; off < BULK && turns < 100000; ++turns) {
    IOP_sk_xfer_type tx{MEM + off, BULK - off, IOP_SK_PUSH, 5000};
    int32_t k = IOP_pvg_sk_send_swi(hc, &tx);
    if (k <= 0) break;
    off += static_cast<uint32_t>(k);
  }
  EXPECT_EQ(off, BULK);
  EXPECT_EQ(IOP_pvg_sk_shutdown(hc, 0x2), 0);
  std::string reply;
  for (int turns = 0; turns < 100; ++turns) {
    IOP_sk_xfer_type rx{MEM, 64, 0, 10000};
    int32_t n = IOP_pvg_sk_recv_swi(hc, &rx);
    if (n <= 0) break;
    reply.append(reinterpret_cast<const char*>(mem_), static_cast<size_t>(n));
  }
  EXPECT_EQ(reply, "thanks");
  IOP_pvg_sk_close(hc, 5000);
  EXPECT_TRUE(pump_until([&] { return server.finished(); }));
  server.join();
  EXPECT_EQ(server.out, "0\n");
  EXPECT_TRUE(read_all(got) == bytes) << "socat got what the unit sent";

  // 3. The capture: every checksum good, every TCP option well formed, the unit's handshakes
  // with the options it offers.
  {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    pump_until([&] { return std::chrono::steady_clock::now() > until; });
  }
  kill(cap, SIGINT);
  int st;
  waitpid(cap, &st, 0);
  std::string ts = "tshark -n -r " + pcap +
                   " -o ip.check_checksum:TRUE -o tcp.check_checksum:TRUE ";
  // The unit's frames are judged: Linux may write a zero checksum as 0xFFFF (its one's
  // complement twin), which tshark marks bad after RFC 1624 though every receiver takes it.
  const std::string unit_frames = std::string("ip.src == ") + UNIT_IP;
  std::string text = dir_ + "/veth.txt";
  ASSERT_EQ(sh(ts + "-V -Y '" + unit_frames + "' > " + text + " 2>&1"), 0);
  std::string v = read_all(text);
  EXPECT_GT(v.size(), 10000u);
  for (const char* bad : {"[Malformed", "Bad checksum", "incorrect", "Status: Bad", "Expert Info (Error"})
    EXPECT_EQ(v.find(bad), std::string::npos) << "\"" << bad << "\" in " << text;

  // Every IPv4 header and TCP segment checked and good (status 1): none unverified or bad.
  auto count = [&](const std::string& filter) {
    bg_cmd c;
    c.start(ts + "-Y '" + filter + "' 2>/dev/null | wc -l");
    c.join();
    return atoi(c.out.c_str());
  };
  EXPECT_GT(count("tcp"), 400);
  EXPECT_GT(count(unit_frames + " && tcp"), 200);
  EXPECT_EQ(count(unit_frames + " && ip.checksum.status != 1"), 0);
  EXPECT_EQ(count(unit_frames + " && tcp && tcp.checksum.status != 1"), 0);

  // Every SYN: MSS of the route's MTU less 40 and SACK permitted both ways. Linux's SYN offers
  // window scaling and the unit's SYN+ACK answers it with shift 0; the unit's own SYN offers
  // none, so Linux's SYN+ACK to it carries none either.
  bg_cmd syn;
  syn.start(ts + "-Y 'tcp.flags.syn == 1' -T fields -e ip.src -e tcp.flags.ack -e tcp.options.mss_val "
                 "-e tcp.options.sack_perm -e tcp.options.wscale.shift 2>/dev/null");
  syn.join();
  int seen[2][2] = {};   // [from the unit][with ACK]
  size_t pos = 0;
  while (pos < syn.out.size()) {
    size_t e = syn.out.find('\n', pos);
    if (e == std::string::npos) e = syn.out.size();
    std::string line = syn.out.substr(pos, e - pos);
    pos = e + 1;
    std::vector<std::string> f;
    for (size_t k = 0;;) {
      size_t t = line.find('\t', k);
      f.push_back(line.substr(k, t == std::string::npos ? std::string::npos : t - k));
      if (t == std::string::npos) break;
      k = t + 1;
    }
    if (f.size() != 5) continue;
    bool unit = f[0] == UNIT_IP, ack = f[1] == "1";
    ++seen[unit][ack];
    EXPECT_EQ(f[2], "1460") << line;
    EXPECT_FALSE(f[3].empty()) << "SACK permitted: " << line;
    if (unit && ack) {
      EXPECT_EQ(f[4], "0") << line;
    } else if (!unit && !ack) {
      EXPECT_FALSE(f[4].empty()) << line;
    } else {
      EXPECT_TRUE(f[4].empty()) << line;
    }
  }
  for (int u = 0; u < 2; ++u)
    for (int k = 0; k < 2; ++k) EXPECT_GE(seen[u][k], 1) << "from the unit " << u << ", ACK " << k << ": " << syn.out;
  // No segment larger than the MSS either way.
  EXPECT_EQ(count("tcp.len > 1460"), 0);
  if (!HasFailure()) sh("rm -rf " + dir_);
}

}  // namespace

// The test programme enters a user and network namespace of its own before anything runs.
int main(int argc, char** argv) { return netns_test_main(argc, argv); }
