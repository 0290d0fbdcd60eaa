// The chart process on the kernel test double: its header, start-up with regions and pools, the
// main task's loop (held-back chart opens, the date check, shut-down), the render task's
// notices, the request answers with and without a chart source (read back through the chart
// client), the chart extent, the render step and the grey inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cht_intf.h"
#include "cht_src_fake.h"
#include "cht_task.h"
#include "krnl_fake.h"
#include "mal_pool.h"
#include "sys_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

extern "C" uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b);
extern "C" const tsk_hdr_type tsk_cht_hdr;

namespace {

using kf::bytes;

// Builds a request of full size with its code in the first two bytes, low byte first. The other
// fields stay zero, so a test sets just those it cares about.
bytes rqst(uint16_t code) {
  bytes m(CHT_MSG_SIZE, 0);
  utl_put_le16(m.data(), code);
  return m;
}
bytes apt_rqst(uint16_t code, const char* apt, uint8_t kind = 0) {
  bytes m = rqst(code);
  // A shorter identifier is filled up with zeros, while one as long as the field leaves no
  // terminator behind it.
  std::strncpy(reinterpret_cast<char*>(m.data() + CHT_RQ_OFS_APT), apt, CHT_RQ_APT_LEN);
  m[CHT_RQ_OFS_KIND] = kind;
  return m;
}
bytes open_rqst(const char* name) {
  bytes m = rqst(CHT_RQ_OPEN);
  // Copying one byte less than the field leaves the zero from rqst at the end, so the name is
  // terminated even when it is cut.
  std::strncpy(reinterpret_cast<char*>(m.data() + CHT_RQ_OFS_OPEN_NAME), name, CHT_NAME_SIZE - 1);
  return m;
}
bytes view_rqst(uint16_t code, int32_t chart, double zoom, int16_t w, int16_t h, uint8_t mode = 0) {
  bytes m = rqst(code);
  utl_put_le32(m.data() + CHT_RQ_OFS_HANDLE, uint32_t(chart));
  // The zoom is copied bytewise, which works whatever the alignment of its offset in the message.
  std::memcpy(m.data() + CHT_RQ_OFS_ZOOM, &zoom, 8);
  utl_put_le16(m.data() + CHT_RQ_OFS_VIEW, uint16_t(w));
  utl_put_le16(m.data() + CHT_RQ_OFS_VIEW + 2, uint16_t(h));
  m[CHT_RQ_OFS_MODE] = mode;
  return m;
}

// Puts a request straight to the answering code, without the kernel's queues. A request that is
// not answered fails the test but still yields a zeroed answer, so the caller's checks go on.
cht_answer ask(const bytes& m) {
  cht_answer a{};
  EXPECT_TRUE(cht_rqst_answer(m.data(), &a));
  return a;
}
int32_t i32(const cht_answer& a, uint32_t at = 0) { return int32_t(utl_get_le32(a.data + at)); }

void set_date(uint32_t y, uint32_t mo, uint32_t d) {
  // The date is packed as year, month and day from the high bits down; the added 3600 seconds put
  // the clock an hour into the day and not on its boundary.
  uint32_t secs = utl_date_to_secs(y << 16 | mo << 8 | d) + 3600;
  kf::var_set(SYS_VAR_DATE_TIME, &secs, 4);
  uint8_t valid = 1;
  kf::var_set(SYS_VAR_DATE_VALID, &valid, 1);
}

// The chart task started as the kernel starts it, with the fake source of type `src`.
class cht_fx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    cht_st_reset();
    cht_fake::reset();
    cht_intf_reset_map();
    // The timing tests post at absolute times counted from this value, such as 10100 and 10300.
    kf::set_ms(10000);
  }
  void TearDown() override { kf::reset(); }
  // Start-up of the process in the test's own thread (no task loops).
  void init(uint8_t src = CHT_SRC_RASTER) {
    // The source type has to be set before cht_init, which picks the operations and the memory
    // pools by it.
    kf::ftr_set(CHT_SRC_FTR, src);
    kf::set_caller(CHT_MAIN_TSK);
    cht_init();
    cht_bm_init(cht_view{int16_t(CHT_BM_W), int16_t(CHT_BM_H)});
    intf = cht_st().intf;
    ASSERT_NE(intf, nullptr);
  }
  // The three tasks on their threads, started.
  void run(uint8_t src = CHT_SRC_RASTER) {
    kf::ftr_set(CHT_SRC_FTR, src);
    kf::start_task(CHT_REND_TSK, cht_rend_main, CHT_PROC, "CHT_rend", CHT_MSG_SIZE);
    kf::start_task(CHT_BKGD_TSK, cht_bkgd_main, CHT_PROC, "CHT_bkgd", 0);
    kf::start_task(CHT_MAIN_TSK, chartsvc_task, CHT_PROC, "chartsvc", CHT_MSG_SIZE);
    // The main task's start sends the two other tasks their start event; the posts of 0 that
    // follow add no event bits of their own.
    kf::post(CHT_MAIN_TSK, CHT_START_EVNT);
    kf::post(CHT_REND_TSK, 0);
    kf::post(CHT_BKGD_TSK, 0);
    intf = cht_st().intf;
    // The messages and events of the start are dropped here, so the tests count just what they
    // cause themselves.
    kf::clear_sends();
  }
  std::vector<kf::sent> msgs_to(uint32_t id) {
    std::vector<kf::sent> v;
    // Everything that is not an event counts as a message here; the tests read its place in the
    // queue from the mode, 0 for the front and 1 for the back.
    for (const auto& s : kf::sends())
      if (s.kind != kf::sent::EVNT && s.to == id) v.push_back(s);
    return v;
  }
  std::vector<uint32_t> evnts_to(uint32_t id) {
    std::vector<uint32_t> v;
    for (const auto& s : kf::sends())
      if (s.kind == kf::sent::EVNT && s.to == id) v.push_back(s.bits);
    return v;
  }
  uint8_t* intf = nullptr;
};

