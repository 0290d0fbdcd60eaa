// VAH / KAZ CALIBRATION on the kernel test double: the checklist and CALIBRATE, the unit's start
// commands, its readiness, guidance and verdicts from the calibration store, the 20-second answer
// limit, the result rows, the simulated unit's run table and the service sequence. A stand-in of
// I/O process B applies the page's 0x8008 posts to the calibration store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit_fixture.h"
#include "cfgdisp_vah.h"
#include "iohub_pkt_intf.h"
#include "iop_vah_intf.h"
#include "gfx_bm.h"

namespace {

enum : uint32_t { ROW_VAH = 37 };
enum : uint16_t { KEY_ENT = 33, KEY_INNER = 56, KEY_OUTER = 57 };
// These are positions in the procedure list. The codes the page and the unit use differ: positions
// 0 to 4 stand for codes 2, 0, 1, 5 and 6, as the table in the readiness test shows.
enum : uint8_t { PROC_LEVEL = 0, PROC_MAG = 1, PROC_HDG = 2, PROC_RUNUP = 3, PROC_INTF = 4 };

// Where the store keeps an answer of a unit: its valid byte, its data and size.
struct slot {
  // Both offsets count from the start of the unit's own block, not from the start of the region.
  uint32_t answer, flag_at, at, size;
};
// The data fields do not overlap: answer 16 fills bytes 20 to 63, answer 1 bytes 64 to 67, answer
// 19 bytes 68 to 95, answer 0 bytes 96 and 97, and answer 3 bytes 98 and 99.
constexpr slot SLOTS[] = {{0, 13, 96, 2}, {1, 2, 64, 4}, {2, 6, 5, 1}, {3, 14, 98, 2}, {16, 1, 20, 44}, {19, 8, 68, 28}};
// Gives null for an answer that is not in the table. has_answer uses the result directly, so it
// may be called with tabled answers only.
const slot* slot_of(uint32_t a) {
  for (const slot& s : SLOTS)
    if (s.answer == a) return &s;
  return nullptr;
}

// Whether anything is drawn in the screen area (x, y, w, h) of the CALIBRATION PROCEDURE frame: a
// pixel that differs from the frame's empty inside at its lower right.
bool area_drawn(int x, int y, int w, int h) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  // A missing bitmap or another pixel depth also gives false, so a check for an empty area means
  // something only next to one that expects a drawn area.
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  // With 8 bits per pixel one byte is one pixel, so the index is row times stride plus column: row
  // 700, column 980 serves as the empty background.
  const uint8_t bg = bm->pixels[700 * bm->stride + 980];
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      if (bm->pixels[r * bm->stride + c] != bg) return true;
  return false;
}

