// The remaining unit configuration handlers: transponders with their region, audio panels with
// their block cache, air data units, the data-link receiver, the weather radar and the serial
// remote units.
#include "iop_unit_cnfg_intf.h"

#include "clients_fixture.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_232_rmt_intf.h"
#include "iop_vld_intf.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;
using kf::IOP_STORE_D;

// The region pointer lives in a global slot that outlasts a test, so it is cleared on both sides
// of each one. A test that builds no region therefore starts without one, which the stored
// transponder test relies on for its "no region" case.
class UnitCnfg : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    *iop_rbn_intf_desc.slot = nullptr;
    kf::set_ms(100);
  }
  void TearDown() override {
    *iop_rbn_intf_desc.slot = nullptr;
    ClientsTest::TearDown();
  }
  // Integrated unit 0's stored record lists the unit type in its first connected-unit row.
  static void connect_unit_type(uint8_t type) {
    // The fill 0xFE stands for rows without a unit. Both records are written whole, so a second
    // call replaces the first: after connect_unit_type(5), type 11 is no longer connected.
    kf::bytes rec(2428, 0xFE);
    rec[728] = type;
    rec[729] = type;
    kf::reg_set(6118, rec);
    kf::reg_set(6119, kf::bytes(2428, 0xFE));
  }
  // Messages keep the order in which they were sent, and the tests index them by it. Other kinds
  // of send are left out, so the counts cover MSG_EX only.
  static std::vector<kf::sent> msgs() {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG_EX) v.push_back(s);
    return v;
  }
};

TEST_F(UnitCnfg, TransponderRegionAnswersByItsFlags) {
  uint8_t* r = kf::iop_build_region(IOP_RBN_PATH, IOP_RBN_SIZE);
  ASSERT_NE(r, nullptr);
  // The region starts with one 56-byte form per transponder. Filling this one with 1..56 makes
  // each byte equal its offset plus one, so a value read back tells where it came from.
  uint8_t* f1 = r + 56;   // transponder 1 (unit id 11)
  for (int i = 0; i < 56; ++i) f1[i] = static_cast<uint8_t>(i + 1);
  // The flags follow the forms, and each sum is a base plus transponder 1's share: two flags per
  // transponder from 130 for code 0, one from 128 for code 17 and one from 134 that the whole form
  // needs.
  r[130 + 2] = r[131 + 2] = r[128 + 1] = r[134 + 1] = 1;
  uint8_t out[56] = {};
  uint8_t e0 = 0;
  kf::bytes none(2428, 0xFE);
  kf::reg_set(6118, none);
  kf::reg_set(6119, none);
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(11, 0, 11, &e0, out, 56)) << "code-2 flags clear, side unit not connected";
  EXPECT_EQ(out[55], 56) << "the form is still copied";
  connect_unit_type(11);
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(11, 0, 11, &e0, out, 56)) << "side unit 11 connected";
  connect_unit_type(5);
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(11, 0, 11, &e0, out, 56)) << "type 5 is side 0's";
  // Six flags per transponder from 116 cover the code-2 entries. With all of them set, the whole
  // form is accepted even though side unit 11 is not connected.
  for (int e = 0; e < 6; ++e) r[116 + 6 + e] = 1;
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(11, 0, 11, &e0, out, 56));
  // This flag is needed besides the entry flags; clearing it alone refuses the form.
  r[134 + 1] = 0;
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(11, 0, 11, &e0, out, 56));

  uint32_t v = 0;
  const uint8_t e3 = 3;
  r[116 + 6 + 3] = 0;
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(11, 0, 2, &e3, &v, 4));
  // Code-2 entries start at form offset 24, four bytes apart. Entry 3 is at 36, which holds 0x25
  // and 0x26. As with the whole form, a clear flag makes the call false but the value is still
  // copied.
  EXPECT_EQ(v, 0x00002625u) << "only the entry's low two bytes";
  const uint8_t e1 = 1;
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(11, 0, 0, &e1, &v, 4));
  // Code-0 entries start at form offset 48, so entry 1 is bytes 52..55, holding 0x35..0x38.
  EXPECT_EQ(v, 0x38373635u);
  uint8_t words[12] = {};
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(11, 0, 17, &e0, words, 12));
  // The code-17 words start at form offset 12, whose byte is 13. The flag at 134 + 1 is still
  // clear, so this code does not depend on it.
  EXPECT_EQ(words[0], 13);
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(10, 0, 17, &e0, words, 12)) << "transponder 0's flag";
}

