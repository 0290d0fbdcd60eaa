// PXO I/O CONFIGURATION and QUN I/O CONFIGURATION on the kernel test double: the rows from the
// stored (SET) and reported (ACTIVE) records with the lamps of the discretes' states, a data type
// kept to one channel, "OFF" clearing its row, the debounce entry in its cell, the analog options
// each input accepts, the output toggle, and what the in-air lockout and unasked questions refuse.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_io.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_dscrt_data_tbl.h"
#include "res_bank.h"

namespace {

// The offsets fit the row counts: 41 inputs of 12 bytes from 68 end at 560, where the outputs
// start. In the other record, 45 inputs of 16 bytes from 160 end at 880, inside its 1024.
enum : uint32_t {
  ROW_PXO_IO = 23,
  ROW_QUN_IO = 29,
  TAG_PXO1 = 6118,
  PXO_REC = 2428,
  PXO_IN_OFS = 68,
  PXO_OUT_OFS = 560,
  PXO_AIN_OFS = 0,
  PXO_AOUT_OFS = 10,
  QUN_REC = 1024,
  QUN_IN_OFS = 160,
  TYPE_A = 12,
  TYPE_B = 7,
  OUT_TYPE = 47,      // an output carried by I/O process C's packet 424 on either side
  OUT_PKT = 424,
};

TEST(CfgIoTables, EachRowKindReachesItsCells) {
  // A row without a type has a single cell, its type. Once assigned, an input gains polarity and
  // two debounce cells, while an output puts its name first and moves its type to column 1.
  const struct {
    uint32_t cat;
    bool full;
    uint32_t col;
    uint8_t cell;
  } cases[] = {
      {CFG_IO_IN, false, 0, CFG_IO_C_TYPE},  {CFG_IO_IN, true, 0, CFG_IO_C_TYPE},   {CFG_IO_IN, true, 1, CFG_IO_C_INV},
      {CFG_IO_IN, true, 2, CFG_IO_C_DEB_ACT}, {CFG_IO_IN, true, 3, CFG_IO_C_DEB_INACT},
      {CFG_IO_OUT, false, 0, CFG_IO_C_TYPE}, {CFG_IO_OUT, true, 0, CFG_IO_C_NAME}, {CFG_IO_OUT, true, 1, CFG_IO_C_TYPE},
      {CFG_IO_OUT, true, 2, CFG_IO_C_INV},   {CFG_IO_AIN, false, 0, CFG_IO_C_OPT},  {CFG_IO_AOUT, false, 0, CFG_IO_C_OPT},
  };
  for (const auto& c : cases) EXPECT_EQ(cfg_io_cell(c.cat, c.full, c.col), c.cell) << c.cat << " " << c.full << " " << c.col;
}

TEST(CfgIoTables, AnalogInputsAcceptTheirOptionsAndDebounceIsAMagnitude) {
  // Input 0 takes options 0, 2 and 3, the others tried take 0 and 1, and index 10 is one past the
  // last input.
  const struct {
    uint32_t input, opt;
    bool ok;
  } opts[] = {{0, 0, true},  {0, 1, false}, {0, 2, true},  {0, 3, true},  {0, 4, false}, {1, 0, true},
              {1, 1, true},  {1, 2, false}, {1, 3, false}, {9, 1, true},  {10, 0, false}};
  for (const auto& c : opts) EXPECT_EQ(iop_anlg_in_opt_ok(c.input, c.opt), c.ok) << c.input << " " << c.opt;
  // INT_MIN has no positive counterpart in 32 bits, so its magnitude stops at INT_MAX; a plain
  // negation would overflow.
  const struct {
    int32_t entry;
    uint32_t written;
  } deb[] = {{50, 50}, {-50, 50}, {0, 0}, {INT_MAX, uint32_t(INT_MAX)}, {INT_MIN, uint32_t(INT_MAX)}, {-1, 1}};
  for (const auto& c : deb) EXPECT_EQ(cfg_io_debounce(c.entry), c.written) << c.entry;
}

// The page of a family on a unit whose stored record the test writes and whose reported record it
// stores in I/O process B.
class CfgIoPage : public CfgUnitPage {
 protected:
  cfg_io_data* d() const { return data<cfg_io_data>(); }
  // A choice of item in the table's cell at row, col (the cursor put there, its list open).
  void choose_at(int16_t row, uint8_t col, uint16_t item) {
    // Sets the page's state without going through the list, so an item the list greys out still
    // reaches the page's own check.
    page->fld_sel = CFG_IO_FLD_TABLE;
    d()->on_table = 1;
    d()->list.crsr = row;
    d()->col = col;
    d()->pop_open = 1;
    choose(item);
  }
  void back_to_page() {
    // A write leaves the progress page on top, which has to be closed first.
    if (ctx()->top != page) back();
    // Cleared by hand between writes, so the next choice isn't held back by the previous request.
    d()->busy = 0;
    update();
  }
  // Places the cursor alone; a key must follow to open a list, start an entry or send a command.
  void on_cell(int16_t row, uint8_t col) {
    page->fld_sel = CFG_IO_FLD_TABLE;
    d()->on_table = 1;
    d()->list.crsr = row;
    d()->col = col;
  }
  // The key code is split over bytes 2 and 3, low byte first, with the character in byte 6.
  static void key_chr(char c) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[2] = uint8_t(CDP_KEY_CHAR & 0xFF);
    m.data[3] = uint8_t(CDP_KEY_CHAR >> 8);
    m.data[6] = uint8_t(c);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // Requests of kind 4 are the item writes. Activation goes out as kind 5 and is counted apart.
  static std::vector<iohub_cnfg_mngr_rqst> writes() { return rqsts_of(4); }
  // Compares just the len bytes in use, so the rest of the request's buffer doesn't matter.
  static kf::bytes data_of(const iohub_cnfg_mngr_rqst& r) { return kf::bytes(r.data, r.data + r.len); }
  static size_t page_reports() { return reports_from("cdp_pg_cnfg_io"); }
  // The packet of I/O process C that carries input type t on side 0.
  static uint16_t in_pkt(uint32_t t) {
    // The packet depends on the type, so tests ask for it instead of fixing a number. The checks
    // are EXPECT because an ASSERT can't be used in a function that returns a value.
    uint8_t store = 0;
    uint16_t id = 0;
    EXPECT_TRUE(iohub_dscrt_data_get_in_src(t, 0, &store, &id));
    EXPECT_EQ(store, IOHUB_DSCRT_STORE_C) << t;
    return id;
  }
};

class CfgPxoIo : public CfgIoPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, PXO_REC, 0, 1000}, {9, PXO_REC, 0, 1000}}), nullptr);
    kf::set_ms(5000);
    // All zero means every channel is OFF, so whatever a test finds assigned comes from the lines
    // below.
    set.assign(PXO_REC, 0);
    in(set, 0, TYPE_A, 1, 100, 200);   // "IN* 1"
    in(set, 2, TYPE_B, 0, 5, 6);       // "IN* 3"
    out(set, 0, OUT_TYPE, 1);          // "ANNUN* 1"
    set[PXO_AIN_OFS + 0] = 1;          // "ADF DC" stored "ON", which it does not accept
    set[PXO_AIN_OFS + 1] = 1;          // "ADF XYZ" "ON"
    set[PXO_AOUT_OFS + 2] = 1;         // "ROLL STEERING" enabled
    // Stored last, with all the entries in place and before a test opens the page.
    kf::reg_set(TAG_PXO1, set);
  }
  // Writes one 12-byte entry: polarity at 0, type at 2 with the low byte first, then the two
  // debounce times at 4 and 8. Index 2 therefore starts at 68 + 24 = 92.
  static void in(kf::bytes& r, uint32_t i, uint16_t type, uint8_t inv, uint32_t act, uint32_t inact) {
    uint8_t* p = r.data() + PXO_IN_OFS + 12 * i;
    p[0] = inv;
    p[2] = uint8_t(type);
    p[3] = uint8_t(type >> 8);
    memcpy(p + 4, &act, 4);
    memcpy(p + 8, &inact, 4);
  }
  // An output entry is 4 bytes, with polarity and type placed as for an input but no debounce
  // times.
  static void out(kf::bytes& r, uint32_t i, uint16_t type, uint8_t inv) {
    uint8_t* p = r.data() + PXO_OUT_OFS + 4 * i;
    p[0] = inv;
    p[2] = uint8_t(type);
    p[3] = uint8_t(type >> 8);
  }
  // The rows are shared by the categories, so pointers and indexes into them mean something else
  // after this call.
  void show(uint16_t cat) {
    page->fld_sel = CFG_IO_FLD_CAT;
    choose(cat);
    update();
  }
  // Kept as a member so that a test can change a byte and store the record again.
  kf::bytes set;
};