// ---- process header ----

TEST(cht_hdr, ProcessAndTasks) {
  const tsk_hdr_type& h = tsk_cht_hdr;
  EXPECT_EQ(TSK_HDR_MAGIC, h.magic);
  EXPECT_EQ(25u, h.proc_idx);
  EXPECT_STREQ("8.20au", h.sw_vrsn);
  EXPECT_STREQ("417-K4853-6A", h.part_nmbr);
  EXPECT_STREQ("CHT APP", h.name);
  ASSERT_EQ(3u, h.tsk_cnt);
  EXPECT_EQ(17u, h.main_tsk);
  struct row {
    // The rows follow the header's own order, with the render task (19) before the background task
    // (18); tsk_ids[i] and descs[i] must describe the same task. The background task has a message
    // size and queue depth of 0.
    int32_t id;
    const char* name;
    uint8_t prio, limit;
    uint32_t msg, depth, share, period, data;
  } rows[] = {{17, "chartsvc", 41, 94, 52, 32, 1500, 1000, 0x61600000u},
              {19, "CHT_rend", 42, 95, 52, 16, 1000, 1000, 0x61680000u},
              {18, "CHT_bkgd", 52, 104, 0, 0, 20, 60000, 0x61700000u}};
  for (uint32_t i = 0; i < 3; ++i) {
    const tsk_desc_type& d = h.descs[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].id, h.tsk_ids[i]);
    EXPECT_STREQ(rows[i].name, d.name);
    EXPECT_EQ(rows[i].prio, d.prio);
    EXPECT_EQ(rows[i].limit, d.ovr_prio);
    EXPECT_EQ(rows[i].msg, d.msg_size);
    EXPECT_EQ(rows[i].depth, d.q_depth);
    EXPECT_EQ(rows[i].share, d.cpu_share);
    EXPECT_EQ(rows[i].period, d.period);
    // The window is checked against the period column, as the two are equal in all three tasks.
    EXPECT_EQ(rows[i].period, d.window);
    EXPECT_EQ(rows[i].data, d.data_addr);
    EXPECT_EQ(4096u, d.stk_size);
    EXPECT_EQ(4u, d.cls);
    EXPECT_EQ(0x3FFu, d.svc_mask);
  }
}

// ---- start-up ----

TEST_F(cht_fx, StartMapsRegionsAndSetsUpPoolsBySource) {
  for (uint8_t src : {CHT_SRC_RASTER, CHT_SRC_VECTOR}) {
    SCOPED_TRACE(int(src));
    // The second round must not find the pools and the source of the first one still recorded in
    // the state.
    cht_st_reset();
    init(src);
    ASSERT_NE(cht_st().bm, nullptr);
    mal_pool_stats st{};
    ASSERT_EQ(0, mal_get_pool_stats(cht_st().pool, &st));
    // The total is 6 MB either way: the raster source gets it in one pool, the vector source as 2
    // MB here and 4 MB in pool2.
    EXPECT_EQ(src == CHT_SRC_VECTOR ? 0x200000u : 0x600000u, st.pool_size);
    if (src == CHT_SRC_VECTOR) {
      ASSERT_EQ(0, mal_get_pool_stats(cht_st().pool2, &st));
      EXPECT_EQ(0x400000u, st.pool_size);
    } else {
      EXPECT_EQ(-1, cht_st().pool2);
    }
    // The fake hands out the same table for both source types, so this shows that a table was
    // chosen but not which type's function was asked.
    EXPECT_EQ(&cht_fake::ops(), cht_st().ops);
    const GFX_ctx& c = cht_st().dc.canvas;
    EXPECT_EQ(3072, c.bm->width);
    EXPECT_EQ(2304, c.bm->height);
    // The stride equals the width, so a pixel lies at y * 3072 + x; the render tests index the
    // bitmap that way.
    EXPECT_EQ(3072, c.bm->stride);
    EXPECT_EQ(16, c.fg_color);
    EXPECT_EQ(0, c.bg_color);
  }
  // Source type 0: no table; the selection answers type - 2.
  cht_st_reset();
  kf::ftr_set(CHT_SRC_FTR, 0);
  EXPECT_EQ(-2, cht_def_select());
  EXPECT_EQ(nullptr, cht_st().ops);
}

