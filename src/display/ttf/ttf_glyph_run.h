// The layout's way into the text layer's cache: a line's glyphs, turned by the text's angle and
// rendered once, handed over one after another under a single hold of the cache's lock.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdint>

#include "ttf_text.h"

// What the layout needs of a font's face.
struct ttf_face_info {
  int32_t upem, x_min, y_min, x_max, y_max, ul_pos, ul_thick;
};

// One character's glyph as the layout places it. Valid only during the callback it is given to.
struct ttf_glyph_img {
  bool found;                   // the face has the glyph and it could be turned (else the diamond)
  bool has_cbox;                // cbox is the turned outline's box (26.6)
  FT_Vector adv;                // turned advance, 16.16, y up
  FT_Pos raw_adv_x;             // unturned x advance, 16.16
  FT_BBox cbox;
  const FT_BitmapGlyphRec* bitmap;   // the turned glyph in monochrome; null when it cannot be rendered
};

// Return false to end the run early.
typedef bool (*ttf_glyph_fn)(void* arg, const ttf_glyph_img* img);

extern "C" {
// The font's face metrics: TTF_OK, or TTF_ELOAD when the face cannot be had.
uint32_t ttf_face_metrics(const ttf_font* font, ttf_face_info* fi);
// Calls fn for each character of text in order, the glyph turned by angle (turn is the matrix of
// that angle, null for none) and, with want_bitmap, rendered. TTF_ELOAD when the face cannot be
// had (fn is then not called).
uint32_t ttf_glyph_run(const ttf_font* font, const char* text, int32_t load_flags, int16_t angle,
                       const FT_Matrix* turn, bool want_bitmap, ttf_glyph_fn fn, void* arg);
}

// A callable as a glyph callback: ttf_glyph_run(..., ttf_glyph_thunk<F>, &f).
template <typename F>
bool ttf_glyph_thunk(void* arg, const ttf_glyph_img* img) {
  return (*static_cast<F*>(arg))(*img);
}
