// Page scripts on the kernel test double: script elements inline and from files, their errors
// as the page's messages, navigator, getElementById and the element texts, and the interval
// timers at the periodic updates.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "dom_xml.h"
#include "fake_fixture.h"
#include "scr_utl_dom.h"

namespace {

class PageScripts : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_TASK);
    dom_prj_set_scripts(scr_dom_script_elem, scr_dom_doc_end);
  }
  void TearDown() override {
    xhtml_unload(top_);
    dom_prj_set_scripts(nullptr, nullptr);
    FakeKernelTest::TearDown();
  }
  static void file(const std::string& path, const std::string& text) {
    std::filesystem::path p = kf::root() + path;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  // A page with one cell "c" and the script after it.
  void load(const std::string& script) {
    file("/mnt/card0/html/index.htm", "<html><body><table><tr><td id=\"c\">x</td></tr></table>" + script +
                                          "</body></html>");
    top_ = xhtml_load("/mnt/card0/html/index.htm");
    ASSERT_NE(top_, nullptr);
  }
  std::string msgs() const {
    std::string out;
    for (const char* m : top_->msgs)
      if (m) out += std::string("[") + m + "]";
    return out;
  }
  struct find_ctx {
    dom_node* found;
  };
  std::string cell() const {
    find_ctx f{nullptr};
    dom_walk(&f, top_->root, [](void* u, dom_node* n) -> int32_t {
      if (n->type != DOM_ELEM || n->id != DOM_ID_TD) return 0;
      static_cast<find_ctx*>(u)->found = n;
      return 1;
    });
    return f.found && f.found->text ? f.found->text : "<none>";
  }
  void tick(uint32_t now) { scr_dom_tick(top_, now); }
  dom_doc* top_ = nullptr;
};

TEST_F(PageScripts, NavigatorGivesItsValuesAndRefusesWrites) {
  load("<script>document.getElementById('c').innerText = [navigator.appVersion, navigator.platform, "
       "navigator.userAgent].join('|'); navigator.platform = 'x';</script>");
  EXPECT_EQ(cell(), "1.0 (KVR417-K4853-6A8.20au)|TAVRIK|TAVRIK/1.0 (KVR417-K4853-6A8.20au)");
  EXPECT_NE(msgs().find("set navigator property not suppported\n"), std::string::npos) << msgs();
  EXPECT_TRUE(top_->flags & XHTML_DOC_CHANGED);
}

TEST_F(PageScripts, AMissingIdOrScriptFileIsAMessageAndThePageStays) {
  load("<script>document.getElementById('nope')</script><script src=\"gone.js\"></script>");
  EXPECT_NE(msgs().find("element with id nope not found\n"), std::string::npos) << msgs();
  EXPECT_NE(msgs().find("unable to open script gone.js\n"), std::string::npos) << msgs();
  EXPECT_EQ(cell(), "x") << "the table is still there";
}

TEST_F(PageScripts, AScriptFileBesideThePageRuns) {
  file("/mnt/card0/html/cell.js", "document.getElementById('c').innerHTML = 'from file';\n");
  load("<script src=\"cell.js\"></script>");
  EXPECT_EQ(cell(), "from file");
  EXPECT_EQ(msgs(), "");
}

// Ticks every 333 ms: a 1000 ms timer runs at every third one (999 ms with the 100 ms slack), a
// 0 ms timer at every one; both start at the first tick after they were set. The cell shows both
// counts each time the first runs.
TEST_F(PageScripts, IntervalTimersRunAtTheUpdatesTheirPeriodsReach) {
  load("<script>var n = 0, m = 0; setInterval(\"n++; document.getElementById('c').innerText = n + ',' + m\", 1000);"
       "setInterval('m++', 0);</script>");
  std::vector<std::string> seen;
  for (uint32_t i = 0; i <= 7; ++i) {
    tick(1000 + 333 * i);
    seen.push_back(cell());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"x", "x", "x", "1,2", "1,2", "1,2", "2,5", "2,5"}));
}