class CfgVah : public CfgUnitPage {
 protected:
  void SetUp() override {
    // The base fixture comes first because the region and the store built below belong to the
    // double it sets up.
    CfgUnitPage::SetUp();
    rgn = kf::iop_build_region(IOP_VAH_INTF_PATH, IOP_VAH_INTF_SIZE);
    ASSERT_NE(rgn, nullptr);
    // Runs after the region is built, so that the interface finds it.
    iop_vah_intf_init();
    // Packets 94 and 95 hold 8 bytes, of which the first test fills 94 with the lamps' status
    // words. Packets 121 and 123 hold 48 bytes and carry the commands of the two units.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{94, 8}, {95, 8}, {121, 48, 1}, {123, 48, 1}}), nullptr);
    applied = 0;
  }
  void TearDown() override {
    // The service keys and the simulated passcode outlast a page, so they are dropped here or a
    // later test would start with them.
    cfg_vah_set_service_seq(nullptr);
    cfg_vah_set_sim_passcode(nullptr);
    CfgUnitPage::TearDown();
  }
  // The unit's answer a in the store, as I/O process B keeps it.
  void set_answer(uint32_t unit, uint32_t a, const kf::bytes& v) {
    const slot* s = slot_of(a);
    ASSERT_NE(s, nullptr);
    uint8_t* u = rgn + IOP_VAH_UNIT_SIZE * unit;
    // The whole field is zeroed first, so a short value leaves nothing of an older answer behind,
    // and a long one is cut at the field's size. The valid byte is set last, once the data is
    // complete.
    memset(u + s->at, 0, s->size);
    memcpy(u + s->at, v.data(), v.size() < s->size ? v.size() : s->size);
    u[s->flag_at] = 1;
  }
  bool has_answer(uint32_t unit, uint32_t a) const { return rgn[IOP_VAH_UNIT_SIZE * unit + slot_of(a)->flag_at] == 1; }
  // The page's posts to I/O process B since the last call, applied to the store: a set or a clear.
  struct posted {
    uint8_t unit, answer, flag;
  };
  // applied remembers how far the list of sends has been worked through. After kf::clear_sends it
  // has to go back to 0, or new posts below the old position would be passed over.
  std::vector<posted> apply_posts() {
    std::vector<posted> out;
    const auto& s = kf::sends();
    for (; applied < s.size(); ++applied) {
      const kf::sent& m = s[applied];
      // The flag sits in byte 52, hence the least size of 53. The data starts at byte 8, which
      // leaves 44 bytes before the flag, exactly the size of the largest answer, 16.
      if (m.to != IOP_B_TASK || m.op() != IOP_VAH_MSG_ITEM || m.data.size() < 53) continue;
      const posted p = {m.data[4], m.data[5], m.data[52]};
      out.push_back(p);
      const slot* sl = slot_of(p.answer);
      // A post for an answer outside the table or for a unit above 1 is still reported to the
      // caller but changes nothing in the store.
      if (!sl || p.unit > 1) continue;
      uint8_t* u = rgn + IOP_VAH_UNIT_SIZE * p.unit;
      // A set copies the data before the valid byte goes to 1; a clear just resets the valid byte
      // and leaves the old data in place.
      if (p.flag) memcpy(u + sl->at, &m.data[8], sl->size);
      u[sl->flag_at] = p.flag;
    }
    return out;
  }
  // The posts are applied after the update, so an answer the page has cleared is gone from the
  // store before the next update could take it a second time.
  void step() {
    update();
    apply_posts();
  }
  // The unit's calibration commands {sub-command, data} since the sends were cleared.
  static std::vector<kf::bytes> unit_cmds(uint16_t id = 121) {
    std::vector<kf::bytes> r;
    for (const kf::sent& s : kf::sends()) {
      if (s.op() != IOP_MSG_PKT || s.data.size() < 20) continue;
      // Length and packet number stand low byte first at 8 and 10, and the payload starts at 16.
      // The size check above covers the shortest payload of 4 bytes: 16 + 4 = 20.
      const uint16_t len = uint16_t(s.data[8] | s.data[9] << 8), at = uint16_t(s.data[10] | s.data[11] << 8);
      // The mark is left out of the result, so what remains is the sub-command, a two-byte data
      // length and the data. A payload of 4 bytes gives the 3 bytes {19, 0, 0}.
      if (at == id && len >= 4 && s.data[16] == IOP_VAH_CMD_MARK)
        r.push_back(kf::bytes(s.data.begin() + 17, s.data.begin() + 16 + len));
    }
    return r;
  }
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    // One byte is enough for the short lists of this page; the high byte of the item stays 0.
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
    apply_posts();
  }
  void ent_on(uint8_t fld) {
    page->fld_sel = fld;
    key(KEY_ENT);
    apply_posts();
  }
  // ENT on row r of the checklist or the statements' table.
  void tick(uint8_t tbl, uint32_t r) {
    auto* d = data<cfg_vah_data>();
    // The table's cursor is placed on the row first, since ENT works on the row under it. A second
    // call on the same row takes the tick away again.
    cfg_tick_list_to(tbl == CFG_VAH_F_CHECK ? &d->check_tbl : &d->stmt_tbl, int32_t(r));
    ent_on(tbl);
  }
  // Ticks every checklist row and presses CALIBRATE.
  void start(uint8_t proc) {
    choose(CFG_VAH_F_PROC, proc);
    // The number of checklist rows depends on the procedure, so it is read after the choice and
    // one update.
    update();
    auto* d = data<cfg_vah_data>();
    for (uint32_t r = 0; r < d->check_n; ++r) tick(CFG_VAH_F_CHECK, r);
    // Field flags of 3 mean that the cursor can enter the field, 2 that it is shown but cannot be
    // entered, and 0 that it is off.
    ASSERT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 3);
    ent_on(CFG_VAH_F_CALIB);
    step();
  }
  std::string prompt() { return data<cfg_vah_data>()->prompt ? data<cfg_vah_data>()->prompt : ""; }
  // Moves the clock and nothing else; the page notices the new time at the next step().
  void later(uint32_t ms) { kf::set_ms(kf::ms() + ms); }
  // A variable that was never written reads as 0, the same as after the page has closed.
  uint8_t var49() { return kf::var_get(49).empty() ? 0 : kf::var_get(49)[0]; }

  // Start of the calibration store, where the block of unit u begins at u times IOP_VAH_UNIT_SIZE.
  uint8_t* rgn = nullptr;
  size_t applied = 0;
};

