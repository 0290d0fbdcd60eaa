// The page table of the configuration application: 55 pages in 16 groups, the group table in
// the order of the navigation box, and the title page that stands for every page whose own
// handler is not built yet: it takes the whole page area and draws its title.
#include <array>
#include <cstring>
#include <utility>

#include "cfgdisp.h"
#include "cfgdisp_alrt_cnfg.h"
#include "cfgdisp_arfrm.h"
#include "cfgdisp_cal.h"
#include "cfgdisp_io.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_moq.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_serl.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_upld.h"
#include "cfgdisp_vah.h"
#include "cfgdisp_wx.h"
#include "cfgdisp_xpdr.h"
#include "gdi_clr.h"
#include "gfx.h"
#include "res_bank.h"

namespace {

enum : uint32_t { CODE_PAGE = 1252, TITLE_CAP = 12, TITLE_STYLE = 2, TXT_CENTRE = 1 };
enum : uint32_t { UPDATE_MS = 1000, CLR_BLACK = 1, CLR_WHITE = 15 };

void draw_title_page(cdp_ctx* ctx, const cdp_page_inst* p, uint32_t row) {
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  const uint8_t black = static_cast<uint8_t>(gdi_clr_index_map[CLR_BLACK]);
  for (int32_t y = 0; y < p->h && y < s->height; ++y)
    memset(s->pixels + static_cast<size_t>(y) * s->stride, black,
           static_cast<size_t>(p->w < s->stride ? p->w : s->stride));
  GFX_ctx c;
  GFX_init_ctx(&c, s, 0);
  GFX_set_clip(&c, 0, 0, p->w, p->h);
  const uint8_t* font = FNT_get_fnt_hdr(FNT_pick_font(CODE_PAGE, TITLE_CAP, TITLE_STYLE));
  c.fg_color = gdi_clr_index_map[CLR_WHITE];
  c.cur_x = static_cast<int16_t>(p->w / 2);
  c.cur_y = static_cast<int16_t>(p->h / 2);
  if (font) GFX_text(&c, font, cfg_page_tbl[row].title, 0, TXT_CENTRE);
  ctx->cnvs.dirty = 1;
}

}  // namespace

extern "C" void cfg_title_page(cdp_ctx* ctx, uint32_t row) {
  cdp_page_inst* p = ctx->cur;
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_OPEN:
      if (!p) return;
      p->wnd_mode = CDP_WND_SCREEN_BM;
      p->window = ctx->stg_wnd;
      p->x = p->y = 0;
      p->w = ctx->page_w;
      p->h = ctx->page_h;
      cdp_main_set_page_tick(ctx, p, UPDATE_MS);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      if (!p) return;
      draw_title_page(ctx, p, row);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default:
      break;   // keys and the rest: the application's default handling
  }
}

