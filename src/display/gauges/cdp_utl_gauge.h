// The engine gauge library: the descriptor header and input record that the seven gauge types
// share, the quantity table, the zone rules, the title and readout colours by zone, and the
// drawing steps every type takes (background, title, readouts, failure cross) on the page's
// raster canvas.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"

struct cdp_ctx;
struct cdp_msg;

// The gauge descriptor of types 0x29, 0x2c, 0x39, 0x53 and 0x5c; the position word follows it.
#pragma pack(push, 1)
struct cdp_utl_gauge_desc {
  uint32_t type;
  uint32_t flags;
  int16_t w, h;
  uint8_t n;    // tick marks
  uint8_t qty;  // quantity id 0..27
  uint16_t zero;
};
#pragma pack(pop)
static_assert(sizeof(cdp_utl_gauge_desc) == 16);

enum : uint32_t {
  CDP_GAUGE_VALS = 3,
  CDP_GAUGE_NAME_LEN = 7,
  CDP_GAUGE_QTYS = 28,
  CDP_GAUGE_TXT = 48,  // room for any title: label, blank and unit text
};

// The gauge's input record, written by its page before a draw.
struct cdp_utl_gauge_rec {
  uint8_t valid[CDP_GAUGE_VALS];
  float min, max;
  float lo_warn_start, lo_warn_end, lo_caut_end;
  float norm_end, hi_caut_end, hi_warn_end;
  float step;
  uint16_t label_txt;
  uint32_t rdout_bits;
  float ptr_val[CDP_GAUGE_VALS];
  float rdout_val[CDP_GAUGE_VALS];
  char name[CDP_GAUGE_VALS][CDP_GAUGE_NAME_LEN];  // not necessarily terminated
  uint8_t forced_zone[CDP_GAUGE_VALS];
};

// Descriptor flags shared by the types.
enum : uint32_t {
  CDP_GAUGE_FORCE_MASK = 0x07,
  CDP_GAUGE_FORCED = 4,
  CDP_GAUGE_CNT_MASK = 0x18,
  CDP_GAUGE_CNT3 = 0x10,
  CDP_GAUGE_CNT2 = 0x08,
  CDP_GAUGE_TICKS = 0x40,
  CDP_GAUGE_NO_LABEL = 0x80,
  CDP_GAUGE_NAMES = 0x100,
  CDP_GAUGE_BKGD = 0x200,
  CDP_GAUGE_SCALE_LBLS = 0x400,
  CDP_GAUGE_RDOUTS = 0x800,
  CDP_GAUGE_UNIT = 0x1000,
  CDP_GAUGE_NO_CAUT = 0x2000,
  CDP_GAUGE_LBL_TXT = 0x4000,
  CDP_GAUGE_OWN_STEP = 0x8000,
  // The first value's name (a cylinder's number) follows the label after a blank, in place of the
  // pointer letter that flag 0x100 draws: for a gauge that shows one of several cylinders.
  CDP_GAUGE_NAME_IN_TITLE = 0x80000,
};

// Zones of a value.
enum : uint8_t {
  CDP_GAUGE_ZONE_NONE = 0,
  CDP_GAUGE_ZONE_NORM = 1,
  CDP_GAUGE_ZONE_CAUT = 2,
  CDP_GAUGE_ZONE_WARN = 3,
};

// Unit kinds of the quantity table that are not quantity kinds.
enum : int16_t {
  CDP_GAUGE_UNIT_NONE = -1,
  CDP_GAUGE_UNIT_RDOUT = -2,
};

// A row of the quantity table.
struct cdp_utl_gauge_qty_row {
  const char* label;
  float step;
  uint16_t scale_word, rdout_word;
  uint8_t width, decimals;
  int16_t unit_kind;  // a quantity kind, or one of the two above
};

// What one gauge type draws: the whole gauge, and the parts that follow the flash phase.
struct cdp_utl_gauge_ops {
  void (*draw)(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r);
  void (*draw_flash)(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, int16_t x, int16_t y, const cdp_utl_gauge_rec* r);
  void (*open)(cdp_utl_gauge_rec* r);  // after the readouts were set; may be null
};

