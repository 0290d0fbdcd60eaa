// The diagnostics pages' loading on the kernel test double's file system: a page, a missing
// page, framesets whose frames are found beside the page or as named, and framesets whose first
// or last frame does not parse; and the open request that loads the start page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "fake_fixture.h"
#include "utl_bytes.h"

namespace {

// Pages are written under the test double's root directory with file(), loaded with xhtml_load,
// and judged by the document that comes back: its messages, its ring of frame documents and its
// body node. Each load's result goes into top_, which TearDown unloads, so a test that loads again
// must unload the earlier document first. The last test loads through diag_pg_exchange instead.
// Its document hangs on the page view and top_ stays null.
const char PAGE[] = "<html><head><title>t</title></head><body><table><tr><td>a</td></tr></table></body></html>";

class XhtmlLoad : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_TASK);
    diag_pg_reset();
  }
  void TearDown() override {
    // This also runs with top_ null, after a load that gave no page and in the test that never
    // sets it, so xhtml_unload has to accept null.
    xhtml_unload(top_);
    diag_pg_reset();
    FakeKernelTest::TearDown();
  }
  static void file(const std::string& path, const std::string& text) {
    std::filesystem::path p = kf::root() + path;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // load opens the file.
    std::ofstream(p) << text;
  }
  static std::vector<std::string> msgs(const dom_doc* d) {
    std::vector<std::string> out;
    for (const char* m : d->msgs)
      if (m) out.push_back(m);
    return out;
  }
  static std::vector<std::string> frames(const dom_doc* d) {
    std::vector<std::string> out;
    const dom_doc* c = d->children;
    // The children form a ring: the last one's next is the first again, which ends the walk. The
    // limit of 8 stops it if the ring never closes.
    for (int i = 0; c && i < 8; ++i, c = c->next == d->children ? nullptr : c->next) out.push_back(c->path);
    return out;
  }
  static std::string frameset(const std::string& a, const std::string& b) {
    return "<html><frameset rows=\"50%,50%\"><frame src=\"" + a + "\"/><frame src=\"" + b +
           "\"/></frameset></html>";
  }
  dom_doc* top_ = nullptr;
};

TEST_F(XhtmlLoad, APageLoadsWithItsBodyAndAMissingOneKeepsTheMessage) {
  file("/mnt/card0/html/index.htm", PAGE);
  top_ = xhtml_load("/mnt/card0/html/index.htm");
  ASSERT_NE(top_, nullptr);
  EXPECT_TRUE(msgs(top_).empty());
  EXPECT_NE(xhtml_child(xhtml_html(top_), XHTML_ID_BODY), nullptr);
  EXPECT_EQ(kf::open_files(), 0u) << "the file is closed after the parse";
  xhtml_unload(top_);
  top_ = xhtml_load("/mnt/card1/html/index.htm");
  ASSERT_NE(top_, nullptr) << "the page stays to show its message";
  EXPECT_EQ(msgs(top_), std::vector<std::string>{"could not open file /mnt/card1/html/index.htm\n"});
}

TEST_F(XhtmlLoad, FramesAreFoundBesideThePageOrAsNamed) {
  // The first name is relative and resolves to the page's own directory, /mnt/card0/html/; the
  // second starts with a slash and is used unchanged.
  file("/mnt/card0/html/index.htm", frameset("top.htm", "/mnt/card0/other/low.htm"));
  file("/mnt/card0/html/top.htm", PAGE);
  file("/mnt/card0/other/low.htm", PAGE);
  top_ = xhtml_load("/mnt/card0/html/index.htm");
  ASSERT_NE(top_, nullptr);
  EXPECT_EQ(frames(top_), (std::vector<std::string>{"/mnt/card0/html/top.htm", "/mnt/card0/other/low.htm"}));
  EXPECT_TRUE(msgs(top_).empty());
  for (dom_doc* c = top_->children; c; c = c->next == top_->children ? nullptr : c->next)
    EXPECT_NE(xhtml_child(xhtml_html(c), XHTML_ID_BODY), nullptr) << c->path;
}

TEST_F(XhtmlLoad, AFailingFirstFrameLeavesAMessageAFailingLastOneNoPage) {
  // The table is still open when the body closes, so this file opens but does not parse.
  file("/mnt/card0/html/bad.htm", "<html><body><table></body></html>");
  file("/mnt/card0/html/good.htm", PAGE);
  file("/mnt/card0/html/first_bad.htm", frameset("bad.htm", "good.htm"));
  top_ = xhtml_load("/mnt/card0/html/first_bad.htm");
  ASSERT_NE(top_, nullptr);
  EXPECT_EQ(frames(top_), std::vector<std::string>{"/mnt/card0/html/good.htm"});
  EXPECT_EQ(msgs(top_), std::vector<std::string>{"unable to read frame /mnt/card0/html/bad.htm\n"});
  xhtml_unload(top_);
  file("/mnt/card0/html/last_bad.htm", frameset("good.htm", "bad.htm"));
  // The same two frames in the other order give no document at all, although good.htm parses.
  top_ = xhtml_load("/mnt/card0/html/last_bad.htm");
  EXPECT_EQ(top_, nullptr);
  // A frameset whose frames all fail to open has none to parse: no page either.
  file("/mnt/card0/html/none.htm", frameset("gone1.htm", "gone2.htm"));
  top_ = xhtml_load("/mnt/card0/html/none.htm");
  EXPECT_EQ(top_, nullptr);
}

TEST_F(XhtmlLoad, AnOpenRequestLoadsTheStartPageAndTheCloseDropsIt) {
  // Only the second card has a page, so the open must pass over the first card to find it.
  file("/mnt/card1/html/index.htm", PAGE);
  uint8_t m[DIAG_RQST_SIZE] = {};
  utl_put_le16(m, DIAG_OP_OPEN_RQST);
  utl_put_le32(m + DIAG_RQST_TASK_OFST, 9);
  utl_put_le16(m + DIAG_RQST_W_OFST, 1024);
  utl_put_le16(m + DIAG_RQST_H_OFST, 746);
  ASSERT_TRUE(diag_pg_exchange(m, sizeof m));
  ASSERT_NE(diag_pg_view()->root, nullptr);
  EXPECT_STREQ(diag_pg_view()->root->path, "/mnt/card1/html/index.htm");
  EXPECT_TRUE(msgs(diag_pg_view()->root).empty());
  uint8_t c[8] = {};
  utl_put_le16(c, DIAG_OP_CLOSE_RQST);
  ASSERT_TRUE(diag_pg_exchange(c, sizeof c));
  EXPECT_EQ(diag_pg_view()->root, nullptr);
}

}  // namespace
