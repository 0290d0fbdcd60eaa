// SERIAL CONFIGURATION on the kernel test double: the three instances' tables and format lists,
// rows read from the stored (SET) and reported (ACTIVE) records, the writes a choice makes, the
// integrated units' nonvolatile-memory clear with its timed, unconfirmed progress, and the
// refusals in the air and of messages the page did not ask for.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_serl.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_tbls.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "iohub_pkt_intf.h"

namespace {

// The ROW_ values are what open() takes to bring up an instance, and the TAG_ values key the
// stored (SET) records for reg_set. The PXO offsets apply to the stored and the reported record
// alike, as both are PXO_REC bytes long and share one layout.
enum : uint32_t {
  ROW_DSP = 13,
  ROW_PXO = 21,
  ROW_XPDR = 34,
  TAG_PXO1 = 6118,
  TAG_XPDR1 = 6093,
  PXO_REC = 2428,
  PXO_PORTS_OFS = 24,     // ARINC 429 channels of the integrated unit's record, 4 bytes each
  PXO_RS232_OFS = 728,    // RS-232 ports
  PXO_SDI_OFS = 22,
  PKT_PXO1 = 6,
  PKT_PXO2 = 9,
};

// Runs to and including cnt, because the UNKNOWN entry sits at ent[cnt], one past the counted
// choices. codes() below stops before it, so its results hold real format codes alone.
std::vector<std::string> texts(const cfg_serl_list& l) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i <= l.cnt; ++i) out.push_back(l.ent[i].txt);
  return out;
}
std::vector<uint8_t> codes(const cfg_serl_list& l) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < l.cnt; ++i) out.push_back(l.ent[i].code);
  return out;
}

TEST(SerlTables, ListsTakeTheirDirectionsAndEndInUnknown) {
  cfg_serl_list a429[2], rs232[2];
  cfg_serl_build_lists(&cfg_serl_dsp, a429, rs232);
  EXPECT_EQ(texts(a429[0]), (std::vector<std::string>{"OFF", "VAH40 #1", "VAH40 #2", "PYB50 #1", "PYB50 #2", "UNKNOWN"}));
  EXPECT_EQ(texts(a429[1]), (std::vector<std::string>{"OFF", "UNKNOWN"}));
  EXPECT_EQ(rs232[0].cnt, 8);
  EXPECT_EQ(rs232[1].cnt, 8);
  // The count meant here is taken before the direction filter. For the integrated unit 29 formats
  // are candidates, so UNKNOWN has code 29 even in the input list, where it stands at index 21.
  EXPECT_EQ(rs232[0].ent[8].code, 8) << "UNKNOWN carries the candidate count";

  cfg_serl_build_lists(&cfg_serl_pxo, a429, rs232);
  // Kinds 0 and 3 are inputs, 1 and 3 outputs; RS-232 kinds 2 are both ways.
  EXPECT_EQ(codes(a429[1]), (std::vector<uint8_t>{0, 5, 9, 13, 16, 21, 24, 26, 28}));
  // OFF (code 0) belongs to both directions. The output list above has nine codes, eight of them
  // not OFF, and those eight are what the input list lacks: 29 - 8 = 21.
  EXPECT_EQ(a429[0].cnt, 29 - 8);
  EXPECT_EQ(a429[0].ent[a429[0].cnt].code, 29);
  EXPECT_EQ(rs232[0].cnt, 23) << "all but AVIATION";
  EXPECT_EQ(rs232[1].cnt, 19) << "none of the five input-only formats";
  EXPECT_STREQ(rs232[1].ent[rs232[1].cnt - 1].txt, "AVIATION");

  cfg_serl_build_lists(&cfg_serl_xpdr, a429, rs232);
  EXPECT_EQ(texts(a429[1]), (std::vector<std::string>{"OFF", "TAVRIK OUT", "TAVRIK OUT w/ TIS", "A718 ADLP", "UNKNOWN"}));
  EXPECT_EQ(codes(rs232[0]), (std::vector<uint8_t>{0, 1, 2, 4, 5, 6, 7}));
  EXPECT_EQ(codes(rs232[1]), (std::vector<uint8_t>{0, 1, 3, 4}));
  // A code the list lacks maps to cnt, the index of UNKNOWN, so the result can be used on ent[]
  // without a further check.
  EXPECT_EQ(cfg_serl_index(&rs232[1], 2), rs232[1].cnt) << "no such output format";
  EXPECT_EQ(cfg_serl_index(&rs232[1], 200), rs232[1].cnt);
  // The result is a position and not a code: the output codes are 0, 1, 3, 4, so code 3 stands at
  // index 2.
  EXPECT_EQ(cfg_serl_index(&rs232[1], 3), 2);
}

