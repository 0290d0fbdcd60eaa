// The serial script console on a stand-in port: upload frames and their check, interactive lines
// edited as they arrive and run once they make a whole unit, results, print and error reports
// written back, the exit-code line, and reinit switching to upload mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_fixture.h"
#include "scr_host.h"
#include "scr_process.h"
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
  EXPECT_EQ(step({"var k = 4;\rnope\r", "k\r"}, &r), "js>js>1:\nnope is not defined\n");
  EXPECT_EQ(r, SCR_ERR_SETUP);
  EXPECT_EQ(con.exit_code, SCR_EXIT_ERROR);
  EXPECT_EQ(step({"k + 1\r"}), "js>5\njs>");
  const std::string e = step({"reinit(1, 1)\r"});
  EXPECT_NE(e.find("invalid args 2 to _reinit, expected (int new_cx, int file_upld )\n"), std::string::npos) << e;
}

TEST_F(ScrConsole, UploadsRunOneCheckedFrameEachWithAFreshGlobal) {
  const std::string end = "exit_code=0\xFF\n";
  // The loop goes on in the mode it began in; the exit-code line already follows it.
  EXPECT_EQ(step({"var kept = 1; reinit(0, 1, 1)\r"}), "js>js>" + end);
  ASSERT_EQ(con.interactive, 0);
  ASSERT_EQ(con.report_exit, 1);
  EXPECT_EQ(step({frame("print(6 * 7)")}), "js>42\n" + end);
  EXPECT_EQ(step({frame("abc")}), "js>abc is not defined\nexit_code=3\xFF\n");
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

}  // namespace
