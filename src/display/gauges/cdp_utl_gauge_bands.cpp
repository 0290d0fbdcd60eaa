// The band strips of the vertical gauges and the zone's bar colours: caution and warning bands
// below and above the normal band, each a filled strip between the rows of its bounds.
#include "cdp_fld_pal.h"
#include "cdp_utl_gauge.h"

namespace {
// Paints the coloured strips of a vertical scale and maps a value's zone to a colour.
// cdp_utl_gauge_draw_bands hands pairs of limits from the record to strip, which turns them into
// rows and fills what lies between. The other functions are plain lookups on their arguments,
// where a zone that is neither warning nor caution gets the normal colour.
constexpr uint32_t RED = 8, YELLOW = 11, GREEN = 4, WHITE = 15;
constexpr uint16_t BAR_NORM = 0x9EF, BAR_CAUT = 0x96B, BAR_WARN = 0x908;

void strip(cdp_ctx* ctx, const int16_t* pos, const cdp_utl_gauge_rec* r, const cdp_utl_gauge_desc* d, int16_t x,
           int16_t width, float lo, float hi, uint32_t colour) {
  const int16_t top = cdp_utl_gauge_val_to_y(pos, r, d, hi), bottom = cdp_utl_gauge_val_to_y(pos, r, d, lo);
  // Rows grow downwards, so the higher value has the smaller row. With hi at row 40 and lo at row
  // 60 the strip takes 20 rows from row 40 and leaves row 60 to the band below; equal or reversed
  // bounds paint nothing.
  if (bottom <= top) return;
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_set_fill(c, cdp_fld_pal(colour), cdp_fld_pal(colour));
  GFX_fill_rect(c, x, top, width, int16_t(bottom - top));
}
}  // namespace

extern "C" void cdp_utl_gauge_draw_bands(cdp_ctx* ctx, const cdp_utl_gauge_desc* d, const cdp_utl_gauge_rec* r,
                                         const int16_t* pos, int16_t x, int16_t width) {
  if (!ctx || !d || !r || !pos) return;
  cdp_fld_cnvs_keep keep(&ctx->cnvs);
  const bool caut = !(d->flags & CDP_GAUGE_NO_CAUT);
  if (caut) strip(ctx, pos, r, d, x, width, r->lo_warn_end, r->lo_caut_end, YELLOW);
  strip(ctx, pos, r, d, x, width, r->lo_warn_start, r->lo_warn_end, RED);
  if (caut) strip(ctx, pos, r, d, x, width, r->norm_end, r->hi_caut_end, YELLOW);
  strip(ctx, pos, r, d, x, width, r->hi_caut_end, r->hi_warn_end, RED);
  strip(ctx, pos, r, d, x, width, r->lo_caut_end, r->norm_end, GREEN);
}

extern "C" uint16_t cdp_utl_gauge_bar_code(uint8_t zone) {
  return zone == CDP_GAUGE_ZONE_WARN ? BAR_WARN : zone == CDP_GAUGE_ZONE_CAUT ? BAR_CAUT : BAR_NORM;
}
extern "C" uint32_t cdp_utl_gauge_zone_clr(uint8_t zone) {
  return zone == CDP_GAUGE_ZONE_WARN ? RED : zone == CDP_GAUGE_ZONE_CAUT ? YELLOW : WHITE;
}
// A NaN fails both comparisons and comes back unchanged.
extern "C" float cdp_utl_gauge_clamp(const cdp_utl_gauge_rec* r, float v) {
  if (!r) return v;
  return v < r->min ? r->min : v > r->max ? r->max : v;
}