// Channels are numbered in one run, inputs first. The name restarts at 1 for the outputs: with 8
// inputs, channel 10 is 10 - 8 + 1 = OUT 3, and with 4 inputs channel 4 is already OUT 1.
TEST(SerlTables, ChannelNamesFollowEachInstance) {
  char n[16];
  const struct {
    const cfg_serl_inst* inst;
    uint32_t i;
    const char* want;
  } cases[] = {{&cfg_serl_pxo, 0, "IN 1"},  {&cfg_serl_pxo, 7, "IN 8"},  {&cfg_serl_pxo, 8, "OUT 1"},
               {&cfg_serl_pxo, 10, "OUT 3"}, {&cfg_serl_xpdr, 3, "IN 4"}, {&cfg_serl_xpdr, 4, "OUT 1"},
               {&cfg_serl_dsp, 1, "IN 2"}};
  for (const auto& c : cases) {
    cfg_serl_a429_name(c.inst, c.i, n, sizeof n);
    EXPECT_STREQ(n, c.want) << c.i;
  }
  cfg_serl_rs232_name(&cfg_serl_pxo, 7, n, sizeof n);
  EXPECT_STREQ(n, "CHNL 8");
}

TEST(SerlTables, AClearOfThreeMinutesNeverEndsAsASuccess) {
  const char* text = "Clearing non-volatile memory";
  // The value is elapsed time over the full duration: 90000 of 180000 ms gives 0.5.
  const cfg_qun_clr_step half = cfg_clr_progress(90000, CFG_SERL_CLR_MS, text);
  EXPECT_EQ(half.kind, CFG_PRGRS_OWN);
  EXPECT_FLOAT_EQ(half.value, 0.5f);
  EXPECT_FALSE(half.done);
  // The limit itself still counts as running; the step is done from the first millisecond after
  // it.
  EXPECT_FALSE(cfg_clr_progress(180000, CFG_SERL_CLR_MS, text).done);
  const cfg_qun_clr_step end = cfg_clr_progress(180001, CFG_SERL_CLR_MS, text);
  EXPECT_TRUE(end.done);
  EXPECT_EQ(end.kind, CFG_PRGRS_OWN_END);
  EXPECT_LT(end.value, 0.99f);
  EXPECT_TRUE(end.flags & CFG_PRGRS_F_INCOMPLETE);
  EXPECT_STREQ(end.text, "Clear sent, not confirmed by the unit");
}

