// Start-up of the map task process: the request task runs the start-up sequence once before its
// first wait (client resets, the map region and the empty view table, the process status, the
// aviation and terrain database state, then the start events of the proximity and drawing tasks
// and of itself, and the slashed-zero option). The map region is created here.
#include <cstring>

#include "adb_hdr.h"
#include "cdp_diag_intf.h"
#include "iohub_cnfg_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_tcas_intf.h"
#include "mdb_db_lst.h"
#include "mdb_img.h"
#include "mpm.h"
#include "mpm_draw.h"
#include "mpm_lbl.h"
#include "mpm_mdb_ftr.h"
#include "mpm_ramp.h"
#include "mpm_rng.h"
#include "intf_libs.h"
#include "map_svc_rgn.h"
#include "pvt_intf.h"
#include "reg_pvg.h"
#include "sys_usr_ftr.h"
#include "prx.h"
#include "tdb_state.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_init";
enum : uint32_t {
  LINE_NO_RGN = 438,
  PRX_START_MS = 20,
  FTR_SLASHED_ZERO = 86,
  TAG_AZ_UPPER = 3183,
  TAG_AZ_LOWER = 3184,
  TAG_AF_AZ_UPPER = 6272,
  TAG_AF_AZ_LOWER = 6273,
  AZ_UPPER_DFLT = 30,
  AZ_LOWER_DFLT = 5,
};

bool mapped(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// Fills an automatic-zoom time from its airframe item (or the default) when it is unset or -1.
void az_time_dflt(uint32_t tag, uint32_t af_tag, int32_t dflt) {
  int32_t v = 0;
  if (REG_read(tag, &v, sizeof v) == 0 && v != -1) return;
  int32_t af = 0;
  if (REG_read(af_tag, &af, sizeof af) != 0 || af == -1) af = dflt;
  REG_write(tag, &af, sizeof af);
}

// The process-wide memory of the last drawing's aircraft state.
struct last_draw_state {
  int32_t hdg, rot;
  uint8_t leg;
  float alt;
  uint8_t alt_valid;
  uint8_t wpt_idx;
} g_last;

}  // namespace

extern "C" {

mpm_view_tbl mpm_view_tbl_g;
volatile uint8_t mpm_main_busy;
volatile uint8_t mpm_ctrl_busy;
void* mpm_rgn;
const mem_usr_share_desc mpm_rgn_desc = {"/shr_mem/mpm_intf.shr", MPM_RGN_FLAGS, MPM_RGN_SIZE, 0, &mpm_rgn};

void mpm_init(void) {
  mpm_rgn = nullptr;
  void* p = mem_usr_share_owner_map(&mpm_rgn_desc);
  if (!mapped(p)) {
    UTL_rpt_err(SRC, LINE_NO_RGN, UTL_RPT_FATAL, "map region");
    return;
  }
  mpm_rgn = p;
  mem_usr_share_is_valid(&mpm_rgn_desc);

  memset(&mpm_view_tbl_g, 0, sizeof mpm_view_tbl_g);
  for (uint8_t& s : mpm_view_tbl_g.slot_view) s = MPM_NO_ID;

  mpm_slots_init();
  mpm_ftr_count_passes();
  mpm_lbl_init();
  az_time_dflt(TAG_AZ_UPPER, TAG_AF_AZ_UPPER, AZ_UPPER_DFLT);
  az_time_dflt(TAG_AZ_LOWER, TAG_AF_AZ_LOWER, AZ_LOWER_DFLT);

  g_last = {};
  g_last.wpt_idx = 0xFF;
  mpm_az_reset();
}

void mpm_adb_init(void) {
  adb_init_hdr_cache();
  intf_libs_init();
  // The pointer banner reads an airspace's texts by the index over both airspace tables, and
  // its type's name from the header's name tables.
  adb_hdr_fill_names();
  adb_hdr_set_cnt40();
}

void mpm_lib_init(void) {
  mpm_svc_rgn_reset_all();
  cdp_empty_hook();
  mdb_img_init();
  pvt_intf_init();
  mpm_init();
  mdb_clr_lists();
  iohub_b_pkt_reset_mapping();
  iop_strm_intf_init();
  iohub_cnfg_intf_reset_mapping();
  iop_src_sel_init();
  tsk_usr_set_proc_status(MPM_ST_RUNNING);

  mpm_adb_init();
  tdb_init();

  prx_init();
  prx_start();
  tsk_usr_suspend(PRX_START_MS);
  mpm_start_main();
  mpm_start_ctrl();

  cdp_slashed_zero_off();
  iop_arfrm_cnfg_load_cache();
  uint8_t zero = 0;
  if (sys_usr_ftr_get(FTR_SLASHED_ZERO, &zero) != 0) zero = 0;
  cdp_set_slashed_zero(zero);
}

void mpm_start_main(void) {
  mpm_main_busy = 0;
  tsk_usr_send_evnt(MPM_TSK_MAIN, MPM_EVNT_START);
}

void mpm_start_ctrl(void) {
  mpm_ctrl_busy = 0;
  tsk_usr_send_evnt(MPM_TSK_CTRL, MPM_EVNT_START);
  mdb_img_updt_rgn_status();
  mdb_db_init();
  mpm_ramp_build();
}

}  // extern "C"
