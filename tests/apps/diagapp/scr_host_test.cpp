// The diagnostics task's script host on the kernel test double: the error report text (prefix,
// message lines, source line and caret, a text cut to its buffer), scripts run in a global of the
// task's context, and the host functions: files on data card 0, packet data of the three stores
// by type, alerts and the ARINC 429 units by name, each with the errors of bad arguments.
#include <gtest/gtest.h>
#include <js/GCAPI.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_fixture.h"
#include "fil_pvg.h"
#include "iohub_pkt_intf.h"
#include "iop_arnc_diag.h"
#include "scr_host.h"
#include "mon_log_intf.h"
#include "svc_stand_ins.h"
#include "sys_pvg.h"
#include "utl.h"
#include "utl_bytes.h"
#include "sys_usr_alrt.h"

namespace {

// The runs' clock: still, or a second on at each look while a test lets it run.
std::atomic<uint32_t> g_run_ms{0};
std::atomic<bool> g_clock_runs{false};
uint32_t run_clock() { return g_clock_runs.load() ? g_run_ms += 1000 : g_run_ms.load(); }

// The engine ends with the test program, after the test thread's context.
class ScrEngineEnv : public ::testing::Environment {
 public:
  void SetUp() override { scr_set_run_clock(run_clock); }
  void TearDown() override {
    scr_task_cx_end();
    scr_engine_end();
  }
};
const auto* g_env = ::testing::AddGlobalTestEnvironment(new ScrEngineEnv);

std::string fmt(const scr_err_rpt& r, uint32_t size = SCR_RPT_SIZE, bool warnings = true) {
  char out[SCR_RPT_SIZE * 2];
  const uint32_t n = scr_err_fmt(&r, warnings, out, size);
  EXPECT_EQ(n, strlen(out));
  return out;
}

TEST(ScrErrFmt, PrefixMessageLinesSourceLineAndCaret) {
  struct row {
    scr_err_rpt r;
    const char* want;
  } rows[] = {
      {{"page.js", 3, false, false, "x is not defined", nullptr, 0}, "page.js:3:\nx is not defined\n"},
      {{nullptr, 0, false, false, "bad", nullptr, 0}, "bad\n"},
      {{"", 7, false, false, "bad", nullptr, 0}, "7:\nbad\n"},
      {{"a.js", 0, true, true, "w", nullptr, 0}, "a.js:strict warning: \nw\n"},
      {{"a.js", 1, true, false, "w", nullptr, 0}, "a.js:1:warning: \nw\n"},
      {{"a.js", 2, false, false, "one\ntwo\nthree", nullptr, 0}, "a.js:2:one\na.js:2:two\na.js:2:\nthree\n"},
      {{"s.js", 1, false, false, "missing ;", "var a = b c;", 10},
       "s.js:1:\nmissing ;\n:\ns.js:1:var a = b c;\ns.js:1:..........^\n"},
      // A tab moves to the next multiple of 8, each column a '.'.
      {{nullptr, 0, false, false, "m", "\tab", 2}, "m\n:\n\tab\n.........^\n"},
  };
  for (const row& c : rows) EXPECT_EQ(fmt(c.r), c.want) << c.want;
}

TEST(ScrErrFmt, UnwantedWarningsWriteNothingAndTheCaretLineIsCut) {
  EXPECT_EQ(fmt({"a.js", 1, true, false, "w", nullptr, 0}, SCR_RPT_SIZE, false), "");
  EXPECT_EQ(fmt({"a.js", 1, false, false, "e", nullptr, 0}, SCR_RPT_SIZE, false), "a.js:1:\ne\n");
  const std::string src(200, 'x');
  const std::string got = fmt({nullptr, 0, false, false, "e", src.c_str(), 190}, SCR_RPT_SIZE * 2);
  const std::string caret = got.substr(got.rfind('\n', got.size() - 2) + 1);
  EXPECT_EQ(caret, std::string(SCR_CARET_MAX, '.')) << "no caret or newline fits";
}

class ScrHostFake : public FakeKernelTest {};

TEST_F(ScrHostFake, AReportCutToItsBufferEndsAtItsLastByteAndIsAFault) {
  EXPECT_EQ(fmt({"long.js", 12, false, false, "a message too long", nullptr, 0}, 16), "long.js:12:\na m");
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_EQ(rec_file(kf::logs().back()), "SCR_process");
  EXPECT_EQ(kf::logs().back().line_nmbr, 408u);
}

// A script global of the task's context, with the card's folder made.
class ScrHost : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    // The monitor's log task takes messages of its request's size.
    kf::set_msg_size(MON_LOG_TSK, MON_LOG_RQST_SIZE);
    FIL_vfs_mkdir("/mnt", 0);
    FIL_vfs_mkdir("/mnt/card0", 0);
    cx = scr_task_cx();
    ASSERT_NE(cx, nullptr);
    g = scr_global_new(cx);
    ASSERT_NE(g, nullptr);
  }
  void TearDown() override {
    scr_global_free(g);
    FakeKernelTest::TearDown();
  }
  // The result text, or the report with "!" in front.
  std::string run(const std::string& src) {
    char out[SCR_RPT_SIZE];
    const bool ok = scr_run(cx, g, src.data(), uint32_t(src.size()), "t.js", 1, out, sizeof out);
    return ok ? std::string(out) : "!" + std::string(out);
  }
  static std::string card_file(const char* name) {
    std::ifstream f(kf::host_path((std::string("/mnt/card0/") + name).c_str()), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return f ? s.str() : "<none>";
  }
  JSContext* cx = nullptr;
  JSObject* g = nullptr;
};

