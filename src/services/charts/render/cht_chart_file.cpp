// The chart file loader and record interpreter. The file's CRC is checked through the block
// reader before anything else is read; the page's records are then read through the reader's
// window. A record that the renderer cannot build (unknown type, a count that is negative or
// runs past the page, a refused attribute) fails the load with its code in the load-error
// record; the chart process goes on.
#include "cht_chart_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cht_blk.h"
#include "cht_bytes.h"
#include "cht_ctx.h"
#include "cht_image.h"
#include "cht_mf.h"

namespace {

// Turns one page of a chart file into a prepared chart. cht_read_chart_file calls load_page, which
// checks the header and the CRC, finds the page, runs read_records and then load_images;
// preparation comes last. The records pass through one Stream whose first failure sticks, so the
// readers need not test each read and the result is tested at a few points. Drawing attributes
// travel in cht_gstate values, copied for each record and handed down from a group to its
// children. A unique_ptr holds the chart until the load has succeeded, so a failing return
// destroys it.
constexpr uint16_t CHART_MAGIC = 0x4F58;
constexpr uint32_t TRAILER = 6;  // two unchecked bytes and the CRC
constexpr uint32_t PAGE_NAME = 8, DIR_ENTRY = 12;

// The graphic state in effect for a record.
struct cht_gstate {
  uint8_t pen_colour = 0;
  uint16_t pen_width = 1;
  uint8_t pen_style = 0;  // bits 0-6 line-style index, bit 7 pen flag
  uint8_t brush_colour = 0;
  uint16_t brush_style = 0;
  uint8_t spare = 1;
  uint32_t spare_word = 0;
  // The default 0x2C gives raster operation 12 + 1 = 13 in apply_pen and, since bit 5 is set, fill
  // mode 2 in apply_fill_mode.
  uint8_t shape_mode = 0x2C;  // bits 0-3 raster operation - 1, bit 5 winding fill
  uint8_t text_colour = 0;
  int16_t text_width = 0;
  int16_t text_height = 10;
  uint8_t text_style = 0;
  uint8_t spare_text = 0;
  uint8_t font = 0;
  uint8_t text_mode = 12;  // bits 0-3 raster operation - 1, bit 4 opaque background
  int16_t text_angle = 0;
  // The default kind -1 is not one that apply_brush accepts, so a checked brush of style 15 needs
  // a kind read from its own record or inherited.
  int16_t hatch_kind = -1, hatch_b = 1, hatch_c = 0;
  float hatch_angle = 0.0f;
  int16_t spacing1 = 10, spacing2 = 0;
  float hatch_g = 1.0f;
};

// The page's bytes through the block reader. The first failure (a read past the page or a
// refused record) is kept with its record type and offset; after it every read gives zeros.
class Stream {
 public:
  Stream(cht_blk_reader* r, uint32_t start) : r_(r), start_(start) {}
  bool more() const { return ok() && r_->remaining() > 0; }
  bool ok() const { return code == 1; }
  // A position in the file, not in the page: the page's start plus the bytes handed out so far.
  // After a failed read it points just behind the last read that succeeded.
  uint32_t offset() const { return start_ + r_->handed_out; }
  void fail(int32_t c) {
    // Later failures are often mere results of the zeros read after the first one, so they must
    // not replace its code, type and position.
    if (!ok()) return;
    code = c;
    err_type = type;
    err_pos = offset();
  }
  const uint8_t* bytes(uint32_t n) {
    // As large as the longest request the block reader grants, so that a caller may read the n
    // bytes it asked for after a failure too. The pointer returned by bytes() is good only until
    // the next read, which may refill the window.
    static const uint8_t zeros[cht_blk_reader::WINDOW] = {};
    if (n == 0 || !ok()) return zeros;
    const uint8_t* p = cht_blk_get(r_, n);
    if (!p) {
      fail(CHT_CF_DATA);
      return zeros;
    }
    return p;
  }
  void skip(uint32_t n) {
    while (n > 0) {
      // Taken in pieces because the block reader refuses a request longer than its window.
      const uint32_t k = n < 4096 ? n : 4096;
      bytes(k);
      n -= k;
    }
  }
  uint8_t u8() { return *bytes(1); }
  int8_t s8() { return int8_t(u8()); }
  uint16_t u16() { return cht::rd16(bytes(2)); }
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32() { return cht::rd32(bytes(4)); }
  float f32() { return cht::rdf32(bytes(4)); }
  // A count that must not be negative.
  int32_t count16() {
    const int16_t n = s16();
    if (n >= 0) return n;
    // The 0 returned here keeps the callers' loops and allocations empty while the failure is
    // carried in the stream.
    fail(CHT_CF_DATA);
    return 0;
  }
  int16_t type = 0;
  int32_t code = 1;
  int16_t err_type = 0;
  uint32_t err_pos = 0;

