// The map pages of the multi-function display: the page handlers, the geometry of their page
// window per display size, and the helpers that every map page shares (the map field's list,
// the page menu, the field's keys).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_map.h"
#include "cdp_main.h"
#include "cdp_mfd_pages.h"
#include "cdp_wx_rdr_pic.h"

enum : uint8_t {
  CDP_MAP_KIND_NAV = 3,
  CDP_MAP_KIND_STRM = 10,
  CDP_MAP_KIND_TERR = 11,
  CDP_MAP_KIND_TRFC = 12,
  CDP_MAP_KIND_DL_WX = 15,
  CDP_MAP_PAGE_SIZES = 3,
  CDP_MAP_ROW_OWN = 50,          // the first of a page's own softkey rows
};
enum : uint32_t { CDP_FLD_MAP_TYPE = 0x43, CDP_FLD_WNDW_TYPE = 0x32 };

enum : uint16_t {
  CDP_TXT_MAP_SETUP = 2742,
  CDP_TXT_DCLTR_MENU = 1101,
  CDP_TXT_DCLTR_MENU_1 = 1098,
  CDP_TXT_DCLTR_MENU_2 = 1099,
  CDP_TXT_DCLTR_MENU_3 = 1100,
  CDP_TXT_MEASURE = 2770,
  CDP_TXT_MEASURE_STOP = 3926,
  CDP_TXT_STRM_CLEAR = 896,
  CDP_TXT_SHOW_CHART = 3778,
  CDP_TXT_DCLTR = 1089,
  CDP_TXT_DCLTR_1 = 1086,
  CDP_TXT_DCLTR_2 = 1087,
  CDP_TXT_DCLTR_3 = 1088,
  CDP_TXT_SHW_CHRT = 3784,
};

// The page window of a map page in one display size.
struct cdp_map_page_wnd {
  int16_t x, y, w, h;
};

#pragma pack(push, 1)
// A page's map field list: the map field's descriptor, its position and the list end.
struct cdp_map_fld_list {
  cdp_fld_map_desc d;
  uint32_t pos;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(cdp_map_fld_list) == 20);

enum : uint32_t { CDP_MAP_TRFC_ITEMS = 8 };

// The traffic page's data.
struct cdp_map_trfc_data {
  cdp_fld_map_state fld;   // first: the field's state pointer is the page data
  uint8_t sel_flag;        // TAS or TIS chosen (never in this system)
  uint8_t mute_pulse;      // the level last written to the aural-mute discrete
  uint8_t mute_pend;       // MUTE presses not yet sent
  uint8_t item_flags[CDP_MAP_TRFC_ITEMS];
  uint16_t item_txt[CDP_MAP_TRFC_ITEMS];
  cdp_pg_menu_def menu;
  uint8_t sys_state;       // last traffic system state (kept under tag 10017)
  uint8_t status;          // last traffic system status acted on
  uint8_t tna_mute;        // "not available" mute (tag 9106)
  uint8_t src_mode;        // last traffic source mode
  uint32_t cmd_time;       // ms of the last mode command, 0 none
  cdp_map_fld_list list;
};

enum : uint32_t { CDP_MAP_RDR_STS = 52, CDP_MAP_RDR_ITEMS = 12 };

