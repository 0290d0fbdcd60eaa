// The flight control system's pages on the kernel test double: MOQ CONFIGURATION with the two
// integrated units' flight-control records, their lists and what a choice stores; MOQ STATUS with
// the flight-control client's command packets, the engage and drive sequences, the slip-clutch
// test and its time limit, the results and the disconnect rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cdp_pg_popup.h"
#include "cfgdisp_moq.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "gfx_bm.h"
#include "iohub_pkt_intf.h"

namespace {

// TAG_PXO1 and TAG_PXO2 are the registry tags of the two units' stored records; PKT_PXO1 and
// PKT_PXO2 are the store B packets in which the units report a record of the same layout. FC_OFS
// is where the flight-control part starts inside either. The packet ids (6 and 9) are not the
// product numbers (6 and 7) that the store requests carry.
enum : uint32_t { ROW_MOQ = 39, TAG_PXO1 = 6118, TAG_PXO2 = 6119, FC_OFS = 1212, PKT_PXO1 = 6, PKT_PXO2 = 9 };
enum : uint16_t { KEY_ENT = 33, KEY_OUTER = 57 };

// Whether anything is drawn in the screen area (x, y, w, h) of the CONFIGURATION frame: a pixel
// that differs from the frame's empty right end.
bool area_drawn(int x, int y, int w, int h) {
  // Pixels are read as single bytes, so x serves directly as a byte offset within a row and any
  // other depth is refused. False therefore also stands for "no 8-bit bitmap"; an expected false
  // carries weight only beside an expected true for another area, as in the ACTIVE column test.
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  const uint8_t bg = bm->pixels[370 * bm->stride + 900];
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c)
      if (bm->pixels[r * bm->stride + c] != bg) return true;
  return false;
}

// Fixture for MOQ CONFIGURATION: both units have a stored record in the registry, while their
// packets exist in store B without data. A page opened on it thus has SET values to show and no
// ACTIVE values until a test stores a packet.
class CfgMoq : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_PXO1, 2428}, {PKT_PXO2, 2428}}), nullptr);
    // Unit #1: FD removed, KRU60 pitch, KRU65 roll; unit #2: a pitch trim of 7, unknown.
    kf::reg_set(TAG_PXO1, unit_rec({0x10, 0, 1, 0x13, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0x1E, 0x1F}));
    // Row 0 of the page reads byte 2 and row r from 1 up reads byte 7 + r, so the 7 in byte 11
    // belongs to row 4, the pitch trim. The 0x20, 0x23, 0x2E and 0x2F sit in bytes that no row
    // shows; the store test looks for them to prove that the rest of the record is carried along.
    kf::reg_set(TAG_PXO2, unit_rec({0x20, 0, 0, 0x23, 0, 0, 0, 0, 1, 1, 0, 7, 0, 0, 0x2E, 0x2F}));
  }
  // Wraps a flight-control record in an otherwise zero unit record of 2428 bytes. The copy reads
  // CFG_MOQ_REC bytes whatever the size of fc, so callers pass all 16.
  static kf::bytes unit_rec(const kf::bytes& fc) {
    kf::bytes b(2428, 0);
    memcpy(&b[FC_OFS], fc.data(), CFG_MOQ_REC);
    return b;
  }
  // Only action 4 requests count here. A transfer between SET and ACTIVE goes out as action 5 and
  // has to be looked for in rqsts().
  std::vector<iohub_cnfg_mngr_rqst> stores() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == 4) out.push_back(r);
    return out;
  }
  // Delivers a list choice as the page receives it: message 0x8047 with the item in data[2]. The
  // message does not name the field, so fld_sel has to be set first. Setting it directly also gets
  // past the field flags, which lets a test choose in a field the cursor could not reach.
  void choose(uint8_t fld, uint16_t item) {
    page->fld_sel = fld;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  // The ACTIVE column, right of the SET lists.
  static bool active_drawn() { return area_drawn(458, 150, 180, 220); }
  // Whether the ACTIVE column's band of the rows from..to is drawn pixel for pixel as the SET
  // column's: the same lists, read-only.
  static bool columns_alike(uint32_t from, uint32_t to) {
    // Rows are 30 pixels apart from y = 163, and the band runs from 10 above the first row to 20
    // below the last: rows 4 to 6 cover y = 273 to 362. The columns start at x = 258 and x = 458,
    // and 180 bytes, one for each pixel, are compared on every line.
    const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
    if (!bm || !bm->pixels || bm->bpp != 8) return false;
    for (int y = 163 + 30 * int(from) - 10; y < 163 + 30 * int(to) + 20; ++y)
      if (memcmp(bm->pixels + y * bm->stride + 258, bm->pixels + y * bm->stride + 458, 180) != 0) return false;
    return true;
  }
};

