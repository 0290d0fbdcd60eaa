// The unit configuration pages on the kernel test double: the SET>ACTV / ACTV>SET prompt that
// they share; SYSTEM DATA PATH CONFIGURATION with its rows per present unit, its channel and
// route lamps and its views; the attitude and air-data monitor; the autopilot gain page writing
// both integrated units one after the other; the audio panel page with its levels and options;
// the data link receiver page with its antenna limits and its notice; the air data computer page
// with its filter limits, its name fetching and the correction of a bad index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_text_gap.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "gdi_clr.h"
#include "gfx_bm.h"
#include "hwm_arnc_pvg.h"
#include "iohub_pkt_intf.h"
#include "iop_pyb_intf.h"
#include "png_write.h"
#include "sys_usr.h"
#include "test_tmp_dir.h"

// The kernel's ARINC 429 channel calls, which the application links and these pages never make.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return 0; }

namespace {

enum : uint32_t { ROW_PYB = 38, ROW_WYK = 42, ROW_HUX = 41, ROW_INPUTS = 36, ROW_STEC = 46, ROW_DPATH = 10, TAG_PORTS = 6286, PXO1_PORTS = 0, PXO1_RS485 = 8, QUN1_PORTS = 58 };
enum : uint16_t { KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56, KEY_OUTER = 57 };
constexpr uint32_t BIT_DU0 = 1u << 0, BIT_PXO1 = 1u << 8, BIT_PXO2 = 1u << 9, BIT_QUN1 = 1u << 12;

std::string name_of(uint32_t bit) {
  char n[8] = "";
  sys_usr_get_lru_name(1u << bit, n, int32_t(sizeof n));
  return n;
}

// ---- the shared prompt ----

class CfgUnitPrompt : public CfgUnitPage {
 protected:
  // Runs f with msg as the page's current message.
  template <typename F>
  bool with_msg(cdp_msg msg, F f) {
    cdp_ctx* c = ctx();
    cdp_page_inst* cur = c->cur;
    cdp_msg* was = c->msg;
    c->cur = page;
    c->msg = &msg;
    const bool r = f(c);
    c->msg = was;
    c->cur = cur;
    run();
    return r;
  }
};

TEST_F(CfgUnitPrompt, EachTransferRowAsksItsQuestionWithThePagesNumber) {
  open(ROW_DPATH);
  struct ask {
    uint8_t row, q_actv, q_copy;
    bool asked;
    const char* text;
    uint8_t tag;
  };
  const ask ASKS[] = {{0, 0, 1, true, "Activate parameter settings?", 0},
                      {1, 0, 1, true, "Copy active settings?", 1},
                      {0, 1, 2, true, "Activate parameter settings?", 1},
                      {1, 1, 2, true, "Copy active settings?", 2},
                      {2, 0, 1, false, "", 0},
                      {7, 1, 2, false, "", 0}};
  for (const ask& a : ASKS) {
    SCOPED_TRACE(int(a.row) * 10 + a.q_actv);
    cdp_msg m{};
    const bool r = with_msg(m, [&](cdp_ctx* c) { return cdp_pg_cnfg_prompt_set_actv(c, a.row, a.q_actv, a.q_copy); });
    EXPECT_EQ(r, a.asked);
    if (!a.asked) {
      EXPECT_EQ(ctx()->top, page) << "nothing asked";
      continue;
    }
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), a.text);
    back();
    ASSERT_EQ(ctx()->top, page);
  }
}

TEST_F(CfgUnitPrompt, OnlyOkToAQuestionOfThePageSendsActionFiveAndFollowsIt) {
  open(ROW_DPATH);
  struct reply {
    uint8_t choice, question;
    bool sent;
    uint8_t flag;
  };
  // The page's questions are 1 (activate) and 2 (copy); CANCEL (0), CLR (2) and a question it
  // did not ask send nothing and open no PROGRESS page.
  const reply REPLIES[] = {{1, 1, true, 0}, {1, 2, true, 1}, {0, 1, false, 0},
                           {2, 2, false, 0}, {1, 0, false, 0}, {1, 3, false, 0}};
  for (const reply& r : REPLIES) {
    SCOPED_TRACE(int(r.choice) * 10 + r.question);
    kf::clear_sends();
    cdp_msg m{};
    m.op = CDP_OP_CONFIRM_RESULT;
    m.data[0] = r.choice;
    m.data[1] = r.question;
    const bool got = with_msg(m, [](cdp_ctx* c) { return cdp_pg_cnfg_answer_set_actv(c, 15, CFG_UNIT_ITEM_ALL, 1, 2); });
    EXPECT_EQ(got, r.sent);
    const auto rq = rqsts();
    if (!r.sent) {
      EXPECT_TRUE(rq.empty());
      EXPECT_EQ(ctx()->top, page) << "no PROGRESS page";
      continue;
    }
    ASSERT_EQ(rq.size(), 1u);
    EXPECT_EQ(rq[0].action, 5);
    EXPECT_EQ(rq[0].product, 15);
    EXPECT_EQ(rq[0].side, r.flag);
    EXPECT_EQ(rq[0].unit, CFG_UNIT_ITEM_ALL);
    EXPECT_EQ(rq[0].len, 0u);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    back();
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- SYSTEM DATA PATH CONFIGURATION ----

TEST(CfgDataPathRows, EachViewCountsItsChannelsOfThePresentUnits) {
  struct count {
    uint32_t present;
    uint16_t a429, can, hsdb, rs232, rs485;
  };
  const count COUNTS[] = {
      {0, 0, 0, 0, 0, 0},
      // One of each: 2 + 8 + 24 ARINC 429, 2 CAN, 2 + 8 RS-232, 5 + 16 RS-485.
      {BIT_DU0 | BIT_PXO1 | BIT_QUN1, 34, 2, 3, 10, 21},
      // Three displays, both integrated units and both concentrators, and a unit bit (5) that only
      // the bus view lists.
      {0x7u | BIT_PXO1 | BIT_PXO2 | BIT_QUN1 | (1u << 13) | (1u << 5), 70, 4, 8, 22, 42},
      // No concentrator: exactly 5 RS-485 rows per integrated unit.
      {BIT_PXO1 | BIT_PXO2, 16, 4, 2, 16, 10},
      // Bits above 15 are not units of this page.
      {BIT_DU0 | (1u << 20), 2, 0, 1, 2, 0},
  };
  for (const count& c : COUNTS) {
    SCOPED_TRACE(c.present);
    cfg_dpath_units u;
    cfg_dpath_count(c.present, &u);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_A429), c.a429);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_CAN), c.can);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_HSDB), c.hsdb);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_RS232), c.rs232);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_RS485), c.rs485);
    EXPECT_EQ(cfg_dpath_rows(&u, CFG_DPATH_VIEWS), 0);
  }
}

class CfgDataPath : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    // PXO 1's RS-485 channels 1, 2 configured, 3 not; the concentrator's first ARINC 429 input
    // (port 17) configured.
    kf::bytes ports(CFG_PORTS_SIZE, 0);
    ports[PXO1_PORTS + PXO1_RS485 + 0] = 1;
    ports[PXO1_PORTS + PXO1_RS485 + 1] = 2;
    ports[QUN1_PORTS + 17] = 1;
    kf::reg_set(TAG_PORTS, ports);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{85, 23}, {349, 56}}), nullptr);
  }
  // PXO 1's reported protocols: RS-485 channel 1 with data, the others without.
  static void pxo1_reports() {
    kf::bytes live(23, 0);
    live[PXO1_RS485 + 0] = 1;
    kf::iop_store_pkt(kf::IOP_STORE_D, 85, live);
  }
};

