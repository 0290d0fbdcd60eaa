// System variables: start values and widths, every write number reaching its variable and
// nothing else, the title, the clamped geodetic constants, bad numbers and pointers, the
// identification records, the write rights of the tasks by system mode, the boot stamp, and the
// last known date kept in the registry.
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>

#include "krnl_actor.h"
#include "reg_store_fixture.h"
#include "sys_krnl.h"
#include "sys_var_fixture.h"
#include "tsk_krnl.h"
#include "utl.h"
#include "utl_err.h"

using sysvartest::g_hw;
using sysvartest::Report;

namespace sysvartest {
// SysVarTest::SetUp assigns a fresh FakeHw before it calls sys_var_init, so answers set by one
// test do not reach the next one that uses this fixture, and the start already sees the default
// position 4.
FakeHw g_hw;
}

// ---- the hardware manager, played by the test ----
using sysvartest::g_stand_in;
// The five functions below share one pattern: while g_stand_in is off, the call goes on to the
// function held in own_..., so fixtures without a krnl_stand_in on this flag keep the kernel's own
// behaviour.
static const auto own_HWM_pvg_read_reg = KRNL_OWN(HWM_pvg_read_reg);
extern "C" int32_t HWM_pvg_read_reg(uint32_t reg) {
  if (!g_stand_in) return own_HWM_pvg_read_reg(reg);
  // Only register 16 has a settable answer; other registers read 0.
  return reg == 16 ? g_hw.unit_pos : 0;
}
static const auto own_hwm_boot_img_info = KRNL_OWN(hwm_boot_img_info);
extern "C" int32_t hwm_boot_img_info(void* rec, const char* path) {
  if (!g_stand_in) return own_hwm_boot_img_info(rec, path);
  // A path other than the flash device gets ERR_NOENT whatever boot_res says, so a request for the
  // wrong device cannot pass for a good read.
  if (strcmp(path, "/dev/NOR_FLASH0") != 0) return ERR_NOENT;
  // The record is copied only on success and at its full 128 bytes, 12 more than variable 5 hands
  // out; the caller's buffer must have room for them.
  if (g_hw.boot_res == 0) memcpy(rec, g_hw.boot_rec, sizeof g_hw.boot_rec);
  return g_hw.boot_res;
}
static const auto own_hwm_fpga_img_info = KRNL_OWN(hwm_fpga_img_info);
extern "C" int32_t hwm_fpga_img_info(void* rec) {
  if (!g_stand_in) return own_hwm_fpga_img_info(rec);
  // Counted before the result is looked at, so failed reads count too. The read-once test relies
  // on this number.
  ++g_hw.fpga_reads;
  if (g_hw.fpga_res == 0) memcpy(rec, g_hw.fpga_rec, sizeof g_hw.fpga_rec);
  return g_hw.fpga_res;
}
static const auto own_hwm_unit_serial_read = KRNL_OWN(hwm_unit_serial_read);
extern "C" int32_t hwm_unit_serial_read(char* text) {
  if (!g_stand_in) return own_hwm_unit_serial_read(text);
  // 13 bytes are the 12 characters of the serial and a zero byte.
  if (g_hw.serial_res == 0) memcpy(text, g_hw.serial, 13);
  return g_hw.serial_res;
}
static const auto own_hwm_unit_serial_write = KRNL_OWN(hwm_unit_serial_write);
extern "C" int32_t hwm_unit_serial_write(const char* text) {
  if (!g_stand_in) return own_hwm_unit_serial_write(text);
  // The text is taken up to its zero byte, so the stored length shows how many characters the
  // kernel passed on.
  g_hw.serial_written = text;
  return 0;
}