TEST_F(CfgMoq, EachRowShowsItsStoredCodeAndAnUnknownCodeAsNone) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  EXPECT_EQ(page->x, 0);
  EXPECT_EQ(page->w, 1024);
  EXPECT_EQ(page->h, 768);
  EXPECT_EQ(page->fld_cnt, CFG_MOQ_FLDS);
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  EXPECT_EQ(page->tick_reload, 3);
  struct shown {
    uint16_t unit;
    uint16_t idx[CFG_MOQ_ROWS];
  };
  // Unit #1 has 1 in byte 2, 1 in byte 8 and 2 in byte 9, which gives 1, 1, 2 in the first three
  // rows. The index equals the code as long as the row's list has that code.
  const shown SHOWN[] = {
      {0, {1, 1, 2, 0, 0, 0, 0}},
      {1, {0, 1, 1, 0, 0, 0, 0}},   // the pitch trim's 7 shows "NONE"
  };
  for (const shown& s : SHOWN) {
    SCOPED_TRACE(s.unit);
    choose(CFG_MOQ_FLD_UNIT, s.unit);
    update();
    for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) EXPECT_EQ(d->set_idx[r], s.idx[r]) << r;
  }
  // These codes lie past the end of every row's list, and each must fall back to index 0. The two
  // checks after the loop show that the limit differs by row: 2 is already unknown in row 0, while
  // 4 is still valid in row 4.
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r)
    for (uint8_t code : {uint8_t(5), uint8_t(7), uint8_t(255)}) EXPECT_EQ(cfg_moq_index_of(r, code), 0) << r;
  EXPECT_EQ(cfg_moq_index_of(0, 2), 0) << "AP/FD has NO and YES only";
  EXPECT_EQ(cfg_moq_index_of(4, 4), 4);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, ChoiceForUnitTwoStoresItsRecordAloneAsItemEight) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  // Copied before the unit changes, so that the comparison further down can show that a choice for
  // unit #2 leaves the record held for unit #1 as it was.
  const kf::bytes unit1(d->set[0], d->set[0] + CFG_MOQ_REC);
  choose(CFG_MOQ_FLD_UNIT, 1);
  // Changing the unit may send messages of its own; clearing here makes the single request counted
  // below the work of the servo choice alone.
  kf::clear_sends();
  choose(CFG_MOQ_FLD_SERVO + 3, 3);   // "VUK30" for the pitch trim
  const auto st = stores();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].product, 7);
  EXPECT_EQ(st[0].side, 1);
  EXPECT_EQ(st[0].unit, CFG_MOQ_ITEM);
  // The request carries the whole 16-byte record, not just the changed byte. The bytes around the
  // choice must therefore come from the record read earlier, or the store would overwrite them.
  ASSERT_EQ(st[0].len, uint32_t(CFG_MOQ_REC));
  const kf::bytes want = {0x20, 0, 0, 0x23, 0, 0, 0, 0, 1, 1, 0, 3, 0, 0, 0x2E, 0x2F};
  EXPECT_EQ(kf::bytes(st[0].data, st[0].data + CFG_MOQ_REC), want) << "byte 11 = 3, the rest carried";
  EXPECT_EQ(kf::bytes(d->set[0], d->set[0] + CFG_MOQ_REC), unit1) << "unit #1's record left alone";
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  back();
  // The flight director row writes byte 2; the transfers take unit #2 as well.
  kf::clear_sends();
  choose(CFG_MOQ_FLD_AP_FD, 1);
  ASSERT_EQ(stores().size(), 1u);
  EXPECT_EQ(stores()[0].data[CFG_MOQ_OFS_AP_FD], 1);
  back();
  // A transfer is asked first: the softkey only brings up the confirm page. That page is closed by
  // back(), and answer() then gives the page the "yes" that sends the request.
  softkey(CFG_UNIT_SK_ACTV_SET);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  back();
  kf::clear_sends();
  answer(1, CFG_UNIT_Q_COPY);
  auto rq = rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 5);
  EXPECT_EQ(rq[0].product, 7);
  EXPECT_EQ(rq[0].side, 1);
  // Unlike a choice, which stores item CFG_MOQ_ITEM alone, the transfer names all items of the
  // unit.
  EXPECT_EQ(rq[0].unit, CFG_UNIT_ITEM_ALL);
  back();
  // What the page did not produce is logged and sends nothing.
  const size_t logged = kf::logs().size();
  kf::clear_sends();
  softkey(4);
  answer(1, 2);
  page->fld_sel = CDP_FLD_NONE;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(kf::logs().size(), logged + 2);
  EXPECT_TRUE(rqsts().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, ActiveColumnIsDrawnOnlyWhileTheUnitReportsItsRecord) {
  open(ROW_MOQ);
  auto* d = data<cfg_moq_data>();
  EXPECT_FALSE(d->active_ok);
  EXPECT_FALSE(active_drawn()) << "only SET is drawn";
  EXPECT_TRUE(area_drawn(258, 150, 180, 220)) << "the SET lists";
  // The first data in unit #1's packet is what turns the ACTIVE column on. Bytes 8, 9 and 10 hold
  // 3, 9 and 4, so rows 1 to 3 cover a known code, an unknown one and the highest one tried here.
  kf::iop_store_pkt(kf::IOP_STORE_B, PKT_PXO1, unit_rec({0, 0, 0, 0, 0, 0, 0, 0, 3, 9, 4, 0, 0, 0, 0, 0}));
  update();
  ASSERT_TRUE(d->active_ok);
  EXPECT_EQ(d->actv_idx[1], 3);
  EXPECT_EQ(d->actv_idx[2], 0) << "9 is no servo";
  EXPECT_EQ(d->actv_idx[3], 4);
  EXPECT_TRUE(active_drawn());
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) EXPECT_EQ(d->actv_flags[r], 3) << r;
  // The three trim axes hold "NONE" on both sides: the ACTIVE lists draw as the SET lists do.
  EXPECT_TRUE(columns_alike(4, 6));
  // Row 1 is the control for the comparison above: SET holds code 1 and ACTIVE code 3, so a
  // comparison that always succeeded would be caught here.
  EXPECT_FALSE(columns_alike(1, 1)) << "KRU60 beside VUK30";
  EXPECT_EQ(page->fld_cnt, CFG_MOQ_FLDS) << "the cursor has the page's eight fields, not the ACTIVE list";
  // Unit #2 does not report: its page has no ACTIVE column.
  choose(CFG_MOQ_FLD_UNIT, 1);
  update();
  EXPECT_FALSE(d->active_ok);
  for (uint32_t r = 0; r < CFG_MOQ_ROWS; ++r) EXPECT_EQ(d->actv_flags[r], 0) << r;
  EXPECT_FALSE(active_drawn()) << "unit #1's ACTIVE values left on the screen";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, RecordNeverReadIsNeverWrittenBack) {
  // Deleted before the page opens, so the page finds no record for unit #2 at all. That differs
  // from a record of zeros, which would be valid and could be stored.
  kf::reg_del(TAG_PXO2);
  open(ROW_MOQ);
  choose(CFG_MOQ_FLD_UNIT, 1);
  update();
  // Flag value 2 marks a field that is shown but cannot be chosen; the same field reads 3 further
  // down, once a unit whose record was read is selected.
  for (uint32_t f = CFG_MOQ_FLD_AP_FD; f < CFG_MOQ_FLDS; ++f) EXPECT_EQ(page->fld_flags[f], 2) << f;
  kf::clear_sends();
  // choose() sets the field itself and so bypasses the flags just checked. The page must refuse
  // the store on its own account.
  choose(CFG_MOQ_FLD_SERVO, 1);
  EXPECT_TRUE(stores().empty()) << "zeros beside the choice would wipe the unit's record";
  // Unit #1's record was read: its choices are stored.
  choose(CFG_MOQ_FLD_UNIT, 0);
  update();
  EXPECT_EQ(page->fld_flags[CFG_MOQ_FLD_SERVO], 3);
  choose(CFG_MOQ_FLD_SERVO, 2);
  ASSERT_EQ(stores().size(), 1u);
  EXPECT_EQ(stores()[0].product, 6);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoq, InTheAirOnlyTheUnitCanBeChosen) {
  open(ROW_MOQ);
  std::vector<kf::iop_pkt> pkts;
  // With a zero byte in each of these four packets and the lockout enabled,
  // cdp_cnfg_is_in_air_lockout() reports true. The assertion below confirms this, so the rest of
  // the test cannot run by mistake in the on-ground state.
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  // A field that was selected before the lockout must lose the cursor at the next update,
  // otherwise an edit already begun could still be finished. The unit field keeps it, since
  // changing the unit sends nothing.
  page->fld_sel = CFG_MOQ_FLD_SERVO;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  page->fld_sel = CFG_MOQ_FLD_UNIT;
  update();
  EXPECT_EQ(page->fld_sel, CFG_MOQ_FLD_UNIT);
  key(KEY_OUTER);
  EXPECT_EQ(page->fld_sel, CFG_MOQ_FLD_UNIT) << "the outer knob absorbed";
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_SET_ACTV), 1);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_UNIT_SK_ACTV_SET), 1);
  kf::clear_sends();
  softkey(CFG_UNIT_SK_SET_ACTV);
  EXPECT_EQ(ctx()->top, page) << "nothing asked";
  // Viewing the other unit stays possible in the air: the choice changes the page's unit and
  // produces no request.
  choose(CFG_MOQ_FLD_UNIT, 1);
  EXPECT_EQ(data<cfg_moq_data>()->unit, 1);
  EXPECT_TRUE(rqsts().empty());
}

