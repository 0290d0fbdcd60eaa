// The diagnostics page's layout on pages of the kernel test double's card: the error line of a
// page without content, the labels and lists of selects, table cells on their columns and rows
// with spans, wrapping and style widths, the reachable select lists, and a frameset's frames.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "fake_fixture.h"
#include "utl_bytes.h"
#include "xhtml_lay.h"

namespace {

// Every character 10 pixels wide, lines 16 pixels high: a cell line is 18 pixels apart.
int32_t ten_per_char(uint32_t, const char* t) { return static_cast<int32_t>(10 * strlen(t)); }
int32_t sixteen(uint32_t) { return 16; }
// Both functions ignore their first argument, so a measured size depends on the string alone:
// "abcd" is 40 wide whatever its font size or style.
const xhtml_metrics METRICS{ten_per_char, sixteen};

const char DIR[] = "/mnt/card0/html/";

// Gives each test an empty 700 by 500 page with nothing selected, and two ways to fill it. lay()
// loads and lays out a tree into pg_ directly, while the last two tests go through
// diag_pg_exchange() and read the page of diag_pg_view(), leaving pg_ and top_ untouched.
class XhtmlLay : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_TASK);
    diag_pg_reset();
    xhtml_set_metrics(&METRICS);
    pg_.w = 700;
    pg_.h = 500;
    pg_.sel = XHTML_SEL_NONE;
  }
  // Undoes SetUp in reverse: the items of pg_ go before the tree they were laid out from, and the
  // kernel double goes last because the calls before it may still need it. In tests that never
  // call lay(), top_ is still null here, so xhtml_unload() gets a null tree.
  void TearDown() override {
    xhtml_release(&pg_);
    xhtml_unload(top_);
    xhtml_set_metrics(nullptr);
    diag_pg_reset();
    FakeKernelTest::TearDown();
  }
  static void file(const std::string& name, const std::string& text) {
    std::filesystem::path p = kf::root() + DIR + name;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before a load reads it. An existing file of that name is replaced, which lets loops reuse
    // index.htm.
    std::ofstream(p) << text;
  }
  // Passing css has a side effect: s.css is written beside the page at once, before lay() writes
  // and loads index.htm. Without css no link element is made, and the page gets no style sheet.
  static std::string body(const std::string& inner, const std::string& css = "") {
    std::string head = "<head><title>t</title>";
    if (!css.empty()) {
      file("s.css", css);
      head += "<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\"/>";
    }
    return "<html>" + head + "</head><body>" + inner + "</body></html>";
  }
  // Loads and lays out the page; its layout result.
  int32_t lay(const std::string& page) {
    file("index.htm", page);
    // top_ is overwritten without being unloaded, so a test that calls lay() again must unload the
    // earlier tree first. The -1 below marks a load that returned no tree; otherwise the result is
    // that of the layout.
    top_ = xhtml_load((std::string(DIR) + "index.htm").c_str());
    if (!top_) return -1;
    return xhtml_layout(&pg_, top_);
  }
  // Collects the chain from head in order, keeping items of one type, or all of them when type is
  // 0. The walk ends at the first index without an item, and the limit of 5000 keeps a chain that
  // never ends from hanging the test.
  static std::vector<xhtml_item*> items(xhtml_item* head, uint32_t type = 0) {
    std::vector<xhtml_item*> out;
    for (uint32_t i = 0; i < 5000; ++i) {
      xhtml_item* it = xhtml_item_at(head, i);
      if (!it) break;
      if (!type || it->type == type) out.push_back(it);
    }
    return out;
  }
  // One paragraph with n selects, each with a single option, so the number of fields on the page
  // is exactly n.
  static std::string selects(int n) {
    std::string s = "<form><p>";
    for (int i = 0; i < n; ++i) s += "<select title=\"s\"><option>a</option></select>";
    return s + "</p></form>";
  }
  // Value-initialised, so the item lists start out null and releasing a page that was never laid
  // out finds no items.
  xhtml_page pg_{};
  dom_doc* top_ = nullptr;
};