namespace {

// A variable read into an 8-byte buffer filled with 0xEE: the bytes it wrote.
std::vector<uint8_t> read_raw(uint32_t n, uint32_t width) {
  uint8_t b[8];
  // The fill makes a write past the variable's width visible: for a 1-byte variable, bytes 1 to 7
  // must still be 0xEE afterwards. The width must not exceed 8.
  memset(b, 0xEE, sizeof b);
  EXPECT_EQ(SYS_pvg_var_ctrl(n, b), 0) << "variable " << n;
  for (uint32_t i = width; i < 8; ++i) EXPECT_EQ(b[i], 0xEE) << "variable " << n << " wrote byte " << i;
  return std::vector<uint8_t>(b, b + width);
}

// Puts the bytes together with the lowest first: variable 0 starts as 2973, or 0x0B9D, and arrives
// as 0x9D, 0x0B. Narrow variables come back zero-extended, so one type serves for all widths.
uint32_t read_u32(uint32_t n, uint32_t width) {
  std::vector<uint8_t> b = read_raw(n, width);
  uint32_t v = 0;
  for (uint32_t i = 0; i < width; ++i) v |= static_cast<uint32_t>(b[i]) << (8 * i);
  return v;
}

// Copies the bits instead of converting the number, so a float variable is compared exactly as
// stored.
float read_f(uint32_t n) {
  float f;
  uint32_t v = read_u32(n, 4);
  memcpy(&f, &v, 4);
  return f;
}

// The fixed-width variables: read number, write number (0: none), width.
struct Var {
  uint32_t get, set, width;
};
// The title (1), the two identification records (5 and 16) and the serial text (37) are longer
// than this table's widths allow and have tests of their own. Variables 13 and 15 have no write
// number here.
const Var kFixed[] = {
    {0, 38, 2},  {2, 40, 1},  {3, 41, 1},  {4, 42, 4},  {7, 43, 1},  {8, 44, 1},  {9, 45, 4},  {10, 46, 1},
    {11, 47, 1}, {12, 48, 1}, {13, 0, 1},  {14, 49, 1}, {15, 0, 1},  {17, 50, 4}, {18, 51, 4}, {19, 52, 4},
    {20, 53, 1}, {21, 54, 1}, {22, 55, 1}, {23, 56, 4}, {25, 58, 4}, {26, 59, 1}, {27, 60, 1}, {28, 61, 1},
    {29, 62, 1}, {30, 63, 1}, {31, 64, 4}, {32, 65, 1}, {33, 66, 1}, {35, 67, 4}, {36, 68, 1},
};

// Keeps the order of kFixed, so entry i of a snapshot belongs to kFixed[i]; the write test depends
// on that.
std::vector<uint32_t> snapshot() {
  std::vector<uint32_t> v;
  for (const Var& x : kFixed) v.push_back(read_u32(x.get, x.width));
  return v;
}

}  // namespace

// ---- start values ----

