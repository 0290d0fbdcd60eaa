// The shell's map commands: the control channel each kind sends to every map view, the event
// that follows, and the shell's actions.
#include "cdp_evnt_map.h"

#include "clients_fixture.h"
#include "mpm_intf.h"
#include "mpm_task_fake.h"
#include "utl_bytes.h"

namespace {

// A global, because the shell action is a plain function without arguments and so cannot carry a
// counter of its own.
int g_shell_runs = 0;
void count_shell_run() { ++g_shell_runs; }

class MapCmd : public ClientsTest {
 protected:
  // The base fixture goes first, then the map task fake with one open view, so each command that
  // sends a control yields one "ctrl" entry in the traffic.
  void SetUp() override {
    ClientsTest::SetUp();
    mpmf::install();
    mpmf::open_views(1);
    g_shell_runs = 0;
    cdp_evnt_set_shell_actions(count_shell_run);
  }
  void TearDown() override {
    // The action is taken out before the base fixture goes down, so that no later test runs this
    // counter through a leftover pointer.
    cdp_evnt_set_shell_actions(nullptr);
    ClientsTest::TearDown();
  }
  // The control channels sent and the event bits posted, in order.
  static std::vector<std::string> traffic() {
    std::vector<std::string> v;
    for (const kf::sent& s : kf::sends()) {
      // The channel is the little-endian half word at byte 4 and the number after the slash is
      // byte 6, so "ctrl 63/254" means channel 63 with 254 behind it. Other kinds of send are left
      // out.
      if (s.kind == kf::sent::MSG_EX) v.push_back("ctrl " + std::to_string(utl_get_le16(s.data.data() + 4)) + "/" +
                                                  std::to_string(s.data[6]));
      else if (s.kind == kf::sent::EVNT) v.push_back("evnt " + std::to_string(s.to) + " " + std::to_string(s.bits));
    }
    return v;
  }
};

TEST_F(MapCmd, EachKindSendsItsChannelThenTheEvent) {
  const struct {
    uint32_t kind;
    uint8_t first;
    std::vector<std::string> want;
    int shell;
  } cases[] = {
      {0, 7, {"evnt 9 4096", "ctrl 63/254", "evnt 9 1048576"}, 0},   // 63 is a shared setting
      {1, 7, {"ctrl 10/254", "evnt 9 1048576"}, 0},
      {2, 7, {"ctrl 11/254", "evnt 9 1048576"}, 0},
      {3, 0, {"ctrl 6/254", "evnt 9 65536"}, 1},
      {3, 99, {"ctrl 6/254", "evnt 9 65536"}, 0},
      {4, 0, {"evnt 9 4096", "ctrl 7/254", "evnt 9 65536"}, 1},
      {3, 100, {}, 0},
      {4, 200, {}, 0},
      {5, 0, {}, 0},
  };
  for (const auto& c : cases) {
    kf::clear_sends();
    g_shell_runs = 0;
    uint8_t data[16] = {c.first, 2, 3, 4};
    cdp_evnt_map_cmd(c.kind, data);
    EXPECT_EQ(traffic(), c.want) << c.kind << " " << int(c.first);
    EXPECT_EQ(g_shell_runs, c.shell) << c.kind << " " << int(c.first);
  }
  // Only the first three cases start with 7, so the front entry comes from them: clearing the
  // sends does not empty this list. All four data bytes arrive as arguments, in order.
  EXPECT_EQ(mpmf::ctrls().front().args, (kf::bytes{7, 2, 3, 4}));
  EXPECT_TRUE(logged().empty());
}

TEST_F(MapCmd, KindsWithArgumentsNeedData) {
  // Kinds 0 and 4 normally post event 4096 before their control; with null data even that must not
  // go out.
  for (uint32_t kind : {0u, 1u, 3u, 4u}) cdp_evnt_map_cmd(kind, nullptr);
  EXPECT_TRUE(kf::sends().empty());
  cdp_evnt_map_cmd(2, nullptr);   // channel 11 takes no arguments
  EXPECT_EQ(traffic(), (std::vector<std::string>{"ctrl 11/254", "evnt 9 1048576"}));
  EXPECT_TRUE(fatal().empty());
}

}  // namespace