TEST_F(CfgVah, OpeningSetsVariable49AndClearsTheUnitsAnswers) {
  // Stored before the page opens, so it counts as an answer left from earlier. The opening clears
  // the other answers of the unit but not this one.
  set_answer(0, CFG_VAH_A_INTF, kf::bytes(28, 1));
  open(ROW_VAH);
  EXPECT_EQ(var49(), 2);
  const auto p = apply_posts();
  std::vector<uint8_t> cleared;
  // The order of the clears is part of the expectation, not just which answers are cleared.
  for (const posted& x : p)
    if (x.flag == 0 && x.unit == 0) cleared.push_back(x.answer);
  EXPECT_EQ(cleared, (std::vector<uint8_t>{0, 3, 1, 2, 16}));
  EXPECT_TRUE(has_answer(0, CFG_VAH_A_INTF)) << "answer 19 stays";
  auto* d = data<cfg_vah_data>();
  EXPECT_EQ(d->code, 2) << "PITCH / ROLL OFFSET";
  EXPECT_EQ(d->check_n, 2);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 2);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_PASS], 0);
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF);
  // The status word lights the lamps; another unit starts dark again and clears its own answers.
  const uint32_t sts[2] = {0, (1u << 18) | (1u << 16)};
  // The first word is 0 and the second has bits 16 and 18 set: lamps 0 and 2 light, while lamp 1
  // shows a failure.
  kf::iop_store_pkt(kf::IOP_STORE_B, 94, kf::bytes(reinterpret_cast<const uint8_t*>(sts), reinterpret_cast<const uint8_t*>(sts) + 8));
  update();
  EXPECT_EQ(d->lamp[0], CFG_IND_ON);
  EXPECT_EQ(d->lamp[1], CFG_IND_FAIL);
  EXPECT_EQ(d->lamp[2], CFG_IND_ON);
  // Unit 1 gets two old answers before it is chosen: the result must go, answer 19 must stay, as
  // at the opening for unit 0.
  set_answer(1, CFG_VAH_A_RESULT, {2, 6});
  set_answer(1, CFG_VAH_A_INTF, kf::bytes(28, 1));
  choose(CFG_VAH_F_UNIT, 1);
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF);
  EXPECT_FALSE(has_answer(1, CFG_VAH_A_RESULT));
  EXPECT_TRUE(has_answer(1, CFG_VAH_A_INTF));
  to_page(CDP_OP_CLOSE);
  EXPECT_EQ(var49(), 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, EveryChecklistRowTickedMakesCalibrateSelectable) {
  open(ROW_VAH);
  choose(CFG_VAH_F_PROC, PROC_INTF);
  auto* d = data<cfg_vah_data>();
  ASSERT_EQ(d->check_n, 5);
  for (uint32_t r = 0; r < 5; ++r) {
    EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 2) << r;
    tick(CFG_VAH_F_CHECK, r);
    EXPECT_EQ(d->check_tick[r], 1);
    if (r < 4) {
      EXPECT_EQ(page->fld_sel, CFG_VAH_F_CHECK) << "ENT ticks the row and moves on to the next";
      EXPECT_EQ(d->check_tbl.st.crsr, int16_t(r + 1));
    } else {
      EXPECT_EQ(page->fld_sel, CFG_VAH_F_CALIB) << "past the last row the cursor goes on to CALIBRATE";
    }
  }
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 3);
  tick(CFG_VAH_F_CHECK, 2);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 2) << "one row unticked";
  // Ticks row 2 again, as CALIBRATE has to be selectable for the ENT below.
  tick(CFG_VAH_F_CHECK, 2);
  kf::clear_sends();
  applied = 0;
  ent_on(CFG_VAH_F_CALIB);
  const auto c = unit_cmds();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], (kf::bytes{19, 0, 0})) << "start command 17: sub-command 19, no data";
  EXPECT_EQ(d->run, CFG_VAH_STARTED);
  step();
  EXPECT_EQ(prompt(), "...WAITING...");
  // While the page waits for the unit no field holds the cursor, and the unit list is shown but
  // cannot be entered.
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_UNIT], 2);
  // The knobs cannot leave the page while the procedure is under way.
  const cdp_page_inst* before = ctx()->top;
  key(KEY_INNER, 1);
  key(KEY_OUTER, 1);
  EXPECT_EQ(ctx()->top, before);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, EachProcedureStartsWithItsOwnCommand) {
  struct start_cmd {
    // The sub-command cannot be worked out by adding one to the command number: 7 goes out as 8
    // and 14 as 15, but 17 goes out as 19.
    uint8_t proc;
    uint8_t sub;   // the calibration sub-command of the start command
  };
  // Start commands 7, 4, 5, 14 and 17.
  for (const start_cmd& c : {start_cmd{PROC_LEVEL, 8}, start_cmd{PROC_MAG, 5}, start_cmd{PROC_HDG, 6},
                             start_cmd{PROC_RUNUP, 15}, start_cmd{PROC_INTF, 19}}) {
    SCOPED_TRACE(int(c.proc));
    // Every round sets up and tears down by hand, so each procedure meets a fresh page and no run
    // is left over. If an ASSERT leaves the loop early, the fixture's own TearDown still cleans
    // up.
    SetUp();
    open(ROW_VAH);
    choose(CFG_VAH_F_PROC, c.proc);
    for (uint32_t r = 0; r < data<cfg_vah_data>()->check_n; ++r) tick(CFG_VAH_F_CHECK, r);
    kf::clear_sends();
    applied = 0;
    ent_on(CFG_VAH_F_CALIB);
    const auto cmds = unit_cmds();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0], (kf::bytes{c.sub, 0, 0}));
    EXPECT_TRUE(unit_cmds(123).empty()) << "the other unit's packet";
    TearDown();
  }
}