TEST_F(SysVarTest, StartValuesHaveTheirWidthsAndDefaults) {
  // Variable 35 is expected to be 4 because the fresh FakeHw reports position 4; the other values
  // do not depend on what a test sets in g_hw.
  struct Case {
    uint32_t get, width, want;
  } cases[] = {
      {0, 2, 2973}, {2, 1, 0}, {3, 1, 0},  {4, 4, 0},  {9, 4, 442108800}, {10, 1, 0}, {12, 1, 0}, {13, 1, 0},
      {15, 1, 1},   {17, 4, 0}, {23, 4, 0}, {25, 4, 1}, {28, 1, 1},        {30, 1, 2}, {31, 4, 0}, {33, 1, 3},
      {35, 4, 4},   {36, 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_u32(c.get, c.width), c.want) << "variable " << c.get;
  // 442108800 / 86400 is 5117 whole days after 1989-12-31, which is 2004-01-04.
  date_type d = utl_secs_to_date(read_u32(9, 4));
  EXPECT_EQ(d.year, 2004);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 4);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SysVarTest, TheUnitBitComesFromThePositionRegister) {
  // Positions 0, 1 and 4 select bits 1, 2 and 4. The positions 2, 8 and -1 fall back to bit 1 and
  // leave a report that lets the unit carry on.
  struct Case {
    int32_t pos;
    uint32_t bit;
    bool reported;
  } cases[] = {{0, 1, false}, {1, 2, false}, {4, 4, false}, {2, 1, true}, {8, 1, true}, {-1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    g_hw.unit_pos = c.pos;
    // Counted anew for each case, because the fixture's since_ would also bring in the reports of
    // earlier cases.
    uint32_t before = hwm_err_rpt_count();
    uint32_t lru = 99;
    ASSERT_EQ(SYS_pvg_var_ctrl(67, &lru), 0);   // a value that the start replaces
    sys_var_init();
    EXPECT_EQ(read_u32(35, 4), c.bit);
    std::vector<Report> r = sysvartest::reports_since(before);
    if (c.reported)
      EXPECT_EQ(r, (std::vector<Report>{{"sys_var", 491, ERR_ASSERT_CONTINUE}}));
    else
      EXPECT_TRUE(r.empty());
  }
}

TEST_F(SysVarTest, StartRestoresDefaultsAfterChanges) {
  uint8_t b = 9;
  uint32_t w = 77;
  // Writes 66, 45 and 64 change variables 33, 9 and 31, which are read back after the restart
  // below.
  ASSERT_EQ(SYS_pvg_var_ctrl(66, &b), 0);
  ASSERT_EQ(SYS_pvg_var_ctrl(45, &w), 0);
  // This write answers with the stamp itself and not with 0, so any value that is not negative
  // counts as success.
  ASSERT_GE(SYS_pvg_var_ctrl(64, &w), 0);
  sys_var_set_bkup_enbl(1);
  sys_var_init();
  EXPECT_EQ(read_u32(33, 1), 3u);
  EXPECT_EQ(read_u32(9, 4), 442108800u);
  EXPECT_EQ(read_u32(31, 4), 0u);
  EXPECT_EQ(read_u32(13, 1), 0u) << "backups are enabled again only once the module was tried";
  // A nonzero argument is stored as 1: 7 goes in and variable 13 reads 1.
  sys_var_set_bkup_enbl(7);
  EXPECT_EQ(read_u32(13, 1), 1u);
}

// ---- writes ----

TEST_F(SysVarTest, EachWriteNumberChangesItsVariableAndNothingElse) {
  // Date valid (46) keeps the date in the registry and the boot stamp (64) takes no value:
  // both have tests of their own.
  uint32_t k = 0;
  for (const Var& x : kFixed) {
    if (x.set == 0 || x.set == 46 || x.set == 64) continue;
    SCOPED_TRACE(testing::Message() << "write " << x.set);
    // Taken again for each write, since the values written earlier in the loop stay in place.
    std::vector<uint32_t> before = snapshot();
    uint32_t v;
    // Writes 50 to 52 clamp their value, so an arbitrary bit pattern would not read back
    // unchanged. They need real floats, and they answer 1 when the value was taken as given, where
    // the other writes answer 0.
    if (x.set >= 50 && x.set <= 52) {
      float f = x.set == 50 ? 0.05f : x.set == 51 ? 0.0035f : 6378137.0f;   // inside the ranges
      memcpy(&v, &f, 4);
    } else {
      // k gives each write its own value, such as 0x40, 0x41 and so on for single bytes. It stays
      // below 31, so the byte values cannot overflow.
      v = x.width == 1 ? 0x40u + k : x.width == 2 ? 0x1234u + k : 0xA0B0C0D0u + k;
    }
    ++k;
    uint8_t in[8];
    // The bytes after the variable's width hold 0xCC, a pattern that would turn up in a neighbour
    // if a write took in more than its width.
    memset(in, 0xCC, sizeof in);
    memcpy(in, &v, x.width);
    int32_t want = x.set >= 50 && x.set <= 52 ? 1 : 0;
    ASSERT_EQ(SYS_pvg_var_ctrl(x.set, in), want);
    std::vector<uint32_t> after = snapshot();
    for (size_t i = 0; i < after.size(); ++i) {
      // Exactly one entry may differ from the snapshot before the write, and it must hold the new
      // value; this finds both a write that lands elsewhere and one that spills over.
      if (kFixed[i].get == x.get)
        EXPECT_EQ(after[i], v) << "variable " << x.get;
      else
        EXPECT_EQ(after[i], before[i]) << "variable " << kFixed[i].get << " changed too";
    }
  }
  EXPECT_TRUE(reports().empty());
}

TEST_F(SysVarTest, TheTitleAlwaysEndsInAZeroByte) {
  // All 40 bytes are filled and there is no zero byte, so the kernel has to end the text itself:
  // 39 characters stay and the last gives way to the zero.
  char full[40];
  memset(full, 'x', sizeof full);
  ASSERT_EQ(SYS_pvg_var_ctrl(39, full), 0);
  // One byte more than the title, so that out[40] shows whether the read stops after 40.
  char out[41];
  memset(out, 'E', sizeof out);
  ASSERT_EQ(SYS_pvg_var_ctrl(1, out), 0);
  EXPECT_EQ(std::string(out), std::string(39, 'x'));
  EXPECT_EQ(out[40], 'E') << "40 bytes only";
  char title[40] = "NAV MAP";
  ASSERT_EQ(SYS_pvg_var_ctrl(39, title), 0);
  ASSERT_EQ(SYS_pvg_var_ctrl(1, out), 0);
  EXPECT_STREQ(out, "NAV MAP");
}

TEST_F(SysVarTest, GeodeticConstantsAreClampedIntoTheirRanges) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The answer is 1 for a value kept as it is and 0 for one moved to a limit; the limits
  // themselves count as inside. NaN ends at the upper limit of variable 17. The limits of variable
  // 18 are 1/330 and 1/260, and minus infinity goes to the upper one, as a clamp of the reciprocal
  // to 260..330 would give: 1 / -inf is -0, below 260.
  struct Case {
    uint32_t set, get;
    float in;
    int32_t answer;
    float stored;
  } cases[] = {
      {50, 17, 0.05f, 1, 0.05f},   {50, 17, 0.0f, 1, 0.0f},          {50, 17, 0.1f, 1, 0.1f},
      {50, 17, -0.5f, 0, 0.0f},    {50, 17, 0.2f, 0, 0.1f},          {50, 17, nan, 0, 0.1f},
      {51, 18, 0.1f, 0, 0.0038461538f}, {51, 18, 0.001f, 0, 0.003030303f}, {51, 18, 0.0033528f, 1, 0.0033528f},
      {51, 18, -inf, 0, 0.0038461538f}, {52, 18 + 1, 6378137.0f, 1, 6378137.0f}, {52, 19, 100.0f, 0, 625000.0f},
      {52, 19, inf, 0, 6500000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "write " << c.set << " of " << c.in);
    float v = c.in;
    EXPECT_EQ(SYS_pvg_var_ctrl(c.set, &v), c.answer);
    // Exact equality is meant: a clamped variable holds the limit itself, not a value near it.
    EXPECT_EQ(read_f(c.get), c.stored);
  }
}

