// Map setting notifications: which display task takes each notification in each system mode and
// on which display, and the position-format notice to the map task.
#include "mpm_notify.h"

#include "clients_fixture.h"
#include "sys_usr_posn.h"

namespace {

// Every case relies on the system variables written here, because the notify functions take no
// mode or display argument.
class MpmNotify : public ClientsTest {
 protected:
  static void set_system(uint8_t mode, uint32_t lru, uint8_t state) {
    set_u8_var(28, mode);
    kf::var_set(35, &lru, 4);
    set_u8_var(33, state);
  }
};

// Notification 0 expects bit 0x400000; 1 to 5 expect 0x200 shifted left by n - 1, so n = 3 gives
// 0x800. The state can decide the task: with mode 1 and 0x04, notification 0 goes to task 14 in
// state 1 but to task 9 in state 0.
TEST_F(MpmNotify, EachNotificationGoesToTheTaskOfTheModeAndDisplay) {
  const struct {
    uint8_t mode;
    uint32_t lru;
    uint8_t state, n;
    uint32_t task, bits;
  } cases[] = {
      {1, 0x01, 0, 0, 14, 0x400000}, {1, 0x20, 0, 1, 6, 0x200},  {1, 0x02, 0, 2, 6, 0x400},
      {1, 0x01, 0, 3, 6, 0x800},     {1, 0x01, 0, 4, 6, 0x1000}, {1, 0x01, 0, 5, 6, 0x2000},
      {1, 0x04, 1, 0, 14, 0x400000}, {1, 0x04, 1, 4, 6, 0x1000}, {1, 0x04, 0, 0, 9, 0x400000},
      {1, 0x10, 2, 5, 9, 0x2000},    {2, 0x01, 1, 0, 3, 0x400000}, {8, 0x01, 0, 3, 15, 0x800},
      {4, 0x01, 0, 1, 6, 0x200},
  };
  for (const auto& c : cases) {
    // Without this, the count of one below would include the sends of earlier cases.
    kf::clear_sends();
    set_system(c.mode, c.lru, c.state);
    mpm_notify_evnt(c.n);
    ASSERT_EQ(kf::sends().size(), 1u);
    EXPECT_EQ(kf::sends()[0].kind, kf::sent::EVNT);
    EXPECT_EQ(kf::sends()[0].to, c.task) << int(c.mode) << " " << c.lru << " " << int(c.n);
    EXPECT_EQ(kf::sends()[0].bits, c.bits) << int(c.n);
  }
  EXPECT_TRUE(fatal().empty());
}

TEST_F(MpmNotify, UnknownNotificationOrFlagIsFatalAndSendsNothing) {
  // 6 is the first value past the valid 0 to 5.
  mpm_notify_evnt(6);
  geo_notify_posn_frmt(1);
  EXPECT_TRUE(kf::sends().empty());
  EXPECT_EQ(fatal(), (std::vector<std::string>{"mpm_notify 165", "geo_notify 117"}));
  geo_notify_posn_frmt(0);
  ASSERT_EQ(kf::sends().size(), 1u);
  EXPECT_EQ(kf::sends()[0].to, 33u);
  EXPECT_EQ(kf::sends()[0].bits, 0x800u);
}

TEST_F(MpmNotify, NewPositionFormatRedrawsTheMapViews) {
  sys_usr_set_posn_frmt(2);
  // back() on an empty list is undefined, so this has to stop the test.
  ASSERT_FALSE(kf::sends().empty());
  EXPECT_EQ(kf::sends().back().kind, kf::sent::EVNT);
  EXPECT_EQ(kf::sends().back().to, 33u);
  EXPECT_EQ(kf::sends().back().bits, 0x800u);
}

}  // namespace
