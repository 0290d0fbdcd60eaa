// Map feature classes and draw passes: one table per feature kind (areas, lines, points) gives
// every type, and the subtypes of a few, its feature class, draw pass and label style; the
// view's class settings turn the tables into the type filters of the map-database walk, one per
// draw pass, or one for the features that the map pointer can find.
#pragma once
#include <cstdint>

#include "mpm.h"

enum : uint8_t { MPM_FTR_AREAS = 0, MPM_FTR_LINES = 1, MPM_FTR_POINTS = 2 };
constexpr uint32_t MPM_FTR_PASSES = 4;
constexpr uint32_t MPM_FTR_TYPES_MAX = 125;

// Label-style flags: found under the map pointer, only at range index 25 and above, always taken
// by pointer queries.
constexpr uint8_t MPM_FTR_LBL_POINTER = 0x01, MPM_FTR_LBL_FAR = 0x20, MPM_FTR_LBL_ALWAYS = 0x40;

struct mpm_ftr_entry {
  uint8_t cls;
  uint8_t bits;     // 0-1 draw pass, 2-3 entry kind, 4-5 label kind
  uint8_t lbl;      // label-style index
  uint8_t style;    // draw-style index, style-remap index or subtype-list index
};

// The entry of a type (and subtype); the default entry (class 52, pass 0) outside the tables.
mpm_ftr_entry mpm_ftr_get_entry(uint8_t kind, uint16_t type, uint8_t subtype);
uint8_t mpm_ftr_area_class(uint16_t type, uint8_t subtype);
uint8_t mpm_ftr_area_pass(uint16_t type, uint8_t subtype);
uint8_t mpm_ftr_line_class(uint16_t type, uint8_t subtype);
uint8_t mpm_ftr_line_pass(uint16_t type, uint8_t subtype);
// The flag byte of the entry's label style.
uint8_t mpm_ftr_lbl_flags(const mpm_ftr_entry& e);

// The label style of a map feature type: the label class whose text size applies, the priority's
// low byte, the colour pair and the label information (bits 1..4 the label kind). A type without
// a name on the map has the label class MPM_FTR_NO_LBL_CLS, which has no text size.
struct mpm_ftr_lbl_sty {
  uint8_t lbl_cls, prio, pair, info;
};
constexpr uint8_t MPM_FTR_NO_LBL_CLS = 0xFF;
mpm_ftr_lbl_sty mpm_ftr_area_label_style(uint16_t type, uint8_t subtype);
mpm_ftr_lbl_sty mpm_ftr_line_label_style(uint16_t type, uint8_t subtype);
mpm_ftr_lbl_sty mpm_ftr_point_label_style(uint16_t type, uint8_t subtype);

// The mark of a point type: a resource bitmap with its colour map, or a glyph of the map's symbol
// font (the point's glyph that the map database gives), or neither for a type without a mark.
constexpr uint16_t MPM_FTR_NO_BM = 0xFFFF;
struct mpm_ftr_icon {
  uint16_t bm;            // MPM_FTR_NO_BM: no bitmap
  const uint16_t* xfrm;   // the bitmap's colour map
  char glyph;             // 0: no glyph
};
mpm_ftr_icon mpm_ftr_point_icon(uint16_t type, uint8_t subtype);

// Whether class c is drawn in the view: range, declutter and visibility.
bool mpm_ftr_class_gate(const mpm_view* v, uint8_t c);

// Counts the types per pass and the pointer-query types (once at start).
void mpm_ftr_count_passes(void);
uint8_t mpm_ftr_pass_count(uint8_t kind, uint8_t pass);
uint8_t mpm_ftr_query_count(uint8_t kind);

// Sets up the next type filter in the view's tile context: codes 0/1 areas, 2/3 lines, 4/5
// points (one pointer query), 6/7, 8/9, 10/11 the same kinds pass by pass; even codes start.
// *state carries the next pass. True while a filter was set up.
bool mpm_ftr_next_query(uint8_t code, mpm_view* v, uint8_t* state);
