// Writers of chart files, font lists and line-style files.
#include "chartgen.h"

#include <cmath>
#include <cstring>

namespace chartgen {

// Builds chart files, font lists and line-style files by appending to Bytes buffers, with integers
// stored low byte first. Page gathers one chart page: the header goes first, then each drawing
// call appends its record at once, so call order is file order. The counts given to header and
// group are written as they stand and must match the calls that follow. chart_file, font_list and
// style_file then work out the offsets, join the parts and add a CRC-32Q at the end. The demo and
// sample functions feed these same writers with fixed content.
Bytes& Bytes::u8(uint32_t v) {
  b.push_back(uint8_t(v));
  return *this;
}
// u8 keeps only the low eight bits, so wider values and negative ones cast to unsigned can be
// passed unmasked: 0x4F58 becomes 58 4F.
Bytes& Bytes::u16(uint32_t v) { return u8(v).u8(v >> 8); }
Bytes& Bytes::u32(uint32_t v) { return u16(v).u16(v >> 16); }
// Copying the bits avoids reading the float through a pointer of another type. 1.0f is 0x3F800000
// and is stored as 00 00 80 3F.
Bytes& Bytes::f32(float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  return u32(v);
}
// Always writes exactly width bytes: longer text is cut, shorter text is filled with zeros. A
// width of size + 1 therefore adds a terminator, and a width of size adds none.
Bytes& Bytes::text(const std::string& s, size_t width) {
  for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
  return *this;
}
Bytes& Bytes::raw(const std::vector<uint8_t>& v) {
  b.insert(b.end(), v.begin(), v.end());
  return *this;
}

// Works from the highest bit down, starts at zero and has no final inversion, so empty input gives
// 0. The single byte 0x01 is shifted up seven times to 0x80000000, and the eighth step leaves the
// polynomial itself, 0x814141AB.
uint32_t crc32q(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x814141ABu : crc << 1;
  }
  return crc;
}

namespace {

// The check value is computed before it is appended, so it covers everything but itself. Nothing
// may be added to the buffer afterwards.
void seal(Bytes& b) { b.u32(crc32q(b.b.data(), b.size())); }

// Four bytes per point and no count, so callers with a variable number of points write the count
// first. Negative coordinates go out in two's complement: -800 becomes 0xFCE0.
void put_points(Bytes& b, const std::vector<Point>& pts) {
  for (const Point& p : pts) b.u16(uint16_t(p.x)).u16(uint16_t(p.y));
}

// From revision 3 on the alignment fills bits 0 to 4 and the flags follow it. Before that it has
// only four bits there, and its fifth moves to bit 7. Alignment 24 with italic gives 0x38 in the
// newer layout and 0x98 in the older. An unset alignment counts as 0.
uint8_t text_style_bits(const TextAttrs& a, uint8_t r) {
  const int align = a.align < 0 ? 0 : a.align;
  if (r >= 3) return uint8_t((align & 0x1F) | a.italic << 5 | a.underline << 6 | a.strike_out << 7);
  return uint8_t((align & 0x0F) | a.italic << 4 | a.underline << 5 | a.strike_out << 6 | (align & 0x10) << 3);
}

void put_props(Bytes& b, const std::vector<Prop>& props) {
  b.u16(uint16_t(props.size()));
  for (const Prop& p : props) b.u16(uint16_t(p.code)).u16(uint16_t(p.bytes.size())).raw(p.bytes);
}

}  // namespace

// The hatch fields are not tested, because they are written only along with brush style 15 and
// mean nothing alone.
bool ShapeAttrs::any() const {
  return pen_colour >= 0 || pen_width >= 0 || pen_style >= 0 || brush_colour >= 0 || brush_style >= 0 ||
         shape_mode >= 0;
}

// One flag byte tells which values follow, and the values come in the order of the flags from the
// highest bit down. Pen colour 0 with pen width 2 gives C0 00 02 00. Zero is a real value, so only
// negative numbers mean unset.
void ShapeAttrs::write(Bytes& b) const {
  uint8_t f = 0;
  if (pen_colour >= 0) f |= 0x80;
  if (pen_width >= 0) f |= 0x40;
  if (pen_style >= 0) f |= 0x20;
  if (brush_colour >= 0) f |= 0x10;
  if (brush_style >= 0) f |= 0x08;
  if (shape_mode >= 0) f |= 0x01;
  b.u8(f);
  if (pen_colour >= 0) b.u8(uint32_t(pen_colour));
  if (pen_width >= 0) b.u16(uint32_t(pen_width));
  if (pen_style >= 0) b.u8(uint32_t(pen_style));
  if (brush_colour >= 0) b.u8(uint32_t(brush_colour));
  if (brush_style >= 0) {
    b.u16(uint32_t(brush_style));
    if (brush_style == 15) b.u8(0x80 | 0x10).u16(uint32_t(hatch_kind)).f32(hatch_angle);
  }
  if (shape_mode >= 0) b.u8(uint32_t(shape_mode));
}