class CfgSerl : public CfgUnitPage {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the stores, the clock and the presence mask below are
    // set on top of what it prepares.
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    // Both PXO record packets are declared here but hold no reported data until a test stores
    // some. Packet 5, four bytes long, is the one the nonvolatile-memory clear sends.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_PXO1, PXO_REC, 0, 1000}, {PKT_PXO2, PXO_REC, 0, 1000}, {5, 4, 0, 0}}),
              nullptr);
    kf::set_ms(5000);
    // Bit 0x100 stands for PXO1 and 0x200 for PXO2. Tests that need other units call set_present
    // again before open().
    set_present(0x100 | 0x200);
    set.assign(PXO_REC, 0);
    rptd.assign(PXO_REC, 0);
    chnl(set, 0, 1, 1);     // IN 1: High, "VAH40 #1"
    chnl(set, 1, 1, 0);     // IN 2: "OFF"
    chnl(set, 2, 0, 5);     // IN 3: an output format
    chnl(set, 8, 0, 5);     // OUT 1: "DATA LOGGER"
    port(set, 0, 1, 18);    // CHNL 1: in "VAH40 #1", out "AVIATION"
    port(set, 1, 19, 19);   // CHNL 2: an input-only format on both sides
    // Stored after the bytes above are filled in. rptd is not stored here, so a test sees nothing
    // reported unless it stores that record itself.
    kf::reg_set(TAG_PXO1, set);
  }
  static void chnl(kf::bytes& r, uint32_t i, uint8_t speed, uint8_t code) {
    // Four bytes per channel, speed first and format code second. OUT 1 is channel 8, so its speed
    // is at 24 + 32 = 56 and its code at 57.
    r[PXO_PORTS_OFS + 4 * i] = speed;
    r[PXO_PORTS_OFS + 4 * i + 1] = code;
  }
  static void port(kf::bytes& r, uint32_t i, uint8_t in, uint8_t out) {
    // Same four-byte step as the channels, but the two bytes are the input and the output format.
    // CHNL 2 is port 1, at 732 and 733.
    r[PXO_RS232_OFS + 4 * i] = in;
    r[PXO_RS232_OFS + 4 * i + 1] = out;
  }
  cfg_serl_data* d() const { return data<cfg_serl_data>(); }
  // The cursor on cell of row r of table fld, its pop-up list open, and item chosen there.
  void choose_in(uint8_t fld, int16_t r, uint8_t cell, uint16_t item) {
    page->fld_sel = fld;
    cfg_serl_tbl& t = fld == CFG_SERL_FLD_RS232 ? d()->rs232_tbl : d()->a429_tbl;
    t.on = 1;
    t.list.crsr = r;
    t.cell = cell;
    d()->pop_open = 1;
    choose(item);
  }
  // Back on the page with the busy flag cleared, as after the PROGRESS page.
  void back_to_page() {
    // A refused choice leaves the page on top, and then there is nothing to go back from. busy is
    // cleared before update() because a busy row keeps the user's choice instead of reading the
    // stored record again.
    if (ctx()->top != page) back();
    d()->busy = 0;
    update();
  }
  static size_t page_reports() {
    size_t n = 0;
    // The name field may fill all its 21 bytes without a terminator, so the length is bounded by
    // strnlen.
    for (const HWM_err_rprt_type& r : kf::logs())
      if (std::string(r.file_name, strnlen(r.file_name, 21)) == "cdp_pg_cnfg_serl") ++n;
    return n;
  }
  static void gear_up() {
    // An ASSERT in a helper ends the helper alone, not the test that called it. A failure here is
    // recorded, but the calling test runs on.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
    cdp_cnfg_set_lockout_enbl(1);
    ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  }
  kf::bytes set, rptd;
};

