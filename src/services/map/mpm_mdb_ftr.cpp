// The feature-type tables of the map and the type filters built from them.
#include "mpm_mdb_ftr.h"

#include "mdb_ftr.h"
#include "res_bank.h"
#include "utl_rpt.h"

namespace {

// Classifies the map's area, line and point types and turns that into type filters for the tile
// walks. Static tables give each type, or each subtype of one special type per kind, a feature
// class, a draw pass, label flags and a draw style. mpm_ftr_count_passes tallies these tables into
// shared counts, which must happen before mpm_ftr_next_query can yield a filter. The query then
// steps through the passes, tests each entry against the view's settings, and writes the resulting
// filter into the view's tile context. Icon and label lookups read the same entries.
const char SRC[] = "mpm_mdb_ftr";
constexpr uint32_t LINE_BAD_CODE = 988;
// Class 51 is the one that still counts when setting 3067 is off; class 52 is also what a type
// outside the tables gets.
constexpr uint8_t CLS_DFLT = 52, CLS_ALWAYS = 51;
constexpr uint8_t SETTING_ALL = 28, SETTING_DFLT = 29;
constexpr int8_t DECLUTTER_ALWAYS = 3;
constexpr uint8_t RANGE_FAR = 24;
constexpr uint8_t KIND_SUBTYPES = 1;

// Label styles: text attributes (not used here) and flags.
enum : uint8_t { LS_POINTER = 0, LS_HIDDEN = 1, LS_ALWAYS = 2 };
const uint8_t LBL_FLAGS[3] = {MPM_FTR_LBL_POINTER, 0, MPM_FTR_LBL_ALWAYS};

// Both ends of the range are inclusive, and the search takes the first row that matches.
struct range_row {
  uint16_t first, last;
  uint8_t cls, pass;
  uint8_t lbl = LS_POINTER;
  uint8_t style = 0;  // draw-style index
};

struct sub_row {
  uint8_t cls, pass, lbl;
};

struct type_tbl {
  // Types form two runs, 0 to low_last and high_first to high_last. entry_cnt must equal the
  // length of both: for areas 0x55 + 0x0F = 85 + 15 = 100. Widening a run without raising it would
  // leave the last types out of the counts and filters.
  uint16_t low_last, high_first, high_last, entry_cnt;
  const range_row* rows;
  uint32_t row_cnt;
  uint16_t sub_type;            // the type with subtypes
  const sub_row* subs;
  uint32_t sub_cnt;
};

constexpr uint8_t H = LS_HIDDEN;

// Passes are drawn in ascending order, so land (0x4B, pass 0) is filled before the lakes (0x3C and
// on, pass 2) that lie on it. Type 0x8E has no row here because its entries come from AREA_SUBS.
const range_row AREA_ROWS[] = {
    {0x00, 0x00, 52, 2}, {0x01, 0x03, 52, 0}, {0x04, 0x06, 52, 2}, {0x07, 0x07, 52, 1}, {0x08, 0x13, 52, 2},
    {0x14, 0x20, 52, 1}, {0x21, 0x27, 52, 2}, {0x28, 0x28, 51, 2, H}, {0x29, 0x31, 52, 2}, {0x32, 0x32, 51, 2, H},
    {0x33, 0x3B, 52, 2}, {0x3C, 0x41, 4, 2},  {0x42, 0x42, 6, 2},  {0x43, 0x44, 4, 2},  {0x45, 0x45, 52, 2},
    {0x46, 0x49, 4, 2},  {0x4A, 0x4A, 52, 0, H}, {0x4B, 0x4B, 52, 0, LS_ALWAYS}, {0x4C, 0x4C, 4, 2}, {0x4D, 0x54, 52, 2},
    {0x80, 0x83, 52, 0}, {0x84, 0x85, 52, 2}, {0x86, 0x87, 52, 0}, {0x88, 0x8D, 52, 2},
};
// The position in the list is the subtype of type 0x8E, so rows can't be reordered. The subtypes
// spread over all four passes.
const sub_row AREA_SUBS[18] = {
    {50, 1, 0}, {50, 2, H}, {50, 1, H}, {50, 1, H}, {50, 3, 0}, {50, 0, 0}, {50, 1, 0}, {50, 1, 0}, {52, 0, H},
    {50, 3, H}, {50, 3, H}, {50, 0, H}, {52, 0, H}, {50, 0, H}, {50, 0, H}, {50, 3, H}, {50, 0, 0}, {50, 0, 0},
};
// Every line type is in pass 0, so lines take a single query; the rivers go beneath the other
// lines because the drawing walks the tile twice.
const range_row LINE_ROWS[] = {
    {0x00, 0x00, 52, 0}, {0x01, 0x01, 15, 0}, {0x02, 0x02, 16, 0}, {0x03, 0x03, 17, 0}, {0x04, 0x07, 18, 0},
    {0x08, 0x0A, 52, 0}, {0x0B, 0x0B, 15, 0}, {0x0C, 0x0C, 18, 0}, {0x0D, 0x13, 52, 0}, {0x14, 0x14, 20, 0},
    {0x15, 0x15, 4, 0},  {0x16, 0x16, 52, 0}, {0x17, 0x17, 51, 0}, {0x18, 0x18, 4, 0},  {0x19, 0x19, 51, 0},
    {0x1A, 0x1B, 18, 0}, {0x1C, 0x1C, 21, 0}, {0x1D, 0x1D, 17, 0}, {0x1E, 0x1E, 51, 0}, {0x1F, 0x1F, 4, 0},
    {0x20, 0x22, 52, 0, H}, {0x23, 0x23, 4, 0}, {0x24, 0x24, 52, 0, H}, {0x25, 0x28, 52, 0}, {0x40, 0x4C, 52, 0},
};
const sub_row LINE_SUBS[6] = {{50, 0, 0}, {50, 0, 0}, {52, 0, 0}, {52, 0, 0}, {50, 0, 0}, {50, 0, H}};
// The cities and towns are marked by their glyphs of the map's symbol font (draw style 3).
constexpr uint8_t STY_EMBEDDED = 3;
// Rows that name no style get style 0 and so have no mark, which makes the drawing skip those
// points and their names.
const range_row POINT_ROWS[] = {
    {0x00, 0x00, 52, 0}, {0x01, 0x06, 12, 0, LS_POINTER, STY_EMBEDDED}, {0x07, 0x0B, 13, 0, LS_POINTER, STY_EMBEDDED},
    {0x0C, 0x0D, 14, 0, LS_POINTER, STY_EMBEDDED}, {0x0E, 0x13, 52, 0},
    {0x14, 0x15, 51, 0}, {0x16, 0x1D, 52, 0}, {0x1E, 0x1E, 21, 0}, {0x1F, 0x1F, 51, 0}, {0x20, 0x27, 52, 0},
    {0x28, 0x28, 4, 0},  {0x29, 0x71, 52, 0}, {0x100, 0x109, 52, 0},
};
const sub_row POINT_SUBS[3] = {{50, 0, H}, {50, 0, H}, {52, 0, H}};

const type_tbl TBL[3] = {
    {0x54, 0x80, 0x8E, 100, AREA_ROWS, sizeof AREA_ROWS / sizeof AREA_ROWS[0], 0x8E, AREA_SUBS, 18},
    {0x28, 0x40, 0x4D, 55, LINE_ROWS, sizeof LINE_ROWS / sizeof LINE_ROWS[0], 0x4D, LINE_SUBS, 6},
    {0x72, 0x100, 0x109, 125, POINT_ROWS, sizeof POINT_ROWS / sizeof POINT_ROWS[0], 0x72, POINT_SUBS, 3},
};

// The label attributes of the named types (label class, priority byte, colour pair; the label
// kind comes from the flag byte). Rivers are named in blue along their blue lines and lakes in
// white inside their blue fill, both in the river and lake text class; the roads in white, the
// larger roads first; the cities by size, the larger city's name the larger. On a crowded map
// the cities' names are kept first, then the water's, then the roads'.
struct lbl_row {
  uint16_t first, last;
  uint8_t lbl_cls, prio, pair;
};
constexpr uint8_t CLS_WATER_TXT = 3, PAIR_WATER = 53, PAIR_LAKE = 9, PAIR_ROAD = 9, PAIR_CITY = 9;
const lbl_row AREA_LBLS[] = {
    {0x3C, 0x49, CLS_WATER_TXT, 0x0E, PAIR_LAKE}, {0x4C, 0x4C, CLS_WATER_TXT, 0x0B, PAIR_LAKE},
};
const lbl_row LINE_LBLS[] = {
    {0x01, 0x01, 4, 0x08, PAIR_ROAD}, {0x02, 0x03, 5, 0x06, PAIR_ROAD}, {0x04, 0x07, 6, 0x04, PAIR_ROAD},
    {0x18, 0x18, CLS_WATER_TXT, 0x0A, PAIR_WATER}, {0x1F, 0x1F, CLS_WATER_TXT, 0x0C, PAIR_WATER},
};
const lbl_row POINT_LBLS[] = {
    {0x01, 0x06, 0, 0x30, PAIR_CITY}, {0x07, 0x0B, 1, 0x20, PAIR_CITY}, {0x0C, 0x0D, 3, 0x10, PAIR_CITY},
};
constexpr uint8_t LBL_INFO_BITS = 0x1E;

// The flags are filled in even when no row matches; the class MPM_FTR_NO_LBL_CLS then tells that
// the type has no label attributes.
mpm_ftr_lbl_sty label_style(uint8_t kind, const lbl_row* rows, uint32_t n, uint16_t type, uint8_t subtype) {
  const uint8_t info = static_cast<uint8_t>(mpm_ftr_lbl_flags(mpm_ftr_get_entry(kind, type, subtype)) & LBL_INFO_BITS);
  for (uint32_t i = 0; i < n; ++i)
    if (type >= rows[i].first && type <= rows[i].last) return {rows[i].lbl_cls, rows[i].prio, rows[i].pair, info};
  return {MPM_FTR_NO_LBL_CLS, 0, 0, info};
}

// These count table types and ignore the view's settings. They are zero until mpm_ftr_count_passes
// has run, and a zero count makes build_filter return false.
uint8_t g_pass_cnt[3][MPM_FTR_PASSES];
uint8_t g_query_cnt[3];

constexpr mpm_ftr_entry DFLT = {CLS_DFLT, 0, 0, 0};

mpm_ftr_entry entry_of(uint8_t cls, uint8_t pass, uint8_t lbl, uint8_t style = 0) { return {cls, pass, lbl, style}; }

// The points' draw styles: {bitmap id, second word}. Style 0, that of every type without a mark
// of its own, draws nothing; styles 1 and 2 are kept for types that are marked by a resource
// bitmap (none of the map products here has one); style 3 takes the point's glyph of the map's
// symbol font.
struct point_style {
  uint32_t bm, word;
};
const point_style POINT_STYLES[] = {
    {MPM_FTR_NO_BM, 0}, {MPM_FTR_NO_BM, 0}, {MPM_FTR_NO_BM, 0}, {MPM_FTR_NO_BM, 0},
};
constexpr uint32_t POINT_STYLE_CNT = sizeof POINT_STYLES / sizeof POINT_STYLES[0];

bool in_table(const type_tbl& t, uint16_t type) {
  return type <= t.low_last || (type >= t.high_first && type <= t.high_last);
}

uint8_t pass_of(const mpm_ftr_entry& e) { return e.bits & 3; }

// The type code of table index i.
uint16_t type_at(const type_tbl& t, uint32_t i) {
  // Closes the gap between the two runs: area index 84 is type 0x54, and index 85 is 0x80 + (85 -
  // 84 - 1) = 0x80.
  return static_cast<uint16_t>(i <= t.low_last ? i : t.high_first + (i - t.low_last - 1));
}

// The entries of a type: its own, or one per subtype. Returns how many.
uint32_t entries_of(uint8_t kind, uint16_t type, mpm_ftr_entry* out) {
  // The caller's array must hold the longest subtype list, now the 18 of the areas.
  const type_tbl& t = TBL[kind];
  if (type == t.sub_type) {
    for (uint32_t s = 0; s < t.sub_cnt; ++s) out[s] = mpm_ftr_get_entry(kind, type, static_cast<uint8_t>(s));
    return t.sub_cnt;
  }
  out[0] = mpm_ftr_get_entry(kind, type, 0);
  return 1;
}

bool type_gate(const mpm_view* v, const mpm_ftr_entry& e) {
  // An entry flagged MPM_FTR_LBL_FAR passes only at range indexes above 24, on top of its class
  // gate.
  return mpm_ftr_class_gate(v, e.cls) && (v->prj.range_idx > RANGE_FAR || !(mpm_ftr_lbl_flags(e) & MPM_FTR_LBL_FAR));
}

bool wanted_class(const mpm_view* v, const mpm_ftr_entry& e) { return v->sttng_3067 || e.cls == CLS_ALWAYS; }

// Whether an entry counts for a pass query (pass 0..3) or the pointer query (pass 4).
bool counts(const mpm_view* v, const mpm_ftr_entry& e, uint32_t pass) {
  if (pass < MPM_FTR_PASSES) return pass_of(e) == pass && wanted_class(v, e) && type_gate(v, e);
  const uint8_t f = mpm_ftr_lbl_flags(e);
  // Land carries this flag, so the pointer query finds it whatever the class settings are.
  if (f & MPM_FTR_LBL_ALWAYS) return true;
  return (f & MPM_FTR_LBL_POINTER) && wanted_class(v, e) && type_gate(v, e);
}

mdb_type_filter* filter_slot(mpm_view* v, uint8_t kind) {
  // Maps this code's kind order of areas, lines, points to the database's own slot numbers.
  static const uint8_t slot[3] = {MDB_FILT_AREAS, MDB_FILT_LINES, MDB_FILT_PNTS};
  return &v->tile_ctx.iter.filt[slot[kind]];
}

// Builds the filter of one pass (or the pointer query) into the view: false when there is none.
bool build_filter(mpm_view* v, uint8_t kind, uint32_t pass) {
  const type_tbl& t = TBL[kind];
  const uint32_t size = pass < MPM_FTR_PASSES ? g_pass_cnt[kind][pass] : g_query_cnt[kind];
  if (size == 0) return false;
  // Lists whichever side is expected to be shorter. Area pass 2 holds 75 of 100 types, so the
  // filter names the types to leave out; pass 0 holds 12, so it names those to let through. The
  // choice rests on the table counts, not on what this view shows.
  const bool exclude = size > t.entry_cnt / 2;
  uint16_t n = 0;
  for (uint32_t i = 0; i < t.entry_cnt; ++i) {
    const uint16_t type = type_at(t, i);
    // The limit of 32 also matches the mask, which has one bit per subtype.
    mpm_ftr_entry es[32];
    const uint32_t cnt = entries_of(kind, type, es);
    uint32_t mask = 0;
    bool any = false;
    for (uint32_t s = 0; s < cnt; ++s)
      if (counts(v, es[s], pass) != exclude) {
        mask |= 1u << s;
        any = true;
      }
    if (!any) continue;
    // A type without subtypes in the tables is matched whatever subtype its record carries.
    if (type != t.sub_type) mask = 0xFFFFFFFFu;
    else if (exclude) mask |= cnt >= 32 ? 0 : ~((1u << cnt) - 1);
    // All three kinds share these two arrays and the filter slot only points to them, so a filter
    // holds just until the next one is built. Finish the tile walk before asking for another.
    v->ftr_types[n] = type;
    v->ftr_masks[n] = mask;
    ++n;
  }
  // An empty list that lets types through would match nothing, so the pass is skipped. An empty
  // list of exclusions lets everything through and is a valid filter.
  if (!exclude && n == 0) return false;
  *filter_slot(v, kind) = {v->ftr_types, n, static_cast<uint8_t>(exclude ? 0 : 1), v->ftr_masks};
  return true;
}

}  // namespace

