// I/O process D's status byte in store D: 2, the good state, once a second.
#include "iosim_dsts.h"

extern "C" const iosim_dstore_pkt iosim_dsts_pkts[IOSIM_DSTS_PKTS] = {
    {IOSIM_DSTS_PKT_UNIT, 1, IOSIM_DSTS_MS, 4 * IOSIM_DSTS_MS},
};

extern "C" void iosim_dsts_start(iosim_dsts* d, uint32_t now) {
  *d = iosim_dsts{};
  d->sent_ms = now - IOSIM_DSTS_MS;
}

extern "C" void iosim_put_dsts(iosim_puts* p, iosim_dsts* d, uint32_t now) {
  if (now - d->sent_ms < IOSIM_DSTS_MS) return;
  d->sent_ms = now;
  const uint8_t ok = IOSIM_DSTS_UNIT_OK;
  iosim_dstore_put(p, IOSIM_DSTS_PKT_UNIT, &ok, sizeof ok);
}
