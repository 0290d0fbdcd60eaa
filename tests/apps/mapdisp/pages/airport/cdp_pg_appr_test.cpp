// The APPROACH page: the hand-over messages in either order, the lists of the demo airport's
// approaches and transitions, the GPS-approval question, the result notices of a load and the
// move to the flight plan pages, the target plan, the remembered selection, the WAAS channel and
// the duplicate channel hand-over, the course-reversal question and test (against GeodSolve).
#include "proc_pages_fixture.h"

#include <algorithm>

#include "gfx.h"

using namespace proc_pages;

namespace {

using ApprPage = ProcPage;

TEST_F(ApprPage, NothingIsShownBeforeTheHandOverThenTheDemoAirportsApproachesAndTransitions) {
  open_loading();
  EXPECT_EQ(view().handed, 0);
  EXPECT_EQ(view().loading, 1);
  // 0x8059 first, then 0x8058: either order.
  proc_fpl(0);
  proc_load(apt, 0, 255);
  const cdp_appr_view v = view();
  EXPECT_EQ(v.handed, 1);
  EXPECT_EQ(v.sel.apt, apt);
  ASSERT_EQ(v.appr_cnt, 2);
  EXPECT_STREQ(v.apprs[0], "ILS IL18L");
  EXPECT_STREQ(v.apprs[1], "RNAV RN36R");
  ASSERT_EQ(v.trans_cnt, 2);
  EXPECT_STREQ(v.trans[0], "VECTORS");
  EXPECT_STREQ(v.trans[1], "DMV iaf");
  EXPECT_EQ(v.sel.trans, 0) << "transition byte 255 selects VECTORS";
  EXPECT_EQ(memcmp(&v.items[0], &cdp_appr_vectors_item, sizeof cdp_appr_vectors_item), 0);
  EXPECT_EQ(v.items[1].fix, find_wpt(ADB_CLS_VOR, "DMV"));
  EXPECT_EQ(v.items[1].kind, 1);
  EXPECT_EQ(ctx()->top->fld_sel, CDP_APPR_FLD_APPRS) << "two approaches: the cursor on the approach list";
  // The localizer's frequency of the ILS, the VHF field shown.
  EXPECT_EQ(v.freq_kind, ADB_NAV_FREQ_LOC);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_VHF], 3);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_NDB], 0);
  // The preview record names the approach at the airport.
  EXPECT_EQ(v.prvw.kind, 0);
  EXPECT_EQ(v.prvw.apt, apt);
  EXPECT_EQ(v.prvw.proc, 0);
  EXPECT_EQ(v.prvw.part[0], 255) << "VECTORS' transition index";
}

TEST_F(ApprPage, TheTransitionOfTheHandOverAndTheCursorOnTheTransitionList) {
  open_loading();
  proc_load(apt, 0, 0x80 | 0, 1);
  const cdp_appr_view v = view();
  EXPECT_EQ(v.sel.trans, 1) << "the item of transition index 0";
  EXPECT_EQ(v.sel.flag, CDP_APPR_NO_RVSL) << "bit 0x80: fly no course reversal";
  EXPECT_EQ(ctx()->top->fld_sel, CDP_APPR_FLD_TRANS);
  EXPECT_EQ(v.given_appr, 0);
  EXPECT_EQ(v.prvw.part[0], 0x80);
}

