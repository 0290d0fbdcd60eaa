// The style sheets a document links: which links are read, the rules and declarations of the
// sheets, the splitter's and the rule parser's errors and messages, and the same sheets read by
// python3-tinycss2 and the colour names checked against python3-webcolors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dom_css.h"
#include "dom_test_io.h"
#include "host_files.h"

namespace {

// Both paths are keys of the in-memory file map that load() fills. They share one folder, so the
// href "page.css" in DOC resolves to SHEET.
const char DOC[] = "/mnt/card0/cfg/page.xhtml";
const char SHEET[] = "/mnt/card0/cfg/page.css";

// The arguments go into single-quoted attributes as they are, so a value holding a single quote
// would end its attribute early.
std::string link_doc(const char* href, const char* type = "text/css", const char* rel = "stylesheet") {
  return std::string("<html><head><link rel='") + rel + "' type='" + type + "' href='" + href +
         "'/></head><body><p>x</p></body></html>";
}

// The rules as text: element id, class, then kind:b0,b1,b2,b3 per declaration.
std::string rules_text(const dom_doc* d) {
  std::string out;
  // Rules, and the declarations under each rule, form circular lists: the last entry points back
  // to the head. Hence the null test first, then a do-while that stops on reaching the head again.
  // A document without rules gives an empty string.
  if (const dom_css_rule* r = d->rules) do {
      out += std::to_string(r->elem);
      if (r->cls) out += "." + std::string(r->cls);
      if (const dom_css_decl* c = r->decls) do {
          char b[40];
          // For p{color:red} this gives " 0:0,0,255,1": kind 0, then blue, green, red and a fourth
          // byte of 1. A width puts its low byte first, so 50px gives " 4:50,0,0,0".
          snprintf(b, sizeof b, " %u:%u,%u,%u,%u", c->kind, c->value[0], c->value[1], c->value[2], c->value[3]);
          out += b;
          c = c->next;
        } while (c != r->decls);
      out += "\n";
      r = r->next;
    } while (r != d->rules);
  return out;
}

class DomCss : public ::testing::Test {
 protected:
  void SetUp() override { domt::reset(); }
  // Runs after each test, so a test has to delete every document it loads or it fails here.
  void TearDown() override { EXPECT_TRUE(domt::io().live.empty()); }
  // Stores both files before loading and hands the result out through r, because the document is
  // still needed after a failed load: the tests read its rules and messages. The caller deletes
  // the returned document.
  dom_doc* load(const std::string& doc, const std::string& sheet, int32_t* r) {
    domt::io().files[DOC] = doc;
    domt::io().files[SHEET] = sheet;
    const dom_io_ops o = domt::ops();
    dom_doc* d = dom_doc_create(&o, 1);
    *r = dom_doc_load(d, DOC, 64);
    return d;
  }
};

// One sheet and what loading it must give. The result and the message are checked separately: a
// rule dropped with a message still loads with 0, while a hash colour returns -15 with no message
// here.
struct sheet_case {
  const char* what;
  std::string sheet;
  int32_t result;
  std::string rules;
  std::string msg;   // the first message of the document, if any
};

TEST_F(DomCss, RulesDeclarationsAndErrorsOfLinkedSheets) {
  // Errors differ in reach. An unknown colour drops its declaration and keeps the width after it,
  // a bad selector or property drops the rule, and a stray star fails the load but leaves the rule
  // already read. A rule left without declarations is not listed, as with "colour". Font-size and
  // text-align share one keyword numbering, so font-size:left is accepted as 1 and text-align:18pt
  // as 8.
  const sheet_case cases[] = {
      {"p red", "p{color:red}", 0, "38 0:0,0,255,1\n", ""},
      {"td.warn", "td.warn { background-color : yellow ; width: 50px }", 0, "53.warn 1:0,255,255,1 4:50,0,0,0\n", ""},
      {"a hash colour", "p{color:#ff0000}", -15, "", ""},
      {"colour is no property", "p{colour:red}", 0, "", ""},
      {"font-size left", "p{font-size:left}", 0, "38 2:1,0,0,0\n", ""},
      {"keywords and a bare width", "td{text-align:18pt;width:px}", 0, "53 3:8,0,0,0 4:0,0,0,0\n", ""},
      {"comments between tokens", "/* a */p/* b */{/**/color:blue/* c */}/* end */", 0, "38 0:255,0,0,1\n", ""},
      {"two rules, an unknown element", "p{color:navy}\nblink{width:7em}", 0, "38 0:128,0,0,1\n63 4:7,0,0,0\n", ""},
      {"an unknown colour", "p{color:pink;width:3px}", 0, "38 4:3,0,0,0\n", "unknown css color pink;width:3px}\n"},
      {"a class starting with a digit", "p.9x{color:red}", 0, "", "css class should start with alpha, p.9x{color:red}\n"},
      {"a rule without an element", ".x{color:red}", 0, "", "css rule should start with alphanum, .x{color:red}\n"},
      {"an empty property", "p{:red}", 0, "", "invalid css property, p{:red}\n"},
      {"a star outside a comment", "p{color:red}*", -15, "38 0:0,0,255,1\n", ""},
      {"a rule text over 127 characters", "p{width:" + std::string(130, '1') + "}", -15, "", ""},
      {"a bad rule does not stop the next", "p{width}td{width:9}", 0, "53 4:9,0,0,0\n", "invalid css property, p{width}\n"},
  };
  for (const sheet_case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t r = 0;
    dom_doc* d = load(link_doc("page.css"), c.sheet, &r);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(rules_text(d), c.rules);
    const std::vector<std::string> m = domt::msgs(d);
    // Only the first message is compared; an empty expected text stands for a document without
    // messages.
    EXPECT_EQ(m.empty() ? std::string() : m[0], c.msg);
    dom_doc_delete(d);
  }
}

TEST_F(DomCss, WhichLinksAreReadAndFromWhere) {
  // The opened list holds attempts in order, including the one for the missing sheet. It is what
  // separates a refused name from a missing file, since both give -15 and the same message. The
  // absolute case names a sheet that does exist in the map, so the refusal comes from the form of
  // the name. An ignored link gives 0 with just the document opened.
  struct link_case {
    const char* what;
    std::string doc;
    std::vector<std::string> opened;
    int32_t result;
    std::string msg;
  } cases[] = {
      {"beside the document", link_doc("page.css"), {DOC, SHEET}, 0, ""},
      {"type text/CSS", link_doc("page.css", "text/CSS"), {DOC}, 0, ""},
      {"rel other", link_doc("page.css", "text/css", "alternate"), {DOC}, 0, ""},
      {"missing sheet", link_doc("none.css"), {DOC, "/mnt/card0/cfg/none.css"}, -15, "unable to open external css none.css\n"},
      // Names that leave the document's folder are not opened at all.
      {"parent folder", link_doc("../page.css"), {DOC}, -15, "unable to open external css ../page.css\n"},
      {"absolute", link_doc("/mnt/card0/cfg/page.css"), {DOC}, -15, "unable to open external css /mnt/card0/cfg/page.css\n"},
      {"drive", link_doc("C:page.css"), {DOC}, -15, "unable to open external css C:page.css\n"},
  };
  for (const link_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole opened list is compared, so it must not carry entries over from the previous case.
    domt::reset();
    int32_t r = 0;
    dom_doc* d = load(c.doc, "p{color:red}", &r);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(domt::io().opened, c.opened);
    const std::vector<std::string> m = domt::msgs(d);
    EXPECT_EQ(m.empty() ? std::string() : m[0], c.msg);
    dom_doc_delete(d);
  }
}

// "}" outside a block goes to the message callback with the chunk read, terminated.
TEST_F(DomCss, AClosingBraceWithoutABlockIsPrintedWithItsChunk) {
  int32_t r = 0;
  // The sheet is 202 characters long, more than one chunk. The expected text keeps "p}" and 126
  // spaces, 128 characters, which shows that the message ends with the chunk and not with the
  // sheet.
  dom_doc* d = load(link_doc("page.css"), "p}" + std::string(200, ' '), &r);
  EXPECT_EQ(r, -15);
  ASSERT_EQ(domt::io().printed.size(), 1u);
  EXPECT_EQ(domt::io().printed[0], "found } with no {, p}" + std::string(126, ' ') + "\n");
  dom_doc_delete(d);
}

// tinycss2 reads each accepted sheet into the same selectors and declarations (whitespace and
// comments aside); webcolors gives the same red, green and blue for the sixteen names.
TEST_F(DomCss, SheetsAsTinycss2ReadsThemAndColoursAsWebcolorsNamesThem) {
  std::string probe;
  // The interpreter can be installed without the two modules, so the import itself is tried; if
  // either is absent the test is skipped, not failed.
  if (!have_tool("/usr/bin/python3") || host_cmd("/usr/bin/python3 -c 'import tinycss2, webcolors'", &probe) != 0)
    GTEST_SKIP() << "python3-tinycss2 and python3-webcolors are needed";
  const std::vector<std::string> sheets = {
      "p{color:red}",
      "td.warn { background-color : yellow ; width: 50px }\n/* x */ body{text-align:center;font-size:12pt}",
      "table{width:640px;color:silver} tr.hi_2{background-color:maroon}",
  };
  const std::string dir = std::filesystem::temp_directory_path().string();
  for (size_t i = 0; i < sheets.size(); ++i) {
    int32_t r = 0;
    dom_doc* d = load(link_doc("page.css"), sheets[i], &r);
    ASSERT_EQ(r, 0);
    // Ours as "element[.class] property=value" lines from the rule records.
    std::string ours;
    // Indexed by the declaration's kind, and kw by its first value byte, so the order of both
    // arrays must follow the parser's numbering.
    const char* props[] = {"color", "background-color", "font-size", "text-align", "width"};
    const char* kw[] = {"center", "left", "right", "9pt", "12pt", "13pt", "15pt", "17pt", "18pt"};
    if (const dom_css_rule* rule = d->rules) do {
        if (const dom_css_decl* c = rule->decls) do {
            std::string v;
            if (c->kind <= 1) {
              char b[16];
              // Stored blue first, printed red first to match webcolors: yellow is held as
              // 0,255,255 and comes out as "255,255,0".
              snprintf(b, sizeof b, "%u,%u,%u", c->value[2], c->value[1], c->value[0]);
              v = b;
            } else if (c->kind <= 3) {
              v = kw[c->value[0]];
            } else {
              // 640px is held as 128 and 2, and 128 | 2 << 8 gives 640; a width under 256 would
              // not exercise the second byte.
              v = std::to_string(c->value[0] | c->value[1] << 8);
            }
            // The selector is repeated for each declaration, as the Python script prints it, so
            // the order of rules and declarations is compared too.
            ours += std::string(dom_name_of_id(rule->elem)) + (rule->cls ? "." + std::string(rule->cls) : "") + " " +
                    props[c->kind] + "=" + v + "\n";
            c = c->next;
          } while (c != rule->decls);
        rule = rule->next;
      } while (rule != d->rules);
    dom_doc_delete(d);
    const std::string css = dir + "/dom_css_" + std::to_string(i) + ".css";
    FILE* f = fopen(css.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(sheets[i].data(), 1, sheets[i].size(), f);
    fclose(f);
    // Brings tinycss2's values to the same form: colour names become red,green,blue, a width keeps
    // its digits (none counts as 0), and keywords pass through unchanged.
    const std::string py =
        "import sys, tinycss2, webcolors\n"
        "for r in tinycss2.parse_stylesheet(open(sys.argv[1]).read(), skip_whitespace=True, skip_comments=True):\n"
        "  sel = tinycss2.serialize(r.prelude).strip()\n"
        "  for d in tinycss2.parse_declaration_list(r.content, skip_whitespace=True, skip_comments=True):\n"
        "    v = tinycss2.serialize(d.value).strip()\n"
        "    if d.lower_name.endswith('color'): v = ','.join(str(x) for x in webcolors.name_to_rgb(v))\n"
        "    elif d.lower_name == 'width': v = str(int(''.join(ch for ch in v if ch.isdigit()) or 0))\n"
        "    print(sel + ' ' + d.lower_name + '=' + v)\n";
    std::string theirs;
    ASSERT_EQ(host_cmd("/usr/bin/python3 -c " + sh_quote(py) + " " + sh_quote(css), &theirs), 0) << theirs;
    EXPECT_EQ(ours, theirs) << sheets[i];
  }
  // The sixteen names.
  const char* names[] = {"aqua", "black", "blue", "fuchsia", "gray", "lime", "green", "maroon",
                         "navy", "olive", "red", "silver", "white", "yellow", "cyan", "magenta"};
  std::string ours, list;
  for (const char* n : names) {
    // The colour lookup is called directly, with no document, so a known name has to resolve
    // without one.
    uint8_t v[4] = {};
    ASSERT_EQ(dom_css_color(nullptr, n, static_cast<uint32_t>(strlen(n)), v, DOM_CSS_COLOR), 0) << n;
    ours += std::to_string(v[2]) + "," + std::to_string(v[1]) + "," + std::to_string(v[0]) + "\n";
    // Each name brings its own leading space, so the list can follow the quoted script directly as
    // separate arguments. Python prints in argument order, which keeps its lines paired with ours.
    list += std::string(" ") + n;
  }
  std::string theirs;
  ASSERT_EQ(host_cmd("/usr/bin/python3 -c " +
                         sh_quote("import sys, webcolors\nfor n in sys.argv[1:]: print(','.join(str(x) for x in webcolors.name_to_rgb(n)))") +
                         list,
                     &theirs),
            0);
  EXPECT_EQ(ours, theirs);
}

}  // namespace