TEST_F(cht_fx, StartRunsTheOtherTasksAndReportsRunning) {
  run();
  EXPECT_EQ(5u, kf::proc_status(CHT_PROC));
  // run() has already cleared what the first start sent, so a second start event is posted to see
  // it.
  kf::post(CHT_MAIN_TSK, CHT_START_EVNT);
  auto to19 = evnts_to(CHT_REND_TSK), to18 = evnts_to(CHT_BKGD_TSK);
  ASSERT_EQ(1u, to19.size());
  EXPECT_EQ(CHT_START_EVNT, to19[0]);
  ASSERT_EQ(1u, to18.size());
}

// ---- main loop ----

TEST_F(cht_fx, TwoOpensInQuickSuccessionOpenOnlyTheSecondAfterItsDelay) {
  // B arrives at 10100, takes the place of the waiting A and starts the delay anew. At 10299 it
  // has waited 199 ms and nothing goes out; at 10300 the 200 ms are over and B is passed on.
  run();
  kf::push_msg(CHT_MAIN_TSK, open_rqst("A.TCL"));
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  kf::set_ms(10100);
  kf::push_msg(CHT_MAIN_TSK, open_rqst("B.TCL"));
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  kf::set_ms(10299);
  // No message is queued for this wake-up; it just makes the loop look at the held open again.
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  EXPECT_TRUE(msgs_to(CHT_REND_TSK).empty());
  kf::set_ms(10300);
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  auto m = msgs_to(CHT_REND_TSK);
  ASSERT_EQ(1u, m.size());
  EXPECT_STREQ("B.TCL", reinterpret_cast<const char*>(m[0].data.data() + 4));
  EXPECT_EQ(0u, m[0].mode);  // at the front
  EXPECT_EQ(1, m[0].timeout);
  // A later wake-up, with the tick as well, must not send the open twice, so the pending request
  // has to be cleared once it is passed on.
  kf::set_ms(11000);
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT | CHT_TICK_EVNT);
  EXPECT_EQ(1u, msgs_to(CHT_REND_TSK).size());
}

TEST_F(cht_fx, ALoneOpenGoesOutOnTheTick) {
  run();
  kf::push_msg(CHT_MAIN_TSK, open_rqst("A.TCL"));
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  kf::set_ms(11000);
  // With no further message coming in, the tick is what wakes the loop to find that the delay is
  // over.
  kf::post(CHT_MAIN_TSK, CHT_TICK_EVNT);
  EXPECT_EQ(1u, msgs_to(CHT_REND_TSK).size());
}

TEST_F(cht_fx, ARestartDropsThePendingOpen) {
  run();
  kf::push_msg(CHT_MAIN_TSK, open_rqst("A.TCL"));
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  // The start event arrives while the open is still held; the tick a second later would otherwise
  // pass on a request from before the restart.
  kf::post(CHT_MAIN_TSK, CHT_START_EVNT);
  kf::set_ms(11000);
  kf::post(CHT_MAIN_TSK, CHT_TICK_EVNT);
  EXPECT_TRUE(msgs_to(CHT_REND_TSK).empty());
}

TEST_F(cht_fx, RenderIsForwardedAtTheFront) {
  run();
  kf::push_msg(CHT_MAIN_TSK, view_rqst(CHT_RQ_RENDER, 3, 1.0, 800, 400));
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  // Unlike an open, a render request is passed on in the same wake-up, with no delay.
  auto m = msgs_to(CHT_REND_TSK);
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(CHT_RQ_RENDER, m[0].op());
  EXPECT_EQ(0u, m[0].mode);
}