// Height, width and angle use -9999 for unset because small negative values are real there, such
// as a height of -16.
bool TextAttrs::any() const {
  return colour >= 0 || height != -9999 || width != -9999 || align >= 0 || italic || underline || strike_out ||
         font >= 0 || angle != -9999 || mode >= 0;
}

void TextAttrs::write(Bytes& b, uint8_t r) const {
  // Alignment and the three font effects share one byte, so setting one of them writes all four.
  const bool style = align >= 0 || italic || underline || strike_out;
  uint8_t f = 0;
  if (colour >= 0) f |= 0x80;
  if (height != -9999) f |= 0x40;
  if (width != -9999) f |= 0x20;
  if (style) f |= 0x10;
  if (font >= 0) f |= 0x04;
  if (angle != -9999) f |= 0x02;
  if (mode >= 0) f |= 0x01;
  b.u8(f);
  if (colour >= 0) b.u8(uint32_t(colour));
  // Before revision 3 sizes have one byte, so -16 becomes F0; from 3 on it becomes F0 FF.
  if (height != -9999) r < 3 ? b.u8(uint32_t(height)) : b.u16(uint32_t(height));
  if (width != -9999) r < 3 ? b.u8(uint32_t(width)) : b.u16(uint32_t(width));
  if (style) b.u8(text_style_bits(*this, r));
  if (font >= 0) b.u8(uint32_t(font));
  if (angle != -9999) b.u16(uint32_t(angle));
  if (mode >= 0) b.u8(uint32_t(mode));
}

// Six bytes: signed degrees in two, minutes and seconds in one each, and ten-thousandths of a
// second in two. -94.7139 gives degrees -94, 42 minutes, 50 seconds and 400.
std::vector<uint8_t> dms(double v) {
  const double a = std::fabs(v);
  int deg = int(a);
  const double rest_min = (a - deg) * 60;
  int min = int(rest_min);
  const double rest_sec = (rest_min - min) * 60;
  int sec = int(rest_sec);
  int frac = int(std::lround((rest_sec - sec) * 10000));
  // Rounding can push the fraction to a full second, so the carry runs from the smallest unit up:
  // 59.99996 seconds round to 10000 parts, then 60 seconds, then one more minute. Another order
  // would leave a 60 behind.
  if (frac == 10000) frac = 0, ++sec;
  if (sec == 60) sec = 0, ++min;
  if (min == 60) min = 0, ++deg;
  Bytes b;
  b.u16(uint16_t(int16_t(v < 0 ? -deg : deg))).u8(uint32_t(min)).u8(uint32_t(sec)).u16(uint32_t(frac));
  return b.b;
}

// The revision is fixed here because it changes the layout of the records, which are written as
// soon as they are drawn.
Page::Page(std::string name, uint8_t revision) : name_(std::move(name)), r_(revision) {}

