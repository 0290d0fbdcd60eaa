// The SYNOPTICS page on the kernel test double: which labels of the constant conditions show,
// the hide flag toggled twice and the kept records modified and restored drawing the page as it
// was, the empty page list, and the rewrites with another kind's builder that the synoptics
// library refuses with its fatal report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint32_t { ROW_SYN = 5 };

class SynopticsPage : public TestCodeApp {
 protected:
  void open_page() {
    start();
    inner(static_cast<int8_t>(ROW_SYN - 2));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_SYN));
    ASSERT_NE(data(), nullptr);
  }
  static tst_syn_page_data* data() { return static_cast<tst_syn_page_data*>(ctx()->top->data); }
  // The drawing calls of one update of the page.
  static std::vector<std::string> drawn() {
    kf::clear_gdi_calls();
    update();
    std::vector<std::string> v;
    for (const kf::gdi_call& c : kf::gdi_calls()) {
      std::string s = c.name;
      for (int64_t a : c.args) s += " " + std::to_string(a);
      for (float f : c.f) s += " " + std::to_string(f);
      v.push_back(s);
    }
    return v;
  }
  static size_t count(const std::vector<std::string>& v, const char* name) {
    size_t n = 0;
    for (const std::string& s : v) n += s.rfind(name, 0) == 0;
    return n;
  }
};

TEST_F(SynopticsPage, TheLabelsOfTheTrueConstantConditionsShow) {
  open_page();
  update();
  // "l > 0", "l >= 0", "l or 0", "l != 0", "0 < 1", "0 <= 1", "0 or 1", "0 != 1", "1 >= 1", "1 <= 1",
  // "1 and 1", "1 or 1", "1 == 1".
  const std::vector<int> shown = {0, 2, 5, 7, 9, 11, 13, 15, 18, 19, 20, 21, 22};
  for (int i = 0; i < 24; ++i) {
    const bool want = std::find(shown.begin(), shown.end(), i) != shown.end();
    EXPECT_EQ(data()->results[i], want ? 1 : 0) << "condition " << i;
  }
  EXPECT_EQ(data()->results[29], 1) << "LG ON follows condition 0";
  EXPECT_EQ(data()->results[33], 1) << "the conditional records show at open";
}

TEST_F(SynopticsPage, HideTwiceAndModifyThenRestoreDrawThePageAsItWas) {
  open_page();
  const std::vector<std::string> at_open = drawn();
  ASSERT_FALSE(at_open.empty());
  skey(0);
  const std::vector<std::string> hidden = drawn();
  EXPECT_NE(hidden, at_open);
  EXPECT_EQ(data()->results[33], 0);
  skey(0);
  EXPECT_EQ(drawn(), at_open) << "command 0 twice";
  skey(1);
  EXPECT_NE(drawn(), at_open);
  skey(2);
  EXPECT_EQ(drawn(), at_open) << "command 1 then 2";
  skey(13);
  const std::vector<std::string> empty = drawn();
  EXPECT_EQ(count(empty, "vertex3f"), 4u) << "only the black fill";
  EXPECT_EQ(count(empty, "begin"), 1u);
}

TEST_F(SynopticsPage, RewritesWithAnotherKindsBuilderEndInTheFaultPath) {
  const struct {
    uint8_t cmd;
    uint32_t line;
  } cases[] = {{4, 835}, {5, 672}, {6, 1037}, {7, 730}, {8, 984}, {9, 780}, {14, 927}};
  for (const auto& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.cmd));
    SetUp();
    open_page();
    skey(c.cmd);
    ASSERT_FALSE(kf::kills().empty());
    EXPECT_STREQ(kf::kills()[0].rec.file_name, "cdp_synoptics");
    EXPECT_EQ(kf::kills()[0].rec.line_nmbr, c.line);
    EXPECT_EQ(kf::kills()[0].flags, 1u);
    TearDown();
  }
}

}  // namespace