TEST_F(CfgPxoIo, RowsShowSetBesideActiveWithTheirLamps) {
  kf::bytes rptd(PXO_REC, 0);
  in(rptd, 0, TYPE_A, 0, 30, 40);
  in(rptd, 2, 999, 1, 0, 0);   // a type past the list
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  // Carries the state of type 12 alone, which is why the output further down has no state to show.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{in_pkt(TYPE_A), 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, in_pkt(TYPE_A), kf::bytes{1});
  open(ROW_PXO_IO);
  EXPECT_EQ(d()->list.count, 41);
  const cfg_io_row* r = d()->rows;
  EXPECT_EQ(r[0].sel, TYPE_A);
  EXPECT_EQ(r[0].inv, 1);
  EXPECT_EQ(r[0].deb[0], 100);
  EXPECT_EQ(r[0].deb[1], 200);
  EXPECT_TRUE(r[0].full);
  // SET holds polarity 1 and ACTIVE 0, so the two columns must come from different records.
  EXPECT_STREQ(r[0].actv_inv, "FALSE");
  EXPECT_STREQ(r[0].actv_deb[0], "30");
  EXPECT_STREQ(r[0].actv_deb[1], "40");
  EXPECT_EQ(r[0].lamp, CFG_IND_ON) << "the input's state is 1";
  EXPECT_STREQ(r[2].actv_sel, "UNKNOWN");
  EXPECT_EQ(r[2].lamp, CFG_IND_FAIL) << "no state for a type past the list";
  EXPECT_EQ(r[1].sel, 0);
  EXPECT_FALSE(r[1].full);
  // A row without a type is OFF and not FAIL, as there is no state to miss.
  EXPECT_EQ(r[1].lamp, CFG_IND_OFF);
  kf::iop_store_pkt(kf::IOP_STORE_C, in_pkt(TYPE_A), kf::bytes{0});
  update();
  EXPECT_EQ(d()->rows[0].lamp, CFG_IND_OFF) << "inactive";

  show(CFG_IO_OUT);
  EXPECT_EQ(d()->list.count, 42);
  EXPECT_EQ(d()->rows[0].sel, OUT_TYPE);
  EXPECT_EQ(d()->rows[0].inv, 1);
  EXPECT_EQ(d()->rows[0].lamp, CFG_IND_FAIL) << "no packet carries the output's state";
  show(CFG_IO_AIN);
  EXPECT_EQ(d()->list.count, 10);
  // CFG_IO_OPTS is the index just past the real options and stands for a stored value the input
  // doesn't accept.
  EXPECT_EQ(d()->rows[0].sel, CFG_IO_OPTS) << "\"ON\" on \"ADF DC\" shows UNKNOWN";
  EXPECT_EQ(d()->rows[1].sel, 1);
  // The reported record is zero here, so ACTIVE reads OFF beside the stored 1.
  EXPECT_STREQ(d()->rows[0].actv_sel, "OFF");
  show(CFG_IO_AOUT);
  EXPECT_EQ(d()->list.count, 11);
  EXPECT_EQ(d()->rows[2].sel, 1);
  EXPECT_STREQ(d()->rows[2].actv_sel, "FALSE");
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoIo, ATypeIsKeptToOneInputUntilItsInputChanges) {
  open(ROW_PXO_IO);
  // Both marks come from the stored record: types 12 and 7 are held by inputs 1 and 3.
  EXPECT_FALSE(d()->in_free[TYPE_A]);
  EXPECT_FALSE(d()->in_free[TYPE_B]);
  EXPECT_TRUE(d()->in_free[0]) << "OFF is never in use";
  EXPECT_FALSE(d()->in_free[CFG_IO_IN_TYPES]) << "UNKNOWN is never choosable";
  EXPECT_FALSE(d()->out_free[OUT_TYPE]);
  // The list of "IN* 4" greys type 12; the list of "IN* 1" offers its own type.
  on_cell(3, 0);
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_A].handler);
  EXPECT_FALSE(d()->pop_ok[TYPE_A]);
  EXPECT_TRUE(d()->pop_ok[1]);
  // Reads the style as 32 bits at byte 4 of the item's template; the copy avoids a misaligned
  // access.
  const auto style_of = [&](uint32_t item) {
    uint32_t style = 0;
    memcpy(&style, static_cast<const uint8_t*>(d()->pop_tmplts[item]) + 4, 4);
    return style;
  };
  EXPECT_EQ(style_of(TYPE_A), 0x1020u) << "dark grey";
  EXPECT_EQ(style_of(CFG_IO_IN_TYPES), 0x1020u);
  EXPECT_EQ(style_of(1), 0x1026u);
  back();
  to_page(0x8044);
  on_cell(0, 0);
  key(CDP_KEY_FMS_VAL);
  // A row's own type stays open to it, otherwise the list would grey out the current setting.
  EXPECT_TRUE(d()->pop_ok[TYPE_A]);
  back();
  to_page(0x8044);

  // The list is bypassed here, so the refusal comes from the page's check of the types in use.
  choose_at(3, 0, TYPE_A);
  EXPECT_TRUE(writes().empty()) << "type 12 belongs to IN* 1";
  choose_at(0, 0, 30);   // IN* 1 to type 30: 12 is free again
  back_to_page();
  ASSERT_EQ(writes().size(), 1u);
  const iohub_cnfg_mngr_rqst w = writes()[0];
  EXPECT_EQ(w.product, 6);
  EXPECT_EQ(w.side, 1);
  EXPECT_EQ(w.unit, CFG_IO_ITEM_IN);
  // ver_word carries the channel's index: 0 for the first input, 3 for the fourth one below.
  EXPECT_EQ(w.ver_word, 0);
  // In order: polarity 1, type 30, then 100 and 200 as 32-bit values, low byte first.
  EXPECT_EQ(data_of(w), (kf::bytes{1, 0, 30, 0, 100, 0, 0, 0, 200, 0, 0, 0})) << "polarity and debounce kept";
  // The marks change with the write itself, without waiting for the stored record to be replaced.
  EXPECT_TRUE(d()->in_free[TYPE_A]);
  EXPECT_FALSE(d()->in_free[30]);
  // The same choice that was refused above passes now that input 1 has given type 12 up.
  choose_at(3, 0, TYPE_A);
  ASSERT_EQ(writes().size(), 2u);
  EXPECT_EQ(writes()[1].ver_word, 3);
  EXPECT_EQ(data_of(writes()[1])[2], TYPE_A);
  EXPECT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
}

