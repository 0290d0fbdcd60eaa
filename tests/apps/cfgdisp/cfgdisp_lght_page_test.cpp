// LIGHTING CONFIGURATION on the kernel test double: a display unit's record written at every
// change (the minimum floor, the truncated threshold, the rows a photocell source hides), the
// curve editor's limits, a remote unit's request cycle with its status texts, the write on
// leaving and the copies between its set and active configurations, the audio-panel lighting
// calls, and both graphs compared with a reference picture by ImageMagick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_skey.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "gdi_clr.h"
#include "hwm_arnc_pvg.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_hux_intf.h"
#include "iop_prod_info.h"
#include "krnl_fake.h"
#include "ref_picture.h"

// The kernel's ARINC 429 channel calls, which the application links and this page never makes.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return 0; }

namespace {

enum : uint32_t { ROW_LGHT = 2, IOP_B_TASK = 26, MNGR_INPUT_TASK = 7, TAG_MFD1_LGHT = 6112 };

cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }

kf::bytes msg_bytes(const cdp_msg& m) {
  return kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
}

// A display-unit record: display channel {min 5000, curve (0,10) (30,40) (60,70) (100,90),
// response 3, 28V DC, photo (0,20) (40,50) (70,80) (100,95), threshold 20.00 %}; key channel
// {min 2000, curve (0,5) (50,50) (80,60) (100,100), response 4, photo source, photo (0,10)
// (30,40) (60,80) (100,0)}.
kf::bytes dspl_rec(uint8_t source = 2) {
  cfg_lght_chnl c[2];
  memset(c, 0, sizeof c);
  c[0] = {5000, {0, 10, 30, 40, 60, 70, 100, 90}, 3, source, {0, 20, 40, 50, 70, 80, 100, 95}, 2000, {}};
  c[1] = {2000, {0, 5, 50, 50, 80, 60, 100, 100}, 4, 0, {0, 10, 30, 40, 60, 80, 100, 0}, 0, {}};
  const uint8_t* b = reinterpret_cast<const uint8_t*>(c);
  return kf::bytes(b, b + sizeof c);
}