 private:
  cht_blk_reader* r_;
  uint32_t start_;
};

// Each flag bit, from the highest down, announces one field, and the fields follow in that same
// order, so the reads must not be rearranged. A field whose bit is clear takes no bytes and keeps
// the value inherited in g.
void read_shape_attrs(Stream& s, cht_gstate& g, uint8_t flags, float chart_scale) {
  if (flags & 0x80) g.pen_colour = s.u8();
  if (flags & 0x40) g.pen_width = s.u16();
  if (flags & 0x20) g.pen_style = s.u8();
  if (flags & 0x10) g.brush_colour = s.u8();
  if (flags & 0x08) {
    g.brush_style = s.u16();
    // Style 15 carries its own flag byte and hatch fields, which can be left out singly in the
    // same way. Style 14 reads nothing more and derives its hatch from the chart's scale.
    if (g.brush_style == 15) {
      const uint8_t f = s.u8();
      if (f & 0x80) g.hatch_kind = s.s16();
      if (f & 0x40) g.hatch_b = s.s16();
      if (f & 0x20) g.hatch_c = s.s16();
      if (f & 0x10) g.hatch_angle = s.f32();
      if (f & 0x08) g.spacing1 = s.s16();
      if (f & 0x04) g.spacing2 = s.s16();
      if (f & 0x02) g.hatch_g = s.f32();
    } else if (g.brush_style == 14) {
      g.hatch_angle = 55.0f;
      // The spacing is divided by the scale and rounded to the nearest whole unit: a scale of 0.25
      // gives 40. A scale of 0 would divide by zero and takes 10, and a tiny scale is capped at
      // the largest 16-bit value.
      const double spacing = chart_scale != 0 ? std::floor(10.0 / chart_scale + 0.5) : 10.0;
      g.spacing1 = int16_t(spacing > 32767 ? 32767 : spacing);
    }
  }
  if (flags & 0x04) g.spare = s.u8();
  if (flags & 0x02) g.spare_word = s.u32();
  if (flags & 0x01) g.shape_mode = s.u8();
}

void read_text_attrs(Stream& s, cht_gstate& g, uint8_t flags, uint8_t revision) {
  if (flags & 0x80) g.text_colour = s.u8();
  // Before revision 3 height and width take one signed byte each, later two. Reading the wrong
  // size would shift every field that follows in the page.
  if (flags & 0x40) g.text_height = revision < 3 ? s.s8() : s.s16();
  if (flags & 0x20) g.text_width = revision < 3 ? s.s8() : s.s16();
  if (flags & 0x10) g.text_style = s.u8();
  if (flags & 0x08) g.spare_text = s.u8();
  if (flags & 0x04) g.font = s.u8();
  if (flags & 0x02) g.text_angle = s.s16();
  if (flags & 0x01) g.text_mode = s.u8();
}

void read_props(Stream& s, cht_prop_list& list, int32_t k) {
  for (int32_t i = 0; i < k; ++i) {
    cht_prop p;
    p.code = s.s16();
    p.length = s.s16();
    // A length of 0 or less has no bytes in the file; the property is still kept with its code and
    // length.
    if (p.length > 0) {
      const uint8_t* b = s.bytes(uint32_t(p.length));
      p.bytes.assign(b, b + p.length);
    }
    list.push_back(std::move(p));
  }
}

// Reads n pairs, x before y, into a flat array. n must not be negative, which holds because
// callers pass a constant or a result of count16.
std::vector<int16_t> read_points(Stream& s, int32_t n) {
  std::vector<int16_t> pts(size_t(n) * 2);
  for (int16_t& v : pts) v = s.s16();
  return pts;
}

// The pen of the state, checked against the line-style table.
void apply_pen(Stream& s, cht_stroked_obj* o, const cht_gstate& g) {
  int32_t style = g.pen_style & 0x7F;
  // Style 6 is replaced by style 0 before the table lookup, so it is style 0's entry that is
  // checked and stored.
  if (style == 6) style = 0;
  const cht_style_table& t = cht_ctx().styles;
  const cht_line_style* ls = t.styles[size_t(style)];
  // A symbol style also needs the complete table. The failure is only noted here: the object is
  // filled in regardless, and read_leaf drops it at its end.
  if (!ls || (ls->kind == cht_line_style::SYMBOL && !t.complete)) s.fail(CHT_CF_STYLE);
  o->pen = cht_pen{g.pen_colour, g.pen_width, style, uint8_t((g.pen_style & 0x80) ? 1 : 0)};
  o->rop = (g.shape_mode & 0x0F) + 1;
}

void apply_brush(Stream& s, cht_filled_obj* o, const cht_gstate& g, bool check_hatch) {
  o->brush.colour = g.brush_colour;
  o->brush.style = g.brush_style;
  o->brush.hatch = cht_hatch{g.hatch_kind, g.hatch_b, g.hatch_c, g.hatch_angle, g.spacing1, g.spacing2, g.hatch_g};
  // A hatch is one of the kinds the hatch fill draws: 0, 1 or 3.
  const int32_t kind = g.hatch_kind;
  // Arcs pass check_hatch as false, so their hatch kind is stored without this test.
  if (check_hatch && g.brush_style == 15 && kind != 0 && kind != 1 && kind != 3) s.fail(CHT_CF_HATCH);
}

void apply_fill_mode(cht_filled_obj* o, const cht_gstate& g) { o->fill_mode = (g.shape_mode & 0x20) ? 2 : 1; }

std::unique_ptr<cht_poly> make_poly(Stream& s, uint8_t closed, const std::vector<int16_t>& pts) {
  auto p = std::make_unique<cht_poly>(closed, int32_t(pts.size() / 2), pts.data());
  if (p->construct_result != 1) s.fail(CHT_CF_DATA);
  return p;
}

std::unique_ptr<cht_text> read_text(Stream& s, const cht_gstate& g, uint8_t revision) {
  // Kept in a local because s.type is changed below for the error record. Type 13 stores its
  // length in one byte, type 14 in a signed 16-bit count.
  const int16_t type = s.type;
  const int16_t x = s.s16(), y = s.s16();
  const int32_t n = type == 13 ? s.u8() : s.count16();
  // The stream is tested as well because a negative count also arrives here as 0, with its own
  // failure already recorded.
  if (n == 0 && s.ok()) {
    s.type = 12;  // recorded with the text's class code
    s.fail(CHT_CF_DATA);
    return nullptr;
  }
  const uint8_t* b = s.bytes(uint32_t(n));
  if (cht_ctx().fonts.names[g.font].empty()) s.fail(CHT_CF_FONT);
  if (!s.ok()) return nullptr;
  auto t = std::make_unique<cht_text>(reinterpret_cast<const char*>(b), int16_t(n), x, y);
  t->height = g.text_height;
  t->width = g.text_width;
  const uint8_t st = g.text_style;
  if (revision >= 3) {
    t->align = st & 0x1F;
    t->italic = (st >> 5) & 1, t->underline = (st >> 6) & 1, t->strike_out = (st >> 7) & 1;
  } else {
    // Older revisions keep the alignment's fifth bit in bit 7 and the three font flags one bit
    // lower. A style of 0x92 gives alignment 0x02 | 0x10 = 0x12 and italic from bit 4, with
    // underline and strike-out off.
    t->align = (st & 0x0F) | ((st & 0x80) ? 0x10 : 0);
    t->italic = (st >> 4) & 1, t->underline = (st >> 5) & 1, t->strike_out = (st >> 6) & 1;
  }
  t->font = g.font;
  t->angle = g.text_angle;
  t->colour = g.text_colour;
  t->rop = (g.text_mode & 0x0F) + 1;
  t->bk_mode = (g.text_mode & 0x10) ? 2 : 1;
  return t;
}

// An image name from chart data: a plain name next to the chart file.
bool plain_image_name(const std::string& n) {
  return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
         n.find("..") == std::string::npos;
}

std::unique_ptr<cht_image> read_image(Stream& s) {
  const uint8_t f = s.u8();
  if (f > 3) {
    s.fail(CHT_CF_IMAGE_FLAGS);
    return nullptr;
  }
  auto img = std::make_unique<cht_image>();
  if (f & 1) img->transparent = s.u32();
  // The name's length stands before the four corners and the name itself after them, so the length
  // has to be held over.
  const uint32_t len = (f & 2) ? s.u8() : 0;
  for (int32_t& c : img->corners) c = s.s16();
  if (f & 2) {
    if (len) img->name.assign(reinterpret_cast<const char*>(s.bytes(len)), len);
  } else {
    const char* field = reinterpret_cast<const char*>(s.bytes(14));
    // The fixed field takes 14 bytes, of which at most the first 12 are the name. strnlen stops at
    // a zero byte or at 12, since a full name has no terminator.
    img->name.assign(field, strnlen(field, 12));
  }
  if (s.ok() && !plain_image_name(img->name)) s.fail(CHT_CF_DATA);
  return img;
}

std::unique_ptr<cht_multipoly> read_multipoly(Stream& s, const cht_gstate& g) {
  auto m = std::make_unique<cht_multipoly>();
  const int32_t rings = s.count16();
  m->rings.reserve(size_t(rings));
  for (int32_t i = 0; i < rings; ++i) {
    cht_ring r;
    const uint8_t f = s.u8();
    r.ellipse = (f & 0x80) ? 1 : 0;
    r.combine = f & 0x0F;
    r.fill_mode = (f & 0x40) ? 2 : 1;
    // An ellipse ring stores no count: it is two corner points of its box, put in ascending order
    // below.
    const int32_t n = r.ellipse ? 2 : s.count16();
    const std::vector<int16_t> pts = read_points(s, n);
    // Leaves at the first failed ring; otherwise the loop would go on building rings out of zeros
    // up to the declared count.
    if (!s.ok()) return nullptr;
    r.points.assign(pts.begin(), pts.end());
    if (r.ellipse) {
      if (r.points[0] > r.points[2]) std::swap(r.points[0], r.points[2]);
      if (r.points[1] > r.points[3]) std::swap(r.points[1], r.points[3]);
    }
    m->rings.push_back(std::move(r));
  }
  // The full width is kept apart, low byte first (300 becomes 0x2C, 0x01), because the pen itself
  // gets only width 1, or 0 when there is no outline. Colour 255 or width 0 means no outline.
  m->width_bytes[0] = uint8_t(g.pen_width);
  m->width_bytes[1] = uint8_t(g.pen_width >> 8);
  const bool outline = g.pen_colour != 255 && g.pen_width != 0;
  m->pen = cht_pen{uint8_t(outline ? g.pen_colour : 0), outline ? 1 : 0, 0, 0};
  m->rop = (g.shape_mode & 0x0F) + 1;
  apply_brush(s, m.get(), g, true);
  return m;
}

// A curve's control points as its kind can draw them: a Bezier of whole segments (3k + 1
// points) and splines of at least 3 points.
bool drawable_curve(int32_t kind, int32_t n) { return kind == cht_curve::BEZIER ? n % 3 != 0 : n >= 3; }

// Builds the leaf object of a record (not a group).
cht_obj* read_leaf(Stream& s, const cht_gstate& g, uint8_t revision) {
  // Every case must consume exactly its record's fields, as nothing in the page marks where the
  // next record starts. Several reads in one declaration run from left to right and so follow the
  // file's order; as arguments of one call their order would not be fixed.
  const int16_t type = s.type;
  std::unique_ptr<cht_obj> obj;
  switch (type) {
    case 1: {
      const int16_t x = s.s16(), y = s.s16();
      auto p = std::make_unique<cht_point>(x, y);
      apply_pen(s, p.get(), g);
      obj = std::move(p);
      break;
    }
    case 2:
    case 3:
    case 4: {
      const int32_t n = type == 2 ? 2 : s.count16();
      std::unique_ptr<cht_poly> p = make_poly(s, type == 4, read_points(s, n));
      apply_pen(s, p.get(), g);
      if (type == 4) {
        apply_brush(s, p.get(), g, true);
        apply_fill_mode(p.get(), g);
      }
      obj = std::move(p);
      break;
    }
    case 5:
    case 6: {
      int16_t x1 = s.s16(), y1 = s.s16(), x2, y2;
      if (type == 5) {
        // A square is stored as a corner and a side. Corner (10, 20) with side 30 gives the points
        // (10, 20), (40, 20), (40, 50) and (10, 50), in order around the outline.
        const int16_t side = s.s16();
        x2 = int16_t(x1 + side), y2 = int16_t(y1 + side);
      } else {
        x2 = s.s16(), y2 = s.s16();
      }
      const std::vector<int16_t> pts{x1, y1, x2, y1, x2, y2, x1, y2};
      std::unique_ptr<cht_poly> p = make_poly(s, 1, pts);
      apply_pen(s, p.get(), g);
      apply_brush(s, p.get(), g, true);
      apply_fill_mode(p.get(), g);
      obj = std::move(p);
      break;
    }
    case 8:
    case 9: {
      const int32_t x1 = s.s16(), y1 = s.s16();
      int32_t x2, y2;
      if (type == 8) {
        const int32_t d = s.s16();
        x2 = x1 + d, y2 = y1 + d;
      } else {
        x2 = s.s16(), y2 = s.s16();
      }
      auto e = std::make_unique<cht_ellipse>(x1, y1, x2, y2);
      apply_pen(s, e.get(), g);
      apply_brush(s, e.get(), g, true);
      obj = std::move(e);
      break;
    }
    case 10:
    case 11:
    case 12: {
      cht_box b;
      b.x1 = s.s16(), b.y1 = s.s16(), b.x2 = s.s16(), b.y2 = s.s16();
      const int32_t xs = s.s16(), ys = s.s16(), xe = s.s16(), ye = s.s16();
      // Types 10, 11 and 12 become arc kinds 0, 1 and 2.
      auto a = std::make_unique<cht_arc>(b, xs, ys, xe, ye, type - 10);
      apply_pen(s, a.get(), g);
      apply_brush(s, a.get(), g, false);
      obj = std::move(a);
      break;
    }
    case 13:
    case 14:
      obj = read_text(s, g, revision);
      break;
    case 17:
      obj = read_image(s);
      break;
    case 20:
      obj = read_multipoly(s, g);
      break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26: {
      const bool closed = type % 2 == 0;
      // Odd types are open and even ones closed, in pairs that share a kind: 21 and 22 give 0, 23
      // and 24 give 1, 25 and 26 give 2. Type 24 is thus closed, with (24 - 22) / 2 = 1.
      const int32_t kind = (type - (closed ? 22 : 21)) / 2;
      const int32_t n = s.count16();
      const std::vector<int16_t> pts = read_points(s, n);
      if (!s.ok()) return nullptr;
      if (!drawable_curve(kind, n)) {
        s.fail(CHT_CF_DATA);
        return nullptr;
      }
      auto c = std::make_unique<cht_curve>(uint8_t(closed), kind, n, pts.data());
      if (c->construct_result != 1) s.fail(CHT_CF_DATA);
      apply_pen(s, c.get(), g);
      if (closed) {
        apply_brush(s, c.get(), g, true);
        apply_fill_mode(c.get(), g);
      }
      obj = std::move(c);
      break;
    }
    default:
      s.fail(CHT_CF_RECORD);
  }
  // A failure noted anywhere above makes the result null, and the unique_ptr then destroys the
  // object built so far.
  return s.ok() ? obj.release() : nullptr;
}

// An open group and what its parent still expects.
struct OpenGroup {
  cht_group* group;
  int32_t remaining;
  cht_gstate state;
};

// Reads a group record's fields into the state and builds the group.
cht_group* read_group(Stream& s, cht_gstate& g, uint8_t h0, uint8_t h1, uint8_t revision, float chart_scale,
                      int32_t* children) {
  int32_t anchor = 0;
  if (revision <= 5 && (h1 & 0x80)) anchor = 1;
  if (revision == 5) s.skip(1);
  // The flag bytes come first, each present only if a bit of an earlier one says so; a missing
  // byte counts as 0 and switches off all it would announce. The optional fields follow in the
  // fixed order read below.
  const uint8_t gf = (h0 & 0x40) ? s.u8() : 0;
  const uint8_t sf = (gf & 0x80) ? s.u8() : 0;
  const uint8_t tf = (gf & 0x40) ? s.u8() : 0;
  if (gf & 0x20) s.skip(8);
  std::string name;
  if (gf & 0x10) {
    const uint32_t n = s.u8();
    if (n) name.assign(reinterpret_cast<const char*>(s.bytes(n)), n);
  }
  std::unique_ptr<cht_prop_list> props;
  if (gf & 0x08) {
    props = std::make_unique<cht_prop_list>();
    read_props(s, *props, s.count16());
  }
  bool has_transform = false;
  float a = 1, b = 0;
  if (gf & 0x04) {
    has_transform = true;
    a = s.f32();
    b = s.f32();
  }
  int32_t ax = 0, ay = 0;
  if (gf & 0x02) {
    anchor = s.u8();
    // Only anchor mode 10 is followed by a point of its own; for the others the anchor point stays
    // at 0, 0.
    if (anchor == 10) ax = s.s16(), ay = s.s16();
  }
  read_shape_attrs(s, g, sf, chart_scale);
  read_text_attrs(s, g, tf, revision);
  *children = s.count16();
  // The group is built even if the stream has failed by now, so the caller has to test the stream
  // and delete the group.
  auto* grp = new cht_group(name.c_str(), *children);
  grp->layer = h1;
  grp->anchor_mode = anchor;
  grp->anchor_x = ax, grp->anchor_y = ay;
  grp->mark = (h1 & 0x40) ? 1 : 0;
  grp->props = props.release();
  grp->has_transform = has_transform;
  grp->transform[0] = a, grp->transform[1] = b;
  return grp;
}

// Reads the page's stream header and records into the chart; the stream keeps the first failure.
void read_records(Stream& s, cht_chart* chart, uint8_t revision) {
  cht_gstate base;
  const uint8_t h = s.u8();
  const uint8_t x = (h & 0x80) ? s.u8() : 0;
  const uint8_t sf = (x & 0x80) ? s.u8() : 0;
  const uint8_t tf = (x & 0x40) ? s.u8() : 0;
  chart->scale = (h & 0x04) ? s.f32() : 1.0f;
  if (!std::isfinite(chart->scale)) s.fail(CHT_CF_DATA);
  const uint8_t mode = (h & 0x02) ? s.u8() : 255;
  if (h & 0x01) {
    const uint32_t n = s.u8();
    // Mode 2 empties the palette before the file's entries are added; otherwise they are appended
    // to those already there. An entry is three bytes, the first one highest: 0x12, 0x34, 0x56
    // become 0x123456.
    if (mode == 2) chart->palette.set(nullptr, 0);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* e = s.bytes(3);
      chart->palette.append(uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2]);
    }
  }
  if (x & 0x20) s.skip(8);
  if (x & 0x08) {
    chart->props = new cht_prop_list();
    read_props(s, *chart->props, s.count16());
  }
  read_shape_attrs(s, base, sf, chart->scale);
  read_text_attrs(s, base, tf, revision);
  int32_t remaining = s.count16();

  cht_group* current = chart;
  cht_gstate group_state = base;
  std::vector<OpenGroup> stack;
  // The page's bytes end this loop, not the count of records. The counts only decide which group a
  // record is added to.
  while (s.more()) {
    // A fresh copy for each record, so that attributes set by one record do not reach its
    // siblings. Only a group with children makes its copy the new group_state.
    cht_gstate g = group_state;
    s.type = 0;
    const uint8_t h0 = s.u8();
    const uint8_t h1 = revision >= 4 ? s.u8() : 0;
    const int16_t type = h0 & 0x1F;
    s.type = type;
    bool opened = false;
    if (type == 15) {
      int32_t children = 0;
      cht_group* grp = read_group(s, g, h0, h1, revision, chart->scale, &children);
      if (!s.ok()) {
        delete grp;
        break;
      }
      current->add_child(grp);
      if (children > 0) {
        // A group that is its parent's last child pushes nothing: after its own children the
        // parent's parent goes on.
        if (remaining != 1) stack.push_back({current, remaining - 1, group_state});
        current = grp;
        remaining = children;
        group_state = g;
        opened = true;
      }
    } else {
      // Type 17 is left out because read_image reads a flag byte of its own.
      if ((h0 & 0x40) && type != 17) {
        const uint8_t flags = s.u8();
        if (type == 13 || type == 14) read_text_attrs(s, g, flags, revision);
        else read_shape_attrs(s, g, flags, chart->scale);
      }
      cht_obj* obj = read_leaf(s, g, revision);
      if (!obj) {
        if (s.ok()) s.fail(CHT_CF_NOMEM);
        break;
      }
      current->add_child(obj);
      obj->layer = h1;
      if (h0 & 0x80) obj->flags |= cht_obj::HIDDEN;
    }
    if (opened) continue;
    // A leaf, or a group of no children that is closed at once.
    if (remaining != 1) {
      --remaining;
    } else if (!stack.empty()) {
      current = stack.back().group;
      remaining = stack.back().remaining;
      group_state = stack.back().state;
      stack.pop_back();
    }
  }
  // Taken before load_images runs, so colours that pictures add later are not in these counts.
  chart->palette_loaded = int32_t(chart->palette.size());
  chart->palette.set_loaded_count(chart->palette.size());
}

// Closes the file on every way out of load_page, the early error returns included.
struct FileCloser {
  cht_mf_file* f;
  ~FileCloser() {
    if (f) cht_mf_file_close(f);
  }
};

// The CRC-32Q of bytes 0 .. S - 7 against the one stored at S - 4.
int32_t check_crc(cht_mf_file* f, uint32_t size) {
  cht_blk_reader r;
  int32_t res = cht_blk_open(&r, f, 0, size);
  if (res != 1) return res;
  uint32_t crc = 0;
  // The sum goes over the file in requests of at most one window. For a file of 100 bytes it
  // covers bytes 0 to 93, then 94 and 95 are passed over and the stored value is read from 96 to
  // 99.
  for (uint32_t left = size - TRAILER; left > 0;) {
    const uint32_t n = left < cht_blk_reader::WINDOW ? left : cht_blk_reader::WINDOW;
    const uint8_t* p = cht_blk_get(&r, n);
    // A negative code is the drawing layer's own read error and is passed on; otherwise the file
    // counts as not being a chart.
    if (!p) return r.error.code < 0 ? r.error.code : CHT_CF_NOT_CHART;
    crc = cht_crc32q_update(crc, p, n);
    left -= n;
  }
  const uint8_t* skip = cht_blk_get(&r, 2);
  const uint8_t* stored = skip ? cht_blk_get(&r, 4) : nullptr;
  if (!stored) return r.error.code < 0 ? r.error.code : CHT_CF_NOT_CHART;
  return cht::rd32(stored) == crc ? 1 : CHT_CF_BAD_CRC;
}

