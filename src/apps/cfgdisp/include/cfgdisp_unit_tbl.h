// What the unit configuration table pages build alike: the status lamp of a unit's port and the
// pick-list field records of their selectors and table cells.
#pragma once
#include <cstdint>

#include "cdp_fld_sel.h"

// A pick-list field record: its descriptor, then its position on the page.
#pragma pack(push, 1)
struct cfg_pick_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

extern "C" {
// The status lamp of a unit's port of a kind (1 RS-485, ...) from the port's live state:
// CFG_IND_FAIL for red, CFG_IND_ON for green, CFG_IND_OFF otherwise or when it cannot be read.
uint16_t cfg_port_lamp(uint8_t product, uint32_t kind, uint32_t port);
// Puts a pick-list field of cnt items, w wide, at (x, y) of the page into its field records at
// `at`; returns where the next record goes.
uint8_t* cfg_put_pick_fld(uint8_t* at, const char* const* items, int16_t cnt, int16_t w, int32_t x, int32_t y);
}
