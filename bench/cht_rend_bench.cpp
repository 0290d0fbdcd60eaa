// The vector chart renderer's load (`cht_vec_load` of a 1 MB chart of about 50,000 records and
// 1,500 texts, then `cht_vec_unload_all`) against its floor: the block reader's CRC pass over
// the same bytes, a plain parse of the same records (their points, texts and group headers into
// one array) and FreeType measuring the same texts (advances of every character at the text
// height). The floor's records must be the chart's. On the kernel test double; run by hand
// (./bench/cht_rend_bench).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_big_chart.h"
#include "bench_floor.h"
#include "chartgen.h"
#include "cht_blk.h"
#include "cht_mf.h"
#include "cht_vec.h"
#include "gfx_rgn_pool.h"
#include "krnl_fake.h"
#include "ttf_text.h"

namespace {

constexpr int kRounds = 7;
const char FACE[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string g_dir;

const char* font_dir() { return "/fonts"; }
const char* font_face(const char*) { return "DejaVuSans.jtf"; }
int32_t ppi() { return 124; }
int16_t colour(uint32_t rgb) { return int16_t(rgb % 250 + 3); }
int32_t open_file(const char* name) { return ::open((g_dir + "/" + name).c_str(), O_RDONLY); }
int32_t read_file(int32_t h, void* buf, uint32_t len) { return int32_t(::read(h, buf, len)); }
int32_t seek_file(int32_t h, int32_t off, int32_t origin) { return int32_t(::lseek(h, off, origin)); }
void close_file(int32_t h) { ::close(h); }
void done() {}

// The records a plain parse of the chart's single page finds.
struct parsed {
  std::vector<int16_t> pts;         // every point, x then y
  std::vector<std::string> texts;
  uint32_t records = 0, groups = 0;
  bool ok = false;
};

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The page of the chart file b (n bytes before its two spare bytes and CRC): its stream header
// with a palette, then groups, points, lines, areas, rectangles and texts with text attributes,
// the kinds the chart holds.
void parse_chart(const uint8_t* b, size_t n, parsed* out) {
  out->pts.clear();
  out->texts.clear();
  out->records = out->groups = 0;
  out->ok = false;
  if (n < 17 || le16(b) != 0x4F58 || le16(b + 4) != 1 || (b[3] & 0x7F) != 4) return;
  size_t at = 14;
  const uint8_t h = b[at++];
  if (h & ~0x01u) return;   // only a palette
  if (h & 0x01) at += 1 + 3 * size_t(b[at]);
  at += 2;   // top-level records
  auto take_pts = [&](size_t k) {
    for (size_t i = 0; i < 2 * k; ++i) out->pts.push_back(int16_t(le16(b + at + 2 * i)));
    at += 4 * k;
  };
  while (at + 2 <= n) {
    const uint8_t type = b[at] & 0x3F, attrs = b[at] & 0x40;
    at += 2;   // the type and the layer
    ++out->records;
    switch (type) {
      case 15: {   // a group: flags, name, child count
        const uint8_t g = b[at++];
        if (g != 0x10) return;
        at += 1 + size_t(b[at]) + 2;
        ++out->groups;
        break;
      }
      case 1: if (attrs) return; take_pts(1); break;
      case 3:
      case 4: {
        if (attrs) return;
        const size_t k = le16(b + at);
        at += 2;
        take_pts(k);
        break;
      }
      case 6: if (attrs) return; take_pts(2); break;
      case 13: {
        if (attrs) {
          const uint8_t f = b[at++];
          at += (f & 0x80 ? 1 : 0) + (f & 0x40 ? 2 : 0) + (f & 0x20 ? 2 : 0) + (f & 0x10 ? 1 : 0) + (f & 0x04 ? 1 : 0) +
                (f & 0x02 ? 2 : 0) + (f & 0x01 ? 1 : 0);
        }
        take_pts(1);
        const size_t len = b[at++];
        out->texts.emplace_back(reinterpret_cast<const char*>(b + at), len);
        at += len;
        break;
      }
      default: return;
    }
  }
  out->ok = at == n;
}

struct scene {
  std::vector<std::string> texts;
  std::vector<uint8_t> file;
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  scene() {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/fonts"));
    std::filesystem::copy_file(FACE, kf::host_path("/fonts/DejaVuSans.jtf"),
                               std::filesystem::copy_options::overwrite_existing);
    g_dir = kf::root() + "/charts";
    std::filesystem::create_directories(g_dir);
    TestPools::get();
    ttf_init();
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi, colour, open_file, read_file, seek_file,
                         close_file, done, nullptr};
    cht_mf_set_hooks(&h);
    file = bench_big_chart::big_chart(&texts);
    std::ofstream(g_dir + "/big.tcl", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                              std::streamsize(file.size()));
    cht_vec_open(nullptr, nullptr, nullptr, 0);
    FT_Init_FreeType(&ft);
    FT_New_Face(ft, FACE, 0, &face);
    if (face) FT_Set_Pixel_Sizes(face, 0, 12);
  }
  ~scene() {
    cht_vec_close();
    if (face) FT_Done_Face(face);
    if (ft) FT_Done_FreeType(ft);
    kf::reset();
  }
};

void BM_load_1mb_chart(benchmark::State& st) {
  scene sc;
  int32_t id = 0;
  auto load = [&] {
    benchmark::DoNotOptimize(cht_vec_load("big.tcl", 1, nullptr, &id));
    cht_vec_unload_all();
  };
  if (cht_vec_load("big.tcl", 1, nullptr, &id) != 1 || !sc.face) {
    st.SkipWithError("the chart does not load");
    return;
  }
  cht_vec_unload_all();
  const uint32_t n = uint32_t(sc.file.size()) - 6;
  std::vector<uint8_t> bytes(n);
  parsed recs;
  uint32_t crc = 0;
  auto floor = [&] {
    cht_mf_file* f = nullptr;
    cht_mf_file_open("big.tcl", &f);
    cht_blk_reader r;
    cht_blk_open(&r, f, 0, n);
    crc = 0;
    for (uint32_t at = 0; at < n;) {
      const uint32_t k = n - at < cht_blk_reader::WINDOW ? n - at : cht_blk_reader::WINDOW;
      const uint8_t* w = cht_blk_get(&r, k);
      crc = cht_crc32q_update(crc, w, k);
      memcpy(bytes.data() + at, w, k);
      at += k;
    }
    cht_mf_file_close(f);
    parse_chart(bytes.data(), n, &recs);
    long advance = 0;
    for (const std::string& t : recs.texts)
      for (unsigned char c : t)
        if (FT_Load_Char(sc.face, c, FT_LOAD_DEFAULT) == 0) advance += sc.face->glyph->advance.x;
    benchmark::DoNotOptimize(advance);
  };
  for (auto _ : st) {
    st.counters["bytes"] = double(sc.file.size());
    st.counters["texts"] = double(sc.texts.size());
    bench_floor::paired p = bench_floor::time_paired(load, floor, kRounds, 3);
    bench_floor::report(st, p, "cht_vec_load of a 1 MB chart / CRC pass, record parse, FreeType measuring texts", 1.5);
  }
  uint32_t file_crc = 0;
  memcpy(&file_crc, sc.file.data() + n + 2, 4);   // as the writer stores it, little-endian
  bench_floor::check(st, crc == file_crc, "the floor's CRC-32Q is not the file's");
  bench_floor::check(st, recs.ok && recs.records == 50050 && recs.groups == 50 && recs.texts == sc.texts,
                     "the floor did not parse the chart's records: " + std::to_string(recs.records) + " records, " +
                         std::to_string(recs.texts.size()) + " texts");
}

BENCHMARK(BM_load_1mb_chart)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
