// The power-up page application on the kernel test double: its start, the prompts and the system
// line, the hidden key sequences (settings only), the picture steps of ENT and CLR (one per
// periodic update, none past the 1,000th), the profile activation over two updates, and the
// start-up picture names and entry check.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adb_hdr.h"
#include "adb_img.h"
#include "cdp_mngr_intf.h"
#include "gdi_usr_util.h"
#include "ckl_intf.h"
#include "hwm_usr.h"
#include "krnl_fake.h"
#include "pwrupdisp.h"
#include "sys_pvg.h"
#include "utl.h"

namespace {

namespace fs = std::filesystem;

enum : uint32_t { TAG_SEQ = 9100, VAR_11 = 11, PROC_SELF = 30, MDB_MAP_TSK_ID = 33 };

class Pwrp : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(PWRP_TASK);
    kf::set_proc_status(1, 5);
    for (uint32_t i = 0; i < PWRP_SEQ_CNT; ++i) pwrp_seq_set(i, nullptr);
  }
  void TearDown() override { kf::reset(); }
  static bool start() {
    kf::start_task(PWRP_TASK, cdp_main_task, PWRP_PROC, "CDP_pwrp");
    if (!kf::post(PWRP_TASK, 0x10)) return false;
    update();   // the page is shown once its first update has run
    return true;
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void queue(uint16_t op, const uint8_t* payload = nullptr, size_t n = 0) {
    queue_to(ctx()->top, op, payload, n);
  }
  static cdp_page_inst* pwrp_page() { return cdp_main_find_page(ctx(), cdp_pg_pwrp_hndlr); }
  static void queue_to(cdp_page_inst* page, uint16_t op, const uint8_t* payload = nullptr, size_t n = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.page = cdp_main_page_ref(page);
    if (payload) memcpy(m.data, payload, n);
    kf::push_msg(PWRP_TASK, kf::bytes(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m));
  }
  // A key press (or release) of the code, not yet delivered.
  static void queue_key(uint16_t code) {
    const uint8_t k[4] = {1, 0, static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    queue(CDP_OP_KEY, k, sizeof k);
  }
  static void key(uint16_t code) {
    queue_key(code);
    kf::post(PWRP_TASK, 0x2);
  }
  static void update() {
    queue(CDP_OP_UPDATE);
    kf::post(PWRP_TASK, 0x2);
  }
  static bool ended() {
    for (const kf::kill_rec& k : kf::kills())
      if (k.idx == PROC_SELF && k.code == 0 && !k.has_rec) return true;
    return false;
  }
  static void put_file(const char* path, const std::string& text) {
    const std::string h = kf::host_path(path);
    fs::create_directories(fs::path(h).parent_path());
    std::ofstream(h, std::ios::binary) << text;
  }
  static uint32_t var11() {
    const kf::bytes v = kf::var_get(VAR_11);
    uint32_t x = 0;
    memcpy(&x, v.data(), v.size() < 4 ? v.size() : 4);
    return x;
  }
};

TEST_F(Pwrp, StartsWithTheStatusPageAndItsPrompts) {
  kf::ftr_set(24, 1);
  ASSERT_TRUE(start());
  EXPECT_EQ(kf::proc_status(PWRP_PROC), 5u);
  ASSERT_NE(ctx()->top, nullptr);
  EXPECT_EQ(ctx()->top->handler, cdp_pg_pwrp_hndlr);
  EXPECT_EQ(ctx()->tick_ms, 40);
  EXPECT_EQ(kf::wnd(ctx()->cmp_wnd).ident, 43);
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->prompt1, "Press \"ENT\" or rightmost softkey");
  EXPECT_STREQ(d->prompt2, " to continue");
  EXPECT_STREQ(d->prof_hint, "Press FMS knob to change profile");
  EXPECT_EQ(d->prof_enbl, 1);
  EXPECT_STREQ(d->sys_line, "") << "no airframe configured";
  EXPECT_EQ(d->splash1, nullptr) << "no texture store";
  EXPECT_EQ(cdp_pg_pwrp_imgs()->index, -1);
  EXPECT_EQ(cdp_pg_pwrp_imgs()->count, 0u);
  EXPECT_GT(kf::gdi_count("update_display_wdw"), 0u) << "the status page was drawn";
  EXPECT_FALSE(ended());
}

TEST_F(Pwrp, WithoutProfilesTheHintIsEmptyAndFmsPressDoesNothing) {
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  EXPECT_EQ(d->prof_enbl, 0);
  EXPECT_STREQ(d->prof_hint, "");
  key(PWRP_KEY_FMS_PRESS);
  EXPECT_EQ(ctx()->top->fld_sel, 0xFF);
  EXPECT_EQ(kf::queued(PWRP_TASK), 0u);
}