TEST_F(UnitCnfg, TransponderStoredRecordIsConvertedToTheCallersForm) {
  kf::bytes rec(60, 0);
  for (int i = 0; i < 60; ++i) rec[i] = static_cast<uint8_t>(100 + i);
  kf::reg_set(6093, rec);
  uint8_t out[56] = {};
  uint8_t e = 0;
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(10, 1, 11, &e, out, 56));
  kf::bytes want;
  // The 60-byte record shrinks to 56: its first two bytes are dropped, and bytes 13..15 become a
  // single zero. From there on, form offset n is record offset n + 4.
  for (int i : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}) want.push_back(static_cast<uint8_t>(100 + i));
  want.push_back(0);
  for (int i = 16; i < 28; ++i) want.push_back(static_cast<uint8_t>(100 + i));
  for (int i = 28; i < 60; ++i) want.push_back(static_cast<uint8_t>(100 + i));
  EXPECT_EQ(kf::bytes(out, out + 56), want);
  uint32_t v = 0;
  e = 5;
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(10, 1, 2, &e, &v, 4));
  // Entry 5 is the last code-2 entry. It lies at form offset 24 + 20 = 44, which is record offset
  // 48 and so holds 148.
  EXPECT_EQ(v & 0xFF, 100u + 28 + 20);
  EXPECT_TRUE(iop_xpdr_cnfg_hndlr(11, 1, 0, &e, &v, 4) == false) << "code 0 has two entries";
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(10, 0, 11, &e, out, 56)) << "no region";

  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(12, 1, 11, &e, out, 56));
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(10, 1, 5, &e, out, 56));
  EXPECT_FALSE(iop_xpdr_cnfg_hndlr(10, 1, 11, &e, out, 55));
  std::vector<std::string> l = logged();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "iop_xpdr_cnfg_intf 649");
  EXPECT_EQ(l[1], "iop_xpdr_cnfg_intf 783");
}