TEST_F(CfgSerl, InstancesShowTheirUnitsPortsAndChannels) {
  // In skeys, 0 is a key that can be used, 1 one that is disabled for now (in the air or while
  // clearing), and 2 one the instance does not offer. chnls counts inputs and outputs together, so
  // the integrated unit's 11 are 8 in and 3 out.
  const struct {
    uint32_t row;
    uint8_t units, ports, chnls, ins, sdi_flag;
    uint8_t skeys[3];
  } cases[] = {{ROW_DSP, 3, 2, 2, 2, 3, {2, 2, 2}}, {ROW_PXO, 2, 8, 11, 8, 3, {0, 0, 0}}, {ROW_XPDR, 2, 2, 6, 4, 0, {0, 0, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    set_present(0x7 | 0x300);
    open(c.row);
    EXPECT_EQ(d()->inst->unit_cnt, c.units);
    EXPECT_EQ(d()->rs232_tbl.list.count, c.ports);
    EXPECT_EQ(d()->a429_tbl.list.count, c.chnls);
    EXPECT_EQ(d()->inst->ins, c.ins);
    EXPECT_EQ(page->fld_flags[CFG_SERL_FLD_SDI], c.sdi_flag);
    for (uint8_t r = 0; r < 3; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), c.skeys[r]) << int(r);
    EXPECT_EQ(page_reports(), 0u);
    EXPECT_TRUE(kf::kills().empty()) << fault();
    // Ends and restarts the fixture by hand so that the next instance opens on a fresh page and an
    // empty log. The framework's own TearDown then pairs with the last SetUp.
    TearDown();
    SetUp();
  }
}

TEST_F(CfgSerl, RowsShowSetBesideActiveAndOfferTheSpeedOnlyWithARealFormat) {
  chnl(rptd, 0, 0, 6);     // IN 1 reported Low, "HND FADEC1"
  chnl(rptd, 8, 1, 200);   // OUT 1: a code the unit should not hold
  port(rptd, 0, 9, 10);
  rptd[PXO_SDI_OFS] = 2;
  // Stored before open(), so the first build of the rows already has both records to compare.
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_PXO1, rptd);
  open(ROW_PXO);
  ASSERT_EQ(d()->unit, 0);
  const cfg_serl_row& in1 = d()->a429_rows[0];
  // In a channel row sel[0] is the speed and sel[1] the data format. In a port row, further down,
  // the same two slots are the input and the output format, each an index into its own list.
  EXPECT_EQ(in1.sel[0], 1) << "High";
  EXPECT_STREQ(d()->a429[0].ent[in1.sel[1]].txt, "VAH40 #1");
  EXPECT_TRUE(in1.full);
  EXPECT_STREQ(in1.actv[0], "Low");
  EXPECT_STREQ(in1.actv[1], "HND FADEC1");
  EXPECT_TRUE(in1.has_lamp);
  EXPECT_EQ(in1.lamp, CFG_IND_OFF) << "no port status: black";
  EXPECT_FALSE(d()->a429_rows[1].full) << "OFF: the data choice only";
  EXPECT_EQ(d()->a429_rows[2].sel[1], d()->a429[0].cnt) << "an output format on an input is UNKNOWN";
  EXPECT_FALSE(d()->a429_rows[2].full);
  const cfg_serl_row& out1 = d()->a429_rows[8];
  EXPECT_FALSE(out1.has_lamp) << "outputs have no indicator";
  EXPECT_STREQ(d()->a429[1].ent[out1.sel[1]].txt, "DATA LOGGER");
  // Code 200 is far beyond the 29 candidates. It is shown as UNKNOWN instead of being used to
  // index the table.
  EXPECT_STREQ(out1.actv[1], "UNKNOWN");
  const cfg_serl_row& c1 = d()->rs232_rows[0];
  EXPECT_STREQ(d()->rs232[0].ent[c1.sel[0]].txt, "VAH40 #1");
  EXPECT_STREQ(d()->rs232[1].ent[c1.sel[1]].txt, "AVIATION");
  EXPECT_STREQ(c1.actv[0], "PXO DEBUG");
  EXPECT_STREQ(c1.actv[1], "AFCS DEBUG");
  const cfg_serl_row& c2 = d()->rs232_rows[1];
  EXPECT_STREQ(d()->rs232[0].ent[c2.sel[0]].txt, "MEGGITT FUEL QTY 1");
  EXPECT_EQ(c2.sel[1], d()->rs232[1].cnt) << "an input-only format as output is UNKNOWN";
  EXPECT_STREQ(d()->sdi_actv, "LNAV 2");
  EXPECT_EQ(d()->sdi, 2) << "the SDI has no stored copy: SET reads the reported one";
  cfg_serl_row none;
  // Valid channels are 0 to 10, so 11 is the first index past the end. The port row is tried with
  // -1 for the other end of the range.
  EXPECT_FALSE(serl_a429_row(d(), 11, &none));
  EXPECT_FALSE(serl_rs232_row(d(), -1, &none));
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSerl, WithoutRecordsChoicesAreUnknownAndActiveBlank) {
  // Deleted before open(), so neither record exists when the rows are built. The SET side falls
  // back to the UNKNOWN index, while the ACTIVE side stays an empty text.
  kf::reg_del(TAG_PXO1);
  open(ROW_PXO);
  for (uint32_t i = 0; i < 11; ++i) {
    EXPECT_EQ(d()->a429_rows[i].sel[1], d()->a429[i < 8 ? 0 : 1].cnt) << i;
    EXPECT_FALSE(d()->a429_rows[i].full) << i;
    EXPECT_STREQ(d()->a429_rows[i].actv[1], "") << i;
  }
  EXPECT_EQ(d()->rs232_rows[3].sel[0], d()->rs232[0].cnt);
  EXPECT_STREQ(d()->rs232_rows[3].actv[0], "");
  EXPECT_EQ(d()->sdi, CFG_SERL_SDI_CODES);
  EXPECT_STREQ(d()->sdi_actv, "");
}

