// A display application for the framework's tests: the build constants of the map display, a
// memory block and screen bitmap in simulated memory, page handlers that record what they
// see, and hooks that record their calls; what the hooks and pages do is set by each test.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cdp_main.h"

namespace app {

constexpr uint32_t TASK = 9;
constexpr int16_t PAGE_H = 686, PAGE_W = 1024;
constexpr uint32_t POOL = 2508800;
constexpr int PAGES = 8;   // test pages H(0)..H(7)

struct seen {
  int page;            // handler index: 0..7 test pages, 100 + row of a page-table page
  uint16_t op;
  cdp_page_inst* inst;
  cdp_msg msg;
  uint8_t shown;
  uint32_t redraws;    // display updates before the handler ran
};

extern std::vector<seen> g_seen;
extern std::vector<std::string> g_hooks;    // hook calls in order
// What a page does when it handles a message (after it is recorded).
extern std::function<void(int page, cdp_ctx* ctx)> g_on_page;
extern std::function<void(cdp_ctx* ctx)> g_on_pre;
extern std::function<void(cdp_ctx* ctx)> g_on_enbl_init;
extern bool g_filter;
extern cdp_page_hndlr g_first_page;   // opened by cdp_app_start
extern bool g_page_list;              // cdp_app_reset runs the page list's start-up

cdp_page_hndlr H(int i);       // test page i
cdp_page_hndlr P(int row);     // page-table page of a row
GFX_bm* screen();
void clear();                  // records and behaviour back to the defaults
size_t hook_count(const std::string& name);

}  // namespace app