TEST_F(CfgPxoIo, OffClearsTheRowAndUnknownCannotBeChosen) {
  open(ROW_PXO_IO);
  // The item after the last type is UNKNOWN, a display value that must never be written.
  choose_at(0, 0, CFG_IO_IN_TYPES);
  EXPECT_TRUE(writes().empty());
  choose_at(0, 1, 0);   // the polarity "FALSE" on IN* 1
  back_to_page();
  choose_at(0, 0, 0);   // IN* 1 "OFF"
  back_to_page();
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 2u);
  // A change of polarity sends the whole entry, so type and debounce times must be carried along.
  EXPECT_EQ(data_of(w[0]), (kf::bytes{0, 0, TYPE_A, 0, 100, 0, 0, 0, 200, 0, 0, 0}));
  EXPECT_EQ(data_of(w[1]), kf::bytes(12, 0)) << "OFF zeroes polarity and both debounce times";
  EXPECT_TRUE(d()->in_free[TYPE_A]);
  // The cleared row has just its type cell, so the cursor may not stay in a further column.
  EXPECT_EQ(d()->col, 0);
}

TEST_F(CfgPxoIo, TheDebounceIsEnteredInItsCellAndWrittenAsItsMagnitude) {
  open(ROW_PXO_IO);
  on_cell(0, 2);
  key(CDP_KEY_FMS_VAL);   // the entry opens on the value shown; CLR drops it
  EXPECT_TRUE(d()->editing);
  // CLR must end the entry without a request, which leaves the first write to the typed value.
  key(CDP_KEY_CLR);
  EXPECT_FALSE(d()->editing);
  EXPECT_TRUE(writes().empty());
  key_chr('-');           // a typed entry starts from nothing
  EXPECT_TRUE(d()->editing);
  EXPECT_EQ(cdp_fld_edit_pos(ctx()), CDP_FLD_NOT_EDITING) << "the selected name column does not show the entry";
  key_chr('5');
  key_chr('0');
  key(CDP_KEY_ENT);
  EXPECT_FALSE(d()->editing);
  ASSERT_EQ(writes().size(), 1u);
  // Only the first debounce time changes; 200 in the last four bytes comes from the stored entry.
  EXPECT_EQ(data_of(writes()[0]), (kf::bytes{1, 0, TYPE_A, 0, 50, 0, 0, 0, 200, 0, 0, 0})) << "-50 is written as 50";
  back_to_page();
  on_cell(0, 3);
  key(CDP_KEY_ENT);        // ENT without a change writes the value shown
  ASSERT_EQ(writes().size(), 2u);
  // The first time is 100 again and not 50, because the earlier write went out as a request and
  // the stored record never changed.
  EXPECT_EQ(data_of(writes()[1]), (kf::bytes{1, 0, TYPE_A, 0, 100, 0, 0, 0, 200, 0, 0, 0}));
  back_to_page();
  on_cell(1, 0);           // an input without a type offers only its type
  // Row 1 has a single cell, so one step of the knob goes on to the first cell of row 2.
  key(CDP_KEY_FMS_CRSR);
  EXPECT_EQ(d()->list.crsr, 2);
  EXPECT_EQ(d()->col, 0);
}

