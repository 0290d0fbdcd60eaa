// The TAWS ADVISORY popup: the current terrain-awareness advisory in a coloured band under
// "TERRAIN ALERT", with the prompts to the terrain page (ENT) and back to the previous page
// (CLR). Cautions show black on a yellow band; warnings in TAWS mode white on red; the band
// blinks for five seconds after each advisory, and for as long as it is open for a warning in
// TERRAIN mode. Codes without an advisory close it.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_mfd_hooks.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_popup.h"
#include "iohub_cnfg_unit_intf.h"
#include "prx_taws_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  TXT_SIZE = 40,
  PROMPTS = 4,
  PLACED = 5,
  MAIN_FIELDS = 7,
  BG_FIELDS = 2,
  SIZES = 3,
  BLINK_MS = 5000,
  LINK_MFD = 4,
  TITLE_TXT_ID = 4050,   // "TERRAIN ALERT"
  KEY_MSG_SIZE = 20,
  TYPE_PAGE_FILL = 0x32,
  TYPE_RES_TEXT = 0x56,
  TYPE_FRAME = 0x4C,
  TYPE_PLACED = 0x3B,
  TYPE_TEXT_BOX = 0x54,
};
enum : uint8_t {
  TAWS_MODE = 2,
  CODE_FIRST = 9,
  CODE_LAST = 24,
  CODE_CNT = 28,
  CLR_BAND = 0,
  CLR_BLACK = 1,
  CLR_RED = 8,
  CLR_YELLOW = 11,
  CLR_WHITE = 15,
  PAGE_FILL_POPUP = 0x40,
};
enum : uint16_t {
  OUTLINE_OPEN = 0x49EF,
  FILL_OPEN = 0x09EF,
  FILL_STYLE = 2048,
  FRAME_FROM_STATE = 0xFFFF,
};

// The layout of one display size.
struct size_lay {
  int16_t x, y, w, h;
  int16_t title_x, title_y;
  uint16_t title_fmt;
  int16_t band_w, band_x, band_y;   // outline; the fill is 2 px smaller, 1 px further in
  int16_t adv_x, adv_y, adv_w;
  uint16_t adv_fmt;
  int16_t prompt_x, prompt_y[PROMPTS], prompt_w;
  uint16_t prompt_fmt, f_bits;
};
constexpr int16_t BAND_H = 31, ADV_H = 24, PROMPT_H = 35;
constexpr size_lay LAYS[SIZES] = {
    {716, 516, 308, 170, 154, 28, 0x880F, 256, 25, 47, 153, 69, 240, 0x91E1, 154, {97, 117, 137, 155}, 288, 0x880F, 0x480},
    {716, 516, 308, 170, 154, 24, 0x840F, 256, 23, 40, 151, 62, 216, 0x89E1, 154, {90, 110, 130, 148}, 288, 0x840F, 0x440},
    {754, 544, 270, 170, 135, 24, 0x840F, 224, 23, 40, 135, 62, 216, 0x89E1, 135, {90, 110, 130, 148}, 250, 0x840F, 0x440},
};

// The advisories of TERRAIN mode (1) and TAWS mode (2) by code; none where a mode has none.
const char* const ADV_TXT[2][CODE_CNT] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "OBSTACLE ADVISORY",
     "TERRAIN ADVISORY", nullptr, "OBSTACLE ADVISORY", "OBSTACLE AHEAD", "OBSTACLE AHEAD", nullptr, nullptr,
     "TERRAIN AHEAD", "TERRAIN ADVISORY", "TOO LOW - TERRAIN", nullptr, nullptr, nullptr, nullptr, "TERRAIN AHEAD"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "CAUTION - OBSTACLE",
     "CAUTION - TERRAIN", "DON'T SINK", "OBSTACLE AHEAD", "OBSTACLE AHEAD - PULL-UP", "OBSTACLE - PULL-UP", "PULL-UP",
     "SINK RATE", "TERRAIN AHEAD - PULL-UP", "TERRAIN AHEAD", "TOO LOW - TERRAIN", "TOO LOW - TERRAIN", nullptr, nullptr,
     nullptr, "TERRAIN - PULL-UP"},
};

bool closes(uint8_t code) { return code < CODE_FIRST || code > CODE_LAST || (code >= 21 && code <= 23); }
bool is_warning(uint8_t code) { return code == 13 || code == 14 || code == 15 || code == 17 || code == 24; }

