// The CONFIRM popup: the message laid out in up to six lines above one or two buttons, the
// window sized to the lines, and the chosen button's result sent to the page below it.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "gdi_text_blk.h"
#include "utl.h"

namespace {

// The caller puts the text in a shared buffer, then a create message makes the popup copy it,
// count its lines, size the window and build two field lists: the fixed frame and the buttons.
// Both lists and the values they point to live in the page data, so other messages are ignored
// until create has allocated it. Draw paints the frame and then the buttons. Keys go through the
// button fields, and ENT, CLR or an FMS press queues a result for the page below and closes the
// popup.
enum : uint32_t {
  FONT_MASK = 0x3C00,
  LINE_H = 22,
  TXT_BOX_MARGIN = 40,
  BTN_ONE_ONLY = 2973,
  TXT_OR = 3032,
  KIND_SECOND = 8,        // initial-button bits 8 and 24: the second button
};

// Index 0 is the first button and index 1 the second, for label and result alike. Kind 3 shows
// labels 219 and 1258, and ENT answers 3 or 4. A second label of 2973 marks a kind with one
// button.
struct kind_row {
  uint16_t lbl[2];
  uint8_t result[2];
};
constexpr kind_row KINDS[CDP_CONFIRM_KIND_CNT] = {
    {{4491, 2935}, {1, 0}}, {{3012, 732}, {1, 0}},  {{3012, 2973}, {1, 2}}, {{219, 1258}, {3, 4}},
    {{219, 732}, {3, 0}},   {{3422, 3476}, {5, 6}}, {{1258, 3476}, {4, 6}},
};

#pragma pack(push, 1)
// Frame list: window (0x32), message (0x66), separator (0x41), "or" (0x56), end.
struct frame_list {
  uint32_t wnd_type, wnd_arg, wnd_pos;
  uint32_t txt_type, txt_style;
  int16_t txt_w, txt_max, txt_h;
  uint8_t txt_gap, txt_opts;
  uint32_t txt_pos;
  uint32_t sep_type;
  int16_t sep_w, sep_a, sep_b;
  uint8_t sep_pad[2];
  uint32_t sep_pos;
  uint32_t or_type, or_style, or_arg, or_pos;
  uint32_t end;
};
struct button {
  uint32_t type, arg0, style, arg1, pos;
};
struct button_list {
  button b[2];
  uint32_t end;
};
#pragma pack(pop)
// Entries are read one after another from the start of the list, so their sizes must not drift:
// window 12 bytes, message 20, separator 16, "or" 16 and end mark 4.
static_assert(sizeof(frame_list) == 12 + 20 + 16 + 16 + 4);

// The field states point at text and lbl inside this block, so both have to stay in place as long
// as the page can be drawn.
struct confirm_data {
  int16_t h, x, y, w;
  frame_list frame;
  button_list btns;
  void* frame_states[5];
  uint32_t attr;
  uint8_t kind, init_bits, lines, tag;
  uint16_t lbl[2];
  char text[CDP_CONFIRM_TEXT_SIZE];
};
static_assert(sizeof(confirm_data) <= CDP_CONFIRM_DATA_SIZE);

char g_text[CDP_CONFIRM_TEXT_SIZE];
uint8_t g_wnd_mode = CDP_WND_OWN_BM;
const uint16_t OR_TEXT = TXT_OR;

// The casts to 16 bits keep a negative x from spilling into the y half. For example, x 19 and y 18
// give 0x00120013.
uint32_t pos_word(int32_t x, int32_t y) { return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16; }

confirm_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<confirm_data*>(ctx->cur->data) : nullptr; }

bool one_button(const confirm_data* d) { return KINDS[d->kind].lbl[1] == BTN_ONE_ONLY; }

// The page below the CONFIRM page: the result goes there.
void send_result(cdp_ctx* ctx, const confirm_data* d, uint8_t result) {
  // The result is addressed through the popup's below link, so it is built and queued before the
  // page-stack move. The tag hands back the value given in the create message.
  cdp_msg m{};
  m.op = CDP_OP_CONFIRM_RESULT;
  m.page = cdp_main_page_ref(ctx->cur->below);
  m.data[0] = result;
  m.data[1] = d->tag;
  cdp_main_send_msg_first(ctx, &m, 12);
  cdp_main_goto_page(ctx, 1, nullptr, 0);
}

