// What the airport page's chart tabs share (the procedure tabs and the airport's own INFO and WX
// tabs): the chart list's texts, the places of the chart window, its scroll bars and scale in the
// layout in force, the airport and chart window drawing, the scroll bars of the chart shown, the
// zoom that fits the chart's width, the keys that close a stacked tab or go to the chart window,
// the frame's softkeys, the NOTAM request, the layout switch and the airport shown.
#pragma once
#include <cstdint>

#include "cdp_apt_chrt_view.h"
#include "cdp_fld_cht.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_wpt.h"
#include "cdp_main.h"
#include "cht_intf.h"

constexpr uint32_t CDP_APT_CHRT_TITLE_LEN = 256;   // a chart list item's text

#pragma pack(push, 1)
// The chart window field and its place.
struct cdp_apt_chrt_wnd_rec {
  cdp_fld_cht_desc d;
  uint32_t pos;
};
struct cdp_apt_chrt_wnd_list {
  cdp_apt_chrt_wnd_rec wnd;
  uint32_t end;
};
// The airport's symbol and use beside its identifier.
struct cdp_apt_chrt_smbl_rec {
  cdp_fld_wpt_smbl_desc d;
  uint32_t pos;
};
struct cdp_apt_chrt_use_rec {
  cdp_fld_wpt_info_desc d;
  uint32_t pos;
};
struct cdp_apt_chrt_apt_list {
  cdp_apt_chrt_smbl_rec smbl;
  cdp_apt_chrt_use_rec use;
  uint32_t end;
};
#pragma pack(pop)

extern "C" {
// The chart list's item texts from the n chart records delivered (at most CHT_LIST_MAX taken);
// the count of charts. Without charts the list's one item is "NONE" and the option softkeys
// (ALL to FIT) are greyed.
int16_t cdp_apt_chrt_tab_titles(cdp_ctx* ctx, cht_chrt_ent* recs, char (*titles)[CDP_APT_CHRT_TITLE_LEN],
                                const char** items, int32_t n);
// The chart window, the scroll bars and the scale description at the places of layout l.
void cdp_apt_chrt_tab_place(const cdp_apt_chrt_lay* l, cdp_apt_chrt_wnd_list* wnd, cdp_apt_scrl_geom* vbar,
                            cdp_apt_scrl_geom* hbar, cdp_fld_scale_desc* scale_d);
// Draws the airport's symbol and use (not in full screen) and the chart window.
void cdp_apt_chrt_tab_draw_apt(cdp_ctx* ctx, bool full, const cdp_apt_chrt_apt_list* list, uint32_t* apt);
void cdp_apt_chrt_tab_draw_wnd(cdp_ctx* ctx, const cdp_apt_chrt_wnd_list* wnd, cdp_fld_cht_state* cht);
// The scroll bars of the chart of header h in layout l at the pan; the horizontal bar's first
// unit by the chart's total extent when h_by_total.
void cdp_apt_chrt_tab_bars(cdp_ctx* ctx, const cht_chrt_hdr* h, const cdp_apt_chrt_lay* l, int16_t pan_x,
                           int16_t pan_y, bool h_by_total, cdp_apt_scrl_geom* vbar, cdp_apt_scrl_geom* hbar);
// The zoom that fits the width of the chart of header h (drawn at zoom) to a window wnd_w wide.
double cdp_apt_chrt_tab_width_zoom(const cht_chrt_hdr* h, double zoom, int16_t wnd_w);
// Closes the tab (back to the page below).
void cdp_apt_chrt_tab_close(cdp_ctx* ctx);
// A stacked tab with the cursor off closes on CLR, and with no field selected on ENT, the outer
// knob or the inner knob off the chart list (on_list: the inner knob on it). True when it did.
bool cdp_apt_chrt_tab_key_closes(cdp_ctx* ctx, uint16_t code, bool stacked, bool on_list);
// A key that no field took goes to the chart window (ENT, the joystick, RNG) while there are
// charts; the window's zoom and pan come back into *zoom, *pan_x, *pan_y. True when it went.
bool cdp_apt_chrt_tab_chart_key(cdp_ctx* ctx, uint16_t code, int16_t count, const cdp_apt_chrt_wnd_list* wnd,
                                cdp_fld_cht_state* cht, double* zoom, int16_t* pan_x, int16_t* pan_y);
// The frame's softkeys with own_row selected; the WX tab (own_wx) keeps WX and greys the
// full-screen key; BACK on a stacked tab.
void cdp_apt_chrt_tab_skeys(cdp_ctx* ctx, uint8_t own_row, bool own_wx, bool full, bool stacked);
// A softkey that is not selectable does nothing (true: the message is taken); the tab's own key
// and the chart mode key always act.
bool cdp_apt_chrt_tab_skey_inert(cdp_ctx* ctx, uint8_t row, uint8_t own_row);
// The NOTAM request of the tab's airport.
void cdp_apt_chrt_tab_notam(cdp_ctx* ctx, uint32_t apt);
// The layout switch to full screen (full) or back: the setting stored, the frame to be drawn
// again, the tab's layout and fields set up again by relayout(ctx, tab), the selected field
// carried over (with the field cursor on where the switch puts it on).
void cdp_apt_chrt_tab_relayout(cdp_ctx* ctx, uint8_t full, uint8_t* full_redraw, void (*relayout)(cdp_ctx*, void*),
                               void* tab);
// Another airport for the tab (a menu's departure or destination): the group stops following the
// nearest airport and the cursor goes on; an airport other than *shown becomes *shown and the
// selection slot's (true).
bool cdp_apt_chrt_tab_take_apt(cdp_ctx* ctx, uint32_t apt, uint32_t* shown);
// The airport a tab opens on: apt, or when that is no airport the database's default airport,
// which the selection slot takes.
uint32_t cdp_apt_chrt_tab_apt_or_dflt(uint32_t apt);
}