TEST_F(SysVarTest, NumbersThatNameNoVariableAreFatal) {
  // 6, 24, 34 and 57 are gaps within the numbering, 70 follows the highest number used in these
  // tests, and the last two are far outside it.
  for (uint32_t n : {6u, 24u, 34u, 57u, 70u, 255u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(n);
    hwm_err_log_reset();   // a unit that no fatal report has halted yet
    uint32_t before = hwm_err_rpt_count();
    uint8_t b[8];
    memset(b, 0xEE, sizeof b);
    EXPECT_EQ(SYS_pvg_var_ctrl(n, b), ERR_INVAL);
    // The first fatal report halts the unit; the halted unit logs no second one.
    EXPECT_EQ(sysvartest::reports_since(before), (std::vector<Report>{{"sys_var", 946, ERR_ASSERT}}));
    for (uint8_t x : b) EXPECT_EQ(x, 0xEE);
  }
}

TEST_F(SysVarTest, NullPointersAreFatalAndChangeNothing) {
  // The numbers mix reads of different sizes (28, 1, 5) with writes (61, 39, 64, 69). Write 64
  // ignores its value, yet its pointer is checked like the others. Address 1 must be refused just
  // as 0 is.
  for (uint32_t n : {28u, 1u, 5u, 61u, 39u, 64u, 69u}) {
    for (uintptr_t p : {uintptr_t{0}, uintptr_t{1}}) {
      SCOPED_TRACE(testing::Message() << n << " at " << p);
      hwm_err_log_reset();   // a unit that no fatal report has halted yet
      uint32_t before = hwm_err_rpt_count();
      EXPECT_EQ(SYS_pvg_var_ctrl(n, reinterpret_cast<void*>(p)), ERR_FAULT);
      EXPECT_EQ(sysvartest::reports_since(before), (std::vector<Report>{{"sys_var", 955, ERR_ASSERT}}));
    }
  }
  // The mode, the boot stamp and the serial record stand for the three kinds of effect a refused
  // write could have had.
  EXPECT_EQ(read_u32(28, 1), 1u);
  EXPECT_EQ(read_u32(31, 4), 0u) << "no boot stamp";
  EXPECT_TRUE(g_hw.serial_written.empty());
}

// ---- identification records ----

TEST_F(SysVarTest, UnreadableIdentificationRecordsReadAsQuestionMarks) {
  // A record is 116 bytes; the four bytes after it are a guard.
  uint8_t rec[120];
  memset(rec, 0xEE, sizeof rec);
  ASSERT_EQ(SYS_pvg_var_ctrl(5, rec), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(rec), "???");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "???");
  // Apart from the two texts at offsets 0 and 16, the whole record must be zero, so none of the
  // caller's old bytes remain in it. Bytes 16 to 18 are skipped because they hold the second text.
  for (int i = 3; i < 116; ++i) {
    if (i < 16 || i > 18) {
      EXPECT_EQ(rec[i], 0) << i;
    }
  }
  EXPECT_EQ(rec[116], 0xEE) << "116 bytes only";

  memset(rec, 0xEE, sizeof rec);
  ASSERT_EQ(SYS_pvg_var_ctrl(16, rec), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(rec), "???");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 16), "???");
  EXPECT_STREQ(reinterpret_cast<char*>(rec + 36), "Need to upload FPGA!");
  // The text at offset 36 has 20 characters and ends before byte 56; a zero at 63 shows that the
  // space after it was cleared too.
  EXPECT_EQ(rec[63], 0);
  EXPECT_EQ(rec[116], 0xEE);
}