TEST_F(ScrHost, ScriptsRunWithTheStandardClassesAndSyntaxErrorsShowTheirLine) {
  EXPECT_EQ(run("var a = [1, 2, 3]; a.map(function (x) { return x * 2; }).join(',')"), "2,4,6");
  EXPECT_EQ(run("Math.max(3, 7) + JSON.stringify({k: 1})"), "7{\"k\":1}");
  EXPECT_EQ(run("var a = 1 +;"), "!t.js:1:\nSyntaxError: expected expression, got ';'\n:\nt.js:1:var a = 1 +;\nt.js:1:...........^\n");
  EXPECT_EQ(run("nope()"), "!t.js:1:\nReferenceError: nope is not defined\n");
  // A script's own error keeps its class name; only the host functions' texts stand bare.
  EXPECT_EQ(run("throw new Error('own')"), "!t.js:1:\nError: own\n");
  // A second global of the same context keeps its own variables.
  JSObject* other = scr_global_new(cx);
  ASSERT_NE(other, nullptr);
  run("var only_here = 5;");
  char out[SCR_RPT_SIZE];
  EXPECT_FALSE(scr_run(cx, other, "only_here", 9, "o.js", 1, out, sizeof out));
  EXPECT_TRUE(scr_run(cx, g, "only_here", 9, "o.js", 1, out, sizeof out));
  EXPECT_STREQ(out, "5");
  scr_global_free(other);
}

// The heap is collected after a run once it has grown by the task's step, not before.
TEST_F(ScrHost, ARunThatGrewTheHeapByTheStepIsFollowedByACollection) {
  run("1");
  const uint32_t before = JS_GetGCParameter(cx, JSGC_NUMBER);
  run("var small = [1, 2, 3];");
  EXPECT_EQ(JS_GetGCParameter(cx, JSGC_NUMBER), before);
  run("var junk = []; for (var i = 0; i < 40000; ++i) junk.push({a: i, b: 'x' + i}); junk = null;");
  EXPECT_GT(JS_GetGCParameter(cx, JSGC_NUMBER), before);
}

// A script that never ends is stopped once it has run past the limit, with its report; the
// context goes on running scripts.
TEST_F(ScrHost, ARunawayScriptIsStoppedAndTheContextGoesOn) {
  g_clock_runs = true;
  const std::string got = run("for (;;) {}");
  g_clock_runs = false;
  EXPECT_EQ(got, "!script stopped: it ran longer than 5000 ms\n");
  EXPECT_EQ(run("1 + 1"), "2");
  // Nor can a script catch the stop.
  g_clock_runs = true;
  const std::string caught = run("var c = 0; try { for (;;) {} } catch (e) { c = 1; } c");
  g_clock_runs = false;
  EXPECT_EQ(caught, "!script stopped: it ran longer than 5000 ms\n");
}

