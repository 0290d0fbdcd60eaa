// The display manager on the kernel test double: the applications it starts for the mode, role
// and size, the power-up end with its pools, a restart, reversion and its hold, the display
// phase, and the texture store's layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cdp_mngr.h"
#include "fake_fixture.h"
#include "iohub_c_store.h"
#include "iohub_cnfg_intf.h"
#include "iohub_pkt_intf.h"
#include "res_bank.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"

namespace {

using strs = std::vector<std::string>;

constexpr uint32_t START = 0x10, TICK = 0x1;

void set_u8(uint32_t var, uint8_t v) { kf::var_set(var, &v, 1); }
void set_u32(uint32_t var, uint32_t v) { kf::var_set(var, &v, 4); }
uint8_t get_u8(uint32_t var) { return kf::var_get(var)[0]; }

class MngrTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_ms(100000);   // past the boot window: no wait for the navigation process
    set_u8(28, 1);        // normal mode
    set_u8(33, 3);        // cold start
    set_u32(35, 4);       // MFD1
    set_u32(25, 4);
    kf::reg_hw_set(16, 4);   // MFD1 straps
    for (uint32_t row = 0; row < CDP_MNGR_APP_CNT; ++row)
      for (const char* img : cdp_mngr_app_tbl[row].image)
        if (img) kf::image_set(img, cdp_mngr_app_tbl[row].proc, cdp_mngr_app_tbl[row].main_task);
    kf::image_set("sys_cdp_eis_c.exe", 4, 5);
  }
  void boot() {
    kf::start_task(CDP_MNGR_TASK, cdp_mngr_main, CDP_MNGR_PROC, "CDP MNGR", 0);
    kf::post(CDP_MNGR_TASK, START);
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      kf::set_ms(kf::ms() + CDP_MNGR_PERIOD_MS);
      kf::post(CDP_MNGR_TASK, TICK);
    }
  }
  // The pool calls of the graphics manager since the last clear, as "+n" and "-n".
  static strs pools() {
    strs out;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "mngr_push_alloc") out.push_back("+" + std::to_string(c.args[0]));
      if (c.name == "mngr_pop_dealloc") out.push_back("-" + std::to_string(c.args[0]));
    }
    return out;
  }
  static std::vector<kf::sent> phase_sends() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG && (s.op() == CDP_MNGR_PHASE_ON || s.op() == CDP_MNGR_PHASE_OFF)) out.push_back(s);
    return out;
  }
  void end_power_up() {
    kf::set_proc_status(9, 5);
    tick();
    kf::run_state_set(13, 1);
    kf::clear_creates();
    kf::clear_gdi_calls();
    tick();
  }
};

TEST_F(MngrTest, NormalModeMfdStartsTheCommonRowsThenThePowerUpAndAtItsEndTheWorkingSet) {
  kf::ftr_set(61, 1);
  boot();
  EXPECT_EQ(get_u8(33), 0) << "the start event begins the power-up";
  EXPECT_EQ(get_u8(30), 0);
  EXPECT_EQ(pools(), (strs{"+1", "+3", "+17", "+4", "+14", "+5", "+6", "+7", "+9"}));
  tick();
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_skey.exe", "sys_mpm.exe", "sys_prx_taws.exe", "sys_chartsvc.exe",
                                 "sys_cdp_pwrp.exe", "sys_cdp_com_bar.exe", "sys_cdp_nav_bar.exe", "sys_cdp_sts.exe"}));
  EXPECT_EQ(get_u8(27), 1);
  kf::clear_creates();
  tick(3);
  EXPECT_TRUE(kf::creates().empty()) << "the power-up page still runs";
  kf::run_state_set(13, 1);
  tick();
  EXPECT_EQ(get_u8(30), 0) << "a power-up task dormant while its process loads has not ended";
  kf::run_state_set(13, 0);

  ASSERT_EQ(system(("mkdir -p '" + kf::host_path("/mnt/card0/html") + "'").c_str()), 0);
  std::ofstream(kf::host_path("/mnt/card0/html/index.htm")) << "<html/>";
  end_power_up();
  EXPECT_EQ(get_u8(30), 1);
  EXPECT_EQ(get_u8(33), 2);
  EXPECT_EQ(pools(), (strs{"-9", "+2"}));
  // First of all the screen is cleared: the manager's window, cleared black, copied whole onto
  // the screen, so that nothing of the power-up page stays where no application draws.
  const std::vector<kf::gdi_call>& g = kf::gdi_calls();
  ASSERT_GE(g.size(), 5u);
  EXPECT_EQ(g[0].name, "make_window_current");
  EXPECT_EQ(g[0].args, (std::vector<int64_t>{0}));
  EXPECT_EQ(g[1].name, "clear_color");
  EXPECT_EQ(g[2].name, "clear");
  EXPECT_EQ(g[2].args, (std::vector<int64_t>{0x4000}));
  EXPECT_EQ(g[3].name, "bitblt");
  EXPECT_EQ(g[3].args, (std::vector<int64_t>{0, 0, 768, 0, 0, 0, 1024, 0}));
  EXPECT_EQ(g[4].name, "mngr_pop_dealloc");
  EXPECT_EQ(cdp_mngr_pool_bytes(2), 7548928u);
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_mfd.exe", "sys_cdp_eis_d.exe", "sys_diag.exe"}));
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_EQ(kf::kills()[0].idx, 9u);
}