TEST_F(CfgSerl, ChoicesWriteTheirItemsWithDirectionSpeedAndCode) {
  open(ROW_PXO);
  const cfg_serl_list& in = d()->a429[0];
  const cfg_serl_list& rs_out = d()->rs232[1];
  // The request carries speed and format together, so changing one cell has to take the other from
  // the row: Low with code 1 gives {0, 1, 0, 0}.
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_1, 0);   // IN 1 Low: keeps "VAH40 #1"
  back_to_page();
  // The double does not apply the first write to the stored record, so the row reads High again
  // and this request starts with speed 1, not the Low just chosen.
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_2, cfg_serl_index(&in, 3));   // "PYB50 #1": speed from the row
  back_to_page();
  choose_in(CFG_SERL_FLD_A429, 1, CFG_SERL_CELL_2, cfg_serl_index(&in, 6));   // IN 2 (High stored, OFF)
  back_to_page();
  choose_in(CFG_SERL_FLD_RS232, 5, CFG_SERL_CELL_2, cfg_serl_index(&rs_out, 4));   // CHNL 6 output "WX-500"
  back_to_page();
  page->fld_sel = CFG_SERL_FLD_SDI;
  choose(3);                                             // "LNAV 3"
  const std::vector<iohub_cnfg_mngr_rqst> w = rqsts_of(4);
  // An ASSERT, because the loop below indexes w[0] to w[4].
  ASSERT_EQ(w.size(), 5u);
  // item is the configuration item and key the channel or port index. A channel's data starts with
  // speed and code, a port's is direction and code: {1, 4} is output format 4. The SDI sends its
  // code alone.
  const struct {
    uint8_t item;
    uint16_t key;
    kf::bytes data;
  } want[] = {{2, 0, {0, 1, 0, 0}}, {2, 0, {1, 3, 0, 0}}, {2, 1, {1, 6, 0, 0}}, {12, 5, {1, 4}}, {7, 0, {3}}};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].product, 6);
    EXPECT_EQ(w[i].side, 0);
    EXPECT_EQ(w[i].unit, want[i].item);
    EXPECT_EQ(w[i].ver_word, want[i].key);
    EXPECT_EQ(w[i].ver_byte, 0);
    EXPECT_EQ(kf::bytes(w[i].data, w[i].data + w[i].len), want[i].data);
  }
  // The last choice is not followed by back_to_page(), so its progress page is still on top and
  // busy is still set.
  EXPECT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler) << "the configuration manager's progress";
  EXPECT_TRUE(d()->busy);
}

TEST_F(CfgSerl, BusyRowsKeepTheUsersChoiceUntilAnotherPageIsOnTop) {
  open(ROW_PXO);
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_2, cfg_serl_index(&d()->a429[0], 3));
  ASSERT_TRUE(d()->busy);
  cfg_serl_row r;
  // The copy starts with the user's new choice. serl_a429_row leaves that choice alone while busy
  // is set and overwrites it from the stored record once busy is cleared, so the same call gives
  // two results.
  memcpy(&r, &d()->a429_rows[0], sizeof r);
  serl_a429_row(d(), 0, &r);
  EXPECT_STREQ(d()->a429[0].ent[r.sel[1]].txt, "PYB50 #1") << "not the stored VAH40 #1";
  update();   // the PROGRESS page is on top
  EXPECT_FALSE(d()->busy);
  serl_a429_row(d(), 0, &r);
  EXPECT_STREQ(d()->a429[0].ent[r.sel[1]].txt, "VAH40 #1");
}

