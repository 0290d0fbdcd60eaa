// TRANSPONDER CONFIGURATION on the kernel test double: the VFR code and the address entries, the
// choices with the further settings limited before a write, the address as US registration or
// hexadecimal digits, and the reduced transponder's two rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "cfgdisp_xpdr.h"
#include "iop_xpdr_intf.h"

namespace {

// PXO_UNIT_ROWS is a byte offset into the 2428-byte TAG_PXO1 record; the reduced-transponder test
// puts its 5 there.
enum : uint32_t { ROW_XPDR = 35, TAG_XPDR1 = 6093, TAG_PXO1 = 6118, PXO_UNIT_ROWS = 728 };
enum : uint16_t { KEY_ENT = 33 };

// The stored form of a transponder's record as the configuration file keeps it (60 bytes): the
// VFR code at 2, the flight ID at 4, the categories and the address from 16, the further settings
// from 28.
kf::bytes stored(const uint8_t rec[CFG_XPDR_REC]) {
  // The two layouts differ by shifts that are not uniform: record bytes 0-9 move up by 2, byte 10
  // goes to 12, and bytes 12-55 move up by 4. Record byte 25, for example, lands at stored byte
  // 29, and the last copy ends exactly at byte 60. Record byte 11 is not carried, so a test that
  // sets it would not find it in the stored form.
  kf::bytes f(60, 0);
  memcpy(&f[2], rec + 0, 2);
  memcpy(&f[4], rec + 2, 8);
  f[12] = rec[10];
  memcpy(&f[16], rec + 12, 12);
  memcpy(&f[28], rec + 24, 32);
  return f;
}

class CfgXpdr : public CfgUnitPage {
 protected:
  // The base fixture has to be set up first, then the configuration manager's region, then the
  // stored record. A failed ASSERT here ends SetUp, and the test body is then not run.
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    // rec is a plain member array with no initializer, so the bytes that are not set below must be
    // cleared here.
    memset(rec, 0, sizeof rec);
    // The code is held as the plain number 1200 in two bytes, neither as octal nor as separate
    // digits.
    const uint16_t code = 1200;
    memcpy(rec, &code, 2);
    memcpy(rec + CFG_XPDR_OFS_FLT_ID, "N1", 2);
    rec[CFG_XPDR_OFS_WEIGHT] = 1;
    rec[CFG_XPDR_OFS_SPEED] = 2;
    rec[CFG_XPDR_OFS_ADDR_TYPE] = CFG_XPDR_US_TAIL;
    // A00001 is the address of registration N1, so the default address and the default flight ID
    // agree.
    const uint32_t addr = 0xA00001;
    memcpy(rec + CFG_XPDR_OFS_ADDR, &addr, 4);
    store();
  }
  // Changes to rec reach the page only through this call, and an open page shows them after its
  // next update().
  void store() { kf::reg_set(TAG_XPDR1, stored(rec)); }
  // Keeps the store requests (action 4) and drops the manager's other requests, such as the
  // queries with action 2 that opening the page sends. Tests call kf::clear_sends() first when
  // they need to count the stores of a single step.
  std::vector<iohub_cnfg_mngr_rqst> writes() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  // Delivers a picked list item to a field, as if its list had been answered. The field must be
  // selected before the message runs, and just the low byte of the item is sent, so items must
  // stay below 256.
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // Sends one character as a key message: the key code is split low byte first over data[2] and
  // data[3], and the character travels in data[6]. The queue is run for each character, so the
  // entry field handles them one at a time.
  static void type(char c) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[2] = uint8_t(CDP_KEY_CHAR);
    m.data[3] = uint8_t(CDP_KEY_CHAR >> 8);
    m.data[6] = uint8_t(c);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  uint8_t rec[CFG_XPDR_REC];
};

