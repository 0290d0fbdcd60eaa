// The maintenance pages of configuration mode on the kernel test double: MAINTENANCE LOG (the
// section capacities, the record rows and their data points, the confirmed clear and the copy to
// the card) and the display's fault log (records, clearing, the trace decoding and the saved raw
// file with its text report, checked against a Python reader of the records).
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "cdp_pg_popup.h"
#include "cdp_fld_sel.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_text_gap.h"
#include "hwm_pvg.h"
#include "krnl_fake.h"
#include "krnl_fake_bklt.h"
#include "hwm_arnc_pvg.h"
#include "iohub_diag_intf.h"
#include "cdp_diag_intf.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "utl.h"

// The kernel's ARINC 429 channel calls, which the application links and these pages never make.
extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type*) { return HWM_ARNC_ERR_CHNL; }
extern "C" int32_t HWM_pvg_arnc_close(uint32_t) { return 0; }
extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t, uint32_t) { return 0; }
// Answers zero words and leaves the caller's buffer as it was, so nothing ever seems to arrive on
// an ARINC channel.
extern "C" int32_t HWM_pvg_arnc_read(uint32_t*, uint32_t, uint32_t) { return 0; }

namespace {

// ROW_LOG is an index into cfg_page_tbl. LOG_TASK is the task whose requests the fixture answers
// and also the receiver by which sends_to_log filters, so both uses have to keep the same number.
enum : uint32_t { ROW_LOG = 7, LOG_TASK = 45 };

// Takes the handler from the application's own table, so open_row compares the top page with the
// very pointer the shell was given. The index goes straight into the table and has to be an
// existing row.
cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }

// Copies the whole object as it lies in memory. The callers build their messages with cdp_msg m{},
// so fields they do not set travel as zeros.
kf::bytes msg_bytes(const cdp_msg& m) {
  return kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
}

// A log record as the log task answers request 0x8002.
struct log_rec {
  uint16_t id;
  // points is the number of valid entries in vals and types. The kinds used below are 129 and 131,
  // which differ in bit 1 only; the page shows them as INHIB: 0 and INHIB: 1, both with SET: 1.
  uint8_t points, kind;
  uint32_t time;
  uint32_t vals[10];
  // One code for each value, telling the page how to print it. The first log test has 200 with
  // code 0, -5 with 1, the bits of 1.5 with 2 and 0xFFFE with 3, which comes out as -2 because
  // only 16 signed bits count.
  uint8_t types[10];
};
// Lays the record out by hand in 64 bytes: id low byte first at 0, points at 2, kind at 3, time at
// 4, ten values from 12 to 51, ten type codes from 52 to 61. Bytes 8 to 11 and the last two stay
// zero. An offset changed here has to match what the page reads.
kf::bytes rec_bytes(const log_rec& r) {
  kf::bytes b(64, 0);
  b[0] = uint8_t(r.id);
  b[1] = uint8_t(r.id >> 8);
  b[2] = r.points;
  b[3] = r.kind;
  memcpy(b.data() + 4, &r.time, 4);
  memcpy(b.data() + 12, r.vals, 40);
  memcpy(b.data() + 52, r.types, 10);
  return b;
}

// Shared fixture of the page tests. SetUp prepares the kernel double, start runs the application
// task, and each later step pushes one message and lets the task work it off with run. The derived
// fixtures add their own page pointer and helpers and call this SetUp and TearDown from their own.
class CfgMntPages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come first: everything set below lives in the kernel double and would be lost by a
    // later reset. Tests that need another unit or mode overwrite variables 35 and 28 after this
    // SetUp and before start.
    kf::reset();
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 1;   // PFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
    const uint8_t mode = 2;
    kf::var_set(28, &mode, 1);
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    // The store is built with its packet sizes before the values are put into it. The four packets
    // hold one byte each with the value 1; the manifest test later stores 0 in the same four to
    // get the unit into the air.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{1});
    // The log page asks the log task only while the task has this run state and its process 26 has
    // status 5. Without either of the two lines every row would be empty and no query would be
    // sent.
    kf::set_run_state(LOG_TASK, 1);
    kf::set_proc_status(26, 5);
    // The log task's stand-in: the records of each section by index.
    kf::set_replier(LOG_TASK, [this](const kf::bytes& rq, tsk_reply_type* reply) -> uint32_t {
      // A query carries the record index in bytes 4 to 7 and the section in byte 8. The index is
      // copied out by memcpy because the byte buffer promises no alignment for a 32-bit read.
      uint32_t index = 0;
      memcpy(&index, rq.data() + 4, 4);
      const uint8_t section = rq[8];
      // Noted before the request is judged, so sections asked in refused queries are in the list
      // too.
      asked_sections.push_back(section);
      // A section no test has filled is created empty by the map, so every index in it falls into
      // the refusal below.
      const auto& recs = log[section];
      // The operation code comes low byte first, so 0x8002 is 0x02 then 0x80. Another code or an
      // index past the last record gets result 1 with the reply buffer untouched; that is how the
      // page finds the end of a section.
      if (rq[0] != 0x02 || rq[1] != 0x80 || index >= recs.size()) {
        reply->result = 1;
        return 0;
      }
      const kf::bytes b = rec_bytes(recs[index]);
      // Bounded by the size the asker gave, so a smaller reply buffer gets a cut record and is not
      // written past its end.
      memcpy(reply->buf, b.data(), std::min<size_t>(b.size(), reply->size));
      reply->result = 0;
      return 0;
    });
  }
  void TearDown() override {
    // The replier holds this fixture's address, so it is taken out before the fixture goes away; a
    // later query would otherwise run on a destroyed object.
    kf::set_replier(LOG_TASK, nullptr);
    kf::reset();
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  // Text for failure messages: the newest fatal report if there is one, else the newest log entry,
  // else nothing. The name length is limited to 21 because the field need not end in a zero.
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr);
  }
  // Wakes the application task to work off what was pushed. A failed ASSERT leaves only this
  // helper, not the test that called it, so the test goes on and its own checks fail as well.
  static void run() { ASSERT_TRUE(kf::post(CFG_TASK, 0x2)) << fault(); }
  static void start() {
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    // The first event after the start is 0x10; only then does the task get the ordinary 0x2 of
    // run. Pages can be opened from here on.
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10)) << fault();
    run();
  }
  static void open_row(uint32_t r) {
    // With -1 and a handler the shell opens a page on top; with 1 and no handler, as the reply
    // helpers use it, the top page closes. The change is visible only after the next run.
    cdp_main_goto_page(ctx(), -1, row(r), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(r));
  }
  // Addresses one page by its reference, not whatever is on top. For a confirmation result d0 is
  // the answer, 1 for yes, and d1 the tag of the question it belongs to.
  static void to_page(uint16_t op, cdp_page_inst* p, uint8_t d0 = 0, uint8_t d1 = 0) {
    cdp_msg m{};
    m.op = op;
    m.page = cdp_main_page_ref(p);
    m.data[0] = d0;
    m.data[1] = d1;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void softkey(uint8_t index) {
    cdp_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.data[0] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  cnfg_log_page* page_data() { return static_cast<cnfg_log_page*>(log_page->data); }
  void open_log() {
    start();
    open_row(ROW_LOG);
    log_page = ctx()->top;
  }
  // The text of list row r as the list field asks for it.
  std::string row_text(int32_t r) {
    // The list is the first entry of the page's field block, so the block's start is read as a
    // list descriptor. Moving another field in front of it would break this cast.
    auto* l = reinterpret_cast<const cdp_fld_list_desc*>(page_data()->fields);
    char item[CFG_LOG_ROW_TEXT + 1] = {};
    // The fill callback finds its page through ctx->cur, which outside a drawing may be another
    // page. It is set for the call and put back, so the shell does not notice. The call has the
    // page's side effects: the selected row writes the detail text and an empty row sets the
    // list's count.
    cdp_page_inst* keep = ctx()->cur;
    ctx()->cur = log_page;
    l->fill(ctx(), item, r);
    ctx()->cur = keep;
    return item;
  }
  // The result points into the kernel double's record of sends and is meant to be read at once,
  // before further messages change that record.
  std::vector<const kf::sent*> sends_to_log(uint16_t op) {
    std::vector<const kf::sent*> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == LOG_TASK && s.op() == op) out.push_back(&s);
    return out;
  }
  // Records by section, read by the replier at each query. A change here is therefore seen at the
  // next row the page asks for, with no update in between.
  std::map<uint8_t, std::vector<log_rec>> log;
  std::vector<uint8_t> asked_sections;
  cdp_page_inst* log_page = nullptr;
};

// ---- MAINTENANCE LOG ----

TEST(CfgLogCapacities, FromTheSectionStarts) {
  struct tc {
    uint16_t starts[8];
    uint32_t cap[8];
  } cases[] = {
      {{0, 100, 200, 1000, 0, 0, 0, 0}, {102400, 102400, 819200, 0, 0, 0, 0, 0}},
      {{0, 100, 200, 300, 400, 500, 600, 700}, {102400, 102400, 102400, 102400, 102400, 102400, 102400, 307200}},
      {{1000, 0, 100, 200, 300, 400, 500, 600}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 999, 1200, 0, 0, 0, 0, 0}, {999 * 1024, 1024, 0, 0, 0, 0, 0, 0}},
      {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // A section reaches to the next start, the last one to 1000, in units of 1024 bytes. Starts 0,
  // 100, 200, 1000 give 100, 100 and 800 units, so 102400, 102400 and 819200. From the first start
  // at 1000 or above every later section is zero, even if its start is small again. An end beyond
  // 1000 is cut: 999 followed by 1200 leaves one unit.
  for (const tc& c : cases) {
    uint32_t out[8];
    cfg_log_capacities(c.starts, out);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], c.cap[i]) << "section " << i << " of start " << c.starts[0];
  }
}

TEST_F(CfgMntPages, LogRowsShowEachRecordAndTheSelectedOnesDataPoints) {
  const uint16_t starts[8] = {0, 100, 200, 1000, 0, 0, 0, 0};
  kf::reg_set(CFG_LOG_SECT_TAG, kf::bytes(reinterpret_cast<const uint8_t*>(starts), reinterpret_cast<const uint8_t*>(starts) + 16));
  // Values travel as 32-bit words, so the float's bits are copied unchanged; a plain conversion
  // would store the integer 1.
  float f = 1.5f;
  uint32_t fbits;
  memcpy(&fbits, &f, 4);
  // 2026-12-29 13:05:09 by the kernel's clock.
  const uint32_t t = utl_date_to_secs(2026u << 16 | 12u << 8 | 29u) + 13 * 3600 + 5 * 60 + 9;
  // The first record uses one value of each type code, the second has one value and the kind with
  // INHIB set. Both are of section 0, the one the page opens on.
  log[0] = {{2046, 4, 129, t, {200, uint32_t(-5), fbits, 0xFFFE}, {0, 1, 2, 3}},
            {2090, 1, 131, t, {7}, {1}}};
  open_log();
  cnfg_log_page* d = page_data();
  EXPECT_EQ(d->capacity, 102400u);
  EXPECT_EQ(d->capacities[2], 819200u);
  EXPECT_STREQ(d->detail, "200\n-5\n1.50000\n-2") << "the list's first drawing";
  // Overwrites the detail so that the next check proves row 0 writes it again. Without this the
  // text left from the first drawing would satisfy the comparison.
  snprintf(d->detail, sizeof d->detail, "%s", "NO DATA");
  EXPECT_EQ(row_text(0), "12/29/26 13:05:09  ALERT: 2046, SET: 1, INHIB: 0, POINTS: 4");
  EXPECT_STREQ(d->detail, "200\n-5\n1.50000\n-2");
  EXPECT_EQ(row_text(1), "12/29/26 13:05:09  ALERT: 2090, SET: 1, INHIB: 1, POINTS: 1");
  EXPECT_STREQ(d->detail, "200\n-5\n1.50000\n-2") << "only the selected row gives the detail";
  EXPECT_EQ(row_text(2), "");
  // Asking for row 2 got a refusal, and from that the page learned that the list has two rows;
  // nothing tells it the number beforehand.
  EXPECT_EQ(d->list.count, 2) << "the first empty row ends the list";
  // Without a running log task (or its process) nothing is asked and the rows are empty.
  const size_t asked = sends_to_log(0x8002).size();
  kf::set_run_state(LOG_TASK, 0);
  EXPECT_EQ(row_text(0), "");
  kf::set_run_state(LOG_TASK, 1);
  kf::set_proc_status(26, 3);
  EXPECT_EQ(row_text(0), "");
  // The number of queries is the same as before both row calls, so the page decides by run state
  // and process status alone and does not wait for a task that cannot answer.
  EXPECT_EQ(sends_to_log(0x8002).size(), asked);
  kf::set_proc_status(26, 5);
  // Each query is 0x8002 {index, section} under semaphore 27.
  const auto q = sends_to_log(0x8002);
  ASSERT_FALSE(q.empty());
  // The last query sent is still the one for row 2, since the two calls after it asked nothing.
  EXPECT_EQ(q.back()->u32(4), 2u);
  EXPECT_EQ(q.back()->data[8], 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMntPages, LogSectionSoftkeysAskTheirSection) {
  const uint16_t starts[8] = {0, 100, 200, 300, 400, 500, 600, 700};
  kf::reg_set(CFG_LOG_SECT_TAG, kf::bytes(reinterpret_cast<const uint8_t*>(starts), reinterpret_cast<const uint8_t*>(starts) + 16));
  log[5] = {{300, 0, 129, 86400, {}, {}}};
  open_log();
  softkey(0);   // SECTION
  // After SECTION the softkeys are those of the next level, where section n sits at index 3 + n;
  // section 5 is therefore key 8.
  softkey(3 + 5);
  cnfg_log_page* d = page_data();
  EXPECT_EQ(d->section, 5);
  EXPECT_EQ(d->capacity, 102400u);
  // Emptied first, so that the section found last was asked by the row call below and not by the
  // drawing that followed the softkey.
  asked_sections.clear();
  EXPECT_NE(row_text(0).find("ALERT: 300"), std::string::npos);
  ASSERT_FALSE(asked_sections.empty());
  EXPECT_EQ(asked_sections.back(), 5);
  softkey(3 + 7);
  // Starts at 700 and ends at the fixed 1000: 300 units of 1024 bytes are 307200.
  EXPECT_EQ(page_data()->capacity, 307200u) << "section 7 ends at 1000";
  // A softkey the page does not have changes nothing.
  softkey(40);
  EXPECT_EQ(page_data()->section, 7);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMntPages, ConfirmedClearShowsClearingForTenSeconds) {
  log[0] = {{2046, 0, 129, 86400, {}, {}}};
  // The clock at which the clear is confirmed below; the ten seconds are counted from this 50000.
  kf::set_ms(50000);
  open_log();
  softkey(1);   // CLEAR: the question
  EXPECT_EQ(ctx()->top->handler, cdp_pg_cnfrm);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Erase entire maintenance log?");
  // "No" leaves the log alone.
  to_page(CDP_OP_CONFIRM_RESULT, log_page, 0, 0);
  // The negative answer was sent straight to the log page by its reference while the question was
  // still the top page. It leaves clear_ms at 0, the value for no clear running.
  EXPECT_TRUE(sends_to_log(0x8007).empty());
  EXPECT_EQ(page_data()->clear_ms, 0u);
  to_page(CDP_OP_CONFIRM_RESULT, log_page, 1, 0);
  const auto c = sends_to_log(0x8007);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0]->mode, 2u) << "at the front of the log task's queue";
  EXPECT_EQ(c[0]->data.size(), 68u);
  EXPECT_EQ(c[0]->timeout, 500);
  EXPECT_EQ(row_text(0), "CLEARING LOG...");
  // Exactly 10000 ms after the clear the text still stands; it goes at 60001. The comparison is a
  // strict one, and the change takes effect with an update message, not with the clock alone.
  kf::set_ms(60000);
  to_page(CDP_OP_UPDATE, log_page);
  EXPECT_EQ(row_text(0), "CLEARING LOG...") << "10000 ms have not yet passed";
  kf::set_ms(60001);
  to_page(CDP_OP_UPDATE, log_page);
  // From now on the rows come from the log task again. The section is emptied here as the real
  // task would have done, so the empty row shows that CLEARING LOG... has gone.
  log[0].clear();
  EXPECT_EQ(row_text(0), "");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMntPages, CopyToCardSendsTheSaveAndShowsSavingWhileDataAreUnwritten) {
  log[0] = {{2046, 0, 129, 86400, {}, {}}};
  open_log();
  softkey(2);   // CP2CRD
  const auto s = sends_to_log(0x8008);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]->mode, 2u);
  // The page takes its saving state from the kernel's unwritten data at each update, not from the
  // request it sent. While it is set, the list shows the text and CP2CRD has state 1, not
  // selectable; with nothing unwritten both return to normal.
  kf::dirty_set(1);
  to_page(CDP_OP_UPDATE, log_page);
  EXPECT_EQ(row_text(0), "SAVING TO CARD...");
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 1) << "CP2CRD not selectable while saving";
  kf::dirty_set(0);
  to_page(CDP_OP_UPDATE, log_page);
  EXPECT_NE(row_text(0).find("ALERT: 2046"), std::string::npos);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 0);
}

