// The document library's load of a 1 MB upload description in 256-byte chunks, against a floor
// that reads the same bytes through the same read callback in the same chunks into libxml2's push
// parser, which builds its tree of the same document. Both use in-memory callbacks (the file a
// string, allocations from the C heap); the two trees must hold the same elements and attributes.
// Run by hand (./bench/dom_bench).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_floor.h"
#include "dom_xml.h"

namespace {

constexpr uint32_t CHUNK = 256;
constexpr size_t DOC_BYTES = 1u << 20;

std::string g_doc;
size_t g_at = 0;

int32_t b_open(dom_doc*, const char*, uint32_t) {
  g_at = 0;
  return 7;
}
int32_t b_read(dom_doc*, int32_t, void* buf, uint32_t len) {
  const size_t n = std::min<size_t>(len, g_doc.size() - g_at);
  memcpy(buf, g_doc.data() + g_at, n);
  g_at += n;
  return static_cast<int32_t>(n);
}
void b_close(dom_doc*, int32_t) {}
void* b_alloc(dom_doc*, uint32_t n) { return malloc(n ? n : 1); }
void b_free(dom_doc*, void* p) { free(p); }
void* b_realloc(dom_doc*, void* p, uint32_t n) { return realloc(p, n ? n : 1); }

const dom_io_ops OPS = [] {
  dom_io_ops o{};
  o.open = b_open;
  o.read = b_read;
  o.close = b_close;
  o.alloc = b_alloc;
  o.free = b_free;
  o.realloc = b_realloc;
  return o;
}();

// Rows of an upload description: a table of entries with their files and texts.
void make_doc() {
  g_doc = "<?xml version=\"1.0\"?>\n<html><head><title>System upload</title></head><body><table>\n";
  for (int i = 0; g_doc.size() < DOC_BYTES - 200; ++i)
    g_doc += "<tr><td class=\"entry\" id=\"e" + std::to_string(i) + "\">Region " + std::to_string(i) +
             "</td><td file=\"rgn_" + std::to_string(i) + ".bin\" offset=\"" + std::to_string(i * 512) +
             "\" size=\"512\">configuration item</td></tr>\n";
  g_doc += "</table></body></html>\n";
}

// Elements and attributes of a tree.
struct tree_count {
  size_t elems = 0, attrs = 0;
  bool operator==(const tree_count&) const = default;
};

// The library's sibling lists are rings.
void count_dom(const dom_node* first, tree_count* c) {
  const dom_node* n = first;
  while (n) {
    if (n->type == DOM_ELEM) {
      ++c->elems;
      for (const dom_node* a = n->attr; a; a = a->next == n->attr ? nullptr : a->next) ++c->attrs;
      count_dom(n->child, c);
    }
    n = n->next == first ? nullptr : n->next;
  }
}

void count_xml(const xmlNode* n, tree_count* c) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    ++c->elems;
    for (const xmlAttr* a = n->properties; a; a = a->next) ++c->attrs;
    count_xml(n->children, c);
  }
}

tree_count g_dom, g_xml;   // the trees of the last load of each

void load_once() {
  dom_doc* d = dom_doc_create(&OPS, DOM_F_TRIM);
  g_dom = {};
  if (dom_doc_load(d, "/mnt/card0/upload.xml", CHUNK) == 0 && d->root) count_dom(d->root, &g_dom);
  dom_doc_delete(d);
}

void floor_once() {
  char buf[CHUNK];
  const int32_t h = b_open(nullptr, "/mnt/card0/upload.xml", 1);
  xmlParserCtxtPtr x = xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, "upload.xml");
  xmlCtxtUseOptions(x, XML_PARSE_NOBLANKS | XML_PARSE_NONET);
  bool ok = true;
  for (;;) {
    const int32_t n = b_read(nullptr, h, buf, CHUNK);
    const bool last = n < static_cast<int32_t>(CHUNK);
    ok &= xmlParseChunk(x, buf, n, last) == 0;
    if (last) break;
  }
  b_close(nullptr, h);
  g_xml = {};
  if (ok && x->wellFormed && x->myDoc) count_xml(xmlDocGetRootElement(x->myDoc), &g_xml);
  xmlFreeDoc(x->myDoc);
  xmlFreeParserCtxt(x);
}

void BM_DomLoad(benchmark::State& st) {
  if (g_doc.empty()) make_doc();
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(load_once, floor_once, 5, 3);
    bench_floor::report(st, p, "1 MB description in 256-byte chunks / libxml2 tree", 1.5);
  }
  if (!bench_floor::check(st, g_dom.elems > 1000, "the description did not load")) return;
  bench_floor::check(st, g_dom == g_xml,
                     "the trees differ: " + std::to_string(g_dom.elems) + " elements, " + std::to_string(g_dom.attrs) +
                         " attributes against libxml2's " + std::to_string(g_xml.elems) + ", " +
                         std::to_string(g_xml.attrs));
}
BENCHMARK(BM_DomLoad)->UseManualTime()->Iterations(1)->Repetitions(bench_floor::reps(5))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
