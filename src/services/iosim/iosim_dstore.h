// I/O process D's packet store as the simulation keeps it in demo mode. I/O process D is not part
// of this system; when nothing else made its store at the simulation's start, the simulation makes
// it with the packets of the units it stands in for, and writes them there itself. When another
// producer made the store (a real I/O process D or a test's stand-in), that producer keeps it and
// the packets go to it as the put-packet entries carry them.
#pragma once
#include <cstdint>

#include "iosim_pkt.h"

// One packet of the store the simulation makes: id, size and time-out (0 = never stale).
struct iosim_dstore_pkt {
  uint16_t id;
  uint16_t size;
  uint32_t period_ms, timeout_ms;
};

extern "C" {
// At the start: makes and publishes the store with these packets when none is there. True when
// the simulation owns the store.
bool iosim_dstore_open(const iosim_dstore_pkt* pkts, uint32_t n);
// True when the simulation made the store it writes.
bool iosim_dstore_owned(void);
// Stores a packet (state 1, the kernel's clock) in the owned store, or puts it to the store's
// producer; a refused put is counted.
void iosim_dstore_put(iosim_puts* p, uint16_t id, const void* data, uint16_t len);
}
