// PXO RS-485 CONFIGURATION on the kernel test double: the five ports from the stored (SET) and
// reported (ACTIVE) records, the external DME and ADF formats each on its one port, the writes of
// items 13 and 19 with the side byte 1, and the refusals in the air and of unasked questions.
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_pxo.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "res_bank.h"

namespace {

// Opens the page over a stored record and, where a test needs it, a reported one, then checks the
// rows it builds and the requests its choices send. port() lays out the records, and choose_in()
// puts the page in the state an open list leaves before it delivers the choice. An accepted write
// sets the page busy and brings the progress page to the top, so back_to_page() must run before
// the next choice. The format rule is tested first as a plain function and later through the
// page's writes and the greyed list items.
enum : uint32_t { ROW_RS485 = 22, TAG_PXO1 = 6118, PXO_REC = 2428, PORTS_OFS = 760, CLKD_OFS = 1228 };

TEST(PxoRs485Tables, ExternalFormatsOnlyOnTheirPorts) {
  // Ports count from 0 and dir is 0 for input, 1 for output. Format 8 passes as input of port 2
  // and output of port 4 but not the other way round; 7, 12 and 13 pass on port 0. Codes 14 and
  // 255 lie past the list and are refused.
  const struct {
    uint32_t port, dir, code;
    bool ok;
  } cases[] = {
      {2, 0, 8, true},   {4, 1, 8, true},   {2, 1, 8, false},  {4, 0, 8, false}, {0, 0, 8, false},
      {3, 1, 10, false}, {2, 0, 5, true},   {1, 0, 6, false},  {0, 0, 7, true},  {0, 1, 12, true},
      {0, 0, 13, true},  {2, 0, 14, false}, {4, 1, 255, false}, {1, 1, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cfg_pxo_rs485_choosable(c.port, c.dir, c.code), c.ok) << c.port << " " << c.dir << " " << c.code;
  EXPECT_STREQ(cfg_pxo_rs485_frmt_txt(8), "CLNS DME42 1");
  EXPECT_STREQ(cfg_pxo_rs485_frmt_txt(13), "AFCS DEBUG");
  EXPECT_STREQ(cfg_pxo_rs485_frmt_txt(14), "UNKNOWN");
  EXPECT_STREQ(cfg_pxo_rs485_frmt_txt(200), "UNKNOWN");
}

class CfgPxoRs485 : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{6, PXO_REC, 0, 1000}, {9, PXO_REC, 0, 1000}}), nullptr);
    kf::set_ms(5000);
    set.assign(PXO_REC, 0);
    port(set, 0, 1, 12);    // ZOK 1 in, FLAP BUS 1 out
    port(set, 2, 8, 0);     // CLNS DME42 1 in on CHNL 3
    // Code 20 lies beyond the last format, 13, so it tests how a stored value without a name is
    // shown.
    port(set, 3, 20, 3);    // a code past the list
    set[CLKD_OFS] = 2;
    kf::reg_set(TAG_PXO1, set);
  }
  // A port takes 8 bytes from offset 760, input code first and output code second: port 2 has them
  // at 776 and 777.
  static void port(kf::bytes& r, uint32_t i, uint8_t in, uint8_t out) {
    r[PORTS_OFS + 8 * i] = in;
    r[PORTS_OFS + 8 * i + 1] = out;
  }
  cfg_pxo_rs485_data* d() const { return data<cfg_pxo_rs485_data>(); }
  // Delivers the choice without going through the list, so a greyed item can still reach the page
  // and the page's own refusal is tested.
  void choose_in(int16_t row, uint8_t cell, uint16_t item) {
    page->fld_sel = CFG_PXO_RS485_FLD_TABLE;
    d()->on_table = 1;
    d()->list.crsr = row;
    d()->cell = cell;
    d()->pop_open = 1;
    choose(item);
  }
  // Leaves the progress page and clears busy by hand, since the double sends no completion that
  // would do it.
  void back_to_page() {
    if (ctx()->top != page) back();
    d()->busy = 0;
    update();
  }
  static std::vector<iohub_cnfg_mngr_rqst> writes() { return rqsts_of(4); }
  static size_t page_reports() { return reports_from("cdp_pg_cnfg_pxo_rs48"); }
  kf::bytes set;
};