mpm_ftr_entry mpm_ftr_get_entry(uint8_t kind, uint16_t type, uint8_t subtype) {
  if (kind > MPM_FTR_POINTS) return DFLT;
  const type_tbl& t = TBL[kind];
  if (!in_table(t, type)) return DFLT;
  if (type == t.sub_type) {
    // The subtype matters only for this type; one past the end of the list falls back to the
    // default entry, class 52 in pass 0.
    if (subtype >= t.sub_cnt) return DFLT;
    const sub_row& s = t.subs[subtype];
    return entry_of(s.cls, s.pass, s.lbl);
  }
  for (uint32_t r = 0; r < t.row_cnt; ++r)
    if (type >= t.rows[r].first && type <= t.rows[r].last)
      return entry_of(t.rows[r].cls, t.rows[r].pass, t.rows[r].lbl, t.rows[r].style);
  return DFLT;
}

mpm_ftr_icon mpm_ftr_point_icon(uint16_t type, uint8_t subtype) {
  // Starts as no mark; callers recognise that by a zero glyph together with MPM_FTR_NO_BM.
  mpm_ftr_icon icon{MPM_FTR_NO_BM, nullptr, 0};
  const mpm_ftr_entry e = mpm_ftr_get_entry(MPM_FTR_POINTS, type, subtype);
  if (e.style == STY_EMBEDDED) {
    icon.glyph = mdb_point_glyph(MDB_KIND_POINT, type, subtype);
    return icon;
  }
  if (e.style >= POINT_STYLE_CNT || POINT_STYLES[e.style].bm == MPM_FTR_NO_BM) return icon;
  icon.bm = static_cast<uint16_t>(POINT_STYLES[e.style].bm);
  icon.xfrm = BMP_get_xfrm(icon.bm);
  return icon;
}

