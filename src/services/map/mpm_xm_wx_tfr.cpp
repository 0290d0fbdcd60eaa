// The temporary flight restrictions of the data-link weather: their outlines of circles, arcs
// and edges drawn with the aviation data, the restrictions under the map pointer (published for
// the pages), and the pointer information with its converted times and altitudes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hwm_pvg.h"
#include "mpm_mdb_ftr.h"
#include "mpm_sty.h"
#include "mpm_utl.h"
#include "mpm_xm_wx.h"
#include "prx.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_posn.h"

namespace {

// Byte strides and limits. TIME_READ and ALT_READ include the terminator, so 20 and 16 characters
// of text survive.
enum : uint32_t { REC = 88, ELEM = 19, SHAPE_HIT_MAX = 64, HITS = 4, TIME_READ = 21, ALT_READ = 17 };
constexpr uint32_t TFR_LIMIT = 409601;
// Cannot clash with a record index: TFR_LIMIT leaves room for at most 4654 records of 88 bytes.
constexpr uint16_t NO_HIT = 0xFFFF;
constexpr double PI = 3.14159265358979323846;
constexpr double SEMI_TO_RAD = PI / 2147483648.0;

struct tfr_set {
  mpm_wx_prod p;
  uint16_t count;
};

// Call with the WX_TFR lock held, as t->p describes the shared product. Success means that all
// fixed records lie inside the product, so later code reads fields of a record below the count
// without checking again. Strings and shapes lie elsewhere and need their own check.
bool tfr_access(mpm_view* v, tfr_set* t) {
  if (!mpm_xm_wx_online() || !mpm_xm_wx_valid(WX_TFR) || !mpm_xm_wx_enabled(WX_TFR)) return false;
  if (!mpm_xm_wx_us_ok(v) || !mpm_ftr_class_gate(v, 49) || v->declutter < -2) return false;
  if (!mpm_xm_wx_locate(WX_TFR, &t->p) || !t->p.has(0, 5)) return false;
  t->count = t->p.u16(3);
  // Summed in 64 bits so that a damaged header cannot wrap around and pass; 100 records add 8800
  // bytes to blk0.
  const uint64_t end = uint64_t{t->count} * REC + t->p.blk0;
  return end < TFR_LIMIT && end <= t->p.size;
}

// A string reference of the record copied into a buffer of n bytes (empty when it lies outside
// the product).
void copy_ref(const tfr_set& t, uint64_t ref, char* buf, uint32_t n) {
  memset(buf, 0, n);
  const uint32_t len = t.p.u32(ref);
  const uint64_t at = uint64_t{t.p.blk1} + t.p.u32(ref + 4);
  // The length comes from the data and is cut to the buffer. The last byte then becomes the
  // terminator, so a 30 character string in a 21 byte buffer keeps its first 20.
  const uint32_t k = len < n ? len : n;
  if (!t.p.has(at, k)) return;
  memcpy(buf, t.p.data + at, k);
  buf[n - 1] = 0;
}

struct box {
  int32_t n, w, s, e;
};
// Longitudes are stored complemented. The ~ turns x into -x - 1, which flips the sign and, unlike
// a plain minus, cannot overflow for the smallest int32_t.
box box_of(const tfr_set& t, uint64_t rec) {
  return box{t.p.i32(rec + 64), ~t.p.i32(rec + 68), t.p.i32(rec + 72), ~t.p.i32(rec + 76)};
}

// The shape of a record: its first element's offset and element count (0 when outside).
uint32_t shape_of(const tfr_set& t, uint64_t rec, uint64_t* at) {
  const uint32_t len = t.p.u32(rec + 80);
  *at = uint64_t{t.p.blk1} + t.p.u32(rec + 84);
  // The length is in bytes and a partial element at the end is dropped: 40 bytes give 2 elements.
  // The offset is set even when the result is 0, so test the count before using it.
  const uint32_t n = len / ELEM;
  return t.p.has(*at, uint64_t{n} * ELEM) ? n : 0;
}

// The meaning of a to d depends on kind. Kind 0 is a circle with centre a, b and radius c in
// tenths of a nautical mile; kind 1 an arc with centre a, b and start c, d; kind 2 a vertex at a,
// b. Longitudes are still complemented here. A part of 0 or 1 opens an outline and 2 continues it.
struct elem {
  uint8_t kind, part;
  int32_t a, b, c, d;
  uint8_t dir;
};
elem elem_at(const tfr_set& t, uint64_t at) {
  return elem{t.p.u8(at), t.p.u8(at + 1), t.p.i32(at + 2), t.p.i32(at + 6), t.p.i32(at + 10), t.p.i32(at + 14),
              t.p.u8(at + 18)};
}
// The point of an element as a following one: arcs their start, vertices their point.
bool point_of(const elem& e, int32_t* lat, int32_t* lon) {
  // The comma expression stores both coordinates and then yields true. For a circle or an unknown
  // kind nothing is stored, so callers must test the result before using lat and lon.
  if (e.kind == 1) return *lat = e.c, *lon = ~e.d, true;
  if (e.kind == 2) return *lat = e.a, *lon = ~e.b, true;
  return false;
}

// Walks the shape: f(element, successor) for each, parts restarting at part flags 0 and 1.
template <typename F>
void walk_shape(const tfr_set& t, uint64_t at, uint32_t n, F f) {
  uint32_t start = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const elem e = elem_at(t, at + uint64_t{ELEM} * i);
    // Must come before the successor is chosen, so that an outline of one element closes on itself
    // and not on the outline before it.
    if (e.part <= 1) start = i;
    uint32_t next = i + 1 < n ? i + 1 : start;
    // A successor that does not continue the part means this element is the last one, and it
    // closes on the part's start. With part flags 1, 2, 2, 0 the third element is followed by the
    // first, not by the fourth.
    if (elem_at(t, at + uint64_t{ELEM} * next).part != 2) next = start;
    if (!f(i, e, elem_at(t, at + uint64_t{ELEM} * next), e.part <= 1)) return;
  }
}