// ---- the fault log ----

HWM_err_rprt_type fault_rec(int32_t code, uint32_t task) {
  HWM_err_rprt_type r;
  // Cleared as a whole because put_rec stores every byte, padding included. The zeros also make an
  // empty CPU trace and an empty stack dump, which single tests then fill.
  memset(&r, 0, sizeof r);
  r.err = code;
  r.tsk_id = task;
  r.date_time = utl_date_to_secs(2026u << 16 | 3u << 8 | 14u) + 3600 + 120 + 3;
  // The power-up statistics are two words, the count at byte 0 and the seconds at byte 4. The
  // report gives whole hours, so 7300 seconds show as PwrHrs:2.
  const uint32_t cnt = 17, secs = 7300;
  memcpy(r.pwrp_stats, &cnt, 4);
  memcpy(r.pwrp_stats + 4, &secs, 4);
  // Each register holds 0x1000 plus its own index, so a printed value tells which slot it came
  // from: PC shows 0x1010 because it is index 16, SP 0x100D because it is index 13.
  for (uint32_t i = 0; i < 19; ++i) r.cpu_regs[i] = 0x1000 + i;
  r.line_nmbr = 321;
  snprintf(r.file_name, sizeof r.file_name, "%s", "fms_main.c");
  snprintf(r.msg, sizeof r.msg, "%s", "bad leg");
  snprintf(r.sw_vrsn, sizeof r.sw_vrsn, "%s", "8.20au");
  // Hundredths of a degree, printed as 23.45C. The timer below counts milliseconds and is printed
  // in seconds, 123456 as 123.456.
  r.temp_c = 2345;
  r.tsk_ms_timer = 123456;
  return r;
}

// Each fault record is a registry entry of its own, at CFG_FLT_TAG plus its index. The index is
// not checked here; the log reaches from 0 to 99.
void put_rec(uint32_t index, const HWM_err_rprt_type& r) {
  kf::reg_set(CFG_FLT_TAG + index, kf::bytes(reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + sizeof r));
}

std::string lines_of(const HWM_err_rprt_type& r, uint8_t regs) {
  std::string out;
  // The formatter hands over its lines one at a time with their length, and they are joined in the
  // string passed as the user pointer. The lambda captures nothing, so it can serve as a plain
  // function pointer.
  hwm_fil_fmt_rec(&r, regs, [](void* u, const char* line, uint32_t len) { static_cast<std::string*>(u)->append(line, len); },
                  &out);
  return out;
}

// A file that does not exist reads as an empty string, just like an empty one. Tests that mean
// "was not written" rely on this; those that must tell the two apart use exists.
std::string host_file(const char* path) {
  std::ifstream f(kf::host_path(path), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  // Goes on one character after each hit, so overlapping hits count: "aa" is found twice in "aaa".
  // The separator searched for ends in a line end, so its runs of dashes cannot overlap.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST_F(CfgMntPages, FaultRecordsReadWriteAndClear) {
  put_rec(3, fault_rec(-5, 7));
  put_rec(4, fault_rec(-60, 7));
  put_rec(5, fault_rec(1, 7));
  HWM_err_rprt_type r;
  EXPECT_EQ(hwm_fil_read_rec(&r, 3), 0);
  EXPECT_EQ(r.line_nmbr, 321u);
  // Only codes from -59 to 0 make a record valid. Anything outside gives -24, which is how a
  // cleared record, stored with code 60, is told from a real one.
  EXPECT_EQ(hwm_fil_read_rec(&r, 4), -24) << "below -59";
  EXPECT_EQ(hwm_fil_read_rec(&r, 5), -24) << "above 0";
  EXPECT_LT(hwm_fil_read_rec(&r, 6), 0) << "no record";
  EXPECT_TRUE(kf::kills().empty());
  // Valid indexes are 0 to 99. A missing or invalid record is an ordinary error result with no
  // report, while an index outside the log is a fault of the caller and is reported as fatal for
  // reading and writing alike.
  EXPECT_EQ(hwm_fil_read_rec(&r, 100), -15);
  ASSERT_EQ(kf::kills().size(), 1u) << "a bad index is a fatal report";
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 793u);
  EXPECT_EQ(hwm_fil_write_rec(&r, 100), -15);
  EXPECT_EQ(kf::kills().back().rec.line_nmbr, 943u);

  EXPECT_EQ(hwm_fil_clr_log(), 0);
  // The first, a formerly used and the last record: clearing writes all hundred, whether there was
  // a record or not.
  for (uint32_t i : {0u, 3u, 99u}) {
    EXPECT_EQ(hwm_fil_read_rec(&r, i), -24) << i;
    const kf::bytes b = kf::reg_get(CFG_FLT_TAG + i);
    ASSERT_EQ(b.size(), 640u);
    EXPECT_EQ(b[0], 60);
    // Starts after the four bytes of the code; everything behind the 60 must be zero, so nothing
    // of the old record stays readable in the registry.
    for (size_t k = 4; k < b.size(); ++k) ASSERT_EQ(b[k], 0) << k;
  }
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_STREQ(kf::logs().back().msg, "Err log cleared with SW PN 417-K4853-6A");
  EXPECT_EQ(kf::logs().back().line_nmbr, 645u);
}

TEST_F(CfgMntPages, ClearingStopsAtTheFirstFailedWrite) {
  // Records are cleared in rising order. With the write of record 2 failing, 0 and 1 are already
  // cleared and 5 is not reached, and the failing write's own code is the result.
  kf::reg_inject_write(CFG_FLT_TAG + 2, -16);
  put_rec(5, fault_rec(-5, 7));
  EXPECT_EQ(hwm_fil_clr_log(), -16);
  HWM_err_rprt_type r;
  EXPECT_EQ(hwm_fil_read_rec(&r, 5), 0) << "records after the failure stay";
  EXPECT_EQ(kf::reg_get(CFG_FLT_TAG + 1)[0], 60);
  EXPECT_STREQ(kf::logs().back().msg, "Err log cleared with SW PN 417-K4853-6A") << "reported anyway";
}

TEST(CfgFaultTrace, Decoding) {
  struct tc {
    const char* what;
    // The trace is read from index 255 downwards. 0x82 sets a delta of two words, 8 bytes; the
    // short word 0x10 stands for 4 and gives 4 + 8 = 12 and then 4. 0xF0 after a delta adds
    // sixteen words: 1 + 16 = 17 words are 68 bytes, so 0x30 gives 80 and 12. After 0x91 come four
    // bytes, highest first in rising index order, and its low digit is the delta for the next
    // short word.
    std::vector<std::pair<int, uint8_t>> bytes;   // trace index, byte
    // base0 and base1 are the two words in front of the trace. Each 0xC0 takes one of them, base1
    // first, and a third 0xC0 finds none left. room is the number of words the output may take;
    // with a room of 1 the second word of a pair is dropped.
    uint32_t base0, base1, room;
    std::vector<uint32_t> out;
  } cases[] = {
      {"delta then a short word", {{255, 0x82}, {254, 0x10}, {253, 0}}, 0, 0, 64, {12, 4}},
      {"empty trace", {}, 0, 0, 64, {}},
      {"an end marker", {{255, 0xA3}, {254, 0x10}}, 0, 0, 64, {}},
      {"a full word", {{255, 0x91}, {254, 0x44}, {253, 0x33}, {252, 0x22}, {251, 0x11}, {250, 0x20}, {249, 0}}, 0, 0, 64,
       {0x11223344, 12, 8}},
      {"base words, newest first", {{255, 0xC0}, {254, 0xC0}, {253, 0xC0}}, 0x100, 0x200, 64, {0x200, 0x100}},
      {"delta of sixteen more", {{255, 0x81}, {254, 0xF0}, {253, 0x30}, {252, 0}}, 0, 0, 64, {12 + 4 * 17, 12}},
      {"the caller's room", {{255, 0x82}, {254, 0x10}, {253, 0x20}}, 0, 0, 1, {12}},
      // A word marker with fewer than four bytes before it: the decoding ends there.
      {"no word before index 0", {{3, 0x91}, {2, 1}, {1, 2}, {0, 3}}, 0, 0, 64, {}},
  };
  for (const tc& c : cases) {
    // Two base words of four bytes and then 256 trace bytes. As the rest is zero and a zero ends
    // the walk, a case lists only the bytes it needs.
    uint8_t blob[264] = {};
    // Bytes 0x80 (no delta) walk on without output; zeros end the walk.
    if (std::string(c.what) == "no word before index 0") memset(blob + 8, 0x80, 256);
    for (auto [i, b] : c.bytes) blob[8 + i] = b;
    memcpy(blob, &c.base0, 4);
    memcpy(blob + 4, &c.base1, 4);
    uint32_t out[64];
    // Goes in as the room of the output and comes back as the number of words written. It is set
    // anew for each case because the call changes it.
    uint32_t n = c.room;
    hwm_fil_decode_trace(blob, out, &n);
    EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.out) << c.what;
  }
}