// A hand-over's approach index at or beyond the airport's two approaches selects the first, with
// the cursor on the identifier; a transition index that no transition has selects VECTORS (with no
// course-reversal mark).
TEST_F(ApprPage, HandOverIndexesBeyondTheListsSelectTheFirstItem) {
  struct {
    uint8_t proc, trans;
    int16_t appr, sel_trans;
    uint8_t fld;
  } const cases[] = {
      {2, 0, 0, 0, CDP_APPR_FLD_IDENT},
      {200, 0x80, 0, 0, CDP_APPR_FLD_IDENT},
      {1, 5, 1, 0, CDP_APPR_FLD_APPRS},
      {0, 0x85, 0, 0, CDP_APPR_FLD_APPRS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.proc) + "/" + std::to_string(c.trans));
    if (ctx()->top->handler == page()) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    open_loading();
    proc_load(apt, c.proc, c.trans);
    const cdp_appr_view v = view();
    ASSERT_EQ(v.appr_cnt, 2);
    EXPECT_EQ(v.sel.apt, apt);
    EXPECT_EQ(v.sel.appr, c.appr);
    EXPECT_EQ(v.sel.trans, c.sel_trans);
    EXPECT_EQ(v.sel.flag, 0);
    EXPECT_EQ(ctx()->top->fld_sel, c.fld);
  }
}

TEST_F(ApprPage, NoAirportPutsTheCursorOnTheIdentifierWithNoneLists) {
  for (uint32_t a : {NONE, find_wpt(ADB_CLS_VOR, "DMV")}) {
    SCOPED_TRACE(a);
    if (ctx()->top->handler == page()) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    open_loading();
    proc_load(a, 0, 0);
    const cdp_appr_view v = view();
    EXPECT_EQ(v.sel.apt, NONE) << "a waypoint that is no airport counts as none";
    EXPECT_EQ(v.appr_cnt, 0);
    EXPECT_STREQ(v.apprs[0], "NONE");
    EXPECT_STREQ(v.trans[0], "NONE");
    EXPECT_EQ(ctx()->top->fld_sel, CDP_APPR_FLD_IDENT);
    EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_LOAD], 0);
    EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 0);
    EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_APPRS], 2);
  }
}

TEST_F(ApprPage, AStoredPlanTargetHidesActivateInEitherOrder) {
  open_loading();
  proc_load(apt, 1, 255);
  proc_fpl(3);
  EXPECT_EQ(view().target, 3);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 0);
  EXPECT_EQ(view().menu_flags[0], 2) << "Load & Activate Approach greyed";
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  open_loading();
  proc_fpl(3);
  proc_load(apt, 1, 255);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 0);
}

TEST_F(ApprPage, ANotApprovedApproachAsksAndNoLoadsNothing) {
  struct {
    uint8_t fld;
    uint8_t id;
    const char* text;
  } const cases[] = {
      {CDP_APPR_FLD_LOAD, 1, "- NOT APPROVED FOR GPS -\nGPS guidance is for monitoring only.  Load approach?"},
      {CDP_APPR_FLD_ACTV, 0, "- NOT APPROVED FOR GPS -\nGPS guidance is for monitoring only.  Activate approach?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    open_loading();
    proc_load(apt, 0, 255);   // the ILS: not approved for GPS
    cdp_page_inst* appr = ctx()->top;
    ASSERT_EQ(appr->fld_flags[c.fld], 3);
    ent_on(c.fld);
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), c.text);
    EXPECT_EQ(ctx()->top->handler, row("CONFIRM"));
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    ASSERT_EQ(ctx()->top, appr);
    answer(0, c.id);
    answer(2, c.id);
    answer(1, 101);
    EXPECT_EQ(loads(), 0u) << "NO, CLR and another question's answer load nothing";
    EXPECT_EQ(ctx()->top, appr);
    answer(1, c.id);
    ASSERT_EQ(loads(), 1u) << "YES loads";
    const kf::bytes& rq = mngr.rqsts.back();
    EXPECT_EQ(rq[4], 0) << "into the active flight plan";
    EXPECT_EQ(ctx()->top->handler, row("ACTIVE FLIGHT PLAN"));
    mngr.rqsts.clear();
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
}

