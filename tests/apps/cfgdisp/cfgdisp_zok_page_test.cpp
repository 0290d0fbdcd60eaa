// ZOK CONFIGURATION on the kernel test double: the boards, kinds and input keys of the
// engine/airframe units, the records that the page's fields store, the data-type assignment that
// follows a store into both integrated avionics units, and a digital input switched to and from
// "DISCRETE", whose counterpart record is stored cleared.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "iop_anlg_data_type_tbl.h"
#include "iop_zok_intf.h"
#include "iop_zok_unit_rec.h"
#include "res_bank.h"

namespace {

enum : uint32_t { ROW_ZOK = 33, TAG_ZOK1 = 6006, ZOK_CNFG_SIZE = 3684, PRODUCT_ZOK1 = 12 };
enum : uint16_t { KEY_INNER = 56 };
enum : uint8_t { SK_ANLG_CUR = 0, SK_DIGITAL = 6, SK_DSCRT = 7 };
constexpr uint32_t BIT_PXO1 = 1u << 8, BIT_PXO2 = 1u << 9;

TEST(CfgZokTables, BoardsKindsAndKeys) {
  // The discrete list of a board leaves out the channels its digital inputs take as discrete.
  EXPECT_EQ(cfg_zok_list_count(0, CFG_ZOK_KIND_DSCRT), 3u);
  EXPECT_EQ(cfg_zok_list_count(1, CFG_ZOK_KIND_DSCRT), 20u);
  EXPECT_EQ(cfg_zok_list_count(2, CFG_ZOK_KIND_DSCRT), 6u);
  EXPECT_EQ(cfg_zok_list_count(0, CFG_ZOK_KIND_DIGITAL), 4u);
  EXPECT_EQ(cfg_zok_list_count(0, 2), 0u);
  struct key_case {
    cfg_zok_key key;
    bool ok;
    uint8_t input_no, chan;
  };
  const key_case KEYS[] = {
      {{0, 7, 0}, true, 3, 79},   {{0, 7, 2}, true, 5, 81},    {{0, 7, 3}, true, 6, 82},
      {{0, 7, 6}, true, 9, 85},   {{0, 7, 7}, false, 0, 0},    {{0, 0, 0}, false, 0, 0},
      {{1, 5, 17}, true, 21, 145}, {{2, 4, 0}, true, 84, 70},  {{2, 6, 7}, true, 20, 78},
  };
  for (const key_case& c : KEYS) {
    SCOPED_TRACE(std::to_string(c.key.board) + "/" + std::to_string(c.key.kind) + "/" + std::to_string(c.key.pos));
    uint8_t in = 0, ch = 0;
    ASSERT_EQ(cfg_zok_key_input(&c.key, &in, &ch), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(in, c.input_no);
    EXPECT_EQ(ch, c.chan);
  }
  // MAIN's digital input 1 shown as discrete has the discrete key after the three discrete inputs.
  const cfg_zok_key k = cfg_zok_dscrt_key(0, 0);
  EXPECT_EQ(k.board, 0);
  EXPECT_EQ(k.kind, 7);
  EXPECT_EQ(k.pos, 3);
  const cfg_zok_key kb = cfg_zok_dscrt_key(2, 7);
  EXPECT_EQ(kb.pos, 13) << "the last discrete channel of I/O B";
}

TEST(CfgZokTables, ModelsOfferTheirBoardsAndKinds) {
  EXPECT_EQ(cfg_zok_model_of("ZOK 30"), 0u);
  EXPECT_EQ(cfg_zok_model_of("ZOK 31"), 1u);
  EXPECT_EQ(cfg_zok_model_of("ZOK 32"), 2u);
  EXPECT_EQ(cfg_zok_model_of(""), 2u) << "no name is the full unit";
  EXPECT_EQ(cfg_zok_model_of("ZOK 3"), 2u);
  EXPECT_EQ(cfg_zok_model_of("ZOK 30 EXTRA"), 2u);
  // A "ZOK 30" has the main board alone: no current monitor, analog/current or annunciator inputs.
  for (uint32_t kind = 0; kind < CFG_ZOK_KINDS; ++kind)
    EXPECT_EQ(cfg_zok_kind_usable(0, kind), kind != 0 && kind != 2 && kind != 5) << kind;
  EXPECT_EQ(cfg_zok_usable_kind(0, 2), 3u) << "opened on ANLG/CUR, the page moves to ENG TEMP";
  EXPECT_EQ(cfg_zok_usable_kind(0, 5), 6u);
  EXPECT_EQ(cfg_zok_usable_kind(0, 0), 1u);
  EXPECT_EQ(cfg_zok_usable_kind(2, 2), 2u);
  for (uint32_t kind = 0; kind < CFG_ZOK_KINDS; ++kind) EXPECT_TRUE(cfg_zok_kind_usable(1, kind)) << kind;
  EXPECT_FALSE(cfg_zok_model_has_board(1, 2));
  EXPECT_TRUE(cfg_zok_model_has_board(2, 2));
}

// The integrated avionics unit that the assignment goes to next: #1, then #2, or the one present.
TEST(CfgZokTables, AssignmentGoesToEachPresentIntegratedUnitInTurn) {
  struct step {
    uint8_t current;
    uint32_t present;
    uint8_t target;
  };
  const step STEPS[] = {
      {12, BIT_PXO1 | BIT_PXO2, 6}, {6, BIT_PXO1 | BIT_PXO2, 7}, {7, BIT_PXO1 | BIT_PXO2, 7},
      {12, BIT_PXO2, 7},            {7, BIT_PXO2, 7},            {12, BIT_PXO1, 6},
      {6, BIT_PXO1, 6},             {13, 0, 6},
  };
  for (const step& s : STEPS)
    EXPECT_EQ(cfg_zok_asg_target(s.current, s.present), s.target) << int(s.current) << " " << s.present;
}

TEST(CfgZokTables, AnalogDataTypesAreTheBanksTexts) {
  for (uint32_t c = 0; c < IOP_ANLG_DATA_TYPES; ++c) {
    EXPECT_EQ(iop_anlg_data_type_tbl[c].code, c);
    ASSERT_EQ(iop_anlg_data_type_txt(c), IOP_ANLG_DATA_TYPE_TXT + c);
    const char* t = TXT_get_string(iop_anlg_data_type_txt(c));
    EXPECT_TRUE(t[0] != 0 && t[0] != '[') << c;
  }
  EXPECT_STREQ(TXT_get_string(iop_anlg_data_type_txt(0)), "OFF");
  EXPECT_STREQ(TXT_get_string(iop_anlg_data_type_txt(20)), "FFLOW ENG1");
  EXPECT_STREQ(TXT_get_string(iop_anlg_data_type_txt(307)), "FUEL QNTY R FAIL");
  EXPECT_EQ(iop_anlg_data_type_txt(308), 0xFFFF);
}

class CfgZok : public CfgUnitPage {
 protected:
  // Where the stored configuration of unit 1 holds a board's entries of a kind.
  static uint32_t entry_ofs(uint32_t board, uint32_t kind, uint32_t idx, uint32_t size) {
    static const uint32_t BOARD[3] = {0, 1192, 2304};
    static const uint32_t BLOCK[3][8] = {{0, 0, 0, 440, 968, 0, 1048, 1012},
                                         {352, 176, 0, 0, 0, 1056, 768, 528},
                                         {0, 0, 0, 440, 968, 0, 1084, 1012}};
    return BOARD[board] + BLOCK[board][kind] + idx * size;
  }
  void SetUp() override {
    CfgUnitPage::SetUp();
    iop_zok_reset_mapping2();
    iop_zok_reset_mapping();
    mngr = kf::iop_build_cnfg_mngr();
    ASSERT_NE(mngr, nullptr);
    stored.assign(ZOK_CNFG_SIZE, 0);
    kf::reg_set(TAG_ZOK1, stored);
    set_present(BIT_PXO1 | BIT_PXO2);
  }
  void TearDown() override {
    iop_zok_reset_mapping2();
    iop_zok_reset_mapping();
    CfgUnitPage::TearDown();
  }
  // The unit's echo of an input's configuration (kind at byte 44).
  void set_echo(const kf::bytes& rec48) {
    uint8_t* r = kf::iop_build_region(IOP_ZOK_INTF_PATH, IOP_ZOK_INTF_SIZE);
    ASSERT_NE(r, nullptr);
    memcpy(r, rec48.data(), 48);
    r[48 + 44] = r[96 + 44] = 255;
  }
  // The digital record of a MAIN input with its sensor type.
  void set_dgtl_snsr(uint32_t pos, uint8_t snsr) {
    stored[entry_ofs(0, 6, pos, 36) + 2] = snsr;
    kf::reg_set(TAG_ZOK1, stored);
  }
  // The manager's state, the product it works on, and the state it left last.
  void mngr_is(uint8_t state, uint8_t product) {
    mngr[IOHUB_CNFG_MNGR_STATE_OFS] = state;
    mngr[IOHUB_CNFG_MNGR_BYTE2_OFS] = product;
    mngr[IOHUB_CNFG_MNGR_STATE2_OFS] = state;
  }
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    m.data[3] = uint8_t(item >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // The kind's softkey, then the page's update.
  void kind_key(uint8_t row) {
    softkey(row);
    update();
  }
  static float f32(const uint8_t* p) {
    float v;
    memcpy(&v, p, 4);
    return v;
  }
  static uint32_t rec_key(const iohub_cnfg_mngr_rqst& r) { return uint32_t(r.ver_word) | uint32_t(r.ver_byte) << 16; }
  static uint32_t key_word(uint8_t board, uint8_t kind, uint8_t pos) { return board | kind << 8 | pos << 16; }

  uint8_t* mngr = nullptr;
  kf::bytes stored;
};

TEST_F(CfgZok, OpensOnAnalogCurrentInputsOfTheFirstBoardThatHasThem) {
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  EXPECT_EQ(d->kind, 2);
  EXPECT_EQ(d->layout, CFG_ZOK_LAYOUT_ANLG);
  EXPECT_EQ(d->board, 1) << "the main board has no analog/current monitor inputs";
  EXPECT_EQ(d->board_enbl[0], 0);
  EXPECT_EQ(d->board_enbl[1], 1);
  ASSERT_EQ(d->input_cnt, 4);
  EXPECT_STREQ(d->input_txt[0], "1A");
  EXPECT_STREQ(d->input_txt[3], "4A");
  EXPECT_STREQ(d->model_name, "") << "no information record: shown as \" \", offered as the full unit";
  EXPECT_EQ(page->fld_cnt, CFG_ZOK_FLDS);
  // No echo of the input yet: the ACTIVE column is hidden and the unit is asked for it.
  EXPECT_EQ(d->actv_ok, 0);
  bool asked = false;
  for (const iohub_cnfg_mngr_rqst& r : rqsts())
    asked |= r.action == 2 && r.product == PRODUCT_ZOK1 && rec_key(r) == key_word(1, 2, 0);
  EXPECT_TRUE(asked);
  // Choosing the absent main board all the same changes nothing.
  choose(CFG_ZOK_FLD_BOARD, 0);
  EXPECT_EQ(d->board, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgZok, DiscreteInputsOfTheMainBoardAndItsDigitalInputShownAsDiscrete) {
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  kind_key(SK_DSCRT);
  choose(CFG_ZOK_FLD_BOARD, 0);
  update();
  ASSERT_EQ(d->layout, CFG_ZOK_LAYOUT_DSCRT);
  ASSERT_EQ(d->input_cnt, 3);
  EXPECT_STREQ(d->input_txt[0], "1");
  EXPECT_STREQ(d->input_txt[2], "3");
  EXPECT_EQ(page->fld_flags[CFG_ZOK_FLD_SNSR], 0) << "no sensor type on a discrete input";
  // The third input's level: its discrete record, input 5 on channel 81.
  choose(CFG_ZOK_FLD_INPUT, 2);
  update();
  kf::clear_sends();
  choose(5, 1);
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, PRODUCT_ZOK1);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_DSCRT);
  EXPECT_EQ(rec_key(st[0]), key_word(0, 7, 2));
  ASSERT_EQ(st[0].len, uint32_t(CFG_ZOK_REC_DSCRT));
  EXPECT_EQ(st[0].data[0], 5);
  EXPECT_EQ(st[0].data[1], 81) << "a data type the units do not report is not taken off the channel";
  EXPECT_EQ(st[0].data[2], 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  back();
  // MAIN's digital input 1 set as discrete: the page shows and stores its discrete record.
  set_dgtl_snsr(0, CFG_ZOK_SNSR_DSCRT);
  kind_key(SK_DIGITAL);
  update();
  ASSERT_EQ(d->layout, CFG_ZOK_LAYOUT_DGTL_DSCRT);
  EXPECT_EQ(page->fld_flags[CFG_ZOK_FLD_SNSR], 3);
  EXPECT_EQ(d->item[CFG_ZOK_FLD_SNSR], CFG_ZOK_SNSR_DSCRT);
  kf::clear_sends();
  choose(5, 0);
  st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_DSCRT);
  EXPECT_EQ(rec_key(st[0]), key_word(0, 7, 3));
  EXPECT_EQ(st[0].data[0], 6) << "input 6, channel 82";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgZok, ChangedParameterStoresTheWholeAnalogRecord) {
  stored[entry_ofs(1, 2, 1, 44) + 3] = 3;    // 5Hz
  stored[entry_ofs(1, 2, 1, 44) + 6] = 1;    // HSCM on
  stored[entry_ofs(1, 2, 1, 44) + 9] = 7;    // a switch value that is not 1 reads DSBL
  const float p2 = 2.5f;
  memcpy(&stored[entry_ofs(1, 2, 1, 44) + 16], &p2, 4);
  kf::reg_set(TAG_ZOK1, stored);
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  choose(CFG_ZOK_FLD_INPUT, 1);
  update();
  EXPECT_EQ(d->item[5], 1) << "5Hz";
  EXPECT_EQ(d->item[7], 1) << "HSCM CTRL ENBL";
  EXPECT_EQ(d->item[10], 0) << "BIPLR DSBL";
  EXPECT_FLOAT_EQ(d->param[1], 2.5f);
  kf::clear_sends();
  page->fld_sel = 13;   // "PARAM #2"
  key(KEY_INNER, 1);
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_ANLG);
  EXPECT_EQ(rec_key(st[0]), key_word(1, 2, 1));
  ASSERT_EQ(st[0].len, uint32_t(CFG_ZOK_REC_ANLG));
  EXPECT_EQ(st[0].data[0], 48) << "input 2A of the analog/current kind";
  EXPECT_EQ(st[0].data[3], 3);
  EXPECT_EQ(st[0].data[6], 1);
  EXPECT_EQ(st[0].data[9], 0);
  EXPECT_NEAR(f32(st[0].data + 16), 2.5f, 1e-5f);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
}

TEST_F(CfgZok, UnknownAndUnofferedItemsNeverStoreAndATakeOverWithoutReportChangesNothing) {
  open(ROW_ZOK);
  kf::clear_sends();
  struct pick {
    uint8_t fld;
    uint16_t item;
  };
  for (const pick& p : {pick{3, 308}, pick{4, 7}, pick{5, 4}, pick{6, 6}}) {
    choose(p.fld, p.item);
    EXPECT_TRUE(stores().empty()) << int(p.fld);
  }
  // On a digital input only "3RD ORDER" and "DISCRETE" are sensor types.
  kind_key(SK_DIGITAL);
  choose(CFG_ZOK_FLD_SNSR, 0);
  EXPECT_TRUE(stores().empty());
  // "Copy active settings?" answered yes while the unit has not reported the input.
  answer(1, 7);
  EXPECT_TRUE(stores().empty());
  // A question the page does not ask is reported, not acted on.
  answer(1, 12);
  EXPECT_TRUE(stores().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The unit's report of the input fills the ACTIVE column; "Copy active settings?" answered yes
// puts it into the SET fields and stores them.
TEST_F(CfgZok, ActiveColumnShowsTheUnitsReportAndTheTakeOverStoresIt) {
  kf::bytes e(48, 0);
  e[0] = 47;   // input 1A of the analog/current kind
  e[1] = 28;   // its channel, not a data type
  e[2] = 5;
  e[3] = 3;
  e[5] = 2;
  e[6] = 1;
  const float p1 = 1.5f;
  memcpy(&e[12], &p1, 4);
  e[44] = 0;
  set_echo(e);
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  ASSERT_EQ(d->actv_ok, 1);
  EXPECT_STREQ(d->actv_txt[4], "3RD ORDER");
  EXPECT_STREQ(d->actv_txt[5], "5Hz");
  EXPECT_STREQ(d->actv_txt[6], "100mV");
  EXPECT_STREQ(d->actv_txt[7], "ENBL");
  EXPECT_STREQ(d->actv_txt[8], "DSBL");
  EXPECT_STREQ(d->actv_txt[12], "1.5");
  // Another input: the report is not its own, the column is hidden and the unit asked again.
  choose(CFG_ZOK_FLD_INPUT, 1);
  update();
  EXPECT_EQ(d->actv_ok, 0);
  choose(CFG_ZOK_FLD_INPUT, 0);
  update();
  ASSERT_EQ(d->actv_ok, 1);
  kf::clear_sends();
  answer(1, 3);
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_ANLG);
  EXPECT_EQ(st[0].data[0], 47);
  EXPECT_EQ(st[0].data[1], 0) << "the data type stays \"OFF\": the ACTIVE assignment is not reported";
  EXPECT_EQ(st[0].data[2], 5);
  EXPECT_EQ(st[0].data[3], 3);
  EXPECT_EQ(st[0].data[5], 2);
  EXPECT_EQ(st[0].data[6], 1);
  EXPECT_FLOAT_EQ(f32(st[0].data + 12), 1.5f);
  EXPECT_EQ(d->dt_pending, 0);
  // The same answer to the question of another layout acts on nothing.
  back();
  kf::clear_sends();
  answer(1, 5);
  EXPECT_TRUE(stores().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// A data type goes into the engine/airframe unit's record, then into PXO 1's and PXO 2's
// assignments, each once the manager has completed the one before.
TEST_F(CfgZok, DataTypeIsAssignedInBothIntegratedUnitsInTurn) {
  open(ROW_ZOK);
  kf::clear_sends();
  choose(CFG_ZOK_FLD_TYPE, 20);   // "FFLOW ENG1" on input 1A (channel 28)
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].data[1], 28);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  // Nothing more until the manager completes that store.
  update();
  EXPECT_EQ(stores().size(), 1u);
  mngr_is(7, PRODUCT_ZOK1);
  update();
  st = stores();
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[1].product, 6);
  EXPECT_EQ(st[1].unit, CFG_ZOK_ITEM_TYPE);
  EXPECT_EQ(st[1].ver_word, 0 | 28 << 8);
  ASSERT_EQ(st[1].len, 2u);
  EXPECT_EQ(st[1].data[0] | st[1].data[1] << 8, 20);
  update();
  EXPECT_EQ(stores().size(), 2u) << "the old completion does not send it again";
  mngr_is(7, 6);
  update();
  st = stores();
  ASSERT_EQ(st.size(), 3u);
  EXPECT_EQ(st[2].product, 7);
  mngr_is(7, 7);
  update();
  EXPECT_EQ(stores().size(), 3u);
  EXPECT_EQ(data<cfg_zok_data>()->dt_pending, 0);
  // With PXO 2 alone, the assignment goes to it only.
  back();
  set_present(BIT_PXO2);
  kf::clear_sends();
  choose(CFG_ZOK_FLD_TYPE, 21);
  mngr_is(7, PRODUCT_ZOK1);
  update();
  mngr_is(7, 7);
  update();
  st = stores();
  ASSERT_EQ(st.size(), 2u);
  EXPECT_EQ(st[1].product, 7);
  EXPECT_EQ(data<cfg_zok_data>()->dt_pending, 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgZok, FailedStoreEndsTheSequence) {
  open(ROW_ZOK);
  choose(CFG_ZOK_FLD_TYPE, 20);
  mngr_is(8, PRODUCT_ZOK1);
  kf::clear_sends();
  update();
  EXPECT_TRUE(stores().empty());
  EXPECT_EQ(data<cfg_zok_data>()->dt_pending, 0);
}

// "3RD ORDER" to "DISCRETE": the digital record cleared (channel 0, rate code 2), the data type
// off in both integrated units, then the discrete record of the mapped channel cleared; and back.
TEST_F(CfgZok, DigitalInputChangedToDiscreteStoresBothRecordsCleared) {
  set_dgtl_snsr(1, CFG_ZOK_SNSR_3RD);
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  kind_key(SK_DIGITAL);
  choose(CFG_ZOK_FLD_BOARD, 0);
  update();
  choose(CFG_ZOK_FLD_INPUT, 1);
  update();
  ASSERT_EQ(d->layout, CFG_ZOK_LAYOUT_DGTL);
  ASSERT_EQ(d->item[CFG_ZOK_FLD_SNSR], CFG_ZOK_SNSR_3RD);
  d->item[CFG_ZOK_FLD_TYPE] = 20;   // assigned a data type before
  d->param[0] = 4.0f;
  kf::clear_sends();
  choose(CFG_ZOK_FLD_SNSR, CFG_ZOK_SNSR_DSCRT);
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_DGTL);
  EXPECT_EQ(rec_key(st[0]), key_word(0, 6, 1));
  ASSERT_EQ(st[0].len, uint32_t(CFG_ZOK_REC_DGTL));
  EXPECT_EQ(st[0].data[0], 2);
  EXPECT_EQ(st[0].data[1], 0);
  EXPECT_EQ(st[0].data[2], CFG_ZOK_SNSR_DSCRT);
  EXPECT_EQ(st[0].data[3], 2);
  for (uint32_t i = 4; i < CFG_ZOK_REC_DGTL; ++i) EXPECT_EQ(st[0].data[i], 0) << i;
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  mngr_is(7, PRODUCT_ZOK1);
  update();
  mngr_is(7, 6);
  update();
  mngr_is(7, 7);
  update();
  update();
  st = stores();
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[1].product, 6);
  EXPECT_EQ(st[1].data[0], 0) << "the data type off";
  EXPECT_EQ(st[2].product, 7);
  EXPECT_EQ(st[3].unit, CFG_ZOK_ITEM_DSCRT);
  EXPECT_EQ(rec_key(st[3]), key_word(0, 7, 4));
  ASSERT_EQ(st[3].len, uint32_t(CFG_ZOK_REC_DSCRT));
  EXPECT_EQ(st[3].data[0], 7);
  for (uint32_t i = 1; i < CFG_ZOK_REC_DSCRT; ++i) EXPECT_EQ(st[3].data[i], 0) << i;
  EXPECT_EQ(d->ls_pending, 0);
  EXPECT_EQ(d->dt_pending, 0);
  // Back from "DISCRETE": the discrete record cleared, its data type (not reported: "UNKNOWN")
  // off in both units, then the digital record with "3RD ORDER".
  back();
  set_dgtl_snsr(1, CFG_ZOK_SNSR_DSCRT);
  update();
  ASSERT_EQ(d->layout, CFG_ZOK_LAYOUT_DGTL_DSCRT);
  kf::clear_sends();
  choose(CFG_ZOK_FLD_SNSR, CFG_ZOK_SNSR_3RD);
  for (uint8_t p : {uint8_t(PRODUCT_ZOK1), uint8_t(6), uint8_t(7)}) {
    mngr_is(7, p);
    update();
  }
  update();
  st = stores();
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].unit, CFG_ZOK_ITEM_DSCRT);
  EXPECT_EQ(rec_key(st[0]), key_word(0, 7, 4));
  EXPECT_EQ(st[0].data[1], 0);
  EXPECT_EQ(st[1].product, 6);
  EXPECT_EQ(st[2].product, 7);
  EXPECT_EQ(st[3].unit, CFG_ZOK_ITEM_DGTL);
  EXPECT_EQ(rec_key(st[3]), key_word(0, 6, 1));
  EXPECT_EQ(st[3].data[2], CFG_ZOK_SNSR_3RD);
  EXPECT_EQ(st[3].data[3], 2);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- ZOK STATUS ----

