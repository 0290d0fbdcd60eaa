// Clipping of a layer's lines and polygons to a view: Liang-Barsky with turning vertices in 32.32
// fixed point, in place in the caller's buffer. The input points are read from the buffer's
// start, the screen points written from its end downwards, so the result keeps the input order.
#include <cstring>

#include "mpm_utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_utl";
enum : uint32_t { LINE_FEW_POINTS = 623, LINE_BAD_BUFFER = 624 };

using fix32 = int64_t;   // 32.32 fixed point
constexpr fix32 ONE = fix32{1} << 32;
constexpr fix32 PLUS_INF = INT64_MAX;
constexpr fix32 MINUS_INF = INT64_MIN + 1;

struct window {
  int32_t xmin, xmax, ymin, ymax;
};

// The output side of the buffer: the count's place moves down 4 bytes per point appended.
struct out_pts {
  uint8_t* op;
  const uint8_t* in_end;
  uint16_t count;
  int16_t last_x, last_y;
  bool overflow;
};

void put16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }

void append(out_pts* o, int32_t x, int32_t y) {
  if (o->overflow) return;
  const int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
  if (o->count > 0 && sx == o->last_x && sy == o->last_y) return;
  // The point may not come down into the input points.
  if (o->op - 2 < o->in_end || o->count == UINT16_MAX) {
    o->overflow = true;
    return;
  }
  o->op -= 4;
  put16(o->op + 2, sx);
  put16(o->op + 4, sy);
  o->last_x = sx;
  o->last_y = sy;
  ++o->count;
}

// (a - b) / d as 32.32, d non-zero.
fix32 ratio(int32_t a, int32_t b, int32_t d) {
  const __int128 q = (static_cast<__int128>(static_cast<int64_t>(a) - b) << 32) / d;
  return q > PLUS_INF ? PLUS_INF : q < MINUS_INF ? MINUS_INF : static_cast<fix32>(q);
}

// t x d floor-rounded to an integer.
int32_t scaled(fix32 t, int32_t d) {
  const __int128 lo = static_cast<__int128>(static_cast<uint32_t>(t)) * d;
  const __int128 hi = static_cast<__int128>(t >> 32) * d;
  return static_cast<int32_t>(((lo + 1) >> 32) + hi);
}

bool corner_of(uint16_t code, const window& w, int32_t* x, int32_t* y) {
  switch (code) {
    case 5: *x = w.xmax; *y = w.ymax; return true;
    case 6: *x = w.xmax; *y = w.ymin; return true;
    case 9: *x = w.xmin; *y = w.ymax; return true;
    case 10: *x = w.xmin; *y = w.ymin; return true;
    default: return false;
  }
}

// One axis of the segment: its entry and exit edges and the parameters at them.
struct axis {
  int32_t in, out;
  fix32 t_out, t_in;
};

axis axis_of(int32_t p0, int32_t d, int32_t lo, int32_t hi) {
  axis a{};
  const bool forward = d > 0 || (d == 0 && p0 > hi);
  a.in = forward ? lo : hi;
  a.out = forward ? hi : lo;
  if (d != 0) {
    a.t_out = ratio(a.out, p0, d);
    a.t_in = ratio(a.in, p0, d);
  } else {
    a.t_out = (lo <= p0 && p0 <= hi) ? PLUS_INF : MINUS_INF;
    a.t_in = MINUS_INF;
  }
  return a;
}

