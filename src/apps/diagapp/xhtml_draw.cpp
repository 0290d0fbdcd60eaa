// The diagnostics page's drawing: every laid-out item becomes the descriptor of its field type
// and is drawn by that type's handler, in the window of the page frame it belongs to. The fills,
// lines, texts, cell texts and lists are the framework's fields; the boxed label (89) and the key
// slot (99) are this build's own.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "xhtml_draw.h"

namespace {

enum : uint8_t { LBL_OUTLINE = 1, LBL_FILLED = 2, LINE_ABS = 0x20 };
enum : uint32_t { LBL_TEXT_INSET = 6, ONE_LINE_MAX = 127 };

// The framework's types this build draws with or that its pages may use, besides its own two.
const uint32_t FRAMEWORK_TYPES[] = {7,  8,  19, 20, 24, 31, 32, 40, 42, 46, 47, 48, 50, 52, 53, 54, 55, 58,
                                    59, 60, 61, 64, 65, 66, 70, 71, 72, 76, 79, 84, 85, 86, 87, 88, 101, 102};
static_assert(sizeof FRAMEWORK_TYPES / sizeof FRAMEWORK_TYPES[0] == DIAG_FLD_TYPES - 2);

const cdp_fld_type_row* mfd_row(uint32_t type) {
  for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl)
    if (r.type == type) return &r;
  return nullptr;
}

struct type_tbl {
  cdp_fld_type_row rows[DIAG_FLD_TYPES];
  type_tbl() {
    uint32_t n = 0;
    for (uint32_t t : FRAMEWORK_TYPES) {
      const cdp_fld_type_row* r = mfd_row(t);
      rows[n++] = r ? *r : cdp_fld_type_row{t, nullptr, 0};
    }
    rows[n++] = {XHTML_FLD_LABEL, xhtml_lbl_evnt, sizeof(xhtml_lbl_desc)};
    rows[n++] = {XHTML_FLD_PAGE, xhtml_slot_evnt, sizeof(xhtml_slot_desc)};
  }
};

