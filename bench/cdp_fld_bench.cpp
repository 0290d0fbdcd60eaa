// A page of 60 data fields (30 numeric values, 30 one-line texts) drawn through the field frame
// (cdp_fld_draw_list) against its floor: the same 60 texts drawn directly with the raster text
// routine in the same fonts, colours and boxes. Runs on the kernel test double; run by hand
// (./bench/cdp_fld_bench).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"

namespace {

constexpr int32_t FIELDS = 60;
constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;
constexpr int16_t BOX = 90;

struct scene : bench_fld_scene {
  float values[FIELDS];
  char texts[FIELDS][12];
  std::vector<text> floor_texts;

  scene() {
    if (!ok()) return;
    for (int i = 0; i < FIELDS; ++i) {
      const int16_t x = int16_t(20 + (i % 6) * 160), y = int16_t(30 + (i / 6) * 60);
      if (i % 2 == 0) {
        cdp_fld_num_desc d{};
        d.type = 70;
        d.style = STYLE;
        d.fmt = 16 | 0x200;  // no unit, shown as stored
        d.width = 6;
        d.decimals = 1;
        d.box_w = BOX;
        values[i] = 100.0f + float(i) * 37.25f;
        add(&d, sizeof d, x, y, &values[i]);
        char t[32];
        cdp_fld_num_fmt(&d, double(values[i]), t);
        floor_texts.push_back({t, x, y, BOX, STYLE, CDP_FLD_TXT_START});
      } else {
        cdp_fld_txt_desc d{};
        d.type = 84;
        d.style = STYLE;
        d.box_w = BOX;
        d.max_len = 8;
        snprintf(texts[i], sizeof texts[i], "FLD%03d", i);
        add(&d, 12, x, y, texts[i]);  // the position sits in the descriptor's last word
        floor_texts.push_back({texts[i], x, y, BOX, STYLE, CDP_FLD_TXT_START});
      }
    }
    finish();
  }
  void floor() { draw_texts(floor_texts); }
};

void BM_draw_sixty_fields(benchmark::State& st) {
  scene s;
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.draw_fields(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "60 numeric and text fields through the field frame / their texts drawn directly", 2.0);
  }
}
BENCHMARK(BM_draw_sixty_fields)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
