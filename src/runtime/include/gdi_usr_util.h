// Textures of the drawing interface on the task side: images uploaded with all their mipmap
// levels, 32-bit TGA pictures read from the protected system-files archive, the two halves of
// the splash picture read from the splash archive, and texture fonts built from the resource
// fonts.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
  GDI_USR_TEX_TARGET = 34,          // the one texture target
  GDI_USR_TEX_FMT_ALPHA8 = 42,      // one byte per pixel
  GDI_USR_TEX_FMT_RGBA8 = 43,       // four bytes per pixel (blue, green, red, alpha as stored)
  GDI_USR_TEX_TYPE = 15,            // unsigned bytes
  GDI_USR_TEX_MAX_SIDE = 2048,
  GDI_USR_TEX_MAX_BYTES = 2000000,  // largest picture, and largest first mip level
  GDI_USR_FNT_CNT = 7,              // texture fonts 0..6
  GDI_USR_FNT_REC_SIZE = 5136,
  GDI_USR_FNT_ATLAS_W = 512,
  GDI_USR_FNT_ATLAS_H = 128,
  GDI_USR_TGA_HDR_SIZE = 18,
  GDI_USR_SPLSH_W = 512,
  GDI_USR_SPLSH_H = 640,
  GDI_USR_SPLSH_TOP_ROWS = 512,     // file rows 128..639
  GDI_USR_SPLSH_BOT_ROWS = 128,     // file rows 0..127
  GDI_USR_SPLSH_BUF_SIZE = 1048576, // 512 x 512 x 4
};

// Texture-font record: top extent, 256 glyphs {left, right, top, bottom, advance}, bottom
// extent, texture id, width factor.
struct gdi_usr_fnt_glyph {
  float left, right, top, bottom, advance;
};
struct gdi_usr_fnt_rec {
  float top_ext;
  gdi_usr_fnt_glyph glyph[256];
  float bot_ext;
  uint32_t tex_id;      // the texture id, as a 32-bit word
  float width_factor;
};
static_assert(sizeof(gdi_usr_fnt_rec) == GDI_USR_FNT_REC_SIZE);
static_assert(offsetof(gdi_usr_fnt_rec, glyph) == 4);
static_assert(offsetof(gdi_usr_fnt_rec, bot_ext) == 5124);

extern "C" {
extern const char GDI_USR_SYS_ARCH[];    // "/mnt/sys_nand0/sys_files.tkz"
extern const char GDI_USR_SPLSH_ARCH[];  // "/mnt/sys_nand0/splsh_scrn.zip"
extern const char GDI_USR_SPLSH_TOP[];   // "splsh_scrn_top"
extern const char GDI_USR_SPLSH_BOT[];   // "splsh_scrn_bot"

// Uploads level 0 of the image into the texture bound on the target, then every smaller level
// down to 1 x 1, each the 2 x 2 average of the one before (along a side of 1 only the other side
// is averaged; an odd side repeats its last pixel). Nothing for a format but 42 or 43, a side of
// 0 or above 2048, or a first mip level of more than 2,000,000 bytes.
void gdi_usr_upload_mipmaps(int32_t target, int32_t internal_format, int32_t width, int32_t height, int32_t format,
                            int32_t type, const void* pixels);
// The same upload, as the display manager's loaders name it.
void gdi_usr_util_tex_image(int32_t target, int32_t internal_format, int32_t width, int32_t height, int32_t format,
                            int32_t type, const void* pixels);

// Loads the named 32-bit TGA picture (uncompressed or run-length, no image id, no colour map, at
// most 2,000,000 bytes of pixels, sides of at most 2048) from the system-files archive into the
// texture bound on target 34 with its mipmaps; true when it was uploaded, false for a picture
// the upload would refuse. Nothing stays open.
bool gdi_usr_tga_load(const char* entry);
bool gdi_usr_util_load_tex(const char* entry);
// Forgets an archive that a load left open (none does: every load closes what it opened).
void gdi_usr_tga_reset(void);

// Loads one half of the splash picture (row name "splsh_scrn_top" or "splsh_scrn_bot"), the
// member that the airframe configuration names (item 6263), from the splash archive into the
// bound texture; true when uploaded. The airframe configuration cache must be loaded.
bool gdi_usr_util_load_splash(const char* row_name);

// Fills the record of texture font 0..6 (resource font cap height 7, 9, 12, 13, 15, 18, 23) and
// uploads its glyph atlas into a new texture; other indexes do nothing.
void gdi_usr_util_fnt_tex(uint32_t font, gdi_usr_fnt_rec* rec);
void gdi_usr_build_tex_font(uint32_t font, gdi_usr_fnt_rec* rec);
}

enum : uint32_t {
  GDI_USR_TEX_REC_CNT = 72,         // texture entries of the display manager's store
  GDI_USR_TEX_REC_SIZE = 24,
  GDI_USR_FNT_STORE_OFST = 1728,    // its texture fonts
  GDI_USR_TEX_VERT_MAX = 256,       // characters of one vertical text (longer texts are cut)
  GDI_USR_SLASH_ZERO_ITEM = 86,     // feature item: zeros drawn slashed
  GDI_USR_SLASHED_ZERO = 134,       // the slashed zero's glyph
};

extern "C" {
// Texture entry 0..71 of the display manager's store; null above 71 or when it is not mapped.
const uint8_t* gdi_usr_get_tex_rec(uint32_t index);
// Texture font record 0..6 of the store; null above 6 or when it is not mapped.
const gdi_usr_fnt_rec* cdp_tex_get_font(uint32_t index);
// The graphics table's names of the two store lookups above.
const uint8_t* gdi_tbl_get_tex(uint32_t index);
const gdi_usr_fnt_rec* gdi_tbl_get_tex_fnt(uint32_t index);
// Draws the text with the selection word's texture font down the screen: every character at x,
// each a line height ((top + bottom extent) x scale) below the one before; the y after the text.
// A font above 6 or an unmapped store draws nothing and answers y.
float cdp_tex_draw_str_vert(uint32_t sel, const char* text, float x, float y, float scale);
// (top + bottom extent) x scale x length; 0 for a font above 6.
float cdp_tex_str_height(uint32_t font, const char* text, float scale);
// The largest advance x scale x width factor of the text's characters; 0 for a font above 6.
float cdp_tex_str_max_width(uint32_t font, const char* text, float scale);

// The test application's names of the vertical texture-font text: the same functions.
void gdi_usr_util_build_tex_fnt(uint32_t font, gdi_usr_fnt_rec* rec);
float gdi_usr_util_draw_vstr(uint32_t sel, const char* text, float x, float y, float scale);
float gdi_usr_util_vstr_width(uint32_t font, const char* text, float scale);
float gdi_usr_util_vstr_height(uint32_t font, const char* text, float scale);
}
