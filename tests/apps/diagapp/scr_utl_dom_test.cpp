// Page scripts on the kernel test double: script elements inline and from files, their errors
// as the page's messages, navigator, getElementById and the element texts, the interval timers
// at the periodic updates, new elements, table rows, the style colour and child nodes with the
// deletion of the nodes scripts let go, location writes with their reloads, and the windows of a
// frameset's documents.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diag_xhtml.h"
#include "diagapp.h"
#include "dom_css.h"
#include "dom_xml.h"
#include "fake_fixture.h"
#include "scr_host.h"
#include "scr_utl_dom.h"
#include "xhtml_lay.h"

#include <jsapi.h>
#include <js/GCAPI.h>

namespace {

class PageScripts : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(DIAG_TASK);
    dom_prj_set_scripts(scr_dom_script_elem, scr_dom_doc_end);
  }
  void TearDown() override {
    xhtml_release(&pg_);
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
  // A page of the body's inner text, loaded as the top document.
  void load_body(const std::string& inner) {
    file("/mnt/card0/html/index.htm", "<html><body>" + inner + "</body></html>");
    top_ = xhtml_load("/mnt/card0/html/index.htm");
    ASSERT_NE(top_, nullptr);
  }
  static dom_node* by_id(const dom_doc* d, const char* id) {
    struct ctx {
      const char* id;
      dom_node* found;
    } f{id, nullptr};
    dom_walk(&f, d->root, [](void* u, dom_node* n) -> int32_t {
      auto* c = static_cast<ctx*>(u);
      if (n->type != DOM_ELEM || !dom_find_attr(dom_id_of_name("id"), c->id, n->attr)) return 0;
      c->found = n;
      return 1;
    });
    return f.found;
  }
  // The element children of n by name and text: "tr(td:a,td:b)" for a row of two cells.
  static std::string shape(const dom_node* n) {
    std::string out = n->name ? n->name : "?";
    if (n->text) out += std::string(":") + n->text;
    if (!n->child) return out;
    out += "(";
    const dom_node* c = n->child;
    do {
      if (c != n->child) out += ",";
      out += shape(c);
      c = c->next;
    } while (c && c != n->child);
    return out + ")";
  }
  static uint32_t ring_len(const dom_node* head) {
    uint32_t k = 0;
    for (const dom_node* n = head; n && k < 1000; n = n->next == head ? nullptr : n->next) ++k;
    return k;
  }
  // Collects every wrapper no script holds and lays the page out, which deletes the nodes let go.
  void collect_and_lay_out() {
    JS_GC(scr_task_cx());
    xhtml_layout(&pg_, top_);
  }
  // Runs more text in the document's global, as a script element the parser hands over.
  static void run_more(dom_doc* d, const std::string& text) {
    dom_key key;
    dom_key_of_id(DOM_ID_SCRIPT, &key);
    dom_node* n = dom_node_new(d, nullptr, DOM_ELEM, &key, text.c_str());
    ASSERT_NE(n, nullptr);
    scr_dom_script_elem(d, n);
    dom_node_delete(d, n);
  }
  void run_more(const std::string& text) { run_more(top_, text); }
  std::string msgs_of(const dom_doc* d) const {
    std::string out;
    for (const char* m : d->msgs)
      if (m) out += std::string("[") + m + "]";
    return out;
  }
  dom_doc* top_ = nullptr;
  xhtml_page pg_{0, 0, 700, 500, {}, 0, 0, XHTML_SEL_NONE, 0, nullptr, nullptr};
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

// insertRow places its row before the index-th row or after the last; a new cell is made outside
// the tree and appended; lastChild is the last child. The layout shows the rows in that order.
TEST_F(PageScripts, NewRowsAndCellsGoWhereTheScriptPutsThem) {
  load_body("<table id=\"t\"><tr><td>old</td></tr></table><script>var t = document.getElementById('t');"
            "var first = t.insertRow(0), last = t.insertRow(7), mid = t.insertRow(2);"
            "var td = document.createElement('td'); td.innerText = 'new'; first.appendChild(td);"
            "last.appendChild(document.createElement('td')).innerText = 'end';"
            "mid.appendChild(document.createElement('td')).innerText = 'mid';"
            "t.lastChild.lastChild.innerText += '!';</script>");
  EXPECT_EQ(msgs(), "");
  EXPECT_EQ(shape(by_id(top_, "t")), "table(tr(td:new),tr(td:old),tr(td:mid),tr(td:end!))");
  EXPECT_TRUE(top_->flags & XHTML_DOC_CHANGED);
  ASSERT_EQ(xhtml_layout(&pg_, top_), DOM_OK);
  std::vector<std::string> cells;
  int16_t last_y = -1;
  for (xhtml_item* it = pg_.stat; it; it = it->next == pg_.stat ? nullptr : it->next) {
    if (it->type != XHTML_FLD_CELL) continue;
    cells.push_back(it->text);
    EXPECT_GT(it->y, last_y) << it->text;
    last_y = it->y;
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"new", "old", "mid", "end!"}));
}

