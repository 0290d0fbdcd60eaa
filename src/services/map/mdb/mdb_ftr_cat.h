// Category texts of map features: what an area, line or point of a type is called ("Lake",
// "Road", ...) when it is shown without a name, as texts of the resource library.
#pragma once
#include <cstdint>

// The category text of a feature of kind 3 (area), 13 (line), 5 or 18 (point) and type code;
// "Other" for any other kind, "Unknown" for a type the kind does not list.
const char* mdb_category_text(uint8_t kind, uint16_t code);
// The point text of kind 18 for codes 100 to 102, else "Unknown".
const char* mdb_point_text_100(uint16_t code);
