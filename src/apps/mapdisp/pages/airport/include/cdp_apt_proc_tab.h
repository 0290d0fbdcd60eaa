// The airport page's procedure chart tabs in chart mode: APPROACH, ARRIVAL and DEPARTURE
// INFORMATION. Each lists the selected airport's procedure charts of its kind, shows the chosen
// one in a chart window, keeps the procedure page's selection in step with the chart, loads the
// chart's procedure, and shows the chart of the flight plan's procedure, opening the chart list
// once for every new flight-plan procedure so that the pilot confirms the chart.
#pragma once
#include <cstdint>

#include "cdp_apt_chrt_view.h"
#include "cdp_main.h"

enum : uint8_t {
  CDP_APT_PROC_APPR = 0,   // members: the chart task's kinds 0, 1 and 2
  CDP_APT_PROC_ARVL = 1,
  CDP_APT_PROC_DPRT = 2,
  CDP_APT_LIST_NOT_DONE = 0,   // flight-plan chart confirmation
  CDP_APT_LIST_CONFIRMED = 1,
  CDP_APT_LIST_OPENED = 0xFF,
  CDP_APT_PROC_MENU_ITEMS = 12,
};

enum : uint16_t { CDP_OP_APPR_CHRT_HAND_OVER = 0x8072 };

// What a procedure tab shows, for its tests.
struct cdp_apt_proc_tab_view {
  uint8_t member;
  uint32_t apt;
  uint8_t stacked, full, strip;
  int16_t count;            // charts of the kind (0 none)
  int16_t index;            // the selected chart
  uint8_t option;           // the chart view option in force (255 none)
  const char* first_title;  // the list's first item ("NONE" without charts)
  cdp_apt_chrt_lay lay;
  double zoom;
  int16_t pan_x, pan_y;
  uint8_t list_state;       // of the member's flight-plan chart confirmation
  int16_t confirmed_index;
  uint8_t fit_pending;
  const uint8_t* menu_flags;   // 12 items
  uint8_t cht_loading, cht_na; // the chart window's status: loading, and nothing to show
};

extern "C" {
void cdp_apt_appr_tab(cdp_ctx* ctx);
void cdp_apt_arvl_tab(cdp_ctx* ctx);
void cdp_apt_dprt_tab(cdp_ctx* ctx);
// The tab's data when the page is the airport page on a procedure tab; false otherwise.
bool cdp_apt_proc_tab_view_of(const cdp_page_inst* p, cdp_apt_proc_tab_view* out);
}