// The segment from (x0, y0) to (x1, y1) against the window.
void clip_segment(out_pts* o, const window& w, const mpm_pix& p0, const mpm_pix& p1, bool keep) {
  const int32_t dx = p1.x - p0.x, dy = p1.y - p0.y;
  const axis ax = axis_of(p0.x, dx, w.xmin, w.xmax), ay = axis_of(p0.y, dy, w.ymin, w.ymax);
  const fix32 tout1 = ax.t_out < ay.t_out ? ax.t_out : ay.t_out;
  const fix32 tout2 = ax.t_out < ay.t_out ? ay.t_out : ax.t_out;
  if (tout2 <= 0) return;
  const fix32 tin2 = ax.t_in >= ay.t_in ? ax.t_in : ay.t_in;
  if (tout1 < tin2) {
    if (keep && tout1 >= 0 && tout1 <= ONE) {
      if (ax.t_in < ay.t_in) append(o, ax.out, ay.in);
      else append(o, ax.in, ay.out);
    }
  } else if (tout1 > 0 && tin2 <= ONE) {
    if (tin2 > 0) {
      if (ax.t_in > ay.t_in) append(o, ax.in, p0.y + scaled(ax.t_in, dy));
      else append(o, p0.x + scaled(ay.t_in, dx), ay.in);
    }
    if (tout1 < ONE) {
      if (ax.t_out < ay.t_out) append(o, ax.out, p0.y + scaled(ax.t_out, dy));
      else append(o, p0.x + scaled(ay.t_out, dx), ay.out);
    } else if (keep) {
      append(o, p1.x, p1.y);
    }
  }
  if (keep && tout2 > 0 && tout2 <= ONE) append(o, ax.out, ay.out);
}

mpm_posn input_point(const uint8_t* buf, uint32_t i) {
  mpm_posn p;
  std::memcpy(&p.lat, buf + 4 + 8 * i, 4);
  std::memcpy(&p.lon, buf + 8 + 8 * i, 4);
  return p;
}

uint8_t* empty_result(uint8_t* buf, int32_t size) {
  uint8_t* r = buf + size - 4;
  put16(r, 0);
  return r;
}

}  // namespace

extern "C" uint8_t* mpm_utl_clip_shape(const mpm_view* v, uint8_t* buf, int16_t size, uint8_t closed, uint8_t keep) {
  if (buf == nullptr || size < 4) return nullptr;
  uint16_t n = 0;
  std::memcpy(&n, buf, 2);
  if (n < 2) {
    UTL_rpt_err(SRC, LINE_FEW_POINTS, 0, "fewer than 2 points");
    return empty_result(buf, size);
  }
  // A count whose points would run past the caller's buffer is not read.
  if (4 + 8 * static_cast<int32_t>(n) > size) {
    UTL_rpt_err(SRC, LINE_BAD_BUFFER, 0, "points beyond the buffer");
    return empty_result(buf, size);
  }
  const mpm_prj& r = v->prj;
  const int32_t m = keep ? (closed ? 100 : 10) : 0;
  const window w{-m, 2 * r.ctr_x + m, -m, 2 * r.ctr_y + m};
  // The output starts on the last whole 4-byte step inside the buffer.
  out_pts o{buf + 4 * (size / 4) - 2, buf + 4 + 8 * n, 0, 0, 0, false};

  mpm_posn first = input_point(buf, closed ? 0 : n - 1u);
  mpm_pix p0;
  uint16_t c0 = mpm_utl_posn_to_pix(&first, &p0, static_cast<uint16_t>(m), &r);
  // The points are projected a run at a time; the output, bounded by the input's end, never
  // reaches the points read ahead.
  constexpr int32_t RUN = 32;
  mpm_posn run[RUN];
  mpm_pix pix[RUN];
  uint16_t codes[RUN];
  for (int32_t hi = n - 1; hi >= 0 && !o.overflow; hi -= RUN) {
    const int32_t lo = hi >= RUN ? hi - RUN + 1 : 0, k = hi - lo + 1;
    for (int32_t j = 0; j < k; ++j) run[j] = input_point(buf, static_cast<uint32_t>(lo + j));
    mpm_utl_posns_to_pix(run, pix, codes, static_cast<uint32_t>(k), static_cast<uint16_t>(m), &r);
    for (int32_t j = k - 1; j >= 0 && !o.overflow; --j) {
      const mpm_pix p1 = pix[j];
      const uint16_t c1 = codes[j];
      if (c0 == 0 && c1 == 0) {
        if (keep) append(&o, p1.x, p1.y);
      } else if (c0 & c1) {
        int32_t cx = 0, cy = 0;
        if (c0 != c1 && keep && corner_of(c1, w, &cx, &cy)) append(&o, cx, cy);
      } else {
        clip_segment(&o, w, p0, p1, keep != 0);
      }
      p0 = p1;
      c0 = c1;
    }
  }
  if (o.overflow) return empty_result(buf, size);
  if (keep && o.count < 2) o.count = 0;
  std::memcpy(o.op, &o.count, 2);
  return o.op;
}