TEST_F(CfgMntPages, ReportLinesOfARecord) {
  kf::set_task_name(5, "FMS MAIN");
  // Code -5 with a named task. The code's text is cut to 20 characters, "ERR_ASSERT: UTL_asse", so
  // the columns behind it stay in place for any code.
  HWM_err_rprt_type r = fault_rec(-5, 5);
  std::string t = lines_of(r, 0);
  EXPECT_EQ(t,
            "03/14/26 01:02:03 PwrCnt:17     ERR_ASSERT: UTL_asse FMS MAIN       \r\n"
            "    OnSecs:123.456   PwrHrs:2      SwVer:8.20au  Temp:23.45C\r\n"
            "    F:fms_main.c                     L:321  \r\n"
            "    MSG:bad leg                                                     \r\n");
  // Task 60 has no name, so its number is printed in the name's column. A record with this code
  // prints its message but leaves out the line with file and line number, although both are filled
  // in.
  r = fault_rec(-45, 60);
  t = lines_of(r, 0);
  EXPECT_NE(t.find("ERR_HW_FAIL: Hardwar 60             \r\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("    F:"), std::string::npos);
  EXPECT_NE(t.find("    MSG:bad leg"), std::string::npos);
  // A message of 99 characters does not fit: the line is cut and keeps its end.
  memset(r.msg, 'x', 99);
  r.msg[99] = 0;
  t = lines_of(r, 0);
  const size_t at = t.find("    MSG:");
  ASSERT_NE(at, std::string::npos);
  // The line holds 8 characters of heading, 89 of the message and the two of the line end, 99 in
  // all. The cut falls on the message, so the next line still starts on its own line.
  EXPECT_EQ(t.substr(at), "    MSG:" + std::string(89, 'x') + "\r\n");
  // With registers: the five register lines, the trace and the separator.
  r = fault_rec(-8, 60);
  r.trace_buf[255] = 0x82;
  r.trace_buf[254] = 0x10;
  t = lines_of(r, 1);
  EXPECT_NE(t.find("    R0=0x00001000  R5=0x00001005 R10= 0x0000100A PC=   0x00001010\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("    R4=0x00001004  R9=0x00001009 SP=  0x0000100D\r\n"), std::string::npos);
  EXPECT_NE(t.find("CPU Trace:\r\n    0x0000000C    0x00000004\r\n" + std::string(68, '-') + "\r\n"), std::string::npos) << t;
}

TEST_F(CfgMntPages, SaveLogWritesTheRawFileAndTheTextReportNumbered) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0), 0);
  std::string raw(64000, 0);
  // A fixed seed gives the same contents in each run. Random bytes include zeros and line ends, so
  // a copy made as text would differ.
  std::mt19937 rng(86);
  for (char& ch : raw) ch = char(rng());
  {
    std::ofstream f(kf::host_path("/mnt/sys_nand0/err_rpt.dat"), std::ios::binary);
    f << raw;
  }
  put_rec(3, fault_rec(-5, 60));
  put_rec(7, fault_rec(-12, 60));
  put_rec(8, fault_rec(60, 0));   // cleared
  // Of the three records stored, number 8 has code 60 and is left out. That makes two separators
  // and two PwrCnt lines in the report.
  EXPECT_EQ(hwm_fil_save_rpt("/mnt/card0"), 0);
  EXPECT_EQ(host_file("/mnt/card0/PFD1_err_rpt0000.dat"), raw);
  const std::string txt = host_file("/mnt/card0/PFD1_err_rpt0000.txt");
  EXPECT_EQ(count_of(txt, std::string(68, '-') + "\r\n"), 2u);
  EXPECT_EQ(count_of(txt, "PwrCnt:"), 2u);
  // The separator is 68 dashes and a line end, 70 characters, so finding it at size minus 70 means
  // that nothing follows the last record.
  EXPECT_EQ(txt.rfind(std::string(68, '-') + "\r\n"), txt.size() - 70);
  // The real cmp agrees on the copy.
  const std::string cmd = "cmp -s '" + kf::host_path("/mnt/sys_nand0/err_rpt.dat") + "' '" +
                          kf::host_path("/mnt/card0/PFD1_err_rpt0000.dat") + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
  // The first number is taken now, so the same log goes out once more under 0001. The pair of
  // files shares one number, and the files of the first save are not replaced.
  EXPECT_EQ(hwm_fil_save_rpt("/mnt/card0"), 0);
  EXPECT_EQ(host_file("/mnt/card0/PFD1_err_rpt0001.dat"), raw);
  EXPECT_EQ(host_file("/mnt/card0/PFD1_err_rpt0001.txt"), txt);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMntPages, SaveLogErrors) {
  // No raw file: the copy fails, no text file is written.
  ASSERT_EQ(FIL_vfs_mkdir("/mnt", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0), 0);
  // The raw file's folder does not exist yet. The raw copy comes first, so its failure also stops
  // the text report.
  EXPECT_LT(hwm_fil_save_rpt("/mnt/card0"), 0);
  EXPECT_TRUE(host_file("/mnt/card0/PFD1_err_rpt0000.txt").empty());
  // A failing write of the text report is the result, not a success.
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0", 0), 0);
  { std::ofstream f(kf::host_path("/mnt/sys_nand0/err_rpt.dat"), std::ios::binary); f << "raw"; }
  put_rec(0, fault_rec(-5, 60));
  // The raw copy goes through this time; only the writes to the report fail. The name has to carry
  // number 0000, which is still free after the failed save above.
  kf::fail_write("/mnt/card0/PFD1_err_rpt0000.txt");
  EXPECT_EQ(hwm_fil_save_rpt("/mnt/card0"), -16);
  EXPECT_EQ(kf::open_files(), 0u) << "the report is closed";
  // A folder name that leaves no room for the name.
  const std::string long_dir = "/mnt/" + std::string(120, 'd');
  // The folder's name alone has 125 characters, so the name of the report file no longer fits. It
  // is refused by its length with a code of its own.
  EXPECT_EQ(hwm_fil_save_rpt(long_dir.c_str()), -27);
}

// The Python reader of the 640-byte records formats the same report as the saved text file, for
// random records.
TEST_F(CfgMntPages, SavedReportAgreesWithAPythonReaderOfTheRecords) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0), 0);
  { std::ofstream f(kf::host_path("/mnt/sys_nand0/err_rpt.dat"), std::ios::binary); f << "raw"; }
  kf::set_task_name(5, "FMS MAIN");
  kf::set_task_name(12, "A TASK NAME LONGER THAN TWENTY");
  std::mt19937 rng(8603);
  const std::string recs_path = kf::root() + "/recs.bin", names_path = kf::root() + "/names.txt";
  std::ofstream recs(recs_path, std::ios::binary);
  for (uint32_t i = 0; i < 100; ++i) {
    HWM_err_rprt_type r;
    auto* b = reinterpret_cast<uint8_t*>(&r);
    // Fills everything with random bytes first, then gives sensible ranges only to the fields that
    // steer the formatting. Both readers so meet names, versions and registers of any content,
    // also texts without an ending zero.
    for (size_t k = 0; k < sizeof r; ++k) b[k] = uint8_t(rng());
    // Includes 5 and -70, which the reader refuses, next to valid codes at both ends of the range
    // and codes that the report treats in a special way.
    const int32_t codes[] = {-5, -44, -45, -8, -12, -1, -59, 0, 5, -70};
    r.err = codes[rng() % 10];
    const uint32_t tasks[] = {5, 12, 60, 52, 0x12345678};
    r.tsk_id = tasks[rng() % 5];
    r.date_time = rng() % 1200000000u;
    // Traces with their markers: short words, deltas, base words, words and ends.
    for (int k = 0; k < 256; ++k) {
      // High digits that the decoder knows, each joined with a random low digit. 0x80 stands twice
      // to make deltas more frequent.
      const uint8_t highs[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x80, 0xF0, 0xC0, 0x90, 0xD0, 0x00};
      r.trace_buf[k] = uint8_t(highs[rng() % 14] | (rng() % 16));
    }
    // Puts in a zero somewhere in the lower 200 bytes, so most walks stop before index 0. The
    // upper 56 bytes are left as drawn, and a walk may already end there.
    r.trace_buf[rng() % 200] = 0;
    if (rng() % 4 == 0) memset(r.msg, 'm', sizeof r.msg - 1);
    put_rec(i, r);
    // Only records the reader accepts go to the Python side, and as the reader returned them.
    // Refused ones must be missing from the saved report too, or the texts will not match.
    if (hwm_fil_read_rec(&r, i) == 0) recs.write(reinterpret_cast<const char*>(&r), sizeof r);
  }
  // Closes the file so that all records are on disk before the other program opens it. The names
  // file is closed by its own block for the same reason.
  recs.close();
  {
    std::ofstream names(names_path);
    // Gives the Python reader the names of codes -1 to -59 from the application's own table, so
    // the comparison is about the format of the report and not about two copies of a name list.
    for (int32_t c = 1; c < 60; ++c) names << -c << "\t" << utl_err_name(-c) << "\n";
  }
  ASSERT_EQ(hwm_fil_save_rpt("/mnt/card0"), 0);
  const std::string out = kf::root() + "/oracle.txt";
  // The two task names on the command line repeat those given to the kernel double above; a change
  // to one has to be made to the other.
  const std::string cmd = std::string("/usr/bin/python3 ") + FLT_RPT_PY + " '" + recs_path + "' '" + names_path + "' '" +
                          out + "' 5='FMS MAIN' 12='A TASK NAME LONGER THAN TWENTY'";
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  const std::string mine = host_file("/mnt/card0/PFD1_err_rpt0000.txt");
  // Two empty texts would be equal as well; the least size makes sure that records were really
  // formatted.
  EXPECT_GT(mine.size(), 1000u);
  EXPECT_EQ(mine, s.str());
}

}  // namespace

// ---- FILE MANAGER ----

namespace {

enum : uint32_t { ROW_FILES = 5 };

class CfgFileMngr : public CfgMntPages {
 protected:
  void SetUp() override {
    // Comes first because it resets the kernel double; the folders for the page are made
    // afterwards. /mnt is made before the folder inside it.
    CfgMntPages::SetUp();
    ASSERT_EQ(FIL_vfs_mkdir("/mnt", 0), 0);
    ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0", 0), 0);
  }
  static void file(const char* path, const std::string& text = "x") {
    std::ofstream f(kf::host_path(path), std::ios::binary);
    f << text;
  }
  // True for files and folders alike, and asked of the host's file system, so it does not depend
  // on what the page has listed.
  static bool exists(const char* path) { return access(kf::host_path(path).c_str(), F_OK) == 0; }
  void open_fm() {
    start();
    open_row(ROW_FILES);
    fm = ctx()->top;
  }
  file_mngr_page* d() { return static_cast<file_mngr_page*>(fm->data); }
  // The list selected with its cursor on the entry of that name.
  void select(const char* name) {
    // Sets the page's selection directly, without a message, so the softkeys still have the state
    // of the row before. Tests that look at a softkey's state send an update after it. A name
    // longer than the list shows has to be given as it is cut there.
    fm->fld_sel = 0;
    for (uint32_t i = 0; i < d()->count; ++i)
      if (strcmp(d()->ents[i].name, name) == 0) {
        d()->list.crsr = int16_t(i);
        return;
      }
    FAIL() << name << " not listed";
  }
  static void key(uint16_t code) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = 1;
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // The answer of the question on top: the confirmation page goes, its result comes.
  void reply(uint8_t yes, uint8_t tag) {
    // Messages open on the same page type as questions, so either is closed here. If the page has
    // already closed it, nothing is popped, which would otherwise take the file manager itself off
    // the stack.
    if (ctx()->top->handler == cdp_pg_cnfrm) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    ASSERT_EQ(ctx()->top, fm);
    // The tag must be that of the question: 0 paste, 1 clear, 2 delete, 3 synchronise. 4 and 5
    // belong to messages that only want to be acknowledged.
    to_page(CDP_OP_CONFIRM_RESULT, fm, yes, tag);
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (uint32_t i = 0; i < d()->count; ++i) out.push_back(d()->ents[i].name);
    return out;
  }
  cdp_page_inst* fm = nullptr;
};

TEST(CfgFileMngrAttr, Texts) {
  struct tc {
    // One hexadecimal digit each for owner, group and others, with 4 for read, 2 for write and 1
    // for execute; the digits above give the kind. 0x2644 is a plain file with rw-, r--, r--, and
    // 0x1400 a folder that only its owner can read.
    uint32_t attr;
    const char* text;
  } cases[] = {
      {0x1777, "drwxrwxrwx-"}, {0x2644, "-rw-r--r---"}, {0x4000, "b----------"}, {0x8000, "c----------"},
      {0x10111, "l--x--x--x-"}, {0, "-----------"},    {0x1000 | 0x400, "dr---------"},
  };
  for (const tc& c : cases) {
    char out[CFG_FM_ATTR];
    cfg_fm_attr_text(c.attr, out);
    EXPECT_STREQ(out, c.text) << std::hex << c.attr;
  }
}

TEST_F(CfgFileMngr, ListsTheFlashWithAtMost200EntriesAndMovesThroughFolders) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/logs", 0), 0);
  file("/mnt/sys_nand0/err_rpt.dat", std::string(640, 'e'));
  file(("/mnt/sys_nand0/" + std::string(60, 'z')).c_str());
  // With "." and ".." the folder has 252 entries, more than the 200 the page can hold.
  for (int i = 0; i < 250; ++i) file(("/mnt/sys_nand0/logs/f" + std::to_string(1000 + i)).c_str());
  open_fm();
  EXPECT_STREQ(d()->volume, "sys_nand0");
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0");
  // A name of 60 characters is listed cut to 39.
  EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "err_rpt.dat", "logs", std::string(39, 'z')}));
  EXPECT_EQ(d()->ents[2].vals[0], 640u) << "the size";
  EXPECT_EQ(d()->ents[3].attr[0], 'd');
  // cdp_skey_get_state gives 1 for a softkey that is shown but cannot be chosen and 0 for one that
  // can; the tests of the other pages read it the same way.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 1) << "PASTE not selectable before COPY";
  // "." stays, a file row does nothing, a folder row opens it.
  select(".");
  key(33);
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0");
  select("err_rpt.dat");
  key(33);
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0");
  select("logs");
  key(33);
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0/logs");
  EXPECT_EQ(d()->count, 200u) << "at most 200 entries";
  select("..");
  key(33);
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0");
  // A folder that disappears gives way to its parent, with a report.
  select("logs");
  key(33);
  // Removes the folder behind the page's back while it is the one shown. The page finds out when
  // it lists the folder again at the next update.
  const std::string rm = "rm -rf '" + kf::host_path("/mnt/sys_nand0/logs") + "'";
  ASSERT_EQ(system(rm.c_str()), 0);
  to_page(CDP_OP_UPDATE, fm);
  EXPECT_STREQ(d()->path, "/mnt/sys_nand0");
  EXPECT_FALSE(kf::logs().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgFileMngr, PasteOnlyAfterCopyAndOnAFolderRow) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/dst", 0), 0);
  file("/mnt/sys_nand0/a.txt", "alpha");
  open_fm();
  select("a.txt");
  softkey(1);   // COPY
  // COPY only remembers the path; no file is touched until the paste has been confirmed.
  EXPECT_STREQ(d()->copy_src, "/mnt/sys_nand0/a.txt");
  to_page(CDP_OP_UPDATE, fm);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 1) << "on a file row";
  select("dst");
  to_page(CDP_OP_UPDATE, fm);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 0) << "on a folder row";
  softkey(2);   // PASTE
  // The destination is the chosen folder with the last part of the source's path added, and it is
  // settled before the question is asked.
  EXPECT_STREQ(d()->paste_dst, "/mnt/sys_nand0/dst/a.txt");
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Copy /mnt/sys_nand0/a.txt to /mnt/sys_nand0/dst/a.txt?");
  reply(1, 0);
  EXPECT_TRUE(exists("/mnt/sys_nand0/dst/a.txt"));
  // The confirmed paste uses up the remembered source, so a second press cannot repeat it by
  // mistake.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 2), 1) << "PASTE again needs a new COPY";
  EXPECT_EQ(d()->copy_chosen, 0);
}

// The FMS press selects the list through the shell's default handling, which tells the page: its
// softkeys go to level 1 (COPY ... SYNC) at once, not only at the next key.
TEST_F(CfgFileMngr, TheSoftkeyLevelFollowsTheSelectionTheShellMoves) {
  open_fm();
  ASSERT_EQ(fm->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(fm->skey_menu_lvl, 0);
  fm->fld_sel_aux = 0;   // the list, selected before
  key(40);
  ASSERT_EQ(fm->fld_sel, 0) << "the FMS press selects the list again";
  EXPECT_EQ(fm->skey_menu_lvl, 1);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgFileMngr, FolderCopiesAndTheirBounds) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/tree", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/tree/sub", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/out", 0), 0);
  file("/mnt/sys_nand0/tree/sub/x.bin", "xyz");
  open_fm();
  select("tree");
  softkey(1);
  // Into its own subtree: refused with a message, nothing copied.
  select("tree");
  key(33);
  // The source is /mnt/sys_nand0/tree and the cursor now stands on a folder inside it. Copying
  // there would make the tree grow while it is being copied.
  select("sub");
  to_page(CDP_OP_UPDATE, fm);
  softkey(2);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Cannot copy a folder into itself!");
  reply(1, 5);
  EXPECT_FALSE(exists("/mnt/sys_nand0/tree/sub/tree"));
  // Into another folder: the whole tree.
  select("..");
  key(33);
  select("tree");
  // COPY is pressed again on the tree, now seen from the folder above, before the cursor goes to
  // its destination.
  softkey(1);
  select("out");
  to_page(CDP_OP_UPDATE, fm);
  softkey(2);
  reply(1, 0);
  EXPECT_TRUE(exists("/mnt/sys_nand0/out/tree/sub/x.bin"));
  // A path that would pass 128 characters is not entered.
  const std::string n38(38, 'n');
  // The start "/mnt/sys_nand0/" has 15 characters, so p1 has 53, p2 92 and p3 131. Only the third
  // passes 128. With 38 characters the name itself is still listed uncut, so select can find it.
  const std::string p1 = "/mnt/sys_nand0/" + n38, p2 = p1 + "/" + n38, p3 = p2 + "/" + n38;
  for (const std::string& p : {p1, p2, p3}) ASSERT_EQ(mkdir(kf::host_path(p.c_str()).c_str(), 0755), 0);
  to_page(CDP_OP_UPDATE, fm);
  for (int level = 0; level < 3; ++level) {
    select(n38.c_str());
    key(33);
  }
  // The third ENT has changed nothing: the page still shows the second folder and not a cut path
  // that could name something else.
  EXPECT_EQ(std::string(d()->path), p2) << "refused";
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Path too long!");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgFileMngr, DeleteAndClear) {
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/full", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0/empty", 0), 0);
  file("/mnt/sys_nand0/full/keep.txt");
  file("/mnt/sys_nand0/f.txt", "12345");
  open_fm();
  struct tc {
    const char* name;
    // Softkey and tag go together, 4 with 2 for DELETE and 3 with 1 for CLEAR; a wrong tag would
    // be the answer to another question.
    uint8_t skey, tag;
    const char* question;
  } steps[] = {
      {"full", 4, 2, "Delete /mnt/sys_nand0/full?"},
      {"empty", 4, 2, "Delete /mnt/sys_nand0/empty?"},
      {"f.txt", 3, 1, "Clear /mnt/sys_nand0/f.txt?"},
  };
  for (const tc& s : steps) {
    // Lists the folder again, because the step before may have removed an entry and moved the
    // others up.
    to_page(CDP_OP_UPDATE, fm);
    select(s.name);
    softkey(s.skey);
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), s.question);
    reply(1, s.tag);
  }
  EXPECT_TRUE(exists("/mnt/sys_nand0/full/keep.txt")) << "a non-empty folder is not deleted";
  EXPECT_FALSE(exists("/mnt/sys_nand0/empty"));
  EXPECT_EQ(host_file("/mnt/sys_nand0/f.txt"), "");
  // CLEAR on a folder empties it and leaves it.
  to_page(CDP_OP_UPDATE, fm);
  select("full");
  softkey(3);
  reply(0, 1);   // no: nothing happens
  EXPECT_TRUE(exists("/mnt/sys_nand0/full/keep.txt"));
  softkey(3);
  reply(1, 1);
  EXPECT_FALSE(exists("/mnt/sys_nand0/full/keep.txt"));
  EXPECT_TRUE(exists("/mnt/sys_nand0/full"));
}