// Call it once, before the first drawing call, since it appends to the same buffer as the records.
// Values at their defaults (scale 1, palette mode 255, empty palette) are left out and their flag
// bits stay clear.
void Page::header(int16_t top_level, float scale, const std::vector<uint32_t>& palette, uint8_t palette_mode,
                  const std::vector<Prop>& props, const ShapeAttrs& shape, const TextAttrs& text) {
  uint8_t x = 0;
  if (shape.any()) x |= 0x80;
  if (text.any()) x |= 0x40;
  if (!props.empty()) x |= 0x08;
  uint8_t h = 0;
  if (x) h |= 0x80;
  if (scale != 1.0f) h |= 0x04;
  if (palette_mode != 255) h |= 0x02;
  if (!palette.empty()) h |= 0x01;
  b_.u8(h);
  if (x) b_.u8(x);
  // The attribute blocks' flag bytes lead their blocks, which follow the properties.
  Bytes sblock, tblock;
  // The blocks are built aside because their first bytes go out here, ahead of the scale and
  // palette, while the rest follows the properties.
  if (shape.any()) shape.write(sblock);
  if (text.any()) text.write(tblock, r_);
  if (shape.any()) b_.u8(sblock.b[0]);
  if (text.any()) b_.u8(tblock.b[0]);
  if (scale != 1.0f) b_.f32(scale);
  if (palette_mode != 255) b_.u8(palette_mode);
  if (!palette.empty()) {
    // The palette size has one byte, so 255 colours is the limit. Colours are written highest byte
    // first, unlike the integers: 0xFFC896 becomes FF C8 96.
    b_.u8(uint32_t(palette.size()));
    for (uint32_t c : palette) b_.u8(c >> 16).u8(c >> 8).u8(c);
  }
  if (!props.empty()) put_props(b_, props);
  // Drops the flag byte that has already been written. An unset block is empty, and the test keeps
  // the erased range valid then.
  sblock.b.erase(sblock.b.begin(), sblock.b.begin() + (sblock.b.empty() ? 0 : 1));
  tblock.b.erase(tblock.b.begin(), tblock.b.begin() + (tblock.b.empty() ? 0 : 1));
  b_.raw(sblock.b).raw(tblock.b);
  b_.u16(uint16_t(top_level));
}

// The type stays below 0x40, leaving the top two bits for the attribute and hidden flags. The
// layer byte exists only from revision 4; for older pages the layer given is dropped.
void Page::record_header(uint8_t type, bool attrs, uint8_t layer, bool hidden) {
  b_.u8(uint32_t(type | (attrs ? 0x40 : 0) | (hidden ? 0x80 : 0)));
  if (r_ >= 4) b_.u8(layer);
}

// The same test sets the flag and writes the block, so the two cannot disagree.
void Page::shape_record(uint8_t type, const ShapeAttrs& s, uint8_t layer, bool hidden) {
  record_header(type, s.any(), layer, hidden);
  if (s.any()) s.write(b_);
}

void Page::point(Point p, const ShapeAttrs& a, uint8_t layer, bool hidden) {
  shape_record(1, a, layer, hidden);
  put_points(b_, {p});
}

void Page::line(Point a, Point b, const ShapeAttrs& s) {
  shape_record(2, s);
  put_points(b_, {a, b});
}

void Page::poly(bool closed, const std::vector<Point>& pts, const ShapeAttrs& s, uint8_t layer) {
  shape_record(closed ? 4 : 3, s, layer);
  b_.u16(uint16_t(pts.size()));
  put_points(b_, pts);
}

void Page::square(Point p, int16_t side, const ShapeAttrs& s) {
  shape_record(5, s);
  put_points(b_, {p});
  b_.u16(uint16_t(side));
}

void Page::rect(Point a, Point b, const ShapeAttrs& s, uint8_t layer) {
  shape_record(6, s, layer);
  put_points(b_, {a, b});
}

void Page::circle(Point p, int16_t d, const ShapeAttrs& s) {
  shape_record(8, s);
  put_points(b_, {p});
  b_.u16(uint16_t(d));
}

void Page::ellipse(Point a, Point b, const ShapeAttrs& s) {
  shape_record(9, s);
  put_points(b_, {a, b});
}

// Kinds 0 to 2 give types 10 to 12; a higher kind would run into the text records at 13.
void Page::arc(int kind, Point a, Point b, Point start, Point end, const ShapeAttrs& s) {
  shape_record(uint8_t(10 + kind), s);
  put_points(b_, {a, b, start, end});
}

// The length has one byte in type 13 and two in type 14, so a text of 255 characters is still the
// short form and the sample's 300 characters take the long one. No terminator is written.
void Page::text(Point p, const std::string& t, const TextAttrs& a) {
  const bool long_text = t.size() > 255;
  record_header(long_text ? 14 : 13, a.any(), 0, false);
  if (a.any()) a.write(b_, r_);
  put_points(b_, {p});
  if (long_text) b_.u16(uint16_t(t.size()));
  else b_.u8(uint32_t(t.size()));
  b_.text(t, t.size());
}

// Each kind has a pair of types, open then closed: 21 and 22 for kind 0, 23 and 24 for kind 1.
void Page::curve(int kind, bool closed, const std::vector<Point>& pts, const ShapeAttrs& s) {
  shape_record(uint8_t((closed ? 22 : 21) + 2 * kind), s);
  b_.u16(uint16_t(pts.size()));
  put_points(b_, pts);
}

