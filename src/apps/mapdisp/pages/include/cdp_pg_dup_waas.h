// The DUPLICATE WAAS CHANNEL popup: every database entry that shares a five-digit WAAS channel,
// nearest first, with the selected entry's position, course and distance; ENT hands the chosen
// waypoint back to the page that asked, CLR cancels.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_DUP_WAAS_MAX = 31,         // matches listed
  CDP_DUP_WAAS_NO_ID = 0x3FFFF,
  CDP_DUP_WAAS_TEXT = 32,
  CDP_DUP_WAAS_CHNL_MAX = 99999,
  CDP_DUP_WAAS_DIGITS = 5,
  CDP_DUP_WAAS_RQST_SIZE = 20,
};

enum : uint16_t {
  CDP_OP_DUP_WAAS_RQST = 0x802B,
  CDP_OP_DUP_WAAS_CNCL = 0x802A,
  CDP_OP_DUP_WAAS_DONE = 0x806A,
};

// The request the asking page queues before it opens the popup: the add-to-recent flag at 9,
// the 32-bit address of its result cell (a u32 waypoint id) at 12 and the channel at 16.
#pragma pack(push, 1)
struct cdp_dup_waas_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t unused;
  uint8_t add_recent;
  uint8_t pad[2];
  uint32_t cell;
  uint32_t channel;
};
#pragma pack(pop)
static_assert(sizeof(cdp_dup_waas_rqst) == CDP_DUP_WAAS_RQST_SIZE);

// What the popup shows, for its tests: the layout, the matches nearest first, the selected
// entry's course (2 pi when not available) and distance (9.9e24).
struct cdp_dup_waas_view {
  uint8_t inset;
  int32_t cnt;
  const uint32_t* ids;
  float channel;
  float crs, dist;
  int16_t sel;
};

extern "C" {
void cdp_pg_dup_waas_hndlr(cdp_ctx* ctx);
// The list's row callback: row index's identifier, symbol and text into the row's item state;
// 1 when the row exists, 0 past the matches (symbol 0x3FFFF, text " ").
uint8_t cdp_pg_dup_waas_row_cb(cdp_ctx* ctx, void* row, int32_t index);
// The open popup's view; false when the page is not the popup.
bool cdp_pg_dup_waas_view_of(const cdp_page_inst* page, cdp_dup_waas_view* out);
}
