// The scrolling list field: knob steps over enabled items only, no step past either end (and
// none onto disabled items there), the window that follows the current item, and the key
// results of a list that handles its steps itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_vec.h"
#include "krnl_fake.h"
#include "pwrp_fld_fixture.h"

namespace {

const cdp_fld_vtxt_desc STYLE[2] = {{0x1F, 0xFFFFFFFFu, 0xFF202020u, 15.0f, 100.0f, 4, 0.0f, 0.0f},
                                    {CDP_FLD_LIST_END, 0, 0, 0, 0, 0, 0, 0}};
const uint32_t ROW_DESC[3] = {CDP_FLD_POS_ITEM, 0, CDP_FLD_LIST_END};

// Items 0..n-1, enabled unless their byte is 0.
struct items {
  std::vector<uint8_t> enbl;
  std::vector<std::string> text;
};

uint8_t provide(void* owner, int32_t n, void* rec) {
  auto* it = static_cast<items*>(owner);
  if (n < 0 || n >= static_cast<int32_t>(it->enbl.size())) return CDP_ITEM_NONE;
  const cdp_fld_pos_rec r = {0, 0, 0, 0, STYLE, it->text[n].c_str()};
  memcpy(rec, &r, sizeof r);
  return it->enbl[n] ? CDP_ITEM_ENBL : CDP_ITEM_DSBL;
}

class PwrpXlist : public PwrpFldTest {
 protected:
  // A list of the items with the rows, current at `cur`, created at (10, 20).
  void make(std::vector<uint8_t> enbl, uint16_t rows, int32_t cur, uint8_t flags = CDP_XLIST_OWN_STEPS) {
    it.enbl = enbl;
    it.text.clear();
    for (size_t i = 0; i < enbl.size(); ++i) it.text.push_back("ITEM " + std::to_string(i));
    desc = {CDP_FLD_3D_XLIST, flags, sizeof(cdp_fld_pos_rec), 0, ROW_DESC, provide, rows, 20, 0, 0xFF000000u};
    memset(&st, 0, sizeof st);
    st.count = static_cast<int32_t>(enbl.size());
    st.cur = st.top = cur;
    st.owner = &it;
    ASSERT_EQ(send(CDP_FLD_EV_OPEN), 2u);
  }
  uint32_t send(uint16_t op, uint16_t code = 0, int8_t steps = 0) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    m.data[0] = static_cast<uint8_t>(steps);
    m.data[2] = static_cast<uint8_t>(code);
    const uint32_t pos = cdp_fld_3d_pos_word(10, 20);
    return cdp_fld_3d_xlist_hndlr(&ctx, &desc, &pos, &st, &m);
  }
  items it;
  cdp_fld_3d_xlist_desc desc;
  cdp_fld_3d_xlist_state st;
};

TEST_F(PwrpXlist, StepsPassDisabledItemsWithoutCountingThem) {
  struct row {
    const char* what;
    std::vector<uint8_t> enbl;
    int32_t from, step, to, moved;
  };
  for (const row& r : {
           row{"+3 over a disabled item", {1, 0, 1, 1, 1, 1}, 0, 3, 4, 4},
           row{"-3 back over it", {1, 0, 1, 1, 1, 1}, 4, -3, 0, 4},
           row{"no wrap at the end", {1, 1, 1}, 1, 5, 2, 1},
           row{"no wrap at the start", {1, 1, 1}, 1, -5, 0, 1},
           row{"the last item: nothing", {1, 1, 1}, 2, 1, 2, 0},
           row{"not onto disabled items at the end", {1, 1, 0, 0}, 1, 1, 1, 0},
           row{"past them to the next enabled one", {1, 0, 0, 1}, 0, 1, 3, 3},
       }) {
    SCOPED_TRACE(r.what);
    make(r.enbl, 10, r.from);
    EXPECT_EQ(cdp_fld_3d_xlist_step(&ctx, &desc, &st, r.step), r.moved);
    EXPECT_EQ(st.cur, r.to);
  }
}

TEST_F(PwrpXlist, KnobKeysAreHandledOnlyWhenTheyMove) {
  make({1, 0, 1, 1, 1, 1}, 10, 0);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_FMS_VAL, 3), 2u);
  EXPECT_EQ(st.cur, 4);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_FMS_CRSR, 1), 2u);
  EXPECT_EQ(st.cur, 5);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_FMS_VAL, 1), 1u) << "a further step at the last item";
  EXPECT_EQ(st.cur, 5);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_CLR, 1), 1u) << "not a key the list steps on";
}

// The window follows the current item; an open at the end fills the window from above.
TEST_F(PwrpXlist, TheWindowFollowsTheCurrentItem) {
  make(std::vector<uint8_t>(26, 1), 10, 0);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_FMS_VAL, 12), 2u);
  EXPECT_EQ(st.cur, 12);
  EXPECT_EQ(st.top, 3);
  EXPECT_EQ(st.cur_row, 9);
  EXPECT_EQ(send(CDP_FLD_EV_KEY, CDP_KEY_FMS_VAL, -10), 2u);
  EXPECT_EQ(st.top, 2);
  EXPECT_EQ(st.cur_row, 0);

  make(std::vector<uint8_t>(26, 1), 10, 25);
  send(CDP_FLD_EV_DRAW);
  EXPECT_EQ(st.top, 16) << "rows without an item at the bottom move the window up";
  EXPECT_EQ(st.cur_row, 9);
  EXPECT_EQ(st.bar_state.total, 26);
  EXPECT_EQ(st.bar_state.first, 16);
}

// The list shrank under its current item: the current item becomes the last one.
TEST_F(PwrpXlist, AnUpdateKeepsTheCurrentItemInAShrunkList) {
  make(std::vector<uint8_t>(20, 1), 10, 0);
  send(CDP_FLD_EV_KEY, CDP_KEY_FMS_VAL, 15);
  ASSERT_EQ(st.cur, 15);
  ASSERT_EQ(st.top, 6);
  st.count = 12;
  it.enbl.resize(12);
  send(CDP_FLD_EV_UPDATE);
  EXPECT_EQ(st.cur, 11);
  EXPECT_EQ(st.top, 2);
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
