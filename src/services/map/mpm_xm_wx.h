// The data-link weather layer of the map views: the product catalogue as the map reads it, the
// locked access to one product's data with its bounds, the rules that decide whether a product
// is drawn in a view, the drawing passes and the routines of the product families (rasters,
// areas and tracks, points, restrictions) with their pointer tests, the legend and the texts of
// the pointer box.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx.h"
#include "mpm.h"

// Products by their number in the catalogue.
enum : uint32_t {
  WX_NEXRAD = 0,
  WX_CVRG = 1,
  WX_ECHO = 2,
  WX_CLOUD = 3,
  WX_LTNG = 4,
  WX_CELL = 5,
  WX_SIGMET = 6,
  WX_AIRMET = 7,
  WX_METAR = 9,
  WX_SFC = 11,
  WX_CITY = 12,
  WX_FRZ = 13,
  WX_WINDS = 14,
  WX_COUNTY = 15,
  WX_CYCLONE = 16,
  WX_TFR = 17,
  WX_NEXRAD_CN = 18,
  WX_CVRG_CN = 19,
  WX_METAR_CN = 20,
  WX_WINDS_CN = 23,
  WX_PRODS = 24,
  WX_LOCK_MS = 5000,
  WX_NO_ICON = 0xFFFF,
  WX_NO_DAY = 255,
  WX_RANGE_MIN = 14,
  WX_CVRG_AT = 1817761,
  WX_CVRG_SIZE = 543600,
  WX_PERIOD_AT = 5450742,
  WX_WIND_ALT_AT = 5450743,
};

// Highlight kinds of a view's pointer highlight record.
enum : uint8_t { WX_HL_NONE = 0, WX_HL_SIGMET = 1, WX_HL_AIRMET = 2, WX_HL_TFR = 3, WX_HL_CELL = 4, WX_HL_COUNTY = 5 };

// One product's data as an access routine located it while holding the product's semaphore:
// the data and their size, and the item table (block 0) and second table (block 1) as offsets
// from the data. Every read goes through has(), so nothing is read outside the product.
struct mpm_wx_prod {
  const uint8_t* data;
  uint32_t size;
  uint32_t blk0, blk1;
  bool has(uint64_t at, uint64_t len) const { return at <= size && len <= size - at; }
  uint8_t u8(uint64_t at) const { return has(at, 1) ? data[at] : 0; }
  uint16_t u16(uint64_t at) const { return has(at, 2) ? static_cast<uint16_t>(data[at] | data[at + 1] << 8) : 0; }
  uint32_t u32(uint64_t at) const {
    return has(at, 4) ? static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                            static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24
                      : 0;
  }
  int32_t i32(uint64_t at) const { return static_cast<int32_t>(u32(at)); }
};

// The product's semaphore, reserved for the life of the guard (at most 5,000 ms of waiting).
class mpm_wx_lock {
 public:
  explicit mpm_wx_lock(uint32_t n);
  ~mpm_wx_lock();
  mpm_wx_lock(const mpm_wx_lock&) = delete;
  mpm_wx_lock& operator=(const mpm_wx_lock&) = delete;
  bool held() const { return held_; }

 private:
  uint32_t smphr_;
  bool held_;
};

// A product's age as its callback reports it: day 255 when there is no product.
struct mpm_wx_age {
  uint8_t day, hour, minute;
};

