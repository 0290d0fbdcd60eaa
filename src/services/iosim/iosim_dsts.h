// I/O process D's own status byte as the simulation keeps it in demo mode: packet 191 of store D,
// the unit status that the traffic client takes as a byte 0..3 and I/O process C's weather radar
// code as its control byte, where 1 turns the radar off and asks for its service. The simulation
// reports 2, the good state of a status byte, once a second.
#pragma once
#include <cstdint>

#include "iosim_dstore.h"
#include "iosim_pkt.h"

enum : uint32_t {
  IOSIM_DSTS_MS = 1000,
  IOSIM_DSTS_PKTS = 1,
};

enum : uint16_t { IOSIM_DSTS_PKT_UNIT = 191 };
enum : uint8_t { IOSIM_DSTS_UNIT_OK = 2 };

struct iosim_dsts {
  uint32_t sent_ms;
};

extern "C" {
// The store D packets of this part.
extern const iosim_dstore_pkt iosim_dsts_pkts[IOSIM_DSTS_PKTS];
void iosim_dsts_start(iosim_dsts* d, uint32_t now);
// The status byte, at the start and then once a second.
void iosim_put_dsts(iosim_puts* p, iosim_dsts* d, uint32_t now);
}
