// Which page groups and pages configuration mode offers: recomputed from the units present and
// configured at every page-list start and after a configuration change, then every group left
// without an enabled page is switched off.
#include <initializer_list>

#include "cfgdisp.h"
#include "cfgdisp_shell.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_tcas_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_wyk12_intf.h"
#include "iop_xpdr_intf.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"

namespace {

enum : uint32_t {
  LRU_INTEG = 0x300,
  LRU_CONC = 0x3000,
  FTR_CAL = 51,
  ARFRM_CAL = 22,
  ROW_VIDEO_TEST = 18,
  ROW_REMOTE_STATUS = 43,
  ROW_STEC = 46,
  ROW_ARFRM_CAL = 49,
};
enum : uint8_t { G_PXO = 2, G_QUN = 3, G_ZOK = 4, G_RBN = 5, G_VAH = 6, G_PYB = 7, G_MOQ = 8, G_HUX = 9,
                 G_WYK = 10, G_RMT = 11, G_DRU = 12, G_OTHER = 13, G_CAL = 14 };

cdp_page_hndlr page(uint32_t row) { return cfg_page_tbl[row].handler; }
uint8_t on(bool b) { return b ? 1 : 0; }
bool cnctd(uint32_t t) { return iohub_cnfg_is_unit_type_cnctd(t); }
bool second_list(uint32_t t) { return iohub_cnfg_is_unit_type_cnctd_b(t); }

uint8_t airframe_id() { return iop_arfrm_cnfg ? iop_arfrm_cnfg[0] : 0; }

// The calibration pages by airframe and feature item 51.
void enable_calibration() {
  uint8_t f = 0;
  if (sys_usr_ftr_get(FTR_CAL, &f) != 0) f = 0;
  const bool cal_airframe = airframe_id() == ARFRM_CAL;
  if (!cal_airframe && f) {
    cdp_page_list_enable_grp(G_CAL, 0);
    return;
  }
  if (!cal_airframe)
    cdp_page_list_enable_only(page(ROW_ARFRM_CAL), 0);
  else if (f)
    cdp_page_list_enable_only(page(ROW_ARFRM_CAL), 1);
  else
    cdp_page_list_enable_grp_pages(G_CAL, 1);
  cdp_page_list_enable_grp(G_CAL, 1);
}

void enable_integrated() {
  cdp_page_list_enable_grp(G_PXO, 1);
  cdp_page_list_enable(page(CFG_ROW_STORMSCOPE), on(iop_is_unit_type4_cnfgd()));
  cdp_page_list_enable(page(ROW_STEC), on(second_list(7)));
  cdp_page_list_enable_grp(G_OTHER, on(cdp_page_list_count_enabled(G_OTHER) > 0));
  cdp_page_list_enable_grp(G_RBN, on(IOP_is_xpdr_cnfgd(0) || IOP_is_xpdr_cnfgd(1)));
  cdp_page_list_enable_grp(G_ZOK, 0);
  const bool e = second_list(1) || second_list(2) || second_list(3);
  if (e || iohub_is_unit_type_cnfgd(0, 3) || iohub_is_unit_type_cnfgd(1, 3)) {
    if (e) cdp_page_list_enable_grp(G_ZOK, 1);
    enable_calibration();
  } else {
    cdp_page_list_enable_grp(G_CAL, 0);
  }
  cdp_page_list_enable_grp(G_VAH, on(cnctd(1) || cnctd(14)));
  cdp_page_list_enable_grp(G_PYB, on(cnctd(2) || cnctd(3)));
  cdp_page_list_enable_grp(G_HUX, on(cnctd(8) || cnctd(15)));
  cdp_page_list_enable_grp(G_MOQ, on(second_list(4)));
}

}  // namespace

extern "C" void cdp_cnfg_set_grp_enbl(void) {
  const uint32_t lrus = SYS_get_lrus_present();
  if (lrus & LRU_INTEG) {
    enable_integrated();
  } else {
    for (uint8_t g : {G_PXO, G_ZOK, G_RBN, G_VAH, G_PYB, G_MOQ, G_HUX, G_OTHER, G_CAL}) cdp_page_list_enable_grp(g, 0);
  }
  cdp_page_list_enable_grp(G_WYK, on(iop_get_wyk12_dest_mask() != 0));
  const bool remote = iohub_cnfg_is_lnk_cnfgd(2) || iohub_cnfg_is_lnk_cnfgd(4) || iohub_cnfg_is_lnk_cnfgd(3) ||
                      iohub_cnfg_is_lnk_cnfgd(5);
  cdp_page_list_enable_grp(G_RMT, on(remote));
  cdp_page_list_enable(page(ROW_REMOTE_STATUS), on(remote));
  cdp_page_list_enable(page(ROW_VIDEO_TEST), on(hwm_usr_vid_in_count() > 0));
  cdp_page_list_enable_grp(G_DRU, static_cast<uint8_t>(iop_get_dru_dest_mask() & 0xFF));
  cdp_page_list_enable_grp(G_QUN, on(lrus & LRU_CONC));
}

extern "C" void cdp_cnfg_prune_grps(void) {
  for (uint8_t g = 0; g < CFG_GRP_STEP_CNT; ++g)
    if (cdp_page_list_count_enabled(g) == 0) cdp_page_list_enable_grp(g, 0);
}
