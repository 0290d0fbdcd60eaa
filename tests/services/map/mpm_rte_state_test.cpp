// The route channels of a view: the route selection (channel 44) and the route display record
// (channel 40) are client input; what the route layer cannot draw is refused with 3 and leaves
// the route state as it was.
#include "mpm_fixture.h"
#include "mpm_rte_state.h"

namespace {

class MpmRteState : public MpmTest {};

TEST_F(MpmRteState, TheRouteSelectionTakesRoutesBelow102AndNone) {
  const uint8_t id = open(1, 0, 9);
  mpm_view* v = view(id);
  struct {
    kf::bytes sel;
    int32_t result;
  } cases[] = {
      {{1, 5, 2}, MPM_DONE},    {{0, 101, 0}, MPM_DONE}, {{2, 255, 0}, MPM_DONE}, {{3, 0, 7}, MPM_DONE},
      {{0, 102, 0}, MPM_REFUSED}, {{0, 200, 0}, MPM_REFUSED}, {{4, 1, 0}, MPM_REFUSED}, {{255, 1, 0}, MPM_REFUSED},
  };
  for (auto& c : cases) {
    const kf::bytes before(v->rte_sel, v->rte_sel + 3);
    const answer a = ctrl(44, id, c.sel);
    EXPECT_EQ(a.result, c.result) << int{c.sel[0]} << " " << int{c.sel[1]};
    const kf::bytes after(v->rte_sel, v->rte_sel + 3);
    EXPECT_EQ(after, c.result == MPM_DONE ? c.sel : before);
  }
  const uint8_t same[3] = {3, 0, 7};
  EXPECT_EQ(mpm_rte_select(v, same), 0) << "unchanged";
  const uint8_t other[3] = {3, 0, 8};
  EXPECT_EQ(mpm_rte_select(v, other), 2);
}

TEST_F(MpmRteState, TheRouteDisplayRecordTakesItsModesOnly) {
  const uint8_t id = open(1, 0, 9);
  mpm_view* v = view(id);
  kf::bytes rec(24, 0);
  for (uint8_t mode : {0, 1, 2, 4}) {
    rec[0] = mode;
    rec[1] = static_cast<uint8_t>(mode + 10);
    EXPECT_EQ(ctrl(40, id, rec).result, MPM_DONE);
    EXPECT_EQ(v->rte_rec[0], mode);
  }
  for (uint8_t mode : {3, 5, 255}) {
    rec[0] = mode;
    rec[1] = 99;
    EXPECT_EQ(ctrl(40, id, rec).result, MPM_REFUSED);
    EXPECT_EQ(v->rte_rec[0], 4);
    EXPECT_EQ(v->rte_rec[1], 14);
  }
}

}  // namespace
