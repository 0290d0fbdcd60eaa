// Identifier and symbol of a database-waypoint reference: a map-database feature (kind 2) is asked
// of the map task (query 24 for its label text, query 11 for its glyph), any other kind is a
// waypoint id of the aviation database.
#include "dbm_wpt_ref.h"

#include <cstring>

#include "dbm_smbl.h"
#include "mdb_intf.h"
#include "utl_bytes.h"
#include "wpt_ident.h"

namespace {

enum : uint32_t { QUERY_GLYPH = 11, QUERY_LABEL = 24, GLYPH_SIZE = 2, NO_WPT = 0x3FFFF, SMBL_NONE = 0xFFFF };

mdb_map_ctx feature_of(const uint8_t* ref) {
  mdb_map_ctx c{};
  for (int i = 0; i < 4; ++i) c.v[i] = utl_get_le32(ref + DBM_WPT_REF_AT + 4 * i);
  return c;
}

uint32_t wpt_of(const uint8_t* ref) { return utl_get_le32(ref + DBM_WPT_REF_AT) & NO_WPT; }

}  // namespace

extern "C" void dbm_wpt_get_ident(const uint8_t* ref, char* text) {
  if (!text) return;
  text[0] = 0;
  if (!ref) return;
  if (ref[0] != DBM_WPT_KIND_FTR) {
    adb_wpt_get_name(wpt_of(ref), text);
    return;
  }
  const mdb_map_ctx c = feature_of(ref);
  uint8_t t[DBM_WPT_FTR_TEXT] = {};
  const uint32_t pair[2] = {DBM_WPT_FTR_TEXT, DBM_WPT_FTR_OPTS};
  const mdb_map_query q = {QUERY_LABEL, pair, t};
  if (mdb_intf_map_rqst(&c, &q) != 0) return;
  t[DBM_WPT_FTR_TEXT - 1] = 0;
  memcpy(text, t, DBM_WPT_FTR_TEXT);
}

extern "C" int32_t dbm_wpt_get_smbl(const uint8_t* ref, int32_t arg, uint16_t* smbl) {
  if (!smbl) return 0;
  *smbl = DBM_WPT_NO_SMBL;
  if (!ref) return 0;
  if (ref[0] != DBM_WPT_KIND_FTR) {
    const uint16_t s = dbm_smbl_get_wpt_smbl(wpt_of(ref), arg);
    if (s == SMBL_NONE) return 0;
    *smbl = s;
    return 1;
  }
  const mdb_map_ctx c = feature_of(ref);
  uint8_t g[GLYPH_SIZE] = {};
  const uint32_t pair[2] = {GLYPH_SIZE, 0};
  const mdb_map_query q = {QUERY_GLYPH, pair, g};
  if (mdb_intf_map_rqst(&c, &q) != 0) return 0;
  const uint16_t s = utl_get_le16(g);
  if (s == 0) return 0;
  *smbl = s;
  return 1;
}