TEST_F(CfgVah, ReadinessStartsTheProcedureOrShowsWhyNot) {
  struct ready {
    uint8_t proc, status;
    const char* prompt;
    uint8_t run;
  };
  const ready READY[] = {
      {PROC_RUNUP, 9, "TEST COMPLETE?", CFG_VAH_RUNNING},   {PROC_LEVEL, 9, "CONFIRM AIRCRAFT IS LEVEL", CFG_VAH_RUNNING},
      {PROC_RUNUP, 1, "AIRCRAFT IN MOTION", CFG_VAH_IDLE},  {PROC_LEVEL, 7, "PASSCODE ERROR", CFG_VAH_IDLE},
      {PROC_RUNUP, 8, "SENSOR UNAVAILABLE", CFG_VAH_IDLE},  {PROC_RUNUP, 12, "CALIBRATION ERROR", CFG_VAH_IDLE},
  };
  // Indexed by the position in the procedure list. The readiness answer is the pair of this code
  // and a status; of the statuses tried here, 9 lets the procedure go on and the others end it
  // with a reason.
  static const uint8_t CODE[5] = {2, 0, 1, 5, 6};
  for (const ready& r : READY) {
    SCOPED_TRACE(r.prompt);
    SetUp();
    open(ROW_VAH);
    start(r.proc);
    set_answer(0, CFG_VAH_A_READY, {CODE[r.proc], r.status});
    step();
    auto* d = data<cfg_vah_data>();
    EXPECT_EQ(prompt(), r.prompt);
    EXPECT_EQ(d->run, r.run);
    // The page posts a clear once it has read the answer, and step() applies that post to the
    // store.
    EXPECT_FALSE(has_answer(0, CFG_VAH_A_READY)) << "taken once";
    // Any readiness, good or bad, ends the wait, so no time limit is left running.
    EXPECT_EQ(d->deadline, 0u);
    if (r.run == CFG_VAH_IDLE) {
      // After a refusal the cursor rests on the prompt, where ENT acknowledges it and leads back
      // to the choice.
      EXPECT_EQ(page->fld_sel, CFG_VAH_F_PROMPT);
    }
    TearDown();
  }
}