TEST_F(CfgDataPath, ChannelRowsShowWhetherConfiguredAndWhetherDataArrive) {
  cfg_dpath_units u;
  cfg_dpath_count(BIT_PXO1 | BIT_QUN1, &u);
  struct want {
    int32_t index;
    const char* label;
    const char* config;
    const char* status;
    uint16_t lamp;
  };
  // Before PXO 1 reports: the configuration alone, lamps black.
  {
    cfg_dpath_row r;
    ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_RS485, 0, nullptr, &r));
    EXPECT_STREQ(r.config, "TRUE");
    EXPECT_STREQ(r.status, "---");
    EXPECT_EQ(r.lamp, CFG_IND_OFF);
  }
  pxo1_reports();
  const want WANT[] = {
      {0, "CHNL 1", "TRUE", "TRUE", CFG_IND_ON},
      {1, "CHNL 2", "TRUE", "FALSE", CFG_IND_FAIL},    // configured, no data
      {2, "CHNL 3", "FALSE", "FALSE", CFG_IND_ON},     // neither
      {5, "CHNL 1", "FALSE", "---", CFG_IND_OFF},      // the concentrator has not reported
  };
  for (const want& w : WANT) {
    SCOPED_TRACE(w.index);
    cfg_dpath_row r;
    ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_RS485, w.index, nullptr, &r));
    EXPECT_EQ(r.name, name_of(w.index < 5 ? 8 : 12));
    EXPECT_STREQ(r.label, w.label);
    EXPECT_STREQ(r.config, w.config);
    EXPECT_STREQ(r.status, w.status);
    EXPECT_EQ(r.lamp, w.lamp);
  }
  // The concentrator's ARINC 429 rows start at its port 17, after PXO 1's eight.
  cfg_dpath_row r;
  ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_A429, 8, nullptr, &r));
  EXPECT_STREQ(r.label, "A429 IN 1");
  EXPECT_STREQ(r.config, "TRUE");
  ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_A429, 8 + 23, nullptr, &r));
  EXPECT_STREQ(r.label, "A429 IN 24");
  // Rows outside the view: the defaults only.
  for (int32_t i : {-1, 21, 5000}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(cfg_dpath_fill(&u, CFG_DPATH_RS485, i, nullptr, &r));
    EXPECT_STREQ(r.name, "LRU");
    EXPECT_STREQ(r.label, "");
    EXPECT_EQ(r.lamp, CFG_IND_OFF);
    EXPECT_STREQ(r.config, "---");
    EXPECT_STREQ(r.status, "---");
  }
}

TEST_F(CfgDataPath, BusRouteIsGoodExactlyWhenItHoldsEveryExpectedUnit) {
  cfg_dpath_units u;
  cfg_dpath_count(BIT_DU0 | (1u << 1) | BIT_PXO1 | BIT_PXO2, &u);
  uint32_t routes[CFG_DPATH_ROUTES] = {};
  routes[0] = BIT_PXO1;
  routes[1] = BIT_PXO1;
  routes[8] = BIT_DU0 | BIT_PXO2;
  kf::hsdb_set_router(BIT_DU0, BIT_PXO1 | BIT_PXO2);   // more than expected: good
  kf::hsdb_set_router(1u << 1, 0);                       // nothing connected
  kf::hsdb_set_router(BIT_PXO1, BIT_DU0);                // PXO 2 missing
  struct want {
    int32_t index;
    const char* config;
    std::string status;
    uint16_t lamp;
  };
  const want WANT[] = {
      {0, "0x00000100", "0x00000300 = " + name_of(8) + ", " + name_of(9), CFG_IND_ON},
      {1, "0x00000100", "0x00000000 = NO LRUs CONNECTED", CFG_IND_FAIL},
      {2, "0x00000201", "0x00000001 = " + name_of(0), CFG_IND_FAIL},
      {3, "0x00000000", "---", CFG_IND_OFF},   // no router entry
  };
  for (const want& w : WANT) {
    SCOPED_TRACE(w.index);
    cfg_dpath_row r;
    ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_HSDB, w.index, routes, &r));
    EXPECT_STREQ(r.label, "");
    EXPECT_STREQ(r.config, w.config);
    EXPECT_EQ(r.status, w.status);
    EXPECT_EQ(r.lamp, w.lamp);
  }
  // Sixteen units on the route: the text is cut to its 40 characters.
  kf::hsdb_set_router(BIT_DU0, 0xFFFF);
  cfg_dpath_row r;
  memset(&r, 0x5A, sizeof r);
  ASSERT_TRUE(cfg_dpath_fill(&u, CFG_DPATH_HSDB, 0, routes, &r));
  EXPECT_EQ(strlen(r.status), size_t(CFG_DPATH_STATUS));
  EXPECT_EQ(std::string(r.status).rfind("0x0000FFFF = " + name_of(0) + ", ", 0), 0u) << r.status;
}

TEST_F(CfgDataPath, PageChangesViewBySoftkeyAndCountsUnitsOnlyAtAFullRedraw) {
  set_present(BIT_DU0 | BIT_PXO1);
  open(ROW_DPATH);
  auto* d = data<cfg_dpath_data>();
  EXPECT_EQ(d->view, CFG_DPATH_A429);
  EXPECT_EQ(d->list.count, 10);
  softkey(CFG_DPATH_HSDB);
  update();
  EXPECT_EQ(d->view, CFG_DPATH_HSDB);
  EXPECT_EQ(d->list.count, 2);
  // A unit that appears is counted at the next full redraw, not at an update.
  set_present(BIT_DU0 | BIT_PXO1 | BIT_QUN1);
  update();
  EXPECT_EQ(d->list.count, 2);
  redraw();
  EXPECT_EQ(d->list.count, 3);
  // The cursor on the table: the inner knob scrolls it like the outer one; a view change returns
  // to the first row.
  key(KEY_FMS);
  ASSERT_EQ(page->fld_sel, 0);
  key(KEY_INNER, 2);
  EXPECT_EQ(d->list.crsr, 2);
  softkey(CFG_DPATH_RS485);
  update();
  EXPECT_EQ(d->view, CFG_DPATH_RS485);
  EXPECT_EQ(d->list.count, 21);
  EXPECT_EQ(d->list.crsr, 0);
  // A row of the bar that the page does not have changes nothing.
  softkey(7);
  update();
  EXPECT_EQ(d->view, CFG_DPATH_RS485);
  EXPECT_TRUE(kf::kills().empty()) << fault();
  for (const HWM_err_rprt_type& r : kf::logs())
    EXPECT_NE(std::string(r.file_name, strnlen(r.file_name, 21)).rfind("cdp_pg_cnfg", 0), 0u) << r.line_nmbr;
}

// ---- INPUTS CONFIGURATION ----

class CfgInputs : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {96, 97, 98, 99, 100, 101, 70, 71, 64, 65}) pkts.push_back({id, 4});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, pkts), nullptr);
  }
  static void put_u32(uint16_t id, uint32_t v) {
    kf::iop_store_pkt(kf::IOP_STORE_B, id, kf::bytes(reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4));
  }
  static void put_f32(uint16_t id, float v) {
    uint32_t u;
    memcpy(&u, &v, 4);
    put_u32(id, u);
  }
};

TEST_F(CfgInputs, EachSensorShowsItsValuesAndUnreadItemsAsInvalid) {
  const float corr = 45.5f;
  kf::var_set(4, &corr, sizeof corr);
  enum { HDG, ROLL, PTCH, IAS = 7, BALT = 9, PALT = 11 };
  // The first sensor: heading a quarter turn, roll an eighth to the left, pressure altitude
  // 1000 m, no pitch and no airspeed; the second sensor: a pitch and an airspeed, no altitude.
  put_u32(96, 0x40000000u);
  put_u32(100, uint32_t(-0x20000000));
  put_f32(70, 1000.0f);
  put_u32(99, 0x08000000u);
  put_f32(65, 51.4f);
  float v[2][CFG_INPUTS_ITEMS];
  cfg_inputs_read(0, v[0]);
  cfg_inputs_read(1, v[1]);
  EXPECT_NEAR(v[0][HDG], M_PI / 2, 1e-6);
  EXPECT_NEAR(v[0][ROLL], -M_PI / 4, 1e-6);
  EXPECT_FLOAT_EQ(v[0][PTCH], 6.2831855f) << "an unread angle is 2 pi";
  EXPECT_FLOAT_EQ(v[0][IAS], 9.9e24f);
  EXPECT_FLOAT_EQ(v[0][PALT], 1000.0f);
  EXPECT_FLOAT_EQ(v[0][BALT], 1045.5f) << "the pressure altitude with the correction";
  EXPECT_NEAR(v[1][PTCH], M_PI / 16, 1e-6);
  EXPECT_FLOAT_EQ(v[1][IAS], 51.4f);
  EXPECT_FLOAT_EQ(v[1][PALT], 9.9e24f);
  EXPECT_FLOAT_EQ(v[1][BALT], 9.9e24f) << "invalid with the pressure altitude";
  EXPECT_FLOAT_EQ(v[1][HDG], 6.2831855f);
  // A pressure altitude that is not a number is invalid, and so is the one it would correct.
  put_f32(70, std::nanf(""));
  cfg_inputs_read(0, v[0]);
  EXPECT_FLOAT_EQ(v[0][PALT], 9.9e24f);
  EXPECT_FLOAT_EQ(v[0][BALT], 9.9e24f);
}