// A block the panel would send: its flag bytes 0 or 1, every other byte the mark (a level of
// -31..31 that also fits the 0..64 fields of block B).
const uint8_t HUX_FLAGS_A[] = {8, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
const uint8_t HUX_FLAGS_B[] = {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, 13, 15, 16, 18, 19, 20, 21, 22};
// Type 26 builds block A and any other type block B. A flag is 1 at an odd offset and 0 at an even
// one, so a block copied one byte off would not compare equal.
kf::bytes hux_block(uint8_t type, uint8_t mark) {
  kf::bytes b(32, mark);
  if (type == 26)
    for (uint8_t o : HUX_FLAGS_A) b[o] = o & 1;
  else
    for (uint8_t o : HUX_FLAGS_B) b[o] = o & 1;
  return b;
}

// The panel's reply carrying one block: its type, the block's bytes and the valid byte.
kf::bytes hux_reply(uint8_t type, const kf::bytes& blk) {
  // The length is 5 bytes of header, 32 of block and the valid byte, which puts that last one at
  // offset 37.
  kf::bytes r(38, 0);
  r[0] = 12;
  r[1] = type;
  r[2] = 34;
  r[3] = 0;
  r[4] = 32;
  std::copy(blk.begin(), blk.end(), r.begin() + 5);
  r[37] = 1;
  return r;
}

// The cache lives as long as the library: the whole life of one cache is in this one test.
TEST_F(UnitCnfg, AudioPanelAsksBlockByBlockAndForgetsABlockAfterFiveMisses) {
  // Panel 8 replies in packet 550 and is queried through 551; panel 9 has 555 and 556.
  kf::iop_build_store(IOP_STORE_C, {{550, 40, 1, 0}, {551, 40, 1, 0}, {555, 40, 1, 0}, {556, 40, 1, 0}});
  uint8_t out[64] = {};
  EXPECT_FALSE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64)) << "nothing has come yet";
  std::vector<kf::sent> m = msgs();
  ASSERT_EQ(m.size(), 2u);
  // The message carries the packet number in bytes 10 and 11, low byte first, the length in byte 8
  // and the payload from byte 16. A query's second payload byte is one less than the type of the
  // block it asks for: 11 for B, 25 for A.
  EXPECT_EQ(m[0].data[10] | m[0].data[11] << 8, 551);
  EXPECT_EQ(m[0].data[8], 4);
  EXPECT_EQ(kf::bytes(m[0].data.begin() + 16, m[0].data.begin() + 20), (kf::bytes{12, 11, 0, 0})) << "block B first";
  EXPECT_EQ(m[1].op(), 0x8001);
  EXPECT_EQ(m[1].u32(8), 0xC0FFFFu);

  const kf::bytes blk_a = hux_block(26, 0x0A), blk_b = hux_block(12, 0x0B);
  kf::bytes bad_b = hux_reply(12, blk_b);
  // Levels end at 31, so 32 is the first value refused. Offset 17 is not one of block B's flags,
  // and the 5 skips the reply's header.
  bad_b[5 + 17] = 32;   // a level out of range: the validator refuses the block
  kf::iop_store_pkt(IOP_STORE_C, 550, bad_b);
  kf::clear_sends();
  EXPECT_FALSE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64));
  EXPECT_EQ(out[32 + 17], 0) << "a refused block is not cached";
  EXPECT_EQ(msgs().at(0).data[17], 11) << "block B is still asked for";
  kf::iop_store_pkt(IOP_STORE_C, 550, hux_reply(12, blk_b));
  kf::clear_sends();
  EXPECT_FALSE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64)) << "block B only";
  // The output holds block A in its first half and block B in its second. A cached block is copied
  // out even while the call is still false for want of the other one.
  EXPECT_EQ(kf::bytes(out + 32, out + 64), blk_b);
  EXPECT_EQ(msgs().at(0).data[17], 25) << "then block A is asked for";
  // This reply replaces block B in the store, so the B expected below can only come from the
  // cache.
  kf::iop_store_pkt(IOP_STORE_C, 550, hux_reply(26, blk_a));
  EXPECT_TRUE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64));
  EXPECT_EQ(kf::bytes(out, out + 32), blk_a);
  EXPECT_EQ(kf::bytes(out + 32, out + 64), blk_b);

  // Block B is asked for again; the reply still carries A (and then a B the validator refuses):
  // four misses keep it, the fifth does not.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64)) << i;
  // The three calls of the loop found block A where B was wanted, which makes three misses. The
  // refused B is the fourth, so a bad block counts just like the wrong one.
  kf::iop_store_pkt(IOP_STORE_C, 550, bad_b);
  EXPECT_TRUE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64)) << "the fourth miss";
  EXPECT_FALSE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64));
  EXPECT_EQ(kf::bytes(out + 32, out + 64), blk_b) << "the cache keeps the bytes, not their validity";

  // Simulated units: the stored block asked for is written as the panel's reply, when its unit
  // type is connected.
  kf::reg_set(6105, kf::bytes(36, 0x1A));
  // The stored blocks have their own tags, 6105 for A and 6249 for B, and the fill bytes 0x1A and
  // 0x1B tell them apart below.
  kf::reg_set(6249, kf::bytes(32, 0x1B));
  // Hardware flag 1 switches the simulated units on; it is cleared again before the direct call to
  // the reply function, which is fatal without it.
  kf::reg_hw_set(1, 1);
  kf::clear_sends();
  EXPECT_FALSE(iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64));
  EXPECT_EQ(msgs().size(), 2u) << "type 8 is not connected: only the query";
  connect_unit_type(8);
  kf::clear_sends();
  iop_hux_cnfg_hndlr(8, 0, 0, nullptr, out, 64);
  m = msgs();
  // The simulated reply goes out ahead of the query's usual two messages. It carries type 12
  // because block B is the one missing after its five misses.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].data[10] | m[0].data[11] << 8, 550);
  EXPECT_EQ(m[0].data[8], 38);
  EXPECT_EQ(kf::bytes(m[0].data.begin() + 16, m[0].data.begin() + 22), (kf::bytes{12, 12, 34, 0, 32, 0x1B}));
  EXPECT_EQ(m[0].data[16 + 37], 1);

  kf::reg_hw_set(1, 0);
  uint8_t cnfg[64] = {};
  iop_hux_cnfg_sim_reply(0, cnfg);
  EXPECT_EQ(fatal(), std::vector<std::string>{"iop_hux_cnfg_intf 797"});

  // The second argument picks the stored copy, which needs no panel and no query. Its blocks are
  // read separately from the cache, so the marks 0x0A and 0x0B do not show up here.
  EXPECT_TRUE(iop_hux_cnfg_hndlr(9, 1, 0, nullptr, out, 64)) << "stored: zeros and true without a record";
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(iop_hux_cnfg_hndlr(8, 1, 0, nullptr, out, 64));
  EXPECT_EQ(out[0], 0x1A);
  EXPECT_EQ(out[32], 0x1B);
  EXPECT_FALSE(iop_hux_cnfg_hndlr(10, 1, 0, nullptr, out, 64));
  EXPECT_FALSE(iop_hux_cnfg_send_qry(0, 12));
  kf::clear_sends();
  EXPECT_TRUE(iop_hux_cnfg_send_qry(1, 16));
  m = msgs();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(kf::bytes(m[0].data.begin() + 16, m[0].data.begin() + 20), (kf::bytes{58, 39, 0, 0}));
  EXPECT_EQ(m[0].data[10] | m[0].data[11] << 8, 556);
}