// A power-up page that ends its own process between two ticks is never seen running: its
// process status killed or cleaned up, with its task dormant, ends the power-up all the same.
class MngrPwrpEnded : public MngrTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(MngrPwrpEnded, APowerUpPageThatEndedBetweenTwoTicksEndsThePowerUp) {
  boot();
  tick();
  kf::set_proc_status(9, GetParam());
  kf::run_state_set(13, 1);
  kf::clear_creates();
  tick();
  EXPECT_EQ(get_u8(30), 1);
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_mfd.exe", "sys_cdp_eis_d.exe"}));
}

INSTANTIATE_TEST_SUITE_P(Status, MngrPwrpEnded, ::testing::Values(1u, 2u));

// The diagnostics task starts only with a diagnostics card, and while an engine runs only in
// configuration mode.
TEST_F(MngrTest, TheDiagnosticsStartNeedsACardAndNoRunningEngineOutsideConfigurationMode) {
  struct row {
    uint8_t mode;
    bool card, engine, want;
  };
  const row rows[] = {
      {1, false, false, false}, {1, true, false, true}, {1, true, true, false}, {2, true, true, true},
      {2, false, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << int(r.mode) << " card " << r.card << " engine " << r.engine);
    SetUp();
    iohub_c_pkt_reset_mapping();
    set_u8(28, r.mode);
    if (r.card) {
      ASSERT_EQ(system(("mkdir -p '" + kf::host_path("/mnt/card1") + "'").c_str()), 0);
      std::ofstream(kf::host_path("/mnt/card1/oem_diag.zip")) << "PK";
    }
    // In the air (all four gear discretes inactive), a piston engine whose tachometer reads 101
    // or 0 rpm.
    std::vector<kf::iop_pkt> c = {{90, 4}};
    for (uint16_t id : {394, 395, 675, 676}) c.push_back({id, 1});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, c), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, {0});
    kf::iop_store_pkt(kf::IOP_STORE_C, 90, kf::f32_bytes(r.engine ? 101.0f : 0.0f));
    kf::reg_set(6012, {0});
    boot();
    tick();
    if (r.mode == 1) end_power_up();
    bool diag = false;
    for (const std::string& img : kf::creates()) diag |= img == "sys_diag.exe";
    EXPECT_EQ(diag, r.want);
    EXPECT_EQ(cdp_mngr_app_rec_tbl[CDP_ROW_DIAG].proc != 0, r.want);
  }
}

TEST_F(MngrTest, DisplaySizeAndAirframeChooseTheImagesAndThePoolRow) {
  struct row {
    uint8_t size, airframe;
    const char* mfd;
    const char* eis;
    uint32_t pool2;
  };
  const row rows[] = {
      {0, 21, "sys_cdp_mfd.exe", "sys_cdp_eis_d.exe", 7548928},
      {1, 22, "sys_cdp_mfd_12.exe", "sys_cdp_eis_c.exe", 7614464},
      {2, 200, "sys_cdp_mfd_15.exe", "sys_cdp_eis_d.exe", 7876608},
      {7, 31, "sys_cdp_mfd.exe", "sys_cdp_eis_c.exe", 7548928},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.size));
    SetUp();
    set_u8(12, r.size);
    kf::reg_set(6011, {r.airframe});
    boot();
    tick();
    end_power_up();
    ASSERT_GE(kf::creates().size(), 2u);
    EXPECT_EQ(kf::creates()[0], r.mfd);
    EXPECT_EQ(kf::creates()[1], r.eis);
    EXPECT_EQ(cdp_mngr_pool_bytes(2), r.pool2);
  }
}

