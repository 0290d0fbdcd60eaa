// The configuration shell on the kernel test double: the group enables without an integrated
// unit, the in-air lockout, and the port look-ups in the stored record and the live packets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_low_ctx.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_shell.h"
#include "fake_fixture.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"

namespace {

class CfgShell : public FakeKernelTest {
 protected:
  low_mem_ctx m{CFG_TASK, CFG_TICK_MS};
  cdp_ctx* ctx = m.ctx;
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(CFG_TASK);
    kf::set_msg_size(CFG_TASK, 204);
    ctx->page_w = CFG_PAGE_W;
    ctx->page_h = CFG_PAGE_H;
    cdp_cnfg_set_lockout_enbl(1);
    iohub_c_pkt_reset_mapping();
    iohub_d_pkt_reset_mapping();
  }
  static void set_lrus(uint32_t v) { kf::var_set(25, &v, sizeof v); }
  static void set_mode(uint8_t v) { kf::var_set(28, &v, sizeof v); }
  std::vector<uint8_t> enabled_groups() {
    std::vector<uint8_t> g;
    for (uint8_t i = 0; i < CFG_GRP_STEP_CNT; ++i)
      if (cdp_page_list_is_grp_enabled(i)) g.push_back(i);
    return g;
  }
  // The gear discretes in I/O process C's store: 1 on the ground, 0 in the air.
  static void gear(uint8_t v) {
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{v});
  }
};

TEST_F(CfgShell, WithoutAnIntegratedUnitOnlyTheSystemGroupsRemain) {
  set_lrus(0);
  cdp_page_list_init(ctx);
  EXPECT_EQ(enabled_groups(), (std::vector<uint8_t>{0, 1}));
  EXPECT_FALSE(cdp_page_list_is_page_enabled(cfg_page_tbl[18].handler));   // VIDEO TEST: no video input
  EXPECT_FALSE(cdp_page_list_is_page_enabled(cfg_page_tbl[43].handler));   // REMOTE STATUS: no link
  EXPECT_EQ(cdp_page_list_count_enabled(1), 7);
  set_lrus(0x3000);   // a data concentrator
  cdp_page_list_init(ctx);
  EXPECT_EQ(enabled_groups(), (std::vector<uint8_t>{0, 1, 3}));
  // The outer knob from KVR lands on QUN and stops there.
  cdp_page_inst pg = cdp_page_tmplt;
  pg.handler = cfg_page_tbl[13].handler;
  ctx->cur = ctx->top = ctx->bottom = &pg;
  EXPECT_TRUE(cdp_page_list_step_grp(ctx, 5));
  pg.handler = cfg_page_tbl[27].handler;
  EXPECT_FALSE(cdp_page_list_step_grp(ctx, 1));
  EXPECT_TRUE(kf::kills().empty());
}