TEST_F(XhtmlLay, APageWithoutContentShowsTheErrorLineOnBlackAndAMessageInstead) {
  ASSERT_EQ(lay("<html><head><title>t</title></head></html>"), DOM_OK);
  std::vector<xhtml_item*> s = items(pg_.stat);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]->type, XHTML_FLD_FILL);
  EXPECT_EQ(s[0]->color, XHTML_CLR_BLACK);
  EXPECT_EQ(s[0]->x, 0);
  EXPECT_EQ(s[0]->y, 0);
  EXPECT_EQ(s[1]->type, XHTML_FLD_TEXT);
  EXPECT_STREQ(s[1]->text, "Error with file\n");
  EXPECT_EQ(s[1]->y, 20);
  EXPECT_EQ(s[1]->attr, XHTML_ATTR_TEXT);
  // The line feed is measured too: 16 characters of 10 pixels each.
  EXPECT_EQ(s[1]->width, 160);
  EXPECT_EQ(pg_.frame_cnt, 1);
  EXPECT_EQ(top_->flags & XHTML_DOC_CHANGED, 0u) << "the layout clears the changed flag";

  // A page that did not open shows its message, and no error line beside it.
  xhtml_unload(top_);
  // file() writes below DIR on card0 only, so nothing in this test has created this path.
  top_ = xhtml_load("/mnt/card1/html/index.htm");
  ASSERT_EQ(xhtml_layout(&pg_, top_), DOM_OK);
  s = items(pg_.stat, XHTML_FLD_TEXT);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_STREQ(s[0]->text, "could not open file /mnt/card1/html/index.htm\n");
  EXPECT_EQ(s[0]->y, 20);
}

TEST_F(XhtmlLay, ALabelIsAsWideAsItsLongestOptionOrTitleAndTheListSitsBelowIt) {
  struct row {
    const char* title;
    // The widest of the title and the options, plus 12. The longest option "abcde" is 50 wide: it
    // beats "abcd" (40) and gives 62, but loses to "abcdef" (60), which gives 72.
    int16_t label_w;
  } rows[] = {{"abcd", 5 * 10 + 12}, {"abcdef", 6 * 10 + 12}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.title);
    // On the first pass this releases an empty page and a null tree; on the second it clears what
    // the first row laid out.
    xhtml_release(&pg_);
    xhtml_unload(top_);
    ASSERT_EQ(lay(body(std::string("<form><p><select title=\"") + r.title +
                       "\"><option>a</option><option>abcde</option></select>"
                       "<select title=\"x\"><option>b</option></select></p></form><hr/>")),
              DOM_OK);
    std::vector<xhtml_item*> lbl = items(pg_.stat, XHTML_FLD_LABEL);
    std::vector<xhtml_item*> lst = items(pg_.actv);
    ASSERT_EQ(lbl.size(), 2u);
    ASSERT_EQ(lst.size(), 2u);
    EXPECT_STREQ(lbl[0]->text, r.title);
    EXPECT_EQ(lbl[0]->width, r.label_w);
    EXPECT_EQ(lbl[0]->height, 30);
    EXPECT_EQ(lbl[0]->box_attr, XHTML_ATTR_LABEL);
    EXPECT_EQ(lbl[0]->x, 5);
    EXPECT_EQ(lbl[0]->y, 8);
    EXPECT_EQ(lst[0]->type, XHTML_FLD_LIST);
    // The list is set in from its label: with the label at 5, 8 it lands at 10, 33.
    EXPECT_EQ(lst[0]->x, lbl[0]->x + 5);
    EXPECT_EQ(lst[0]->y, lbl[0]->y + 25);
    ASSERT_EQ(lst[0]->entry_cnt, 2);
    EXPECT_STREQ(lst[0]->entries[0].text, "a");
    EXPECT_STREQ(lst[0]->entries[1].text, "abcde");
    EXPECT_EQ(lst[0]->entries[1].len, 5);
    // For the title "abcd" this is 5 + 62 + 8 = 75, for "abcdef" 5 + 72 + 8 = 85.
    EXPECT_EQ(lbl[1]->x, lbl[0]->x + r.label_w + 8) << "the next select follows the label";
    // The rule below the form: 32 below the selects' row, 1 more for the rule itself.
    std::vector<xhtml_item*> hr = items(pg_.stat, XHTML_FLD_LINE);
    ASSERT_EQ(hr.size(), 1u);
    EXPECT_EQ(hr[0]->y, 8 + 32 + 1);
    // The rule runs to the page width that SetUp put in pg_.w.
    EXPECT_EQ(hr[0]->end_x, 700);
    // Counts the two selects; their labels and the rule are static items and do not add to it.
    EXPECT_EQ(pg_.fld_cnt, 2);
  }
}

TEST_F(XhtmlLay, CellsWrapInAStyledWidthAndRowsStackByTheirTallestCell) {
  ASSERT_EQ(lay(body("<table><tr><td class=\"n\">abcdefghij</td><td>xy</td></tr><tr><td>z</td></tr></table>",
                     "td { width: 50px; color: red }\ntd.n { width: 40px }\n")),
            DOM_OK);
  std::vector<xhtml_item*> c = items(pg_.stat, XHTML_FLD_CELL);
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0]->width, 40) << "the class rule wins over the element rule";
  EXPECT_EQ(c[0]->attr & 0x1F, 8u) << "red from the element rule";
  // Four characters of 10 pixels fit in 40, so the text breaks into 4, 4 and 2. Three lines at 18
  // apart, less the 2 pixels of gap after the last, make 52.
  EXPECT_EQ(c[0]->height, 3 * 18 - 2) << "100 pixels in 40 are three lines";
  EXPECT_EQ(c[1]->height, c[0]->height) << "a cell is as high as its row";
  EXPECT_EQ(c[0]->x, 8);
  EXPECT_EQ(c[0]->y, 1);
  // The first cell is only 40 wide, but "z" below it takes 50 from the plain td rule and so sets
  // the column. The second column starts at 8 + 50 + 3 = 61.
  EXPECT_EQ(c[1]->x, 8 + 50 + 3) << "the first column is as wide as its widest cell";
  EXPECT_EQ(c[2]->x, 8);
  // The second row starts one pixel below the 52 of the first, at 54.
  EXPECT_EQ(c[2]->y, 1 + 52 + 1);
  EXPECT_EQ(c[2]->height, 16);
}

TEST_F(XhtmlLay, CellStylesSetTheSizeAlignmentAndColoursOfTheTextAttribute) {
  struct row {
    const char* cls;
    const char* decl;
    // The expected values show the attribute's layout: text colour in bits 0 to 4, background in
    // bits 5 to 9, font size in bits 10 to 13 and alignment from bit 14. Each row clears the field
    // it changes before setting it, except alignment, which is simply added to the default.
    uint32_t attr;
  } rows[] = {
      {"a", "font-size: 9pt", (XHTML_ATTR_TEXT & ~0x3C00u) | 1u << 10},
      {"b", "font-size: 18pt", (XHTML_ATTR_TEXT & ~0x3C00u) | 6u << 10},
      {"c", "font-size: 14pt", XHTML_ATTR_TEXT},
      {"d", "text-align: center", XHTML_ATTR_TEXT | 2u << 14},
      {"e", "text-align: right", XHTML_ATTR_TEXT | 1u << 14},
      {"f", "background-color: blue", (XHTML_ATTR_TEXT & ~0x3E0u) | 3u << 5},
      {"g", "color: yellow", (XHTML_ATTR_TEXT & ~0x1Fu) | 11u},
  };
  std::string css, tr;
  // All cells go into one table row, each with its own class, so the cell at index i belongs to
  // rows[i].
  for (const row& r : rows) {
    css += std::string("td.") + r.cls + " { " + r.decl + " }\n";
    tr += std::string("<td class=\"") + r.cls + "\">x</td>";
  }
  ASSERT_EQ(lay(body("<table><tr>" + tr + "</tr></table>", css)), DOM_OK);
  std::vector<xhtml_item*> c = items(pg_.stat, XHTML_FLD_CELL);
  // Must be an ASSERT: the loop below indexes rows by the number of cells found.
  ASSERT_EQ(c.size(), sizeof rows / sizeof rows[0]);
  for (size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i]->attr, rows[i].attr) << rows[i].decl;
}

TEST_F(XhtmlLay, ASpanThatWouldPassTheLastColumnCountsAsOne) {
  struct row {
    int span;
    // The cell sits in column 28 of 0 to 29. A span of 2 just fits and adds the 3 pixel gap and an
    // empty column, so 10 becomes 13. A span of 3 would need column 30 and falls back to one
    // column, as does a span of 0.
    int16_t width;
  } rows[] = {{3, 10}, {2, 13}, {0, 10}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.span);
    xhtml_release(&pg_);
    xhtml_unload(top_);
    std::string tr;
    for (int i = 0; i < 28; ++i) tr += "<td>c</td>";
    tr += "<td colspan=\"" + std::to_string(r.span) + "\">d</td>";
    ASSERT_EQ(lay(body("<table><tr>" + tr + "</tr></table>")), DOM_OK);
    std::vector<xhtml_item*> c = items(pg_.stat, XHTML_FLD_CELL);
    ASSERT_EQ(c.size(), 29u);
    // Each of the 28 columns before it takes 10 for its character and 3 for the gap, so the cell
    // starts at 372.
    EXPECT_EQ(c[28]->x, 8 + 28 * 13);
    EXPECT_EQ(c[28]->width, r.width);
  }
}

TEST_F(XhtmlLay, RowsAndColumnsPastTheTableLimitsAreNotLaidOut) {
  std::string t = "<table>";
  for (int i = 0; i < 41; ++i) {
    t += "<tr>";
    for (int k = 0; k < (i == 0 ? 31 : 1); ++k) t += "<td>c</td>";
    t += "</tr>";
  }
  ASSERT_EQ(lay(body(t + "</table>")), DOM_OK);
  // The first row loses its 31st cell and keeps 30. Of the 40 rows with one cell each, the last is
  // the table's 41st row and is dropped, which leaves 39.
  EXPECT_EQ(items(pg_.stat, XHTML_FLD_CELL).size(), 30u + 39u);
}

TEST_F(XhtmlLay, OfTwentyOneSelectsTwentyAreReachable) {
  ASSERT_EQ(lay(body(selects(21))), DOM_OK);
  ASSERT_EQ(items(pg_.actv).size(), 21u);
  // The limit of 20 is on the slots, not on the layout: all 21 lists are laid out and counted, but
  // slot 20 gives no item.
  EXPECT_EQ(pg_.fld_cnt, 21);
  EXPECT_EQ(xhtml_slot_item(&pg_, 0), items(pg_.actv)[0]);
  EXPECT_EQ(xhtml_slot_item(&pg_, 19), items(pg_.actv)[19]);
  EXPECT_EQ(xhtml_slot_item(&pg_, 20), nullptr);

  // A selection past the fields of a new layout is dropped.
  pg_.sel = 2;
  xhtml_release(&pg_);
  xhtml_unload(top_);
  // Set once more so that the layout starts from 2 whatever the release did to the field. Two
  // selects have the indexes 0 and 1, so 2 is the first value out of range.
  pg_.sel = 2;
  ASSERT_EQ(lay(body(selects(2))), DOM_OK);
  EXPECT_EQ(pg_.sel, XHTML_SEL_NONE);
  EXPECT_EQ(xhtml_slot_item(&pg_, 2), nullptr);
}

TEST_F(XhtmlLay, AFramesetWhoseFirstFrameFailsShowsTheMessageAndTheOtherFrame) {
  // The row is closed without having been opened, so this file does not parse.
  file("bad.htm", "<html><body><table></tr></body></html>");
  file("good.htm", body("<table><tr><td>a</td></tr></table>"));
  ASSERT_EQ(lay("<html><frameset rows=\"50%,50%\"><frame src=\"bad.htm\"/><frame src=\"good.htm\"/></frameset></html>"),
            DOM_OK);
  ASSERT_EQ(pg_.frame_cnt, 2);
  std::vector<xhtml_item*> s = items(pg_.stat);
  // Frame 0 has its fill and the message, frame 1 an item of its own and the cell.
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0]->frame, 0);
  EXPECT_EQ(s[0]->type, XHTML_FLD_FILL);
  EXPECT_STREQ(s[1]->text, "unable to read frame /mnt/card0/html/bad.htm\n");
  EXPECT_EQ(s[2]->frame, 1);
  EXPECT_EQ(s[3]->frame, 1);
  EXPECT_EQ(s[3]->type, XHTML_FLD_CELL);
  // The rows attribute asks for halves, yet the second frame starts at 20 and not at 250, and gets
  // the remaining 480 pixels.
  EXPECT_EQ(pg_.frames[1].y, 20) << "the second frame starts below the first one's line";
  EXPECT_EQ(pg_.frames[1].h, 500 - 20);

  // When the last frame fails there is no page to lay out.
  xhtml_unload(top_);
  top_ = nullptr;
  EXPECT_EQ(lay("<html><frameset><frame src=\"good.htm\"/><frame src=\"bad.htm\"/></frameset></html>"), -1);
}

