// The fallback page of the engine strip: the page of every airframe that has no engine page in
// this application. A background, a frame round the canvas, "CONFIGURATION" over "INVALID" and a
// failure cross, on the small strip or, on the large displays outside system state 1, the whole
// 279 x 742 canvas.
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_txt.h"
#include "cdp_utl_gauge.h"
#include "engdisp_p.h"
#include "sys_usr.h"

namespace {

enum : uint32_t {
  TYPE_WNDW = 0x32,
  TYPE_BOX_PAL = 0x4C,
  TYPE_TEXT = 0x54,
  BG_CODE = 12,
  FRAME_STYLE = 0x098F,
  TEXT_STYLE = 0x898F,
  SYS_STATE_PFD = 1,
};

constexpr uint32_t at(int16_t x, int16_t y) { return static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 | static_cast<uint16_t>(x); }

#pragma pack(push, 1)
struct layout {
  cdp_fld_wndw_desc bg;
  uint32_t bg_pos;
  cdp_fld_box_desc frame;
  uint32_t frame_pos;
  uint32_t line1_type, line1_style, line1_w;
  uint32_t line1_pos;
  uint32_t line2_type, line2_style, line2_w;
  uint32_t line2_pos;
  uint32_t end;
};
#pragma pack(pop)

constexpr layout make_layout(int16_t w, int16_t h, int16_t text_x) {
  return {{TYPE_WNDW, BG_CODE, {}},
          at(0, 0),
          {TYPE_BOX_PAL, static_cast<int16_t>(w + 1), static_cast<uint16_t>(h + 2), FRAME_STYLE, {}},
          at(-1, -1),
          TYPE_TEXT, TEXT_STYLE, 0, at(text_x, 30),
          TYPE_TEXT, TEXT_STYLE, 0, at(text_x, 46),
          CDP_FLD_LIST_END};
}

struct canvas {
  int16_t w, h;
};
constexpr canvas SMALL = {151, 686}, LARGE = {279, 742};
constexpr layout SMALL_LAYOUT = make_layout(SMALL.w, SMALL.h, 75);
constexpr layout LARGE_LAYOUT = make_layout(LARGE.w, LARGE.h, 139);

char g_line1[] = "CONFIGURATION";
char g_line2[] = "INVALID";
void* const STATES[] = {nullptr, nullptr, g_line1, g_line2};

bool large(const cdp_ctx* ctx) { return ctx->dspl_size != 0; }

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  const canvas& c = large(ctx) ? LARGE : SMALL;
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, c.w, c.h, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, EIS_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx) {
  const bool big = SYS_get_state() != SYS_STATE_PFD && large(ctx);
  const canvas& c = big ? LARGE : SMALL;
  cdp_fld_draw_all(ctx, ctx->msg, big ? &LARGE_LAYOUT : &SMALL_LAYOUT, STATES, nullptr, CDP_FLD_NONE);
  cdp_fld_draw_fail_x_2d(ctx, 0, 0, static_cast<int16_t>(c.w - 1), static_cast<int16_t>(c.h - 1));
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Ops other than open and draw are left to the framework.
extern "C" void cdp_pg_eis_fallback_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  if (!p || !ctx->msg) return;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      draw(ctx);
      break;
    default:
      break;
  }
}
