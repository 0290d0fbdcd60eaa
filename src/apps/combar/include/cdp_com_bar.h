// The communication radio frequency bar: one 264 x 56 page with the active and standby
// frequencies of COM1 and COM2 in a frame, the selection that follows the audio panel's
// microphone, and the emergency frequency.
#pragma once
#include <cstdint>

#include "cdp_bar.h"

enum : uint32_t {
  COM_BAR_PROC = 5,
  COM_BAR_TASK = 2,
  COM_BAR_TICK_MS = 250,
  COM_BAR_HOLD_MS = 1000,
  COM_BAR_EMRG_KHZ = 121500,
  COM_BAR_TAG_SEL1 = 9091,
  COM_BAR_TAG_SEL2 = 9093,
  COM_BAR_FRAME_BIT = 4,
};

struct cdp_com_bar_data {
  uint8_t page_active;
  cdp_bar_frame_state frame_st;
  cdp_fld_radio_state freq[2];
  uint32_t hold_ms[2];       // the emergency tuning's hold time (0 none)
  cdp_bar_frame_list frame;
  uint8_t sel;               // 0 COM1, 1 COM2
  cdp_bar_freq_list freqs;
  cdp_bar_ops ops;
};

extern "C" {
void cdp_com_bar_page(cdp_ctx* ctx);
cdp_com_bar_data* cdp_com_bar_data_of(void);
void cdp_com_bar_lib_init(void);
void cdp_com_bar_main(void);
// The dispatch hooks: the key pre-filter and the key router; true when the message is done.
void cdp_com_bar_key_filter(cdp_ctx* ctx);
bool cdp_com_bar_key_route(cdp_ctx* ctx, cdp_page_inst* target);
}