// ---- MOQ STATUS ----

enum : uint32_t { ROW_MOQ_STS = 40 };

// The packets of I/O process B's store sent to packet id: their data.
std::vector<kf::bytes> pkts_sent(uint16_t id) {
  // A packet message has its data length in bytes 8 and 9 and the packet id in bytes 10 and 11,
  // both low byte first, and its data from byte 16. The size test comes first because those bytes
  // are read without further checks. The results keep the order of sending, which the sequence
  // tests rely on.
  std::vector<kf::bytes> r;
  for (const kf::sent& s : kf::sends()) {
    if (s.op() != IOP_MSG_PKT || s.data.size() < 20) continue;
    const uint16_t len = static_cast<uint16_t>(s.data[8] | s.data[9] << 8);
    const uint16_t at = static_cast<uint16_t>(s.data[10] | s.data[11] << 8);
    if (at == id) r.push_back(kf::bytes(s.data.begin() + 16, s.data.begin() + 16 + len));
  }
  return r;
}

// A command packet: {mask, class, code, length, data}.
struct moq_cmd {
  // Names the axis bits the command acts on. Axis a owns bits 2 + 2a and 3 + 2a, and a command
  // addresses either both or the first alone.
  uint32_t mask;
  uint8_t cls, code;
  float value;   // the rate's
};
std::vector<moq_cmd> cmds(uint16_t id) {
  std::vector<moq_cmd> out;
  for (const kf::bytes& b : pkts_sent(id)) {
    if (b.size() < 8) continue;
    // The value stays 0 for a command without a float, so a packet of 8 to 11 bytes still yields a
    // usable entry.
    moq_cmd c{};
    memcpy(&c.mask, b.data(), 4);
    c.cls = b[4];
    c.code = b[5];
    if (b.size() >= 12) memcpy(&c.value, &b[8], 4);
    out.push_back(c);
  }
  return out;
}
// Both bits of an axis: axis 0 gives 0x0C and axis 3 gives 0x300. The first bit alone, from
// first(), gives 0x04 and 0x100.
uint32_t pair(uint32_t axis) { return 3u << (2 + 2 * axis); }
uint32_t first(uint32_t axis) { return 1u << (2 + 2 * axis); }

