// The page table's handlers of the multi-function display: the popup and flight-plan pages of
// their own module, the CONFIRM popup, and for every other row a title page that draws its title
// over the whole page area and takes no entry (a popup's closes on CLR or the FMS knob press). Also the pages that the configured airframe
// enables.
#include <array>
#include <cstring>
#include <utility>

#include "cdp_cnvs_utl.h"
#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_page_sttng.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_proc.h"
#include "cdp_pg_notam.h"
#include "cdp_pg_map.h"
#include "cdp_pg_nrst.h"
#include "cdp_pg_wpt.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_syn_map.h"
#include "cdp_pg_syn_deice.h"
#include "cdp_pg_syn_ecs.h"
#include "cdp_pg_syn_elec.h"
#include "cdp_pg_syn_engmnt.h"
#include "cdp_pg_syn_fuel.h"
#include "cdp_pg_syn_stat.h"
#include "cdp_pg_syn2_elec.h"
#include "cdp_pg_syn2_fuel.h"
#include "cdp_pg_syn2_gen.h"
#include "gfx.h"
#include "iop_arfrm_cnfg.h"
#include "mapdisp.h"
#include "res_bank.h"

namespace {

enum : uint32_t { CODE_PAGE = 1252, TITLE_CAP = 12, TITLE_STYLE = 2, TXT_CENTRE = 1, TITLE_BASELINE = 40 };
enum : uint32_t { UPDATE_MS = 1000 };

// Opens a title page: the whole page area on the shared screen bitmap; a page of a group carries
// the standard softkeys, a popup the popup mark.
void open_title_page(cdp_ctx* ctx, cdp_page_inst* p, uint32_t row) {
  p->wnd_mode = CDP_WND_SCREEN_BM;
  p->window = ctx->stg_wnd;
  p->x = p->y = 0;
  p->w = ctx->page_w;
  p->h = ctx->page_h;
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  if (cdp_page_list_rows[row].group == CDP_GRP_POPUP)
    cdp_page_set_popup(p);
  else
    cdp_skey_init_page(ctx, nullptr, 0, 0, 1);
}

void draw_title_page(cdp_ctx* ctx, const cdp_page_inst* p) {
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  const uint8_t black = cdp_clr_black(), white = cdp_clr_white();
  for (int32_t y = 0; y < p->h && y < s->height; ++y)
    memset(s->pixels + static_cast<size_t>(y) * s->stride, black, static_cast<size_t>(p->w < s->stride ? p->w : s->stride));
  GFX_ctx c;
  GFX_init_ctx(&c, s, 0);
  GFX_set_clip(&c, 0, 0, p->w, p->h);
  char title[CDP_PAGE_TITLE_SIZE] = {};
  uint16_t txt = 0;
  cdp_page_list_get_title(p, &txt, title);
  const uint8_t* font = FNT_get_fnt_hdr(FNT_pick_font(CODE_PAGE, TITLE_CAP, TITLE_STYLE));
  c.fg_color = white;
  c.cur_x = static_cast<int16_t>(p->w / 2);
  c.cur_y = static_cast<int16_t>(p->h / 2);
  if (font) GFX_text(&c, font, title, 0, TXT_CENTRE);
  ctx->cnvs.dirty = 1;
}

// A popup title page closes on CLR or the FMS knob press, as every popup does; a page of a group
// leaves its keys to the application.
bool closes_popup(const cdp_ctx* ctx, const cdp_page_inst* p) {
  const uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  return cdp_page_is_popup(p) && (code == MFD_KEY_CLR || code == MFD_KEY_FMS_PRESS);
}

void title_page(cdp_ctx* ctx, uint32_t row) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_OPEN:
      if (!p) return;
      open_title_page(ctx, p, row);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      if (!p) return;
      draw_title_page(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && closes_popup(ctx, p)) {
        cdp_main_goto_page(ctx, 1, nullptr, 0);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;   // other keys: the application's default handling
    default:
      break;
  }
}

template <uint32_t ROW>
void row_page(cdp_ctx* ctx) {
  title_page(ctx, ROW);
}

template <uint32_t... R>
constexpr auto title_rows(std::integer_sequence<uint32_t, R...>) {
  return std::array<cdp_page_hndlr, sizeof...(R)>{&row_page<R>...};
}

}  // namespace