// The calibration group by airframe and feature item 51, with an integrated unit whose slot rows
// hold unit type 3 (the stored record of integrated unit 0, tag 6118).
TEST_F(CfgShell, CalibrationPagesFollowTheAirframeAndFeature51) {
  set_lrus(0x300);
  kf::bytes pxo(2428, 0xEE);
  pxo[800] = 3;
  kf::reg_set(6118, pxo);
  uint8_t arfrm[64] = {};
  const uint8_t* saved = iop_arfrm_cnfg;
  iop_arfrm_cnfg = arfrm;
  const struct {
    uint8_t airframe, ftr51;
    bool grp_on;
    std::vector<uint8_t> rows;   // the enabled pages of group 14
  } cases[] = {
      {22, 1, true, {49}},                 // only AIRFRAME CALIBRATION
      {22, 0, true, {47, 48, 49, 50}},     // every calibration page
      {5, 0, true, {47, 48, 50}},          // all but AIRFRAME CALIBRATION
      {5, 1, false, {47, 48, 49, 50}},     // the group off, its pages untouched
  };
  for (const auto& c : cases) {
    arfrm[0] = c.airframe;
    kf::ftr_set(51, c.ftr51);
    cdp_page_list_init(ctx);
    std::vector<uint8_t> rows;
    for (uint8_t r = 47; r <= 50; ++r)
      if (cdp_page_list_is_page_enabled(cfg_page_tbl[r].handler)) rows.push_back(r);
    EXPECT_EQ(cdp_page_list_is_grp_enabled(14) != 0, c.grp_on) << int{c.airframe} << " " << int{c.ftr51};
    EXPECT_EQ(rows, c.rows) << int{c.airframe} << " " << int{c.ftr51};
  }
  // Without unit type 3 on an integrated unit (nor types 1..3 in the second list) the group is off.
  pxo[800] = 0xEE;
  kf::reg_set(6118, pxo);
  arfrm[0] = 22;
  kf::ftr_set(51, 1);
  cdp_page_list_init(ctx);
  EXPECT_FALSE(cdp_page_list_is_grp_enabled(14));
  iop_arfrm_cnfg = saved;
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgShell, EmptyGroupsArePruned) {
  cdp_page_list_init(ctx);
  for (uint8_t g = 0; g < CFG_GRP_STEP_CNT; ++g) cdp_page_list_enable_grp(g, 1);
  cdp_page_list_enable_grp_pages(9, 0);
  cdp_cnfg_prune_grps();
  EXPECT_FALSE(cdp_page_list_is_grp_enabled(9));
  EXPECT_TRUE(cdp_page_list_is_grp_enabled(8));
}

TEST_F(CfgShell, LockoutFollowsTheOnGroundDecisionOutsideTestMode) {
  // Without air data the decision is on the ground in configuration mode, in the air otherwise.
  set_mode(2);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout()) << "no air data in configuration mode: on the ground";
  set_mode(1);
  EXPECT_TRUE(cdp_cnfg_is_in_air_lockout()) << "no air data in normal mode: in the air";
  set_mode(2);
  gear(1);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout());
  gear(0);
  EXPECT_TRUE(cdp_cnfg_is_in_air_lockout());
  set_mode(8);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout());
  set_mode(2);
  cdp_cnfg_set_lockout_enbl(0);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout());
}

TEST_F(CfgShell, StoredPortLookUps) {
  kf::bytes rec(CFG_PORTS_SIZE);
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = static_cast<uint8_t>(i);
  kf::reg_set(CFG_TAG_PORTS, rec);
  const struct {
    uint32_t unit, kind;
    uint8_t port;
    uint8_t want;   // the record's byte index, 0: no index
  } cases[] = {
      {4, 2, 1, 53},  {3, 0, 0, 46},  {5, 0, 3, 57},  {5, 2, 2, 0},     // display units
      {6, 0, 0, 0},   {6, 1, 4, 12},  {7, 2, 7, 43},  {7, 2, 8, 0},  {7, 9, 1, 45}, {7, 9, 2, 0},
      {26, 2, 17, 131}, {25, 1, 15, 73}, {25, 2, 16, 0}, {26, 2, 41, 155}, {26, 2, 42, 0}, {25, 0, 1, 0},
      {1, 0, 0, 0},   {27, 1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cdp_cnfg_get_port_cnfg(c.unit, c.kind, &c.port), c.want) << c.unit << " " << c.kind << " " << int{c.port};
  }
  EXPECT_EQ(cdp_cnfg_get_port_cnfg(4, 2, nullptr), 0);
}