TEST_F(CfgPxoIo, AnalogChoicesOnlyOfWhatTheInputAccepts) {
  open(ROW_PXO_IO);
  show(CFG_IO_AIN);
  // Three refusals: an option input 0 lacks, one input 1 lacks, and the UNKNOWN item.
  choose_at(0, 0, 1);   // "ADF DC" "ON"
  choose_at(1, 0, 2);   // "ADF XYZ" "ADF1"
  choose_at(1, 0, CFG_IO_OPTS);
  EXPECT_TRUE(writes().empty());
  on_cell(0, 0);
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_A].handler);
  // The list offers options 0, 2 and 3 of input 0, the same set the page accepts when the list is
  // bypassed; UNKNOWN is shut.
  EXPECT_EQ(std::vector<uint8_t>(d()->pop_ok, d()->pop_ok + 5), (std::vector<uint8_t>{1, 0, 1, 1, 0}));
  back();
  to_page(0x8044);
  choose_at(0, 0, 2);   // "ADF1"
  back_to_page();
  choose_at(1, 0, 0);   // "OFF"
  back_to_page();
  show(CFG_IO_AOUT);
  choose_at(4, 0, 1);
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 3u);
  const struct {
    uint8_t item;
    uint16_t key;
    // Analog settings are one byte each, with the channel's index in ver_word and the item telling
    // inputs from outputs.
    uint8_t data;
  } want[] = {{CFG_IO_ITEM_AIN, 0, 2}, {CFG_IO_ITEM_AIN, 1, 0}, {CFG_IO_ITEM_AOUT, 4, 1}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].side, 1);
    EXPECT_EQ(w[i].unit, want[i].item);
    EXPECT_EQ(w[i].ver_word, want[i].key);
    EXPECT_EQ(data_of(w[i]), kf::bytes{want[i].data});
  }
}