namespace {

TEST(CfgZokStatTables, KindViewsListEveryBoardsInputs) {
  EXPECT_EQ(cfg_zok_stat_rows(CFG_ZOK_STAT_VIEW_MAIN), 0u);
  EXPECT_EQ(cfg_zok_stat_rows(1 + CFG_ZOK_KIND_DSCRT), 49u) << "7 + 28 + 14, whatever the model";
  EXPECT_EQ(cfg_zok_stat_rows(1 + 1), 24u);
  struct row_case {
    uint32_t view, r;
    const char* name;
  };
  const row_case ROWS[] = {{2, 0, "1"}, {2, 9, "10"}, {2, 10, "1A"}, {2, 13, "4A"}, {2, 14, "1B"}, {2, 23, "10B"},
                           {8, 7, "1A"}, {8, 35, "1B"}, {8, 48, "14B"}};
  for (const row_case& c : ROWS) {
    cfg_zok_stat_row row;
    ASSERT_TRUE(cfg_zok_stat_row_of(0, c.view, c.r, &row)) << c.view << " " << c.r;
    EXPECT_STREQ(row.name, c.name) << c.view << " " << c.r;
  }
  cfg_zok_stat_row row;
  EXPECT_FALSE(cfg_zok_stat_row_of(0, 2, 24, &row));
  EXPECT_FALSE(cfg_zok_stat_row_of(0, CFG_ZOK_STAT_VIEW_MAIN, 0, &row));
  // No data-type assignment to read: "UNKNOWN" with the fault glyph.
  ASSERT_TRUE(cfg_zok_stat_row_of(0, 2, 0, &row));
  EXPECT_STREQ(row.type, "UNKNOWN");
  EXPECT_EQ(row.glyph, 264);
  EXPECT_FLOAT_EQ(row.value, 9.9e24f);
}

TEST(CfgZokStatTables, StatusGlyphsByTheirBits) {
  uint16_t g[CFG_ZOK_STAT_GLYPHS];
  cfg_zok_stat_glyphs(false, 0xFFF, g);
  for (uint16_t v : g) EXPECT_EQ(v, 33) << "no status: no glyph says good or bad";
  cfg_zok_stat_glyphs(true, 0, g);
  EXPECT_EQ(g[0], 264) << "not calibrated";
  EXPECT_EQ(g[1], 264) << "not configured";
  for (uint32_t i = 2; i < CFG_ZOK_STAT_GLYPHS; ++i) EXPECT_EQ(g[i], 165) << i;
  cfg_zok_stat_glyphs(true, 0x1 | 0x2 | 0x20 | 0x400 | 0x800, g);
  const uint16_t WANT[CFG_ZOK_STAT_GLYPHS] = {165, 165, 264, 165, 165, 165, 165, 165, 264, 165, 165, 264};
  for (uint32_t i = 0; i < CFG_ZOK_STAT_GLYPHS; ++i) EXPECT_EQ(g[i], WANT[i]) << i;
}

class CfgZokStat : public CfgUnitPage {
 protected:
  enum : uint32_t { ROW_STAT = 32 };
  void SetUp() override {
    CfgUnitPage::SetUp();
    iop_zok_reset_mapping();
    kf::set_ms(100000);
    rgn = kf::iop_build_region(IOP_ZOK_INTF_PATH, IOP_ZOK_INTF_SIZE);
    ASSERT_NE(rgn, nullptr);
  }
  void TearDown() override {
    iop_zok_reset_mapping();
    CfgUnitPage::TearDown();
  }
  void report(uint32_t word, uint32_t at_ms) {
    memcpy(rgn + IOP_ZOK_UNIT_STS_OFST, &word, 4);
    memcpy(rgn + IOP_ZOK_UPDT_MS_OFST, &at_ms, 4);
  }
  void reading(uint32_t i, float v, uint32_t at_ms) {
    memcpy(rgn + iop_zok_item_val_ofst(0, i), &v, 4);
    memcpy(rgn + iop_zok_item_ms_ofst(0, i), &at_ms, 4);
  }
  uint8_t* rgn = nullptr;
};

TEST_F(CfgZokStat, MainViewShowsTheUnitsStatusAndReadingsWhileFresh) {
  report(0x3, 99000);
  reading(0, 27.5f, 99000);
  reading(15, 1.0f, 99000);
  open(ROW_STAT);
  auto* d = data<cfg_zok_stat_data>();
  EXPECT_EQ(d->view, CFG_ZOK_STAT_VIEW_MAIN);
  EXPECT_EQ(d->glyph[0], 165);
  EXPECT_EQ(d->glyph[3], 165);
  EXPECT_FLOAT_EQ(d->reading[0], 27.5f);
  EXPECT_FLOAT_EQ(d->reading[1], 9.9e24f) << "not reported";
  EXPECT_FLOAT_EQ(d->reading[15], 1.0f) << "read";
  EXPECT_EQ(d->reading_flag[15], 0) << "never drawn";
  EXPECT_EQ(page->fld_flags[CFG_ZOK_STAT_FLD_LIST], 0);
  // 4000 ms without a report: all twelve glyphs 33.
  kf::set_ms(103000);
  update();
  EXPECT_EQ(d->glyph[0], 33);
  EXPECT_FLOAT_EQ(d->reading[0], 9.9e24f);
  for (uint16_t g : d->glyph) EXPECT_EQ(g, 33);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgZokStat, KindViewsListTheirInputsAndMainTakesTheCursorBack) {
  open(ROW_STAT);
  auto* d = data<cfg_zok_stat_data>();
  softkey(8);   // "DSCRT"
  update();
  EXPECT_EQ(d->view, 8);
  EXPECT_EQ(d->list.count, 49);
  EXPECT_EQ(page->fld_flags[CFG_ZOK_STAT_FLD_LIST], 3);
  softkey(2);   // "ANLG IN"
  update();
  EXPECT_EQ(d->list.count, 24);
  page->fld_sel = CFG_ZOK_STAT_FLD_LIST;
  softkey(0);
  EXPECT_EQ(d->view, CFG_ZOK_STAT_VIEW_MAIN);
  EXPECT_EQ(page->fld_sel, CFG_ZOK_STAT_FLD_UNIT);
  softkey(9);   // no such row: logged
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- HSCM CALIBRATION ----

namespace {

TEST(CfgHscmCalibrate, OffsetCancelsTheValue) {
  struct c {
    float value, offset, corrected;
  };
  for (const c& k : {c{1.5f, -1.5f, 0.0f}, c{-0.25f, 0.25f, 0.0f}, c{0.0f, 0.0f, 0.0f}, c{9.9e24f, 9.9e24f, 9.9e24f}}) {
    float o = 0, v = 0;
    cfg_hscm_calibrate(k.value, &o, &v);
    EXPECT_FLOAT_EQ(o, k.offset) << k.value;
    EXPECT_FLOAT_EQ(v, k.corrected) << k.value;
  }
}

class CfgHscm : public CfgZok {
 protected:
  enum : uint32_t { ROW_HSCM = 50, PXO_PKT = 6, PXO_PKT_SIZE = 2428, PXO_WORDS_OFS = 1232, FFLOW_PKT = 80, FFLOW = 20 };
  void SetUp() override {
    CfgZok::SetUp();
    // I/O A's current monitor inputs: 2A "LINEAR" and 3A "3RD ORDER" with the HSCM switch on.
    set_anlg(0, 0, 0, 0.0f, 0.0f);
    set_anlg(1, 1, 0, 0.25f, 0.0f);
    set_anlg(2, 1, 5, 0.0f, -0.5f);
    set_anlg(3, 0, 5, 0.0f, 0.0f);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{uint16_t(PXO_PKT), uint16_t(PXO_PKT_SIZE)}}), nullptr);
    kf::bytes pxo(PXO_PKT_SIZE, 0);
    for (uint32_t chan = 28; chan <= 31; ++chan) {
      pxo[PXO_WORDS_OFS + 2 * chan] = uint8_t(FFLOW);   // unit 0's channels of 1A..4A
    }
    kf::iop_store_pkt(kf::IOP_STORE_B, PXO_PKT, pxo);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{uint16_t(FFLOW_PKT), 4}}), nullptr);
    reading(1.75f);
  }
  void set_anlg(uint32_t pos, uint8_t hscm, uint8_t snsr, float p4, float p6) {
    uint8_t* r = &stored[entry_ofs(1, 2, pos, 44)];
    r[0] = uint8_t(47 + pos);
    r[2] = snsr;
    r[3] = 2;
    r[6] = hscm;
    r[9] = 1;
    const float p1 = 7.0f;
    memcpy(r + 12, &p1, 4);
    memcpy(r + 24, &p4, 4);
    memcpy(r + 32, &p6, 4);
    kf::reg_set(TAG_ZOK1, stored);
  }
  static void reading(float v) {
    kf::bytes b(4);
    memcpy(b.data(), &v, 4);
    kf::iop_store_pkt(kf::IOP_STORE_C, FFLOW_PKT, b);
  }
  kf::bytes rec_of(uint32_t pos) const {
    const uint32_t at = entry_ofs(1, 2, pos, 44);
    return kf::bytes(stored.begin() + at, stored.begin() + at + 44);
  }
};

