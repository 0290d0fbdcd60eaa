// The chart object model: a vector chart page in memory is a tree of chart objects. The root is a
// cht_chart, a group whose children are primitives (points, point lists, ellipses, arcs, curves,
// texts, images, multi-ring polygons) and nested groups. Coordinates and sizes are in chart
// units; colours are indexes into the chart's palette, 255 meaning no colour.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "cht_palette.h"

class cht_group;
struct GFX_rgn_rec;
class cht_chart;
struct cht_draw_parms;

struct cht_box {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool empty() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
};

struct cht_pen {
  uint8_t colour = 255;
  int32_t width = 0;
  int32_t style = 0;        // index into the line-style table
  uint8_t scale_width = 0;  // the draw's width scale multiplies the width
};

struct cht_hatch {
  int32_t kind = -1, b = 1, c = 0;
  float angle = 0.0f;
  int32_t spacing1 = 10, spacing2 = 0;
  float g = 1.0f;
};

struct cht_brush {
  uint8_t colour = 255;
  int32_t style = 0;  // 1 hollow; 15 hatch
  cht_hatch hatch;
};

// A property record of a chart or group: code, length and the bytes.
struct cht_prop {
  int16_t code = 0;
  int16_t length = 0;
  std::vector<uint8_t> bytes;
};
using cht_prop_list = std::vector<cht_prop>;

// Text attributes that set_text_attrs may change; each absent when null.
struct cht_text_attrs {
  const uint8_t* colour = nullptr;
  const int32_t* height = nullptr;
  const int32_t* width = nullptr;
  const uint8_t* style = nullptr;  // bit 0 italic, 1 underline, 2 strike-out
  const uint8_t* font = nullptr;
  const int32_t* angle = nullptr;
};

class cht_obj {
 public:
  enum Flag : uint16_t { EXTENT_CACHED = 0x02, LAID_OUT = 0x08, HIGHLIGHTED = 0x10, HIDDEN = 0x80 };

  cht_obj() = default;
  cht_obj(const cht_obj&) = delete;
  cht_obj& operator=(const cht_obj&) = delete;
  virtual ~cht_obj() = default;

  // Draws the object; 1 or the drawing layer's error. Primitives are drawn by their own drawing
  // code; an object class without one draws nothing.
  virtual int32_t draw(const cht_draw_parms* parms) {
    (void)parms;
    return 1;
  }
  // Translates the object; its cached extent and text layout are dropped.
  virtual void move(int32_t dx, int32_t dy) { drop_cache(); (void)dx, (void)dy; }
  // Turns the object about (cx, cy) by the angle (degrees) whose cosine and sine are given.
  virtual void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) {
    drop_cache();
    (void)cx, (void)cy, (void)cos, (void)sin, (void)angle;
  }
  // Stretches the object by (sx, sy) about the origin; point lists keep their shape about their
  // first point. Its cached extent and text layout are dropped.
  virtual void scale(float sx, float sy) {
    drop_cache();
    (void)sx, (void)sy;
  }
  // The object under (x, y) within the tolerances (chart units), or null: a shape answers with
  // itself, a group with the child hit.
  virtual cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty);
  // A new, independent object of the same class, without parent, highlight or cached state; null
  // for the abstract bases.
  virtual cht_obj* clone() const { return nullptr; }
  virtual int32_t highlight(int32_t id, bool on, cht_box* acc);
  virtual int32_t apply_layers(int32_t value, const uint8_t* table);
  virtual bool is_visible() const { return !(flags & HIDDEN); }
  virtual void remap_colours(const uint8_t* table) { (void)table; }
  virtual int32_t prepare(float sx, float sy) {
    (void)sx;
    (void)sy;
    return 1;
  }
  virtual void mark_fonts(uint8_t* used) const { (void)used; }
  virtual void set_parent(cht_group* p, cht_chart* chart) {
    (void)chart;
    if (p) parent = p;
  }
  virtual int32_t point_need() const { return 0; }
  virtual cht_chart* get_chart() const;
  virtual void set_pen(const uint8_t* colour, const int32_t* width, const int32_t* style) {
    (void)colour, (void)width, (void)style;
  }
  virtual void set_brush(const uint8_t* colour, const int32_t* style, const cht_hatch* hatch) {
    (void)colour, (void)style, (void)hatch;
  }
  virtual void set_text_attrs(const cht_text_attrs& a) { (void)a; }
  virtual int32_t class_code() const { return 0; }
  virtual int32_t record_type() const { return 0; }

  // Keeps only the hidden, highlighted and lowest flags; the groups around the object drop
  // their cached extents too.
  void drop_cache();
  // The object's cached extent and those of the groups around it are dropped.
  void drop_extent();

  cht_box extent;  // valid with EXTENT_CACHED
  cht_group* parent = nullptr;
  uint16_t flags = 0;
  int32_t highlight_id = -1;
  int32_t layer = 0;
  int32_t rop = 13;  // binary raster operation; 13 copies the pen
};

