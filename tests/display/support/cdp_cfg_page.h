// A configuration-style page of entry fields for the field tests and benchmarks: a scrolling list
// (type 100) whose rows are groups (87) of a unit's identifier (71), heading (82), height (81) and
// timer (85), under which come rows of a position (73), a date (55), a variation (40), a
// selection (66) and a COM frequency (61). The page keeps the field list and every field's state;
// its leaves are the fields that draw a value, with their places on the page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cdp_fld_struct.h"

namespace cfg_page {

struct layout {
  uint16_t units;       // list items
  uint16_t rows;        // visible list rows
  uint16_t extra_rows;  // rows of the five other fields
  bool unit_glyphs;     // headings, heights and variations with their unit glyphs
};

// The values of one list item.
struct unit_vals {
  int32_t ident, heading;
  float height;  // metres
  int32_t timer;
};

// The state of one list row: its group's selection and member states.
struct row_item {
  cdp_fld_grp_state grp;
  void* states[4];
};

// The values of one row of the other fields.
struct extra_vals {
  int32_t posn[2];
  uint32_t date;
  float var;
  uint16_t choice;
  uint32_t khz;
};

// A field that draws a value: its descriptor, place and state.
struct leaf {
  const void* desc;
  int16_t x, y;
  void* state;
};

constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;  // white on blue, slot 3
constexpr int16_t LIST_X = 16, LIST_Y = 20, ROW_H = 26, EXTRA_H = 46;
extern const char* const CHOICES[3];

class page {
 public:
  explicit page(const layout& l);
  page(const page&) = delete;
  page& operator=(const page&) = delete;
  ~page();

  const void* fields() const { return list_.data(); }
  size_t field_count() const { return states_.size(); }
  void* const* states() { return states_.data(); }
  // The field descriptors in list order, then the list end.
  std::vector<void*> descs() const;
  // The value fields of the visible rows (list rows from the first item) and the other fields.
  std::vector<leaf> leaves();

  std::vector<unit_vals> units;
  std::vector<extra_vals> extras;
  cdp_fld_list_state list_state{};

 private:
  layout l_;
  std::vector<uint8_t> members_, item_, list_;
  std::vector<size_t> at_;
  std::vector<row_item> items_;
  std::vector<void*> states_;
  template <class D>
  void add(std::vector<uint8_t>& to, const D& d, size_t n, int16_t x, int16_t y);
};

}  // namespace cfg_page
