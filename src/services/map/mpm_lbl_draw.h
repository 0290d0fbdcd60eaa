// The labels that the aviation and route layers offer to the map label placement: identifiers
// beside symbols and airway names along their segments, and the drawing of every held label
// once the layers are done.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_lbl.h"
#include "mpm_mdb_ftr.h"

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

struct mdb_pnt_rec;

// The symbols whose text is centred on the point rather than beside it.
constexpr uint16_t MPM_GLYPH_CENTRED_A = 37, MPM_GLYPH_CENTRED_B = 87;
// A symbol of MPM_GLYPH_SMBL_FONT | code is the glyph code of the map's symbol font, not a bitmap.
constexpr uint16_t MPM_GLYPH_SMBL_FONT = 0x8000;

// A rectangle of the canvas that a shield is kept within.
struct mpm_lbl_rect_i {
  int32_t x, y, w, h;
};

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
// The label offset of a base-map point of the open tile: its own, or that of its property record;
// 0 when it has none.
uint32_t mpm_lbl_point_item(mpm_view* v, const mdb_pnt_rec* p);
uint8_t mpm_lbl_add_point(mpm_view* v, const mdb_pnt_rec* pnt, uint16_t tile, const mpm_ftr_lbl_sty* sty,
                          int16_t half);
// The signed distance label: "+n" or "n" in whole nautical miles of the metres, beside the point
// (x, y) on the side away from the other point (ox, oy); 1 when it was taken.
uint8_t mpm_lbl_add_distance(const mpm_view* v, float metres, int32_t x, int32_t y, int32_t ox, int32_t oy);
void mpm_lbl_dist_text(float metres, char* out12);
void mpm_lbl_dist_anchor(int32_t text_w, int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t* ax, int32_t* ay);
// Offers the airway names along a polyline of n screen points (x, y pairs).
void mpm_lbl_add_airways(const mpm_view* v, const char* const* names, uint32_t count, const int16_t* pts, uint32_t n);
// The angle of a line's name along a segment (dx, dy) of the screen (y down), in 1/65536 of a
// turn: rounded to steps of 2048 and turned by half a turn where the text would read upside down,
// so that a name reads from left to right, or from top to bottom on an upright segment.
int16_t mpm_lbl_line_angle(int32_t dx, int32_t dy);
// Offers the name of a line of the open tile (tile index tile, label offset item) of n clipped
// screen points: a road's shield on the middle of the middle segment, or the name turned along
// that segment in the rotated font roles; a name longer than the visible line, one whose box
// leaves the view and the holding-position lines get none. 1 when it was taken.
uint8_t mpm_lbl_add_line(mpm_view* v, const int16_t* pts, uint32_t n, uint16_t tile, uint32_t item,
                         const mpm_ftr_lbl_sty* sty);
// Offers the name of an area of n clipped screen points, upright and centred in the area's
// extent on the screen; nothing when it does not fit the extent or leaves the view.
uint8_t mpm_lbl_add_area(mpm_view* v, const int16_t* pts, uint32_t n, uint16_t tile, uint32_t item,
                         const mpm_ftr_lbl_sty* sty);
// Offers a text beside the glyph sym at (x, y): centred on the point for the symbols 37 and 87,
// else starting right of and above it by the symbol's half size (a bitmap's radius, a symbol-font
// glyph's half width rounded up). With an item (label offset of
// the open tile) the text is read from the tile; without one the text is stored in the label.
uint8_t mpm_lbl_add_glyph(mpm_view* v, int32_t x, int32_t y, uint16_t sym, uint16_t tile, uint32_t item,
                          const char* text, const mpm_ftr_lbl_sty* sty);
// Draws the shield of a text whose first byte is a shield type 1..6 with the bitmap's hot spot on
// (x, y), its first word inside and a second word under it; with keep_inside the shield is kept
// within the rectangle (raised first by a line when there is a second word).
void mpm_lbl_draw_shield(GFX_ctx* ctx, const char* text, int32_t x, int32_t y, uint8_t keep_inside,
                         const mpm_lbl_rect_i* r);
// The outline or halo pass of a label's text by its font role: roles 0..2 their outline fonts,
// roles 13..15 the text eight times offset by a pixel in the rotation font at the scale; others
// nothing.
void mpm_lbl_draw_text(const mpm_view* v, GFX_ctx* ctx, const mpm_lbl* e, int32_t scale, const char* text);
// The rotation font's scale (1/256) for a rotated font role, 0 for any other role.
int32_t mpm_lbl_rot_scale(uint8_t role);
// A rotated label: its halo, then its text in the label's colour pair.
void mpm_lbl_draw_turned(GFX_ctx* ctx, const mpm_lbl* e, const char* text);
}
