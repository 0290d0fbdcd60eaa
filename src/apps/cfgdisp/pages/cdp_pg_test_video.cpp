// The VIDEO TEST page ("VIDEO INPUT"): the video input shown in its window field with its
// settings; a changed setting is passed to the kernel's video input, which the page's close
// switches off.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_int.h"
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

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x0426,
  LIST_STYLE = 0x1026,
  NUM_KIND = 8,   // a plain number: no unit, no conversion
  FLD_SRC = 0,
  FLD_STD = 1,
  FLD_ENT = 2,
  FLD_VIDEO = FLD_ENT + CFG_VID_ENTRIES,
  FLDS = FLD_VIDEO + 1,
  MODES = 4,
};
enum : uint16_t { OP_CHOICE = 0x8047, OP_CLOSE = 0x8019 };

const char* const SOURCES[4] = {"INPUT 1", "INPUT 2", "NO INPUT", ""};
// The video standards of the kernel's video input, by their mode numbers.
const char* const STANDARDS[MODES] = {"MODE 0", "MODE 1", "MODE 2", "MODE 3"};

// Where the entries stand, in the order of the page data's settings.
struct spot {
  int16_t x, y;
};
constexpr spot ENT_POS[CFG_VID_ENTRIES] = {{434, 69}, {434, 87}, {434, 105}, {680, 69}, {680, 87}, {680, 105}, {680, 123}};

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
struct fields {
  list_fld src, std;
  int_fld ent[CFG_VID_ENTRIES];
  uint32_t video;
  uint32_t video_pos;
  uint32_t end;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

cfg_vid_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_vid_page*>(ctx->cur->data) : nullptr; }

const fields* flds(const cfg_vid_page* d) { return reinterpret_cast<const fields*>(d->fields); }

// The settings as the entries show them, from the video field's own (its keys move and scale the
// picture); an entry being edited keeps its text.
void settings_to_entries(cfg_vid_page* d, uint8_t editing) {
  const cfg_video_sttng& s = d->video.now;
  const int32_t v[CFG_VID_ENTRIES] = {s.level[0], s.level[1], s.level[2], s.x, s.w, s.y, s.h};
  for (uint32_t k = 0; k < CFG_VID_ENTRIES; ++k)
    if (editing != FLD_ENT + k) d->ent[k] = v[k];
  d->std = s.mode;
}

// An accepted entry into the video field's settings, within its range.
void entry_to_settings(cfg_vid_page* d, uint32_t k) {
  cfg_video_sttng& s = d->video.now;
  const int32_t lim = k < CFG_VID_LEVELS ? int32_t(CFG_VID_LEVEL_MAX) : int32_t(CFG_VID_GEOM_MAX);
  const int32_t lo = k < CFG_VID_LEVELS ? 0 : -lim;
  int32_t v = d->ent[k] < lo ? lo : d->ent[k] > lim ? lim : d->ent[k];
  d->ent[k] = v;
  switch (k) {
    case 0: case 1: case 2: s.level[k] = uint8_t(v); break;
    case 3: s.x = v; break;
    case 4: s.w = v; break;
    case 5: s.y = v; break;
    default: s.h = v; break;
  }
}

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

void draw(cdp_ctx* ctx) {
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
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_vid_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_vid_page), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  auto* f = reinterpret_cast<fields*>(d->fields);
  static_assert(sizeof(fields) <= sizeof d->fields);
  f->src.d = {0x42, LIST_STYLE, 0, 0, 90, 3, 0, SOURCES, 0};
  f->src.pos = pos_word(188, 69);
  f->std.d = {0x42, LIST_STYLE, 0, 0, 90, MODES, 0, STANDARDS, 0};
  f->std.pos = pos_word(188, 87);
  for (uint32_t k = 0; k < CFG_VID_ENTRIES; ++k) {
    int_fld& e = f->ent[k];
    const bool level = k < CFG_VID_LEVELS;
    e.d.base = {0x52, LIST_STYLE, uint16_t(uint32_t{NUM_KIND} | uint32_t{CDP_INT_NO_UNIT} | (level ? 0u : uint32_t{CDP_INT_SIGNED})),
                uint8_t(level ? 3 : 5), 0, 70, {}};
    e.d.min = level ? 0 : -int32_t(CFG_VID_GEOM_MAX);
    e.d.max = level ? int32_t(CFG_VID_LEVEL_MAX) : int32_t(CFG_VID_GEOM_MAX);
    e.d.step = 1;
    e.pos = pos_word(ENT_POS[k].x, ENT_POS[k].y);
  }
  f->video = CFG_FLD_VIDEO;
  f->video_pos = pos_word(152, 203);
  f->end = CDP_FLD_LIST_END;
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[FLD_SRC] = &d->src;
  p->fld_state[FLD_STD] = &d->std;
  for (uint32_t k = 0; k < CFG_VID_ENTRIES; ++k) p->fld_state[FLD_ENT + k] = &d->ent[k];
  p->fld_state[FLD_VIDEO] = &d->video;
  to_video(ctx, d, CDP_OP_OPEN);
  d->src = d->video.now.source;
  settings_to_entries(d, CDP_FLD_NONE);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_vid_page* d) {
  const uint8_t sel = ctx->cur->fld_sel;
  const uint16_t before = d->src, std_before = d->std;
  cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == FLD_STD) {
    if (d->std >= MODES) {
      UTL_rpt_err(SRC, __LINE__, 0, "video standard");
      d->std = std_before;
      return;
    }
    d->video.now.mode = uint8_t(d->std);
  } else if (d->src > 2 || !d->video.now.src_enbl[d->src]) {
    // An input this unit does not have: reported, the setting stays.
    if (d->src != before) UTL_rpt_err(SRC, __LINE__, 0, "video source not present");
    d->src = before;
    return;
  } else {
    d->video.now.source = uint8_t(d->src);
  }
  to_video(ctx, d, CDP_OP_UPDATE);   // applied when a setting changed
}

// A key: the video field first; what it leaves goes to the selected field, whose accepted
// entry becomes the setting.
void key(cdp_ctx* ctx, cfg_vid_page* d) {
  cdp_page_inst* p = ctx->cur;
  if (to_video(ctx, d, ctx->msg) == CDP_FLD_TAKEN) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = r;
  if (r == CDP_FLD_ENTERED && sel >= FLD_ENT && sel < FLD_VIDEO) {
    entry_to_settings(d, sel - FLD_ENT);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  }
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
      draw(ctx);
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      to_video(ctx, d, CDP_OP_UPDATE);
      settings_to_entries(d, ctx->cur->fld_sel);
      draw(ctx);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY: key(ctx, d); break;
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
