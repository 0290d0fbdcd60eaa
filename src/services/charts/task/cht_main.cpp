// The chart process's three tasks: start-up with its regions, pools and chart source; the main
// task's request loop with the date check and the held-back chart open; the render task that
// opens and draws charts and tells the display task; and the background task.
#include <cstring>

#include "cdp_diag_intf.h"
#include "cht_os.h"
#include "cht_task.h"
#include "cht_vec.h"
#include "fil_usr_stubs.h"
#include "mal_pool.h"
#include "mem_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_usr.h"
#include "ttf_text.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC_INIT[] = "cht_init";
const char SRC_MAIN[] = "chartsvc";
const char SRC_REND[] = "cht_rend_main";

void* g_intf_slot = nullptr;
void* g_bm_slot = nullptr;
const mem_usr_share_desc INTF_DESC = {"/shr_mem/cht_intf.shr", CHT_REGION_FLAGS, CHT_RGN_SIZE, 0, &g_intf_slot};
const mem_usr_share_desc BM_DESC = {"/shr_mem/cht_bm_intf.shr", CHT_REGION_FLAGS, CHT_BM_RGN_SIZE, 0, &g_bm_slot};

alignas(16) uint8_t g_arena[CHT_ARENA_SIZE];
cht_state g_st;

int32_t pool_lock(int32_t) { return tsk_usr_reserve_smphr(CHT_POOL_SMPHR, CHT_POOL_WAIT_MS) == TSK_OK ? 1 : 0; }
void pool_unlock(int32_t) { tsk_usr_release_smphr(CHT_POOL_SMPHR); }