TEST_F(CfgPxoIo, EntOnAnAssignedOutputsNameTurnsItsStateOver) {
  // Gives the output a state to read; without this packet its lamp would be FAIL and there would
  // be nothing to turn over.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{OUT_PKT, 1}}), nullptr);
  kf::bytes rptd(PXO_REC, 0);
  out(rptd, 0, OUT_TYPE, 1);
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  open(ROW_PXO_IO);
  show(CFG_IO_OUT);
  for (uint8_t state : {0, 1}) {
    SCOPED_TRACE(int(state));
    kf::iop_store_pkt(kf::IOP_STORE_C, OUT_PKT, kf::bytes{state});
    update();
    EXPECT_EQ(d()->rows[0].lamp, state ? CFG_IND_ON : CFG_IND_OFF);
    // Emptied after the update and right before the key, so that the one message counted is the
    // command.
    kf::clear_sends();
    // On an assigned output column 0 is the name, the cell where ENT commands the output instead
    // of changing a setting.
    on_cell(0, 0);
    key(CDP_KEY_ENT);
    ASSERT_EQ(kf::sends().size(), 1u);
    const kf::sent& m = kf::sends()[0];
    EXPECT_EQ(m.to, 27u);
    // The packet's number sits in bytes 10 and 11, low byte first, and byte 16 holds the opposite
    // of the present state.
    EXPECT_EQ(m.data[10] | m.data[11] << 8, OUT_PKT);
    EXPECT_EQ(m.data[16], state ? 0 : 1);
  }
  kf::clear_sends();
  // Without a type, column 0 is the type cell, so the same key in the same place must send
  // nothing.
  on_cell(1, 0);   // an output without a type: ENT commands nothing
  key(CDP_KEY_ENT);
  EXPECT_TRUE(kf::sends().empty());
}