TEST_F(CfgPxoRs485, PortsShowSetBesideActive) {
  kf::bytes rptd(PXO_REC, 0);
  // Code 99 has no name, so the ACTIVE output must read "UNKNOWN" while the SET side still shows
  // 12 from the stored record.
  port(rptd, 0, 2, 99);
  rptd[CLKD_OFS] = 7;
  kf::iop_store_pkt(kf::IOP_STORE_B, 6, rptd);
  open(ROW_RS485);
  const cfg_pxo_rs485_row* r = d()->rows;
  EXPECT_EQ(r[0].sel[0], 1);
  EXPECT_EQ(r[0].sel[1], 12);
  EXPECT_STREQ(r[0].actv[0], "ZOK 2");
  EXPECT_STREQ(r[0].actv[1], "UNKNOWN");
  EXPECT_EQ(r[2].sel[0], 8);
  EXPECT_EQ(r[3].sel[0], CFG_PXO_RS485_FRMTS) << "a code past the list is UNKNOWN";
  EXPECT_EQ(r[0].lamp, CFG_IND_OFF);
  EXPECT_EQ(d()->clkd, 2);
  EXPECT_STREQ(d()->clkd_actv, "UNKNOWN");
  EXPECT_EQ(page_reports(), 0u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoRs485, WithoutAReportActiveShowsUnknownAndTheClockedDataNothing) {
  open(ROW_RS485);
  for (uint32_t i = 0; i < CFG_PXO_RS485_PORTS; ++i) {
    EXPECT_STREQ(d()->rows[i].actv[0], "UNKNOWN") << i;
    EXPECT_STREQ(d()->rows[i].actv[1], "UNKNOWN") << i;
  }
  // The clocked data stays empty without a report, whereas the ports read "UNKNOWN"; the two cases
  // differ on purpose in what is expected.
  EXPECT_STREQ(d()->clkd_actv, "");
}

TEST_F(CfgPxoRs485, ChoicesWriteItems13And19WithSideOne) {
  open(ROW_RS485);
  choose_in(2, 0, 9);    // CHNL 3 input "CLNS DME42 2"
  back_to_page();
  choose_in(4, 1, 8);    // CHNL 5 output "CLNS DME42 1"
  back_to_page();
  choose_in(1, 1, 13);   // CHNL 2 output "AFCS DEBUG"
  back_to_page();
  page->fld_sel = CFG_PXO_RS485_FLD_CLKD;
  choose(1);             // "DME KN63 1"
  const std::vector<iohub_cnfg_mngr_rqst> w = writes();
  ASSERT_EQ(w.size(), 4u);
  const struct {
    uint8_t item;
    uint16_t key;
    kf::bytes data;
  } want[] = {{13, 2, {0, 9}}, {13, 4, {1, 8}}, {13, 1, {1, 13}}, {19, 0, {1}}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].product, 6);
    EXPECT_EQ(w[i].side, 1);
    EXPECT_EQ(w[i].unit, want[i].item);
    EXPECT_EQ(w[i].ver_word, want[i].key);
    EXPECT_EQ(kf::bytes(w[i].data, w[i].data + w[i].len), want[i].data);
  }
  EXPECT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_PROGRESS].handler);
}

