// The chart view of the airport page's chart tabs: the places of the chart window, its scroll
// bars, the scale and the chart list in each layout and display build, the scroll bars' values
// from the chart's page rectangle, the zoom and pan that fit a newly chosen chart, the field
// that stays selected across a layout switch, and when the scale is shown.
#pragma once
#include <cstdint>

#include "cdp_pg_apt.h"
#include "cht_intf.h"

struct cdp_fld_scale_desc;
struct cdp_fld_scale_state;

// The tabs whose chart windows differ.
enum : uint8_t {
  CDP_APT_CHRT_APPR = 0,   // the approach tab: its full-screen window is one pixel wider
  CDP_APT_CHRT_PROC = 1,   // the arrival and departure tabs
  CDP_APT_CHRT_APT = 2,    // the airport chart tab (INFO)
  CDP_APT_CHRT_WX = 3,     // the weather chart tab: its scale box lies lowest in the larger builds
};

// One layout's places (page window coordinates).
struct cdp_apt_chrt_lay {
  int16_t wnd_x, wnd_y, wnd_w, wnd_h;   // chart window
  int16_t vbar_x, vbar_y, vbar_len;
  int16_t hbar_x, hbar_y, hbar_len;
  uint32_t list_code;                   // chart list field
  int16_t list_x, list_y, list_w;
  int16_t scale_w, scale_x, scale_y;
  uint8_t scale_word, scale_byte;       // 0 and 0 normal, 1 and 5 full screen
};

// A fitted chart: its zoom and pan.
struct cdp_apt_chrt_fit {
  double zoom;
  int16_t pan_x, pan_y;
};

extern "C" {
// The places of a tab's layout in display build size (0 to 2), full screen or not, with the
// 59-pixel strip of the charts feature or not; false for an unknown build or tab.
bool cdp_apt_chrt_layout(uint8_t tab, uint8_t size, bool full, bool strip, cdp_apt_chrt_lay* out);
// One scroll bar's value from the chart's extent lo..hi along it, the window's extent vis and
// the pan: total N (the extent, less 1 when even), visible V, first unit F = |V - E| / 2 - pan
// (with E the extent, or N when first_by_total), never below 0. A chart that fits (N <= V) gets
// N := V and F := 0 and is drawn by the tab itself (*own). False (no bar) for an empty extent.
bool cdp_apt_chrt_scrl_val(int32_t lo, int32_t hi, int32_t vis, int32_t pan, bool first_by_total,
                           cdp_apt_scrl_geom* g, bool* own);
// The zoom and pan that fit a newly chosen chart with page rectangle x1, y1, x2, y2 (at zoom) to
// a wnd_w x wnd_h window: an upright chart (width at zoom 1.0 <= its height) by its width and
// centred vertically, any other by its height and panned to the left; zoom 1.0 to 2.75.
cdp_apt_chrt_fit cdp_apt_chrt_fit_new(const int32_t* rect, double zoom, int32_t wnd_w, int32_t wnd_h);
// The selected field after a layout switch from fld (255 none); *crsr_on set when the field
// cursor goes on (full screen: 3 -> 1, 1 and 2 -> 0 with the cursor on; normal: 1 -> 3, any
// other -> 0).
uint8_t cdp_apt_chrt_switch_fld(uint8_t fld, bool to_full, bool* crsr_on);
// The scale is shown only for the sections ALL (1) and PLAN (3).
bool cdp_apt_chrt_has_scale(uint8_t section);
// The scale's reference length: two inches of the display in pixels.
uint16_t cdp_apt_chrt_two_inch(void);
// Draws a scroll bar: by the tab itself when the chart fits (own), else through the scroll-bar
// field of the bar's type.
void cdp_apt_chrt_draw_bar(cdp_ctx* ctx, const cdp_apt_scrl_geom* g, bool vert, bool own);
// The north-south extent of `pixels` screen pixels at the airport on the chart that hdr names
// (the chart task's units); -1.0 when the chart is not geo-referenced.
double cdp_apt_chrt_scale_val(const cht_chrt_hdr* hdr, uint32_t apt, int16_t pixels, bool geo_ref);
// Draws the scale field at (x, y) with its value.
void cdp_apt_chrt_draw_scale(cdp_ctx* ctx, const cdp_fld_scale_desc* desc, int16_t x, int16_t y,
                             cdp_fld_scale_state* st);
}