TEST_F(ApprPage, TheResultOfALoadIsShownAndThePageMovesOnWhateverTheResult) {
  struct {
    int32_t result;
    const char* text;
  } const cases[] = {
      {0, ""},
      {1, "Invalid flight plan modification."},
      {2, "Flight plan is full. Remove unnecessary waypoints."},
      {3, "Invalid flight plan modification."},
      {4, "Invalid flight plan modification."},
      {5, "Flight plan has been truncated."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    open_loading();
    proc_load(apt, 1, 255);   // the RNAV approach: approved
    result = c.result;
    ctx()->cur = ctx()->top;
    cdp_pg_appr_load(ctx(), 0);
    EXPECT_EQ(loads(), 1u);
    uint8_t tag = 0, kind = 0xFF;
    EXPECT_EQ(popup_text(&tag, &kind), c.text);
    if (c.result) {
      EXPECT_EQ(tag, CDP_FPL_RSLT_ANSWER);
      EXPECT_EQ(kind & 7, 2) << "an OK popup";
    }
    run();
    EXPECT_NE(cdp_main_find_page(ctx(), row("ACTIVE FLIGHT PLAN")), nullptr);
    EXPECT_EQ(cdp_apt_grp_state.appr_sel[0], 1) << "the active plan's approach is remembered";
    EXPECT_EQ(cdp_apt_get_sel_wpt(0), apt);
    mngr.rqsts.clear();
    while (ctx()->top && ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    result = 0;
  }
}

TEST_F(ApprPage, AStoredPlanMovesToTheCatalogAndWritesNoRememberedSelection) {
  open_loading();
  proc_fpl(2);
  proc_load(apt, 1, 255);
  cdp_apt_grp_state.appr_sel[0] = 7;
  ctx()->cur = ctx()->top;
  cdp_pg_appr_load(ctx(), 1);
  run();
  ASSERT_EQ(loads(), 1u);
  EXPECT_EQ(mngr.rqsts.back()[4], 2) << "into stored plan 2";
  EXPECT_EQ(cdp_apt_grp_state.appr_sel[0], 7);
  EXPECT_NE(cdp_main_find_page(ctx(), row("FLIGHT PLAN CATALOG")), nullptr);
}

TEST_F(ApprPage, TheWaasChannelAndApproachIdOfTheRnavApproach) {
  open_loading();
  proc_load(apt, 1, 255);
  const cdp_appr_view v = view();
  EXPECT_TRUE(adb_apt_has_sbas(apt));
  EXPECT_EQ(v.sel.chnl, 70001);
  EXPECT_STREQ(v.sel.appr_id, "D36A");
  proc_load(apt, 0, 255);
  EXPECT_EQ(view().sel.chnl, static_cast<int32_t>(CDP_APPR_CHNL_NONE));
  EXPECT_STREQ(view().sel.appr_id, "_____");
  EXPECT_FALSE(adb_apt_has_sbas(find_wpt(ADB_CLS_APT, "XDM3")));
}

TEST_F(ApprPage, AChannelOfOneApproachSelectsItsAirportAndApproach) {
  open_loading();
  proc_load(find_wpt(ADB_CLS_APT, "XDM3"), 255, 255);
  cdp_page_inst* appr = ctx()->top;
  appr->fld_sel = CDP_APPR_FLD_CHNL;
  appr->crsr = 4;   // the entry's cursor on its last digit
  snprintf(appr->fld_edit, sizeof appr->fld_edit, "71234");
  key(KEY_ENT);
  const cdp_appr_view v = view();
  EXPECT_EQ(v.sel.apt, apt);
  EXPECT_EQ(v.sel.appr, 0);
  EXPECT_EQ(v.sel.trans, 0);
  EXPECT_EQ(cdp_apt_get_sel_wpt(0), apt);
  EXPECT_EQ(appr->fld_sel, CDP_APPR_FLD_TRANS);
}

// Only one to five decimal digits make a channel: any other entry is no channel and ENT leaves the
// airport, the approach and the page as they were (no channel search, no duplicate popup).
TEST_F(ApprPage, AnEntryThatIsNotOneToFiveDigitsIsNoChannel) {
  open_loading();
  const uint32_t xdm3 = find_wpt(ADB_CLS_APT, "XDM3");
  proc_load(xdm3, 255, 255);
  cdp_page_inst* appr = ctx()->top;
  const uint32_t remembered = cdp_apt_get_sel_wpt(0);
  for (const char* text : {"7a234", "712345", "_7123", "71 23", "-7123", "_____"}) {
    SCOPED_TRACE(text);
    appr->fld_sel = CDP_APPR_FLD_CHNL;
    appr->crsr = 4;
    snprintf(appr->fld_edit, sizeof appr->fld_edit, "%s", text);
    key(KEY_ENT);
    ASSERT_EQ(ctx()->top, appr) << "no popup opened";
    EXPECT_EQ(view().sel.apt, xdm3);
    EXPECT_EQ(view().dup_pend, 0);
    EXPECT_EQ(cdp_apt_get_sel_wpt(0), remembered);
  }
}

TEST_F(ApprPage, ADuplicateChannelOpensThePopupAndOnlyThePageThatAskedTakesItsAnswer) {
  open_loading();
  proc_load(find_wpt(ADB_CLS_APT, "XDM3"), 255, 255);
  cdp_page_inst* appr = ctx()->top;
  // Answers the page did not ask for change nothing.
  to_page(CDP_OP_DUP_WAAS_DONE);
  to_page(CDP_OP_DUP_WAAS_CNCL);
  EXPECT_EQ(view().sel.apt, find_wpt(ADB_CLS_APT, "XDM3"));
  appr->fld_sel = CDP_APPR_FLD_CHNL;
  appr->crsr = 4;
  snprintf(appr->fld_edit, sizeof appr->fld_edit, "70001");
  key(KEY_ENT);
  ASSERT_EQ(ctx()->top->handler, row("DUPLICATE WAAS CHANNEL"));
  cdp_dup_waas_view pv{};
  ASSERT_TRUE(cdp_pg_dup_waas_view_of(ctx()->top, &pv));
  ASSERT_EQ(pv.cnt, 2);
  EXPECT_FLOAT_EQ(pv.channel, 70001.0f);
  // The popup's ENT writes the chosen airport into the page's own cell and answers 0x806A.
  uint32_t chosen = NONE;
  for (int i = 0; i < pv.cnt; ++i)
    if (pv.ids[i] == apt) chosen = apt;
  ASSERT_EQ(chosen, apt);
  while (view_top_is_popup() && pv.ids[pv.sel] != apt) {
    key(56);
    ASSERT_TRUE(cdp_pg_dup_waas_view_of(ctx()->top, &pv));
  }
  key(KEY_ENT);
  ASSERT_EQ(ctx()->top, appr);
  const cdp_appr_view v = view();
  EXPECT_EQ(v.sel.apt, apt);
  EXPECT_EQ(v.sel.appr, 1) << "the approach of the channel at that airport";
  EXPECT_EQ(v.dup_pend, 0);
  EXPECT_EQ(appr->fld_sel, CDP_APPR_FLD_TRANS);
  // A second answer after the popup closed changes nothing.
  to_page(CDP_OP_DUP_WAAS_DONE);
  EXPECT_EQ(view().sel.appr, 1);
}

TEST_F(ApprPage, ACourseReversalThatAppliesIsAskedWithNoFirstAndClrCountsAsNo) {
  // The aircraft at the demo airport, the transition's fix DMV to the north-north-west.
  uint8_t* pvt = kf::pvt_build_region();
  kf::put_u8(pvt, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(pvt, PVT_OFS_LAT, 39.0 * M_PI / 180.0);
  kf::put_f64(pvt, PVT_OFS_LON, -95.0 * M_PI / 180.0);
  struct {
    float rvsl_deg;   // the hold's course
    uint8_t ans;      // 255: not asked
    uint8_t flag;
  } const cases[] = {{0.0f, 2, 0x80}, {0.0f, 0, 0x80}, {0.0f, 1, 0}, {180.0f, 255, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rvsl_deg << " " << int(c.ans));
    while (ctx()->top->handler != mfd::H(0)) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    open_loading();
    proc_load(apt, 0, 255);
    cdp_page_inst* appr = ctx()->top;
    cdp_appr_view v = view();
    ASSERT_EQ(v.trans_cnt, 2);
    auto* it = const_cast<cdp_appr_trans_item*>(&v.items[1]);
    it->crs_rvsl = 1;
    it->rvsl_crs = c.rvsl_deg * static_cast<float>(M_PI / 180.0);
    appr->fld_sel = CDP_APPR_FLD_TRANS;
    cdp_pg_confirm_text_buf()[0] = 0;
    uint8_t m[12] = {};
    m[10] = 1;
    to_page(CDP_OP_LIST_CHOICE, m, sizeof m);
    if (c.ans == 255) {
      EXPECT_EQ(ctx()->top, appr) << "not asked";
      EXPECT_EQ(view().sel.trans, 1);
      EXPECT_EQ(appr->fld_sel, CDP_APPR_FLD_LOAD) << "then on to LOAD?";
      continue;
    }
    ASSERT_EQ(ctx()->top->handler, row("CONFIRM"));
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Fly Course Reversal at DMV?");
    EXPECT_EQ(ctx()->top->fld_sel, 1) << "NO preselected";
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
    ASSERT_EQ(ctx()->top, appr);
    answer(c.ans, CDP_APPR_ANS_RVSL);
    EXPECT_EQ(view().sel.flag, c.flag);
    EXPECT_EQ(view().prvw.part[0], 0 | c.flag) << "the preview follows the answer";
    EXPECT_EQ(appr->fld_sel, CDP_APPR_FLD_LOAD);
  }
}

TEST_F(ApprPage, AHighlightStepPreviewsAndAListClosedWithoutAChoiceRestoresTheApproach) {
  open_loading();
  proc_load(apt, 0, 255);
  cdp_page_inst* appr = ctx()->top;
  appr->fld_sel = CDP_APPR_FLD_APPRS;
  key(56);   // the inner knob opens the list and saves the selection
  while (ctx()->top != appr) {
    cdp_main_goto_page(ctx(), 1, nullptr, 0);
    run();
  }
  uint8_t m[10] = {};
  m[8] = 1;
  const size_t before = mngr.rqsts.size();
  to_page(CDP_OP_LIST_HILITE, m, sizeof m);
  EXPECT_EQ(view().sel.appr, 1);
  EXPECT_EQ(view().prvw.proc, 1);
  bool prvw = false;
  for (size_t i = before; i < mngr.rqsts.size(); ++i)
    if (utl_get_le16(mngr.rqsts[i].data()) == RQST_LOAD_APPR && mngr.rqsts[i][4] == CDP_APPR_PRVW_RTE) prvw = true;
  EXPECT_TRUE(prvw) << "the highlighted approach loaded into the preview route";
  to_page(CDP_OP_LIST_CANCEL);
  EXPECT_EQ(view().sel.appr, 0);
}

TEST_F(ApprPage, TheAirportPagesAprViewIsTheApproachPageInInformationMode) {
  cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_APR;
  cdp_apt_set_sel_wpt(0, apt);
  cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
  run();
  ASSERT_EQ(ctx()->top->handler, row("AIRPORT INFORMATION"));
  cdp_appr_view v = view();
  EXPECT_EQ(v.loading, 0);
  EXPECT_EQ(v.sel.apt, apt);
  EXPECT_EQ(v.appr_cnt, 2);
  EXPECT_STREQ(ctx()->top->title, "APPROACH INFORMATION");
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_LOAD], 0) << "information mode only shows";
  // A choice in the approach list is remembered for the airport.
  ctx()->top->fld_sel = CDP_APPR_FLD_APPRS;
  uint8_t m[12] = {};
  m[10] = 1;
  to_page(CDP_OP_LIST_CHOICE, m, sizeof m);
  EXPECT_EQ(view().sel.appr, 1);
  EXPECT_EQ(cdp_apt_grp_state.appr_sel[0], 1);
  EXPECT_EQ(appr_chgd, 1);
}

TEST_F(ApprPage, EqualFixesAreOrderedByTheirSegmentsDesignatedFix) {
  open_loading();
  proc_load(apt, 0, 255);
  const cdp_appr_view v = view();
  ASSERT_EQ(v.trans_cnt, 2);
  // DMV as the fix of a transition in segment 0 (designated: its initial fix DMV) and in the final
  // segment 1 (no initial fix: the second leg's fix, the missed approach point).
  cdp_appr_trans_item a = v.items[1], b = v.items[1];
  a.kind = b.kind = 2;
  a.seg = 0;
  b.seg = 1;
  EXPECT_LT(cdp_pg_appr_trans_order(&a, &b), 0);
  EXPECT_GT(cdp_pg_appr_trans_order(&b, &a), 0);
  EXPECT_EQ(cdp_pg_appr_trans_order(&a, &a), 0);
  b.kind = 1;
  EXPECT_GT(cdp_pg_appr_trans_order(&a, &b), 0) << "kind 1 first";
}

TEST_F(ApprPage, ALoadingPageDrawsNothingBeforeItsHandOver) {
  GFX_bm* scr = cdp_main_screen();
  ASSERT_NE(scr, nullptr);
  const size_t n = static_cast<size_t>(scr->stride) * static_cast<size_t>(scr->height);
  const std::vector<uint8_t> before(scr->pixels, scr->pixels + n);
  open_loading();
  to_page(CDP_OP_UPDATE);
  to_page(CDP_OP_DRAW);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), scr->pixels)) << "the screen is untouched";
  proc_load(apt, 0, 255);
  EXPECT_FALSE(std::equal(before.begin(), before.end(), scr->pixels)) << "drawn after the hand-over";
}