void create(cdp_ctx* ctx) {
  const auto* m = reinterpret_cast<const cdp_confirm_create_msg*>(ctx->msg);
  // The mask still allows 0 to 7, so the row count is checked before KINDS is indexed.
  const uint8_t kind = m->kind & 7;
  cdp_page_inst* p = ctx->cur;
  if (kind >= CDP_CONFIRM_KIND_CNT) {
    // A kind without buttons cannot be answered: the popup closes at once, answering 0.
    cdp_msg r{};
    r.op = CDP_OP_CONFIRM_RESULT;
    r.page = cdp_main_page_ref(p->below);
    r.data[1] = m->tag;
    cdp_main_send_msg_first(ctx, &r, 12);
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  const bool one = KINDS[kind].lbl[1] == BTN_ONE_ONLY;
  auto* d = static_cast<confirm_data*>(cdp_main_alloc_page_data(ctx, p, CDP_CONFIRM_DATA_SIZE, one ? 1 : 2));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->kind = kind;
  d->init_bits = m->kind & 0x18;
  d->tag = m->tag;
  d->attr = m->attr & FONT_MASK;
  d->w = m->w;
  UTL_strncpy(d->text, g_text, CDP_CONFIRM_TEXT_SIZE);

  const uint8_t* font = cdp_fld_get_font(d->attr)->font2;
  char laid[CDP_CONFIRM_TEXT_SIZE + 2 * CDP_CONFIRM_MAX_LINES + 1];
  // The laid-out copy serves just to count the lines; the message field draws d->text. A count
  // below 1 is replaced by the maximum, which gives the tallest window.
  const int32_t n = gdi_layout_text_blk(d->text, font, 0, d->w - int32_t{TXT_BOX_MARGIN}, CDP_CONFIRM_MAX_LINES, laid);
  d->lines = static_cast<uint8_t>(n < 1 ? int32_t{CDP_CONFIRM_MAX_LINES} : n);
  // Three lines give 22 * 3 + 88 = 154. With a centre at 240 the top is then 240 - 77 = 163.
  d->h = static_cast<int16_t>(LINE_H * d->lines + 88);
  d->x = static_cast<int16_t>(m->x);
  d->y = static_cast<int16_t>(m->centre_y - d->h / 2);

  cdp_page_set_popup(p);
  // Both builders read kind, attr, w and lines from the page data, so these are set first. The
  // button list must be complete before its fields are registered.
  cdp_pg_confirm_set_flds(ctx);
  cdp_pg_confirm_set_btns(ctx);
  cdp_cnvs_utl_set_page_wnd(ctx, d->x, d->y, d->w, d->h, g_wnd_mode);
  cdp_fld_utl_reg_flds(p, &d->btns);
  for (int i = 0; i < 2; ++i) d->lbl[i] = KINDS[kind].lbl[i];
  for (int i = 0; i < (one ? 1 : 2); ++i) p->fld_state[i] = &d->lbl[i];
  // Bit 8 decides: 8 and 24 start on the second button, 0 and 16 on the first. A one-button kind
  // starts on its only button.
  const bool second = !one && (d->init_bits == KIND_SECOND || d->init_bits == 24);
  p->fld_sel = second ? 1 : 0;

  cdp_msg open{};
  open.op = CDP_OP_OPEN;
  cdp_fld_draw_list(ctx, &open, p->fld_desc, p->fld_state, nullptr, p->fld_sel);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, confirm_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t fixed[5] = {3, 3, 3, 3, 3};
  // The frame is drawn with no selected field; the selection belongs to the button list drawn
  // after it.
  cdp_fld_draw_all(ctx, ctx->msg, &d->frame, d->frame_states, fixed, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, confirm_data* d) {
  uint16_t code;
  memcpy(&code, reinterpret_cast<const uint8_t*>(ctx->msg) + 10, 2);
  // CLR and the FMS press are kept from the fields because they always cancel here. ENT does pass
  // through them first, and its dispatch state is overwritten below.
  if (code != CDP_KEY_CLR && code != CDP_KEY_FMS_PRESS) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, ctx->cur, ctx->msg);
  if (code == CDP_KEY_MENU) {
    // MENU closes the popup without sending a result, then queues the same key code again for
    // handling after the close.
    cdp_main_goto_page(ctx, 1, nullptr, 0);
    cdp_msg k{};
    k.op = CDP_OP_KEY;
    k.data[0] = 1;
    memcpy(reinterpret_cast<uint8_t*>(&k) + 10, &code, 2);
    cdp_main_send_msg(ctx, &k, CDP_MSG_SIZE);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (code == CDP_KEY_CLR || code == CDP_KEY_FMS_PRESS) {
    // Cancelling answers 2 whatever the kind, so it differs from the second button's 0 in kinds 0,
    // 1 and 4.
    send_result(ctx, d, 2);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (code == CDP_KEY_ENT) {
    const uint8_t sel = ctx->cur->fld_sel < 2 ? ctx->cur->fld_sel : 0;
    send_result(ctx, d, KINDS[d->kind].result[sel]);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

}  // namespace

// The text must be in this buffer before the create message is handled. Create takes its own copy,
// so later writes do not alter an open popup.
extern "C" char* cdp_pg_confirm_text_buf(void) { return g_text; }

extern "C" void cdp_pg_confirm_set_wnd_mode(uint8_t mode) { g_wnd_mode = mode; }

extern "C" bool cdp_pg_confirm_one_btn(cdp_ctx* ctx) {
  const confirm_data* d = data_of(ctx);
  return d && one_button(d);
}

extern "C" void cdp_pg_confirm_set_flds(cdp_ctx* ctx) {
  confirm_data* d = data_of(ctx);
  if (!d) return;
  frame_list& f = d->frame;
  const int32_t n = d->lines, w = d->w;
  f.wnd_type = 0x32;
  f.wnd_arg = 0x40;
  f.wnd_pos = pos_word(0, 0);
  f.txt_type = 0x66;
  f.txt_style = d->attr | 0x20802F;
  f.txt_w = static_cast<int16_t>(w - int32_t{TXT_BOX_MARGIN});
  f.txt_max = 17;
  f.txt_h = static_cast<int16_t>(LINE_H * n);
  f.txt_gap = 3;
  f.txt_opts = 2;
  f.txt_pos = pos_word(19, 18);
  f.sep_type = 0x41;
  f.sep_w = static_cast<int16_t>(w - 32);
  f.sep_a = f.sep_b = 0;
  f.sep_pad[0] = f.sep_pad[1] = 0;
  // With three lines the separator lies at y 94, and the "or" and the buttons at 116.
  f.sep_pos = pos_word(16, LINE_H * n + 28);
  d->frame_states[0] = nullptr;
  d->frame_states[1] = d->text;
  d->frame_states[2] = nullptr;
  if (one_button(d)) {
    f.or_type = CDP_FLD_LIST_END;   // the list ends before the "or"
    d->frame_states[3] = nullptr;
  } else {
    f.or_type = 0x56;
    f.or_style = d->attr | 0x802F;
    f.or_arg = 0;
    f.or_pos = pos_word(w / 2, LINE_H * n + 50);
    d->frame_states[3] = const_cast<uint16_t*>(&OR_TEXT);
  }
  f.end = CDP_FLD_LIST_END;
}

extern "C" void cdp_pg_confirm_set_btns(cdp_ctx* ctx) {
  confirm_data* d = data_of(ctx);
  if (!d) return;
  const int32_t n = d->lines, w = d->w, y = LINE_H * n + 50;
  const bool one = one_button(d);
  for (int i = 0; i < 2; ++i) {
    button& b = d->btns.b[i];
    b.type = 0x34;
    b.arg0 = 0;
    b.style = d->attr | 0x8026;
    b.arg1 = 0;
    // Two buttons sit at the quarter points, 80 and 240 for a width of 320, with the "or" at 160
    // between them. A single button takes the middle.
    b.pos = pos_word(one ? w / 2 : (i == 0 ? w / 4 : 3 * w / 4), y);
  }
  // The end mark over the second button's type stops the list after the first.
  if (one) d->btns.b[1].type = CDP_FLD_LIST_END;
  d->btns.end = CDP_FLD_LIST_END;
}

extern "C" void cdp_pg_confirm_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_CONFIRM_CREATE) {
    create(ctx);
    return;
  }
  confirm_data* d = data_of(ctx);
  if (!d) return;
  if (op == CDP_OP_DRAW) draw(ctx, d);
  else if (op == CDP_OP_KEY) key(ctx, d);
}
