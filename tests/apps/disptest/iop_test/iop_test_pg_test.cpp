// The IOP TEST page's frame on the kernel test double: the state it opens with, its redraw, the
// screen steps of ENT and the joystick with their wraps, and the keys that change nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

TEST_F(IopTestPage, OpensZeroedExceptTheGuardResultsWithAFiftyMillisecondTick) {
  open_page();
  const auto* st = reinterpret_cast<const uint8_t*>(state());
  for (uint32_t i = 0; i < IOP_TEST_PG_SIZE; ++i) {
    const bool guard = i >= offsetof(iop_test_pg_state, guard_rslt) && i < offsetof(iop_test_pg_state, guard_rslt) + 4;
    ASSERT_EQ(st[i], guard ? 1 : 0) << "byte " << i;
  }
  const int64_t per_sec = 1000 / ctx()->tick_ms;
  EXPECT_EQ(ctx()->top->tick_reload, (IOP_TEST_TICK_MS * per_sec + 500) / 1000);
  // Screen 0 shows only its title.
  redraw();
  ASSERT_EQ(drawn().size(), 1u);
  EXPECT_EQ(drawn()[0].text, "IOP Test Page - Press <ENT> or turn joystick to cycle through tests");
  EXPECT_EQ(drawn()[0].x, 100);
  EXPECT_EQ(drawn()[0].y, 100);
  EXPECT_EQ(drawn()[0].font, font6());
}

// A draw request redraws the screen at once, ahead of anything queued behind it.
TEST_F(IopTestPage, DrawRequestRedrawsTheScreen) {
  open_page();
  drawn().clear();
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  send(m);
  ASSERT_EQ(drawn().size(), 1u);
  EXPECT_EQ(drawn()[0].text, iop_test_scrn_name(0));
}

TEST_F(IopTestPage, EntAndJoystickStepThroughTheScreensAndWrap) {
  open_page();
  struct Case {
    int32_t from;
    uint16_t key;
    int8_t step;
    int32_t to;
  };
  const Case cases[] = {
      {0, IOP_KEY_ENT, 1, 1},  {30, IOP_KEY_ENT, 1, 0}, {0, IOP_KEY_JOY, -1, 30}, {29, IOP_KEY_JOY, 3, 0},
      {12, IOP_KEY_JOY, -2, 10}, {0, IOP_KEY_SKEY1, 1, 0}, {1, IOP_KEY_SKEY1 + 5, 1, 1}, {30, IOP_KEY_SKEY12, 1, 30},
  };
  for (const Case& c : cases) {
    state()->scrn_idx = c.from;
    key(c.key, c.step);
    EXPECT_EQ(state()->scrn_idx, c.to) << "from " << c.from << " key " << c.key << " step " << int(c.step);
    ASSERT_FALSE(drawn().empty());
    EXPECT_EQ(drawn()[0].text, iop_test_scrn_name(c.to)) << "the new screen drawn";
  }
}

// A softkey on a screen without key action leaves the whole state as it was.
TEST_F(IopTestPage, SoftkeysOnScreensWithoutActionChangeNothing) {
  open_page();
  for (int32_t idx : {0, 1, 30}) {
    state()->scrn_idx = idx;
    uint8_t before[IOP_TEST_PG_SIZE];
    memcpy(before, state(), sizeof before);
    for (uint16_t k = IOP_KEY_SKEY1; k <= IOP_KEY_SKEY12; ++k) key(k);
    EXPECT_EQ(memcmp(before, state(), sizeof before), 0) << "screen " << idx;
  }
  EXPECT_TRUE(kf::kills().empty());
}

// The data-bus configuration screen's SKEY1: both reader calls are refused by its argument
// check, each with a report that leaves the process running; other softkeys do nothing.
TEST_F(IopTestPage, HsdbConfigurationSoftkeyMeetsTheReadersArgumentCheck) {
  open_page();
  show(29);
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_EQ(drawn()[1].text, "SKEY1 -- IOP HSDB Config File INI");
  const size_t logged = kf::logs().size();
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(kf::logs().size(), logged);
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(kf::logs().size(), logged + 2);
  EXPECT_EQ(drawn().size(), 2u) << "no result shown";
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
