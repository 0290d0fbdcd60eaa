// The VHF navigation receivers of the integrated units (NAV1 in PXO1, NAV2 in PXO2) as I/O
// process B drives them: tuning, the receiver setting, their remote commands and status alerts,
// and each side's active localizer and VOR packets.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"

enum : uint32_t {
  IOP_VLC_RADIO_NAV1 = 2,
  IOP_VLC_RADIO_NAV2 = 3,
  IOP_VLC_KHZ_MIN = 108000,
  IOP_VLC_KHZ_MAX = 117950,
  IOP_VLC_KHZ_STEP = 25,
  IOP_VLC_ASYNC_MAX = 63,
  IOP_VLC_ASYNC_DFLT = 53,
  IOP_VLC_TX_MASK = 0xC0FFFF,
  // The region's layout.
  IOP_VLC_RGN_CHNL = 0,
  IOP_VLC_RGN_SRVC = 2,   // NAV1's flag, NAV2's at 3
};

extern "C" {
// Creates the region (a fatal report when it cannot be made), clears both service flags, marks
// both radios as waiting for their first data and starts the WAAS receivers' choice.
void iop_vlc_init(void);
// Message 0x8005: radio 2 or 3, 108000 to 117950 kHz; anything else is ignored.
void iop_vlc_tune(uint32_t radio, uint32_t khz);
// Puts the radio's (2 or 3) tuned active frequency into its tuning packet and sends it at once.
void iop_vlc_send_tuned(uint32_t radio);
// Message 0x8035: the receiver setting below 64 for radio 2 or 3; anything else is ignored.
void iop_vlc_set_async(uint32_t radio, uint8_t value);
// The store's handlers: receive (remote commands and status), data time-out, and the transmit
// handler of the active localizer and VOR packets (188 to 193).
void iohub_b_vlc_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_vlc_tmo_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
void iohub_b_vlc_dev_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx);
}