bool mapped(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

uint32_t packed_secs(date_type d) { return utl_date_to_secs(uint32_t(d.year) << 16 | uint32_t(d.month) << 8 | d.day); }

bool date_clear(date_type d) { return d.month == 0 && d.day == 0 && d.year == 0; }

void send_front(uint32_t to, const uint8_t* msg) { tsk_usr_send_msg(to, msg, 1, 0); }

void start_hooks(void) {
  fil_usr_dyn_linker();
  utl_empty_hook_fwd();
  cdp_empty_hook();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  cdp_set_slashed_zero(0);
  // Chart texts are drawn in the TrueType faces of the chart database.
  ttf_init();
  uint8_t zero = 0;
  sys_usr_ftr_get(CHT_SLASHED_ZERO_FTR, &zero);
  cdp_set_slashed_zero(zero);
}

// Keeps a chart open, a later one replacing it and restarting the wait.
void hold_open(const uint8_t* msg) {
  std::memcpy(g_st.pend_msg, msg, CHT_MSG_SIZE);
  g_st.pending = true;
  g_st.pend_us = tsk_usr_get_us_timer();
}

void answer(const uint8_t* msg, uint32_t from) {
  cht_answer a{};
  if (!cht_rqst_answer(msg, &a)) return;
  tsk_reply_type r{a.data, a.size, a.result};
  tsk_usr_reply_msg(from, &r);
}

void take_messages(void) {
  uint8_t msg[CHT_MSG_SIZE];
  uint32_t from = 0;
  // Bounded by the queue's depth and what senders may add meanwhile.
  for (int i = 0; i < 256; ++i) {
    std::memset(msg, 0, sizeof msg);
    // A request that waits for its answer comes as TSK_RQST_RCVD, a plain message as TSK_OK.
    const uint32_t got = tsk_usr_get_msg(msg, &from);
    if (got != TSK_OK && got != TSK_RQST_RCVD) break;
    switch (utl_get_le16(msg)) {
      case CHT_RQ_OPEN:
        hold_open(msg);
        break;
      case CHT_RQ_RENDER:
        send_front(CHT_REND_TSK, msg);
        break;
      case CHT_RQ_SHUTDOWN:
        cht_shutdown(msg[CHT_RQ_OFS_REASON]);
        break;
      default:
        answer(msg, from);
        break;
    }
  }
  cht_open_release();
}

// The note is a whole message of the task's size: the send copies that many bytes.
void notify_self(const uint8_t* note) {
  tsk_usr_reserve_smphr(CHT_NOTE_SMPHR, -1);
  tsk_usr_send_msg(CHT_REND_TSK, note, 1, 1);
  tsk_usr_release_smphr(CHT_NOTE_SMPHR);
}

void rend_open(const uint8_t* msg) {
  char name[CHT_NAME_SIZE + 1];
  std::memcpy(name, msg + CHT_RQ_OFS_OPEN_NAME, CHT_NAME_SIZE);
  name[CHT_NAME_SIZE] = 0;
  const uint8_t* date = msg + CHT_RQ_OFS_OPEN_DATE;
  const uint8_t sts = msg[CHT_RQ_OFS_OPEN_STS];
  // The open replaces the chart that the main task's questions read: it holds the chart.
  const bool held = tsk_usr_reserve_smphr(CHT_DRAW_SMPHR, -1) == TSK_OK;
  int32_t r = cht_open_chart(name, date, sts);
  if (held) tsk_usr_release_smphr(CHT_DRAW_SMPHR);
  if (uint8_t* intf = g_st.intf) {
    std::memcpy(intf + CHT_R_OPEN_NAME, name, CHT_NAME_SIZE);
    intf[uint32_t(CHT_R_OPEN_NAME) + CHT_NAME_SIZE - 1] = 0;
    std::memcpy(intf + CHT_R_OPEN_DATE, date, 4);
    intf[CHT_R_OPEN_STS] = sts;
  }
  uint8_t note[CHT_MSG_SIZE] = {};   // the whole message the task's slots take
  utl_put_le16(note, CHT_RQ_OPEN_DONE);
  utl_put_le32(note + 4, uint32_t(r));
  notify_self(note);
}

void rend_draw(const uint8_t* msg) {
  if (tsk_usr_reserve_smphr(CHT_DRAW_SMPHR, -1) != TSK_OK) return;
  const int32_t chart = int32_t(utl_get_le32(msg + CHT_RQ_OFS_HANDLE));
  const uint8_t section = msg[CHT_RQ_OFS_SECTION];
  double zoom;
  std::memcpy(&zoom, msg + CHT_RQ_OFS_ZOOM, 8);
  const cht_view view = {int16_t(utl_get_le16(msg + CHT_RQ_OFS_VIEW)), int16_t(utl_get_le16(msg + CHT_RQ_OFS_VIEW + 2))};
  const uint8_t mode = msg[CHT_RQ_OFS_MODE];
  if (uint8_t* intf = g_st.intf) {
    utl_put_le32(intf + CHT_R_HANDLE, uint32_t(chart));
    std::memcpy(intf + CHT_R_ZOOM, &zoom, 8);
    intf[CHT_R_MODE] = mode;
    intf[CHT_R_SECTION] = section;
  }
  if (mode != g_st.last_mode) {
    g_st.last_mode = mode;
    cht_os_free_colors();
  }
  uint8_t note[CHT_MSG_SIZE] = {};   // the whole message the task's slots take
  utl_put_le16(note, CHT_RQ_REND_DONE);
  note[4] = cht_rend_chart(chart, section, zoom, view, mode);
  notify_self(note);
  tsk_usr_release_smphr(CHT_DRAW_SMPHR);
}

void rend_dispatch(const uint8_t* msg) {
  switch (utl_get_le16(msg)) {
    case CHT_RQ_OPEN:
      rend_open(msg);
      break;
    case CHT_RQ_RENDER:
      rend_draw(msg);
      break;
    case CHT_RQ_REND_DONE:
      if (g_st.intf) g_st.intf[CHT_R_REND_RESULT] = msg[4];
      tsk_usr_send_evnt(cht_dspl_task(), CHT_REND_DONE_EVNT);
      break;
    case CHT_RQ_OPEN_DONE:
      if (g_st.intf) std::memcpy(g_st.intf + CHT_R_HANDLE, msg + 4, 4);
      tsk_usr_send_evnt(cht_dspl_task(), CHT_OPEN_DONE_EVNT);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

cht_state& cht_st(void) { return g_st; }

void cht_st_reset(void) {
  g_st = cht_state{};
  g_intf_slot = g_bm_slot = nullptr;
}

uint32_t cht_dspl_task(void) { return SYS_get_mode() == CHT_TEST_MODE ? CHT_TEST_DSPL_TSK : CHT_DSPL_TSK; }

int32_t cht_init(void) {
  // A restart finds the renderer as the process's earlier run left it: shut down before the
  // arena it allocated from is cleared, so that the database open builds its tables again.
  cht_vec_close();
  void* intf = mem_usr_share_owner_map(&INTF_DESC);
  if (!mapped(intf)) {
    UTL_rpt_err(SRC_INIT, 359, UTL_RPT_FATAL, "chart interface region");
    return -1;
  }
  void* bm = mem_usr_share_owner_map(&BM_DESC);
  if (!mapped(bm)) {
    UTL_rpt_err(SRC_INIT, 367, UTL_RPT_FATAL, "chart bitmap region");
    return -1;
  }
  mem_usr_share_is_valid(&INTF_DESC);
  mem_usr_share_is_valid(&BM_DESC);
  g_st.intf = static_cast<uint8_t*>(intf);
  g_st.bm = static_cast<uint8_t*>(bm);

  const uint8_t type = cht_get_src_type();
  std::memset(g_arena, 0, sizeof g_arena);
  mal_init();
  const uint32_t first = type == CHT_SRC_VECTOR ? CHT_VEC_POOL_SIZE : CHT_ARENA_SIZE;
  mal_pool_cnfg cnfg = {pool_lock, pool_unlock, g_arena, first};
  g_st.pool = mal_add_pool(&cnfg);
  g_st.pool2 = -1;
  if (type == CHT_SRC_VECTOR) {
    mal_pool_cnfg rest = {pool_lock, pool_unlock, g_arena + first, CHT_ARENA_SIZE - first};
    g_st.pool2 = mal_add_pool(&rest);
  }
  g_st.date = date_type{};
  g_st.db_open = 0;
  return cht_def_select();
}

bool cht_bm_init(cht_view size) {
  g_st.dc = cht_mf_dc{};
  g_st.bm_desc.pixels = g_st.bm;
  g_st.bm_desc.height = size.h;
  g_st.bm_desc.width = size.w;
  g_st.bm_desc.bpp = 8;
  g_st.bm_desc.flags = 0;
  g_st.bm_desc.stride = uint16_t((size.w * 8 + 31) / 32 * 4);
  GFX_ctx& c = g_st.dc.canvas;
  GFX_init_ctx(&c, &g_st.bm_desc, 0);
  c.org_x = c.org_y = 0;
  c.bg_color = 0;
  c.fg_color = 16;
  return false;
}

void cht_start(void) {
  tsk_usr_send_evnt(CHT_MAIN_TSK, CHT_START_EVNT);
  cht_bm_init(cht_view{int16_t(CHT_BM_W), int16_t(CHT_BM_H)});
  if (cht_db_files_ok()) cht_db_do_open();
}

void cht_date_check(void) {
  date_type now{};
  if (SYS_get_date(&now) && g_st.date.month && g_st.date.day && g_st.date.year) {
    const uint32_t cur = packed_secs(now), kept = packed_secs(g_st.date);
    g_st.date_diff = cur > kept ? int32_t(cur - kept) : cur < kept ? int32_t(CHT_ONE_DAY_S + 1) : 0;
  }
  if (date_clear(g_st.date) || g_st.date_diff > int32_t(CHT_ONE_DAY_S)) {
    if (SYS_get_date(&now)) g_st.date = now;
  }
}

void cht_open_release(void) {
  if (!g_st.pending || tsk_usr_get_us_timer() - g_st.pend_us < CHT_OPEN_DELAY_US) return;
  g_st.pending = false;
  send_front(CHT_REND_TSK, g_st.pend_msg);
}

void chartsvc_task(void) {
  cht_init();
  start_hooks();
  cht_start();
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & CHT_START_EVNT)) UTL_rpt_err(SRC_MAIN, 271, UTL_RPT_FATAL, "no start event");
  for (;;) {
    if (bits & CHT_START_EVNT) {
      tsk_usr_send_evnt(CHT_REND_TSK, CHT_START_EVNT);
      tsk_usr_send_evnt(CHT_BKGD_TSK, CHT_START_EVNT);
      g_st.pending = false;
    }
    if (bits & CHT_TICK_EVNT) {
      cht_date_check();
      // A lone chart open still goes out when no further message comes.
      cht_open_release();
    }
    if (bits & CHT_MSG_EVNT) take_messages();
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

void cht_rend_main(void) {
  uint32_t bits = 0;
  tsk_usr_wait_evnt(&bits);
  if (!(bits & CHT_START_EVNT)) UTL_rpt_err(SRC_REND, 180, UTL_RPT_FATAL, "no start event");
  g_st.last_mode = 3;
  uint8_t msg[CHT_MSG_SIZE], drop[CHT_MSG_SIZE];
  uint32_t from = 0;
  for (;;) {
    std::memset(msg, 0, sizeof msg);
    if ((bits & CHT_MSG_EVNT) && tsk_usr_get_msg(msg, &from) == TSK_OK) {
      for (int i = 0; i < 256 && tsk_usr_get_msg(drop, &from) == TSK_OK; ++i) {
      }
      rend_dispatch(msg);
    }
    bits = 0;
    tsk_usr_wait_evnt(&bits);
  }
}

void cht_bkgd_main(void) {
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if ((bits & CHT_TICK_EVNT) && g_st.ops && g_st.ops->bkgd) g_st.ops->bkgd();
  }
}

void cht_os_fatal_stop(void) {
  tsk_usr_send_evnt(cht_dspl_task(), CHT_FAIL_EVNT);
  cht_shutdown(1);
}

void cht_shutdown(uint8_t reason) {
  if (g_st.ops && g_st.ops->close) g_st.ops->close();
  tsk_usr_kill_process(CHT_PROC, reason, 0, nullptr);
}

}  // extern "C"
