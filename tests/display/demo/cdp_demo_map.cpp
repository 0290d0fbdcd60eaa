// The demo application's map page: a full-window page on the shared screen bitmap with the
// standard softkey rows, whose overlay keys it takes from the map view when it opens, and whose
// two map view settings (declutter level and range index) live in the per-page settings table.
// It takes the page list's start-up call once, on a scratch page, and keeps nothing from it. A map
// view field shows the map task's view in a window of the page, which keeps its last picture;
// without a map task the window is filled in display palette colour 1.
#include "cdp_demo_map.h"

#include <cstring>

#include "cdp_fld_map.h"
#include "cdp_mem.h"
#include "cdp_page_sttng.h"
#include "cdp_skey_std.h"
#include "gfx.h"
#include "res_bank.h"

namespace {

enum : uint8_t { MAP_COLOR = 3, RANGE_MAX = 27 };
enum : int16_t { LABEL_X = 2, LABEL_BASELINE = 10 };
enum : uint32_t { LABEL_CAP = 7, LABEL_STYLE = 2, LABEL_LEFT = 2, CODE_PAGE = 1252 };

// Page data of an open map page.
struct map_data {
  int8_t dcltr;       // per-page setting a
  uint8_t range;      // per-page setting b
  cdp_fld_map_state map;
};

// The map view field's window inside the page, clear of the label.
const cdp_fld_map_desc MAP_FLD = {67, DEMO_MAP_FLD_W, DEMO_MAP_FLD_H, 0, 0, {0, 0}};
const uint32_t MAP_FLD_POS = uint32_t(uint16_t(DEMO_MAP_FLD_X)) | uint32_t(uint16_t(DEMO_MAP_FLD_Y)) << 16;

void map_fld(cdp_ctx* ctx, uint16_t op) {
  auto* d = static_cast<map_data*>(ctx->cur->data);
  if (!d) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  cdp_fld_map_evnt(ctx, &MAP_FLD, &MAP_FLD_POS, &d->map, &m);
}

uint32_t g_init_calls = 0;

void draw(cdp_ctx* ctx) {
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  // The page's background around the map view field's window: the window keeps the last picture
  // that the field copied until the map task composes a new one.
  for (int32_t y = 0; y < DEMO_MAP_H; ++y) {
    uint8_t* row = s->pixels + static_cast<size_t>(y) * s->stride;
    if (y < DEMO_MAP_FLD_Y || y >= DEMO_MAP_FLD_Y + DEMO_MAP_FLD_H) {
      memset(row, MAP_COLOR, DEMO_MAP_W);
      continue;
    }
    memset(row, MAP_COLOR, DEMO_MAP_FLD_X);
    constexpr int32_t right = int32_t{DEMO_MAP_FLD_X} + DEMO_MAP_FLD_W;
    memset(row + right, MAP_COLOR, DEMO_MAP_W - right);
  }
  GFX_ctx c;
  GFX_init_ctx(&c, s, 0);
  GFX_set_clip(&c, 0, 0, DEMO_MAP_W, DEMO_MAP_H);
  c.fg_color = 0;
  c.cur_x = LABEL_X;
  c.cur_y = LABEL_BASELINE;
  GFX_text(&c, FNT_get_fnt_hdr(FNT_pick_font(CODE_PAGE, LABEL_CAP, LABEL_STYLE)), TXT_get_string(CDP_TXT_MAP), 0,
           LABEL_LEFT);
  map_fld(ctx, CDP_OP_DRAW);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  p->wnd_mode = CDP_WND_SCREEN_BM;
  p->window = ctx->stg_wnd;
  p->x = p->y = 0;
  p->w = DEMO_MAP_W;
  p->h = DEMO_MAP_H;
  cdp_main_set_page_tick(ctx, p, 0);
  auto* d = static_cast<map_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(map_data), 0));
  if (d) {
    cdp_page_sttng_get_a(demo_map_page, &d->dcltr);
    cdp_page_sttng_get_b(demo_map_page, &d->range);
    cdp_fld_map_init_nrst(&d->map);
  }
  cdp_skey_init_page(ctx, nullptr, 0, 0, 1);
}

// The overlay keys follow the view the map view field opened; without one (no map task) they keep
// their stored selections.
void sync_skeys(cdp_ctx* ctx) {
  const auto* d = static_cast<const map_data*>(ctx->cur->data);
  if (d && d->map.view_id != CDP_MAP_NO_VIEW) cdp_skey_map_sync(ctx, d->map.view_id);
}

// The range key: the next range index, kept in the page's settings.
void step_range(cdp_ctx* ctx) {
  auto* d = static_cast<map_data*>(ctx->cur->data);
  if (!d) return;
  d->range = d->range >= RANGE_MAX ? 0 : static_cast<uint8_t>(d->range + 1);
  cdp_page_sttng_set_b(demo_map_page, d->range);
}

}  // namespace

extern "C" void demo_map_page(cdp_ctx* ctx) {
  switch (ctx->msg->op) {
    case CDP_OP_INIT_CALL:
      // The start-up call: module state only, nothing from the scratch page's pool.
      ++g_init_calls;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_OPEN:
      open(ctx);
      map_fld(ctx, CDP_OP_OPEN);
      sync_skeys(ctx);
      [[fallthrough]];
    case CDP_OP_UPDATE:
    case CDP_OP_DRAW:
      draw(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_CLOSE:
      map_fld(ctx, CDP_OP_CLOSE);
      break;
    case CDP_OP_KEY: {
      const uint16_t code = static_cast<uint16_t>(ctx->msg->data[2] | ctx->msg->data[3] << 8);
      if (code == DEMO_MAP_KEY_RANGE) {
        step_range(ctx);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      } else if (code == DEMO_MAP_KEY_CLOSE) {
        cdp_main_goto_page(ctx, 1, nullptr, 0);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;   // other keys go on to the default handling
    }
    default:
      break;
  }
}

extern "C" uint32_t demo_map_init_calls(void) { return g_init_calls; }