uint32_t pos_word(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// Foreground and background swapped: how the selected item shows.
uint32_t inverse(uint32_t attr) {
  const uint32_t fg = attr & 0x1F, bg = (attr >> 5) & 0x1F;
  return (attr & ~0x3FFu) | bg | fg << 5;
}

// The window of a page frame: the canvas origin at its corner, clipped to it; the page's size
// is the frame's, so that a fill covers the frame.
struct wndw_keep {
  cdp_ctx* ctx;
  GFX_ctx cnvs;
  int16_t w, h;
  explicit wndw_keep(cdp_ctx* c) : ctx(c), cnvs(c->cnvs), w(c->cur ? c->cur->w : 0), h(c->cur ? c->cur->h : 0) {}
  ~wndw_keep() {
    ctx->cnvs = cnvs;
    if (ctx->cur) {
      ctx->cur->w = w;
      ctx->cur->h = h;
    }
  }
};

void set_wndw(cdp_ctx* ctx, const GFX_ctx& base, const xhtml_rect& r) {
  GFX_ctx* c = &ctx->cnvs;
  c->org_x = static_cast<int16_t>(base.org_x + r.x);
  c->org_y = static_cast<int16_t>(base.org_y + r.y);
  GFX_set_clip(c, c->org_x, c->org_y, r.w, r.h);
  if (ctx->cur) {
    ctx->cur->w = r.w;
    ctx->cur->h = r.h;
  }
}

uint32_t call_type(cdp_ctx* ctx, const void* desc, uint32_t pos, void* state, const cdp_msg* msg) {
  uint32_t type;
  memcpy(&type, desc, 4);
  const cdp_fld_type_ent* e = cdp_fld_type_get(type);
  if (!e || !e->handler) return CDP_FLD_NOT_TAKEN;
  return e->handler(ctx, desc, &pos, state, msg);
}

// A text item shows its first line.
void first_line(const char* text, char* out) {
  uint32_t n = 0;
  for (; text[n] && text[n] != '\n' && n < ONE_LINE_MAX; ++n) out[n] = text[n];
  out[n] = 0;
}

// The list shows its chosen entry as the one alternative of a type 60 field.
uint32_t call_list(cdp_ctx* ctx, const xhtml_item* it, const cdp_msg* msg, bool selected) {
  if (!it->entries || it->entry_cnt == 0) return CDP_FLD_NOT_TAKEN;
  const xhtml_entry& e = it->entries[it->sel < it->entry_cnt ? it->sel : 0];
  cdp_fld_txt_desc td{};
  td.type = XHTML_FLD_TEXT;
  td.style = selected ? inverse(e.attr) : e.attr;
  td.box_w = e.width;
  td.max_len = e.len;
  const void* descs[] = {&td, nullptr};
  cdp_fld_alt_fld_desc ad{XHTML_FLD_LIST, 1};
  cdp_fld_alt_fld_state st{};
  st.states = const_cast<char*>(e.text ? e.text : "");
  st.descs = descs;
  return call_type(ctx, &ad, pos_word(it->x, it->y), &st, msg);
}

uint32_t call_item(cdp_ctx* ctx, xhtml_item* it, const cdp_msg* msg, bool selected) {
  const uint32_t pos = pos_word(it->x, it->y);
  switch (it->type) {
    case XHTML_FLD_FILL: {
      const cdp_fld_wndw_desc d{XHTML_FLD_FILL, static_cast<uint8_t>(it->color & 0x1F), {}};
      return call_type(ctx, &d, pos, nullptr, msg);
    }
    case XHTML_FLD_LINE: {
      const cdp_fld_pal_line_desc d{XHTML_FLD_LINE, it->end_x, it->end_y, static_cast<uint8_t>(it->color | LINE_ABS), {}};
      return call_type(ctx, &d, pos, nullptr, msg);
    }
    case XHTML_FLD_TEXT: {
      char line[ONE_LINE_MAX + 1];
      first_line(it->text, line);
      cdp_fld_txt_desc d{};
      d.type = XHTML_FLD_TEXT;
      d.style = selected ? inverse(it->attr) : it->attr;
      d.box_w = it->width;
      d.max_len = it->len;
      return call_type(ctx, &d, pos, line, msg);
    }
    case XHTML_FLD_CELL: {
      cdp_fld_txt_desc d{};
      d.type = XHTML_FLD_CELL;
      d.style = it->attr;
      d.box_w = it->width;
      d.max_len = it->len;
      d.box_h = it->height;
      d.line_gap = static_cast<uint8_t>(it->spacing);
      return call_type(ctx, &d, pos, it->text, msg);
    }
    case XHTML_FLD_LABEL: {
      xhtml_lbl_desc d{};
      d.type = XHTML_FLD_LABEL;
      d.width = it->width;
      d.height = it->height;
      d.box_attr = static_cast<uint16_t>(it->box_attr);
      d.attr = it->attr;
      d.style = it->style;
      return call_type(ctx, &d, pos, it->text, msg);
    }
    case XHTML_FLD_LIST:
      return call_list(ctx, it, msg, selected);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

// A list that its handler left the value knob to: the knob steps the chosen entry, and the page
// hears of the new one as of a choice from a pop-up list.
uint32_t step_list(cdp_ctx* ctx, const xhtml_item* it, const cdp_msg* msg) {
  if (it->type != XHTML_FLD_LIST || cdp_fld_msg_op(msg) != CDP_FLD_EV_KEY ||
      cdp_fld_key_code(msg) != CDP_KEY_FMS_VAL || it->entry_cnt == 0)
    return CDP_FLD_NOT_TAKEN;
  int32_t to = it->sel + cdp_fld_key_steps(msg);
  if (to < 0) to = 0;
  if (to >= it->entry_cnt) to = it->entry_cnt - 1;
  if (to == it->sel) return CDP_FLD_TAKEN;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_SEL_CHOICE;
  m.page = ctx->cur ? cdp_main_page_ref(ctx->cur) : 0;
  const uint16_t v = static_cast<uint16_t>(to);
  memcpy(m.data + CDP_FLD_SEL_CHOICE_AT - 8, &v, 2);
  cdp_main_send_msg_first(ctx, &m, CDP_MSG_SIZE);
  return CDP_FLD_TAKEN;
}

}  // namespace

extern "C" {

const cdp_fld_type_row* diag_fld_type_rows(void) {
  static const type_tbl tbl;
  return tbl.rows;
}

uint32_t xhtml_lbl_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const xhtml_lbl_desc*>(desc);
  const char* text = state ? static_cast<const char*>(state) : "";
  const int16_t x = cdp_fld_pos_x(pos), y = cdp_fld_pos_y(pos);
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const uint16_t fg = cdp_fld_pal(d->box_attr & 0x1F), bg = cdp_fld_pal((d->box_attr >> 5) & 0x1F);
  if (d->style & LBL_FILLED) {
    cdp_fld_set_fill(c, bg, bg);
    GFX_fill_rect(c, x, y, d->width, d->height);
  }
  if (d->style & LBL_OUTLINE) {
    cdp_fld_set_outline(c, fg, fg);
    GFX_rectangle(c, x, y, d->width, d->height, 0);
  }
  cdp_fld_txt_rec rec;
  cdp_fld_txt_rec_of(&rec, d->attr, static_cast<int16_t>(d->width - 2 * LBL_TEXT_INSET), 0);
  // The text stands on its baseline across the box's top edge, as the title of what is inside.
  c->cur_x = static_cast<int16_t>(x + LBL_TEXT_INSET);
  c->cur_y = static_cast<int16_t>(y + cdp_fld_fnt_ascent(rec.font) / 2);
  cdp_fld_draw_txt_lines(ctx, text, &rec, 0);
  return CDP_FLD_TAKEN;
}

uint32_t xhtml_slot_evnt(cdp_ctx* ctx, const void* desc, const uint32_t*, void* state, const cdp_msg* msg) {
  if (!ctx || !desc || !state || !msg || cdp_fld_is_draw(msg)) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const xhtml_slot_desc*>(desc);
  return xhtml_item_msg(ctx, static_cast<xhtml_page*>(state), msg, d->slot);
}

void xhtml_draw_list(cdp_ctx* ctx, const xhtml_page* pg, xhtml_item* head, const cdp_msg* msg, uint8_t sel) {
  if (!ctx || !pg || !head || !msg) return;
  wndw_keep keep(ctx);
  int32_t frame = -1;
  uint32_t i = 0;
  for (xhtml_item* it = head; it && i < XHTML_DRAW_MAX; it = it->next == head ? nullptr : it->next, ++i) {
    if (it->frame != frame && it->frame < pg->frame_cnt) {
      frame = it->frame;
      set_wndw(ctx, keep.cnvs, pg->frames[frame]);
    }
    call_item(ctx, it, msg, i == sel);
  }
}

uint32_t xhtml_item_msg(cdp_ctx* ctx, xhtml_page* pg, const cdp_msg* msg, uint32_t slot) {
  xhtml_item* it = xhtml_slot_item(pg, slot);
  if (!ctx || !msg || !it) return CDP_FLD_NOT_TAKEN;
  wndw_keep keep(ctx);
  if (it->frame < pg->frame_cnt) set_wndw(ctx, keep.cnvs, pg->frames[it->frame]);
  const uint32_t r = call_item(ctx, it, msg, slot == pg->sel);
  return (r & 0xFF) == CDP_FLD_NOT_TAKEN ? step_list(ctx, it, msg) : r;
}

void xhtml_draw_page(cdp_ctx* ctx, xhtml_page* pg, uint8_t* pixels, int16_t w, int16_t h, uint16_t stride,
                     bool full) {
  if (!ctx || !pg || !pixels || w < 1 || h < 1) return;
  GFX_bm bm{pixels, h, w, 8, 0, stride};
  const GFX_ctx kept = ctx->cnvs;
  GFX_init_ctx(&ctx->cnvs, &bm, 1);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  if (full) xhtml_draw_list(ctx, pg, pg->stat, &draw, XHTML_SEL_NONE);
  xhtml_draw_list(ctx, pg, pg->actv, &draw, pg->sel);
  ctx->cnvs = kept;
}

}  // extern "C"
