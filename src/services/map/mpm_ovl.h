// The map's overlays that other modules of the task call: the terrain and obstacle overlay, the
// terrain legends and the terrain-awareness annunciations, the lightning overlay, the setting
// writers and the small text helpers the overlays share.
#pragma once
#include <cstdint>

#include "mpm.h"
#include "mpm_utl.h"
#include "tdb_taws.h"

struct mpm_ptr_item;

enum : uint32_t {
  MPM_OBST_BUF = 32,
  MPM_TAWS_NO_ELEV = 32769,
  MPM_TAWS_LAYERS = 8,
  MPM_UNITS_FT = 12,
  MPM_UNITS_M = 29,
};

extern "C" {
// The overlays' start with the drawing task: colours, legend and traffic state.
void mpm_ovl_start(void);

// ---- text helpers (mpm_ovl) ----
// The helpers take a font role of the map's font tables, or a font by its number with this flag.
enum : uint32_t { MPM_OVL_FONT_NO = 0x100 };
int32_t mpm_ovl_text_width(uint32_t role, const char* text);
int32_t mpm_ovl_font_height(uint32_t role);
int32_t mpm_ovl_font_ascent(uint32_t role);
// Draws the text in a font role without background: flags 0 starts at x, 1 centres on x,
// 2 ends at x; y is the baseline.
void mpm_ovl_text(GFX_ctx* c, uint32_t role, const char* text, int32_t x, int32_t y, uint16_t colour, uint8_t align);
void mpm_ovl_fill_rect(GFX_ctx* c, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour);
void mpm_ovl_line(GFX_ctx* c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t colour);

// ---- terrain and obstacles (mpm_taws) ----
// Takes the aircraft's GPS altitude for the overlays (each drawing takes it too).
void mpm_taws_set_alt(float alt, uint8_t valid);
void mpm_taws_init_colors(void);
uint8_t mpm_taws_elev_color(int16_t elev);
bool mpm_taws_is_active(const mpm_view* v);
uint8_t mpm_taws_level(const mpm_view* v);
uint8_t mpm_taws_alt_thrsh(void);
uint32_t mpm_taws_get_elev(tdb_elev_pt* buf, int32_t lat, int32_t lon);
mpm_view* mpm_taws_clr_flags(mpm_view* v);
uint16_t mpm_taws_obst_sym(float alt, const tdb_obst_out* o);
uint32_t mpm_taws_obst_name(const tdb_obst_out* o);
int32_t mpm_taws_round_alt(float metres, uint8_t units);
void mpm_taws_draw_apt_terrain(mpm_view* v, uint32_t apt);
bool mpm_taws_find_obst_at(mpm_view* v, const mpm_scrn* ptr, mpm_ptr_item* out);
// The highest and lowest painted elevation of a view's last terrain painting (metres).
void mpm_taws_painted(const mpm_view* v, int16_t* hi, int16_t* lo);
// Nothing painted yet (a view opened).
void mpm_taws_view_init(const mpm_view* v);
// The terrain page's arc radii (pixels) at the view's range index: the index, 0 when no arc.
uint32_t mpm_taws_arc_radii(const mpm_view* v, int32_t* outer, int32_t* inner);
// The "GPS ALT" box's value: the rounded altitude with its unit glyph.
void mpm_taws_gps_alt_txt(float metres, char out[16]);
// Obstacles drawn by the last obstacle pass (for the tests and the legend).
uint32_t mpm_taws_obst_drawn(void);

// ---- terrain legends and annunciations (mpm_taws_lgnd) ----
void mpm_taws_draw_status(GFX_ctx* c, mpm_view* v);
void mpm_taws_lgnd_init(void);
void mpm_taws_bld_legend_colors(void);
void mpm_draw_title_bar(mpm_view* v, GFX_ctx* c);
// The row of the altitude scale at an altitude in feet, in ninths of a row (0 the scale bottom).
int32_t mpm_taws_scale_place(float feet, int32_t row_h);
// The centre of a relative terrain legend label given at x: moved left, as far as its text in the
// legend's font must, to end clear of the outline of the bars at bar_x.
int32_t mpm_taws_rel_lbl_x(int32_t x, int32_t bar_x, const char* text);

// ---- annunciations (mpm_annc) ----
uint32_t mpm_orient_box_txt(const mpm_view* v);
void mpm_ptr_dist_txt(float metres, uint8_t units, char out[8]);
void mpm_dur_txt(float seconds, char out[16]);
// The name of a pointer item: an item of kind 4 takes the name its map feature has in the map
// database (text query 24, at most 71 characters; nothing when the query fails), any other its own
// name field; "UNKNOWN" shows as no name.
void mpm_item_name_txt(const mpm_ptr_item* it, char* out, uint32_t size);
// The banner's texts of an airspace: its second text, its name with its type's name (at most 35
// characters), its ceiling and floor. False without the airspace.
struct mpm_ptr_asp_txt {
  char ctrl[32];
  char name[36];
  char ceil[24];
  char flr[24];
};
bool mpm_ptr_asp_txts(uint32_t a, mpm_ptr_asp_txt* out);
void mpm_draw_dur_lbl(mpm_view* v, GFX_ctx* c, float seconds, const mpm_scrn* pt, int32_t dist);

// ---- top-of-descent marker (mpm_tod) ----
void mpm_tod_lbl_pt(int32_t rotation, float dir, int16_t x, int16_t y, int16_t* lx, int16_t* ly);

// ---- terrain-awareness debug table (mpm_taws_dbg) ----
void mpm_taws_dbg_set(const mpm_view* v, uint8_t on);
bool mpm_taws_dbg_shown(const mpm_view* v);
// The table's rows {name, value} in drawing order, rules as {"-", ""}: the number of rows.
uint32_t mpm_taws_dbg_rows(char rows[][2][48], uint32_t max);

// ---- setting writers (mpm_wr_setting) ----
// The new value's low bytes under the tag with its size: the write's result (0 stored); a tag
// that is no single map setting writes nothing.
uint32_t mpm_wr_setting(uint32_t tag, uint32_t value);
uint32_t mpm_wr_setting_size(uint32_t tag);   // 0 for a tag that is no single map setting
uint32_t mpm_wr_setting_ch57(const uint8_t* rec);
}