TEST_F(MngrTest, ARestartedManagerStartsNoCommonRowsAndAdoptsTheRunningOnes) {
  set_u8(27, 1);
  set_u8(33, 2);
  set_u8(30, 1);
  kf::set_proc_status(3, 5);   // the softkey bar runs
  boot();
  tick(2);
  EXPECT_TRUE(kf::creates().empty());
  EXPECT_EQ(cdp_mngr_app_rec_tbl[CDP_ROW_SKEY].proc, 3u);
  EXPECT_EQ(cdp_mngr_app_rec_tbl[CDP_ROW_SKEY].task, 11u);
}

TEST_F(MngrTest, AFlightDisplayBringsUpItsSetAtTheFirstTickWithoutAPowerUpPage) {
  set_u32(35, 1);
  set_u32(25, 1);
  kf::reg_hw_set(16, 0);
  boot();
  EXPECT_EQ(pools(), (strs{"+1", "+3", "+17", "+4", "+14", "+5", "+6", "+7"}));
  kf::clear_gdi_calls();
  tick();
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_skey.exe", "sys_mpm.exe", "sys_prx_taws.exe", "sys_cdp_com_bar.exe",
                                 "sys_cdp_nav_bar.exe", "sys_cdp_sts.exe", "sys_mdb.exe", "sys_m3d.exe",
                                 "sys_cdp_pfd.exe", "sys_cdp_inst.exe", "sys_cdp_afd.exe"}));
  EXPECT_EQ(pools(), (strs{"+10"}));
  EXPECT_EQ(get_u8(33), 2);
}

TEST_F(MngrTest, APowerUpPageThatDoesNotStartEndsThePowerUpAtOnce) {
  kf::image_set("sys_cdp_pwrp.exe", 9, 13, ERR_NOENT);
  boot();
  tick();
  EXPECT_EQ(get_u8(30), 1);
  EXPECT_EQ(get_u8(33), 2);
  EXPECT_EQ(kf::creates().back(), "sys_cdp_eis_d.exe");
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_EQ(kf::logs()[0].line_nmbr, 1504u);
}

TEST_F(MngrTest, ConfigurationAndTestModeSkipThePowerUp) {
  set_u8(28, 2);
  boot();
  EXPECT_EQ(get_u8(30), 1);
  EXPECT_EQ(get_u8(33), 2);
  EXPECT_EQ(pools(), (strs{"+1", "+3", "+15", "+4"}));
  tick();
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_skey.exe", "sys_mpm.exe", "sys_prx_taws.exe", "sys_cdp_config.exe",
                                 "sys_cdp_eis_d.exe"}));

  // Test mode without the demo setting: the test application; with it and no test-code image
  // the test-code start fails and the test application comes instead.
  SetUp();
  set_u8(28, 8);
  boot();
  kf::clear_gdi_calls();
  tick();
  EXPECT_EQ(kf::creates().back(), "sys_cdp_test.exe");
  EXPECT_EQ(pools(), (strs{"+16", "+9"}));
  SetUp();
  set_u8(28, 8);
  kf::reg_hw_set(1, 1);
  kf::image_set("sys_cdp_test_code.exe", 21, 16, ERR_NOENT);
  boot();
  kf::clear_gdi_calls();
  tick();
  EXPECT_EQ(pools(), (strs{"+21", "-21", "+16", "+9"}));
  EXPECT_EQ(kf::creates().back(), "sys_cdp_test.exe");
}

TEST_F(MngrTest, MfdRevertsWhenPfd1IsOfflineAndHoldsReversionFor20ChecksAnd5Seconds) {
  set_u32(25, 5);   // PFD1 present, and offline (no configuration region: every unit offline)
  kf::ftr_set(66, 1);   // every display may revert
  boot();
  tick();
  kf::clear_sends();
  end_power_up();
  // The power-up ends into the working set; the role check of the same tick reverts at once.
  EXPECT_EQ(get_u8(33), 1);
  EXPECT_EQ(pools(), (strs{"-9", "+2", "-2", "+10"}));
  EXPECT_EQ(kf::creates(), (strs{"sys_cdp_mfd.exe", "sys_cdp_eis_d.exe", "sys_mdb.exe", "sys_m3d.exe",
                                 "sys_cdp_pfd.exe", "sys_cdp_afd.exe", "sys_cdp_inst.exe"}));
  bool draw = false;
  for (const kf::sent& s : kf::sends()) draw |= s.kind == kf::sent::MSG && s.to == 12 && s.op() == CDP_MNGR_DRAW;
  EXPECT_TRUE(draw);

  // PFD1 heard again (no longer present): reversion stays 20 more checks.
  const uint32_t began = kf::ms();
  set_u32(25, 4);
  int checks = 0;
  while (get_u8(33) == 1 && checks < 100) {
    tick();
    ++checks;
  }
  EXPECT_EQ(get_u8(33), 2);
  EXPECT_EQ(checks, 21);
  EXPECT_GE(kf::ms() - began, 5000u);
}

