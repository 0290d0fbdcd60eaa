// Database-waypoint references: a kind byte, then from the fourth byte either a waypoint id of the
// aviation database or, for kind 2, the 16-byte reference of a map-database feature. Their
// identifier and symbol, a map feature's asked of the map task.
#pragma once
#include <cstdint>

enum : uint32_t {
  DBM_WPT_REF_SIZE = 20,
  DBM_WPT_REF_AT = 4,
  DBM_WPT_KIND_FTR = 2,
  DBM_WPT_TEXT_SIZE = 12,
  DBM_WPT_FTR_TEXT = 8,        // a feature's identifier: at most 7 characters
  DBM_WPT_FTR_OPTS = 0x0C2C,   // the label options of that text
  DBM_WPT_NO_SMBL = 6,
};

extern "C" {
// The identifier into text (char[12], terminated): a feature's label text of at most 7
// characters (empty when the map task cannot answer), else the waypoint's display name.
void dbm_wpt_get_ident(const uint8_t* ref, char* text);
// The symbol into *smbl: a feature's glyph, a waypoint's database symbol on a map turned by arg
// degrees. 1 when found; 0 with symbol 6 when the query fails or gives nothing.
int32_t dbm_wpt_get_smbl(const uint8_t* ref, int32_t arg, uint16_t* smbl);
}
