// The configuration-manager client: its requests, its region's fields and the product-handler
// table; the feature query with its one special item, the airframe configuration's version text,
// and the colour translation.
#include "iohub_cnfg_mngr_intf.h"

#include "clients_fixture.h"
#include "gdi_clr.h"
#include "res_bank.h"
#include "sys_usr_ftr.h"

namespace {

using CnfgMngr = ClientsTest;

// The result holds copies, so a list taken here stays valid after kf::clear_sends(). The tests
// rely on that when they clear first and compare later.
std::vector<kf::sent> msgs() {
  std::vector<kf::sent> v;
  for (const kf::sent& s : kf::sends())
    if (s.kind == kf::sent::MSG_EX) v.push_back(s);
  return v;
}

// After 4 header bytes the message holds action, product, source and code, then the version as a
// little-endian 16-bit value and one byte. The data starts at 11 and its length is a 32-bit value
// at 1312. The version {0x1234, 0x56} therefore travels as 0x34, 0x12, 0x56.
TEST_F(CnfgMngr, ARequestCarriesItsFieldsAndValuesOutOfRangeAreReportedAndSentAnyway) {
  const iohub_cnfg_ver ver = {0x1234, 0x56};
  const uint8_t data[3] = {7, 8, 9};
  iohub_cnfg_mngr_send_action4(6, 1, 2, &ver, data, 3);
  iohub_cnfg_mngr_send_action0(27);
  std::vector<kf::sent> m = msgs();
  ASSERT_EQ(m.size(), 2u);
  kf::clear_sends();
  const iohub_cnfg_ver key = {0x0201, 5};
  iohub_cnfg_mngr_send_action6(12, 11, nullptr);
  iohub_cnfg_mngr_send_action6(12, 5, &key);
  const std::vector<kf::sent> verify = msgs();
  ASSERT_EQ(verify.size(), 2u);
  // A null version is sent as three zero bytes.
  EXPECT_EQ(kf::bytes(verify[0].data.begin() + 4, verify[0].data.begin() + 11), (kf::bytes{6, 12, 1, 11, 0, 0, 0}));
  EXPECT_EQ(kf::bytes(verify[1].data.begin() + 4, verify[1].data.begin() + 11), (kf::bytes{6, 12, 1, 5, 1, 2, 5}));
  EXPECT_EQ(verify[1].u32(1312), 0u);
  EXPECT_EQ(m[0].to, 26u);
  EXPECT_EQ(m[0].data.size(), 1316u);
  EXPECT_EQ(m[0].op(), 0x8013);
  EXPECT_EQ(kf::bytes(m[0].data.begin() + 4, m[0].data.begin() + 14),
            (kf::bytes{4, 6, 1, 2, 0x34, 0x12, 0x56, 7, 8, 9}));
  EXPECT_EQ(m[0].u32(1312), 3u);
  EXPECT_EQ(kf::bytes(m[1].data.begin() + 4, m[1].data.begin() + 11), (kf::bytes{0, 27, 0, 11, 0, 0, 0}));
  EXPECT_EQ(m[1].u32(1312), 0u);
  EXPECT_EQ(kf::logs().size(), 1u) << "product 27";

  // Every field out of range is reported; a length that does not fit is cut to the message.
  kf::clear_sends();
  // The data field holds 1300 bytes, from 11 to 1310; byte 1311 is padding before the length. Of
  // the 1400 bytes offered, 1300 are copied, and the length field says 1300 too, so that a
  // receiver does not read past the data.
  kf::bytes big(1400, 0x3C);
  iohub_cnfg_mngr_send_rqst(7, big.data(), nullptr, 30, 2, 24, 1400);
  // The five numeric arguments are each reported, and the earlier report for product 27 makes six.
  EXPECT_EQ(kf::logs().size(), 6u);
  m = msgs();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].data[4], 7);
  EXPECT_EQ(m[0].data[1310], 0x3C);
  EXPECT_EQ(m[0].data[1311], 0) << "the data never runs into the length";
  EXPECT_EQ(m[0].u32(1312), 1300u);
}