TEST_F(CfgInputs, PageRefreshesAtEveryTickAndTakesNoField) {
  put_f32(70, 500.0f);
  open(ROW_INPUTS);
  auto* d = data<cfg_inputs_data>();
  EXPECT_EQ(page->fld_cnt, 0);
  EXPECT_EQ(page->tick_reload, 1) << "an update every 66 ms tick";
  EXPECT_FLOAT_EQ(d->val[0][11], 500.0f);
  put_f32(70, 600.0f);
  update();
  EXPECT_FLOAT_EQ(d->val[0][11], 600.0f);
  key(KEY_FMS);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- S-TEC CONFIGURATION ----

class CfgStec : public CfgUnitPage {
 protected:
  enum : uint32_t { TAG_PXO1 = 6118, TAG_PXO2 = 6119, GAIN_OFS = 1212 };
  void SetUp() override {
    CfgUnitPage::SetUp();
    mngr = kf::iop_build_cnfg_mngr();
    ASSERT_NE(mngr, nullptr);
    kf::reg_set(TAG_PXO1, pxo_rec(2.5f, 1.25f, 0x11));
    kf::reg_set(TAG_PXO2, pxo_rec(7.0f, 8.0f, 0x22));
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, 2428}, {9, 2428}}), nullptr);
    // Only PXO 1 reports its configuration.
    kf::iop_store_pkt(kf::IOP_STORE_B, 6, pxo_rec(3.0f, 4.0f, 0x33));
  }
  static kf::bytes pxo_rec(float pitch, float roll, uint8_t rest) {
    kf::bytes b(2428, 0);
    memcpy(&b[GAIN_OFS], &pitch, 4);
    memcpy(&b[GAIN_OFS + 4], &roll, 4);
    for (uint32_t i = 8; i < 16; ++i) b[GAIN_OFS + i] = uint8_t(rest + i);
    return b;
  }
  // The manager's state byte, as I/O process B keeps it.
  void mngr_state(uint8_t s) { kf::put_u8(mngr, IOHUB_CNFG_MNGR_STATE_OFS, s); }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  uint8_t* mngr = nullptr;
};

TEST_F(CfgStec, EditingPxo1CopiesTheBlockToPxo2AndWritesBothInTurn) {
  mngr_state(0);
  open(ROW_STEC);
  auto* d = data<cfg_stec_data>();
  EXPECT_FLOAT_EQ(d->set[0].pitch, 2.5f);
  EXPECT_FLOAT_EQ(d->set[1].roll, 8.0f);
  EXPECT_FLOAT_EQ(d->active[0].roll, 4.0f);
  EXPECT_EQ(d->shown[0], 3) << "PXO 1's ACTIVE values shown";
  EXPECT_EQ(d->shown[4], 0) << "PXO 2 reports nothing: its ACTIVE values hidden";
  EXPECT_EQ(page->fld_cnt, CFG_STEC_FLDS);
  kf::clear_sends();
  // PXO 1's pitch gain entered: PXO 2's SET block is PXO 1's at once.
  page->fld_sel = 0;
  d->set[0].pitch = 3.75f;
  key(KEY_INNER, 0);
  EXPECT_FLOAT_EQ(d->set[1].pitch, 3.75f);
  EXPECT_EQ(memcmp(&d->set[1], &d->set[0], sizeof d->set[0]), 0);
  update();
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, 6);
  EXPECT_EQ(st[0].side, 1);
  EXPECT_EQ(st[0].unit, CFG_STEC_ITEM);
  ASSERT_EQ(st[0].len, uint32_t(CFG_STEC_BLK));
  float pitch;
  memcpy(&pitch, st[0].data, 4);
  EXPECT_FLOAT_EQ(pitch, 3.75f);
  EXPECT_EQ(st[0].data[8], 0x11 + 8) << "the further bytes carried";
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  // PXO 2 waits for the PROGRESS page to have closed and for the manager to be idle.
  mngr_state(0);
  update();
  EXPECT_EQ(stores().size(), 1u) << "the PROGRESS page is open";
  mngr_state(7);
  back();
  ASSERT_EQ(ctx()->top, page);
  update();
  EXPECT_EQ(stores().size(), 1u) << "the manager is not idle";
  mngr_state(0);
  update();
  st = stores();
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[1].product, 7);
  EXPECT_EQ(st[1].side, 1);
  EXPECT_EQ(st[1].unit, CFG_STEC_ITEM);
  EXPECT_EQ(memcmp(st[1].data, st[0].data, CFG_STEC_BLK), 0);
  back();
  update();
  EXPECT_EQ(stores().size(), 2u) << "nothing more";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// Whether anything is drawn in the screen area (x, y, w, h): a pixel that differs from the
// page's background in its empty lower half.
bool area_drawn(int x, int y, int w, int h) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  const uint8_t bg = bm->pixels[600 * bm->stride + 500];
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      if (bm->pixels[r * bm->stride + c] != bg) return true;
  return false;
}

