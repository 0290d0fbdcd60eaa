// Region records and their combination: creation, copies, the point test and fills, and the band
// operation that intersection, union and difference share. The band operation walks the bands of
// both sources once, hands each stretch where only one source has boxes to that source's
// non-overlap step and each stretch where both have to the overlap step, and merges every new band
// into the one above when their boxes line up.
#include <cstring>

#include "gfx_rgn.h"
#include "gfx_rgn_int.h"
#include "gfx_pool.h"

namespace {

using gfx_rgn::Builder;

constexpr GFX_box NO_BOX{0, 0, 0, 0};

int32_t max_i(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t min_i(int32_t a, int32_t b) { return a < b ? a : b; }

bool is_empty(GFX_rgn r) { return r->count == 0; }

bool extents_overlap(const GFX_box& a, const GFX_box& b) {
  return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
}

bool box_contains(const GFX_box& outer, const GFX_box& inner) {
  return outer.x1 <= inner.x1 && outer.x2 >= inner.x2 && outer.y1 <= inner.y1 && outer.y2 >= inner.y2;
}

void make_empty(GFX_rgn r) {
  r->count = 0;
  r->extents = NO_BOX;
}

// Frees the box array: the region is empty without one.
void drop_boxes(GFX_rgn r, int32_t pool) {
  if (r->boxes) mal_free(r->boxes, pool);
  r->boxes = nullptr;
  r->size = 0;
  make_empty(r);
}

// A band step: boxes [from, to) of one band (or two) over the rows ytop..ybot.
typedef bool (*OverlapFn)(Builder& out, const GFX_box* a, const GFX_box* a_end, const GFX_box* b,
                          const GFX_box* b_end, int32_t ytop, int32_t ybot);
typedef bool (*NonOverlapFn)(Builder& out, const GFX_box* r, const GFX_box* r_end, int32_t ytop, int32_t ybot);

// Merges the band just added (from cur) into the band before it (from prev) when both have the
// same boxes and meet; the start of the band that is now the last.
int32_t coalesce(Builder& out, int32_t prev, int32_t cur) {
  if (prev == cur) return cur;
  const int32_t n = out.count - cur;
  if (n != cur - prev || n <= 0) return cur;
  GFX_box* p = out.boxes + prev;
  const GFX_box* c = out.boxes + cur;
  if (p->y2 != c->y1) return cur;
  for (int32_t i = 0; i < n; ++i)
    if (p[i].x1 != c[i].x1 || p[i].x2 != c[i].x2) return cur;
  for (int32_t i = 0; i < n; ++i) p[i].y2 = c[i].y2;
  out.count = cur;
  return prev;
}

const GFX_box* band_end(const GFX_box* r, const GFX_box* end) {
  const GFX_box* e = r;
  while (e != end && e->y1 == r->y1) ++e;
  return e;
}

// Runs one non-overlap step and merges what it added; false when it ran out of memory.
bool run_non_overlap(Builder& out, NonOverlapFn fn, const GFX_box* r, const GFX_box* r_end, int32_t ytop,
                     int32_t ybot, int32_t& prev_band) {
  const int32_t cur = out.count;
  if (!fn(out, r, r_end, ytop, ybot)) return false;
  if (out.count != cur) prev_band = coalesce(out, prev_band, cur);
  return true;
}

int32_t band_op(GFX_rgn dst, GFX_rgn a, GFX_rgn b, OverlapFn overlap, NonOverlapFn non_a, NonOverlapFn non_b,
                int32_t pool) {
  if (!GFX_rgn_valid(a) || !GFX_rgn_valid(b) || !GFX_rgn_valid(dst) || !a->boxes || !b->boxes) return GFX_RGN_EINVAL;
  const GFX_box* r1 = a->boxes;
  const GFX_box* r1_end = r1 + a->count;
  const GFX_box* r2 = b->boxes;
  const GFX_box* r2_end = r2 + b->count;
  const int32_t ybot0 = min_i(a->extents.y1, b->extents.y1);
  GFX_box* old = dst->boxes;  // the destination may be a source: its boxes are read until the end
  Builder out{nullptr, 0, max_i(1, 2 * max_i(a->count, b->count)), pool};
  out.boxes = static_cast<GFX_box*>(gfx_pool_alloc(uint32_t(out.size) * sizeof(GFX_box), pool));
  bool ok = out.boxes != nullptr;
  int32_t ybot = ybot0, ytop, prev_band = 0;
  while (ok && r1 != r1_end && r2 != r2_end) {
    const GFX_box* r1_band = band_end(r1, r1_end);
    const GFX_box* r2_band = band_end(r2, r2_end);
    if (r1->y1 < r2->y1) {
      const int32_t top = max_i(r1->y1, ybot), bot = min_i(r1->y2, r2->y1);
      if (non_a && top < bot) ok = run_non_overlap(out, non_a, r1, r1_band, top, bot, prev_band);
      ytop = r2->y1;
    } else if (r2->y1 < r1->y1) {
      const int32_t top = max_i(r2->y1, ybot), bot = min_i(r2->y2, r1->y1);
      if (non_b && top < bot) ok = run_non_overlap(out, non_b, r2, r2_band, top, bot, prev_band);
      ytop = r1->y1;
    } else {
      ytop = r1->y1;
    }
    if (!ok) break;
    ybot = min_i(r1->y2, r2->y2);
    if (ytop < ybot) {
      const int32_t cur = out.count;
      ok = overlap(out, r1, r1_band, r2, r2_band, ytop, ybot);
      if (ok && out.count != cur) prev_band = coalesce(out, prev_band, cur);
    }
    if (r1->y2 == ybot) r1 = r1_band;
    if (r2->y2 == ybot) r2 = r2_band;
  }
  // What is left of one source after the other has ended.
  const GFX_box* rest = r1 != r1_end ? r1 : r2;
  const GFX_box* rest_end = r1 != r1_end ? r1_end : r2_end;
  NonOverlapFn rest_fn = r1 != r1_end ? non_a : non_b;
  while (ok && rest_fn && rest != rest_end) {
    const GFX_box* band = band_end(rest, rest_end);
    const int32_t top = max_i(ybot, rest->y1);
    if (top < rest->y2) ok = run_non_overlap(out, rest_fn, rest, band, top, rest->y2, prev_band);
    rest = band;
  }
  if (old) mal_free(old, pool);
  if (!ok) {
    dst->boxes = out.boxes;
    drop_boxes(dst, pool);
    return GFX_RGN_ENOMEM;
  }
  // Shrink to fit; an empty result keeps room for one box.
  if (out.count < out.size / 2) {
    const int32_t want = max_i(1, out.count);
    if (void* p = gfx_pool_realloc(out.boxes, uint32_t(want) * sizeof(GFX_box), pool)) {
      out.boxes = static_cast<GFX_box*>(p);
      out.size = want;
    }
  }
  dst->boxes = out.boxes;
  dst->size = out.size;
  dst->count = out.count;
  return 0;
}

bool intersect_overlap(Builder& out, const GFX_box* r1, const GFX_box* r1_end, const GFX_box* r2,
                       const GFX_box* r2_end, int32_t ytop, int32_t ybot) {
  while (r1 != r1_end && r2 != r2_end) {
    const int32_t x1 = max_i(r1->x1, r2->x1), x2 = min_i(r1->x2, r2->x2);
    if (x1 < x2 && !out.add(x1, ytop, x2, ybot)) return false;
    if (r1->x2 < r2->x2) {
      ++r1;
    } else if (r2->x2 < r1->x2) {
      ++r2;
    } else {
      ++r1;
      ++r2;
    }
  }
  return true;
}

// A box of a source band into the union's current band (which starts at band), merged into the
// last box when it starts at or before that box's end.
bool union_merge(Builder& out, int32_t band, const GFX_box* r, int32_t ytop, int32_t ybot) {
  if (out.count > band) {
    GFX_box& last = out.boxes[out.count - 1];
    if (last.x2 >= r->x1) {
      if (last.x2 < r->x2) last.x2 = r->x2;
      return true;
    }
  }
  return out.add(r->x1, ytop, r->x2, ybot);
}

bool union_overlap(Builder& out, const GFX_box* r1, const GFX_box* r1_end, const GFX_box* r2, const GFX_box* r2_end,
                   int32_t ytop, int32_t ybot) {
  const int32_t band = out.count;
  while (r1 != r1_end || r2 != r2_end) {
    const GFX_box* r;
    if (r2 == r2_end || (r1 != r1_end && r1->x1 < r2->x1))
      r = r1++;
    else
      r = r2++;
    if (!union_merge(out, band, r, ytop, ybot)) return false;
  }
  return true;
}

bool copy_band(Builder& out, const GFX_box* r, const GFX_box* r_end, int32_t ytop, int32_t ybot) {
  for (; r != r_end; ++r)
    if (!out.add(r->x1, ytop, r->x2, ybot)) return false;
  return true;
}

bool subtract_overlap(Builder& out, const GFX_box* r1, const GFX_box* r1_end, const GFX_box* r2,
                      const GFX_box* r2_end, int32_t ytop, int32_t ybot) {
  int32_t x1 = r1->x1;
  auto next_minuend = [&]() {
    ++r1;
    if (r1 != r1_end) x1 = r1->x1;
  };
  while (r1 != r1_end && r2 != r2_end) {
    if (r2->x2 <= x1) {
      ++r2;  // wholly left of what is left of the minuend box
    } else if (r2->x1 <= x1) {
      x1 = r2->x2;  // covers the minuend box's left part
      if (x1 >= r1->x2)
        next_minuend();
      else
        ++r2;
    } else if (r2->x1 < r1->x2) {
      if (!out.add(x1, ytop, r2->x1, ybot)) return false;  // the piece left of it
      x1 = r2->x2;
      if (x1 >= r1->x2)
        next_minuend();
      else
        ++r2;
    } else {
      if (r1->x2 > x1 && !out.add(x1, ytop, r1->x2, ybot)) return false;
      next_minuend();
    }
  }
  while (r1 != r1_end) {
    if (!out.add(x1, ytop, r1->x2, ybot)) return false;
    next_minuend();
  }
  return true;
}

void set_extents(GFX_rgn r) {
  if (r->count == 0 || !r->boxes) {
    r->extents = NO_BOX;
    return;
  }
  GFX_box e{r->boxes[0].x1, r->boxes[0].x2, r->boxes[0].y1, r->boxes[r->count - 1].y2};
  for (int32_t i = 1; i < r->count; ++i) {
    if (r->boxes[i].x1 < e.x1) e.x1 = r->boxes[i].x1;
    if (r->boxes[i].x2 > e.x2) e.x2 = r->boxes[i].x2;
  }
  r->extents = e;
}

}  // namespace

bool gfx_rgn::Builder::add(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (count >= size - 1) {
    void* p = gfx_pool_realloc(boxes, uint32_t(2 * size) * sizeof(GFX_box), pool);
    if (!p) {
      mal_free(boxes, pool);
      boxes = nullptr;
      size = count = 0;
      return false;
    }
    boxes = static_cast<GFX_box*>(p);
    size *= 2;
  }
  boxes[count++] = GFX_box{int16_t(x1), int16_t(x2), int16_t(y1), int16_t(y2)};
  return true;
}

extern "C" bool GFX_rgn_valid(GFX_rgn rgn) {
  const intptr_t v = reinterpret_cast<intptr_t>(rgn);
  return rgn != nullptr && !(v >= -60 && v <= -1);
}

extern "C" int32_t GFX_rgn_error(GFX_rgn rgn) {
  if (GFX_rgn_valid(rgn)) return 0;
  return rgn ? int32_t(reinterpret_cast<intptr_t>(rgn)) : GFX_RGN_EINVAL;
}

GFX_rgn gfx_rgn::error_handle(int32_t code) { return reinterpret_cast<GFX_rgn>(intptr_t(code)); }

extern "C" GFX_rgn GFX_rgn_create(int32_t pool) {
  auto* r = static_cast<GFX_rgn_rec*>(gfx_pool_alloc(sizeof(GFX_rgn_rec), pool));
  if (!r) return gfx_rgn::error_handle(GFX_RGN_ENOMEM);
  r->boxes = static_cast<GFX_box*>(gfx_pool_alloc(sizeof(GFX_box), pool));
  if (!r->boxes) {
    mal_free(r, pool);
    return gfx_rgn::error_handle(GFX_RGN_ENOMEM);
  }
  r->size = 1;
  make_empty(r);
  return r;
}

extern "C" int32_t GFX_rgn_destroy(GFX_rgn rgn, int32_t pool) {
  if (!GFX_rgn_valid(rgn)) return 0;
  if (rgn->boxes) mal_free(rgn->boxes, pool);
  mal_free(rgn, pool);
  return 0;
}

extern "C" int32_t GFX_rgn_copy(GFX_rgn dst, GFX_rgn src, int32_t pool) {
  if (!GFX_rgn_valid(dst) || !GFX_rgn_valid(src)) return GFX_RGN_EINVAL;
  if (dst == src) return 0;
  if (dst->size < src->count) {
    void* p = gfx_pool_realloc(dst->boxes, uint32_t(src->count) * sizeof(GFX_box), pool);
    if (!p) {
      drop_boxes(dst, pool);
      return GFX_RGN_ENOMEM;
    }
    dst->boxes = static_cast<GFX_box*>(p);
    dst->size = src->count;
  }
  if (src->count > 0) std::memcpy(dst->boxes, src->boxes, size_t(src->count) * sizeof(GFX_box));
  dst->count = src->count;
  dst->extents = src->extents;
  return 0;
}

extern "C" int32_t GFX_rgn_intersect(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool) {
  if (!GFX_rgn_valid(a) || !GFX_rgn_valid(b) || !GFX_rgn_valid(dst)) return GFX_RGN_EINVAL;
  if (is_empty(a) || is_empty(b) || !extents_overlap(a->extents, b->extents)) {
    make_empty(dst);
    return 0;
  }
  const int32_t rc = band_op(dst, a, b, intersect_overlap, nullptr, nullptr, pool);
  if (rc == 0) set_extents(dst);
  return rc;
}

extern "C" int32_t GFX_rgn_subtract(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool) {
  if (!GFX_rgn_valid(a) || !GFX_rgn_valid(b) || !GFX_rgn_valid(dst)) return GFX_RGN_EINVAL;
  if (is_empty(a) || is_empty(b) || !extents_overlap(a->extents, b->extents)) return GFX_rgn_copy(dst, a, pool);
  const int32_t rc = band_op(dst, a, b, subtract_overlap, copy_band, nullptr, pool);
  if (rc == 0) set_extents(dst);
  return rc;
}

extern "C" int32_t GFX_rgn_union(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool) {
  if (!GFX_rgn_valid(a) || !GFX_rgn_valid(b) || !GFX_rgn_valid(dst)) return GFX_RGN_EINVAL;
  if (a == b || is_empty(a)) return GFX_rgn_copy(dst, b, pool);
  if (is_empty(b) || (a->count == 1 && box_contains(a->extents, b->extents))) return GFX_rgn_copy(dst, a, pool);
  if (b->count == 1 && box_contains(b->extents, a->extents)) return GFX_rgn_copy(dst, b, pool);
  const GFX_box ea = a->extents, eb = b->extents;
  const int32_t rc = band_op(dst, a, b, union_overlap, copy_band, copy_band, pool);
  if (rc == 0)
    dst->extents = GFX_box{int16_t(min_i(ea.x1, eb.x1)), int16_t(max_i(ea.x2, eb.x2)), int16_t(min_i(ea.y1, eb.y1)),
                           int16_t(max_i(ea.y2, eb.y2))};
  return rc;
}

extern "C" int32_t GFX_rgn_xor(GFX_rgn a, GFX_rgn b, GFX_rgn dst, int32_t pool) {
  if (!GFX_rgn_valid(a) || !GFX_rgn_valid(b) || !GFX_rgn_valid(dst)) return GFX_RGN_EINVAL;
  GFX_rgn amb = GFX_rgn_create(pool), bma = GFX_rgn_create(pool);
  int32_t rc = GFX_rgn_error(amb);
  if (rc == 0) rc = GFX_rgn_error(bma);
  if (rc == 0) rc = GFX_rgn_subtract(a, b, amb, pool);
  if (rc == 0) rc = GFX_rgn_subtract(b, a, bma, pool);
  if (rc == 0) rc = GFX_rgn_union(amb, bma, dst, pool);
  GFX_rgn_destroy(amb, pool);
  GFX_rgn_destroy(bma, pool);
  // Like every combining operation, one that ran out of memory leaves its destination empty
  // without a box array, also when only the temporaries could not be had.
  if (rc == GFX_RGN_ENOMEM && dst->boxes) drop_boxes(dst, pool);
  return rc;
}

extern "C" int32_t GFX_rgn_union_rect(const int16_t* rect, GFX_rgn src, GFX_rgn dst, int32_t pool) {
  if (!rect || rect[2] <= 0 || rect[3] <= 0) return GFX_RGN_EINVAL;
  GFX_box box{rect[0], int16_t(rect[0] + rect[2]), rect[1], int16_t(rect[1] + rect[3])};
  GFX_rgn_rec one{1, 1, &box, box};
  return GFX_rgn_union(&one, src, dst, pool);
}

extern "C" int32_t GFX_rgn_pt_in(GFX_rgn rgn, int16_t x, int16_t y) {
  if (!GFX_rgn_valid(rgn) || rgn->count == 0 || !rgn->boxes) return 0;
  const GFX_box& e = rgn->extents;
  if (x >= e.x2 || x < e.x1 || y >= e.y2 || y < e.y1) return 0;
  for (int32_t i = 0; i < rgn->count; ++i) {
    const GFX_box& b = rgn->boxes[i];
    if (b.x1 <= x && x < b.x2 && b.y1 <= y && y < b.y2) return 1;
  }
  return 0;
}

extern "C" void GFX_rgn_fill(GFX_ctx* ctx, GFX_rgn rgn) {
  if (!ctx || !GFX_rgn_valid(rgn) || !rgn->boxes) return;
  for (int32_t i = 0; i < rgn->count; ++i) {
    const GFX_box& b = rgn->boxes[i];
    GFX_fill_rect(ctx, b.x1, b.y1, int16_t(b.x2 - b.x1), int16_t(b.y2 - b.y1));
  }
}