TEST(CfgXpdrAddr, AddressIsShownAsRegistrationOrHexDigits) {
  struct shown {
    uint32_t addr;
    uint8_t type;
    const char* text;
  };
  // US registrations fill A00001 to ADF7C7. An address outside that range, such as A00000 or
  // 3C4B26, leaves the bare "N", while the hexadecimal form gives dashes once the value needs more
  // than 24 bits, as 1000000 does.
  const shown SHOWN[] = {
      {0xA00001, CFG_XPDR_US_TAIL, "N1"},     {0xA00001, CFG_XPDR_HEX_ID, "A00001"},
      {0xADF7C7, CFG_XPDR_US_TAIL, "N99999"}, {0xADF7C7, CFG_XPDR_HEX_ID, "ADF7C7"},
      {0xA00000, CFG_XPDR_US_TAIL, "N"},      {0xFFFFFFFF, CFG_XPDR_US_TAIL, "N"},
      {0x3C4B26, CFG_XPDR_US_TAIL, "N"},      {0x1000000, CFG_XPDR_HEX_ID, "------"},
  };
  for (const shown& s : SHOWN) {
    char t[CFG_XPDR_ADDR_TXT + 1];
    cfg_xpdr_addr_text(s.addr, s.type, t);
    EXPECT_STREQ(t, s.text) << std::hex << s.addr;
  }
  // The public registry's bounds, the other way.
  uint32_t a = 0;
  // The conversion takes the registration without its leading N.
  ASSERT_TRUE(iop_xpdr_reg_to_addr(&a, "1"));
  EXPECT_EQ(a, 0xA00001u);
  ASSERT_TRUE(iop_xpdr_reg_to_addr(&a, "99999"));
  EXPECT_EQ(a, 0xADF7C7u);
}

TEST(CfgXpdrLimits, FurtherSettingsAreLimitedBeforeAChoiceIsWritten) {
  uint8_t r[CFG_XPDR_REC];
  // 9 lies above each upper limit checked below, and the three zeroed bytes test the lower limit,
  // where 0 is raised to 1.
  memset(r, 9, sizeof r);
  r[36] = r[40] = r[44] = 0;
  cfg_xpdr_limit_rec(r);
  for (uint32_t at : {25u, 29u, 33u, 37u}) EXPECT_EQ(r[at], 6) << at;
  for (uint32_t at : {36u, 40u, 44u}) EXPECT_EQ(r[at], 1) << at;
  for (uint32_t at : {41u, 45u}) EXPECT_EQ(r[at], 4) << at;
  // Two groups of four bytes follow each other, at 48-51 and 52-55, with the same four limits.
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(r[48 + 4 * i], 8);
    EXPECT_EQ(r[49 + 4 * i], 5);
    EXPECT_EQ(r[50 + 4 * i], 6);
    EXPECT_EQ(r[51 + 4 * i], 3);
  }
  EXPECT_EQ(r[24], 9) << "other bytes carried";
  EXPECT_EQ(r[26], 9);
  uint8_t low[CFG_XPDR_REC] = {};
  low[25] = 2;
  cfg_xpdr_limit_rec(low);
  EXPECT_EQ(low[25], 2) << "a value within its limit stays";
}

