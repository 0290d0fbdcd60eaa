// The point-delta encoding of the communication-centre boundaries and the airspace outlines: one
// element (a point delta or an escape with its element code) decoded at a time, inside the
// shape's section.
#pragma once
#include <cstdint>

#include "adb_map_rd.h"

namespace adb_map {

enum class shape_kind { outline, boundary };

struct shape_elem {
  bool esc;          // an escape: code holds its element code, dlat and dlon are not a point
  int32_t code;
  int32_t dlat, dlon;
  bool more;         // the flag byte's "another point follows"
  uint32_t size;     // bytes taken
};

// The shape's section and its element sizes from the header.
struct shape_fmt {
  shape_kind kind;
  span sec;
  uint32_t flag_size, short_size, long_size, circle_size, arc_size;
};

shape_fmt shape_format(shape_kind k);
// The element at at; false when it does not lie whole inside the section or cannot be read.
bool shape_read(const shape_fmt& f, uint32_t at, shape_elem* out);

}  // namespace adb_map
