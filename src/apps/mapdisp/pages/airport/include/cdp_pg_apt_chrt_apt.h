// The airport page's own chart tabs in chart mode: INFO (the airport's charts with the airport
// panel, a full-screen layout) and WX (the same charts with the METAR and TAF lists).
#pragma once
#include <cstdint>

#include "cdp_apt_chrt_view.h"
#include "cdp_main.h"
#include "cht_intf.h"

enum : uint8_t {
  CDP_APT_CHRT_KIND_APT = 3,   // the chart task's kind of the airport's own charts
  CDP_APT_OPT_ALL = 59,
  CDP_APT_OPT_HEADER = 60,
  CDP_APT_OPT_PLAN = 61,
  CDP_APT_OPT_PROFILE = 62,
  CDP_APT_OPT_MINIMUMS = 63,
  CDP_APT_OPT_NONE = 255,
};

// What a chart tab shows, for its tests.
struct cdp_apt_chrt_tab_view {
  uint8_t wx;                 // the WX tab
  uint32_t apt, prev_apt;
  uint8_t stacked, full, strip;
  int16_t count;              // charts of the airport (0 none)
  int16_t index;              // the selected chart
  uint8_t option;             // the chart view option in force
  const char* first_title;    // the chart selection's first item ("NONE" without charts)
  cdp_apt_chrt_lay lay;
  double zoom;
  int16_t pan_x, pan_y;
  const char* metar;          // the WX tab's texts
  const char* taf;
  // The INFO tab's runway and frequency panel.
  int16_t rnwy_cnt, rnwy_idx;
  char rnwy_txt[8];
  int16_t freq_total;         // communication frequencies and landing aids
  uint8_t comm_cnt;
  // The chart window's status (filled by the view accessor): loading, and nothing to show.
  uint8_t cht_loading, cht_na;
};

extern "C" {
void cdp_pg_apt_chrt_info(cdp_ctx* ctx);
void cdp_pg_apt_chrt_wx(cdp_ctx* ctx);
// The tab's data when the page is the airport page on one of these tabs; false otherwise.
bool cdp_pg_apt_chrt_tab_view_of(const cdp_page_inst* p, cdp_apt_chrt_tab_view* out);
// A chart's section for a chart view option (59..63 -> 1..5, else 0).
uint8_t cdp_apt_chrt_section(uint8_t option);
}
