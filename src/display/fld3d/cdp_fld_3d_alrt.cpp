// The 3D alert list field (type 0x00): builds the list of the system's alerts in its order on
// every draw, sizes and frames its box, draws each alert in its level's colours under the flash
// rule with pinned warnings and a scroll bar, and tells the system whether the list can scroll.
#include "cdp_fld_3d_alrt.h"

#include <cmath>
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d.h"
#include "cdp_main.h"
#include "cdp_mngr_intf.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "iohub_cdu_unit_intf.h"
#include "res_bank.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

namespace {

// Turns each draw or update message into a complete redraw of the alert list. The handler copies
// the descriptor and position; the draw routine then counts the alerts, sizes the box, builds the
// entries, corrects the scroll position and draws the rows. All alerts are read through g_src,
// which is the kernel's database unless another source is set. The entry array and the last seen
// caution are static, so draws share them and must not overlap. When nothing is listed, both
// scroll variables are set to 0.
constexpr const char* SRC = "cdp_fld_3d_alrt";
constexpr uint32_t LINE_FULL = 449;
constexpr uint32_t FTR_ITEM = 52;
constexpr uint8_t MASK_CREW = 1, LVL_ANY = 5;
constexpr uint8_t LVL_WARN = 0, LVL_CAUT = 1;
constexpr uint32_t PFD_LRUS = 0x23;
constexpr uint32_t REC_SIZE = sizeof(SYS_alrt_qry_type);
constexpr uint32_t OFS_TEXT = 2, OFS_LVL = 70, OFS_FLAGS = 78, FLAG_INVERSE = 0x40;
constexpr uint32_t WHITE = 0xffffffffu, BLACK = 0xff000000u, YELLOW = 0xffffff00u;
constexpr uint32_t MARK_TEX = 9;
constexpr float PITCH_GAP = 4.0f, BOX_PAD = 8.0f, MIXED_PAD = 8.0f, TITLE_PAD = 18.0f;

// (level, acknowledged) pairs of the two orders.
struct pair {
  uint8_t lvl, acked;
};
// All unacknowledged alerts come first, then the acknowledged ones, each half by level.
constexpr pair ORDER_A[8] = {{0, 0}, {1, 0}, {2, 0}, {4, 0}, {0, 1}, {1, 1}, {2, 1}, {4, 1}};
// Both states of a level stay together, so the level 0 alerts fill the front of the list, which
// the pinned count relies on.
constexpr pair ORDER_B[8] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {4, 0}, {4, 1}};
constexpr uint8_t LEVELS[4] = {0, 1, 2, 4};

// Colours by level slot (0, 1, 2, 4) and display state.
constexpr uint32_t TXT_CLR[4][3] = {{0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF},
                                    {0xFFFFFF00, 0xFFFFFF00, 0xFF000000},
                                    {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000},
                                    {0xFF00FF00, 0xFF00FF00, 0xFF00FF00}};
// The column is the result of cdp_fld_3d_alrt_disp_state. An alpha of 0 leaves the background
// unseen under blending.
constexpr uint32_t BG_CLR[4][3] = {{0x00000000, 0xFFFFFFFF, 0xFFFF0000},
                                   {0x00000000, 0x00000000, 0xFFFFFF00},
                                   {0x00000000, 0x00000000, 0xFFFFFFFF},
                                   {0x00000000, 0x00000000, 0x00000000}};

// ---- the kernel's alert database ----
uint16_t krnl_cnt(uint8_t lvl, int32_t acked, uint8_t mask) {
  SYS_enter_krnl();
  const uint16_t n = SYS_pvg_alrt_cnt(lvl, acked, mask);
  SYS_exit_krnl();
  return n;
}
// The result is held in a local so that the kernel is left before returning; each enter needs its
// exit.
bool krnl_get(uint32_t n, uint8_t lvl, int32_t acked, void* out) {
  SYS_enter_krnl();
  const bool r = SYS_pvg_alrt_get(n, lvl, acked, out);
  SYS_exit_krnl();
  return r;
}
void krnl_viewed(uint16_t id) {
  SYS_enter_krnl();
  SYS_pvg_alrt_viewed(id);
  SYS_exit_krnl();
}
constexpr cdp_fld_3d_alrt_src KRNL_SRC = {krnl_cnt, krnl_get, krnl_viewed};
const cdp_fld_3d_alrt_src* g_src = &KRNL_SRC;

