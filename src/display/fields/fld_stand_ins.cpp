// Least forms of the framework's field calls, page surfaces and palette, the unit conversion and
// the text layout that the fields use (see fld_stand_ins.h).
#include "fld_stand_ins.h"

#include <cstring>

#include "cdp_mem.h"
#include "gfx.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_cnvs_utl";

static uint32_t type_of(const void* desc) {
  uint32_t w;
  memcpy(&w, desc, sizeof w);
  return w & 0x7F;
}

extern "C" {

cdp_fld_type_ent cdp_fld_type_idx[128];

void cdp_fld_type_init(void) {
  memset(cdp_fld_type_idx, 0, sizeof cdp_fld_type_idx);
  for (uint32_t i = 0; i < cdp_app_fld_type_cnt; ++i) {
    const cdp_fld_type_row& r = cdp_app_fld_type_rows[i];
    cdp_fld_type_idx[r.type & 0x7F] = {r.handler, static_cast<uint8_t>(r.desc_size)};
  }
}

bool cdp_fld_utl_next_desc(const void* desc, const void** pos, const void** next) {
  uint32_t t = type_of(desc);
  if (t == 113) return false;
  const uint8_t* p = static_cast<const uint8_t*>(desc) + cdp_fld_type_idx[t].desc_size;
  if (pos) *pos = p;
  if (next) *next = p + 4;
  return true;
}

void cdp_fld_utl_reg_flds(cdp_page_inst* page, const void* list) {
  const void* d = list;
  const void* next = nullptr;
  uint32_t i = 0;
  while (i < page->fld_cnt && cdp_fld_utl_next_desc(d, nullptr, &next)) {
    page->fld_desc[i] = const_cast<void*>(d);
    page->fld_flags[i] = 3;
    d = next;
    ++i;
  }
  page->fld_desc[i] = const_cast<void*>(d);
}

uint8_t cdp_fld_utl_call_fld(cdp_ctx* ctx, const void* msg, const void* desc, void* state) {
  const void* pos = nullptr;
  if (!cdp_fld_utl_next_desc(desc, &pos, nullptr)) return 1;
  cdp_fld_hndlr h = cdp_fld_type_idx[type_of(desc)].handler;
  if (!h) return 1;
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  return h(ctx, desc, pos, state, msg);
}

bool cdp_fld_utl_is_page_actv(cdp_ctx* ctx, const void* msg, const cdp_page_inst* page) {
  uint16_t op;
  memcpy(&op, msg, sizeof op);
  return op == CDP_OP_UNCOVERED || (!ctx->fld_inactive && page == ctx->top);
}

void cdp_cnvs_utl_sel_page(cdp_ctx* ctx, cdp_page_inst* page) {
  if (!page) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, nullptr);
    return;
  }
  const uint8_t mode = page->wnd_mode & 3;
  if ((mode == CDP_WND_OWN_BM || mode == CDP_WND_KRNL) && page->bitmap) {
    ctx->page_bm = {page->bitmap, page->h, page->w, 8, 0, static_cast<uint16_t>((page->w + 255) & ~255)};
    GFX_init_ctx(&ctx->cnvs, &ctx->page_bm, ctx->cnvs.dirty);
    return;
  }
  GFX_bm* screen = cdp_main_screen();
  GFX_init_ctx(&ctx->cnvs, screen, ctx->cnvs.dirty);
  GFX_set_clip(&ctx->cnvs, page->x, page->y, page->w, page->h);
  ctx->cnvs.org_x = page->x;
  ctx->cnvs.org_y = page->y;
}

uint16_t cdp_clr_pal[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

static float factor_to(uint32_t type) {
  switch (type & 0x3F) {
    case 0:
    case 1:
      return 3.2808f;
    case 2:
    case 23:
      return 0.00053996f;
    default:
      return 1.0f;
  }
}

static float factor_back(uint32_t type) {
  switch (type & 0x3F) {
    case 0:
    case 1:
      return 0.3048037f;
    case 2:
    case 23:
      return 1851.989f;
    default:
      return 1.0f;
  }
}

float cdp_cnvt_to_dspl_pkd(cdp_cnvt_val v) { return v.value * factor_to(v.type); }
float cdp_cnvt_from_dspl(cdp_cnvt_val v) { return v.value * factor_back(v.type); }

const char* cdp_cnvt_get_unit_sym(uint16_t fmt, const float*) {
  switch (fmt & 0x3F) {
    case 0:
    case 1:
      return "FT";
    case 2:
    case 23:
      return "NM";
    default:
      return "";
  }
}

bool cdp_cnvt_kind_may_be_neg(uint32_t type_word) {
  switch (type_word & 0x3F) {
    case 0:
    case 5:
    case 6:
    case 8:
    case 15:
    case 17:
    case 18:
      return true;
    default:
      return false;
  }
}

// Greedy wrap: a word goes on the line while the line stays within the box width; a word wider
// than the box stands on a line of its own.
int32_t gdi_layout_text_blk(const char* text, const uint8_t* font, uint32_t, int32_t box_w, int32_t lines, char* out) {
  if (!text || !font || !out || box_w <= 0 || lines <= 0) return -1;
  int32_t used = 1;
  size_t o = 0, line_start = 0;
  const char* p = text;
  char word[256];
  while (*p) {
    if (*p == '\n') {
      if (used == lines) break;
      out[o++] = '\n';
      line_start = o;
      ++used;
      ++p;
      continue;
    }
    if (*p == ' ' && o == line_start) {
      ++p;
      continue;
    }
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\n' && n < sizeof word - 1) ++n;
    size_t blanks = 0;
    while (p[n + blanks] == ' ') ++blanks;
    // The line with the word added.
    char trial[512];
    size_t cur = o - line_start;
    if (cur + n + 1 >= sizeof trial) return used;
    memcpy(trial, out + line_start, cur);
    memcpy(trial + cur, p, n);
    trial[cur + n] = 0;
    if (cur > 0 && GFX_text_width(font, trial, 0) > box_w) {
      while (o > line_start && out[o - 1] == ' ') --o;
      if (used == lines) break;
      out[o++] = '\n';
      line_start = o;
      ++used;
      continue;
    }
    memcpy(out + o, p, n);
    o += n;
    p += n;
    if (blanks) {
      out[o++] = ' ';
      p += blanks;
    }
  }
  while (o > line_start && out[o - 1] == ' ') --o;
  out[o] = 0;
  return used;
}
}
