// The NOTAMS PAGE popup in the multi-function display's task with the chart task's stand-in: the
// composed text (numbered blocks, the dates as the C library's date tool spells them, the
// truncation mark, the blank line between NOTAMs), "NONE" without an airport, without NOTAMs or
// on a failed request, the count clamped to the delivered records, the 256-line limit, and the
// keys and softkeys that close it or scroll it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cdp_apt_wx.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_notam.h"
#include "cht_task_stand_in.h"
#include "mfd_pages_fixture.h"

using mfd::row;

namespace {

constexpr uint16_t KEY_CLR = 32, KEY_ENT = 33, KEY_FMS = 40, KEY_INNER = 56;

std::vector<std::string> lines_of(const std::string& t) {
  std::vector<std::string> out;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string date_tool(const char* iso) {
  std::string out;
  FILE* p = popen((std::string("LC_ALL=C date -d ") + iso + " +%d-%b-%Y").c_str(), "r");
  if (!p) return out;
  char b[64] = {};
  if (fgets(b, sizeof b, p)) out = b;
  pclose(p);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return out;
}

cht_note note(const char* text, bool trunc, uint8_t em, uint8_t ed, uint16_t ey, uint8_t xm, uint8_t xd, uint16_t xy) {
  cht_note n{};
  snprintf(n.text, sizeof n.text, "%s", text);
  n.b = trunc ? 1 : 0;
  n.a = static_cast<int32_t>(em | ed << 8 | static_cast<uint32_t>(ey) << 16);
  n.c = static_cast<int32_t>(xm | xd << 8 | static_cast<uint32_t>(xy) << 16);
  return n;
}

TEST(NotamText, DatesAgreeWithTheDateTool) {
  const struct {
    uint8_t m, d;
    uint16_t y;
    const char* iso;
  } cases[] = {{3, 5, 2008, "2008-03-05"}, {12, 31, 1999, "1999-12-31"}, {1, 1, 2010, "2010-01-01"},
               {9, 17, 2026, "2026-09-17"}, {6, 9, 2003, "2003-06-09"}};
  for (const auto& c : cases) {
    char out[12];
    ASSERT_TRUE(cdp_pg_notam_date(c.m, c.d, c.y, out));
    EXPECT_EQ(out, date_tool(c.iso)) << c.iso;
  }
  char out[12] = "x";
  EXPECT_FALSE(cdp_pg_notam_date(0xFF, 5, 2008, out));
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(cdp_pg_notam_date(3, 0xFF, 2008, out));
  EXPECT_FALSE(cdp_pg_notam_date(3, 5, 0xFFFF, out));
  // Months outside the table.
  for (uint8_t m : {0, 13, 14, 200}) {
    ASSERT_TRUE(cdp_pg_notam_date(m, 5, 2008, out));
    EXPECT_STREQ(out, "05-___-2008") << int(m);
  }
}

TEST(NotamText, ComposedBlocks) {
  const cht_note n[3] = {note("RWY 16/34 CLSD\n", false, 3, 5, 2008, 4, 30, 2008),
                         note("TWY A LGT U/S\n", true, 0xFF, 1, 2008, 6, 1, 2009),
                         note("OBST CRANE\n", false, 2, 29, 2008, 0xFF, 0xFF, 0xFFFF)};
  std::vector<char> out(3 * CDP_NOTAM_BLOCK + 2);
  const uint32_t len = cdp_pg_notam_text(n, 3, out.data(), static_cast<uint32_t>(out.size()));
  const std::string want =
      "NOTAM 1:\nEff. on: 05-MAR-2008\nExp. on: 30-APR-2008\nRWY 16/34 CLSD\n\n"
      "NOTAM 2:\nExp. on: 01-JUN-2009\nTWY A LGT U/S\n\n*NOTAM TRUNCATED*\n\n"
      "NOTAM 3:\nEff. on: 29-FEB-2008\nOBST CRANE\n\n\n";
  EXPECT_EQ(std::string(out.data()), want);
  EXPECT_EQ(len, want.size());
  // A text that fills its 1024 bytes without a terminator is cut at its last byte.
  cht_note full{};
  memset(full.text, 'A', sizeof full.text);
  full.a = full.c = -1;
  cdp_pg_notam_text(&full, 1, out.data(), static_cast<uint32_t>(out.size()));
  EXPECT_EQ(std::string(out.data()), "NOTAM 1:\n" + std::string(1023, 'A') + "\n\n");
}

class NotamPage : public MfdTask {
 protected:
  stand_in::cht_task cht;
  void SetUp() override {
    MfdTask::SetUp();
    cht_intf_reset_map();
    cht_intf_clr_avbl();
  }
  void TearDown() override {
    cht_intf_reset_map();
    MfdTask::TearDown();
  }
  void open(const char* ident) {
    uint8_t m[CDP_APT_NOTAM_RQST_SIZE] = {};
    const uint16_t op = CDP_OP_NOTAM_RQST;
    memcpy(m, &op, 2);
    memcpy(m + 8, ident, strlen(ident) + 1);
    queue(m, sizeof m);
    cdp_main_goto_page(ctx(), 0, row("NOTAMS PAGE"), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row("NOTAMS PAGE"));
  }
  static std::vector<std::string> shown() {
    const char* w = nullptr;
    int32_t n = -1;
    EXPECT_TRUE(cdp_pg_notam_view_of(ctx()->top, &w, &n));
    std::vector<std::string> l = lines_of(w ? w : "");
    EXPECT_EQ(static_cast<int32_t>(l.size()), n);
    return l;
  }
  // Row r as the list shows it.
  static std::string row_text(int32_t r) {
    const char* w = nullptr;
    cdp_pg_notam_view_of(ctx()->top, &w, nullptr);
    cdp_apt_txt_row x{};
    cdp_apt_wx_line(w, r, &x);
    return x.text;
  }
};

TEST_F(NotamPage, ListsTheAirportsNotams) {
  cht.note(0, "RWY 16/34 CLSD", 0, 3, 5, 2008, 4, 30, 2008);
  cht.note(1, "TWY A LGT U/S", 1, 0xFF, 0xFF, 0xFFFF, 0xFF, 0xFF, 0xFFFF);
  cht.answer_code(0x8004, stand_in::cht_task::i32(2));
  open("KDEN");
  // The text as composed, laid out in the list's width (a line of wide capitals may wrap).
  const std::vector<std::string> l = shown();
  const std::vector<std::string> head = {"NOTAM 1:", "Eff. on: 05-MAR-2008", "Exp. on: 30-APR-2008",
                                         "RWY 16/34 CLSD", "", "NOTAM 2:", "TWY A LGT U/S", ""};
  ASSERT_GE(l.size(), head.size() + 4);
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 8), head);
  std::string tail;
  for (size_t i = 8; i < l.size(); ++i) tail += l[i] + "|";
  EXPECT_TRUE(tail == "*NOTAM TRUNCATED*||||" || tail == "*NOTAM|TRUNCATED*||||") << tail;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cht.last.data() + 4)), "KDEN");
  EXPECT_EQ(row_text(1), "Eff. on: 05-MAR-2008");
}