TEST_F(Pwrp, EntWithoutAnArchiveEndsTheProcessAndOtherKeysDoNot) {
  ASSERT_TRUE(start());
  for (uint16_t k : {uint16_t{PWRP_KEY_CLR}, uint16_t{PWRP_KEY_SOFT_1}, uint16_t{29}, uint16_t(PWRP_KEY_ENT | 0x4000)}) key(k);
  EXPECT_FALSE(ended());
  key(PWRP_KEY_ENT);
  EXPECT_TRUE(ended());
}

TEST_F(Pwrp, SoftTwelveEndsTheProcessToo) {
  ASSERT_TRUE(start());
  key(PWRP_KEY_SOFT_12);
  EXPECT_TRUE(ended());
}

// While pictures are shown each periodic update allows one step: two keys before it move one
// picture; CLR does not go below the first; after the last picture (or the 1,000th) ENT ends.
TEST_F(Pwrp, PictureStepsOnePerUpdateAndNotPastTheEnds) {
  ASSERT_TRUE(start());
  pwrp_imgs* s = cdp_pg_pwrp_imgs();
  s->count = 3;   // an archive of three entries whose pictures do not read: the index still moves
  key(PWRP_KEY_ENT);
  ASSERT_EQ(s->index, 0);
  update();
  key(PWRP_KEY_CLR);
  EXPECT_EQ(s->index, 0) << "CLR at the first picture";
  queue_key(PWRP_KEY_ENT);
  queue_key(PWRP_KEY_ENT);
  kf::post(PWRP_TASK, 0x2);
  EXPECT_EQ(s->index, 1) << "two keys in one update move one picture";
  update();
  key(PWRP_KEY_SOFT_1);
  EXPECT_EQ(s->index, 0);
  for (int i = 0; i < 2; ++i) {
    update();
    key(PWRP_KEY_ENT);
  }
  EXPECT_EQ(s->index, 2);
  EXPECT_FALSE(ended());
  update();
  key(PWRP_KEY_ENT);
  EXPECT_TRUE(ended());
}

TEST_F(Pwrp, PagingStopsAfterTheThousandthPicture) {
  ASSERT_TRUE(start());
  pwrp_imgs* s = cdp_pg_pwrp_imgs();
  s->count = 1500;
  s->index = 998;
  key(PWRP_KEY_ENT);
  EXPECT_EQ(s->index, 999);
  EXPECT_FALSE(ended());
  update();
  key(PWRP_KEY_ENT);
  EXPECT_TRUE(ended());
}

// The three sequences come from the settings file; the last four presses count, releases are
// not presses, and an unset sequence never matches.
TEST_F(Pwrp, HiddenSequencesSetVariable11OrTag9100) {
  put_file("/mnt/sys_nand0/pwrp_seq.cfg", "29 30 31 28\n15 16 15 16\n\n");
  ASSERT_TRUE(start());
  for (uint16_t k : {uint16_t{33 | 0x4000}, uint16_t{15}, uint16_t{29}, uint16_t{30}, uint16_t{30 | 0x8000}, uint16_t{31}})
    key(k);
  EXPECT_EQ(var11(), 0u);
  key(28);
  EXPECT_EQ(var11(), 1u) << "29 30 31 28 with a release among them";
  EXPECT_FALSE(kf::reg_has(TAG_SEQ));

  const uint16_t third[PWRP_SEQ_LEN] = {32, 32, 15, 26};
  pwrp_seq_set(2, third);
  for (uint16_t k : third) key(k);
  EXPECT_TRUE(ended()) << "26 is the rightmost softkey";
  ASSERT_TRUE(kf::reg_has(TAG_SEQ));
  EXPECT_EQ(kf::reg_get(TAG_SEQ), kf::bytes{1});
}

TEST_F(Pwrp, WithoutSettingsNoSequenceMatches) {
  put_file("/mnt/sys_nand0/pwrp_seq.cfg", "1 2 3\n4 5 6 7 8\nx y z w\n");
  ASSERT_TRUE(start());
  for (uint16_t k : {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}) key(k);
  EXPECT_EQ(var11(), 0u);
  EXPECT_FALSE(kf::reg_has(TAG_SEQ));
}

// A chosen profile: the update that follows draws "please wait", the next one activates the
// profile by its name and ends the process.
TEST_F(Pwrp, AChosenProfileActivatesOverTwoUpdatesAndEnds) {
  kf::ftr_set(24, 1);
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  ASSERT_GE(d->prof_cnt, 1);
  key(PWRP_KEY_FMS_PRESS);
  EXPECT_EQ(pwrp_page()->fld_sel, 0);
  const uint8_t chosen[4] = {0, 0, 0, 0};   // item 0 at offset 10
  queue_to(pwrp_page(), 0x8047, chosen, sizeof chosen);
  kf::post(PWRP_TASK, 0x2);
  // The choice asks for a redraw, whose update draws the "please wait" layer.
  EXPECT_EQ(d->actv_rqst, 1);
  EXPECT_EQ(pwrp_page()->fld_sel, 0xFF);
  EXPECT_EQ(d->wait_shown, 1);
  EXPECT_TRUE(kf::prof_actvtes().empty());
  EXPECT_FALSE(ended());
  queue_to(pwrp_page(), CDP_OP_UPDATE);
  kf::post(PWRP_TASK, 0x2);
  ASSERT_EQ(kf::prof_actvtes().size(), 1u);
  EXPECT_TRUE(ended());
}