TEST_F(PageScripts, ClearIntervalStopsItsTimerAndAnUnknownIdStopsTheScriptSilently) {
  load("<script>var id = setInterval(\"document.getElementById('c').innerText = 'ran'\", 0);"
       "document.getElementById('c').innerText = 'a'; clearInterval(id + 7); "
       "document.getElementById('c').innerText = 'b';</script>");
  EXPECT_EQ(cell(), "a");
  EXPECT_EQ(msgs(), "");
  tick(0);
  tick(333);
  EXPECT_EQ(cell(), "ran");
  load("<script>var id = setInterval(\"document.getElementById('c').innerText = 'ran'\", 0); clearInterval(id);"
       "setInterval('x', 1, 2);</script>");
  tick(0);
  tick(333);
  EXPECT_EQ(cell(), "x");
  EXPECT_NE(msgs().find("invalid args 3 to setInterval\n"), std::string::npos) << msgs();
}

TEST_F(PageScripts, AttributesAndTheClassNameAreReadAndSetAndUnknownNamesRefused) {
  load("<script>var c = document.getElementById('c'); c.className = 'gnd';"
       "c.innerText = [c.getAttribute('id'), c.className, c.getAttribute('colspan') === ''].join(',');"
       "c.setAttribute('colspan', '2'); c.getAttribute('bogus');</script>");
  EXPECT_EQ(cell(), "c,gnd,true");
  EXPECT_NE(msgs().find("invalid attribute names\n"), std::string::npos) << msgs();
  load("<script>document.getElementById('c').getAttribute()</script>");
  EXPECT_NE(msgs().find("invalid args 0 to appendChild\n"), std::string::npos) << msgs();
}

TEST_F(PageScripts, SelectListsGiveTheirIndexAndOptionsAndCellsTheirSpan) {
  load("<form><p><select id=\"s\" title=\"T\"><option>A</option><option>B</option><option>C</option></select></p>"
       "</form><script>var s = document.getElementById('s'), c = document.getElementById('c');"
       "var was = s.selectedIndex; s.selectedIndex = 2; var span = c.colSpan; c.colSpan = 3;"
       "c.innerText = [was, s.selectedIndex, s.options.length, s.options[1].innerText, span, c.colSpan,"
       " c.getAttribute('colspan')].join(','); s.selectedIndex = 1.5;</script>");
  EXPECT_EQ(cell(), "0,2,3,B,1,3,3");
  EXPECT_NE(msgs().find("expected integer for selectedIndex\n"), std::string::npos) << msgs();
}

// A change of a select list's entry runs its onchange text; a failing one is a message.
TEST_F(PageScripts, AChangedSelectRunsItsOnchangeText) {
  load("<form><p><select id=\"s\" title=\"T\" onchange=\"document.getElementById('c').innerText = "
       "'picked ' + document.getElementById('s').getAttribute('selectedIndex')\"><option>A</option>"
       "<option>B</option></select></p></form>");
  find_ctx f{nullptr};
  dom_walk(&f, top_->root, [](void* u, dom_node* n) -> int32_t {
    if (n->type != DOM_ELEM || !n->name || strcmp(n->name, "select") != 0) return 0;
    static_cast<find_ctx*>(u)->found = n;
    return 1;
  });
  ASSERT_NE(f.found, nullptr);
  dom_key key;
  dom_key_of_name("selectedIndex", &key);
  dom_attr_set(f.found, &key, "1");
  scr_dom_on_change(f.found);
  EXPECT_EQ(cell(), "picked 1");
  dom_key change;
  dom_key_of_name("onchange", &change);
  dom_attr_set(f.found, &change, "nope()");
  scr_dom_on_change(f.found);
  EXPECT_NE(msgs().find("error parsing onEvent script nope()\n"), std::string::npos) << msgs();
}

// A wrapper kept by the script outlives its document's tree without reaching it.
TEST_F(PageScripts, AWrapperKeptPastItsDocumentReachesNoNode) {
  load("<script>var kept = document.getElementById('c');</script>");
  xhtml_unload(top_);
  top_ = nullptr;
  load("<script>document.getElementById('c').innerText = 'new page';</script>");
  EXPECT_EQ(cell(), "new page");
}

}  // namespace
