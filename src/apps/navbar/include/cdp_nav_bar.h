// The navigation radio frequency bar: one 264 x 56 page with the active and standby frequencies
// of NAV1 and NAV2, the tuned stations' identifiers, the selection marker and the frame.
#pragma once
#include <cstdint>

#include "cdp_bar.h"

enum : uint32_t {
  NAV_BAR_PROC = 6,
  NAV_BAR_TASK = 10,
  NAV_BAR_TICK_MS = 500,
  NAV_BAR_ID_MS = 650,
  NAV_BAR_TAG_SEL1 = 9090,
  NAV_BAR_TAG_SEL2 = 9092,
  NAV_BAR_FRAME_BIT = 8,
  NAV_BAR_FTR_ID_X = 84,
  NAV_BAR_FTR_NO_ID = 87,
  NAV_BAR_ID_SIZE = 7,
};

#pragma pack(push, 1)
struct cdp_nav_bar_id_state {
  uint8_t visible, spare;
  uint16_t x, y;
};
#pragma pack(pop)

struct cdp_nav_bar_rcvr {
  cdp_nav_bar_id_state id;
  const void* marker;        // the marker descriptor; null after a tuning key until the next update
  const char* id_src;        // points at ident
  char ident[NAV_BAR_ID_SIZE];
  uint32_t tune_ms;          // time of the last tuning key (0 none)
  cdp_fld_radio_state freq;  // the frequency field's state
};

struct cdp_nav_bar_data {
  uint8_t page_active;
  cdp_bar_frame_state frame_st;
  cdp_bar_frame_list frame;
  cdp_nav_bar_rcvr rcvr[2];
  uint8_t sel;               // 0 NAV1, 1 NAV2
  cdp_bar_freq_list freqs;
  cdp_bar_ops ops;
};

extern "C" {
void cdp_nav_bar_page(cdp_ctx* ctx);
// The page data of the open bar (null before it opens).
cdp_nav_bar_data* cdp_nav_bar_data_of(void);
void cdp_nav_bar_lib_init(void);
void cdp_nav_bar_main(void);
}
