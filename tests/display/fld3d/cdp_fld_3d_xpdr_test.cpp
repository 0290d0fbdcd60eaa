// The 3D transponder box on the kernel test double's clock, with a small transponder in place of
// the client library: digit and knob entry, the timeout, the holds after a send and a mode
// command, the reply symbol, the names, the failure presentation and the commands of 0x806E.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdp_fld_3d_xpdr.h"
#include "fld3d_test_util.h"
#include "fld_test_fixture.h"

namespace {

// The transponder behind the field.
struct fake_xpdr {
  bool status_ok = true;
  IOP_xpdr_status_type st = {0, 1, 0, 0, 0, 1200, 4521};
  uint8_t reply = 0;
  bool cnfgd[2] = {true, false};
  bool refuse = false;
  std::vector<uint32_t> codes, modes, idents, vfrs;
} g_x;

const cdp_fld_3d_xpdr_clnt FAKE = {
    [](IOP_xpdr_status_type* o) { *o = g_x.st; return g_x.status_ok; },
    [](uint8_t* o) { *o = g_x.reply; return true; },
    [](uint32_t) -> uint16_t { return 1200; },
    [](uint32_t t) { return t < 2 && g_x.cnfgd[t]; },
    [](uint32_t c) { g_x.codes.push_back(c); return !g_x.refuse; },
    [](uint32_t m) { g_x.modes.push_back(m); return true; },
    [](uint32_t on) { g_x.idents.push_back(on); return true; },
    [](uint32_t on) { g_x.vfrs.push_back(on); return true; },
};

class Xpdr3d : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::mark_glyphs();
    g_x = fake_xpdr{};
    cdp_fld_3d_xpdr_set_clnt(&FAKE);
    kf::set_ms(100000);
    send(CDP_FLD_EV_OPEN);
  }
  void TearDown() override {
    cdp_fld_3d_xpdr_set_clnt(nullptr);
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  uint32_t send(uint16_t op, uint8_t cmd = 0) {
    cdp_msg m = {};
    m.op = op;
    m.data[0] = cmd;
    return run(&m);
  }
  uint32_t run(const cdp_msg* m) {
    const cdp_fld_3d_xpdr_desc d = {CDP_FLD_3D_XPDR, 0xff000000u, 0xff00ff00u, 4, 18.0f, 150.0f, 0};
    const uint32_t pos = (20u << 16) | 10u;
    kf::clear_gdi_calls();
    ctx->dspch_state = 0;
    return cdp_fld_3d_xpdr_hdlr(ctx, &d, &pos, &s, m);
  }
  void key(uint16_t code, int8_t steps = 0, uint16_t chr = 0) {
    uint8_t raw[sizeof(cdp_msg)] = {};
    raw[0] = CDP_FLD_EV_KEY & 0xff;
    raw[1] = CDP_FLD_EV_KEY >> 8;
    raw[CDP_FLD_KEY_STEPS] = static_cast<uint8_t>(steps);
    raw[CDP_FLD_KEY_CODE] = code & 0xff;
    raw[CDP_FLD_KEY_CODE + 1] = code >> 8;
    raw[CDP_FLD_KEY_CHR] = chr & 0xff;
    run(reinterpret_cast<const cdp_msg*>(raw));
  }
  void chr(char c) { key(0x2000, 0, static_cast<uint8_t>(c)); }
  void draw_at(uint32_t ms) {
    kf::set_ms(ms);
    send(CDP_FLD_EV_DRAW);
  }
  bool has_text(const std::string& t) {
    for (const auto& d : f3::texts())
      if (d.text == t) return true;
    return false;
  }
  uint32_t code() const { return cdp_fld_3d_xpdr_vals_get()->code; }
  cdp_fld_3d_xpdr_state s = {};
};

TEST(Xpdr3dPairs, KnobStepsSkipEightsAndNinesAndWrap) {
  const struct {
    uint32_t from;
    bool up;
    uint32_t to;
  } cases[] = {{17, true, 20}, {77, true, 0}, {0, false, 77}, {20, false, 17}, {5, true, 6}, {6, false, 5},
               {70, false, 67}, {99, true, 1}};
  for (const auto& c : cases) EXPECT_EQ(cdp_fld_3d_xpdr_pair_step(c.from, c.up), c.to) << c.from << c.up;
}

TEST_F(Xpdr3d, DigitsSendOnTheFourthAndOctalOnly) {
  EXPECT_EQ(code(), 4521u);
  for (char c : {'1', '2', '8', '9', '0'}) chr(c);
  EXPECT_TRUE(g_x.codes.empty());
  EXPECT_EQ(s.digits, 3);
  chr('0');
  ASSERT_EQ(g_x.codes.size(), 1u);
  EXPECT_EQ(g_x.codes[0], 1200u);
  EXPECT_EQ(s.entry, 0);
  EXPECT_EQ(s.sent, 1);
  // Held for 2 s after the send: the shown code does not follow the transponder.
  draw_at(101000);
  EXPECT_EQ(code(), 1200u);
  draw_at(102001);   // the hold ends with this draw; the next one follows
  draw_at(102041);
  EXPECT_EQ(code(), 4521u);
  // A code the transponder refuses returns to the saved one; backspace to nothing cancels.
  g_x.refuse = true;
  for (char c : {'7', '7', '0', '0'}) chr(c);
  EXPECT_EQ(code(), 4521u);
  chr('3');
  key(73);
  EXPECT_EQ(s.entry, 0);
  EXPECT_EQ(code(), 4521u);
}

