// What the unit configuration table pages build alike: the status lamp of a unit's port, the
// pick-list field records of their selectors and table cells, the list field of a table's name
// column, and the pop-up list of a table cell whose refused items are greyed.
#pragma once
#include <cstdint>

#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_popup.h"

// A pick-list field record: its descriptor, then its position on the page.
#pragma pack(push, 1)
struct cfg_pick_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
// The read-only text record that draws one name of a table's name column.
struct cfg_name_item {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
#pragma pack(pop)

// A cell's pop-up list of text ids: the list's state and the item templates of a choosable and
// of a greyed item, kept in the page's data while the list is open.
struct cfg_id_list {
  cfg_list_a_state st;
  uint8_t tmplt[2][CFG_LIST_ITEM_TMPLT];
};

extern "C" {
// The status lamp of a unit's port of a kind (1 RS-485, ...) from the port's live state:
// CFG_IND_FAIL for red, CFG_IND_ON for green, CFG_IND_OFF otherwise or when it cannot be read.
uint16_t cfg_port_lamp(uint8_t product, uint32_t kind, uint32_t port);
// Puts a pick-list field of cnt items, w wide, at (x, y) of the page into its field records at
// `at`; returns where the next record goes.
uint8_t* cfg_put_pick_fld(uint8_t* at, const char* const* items, int16_t cnt, int16_t w, int32_t x, int32_t y);
// Puts the list field of a table's name column at (x, y): rows visible, row_h apart, each a
// 16-byte name made by fill and drawn by *item (kept by the caller for the page's life), with
// the CDP_LIST_* options opts and the scroll bar at bar_x (0: beside the item); returns where
// the next record goes.
// Opens the pop-up list of a table cell at (x, y) of the current page, w wide: cnt items, the text
// ids ids, those whose ok byte is 0 drawn dark grey and refused, cur the item shown first; tmplts
// holds cnt entries that the routine points at each item's template. The list answers the page
// with the choice (0x8047) or without one (0x8044); ids, ok and tmplts stay the caller's.
void cfg_open_id_list(cdp_ctx* ctx, cfg_id_list* l, const uint32_t* ids, const uint8_t* ok, const void** tmplts,
                      uint16_t cnt, uint16_t cur, int16_t x, int16_t y, int16_t w);
uint8_t* cfg_put_name_list(uint8_t* at, const cfg_name_item* item, cdp_fld_list_item_fn fill, uint16_t opts,
                           uint16_t rows, uint16_t row_h, int16_t bar_x, int32_t x, int32_t y);
}