TEST_F(Pwrp, AChoiceOutsideTheListIsRefused) {
  kf::ftr_set(24, 1);
  ASSERT_TRUE(start());
  const uint8_t chosen[4] = {0, 0, 200, 0};
  queue(0x8047, chosen, sizeof chosen);
  kf::post(PWRP_TASK, 0x2);
  EXPECT_EQ(cdp_pg_pwrp_data()->actv_rqst, 0);
  update();
  update();
  EXPECT_TRUE(kf::prof_actvtes().empty());
  EXPECT_FALSE(ended());
}

TEST(PwrpImgName, NamesOfTheEntries) {
  char n[20];
  struct row {
    int32_t idx;
    const char* name;
  };
  for (row r : {row{0, "startup_scrn000.bmp"}, row{7, "startup_scrn007.bmp"}, row{999, "startup_scrn999.bmp"}}) {
    ASSERT_TRUE(pwrp_img_name(r.idx, n, sizeof n));
    EXPECT_STREQ(n, r.name);
  }
  EXPECT_FALSE(pwrp_img_name(-1, n, sizeof n));
  EXPECT_FALSE(pwrp_img_name(1000, n, sizeof n));
  EXPECT_FALSE(pwrp_img_name(5, n, 19)) << "a buffer that cannot hold the name";
  EXPECT_FALSE(pwrp_zip_ent_chk(3, nullptr)) << "a file handle is not a zip entry";
  pwrp_imgs s{};
  s.count = 3;
  EXPECT_EQ(cdp_pg_pwrp_load_img(&s, 0), -15) << "no archive open";
}

// ---- the DATABASE box ----

TEST(PwrpDates, ThePeriodCheckAndTheDateText) {
  const pwrp_date begin{3, 1, 2009}, end{3, 28, 2009};
  struct row {
    pwrp_date today;
    bool in;
  };
  for (row r : {row{{3, 15, 2009}, true}, row{{3, 28, 2009}, true}, row{{3, 1, 2009}, true}, row{{3, 29, 2009}, false},
                row{{2, 28, 2009}, false}, row{{4, 1, 2009}, false}, row{{3, 15, 2010}, false}, row{{3, 15, 2008}, false}}) {
    SCOPED_TRACE(std::to_string(r.today.day) + "." + std::to_string(r.today.month) + "." + std::to_string(r.today.year));
    EXPECT_EQ(cdp_date_in_period(&r.today, &begin, &end), r.in);
  }
  // A period over a year's end.
  const pwrp_date b2{12, 10, 2009}, e2{1, 7, 2010}, t2{12, 31, 2009}, t3{1, 8, 2010};
  EXPECT_TRUE(cdp_date_in_period(&t2, &b2, &e2));
  EXPECT_FALSE(cdp_date_in_period(&t3, &b2, &e2));
  char out[PWRP_LINE_TXT];
  pwrp_fmt_date(&end, out, sizeof out);
  EXPECT_STREQ(out, "28-MAR-2009");
  const pwrp_date bad{13, 2, 2009};
  pwrp_fmt_date(&bad, out, sizeof out);
  EXPECT_STREQ(out, "2-   -2009") << "a month out of range takes the blank name";
}

TEST_F(Pwrp, TheLinesAreLaidOutWithTheirStatesAndTheDisclaimer) {
  kf::ftr_set(24, 1);
  kf::rgn_status_set(10, 12);   // the terrain database is being verified
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  struct row {
    uint32_t line;
    const char* text;
    const pwrp_style* style;
  };
  for (row r : {row{0, "Checklist File: N/A", &pwrp_style_normal}, row{2, "Basemap Land: N/A", &pwrp_style_normal},
                row{4, "Rampglide: N/A", &pwrp_style_normal}, row{6, "Verifying Terrain Data", &pwrp_style_normal},
                row{8, "Airport Terrain Data: N/A", &pwrp_style_normal}, row{10, "Obstacle Data: N/A", &pwrp_style_normal},
                row{12, "Jeppesen\xAE Data: N/A", &pwrp_style_normal},
                row{16, "All map and terrain data provided is only to be", &pwrp_style_disclaimer},
                row{17, "used as a general reference to your surrounding", &pwrp_style_disclaimer},
                row{18, "and as an aid to situational awareness.", &pwrp_style_disclaimer}}) {
    SCOPED_TRACE(r.line);
    EXPECT_STREQ(d->lines[r.line].text, r.text);
    EXPECT_EQ(d->lines[r.line].style, r.style);
  }
  EXPECT_EQ(d->lines[24].style, &pwrp_style_normal) << "the profile line";
  EXPECT_STREQ(d->lines[24].text, d->prof_name);
  for (uint32_t i : {1u, 3u, 13u, 14u, 15u, 19u, 23u, 25u, 37u}) EXPECT_EQ(d->lines[i].style, nullptr) << "line " << i;
  for (uint32_t i : {0u, 15u, 16u, 37u}) {
    EXPECT_EQ(d->lines[i].x, i < 16 ? 709 : 674);
    EXPECT_EQ(d->lines[i].y, 218 + 18 * static_cast<int32_t>(i));
  }
}