TEST_F(CfgPxoRs485, ExternalFormatsElsewhereUnknownAndTheAirWriteNothing) {
  open(ROW_RS485);
  choose_in(0, 0, 8);                      // CLNS DME42 1 as input of CHNL 1
  choose_in(2, 1, 8);                      // ... as output of CHNL 3
  choose_in(3, 0, 5);                      // ADF 3502 1 on CHNL 4
  choose_in(0, 0, CFG_PXO_RS485_FRMTS);    // "UNKNOWN"
  page->fld_sel = CFG_PXO_RS485_FLD_CLKD;
  // The first index past the clocked data codes, the position of "UNKNOWN" in that list.
  choose(CFG_PXO_CLKD_CODES);
  EXPECT_TRUE(writes().empty());
  EXPECT_EQ(ctx()->top, page);
  // CHNL 1's input list greys them.
  page->fld_sel = CFG_PXO_RS485_FLD_TABLE;
  d()->on_table = 1;
  d()->list.crsr = 0;
  d()->cell = 0;
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_A].handler);
  // Position k holds 1 when format k may be chosen. On CHNL 1's input 5, 6 and 8 to 11 are greyed,
  // and so is the last position, 14, "UNKNOWN".
  EXPECT_EQ(std::vector<uint8_t>(d()->pop_ok, d()->pop_ok + CFG_PXO_RS485_FRMTS + 1),
            (std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0}));
  back();
  to_page(0x8044);

  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{394, 1}, {395, 1}, {675, 1}, {676, 1}}), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  choose_in(0, 0, 1);
  page->fld_sel = CFG_PXO_RS485_FLD_CLKD;
  choose(1);
  softkey(0);
  // Answers the activation question directly, so the lockout must also hold at the answer and not
  // just at the softkey.
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_ACTV);
  EXPECT_TRUE(rqsts().empty()) << "nothing written in the air";
  EXPECT_EQ(ctx()->top, page);
  page->fld_sel = CFG_PXO_RS485_FLD_TABLE;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  for (uint8_t r = 0; r < 2; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  cdp_cnfg_set_lockout_enbl(0);
}

TEST_F(CfgPxoRs485, ActivateAndCopyAndAnUnaskedQuestion) {
  open(ROW_RS485);
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_ACTV);
  back_to_page();
  answer(CFG_UNIT_ANS_OK, CFG_PXO_Q_COPY);
  back_to_page();
  answer(CFG_UNIT_ANS_OK, 2);   // not a question of this page: reported, nothing sent
  softkey(5);
  std::vector<iohub_cnfg_mngr_rqst> a;
  for (const iohub_cnfg_mngr_rqst& r : rqsts())
    if (r.action == 5) a.push_back(r);
  // Two accepted answers give two requests of action 5. The unasked question 2 and softkey 5 give
  // the two reports.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].product, 6);
  EXPECT_EQ(a[0].unit, CFG_UNIT_ITEM_ALL);
  EXPECT_EQ(page_reports(), 2u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgPxoRs485, TheKnobsWalkThePortsToTheClockedData) {
  open(ROW_RS485);
  key(CDP_KEY_FMS_PRESS);
  ASSERT_EQ(page->fld_sel, CFG_PXO_RS485_FLD_UNIT);
  key(CDP_KEY_FMS_CRSR);
  ASSERT_EQ(page->fld_sel, CFG_PXO_RS485_FLD_TABLE);
  update();
  // Two cells to a port, so nine steps from CHNL 1's input end at row 4, cell 1, the last of the
  // ten cells. One step more leaves the table.
  key(CDP_KEY_FMS_CRSR, 9);
  EXPECT_EQ(d()->list.crsr, 4);
  EXPECT_EQ(d()->cell, 1);
  key(CDP_KEY_FMS_VAL);
  ASSERT_EQ(ctx()->top->handler, cfg_page_tbl[CFG_ROW_LIST_A].handler);
  EXPECT_TRUE(d()->pop_open);
  // CHNL 5's output list: every format, "UNKNOWN" greyed; each item the page's own text.
  for (uint32_t k = 0; k <= CFG_PXO_RS485_FRMTS; ++k) {
    EXPECT_EQ(d()->pop_ok[k], k < CFG_PXO_RS485_FRMTS) << k;
    EXPECT_STREQ(TXT_get_string(uint16_t(d()->pop_ids[k])), cfg_pxo_rs485_frmt_txt(k)) << k;
  }
  back();
  to_page(0x8044);
  EXPECT_FALSE(d()->pop_open);
  key(CDP_KEY_FMS_CRSR);
  EXPECT_EQ(page->fld_sel, CFG_PXO_RS485_FLD_CLKD);
}

}  // namespace
