// The ENGINE page of an airframe without an engine page family: the page background, a red
// cross corner to corner and "CONFIGURATION" over "INVALID" at the top centre; in the
// multi-function display it is the full page with the engine softkeys, with the title flag clear,
// and marks the engine page as shown while it is open.
#include "cdp_cnvs_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_engn_cnvs.h"
#include "cdp_pg_engn.h"
#include "cdp_skey.h"
#include "gdi_draw_util.h"
#include "gdi_pvg.h"
#include "gdi_usr.h"
#include "sys_usr.h"

namespace {

enum : uint32_t { TICK_MS = 125, TEXT_FONT = 2 };
enum : uint8_t { NO_FIELD = 255 };
constexpr uint32_t BG_COLOUR = 0xFF202020, CROSS_COLOUR = 0xFFFF0000, TEXT_COLOUR = 0xFFFFFFFF,
                   FRAME_COLOUR = 0xFFFFFFFF;
constexpr float CROSS_WIDTH = 3, TEXT_H = 12, LINE1_Y = 10, LINE2_Y = 30;
constexpr int16_t STRIP_BOX_W = 152, STRIP_BOX_H = 688;

bool in_mfd(const cdp_ctx* ctx) { return ctx->task_id == CDP_ENGN_MFD_TASK; }

// The page's background, and in the engine indication task the white-framed box of the strip.
const cdp_engn_fill BG = {BG_COLOUR};
const cdp_engn_frame STRIP_BOX = {0, 0, STRIP_BOX_W, STRIP_BOX_H, FRAME_COLOUR, 1, BG_COLOUR};
const cdp_cnvs_cmd BG_CMDS[] = {{CDP_ENGN_CNVS_FILL, 0, 0, &BG}};
const cdp_cnvs_cmd STRIP_CMDS[] = {{CDP_ENGN_CNVS_FRAME, 0, 0, &STRIP_BOX}};

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  if (in_mfd(ctx)) {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_FULL_W, CDP_ENGN_FULL_H, CDP_WND_CMP);
    SYS_set_engn_pg_full(1);
    cdp_skey_init_page(ctx, nullptr, 0, CDP_ENGN_SKEY_LVL, 1);
    ctx->app_flag = 0;   // the title flag is clear while the full page is shown
  } else {
    cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CDP_ENGN_STRIP_W, CDP_ENGN_STRIP_H, CDP_WND_CMP);
  }
  p->fld_sel = NO_FIELD;
  cdp_main_set_page_tick(ctx, p, TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw_cross(float w, float h) {
  gdi_usr_line_width(CROSS_WIDTH);
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
  gdi_usr_color_u32(CROSS_COLOUR);
  gdi_usr_begin(GDI_PRIM_LINES);
  gdi_usr_vertex3f(0, 0, 0);
  gdi_usr_vertex3f(w - 1, h - 1, 0);
  gdi_usr_vertex3f(w - 1, 0, 0);
  gdi_usr_vertex3f(0, h - 1, 0);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  gdi_usr_disable(GDI_CAP_BLEND);
  gdi_usr_line_width(1);
}

void draw(cdp_ctx* ctx, const cdp_page_inst* p) {
  static const cdp_cnvs_item ITEM = {nullptr, nullptr};
  const cdp_cnvs_cmd_list bg = {BG_CMDS, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
  cdp_cnvs_draw_cmd_list(ctx, &bg, &ITEM, -1);
  if (ctx->task_id == CDP_ENGN_STRIP_TASK) {
    const cdp_cnvs_cmd_list strip = {STRIP_CMDS, 1, cdp_engn_cnvs_cbs, CDP_CNVS_OPS, 1};
    cdp_cnvs_draw_cmd_list(ctx, &strip, &ITEM, -1);
  }
  const float w = p->w, h = p->h;
  draw_cross(w, h);
  gdi_text_plc plc = {w / 2, LINE1_Y, TEXT_FONT, TEXT_H, 0, TEXT_COLOUR, 0.5f, 0, 0};
  gdi_draw_text_pxl(&plc, "CONFIGURATION");
  plc.y = LINE2_Y;
  gdi_draw_text_pxl(&plc, "INVALID");
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_engn_invld_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  if (!p || !ctx->msg) return;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      break;
    case CDP_OP_CLOSE:
      if (!in_mfd(ctx)) break;
      SYS_set_engn_pg_full(0);
      ctx->app_flag = 1;
      break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE:
      draw(ctx, p);
      break;
    default:
      break;
  }
}
