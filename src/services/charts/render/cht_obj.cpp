// The chart objects: construction, point lists, the layer, colour, font, parent and attribute
// operations, highlight use counts, text layout and tear-down.
#include "cht_obj.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_mf.h"

namespace {

// The text layout's scaled size: the product moved 0.3 away from zero, then truncated.
int32_t laid_out_size(int32_t v, float s) {
  // A fraction has to reach about 0.7 to round up: 11 at scale 1.25 gives 13.75 and then 14, but
  // 10 gives 12.5 and stays 12.
  const float p = float(v) * s;
  return int32_t(p >= 0 ? p + 0.3f : p - 0.3f);
}

// Negative values mirror positive ones: 2.5 becomes 3 and -2.5 becomes -3, where floor(v + 0.5)
// alone would give -2.
int32_t round_half_away(double v) { return int32_t(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5)); }

}  // namespace

// ---- every object

cht_chart* cht_obj::get_chart() const { return parent ? parent->get_chart() : nullptr; }

void cht_obj::drop_cache() {
  // Only these three bits survive a change of geometry; every other flag is cleared, so whatever
  // it marks as ready has to be worked out again.
  flags &= uint16_t(HIDDEN | HIGHLIGHTED | 0x01);
  drop_extent();
}

// Clears the cached-extent bit here and in the ancestors, since a group's extent depends on its
// children. The other flags stay, which lets cht_text::prepare call this right after it has set
// its own flag.
void cht_obj::drop_extent() {
  flags &= uint16_t(~EXTENT_CACHED);
  // Bounded: a group is never its own ancestor, but chart data cannot make the walk endless.
  int depth = 0;
  for (cht_obj* up = parent; up && depth < 10000; up = up->parent, ++depth) up->flags &= uint16_t(~EXTENT_CACHED);
}

// Returns -1 only when the object belongs to no chart. The chart's highlight entries count the
// objects using them, so each change of highlight_id here goes with a matching change of those
// counts.
int32_t cht_obj::highlight(int32_t id, bool on, cht_box* acc) {
  cht_chart* chart = get_chart();
  if (!chart) return -1;
  if ((flags & HIGHLIGHTED) && highlight_id > 0) {
    if (on) {
      // The new entry is taken before the old one is released. If both are the same entry with one
      // use, releasing first would delete it while the object still refers to it.
      if (cht_highlight* e = chart->find_highlight(id)) ++e->uses;
      chart->release_highlight(highlight_id);
      highlight_id = id;
    } else if (id == -1 || id == highlight_id) {
      // An id of -1 switches off whatever highlight is set; any other id works only if it is the
      // one the object holds.
      flags &= uint16_t(~HIGHLIGHTED);
      chart->release_highlight(highlight_id);
      highlight_id = -1;
    }
  } else {
    // Switching off an object without a highlight leaves early, so its extent is not added to acc.
    if (!on) return 1;
    flags |= HIGHLIGHTED;
    if (cht_highlight* e = chart->find_highlight(id)) ++e->uses;
    highlight_id = id;
  }
  if (acc) cht_box_unite(acc, cht_obj_extent(this));
  return 1;
}

int32_t cht_obj::apply_layers(int32_t value, const uint8_t* table) {
  // The table is indexed by the low byte of the layer and so needs 256 entries. Without one, the
  // low byte of value decides: 0 hides the object, and so does 256.
  const int32_t v = table ? table[layer & 0xFF] : (value & 0xFF);
  if (v) flags &= uint16_t(~HIDDEN);
  else flags |= HIDDEN;
  return v;
}

void cht_stroked_obj::set_pen(const uint8_t* colour, const int32_t* width, const int32_t* style) {
  if (colour) pen.colour = *colour;
  if (width) pen.width = *width;
  if (style) pen.style = *style;
  // A null argument leaves its attribute alone. A colour change by itself keeps the cached extent,
  // as it moves no edge.
  if (width || style) drop_extent();
}

void cht_filled_obj::remap_colours(const uint8_t* table) {
  cht_stroked_obj::remap_colours(table);
  // A hollow brush, style 1, keeps its colour number.
  if (brush.style != 1) brush.colour = table[brush.colour];
}

void cht_filled_obj::set_brush(const uint8_t* colour, const int32_t* style, const cht_hatch* hatch) {
  if (colour) brush.colour = *colour;
  if (style) brush.style = *style;
  if (hatch) brush.hatch = *hatch;
}

// ---- point lists

cht_poly::cht_poly(uint8_t c, int32_t n, const int16_t* pts) {
  // A constructor cannot return the result, so it is kept in construct_result for the caller to
  // check. It is -9 when there are too few points.
  construct_result = set_points(n, pts);
  closed = c;
  // An open line encloses no area, so its brush is made hollow.
  if (!closed) brush.style = 1;
}

int32_t cht_poly::set_points(int32_t n, const int16_t* pts) {
  // The count is held in 16 bits: 40000 turns negative here and is refused with -9, leaving the
  // old points in place.
  const int16_t count16 = int16_t(n);
  if (count16 < 2) return -9;
  // Without a source array the points all stay at 0, 0.
  points.assign(size_t(count16) * 2, 0);
  if (pts)
    for (int32_t i = 0; i < count16 * 2; ++i) points[size_t(i)] = pts[i];
  count = count16;
  drop_extent();
  return 1;
}

namespace {
void move_pairs(std::vector<int32_t>& pts, int32_t dx, int32_t dy) {
  for (size_t i = 0; i + 1 < pts.size(); i += 2) pts[i] += dx, pts[i + 1] += dy;
}
}  // namespace

// A point turned about (cx, cy), rounded half away from zero.
static void turn_point(int32_t cx, int32_t cy, double c, double s, int32_t* x, int32_t* y) {
  // c and s are the cosine and sine of the turn. With c = 0 and s = 1 about the origin, (10, 0)
  // goes to (0, 10). Both differences are taken before either coordinate is overwritten.
  const double dx = *x - cx, dy = *y - cy;
  const int32_t nx = round_half_away(cx + dx * c - dy * s);
  *y = round_half_away(cy + dy * c + dx * s);
  *x = nx;
}
static void turn_pairs(std::vector<int32_t>& pts, int32_t cx, int32_t cy, double c, double s) {
  for (size_t i = 0; i + 1 < pts.size(); i += 2) turn_point(cx, cy, c, s, &pts[i], &pts[i + 1]);
}
// A box keeps its half-sizes around its turned centre: it stays axis-aligned.
static void turn_box(int32_t cx, int32_t cy, double c, double s, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  // Only the centre turns. With c = 0 and s = 1 about the origin, the box 0, 0, 4, 2 has its
  // centre moved from (2, 1) to (-1, 2) and becomes -3, 1, 1, 3.
  int32_t mx = (*x1 + *x2) / 2, my = (*y1 + *y2) / 2;
  const int32_t hw = (*x2 - *x1) / 2, hh = (*y2 - *y1) / 2;
  turn_point(cx, cy, c, s, &mx, &my);
  *x1 = mx - hw, *x2 = mx + hw, *y1 = my - hh, *y2 = my + hh;
}

// Drops the caches for any filled object, hatched or not, so the rotate methods that call it need
// no drop_cache of their own.
void cht_filled_obj::turn_hatch(double angle) {
  drop_cache();
  if (brush.style != 15) return;
  // The hatch angle runs against the turn, so the angle is subtracted. From -350, a turn of 20
  // gives -370, which wraps to -10.
  brush.hatch.angle = float(brush.hatch.angle - angle);
  if (brush.hatch.angle < -360.0f) brush.hatch.angle += 360.0f;
}

void cht_point::rotate(int32_t cx, int32_t cy, double c, double s, double) {
  drop_cache();
  turn_point(cx, cy, c, s, &x, &y);
}

// The points turn by c and s and the hatch by angle, so the caller has to pass three values that
// describe the same turn.
void cht_poly::rotate(int32_t cx, int32_t cy, double c, double s, double angle) {
  turn_hatch(angle);
  turn_pairs(points, cx, cy, c, s);
}

void cht_ellipse::rotate(int32_t cx, int32_t cy, double c, double s, double angle) {
  turn_hatch(angle);
  turn_box(cx, cy, c, s, &box.x1, &box.y1, &box.x2, &box.y2);
}

void cht_arc::rotate(int32_t cx, int32_t cy, double c, double s, double angle) {
  cht_ellipse::rotate(cx, cy, c, s, angle);
  // The start and end points turn exactly while the box stays upright, so they are handled
  // separately from it.
  turn_point(cx, cy, c, s, &xs, &ys);
  turn_point(cx, cy, c, s, &xe, &ye);
}