// The field records of the sequences.
#pragma pack(push, 1)
struct rec_frame {
  cdp_fld_box_desc d;
  uint32_t pos;
};
struct rec_placed {
  uint32_t type;
  uint32_t pos;
};
struct main_seq {
  rec_frame outline, fill;
  rec_placed placed[PLACED];
  uint32_t end;
};
struct rec_page_fill {
  cdp_fld_wndw_desc d;
  uint32_t pos;
};
struct rec_res_text {
  cdp_fld_lbl_id_desc d;
  uint32_t pos;
};
struct bg_seq {
  rec_page_fill fill;
  rec_res_text title;
  uint32_t end;
};
// A text box descriptor: the type-84 record without its position.
struct text_box {
  uint32_t type;
  uint32_t style;
  int16_t box_w;
  int16_t max_len;
};
#pragma pack(pop)
static_assert(sizeof(text_box) == 12);

constexpr uint32_t pos_of(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

struct taws_data {
  uint16_t outline, fill;
  char adv[TXT_SIZE];
  text_box adv_box;
  char prompt[PROMPTS][TXT_SIZE];
  text_box prompt_box[PROMPTS];
  cdp_fld_indir_state placed[PLACED];
  void* states[MAIN_FIELDS];
  main_seq seq;
  bg_seq bg;
  uint8_t persistent;
  uint8_t full_updt;
  uint8_t size;
};

// One set for the popup, kept across its instances.
uint8_t g_band = CLR_BAND, g_text = CLR_WHITE;
uint32_t g_adv_ms = 0;
const uint16_t TITLE_ID = TITLE_TXT_ID;

taws_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<taws_data*>(ctx->cur->data) : nullptr; }

const size_lay& lay_of(uint8_t size) { return LAYS[size < SIZES ? size : 0]; }

void copy_txt(char* dst, const char* src) {
  memset(dst, 0, TXT_SIZE);
  if (src) strncpy(dst, src, TXT_SIZE - 1);
}

void build_seqs(taws_data* d, const size_lay& l) {
  const int16_t bh = BAND_H;
  d->seq.outline = {{TYPE_FRAME, l.band_w, uint16_t(bh), FRAME_FROM_STATE, {}}, pos_of(l.band_x, l.band_y)};
  d->seq.fill = {{TYPE_FRAME, int16_t(l.band_w - 2), uint16_t(bh - 2), FRAME_FROM_STATE, {}},
                 pos_of(int16_t(l.band_x + 1), int16_t(l.band_y + 1))};
  const int16_t xs[PLACED] = {l.adv_x, l.prompt_x, l.prompt_x, l.prompt_x, l.prompt_x};
  const int16_t ys[PLACED] = {l.adv_y, l.prompt_y[0], l.prompt_y[1], l.prompt_y[2], l.prompt_y[3]};
  for (uint32_t i = 0; i < PLACED; ++i) {
    d->seq.placed[i] = {TYPE_PLACED, pos_of(xs[i], ys[i])};
    // The text box takes the position of its record in the sequence.
    d->placed[i] = {1, 0, xs[i], ys[i], i == 0 ? static_cast<const void*>(&d->adv_box) : &d->prompt_box[i - 1],
                    i == 0 ? d->adv : d->prompt[i - 1]};
  }
  d->seq.end = CDP_FLD_LIST_END;
  d->bg.fill = {{TYPE_PAGE_FILL, PAGE_FILL_POPUP, {}}, pos_of(0, 0)};
  d->bg.title = {{TYPE_RES_TEXT, l.title_fmt, 0, {}}, pos_of(l.title_x, l.title_y)};
  d->bg.end = CDP_FLD_LIST_END;
  d->states[0] = &d->outline;
  d->states[1] = &d->fill;
  for (uint32_t i = 0; i < PLACED; ++i) d->states[2 + i] = &d->placed[i];
}

// The prompts: ENT to the terrain page, CLR back; "on MFD" where the MFD link is configured.
void build_prompts(taws_data* d, bool taws, bool link) {
  const char* page = taws ? (link ? "Press \"ENT\" on MFD - TAWS PAGE" : "Press \"ENT\" - TAWS PAGE")
                          : (link ? "Press \"ENT\" on MFD - TERRAIN PAGE" : "Press \"ENT\" - TERRAIN PAGE");
  copy_txt(d->prompt[0], page);
  copy_txt(d->prompt[1], link ? "Press \"CLR\" on MFD - PREVIOUS PAGE" : "Press \"CLR\" - PREVIOUS PAGE");
  copy_txt(d->prompt[2], taws ? "TAWS PAGE provides means to" : "TERRAIN PAGE provides means to");
  copy_txt(d->prompt[3], taws ? "INHIBIT TAWS" : "INHIBIT TERRAIN");
}