TEST_F(CfgXpdr, OnlyVfrCodesOfOctalDigitsAreWritten) {
  struct entry {
    const char* typed;
    bool written;
  };
  // "1280" fails on its third digit and "8000" on its first. "1200" equals the stored code and is
  // still written.
  const entry ENTRIES[] = {{"1200", true}, {"7777", true}, {"1280", false}, {"8000", false}};
  open(ROW_XPDR);
  auto* d = data<cfg_xpdr_data>();
  EXPECT_EQ(d->code, 1200u);
  EXPECT_EQ(page->x, 0);
  EXPECT_EQ(page->w, 1024);
  for (const entry& e : ENTRIES) {
    SCOPED_TRACE(e.typed);
    kf::clear_sends();
    page->fld_sel = CFG_XPDR_F_CODE;
    for (const char* c = e.typed; *c; ++c) type(*c);
    key(KEY_ENT);
    const auto w = writes();
    if (!e.written) {
      EXPECT_TRUE(w.empty());
      continue;
    }
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].product, 10);
    EXPECT_EQ(w[0].side, 0);
    // The unit names the item that was changed, although the request carries the whole record.
    EXPECT_EQ(w[0].unit, CFG_XPDR_ITEM_CODE);
    ASSERT_EQ(w[0].len, uint32_t(CFG_XPDR_REC));
    uint16_t code;
    memcpy(&code, w[0].data, 2);
    EXPECT_EQ(std::to_string(code), e.typed);
    EXPECT_EQ(memcmp(w[0].data + 2, rec + 2, CFG_XPDR_REC - 2), 0) << "the rest of the record as stored";
    // A write leaves the progress page on top, and it must be closed before the next entry can be
    // typed into the transponder page.
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    back();
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgXpdr, SameAsTailIsWrittenOnlyForAUsTailAddress) {
  // These three bytes are out of range on purpose: the write below must carry them as 6, 1 and 8,
  // which shows that the limits are applied to the record being sent.
  rec[25] = 9;
  rec[36] = 0;
  rec[48] = 12;
  store();
  open(ROW_XPDR);
  kf::clear_sends();
  choose(CFG_XPDR_F_ID_TYPE, CFG_XPDR_SAME_AS_TAIL);
  auto w = writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].unit, CFG_XPDR_ITEM_ADDR);
  EXPECT_EQ(w[0].data[CFG_XPDR_OFS_ID_TYPE], 2);
  EXPECT_EQ(w[0].data[25], 6);
  EXPECT_EQ(w[0].data[36], 1);
  EXPECT_EQ(w[0].data[48], 8);
  back();
  update();
  EXPECT_EQ(page->fld_flags[CFG_XPDR_F_FLT_ID], 3) << "the store has not taken it yet";
  // With a hexadecimal address: nothing.
  rec[CFG_XPDR_OFS_ADDR_TYPE] = CFG_XPDR_HEX_ID;
  store();
  update();
  EXPECT_STREQ(data<cfg_xpdr_data>()->addr, "A00001");
  kf::clear_sends();
  choose(CFG_XPDR_F_ID_TYPE, CFG_XPDR_SAME_AS_TAIL);
  EXPECT_TRUE(writes().empty());
  choose(CFG_XPDR_F_ID_TYPE, 3);   // "UNKNOWN" is never written
  EXPECT_TRUE(writes().empty());
  choose(CFG_XPDR_F_WEIGHT, 2);    // "ROTORCRAFT"
  // The sends were last cleared before the two refused choices, so a single store here also
  // confirms that neither of them wrote anything.
  w = writes();
  ASSERT_EQ(w.size(), 1u);
  // The position in the list is not the stored value: item 2 is written as 7.
  EXPECT_EQ(w[0].data[CFG_XPDR_OFS_WEIGHT], 7);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgXpdr, UsTailAddressEntryKeepsItsLeadingN) {
  open(ROW_XPDR);
  auto* d = data<cfg_xpdr_data>();
  EXPECT_STREQ(d->addr, "N1");
  page->fld_sel = CFG_XPDR_F_ADDR;
  type('7');
  EXPECT_EQ(std::string(page->fld_edit).substr(0, 1), "N") << page->fld_edit;
  EXPECT_EQ(page->crsr, 2) << "the digit typed after the N";
  // The outer knob never takes the cursor onto the N, however far it turns.
  for (int8_t steps : {-1, -5, -1}) {
    key(CDP_KEY_FMS_CRSR, steps);
    // Position 1 is the first one after the N. The cursor starts at 2, so the first step reaches
    // 1, and the turns by -5 and -1 stay there.
    EXPECT_EQ(page->crsr, 1) << int(steps);
    EXPECT_EQ(page->fld_edit[0], 'N');
  }
  key(CDP_KEY_FMS_CRSR, 1);
  EXPECT_EQ(page->crsr, 2) << "to the right it moves as in any entry";
  type('2');
  kf::clear_sends();
  key(KEY_ENT);
  const auto w = writes();
  ASSERT_EQ(w.size(), 1u) << page->fld_edit;
  EXPECT_EQ(w[0].unit, CFG_XPDR_ITEM_ADDR);
  uint32_t a;
  memcpy(&a, w[0].data + CFG_XPDR_OFS_ADDR, 4);
  uint32_t want = 0;
  // The entry has become N72: '7' was typed at position 1 and '2' at position 2.
  ASSERT_TRUE(iop_xpdr_reg_to_addr(&want, "72"));
  EXPECT_EQ(a, want);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgXpdr, ReducedTransponderShowsOnlyCodeAndWeight) {
  kf::bytes pxo(2428, 0);
  pxo[PXO_UNIT_ROWS] = 5;
  kf::reg_set(TAG_PXO1, pxo);
  open(ROW_XPDR);
  auto* d = data<cfg_xpdr_data>();
  EXPECT_TRUE(d->reduced);
  EXPECT_EQ(page->fld_flags[CFG_XPDR_F_CODE], 3);
  EXPECT_EQ(page->fld_flags[CFG_XPDR_F_WEIGHT], 3);
  // The loop relies on the fields from SPEED to FLT_ID having consecutive numbers.
  for (uint32_t f = CFG_XPDR_F_SPEED; f <= CFG_XPDR_F_FLT_ID; ++f) EXPECT_EQ(page->fld_flags[f], 0) << f;
  for (uint32_t r = 2; r < CFG_XPDR_ROWS; ++r) EXPECT_EQ(d->actv_shown[r], 0) << r;
  // XPDR2 is reduced only by its own type.
  choose(CFG_XPDR_F_UNIT, 1);
  update();
  EXPECT_FALSE(d->reduced);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgXpdr, WithoutAnyReportTheActiveColumnIsHiddenAndTheManagerAsked) {
  open(ROW_XPDR);
  auto* d = data<cfg_xpdr_data>();
  for (uint8_t s : d->actv_shown) EXPECT_EQ(s, 0);
  bool asked = false;
  // Product 10 is the first transponder; after the second is chosen below, the transfer names
  // product 11.
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) asked |= r.action == 2 && r.product == 10;
  EXPECT_TRUE(asked);
  // The transfers take the chosen transponder.
  choose(CFG_XPDR_F_UNIT, 1);
  softkey(CFG_UNIT_SK_SET_ACTV);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  // The confirmation page is closed and its answer delivered directly, so the request that follows
  // comes from the page's handling of the answer.
  back();
  kf::clear_sends();
  answer(1, CFG_UNIT_Q_ACTV);
  auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 5);
  EXPECT_EQ(rq[0].product, 11);
  EXPECT_EQ(rq[0].side, 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

#include "iop_unit_cnfg_intf.h"

namespace {

// With the transponder's report in its region the ACTIVE column shows the reported values, the
// address as the report's address type gives it, and the manager is asked only by the open.
TEST_F(CfgXpdr, TheActiveColumnShowsTheTranspondersReport) {
  // These are indexes into actv, in the order of the page's rows.
  enum : uint32_t { COL_CODE, COL_WEIGHT, COL_SPEED, COL_ADDR_TYPE, COL_ADDR, COL_ID_TYPE, COL_FLT_ID };
  // The slot is emptied here and again at the end, so that a region pointer held from one test is
  // not used in another.
  __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
  uint8_t* rbn = kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
  ASSERT_NE(rbn, nullptr);
  memset(rbn, 0, IOP_RBN_SIZE);
  uint8_t form[CFG_XPDR_REC] = {};
  const uint16_t code = 7777;
  memcpy(form + CFG_XPDR_OFS_CODE, &code, 2);
  memcpy(form + CFG_XPDR_OFS_FLT_ID, "N99999", 6);
  form[CFG_XPDR_OFS_WEIGHT] = 2;
  form[CFG_XPDR_OFS_ADDR_TYPE] = CFG_XPDR_US_TAIL;
  const uint32_t addr = 0xADF7C7;
  memcpy(form + CFG_XPDR_OFS_ADDR, &addr, 4);
  memcpy(rbn, form, sizeof form);   // transponder 1's form
  // Every field group of transponder 1 reported.
  rbn[IOP_XPDR_FLAG_MAIN] = rbn[IOP_XPDR_FLAG_CODE17] = 1;
  rbn[IOP_XPDR_FLAG_CODE0] = rbn[IOP_XPDR_FLAG_CODE0 + 1] = 1;
  // The flags are set group by group because the region was zeroed; the checks below expect all of
  // the ACTIVE rows to be shown.
  for (uint32_t e = 0; e < 6; ++e) rbn[IOP_XPDR_FLAG_CODE2 + e] = 1;
  open(ROW_XPDR);
  auto* d = data<cfg_xpdr_data>();
  for (uint8_t s : d->actv_shown) EXPECT_EQ(s, 1);
  EXPECT_EQ(d->actv_code, 7777);
  EXPECT_STREQ(d->actv[COL_FLT_ID], "N99999");
  EXPECT_STREQ(d->actv[COL_WEIGHT], ">= 15,500 LBS");
  EXPECT_STREQ(d->actv[COL_ADDR], "N99999") << "ADF7C7 as a US tail";
  EXPECT_STRNE(d->actv[COL_ADDR_TYPE], "UNKNOWN");
  uint32_t asked = 0;
  // Counting, rather than noting that a request was seen, is what would reveal a repeated query.
  for (const iohub_cnfg_mngr_rqst& r : rqsts()) asked += r.action == 2 && r.product == 10;
  EXPECT_EQ(asked, 1u) << "the open's request only: a whole report is not asked for again";
  // The SET column keeps the stored record: 1200 and N1.
  EXPECT_STREQ(d->addr, "N1");
  EXPECT_TRUE(kf::kills().empty()) << fault();
  __atomic_store_n(iop_rbn_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
}

}  // namespace