TEST_F(CfgShell, LivePortLookUpsReadTheUnitsStatusPacket) {
  const uint8_t port = 1;
  uint8_t out = 9;
  EXPECT_FALSE(cdp_cnfg_get_port_live(4, 2, &port, &out)) << "no store of I/O process D";
  EXPECT_EQ(out, 9);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{81, 4}, {350, 56}, {85, 23}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_D, 81, kf::bytes{0, 1, 2, 3});
  EXPECT_TRUE(cdp_cnfg_get_port_live(4, 2, &port, &out));
  EXPECT_EQ(out, 3);
  kf::bytes conc(56, 1);
  conc[17] = 2;
  kf::iop_store_pkt(kf::IOP_STORE_D, 350, conc);
  const uint8_t p17 = 17, p16 = 16;
  EXPECT_TRUE(cdp_cnfg_get_port_live(26, 2, &p17, &out));
  EXPECT_EQ(out, 2);
  EXPECT_FALSE(cdp_cnfg_get_port_live(26, 2, &p16, &out));
  conc[55] = 4;   // a protocol byte out of range fails the packet's check
  kf::iop_store_pkt(kf::IOP_STORE_D, 350, conc);
  EXPECT_FALSE(cdp_cnfg_get_port_live(26, 2, &p17, &out));
  EXPECT_FALSE(cdp_cnfg_get_port_live(6, 0, &port, &out)) << "integrated unit packet never stored";
  EXPECT_FALSE(cdp_cnfg_get_port_live(3, 0, &port, &out)) << "no packet 82 in the store";
}

// ENT, the FMS press and the outer knob on a selected field, left to the shell by the page, tell
// a page whose selection-notice byte is set which field was selected before and which is now.
TEST_F(CfgShell, AMovedSelectionIsToldToThePagesThatAskForIt) {
  cdp_page_inst pg = cdp_page_tmplt;
  pg.handler = cfg_page_tbl[5].handler;
  ctx->cur = ctx->top = ctx->bottom = &pg;
  auto key = [this](uint16_t code, int8_t count) {
    ctx->msg->op = 0x803F;
    ctx->msg->data[0] = static_cast<uint8_t>(count);
    ctx->msg->data[2] = static_cast<uint8_t>(code);
    ctx->msg->data[3] = static_cast<uint8_t>(code >> 8);
    ctx->dspch_state = 1;
    cdp_cnfg_dflt_key(ctx);
  };
  auto notices = [] {
    std::vector<kf::sent> n;
    for (const kf::sent& s : kf::sends())
      if (s.to == CFG_TASK && (s.data[0] | s.data[1] << 8) == 0x8039) n.push_back(s);
    return n;
  };
  pg.fld_sel = 0xFF;
  pg.crsr = 0x80;
  kf::clear_sends();
  key(33, 0);
  key(57, 1);
  EXPECT_TRUE(notices().empty()) << "the page did not ask";
  pg.app_a[CDP_PAGE_SEL_NTFY] = 1;
  key(33, 0);
  key(57, 1);   // no field selected: the knob steps the group, no notice
  pg.fld_sel = 2;
  pg.crsr = 0;
  key(40, 0);   // the cursor taken off the field, and nothing more
  EXPECT_EQ(pg.crsr, 0x80);
  key(57, 1);
  const auto n = notices();
  ASSERT_EQ(n.size(), 2u);
  EXPECT_EQ(n[0].data.size(), 12u);
  EXPECT_EQ(n[0].mode, 2u) << "first in the queue";
  EXPECT_EQ(n[0].data[8], 0xFF);
  EXPECT_EQ(n[1].data[8], 2);
  EXPECT_EQ(n[1].data[9], pg.fld_sel);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgShell, SystemSoftkeyCommands) {
  cdp_page_inst pg = cdp_page_tmplt;
  pg.handler = cfg_page_tbl[0].handler;
  ctx->cur = ctx->top = ctx->bottom = &pg;
  ctx->msg->op = 0x805D;
  auto press = [this](uint8_t cmd) {
    ctx->msg->data[0] = cmd;
    ctx->msg->data[2] = 1;
    cdp_skey_cmn_proc_sys_key(ctx);
  };
  kf::clear_sends();
  press(3);
  press(8);
  ASSERT_EQ(kf::sends().size(), 4u);   // the engine display, then the own queue, each time
  EXPECT_EQ(kf::sends()[0].to, 5u);
  EXPECT_EQ(kf::sends()[1].to, CFG_TASK);
  EXPECT_EQ(kf::sends()[1].data[0] | kf::sends()[1].data[1] << 8, 0x8018);
  EXPECT_EQ(kf::sends()[1].data[8], 1);
  EXPECT_EQ(kf::sends()[3].data[8], 0);
  // Unknown commands are reported; the task goes on and nothing is sent.
  kf::clear_sends();
  for (uint8_t cmd : {17, 19}) press(cmd);
  for (uint8_t cmd : {0, 5, 13, 18}) press(cmd);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(kf::kills().empty());
  ASSERT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 559u);
  EXPECT_EQ(std::string(kf::logs()[0].file_name, strnlen(kf::logs()[0].file_name, 21)), "cdp_skey_cmn");
  // Engine commands 21, 22 and 30..44 go on to the engine display unchanged.
  for (uint8_t cmd : {20, 21, 29, 30, 44, 45}) {
    ctx->msg->data[0] = cmd;
    cdp_skey_cmn_fwd_eng_key(ctx);
  }
  ASSERT_EQ(kf::sends().size(), 3u);
  EXPECT_EQ(kf::sends()[2].data[8], 44);
}

