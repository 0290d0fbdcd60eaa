// The engine page skeleton that the engine strip's own pages share: field lists built into the
// page data with their states and visibility bytes, the view and lean-assist state with view
// select, cylinder select and the lean-assist toggle, readings turned into shown values with the
// gauge library's hysteresis, fixed-point filtering of scaled readings, and the exceedance
// request to the display that owns the engine softkeys.
#pragma once
#include <cstdint>

#include "cdp_gauge_zone.h"
#include "cdp_main.h"
#include "cdp_utl_gauge.h"
#include "utl.h"

enum : uint32_t {
  CDP_EIS_LIST_BYTES = 1024,
  CDP_EIS_LIST_FLDS = 32,
  CDP_EIS_ENGS = 2,
  CDP_EIS_VIEWS = 3,
  CDP_EIS_CYL_NONE = 255,
  CDP_EIS_VIS_ON = 3,
  CDP_EIS_VIS_OFF = 0,
};

enum : uint16_t {
  CDP_EIS_OP_CYL_SLCT = 0x802E,
  CDP_EIS_OP_TEST_ON = 0x802F,
  CDP_EIS_OP_TEST_OFF = 0x8030,
  CDP_EIS_OP_EXCEED = 0x8031,
  CDP_EIS_OP_ASSIST = 0x8032,
  CDP_EIS_OP_VIEW = 0x8033,
};

constexpr float CDP_EIS_INVALID = 9.9e24f;

// A packed field list: descriptors with their position words and the end marker, one state
// pointer and one visibility byte per field.
#pragma pack(push, 1)
// A text label of the strips' backgrounds: the first 12 bytes of a type-84 text field
// (cdp_fld_txt_desc), its text given as the field's state.
struct cdp_eis_label_desc {
  uint32_t type, style;
  int16_t box_w, max_len;
};
#pragma pack(pop)
static_assert(sizeof(cdp_eis_label_desc) == 12);

// A background label of a page's table: its text, style and place.
struct cdp_eis_label {
  const char* text;
  uint32_t style;
  int16_t x, y;
};

struct cdp_eis_list {
  uint8_t bytes[CDP_EIS_LIST_BYTES];
  uint32_t len;
  uint32_t n;
  void* states[CDP_EIS_LIST_FLDS];
  uint8_t vis[CDP_EIS_LIST_FLDS];
};

// The view and the cylinder selection of a page with cylinder bars, per engine.
struct cdp_eis_lean {
  uint8_t view;
  uint8_t lean;       // lean assist on
  uint8_t auto_egt;   // the hottest exhaust-gas cylinder is shown
  uint8_t auto_cht;
  uint8_t num_eng, num_cyl;
  uint8_t shown_egt[CDP_EIS_ENGS], shown_cht[CDP_EIS_ENGS];
  uint8_t first_peaked[CDP_EIS_ENGS], peaked_cnt[CDP_EIS_ENGS];
};

extern "C" {
// ---- field lists ----
void cdp_eis_list_init(cdp_eis_list* l);
// Appends a descriptor of size bytes at (x, y) with its state; false (nothing added, logged) when
// the list has no room.
bool cdp_eis_list_add(cdp_eis_list* l, const void* desc, uint32_t size, int16_t x, int16_t y, void* state);
// Appends the n labels of a table, each as a type-84 text field of its style, as wide as its text.
void cdp_eis_list_add_labels(cdp_eis_list* l, const cdp_eis_label* rows, uint32_t n);
// Gives the message to the list's fields that are visible, none of them as the cursor field.
void cdp_eis_list_draw(cdp_ctx* ctx, const cdp_eis_list* l);

// The page's 151 x 686 window in the shared screen bitmap at its placement: (0, 0) with the flag
// clear, else y 47 and x 151 for index 1, 302 for index 2, 0 for any other.
void cdp_eis_page_wnd(cdp_ctx* ctx, bool placed, uint8_t index);

// ---- view, cylinder select and lean assist ----
// Engines and cylinders per engine from the airframe cache (bytes 24 and 25), held to 1..max_eng
// and 1..max_cyl; a value out of range is logged.
void cdp_eis_lean_init(cdp_eis_lean* s, uint8_t max_eng, uint8_t max_cyl, const char* src, uint32_t line);
// A view select: false (logged, nothing changed) for a view of 3 or more. Leaving for a view
// other than 1 ends lean assist (user setting 2023 := 0). The view is written to 2022.
bool cdp_eis_view_select(cdp_eis_lean* s, uint8_t view, const char* src, uint32_t line);
// A cylinder select (nothing while lean assist is on): each engine's shown exhaust-gas cylinder
// steps on, the cylinder-head one follows; the automatic selections go off.
void cdp_eis_cyl_select(cdp_eis_lean* s);
// Lean assist toggled and written to 2023.
void cdp_eis_lean_toggle(cdp_eis_lean* s);

// ---- readings ----
// A reading that a gauge can show: finite and below 9.9e24 in size.
bool cdp_eis_val_ok(float v);
// scale x v as an integer: false for a reading that is not valid or whose scaled value leaves
// 32 bits.
bool cdp_eis_scaled(float v, float scale, int32_t* out);
// One filter step on a valid reading scaled by scale; the filtered reading, or 9.9e24 (the filter
// untouched) for a reading that is not valid.
float cdp_eis_filter(utl_iir_fltr_type* f, float v, float scale);
// The shown value of a gauge value: the reading rounded with the gauge's step and hysteresis
// when valid (the valid byte set), else the last shown value kept and the valid byte cleared.
void cdp_eis_show(const cdp_utl_gauge_desc* d, cdp_utl_gauge_rec* r, uint32_t i, float v);
// A value held steady near a limit: inside the band (lo, hi] the shown value only rises, to
// up_to when v is above mid, else to lo_shown; outside it (or with nothing valid shown yet) it is
// shown as cdp_eis_show shows it.
void cdp_eis_show_held(const cdp_utl_gauge_desc* d, cdp_utl_gauge_rec* r, float v, float lo, float hi, float mid,
                       float up_to, float lo_shown);
// The airframe's 32-byte limit record of tag into the gauge's limits (min .. hi_warn_end);
// false when the cache has no such record.
bool cdp_eis_limits(uint32_t tag, cdp_utl_gauge_rec* r);
// The airframe's 4-byte float item of tag; 9.9e24 when the cache has no such item.
float cdp_eis_cnfg_f32(uint32_t tag);

// ---- the exceedance request ----
// The task that owns the engine softkeys: 14 in system state 1, else 9.
uint32_t cdp_eis_exceed_task(void);
// Sends the request without waiting; a refusal is dropped and logged once per page (*logged).
void cdp_eis_send_exceed(const uint8_t* req, uint32_t size, uint8_t* logged);
}