TEST_F(cht_fx, ShutdownClosesTheSourceAndKillsWithTheReason) {
  // The operations are plain function pointers, so the lambda cannot capture a local; the counter
  // is static and must be set back by hand.
  static int closes;
  closes = 0;
  cht_fake::ops().close = [] { ++closes; };
  run();
  bytes m = rqst(CHT_RQ_SHUTDOWN);
  m[CHT_RQ_OFS_REASON] = 7;
  kf::push_msg(CHT_MAIN_TSK, m);
  kf::post(CHT_MAIN_TSK, CHT_MSG_EVNT);
  ASSERT_EQ(1u, kf::kills().size());
  EXPECT_EQ(25u, kf::kills()[0].idx);
  // The reason byte of the request comes out as the flags of the kill.
  EXPECT_EQ(7u, kf::kills()[0].flags);
  EXPECT_EQ(0, kf::kills()[0].code);
  EXPECT_FALSE(kf::kills()[0].has_rec);
  EXPECT_EQ(1, closes);
}

TEST_F(cht_fx, DrawingFailureTellsTheDisplayTaskThenEndsWithReasonOne) {
  init();
  kf::clear_sends();
  cht_os_fatal_stop();
  // No system mode is set, so the display task is task 9; in mode 8 it would be 16, as the render
  // task's test shows.
  EXPECT_EQ(std::vector<uint32_t>{CHT_FAIL_EVNT}, evnts_to(9));
  ASSERT_EQ(1u, kf::kills().size());
  EXPECT_EQ(25u, kf::kills()[0].idx);
  EXPECT_EQ(1u, kf::kills()[0].flags);
}

TEST_F(cht_fx, ChartDateKeptForOneDayReplacedAfterTwoOrAStepBack) {
  init();
  set_date(2009, 10, 1);
  cht_date_check();
  EXPECT_EQ(2009, cht_st().date.year);
  EXPECT_EQ(10, cht_st().date.month);
  EXPECT_EQ(1, cht_st().date.day);
  struct step {
    uint32_t y, mo, d;
    // From a kept date of 1 October, the 2nd is one day ahead and changes nothing, and the 3rd is
    // two days ahead and replaces it. Going back to the 2nd replaces it at once, and the same day
    // again leaves it.
    uint8_t want_day;
  } steps[] = {{2009, 10, 2, 1}, {2009, 10, 3, 3}, {2009, 10, 2, 2}, {2009, 10, 2, 2}};
  for (const step& s : steps) {
    set_date(s.y, s.mo, s.d);
    cht_date_check();
    EXPECT_EQ(s.want_day, cht_st().date.day) << s.d;
  }
}

// ---- render task ----

TEST_F(cht_fx, RenderTaskNoticesTellTheDisplayTask) {
  for (uint8_t mode : {0, 8}) {
    SCOPED_TRACE(int(mode));
    // The fixture's set-up has run once already; it is repeated so that the second mode starts
    // with fresh tasks and an empty record of sends. The mode is set after it, because it resets
    // the kernel double.
    SetUp();
    kf::var_set(28, &mode, 1);
    run();
    bytes m = rqst(CHT_RQ_OPEN_DONE);
    // The handle travels at offset 4 of the notice and must reach the shared region, where it is
    // checked below; the render result takes the same way as a single byte.
    utl_put_le32(m.data() + 4, 42);
    kf::push_msg(CHT_REND_TSK, m);
    kf::post(CHT_REND_TSK, CHT_MSG_EVNT);
    bytes d = rqst(CHT_RQ_REND_DONE);
    d[4] = 1;
    kf::push_msg(CHT_REND_TSK, d);
    kf::post(CHT_REND_TSK, CHT_MSG_EVNT);
    const uint32_t dspl = mode == 8 ? 16 : 9;
    auto e = evnts_to(dspl);
    ASSERT_EQ(2u, e.size());
    // The events come in the order of the notices, the opened chart first and the finished
    // rendering second.
    EXPECT_EQ(0x4000000u, e[0]);
    EXPECT_EQ(0x2000000u, e[1]);
    EXPECT_EQ(42, int32_t(utl_get_le32(intf + CHT_R_HANDLE)));
    EXPECT_EQ(1, intf[CHT_R_REND_RESULT]);
  }
}

