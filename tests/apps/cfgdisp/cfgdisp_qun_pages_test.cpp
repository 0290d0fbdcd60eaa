// The data concentrators' ARINC configuration page on the kernel test double: the channel names
// and format lists, the rows read from the stored (SET) and reported (ACTIVE) records, the writes
// a choice makes, and the nonvolatile-memory clear with its timed, unconfirmed progress.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_qun.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_text_gap.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "cfgdisp_unit_fixture.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_pkt_intf.h"

namespace {

// Checks three pages of the data concentrators, for ARINC 429, RS-485 and status, by opening them
// over prepared records and looking at rows, requests, lamps and pixels. CfgQunA429 prepares the
// configuration record and the present units, and the two later fixtures derive from it, so a
// change in its SetUp reaches all three pages. The stored record comes from the registry and the
// reported one from I/O process B's store. Tables and conversions are tested first as plain
// functions, then through the page. The last two tests draw on the canvas and measure which pixels
// were touched.
enum : uint32_t { ROW_QUN_A429 = 27, QUN_REC = 1024, PKT_QUN1 = 226 };

TEST(QunA429Tables, ChannelNamesFollowTheRows) {
  // Channels 17 to 56 make up the 40 rows: 17 to 28 are IN 1 to 12, 29 to 39 IN 1A to 11A, 41 to
  // 48 OUT 1 to 8 and 49 to 55 OUT 1A to 7A, with the A717 channels at 40 and 56. The cases take
  // the ends of each run and the numbers just outside.
  const struct {
    uint32_t chnl;
    const char* name;
  } cases[] = {{17, "A429 IN 1"},   {28, "A429 IN 12"},  {29, "A429 IN 1A"},  {39, "A429 IN 11A"},
               {40, "A717 IN 1A"},  {41, "A429 OUT 1"},  {48, "A429 OUT 8"},  {49, "A429 OUT 1A"},
               {55, "A429 OUT 7A"}, {56, "A717 OUT 1A"}, {16, "CHANNEL"},     {57, "CHANNEL"},
               {0, "CHANNEL"}};
  for (const auto& c : cases) EXPECT_STREQ(cfg_qun_a429_name(c.chnl), c.name) << c.chnl;
}

TEST(QunA429Tables, InputAndOutputListsTakeTheirDirectionsAndEndInUnknown) {
  cfg_qun_frmt_list in, out;
  cfg_qun_frmt_lists(&in, &out);
  // The two lists share code 0 and split 1 to 20 between them. A position is not a code: input
  // position 4 holds code 5, and output position 2 holds code 6.
  const std::vector<uint8_t> in_codes = {0, 1, 2, 3, 5, 7, 8, 9, 10, 12, 16, 17};
  const std::vector<uint8_t> out_codes = {0, 4, 6, 11, 13, 14, 15, 18, 19, 20};
  ASSERT_EQ(in.cnt, in_codes.size());
  ASSERT_EQ(out.cnt, out_codes.size());
  for (uint32_t i = 0; i < in.cnt; ++i) EXPECT_EQ(in.ent[i].code, in_codes[i]) << i;
  for (uint32_t i = 0; i < out.cnt; ++i) EXPECT_EQ(out.ent[i].code, out_codes[i]) << i;
  // The entry at cnt lies past the counted ones but is filled in, so an index equal to cnt can be
  // shown as "UNKNOWN".
  EXPECT_EQ(in.ent[in.cnt].code, 21);
  EXPECT_STREQ(in.ent[in.cnt].txt, "UNKNOWN");
  EXPECT_STREQ(out.ent[out.cnt].txt, "UNKNOWN");
  EXPECT_STREQ(in.ent[4].txt, "FADEC 0");
  EXPECT_STREQ(out.ent[1].txt, "EFCU 0");
  // A code of the other direction, and one past the table, are not in the list.
  EXPECT_EQ(cfg_qun_frmt_index(&in, 4), in.cnt);
  // A code that is not in the list gives cnt, the position of "UNKNOWN", so the result can index
  // ent without a further check.
  EXPECT_EQ(cfg_qun_frmt_index(&out, 1), out.cnt);
  EXPECT_EQ(cfg_qun_frmt_index(&in, 21), in.cnt);
  EXPECT_EQ(cfg_qun_frmt_index(&in, 255), in.cnt);
}

TEST(QunA429Tables, AClearRunsOnElapsedTimeAndNeverEndsAsASuccess) {
  const char* text = "Clearing non-volatile memory";
  // The value is elapsed time over 10000 ms: 2500 gives 0.25. At exactly 10000 the clear still
  // runs with 1.0; at 10001 it ends and drops back to 0.98, under the 0.99 that would read as
  // complete.
  const struct {
    uint32_t elapsed;
    uint8_t kind;
    float value;
    bool done;
  } cases[] = {{0, CFG_PRGRS_OWN, 0.0f, false},     {2500, CFG_PRGRS_OWN, 0.25f, false},
               {10000, CFG_PRGRS_OWN, 1.0f, false}, {10001, CFG_PRGRS_OWN_END, 0.98f, true},
               {900000, CFG_PRGRS_OWN_END, 0.98f, true}};
  for (const auto& c : cases) {
    const cfg_qun_clr_step s = cfg_qun_clr_progress(c.elapsed, text);
    EXPECT_EQ(s.kind, c.kind) << c.elapsed;
    EXPECT_FLOAT_EQ(s.value, c.value) << c.elapsed;
    EXPECT_EQ(s.done != 0, c.done) << c.elapsed;
    EXPECT_TRUE(s.flags & CFG_PRGRS_F_TEXT);
    if (c.done) {
      EXPECT_LT(s.value, 0.99f) << "below COMPLETE";
      EXPECT_TRUE(s.flags & CFG_PRGRS_F_INCOMPLETE);
      EXPECT_STREQ(s.text, "Clear sent, not confirmed by the unit");
      // Strictly less than the buffer size, so that the terminating zero fits as well.
      EXPECT_LT(strlen(s.text), size_t(CFG_QUN_PRGRS_TEXT));
    } else {
      EXPECT_STREQ(s.text, text);
    }
  }
}

// Prepares unit 1 with a stored record and no reported one; a test that needs ACTIVE values stores
// packet 226 itself.
class CfgQunA429 : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_QUN1, QUN_REC, 0, 0}, {227, QUN_REC, 0, 0}, {5, 4, 0, 0}}),
              nullptr);
    // Bit 0x1000 stands for the first unit and 0x2000 for the second; the clear's destination mask
    // uses the same bit.
    set_present(0x1000);
    set_rec.assign(QUN_REC, 0);
    chnl(set_rec, 17, 1, 5);    // High, "FADEC 0"
    chnl(set_rec, 18, 0, 0);    // "OFF"
    // Code 4 belongs to the output list, so on channel 19 it must turn into "UNKNOWN" although the
    // code itself exists.
    chnl(set_rec, 19, 1, 4);    // an output format on an input channel
    chnl(set_rec, 41, 0, 4);    // Low, "EFCU 0"
    kf::reg_set(iohub_cnfg_file_get_qun_tag(0), set_rec);
  }
  // Four bytes to a channel, counted from channel 17, speed first and format second: channel 41
  // has them at 96 and 97.
  static void chnl(kf::bytes& rec, uint32_t c, uint8_t speed, uint8_t code) {
    rec[4 * (c - 17)] = speed;
    rec[4 * (c - 17) + 1] = code;
  }
  cfg_qun_a429_data* d() const { return data<cfg_qun_a429_data>(); }
  // Row r stands for channel 17 + r, so row 24 is channel 41. Call it with rows 0 to 39, as the
  // result of the fill is not checked here.
  cfg_qun_a429_row row_of(int32_t r) const {
    cfg_qun_a429_row out;
    cfg_qun_a429_fill(d(), 0, r, &out);
    return out;
  }
  // The cursor on row r's column col, its pop-up list open, and item chosen there.
  void choose_in_row(int16_t r, uint8_t col, uint16_t item) {
    page->fld_sel = CFG_QUN_FLD_TABLE;
    d()->list.crsr = r;
    // The row under the cursor is filled as well, because a choice in one column is written
    // together with the other column's value.
    d()->row = row_of(r);
    d()->col = col;
    d()->list_open = 1;
    choose(item);
  }
  // Addresses the page on top, such as an open list, where update() of the fixture serves the page
  // under test.
  static void update_top() {
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // Action 4 marks a configuration write among the requests.
  static std::vector<iohub_cnfg_mngr_rqst> writes() { return rqsts_of(4); }
  // The reports of this page, and every fatal one.
  static size_t page_reports() { return reports_from("cdp_pg_cnfg_qun"); }
  kf::bytes set_rec;
};

