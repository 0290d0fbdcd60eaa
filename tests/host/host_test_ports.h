// The UDP port offsets (ORL_ETHR_UDP_OFFSET) of the host tests that bind the Ethernet ports'
// sockets: each test's ports lie in a window of its own, clear of the trainer's own (5001 to
// 6004) and of the other tests', and every window lies below the host's ephemeral range (32768
// up on Linux). The unbound sending sockets of every program on the machine take their ports
// from that range, so a test port inside it could already be held by another test's sender, and
// the test's bind would fail.
#pragma once
#include <unistd.h>

#include <cstdint>

namespace host_test {

// The trainer's ports are 5001 to 5004 and 6001 to 6004 plus the offset.
constexpr uint32_t ETHR_TEST_OFFSET = 3000;       // one fixed offset: 8001 to 9004
constexpr uint32_t ETHR_PEERS_BASE = 5000;        // 10001 to 14996
constexpr uint32_t HSDB_PEERS_BASE = 10000;       // 15001 to 19996
constexpr uint32_t PAIR_TRAINER_BASE = 15000;     // 20001 to 24996

// An offset in a window: the process id chooses one of 500 places 8 ports apart, so that two
// runs of one test side by side seldom meet.
inline uint32_t port_offset_in(uint32_t base) { return base + static_cast<uint32_t>(getpid() % 500) * 8; }

}  // namespace host_test