TEST_F(cht_fx, RenderTaskOpensUnderTheChartSemaphoreAndNotifiesItself) {
  // Static because the operation is a plain function pointer and its lambda cannot capture a
  // local.
  static int32_t held;
  cht_fake::ops().open_chart = [](const char* name, const uint8_t*, uint8_t) -> int32_t {
    cht_fake::opens.push_back(name);
    // The holder is noted from inside the operation, since the semaphore is free again (-1) by the
    // time the test can look.
    held = kf::smphr_holder(CHT_DRAW_SMPHR);
    return 5;
  };
  run();
  bytes m = open_rqst("APT/CHART.TCL");
  // Five bytes follow the name: month, day, the year with its low byte first, and the revision
  // letter. They are copied to the region as they stand, which the comparison of 5 bytes below
  // checks.
  m[30] = 10, m[31] = 15, utl_put_le16(m.data() + 32, 2009), m[34] = 'N';
  kf::push_msg(CHT_REND_TSK, m);
  kf::push_msg(CHT_REND_TSK, rqst(CHT_RQ_REND_DONE));  // behind it: dropped
  kf::post(CHT_REND_TSK, CHT_MSG_EVNT);
  ASSERT_EQ(1u, cht_fake::opens.size());
  EXPECT_EQ("APT/CHART.TCL", cht_fake::opens[0]);
  EXPECT_EQ(int32_t(CHT_REND_TSK), held);
  EXPECT_EQ(-1, kf::smphr_holder(CHT_DRAW_SMPHR));
  EXPECT_STREQ("APT/CHART.TCL", reinterpret_cast<const char*>(intf + CHT_R_OPEN_NAME));
  EXPECT_EQ(0, std::memcmp(intf + CHT_R_OPEN_DATE, m.data() + 30, 5));
  auto self = msgs_to(CHT_REND_TSK);
  ASSERT_EQ(1u, self.size());
  EXPECT_EQ(CHT_RQ_OPEN_DONE, self[0].op());
  EXPECT_EQ(5u, self[0].u32(4));
  EXPECT_EQ(1u, self[0].mode);  // at the back
  // The notice, taken on the render task's next wake-up, tells the display task.
  kf::post(CHT_REND_TSK, CHT_MSG_EVNT);
  // A render notice that had survived the open would add its own event here.
  EXPECT_EQ(std::vector<uint32_t>{CHT_OPEN_DONE_EVNT}, evnts_to(9));
  EXPECT_EQ(5, int32_t(utl_get_le32(intf + CHT_R_HANDLE)));
}

// ---- request answers ----

TEST_F(cht_fx, EmptyIdentifierAnswersEmptyAndLeavesTheRegion) {
  // The source would answer with a chart and a usable status, so the empty answers below come from
  // the identifier alone.
  cht_fake::ops().chrt_list = [](const char*, uint8_t, uint8_t*) -> int32_t { return 1; };
  cht_fake::ops().db_sts = []() -> uint8_t { return 1; };
  init();
  std::memset(intf, 0x5A, CHT_RGN_SIZE);
  EXPECT_EQ(-1, i32(ask(apt_rqst(CHT_RQ_LIST, "____"))));
  EXPECT_EQ(-1, i32(ask(apt_rqst(CHT_RQ_NOTAMS, "____"))));
  EXPECT_EQ(0, ask(apt_rqst(CHT_RQ_PROC_EXISTS, "____")).data[0]);
  EXPECT_EQ(0, i32(ask(apt_rqst(CHT_RQ_PROCS, "____")), 12));
  cht_answer a = ask(apt_rqst(CHT_RQ_CHRT_FILE, "____"));
  EXPECT_EQ(26u, a.size);
  EXPECT_EQ(0, a.data[0]);
  // The comparison stops where the procedure names begin; what the requests do to that part is not
  // checked here.
  for (uint32_t i = 0; i < CHT_R_PROCS; ++i) ASSERT_EQ(0x5A, intf[i]) << i;
}

TEST_F(cht_fx, ShortIdentifierIsCompletedWithABlank) {
  cht_fake::ops().chrt_list = [](const char* apt, uint8_t, uint8_t* tbl) -> int32_t {
    cht_fake::apts.push_back(apt);
    // The name sits 6 bytes into a list entry, and the table handed to the operation is the shared
    // region itself, as the check at intf + 6 shows.
    std::strcpy(reinterpret_cast<char*>(tbl + 6), "KAB/1.TCL");
    return 1;
  };
  cht_fake::ops().db_sts = []() -> uint8_t { return 1; };
  init();
  EXPECT_EQ(1, i32(ask(apt_rqst(CHT_RQ_LIST, "KAB"))));
  EXPECT_EQ(1, i32(ask(apt_rqst(CHT_RQ_LIST, "KABC"))));
  ASSERT_EQ(2u, cht_fake::apts.size());
  EXPECT_EQ("KAB ", cht_fake::apts[0]);
  EXPECT_EQ("KABC", cht_fake::apts[1]);
  EXPECT_STREQ("KAB/1.TCL", reinterpret_cast<const char*>(intf + 6));
  // An unusable database or a kind outside the protocol lists nothing.
  EXPECT_EQ(0, i32(ask(apt_rqst(CHT_RQ_LIST, "KAB", 4))));
  cht_fake::ops().db_sts = []() -> uint8_t { return 7; };
  EXPECT_EQ(-1, i32(ask(apt_rqst(CHT_RQ_LIST, "KAB"))));
}