TEST_F(CfgPxoIo, InTheAirNothingIsWrittenAndTheInnerKnobOnlyMoves) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}, {OUT_PKT, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676, 424}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  open(ROW_PXO_IO);
  cdp_cnfg_set_lockout_enbl(1);
  // Checked first: without the lockout in force, the lack of requests below would prove nothing.
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  kf::clear_sends();
  on_cell(0, 0);
  // On the ground this key opens the list of the cell; under the lockout it moves the cursor one
  // cell on.
  key(CDP_KEY_FMS_VAL);
  EXPECT_EQ(ctx()->top, page) << "no list opens";
  EXPECT_EQ(d()->col, 1) << "the inner knob moved the cursor";
  // Forces a choice past the closed list. The steps below try the other ways to a request:
  // debounce entry, output command, softkey and activation answer.
  choose_at(0, 0, 30);
  on_cell(0, 2);
  key(CDP_KEY_ENT);
  key(CDP_KEY_FMS_VAL);
  EXPECT_FALSE(d()->editing);
  show(CFG_IO_OUT);
  on_cell(0, 0);
  key(CDP_KEY_ENT);
  softkey(0);
  answer(CFG_UNIT_ANS_OK, CFG_UNIT_Q_ACTV);
  EXPECT_TRUE(rqsts().empty()) << "nothing written or activated in the air";
  // Other messages may still go out, so the check is limited to the receiver of output commands.
  for (const kf::sent& m : kf::sends()) EXPECT_NE(m.to, 27u) << "no output commanded in the air";
  EXPECT_EQ(ctx()->top, page);
  update();
  for (uint8_t r = 0; r < 2; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  // Switched off again so that the lockout doesn't carry over into a later test.
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgPxoIo, ActivateCopyAndWhatThePageDidNotAsk) {
  open(ROW_PXO_IO);
  answer(CFG_UNIT_ANS_OK, CFG_UNIT_Q_ACTV);
  back_to_page();
  // Clearing the low byte is enough, as type 12 has a zero high byte.
  set[PXO_IN_OFS + 2] = 0;   // the unit's settings taken over: IN* 1 without a type
  kf::reg_set(TAG_PXO1, set);
  answer(CFG_UNIT_ANS_OK, CFG_UNIT_Q_COPY);
  EXPECT_TRUE(d()->in_free[TYPE_A]) << "the types in use are marked again after a copy";
  back_to_page();
  answer(CFG_UNIT_ANS_OK, 2);
  softkey(4);
  const std::vector<iohub_cnfg_mngr_rqst> a = rqsts_of(5);
  // The activation and the copy make one request each. The unknown question and the softkey
  // without a function make none and are reported instead.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].product, 6);
  EXPECT_EQ(a[0].unit, CFG_UNIT_ITEM_ALL);
  EXPECT_EQ(page_reports(), 2u) << "the unasked question and the softkey row";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

class CfgQunIo : public CfgIoPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    // One packet for each of the two units; the test of the second unit relies on both.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{226, QUN_REC, 0, 0}, {227, QUN_REC, 0, 0}}), nullptr);
    kf::set_ms(5000);
    set.assign(QUN_REC, 0);
    // The 0x5A marks the bytes the page has no cell for, so a write that drops them shows up.
    in(set, 0, TYPE_A, 1, 100, 200, 0x5A);
    in(set, 44, TYPE_B, 0, 1, 2, 0);
    // Stored for the first unit alone, which leaves the second without a record.
    kf::reg_set(iohub_cnfg_file_get_qun_tag(0), set);
  }
  // A 16-byte entry laid out like the 12-byte one, plus byte 1 and the last four bytes, which all
  // take the marker. Index 44 starts at 160 + 704 = 864.
  static void in(kf::bytes& r, uint32_t i, uint16_t type, uint8_t inv, uint32_t act, uint32_t inact, uint8_t tail) {
    uint8_t* p = r.data() + QUN_IN_OFS + 16 * i;
    p[0] = inv;
    p[1] = tail;
    p[2] = uint8_t(type);
    p[3] = uint8_t(type >> 8);
    memcpy(p + 4, &act, 4);
    memcpy(p + 8, &inact, 4);
    memset(p + 12, tail, 4);
  }
  kf::bytes set;
};