TEST_F(SysVarTest, TheBootRecordIsReadEachTimeTheLogicRecordOnce) {
  g_hw.boot_res = 0;
  g_hw.fpga_res = 0;
  // Byte i holds i + 1, so the last byte passed on, number 115, must read 116, and a shifted copy
  // would show.
  for (int i = 0; i < 128; ++i) g_hw.boot_rec[i] = g_hw.fpga_rec[i] = static_cast<uint8_t>(i + 1);
  uint8_t rec[120];
  memset(rec, 0xEE, sizeof rec);
  ASSERT_EQ(SYS_pvg_var_ctrl(5, rec), 0);
  EXPECT_EQ(rec[0], 1);
  EXPECT_EQ(rec[115], 116);
  EXPECT_EQ(rec[116], 0xEE) << "the reader's extra bytes are not passed on";
  ASSERT_EQ(SYS_pvg_var_ctrl(16, rec), 0);
  EXPECT_EQ(rec[115], 116);

  // Both sources change after the first reads; only the boot record may show the new byte.
  g_hw.boot_rec[0] = 0x55;
  g_hw.fpga_rec[0] = 0x55;
  ASSERT_EQ(SYS_pvg_var_ctrl(5, rec), 0);
  EXPECT_EQ(rec[0], 0x55) << "read at each request";
  ASSERT_EQ(SYS_pvg_var_ctrl(16, rec), 0);
  EXPECT_EQ(rec[0], 1) << "read once and kept";
  EXPECT_EQ(g_hw.fpga_reads, 1);
}

TEST_F(SysVarTest, TheSerialTextIsReadAndWrittenThroughTheFlashRecord) {
  char out[16];
  memset(out, 'E', sizeof out);
  EXPECT_EQ(SYS_pvg_var_ctrl(37, out), ERR_INVAL) << "an unreadable record is not a serial";
  // On failure the 12 bytes are cleared, so a caller that ignores the result gets an empty text
  // and not old memory.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], 0);
  EXPECT_EQ(out[12], 'E');

  g_hw.serial_res = 0;
  memcpy(g_hw.serial, "ABCDEFGHIJKL", 13);
  memset(out, 'E', sizeof out);
  EXPECT_EQ(SYS_pvg_var_ctrl(37, out), 0);
  // The variable is 12 characters without a zero byte, hence the explicit length here and the
  // untouched guard at index 12.
  EXPECT_EQ(std::string(out, 12), "ABCDEFGHIJKL");
  EXPECT_EQ(out[12], 'E');
  memset(out, 'E', sizeof out);
  // The getter gives up the twelfth character for the zero byte, so 11 of the 12 letters remain.
  EXPECT_EQ(sys_usr_get_var37(out), 0);
  EXPECT_STREQ(out, "ABCDEFGHIJK") << "the getter ends it at its twelfth byte";

  char text[20] = "123456789012345";
  EXPECT_EQ(SYS_pvg_var_ctrl(69, text), 0);
  EXPECT_EQ(g_hw.serial_written, "123456789012") << "12 characters reach the record";
}