uint8_t mpm_ftr_area_class(uint16_t type, uint8_t subtype) { return mpm_ftr_get_entry(MPM_FTR_AREAS, type, subtype).cls; }
uint8_t mpm_ftr_area_pass(uint16_t type, uint8_t subtype) { return pass_of(mpm_ftr_get_entry(MPM_FTR_AREAS, type, subtype)); }
uint8_t mpm_ftr_line_class(uint16_t type, uint8_t subtype) { return mpm_ftr_get_entry(MPM_FTR_LINES, type, subtype).cls; }
uint8_t mpm_ftr_line_pass(uint16_t type, uint8_t subtype) { return pass_of(mpm_ftr_get_entry(MPM_FTR_LINES, type, subtype)); }

uint8_t mpm_ftr_lbl_flags(const mpm_ftr_entry& e) { return e.lbl < 3 ? LBL_FLAGS[e.lbl] : 0; }

mpm_ftr_lbl_sty mpm_ftr_area_label_style(uint16_t type, uint8_t subtype) {
  return label_style(MPM_FTR_AREAS, AREA_LBLS, sizeof AREA_LBLS / sizeof AREA_LBLS[0], type, subtype);
}
mpm_ftr_lbl_sty mpm_ftr_line_label_style(uint16_t type, uint8_t subtype) {
  return label_style(MPM_FTR_LINES, LINE_LBLS, sizeof LINE_LBLS / sizeof LINE_LBLS[0], type, subtype);
}
mpm_ftr_lbl_sty mpm_ftr_point_label_style(uint16_t type, uint8_t subtype) {
  return label_style(MPM_FTR_POINTS, POINT_LBLS, sizeof POINT_LBLS / sizeof POINT_LBLS[0], type, subtype);
}