// Calls the client functions directly, with no page open. The caller is set to the page's task,
// and each test builds just the packets it needs, so a packet left out of the store can stand for
// a unit that is not there.
class CfgMoqClient : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(CFG_TASK);
    // The packet stores of earlier tests are mapped again on first use.
    iohub_b_pkt_reset_mapping();
  }
  void TearDown() override { kf::reset(); }
};

TEST_F(CfgMoqClient, EachAxisCommandsAndReadsItsOwnBitPair) {
  // Packet 165 is unit #2's control record; 163, its counterpart for unit #1, is left out on
  // purpose for the last check in the loop.
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{158, 1300, 1}, {159, 1300, 1}, {162, 24}, {165, 28}}), nullptr);
  for (uint32_t axis = 0; axis < CFG_MOQ_AXES; ++axis) {
    SCOPED_TRACE(axis);
    kf::clear_sends();
    EXPECT_TRUE(moq_intf_cmd_clutch(0, axis, true));
    EXPECT_TRUE(moq_intf_cmd_servo(0, axis, false));
    EXPECT_TRUE(moq_intf_cmd_drive(0, axis, true, true));
    EXPECT_TRUE(moq_intf_cmd_drive(0, axis, false, false));
    EXPECT_TRUE(moq_intf_cmd_rate(0, axis, 1.5f, true));
    EXPECT_TRUE(moq_intf_cmd_reset_gains(0, axis));
    const auto c = cmds(158);
    ASSERT_EQ(c.size(), 6u);
    // Expected in the order of the calls above: clutch on, servo off, drive on, drive off, rate,
    // gains reset. The last argument of the drive and rate calls selects the mask: true addresses
    // the axis's first bit, false the pair.
    const moq_cmd want[6] = {{pair(axis), 9, 69, 0}, {pair(axis), 9, 12, 0},  {first(axis), 9, 61, 0},
                             {pair(axis), 9, 63, 0}, {first(axis), 9, 18, 1.5f}, {pair(axis), 10, 4, 0}};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(c[i].mask, want[i].mask) << i;
      EXPECT_EQ(c[i].cls, want[i].cls) << i;
      EXPECT_EQ(c[i].code, want[i].code) << i;
    }
    EXPECT_FLOAT_EQ(c[4].value, 1.5f);
    // The monitor record counts when it names the axis's first bit, the control record its second.
    kf::bytes mon(24, 0), ctl(28, 0);
    // Byte 0 holds a bit number, not a mask: for axis 3 the monitor record says 8 and the control
    // record 9.
    mon[0] = uint8_t(2 + 2 * axis);
    ctl[0] = uint8_t(3 + 2 * axis);
    const float clutch = 0.76f;
    memcpy(&mon[12], &clutch, 4);
    kf::iop_store_pkt(kf::IOP_STORE_B, 162, mon);
    kf::iop_store_pkt(kf::IOP_STORE_B, 165, ctl);
    uint8_t m[CFG_MOQ_MON_REC], k[CFG_MOQ_CTL_REC], on = 0;
    EXPECT_TRUE(moq_intf_get_mon_sts(0, axis, m, &on, false));
    EXPECT_EQ(on, 1) << "0.76 engages";
    EXPECT_TRUE(moq_intf_get_ctl_sts(1, axis, k));
    // The stored record still names the current axis, so asking for the next one must fail. The
    // modulo lets the last axis ask for axis 0.
    EXPECT_FALSE(moq_intf_get_mon_sts(0, (axis + 1) % CFG_MOQ_AXES, m, &on, false));
    EXPECT_FALSE(moq_intf_get_ctl_sts(0, axis, k)) << "unit #1's control packet is not there";
  }
  // Units run from 0 to 1 and axes from 0 to 5; the first value past either end is refused.
  EXPECT_FALSE(moq_intf_cmd_clutch(2, 0, true));
  EXPECT_FALSE(moq_intf_cmd_clutch(0, 6, true));
}