// Unit 16 reads packet 116. A reply counts only when it has 164 bytes and its byte 1 is 3, and it
// yields a configuration of 160 bytes.
TEST_F(UnitCnfg, AirDataConfigurationComesFromTheReplyOnly) {
  kf::iop_build_store(IOP_STORE_B, {{114, 328, 1, 0}, {116, 328, 1, 0}});
  kf::bytes rply(164, 0x61);
  rply[1] = 3;
  kf::iop_store_pkt(IOP_STORE_B, 116, rply);
  uint8_t out[160] = {};
  EXPECT_TRUE(iop_pyb_cnfg_hndlr(16, 0, 11, nullptr, out, 160));
  EXPECT_EQ(out[159], 0x61);
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(16, 1, 11, nullptr, out, 160));
  EXPECT_TRUE(kf::logs().empty()) << "no stored copy: false without a report";
  rply.pop_back();
  kf::iop_store_pkt(IOP_STORE_B, 116, rply);
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(16, 0, 11, nullptr, out, 160));
  rply.push_back(0);
  rply[1] = 2;
  // The length is back to 164, so byte 1 is now the only thing wrong with the reply.
  kf::iop_store_pkt(IOP_STORE_B, 116, rply);
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(16, 0, 11, nullptr, out, 160));
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(16, 0, 10, nullptr, out, 160));
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(16, 0, 11, nullptr, out, 159));
  // Unit 17 is out of range: its conversion reports and gives selection 0, which leads to packet
  // 114. That packet was never stored, so the call is false.
  EXPECT_FALSE(iop_pyb_cnfg_hndlr(17, 0, 11, nullptr, out, 160)) << "unit 0's packet 114 is empty";
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_pyb_cnfg_intf 614", "iop_pyb_cnfg_intf 601",
                                                "iop_pyb_cnfg_intf 249"}));
}