TEST_F(CfgStec, ActiveGainsAreOnTheScreenOnlyWhileTheirUnitReportsThem) {
  const auto pxo1_drawn = [] { return area_drawn(450, 110, 90, 60); };
  const auto pxo2_drawn = [] { return area_drawn(870, 110, 90, 60); };
  const auto pxo2_set_drawn = [] { return area_drawn(730, 110, 90, 60); };
  mngr_state(0);
  open(ROW_STEC);
  const GFX_bm* bm = ctx()->cnvs.bm;
  ASSERT_TRUE(bm && bm->pixels && bm->bpp == 8) << "the page draws on the 8-bit screen bitmap";
  EXPECT_TRUE(pxo1_drawn()) << "PXO 1 reports its gains";
  EXPECT_TRUE(pxo2_set_drawn());
  EXPECT_FALSE(pxo2_drawn()) << "PXO 2 has never reported: no ACTIVE value of it, not even at the page's opening";
  // PXO 1 stops reporting: its values go from the screen at the next update, not at some later
  // redraw of the page.
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, pxo_rec(3.0f, 4.0f, 0x33), 0);
  update();
  EXPECT_FALSE(pxo1_drawn()) << "PXO 1's last gains left on the screen";
  EXPECT_TRUE(pxo2_set_drawn()) << "the page is drawn whole again";
  // And they come back when it reports again.
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, pxo_rec(3.0f, 4.0f, 0x33));
  update();
  EXPECT_TRUE(pxo1_drawn());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgStec, InTheAirTheInnerKnobOnlyMovesTheCursor) {
  mngr_state(0);
  open(ROW_STEC);
  auto* d = data<cfg_stec_data>();
  // Gear up: in the air.
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  page->fld_sel = 0;
  kf::clear_sends();
  key(KEY_INNER, 1);
  EXPECT_EQ(page->fld_sel, 1) << "taken as the outer knob";
  update();
  EXPECT_FLOAT_EQ(d->set[0].pitch, 2.5f);
  EXPECT_TRUE(stores().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- HUX CONFIGURATION ----

class CfgHux : public CfgUnitPage {
 protected:
  enum : uint32_t { TAG_A = 6105, TAG_B = 6249, TAG2_A = 6106, TAG2_B = 6250 };
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    rec.assign(CFG_HUX_REC, 0);
    rec[cfg_hux_level_ofs(0)] = 0xF0;   // MUSIC #1 -16
    rec[cfg_hux_level_ofs(16)] = 200;   // CHIME INHBT TIME, unsigned
    rec[cfg_hux_option_ofs(0)] = 1;     // DISABLE COM3 on
    rec[cfg_hux_option_ofs(1)] = 2;     // DISABLE TEL: neither on nor off
    store_panel(TAG_A, TAG_B, rec);
  }
  // The stored form of a panel's record: its first 32 bytes from byte 4 of the first tag, the
  // rest as the second.
  static void store_panel(uint32_t tag_a, uint32_t tag_b, const kf::bytes& r) {
    kf::bytes a(36, 0), b(32, 0);
    memcpy(&a[4], r.data(), 32);
    memcpy(b.data(), r.data() + 32, 32);
    kf::reg_set(tag_a, a);
    kf::reg_set(tag_b, b);
  }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  void choose_unit(uint16_t item) {
    page->fld_sel = CFG_HUX_FLD_UNIT;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  kf::bytes rec;
};

TEST_F(CfgHux, LevelsShowTheSetRecordAndEntStoresItWhole) {
  open(ROW_HUX);
  auto* d = data<cfg_hux_data>();
  EXPECT_EQ(d->view, CFG_HUX_VIEW_LEVELS);
  EXPECT_EQ(d->product, 8);
  EXPECT_EQ(d->set_lvl[0], -16);
  EXPECT_EQ(d->set_lvl[16], 200);
  EXPECT_FALSE(d->active_ok) << "the panel has not answered";
  EXPECT_EQ(page->fld_flags[CFG_HUX_LEVELS], 3);
  EXPECT_EQ(page->fld_flags[CFG_HUX_LEVELS + 1], 0) << "no field past the levels";
  // ENT on a level without an edit stores the record as it is; with a new value, its low byte.
  kf::clear_sends();
  page->fld_sel = 1;
  key(KEY_ENT);
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, 8);
  EXPECT_EQ(st[0].side, 0);
  EXPECT_EQ(st[0].unit, CFG_UNIT_ITEM_ALL);
  ASSERT_EQ(st[0].len, uint32_t(CFG_HUX_REC));
  EXPECT_EQ(kf::bytes(st[0].data, st[0].data + CFG_HUX_REC), rec);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  back();
  page->fld_sel = 2;
  d->set_lvl[1] = -7;
  update();
  EXPECT_EQ(d->set_lvl[1], -7) << "the field under the cursor is not refreshed";
  kf::clear_sends();
  key(KEY_ENT);
  st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].data[cfg_hux_level_ofs(1)], uint8_t(-7));
  back();
  // ENT on the unit field stores nothing.
  kf::clear_sends();
  page->fld_sel = CFG_HUX_FLD_UNIT;
  key(KEY_ENT);
  EXPECT_TRUE(stores().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgHux, OptionEntStoresTheOppositeOfWhatItsLampShows) {
  open(ROW_HUX);
  auto* d = data<cfg_hux_data>();
  page->fld_sel = 3;
  softkey(3);   // OPTIONS
  update();
  EXPECT_EQ(d->view, CFG_HUX_VIEW_OPTIONS);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "the cursor starts off";
  EXPECT_EQ(d->product, 8);
  EXPECT_EQ(d->set_lamp[0], CFG_IND_ON);
  EXPECT_EQ(d->set_lamp[1], CFG_IND_OFF) << "a stored 2 shows off";
  struct ent {
    uint8_t option;
    uint8_t stored;
  };
  for (const ent& e : {ent{0, 0}, ent{1, 1}, ent{2, 1}}) {
    SCOPED_TRACE(int(e.option));
    kf::clear_sends();
    page->fld_sel = uint8_t(1 + e.option);
    key(KEY_ENT);
    const auto st = stores();
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(st[0].data[cfg_hux_option_ofs(e.option)], e.stored);
    back();
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The ACTIVE headings belong to the frames: they stand in both views before the panel has answered.
TEST_F(CfgHux, ActiveHeadingsStandWhileThePanelHasNotAnswered) {
  struct heading {
    const char* where;
    int x, y;
  };
  // The first heading of each view, just above the first row of its column.
  const heading LEVELS = {"HEADSET VOLUME", 272, 120}, OPTIONS = {"KEYPAD ANNUNCIATORS", 254, 120};
  open(ROW_HUX);
  ASSERT_FALSE(data<cfg_hux_data>()->active_ok);
  EXPECT_TRUE(area_drawn(LEVELS.x, LEVELS.y, 50, 22)) << LEVELS.where;
  softkey(3);
  update();
  ASSERT_EQ(data<cfg_hux_data>()->view, CFG_HUX_VIEW_OPTIONS);
  EXPECT_TRUE(area_drawn(OPTIONS.x, OPTIONS.y, 50, 22)) << OPTIONS.where;
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgHux, MusicFeatureKeepsTwoOptionsShownButNotSelectable) {
  kf::ftr_set(CFG_HUX_FTR_MUSIC, 1);
  open(ROW_HUX);
  softkey(3);
  update();
  EXPECT_EQ(page->fld_flags[1 + 8], 2) << "DISABLE MUSIC";
  EXPECT_EQ(page->fld_flags[1 + 24], 2) << "ALLOW MUSIC MUTE";
  EXPECT_EQ(page->fld_flags[1 + 9], 3);
  kf::clear_sends();
  page->fld_sel = 1 + 8;
  key(KEY_ENT);
  EXPECT_TRUE(stores().empty());
}

TEST_F(CfgHux, TheOtherUnitTakesEveryLaterStoreAndTransfer) {
  kf::bytes two(CFG_HUX_REC, 0);
  two[cfg_hux_level_ofs(0)] = 5;
  store_panel(TAG2_A, TAG2_B, two);
  open(ROW_HUX);
  auto* d = data<cfg_hux_data>();
  choose_unit(1);
  EXPECT_EQ(d->product, 9);
  update();
  EXPECT_EQ(d->set_lvl[0], 5);
  kf::clear_sends();
  page->fld_sel = 1;
  key(KEY_ENT);
  ASSERT_EQ(stores().size(), 1u);
  EXPECT_EQ(stores()[0].product, 9);
  back();
  softkey(CFG_UNIT_SK_SET_ACTV);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  back();
  kf::clear_sends();
  answer(1, CFG_UNIT_Q_ACTV);
  auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 5);
  EXPECT_EQ(rq[0].product, 9);
  EXPECT_EQ(rq[0].side, 0);
  back();
  // What the page did not produce is logged and changes nothing: a list result for a level, a
  // softkey row and a question it does not have.
  const size_t logged = kf::logs().size();
  kf::clear_sends();
  page->fld_sel = 2;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  softkey(6);
  answer(1, 2);
  EXPECT_EQ(kf::logs().size(), logged + 3);
  EXPECT_EQ(d->product, 9);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The panel's reply of one block (A: type 26, its first 32 bytes; B: type 12, the rest), as I/O
// process C stores it.
void hux_reply(const kf::bytes& rec, bool block_a, uint8_t state = 1) {
  kf::bytes r(40, 0);
  r[0] = 12;
  r[1] = block_a ? 26 : 12;
  r[2] = 34;
  r[4] = 32;
  memcpy(&r[5], rec.data() + (block_a ? 0 : 32), 32);
  r[37] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_C, 550, r, state);
}

TEST_F(CfgHux, ActiveColumnComesAndGoesWithoutReopening) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{550, 40, 1}, {551, 4}}), nullptr);
  kf::bytes actv(CFG_HUX_REC, 0);
  actv[cfg_hux_level_ofs(0)] = 9;
  actv[cfg_hux_option_ofs(2)] = 1;
  open(ROW_HUX);
  auto* d = data<cfg_hux_data>();
  EXPECT_FALSE(d->active_ok);
  // Both blocks answered, whichever the client asks for first.
  for (bool a : {false, true, false}) {
    hux_reply(actv, a);
    update();
  }
  ASSERT_TRUE(d->active_ok);
  EXPECT_EQ(d->active_lvl[0], 9);
  EXPECT_EQ(d->active_lamp[2], CFG_IND_ON);
  EXPECT_EQ(d->set_lvl[0], -16) << "SET stays the system's";
  // The panel stops answering: after its misses the column goes, with a full redraw.
  hux_reply(actv, false, 0);
  for (int i = 0; i < 12 && d->active_ok; ++i) update();
  EXPECT_FALSE(d->active_ok);
  EXPECT_EQ(d->active_lvl[0], CFG_HUX_NO_VALUE);
  // And comes back on the same page.
  for (bool a : {false, true, false, true}) {
    hux_reply(actv, a);
    update();
  }
  EXPECT_TRUE(d->active_ok);
  EXPECT_EQ(d->active_lvl[0], 9);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgHux, InTheAirOnlyTheUnitFieldKeepsTheCursorAndTransfersAreLocked) {
  open(ROW_HUX);
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  page->fld_sel = 4;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  page->fld_sel = CFG_HUX_FLD_UNIT;
  update();
  EXPECT_EQ(page->fld_sel, CFG_HUX_FLD_UNIT);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_SET_ACTV), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_ACTV_SET), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 0) << "the views stay selectable";
  kf::clear_sends();
  softkey(CFG_UNIT_SK_SET_ACTV);
  EXPECT_EQ(ctx()->top, page) << "nothing asked";
  choose_unit(1);
  EXPECT_EQ(data<cfg_hux_data>()->product, 9) << "another unit can still be chosen";
  EXPECT_TRUE(stores().empty());
}