TEST_F(CfgQunA429, RowsShowSetBesideActiveAndOfferTheSpeedOnlyWithARealFormat) {
  kf::bytes actv(QUN_REC, 0);
  // Speed and format both differ from the stored record, so a mix-up of SET and ACTIVE would show.
  chnl(actv, 17, 0, 7);   // Low, "FADEC 1"
  chnl(actv, 41, 1, 1);   // "BRAKES" is no output format
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_QUN1, actv);
  open(ROW_QUN_A429);
  ASSERT_EQ(d()->unit, 0);
  EXPECT_EQ(d()->list.count, CFG_QUN_A429_ROWS);

  const cfg_qun_a429_row r17 = row_of(0);
  EXPECT_TRUE(r17.input);
  EXPECT_EQ(r17.speed_sel, 1);
  EXPECT_STREQ(d()->in.ent[r17.frmt_sel].txt, "FADEC 0");
  EXPECT_TRUE(r17.speed_selectable);
  EXPECT_STREQ(r17.actv_speed, "Low");
  EXPECT_STREQ(r17.actv_frmt, "FADEC 1");
  EXPECT_EQ(r17.lamp, CFG_IND_OFF) << "no port status: black";

  const cfg_qun_a429_row r18 = row_of(1), r19 = row_of(2);
  EXPECT_EQ(r18.frmt_sel, CFG_QUN_FRMT_OFF);
  EXPECT_FALSE(r18.speed_selectable) << "OFF: the format column only";
  EXPECT_EQ(r19.frmt_sel, d()->in.cnt) << "an output code on an input row is UNKNOWN";
  EXPECT_FALSE(r19.speed_selectable);

  const cfg_qun_a429_row r41 = row_of(24);
  EXPECT_FALSE(r41.input);
  EXPECT_STREQ(d()->out.ent[r41.frmt_sel].txt, "EFCU 0");
  EXPECT_STREQ(r41.actv_speed, "High");
  EXPECT_STREQ(r41.actv_frmt, "UNKNOWN");

  cfg_qun_a429_row none;
  // Row 40 is the first past the table and -1 lies before it; both must be refused and not read
  // outside the record.
  EXPECT_FALSE(cfg_qun_a429_fill(d(), 0, 40, &none));
  EXPECT_FALSE(cfg_qun_a429_fill(d(), 0, -1, &none));
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgQunA429, WithoutRecordsOnlyTheFormatColumnIsSelectableAndActiveStaysBlank) {
  // Removes the record before the page opens. The format then stands at "UNKNOWN" and the speed at
  // 0, and the empty ACTIVE texts tell a missing report from a reported code without a name.
  kf::reg_del(iohub_cnfg_file_get_qun_tag(0));
  open(ROW_QUN_A429);
  const cfg_qun_a429_row r = row_of(0);
  EXPECT_FALSE(r.set_ok);
  EXPECT_EQ(r.speed_sel, 0);
  EXPECT_EQ(r.frmt_sel, d()->in.cnt);
  EXPECT_FALSE(r.speed_selectable);
  EXPECT_STREQ(r.actv_speed, "");
  EXPECT_STREQ(r.actv_frmt, "");
}

