// The multi-function display as the popup page tests run it: the page table with the popup
// pages, the CONFIRM page and the ACTIVE FLIGHT PLAN page on their rows, recording pages on the
// other rows and eight recording test pages, and hooks that start the page list.
#pragma once
#include <cstdint>
#include <vector>

#include "cdp_main.h"

namespace mfd {

constexpr uint32_t TASK = 9;
constexpr int PAGES = 8;

struct seen {
  int page;            // 0..7 test pages, 100 + row of a recording page-table page
  uint16_t op;
  cdp_page_inst* inst;
  cdp_msg msg;
};
extern std::vector<seen> g_seen;
// The key codes that the pages left to the application (its default handling steps the pages).
extern std::vector<uint16_t> g_dflt_keys;

cdp_page_hndlr H(int i);                 // test page i
cdp_page_hndlr row(const char* title);   // the handler of a page-table row
void clear();

}  // namespace mfd