void cht_text::rotate(int32_t cx, int32_t cy, double c, double s, double a) {
  drop_cache();
  turn_point(cx, cy, c, s, &x, &y);
  // The measured size belongs to the old angle and is discarded. The angle itself is kept in whole
  // degrees, and one wrap brings 350 + 20 back to 10.
  laid_out_w = laid_out_h = 0;
  angle += round_half_away(a);
  if (angle >= 360) angle -= 360;
  else if (angle <= -360) angle += 360;
}

void cht_image::rotate(int32_t cx, int32_t cy, double c, double s, double) {
  drop_cache();
  // The corners are four x, y pairs turned one by one, so an image really tilts, unlike an
  // ellipse's box.
  for (int i = 0; i < 8; i += 2) turn_point(cx, cy, c, s, &corners[i], &corners[i + 1]);
}

void cht_multipoly::rotate(int32_t cx, int32_t cy, double c, double s, double angle) {
  turn_hatch(angle);
  // Zero matches no scale that draw compares it with, so the region built from the old points is
  // replaced at the next draw.
  region_size = 0.0f;
  for (cht_ring& r : rings) {
    // An ellipse ring holds the two corners of its box, not outline points, and has to be turned
    // as a box to stay one.
    if (r.ellipse && r.points.size() == 4) turn_box(cx, cy, c, s, &r.points[0], &r.points[1], &r.points[2], &r.points[3]);
    else turn_pairs(r.points, cx, cy, c, s);
  }
}

void cht_group::rotate(int32_t cx, int32_t cy, double c, double s, double angle) {
  drop_cache();
  // All children turn about the same centre, which keeps their places relative to each other.
  for (cht_obj* child : children) child->rotate(cx, cy, c, s, angle);
}

void cht_poly::move(int32_t dx, int32_t dy) {
  drop_cache();
  move_pairs(points, dx, dy);
}

void cht_ellipse::move(int32_t dx, int32_t dy) {
  drop_cache();
  box.x1 += dx, box.x2 += dx, box.y1 += dy, box.y2 += dy;
}

void cht_arc::move(int32_t dx, int32_t dy) {
  cht_ellipse::move(dx, dy);
  xs += dx, xe += dx, ys += dy, ye += dy;
}

void cht_image::move(int32_t dx, int32_t dy) {
  drop_cache();
  for (int i = 0; i < 8; i += 2) corners[i] += dx, corners[i + 1] += dy;
}

void cht_multipoly::move(int32_t dx, int32_t dy) {
  drop_cache();
  // Forces draw to rebuild the region, as in rotate.
  region_size = 0.0f;
  for (cht_ring& r : rings) move_pairs(r.points, dx, dy);
}

void cht_group::move(int32_t dx, int32_t dy) {
  drop_cache();
  for (cht_obj* c : children) c->move(dx, dy);
}

// A hundred points for every full three in the list, up to 10000: 10 points need 300, and 400
// points are capped.
int32_t cht_curve::point_need() const { return std::min(count / 3 * 100, 10000); }

int32_t cht_ellipse::record_type() const {
  // 8 for a box with equal sides, 9 otherwise. The differences are taken in 64 bits, as those of
  // distant corners could overflow 32.
  return std::abs(int64_t(box.x2) - box.x1) == std::abs(int64_t(box.y2) - box.y1) ? 8 : 9;
}

int32_t cht_multipoly::point_need() const {
  int32_t need = 0;
  // The largest ring decides, not the sum, because drawing maps one ring at a time into the
  // scratch buffer.
  for (const cht_ring& r : rings) need = std::max(need, int32_t(r.points.size() / 2));
  return need;
}

// ---- texts

cht_text::cht_text(const char* t, int16_t len, int32_t px, int32_t py) : text(t, size_t(len)), length(len), x(px), y(py) {}

void cht_text::set_text_attrs(const cht_text_attrs& a) {
  if (a.colour) colour = *a.colour;
  if (a.height) height = *a.height;
  if (a.width) width = *a.width;
  if (a.style) {
    // The style is a set of bits: 5 means italic and struck out, without underline. All three are
    // replaced together.
    italic = (*a.style & 1) ? 1 : 0;
    underline = (*a.style & 2) ? 1 : 0;
    strike_out = (*a.style & 4) ? 1 : 0;
  }
  if (a.font) font = *a.font;
  if (a.angle) angle = *a.angle;
  if (a.height || a.width || a.style || a.font || a.angle) drop_extent();
}

