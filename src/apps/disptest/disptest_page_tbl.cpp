// The page table of the test-code application: 49 rows, the test pages of group 0 (rows 0 to 41)
// that the inner knob steps through and the popups of group 1 (rows 42 to 48) that pages open;
// the group table, the per-page settings and the handlers that page messages may name. A test
// page that this build has not got shows its title.
#include <cstring>

#include "cdp_mfd_pages.h"
#include "cdp_page_list.h"
#include "cdp_pg_popup.h"
#include "cdp_pg_test_3d_flds.h"
#include "cdp_pg_test_cht_mf.h"
#include "cdp_pg_test_fil.h"
#include "cdp_pg_test_gdi.h"
#include "cdp_pg_test_gfx.h"
#include "cdp_pg_test_geo.h"
#include "cdp_pg_test_mrvdrv.h"
#include "cdp_pg_test_cht_tpc.h"
#include "cdp_pg_test_mpm.h"
#include "cdp_pg_test_list.h"
#include "cdp_pg_test_reg.h"
#include "cdp_pg_test_utl.h"
#include "cdp_pg_test_wyk12.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "iop_test.h"

namespace {

// A title page: one handler per row, so that the handler names its row.
template <int R>
void title_pg(cdp_ctx* ctx) {
  cdp_test_title_pg_hndlr(ctx);
}

}  // namespace

extern "C" {

const tst_page_row tst_page_tbl[TST_PAGE_CNT] = {
    {cdp_pg_test_gauge_3d_hndlr, TST_GRP_TEST, "3D GAUGES"},
    {cdp_pg_test_gauge_2d_hndlr, TST_GRP_TEST, "2D GAUGES"},
    {cdp_pg_test_pict_viewer_hndlr, TST_GRP_TEST, "PICTURE VIEWER"},
    {cdp_pg_test_mdb_hndlr, TST_GRP_TEST, "MDB MAIN TEST"},
    {cdp_pg_test_3d_hndlr, TST_GRP_TEST, "3D TEST"},
    {cdp_pg_test_syn_hndlr, TST_GRP_TEST, "SYNOPTICS"},
    {cdp_pg_test_gfx_hndlr, TST_GRP_TEST, "GFX TEST"},
    {cdp_pg_test_log_hndlr, TST_GRP_TEST, "LOG TEST"},
    {iop_test_pg_hndlr, TST_GRP_TEST, "IOP TEST"},
    {cdp_pg_test_verify_hndlr, TST_GRP_TEST, "VERIFICATION TEST"},
    {cdp_pg_test_tdb_hndlr, TST_GRP_TEST, "TDB TEST"},
    {cdp_pg_test_prx_hndlr, TST_GRP_TEST, "PRX TEST"},
    {cdp_pg_test_cdp_core_hndlr, TST_GRP_TEST, "CDP CORE TEST"},
    {cdp_pg_test_cdp_2d_flds_hndlr, TST_GRP_TEST, "CDP 2D FLDS TEST"},
    {cdp_pg_test_dbm_hndlr, TST_GRP_TEST, "DBM TEST"},
    {cdp_pg_test_reg_hndlr, TST_GRP_TEST, "REG TEST"},
    {cdp_pg_test_mpm_hndlr, TST_GRP_TEST, "MPM TEST"},
    {cdp_pg_test_geo_hndlr, TST_GRP_TEST, "GEO TEST"},
    {cdp_pg_test_fil_hndlr, TST_GRP_TEST, "FIL TEST"},
    {cdp_pg_test_rtl_hndlr, TST_GRP_TEST, "RTL TEST"},
    {cdp_pg_test_m3d_hndlr, TST_GRP_TEST, "M3D TEST"},
    {cdp_pg_test_gdi_hndlr, TST_GRP_TEST, "GDI TEST"},
    {cdp_pg_test_wyk12_hndlr, TST_GRP_TEST, "WYK12 Intf. TEST"},
    {cdp_pg_test_brv_hndlr, TST_GRP_TEST, "BRV TEST"},
    {cdp_pg_test_pvt_hndlr, TST_GRP_TEST, "PVT TEST"},
    {cdp_pg_test_mem_hndlr, TST_GRP_TEST, "MEM TEST"},
    {cdp_pg_test_cpu_hndlr, TST_GRP_TEST, "CPU TEST"},
    {cdp_pg_test_hwm_hndlr, TST_GRP_TEST, "HWM TEST"},
    {cdp_pg_test_utl_hndlr, TST_GRP_TEST, "UTL TEST"},
    {cdp_pg_test_sys_hndlr, TST_GRP_TEST, "SYS TEST"},
    {cdp_pg_test_nav_hndlr, TST_GRP_TEST, "NAV TEST"},
    {cdp_pg_test_udb_hndlr, TST_GRP_TEST, "UDB TEST"},
    {cdp_pg_test_fnt_hndlr, TST_GRP_TEST, "FNT TEST"},
    {cdp_pg_test_bmp_hndlr, TST_GRP_TEST, "BMP TEST"},
    {cdp_pg_test_txt_hndlr, TST_GRP_TEST, "TXT TEST"},
    {cdp_pg_test_tsk_hndlr, TST_GRP_TEST, "TSK TEST"},
    {cdp_pg_test_mth_hndlr, TST_GRP_TEST, "MTH TEST"},
    {cdp_pg_test_adb_hndlr, TST_GRP_TEST, "ADB TEST"},
    {cdp_pg_test_ttf_hndlr, TST_GRP_TEST, "TTF TEST"},
    {cdp_pg_test_cht_mf_hndlr, TST_GRP_TEST, "CHT OS WRAPPER TEST"},
    {cdp_pg_test_mrvdrv_hndlr, TST_GRP_TEST, "MRVDRV TEST"},
    {cdp_pg_test_cht_tpc_hndlr, TST_GRP_TEST, "CHT TEST"},
    {cdp_pg_test_cdp_3d_flds_hndlr, TST_GRP_POPUP, "CDP 3D FLDS TEST"},
    {cdp_pg_test_cdp_3d_flds_popup_hndlr, TST_GRP_POPUP, "CDP 3D FLDS POPUP"},
    {cdp_pg_confirm_hndlr, TST_GRP_POPUP, "CONFIRM"},
    {fpl_list_pg_hndlr, TST_GRP_POPUP, "LIST PAGE"},
    {fpl_list2_pg_hndlr, TST_GRP_POPUP, "LIST PAGE"},
    {cdp_pg_test_cdp_2d_flds_2_hndlr, TST_GRP_POPUP, "CDP 2D FLDS 2"},
    {cdp_pg_test_cdp_helper_1_hndlr, TST_GRP_POPUP, "CDP HELPER 1"},
};
const uint32_t tst_page_cnt = TST_PAGE_CNT;

const tst_grp_row tst_grp_tbl[TST_GRP_CNT] = {{TST_GRP_TEST, 0, TST_TXT_EMPTY},
                                              {TST_GRP_POPUP, TST_CHPTR_NONE, TST_TXT_EMPTY}};

}  // extern "C"