TEST_F(CfgQunA429, ASpeedKeepsTheFormatAndAFormatKeepsTheSpeed) {
  open(ROW_QUN_A429);
  // The writes go to the double and the stored record stays as it is. That is why the second
  // write, the format, carries speed 1 from the record and not the Low chosen here.
  choose_in_row(0, CFG_QUN_COL_SPEED, 0);   // channel 17 Low
  choose_in_row(0, CFG_QUN_COL_FRMT, 1);    // channel 17 "BRAKES"
  choose_in_row(24, CFG_QUN_COL_FRMT, 2);   // channel 41 "FADEC 0" of the output list
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 3u);
  const struct {
    uint16_t chnl;
    uint8_t speed, code;
  } want[] = {{17, 0, 5}, {17, 1, 1}, {41, 0, 6}};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w[i].product, 25);
    EXPECT_EQ(w[i].side, 0);
    EXPECT_EQ(w[i].unit, CFG_QUN_ITEM_A429);
    EXPECT_EQ(w[i].ver_word, want[i].chnl);
    EXPECT_EQ(w[i].ver_byte, 0);
    ASSERT_EQ(w[i].len, 4u);
    EXPECT_EQ(kf::bytes(w[i].data, w[i].data + 4), (kf::bytes{want[i].speed, want[i].code, 0, 0})) << i;
  }
  EXPECT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
  EXPECT_TRUE(d()->busy);
}

TEST_F(CfgQunA429, UnknownAndTheAirWriteNothing) {
  open(ROW_QUN_A429);
  choose_in_row(0, CFG_QUN_COL_FRMT, uint16_t(d()->in.cnt));   // "UNKNOWN"
  // Speeds are 0 and 1, so 2 is the first value out of range.
  choose_in_row(0, CFG_QUN_COL_SPEED, 2);                      // no such speed
  EXPECT_TRUE(writes().empty());
  EXPECT_FALSE(d()->busy);
  EXPECT_EQ(ctx()->top, page);

  // Gear up: the lockout in force.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  choose_in_row(0, CFG_QUN_COL_FRMT, 1);
  softkey(CFG_QUN_SK_CLR);
  // The answers are delivered although no question is open, which shows that the page checks the
  // lockout again when it would act.
  answer(CFG_UNIT_ANS_OK, CFG_QUN_Q_CLR);
  answer(CFG_UNIT_ANS_OK, CFG_QUN_Q_ACTV);
  EXPECT_TRUE(rqsts().empty()) << "nothing written in the air";
  EXPECT_FALSE(d()->clearing);
  update();
  for (uint8_t r = 0; r < CFG_QUN_SKEYS; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << r;
  EXPECT_NE(page->fld_sel, CFG_QUN_FLD_TABLE);
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgQunA429, ClrNvSendsTheClearAndEndsIncompleteAfterTenSeconds) {
  kf::set_ms(1000);
  open(ROW_QUN_A429);
  softkey(CFG_QUN_SK_CLR);
  answer(CFG_UNIT_ANS_OK, CFG_QUN_Q_CLR);
  ASSERT_TRUE(d()->clearing);
  // Collects what went to I/O process B in the order sent. The packet must come before the
  // transmit request, as the request names the packet by its id alone.
  std::vector<kf::sent> to_b;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_B_TASK && (s.op() == IOP_MSG_PKT || s.op() == IOP_MSG_TX_RQST)) to_b.push_back(s);
  ASSERT_EQ(to_b.size(), 2u);
  iop_pkt_msg pkt;
  memcpy(&pkt, to_b[0].data.data(), std::min(sizeof pkt, to_b[0].data.size()));
  EXPECT_EQ(pkt.id, CFG_QUN_CLR_PKT);
  EXPECT_EQ(kf::bytes(pkt.data, pkt.data + 4), (kf::bytes{0, 0, 0, 0}));
  iop_tx_rqst rq;
  memcpy(&rq, to_b[1].data.data(), sizeof rq);
  EXPECT_EQ(rq.id, CFG_QUN_CLR_PKT);
  EXPECT_EQ(rq.dst_mask, 0x1000u);

  // Keys are swallowed while the clear runs.
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
  // The clear began at 1000 ms, so 5000 ms have passed and the bar stands at 0.5.
  kf::set_ms(6000);
  update();
  EXPECT_TRUE(d()->clearing);
  // The progress page's data is read here and again after the clear ends, as that page stays on
  // top with its final text.
  auto* pg = static_cast<cfg_prgrs_data*>(ctx()->top->data);
  EXPECT_EQ(pg->kind, CFG_PRGRS_OWN);
  EXPECT_NEAR(pg->value, 0.5f, 1e-6);
  // 11001 less 1000 is 10001 ms, the first millisecond past the limit.
  kf::set_ms(11001);
  update();
  EXPECT_FALSE(d()->clearing);
  EXPECT_EQ(pg->kind, CFG_PRGRS_OWN_END);
  EXPECT_LT(pg->value, 0.99f);
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgQunA429, AQuestionOrSoftkeyThePageDidNotAskIsReportedAndIgnored) {
  open(ROW_QUN_A429);
  answer(CFG_UNIT_ANS_OK, 7);
  softkey(9);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_FALSE(d()->clearing);
  // One report for question 7 and one for softkey 9. The empty kill list shows that a stray
  // message does not stop the task.
  EXPECT_EQ(page_reports(), 2u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgQunA429, UnitSelectorOpensOnThePresentUnitAndRefusesAnAbsentOne) {
  set_present(0x2000);
  open(ROW_QUN_A429);
  EXPECT_EQ(d()->unit, 1);
  EXPECT_FALSE(d()->unit_enbl[0]);
  page->fld_sel = CFG_QUN_FLD_UNIT;
  cdp_msg m{};
  // Sends the list's choice message directly, so item 0, the absent unit, reaches the page even
  // though it is disabled.
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  m.data[2] = 0;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(d()->unit, 1) << "QUN1 is not present";
}

}  // namespace