// A terrain database region holding its header record (at byte 16): revision, begin and end date.
kf::bytes db_region(const char* rev, uint16_t d1, uint16_t m1, uint16_t y1, uint16_t d2 = 0, uint16_t m2 = 0,
                    uint16_t y2 = 0) {
  kf::bytes r(1024, 0);
  uint8_t* h = r.data() + 16;
  const uint16_t first[3] = {d1, m1, y1}, second[3] = {d2, m2, y2};
  memcpy(h, first, sizeof first);
  memcpy(h + 118, rev, strlen(rev));
  memcpy(h + 130, second, sizeof second);
  return r;
}

void set_today(uint32_t y, uint32_t m, uint32_t d, uint8_t valid = 1) {
  SYS_set_date_time(utl_date_to_secs(y << 16 | m << 8 | d) + 12 * 3600, valid);
}

// The terrain and airport-terrain lines show their header's revision; the obstacle line the end
// of its period, white while today lies in it and yellow before, after or without a valid date.
TEST_F(Pwrp, TheTerrainAndObstacleLinesReadTheirHeaderRecords) {
  kf::rgn_set(10, db_region("2.00", 1, 1, 2009));
  kf::rgn_set(23, db_region("1.10", 1, 1, 2009));
  kf::rgn_set(21, db_region("2.00", 1, 3, 2009, 28, 3, 2009));
  struct day {
    uint32_t y, m, d;
    uint8_t valid;
    const pwrp_style* style;
  };
  bool started = false;
  for (const day& t : {day{2009, 3, 15, 1, &pwrp_style_normal}, day{2009, 3, 29, 1, &pwrp_style_attention},
                       day{2009, 2, 28, 1, &pwrp_style_attention}, day{2009, 3, 15, 0, &pwrp_style_attention}}) {
    SCOPED_TRACE(testing::Message() << t.y << "-" << t.m << "-" << t.d << " valid " << int{t.valid});
    set_today(t.y, t.m, t.d, t.valid);
    if (!started) {
      ASSERT_TRUE(started = start());
    }
    update();
    const pwrp_page_data* d = cdp_pg_pwrp_data();
    EXPECT_STREQ(d->lines[6].text, "Terrain 2.00");
    EXPECT_STREQ(d->lines[8].text, "Airport Terrain 1.10");
    EXPECT_STREQ(d->lines[10].text, "Obstacle  Expires 28-MAR-2009");
    EXPECT_EQ(d->lines[10].style, t.style);
  }
  // Without an end date the period has no expiry to show.
  kf::rgn_set(21, db_region("2.00", 1, 3, 2009));
  update();
  EXPECT_STREQ(cdp_pg_pwrp_data()->lines[10].text, "Obstacle  Expires __-___-____");
  EXPECT_EQ(cdp_pg_pwrp_data()->lines[10].style, &pwrp_style_normal);
  // A database whose header record names neither part number nor revision has no record to show.
  kf::rgn_set(10, kf::bytes(1024, 0));
  kf::rgn_set(21, kf::bytes(1024, 0));
  update();
  EXPECT_STREQ(cdp_pg_pwrp_data()->lines[6].text, "Terrain Data: N/A");
  EXPECT_STREQ(cdp_pg_pwrp_data()->lines[10].text, "Obstacle Data: N/A");
}

// The text lines are drawn clipped to the band from y 142 to 678, and the clip is taken off again.
TEST_F(Pwrp, TheLinesAreDrawnInsideTheirBand) {
  enum : int64_t { SCISSOR = 36 };
  ASSERT_TRUE(start());
  const std::vector<kf::gdi_call>& calls = kf::gdi_calls();
  size_t on = calls.size(), off = calls.size();
  for (size_t i = 0; i + 1 < calls.size() && on == calls.size(); ++i)
    if (calls[i].name == "scissor" && calls[i].args == std::vector<int64_t>{0, 142, 1024, 536} &&
        calls[i + 1].name == "enable" && calls[i + 1].args == std::vector<int64_t>{SCISSOR})
      on = i + 1;
  ASSERT_LT(on, calls.size()) << "no clip to the lines' band";
  for (size_t i = on; i < calls.size() && off == calls.size(); ++i)
    if (calls[i].name == "disable" && calls[i].args == std::vector<int64_t>{SCISSOR}) off = i;
  ASSERT_LT(off, calls.size()) << "the clip stays on";
  EXPECT_GT(off - on, 10u) << "the lines are drawn inside it";
}

