// The quantity and time field (type 63): the quantity left and the time it lasts at the current
// rate, as "quantity / time", drawn through the numeric, text and time fields. Both values are
// computed at most every ten seconds; draws in between show the cached ones.
#include <climits>
#include <cmath>
#include <cstring>

#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_value.h"
#include "tsk_usr.h"

namespace {

// Draws through three sub-fields: draw() has refresh() bring the cached pair up to date, works out
// where the slash goes, and hands the incoming message to the number, text and time handlers
// through call_type(). A measure message goes to measure() instead, which derives the outer edges
// from the same widths without drawing or refreshing. The cache lives in the caller's state, where
// a computed_at of 0 marks it empty. The layout arithmetic in draw() and measure() must change
// together, or the extent stops matching the drawing.
constexpr uint32_t TYPE_NUM = 70, TYPE_TXT = 84, TYPE_TIME = 85;
constexpr uint16_t KIND_QTY = 18;
constexpr uint16_t TIME_FMT_HM = 39;  // hours:minutes, minutes:seconds below an hour
// refresh() tests with a strict less-than, so values aged 10000 are kept and those aged 10001 are
// recomputed.
constexpr uint32_t RECOMPUTE_MS = 10001;
constexpr uint32_t ELAPSED_NONE = 0xFFFFFFFF;
constexpr float NONE_F = 9.9e24f;
constexpr float RATE_MIN = 0.001f;
constexpr uint32_t ALIGN_MASK = 3u << CDP_STYLE_ALIGN_SHIFT;

#pragma pack(push, 1)
struct time_desc {
  uint32_t type;
  uint32_t style;
  uint16_t fmt;
  int16_t box_w;
};
#pragma pack(pop)
static_assert(sizeof(time_desc) == 12);

// NONE_F is itself finite, so it needs its own comparison beside the check for infinity and NaN.
bool known(float v) { return std::isfinite(v) && v != NONE_F && std::fabs(v) < 1e25f; }

struct widths {
  int32_t s, v, t, h;
};

widths widths_of(uint32_t style) {
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  widths w;
  w.s = GFX_text_width(f, "/", 0);
  w.v = GFX_text_width(f, "0000", 0) + cdp_fld_get_unit_sym_wdth(style, KIND_QTY, nullptr);
  w.t = GFX_text_width(f, "00:00", 0);
  // Distance from the slash's centre to the near edge of either value; a slash 6 wide gives 5.
  w.h = w.s / 2 + 2;
  return w;
}

uint32_t with_align(uint32_t style, uint32_t align) { return (style & ~ALIGN_MASK) | align << CDP_STYLE_ALIGN_SHIFT; }

// Recomputes the remaining quantity and the time left when the cached ones are ten seconds old.
void refresh(cdp_fld_qty_time_state* st) {
  const uint32_t now = tsk_usr_get_timer();
  // The unsigned subtraction keeps the age right when the timer wraps past zero.
  if (st->computed_at != 0 && now - st->computed_at < RECOMPUTE_MS) return;
  if (!known(st->quantity) || !known(st->rate) || st->elapsed == ELAPSED_NONE)
    st->remaining = NONE_F;
  else
    st->remaining = st->quantity - st->rate * static_cast<float>(st->elapsed);
  // A NONE_F stored just above fails known() here as well, so unknown inputs also end as INT_MAX.
  // With quantity 1000, rate 0.5 and elapsed 200, remaining is 900 and time_left 1800.
  if (!known(st->remaining) || st->remaining < 0 || !known(st->rate) || st->rate < RATE_MIN) {
    st->time_left = INT_MAX;
  } else {
    const double t = std::trunc(static_cast<double>(st->remaining) / st->rate);
    // Compared as a double before the cast, because converting an out-of-range value to int32_t is
    // undefined.
    st->time_left = t < INT_MAX ? static_cast<int32_t>(t) : INT_MAX;
  }
  // A timer reading of 0 is stored as 1, since 0 means nothing is cached.
  st->computed_at = now ? now : 1;
}

uint32_t call_type(cdp_ctx* ctx, const void* desc, int32_t x, int32_t y, void* state, const cdp_msg* msg) {
  uint32_t type;
  memcpy(&type, desc, 4);
  const cdp_fld_type_ent* e = cdp_fld_type_get(type);
  // Going through uint16_t stops a negative x from sign-extending into the y half: x -1, y 5 packs
  // to 0x0005FFFF.
  const uint32_t pos = uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16;
  return e && e->handler ? e->handler(ctx, desc, &pos, state, msg) : uint32_t{CDP_FLD_NOT_TAKEN};
}

void draw(cdp_ctx* ctx, const cdp_fld_qty_time_desc* d, const uint32_t* pos, cdp_fld_qty_time_state* st,
          const cdp_msg* msg) {
  const widths w = widths_of(d->style);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  int32_t sx;
  switch ((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START: sx = x + w.h + w.v; break;
    // Shifts the slash so that the whole span is centred, not the slash: with v 40, t 30, h 5 and
    // x 100, sx is 105 and the span runs from 60 to 140.
    case CDP_ALIGN_CENTRE: sx = x - (w.t - w.v) / 2; break;
    default: sx = x - w.h - w.t; break;
  }
  refresh(st);
  const cdp_fld_num_desc nd = {TYPE_NUM, with_align(d->style, CDP_ALIGN_END), KIND_QTY, 5, 0,
                               static_cast<int16_t>(w.v), {0, 0}};
  // The sub-fields get local copies as their state, so they hold no pointer into the cache.
  float remaining = st->remaining;
  call_type(ctx, &nd, sx - w.h, y, &remaining, msg);
  const cdp_fld_txt_desc td = {TYPE_TXT, with_align(d->style, CDP_ALIGN_CENTRE), static_cast<int16_t>(w.s), 1, 0, 0, 0};
  char slash[] = "/";
  call_type(ctx, &td, sx, y, slash, msg);
  const time_desc tm = {TYPE_TIME, with_align(d->style, CDP_ALIGN_START), TIME_FMT_HM, static_cast<int16_t>(w.t)};
  int32_t left = st->time_left;
  call_type(ctx, &tm, sx + w.h, y, &left, msg);
}

void measure(cdp_ctx* ctx, const cdp_fld_qty_time_desc* d, const uint32_t* pos) {
  const widths w = widths_of(d->style);
  const int32_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos), g = 2 * w.h, span = g + w.t + w.v;
  int32_t x0;
  switch ((d->style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START: x0 = x; break;
    case CDP_ALIGN_CENTRE: x0 = x - span / 2; break;
    default: x0 = x - span; break;
  }
  ctx->fld_extent[0] = static_cast<int16_t>(x0);
  ctx->fld_extent[2] = static_cast<int16_t>(x0 + span);
  ctx->fld_extent[1] = static_cast<int16_t>(y - cdp_fld_fnt_cell_h(cdp_fld_get_font(d->style)->font2));
  ctx->fld_extent[3] = static_cast<int16_t>(y);
}

}  // namespace

extern "C" uint32_t cdp_fld_qty_time_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_qty_time_desc*>(desc);
  auto* st = static_cast<cdp_fld_qty_time_state*>(state);
  if (!st) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_UPDATE:
      draw(ctx, d, pos, st, msg);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_MEASURE:
      measure(ctx, d, pos);
      return CDP_FLD_NOT_TAKEN;
    case CDP_FLD_EV_OPEN:
      // Makes the next draw recompute whatever the age of the old values.
      st->computed_at = 0;
      return CDP_FLD_NOT_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