// With I/O process B's configuration region the offline mask decides: PFD1 present and heard
// keeps MFD1 normal; its bit in the mask reverts MFD1 at the next check.
TEST_F(MngrTest, TheConfigurationRegionsOfflineMaskDecidesWhetherPfd1IsLost) {
  iohub_cnfg_intf_reset_mapping();
  uint8_t* mask = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, IOHUB_CNFG_INTF_SIZE);
  ASSERT_NE(mask, nullptr);
  kf::put_u32(mask, 0, 0x8);   // only MFD2 offline
  set_u32(25, 5);
  kf::ftr_set(66, 1);
  boot();
  tick();
  end_power_up();
  tick(3);
  EXPECT_EQ(get_u8(33), 2);
  kf::put_u32(mask, 0, 0x1);   // PFD1 no longer heard
  tick();
  EXPECT_EQ(get_u8(33), 1);
  iohub_cnfg_intf_reset_mapping();
}

// A flight display with the multi-function display present and heard (offline mask clear)
// judges it by its status packet, 247 of I/O process C's store: only a valid packet of a working
// display (byte 13 neither 0 nor 3) in this display's mode (byte 12) keeps it out of reversion.
// A missing store is looked for once a second, not at every 250 ms check.
TEST_F(MngrTest, AFlightDisplayRevertsUnlessTheMfdStatusPacketShowsItUsable) {
  struct status_case {
    const char* name;
    bool store;
    uint8_t state, mode, work;
    uint8_t want_state;   // display state after the first check
  };
  const status_case cases[] = {
      {"usable", true, 1, 1, 2, 2},
      {"not working (0)", true, 1, 1, 0, 1},
      {"failed (3)", true, 1, 1, 3, 1},
      {"other mode", true, 1, 4, 2, 1},
      {"not valid", true, 0, 1, 2, 1},
      {"no store", false, 0, 0, 0, 1},
  };
  for (const status_case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    iohub_cnfg_intf_reset_mapping();
    iohub_c_pkt_reset_mapping();
    uint8_t* mask = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, IOHUB_CNFG_INTF_SIZE);
    ASSERT_NE(mask, nullptr);
    kf::put_u32(mask, 0, 0);   // every unit heard
    set_u32(35, 1);            // PFD1, with MFD1 present
    set_u32(25, 5);
    kf::reg_hw_set(16, 0);
    kf::ftr_set(66, 1);
    std::unique_ptr<iohub_c_store> store;
    if (c.store) {
      store = std::make_unique<iohub_c_store>(std::initializer_list<std::pair<uint16_t, uint16_t>>{{247, 144}});
      ASSERT_TRUE(store->ok());
      uint8_t pkt[144] = {};
      pkt[12] = c.mode;
      pkt[13] = c.work;
      store->put(247, pkt, sizeof pkt, c.state, kf::ms());
    }
    boot();
    const uint32_t opens = kf::open_calls(IOHUB_C_PKT_PATH);
    tick();   // a flight display ends its power-up at once, then checks its role
    EXPECT_EQ(get_u8(33), c.want_state);
    if (!c.store) {
      tick(7);
      EXPECT_EQ(kf::open_calls(IOHUB_C_PKT_PATH) - opens, 2u) << "at the first check and 1000 ms later, of 8";
    }
  }
  iohub_cnfg_intf_reset_mapping();
  iohub_c_pkt_reset_mapping();
}

TEST_F(MngrTest, PhaseMessagesAlternateOncePerSecondWithoutAMarkAndCarryTheKeyCountdown) {
  boot();
  tick();
  kf::clear_sends();
  cdp_mngr_key_actv = 4;
  uint32_t last = kf::ms();
  uint32_t longest = 0;
  for (int i = 0; i < 40; ++i) {
    size_t before = phase_sends().size();
    tick();
    if (phase_sends().size() != before) {
      longest = std::max(longest, kf::ms() - last);
      last = kf::ms();
    }
  }
  std::vector<kf::sent> ph = phase_sends();
  // Each phase goes to every started row with the phase flag: softkeys, power-up page, the two
  // bars and the status box (the map task's own message aside).
  std::vector<uint16_t> codes;
  for (const kf::sent& s : ph)
    if (s.to == 11) codes.push_back(s.op());
  ASSERT_GE(codes.size(), 18u);
  for (size_t i = 1; i < codes.size(); ++i) EXPECT_NE(codes[i], codes[i - 1]) << i;
  EXPECT_LE(longest, 1400u);
  EXPECT_EQ(codes.size(), 20u) << "one pair per second over 10 s";
  uint8_t first_countdown = 255;
  for (const kf::sent& s : ph) {
    EXPECT_EQ(s.mode, 0u) << "front of the queue";
    EXPECT_EQ(s.timeout, 100);
    if (first_countdown == 255) first_countdown = s.data[8];
  }
  EXPECT_LT(first_countdown, 4);
  bool map = false;
  for (const kf::sent& s : kf::sends()) map |= s.to == 33 && s.op() == CDP_MNGR_MAP_PHASE;
  EXPECT_TRUE(map);
}

