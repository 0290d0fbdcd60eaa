// The database manager's task: at start the navigation extension region, the user database and
// its re-resolution against the current aviation database with the alerts of what changed, the
// earth model; then every period the reloads, the scheduled messages and the navigation
// extension header, and the requests one by one, each answered at once.
#include <cmath>
#include <cstring>

#include "adb_hdr.h"
#include "adb_wpt.h"
#include "cdp_dtm.h"
#include "dbm_rqst.h"
#include "dbmgr.h"
#include "fil_usr_stubs.h"
#include "iohub_pkt_intf.h"
#include "intf_libs.h"
#include "mem_pvg.h"
#include "nav_intf_rqst.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "udb_rgn.h"
#include "udb_rte_rsv.h"
#include "udb_rte_store.h"
#include "udb_schd.h"
#include "udb_wpt.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC_NAV_EXT[] = "nav_ext_data";
const char SRC_MAIN[] = "dbm_main";
enum : uint32_t {
  LINE_NO_NAV_EXT = 220,
  LINE_NO_START = 274,
  SEVERITY_1 = 1,
  NAV_EXT_COMPUTED = 24,
  PRX_BYTE = 196,
  NRST_LIST = 5,
  PRX_SMPHR = 42,
  NAV_EXT_SMPHR = 39,
  SMPHR_MS = 60000,
  QUEUE_ROUNDS = 256,
  WPT_NONE = 0x3FFFF,
};
const float PI_F = 3.14159265f;

void* g_nav_ext = nullptr;
const mem_usr_share_desc g_nav_ext_desc = {"/shr_mem/nav_ext_intf.shr", NAV_EXT_RGN_FLAGS, NAV_EXT_RGN_SIZE, 0,
                                           &g_nav_ext};

bool mapped(const void* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return v != 0 && v < static_cast<uintptr_t>(-60);
}

void make_nav_ext() {
  g_nav_ext = nullptr;
  void* p = mem_usr_share_owner_map(&g_nav_ext_desc);
  if (!mapped(p)) {
    g_nav_ext = nullptr;
    UTL_rpt_err(SRC_NAV_EXT, LINE_NO_NAV_EXT, SEVERITY_1, nullptr);
    return;
  }
  g_nav_ext = p;
  static_cast<uint8_t*>(p)[NAV_EXT_COMPUTED] = 0;
  mem_usr_share_is_valid(&g_nav_ext_desc);
}

// The earth model from the datum record's ellipsoid: semi-major axis, flattening, e squared.
void set_earth_model() {
  uint8_t blk[CDP_DTM_ELPS_SIZE] = {};
  cdp_freq_get_reg3025_blk(blk);
  float a, f, e2;
  memcpy(&a, blk, 4);
  memcpy(&f, blk + 4, 4);
  memcpy(&e2, blk + 8, 4);
  SYS_set_geo_smax(a);
  SYS_set_geo_flat(f);
  SYS_set_geo_ecc_2(e2);
}

uint8_t prx_byte() {
  if (!prx_intf_is_attached()) return 0;
  uint8_t b = 0;
  if (tsk_usr_reserve_smphr(PRX_SMPHR, SMPHR_MS) != 0) return 0;
  const uint8_t* d = static_cast<const uint8_t*>(*prx_intf_desc.slot);
  if (mapped(d)) b = d[PRX_BYTE];
  tsk_usr_release_smphr(PRX_SMPHR);
  return b;
}

void raise_mag_var() {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, SYS_ALRT_MAG_VAR_INACCURATE);
  memcpy(rec + SYS_ALRT_NAME_OFST, "MAG VAR WARN", 13);
  memcpy(rec + SYS_ALRT_MSG_OFST, "Large magnetic variance. Verify all course angles.", 51);
  SYS_alrt_hdr_type* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_PERSISTS;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  sys_usr_alrt_set(rec);
}

void update_nav_ext() {
  uint8_t* d = static_cast<uint8_t*>(g_nav_ext);
  double posn[2] = {0, 0};
  float var = 0;
  bool has_var = false;
  if (pvt_intf_get_posn(0, posn)) {
    const float pf[2] = {static_cast<float>(posn[0]), static_cast<float>(posn[1])};
    has_var = geo_get_mag_var_at(pf, &var) && std::isfinite(var) && std::fabs(var) <= PI_F;
  }
  if (!has_var) var = 0;
  const uint8_t avail = adb_hdr_get_state() == ADB_HDR_PRESENT ? 1 : 0;
  if (d) d[2] = avail;
  if (!has_var && avail)
    raise_mag_var();
  else
    sys_usr_alrt_clr(SYS_ALRT_MAG_VAR_INACCURATE);
  const uint32_t nrst = prx_intf_get_nrst_wpt(NRST_LIST);
  const uint8_t b196 = prx_byte();
  double np[2] = {0, 0};
  if (nrst != WPT_NONE) adb_wpt_get_posn(0, nrst, np);
  if (!d || tsk_usr_reserve_smphr(NAV_EXT_SMPHR, SMPHR_MS) != 0) return;
  d[0] = avail;
  d[1] = has_var ? 1 : 0;
  d[3] = b196;
  memcpy(d + 4, &var, 4);
  utl_put_le32(d + 8, nrst);
  const float nf[2] = {static_cast<float>(np[0]), static_cast<float>(np[1])};
  memcpy(d + 12, &nf[0], 4);
  memcpy(d + 16, &nf[1], 4);
  tsk_usr_release_smphr(NAV_EXT_SMPHR);
}

}  // namespace

void dbm_start(void) {
  fil_usr_dyn_linker();
  adb_init_hdr_cache();
  udb_init();
  make_nav_ext();
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  *pvt_intf_desc.slot = nullptr;
  prx_intf_reset_mapping();
  intf_libs_init();
  const udb_rsv_flags f = udb_rte_reresolve_all();
  udb_schd_power_on();
  udb_rsv_raise_alerts(f);
  set_earth_model();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
}

void dbm_period(void) {
  udb_wpt_reload();
  udb_rte_reload_changed();
  udb_schd_tick();
  update_nav_ext();
}

void dbm_drain_queue(void) {
  static uint8_t m[DBM_RQST_SIZE];
  for (uint32_t i = 0; i < QUEUE_ROUNDS; ++i) {
    memset(m, 0, sizeof m);
    uint32_t sender = 0, len = 0;
    // A request (its sender waits for the reply) is taken like a message; only an empty queue
    // or a failure ends the round.
    const uint32_t got = tsk_usr_get_msg_len(m, &sender, &len);
    if (got != TSK_OK && got != TSK_RQST_RCVD) return;
    dbm_reply r;
    dbm_rqst_dispatch(m, len, &r);
    tsk_reply_type rp{r.size ? r.data : nullptr, r.size, r.result};
    tsk_usr_reply_msg(sender, &rp);
  }
}

extern "C" void dbm_main_task(void) {
  dbm_start();
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & DBM_EVNT_START)) UTL_rpt_err(SRC_MAIN, LINE_NO_START, SEVERITY_1, nullptr);
  for (;;) {
    if (bits & DBM_EVNT_TICK) dbm_period();
    if (bits & DBM_EVNT_MSG) dbm_drain_queue();
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}