namespace {

TEST_F(CfgQunA429, TheKnobsWalkTheCellsAndTheListWritesTheChoice) {
  open(ROW_QUN_A429);
  key(CDP_KEY_FMS_PRESS);
  ASSERT_EQ(page->fld_sel, CFG_QUN_FLD_UNIT) << "the cursor on, at the unit selector";
  key(CDP_KEY_FMS_CRSR);
  ASSERT_EQ(page->fld_sel, CFG_QUN_FLD_TABLE) << "past the unit selector onto the table";
  update();
  EXPECT_EQ(d()->list.crsr, 0);
  EXPECT_EQ(d()->col, CFG_QUN_COL_SPEED) << "channel 17 has a real format";
  key(CDP_KEY_FMS_CRSR);
  EXPECT_EQ(d()->col, CFG_QUN_COL_FRMT);
  key(CDP_KEY_FMS_CRSR);
  EXPECT_EQ(d()->list.crsr, 1);
  EXPECT_EQ(d()->col, CFG_QUN_COL_FRMT) << "channel 18 is OFF: the format only";
  // Two steps back from channel 18's format: first to channel 17's format, then to its speed.
  // Channel 18's speed is not a stop because the channel is OFF.
  key(CDP_KEY_FMS_CRSR, -2);
  EXPECT_EQ(d()->list.crsr, 0);
  EXPECT_EQ(d()->col, CFG_QUN_COL_SPEED);

  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_B].handler) << "the speed list";
  EXPECT_TRUE(d()->list_open);
  update_top();   // a page takes keys once it has had its first update
  // The list opens on the stored High, item 1, so one step back selects Low, item 0.
  key(CDP_KEY_FMS_VAL, -1);
  key(CDP_KEY_ENT);
  EXPECT_FALSE(d()->list_open);
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].ver_word, 17);
  EXPECT_EQ(kf::bytes(w[0].data, w[0].data + 4), (kf::bytes{0, 5, 0, 0})) << "Low, the format kept";

  // Walking past the last row stays on it.
  kf::clear_sends();
  back();
  page->fld_sel = CFG_QUN_FLD_TABLE;
  // 100 steps exceed the cells that remain. The cursor must stop at row 39, and the view must
  // scroll so that this row is its last.
  key(CDP_KEY_FMS_CRSR, 100);
  EXPECT_EQ(d()->list.crsr, int16_t(CFG_QUN_A429_ROWS - 1));
  EXPECT_EQ(d()->list.first, int16_t(CFG_QUN_A429_ROWS - CFG_QUN_A429_VIS_ROWS));
}

}  // namespace

// ---- QUN RS-485 CONFIGURATION ----

namespace {

enum : uint32_t { ROW_QUN_RS485 = 28, RS485_OFS = 880 };

// Reuses the record and unit setup of the ARINC page; data<>() is read as the RS-485 type here, so
// d() of the base does not fit this page.
class CfgQunRs485 : public CfgQunA429 {
 protected:
  // Sixteen channels of 8 bytes from offset 880, input code then output code. Channel 15 has them
  // at 1000 and 1001, and the block ends at 1008, where the fuel byte stands.
  static void rs485(kf::bytes& rec, uint32_t c, uint8_t in, uint8_t out) {
    rec[RS485_OFS + 8 * c] = in;
    rec[RS485_OFS + 8 * c + 1] = out;
  }
  cfg_qun_rs485_data* d485() const { return data<cfg_qun_rs485_data>(); }
  // Sets the cursor, column and open-list state by hand and then delivers the item, so the page's
  // own checks decide whether it is written.
  void choose_in_chnl(int16_t c, uint8_t col, uint16_t item) {
    page->fld_sel = CFG_QUN_FLD_TABLE;
    d485()->on_table = 1;
    d485()->list.crsr = c;
    d485()->col = col;
    d485()->list_open = 1;
    choose(item);
  }
};

TEST_F(CfgQunRs485, RowsShowSetBesideActiveAndAnUnknownCodeAsUnknown) {
  rs485(set_rec, 0, 1, 3);
  // Input code 9 has no name and must become "UNKNOWN", while the output code 6 beside it stays
  // valid: the two are judged separately.
  rs485(set_rec, 15, 9, 6);
  kf::reg_set(iohub_cnfg_file_get_qun_tag(0), set_rec);
  kf::bytes actv(QUN_REC, 0);
  rs485(actv, 0, 2, 200);
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_QUN1, actv);
  set_present(0);   // both units offered whatever is present
  open(ROW_QUN_RS485);
  // Points into the page's live data, so the same pointer shows the new rows after the update
  // further down.
  const cfg_qun_rs485_row* r = d485()->rows;
  EXPECT_EQ(d485()->unit, 0);
  EXPECT_STREQ(cfg_qun_rs485_frmt_txt(r[0].set_in), "ECS 0");
  EXPECT_STREQ(cfg_qun_rs485_frmt_txt(r[0].set_out), "FYB 0");
  EXPECT_STREQ(r[0].actv_in, "FLAP BUS 0");
  EXPECT_STREQ(r[0].actv_out, "UNKNOWN");
  EXPECT_EQ(r[15].set_in, CFG_QUN_RS485_UNKNOWN);
  EXPECT_EQ(r[15].set_out, 6);
  EXPECT_STREQ(r[15].actv_in, "OFF");
  EXPECT_EQ(r[0].lamp, CFG_IND_OFF) << "no port status: black";