// The page's bounds [start, end) by position or name.
int32_t find_page(cht_mf_file* f, uint32_t size, uint16_t pages, int32_t index, const char* name, uint32_t* start,
                  uint32_t* end, char* page_name) {
  const uint32_t data_end = size - TRAILER;
  // The directory starts at byte 6. Page 1 has only an 8-byte name, as its data begin right behind
  // the directory; each later page has a name and a 4-byte start. Three pages give 6 + 8 + 2 * 12
  // = 38, which is 12 * 3 + 2.
  const uint32_t first = 12u * pages + 2;
  if (pages == 0 || first > data_end) return pages == 0 ? CHT_CF_NO_PAGE : CHT_CF_NOT_CHART;
  std::vector<uint8_t> dir(first - 6);
  int32_t res = cht_mf_file_seek(f, 6, 0);
  if (res == 1) res = cht_mf_file_read(f, dir.data(), uint32_t(dir.size()));
  if (res != 1) return res;
  auto entry_name = [&](uint32_t k) { return dir.data() + (k == 1 ? 0 : PAGE_NAME + DIR_ENTRY * (k - 2)); };
  auto entry_start = [&](uint32_t k) { return k == 1 ? first : cht::rd32(entry_name(k) + PAGE_NAME); };
  uint32_t k = 0;
  if (index >= 1) {
    if (uint32_t(index) > pages) return CHT_CF_NO_PAGE;
    k = uint32_t(index);
  } else {
    for (uint32_t i = 1; i <= pages && k == 0; ++i)
      if (std::strncmp(reinterpret_cast<const char*>(entry_name(i)), name, PAGE_NAME) == 0) k = i;
    if (k == 0) return CHT_CF_NO_PAGE;
  }
  *start = entry_start(k);
  *end = k == pages ? data_end : entry_start(k + 1);
  // Pages lie in order inside the data.
  if (*start < first || *start > *end || *end > data_end) return CHT_CF_NOT_CHART;
  std::memcpy(page_name, entry_name(k), PAGE_NAME);
  page_name[PAGE_NAME] = 0;
  return 1;
}

