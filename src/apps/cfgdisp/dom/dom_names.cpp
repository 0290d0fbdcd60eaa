// The document library's name table (element, attribute, style-rule element and property names,
// one id each) and its look-ups, and the library's own text comparison and length.
#include <cstring>

#include "dom_xml.h"

namespace {

struct name_row {
  const char* name;
  uint8_t len;
  uint8_t id;
};

#define ROW(n, i) {n, sizeof(n) - 1, i}
// Rows 0..62 sorted by their first character; row 63 marks a name not in the table.
const name_row NAMES[DOM_NAME_CNT] = {
    ROW("airframe", 0),          ROW("array_idx", 1),        ROW("background-color", 2),
    ROW("base", 3),              ROW("bit", 4),              ROW("body", 5),
    ROW("class", 6),             ROW("cnfg_prod", 7),        ROW("color", 8),
    ROW("colspan", 9),           ROW("comment", 10),         ROW("ctype", 11),
    ROW("ctype_name", 12),       ROW("delta", 13),           ROW("desc", 14),
    ROW("dest", 15),             ROW("file", 16),            ROW("font-size", 17),
    ROW("form", 18),             ROW("frag", 19),            ROW("frame", 20),
    ROW("frameset", 21),         ROW("head", 22),            ROW("hr", 23),
    ROW("href", 24),             ROW("hsdb_pkt", 25),        ROW("hsdb_status", 26),
    ROW("html", 27),             ROW("icd", 28),             ROW("id", 29),
    ROW("iop_hsdb_pkt_id", 30),  ROW("lib", 31),             ROW("link", 32),
    ROW("member", 33),           ROW("name", 34),            ROW("offset", 35),
    ROW("onchange", 36),         ROW("option", 37),          ROW("p", 38),
    ROW("packet", 39),           ROW("pipe", 40),            ROW("quantity", 41),
    ROW("rel", 42),              ROW("rev", 43),             ROW("script", 44),
    ROW("select", 45),           ROW("selected", 46),        ROW("selectedIndex", 47),
    ROW("seq_nr", 48),           ROW("size", 49),            ROW("size_in_array", 50),
    ROW("src", 51),              ROW("table", 52),           ROW("td", 53),
    ROW("text-align", 54),       ROW("time_rxed", 55),       ROW("time_since_last_pkt", 56),
    ROW("title", 57),            ROW("tr", 58),              ROW("type", 59),
    ROW("value", 60),            ROW("value_cmnt", 61),      ROW("width", 62),
    ROW("__INVAL_STR_ID", 63),
};
#undef ROW

}  // namespace

extern "C" const char* dom_name_of_id(uint32_t id) { return NAMES[id < DOM_ID_UNKNOWN ? id : DOM_ID_UNKNOWN].name; }

// Row by row from the first: the first row whose first character lies beyond the name's ends
// the search (the rows are sorted by it).
extern "C" uint8_t dom_id_of_name_n(const char* name, uint32_t len) {
  if (!name) len = 0;
  for (uint32_t i = 0; i < DOM_ID_UNKNOWN; ++i) {
    const name_row& r = NAMES[i];
    if (len && static_cast<uint8_t>(r.name[0]) > static_cast<uint8_t>(name[0])) break;
    if (r.len == len && len && memcmp(r.name, name, len) == 0) return r.id;
  }
  return DOM_ID_UNKNOWN;
}

extern "C" uint8_t dom_id_of_name(const char* name) { return dom_id_of_name_n(name, dom_strlen(name)); }

extern "C" void dom_key_of_id(uint8_t id, dom_key* out) {
  if (!out) return;
  out->id = id;
  out->name = nullptr;
}

extern "C" uint8_t dom_key_of_name(const char* name, dom_key* out) {
  const uint8_t id = dom_id_of_name(name);
  if (out) {
    out->id = id;
    out->name = id == DOM_ID_UNKNOWN ? name : nullptr;
  }
  return id;
}

extern "C" int32_t dom_strcmp(const char* a, const char* b) {
  if (!a || !b) return 1;
  for (;; ++a, ++b) {
    const uint8_t x = static_cast<uint8_t>(*a), y = static_cast<uint8_t>(*b);
    if (x != y) return y < x ? -1 : 1;
    if (!x) return 0;
  }
}

extern "C" uint32_t dom_strlen(const char* s) { return s ? static_cast<uint32_t>(strlen(s)) : 0; }
