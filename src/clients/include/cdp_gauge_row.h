// Rows of engine-gauge items: their layout across a row, their drawing by type through the
// gauge code of the display fields, the digital readouts and the linear items' extents.
#pragma once
#include <cstdint>

#include "gdi_draw_util.h"

enum : uint32_t {
  CDP_GAUGE_TYPE_MAX = 16,
  CDP_GAUGE_ROW_MAX = 32,          // items laid out at most in one row
  CDP_GAUGE_STYLE_OFST = 3820,     // the style records in the configuration cache
  CDP_GAUGE_STYLE_SIZE = 120,
  CDP_GAUGE_RDOUT_CHARS = 7,
  CDP_GAUGE_NO_EXTRA = 0xFF,
};

// One item of a gauge row.
struct cdp_gauge_item {
  uint8_t type;     // 0..16
  uint8_t order;    // place in the row, left to right
  uint8_t style;    // style record index
  uint8_t show;
  float x, y, w, h;
  float gap_l, gap_r;
  const char* msg;
  uint8_t src;      // value source
  uint8_t rsvd[3];
  const void* draw;  // extra drawing data
};

// Extra drawing data of the item whose order index it carries (0xFF: unused record).
struct cdp_gauge_extra {
  uint8_t order;
  uint8_t rsvd[3];
  const void* data;
};

// The gauge code of the display fields draws an item of its type with the item's box and style.
typedef void (*cdp_gauge_item_drawer)(const cdp_gauge_item* item, const void* data, const cdp_gauge_extra* extra,
                                      const uint8_t* style);

// A digital readout: its text, its place, and its arrow's place and anchor fractions.
struct cdp_gauge_rdout {
  char text[CDP_GAUGE_RDOUT_CHARS + 1];
  float x, y;
  float arrow_x, arrow_y, arrow_fx, arrow_fy;
};

// A linear item's extent on its scale.
struct cdp_gauge_lin_item {
  float start, end;
};

extern "C" {
// The drawers of the 17 item types (null: not drawn) and the configuration cache holding the
// style records; a cache too small for an item's style draws that item with no style (null).
void cdp_gauge_set_item_drawers(const cdp_gauge_item_drawer* drawers, const uint8_t* cfg_cache, uint32_t size);
// Places the items across left..right in the order of their order index and draws the shown
// ones, each with its data (data[i] for items[i]) and its extra record (matched by order index
// among the first `count` records of extra, none when absent). The space between two items.
float cdp_gauge_layout_row(cdp_gauge_item* items, const void* const* data, const cdp_gauge_extra* extra,
                           uint32_t count, float left, float right);
void cdp_gauge_draw_item(const cdp_gauge_item* item, const void* data, const cdp_gauge_extra* extra);
// Readout `slot` of `count`: the value in its display unit, times scale, in at most 7 characters
// ("___" for an invalid value); its arrow 4 pixels from it on its pointer's (px, py) side.
// False for a bad slot or format.
bool cdp_gauge_set_dgtl_rdout(float value, const char* fmt, float scale, uint32_t slot, uint8_t type,
                              cdp_gauge_rdout* rdouts, uint32_t count, float px, float py);
// Item `index` of `count`: its start at the range table's value for `slot_value`, its end at the
// value rounded to `step` (no rounding for a step not above 0). False for a bad index or table.
bool cdp_gauge_set_lin_item(float value, float step, float slot_value, cdp_gauge_lin_item* items, uint32_t index,
                            uint32_t count, const utl_interp_row* range, uint32_t range_cnt);
}
