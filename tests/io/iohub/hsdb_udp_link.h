// What the tests of the kernel's data bus over the host's Ethernet port share, inside a network
// namespace of their own where the units' fixed addresses exist on lo: those addresses and the
// kernel's side of the bus set up, the bus's link through the
// host's port 0 in its UDP form (every datagram handed to it logged with the kernel's
// millisecond count), and a peer unit on its own socket that announces itself with hello probes
// and answers the display's.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "CEthrPort.h"
#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hsdb_capture.h"
#include "hwm_hsdb_krnl.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "sys_krnl.h"
#include "sys_pvg.h"
#include "tsk_krnl.h"
#include "utl_bytes.h"

namespace {

constexpr const char* UNIT_IP = "172.16.10.3";    // MFD1 on port 0
constexpr const char* PEER_IP = "172.16.10.33";   // PFD1 on port 0
constexpr uint32_t OWN = 0x4, PEER = 0x1;
constexpr uint16_t UNIT_RX = 5001, PEER_RX = 6001;

// ---- the bus's link: the host's port 0 in its UDP form ----

CEthrPort* g_port = nullptr;
uint8_t g_rx[CEthrPort::FRAME_MAX + 2];
uint8_t g_rx_hdr[14];

// Every datagram handed to the port, with the kernel's millisecond count at the hand-over.
struct sent_log {
  std::mutex m;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> v;
  void add(const void* data, uint32_t len) {
    std::lock_guard<std::mutex> l(m);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    v.emplace_back(tsk_ms_counter.load(), std::vector<uint8_t>(p, p + len));
  }
  // One line a datagram: ms, a space, the bytes in hex.
  void write(const std::string& path) {
    std::lock_guard<std::mutex> l(m);
    std::ofstream f(path);
    static const char HEX[] = "0123456789abcdef";
    for (const auto& [ms, d] : v) {
      f << ms << ' ';
      for (uint8_t b : d) f << HEX[b >> 4] << HEX[b & 15];
      f << '\n';
    }
  }
  void clear() {
    std::lock_guard<std::mutex> l(m);
    v.clear();
  }
} g_sent;

int32_t link_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t) {
  uint16_t type = 0;
  memcpy(&type, hdr + 12, 2);
  if (port != 0 || !g_port || type != 0x6009 || len <= 0) return -1;
  if (!g_port->send(data, static_cast<uint32_t>(len))) return -1;
  g_sent.add(data, static_cast<uint32_t>(len));
  return 0;
}
uint32_t link_ports() { return 1; }
int32_t link_rcv(uint32_t port, uint8_t** hdr, uint8_t** data) {
  if (port != 0 || !g_port) return 0;
  int32_t n = g_port->receive(g_rx, sizeof g_rx);
  if (n <= 0) return 0;
  memset(g_rx_hdr, 0xFF, 6);
  uint16_t type = 0x6009;
  memcpy(g_rx_hdr + 12, &type, 2);
  *hdr = g_rx_hdr;
  *data = g_rx;
  return n;
}
const hwm_hsdb_link_type LINK = {link_send, link_ports, link_rcv, nullptr};

// ---- the namespace's addresses and the kernel's side of the bus ----

// Brings lo up with the two units' fixed addresses (inside the test's own namespace).
inline void add_unit_addresses(const char* own_ip, const char* peer_ip) {
  std::string out;
  ASSERT_EQ(0, run(std::string("ip link set lo up && ip addr replace ") + own_ip + "/32 dev lo && ip addr replace " +
                       peer_ip + "/32 dev lo",
                   &out))
      << out;
}

// After the kernel's set-up: files, system variables (this display's bus address, the normal
// mode), the registry not started, the bus on the host's port, and the directories and the
// profile link that the I/O processes expect.
inline void bus_unit_kernel_setup(uint32_t own) {
  ASSERT_EQ(fil_vfs_init(), 0);
  sys_var_init();
  reg_state = REG_STATE_NONE;
  uint32_t mode = 1;
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_THIS_LRU, &own), 0);
  ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &mode), 0);
  hwm_hsdb_init();
  hwm_hsdb_set_link(&LINK);
  FIL_vfs_mkdir("/shr_mem", 0777);
  FIL_vfs_mkdir("/dev", 0x755);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr", 0x755), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/usr/DEFAULT PROFILE", 0x755), 0);
  ASSERT_EQ(FIL_vfs_symlink("/mnt/sys_nand0/usr/DEFAULT PROFILE", "/symlinks/crnt_usr"), 0);
}


// A peer unit (PFD1 unless told otherwise): its socket on 6001, from which it sends hello probes
// to this display's 5001 and answers the display's probes, as a unit on the bus does (so that the
// display keeps hearing it).
struct peer {
  const char* ip = PEER_IP;        // its own address
  const char* unit_ip = UNIT_IP;   // the display's
  uint32_t bit = PEER;             // its bus address bit
  int fd = -1;
  uint32_t answered = 0;
  bool open() {
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(PEER_RX);
    inet_pton(AF_INET, ip, &a.sin_addr);
    return fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  void to_unit(const uint8_t* p, size_t n) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(UNIT_RX);
    inet_pton(AF_INET, unit_ip, &to.sin_addr);
    sendto(fd, p, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  void hello(uint32_t ms) {
    uint8_t p[16 + 5] = {};
    utl_put_le32(p, 0x00C0FFFFu & ~bit);
    utl_put_le32(p + 4, bit);
    p[8] = 0x10;
    utl_put_le16(p + 14, 5);
    p[16] = 1;
    utl_put_le32(p + 17, ms);
    to_unit(p, sizeof p);
  }
  // Takes what the display sent (the capture checks it) and acknowledges its probes.
  void drain() {
    uint8_t buf[2048];
    for (int i = 0; i < 1000; ++i) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      if (n != 16 + 5 || buf[8] != 0x10 || buf[16] != 1 || !(utl_get_le32(buf) & bit)) continue;
      utl_put_le32(buf, utl_get_le32(buf + 4));
      utl_put_le32(buf + 4, bit);
      buf[8] = 0x90;
      buf[16] = 2;
      to_unit(buf, static_cast<size_t>(n));
      ++answered;
    }
  }
  ~peer() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace
