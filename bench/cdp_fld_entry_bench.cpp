// A page of 60 entry fields (ten each of integers, ranged integers, ranged decimals, times,
// dates and angles) drawn through the field frame (cdp_fld_draw_list) against its floor: the
// same 60 value texts drawn directly with the raster text routine in the same font, colours and
// boxes. Runs on the kernel test double; run by hand (./bench/cdp_fld_entry_bench).
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_floor.h"
#include "bench_fld_scene.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_date.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_time.h"
#include "krnl_fake.h"

namespace {

constexpr int32_t FIELDS = 60;
constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;
constexpr int16_t BOX = 90;

struct scene : bench_fld_scene {
  uint32_t words[FIELDS];  // each field's state: an int32, a float or a date
  std::vector<text> floor_texts;

  scene() {
    if (!ok()) return;
    kf::reg_set(3008, {0});
    for (int i = 0; i < FIELDS; ++i) {
      const int16_t x = int16_t(20 + (i % 6) * 160), y = int16_t(30 + (i / 6) * 60);
      char t[64] = {};
      switch (i % 6) {
        case 0: {  // integer
          cdp_fld_int_desc d{71, STYLE, 16 | 0x200, 6, 0, BOX, {}};
          const int32_t v = 1000 + i * 37;
          memcpy(&words[i], &v, 4);
          add(&d, sizeof d, x, y, &words[i]);
          cdp_fld_int_fmt(&d, v, t);
          break;
        }
        case 1: {  // ranged heading
          cdp_fld_int_rng_desc d{{82, STYLE, 32 | 0x100 | 0x200, 3, 0, BOX, {}}, 1, 360, 1, 1, {}};
          const int32_t v = 1 + i * 5;
          memcpy(&words[i], &v, 4);
          add(&d, sizeof d, x, y, &words[i]);
          cdp_fld_int_fmt(&d.base, v, t);
          break;
        }
        case 2: {  // ranged decimal, shown as stored
          cdp_fld_flt_rng_desc d{{81, STYLE, 16 | 0x200, 6, 1, BOX, {}}, 0, 999, 0.5f, 0, {}};
          const float v = 10.5f + float(i);
          memcpy(&words[i], &v, 4);
          add(&d, sizeof d, x, y, &words[i]);
          cdp_fld_num_desc n{70, STYLE, 16 | 0x200, 6, 1, BOX, {}};
          cdp_fld_num_fmt(&n, double(v), t);
          break;
        }
        case 3: {  // duration
          cdp_fld_time_desc d{85, STYLE, 40 | 0x200, BOX};
          const int32_t v = 3600 + i * 61;
          memcpy(&words[i], &v, 4);
          add(&d, sizeof d, x, y, &words[i]);
          uint8_t l = 0;
          cdp_fld_time_fmt(&d, v, t, &l);
          break;
        }
        case 4: {  // date
          cdp_fld_date_desc d{55, STYLE, 1, 0, BOX};
          words[i] = uint32_t(i) * 86400u * 40u;
          add(&d, sizeof d, x, y, &words[i]);
          cdp_fld_date_fmt(1, words[i], t);
          break;
        }
        default: {  // angle
          cdp_fld_angle_desc d{40, STYLE, 30 | 0x100 | 0x200, BOX};
          const float v = float(i) * 0.05f - 1.5f;
          memcpy(&words[i], &v, 4);
          add(&d, sizeof d, x, y, &words[i]);
          char u[16];
          cdp_fld_angle_fmt(d.fmt, v, t, u);
          break;
        }
      }
      floor_texts.push_back({t, x, y, BOX, STYLE, CDP_FLD_TXT_START});
    }
    finish();
  }
  void floor() { draw_texts(floor_texts); }
};

void BM_draw_sixty_entry_fields(benchmark::State& st) {
  scene s;
  if (!s.ok()) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.draw_fields(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "60 entry fields through the field frame / their texts drawn directly", 2.7);
  }
}
BENCHMARK(BM_draw_sixty_entry_fields)->Iterations(1)->Repetitions(bench_floor::reps(5))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