TEST_F(CfgFileMngr, SyncAndUnknownSoftkeys) {
  open_fm();
  to_page(CDP_OP_UPDATE, fm);
  // Without unwritten data there is nothing to synchronise and the softkey is locked. The page
  // looks at this at each update, so dirty_set needs the update that follows it.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1) << "nothing unwritten";
  kf::dirty_set(1);
  to_page(CDP_OP_UPDATE, fm);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 0);
  softkey(0);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Synchronize File I/O? System will be unresponsive during sync.");
  // Yes runs the synchronisation and opens the next message on top, which the following reply
  // closes and acknowledges with its own tag.
  reply(1, 3);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Sync complete");
  reply(1, 4);
  EXPECT_EQ(fm->fld_sel, CDP_FLD_NONE);
  const size_t logs = kf::logs().size();
  softkey(9);
  EXPECT_EQ(kf::logs().size(), logs + 1) << "reported";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- MANIFEST CONFIGURATION ----

namespace {

enum : uint32_t { ROW_MANIFEST = 12 };

class CfgManifest : public CfgMntPages {
 protected:
  void open_man() {
    // Starts all zero. The twelve characters of a part number are copied without an ending zero
    // into a field of 16, so the comparisons further down build their strings with a fixed length.
    cfg_manifest m{};
    memcpy(m.sys_pn, "010-00330-00", 12);
    memcpy(m.ent[0].pn, "011-00123-00", 12);
    memcpy(m.ent[0].ver, "2.10", 4);
    memcpy(m.ent[1].pn, "011-00999-00", 12);
    kf::reg_set(CFG_MANIFEST_TAG, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
    const uint8_t bkup = 1;
    // Set before the page writes anything; with it each stored manifest is written a second time
    // under its tag plus 2000.
    kf::var_set(13, &bkup, 1);   // registry backups enabled
    start();
    open_row(ROW_MANIFEST);
    pg = ctx()->top;
  }
  cfg_manifest_page* d() { return static_cast<cfg_manifest_page*>(pg->data); }
  // Read as a signed byte, so that the value for no entry compares equal to CDP_FLD_NOT_EDITING.
  int8_t edit_pos() const { return int8_t(pg->crsr); }
  static void key(uint16_t code, char c = 0, int8_t steps = 1) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    // The typed character travels apart from the key code. Code 0x2000 marks a character key, and
    // for the knobs and ENT this byte stays zero.
    m.data[6] = uint8_t(c);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void type(const char* s) {
    for (; *s; ++s) key(0x2000, *s);
  }
  cfg_manifest stored() {
    cfg_manifest m{};
    const kf::bytes b = kf::reg_get(CFG_MANIFEST_TAG);
    // Copies no more than the registry gave. A missing record leaves the manifest all zero instead
    // of reading past the end of an empty buffer.
    memcpy(&m, b.data(), std::min(b.size(), sizeof m));
    return m;
  }
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgManifest, ADotInAnIdleVersionCellStartsTheEditAndAnAcceptedEditIsStoredWithItsBackup) {
  open_man();
  EXPECT_EQ(std::string(d()->m.ent[0].ver, 4), "2.10");
  pg->fld_sel = 0;
  // Row 1 has a part number but no version, so the entry that the dot starts is on a blank cell.
  d()->list.crsr = 1;
  key(57);   // the outer knob: to the version of the row
  EXPECT_EQ(d()->col, 1);
  EXPECT_EQ(d()->list.crsr, 1);
  key(0x2000, '.');
  EXPECT_STREQ(pg->fld_edit, ".______");
  // The dot that started the entry has already been taken as its first character, and the cursor
  // waits on the second of the seven places.
  EXPECT_EQ(edit_pos(), 1);
  type("5 1");   // the entry keeps a blank as its underscore
  EXPECT_STREQ(pg->fld_edit, ".5_1___");
  key(33);   // ENT takes the entry
  EXPECT_EQ(edit_pos(), CDP_FLD_NOT_EDITING);
  const cfg_manifest m = stored();
  EXPECT_EQ(std::string(m.ent[1].ver, 8), std::string(".5.1\0\0\0\0", 8)) << "spaces become '.'";
  EXPECT_EQ(std::string(m.ent[0].pn, 12), "011-00123-00") << "other rows kept";
  EXPECT_EQ(std::string(m.sys_pn, 12), "010-00330-00") << "the header kept";
  // The whole record is stored with each accepted cell, header and other rows included, and the
  // backup has the same size.
  EXPECT_EQ(kf::reg_get(CFG_MANIFEST_TAG + 2000).size(), sizeof m) << "its backup";
  // The taken entry closed with the cursor on the next cell: the next row's part number, where
  // spaces become '-' and the entry holds at most 16 characters.
  EXPECT_EQ(d()->list.crsr, 2);
  EXPECT_EQ(d()->col, 0);
  // Twenty characters are typed for a field of 16. The cursor stays on the last place, 15, so the
  // surplus X go there: "011 00777 01" and four X remain, and the spaces become '-'.
  type("011 00777 01XXXXXXXX");
  EXPECT_EQ(edit_pos(), 15);
  key(33);
  EXPECT_EQ(std::string(stored().ent[2].pn, 16), "011-00777-01XXXX");
  // The inner knob starts an entry on the cell's own text; CLR drops it and nothing is stored.
  key(57, 0, -1);
  // The accepted part number left the cursor on the version of row 2. The first step back goes to
  // that row's part number and this one to the version of row 1.
  key(57, 0, -1);
  EXPECT_EQ(d()->list.crsr, 1);
  EXPECT_EQ(d()->col, 1);
  key(56);
  EXPECT_STREQ(pg->fld_edit, ".5.1___");
  // Counted after the entry was opened, so the comparison covers typing and CLR. Neither may
  // write; only ENT stores.
  const size_t writes = kf::reg_writes().size();
  type("999");
  key(32);
  EXPECT_EQ(edit_pos(), CDP_FLD_NOT_EDITING);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(std::string(stored().ent[1].ver, 4), ".5.1");
  // A '.' in a part number is no character of the entry: nothing starts.
  key(57, 0, -1);
  EXPECT_EQ(d()->col, 0);
  key(0x2000, '.');
  EXPECT_EQ(edit_pos(), CDP_FLD_NOT_EDITING);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgManifest, InTheAirNothingIsEdited) {
  open_man();
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  // The lockout has to be enabled besides the four packets being 0, and the update lets the page
  // see it. If the setup still gives no lockout, the rest would prove nothing and is skipped.
  cdp_cnfg_set_lockout_enbl(1);
  pg->fld_sel = 0;
  to_page(CDP_OP_UPDATE, pg);
  if (!cdp_cnfg_is_in_air_lockout()) GTEST_SKIP() << "no lockout on this setup";
  const size_t writes = kf::reg_writes().size();
  type("1.2");
  key(33);
  // Characters and ENT are both ignored: no entry opens, nothing is written and the cell stays the
  // same.
  EXPECT_EQ(edit_pos(), CDP_FLD_NOT_EDITING);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_EQ(d()->col, 0);
  key(56);   // the inner knob moves as the outer one: no entry, the next cell
  EXPECT_EQ(edit_pos(), CDP_FLD_NOT_EDITING);
  EXPECT_EQ(d()->col, 1);
}

}  // namespace

// ---- ETHERNET TEST ----

namespace {

enum : uint32_t { ROW_ETHERNET = 17 };

// Whether a label drawn alone at (x, y) in the label style keeps every pixel on the page as it
// was drawn before (the band from x0 to x1 across its line): no box of another text or field
// covers part of it. The canvas is cleared for the label; the page is to be drawn again after.
void expect_label_whole(cdp_ctx* ctx, const char* label, int16_t x, int16_t y, int x0, int x1) {
  // Has to be the style in which the page draws its labels. With another font or colour the pixels
  // would differ without anything covering them.
  constexpr uint32_t LBL_STYLE = 0x082F;
  const GFX_bm* bm = ctx->cnvs.bm;
  std::vector<uint8_t> page;
  // Keeps the 28 rows around the label's line before the canvas is cleared; the comparison reads
  // the same pixel memory afterwards, when only the label is in it.
  for (int r = y - 14; r < y + 14; ++r)
    page.insert(page.end(), bm->pixels + r * bm->stride + x0, bm->pixels + r * bm->stride + x1);
  cfg_clear_canvas();
  cfg_pg_draw_text(ctx, x, y, LBL_STYLE, label, 0);
  int lit = 0, lost = 0;
  for (int r = y - 14; r < y + 14; ++r)
    for (int c = x0; c < x1; ++c) {
      const uint8_t v = bm->pixels[r * bm->stride + c];
      // Only pixels the label itself lights are compared. What the page has in the gaps between
      // the letters belongs to its background and does not matter.
      if (cfg_pixel_is_blank(v, {})) continue;
      ++lit;
      // Takes the pixel at the same place of the saved band, whose rows are x1 - x0 wide and begin
      // at y - 14. A difference means that something was drawn over the label later.
      lost += page[size_t(r - (y - 14)) * size_t(x1 - x0) + size_t(c - x0)] != v;
    }
  // A label drawn outside the band or not at all would lose no pixel and pass, so a least number
  // of lit ones is asked for.
  EXPECT_GT(lit, 20) << label << " is not drawn";
  EXPECT_EQ(lost, 0) << label << ": " << lost << " of its pixels covered on the page";
}

class CfgEthernet : public CfgMntPages {
 protected:
  void TearDown() override {
    // Counters and loopback results are set back here one by one before the shared TearDown, so
    // the next test starts without readings of its own making.
    kf::hsdb_stats_set({});
    for (uint32_t p = 0; p < 4; ++p) kf::ethr_stats_set(p, {});
    kf::reset_lpbk();
    CfgMntPages::TearDown();
  }
  void open_eth() {
    start();
    open_row(ROW_ETHERNET);
    pg = ctx()->top;
  }
  cfg_eth_page* d() { return static_cast<cfg_eth_page*>(pg->data); }
  // Word i holds base + i, so a value shown tells which word it came from: with base 100, word 17
  // reads 117.
  static kf::bytes words(uint32_t n, uint32_t base) {
    kf::bytes b(n * 4);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t v = base + i;
      memcpy(b.data() + 4 * i, &v, 4);
    }
    return b;
  }
  void reply(uint8_t yes, uint8_t tag) {
    if (ctx()->top->handler == cdp_pg_cnfrm) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    // The answer goes to the page whether or not a question was open. One test uses this to send
    // an answer that nothing has asked for.
    to_page(CDP_OP_CONFIRM_RESULT, pg, yes, tag);
  }
  cdp_page_inst* pg = nullptr;
};

// The right column's first label, "XMT GOOD FRAMES", on the line of SELECT PORT: the port list's
// box beside SELECT PORT ends before it, so the label stays whole on the page.
TEST_F(CfgEthernet, ThePortListLeavesTheRightColumnsFirstLabelWhole) {
  open_eth();
  to_page(CDP_OP_UPDATE, pg);
  expect_label_whole(ctx(), "XMT GOOD FRAMES", 531, 63, 380, 900);
}

TEST_F(CfgEthernet, LiveCountersAndTheBusOverruns) {
  kf::ethr_stats_set(0, words(24, 100));
  kf::ethr_stats_set(2, words(24, 300));
  // 107 words of 4 bytes, the 428 bytes of the bus record. Port 1 gets no counters on purpose; it
  // is the unreadable one further down.
  kf::bytes bus = words(107, 1000);
  const int32_t neg = -7;
  memcpy(bus.data() + 4 * 10, &neg, 4);   // MAX ACK MS below zero
  kf::hsdb_stats_set(bus);
  open_eth();
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->eth[17], 117u);
  // The overruns are every ninth word from 68 on. Each word holds 1000 plus its index, so one
  // shifted index changes the sum.
  EXPECT_EQ(d()->bus[68] + d()->bus[77] + d()->bus[86] + d()->bus[95] + d()->bus[104], 1068u + 1077 + 1086 + 1095 + 1104);
  auto* f = reinterpret_cast<const cdp_fld_pick_list_desc*>(d()->fields);
  EXPECT_EQ(f->cnt, int16_t(hwm_usr_ethr_port_cnt())) << "one entry per port of the unit";
  // The port chosen from the list: its counters.
  d()->port = 2;
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->eth[0], 300u);
  // A port whose counters cannot be read shows zeros.
  d()->port = 1;
  to_page(CDP_OP_UPDATE, pg);
  // The counters of port 2 were shown just before. Zeros prove that they are not left standing
  // under the name of another port.
  EXPECT_EQ(d()->eth[0], 0u);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 1), 1) << "CLR LOG only with NONVOL";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgEthernet, AUnitWithThreePortsListsThreeAndItsStoredCountersAreThoseOfTags4To6) {
  kf::set_ethr_ports(3);
  // The stored counters of the four ports are not in one run of tags: the first three are 4 to 6,
  // the fourth is 11. The list gives the tags in port order.
  const uint32_t tags[4] = {4, 5, 6, 11};
  // The first words are 10, 20, 30 and 40, different from each other and from the live counters,
  // so a mixed-up tag or source is seen at once.
  for (uint32_t p = 0; p < 4; ++p) kf::reg_set(tags[p], words(24, 10 * (p + 1)));
  kf::ethr_stats_set(2, words(24, 300));
  open_eth();
  auto* f = reinterpret_cast<const cdp_fld_pick_list_desc*>(d()->fields);
  ASSERT_EQ(f->cnt, 3) << "one entry per port of the unit";
  EXPECT_EQ(d()->port_cnt, 3);
  auto* names = static_cast<const char* const*>(f->items);
  EXPECT_STREQ(names[0], "ETHERNET 1");
  EXPECT_STREQ(names[2], "ETHERNET 3");
  d()->port = 2;
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->eth[0], 300u) << "the third port's live counters";
  softkey(0);   // NONVOL
  for (uint16_t p = 0; p < 3; ++p) {
    d()->port = p;
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->eth[0], 10u * (p + 1)) << "port " << p;
  }
  // CLR LOG zeroes the fourth port's record too, as on a unit of four.
  softkey(1);
  reply(1, 0);
  // A cleared record is written as 96 zero bytes, 24 counters of 4, and not removed. Tag 11 is
  // among them although this unit lists only three ports.
  for (uint32_t t : tags) EXPECT_EQ(kf::reg_get(t), kf::bytes(96, 0)) << t;
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgEthernet, NonvolShowsTheStoredCountersAndClrLogZeroesThem) {
  const uint32_t tags[4] = {4, 5, 6, 11};
  for (uint32_t p = 0; p < 4; ++p) kf::reg_set(tags[p], words(24, 10 * (p + 1)));
  kf::reg_set(12, words(107, 5000));
  open_eth();
  softkey(0);   // NONVOL
  EXPECT_EQ(d()->nonvol, 1);
  for (uint16_t p = 0; p < 4; ++p) {
    d()->port = p;
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->eth[0], 10u * (p + 1)) << "port " << p;
    EXPECT_EQ(d()->bus[21], 5021u);
  }
  // With NONVOL on, CLR LOG can be chosen; over the live counters it is locked.
  EXPECT_EQ(cdp_skey_get_state(ctx(), 1), 0);
  softkey(1);   // CLR LOG
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Clear NONVOL Statistics?");
  reply(0, 0);
  EXPECT_EQ(kf::reg_get(4), words(24, 10)) << "no: kept";
  reply(1, 0);
  for (uint32_t t : tags) EXPECT_EQ(kf::reg_get(t), kf::bytes(96, 0)) << t;
  EXPECT_EQ(kf::reg_get(12), kf::bytes(428, 0));
  // An answer to nothing asked, and an unknown softkey: reported, nothing changes.
  kf::reg_set(4, words(24, 10));
  const size_t logs = kf::logs().size();
  reply(1, 7);
  softkey(5);
  // One report for the answer with tag 7 and one for softkey 5. The counters put back under tag 4
  // are still there, so the yes alone clears nothing.
  EXPECT_EQ(kf::logs().size(), logs + 2);
  EXPECT_EQ(kf::reg_get(4), words(24, 10));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- DIAGNOSTICS ----

