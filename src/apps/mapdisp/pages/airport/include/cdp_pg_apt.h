// The AIRPORT INFORMATION page: the page handler that serves the airport views of the selected
// airport (INFO, WX, the approach, arrival and departure pages, chart mode), the chart mode's
// dispatcher of the chart tabs, the view and tab switches, and the frame that every chart tab
// shares (fit to width, day and night, full screen, NOTAM request, scroll bars).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_apt_sel.h"
#include "cdp_main.h"

enum : uint8_t {
  CDP_APT_TAB_APR = 0,
  CDP_APT_TAB_STAR = 1,
  CDP_APT_TAB_DP = 3,
  CDP_APT_TAB_WX = 4,
  CDP_APT_TAB_INFO = 5,
  CDP_APT_VIEWS = 6,
  CDP_APT_CRSR_OFF = 0x80,   // the page's cursor byte while no field is being edited
  CDP_APT_SCRL_T = 14,       // thickness of a chart tab's scroll bars
};

enum : uint16_t {
  CDP_OP_NOTAM_RQST = 0x8070,
  CDP_OP_APT_FREQ_INFO = 0x8038,
  CDP_APT_FIT_NONE = 0,
};

enum : uint32_t {
  CDP_APT_NOTAM_RQST_SIZE = 204,
  CDP_APT_FREQ_RQST_SIZE = 16,
  CDP_APT_NOTAM_ID_SIZE = 5,   // at most 4 identifier characters and the zero
};

#pragma pack(push, 1)
// The FREQUENCY INFORMATION request: the list row at 8, the airport at 12.
struct cdp_apt_freq_rqst {
  uint16_t op;
  uint16_t zero;
  uint32_t page;
  uint8_t row;
  uint8_t pad[3];
  uint32_t apt;
};
#pragma pack(pop)
static_assert(sizeof(cdp_apt_freq_rqst) == CDP_APT_FREQ_RQST_SIZE && offsetof(cdp_apt_freq_rqst, apt) == 12);

// A chart tab's scroll bar: the bar's place and its value (total, visible and first unit).
struct cdp_apt_scrl_geom {
  uint32_t type;   // 79 vertical, 64 horizontal
  int16_t w, h;
  int16_t x, y;
  uint16_t total, vis, first;
};

// What one scroll bar draw computed, for its callers and tests.
struct cdp_apt_scrl_plc {
  int32_t arrow;          // arrow length
  int32_t trk_x, trk_len; // track start and length along the bar
  int32_t thumb_x, thumb_len;
  uint8_t near_clr, far_clr;   // palette colour of each arrow
  uint8_t at_end;
};

extern "C" {
// ---- the page and its dispatchers ----
void cdp_pg_apt_hndlr(cdp_ctx* ctx);
void cdp_pg_apt_chrt(cdp_ctx* ctx);
void cdp_pg_apt_info(cdp_ctx* ctx);
// The handlers of the views (APR, STAR, DP, WX) and chart tabs that other modules provide; a
// view or tab without one is served by the INFO view.
extern cdp_page_hndlr cdp_apt_view_hndlrs[CDP_APT_VIEWS];
extern cdp_page_hndlr cdp_apt_tab_hndlrs[CDP_APT_VIEWS];

// Chart mode is not offered and the INFO view takes its small layout: outside the test and
// configuration modes, on a primary display unit or in system state 1.
bool cdp_apt_small_wnd(void);

// A view (or, with view 2, chart tab) switch of the current airport page instance: queues the
// hand-over op (0x806C or 0x8071) with apt and rtn when the instance is stacked, then reopens
// the page in place of itself.
uint32_t cdp_apt_switch(cdp_ctx* ctx, uint8_t view, uint8_t tab, uint16_t op, uint32_t apt, uint32_t rtn);

// The airport views' common softkeys (rows 50..57 of the information and weather pages): CHRT,
// INFO, DP, STAR, APR and WX hand the airport over to their view (the charts open on
// `chrt_tab`), NOTAM asks for the airport's notices and BACK closes a stacked page. An inert key
// is handled doing nothing; the page's own row and any other row are left to the page.
void cdp_apt_view_skey(cdp_ctx* ctx, uint8_t row, uint8_t own, uint32_t apt, bool stacked, uint8_t chrt_tab);

// ---- the chart tab frame ----
// The zoom that fits a chart of width w (at zoom 1.0) to a window of width wnd_w: 1.0 to 2.75
// in quarter steps, 1.0 when not even 1.0 fits or the width is 0.
double cdp_apt_chrt_fit_zoom(uint32_t w, uint32_t wnd_w);
// The chart's width at zoom 1.0 from its page rectangle at a zoom (at least 1.0).
uint32_t cdp_apt_chrt_width(int32_t left, int32_t right, double zoom);
// The day (1) or night (0) flag from tag 3170 (0 night, 1 day, 2 by analog output 0 against the
// threshold of tag 3172), read now.
uint8_t cdp_apt_chrt_day_flag(void);
// Flips the full-screen byte and stores it under tag 3171; the new byte.
uint8_t cdp_apt_chrt_toggle_full(uint8_t full);
// Queues the NOTAM request for an airport (at the back) and opens the NOTAMS PAGE on top.
uint32_t cdp_apt_notam_rqst(cdp_ctx* ctx, uint32_t apt);
// The placement of a scroll bar drawn from its record; false for a bar too short to hold its
// arrows.
bool cdp_apt_scrl_place(const cdp_apt_scrl_geom* g, bool vert, cdp_apt_scrl_plc* out);
// Draws the bar on the page canvas (the vertical one with x and y exchanged).
void cdp_apt_draw_hscrl(cdp_ctx* ctx, const cdp_apt_scrl_geom* g);
void cdp_apt_draw_vscrl(cdp_ctx* ctx, const cdp_apt_scrl_geom* g);
}
