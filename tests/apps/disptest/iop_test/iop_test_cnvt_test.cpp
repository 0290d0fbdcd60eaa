// The configuration value conversion screen: a softkey runs its type's cases and leaves the
// verdicts on show until a key that is not a softkey clears them; the latch keeps the refreshes
// from clearing the canvas and every other softkey from starting a run.
#include <gtest/gtest.h>

#include "iohub_cnfg_ini_file_intf.h"
#include "iop_test_cnvt_cases.h"
#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::drawn_text;
using iop_test_t::IopTestPage;

enum : uint16_t { KEY_CLR = 32 };

class CnvtScreen : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    open_page();
    show(2);
  }
  // The lines of the last run (those in font 10).
  static std::vector<drawn_text> run_lines() {
    std::vector<drawn_text> out;
    for (const drawn_text& t : drawn())
      if (t.font == font10()) out.push_back(t);
    return out;
  }
  static uint8_t& marker() {
    GFX_bm* bm = ctx()->cnvs.bm;
    return bm->pixels[static_cast<size_t>(bm->height - 1) * bm->stride + 5];
  }
};

TEST_F(CnvtScreen, ScreenDrawsItsTitleAndTwelveSoftkeyLines) {
  ASSERT_EQ(drawn().size(), 13u);
  EXPECT_EQ(drawn()[0].text, "IOP Configuration Conversion Test iop_cnvt_ini_data_str_to_val()");
  EXPECT_EQ(drawn()[1].text, "SKEY1 -- conversion pointer inputs test");
  EXPECT_EQ(drawn()[12].text, "SKEY12 -- Test boolean type (future)");
  EXPECT_EQ(drawn()[12].x, 120);
  EXPECT_EQ(drawn()[12].y, 340);
}

TEST_F(CnvtScreen, Uint8RunShowsItsCasesAndPasses) {
  key(IOP_KEY_SKEY1 + 1);
  const std::vector<drawn_text> l = run_lines();
  ASSERT_EQ(l.size(), 1u + 8 + 2);
  EXPECT_EQ(l[0].text, "Testing type: uint8, Range: [0, 255], Dummy value: 42");
  EXPECT_EQ(l[0].y, 380);
  EXPECT_EQ(l[1].text, "Input:           0    Expected:    VALID           0    Actual:    VALID           0   PASSED");
  EXPECT_EQ(l[1].y, 410);
  EXPECT_EQ(l[1].x, 30);
  EXPECT_EQ(l[7].text,
            "Input:           8    Expected:  INVALID          42    Actual:  INVALID          42   PASSED (size invalid)")
      << "the size check comes before the conversion";
  EXPECT_EQ(l[8].y, 550);
  EXPECT_EQ(l[9].text, "Final result: PASSED");
  EXPECT_EQ(l[9].y, 580);
  EXPECT_EQ(l[10].text, "Press CLR to clear result");
  EXPECT_EQ(l[10].y, 600);
  EXPECT_EQ(cnvt_test_latch, 1);
  EXPECT_TRUE(kf::kills().empty());
}

// Every type's run passes against the conversion routine, one line per case.
TEST_F(CnvtScreen, EveryTypePassesWithALinePerCase) {
  for (uint16_t k = IOP_KEY_SKEY1 + 1; k <= IOP_KEY_SKEY1 + 10; ++k) {
    key(KEY_CLR);
    key(k);
    const iop_cnvt_type* t = iop_test_cnvt_type(iop_test_cnvt_codes[k - IOP_KEY_SKEY1 - 1]);
    ASSERT_NE(t, nullptr);
    const std::vector<drawn_text> l = run_lines();
    ASSERT_EQ(l.size(), t->count + 3) << "SKEY" << k - 14;
    EXPECT_EQ(l[0].text, t->heading);
    EXPECT_EQ(l[t->count + 1].text, "Final result: PASSED") << t->heading;
    for (uint32_t n = 0; n < t->count; ++n) EXPECT_NE(l[n + 1].text.find("PASSED"), std::string::npos) << l[n + 1].text;
  }
}