// ---- the page pattern, on the HUX page ----

// What every unit page shares: the whole screen as its window, an update every third 66 ms tick,
// and a field under edit that the updates leave alone until ENT gives it back to the SET copy.
class CfgUnitPattern : public CfgHux {
 protected:
  void set_level(uint32_t n, int8_t v) {
    rec[cfg_hux_level_ofs(n)] = uint8_t(v);
    store_panel(TAG_A, TAG_B, rec);
  }
  static void tick() { ASSERT_TRUE(kf::post(CFG_TASK, CDP_EVNT_TICK)) << fault(); }
  // Ticks until level n shows v; the count, or 0 when it did not within a dozen.
  uint32_t ticks_until(uint32_t n, int32_t v) {
    for (uint32_t t = 1; t <= 12; ++t) {
      tick();
      if (data<cfg_hux_data>()->set_lvl[n] == v) return t;
    }
    return 0;
  }
  static void type(char c) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[2] = uint8_t(CDP_KEY_CHAR);
    m.data[3] = uint8_t(CDP_KEY_CHAR >> 8);
    m.data[6] = uint8_t(c);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
};

TEST_F(CfgUnitPattern, PageTakesTheWholeScreenAndUpdatesEveryThirdTick) {
  open(ROW_HUX);
  EXPECT_EQ(page->x, 0);
  EXPECT_EQ(page->y, 0);
  EXPECT_EQ(page->w, 1024);
  EXPECT_EQ(page->h, 768);
  EXPECT_EQ(page->wnd_mode & CDP_WND_MODE_MASK, CDP_WND_SCREEN_BM) << "the shared screen bitmap";
  // The first change shows within a period whatever the phase the page took over at its opening;
  // each later one exactly three ticks after the update before.
  set_level(0, 1);
  ASSERT_NE(ticks_until(0, 1), 0u);
  for (int8_t v : {2, -3, 4}) {
    SCOPED_TRACE(int(v));
    set_level(0, v);
    EXPECT_EQ(ticks_until(0, v), 3u);
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgUnitPattern, FieldUnderEditKeepsItsValueUntilEntThenShowsTheSetCopy) {
  struct edit {
    const char* how;
    bool digits;        // typed, or stepped by the inner knob
    int32_t shown;      // what the field holds while edited and what ENT stores
  };
  const edit EDITS[] = {{"knob", false, -14}, {"digits", true, 5}};
  for (const edit& e : EDITS) {
    SCOPED_TRACE(e.how);
    SetUp();
    open(ROW_HUX);
    auto* d = data<cfg_hux_data>();
    ASSERT_EQ(d->set_lvl[0], -16);
    page->fld_sel = 1;   // MUSIC #1
    if (e.digits)
      type('5');
    else
      key(KEY_INNER, 2);
    if (!e.digits) {
      ASSERT_EQ(d->set_lvl[0], e.shown);
    }
    // Meanwhile the SET copy changes: the other fields follow it, the edited one does not.
    set_level(0, 7);
    set_level(1, 8);
    for (int i = 0; i < 2; ++i) update();
    EXPECT_EQ(d->set_lvl[1], 8);
    if (e.digits) {
      EXPECT_NE(page->crsr, uint8_t(CDP_FLD_NOT_EDITING)) << "the edit goes on";
      EXPECT_NE(std::string(page->fld_edit).find('5'), std::string::npos) << page->fld_edit;
    } else {
      EXPECT_EQ(d->set_lvl[0], e.shown);
    }
    kf::clear_sends();
    key(KEY_ENT);
    const auto st = stores();
    ASSERT_EQ(st.size(), 1u);
    EXPECT_EQ(int8_t(st[0].data[cfg_hux_level_ofs(0)]), e.shown) << "the edited value is stored";
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    back();
    // What the system holds afterwards is what the field shows at the next update.
    set_level(0, 9);
    update();
    EXPECT_EQ(d->set_lvl[0], 9);
    EXPECT_TRUE(kf::kills().empty()) << fault();
    TearDown();
  }
}

// ---- WYK12 CONFIGURATION ----

TEST(CfgWykLoss, KnobStepsATenthWithinTheGainsLimits) {
  struct step {
    float loss, gain;
    int8_t steps;
    float want;
  };
  const step STEPS[] = {
      {10.0f, 30.0f, 1, 10.1f},  {10.0f, 30.0f, 5, 10.1f},  {10.0f, 30.0f, -3, 9.9f},
      {15.95f, 30.0f, 1, 16.0f}, {16.0f, 30.0f, 1, 16.0f},  {6.05f, 30.0f, -1, 6.0f},
      {6.0f, 30.0f, -1, 6.0f},   {9.9e24f, 30.0f, 1, 6.0f}, {9.9e24f, 30.0f, -1, 16.0f},
      {10.0f, 9.9e24f, 1, 10.0f},   // no gain: nothing to step within
  };
  for (const step& s : STEPS) {
    SCOPED_TRACE(std::to_string(s.loss) + " " + std::to_string(s.steps));
    EXPECT_NEAR(cfg_wyk_step_loss(s.loss, s.gain, s.steps), s.want, 1e-4);
  }
}

class CfgWyk : public CfgUnitPage {
 protected:
  enum : uint32_t { TAG_SET = 6169 };
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    set_rec(0, 9.9e24f, 9.9e24f, 255);
  }
  static void set_rec(uint8_t antenna, float gain, float loss, uint8_t atten) {
    kf::bytes r(CFG_WYK_REC, 0);
    r[0] = antenna;
    memcpy(&r[8], &gain, 4);
    memcpy(&r[12], &loss, 4);
    r[26] = atten;
    kf::reg_set(TAG_SET, r);
  }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  static float f32(const uint8_t* p) {
    float v;
    memcpy(&v, p, 4);
    return v;
  }
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static std::vector<uint8_t> to_task44() {
    std::vector<uint8_t> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == CFG_WYK_TASK && s.op() == 0x8007 && s.data.size() > 2) out.push_back(s.data[2]);
    return out;
  }
};