uint16_t adv_fmt(const size_lay& l, uint8_t bg, uint8_t fg) { return uint16_t(((bg | l.f_bits) << 5) | fg); }
uint16_t fill_word(uint8_t c) { return uint16_t(c * 33 + FILL_STYLE); }

void set_colours(taws_data* d, uint8_t band, uint8_t text) {
  const size_lay& l = lay_of(d->size);
  d->adv_box.style = adv_fmt(l, band, text);
  d->fill = fill_word(band);
}

void close(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void run_main(cdp_ctx* ctx, taws_data* d) { cdp_fld_draw_all(ctx, ctx->msg, &d->seq, d->states, nullptr, CDP_FLD_NONE); }

void run_bg(cdp_ctx* ctx, taws_data* d) {
  void* const states[BG_FIELDS] = {nullptr, const_cast<uint16_t*>(&TITLE_ID)};
  cdp_fld_draw_all(ctx, ctx->msg, &d->bg, states, nullptr, CDP_FLD_NONE);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<taws_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(taws_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const bool link = iohub_cnfg_is_lnk_cnfgd(LINK_MFD);
  d->size = SYS_get_dspl_size() < SIZES ? SYS_get_dspl_size() : 0;
  const size_lay& l = lay_of(d->size);
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, 0);
  d->outline = OUTLINE_OPEN;
  d->fill = FILL_OPEN;
  d->adv_box = {TYPE_TEXT_BOX, l.adv_fmt, l.adv_w, int16_t(TXT_SIZE - 1)};
  for (text_box& b : d->prompt_box) b = {TYPE_TEXT_BOX, l.prompt_fmt, l.prompt_w, int16_t(TXT_SIZE - 1)};
  g_text = CLR_WHITE;
  g_band = CLR_BAND;
  build_prompts(d, prx_taws_intf_get_byte301() == TAWS_MODE, link);
  build_seqs(d, l);
  d->full_updt = 1;
  p->fld_sel = CDP_FLD_NONE;
  run_main(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_PAGE_UPDT);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void updt(cdp_ctx* ctx, taws_data* d) {
  const uint8_t mode = prx_taws_intf_get_byte301();
  uint8_t code = 0;
  cdp_taws_adv_code_get(&code);
  g_adv_ms = tsk_usr_get_timer();
  if (closes(code)) {
    close(ctx);
    return;
  }
  // The table has rows for modes 1 and 2 only: any other mode shows an empty advisory.
  const char* text = mode == 1 || mode == 2 ? ADV_TXT[mode - 1][code] : nullptr;
  copy_txt(d->adv, text);
  if (is_warning(code) && mode == TAWS_MODE) {
    g_band = CLR_RED;
    g_text = CLR_WHITE;
    d->persistent = 0;
  } else {
    g_band = CLR_YELLOW;
    g_text = CLR_BLACK;
    d->persistent = is_warning(code) ? 1 : 0;
  }
  set_colours(d, g_band, g_text);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void flash(cdp_ctx* ctx, taws_data* d) {
  set_colours(d, g_band, g_text);
  const bool blinking = tsk_usr_get_timer() - g_adv_ms < BLINK_MS || d->persistent;
  if (blinking && ctx->msg->op == CDP_OP_BLINK_OFF) set_colours(d, g_text, g_band);
  run_bg(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, taws_data* d) {
  if (d->full_updt) {
    d->full_updt = 0;
    run_bg(ctx, d);
  }
  run_main(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The key message that hands MENU on to the page below.
void pass_key(cdp_ctx* ctx, uint16_t code) {
  uint8_t m[KEY_MSG_SIZE] = {};
  const uint16_t op = CDP_OP_KEY;
  memcpy(m, &op, 2);
  m[8] = 1;
  memcpy(m + 10, &code, 2);
  cdp_main_send_msg(ctx, m, sizeof m);
}

void key(cdp_ctx* ctx) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  switch (code) {
    case CDP_KEY_ENT: {
      cdp_page_inst* bottom = ctx->bottom;
      cdp_pg_tprx_open_rtn(ctx, bottom ? bottom->handler : nullptr);
      // The move to the terrain page may have closed the popup already.
      if (cdp_main_find_page(ctx, cdp_pg_taws_adv_hndlr)) cdp_main_goto_page(ctx, 1, nullptr, 0);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    }
    case CDP_KEY_CLR:
    case CDP_KEY_FMS_PRESS:
      close(ctx);
      break;
    case CDP_KEY_MENU:
      close(ctx);
      pass_key(ctx, code);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" void cdp_pg_taws_adv_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  taws_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF: flash(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case CDP_OP_TAWS_ADV: updt(ctx, d); break;
    case CDP_OP_PAGE_UPDT: draw(ctx, d); break;
    default: break;
  }
}