void cht_text::estimate_size(int32_t* w, int32_t* h) const {
  // A guess from the character count, without asking the drawing layer. With no width given, a
  // character counts as two thirds of the height: 4 plain characters of height 12 give 5 * 12 * 2
  // / 3 + 0.5 = 40.5, rounded to 41.
  double f = italic ? 1.3 : 1.0;
  if (underline) f *= 1.1;
  if (width != 0) {
    *w = round_half_away(f * length * width);
    *h = height != 0 ? std::abs(height) : round_half_away(1.5 * width + 0.5);
  } else {
    *w = round_half_away(f * (length + 1) * std::abs(height) * 2.0 / 3.0 + 0.5);
    *h = std::abs(height);
  }
}

int32_t cht_text::prepare(float sx, float sy) {
  // Layout happens once and only at an x scale of 1; at any other scale the text counts as
  // prepared and nothing is measured.
  if ((flags & LAID_OUT) || sx != 1.0f) return 1;
  int32_t w = 0, h = 0;
  const std::string& face = cht_ctx().fonts.names[font];
  // The layer measures at most 255 characters.
  const std::string measured = text.substr(0, 255);
  const int32_t res = cht_mf_measure_text(laid_out_size(height, sy), laid_out_size(width, sx), angle * 10, italic,
                                          underline, strike_out, face.c_str(), measured.c_str(), &w, &h);
  laid_out_w = w;
  laid_out_h = h + 1;
  // Set whatever the measurement returned, so the text is not measured again at the next call; the
  // result itself goes back to the caller.
  flags = uint16_t(flags | LAID_OUT);
  drop_extent();
  return res;
}

// ---- groups

cht_group::cht_group(const char* n, int32_t capacity) {
  children.reserve(size_t(std::max(capacity, 0)));
  set_name(n);
}

cht_group::~cht_group() {
  // The group owns its children and properties. A child may therefore sit in one group only and
  // must not be deleted elsewhere while it is listed here.
  for (cht_obj* c : children) delete c;
  delete props;
}

int32_t cht_group::add_child(cht_obj* child) {
  children.push_back(child);
  // Hands the group's chart down as well, so a whole subtree added at once learns which chart it
  // belongs to.
  child->set_parent(this, chart);
  drop_extent();
  return 1;
}

void cht_group::set_name(const char* n) {
  // Cut to 254 characters, which keeps every name within the 255 that find accepts for a path
  // component. Null leaves the name alone.
  if (n) name.assign(n, std::min<size_t>(std::strlen(n), 254));
}

// The group notes the id for itself without touching the chart's use counts; only the objects
// below it count as users. The call is always passed on, as children may hold other ids than the
// group.
int32_t cht_group::highlight(int32_t id, bool on, cht_box* acc) {
  if (on) {
    flags |= HIGHLIGHTED;
    highlight_id = id;
  } else if (id == -1 || id == highlight_id) {
    flags &= uint16_t(~HIGHLIGHTED);
    highlight_id = -1;
  }
  for (cht_obj* c : children) c->highlight(id, on, acc);
  return 1;
}

int32_t cht_group::apply_layers(int32_t value, const uint8_t* table) {
  for (cht_obj* c : children) c->apply_layers(value, table);
  return value;
}

bool cht_group::is_visible() const {
  // Visibility comes from the children alone, so an empty group is not visible.
  return std::any_of(children.begin(), children.end(), [](const cht_obj* c) { return c->is_visible(); });
}

void cht_group::remap_colours(const uint8_t* table) {
  for (cht_obj* c : children) c->remap_colours(table);
}

int32_t cht_group::prepare(float sx, float sy) {
  for (cht_obj* c : children) {
    const int32_t res = c->prepare(sx, sy);
    // The first failure ends the pass; children before it stay laid out.
    if (res != 1) return res;
  }
  return 1;
}

void cht_group::mark_fonts(uint8_t* used) const {
  for (const cht_obj* c : children) c->mark_fonts(used);
}

void cht_group::set_parent(cht_group* p, cht_chart* c) {
  // A null parent means that only the chart changes. The call for the children relies on this:
  // each keeps its own parent while the new chart spreads downwards.
  if (p) parent = p;
  chart = c;
  for (cht_obj* child : children) child->set_parent(nullptr, c);
}

int32_t cht_group::point_need() const {
  int32_t need = 0;
  for (const cht_obj* c : children) need = std::max(need, c->point_need());
  return need;
}

void cht_group::set_pen(const uint8_t* colour, const int32_t* width, const int32_t* style) {
  for (cht_obj* c : children) c->set_pen(colour, width, style);
}

void cht_group::set_brush(const uint8_t* colour, const int32_t* style, const cht_hatch* hatch) {
  for (cht_obj* c : children) c->set_brush(colour, style, hatch);
}