// ---- tasks: write rights, the boot stamp ----

namespace {

// One task per process, so that a fatal report ends only its own.
struct TaskDef {
  uint32_t proc, id, cls;
};
// The rights depend on the class, the last number, and for some tasks on the id as well: tasks 1
// and 41 are both class 4, but only 41 may write 45 while 1 is held to 41.
const TaskDef kTasks[] = {
    {3, 40, 2}, {4, 41, 4}, {5, 44, 8}, {6, 1, 4}, {10, 8, 4}, {11, 13, 8}, {12, 15, 8}, {13, 43, 4}, {14, 45, 8},
};
constexpr size_t kTaskCnt = sizeof kTasks / sizeof kTasks[0];

}  // namespace

class SysVarTaskTest : public SysVarTest {
 protected:
  void SetUp() override {
    SysVarTest::SetUp();
    // Jobs capture a test's local variables by reference, so one left over must not run in a later
    // test. They are cleared here and again in TearDown.
    krnl_jobs_clear();
    for (size_t i = 0; i < kTaskCnt; ++i) {
      ids_[i] = static_cast<int32_t>(kTasks[i].id);
      descs_[i] = test_desc(krnl_job_actor, 20, "var task");
      descs_[i].cls = kTasks[i].cls;
      // Each header points into ids_ and descs_. These are members and not locals of SetUp so that
      // they last as long as the tasks they describe.
      hdrs_[i] = test_hdr(kTasks[i].proc, 1, &ids_[i], &descs_[i]);
      load(kTasks[i].proc, &hdrs_[i]);
    }
    boot();
    for (const TaskDef& t : kTasks) start(t.id);
    ASSERT_TRUE(idle());
    // Moved forward so that reports() covers the test body alone and not the load and the boot.
    since_ = hwm_err_rpt_count();
  }
  void TearDown() override {
    SysVarTest::TearDown();
    krnl_jobs_clear();
  }
  // Runs a job in an idle task and waits until the tasks settle.
  ::testing::AssertionResult in(uint32_t id, std::function<void()> job) {
    // A task still busy or not asleep would get its job overwritten, so this is refused before
    // anything is changed.
    if (g_krnl_busy[id] || TSK_pvg_get_run_state(id) != TSK_ST_SLEEP)
      return ::testing::AssertionFailure() << "task " << id << " is not idle";
    // The job and the busy flag must be in place before the event is sent, since the task may run
    // at once. Waiting for idle() afterwards keeps the locals captured by the job alive until it
    // is done.
    g_krnl_job[id] = std::move(job);
    g_krnl_busy[id] = true;
    send(id, TSK_EVNT_WAKE);
    if (!idle()) return ::testing::AssertionFailure() << "tasks did not settle";
    return ::testing::AssertionSuccess();
  }
  // Called from the test thread, which acts as the kernel, so the mode can be set whatever the
  // rights of the tasks are.
  static void set_mode(uint8_t m) { ASSERT_EQ(SYS_pvg_var_ctrl(61, &m), 0); }
  static uint32_t proc_of(uint32_t id) {
    for (const TaskDef& t : kTasks)
      if (t.id == id) return t.proc;
    return 0;
  }

 private:
  int32_t ids_[kTaskCnt];
  tsk_desc_type descs_[kTaskCnt];
  tsk_hdr_type hdrs_[kTaskCnt];
};