// A checklist file put on the card after the start is picked up at the next refresh: the line
// turns from "N/A" into the file's name (its third header line).
TEST_F(Pwrp, TheChecklistLineTakesAFileThatAppearsLater) {
  kf::bytes name(30, 0);
  memcpy(name.data(), "ckl.txt", 7);
  kf::ftr_set_bytes(CKL_NAME_ITEM, name);
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  EXPECT_STREQ(d->lines[0].text, "Checklist File: N/A");
  std::string f = std::string("CKLST1") + std::string(4, '\0') +
                  "H1\r\nH2\r\nAircraft N123\r\nRev 4\r\nApproved\r\n"
                  "<-Before Start\r\n(-Preflight\r\nc0Fuel quantity\r\n)\r\n>\r\n";
  // The file ends with the CRC-32 register of its bytes (without the final inversion).
  const uint32_t reg = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(f.data()), static_cast<uInt>(f.size()))) ^ 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) f += static_cast<char>(reg >> (8 * i));
  put_file("/mnt/card0/ckl.txt", f);
  update();
  EXPECT_STREQ(d->lines[0].text, "Checklist File: Aircraft N123");
}

// The basemap line shows the last word of the map task's name for database 7, however long the
// description before it (the demo basemap's name is 43 characters).
TEST_F(Pwrp, TheBasemapLineShowsTheLastWordOfALongName) {
  kf::set_replier(MDB_MAP_TSK_ID, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    const uint16_t want = static_cast<uint16_t>(rq[4] | rq[5] << 8), db = static_cast<uint16_t>(rq[6] | rq[7] << 8);
    uint8_t out[56] = {};
    if (db != 7) return 3;
    out[0] = 1;
    out[2] = 100;
    snprintf(reinterpret_cast<char*>(out + 4), sizeof out - 4, "%.*s", static_cast<int>(want) - 1,
             "DEMO DATA - NOT FOR NAVIGATION BASEMAP 1.00");
    const uint32_t n = rp->size < sizeof out ? rp->size : uint32_t{sizeof out};
    if (rp->buf) memcpy(rp->buf, out, n);
    rp->size = n;
    rp->result = 0;
    return 0;
  });
  ASSERT_TRUE(start());
  EXPECT_STREQ(cdp_pg_pwrp_data()->lines[2].text, "Basemap Land 1.00");
  kf::set_replier(MDB_MAP_TSK_ID, nullptr);
}

// The charts' line follows the chart task's status only when it changes; status 13 (the request
// timed out) gives a blank and a new request 0x8012 to the chart task.
TEST_F(Pwrp, TheChartLineFollowsTheChartTask) {
  kf::ftr_set(61, 1);
  const uint8_t mode = 1;
  kf::var_set(28, &mode, 1);
  kf::reply_set(17, kf::bytes{2}, 0);
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  EXPECT_STREQ(d->lines[14].text, "Chart data is out of date!");
  EXPECT_EQ(d->lines[14].style, &pwrp_style_attention);
  kf::reply_set(17, kf::bytes{9}, 0);
  update();
  EXPECT_STREQ(d->lines[14].text, "Chart Data is Corrupt!");
  kf::clear_sends();
  kf::set_replier(17, [](const kf::bytes&, tsk_reply_type*) { return uint32_t{3}; });   // timed out
  update();
  kf::set_replier(17, nullptr);
  EXPECT_STREQ(d->lines[14].text, " ");
  bool asked = false;
  for (const kf::sent& m : kf::sends())
    if (m.to == 17 && m.op() == 0x8012) asked = true;
  EXPECT_TRUE(asked);
}

