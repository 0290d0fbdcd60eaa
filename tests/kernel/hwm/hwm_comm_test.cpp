// Serial ports: configuration and the host's parameter calls, the shared ports 2 and 3 behind
// the selector, transmission through the host, the receive ring with its overrun, the real
// baud rates and the start-up banner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hwm_comm_krnl.h"
#include "hwm_dev_host.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"

namespace {

class CommTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    dev_host_reset();
    hwm_reg_reset();
    hwm_comm_init();
  }
  // One byte handed over as the host's request task does.
  static bool hand_over(uint32_t port, uint8_t b) {
    *dev_host_cell() = b;
    HWM_pvg_uart_isr(port);
    return *dev_host_cell() != b;
  }
};

TEST_F(CommTest, StartUpConfiguresThreePortsAndWritesTheBanner) {
  // Port 0 with flags 2, ports 1 and 2 at 115200 baud (index 12), format 4.
  EXPECT_EQ(g_dev_host.rx_param, (std::vector<uint32_t>{0x000C04, 0x010C04, 0x020C04}));
  EXPECT_EQ(g_dev_host.tx_param, g_dev_host.rx_param);
  EXPECT_EQ(hwm_uart_get_settings(3).baud, 12);
  EXPECT_EQ(g_dev_host.sent[0].rfind("KVRXX System Software8.20au", 0), 0u);
}

// The boot's device start-up configures the ports before its first console message, so the
// message follows the banner on serial port 0.
TEST_F(CommTest, BootStartsThePortsBeforeTheFirstConsoleMessage) {
  char dir[] = "/tmp/hwm_boot_testXXXXXX";   // the flash chip's file goes here
  ASSERT_NE(mkdtemp(dir), nullptr);
  dev_host_reset();
  g_dev_host.nonvol = std::string(dir) + "/";
  hwm_dev_reset();
  hwm_dev_init_seq();
  std::filesystem::remove_all(dir);
  const std::string& out = g_dev_host.sent[0];
  EXPECT_EQ(out.rfind("KVRXX System Software8.20au", 0), 0u) << out;
  size_t msg = out.find("Initializing System\r\n");
  ASSERT_NE(msg, std::string::npos) << out;
  EXPECT_EQ(out.find("KVRXX", 1), std::string::npos) << "the ports were started again after the message: " << out;
}

TEST_F(CommTest, SameSettingsResetTheRingsWithoutTheHost) {
  ASSERT_TRUE(hand_over(1, 'x'));
  EXPECT_EQ(hwm_uart_rx_count(1), 1u);
  size_t calls = g_dev_host.rx_param.size();
  HWM_pvg_set_uart(1, 12, 4, 0);
  EXPECT_EQ(g_dev_host.rx_param.size(), calls);
  EXPECT_EQ(hwm_uart_rx_count(1), 0u);
  HWM_pvg_set_uart(1, 6, 4, 0);
  EXPECT_EQ(g_dev_host.rx_param.back(), 0x010604u);
  HWM_pvg_set_uart(1, 6, 4, 1);   // the flags alone differ: the host is told again
  EXPECT_EQ(g_dev_host.rx_param.size(), calls + 2);
}

TEST_F(CommTest, PortsTwoAndThreeShareSettingsRingsAndSelector) {
  HWM_pvg_set_uart(3, 6, 0, 0);
  EXPECT_EQ(hwm_ctrl_reg() & HWM_CTRL_UART_SEL, 0);
  EXPECT_EQ(hwm_uart_get_settings(2).baud, 6);
  HWM_pvg_set_uart(2, 8, 1, 0);
  EXPECT_NE(hwm_ctrl_reg() & HWM_CTRL_UART_SEL, 0);
  EXPECT_EQ(hwm_uart_get_settings(3).baud, 8);
  EXPECT_EQ(hwm_uart_get_settings(3).format, 1);
  ASSERT_TRUE(hand_over(3, 'q'));
  char c = 0;
  EXPECT_EQ(HWM_pvg_get_uart(2, &c, 1), 1);
  EXPECT_EQ(c, 'q');
}

TEST_F(CommTest, BadSettingsChangeNothing) {
  size_t calls = g_dev_host.rx_param.size();
  HWM_pvg_set_uart(4, 6, 4, 0);
  HWM_pvg_set_uart(1, 14, 4, 0);
  EXPECT_EQ(g_dev_host.rx_param.size(), calls);
  EXPECT_EQ(hwm_uart_get_settings(1).baud, 12);
}

TEST_F(CommTest, FullRingCountsAnOverrunAndLeavesTheCell) {
  for (uint32_t i = 0; i < HWM_UART_RING - 1; ++i) ASSERT_TRUE(hand_over(0, static_cast<uint8_t>(i)));
  EXPECT_EQ(hwm_uart_rx_count(0), HWM_UART_RING - 1);
  EXPECT_FALSE(hand_over(0, 0x77));
  EXPECT_EQ(*dev_host_cell(), 0x77);
  EXPECT_EQ(hwm_uart_overruns(0), 1u);
  static uint8_t buf[HWM_UART_RING];
  EXPECT_EQ(HWM_pvg_get_uart(0, buf, sizeof buf), static_cast<int32_t>(HWM_UART_RING - 1));
  EXPECT_EQ(buf[300], static_cast<uint8_t>(300));
  EXPECT_TRUE(hand_over(0, 0x77));   // room again
}