class cht_stroked_obj : public cht_obj {
 public:
  void remap_colours(const uint8_t* table) override { pen.colour = table[pen.colour]; }
  void set_pen(const uint8_t* colour, const int32_t* width, const int32_t* style) override;
  void scale(float sx, float sy) override;
  // A scale-width pen grows with its object: width x sx, rounded, at least 1.
  void scale_pen(float sx);
  int32_t class_code() const override { return 1; }
  cht_pen pen;
};

class cht_filled_obj : public cht_stroked_obj {
 public:
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override { turn_hatch(angle); (void)cx, (void)cy, (void)cos, (void)sin; }
  // A hatch turns with its object: its angle less the rotation.
  void turn_hatch(double angle);
  void remap_colours(const uint8_t* table) override;
  void set_brush(const uint8_t* colour, const int32_t* style, const cht_hatch* hatch) override;
  int32_t class_code() const override { return 2; }
  cht_brush brush;
  int32_t fill_mode = 2;  // 1 alternate, 2 winding
};

class cht_point : public cht_stroked_obj {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_point(int32_t px, int32_t py) : x(px), y(py) {}
  int32_t draw(const cht_draw_parms* parms) override;
  void scale(float sx, float sy) override;
  void move(int32_t dx, int32_t dy) override {
    drop_cache();
    x += dx, y += dy;
  }
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override { return 1; }
  int32_t class_code() const override { return 8; }
  int32_t record_type() const override { return 1; }
  int32_t x, y;
};

class cht_poly : public cht_filled_obj {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  // An open list (closed 0) is hollow. A refused point list leaves the object without points
  // and its result in construct_result.
  cht_poly(uint8_t closed, int32_t count, const int16_t* points);
  int32_t draw(const cht_draw_parms* parms) override;
  void scale(float sx, float sy) override;
  // 1; -9 for fewer than 2 points (the count taken as 16 bits), which changes nothing.
  virtual int32_t set_points(int32_t count, const int16_t* points);
  void move(int32_t dx, int32_t dy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override { return count; }
  int32_t class_code() const override { return 9; }
  int32_t record_type() const override { return count == 2 ? 2 : closed ? 4 : 3; }
  std::vector<int32_t> points;  // x, y pairs
  int16_t count = 0;
  uint8_t closed = 0;
  int32_t construct_result = 1;
};

class cht_curve : public cht_poly {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  enum Kind : int32_t { BEZIER = 0, CATMULL_ROM = 1, B_SPLINE = 2 };
  cht_curve(uint8_t closed, int32_t kind, int32_t count, const int16_t* points)
      : cht_poly(closed, count, points), kind(kind) {}
  int32_t draw(const cht_draw_parms* parms) override;
  int32_t point_need() const override;
  int32_t class_code() const override { return 15; }
  int32_t record_type() const override { return closed ? (kind + 11) * 2 : kind * 2 + 21; }
  int32_t kind;
};

class cht_ellipse : public cht_filled_obj {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) : box{x1, y1, x2, y2} {}
  int32_t draw(const cht_draw_parms* parms) override;
  void scale(float sx, float sy) override;
  void move(int32_t dx, int32_t dy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override { return 2; }
  int32_t class_code() const override { return 10; }
  int32_t record_type() const override;
  cht_box box;
};

class cht_arc : public cht_ellipse {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_arc(const cht_box& b, int32_t xs, int32_t ys, int32_t xe, int32_t ye, int32_t kind)
      : cht_ellipse(b.x1, b.y1, b.x2, b.y2), xs(xs), ys(ys), xe(xe), ye(ye), kind(kind) {}
  int32_t draw(const cht_draw_parms* parms) override;
  void scale(float sx, float sy) override;
  void move(int32_t dx, int32_t dy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override { return 4; }
  int32_t class_code() const override { return 11; }
  int32_t record_type() const override { return 10 + kind; }
  int32_t xs, ys, xe, ye;
  int32_t kind;  // 0 arc, 1 chord, 2 pie
};

class cht_text : public cht_obj {
 public:
  int32_t draw(const cht_draw_parms* parms) override;
  // Replaces the text (length -1: up to its zero); 1, or -9 for no text, a length of 0 or below
  // -1, or an empty result (the text is then empty).
  int32_t set_text(const char* t, int32_t len);
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_text(const char* text, int16_t length, int32_t x, int32_t y);
  void scale(float sx, float sy) override;
  void move(int32_t dx, int32_t dy) override {
    drop_cache();
    x += dx, y += dy;
  }
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  void remap_colours(const uint8_t* table) override { colour = table[colour]; }
  int32_t prepare(float sx, float sy) override;
  void mark_fonts(uint8_t* used) const override { used[font] = 1; }
  int32_t point_need() const override { return 1; }
  void set_text_attrs(const cht_text_attrs& a) override;
  int32_t class_code() const override { return 12; }
  int32_t record_type() const override { return length <= 256 ? 13 : 14; }
  // The estimated size that the extent uses.
  void estimate_size(int32_t* w, int32_t* h) const;