TEST_F(ApprPage, LoadIsGreyedWhileTheNavigationTaskReportsNoLoadableRoute) {
  EXPECT_TRUE(nav_intf_rte_can_load()) << "a direct-to off the route";
  uint8_t* nav = kf::nav_build_region();
  nav[NAV_OFS_RTE_STATE] = 1;
  kf::nav_stamp();
  EXPECT_FALSE(nav_intf_rte_can_load());
  open_loading();
  proc_load(apt, 0, 255);
  to_page(CDP_OP_UPDATE);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_LOAD], 2);
  EXPECT_EQ(view().load_attr, 0x1180u) << "the unavailable attribute";
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 3) << "ACTIVATE? stays";
  // A stored plan as the target does not ask the navigation task.
  proc_fpl(1);
  to_page(CDP_OP_UPDATE);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_LOAD], 3);
}

TEST_F(ApprPage, AnApprovedApproachWithoutUsableServiceLevelGreysBothButtonsAndTheLoadItems) {
  // The RNAV approach has service levels, none of them usable without a position prediction.
  open_loading();
  proc_load(apt, 1, 255);
  to_page(CDP_OP_UPDATE);
  EXPECT_EQ(view().no_lvl, 1);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_LOAD], 2);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 2);
  EXPECT_EQ(view().actv_attr, 0x1180u);
  key(29);   // MENU
  EXPECT_EQ(view().menu_flags[0], 2);
  EXPECT_EQ(view().menu_flags[1], 2);
  // The ILS is not approved for GPS: no service level is asked, both buttons offered.
  proc_load(apt, 0, 255);
  to_page(CDP_OP_UPDATE);
  EXPECT_EQ(view().no_lvl, 0);
  EXPECT_EQ(ctx()->top->fld_flags[CDP_APPR_FLD_ACTV], 3);
}