void cht_group::set_text_attrs(const cht_text_attrs& a) {
  for (cht_obj* c : children) c->set_text_attrs(a);
}

// Looks up a path of names separated by backslashes. The counter selects among several matches and
// is shared by all levels of the search, so it is used up as matches are passed over.
cht_group* cht_group::find(const char* path, int32_t* counter, bool whole_tree) {
  if (!path || !counter) return nullptr;
  const char* sep = std::strchr(path, '\\');
  // Components are compared through a buffer of 256 characters; a longer one matches nothing.
  const size_t len = sep ? size_t(sep - path) : std::strlen(path);
  if (len > 255) return nullptr;
  const std::string component(path, len);
  return find_child(component.c_str(), sep ? sep + 1 : nullptr, counter, whole_tree);
}

cht_group* cht_group::find_child(const char* component, const char* rest, int32_t* counter, bool whole_tree) {
  for (cht_obj* c : children) {
    if (c->class_code() != 14) continue;
    auto* g = static_cast<cht_group*>(c);
    if (g->name == component) {
      if (!rest) {
        // With a counter of 2 the first match lowers it to 1 and the second is returned. A counter
        // that starts below 1 finds nothing.
        if (*counter == 1) return g;
        --*counter;
      } else if (!whole_tree) {
        // In a plain search the first child with the right name decides: if the rest is not found
        // below it, later children of the same name are not tried.
        return g->find(rest, counter, false);
      } else if (cht_group* found = g->find(rest, counter, false)) {
        return found;
      }
    } else if (!whole_tree) {
      continue;
    }
    // A child is tested itself before the search goes on below it, so matches are counted parent
    // first, in child order.
    if (whole_tree) {
      // The whole path again below this child.
      std::string path = component;
      if (rest) path += std::string("\\") + rest;
      if (cht_group* found = g->find(path.c_str(), counter, true)) return found;
    }
  }
  return nullptr;
}

// The first property with the code wins, and -20 means there is none. The bytes still belong to
// the group, so the pointer lasts only as long as the property; it is null for an empty one.
int32_t cht_group::get_prop(int32_t code, int16_t* length, const uint8_t** bytes) const {
  if (!props) return -20;
  for (const cht_prop& p : *props)
    if (p.code == code) {
      if (length) *length = p.length;
      if (bytes) *bytes = p.bytes.empty() ? nullptr : p.bytes.data();
      return 1;
    }
  return -20;
}

int32_t cht_group::list_names(const char* prefix, char* buf, int32_t size, int32_t* pos) const {
  std::string path = prefix ? std::string(prefix) + "\\" + name : name;
  if (path.empty()) path = "\\";
  // The position advances by this even when the name does not fit, so it ends as the size the full
  // list needs. Once a name is left out, no later one is written either. The count covers only
  // written names, or all of them when there is no buffer.
  const int32_t need = int32_t(path.size()) + 1;
  int32_t count = 0;
  if (!buf) {
    count = 1;
  } else if (*pos + need <= size) {
    std::memcpy(buf + *pos, path.c_str(), size_t(need));
    count = 1;
  }
  *pos += need;
  for (const cht_obj* c : children)
    if (c->class_code() == 14) count += static_cast<const cht_group*>(c)->list_names(path.c_str(), buf, size, pos);
  return count;
}

int32_t cht_group::list_names_in_box(const cht_box& box, const char* prefix, char* buf, int32_t size,
                                     int32_t* pos) const {
  std::string path = prefix ? std::string(prefix) + "\\" + name : name;
  if (path.empty()) path = "\\";
  const cht_box e = cht_obj_extent(this);
  // A group with an empty extent ends the search here, along with its subgroups.
  if (e.empty()) return 0;
  // A group wholly inside the box, edges included, is listed alone and stands for its subgroups.
  // Otherwise the subgroups are tested one by one.
  if (e.x1 >= box.x1 && e.y1 >= box.y1 && e.x2 <= box.x2 && e.y2 <= box.y2) {
    const int32_t need = int32_t(path.size()) + 1;
    int32_t count = buf ? 0 : 1;
    if (buf && *pos + need <= size) {
      std::memcpy(buf + *pos, path.c_str(), size_t(need));
      count = 1;
    }
    *pos += need;
    return count;
  }
  int32_t count = 0;
  for (const cht_obj* c : children)
    if (c->class_code() == 14)
      count += static_cast<const cht_group*>(c)->list_names_in_box(box, path.c_str(), buf, size, pos);
  return count;
}