TEST_F(CommTest, TransmissionGoesToTheHostAtOnce) {
  g_dev_host.sent[1].clear();
  static char big[20000];
  for (size_t i = 0; i < sizeof big; ++i) big[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(HWM_pvg_put_uart(1, big, sizeof big), 0);
  EXPECT_EQ(g_dev_host.sent[1], std::string(big, sizeof big));
  EXPECT_EQ(HWM_pvg_put_uart(1, big, -5), -5);
  EXPECT_EQ(HWM_pvg_put_uart(4, big, 3), 3);
  EXPECT_EQ(HWM_pvg_tx_busy(1), 0);
}

// A buffer that is not memory (the test page's 0xE0000000) is refused with the fatal report before
// anything is touched: a read whether or not bytes wait, a write before any byte goes. Each case
// on a fresh kernel and error log, as the first fatal report stops the unit.
TEST_F(CommTest, BufferThatIsNotMemoryIsRefusedWhetherOrNotBytesWait) {
  void* const bad = reinterpret_cast<void*>(uintptr_t{0xE0000000u});
  const struct {
    const char* what;
    bool waiting;
    int32_t (*call)(void*);
    int32_t result;
    const char* text;
  } cases[] = {
      {"read, nothing waiting", false, [](void* p) { return HWM_pvg_get_uart(0, p, 36); }, 0, "serial buffer not writable"},
      {"read, a byte waiting", true, [](void* p) { return HWM_pvg_get_uart(0, p, 36); }, 0, "serial buffer not writable"},
      {"write", false, [](void* p) { return HWM_pvg_put_uart(0, p, 1); }, 1, "serial data not readable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    hwm_err_log_reset();
    if (c.waiting) {
      ASSERT_TRUE(hand_over(0, 'x'));
    }
    g_dev_host.sent[0].clear();
    const uint32_t before = hwm_err_rpt_count();
    EXPECT_EQ(c.call(bad), c.result);
    EXPECT_EQ(hwm_uart_rx_count(0), c.waiting ? 1u : 0u) << "a waiting byte stays";
    std::vector<HWM_err_rprt_type> got = krnl_reports_since(before);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0].file_name, "hwm_comm");
    EXPECT_STREQ(got[0].msg, c.text);
    EXPECT_EQ(g_dev_host.sent[0].find("FATAL ERROR"), 0u) << "only the stop's own text went out: " << g_dev_host.sent[0];
  }
  // Buffers that are memory still pass, across a page boundary too.
  TearDown();
  SetUp();
  hwm_err_log_reset();
  static char two_pages[8192];
  const uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(HWM_pvg_put_uart(0, two_pages + 4000, 200), 0);
  ASSERT_TRUE(hand_over(0, 'y'));
  EXPECT_EQ(HWM_pvg_get_uart(0, two_pages + 4090, 36), 1);
  EXPECT_EQ(two_pages[4090], 'y');
  EXPECT_EQ(hwm_err_rpt_count(), before);
}

TEST_F(CommTest, KernelStubSendsLikeTheServiceAndCarriesTheConsoleCopy) {
  g_dev_host.sent[1].clear();
  EXPECT_EQ(hwm_krnl_put_uart(1, "abc", 3), 0);
  EXPECT_EQ(g_dev_host.sent[1], "abc");
  EXPECT_EQ(hwm_krnl_put_uart(4, "abc", 3), 3);
  // A console message's serial copy reaches port 0 through the stub.
  g_dev_host.sent[0].clear();
  hwm_console_printf("serial copy\n");
  EXPECT_NE(g_dev_host.sent[0].find("serial copy"), std::string::npos);
}

TEST_F(CommTest, LoopbackTestPassesOnlyWhenTheBytesComeBack) {
  HWM_pvg_set_uart(1, 6, 0, 0);
  EXPECT_EQ(HWM_pvg_lpbk_uart(1), 0);   // nothing comes back
  g_dev_host.loop_port = 1;
  g_dev_host.sent[1].clear();
  EXPECT_EQ(HWM_pvg_lpbk_uart(1), 1);
  EXPECT_EQ(g_dev_host.sent[1], "\x5A\x96");
  EXPECT_EQ(hwm_uart_get_settings(1).baud, 6);   // the port's own settings again
  EXPECT_EQ(hwm_uart_get_settings(1).flags, 0u);
  EXPECT_EQ(HWM_pvg_lpbk_uart(4), 0);
}

TEST_F(CommTest, RealBaudRatesFollowThePortKind) {
  struct {
    uint32_t baud, port, rate;
  } const rows[] = {
      {12, 0, 115740}, {12, 2, 33333333 / 32}, {6, 1, 33333333 / (16 * 217)}, {0, 3, 33333333 / (16 * 1781)},
      {13, 0, 33333333 / (16 * 167)}, {14, 0, 0}, {12, 4, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(HWM_pvg_get_real_baud(r.baud, r.port), r.rate) << r.baud << " " << r.port;
}

}  // namespace