// Engine commands reach the framework's engine actions by the engine display type, without the
// engine data page: SYSTEM of kind 6 leaves the pages as they are where the other displays close
// their engine page, while the messages to the engine display still go.
TEST_F(CfgShell, EngineSoftkeyCommandsActByEngineTypeButOpenOrCloseNoPage) {
  cdp_page_inst bottom = cdp_page_tmplt, top = cdp_page_tmplt;
  bottom.handler = cfg_page_tbl[0].handler;
  top.handler = cfg_page_tbl[11].handler;
  bottom.above = &top;
  top.below = &bottom;
  ctx->bottom = &bottom;
  ctx->cur = ctx->top = &top;
  auto press = [this](uint8_t cmd) {
    memset(ctx->msg, 0, sizeof *ctx->msg);
    ctx->msg->op = 0x805D;
    ctx->msg->data[0] = cmd;
    ctx->msg->data[2] = 1;
    cdp_cnfg_dflt_key(ctx);
  };
  auto ops_to = [](uint32_t task) {
    std::vector<uint16_t> v;
    for (const auto& s : kf::sends())
      if (s.to == task) v.push_back(s.op());
    return v;
  };
  const struct {
    uint8_t kind, cmd;
    std::vector<uint16_t> to_engine;
  } cases[] = {
      {3, 28, {0x802E}},   // cylinder select
      {3, 29, {0x8032}},   // lean assist
      {11, 23, {0x8035}},  // trend acknowledge
      {11, 24, {0x802D}},  // capture
      {3, 22, {0x8033}},   // the engine display's LEAN page
      {6, 21, {}},         // the other displays close their engine page here
      {6, 20, {}},         // and open it here
      {12, 20, {}},        // the systems page
      {10, 29, {}},        // the systems menu's BACK
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " command " << int(c.cmd));
    kf::ftr_set(21, c.kind);
    kf::clear_sends();
    top.skey_std_cnt = 0;
    press(c.cmd);
    EXPECT_TRUE(kf::sends().empty()) << "a page without the common softkeys";
    top.skey_std_cnt = 1;
    press(c.cmd);
    EXPECT_EQ(ops_to(5), c.to_engine);
    EXPECT_TRUE(ops_to(CFG_TASK).empty()) << "no page opened or closed";
    EXPECT_EQ(ctx->create_pend, 0);
    EXPECT_EQ(ctx->top, &top);
    EXPECT_EQ(bottom.above, &top);
  }
  // Commands 50 and above are no engine commands.
  kf::ftr_set(21, 6);
  kf::clear_sends();
  press(50);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_TRUE(kf::logs().empty());
}

}  // namespace