TEST_F(cht_fx, NoSourceGivesTheEmptyAnswers) {
  init(0);
  EXPECT_EQ(-1, i32(ask(apt_rqst(CHT_RQ_LIST, "KABC"))));
  EXPECT_EQ(-1, i32(ask(apt_rqst(CHT_RQ_NOTAMS, "KABC"))));
  EXPECT_EQ(0, ask(apt_rqst(CHT_RQ_PROC_EXISTS, "KABC")).data[0]);
  EXPECT_EQ(0, ask(view_rqst(CHT_RQ_GEOREF, 1, 1, 1, 1)).data[0]);
  EXPECT_EQ(0, ask(view_rqst(CHT_RQ_BOX104, 1, 1, 1, 1)).data[0]);
  EXPECT_EQ(10, ask(rqst(CHT_RQ_DB_STS)).data[0]);
  EXPECT_EQ(1, ask(rqst(CHT_RQ_OPEN_DB)).data[0]);
  cht_answer c = ask(rqst(CHT_RQ_CYCLE));
  EXPECT_EQ(10u, c.size);
  // Without a source the cycle reads 0x7FFF and the end date -1; the end lies at offset 6 of the
  // 10 bytes. The database information uses the same two values at 138 and 140.
  EXPECT_EQ(0x7FFF, int16_t(utl_get_le16(c.data)));
  EXPECT_EQ(-1, i32(c, 6));
  cht_answer info = ask(rqst(CHT_RQ_DB_INFO));
  EXPECT_EQ(152u, info.size);
  EXPECT_EQ(3, info.result);
  EXPECT_EQ(0, info.data[0]);
  EXPECT_EQ(0x7FFF, int16_t(utl_get_le16(info.data + 138)));
  EXPECT_EQ(-1, i32(info, 140));
  EXPECT_EQ(-1, i32(info, 144));
  EXPECT_EQ(-1, cht_open_chart("X", nullptr, 0));
  cht_answer other{};
  // These two codes are not answered at all, which is different from an empty answer; the client
  // test's replier turns such a refusal into a timeout.
  EXPECT_FALSE(cht_rqst_answer(rqst(0x8001).data(), &other));
  EXPECT_FALSE(cht_rqst_answer(rqst(CHT_RQ_REND_DONE).data(), &other));
}

TEST_F(cht_fx, ProcedureListIsCutAt64Names) {
  cht_fake::ops().procs = [](const char*, uint8_t, uint8_t* out, const char*) -> int32_t {
    for (int i = 0; i < 64; ++i) std::snprintf(reinterpret_cast<char*>(out + 11 * i), 11, "PROC%02d", i);
    // The source claims 100 names but writes 64, which fill 64 * 11 = 704 bytes. The count must be
    // cut to 64, and the 0x5A placed just behind them must survive.
    return 100;
  };
  init();
  std::memset(intf + CHT_R_PROCS + 704, 0x5A, 8);
  cht_answer a = ask(apt_rqst(CHT_RQ_PROCS, "KABC"));
  EXPECT_EQ(16u, a.size);
  EXPECT_EQ(64, i32(a, 12));
  EXPECT_STREQ("PROC00", reinterpret_cast<const char*>(intf + CHT_R_PROCS));
  EXPECT_STREQ("PROC63", reinterpret_cast<const char*>(intf + CHT_R_PROCS + 63 * 11));
  EXPECT_EQ(0x5A, intf[CHT_R_PROCS + 704]);
  cht_fake::ops().procs = [](const char*, uint8_t, uint8_t*, const char*) -> int32_t { return 0; };
  EXPECT_EQ(0, i32(ask(apt_rqst(CHT_RQ_PROCS, "KABC")), 12));
  // An empty result must also blank the first name, or the PROC00 of the request before would
  // still be readable in the region.
  EXPECT_EQ(0, intf[CHT_R_PROCS]);
}

// Gives a rectangle and leaves the scale alone, so the scale the tests see is worked out by
// cht_chrt_extent.
void extent_1000_500(int32_t, uint8_t, double, cht_view, float*, cht_rect* r) { *r = {0, 0, 1000, 500}; }

