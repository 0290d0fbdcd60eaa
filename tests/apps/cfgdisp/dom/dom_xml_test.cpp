// The document parser and its tree: the tokenizer's work area and events, documents read in
// chunks of every size into the same tree or refused with their messages, the names kept or
// skipped, trimming, the tree's operations, and memory running out at every allocation of a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_test_io.h"
#include "dom_xml.h"

namespace {

// Feeds the tokenizer and the document loader from memory and compares what comes back with
// literal events, dumps and messages. The document tests store their text in the file table under
// this path, where the open callback looks before it tries the host's disk. The tokenizer tests
// bypass the loader and collect callbacks in an events object. Each document loaded must be
// deleted by its test, since the fixture counts the blocks left at the end.
const char PATH[] = "/mnt/card0/cfg/upload.xml";

class DomXml : public ::testing::Test {
 protected:
  void SetUp() override { domt::reset(); }
  // Runs after each test body, so a document that a test forgets to delete shows up here as blocks
  // still held.
  void TearDown() override { EXPECT_TRUE(domt::io().live.empty()) << domt::io().live.size() << " blocks not freed"; }

  // Loads text as the document at PATH with the flags, in chunks of the size.
  dom_doc* load(const std::string& text, uint32_t flags, uint32_t chunk, int32_t* result) {
    // Replaces the text of the previous load, so one test can load many documents under the same
    // path.
    domt::io().files[PATH] = text;
    const dom_io_ops o = domt::ops();
    dom_doc* d = dom_doc_create(&o, flags);
    EXPECT_NE(d, nullptr);
    *result = dom_doc_load(d, PATH, chunk);
    // The caller owns the document even when the load failed: its messages are still to be read,
    // and it must be deleted afterwards.
    return d;
  }
};

// ---- the tokenizer ----

struct events {
  std::vector<std::string> seen;
};

// The text comes with a length, so the string is built from both instead of relying on a
// terminator.
void ev_text(dom_xml_prs* p, const char* t, uint32_t n) {
  static_cast<events*>(dom_xml_prs_user(p))->seen.push_back("text " + std::string(t, n));
}
void ev_end(dom_xml_prs* p, const char* name) { static_cast<events*>(dom_xml_prs_user(p))->seen.push_back("end " + std::string(name)); }
// The pairs lie flat, name at 2i and value at 2i + 1, and cnt counts pairs, not pointers. A null
// value, which is how b="" arrives, is written as (null) because a string cannot be built from
// null.
void ev_start(dom_xml_prs* p, const char* name, const char* const* pairs, uint32_t cnt) {
  std::string s = "start " + std::string(name);
  for (uint32_t i = 0; i < cnt; ++i) s += " " + std::string(pairs[2 * i]) + "=" + (pairs[2 * i + 1] ? pairs[2 * i + 1] : "(null)");
  static_cast<events*>(dom_xml_prs_user(p))->seen.push_back(s);
}

TEST(DomXmlPrs, WorkAreaHoldsStateStackAttributesAndA770ByteTextBuffer) {
  // The 8 spare bytes keep the row with offset 1 inside the array while it still claims the full
  // size.
  alignas(8) static uint8_t work[DOM_PRS_WORK + 8];
  events e;
  dom_xml_setup s = {&e, DOM_PRS_MAX_ATTRS, DOM_PRS_MAX_OPEN, ev_text, ev_end, ev_start, work, DOM_PRS_WORK};
  dom_xml_prs* p = dom_xml_prs_create(&s);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(dom_xml_prs_text_room(p), 770u);
  dom_xml_prs_free(p);
  // Creation refuses a work area out of line, no open elements, a size below 180 and fewer than
  // 20 bytes left for text.
  const struct {
    // The columns put max_open before max_attrs, the reverse of the setup's initializer. The row
    // of 179 bytes asks for one open element and no attributes, which at 120 / 30 = 4 bytes an
    // element needs only 140 + 4 and leaves 35 for text, so it is the lower limit of 180 that
    // refuses it.
    uint32_t off, max_open, max_attrs, size;
  } bad[] = {{1, 30, 30, DOM_PRS_WORK}, {0, 0, 30, DOM_PRS_WORK}, {0, 1, 0, 179}, {0, 30, 30, 140 + 120 + 240 + 19}};
  for (const auto& b : bad) {
    // Starts from a copy of the accepted setup, so that only the four values of the row can cause
    // the refusal.
    dom_xml_setup t = s;
    t.work = work + b.off;
    t.max_open = b.max_open;
    t.max_attrs = b.max_attrs;
    t.work_size = b.size;
    EXPECT_EQ(dom_xml_prs_create(&t), nullptr) << b.off << " " << b.max_open << " " << b.size;
  }
  // The other side of the last refused row: 140 + 120 + 240 = 500 bytes come before the text, so
  // 519 leaves 19 and fails while 520 leaves 20 and passes.
  s.work_size = 140 + 120 + 240 + 20;
  EXPECT_NE(dom_xml_prs_create(&s), nullptr);
}

TEST(DomXmlPrs, EventsOfTagsAttributesTextAndEmptyElements) {
  alignas(8) static uint8_t work[DOM_PRS_WORK];
  const std::string doc =
      "<?xml version=\"1.0\"?><!DOCTYPE html><!-- a - comment -->"
      "<tr a = 'x' b=\"\" >t1<hr/>t2<td colspan=\"2\"/><!---->x</tr >";
  // Chunks of 1 split each tag, comment and name at every byte; the last size gives the whole
  // document in one call.
  for (uint32_t chunk : {1u, 2u, 5u, static_cast<uint32_t>(doc.size())}) {
    events e;
    dom_xml_setup s = {&e, DOM_PRS_MAX_ATTRS, DOM_PRS_MAX_OPEN, ev_text, ev_end, ev_start, work, DOM_PRS_WORK};
    dom_xml_prs* p = dom_xml_prs_create(&s);
    int32_t r = 0;
    for (size_t at = 0; at < doc.size(); at += chunk) {
      const uint32_t n = static_cast<uint32_t>(std::min<size_t>(chunk, doc.size() - at));
      // The last argument is true only for the chunk that reaches the end. Or-ing the results
      // keeps an early error visible even if a later call returns 0.
      r |= dom_xml_prs_feed(p, doc.data() + at, n, at + n >= doc.size());
    }
    EXPECT_EQ(r, 0) << dom_xml_prs_error_text(p);
    // Text may come in pieces; joined, it is as written.
    std::vector<std::string> joined;
    for (const std::string& ev : e.seen) {
      // Merges a text event into the one before it, dropping the 5 characters of its prefix. In
      // chunks of 1, t1 may arrive as t and 1, and both forms must compare equal.
      if (ev.rfind("text ", 0) == 0 && !joined.empty() && joined.back().rfind("text ", 0) == 0)
        joined.back() += ev.substr(5);
      else
        joined.push_back(ev);
    }
    EXPECT_EQ(joined, (std::vector<std::string>{"start tr a=x b=(null)", "text t1", "start hr", "end hr", "text t2",
                                                "start td colspan=2", "end td", "text x", "end tr"}))
        << "chunk " << chunk;
  }
}

// ---- documents and their messages ----

struct doc_case {
  const char* what;
  std::string text;
  // In the cases below, 1 trims and drops unknown names, 0 leaves the text untrimmed, and 4 keeps
  // unknown names.
  uint32_t flags;
  int32_t result;
  // A star stands for a tree that is not compared; the load must still succeed without messages.
  std::string tree;   // the dump, or the first message when the load fails
};

std::string nested(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<p>";
  for (int i = 0; i < n; ++i) s += "</p>";
  return s;
}

// Gives each attribute its own name, a0, a1 and so on. None is a name the table knows, so the
// cases using it pass flag 4 to keep them.
std::string many_attrs(int n) {
  std::string s = "<td";
  for (int i = 0; i < n; ++i) s += " a" + std::to_string(i) + "='1'";
  return s + "/>";
}

TEST_F(DomXml, DocumentsInChunksOfEverySizeGiveOneTreeOrOneMessage) {
  // The tail of each parse error. The text in the quotes is cut at 79 characters: "element name
  // too long " takes 22, leaving 57 of the 800 n's. With the opening 7 characters, the closing
  // quote and this tail of 46 that makes 133, and the message as a whole is cut at 127.
  const std::string at = std::string(" while parsing file ") + PATH + "\n";
  const doc_case cases[] = {
      {"a closed by /b", "<p>x</b>", 1, -15, "error \"wrong closing element /b expected p\n\"" + at},
      {"an end tag with nothing open", "</p>", 1, -15, "error \"wrong closing element /p\n\"" + at},
      {"td with colspan 2", "<td colspan=\"2\">x</td>", 1, 0, "td colspan='2' {x}\n"},
      {"an unquoted value", "<td colspan=2></td>", 1, -15, "error \"expected \" or ' after attribute colspan\n\"" + at},
      {"hr empty", "<body><hr/></body>", 1, 0, "body\n  hr\n"},
      {"unknown elements dropped with what they hold", "<html><foo><p>x</p></foo></html>", 1, 0, "html\n"},
      {"unknown names kept", "<foo x='1'><p>y</p></foo>", 4, 0, "foo#63 x='1'\n  p {y}\n"},
      {"an unknown element at the top dropped too", "<foo><p>y</p></foo><hr/>", 1, 0, "hr\n"},
      {"unknown attributes dropped", "<p x='1' id='2'/>", 1, 0, "p id='2'\n"},
      {"trimmed at both ends only", "<p> a <!--c--> b </p>", 1, 0, "p {a  b}\n"},
      {"untrimmed", "<p> a <!--c--> b </p>", 0, 0, "p { a  b }\n"},
      {"whitespace only is no text", "<p>  \n </p>", 1, 0, "p\n"},
      {"text around children is joined", "<p>a<hr/>b</p>", 1, 0, "p {ab}\n  hr\n"},
      {"ends inside an element", "<p>x", 1, -15, "error \"\"" + at},
      {"ends inside a tag", "<p", 1, -15, "error \"\"" + at},
      {"thirty nested", nested(30), 1, 0, "*"},
      {"thirty-one nested", nested(31), 1, -15, "error \"too many open elements p\n\"" + at},
      {"thirty attributes", many_attrs(30), 4, 0, "*"},
      {"thirty-one attributes", many_attrs(31), 4, -15, "error \"too many attributes td\n\"" + at},
      {"an invalid element name", "<1p/>", 1, -15, "error \"invalid element name 1p\n\"" + at},
      {"whitespace after <", "< p/>", 1, -15, "error \"expected nonwhitespace after '<' \n\"" + at},
      {"an invalid attribute name", "<p -x='1'/>", 1, -15, "error \"invalid attribute name -x\n\"" + at},
      {"no = after a name", "<p id '1'/>", 1, -15, "error \"expected = after attribute id\n\"" + at},
      {"a name without = at the end", "<p id='1' title/>", 1, 0, "p id='1'\n"},
      {"a tag longer than the text buffer", "<p id='" + std::string(800, 'v') + "'/>", 1, -15,
       "error \"not enough memory for attributes p\n\"" + at},
      {"a name longer than the text buffer", "<" + std::string(800, 'n') + "/>", 1, -15,
       ("error \"element name too long " + std::string(79 - 22, 'n') + "\"" + at).substr(0, 127)},   // cut at 127
      {"top-level siblings", "<p>a</p><hr/>", 1, 0, "p {a}\nhr\n"},
      {"a declaration and a document type", "<?xml version='1.0'?>\n<!DOCTYPE html>\n<html><body/></html>", 1, 0,
       "html\n  body\n"},
  };
  for (const doc_case& c : cases) {
    // The result and the message must not depend on where a chunk ends. Even at 256 the names and
    // values of 800 characters span several chunks.
    for (uint32_t chunk : {1u, 3u, 7u, 256u}) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      int32_t r = 0;
      dom_doc* d = load(c.text, c.flags, chunk, &r);
      EXPECT_EQ(r, c.result);
      if (c.result == 0) {
        if (c.tree != "*") {
          EXPECT_EQ(domt::dump(d), c.tree);
        }
        EXPECT_TRUE(domt::msgs(d).empty());
      } else {
        // A fatal failure here leaves the test before the document is deleted, so the fixture then
        // reports its blocks too.
        ASSERT_FALSE(domt::msgs(d).empty());
        EXPECT_EQ(domt::msgs(d)[0], c.tree);
      }
      dom_doc_delete(d);
    }
  }
}