TEST(ApprLoad, NoNavigationRegionReportsNoLoadableRoute) {
  kf::reset();
  nav_intf_reset_mapping();
  EXPECT_FALSE(nav_intf_rte_can_load());
  kf::reset();
}

TEST(ApprLists, TheCourseReversalTestOnTheDemoFixesIsGeodSolvesWithin100Degrees) {
  if (system("command -v GeodSolve >/dev/null 2>&1") != 0) GTEST_SKIP() << "GeodSolve is needed";
  kf::reset();
  kf::rgn_set(6, demo_db());
  adb_init_hdr_cache();
  adb_hdr_start();
  const uint32_t apt = find_wpt(ADB_CLS_APT, "XDM1"), dmv = find_wpt(ADB_CLS_VOR, "DMV");
  ASSERT_NE(dmv, NONE);
  // The final segment of the ILS starts at the final approach fix, DMFAF at 39.0833 N 95 W.
  FILE* p = popen("echo 39.2 -95.1 39.0833 -95.0 | GeodSolve -i", "r");
  ASSERT_NE(p, nullptr);
  double azi1 = 0, azi2 = 0, s12 = 0;
  ASSERT_EQ(fscanf(p, "%lf %lf %lf", &azi1, &azi2, &s12), 3);
  pclose(p);
  const float crs = static_cast<float>(azi1 * M_PI / 180.0);
  const float deg = static_cast<float>(M_PI / 180.0);
  EXPECT_GT(s12, 1851.989);
  for (float off : {0.0f, 99.0f, -99.0f, 101.0f, -101.0f, 180.0f}) {
    SCOPED_TRACE(off);
    const bool want = std::fabs(off) < 100.0f;
    EXPECT_EQ(cdp_pg_appr_crs_rvsl(1, 0, apt, dmv, crs + off * deg), want);
  }
  kf::reset();
}

}  // namespace