// The engine's clock is the system date (seconds since 1990-01-01, counted from its second day).
TEST_F(ScrHost, TheDateFunctionsReadTheSystemDate) {
  SYS_set_date_time(1000, 1);
  EXPECT_EQ(run("Date.now()"), std::to_string((1000ull + 631152000ull - 86400ull) * 1000ull));
  SYS_set_date_time(86400 + 3600, 1);
  EXPECT_EQ(run("new Date().toISOString()"), "1990-01-01T01:00:00.000Z");
}

TEST_F(ScrHost, FilesAreWrittenOnCardZeroThroughTheHandleFilOpenReturned) {
  const std::string name29(29, 'n');
  EXPECT_EQ(run("var h = FIL_open('" + name29 + "'); var n = FIL_write(h | 0, 'ALT 1200\\n'); FIL_close(h) + ',' + n"),
            "0,9");
  EXPECT_EQ(card_file(name29.c_str()), "ALT 1200\n");
  EXPECT_EQ(run("FIL_open('" + std::string(30, 'n') + "')"), "!t.js:1:filename too long to FIL_open\nt.js:1:\n\n");
  struct row {
    const char* src;
    const char* err;
  } errors[] = {
      {"FIL_open()", "invalid args 0 to FIL_open\n"},
      {"FIL_open(5)", "invalid args 1 to FIL_open\n"},
      {"FIL_write('3', 'x')", "invalid args 2 to FIL_write\n"},
      {"FIL_write(FIL_open('a.txt'))", "invalid args 1 to FIL_write\n"},
      {"FIL_write(-5.5, 'x')", "invalid file handle -5 to FIL_write\n"},
      {"FIL_write(3, 'x')", "invalid file handle 3 to FIL_write\n"},   // not a handle FIL_open gave
      {"FIL_close(3)", "invalid file handle 3 to FIL_close\n"},
      {"FIL_close()", "invalid args 0 to FIL_close\n"},
      {"FIL_open('../sys_nand0/reg_lvl_d.reg')", "invalid filename to FIL_open\n"},
      {"FIL_open('logs/../../x')", "invalid filename to FIL_open\n"},
      {"FIL_open('/mnt/sys_nand0/x')", "invalid filename to FIL_open\n"},
      {"FIL_open('..\\\\x')", "invalid filename to FIL_open\n"},
      {"FIL_open('')", "invalid filename to FIL_open\n"},
  };
  for (const row& c : errors) {
    const std::string got = run(c.src);
    EXPECT_EQ(got.rfind('!', 0), 0u) << c.src;
    EXPECT_NE(got.find(c.err), std::string::npos) << c.src << ": " << got;
  }
  // No such folder: the open's error is the handle, which FIL_write refuses.
  const std::string got = run("var h = FIL_open('nodir/x.txt'); h < 0 ? FIL_write(h, 'x') : 'opened'");
  EXPECT_NE(got.find("invalid file handle -"), std::string::npos) << got;
}

