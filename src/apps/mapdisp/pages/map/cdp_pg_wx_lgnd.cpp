// The WEATHER LEGENDS popup of the data-link weather page: a scrolling column with one legend
// panel for every weather layer that is on (its title, entry texts, colour swatches and
// symbols), closed by CLR, ENT, the FMS press or its LEGEND softkey.
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_map.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "iop_wyk12_intf.h"
#include "res_bank.h"
#include "sys_usr.h"

namespace {

enum : uint8_t { PANELS = 13, FLAG_SHOWN = 2, SWATCHES = 3, NO_CODE = 0xFF, CODE_NOTHING = 0 };
// How a panel's coloured marks are drawn: boxes, dashed lines (the first rows in one pattern, the
// others alternating long and short dashes) or short lines.
enum : uint8_t { MARK_BOX, MARK_DASH, MARK_LINE };
enum : uint16_t { TXT_TITLE = 4371, TXT_HELP = 3283, TXT_LEGEND = 2548, OP_SKEY = 0x805D, NO_SYM = 0 };
enum : uint32_t {
  TYPE_WNDW = 0x32,
  TYPE_FRAME = 0x4C,
  TYPE_CLR_BOX = 0x65,
  BOX_FLAT = CDP_BOX_FLAT << CDP_BOX_SHADE_SHIFT,
  TYPE_SCRL = 72,
  TYPE_TXT = 84,
  TYPE_LBL_ID = 86,
  TYPE_TXT_BOX = 102,
  STYLE_TITLE = 0x1000 | 0x802F,   // centred
  STYLE_ENTRY = 0x1000 | 0x0026,   // from the left
  TXT_MAX = 24,
  BG_COLOUR = 0x40,
};
constexpr int16_t WND_X = 728, WND_Y = 0, WND_W = 296, WND_H = 686, WND_X_XL = 766, WND_W_XL = 258, WND_H_XL = 714;
constexpr int16_t FLD_X = 20, FLD_Y = 48, FLD_W = 247, FLD_H = 550, STEP = 24;
// The help text, wider than the popup in one line, wraps in a box of two lines from its place.
constexpr int16_t HELP_X = 19, HELP_Y = 617, HELP_MARGIN = 8, HELP_H = 44;
// Swatches, dashes and short lines, beside the body of their row's text (a row's y is the
// text's baseline).
constexpr int16_t BOX_W = 16, BOX_H = 8, BOX_DY = -11, DASHES = 10, DASH_STEP = 8, DASH_LONG = 6, DASH_SHORT = 2,
                  LINE_W = 16, LINE_H = 2, LINE_DY = -7, SOLID_DASH_ROWS = 2;
constexpr uint16_t UPDATE_MS = 1000;

// One entry row of a panel: its text, up to three swatches and a symbol.
struct entry {
  const char* text;
  int16_t dx, dy;                 // from the panel origin (the wide layout)
  uint8_t swatch[SWATCHES];       // palette codes, NO_CODE none
  int16_t swatch_dx[SWATCHES];
  uint16_t sym;                   // symbol id, NO_SYM none
  int16_t sym_dx, sym_dy;
};

struct panel {
  uint8_t prod;
  int16_t h, h_small;
  uint16_t title;
  const entry* entries;
  uint8_t cnt;
  uint8_t marks;   // MARK_*
};

constexpr uint8_t N = NO_CODE;
constexpr int16_t SX = 185;   // where the symbols of a panel go unless it says otherwise

#define SW3(a, b, c) {a, b, c}, {56, 118, 180}
// The header stands 19 pixels below the title's baseline, so that its text boxes clear the title.
const entry NEXRAD[] = {
    {"DBZ", 5, 44, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},       {"RAIN", 86, 44, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
    {"MIXED", 148, 44, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},   {"SNOW", 209, 44, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
    {">55", 5, 68, SW3(56, 62, 68), NO_SYM, 0, 0},           {">50", 5, 92, SW3(55, 61, 67), NO_SYM, 0, 0},
    {">45", 5, 116, SW3(54, 60, 66), NO_SYM, 0, 0},          {">40", 5, 140, SW3(53, 59, 65), NO_SYM, 0, 0},
    {">30", 5, 164, SW3(12, 14, 64), NO_SYM, 0, 0},          {">20", 5, 188, SW3(52, 58, 45), NO_SYM, 0, 0},
    {">10", 5, 212, SW3(51, 57, 63), NO_SYM, 0, 0},          {"", 5, 236, SW3(0, 0, 0), NO_SYM, 0, 0},
    {"NO COVERAGE", 5, 260, SW3(0, 0, 25), NO_SYM, 0, 0},
};
#undef SW3
#define RAMP(y, c) {"", 0, y, {c, N, N}, {148, 0, 0}, NO_SYM, 0, 0}
#define TOPS_RAMP                                                                                                  \
  RAMP(52, 16), RAMP(60, 39), RAMP(68, 38), RAMP(76, 37), RAMP(84, 36), RAMP(92, 35), RAMP(100, 34), RAMP(108, 33), \
      RAMP(116, 32), RAMP(124, 31), RAMP(132, 30), RAMP(140, 29), RAMP(148, 28), RAMP(156, 27), RAMP(164, 26)
const entry ECHO_TOPS[] = {
    {"70000 FT", 5, 52, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0}, TOPS_RAMP,
    {"5000 FT", 5, 152, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0}, {"GROUND", 5, 172, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
    {"NO COVERAGE", 5, 196, {25, N, N}, {148, 0, 0}, NO_SYM, 0, 0},
};
const entry CLOUD_TOPS[] = {
    {"70000 FT", 5, 52, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0}, TOPS_RAMP,
    {"0 FT", 5, 172, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
};
#undef TOPS_RAMP
#undef RAMP
#define SYM(t, y, s) {t, 5, y, {N, N, N}, {0, 0, 0}, s, SX, 0}
const entry LIGHTNING[] = {SYM("STRIKE", 44, 213)};
const entry CELL_MOV[] = {SYM("DIRECTION", 44, 252)};
#define DASH(t, y, c) {t, 5, y, {c, N, N}, {148, 0, 0}, NO_SYM, 0, 0}
const entry SIGAIR[] = {
    DASH("SIGMET", 44, 12),     DASH("LOCALIZED SIGMET", 70, 0), DASH("", 96, 0),           DASH("ICING", 122, 40),
    DASH("TURBULENCE", 148, 43), DASH("IFR", 174, 41),           DASH("MTN OBSCR", 200, 42), DASH("SURFACE WINDS", 226, 11),
    {"", 0, 0, {N, N, N}, {0, 0, 0}, 215, 209, 62},
};
#undef DASH
const entry METAR[] = {SYM("VFR", 44, 217), SYM("MVFR", 66, 218), SYM("IFR", 88, 219), SYM("LIFR", 110, 220),
                       SYM("UNKNOWN", 132, 221)};
#define TWO(t1, s1, t2, s2, y) \
  {t1, 5, y, {N, N, N}, {0, 0, 0}, s1, 74, 0}, { t2, 123, y, {N, N, N}, {0, 0, 0}, s2, 209, 0 }
const entry CITY[] = {
    TWO("SUNNY", 222, "PART SUN", 226, 44), TWO("CLOUDY", 225, "RAINY", 224, 79),
    TWO("T-STORM", 229, "SNOW", 223, 114),  TWO("WINDY", 230, "FOGGY", 227, 149),
    TWO("HAZE", 228, "", 37, 184),          {"HIGH/LOW TEMP", 5, 219, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
    {"__/__F", 172, 219, {N, N, N}, {0, 0, 0}, NO_SYM, 0, 0},
};
#undef TWO
#define FRONT(t, y, s, o) {t, 5, y, {N, N, N}, {0, 0, 0}, s, 98, o}
const entry FRONTS[] = {
    FRONT("COLD", 44, 231, 6), FRONT("WARM", 65, 232, 6),     FRONT("STATIONARY", 86, 233, 0),
    FRONT("OCCLUDED", 107, 234, 6), FRONT("TROUGH", 128, 235, 8),
    {"HIGH", 15, 160, {N, N, N}, {0, 0, 0}, 212, 61, 0},    {"LOW", 160, 160, {N, N, N}, {0, 0, 0}, 211, 197, 0},
};
#undef FRONT
#define FRZ(t1, c1, t2, c2, y) \
  {t1, 5, y, {c1, N, N}, {60, 0, 0}, NO_SYM, 0, 0}, { t2, 123, y, {c2, N, N}, {190, 0, 0}, NO_SYM, 0, 0 }
const entry FREEZING[] = {
    FRZ("2000", 44, "12000", 12, 44), FRZ("4000", 45, "14000", 47, 68), FRZ("6000", 15, "16000", 48, 92),
    FRZ("8000", 11, "18000", 49, 116), FRZ("10000", 46, "20000", 50, 140),
};
#undef FRZ
const entry WINDS[] = {SYM("0 KNOTS", 44, 236), SYM("5 KNOTS OR LESS", 66, 238), SYM("10 KNOTS OR LESS", 88, 237),
                       SYM("50 KNOTS OR LESS", 110, 239)};
const entry COUNTY[] = {SYM("SEVERE THUNDERSTORM", 44, 241), SYM("TORNADO", 81, 242), SYM("FLOOD", 118, 240),
                        SYM("WARNING", 155, 214)};
const entry CYCLONE[] = {SYM("WARNING", 44, 214)};
#undef SYM

#define P(prod, h, hs, title, e, m) {prod, h, hs, title, e, static_cast<uint8_t>(sizeof e / sizeof e[0]), m}
const panel PANEL_TBL[PANELS] = {
    P(0, 276, 184, 2909, NEXRAD, MARK_BOX),      P(2, 204, 136, 1240, ECHO_TOPS, MARK_BOX),
    P(3, 180, 120, 915, CLOUD_TOPS, MARK_BOX),   P(4, 60, 40, 2602, LIGHTNING, MARK_BOX),
    P(5, 56, 44, 783, CELL_MOV, MARK_BOX),       P(6, 252, 168, 3789, SIGAIR, MARK_DASH),
    P(9, 146, 134, 2780, METAR, MARK_BOX),       P(12, 235, 215, 891, CITY, MARK_BOX),
    P(11, 186, 166, 1705, FRONTS, MARK_BOX),     P(13, 156, 104, 1699, FREEZING, MARK_LINE),
    P(14, 124, 112, 4414, WINDS, MARK_BOX),      P(15, 147, 135, 1002, COUNTY, MARK_BOX),
    P(16, 76, 64, 1054, CYCLONE, MARK_BOX),
};
#undef P

const cdp_skey_row OWN_ROWS[] = {{static_cast<int16_t>(TXT_LEGEND), 1, 0, 0, 10, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0}};

#pragma pack(push, 1)
struct wndw_fld {
  uint32_t type;
  uint8_t colour, rsvd[3];
  uint32_t pos;
};
struct lbl_fld {
  cdp_fld_lbl_id_desc d;
  uint32_t pos;
};
struct txt_fld {
  uint32_t type, style;
  int16_t box_w, max_len;
  uint32_t pos;
};
struct scrl_fld {
  cdp_fld_scrl_wndw_desc d;
  uint32_t pos;
};
struct box_fld {
  cdp_fld_box_desc d;
  uint32_t pos;
};
struct txt_box_fld {
  cdp_fld_txt_desc d;
  uint32_t pos;
};
struct bg_list {
  wndw_fld bg;
  lbl_fld title;
  box_fld frame;
  txt_box_fld help;
  uint32_t end;
};
struct scrl_list {
  scrl_fld scrl;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(txt_box_fld) == 20 && sizeof(txt_fld) == 16 && sizeof(scrl_fld) == 16 && sizeof(box_fld) == 16 && sizeof(wndw_fld) == 12);

struct lgnd_data {
  cdp_fld_scrl_wndw_state scrl;   // scroll position, step, callback and total height
  bg_list bg;
  scrl_list list;
  uint16_t bg_ids[4];
  const char* help;
};

lgnd_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<lgnd_data*>(ctx->cur->data) : nullptr; }

uint32_t pos_of(int32_t x, int32_t y) {
  return static_cast<uint16_t>(x) | static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16;
}

bool wide() { return SYS_get_dspl_size() == 0; }
bool layer_on(const panel& p) { return iop_wyk12_wx_get_prod_state(p.prod) != 0; }
int16_t height_of(const panel& p) { return wide() ? p.h : p.h_small; }
// The tighter builds draw the rows at two thirds of the wide spacing.
int16_t dy_of(int16_t dy) { return wide() ? dy : static_cast<int16_t>(dy * 2 / 3); }

void draw_text(cdp_ctx* ctx, const char* text, uint32_t style, int32_t x, int32_t y) {
  if (!text || !*text) return;
  const txt_fld f = {TYPE_TXT, style, 0, static_cast<int16_t>(TXT_MAX), pos_of(x, y)};
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &f, const_cast<char*>(text));
}

void draw_title(cdp_ctx* ctx, uint16_t id, int32_t x, int32_t y) {
  lbl_fld f = {{TYPE_LBL_ID, STYLE_TITLE, 0, {0, 0}}, pos_of(x, y)};
  uint16_t st = id;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &f, &st);
}

// The separator line across the panel (the rectangle call adds the canvas origin).
void separator(cdp_ctx* ctx, int32_t x, int32_t y) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(0));
  GFX_rectangle(c, static_cast<int16_t>(x), static_cast<int16_t>(y), FLD_W - 24, 1, 1);
}

// A colour-box field, flat and filled, in the colour of a palette code. The codes are the colours
// that the map draws the weather products in, the entries of the display's hardware palette (the
// kernel's built-in colours fill entries 0 to 68), not the 32 colour codes of text styles.
void colour_box(cdp_ctx* ctx, uint8_t code, int32_t x, int32_t y, int16_t w, int16_t h) {
  const box_fld f = {{TYPE_CLR_BOX, w, static_cast<uint16_t>(h), static_cast<uint16_t>(BOX_FLAT), {0, 0}}, pos_of(x, y)};
  cdp_fld_box_state st = {code, code};
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &f, &st);
}