  // The unit's record gone: SET unknown, ACTIVE kept as last read.
  kf::reg_del(iohub_cnfg_file_get_qun_tag(0));
  // With the store gone as well, the last ACTIVE texts must survive while SET falls back to
  // "UNKNOWN".
  kf::iop_drop_store(kf::IOP_STORE_B);
  update();
  EXPECT_EQ(r[0].set_in, CFG_QUN_RS485_UNKNOWN);
  EXPECT_EQ(r[0].set_out, CFG_QUN_RS485_UNKNOWN);
  EXPECT_STREQ(r[0].actv_in, "FLAP BUS 0");
  EXPECT_EQ(page_reports(), 0u);
}

TEST_F(CfgQunRs485, AChoiceWritesItsDirectionAndCodeAndUnknownNothing) {
  open(ROW_QUN_RS485);
  choose_in_chnl(2, CFG_QUN_COL_IN, 4);
  choose_in_chnl(15, CFG_QUN_COL_OUT, 2);
  choose_in_chnl(3, CFG_QUN_COL_IN, CFG_QUN_RS485_UNKNOWN);
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 2u);
  const struct {
    uint16_t chnl;
    uint8_t dir, code;
  } want[] = {{2, 0, 4}, {15, 1, 2}};
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(w[i].product, 25);
    EXPECT_EQ(w[i].side, 1);
    EXPECT_EQ(w[i].unit, CFG_QUN_ITEM_RS485_WR);
    EXPECT_EQ(w[i].ver_word, want[i].chnl);
    ASSERT_EQ(w[i].len, 2u);
    EXPECT_EQ(kf::bytes(w[i].data, w[i].data + 2), (kf::bytes{want[i].dir, want[i].code})) << i;
  }
}

TEST_F(CfgQunRs485, TheAirWritesNothingAndAStraySoftkeyIsReportedWithoutStopping) {
  open(ROW_QUN_RS485);
  softkey(5);
  answer(CFG_UNIT_ANS_OK, 3);
  EXPECT_EQ(page_reports(), 2u);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(ctx()->top, page);

  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  choose_in_chnl(0, CFG_QUN_COL_IN, 1);
  softkey(CFG_UNIT_SK_SET_ACTV);
  // Neither the softkey nor an answer to the activation question may send a request while the
  // lockout holds.
  answer(CFG_UNIT_ANS_OK, CFG_UNIT_Q_ACTV);
  EXPECT_TRUE(rqsts().empty());
  update();
  EXPECT_NE(page->fld_sel, CFG_QUN_FLD_TABLE);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 1), 1);
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgQunRs485, TheKnobsWalkInputThenOutputAndTheListChoosesAFormat) {
  open(ROW_QUN_RS485);
  key(CDP_KEY_FMS_PRESS);
  key(CDP_KEY_FMS_CRSR);
  ASSERT_EQ(page->fld_sel, CFG_QUN_FLD_TABLE);
  // From channel 0's input the three steps go to its output, then channel 1's input, then channel
  // 1's output.
  key(CDP_KEY_FMS_CRSR, 3);
  EXPECT_EQ(d485()->list.crsr, 1);
  EXPECT_EQ(d485()->col, CFG_QUN_COL_OUT);
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_B].handler);
  update_top();
  key(CDP_KEY_FMS_VAL, 1);   // from the stored "OFF" to "ECS 0"
  key(CDP_KEY_ENT);
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].ver_word, 1);
  // Direction 1 for output and code 1, "ECS 0"; the key checked above is channel 1.
  EXPECT_EQ(kf::bytes(w[0].data, w[0].data + 2), (kf::bytes{1, 1}));
}

}  // namespace

// ---- QUN STATUS ----

namespace {

enum : uint32_t { ROW_QUN_STAT = 30, PKT_STS_QUN1 = 218, STS_STORED = 72 };

// Returns the command's standard output, joined from chunks of up to 255 characters. The result is
// empty when the shell cannot be started, and std::stod throws on an empty string, so callers
// check have_units() first.
std::string run_cmd(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, f)) out += buf;
  pclose(f);
  return out;
}
bool have_units() { return system("units -t '1 m' m >/dev/null 2>&1") == 0; }

