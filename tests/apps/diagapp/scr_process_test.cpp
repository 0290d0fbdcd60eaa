// The serial script console on a stand-in port: upload frames and their check, interactive lines
// edited as they arrive and run once they make a whole unit, results, print and error reports
// written back, the exit-code line, and reinit switching to upload mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_fixture.h"
#include "scr_host.h"
#include "scr_process.h"
#include "scr_uart_fake.h"
#include "utl_crc.h"

namespace {

// The bytes the maintenance computer sends, chunk by chunk; after the last a read error.
struct stand_in_port {
  std::vector<std::string> chunks;
  size_t next = 0;
  std::string out;
  static int32_t read(void* dev, uint8_t* buf, uint32_t n) {
    auto* p = static_cast<stand_in_port*>(dev);
    if (p->next >= p->chunks.size()) return -5;
    const std::string& c = p->chunks[p->next++];
    const uint32_t k = c.size() < n ? uint32_t(c.size()) : n;
    memcpy(buf, c.data(), k);
    return int32_t(k);
  }
  static uint32_t write(void* dev, const uint8_t* buf, uint32_t n) {
    static_cast<stand_in_port*>(dev)->out.append(reinterpret_cast<const char*>(buf), n);
    return n;
  }
};

// An upload frame: the script, the complement of its CRC-32 least significant byte first, 0xFF.
std::string frame(const std::string& script, uint32_t spoil = 0) {
  const uint32_t crc = utl_crc32_calc(script.data(), uint32_t(script.size()), 0xFFFFFFFFu) ^ spoil;
  std::string f = script;
  for (int i = 0; i < 4; ++i) f += char(crc >> (8 * i));
  return f + '\xFF';
}

TEST(ScrFrame, TheCheckValueIsTheComplementedCrcOfTheScript) {
  EXPECT_EQ(frame("abc"), std::string("abc\x3D\xBE\xDB\xCA\xFF", 8));
  struct row {
    std::string f;
    bool ok;
  } rows[] = {
      {"abc\x3D\xBE\xDB\xCA", true},
      {"abc\x3D\xBE\xDB\xCB", false},
      {"abd\x3D\xBE\xDB\xCA", false},
      {std::string("\xFF\xFF\xFF\xFF", 4), true},   // the empty script
      {"abc", false},
  };
  for (const row& c : rows)
    EXPECT_EQ(scr_frame_ok(reinterpret_cast<const uint8_t*>(c.f.data()), uint32_t(c.f.size())), c.ok) << c.f;
}

class ScrConsole : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    cx = scr_task_cx();
    ASSERT_NE(cx, nullptr);
    const scr_port p{&port, stand_in_port::read, stand_in_port::write};
    scr_console_init(&con, &p);
  }
  void TearDown() override {
    scr_console_end(&con);
    FakeKernelTest::TearDown();
  }
  // One step over these chunks; the text written back.
  std::string step(std::vector<std::string> chunks, int32_t* result = nullptr) {
    port.chunks = std::move(chunks);
    port.next = 0;
    port.out.clear();
    const int32_t r = scr_console_step(cx, &con);
    if (result) *result = r;
    return port.out;
  }
  // This display is MFD 1 (its lru in variable 35), its unit record (tag 6096) with these
  // function codes on ports 0 and 1, baud codes 10 and 11, format codes 3 and 4.
  static void set_unit_ports(uint8_t f0, uint8_t f1) {
    const uint32_t mfd1 = 4;
    kf::var_set(35, &mfd1, sizeof mfd1);
    kf::bytes r(24, 0);
    r[12] = f0, r[14] = 10, r[15] = 3;
    r[16] = f1, r[18] = 11, r[19] = 4;
    kf::reg_set(6096, r);
  }
  JSContext* cx = nullptr;
  stand_in_port port;
  scr_console con;
};

TEST_F(ScrConsole, InteractiveLinesRunOnceTheyMakeAWholeUnit) {
  struct row {
    std::vector<std::string> in;
    const char* out;
  } rows[] = {
      {{"1+1\r"}, "js>2\njs>"},
      {{"1\r\n2\r\n"}, "js>1\njs>2\njs>"},                          // CR LF ends one line
      {{"1\n\n"}, "js>1\njs>js>"},                                    // an empty line is a unit too
      {{"12\b3\r"}, "js>13\njs>"},                                    // backspace takes the 2
      {{"var o = {\r", "a: 41};\r", "o.a + 1\r"}, "js>js>42\njs>"},   // nothing until the literal closes
      {{"3 *", " 4", "\r"}, "js>12\njs>"},                            // a line in pieces
      {{"print(1, 'a', true)\r"}, "js>1 a true\njs>"},
      {{"version() + ',' + version(180) + ',' + version()\r"}, "js>0,0,180\njs>"},
  };
  for (const row& c : rows) {
    con.renew = 1;
    int32_t r = 0;
    EXPECT_EQ(step(c.in, &r), c.out) << c.in[0];
    EXPECT_EQ(r, -5) << "the port's read error ends the loop";
  }
  EXPECT_EQ(con.exit_code, 0);
}

