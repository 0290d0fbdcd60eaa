// Drawing of the power-up page in the screen window: the background layer with the DATABASE
// and PILOT PROFILE boxes, their icons and title brackets, the prompt layer with the system line
// and the splash halves, the logo, and the "please wait" layer of a profile activation.
#include <algorithm>
#include <cstring>

#include "bmp_file.h"
#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "cdp_fld_bitmap.h"
#include "cdp_mngr_intf.h"
#include "gdi_clr.h"
#include "gdi_draw_util.h"
#include "gdi_gauge.h"
#include "gdi_usr.h"
#include "iop_arfrm_cnfg.h"
#include "pwrupdisp.h"
#include "res_bank.h"
#include "sys_usr_posn.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  WHITE = 0xFFFFFFFFu,
  BLACK = 0xFF000000u,
  GREY = 0xFF808080u,
  DARK = 0xFF202020u,
  TXT_DATABASE = 1075,
  TXT_PILOT_PROFILE = 3188,
  TXT_LOADING_PROF = 2633,
  BMP_ICON_FIRST = 56,
  BMP_ICON_CNT = 7,
  BMP_CHART = 63,
  BMP_BRAND = 55,
  BMP_LOGO = 35,
  BMP_LOGO_ALT = 36,
  TAG_LOGO = 6277,
  LINES_CLIP_Y = 142,   // the text lines are drawn inside this band of the screen
  LINES_CLIP_H = 536,
  PAL_CNT = 256,
};

static_assert(uint32_t{PWRP_PAL_BYTES} == uint32_t{PAL_CNT} * 4, "the palette as the page reads it");
static_assert(uint32_t{PWRP_TEX_ENTRY} == uint32_t{CDP_MNGR_INTF_TEX_SIZE}, "a texture entry of the display manager");

const char FIXED_LINE[] = "For training use only. Not for navigation.";

void begin_screen(cdp_ctx* ctx) {
  gdi_usr_make_window_active(ctx->cmp_wnd);
  gdi_usr_make_window_current(ctx->cmp_wnd);
  gdi_usr_viewport(0, 0, PWRP_PAGE_W, PWRP_PAGE_H);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  // Window pixels, y down the screen: the device turns y over.
  gdi_usr_ortho(PWRP_PAGE_H, 1, 0, -1, PWRP_PAGE_W, 0);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
}

// Where a text's y lies: the top of its line (the styled lines, the selector and the system line
// hang from theirs) or its foot. The box titles, the prompts and the wait text stand on theirs:
// the titles sit across their boxes' top edges inside the title brackets, the first prompt ends
// where the arrow to the softkey starts and the second ends above the screen's bottom edge.
enum text_anchor { HANGS, STANDS };

void text(const char* s, float x, float y, float height, uint32_t fg, uint32_t bg, text_anchor a = HANGS) {
  if (!s || !*s) return;
  const float ay = a == STANDS ? 1.0f : 0.0f;
  const gdi_text_plc plc{x, y, gdi_get_fnt_for_hght(height), height, bg, fg, 0.0f, ay, 0.0f};
  gdi_draw_text_in_box_pxl(&plc, s, nullptr);
}

void styled(const char* s, float x, float y, const pwrp_style* st) {
  if (!s || !*s || !st) return;
  const gdi_text_plc plc{x, y, gdi_get_fnt_for_hght(st->height), st->height, st->bg, st->fg, 0.0f, 0.0f, st->width};
  gdi_draw_text_in_box_pxl(&plc, s, nullptr);
}

void res_text(uint16_t id, float x, float y) {
  const char* s = TXT_get_string(id);
  text(s, x, y, 15, WHITE, BLACK, STANDS);
}

// A box of the fill colour inside a one-pixel border.
void framed_box(float x, float y, float w, float h, uint32_t border, uint32_t fill) {
  gdi_fill_rect_clr(x, y, x + w, y + h, border);
  gdi_fill_rect_clr(x + 1, y + 1, x + w - 1, y + h - 1, fill);
}