namespace {

// The handlers that page messages may name: the rows of the table, then the pages without a
// row that a test page opens (the verification popup).
enum : uint32_t { ROWLESS_PAGES = 1, PAGE_REF_CNT = TST_PAGE_CNT + ROWLESS_PAGES };
struct page_refs {
  cdp_page_hndlr h[PAGE_REF_CNT];
};
page_refs table_refs() {
  page_refs r{};
  for (uint32_t i = 0; i < TST_PAGE_CNT; ++i) r.h[i] = tst_page_tbl[i].handler;
  r.h[TST_PAGE_CNT] = cdp_pg_test_verify_popup_hndlr;
  return r;
}
const page_refs REFS = table_refs();

// The multi-function display's rows by title, for the shared popups that look their pages up
// there: CONFIRM, the first list popup for the first "LIST PAGE" row and the second for the
// second; no page otherwise.
struct mfd_rows {
  cdp_page_hndlr h[CDP_PAGE_CNT];
};
mfd_rows mfd_rows_by_title() {
  mfd_rows r{};
  uint32_t lists = 0;
  for (uint32_t i = 0; i < CDP_PAGE_CNT; ++i) {
    const char* t = cdp_page_list_rows[i].title;
    if (strcmp(t, "LIST PAGE") == 0)
      r.h[i] = tst_page_tbl[lists++ == 0 ? TST_ROW_LIST : TST_ROW_LIST2].handler;
    else if (strcmp(t, "CONFIRM") == 0)
      r.h[i] = tst_page_tbl[TST_ROW_CONFIRM].handler;
  }
  return r;
}
const mfd_rows MFD_ROWS = mfd_rows_by_title();

}  // namespace

extern "C" {
const cdp_page_hndlr* const cdp_app_page_refs = REFS.h;
const uint32_t cdp_app_page_ref_cnt = PAGE_REF_CNT;
const cdp_page_hndlr* const cdp_app_page_hndlrs = MFD_ROWS.h;
void cdp_app_page_enbl_init(cdp_ctx*) {}
}
