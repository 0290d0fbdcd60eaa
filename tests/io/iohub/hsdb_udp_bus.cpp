// The UDP stand-in for the kernel's data bus (see hsdb_udp_bus.h).
#include "hsdb_udp_bus.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "utl_bytes.h"

namespace {

// An fd of -1 means closed, and a default-constructed state is what closing returns to.
struct udp_bus_state {
  int fd = -1;
  uint16_t port = 0;
  uint16_t sink = 0;
  std::vector<udp_bus_sent> sent;
};

udp_bus_state& st() {
  static udp_bus_state s;
  return s;
}

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// The frame is logged before it is sent and the result of sendto is ignored, so the log shows what
// was put, not what arrived.
void send_frame(const kf::hsdb_frame& f) {
  udp_bus_state& s = st();
  s.sent.push_back({kf::ms(), f.data});
  sockaddr_in to = loopback(s.sink);
  sendto(s.fd, f.data.data(), f.data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

}  // namespace

int udp_bind_loopback(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Port 0 lets the system choose; getsockname then overwrites the address with the port actually
  // bound. The caller owns the returned socket, and port is written only on success.
  sockaddr_in a = loopback(0);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

bool udp_bus_open(uint16_t sink_port) {
  // Closing first makes a second open start with a new socket and an empty log.
  udp_bus_close();
  udp_bus_state& s = st();
  s.fd = udp_bind_loopback(&s.port);
  if (s.fd < 0) return false;
  s.sink = sink_port;
  kf::hsdb_on_put(send_frame);
  return true;
}

void udp_bus_close() {
  udp_bus_state& s = st();
  // The hook goes before the socket does, so that no put can reach a closed descriptor. The reset
  // below also empties the sent log, which must therefore be read before closing.
  kf::hsdb_on_put(nullptr);
  if (s.fd >= 0) close(s.fd);
  s = udp_bus_state{};
}

uint16_t udp_bus_port() { return st().port; }

const std::vector<udp_bus_sent>& udp_bus_sent_log() { return st().sent; }

size_t udp_bus_pump(uint8_t pipe, size_t want, int wait_ms) {
  udp_bus_state& s = st();
  size_t got = 0;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  static uint8_t buf[65536];
  for (int n = 0; n < 10000; ++n) {   // bounded: never more datagrams than this in one pump
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    pollfd p{s.fd, POLLIN, 0};
    // The deadline is shared by all the waits, and a passed one is clamped to 0 because poll takes
    // a negative timeout as no limit. Once want is reached the timeout is 0, but whatever is
    // already queued is still taken: with want 2 and 5 waiting, 5 are delivered.
    if (poll(&p, 1, got < want ? std::max(left, 0) : 0) <= 0) break;
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t r = recvfrom(s.fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (r < 0) break;
    // Dropped datagrams use up a turn of the loop but do not count towards want. One of exactly 4
    // bytes passes and delivers an empty frame.
    if (ntohs(from.sin_port) == s.port || r < 4) continue;
    kf::hsdb_rx_push(pipe, utl_get_le32(buf), kf::bytes(buf + 4, buf + r));
    ++got;
  }
  return got;
}
