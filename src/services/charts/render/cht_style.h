// The font-name and line-style tables of the chart renderer. Chart files name fonts and line
// styles by small numbers: the font list file turns a font index into a face name, the
// line-style file a style index into a pattern, dotted or symbol line style (symbols come from
// pages of the symbol chart file). Entries 0 "solid", 5 "null" and 6 "solidold" are built in.
#pragma once
#include <array>
#include <cstdint>
#include <string>

class cht_chart;

class cht_line_style {
 public:
  enum Kind : uint8_t { SOLID = 0, PATTERN = 1, DOTTED = 2, SYMBOL = 3, NUL = 5, SOLID_OLD = 6 };

  cht_line_style(const char* name, uint8_t kind, uint8_t unit_type, int32_t first);
  virtual ~cht_line_style() = default;
  // A size in style units for a scale: 0 when either is 0, else by unit type: 0 the size,
  // 1 size / (scale x 10), 2 size / scale, 3 size x 10 / scale, any other 0.
  virtual float size_to_units(float size, float scale) const;

  char name[9] = {};
  uint8_t kind;
  uint8_t unit_type;
  int32_t first;
};

class cht_pattern_style : public cht_line_style {
 public:
  using cht_line_style::cht_line_style;
  uint8_t element_count = 0;  // kind 1, at most 6
  uint8_t end_element = 0;
  uint8_t elements[120] = {};  // six elements of 20 bytes
  int32_t values[3] = {};      // kind 2
};

class cht_symbol_style : public cht_line_style {
 public:
  using cht_line_style::cht_line_style;
  ~cht_symbol_style() override;
  // The size is first multiplied by the symbol template's chart scale.
  float size_to_units(float size, float scale) const override;

  int32_t spacing = 0;
  char page[9] = {};
  uint8_t kept = 0;  // read with the style; the renderer has no use for it
  float angle = 0;
  uint8_t anchor = 0, placement = 0, flag = 0;
  int32_t line_width = 0;
  cht_chart* symbol = nullptr;    // the symbol page moved to its anchor (owned)
  cht_chart* prepared = nullptr;  // its copy for drawing (owned)
};

struct cht_font_table {
  std::array<std::string, 256> names;  // empty: no font at that index
  void clear();
};

struct cht_style_table {
  std::array<cht_line_style*, 256> styles{};
  uint8_t complete = 1;
  cht_style_table() = default;
  cht_style_table(const cht_style_table&) = delete;
  cht_style_table& operator=(const cht_style_table&) = delete;
  ~cht_style_table() { clear(); }
  // Destroys every style; the table is complete again.
  void clear();
  // Replaces the entry, destroying the old one.
  void put(uint32_t index, cht_line_style* style);
};

enum : int32_t {
  CHT_STY_BAD_HEADER = -5,
  CHT_STY_FONT_CRC = -25,
  CHT_STY_FONT_INDEX = -26,
  CHT_STY_STYLE_CRC = -27,
  CHT_STY_STYLE_INDEX = -28,
};

// 1 or an error; entries read before a failure stay in the table.
int32_t cht_read_font_file(const char* name, cht_font_table* fonts);
int32_t cht_read_style_file(const char* name, const char* symbol_file, cht_style_table* styles);
// "solid" (0), "null" (5) and "solidold" (6).
void cht_install_builtin_styles(cht_style_table* styles);