// Loads the pictures of the chart's images from the chart file's directory; every code is
// recorded. 1, or the code of the first picture that failed and left its image without pixels,
// which fails the chart's load as other chart-data errors do.
int32_t load_images(cht_group* g, const std::string& dir, cht_palette& palette) {
  int32_t first_failure = 1;
  for (cht_obj* o : g->children) {
    if (o->class_code() == 14) {
      const int32_t res = load_images(static_cast<cht_group*>(o), dir, palette);
      if (first_failure == 1) first_failure = res;
      continue;
    }
    if (o->class_code() != 16) continue;
    auto* img = static_cast<cht_image*>(o);
    uint32_t colours[256];
    // Capped at 255 because colours has 256 places and colour() is asked with an 8-bit index. It
    // is worked out anew for each image, so a picture can use the colours added by those before
    // it.
    const int32_t had = int32_t(std::min<uint32_t>(palette.size(), 255));
    int32_t count = had;
    for (int32_t i = 0; i < count; ++i) colours[i] = palette.colour(uint8_t(i));
    img->loaded = 1;
    const int32_t res = cht_image_load(img, (dir + img->name).c_str(), colours, &count, img->transparent);
    if (res != 1) cht_ctx().load_err.set(res, 17, 0);
    // Every result other than 1 is recorded, but only a negative one that left no pixels fails the
    // load. The loop still goes on to the remaining pictures.
    if (res < 0 && !img->image.pixels && first_failure == 1) first_failure = res;
    // The picture's colours that the chart did not have are the chart's now.
    for (int32_t i = had; i < count; ++i) palette.append(colours[i]);
  }
  return first_failure;
}

