// The navaid frequency code field: typed digits completed to the lowest code of the aviation
// database that begins with them, underscores behind the cursor when none does, the knobs, and
// ENT storing only a completed code.
#include <climits>

#include "adb_apt_img.h"
#include "adb_hdr.h"
#include "cdp_fld_freq.h"
#include "fld_test_fixture.h"

namespace {

class NavfreqCode : public FieldTest {
 protected:
  cdp_fld_navfreq_code_desc d{93, 1 | 2 << 5 | 2 << 10, 5, 0, 0};
  int32_t st = INT_MAX;
  // A database whose navaid frequency section holds these codes, in order.
  void codes(const std::vector<uint32_t>& c) {
    adbt::apt_db db;
    adbt::vec b(6 * c.size(), 0);
    for (size_t i = 0; i < c.size(); ++i) {
      adbt::put16(b, 6 * i, static_cast<uint32_t>(i + 1));
      const uint32_t w = c[i] << 7 | static_cast<uint32_t>(40 + i) << 24;
      for (int k = 0; k < 4; ++k) b[6 * i + 2 + k] = static_cast<uint8_t>(w >> (8 * k));
    }
    db.section(71, 6, static_cast<uint32_t>(c.size()), b);
    kf::rgn_set(ADB_RGN, db.done());
    adb_hdr_start();
  }
  uint32_t send(const fld_msg& m) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(60, 30);
    const uint32_t r = cdp_fld_navfreq_code_evnt(ctx, &d, &pos, &st, m.data());
    ctx->fld_actv = 0;
    return r;
  }
  uint32_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
};

TEST_F(NavfreqCode, TypedDigitsCompleteFromTheDatabase) {
  codes({10800, 11030, 11370, 11590, 12000});
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "10800");  // the lowest code beginning with 1
  EXPECT_EQ(edit_pos(), 1);
  EXPECT_EQ(type('1'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "11030");
  EXPECT_EQ(type('3'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "11370");  // the only code beginning 113
  EXPECT_EQ(type('9'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "1139_");  // none begins 1139
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, INT_MAX);  // not completed: nothing stored
  EXPECT_EQ(edit_pos(), -128);
  // The value ring starts from the stored code, completed from its first digit, and steps the
  // digit under the cursor once whatever the count.
  st = 11590;
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 3)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "10800");
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 3)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "2____");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 9)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 4);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, -9)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit_pos(), 0);
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, -1)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "10800");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 10800);
  // CLR opens an entry at zero and ends one without storing.
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "00000");
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTERED);
  EXPECT_EQ(st, 10800);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(type('A'), CDP_FLD_NOT_TAKEN);
}

}  // namespace
