// The VIDEO TEST page ("VIDEO INPUT"): the video input shown in its window field with its
// settings; a changed setting is passed to the kernel's video input, which the page's close
// switches off.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_fld.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_test_video";

enum : uint32_t { TITLE_STYLE = 0x918F, LBL_STYLE = 0x0426, VAL_STYLE = 0x201026, LIST_STYLE = 0x1026, FLD_SRC = 0, FLD_VIDEO = 1 };
enum : uint16_t { OP_CHOICE = 0x8047, OP_CLOSE = 0x8019 };

const char* const SOURCES[4] = {"INPUT 1", "INPUT 2", "NO INPUT", ""};

#pragma pack(push, 1)
struct fields {
  cdp_fld_pick_list_desc src;
  uint32_t src_pos;
  uint32_t video;
  uint32_t video_pos;
  uint32_t end;
};
#pragma pack(pop)

cfg_vid_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_vid_page*>(ctx->cur->data) : nullptr; }

const fields* flds(const cfg_vid_page* d) { return reinterpret_cast<const fields*>(d->fields); }

// A message for the video field alone.
uint32_t to_video(cdp_ctx* ctx, cfg_vid_page* d, const cdp_msg* m) {
  const fields* f = flds(d);
  return cfg_fld_video_evnt(ctx, &f->video, &f->video_pos, &d->video, m);
}
uint32_t to_video(cdp_ctx* ctx, cfg_vid_page* d, uint16_t op) {
  cdp_msg m{};
  m.op = op;
  m.page = cdp_main_page_ref(ctx->cur);
  return to_video(ctx, d, &m);
}

void draw(cdp_ctx* ctx, cfg_vid_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    cfg_pg_clear(ctx);
    cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "VIDEO INPUT", 0);
    cfg_pg_draw_box(ctx, 19, 32, 986, 121, "VIDEO SETTINGS");
    cfg_pg_draw_text(ctx, 38, 63, LBL_STYLE, "VIDEO SOURCE", 0);
    cfg_pg_draw_text(ctx, 38, 81, LBL_STYLE, "VIDEO STANDARD", 0);
    cfg_pg_draw_text(ctx, 284, 63, LBL_STYLE, "BRIGHTNESS", 0);
    cfg_pg_draw_text(ctx, 284, 81, LBL_STYLE, "CONTRAST", 0);
    cfg_pg_draw_text(ctx, 284, 99, LBL_STYLE, "SATURATION", 0);
    cfg_pg_draw_text(ctx, 530, 63, LBL_STYLE, "VIDEO X", 0);
    cfg_pg_draw_text(ctx, 530, 81, LBL_STYLE, "VIDEO WIDTH", 0);
    cfg_pg_draw_text(ctx, 530, 99, LBL_STYLE, "VIDEO Y", 0);
    cfg_pg_draw_text(ctx, 530, 117, LBL_STYLE, "VIDEO HEIGHT", 0);
    p->full_fill = 0;
  }
  const cfg_video_sttng& s = d->video.now;
  const int32_t vals[7] = {s.level[0], s.level[1], s.level[2], s.x, s.w, s.y, s.h};
  const int16_t xs[7] = {434, 434, 434, 680, 680, 680, 680}, ys[7] = {63, 81, 99, 63, 81, 99, 117};
  for (int k = 0; k < 7; ++k) {
    char v[16];
    snprintf(v, sizeof v, "%d", int(vals[k]));
    cfg_pg_draw_text(ctx, xs[k], ys[k], VAL_STYLE, v, 80);
  }
  cfg_pg_draw_text(ctx, 188, 87, VAL_STYLE, "NTSC", 80);
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_vid_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_vid_page), 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  auto* f = reinterpret_cast<fields*>(d->fields);
  static_assert(sizeof(fields) <= sizeof d->fields);
  f->src.type = 0x42;
  f->src.style = LIST_STYLE;
  f->src.box_w = 90;
  f->src.cnt = 3;
  f->src.items = SOURCES;
  f->src_pos = uint32_t(188) | uint32_t(69) << 16;
  f->video = CFG_FLD_VIDEO;
  f->video_pos = uint32_t(152) | uint32_t(203) << 16;
  f->end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_SRC] = &d->src;
  p->fld_state[FLD_VIDEO] = &d->video;
  to_video(ctx, d, CDP_OP_OPEN);
  d->src = d->video.now.source;
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_vid_page* d) {
  const uint16_t before = d->src;
  cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (d->src > 2 || !d->video.now.src_enbl[d->src]) {
    // An input this unit does not have: reported, the setting stays.
    if (d->src != before) UTL_rpt_err(SRC, __LINE__, 0, "video source not present");
    d->src = before;
    return;
  }
  d->video.now.source = uint8_t(d->src);
  to_video(ctx, d, CDP_OP_UPDATE);   // applied when a setting changed
}

}  // namespace

extern "C" void cdp_pg_test_video_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_vid_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      ctx->cur->full_fill = 1;
      draw(ctx, d);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      to_video(ctx, d, CDP_OP_UPDATE);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      // The video field first; what it leaves goes to the selected field.
      if (to_video(ctx, d, ctx->msg) == CDP_FLD_TAKEN) {
        ctx->dspch_state = CDP_DSPCH_HANDLED;
        cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      } else {
        ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
      }
      break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT:
      // The page asks nothing: an answer is reported and changes nothing.
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      UTL_rpt_err(SRC, __LINE__, 0, "answer without a question");
      break;
    case OP_CLOSE:
      to_video(ctx, d, OP_CLOSE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