TEST_F(MngrTest, TheTextureStoreHoldsEntriesAndFontsAtTheirOffsets) {
  struct role {
    uint32_t lru;
    bool earth;
  };
  for (role r : {role{4, true}, role{1, false}}) {
    SCOPED_TRACE(r.lru);
    SetUp();
    set_u32(35, r.lru);
    boot();
    std::ifstream f(kf::host_path("/shr_mem/cdp_mngr_intf.shr"), std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 12u + 54064u);
    EXPECT_EQ(b[9], 0) << "published";
    const uint8_t* d = b.data() + 12;
    auto tex = [&](uint32_t slot) {
      cdp_mngr_tex t;
      memcpy(&t, d + 24 * slot, sizeof t);
      return t;
    };
    cdp_mngr_tex odom = tex(27);
    EXPECT_NE(odom.name, 0u);
    EXPECT_EQ(odom.u0, 0.0f);
    EXPECT_EQ(odom.u1, 0.765625f);
    EXPECT_EQ(odom.v1, 1.0f);
    EXPECT_EQ(odom.loaded, 0) << "no system archive";
    EXPECT_EQ(tex(33).name != 0, r.earth);
    for (uint32_t f = 0; f < 7; ++f) {
      gdi_usr_fnt_rec rec;
      memcpy(&rec, d + 1728 + 5136 * f, sizeof rec);
      EXPECT_GT(rec.tex_id, 0.0f) << f;
      EXPECT_GT(rec.width_factor, 0.0f) << f;
      EXPECT_GT(rec.glyph['A'].advance, 0.0f) << f;
    }
    for (size_t i = 37680; i < 54064; ++i) ASSERT_EQ(d[i], 0) << i;
  }
}

// The manager is the first task to run after the kernel starts: its own attach fills the
// resource library's colour maps, so the palette entries come out of its task's quota and no
// display task started later (the softkey bar, task 11, has no quota) has to allocate them.
TEST_F(MngrTest, TheManagersTaskFillsTheColourMapsAsItStarts) {
  TSK_sch_running = 0;
  res_thread_attach();   // the kernel stopped: the maps are to be filled again
  TSK_sch_running = 1;
  kf::set_caller(0);
  kf::start_task(CDP_MNGR_TASK, cdp_mngr_main, CDP_MNGR_PROC, "CDP MNGR", 0);
  kf::post(CDP_MNGR_TASK, START);
  EXPECT_GT(kf::color_requests_by(CDP_MNGR_TASK), 0u);
  EXPECT_EQ(kf::color_requests(), kf::color_requests_by(CDP_MNGR_TASK)) << "every colour asked for by task 8";
  const uint16_t* map = BMP_get_xfrm(2);   // black, red, transparent
  EXPECT_EQ(map[0], kf::color_index(0, 0, 0));
  EXPECT_EQ(map[1], kf::color_index(255, 0, 0));
  EXPECT_EQ(map[2], 0xFFFF);
  // Another task attaching now finds the maps filled.
  const uint32_t before = kf::color_requests();
  res_thread_attach();
  EXPECT_EQ(kf::color_requests(), before);
}

TEST_F(MngrTest, AnEmptySplashItemOpensNoArchiveAndAMissingStartEventIsFatal) {
  kf::reg_set(6263, std::vector<uint8_t>(40, 0));
  boot();
  EXPECT_EQ(kf::zip_opens(), 0u);
  SetUp();
  std::vector<uint8_t> name(40, 0);
  memcpy(name.data(), "s.tga", 5);
  kf::reg_set(6263, name);
  boot();
  EXPECT_EQ(kf::zip_opens(), 2u) << "one open per splash half";

  SetUp();
  kf::start_task(CDP_MNGR_TASK, cdp_mngr_main, CDP_MNGR_PROC, "CDP MNGR", 0);
  kf::post(CDP_MNGR_TASK, TICK);
  ASSERT_FALSE(kf::kills().empty());
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 945u);
}

}  // namespace