// The last count of unacknowledged cautions and the newest one, one copy per application.
uint16_t g_caut_cnt = 0;
uint8_t g_caut_rec[REC_SIZE] = {};

// Level 3 has no row in the colour tables and gives -1, as does any level above 4.
int32_t lvl_slot(uint8_t lvl) {
  switch (lvl) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
  }
}

uint16_t count_of(uint8_t lvl, int32_t acked) { return g_src->cnt(lvl, acked, MASK_CREW); }

// Alerts of the listed levels (never level 3) with the acknowledgement.
uint32_t count_listed(int32_t acked) {
  uint32_t n = 0;
  for (uint8_t l : LEVELS) n += count_of(l, acked);
  return n;
}

void entry_of(const uint8_t* rec, cdp_fld_3d_alrt_entry* e) {
  // The entries are reused on each draw, so clearing removes what a longer earlier text left
  // behind.
  memset(e, 0, sizeof *e);
  memcpy(&e->id, rec, 2);
  // Texts longer than an entry holds are cut.
  const char* t = reinterpret_cast<const char*>(rec + OFS_TEXT);
  // The bounded length stops the read at the entry's limit even if the text has no terminator
  // there.
  const size_t n = strnlen(t, CDP_ALRT_TEXT_LEN);
  memcpy(e->text, t, n);
  e->lvl = rec[OFS_LVL];
  e->inverse = (rec[OFS_FLAGS] & FLAG_INVERSE) != 0;
  const auto* q = reinterpret_cast<const SYS_alrt_qry_type*>(rec);
  e->acked = q->acked != 0;
  e->viewed = q->viewed != 0;
}

void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

void line_loop(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_LINE_LOOP);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}

void quad(float x0, float y0, float x1, float y1, uint32_t colour) {
  gdi_usr_color_u32(colour);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_vertex3f(x0, y0, 0.0f);
  gdi_usr_vertex3f(x1, y0, 0.0f);
  gdi_usr_vertex3f(x1, y1, 0.0f);
  gdi_usr_vertex3f(x0, y1, 0.0f);
  gdi_usr_end();
}

void text(const char* t, float x, float y, float h, uint32_t colour) {
  blend_on();
  gdi_usr_color_u32(colour);
  cdp_mngr_intf_draw_str(gdi_get_fnt_for_hght(h), t, x, y, h);
  gdi_usr_disable(GDI_CAP_BLEND);
}

void set_vars(uint32_t below, uint32_t scrolled) {
  sys_usr_set_var43(below);
  sys_usr_set_var44(scrolled);
}

// Mask 0x23 selects units 0, 1 and 5. The range test comes before the shift, which is undefined
// for a negative unit or one of 32 and more. System state 1 keeps the list visible on these units
// too.
bool hidden_here(uint32_t ftr) {
  if (!(ftr & CDP_ALRT_FTR_HIDE_PFD)) return false;
  const int32_t unit = iohub_cdu_unit_get_own();
  const bool pfd = unit >= 0 && unit < 32 && ((1u << unit) & PFD_LRUS) != 0;
  return pfd && SYS_get_state() != 1;
}

uint32_t feature_word() {
  // Zeroed first, so a query that writes nothing reads as no features set.
  uint8_t rec[4] = {};
  sys_usr_ftr_get(FTR_ITEM, rec);
  return rec[0];
}

struct scroll_marks {
  bool above, below;
};