// A resource bitmap at (x, y), drawn by its field (type 0x05) as the page's drawing list places it.
void bitmap_field(cdp_ctx* ctx, uint32_t id, int32_t x, int32_t y) {
  const GFX_bm* bm = BMP_get_bm_def(id);
  const float w = bm && bm->pixels ? static_cast<float>(bm->width) : 0.0f;
  const float h = bm && bm->pixels ? static_cast<float>(bm->height) : 0.0f;
  const cdp_fld_bitmap_desc d{CDP_FLD_BITMAP, w, h, id};
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_3d_call_at(ctx, &d, cdp_fld_3d_pos_word(x, y), nullptr, &m);
}

void line_strip(const float* xy, uint32_t n, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_line_width(1.0f);
  gdi_usr_begin(GDI_PRIM_LINE_STRIP);
  for (uint32_t i = 0; i < n; ++i) gdi_usr_vertex3f(xy[2 * i], xy[2 * i + 1], 0.0f);
  gdi_usr_end();
}

void draw_lines(const pwrp_page_data* d) {
  static const float DB[] = {677, 192.5f, 677, 202, 761, 202, 761, 192.5f};
  static const float PROF[] = {677, 625.5f, 677, 635, 809, 635, 809, 625.5f};
  line_strip(DB, 4, GREY);
  if (d->prof_enbl) line_strip(PROF, 4, GREY);
  gdi_fill_rect_clr(944, 728, 984, 730, WHITE);
  gdi_fill_rect_clr(982, 730, 984, 755, WHITE);
  gdi_usr_color_u32(WHITE);
  gdi_usr_begin(GDI_PRIM_TRIANGLES);
  gdi_usr_vertex3f(978, 755, 0);
  gdi_usr_vertex3f(988, 755, 0);
  gdi_usr_vertex3f(983, 761, 0);
  gdi_usr_end();
}

// A splash half as a textured quad; the texture's first row is the picture's lowest, so v runs
// up the screen.
void splash_half(const pwrp_splash_rec* s, float x, float y) {
  if (!s) return;
  const uint8_t* e = cdp_mngr_intf_get_tex(s->tex);
  if (!e) return;
  float uv[4];
  memcpy(uv, e + 4, sizeof uv);
  gdi_usr_enable(GDI_TEXTURE_2D);
  gdi_usr_color_u32(WHITE);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, utl_get_le32(e) | GDI_SHARED_TEX);
  gdi_usr_begin(GDI_QUADS);
  gdi_usr_tex_coord2f(uv[0], uv[3]);
  gdi_usr_vertex3f(x, y, 0);
  gdi_usr_tex_coord2f(uv[2], uv[3]);
  gdi_usr_vertex3f(x + s->w, y, 0);
  gdi_usr_tex_coord2f(uv[2], uv[1]);
  gdi_usr_vertex3f(x + s->w, y + s->h, 0);
  gdi_usr_tex_coord2f(uv[0], uv[1]);
  gdi_usr_vertex3f(x, y + s->h, 0);
  gdi_usr_end();
  gdi_usr_disable(GDI_TEXTURE_2D);
}

void background(cdp_ctx* ctx) {
  gdi_fill_rect_clr(0, 0, PWRP_PAGE_W, PWRP_PAGE_H, BLACK);
  text(FIXED_LINE, 674, 96, 12, WHITE, DARK);
  framed_box(667, 192, 353, 378, GREY, DARK);
  res_text(TXT_DATABASE, 679, 199);
  framed_box(667, 625, 353, 55, GREY, DARK);
  res_text(TXT_PILOT_PROFILE, 679, 632);
  bitmap_field(ctx, BMP_BRAND, 50, 726);
  for (uint32_t i = 0; i < BMP_ICON_CNT; ++i)
    bitmap_field(ctx, BMP_ICON_FIRST + i, 674, static_cast<int32_t>(209 + 36 * i));
}

uint8_t logo_setting(void) {
  uint32_t width = 0;
  const uint8_t* f = sys_arfrm_cnfg_field(TAG_LOGO, &width);
  return f && width >= 1 ? f[0] : 0;
}

}  // namespace