TEST_F(ScrHost, PacketDataByTypeIsNaNWhenUnreadable) {
  enum : uint16_t { PKT = 100 };
  kf::iop_build_store(kf::IOP_STORE_B, {{PKT, 16, 0, 100}});
  iohub_b_pkt_reset_mapping();
  kf::bytes b(16, 0);
  b[0] = 200;
  const float f = 27.5f;
  memcpy(b.data() + 4, &f, 4);
  const int16_t s = -1234;
  memcpy(b.data() + 8, &s, 2);
  const uint32_t u = 0xF0000001u;
  memcpy(b.data() + 12, &u, 4);
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT, b);
  struct row {
    const char* src;
    const char* want;
  } rows[] = {
      {"IOP_get_hsdb_data(0, 100, 0, 0)", "200"},   {"IOP_get_hsdb_data(0, 100, 4, 0)", "200"},
      {"IOP_get_hsdb_data(0, 100, 2, 4)", "27.5"},  {"IOP_get_hsdb_data(0, 100, 3, 8)", "-1234"},
      {"IOP_get_hsdb_data(0, 100, 1, 12)", "4026531841"},
      {"IOP_get_hsdb_data(0, 100, 1, 14)", "NaN"},   // past the packet's end
      {"IOP_get_hsdb_data(0, 101, 0, 0)", "NaN"},    // no such packet
      {"IOP_get_hsdb_data(1, 100, 0, 0)", "NaN"},    // store C is not there
      {"IOP_get_hsdb_data(3, 100, 0, 0)", "!t.js:1:invalid pipe IOP_get_hsdb_data\nt.js:1:\n\n"},
      {"IOP_get_hsdb_data(0, 100, 5, 0)", "!t.js:1:invalid type to IOP_get_hsdb_data\nt.js:1:\n\n"},
      {"IOP_get_hsdb_data(0, 100)", "!t.js:1:invalid args 2 to IOP_get_hsdb_data\nt.js:1:\n\n"},
  };
  for (const row& c : rows) EXPECT_EQ(run(c.src), c.want) << c.src;
  // Discrete and analog inputs that cannot be read, or that the unit does not have, are NaN.
  EXPECT_EQ(run("[IOP_get_dscrt_in_data(3), IOP_get_dscrt_in_data(-1), IOP_get_zok_input_data(2), "
                "IOP_get_zok_input_data(100000)].join()"),
            "NaN,NaN,NaN,NaN");
  EXPECT_TRUE(kf::logs().empty()) << "no fault for a number the unit lacks";
  EXPECT_NE(run("IOP_get_dscrt_in_data()").find("invalid args 0 to IOP_get_dscrt_in_data\n"), std::string::npos);
  EXPECT_NE(run("IOP_get_zok_input_data(1, 2)").find("invalid args 2 to IOP_get_zok_input_data\n"), std::string::npos);
  // A float that is not finite, or out of range, and a stale packet.
  const float inf = HUGE_VALF, big = 2e25f;
  memcpy(b.data() + 4, &inf, 4);
  memcpy(b.data() + 8, &big, 4);
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT, b);
  EXPECT_EQ(run("IOP_get_hsdb_data(0, 100, 2, 4) + ',' + IOP_get_hsdb_data(0, 100, 2, 8)"), "NaN,NaN");
  kf::set_ms(kf::ms() + 10000);
  EXPECT_EQ(run("IOP_get_hsdb_data(0, 100, 0, 0)"), "NaN") << "stale";
  iohub_b_pkt_reset_mapping();
}

TEST_F(ScrHost, AlertsByIdentifierAndArincUnitsByName) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  rec[0] = 0xD2;   // 2002
  rec[1] = 0x07;
  sys_usr_alrt_set(rec);
  EXPECT_EQ(run("SYS_alrt_is_set(2002) + ',' + SYS_alrt_is_set(2003)"), "1,0");
  EXPECT_NE(run("SYS_alrt_is_set()").find("invalid args 0 to SYS_alrt_is_set\n"), std::string::npos);
  iop_arnc_diag_reset();
  EXPECT_EQ(run("IOP_get_arnc_diag_label('PXO1', 0, false, 0o203) + IOP_get_arnc_diag_label(512, 1, true, 1)"), "0");
  EXPECT_EQ(run("IOP_get_arnc_diag_label('PXO3', 0, 0, 1)"), "!t.js:1:unknown lru PXO3\nt.js:1:\n\n");
  EXPECT_NE(run("IOP_get_arnc_diag_label('PXO1', 0, 0)").find("invalid args 3 to IOP_get_arnc_diag_label\n"),
            std::string::npos);
}