class CfgLighting : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::hsdb_set_online(0);
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;   // MFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
    const uint8_t mode = 2;
    kf::var_set(28, &mode, 1);
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{1});
    kf::reg_set(TAG_MFD1_LGHT, dspl_rec());
    kf::anlg_outp_set(0, 6000);
    kf::anlg_outp_set(3, 3000);
  }
  void TearDown() override {
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::reset();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr);
  }
  static void run() { ASSERT_TRUE(kf::post(CFG_TASK, 0x2)) << fault(); }
  static void start() {
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10)) << fault();
    run();
  }
  void open() {
    start();
    cdp_main_goto_page(ctx(), -1, row(ROW_LGHT), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(ROW_LGHT));
    page = ctx()->top;
    update();
  }
  void to_page(uint16_t op) {
    cdp_msg m{};
    m.op = op;
    m.page = cdp_main_page_ref(page);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void update() { to_page(CDP_OP_UPDATE); }
  static void key(uint16_t code, int8_t steps = 1) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void choose(uint8_t f, uint16_t item) {
    page->fld_sel = f;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    m.data[3] = uint8_t(item >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // A number field given a value and taken as it stands (the knob with no steps).
  void enter(uint8_t f, float v) {
    page->fld_sel = f;
    *static_cast<float*>(page->fld_state[f]) = v;
    key(56, 0);
  }
  static void softkey(uint8_t index) {
    cdp_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.data[0] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void answer(uint8_t result, uint8_t tag) {
    cdp_msg m{};
    m.op = CDP_OP_CONFIRM_RESULT;
    m.page = cdp_main_page_ref(page);
    m.data[0] = result;
    m.data[1] = tag;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  cfg_lght_data* d() const { return static_cast<cfg_lght_data*>(page->data); }
  static std::vector<iohub_cnfg_mngr_rqst> rqsts() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_B_TASK && s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst)) {
        iohub_cnfg_mngr_rqst r;
        memcpy(&r, s.data.data(), sizeof r);
        out.push_back(r);
      }
    return out;
  }
  // The display-unit record of the last request.
  static void last_rec(cfg_lght_chnl out[2]) {
    const auto rq = rqsts();
    ASSERT_FALSE(rq.empty());
    const iohub_cnfg_mngr_rqst& r = rq.back();
    EXPECT_EQ(r.action, 4);
    EXPECT_EQ(r.side, 0);
    EXPECT_EQ(r.unit, CFG_LGHT_ITEM);
    ASSERT_EQ(r.len, uint32_t(CFG_LGHT_DSPL_REC));
    memcpy(out, r.data, CFG_LGHT_DSPL_REC);
  }
  cdp_page_inst* page = nullptr;
};

// ---- a display unit ----

TEST_F(CfgLighting, DisplayUnitRecordIsWrittenAtEveryChange) {
  open();
  EXPECT_EQ(d()->unit, 0) << "this display, MFD1";
  EXPECT_FLOAT_EQ(d()->min[0], 50.0f);
  EXPECT_FLOAT_EQ(d()->ovrd, 20.0f);
  EXPECT_EQ(d()->index[CFG_LGHT_FLD_SRC], 2);
  struct edit {
    uint8_t fld;
    float value;
    uint32_t chnl;
    int32_t min, ovrd;
  };
  // A display minimum below 0.14 % stores 14; the key minimum has no floor; the threshold is
  // truncated.
  const edit EDITS[] = {{CFG_LGHT_FLD_MIN, 0.10f, 0, 14, -1},
                        {CFG_LGHT_FLD_MIN, 12.345f, 0, 1235, -1},
                        {CFG_LGHT_FLD_MIN + CFG_LGHT_KEY_OFS, 0.0f, 1, 0, -1},
                        {CFG_LGHT_FLD_OVRD, 12.349f, 0, -1, 1234}};
  for (const edit& e : EDITS) {
    SCOPED_TRACE(int(e.fld) * 1000 + int(e.value * 100));
    kf::clear_sends();
    enter(e.fld, e.value);
    cfg_lght_chnl rec[2];
    last_rec(rec);
    const auto rq = rqsts();
    EXPECT_EQ(rq.back().product, 3);
    if (e.min >= 0) {
      EXPECT_EQ(rec[e.chnl].min, e.min);
    }
    if (e.ovrd >= 0) {
      EXPECT_EQ(rec[0].photo_ovrd, e.ovrd);
    }
    EXPECT_EQ(rec[0].resp_time, 3) << "the rest as read";
  }
  EXPECT_FLOAT_EQ(d()->min[0], 12.35f);
  // The response time and the key source.
  kf::clear_sends();
  page->fld_sel = CFG_LGHT_FLD_RESP + CFG_LGHT_KEY_OFS;
  key(56, 1);
  cfg_lght_chnl rec[2];
  last_rec(rec);
  EXPECT_EQ(rec[1].resp_time, 5);
  kf::clear_sends();
  choose(CFG_LGHT_FLD_SRC + CFG_LGHT_KEY_OFS, 4);
  last_rec(rec);
  EXPECT_EQ(rec[1].source, 4);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgLighting, PhotoSourceHidesTheThresholdRowsAndMovesTheCursor) {
  open();
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_OVRD] & 2, 2);
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_GAIN], 0) << "MFD1 has no audio-panel lighting output";
  page->fld_sel = CFG_LGHT_FLD_OVRD;
  kf::reg_set(TAG_MFD1_LGHT, dspl_rec(CFG_LGHT_SRC_PHOTO));
  update();
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_OVRD], 0);
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_PHOTO_PT], 0);
  EXPECT_EQ(page->fld_sel, CFG_LGHT_FLD_PT);
  // Back to a bus source by the list: the rows return and the record is written.
  kf::clear_sends();
  choose(CFG_LGHT_FLD_SRC, 1);
  cfg_lght_chnl rec[2];
  last_rec(rec);
  EXPECT_EQ(rec[0].source, 1);
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_OVRD], 3);
  // The update that follows the write does not read the old record back over it.
  EXPECT_EQ(d()->rec[0].source, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgLighting, CurvePointsStayBetweenTheirNeighboursAndAllMovesTogether) {
  struct move {
    uint8_t before[8];
    uint32_t pt;
    int32_t dx, dy;
    bool falling;
    uint8_t after[8];
  };
  const move MOVES[] = {
      // A middle point stops at its neighbours.
      {{0, 10, 30, 40, 60, 70, 100, 90}, 1, 50, 0, false, {0, 10, 60, 40, 60, 70, 100, 90}},
      {{0, 10, 30, 40, 60, 70, 100, 90}, 1, 0, -50, false, {0, 10, 30, 10, 60, 70, 100, 90}},
      {{0, 10, 30, 40, 60, 70, 100, 90}, 2, -5, 30, false, {0, 10, 30, 40, 55, 90, 100, 90}},
      // An end point on the left edge slides in y only, the last within 100.
      {{0, 10, 30, 40, 60, 70, 100, 90}, 0, 5, 5, false, {0, 15, 30, 40, 60, 70, 100, 90}},
      {{0, 10, 30, 40, 60, 70, 100, 90}, 3, -5, 20, false, {0, 10, 30, 40, 60, 70, 100, 100}},
      // On the bottom edge the first point slides in x.
      {{10, 0, 30, 40, 60, 70, 100, 90}, 0, 5, 5, false, {15, 0, 30, 40, 60, 70, 100, 90}},
      // ALL: every point by the same step.
      {{0, 10, 30, 40, 60, 70, 100, 90}, 4, 0, 5, false, {0, 15, 30, 45, 60, 75, 100, 95}},
      {{0, 10, 30, 40, 60, 70, 90, 90}, 4, 5, 0, false, {0, 10, 35, 40, 65, 70, 95, 90}},
      // The key channel's falling photocell curve: its last point stays below the third.
      {{0, 10, 30, 40, 60, 80, 100, 0}, 3, 0, 90, true, {0, 10, 30, 40, 60, 80, 100, 80}},
      {{0, 10, 30, 40, 60, 80, 100, 0}, 2, 0, 70, true, {0, 10, 30, 40, 60, 100, 100, 0}},
      {{0, 10, 30, 40, 60, 80, 100, 0}, 2, 0, -70, true, {0, 10, 30, 40, 60, 40, 100, 0}},
  };
  for (const move& m : MOVES) {
    SCOPED_TRACE(m.pt * 100 + uint32_t(m.dx + 50));
    uint8_t c[8];
    memcpy(c, m.before, 8);
    cfg_lght_move_pts(c, m.pt, m.dx, m.dy, m.falling);
    EXPECT_EQ(std::vector<uint8_t>(c, c + 8), std::vector<uint8_t>(m.after, m.after + 8));
  }
  // By the keys: point 2 of the display curve moved right by 50 stops at point 3.
  open();
  choose(CFG_LGHT_FLD_PT, 2);
  kf::clear_sends();
  key(0x31, 50);
  cfg_lght_chnl rec[2];
  last_rec(rec);
  EXPECT_EQ(rec[0].curve[2], 60);
  // Choosing a point in another selector clears this one; 0x33 moves all of the key curve down.
  choose(CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS, CFG_LGHT_PT_ALL);
  EXPECT_EQ(d()->index[CFG_LGHT_FLD_PT], CFG_LGHT_PT_NONE);
  kf::clear_sends();
  key(0x33, 10);
  last_rec(rec);
  EXPECT_EQ(std::vector<uint8_t>(rec[1].photo_curve, rec[1].photo_curve + 8),
            (std::vector<uint8_t>{0, 0, 30, 30, 60, 70, 100, 0}));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The two graphs of a display unit with readings, point 2 of the display curve selected.
TEST_F(CfgLighting, GraphsEqualTheirReferencePicture) {
  open();
  choose(CFG_LGHT_FLD_PT, 2);
  // The navigation box of the page change goes first: it covers the foot of the key graph.
  kf::set_ms(kf::ms() + 6000);
  update();
  update();
  ASSERT_FALSE(cdp_cnfg_nav_box_shown());
  const kf::window& w = kf::wnd(ctx()->stg_wnd);
  // The built-in colours, as the configuration application maps them.
  static const uint8_t BLTIN[GDI_CLR_BLTIN][3] = {
      {64, 64, 64},     {0, 0, 0},       {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
      {0, 255, 255},    {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
      {32, 32, 32},     {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84}};
  constexpr int X0 = 685, Y0 = 123, W = 266, H = 591;
  std::vector<uint8_t> rgba(size_t(W) * H * 4, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t v = w.px[size_t(Y0 + y) * 1024 + X0 + x];
      uint8_t* o = &rgba[(size_t(y) * W + x) * 4];
      for (uint32_t i = 0; i < GDI_CLR_BLTIN; ++i)
        if (gdi_clr_index_map[i] == v) {
          memcpy(o, BLTIN[i], 3);
          break;
        }
      o[3] = 255;
    }
  expect_reference_picture(LGHT_REF_DIR, LGHT_OUT_DIR, "cfg_lght_graphs", W, H, rgba);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgLighting, AnUnreadableRecordIsReportedAndNothingOfTheUnitBeforeStays) {
  const uint32_t present = 0x4 | 0x1;   // MFD1, PFD1
  kf::var_set(25, &present, sizeof present);
  open();
  ASSERT_TRUE(d()->enbl[1]);
  EXPECT_FALSE(d()->enbl[2]) << "PFD2 is not present";
  const size_t logged = kf::logs().size();
  choose(CFG_LGHT_FLD_UNIT, 1);   // PFD1: no record stored
  EXPECT_EQ(d()->unit, 1);
  EXPECT_GE(kf::logs().size(), logged + 1);
  EXPECT_FLOAT_EQ(d()->min[0], 0.0f);
  EXPECT_EQ(d()->rec[0].curve[3], 0);
  EXPECT_FALSE(d()->rdng.valid) << "another display's readings are not shown";
  // A unit that is not present is refused.
  const size_t now = kf::logs().size();
  choose(CFG_LGHT_FLD_UNIT, 2);
  EXPECT_EQ(d()->unit, 1);
  EXPECT_EQ(kf::logs().size(), now + 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// PFD1 with the first audio panel connected: its gain and offset rows write the panel's
// lighting record at once and leave the display record alone.
TEST_F(CfgLighting, AudioPanelRowsOfADisplayWriteThePanelRecord) {
  const uint32_t own_unit = 1;   // PFD1
  kf::var_set(35, &own_unit, sizeof own_unit);
  kf::bytes pxo(2428, 0);
  pxo[728] = 8;                  // unit type 8 connected
  kf::reg_set(6118, pxo);
  kf::reg_set(6111, dspl_rec());
  const int16_t panel[6] = {100, 100, 100, 0, 0, 0};
  kf::reg_set(IOP_HUX_CNFG_TAG0, kf::bytes(reinterpret_cast<const uint8_t*>(panel), reinterpret_cast<const uint8_t*>(panel) + 12));
  open();
  ASSERT_EQ(d()->unit, 1);
  ASSERT_EQ(d()->aud_idx, 0);
  EXPECT_EQ(page->fld_flags[CFG_LGHT_FLD_GAIN], 3);
  EXPECT_FLOAT_EQ(d()->gain[0], 1.0f);
  kf::clear_sends();
  enter(CFG_LGHT_FLD_GAIN, 1.5f);
  enter(CFG_LGHT_FLD_OFST + CFG_LGHT_KEY_OFS, -12.5f);
  EXPECT_TRUE(rqsts().empty()) << "the display record is not written";
  int16_t got[6];
  const kf::bytes b = kf::reg_get(IOP_HUX_CNFG_TAG0);
  ASSERT_EQ(b.size(), 12u);
  memcpy(got, b.data(), 12);
  EXPECT_EQ(got[0], 150);
  EXPECT_EQ(got[4], -1250);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- a remote unit ----

class CfgLightingRemote : public CfgLighting {
 protected:
  void SetUp() override {
    CfgLighting::SetUp();
    // MFD1's first serial port carries the remote controller (link code 2).
    kf::bytes links(24, 0);
    links[12] = links[13] = 2;
    kf::reg_set(6096, links);
    kf::bytes set(48, 0);
    set[0] = 30;                     // annunciator threshold 30 %
    set[1] = 2;
    set[2] = 1;
    set[40] = uint8_t(512 & 0xFF);   // annunciator minimum 512 of 1023
    set[41] = uint8_t(512 >> 8);
    kf::reg_set(6201, set);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{34, 44}, {36, 16}}), nullptr);
  }
  void open_remote() {
    open();
    ASSERT_TRUE(d()->enbl[3]);
    kf::clear_sends();
    choose(CFG_LGHT_FLD_UNIT, 3);   // FYB310
  }
  void wait_and_update() {
    kf::set_ms(kf::ms() + CFG_LGHT_WAIT_MS);
    update();
  }
};

TEST_F(CfgLightingRemote, RequestingUntilTheFirstActiveRecordThenConfiguringWhileWritten) {
  open_remote();
  EXPECT_EQ(d()->unit, 3);
  EXPECT_NEAR(d()->min[0], 50.0f, 0.05f) << "512 of 1023";
  EXPECT_FLOAT_EQ(d()->ovrd, 30.0f);
  auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 2) << "the unit's configuration asked for";
  EXPECT_EQ(rq[0].product, 20);
  EXPECT_EQ(rq[0].unit, CFG_LGHT_ITEM);
  EXPECT_EQ(d()->status_txt, 1);
  EXPECT_TRUE(d()->status_shown) << "REQUESTING";
  // No active record: REQUESTING stays through whole cycles.
  for (int i = 0; i < 6; ++i) wait_and_update();
  EXPECT_TRUE(d()->status_shown);
  EXPECT_EQ(d()->status_txt, 1);
  EXPECT_FALSE(d()->active_ok);
  // The unit reports: the status becomes CONFIGURING, hidden.
  kf::bytes act(44, 0);
  act[2] = 3;
  kf::iop_store_pkt(kf::IOP_STORE_B, 34, act);
  for (int i = 0; i < 4 && !d()->active_ok; ++i) wait_and_update();
  ASSERT_TRUE(d()->active_ok);
  EXPECT_EQ(d()->status_txt, 2);
  EXPECT_FALSE(d()->status_shown);
  // A change is written in the cycle with CONFIGURING shown: minimums x 10.23, whole percent.
  enter(CFG_LGHT_FLD_MIN, 20.0f);
  EXPECT_TRUE(d()->changed);
  kf::clear_sends();
  for (int i = 0; i < 4 && rqsts().empty(); ++i) wait_and_update();
  rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 4);
  EXPECT_EQ(rq[0].product, 20);
  ASSERT_EQ(rq[0].len, uint32_t(CFG_LGHT_RMT_REC));
  EXPECT_EQ(rq[0].data[40] | rq[0].data[41] << 8, 205) << "20 % x 10.23";
  EXPECT_EQ(rq[0].data[0], 30);
  EXPECT_TRUE(d()->status_shown);
  EXPECT_EQ(d()->status_txt, 2);
  EXPECT_FALSE(d()->changed);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgLightingRemote, LeavingWithAnUnsentChangeWritesIt) {
  open_remote();
  enter(CFG_LGHT_FLD_MIN + CFG_LGHT_KEY_OFS, 10.0f);
  ASSERT_TRUE(d()->changed);
  kf::clear_sends();
  to_page(CDP_OP_CLOSE);
  const auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 4);
  EXPECT_EQ(rq[0].data[42] | rq[0].data[43] << 8, 102) << "10 % x 10.23";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgLightingRemote, SetToActiveAndBackAskFirstThenFollowTheManager) {
  open();
  // A display unit: the softkeys are shown, not usable.
  softkey(0);
  EXPECT_EQ(ctx()->top, page);
  kf::clear_sends();
  choose(CFG_LGHT_FLD_UNIT, 3);
  struct copy {
    uint8_t skey;
    uint8_t side;
  };
  for (const copy& c : {copy{0, 0}, copy{1, 1}}) {
    SCOPED_TRACE(int(c.skey));
    softkey(c.skey);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    ASSERT_EQ(ctx()->top, page);
    kf::clear_sends();
    answer(0, c.side);   // CANCEL: nothing
    EXPECT_TRUE(rqsts().empty());
    answer(1, c.side);
    const auto rq = rqsts();
    ASSERT_EQ(rq.size(), 1u);
    EXPECT_EQ(rq[0].action, 5);
    EXPECT_EQ(rq[0].product, 20);
    EXPECT_EQ(rq[0].side, c.side);
    EXPECT_EQ(rq[0].unit, CFG_LGHT_ITEM);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  // A softkey the page does not have: reported, nothing done.
  const size_t logged = kf::logs().size();
  softkey(7);
  EXPECT_EQ(kf::logs().size(), logged + 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- the audio-panel lighting ----

TEST_F(CfgLighting, AudioPanelLightingSetsOneChannelAndRefusesAnUnreadableRecord) {
  const int16_t rec[6] = {100, 120, 80, 0, -10, 5};
  kf::reg_set(IOP_HUX_CNFG_TAG0, kf::bytes(reinterpret_cast<const uint8_t*>(rec), reinterpret_cast<const uint8_t*>(rec) + 12));
  EXPECT_EQ(iop_hux_lght_get_gain(2, 0), 120);
  EXPECT_EQ(iop_hux_lght_get_ofst(2, 0), -10);
  EXPECT_TRUE(iop_hux_lght_set_ofst(2, 0, -150));
  EXPECT_TRUE(iop_hux_lght_set_gain(1, 0, 175));
  const kf::bytes b = kf::reg_get(IOP_HUX_CNFG_TAG0);
  ASSERT_EQ(b.size(), 12u);
  int16_t got[6];
  memcpy(got, b.data(), 12);
  EXPECT_EQ(std::vector<int16_t>(got, got + 6), (std::vector<int16_t>{175, 120, 80, 0, -150, 5}));
  // Unit 1's record is missing: a report, nothing written, the page goes on.
  const size_t logged = kf::logs().size();
  EXPECT_FALSE(iop_hux_lght_set_ofst(1, 1, 20));
  EXPECT_FALSE(iop_hux_lght_set_gain(4, 0, 20)) << "no channel 4";
  EXPECT_EQ(kf::logs().size(), logged + 2);
  EXPECT_TRUE(kf::reg_get(IOP_HUX_CNFG_TAG1).empty());
  EXPECT_EQ(iop_hux_lght_get_ofst(1, 1), 0);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