TEST_F(XhtmlLay, AnOpenedPageIsLaidOutAndAPageThatDidNotParseAtTheNextUpdate) {
  struct row {
    const char* page;
    bool laid_at_open;
    const char* text;
  } rows[] = {
      {"<html><body><table><tr><td>a</td></tr></table></body></html>", true, "a"},
      {"<html><body><table></tr></body></html>", false, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.page);
    file("index.htm", r.page);
    // The request starts out zeroed and its fields are stored little-endian at their offsets, with
    // the operation code in the first two bytes.
    uint8_t m[DIAG_RQST_SIZE] = {};
    utl_put_le16(m, DIAG_OP_OPEN_RQST);
    utl_put_le32(m + DIAG_RQST_TASK_OFST, 9);
    utl_put_le16(m + DIAG_RQST_W_OFST, 1024);
    utl_put_le16(m + DIAG_RQST_H_OFST, 746);
    ASSERT_TRUE(diag_pg_exchange(m, sizeof m));
    // The reference is held across the updates and the close below, so the view's page must stay
    // at the same address while its contents change.
    const xhtml_page& pg = diag_pg_view()->page;
    EXPECT_EQ(pg.stat != nullptr, r.laid_at_open);
    EXPECT_EQ(pg.sel, XHTML_SEL_NONE);
    // The good page was laid out by the open, so nothing is left to do. The bad one has no items
    // until this call, which lays out its error text and returns true. The second call returns
    // false for both.
    EXPECT_EQ(diag_pg_update(), !r.laid_at_open) << "only a changed tree is laid out again";
    EXPECT_FALSE(diag_pg_update());
    ASSERT_NE(pg.stat, nullptr);
    EXPECT_EQ(pg.frames[0].w, 1024);
    EXPECT_EQ(pg.frames[0].h, 746);
    if (r.text) {
      std::vector<xhtml_item*> c = items(pg.stat, XHTML_FLD_CELL);
      ASSERT_EQ(c.size(), 1u);
      EXPECT_STREQ(c[0]->text, r.text);
    } else {
      EXPECT_FALSE(items(pg.stat, XHTML_FLD_TEXT).empty()) << "the parse error shows as a line";
    }
    uint8_t c[8] = {};
    utl_put_le16(c, DIAG_OP_CLOSE_RQST);
    ASSERT_TRUE(diag_pg_exchange(c, sizeof c));
    // Closing drops the items, and with no page open an update has nothing to lay out.
    EXPECT_EQ(pg.stat, nullptr);
    EXPECT_FALSE(diag_pg_update());
  }
}

TEST_F(XhtmlLay, AListSelectionSetsTheSelectedSelectsIndexAndTheRegionShowsTheSelection) {
  file("index.htm", body("<form><p><select title=\"s\"><option>a</option><option>b</option><option>c</option>"
                         "</select></p></form><table><tr><td>x</td></tr></table>"));
  uint8_t m[DIAG_RQST_SIZE] = {};
  utl_put_le16(m, DIAG_OP_OPEN_RQST);
  utl_put_le32(m + DIAG_RQST_TASK_OFST, 9);
  utl_put_le16(m + DIAG_RQST_W_OFST, 700);
  utl_put_le16(m + DIAG_RQST_H_OFST, 500);
  ASSERT_TRUE(diag_pg_exchange(m, sizeof m));
  const xhtml_page& pg = diag_pg_view()->page;
  ASSERT_EQ(pg.fld_cnt, 1);
  EXPECT_FALSE(diag_pg_list_select(1)) << "nothing is selected";
  diag_pg_select(1);
  EXPECT_EQ(pg.sel, XHTML_SEL_NONE) << "past the page's one field";
  diag_pg_select(0);
  // The select has three options, so the valid indexes are 0 to 2, and -1 and 3 lie just outside
  // on either side.
  for (int16_t bad : {int16_t{-1}, int16_t{3}}) EXPECT_FALSE(diag_pg_list_select(bad)) << bad;
  ASSERT_TRUE(diag_pg_list_select(2));
  EXPECT_EQ(pg.actv->sel, 2);
  diag_pg_update();
  ASSERT_NE(diag_rgn(), nullptr);
  // The field index 0 differs from the chosen option 2, so a region that showed the option instead
  // would fail here.
  EXPECT_EQ(diag_rgn()[CDP_DIAG_KEY_RES_OFST], 0) << "the selected item's index";
  // The select keeps the entry: a new layout of the tree starts the list there.
  diag_pg_view()->root->flags |= XHTML_DOC_CHANGED;
  EXPECT_TRUE(diag_pg_update());
  EXPECT_EQ(pg.actv->sel, 2);
  EXPECT_EQ(pg.sel, 0) << "the selection stays within the fields";
}

}  // namespace