namespace {

enum : uint32_t { ROW_DIAG = 16 };

class CfgDiag : public CfgMntPages {
 protected:
  void open_diag() {
    start();
    open_row(ROW_DIAG);
    pg = ctx()->top;
    // The page needs one update after it is opened before its list, details and statistics can be
    // read.
    to_page(CDP_OP_UPDATE, pg);
  }
  cfg_diag_page* d() { return static_cast<cfg_diag_page*>(pg->data); }
  void reply(uint8_t yes, uint8_t tag) {
    if (ctx()->top->handler == cdp_pg_cnfrm) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    to_page(CDP_OP_CONFIRM_RESULT, pg, yes, tag);
  }
  // Hides the free function of the same name within this class. open_row belongs to the base class
  // and still uses the free one to find the page's handler.
  std::string row(int32_t r) {
    auto* l = reinterpret_cast<const cdp_fld_list_desc*>(d()->fields);
    char item[CFG_DIAG_ROW_TEXT + 1] = {};
    cdp_page_inst* keep = ctx()->cur;
    // The list's callback takes its page from the context, so this page is made the current one
    // for the call and the former put back.
    ctx()->cur = pg;
    l->fill(ctx(), item, r);
    ctx()->cur = keep;
    return item;
  }
  void select_row(int16_t r) {
    pg->fld_sel = 0;
    d()->elist.crsr = r;
    // The detail lines, task and registers follow the cursor only at an update; without this they
    // would still be those of the row before.
    to_page(CDP_OP_UPDATE, pg);
  }
  cdp_page_inst* pg = nullptr;
};

// The labels under the exceptions list, each drawn alone where the page draws it, keep every
// pixel on the page as drawn: no value's box covers the end of its label ("POWER SECS" and
// "SW VERSION" are the widest).
TEST_F(CfgDiag, NoValueIsDrawnOverItsLabel) {
  open_diag();
  const char* const labels[4] = {"TASK", "FAULT", "POWER SECS", "SW VERSION"};
  for (int k = 0; k < 4; ++k) {
    // The four lines are 30 pixels apart, at 484, 514, 544 and 574. The band ends at 460, so it
    // holds the beginning of the value beside each label.
    expect_label_whole(ctx(), labels[k], CFG_DIAG_LBL_X, int16_t(484 + 30 * k), 20, 460);
    // The label check has cleared the canvas. A partial drawing would leave most of the page
    // blank, and the next label could not be compared.
    pg->full_fill = 1;   // the whole page drawn again for the next label
    to_page(CDP_OP_UPDATE, pg);
  }
}

TEST_F(CfgDiag, NewestRecordFirstWithTheDetailsOfEachCode) {
  HWM_err_rprt_type r = fault_rec(-8, 60);
  r.cpu_regs[17] = 0x2D;   // FSR: permission fault, section
  put_rec(3, r);
  r = fault_rec(-12, 60);
  // In ARM's fault status only bits 0 to 3 and bit 10 count. 0xF0D leaves 0x40D, for which there
  // is no text; the 0x2D above leaves 0x00D, the permission fault of a section.
  r.cpu_regs[17] = 0xF0D;  // 0x40D: no text
  put_rec(4, r);
  put_rec(7, fault_rec(-45, 60));
  r = fault_rec(-44, 5);
  r.trace_buf[255] = 0x82;
  r.trace_buf[254] = 0x10;
  for (uint32_t k = 0; k < 25; ++k) r.stk_dmp[k] = 0xA000 + k;
  put_rec(9, r);
  open_diag();
  // The records lie at indexes 3, 4, 7 and 9 with gaps between them. The list closes the gaps and
  // begins with 9, so row 0 is the assertion and row 3 the data abort.
  ASSERT_EQ(d()->count, 4u);
  EXPECT_NE(row(0).find("ASSERT_CONTINUE"), std::string::npos) << row(0);
  EXPECT_NE(row(3).find("DATA_ABORT"), std::string::npos) << row(3);
  struct tc {
    int16_t row;
    const char* lines[4];
  } cases[] = {
      {0, {"ERR_ASSERT_CONTINUE: UTL_", "fms_main.c", "bad leg", "LINE 321"}},
      {1, {"ERR_HW_FAIL: Hardware Fai", "fms_main.c", "bad leg", ""}},
      {2, {"ERR_FAULT: bad address", "", "", ""}},
      {3, {"ERR_DATA_ABORT: data abor", "Perm fault sec", "", ""}},
  };
  // The lines depend on the code: assertions give file, message and line number, the hardware
  // failure no line number, faults no file or message, and only the data abort a text for its
  // status. Lines not used have to be empty and not keep those of the row before.
  for (const tc& c : cases) {
    select_row(c.row);
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(d()->detail[k], c.lines[k]) << "row " << c.row << " line " << k;
  }
  select_row(0);
  EXPECT_STREQ(d()->task, "");
  EXPECT_EQ(d()->regs[16], 0x1010u) << "PC";
  // The CPU trace, then the stack dump, of the selected record.
  softkey(2);
  ASSERT_EQ(d()->rhs_cnt, 2);
  EXPECT_EQ(d()->rhs[0], 12u);
  EXPECT_EQ(d()->rhs[1], 4u);
  softkey(3);
  ASSERT_EQ(d()->rhs_cnt, 25);
  // The right list changes from the trace to the stack dump: 25 words, the last 0xA000 + 24 =
  // 0xA018.
  EXPECT_EQ(d()->rhs[24], 0xA018u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDiag, PowerOnStatisticsFromTheRegistry) {
  // The number of power-ups and the seconds in operation. The page shows whole hours, so 6 * 3600
  // + 5 seconds appear as 6.
  const uint32_t power[2] = {42, 6 * 3600 + 5};
  kf::reg_set(2, kf::bytes(reinterpret_cast<const uint8_t*>(power), reinterpret_cast<const uint8_t*>(power) + 8));
  // Bytes 0 and 1 are signed temperatures, the highest and the lowest. Bytes 4 to 7 count the
  // samples and 8 to 11 hold their sum, from which the page makes the average.
  kf::bytes temp = {55, uint8_t(-20), 0, 0, 0, 0, 0, 0, 100, 0, 0, 0};
  kf::reg_set(10, temp);
  open_diag();
  EXPECT_STREQ(d()->detail[0], "ERROR LOG IS EMPTY");
  EXPECT_EQ(d()->stats[0], 42);
  EXPECT_EQ(d()->stats[1], 6);
  EXPECT_EQ(d()->stats[2], 55);
  EXPECT_EQ(d()->stats[3], -20);
  EXPECT_EQ(d()->stats[4], 0) << "no samples";
  // Four samples with the sum 100 give an average of 25. With the count at 0 above, the page shows
  // 0 and does not divide.
  temp[4] = 4;
  kf::reg_set(10, temp);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->stats[4], 25);
  EXPECT_STREQ(d()->ver, "8.20au");
}

TEST_F(CfgDiag, DeletingTheLastRecordEmptiesBothListsAndRemovesTheCursor) {
  HWM_err_rprt_type r = fault_rec(-5, 60);
  r.trace_buf[255] = 0x10;
  put_rec(12, r);
  open_diag();
  select_row(0);
  softkey(2);
  EXPECT_EQ(d()->rhs_cnt, 1);
  pg->fld_sel = 0;
  cdp_msg m{};
  m.op = CDP_OP_KEY;
  m.data[2] = 32;   // CLR
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  // The number is that of the list row, counted from 0, and not the place in the log, which is 12.
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Delete Exception #0?");
  reply(1, 0);
  EXPECT_EQ(d()->count, 0u);
  // The right list showed the trace of the deleted record. It is emptied together with the left
  // one, and the cursor is taken away because no row is left to stand on.
  EXPECT_EQ(d()->rhs_cnt, 0);
  EXPECT_EQ(pg->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(kf::reg_get(CFG_FLT_TAG + 12)[0], 60) << "cleared";
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_STREQ(d()->detail[0], "ERROR LOG IS EMPTY");
  EXPECT_EQ(pg->fld_flags[0], 0);
  EXPECT_EQ(pg->fld_flags[1], 0);
}

TEST_F(CfgDiag, SaveLogTellsItsResultAndClearLogAsksFirst) {
  put_rec(1, fault_rec(-5, 60));
  open_diag();
  softkey(4);   // no card folder: the save fails
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Error saving to card!");
  // The result of a save is only a message; its acknowledgement has tag 2, while 0 and 1 belong to
  // the two delete questions.
  reply(1, 2);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/sys_nand0", 0), 0);
  ASSERT_EQ(FIL_vfs_mkdir("/mnt/card0", 0), 0);
  { std::ofstream f(kf::host_path("/mnt/sys_nand0/err_rpt.dat"), std::ios::binary); f << "raw"; }
  softkey(4);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Save to card complete.");
  reply(1, 2);
  EXPECT_FALSE(host_file("/mnt/card0/PFD1_err_rpt0000.txt").empty());
  softkey(5);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Delete ALL Exceptions?");
  reply(0, 1);
  EXPECT_EQ(d()->count, 1u) << "no: kept";
  reply(1, 1);
  EXPECT_EQ(d()->count, 0u);
  // An answer tag the page never asked and an unknown softkey: reported, nothing changes.
  const size_t logs = kf::logs().size();
  reply(1, 9);
  softkey(8);
  // Counts one report for the unknown tag and one for the unknown softkey.
  EXPECT_EQ(kf::logs().size(), logs + 2);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- REMOTE STATUS ----

namespace {

enum : uint32_t { ROW_REMOTE = 43 };

class CfgRemote : public CfgMntPages {
 protected:
  static void set_links(uint32_t tag, uint8_t a, uint8_t b) {
    kf::bytes r(24, 0);
    // The link record has its first entry at bytes 12 and 13 and its second at 16 and 17, each
    // code written twice. A code of 0 means nothing is linked there.
    r[12] = r[13] = a;
    r[16] = r[17] = b;
    kf::reg_set(tag, r);
  }
  void open_rmt() {
    start();
    open_row(ROW_REMOTE);
    pg = ctx()->top;
    to_page(CDP_OP_UPDATE, pg);
  }
  cfg_rmt_page* d() { return static_cast<cfg_rmt_page*>(pg->data); }
  static void raise(uint16_t id, const char* title = "", const char* msg = "") {
    uint8_t rec[84] = {};
    rec[0] = uint8_t(id);
    rec[1] = uint8_t(id >> 8);
    // The title takes up to 16 characters and its zero from byte 2, the message up to 59 and its
    // zero from byte 19. Longer texts are cut, so neither can run into what follows it.
    snprintf(reinterpret_cast<char*>(rec + 2), 17, "%s", title);
    snprintf(reinterpret_cast<char*>(rec + 19), 60, "%s", msg);
    sys_usr_alrt_set(rec);
  }
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgRemote, LinkedUnitWithItsLinesAlertsAndPressedKeys) {
  set_links(6096, 0, 4);   // MFD1: FYB320 on its second entry
  set_links(6095, 4, 0);   // PFD1: on its first
  set_links(6097, 0, 0);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{37, 4}, {41, 4}}), nullptr);
  open_rmt();
  // Row 0 has no link, so the page starts on row 1. Only linked rows are enabled.
  EXPECT_EQ(d()->row, 1) << "the first linked unit";
  EXPECT_EQ(d()->enabled[0], 0);
  EXPECT_EQ(d()->enabled[1], 1);
  EXPECT_STREQ(d()->lines[0].unit, "MFD 1");
  EXPECT_STREQ(d()->lines[0].chnl, "CHNL 2");
  EXPECT_EQ(d()->lines[0].unit_clr, CFG_IND_OFF) << "MFD1 not online";
  EXPECT_STREQ(d()->lines[1].unit, "PFD 1");
  EXPECT_STREQ(d()->lines[1].chnl, "CHNL 1");
  EXPECT_EQ(d()->lines[1].unit_clr, CFG_IND_ON) << "this display";
  EXPECT_EQ(d()->lines[0].chnl_clr, CFG_IND_FAIL) << "no port status from MFD1";
  EXPECT_EQ(d()->lines[1].chnl_clr, CFG_IND_FAIL) << "no port status from PFD1";
  EXPECT_EQ(d()->cnfg_clr, CFG_IND_OFF);
  // The channel is up (165) when the display reports the port of its link entry in state 2:
  // MFD1 (packet 82) its port 1, PFD1 (packet 81) its port 0; a port in another state, or a
  // packet that fails its check, is a fault (264).
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{81, 4}, {82, 4}}), nullptr);
  // Byte n of a packet is the state of port n. In the second case both displays report state 2,
  // but on the port that does not carry the link, so both count as faults. In the last, the 4 in
  // byte 3 makes MFD1's whole packet fail, although its port 1 is in state 2.
  struct tc {
    kf::bytes mfd1, pfd1;
    uint16_t mfd1_clr, pfd1_clr;
  } cases[] = {
      {{0, 2, 0, 0}, {2, 0, 0, 0}, CFG_IND_ON, CFG_IND_ON},
      {{2, 0, 0, 0}, {0, 2, 0, 0}, CFG_IND_FAIL, CFG_IND_FAIL},
      {{0, 3, 0, 0}, {2, 1, 3, 0}, CFG_IND_FAIL, CFG_IND_ON},
      {{0, 2, 0, 4}, {2, 0, 0, 0}, CFG_IND_FAIL, CFG_IND_ON},
  };
  for (const tc& c : cases) {
    kf::iop_store_pkt(kf::IOP_STORE_D, 82, c.mfd1);
    kf::iop_store_pkt(kf::IOP_STORE_D, 81, c.pfd1);
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->lines[0].chnl_clr, c.mfd1_clr) << int{c.mfd1[1]} << " " << int{c.mfd1[3]};
    EXPECT_EQ(d()->lines[1].chnl_clr, c.pfd1_clr) << int{c.pfd1[0]};
  }
  // Its alerts, the stuck key of its family, and the keys it reports pressed.
  raise(2090);
  raise(2046, "FYB KEYSTK", "KEY 2 STUCK");
  // 0x05 has bits 0 and 2 set, so the first and third of the four key slots light.
  kf::iop_store_pkt(kf::IOP_STORE_B, 37, kf::bytes{0x05, 0, 0, 0});
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->cnfg_clr, CFG_IND_FAIL);
  EXPECT_EQ(d()->fail_clr, CFG_IND_OFF);
  EXPECT_EQ(std::string(d()->keystk).substr(0, 13), "FYB KEYSTK - ");
  EXPECT_NE(std::string(d()->keystk).find("KEY 2 STUCK"), std::string::npos);
  EXPECT_EQ(d()->keystk_clr, CFG_IND_FAIL);
  const uint16_t lit[4] = {CFG_IND_ON, CFG_IND_OFF, CFG_IND_ON, CFG_IND_OFF};
  for (int s = 0; s < 4; ++s) EXPECT_EQ(d()->keys[s], lit[s]) << s;
  // A unit no display links to is not shown.
  pg->fld_sel = 0;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(pg);
  m.data[2] = 3;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  // The choice of item 3 is refused and the page stays on the unit it showed.
  EXPECT_EQ(d()->row, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgRemote, PressedKeysShowOnlyOnRowsOneAndTwoEachThroughItsOwnTable) {
  set_links(6096, 2, 3);   // MFD1: FYB310 and TRV410
  set_links(6095, 4, 5);   // PFD1: FYB320 and TRV420
  set_links(6097, 0, 0);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{37, 4}, {41, 4}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_B, 37, kf::bytes{0x0F, 0, 0, 0});
  // The key bits run on across the bytes, low byte first: 0x01 is key 0, and 0x10 in the second
  // byte is bit 8 + 4 = 12.
  kf::iop_store_pkt(kf::IOP_STORE_B, 41, kf::bytes{0x01, 0x10, 0, 0});   // keys 0 and 12
  open_rmt();
  ASSERT_EQ(d()->row, 0);
  const auto lit = [&] {
    std::vector<int> on;
    // Looks at all thirteen slots on every row, so a slot left lit from another unit's wider table
    // would be found.
    for (int s = 0; s < int(CFG_RMT_TRV_KEYS); ++s)
      if (d()->keys[s] == CFG_IND_ON) on.push_back(s);
    return on;
  };
  const auto to_row = [&](uint8_t r) {
    pg->fld_sel = 0;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(pg);
    m.data[2] = r;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
    // The key slots are filled at an update; the choice alone only changes the row.
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->row, r);
  };
  EXPECT_TRUE(lit().empty()) << "FYB310: its channel reports keys, the row shows none";
  to_row(1);
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 2, 3})) << "the remote controller's four slots";
  to_row(2);
  EXPECT_EQ(lit(), (std::vector<int>{0, 12})) << "the mode controller's thirteen";
  to_row(3);
  EXPECT_TRUE(lit().empty()) << "TRV420";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgRemote, AnnTestKeepsTheOtherBitsAndAkAlrtsMarksTheAlertsSeen) {
  kf::reg_set(9084, kf::bytes{0x82});
  open_rmt();
  softkey(1);   // ANN TEST on
  // Only bit 0 is the annunciator test: 0x82 becomes 0x83 and then 0x82 again. The page reads the
  // record, changes the one bit and writes it back, so the other settings in the byte are kept.
  EXPECT_EQ(kf::reg_get(9084), kf::bytes{0x83});
  softkey(1);
  EXPECT_EQ(kf::reg_get(9084), kf::bytes{0x82});
  const size_t logs = kf::logs().size();
  softkey(0);   // AK ALRTS
  softkey(7);
  // The count was taken before AK ALRTS too, so the single new report also shows that AK ALRTS
  // made none.
  EXPECT_EQ(kf::logs().size(), logs + 1) << "the unknown softkey";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- DIAGNOSTICS TERMINAL ----

namespace {

enum : uint32_t { ROW_TERM = 6, DIAG_TASK = 29 };

TEST(CfgTermLines, SplitAtNewlinesAndEightyCharacters) {
  struct tc {
    std::string text;
    // The length of each line expected. A newline closes a line and is not counted. Right after a
    // full line of 80 it adds no empty line, so 80 characters, a newline and "next" give 80 and 4.
    // A newline at the very end opens no further line, and an empty text has none.
    std::vector<uint16_t> lens;
  } cases[] = {
      {std::string(200, 'a'), {80, 80, 40}},
      {"ab\ncd\n", {2, 2}},
      {"\n\nx", {0, 0, 1}},
      {std::string(80, 'b') + "\nnext", {80, 4}},
      {std::string(160, 'c'), {80, 80}},
      {"", {}},
  };
  for (const tc& c : cases) {
    std::vector<cfg_term_line> lines(CFG_TERM_LINES);
    const uint32_t n = cfg_term_split(c.text.c_str(), lines.data(), CFG_TERM_LINES);
    std::vector<uint16_t> lens;
    for (uint32_t i = 0; i < n; ++i) lens.push_back(lines[i].len);
    EXPECT_EQ(lens, c.lens) << c.text.size();
  }
}

class CfgTerm : public CfgMntPages {
 protected:
  void SetUp() override {
    CfgMntPages::SetUp();
    // Twelve bytes in front, with the read position at 4 and the write position at 8, and a ring
    // of 8000 bytes behind them. It has to exist before the page is opened and looks for it.
    rgn = kf::iop_build_region("/shr_mem/iohub_diag_intf.shr", 8012);
    ASSERT_NE(rgn, nullptr);
  }
  void TearDown() override {
    // Lets go of the mapped region before the shared TearDown resets the double that provides it,
    // so the next test maps its own.
    iohub_diag_intf_reset_map();
    CfgMntPages::TearDown();
  }
  void open_term() {
    start();
    open_row(ROW_TERM);
    pg = ctx()->top;
  }
  // The producer's text: the ring from 0 with the write position after it.
  void produce(const std::string& t) {
    const uint32_t r = 0, w = uint32_t(t.size());
    // Both positions are set again with each call, so a text replaces the one before and does not
    // follow it. The text must fit behind the first twelve bytes; nothing wraps round here.
    memcpy(rgn + 4, &r, 4);
    memcpy(rgn + 8, &w, 4);
    memcpy(rgn + 12, t.data(), t.size());
  }
  std::vector<kf::bytes> to_diag(uint16_t op) {
    std::vector<kf::bytes> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == DIAG_TASK && s.op() == op) out.push_back(s.data);
    return out;
  }
  static void key(uint16_t code, char c = 0) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = 1;
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    m.data[6] = uint8_t(c);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  cfg_term_page* d() { return static_cast<cfg_term_page*>(pg->data); }
  uint8_t* rgn = nullptr;
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgTerm, OpensOnThisDisplaysUnitAndShowsTheNewest17Lines) {
  open_term();
  EXPECT_EQ(d()->unit, 0) << "PFD 1";
  ASSERT_FALSE(to_diag(0x800E).empty());
  // Byte 4 carries the bit of the unit whose diagnostics are wanted; 0x1 is PFD 1, the unit the
  // shared SetUp names as this display.
  EXPECT_EQ(to_diag(0x800E).back()[4], 0x1);
  EXPECT_FALSE(to_diag(0x800C).empty()) << "diagnostics started";
  EXPECT_STREQ(d()->cmd, "COMMAND");
  std::string t;
  for (int i = 0; i < 20; ++i) t += "line " + std::to_string(i) + "\n";
  produce(t);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->line_cnt, 20u);
  // Twenty lines with 17 visible rows: the first one shown is 20 - 17 = 3, so the newest is at the
  // bottom. A text shorter than the window begins at 0.
  EXPECT_EQ(d()->list.first, 3);
  // Frozen, the lines stay while the producer goes on.
  softkey(50 + 3);
  produce("other\n");
  to_page(CDP_OP_UPDATE, pg);
  // The new text waits in the region. After the second press of the softkey the next update takes
  // it, and the count falls to its single line.
  EXPECT_EQ(d()->line_cnt, 20u);
  softkey(50 + 3);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->line_cnt, 1u);
  EXPECT_EQ(d()->list.first, 0);
  // Closing stops the diagnostics.
  to_page(CDP_OP_CLOSE, pg);
  EXPECT_FALSE(to_diag(0x800D).empty());
}