TEST_F(CfgSerl, UnknownAndTheAirWriteNothing) {
  open(ROW_PXO);
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_2, d()->a429[0].cnt);   // "UNKNOWN"
  // The speeds are 0 for Low and 1 for High, so 2 is the first value out of range.
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_1, 2);                  // no such speed
  choose_in(CFG_SERL_FLD_RS232, 0, CFG_SERL_CELL_1, d()->rs232[0].cnt);
  page->fld_sel = CFG_SERL_FLD_SDI;
  choose(CFG_SERL_SDI_CODES);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_FALSE(d()->busy);
  EXPECT_EQ(ctx()->top, page);

  gear_up();
  choose_in(CFG_SERL_FLD_A429, 0, CFG_SERL_CELL_2, 1);
  choose_in(CFG_SERL_FLD_RS232, 0, CFG_SERL_CELL_1, 1);
  page->fld_sel = CFG_SERL_FLD_SDI;
  choose(1);
  softkey(0);
  softkey(CFG_SERL_SK_CLR);
  // The answers are delivered although no question was opened. The refusal must hold at this step
  // too, as the aircraft may leave the ground between question and answer.
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_ACTV);
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_CLR);
  EXPECT_TRUE(rqsts().empty()) << "nothing written in the air";
  EXPECT_FALSE(d()->clearing);
  EXPECT_EQ(ctx()->top, page) << "no question asked";
  page->fld_sel = CFG_SERL_FLD_A429;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "the tables cannot be reached";
  for (uint8_t r = 0; r < CFG_SERL_SKEYS; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  page->fld_sel = CFG_SERL_FLD_UNIT;
  update();
  EXPECT_EQ(page->fld_sel, CFG_SERL_FLD_UNIT) << "the unit can still be changed";
  choose(1);
  EXPECT_EQ(d()->unit, 1);
  // The lockout is switched off again at the end. The checks above are EXPECTs, which do not leave
  // the test early, so this line is reached even when one fails.
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgSerl, ActivateAndCopyAskThenRequestTheWholeSet) {
  open(ROW_PXO);
  softkey(0);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_CONFIRM].handler);
  // Closes the question without answering it; answer() then delivers the reply to the page by
  // hand.
  back();
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_ACTV);
  back_to_page();
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_COPY);
  back_to_page();
  answer(0, CFG_SERL_Q_COPY);   // CANCEL
  const std::vector<iohub_cnfg_mngr_rqst> r = rqsts_of(5);
  // Two accepted answers give two requests, and the cancelled copy adds none. Both name all items
  // at once, not single channels or ports.
  ASSERT_EQ(r.size(), 2u);
  for (const auto& q : r) {
    EXPECT_EQ(q.product, 6);
    EXPECT_EQ(q.unit, CFG_UNIT_ITEM_ALL);
  }
}

