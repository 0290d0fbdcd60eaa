// The event map of the framework's own bits: the tick bit becomes the tick op and the redraw
// bit a draw; the applications' bits have no event here.
#include "cdp_evnt_map.h"

enum : uint32_t { EVNT_REDRAW = 0x80000 };

static const cdp_evnt_msg TICK_EVNT = {CDP_OP_TICK, 0, 0};
static const cdp_evnt_msg DRAW_EVNT = {CDP_OP_DRAW, 0, 0};

extern "C" const cdp_evnt_msg* cdp_evnt_map_get_msg(uint32_t bit) {
  if (bit == CDP_EVNT_TICK_MSG) return &TICK_EVNT;
  if (bit == EVNT_REDRAW) return &DRAW_EVNT;
  return nullptr;
}