// The weather radar page's data: the radar's reported, commanded and previous records and the
// control state.
struct cdp_map_rdr_data {
  uint8_t rpt[CDP_MAP_RDR_STS], cmd[CDP_MAP_RDR_STS], prev[CDP_MAP_RDR_STS];
  uint16_t radius;
  uint16_t keys[4];           // the last four key codes, oldest first
  uint8_t no_data, fault, on_grnd, cmd_pend, pend_mode, caution_open;
  float tilt_v, brg_v, gain_v;
  uint8_t sector_idx;
  uint8_t brg_line, tilt_line, clear_on_sweep;
  uint8_t watch, wx_alrt, wx_alrt_avail;
  uint8_t test_unlocked, test_st_fault, test_st;
  uint8_t item_sel;           // the selected adjustable item, 255 none
  uint8_t item_state[4];      // tilt, bearing, sector, gain: 3 editable, 2 inert
  uint8_t full_redraw;
  uint32_t last_radial_time;
  uint8_t item_flags[CDP_MAP_RDR_ITEMS];
  uint16_t item_txt[CDP_MAP_RDR_ITEMS];
  cdp_pg_menu_def menu;
  cdp_wx_rdr_geom* geom;      // the picture's edges (task pool, released with the page)
  iohub_dru_radial* recs;     // the radial store, 257 records
  cdp_wx_rdr_batch batch;
  // The picture's decorations.
  uint8_t line_vis;           // the bearing (horizontal) or tilt (vertical) line is drawn
  uint8_t line_was_vis;       // as it was drawn last
  uint8_t line_redraw;        // a radial near the line came in, or the picture was cleared
  uint16_t line_radial, last_line_radial;
  uint8_t sweep_dir;          // the newest radial's sweep direction (0xFF backward)
  uint16_t sweep_edge;        // the edge of the marker drawn last, 0xFFFF none
  int8_t sweep_step;          // and its direction
  uint8_t gain_sel;           // GAIN is selected: the gain value shows
  uint8_t status_shown;       // the status text is on the picture
  uint8_t watch_rec[CDP_RDR_RADIALS];   // WATCH was shown when the radial was drawn
};

extern "C" {
// ---- page handlers ----
void cdp_pg_map_dl_wx(cdp_ctx* ctx);
void cdp_pg_map_nav(cdp_ctx* ctx);
void cdp_pg_map_strm(cdp_ctx* ctx);
void cdp_pg_map_terr(cdp_ctx* ctx);
void cdp_pg_map_trfc(cdp_ctx* ctx);
void cdp_pg_map_wx_rdr(cdp_ctx* ctx);
void cdp_pg_wx_plan_setup(cdp_ctx* ctx);
void cdp_pg_wx_lgnd(cdp_ctx* ctx);

// The weather legends' drawing callback: the panels of the layers that are on, from (x, y) down.
void cdp_lgnd_draw_panels(cdp_ctx* ctx, int16_t x, int16_t y);
// The weather radar page's drawing step of its periodic update, after the command
// synchronisation and the softkey and item states.
void cdp_pg_wx_rdr_draw(cdp_ctx* ctx, cdp_map_rdr_data* d);
// The radar picture's geometry for the profile and radius, at the display size's origins.
void cdp_wx_rdr_geom_init_page(cdp_wx_rdr_geom* g, uint8_t profile, uint16_t radius);

// ---- shared by the map pages ----
// The page window of the display size (sizes past the table take the first).
cdp_map_page_wnd cdp_map_page_wnd_of(uint8_t size);
// The map field list of the page window's size, flags word 2.
void cdp_map_fld_list_init(cdp_map_fld_list* list, uint8_t size);
// Runs the map field list with the current message; the field's dispatch result.
uint8_t cdp_map_run_fld(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st);
// The start of a map page's dispatch: INIT_CALL is handled and OPEN goes to the page's `open`;
// true when the message is for the page's data (a page instance is current and it was neither).
bool cdp_map_pg_enter(cdp_ctx* ctx, void (*open)(cdp_ctx*));
// The map field's own events (range, redraw, close, covered, cursor object, loading, legend:
// handled; uncovered: delivered on), run through the field list; false for any other message.
bool cdp_map_pg_fld_event(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st);
// A key still to be delivered goes to the map field when it is one of the field's keys.
void cdp_map_pg_fld_key(cdp_ctx* ctx, cdp_map_fld_list* list, cdp_fld_map_state* st);
// True for the keys that the map field takes on every map page (joystick and range knob), and
// with more set also direct-to, CLR and ENT.
bool cdp_map_is_fld_key(uint16_t code, bool more);
// Makes a row of the page's own softkey table not available (at open, before the page is on top).
void cdp_map_skey_absent(cdp_page_inst* page, uint8_t row);
// The handler of the page-table row with that title, null when none.
cdp_page_hndlr cdp_map_row_hndlr(const char* title);
}
