// A software upload from the upload manager through the serial link to a remote unit on a real
// serial line: socat makes a pty pair, the display's port reads and writes one end, and a
// python3-serial peer on the other acts as the unit, acknowledging each step with 0x0804 and
// checking the bytes of the data blocks against python3-intelhex's reading of the HEX file that
// binutils' objcopy made.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "iohub_fixture.h"
#include "iop_232_rmt_frm.h"
#include "iop_232_rmt_key.h"
#include "iop_232_rmt_link.h"
#include "iop_upld_mngr.h"
#include "socat_pty.h"

namespace {
int g_fd = -1;   // the display's end of the line, port 0
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  if (port != 0 || g_fd < 0) return 0;
  const uint8_t* d = static_cast<const uint8_t*>(data);
  for (int32_t done = 0, tries = 0; done < length && tries < 1000; ++tries) {
    const ssize_t n = write(g_fd, d + done, static_cast<size_t>(length - done));
    if (n > 0) {
      done += static_cast<int32_t>(n);
    } else {
      pollfd p{g_fd, POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
  return 0;
}
extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  if (port != 0 || g_fd < 0 || length < 1) return 0;
  return read(g_fd, buf, 1) == 1 ? 1 : 0;
}
extern "C" void HWM_pvg_set_uart(uint32_t, uint32_t, uint32_t, uint32_t) {}

namespace {

using kf::bytes;

class RmtLinkPeer : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    if (!line_.open("rs232_upld_")) GTEST_SKIP() << "socat missing: tools/install-deps.sh";
    dir_ = line_.dir;
    g_fd = open(line_.com_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(g_fd, 0);
    peer_path_ = line_.peer_path;

    iop_232_rmt_key_init();
    kf::set_msg_size(7, 10);   // the key task's queue takes 10 bytes of the 20 the sender fills
    hsdb_ctx* c = start_b();
    enable(c, {32, 33, 34, 35, 36, 37});
    for (uint16_t id : {0, 1, 2}) c->enabled[iop_hsdb_lut(c, id)] = 1;
    bytes r(24, 0);
    r[12] = 2;   // the keypad on port 0 of MFD 1, this display
    kf::reg_set(6096, r);
    kf::reg_set(6095, bytes(24, 0));
    kf::reg_set(6097, bytes(24, 0));
  }
  void TearDown() override {
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    line_.close();
    iohub_fx::TearDown();
  }
  // objcopy's HEX file of a binary, kept on the host for the peer and in the display's files.
  std::string make_hex(const bytes& bin, const char* extra, const char* sim_path) {
    { std::ofstream(dir_ + "/fw.bin", std::ios::binary).write(reinterpret_cast<const char*>(bin.data()), static_cast<long>(bin.size())); }
    const std::string cmd = "objcopy -I binary -O ihex " + std::string(extra) + " " + dir_ + "/fw.bin " + dir_ + "/fw.hex";
    if (system(cmd.c_str()) != 0) return "";
    std::ifstream h(dir_ + "/fw.hex", std::ios::binary);
    const std::string hex((std::istreambuf_iterator<char>(h)), std::istreambuf_iterator<char>());
    const std::string host = kf::host_path(sim_path);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary).write(hex.data(), static_cast<std::streamsize>(hex.size()));
    return hex;
  }
  socat_pty line_;
  std::string dir_, peer_path_;
};

TEST_F(RmtLinkPeer, TheUnitCollectsTheBlocksThatIntelhexReadsFromTheFile) {
  bytes bin(100 * 1024);
  uint32_t x = 4242;
  for (uint8_t& b : bin) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (auto [extra, first] : {std::pair<const char*, const char*>{"", "0"}, {"--change-addresses 0x100000", "100000"}}) {
    SCOPED_TRACE(extra);
    const char* path = "/mnt/card0/upld/fw.hex";
    const std::string hex = make_hex(bin, extra, path);
    ASSERT_FALSE(hex.empty());
    const std::string cmd = "/usr/bin/python3 " RS232_UPLD_PEER_SCRIPT " " + peer_path_ + " " + dir_ + "/fw.hex";
    FILE* peer = popen(cmd.c_str(), "r");
    ASSERT_NE(peer, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the peer opens its end

    set_mode(2);   // this display, the upload's target, is in configuration mode
    iop_232_rmt_port_start(0, 2);
    iop_upld_init();
    iop_upld_start(1, 4, 2, path, 0, static_cast<uint32_t>(hex.size()), 0x0ABC);
    // Each round: the manager's step and the port's tick; the kernel's clock moves 5 ms a round,
    // and while the port waits for the unit a round waits up to 20 ms for the line (bounded).
    bool left_idle = false;
    for (int i = 0; i < 60000; ++i) {
      const uint8_t ps = iop_232_rmt_port_state(0);
      const bool unit_owes = ps != RMT_PORT_IDLE && ps != RMT_PORT_UPLD_XFER;
      pollfd p{g_fd, POLLIN, 0};
      poll(&p, 1, unit_owes ? 20 : 0);
      kf::set_ms(kf::ms() + 5);
      iop_upld_step();
      iop_232_rmt_tick(0, 2);
      const uint8_t s = iop_upld_rgn()->state;
      if (s == UPLD_FAILED) break;
      if (s != UPLD_IDLE) left_idle = true;
      else if (left_idle) break;
    }
    EXPECT_TRUE(left_idle);
    EXPECT_EQ(UPLD_IDLE, iop_upld_rgn()->state) << "the transfer ended and the target was restored";
    EXPECT_EQ(hex.size(), iop_upld_rgn()->sent);
    std::vector<std::string> lines;
    char line[512];
    while (fgets(line, sizeof line, peer)) lines.emplace_back(line);
    EXPECT_EQ(0, pclose(peer));
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("start 2748\n", lines[0]);
    unsigned blocks = 0, n = 0;
    char at[32] = {};
    ASSERT_EQ(3, sscanf(lines[1].c_str(), "ok %u %u %31s", &blocks, &n, at)) << lines[1];
    EXPECT_EQ(bin.size(), n);
    EXPECT_EQ(std::string(first), at);
    EXPECT_GE(blocks, (bin.size() + 119) / 120);
  }
}

}  // namespace