// The air data units' ids and selections convert both ways; a value out of range is reported and
// gives the other side's marker (selection 0, product 30). The configuration of a selection
// past the last, or without an output, is refused without a report.
TEST_F(UnitCnfg, AirDataSelectionsAndProductsConvertAndASelectionPastTheLastReadsNothing) {
  EXPECT_EQ(IOP_cnvt_cnfg_prod_to_pyb_sel(15), 0u);
  EXPECT_EQ(IOP_cnvt_cnfg_prod_to_pyb_sel(16), 1u);
  EXPECT_EQ(IOP_cnvt_pyb_sel_to_cnfg_prod(0), 15u);
  EXPECT_EQ(IOP_cnvt_pyb_sel_to_cnfg_prod(1), 16u);
  EXPECT_TRUE(kf::logs().empty());
  // The fallback equals the selection of product 15, so only the report tells a bad product from
  // that one.
  EXPECT_EQ(IOP_cnvt_cnfg_prod_to_pyb_sel(2), 0u);
  EXPECT_EQ(IOP_cnvt_pyb_sel_to_cnfg_prod(2), 30u);
  EXPECT_EQ(logged(), (std::vector<std::string>{"iop_pyb_cnfg_intf 249", "iop_pyb_cnfg_intf 262"}));

  kf::iop_build_store(IOP_STORE_B, {{114, 328, 1, 0}, {116, 328, 1, 0}});
  kf::bytes rply(164, 0x5A);
  rply[1] = 3;
  // Selection 0 reads packet 114 and selection 1 packet 116, so storing only this one leaves unit
  // 1 without a reply.
  kf::iop_store_pkt(IOP_STORE_B, 114, rply);
  uint8_t out[160] = {};
  EXPECT_TRUE(iop_pyb_cnfg_get_rptd(0, out));
  EXPECT_EQ(out[0], 0x5A);
  EXPECT_FALSE(iop_pyb_cnfg_get_rptd(0, nullptr));
  EXPECT_FALSE(iop_pyb_cnfg_get_rptd(2, out));
  EXPECT_FALSE(iop_pyb_cnfg_get_rptd(1, out)) << "unit 1's packet 116 is empty";
  EXPECT_EQ(logged().size(), 2u) << "no report past the two conversions";
}