TEST(QunStat, TemperaturesAreThoseOfGnuUnits) {
  if (!have_units()) GTEST_SKIP() << "GNU units is not installed";
  // Checks the tool itself on a known point before its answers are used as the reference.
  EXPECT_EQ(std::stod(run_cmd("units -t 'tempF(212)' tempC")), 100.0);
  // -40 is where both scales agree and 32 gives 0. The tolerance of 1e-4 allows for single
  // precision and for the digits the tool prints.
  for (float f : {-40.0f, 0.0f, 32.0f, 98.6f, 158.0f, 212.0f, 257.5f}) {
    char cmd[64];
    snprintf(cmd, sizeof cmd, "units -t 'tempF(%.2f)' tempC", double(f));
    EXPECT_NEAR(cfg_qun_f_to_c(f), std::stod(run_cmd(cmd)), 1e-4) << f;
  }
  // The invalid marker must pass through unconverted, or later comparisons with it would fail and
  // it would be shown as a temperature.
  EXPECT_EQ(cfg_qun_f_to_c(CFG_QUN_INVALID), CFG_QUN_INVALID);
}

TEST(QunStat, ModeAndFuelTexts) {
  const char* const modes[] = {"UNKNOWN", "NORMAL", "CONFIGURATION", "SIMULATOR",
                               "TEST",    "BOOT BLOCK", "CODE LOADING", "FAIL"};
  for (uint32_t m = 0; m < 8; ++m) EXPECT_STREQ(cfg_qun_mode_txt(m), modes[m]) << m;
  // Modes past the table fall back to the text of mode 0; likewise fuel codes above 3 fall back to
  // item 0.
  EXPECT_STREQ(cfg_qun_mode_txt(8), "UNKNOWN");
  EXPECT_STREQ(cfg_qun_mode_txt(255), "UNKNOWN");
  const struct {
    uint8_t code;
    uint16_t item;
  } fuels[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {255, 0}};
  for (const auto& f : fuels) EXPECT_EQ(cfg_qun_fuel_item(f.code), f.item) << int(f.code);
}

// A record that counts: status valid, faults on FPGA 2 and RAM, the first identification input
// set, mode NORMAL, 212 and -40 degrees Fahrenheit.
kf::bytes status_rec(uint32_t len) {
  kf::bytes r(len, 0);
  const float max_f = 212.0f, min_f = -40.0f, pwr_a = 27.5f, temp_f = 98.6f, on_time = 1234.5f;
  const uint32_t pwrups = 77;
  // Values are copied in the host's byte order. The offsets must match those the fill function
  // reads; temperatures stand at 0, 4 and 52 in Fahrenheit.
  memcpy(&r[0], &max_f, 4);
  memcpy(&r[4], &min_f, 4);
  memcpy(&r[8], &pwrups, 4);
  memcpy(&r[12], &on_time, 4);
  memcpy(&r[32], &pwr_a, 4);
  memcpy(&r[52], &temp_f, 4);
  r[56] = 1;
  r[58] = 1;
  r[61] = 1;
  r[64] = 1;
  r[68] = 1;
  r[69] = 1;
  // The fail count, expected back as 3.
  r[70] = 3;
  // A 72-byte record ends before this byte, so the test keeps the write inside the buffer.
  if (len > 73) r[73] = 1;   // +12V out of range
  return r;
}

TEST(QunStat, ARecordLightsItsLampsAndAShortOneLeavesTheMissingLampsBlack) {
  cfg_qun_stat s;
  // Without a record the identification lamps are red and the others black, and counts and
  // readings take their no-value marks: 255, 0xFFFFFFFF and CFG_QUN_INVALID.
  cfg_qun_stat_fill(nullptr, 0, false, &s);
  for (uint32_t i = 0; i < CFG_QUN_STAT_LAMPS; ++i)
    EXPECT_EQ(s.lamp[i], i >= CFG_QUN_STAT_SYS_ID ? CFG_IND_FAIL : CFG_IND_OFF) << i;
  EXPECT_EQ(s.fail_cnt, 255);
  EXPECT_STREQ(s.mode, "UNKNOWN");
  for (float v : s.value) EXPECT_EQ(v, CFG_QUN_INVALID);
  EXPECT_EQ(s.pwrup_cnt, 0xFFFFFFFFu);

  const kf::bytes full = status_rec(IOP_QUN_STS_MAX);
  cfg_qun_stat_fill(full.data(), full.size(), true, &s);
  const uint16_t G = CFG_IND_ON, R = CFG_IND_FAIL, B = CFG_IND_OFF;
  // Red stands at positions 1 and 2, FPGA 2 and RAM; a fault byte of 0 gives green.
  const std::vector<uint16_t> main_want = {G, R, R, G, G, G, G, G};
  for (uint32_t i = 0; i < CFG_QUN_STAT_MAIN; ++i) EXPECT_EQ(s.lamp[i], main_want[i]) << i;
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_MAIN], G) << "SYS VOLT FLGS VAL";
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_MAIN + 2], R) << "+12V";
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_MAIN + 1], G) << "+28V";
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_SYS_ID], G);
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_SYS_ID + 1], B);
  EXPECT_EQ(s.fail_cnt, 3);
  EXPECT_STREQ(s.mode, "NORMAL");
  // 212 degrees Fahrenheit comes out as 100 Celsius, -40 stays -40, and 98.6 below gives 37.
  EXPECT_FLOAT_EQ(s.value[0], 100.0f);
  EXPECT_FLOAT_EQ(s.value[1], -40.0f);
  EXPECT_EQ(s.pwrup_cnt, 77u);
  EXPECT_FLOAT_EQ(s.value[3], 1234.5f);
  EXPECT_FLOAT_EQ(s.value[4], 27.5f);
  EXPECT_NEAR(s.value[6], 37.0f, 1e-4);

  // The packet as the store carries it now, 72 bytes: the voltage range lamps stay black.
  const kf::bytes part = status_rec(STS_STORED);
  cfg_qun_stat_fill(part.data(), part.size(), true, &s);
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_MAIN], G) << "byte 69 is in the packet";
  // A missing byte must not be taken for 0, since 0 means in range and would light the lamp green,
  // as it does for +28V in the full record.
  for (uint32_t i = CFG_QUN_STAT_MAIN + 1; i < CFG_QUN_STAT_SYS_ID; ++i) EXPECT_EQ(s.lamp[i], B) << i;

  // A status-valid byte of 0 discards the record.
  kf::bytes off = full;
  // The remaining bytes are still filled, so the red identification lamp and the "UNKNOWN" mode
  // come from this one byte.
  off[68] = 0;
  cfg_qun_stat_fill(off.data(), off.size(), true, &s);
  EXPECT_EQ(s.lamp[CFG_QUN_STAT_SYS_ID], R);
  EXPECT_STREQ(s.mode, "UNKNOWN");
}