TEST_F(CfgMoqClient, TestProgressTextIsCutAtItsPacket) {
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{48, 149}}), nullptr);
  // Byte 0 is the state and the text takes the rest of the packet. Filling it with 'x' leaves no
  // terminator inside the packet, so the reader has to add one, and the buffer has one byte more
  // than CFG_MOQ_PROG_TEXT for it.
  kf::bytes p(149, 'x');
  p[0] = 1;
  kf::iop_store_pkt(kf::IOP_STORE_B, 48, p);
  uint8_t state = 0;
  char text[CFG_MOQ_PROG_TEXT + 1];
  ASSERT_TRUE(moq_intf_get_test_prog(0, &state, text));
  EXPECT_EQ(state, 1);
  EXPECT_EQ(strlen(text), size_t(CFG_MOQ_PROG_TEXT)) << "an unterminated text ends with the packet";
  // The text starts at byte 1, so a zero in byte 6 leaves the five characters of bytes 1 to 5.
  p[6] = 0;
  kf::iop_store_pkt(kf::IOP_STORE_B, 48, p);
  ASSERT_TRUE(moq_intf_get_test_prog(0, &state, text));
  EXPECT_STREQ(text, "xxxxx");
  EXPECT_FALSE(moq_intf_get_test_prog(1, &state, text));
}

// What GNU units gives for a conversion, or NaN when it cannot be run.
double units_factor(const char* from, const char* to) {
  const std::string cmd = std::string("units -t '") + from + "' '" + to + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nan("");
  char line[64] = "";
  const bool got = fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  return got ? std::strtod(line, nullptr) : std::nan("");
}

TEST(CfgMoqFactors, GnuUnitsConfirmsTheServoFactors) {
  if (std::system("units -t '1 m' m >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is needed";
  const double rpm = units_factor("radian/s", "rev/min"), in_lbf = units_factor("N m", "lbf in");
  EXPECT_NEAR(CFG_MOQ_RAD_S_TO_RPM, rpm, 1e-6) << "9.5492966";
  EXPECT_NEAR(CFG_MOQ_RPM_TO_RAD_S, 1.0 / rpm, 1e-8);
  // The kept factor is about 4.2e-6 above the exact one, so 5e-6 is just wide enough for that
  // rounding and would catch a change in the last digit.
  EXPECT_NEAR(CFG_MOQ_NM_TO_IN_LBF, in_lbf, 5e-6) << "8.8507458, kept as 8.85075";
}

// Fixture for MOQ STATUS: both units are connected, since the loss of either one ends a drive, and
// the boards of both report axis 0. Tests then change one packet at a time from this working
// state.
class CfgMoqSts : public CfgMoq {
 protected:
  void SetUp() override {
    CfgMoq::SetUp();
    // Lists the unit record packets again beside those of the status page, so one store B serves
    // both. Unit #1's monitor and control records are 162 and 163, unit #2's are 164 and 165; the
    // test results (46, 47) and the progress (48, 49) have one packet for each unit.
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{PKT_PXO1, 2428}, {PKT_PXO2, 2428}, {158, 1300, 1}, {159, 1300, 1},
                                                     {160, 1},        {161, 1},        {44, 1},        {45, 1},
                                                     {46, 168},       {47, 168},       {48, 149},      {49, 149},
                                                     {162, 24},       {163, 28},       {164, 24},      {165, 28}}),
              nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{289, 4}, {290, 4}}), nullptr);
    // Unit #1: a KRU60 in pitch, a trim adapter in pitch trim.
    kf::reg_set(TAG_PXO1, unit_rec({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0, 0, 0}));
    connected(0);
    connected(1);
  }
  // Unit u with the autopilot connected and both boards of the axis reporting so.
  static void connected(uint32_t u, uint32_t axis = 0) {
    kf::iop_store_pkt(kf::IOP_STORE_C, uint16_t(289 + u), kf::bytes{1, 0, 0, 0});
    boards(u, axis, 1, 1);
  }
  // Writes both board records of a unit as one consistent set. Bit 0 of the word at byte 8 is the
  // autopilot connection. Torque goes in the monitor record and speed in the control record, in N
  // m and rad/s, which the page converts for display.
  static void boards(uint32_t u, uint32_t axis, uint32_t mon_bits, uint32_t ctl_bits, float torque_nm = 0.0f,
                     float speed_rad_s = 0.0f) {
    kf::bytes mon(24, 0), ctl(28, 0);
    mon[0] = uint8_t(2 + 2 * axis);
    ctl[0] = uint8_t(3 + 2 * axis);
    memcpy(&mon[8], &mon_bits, 4);
    memcpy(&ctl[8], &ctl_bits, 4);
    memcpy(&mon[20], &torque_nm, 4);
    memcpy(&ctl[16], &speed_rad_s, 4);
    // The top bit of the word at byte 4 makes the monitor's self-test read "PASSED". The control
    // record keeps 0 there, which reads "IN PROGRESS", so the two texts can be told apart.
    const uint32_t passed = 0x80000000u;
    memcpy(&mon[4], &passed, 4);
    kf::iop_store_pkt(kf::IOP_STORE_B, uint16_t(u == 0 ? 162 : 164), mon);
    kf::iop_store_pkt(kf::IOP_STORE_B, uint16_t(u == 0 ? 163 : 165), ctl);
  }
  // The packet holds 28 bytes for each axis, 168 in all. Within an axis the first direction lies
  // at byte 16 and the second at byte 4, the reverse of their order on the page; each has its
  // state, then the maximum at +4 and the minimum at +8. Both directions get the same torques.
  static void results(uint32_t u, uint32_t axis, uint8_t first_state, uint8_t second_state, float max_nm, float min_nm) {
    kf::bytes r(168, 0);
    uint8_t* e = &r[28 * axis];
    e[0] = 1;
    e[16] = first_state;
    e[4] = second_state;
    for (uint32_t at : {16u, 4u}) {
      memcpy(e + at + 4, &max_nm, 4);
      memcpy(e + at + 8, &min_nm, 4);
    }
    kf::iop_store_pkt(kf::IOP_STORE_B, uint16_t(46 + u), r);
  }
  // Writes the page's value directly, so nothing is sent. The page must be open, as the value
  // lives in its data.
  void set_drive(float v) { data<cfg_moq_sts_data>()->drive = v; }
  static std::string progress_status() {
    const auto* d = static_cast<const cfg_prgrs_data*>(ctx()->top->data);
    return d && d->status ? d->status : "";
  }
  static std::string progress_text() {
    const auto* d = static_cast<const cfg_prgrs_data*>(ctx()->top->data);
    return d ? d->shown : "";
  }
  // An update of the progress page on top, as its tick gives it.
  static void progress_update() {
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(ctx()->top);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
};

