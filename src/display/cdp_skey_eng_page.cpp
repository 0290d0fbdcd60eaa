// The engine softkeys over the framework's page table: the engine data page found by its title
// and the systems pages by their rows, opened and closed by the engine actions.
#include <cstring>

#include "cdp_page_list.h"
#include "cdp_skey_std.h"

namespace {

cdp_page_hndlr row_hndlr(int32_t row) {
  return row >= 0 && row < static_cast<int32_t>(CDP_PAGE_CNT) ? cdp_app_page_hndlrs[row] : nullptr;
}

cdp_page_hndlr page_titled(const char* title) {
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i)
    if (strcmp(cdp_page_list_rows[i].title, title) == 0) return cdp_app_page_hndlrs[i];
  return nullptr;
}

const cdp_skey_eng_pages PAGES = {row_hndlr, page_titled};

}  // namespace

extern "C" void cdp_skey_eng_act(cdp_ctx* ctx) { cdp_skey_eng_run(ctx, &PAGES); }

extern "C" void cdp_skey_eng_menu(cdp_ctx* ctx) { cdp_skey_eng_menu_run(ctx, &PAGES); }