// The notice page: at most five lines in the notice's colour, closed by ENT only.
// The aviation database's notice: a valid database's own (its colour, at most five of its lines,
// each cut at 36 characters), the three red lines of an unsupported revision, which open the
// notice page over the power-up page at its start, and none without a database.
TEST_F(Pwrp, TheDatabaseNoticeComesFromItsHeader) {
  auto load = [](char type, uint32_t lines) {
    adb_img db;
    db.pn("417-P2938-01    ").type(type);
    if (lines) {
      uint8_t* sec = db.add(ADB_NOTICE_SEC, 40, 1 + lines);
      sec[0] = static_cast<uint8_t>(lines);
      sec[1] = 1;   // yellow
      for (uint32_t i = 0; i < lines; ++i) memset(sec + 40 * (i + 1), 'A' + i, 40);
    }
    kf::rgn_set(ADB_RGN, db.done());
    adb_hdr_read_dir();
    adb_hdr_check();
  };
  pwrp_notice n;
  load('e', 7);
  cdp_pg_pwrp_db_notice(&n);
  EXPECT_EQ(n.present, 1);
  EXPECT_EQ(n.colour, 1);
  ASSERT_EQ(n.count, 5);
  EXPECT_EQ(std::string(n.lines[0]), std::string(36, 'A'));
  EXPECT_EQ(std::string(n.lines[4]), std::string(36, 'E'));
  load('e', 0);
  cdp_pg_pwrp_db_notice(&n);
  EXPECT_EQ(n.present, 0) << "a valid database without a notice";
  kf::rgn_set(ADB_RGN, {});
  adb_hdr_read_dir();
  adb_hdr_check();
  cdp_pg_pwrp_db_notice(&n);
  EXPECT_EQ(n.present, 0) << "no database";

  load('n', 2);   // a revision this software does not support
  ASSERT_TRUE(start());
  ASSERT_EQ(ctx()->top->handler, cdp_pg_db_notice_hndlr) << "the notice page opens at the start";
  cdp_pg_pwrp_db_notice(&n);
  EXPECT_EQ(n.colour, 2);
  ASSERT_EQ(n.count, 3);
  EXPECT_STREQ(n.lines[0], "Database revision is");
  EXPECT_STREQ(n.lines[1], "incompatible with");
  EXPECT_STREQ(n.lines[2], "Orlenta software.");
  key(PWRP_KEY_ENT);
  EXPECT_EQ(ctx()->top->handler, cdp_pg_pwrp_hndlr);
  EXPECT_FALSE(ended());
}

TEST_F(Pwrp, TheNoticePageShowsItsLinesAndClosesOnEnt) {
  ASSERT_TRUE(start());
  cdp_main_goto_page(ctx(), 0, cdp_pg_db_notice_hndlr, 0);
  kf::post(PWRP_TASK, 0x2);
  ASSERT_EQ(ctx()->top->handler, cdp_pg_db_notice_hndlr);
  EXPECT_EQ(ctx()->top->x, 624);
  EXPECT_EQ(ctx()->top->y, 250);
  EXPECT_EQ(ctx()->top->w, 375);
  EXPECT_EQ(ctx()->top->h, 230);
  uint8_t m[8 + PWRP_NOTICE_LINES * PWRP_NOTICE_LINE] = {};
  m[0] = 2;   // red
  m[4] = 7;   // more lines than the message and the page hold
  for (uint32_t i = 0; i < PWRP_NOTICE_LINES; ++i) memset(m + 8 + i * PWRP_NOTICE_LINE, 'A' + i, PWRP_NOTICE_LINE);
  queue(0x8065, m, sizeof m);
  kf::post(PWRP_TASK, 0x2);
  key(PWRP_KEY_CLR);
  ASSERT_EQ(ctx()->top->handler, cdp_pg_db_notice_hndlr) << "only ENT closes it";
  key(PWRP_KEY_ENT);
  EXPECT_EQ(ctx()->top->handler, cdp_pg_pwrp_hndlr);
  EXPECT_FALSE(ended()) << "the ENT closed the notice, not the power-up page";
}

// ---- the rotating earth ----

TEST(PwrpEarth, TheGeneratorGivesFifteenBitsAndTheSpritesHaveUsableAxes) {
  pwrp_rand15_seed(1);
  uint32_t top = 0;
  for (int i = 0; i < 100000; ++i) top = std::max(top, pwrp_rand15());
  EXPECT_EQ(top, 32767u);
  for (uint32_t seed : {1u, 2u, 77u, 123456u}) {
    pwrp_rand15_seed(seed);
    pwrp_earth e{};
    e.t = 5;
    cdp_fld_3d_tkr_earth_seed(&e);
    EXPECT_EQ(e.t, 0.0f);
    for (const pwrp_sprite& s : e.sprites) {
      const float lb = std::sqrt(s.axis[0] * s.axis[0] + s.axis[1] * s.axis[1] + s.axis[2] * s.axis[2]);
      ASSERT_GT(lb, 0.001f);
      const float n[3] = {s.axis[0] / lb, s.axis[1] / lb, s.axis[2] / lb};
      const float k = n[0] * s.start[0] + n[1] * s.start[1] + n[2] * s.start[2];
      float p2 = 0;
      for (int i = 0; i < 3; ++i) p2 += (s.start[i] - k * n[i]) * (s.start[i] - k * n[i]);
      EXPECT_GT(std::sqrt(p2), 0.001f);
      EXPECT_GE(s.radius, 1.0f);
      EXPECT_LE(s.radius, 1.1f);
      EXPECT_GE(s.rate, 7.0f);
      EXPECT_LE(s.rate, 12.0f);
      EXPECT_GE(s.angle, 0.0f);
      EXPECT_LE(s.angle, 360.0f);
    }
  }
}