TEST_F(CfgSerl, ClrNvSendsTheClearAndEndsIncompleteAfterThreeMinutes) {
  // The start time is not zero, so the progress has to be measured from the moment the clear
  // began: at 100000 ms on the clock, 90000 have passed.
  kf::set_ms(10000);
  open(ROW_PXO);
  page->fld_sel = CFG_SERL_FLD_UNIT;
  choose(1);   // PXO2
  ASSERT_EQ(d()->unit, 1);
  softkey(CFG_SERL_SK_CLR);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_CONFIRM].handler);
  back();
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_CLR);
  ASSERT_TRUE(d()->clearing);
  std::vector<kf::sent> to_b;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_B_TASK && (s.op() == IOP_MSG_PKT || s.op() == IOP_MSG_TX_RQST)) to_b.push_back(s);
  // Order matters: the packet's contents go into the store first, and then the request to transmit
  // it. The other way round, the unit could be sent what the packet held before.
  ASSERT_EQ(to_b.size(), 2u);
  iop_pkt_msg pkt;
  memcpy(&pkt, to_b[0].data.data(), std::min(sizeof pkt, to_b[0].data.size()));
  EXPECT_EQ(pkt.id, 5);
  EXPECT_EQ(kf::bytes(pkt.data, pkt.data + 4), (kf::bytes{0, 0, 0, 0}));
  iop_tx_rqst rq;
  memcpy(&rq, to_b[1].data.data(), sizeof rq);
  EXPECT_EQ(rq.id, 5);
  // The mask names PXO2 alone, the unit chosen above, so a clear does not reach PXO1.
  EXPECT_EQ(rq.dst_mask, 0x200u);

  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
  // The cast is valid because the line before it has established that the progress page is on top.
  auto* pg = static_cast<cfg_prgrs_data*>(ctx()->top->data);
  kf::set_ms(10000 + 90000);
  update();
  EXPECT_EQ(pg->kind, CFG_PRGRS_OWN);
  EXPECT_NEAR(pg->value, 0.5f, 1e-6);
  kf::set_ms(10000 + 180000);
  update();
  EXPECT_TRUE(d()->clearing);
  kf::set_ms(10000 + 180001);
  update();
  EXPECT_FALSE(d()->clearing);
  EXPECT_EQ(pg->kind, CFG_PRGRS_OWN_END);
  EXPECT_LT(pg->value, 0.99f) << "never COMPLETE";
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSerl, WhileClearingKeysAreSwallowedAndNoSoftkeyIsSelectable) {
  open(ROW_PXO);
  softkey(CFG_SERL_SK_CLR);
  back();
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_CLR);
  ASSERT_TRUE(d()->clearing);
  // Leaving the progress page does not end the clear. The page stays locked until the time has run
  // out.
  back();   // the page back on top before the time is up
  ASSERT_EQ(ctx()->top, page);
  update();
  key(CDP_KEY_FMS_PRESS);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  for (uint8_t r = 0; r < CFG_SERL_SKEYS; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  softkey(CFG_SERL_SK_CLR);
  EXPECT_EQ(ctx()->top, page) << "no second question";
}

TEST_F(CfgSerl, UnitChoiceOpensOnThePresentUnitAndRefusesAnAbsentOne) {
  set_present(0x200);
  open(ROW_PXO);
  EXPECT_EQ(d()->unit, 1) << "PXO2 without PXO1";
  EXPECT_FALSE(d()->unit_enbl[0]);
  page->fld_sel = CFG_SERL_FLD_UNIT;
  choose(0);
  EXPECT_EQ(d()->unit, 1);
}

TEST_F(CfgSerl, AQuestionOrSoftkeyThePageDidNotAskIsReportedAndIgnored) {
  open(ROW_PXO);
  answer(CFG_UNIT_ANS_OK, 7);
  softkey(9);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_FALSE(d()->clearing);
  // One report for the unknown question number and one for the unknown softkey. Both are logged
  // without stopping the task.
  EXPECT_EQ(page_reports(), 2u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSerl, DisplayUnitsOfferNoSoftkeyAction) {
  set_present(0x7);
  open(ROW_DSP);
  softkey(0);
  softkey(1);
  softkey(CFG_SERL_SK_CLR);
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_ACTV);
  answer(CFG_UNIT_ANS_OK, CFG_SERL_Q_CLR);
  EXPECT_EQ(ctx()->top, page);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_FALSE(d()->clearing);
}