// In each display size the APPROACH INFORMATION page's right-hand values (the approach ID and the
// navaid frequency) end inside their boxes: the strip between the boxes' right edge and the
// window's frame, in the rows of the channel and frequency boxes, holds nothing but the background, and
// the frequency is drawn in the box next to that strip.
TEST_F(ApprPage, EachDisplaySizeKeepsTheApproachIdAndTheFrequencyInsideTheirBoxes) {
  const struct {
    uint8_t size;
    int16_t box_right, chnl_y, freq_y, box_h;
  } cases[] = {{0, 867, 152, 356, 44}, {1, 740, 127, 298, 37}, {2, 740, 127, 298, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.size});
    kf::var_set(12, &c.size, 1);
    for (int i = 0; i < 8 && ctx()->top; ++i) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = CDP_APT_VIEW_APR;
    cdp_apt_set_sel_wpt(0, apt);
    cdp_main_goto_page(ctx(), -1, row("AIRPORT INFORMATION"), 0);
    run();
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_STREQ(ctx()->top->title, "APPROACH INFORMATION");
    EXPECT_EQ(view().freq_kind, ADB_NAV_FREQ_LOC) << "the localizer of ILS IL18L";
    const cdp_page_inst* p = ctx()->top;
    GFX_bm* scr = cdp_main_screen();
    ASSERT_NE(scr, nullptr);
    auto px = [&](int32_t x, int32_t y) { return scr->pixels[static_cast<size_t>(p->y + y) * scr->stride + p->x + x]; };
    // The window's own frame takes its last two columns.
    const int32_t frame_x = p->w - 2;
    const uint8_t bg = px(c.box_right + 1, c.chnl_y + c.box_h / 2);
    int32_t strip = 0, freq = 0;
    for (int16_t y0 : {c.chnl_y, c.freq_y})
      for (int32_t y = y0 + 1; y < y0 + c.box_h; ++y)
        for (int32_t x = c.box_right + 1; x < frame_x; ++x) strip += px(x, y) != bg;
    for (int32_t y = c.freq_y + 1; y < c.freq_y + c.box_h; ++y)
      for (int32_t x = c.box_right - 60; x < c.box_right - 2; ++x) freq += px(x, y) != px(c.box_right - 2, y);
    EXPECT_EQ(strip, 0) << "nothing runs past the boxes";
    EXPECT_GT(freq, 50) << "the frequency is drawn at the box's right end";
  }
  const uint8_t dflt = 0;
  kf::var_set(12, &dflt, 1);
}