TEST_F(DomXml, NamesIdsAndDepths) {
  int32_t r = 0;
  dom_doc* d = load("<table><tr><td colspan='2'>x</td></tr></table>", 1, 256, &r);
  ASSERT_EQ(r, 0);
  // Goes from table to tr to td; the root has depth 0, which makes td 2.
  dom_node* td = d->root->child->child;
  EXPECT_EQ(d->root->id, 52);
  EXPECT_EQ(td->id, DOM_ID_TD);
  EXPECT_EQ(td->depth, 2u);
  EXPECT_EQ(td->attr->id, DOM_ID_COLSPAN);
  EXPECT_STREQ(td->attr->text, "2");
  EXPECT_EQ(td->attr->parent, td);
  EXPECT_EQ(td->doc, d);
  dom_doc_delete(d);
  // The look-up: exact and case-sensitive; the first row beyond the name's first letter ends it.
  const struct {
    const char* name;
    // 63 is the answer for a name not found, while 0 is a real id (airframe), so an id must not be
    // tested for truth.
    uint8_t id;
  } names[] = {{"airframe", 0}, {"width", 62}, {"selectedIndex", 47}, {"selectedindex", 63}, {"P", 63},
               {"", 63},        {"zz", 63},    {"time_since_last_pkt", 56}, {"__INVAL_STR_ID", 63}};
  for (const auto& n : names) EXPECT_EQ(dom_id_of_name(n.name), n.id) << n.name;
  EXPECT_EQ(dom_id_of_name(nullptr), 63);
  // An id beyond the table gives a placeholder name, and looking that name up gives 63 again, not
  // a row.
  EXPECT_STREQ(dom_name_of_id(200), "__INVAL_STR_ID");
  EXPECT_EQ(dom_strcmp("a", nullptr), 1);
  EXPECT_EQ(dom_strcmp("abc", "abc"), 0);
  // The sign is the reverse of strcmp's: -1 when the first string ranks higher. Bytes compare as
  // unsigned, so 0xE9 (233) ranks above 0x01 in the last check.
  EXPECT_EQ(dom_strcmp("abd", "abc"), -1);
  EXPECT_EQ(dom_strcmp("abc", "abd"), 1);
  EXPECT_EQ(dom_strcmp("ab\xe9", "ab\x01"), -1);
}