TEST_F(SysVarTaskTest, PermittedWritesByClassAndTaskInTheNormalAndDemoModes) {
  struct Case {
    uint8_t mode;
    uint32_t task, set;
  } cases[] = {
      {SYS_NORMAL, 40, 61},    {SYS_NORMAL, 40, 67},    {SYS_NORMAL, 15, 65},   {SYS_SIMULATOR, 15, 66},
      {SYS_NORMAL, 1, 41},     {SYS_SIMULATOR, 13, 47}, {SYS_NORMAL, 41, 45},   {SYS_SIMULATOR, 44, 48},
      {SYS_NORMAL, 44, 53},    {SYS_NORMAL, 45, 38},    {SYS_SIMULATOR, 15, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "task " << c.task << " writes " << c.set << " in mode " << int(c.mode));
    set_mode(c.mode);
    uint32_t v = c.set == 61 ? c.mode : 1;   // a mode write keeps the mode
    // 99 is neither a success nor an error code expected here, so a job that never ran cannot
    // pass.
    int32_t r = 99;
    ASSERT_TRUE(in(c.task, [&] { r = SYS_pvg_var_ctrl(c.set, &v); }));
    EXPECT_EQ(r, 0);
  }
  uint32_t stamp = 0;
  int32_t r = -1;
  ASSERT_TRUE(in(8, [&] { r = SYS_pvg_var_ctrl(64, &stamp); })) << "the display manager stamps the boot";
  // The answer of write 64 is the stamp, the same value that variable 31 then gives.
  EXPECT_EQ(r, static_cast<int32_t>(read_u32(31, 4)));
  EXPECT_TRUE(reports().empty());
  // A refused write would have put its process into restart; all of them must still be loaded.
  for (const TaskDef& t : kTasks) EXPECT_EQ(TSK_pvg_proc_status(t.proc), TSK_PROC_LOADED) << t.proc;
}

TEST_F(SysVarTaskTest, ARefusedWriteIsFatalAndLeavesTheVariable) {
  // Each case uses a different task, because the refusal leaves that task's process in restart.
  struct Case {
    uint8_t mode;
    uint32_t task, set;
    uint32_t get, width;
  } cases[] = {
      {SYS_NORMAL, 41, 61, 28, 1},      // class 4 sets the mode
      {SYS_SIMULATOR, 44, 64, 31, 4},   // only the display manager besides classes 1 and 2
      {SYS_NORMAL, 1, 42, 4, 4},        // the auxiliary display writes 41 only
      {SYS_SIMULATOR, 15, 67, 35, 4},   // task 15 writes 61, 65 and 66 only
      {SYS_NORMAL, 13, 66, 33, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "task " << c.task << " writes " << c.set << " in mode " << int(c.mode));
    set_mode(c.mode);
    uint32_t old = read_u32(c.get, c.width);
    uint32_t before = hwm_err_rpt_count();
    // 2 differs from what the five variables hold at this point (1, 0, 0, 4 and 3), so a write
    // that got through would be seen.
    uint32_t v = 2;
    std::atomic<int> after_call{0};
    ASSERT_TRUE(in(c.task, [&] {
      SYS_pvg_var_ctrl(c.set, &v);
      SYS_exit_krnl();   // the kill ends the task here
      after_call = 1;
    }));
    // The report is the same one that a bad pointer gives. The log needs no reset between the
    // cases: the refusal costs the task's process and does not halt the unit, so the next case can
    // log again.
    EXPECT_EQ(sysvartest::reports_since(before), (std::vector<Report>{{"sys_var", 955, ERR_ASSERT}}));
    EXPECT_EQ(read_u32(c.get, c.width), old);
    EXPECT_EQ(after_call.load(), 0);
    EXPECT_EQ(TSK_pvg_proc_status(proc_of(c.task)), TSK_PROC_RESTART);
  }
}