class CfgQunStat : public CfgQunA429 {
 protected:
  cfg_qun_stat_data* ds() const { return data<cfg_qun_stat_data>(); }
};

TEST_F(CfgQunStat, ThePageReadsTheStoredPacketAndTheFuelOfTheChosenUnit) {
  // Replaces the store of SetUp, which had no status packets: 218 and 223 are the status of the
  // two units, 226 and 227 their configuration records.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_STS_QUN1, STS_STORED, 0, 0}, {223, STS_STORED, 0, 0},
                                                  {PKT_QUN1, QUN_REC, 0, 0}, {227, QUN_REC, 0, 0}}),
            nullptr);
  kf::bytes cnfg(QUN_REC, 0);
  // The fuel code is read from the reported configuration record at byte 1008, not from the status
  // packet, so it shows before a status arrives.
  cnfg[1008] = 2;   // Jet B
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_QUN1, cnfg);
  open(ROW_QUN_STAT);
  EXPECT_EQ(ds()->fuel, 2);
  EXPECT_EQ(page->fld_flags[1], 2) << "the fuel shown, never selectable";
  EXPECT_EQ(ds()->stat.lamp[CFG_QUN_STAT_SYS_ID], CFG_IND_FAIL) << "no record yet";

  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS_QUN1, status_rec(STS_STORED));
  update();
  EXPECT_STREQ(ds()->stat.mode, "NORMAL");
  EXPECT_FLOAT_EQ(ds()->stat.value[0], 100.0f);
  EXPECT_EQ(ds()->stat.lamp[CFG_QUN_STAT_SYS_ID], CFG_IND_ON);
  uint8_t buf68[68];
  EXPECT_TRUE(iop_qun_cnfg_is_rcvd(0, buf68)) << "the 68-byte read and its mark from the same packet";

  // QUN2: nothing reported, fuel of an unreadable record "AV gas".
  page->fld_sel = 0;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  // Item 1 selects the second unit, for which neither packet has been stored. Its fuel falls back
  // to 0 and the first unit's values must not remain.
  m.data[2] = 1;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(ds()->unit, 1);
  EXPECT_EQ(ds()->fuel, 0);
  EXPECT_STREQ(ds()->stat.mode, "UNKNOWN");
  EXPECT_TRUE(rqsts().empty()) << "the page writes nothing";
  EXPECT_EQ(page_reports(), 0u);
}

// The lit box of what is drawn on the cleared canvas; x0 -1 when nothing is.
struct lit_box {
  int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
};
// Scans the whole canvas row by row, so y0 is set at the first lit row and y1 ends at the last.
// Pixels are found through stride, which need not equal the width. Clear the canvas before
// drawing, or older pixels widen the box.
lit_box lit_on_canvas() {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  lit_box b;
  for (int y = 0; y < bm->height; ++y)
    for (int x = 0; x < bm->width; ++x) {
      if (cfg_pixel_is_blank(bm->pixels[y * bm->stride + x], {})) continue;
      if (b.x0 < 0 || x < b.x0) b.x0 = x;
      if (x > b.x1) b.x1 = x;
      if (b.y0 < 0) b.y0 = y;
      b.y1 = y;
    }
  return b;
}

