// The TrueType text layer: single lines of 8-bit text in TrueType fonts, drawn and measured on a
// raster canvas at any angle, through FreeType with a private font pool, a table of 30 font slots
// and a cache of faces, sizes and glyphs shared by the tasks of the library.
#pragma once
#include <cstdint>

#include "gfx.h"

struct FT_FaceRec_;
struct FT_GlyphRec_;

extern "C" {

enum : uint32_t {
  TTF_OK = 0,
  TTF_ELOAD = 1,      // the face or a glyph cannot be loaded (or the layer's lock cannot be had)
  TTF_ENOOUT = 6,     // a missing output pointer
  TTF_ENOSLOT = 0xF0, // no free font slot
  TTF_EHANDLE = 0xF1, // invalid font handle or missing argument
};

// Drawing flags.
enum : uint32_t {
  TTF_ALIGN_MASK = 0x03,  // 2 left, 0 right, 1 or 3 centred
  TTF_ALIGN_LEFT = 0x02,
  TTF_AUTOHINT = 0x04,
  TTF_PEDANTIC = 0x08,
  TTF_UNDERLINE = 0x10,
  TTF_OPAQUE = 0x20,
  TTF_VALIGN_MASK = 0xC0,  // 0 top, 0x40 bottom, 0x80 or 0xC0 baseline
  TTF_VALIGN_BOTTOM = 0x40,
  TTF_MOVE_CUR = 0x100,
};

enum : uint32_t { TTF_SLOT_CNT = 30, TTF_PATH_LEN = 512, TTF_POOL_SIZE = 0xC0000 };

// A font slot; a pointer to one is the font handle.
struct ttf_font {
  uint16_t rec_size;  // 540, the slot record's size in the unit's layout
  uint8_t state;      // 255 free, 0 in use
  uint8_t kind;       // 2: neither a raster nor a stroke font
  void* unused;
  char path[TTF_PATH_LEN];
  int32_t face_index;
  int32_t size;       // points
  uint8_t slot;
  int16_t angle;      // 1/65536 of a turn, set by the owner
  int32_t style;      // drawing flags the owner adds: 4, 8 and 0x10
};

// Creates the font pool, frees the slots, reads the display's pixels per inch and starts FreeType.
void ttf_init(void);
uint32_t ttf_open_font(const char* path, int32_t size, ttf_font** out);
uint32_t ttf_close_font(ttf_font* font);
// Width and height (two i16) of the text's bounding box plus 2 each way.
uint32_t ttf_measure(ttf_font* font, const char* text, int16_t* wh, uint32_t flags, int16_t angle);
// Draws the text at the canvas's current point in its foreground colour (background colour
// behind set bits; none leaves pixels).
uint32_t ttf_draw(ttf_font* font, const char* text, GFX_ctx* ctx, uint32_t flags, int16_t angle);
// The cache lookup: the slot's face (and with a glyph output a copy of the character's glyph,
// which the caller frees with FT_Done_Glyph); after a lookup that gave a face, ttf_release.
uint32_t ttf_get_glyph(const ttf_font* font, uint32_t ch, int32_t load_flags, FT_FaceRec_** face,
                       FT_GlyphRec_** glyph);
void ttf_release(FT_FaceRec_* face);

// Whether a handle names a slot of the table that is in use.
bool ttf_valid_font(const ttf_font* font);

// What the cache holds, for tests and statistics.
struct ttf_cache_stats {
  int32_t faces, sizes, glyphs;
  uint32_t glyph_loads, face_opens;
  uint32_t glyph_renders;   // glyphs rendered to bitmaps (a glyph drawn again at its angle is not)
};
void ttf_get_cache_stats(ttf_cache_stats* st);
// The font pool's index (for its statistics).
int32_t ttf_pool(void);
}
