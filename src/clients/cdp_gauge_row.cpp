// Rows of engine-gauge items: layout across the row, drawing by item type through the drawers
// the display fields register, digital readouts and linear items.
#include "cdp_gauge_row.h"

#include <cstdio>
#include <cstring>

#include "cdp_cnvt.h"
#include "mth.h"

namespace {

constexpr float ARROW_GAP = 4.0f;
constexpr char INVALID_TEXT[] = "___";   // the invalid form of a readout

const cdp_gauge_item_drawer* g_drawers = nullptr;
const uint8_t* g_cfg = nullptr;
uint32_t g_cfg_size = 0;

// Style blocks lie back to back in the configuration. A block that would run past its end gives
// null, which the drawer receives as its style.
const uint8_t* style_of(uint8_t idx) {
  const uint32_t at = CDP_GAUGE_STYLE_OFST + CDP_GAUGE_STYLE_SIZE * idx;
  if (!g_cfg || at + CDP_GAUGE_STYLE_SIZE > g_cfg_size) return nullptr;
  return g_cfg + at;
}

// Extras are matched by the item's order index, not by position. The CDP_GAUGE_NO_EXTRA mark never
// matches, even for an item carrying the same value.
const cdp_gauge_extra* extra_of(const cdp_gauge_extra* extra, uint32_t count, uint8_t order) {
  if (!extra) return nullptr;
  for (uint32_t i = 0; i < count; ++i)
    if (extra[i].order == order && extra[i].order != CDP_GAUGE_NO_EXTRA) return &extra[i];
  return nullptr;
}

// The item indexes sorted by order index (stable: equal orders keep their places).
void sort_by_order(const cdp_gauge_item* items, uint32_t n, uint8_t* idx) {
  for (uint32_t i = 0; i < n; ++i) idx[i] = static_cast<uint8_t>(i);
  // Insertion sort over the indexes; the items stay where they are. Orders 2, 0, 1 give idx 1, 2,
  // 0.
  for (uint32_t i = 1; i < n; ++i) {
    const uint8_t k = idx[i];
    uint32_t j = i;
    for (; j > 0 && items[idx[j - 1]].order > items[k].order; --j) idx[j] = idx[j - 1];
    idx[j] = k;
  }
}

}  // namespace

// The pointers are kept, not the contents, so both tables must outlive the drawing. The drawer
// table needs an entry for each type up to CDP_GAUGE_TYPE_MAX, as that is the only bound checked
// before it is indexed.
extern "C" void cdp_gauge_set_item_drawers(const cdp_gauge_item_drawer* drawers, const uint8_t* cfg, uint32_t size) {
  g_drawers = drawers;
  g_cfg = cfg;
  g_cfg_size = cfg ? size : 0;
}

extern "C" float cdp_gauge_layout_row(cdp_gauge_item* items, const void* const* data, const cdp_gauge_extra* extra,
                                      uint32_t count, float left, float right) {
  if (!items || count == 0) return 0.0f;
  const uint32_t n = count < CDP_GAUGE_ROW_MAX ? count : CDP_GAUGE_ROW_MAX;
  float sum = 0.0f;
  // Items that are not shown count too, so hiding one leaves its place empty and the others do not
  // move.
  for (uint32_t i = 0; i < n; ++i) sum += items[i].w + items[i].gap_l + items[i].gap_r;
  // The width left over is shared among the n - 1 places between items. From 0 to 100, three items
  // 20 wide without gaps get 20 between them and stand at 0, 40 and 80. Items wider than the row
  // make it negative and move closer together; a lone item stays at the left.
  const float space = n > 1 ? (right - left - sum) / static_cast<float>(n - 1) : 0.0f;
  uint8_t idx[CDP_GAUGE_ROW_MAX];
  sort_by_order(items, n, idx);
  float pos = left;
  for (uint32_t k = 0; k < n; ++k) {
    cdp_gauge_item& it = items[idx[k]];
    it.x = pos + it.gap_l;
    pos = it.x + it.w + it.gap_r + space;
  }
  // Drawing goes in array order once every x is set, and data is indexed the same way; the sorted
  // order serves the placing alone.
  for (uint32_t i = 0; i < n; ++i)
    if (items[i].show) cdp_gauge_draw_item(&items[i], data ? data[i] : nullptr, extra_of(extra, n, items[i].order));
  return space;
}

extern "C" void cdp_gauge_draw_item(const cdp_gauge_item* item, const void* data, const cdp_gauge_extra* extra) {
  if (!item || item->type > CDP_GAUGE_TYPE_MAX || !g_drawers) return;
  const cdp_gauge_item_drawer d = g_drawers[item->type];
  if (d) d(item, data, extra, style_of(item->style));
}

extern "C" bool cdp_gauge_set_dgtl_rdout(float value, const char* fmt, float scale, uint32_t slot, uint8_t type,
                                         cdp_gauge_rdout* rdouts, uint32_t count, float px, float py) {
  if (!rdouts || slot >= count || !fmt) return false;
  cdp_gauge_rdout& r = rdouts[slot];
  if (value == CDP_CNVT_INVALID) {
    memcpy(r.text, INVALID_TEXT, sizeof INVALID_TEXT);
  } else {
    uint8_t unit = 0;
    // The scale applies after the conversion to the display unit, so it is a factor on the
    // displayed number.
    const float v = cdp_cnvt_to_dspl(value, type, 0, &unit) * scale;
    if (snprintf(r.text, sizeof r.text, fmt, static_cast<double>(v)) < 0) r.text[0] = '\0';
  }
  r.arrow_x = r.x;
  r.arrow_y = r.y;
  // The arrow goes on the side of the readout away from (px, py): with r.x 10 and px 50 it stands
  // at 6. The vertical position decides only when the x values are equal.
  if (r.x < px) {
    r.arrow_fx = 0.5f, r.arrow_fy = 1.0f, r.arrow_x = r.x - ARROW_GAP;
  } else if (r.x > px) {
    r.arrow_fx = 0.5f, r.arrow_fy = 0.0f, r.arrow_x = r.x + ARROW_GAP;
  } else if (r.y < py) {
    r.arrow_fx = 1.0f, r.arrow_fy = 0.5f, r.arrow_y = r.y - ARROW_GAP;
  } else {
    r.arrow_fx = 0.0f, r.arrow_fy = 0.5f, r.arrow_y = r.y + ARROW_GAP;
  }
  return true;
}

extern "C" bool cdp_gauge_set_lin_item(float value, float step, float slot_value, cdp_gauge_lin_item* items,
                                       uint32_t index, uint32_t count, const utl_interp_row* range,
                                       uint32_t range_cnt) {
  if (!items || index >= count || !range || range_cnt == 0) return false;
  // A step of 0 or less turns rounding off. Only the value is rounded; the start of the bar is
  // looked up from slot_value as given, in the same table.
  const float v = step > 0.0f ? mth_round_mult_s(value, step) : value;
  items[index].start = utl_interp_tbl(slot_value, range, range_cnt);
  items[index].end = utl_interp_tbl(v, range, range_cnt);
  return true;
}