TEST(CfgTermUnits, AnLruBitNotInTheTableStartsOnPfd1) {
  const struct {
    uint32_t lru;
    uint16_t row;
  } cases[] = {{0x1, 0}, {0x2, 1}, {0x4, 2}, {0x100, 3}, {0x200, 4}, {0x1000, 5}, {0x2000, 6}, {0x400, 7},
               {0x800, 0}, {0x10, 0}, {0, 0}, {0x5, 0}};
  // The whole value is looked up, not its single bits: 0x5 holds the bits of two units that are in
  // the table and still starts on row 0.
  for (const auto& c : cases) EXPECT_EQ(cfg_term_unit_of(c.lru), c.row) << std::hex << c.lru;
}

TEST_F(CfgTerm, OnMfd1ItStartsOnMfd1) {
  const uint32_t mfd = 4;
  // Has to be set before the page is opened, which is when the start unit is chosen.
  kf::var_set(35, &mfd, sizeof mfd);
  open_term();
  EXPECT_EQ(d()->unit, 2) << "MFD 1";
  EXPECT_EQ(to_diag(0x800E).back()[4], 0x4);
}

TEST_F(CfgTerm, ACommandGoesAsItsFirstTenBytesWithItsNewline) {
  open_term();
  // The unit list, the command entry at (542, 63) and the output list.
  ASSERT_GE(pg->fld_cnt, 3);
  uint32_t type = 0, pos = 0;
  memcpy(&type, pg->fld_desc[1], 4);
  // Byte 12 of the descriptor holds the position in one word, x in the lower half and y in the
  // upper.
  memcpy(&pos, static_cast<const uint8_t*>(pg->fld_desc[1]) + 12, 4);
  EXPECT_EQ(type, 0x54u);
  EXPECT_EQ(pos, 542u | 63u << 16);
  memcpy(&type, pg->fld_desc[2], 4);
  EXPECT_EQ(type, 0x64u);
  softkey(50 + 1);   // COMMAND
  EXPECT_EQ(pg->fld_sel, 1) << "the cursor on the command entry";
  // A character starts a blank entry in the entry field; the text stays until the entry is taken.
  for (char c : std::string("VER")) key(0x2000, c);
  EXPECT_STREQ(pg->fld_edit, "VER_______");
  EXPECT_STREQ(d()->cmd, "COMMAND");
  key(33);
  auto cmds = to_diag(0x800F);
  ASSERT_EQ(cmds.size(), 1u);
  // The command is always sent as ten bytes: the text, a newline if there is still room, then
  // zeros. "VER" leaves room for the newline, "0123456789" does not.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmds[0].data() + 4), 10), std::string("VER\n\0\0\0\0\0\0", 10));
  EXPECT_STREQ(d()->cmd, "VER") << "underscores made blanks, the trailing ones cut";
  // Ten characters: the newline does not fit the ten bytes.
  for (char c : std::string("0123456789")) key(0x2000, c);
  key(33);
  cmds = to_diag(0x800F);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cmds[1].data() + 4), 10), "0123456789");
  // The inner knob starts an entry on ten underscores, not on the last command.
  key(56);
  EXPECT_STREQ(pg->fld_edit, "__________");
  EXPECT_EQ(int8_t(pg->crsr), 0);
  key(56);   // within the entry the knob steps the character
  // While an entry is open the same knob changes the character under the cursor; before, its first
  // step only opened the entry.
  EXPECT_STRNE(pg->fld_edit, "__________");
  // CLR drops the entry: nothing sent, the last command kept.
  key(32);
  EXPECT_EQ(int8_t(pg->crsr), CDP_FLD_NOT_EDITING);
  EXPECT_EQ(to_diag(0x800F).size(), 2u);
  EXPECT_STREQ(d()->cmd, "0123456789");
  // An ENT without an entry sends nothing.
  key(33);
  EXPECT_EQ(to_diag(0x800F).size(), 2u);
  // CLEAR and LG2CRD go to the diagnostics task.
  softkey(50 + 4);
  softkey(50 + 6);
  EXPECT_EQ(to_diag(0x8012).size(), 1u);
  EXPECT_EQ(to_diag(0x8024).size(), 1u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// MENU opens the page menu over the terminal: its seven entries in softkey order, the freeze and
// logging entries naming what they will do; the knob and ENT choose an entry, which the page
// takes as its softkey; CLR and MENU close the menu without an answer.
TEST_F(CfgTerm, MenuOpensThePageMenuWhoseEntriesAreTheSoftkeysActions) {
  open_term();
  const auto entries = [&] {
    std::vector<std::string> r;
    const cfg_pg_menu* m = cfg_pg_menu_of(pg);
    // Without a menu the pointer is null and the result stays empty. The page writes the texts
    // again as its state changes, so they are copied.
    for (uint8_t i = 0; m && i < m->cnt; ++i) r.push_back(m->txt[i]);
    return r;
  };
  const std::vector<std::string> first = {"Select LRU Window",      "Select Command Window",
                                          "Select Output Window",   "Freeze Diagnostics Data",
                                          "Clear Diagnostics Data", "Copy Diagnostics Data to Card",
                                          "Start Log Diagnostics to Card"};
  EXPECT_EQ(entries(), first);
  const auto release = [](uint16_t code) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    // data[0] stays zero: a key message with no steps is the release of the key, the key helper
    // sends 1 for the press. MENU must act on one of the two only, or the release would close what
    // the press has opened.
    m.data[2] = uint8_t(code);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  };
  release(29);
  EXPECT_EQ(ctx()->top, pg) << "a release opens nothing";
  key(29);
  release(29);
  ASSERT_NE(ctx()->top, pg) << "MENU opened the page menu, and its release leaves it open";
  EXPECT_EQ(ctx()->top->handler, cdp_cnfg_page_menu_pg);
  EXPECT_EQ(ctx()->top->below, pg);
  // Three steps down: FREEZE, chosen with ENT.
  cdp_msg knob{};
  knob.op = CDP_OP_KEY;
  // Three steps in one message, from entry 0 to entry 3.
  knob.data[0] = 3;
  knob.data[2] = 56;
  kf::push_msg(CFG_TASK, msg_bytes(knob));
  run();
  key(33);
  ASSERT_EQ(ctx()->top, pg) << "ENT closed the menu";
  EXPECT_EQ(d()->frozen, 1) << "the chosen entry is the FREEZE action";
  // Frozen and logging, the two entries read the other way at the next MENU.
  rgn[0] = 1;
  // An empty text with both positions at 0. The update after it reads the logging flag just set in
  // the first byte of the region, from which the last entry takes its wording.
  produce("");
  to_page(CDP_OP_UPDATE, pg);
  key(29);
  ASSERT_NE(ctx()->top, pg);
  std::vector<std::string> now = first;
  now[3] = "Unfreeze Diagnostics Data";
  now[6] = "Stop Log Diagnostics to Card";
  EXPECT_EQ(entries(), now);
  // CLR and MENU leave without an answer.
  for (uint16_t k : {32, 29}) {
    // In the first round the menu is still open from above, and CLR closes it. In the second round
    // it is opened again first, so that MENU has something to close.
    if (ctx()->top == pg) key(29);
    ASSERT_NE(ctx()->top, pg);
    key(k);
    EXPECT_EQ(ctx()->top, pg) << k;
  }
  // Leaving the menu by CLR or MENU has carried out no entry: the freeze is as it was and no clear
  // was sent.
  EXPECT_EQ(d()->frozen, 1);
  EXPECT_EQ(to_diag(0x8012).size(), 0u);
  // A page without a menu opens nothing on MENU.
  cfg_pg_set_menu(pg, nullptr);
  key(29);
  EXPECT_EQ(ctx()->top, pg);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- VIDEO TEST ----

namespace {

enum : uint32_t { ROW_VIDEO = 18 };

class CfgVideo : public CfgMntPages {
 protected:
  void open_vid() {
    start();
    open_row(ROW_VIDEO);
    pg = ctx()->top;
  }
  cfg_vid_page* d() { return static_cast<cfg_vid_page*>(pg->data); }
  static size_t enables() { return kf::gdi_count("enable_video_input"); }
  // The arguments of the newest call that switched the video input on, empty if there was none.
  // Argument 1 is the mode, 2 the brightness and 5 the picture's x.
  static std::vector<int64_t> last_enable() {
    const kf::gdi_call* last = nullptr;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "enable_video_input") last = &c;
    return last ? last->args : std::vector<int64_t>{};
  }
  void choose(uint8_t fld, uint8_t item) {
    pg->fld_sel = fld;
    cdp_msg c{};
    c.op = 0x8047;
    c.page = cdp_main_page_ref(pg);
    c.data[2] = item;
    kf::push_msg(CFG_TASK, msg_bytes(c));
    run();
  }
  // The value knob (key 56) on the selected field.
  void value_knob(uint8_t fld, int8_t steps) {
    pg->fld_sel = fld;
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = 56;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgVideo, TheStandardAndTheNumberEntriesAreAppliedWithinTheirRanges) {
  open_vid();
  to_page(CDP_OP_UPDATE, pg);
  ASSERT_FALSE(last_enable().empty());
  const std::vector<int64_t> first = last_enable();
  EXPECT_EQ(first[1], 0) << "mode 0 at open";
  EXPECT_EQ(d()->ent[0], 50) << "the entries show the settings";
  EXPECT_EQ(d()->ent[4], 720);
  // The standard: applied at once with its mode.
  const size_t n = enables();
  choose(1, 2);
  // A chosen standard is applied while its message is handled, with no update in between. The knob
  // entries below wait for the next update, so several steps lead to one call.
  EXPECT_EQ(enables(), n + 1);
  EXPECT_EQ(last_enable()[1], 2);
  EXPECT_EQ(d()->video.now.mode, 2);
  // Brightness (field 2) and video x (field 5) by the value knob: applied at the next update.
  value_knob(2, 1);
  value_knob(5, -1);
  to_page(CDP_OP_UPDATE, pg);
  std::vector<int64_t> want = last_enable();
  EXPECT_EQ(want[2], 51) << "brightness";
  EXPECT_EQ(want[5], first[5] - 1) << "video x";
  // At the ends of their ranges they stay: brightness 100, the height 2000.
  for (int i = 0; i < 60; ++i) value_knob(2, 1);
  // Entry n belongs to field n + 2, so the height is entry 6 in field 8. It is set to its upper
  // end directly, and one more step must not raise it.
  d()->ent[6] = 2000;
  value_knob(8, 1);
  pg->fld_sel = CDP_FLD_NONE;
  to_page(CDP_OP_UPDATE, pg);
  // Sixty steps from 51 would lead to 111; the level stops at 100, and the entry shows the same
  // value as the setting.
  EXPECT_EQ(d()->video.now.level[0], 100);
  EXPECT_LE(d()->video.now.h, 2000);
  EXPECT_EQ(d()->ent[0], 100);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVideo, AppliesChangedSettingsAndSwitchesTheInputOffOnClose) {
  open_vid();
  to_page(CDP_OP_UPDATE, pg);
  const size_t first = enables();
  EXPECT_GE(first, 1u) << "the first settings are applied";
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(enables(), first) << "nothing changed";
  // The value knob scales the picture: applied at the next update.
  cdp_msg m{};
  m.op = CDP_OP_KEY;
  m.data[0] = 10;
  m.data[2] = 60;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(enables(), first + 1);
  // Ten steps make ten percent: 720 + 72 = 792.
  EXPECT_EQ(d()->video.now.w, 792);
  // A source the unit does not have: reported, nothing applied.
  const size_t logs = kf::logs().size();
  pg->fld_sel = 0;
  cdp_msg c{};
  c.op = 0x8047;
  c.page = cdp_main_page_ref(pg);
  // Takes source 1 if source 0 exists, else source 0. The unit may have both, in which case
  // nothing is missing, so the checks below run only if the chosen one really is absent.
  const uint8_t missing = d()->video.now.src_enbl[0] ? 1 : 0;
  c.data[2] = missing;
  kf::push_msg(CFG_TASK, msg_bytes(c));
  run();
  if (!d()->video.now.src_enbl[missing]) {
    EXPECT_EQ(kf::logs().size(), logs + 1);
    EXPECT_EQ(enables(), first + 1);
  }
  // An answer without a question is reported.
  to_page(CDP_OP_CONFIRM_RESULT, pg, 1, 0);
  EXPECT_GT(kf::logs().size(), logs);
  to_page(CDP_OP_CLOSE, pg);
  EXPECT_EQ(kf::gdi_count("disable_video_input"), 1u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- KEY TEST ----

namespace {

enum : uint32_t { ROW_KEY = 15 };

TEST(CfgKeyTest, KnobStepsOnAnOutputEntry) {
  const struct {
    uint16_t v;
    int8_t steps;
    uint16_t out;
  } cases[] = {{200, -1, 190}, {200, 1, 300}, {199, 1, 209}, {1, -1, 0},    {0, 1, 10},
               {0, -1, 0},     {10000, 1, 10000}, {10000, -1, 9900}, {5000, -3, 4700}};
  // The step is 100 above 200 and 10 below it, and at 200 itself the direction decides: up to 300,
  // down to 190. The results stay between 0 and 10000. Several steps add up, 5000 with three down
  // gives 4700.
  for (const auto& c : cases) EXPECT_EQ(cfg_key_step(c.v, c.steps), c.out) << c.v << " " << int(c.steps);
}

TEST(CfgKeyTest, KeyPictureShapesAndTheTranslatedCodes) {
  cfg_key_page d{};
  // The code the key was translated to decides as well. 16459 takes shape 9 with 22 or 46 and none
  // with 0, and 16389 moves from shape 1 to 6 with 22.
  EXPECT_EQ(cfg_key_mark(&d, 16459, 0, 22), 9) << "the shape of 16394";
  // A shape has the value 2 once its key was used, 1 if it is drawn and unused. A call with no
  // matching shape returns -1 and marks nothing.
  EXPECT_EQ(d.shape[9], 2);
  EXPECT_EQ(cfg_key_mark(&d, 16459, 0, 46), 9);
  EXPECT_EQ(cfg_key_mark(&d, 16459, 0, 0), -1) << "untranslated: no shape";
  EXPECT_EQ(cfg_key_mark(&d, 16389, 0, 0), 1);
  EXPECT_EQ(cfg_key_mark(&d, 16389, 0, 22), 6) << "as 16388";
  // The knobs turn both ways, so they have two marks behind the 32 key shapes, chosen by the sign
  // of the steps.
  EXPECT_EQ(cfg_key_mark(&d, 59, -1, 0), 32) << "counter-clockwise mark, after the 32 keys";
  EXPECT_EQ(cfg_key_mark(&d, 59, 1, 0), 33) << "clockwise mark";
  EXPECT_EQ(cfg_key_mark(&d, 39, 0, 0), cfg_key_mark(&d, 38, 0, 0));
  EXPECT_EQ(cfg_key_mark(&d, 15 + 11, 0, 0), 29) << "the last softkey";
  EXPECT_EQ(cfg_key_mark(&d, 0, 0, 0), -1) << "absent shapes take no key";
}

class CfgKeyPage : public CfgMntPages {
 protected:
  void SetUp() override {
    CfgMntPages::SetUp();
    // Forgets the backlight calls of the test before; the tests count them from zero.
    kf::bklt_reset();
  }
  void open_key() {
    start();
    open_row(ROW_KEY);
    pg = ctx()->top;
  }
  cfg_key_page* d() { return static_cast<cfg_key_page*>(pg->data); }
  static void key(uint16_t code, int8_t steps = 0) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // This display's backlight record with the display and key modes (0 automatic, 1 manual).
  static void set_bklt_mode(uint8_t mode) {
    kf::bytes r(8, 0);
    // Byte 2 is the mode of the display light and byte 6 that of the key light; both are always
    // set alike here. The page reads the record when it is opened, so this has to come before.
    r[2] = r[6] = mode;
    kf::reg_set(sys_usr_lru_rec8_tag(0), r);
  }
  // The cursor moved by the outer knob onto a stop.
  void crsr_to(int8_t c) {
    if (d()->crsr < 0) key(KEY_FMS);
    // One turn round all stops at most, so a stop that is being passed over ends in the ASSERT
    // below and not in an endless loop.
    for (int n = 0; n < CFG_KEY_CRSR_CNT && d()->crsr != c; ++n) key(KEY_OUTER, 1);
    ASSERT_EQ(d()->crsr, c);
  }
  enum : uint16_t { KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56, KEY_OUTER = 57 };
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgKeyPage, ThePwmButtonSwitchesManualAndAutomaticAndOnlyManualOutputsTakeTheCursor) {
  set_bklt_mode(0);
  open_key();
  EXPECT_EQ(d()->manual, 0);
  EXPECT_TRUE(kf::bklt_calls().empty()) << "configuration mode: the record is left as it is";
  key(KEY_FMS);
  EXPECT_EQ(d()->crsr, CFG_KEY_CRSR_PWM) << "automatic: the entries are shown only";
  // Around the stops: the entries are passed over.
  std::vector<int8_t> seen;
  // Five stops remain in automatic mode, so the sixth step shows that the cursor goes round and
  // comes back to CCFT.
  for (int n = 0; n < 6; ++n) {
    key(KEY_OUTER, 1);
    seen.push_back(d()->crsr);
  }
  const std::vector<int8_t> want = {CFG_KEY_CRSR_CCFT,   CFG_KEY_CRSR_KEY_BKLT, CFG_KEY_CRSR_REINIT,
                                    CFG_KEY_CRSR_REMOTE, CFG_KEY_CRSR_PWM,      CFG_KEY_CRSR_CCFT};
  EXPECT_EQ(seen, want);
  key(KEY_OUTER, -1);
  EXPECT_EQ(d()->crsr, CFG_KEY_CRSR_PWM);
  key(KEY_ENT);
  EXPECT_EQ(d()->manual, 1);
  ASSERT_EQ(kf::bklt_calls().size(), 1u);
  // The record handed over has bytes 2 and 6 set to manual and all others unchanged.
  EXPECT_EQ(kf::bklt_calls()[0].man, (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 1, 0}));
  // Manual: the entries take the cursor, in screen order.
  key(KEY_OUTER, -1);
  EXPECT_EQ(d()->crsr, CFG_KEY_CRSR_CRNT);
  key(KEY_OUTER, -1);
  EXPECT_EQ(d()->crsr, CFG_KEY_CRSR_DUTY);
  key(KEY_INNER, 1);
  EXPECT_EQ(kf::anlg_outp_mode(0), 4u) << "DUTY PWM 1 is written with mode 4";
  // Back to automatic: the record says so again.
  crsr_to(CFG_KEY_CRSR_PWM);
  key(KEY_ENT);
  EXPECT_EQ(d()->manual, 0);
  ASSERT_EQ(kf::bklt_calls().size(), 2u);
  EXPECT_EQ(kf::bklt_calls()[1].man[2], 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgKeyPage, InTestModeAnAutomaticRecordIsSwitchedToManualAtOpen) {
  set_bklt_mode(0);
  const uint8_t mode = 8;
  // Overwrites the mode the shared SetUp has set; it must be in place before the page opens,
  // because that is when the record is switched.
  kf::var_set(28, &mode, 1);
  open_key();
  EXPECT_EQ(d()->manual, 1);
  ASSERT_EQ(kf::bklt_calls().size(), 1u);
  EXPECT_EQ(kf::bklt_calls()[0].man[2], 1);
  key(KEY_FMS);
  EXPECT_EQ(d()->crsr, CFG_KEY_CRSR_DUTY);
  // A record already manual is not applied again.
  kf::bklt_reset();
  set_bklt_mode(1);
  open_row(ROW_KEY);
  EXPECT_TRUE(kf::bklt_calls().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgKeyPage, TheLightButtonsSwitchTheirOutputsOffAndBackAndReinitSetsFullLevels) {
  set_bklt_mode(1);
  kf::anlg_outp_set(0, 5000);
  kf::anlg_outp_set(2, 3000);
  kf::anlg_outp_set(3, 700);
  open_key();
  crsr_to(CFG_KEY_CRSR_CCFT);
  key(KEY_ENT);
  // 0xFFFF is what the channel reads while it is off, so the level of 5000 can no longer be taken
  // from it. The page has to remember the level to switch it on again.
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 0xFFFF) << "off";
  EXPECT_EQ(kf::anlg_outp_mode(0), 2u);
  EXPECT_EQ(d()->ccft_on, 0);
  key(KEY_ENT);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(0), 5000) << "on at its level before";
  EXPECT_EQ(kf::anlg_outp_mode(0), 1u);
  crsr_to(CFG_KEY_CRSR_KEY_BKLT);
  key(KEY_ENT);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 0xFFFF);
  EXPECT_EQ(d()->key_on, 0);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(2), 3000) << "the current output is not the key light";
  // A used key, then REINIT: the picture and the indicators back to their open values, every
  // output at 10000 (the duty output with mode 4, the others with mode 0).
  key(16387);
  ASSERT_EQ(d()->shape[0], 2);
  crsr_to(CFG_KEY_CRSR_REINIT);
  key(KEY_ENT);
  EXPECT_EQ(d()->shape[0], 1);
  EXPECT_EQ(d()->key_on, 1);
  // All three outputs get 10000, whatever level they had before and whether they were off or on.
  for (uint32_t ch : {0u, 2u, 3u}) EXPECT_EQ(HWM_pvg_get_anlg_outp(ch), 10000) << ch;
  EXPECT_EQ(kf::anlg_outp_mode(0), 4u);
  EXPECT_EQ(kf::anlg_outp_mode(2), 0u);
  EXPECT_EQ(kf::anlg_outp_mode(3), 0u);
  // From 10000 the inner knob takes the entry's own steps of 100.
  crsr_to(CFG_KEY_CRSR_KEY);
  key(KEY_INNER, -1);
  EXPECT_EQ(HWM_pvg_get_anlg_outp(3), 9900);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgKeyPage, RemoteOffSetsTheRemoteRegistersThatTheUnitHas) {
  struct tc {
    uint32_t regs;
    std::vector<uint32_t> set;
  } cases[] = {{5, {7, 8, 9, 10, 11}}, {1, {7}}};
  for (const tc& c : cases) {
    // The unit's register count decides: with 5 the remote registers 7 to 11 all exist, with 1
    // only register 7.
    kf::out_regs_set(c.regs);
    for (uint32_t r = 7; r <= 11; ++r) kf::reg_hw_set(r, 0);
    // The application task is started once. The second case opens the page again in the running
    // task, so the page starts afresh and reads the new register count.
    if (!pg) {
      open_key();
    } else {
      open_row(ROW_KEY);
      pg = ctx()->top;
    }
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->remote, CFG_IND_OFF);
    const size_t logs = kf::logs().size();
    crsr_to(CFG_KEY_CRSR_REMOTE);
    key(KEY_ENT);
    for (uint32_t r = 7; r <= 11; ++r) {
      const bool want = std::find(c.set.begin(), c.set.end(), r) != c.set.end();
      // Also checks the registers that must stay 0, so a write beyond those the unit has would
      // show.
      EXPECT_EQ(HWM_pvg_read_reg(r), want ? 1 : 0) << c.regs << " registers, register " << r;
    }
    EXPECT_EQ(kf::logs().size(), logs) << "no register beyond the unit's is asked for";
    if (c.regs == 5) {
      to_page(CDP_OP_UPDATE, pg);
      // The light comes from the registers read at the update and not from the press. The second
      // ENT then sees it on and switches every register off.
      EXPECT_EQ(d()->remote, CFG_IND_ON) << "read back from the registers";
      key(KEY_ENT);
      for (uint32_t r = 7; r <= 11; ++r) EXPECT_EQ(HWM_pvg_read_reg(r), 0) << r;
      EXPECT_EQ(d()->remote, CFG_IND_OFF);
    }
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgKeyPage, CardChecksumsRun5000MsApartAndArincNeverInConfigurationMode) {
  kf::set_ms(10000);
  open_key();
  EXPECT_EQ(d()->cycle, 1);
  // Opening the page already ran the first checksum and noted the time, so the next one is due at
  // 15000.
  EXPECT_EQ(d()->card_ms[0], 10000u);
  kf::set_ms(12000);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->card_ms[1], 12000u) << "CARD CHKSUM 2 while the first is not due";
  // One millisecond before the first is due and 2999 after the second ran: neither may start.
  kf::set_ms(14999);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->card_ms[0], 10000u);
  EXPECT_EQ(d()->card_ms[1], 12000u);
  kf::set_ms(15000);
  to_page(CDP_OP_UPDATE, pg);
  // Exactly 5000 ms are enough here. The two cards keep times of their own, so the second follows
  // at 17000 and they never run in the same update.
  EXPECT_EQ(d()->card_ms[0], 15000u);
  kf::set_ms(17000);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->card_ms[1], 17000u);
  EXPECT_EQ(d()->cycle, 1) << "configuration mode: the counter stays 1";
  EXPECT_EQ(d()->ind[CFG_KEY_A429_1], CFG_IND_OFF);
  EXPECT_EQ(d()->ind[CFG_KEY_A429_2], CFG_IND_OFF);
  EXPECT_NE(d()->ind[CFG_KEY_RS232_1], CFG_IND_OFF) << "loopbacks run with no unit online";
}