extern "C" {
extern const cdp_utl_gauge_qty_row cdp_utl_gauge_qty[CDP_GAUGE_QTYS];

// The values the gauge shows: 1, 2 or 3 by the flags.
uint32_t cdp_utl_gauge_val_cnt(const cdp_utl_gauge_desc* d);
// A value that can be shown: valid flag set, its values and the scale finite.
bool cdp_utl_gauge_val_ok(const cdp_utl_gauge_rec* r, uint32_t i);
uint8_t cdp_utl_gauge_get_zone(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, uint32_t i);
// The largest zone of the gauge's values.
uint8_t cdp_utl_gauge_max_zone(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r);
int16_t cdp_utl_gauge_val_to_y(const int16_t* pos, const cdp_utl_gauge_rec* r, const cdp_utl_gauge_desc* d, float v);

// Texts into out[CDP_GAUGE_TXT]: the label, the unit text of a quantity, the title.
void cdp_utl_gauge_get_label(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out);
void cdp_utl_gauge_get_unit(uint32_t qty, char* out);
// False (and nothing to draw) when the flags ask for no title.
bool cdp_utl_gauge_title_text(const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, char* out);

// Field codes of titles and readouts by zone and flash phase.
uint32_t cdp_utl_gauge_title_code(uint8_t zone, bool flash_on);
uint32_t cdp_utl_gauge_rdout_code(uint8_t zone, bool flash_on);
// Value-field descriptors of a quantity's readout and scale labels; false for an id above 27.
bool cdp_utl_gauge_rdout_desc(uint32_t qty, cdp_fld_num_desc* out);
bool cdp_utl_gauge_scale_desc(uint32_t qty, cdp_fld_num_desc* first, cdp_fld_num_desc* second);

// ---- drawing steps on the page's canvas ----
void cdp_utl_gauge_fill_bkgd(cdp_ctx* ctx, int16_t w, int16_t h, const int16_t* pos);
// The title at (x, y) in the code of the gauge's largest zone.
void cdp_utl_gauge_draw_title(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, int16_t x,
                              int16_t y);
// A text field of the code, and a value field of the descriptor, at (x, y).
void cdp_utl_gauge_draw_text(cdp_ctx* ctx, uint32_t code, const char* text, int16_t x, int16_t y);
void cdp_utl_gauge_draw_value(cdp_ctx* ctx, const cdp_fld_num_desc* nd, float value, int16_t x, int16_t y);
// Readout i at (x, y) in its zone's code; the invalid form for a value that cannot be shown.
void cdp_utl_gauge_draw_rdout(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r, uint32_t i,
                              int16_t x, int16_t y);
// The band strips of a vertical scale: filled rectangles of the width at column x, each from the
// row of its band's upper bound to that of its lower bound (no caution bands with flag 0x2000).
void cdp_utl_gauge_draw_bands(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r,
                              const int16_t* pos, int16_t x, int16_t width);
// Box code and colour of bars and pointers by zone (normal white, caution yellow, warning red).
uint16_t cdp_utl_gauge_bar_code(uint8_t zone);
uint32_t cdp_utl_gauge_zone_clr(uint8_t zone);
// The value clamped to the scale.
float cdp_utl_gauge_clamp(const cdp_utl_gauge_rec* r, float v);
// The red failure cross over the rectangle from corner (x1, y1) to (x2, y2), its diagonals
// inset by 3 pixels in a 3 x 3 pen; the canvas's pen and colours are kept.
void cdp_fld_draw_fail_x_2d(cdp_ctx* ctx, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// The messages every gauge type takes: open copies the pointer values to the readouts, draw and
// update draw the gauge, the flash phases redraw the flashing parts; the answer is always 1. A
// descriptor of an unknown quantity or a missing record draws nothing.
uint32_t cdp_utl_gauge_run(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg,
                           const cdp_utl_gauge_ops* ops);
}
