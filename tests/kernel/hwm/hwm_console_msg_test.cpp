// Console messages and operator prompts: the 300-character cut on every output, the carriage
// return for the serial port, the enabled flag, the boot message, and the YES/NO and continue
// prompts with their count-down, key release and time-outs, driven by the kernel's tick.
#include <gtest/gtest.h>

#include <string>

#include "gdi_con_fixture.h"
#include "gdi_krnl.h"

namespace {
std::string g_uart;
// Reset to -1 before each test, so a message that never reaches the port cannot pass the check for
// port 0.
int g_uart_port = -1;

// Serial port 0 as the tests see it.
int32_t test_put_uart(uint32_t port, const void* data, int32_t length) {
  g_uart_port = static_cast<int>(port);
  g_uart.append(static_cast<const char*>(data), static_cast<size_t>(length));
  return 0;
}

class ConsoleMsgTest : public CnslTest {
 protected:
  // The hook goes before the base class tears down, so text printed during the tear-down no longer
  // reaches g_uart.
  void TearDown() override {
    hwm_cnsl_set_uart(nullptr);
    CnslTest::TearDown();
  }
  void SetUp() override {
    CnslTest::SetUp();
    g_uart.clear();
    g_uart_port = -1;
    hwm_cnsl_set_uart(test_put_uart);
    // The console must be on before the clear, which does nothing while it is off. The clear also
    // puts the cursor at row 0, where the tests expect their first line.
    hwm_console_set_mode(1);
    hwm_console_set_colors(HWM_CNSL_WHITE, HWM_CNSL_BLACK);
    hwm_console_clear();
  }
};

// The input has 399 letters and a line feed, 400 in all, so the cut removes the line feed with the
// last 99 letters. No carriage return is added then, and the serial port, the debugger output and
// the screen get the same 300 letters.
TEST_F(ConsoleMsgTest, AMessageIsCutTo300CharactersOnEveryOutput) {
  std::string msg(399, 'm');
  msg += '\n';
  testing::internal::CaptureStderr();
  int32_t n = hwm_console_printf("%s", msg.c_str());
  std::string dbg = testing::internal::GetCapturedStderr();
  EXPECT_EQ(n, 300);
  EXPECT_EQ(g_uart, std::string(300, 'm'));   // the cut text has no line feed left to convert
  EXPECT_EQ(g_uart_port, 0);
  EXPECT_EQ(dbg, std::string(300, 'm'));
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  // On 84 columns, 300 characters fill three rows (252) and leave the cursor on row 3 at column
  // 48.
  EXPECT_EQ(row * HWM_CNSL_COLS + col, 300);
}

// The return value counts the added carriage return: "abc" with its line feed is 4 characters and
// 5 are sent. The carriage return is added only while it fits into 300 characters: 298 letters and
// a line feed make 299, so it brings them to exactly 300, while 299 letters and a line feed
// already fill the limit.
TEST_F(ConsoleMsgTest, AFinalLineFeedReachesTheSerialPortAsCarriageReturnAndLineFeed) {
  struct Case {
    std::string text;
    int32_t sent;
    std::string uart;
  } cases[] = {
      {"abc\n", 5, "abc\r\n"},
      {"a\nb", 3, "a\nb"},                                         // only a final one
      {std::string(299, 'x') + "\n", 300, std::string(299, 'x') + "\n"},   // 300 long: unchanged
      {std::string(298, 'x') + "\n", 300, std::string(298, 'x') + "\r\n"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    g_uart.clear();
    hwm_console_clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(hwm_console_printf("%s", c.text.c_str()), c.sent);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    EXPECT_EQ(g_uart, c.uart);
  }
  hwm_console_clear();
  hwm_console_printf("%s-%d\n", "row", 7);
  EXPECT_EQ(row_text(0), "row-7");
  int32_t col = -1, row = -1;
  hwm_console_get_pos(&col, &row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
}

TEST_F(ConsoleMsgTest, WhileDisabledMessagesGoOnlyToTheDebuggerAndSerialOutputs) {
  hwm_console_set_mode(0);
  EXPECT_EQ(hwm_console_mode(), 0u);
  EXPECT_EQ(hwm_console_active(), 0u);
  testing::internal::CaptureStderr();
  hwm_console_printf("hidden\n");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_uart, "hidden\r\n");
  hwm_console_set_mode(1);
  EXPECT_EQ(row_text(0), "");
}

TEST_F(ConsoleMsgTest, BootTurnsTheConsoleOnStartsDrawingAndShowsInitializingSystem) {
  hwm_console_set_mode(0);
  // Odd colours and a switched-off console, so the checks below pass only if the boot calls set
  // the mode and the colours themselves.
  hwm_console_set_colors(0xFF123456u, 0xFF654321u);
  int paints = disp_->paints;
  testing::internal::CaptureStderr();
  hwm_cnsl_on();
  hwm_cnsl_print("Initializing System\n");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(hwm_console_mode(), 1u);
  EXPECT_EQ(gdi_dev.ready.load(), 1u);
  EXPECT_EQ(gdi_dev.dev, disp_->dev);
  EXPECT_EQ(row_text(0), "Initializing System");
  EXPECT_EQ(hwm_console_fb()[HWM_CNSL_W * HWM_CNSL_H - 1], HWM_CNSL_BLACK);
  EXPECT_GT(disp_->paints, paints);
  // The power-down message on a running drawing interface does not start it again.
  int locks = disp_->locks;
  testing::internal::CaptureStderr();
  hwm_cnsl_on();
  hwm_cnsl_clear();
  hwm_cnsl_print("Shutting Down System\n");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(disp_->locks, locks);
  EXPECT_EQ(row_text(0), "Shutting Down System");
}

// ---- prompts ----

std::atomic<int32_t> g_answer{-5};
// The prompts are posted as functions without arguments, so each has its own wrapper and leaves
// its result in g_answer. The last argument is the default answer, 1 for YES and 0 for NO.
void ask_yes_10s() { g_answer = hwm_console_ask("Use the new database?", 10000, 1); }
void ask_no_3s() { g_answer = hwm_console_ask("Erase?", 3000, 0); }
void ask_forever() { g_answer = hwm_console_ask("Really?", -1, 1); }
void wait_3s() {
  hwm_console_wait("Card removed.", 3000);
  g_answer = 7;
}

TEST_F(ConsoleMsgTest, AQuestionCountsDownAndAnswersTheDefaultAtTheTimeOut) {
  testing::internal::CaptureStderr();
  hwm_console_printf("pending");   // not at a row start: the question starts on the next row
  post(ask_yes_10s);
  // run_until_done returns one more than its limit when the call is still waiting, so 51 means
  // that no answer came within 50 ticks; a smaller value is the number of ticks used.
  EXPECT_EQ(run_until_done(50), 51u);
  EXPECT_EQ(row_text(31), std::string(74, ' ') + "NO    YES");
  EXPECT_EQ(row_text(1), "Use the new database?");
  EXPECT_EQ(row_text(2), "YES Will Be Assumed In 10 Seconds.");
  EXPECT_EQ(run_until_done(1000), 1001u);
  EXPECT_EQ(row_text(2), "YES Will Be Assumed In 9 Seconds.");
  uint32_t rest = run_until_done(9500);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_answer.load(), 1);
  uint32_t total = 1051 + rest;
  EXPECT_GE(total, 9900u);
  EXPECT_LE(total, 10100u);
  EXPECT_EQ(row_text(2), "YES Will Be Assumed In 1 Seconds.");   // the last rewrite, a second before the end

  testing::internal::CaptureStderr();
  hwm_console_clear();
  post(ask_no_3s);
  EXPECT_EQ(run_until_done(10), 11u);
  EXPECT_EQ(row_text(1), "NO Will Be Assumed In 3 Seconds.");
  EXPECT_LE(run_until_done(3100), 3100u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_answer.load(), 0);
}

// Each key is first held from before the question, for 1500 ticks, and must not answer. It then
// has to be seen released and pressed again. All this takes about 1620 ticks, well under the 3000
// of the time-out, so even a NO, which is also the default, must come from the key.
TEST_F(ConsoleMsgTest, TheAnswerKeysAnswerOnlyAfterTheyWereReleased) {
  struct Case {
    uint32_t k0, k1;
    int32_t answer;
  } cases[] = {
      {0x40000u, 0, 0},        // key bit 18: NO
      {0, 0x10u, 0},           // key bit 36: NO
      {0x4000000u, 0, 1},      // key bit 26: YES
      {0, 0x200000u, 1},       // key bit 53: YES
      {0x4040000u, 0, 0},      // both: NO is tested first
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    hwm_console_clear();
    g_answer = -5;
    sim_fake_keys_set(c.k0, c.k1, 0);   // held from before the question
    post(ask_no_3s);
    EXPECT_EQ(run_until_done(1500), 1501u);
    sim_fake_keys_set(0, 0, 0);
    EXPECT_EQ(run_until_done(60), 61u);
    sim_fake_keys_set(c.k0, c.k1, 0);
    EXPECT_LE(run_until_done(60), 60u);
    EXPECT_EQ(g_answer.load(), c.answer);
    sim_fake_keys_set(0, 0, 0);
  }
  // Another key does not answer.
  hwm_console_clear();
  post(ask_no_3s);
  EXPECT_EQ(run_until_done(100), 101u);
  sim_fake_keys_set(0x8u, 0, 0);
  EXPECT_EQ(run_until_done(100), 101u);
  sim_fake_keys_set(0, 0, 0);
  // About 200 ticks have gone, so the rest of the 3 seconds runs out here and gives the default.
  EXPECT_LE(run_until_done(3000), 3000u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_answer.load(), 0);
}

TEST_F(ConsoleMsgTest, WithoutATimeOutTheQuestionShowsNoCountDownAndWaits) {
  testing::internal::CaptureStderr();
  post(ask_forever);
  EXPECT_EQ(run_until_done(6000), 6001u);
  EXPECT_EQ(row_text(0), "Really?");
  EXPECT_EQ(row_text(1), "");
  EXPECT_EQ(row_text(2), "");
  // No key was held before, so this press answers at once. The default is YES, so a 0 can only
  // come from the NO key.
  sim_fake_keys_set(0x40000u, 0, 0);
  EXPECT_LE(run_until_done(60), 60u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_answer.load(), 0);
}

TEST_F(ConsoleMsgTest, TheContinuePromptEndsOnAnyKeyOrItsTimeOutAndClears) {
  testing::internal::CaptureStderr();
  g_answer = -5;
  post(wait_3s);
  EXPECT_EQ(run_until_done(10), 11u);
  EXPECT_EQ(row_text(0), "Card removed.");
  EXPECT_EQ(row_text(1), "Continuing In 3 Seconds.");
  EXPECT_EQ(row_text(31), "");   // no answer line
  uint32_t t = 11 + run_until_done(3200);
  EXPECT_GE(t, 2900u);
  EXPECT_LE(t, 3100u);
  EXPECT_EQ(g_answer.load(), 7);
  EXPECT_EQ(row_text(0), "");

  g_answer = -5;
  post(wait_3s);
  EXPECT_EQ(run_until_done(200), 201u);
  // Only about 200 of the 3000 ticks have passed, so an end within 60 more is the key's doing.
  sim_fake_keys_set(0, 0, 0x1u);   // any key, even in the third word
  EXPECT_LE(run_until_done(60), 60u);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_answer.load(), 7);
}

}  // namespace
