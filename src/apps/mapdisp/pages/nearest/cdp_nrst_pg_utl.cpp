// What the nearest pages share besides their list read (see cdp_nrst_pg_utl.h).
#include "cdp_nrst_pg_utl.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_mfd_pages.h"
#include "gfx.h"
#include "sys_usr.h"
#include "wpt_ident.h"

namespace cdp_nrst {

namespace {
constexpr uint8_t SIZES = 3;
// The scroll bar's place in the list panel: as far from the boxes' right edge (867 on the large
// panel, 739 on the narrower ones) as the large panel's, so that its strip leaves that edge whole.
constexpr int16_t BAR_X[SIZES] = {256, 229, 229};
// The columns that the large panel's rows keep free between their last number and the scroll bar.
constexpr int16_t BAR_GAP = 7;
// The columns between a flag character and the frequency's box, and a text box's margin before
// its text.
constexpr int32_t FLAG_GAP = 4, TXT_MARGIN = 1;
// The columns kept free between two fields of a row.
constexpr int32_t COL_GAP = 4;
// The farthest distance a row shows (200 NM) and an angle of the course's three digits.
constexpr float FAR_DST = 370380.96875f, WIDE_CRS = 5.5f;
constexpr uint16_t KEY_DRCT = 28, KEY_ENT = 33, KEY_JOY_FIRST = 45, KEY_JOY_LAST = 53, KEY_INNER = 56,
                   KEY_JOY_TURN = 60;
}  // namespace

uint8_t dspl_size() {
  const uint8_t s = SYS_get_dspl_size();
  return s < SIZES ? s : 0;
}

void set_flag(cdp_page_inst* p, uint8_t f, uint8_t v) {
  if (p && p->fld_flags && f < p->fld_cnt) p->fld_flags[f] = v;
}

cdp_fld_list_desc list_desc(const void* item, uint16_t item_size, cdp_fld_list_item_fn fill, uint16_t rows,
                            uint16_t row_h, uint16_t opts) {
  cdp_fld_list_desc l{};
  l.bar_x = BAR_X[dspl_size()];
  l.type = 100;
  l.opts = opts;
  l.item_size = item_size;
  l.item = item;
  l.fill = fill;
  l.rows = rows;
  l.row_h = row_h;
  return l;
}

int16_t bar_x() { return BAR_X[dspl_size()]; }

int16_t col_end_x(int16_t x) {
  const int16_t last = static_cast<int16_t>(BAR_X[dspl_size()] - BAR_GAP);
  return x < last ? x : last;
}

uint32_t end_aligned(uint32_t style) {
  return (style & ~(3u << CDP_STYLE_ALIGN_SHIFT)) | uint32_t{CDP_ALIGN_END} << CDP_STYLE_ALIGN_SHIFT;
}

int16_t flag_x(const cdp_fld_freq_desc& freq, int16_t freq_end) {
  const uint8_t* font = cdp_fld_get_font(freq.style)->font2;
  int32_t glyph_w = 0;
  for (const char* g : {"\xA9", "\xAA"}) {
    const int32_t w = GFX_text_width(font, g, 0);
    if (w > glyph_w) glyph_w = w;
  }
  return static_cast<int16_t>(freq_end - cdp_fld_freq_box_w(&freq) - FLAG_GAP - glyph_w - TXT_MARGIN);
}

namespace {

int16_t x_of(uint32_t pos) { return static_cast<int16_t>(pos & 0xFFFF); }
uint32_t at_x(uint32_t pos, int32_t x) { return (pos & 0xFFFF0000u) | uint16_t(x); }

// n of the widest identifier character in a style's font, as a text.
void widest_ident(uint32_t style, int32_t n, char* out) {
  const uint8_t* font = cdp_fld_get_font(style)->font2;
  char widest = 'W';
  int32_t w = -1;
  for (char c : {'0', 'A'})
    for (char k = c; k < c + (c == '0' ? 10 : 26); ++k) {
      const char t[2] = {k, 0};
      const int32_t cw = GFX_text_width(font, t, 0);
      if (cw > w) {
        w = cw;
        widest = k;
      }
    }
  memset(out, widest, size_t(n));
  out[n] = 0;
}

// The columns from the left to the right end that a field covers over the values it shows.
template <class R>
void cols_of(cdp_ctx* ctx, R* f, std::initializer_list<float> vals, int32_t* lo, int32_t* hi) {
  *lo = INT16_MAX;
  *hi = INT16_MIN;
  for (float v : vals) {
    int16_t r[4];
    cdp_fld_measure(ctx, f, &v, r);
    if (r[0] < *lo) *lo = r[0];
    if (r[2] > *hi) *hi = r[2];
  }
}

}  // namespace

void fit_row(cdp_ctx* ctx, row_members* m) {
  if (!ctx || !m) return;
  int32_t n = m->ident.d.max_len;
  if (n < 1) n = 1;
  if (n > 6) n = 6;
  const int32_t id_at = x_of(m->ident.pos), smbl_at = x_of(m->smbl.pos), crs_at = x_of(m->crs.pos);
  int32_t lo = 0, hi = 0;
  uint32_t none = CDP_WPT_NONE;
  int16_t r[4];
  cdp_fld_measure(ctx, &m->smbl, &none, r);
  const int32_t smbl_w = r[2] - r[0];
  cols_of(ctx, &m->crs, {CDP_NUM_INVALID, WIDE_CRS}, &lo, &hi);
  const int32_t crs_lo = lo - crs_at, crs_hi = hi - crs_at;
  cols_of(ctx, &m->dst, {CDP_NUM_INVALID, FAR_DST}, &lo, &hi);
  const int32_t dst_lo = lo;
  char text[8];
  widest_ident(m->ident.d.style, n, text);
  const cdp_fld_txt_desc t = {84, m->ident.d.style, 0, int16_t(n), 0, 0, 0};
  cdp_fld_txt_rect(ctx, &t, &m->ident.pos, text, r);
  // Right of the widest identifier in the row's size...
  int32_t smbl_x = std::max(smbl_at, r[2] + COL_GAP);
  int32_t crs_x = std::max(crs_at, smbl_x + smbl_w + COL_GAP - crs_lo);
  // ... but no nearer to the distance than the gap, even left of their places: the identifier's
  // box is then narrower.
  crs_x = std::min(crs_x, dst_lo - COL_GAP - crs_hi);
  smbl_x = std::min(smbl_x, crs_x + crs_lo - COL_GAP - smbl_w);
  m->ident.d.box_w = static_cast<int16_t>(std::max(1, smbl_x - COL_GAP - id_at));
  m->smbl.pos = at_x(m->smbl.pos, smbl_x);
  m->crs.pos = at_x(m->crs.pos, crs_x);
}

bool fit_idents(row_members* m, uint32_t row_style, const uint32_t* ids, uint32_t n, uint32_t extra) {
  if (!m) return false;
  constexpr uint32_t SLOT_MASK = 0xFu << CDP_STYLE_SLOT_SHIFT;
  const int32_t chars = std::clamp<int32_t>(m->ident.d.max_len, 1, WPT_IDENT_SIZE - 1);
  int32_t slot = int32_t((row_style & SLOT_MASK) >> CDP_STYLE_SLOT_SHIFT);
  uint32_t style = row_style;
  auto fits = [&](uint32_t id) {
    if (id == CDP_WPT_NONE) return true;
    char t[WPT_IDENT_SIZE];
    adb_wpt_get_ident(id, t);
    t[chars] = 0;
    return GFX_text_width(cdp_fld_get_font(style)->font2, t, 0) <= m->ident.d.box_w;
  };
  auto all_fit = [&] {
    for (uint32_t i = 0; i < n; ++i)
      if (!fits(ids[i])) return false;
    return fits(extra);
  };
  while (slot > 0 && !all_fit()) style = (row_style & ~SLOT_MASK) | uint32_t(--slot) << CDP_STYLE_SLOT_SHIFT;
  if (style == m->ident.d.style) return false;
  m->ident.d.style = style;
  return true;
}

uint32_t fit_line(uint32_t style, int16_t box_w, char* text) {
  if (!text || box_w <= 0) return style;
  constexpr uint32_t SLOT_MASK = 0xFu << CDP_STYLE_SLOT_SHIFT;
  int32_t slot = int32_t((style & SLOT_MASK) >> CDP_STYLE_SLOT_SHIFT);
  uint32_t s = style;
  auto fits = [&] { return GFX_text_width(cdp_fld_get_font(s)->font2, text, 0) <= box_w; };
  while (slot > 0 && !fits()) s = (style & ~SLOT_MASK) | uint32_t(--slot) << CDP_STYLE_SLOT_SHIFT;
  if (!fits()) cdp_fld_txt_fit_to_box(cdp_fld_get_font(s)->font2, box_w, text, -1);
  return s;
}

bool map_key(uint16_t code, bool with_ent) {
  return code == KEY_DRCT || (with_ent && code == KEY_ENT) || (code >= KEY_JOY_FIRST && code <= KEY_JOY_LAST) ||
         code == KEY_JOY_TURN;
}

bool freq_detail_row(int16_t r, uint32_t apt, uint8_t comm_cnt, int32_t total) {
  if (r < 0 || r >= total) return false;
  cdp_apt_freq_row row;
  memset(&row, 0, sizeof row);
  return cdp_apt_freq_row_fill(&row, r, apt, comm_cnt, total) && row.pos[0] == 0;
}

void freq_info(cdp_ctx* ctx, int16_t r, uint32_t apt) {
  const cdp_apt_freq_rqst m = {CDP_OP_FREQ_INFO, 0, 0, static_cast<uint8_t>(r < 0 ? 0 : r), {}, apt};
  cdp_main_send_msg_first(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cdp_pg_freq_info_hndlr, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void freq_step(cdp_ctx* ctx, const void* desc, cdp_fld_list_state* st) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_OP_KEY;
  m.data[CDP_FLD_KEY_STEPS - 8] = 1;
  const uint16_t k = KEY_INNER;
  memcpy(m.data + (CDP_FLD_KEY_CODE - 8), &k, sizeof k);
  cdp_fld_utl_call_fld(ctx, &m, desc, st);
}

void map_wnd_cleared(cdp_ctx* ctx, cdp_fld_map_state* map, uint8_t* drawn) {
  if (!map || !drawn) return;
  if (*drawn) cdp_fld_map_refresh(ctx, map);
  *drawn = 1;
}

}  // namespace cdp_nrst
