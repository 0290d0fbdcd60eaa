// The kernel's Ethernet port 0 tied to a Linux TAP device, for tests that run the stack against
// Linux in a network namespace of their own: frames go both ways, and each pump moves the
// kernel's millisecond clock after real time from the start value and gives the socket task its
// turn.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>

#include "hwm_ethr_krnl.h"
#include "iop_net_sock_krnl.h"
#include "net_krnl.h"
#include "tsk_krnl.h"

namespace net_tap {

inline int fd = -1;   // the TAP device; -1 while none is open
inline uint32_t clock_t0 = 100000;
inline std::chrono::steady_clock::time_point clock_start;

// The kernel's clock at t0 now; later pumps move it on with real time.
inline void start_clock(uint32_t t0) {
  clock_t0 = t0;
  clock_start = std::chrono::steady_clock::now();
  tsk_ms_counter = t0;
}

// A frame of the stack onto the TAP device, with the port's own MAC address as its source.
inline int32_t send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t) {
  if (port != 0 || fd < 0) return -16;
  uint8_t f[1514];
  memcpy(f, hdr, 6);
  HWM_get_ethr_mac_address(0, f + 6);
  uint16_t type;
  memcpy(&type, hdr + 12, 2);
  f[12] = static_cast<uint8_t>(type >> 8);
  f[13] = static_cast<uint8_t>(type);
  memcpy(f + 14, data, static_cast<size_t>(len));
  return write(fd, f, 14 + static_cast<size_t>(len)) == 14 + len ? 0 : -16;
}

// Frames from Linux into the stack, the clock after real time, the socket task's turn.
inline void pump() {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 1) > 0) {
    uint8_t f[2048];
    for (int i = 0; i < 64; ++i) {
      ssize_t n = read(fd, f, sizeof f);
      if (n < 14) break;
      uint8_t hdr[14];
      memcpy(hdr, f, 12);
      uint16_t type = static_cast<uint16_t>(f[12] << 8 | f[13]);
      memcpy(hdr + 12, &type, 2);
      if (type == 0x0800 || type == 0x0806) iop_net_frame_input(0, hdr, f + 14, static_cast<uint32_t>(n - 14));
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 0) <= 0) break;
    }
  }
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clock_start).count();
  tsk_ms_counter = clock_t0 + static_cast<uint32_t>(ms);
  iop_sk_step();
}

inline const iop_net_link_type LINK = {send, pump};

}  // namespace net_tap
