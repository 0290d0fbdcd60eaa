// The per-page map settings of the configuration application: one row, the STORMSCOPE page's,
// whose two values the map data fields hand to map items 41 and 60. A tag of 65 keeps the value
// in the row; any other tag names the registry tag that stores it.
#include "cfgdisp.h"
#include "cdp_page_sttng.h"
#include "reg_pvg.h"

enum : uint8_t { NO_ROW_B = 16 };
enum : int8_t { A_MIN = -4, A_MAX = 3 };

static cfg_map_sttng g_rows[1];
static uint32_t g_row_cnt = 0;

static cfg_map_sttng* row_of(cdp_page_hndlr handler) {
  for (uint32_t i = 0; i < g_row_cnt; ++i)
    if (g_rows[i].handler == handler) return &g_rows[i];
  return nullptr;
}

extern "C" void cdp_page_map_sttng_init(void) {
  g_rows[0] = {cfg_page_tbl[CFG_ROW_STORMSCOPE].handler, 0, CFG_MAP_TAG_IN_ROW, 1, CFG_MAP_TAG_IN_ROW};
  g_row_cnt = 1;
}

extern "C" void cdp_page_map_sttng_get_a(cdp_page_hndlr handler, int8_t* out) {
  if (!out) return;
  const cfg_map_sttng* r = row_of(handler);
  int8_t v = r ? r->val_a : 0;
  if (r && r->tag_a != CFG_MAP_TAG_IN_ROW) REG_read_or_dflt(r->tag_a, &v, 1, &r->val_a);
  *out = v < A_MIN || v > A_MAX ? 0 : v;
}

extern "C" void cdp_page_map_sttng_get_b(cdp_page_hndlr handler, uint8_t* out) {
  if (!out) return;
  const cfg_map_sttng* r = row_of(handler);
  if (!r) {
    *out = NO_ROW_B;
    return;
  }
  *out = r->val_b;
  if (r->tag_b != CFG_MAP_TAG_IN_ROW) REG_read_or_dflt(r->tag_b, out, 1, &r->val_b);
}

extern "C" void cdp_page_map_sttng_set_b(cdp_page_hndlr handler, uint8_t value) {
  cfg_map_sttng* r = row_of(handler);
  if (!r) return;
  if (r->tag_b == CFG_MAP_TAG_IN_ROW)
    r->val_b = value;
  else
    REG_write(r->tag_b, &value, 1);
}

// The map data fields reach the settings of their page by the framework's names; in this build
// those are the rows above.
extern "C" void cdp_page_sttng_get_a(cdp_page_hndlr handler, int8_t* out) { cdp_page_map_sttng_get_a(handler, out); }
extern "C" void cdp_page_sttng_get_b(cdp_page_hndlr handler, uint8_t* out) { cdp_page_map_sttng_get_b(handler, out); }
extern "C" void cdp_page_sttng_set_b(cdp_page_hndlr handler, uint8_t value) { cdp_page_map_sttng_set_b(handler, value); }
extern "C" int32_t cdp_page_sttng_set_a(cdp_page_hndlr handler, int8_t value) {
  cfg_map_sttng* r = row_of(handler);
  if (!r) return -1;
  if (value < A_MIN || value > A_MAX) return 0;
  if (r->tag_a == CFG_MAP_TAG_IN_ROW) {
    r->val_a = value;
    return 0;
  }
  return REG_write(r->tag_a, &value, 1);
}