// Until the region exists the getters return false and leave the caller's variable alone, so state
// keeps its 9. The byte getter has no way to signal failure other than the value 30.
TEST_F(CnfgMngr, RegionFieldsReadFalseOr30UntilTheManagerPublishesIt) {
  uint8_t state = 9;
  char text[IOHUB_CNFG_MNGR_STS_LEN + 1] = "x";
  EXPECT_FALSE(iohub_cnfg_mngr_is_attached());
  EXPECT_FALSE(iohub_cnfg_mngr_get_state(&state));
  EXPECT_FALSE(iohub_cnfg_mngr_get_status_text(text));
  EXPECT_EQ(iohub_cnfg_mngr_get_byte2(), 30);
  EXPECT_FALSE(iohub_cnfg_mngr_get_state2(&state));
  EXPECT_EQ(state, 9);

  // The pointer leads into the region itself, so each write below is seen by the next getter call
  // without publishing again.
  uint8_t* r = kf::iop_build_cnfg_mngr();
  ASSERT_NE(r, nullptr);
  r[0] = 3;
  r[2] = 4;
  // A full field has no terminator of its own. The reader has to add one, which is why the
  // caller's buffer is one byte longer than the field.
  memset(r + 248024, 'S', 100);   // a status text that fills its field
  EXPECT_TRUE(iohub_cnfg_mngr_get_state(&state));
  EXPECT_EQ(state, 3);
  EXPECT_EQ(iohub_cnfg_mngr_get_byte2(), 4);
  r[124012] = 7;   // the request before ended complete
  EXPECT_TRUE(iohub_cnfg_mngr_get_state2(&state));
  EXPECT_EQ(state, 7);
  EXPECT_TRUE(iohub_cnfg_mngr_get_status_text(text));
  EXPECT_EQ(std::string(text), std::string(100, 'S'));
}

// Code 7 answers with byte 0 of the display's record, as it does when iohub_cdu_cnfg_hndlr is
// called directly. False has two meanings here: a known product without a handler is silent, while
// a product outside the table, such as 27, is also logged.
TEST_F(CnfgMngr, TheProductTableCallsTheFamilysHandler) {
  kf::bytes rec(24, 0);
  rec[0] = 0x5D;
  kf::reg_set(6095, rec);   // PFD1, product 4
  uint8_t out = 0;
  EXPECT_TRUE(iohub_cnfg_mngr_call_prod_hndlr(4, 1, 7, nullptr, &out, 1));
  EXPECT_EQ(out, 0x5D);
  for (uint32_t p : {0u, 1u, 2u, 18u, 22u, 23u, 24u}) EXPECT_FALSE(iohub_cnfg_mngr_call_prod_hndlr(p, 1, 7, nullptr, &out, 1));
  EXPECT_TRUE(kf::logs().empty()) << "products without handler answer quietly";
  EXPECT_FALSE(iohub_cnfg_mngr_call_prod_hndlr(27, 1, 7, nullptr, &out, 1));
  EXPECT_EQ(rec_file(kf::logs().at(0)), "iohub_cnfg_mngr_intf");
}

// Variable 12 holds the size and variable 33 the state. The kernel's value of item 42 passes if
// the size is 0 or the state is 1, and otherwise the answer is 0 with a successful return.
TEST_F(CnfgMngr, FeatureItem42IsTheKernelsOnlyOnTheSmallestDisplayOrInState1) {
  // Both items are set to 1 in the kernel, so a 0 can come only from the special rule.
  kf::ftr_set(42, 1);
  kf::ftr_set(43, 1);
  struct {
    uint8_t size, state, want;
  } cases[] = {{0, 0, 1}, {0, 2, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 0}, {2, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.size} << " " << int{c.state});
    set_u8_var(12, c.size);
    set_u8_var(33, c.state);
    uint8_t v = 9;
    EXPECT_EQ(sys_usr_ftr_get(42, &v), 0);
    EXPECT_EQ(v, c.want);
    EXPECT_EQ(sys_usr_ftr_get(43, &v), 0);
    EXPECT_EQ(v, 1) << "other items are the kernel's";
  }
  EXPECT_EQ(kf::unbracketed(), 0u);
}

