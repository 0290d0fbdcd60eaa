// The airport page's WX view: WEATHER INFORMATION of the selected airport, its METAR and TAF as
// two scrolling text lists beside a map window on the airport.
#pragma once
#include <cstdint>

#include "cdp_main.h"

// What the view shows, for its tests.
struct cdp_apt_wx_view {
  uint32_t apt;
  uint32_t prev_apt;
  uint8_t prev_sel;
  uint32_t rtn;
  uint8_t charts, stacked;
  const char* metar;
  const char* taf;
  int32_t metar_lines, taf_lines;
};

extern "C" {
void cdp_pg_apt_wx(cdp_ctx* ctx);
// The view's data when the page is the airport page in the WX view; false otherwise.
bool cdp_pg_apt_wx_view_of(const cdp_page_inst* p, cdp_apt_wx_view* out);
}