mpm_pix pix_of(const mpm_view* v, int32_t lat, int32_t lon) {
  const mpm_posn p{lat, lon};
  mpm_pix px{};
  mpm_utl_posn_to_pix(&p, &px, 0, &v->prj);
  return px;
}

// Pen width and line mode come from the caller, which must also restore the context, since the
// foreground colour is changed here.
void draw_one(mpm_view* v, GFX_ctx* ctx, const tfr_set& t, uint64_t rec, uint16_t colour, uint16_t blue) {
  uint64_t at = 0;
  const uint32_t n = shape_of(t, rec, &at);
  walk_shape(t, at, n, [&](uint32_t, const elem& e, const elem& next, bool starts) {
    // The colour is set at the start of a part and holds for its other elements, whose own flag is
    // 2.
    if (starts) ctx->fg_color = e.part == 1 ? blue : colour;
    if (e.kind == 0) {
      const mpm_pix c = pix_of(v, e.a, ~e.b);
      const int32_t r = mpm_xm_wx_tfr_radius(v, static_cast<uint32_t>(e.c));
      // Start and end are the same point, straight below the centre on the screen, which makes the
      // arc a full circle.
      const mpm_arc a{1, 1, r, c.x, c.y, c.x, c.y + r, c.x, c.y + r};
      mpm_draw_arc_rec(v, ctx, &a);
    } else if (e.kind == 1) {
      int32_t la, lo;
      // Without an end point the arc is left out, but returning true lets the walk go on to the
      // remaining elements.
      if (!point_of(next, &la, &lo)) return true;
      const mpm_pix c = pix_of(v, e.a, ~e.b), s = pix_of(v, e.c, ~e.d), x = pix_of(v, la, lo);
      // Latitude and longitude have separate scales, so each difference becomes pixels before the
      // two are combined. Working in double also keeps the difference of two int32_t values from
      // overflowing.
      const double dy = (double(e.c) - e.a) / v->prj.lat_per_px_f, dx = (double(~e.d) - ~e.b) / v->prj.lon_per_px_f;
      const int32_t r = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
      const mpm_arc a{static_cast<uint8_t>(e.dir == 0 ? 1 : 0), 0, r, c.x, c.y, s.x, s.y, x.x, x.y};
      mpm_draw_arc_rec(v, ctx, &a);
    } else if (e.kind == 2) {
      int32_t la, lo;
      if (point_of(next, &la, &lo)) mpm_xm_wx_edge(v, ctx, e.a, ~e.b, la, lo);
    }
    return true;
  });
}