extern "C" {
// ---- status bytes (mpm_xm_wx) ----
uint8_t mpm_xm_wx_state(uint32_t n);        // read through the product-type mapping
uint8_t mpm_xm_wx_range_limit(uint32_t n);  // likewise; 29 or more reads 28
uint8_t mpm_xm_wx_valid(uint32_t n);
uint8_t mpm_xm_wx_enabled(uint32_t n);
uint8_t mpm_xm_wx_shown(uint32_t n);
bool mpm_xm_wx_online(void);
// Locates product n (the caller holds its semaphore): false without the region, data or blocks
// inside the product.
bool mpm_xm_wx_locate(uint32_t n, mpm_wx_prod* p);
// The view kinds of the layer.
bool mpm_xm_wx_page(const mpm_view* v);
bool mpm_xm_wx_ovl(const mpm_view* v);
// Products of United States sources: the centre longitude not east of the prime meridian.
bool mpm_xm_wx_us_ok(const mpm_view* v);
// The view's overlay setting of product 0, 4 or 5 (NEXRAD, lightning, cells) when its product is
// enabled; a setting that is on while its product is disabled is switched off in every view.
bool mpm_xm_wx_ovl_setting(mpm_view* v, uint32_t n);
// Whether the range and declutter rules of the view let product n be drawn.
bool mpm_xm_wx_drawn_in(mpm_view* v, uint32_t n);
// The per-view start step: the published pointer list emptied.
void mpm_xm_wx_init(void);
// Product time in seconds since 1990-01-01 from its day, hour and minute; 0 when unknown.
uint32_t mpm_xm_wx_prod_time(uint8_t day, uint8_t hour, uint8_t minute);
// The three drawing passes, the aviation-layer hooks and the highlight.
void mpm_xm_wx_draw_under(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_over(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_top(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_apt_items(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_apt_tfr(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_hilite(mpm_view* v, GFX_ctx* ctx);
// Appends the overlay icons (u16 bitmap ids) of the shown products behind *count ids of the
// list, which has room for max; *count grows by one for each.
void mpm_xm_wx_add_icons(mpm_view* v, uint16_t* icons, uint8_t* count, uint8_t max);
void mpm_xm_wx_draw_status(mpm_view* v, GFX_ctx* ctx);
// Draws one geographic cell as two filled triangles in the colour, each corner moved outwards
// by one pixel's extent.
void mpm_xm_wx_fill_cell(mpm_view* v, GFX_ctx* ctx, int32_t north, int32_t west, int32_t south, int32_t east,
                         uint16_t colour);

// One edge between two positions, clipped to the view (64-byte buffer) and drawn as a polyline
// with the canvas's current settings.
void mpm_xm_wx_edge(mpm_view* v, GFX_ctx* ctx, int32_t lat0, int32_t lon0, int32_t lat1, int32_t lon1);
// The screen point of a position.
void mpm_xm_wx_scrn(const mpm_view* v, int32_t lat, int32_t lon, int16_t* x, int16_t* y);
// A text in a font role from a point (align 0 starts there, 1 centred) with no background.
void mpm_xm_wx_text(GFX_ctx* ctx, uint32_t role, const char* text, int32_t x, int32_t y, uint16_t pen, uint8_t centred);

// ---- rasters (mpm_xm_wx_rstr) ----
// Decodes one run-length row into buf: true when the runs fill exactly cells cells; reads at
// most avail bytes.
bool mpm_xm_wx_rle_row(const uint8_t* runs, uint32_t avail, uint8_t* buf, uint32_t cells);
void mpm_xm_wx_draw_nexrad(mpm_view* v, GFX_ctx* ctx, uint32_t n);
void mpm_xm_wx_draw_coverage(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_echo_tops(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_cloud_tops(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_ltng(mpm_view* v, GFX_ctx* ctx);
bool mpm_xm_wx_echo_top_at_ptr(mpm_view* v, uint8_t* code);
bool mpm_xm_wx_cloud_top_at_ptr(mpm_view* v, uint8_t* code);
// The cloud-top colours of the 16 legend entries (2 bytes each); false when one cannot be mapped.
bool mpm_xm_wx_cloud_colours(const uint8_t* legend, uint16_t* colours);
mpm_wx_age mpm_xm_wx_rstr_age(uint32_t n);
// Geometry of a grid: row height and column width (semicircles x 65,536) and the edges.
struct mpm_wx_grid {
  int64_t h, w;
  int32_t north, south, west;
  uint16_t cols, rows;
};
void mpm_xm_wx_grid_geom(int32_t ctr_lat, int32_t ctr_lon, int32_t ref_lat, uint16_t cols, uint16_t rows,
                         uint16_t cell_m, mpm_wx_grid* g);

// ---- areas and tracks (mpm_xm_wx_area) ----
void mpm_xm_wx_draw_airmet(mpm_view* v, GFX_ctx* ctx, uint8_t hilite);
void mpm_xm_wx_draw_sigmet(mpm_view* v, GFX_ctx* ctx, uint8_t hilite);
void mpm_xm_wx_draw_county(mpm_view* v, GFX_ctx* ctx, uint8_t hilite);
void mpm_xm_wx_draw_frz_lvl(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_cyclones(mpm_view* v, GFX_ctx* ctx);
bool mpm_xm_wx_airmet_at_ptr(mpm_view* v, char* text, uint32_t size);
bool mpm_xm_wx_sigmet_at_ptr(mpm_view* v, char* text, uint32_t size);
bool mpm_xm_wx_county_at_ptr(mpm_view* v, char* text, uint32_t size);
mpm_wx_age mpm_xm_wx_area_age(uint32_t n);
// The freezing-level label collector: keeps the point (true) when it lies inside w x h, is not
// within 100 pixels across and 50 down of a kept one, and fewer than 32 are kept.
bool mpm_xm_wx_lbl_keep(int16_t* xs, int16_t* ys, uint32_t* n, int16_t x, int16_t y, int16_t w, int16_t h);

// ---- points and symbols (mpm_xm_wx_pts, mpm_xm_wx_winds_aloft) ----
// Wind-barb elements of a speed: 0 stop, 1 half barb, 2 barb, 3 pennant; five entries.
void mpm_xm_wx_barb_elems(uint8_t speed, uint8_t* elems);
void mpm_xm_wx_draw_barb(uint8_t dir, mpm_view* v, GFX_ctx* ctx, uint8_t speed, int16_t x, int16_t y);
void mpm_xm_wx_draw_winds(mpm_view* v, GFX_ctx* ctx, uint32_t n);
void mpm_xm_wx_draw_metar(mpm_view* v, GFX_ctx* ctx, uint32_t n);
bool mpm_xm_wx_metar_at_ptr(mpm_view* v);
void mpm_xm_wx_draw_cells(mpm_view* v, GFX_ctx* ctx, uint8_t hilite);
bool mpm_xm_wx_cell_at_ptr(mpm_view* v, uint8_t* rec26);
void mpm_xm_wx_draw_city_fcst(mpm_view* v, GFX_ctx* ctx);
void mpm_xm_wx_draw_sfc_anal(mpm_view* v, GFX_ctx* ctx);
mpm_wx_age mpm_xm_wx_pts_age(uint32_t n);
// The METAR entry of an airport (identifier and position) in a table of count entries: its index
// or -1.
int32_t apt_wx_find_metar(const uint8_t* tbl, uint32_t entry_size, const char* ident, int32_t lat, int32_t lon,
                          uint32_t count);
// Whether a front's points (latitude, longitude byte pairs) may be drawn.
bool mpm_xm_wx_front_ok(const uint8_t* pts, uint32_t count);

// ---- restrictions (mpm_xm_wx_tfr) ----
struct mpm_wx_tfr_info {
  char title[32];
  char eff[17];
  char exp[17];
  char floor[17];
  char ceil[17];
};
static_assert(sizeof(mpm_wx_tfr_info) == 100);
void mpm_xm_wx_draw_tfr(mpm_view* v, GFX_ctx* ctx, uint8_t hilite);
bool mpm_xm_wx_tfr_at_ptr(mpm_view* v, mpm_wx_tfr_info* info);
uint16_t mpm_xm_wx_tfr_hits(mpm_view* v, uint8_t* count);
// Converts a time text in place (buffer of size bytes).
void mpm_xm_wx_tfr_time(char* text, uint32_t size);
// Converts a floor or ceiling text in place (17 bytes).
void mpm_xm_wx_tfr_alt(char* text, bool floor);
// The radius in pixels of a circle of tenths of a nautical mile.
int32_t mpm_xm_wx_tfr_radius(const mpm_view* v, uint32_t tenths_nm);
mpm_wx_age mpm_xm_wx_tfr_age(void);

// ---- legend and pointer texts (mpm_xm_wx_lgnd) ----
// The age text of a product (text of 24 bytes) against its limit: true when stale.
bool mpm_xm_wx_prod_age(const mpm_wx_age* age, uint32_t now, uint32_t limit, char* text);
void mpm_xm_wx_prod_date_time(uint8_t day, uint8_t hour, uint8_t minute, char* date, char* time);
void mpm_xm_wx_draw_legend(mpm_view* v, GFX_ctx* ctx, uint8_t lowered);
bool mpm_xm_wx_ptr_info(mpm_view* v, GFX_ctx* ctx);
// The two pointer-box lines of a storm cell record (26 bytes).
void mpm_xm_wx_cell_text(const uint8_t* rec, char* l1, char* l2, uint32_t size);
void mpm_xm_wx_draw_precip_key(mpm_view* v, GFX_ctx* ctx, int32_t x, int32_t y);
// Height of a legend row on the weather page view.
int32_t mpm_xm_wx_row_height(uint32_t row, bool h12);
}