// The caller must ensure n > capacity and pinned < capacity, because n - capacity and n - pinned
// are divisors here.
void draw_scroll_bar(cdp_ctx* ctx, const cdp_fld_3d_alrt_desc* d, float x, float first_row, float p, uint32_t n,
                     uint32_t capacity, uint32_t pinned, uint8_t scroll, scroll_marks marks) {
  const float bx = x + d->w - (d->framed ? 6.0f : 5.0f);
  const float brow = first_row + static_cast<float>(pinned) * p - 2.0f;
  const float height = static_cast<float>(capacity - pinned) * p;
  // The position must directly follow the descriptor, since the scroll bar is handed this one
  // block.
  struct {
    cdp_fld_3d_scrl_desc d;
    int16_t pos[2];
  } bar = {{CDP_FLD_3D_SCRL, 5.0f, height}, {static_cast<int16_t>(bx), static_cast<int16_t>(brow)}};
  // Pinned rows do not scroll and are left out: 12 entries, a capacity of 8 and 2 pinned give 10
  // in all and 6 visible.
  cdp_fld_3d_scrl_state st = {static_cast<uint16_t>(n - pinned), static_cast<uint16_t>(capacity - pinned),
                              static_cast<int16_t>(scroll)};
  cdp_msg m = {};
  m.op = CDP_FLD_EV_DRAW;
  cdp_fld_utl_call_fld(ctx, &m, &bar, &st);
  // The track loses 10 pixels at each end, and g is the visible share of the rest. With those
  // counts and a height of 120, g is 100 * 6 / 10 = 60.
  const float g = (height - 20.0f) * static_cast<float>(capacity - pinned) / static_cast<float>(n - pinned);
  // t is the top of the visible part. At scroll 2 of at most 4 it is brow + 10 + 40 * 2 / 4 = brow
  // + 30; at scroll 4 the part ends exactly at the track's end.
  const float t = (height - g - 20.0f) * static_cast<float>(scroll) / static_cast<float>(n - capacity) + brow + 10.0f;
  if (marks.above && scroll != 0) gdi_draw_tex_tile(MARK_TEX, bx, brow + 10.0f, bx + 5.0f, t, YELLOW);
  if (marks.below && scroll < n - capacity) gdi_draw_tex_tile(MARK_TEX, bx, t + g, bx + 5.0f, brow + height - 10.0f, YELLOW);
}

}  // namespace

extern "C" void cdp_fld_3d_alrt_set_src(const cdp_fld_3d_alrt_src* src) {
  // Null restores the kernel source. The remembered caution is cleared because it belongs to the
  // previous source.
  g_src = src ? src : &KRNL_SRC;
  g_caut_cnt = 0;
  memset(g_caut_rec, 0, sizeof g_caut_rec);
}

extern "C" uint32_t cdp_fld_3d_alrt_txt_clr(uint8_t lvl, uint8_t s) {
  const int32_t k = lvl_slot(lvl);
  return k < 0 || s > 2 ? 0 : TXT_CLR[k][s];
}
extern "C" uint32_t cdp_fld_3d_alrt_bg_clr(uint8_t lvl, uint8_t s) {
  const int32_t k = lvl_slot(lvl);
  return k < 0 || s > 2 ? 0 : BG_CLR[k][s];
}

extern "C" uint8_t cdp_fld_3d_alrt_disp_state(const cdp_fld_3d_alrt_entry* e, uint32_t ftr, bool flash_on) {
  const uint32_t rule = ftr & CDP_ALRT_FTR_FLASH_MASK;
  const bool all = rule == 0x10 || rule == 0x30, warn_only = rule == 0x20;
  // Tested before the inverse flag, so an unacknowledged alert that flashes alternates between 2
  // and 1 even when inverse. Under rule 0x20 only warnings flash, and unacknowledged cautions stay
  // at 2.
  if (!e->acked && (all || (warn_only && e->lvl == LVL_WARN))) return flash_on ? 2 : 1;
  if (e->inverse || (warn_only && !e->acked && e->lvl == LVL_CAUT)) return 2;
  return 0;
}

// The array must hold CDP_ALRT_MAX_ENTRIES entries, and capacity must not exceed that number,
// since the separator is checked against capacity alone.
extern "C" uint32_t cdp_fld_3d_alrt_build(uint32_t ftr, uint32_t capacity, cdp_fld_3d_alrt_entry* entries) {
  if (!entries) return 0;
  const pair* order = (ftr & CDP_ALRT_FTR_PINNED) ? ORDER_B : ORDER_A;
  uint32_t n = 0;
  int32_t prev_lvl = -1;
  uint8_t rec[REC_SIZE];
  for (uint32_t k = 0; k < 8; ++k) {
    const pair pr = order[k];
    bool first = true;
    for (uint32_t i = 0; g_src->get(i, pr.lvl, pr.acked, rec); ++i) {
      // The level falls only where ORDER_A passes from its unacknowledged to its acknowledged
      // half, so ORDER_B gets no separator. None is placed at the head of the list or once a full
      // view of entries precedes it.
      if (first && prev_lvl > pr.lvl && n > 0 && n < capacity) {
        memset(&entries[n], 0, sizeof entries[n]);
        entries[n++].lvl = CDP_ALRT_SEPARATOR;
      }
      first = false;
      if (n >= CDP_ALRT_MAX_ENTRIES) {
        // A full list is reported and returned as far as it got.
        UTL_rpt_err(SRC, LINE_FULL, 0, nullptr);
        return n;
      }
      entry_of(rec, &entries[n++]);
    }
    prev_lvl = pr.lvl;
  }
  return n;
}

