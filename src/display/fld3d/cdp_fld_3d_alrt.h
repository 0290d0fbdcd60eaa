// The 3D alert list field (type 0x00): the system's alerts as a scrolling list in a box, in their
// levels' colours, unacknowledged ones flashing, with an optional title, a separator between the
// unacknowledged and acknowledged blocks, pinned warnings and a scroll bar.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_alrt_desc {
  uint32_t type;
  float w, h;      // h: the list's capacity
  uint8_t framed;  // 1: draw the box frame
  uint8_t up;      // 1: the box grows upward from y
  uint16_t zero;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_alrt_desc) == 16);

// The page's state of the list.
struct cdp_fld_3d_alrt_state {
  uint8_t scroll;  // first scrolled entry shown
  float line_h;    // text height in pixels
  uint16_t title;  // resource text id, 0 none
};

enum : uint32_t {
  CDP_FLD_3D_ALRT = 0x00,
  CDP_FLD_3D_ALRT_SIZE = 16,
  CDP_ALRT_MAX_ENTRIES = 150,
  CDP_ALRT_TEXT_LEN = 16,
  CDP_ALRT_SEPARATOR = 5,
  // Feature item 52's bits.
  CDP_ALRT_FTR_HIDE_PFD = 0x1,
  CDP_ALRT_FTR_SCROLL_BAR = 0x2,
  CDP_ALRT_FTR_PINNED = 0x4,
  CDP_ALRT_FTR_FLASH_MASK = 0x30,
};

// One line of the list: an alert, or a separator (level 5).
struct cdp_fld_3d_alrt_entry {
  uint16_t id;
  char text[CDP_ALRT_TEXT_LEN + 1];
  uint8_t lvl;
  uint8_t acked, viewed, inverse;
};

// Where the list reads the alerts: the kernel's alert database unless a test gives its own.
struct cdp_fld_3d_alrt_src {
  uint16_t (*cnt)(uint8_t lvl, int32_t acked, uint8_t mask);  // acked -1: either
  bool (*get)(uint32_t n, uint8_t lvl, int32_t acked, void* out);  // out: the 86-byte query record
  void (*viewed)(uint16_t id);
};

extern "C" {
uint32_t cdp_fld_3d_alrt_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
void cdp_fld_3d_alrt_draw(cdp_ctx* ctx, const cdp_fld_3d_alrt_desc* d, const int16_t* pos, cdp_fld_3d_alrt_state* s);
uint32_t cdp_fld_3d_alrt_build(uint32_t ftr, uint32_t capacity, cdp_fld_3d_alrt_entry* entries);
bool cdp_fld_3d_alrt_is_new(void);
// The display state (0 steady, 1 and 2 flash or inverse) of an entry under the flash rule.
uint8_t cdp_fld_3d_alrt_disp_state(const cdp_fld_3d_alrt_entry* e, uint32_t ftr, bool flash_on);
// Text and background colours of a level in a display state.
uint32_t cdp_fld_3d_alrt_txt_clr(uint8_t lvl, uint8_t s);
uint32_t cdp_fld_3d_alrt_bg_clr(uint8_t lvl, uint8_t s);
// A null source goes back to the kernel's; forgets the last caution seen.
void cdp_fld_3d_alrt_set_src(const cdp_fld_3d_alrt_src* src);
}