TEST_F(CfgWyk, DefaultRecordShowsInvalidValuesAndAListedAntennaStoresThem) {
  open(ROW_WYK);
  auto* d = data<cfg_wyk_data>();
  EXPECT_EQ(to_task44(), std::vector<uint8_t>{1}) << "the receiver's task told at open";
  EXPECT_EQ(d->antenna, CFG_WYK_ANT_MANUAL);
  EXPECT_FLOAT_EQ(d->gain, 9.9e24f);
  EXPECT_FLOAT_EQ(d->loss, 9.9e24f);
  EXPECT_EQ(page->fld_flags[CFG_WYK_FLD_GAIN], 2);
  EXPECT_EQ(page->fld_flags[CFG_WYK_FLD_LOSS], 2);
  EXPECT_FLOAT_EQ(d->set_atten, 9.9e24f) << "255 tenths";
  EXPECT_EQ(d->shown[0], 0) << "no ACTIVE copy";
  bool asked = false;
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) asked |= r.action == 2 && r.product == CFG_WYK_PRODUCT;
  EXPECT_TRUE(asked) << "the manager is asked for the receiver's configuration";
  // A port change with the manual antenna and invalid values: the notice, nothing stored.
  kf::clear_sends();
  choose(CFG_WYK_FLD_PORT, 1);
  EXPECT_TRUE(stores().empty());
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Invalid Attenuation Value");
  back();
  answer(1, CFG_WYK_Q_NOTICE);   // the notice's answer does nothing
  EXPECT_TRUE(rqsts().empty() || rqsts().back().action != 5);
  // A listed antenna: stored with the invalid values as they are.
  kf::clear_sends();
  choose(CFG_WYK_FLD_ANT, 3);
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, CFG_WYK_PRODUCT);
  ASSERT_EQ(st[0].len, uint32_t(CFG_WYK_REC));
  EXPECT_EQ(st[0].data[0], 3);
  EXPECT_FLOAT_EQ(f32(st[0].data + 8), 9.9e24f);
  EXPECT_FLOAT_EQ(f32(st[0].data + 12), 9.9e24f);
  EXPECT_EQ(st[0].data[20], 1) << "the port chosen before";
  EXPECT_EQ(st[0].data[26], 0) << "the page stores no attenuation";
  back();
  to_page(CDP_OP_CLOSE);
  EXPECT_EQ(to_task44().back(), 0) << "and at close";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgWyk, RecordValuesAreShownWithinTheirLimits) {
  struct rec {
    uint8_t antenna;
    float gain, loss;
    uint8_t atten;
    uint16_t shown_antenna;
    float shown_gain, shown_loss, shown_atten;
  };
  const rec RECS[] = {
      {0, 30.0f, 10.0f, 100, 0, 30.0f, 10.0f, 10.0f},
      {0, 30.0f, 17.0f, 101, 0, 30.0f, 9.9e24f, 9.9e24f},   // loss above gain - 14, attenuation above 10 dB
      {9, 41.0f, 10.0f, 0, CFG_WYK_ANT_UNKNOWN, 9.9e24f, 9.9e24f, 0.0f},
  };
  open(ROW_WYK);
  auto* d = data<cfg_wyk_data>();
  for (const rec& r : RECS) {
    SCOPED_TRACE(int(r.antenna) * 1000 + int(r.loss));
    set_rec(r.antenna, r.gain, r.loss, r.atten);
    update();
    EXPECT_EQ(d->antenna, r.shown_antenna);
    EXPECT_FLOAT_EQ(d->gain, r.shown_gain);
    EXPECT_FLOAT_EQ(d->loss, r.shown_loss);
    EXPECT_FLOAT_EQ(d->set_atten, r.shown_atten);
  }
  // A listed antenna: the gain is shown but not selectable, the loss can be set.
  set_rec(2, 30.0f, 10.0f, 0);
  update();
  EXPECT_EQ(page->fld_flags[CFG_WYK_FLD_GAIN], 2);
  EXPECT_EQ(page->fld_flags[CFG_WYK_FLD_LOSS], 3);
}

TEST_F(CfgWyk, ActiveColumnFollowsTheReceiversReport) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{284, 23}}), nullptr);
  // The ACTIVE heading of the column, and the ACTIVE attenuation below it.
  const auto heading_drawn = [] { return area_drawn(826, 48, 60, 20); };
  const auto atten_drawn = [] { return area_drawn(826, 178, 60, 20); };
  open(ROW_WYK);
  auto* d = data<cfg_wyk_data>();
  EXPECT_EQ(d->shown[0], 0);
  EXPECT_TRUE(heading_drawn()) << "the heading stands before the receiver has reported";
  EXPECT_FALSE(atten_drawn());
  // Ports 2 and 4 enabled, attenuation 10.0 dB (100 tenths).
  kf::bytes p(23, 0);
  p[4] = 1;
  p[6] = 1;
  p[10] = 100;
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, p);
  kf::clear_sends();
  update();
  EXPECT_EQ(d->shown[0], 3);
  EXPECT_FLOAT_EQ(d->actv_atten, 10.0f);
  EXPECT_EQ(d->actv_port_txt[0], 1531) << "ENABLED";
  EXPECT_EQ(d->actv_port_txt[1], 1530) << "DISABLE";
  EXPECT_EQ(d->actv_port_txt[2], 1531);
  EXPECT_TRUE(atten_drawn());
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) EXPECT_NE(r.action, 2) << "nothing asked while it reports";
  // The report goes: the column is hidden again and the manager asked.
  kf::iop_store_pkt(kf::IOP_STORE_D, 284, p, 0);
  update();
  EXPECT_EQ(d->shown[0], 0);
  EXPECT_EQ(d->shown[3], 0);
  EXPECT_TRUE(heading_drawn());
  EXPECT_FALSE(atten_drawn()) << "the last attenuation left on the screen";
}

TEST_F(CfgWyk, LossIsSteppedByThePageAndStoredAtEnt) {
  set_rec(0, 30.0f, 15.95f, 0);
  open(ROW_WYK);
  auto* d = data<cfg_wyk_data>();
  page->fld_sel = CFG_WYK_FLD_LOSS;
  key(KEY_INNER, 3);
  EXPECT_NEAR(d->loss, 16.0f, 1e-4) << "at gain - 14";
  key(KEY_INNER, 1);
  EXPECT_NEAR(d->loss, 16.0f, 1e-4);
  key(KEY_INNER, -1);
  EXPECT_NEAR(d->loss, 15.9f, 1e-4);
  update();
  EXPECT_NEAR(d->loss, 15.9f, 1e-4) << "the field under the cursor keeps its value";
  kf::clear_sends();
  key(KEY_CLR);
  EXPECT_TRUE(stores().empty());
  key(KEY_ENT);
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_NEAR(f32(st[0].data + 12), 15.9f, 1e-4);
  EXPECT_FLOAT_EQ(f32(st[0].data + 8), 30.0f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgWyk, AntennaListOffersEveryAntennaButUnknown) {
  open(ROW_WYK);
  auto* d = data<cfg_wyk_data>();
  page->fld_sel = CFG_WYK_FLD_ANT;
  key(KEY_INNER, 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_A));
  EXPECT_EQ(d->ant_list.count, CFG_WYK_ANTENNAS);
  for (uint32_t i = 0; i < CFG_WYK_ANTENNAS; ++i) EXPECT_EQ(d->ant_enabled[i], i == CFG_WYK_ANT_UNKNOWN ? 0 : 1) << i;
  back();
  // A result naming "UNKNOWN" all the same is not taken.
  kf::clear_sends();
  choose(CFG_WYK_FLD_ANT, CFG_WYK_ANT_UNKNOWN);
  EXPECT_EQ(d->antenna, CFG_WYK_ANT_MANUAL);
  EXPECT_TRUE(stores().empty());
}