cht_chart* load_page(const char* name, int32_t page_index, const char* page_name, int32_t* err) {
  cht_mf_file* f = nullptr;
  int32_t res = cht_mf_file_open_own(name, &f);
  if (res != 1) {
    *err = res;
    return nullptr;
  }
  FileCloser closer{f};
  uint32_t size = 0;
  uint8_t head[6];
  res = cht_mf_file_size(f, &size);
  // 14 is the end of a one-page directory (12 * 1 + 2), so a smaller file could not hold even that
  // and the trailer.
  if (res == 1 && size < 14 + TRAILER) res = CHT_CF_NOT_CHART;
  if (res == 1) res = cht_mf_file_read(f, head, 6);
  if (res == 1 && (cht::rd16(head) != CHART_MAGIC || head[2] < 4)) res = CHT_CF_NOT_CHART;
  if (res == 1 && !(head[3] & 0x80)) res = CHT_CF_BAD_CRC;
  // The checks build on each other: each step runs only while res is 1, so the page directory is
  // not used before the CRC has matched.
  if (res == 1) res = check_crc(f, size);
  uint32_t start = 0, end = 0;
  char found_name[PAGE_NAME + 1];
  if (res == 1) res = find_page(f, size, cht::rd16(head + 4), page_index, page_name, &start, &end, found_name);
  if (res != 1) {
    *err = res;
    return nullptr;
  }
  std::unique_ptr<cht_chart> chart(new cht_chart(found_name, 100));
  cht_blk_reader r;
  Stream s(&r, start);
  // The second reader covers the page alone, so a record cannot read on into the next page or the
  // trailer. Its length is end - start, which find_page has made sure is not negative.
  res = cht_blk_open(&r, f, start, end - start);
  if (res == -9) res = CHT_CF_DATA;  // an empty page
  if (res != 1) {
    cht_ctx().load_err.set(res, 16, int32_t(start));
    *err = res;
    return nullptr;
  }
  read_records(s, chart.get(), head[3] & 0x0F);
  if (!s.ok()) {
    cht_ctx().load_err.set(s.code, s.err_type, int32_t(s.err_pos));
    *err = s.code;
    return nullptr;
  }
  const int32_t dir = cht_mf_dir_length(name);
  res = load_images(chart.get(), std::string(name, size_t(dir > 0 ? dir : 0)), chart->palette);
  *err = res;
  if (res != 1) return nullptr;
  return chart.release();
}

}  // namespace

cht_chart* cht_read_chart_file(const char* name, int32_t page_index, const char* page_name, int32_t* err) {
  int32_t local = 0;
  if (!err) err = &local;
  // A page index of 1 or more takes precedence and needs no name; without one, find_page compares
  // names, so the name must not be null.
  if (!name || (page_index < 1 && !page_name)) {
    *err = CHT_CF_DATA;
    return nullptr;
  }
  std::unique_ptr<cht_chart> chart(load_page(name, page_index, page_name, err));
  if (!chart) return nullptr;
  // The scratch space is sized from the finished chart before prepare runs; only a result of 1
  // from prepare lets the chart out to the caller.
  cht_ctx_ensure_scratch(chart->point_need());
  const int32_t res = chart->prepare(1.0f, 1.0f);
  if (res != 1) {
    *err = res;
    return nullptr;
  }
  return chart.release();
}