namespace {

template <uint32_t ROW>
void row_page(cdp_ctx* ctx) {
  cfg_title_page(ctx, ROW);
}

template <uint32_t... R>
constexpr auto title_rows(std::integer_sequence<uint32_t, R...>) {
  return std::array<cdp_page_hndlr, sizeof...(R)>{&row_page<R>...};
}

constexpr auto ROW_HNDLRS = title_rows(std::make_integer_sequence<uint32_t, CFG_PAGE_CNT>{});

// Rows whose page is built have their own handler; every other row its title page.
constexpr cdp_page_hndlr h(uint32_t row) {
  switch (row) {
    case CFG_ROW_SYS_STATUS: return cdp_pg_cnfg_sys_sts_hndlr;
    case 1: return cdp_pg_cnfg_time_hndlr;
    case 2: return cdp_pg_cnfg_lght_hndlr;
    case 3: return cdp_pg_cnfg_audio_hndlr;
    case 4: return cdp_pg_cnfg_upload_hndlr;
    case 9: return cdp_pg_cnfg_system_hndlr;
    case 10: return cdp_pg_cnfg_dpath_hndlr;
    case 11: return cdp_pg_cnfg_sys_setup_hndlr;
    case 14: return cdp_pg_cnfg_cdu_sts_hndlr;
    // Maintenance pages.
    case 5: return cdp_pg_file_mngr_hndlr;
    case 6: return cdp_pg_cnfg_term_hndlr;
    case 7: return cdp_pg_cnfg_log_hndlr;
    case 8: return cdp_pg_oem_diag_hndlr;
    case 12: return cdp_pg_cnfg_manifest_hndlr;
    case 15: return cdp_pg_test_key_hndlr;
    case 16: return cdp_pg_test_diag_hndlr;
    case 17: return cdp_pg_test_ethernet_hndlr;
    case 18: return cdp_pg_test_video_hndlr;
    case 43: return cdp_pg_rmt_sts_hndlr;
    case 20: return cdp_pg_cnfg_arfrm;
    // Engine data and calibration pages.
    case 31: return cdp_pg_cnfg_engn_data_hndlr;
    case 47: return cdp_pg_cnfg_fuel_tank_cal_hndlr;
    case 48: return cdp_pg_cnfg_flaps_trim_hndlr;
    case 49: return cdp_pg_cnfg_arfrm_cal_hndlr;
    // Unit pages.
    case 19: return cdp_pg_cnfg_alrt_hndlr;
    case 32: return cdp_pg_cnfg_zok_stat_hndlr;
    case 33: return cdp_pg_cnfg_zok_anlg_hndlr;
    case 35: return cdp_pg_cnfg_xpdr_hndlr;
    case 36: return cdp_pg_cnfg_inputs_hndlr;
    case 37: return cdp_pg_cnfg_vah_hndlr;
    case 50: return cdp_pg_cnfg_hscm_hndlr;
    case 38: return cdp_pg_cnfg_pyb_hndlr;
    case 39: return cdp_pg_cnfg_moq_hndlr;
    case 40: return cdp_pg_moq_sts_hndlr;
    case 41: return cdp_pg_cnfg_hux_hndlr;
    case 42: return cdp_pg_cnfg_wyk12_hndlr;
    case 44: return cdp_pg_cnfg_dru_hndlr;
    case 45: return cdp_pg_cnfg_strm_hndlr;
    case 46: return cdp_pg_cnfg_stec_hndlr;
    // Data concentrator pages.
    case 27: return cdp_pg_cnfg_qun_a429_hndlr;
    case 28: return cdp_pg_cnfg_qun_rs485_hndlr;
    case 29: return cdp_pg_cnfg_qun_io_hndlr;
    case 30: return cdp_pg_cnfg_qun_stat_hndlr;
    // Serial pages of the display units, the integrated units and the transponders.
    case 13: return cdp_pg_cnfg_serl_dsp_hndlr;
    case 21: return cdp_pg_cnfg_serl_pxo_hndlr;
    case 34: return cdp_pg_cnfg_serl_xpdr_hndlr;
    // Integrated unit pages.
    case 22: return cdp_pg_cnfg_pxo_rs485_hndlr;
    case 23: return cdp_pg_cnfg_pxo_io_hndlr;
    case 24: return cdp_pg_cnfg_pxo_hndlr;
    case 25: return cdp_pg_cnfg_pxo_sts_hndlr;
    case 26: return cdp_pg_cnfg_pxo_can_hndlr;
    case CFG_ROW_CONFIRM: return cdp_pg_cnfrm;
    case CFG_ROW_LIST_A: return cdp_cnfg_list_a_pg;
    case CFG_ROW_LIST_B: return cdp_cnfg_list_b_pg;
    case CFG_ROW_PROGRESS: return cdp_cnfg_prgrs_pg;
    default: return ROW_HNDLRS[row];
  }
}

}  // namespace

