// The engine condition trend writer: the columns of one line, '#' for invalid and too wide
// values, the file appended only in an existing trend directory, and every numeric column
// checked against Python's '%*.*f' of the same single-precision product.
#include "ectm_wrtr.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "iop_arfrm_cnfg.h"
#include "rmdr_a_fixture.h"
#include "utl.h"

namespace {

// Checks the trend line that is formatted from a record of value pointers, the date variables, the
// air data packets and two configuration items. Formatting puts each value at a fixed column, with
// blanks for a slot that has no value and '#' across the field for one that is invalid or too
// wide. Writing a record appends such a line to the trend file. The fixture puts the stores, the
// date and an initialised record in place first, and the tests then change one input at a time and
// cut the line at its columns.
class Ectm : public RmdrTest {
 protected:
  void SetUp() override {
    RmdrTest::SetUp();
    kf::reg_set(9102, kf::bytes(36, 0));
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{70, 4}, {64, 4}}), nullptr);
    set_date(2026, 12, 27);
    ectm_init_rec(&rec);
  }
  static void set_date(uint32_t y, uint32_t m, uint32_t d) {
    // The date is packed as year, month and day, so 2026-12-27 is 0x07EA0C1B. The added 3600
    // seconds put the time one hour into that day.
    uint32_t s = utl_date_to_secs(y << 16 | m << 8 | d) + 3600;
    uint8_t valid = 1;
    kf::var_set(9, &s, 4);
    kf::var_set(10, &valid, 1);
  }
  static void set_air(float alt_m, float ias_ms) {
    kf::iop_store_pkt(kf::IOP_STORE_B, 70, raw(alt_m));
    kf::iop_store_pkt(kf::IOP_STORE_B, 64, raw(ias_ms));
  }
  static void set_arfrm_6012(uint8_t v) {
    kf::reg_set(6012, {v});
    // The airframe items are read from a cache, so a new value in the registry has no effect until
    // the cache is loaded again.
    iop_arfrm_cnfg_load_cache();
  }
  std::string line() {
    char l[ECTM_LINE_SIZE + 1];
    // The buffer starts out full of 'x', so a column the formatter leaves unwritten shows up in
    // the comparisons instead of passing as a blank.
    memset(l, 'x', sizeof l);
    ectm_frmt_line(&rec, l);
    return std::string(l, ECTM_LINE_SIZE);
  }
  static std::string file_text() {
    std::ifstream f(kf::host_path(ECTM_FILE_PATH), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  ectm_rec rec;
};

TEST_F(Ectm, EmptySnapshotStillGivesAWholeLine) {
  const std::string l = line();
  EXPECT_EQ(l.substr(0, 2), "01");
  EXPECT_EQ(l.substr(2, 6), "      ");
  EXPECT_EQ(l.substr(8, 6), "261227");
  EXPECT_EQ(l.substr(14, 10), std::string(10, ' '));
  EXPECT_EQ(l.substr(24, 5), "#####") << "no air data";
  EXPECT_EQ(l.substr(32, 3), "###");
  EXPECT_EQ(l.substr(63, 1), "I");
  EXPECT_EQ(l.substr(64, 3), "   ");
  EXPECT_EQ(l.substr(67, 2), "\r\n");
  // These are the columns of slots 1 to 7. ectm_init_rec gives them no value, which prints as
  // blanks and not as '#'.
  EXPECT_EQ(l.substr(29, 3) + l.substr(35, 28), std::string(31, ' '));

  set_air(1000.0f, 51.444f);
  const std::string a = line();
  // 1000 m is 3280.8 ft, rounded to 3281 and right-aligned in five columns.
  EXPECT_EQ(a.substr(24, 5), " 3281");
  EXPECT_EQ(a.substr(32, 3), "###") << "the airspeed is a filtered output, not published here";
  uint8_t invalid = 0;
  kf::var_set(10, &invalid, 1);
  EXPECT_EQ(line().substr(8, 6), "######") << "no date";
}

TEST_F(Ectm, FieldsPrintAtTheirColumnsAndTooWideOrInvalidValuesAreHashes) {
  set_arfrm_6012(0);
  kf::reg_set(6077, {2});
  float v[ECTM_FLOAT_SLOTS] = {42.0f, 7.0f, 1234.0f, 12.7f, 0.5f, -0.25f, 999.0f, 0.1f};
  // The record keeps pointers, so later changes to v reach the next line without setting the slots
  // again. The array must outlive each use of the record.
  for (uint32_t i = 0; i < ECTM_FLOAT_SLOTS; ++i) rec.vals[i] = &v[i];
  rec.text = "AB";
  std::string l = line();
  EXPECT_EQ(l.substr(2, 6), "000042");
  EXPECT_EQ(l.substr(29, 3), "  7");
  // Slots 4 and 5 are fractions printed as percentages, so 0.5 gives 50.0. Slot 3 is scaled by 100
  // only when item 6012 is 1.
  EXPECT_EQ(l.substr(35, 5), " 1234");
  EXPECT_EQ(l.substr(40, 5), "   13") << "item 6012 not 1: unscaled, rounded";
  EXPECT_EQ(l.substr(45, 5), " 50.0");
  EXPECT_EQ(l.substr(50, 5), "-25.0");
  EXPECT_EQ(l.substr(55, 4), " 999");
  EXPECT_EQ(l.substr(59, 4), " 618") << "fuel type 2";
  EXPECT_EQ(l.substr(64, 3), "AB ");

  set_arfrm_6012(1);
  v[3] = 0.127f;
  EXPECT_EQ(line().substr(40, 5), " 12.7");

  struct {
    uint32_t slot;
    float val;
    uint32_t first, width;
  } hashes[] = {
      {0, ECTM_INVALID, 2, 6}, {0, 1000000.0f, 2, 6}, {0, 1e9f, 2, 6}, {1, 1000.0f, 29, 3},
      {4, 1000.0f, 45, 5},     {6, ECTM_INVALID, 55, 4}, {5, -100.0f, 50, 5},
  };
  // The width is checked after scaling and rounding: 1000 in slot 4 becomes 100000.0, eight
  // characters for five columns. Each value is put back afterwards, so one field at a time is out
  // of range.
  for (const auto& h : hashes) {
    const float keep = v[h.slot];
    v[h.slot] = h.val;
    EXPECT_EQ(line().substr(h.first, h.width), std::string(h.width, '#')) << h.slot << " " << h.val;
    v[h.slot] = keep;
  }
  set_air(30500.0f, 10.0f);   // 100064 ft
  EXPECT_EQ(line().substr(24, 5), "#####");
  rec.text = "ABCD";
  EXPECT_EQ(line().substr(64, 3), "###");
  // Three characters just fill the field; a longer text is replaced by '#' and not cut.
  rec.text = "ABC";
  EXPECT_EQ(line().substr(64, 3), "ABC");
  kf::reg_set(6077, {4});
  EXPECT_EQ(line().substr(59, 4), "   0") << "unknown fuel type: factor 0";
}

TEST_F(Ectm, EachCallAppendsOneLineOnlyInAnExistingTrendDirectory) {
  float c = 1.0f;
  rec.vals[0] = &c;
  // The writer must not create the directory itself: without it the call leaves neither directory
  // nor file behind.
  ectm_write_rec(&rec);
  struct stat st;
  EXPECT_NE(stat(kf::host_path(ECTM_FILE_PATH).c_str(), &st), 0) << "no directory, no file";
  EXPECT_NE(stat(kf::host_path(ECTM_DIR_PATH).c_str(), &st), 0);
  // The double's root may already contain these two directories, so EEXIST is accepted. The trend
  // directory itself was just seen to be missing and must be new.
  ASSERT_EQ(mkdir(kf::host_path("/mnt").c_str(), 0755) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir(kf::host_path("/mnt/card0").c_str(), 0755) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir(kf::host_path(ECTM_DIR_PATH).c_str(), 0755), 0);
  for (int i = 0; i < 3; ++i) {
    c = static_cast<float>(i + 1);
    ectm_write_rec(&rec);
    std::string t = file_text();
    // The file is read again after each call. Its size shows that one line was added, and the
    // number at column 2 of line i shows that it went to the end.
    ASSERT_EQ(t.size(), ECTM_LINE_SIZE * (i + 1u));
    EXPECT_EQ(t.substr(ECTM_LINE_SIZE * i + 2, 6), "00000" + std::to_string(i + 1));
    EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
  }
  EXPECT_EQ(kf::open_files(), 0u);
}

// Python's '%*.*f' of each value (given exactly as the double of the single-precision product).
std::vector<std::string> python_fmt(const std::vector<std::tuple<int, int, float>>& cases) {
  std::string prog = "import sys\nfor w,d,v in [";
  for (const auto& [w, d, v] : cases) {
    char one[64];
    // Seventeen significant digits are enough to restore a double exactly, so Python formats the
    // very same value.
    snprintf(one, sizeof one, "(%d,%d,%.17g),", w, d, double{v});
    prog += one;
  }
  prog += "]:\n  print('%*.*f' % (w, d, v))\n";
  const std::string path = kf::host_path("/fmt.py");
  std::ofstream(path) << prog;
  std::vector<std::string> out;
  FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
  // An empty result makes the caller's size check fail, so a missing Python does not pass as
  // agreement.
  if (!p) return out;
  char buf[128];
  while (fgets(buf, sizeof buf, p)) {
    std::string s(buf);
    // Only the line end is removed; the leading blanks belong to the field and are compared too.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  pclose(p);
  return out;
}

TEST_F(Ectm, NumericColumnsAgreeWithPythonFormatting) {
  // These two items fix the scales in the table below: 100 for slot 3 and 6381.63 for slot 7.
  set_arfrm_6012(1);
  kf::reg_set(6077, {1});
  // Field, slot, width, decimals, scale of the slot fields.
  struct col {
    uint32_t first, slot, width, decimals;
    float scale;
  } cols[] = {{29, 1, 3, 0, 1.0f}, {35, 2, 5, 0, 1.0f}, {40, 3, 5, 1, 100.0f}, {45, 4, 5, 1, 100.0f},
              {50, 5, 5, 1, 100.0f}, {55, 6, 4, 0, 1.0f}, {59, 7, 4, 0, 6381.63232421875f}};
  // The halves check rounding to even, where 0.5 gives 0 and both 1.5 and 2.5 give 2. With no
  // decimals -0.5 keeps its sign and prints as "-0".
  const float inputs[] = {0.0f, 0.5f, 1.5f, 2.5f, -0.5f, 0.125f, 0.135f, 0.0049999f, 0.995f, 9.995f, 12.345f,
                          -3.25f, 99.95f, 0.004f, 0.0151f, 123.5f, 0.01f, 1.0f / 3.0f};
  std::vector<std::tuple<int, int, float>> cases;
  std::vector<std::string> got;
  float v[ECTM_FLOAT_SLOTS] = {};
  for (uint32_t i = 0; i < ECTM_FLOAT_SLOTS; ++i) rec.vals[i] = &v[i];
  for (const col& c : cols) {
    for (float in : inputs) {
      v[c.slot] = in;
      got.push_back(line().substr(c.first, c.width));
      // The product is formed in single precision and only then widened, because a double product
      // could round to another last digit.
      cases.emplace_back(c.width, c.decimals, in * c.scale);
    }
  }
  std::vector<std::string> want = python_fmt(cases);
  ASSERT_EQ(want.size(), cases.size()) << "python3 ran";
  for (size_t i = 0; i < want.size(); ++i) {
    const std::string& w = want[i];
    const size_t width = static_cast<size_t>(std::get<0>(cases[i]));
    // Python's width is a minimum, so a longer string means the value does not fit: 99.95 * 100
    // gives "9995.0", six characters for five columns, and '#' is expected.
    EXPECT_EQ(got[i], w.size() == width ? w : std::string(width, '#')) << "case " << i << " value " << std::get<2>(cases[i]);
  }
}

}  // namespace
