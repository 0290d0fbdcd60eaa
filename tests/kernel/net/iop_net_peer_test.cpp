// The kernel's stack against Linux's own: the test runs in a network namespace of its own with
// a TAP device whose other end is the unit's Ethernet port 0. Linux (172.16.10.50) resolves
// the unit's address by ARP, pings it, connects to its listening socket and is connected to by
// the unit's client socket, and socat sends it a line; data goes both ways and comes back
// whole. tshark records the TAP device and checks every checksum and the options of the
// handshakes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iop_net_sock_krnl.h"
#include "krnl_fixture.h"
#include "net_krnl.h"
#include "net_tap_link.h"
#include "netns_main.h"
#include "plat_simmem.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

// Drives the kernel's stack and Linux's as two ends of one TAP device, held open in net_tap::fd.
// The test thread plays the unit: it calls the IOP socket functions and pumps frames, while a
// helper thread plays the Linux end of each exchange with blocking sockets. A helper reports its
// end through an atomic flag, which the test thread waits for with pump_until before it joins the
// thread. The exchanges run one after the other, and the capture that surrounds them is read only
// after the last one.
extern "C" int32_t SYS_pvg_var_ctrl(uint32_t idx, void* p);

namespace {

constexpr const char* TAP = "orl0";
// The unit's address of the transfer memory, as the socket calls take it; mem_ points to the same
// bytes for the host.
constexpr uint32_t MEM = 0x5E800000u;
constexpr uint32_t MEM_SIZE = 0x40000;
// Fits in MEM_SIZE (262144), since part 3 lays out the whole block at once. It is more than an
// unscaled TCP window can cover (65535), so the sender depends on window updates to finish.
constexpr uint32_t BULK = 200000;   // bytes each way
constexpr int DEADLINE_MS = 20000;

using net_tap::pump;

// Gives system()'s wait status, not the exit code: 0 means success, but an exit code of 1 comes
// back as 256. Compare it with 0 only.
int sh(const std::string& cmd) { return system(cmd.c_str()); }

class PeerTest : public KernelTest {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "the machine refused a network namespace (unshare -rn) for the test";
    KernelTest::SetUp();
    // Non-blocking, so that a read with no frame waiting returns at once instead of holding up the
    // thread that pumps.
    net_tap::fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK);
    if (net_tap::fd < 0) GTEST_SKIP() << "no /dev/net/tun in the test's namespace";
    ifreq ifr{};
    // IFF_NO_PI leaves out the four-byte packet header, so each read or write is a bare Ethernet
    // frame.
    ifr.ifr_flags = IFF_TAP | IFF_NO_PI;
    strncpy(ifr.ifr_name, TAP, IFNAMSIZ - 1);
    ASSERT_EQ(ioctl(net_tap::fd, TUNSETIFF, &ifr), 0);
    ASSERT_EQ(sh(std::string("ip link set lo up && ip link set ") + TAP + " up && ip addr add 172.16.10.50/24 dev " + TAP), 0);
    uint32_t own = 0x4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    mem_ = static_cast<uint8_t*>(plat_simmem_map(MEM, MEM_SIZE));
    ASSERT_NE(mem_, nullptr);
    net_tap::start_clock(100000);
    hwm_set_unit_model(0);
    hwm_ethr_init();
    hwm_hsdb_init();
    iop_net_init();
    iop_net_set_link(&net_tap::LINK);
  }
  // Runs after a skipped SetUp too, hence the checks on the descriptor and the namespace. The link
  // is detached before its descriptor closes; closing also removes the TAP device, which was not
  // made persistent.
  void TearDown() override {
    iop_net_set_link(nullptr);
    iop_sk_act_as(-1);
    if (net_tap::fd >= 0) close(net_tap::fd);
    net_tap::fd = -1;
    if (in_own_namespace()) KernelTest::TearDown();
  }
  // Pumps until done() or the deadline.
  template <typename F>
  static bool pump_until(F done) {
    // Real time, independent of the clock that the kernel under test sees.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pump();
    }
    return true;
  }
  uint8_t* mem_ = nullptr;
};