// The cases the verdicts turn on: the bit field's zero clears the dummy while a set bit keeps it,
// minus zero passes as zero, a text one longer than the buffer is refused.
TEST_F(CnvtScreen, VerdictsOfTheCasesThatMatter) {
  struct Case {
    uint16_t skey;
    uint32_t line;
    const char* text;
  };
  const Case cases[] = {
      {6, 1, "Input:           0    Expected:    VALID           0    Actual:    VALID           0   PASSED"},
      {6, 2, "Input:           8    Expected:    VALID          42    Actual:    VALID          42   PASSED"},
      {6, 3, "Input:          11    Expected:    VALID          43    Actual:    VALID          43   PASSED"},
      {10, 4, "Input:        -0.0    Expected:    VALID   -0.000000    Actual:    VALID   -0.000000   PASSED"},
      {10, 10, "Input: 3.40282347e+38    Expected:    VALID 3.402823e+38    Actual:    VALID 3.402823e+38   PASSED"},
      {11, 4, "Input: \"abcde\"    Expected:  INVALID \"42\"    Actual:  INVALID \"42\"   PASSED"},
      {11, 5, "Input: \"ab\"    Expected:    VALID \"ab\"    Actual:    VALID \"ab\"   PASSED (buffer-2)"},
      {8, 8, "Input: -2147483648    Expected:  INVALID          42    Actual:  INVALID          42   PASSED"},
  };
  for (const Case& c : cases) {
    key(KEY_CLR);
    key(static_cast<uint16_t>(c.skey + 14));
    const std::vector<drawn_text> l = run_lines();
    ASSERT_GT(l.size(), c.line);
    EXPECT_EQ(l[c.line].text, c.text) << "SKEY" << c.skey;
  }
}

// A run draws when its key comes, whatever colours the canvas was left with: its lines are in
// the screen's text colour.
TEST_F(CnvtScreen, RunDrawsInTheTextColour) {
  ctx()->cnvs.fg_color = 0;
  turn(IOP_KEY_SKEY1 + 1, 1);
  const GFX_bm* bm = ctx()->cnvs.bm;
  size_t lit = 0;
  for (int y = 365; y < 382; ++y)
    for (int x = 30; x < 500; ++x) lit += bm->pixels[static_cast<size_t>(y) * bm->stride + x] == 16;
  EXPECT_GT(lit, 100u) << "the heading at y 380 is drawn in colour 16";
}

TEST_F(CnvtScreen, PointerInputsDrawOnlyTheClearPrompt) {
  const size_t logged = kf::logs().size();
  key(IOP_KEY_SKEY1);
  const std::vector<drawn_text> l = run_lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].text, "Press CLR to clear result");
  EXPECT_EQ(l[0].y, 380);
  EXPECT_EQ(kf::logs().size(), logged + 3) << "each refused call reports";
  EXPECT_TRUE(kf::kills().empty());
}

// While a result is on show the refreshes draw over it without clearing and softkeys do nothing;
// a key that is not a softkey clears the latch and the next refresh clears the canvas.
TEST_F(CnvtScreen, LatchHoldsTheResultUntilAnotherKey) {
  key(IOP_KEY_SKEY12);
  EXPECT_EQ(cnvt_test_latch, 1) << "SKEY12 only latches";
  EXPECT_TRUE(run_lines().empty());
  marker() = 7;
  redraw();
  EXPECT_EQ(marker(), 7) << "no clear while latched";
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_TRUE(run_lines().empty()) << "a second softkey while latched";
  key(KEY_CLR);
  EXPECT_EQ(cnvt_test_latch, 0);
  EXPECT_EQ(marker(), 0) << "the refresh after CLR clears";
  key(IOP_KEY_SKEY1 + 1);
  EXPECT_EQ(run_lines().size(), 11u) << "CLR, then the softkey, runs again";
}

}  // namespace
