// What the nearest pages share besides their list read (see cdp_nrst_pg_utl.h).
#include "cdp_nrst_pg_utl.h"

#include <cstring>
#include <initializer_list>

#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_info.h"
#include "cdp_mfd_pages.h"
#include "gfx.h"
#include "sys_usr.h"

namespace cdp_nrst {

namespace {
constexpr uint8_t SIZES = 3;
constexpr int16_t BAR_X[SIZES] = {256, 233, 233};
// The columns that the large panel's rows keep free between their last number and the scroll bar.
constexpr int16_t BAR_GAP = 7;
// The columns between a flag character and the frequency's box, and a text box's margin before
// its text.
constexpr int32_t FLAG_GAP = 4, TXT_MARGIN = 1;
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
