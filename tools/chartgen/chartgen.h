// Writers of the vector chart renderer's files, for the demo data and the tests: chart files
// (pages of drawing records with their stream headers, properties and palettes), the font list
// and the line-style file with its symbol pages. Every file ends with its CRC-32Q.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace chartgen {

// Little-endian bytes under construction.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint32_t v);
  Bytes& u16(uint32_t v);
  Bytes& u32(uint32_t v);
  Bytes& f32(float f);
  Bytes& text(const std::string& s, size_t width);  // NUL-padded (or cut) to width
  Bytes& raw(const std::vector<uint8_t>& v);
  size_t size() const { return b.size(); }
};

// CRC-32Q: polynomial 0x814141AB, start 0, most significant bit first, no final XOR.
uint32_t crc32q(const uint8_t* p, size_t n);

struct Point {
  int16_t x, y;
};

// A shape-attribute block (flags and fields) for records other than texts.
struct ShapeAttrs {
  int pen_colour = -1, pen_width = -1, pen_style = -1, brush_colour = -1, brush_style = -1, shape_mode = -1;
  int hatch_kind = -1;  // with brush style 15
  float hatch_angle = 0;
  void write(Bytes& b) const;
  bool any() const;
};

// A text-attribute block; revision r below 3 writes heights and widths as bytes and packs the
// style bits the old way.
struct TextAttrs {
  int colour = -1, height = -9999, width = -9999, align = -1, font = -1, angle = -9999, mode = -1;
  bool italic = false, underline = false, strike_out = false;
  void write(Bytes& b, uint8_t revision) const;
  bool any() const;
};

struct Prop {
  int16_t code;
  std::vector<uint8_t> bytes;
};

// An angle as the files store it: degrees, minutes, seconds, ten-thousandths of a second.
std::vector<uint8_t> dms(double degrees);

// One chart page's stream.
class Page {
 public:
  Page(std::string name, uint8_t revision);
  // The stream header: scale (when not 1), palette mode and colours (red in the low byte),
  // the chart's properties, and the count of top-level records.
  void header(int16_t top_level, float scale = 1.0f, const std::vector<uint32_t>& palette = {},
              uint8_t palette_mode = 255, const std::vector<Prop>& props = {}, const ShapeAttrs& shape = {},
              const TextAttrs& text = {});
  void point(Point p, const ShapeAttrs& a = {}, uint8_t layer = 0, bool hidden = false);
  void line(Point a, Point b, const ShapeAttrs& s = {});
  void poly(bool closed, const std::vector<Point>& pts, const ShapeAttrs& s = {}, uint8_t layer = 0);
  void square(Point p, int16_t side, const ShapeAttrs& s = {});
  void rect(Point a, Point b, const ShapeAttrs& s = {}, uint8_t layer = 0);
  void circle(Point p, int16_t d, const ShapeAttrs& s = {});
  void ellipse(Point a, Point b, const ShapeAttrs& s = {});
  void arc(int kind, Point a, Point b, Point start, Point end, const ShapeAttrs& s = {});  // 0 arc, 1 chord, 2 pie
  void text(Point p, const std::string& t, const TextAttrs& a = {});
  void curve(int kind, bool closed, const std::vector<Point>& pts, const ShapeAttrs& s = {});
  void image(const std::string& name, const Point corners[4], uint32_t transparent = 0xFFFFFFFF);
  // Rings: {ellipse?, combine, points}.
  struct Ring {
    bool ellipse;
    uint8_t combine;
    std::vector<Point> pts;
  };
  void multipoly(const std::vector<Ring>& rings, const ShapeAttrs& s = {});
  // A group header; its children are the next child_count records.
  void group(const std::string& name, int16_t child_count, const std::vector<Prop>& props = {}, uint8_t layer = 0,
             int anchor_mode = -1, bool old_anchor = false);

  const std::string& name() const { return name_; }
  uint8_t revision() const { return r_; }
  const Bytes& bytes() const { return b_; }

 private:
  void record_header(uint8_t type, bool attrs, uint8_t layer, bool hidden);
  void shape_record(uint8_t type, const ShapeAttrs& s, uint8_t layer = 0, bool hidden = false);
  std::string name_;
  uint8_t r_;
  Bytes b_;
};

// The chart file of the pages: the version, the CRC flag and the pages' revision (the first page's).
std::vector<uint8_t> chart_file(const std::vector<Page>& pages, uint8_t version = 4);

// A one-bit BMP file (bottom-up rows, the colour table black then white) of w x h pixels;
// ink(x, y) true paints pixel (x, y) black.
template <typename Ink>
std::vector<uint8_t> bmp1_file(int32_t w, int32_t h, Ink ink) {
  const uint32_t stride = (uint32_t(w) + 31) / 32 * 4, data = 14 + 40 + 8;
  Bytes b;
  b.u8('B').u8('M').u32(data + stride * uint32_t(h)).u32(0).u32(data);
  b.u32(40).u32(uint32_t(w)).u32(uint32_t(h)).u16(1).u16(1).u32(0).u32(stride * uint32_t(h)).u32(2835).u32(2835);
  b.u32(2).u32(2).u32(0x000000).u32(0xFFFFFF);
  for (int32_t y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride, 0);
    for (int32_t x = 0; x < w; ++x)
      if (!ink(x, y)) row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
    b.raw(row);
  }
  return b.b;
}

struct FontEntry {
  uint8_t index;
  std::string face;
};
std::vector<uint8_t> font_list(const std::vector<FontEntry>& entries);

struct Style {
  uint8_t index = 0;
  std::string name;
  uint8_t kind = 1;  // 1 pattern, 2 dotted, 3 symbol
  uint8_t unit_type = 0;
  int32_t first = 0;
  // Pattern: elements of 20 bytes (at most 6) and the end element.
  std::vector<std::vector<uint8_t>> elements;
  uint8_t end_element = 0;
  int32_t dotted[3] = {0, 0, 0};
  // Symbol: spacing, page name, rotation, anchor, placement, flag and plain-line width.
  int32_t spacing = 0;
  std::string page;
  float angle = 0;
  uint8_t anchor = 0x11, placement = 0, flag = 0;
  int32_t line_width = 0;
};
std::vector<uint8_t> style_file(const std::vector<Style>& styles);

// A sample chart file of the revision: every record type, groups (nested, anchored, with
// properties), a palette, a text of each length form and an image record naming image_name
// (none when empty); with geo set, the properties of a geo-referenced chart (Lambert, origin 23 N
// 96 W, main area 30 N 105 W to 45 N 75 W over reference box 0..10000 x 0..8000 at scale 10, a
// plan view and one inset).
std::vector<uint8_t> sample_chart(uint8_t revision, bool geo, const std::string& image_name = "");
std::vector<Prop> sample_geo_props();

// The demo set: "slash" (dashes), "dots", the building hatch's "lgbldgb" and "lgbldgw" (solid
// strokes) and two symbol styles, "bldgsym" and "bldgsymw", with their symbol pages.
std::vector<Style> demo_styles();
std::vector<Page> demo_symbol_pages();

}  // namespace chartgen
