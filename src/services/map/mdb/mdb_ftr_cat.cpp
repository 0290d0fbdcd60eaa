// Category texts of map features (see mdb_ftr_cat.h).
#include "mdb_ftr_cat.h"

#include <cstddef>

#include "mdb_ftr.h"
#include "res_bank.h"

namespace {

constexpr uint16_t TXT_OTHER = 3039, TXT_UNKNOWN = 4206;
// The map's category texts of the resource library, in the order of its table.
enum : uint16_t {
  // The ids count up by one from 3816, so TXT_OCEAN is 3817, TXT_ROAD 3829 and
  // TXT_INTERMITTENT_STREAM 3835. Inserting or reordering a name shifts the ids behind it away
  // from their texts.
  TXT_CITY = 3816, TXT_OCEAN, TXT_LAKE, TXT_SMALL_LAKE, TXT_RIVER, TXT_INTERMITTENT_WATER, TXT_GLACIER,
  TXT_ORCHARD, TXT_SCRUB, TXT_WOODS, TXT_WETLAND, TXT_TUNDRA, TXT_FLAT, TXT_ROAD, TXT_RAILROAD, TXT_STREAM,
  TXT_STATE_BORDER, TXT_COUNTY_BORDER, TXT_INTL_BORDER, TXT_INTERMITTENT_STREAM,
};
constexpr uint16_t NO_TEXT = 0;   // a code the kind does not list

struct code_range {
  uint16_t first, last, txt;
};

constexpr code_range AREA_TEXTS[] = {
    {1, 3, TXT_CITY},      {40, 40, TXT_OCEAN},   {50, 50, TXT_OCEAN},          {60, 64, TXT_LAKE},
    {65, 65, TXT_SMALL_LAKE}, {66, 68, TXT_LAKE}, {70, 73, TXT_RIVER},          {76, 76, TXT_INTERMITTENT_WATER},
    {77, 77, TXT_GLACIER}, {78, 78, TXT_ORCHARD}, {79, 79, TXT_SCRUB},          {80, 80, TXT_WOODS},
    {81, 81, TXT_WETLAND}, {82, 82, TXT_TUNDRA},  {83, 83, TXT_FLAT},
};
constexpr code_range LINE_TEXTS[] = {
    {1, 6, TXT_ROAD},           {11, 11, TXT_ROAD},          {20, 20, TXT_RAILROAD},
    {24, 24, TXT_STREAM},       {28, 28, TXT_STATE_BORDER},  {29, 29, TXT_COUNTY_BORDER},
    {30, 30, TXT_INTL_BORDER},  {31, 31, TXT_RIVER},         {35, 35, TXT_INTERMITTENT_STREAM},
};

// Scans the ranges in order, both ends included. A code in a gap, such as area code 69 or 74,
// falls through to NO_TEXT, which resource_text turns into "Unknown".
template <size_t N>
uint16_t text_of(const code_range (&table)[N], uint16_t code) {
  for (const code_range& r : table)
    if (code >= r.first && code <= r.last) return r.txt;
  return NO_TEXT;
}

// A resource text, "Unknown" when the library has none.
const char* resource_text(uint16_t id) {
  const char* t = id == NO_TEXT ? nullptr : TXT_get_string(id);
  // An empty library text counts as missing. The fallback ends in "" rather than null, so callers
  // can hand the result straight to a "%s" format.
  if (t && t[0]) return t;
  const char* unknown = TXT_get_string(TXT_UNKNOWN);
  return unknown ? unknown : "";
}

}  // namespace

const char* mdb_category_text(uint8_t kind, uint16_t code) {
  switch (kind) {
    case MDB_KIND_AREA_POS: return resource_text(text_of(AREA_TEXTS, code));
    case MDB_KIND_LINE_POS: return resource_text(text_of(LINE_TEXTS, code));
    case MDB_KIND_POINT:
    // Point codes up to 114 have no category text and give an empty string; from 115 up they give
    // "Other".
    case MDB_KIND_CLASS: return code > 114 ? resource_text(TXT_OTHER) : "";
    default: return resource_text(TXT_OTHER);
  }
}

const char* mdb_point_text_100(uint16_t code) {
  // These codes lie below the limit of 114 that MDB_KIND_CLASS applies, so the result is an empty
  // string, not "Unknown".
  if (code >= 100 && code <= 102) return mdb_category_text(MDB_KIND_CLASS, code);
  return resource_text(TXT_UNKNOWN);
}