TEST_F(Xpdr3d, KnobEntryAndTheTenSecondTimeout) {
  key(56);   // starts knob entry on the first pair
  EXPECT_EQ(s.entry, 2);
  key(56, 3);
  EXPECT_EQ(code(), 5021u);   // 45 -> 46, 47, 50
  // Left alone for 10 s on the first pair: cancelled, the saved code back.
  draw_at(110001);
  EXPECT_EQ(s.entry, 0);
  EXPECT_EQ(s.timed_out, 1);
  EXPECT_TRUE(g_x.codes.empty());
  EXPECT_EQ(code(), 4521u);
  // On the second pair the timeout sends.
  key(56);
  key(57, 1);
  key(56, -2);   // 21 -> 20 -> 17
  EXPECT_EQ(code(), 4517u);
  draw_at(125000);
  ASSERT_EQ(g_x.codes.size(), 1u);
  EXPECT_EQ(g_x.codes[0], 4517u);
  // ENT on the first pair moves to the second; on the second it sends.
  key(56);
  key(33);
  EXPECT_EQ(s.digits, 3);
  key(33);
  EXPECT_EQ(g_x.codes.size(), 2u);
}

TEST_F(Xpdr3d, ModeHoldReplySymbolAndNames) {
  send(CDP_XPDR_CMD, 3);   // standby
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_HANDLED);
  ASSERT_EQ(g_x.modes, (std::vector<uint32_t>{IOP_XPDR_STBY}));
  draw_at(101000);
  EXPECT_EQ(s.mode, IOP_XPDR_STBY);   // the transponder still says ALT
  EXPECT_TRUE(has_text("STBY"));
  draw_at(102001);   // the hold ends with this draw; the next one follows
  draw_at(102041);
  EXPECT_EQ(s.mode, IOP_XPDR_ALT);
  EXPECT_TRUE(has_text("XPDR"));
  // The reply symbol: 501 ms from the reply's first sight, again with the next reply after.
  g_x.reply = 1;
  draw_at(103000);
  EXPECT_TRUE(cdp_fld_3d_xpdr_vals_get()->reply_shown);
  draw_at(103500);
  EXPECT_TRUE(cdp_fld_3d_xpdr_vals_get()->reply_shown);
  draw_at(103501);
  EXPECT_FALSE(cdp_fld_3d_xpdr_vals_get()->reply_shown);
  draw_at(103600);
  EXPECT_TRUE(cdp_fld_3d_xpdr_vals_get()->reply_shown);
  // Both configured: numbered names by the choice.
  g_x.cnfgd[1] = true;
  draw_at(104000);
  EXPECT_TRUE(has_text("XPDR1"));
  send(CDP_XPDR_CMD, 8);
  draw_at(104100);
  EXPECT_TRUE(has_text("XPDR2"));
  // No status: the cross and the name with " FAIL" in yellow.
  g_x.status_ok = false;
  draw_at(104200);
  bool fail = false;
  for (const auto& t : f3::texts()) fail |= t.text == "XPDR2 FAIL" && t.colour == 0xffffff00;
  EXPECT_TRUE(fail);
  EXPECT_FALSE(f3::calls("line_width").empty());
}

TEST_F(Xpdr3d, CommandsAsTabled) {
  const struct {
    uint8_t cmd;
    uint32_t mode;
  } modes[] = {{3, IOP_XPDR_STBY}, {4, IOP_XPDR_ON}, {5, IOP_XPDR_ALT}, {6, IOP_XPDR_GND}};
  for (const auto& m : modes) {
    send(CDP_XPDR_CMD, m.cmd);
    EXPECT_EQ(g_x.modes.back(), m.mode) << int(m.cmd);
    EXPECT_EQ(s.mode, m.mode);
  }
  // Digits 9..16 are 0..7; 17 takes one back, 18 cancels.
  for (uint8_t c : {10, 11, 9}) send(CDP_XPDR_CMD, c);   // 1, 2, 0
  EXPECT_EQ(code(), 120u);
  send(CDP_XPDR_CMD, 17);
  EXPECT_EQ(code(), 12u);
  send(CDP_XPDR_CMD, 18);
  EXPECT_EQ(code(), 4521u);
  // Ident: a knob entry past its first pair is sent first.
  key(56);
  key(57, 1);
  key(56, 1);
  send(CDP_XPDR_CMD, 0);
  ASSERT_EQ(g_x.codes.size(), 1u);
  EXPECT_EQ(g_x.codes[0], 4522u);
  EXPECT_EQ(g_x.idents, (std::vector<uint32_t>{1}));
  // VFR toggles the flag and shows the VFR code.
  send(CDP_XPDR_CMD, 1);
  EXPECT_EQ(g_x.vfrs, (std::vector<uint32_t>{1}));
  EXPECT_EQ(code(), 1200u);
  // Codes nobody knows, and other messages, change nothing.
  send(CDP_XPDR_CMD, 2);
  send(CDP_XPDR_CMD, 200);
  EXPECT_EQ(code(), 1200u);
  EXPECT_EQ(send(0x1234), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(ctx->dspch_state, CDP_DSPCH_DELIVER);
}

}  // namespace
