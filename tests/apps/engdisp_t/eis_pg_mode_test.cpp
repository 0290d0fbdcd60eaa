// The page-mode revert request: its bytes and addressee, one request per new condition outside
// page mode 0, and a refusal that neither blocks nor repeats.
#include <gtest/gtest.h>

#include <vector>

#include "eis_pg_mode.h"
#include "krnl_fake.h"

namespace {

enum : uint32_t { VAR_STATE = 33 };

class PgMode : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(5);
  }
  void TearDown() override { kf::reset(); }
  static void set_state(uint8_t s) { kf::var_set(VAR_STATE, &s, sizeof s); }
  static std::vector<kf::sent> reverts() {
    std::vector<kf::sent> out;
    for (const kf::sent& s : kf::sends())
      if (s.kind == kf::sent::MSG && s.op() == EIS_OP_PG_MODE_REVERT) out.push_back(s);
    return out;
  }
};

TEST_F(PgMode, TheRevertGoesToTask14InState1AndToTask9Otherwise) {
  const struct {
    uint8_t state;
    uint32_t to;
  } cases[] = {{1, 14}, {0, 9}, {2, 9}};
  for (const auto& c : cases) {
    kf::clear_sends();
    set_state(c.state);
    EXPECT_TRUE(eis_pg_mode_revert());
    const std::vector<kf::sent> r = reverts();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].to, c.to);
    EXPECT_EQ(r[0].timeout, 0) << "never waits for room";
    EXPECT_EQ(r[0].mode, 1u) << "at the back";
    const kf::bytes want = {0x31, 0x80, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    ASSERT_GE(r[0].data.size(), want.size());
    EXPECT_EQ(kf::bytes(r[0].data.begin(), r[0].data.begin() + 12), want);
  }
}

TEST_F(PgMode, OneRequestPerNewConditionOutsidePageMode0) {
  uint8_t remembered[4] = {};
  const uint8_t a[4] = {0, 1, 0, 0}, ab[4] = {0, 1, 1, 0}, none[4] = {};
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, a, 4, EIS_PG_MODE_SECOND), 1u);
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, a, 4, EIS_PG_MODE_SECOND), 0u) << "still raised: none";
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, ab, 4, EIS_PG_MODE_SECOND), 1u) << "a second condition";
  EXPECT_EQ(reverts().size(), 2u);
  // In page mode 0 a new condition is remembered and asks nothing.
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, none, 4, EIS_PG_MODE_ENGN), 0u);
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, a, 4, EIS_PG_MODE_ENGN), 0u);
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, a, 4, EIS_PG_MODE_SECOND), 0u);
  EXPECT_EQ(reverts().size(), 2u);
}

// A full queue refuses the request: the page goes on, and the same condition asks no more.
TEST_F(PgMode, ARefusedRequestIsNotRepeated) {
  uint8_t remembered[2] = {};
  const uint8_t raised[2] = {1, 0};
  kf::inject_send(static_cast<uint32_t>(-3));
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, raised, 2, EIS_PG_MODE_SECOND), 0u);
  EXPECT_EQ(eis_pg_mode_revert_new(remembered, raised, 2, EIS_PG_MODE_SECOND), 0u);
  EXPECT_EQ(reverts().size(), 1u) << "one attempt, refused, and no second";
}

}  // namespace