// Without splash textures the page draws the earth at each update: its frustum, the step back
// by 2 and eight sprites, each turned by its rate times 1/30 more at the next draw.
TEST_F(Pwrp, WithoutTheSplashTexturesTheEarthTurnsAtEachUpdate) {
  ASSERT_TRUE(start());
  auto first_sprite_turn = [] {
    bool after_translate = false;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      if (c.name == "translatef" && c.f.size() == 3 && c.f[2] == -2.0f) after_translate = true;
      if (after_translate && c.name == "rotatef" && !c.f.empty()) return c.f[0];
    }
    return -1.0f;
  };
  kf::clear_gdi_calls();
  update();
  ASSERT_EQ(kf::gdi_count("frustum"), 1u);
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "frustum") {
      ASSERT_EQ(c.f.size(), 6u);   // top, far, left, near, right, bottom
      EXPECT_FLOAT_EQ(c.f[0], 0.012672f);
      EXPECT_FLOAT_EQ(c.f[1], 50.0f);
      EXPECT_FLOAT_EQ(c.f[2], -0.0128f);
      EXPECT_FLOAT_EQ(c.f[3], 0.02048f);
      EXPECT_FLOAT_EQ(c.f[4], 0.02816f);
      EXPECT_FLOAT_EQ(c.f[5], -0.018048f);
    }
  EXPECT_EQ(kf::gdi_count("scalef"), 8u) << "eight sprites";
  const float a0 = first_sprite_turn();
  const pwrp_earth& e = cdp_pg_pwrp_data()->earth;
  EXPECT_FLOAT_EQ(a0, e.sprites[0].rate * (e.t - 1.0f / 30.0f));
  kf::clear_gdi_calls();
  update();
  EXPECT_NEAR(first_sprite_turn() - a0, e.sprites[0].rate / 30.0f, 1e-4f);
}

// With the splash picture in place the status page keeps its picture while nothing it is drawn
// from changes (its updates and the blink phases draw nothing), and draws it again at the next
// update when a database line, the palette or a splash texture changes, or at a redraw request.
TEST_F(Pwrp, TheStatusPageIsDrawnAgainWhenWhatItShowsChanges) {
  enum : uint32_t { TEX_TOP = 64, TEX_BTM = 65, TEX_PRESENT = 20, RGN_TERR = 10 };
  uint8_t* store = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", 54064);
  for (uint32_t i : {TEX_TOP, TEX_BTM}) {
    const uint32_t id = 1000 + i;
    memcpy(store + uint32_t{CDP_MNGR_INTF_TEX_SIZE} * i, &id, 4);
    store[uint32_t{CDP_MNGR_INTF_TEX_SIZE} * i + TEX_PRESENT] = 1;
  }
  cdp_mngr_intf_reset();
  ASSERT_TRUE(start());
  const pwrp_page_data* d = cdp_pg_pwrp_data();
  ASSERT_NE(d->splash1, nullptr);
  // Drawings of the status page, counted by its upper splash half (the first splash texture
  // bound in each).
  auto splash_binds = [] {
    std::vector<int64_t> ids;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == "bind_texture" && c.args.size() >= 2 && (c.args[1] & 0xFFFF) >= 1000) ids.push_back(c.args[1] & 0xFFFF);
    return ids;
  };
  auto draws = [&] { return static_cast<uint32_t>(splash_binds().size() / 2); };
  auto bound_top_texture = [&] { return splash_binds().empty() ? int64_t{-1} : splash_binds().front(); };
  const uint32_t first = draws();
  ASSERT_GT(first, 0u);
  update();
  queue(CDP_OP_BLINK_ON);
  kf::post(PWRP_TASK, 0x2);
  queue(CDP_OP_BLINK_OFF);
  kf::post(PWRP_TASK, 0x2);
  update();
  EXPECT_EQ(draws(), first) << "nothing changed";

  kf::rgn_status_set(RGN_TERR, 12);
  update();
  EXPECT_STREQ(d->lines[6].text, "Verifying Terrain Data");
  EXPECT_EQ(draws(), first + 1) << "a database line changed";
  kf::rgn_status_set(RGN_TERR, 1);
  update();
  EXPECT_STREQ(d->lines[6].text, "Terrain Data: N/A");
  EXPECT_EQ(draws(), first + 2) << "the line changed back";

  hwm_usr_get_color(1, 2, 3);   // another task's new colour
  update();
  EXPECT_EQ(draws(), first + 3) << "the palette changed";

  const uint32_t new_id = 2000 + uint32_t{TEX_TOP};
  memcpy(store + uint32_t{CDP_MNGR_INTF_TEX_SIZE} * TEX_TOP, &new_id, 4);
  kf::clear_gdi_calls();
  update();
  EXPECT_EQ(draws(), 1u) << "the display manager replaced the splash texture";
  EXPECT_EQ(bound_top_texture(), int64_t{new_id});

  update();
  EXPECT_EQ(draws(), 1u);
  queue(CDP_OP_DRAW);
  kf::post(PWRP_TASK, 0x2);
  EXPECT_EQ(draws(), 2u) << "a redraw request draws the page anew";
}

}  // namespace

