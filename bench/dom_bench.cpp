// The document library's load of a 1 MB upload description in 256-byte chunks, against a floor
// that reads the same bytes through the same read callback in the same chunks and counts the
// tags' opening brackets. Both use in-memory callbacks (the file a string, allocations from the
// C heap). Run by hand (./bench/dom_bench).
#include <benchmark/benchmark.h>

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

size_t g_sink = 0;

void load_once() {
  dom_doc* d = dom_doc_create(&OPS, DOM_F_TRIM);
  if (dom_doc_load(d, "/mnt/card0/upload.xml", CHUNK) != 0 || !d->root) abort();
  g_sink += d->root->child != nullptr;
  dom_doc_delete(d);
}

void floor_once() {
  char buf[CHUNK];
  const int32_t h = b_open(nullptr, "/mnt/card0/upload.xml", 1);
  size_t tags = 0;
  for (;;) {
    const int32_t n = b_read(nullptr, h, buf, CHUNK);
    for (int32_t i = 0; i < n; ++i) tags += buf[i] == '<';
    if (n < static_cast<int32_t>(CHUNK)) break;
  }
  b_close(nullptr, h);
  g_sink += tags;
}

void BM_DomLoad(benchmark::State& st) {
  if (g_doc.empty()) make_doc();
  for (auto _ : st) {
    const bench_floor::paired p = bench_floor::time_paired(load_once, floor_once, 5, 3);
    bench_floor::report(st, p, "1 MB description in 256-byte chunks / read and count '<'", 0);
  }
}
BENCHMARK(BM_DomLoad)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