TEST_F(CnfgMngr, AirframeConfigurationVersionText) {
  kf::bytes rec(744, 0);
  rec[0] = 1;
  memcpy(&rec[5], "0123", 4);
  // The separator in the result is always a point: the stored X must not show up. Four characters,
  // the point, three characters and the terminator fill the 9-byte buffer exactly.
  rec[9] = 'X';
  memcpy(&rec[10], "456", 3);
  kf::reg_set(6120, rec);
  kf::reg_set(6011, {31});
  char out[9] = {};
  EXPECT_TRUE(sys_usr_get_afrm_cnfg_ver(out));
  EXPECT_STREQ(out, "0123.456");

  kf::reg_set(6011, {38});
  // On refusal only the first byte is cleared, which makes the text empty; the rest of the buffer
  // keeps its old contents.
  memset(out, 'q', 8);
  EXPECT_FALSE(sys_usr_get_afrm_cnfg_ver(out));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 'q');

  // Tag 6011 is put back to the accepted value, so that the refusal below can come only from the
  // zero in the record's first byte.
  kf::reg_set(6011, {31});
  rec[0] = 0;
  kf::reg_set(6120, rec);
  EXPECT_FALSE(sys_usr_get_afrm_cnfg_ver(out));
}

// The match is on the exact colour: 0xFFC0C0C0 turns grey but 0xFFC0C0C1 does not. The index form
// follows the same feature and sends 13 and 15 to 17.
TEST_F(CnfgMngr, Feature82TurnsWhiteAndSilverGrey) {
  struct {
    uint8_t ftr;
    uint32_t in, want;
  } cases[] = {{0, 0xFFFFFFFF, 0xFFFFFFFF}, {1, 0xFFFFFFFF, 0xFF545454}, {1, 0xFFC0C0C0, 0xFF545454},
               {1, 0xFFC0C0C1, 0xFFC0C0C1}, {1, 0xFF000000, 0xFF000000}, {0, 0xFFC0C0C0, 0xFFC0C0C0}};
  for (const auto& c : cases) {
    kf::ftr_set(82, c.ftr);
    EXPECT_EQ(gdi_clr_apply_ftr_gray(c.in), c.want) << std::hex << c.in << " " << int{c.ftr};
  }
  kf::ftr_set(82, 1);
  EXPECT_EQ(gdi_clr_apply_ftr_idx(13), 17u);
  EXPECT_EQ(gdi_clr_apply_ftr_idx(15), 17u);
  EXPECT_EQ(gdi_clr_apply_ftr_idx(14), 14u);
  kf::ftr_set(82, 0);
  EXPECT_EQ(gdi_clr_apply_ftr_idx(15), 15u);
}

// The index map leads from a built-in colour to its hardware index and the reverse map leads back.
// Both must be filled by gdi_clr_init_index_map before a translation is built. In the reverse map
// 127 marks a hardware index without a built-in colour.
TEST_F(CnfgMngr, SwappedBitmapsTurnBlackWhiteAndNavyBlue) {
  gdi_clr_init_index_map();
  EXPECT_EQ(kf::color_requests(), 18u);
  const int32_t black = kf::color_index(0, 0, 0), white = kf::color_index(255, 255, 255);
  const int32_t navy = kf::color_index(0, 0, 128), blue = kf::color_index(0, 0, 255);
  EXPECT_EQ(gdi_clr_index_map[1], black);
  EXPECT_EQ(gdi_clr_rvrs_map[navy], 2);
  // Hardware indexes that are no built-in colour stay as they are.
  EXPECT_EQ(gdi_clr_rvrs_map[200], 127);

  // A bitmap without a translation list translates its own pixel values (a 2-bit bitmap).
  uint16_t out[256] = {};
  ASSERT_EQ(BMP_get_xfrm(300), nullptr);
  ASSERT_EQ(BMP_get_bm_def(300)->bpp, 2);
  EXPECT_EQ(gdi_clr_build_bm_xfrm(300, 1, out), out);
  // A 2-bit pixel holds only 0 to 3, so the entries checked below mean something only if these
  // three indexes are under 4. White is used only as a result, so its index may be higher.
  ASSERT_TRUE(black < 4 && navy < 4 && blue < 4) << "the palette hands out indexes in order of request";
  EXPECT_EQ(out[black], white);
  EXPECT_EQ(out[navy], blue);
  EXPECT_EQ(out[blue], navy);
  // The result may be the caller's buffer or the library's own list, so callers must use the
  // returned pointer and not assume that their buffer was filled.
  EXPECT_EQ(gdi_clr_build_bm_xfrm(5, 0, out), BMP_get_xfrm(5)) << "without the swap flag: the library's list";
}

}  // namespace
