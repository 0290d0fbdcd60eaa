// The document parser against parsers nobody here wrote: random documents inside its subset and
// HTML files of the installed documentation (turned into XML by xmllint) give, with unknown names
// kept, the tree that Python's ElementTree reads and the element paths with attribute values that
// xmlstarlet lists; xmllint accepts exactly the documents it accepts, and the broken ones are
// refused by both.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dom_test_io.h"
#include "dom_xml.h"
#include "host_files.h"

namespace fs = std::filesystem;

namespace {

std::string esc(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '\\') o += "\\\\";
    else if (c == '\n') o += "\\n";
    else if (c == '\t') o += "\\t";
    else o += c;
  }
  return o;
}

void tree_lines(const dom_node* e, const std::string& up, std::vector<std::string>* out) {
  const std::string path = (up.empty() ? "" : up + "/") + e->name;
  std::string attrs;
  if (const dom_node* a = e->attr) do {
      const std::string v = a->text ? a->text : "";
      const char q = v.find('\'') == std::string::npos ? '\'' : '"';   // as xmlstarlet quotes it
      attrs += (attrs.empty() ? "" : " and ") + std::string("@") + a->name + "=" + q + v + q;
      a = a->next;
    } while (a != e->attr);
  out->push_back("E " + path + (attrs.empty() ? "" : "[" + attrs + "]"));
  out->push_back("T " + esc(e->text ? e->text : ""));
  if (const dom_node* c = e->child) do {
      tree_lines(c, path, out);
      c = c->next;
    } while (c != e->child);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class DomXmlOracle : public ::testing::Test {
 protected:
  fs::path dir_;
  void SetUp() override {
    if (!have_tool("python3") || !have_tool("xmllint") || !have_tool("xmlstarlet"))
      GTEST_SKIP() << "python3, xmllint and xmlstarlet are needed";
    dir_ = fs::temp_directory_path() / ("dom_oracle_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    domt::reset();
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  void make(const std::string& args) {
    std::string out;
    ASSERT_EQ(host_cmd("python3 " + sh_quote(ORACLE_PY) + " " + args, &out), 0) << out;
  }
  // Loads a file with unknown names kept and the text untrimmed; its tree lines, or none when it
  // does not parse. A page of the documentation may link a style sheet that was not copied
  // beside it: the load then fails after the parse, on that sheet alone.
  static bool ours(const fs::path& p, uint32_t chunk, std::vector<std::string>* out) {
    const dom_io_ops o = domt::ops();
    dom_doc* d = dom_doc_create(&o, DOM_F_KEEP_UNKNOWN);
    const int32_t r = dom_doc_load(d, p.c_str(), chunk);
    const bool parsed = r == 0 || (r == DOM_EINVAL && d->msgs[0] && strncmp(d->msgs[0], "unable to open external css", 27) == 0);
    if (parsed && d->root) tree_lines(d->root, "", out);
    dom_doc_delete(d);
    return parsed;
  }
  // Every document of the kind compared with the three tools; the number compared.
  int compare_all(const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const fs::path p = e.path();
      if (p.extension() != ".xml" || p.filename().string().rfind(prefix, 0) != 0) continue;
      SCOPED_TRACE(p.filename().string());
      ++n;
      std::vector<std::string> got;
      EXPECT_TRUE(ours(p, 1 + static_cast<uint32_t>(n * 37 % 300), &got));
      const std::vector<std::string> want = lines_of(read_file(fs::path(p).replace_extension(".et")));
      EXPECT_EQ(got, want);
      std::string el;
      EXPECT_EQ(host_cmd("xmlstarlet el -v " + sh_quote(p.string()), &el), 0) << el;
      std::vector<std::string> paths;
      for (const std::string& l : got)
        if (l.rfind("E ", 0) == 0) paths.push_back(l.substr(2));
      EXPECT_EQ(paths, lines_of(el));
      std::string lint;
      EXPECT_EQ(host_cmd("xmllint --noout " + sh_quote(p.string()), &lint), 0) << lint;
    }
    return n;
  }
};

TEST_F(DomXmlOracle, RandomDocumentsGiveTheToolsTreesAndBrokenOnesAreRefusedByAll) {
  ASSERT_NO_FATAL_FAILURE(make("gen " + sh_quote(dir_.string()) + " 150 20261228"));
  EXPECT_EQ(compare_all("ok_"), 150);
  int bad = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    if (e.path().filename().string().rfind("bad_", 0) != 0) continue;
    SCOPED_TRACE(e.path().filename().string());
    ++bad;
    std::vector<std::string> got;
    EXPECT_FALSE(ours(e.path(), 64, &got));
    std::string lint;
    EXPECT_NE(host_cmd("xmllint --noout " + sh_quote(e.path().string()), &lint), 0);
  }
  EXPECT_EQ(bad, 5);
}

TEST_F(DomXmlOracle, InstalledHtmlDocumentationTurnedIntoXmlParsesAsTheToolsReadIt) {
  ASSERT_NO_FATAL_FAILURE(make("html " + sh_quote(dir_.string()) + " 25"));
  const int n = compare_all("html_");
  if (n == 0) GTEST_SKIP() << "no installed HTML documentation lies inside the parser's subset";
  RecordProperty("documents", n);
}

}  // namespace
