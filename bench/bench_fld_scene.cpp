// The field benchmarks' scene: the display context in low memory and the page's field list.
#include "bench_fld_scene.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>

#include "cdp_fld.h"
#include "cdp_mem.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"

bench_fld_scene::bench_fld_scene(bool bitmap) {
  kf::reset();
  kf::set_caller(app::TASK);
  // One mapping holds the context at offset 0, the message at 1024 and the pool from 2048; the
  // 4096 bytes that size adds to POOL leave room for both offsets. MAP_32BIT keeps the block in
  // the low 2 GB of addresses.
  void* m = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  // On failure mem stays null, so ok() returns false and the destructor unmaps nothing.
  if (m == MAP_FAILED) return;
  mem = static_cast<uint8_t*>(m);
  ctx = reinterpret_cast<cdp_ctx*>(mem);
  memset(ctx, 0, sizeof *ctx);
  ctx->msg = reinterpret_cast<cdp_msg*>(mem + 1024);
  ctx->pool = reinterpret_cast<cdp_pool*>(mem + 2048);
  ctx->cmp_wnd = ctx->stg_wnd = -1;
  ctx->task_id = app::TASK;
  // The pool has to be bound before the page and its bitmap are allocated below.
  cdp_mem_bind(ctx->pool, POOL);
  cdp_fld_init_fonts();
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  page = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
  *page = cdp_page_tmplt;
  page->w = W;
  page->h = H;
  ctx->top = ctx->bottom = ctx->cur = page;
  if (bitmap) {
    page->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, W, H));
    cdp_cnvs_utl_sel_page(ctx, page);
  }
  draw_msg.op = CDP_FLD_EV_DRAW;
}

bench_fld_scene::~bench_fld_scene() {
  if (mem) munmap(mem, size);
  kf::reset();
}

void bench_fld_scene::add(const void* desc, size_t n, int16_t x, int16_t y, void* state) {
  // Keeps an offset, not a pointer, because later inserts may move the list's storage; finish()
  // turns the offsets into pointers.
  at.push_back(list.size());
  const uint8_t* p = static_cast<const uint8_t*>(desc);
  list.insert(list.end(), p, p + n);
  const int16_t pos[2] = {x, y};
  const uint8_t* q = reinterpret_cast<const uint8_t*>(pos);
  list.insert(list.end(), q, q + 4);
  states.push_back(state);
}

void bench_fld_scene::finish() {
  const uint32_t end = CDP_FLD_LIST_END;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&end);
  list.insert(list.end(), p, p + 4);
  descs.clear();
  for (size_t a : at) descs.push_back(list.data() + a);
  // The last descriptor points at the four marker bytes just appended, so descs has one entry more
  // than states and flags. An add() after this could leave these pointers dangling.
  descs.push_back(list.data() + list.size() - 4);
  flags.assign(states.size(), CDP_FLD_FLAG_REG);
}

// Only the pointer arrays are taken over; the descriptors and states they point to must outlive
// the draws.
void bench_fld_scene::use(std::vector<void*> field_descs, std::vector<void*> field_states) {
  descs = std::move(field_descs);
  states = std::move(field_states);
  flags.assign(states.size(), CDP_FLD_FLAG_REG);
}

void bench_fld_scene::send(uint16_t op) {
  cdp_msg m{};
  m.op = op;
  cdp_cnvs_utl_sel_page(ctx, page);
  cdp_fld_draw_list(ctx, &m, descs.data(), states.data(), flags.data(), CDP_FLD_NONE);
}

// Selects no page itself, unlike send() and draw_texts(), so that step is not part of the measured
// time.
void bench_fld_scene::draw_fields() {
  cdp_fld_draw_list(ctx, &draw_msg, descs.data(), states.data(), flags.data(), CDP_FLD_NONE);
  benchmark::ClobberMemory();
}

void bench_fld_scene::draw_texts(const std::vector<text>& texts) {
  cdp_cnvs_utl_sel_page(ctx, page);
  GFX_ctx* c = &ctx->cnvs;
  for (const text& t : texts) {
    // Each colour is a five-bit index cut out of the style word.
    c->fg_color = static_cast<uint16_t>((t.style >> CDP_STYLE_FG_SHIFT) & 0x1F);
    c->bg_color = static_cast<uint16_t>((t.style >> CDP_STYLE_BG_SHIFT) & 0x1F);
    c->cur_x = t.x;
    c->cur_y = t.y;
    GFX_text(c, cdp_fld_get_font(t.style)->font2, t.s.c_str(), t.box_w, t.flags, cdp_fld_get_font_metrics(t.style, 0));
  }
  benchmark::ClobberMemory();
}

std::vector<uint8_t> bench_fld_scene::pixels() const {
  // Bitmap rows are padded to a multiple of 256 bytes: a width of 1000 would give 1024, and W =
  // 1024 stays as it is.
  const size_t stride = (size_t(W) + 255) & ~size_t(255);
  std::vector<uint8_t> out(size_t(W) * H);
  // Without a bitmap the result is still W * H bytes, all zero.
  if (!page || !page->bitmap) return out;
  for (int32_t y = 0; y < H; ++y) memcpy(&out[size_t(y) * W], page->bitmap + size_t(y) * stride, size_t(W));
  return out;
}

void bench_fld_scene::clear_page() {
  if (page && page->bitmap) memset(page->bitmap, 0, cdp_mem_bm_size(W, H));
}