// 0xFFFFFFFF stands for no transparent colour and leaves the field out. The name's length, one
// byte, comes before the corners and the name itself after them.
void Page::image(const std::string& name, const Point corners[4], uint32_t transparent) {
  record_header(17, false, 0, false);
  const bool has_transparent = transparent != 0xFFFFFFFF;
  b_.u8(uint32_t((has_transparent ? 1 : 0) | 2));
  if (has_transparent) b_.u32(transparent);
  b_.u8(uint32_t(name.size()));
  put_points(b_, {corners[0], corners[1], corners[2], corners[3]});
  b_.text(name, name.size());
}

void Page::multipoly(const std::vector<Ring>& rings, const ShapeAttrs& s) {
  shape_record(20, s);
  b_.u16(uint16_t(rings.size()));
  for (const Ring& r : rings) {
    // Bit 7 marks an ellipse ring. Such a ring has no point count, so it must hold exactly the two
    // corners of its box; a polygon ring is led by its count.
    b_.u8(uint32_t((r.ellipse ? 0x80 : 0) | (r.combine & 0x0F)));
    if (!r.ellipse) b_.u16(uint16_t(r.pts.size()));
    put_points(b_, r.pts);
  }
}

// The next child_count records belong to the group, and a nested group counts as one. The old
// anchor mark sits in the top bit of the layer byte, so it reaches the file only from revision 4
// on, and the layer itself must stay below 0x80.
void Page::group(const std::string& name, int16_t child_count, const std::vector<Prop>& props, uint8_t layer,
                 int anchor_mode, bool old_anchor) {
  uint8_t h1 = layer;
  if (old_anchor) h1 |= 0x80;
  record_header(15, true, h1, false);
  if (r_ == 5) b_.u8(0);
  uint8_t g = 0x10;
  if (!props.empty()) g |= 0x08;
  if (anchor_mode >= 0) g |= 0x02;
  b_.u8(g);
  b_.u8(uint32_t(name.size())).text(name, name.size());
  if (!props.empty()) put_props(b_, props);
  if (anchor_mode >= 0) {
    b_.u8(uint32_t(anchor_mode));
    if (anchor_mode == 10) b_.u16(0).u16(0);
  }
  b_.u16(uint16_t(child_count));
}

std::vector<uint8_t> chart_file(const std::vector<Page>& pages, uint8_t version) {
  Bytes f;
  f.u16(0x4F58).u8(version).u8(uint32_t(0x80 | (pages.empty() ? 4 : pages[0].revision()))).u16(uint16_t(pages.size()));
  f.text(pages.empty() ? "" : pages[0].name(), 8);
  // The fixed part takes 14 bytes and each page after the first adds a 12-byte table entry, so
  // data starts at 14 + 12 * (n - 1), which is 12n + 2: 14 for one page, 26 for two.
  uint32_t at = 12u * uint32_t(pages.size()) + 2;
  std::vector<uint32_t> starts;
  for (const Page& p : pages) {
    starts.push_back(at);
    at += uint32_t(p.bytes().size());
  }
  // The first page is missing from the table because its name is in the fixed part and its start
  // follows from the page count.
  for (size_t i = 1; i < pages.size(); ++i) f.text(pages[i].name(), 8).u32(starts[i]);
  for (const Page& p : pages) f.raw(p.bytes().b);
  // The CRC covers everything before the two spare bytes.
  const uint32_t crc = crc32q(f.b.data(), f.size());
  f.u16(0).u32(crc);
  return f.b;
}

std::vector<uint8_t> font_list(const std::vector<FontEntry>& entries) {
  Bytes b;
  b.u16(0x4F59).u8(1).u8(uint32_t(entries.size()));
  // Offsets count from the start of the file, and the faces follow the table. For the demo's two
  // fonts the table ends at 12, so "jsans" with its terminator starts at 12 and the next face at
  // 18.
  uint32_t at = 4 + 4 * uint32_t(entries.size());
  for (const FontEntry& e : entries) {
    b.u8(e.index).u8(0).u16(at);
    at += uint32_t(e.face.size()) + 1;
  }
  for (const FontEntry& e : entries) b.text(e.face, e.face.size() + 1);
  seal(b);
  return b.b;
}

