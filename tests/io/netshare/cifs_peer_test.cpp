// The file server on the kernel's own TCP/IP stack against Linux's clients: the test programme
// runs in a user and network namespace of its own with a TAP device as the unit's Ethernet port
// 0 (Linux is 172.16.10.50, the unit 172.16.10.3). The test thread serves the six server
// connections as the server task does, round after round, while impacket's SMB client
// (smb_peer.py) logs on, lists, stores, fetches, renames and deletes, and probes the framing with
// raw frames; tshark then finds no malformed SMB reply in the capture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "cifs_fixture.h"
#include "fil_krnl.h"
#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "iop_net_cifs.h"
#include "iop_net_sock_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "net_tap_link.h"
#include "netns_main.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"

namespace {

constexpr const char* TAP = "orls0";
constexpr int DEADLINE_MS = 120000;

using net_tap::pump;

int sh(const std::string& cmd) { return system(cmd.c_str()); }

// A shell command beside the serving test thread: its output and exit status.
struct bg_cmd {
  std::string out;
  int status = -1;
  std::atomic<bool> done{false};
  std::thread thr;
  void start(const std::string& cmd) {
    thr = std::thread([this, cmd] {
      FILE* f = popen(cmd.c_str(), "r");
      char buf[4096];
      size_t n;
      while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
      status = f ? pclose(f) : -1;
      done = true;
    });
  }
  void join() {
    if (thr.joinable()) thr.join();
  }
};

class CifsPeerTest : public cifs_test::CifsTest {
 protected:
  void SetUp() override {
    if (!in_own_namespace()) GTEST_SKIP() << "the machine refused a network namespace (unshare -rn) for the test";
    cifs_test::CifsTest::SetUp();
    if (HasFatalFailure()) return;
    net_tap::fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK);
    if (net_tap::fd < 0) GTEST_SKIP() << "no /dev/net/tun in the test's namespace";
    ifreq ifr{};
    ifr.ifr_flags = IFF_TAP | IFF_NO_PI;
    strncpy(ifr.ifr_name, TAP, IFNAMSIZ - 1);
    ASSERT_EQ(ioctl(net_tap::fd, TUNSETIFF, &ifr), 0);
    ASSERT_EQ(sh(std::string("ip link set lo up && ip link set ") + TAP + " up && ip addr add 172.16.10.50/24 dev " + TAP), 0);
    tsk_reset();
    sys_var_init();
    uint32_t own = 0x4;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
    net_tap::start_clock(100000);
    hwm_set_unit_model(0);
    hwm_ethr_init();
    hwm_hsdb_init();
    iop_net_init();
    iop_net_set_link(&net_tap::LINK);
    iop_sk_act_as(NETSHARE_SVR_TASK);
    // The server task's start: six contexts wanting a reset, an empty wait set.
    memset(b_->svr, 0, sizeof b_->svr);
    for (cifs_conn& c : b_->svr) c.flags = CIFS_RESET;
    cifs_wait_init(&b_->wait);
  }
  void TearDown() override {
    iop_net_set_link(nullptr);
    iop_sk_act_as(-1);
    if (net_tap::fd >= 0) close(net_tap::fd);
    net_tap::fd = -1;
    if (in_own_namespace()) {
      c_ = &b_->svr[0];
      for (cifs_conn& c : b_->svr) cifs_files_close(&c, nullptr, CIFS_ANY);
      cifs_test::CifsTest::TearDown();
    }
  }
  // Serves rounds until done() or the deadline.
  template <typename F>
  bool serve_until(F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DEADLINE_MS);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      cifs_svr_round(b_);
      pump();
    }
    return true;
  }
};

TEST_F(CifsPeerTest, ImpacketClientAndRawFramesAgainstTheServer) {
  ASSERT_EQ(sh("/usr/bin/python3 -c 'import impacket' 2>/dev/null"), 0) << "python3-impacket is needed";
  ASSERT_EQ(sh("command -v tshark >/dev/null"), 0) << "tshark is needed";
  std::string pcap = dir_ + "/smb.pcap";
  pid_t cap = fork();
  if (cap == 0) {
    int nul = open("/dev/null", O_WRONLY);
    dup2(nul, 1);
    dup2(nul, 2);
    execlp("tshark", "tshark", "-q", "-i", TAP, "-F", "pcap", "-w", pcap.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100 && access(pcap.c_str(), F_OK) != 0; ++i) usleep(50000);
  usleep(300000);

  bg_cmd client;
  client.start(std::string("timeout 110 /usr/bin/python3 ") + SMB_PEER_SCRIPT + " 172.16.10.3 '" + cifs_test::TEST_PW +
               "' 2>&1");
  EXPECT_TRUE(serve_until([&] { return client.done.load(); })) << client.out;
  client.join();
  EXPECT_EQ(client.status, 0) << client.out;
  EXPECT_EQ(client.out.find("FAIL"), std::string::npos) << client.out;
  EXPECT_NE(client.out.find("PASS serves after every fault"), std::string::npos) << client.out;

  // Give the last segments time to reach the capture, then stop it.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  serve_until([&] { return std::chrono::steady_clock::now() > until; });
  kill(cap, SIGINT);
  int st;
  waitpid(cap, &st, 0);
  bg_cmd count;
  count.start("tshark -n -r " + pcap + " -d tcp.port==445,nbss -Y 'smb' 2>/dev/null | wc -l");
  count.join();
  EXPECT_GT(atoi(count.out.c_str()), 20) << "SMB messages in the capture";
  bg_cmd bad;
  bad.start("tshark -n -r " + pcap + " -d tcp.port==445,nbss -Y '_ws.malformed && smb.flags.response == 1' 2>/dev/null");
  bad.join();
  EXPECT_EQ(bad.out, "") << "malformed replies";
}

}  // namespace

// The test programme enters a user and network namespace of its own before anything runs.
int main(int argc, char** argv) { return netns_test_main(argc, argv); }
