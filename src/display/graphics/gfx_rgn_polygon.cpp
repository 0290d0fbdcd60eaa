// Polygon regions by scan conversion: the polygon's edges go into an edge table bucketed by their
// top scan line; on each scan line the active edges, kept in x order and stepped with integer
// error terms, give span ends (in pairs for the even-odd rule, or where the winding number turns
// between zero and non-zero for the winding rule); the spans then become boxes one row high,
// merged downwards where a span lies alone on its row under a box alone in its band.
#include <climits>

#include "gfx_rgn.h"
#include "gfx_rgn_int.h"
#include "gfx_pool.h"

namespace {

constexpr int32_t WINDING = 2, BUCKETS_PER_BLOCK = 25, POINTS_PER_BLOCK = 200;

struct Edge {
  int32_t ymax;  // last scan line on which the edge is active
  int32_t x, m, m1, incr1, incr2, d;
  int32_t dir;  // +1 when drawn downwards (towards larger y), -1 upwards
  Edge* next;
  Edge* back;
  Edge* next_wind;
};

struct Bucket {
  int32_t y;
  Edge* edges;  // in x order
  Bucket* next;
};

struct BucketBlock {
  Bucket b[BUCKETS_PER_BLOCK];
  BucketBlock* next;
};

struct PointBlock {
  int16_t pt[POINTS_PER_BLOCK][2];
  PointBlock* next;
};

// What the scan conversion allocates, all freed at the end.
struct Work {
  int32_t pool;
  Edge* edges = nullptr;
  BucketBlock* bucket_blocks = nullptr;
  int32_t buckets_used = BUCKETS_PER_BLOCK;
  Bucket* table = nullptr;  // buckets in y order
  PointBlock* first_pts = nullptr;
  PointBlock* cur_pts = nullptr;
  int32_t cur_count = 0;
  int32_t full_blocks = 0;
  int32_t ymin = INT32_MAX, ymax = INT32_MIN;

  ~Work() {
    if (edges) mal_free(edges, pool);
    for (BucketBlock* b = bucket_blocks; b;) {
      BucketBlock* n = b->next;
      mal_free(b, pool);
      b = n;
    }
    for (PointBlock* p = first_pts; p;) {
      PointBlock* n = p->next;
      mal_free(p, pool);
      p = n;
    }
  }

  Bucket* new_bucket() {
    if (buckets_used == BUCKETS_PER_BLOCK) {
      auto* blk = static_cast<BucketBlock*>(gfx_pool_alloc(sizeof(BucketBlock), pool));
      if (!blk) return nullptr;
      blk->next = bucket_blocks;
      bucket_blocks = blk;
      buckets_used = 0;
    }
    return &bucket_blocks->b[buckets_used++];
  }

