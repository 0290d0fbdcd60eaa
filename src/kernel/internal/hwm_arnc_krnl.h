// ARINC 429 channels: device start-up, the channel bits of the device control word and the
// receive ring that a word source fills.
#pragma once
#include <cstdint>

#include "hwm_arnc_pvg.h"

enum : uint16_t {
  HWM_CTRL_ARNC_SPEED0 = 0x0008,     // channel c: 0x0008 << c
  HWM_CTRL_ARNC_RX_ENBL0 = 0x0020,   // channel c: 0x0020 << c
};

extern "C" {
void hwm_arnc_init(void);
// Receiver enable of a channel: whether it was set before; a channel above 1 is a fault report
// and 0.
uint32_t hwm_arnc_set_rx_enable(uint32_t chnl, uint32_t on);
void hwm_arnc_set_speed(uint32_t chnl, uint32_t high);
// A received word into the channel's ring; the overflow flag is set when the ring is full.
void hwm_arnc_put_word(uint32_t chnl, uint32_t word);
int32_t hwm_arnc_owner(uint32_t chnl);   // -1 while closed
}