  std::string text;
  int16_t length;
  int32_t x, y;
  int32_t height = 0, width = 0;
  uint8_t italic = 0, underline = 0, strike_out = 0;
  uint8_t font = 0;
  int32_t angle = 0;
  int32_t align = 0;
  uint8_t colour = 0;
  int32_t bk_mode = 1;  // 1 transparent, 2 opaque
  int32_t laid_out_w = 0, laid_out_h = 0;
  int32_t corners[8] = {};  // the text box's corners (x, y pairs), set with its extent
};

// A loaded image: its pixels as the drawing layer's loader made them.
struct cht_image_rec {
  int32_t width = 0, height = 0;
  const uint8_t* pixels = nullptr;
  uint32_t size = 0;
  const void* palette = nullptr;
  int32_t bpp = 0;           // 8, 15, 16, 24 or 32
  int32_t transparent = -1;  // pixel value, -1 none
  int32_t stride = 0;        // bytes per row, even
};

class cht_image : public cht_obj {
 public:
  cht_image() = default;
  ~cht_image() override;
  int32_t draw(const cht_draw_parms* parms) override;
  // Drops the loaded picture (the record is emptied).
  void unload();
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  void move(int32_t dx, int32_t dy) override;
  void scale(float sx, float sy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override { return 4; }
  int32_t class_code() const override { return 16; }
  int32_t record_type() const override { return 17; }
  int32_t corners[8] = {};
  std::string name;
  uint32_t transparent = 0xFFFFFF;
  uint8_t loaded = 0;
  int32_t width = 0, height = 0;
  cht_image_rec image;
  void* raster = nullptr;  // the loader's handle of the pixels, owned by the object
  uint8_t chart_colours = 0;  // the pixels index the chart's palette (else the display's)
};

struct cht_ring {
  std::vector<int32_t> points;  // x, y pairs
  int32_t combine = 0;
  uint8_t ellipse = 0;
  int32_t fill_mode = 1;
};

class cht_multipoly : public cht_filled_obj {
 public:
  // Appends a ring; 1, or -9 for none.
  int32_t add_ring(const cht_ring* ring);
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  void move(int32_t dx, int32_t dy) override;
  void scale(float sx, float sy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t point_need() const override;
  int32_t class_code() const override { return 17; }
  int32_t record_type() const override { return 20; }
  ~cht_multipoly() override;
  // Draws the rings' combined area and, when no ring intersects or subtracts, their outlines.
  int32_t draw(const cht_draw_parms* parms) override;
  std::vector<cht_ring> rings;
  uint8_t width_bytes[2] = {};
  // The area's region as last drawn, with what it was built for; a size of 0 builds it afresh.
  GFX_rgn_rec* region = nullptr;
  uint8_t region_owned = 0;
  float region_size = 0.0f;
  double region_angle = 0;
  int32_t region_px = 0, region_py = 0;
  int32_t region_code = 0;
};

struct cht_gstate;

class cht_group : public cht_obj {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_group(const char* name, int32_t capacity);
  ~cht_group() override;