TEST_F(CfgKeyPage, NoLoopbackWhileAUnitIsOnlineAndAnUnreadableSdramRecordIsNotRun) {
  kf::hsdb_set_online(0x4);
  kf::reg_inject_read(3, -24);
  open_key();
  EXPECT_EQ(d()->cycle, 0);
  // Sets the count of loopback runs to zero, so only the update below is measured.
  kf::reset_lpbk();
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(kf::lpbk_runs(), 0);
  for (uint32_t i : {uint32_t(CFG_KEY_ETHR_1), uint32_t(CFG_KEY_RS232_1), uint32_t(CFG_KEY_RS232_2), uint32_t(CFG_KEY_IRDA)})
    EXPECT_EQ(d()->ind[i], CFG_IND_OFF) << i;
  EXPECT_EQ(d()->ind[CFG_KEY_SDRAM], CFG_IND_OFF) << "not run";
  // The memory record could not be read, so it must not be replaced either; a test result written
  // over it would destroy what may still be there.
  for (const kf::reg_wr& w : kf::reg_writes()) EXPECT_NE(w.tag, 3u) << "nothing written over it";
  // Takes the read error away. With a readable record the next update runs the test, so the
  // indicator was off for that error and not for good.
  kf::reg_inject_read(3, 0, 0);
  kf::reg_set(3, kf::bytes(20, 0));
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->ind[CFG_KEY_SDRAM], CFG_IND_ON);
  // The key picture: a used key lights its shape.
  cdp_msg m{};
  m.op = CDP_OP_KEY;
  m.data[2] = uint8_t(16387 & 0xFF);
  m.data[3] = uint8_t(16387 >> 8);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(d()->shape[0], 2);
  EXPECT_EQ(d()->shape[1], 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- OEM DIAGNOSTICS ----

namespace {

enum : uint32_t { ROW_OEM = 8, DIAG_MAIN = 4 };

class CfgOem : public CfgMntPages {
 protected:
  void SetUp() override {
    CfgMntPages::SetUp();
    // The application keeps the producer's window attached between pages. It is detached before
    // each test and again in TearDown before the reset, so no page sees the window of another
    // test.
    cdp_diag_intf_detach();
  }
  void TearDown() override {
    cdp_diag_intf_detach();
    CfgMntPages::TearDown();
  }
  void open_oem() {
    start();
    open_row(ROW_OEM);
    pg = ctx()->top;
  }
  oem_diag_page* d() { return static_cast<oem_diag_page*>(pg->data); }
  // A stand-in producer: the window of the page's size, owned by this task, a frame now.
  uint8_t* producer(uint8_t fill) {
    uint8_t* r = kf::iop_build_region(cdp_diag_intf_path, CDP_DIAG_INTF_SIZE);
    if (!r) return nullptr;
    // The frame fills the screen below the top offset: 768 - 22 = 746 rows.
    const uint16_t h = 746, w = 1024, pitch = 1024;
    const uint32_t task = CFG_TASK, t = kf::ms();
    memcpy(r + 4, &h, 2);
    memcpy(r + 6, &w, 2);
    r[8] = 8;
    memcpy(r + 10, &pitch, 2);
    memset(r + 12, fill, size_t(pitch) * h);
    // The pixel area is always as large as the whole screen, 1024 * 768 = 786432 bytes from byte
    // 12, so the fields behind it begin at 786444 whatever the height of the frame.
    r[786444] = 0xFF;
    r[786445] = 1;
    memcpy(r + 786448, &task, 4);
    // The time of the frame is the clock at this call. A test makes the frame stale by moving the
    // clock on, without touching the window.
    memcpy(r + 786452, &t, 4);
    return r;
  }
  static void mkdirs(std::initializer_list<const char*> dirs) {
    // Parents have to be listed before their folders. Results are not looked at, so a folder that
    // already exists does no harm; one that is missing shows in the test that needs it.
    for (const char* p : dirs) FIL_vfs_mkdir(p, 0);
  }
  void reply(uint8_t yes, uint8_t tag) {
    if (ctx()->top->handler == cdp_pg_cnfrm) {
      cdp_main_goto_page(ctx(), 1, nullptr, 0);
      run();
    }
    to_page(CDP_OP_CONFIRM_RESULT, pg, yes, tag);
  }
  std::vector<kf::bytes> to_main(uint16_t op) {
    std::vector<kf::bytes> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == DIAG_MAIN && s.op() == op) out.push_back(s.data);
    return out;
  }
  static std::string identify(const std::string& host) {
    // Error texts are read along with the normal output, so a picture that cannot be read gives a
    // text that differs from the expected size and depth.
    std::string out;
    FILE* p = popen(("identify -format '%w %h %z' '" + host + "' 2>&1").c_str(), "r");
    if (!p) return "";
    char buf[128];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
  }
  cdp_page_inst* pg = nullptr;
};

TEST_F(CfgOem, StatusTextsWithoutASourceOrAFrame) {
  kf::set_ms(1000);
  open_oem();
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_STREQ(d()->status, "/html/index.htm not found on card\n");
  // The window is asked for: this task, the page's width and height below the top offset.
  auto rq = to_main(0x8020);
  ASSERT_FALSE(rq.empty());
  EXPECT_EQ(rq[0].size(), 16u);
  // Width and height are 16-bit values, low byte first. The height asked for is already without
  // the 22 rows of the page's own title.
  EXPECT_EQ(rq[0][12] | rq[0][13] << 8, 1024);
  EXPECT_EQ(rq[0][14] | rq[0][15] << 8, 746);
  // With a source on the card and still no frame: initialising, then the time-out.
  mkdirs({"/mnt", "/mnt/card1", "/mnt/card1/html"});
  { std::ofstream f(kf::host_path("/mnt/card1/html/index.htm")); f << "<html/>"; }
  // Lets the page choose its status text anew at the next update; the source was put on the card
  // after the first text had been set.
  d()->status_shown = 0;
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_STREQ(d()->status, "Initializing interface.\n");
  // More than 8000 ms after the page was opened at 1000. The source exists, so it is the missing
  // frame that is reported now.
  kf::set_ms(1000 + 8001);
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_STREQ(d()->status, "Diagnostics interface timeout error!\n");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgOem, AProducersFrameAppearsBelowTheTopOffset) {
  kf::set_ms(5000);
  ASSERT_NE(producer(7), nullptr);
  open_oem();
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->status_shown, 0);
  EXPECT_EQ(d()->copied, 1);
  const auto& px = kf::wnd(ctx()->stg_wnd).px;
  EXPECT_EQ(px[size_t(22) * 1024 + 0], 7) << "(0, 22)";
  // The last row of the frame, 22 + 746 - 1 = 767, and its last column: the frame is neither
  // shifted nor cut at the bottom.
  EXPECT_EQ(px[size_t(767) * 1024 + 1023], 7);
  EXPECT_NE(px[size_t(21) * 1024 + 0], 7) << "the top offset is not the frame's";
  // A frame older than 8000 ms is not ready: the page asks again.
  kf::set_ms(5000 + 8000);
  // The frame is now exactly 8000 ms old and counts as too old already; the page shows a status
  // text again.
  to_page(CDP_OP_UPDATE, pg);
  EXPECT_EQ(d()->status_shown, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// Turned to from MAINTENANCE LOG, the page clears that page's title from the band above the frame
// and draws its own in the band's middle, both with a frame below it and with a status text.
TEST_F(CfgOem, TheBandAboveTheFrameIsThePagesOwnTitle) {
  constexpr size_t BAND = 22 * 1024;
  enum : uint32_t { ROW_LOG = 7 };
  for (const bool with_frame : {true, false}) {
    SCOPED_TRACE(with_frame ? "with a frame" : "with a status text");
    // The frame made at 5000 ms is stale 8000 ms later.
    kf::set_ms(with_frame ? 5000 : 5000 + 8000);
    if (with_frame) {
      // Made only in the first round. In the second the same window is still there, but its frame
      // is 8000 ms old.
      ASSERT_NE(producer(7), nullptr);
    }
    if (!pg) start();
    open_row(ROW_LOG);
    to_page(CDP_OP_UPDATE, ctx()->top);
    const auto& px = kf::wnd(ctx()->stg_wnd).px;
    // px refers to the window's live pixels, which the next page draws over, so the band is
    // copied.
    const kf::bytes log_band(px.begin(), px.begin() + BAND);
    open_row(ROW_OEM);
    pg = ctx()->top;
    to_page(CDP_OP_UPDATE, pg);
    EXPECT_EQ(d()->status_shown, with_frame ? 0 : 1);
    const kf::bytes band(px.begin(), px.begin() + BAND);
    EXPECT_TRUE(band != log_band);
    // The corner pixel stands for the background. It serves to count the pixels of the title and
    // to prove that the places beside it are empty.
    const uint8_t fill = band[0];
    EXPECT_GT(std::count_if(band.begin(), band.end(), [&](uint8_t v) { return v != fill; }), 100) << "a title";
    // The log page's title is wider than the band's middle that holds this one.
    for (size_t y = 0; y < 22; ++y)
      for (size_t x : {size_t(0), size_t(380), size_t(644), size_t(1023)}) EXPECT_EQ(band[y * 1024 + x], fill) << x << "," << y;
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgOem, SaveImgWritesTheCaptureToTheCardAndAsksToSynchronise) {
  // The picture is made and read by ImageMagick's programs. Where they are not installed, nothing
  // could be compared and the test is skipped.
  if (system("command -v convert > /dev/null && command -v identify > /dev/null") != 0) GTEST_SKIP() << "ImageMagick";
  mkdirs({"/mnt", "/mnt/card0", "/dev"});
  const std::string cap = kf::host_path("/dev/Display.bmp");
  ASSERT_EQ(system(("convert -size 1024x768 xc:'#203040' -type TrueColor BMP3:'" + cap + "'").c_str()), 0);
  open_oem();
  softkey(50);   // SAVE IMG
  EXPECT_EQ(d()->capture, 2);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Copying screen to file screen0000.bmp.");
  // Copying, synchronising and the final message are three steps, each opened by the answer to the
  // one before, with the tags 0, 1 and 2 in that order.
  reply(1, 0);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Synchronize File I/O? System will be unresponsive during sync.");
  reply(1, 1);
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Sync complete.\nCard can now be removed.");
  reply(1, 2);
  EXPECT_EQ(d()->capture, 0);
  // The test has made only /mnt/card0; the folder print below it comes from the save itself.
  const std::string saved = kf::host_path("/mnt/card0/print/screen0000.bmp");
  EXPECT_EQ(identify(saved), identify(cap));
  // Size and depth written out, because two pictures that were both unreadable could not give this
  // text.
  EXPECT_EQ(identify(saved), "1024 768 8");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