  bool add_point(int32_t x, int32_t y) {
    if (!cur_pts || cur_count == POINTS_PER_BLOCK) {
      auto* blk = static_cast<PointBlock*>(gfx_pool_alloc(sizeof(PointBlock), pool));
      if (!blk) return false;
      blk->next = nullptr;
      if (cur_pts) {
        cur_pts->next = blk;
        ++full_blocks;
      } else {
        first_pts = blk;
      }
      cur_pts = blk;
      cur_count = 0;
    }
    cur_pts->pt[cur_count][0] = int16_t(x);
    cur_pts->pt[cur_count][1] = int16_t(y);
    ++cur_count;
    return true;
  }
};

void init_stepping(Edge* e, int32_t top_x, int32_t top_y, int32_t bot_x, int32_t bot_y) {
  const int32_t dy = bot_y - top_y, dx = bot_x - top_x, m = dx / dy;
  e->x = top_x;
  e->m = m;
  if (dx < 0) {
    e->m1 = m - 1;
    e->incr1 = -2 * dx + 2 * dy * e->m1;
    e->incr2 = -2 * dx + 2 * dy * m;
    e->d = 2 * m * dy - 2 * dx - 2 * dy;
  } else {
    e->m1 = m + 1;
    e->incr1 = 2 * dx - 2 * dy * e->m1;
    e->incr2 = 2 * dx - 2 * dy * m;
    e->d = -2 * m * dy + 2 * dx;
  }
}

void step(Edge* e) {
  if ((e->m1 > 0 && e->d > 0) || (e->m1 <= 0 && e->d >= 0)) {
    e->x += e->m1;
    e->d += e->incr1;
  } else {
    e->x += e->m;
    e->d += e->incr2;
  }
}

bool insert_edge(Work& w, Edge* e, int32_t y) {
  Bucket** link = &w.table;
  while (*link && (*link)->y < y) link = &(*link)->next;
  if (!*link || (*link)->y != y) {
    Bucket* b = w.new_bucket();
    if (!b) return false;
    b->y = y;
    b->edges = nullptr;
    b->next = *link;
    *link = b;
  }
  Edge** el = &(*link)->edges;
  while (*el && (*el)->x < e->x) el = &(*el)->next;
  e->next = *el;
  *el = e;
  return true;
}

bool build_edge_table(Work& w, const int16_t* pts, int32_t count) {
  w.edges = static_cast<Edge*>(gfx_pool_alloc(uint32_t(count) * sizeof(Edge), w.pool));
  if (!w.edges) return false;
  int32_t px = pts[2 * (count - 1)], py = pts[2 * (count - 1) + 1];
  for (int32_t i = 0, n = 0; i < count; ++i) {
    const int32_t cx = pts[2 * i], cy = pts[2 * i + 1];
    if (py != cy) {
      Edge* e = &w.edges[n++];
      const bool cur_is_top = py > cy;
      const int32_t tx = cur_is_top ? cx : px, ty = cur_is_top ? cy : py;
      const int32_t bx = cur_is_top ? px : cx, by = cur_is_top ? py : cy;
      e->dir = cur_is_top ? -1 : 1;
      e->ymax = by - 1;
      init_stepping(e, tx, ty, bx, by);
      if (!insert_edge(w, e, ty)) return false;
      if (ty < w.ymin) w.ymin = ty;
      if (by > w.ymax) w.ymax = by;
    }
    px = cx;
    py = cy;
  }
  return true;
}

// Merges a bucket's edges (in x order) into the active list.
void load_active(Edge* head, Edge* edges) {
  Edge* prev = head;
  Edge* a = head->next;
  while (edges) {
    while (a && a->x < edges->x) {
      prev = a;
      a = a->next;
    }
    Edge* rest = edges->next;
    edges->next = a;
    if (a) a->back = edges;
    edges->back = prev;
    prev->next = edges;
    prev = edges;
    edges = rest;
  }
}

// Re-sorts the active list by x; whether anything moved.
bool sort_active(Edge* head) {
  bool changed = false;
  Edge* a = head->next;
  while (a) {
    Edge* insert = a;
    Edge* chase = a;
    while (chase->back->x > a->x) chase = chase->back;
    a = a->next;
    if (chase != insert) {
      Edge* chase_back = chase->back;
      insert->back->next = a;
      if (a) a->back = insert->back;
      insert->next = chase;
      chase->back->next = insert;
      chase->back = insert;
      insert->back = chase_back;
      changed = true;
    }
  }
  return changed;
}

// Links the active edges at which the running winding number turns between zero and non-zero.
void link_winding(Edge* head) {
  Edge* w = head;
  head->next_wind = nullptr;
  bool inside = true;
  int32_t wind = 0;
  for (Edge* a = head->next; a; a = a->next) {
    wind += a->dir;
    if ((!inside && wind == 0) || (inside && wind != 0)) {
      w->next_wind = a;
      w = a;
      inside = !inside;
    }
  }
  w->next_wind = nullptr;
}

// Steps an active edge to the next scan line, or takes it out after its last one; the next edge.
Edge* advance_edge(Edge* a, Edge*& prev, int32_t y, bool& removed) {
  if (a->ymax == y) {
    prev->next = a->next;
    Edge* n = prev->next;
    if (n) n->back = prev;
    removed = true;
    return n;
  }
  step(a);
  prev = a;
  return a->next;
}

bool scan(Work& w, int32_t rule) {
  Edge head{};
  head.x = INT32_MIN;
  Bucket* bucket = w.table;
  for (int32_t y = w.ymin; y < w.ymax; ++y) {
    bool changed = false;
    if (bucket && bucket->y == y) {
      load_active(&head, bucket->edges);
      bucket = bucket->next;
      changed = true;
    }
    if (rule == WINDING && changed) link_winding(&head);
    Edge* prev = &head;
    Edge* wind = head.next_wind;
    bool removed = false;
    for (Edge* a = head.next; a;) {
      if (rule != WINDING || a == wind) {
        if (!w.add_point(a->x, y)) return false;
        if (rule == WINDING) wind = wind->next_wind;
      }
      a = advance_edge(a, prev, y, removed);
    }
    if (sort_active(&head) || removed) {
      if (rule == WINDING) link_winding(&head);
    }
  }
  return true;
}

// The spans as boxes one row high; true unless the box array cannot be had.
bool spans_to_region(Work& w, GFX_rgn r) {
  const int32_t points = w.full_blocks * POINTS_PER_BLOCK + (w.cur_pts ? w.cur_count : 0);
  const int32_t room = points / 2 > 0 ? points / 2 : 1;
  auto* boxes = static_cast<GFX_box*>(gfx_pool_alloc(uint32_t(room) * sizeof(GFX_box), w.pool));
  if (!boxes) return false;
  int32_t n = 0;
  GFX_box ext{INT16_MAX, INT16_MIN, 0, 0};
  for (PointBlock* blk = w.first_pts; blk; blk = blk->next) {
    const int32_t in_block = blk == w.cur_pts ? w.cur_count : POINTS_PER_BLOCK;
    for (int32_t i = 0; i + 1 < in_block; i += 2) {
      const int16_t* l = blk->pt[i];
      const int16_t* rt = blk->pt[i + 1];
      if (l[0] == rt[0]) continue;
      if (n > 0) {
        GFX_box& last = boxes[n - 1];
        const bool alone_above = n == 1 || boxes[n - 2].y1 != last.y1;
        const bool alone_here = i + 3 < in_block && blk->pt[i + 2][1] > rt[1];
        if (l[0] == last.x1 && l[1] == last.y2 && rt[0] == last.x2 && alone_above && alone_here) {
          last.y2 = int16_t(rt[1] + 1);
          continue;
        }
      }
      boxes[n++] = GFX_box{l[0], rt[0], l[1], int16_t(rt[1] + 1)};
      if (l[0] < ext.x1) ext.x1 = l[0];
      if (rt[0] > ext.x2) ext.x2 = rt[0];
    }
  }
  if (r->boxes) mal_free(r->boxes, w.pool);
  r->boxes = boxes;
  r->size = room;
  r->count = n;
  if (n == 0) {
    r->extents = GFX_box{0, 0, 0, 0};
  } else {
    ext.y1 = boxes[0].y1;
    ext.y2 = boxes[n - 1].y2;
    r->extents = ext;
  }
  return true;
}

// Four points, or five closing on the first, along the axes: their box (empty when flat).
bool axis_rectangle(const int16_t* p, int32_t count, GFX_box* box) {
  if (!(count == 4 || (count == 5 && p[8] == p[0] && p[9] == p[1]))) return false;
  const bool a = p[1] == p[3] && p[2] == p[4] && p[5] == p[7] && p[6] == p[0];
  const bool b = p[0] == p[2] && p[3] == p[5] && p[4] == p[6] && p[7] == p[1];
  if (!a && !b) return false;
  *box = GFX_box{p[0] < p[4] ? p[0] : p[4], p[0] < p[4] ? p[4] : p[0], p[1] < p[5] ? p[1] : p[5],
                 p[1] < p[5] ? p[5] : p[1]};
  return true;
}

}  // namespace

extern "C" GFX_rgn GFX_rgn_polygon(const int16_t* points, int32_t count, int32_t rule, int32_t pool) {
  if (!points || count < 1) return gfx_rgn::error_handle(GFX_RGN_EINVAL);
  GFX_rgn r = GFX_rgn_create(pool);
  if (!GFX_rgn_valid(r)) return r;
  GFX_box box;
  if (count == 1 || axis_rectangle(points, count, &box)) {
    if (count == 1) box = GFX_box{points[0], points[0], points[1], points[1]};
    const bool empty = count != 1 && (box.x1 == box.x2 || box.y1 == box.y2);
    r->count = empty ? 0 : 1;
    r->boxes[0] = box;
    r->extents = empty ? GFX_box{0, 0, 0, 0} : box;
    return r;
  }
  Work w;
  w.pool = pool;
  if (!build_edge_table(w, points, count) || !scan(w, rule) || !spans_to_region(w, r)) {
    GFX_rgn_destroy(r, pool);
    return gfx_rgn::error_handle(GFX_RGN_ENOMEM);
  }
  return r;
}