  int32_t draw(const cht_draw_parms* parms) override;
  void scale(float sx, float sy) override;
  void move(int32_t dx, int32_t dy) override;
  void rotate(int32_t cx, int32_t cy, double cos, double sin, double angle) override;
  int32_t highlight(int32_t id, bool on, cht_box* acc) override;
  int32_t apply_layers(int32_t value, const uint8_t* table) override;
  bool is_visible() const override;
  void remap_colours(const uint8_t* table) override;
  int32_t prepare(float sx, float sy) override;
  void mark_fonts(uint8_t* used) const override;
  void set_parent(cht_group* p, cht_chart* chart) override;
  int32_t point_need() const override;
  cht_chart* get_chart() const override { return chart; }
  void set_pen(const uint8_t* colour, const int32_t* width, const int32_t* style) override;
  void set_brush(const uint8_t* colour, const int32_t* style, const cht_hatch* hatch) override;
  void set_text_attrs(const cht_text_attrs& a) override;
  int32_t class_code() const override { return 14; }
  int32_t record_type() const override { return 15; }
  // The names of the named groups below (prefix\name paths, each NUL-terminated); the number
  // written; the position advances by every path's size whether it fits or not.
  virtual int32_t list_names(const char* prefix, char* buf, int32_t size, int32_t* pos) const;
  // The same for the outermost groups whose extent lies wholly inside the box.
  virtual int32_t list_names_in_box(const cht_box& box, const char* prefix, char* buf, int32_t size,
                                    int32_t* pos) const;

  int32_t add_child(cht_obj* child);
  // At most 254 characters are kept; null leaves the name.
  void set_name(const char* name);
  // The counter-th group along the path of names ("A\B"), direct children only or the whole tree.
  cht_group* find(const char* path, int32_t* counter, bool whole_tree);
  // 1 with the first record of the code; -20 without a list or record.
  int32_t get_prop(int32_t code, int16_t* length, const uint8_t** bytes) const;

  cht_chart* chart = nullptr;
  std::vector<cht_obj*> children;
  std::string name;
  int32_t anchor_mode = 0;
  int32_t mark = 0;
  int32_t anchor_x = 0, anchor_y = 0;
  bool has_transform = false;
  float transform[2] = {1.0f, 0.0f};
  cht_prop_list* props = nullptr;

 private:
  cht_group* find_child(const char* component, const char* rest, int32_t* counter, bool whole_tree);
};

// Copies the geometry and attributes of src into dst, an object of the same class and shape,
// without allocating: 1, or -9 when src is null or the shapes differ (dst may then be partly
// assigned). Groups are assigned child by child.
int32_t cht_obj_assign_state(cht_obj* dst, const cht_obj* src);
int32_t cht_group_assign_state(cht_group* dst, const cht_group* src);
int32_t cht_chart_assign_state(cht_chart* dst, const cht_chart* src);

// The anchor point of a group: a point of its extent chosen by its anchor mode, or by that of the
// outermost anchored group around it below the chart (mode 10: the explicit point).
void cht_group_anchor(const cht_group* group, int32_t* x, int32_t* y);

// A highlight entry of a chart: the id, its use count and the colours highlighted objects use.
struct cht_highlight {
  int32_t id = 0;
  int32_t uses = 0;
  uint8_t colours[3] = {255, 255, 255};  // pen, brush, text
};

class cht_chart : public cht_group {
 public:
  cht_obj* clone() const override;
  cht_obj* hit_test(int32_t x, int32_t y, int32_t tx, int32_t ty) override;
  cht_chart(const char* name, int32_t capacity);
  ~cht_chart() override;

  // Its scale (the field below, which hides the operation in this class) is divided by sx when
  // the chart is scaled through the object interface.
  int32_t draw(const cht_draw_parms* parms) override;
  int32_t highlight(int32_t id, bool on, cht_box* acc) override;
  void remap_colours(const uint8_t* table) override;
  int32_t prepare(float sx, float sy) override;
  void set_parent(cht_group* p, cht_chart* c) override {
    (void)p;
    (void)c;
  }
  int32_t class_code() const override { return 13; }
  int32_t record_type() const override { return 16; }
  int32_t list_names(const char* prefix, char* buf, int32_t size, int32_t* pos) const override;
  int32_t list_names_in_box(const cht_box& box, const char* prefix, char* buf, int32_t size,
                            int32_t* pos) const override;

  cht_highlight* find_highlight(int32_t id);
  // One use less of the entry; 1 when it was removed at 0, else -1.
  int32_t release_highlight(int32_t id);

  cht_palette palette;
  int32_t palette_loaded = 0;
  std::vector<cht_highlight*> highlights;
  float scale = 0.0f;
  uint8_t view_transform = 0;
  double view[2][2] = {};
  double pivot[2] = {}, view_angle = 0, extent_pivot[2] = {};
};