// Initial great-circle course from the first point to the second, in radians from 0 to 2 pi,
// clockwise from north. A longitude difference across the 180 degree meridian does no harm,
// because only its sine and cosine are used.
double course(int32_t lat0, int32_t lon0, int32_t lat1, int32_t lon1) {
  const double p0 = lat0 * SEMI_TO_RAD, p1 = lat1 * SEMI_TO_RAD, dl = (double(lon1) - lon0) * SEMI_TO_RAD;
  double c = std::atan2(std::sin(dl) * std::cos(p1), std::cos(p0) * std::sin(p1) - std::sin(p0) * std::cos(p1) * std::cos(dl));
  if (c < 0) c += 2 * PI;
  return c;
}

double px_dist(const mpm_pix& a, const mpm_pix& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

struct vtx {
  int32_t lat, lon;
};

// Even-odd test: counts the edges that cross latitude a at or east of longitude b; an odd count
// means inside. For a square from 0 to 10 and the point 5, 5 only the edge at longitude 10 counts,
// giving 1. The last vertex joins the first.
bool crossings_hit(const vtx* vs, uint32_t n, int32_t a, int32_t b) {
  uint32_t count = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const vtx& p = vs[i];
    const vtx& q = vs[(i + 1) % n];
    // One end counts as at or above, the other as below, so a vertex exactly on the latitude is
    // not counted twice. It also skips level edges, which would divide by zero below.
    if ((p.lat >= a) == (q.lat >= a)) continue;
    if (p.lon >= b && q.lon >= b) {
      ++count;
      continue;
    }
    const double x = p.lon + (double(a) - p.lat) * (double(q.lon) - p.lon) / (double(q.lat) - p.lat);
    if (std::llround(x) >= b) ++count;
  }
  return count & 1;
}

bool tfr_hit(mpm_view* v, const tfr_set& t, uint64_t rec, int32_t a, int32_t b) {
  const box bx = box_of(t, rec);
  if (!(bx.s < a && a < bx.n && bx.w < b && b < bx.e)) return false;
  uint64_t at = 0;
  const uint32_t n = shape_of(t, rec, &at);
  // Bounds the vertex array: an arc adds two vertices, so 64 elements fill at most 128 of its 129
  // places.
  if (n < 1 || n > SHAPE_HIT_MAX) return false;
  vtx vs[2 * SHAPE_HIT_MAX + 1];
  uint32_t nv = 0;
  bool hit = false;
  const mpm_pix pos = pix_of(v, a, b);
  walk_shape(t, at, n, [&](uint32_t, const elem& e, const elem& next, bool starts) {
    // Each part is tested as a polygon of its own, so vertices of the part before it are
    // discarded.
    if (starts) nv = 0;
    if (e.kind == 0) {
      hit = px_dist(pix_of(v, e.a, ~e.b), pos) <= mpm_xm_wx_tfr_radius(v, static_cast<uint32_t>(e.c));
    } else if (e.kind == 1) {
      int32_t la, lo;
      if (point_of(next, &la, &lo)) {
        const mpm_pix c = pix_of(v, e.a, ~e.b);
        // An arc is hit as a slice of a disc: the pointer must be no farther from the centre than
        // the arc's end, and its course from the centre must lie within the sweep.
        if (px_dist(pos, c) <= px_dist(c, pix_of(v, la, lo))) {
          double s = course(e.a, ~e.b, e.c, ~e.d), en = course(e.a, ~e.b, la, lo);
          double p = course(e.a, ~e.b, a, b);
          // Courses grow clockwise, so a nonzero dir swaps the ends. The loops below then lift
          // values past north: a start of 350, an end of 20 and a pointer at 10 degrees become
          // 350, 380 and 370, which is a hit.
          if (e.dir) std::swap(s, en);
          while (en < s) en += 2 * PI;
          while (p < s) p += 2 * PI;
          hit = p <= en;
        }
      }
      // For the polygon the curve is replaced by its start and centre; the slice itself is covered
      // by the sector test above.
      vs[nv++] = vtx{e.c, ~e.d};
      vs[nv++] = vtx{e.a, ~e.b};
    } else if (e.kind == 2) {
      vs[nv++] = vtx{e.a, ~e.b};
    }
    if (!hit && nv > 2) hit = crossings_hit(vs, nv, a, b);
    return !hit;
  });
  return hit;
}