namespace {

// The display manager's font store with every glyph of every font 0.65 of the text's height wide:
// about the width of the page's 12-point font, in which the disclaimer is wider than the box.
void fonts_of_known_width() {
  uint8_t* s = kf::iop_build_region("/shr_mem/cdp_mngr_intf.shr", 54064);
  ASSERT_NE(s, nullptr);
  for (uint32_t font = 0; font < CDP_MNGR_INTF_FNTS_CNT; ++font) {
    auto* f = reinterpret_cast<gdi_usr_fnt_rec*>(s + CDP_MNGR_INTF_FNTS_OFST) + font;
    f->top_ext = 1.0f;
    f->bot_ext = 0.0f;
    f->width_factor = 1.0f;
    for (auto& g : f->glyph) g = {0, 1, 0, 1, 0.65f};
  }
  cdp_mngr_intf_reset();
}

// The left and right of the last text drawn and its height, from its vertices.
struct drawn_text {
  float left, right, height;
};
drawn_text last_drawn_text() {
  const kf::gdi_call* v = nullptr;
  for (const kf::gdi_call& c : kf::gdi_calls())
    if (c.name == "vertex_pointer") v = &c;
  drawn_text t = {0, 0, 0};
  if (!v || v->f.size() < 8) return t;
  t.left = t.right = v->f[0];
  float top = v->f[1], foot = v->f[1];
  for (size_t i = 0; i + 1 < v->f.size(); i += 2) {
    t.left = std::min(t.left, v->f[i]);
    t.right = std::max(t.right, v->f[i]);
    top = std::min(top, v->f[i + 1]);
    foot = std::max(foot, v->f[i + 1]);
  }
  t.height = foot - top;
  return t;
}

// Every line's text ends inside the DATABASE box (x 667 to 1020): the disclaimer lines, which in
// their 12-point font run past the box and the screen's edge, are drawn smaller; a line that fits
// keeps its style's height.
TEST_F(Pwrp, EveryLineEndsInsideTheDatabaseBox) {
  ASSERT_NO_FATAL_FAILURE(fonts_of_known_width());
  struct row {
    int16_t x;
    const char* text;
    const pwrp_style* style;
    bool fits;
  };
  for (const row& r : {row{674, "All map and terrain data provided is only to be", &pwrp_style_disclaimer, false},
                       row{674, "used as a general reference to your surrounding", &pwrp_style_disclaimer, false},
                       row{674, "and as an aid to situational awareness.", &pwrp_style_disclaimer, true},
                       row{709, "Terrain 2.00", &pwrp_style_normal, true}}) {
    static pwrp_page_data d;
    memset(&d, 0, sizeof d);
    pwrp_line& l = d.lines[16];
    l.visible = 1;
    l.x = r.x;
    l.y = 506;
    l.style = r.style;
    snprintf(l.text, sizeof l.text, "%s", r.text);
    kf::clear_gdi_calls();
    pwrp_draw_lines(&d);
    const drawn_text t = last_drawn_text();
    EXPECT_NEAR(t.left, r.x, 1.0f) << r.text;
    EXPECT_LE(t.right, PWRP_LINES_RIGHT) << r.text;
    if (r.fits) EXPECT_FLOAT_EQ(t.height, r.style->height) << r.text;
    else EXPECT_GT(t.right, PWRP_LINES_RIGHT - 2.0f) << r.text << ": made smaller than it needs";
  }
  // The three disclaimer lines together: the short last one in the size of the two long ones.
  static pwrp_page_data d;
  memset(&d, 0, sizeof d);
  const char* const lines[3] = {"All map and terrain data provided is only to be",
                                "used as a general reference to your surrounding", "and as an aid to situational awareness."};
  float heights[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    pwrp_line& l = d.lines[16 + i];
    l.visible = 1;
    l.x = 674;
    l.y = static_cast<int16_t>(506 + 18 * i);
    l.style = &pwrp_style_disclaimer;
    snprintf(l.text, sizeof l.text, "%s", lines[i]);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t k = 0; k < 3; ++k) d.lines[16 + k].visible = 1;
    kf::clear_gdi_calls();
    // Line i is the last one drawn: the lines after it are left empty for this draw.
    for (uint32_t k = i + 1; k < 3; ++k) d.lines[16 + k].text[0] = 0;
    pwrp_draw_lines(&d);
    heights[i] = last_drawn_text().height;
    for (uint32_t k = i + 1; k < 3; ++k) snprintf(d.lines[16 + k].text, sizeof d.lines[16 + k].text, "%s", lines[k]);
  }
  EXPECT_LT(heights[0], pwrp_style_disclaimer.height);
  EXPECT_FLOAT_EQ(heights[2], heights[0]);
  EXPECT_FLOAT_EQ(heights[1], heights[0]);
}

}  // namespace