// Every caption, drawn alone where the page draws it, and its lamp's box, drawn alone, do not
// meet: a blank column or more stays between them ("STATUS FLGS VALID", "+2.5V PWR RANGE #1" and
// others are wider than the 153 pixels the lamps' places leave them). The captions keep their
// places; a lamp stands 153 right of its caption or, only when the caption needs it, further
// right, still before the next column's caption and inside its frame.
TEST_F(CfgQunStat, NoLampCoversItsCaption) {
  open(ROW_QUN_STAT);
  constexpr uint32_t LBL_STYLE = 0x082F;
  // The columns are 246 pixels apart (38, 284, 530, 776), and the frame runs from 19 to 1005.
  constexpr int COLUMNS[] = {38, 284, 530, 776}, PITCH = 246, FRAME_END = 19 + 986, LAMP = 12;
  for (uint32_t i = 0; i < CFG_QUN_STAT_LAMPS; ++i) {
    const cfg_qun_lamp_place p = cfg_qun_lamp_at(i);
    ASSERT_NE(std::find(std::begin(COLUMNS), std::end(COLUMNS), p.caption_x), std::end(COLUMNS)) << p.caption;
    EXPECT_GE(p.x, p.caption_x + 153) << p.caption;
    EXPECT_EQ(p.y + 10, p.caption_y) << p.caption;
    cfg_clear_canvas();
    cfg_pg_draw_text(ctx(), p.caption_x, p.caption_y, LBL_STYLE, p.caption, 0);
    const lit_box c = lit_on_canvas();
    cfg_clear_canvas();
    cfg_pg_draw_ind(ctx(), p.x, p.y, CFG_IND_FAIL);
    const lit_box l = lit_on_canvas();
    ASSERT_GE(c.x0, 0) << p.caption << " is not drawn";
    ASSERT_GE(l.x0, 0) << p.caption << "'s lamp is not drawn";
    EXPECT_EQ(l.x1 - l.x0 + 1, LAMP) << p.caption;
    EXPECT_EQ(l.y1 - l.y0 + 1, LAMP) << p.caption;
    // The two boxes must share at least one row; without that, comparing their x ranges would
    // prove nothing about a collision.
    ASSERT_TRUE(c.y0 <= l.y1 && l.y0 <= c.y1) << p.caption << ": caption and lamp on one line";
    // Leaves one blank column at least: a caption whose last pixel is at 190 needs its lamp to
    // start at 192 or later.
    EXPECT_LT(c.x1 + 1, l.x0) << p.caption << " [" << c.x0 << ", " << c.x1 << "] meets its lamp at " << l.x0;
    // In the first column the lamp must end before 284. In the last one 776 + 246 is 1022, past
    // the frame, so the limit there is 1003, inside the 2-pixel line.
    EXPECT_LT(l.x1, std::min(p.caption_x + PITCH, FRAME_END - 2)) << p.caption;
    // Applies to a lamp shifted from its normal place: it may start at most 8 pixels after the
    // caption's last one.
    if (l.x0 > p.caption_x + 153) EXPECT_LE(l.x0 - c.x1, 8) << p.caption << ": moved further than it needs";
  }
  // An index one past the last lamp gives an empty caption and does not read beyond the table.
  EXPECT_STREQ(cfg_qun_lamp_at(CFG_QUN_STAT_LAMPS).caption, "");
}

// The value boxes, drawn on a canvas filled with a marker first, stay inside the lines of their
// frames: nothing the page draws on the rows of MAIN STATUS, HARDWARE STATISTICS or ANALOG reaches
// a frame's edge (the power-on time's box crossed the right edge of HARDWARE STATISTICS and cut
// its line). The values are as wide as the boxes hold them: four-digit hours of power-on time,
// five-digit counts, negative four-digit temperatures.
TEST_F(CfgQunStat, EveryValueBoxStandsInsideItsFrame) {
  // Uses the full record size, because the packet in the 72-byte store would leave the bytes
  // behind it unread.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_STS_QUN1, IOP_QUN_STS_MAX, 0, 0}}), nullptr);
  kf::bytes rec = status_rec(IOP_QUN_STS_MAX);
  const float temp_f = -1234.5f, on_time = 9999.99f, pwr = 12345.67f;
  const uint32_t pwrups = 99999;
  for (uint32_t at : {0u, 4u, 52u}) memcpy(&rec[at], &temp_f, 4);
  memcpy(&rec[8], &pwrups, 4);
  memcpy(&rec[12], &on_time, 4);
  memcpy(&rec[32], &pwr, 4);
  memcpy(&rec[36], &pwr, 4);
  rec[70] = 254;
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_STS_QUN1, rec);
  open(ROW_QUN_STAT);
  // Confirms that the wide values reached the page; otherwise the boxes would be measured with
  // short texts or none.
  ASSERT_FLOAT_EQ(ds()->stat.value[3], on_time);

  // Fills the visible pixels with one value, so a pixel that no longer holds it was drawn by the
  // update. Background painted by a value box counts too, which a test for lit pixels would miss.
  constexpr uint8_t MARK = 7;
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  for (int y = 0; y < bm->height; ++y) memset(bm->pixels + y * bm->stride, MARK, size_t(bm->width));
  // Without this the update would draw the frames too, and their own lines would count as pixels
  // outside.
  page->full_fill = 0;
  update();   // the values and lamps alone, no frames

  struct frame {
    const char* caption;
    int x, y, w, h;
  } const frames[] = {{"MAIN STATUS", 19, 106, 986, 103},
                      {"HARDWARE STATISTICS", 19, 233, 986, 85},
                      {"ANALOG", 19, 469, 986, 85}};
  constexpr int LINE = 2;
  // Takes the rows of one frame over the full canvas width, so a box that crosses the right edge
  // is caught beyond the frame as well as on its line.
  for (const frame& f : frames) {
    int outside = 0, right = -1;
    for (int y = f.y; y < f.y + f.h; ++y)
      for (int x = 0; x < bm->width; ++x) {
        if (bm->pixels[y * bm->stride + x] == MARK) continue;
        right = std::max(right, x);
        // The inside leaves out the 2-pixel line: for x from 19 with width 986 it is 21 to 1002.
        const bool in = x >= f.x + LINE && x < f.x + f.w - LINE && y >= f.y + LINE && y < f.y + f.h - LINE;
        // Counts each stray pixel but prints the first three alone, so a wide overrun does not
        // flood the output.
        if (!in && ++outside <= 3) ADD_FAILURE() << f.caption << ": drawn at (" << x << ", " << y << ")";
      }
    EXPECT_EQ(outside, 0) << f.caption;
    // Guards against an empty pass: something must be drawn at 513 or further right, as 19 + 986 -
    // 492 is 513.
    EXPECT_GE(right, f.x + f.w - 2 * 246) << f.caption << ": its last column's value is drawn";
  }
}

}  // namespace