TEST_F(ScrConsole, AnErrorIsReportedAndTheNextStepKeepsTheVariables) {
  int32_t r = 0;
  // The second unit of the loop: its report carries line 1.
  EXPECT_EQ(step({"var k = 4;\rnope\r", "k\r"}, &r), "js>js>1:\nReferenceError: nope is not defined\n");
  EXPECT_EQ(r, SCR_ERR_SETUP);
  EXPECT_EQ(con.exit_code, SCR_EXIT_ERROR);
  EXPECT_EQ(step({"k + 1\r"}), "js>5\njs>");
  const std::string e = step({"reinit(1, 1)\r"});
  EXPECT_NE(e.find("invalid args 2 to _reinit, expected (int new_cx, int file_upld )\n"), std::string::npos) << e;
}

TEST_F(ScrConsole, UploadsRunOneCheckedFrameEachWithAFreshGlobal) {
  const std::string end = "exit_code=0\xFF\n";
  // The loop ends after the unit that called reinit; the exit-code line already follows it.
  EXPECT_EQ(step({"var kept = 1; reinit(0, 1, 1)\r", "never read\r"}), "js>" + end);
  EXPECT_EQ(port.next, 1u);
  ASSERT_EQ(con.interactive, 0);
  ASSERT_EQ(con.report_exit, 1);
  EXPECT_EQ(step({frame("print(6 * 7)")}), "js>42\n" + end);
  EXPECT_EQ(step({frame("abc")}), "js>ReferenceError: abc is not defined\nexit_code=3\xFF\n");
  EXPECT_EQ(con.exit_code, 0) << "written and reset";
  EXPECT_EQ(step({frame("print(1)", 1)}), "js>" + end) << "a wrong check runs nothing";
  EXPECT_EQ(step({frame("print(typeof kept)")}), "js>undefined\n" + end);
  // A frame in pieces, and a step with nothing to read.
  const std::string f = frame("print('p')");
  EXPECT_EQ(step({f.substr(0, 3), f.substr(3)}), "js>p\n" + end);
  EXPECT_EQ(step({}), "js>" + end);
  // Back to lines.
  EXPECT_EQ(step({frame("reinit(1, 0, 0)")}), "js>") << "no exit-code line asked for any more";
  EXPECT_EQ(step({"typeof reinit\r"}), "js>function\njs>");
}

// A 0xFF among the check bytes, and a spoilt frame right before a sound one: the reading goes
// on past an end whose check fails. After a failed check a quiet port drops the frame.
TEST_F(ScrConsole, AnEndWhoseCheckFailsDoesNotLoseTheFrameThatFollows) {
  const std::string end = "exit_code=0\xFF\n";
  step({"reinit(0, 1, 1)\r"});
  ASSERT_EQ(con.interactive, 0);
  const std::string seven = frame("print(7)");
  ASSERT_EQ(seven, std::string("print(7)\x71\xFF\x35\x44\xFF", 13)) << "the check bytes hold a 0xFF";
  EXPECT_EQ(step({seven}), "js>7\n" + end);
  EXPECT_EQ(step({seven.substr(0, 10), seven.substr(10)}), "js>7\n" + end) << "the read stops after that 0xFF";
  EXPECT_EQ(step({frame("print(1)", 1) + frame("print(2)")}), "js>2\n" + end);
  EXPECT_EQ(step({frame("print(1)", 1), frame("print(3)")}), "js>3\n" + end);
  std::vector<std::string> quiet(40, "");
  quiet.insert(quiet.begin(), frame("print(1)", 1));
  quiet.push_back(frame("print(4)"));
  EXPECT_EQ(step(quiet), "js>" + end) << "dropped after the port stayed quiet";
  EXPECT_LT(port.next, port.chunks.size()) << "the next frame is left for the next step";
}

// Task 41's step on the unit's ports: nothing without a console port; else the port set up once
// with its entry's baud and format codes and flags 7, and the console run on it.
TEST_F(ScrConsole, TheTasksStepRunsTheConsoleOnTheChosenPort) {
  uart_fake::reset();
  set_unit_ports(3, 2);
  EXPECT_EQ(scr_console_uart_step(&con), 0);
  EXPECT_EQ(con.uart, SCR_NO_PORT);
  EXPECT_FALSE(uart_fake::settings(0).set || uart_fake::settings(1).set);
  set_unit_ports(3, 7);
  con.interactive = 0;
  con.report_exit = 1;
  uart_fake::feed(1, frame("print('on one')"));
  EXPECT_EQ(scr_console_uart_step(&con), 0);
  const uart_fake::cfg c = uart_fake::settings(1);
  EXPECT_TRUE(c.set);
  EXPECT_EQ(c.baud, 11u);
  EXPECT_EQ(c.format, 4u);
  EXPECT_EQ(c.flags, 7u);
  EXPECT_EQ(uart_fake::sent(1), "js>on one\nexit_code=0\xFF\n");
  EXPECT_FALSE(uart_fake::settings(0).set);
  uart_fake::reset();
}

// The console's port: the first of ports 0 and 1 whose unit-record entry has function 7.
TEST_F(ScrConsole, TheConsolePortIsTheFirstWithFunctionSeven) {
  struct row {
    uint8_t f0, f1;
    uint32_t port;
  } rows[] = {{7, 3, 0}, {3, 7, 1}, {7, 7, 0}, {3, 2, SCR_NO_PORT}, {0, 0, SCR_NO_PORT}};
  for (const row& r : rows) {
    set_unit_ports(r.f0, r.f1);
    uint8_t pair[4] = {};
    EXPECT_EQ(scr_console_port(pair), r.port) << int(r.f0) << "," << int(r.f1);
    if (r.port == 1) {
      EXPECT_EQ(pair[2], 11) << "port 1's baud code";
    }
  }
}

}  // namespace
