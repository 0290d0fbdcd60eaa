// Copies of chart objects: clones are new, independent objects (groups clone their children);
// state assignment brings an object of the same shape back to another's geometry and
// attributes without allocating, as a working copy of a symbol page is brought back to its
// template before each symbol is placed.
#include <algorithm>
#include <cstring>
#include <new>

#include "cht_obj.h"

namespace {

// Both set_text and the state assignments answer with this one code, whether a pointer is null or
// two objects differ in shape.
constexpr int32_t BAD_ARGUMENT = -9;

// What every copy shares: no cache, parent or highlight; only the hidden flag; layer and raster
// operation.
template <typename T>
T* common(T* dst, const cht_obj& src) {
  // A failed allocation passes through as null, so each clone can wrap its new expression directly
  // and test the result once.
  if (!dst) return nullptr;
  // Dropping the cached-extent and laid-out bits makes the clone measure itself again when its
  // extent is first asked for.
  dst->flags = uint16_t(src.flags & cht_obj::HIDDEN);
  dst->highlight_id = -1;
  dst->parent = nullptr;
  dst->extent = cht_box{};
  dst->layer = src.layer;
  dst->rop = src.rop;
  return dst;
}

// Parent, layer and raster operation are left alone, so dst keeps its place in its own tree.
void assign_common(cht_obj* dst, const cht_obj* src) {
  dst->highlight_id = -1;
  dst->flags = uint16_t(src->flags & cht_obj::HIDDEN);
  dst->drop_extent();
}

// An ellipse ring holds two opposite corners, and the copy puts the smaller x and y first: 30, 5,
// 10, 20 becomes 10, 5, 30, 20. A ring with fewer than four values is copied as it stands.
cht_ring ring_copy(const cht_ring& r) {
  cht_ring c = r;
  if (c.ellipse && c.points.size() >= 4) {
    if (c.points[0] > c.points[2]) std::swap(c.points[0], c.points[2]);
    if (c.points[1] > c.points[3]) std::swap(c.points[1], c.points[3]);
  }
  return c;
}

// Takes the group's own fields only; the children follow in clone_children, and the name has
// already gone through the constructor.
void copy_group(cht_group* dst, const cht_group& src) {
  dst->anchor_mode = src.anchor_mode;
  dst->mark = src.mark;
  dst->anchor_x = src.anchor_x, dst->anchor_y = src.anchor_y;
  dst->has_transform = src.has_transform;
  dst->transform[0] = src.transform[0], dst->transform[1] = src.transform[1];
  // The clone's property records own their own bytes.
  if (src.props) dst->props = new (std::nothrow) cht_prop_list(*src.props);
}

// Clones the children into dst; false when one could not be made.
bool clone_children(cht_group* dst, const cht_group& src) {
  // Children are added in source order, which matters because cht_group_assign_state later pairs
  // them by index. After a failure dst holds the clones made so far, and the caller deletes it.
  for (const cht_obj* c : src.children) {
    cht_obj* k = c->clone();
    if (!k) return false;
    dst->add_child(k);
  }
  return true;
}

// Compares the number of values, not the values: it asks whether one list can be copied over the
// other in place.
bool same_points(const std::vector<int32_t>& a, const std::vector<int32_t>& b) { return a.size() == b.size(); }

}  // namespace

cht_obj* cht_point::clone() const {
  auto* c = common(new (std::nothrow) cht_point(x, y), *this);
  if (c) c->pen = pen;
  return c;
}

cht_obj* cht_poly::clone() const {
  // The object is built with no points and filled afterwards from the source, so construct_result
  // is set by hand to 1.
  auto* c = common(new (std::nothrow) cht_poly(closed, 0, nullptr), *this);
  if (!c) return nullptr;
  c->pen = pen, c->brush = brush, c->fill_mode = fill_mode;
  c->points = points;
  c->count = count;
  c->construct_result = 1;
  return c;
}

cht_obj* cht_curve::clone() const {
  auto* c = common(new (std::nothrow) cht_curve(closed, kind, 0, nullptr), *this);
  if (!c) return nullptr;
  c->pen = pen, c->brush = brush, c->fill_mode = fill_mode;
  c->points = points;
  c->count = count;
  c->construct_result = 1;
  return c;
}

cht_obj* cht_ellipse::clone() const {
  auto* c = common(new (std::nothrow) cht_ellipse(box.x1, box.y1, box.x2, box.y2), *this);
  if (c) c->pen = pen, c->brush = brush, c->fill_mode = fill_mode;
  return c;
}

cht_obj* cht_arc::clone() const {
  auto* c = common(new (std::nothrow) cht_arc(box, xs, ys, xe, ye, kind), *this);
  if (c) c->pen = pen, c->brush = brush, c->fill_mode = fill_mode;
  return c;
}

cht_obj* cht_text::clone() const {
  // set_text stores at most 32767 bytes, so a string set through it fits the 16-bit length passed
  // here.
  auto* c = common(new (std::nothrow) cht_text(text.data(), int16_t(text.size()), x, y), *this);
  if (!c) return nullptr;
  c->length = length;
  c->height = height, c->width = width;
  c->italic = italic, c->underline = underline, c->strike_out = strike_out;
  c->font = font, c->angle = angle, c->align = align, c->colour = colour, c->bk_mode = bk_mode;
  // The laid-out size goes together with the laid-out flag that common cleared; until a new
  // layout, the text box is worked out from estimate_size.
  c->laid_out_w = c->laid_out_h = 0;
  std::memcpy(c->corners, corners, sizeof corners);
  return c;
}

cht_obj* cht_image::clone() const {
  auto* c = common(new (std::nothrow) cht_image, *this);
  if (!c) return nullptr;
  std::memcpy(c->corners, corners, sizeof corners);
  c->name = name;
  c->transparent = transparent;
  c->width = width, c->height = height;
  c->loaded = 0;  // the loaded picture is not shared
  return c;
}

cht_obj* cht_multipoly::clone() const {
  auto* c = common(new (std::nothrow) cht_multipoly, *this);
  if (!c) return nullptr;
  c->pen = pen, c->brush = brush, c->fill_mode = fill_mode;
  // Reserves the source's capacity rather than its size, so the clone has the same room for
  // further rings.
  c->rings.reserve(rings.capacity());
  for (const cht_ring& r : rings) c->rings.push_back(ring_copy(r));
  c->width_bytes[0] = width_bytes[0], c->width_bytes[1] = width_bytes[1];
  return c;
}

cht_obj* cht_group::clone() const {
  // The second argument is the child count, or 10 for a group without children, so zero is not
  // passed.
  auto* c = common(new (std::nothrow) cht_group(name.c_str(), children.empty() ? 10 : int32_t(children.size())), *this);
  if (!c) return nullptr;
  copy_group(c, *this);
  // One child that cannot be cloned fails the whole group; a partial copy is never returned.
  // Nested groups pass the null upwards in the same way.
  if (!clone_children(c, *this)) {
    delete c;
    return nullptr;
  }
  return c;
}

cht_obj* cht_chart::clone() const {
  auto* c = common(new (std::nothrow) cht_chart(name.c_str(), children.empty() ? 10 : int32_t(children.size())), *this);
  if (!c) return nullptr;
  copy_group(c, *this);
  if (!clone_children(c, *this)) {
    delete c;
    return nullptr;
  }
  // The colours are copied into the clone's own palette, which its draw hands to the renderer
  // context by address.
  c->palette.copy_colours(palette);
  c->palette_loaded = palette_loaded;
  c->scale = scale;
  c->view_transform = view_transform;
  std::memcpy(c->view, view, sizeof view);
  std::memcpy(c->pivot, pivot, sizeof pivot);
  c->view_angle = view_angle;
  std::memcpy(c->extent_pivot, extent_pivot, sizeof extent_pivot);
  return c;
}

int32_t cht_text::set_text(const char* t, int32_t len) {
  // These arguments are refused before anything changes, so the old text survives. A length of -1
  // means a zero-terminated string.
  if (!t || len == 0 || len < -1) return BAD_ARGUMENT;
  const size_t n = len == -1 ? std::strlen(t) : size_t(len);
  drop_cache();
  laid_out_w = laid_out_h = 0;
  // Here the old text is lost: a length of 40000 empties the string and returns the error, because
  // the length field is 16 bits wide.
  if (n == 0 || n > 32767) {
    text.clear();
    length = 0;
    return BAD_ARGUMENT;
  }
  text.assign(t, n);
  length = int16_t(n);
  return 1;
}

// The ring is stored by value, so the caller keeps its own. The cached extent and region size no
// longer fit the new outline and are reset.
int32_t cht_multipoly::add_ring(const cht_ring* ring) {
  if (!ring) return BAD_ARGUMENT;
  drop_cache();
  region_size = 0.0f;
  rings.push_back(*ring);
  return 1;
}