bool inside(const box& in, const box& out) { return in.n < out.n && in.s > out.s && in.w > out.w && in.e < out.e; }

int64_t ctr_dist2(const box& bx, int32_t a, int32_t b) {
  const int64_t cy = (int64_t{bx.n} + bx.s) / 2, cx = (int64_t{bx.w} + bx.e) / 2;
  const int64_t dy = cy - a, dx = cx - b;
  return dy * dy + dx * dx;
}

// Collects the hits in the view, with the preferred record in tfr_hits[0]. Needs the lock and a
// successful tfr_access, and overwrites the result of the call before.
uint16_t hits_of(mpm_view* v, const tfr_set& t, uint8_t* count) {
  for (uint16_t& h : v->tfr_hits) h = NO_HIT;
  v->tfr_hit_cnt = 0;
  const int32_t a = v->ptr_lat, b = v->ptr_lon;
  for (uint32_t i = 0; i < t.count; ++i) {
    const uint64_t rec = t.p.blk0 + uint64_t{REC} * i;
    uint64_t at = 0;
    if (shape_of(t, rec, &at) == 0) continue;
    const elem first = elem_at(t, at);
    // A shape has to open with a part start of a known kind; others are passed over before the
    // costlier hit test.
    if (first.part > 1 || first.kind >= 3 || !tfr_hit(v, t, rec, a, b)) continue;
    if (v->tfr_hit_cnt == 0) {
      v->tfr_hits[0] = static_cast<uint16_t>(i);
      v->tfr_hit_cnt = 1;
      continue;
    }
    const box mine = box_of(t, rec), best = box_of(t, t.p.blk0 + uint64_t{REC} * v->tfr_hits[0]);
    // Records with an identical box count as hits together, up to HITS. The bytes can be compared
    // because box is four int32_t without padding.
    if (memcmp(&mine, &best, sizeof mine) == 0) {
      if (v->tfr_hit_cnt < HITS) v->tfr_hits[v->tfr_hit_cnt++] = static_cast<uint16_t>(i);
    } else if (inside(mine, best) || (!inside(best, mine) && ctr_dist2(best, a, b) > ctr_dist2(mine, a, b))) {
      v->tfr_hits[0] = static_cast<uint16_t>(i);
    }
  }
  // Published even without a hit; the entries are then 0xFFFF, which reads as -1 in the signed
  // type.
  prx_set_wx_ptr_ids(reinterpret_cast<const int16_t*>(v->tfr_hits));
  if (count) *count = v->tfr_hit_cnt;
  return v->tfr_hits[0];
}

// Reads a whole number of up to 2 digits between two places of the text; false when there is none.
bool number_in(const char* from, const char* to, int32_t* out) {
  // Takes one to four digits, so n stays below 10000. A missing separator or separators in the
  // wrong order fail here too, and out is left alone.
  if (!from || !to || to <= from || to - from > 4) return false;
  int32_t n = 0;
  for (const char* c = from; c < to; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
  }
  *out = n;
  return true;
}

}  // namespace


