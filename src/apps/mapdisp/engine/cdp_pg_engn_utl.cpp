// Helpers that every engine page family shares: the rounding of shown values, the mean of a run
// of values, the moving average of a fixed window of readings, the zoom of a full page with its
// transform, the page's message read as an update while a flash repaints the page, and the
// signature of what a page last drew.
#include "cdp_pg_engn.h"
#include "cdp_gauge_zone.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"

#include <cmath>
#include <cstring>

#include "mth.h"

namespace {

constexpr float INVALID = 9.9e24f, HYST_PCT = 40;

bool is_valid(float v) { return std::isfinite(v) && std::fabs(v) < INVALID; }

}  // namespace

extern "C" void cdp_gauge_round_vals(cdp_engn_item* items, uint32_t n) {
  if (!items) return;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_engn_item& it = items[i];
    if (!is_valid(it.raw))
      it.shown = INVALID;
    else if (!is_valid(it.shown) || !(it.step > 0))
      it.shown = it.step > 0 ? std::floor(it.raw / it.step + 0.5f) * it.step : it.raw;
    else
      it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
    // A small negative reading rounds to a negative zero, which a readout would print as "-0.0".
    if (it.shown == 0) it.shown = 0;
  }
}

extern "C" float cdp_pg_engn_avg_flt(const float* values, int32_t n) {
  if (!values || n < 1) return 0;
  float sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += values[i];
  return sum / static_cast<float>(n);
}

extern "C" uint32_t cdp_pg_engn_mov_avg(uint32_t* window, int32_t n, uint32_t v) {
  if (!window || n < 1) return 0;
  uint64_t sum = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    window[i] = window[i + 1];
    sum += window[i];
  }
  window[n - 1] = v;
  sum += v;
  // The window's sum is taken in 32 bits, as the readings were always summed.
  return static_cast<uint32_t>(sum) / static_cast<uint32_t>(n);
}

extern "C" void cdp_pg_engn_zoom_pop(void) {
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_pop_matrix();
  gdi_usr_matrix_mode(GDI_MODELVIEW);
}

extern "C" void cdp_pg_engn_zoom_init(cdp_engn_zoom* z, float width, float height) {
  if (!z) return;
  memset(z, 0, sizeof *z);
  z->right = width;
  z->top = height;
}

extern "C" void cdp_pg_engn_zoom_updt(cdp_engn_zoom* z, float width, float height) {
  if (!z) return;
  for (uint32_t k = 0; k < 3; ++k) {
    float* h = z->hist[k];
    memmove(h, h + 1, (CDP_ENGN_ZOOM_N - 1) * sizeof *h);
    h[CDP_ENGN_ZOOM_N - 1] = z->target[k];
    z->avg[k] = cdp_pg_engn_avg_flt(h, CDP_ENGN_ZOOM_N);
  }
  const float a = z->avg[0], b = z->avg[1], c = z->avg[2];
  z->left = b + 1.5f * a;
  z->right = b + width - 1.5f * a;
  z->bottom = a + c;
  z->top = c + height - a;
}

extern "C" void cdp_pg_engn_zoom_push(const cdp_engn_zoom* z, const cdp_page_inst* page) {
  if (!z || !page) return;
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  gdi_usr_ortho(z->top, 1.0f, z->left, 0.0f, z->right, z->bottom);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_push_matrix();
  gdi_usr_load_identity();
  gdi_usr_viewport(page->x, page->y, page->w, page->h);
}

cdp_engn_as_update::cdp_engn_as_update(cdp_ctx* ctx) : msg_(ctx ? ctx->msg : nullptr), op_(msg_ ? msg_->op : 0) {
  if (msg_) msg_->op = CDP_OP_UPDATE;
}

cdp_engn_as_update::~cdp_engn_as_update() {
  if (msg_) msg_->op = op_;
}

namespace {

constexpr uint64_t SIG_SEED_A = 0x9E3779B97F4A7C15ull, SIG_SEED_B = 0xC2B2AE3D27D4EB4Full;

uint64_t mix(uint64_t h, uint64_t w, uint64_t k) {
  h ^= w * k;
  h = (h << 27 | h >> 37) * 0x100000001B3ull;
  return h;
}

// Two independent 64-bit running hashes of the bytes, eight at a time.
void signature(const void* data, size_t n, uint64_t extra, uint64_t out[2]) {
  uint64_t a = SIG_SEED_A ^ n, b = SIG_SEED_B + n;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    memcpy(&w, p + i, 8);
    a = mix(a, w, 0x87C37B91114253D5ull);
    b = mix(b, w ^ (b >> 29), 0x4CF5AD432745937Full);
  }
  uint64_t tail = 0;
  memcpy(&tail, p + i, n - i);
  a = mix(mix(a, tail, 0x87C37B91114253D5ull), extra, 0x87C37B91114253D5ull);
  b = mix(mix(b, tail ^ (b >> 29), 0x4CF5AD432745937Full), extra, 0x4CF5AD432745937Full);
  out[0] = a ^ (a >> 33);
  out[1] = b ^ (b >> 31);
}

}  // namespace

// The page's own state that a drawing reads besides its data.
uint64_t page_state(const cdp_ctx* ctx) { return uint64_t(ctx->focus_val) | uint64_t(ctx->cur ? ctx->cur->crsr : 0) << 8; }

extern "C" bool cdp_pg_engn_drawn_same(const cdp_engn_drawn* drawn, const void* data, size_t n, const cdp_ctx* ctx) {
  if (!drawn || !drawn->valid || !data || !ctx) return false;
  uint64_t sig[2];
  signature(data, n, page_state(ctx), sig);
  return drawn->sig[0] == sig[0] && drawn->sig[1] == sig[1];
}

extern "C" void cdp_pg_engn_drawn_keep(cdp_engn_drawn* drawn, const void* data, size_t n, const cdp_ctx* ctx,
                                       uint32_t phase_uses_before) {
  if (!drawn || !data || !ctx) return;
  drawn->valid = cdp_gauge_phase_uses == phase_uses_before;
  if (drawn->valid) signature(data, n, page_state(ctx), drawn->sig);
}

extern "C" void cdp_pg_engn_drawn_forget(cdp_engn_drawn* drawn) {
  if (drawn) drawn->valid = 0;
}