// A class shows only if the range, the declutter level and the view's class mask all agree. A null
// view or a class out of range counts as hidden.
bool mpm_ftr_class_gate(const mpm_view* v, uint8_t c) {
  if (!v || c >= MPM_CLASSES) return false;
  const mpm_class_row& row = mpm_class_settings[c];
  const uint8_t s = v->cls_range[c];
  const int32_t e = s == SETTING_DFLT ? row.for_dflt : s;
  // With setting 20 and offset 2 the class shows up to range index 18. Testing e rather than s
  // lets a default of 28 also mean every range.
  const bool range = e - int32_t{v->prj.range_ofst} >= int32_t{v->prj.range_idx} || e == SETTING_ALL;
  const bool declutter = row.declutter <= v->declutter || row.declutter == DECLUTTER_ALWAYS;
  const bool visible = (v->cls_mask[c / 32] >> (c % 32)) & 1u;
  return range && declutter && visible;
}

// A type counts once in each pass that any of its subtypes uses, so area type 0x8E adds to all
// four and the area counts 12, 15, 75 and 1 sum to 103 for 100 types.
void mpm_ftr_count_passes(void) {
  for (uint8_t kind = 0; kind < 3; ++kind) {
    const type_tbl& t = TBL[kind];
    uint8_t pass_cnt[MPM_FTR_PASSES] = {};
    uint8_t query = 0;
    for (uint32_t i = 0; i < t.entry_cnt; ++i) {
      mpm_ftr_entry es[32];
      const uint32_t cnt = entries_of(kind, type_at(t, i), es);
      bool in_pass[MPM_FTR_PASSES] = {};
      bool pointer = false;
      for (uint32_t s = 0; s < cnt; ++s) {
        in_pass[pass_of(es[s])] = true;
        pointer = pointer || (mpm_ftr_lbl_flags(es[s]) & MPM_FTR_LBL_POINTER);
      }
      for (uint32_t p = 0; p < MPM_FTR_PASSES; ++p) pass_cnt[p] = static_cast<uint8_t>(pass_cnt[p] + in_pass[p]);
      query = static_cast<uint8_t>(query + pointer);
    }
    for (uint32_t p = 0; p < MPM_FTR_PASSES; ++p) g_pass_cnt[kind][p] = pass_cnt[p];
    g_query_cnt[kind] = query;
  }
}