TEST_F(CfgHscm, OnlyEnabledInputsAreOfferedAndTheirValueIsZeroed) {
  open(ROW_HSCM);
  auto* d = data<cfg_hscm_data>();
  EXPECT_EQ(d->unit_enbl[0], 1);
  EXPECT_EQ(d->unit_enbl[1], 0) << "nothing stored for the other units";
  const uint8_t ENBL[4] = {0, 1, 1, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(d->input_enbl[i], ENBL[i]) << i;
  EXPECT_STREQ(d->input_txt[0], "1A");
  EXPECT_STREQ(d->input_txt[3], "4A");
  EXPECT_EQ(d->input, 1) << "the first enabled input";
  EXPECT_STREQ(TXT_get_string(d->type_txt), "FFLOW ENG1");
  EXPECT_FLOAT_EQ(d->reported, 1.75f);
  EXPECT_FLOAT_EQ(d->offset, 0.25f);
  EXPECT_FLOAT_EQ(d->value, 1.5f);
  EXPECT_FLOAT_EQ(d->cal_offset, -1.5f);
  EXPECT_FLOAT_EQ(d->cal_value, 0.0f);
  EXPECT_EQ(d->store_state, 0);
  // A disabled input cannot be chosen.
  choose(CFG_HSCM_FLD_INPUT, 0);
  EXPECT_EQ(d->input, 1);
  // No reading: every value invalid and "STORE" not selectable.
  kf::iop_store_pkt(kf::IOP_STORE_C, FFLOW_PKT, kf::bytes(4, 0), 0);
  update();
  EXPECT_FLOAT_EQ(d->value, 9.9e24f);
  EXPECT_FLOAT_EQ(d->cal_offset, 9.9e24f);
  EXPECT_EQ(d->store_state, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// "STORE" asks; NO sends nothing; YES sends the record as read with the new offset in param_4
// ("LINEAR") or param_6 ("3RD ORDER"), and the manager's completion asks it to verify the unit.
TEST_F(CfgHscm, StoreWritesTheOffsetIntoTheSensorTypesParameter) {
  open(ROW_HSCM);
  auto* d = data<cfg_hscm_data>();
  kf::clear_sends();
  softkey(0);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Calibrate HSCM offset?");
  back();
  answer(0, CFG_HSCM_Q_STORE);
  EXPECT_TRUE(stores().empty());
  EXPECT_EQ(d->store_pending, 0);
  softkey(0);
  back();
  answer(1, CFG_HSCM_Q_STORE);
  auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, PRODUCT_ZOK1);
  EXPECT_EQ(st[0].side, 1);
  EXPECT_EQ(st[0].unit, 5);
  EXPECT_EQ(rec_key(st[0]), key_word(1, 2, 1));
  ASSERT_EQ(st[0].len, 44u);
  kf::bytes want = rec_of(1);
  const float off = -1.5f;
  memcpy(&want[24], &off, 4);
  EXPECT_EQ(kf::bytes(st[0].data, st[0].data + 44), want) << "the other 40 bytes as read";
  EXPECT_EQ(d->store_pending, 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  // The manager completes: the unit's configuration is verified, the wait ends.
  mngr_is(7, PRODUCT_ZOK1);
  kf::clear_sends();
  update();
  bool verified = false;
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) verified |= r.action == 6 && r.product == PRODUCT_ZOK1;
  EXPECT_TRUE(verified);
  EXPECT_EQ(d->store_pending, 0);
  back();
  // The "3RD ORDER" input's offset is param_6.
  mngr_is(0, 0);
  reading(0.5f);
  choose(CFG_HSCM_FLD_INPUT, 2);
  update();
  EXPECT_FLOAT_EQ(d->offset, -0.5f);
  EXPECT_FLOAT_EQ(d->cal_offset, -1.0f);
  kf::clear_sends();
  softkey(0);
  back();
  answer(1, CFG_HSCM_Q_STORE);
  st = stores();
  ASSERT_EQ(st.size(), 1u);
  want = rec_of(2);
  const float off6 = -1.0f;
  memcpy(&want[32], &off6, 4);
  EXPECT_EQ(kf::bytes(st[0].data, st[0].data + 44), want);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- in the air ----

namespace {

// Gear up: the in-air lockout in force (store C made again, with the further packets).
void in_the_air(std::vector<kf::iop_pkt> pkts = {}) {
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
}

TEST_F(CfgZok, InTheAirTheChoiceWorksAndNothingIsStoredOrCopied) {
  open(ROW_ZOK);
  auto* d = data<cfg_zok_data>();
  in_the_air();
  update();
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_ZOK_SK_COPY), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_ZOK_SK_VERIFY), 1);
  page->fld_sel = 13;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE) << "no cursor on the SET fields";
  kf::clear_sends();
  page->fld_sel = CFG_ZOK_FLD_INPUT;
  key(33);   // ENT on the input field: absorbed
  key(57, 1);
  EXPECT_EQ(page->fld_sel, CFG_ZOK_FLD_INPUT) << "a clockwise outer knob is absorbed";
  choose(CFG_ZOK_FLD_BOARD, 1);
  EXPECT_EQ(d->board, 1) << "the board can still be chosen";
  softkey(CFG_ZOK_SK_VERIFY);
  EXPECT_TRUE(stores().empty());
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) EXPECT_NE(r.action, 6) << "no verification";
  cdp_cnfg_set_lockout_enbl(0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgHscm, InTheAirTheCursorIsOffAndStoreLocked) {
  open(ROW_HSCM);
  auto* d = data<cfg_hscm_data>();
  ASSERT_EQ(d->store_state, 0);
  in_the_air({{uint16_t(FFLOW_PKT), 4}});
  reading(1.75f);
  page->fld_sel = CFG_HSCM_FLD_UNIT;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_FLOAT_EQ(d->value, 1.5f) << "the input still reads";
  EXPECT_EQ(d->store_state, 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), 0), 1);
  kf::clear_sends();
  softkey(0);
  EXPECT_EQ(ctx()->top, page) << "nothing asked";
  cdp_cnfg_set_lockout_enbl(0);
}

}  // namespace