// The maintenance log's entries as objects: its date and time, flags, and the points by their
// types, null past the entry's points; the position only from the paging functions.
TEST_F(ScrHost, ALogRecordOfMoreThanTenPointsReadsAsTen) {
  stand_in::log_task log;
  log.logs.resize(2);
  kf::bytes e(MON_LOG_ENTRY_SIZE, 0);
  utl_put_le16(e.data(), 7);
  e[2] = 14;   // more points than the record holds
  for (uint32_t i = 0; i < 10; ++i) e[12 + 4 * i] = uint8_t(i + 1), e[52 + i] = 0;
  log.logs[1].push_back(e);
  log.install();
  EXPECT_EQ(run("var e = MON_get_log_first(1); e.pts + ' ' + e.data.length"), "10 10");
  EXPECT_EQ(run("JSON.stringify(MON_get_log_first(1).data)"), "[1,2,3,4,5,6,7,8,9,10]");
}

TEST_F(ScrHost, LogEntriesPageThroughALogAsObjects) {
  stand_in::log_task log;
  log.logs.resize(3);
  kf::bytes e(MON_LOG_ENTRY_SIZE, 0);
  utl_put_le16(e.data(), 2046);
  e[2] = 3;      // points
  e[3] = 0x3;    // set, inhibited
  utl_put_le32(e.data() + 4, utl_date_to_secs(2026u << 16 | 12u << 8 | 29u) + 13 * 3600 + 5 * 60 + 9);
  utl_put_le16(e.data() + 8, 0);
  utl_put_le16(e.data() + 10, 2);
  const float f = 12.25f;
  memcpy(e.data() + 12, &f, 4);
  utl_put_le16(e.data() + 16, uint16_t(-7));
  utl_put_le32(e.data() + 20, 0x1FF);
  e[52] = 2, e[53] = 3, e[54] = 0;
  log.logs[2].push_back(e);
  kf::bytes second = stand_in::log_task::entry(2, 1);
  second[2] = 0;
  log.logs[2].push_back(second);
  log.install();
  EXPECT_EQ(run("var e = MON_get_log_first(2); [e.id, e.year, e.month, e.day, e.hour, e.minute, e.second, e.set, "
                "e.inhibit, e.pts, e.tag, e.addr].join(' ')"),
            "2046 2026 12 29 13 5 9 1 1 3 0 2");
  EXPECT_EQ(run("JSON.stringify(MON_get_log_first(2).data)"), "[12.25,-7,255,null,null,null,null,null,null,null]");
  EXPECT_EQ(run("var n = MON_get_log_next(0, 2, 2); n.tag + ',' + n.pts + ',' + MON_get_log_next(n.tag, n.addr, 2)"),
            "1,0,undefined");
  EXPECT_EQ(run("MON_get_log_prev(1, 2, 2).id + ',' + MON_get_log_last(2).tag"), "2046,1");
  EXPECT_EQ(run("MON_get_log_first(1) + ',' + MON_get_log_last(0)"), "undefined,undefined") << "empty logs";
  // By index: the log task refuses this request here, so no entry.
  EXPECT_EQ(run("MON_get_log_data(2, 0)"), "undefined");
  struct row {
    const char* src;
    const char* err;
  } errors[] = {
      {"MON_get_log_data(2)", "invalid args 1 to MON_get_log_data\n"},
      {"MON_get_log_data('a', 0)", "invalid args 2 to MON_get_log_data\n"},
      {"MON_get_log_first()", "invalid args 0 to MON_get_log_first\n"},
      {"MON_get_log_last(1, 2)", "invalid args 2 to MON_get_log_last\n"},
      {"MON_get_log_next(0, 2)", "invalid args 2 to MON_get_log_data\n"},
      {"MON_get_log_prev('x', 0, 2)", "invalid args 3 to MON_get_log_data\n"},
  };
  for (const row& c : errors) EXPECT_NE(run(c.src).find(c.err), std::string::npos) << c.src;
  EXPECT_EQ(run("MON_save_log_to_card()"), "undefined");
  bool saved = false;
  for (const kf::sent& m : kf::sends()) saved = saved || (m.to == 45 && m.op() == MON_LOG_SAVE);
  EXPECT_TRUE(saved) << "the save request went to the log task";
  kf::set_replier(45, nullptr);
}

}  // namespace
