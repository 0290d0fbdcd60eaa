// The labels that the aviation and route layers offer to the map label placement: identifiers
// beside symbols and airway names along their segments, and the drawing of every held label
// once the layers are done.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_lbl.h"

enum : uint32_t {
  MPM_SYM_CLASSES = 12,
  MPM_LBL_KIND_TEXT = 18,
  MPM_LBL_NO_TEXT = 4,       // the text size that shows no label
};

// A row of the symbol label classes: the feature class of the gate, the label class of the text
// size, the priority's low byte, the colour pair and the label kind.
struct mpm_sym_cls {
  uint8_t ftr_cls, lbl_cls, prio, pair, kind;
};

// The label style of a map feature type: the label class whose text size applies, the priority's
// low byte, the colour pair and the label information (bits 1..4 the label kind).
struct mpm_ftr_lbl_sty {
  uint8_t lbl_cls, prio, pair, info;
};

struct mdb_pnt_rec;

extern "C" {
extern const mpm_sym_cls mpm_sym_cls_tbl[MPM_SYM_CLASSES];
// The text size of a label class; a stored size outside 0..4 reads as the class default.
uint8_t mpm_lbl_text_size(const mpm_view* v, uint8_t lbl_cls);
// Reserves the symbol's box around (x, y) and offers the text to its right in the font role;
// 1 when the label was taken.
uint8_t mpm_lbl_add_symbol(const mpm_view* v, uint16_t sym, uint8_t sym_cls, int16_t x, int16_t y, const char* text,
                           uint8_t role);
// The map label reader's options for a label of the kind at the range index.
uint32_t mpm_lbl_text_opts(uint8_t kind, uint8_t range_idx);
// Offers the label of a point of the open map tile (tile index tile), its text starting right of
// and above the point's mark of half size half; 1 when it was taken.
uint8_t mpm_lbl_add_point(mpm_view* v, const mdb_pnt_rec* pnt, uint16_t tile, const mpm_ftr_lbl_sty* sty,
                          int16_t half);
// The signed distance label: "+n" or "n" in whole nautical miles of the metres, beside the point
// (x, y) on the side away from the other point (ox, oy); 1 when it was taken.
uint8_t mpm_lbl_add_distance(const mpm_view* v, float metres, int32_t x, int32_t y, int32_t ox, int32_t oy);
void mpm_lbl_dist_text(float metres, char* out12);
void mpm_lbl_dist_anchor(int32_t text_w, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t* ax, int32_t* ay);
// Offers the airway names along a polyline of n screen points (x, y pairs).
void mpm_lbl_add_airways(const mpm_view* v, const char* const* names, uint32_t count, const int16_t* pts, uint32_t n);
}