TEST_F(CfgWyk, TransfersUseQuestionsOneAndTwo) {
  open(ROW_WYK);
  softkey(CFG_UNIT_SK_ACTV_SET);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  back();
  struct reply {
    uint8_t question;
    int side;   // -1 nothing sent
    bool logged;
  };
  for (const reply& r : {reply{1, 0, false}, reply{2, 1, false}, reply{0, -1, false}, reply{3, -1, true}}) {
    SCOPED_TRACE(int(r.question));
    kf::clear_sends();
    const size_t logged = kf::logs().size();
    answer(1, r.question);
    std::vector<iohub_cnfg_mngr_rqst> act;
    for (const iohub_cnfg_mngr_rqst& q : rqsts())
      if (q.action == 5) act.push_back(q);
    if (r.side < 0) {
      EXPECT_TRUE(act.empty());
    } else {
      ASSERT_EQ(act.size(), 1u);
      EXPECT_EQ(act[0].product, CFG_WYK_PRODUCT);
      EXPECT_EQ(act[0].side, r.side);
      back();
    }
    EXPECT_EQ(kf::logs().size(), logged + (r.logged ? 1 : 0));
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- PYB CONFIGURATION ----

TEST(CfgPybFilters, EntriesAreLimitedByTheirRangeAndTheOtherValue) {
  enum { LOW, HIGH, TO_LOW, TO_HIGH, VS };
  const float inv = 9.9e24f;
  struct entry {
    int f;
    float v;
    float others[CFG_PYB_FILTS];
    float want;
  };
  const entry ENTRIES[] = {
      {HIGH, 0.1f, {0.3f, 0.5f, inv, inv, 1.35f}, 0.3f},   // below the low one: the low one
      {LOW, 2.0f, {0.3f, 1.2f, inv, inv, 1.35f}, 1.2f},    // at most the high one
      {LOW, 2.0f, {0.3f, inv, inv, inv, 1.35f}, 1.5f},     // at most 1.5
      {LOW, 0.01f, {0.3f, 1.2f, inv, inv, 1.35f}, 0.05f},
      {HIGH, 2.0f, {0.3f, 1.2f, inv, inv, 1.35f}, 1.5f},
      {VS, 0.1f, {0.3f, 1.2f, inv, inv, 1.35f}, 0.3f},
      {VS, 3.0f, {0.3f, 1.2f, inv, inv, 1.35f}, 2.5f},
      {TO_LOW, 600.0f, {0, 0, 600.0f, 500.0f, 0}, 500.0f},
      {TO_HIGH, 100.0f, {0, 0, 200.0f, 100.0f, 0}, 200.0f},
      {TO_HIGH, 300.0f, {0, 0, inv, 300.0f, 0}, 300.0f},
      {LOW, std::nanf(""), {0.3f, 1.2f, inv, inv, 1.35f}, 1.2f},   // not a number: limited as an entry
  };
  for (const entry& e : ENTRIES) {
    SCOPED_TRACE(std::to_string(e.f) + " " + std::to_string(e.v));
    EXPECT_FLOAT_EQ(cfg_pyb_limit_filt(uint32_t(e.f), e.v, e.others), e.want);
  }
}

TEST(CfgPybNames, BlocksAreTakenWithinTheirBytesAndTheList) {
  auto* l = new cfg_pyb_list{};
  l->count = 5;
  // Names 0 to 7 from a list of 5: only 5 kept, the fetch ends; a 40-character name is cut to 32.
  uint8_t b[IOP_PYB_ITEM_SIZE] = {};
  b[0] = 0;
  b[2] = 7;
  size_t at = 4;
  const std::string longest(40, 'L');
  for (const std::string& n : {std::string("C172"), longest, std::string("SR22"), std::string("PA28"),
                               std::string("M20"), std::string("X"), std::string("Y"), std::string("Z")}) {
    memcpy(b + at, n.c_str(), n.size() + 1);
    at += n.size() + 1;
  }
  ASSERT_TRUE(cfg_pyb_take_names(l, b));
  EXPECT_STREQ(l->names[0], "C172");
  EXPECT_EQ(std::string(l->names[1]), std::string(32, 'L'));
  EXPECT_STREQ(l->names[4], "M20");
  EXPECT_EQ(l->known[4], 1);
  EXPECT_EQ(l->next, 5);
  // A block that does not start at the next index is not taken.
  l->next = 2;
  l->known[2] = 0;
  b[0] = 3;
  EXPECT_FALSE(cfg_pyb_take_names(l, b));
  EXPECT_EQ(l->known[2], 0);
  // A name that runs to the block's end without its terminator ends there.
  memset(b, 'N', sizeof b);
  b[0] = 2, b[1] = 0, b[2] = 2, b[3] = 0;
  ASSERT_TRUE(cfg_pyb_take_names(l, b));
  EXPECT_EQ(std::string(l->names[2]), std::string(32, 'N'));
  EXPECT_EQ(l->next, 3);
  // An index of 65535 ends the fetch.
  b[0] = 3, b[1] = 0, b[2] = 0xFF, b[3] = 0xFF;
  ASSERT_TRUE(cfg_pyb_take_names(l, b));
  EXPECT_EQ(l->next, 5);
  delete l;
}

class CfgPyb : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    mngr = kf::iop_build_cnfg_mngr();
    ASSERT_NE(mngr, nullptr);
    kf::put_u8(mngr, IOHUB_CNFG_MNGR_STATE_OFS, 0);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{113, 328, 1}, {114, 328, 1}}), nullptr);
  }
  // The computer's answer packet: a configuration block (kind 3) or a name block (7, 9).
  static void answer_pkt(uint8_t kind, const uint8_t* body, size_t n) {
    kf::bytes p(4 + n, 0);
    p[0] = 12;
    p[1] = kind;
    memcpy(&p[4], body, n);
    kf::iop_store_pkt(kf::IOP_STORE_B, 114, p);
  }
  static void block(uint16_t acft_cnt, uint16_t acft_idx, const char* acft, uint16_t probe_cnt, uint16_t probe_idx) {
    uint8_t b[CFG_PYB_BLK] = {};
    b[0] = uint8_t(acft_cnt);
    b[2] = uint8_t(acft_idx);
    strncpy(reinterpret_cast<char*>(b + 4), acft, 31);
    const float tc[2] = {0.5f, 1.5f};
    memcpy(b + 36, tc, 8);
    b[84] = uint8_t(probe_cnt);
    b[86] = uint8_t(probe_idx);
    strncpy(reinterpret_cast<char*>(b + 88), "PROBE A", 31);
    answer_pkt(3, b, sizeof b);
  }
  static void names(uint8_t kind, uint16_t first, std::vector<std::string> list) {
    uint8_t b[IOP_PYB_ITEM_SIZE] = {};
    b[0] = uint8_t(first);
    b[2] = uint8_t(first + list.size() - 1);
    size_t at = 4;
    for (const std::string& n : list) {
      memcpy(b + at, n.c_str(), n.size() + 1);
      at += n.size() + 1;
    }
    answer_pkt(kind, b, sizeof b);
  }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  // The last name request sent to computer #1: packet 113 through I/O process B.
  static kf::bytes request() { return requests().empty() ? kf::bytes{} : requests().back(); }
  static std::vector<kf::bytes> requests() {
    std::vector<kf::bytes> out;
    for (const kf::sent& s : kf::sends()) {
      if (s.op() != IOP_MSG_PKT || s.data.size() < sizeof(iop_pkt_msg) - 1300) continue;
      iop_pkt_msg m;
      memset(&m, 0, sizeof m);
      memcpy(&m, s.data.data(), std::min(s.data.size(), sizeof m));
      if (m.id == 113 && m.len <= 1300) out.emplace_back(m.data, m.data + m.len);
    }
    return out;
  }
  void later(uint32_t ms) {
    kf::set_ms(kf::ms() + ms);
    update();
  }
  void choose(uint8_t fld, uint16_t from, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[0] = uint8_t(from);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  uint8_t* mngr = nullptr;
};