TEST_F(CfgVah, NoAnswerWithinTwentySecondsShowsNoResponse) {
  open(ROW_VAH);
  start(PROC_RUNUP);
  // start() does not move the clock, so the time counts from the press of CALIBRATE: at 19999 ms
  // the page still waits, and at 20000 ms the limit is reached.
  later(19999);
  step();
  EXPECT_EQ(prompt(), "...WAITING...");
  later(1);
  step();
  auto* d = data<cfg_vah_data>();
  EXPECT_EQ(prompt(), "NO RESPONSE");
  EXPECT_EQ(d->run, CFG_VAH_IDLE);
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_PROMPT);
  // ENT on it: back to choosing.
  ent_on(CFG_VAH_F_PROMPT);
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_UNIT);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_UNIT], 3);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 2);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_PROMPT], 0);
  // The ticks are gone as well, so the checklist has to be gone through again before another
  // start.
  EXPECT_EQ(d->check_tick[0], 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, AnAnswerOfAnotherProcedureIsLoggedAndDropped) {
  open(ROW_VAH);
  start(PROC_RUNUP);
  const size_t logged = kf::logs().size();
  // Code 2 is pitch and roll, while the engine run-up under way has code 5. Status 9 would start
  // the procedure if the code were not compared first.
  set_answer(0, CFG_VAH_A_READY, {2, 9});
  step();
  EXPECT_EQ(kf::logs().size(), logged + 1);
  EXPECT_EQ(data<cfg_vah_data>()->run, CFG_VAH_STARTED) << "nothing taken from it";
  EXPECT_EQ(prompt(), "...WAITING...");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, RunUpAndInterferenceResultsFillTheirRows) {
  open(ROW_VAH);
  start(PROC_RUNUP);
  set_answer(0, CFG_VAH_A_READY, {5, 9});
  step();
  kf::clear_sends();
  applied = 0;
  ent_on(CFG_VAH_F_PROMPT);
  ASSERT_EQ(unit_cmds().size(), 1u);
  EXPECT_EQ(unit_cmds()[0], (kf::bytes{17, 0, 0})) << "TEST COMPLETE: command 15";
  // Status bits 2 and 5 (rows 0 and 3) set; row 3 a roll rate of 0.5 rad/s.
  kf::bytes r(44, 0);
  // Row r of the run-up result fails with status bit r + 2, and its value stands at byte 4 + 4r:
  // row 0 at byte 4 and row 3 at byte 16.
  const uint32_t sts = (1u << 2) | (1u << 5);
  // The values arrive in SI units and are shown converted: 9.80665 m/s² is 1.00 g, and 0.5 rad/s
  // times 57.29578 is 28.65 degrees per second.
  const float x = 9.80665f, rate = 0.5f;
  memcpy(&r[0], &sts, 4);
  memcpy(&r[4], &x, 4);
  memcpy(&r[16], &rate, 4);
  set_answer(0, CFG_VAH_A_RUNUP, r);
  step();
  auto* d = data<cfg_vah_data>();
  EXPECT_EQ(prompt(), "ENGINE RUN-UP TEST FAILED");
  ASSERT_EQ(d->res_n, 10);
  EXPECT_STREQ(d->res_txt[0], "FAIL:  1.00 g");
  EXPECT_STREQ(d->res_txt[1], "PASS:  0.00 g");
  EXPECT_STREQ(d->res_txt[3], "FAIL:  28.65 \x91/sec");
  // With ten result rows the table takes the cursor so that the rows can be walked; the three rows
  // of the interference test below leave it at 2.
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_RES], 3);
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_RES);
  key(KEY_OUTER, 3);
  EXPECT_EQ(d->res_tbl.st.crsr, 3) << "the knob walks the result rows";
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_RES);
  // The interference test: a clean and a failed axis, in milligauss.
  ent_on(CFG_VAH_F_PROMPT);
  start(PROC_INTF);
  set_answer(0, CFG_VAH_A_READY, {6, 9});
  step();
  ent_on(CFG_VAH_F_PROMPT);
  kf::bytes f(28, 0);
  // In this answer bit 2 marks the second axis, whereas in the run-up result the same bit marks
  // row 0.
  const uint32_t flags = 1u << 2;
  // The deviations are in tesla, and one tesla is 10,000,000 mGauss: 1.5e-7 gives 1.5 and 2.5e-6
  // gives 25. Flags, three deviations and three times make up the 28 bytes.
  const float dev[3] = {1.5e-7f, 2.5e-6f, 0}, at[3] = {0.3f, 12.75f, 0};
  memcpy(&f[0], &flags, 4);
  memcpy(&f[4], dev, 12);
  memcpy(&f[16], at, 12);
  set_answer(0, CFG_VAH_A_INTF, f);
  step();
  EXPECT_EQ(prompt(), "MAG INTERFERENCE TEST FAILED");
  ASSERT_EQ(d->res_n, 3);
  EXPECT_STREQ(d->res_txt[0], "PASS:  001.500 mGauss at 000.30 sec");
  EXPECT_STREQ(d->res_txt[1], "FAIL:  025.000 mGauss at 012.75 sec");
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_RES], 2);
  EXPECT_FALSE(has_answer(0, CFG_VAH_A_INTF));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, SimulatedUnitFollowsTheRunTable) {
  // Set before the page opens, which then takes the unit as simulated and produces the unit's
  // answers itself.
  kf::reg_hw_set(1, 1);
  open(ROW_VAH);
  ASSERT_TRUE(data<cfg_vah_data>()->simulated);
  // Pitch and roll, run 0: ready 2 s after CALIBRATE, then "CALIBRATION ERROR" 2 s after the
  // confirmation.
  start(PROC_LEVEL);
  later(1000);
  step();
  EXPECT_EQ(data<cfg_vah_data>()->run, CFG_VAH_STARTED);
  later(1000);
  // Two steps are needed: the simulated answer is posted in the first and reaches the store after
  // it, so the page reads it in the second.
  step();
  step();
  ASSERT_EQ(data<cfg_vah_data>()->run, CFG_VAH_RUNNING);
  EXPECT_EQ(prompt(), "CONFIRM AIRCRAFT IS LEVEL");
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_PROMPT], 2);
  // The prompt can be confirmed only after the three statements are ticked, just as CALIBRATE
  // waits for the checklist.
  for (uint32_t s = 0; s < 3; ++s) tick(CFG_VAH_F_STMT, s);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_PROMPT], 3);
  ent_on(CFG_VAH_F_PROMPT);
  later(2000);
  step();
  step();
  EXPECT_EQ(prompt(), "CALIBRATION ERROR");
  // The verdict stands alone: the statements are gone from the screen and no end of the longer
  // prompt before it is left beside it.
  EXPECT_FALSE(area_drawn(180, 590, 400, 80)) << "the statements left on the screen";
  EXPECT_FALSE(area_drawn(420, 730, 200, 26)) << "the end of CONFIRM AIRCRAFT IS LEVEL left beside the verdict";
  EXPECT_TRUE(area_drawn(186, 730, 100, 26)) << "the verdict";
  // The engine run-up from its first run (a procedure chosen from the list starts the table again):
  // runs 0 to 2 are processing errors, run 3 fails rows 0, 2, 4, 5, 8 and 9.
  ent_on(CFG_VAH_F_PROMPT);
  const char* const PROMPTS[4] = {"ERROR PROCESSING INERTIAL AND MAGNETIC MEASUREMENTS",
                                  "ERROR PROCESSING INERTIAL MEASUREMENTS", "ERROR PROCESSING MAGNETIC MEASUREMENTS",
                                  "ENGINE RUN-UP TEST FAILED"};
  for (uint32_t run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    if (run == 0) {
      start(PROC_RUNUP);
    } else {
      // Later runs tick the rows directly instead of calling start(), whose choice from the list
      // would take the run table back to run 0.
      for (uint32_t r = 0; r < data<cfg_vah_data>()->check_n; ++r) tick(CFG_VAH_F_CHECK, r);
      ent_on(CFG_VAH_F_CALIB);
      step();
    }
    later(2000);
    step();
    step();
    ASSERT_EQ(prompt(), "TEST COMPLETE?");
    ent_on(CFG_VAH_F_PROMPT);
    later(2000);
    step();
    step();
    EXPECT_EQ(prompt(), PROMPTS[run]);
    // The last verdict is not acknowledged, so its result rows are still there for the checks
    // below.
    if (run < 3) ent_on(CFG_VAH_F_PROMPT);
  }
  auto* d = data<cfg_vah_data>();
  ASSERT_EQ(d->res_n, 10);
  for (uint32_t r = 0; r < 10; ++r) {
    const bool fail = r == 0 || r == 2 || r == 4 || r == 5 || r == 8 || r == 9;
    EXPECT_EQ(std::string(d->res_txt[r]).substr(0, 4), fail ? "FAIL" : "PASS") << r << " " << d->res_txt[r];
  }
  EXPECT_STREQ(d->res_txt[0], "FAIL:  0.26 g") << "2.5 x 0.10206536";
  uint32_t status = 0;
  memcpy(&status, d->runup, sizeof status);
  // 3284 is 2048 + 1024 + 128 + 64 + 16 + 4, that is bits 11, 10, 7, 6, 4 and 2. Less 2 each, they
  // are rows 9, 8, 5, 4, 2 and 0, the ones expected to fail above.
  EXPECT_EQ(status, 3284u) << "run 3's status word";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, SimulatedMagnetometerGuidesByTurnsAndHolds) {
  kf::reg_hw_set(1, 1);
  open(ROW_VAH);
  start(PROC_MAG);
  later(2000);
  step();
  step();
  auto* d = data<cfg_vah_data>();
  ASSERT_EQ(d->run, CFG_VAH_RUNNING);
  // The hold of 10 s posted at CALIBRATE, whose 2 s are over: a turn of 360 within 10 follows,
  // then turns shrinking by 90 and 1 until 2 s have passed, then a hold again.
  step();
  EXPECT_TRUE(d->show_hold);
  EXPECT_FALSE(d->show_turn);
  EXPECT_STREQ(d->hold_txt, "10 sec");
  step();
  EXPECT_TRUE(d->show_turn);
  EXPECT_FALSE(d->show_hold);
  EXPECT_STREQ(d->turn_cap, "TURN RIGHT BY");
  EXPECT_NEAR(d->turn_angle, 0.0f, 1e-6) << "360 wraps to 0";
  EXPECT_NEAR(d->turn_tol, 10.0f / 57.29578f, 1e-6);
  step();
  // The second turn is 360 - 90 = 270 degrees, which is brought into the half circle either side
  // of 0 as -90 degrees. Its tolerance has shrunk from 10 to 9 degrees.
  EXPECT_NEAR(d->turn_angle, -1.5707964f, 1e-6) << "270";
  EXPECT_NEAR(d->turn_tol, 9.0f / 57.29578f, 1e-6);
  // The 2 s for the turns are over, so the next hold is posted in one step and shown in the other.
  later(2000);
  step();
  step();
  EXPECT_TRUE(d->show_hold);
  EXPECT_STREQ(d->hold_txt, "10 sec");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, HeadingOffsetAsksToConfirmEachTurn) {
  open(ROW_VAH);
  start(PROC_HDG);
  // This unit is not simulated, so the test plays it: code 1 is the heading offset and 9 its
  // readiness.
  set_answer(0, CFG_VAH_A_READY, {1, 9});
  step();
  set_answer(0, CFG_VAH_A_HOLD, {5});
  step();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "a hold takes the cursor away";
  EXPECT_EQ(prompt(), "");
  // The last two bytes are the angle, low byte first: 90 degrees, shown as 1.5707964 rad. It lies
  // below 180 and so keeps its sign.
  set_answer(0, CFG_VAH_A_TURN, {3, 0, 90, 0});
  step();
  EXPECT_EQ(prompt(), "CONFIRM HEADING");
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_PROMPT);
  EXPECT_NEAR(data<cfg_vah_data>()->turn_angle, 1.5707964f, 1e-6);
  kf::clear_sends();
  applied = 0;
  ent_on(CFG_VAH_F_PROMPT);
  ASSERT_EQ(unit_cmds().size(), 1u);
  EXPECT_EQ(unit_cmds()[0], (kf::bytes{7, 0, 0})) << "command 6";
  set_answer(0, CFG_VAH_A_RESULT, {1, 18});
  step();
  EXPECT_EQ(prompt(), "CALIBRATION SUCCESSFUL / SITE IS CLEAN");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, ServiceSequenceTurnsPitchAndRollIntoManualEntry) {
  // Both settings are made before the page opens, and the simulated passcode is the one entered
  // last in the test.
  kf::set_krnl_setting("cfg_vah_service_keys", "15,16,17,18");
  kf::set_krnl_setting("cfg_vah_sim_passcode", "4321");
  kf::reg_hw_set(1, 1);
  open(ROW_VAH);
  auto* d = data<cfg_vah_data>();
  // The key 20 breaks the sequence after two right keys, so the 17 and 18 that follow do not
  // complete it and the procedure stays at code 2.
  for (uint16_t k : {15, 16, 20, 17, 18}) key(k);
  EXPECT_EQ(d->code, 2) << "a wrong key starts the count again";
  for (uint16_t k : {15, 16, 17, 18}) key(k);
  EXPECT_EQ(d->code, 4);
  EXPECT_EQ(d->check_n, 3);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_PASS], 3);
  for (uint32_t r = 0; r < 3; ++r) tick(CFG_VAH_F_CHECK, r);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], 2) << "no passcode yet";
  // Passcodes 1 to 65535 make CALIBRATE selectable, none above.
  for (const auto& [code, calib] : {std::pair<uint32_t, uint8_t>{65536, 2}, {65535, 3}, {1, 3}, {4321, 3}}) {
    // The passcode is written straight into the page's data, which by itself does not change
    // CALIBRATE. Unticking and ticking a row makes the page judge it again.
    d->passcode = code;
    tick(CFG_VAH_F_CHECK, 0);
    tick(CFG_VAH_F_CHECK, 0);
    EXPECT_EQ(page->fld_flags[CFG_VAH_F_CALIB], calib) << code;
  }
  kf::clear_sends();
  applied = 0;
  ent_on(CFG_VAH_F_CALIB);
  ASSERT_EQ(unit_cmds().size(), 1u);
  // The data length is 2, and 4321 is 0x10E1, sent low byte first as 0xE1, 0x10. Two bytes hold at
  // most 65535, the upper limit tested above.
  EXPECT_EQ(unit_cmds()[0], (kf::bytes{13, 2, 0, 0xE1, 0x10})) << "command 12 with the passcode";
  later(2000);
  step();
  step();
  EXPECT_EQ(prompt(), "RECORD OFFSETS");
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_PITCH);
  d->pitch = 1.25f;
  d->roll = -0.5f;
  kf::clear_sends();
  ent_on(CFG_VAH_F_PROMPT);
  const auto c = unit_cmds();
  ASSERT_EQ(c.size(), 1u);
  // Three bytes of sub-command and length, then two floats of 4 bytes: pitch at byte 3 and roll at
  // byte 7. Neither offset is aligned, hence the copies with memcpy.
  ASSERT_EQ(c[0].size(), 11u);
  EXPECT_EQ(c[0][0], 14);
  float p, r;
  memcpy(&p, &c[0][3], 4);
  memcpy(&r, &c[0][7], 4);
  EXPECT_FLOAT_EQ(p, 1.25f);
  EXPECT_FLOAT_EQ(r, -0.5f);
  // Choosing the procedure from the list ends the service mode.
  choose(CFG_VAH_F_PROC, PROC_LEVEL);
  EXPECT_EQ(d->code, 2);
  // The settings do not belong to the page, so they are withdrawn here for the tests that follow.
  kf::set_krnl_setting("cfg_vah_service_keys", nullptr);
  kf::set_krnl_setting("cfg_vah_sim_passcode", nullptr);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgVah, LockoutKeepsTheCursorOnlyOnTheUnitList) {
  open(ROW_VAH);
  start(PROC_RUNUP);
  set_answer(0, CFG_VAH_A_READY, {5, 9});
  step();
  ASSERT_EQ(page->fld_sel, CFG_VAH_F_PROMPT);
  // Replaces the store and fills the four packets with 0. Together with the enabled lockout this
  // gives the in-air state, which is checked before the page is stepped.
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  step();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(page->fld_flags[CFG_VAH_F_UNIT], 3);
  kf::clear_sends();
  // The lockout has already taken the cursor off the prompt, so it is put back by hand to show
  // that ENT is ignored even there.
  page->fld_sel = CFG_VAH_F_PROMPT;
  key(KEY_ENT);
  EXPECT_TRUE(unit_cmds().empty()) << "ENT absorbed";
  // On the unit list, unlike on the prompt, the cursor survives a step under the lockout.
  page->fld_sel = CFG_VAH_F_UNIT;
  step();
  EXPECT_EQ(page->fld_sel, CFG_VAH_F_UNIT);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The two text functions depend on nothing but the code, so this test needs neither the page nor
// the kernel double.
TEST(CfgVahTexts, ReasonsAndResultsAsTabled) {
  struct t {
    uint8_t code;
    const char* text;
  };
  // Codes 0 and 10 get the general text here. In the table of results below, 0 is the aircraft in
  // motion and 10 a magnetic field error, so the two sets of codes must not be mixed.
  for (const t& x : {t{1, "AIRCRAFT IN MOTION"}, t{2, "KAZ20 UNCALIBRATED"}, t{5, "PITCH / ROLL UNCALIBRATED"},
                     t{8, "SENSOR UNAVAILABLE"}, t{0, "CALIBRATION ERROR"}, t{10, "CALIBRATION ERROR"}})
    EXPECT_STREQ(cfg_vah_ready_text(x.code), x.text) << int(x.code);
  for (const t& x : {t{0, "AIRCRAFT IN MOTION"}, t{3, "OFFSET OUT OF RANGE"}, t{15, "OFFSET OUT OF RANGE"},
                     t{4, "CALIBRATION ERROR"}, t{10, "MAGNETIC FIELD ERROR"}, t{12, "VAH TIMEOUT"},
                     t{17, "MAG FIELD AT SITE DIFFERS FROM IGRF MODEL"}, t{19, "CALIBRATION ERROR"}})
    EXPECT_STREQ(cfg_vah_result_text(x.code), x.text) << int(x.code);
}

}  // namespace