// Each call replaces the remembered count and record, so asking twice about the same alerts gives
// false the second time. A count going from 2 to 3 is new, 2 to 2 only if the first record
// differs, and 2 to 1 is not.
extern "C" bool cdp_fld_3d_alrt_is_new(void) {
  const uint16_t cnt = count_of(LVL_CAUT, 0);
  uint8_t rec[REC_SIZE] = {};
  if (cnt) g_src->get(0, LVL_CAUT, 0, rec);
  const bool is_new = cnt > g_caut_cnt || (cnt != 0 && cnt == g_caut_cnt && memcmp(rec, g_caut_rec, sizeof rec) != 0);
  g_caut_cnt = cnt;
  memcpy(g_caut_rec, rec, sizeof rec);
  return is_new;
}

extern "C" void cdp_fld_3d_alrt_draw(cdp_ctx* ctx, const cdp_fld_3d_alrt_desc* d, const int16_t* pos,
                                     cdp_fld_3d_alrt_state* s) {
  if (!d || !pos || !s) return;
  const uint32_t ftr = feature_word();
  if (hidden_here(ftr)) return set_vars(0, 0);
  const uint32_t total = count_listed(-1);
  // Warnings are counted as pinned only under the order that puts them at the front.
  const uint32_t pinned = (ftr & CDP_ALRT_FTR_PINNED) ? count_of(LVL_WARN, -1) : 0;
  const float p = s->line_h + PITCH_GAP;
  // A line height that gives no row pitch, or a box of no size, lists nothing.
  if (!std::isfinite(p) || !std::isfinite(d->w) || !std::isfinite(d->h) || p <= 0.0f || d->h <= 0.0f) {
    s->scroll = 0;
    return set_vars(0, 0);
  }
  const float cap_f = std::trunc(d->h / p);
  // A line height of 16 gives a pitch of 20, so a box height of 170 holds 8 rows. The limit is
  // compared as a float because converting one too large for the integer is undefined.
  const uint32_t capacity = cap_f >= float(CDP_ALRT_MAX_ENTRIES) ? uint32_t(CDP_ALRT_MAX_ENTRIES) : static_cast<uint32_t>(cap_f);
  const uint32_t lines = capacity < total ? capacity : total;
  if (lines == 0) {
    s->scroll = 0;
    return set_vars(0, 0);
  }
  const float x = pos[0], y = pos[1];
  const bool title = s->title != 0;
  uint32_t rows = lines;
  // A framed box with a title keeps room for 3 rows even with one alert: at a pitch of 20, box_h
  // is 68.
  const uint32_t min_rows = d->framed && title ? 3 : 1;
  if (rows < min_rows) rows = min_rows;
  const float box_h = p * static_cast<float>(rows) + BOX_PAD;
  // An upward box ends at y before padding; the additions below extend the bottom edge in both
  // directions.
  float top = d->up ? y - box_h : y, bottom = d->up ? y : y + box_h;
  // These 8 pixels match the 1 and 7 that the separator adds to the row position.
  if (!(ftr & CDP_ALRT_FTR_PINNED) && count_listed(1) > 0 && count_listed(0) > 0) bottom += MIXED_PAD;
  if (title) bottom += TITLE_PAD;

  const uint32_t rule_clr = gdi_clr_apply_ftr_gray(WHITE);
  if (d->framed) {
    line_loop(x - 0.5f, top - 0.5f, x + d->w + 0.5f, bottom + 0.5f, BLACK);
    line_loop(x + 0.5f, top + 0.5f, x + d->w - 0.5f, bottom - 0.5f, rule_clr);
    quad(x + 1.5f, top + 1.5f, x + d->w - 0.5f, bottom - 0.5f, BLACK);
  }
  const float x1 = d->framed ? x + 1.5f : x + 0.5f;
  float row = top + 6.0f;
  if (title) {
    const char* t = TXT_get_string(s->title);
    const float tw = cdp_mngr_intf_str_width(gdi_get_fnt_for_hght(s->line_h), t, s->line_h);
    text(t, x + d->w / 2.0f - tw / 2.0f, row, s->line_h, WHITE);
    row += p;
  }

  static cdp_fld_3d_alrt_entry entries[CDP_ALRT_MAX_ENTRIES];
  const uint32_t n = cdp_fld_3d_alrt_build(ftr, capacity, entries);
  const bool fresh = cdp_fld_3d_alrt_is_new();
  // A new caution or a list that fits returns to the top. Testing capacity >= n first also keeps
  // the unsigned n - capacity below from wrapping; 12 entries in 8 rows limit the scroll to 4.
  if (fresh || capacity >= n) s->scroll = 0;
  else if (s->scroll > n - capacity) s->scroll = static_cast<uint8_t>(n - capacity);

  const bool flash_on = cdp_dspl_flash_on() != 0;
  const float first_row = row;
  uint32_t drawn = 0;
  scroll_marks marks = {false, false};
  for (uint32_t i = 0; i < n; ++i) {
    const cdp_fld_3d_alrt_entry& e = entries[i];
    if (e.lvl == CDP_ALRT_SEPARATOR) {
      row += 1.0f;
      gdi_usr_color_u32(rule_clr);
      gdi_usr_begin(GDI_PRIM_LINES);
      gdi_usr_vertex3f(x + 4.0f, row, 0.0f);
      gdi_usr_vertex3f(x + d->w - 4.0f, row, 0.0f);
      gdi_usr_end();
      row += 7.0f;
      continue;
    }
    // The signed difference is negative for pinned rows. With 2 pinned and a scroll of 3, entries
    // 2 to 4 are out of view and entry 5 is the first in view.
    const bool in_view = static_cast<int32_t>(i) - static_cast<int32_t>(pinned) >= s->scroll;
    // Warnings ignore the scroll position and need only a free row.
    if (drawn < capacity && (e.lvl == LVL_WARN || in_view)) {
      const uint8_t st = cdp_fld_3d_alrt_disp_state(&e, ftr, flash_on);
      blend_on();
      quad(x1 - 0.5f, row - 2.5f, x + d->w - 6.0f, row - 2.5f + p, cdp_fld_3d_alrt_bg_clr(e.lvl, st));
      gdi_usr_disable(GDI_CAP_BLEND);
      text(e.text, x1, row, s->line_h, cdp_fld_3d_alrt_txt_clr(e.lvl, st));
      row += p;
      ++drawn;
      // Only an alert that was really drawn is reported as viewed.
      if (!e.viewed) g_src->viewed(e.id);
    } else if (e.lvl == LVL_CAUT) {
      // Only cautions reach this test, so alerts of lower urgency outside the view leave the
      // scroll bar unmarked.
      if (!in_view) marks.above = true;
      else if (drawn >= capacity) marks.below = true;
    }
  }
  if ((ftr & CDP_ALRT_FTR_SCROLL_BAR) && n > capacity && pinned < capacity)
    draw_scroll_bar(ctx, d, x, first_row, p, n, capacity, pinned, s->scroll, marks);
  // The first value tells whether entries remain below: 12 entries, 8 rows and a scroll of 4 leave
  // 8, which fit, so it is false.
  set_vars(capacity < n - s->scroll, s->scroll != 0);
}

extern "C" uint32_t cdp_fld_3d_alrt_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                          const cdp_msg* msg) {
  if (!msg || (msg->op != CDP_FLD_EV_DRAW && msg->op != CDP_FLD_EV_UPDATE)) return CDP_FLD_NOT_TAKEN;
  if (!desc || !pos || !state) return CDP_FLD_NOT_TAKEN;
  cdp_fld_3d_alrt_desc d;
  memcpy(&d, desc, sizeof d);
  int16_t xy[2];
  // The position holds x and then y as 16-bit values.
  memcpy(xy, pos, sizeof xy);
  cdp_fld_3d_alrt_draw(ctx, &d, xy, static_cast<cdp_fld_3d_alrt_state*>(state));
  // The message counts as taken even when the list is hidden or empty.
  return CDP_FLD_TAKEN;
}
