// The RS-232 frame layer against a remote unit's peer on a real serial line: socat makes a pty
// pair, the port's reads and writes go to one end as the kernel's serial driver would hand them
// on, and a python3-serial peer on the other end reads the frames and checks each CRC with
// python3-crcmod, then sends frames back (0x10 data, noise before a frame, a wrong length).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "iop_232_rmt_frm.h"
#include "krnl_fake.h"
#include "socat_pty.h"

namespace {
int g_fd = -1;   // the display's end of the line, port 0
}  // namespace

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  if (port != 0 || g_fd < 0) return 0;
  const uint8_t* d = static_cast<const uint8_t*>(data);
  for (int32_t done = 0; done < length;) {
    const ssize_t n = write(g_fd, d + done, static_cast<size_t>(length - done));
    if (n <= 0) return 0;
    done += static_cast<int32_t>(n);
  }
  return 0;
}
extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  if (port != 0 || g_fd < 0 || length < 1) return 0;
  const ssize_t n = read(g_fd, buf, 1);
  return n == 1 ? 1 : 0;
}

namespace {

class PeerFx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    if (!line_.open("rs232_peer_")) GTEST_SKIP() << "socat missing: tools/install-deps.sh";
    g_fd = open(line_.com_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(g_fd, 0);
    peer_path_ = line_.peer_path;
  }
  void TearDown() override {
    if (g_fd >= 0) close(g_fd);
    g_fd = -1;
    line_.close();
  }
  socat_pty line_;
  std::string peer_path_;
};

TEST_F(PeerFx, FramesCrossTheLineBothWays) {
  const std::string cmd = "/usr/bin/python3 " RS232_PEER_SCRIPT " " + peer_path_ + " 3";
  FILE* peer = popen(cmd.c_str(), "r");
  ASSERT_NE(peer, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));   // the peer opens its end
  const uint8_t dle2[2] = {0x10, 0x10}, plain[3] = {1, 2, 3};
  ASSERT_EQ(1u, iop_232_rmt_frm_send(0, 0x0102, dle2, 2));
  ASSERT_EQ(1u, iop_232_rmt_frm_send(0, 0x7F00, plain, 3));
  ASSERT_EQ(1u, iop_232_rmt_frm_send(0, 0x0001, nullptr, 0));
  // The peer's frames: poll until the good one came and the bad one was answered (bounded).
  std::vector<std::vector<uint8_t>> good;
  uint8_t out[IOP_232_FRM_BUF];
  for (int i = 0; i < 400 && good.empty(); ++i) {
    if (iop_232_rmt_frm_poll(0, out)) good.emplace_back(out, out + 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 100; ++i) {   // the rest: the frame with the wrong length
    iop_232_rmt_frm_poll(0, out);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<std::string> lines;
  char line[512];
  while (fgets(line, sizeof line, peer)) lines.emplace_back(line);
  EXPECT_EQ(0, pclose(peer));
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("frame 0102 1010 crc ok len ok\n", lines[0]) << "two 0x10 data bytes went as four and came back as two";
  EXPECT_EQ("frame 7f00 010203 crc ok len ok\n", lines[1]);
  EXPECT_EQ("frame 0001  crc ok len ok\n", lines[2]);
  EXPECT_EQ("frame 1500 0405 crc ok\n", lines[3]) << "the bad length is answered with its first two bytes";
  ASSERT_EQ(1u, good.size()) << "the noise before the frame is ignored";
  EXPECT_EQ(std::vector<uint8_t>({0x02, 0x03, 2, 0, 0x10, 0x10}), std::vector<uint8_t>(good[0].begin(), good[0].begin() + 6));
}

}  // namespace