TEST_F(SysVarTaskTest, InTheConfigurationAndTestModesEveryTaskWritesEverything) {
  for (uint8_t mode : {SYS_CONFIG, SYS_TEST}) {
    set_mode(mode);
    uint8_t v = mode;
    int32_t r = 99;
    ASSERT_TRUE(in(41, [&] { r = SYS_pvg_var_ctrl(61, &v); }));
    EXPECT_EQ(r, 0) << "class 4 keeps mode " << int(mode);
    uint32_t lru = 8;
    ASSERT_TRUE(in(44, [&] { r = SYS_pvg_var_ctrl(67, &lru); }));
    EXPECT_EQ(r, 0);
  }
  EXPECT_EQ(read_u32(35, 4), 8u);
  uint8_t normal = SYS_NORMAL;
  int32_t r = 99;
  // The check goes by the mode still in force, so the very write that ends the test mode is
  // permitted to class 4.
  ASSERT_TRUE(in(43, [&] { r = SYS_pvg_var_ctrl(61, &normal); })) << "the mode is left by a class-4 task";
  EXPECT_EQ(r, 0);
  EXPECT_EQ(read_u32(28, 1), 1u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(SysVarTaskTest, BootingLastsUntilTheStampAndThenTheGivenTime) {
  // Moves the clock off 0 first, so that the stamp is a positive number and cannot be taken for
  // "no stamp".
  tsk_win_step_ticks(500);
  ASSERT_TRUE(idle());
  EXPECT_TRUE(SYS_pvg_is_booting(30000));
  EXPECT_TRUE(SYS_pvg_is_booting(0)) << "no stamp yet";
  uint32_t unused = 0;
  int32_t stamp = -1;
  ASSERT_TRUE(in(8, [&] { stamp = SYS_pvg_var_ctrl(64, &unused); }));
  ASSERT_GT(stamp, 0);
  EXPECT_EQ(static_cast<uint32_t>(stamp), TSK_pvg_get_timer());
  EXPECT_EQ(read_u32(31, 4), static_cast<uint32_t>(stamp));
  EXPECT_EQ(unused, 0u) << "the write takes no value";
  // With a stamp, the time since it must be less than the given time: 0 < 0 is false at once,
  // 29999 < 30000 still holds, and one tick later 30000 < 30000 does not, while 30001 does.
  EXPECT_FALSE(SYS_pvg_is_booting(0));
  tsk_win_step_ticks(29999);
  ASSERT_TRUE(idle());
  ASSERT_EQ(TSK_pvg_get_timer() - static_cast<uint32_t>(stamp), 29999u);
  EXPECT_TRUE(SYS_pvg_is_booting(30000));
  tsk_win_step_ticks(1);
  ASSERT_TRUE(idle());
  EXPECT_FALSE(SYS_pvg_is_booting(30000));
  EXPECT_TRUE(SYS_pvg_is_booting(30001));
}

// ---- the last known date in the registry ----

class SysVarDateTest : public RegTest {
 protected:
  // The date kept in tag 8 (0 while the tag is not set).
  uint32_t tag8() {
    uint8_t data[4] = {};
    int32_t r = 99;
    EXPECT_TRUE(in(regtest::W2, [&] { r = reg_read(8, data, 4, nullptr); }));
    // A negative result of the read means that the tag is not set; otherwise the four bytes are
    // the date, lowest byte first.
    return r < 0 ? 0 : regtest::le32(data);
  }
  void write(uint32_t n, uint32_t v) {
    int32_t r = 99;
    ASSERT_TRUE(in(regtest::W2, [&] { r = SYS_pvg_var_ctrl(n, &v); }));
    ASSERT_EQ(r, 0);
  }
  krnl_stand_in hw_{sysvartest::g_stand_in};
};

TEST_F(SysVarDateTest, SettingTheDateValidStoresTheDateOncePerChange) {
  start_registry();
  write(45, 500000000);
  // The date is stored when the flag goes from 0 to 1, not when the date is written. So 500000100
  // never reaches the tag, and 500000200 does only because the flag was cleared in between.
  write(46, 1);
  EXPECT_EQ(tag8(), 500000000u);
  write(45, 500000100);
  write(46, 1);
  EXPECT_EQ(tag8(), 500000000u) << "valid twice: stored once";
  write(46, 0);
  write(45, 500000200);
  EXPECT_EQ(tag8(), 500000000u) << "becoming invalid stores nothing";
  write(46, 1);
  EXPECT_EQ(tag8(), 500000200u);
}

TEST_F(SysVarDateTest, SetDateTimeWritesAValidDateBeforeItsFlag) {
  start_registry();
  // Setting the flag stores the date held at that moment, so the date has to be written first; the
  // other way round, tag 8 would get the old date.
  ASSERT_TRUE(in(regtest::W2, [&] { SYS_set_date_time(600000000, 1); }));
  EXPECT_EQ(tag8(), 600000000u) << "the new date, not the one before it";
  uint32_t dt = 0;
  uint8_t valid = 0;
  ASSERT_TRUE(in(regtest::W2, [&] { valid = SYS_get_date_time(&dt); }));
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(dt, 600000000u);

  // The clock takes the new date even when it is not valid; only the registry keeps the last valid
  // one.
  ASSERT_TRUE(in(regtest::W2, [&] { SYS_set_date_time(700000000, 0); }));
  ASSERT_TRUE(in(regtest::W2, [&] { valid = SYS_get_date_time(&dt); }));
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(dt, 700000000u);
  EXPECT_EQ(tag8(), 600000000u) << "an invalid date is not kept";
}
