// The aural-alert player: the shipped wave files (checked with soxi), the order and timing
// of the waves of a message, the stop request, playing through SDL's dummy sound driver, a
// missing sound card reported once, and the window's aural tick.
#include <QLabel>
#include <cstring>
#include <sys/wait.h>
#include <vector>

#include "CSimulatorWnd.h"
#include "host_test_env.h"
#include "sim_aud.h"
#include "sim_rqst.h"

using namespace host_test;

namespace {

std::vector<int32_t> g_played;
constexpr uint32_t FAKE_SIZE = 17200;   // 100 ms of sound
uint32_t record(int32_t i) {
  g_played.push_back(i);
  return FAKE_SIZE;
}

struct recorder {
  recorder() {
    g_played.clear();
    sim_aud_set_player(record);
  }
  ~recorder() { sim_aud_set_player(nullptr); }
};

void set_msg(sim_intf_blk* b, uint8_t w1, uint16_t r1, uint8_t w2, uint16_t r2, uint16_t cycles, uint32_t pause) {
  memset(b, 0, sizeof *b);
  b->aud_msg[0] = w1;
  memcpy(b->aud_msg + 2, &r1, 2);
  b->aud_msg[12] = w2;
  memcpy(b->aud_msg + 14, &r2, 2);
  memcpy(b->aud_msg + 30, &cycles, 2);
  memcpy(b->aud_msg + 36, &pause, 4);
  b->plays1 = r1;   // request 40
  b->plays2 = r2;
}

// Runs the message to its end: the waves played and the delay before each step.
std::vector<uint32_t> run_message(sim_intf_blk* b) {
  std::vector<uint32_t> delays;
  uint32_t now = 1000;
  sim_aud_next_step(b, now);
  for (int i = 0; i < 100 && b->next_play; ++i) {
    delays.push_back(b->next_play - now);
    now = b->next_play;
    sim_aud_next_step(b, now);
  }
  return delays;
}

TEST(AuralPlayer, TheProjectShipsAllWaveFilesInOneFormat) {
#ifndef DEMO_WAVES_DIR
  GTEST_SKIP() << "sox or espeak-ng missing at build time";
#else
  EXPECT_STREQ(sim_aud_wave_name(0), "000_350Hz_Tone.wav");
  EXPECT_STREQ(sim_aud_wave_name(123), "123_triple_chime.wav");
  EXPECT_EQ(sim_aud_wave_name(124), nullptr);
  for (int i = 0; i < SIM_AUD_WAVE_CNT; ++i) {
    std::string path = std::string(DEMO_WAVES_DIR) + "/" + sim_aud_wave_name(i);
    std::string cmd = "for o in t r c b; do soxi -$o \"" + path + "\"; done 2>&1 | tr '\\n' ' '";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    char out[128] = {};
    fgets(out, sizeof out, p);
    pclose(p);
    EXPECT_STREQ(out, "wav 44100 2 16 ") << path;
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 20000) << path;
  }
#endif
}

TEST(AuralPlayer, WavesPlayInTheirOrderAndTiming) {
  recorder r;
  sim_intf_blk b;
  // A second wave that does not exist: only the first, twice.
  set_msg(&b, 3, 2, 200, 5, 1, 0);
  std::vector<uint32_t> delays = run_message(&b);
  EXPECT_EQ(g_played, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(delays, (std::vector<uint32_t>{FAKE_SIZE / 172 + 100, FAKE_SIZE / 172 + 100}));
  // Three rounds of 1, 1, 2 with the pause before the second and the third.
  g_played.clear();
  set_msg(&b, 1, 2, 2, 1, 3, 750);
  delays = run_message(&b);
  EXPECT_EQ(g_played, (std::vector<int32_t>{1, 1, 2, 1, 1, 2, 1, 1, 2}));
  const uint32_t w = FAKE_SIZE / 172 + 100;
  EXPECT_EQ(delays, (std::vector<uint32_t>{w, w, w, 750, w, w, w, 750, w, w, w}));
  // A first wave out of range plays nothing of it.
  g_played.clear();
  set_msg(&b, 124, 3, 7, 1, 0, 0);
  run_message(&b);
  EXPECT_EQ(g_played, (std::vector<int32_t>{7}));
}

TEST(AuralPlayer, AMissingFileCountsAsPlayedAndTheNextFollowsAfter100Ms) {
  sim_aud_set_player(nullptr);
  sim_intf_blk b;
  set_msg(&b, 5, 1, 6, 1, 1, 0);   // no wave files in the test's directory
  EXPECT_EQ(sim_aud_play_wave(5), 0u);
  std::vector<uint32_t> delays = run_message(&b);
  EXPECT_EQ(delays, (std::vector<uint32_t>{100, 100}));
}

TEST(AuralPlayer, PlaysThroughTheDummyDriverAndReportsAMissingCardOnce) {
#ifndef DEMO_WAVES_DIR
  GTEST_SKIP() << "sox or espeak-ng missing at build time";
#else
  std::string src = std::string(DEMO_WAVES_DIR) + "/003_Beep_Beep.wav";
  ASSERT_TRUE(QFile::copy(QString::fromStdString(src), "003_Beep_Beep.wav"));
  const auto size = static_cast<uint32_t>(QFileInfo("003_Beep_Beep.wav").size());
  // SDL's dummy driver, in a child of its own (the driver is chosen once per process).
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool ok = sim_aud_play_wave(3) == size && sim_aud_play_wave(3) == size && sim_aud_take_problem().empty();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // No sound card: the wave still counts, and the problem is given once.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_EQ(sim_aud_play_wave(3), size);
  EXPECT_EQ(sim_aud_play_wave(3), size);
  clear_settings();
  CSimulatorWnd w({"simhost"}, false);
  EXPECT_TRUE(pump_until([&] { return w.pane(0)->text().startsWith("No sound"); }));
  EXPECT_EQ(sim_aud_take_problem(), "");
  QFile::remove("003_Beep_Beep.wav");
#endif
}

TEST(AuralPlayer, TheKernelsRequestsStartAndStopTheMessageThroughTheWindow) {
  recorder r;
  clear_settings();
  sim_intf_blk b;
  sim_intf_blk* saved = SIM_intf;
  SIM_intf = &b;
  {
    CSimulatorWnd w({"simhost"}, false);
    set_msg(&b, 9, 2, 10, 1, 1, 0);
    b.plays1 = b.plays2 = 0;
    EXPECT_EQ(SIM_proc_rqst(40), 0u);   // start: the first wave at once
    EXPECT_EQ(g_played, (std::vector<int32_t>{9}));
    EXPECT_EQ(b.plays1, 1);
    // The window's tick plays the rest when each is due.
    EXPECT_TRUE(pump_until([&] { return g_played.size() == 3 && b.next_play == 0; }));
    EXPECT_EQ(g_played, (std::vector<int32_t>{9, 9, 10}));
    // Stopped at once by request 39.
    g_played.clear();
    SIM_proc_rqst(40);
    EXPECT_EQ(SIM_proc_rqst(39), 204u);
    EXPECT_EQ(b.plays1, 0);
    EXPECT_EQ(b.plays2, 0);
    EXPECT_EQ(b.next_play, 0u);
    QTest::qWait(300);
    EXPECT_EQ(g_played, (std::vector<int32_t>{9}));
    // With "Enable Sound" off nothing plays.
    w.command(32803);
    g_played.clear();
    SIM_proc_rqst(40);
    EXPECT_TRUE(g_played.empty());
  }
  SIM_intf = saved;
  clear_settings();
}

}  // namespace
