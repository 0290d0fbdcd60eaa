// The navigation status field as a display data field: its descriptor, its message handler and
// its drawing, over the field's text and state of nav_sts_fld.h.
#pragma once
#include <cstddef>
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

// The field's descriptor: type word, text style (colours, font slot, alignment, justification),
// the box width its extent is measured with, and the vertical flag at byte 10: set, the field
// shows the vertical advisories that its page's draw and update messages carry in their first
// data byte (2 TOD, 1 BOD) instead of the navigation status.
#pragma pack(push, 1)
struct nav_sts_fld_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  uint8_t vert;
  uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(nav_sts_fld_desc) == 12);
static_assert(offsetof(nav_sts_fld_desc, vert) == 10);

extern "C" {
// 0x803B opens the field (result 1); 0x8016 and 0x8017 set the flash phase's colours and draw
// (result 1); 0x8022 and 0x8064 draw (result 2); 0x803A measures the field (result 2); any
// other message: result 1.
uint32_t cdp_fld_nav_sts_txt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The navigation status text of the field: with the descriptor's vertical flag the vertical
// state's advisory ("TOD within 1 minute" for 2, result 0; "BOD within 1 minute" for 1, result
// 1; else result 4, nothing), without it the navigation's status text and its code. out holds
// NAV_STS_TXT_SIZE bytes.
uint8_t nav_sts_txt(const void* desc, uint8_t vert_state, char* out);
// The field's text drawn with its colour pair, font, metrics, alignment and justification at
// its position; nothing when there is nothing to show (result 4).
void nav_sts_fld_draw(cdp_ctx* ctx, const void* desc, const uint32_t* pos, const cdp_msg* msg);
}
