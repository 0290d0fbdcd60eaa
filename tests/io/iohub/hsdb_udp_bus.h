// The tests' stand-in for the kernel's data bus over UDP on loopback: every frame a task gives
// HWM_pvg_hsdb_put goes out as one datagram (the frame's bytes, nothing else) from the stand-in's
// socket to 127.0.0.1 at the sink port, stamped with the simulated time it was put; datagrams that
// reach the stand-in's socket from another port are frames for a pipe's next HWM_pvg_hsdb_get,
// behind a 4-byte little-endian source mask (the bus address of the unit that sent it).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "krnl_fake.h"

struct udp_bus_sent {
  uint32_t ms;   // simulated time of the put
  kf::bytes frame;
};

// Binds 127.0.0.1 at a port the system chooses and hands the double's puts to the sink port.
// False when a socket cannot be made.
bool udp_bus_open(uint16_t sink_port);
void udp_bus_close();
uint16_t udp_bus_port();
// Delivers the datagrams waiting (waiting up to wait_ms for the first want of them) to the
// pipe's receive queue; datagrams from the stand-in's own port and ones shorter than the source
// mask are dropped. The number delivered.
size_t udp_bus_pump(uint8_t pipe, size_t want, int wait_ms);
const std::vector<udp_bus_sent>& udp_bus_sent_log();
// A UDP socket bound to 127.0.0.1 at a port the system chooses; -1 on failure.
int udp_bind_loopback(uint16_t* port);
