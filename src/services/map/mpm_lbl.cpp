// The label lists of the map process, the overlap test of two label boxes and the insertion with
// its removals and refusals.
#include "mpm_lbl.h"

#include <cstdlib>
#include <cstring>

// Holds the labels of one drawing in nine lists, each sorted from highest to lowest priority, and
// decides which ones survive where boxes collide. An offered label is normally tested for room in
// its cell, then inserted, which compares it with the labels of all nine cells before it removes
// any. The lists are process-wide and take no view into account, so they have to be set up once
// and emptied after each drawing. Priority 0 marks a free entry, and the room test relies on
// unused entries keeping it.
mpm_lbl_lists mpm_lbl_lists_g;

namespace {

mpm_lbl_lists& L() { return mpm_lbl_lists_g; }

// The sign tells on which side of the line a-b the point p lies, 0 being on it. The products of
// two 16-bit differences can pass 32 bits, hence the wide type.
int64_t cross(mpm_lbl_pt a, mpm_lbl_pt b, mpm_lbl_pt p) {
  return int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
}

// Reduced to -1, 0 or 1 so that the products in segments_meet cannot overflow.
int sign(int64_t v) { return (v > 0) - (v < 0); }

bool opposite_or_on(int64_t s1, int64_t s2) { return !((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)); }

// Inside quadrilateral q (corners A, B, C, D in order): between both pairs of opposite edges.
bool inside(const mpm_lbl_pt* q, mpm_lbl_pt p) {
  const mpm_lbl_pt A = q[0], B = q[1], C = q[2], D = q[3];
  // A-B and D-C run the same way, so a point between them gets opposite signs. With A (0,10), B
  // (10,10), C (10,0), D (0,0) and p (5,5) the values are -50 and 50. A point on an edge gives 0
  // and counts as inside.
  return opposite_or_on(cross(A, B, p), cross(D, C, p)) && opposite_or_on(cross(A, D, p), cross(B, C, p));
}

bool within(int32_t a, int32_t b, int32_t v) { return v >= (a < b ? a : b) && v <= (a < b ? b : a); }

bool extents_meet(int32_t a1, int32_t a2, int32_t b1, int32_t b2) {
  const int32_t lo = (a1 < a2 ? a1 : a2) > (b1 < b2 ? b1 : b2) ? (a1 < a2 ? a1 : a2) : (b1 < b2 ? b1 : b2);
  const int32_t hi = (a1 > a2 ? a1 : a2) < (b1 > b2 ? b1 : b2) ? (a1 > a2 ? a1 : a2) : (b1 > b2 ? b1 : b2);
  return lo <= hi;
}

bool on_segment(mpm_lbl_pt a, mpm_lbl_pt b, mpm_lbl_pt p) { return within(a.x, b.x, p.x) && within(a.y, b.y, p.y); }

// Each segment's end points on different sides of the other; collinear ones when their extents
// overlap.
bool segments_meet(mpm_lbl_pt p1, mpm_lbl_pt p2, mpm_lbl_pt q1, mpm_lbl_pt q2) {
  const int d1 = sign(cross(q1, q2, p1)), d2 = sign(cross(q1, q2, p2));
  const int d3 = sign(cross(p1, p2, q1)), d4 = sign(cross(p1, p2, q2));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && d2 == 0) return extents_meet(p1.x, p2.x, q1.x, q2.x) && extents_meet(p1.y, p2.y, q1.y, q2.y);
  return (d1 == 0 && on_segment(q1, q2, p1)) || (d2 == 0 && on_segment(q1, q2, p2)) ||
         (d3 == 0 && on_segment(p1, p2, q1)) || (d4 == 0 && on_segment(p1, p2, q2));
}

bool same_label_near(const mpm_lbl& a, const mpm_lbl& e) {
  // Nearness on one axis is enough: anchors at x 100 and 110 match whatever their y.
  return a.kind == e.kind && a.tile == e.tile && a.priority == e.priority && a.item == e.item &&
         (std::abs(a.x - e.x) <= MPM_LBL_DEDUPE_PX || std::abs(a.y - e.y) <= MPM_LBL_DEDUPE_PX);
}

void remove_at(uint32_t cell, uint32_t i) {
  mpm_lbl* list = L().lbl[cell];
  const uint16_t n = L().cnt[cell];
  if (i >= n) return;
  memmove(&list[i], &list[i + 1], (n - 1 - i) * sizeof(mpm_lbl));
  // The vacated entry must return to priority 0, because mpm_lbl_room reads the last entry without
  // looking at the count.
  memset(&list[n - 1], 0, sizeof(mpm_lbl));
  L().cnt[cell] = static_cast<uint16_t>(n - 1);
}

// Removes every held label below the priority that the box covers.
void remove_covered(const mpm_lbl& box, mpm_lbl_evict_fn evict, void* arg) {
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < L().cnt[c];) {
      const mpm_lbl& e = L().lbl[c][i];
      if (e.priority != 0 && e.priority < box.priority && mpm_lbl_overlap(box, e)) {
        // The callback runs first, since the removal overwrites the entry it is given.
        if (evict) evict(&e, arg);
        remove_at(c, i);
      } else {
        // The index advances only when nothing was removed; otherwise the next label has just
        // moved into this position.
        ++i;
      }
    }
}

}  // namespace