TEST_F(DomXml, OpenFailureAndPaths) {
  const dom_io_ops o = domt::ops();
  dom_doc* d = dom_doc_create(&o, 0);
  EXPECT_EQ(d->flags, uint32_t{DOM_F_PATH});
  // The -2 is the open callback's own result handed through. It needs the path to be absent from
  // the host's disk as well, because the callback falls back to it.
  EXPECT_EQ(dom_doc_load(d, "/mnt/card0/none.xml", 64), -2);
  ASSERT_EQ(domt::msgs(d).size(), 1u);
  EXPECT_EQ(domt::msgs(d)[0], "could not open file /mnt/card0/none.xml\n");
  EXPECT_EQ(dom_doc_load(d, nullptr, 64), DOM_EINVAL);
  EXPECT_EQ(dom_doc_load(d, "x", 0), DOM_EINVAL);
  char buf[128];
  // The directory comes from the load that failed to open; the two refused calls since then have
  // not replaced it.
  EXPECT_EQ(dom_rel_path(d, "style.css", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "/mnt/card0/style.css");
  ASSERT_EQ(dom_doc_set_path(d, "C:\\cfg\\a.xml"), 0);
  EXPECT_EQ(dom_rel_path(d, "b.css", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "C:\\cfg\\b.css");
  ASSERT_EQ(dom_doc_set_path(d, "plain.xml"), 0);
  EXPECT_EQ(dom_rel_path(d, "b.css", buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "b.css");
  // The path has no directory now, so only the name counts: 127 characters and the terminator fill
  // the 128 bytes, and one more is refused and leaves the buffer empty.
  EXPECT_EQ(dom_rel_path(d, std::string(127, 'n').c_str(), buf, sizeof buf), 0);
  EXPECT_EQ(dom_rel_path(d, std::string(128, 'n').c_str(), buf, sizeof buf), DOM_ENOMEM);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(dom_rel_path(d, "b", buf, 1), DOM_ENOMEM);
  EXPECT_EQ(dom_rel_path(nullptr, "b", buf, sizeof buf), DOM_EINVAL);
  // Five messages are kept; the sixth finds no slot.
  dom_doc_clear(d, true);
  // Needs the clearing just before it, since the failed open already holds one of the five slots.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dom_doc_msg(d, "m%d", i), 0);
  EXPECT_EQ(dom_doc_msg(d, "m%d", 5), DOM_EFULL);
  EXPECT_EQ(domt::msgs(d).back(), "m4");
  EXPECT_EQ(dom_doc_msg(d, "%s", std::string(300, 'y').c_str()), DOM_EFULL);
  dom_doc_clear(d, true);
  EXPECT_EQ(dom_doc_msg(d, "%s", std::string(300, 'y').c_str()), 0);
  // An overlong message is cut to 127 characters, not refused; the same call above failed only
  // because the slots were full.
  EXPECT_EQ(domt::msgs(d)[0].size(), 127u);
  dom_doc_delete(d);
}

// Attributes are visited as nodes too, so they appear as name=value like elements with text.
// Returning 7 at hr lets the test see both that the walk stops and that the value comes back.
int32_t record_visit(void* user, dom_node* n) {
  auto* seen = static_cast<std::vector<std::string>*>(user);
  seen->push_back(n->text ? std::string(n->name) + "=" + n->text : std::string(n->name));
  return n->id == DOM_ID_HR ? 7 : 0;
}

TEST_F(DomXml, TreeOperations) {
  int32_t r = 0;
  dom_doc* d = load("<body id='b'><p id='1'>x</p><p id='2'>y</p><hr/><p>z</p></body><title/>", 1, 256, &r);
  ASSERT_EQ(r, 0);
  dom_node* body = d->root;
  // The walk: node, its attributes, its children; a non-zero visit ends it with its result.
  std::vector<std::string> seen;
  EXPECT_EQ(dom_walk(&seen, body, record_visit), 7);
  EXPECT_EQ(seen, (std::vector<std::string>{"body", "id=b", "p=x", "id=1", "p=y", "id=2", "hr"}));
  // Finding by name and value.
  dom_key p;
  dom_key_of_id(DOM_ID_P, &p);
  // The search starts at the first child and goes on through its siblings: the first p holds x, so
  // the second is returned.
  dom_node* second = dom_find(&p, "y", body->child);
  ASSERT_NE(second, nullptr);
  // A null value matches whatever text the attribute has.
  EXPECT_STREQ(dom_find_attr(29, nullptr, second->attr)->text, "2");
  EXPECT_EQ(dom_find(&p, "none", body->child), nullptr);
  EXPECT_EQ(dom_find_attr(DOM_ID_UNKNOWN, nullptr, body->child), nullptr);
  // Setting an attribute replaces its value; an empty value leaves it without text.
  dom_key id;
  dom_key_of_id(29, &id);
  dom_node* a = dom_attr_set(second, &id, "22");
  EXPECT_STREQ(a->text, "22");
  // The node itself stays in the list; only its text goes.
  EXPECT_EQ(dom_attr_set(second, &id, ""), a);
  EXPECT_EQ(a->text, nullptr);
  dom_key unnamed{DOM_ID_UNKNOWN, nullptr};
  EXPECT_EQ(dom_attr_set(second, &unnamed, "v"), nullptr);
  EXPECT_STREQ(dom_node_append_text(second, "zz", 2), "yzz");
  EXPECT_STREQ(dom_node_append_text(second, "q", 0), "yzz");
  // A retained node is detached instead of freed, and freed with the document.
  second->retain = 1;
  dom_node_delete(d, second);
  EXPECT_EQ(dom_node_is_detached(second), 1);
  EXPECT_EQ(dom_list_has(body->child, second), 0);
  EXPECT_EQ(second->parent, nullptr);
  // A new element at the top goes after the root.
  dom_node* extra = dom_doc_new_elem(d, nullptr, DOM_ELEM, "frag", "t");
  EXPECT_EQ(d->root, body);
  // Sibling lists are circular, so the first node's prev is the last one: the new element stands
  // at the end of the top level, behind title.
  EXPECT_EQ(d->root->prev, extra);
  EXPECT_EQ(extra->id, 19);
  // Moves the element from depth 0 to 1 and puts it last among the children of body.
  dom_node_add_child(body, extra);
  EXPECT_EQ(extra->depth, 1u);
  EXPECT_EQ(body->child->prev, extra);
  dom_doc_delete(d);
}

uint32_t g_scripts = 0, g_cleanups = 0;
void on_script(dom_doc*, dom_node* n) { g_scripts += n->id == DOM_ID_SCRIPT; }
void on_cleanup(dom_doc*) { ++g_cleanups; }

TEST_F(DomXml, ScriptElementsGoToTheirHookAndTheCleanUpRunsOnlyWithIt) {
  // The counters are globals that the fixture's reset does not touch.
  g_scripts = g_cleanups = 0;
  domt::io().files[PATH] = "<html><script>a</script><body><script/></body></html>";
  // Builds the callback table by hand because load() offers no way to add the hooks.
  dom_io_ops o = domt::ops();
  o.cleanup = on_cleanup;
  dom_doc* d = dom_doc_create(&o, 1);
  ASSERT_EQ(dom_doc_load(d, PATH, 16), 0);
  EXPECT_EQ(g_scripts, 0u);
  dom_doc_delete(d);
  EXPECT_EQ(g_cleanups, 0u);
  // Only now does the clean-up run on deletion: the first document had the same clean-up callback
  // but no script hook. Both script elements count, the empty nested one included.
  o.script = on_script;
  d = dom_doc_create(&o, 1);
  ASSERT_EQ(dom_doc_load(d, PATH, 16), 0);
  EXPECT_EQ(g_scripts, 2u);
  dom_doc_delete(d);
  EXPECT_EQ(g_cleanups, 1u);
}

// Memory that runs out at any allocation of a load: the load answers -26 (or, when the failing
// allocation is one it can do without, loads), and nothing is lost once the document is deleted.
TEST_F(DomXml, MemoryRunningOutAtEveryAllocationOfALoad) {
  const std::string text = "<html><head><title>t</title></head><body><foo>skip</foo><p id='1'>a b</p><hr/></body></html>";
  int64_t total = 0;
  {
    int32_t r = 0;
    dom_doc* d = load(text, 1, 9, &r);
    ASSERT_EQ(r, 0);
    // Read before the deletion, after a load in which nothing failed, so it counts the allocations
    // of creation and load together.
    total = domt::io().allocs;
    dom_doc_delete(d);
  }
  // The count runs on across documents and must return to 0 before each round; otherwise the limit
  // n would be reached too early.
  domt::io().allocs = 0;
  // With n, allocations 0 to n - 1 succeed and all later ones fail. Starting at 0 would refuse the
  // very first one, and load() expects a document to be created.
  for (int64_t n = 1; n < total; ++n) {
    SCOPED_TRACE(n);
    domt::io().fail_from = n;
    int32_t r = 0;
    dom_doc* d = load(text, 1, 9, &r);
    EXPECT_TRUE(r == DOM_ENOMEM || r == 0) << r;
    dom_doc_delete(d);
    // Checked in each round, so that a lost block is reported with the n that caused it.
    EXPECT_TRUE(domt::io().live.empty());
    domt::io().fail_from = -1;
    domt::io().allocs = 0;
  }
}

}  // namespace