TEST_F(CfgSerl, TransponderRowsFromIn4OfferNoSpeedAndUnreadActiveIsFetched) {
  kf::bytes x(60, 0);
  // The transponder record has its channels at offset 28, also in steps of four with the code
  // second. The last code byte is at 28 + 20 + 1 = 49, inside the 60 bytes.
  for (uint32_t i = 0; i < 6; ++i) x[28 + 4 * i + 1] = 1;   // every channel a real format
  kf::reg_set(TAG_XPDR1, x);
  open(ROW_XPDR);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(d()->a429_rows[i].full != 0, i < 3) << i;
  for (uint32_t i = 0; i < 6; ++i) EXPECT_FALSE(d()->a429_rows[i].has_lamp) << i;
  EXPECT_TRUE(d()->a429_shown);
  // Nothing reported: every row asks the manager for its item, at every refresh.
  const std::vector<iohub_cnfg_mngr_rqst> a = rqsts_of(2);
  size_t a429 = 0, rs232 = 0;
  for (const auto& q : a) {
    EXPECT_EQ(q.product, 10);
    (q.unit == CFG_SERL_ITEM_A429 ? a429 : rs232)++;
  }
  // Lower bounds, because the requests repeat at each refresh: at least one for each of the six
  // channels and two ports.
  EXPECT_GE(a429, 6u);
  EXPECT_GE(rs232, 2u);
}

TEST_F(CfgSerl, TransponderWithASideUnitHidesTheArincTable) {
  kf::bytes pxo(PXO_REC, 0);
  // This is the input format of the integrated unit's first RS-232 port. The transponder page
  // reads the other unit's record to decide whether its own channel table applies, and does so per
  // side, so XPDR2 still shows it.
  pxo[PXO_RS232_OFS] = 5;   // unit type 5 connected: transponder side 0
  kf::reg_set(TAG_PXO1, pxo);
  open(ROW_XPDR);
  EXPECT_FALSE(d()->a429_shown);
  EXPECT_EQ(page->fld_flags[CFG_SERL_FLD_A429], 0);
  page->fld_sel = CFG_SERL_FLD_UNIT;
  choose(1);   // XPDR2: side 1
  update();
  EXPECT_TRUE(d()->a429_shown);
  EXPECT_EQ(page->fld_flags[CFG_SERL_FLD_A429], 3);
}

TEST_F(CfgSerl, TheKnobsWalkTheCellsAcrossBothTables) {
  open(ROW_PXO);
  key(CDP_KEY_FMS_PRESS);
  ASSERT_EQ(page->fld_sel, CFG_SERL_FLD_UNIT);
  key(CDP_KEY_FMS_CRSR);
  ASSERT_EQ(page->fld_sel, CFG_SERL_FLD_RS232);
  update();
  EXPECT_EQ(d()->rs232_tbl.list.crsr, 0);
  EXPECT_EQ(d()->rs232_tbl.cell, CFG_SERL_CELL_1);
  // Eight ports with two cells each make 16 stops. From the first, 15 steps reach index 15, which
  // is port 7, second cell; one more step leaves the table.
  key(CDP_KEY_FMS_CRSR, 15);   // the last port's output cell
  EXPECT_EQ(d()->rs232_tbl.list.crsr, 7);
  EXPECT_EQ(d()->rs232_tbl.cell, CFG_SERL_CELL_2);
  EXPECT_EQ(page->fld_sel, CFG_SERL_FLD_RS232);
  key(CDP_KEY_FMS_CRSR);
  ASSERT_EQ(page->fld_sel, CFG_SERL_FLD_A429);
  update();
  EXPECT_EQ(d()->a429_tbl.list.crsr, 0);
  EXPECT_EQ(d()->a429_tbl.cell, CFG_SERL_CELL_1) << "IN 1 has a real format";
  // The first step goes to IN 1's data cell and the second to IN 2, which has no speed cell to
  // stop at.
  key(CDP_KEY_FMS_CRSR, 2);
  EXPECT_EQ(d()->a429_tbl.list.crsr, 1);
  EXPECT_EQ(d()->a429_tbl.cell, CFG_SERL_CELL_2) << "IN 2 is OFF: the data choice only";
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_B].handler);
  EXPECT_TRUE(d()->pop_open);
  EXPECT_EQ(d()->pop_sel, 0);
  // The pop-up holds cnt + 1 lines, UNKNOWN last. The selection starts at 0, the OFF that IN 2 has
  // stored.
  EXPECT_STREQ(d()->pop_txt[d()->a429[0].cnt], "UNKNOWN");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