void cht_group_anchor(const cht_group* g, int32_t* x, int32_t* y) {
  cht_box b = cht_obj_extent(g);
  const cht_group* owner = g;
  const cht_group* up = g->parent;
  if (up && up->anchor_mode != 0 && up->parent) {
    // Climbs through parents that have an anchor mode and a parent of their own; the outermost one
    // reached supplies both box and mode. For a group inside one of mode 2 that lies directly in
    // the chart, the result is the x1, y1 corner of that parent.
    for (int steps = 0; steps < 100 && up && up->parent && up->anchor_mode != 0; ++steps) {
      b = cht_obj_extent(up);
      owner = up;
      up = up->parent;
    }
  }
  const int32_t mx = (b.x1 + b.x2) / 2, my = (b.y1 + b.y2) / 2;
  switch (owner->anchor_mode) {
    case 2: *x = b.x1, *y = b.y1; break;
    case 3: *x = b.x1, *y = my; break;
    case 4: *x = b.x1, *y = b.y2; break;
    case 5: *x = mx, *y = b.y1; break;
    case 6: *x = mx, *y = b.y2; break;
    case 7: *x = b.x2, *y = b.y1; break;
    case 8: *x = b.x2, *y = my; break;
    case 9: *x = b.x2, *y = b.y2; break;
    case 10: *x = owner->anchor_x, *y = owner->anchor_y; break;
    // Any other mode, 0 and 1 included, takes the centre.
    default: *x = mx, *y = my; break;
  }
}

// ---- charts

cht_chart::cht_chart(const char* n, int32_t capacity) : cht_group(n, capacity) { chart = this; }

cht_chart::~cht_chart() {
  // This runs before the group's destructor deletes the children, so no child may use a highlight
  // entry while it is torn down.
  for (cht_highlight* h : highlights) delete h;
}

int32_t cht_chart::highlight(int32_t id, bool on, cht_box* acc) {
  // The chart keeps no highlight state of its own and only passes the call on.
  for (cht_obj* c : children) c->highlight(id, on, acc);
  return 1;
}

void cht_chart::remap_colours(const uint8_t* table) {
  cht_group::remap_colours(table);
  for (cht_highlight* h : highlights)
    for (uint8_t& c : h->colours) c = table[c];
}

int32_t cht_chart::prepare(float sx, float sy) {
  // The drawing layer's framing calls around the layout answer 1.
  cht_mf_return_1();
  const int32_t res = cht_group::prepare(sx, sy);
  // The closing call is made only after a layout that succeeded.
  if (res == 1) cht_mf_return_1();
  return res;
}

int32_t cht_chart::list_names(const char* prefix, char* buf, int32_t size, int32_t* pos) const {
  int32_t count = 0;
  for (const cht_obj* c : children)
    if (c->class_code() == 14) count += static_cast<const cht_group*>(c)->list_names(prefix, buf, size, pos);
  // A further zero closes a list that is not empty: the names A and BC take 2 + 3 + 1 = 6 bytes.
  // It is counted in the position even when it no longer fits. The chart's own name is not listed.
  if (*pos != 0) {
    if (buf && *pos + 1 <= size) buf[*pos] = 0;
    *pos += 1;
  }
  return count;
}

int32_t cht_chart::list_names_in_box(const cht_box& box, const char* prefix, char* buf, int32_t size,
                                     int32_t* pos) const {
  int32_t count = 0;
  for (const cht_obj* c : children)
    if (c->class_code() == 14)
      count += static_cast<const cht_group*>(c)->list_names_in_box(box, prefix, buf, size, pos);
  if (*pos != 0) {
    // Closes the list in the same way as list_names.
    if (buf && *pos + 1 <= size) buf[*pos] = 0;
    *pos += 1;
  }
  return count;
}

cht_highlight* cht_chart::find_highlight(int32_t id) {
  for (cht_highlight* h : highlights)
    if (h->id == id) return h;
  return nullptr;
}

int32_t cht_chart::release_highlight(int32_t id) {
  for (auto it = highlights.begin(); it != highlights.end(); ++it) {
    if ((*it)->id != id) continue;
    // Returns 1 only when the last use is gone and the entry is deleted, after which pointers from
    // find_highlight to it are invalid. An entry still in use and an unknown id both give -1.
    if (--(*it)->uses > 0) return -1;
    delete *it;
    highlights.erase(it);
    return 1;
  }
  return -1;
}