extern "C" {

void pwrp_draw_text(const char* s, float x, float y, const pwrp_style* st) { styled(s, x, y, st); }

float pwrp_line_height(const char* s, float x, const pwrp_style* st) {
  if (!s || !st) return 0.0f;
  // A text starts half a pixel right of its x, on the pixel grid.
  const float room = PWRP_LINES_RIGHT - x - 1.0f;
  float h = st->height;
  // The font changes with the height: a line made smaller is measured again in its new font.
  for (int i = 0; i < 2; ++i) {
    const float w = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(h), s, h);
    if (w <= room || w <= 0.0f || room <= 0.0f) break;
    h *= room / w;
  }
  return h;
}

void pwrp_draw_lines(const pwrp_page_data* d) {
  for (const pwrp_line& l : d->lines) {
    if (!l.visible || !l.style || !l.text[0]) continue;
    // The lines of one style keep one size: that of the line that needs the smallest.
    pwrp_style st = *l.style;
    for (const pwrp_line& o : d->lines)
      if (o.visible && o.style == l.style && o.text[0])
        st.height = std::min(st.height, pwrp_line_height(o.text, o.x, o.style));
    styled(l.text, l.x, l.y, &st);
  }
}

void pwrp_read_draw_inputs(const pwrp_page_data* d, pwrp_draw_inputs* out) {
  if (!out) return;
  memset(out, 0, sizeof *out);
  out->chart_icon = sys_usr_ftr61_in_mode();
  out->logo = logo_setting();
  hwm_get_dspl_pal(out->pal, PAL_CNT);
  if (!d) return;
  const pwrp_splash_rec* halves[2] = {d->splash1, d->splash2};
  for (uint32_t i = 0; i < 2; ++i) {
    const uint8_t* e = halves[i] ? cdp_mngr_intf_get_tex(halves[i]->tex) : nullptr;
    if (e) memcpy(out->tex[i], e, PWRP_TEX_ENTRY);
  }
}

void pwrp_draw_status(cdp_ctx* ctx, pwrp_page_data* d) {
  if (!ctx || !d || ctx->cmp_wnd == -1) return;
  begin_screen(ctx);
  background(ctx);
  if (sys_usr_ftr61_in_mode()) bitmap_field(ctx, BMP_CHART, 674, 461);
  draw_lines(d);
  gdi_pvg_scissor(0, LINES_CLIP_Y, PWRP_PAGE_W, LINES_CLIP_H);
  gdi_usr_enable(GDI_SCISSOR_TEST);
  pwrp_draw_lines(d);
  gdi_usr_disable(GDI_SCISSOR_TEST);
  text(d->prompt1, 674, 734, 15, WHITE, BLACK, STANDS);
  text(d->prompt2, 674, 758, 15, WHITE, BLACK, STANDS);
  text(d->prof_hint, 674, 710, 15, WHITE, BLACK, STANDS);
  text(d->sys_line_p, 674, 72, 12, WHITE, BLACK);
  splash_half(d->splash1, 50, 50);
  splash_half(d->splash2, 50, 562);
  pwrp_draw_field(ctx, d);
  begin_screen(ctx);
  if (!d->prof_enbl) gdi_fill_rect_clr(664, 615, 664 + 358, 615 + 65, BLACK);
  if (!d->splash1 || !d->splash2) cdp_fld_3d_tkr_earth_draw(&d->earth);
  bitmap_field(ctx, logo_setting() == 1 ? BMP_LOGO_ALT : BMP_LOGO, 700, 10);
  gdi_usr_update_display_wdw();
}

void pwrp_draw_field(cdp_ctx* ctx, pwrp_page_data* d) {
  cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  if (!p || !d || !p->fld_desc || !p->fld_desc[0]) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_DRAW;
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, &d->fld_state, p->fld_sel);
}

void pwrp_draw_wait(cdp_ctx* ctx) {
  if (!ctx || ctx->cmp_wnd == -1) return;
  begin_screen(ctx);
  framed_box(670, 650, 349, 28, DARK, DARK);
  gdi_fill_rect_clr(674, 719, 674 + 350, 719 + 118, BLACK);
  const char* s = TXT_get_string(TXT_LOADING_PROF);
  text(s, 674, 664, 15, WHITE, DARK, STANDS);
  gdi_usr_update_display_wdw();
}

}  // extern "C"