extern "C" {

int32_t mpm_xm_wx_tfr_radius(const mpm_view* v, uint32_t tenths_nm) {
  if (!v || !(v->prj.lat_per_px_f > 0.0f)) return 0;
  // Tenths of a nautical mile become metres, then semicircle units, then pixels, and the 0.5
  // rounds to nearest. At 10000 units per pixel, 300 tenths give 595.95, cut to 595. The result is
  // capped before the cast, which could otherwise overflow.
  const double r = tenths_nm / 10.0 * 1851.9890362249055 * 107.17318796639678 / v->prj.lat_per_px_f + 0.5;
  return r > 1e6 ? 1000000 : static_cast<int32_t>(r);
}

void mpm_xm_wx_draw_tfr(mpm_view* v, GFX_ctx* ctx, uint8_t hilite) {
  if (!v || !ctx) return;
  mpm_wx_lock lock(WX_TFR);
  tfr_set t{};
  if (!lock.held() || !tfr_access(v, &t)) return;
  const uint16_t brown = HWM_pvg_get_color(90, 60, 0), yellow = HWM_pvg_get_color(230, 190, 0);
  const uint16_t blue = HWM_pvg_get_color(0, 0, 255);
  GFX_ctx saved = *ctx;
  ctx->line_mode = 2;
  ctx->bg_color = GFX_NONE;
  if (hilite) {
    // Highlighting also refreshes and publishes the pointer hits, as a side effect of finding the
    // record to draw.
    const uint16_t best = hits_of(v, t, nullptr);
    if (best != NO_HIT) {
      const uint64_t rec = t.p.blk0 + uint64_t{REC} * best;
      // The outline is drawn twice, wide brown and then narrower yellow, which leaves a brown rim
      // of one pixel on each side. The order matters, since the wide pass would cover the narrow
      // one.
      ctx->pen_width = ctx->pen_height = 6;
      draw_one(v, ctx, t, rec, brown, blue);
      ctx->pen_width = ctx->pen_height = 4;
      draw_one(v, ctx, t, rec, yellow, blue);
    }
  } else {
    for (uint32_t i = 0; i < t.count; ++i) {
      const uint64_t rec = t.p.blk0 + uint64_t{REC} * i;
      ctx->pen_width = ctx->pen_height = 4;
      draw_one(v, ctx, t, rec, brown, blue);
      ctx->pen_width = ctx->pen_height = 2;
      draw_one(v, ctx, t, rec, yellow, blue);
    }
  }
  *ctx = saved;
}

uint16_t mpm_xm_wx_tfr_hits(mpm_view* v, uint8_t* count) {
  if (count) *count = 0;
  if (!v) return NO_HIT;
  mpm_wx_lock lock(WX_TFR);
  tfr_set t{};
  if (!lock.held() || !tfr_access(v, &t)) return NO_HIT;
  return hits_of(v, t, count);
}

bool mpm_xm_wx_tfr_at_ptr(mpm_view* v, mpm_wx_tfr_info* info) {
  if (!v || !info) return false;
  mpm_wx_lock lock(WX_TFR);
  tfr_set t{};
  if (!lock.held() || !tfr_access(v, &t)) return false;
  // Cleared only once the data is accessible, so an earlier false leaves info as it was. The zeros
  // also terminate the copied times and stand for fields with no text.
  memset(info, 0, sizeof *info);
  uint8_t n = 0;
  const uint16_t best = hits_of(v, t, &n);
  if (n == 0) return false;
  if (n > 1) {
    snprintf(info->title, sizeof info->title, "MULTIPLE TFRs");
    return true;
  }
  const uint64_t rec = t.p.blk0 + uint64_t{REC} * best;
  // The string at offset 16 serves as title if it is shorter than 32 bytes; otherwise the first 16
  // characters of the one at offset 0 are used.
  if (t.p.u32(rec + 16) < 32)
    copy_ref(t, rec + 16, info->title, sizeof info->title);
  else
    copy_ref(t, rec, info->title, 17);
  char tm[TIME_READ];
  copy_ref(t, rec + 40, tm, sizeof tm);
  if (tm[0]) {
    mpm_xm_wx_tfr_time(tm, sizeof tm);
    memcpy(info->eff, tm, sizeof info->eff - 1);
  }
  copy_ref(t, rec + 48, tm, sizeof tm);
  if (tm[0]) {
    mpm_xm_wx_tfr_time(tm, sizeof tm);
    memcpy(info->exp, tm, sizeof info->exp - 1);
  }
  copy_ref(t, rec + 32, info->ceil, ALT_READ);
  mpm_xm_wx_tfr_alt(info->ceil, false);
  copy_ref(t, rec + 24, info->floor, ALT_READ);
  mpm_xm_wx_tfr_alt(info->floor, true);
  return true;
}

// Rewrites the text in place. The buffer must hold ALT_READ bytes whatever the text's length,
// since its last byte is written at once. Text without a final A or M stays as it is.
void mpm_xm_wx_tfr_alt(char* text, bool floor) {
  if (!text) return;
  text[ALT_READ - 1] = 0;
  if (floor && text[0] == '0') {
    snprintf(text, ALT_READ, "Surface");
    return;
  }
  const size_t len = strlen(text);
  if (len == 0 || (text[len - 1] != 'A' && text[len - 1] != 'M')) return;
  const bool agl = text[len - 1] == 'A';
  char num[ALT_READ] = {};
  memcpy(num, text, len - 1);
  // More than five characters before the suffix blank the field; the converted metres get the same
  // limit below.
  if (strlen(num) > 5) {
    text[0] = 0;
    return;
  }
  const char* ref = agl ? " agl" : " msl";
  char out[40];
  if (SYS_get_alt_units() == 12) {
    snprintf(out, sizeof out, "%s\x80%s", num, ref);
  } else {
    // Rounded to the nearest ten metres: 10000 feet give 304.8 tens, so 3050.
    const long metres = std::lround(atof(num) * 0.3048037 / 10.0) * 10;
    snprintf(out, sizeof out, "%ld", metres);
    if (strlen(out) > 5) {
      text[0] = 0;
      return;
    }
    snprintf(out, sizeof out, "%ld\x87%s", metres, ref);
  }
  memcpy(text, out, ALT_READ - 1);
  text[ALT_READ - 1] = 0;
}

// Rewrites the text in place if it has two slashes, a space and two colons in a fitting order;
// text that does not parse is left as it was. All size bytes must be readable.
void mpm_xm_wx_tfr_time(char* text, uint32_t size) {
  if (!text || size == 0) return;
  char t[33] = {};
  const uint32_t n = size < sizeof t ? size : sizeof t;
  memcpy(t, text, n);
  t[n - 1] = 0;
  const char* s1 = strchr(t, '/');
  const char* s2 = s1 ? strchr(s1 + 1, '/') : nullptr;
  const char* sp = strchr(t, ' ');
  const char* c1 = strchr(t, ':');
  const char* c2 = c1 ? strchr(c1 + 1, ':') : nullptr;
  if (!s1 || !s2 || !sp || !c1 || !c2) return;
  int32_t month = 0, day = 0, hour = 0, minute = 0;
  if (!number_in(t, s1, &month) || !number_in(s1 + 1, s2, &day) || !number_in(sp + 1, c1, &hour) ||
      !number_in(c1 + 1, c2, &minute))
    return;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 12 || minute > 59) return;
  // A P anywhere marks the afternoon: 1 becomes 13 and 12 stays 12. Without it 12 becomes 0, the
  // hour after midnight.
  if (strchr(t, 'P'))
    hour = hour == 12 ? 12 : hour + 12;
  else if (hour == 12)
    hour = 0;
  date_type today{};
  if (!SYS_get_date(&today)) {
    snprintf(text, size, "N\\A");
    return;
  }
  // The year is taken from the system date; the one in the text is not read.
  uint32_t secs = utl_date_to_secs(uint32_t{today.year} << 16 | uint32_t(month) << 8 | uint32_t(day));
  if (secs == 0) return;
  secs += static_cast<uint32_t>(hour * 3600 + minute * 60);
  if (SYS_get_time_frmt() == 1) secs = secs - secs % 86400 + utl_utc_to_lcl_sec(nullptr, secs % 86400);
  const date_type d = utl_secs_to_date(secs);
  const utl_tod_type tod = utl_secs_to_time(secs);
  if (SYS_get_time_dspl() == 1) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int32_t h12 = tod.hour % 12 == 0 ? 12 : tod.hour % 12;
    snprintf(text, size, "%02d/%02d %02d:%02d%s", d.month, d.day, h12, tod.minute, tod.hour < 12 ? "\x94" : "\x95");
  } else {
    snprintf(text, size, "%02d/%02d %02d:%02d", d.month, d.day, tod.hour, tod.minute);
  }
}

// Needs just a valid product with three header bytes, so the age is available even where the
// view's own conditions keep the restrictions from being drawn.
mpm_wx_age mpm_xm_wx_tfr_age(void) {
  mpm_wx_age a{WX_NO_DAY, 0, 0};
  mpm_wx_lock lock(WX_TFR);
  mpm_wx_prod p{};
  if (!lock.held() || !mpm_xm_wx_valid(WX_TFR) || !mpm_xm_wx_locate(WX_TFR, &p) || !p.has(0, 3)) return a;
  return mpm_wx_age{p.u8(0), p.u8(1), p.u8(2)};
}

}  // extern "C"