// Ten dashes from x: all long, or alternating long and short.
void dashes(cdp_ctx* ctx, uint8_t code, int32_t x, int32_t y, bool solid) {
  for (int16_t k = 0; k < DASHES; ++k) {
    const int16_t len = solid || k % 2 == 0 ? DASH_LONG : DASH_SHORT;
    colour_box(ctx, code, x + k * DASH_STEP, y + LINE_DY, len, LINE_H);
  }
}

// Code 0 is what the map paints nothing in: its rows keep their place (the spacer row, the
// localized SIGMET's symbol) without a mark.
void draw_mark(cdp_ctx* ctx, const panel& p, uint8_t row, uint8_t code, int32_t x, int32_t y) {
  if (code == CODE_NOTHING) return;
  if (p.marks == MARK_DASH)
    dashes(ctx, code, x, y, row < SOLID_DASH_ROWS);
  else if (p.marks == MARK_LINE)
    colour_box(ctx, code, x, y + LINE_DY, LINE_W, LINE_H);
  else
    colour_box(ctx, code, x, y + BOX_DY, BOX_W, BOX_H);
}

void draw_panel(cdp_ctx* ctx, const panel& p, int16_t x, int16_t y) {
  separator(ctx, x + 12, y + 5);
  draw_title(ctx, p.title, x + 123, y + (wide() ? 25 : 18));
  for (uint8_t i = 0; i < p.cnt; ++i) {
    const entry& e = p.entries[i];
    const int32_t ey = y + dy_of(e.dy);
    draw_text(ctx, e.text, STYLE_ENTRY, x + e.dx, ey);
    for (uint8_t s = 0; s < SWATCHES; ++s)
      if (e.swatch[s] != NO_CODE) draw_mark(ctx, p, i, e.swatch[s], x + e.swatch_dx[s], ey);
    if (e.sym != NO_SYM) cdp_fld_bmp_draw(ctx, e.sym, static_cast<int16_t>(x + e.sym_dx), static_cast<int16_t>(ey + e.sym_dy), 0);
  }
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<lgnd_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(lgnd_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  const bool xl = SYS_get_dspl_size() == 2;
  cdp_cnvs_utl_set_page_wnd(ctx, xl ? WND_X_XL : WND_X, WND_Y, xl ? WND_W_XL : WND_W, xl ? WND_H_XL : WND_H, 0);
  cdp_main_set_page_tick(ctx, p, UPDATE_MS);
  int16_t total = 0;
  for (const panel& pn : PANEL_TBL)
    if (layer_on(pn)) total = static_cast<int16_t>(total + height_of(pn));
  d->scrl = {cdp_lgnd_draw_panels, total, STEP, 0};
  d->bg_ids[1] = TXT_TITLE;
  d->help = TXT_get_string(TXT_HELP);
  d->bg.bg = {TYPE_WNDW, BG_COLOUR, {0, 0, 0}, 0};
  d->bg.title = {{TYPE_LBL_ID, STYLE_TITLE, 0, {0, 0}}, pos_of(148, 28)};
  d->bg.frame = {{TYPE_FRAME, FLD_W + 2, FLD_H + 2, 0, {0, 0}}, pos_of(FLD_X - 1, FLD_Y - 1)};
  const int16_t help_w = static_cast<int16_t>((xl ? WND_W_XL : WND_W) - HELP_X - HELP_MARGIN);
  d->bg.help = {{TYPE_TXT_BOX, STYLE_ENTRY, help_w, 0, HELP_H, 0, 0}, pos_of(HELP_X, HELP_Y)};
  d->bg.end = CDP_FLD_LIST_END;
  d->list.scrl = {{TYPE_SCRL, 0, FLD_W, FLD_H, 0}, pos_of(FLD_X, FLD_Y)};
  d->list.end = CDP_FLD_LIST_END;
  p->fld_sel = CDP_FLD_NONE;
  cdp_skey_init_page(ctx, OWN_ROWS, 1, 0, 0);
  ctx->redraw = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void run_scrl(cdp_ctx* ctx, lgnd_data* d, const cdp_msg* msg) {
  void* states[1] = {&d->scrl};
  cdp_fld_draw_all(ctx, msg, &d->list, states, nullptr, CDP_FLD_NONE);
}

void update(cdp_ctx* ctx, lgnd_data* d) {
  if (ctx->redraw) {
    void* states[4] = {nullptr, &d->bg_ids[1], nullptr, const_cast<char*>(d->help ? d->help : "")};
    cdp_fld_draw_all(ctx, ctx->msg, &d->bg, states, nullptr, CDP_FLD_NONE);
    ctx->redraw = 0;
  }
  run_scrl(ctx, d, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void close(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 1, nullptr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, lgnd_data* d) {
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == CDP_KEY_CLR || code == CDP_KEY_ENT || code == CDP_KEY_FMS_PRESS) {
    close(ctx);
    return;
  }
  if (cdp_fld_utl_call_fld(ctx, ctx->msg, &d->list.scrl, &d->scrl) == CDP_FLD_TAKEN) {
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

}  // namespace

extern "C" void cdp_lgnd_draw_panels(cdp_ctx* ctx, int16_t x, int16_t y) {
  if (!ctx) return;
  int32_t at = y;
  for (const panel& p : PANEL_TBL) {
    if (!layer_on(p)) continue;
    draw_panel(ctx, p, x, static_cast<int16_t>(at));
    at += height_of(p);
  }
}

extern "C" void cdp_pg_wx_lgnd(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op < CDP_OP_DRAW || op > CDP_OP_UPDATE) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  lgnd_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_rqst_updt(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_SKEY: close(ctx); break;
    default: break;
  }
}