// Internet checksum: the one's complement of the sum of big-endian words, with carries folded back
// in. The words 0800 0000 1234 0001 add up to 1A35, giving E5CA. Summed again with E5CA in the
// checksum field they make FFFF, so the result is 0, which is how a received message is checked.
uint16_t icmp_sum(const uint8_t* p, size_t n) {
  uint32_t s = 0;
  for (size_t i = 0; i + 1 < n; i += 2) s += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  // An odd last byte counts as the high half of a word padded with zero.
  if (n & 1) s += static_cast<uint32_t>(p[n - 1] << 8);
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return static_cast<uint16_t>(~s);
}

sockaddr_in addr(const char* a, uint16_t port) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(port);
  inet_pton(AF_INET, a, &s.sin_addr);
  return s;
}

// The second term tells 256-byte blocks apart: pattern(0) is 0 but pattern(256) is 1, so data
// shifted by a block is noticed. The sequence repeats after 65536 bytes.
uint8_t pattern(uint32_t i) { return static_cast<uint8_t>(i * 31 + (i >> 8)); }

TEST_F(PeerTest, LinuxResolvesPingsAndExchangesTcpDataBothWays) {
  std::string pcap = "/tmp/orl_net_peer_" + std::to_string(getpid()) + ".pcap";
  bool tshark = sh("command -v tshark >/dev/null 2>&1") == 0;
  pid_t cap = -1;
  if (tshark) {
    cap = fork();
    if (cap == 0) {
      int nul = open("/dev/null", O_WRONLY);
      dup2(nul, 1);
      dup2(nul, 2);
      execlp("tshark", "tshark", "-q", "-i", TAP, "-w", pcap.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Bounded wait for the capture to start: its file appears.
    for (int i = 0; i < 100 && access(pcap.c_str(), F_OK) != 0; ++i) usleep(50000);
    // The file can appear slightly before frames are being recorded, so the first ARP request is
    // held back a little longer.
    usleep(300000);
  }

  // 1. ARP and ping from Linux.
  std::atomic<int> pings{0};
  // Must be set on every way out of the thread, or pump_until waits for its full deadline.
  std::atomic<bool> ping_done{false};
  std::thread pinger([&] {
    int s = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (s < 0) {
      ping_done = true;
      return;
    }
    timeval tv{0, 500000};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in to = addr("172.16.10.3", 0);
    for (uint16_t seq = 1; seq <= 3; ++seq) {
      // Echo request: type 8, code 0, checksum still zero while it is computed, identifier 0x1234,
      // sequence number in the last two bytes.
      uint8_t req[64] = {8, 0, 0, 0, 0x12, 0x34, 0, static_cast<uint8_t>(seq)};
      for (int i = 8; i < 64; ++i) req[i] = static_cast<uint8_t>(i);
      uint16_t c = icmp_sum(req, sizeof req);
      req[2] = static_cast<uint8_t>(c >> 8);
      req[3] = static_cast<uint8_t>(c);
      for (int attempt = 0; attempt < 20; ++attempt) {   // 20 tries of 0.5 s: room for a busy machine
        sendto(s, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        uint8_t in[256];
        ssize_t n = recv(s, in, sizeof in, 0);
        // A raw socket delivers the IP header as well, 20 bytes without options, so the ICMP type
        // is at 20 and the low sequence byte at 27. Checking the sequence keeps a late reply to an
        // earlier request from counting.
        if (n >= 28 + 8 && in[20] == 0 && in[27] == seq && icmp_sum(in + 20, static_cast<size_t>(n - 20)) == 0) {
          ++pings;
          break;
        }
      }
    }
    close(s);
    ping_done = true;
  });
  EXPECT_TRUE(pump_until([&] { return ping_done.load(); }));
  pinger.join();
  EXPECT_EQ(pings.load(), 3) << "echo replies";
  EXPECT_EQ(sh(std::string("ip neigh show 172.16.10.3 dev ") + TAP + " | grep -q lladdr"), 0) << "ARP resolved the unit";

  // 2. Linux connects to the unit's listening socket 4 (port 445); the unit echoes what comes.
  std::atomic<bool> client_done{false};
  std::atomic<bool> client_ok{false};
  std::thread client([&] {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in to = addr("172.16.10.3", 445);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    std::vector<uint8_t> out(BULK), back;
    for (uint32_t i = 0; i < BULK; ++i) out[i] = pattern(i);
    // Sending has its own thread because the echo arrives while data is still going out. If one
    // thread wrote everything before reading, the buffers could fill in both directions and stall
    // both ends.
    std::thread writer([&] {
      size_t off = 0;
      while (ok && off < out.size()) {
        ssize_t n = ::send(s, out.data() + off, out.size() - off, 0);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
      // Closes only the sending half: the unit sees the end of the data and leaves its echo loop,
      // while the rest of the echo can still be read.
      shutdown(s, SHUT_WR);
    });
    uint8_t buf[8192];
    while (ok) {
      ssize_t n = recv(s, buf, sizeof buf, 0);
      if (n <= 0) break;
      back.insert(back.end(), buf, buf + n);
    }
    writer.join();
    close(s);
    client_ok = ok && back == out;
    client_done = true;
  });
  iop_sk_act_as(47);
  uint32_t h = IOP_pvg_sk_create_id(4);
  ASSERT_NE(h, 0u);
  IOP_sk_addr_type remote{};
  EXPECT_EQ(IOP_pvg_sk_accept(h, &remote, 10000), 0);
  EXPECT_EQ(remote.addr, inet_addr("172.16.10.50"));
  uint32_t echoed = 0;
  for (int turns = 0; turns < 100000; ++turns) {
    IOP_sk_xfer_type rx{MEM, 8192, 0, 2000};
    int32_t n = IOP_pvg_sk_recv_swi(h, &rx);
    if (n <= 0) break;
    IOP_sk_xfer_type tx{MEM, static_cast<uint32_t>(n), IOP_SK_PUSH, 5000};
    int32_t sent = 0;
    // A send may take less than it is offered. If 5000 of 8192 bytes go, the next turn offers 3192
    // from MEM + 5000. All must be sent before the next receive overwrites the same memory.
    while (sent < n) {
      tx.buffer = MEM + static_cast<uint32_t>(sent);
      tx.length = static_cast<uint32_t>(n - sent);
      int32_t k = IOP_pvg_sk_send_swi(h, &tx);
      if (k <= 0) break;
      sent += k;
    }
    echoed += static_cast<uint32_t>(sent);
    if (sent < n) break;
  }
  EXPECT_EQ(echoed, BULK);
  IOP_pvg_sk_close(h, 3000);
  EXPECT_TRUE(pump_until([&] { return client_done.load(); }));
  client.join();
  EXPECT_TRUE(client_ok.load()) << "Linux got back what it sent";

  // 3. The unit's socket 0 connects to Linux's server on 172.16.10.50:445, sends, reads.
  int ls = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // IOP_pvg_sk_connect takes no address, so the server has to listen where the unit's socket 0
  // connects.
  sockaddr_in me = addr("172.16.10.50", 445);
  ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr*>(&me), sizeof me), 0);
  ASSERT_EQ(listen(ls, 1), 0);
  std::atomic<bool> server_done{false};
  std::atomic<uint32_t> server_got{0};
  std::thread server([&] {
    timeval tv{10, 0};
    setsockopt(ls, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int c = accept(ls, nullptr, nullptr);
    if (c >= 0) {
      setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      uint8_t buf[8192];
      uint32_t got = 0;
      bool same = true;
      // Stops at the byte count rather than at end of stream, since the unit keeps its connection
      // open for the reply.
      while (got < BULK) {
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) same = same && buf[i] == pattern(got + static_cast<uint32_t>(i));
        got += static_cast<uint32_t>(n);
      }
      // A wrong byte turns the count into 0, so the one comparison with BULK covers both length
      // and content.
      server_got = same ? got : 0;
      // The array's size includes the terminating zero, hence the 7 bytes the unit expects.
      const char reply[] = "thanks";
      ::send(c, reply, sizeof reply, 0);
      shutdown(c, SHUT_WR);
      // Reads until the unit closes; closing with unread data would make Linux reset the
      // connection.
      while (recv(c, buf, sizeof buf, 0) > 0) {
      }
      close(c);
    }
    server_done = true;
  });
  iop_sk_act_as(46);
  uint32_t hc = IOP_pvg_sk_create_id(0);
  ASSERT_NE(hc, 0u);
  EXPECT_EQ(IOP_pvg_sk_connect(hc, 10000), 0);
  for (uint32_t i = 0; i < BULK; ++i) mem_[i] = pattern(i);
  uint32_t off = 0;
  for (int turns = 0; off < BULK && turns < 100000; ++turns) {
    IOP_sk_xfer_type tx{MEM + off, BULK - off, IOP_SK_PUSH, 5000};
    int32_t k = IOP_pvg_sk_send_swi(hc, &tx);
    if (k <= 0) break;
    off += static_cast<uint32_t>(k);
  }
  EXPECT_EQ(off, BULK);
  IOP_sk_xfer_type rx{MEM, 64, 0, 10000};
  EXPECT_EQ(IOP_pvg_sk_recv_swi(hc, &rx), 7);
  EXPECT_EQ(memcmp(mem_, "thanks", 7), 0);
  IOP_pvg_sk_close(hc, 3000);
  EXPECT_TRUE(pump_until([&] { return server_done.load(); }));
  server.join();
  close(ls);
  EXPECT_EQ(server_got.load(), BULK);

  // 4. socat as Linux's client: a line to the unit's socket 5, which sends it back.
  if (sh("command -v socat >/dev/null 2>&1") == 0) {
    std::atomic<bool> socat_done{false};
    std::string socat_out;
    std::thread sc([&] {
      // After its input ends, socat waits up to 20 s for the answer (-t 20); timeout bounds the
      // whole run so that the join returns.
      FILE* f = popen("echo 'line from socat' | timeout 30 socat -t 20 - TCP:172.16.10.3:445 2>/dev/null", "r");
      char buf[256];
      while (f && fgets(buf, sizeof buf, f)) socat_out += buf;
      if (f) pclose(f);
      socat_done = true;
    });
    iop_sk_act_as(47);
    uint32_t h5 = IOP_pvg_sk_create_id(5);
    ASSERT_NE(h5, 0u);
    EXPECT_EQ(IOP_pvg_sk_accept(h5, nullptr, 10000), 0);
    IOP_sk_xfer_type rx{MEM, 256, 0, 5000};
    int32_t n = IOP_pvg_sk_recv_swi(h5, &rx);
    // Fifteen characters and the newline from echo.
    EXPECT_EQ(n, 16);
    if (n > 0) {
      IOP_sk_xfer_type tx{MEM, static_cast<uint32_t>(n), IOP_SK_PUSH, 5000};
      EXPECT_EQ(IOP_pvg_sk_send_swi(h5, &tx), n);
    }
    IOP_pvg_sk_close(h5, 3000);
    EXPECT_TRUE(pump_until([&] { return socat_done.load(); }));
    sc.join();
    EXPECT_EQ(socat_out, "line from socat\n");
  }

  if (cap > 0) {
    usleep(500000);
    // An interrupt lets tshark finish its file, and waitpid holds the reading below until it has.
    kill(cap, SIGINT);
    int st;
    waitpid(cap, &st, 0);
    std::string out = "/tmp/orl_net_peer_" + std::to_string(getpid()) + ".txt";
    ASSERT_EQ(sh("tshark -r " + pcap + " -o ip.check_checksum:TRUE -o tcp.check_checksum:TRUE -V > " + out + " 2>/dev/null"), 0);
    // One's complement has two zeros: a sender may write 0xffff where the sum folds to zero (RFC
    // 1624), which tshark marks as bad right after saying so; any other bad checksum counts.
    EXPECT_NE(sh("awk '/see RFC 1624/ {neg = NR} /[Ss]tatus: [Bb]ad|incorrect/ {if (neg && NR - neg <= 2) next; bad = 1} "
                 "END {exit bad ? 0 : 1}' " + out),
              0)
        << "a checksum in " << out << " is bad";
    // 1460 is Ethernet's 1500 bytes less 20 each for the IP and TCP headers.
    EXPECT_EQ(sh("grep -q 'TCP Option - Maximum segment size: 1460 bytes' " + out), 0);
    EXPECT_EQ(sh("grep -q 'TCP Option - SACK permitted' " + out), 0);
    EXPECT_EQ(sh("grep -qF 'TCP Option - Window scale: 0 (multiply by 1)' " + out), 0);
    EXPECT_EQ(sh("grep -q 'Echo (ping) reply' " + out), 0);
    EXPECT_EQ(sh("grep -q 'Opcode: reply (2)' " + out), 0) << "the unit's ARP reply";
    // After a failure the capture and its decoded text stay in /tmp for inspection.
    if (!HasFailure()) {
      unlink(pcap.c_str());
      unlink(out.c_str());
    }
  }
}

}  // namespace

// The test programme enters a user and network namespace of its own before anything runs.
int main(int argc, char** argv) { return netns_test_main(argc, argv); }