TEST_F(cht_fx, ExtentAddsMarginsAndScalesToTheView) {
  cht_fake::ops().extent = extent_1000_500;
  init();
  // The margins make 1000 by 500 into 1020 by 510, and the fit allows 4 more on both sides: 800 /
  // 1024 is 0.781 and 400 / 514 is 0.778, so the height decides.
  const float want = std::min(float(800.0 / 1024), float(400.0 / 514));
  // A zoom below 1 and one that is not a number must both give the same result as 1.0.
  for (double zoom : {1.0, 0.5, double(NAN)}) {
    SCOPED_TRACE(zoom);
    float scale = 0;
    cht_rect r;
    cht_chrt_extent(1, 0, zoom, {800, 400}, &scale, &r);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(1020, r.right);
    EXPECT_EQ(510, r.bottom);
    EXPECT_FLOAT_EQ(want, scale);
    cht_answer a = ask(view_rqst(CHT_RQ_EXTENT, 1, zoom, 800, 400));
    // The scaled sides are truncated: 1020 * 0.7782 is 793.8 and is sent as 793, and 510 * 0.7782
    // is 396.9 and is sent as 396.
    EXPECT_EQ(int32_t(1020 * want), i32(a, 8));
    EXPECT_EQ(int32_t(510 * want), i32(a, 12));
  }
  // Without the operation: the margins only.
  cht_fake::ops().extent = nullptr;
  float scale;
  cht_rect r;
  cht_chrt_extent(1, 0, 1, {800, 400}, &scale, &r);
  EXPECT_EQ(20, r.right);
  EXPECT_EQ(10, r.bottom);
}

TEST_F(cht_fx, QuestionsAboutTheOpenChartWaitForTheChart) {
  cht_fake::ops().is_georef = [](int32_t) -> uint8_t { return 1; };
  cht_fake::ops().extent = extent_1000_500;
  init();
  EXPECT_EQ(1, ask(view_rqst(CHT_RQ_GEOREF, 1, 1, 1, 1)).data[0]);
  // With the render task holding the chart semaphore the question cannot reach the chart, so it
  // gets zeros; the extent's answer still has its full 16 bytes.
  kf::smphr_hold(CHT_DRAW_SMPHR, CHT_REND_TSK);
  EXPECT_EQ(0, ask(view_rqst(CHT_RQ_GEOREF, 1, 1, 1, 1)).data[0]);
  cht_answer a = ask(view_rqst(CHT_RQ_EXTENT, 1, 1.0, 800, 400));
  EXPECT_EQ(16u, a.size);
  EXPECT_EQ(0, i32(a, 8));
  kf::smphr_hold(CHT_DRAW_SMPHR, -1);
}

// ---- render step ----

TEST_F(cht_fx, RenderFillsAndOutlinesByColourMode) {
  cht_fake::ops().extent = extent_1000_500;
  cht_fake::ops().draw = [](int32_t, cht_mf_dc*, float, const cht_rect*, uint8_t) -> uint8_t { return 1; };
  init();
  const float scale = std::min(float(800.0 / 1024), float(400.0 / 514));
  const int32_t w = int32_t(1020 * scale), h = int32_t(510 * scale);
  for (uint8_t mode : {0, 1}) {
    SCOPED_TRACE(int(mode));
    // The filler value makes pixels that the render step leaves untouched visible: outside the
    // chart the bitmap must read 0 and not 0x33.
    std::memset(cht_st().bm, 0x33, CHT_BM_RGN_SIZE);
    EXPECT_EQ(1, cht_rend_chart(1, 0, 1.0, {800, 400}, mode));
    const uint8_t* px = cht_st().bm;
    auto at = [&](int32_t x, int32_t y) { return px[y * CHT_BM_W + x]; };
    // Mode 0 fills the area with 0 and draws its outline in 16; mode 1 fills it with 16, so its
    // border cannot be told from the inside.
    const uint8_t edge = 16, inside = mode == 0 ? 0 : 16;
    EXPECT_EQ(mode == 0 ? edge : inside, at(0, 0));
    EXPECT_EQ(mode == 0 ? edge : inside, at(w - 1, h - 1));
    EXPECT_EQ(inside, at(w / 2, h / 2));
    // The drawn area is 793 by 396 pixels, so column w and row h are the first ones outside it.
    EXPECT_EQ(0, at(w, h / 2));
    EXPECT_EQ(0, at(w / 2, h));
    EXPECT_EQ(0, at(3071, 2303));
    const GFX_ctx& c = cht_st().dc.canvas;
    // The render step may narrow the clip for the drawing but has to leave it at the full bitmap.
    EXPECT_EQ(3072, c.clip_width);
    EXPECT_EQ(2304, c.clip_height);
  }
}

TEST_F(cht_fx, RenderedAreaStaysInsideTheBitmap) {
  cht_fake::ops().extent = [](int32_t, uint8_t, double, cht_view, float*, cht_rect* r) { *r = {0, 0, 1000, 1000}; };
  init();
  std::memset(cht_st().bm, 0x33, CHT_BM_RGN_SIZE);
  // Even at zoom 1 this chart is too tall: 1010 with its margin, times 3072 / 1024 = 3, gives 3030
  // rows for a bitmap of 2304. The area must be cut to the bitmap, and the fill must still reach
  // its last byte.
  cht_rend_chart(1, 0, 100.0, {3072, 3072}, 1);
  EXPECT_EQ(16, cht_st().bm[CHT_BM_RGN_SIZE - 1]);
}