TEST_F(CfgMoqSts, OpensOnTheFirstServoAxisAndShowsItsBoards) {
  // 0x0B has bits 0, 1 and 3 set: the autopilot lamp and the first and third SP lamps are on, the
  // second is off. 10 N m times 8.85075 is 88.5075 in-lbf, and 2 rad/s is 19.0986 rev/min.
  boards(0, 0, 0x0B, 0x01, 10.0f, 2.0f);
  open(ROW_MOQ_STS);
  auto* d = data<cfg_moq_sts_data>();
  EXPECT_EQ(d->axis, 0);
  EXPECT_EQ(d->type, 1);
  EXPECT_EQ(d->axis_enabled[0], 1);
  EXPECT_EQ(d->axis_enabled[1], 0) << "no servo in roll";
  EXPECT_EQ(d->axis_enabled[3], 1);
  EXPECT_EQ(pkts_sent(160).back(), kf::bytes{0}) << "the axis told to the unit";
  EXPECT_EQ(d->lamp[CFG_MOQ_L_UNIT], CFG_IND_ON);
  EXPECT_EQ(d->lamp[CFG_MOQ_L_MON_AP], CFG_IND_ON);
  EXPECT_EQ(d->lamp[CFG_MOQ_L_MON_SP1], CFG_IND_ON);
  EXPECT_EQ(d->lamp[CFG_MOQ_L_MON_SP1 + 1], CFG_IND_OFF);
  EXPECT_EQ(d->lamp[CFG_MOQ_L_MON_SP1 + 2], CFG_IND_ON);
  EXPECT_STREQ(d->mon_pft, "PASSED");
  EXPECT_STREQ(d->ctl_pft, "IN PROGRESS");
  EXPECT_FLOAT_EQ(d->value[CFG_MOQ_V_TORQUE], 88.5075f) << "in-lbf";
  EXPECT_FLOAT_EQ(d->value[CFG_MOQ_V_SPEED], 19.098593f) << "rev/min";
  // A monitor record of another axis counts as none.
  kf::bytes other(24, 0);
  // 4 is the first bit of axis 1, while the page shows axis 0 and expects 2. The record is fresh
  // but must not be shown, so the value falls back to 9.9e24, the page's mark for "no value".
  other[0] = 4;
  kf::iop_store_pkt(kf::IOP_STORE_B, 162, other);
  update();
  EXPECT_EQ(d->lamp[CFG_MOQ_L_MON_AP], CFG_IND_FAIL);
  EXPECT_STREQ(d->mon_pft, "NO DATA");
  EXPECT_FLOAT_EQ(d->value[CFG_MOQ_V_TORQUE], 9.9e24f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoqSts, EngageAndDriveSendTheirSequences) {
  open(ROW_MOQ_STS);
  set_drive(100.0f);
  kf::clear_sends();
  // Time and suspend count are taken before the key, so the two waits between the commands can be
  // measured. The page has to let the clutch and then the servo act before the rate follows.
  const uint32_t t0 = kf::ms(), n0 = kf::suspends();
  softkey(CFG_MOQ_SK_ENGAGE);
  auto c = cmds(158);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].code, 69) << "clutch on";
  EXPECT_EQ(c[1].code, 10) << "servo on";
  EXPECT_EQ(c[2].code, 18) << "the rate";
  for (const moq_cmd& x : c) EXPECT_EQ(x.mask, pair(0));
  // Entered in rev/min and sent in rad/s: 100 becomes about 10.472.
  EXPECT_NEAR(c[2].value, 100.0f * 0.10471975511966f, 1e-5);
  EXPECT_EQ(kf::suspends() - n0, 2u);
  EXPECT_GE(kf::ms() - t0, 500u) << "250 ms after each of the first two";
  EXPECT_TRUE(cfg_moq_is_engaged(0));
  EXPECT_EQ(cdp_skey_get_label(ctx(), CFG_MOQ_SK_ENGAGE), 1535) << "DIS CLCH";
  kf::clear_sends();
  softkey(CFG_MOQ_SK_DRIVE);
  c = cmds(158);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].code, 61);
  EXPECT_EQ(c[0].mask, pair(0));
  EXPECT_EQ(c[1].code, 18);
  EXPECT_EQ(cdp_skey_get_label(ctx(), CFG_MOQ_SK_DRIVE), 1537) << "STP SRVO";
  // A new drive value while driven goes out at once.
  kf::clear_sends();
  page->fld_sel = CFG_MOQ_STS_FLD_DRIVE;
  key(56, 1);
  c = cmds(158);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].code, 18);
  EXPECT_NEAR(c[0].value, data<cfg_moq_sts_data>()->drive * 0.10471975511966f, 1e-5);
  // Closing the page stops the drive and leaves the clutch engaged.
  kf::clear_sends();
  // The order matters on closing: the rate is set to 0 before the drive is switched off. The
  // engaged state can still be read afterwards, so it is kept outside the closed page.
  to_page(CDP_OP_CLOSE);
  c = cmds(158);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].code, 18);
  EXPECT_FLOAT_EQ(c[0].value, 0.0f);
  EXPECT_EQ(c[1].code, 63) << "drive off";
  EXPECT_FALSE(cfg_moq_is_driven(0));
  EXPECT_TRUE(cfg_moq_is_engaged(0));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoqSts, TrimAdapterCannotBeEngagedAndDrivesOnItsFirstBit) {
  // The boards now report axis 3, the trim adapter, instead of axis 0, so that this axis counts as
  // connected once it is chosen.
  connected(0, 3);
  open(ROW_MOQ_STS);
  page->fld_sel = CFG_MOQ_STS_FLD_AXIS;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  m.data[2] = 1;   // roll: no servo
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(data<cfg_moq_sts_data>()->axis, 0) << "an axis without a servo is refused";
  m.data[2] = 3;
  // Given a value before the change of axis, so that the 0 found afterwards is the work of the
  // change and not the initial value.
  set_drive(50.0f);
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  update();
  auto* d = data<cfg_moq_sts_data>();
  ASSERT_EQ(d->axis, 3);
  EXPECT_EQ(d->type, CFG_MOQ_TRIM_ADAPTER);
  EXPECT_FLOAT_EQ(d->drive, 0.0f) << "another axis starts at 0";
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_MOQ_SK_ENGAGE), 2);
  kf::clear_sends();
  softkey(CFG_MOQ_SK_ENGAGE);
  EXPECT_TRUE(cmds(158).empty());
  set_drive(12.5f);
  softkey(CFG_MOQ_SK_DRIVE);
  const auto c = cmds(158);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].mask, first(3));
  EXPECT_EQ(c[1].mask, first(3));
  // The rev/min factor must not be applied to a trim adapter; with it, 12.5 would go out as about
  // 1.309.
  EXPECT_FLOAT_EQ(c[1].value, 12.5f) << "volts as entered";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoqSts, DisconnectReturnsEveryLabelAndSendsNothing) {
  struct cause {
    const char* what;
    void (*make)();
  };
  // Each cause alone must be enough. The board cases clear the bit of one board while the other
  // still reports the connection, and two of the causes concern the unit that is not being driven.
  const cause CAUSES[] = {
      {"this unit disconnected", [] { kf::iop_store_pkt(kf::IOP_STORE_C, 289, kf::bytes{0, 0, 0, 0}); }},
      {"the other unit disconnected", [] { kf::iop_store_pkt(kf::IOP_STORE_C, 290, kf::bytes{0, 0, 0, 0}); }},
      {"the other unit's board", [] { boards(1, 0, 1, 0); }},
      {"this axis's monitor board", [] { boards(0, 0, 0, 1); }},
  };
  for (const cause& k : CAUSES) {
    SCOPED_TRACE(k.what);
    // Every cause starts from a rebuilt fixture, because the previous pass has left its unit or
    // board disconnected and the engaged and driven states cleared.
    SetUp();
    open(ROW_MOQ_STS);
    set_drive(10.0f);
    softkey(CFG_MOQ_SK_ENGAGE);
    softkey(CFG_MOQ_SK_DRIVE);
    update();
    ASSERT_TRUE(cfg_moq_is_engaged(0) && cfg_moq_is_driven(0));
    kf::clear_sends();
    k.make();
    update();
    EXPECT_FALSE(cfg_moq_is_engaged(0));
    EXPECT_FALSE(cfg_moq_is_driven(0));
    EXPECT_EQ(cdp_skey_get_label(ctx(), CFG_MOQ_SK_ENGAGE), 1534);
    EXPECT_EQ(cdp_skey_get_label(ctx(), CFG_MOQ_SK_DRIVE), 1536);
    EXPECT_FLOAT_EQ(data<cfg_moq_sts_data>()->drive, 0.0f);
    // The states are dropped on this side only: no rate, drive or clutch command goes to a unit
    // that has lost its connection.
    EXPECT_TRUE(cmds(158).empty());
    TearDown();
  }
}

