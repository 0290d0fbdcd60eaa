// The cabin's altitude encoder as the simulation keeps it in demo mode: a unit behind I/O process
// D whose packet 26 of store D carries the pressure altitude of the cabin (m) and the encoder's
// temperature (C). The PA-46's engine page shows that altitude as its cabin altitude and takes
// its differential pressure from it and the outside's static pressure. Sent ten times a second.
#pragma once
#include <cstdint>

#include "iosim_dstore.h"
#include "iosim_pkt.h"

enum : uint32_t {
  IOSIM_ALT_ENC_MS = 100,
  IOSIM_ALT_ENC_PKTS = 1,
};

enum : uint16_t { IOSIM_ALT_ENC_PKT = 26, IOSIM_ALT_ENC_SIZE = 8 };

struct iosim_alt_enc {
  uint32_t sent_ms;
};

extern "C" {
// The store D packets of this part.
extern const iosim_dstore_pkt iosim_alt_enc_pkts[IOSIM_ALT_ENC_PKTS];
void iosim_alt_enc_start(iosim_alt_enc* e, uint32_t now);
// The encoder's packet of a cabin at this pressure (Pa) and temperature (C), at the start and then
// ten times a second; nothing for a pressure that gives no altitude.
void iosim_put_alt_enc(iosim_puts* p, iosim_alt_enc* e, double cabin_press, double cabin_temp, uint32_t now);
}