// ---- grey inversion and square root ----

TEST_F(cht_fx, GreyInversionSwapsEveryPair) {
  kf::set_caller(CHT_REND_TSK);
  // The colours get palette entries in the order of the calls, so these greys become entries 0 to
  // 5. By brightness their entries run 0, 2, 4, 5, 3, 1; the darkest trades places with the
  // lightest and so on inwards, which pairs 0 with 1, 2 with 3 and 4 with 5.
  const uint8_t greys[] = {0, 255, 40, 200, 90, 150};
  for (uint8_t g : greys) HWM_pvg_get_color(g, g, g);
  HWM_pvg_get_color(255, 0, 0);
  // With the six greys and the red, these 249 colours fill the 256 entries. Their red and green
  // differ, so none of them is a grey that would disturb the pairs.
  for (int i = 0; i < 249; ++i) HWM_pvg_get_color(1, 2, uint8_t(i));
  uint16_t map[256];
  cht_pal_invert_grey(map);
  EXPECT_EQ(1, map[0]);
  EXPECT_EQ(0, map[1]);
  EXPECT_EQ(3, map[2]);
  EXPECT_EQ(2, map[3]);
  EXPECT_EQ(5, map[4]);  // the middle pair too
  EXPECT_EQ(4, map[5]);
  EXPECT_EQ(6, map[6]);
}

TEST(cht_isqrt, RoundsToTheNearestRoot) {
  // The root of 20 is 4.47 and rounds down to 4, that of 21 is 4.58 and rounds up to 5. The
  // largest input rounds up to 65536, which no longer fits in 16 bits.
  const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {16, 4}, {20, 4}, {21, 5}, {0xFFFFFFFFu, 65536}};
  for (const auto& c : cases) EXPECT_EQ(c[1], cht_isqrt(c[0])) << c[0];
}

// ---- the chart client against the answers ----

TEST_F(cht_fx, ChartClientAcceptsTheAnswers) {
  cht_fake::ops().chrt_list = [](const char*, uint8_t, uint8_t* tbl) -> int32_t {
    std::strcpy(reinterpret_cast<char*>(tbl + 6), "KAB/1.TCL");
    return 1;
  };
  cht_fake::ops().db_sts = []() -> uint8_t { return 1; };
  // The end date is packed with the month in the low byte, the day in the next and the year above
  // them: 28 January 2010.
  cht_fake::ops().cycle = [](int16_t* c, int32_t* e) { *c = 926, *e = 2010 << 16 | 28 << 8 | 1; };
  cht_fake::ops().extent = extent_1000_500;
  init();
  kf::set_replier(CHT_MAIN_TSK, [](const bytes& m, tsk_reply_type* r) -> uint32_t {
    bytes full(CHT_MSG_SIZE, 0);
    std::memcpy(full.data(), m.data(), std::min<size_t>(m.size(), CHT_MSG_SIZE));
    cht_answer a{};
    if (!cht_rqst_answer(full.data(), &a)) return TSK_TIMEOUT;
    // An answer larger than the client's buffer is refused and not cut, so a client that expects a
    // shorter answer than the task gives fails here.
    if (a.size > r->size) return TSK_INVALID;
    std::memcpy(r->buf, a.data, a.size);
    r->size = a.size;
    r->result = a.result;
    return TSK_OK;
  });
  kf::set_caller(9);
  EXPECT_EQ(1, cht_intf_get_db_sts());
  cht_chrt_ent ents[64];
  ASSERT_EQ(1, cht_intf_get_chrt_list("KAB", 0, ents));
  EXPECT_STREQ("KAB/1.TCL", ents[0].name);
  int16_t cycle = 0;
  int32_t end = 0;
  cht_intf_get_db_pair(&cycle, &end);
  EXPECT_EQ(926, cycle);
  EXPECT_EQ(2010 << 16 | 28 << 8 | 1, end);
  uint8_t info[152];
  EXPECT_EQ(CHT_DB_INFO_FAIL, cht_intf_get_db_info(info));  // the fake has no information
  // The table has no operation for this question or for the procedures asked below, and the client
  // must read both answers as 0.
  EXPECT_EQ(0, cht_intf_rqst_8005(1));
  char idents[64][CHT_IDENT_LEN + 1];
  EXPECT_EQ(0, cht_intf_get_idents("KAB", 0, idents, "KAB/1.TCL"));
  cht_chrt_hdr hdr{1, 0, 1.0, 800 | 400 << 16};
  uint8_t rect[16];
  cht_intf_get_chrt_rect(rect, &hdr);
  kf::set_replier(CHT_MAIN_TSK, nullptr);
}

}  // namespace

