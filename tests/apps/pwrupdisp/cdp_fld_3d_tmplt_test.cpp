// The template field: the selected group set by the item-refresh message (0, 255 the highest,
// above the highest a fatal report), knob and ENT keys that no sub-item takes moving the group
// within its ends, and the measure that holds every sub-item.
#include <gtest/gtest.h>

#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_vec.h"
#include "krnl_fake.h"
#include "pwrp_fld_fixture.h"

namespace {

// Three texts in groups 0, 1 and 2 at x 0, 50 and 100 of the template.
struct sub_list {
  // Each descriptor is followed directly by its position word, and the handler gets only the
  // struct's address, so the member order is part of the test data.
  cdp_fld_vtxt_desc t0;
  uint32_t p0;
  cdp_fld_vtxt_desc t1;
  uint32_t p1;
  cdp_fld_vtxt_desc t2;
  uint32_t p2;
  uint32_t end;
};
const sub_list SUBS = {{0x1F, 0xFFFFFFFFu, 0xFF000000u, 15.0f, 40.0f, 4, 0, 0}, 0,
                       {0x1F, 0xFFFFFFFFu, 0xFF000000u, 15.0f, 40.0f, 4, 0, 0}, 50,
                       {0x1F, 0xFFFFFFFFu, 0xFF000000u, 15.0f, 40.0f, 4, 0, 0}, 100,
                       CDP_FLD_LIST_END};
const uint8_t GROUPS[3] = {0, 1, 2};
const uint8_t KEY_ITEM[3] = {0, 1, 2};
char T0[] = "A", T1[] = "B", T2[] = "C";
void* const DATA[3] = {T0, T1, T2};

class PwrpTmplt : public PwrpFldTest {
 protected:
  // byte8 lands in data[0], which is the wanted group for a refresh and the signed step count for
  // a key.
  uint32_t send(uint16_t op, uint8_t byte8 = 0, uint16_t code = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.data[0] = byte8;
    // Only the low byte of the code is sent; data[3] stays 0 from the memset.
    m.data[2] = static_cast<uint8_t>(code);
    const uint32_t pos = cdp_fld_3d_pos_word(200, 300);
    return cdp_fld_3d_tmplt_hndlr(&ctx, &desc, &pos, &data, &m);
  }
  cdp_fld_3d_tmplt_desc desc = {CDP_FLD_3D_TMPLT, 0, &SUBS};
  cdp_fld_3d_tmplt_data data = {1, GROUPS, KEY_ITEM, DATA};
};

TEST_F(PwrpTmplt, TheRefreshMessageSetsTheGroup) {
  struct row {
    uint8_t asked, group;
  };
  // Each row asks for a group other than the one before it (1, then 0, 2, 1, 2), so an ignored
  // message would show.
  for (row r : {row{0, 0}, row{255, 2}, row{1, 1}, row{2, 2}}) {
    EXPECT_EQ(send(CDP_OP_ITEM_REFRESH, r.asked), 2u);
    EXPECT_EQ(data.group, r.group) << int{r.asked};
  }
  EXPECT_TRUE(kf::kills().empty());
  send(CDP_OP_ITEM_REFRESH, 3);
  ASSERT_EQ(kf::kills().size(), 1u) << "a group above the highest";
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_fld_3d_tmplt");
  EXPECT_EQ(data.group, 2) << "the group is kept";
}

TEST_F(PwrpTmplt, KeysNoSubItemTakesMoveTheGroupWithinItsEnds) {
  data.group = 0;
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 1, CDP_KEY_FMS_VAL), 2u);
  EXPECT_EQ(data.group, 1);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 1, CDP_KEY_ENT), 2u);
  EXPECT_EQ(data.group, 2);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 1, CDP_KEY_FMS_CRSR), 1u) << "past the highest group";
  EXPECT_EQ(data.group, 2);
  // The step travels as byte 0xFB and counts as signed: 2 - 5 = -3 is held at 0. The result is 1
  // although the group changed, because the step ran past the end.
  EXPECT_EQ(send(CDP_FLD_EV_KEY, static_cast<uint8_t>(-5), CDP_KEY_FMS_VAL), 1u) << "below the first group";
  EXPECT_EQ(data.group, 0);
  // From group 0 a step of 1 has room to move, so it is the key that is refused here and not the
  // end.
  EXPECT_EQ(send(CDP_FLD_EV_KEY, 1, CDP_KEY_CLR), 1u) << "other keys do not move it";
  EXPECT_EQ(data.group, 0);
}

TEST_F(PwrpTmplt, TheMeasureHoldsEverySubItem) {
  // The extent is left, top, right, bottom; it starts as the bare template position and the
  // measure widens it.
  ctx.fld_extent[0] = ctx.fld_extent[2] = 200;
  ctx.fld_extent[1] = ctx.fld_extent[3] = 300;
  EXPECT_EQ(send(CDP_FLD_EV_MEASURE), 2u);
  EXPECT_LE(ctx.fld_extent[0], 200 - 2);
  // The third text starts at 200 + 100 = 300 and is 40 wide, so the right edge reaches at least
  // 340.
  EXPECT_GE(ctx.fld_extent[2], 300 + 40) << "to the third text's box";
  EXPECT_LE(ctx.fld_extent[1], 300 - 2);
  EXPECT_GE(ctx.fld_extent[3], 300 + 15);
}

TEST_F(PwrpTmplt, WithoutItsGroupTablesItIsAFatalReportButWhileCreated) {
  data.groups = nullptr;
  EXPECT_EQ(send(CDP_FLD_EV_OPEN), 1u);
  EXPECT_TRUE(kf::kills().empty());
  EXPECT_EQ(send(CDP_FLD_EV_DRAW), 1u);
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_fld_3d_tmplt");
}

}  // namespace
