// Per-page stored settings: the table of the multi-function display's pages (by title in the
// page table), copied to RAM at every application start; registry-held settings survive.
#include "cdp_page_sttng.h"

#include <cstring>

#include "cdp_page_list.h"
#include "reg_pvg.h"
#include "utl.h"

// Two small settings, a and b, are kept per page handler in a row table that init fills by
// resolving each default's title to a handler. The getters and setters find the row by handler,
// then use either the row itself or the registry, depending on whether the row's tag equals the
// RAM marker. For a registry-held setting the row's value serves as the default of the read. Init
// has to run first: before it the zeroed rows hold no handler to match.
enum : int32_t {
  STTNG_NOT_FOUND = -1,
  STTNG_A_MIN = -4,
  STTNG_A_MAX = 3,
  STTNG_B_NONE = 16,
};

struct sttng_dflt {
  const char* title;
  uint8_t b;
  uint32_t tag_b;
  uint32_t tag_a;
};

static const uint32_t RAM = CDP_PAGE_STTNG_RAM;
static const sttng_dflt DFLTS[CDP_PAGE_STTNG_CNT] = {
    {"TRIP PLANNING", 15, RAM, RAM}, {"DIRECT TO", 15, RAM, RAM}, {"APPROACH", 15, RAM, RAM},
    {"ARRIVAL", 15, RAM, RAM}, {"DEPARTURE", 15, RAM, RAM}, {"AIRPORT INFORMATION", 15, RAM, RAM},
    {"INTERSECTION INFORMATION", 15, RAM, RAM}, {"NDB INFORMATION", 15, RAM, RAM},
    {"WAYPOINT INFORMATION", 15, RAM, RAM}, {"USER WPT INFORMATION", 15, RAM, RAM},
    {"ACTIVE FLIGHT PLAN", 17, RAM, RAM}, {"FLIGHT PLAN CATALOG", 17, RAM, RAM}, {"VOR INFORMATION", 17, RAM, RAM},
    {"SYNOPTIC MAP", 17, RAM, RAM}, {"AIRWAY", 19, RAM, RAM}, {"CLOSEST PT OF FPL", 12, RAM, RAM},
    {"NEAREST AIRPORTS", 12, RAM, RAM}, {"NEAREST INTERSECTIONS", 12, RAM, RAM}, {"NEAREST NDB", 12, RAM, RAM},
    {"NEAREST VOR", 12, RAM, RAM}, {"NEAREST USER WPTS", 12, RAM, RAM}, {"NEAREST FREQUENCIES", 12, RAM, RAM},
    {"NEAREST AIRSPACES", 12, RAM, RAM}, {"NAVIGATION MAP", 12, 3125, 3129}, {"TERRAIN PROXIMITY", 3, 3126, RAM},
    {"TRAFFIC MAP", 2, 3128, RAM}, {"STORMSCOPE\xAE", 1, 3127, RAM}, {"WEATHER DATA LINK", 12, 3148, 3147},
};

static cdp_page_sttng_row g_rows[CDP_PAGE_STTNG_CNT];

// The first row with an equal title wins. A title missing from the page table gives null, and
// find() rejects null, so such a settings row can never be reached.
static cdp_page_hndlr handler_titled(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

// Running it again puts a back to 0 and b back to its table value for RAM-held settings, and
// leaves the registry untouched.
extern "C" void cdp_page_sttng_init(void) {
  for (uint32_t i = 0; i < CDP_PAGE_STTNG_CNT; ++i)
    g_rows[i] = {handler_titled(DFLTS[i].title), 0, DFLTS[i].tag_a, DFLTS[i].b, DFLTS[i].tag_b};
}

static int32_t find(cdp_page_hndlr handler) {
  if (!handler) return STTNG_NOT_FOUND;
  return utl_tbl_find(&handler, sizeof handler, g_rows, sizeof g_rows[0], CDP_PAGE_STTNG_CNT, STTNG_NOT_FOUND);
}

// An unknown page, or a value outside -4 to 3, reads as 0: a stored 5 gives 0, a stored -4 is
// returned.
extern "C" void cdp_page_sttng_get_a(cdp_page_hndlr handler, int8_t* out) {
  if (!out) return;
  *out = 0;
  int32_t i = find(handler);
  if (i < 0) return;
  int8_t v = g_rows[i].a;
  if (g_rows[i].tag_a != RAM) REG_read_or_dflt(g_rows[i].tag_a, &v, 1, &g_rows[i].a);
  if (v >= STTNG_A_MIN && v <= STTNG_A_MAX) *out = v;
}

// An unknown page reads as 16. Unlike a, the value found is passed on without a range check.
extern "C" void cdp_page_sttng_get_b(cdp_page_hndlr handler, uint8_t* out) {
  if (!out) return;
  *out = STTNG_B_NONE;
  int32_t i = find(handler);
  if (i < 0) return;
  if (g_rows[i].tag_b == RAM)
    *out = g_rows[i].b;
  else
    REG_read_or_dflt(g_rows[i].tag_b, out, 1, &g_rows[i].b);
}

// Returns -1 for an unknown page, 0 for a RAM-held setting and the result of REG_write for a
// registry-held one. An out-of-range value also returns 0 and changes nothing.
extern "C" int32_t cdp_page_sttng_set_a(cdp_page_hndlr handler, int8_t value) {
  int32_t i = find(handler);
  if (i < 0) return i;
  if (value < STTNG_A_MIN || value > STTNG_A_MAX) return 0;
  if (g_rows[i].tag_a == RAM) {
    g_rows[i].a = value;
    return 0;
  }
  return REG_write(g_rows[i].tag_a, &value, 1);
}

extern "C" void cdp_page_sttng_set_b(cdp_page_hndlr handler, uint8_t value) {
  int32_t i = find(handler);
  if (i < 0) return;
  if (g_rows[i].tag_b == RAM)
    g_rows[i].b = value;
  else
    REG_write(g_rows[i].tag_b, &value, 1);
}
