// The vector chart renderer's load (`cht_vec_load` of a 1 MB chart of about 50,000 records and
// 1,500 texts, then `cht_vec_unload_all`) against its floor: the block reader's CRC pass over
// the same bytes plus FreeType measuring the same texts (advances of every character at the
// text height). On the kernel test double; run by hand (./bench/cht_rend_bench).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// A chart of 50 groups of 1000 shapes each with a text every 33 records, about 1 MB.
std::vector<uint8_t> big_chart(std::vector<std::string>* texts) {
  chartgen::Page p("BIG", 4);
  const int groups = 50, per_group = 1000;
  p.header(int16_t(groups), 1.0f, {0x000000, 0xFFFFFF, 0x3060C0});
  for (int i = 0; i < groups * per_group; ++i) {
    if (i % per_group == 0) p.group("G" + std::to_string(i / per_group), int16_t(per_group));
    const int16_t x = int16_t(i % 500 * 20), y = int16_t(-(i / 500) * 20);
    switch (i % 33 == 0 ? 9 : i % 4) {
      case 0: p.point({x, y}); break;
      case 1: p.poly(false, {{x, y}, {int16_t(x + 5), int16_t(y - 5)}, {int16_t(x + 10), y}, {int16_t(x + 15), int16_t(y - 5)}}); break;
      case 2: {
        std::vector<chartgen::Point> ring;
        for (int k = 0; k < 10; ++k) ring.push_back({int16_t(x + k % 5 * 3), int16_t(y - k / 5 * 9 - k % 2)});
        p.poly(true, ring);
        break;
      }
      case 3: p.rect({x, y}, {int16_t(x + 12), int16_t(y - 8)}); break;
      default: {
        texts->push_back("RWY " + std::to_string(i % 36 + 1) + " ELEV " + std::to_string(1000 + i % 900));
        chartgen::TextAttrs t;
        t.height = 12;
        p.text({x, y}, texts->back(), t);
      }
    }
  }
  return chartgen::chart_file({p});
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
    file = big_chart(&texts);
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
  auto floor = [&] {
    cht_mf_file* f = nullptr;
    cht_mf_file_open("big.tcl", &f);
    cht_blk_reader r;
    const uint32_t n = uint32_t(sc.file.size()) - 6;
    cht_blk_open(&r, f, 0, n);
    uint32_t crc = 0;
    for (uint32_t left = n; left > 0;) {
      const uint32_t k = left < cht_blk_reader::WINDOW ? left : cht_blk_reader::WINDOW;
      crc = cht_crc32q_update(crc, cht_blk_get(&r, k), k);
      left -= k;
    }
    cht_mf_file_close(f);
    long advance = 0;
    for (const std::string& t : sc.texts)
      for (unsigned char c : t)
        if (FT_Load_Char(sc.face, c, FT_LOAD_DEFAULT) == 0) advance += sc.face->glyph->advance.x;
    benchmark::DoNotOptimize(crc);
    benchmark::DoNotOptimize(advance);
  };
  for (auto _ : st) {
    st.counters["bytes"] = double(sc.file.size());
    st.counters["texts"] = double(sc.texts.size());
    bench_floor::paired p = bench_floor::time_paired(load, floor, kRounds, 3);
    bench_floor::report(st, p, "cht_vec_load of a 1 MB chart / CRC pass + FreeType measuring its texts", 0);
  }
}

BENCHMARK(BM_load_1mb_chart)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
