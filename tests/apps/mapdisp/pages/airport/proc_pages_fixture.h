// The procedure pages in the multi-function display's task over the demo aviation database (with
// WAAS channels in its frequency index) and a route store whose manager
// answers the route requests: a procedure loaded into the preview route gives it two legs.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "adb_appr.h"
#include "adb_hdr.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_appr.h"
#include "cdp_pg_proc.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_dup_waas.h"
#include "cdp_pg_popup.h"
#include "cdp_page_list.h"
#include "mpm_task_fake.h"
#include "mfd_pages_fixture.h"
#include "nav_intf.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "prx_rgn_writer.h"
#include "rte_mngr.h"
#include "rte_store.h"
#include "wpt_ident.h"

using mfd::row;

namespace proc_pages {

constexpr uint32_t NONE = 0x3FFFF;
constexpr uint16_t KEY_ENT = 33;
constexpr uint16_t RQST_LOAD_APPR = 0x800E;

inline uint32_t find_wpt(uint8_t cls, const char* ident) {
  uint32_t cnt = 0, first = NONE;
  adb_wpt_get_dflt(cls, &cnt, &first);
  for (uint32_t i = 0; i < cnt && first != NONE; ++i) {
    char id[8] = {};
    adb_wpt_get_ident(first + i, id);
    if (strncmp(id, ident, strlen(ident)) == 0 && (id[strlen(ident)] == 0 || id[strlen(ident)] == ' ')) return first + i;
  }
  return NONE;
}

inline kf::bytes demo_file() {
  std::ifstream f(ORL_DEMO_DB, std::ios::binary);
  return kf::bytes(std::istreambuf_iterator<char>(f), {});
}

// The demo database as generated (its information record sizes the procedure lists), with
// WAAS channels in its frequency index.
inline kf::bytes demo_db() {
  kf::bytes b = demo_file();
  kf::rgn_set(6, b);
  adb_init_hdr_cache();
  adb_hdr_start();
  // WAAS channels of the frequency index: 70001 names XDM1's RNAV approach and XDM3 (a duplicate
  // channel), 71234 XDM1's first approach alone; the other records lie past every channel.
  const adb_sec_ent* f = adb_hdr_get_sec(71);
  const uint32_t base = 1000;   // a record holds the waypoint id less 1000
  const struct {
    const char* apt;
    uint32_t chnl;
    uint8_t appr;
  } chnls[] = {{"XDM1", 70001, 1}, {"XDM3", 70001, 0}, {"XDM1", 71234, 0}};
  if (f && f->count >= 3)
    for (uint32_t r = 0; r < f->count && f->ofst + 6 * (r + 1) <= b.size(); ++r) {
      uint8_t* p = b.data() + f->ofst + 6 * r;
      const uint32_t no = r < 3 ? find_wpt(ADB_CLS_APT, chnls[r].apt) - base : 0;
      const uint32_t w = (no >> 16 & 3) | (r < 3 ? chnls[r].chnl : 0x1FFFFu) << 7 |
                         static_cast<uint32_t>(r < 3 ? chnls[r].appr : 0) << 24;
      p[0] = static_cast<uint8_t>(no);
      p[1] = static_cast<uint8_t>(no >> 8);
      for (int k = 0; k < 4; ++k) p[2 + k] = static_cast<uint8_t>(w >> (8 * k));
    }
  return b;
}

class ProcPage : public MfdTask {
 protected:
  rte_mngr mngr;
  stand_in::prx_rgn prx;
  uint32_t apt = NONE;
  int32_t result = 0;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    prx.install();
    // The map task's stand-in answers the map windows, the ACTIVE FLIGHT PLAN page's too.
    mpmf::install();
    kf::rgn_set(6, demo_db());
    adb_init_hdr_cache();
    adb_hdr_start();
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    // The airport page's views are the application's own: its APR, STAR and DP views are these
    // pages' bodies.
    memcpy(saved_views, cdp_apt_view_hndlrs, sizeof saved_views);
    appr_chgd = 0;
    store.emplace();
    store->route(0, {});
    // A procedure loaded into the preview route gives it two legs; a clear empties it.
    mngr.on_rqst = [this](const kf::bytes& rq) -> int32_t {
      const uint16_t code = utl_get_le16(rq.data());
      if (rq[4] == CDP_APPR_PRVW_RTE) {
        if (code == 0x8005) store->route(CDP_APPR_PRVW_RTE, {});
        if (code == RQST_LOAD_APPR || code == 0x8010 || code == 0x8011)
          store->route(CDP_APPR_PRVW_RTE, {find_wpt(ADB_CLS_VOR, "DMV"), find_wpt(ADB_CLS_VOR, "DMW")});
        return 0;
      }
      return code == RQST_LOAD_APPR ? result : 0;
    };
    mngr.install();
    // The navigation task reports a direct-to off the route: a procedure may be loaded.
    uint8_t* nav = kf::nav_build_region();
    nav[NAV_OFS_RTE_STATE] = 3;
    kf::nav_stamp();
    apt = find_wpt(ADB_CLS_APT, "XDM1");
    ASSERT_NE(apt, NONE);
  }
  std::optional<rte_store> store;
  cdp_page_hndlr saved_views[CDP_APT_VIEWS] = {};
  void TearDown() override {
    memcpy(cdp_apt_view_hndlrs, saved_views, sizeof saved_views);
    prx_intf_reset_mapping();
    MfdTask::TearDown();
  }