namespace {

constexpr std::array<cdp_page_hndlr, CDP_PAGE_CNT> make_rows() {
  auto r = title_rows(std::make_integer_sequence<uint32_t, CDP_PAGE_CNT>{});
  r[MFD_ROW_NAV_MAP] = cdp_pg_map_nav;
  r[MFD_ROW_APT_INFO] = cdp_pg_apt_hndlr;
  r[MFD_ROW_INT_INFO] = cdp_pg_wpt_int_hndlr;
  r[MFD_ROW_INT_INFO + 1] = cdp_pg_wpt_ndb_hndlr;
  r[MFD_ROW_INT_INFO + 2] = cdp_pg_wpt_vor_hndlr;
  r[MFD_ROW_INT_INFO + 3] = cdp_pg_wpt_usr_hndlr;
  r[MFD_ROW_STRM] = cdp_pg_map_strm;
  r[MFD_ROW_DL_WX] = cdp_pg_map_dl_wx;
  r[MFD_ROW_TERR] = cdp_pg_map_terr;
  r[MFD_ROW_TRFC] = cdp_pg_map_trfc;
  r[MFD_ROW_WX_RDR] = cdp_pg_map_wx_rdr;
  r[MFD_ROW_NRST_APT] = cdp_pg_nrst_apt_hndlr;
  r[MFD_ROW_NRST_APT + 1] = cdp_pg_nrst_int_hndlr;
  r[MFD_ROW_NRST_APT + 2] = cdp_pg_nrst_ndb_hndlr;
  r[MFD_ROW_NRST_APT + 3] = cdp_pg_nrst_vor_hndlr;
  r[MFD_ROW_NRST_APT + 4] = cdp_pg_nrst_usr_hndlr;
  r[MFD_ROW_NRST_APT + 5] = cdp_pg_nrst_freq_hndlr;
  r[MFD_ROW_NRST_APT + 6] = cdp_pg_nrst_sua_hndlr;
  r[CDP_SYN_MAP_ROW] = cdp_pg_syn_map_hndlr;
  r[MFD_ROW_SYS_FIRST] = cdp_pg_syn_stat_hndlr;
  r[MFD_ROW_SYS_FIRST + 1] = cdp_pg_syn_ecs_hndlr;
  r[MFD_ROW_SYS_FIRST + 2] = cdp_pg_syn_elec_hndlr;
  r[MFD_ROW_SYS_FIRST + 3] = cdp_pg_syn_fuel_hndlr;
  r[MFD_ROW_SYS_FIRST + 4] = cdp_pg_syn_deice_hndlr;
  r[MFD_ROW_SYS_31_LAST] = cdp_pg_syn_engmnt_hndlr;
  r[MFD_ROW_SYS_29_FIRST] = cdp_pg_syn2_elec_hndlr;
  r[MFD_ROW_SYS_29_FIRST + 1] = cdp_pg_syn2_fuel_hndlr;
  r[MFD_ROW_SYS_LAST] = cdp_pg_syn2_gen_hndlr;
  r[38] = cdp_pg_fpl_actv_hndlr;
  r[MFD_ROW_ENGINE] = cdp_pg_engn_hndlr;
  r[41] = cdp_pg_appr;
  r[42] = cdp_pg_arvl;
  r[43] = cdp_pg_dprt;
  r[45] = cdp_pg_actv_leg_hndlr;
  r[46] = cdp_pg_chart_setup_hndlr;
  r[47] = cdp_pg_confirm_hndlr;
  r[52] = cdp_pg_dup_waas_hndlr;
  r[MFD_ROW_DUP_WPT] = cdp_pg_dup_wpt_hndlr;
  r[MFD_ROW_DIRECT_TO] = cdp_pg_direct_to_hndlr;
  r[54] = fpl_list_pg_hndlr;
  r[55] = cdp_pg_closest_pt_hndlr;
  r[56] = cdp_pg_freq_info_hndlr;
  r[59] = fpl_list2_pg_hndlr;
  r[60] = cdp_pg_map_setup_hndlr;
  r[MFD_ROW_PAGE_MENU] = cdp_pg_page_menu_hndlr;
  r[62] = cdp_pg_prll_trk_hndlr;
  r[66] = cdp_pg_sar_hndlr;
  r[68] = cdp_pg_taws_adv_hndlr;
  r[69] = cdp_pg_notam;
  r[MFD_ROW_WPT_INFO] = cdp_pg_wpt_info_hndlr;
  r[MFD_ROW_WPT_SEL] = cdp_pg_wpt_sel_hndlr;
  r[72] = cdp_pg_wx_plan_setup;
  r[73] = cdp_pg_wx_lgnd;
  return r;
}

constexpr std::array<cdp_page_hndlr, CDP_PAGE_CNT> ROWS = make_rows();

}  // namespace

// ---- page table, references and enabled pages ----

extern "C" {
const cdp_page_hndlr* const cdp_app_page_hndlrs = ROWS.data();
// Every handler a message may name is a row of the table.
const cdp_page_hndlr* const cdp_app_page_refs = ROWS.data();
const uint32_t cdp_app_page_ref_cnt = CDP_PAGE_CNT;
}

extern "C" cdp_page_hndlr cdp_mfd_row_hndlr(uint32_t row) { return row < CDP_PAGE_CNT ? ROWS[row] : nullptr; }

extern "C" void cdp_mfd_enbl_pages(void) {
  const uint8_t arfrm = iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : uint8_t{MFD_ARFRM_NONE};
  for (uint32_t r = MFD_ROW_SYS_FIRST; r <= MFD_ROW_SYS_LAST; ++r) {
    bool on = (arfrm == MFD_ARFRM_31 && r <= MFD_ROW_SYS_31_LAST) || (arfrm == MFD_ARFRM_29 && r >= MFD_ROW_SYS_29_FIRST);
    cdp_page_list_enable(ROWS[r], on ? 1 : 0);
  }
}

extern "C" void cdp_app_page_enbl_init(cdp_ctx*) {
  cdp_page_sttng_init();
  cdp_mfd_enbl_pages();
}