TEST_F(CfgPyb, AnAircraftIndexAtTheCountIsCorrectedBeforeTheNamesAreFetched) {
  open(ROW_PYB);
  auto* d = data<cfg_pyb_data>();
  EXPECT_EQ(d->load, CFG_PYB_LOAD_BLOCK);
  EXPECT_EQ(page->tick_reload, 8) << "500 ms";
  EXPECT_EQ(page->fld_flags[CFG_PYB_FLD_ACFT], 2);
  block(3, 3, "C172", 2, 0);
  kf::clear_sends();
  later(400);
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, 15);
  ASSERT_EQ(st[0].len, uint32_t(CFG_PYB_BLK));
  EXPECT_EQ(st[0].data[2], 0) << "index 0";
  float tc[2];
  memcpy(tc, st[0].data + 36, 8);
  EXPECT_FLOAT_EQ(tc[0], 0.202f);
  EXPECT_FLOAT_EQ(tc[1], 2.04f);
  EXPECT_EQ(d->load, CFG_PYB_LOAD_BLOCK) << "examined again";
  back();
  // The computer now reports a valid index: the lists are built and the names fetched.
  block(3, 1, "SR22", 2, 0);
  later(400);
  EXPECT_EQ(d->load, CFG_PYB_LOAD_PROBE);
  EXPECT_EQ(d->list[CFG_PYB_LIST_ACFT].count, 3);
  EXPECT_STREQ(d->list[CFG_PYB_LIST_ACFT].names[1], "SR22");
  EXPECT_STREQ(d->list[CFG_PYB_LIST_ACFT].names[0], "UNKNOWN");
  later(0);
  EXPECT_EQ(request(), (kf::bytes{12, 8, 2, 0, 0, 0})) << "the probe names from index 0";
  names(9, 0, {"PROBE A", "PROBE B"});
  later(100);
  EXPECT_STREQ(d->list[CFG_PYB_LIST_PROBE].names[1], "PROBE B");
  EXPECT_EQ(page->fld_flags[CFG_PYB_FLD_PROBE], 3);
  EXPECT_EQ(d->load, CFG_PYB_LOAD_ACFT);
  later(0);
  EXPECT_EQ(request(), (kf::bytes{12, 6, 2, 0, 0, 0})) << "the aircraft names from index 0";
  // No answer: asked again from the same index after 1000 ms, not before.
  const size_t asked = requests().size();
  later(500);
  EXPECT_EQ(requests().size(), asked);
  later(500);
  ASSERT_EQ(requests().size(), asked + 1);
  EXPECT_EQ(request(), (kf::bytes{12, 6, 2, 0, 0, 0}));
  names(7, 0, {"C172", "SR22", "PA28"});
  later(100);
  EXPECT_EQ(d->load, CFG_PYB_LOAD_DONE);
  EXPECT_EQ(page->fld_flags[CFG_PYB_FLD_ACFT], 3);
  // The same aircraft again stores nothing; another one stores the block with its name.
  kf::clear_sends();
  choose(CFG_PYB_FLD_ACFT, 1, 1);
  EXPECT_TRUE(stores().empty());
  choose(CFG_PYB_FLD_ACFT, 1, 2);
  st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].data[2], 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(st[0].data + 4), "PA28");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The two error-correction switches on the drawn page: each label, drawn alone where the page
// draws it, stands whole on the page, and a blank column or more lies between it and its switch's
// left arrow (the labels are wider than the room that the fields' column at x 284 leaves them).
// The switches stay in one column with each other, as near to 284 as their labels let them.
TEST_F(CfgPyb, NoSwitchArrowCoversItsLabel) {
  open(ROW_PYB);
  redraw();
  update();
  constexpr uint32_t LBL_STYLE = 0x082F;
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  const std::vector<uint8_t> shown(bm->pixels, bm->pixels + size_t(bm->height) * bm->stride);
  const struct {
    const char* label;
    int y;
  } rows[] = {{"ALTITUDE ERROR CORRECTION", 245}, {"AIRSPEED ERROR CORRECTION", 281}};
  int arrow_x[2] = {}, gap[2] = {};
  for (size_t r = 0; r < 2; ++r) {
    const int y0 = rows[r].y - 16, y1 = rows[r].y + 6;
    cfg_clear_canvas();
    cfg_pg_draw_text(ctx(), 38, int16_t(rows[r].y), LBL_STYLE, rows[r].label, 0);
    const cfg_lit_span l = cfg_lit_in(20, 1000, y0, y1);
    ASSERT_GE(l.x0, 0) << rows[r].label;
    for (int y = y0; y < y1; ++y)
      for (int x = l.x0; x <= l.x1; ++x)
        if (bm->pixels[y * bm->stride + x] != CFG_CLEAR_COLOUR)
          ASSERT_EQ(shown[size_t(y) * bm->stride + x], bm->pixels[y * bm->stride + x])
              << rows[r].label << " overdrawn at (" << x << ", " << y << ")";
    memcpy(bm->pixels, shown.data(), shown.size());
    const cfg_lit_span sw = cfg_lit_in(l.x1 + 1, 1000, y0, y1, {0x1026});
    cfg_expect_blank_column(rows[r].label, l, sw);
    arrow_x[r] = sw.x0;
    gap[r] = sw.x0 - l.x1;
  }
  EXPECT_EQ(arrow_x[0], arrow_x[1]);
  EXPECT_LE(std::min(gap[0], gap[1]), 6) << "the switches moved further than the labels need";
}

TEST_F(CfgPyb, FilterEntriesAreStoredLimitedAndSwitchesByTheirKeys) {
  const float low = 0.3f;
  kf::reg_set(6167, kf::bytes(reinterpret_cast<const uint8_t*>(&low), reinterpret_cast<const uint8_t*>(&low) + 4));
  open(ROW_PYB);
  auto* d = data<cfg_pyb_data>();
  EXPECT_FLOAT_EQ(d->filt[0], 0.3f);
  page->fld_sel = CFG_PYB_FLD_FILT + 1;
  d->filt[1] = 0.1f;
  key(KEY_ENT);
  const kf::bytes b = kf::reg_get(6269);
  ASSERT_EQ(b.size(), 4u);
  float v;
  memcpy(&v, b.data(), 4);
  EXPECT_FLOAT_EQ(v, 0.3f) << "the low one";
  // The altitude switch of computer #1 (tag 6195).
  page->fld_sel = CFG_PYB_FLD_ALT_CORR;
  key(KEY_INNER, 1);
  run();
  EXPECT_EQ(d->corr[0].index, 1);
  EXPECT_EQ(kf::reg_get(6195), kf::bytes{1});
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// The lamps as a picture: each lamp code that the data path page draws, on the page's screen, read
// back by ImageMagick from the picture as one colour inside the lamp's frame: 165 green, 264 red,
// 33 black (entries 5, 8 and 1 of the built-in colours).
TEST_F(CfgDataPath, ImageMagickReadsEachLampAsItsOneColour) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is needed";
  set_present(BIT_DU0 | BIT_PXO1);
  open(ROW_DPATH);
  cdp_ctx* c = cdp_main_ctx();
  const GFX_bm* bm = c->cnvs.bm;
  ASSERT_TRUE(bm && bm->pixels && bm->bpp == 8);
  const struct {
    uint16_t code;
    const char* colour;
  } LAMPS[] = {{CFG_IND_ON, "(0,255,0)"}, {CFG_IND_FAIL, "(255,0,0)"}, {CFG_IND_OFF, "(0,0,0)"}};
  constexpr int X0 = 40, Y0 = 700, STEP = 30, W = 120, H = 40;
  for (size_t i = 0; i < 3; ++i) cfg_pg_draw_ind(c, int16_t(X0 + 10 + STEP * int(i)), int16_t(Y0 + 10), LAMPS[i].code);
  static const uint8_t BLTIN[GDI_CLR_BLTIN][3] = {
      {64, 64, 64},     {0, 0, 0},       {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
      {0, 255, 255},    {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
      {32, 32, 32},     {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84}};
  std::vector<uint8_t> rgba(size_t(W) * H * 4, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = bm->pixels[size_t(Y0 + y) * bm->stride + X0 + x];
      uint8_t* o = &rgba[(size_t(y) * W + x) * 4];
      for (uint32_t k = 0; k < GDI_CLR_BLTIN; ++k)
        if (gdi_clr_index_map[k] == v) {
          memcpy(o, BLTIN[k], 3);
          break;
        }
      o[3] = 255;
    }
  test_tmp_dir dir;
  const std::string png = dir.file("lamps.png");
  ASSERT_TRUE(png_write_rgba(png, W, H, rgba));
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(LAMPS[i].code);
    // The lamp's face, inside its one-pixel frame.
    const std::string cmd = "convert " + png + " -crop 10x10+" + std::to_string(11 + STEP * int(i)) +
                            "+11 -format %c histogram:info: 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char line[256];
    while (fgets(line, sizeof line, p)) out += line;
    pclose(p);
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one colour in the lamp: " << out;
    const std::string want = LAMPS[i].colour;
    EXPECT_NE(out.find("100:" + want.substr(0, want.size() - 1)), std::string::npos) << out;
  }
}