int32_t cht_obj_assign_state(cht_obj* dst, const cht_obj* src) {
  // Equal class codes are what make the static casts below valid.
  if (!dst || !src || dst->class_code() != src->class_code()) return BAD_ARGUMENT;
  switch (src->class_code()) {
    case 8: {
      auto* d = static_cast<cht_point*>(dst);
      const auto* s = static_cast<const cht_point*>(src);
      assign_common(d, s);
      d->pen = s->pen, d->x = s->x, d->y = s->y;
      return 1;
    }
    case 9:
    // Curves (15) share the polygon branch, since their points and count live in the polygon base.
    // A mismatch is found only after the flags and pens are assigned, so a failed call can leave
    // dst partly changed.
    case 15: {
      auto* d = static_cast<cht_poly*>(dst);
      const auto* s = static_cast<const cht_poly*>(src);
      assign_common(d, s);
      d->pen = s->pen, d->brush = s->brush;
      if (d->count != s->count || !same_points(d->points, s->points) || d->points.empty()) return BAD_ARGUMENT;
      std::copy(s->points.begin(), s->points.end(), d->points.begin());
      return 1;
    }
    case 10:
    // An arc (11) is first assigned as an ellipse, then receives its start and end points; its
    // kind stays as it was.
    case 11: {
      auto* d = static_cast<cht_ellipse*>(dst);
      const auto* s = static_cast<const cht_ellipse*>(src);
      assign_common(d, s);
      d->pen = s->pen, d->brush = s->brush, d->box = s->box;
      if (src->class_code() == 11) {
        auto* da = static_cast<cht_arc*>(dst);
        const auto* sa = static_cast<const cht_arc*>(src);
        da->xs = sa->xs, da->ys = sa->ys, da->xe = sa->xe, da->ye = sa->ye;
      }
      return 1;
    }
    case 12: {
      // The string, its length and its alignment are not assigned; dst keeps its own.
      auto* d = static_cast<cht_text*>(dst);
      const auto* s = static_cast<const cht_text*>(src);
      assign_common(d, s);
      d->height = s->height, d->width = s->width;
      d->italic = s->italic, d->underline = s->underline, d->strike_out = s->strike_out;
      d->font = s->font, d->angle = s->angle, d->colour = s->colour, d->x = s->x, d->y = s->y;
      d->laid_out_w = d->laid_out_h = 0;
      return 1;
    }
    case 13: return cht_chart_assign_state(static_cast<cht_chart*>(dst), static_cast<const cht_chart*>(src));
    case 14: return cht_group_assign_state(static_cast<cht_group*>(dst), static_cast<const cht_group*>(src));
    case 16: {
      auto* d = static_cast<cht_image*>(dst);
      const auto* s = static_cast<const cht_image*>(src);
      assign_common(d, s);
      // Only the corners move. The name, size and loaded state remain, so a picture already loaded
      // stays with dst.
      std::memcpy(d->corners, s->corners, sizeof d->corners);
      return 1;
    }
    case 17: {
      auto* d = static_cast<cht_multipoly*>(dst);
      const auto* s = static_cast<const cht_multipoly*>(src);
      assign_common(d, s);
      d->pen = s->pen, d->brush = s->brush;
      d->region_size = 0.0f;
      if (d->rings.size() != s->rings.size()) return BAD_ARGUMENT;
      for (size_t i = 0; i < s->rings.size(); ++i) {
        // Each ring is checked just before it is overwritten, so rings ahead of a mismatch already
        // hold the new points. Combine modes are not touched.
        if (d->rings[i].points.size() != s->rings[i].points.size() || d->rings[i].points.empty()) return BAD_ARGUMENT;
        std::copy(s->rings[i].points.begin(), s->rings[i].points.end(), d->rings[i].points.begin());
      }
      return 1;
    }
    default: return 1;  // the abstract bases hold nothing to assign
  }
}

int32_t cht_group_assign_state(cht_group* dst, const cht_group* src) {
  if (!dst || !src) return BAD_ARGUMENT;
  assign_common(dst, src);
  if (dst->children.size() != src->children.size()) return BAD_ARGUMENT;
  // Children are matched by position, so both groups need the same classes in the same order, as a
  // clone and its source have.
  for (size_t i = 0; i < src->children.size(); ++i) {
    cht_obj* d = dst->children[i];
    const cht_obj* s = src->children[i];
    const int32_t code = s->class_code();
    if (d->class_code() != code) return BAD_ARGUMENT;
    // Abstract bases and nested charts are passed over without an error; a nested group (14) goes
    // on and recurses through cht_obj_assign_state.
    if (code <= 2 || code == 13) continue;
    const int32_t r = cht_obj_assign_state(d, s);
    if (r != 1) return r;
  }
  return 1;
}

int32_t cht_chart_assign_state(cht_chart* dst, const cht_chart* src) {
  const int32_t r = cht_group_assign_state(dst, src);
  // When the children do not match, the palette, scale and view of dst are left as they were.
  if (r != 1) return r;
  dst->palette.copy_colours(src->palette);
  dst->palette_loaded = src->palette_loaded;
  dst->scale = src->scale;
  dst->view_transform = src->view_transform;
  std::memcpy(dst->view, src->view, sizeof dst->view);
  std::memcpy(dst->pivot, src->pivot, sizeof dst->pivot);
  dst->view_angle = src->view_angle;
  std::memcpy(dst->extent_pivot, src->extent_pivot, sizeof dst->extent_pivot);
  return 1;
}
