// The field frame's text helpers: one line of text in its box with the edit cursor, texts of
// several lines, a value with its unit symbol in one box, and the sizes and rectangles of text
// boxes.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_mem.h"

namespace {

// One run of the text: characters [from, to), drawn as the cursor or in normal colours.
struct run {
  int32_t from, to;
  bool crsr;
};

// The runs of a text of length len (at most three).
int32_t make_runs(run* r, int32_t len, bool focus, bool editing, int32_t e, int32_t n) {
  if (!focus) {
    r[0] = {0, len, false};
    return 1;
  }
  if (!editing) {
    r[0] = {0, len, true};
    return 1;
  }
  int32_t k = 0;
  if (e > 0) r[k++] = {0, e < len ? e : len, false};
  if (e >= 0 && len > e) r[k++] = {e, e + n < len ? e + n : len, true};
  if (e < 0 || e + n < len) {
    const int32_t from = e + n > 0 ? e + n : 0;
    if (from < len) r[k++] = {from, len, false};
  }
  return k;
}

// The frame kind reaches the raster text routine as its slashed-zero word: 0 zeros may be
// slashed, 2 not when the text holds both letters and digits, any other kind never. A text is
// drawn in runs, so kind 2 is decided here on the whole text and each run gets 0 or 1.
uint32_t zero_word_of(uint32_t frame, const char* text) {
  if (frame != 2) return frame;
  bool letters = false, digits = false;
  for (const char* p = text; *p; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    letters |= (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    digits |= ch >= '0' && ch <= '9';
  }
  return letters && digits ? 1 : 0;
}

// GFX_text, start-justified, with the record's margins and the slashed-zero word.
void draw_text(GFX_ctx* c, const cdp_fld_txt_rec* rec, const char* text, int32_t width, uint32_t zero_word) {
  const uint32_t flags = (rec->flags & ~CDP_FLD_JUST_MASK) | CDP_FLD_JUST_START | CDP_FLD_TXT_ZERO_WORD;
  if (flags & CDP_FLD_TXT_MARGINS)
    GFX_text(c, rec->font, text, width, flags, rec->margins, zero_word);
  else
    GFX_text(c, rec->font, text, width, flags, zero_word);
}

// Draws text[from, to) at the canvas's current point, start-justified.
void draw_run(GFX_ctx* c, const cdp_fld_txt_rec* rec, char* text, const run& r, uint16_t fg, uint16_t bg,
              uint32_t zero_word) {
  const char keep = text[r.to];
  text[r.to] = 0;
  c->fg_color = fg;
  c->bg_color = bg;
  draw_text(c, rec, text + r.from, 0, zero_word);
  text[r.to] = keep;
}

}  // namespace

extern "C" {

void cdp_fld_txt_rec_of(cdp_fld_txt_rec* rec, uint32_t style, int16_t box_w, uint8_t compact) {
  const uint32_t pair = cdp_fld_get_color_pair(style);
  rec->font = cdp_fld_get_font(style)->font2;
  rec->flags = cdp_fld_get_txt_align(style);
  rec->margins = cdp_fld_get_font_metrics(style, compact);
  rec->box_w = box_w;
  rec->bg = static_cast<uint16_t>(pair & 0xFFFF);
  rec->fg = static_cast<uint16_t>(pair >> 16);
  rec->frame = cdp_fld_get_just(style);
}

char* utl_str_split_line(char* text) {
  if (!text || !*text) return nullptr;
  char* b = strchr(text, '\n');
  if (!b) return nullptr;
  *b = 0;
  return b + 1;
}

int32_t cdp_fld_get_txt_max_wdth(char* text, uint32_t style) {
  if (!text || !*text) return 0;
  const uint8_t* font = cdp_fld_get_font(style)->font2;
  int32_t w = 0;
  for (char* line = text; line;) {
    char* next = utl_str_split_line(line);
    const int32_t lw = GFX_text_width(font, line, 0);
    if (lw > w) w = lw;
    line = next;
  }
  return w;
}

int32_t cdp_fld_get_unit_sym_wdth(uint32_t style, uint16_t kind, const float* value) {
  return GFX_text_width(cdp_fld_get_font(style)->font2, cdp_cnvt_get_unit_sym(kind, value), 0);
}

void cdp_fld_draw_edit_txt(int32_t edit_pos, int32_t edit_len, cdp_ctx* ctx, const char* text,
                           const cdp_fld_txt_rec* rec, bool editing) {
  GFX_ctx* c = &ctx->cnvs;
  if (!text) text = "";
  const int32_t len = static_cast<int32_t>(strlen(text));
  const int32_t tw = GFX_text_width(rec->font, text, 0);
  const int32_t box_w = rec->box_w > 0 ? rec->box_w : tw;
  const int32_t spacing = cdp_fld_fnt_spacing(rec->font);
  // Short texts are split into runs in a local copy; longer ones in a copy from the pool.
  char local[CDP_FLD_SHORT_TXT + 1];
  char* copy = local;
  void* mark = nullptr;
  if (len > static_cast<int32_t>(CDP_FLD_SHORT_TXT)) {
    copy = static_cast<char*>(cdp_mem_alloc(ctx, static_cast<uint32_t>(len) + 1));
    mark = copy;
  }
  memcpy(copy, text, static_cast<size_t>(len) + 1);

  const bool focus = ctx->fld_actv != 0;
  const bool lit = cdp_fld_crsr_lit(ctx);
  run runs[3];
  const int32_t nruns = make_runs(runs, len, focus, editing, edit_pos, edit_len);

  const uint16_t save_fg = c->fg_color, save_bg = c->bg_color;
  const int16_t y0 = c->cur_y;
  int32_t x = c->cur_x, pad = 0;
  switch (rec->flags & CDP_FLD_JUST_MASK) {
    case CDP_FLD_JUST_CENTRE:
      x -= box_w / 2;
      pad = (box_w - tw) / 2;
      break;
    case CDP_FLD_JUST_END:
      x += 1 - box_w;
      pad = box_w - tw;
      break;
    default:
      break;
  }
  // The box, cleared in the background colour (in the text colour when the whole field is the
  // lit cursor).
  const bool whole_lit = focus && !editing && lit;
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = y0;
  c->bg_color = whole_lit ? rec->fg : rec->bg;
  c->fg_color = c->bg_color;
  const uint32_t zero_word = zero_word_of(rec->frame, copy);
  draw_text(c, rec, "", box_w, zero_word);

  c->cur_x = static_cast<int16_t>(x + pad);
  for (int32_t i = 0; i < nruns; ++i) {
    if (runs[i].to <= runs[i].from) continue;
    if (i > 0) c->cur_x = static_cast<int16_t>(c->cur_x + spacing);
    const bool swap = runs[i].crsr && lit;
    draw_run(c, rec, copy, runs[i], swap ? rec->bg : rec->fg, swap ? rec->fg : rec->bg, zero_word);
  }
  c->cur_x = static_cast<int16_t>(x + box_w + spacing);
  c->cur_y = y0;
  c->fg_color = save_fg;
  c->bg_color = save_bg;
  if (mark) cdp_mem_free_to(mark);
}

void cdp_fld_draw_crsr_txt(cdp_ctx* ctx, const char* text, const cdp_fld_txt_rec* rec) {
  const int32_t e = cdp_fld_edit_pos(ctx);
  cdp_fld_draw_edit_txt(e, cdp_fld_edit_len(ctx), ctx, text, rec, e != CDP_FLD_NOT_EDITING);
}

void cdp_fld_draw_txt_lines(cdp_ctx* ctx, const char* text, const cdp_fld_txt_rec* rec, int32_t line_gap) {
  if (!text) text = "";
  const size_t len = strlen(text);
  char* copy = static_cast<char*>(cdp_mem_alloc(ctx, static_cast<uint32_t>(len) + 1));
  memcpy(copy, text, len + 1);
  GFX_ctx* c = &ctx->cnvs;
  const int32_t x = c->cur_x;
  int32_t y = c->cur_y;
  const int32_t mtop = (rec->margins >> 16) & 0xFF, mbot = rec->margins >> 24;
  const int32_t advance = line_gap + mtop + mbot + cdp_fld_fnt_ascent(rec->font) - cdp_fld_fnt_top(rec->font);
  int32_t e = cdp_fld_edit_pos(ctx);
  const bool editing = e != CDP_FLD_NOT_EDITING && ctx->fld_actv;
  for (char* line = copy; line;) {
    char* next = utl_str_split_line(line);
    cdp_fld_txt_rec r = *rec;
    uint32_t m = (rec->margins & 0xFFFF0000u) | 1u;  // left margin 1, right 0
    if (next) m += static_cast<uint32_t>(line_gap) << 24;
    r.margins = m;
    const int32_t n = static_cast<int32_t>(strlen(line));
    c->cur_x = static_cast<int16_t>(x);
    c->cur_y = static_cast<int16_t>(y);
    if (editing && e >= 0 && e < n) {
      cdp_fld_draw_edit_txt(e, cdp_fld_edit_len(ctx), ctx, line, &r, true);
    } else {
      const uint8_t focus = ctx->fld_actv;
      if (editing) ctx->fld_actv = 0;  // lines without the edit position show no cursor
      cdp_fld_draw_edit_txt(CDP_FLD_NOT_EDITING, 1, ctx, line, &r, false);
      ctx->fld_actv = focus;
    }
    if (editing && e >= 0) e -= n;
    y += advance;
    line = next;
  }
  c->cur_x = static_cast<int16_t>(x);
  cdp_mem_free_to(copy);
}

void cdp_fld_draw_txt_box(cdp_ctx* ctx, const char* text, const char* suffix, int16_t box_w, int16_t suffix_w,
                          uint32_t style, uint32_t opts) {
  GFX_ctx* c = &ctx->cnvs;
  if (!text) text = "";
  if (!suffix || (opts & 0x200)) {
    suffix = "";
    suffix_w = 0;
  }
  cdp_fld_txt_rec vr;
  cdp_fld_txt_rec_of(&vr, style, box_w, 0);
  cdp_fld_txt_rec sr = vr;
  vr.flags = (vr.flags & ~CDP_FLD_JUST_MASK) | CDP_FLD_JUST_END;
  sr.flags = (sr.flags & ~CDP_FLD_JUST_MASK) | CDP_FLD_JUST_START;
  const int32_t font_s = cdp_fld_fnt_spacing(vr.font);
  const int32_t tw = GFX_text_width(vr.font, text, 0);
  const int32_t s = box_w > 0 && suffix_w > 0 ? font_s : 0;
  int32_t vw = box_w, sw = suffix_w, x = c->cur_x;
  switch ((style >> CDP_STYLE_ALIGN_SHIFT) & 3) {
    case CDP_ALIGN_START:
      if (tw < vw) {
        sw += vw - tw + s - font_s;
        vw = tw;
      }
      x += vw - 1;
      break;
    case CDP_ALIGN_CENTRE:
      if (box_w > 0 && suffix_w > 0) {
        const int32_t first = (tw - font_s - suffix_w + 1) / 2;
        const int32_t whole = suffix_w + box_w + s;
        vw = first + whole / 2;
        sw = whole - vw;
        x += first - 1;
      } else {
        vr.flags = (vr.flags & ~CDP_FLD_JUST_MASK) | CDP_FLD_JUST_CENTRE;
        sr.flags = (sr.flags & ~CDP_FLD_JUST_MASK) | CDP_FLD_JUST_CENTRE;
      }
      break;
    default:
      x -= suffix_w;
      break;
  }
  vr.box_w = static_cast<int16_t>(vw);
  sr.box_w = static_cast<int16_t>(sw);
  const int32_t e = cdp_fld_edit_pos(ctx);
  const bool editing = e != CDP_FLD_NOT_EDITING;
  const int16_t y = c->cur_y;
  c->cur_x = static_cast<int16_t>(x);
  if (vw >= 1) cdp_fld_draw_edit_txt(e, cdp_fld_edit_len(ctx), ctx, text, &vr, editing);
  if (sw >= 1) {
    // The suffix starts where the value text left the current point.
    c->cur_y = y;
    const int32_t se = editing ? e - static_cast<int32_t>(strlen(text)) : e;
    cdp_fld_draw_edit_txt(se, cdp_fld_edit_len(ctx), ctx, suffix, &sr, editing);
  }
}

int16_t cdp_fld_txt_box_rect(int16_t* rect, uint32_t pos, uint32_t style, int16_t width) {
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  int32_t x = static_cast<int16_t>(pos & 0xFFFF);
  const int32_t y = static_cast<int16_t>(pos >> 16);
  const int32_t asc = cdp_fld_fnt_ascent(f), cell = cdp_fld_fnt_cell_h(f);
  const uint32_t low = style & 0xFFFF;
  rect[1] = static_cast<int16_t>(y - asc + 1);
  rect[3] = static_cast<int16_t>(y + (cell - asc));
  if (low >= 0x4000 && low <= 0x7FFF) {
    rect[0] = static_cast<int16_t>(x - width);
    rect[2] = static_cast<int16_t>(x + 1);
    return rect[0];
  }
  if (low >= 0x8000) x -= (width + 2) / 2;
  rect[0] = static_cast<int16_t>(x - 1);
  rect[2] = static_cast<int16_t>(x + width);
  return rect[2];
}

int32_t cdp_fld_txt_lines_size(const char* text, uint32_t style, int32_t line_gap, int32_t* line_h, int32_t* lines) {
  int32_t n = 1;
  for (const char* p = text; p && *p; ++p) n += *p == '\n';
  const int32_t h = cdp_fld_fnt_cell_h(cdp_fld_get_font(style)->font2) + line_gap;
  if (line_h) *line_h = h;
  if (lines) *lines = n;
  return h * n - line_gap;
}
}
