// The console cases of the hardware coverage run (selector 10) and the console's questions that
// poll with the scheduler flag cleared. A key script holds the bezel keys as a tester would,
// each step a time after a text was printed; the kernel's clock is stepped one millisecond at a
// time, and only once the run waits on it (suspended, or polling the clock as it now stands), so
// the run sees every millisecond and the timeline is the same on a busy machine.
#include <gtest/gtest.h>

#include <mutex>
#include <sched.h>
#include <string>
#include <vector>

#include "gdi_con_fixture.h"
#include "hwm_test_pvg.h"
#include "krnl_settings.h"
#include "sim_fake_display.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"

namespace {

// Bezel key words as the console reads them.
constexpr uint32_t CLR = 0x10u;        // word 1: the NO answer key
constexpr uint32_t ENT = 0x200000u;    // word 1: the YES answer key
constexpr uint32_t OTHERS = 0xFu;      // word 1: four keys that answer no question

// One printed text and the kernel's clock and scheduler flag as it was printed.
struct printed {
  uint32_t ms;
  uint8_t sch_running;
  std::string text;
};
std::mutex g_mu;
std::vector<printed> g_printed;

int32_t record_print(uint32_t, const void* data, int32_t length) {
  std::lock_guard<std::mutex> l(g_mu);
  g_printed.push_back({tsk_ms_counter.load(), TSK_sch_running.load(),
                       std::string(static_cast<const char*>(data), static_cast<size_t>(length))});
  return 0;
}

// From `after` ms past the first print that begins with `text`, word 1 of the keys is `keys`.
struct key_step {
  const char* text;
  uint32_t after;
  uint32_t keys;
};

class CovConsoleTest : public CnslTest {
 protected:
  void SetUp() override {
    CnslTest::SetUp();
    sys_var_init();
    SYS_set_mode(SYS_TEST);
    ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "1"), 0);
    {
      std::lock_guard<std::mutex> l(g_mu);
      g_printed.clear();
    }
    hwm_cnsl_set_uart(record_print);
    sim_fake_keys_set(0, 0, 0);   // the host's key block in place before a run polls it
    testing::internal::CaptureStderr();   // the console's prints go to the error output too
  }
  void TearDown() override {
    testing::internal::GetCapturedStderr();
    hwm_cnsl_set_uart(nullptr);
    krnl_settings_test_clear();
    SYS_set_mode(SYS_NORMAL);
    CnslTest::TearDown();
  }
  // The first print beginning with text, searched from the print numbered `from`; -1 if none.
  static int32_t print_of(const char* text, size_t from = 0) {
    std::lock_guard<std::mutex> l(g_mu);
    for (size_t i = from; i < g_printed.size(); ++i)
      if (g_printed[i].text.rfind(text, 0) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  static printed print_at(int32_t i) {
    std::lock_guard<std::mutex> l(g_mu);
    return g_printed.at(static_cast<size_t>(i));
  }
  // True once the posted op waits on the clock: it has ended, it is suspended (only the
  // background task is ready), or its polling pause has read the clock as it stands. With the
  // scheduler flag cleared only the poll counts: between two polls the task is not suspended
  // either, and a tick stepped while a slowed thread is there would pass unseen by its count-down.
  bool waits_on_clock() const {
    for (int i = 0; i < 200000; ++i) {   // bounded: a few seconds at most
      if (done()) return true;
      if (hwm_console_poll_seen() == tsk_ms_counter.load() + 1) return true;
      if (TSK_sch_running.load() && krnl_only_background_ready()) return true;
      if (i > 1000) {
        struct timespec ts{0, 20000};
        nanosleep(&ts, nullptr);
      } else {
        sched_yield();
      }
    }
    return false;
  }
  // The keys the script holds now: the last step whose time has come, else those held before.
  uint32_t keys_now(const std::vector<key_step>& script) const {
    uint32_t keys = held_before_;
    const uint32_t now = tsk_ms_counter.load();
    for (const key_step& s : script) {
      int32_t i = print_of(s.text);
      if (i < 0) break;
      if (now - print_at(i).ms < s.after) break;
      keys = s.keys;
    }
    return keys;
  }
  // Holds keys from before the op is posted.
  void hold_before(uint32_t keys) {
    held_before_ = keys;
    sim_fake_keys_set(0, keys, 0);
  }
  uint32_t held_before_ = 0;
  // Steps the clock until the posted op ends, at most max_ms; the ms it took.
  uint32_t drive(const std::vector<key_step>& script, uint32_t max_ms) {
    const uint32_t start = tsk_ms_counter.load();
    for (uint32_t t = 0; t < max_ms; ++t) {
      EXPECT_TRUE(waits_on_clock()) << "the run neither waits nor ends at " << t << " ms";
      if (done()) return tsk_ms_counter.load() - start;
      sim_fake_keys_set(0, keys_now(script), 0);
      tsk_win_step_ticks(1);
    }
    ADD_FAILURE() << "not ended within " << max_ms << " ms";
    return max_ms;
  }
  // ms from the print beginning with `a` to the next print beginning with `b`.
  static int32_t gap(const char* a, const char* b, size_t from = 0) {
    int32_t i = print_of(a, from);
    int32_t j = i < 0 ? -1 : print_of(b, static_cast<size_t>(i) + 1);
    if (j < 0) return -1;
    return static_cast<int32_t>(print_at(j).ms - print_at(i).ms);
  }
};

// A tester who answers as the texts ask: the whole run ends with the console off, the softkey
// backlight on and the scheduler flag raised; the questions with the flag cleared print while it
// is cleared; each time-out falls when its count-down says.
TEST_F(CovConsoleTest, SelectorTenEndsAsATesterAnswersAndLeavesTheSchedulerFlagRaised) {
  const std::vector<key_step> script = {
      {"Answer NO to this question.", 300, CLR},            // held into the next question
      {"Answer YES to this question.", 1500, 0},
      {"Answer YES to this question.", 1700, ENT},
      {"Answer YES to this question.", 1900, 0},
      {"Press PROC, MENU, D->, and FPL", 200, OTHERS},      // keys that answer nothing
      {"Press PROC, MENU, D->, and FPL", 600, 0},
      {"Press and hold <ENT> until you see", 100, ENT},     // through the page break
      {"Let this prompt time out.", 100, 0},
      {"Verify no timeout is given below, and press ENT.", 300, ENT},
      {"Verify no timeout is given below, and press ENT.", 500, 0},
      {"Verify no timeout is given below, and press any key.", 300, OTHERS},
      {"Verify no timeout is given below, and press any key.", 500, 0},
      {"Press and hold <ENT>.", 300, ENT},                  // held through both ENT time-outs
      {"Press and hold <CLR>.", 200, 0},
      {"Press and hold <CLR>.", 400, CLR},                  // held to the end
  };
  static std::atomic<int32_t> result{-1};
  result = -1;
  post([] { result = HWM_test_ws_cov(10); });
  const uint32_t took = drive(script, 120000);
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(TSK_sch_running.load(), 1);
  EXPECT_EQ(hwm_console_mode(), 0u);
  EXPECT_EQ(SYS_get_skey_blt(), 1);
  EXPECT_EQ(hwm_console_poll_seen(), 0u);

  // The questions and prompts that must not suspend print with the flag cleared, the others not.
  const struct {
    const char* text;
    uint8_t sch_running;
  } flags[] = {{"Answer NO to this question.", 1},  {"Answer YES to this question.", 0},
               {"Let this question time out.", 1},  {"Press PROC, MENU, D->, and FPL", 0},
               {"Let this prompt time out.", 0},    {"Verify no timeout is given below, and press ENT.", 1},
               {"Press and hold <ENT>.", 1},        {"Keep holding <ENT>\n\nKeep holding <ENT>", 0},
               {"Keep holding <CLR>", 0}};
  for (const auto& f : flags) {
    SCOPED_TRACE(f.text);
    int32_t i = print_of(f.text);
    ASSERT_GE(i, 0);
    EXPECT_EQ(print_at(i).sch_running, f.sch_running);
  }
  // Time-outs, each from its text to the next case's or step's text.
  const struct {
    const char* from;
    const char* to;
    int32_t ms;
  } timeouts[] = {
      {"Let this question time out.", "Let this question time out.", 3000},          // case 2, YES
      {"Let this question time out.", "Press PROC, MENU, D->, and FPL", 3000},       // case 3, NO
      {"Press PROC, MENU, D->, and FPL", "-***", 4000},                              // case 4, NO
      {"Let this prompt time out.", "Verify no timeout is given below, and press ENT.", 3000},
      {"Keep holding <ENT>\n\nKeep holding <ENT>", "Keep holding <ENT>", 3000},
      {"Keep holding <ENT>", "Press and hold <CLR>.", 3000},                         // ENT held: NO
      {"Keep holding <CLR>\n\nKeep holding <CLR>", "Keep holding <CLR>", 3000},
  };
  size_t from = 0;
  for (const auto& t : timeouts) {
    SCOPED_TRACE(std::string(t.from) + " -> " + t.to);
    // The last poll's 30 ms count before they are waited, so a time-out may end one poll early.
    int32_t g = gap(t.from, t.to, from);
    EXPECT_GE(g, t.ms - 30);
    EXPECT_LE(g, t.ms + 30);
    from = static_cast<size_t>(print_of(t.from, from)) + 1;
  }
  // The 303-character line is cut to the 300 a message may have.
  int32_t stars = print_of("-***");
  ASSERT_GE(stars, 0);
  EXPECT_EQ(print_at(stars).text, "-" + std::string(299, '*'));
  // Nothing is printed with the console mode off beyond what goes to the serial port.
  EXPECT_LT(print_of("Console mode is false"), 0) << "a write is not a print";
  EXPECT_LT(took, 60000u);
}

// Without the volume setting the console run is refused and shows nothing.
TEST_F(CovConsoleTest, SelectorTenIsRefusedWithoutTheVolumeSetting) {
  ASSERT_EQ(krnl_settings_test_set("self_test_volumes", "0"), 0);
  static std::atomic<int32_t> result{-1};
  result = -1;
  post([] { result = HWM_test_ws_cov(10); });
  drive({}, 100);
  EXPECT_EQ(result.load(), 0);
  EXPECT_LT(print_of("Answer NO"), 0);
  EXPECT_EQ(hwm_console_mode(), 0u);
}

// A question asked with the scheduler flag cleared polls the clock without suspending: the
// answer keys count only after one poll saw no key, and at the time-out it gives its assumed
// answer, also with an answer key held all along.
TEST_F(CovConsoleTest, AQuestionWithTheSchedulerFlagClearedTakesKeysOnlyAfterARelease) {
  static std::atomic<int32_t> dflt{0}, answer{-1};
  static std::atomic<uint32_t> asked_at{0}, answered_at{0}, suspended{0};
  const struct {
    const char* name;
    uint32_t held_before;
    std::vector<key_step> script;
    int32_t dflt, answer;
    uint32_t min_ms, max_ms;
  } cases[] = {
      {"ENT held all along", ENT, {}, 0, 0, 2970, 3000},
      {"CLR held all along", CLR, {}, 1, 1, 2970, 3000},
      {"no key", 0, {}, 1, 1, 2970, 3000},
      {"ENT after a release", CLR, {{"Keep holding", 400, 0}, {"Keep holding", 500, ENT}}, 0, 1, 500, 560},
      {"CLR pressed", 0, {{"Keep holding", 200, CLR}}, 1, 0, 200, 240},
      {"other keys", 0, {{"Keep holding", 200, OTHERS}}, 0, 0, 2970, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      std::lock_guard<std::mutex> l(g_mu);
      g_printed.clear();
    }
    dflt = c.dflt;
    answer = -1;
    hold_before(c.held_before);
    post([] {
      hwm_console_set_mode(1);
      const uint32_t before = tsk_mon[TSK_pvg_get_id()].w[TSK_MON_DISPATCHES];
      TSK_sch_running = 0;
      asked_at = tsk_ms_counter.load();
      answer = hwm_console_ask("Keep holding <ENT>", 3000, dflt.load());
      answered_at = tsk_ms_counter.load();
      TSK_sch_running = 1;
      suspended = tsk_mon[TSK_pvg_get_id()].w[TSK_MON_DISPATCHES] - before;
      hwm_console_set_mode(0);
    });
    drive(c.script, 10000);
    hold_before(0);
    EXPECT_EQ(answer.load(), c.answer);
    EXPECT_GE(answered_at - asked_at, c.min_ms);
    EXPECT_LE(answered_at - asked_at, c.max_ms);
    EXPECT_EQ(suspended.load(), 0u) << "the question suspended the task";
  }
}

}  // namespace
