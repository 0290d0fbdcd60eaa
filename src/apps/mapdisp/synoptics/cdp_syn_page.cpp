// The set-up that the synoptic pages share: window, softkeys, the SYNOPTIC MAP popup over them
// and the black page background.
#include "cdp_syn_page.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_pg_syn_map.h"
#include "cdp_skey.h"
#include "gdi_draw_util.h"
#include "gdi_usr.h"
#include "sys_usr.h"
#include "utl.h"

namespace {

struct wnd_lay {
  int16_t x, w, h;
};
constexpr wnd_lay WND[CDP_SYN_PAGE_SIZES] = {{151, 873, 686}, {279, 745, 686}, {279, 745, 714}};
constexpr uint32_t BLACK = 0xFF000000u;

}  // namespace

extern "C" uint8_t cdp_syn_page_size(void) {
  const uint8_t s = SYS_get_dspl_size();
  return s < CDP_SYN_PAGE_SIZES ? s : 0;
}

extern "C" void cdp_syn_page_set_wnd(cdp_ctx* ctx, uint8_t size) {
  const wnd_lay& w = WND[size < CDP_SYN_PAGE_SIZES ? size : 0];
  cdp_cnvs_utl_set_page_wnd(ctx, w.x, 0, w.w, w.h, CDP_WND_CMP);
}

extern "C" void cdp_syn_page_init_skeys(cdp_ctx* ctx, uint8_t row) {
  cdp_page_inst* p = ctx->cur;
  cdp_skey_init_page(ctx, nullptr, 0, CDP_SYN_PAGE_SKEY_LEVEL, 1);
  cdp_skey_set_menu(ctx, CDP_SYN_PAGE_SKEY_LEVEL);
  if (!p || !p->skey_rows || row >= p->skey_row_cnt) return;
  const uint8_t pos = static_cast<const cdp_skey_row*>(p->skey_rows)[row].pos;
  if (pos >= 1 && pos <= CDP_SKEY_SLOTS) p->skey_hl_slot = uint8_t(pos - 1);
}

extern "C" void cdp_syn_page_open_popup(cdp_ctx* ctx, uint8_t row) {
  cdp_syn_page_open_popup_with(ctx, nullptr, 0, CDP_SYN_PAGE_SKEY_LEVEL, row);
}

extern "C" void cdp_syn_page_open_popup_with(cdp_ctx* ctx, const cdp_skey_row* rows, uint8_t extra, uint8_t level,
                                             uint8_t row) {
  cdp_syn_map_set_skeys(rows, extra, level, row);
  cdp_main_goto_page(ctx, 0, cdp_pg_syn_map_hndlr, 0);
}

extern "C" void cdp_syn_page_fmt(char* out, uint32_t size, const char* format, bool valid, float value,
                                 const char* unreadable) {
  if (!out || size == 0) return;
  if (valid && format && utl_snprintf(out, int32_t(size), format, double(value)) >= 0) return;
  const bool fits = unreadable && strlen(unreadable) < size;
  utl_snprintf(out, int32_t(size), "%s", fits ? unreadable : "");
}

extern "C" void cdp_syn_page_fill_black(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p) return;
  // The page's own window first: the fill opens the page's drawing, and whatever the display
  // drew since the page last drew may have left the projection of the whole window behind.
  cdp_cnvs_utl_sel_page(ctx, p);
  gdi_usr_color_u32(BLACK);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_vertex3f(p->w, 0, 0);
  gdi_usr_vertex3f(p->w, p->h, 0);
  gdi_usr_vertex3f(0, p->h, 0);
  gdi_usr_end();
}