uint8_t mpm_ftr_pass_count(uint8_t kind, uint8_t pass) {
  return kind < 3 && pass < MPM_FTR_PASSES ? g_pass_cnt[kind][pass] : 0;
}
uint8_t mpm_ftr_query_count(uint8_t kind) { return kind < 3 ? g_query_cnt[kind] : 0; }

// Codes 0, 2 and 4 build the pointer filter of areas, lines and points, and the odd codes after
// them end at once. From 6 on, an even code starts the passes of a kind and the next odd code
// continues them: 6 and 7 areas, 8 and 9 lines, 10 and 11 points.
bool mpm_ftr_next_query(uint8_t code, mpm_view* v, uint8_t* state) {
  if (!v || !state) return false;
  if (code > 11) {
    UTL_rpt_err(SRC, LINE_BAD_CODE, 0, "query code");
    return false;
  }
  const bool start = (code & 1) == 0;
  if (code < 6) {
    const uint8_t kind = static_cast<uint8_t>(code / 2);
    if (!start) return false;
    return build_filter(v, kind, MPM_FTR_PASSES);
  }
  const uint8_t kind = static_cast<uint8_t>((code - 6) / 2);
  // The caller keeps state unchanged between calls, as it holds the next pass to try.
  if (start) *state = 0;
  for (; *state < MPM_FTR_PASSES; ++*state)
    if (build_filter(v, kind, *state)) {
      // Moves on before returning, or the continuing call would build the same pass forever. For
      // lines, code 8 yields pass 0 and leaves 1; code 9 finds passes 1 to 3 empty and returns
      // false.
      ++*state;
      return true;
    }
  return false;
}