TEST_F(UnitCnfg, DataLinkRadarAndRemoteUnitsReadTheirPacketOrTag) {
  uint8_t out[64] = {};
  EXPECT_FALSE(iop_unit17_cnfg_hndlr(17, 0, 0, nullptr, out, 64)) << "no I/O process D";
  kf::iop_build_store(IOP_STORE_D, {{284, 23, 0, 0}});
  kf::bytes p(23);
  // Counting bytes show where the copy starts: the first four are skipped and the other 19 are the
  // configuration.
  for (int i = 0; i < 23; ++i) p[i] = static_cast<uint8_t>(i);
  p[4] = 1;
  p[5] = 0;
  p[6] = 1;   // the three flags; byte 10 (10) is in 0..100
  kf::iop_store_pkt(IOP_STORE_D, 284, p);
  memset(out, 0xEE, sizeof out);
  EXPECT_TRUE(iop_unit17_cnfg_hndlr(17, 0, 0, nullptr, out, 64));
  EXPECT_EQ(kf::bytes(out, out + 19), kf::bytes(p.begin() + 4, p.end()));
  EXPECT_EQ(out[19], 0xEE);
  // Each row spoils one byte of a good packet, so a refusal can only come from that byte. The
  // flags take 0 or 1, and 101 is one past the last value allowed.
  struct { uint8_t ofs, val; } bad17[] = {{4, 2}, {5, 0xFF}, {6, 2}, {10, 101}};
  for (const auto& c : bad17) {
    kf::bytes q = p;
    q[c.ofs] = c.val;
    kf::iop_store_pkt(IOP_STORE_D, 284, q);
    memset(out, 0xEE, sizeof out);
    EXPECT_FALSE(iop_unit17_cnfg_hndlr(17, 0, 0, nullptr, out, 64)) << int(c.ofs);
    EXPECT_EQ(out[0], 0xEE) << "a refused packet is not copied";
  }
  kf::iop_store_pkt(IOP_STORE_D, 284, p);
  EXPECT_FALSE(iop_unit17_cnfg_hndlr(17, 1, 0, nullptr, out, 64));
  kf::reg_set(6169, kf::bytes(40, 0x17));
  EXPECT_TRUE(iop_unit17_cnfg_hndlr(17, 1, 0, nullptr, out, 64));
  EXPECT_EQ(out[39], 0x17);
  // The second argument takes 0 for the received packet and 1 for the stored tag; 2 is refused
  // although both are there.
  EXPECT_FALSE(iop_unit17_cnfg_hndlr(17, 2, 0, nullptr, out, 64));

  kf::iop_build_store(IOP_STORE_C, {{292, 60, 0, 0}});
  // Every float of a 0x29 fill is a tiny positive value, inside all the radar's ranges.
  kf::bytes radar(60, 0x29);
  radar[2] = 0xF4;
  radar[3] = 0x01;   // 500, the lowest word allowed
  kf::iop_store_pkt(IOP_STORE_C, 292, radar);
  EXPECT_TRUE(iohub_dru_cnfg_hndlr(19, 0, 0, nullptr, out, 60));
  EXPECT_EQ(kf::bytes(out, out + 60), radar);
  // Each row breaks one range. The word at offset 2 must be 500..2048, so both neighbours are
  // tried. 0x40A00001 is the next float above 5, 0xC1200001 the next one below -10 and 0x41200001
  // the next one above 10.
  struct { uint8_t ofs; uint32_t bits; } bad_radar[] = {
      {2, 499}, {2, 2049}, {8, 0x40A00001u /* just above 5 */}, {12, 0xC1200001u /* below -10 */},
      {16, 0x41500000u /* 13 */}, {20, 0xBF800000u /* -1 */}, {24, 0x41200001u /* above 10 */}};
  for (const auto& c : bad_radar) {
    kf::bytes q = radar;
    const int w = c.ofs == 2 ? 2 : 4;
    // The value goes in low byte first, over two bytes for the word and four for a float: 2049 is
    // written as 0x01, 0x08.
    for (int i = 0; i < w; ++i) q[c.ofs + i] = static_cast<uint8_t>(c.bits >> 8 * i);
    kf::iop_store_pkt(IOP_STORE_C, 292, q);
    memset(out, 0, sizeof out);
    EXPECT_FALSE(iohub_dru_cnfg_hndlr(19, 0, 0, nullptr, out, 60)) << int(c.ofs);
    EXPECT_EQ(out[59], 0) << "a refused packet is not copied";
  }
  EXPECT_FALSE(iohub_dru_cnfg_hndlr(19, 1, 0, nullptr, out, 60));
  EXPECT_EQ(iohub_dru_cnfg_get_word1(), 0);
  kf::bytes rec(60, 0);
  rec[2] = 0x00;
  // The word at offset 2 is 0x0400 in little-endian order, hence the 1024 below. Without the
  // record the same getter gave 0.
  rec[3] = 0x04;
  kf::reg_set(6200, rec);
  EXPECT_TRUE(iohub_dru_cnfg_hndlr(19, 1, 0, nullptr, out, 60));
  EXPECT_EQ(iohub_dru_cnfg_get_word1(), 1024);
  uint32_t lrus = 0x400;
  kf::var_set(25, &lrus, 4);
  // The mask is bit 0x400 of the present units together with bit 0. Without 0x400 it is 0, even
  // when the lower ten bits are set as in the second case.
  EXPECT_EQ(iop_get_dru_dest_mask(), 0x401u);
  lrus = 0x3FF;
  kf::var_set(25, &lrus, 4);
  EXPECT_EQ(iop_get_dru_dest_mask(), 0u);

  // Unit 20 reads packet 34 or tag 6201, and unit 21 packet 38 or tag 6202. Only one of each pair
  // is filled, so each unit succeeds from one place and fails from the other.
  kf::iop_build_store(IOP_STORE_B, {{34, 44, 0, 0}, {38, 44, 0, 0}});
  kf::iop_store_pkt(IOP_STORE_B, 38, kf::bytes(44, 0x38));
  kf::reg_set(6201, kf::bytes(48, 0x61));
  memset(out, 0, sizeof out);
  EXPECT_TRUE(iop_232_rmt_cnfg_hndlr(21, 0, 0, nullptr, out, 44));
  EXPECT_EQ(out[43], 0x38);
  EXPECT_FALSE(iop_232_rmt_cnfg_hndlr(20, 0, 0, nullptr, out, 44)) << "no packet 34";
  // The buffer is cleared so that byte 44 shows where the copy ends: the stored record has 48
  // bytes and the caller offers 64, yet only 44 are written.
  memset(out, 0, sizeof out);
  EXPECT_TRUE(iop_232_rmt_cnfg_hndlr(20, 1, 0, nullptr, out, 64));
  EXPECT_EQ(out[43], 0x61);
  EXPECT_EQ(out[44], 0) << "the record's first 44 bytes";
  EXPECT_FALSE(iop_232_rmt_cnfg_hndlr(21, 1, 0, nullptr, out, 64)) << "no tag 6202";
  EXPECT_FALSE(iop_232_rmt_cnfg_hndlr(22, 1, 0, nullptr, out, 64));
}

}  // namespace