TEST_F(NotamPage, NoneWithoutAirportNotamsOrAnswer) {
  open("____");
  EXPECT_EQ(shown(), std::vector<std::string>{"NONE"});
  EXPECT_EQ(cht.calls, 0) << "no airport: nothing asked";
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  cht.region();
  cht.answer_code(0x8004, stand_in::cht_task::i32(0));
  open("KDEN");
  EXPECT_EQ(shown(), std::vector<std::string>{"NONE"});
  cdp_main_goto_page(ctx(), 1, nullptr, 0);
  run();
  cht.answer_code(0x8004, stand_in::cht_task::i32(3), 5);   // a failed request
  open("KDEN");
  EXPECT_EQ(shown(), std::vector<std::string>{"NONE"});
}

TEST_F(NotamPage, ReportedCountClampedAndLinesLimited) {
  // 40 reported, 32 delivered; each NOTAM of 8 short lines makes more than 256 wrapped lines.
  std::string text;
  for (int i = 0; i < 6; ++i) text += "LINE " + std::to_string(i) + "\n";
  for (uint32_t i = 0; i < CHT_NOTE_MAX; ++i) cht.note(i, text.c_str(), 0, 0xFF, 0, 0, 0xFF, 0, 0);
  cht.answer_code(0x8004, stand_in::cht_task::i32(40));
  open("KDEN");
  const std::vector<std::string> l = shown();
  EXPECT_EQ(l.size(), CDP_NOTAM_LINES);
  EXPECT_EQ(l[0], "NOTAM 1:");
  EXPECT_EQ(l[9], "NOTAM 2:");
  EXPECT_EQ(l[252], "NOTAM 29:");   // nine lines a NOTAM: its text ends with the newline the client adds
  EXPECT_EQ(l[255], "LINE 2");
  // Every row fits its 24-byte buffer.
  for (int32_t r = 0; r < 256; ++r) EXPECT_LE(row_text(r).size(), 23u);
}

TEST_F(NotamPage, KeysCloseOrScroll) {
  cht.note(0, "A LONG NOTAM TEXT THAT TAKES SEVERAL LINES OF THE LIST AND MORE", 0, 3, 5, 2008, 3, 6,
                           2008);
  cht.answer_code(0x8004, stand_in::cht_task::i32(1));
  for (uint16_t k : {KEY_CLR, KEY_ENT, KEY_FMS}) {
    open("KDEN");
    key(k);
    EXPECT_NE(ctx()->top->handler, row("NOTAMS PAGE")) << k;
  }
  open("KDEN");
  ctx()->top->shown = 1;
  key(KEY_INNER, 3);
  ASSERT_EQ(ctx()->top->handler, row("NOTAMS PAGE"));
  cdp_fld_list_state* st = static_cast<cdp_fld_list_state*>(ctx()->top->fld_state[0]);
  EXPECT_EQ(st->crsr, 3);
  // Any softkey closes it.
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = 0x805D;
  m.data[0] = 50;
  queue(&m, sizeof m);
  run();
  EXPECT_NE(ctx()->top->handler, row("NOTAMS PAGE"));
}

}  // namespace