TEST_F(CfgMoqSts, ResultsAreShownInInchPoundsOrAsTheirState) {
  open(ROW_MOQ_STS);
  auto* d = data<cfg_moq_sts_data>();
  EXPECT_FALSE(d->results_ok);
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_MOQ_SK_TEST), 1) << "no results: no test";
  struct res {
    uint8_t first, second;
    float first_min, second_max;
  };
  // States 3 and 4 come with measured torques, 5 N m giving 44.25375 in-lbf and 10 N m giving
  // 88.5075. States 0 to 2 have none and show 9.9e24, even though the packet holds numbers. The
  // third row mixes the two kinds to show that each direction is judged by its own state.
  const res RES[] = {
      {3, 4, 44.25375f, 88.5075f},
      {1, 0, 9.9e24f, 9.9e24f},
      {2, 3, 9.9e24f, 88.5075f},
  };
  for (const res& r : RES) {
    SCOPED_TRACE(int(r.first) * 10 + r.second);
    results(0, 0, r.first, r.second, 10.0f, 5.0f);
    update();
    ASSERT_TRUE(d->results_ok);
    EXPECT_EQ(d->dir[0].state, r.first);
    EXPECT_FLOAT_EQ(d->dir[0].min, r.first_min);
    EXPECT_FLOAT_EQ(d->dir[1].max, r.second_max);
  }
  EXPECT_EQ(cdp_skey_get_state(ctx(), CFG_MOQ_SK_TEST), 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoqSts, TestWithoutProgressEndsIncompleteAfterFiveSeconds) {
  // The TEST softkey is unavailable until the unit has sent results, so a record with all states 0
  // is stored before the test is started.
  results(0, 0, 0, 0, 0.0f, 0.0f);
  open(ROW_MOQ_STS);
  update();
  kf::clear_sends();
  softkey(CFG_MOQ_SK_TEST);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Perform slip clutch test in selected servo axis?");
  back();
  answer(1, CFG_MOQ_Q_TEST);
  // The one-byte test command is 0 for the selected axis, 1 for all axes and 2 to stop.
  EXPECT_EQ(pkts_sent(44), std::vector<kf::bytes>{kf::bytes{0}});
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  progress_update();
  EXPECT_EQ(progress_status(), "IN PROGRESS");
  // The unit answers once, then falls silent: 5000 ms from its last progress the test ends.
  kf::bytes p(149, 0);
  p[0] = 1;
  memcpy(&p[1], "Testing pitch", 13);
  kf::iop_store_pkt(kf::IOP_STORE_B, 48, p);
  update();
  progress_update();
  EXPECT_EQ(progress_text(), "Testing pitch");
  // The final 0 makes the packet stop counting as received while its bytes stay the same. The time
  // limit runs from the last progress, so t0 is taken here: at 4990 ms the test still waits, at
  // 5000 ms it ends.
  kf::iop_store_pkt(kf::IOP_STORE_B, 48, p, 0);
  const uint32_t t0 = kf::ms();
  kf::set_ms(t0 + 4990);
  update();
  progress_update();
  EXPECT_EQ(progress_status(), "IN PROGRESS");
  EXPECT_EQ(progress_text(), "Waiting for PXO response...");
  kf::set_ms(t0 + 5000);
  update();
  progress_update();
  EXPECT_EQ(progress_status(), "INCOMPLETE");
  EXPECT_FALSE(data<cfg_moq_sts_data>()->test_running);
  // Cancelling a test runs the stop: test command 2 to the unit.
  kf::clear_sends();
  // Starts over with a new fixture, since the first test has already ended and a cancel needs one
  // that is running.
  TearDown();
  SetUp();
  results(0, 0, 0, 0, 0.0f, 0.0f);
  open(ROW_MOQ_STS);
  update();
  answer(1, CFG_MOQ_Q_TEST_ALL);
  EXPECT_EQ(pkts_sent(44).back(), kf::bytes{1});
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  progress_update();
  softkey(0);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  back();
  cdp_msg m{};
  m.op = CDP_OP_CONFIRM_RESULT;
  // The stop question belongs to the progress page, which is on top again after back(), so the
  // "yes" in data[0] is addressed to it and not to the status page.
  m.page = cdp_main_page_ref(ctx()->top);
  m.data[0] = 1;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(pkts_sent(44).back(), kf::bytes{2});
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgMoqSts, InTheAirNoCommandButTheAxisCanStillChange) {
  // Results are present so that the TEST key would be available on the ground; its state 1 below
  // is then due to the lockout and not to missing results.
  results(0, 0, 3, 3, 1.0f, 1.0f);
  open(ROW_MOQ_STS);
  std::vector<kf::iop_pkt> pkts;
  for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
  for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{0});
  cdp_cnfg_set_lockout_enbl(1);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  page->fld_sel = CFG_MOQ_STS_FLD_DRIVE;
  update();
  EXPECT_EQ(page->fld_sel, CDP_FLD_NONE);
  for (uint8_t r = 0; r < CFG_MOQ_SKEYS; ++r) EXPECT_EQ(cdp_skey_get_state(ctx(), r), 1) << int(r);
  kf::clear_sends();
  for (uint8_t r = 0; r < CFG_MOQ_SKEYS; ++r) softkey(r);
  EXPECT_EQ(ctx()->top, page) << "nothing asked";
  EXPECT_TRUE(cmds(158).empty());
  page->fld_sel = CFG_MOQ_STS_FLD_AXIS;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  // Axis 3 has a servo in unit #1's record, so the change can be refused only because of the
  // lockout, and it must not be.
  m.data[2] = 3;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(data<cfg_moq_sts_data>()->axis, 3);
  // A softkey row or question the page does not have is logged and sends nothing.
  const size_t logged = kf::logs().size();
  softkey(7);
  answer(1, 5);
  EXPECT_EQ(kf::logs().size(), logged + 2);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