  static cdp_page_hndlr page() { return row("APPROACH"); }
  void open_loading() {
    cdp_main_goto_page(ctx(), 0, page(), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, page());
  }
  static cdp_appr_view view() {
    cdp_appr_view v{};
    EXPECT_TRUE(cdp_pg_appr_view_of(ctx()->top, &v));
    return v;
  }
  static void to_page(uint16_t op, const void* payload = nullptr, size_t n = 0, bool front = false) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    if (payload) memcpy(&m, payload, n);
    m.op = op;
    queue(&m, sizeof m, front);
    run();
  }
  void proc_load(uint32_t a, uint8_t proc, uint8_t trans, uint8_t flag = 0) {
    cdp_proc_load_msg m{};
    m.op = CDP_OP_PROC_LOAD;
    m.proc = proc;
    m.trans = trans;
    m.flag = flag;
    m.apt = a;
    m.word = NONE;
    to_page(CDP_OP_PROC_LOAD, &m, sizeof m);
  }
  void proc_fpl(uint8_t target) {
    cdp_proc_fpl_msg m{CDP_OP_PROC_FPL, 0, 0, target, {}};
    to_page(CDP_OP_PROC_FPL, &m, sizeof m);
  }
  size_t loads() const {
    size_t n = 0;
    for (const kf::bytes& r : mngr.rqsts)
      if (utl_get_le16(r.data()) == RQST_LOAD_APPR && r[4] != CDP_APPR_PRVW_RTE) ++n;
    return n;
  }
  // The text of the CONFIRM popup being created and, from its queued creation message, its
  // answer id and kind; empty when none is being created.
  static std::string popup_text(uint8_t* tag = nullptr, uint8_t* kind = nullptr) {
    for (size_t i = 0; i < kf::queued(mfd::TASK); ++i) {
      kf::bytes m = kf::queue_at(mfd::TASK, i);
      if ((m[0] | m[1] << 8) != CDP_OP_CONFIRM_CREATE) continue;
      if (tag) *tag = m[22];
      if (kind) *kind = m[8];
      return cdp_pg_confirm_text_buf();
    }
    return {};
  }
  static void answer(uint8_t ans, uint8_t id) {
    uint8_t m[10] = {};
    m[8] = ans;
    m[9] = id;
    to_page(CDP_OP_CONFIRM_RESULT, m, sizeof m);
  }
  static bool view_top_is_popup() {
    cdp_dup_waas_view pv{};
    return cdp_pg_dup_waas_view_of(ctx()->top, &pv);
  }
  // Puts the cursor on LOAD? (10) or ACTIVATE? (11) and presses ENT.
  static void ent_on(uint8_t fld) {
    ctx()->top->fld_sel = fld;
    key(KEY_ENT);
  }
};

}  // namespace proc_pages