TEST_F(CfgQunIo, FortyFiveInputsAndTheirLamps) {
  kf::bytes rptd(QUN_REC, 0);
  in(rptd, 0, TYPE_A, 1, 100, 200, 0);
  kf::iop_store_pkt(kf::IOP_STORE_B, 226, rptd);
  open(ROW_QUN_IO);
  EXPECT_EQ(d()->list.count, 45);
  EXPECT_EQ(d()->inst->cats, 1) << "DISCRETE IN only";
  // Probes both ends of the two name series: indexes 0 to 23 are IN 1 to IN 24, and 24 to 44 are
  // IN 1A to IN 21A.
  const struct {
    uint32_t i;
    const char* name;
  } names[] = {{0, "IN 1"}, {23, "IN 24"}, {24, "IN 1A"}, {44, "IN 21A"}};
  for (const auto& n : names) EXPECT_STREQ(TXT_get_string(d()->inst->in_name(n.i)), n.name) << n.i;
  // The input is assigned and reported, but its state has no packet yet, so it is FAIL; the
  // unassigned row below is OFF.
  EXPECT_EQ(d()->rows[0].lamp, CFG_IND_FAIL) << "no packet of the input's state";
  EXPECT_EQ(d()->rows[1].lamp, CFG_IND_OFF);
  EXPECT_STREQ(d()->rows[0].actv_inv, "TRUE");
  EXPECT_STREQ(d()->rows[44].actv_sel, "OFF");
  // Built while the page is open, so the update has to look for the state packet again.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{in_pkt(TYPE_A), 1}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, in_pkt(TYPE_A), kf::bytes{1});
  update();
  EXPECT_EQ(d()->rows[0].lamp, CFG_IND_ON);
  kf::iop_store_pkt(kf::IOP_STORE_B, 226, rptd, 0);   // the reported record no longer valid
  update();
  // The state packet still says 1. The lamp therefore needs a valid reported record as well as the
  // state.
  EXPECT_EQ(d()->rows[0].lamp, CFG_IND_FAIL) << "an assigned input without its ACTIVE record";
  EXPECT_STREQ(d()->rows[0].actv_sel, "") << "ACTIVE blank without a record";
  EXPECT_EQ(page_reports(), 0u);
}