namespace {

// A common part of 16 bytes comes first, then a part that depends on the kind; other kinds have
// the common part alone.
Bytes style_record(const Style& s) {
  Bytes r;
  r.text(s.name, 9).u8(s.kind).u8(s.unit_type).u8(0).u32(uint32_t(s.first));
  switch (s.kind) {
    case 1: {
      r.u8(uint32_t(s.elements.size())).u8(s.end_element).u16(0);
      // Six slots of 20 bytes are written however many are used, so the record has a fixed length
      // of 140 bytes. The count above is the real one, so a style may have at most six elements.
      for (size_t i = 0; i < 6; ++i) {
        std::vector<uint8_t> e = i < s.elements.size() ? s.elements[i] : std::vector<uint8_t>{};
        e.resize(20, 0);
        r.raw(e);
      }
      break;
    }
    case 2:
      for (int32_t v : s.dotted) r.u32(uint32_t(v));
      break;
    case 3:
      r.u32(uint32_t(s.spacing)).text(s.page, 8).u8(0).u8(0).u16(0).f32(s.angle);
      r.u8(s.anchor).u8(s.placement).u8(s.flag).u8(0).u32(uint32_t(s.line_width));
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

std::vector<uint8_t> style_file(const std::vector<Style>& styles) {
  Bytes b;
  b.u16(0x4F5A).u8(1).u8(uint32_t(styles.size()));
  std::vector<Bytes> records;
  // The records are built before the table because the offsets need their sizes. With the six demo
  // styles the first record starts at 4 + 48 = 52 and the second, after 140 bytes, at 192.
  for (const Style& s : styles) records.push_back(style_record(s));
  uint32_t at = 4 + 8 * uint32_t(styles.size());
  for (size_t i = 0; i < styles.size(); ++i) {
    b.u8(styles[i].index).u8(0).u16(0).u32(at);
    at += uint32_t(records[i].size());
  }
  for (const Bytes& r : records) b.raw(r.b);
  seal(b);
  return b.b;
}

namespace {

// A dash element: dash length, gap length, stroke width, placement and side offset.
std::vector<uint8_t> dash(int32_t len, int32_t gap, int32_t width, uint8_t placement, int32_t offset) {
  Bytes e;
  e.u32(uint32_t(len)).u32(uint32_t(gap)).u32(uint32_t(width)).u8(placement).u8(0).u16(0).u32(uint32_t(offset));
  return e.b;
}

}  // namespace

// A style with its table index, name, kind, unit type and first value.
static Style style(uint8_t index, const char* name, uint8_t kind, uint8_t unit, int32_t first) {
  Style s;
  s.index = index, s.name = name, s.kind = kind, s.unit_type = unit, s.first = first;
  return s;
}

// The demo charts choose their pen styles by these indices.
std::vector<Style> demo_styles() {
  Style slash = style(7, "slash", 1, 0, 0);
  slash.elements = {dash(12, 6, 2, 1, 0), dash(2, 6, 6, 0, 3)};
  Style dots = style(8, "dots", 2, 0, 2);
  dots.dotted[0] = 3, dots.dotted[1] = 5;
  // The building hatch's bands: solid strokes, a wide black one and a narrower white one.
  Style black = style(9, "lgbldgb", 1, 0, 0);
  black.elements = {dash(30000, 0, 4, 0, 0)};
  Style white = style(10, "lgbldgw", 1, 0, 0);
  white.elements = {dash(30000, 0, 2, 0, 0)};
  // Rows of the two building symbols, sized in pixels.
  Style bldg = style(11, "bldgsym", 3, 0, 0);
  // The page names must match those in demo_symbol_pages, since a style refers to its symbol by
  // name. The field holds 8 characters.
  bldg.spacing = 40, bldg.page = "LGBLDGB", bldg.anchor = 0x11, bldg.line_width = 1;
  Style bldg_w = style(12, "bldgsymw", 3, 0, 0);
  bldg_w.spacing = 40, bldg_w.page = "LGBLDGW", bldg_w.anchor = 0x12, bldg_w.line_width = 1;
  return {slash, dots, black, white, bldg, bldg_w};
}

std::vector<Page> demo_symbol_pages() {
  std::vector<Page> pages;
  for (const char* name : {"LGBLDGB", "LGBLDGW"}) {
    Page p(name, 4);
    p.header(1);
    ShapeAttrs a;
    a.pen_colour = 0;
    a.brush_colour = std::string(name) == "LGBLDGB" ? 0 : 1;
    p.rect({0, 0}, {8, 8}, a);
    pages.push_back(p);
  }
  return pages;
}

std::vector<Prop> sample_geo_props() {
  auto box = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Bytes b;
    b.u32(uint32_t(x1)).u32(uint32_t(y1)).u32(uint32_t(x2)).u32(uint32_t(y2));
    return b.b;
  };
  Bytes info;
  info.text("", 14).u8(0x10).u8(1);
  Bytes scale;
  scale.f32(10).f32(0).f32(0);
  Bytes proj;
  proj.u8(2).u8(0);
  for (double a : {0.0, 23.0, -96.0, 33.0, 45.0}) proj.raw(dms(a));
  proj.u32(0);
  Bytes main;
  // The box is ten times the 1000 by 800 frame that sample_chart draws, in step with the scale of
  // 10 above.
  main.raw(box(0, 0, 10000, 8000));
  for (double a : {30.0, -105.0, 45.0, -75.0}) main.raw(dms(a));
  return {{101, info.b}, {150, scale.b}, {102, proj.b}, {103, main.b}, {104, box(0, 6000, 2000, 8000)},
          {105, box(8000, 0, 10000, 2000)}};
}

std::vector<uint8_t> sample_chart(uint8_t r, bool geo, const std::string& image_name) {
  Page p("SAMPLE", r);
  const std::vector<uint32_t> palette{0x000000, 0xFFFFFF, 0xFFD0D0, 0x20A040, 0x4060C0};
  // Counts top-level records only: the outer group is one of them, its children are not, and the
  // picture adds one more.
  const int16_t top = int16_t(image_name.empty() ? 17 : 18);
  p.header(top, 1.0f, palette, 2, geo ? sample_geo_props() : std::vector<Prop>{});
  ShapeAttrs red;
  red.pen_colour = 2, red.pen_width = 3, red.brush_colour = 3, red.brush_style = 0, red.shape_mode = 0x2C;
  ShapeAttrs hatch;
  hatch.pen_colour = 0, hatch.brush_colour = 4, hatch.brush_style = 15, hatch.hatch_kind = 1, hatch.hatch_angle = 45;
  ShapeAttrs styled;
  styled.pen_colour = 4, styled.pen_style = 7;
  p.rect({0, -800}, {1000, 0}, red, 1);                       // the main area
  p.point({500, -400});
  p.line({10, -10}, {200, -10}, styled);
  p.poly(false, {{20, -20}, {60, -60}, {100, -20}});
  p.poly(true, {{120, -20}, {160, -60}, {200, -20}}, hatch);
  p.square({220, -60}, 40);
  p.circle({300, -60}, 40, red);
  p.ellipse({360, -60}, {440, -20});
  p.arc(0, {460, -60}, {500, -20}, {500, -40}, {480, -60});
  p.arc(1, {520, -60}, {560, -20}, {560, -40}, {540, -60});
  p.arc(2, {580, -60}, {620, -20}, {620, -40}, {600, -60});
  TextAttrs t;
  t.colour = 0, t.height = -12, t.align = 24, t.italic = true, t.font = 1;
  p.text({20, -100}, "KMKC ILS 19", t);
  p.text({20, -130}, std::string(300, 'W'));
  p.curve(0, false, {{20, -200}, {60, -260}, {100, -140}, {140, -200}});
  p.curve(1, true, {{200, -200}, {260, -260}, {320, -200}}, red);
  p.multipoly({{false, 2, {{400, -300}, {500, -300}, {450, -200}}}, {true, 4, {{430, -280}, {470, -240}}}}, red);
  // A named group with properties holding a nested group, anchored in the old way before r = 6.
  p.group("RWY", 2, {{150, {1, 2, 3, 4}}}, 3, -1, r <= 5);
  // This point and the group after it are the two children of RWY. The rectangle is the one child
  // of RWY19, so the picture that may follow is at the top level again.
  p.point({700, -700});
  p.group("RWY19", 1, {}, 0, 9);
  p.rect({650, -720}, {750, -680});
  if (!image_name.empty()) {
    const Point corners[4] = {{800, -100}, {800, -60}, {840, -60}, {840, -100}};
    p.image(image_name, corners, 0xFFFFFF);
  }
  return chart_file({p});
}

}  // namespace chartgen
