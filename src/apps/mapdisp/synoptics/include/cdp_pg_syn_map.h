// The SYNOPTIC MAP popup: the map window that every aircraft-systems synoptic page opens over its
// left part. It owns the softkey bar while a synoptic page is shown, shares its softkey table
// with the page below, forwards the keys and softkey rows it does not take to that page and, on
// airframe 29, switches between the ELECTRICAL, FUEL and GENERAL pages.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cdp_skey.h"

enum : uint32_t {
  CDP_SYN_MAP_ROW = 20,         // page table row of the popup
  CDP_SYN_MAP_FLD_W = 438,
  CDP_SYN_MAP_FLD_H = 686,
  CDP_SYN_MAP_FLD_OPTS = 34,
  CDP_SYN_MAP_ARFRM_29 = 29,    // SYS_AC_SOCATA_TBM850
  CDP_SYN_MAP_ROW_ELEC_29 = 27, // page table rows of the airframe-29 pages
};

// Window of the popup for a display size (0..2).
struct cdp_syn_map_wnd {
  int16_t x, y, w, h;
};

extern "C" {
// The softkeys the popup takes at its next open: the template rows (null: none) and their count,
// the menu level and the selected row.
void cdp_syn_map_set_skeys(const cdp_skey_row* rows, uint8_t extra, uint8_t level, uint8_t sel_row);
cdp_syn_map_wnd cdp_syn_map_wnd_of(uint8_t size);
void cdp_pg_syn_map_hndlr(cdp_ctx* ctx);
}
