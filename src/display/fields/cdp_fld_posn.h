// The position field (type 73): a position on two lines in the user's position format, entered
// character by character with the FMS knobs or typed characters.
#pragma once
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_posn_desc {
  uint32_t type;
  uint32_t style;
  int16_t box_w;  // 0: computed from the longer line
  int16_t rsvd;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_posn_desc) == 12);

enum : uint8_t {
  CDP_POSN_CLS_FIXED = 11,  // a fixed character that the cursor skips
  CDP_POSN_CLS_CNT = 15,
};

extern "C" {
// The allowed characters of each character class, in stepping order ("" for the fixed class).
extern const char* const cdp_fld_posn_cls_tbl[CDP_POSN_CLS_CNT];
// Formats the position in the current format into the two text buffers (GEO_LINE_MAX bytes
// each) and draws both lines at the field position.
void cdp_fld_posn_draw_val(char* line1, char* line2, const void* pos, const int32_t* state, cdp_ctx* ctx,
                           const void* desc);
uint32_t cdp_fld_posn_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The character one step in direction d (+1 or -1) from c within class cls, wrapping; a character
// outside the class steps to its first (d = +1) or last character.
char cdp_fld_posn_step_char(char c, uint8_t cls, int32_t d);
}