extern "C" {

const cfg_page_row cfg_page_tbl[CFG_PAGE_CNT] = {
    {h(0), 0, "SYSTEM STATUS"},
    {h(1), 0, "TIME CONFIGURATION"},
    {h(2), 0, "LIGHTING CONFIGURATION"},
    {h(3), 0, "SYSTEM AUDIO"},
    {h(4), 0, "SYSTEM UPLOAD"},
    {h(5), 0, "FILE MANAGER"},
    {h(6), 0, "DIAGNOSTICS TERMINAL"},
    {h(7), 0, "MAINTENANCE LOG"},
    {h(8), 0, "OEM DIAGNOSTICS"},
    {h(9), 0, "SYSTEM CONFIGURATION"},
    {h(10), 0, "SYSTEM DATA PATH CONFIGURATION"},
    {h(11), 0, "SYSTEM SETUP"},
    {h(12), 0, "MANIFEST CONFIGURATION"},
    {h(13), 1, "SERIAL CONFIGURATION"},
    {h(14), 1, "CDU STATUS PAGE"},
    {h(15), 1, "KEY TEST"},
    {h(16), 1, "DIAGNOSTICS"},
    {h(17), 1, "ETHERNET TEST"},
    {h(18), 1, "VIDEO TEST"},
    {h(19), 1, "ALERT CONFIGURATION"},
    {h(20), 1, "AIRFRAME CONFIGURATION"},
    {h(21), 2, "SERIAL CONFIGURATION"},
    {h(22), 2, "PXO RS-485 CONFIGURATION"},
    {h(23), 2, "PXO I/O CONFIGURATION"},
    {h(24), 2, "PXO CONFIGURATION"},
    {h(25), 2, "PXO STATUS PAGE"},
    {h(26), 2, "PXO CAN CONFIGURATION"},
    {h(27), 3, "QUN ARINC 429 CONFIGURATION"},
    {h(28), 3, "QUN RS-485 CONFIGURATION"},
    {h(29), 3, "QUN I/O CONFIGURATION"},
    {h(30), 3, "QUN STATUS PAGE"},
    {h(31), 4, "ENGINE CONFIGURATION"},
    {h(32), 4, "ZOK STATUS PAGE"},
    {h(33), 4, "ZOK CONFIGURATION"},
    {h(34), 5, "SERIAL CONFIGURATION"},
    {h(35), 5, "TRANSPONDER CONFIGURATION"},
    {h(36), 6, "INPUTS CONFIGURATION"},
    {h(37), 6, "VAH / KAZ CALIBRATION"},
    {h(38), 7, "PYB CONFIGURATION"},
    {h(39), 8, "MOQ CONFIGURATION"},
    {h(40), 8, "MOQ STATUS"},
    {h(41), 9, "HUX CONFIGURATION"},
    {h(42), 10, "WYK12 CONFIGURATION"},
    {h(43), 11, "REMOTE STATUS"},
    {h(44), 12, "DRU CONFIGURATION"},
    {h(45), 13, "STORMSCOPE\xAE CONFIGURATION"},
    {h(46), 13, "S-TEC\xAE CONFIGURATION"},
    {h(47), 14, "FUEL TANK CALIBRATION"},
    {h(48), 14, "FLAPS & TRIM CALIBRATION"},
    {h(49), 14, "AIRFRAME CALIBRATION"},
    {h(50), 14, "HSCM CALIBRATION"},
    {h(51), 15, "CNFRM PAGE"},
    {h(52), 15, "LIST PAGE"},
    {h(53), 15, "LIST PAGE"},
    {h(54), 15, "PROGRESS"},
};

// Row order is the order of the navigation box; rows 11 and 12 hold groups 12 and 11.
const cfg_grp_row cfg_grp_tbl[CFG_GRP_CNT] = {
    {0, 0, 3996},  {1, 0, 1880},  {2, 0, 1963},  {3, 0, 3899},  {4, 0, 1895},  {5, 0, 2161},
    {6, 0, 2065},  {7, 0, 1837},  {8, 0, 1955},  {9, 0, 1989},  {10, 0, 1868}, {12, 0, 2177},
    {11, 0, 3561}, {13, 0, 3040}, {14, 0, 707},  {15, 255, 2973},
};

// Message references of the handlers: the table rows in order, then the page-menu pop-up, which
// is no row of the table.
static const std::array<cdp_page_hndlr, CFG_PAGE_CNT + 1> REFS = [] {
  std::array<cdp_page_hndlr, CFG_PAGE_CNT + 1> r{};
  for (uint32_t i = 0; i < CFG_PAGE_CNT; ++i) r[i] = h(i);
  r[CFG_PAGE_CNT] = cdp_cnfg_page_menu_pg;
  return r;
}();
const cdp_page_hndlr* const cdp_app_page_refs = REFS.data();
const uint32_t cdp_app_page_ref_cnt = CFG_PAGE_CNT + 1;

}  // extern "C"