void mpm_lbl_init(void) {
  memset(&mpm_lbl_lists_g, 0, sizeof mpm_lbl_lists_g);
  L().border = MPM_LBL_BORDER;
  L().cap = MPM_LBL_CAP;
}

void mpm_lbl_clear(mpm_view*) {
  bool held = false;
  for (uint16_t n : L().cnt) held = held || n != 0;
  if (!held) return;
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c) {
    for (mpm_lbl& e : L().lbl[c]) {
      e.kind = 0;
      e.tile = 0;
      e.item = 0;
      e.priority = 0;
    }
    L().cnt[c] = 0;
  }
}

uint8_t mpm_lbl_cell(const mpm_view* v, int32_t x, int32_t y) {
  if (!v) return MPM_LBL_NO_CELL;
  const int64_t W = v->prj_w, H = v->prj_h;
  if (x < 0 || x >= W || y < 0 || y >= H) return MPM_LBL_NO_CELL;
  // A third and two thirds of the sides, as 2^31 / 3 fixed point.
  auto part = [](int64_t side, int32_t p) {
    const int64_t third = (side * 715827883) >> 31, two = (side * 715827883) >> 30;
    // For a side of 300 the limits are 100 and 200, so 99 gives 0, 100 gives 1 and 200 gives 2.
    return p < third ? 0 : p < two ? 1 : 2;
  };
  return static_cast<uint8_t>(part(W, x) + 3 * part(H, y));
}

bool mpm_lbl_overlap(const mpm_lbl& a, const mpm_lbl& b) {
  // Corners 1 and 3 give the right and left sides, 0 and 2 the bottom and top, with y growing
  // downwards. Boxes that merely touch count as overlapping.
  if (a.corner[1].x < b.corner[3].x || b.corner[1].x < a.corner[3].x) return false;
  if (a.corner[0].y < b.corner[2].y || b.corner[0].y < a.corner[2].y) return false;
  if (a.angle == 0 && b.angle == 0) return true;
  for (const mpm_lbl_pt& p : a.corner)
    if (inside(b.corner, p)) return true;
  for (const mpm_lbl_pt& p : b.corner)
    if (inside(a.corner, p)) return true;
  const mpm_lbl_pt* ea[2][2] = {{&a.corner[0], &a.corner[1]}, {&a.corner[3], &a.corner[2]}};
  const mpm_lbl_pt* eb[2][2] = {{&b.corner[0], &b.corner[1]}, {&b.corner[3], &b.corner[2]}};
  for (auto& s : ea)
    for (auto& t : eb)
      if (segments_meet(*s[0], *s[1], *t[0], *t[1])) return true;
  return false;
}

int32_t mpm_lbl_insert(const mpm_lbl* e, uint8_t cell, bool dedupe, mpm_lbl_evict_fn evict, void* arg) {
  if (!e || cell >= MPM_LBL_CELLS || e->priority == 0) return 0;
  // Every label that blocks is found before any lower one is removed, so that a refused label
  // takes nothing away.
  for (uint32_t c = 0; c < MPM_LBL_CELLS; ++c)
    for (uint32_t i = 0; i < L().cnt[c]; ++i) {
      const mpm_lbl& h = L().lbl[c][i];
      if (h.priority == 0) continue;
      if (dedupe && same_label_near(*e, h)) return 0;
      // An equal priority also blocks, so the label that came first stays.
      if (h.priority >= e->priority && mpm_lbl_overlap(*e, h)) return 0;
    }
  remove_covered(*e, evict, arg);
  mpm_lbl* list = L().lbl[cell];
  uint16_t& n = L().cnt[cell];
  uint32_t at = 0;
  while (at < n && list[at].priority > e->priority) ++at;
  if (at >= MPM_LBL_CAP) return 0;
  // A full list drops its last entry: with 150 held and a position of 140, nine entries move up by
  // one and the old entry 149 is overwritten.
  const uint32_t keep = (n < MPM_LBL_CAP ? n : MPM_LBL_CAP - 1) - at;
  memmove(&list[at + 1], &list[at], keep * sizeof(mpm_lbl));
  list[at] = *e;
  if (n < MPM_LBL_CAP) ++n;
  return 1;
}

void mpm_lbl_reserve_box(const mpm_lbl* box) {
  // Equal priorities stay, and labels offered later are not held off by this box.
  if (box) remove_covered(*box, nullptr, nullptr);
}

bool mpm_lbl_room(const mpm_view* v, int32_t x, int32_t y, uint16_t priority, uint8_t* cell) {
  const uint8_t c = mpm_lbl_cell(v, x, y);
  if (cell) *cell = c;
  if (c == MPM_LBL_NO_CELL) return false;
  // While the list has space its last entry has priority 0 and any other priority passes. In a
  // full list ending at 200, 200 is refused and 201 passes.
  return L().lbl[c][MPM_LBL_CAP - 1].priority < priority;
}

bool mpm_lbl_line_text_wanted(const char* text) {
  // The 25th character compared is the terminator, so only the exact text is refused and a longer
  // one starting with it is still wanted.
  return text && strncmp(text, "TAXIWAY HOLDING POSITION", 25) != 0;
}