TEST_F(PageScripts, ElementTableAndChildNodeErrorsAreTheirMessages) {
  struct row {
    const char* script;
    const char* msg;
  };
  const row rows[] = {
      {"document.createElement('blink')", "unsupported element name blink\n"},
      {"document.createElement()", "invalid args 0 to getElementById\n"},
      {"t.insertRow(-1)", "invalid insertRow index\n"},
      {"t.insertRow('a')", "invalid args 1 to insertRow\n"},
      {"t.appendChild()", "invalid args 0 to appendChild\n"},
      {"t.appendChild({})", "invalid args 1 to appendChild\n"},
      {"t.appendChild(t)", "invalid node\n"},
      {"t.lastChild.lastChild.appendChild(t)", "invalid node\n"},
      {"t.removeChild(t.lastChild.lastChild)", "node not a child\n"},
      {"t.removeChild(1, 2)", "invalid args 2 to removeChild\n"},
      // A chain of elements is refused before it grows deeper than the tree's walks reach.
      {"var p = document.createElement('p'); for (var i = 0; i != 100; i++) {"
       " var q = document.createElement('p'); q.appendChild(p); p = q; }",
       "invalid node\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.script);
    xhtml_unload(top_);
    load_body(std::string("<table id=\"t\"><tr><td>old</td></tr></table><script>var t = document.getElementById('t');") +
              r.script + "</script>");
    EXPECT_NE(msgs().find(r.msg), std::string::npos) << msgs();
    EXPECT_EQ(shape(by_id(top_, "t")), "table(tr(td:old))");
  }
}

// style.color sets the inline colour in place of the one before; an unknown name keeps it and
// leaves the colour message. Reading the member gives nothing. The cell is drawn red.
TEST_F(PageScripts, StyleColorIsTheCellsInlineColour) {
  load_body("<table><tr><td id=\"c\">x</td></tr></table><script>var c = document.getElementById('c');"
            "c.style.color = 'blue'; c.style.color = 'red'; c.style.color = 'mauve';"
            "c.innerText = String(c.style.color);</script>");
  const dom_node* c = by_id(top_, "c");
  ASSERT_NE(c->style, nullptr);
  EXPECT_EQ(c->style->next, c->style) << "one colour";
  EXPECT_EQ(c->style->kind, DOM_CSS_COLOR);
  EXPECT_EQ(c->style->value[2], 255);
  EXPECT_EQ(c->style->value[0], 0);
  EXPECT_EQ(std::string(c->text), "undefined");
  EXPECT_NE(msgs().find("unknown css color mauve\n"), std::string::npos) << msgs();
  ASSERT_EQ(xhtml_layout(&pg_, top_), DOM_OK);
  bool seen = false;
  for (xhtml_item* it = pg_.stat; it; it = it->next == pg_.stat ? nullptr : it->next)
    if (it->type == XHTML_FLD_CELL) {
      EXPECT_EQ(it->attr & 0x1F, 8u) << "red in the palette";
      seen = true;
    }
  EXPECT_TRUE(seen);
}

// A removed row goes out of the tree at once and the page is laid out again; the row is deleted
// once no wrapper holds it, its kept cell only when that wrapper goes too (checked for use after
// free and leaks under AddressSanitizer); created elements never appended go the same way.
TEST_F(PageScripts, NodesTakenOutOrMadeAreDeletedOnceNoWrapperHoldsThem) {
  load_body("<table id=\"t\"><tr><td>a</td></tr><tr><td>b</td></tr></table><script>"
            "var t = document.getElementById('t'); var row = t.lastChild, cell = row.lastChild;</script>");
  ASSERT_EQ(xhtml_layout(&pg_, top_), DOM_OK);
  ASSERT_FALSE(top_->flags & XHTML_DOC_CHANGED);
  run_more("var back = t.removeChild(row); var same = back === row; row = back = null;"
           "document.createElement('td'); document.createElement('tr').appendChild(document.createElement('td'));");
  EXPECT_EQ(msgs(), "");
  EXPECT_EQ(shape(by_id(top_, "t")), "table(tr(td:a))");
  EXPECT_TRUE(top_->flags & XHTML_DOC_CHANGED) << "the removal is shown at the next update";
  EXPECT_EQ(ring_len(top_->detached), 3u);
  collect_and_lay_out();
  ASSERT_EQ(ring_len(top_->detached), 1u) << "only the kept cell";
  EXPECT_EQ(shape(top_->detached), "td:b");
  // The kept cell is still reachable, then let go.
  ASSERT_FALSE(top_->flags & XHTML_DOC_CHANGED);
  run_more("var kept = cell.innerText; t.appendChild(document.createElement('tr')); cell = null;");
  EXPECT_EQ(msgs(), "");
  EXPECT_EQ(shape(by_id(top_, "t")), "table(tr(td:a),tr)");
  EXPECT_TRUE(top_->flags & XHTML_DOC_CHANGED) << "the appended row is shown at the next update";
  collect_and_lay_out();
  EXPECT_EQ(top_->detached, nullptr);
  EXPECT_FALSE(top_->flags & XHTML_DOC_CHANGED);
}

// A location write names the page beside the document or from the root; the document keeps its
// tree until the periodic update reloads it from the new path, with its scripts run afresh.
TEST_F(PageScripts, ALocationWriteReloadsTheDocumentFromTheNewPathAtTheUpdate) {
  file("/mnt/card0/html/sub/next.htm",
       "<html><body><table><tr><td id=\"n\">next</td></tr></table>"
       "<script>document.getElementById('n').innerText += ' from ' + location;</script></body></html>");
  load_body("<table><tr><td id=\"c\">x</td></tr></table><script>document.getElementById('c').innerText = location;"
            "location = 7; location = 'sub/next.htm';</script>");
  EXPECT_EQ(std::string(by_id(top_, "c")->text), "/mnt/card0/html/index.htm");
  EXPECT_EQ(std::string(top_->path), "/mnt/card0/html/sub/next.htm");
  EXPECT_TRUE(top_->flags & DOM_F_NEW_PATH);
  EXPECT_EQ(xhtml_reload_marked(top_), 1u);
  EXPECT_EQ(by_id(top_, "c"), nullptr);
  ASSERT_NE(by_id(top_, "n"), nullptr);
  EXPECT_EQ(std::string(by_id(top_, "n")->text), "next from /mnt/card0/html/sub/next.htm");
  EXPECT_FALSE(top_->flags & DOM_F_NEW_PATH);
  EXPECT_TRUE(top_->flags & XHTML_DOC_CHANGED);
  EXPECT_EQ(xhtml_reload_marked(top_), 0u);
  // From the root as it stands; too long a name is refused and nothing changes.
  run_more("location = '/mnt/card0/html/index.htm';");
  EXPECT_EQ(std::string(top_->path), "/mnt/card0/html/index.htm");
  run_more("location = '" + std::string(130, 'a') + "';");
  EXPECT_NE(msgs().find("invalid location aaaa"), std::string::npos) << msgs();
  EXPECT_EQ(std::string(top_->path), "/mnt/card0/html/index.htm");
  EXPECT_EQ(xhtml_reload_marked(top_), 1u);
  EXPECT_NE(by_id(top_, "c"), nullptr);
}

// A frameset's documents reach each other's windows: parent (the top's parent is itself) and
// frames[n] (null past the last frame, the frames object for any other name); a node of another
// document is not appended; a frame's location reloads that frame from its own directory.
TEST_F(PageScripts, FramesReachEachOthersWindowsAndAFrameReloadsAlone) {
  file("/mnt/card0/html/index.htm",
       "<html><frameset><frame src=\"a/one.htm\"/><frame src=\"two.htm\"/></frameset>"
       "<script>var top_ok = (parent === window) + (frames[0] === null) == 2;</script></html>");
  file("/mnt/card0/html/a/one.htm", "<html><body><table><tr><td id=\"a\">one</td></tr></table></body></html>");
  file("/mnt/card0/html/a/three.htm", "<html><body><table><tr><td id=\"t\">three</td></tr></table></body></html>");
  file("/mnt/card0/html/two.htm",
       "<html><body><table><tr><td id=\"b\">two</td></tr></table><script>"
       "var f = parent.frames, one = f[0];"
       "one.document.getElementById('a').innerText = 'set by two';"
       "document.getElementById('b').innerText = [parent.parent === parent, f[1] === window, f[2] === null,"
       " f.other === f, parent.top_ok].join(',');"
       "f[0] = 5;"
       "one.location = 'three.htm';"
       "document.getElementById('b').appendChild(one.document.getElementById('a'));"
       "</script></body></html>");
  top_ = xhtml_load("/mnt/card0/html/index.htm");
  ASSERT_NE(top_, nullptr);
  dom_doc* one = top_->children;
  ASSERT_NE(one, nullptr);
  dom_doc* two = one->next;
  ASSERT_NE(two, one);
  EXPECT_EQ(std::string(by_id(two, "b")->text), "true,true,true,true,true");
  EXPECT_EQ(std::string(by_id(one, "a")->text), "set by two");
  EXPECT_NE(msgs_of(two).find("invalid node\n"), std::string::npos) << msgs_of(two);
  EXPECT_EQ(std::string(one->path), "/mnt/card0/html/a/three.htm");
  EXPECT_EQ(xhtml_reload_marked(top_), 1u);
  EXPECT_EQ(top_->children, one) << "the frame document stays, reloaded";
  EXPECT_NE(by_id(one, "t"), nullptr);
  EXPECT_NE(by_id(two, "b"), nullptr);
  ASSERT_EQ(xhtml_layout(&pg_, top_), DOM_OK);
  EXPECT_EQ(pg_.frame_cnt, 3);
}

// What a script gets is a Node object on the element's own class object (a select's, a table's or
// a cell's) on its HTMLElement object; each of them reaches the node.
TEST_F(PageScripts, AWrapperIsANodeOnItsElementClassOnAnHtmlElement) {
  const char NODE[] = "appendChild,lastChild,removeChild";
  const char ELEM[] = "className,getAttribute,innerHTML,innerText,setAttribute,style";
  load_body("<form><p><select id=\"s\" title=\"T\"><option>A</option></select></p></form>"
            "<table id=\"t\"><tr><td id=\"c\" colspan=\"2\">x</td></tr></table><script>"
            "function chain(o) { var names = []; for (var k = 0; k != 5; k++, o = Object.getPrototypeOf(o)) {"
            " if (!o || o === Object.prototype) break; names.push(Object.getOwnPropertyNames(o).sort().join(',')); }"
            " return names.join('/'); }"
            "var c = document.getElementById('c');"
            "c.innerText = [chain(document.getElementById('s')), chain(document.getElementById('t')), chain(c),"
            " Object.getPrototypeOf(c).colSpan, Object.getPrototypeOf(Object.getPrototypeOf(c)).getAttribute('id'),"
            " 'insertRow' in c, typeof document.getElementById('t').insertRow].join('|');</script>");
  EXPECT_EQ(msgs(), "");
  EXPECT_EQ(std::string(by_id(top_, "c")->text),
            std::string(NODE) + "/options,selectedIndex/" + ELEM + "|" + NODE + "/insertRow/" + ELEM + "|" + NODE +
                "/colSpan/" + ELEM + "|2|c|false|function");
}

}  // namespace
