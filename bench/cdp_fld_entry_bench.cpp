// A page of 60 entry fields (ten each of integers, ranged integers, ranged decimals, times,
// dates and angles) drawn through the field frame (cdp_fld_draw_list) against its floor: the
// same 60 value texts drawn directly with the raster text routine in the same font, colours and
// boxes. Runs on the kernel test double; run by hand (./bench/cdp_fld_entry_bench).
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floor.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_date.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_time.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"

namespace {

constexpr int32_t W = 1024, H = 686, FIELDS = 60;
constexpr uint32_t POOL = 4u << 20;
constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;
constexpr int16_t BOX = 90;

struct scene {
  uint8_t* mem = nullptr;
  size_t size = 4096 + POOL;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* page = nullptr;
  std::vector<uint8_t> list;
  std::vector<void*> descs, states;
  std::vector<uint8_t> flags;
  uint32_t words[FIELDS];  // each field's state: an int32, a float or a date
  struct direct {
    std::string text;
    int16_t x, y;
  };
  std::vector<direct> floor_texts;
  cdp_msg draw_msg{};

  scene() {
    kf::reset();
    kf::set_caller(app::TASK);
    kf::reg_set(3008, {0});
    mem = static_cast<uint8_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0));
    if (mem == MAP_FAILED) {
      mem = nullptr;
      return;
    }
    ctx = reinterpret_cast<cdp_ctx*>(mem);
    memset(ctx, 0, sizeof *ctx);
    ctx->msg = reinterpret_cast<cdp_msg*>(mem + 1024);
    ctx->pool = reinterpret_cast<cdp_pool*>(mem + 2048);
    ctx->cmp_wnd = ctx->stg_wnd = -1;
    ctx->task_id = app::TASK;
    cdp_mem_bind(ctx->pool, POOL);
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->w = W;
    page->h = H;
    page->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, W, H));
    ctx->top = ctx->bottom = ctx->cur = page;
    draw_msg.op = CDP_OP_DRAW;

    std::vector<size_t> at;
    for (int i = 0; i < FIELDS; ++i) {
      const int16_t x = int16_t(20 + (i % 6) * 160), y = int16_t(30 + (i / 6) * 60);
      at.push_back(list.size());
      states.push_back(&words[i]);
      char t[64] = {};
      switch (i % 6) {
        case 0: {  // integer
          cdp_fld_int_desc d{71, STYLE, 16 | 0x200, 6, 0, BOX, {}};
          const int32_t v = 1000 + i * 37;
          memcpy(&words[i], &v, 4);
          push(&d, sizeof d, x, y);
          cdp_fld_int_fmt(&d, v, t);
          break;
        }
        case 1: {  // ranged heading
          cdp_fld_int_rng_desc d{{82, STYLE, 32 | 0x100 | 0x200, 3, 0, BOX, {}}, 1, 360, 1, 1, {}};
          const int32_t v = 1 + i * 5;
          memcpy(&words[i], &v, 4);
          push(&d, sizeof d, x, y);
          cdp_fld_int_fmt(&d.base, v, t);
          break;
        }
        case 2: {  // ranged decimal, shown as stored
          cdp_fld_flt_rng_desc d{{81, STYLE, 16 | 0x200, 6, 1, BOX, {}}, 0, 999, 0.5f, 0, {}};
          const float v = 10.5f + float(i);
          memcpy(&words[i], &v, 4);
          push(&d, sizeof d, x, y);
          cdp_fld_num_desc n{70, STYLE, 16 | 0x200, 6, 1, BOX, {}};
          cdp_fld_num_fmt(&n, double(v), t);
          break;
        }
        case 3: {  // duration
          cdp_fld_time_desc d{85, STYLE, 40 | 0x200, BOX};
          const int32_t v = 3600 + i * 61;
          memcpy(&words[i], &v, 4);
          push(&d, sizeof d, x, y);
          uint8_t l = 0;
          cdp_fld_time_fmt(&d, v, t, &l);
          break;
        }
        case 4: {  // date
          cdp_fld_date_desc d{55, STYLE, 1, 0, BOX};
          words[i] = uint32_t(i) * 86400u * 40u;
          push(&d, sizeof d, x, y);
          cdp_fld_date_fmt(1, words[i], t);
          break;
        }
        default: {  // angle
          cdp_fld_angle_desc d{40, STYLE, 30 | 0x100 | 0x200, BOX};
          const float v = float(i) * 0.05f - 1.5f;
          memcpy(&words[i], &v, 4);
          push(&d, sizeof d, x, y);
          char u[16];
          cdp_fld_angle_fmt(d.fmt, v, t, u);
          break;
        }
      }
      floor_texts.push_back({t, x, y});
    }
    const uint32_t end = 113;
    push(&end, 4, 0, 0);
    list.resize(list.size() - 4);
    for (size_t a : at) descs.push_back(list.data() + a);
    descs.push_back(list.data() + list.size() - 4);
    flags.assign(FIELDS, 3);
  }
  void push(const void* d, size_t n, int16_t x, int16_t y) {
    const uint8_t* p = static_cast<const uint8_t*>(d);
    list.insert(list.end(), p, p + n);
    const int16_t pos[2] = {x, y};
    const uint8_t* q = reinterpret_cast<const uint8_t*>(pos);
    list.insert(list.end(), q, q + 4);
  }
  ~scene() {
    if (mem) munmap(mem, size);
    kf::reset();
  }
  void fields() {
    cdp_fld_draw_list(ctx, &draw_msg, descs.data(), states.data(), flags.data(), 255);
    benchmark::ClobberMemory();
  }
  void floor() {
    cdp_cnvs_utl_sel_page(ctx, page);
    GFX_ctx* c = &ctx->cnvs;
    const cdp_fld_font_slot* s = cdp_fld_get_font(STYLE);
    const uint32_t margins = cdp_fld_get_font_metrics(STYLE, 0);
    c->fg_color = 1;
    c->bg_color = 2;
    for (const direct& d : floor_texts) {
      c->cur_x = d.x;
      c->cur_y = d.y;
      GFX_text(c, s->font2, d.text.c_str(), BOX, 0x40000006, margins);
    }
    benchmark::ClobberMemory();
  }
};

void BM_draw_sixty_entry_fields(benchmark::State& st) {
  scene s;
  if (!s.mem) {
    st.SkipWithError("no low memory for the page");
    return;
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired([&] { s.fields(); }, [&] { s.floor(); }, 21, 50);
    bench_floor::report(st, p, "60 entry fields through the field frame / their texts drawn directly", 0);
  }
}
BENCHMARK(BM_draw_sixty_entry_fields)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