TEST_F(CfgQunIo, WritesCarryTheWholeRecordToSideOne) {
  open(ROW_QUN_IO);
  choose_at(5, 0, TYPE_B);
  EXPECT_TRUE(writes().empty()) << "type 7 belongs to IN 21A";
  on_cell(0, 2);
  key_chr('-');
  key_chr('5');
  key_chr('0');
  key(CDP_KEY_ENT);
  back_to_page();
  choose_at(0, 0, 0);
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  // The refused choice left no request, so these are the debounce entry and the OFF.
  ASSERT_EQ(w.size(), 2u);
  for (const iohub_cnfg_mngr_rqst& r : w) {
    EXPECT_EQ(r.product, 25);
    EXPECT_EQ(r.side, 1);
    EXPECT_EQ(r.unit, CFG_IO_ITEM_IN);
    EXPECT_EQ(r.ver_word, 0);
  }
  // The entry goes out at its full 16 bytes with the marker kept, and -50 becomes 50 as on the
  // other unit family.
  EXPECT_EQ(data_of(w[0]), (kf::bytes{1, 0x5A, TYPE_A, 0, 50, 0, 0, 0, 200, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A}));
  EXPECT_EQ(data_of(w[1]), (kf::bytes{0, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A}))
      << "OFF zeroes the polarity and debounce times, the rest carried";
}

TEST_F(CfgQunIo, TheSecondUnitIsOfferedAndTheLockoutTurnsTheInnerKnob) {
  open(ROW_QUN_IO);
  page->fld_sel = CFG_IO_FLD_UNIT;
  choose(1);
  EXPECT_EQ(d()->unit, 1);
  // The types in use are counted per unit, so a type held on the first is free on the second.
  EXPECT_TRUE(d()->in_free[TYPE_A]) << "QUN2 has no stored record";
  page->fld_sel = CFG_IO_FLD_UNIT;
  // Back to the first unit, whose row 0 is assigned and so has the four cells the cursor moves
  // through.
  choose(0);
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  on_cell(0, 0);
  key(CDP_KEY_FMS_VAL);
  EXPECT_EQ(ctx()->top, page);
  EXPECT_EQ(d()->col, 1);
  // Two more steps go from column 1 to column 3, passing the debounce cells without starting an
  // entry.
  key(CDP_KEY_FMS_VAL, 2);
  EXPECT_EQ(d()->col, 3);
  EXPECT_FALSE(d()->editing);
  EXPECT_EQ(page->fld_sel, CFG_IO_FLD_TABLE) << "the selection stays";
  cdp_cnfg_set_lockout_enbl(0);
}

}  // namespace
