// The Diamond DA40 engine page on the kernel test double, entered through the ENGINE page's
// dispatcher: the cylinder count and cylinder selection, the layouts around the optional
// manifold-pressure input, the CO alarm, the dual-sender quantities handed from the strip to the
// full page through the registry, and the page mode's views.
#include "cdp_pg_engn_da40_page.h"

#include "engn_page_fixture.h"

namespace {

using namespace engn_test;
// Airframe bytes handed to cache_image, start4 and start. Number 20 serves only the strip's
// page-mode test.
constexpr uint8_t DA40 = 1, DA40FP = 20;

// iop_arfrm_cnfg is left pointing into the fixture's cache, so that buffer has to keep its place
// for as long as the page is open.
class Da40Page : public EngnPage {
 public:
  cdp_da40_data* d() const { return cdp_pg_engn_da40_data(page); }
  void TearDown() override {
    iop_zok_cnfg_init();   // inputs marked configured by a test are unmarked
    EngnPage::TearDown();
  }
  // Opens the page for a task with four cylinders configured. The reopen comes last because the
  // page picks its cylinder count and layout on opening; a change to the cache or the inputs after
  // it would not be seen by the checks that follow.
  void start4(uint32_t task, uint8_t arfrm) {
    ctx->task_id = task;
    kf::set_caller(task);
    kf::set_msg_size(task, 204);
    cache = cache_image(arfrm);
    // cache_image leaves 0xCC in this byte, which is outside one to six and would count as six
    // cylinders.
    cache.b[CDP_DA40_ARFRM_CYLS] = 4;
    iop_arfrm_cnfg = cache.b.data();
    reopen();
  }
  // Counts the recorded registry writes of one tag. Tests compare a count taken before a draw with
  // one taken after it, not with a fixed number.
  uint32_t writes_of(uint32_t tag) {
    uint32_t n = 0;
    for (const auto& w : kf::reg_writes()) n += w.tag == tag;
    return n;
  }
};

TEST(Da40Cylinders, TheConfiguredCountIsTakenOnlyWithinOneToSix) {
  // Every byte but the one under test stays 0xCC, so a read at a wrong offset would give 6 and
  // fail the cases that want 4 or 1.
  std::vector<uint8_t> cache(IOP_ARFRM_CNFG_SIZE, 0xCC);
  const uint8_t* saved = iop_arfrm_cnfg;
  // 0 and 7 lie just outside the range on either side, and both fall back to 6.
  const struct {
    uint8_t byte, want;
  } cases[] = {{4, 4}, {1, 1}, {6, 6}, {0, 6}, {7, 6}, {0xCC, 6}};
  for (const auto& c : cases) {
    cache[CDP_DA40_ARFRM_CYLS] = c.byte;
    iop_arfrm_cnfg = cache.data();
    EXPECT_EQ(cdp_pg_engn_da40_num_cyl(), c.want) << int(c.byte);
  }
  iop_arfrm_cnfg = nullptr;
  EXPECT_EQ(cdp_pg_engn_da40_num_cyl(), 6) << "no cache";
  // This test has no fixture to put the global back. The checks above are EXPECTs, which do not
  // return, so this line is reached after a failed one too.
  iop_arfrm_cnfg = saved;
}

TEST_F(Da40Page, FourCylindersGiveFourColumnsAndCylinderSelectCyclesThem) {
  start4(CDP_ENGN_MFD_TASK, DA40);
  ASSERT_NE(d(), nullptr);
  EXPECT_EQ(page->tick_reload, 125 / TEST_TICK_MS);
  EXPECT_EQ(d()->num_cyl, 4);
  EXPECT_EQ(d()->egt.bars.bar_cnt, 4);
  EXPECT_EQ(d()->cht.bars.bar_cnt, 4);
  EXPECT_FLOAT_EQ(d()->egt.w, 175);
  EXPECT_EQ(d()->lean.cyls, 4);
  // Selections count from 0 and labels from 1: the third press selects 3, labelled "4", the fourth
  // wraps to 0, and the fifth shows that the cycle goes on.
  const uint8_t want[] = {1, 2, 3, 0, 1};
  for (uint8_t w : want) {
    send(CDP_ENGN_OP_CYL_NEXT);
    EXPECT_EQ(d()->assist, CDP_DA40_MANUAL);
    EXPECT_EQ(d()->sel_egt, w);
    EXPECT_EQ(d()->sel_cht, w);
    draw();
    EXPECT_EQ(std::string(d()->s_bar[2].ptrs[0].text), std::to_string(w + 1)) << "the strip's CHT bar";
  }
  // With lean assist on, cylinder select changes nothing.
  send(CDP_ENGN_OP_ASSIST);
  EXPECT_EQ(d()->assist, CDP_DA40_ASSIST);
  EXPECT_EQ(d()->flags[CDP_DA40_F_PEAK], 3);
  // Read after lean assist is on, so the comparison below covers the cylinder press alone.
  const uint8_t before = d()->sel_egt;
  send(CDP_ENGN_OP_CYL_NEXT);
  EXPECT_EQ(d()->assist, CDP_DA40_ASSIST);
  EXPECT_EQ(d()->sel_egt, before);
  // LEAN off, then CYL SLCT: manual selection from the cylinder after the one selected.
  send(CDP_OP_SKEY_PRESS, CDP_DA40_ROW_LEAN);
  EXPECT_EQ(d()->assist, CDP_DA40_AUTO);
  EXPECT_EQ(d()->flags[CDP_DA40_F_PEAK], 0);
  for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(std::string(d()->egt.bars.nums[c].text), std::to_string(c + 1));
  // The selection left by lean assist is not assumed; the press must step on from it, with 3 going
  // to 0.
  const uint8_t sel = d()->sel_egt;
  send(CDP_ENGN_OP_CYL_NEXT);
  EXPECT_EQ(d()->sel_egt, (sel + 1) % 4);
}

TEST_F(Da40Page, AConfiguredCountAboveFourShowsTheFourCylindersThePageHasValuesFor) {
  // Set up by hand because start4 would write 4 into the count byte. The count function gives 6
  // here, and the page itself has to limit that to 4.
  ctx->task_id = CDP_ENGN_MFD_TASK;
  kf::set_caller(CDP_ENGN_MFD_TASK);
  cache = cache_image(DA40);   // byte 25 0xCC: six cylinders
  iop_arfrm_cnfg = cache.b.data();
  reopen();
  EXPECT_EQ(d()->num_cyl, 4);
  for (int i = 0; i < 6; ++i) send(CDP_ENGN_OP_CYL_NEXT);
  EXPECT_LT(d()->sel_egt, 4);
  draw();
}

TEST_F(Da40Page, WithoutAManifoldPressureInputTheDialsMoveUp) {
  for (bool map : {false, true}) {
    SCOPED_TRACE(map);
    // Inputs are cleared, then marked, before start4, since map_cnfgd and the positions are
    // already settled when the page has opened.
    iop_zok_cnfg_init();
    if (map) iop_zok_cnfg_set_cnfgd(24);
    start4(CDP_ENGN_MFD_TASK, DA40);
    EXPECT_EQ(d()->map_cnfgd, map);
    EXPECT_EQ(d()->flags[CDP_DA40_F_MAP], map ? 3 : 0);
    // With the input, RPM stands at (255, 10) and both oil gauges share (10, 255). Without it, RPM
    // takes (10, 10), oil temperature takes (255, 10), and oil pressure has (10, 255) to itself.
    EXPECT_FLOAT_EQ(d()->rpm.x, map ? 255 : 10);
    EXPECT_FLOAT_EQ(d()->rpm.y, 10);
    EXPECT_FLOAT_EQ(d()->ot.x, map ? 10 : 255);
    EXPECT_FLOAT_EQ(d()->ot.y, map ? 255 : 10);
    EXPECT_FLOAT_EQ(d()->op.x, 10);
    EXPECT_FLOAT_EQ(d()->op.y, 255);
    EXPECT_EQ(d()->op.hide_bg, map ? 1 : 0) << "a split dial shares one background";
    draw();
    EXPECT_EQ(drew("MAN IN HG"), map);
    // The literal is split because a hex escape takes in every hex digit after it: an F directly
    // behind \x91 would become part of the escape.
    EXPECT_EQ(drew("OIL \x91" "F"), !map);
    EXPECT_EQ(drew("OIL PSI"), !map);
    EXPECT_EQ(drew("OIL"), map) << "the split dial's centre text";
    for (const char* t : {"TEMPERATURE", "ELECTRICAL", "FUEL CALCULATOR", "TOTAL TIME IN SERVICE", "RPM", "CHT \x91" "F",
                          "EGT \x91" "F", "GALLONS REMAIN", "RANGE NM"})
      EXPECT_TRUE(drew(t)) << t;
    // start4 does not touch the input marks, so the strip opens with the same manifold-pressure
    // setting as the full page above.
    start4(CDP_ENGN_STRIP_TASK, DA40);
    EXPECT_FLOAT_EQ(d()->s_rpm.y, map ? 125 : -5) << "the strip's RPM dial at the top without MAN IN";
    EXPECT_FLOAT_EQ(d()->s_bar[0].y, map ? 125 + 170 : -5 + 175);
    EXPECT_FLOAT_EQ(d()->s_bar[2].y - d()->s_bar[0].y, map ? 56 : 70) << "no FUEL PRES bar: one pitch";
    EXPECT_FLOAT_EQ(d()->s_rpm.dial.inv_h, 120);
  }
}

TEST_F(Da40Page, TheCoAlarmTurnsBothCoBoxesToWarnings) {
  if (!have_dscrt(CDP_DA40_DSCRT_CO)) GTEST_SKIP() << "the CO discrete is not on I/O process C on this side";
  start4(CDP_ENGN_MFD_TASK, DA40);
  // On, off and on again: the boxes must return to normal and still be able to warn a second time.
  for (uint8_t on : {1, 0, 1}) {
    dscrt(CDP_DA40_DSCRT_CO, on);
    draw();
    const uint32_t want = on ? CDP_DA40_CO_WARNING : CDP_DA40_CO_NORMAL;
    EXPECT_EQ(d()->co_code, want);
    EXPECT_EQ(d()->co.zones[0].zone, want);
    EXPECT_EQ(d()->y_box[6].zones[0].zone, want);
    // The zone is held in both states, not just during the alarm.
    EXPECT_EQ(d()->co.zones[0].hold, 1);
  }
}

TEST_F(Da40Page, WithFourSendersTheFullPageShowsExactlyWhatTheStripLastWrote) {
  // These marks outlast each reopen below, so strip and full page both see four senders; TearDown
  // clears them.
  for (uint32_t in : {60u, 61u, 65u, 66u}) iop_zok_cnfg_set_cnfgd(in);
  start4(CDP_ENGN_STRIP_TASK, DA40);
  ASSERT_EQ(d()->dual_sender, 1);
  // The strip estimates each side and writes it; with no sender readings both sides are invalid.
  draw();
  EXPECT_EQ(kf::reg_get_f32(CDP_DA40_TAG_LEFT_Q), INV);
  EXPECT_EQ(kf::reg_get_f32(CDP_DA40_TAG_LEFT_Q + 1), INV);
  // Counted after the first draw, which may write; the two draws that follow must add nothing.
  const uint32_t w = writes_of(CDP_DA40_TAG_LEFT_Q);
  draw();
  draw();
  EXPECT_EQ(writes_of(CDP_DA40_TAG_LEFT_Q), w) << "an unchanged value is not written again";
  // The full page reads the two items back.
  const struct {
    // Zero is a real quantity and must come through as 0. NaN on the left becomes INV, while the
    // right side's 12 is still shown.
    float l, r;
  } cases[] = {{60.5f, 41.25f}, {0, 75}, {std::numeric_limits<float>::quiet_NaN(), 12}};
  for (const auto& c : cases) {
    start4(CDP_ENGN_MFD_TASK, DA40);
    kf::reg_set(CDP_DA40_TAG_LEFT_Q, kf::f32_bytes(c.l));
    kf::reg_set(CDP_DA40_TAG_LEFT_Q + 1, kf::f32_bytes(c.r));
    // Taken after the two reg_set calls, so only a write by the page itself could change the sum.
    const uint32_t before = writes_of(CDP_DA40_TAG_LEFT_Q) + writes_of(CDP_DA40_TAG_LEFT_Q + 1);
    draw();
    EXPECT_EQ(d()->items[CDP_DA40_I_LQTY].raw, std::isfinite(c.l) ? c.l : INV);
    EXPECT_EQ(d()->items[CDP_DA40_I_RQTY].raw, c.r);
    EXPECT_EQ(*d()->lfuel.dial.pos, d()->items[CDP_DA40_I_LQTY].raw) << "the tank dial shows the raw quantity";
    EXPECT_EQ(writes_of(CDP_DA40_TAG_LEFT_Q) + writes_of(CDP_DA40_TAG_LEFT_Q + 1), before) << "the full page only reads";
  }
}

TEST_F(Da40Page, ThePageModeChoosesTheStripsViewAndEndsLeanAssist) {
  start4(CDP_ENGN_STRIP_TASK, DA40FP);
  // Lean assist is switched on once: the first page mode has to end it, and the later modes must
  // leave it off.
  send(CDP_ENGN_OP_ASSIST);
  ASSERT_EQ(d()->assist, CDP_DA40_ASSIST);
  const struct {
    uint8_t mode;
    const char* shows;
    const char* not_shown;
  } cases[] = {{cdp_ENGN_PG_MODE_DFLT, "FUEL FLOW GPH", "SYSTEM"},
               {cdp_ENGN_PG_MODE_LEAN, "FFLOW GPH", "FUEL FLOW GPH"},
               {cdp_ENGN_PG_MODE_FUEL, "SYSTEM", "FUEL FLOW GPH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    send(CDP_ENGN_OP_PAGE_MODE, c.mode);
    EXPECT_EQ(d()->assist, CDP_DA40_AUTO);
    EXPECT_EQ(d()->flags[CDP_DA40_F_S_PEAK], 0);
    EXPECT_EQ(usr_set_get_2022(), c.mode);
    draw();
    EXPECT_TRUE(drew(c.shows));
    EXPECT_FALSE(drew(c.not_shown));
    EXPECT_TRUE(drew("RPM")) << "the top dials over every view";
  }
  // The last case left the page in the fuel mode, so these titles belong to that view.
  draw();
  for (const char* t : {"FUEL CALC", "TTL TIME IN SVC", "GAL REM", "OIL PSI"}) EXPECT_TRUE(drew(t)) << t;
  // The page mode is kept in a user setting that outlives the page, so it is put back to 0 for
  // later tests.
  usr_set_put_2022(0);
}

TEST_F(Da40Page, TheSenderLimitsAndTheTankCapacityAreTakenOnlyWhenFiniteAndWithinRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    // Limits are clamped to 0 to 75 for main and 0 to 25 for aux, and NaN gives the upper bound.
    // With a usable capacity derived2 is capacity less the clamped aux limit: 90, 30 and 100 give
    // 75, 25 and 100 - 25 = 75. A capacity of NaN or 2e9 gives 0.
    float main_max, aux_max, capacity;
    float want_main, want_aux, want_d2;
  } cases[] = {{60, 20, 100, 60, 20, 80},   {90, 30, 100, 75, 25, 75},  {-4, -1, 100, 0, 0, 100},
               {nan, nan, nan, 75, 25, 0},  {1e30f, 5, 2e9f, 75, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main_max);
    // start4 does not fit here, because the tank item has to be changed between building the cache
    // and opening the page.
    ctx->task_id = CDP_ENGN_STRIP_TASK;
    kf::set_caller(CDP_ENGN_STRIP_TASK);
    cache = cache_image(DA40);
    iop_arfrm_cnfg = cache.b.data();
    // The sender calibration records in the registry, the tank item in the configuration cache.
    std::vector<uint8_t> sender(40, 0);
    // The record holds the main limit at byte 0 and the aux limit at byte 8. The rest stays zero,
    // hence the main_min of 0 expected below.
    memcpy(sender.data(), &c.main_max, 4);
    memcpy(sender.data() + 8, &c.aux_max, 4);
    kf::reg_set(CDP_DA40_TAG_SENDER_L, sender);
    kf::reg_set(CDP_DA40_TAG_SENDER_R, sender);
    uint32_t width = 0;
    uint8_t* tank = const_cast<uint8_t*>(sys_arfrm_cnfg_field(CDP_DA40_TAG_TANK, &width));
    ASSERT_NE(tank, nullptr);
    // The capacity is a float in bytes 20 to 23, so a narrower item would be overrun by the copy.
    ASSERT_GE(width, 24u);
    memcpy(tank + 20, &c.capacity, 4);
    reopen();
    for (const cdp_da40_sender& s : d()->sender) {
      EXPECT_FLOAT_EQ(s.main_max, c.want_main);
      EXPECT_FLOAT_EQ(s.aux_max, c.want_aux);
      EXPECT_EQ(s.main_min, 0);
    }
    EXPECT_FLOAT_EQ(d()->derived1, c.want_main);
    EXPECT_FLOAT_EQ(d()->derived2, c.want_d2);
    // This must hold even when both limits are 0 or the capacity is refused.
    EXPECT_TRUE(std::isfinite(d()->dual_step));
  }
}

TEST_F(Da40Page, RecordsTheDrawingOfAFullPage) {
  // Opened with start, not start4, so the recording does not depend on the count byte that start4
  // writes.
  start(CDP_ENGN_MFD_TASK, DA40);
  record_update(*this);
}

TEST_F(Da40Page, RecordsTheDrawingOfAStrip) {
  start(CDP_ENGN_STRIP_TASK, DA40);
  record_update(*this);
}

}  // namespace
