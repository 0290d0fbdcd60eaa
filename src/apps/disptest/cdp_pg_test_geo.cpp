// The GEO TEST page: on ENT one pass over the grid conversions (zones of points outside the
// grids, the column-letter tables, a grid record converted with a semi-major axis of 0, a point
// just south of the equator and two points far outside every range), with the equator-edge
// point's grid record as its result line. A second ENT clears the page.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_pg_test_geo.h"
#include "disptest.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  TICK_MS = 50,
  FONT = 14,
  CLR_GROUND = 0,
  CLR_TEXT = 16,
  FILL_SOLID = 3,
  FLAG_CENTRE = 1,
  FLAG_LEFT = 2,
  LINE_SIZE = 100,
};
constexpr float SMAX_DEFAULT = 6378140.0f;

int32_t* g_state;

// Latitude and longitude to the transverse Mercator grid, whatever the latitude.
void to_grid(double lat, double lon, geo_grid* g) {
  const double posn[2] = {lat, lon};
  geo_utm_fwd(posn, g);
}

// A grid record to latitude and longitude: zone 0 is the polar grid.
void from_grid(const geo_grid* g, double* posn) {
  if (g->zone == 0)
    geo_ups_inv(g, posn);
  else
    geo_utm_inv(g, posn);
}

void text(GFX_ctx* c, const uint8_t* font, const char* t, int16_t x, int16_t y, uint8_t flags) {
  if (!font) return;
  c->fg_color = CLR_TEXT;
  c->bg_color = CLR_GROUND;
  c->cur_x = x;
  c->cur_y = y;
  GFX_text(c, font, t, 0, flags);
}

void draw(cdp_ctx* ctx, bool run) {
  GFX_ctx* c = &ctx->cnvs;
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  c->fill_mode = FILL_SOLID;
  c->bg_color = CLR_GROUND;
  c->fill_fg = CLR_GROUND;
  GFX_fill_rect(c, 0, 0, TST_PAGE_W, TST_PAGE_H);
  text(c, font, "GEO Test Page", TST_PAGE_W / 2, 40, FLAG_CENTRE);
  if (!run) {
    text(c, font, "Press ENTER to test.", 0, 150, FLAG_LEFT);
  } else {
    tst_geo_pass pass;
    char line[LINE_SIZE];
    geo_test_pass(&pass, line, sizeof line);
    text(c, font, line, 0, 175, FLAG_LEFT);
    text(c, font, "Testing complete. Press ENTER to clear test.", 0, 200, FLAG_LEFT);
  }
  c->dirty = 1;
}

void key(cdp_ctx* ctx, int32_t* state) {
  if (utl_get_le16(ctx->msg->data + (CDP_MSG_KEY_CODE - 8)) != TST_KEY_ENT) return;
  *state = *state + 1 > TST_GEO_SHOWN ? TST_GEO_WAIT : *state + 1;
}

}  // namespace

extern "C" {

const int32_t* cdp_pg_test_geo_state(void) { return g_state; }

void geo_test_pass(tst_geo_pass* out, char* line, uint32_t size) {
  if (!out) return;
  memset(out, 0, sizeof *out);
  const double zone_pts[2][2] = {{-2.0, -3.24}, {4.0, 4.0}};
  for (int i = 0; i < 2; ++i) geo_utm_zone(zone_pts[i], &out->zone[i], &out->band[i], nullptr);
  out->utm_col_idx = geo_ltr24_idx('I');
  out->ups_col_idx = geo_ltr18_idx('I');
  out->ups_col_lo = geo_ltr18(-1);
  out->ups_col_hi = geo_ltr18(18);
  // A zero axis must not divide by zero; the axis is set back afterwards (to the system's
  // default when it was 0 already).
  const float smax = SYS_get_geo_smax();
  SYS_set_geo_smax(0.0f);
  geo_grid degenerate{};
  degenerate.band = 'A';
  from_grid(&degenerate, out->degenerate);
  out->smax_after = smax != 0.0f ? smax : SMAX_DEFAULT;
  SYS_set_geo_smax(out->smax_after);
  to_grid(-3.9498788140213e-9, -1.0629966017324, &out->edge);
  if (line) snprintf(line, size, "Northing = %f Easting = %f letter = %c", out->edge.nrth, out->edge.east, out->edge.band);
  to_grid(5.0, 5.0, &out->outside[0]);
  to_grid(-5.0, -5.0, &out->outside[1]);
}

void cdp_pg_test_geo_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* state = p ? static_cast<int32_t*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (!p) break;
      state = static_cast<int32_t*>(cdp_main_alloc_page_data(ctx, p, sizeof(int32_t), 0));
      g_state = state;
      if (state) *state = TST_GEO_WAIT;
      p->fld_sel = CDP_FLD_NONE;
      cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, TST_PAGE_W, TST_PAGE_H, CDP_WND_SCREEN_BM);
      cdp_pg_set_updt_period(ctx, p, TICK_MS);
      cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      break;
    case CDP_OP_KEY:
      if (state) key(ctx, state);
      break;
    case CDP_OP_UPDATE:
      if (!state || *state == TST_GEO_SHOWN || !cdp_cnvs_utl_sel_page(ctx, p)) break;
      draw(ctx, *state == TST_GEO_RUN);
      if (*state == TST_GEO_RUN) *state = TST_GEO_SHOWN;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      if (state == g_state) g_state = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
