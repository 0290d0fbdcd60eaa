// The softkey bar: one display task with a single page that keeps the owner page's twelve
// softkey entries, draws them along the bottom of the display, follows the softkey keys and
// serves the alert softkey while the flight display runs; its message hooks apply the knob and
// sync actions that the key router copies to it.
#include "cdp_mngr_sftky.h"

#include <cmath>
#include <cstring>

#include "cdp_fld_utl.h"
#include "cdp_mem.h"
#include "iohub_cnfg_mngr_intf.h"
#include "gdi_clr.h"
#include "gdi_usr.h"
#include "gfx.h"
#include "iohub_b_data.h"
#include "iohub_cdu_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "iop_ap_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "nav_intf_rqst.h"
#include "reg_pvg.h"
#include "res_bank.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"

// Every message passes the knob hook first, then the page handler, then the post hook. The page
// handler keeps its state in page data reached through g_st, which stays null from a reset until
// the page opens. Bar and key messages change that state and queue an update; the update picks the
// alert label and redraws the whole bar into the page bitmap, which cdp_app_draw then copies to
// the window. Two flags live outside the page data because the post hook sets them whether or not
// the page is open.
uint8_t cdp_skey_bar_block = 0;
uint8_t cdp_skey_alert_force = 0;

namespace {

enum : uint32_t {
  MODE_CNFG = 2,
  MODE_TEST = 8,
  STATE_REVERSION = 1,
  LRU_FLIGHT = 0x23,
  TSK_AUX = 1, TSK_CNFG = 3, TSK_MFD = 9, TSK_PFD = 14, TSK_TEST_DSPL = 15, TSK_TEST_CODE = 16,
  PROC_TEST_CODE = 21,
  RQST_TIMEOUT_MS = 60000,
  EVNT_IDLE_BAR = 0x40000000,
  FTR_SKEY = 52,
  FTR_SLASHED_ZERO = 86,
  VAR_SKEY_BLT = 32,
  VAR_26 = 26,
  HL_FLASH_MS = 5000,
  CELL_W = 85,
  ALERT_SLOT = 11,
  TAG_EVNT_WORDS = 9000,
  TAG_KNOB_STEPS = 9001,
  TAG_HDG_SEL = 2017,
  TAG_MAX_ALT = 6262,
  TAG_MINS_ALT = 9094,
  TAG_MINS_ON = 9095,
  TAG_BARO_SYNC = 3191,
  TAG_BARO_SEL = 9127,        // 9128 for the copilot side
  UNIT_HPA = 15,
  SRC_MODE_CTRL_1 = 3,
  SRC_MODE_CTRL_2 = 4,
  SNSR_KIND_DATA = 0,
  SNSR_GRP_ATT = 1,           // the attitude group: its first item is the heading
  ITEM_HDG = 10,
  NAV_MODE_OBS = 1,
  HDG_STEP = 11930464,        // one degree in 2^32 per circle (rounded down)
  // One degree rounded up. The heading knob adds it to a value already rounded to HDG_STEP, and
  // the unit of excess per detent disappears at the next rounding: 0 goes to 11930465, which
  // rounds back to 11930464 before the next step.
  HDG_KNOB_STEP = 11930465,
};
// Indexed by side 0 or 1, so side ^ 1 addresses the other side's setting.
const uint32_t TAG_BARO[2] = {2015, 2101};

// Colour codes of the bar (display palette).
enum : uint8_t {
  CLR_BG = 0, CLR_FRAME = 14, CLR_PRESS_OUT = 15, CLR_PRESS_IN = 14, CLR_TEXT = 15, CLR_GREY = 14, CLR_HL = 5,
  CLR_NONE = 18,
};

// Selections and limits at or beyond this magnitude count as not set.
constexpr float INVALID = 9.9e24f;
constexpr float FT_PER_M = 3.2808f;

// The value 2 in disabled makes the cell unselectable without the grey look, which is drawn for 1
// alone. Group 255 keeps it from being drawn as latched.
const cdp_skey_entry EMPTY = {CDP_SKEY_TXT_EMPTY, 0, 0, 2, 255, 255, {0, 255, 0}};

// set1 or set2 is the label, chosen by alt_labels; bg and fg change places while the softkey
// flashes.
struct alert_row {
  uint16_t set1, set2;
  uint8_t bg, fg;
};
// The index is the alert level that choose_alert counts, so the order of the rows must not change.
const alert_row ALERT_ROWS[5] = {
    {CDP_SKEY_TXT_WARNING, CDP_SKEY_TXT_WARNING, 15, 8},
    {CDP_SKEY_TXT_CAUTION, CDP_SKEY_TXT_CAUTION, 1, 11},
    {CDP_SKEY_TXT_ADVISORY, CDP_SKEY_TXT_ADVISORY, 1, 15},
    {CDP_SKEY_TXT_ADVISORY, CDP_SKEY_TXT_MSG, 1, 15},
    {CDP_SKEY_TXT_ADVISORY, CDP_SKEY_TXT_ADVISORY, 1, 15},
};

// Alternate rows hold complementary bits, which gives a checkerboard covering half of the pixels.
const uint32_t HALF_TONE[32] = {
    0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA,
    0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA,
    0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA,
    0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA, 0x55555555, 0xAAAAAAAA,
};

cdp_skey_state* g_st = nullptr;

uint8_t var8(uint32_t idx) {
  uint8_t v = 0;
  sys_usr_var_ctrl(idx, &v);
  return v;
}

bool test_or_cnfg() {
  uint8_t m = SYS_get_mode();
  return m == MODE_TEST || m == MODE_CNFG;
}
bool flight_or_rvsn() { return (SYS_get_this_lru() & LRU_FLIGHT) || SYS_get_state() == STATE_REVERSION; }
// Unlike cdp_skey_owner, this ignores the test and configuration modes; update sends its event
// only outside them.
uint32_t idle_owner() { return flight_or_rvsn() ? TSK_PFD : TSK_MFD; }
uint16_t cnt(uint8_t lvl, int32_t acked) {
  SYS_enter_krnl();
  uint16_t n = SYS_pvg_alrt_cnt(lvl, acked, 1);
  SYS_exit_krnl();
  return n;
}

uint16_t default_label() { return g_st && g_st->alt_labels ? CDP_SKEY_TXT_MSG : CDP_SKEY_TXT_ALERTS; }

bool selectable(const cdp_skey_entry& e) { return e.disabled == 0; }

// Starting from EMPTY clears every leftover field; disabled must then go back to 0 or the key
// could not be selected.
void set_label(cdp_skey_entry* e, uint16_t label) {
  *e = EMPTY;
  e->label = label;
  e->disabled = 0;
}

// ---- drawing ----

void fill(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t color) {
  c->fill_mode = 3;
  c->fill_fg = color;
  GFX_fill_rect(c, x, y, w, h);
}
void frame(GFX_ctx* c, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t color) {
  c->line_mode = 3;
  c->fg_color = color;
  GFX_rectangle(c, x, y, w, h, 0);
}

// A display size above 2 falls back to the first height. Size 1 on a flight unit gives 10 + 1 =
// 11.
const uint8_t* bar_font() {
  static const int32_t CAP[3] = {9, 10, 12};
  uint8_t size = SYS_get_dspl_size();
  int32_t cap = CAP[size < 3 ? size : 0];
  if (SYS_get_this_lru() & LRU_FLIGHT) cap += 1;
  return FNT_get_fnt_hdr(FNT_pick_font(1252, cap, 0));
}

void draw(cdp_ctx* ctx) {
  GFX_bm* s = cdp_main_screen();
  if (!s || !g_st) return;
  GFX_ctx c;
  GFX_init_ctx(&c, s, 1);
  GFX_set_clip(&c, 0, 0, CDP_SKEY_W, CDP_SKEY_H);
  fill(&c, 0, 0, CDP_SKEY_W, CDP_SKEY_H, CLR_BG);
  fill(&c, 2, 1, CDP_SKEY_W, CDP_SKEY_H, CLR_BG);
  bool alert = cdp_skey_pfd_runs();
  uint32_t now = tsk_usr_get_timer();
  const uint8_t* font = bar_font();
  for (int16_t n = 0; n < static_cast<int16_t>(CDP_SKEY_CNT); ++n) {
    int16_t x = static_cast<int16_t>(CELL_W * n);
    bool is_alert = alert && n == ALERT_SLOT;
    // While the flight display runs, the last cell shows alert_label, and entries[11] is kept but
    // not drawn.
    const cdp_skey_entry& e = is_alert ? g_st->alert_label : g_st->entries[n];
    frame(&c, static_cast<int16_t>(2 + x), 0, CELL_W, CDP_SKEY_H, CLR_FRAME);
    // A cell looks pressed while its key is down, or while it belongs to a group and is on.
    // CDP_SKEY_NONE is 12, so it matches no cell.
    bool pressed = n == g_st->pressed_idx || (e.group != 255 && e.on);
    if (pressed && selectable(e)) {
      fill(&c, static_cast<int16_t>(2 + x), 0, CELL_W, 27, CLR_PRESS_OUT);
      fill(&c, static_cast<int16_t>(3 + x), 1, 83, 25, CLR_PRESS_IN);
    }
    uint8_t text_clr = CLR_TEXT;
    if (is_alert && g_st->alert_bg != CLR_NONE) {
      bool flash = g_st->phase && g_st->flash_alert;
      // 938 is 3 + 85 * 11, the inside of the last cell; it must follow CELL_W and ALERT_SLOT if
      // they change.
      fill(&c, 938, 1, 83, 25, flash ? g_st->alert_fg : g_st->alert_bg);
      text_clr = flash ? g_st->alert_bg : g_st->alert_fg;
    }
    // The highlight blinks with the phase for the first 5 s after cursor_stamp and is steady
    // afterwards. A stamp of 0 means steady from the start.
    if (g_st->cursor_on && g_st->cursor_idx == n && selectable(e) &&
        (g_st->phase || g_st->cursor_stamp == 0 || now - g_st->cursor_stamp >= HL_FLASH_MS)) {
      frame(&c, static_cast<int16_t>(3 + x), 2, 84, 23, CLR_HL);
      frame(&c, static_cast<int16_t>(4 + x), 3, 82, 21, CLR_HL);
    }
    if (e.disabled == 1) text_clr = CLR_GREY;
    c.fg_color = text_clr;
    c.cur_x = static_cast<int16_t>(x + 45);
    c.cur_y = 20;
    if (font && e.label != CDP_SKEY_TXT_EMPTY) GFX_text(&c, font, TXT_get_string(e.label), 0, 1);
    if (e.disabled == 1) {
      c.pattern = HALF_TONE;
      c.fill_mode = 1;
      c.fill_fg = CLR_BG;
      GFX_fill_rect(&c, static_cast<int16_t>(3 + x), 2, 83, 24);
      // The context serves all cells, so the pattern is removed before the next cell is filled.
      c.pattern = nullptr;
    }
  }
  // The separators between the cells.
  for (int16_t n = 0; n < static_cast<int16_t>(CDP_SKEY_CNT); ++n)
    fill(&c, static_cast<int16_t>(86 + CELL_W * n), 0, 1, CDP_SKEY_H, CLR_FRAME);
  ctx->cnvs.dirty = 1;
}

// ---- the alert softkey ----

void choose_alert() {
  g_st->flash_alert = 1;
  const alert_row* row = nullptr;
  // The lowest level with a non-zero count wins. With grp_sel set the search starts at level 0, so
  // counts at levels 1 and 3 give the caution row; without it levels 0 and 1 are skipped.
  if (cnt(5, 0) && (g_st->grp_sel || cnt(3, 0))) {
    for (uint8_t lvl = g_st->grp_sel ? 0 : 2; lvl <= 4 && !row; ++lvl)
      if (cnt(lvl, 0)) row = &ALERT_ROWS[lvl];
  }
  if (row) {
    set_label(&g_st->alert_label, g_st->alt_labels ? row->set2 : row->set1);
    g_st->alert_bg = row->bg;
    g_st->alert_fg = row->fg;
  } else {
    set_label(&g_st->alert_label, default_label());
    g_st->alert_bg = g_st->alert_fg = CLR_NONE;
    // With no row chosen, a count for level 3 with the second argument 1 still colours the
    // softkey, but without flashing.
    if (cnt(3, 1)) {
      g_st->alert_bg = 15;
      g_st->alert_fg = 1;
      g_st->flash_alert = 0;
    }
  }
  g_st->alert_forced = 0;
  // The forced state comes last because it overrides whatever was chosen above. alert_forced also
  // stops key from sending the alert request.
  if (cdp_skey_alert_force) {
    set_label(&g_st->alert_label, default_label());
    g_st->alert_bg = 12;
    g_st->alert_fg = 15;
    g_st->flash_alert = 0;
    g_st->alert_forced = 1;
  }
}

// ---- page events ----

void open_page(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  g_st = static_cast<cdp_skey_state*>(cdp_main_alloc_page_data(ctx, p, sizeof(cdp_skey_state), 0));
  memset(g_st, 0, sizeof *g_st);
  p->wnd_mode = CDP_WND_SCREEN_BM;
  p->window = ctx->stg_wnd;
  p->x = p->y = 0;
  p->w = CDP_SKEY_W;
  p->h = 27;
  for (cdp_skey_entry& e : g_st->entries) e = EMPTY;
  g_st->alert_label = EMPTY;
  // The cleared value 0 would mean that the first softkey is pressed, so the index needs its own
  // start value.
  g_st->pressed_idx = CDP_SKEY_NONE;
  g_st->keypad = sys_usr_skey_hl_enbl();
  uint8_t f = 0;
  sys_usr_ftr_get(FTR_SKEY, &f);
  // Bits 4 and 5 must hold 0 or 1 for grp_sel, and bit 3 selects the second label set: 0x18 turns
  // both on, 0x20 neither.
  g_st->grp_sel = (f & 0x30) == 0 || (f & 0x30) == 0x10;
  g_st->alt_labels = (f & 0x8) != 0;
  g_st->flash_alert = 1;
  cdp_main_send_op(ctx, p, CDP_OP_DRAW);
  // The cells stay blank until the owner's bar message arrives.
  cdp_skey_rqst_bar();
}

void bar_content(cdp_ctx* ctx) {
  const uint8_t* m = reinterpret_cast<const uint8_t*>(ctx->msg);
  g_st->bar_kind = m[CDP_SKEY_MSG_KIND];
  // Kind 0, or kind 13 with level 0, ends the activity period and also lifts the block that keeps
  // a new one from starting.
  if (g_st->bar_kind == 0 || (m[CDP_SKEY_MSG_LVL] == 0 && g_st->bar_kind == 13)) {
    g_st->active = 0;
    cdp_skey_bar_block = 0;
  } else if (!g_st->active && !cdp_skey_bar_block) {
    g_st->active = 1;
    // The time is taken only when the bar becomes active, so repeated bar messages do not extend
    // the period; key handling does that.
    g_st->active_since = tsk_usr_get_timer();
  }
  g_st->cursor_on = m[CDP_SKEY_MSG_KEYPAD];
  g_st->cursor_idx = m[CDP_SKEY_MSG_HL_IDX];
  // In test or configuration mode without the variable, the cursor fields above are taken but the
  // labels stay as they were.
  if (test_or_cnfg() && !var8(VAR_SKEY_BLT)) return;
  // The last entry is left alone while that cell serves the alert softkey.
  uint32_t n = cdp_skey_pfd_runs() ? CDP_SKEY_CNT - 1 : CDP_SKEY_CNT;
  for (uint32_t i = 0; i < n; ++i) {
    cdp_skey_entry e;
    memcpy(&e, m + CDP_SKEY_MSG_ENTRIES + i * sizeof e, sizeof e);
    g_st->entries[i] = e.label == 0xFFFF ? EMPTY : e;
  }
  // This can undo the activity started above: kinds 3 to 11 stay active only while the first entry
  // is on and variable 26 is 0.
  if (g_st->bar_kind >= 3 && g_st->bar_kind <= 11 && (!g_st->entries[0].on || var8(VAR_26))) g_st->active = 0;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void update(cdp_ctx* ctx) {
  uint32_t now = tsk_usr_get_timer();
  uint8_t keypad = sys_usr_skey_hl_enbl();
  if (keypad != g_st->keypad) {
    g_st->keypad = keypad;
    // With the link present the highlight starts its 5 s of blinking now; otherwise 0 makes it
    // steady at once.
    g_st->cursor_stamp = iohub_cnfg_unit_has_lnk(iohub_cdu_unit_get_own(), 4) ? now : 0;
    cdp_skey_rqst_bar();
  }
  // Clearing active makes the event go out once per period. With active_since 10000 it is sent at
  // the first update after 55000.
  if (g_st->active && !test_or_cnfg() && now - g_st->active_since > CDP_SKEY_ACTIVE_MS) {
    tsk_usr_send_evnt(idle_owner(), EVNT_IDLE_BAR);
    g_st->active = 0;
  }
  // The choice must precede the drawing, which shows alert_label as it stands.
  if (cdp_skey_pfd_runs()) choose_alert();
  draw(ctx);
}

void send_alert_key() {
  uint8_t m[CDP_MSG_SIZE] = {};
  utl_put_le16(m, CDP_OP_ALRT_SKEY);
  // The label on the display decides first, then the current counts. If nothing matches, the
  // message still goes out with bytes 8 to 11 at 0.
  uint16_t l = g_st->alert_label.label;
  if (l == CDP_SKEY_TXT_WARNING || l == CDP_SKEY_TXT_CAUTION) {
    m[9] = m[10] = m[11] = 1;
  } else if (cnt(2, 0) || cnt(4, 0)) {
    m[9] = 1;
  } else if (cnt(3, 0)) {
    m[8] = 1;
  }
  tsk_usr_send_msg(TSK_AUX, m, RQST_TIMEOUT_MS, 1);
}

void key(cdp_ctx* ctx) {
  cdp_msg* msg = ctx->msg;
  uint16_t code = utl_get_le16(msg->data + 2);
  uint32_t now = tsk_usr_get_timer();
  if ((code == 33 || code == 56 || code == 57 || code == 73 || code == 8192) && g_st->active && sys_usr_get_var36())
    g_st->active_since = now;
  if (code == 0x4046 || code == 0x8046) {
    // The index check also protects the entries array, since the code built below is turned back
    // into an index.
    if (!g_st->cursor_on || g_st->cursor_idx >= CDP_SKEY_CNT) return;
    // The top two bits are kept and the rest becomes a softkey code: 0x4046 with cursor 3 gives
    // 0x4012, the fourth softkey. It is handled below like a direct press.
    code = static_cast<uint16_t>((code & 0xC000) + 15 + g_st->cursor_idx);
    utl_put_le16(msg->data + 2, code);
  }
  if (code >= 0x400F && code <= 0x401A) {
    uint32_t n = code - 0x400F;
    g_st->pressed_idx = CDP_SKEY_NONE;
    if (selectable(g_st->entries[n])) {
      g_st->pressed_idx = static_cast<uint8_t>(n);
      cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
    }
  } else if (code >= 0x800F && code <= 0x801A) {
    const cdp_skey_entry& e = g_st->entries[code - 0x800F];
    g_st->pressed_idx = CDP_SKEY_NONE;
    // An entry with b3 1 that is off gets no redraw here, so its cell keeps the pressed look until
    // the next draw.
    if (selectable(e) && (e.b3 != 1 || e.on)) cdp_main_send_op(ctx, ctx->cur, CDP_OP_UPDATE);
    // A release in this range restarts the activity period even when the entry is not selectable.
    g_st->active_since = now;
  } else if (code == 26 && cdp_skey_pfd_runs() && !g_st->alert_forced) {
    // Code 26 is 15 + 11, the twelfth softkey's code with the top two bits clear.
    send_alert_key();
  }
}

// ---- knob and sync actions ----

uint32_t round_mult_u32(uint32_t v, uint32_t step) {
  // The sum is taken in 64 bits so that a value near the full circle does not wrap before the
  // division. With HDG_STEP, 12000000 gives 11930464.
  uint64_t q = (uint64_t{v} + step / 2) / step;
  return static_cast<uint32_t>(q * step);
}

void write_u32x3(uint32_t a, uint32_t b, uint32_t c) {
  uint8_t w[12];
  utl_put_le32(w, a);
  utl_put_le32(w + 4, b);
  utl_put_le32(w + 8, c);
  REG_write(TAG_EVNT_WORDS, w, sizeof w);
}

// The index at must be below 20; the other bytes go out as 0.
void write_knob_step(uint32_t at, int8_t step) {
  uint8_t s[20] = {};
  s[at] = static_cast<uint8_t>(step);
  REG_write(TAG_KNOB_STEPS, s, sizeof s);
}

// The heading that the heading sync takes (2^32 per circle): for a mode controller's key the
// heading of the attitude sensor that the coupled side selects, else that of this display's
// selected sensor; false when it is not available.
bool current_heading(uint8_t src, uint32_t* out) {
  alignas(4) uint8_t pkt[IOP_PKT_DATA_MAX];
  bool ok;
  const uint8_t cpld = src == SRC_MODE_CTRL_1 || src == SRC_MODE_CTRL_2 ? iop_ap_intf_get_cpld_side() : 0;
  // Sides 1 and 2 map to indices 0 and 1. Any other side, like any other source, uses this
  // display's own selection.
  if (cpld == 1 || cpld == 2) {
    const uint8_t snsr = iop_sensor_select_get_selected(SNSR_KIND_DATA, static_cast<uint8_t>(cpld - 1), SNSR_GRP_ATT);
    ok = iop_snsr_get_data_from(ITEM_HDG, snsr, pkt);
  } else {
    ok = iop_snsr_get_data(ITEM_HDG, pkt);
  }
  if (ok) *out = utl_get_le32(pkt);
  return ok;
}

void course_knob(uint16_t code, int8_t step) {
  const uint8_t sel = usr_get_side_sel();
  // Unsigned wrap-around closes the circle: one step down from 0 gives 4283036832, which is 359
  // degrees.
  uint32_t crs = round_mult_u32(IOP_get_crs_select(), HDG_STEP) + static_cast<uint32_t>(step * int32_t{HDG_STEP});
  if (sel == 1 || sel == 2) {
    IOP_set_crs_select(crs);
  } else if (NAV_get_mode() == NAV_MODE_OBS) {
    // HDG_STEP is even, so the low bit is free. Setting it keeps the course from being exactly 0,
    // and the next rounding removes it.
    crs |= 1;
    IOP_set_crs_select(crs);
    float rad = static_cast<float>(crs * 2.0 * M_PI / 4294967296.0);
    uint8_t p[4];
    memcpy(p, &rad, sizeof p);
    nav_intf_send_rqst(0x8007, p);
  }
  write_knob_step(code == 54 ? 0 : 15, step);
}

void altitude_knob(uint16_t code, int8_t step) {
  int32_t detents = step;
  float alt = IOP_get_alt_select();
  // The test is written as a negation so that a NaN also counts as no selection.
  if (!(alt < INVALID && alt > -INVALID)) {
    float m = 0;
    // The start is the corrected altitude rounded up to 100 ft, or 0 without one: 1000 m is 3280.8
    // ft and gives 3300.
    float up = iop_air_get_baro_alt_crctd(&m) ? std::ceil(m * FT_PER_M / 100.0f) * 100.0f : 0.0f;
    alt = up / FT_PER_M;
    REG_write(9125, &alt, sizeof alt);
    // Setting the start value uses up one detent in either direction, so +3 leaves +2.
    detents += detents > 0 ? -1 : detents < 0 ? 1 : 0;
  }
  int32_t h = static_cast<int32_t>(std::lround(alt * FT_PER_M));
  int32_t top = 150000, bottom = -1000;
  float max_m = 0;
  if (REG_read(TAG_MAX_ALT, &max_m, sizeof max_m) == ERR_OK && max_m < INVALID) {
    int32_t t = static_cast<int32_t>(std::lround(max_m * FT_PER_M / 10.0f)) * 10;
    top = t < 150000 ? t : 150000;
  }
  uint8_t mins_on = 0;
  float mins = INVALID;
  if (REG_read(TAG_MINS_ON, &mins_on, 1) == ERR_OK && mins_on == 1 &&
      REG_read(TAG_MINS_ALT, &mins, sizeof mins) == ERR_OK && mins < INVALID && mins > -INVALID) {
    int32_t m = static_cast<int32_t>(std::lround(mins * FT_PER_M / 10.0f)) * 10;
    // The minimums act as a stop from whichever side the selection comes. With 1250 ft, 1300
    // stepped down by 100 stops at 1250; there neither test holds, so the next detent passes it.
    if (m < h && m >= -999) bottom = m;
    if (h < m && m < top) top = m;
  }
  int32_t ft = cdp_skey_alt_step(h, detents, code == 64 ? 100 : 1000, bottom, top);
  // The factor is the reciprocal of FT_PER_M, so the stored metres convert back to the same whole
  // feet.
  IOP_set_alt_select(static_cast<float>(ft) * 0.3048037f);
}

}  // namespace

extern "C" const cdp_skey_state* cdp_skey_bar_state(void) { return g_st; }

// Run states 0 and 1 count as not running. The answer is asked anew at each use, so the last cell
// can change its role between messages.
extern "C" bool cdp_skey_pfd_runs(void) {
  uint16_t s = tsk_usr_get_run_state(TSK_PFD);
  return s != 0 && s != 1;
}

extern "C" uint32_t cdp_skey_owner(void) {
  uint8_t mode = SYS_get_mode();
  if (mode == MODE_CNFG) return TSK_CNFG;
  if (mode == MODE_TEST) return tsk_usr_proc_status(PROC_TEST_CODE) == TSK_PROC_RUNNING ? TSK_TEST_CODE : TSK_TEST_DSPL;
  return flight_or_rvsn() ? TSK_PFD : TSK_MFD;
}

// The request carries the same op code as the answer, which bar_content handles.
extern "C" void cdp_skey_rqst_bar(void) {
  uint8_t m[CDP_MSG_SIZE] = {};
  utl_put_le16(m, CDP_OP_SKEY_BAR);
  tsk_usr_send_msg(cdp_skey_owner(), m, RQST_TIMEOUT_MS, 1);
}

extern "C" int32_t cdp_skey_alt_step(int32_t h, int32_t detents, int32_t size, int32_t bottom, int32_t top) {
  int32_t v = h;
  if (detents != 0 && h % 100 != 0) {
    // Integer division truncates towards zero, so negative heights need their own form: -150 gives
    // -200, not -100.
    int32_t below = h >= 0 ? h / 100 * 100 : -((-h + 99) / 100 * 100);
    v = detents > 0 ? below + 100 : below;
    // Reaching the next hundred costs one detent whatever the size: 1250 with +2 of 1000 goes to
    // 1300, then 2300.
    detents += detents > 0 ? -1 : 1;
  }
  v += detents * size;
  if (v < bottom) v = bottom;
  if (v > top) v = top;
  return v;
}

extern "C" float cdp_skey_baro_step(float pa, int32_t steps, bool hpa) {
  if (hpa) {
    // Adding 0.5 before floor rounds to whole hPa: 101325 Pa with +1 gives 1014 hPa, 101400 Pa.
    // The range is 745 to 1100.
    double v = std::floor(pa * 0.01 + steps + 0.5);
    v = v < 745 ? 745 : v > 1100 ? 1100 : v;
    return static_cast<float>(v * 100);
  }
  // The same rounding works in hundredths of an inch: 101325 Pa with +1 gives 29.93 inHg, kept
  // within 22 to 32.5.
  double v = std::floor((pa * 0.0002953 + steps * 0.01) * 100 + 0.5) / 100;
  v = v < 22 ? 22 : v > 32.5 ? 32.5 : v;
  return static_cast<float>(v * 3386.38671875);
}

extern "C" void cdp_skey_knob_hook(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  if (m->op != CDP_OP_KEY) return;
  uint16_t code = utl_get_le16(m->data + 2);
  if (code < 35 || code > 77) return;
  int8_t step = static_cast<int8_t>(m->data[0]);
  uint8_t src = m->data[8];
  switch (code) {
    case 35: {
      uint32_t hdg = 0;
      // Without a heading the selection goes to 0, and the event words are still written.
      if (!current_heading(src, &hdg)) hdg = 0;
      REG_write(TAG_HDG_SEL, &hdg, sizeof hdg);
      write_u32x3(0x10000000, 0, 0);
      break;
    }
    case 38:
    case 77:
      // Both codes send the same request and differ only in the event word written after it.
      nav_intf_send_rqst(0x800A, nullptr);
      if (code == 38)
        write_u32x3(0, 0x1000, 0);
      else
        write_u32x3(0, 0, 0x400);
      break;
    case 54:
    case 69:
      course_knob(code, step);
      break;
    case 63: {
      uint32_t hdg = round_mult_u32(IOP_get_hdg_select(), HDG_STEP) + static_cast<uint32_t>(step * int32_t{HDG_KNOB_STEP});
      REG_write(TAG_HDG_SEL, &hdg, sizeof hdg);
      write_knob_step(9, step);
      break;
    }
    case 55:
      IOP_set_baro(cdp_skey_baro_step(IOP_get_baro(), step, SYS_get_pres_units() == UNIT_HPA));
      break;
    case 64:
    case 65:
      altitude_knob(code, step);
      break;
    default:
      break;
  }
}

extern "C" void cdp_skey_post_hook(cdp_ctx* ctx) {
  cdp_msg* m = ctx->msg;
  if (m->op == CDP_OP_SKEY_ALRT) {
    // One byte drives both flags: the block keeps the bar from becoming active, and the force
    // changes the alert softkey at the next update.
    cdp_skey_bar_block = m->data[0];
    cdp_skey_alert_force = m->data[0];
  } else if (m->op == CDP_OP_BARO_SYNC) {
    uint8_t on = m->data[0];
    if (on) {
      uint8_t side = iop_utl_get_side();
      float pa = 0;
      // Only a successful read is copied, so the other side keeps its setting when this one cannot
      // be read. The side must be 0 or 1.
      if (REG_read(TAG_BARO[side], &pa, sizeof pa) == ERR_OK) REG_write(TAG_BARO[side ^ 1], &pa, sizeof pa);
      uint8_t sel = 0;
      if (REG_read(TAG_BARO_SEL + side, &sel, 1) == ERR_OK) REG_write(TAG_BARO_SEL + (side ^ 1), &sel, 1);
    }
    // The flag is written for on and off alike, and after the copies, so the two sides have been
    // aligned before it shows on.
    REG_write(TAG_BARO_SYNC, &on, 1);
  }
}

extern "C" void cdp_skey_page(cdp_ctx* ctx) {
  uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open_page(ctx);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Messages before the open are left unhandled, as nothing below may run without state.
  if (!g_st) return;
  switch (op) {
    case CDP_OP_PHASE_ON:
      g_st->phase = 1;
      break;
    case CDP_OP_PHASE_OFF:
      g_st->phase = 0;
      break;
    case CDP_OP_KEY:
      if (!test_or_cnfg() || var8(VAR_SKEY_BLT)) key(ctx);
      break;
    case CDP_OP_SKEY_BAR:
      bar_content(ctx);
      break;
    case CDP_OP_DRAW:
      if (!(test_or_cnfg() && !var8(VAR_SKEY_BLT))) draw(ctx);
      break;
    case CDP_OP_UPDATE:
      update(ctx);
      break;
    default:
      // Returning here leaves dspch_state alone, so an unknown op is not reported as handled.
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

extern "C" void cdp_skey_start(void) {
  cdp_fld_type_build(nullptr, 0);   // the bar has no data fields
  cdp_main_mark_time();
  gdi_clr_init_index_map();
  cdp_main_start_app();
  iohub_c_pkt_reset_mapping();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  // The plain zero is set first, so a restart with the feature off does not keep an earlier
  // slashed one.
  GFX_set_slashed_zero(0, '0');
  cdp_skey_bar_block = 0;
  cdp_skey_alert_force = 0;
  if (g_st) g_st->phase = 0;
  iop_arfrm_cnfg_load_cache();
  uint8_t f = 0;
  sys_usr_ftr_get(FTR_SLASHED_ZERO, &f);
  if (f) GFX_set_slashed_zero(1, GFX_SLASHED_ZERO_CODE);
}

// ======== the display framework's hooks of this application ========

static const cdp_page_hndlr SKEY_PAGES[] = {cdp_skey_page};

extern "C" {
const cdp_app_cnst cdp_app_cnst_rec = {CDP_SKEY_TASK_ID, CDP_SKEY_H, CDP_SKEY_W, CDP_SKEY_TICK_MS, 0, 64 * 1024,
                                       cdp_main_dflt_mem_addr(CDP_SKEY_TASK_ID)};
const cdp_page_hndlr* const cdp_app_page_refs = SKEY_PAGES;
// The count must match the number of handlers in SKEY_PAGES.
const uint32_t cdp_app_page_ref_cnt = 1;

void cdp_app_init_list(void) { cdp_skey_start(); }
void cdp_app_reset(cdp_ctx* ctx) {
  // The old page data must not be used after a reset; null makes the handlers wait for the next
  // open.
  g_st = nullptr;
  // Only the bar's own window: the page bitmap window, no popup window.
  gdi_usr_init();
  gdi_usr_init_wnd_rec();
  gdi_usr_set_wnd_kind(1);
  // The window must exist before the page opens, because open_page copies its number.
  ctx->stg_wnd = gdi_usr_create_window(CDP_SKEY_W, CDP_SKEY_H, GDI_WND_ID_PAGE);
}
void cdp_app_start(cdp_ctx* ctx) {
  cdp_main_goto_page(ctx, 0, cdp_skey_page, 0);
  cdp_main_send_op(ctx, nullptr, CDP_OP_INIT_CALL);
}
bool cdp_app_filter_msg(cdp_ctx*, cdp_page_inst*) { return false; }
void cdp_app_pre_msg(cdp_ctx* ctx) { cdp_skey_knob_hook(ctx); }
void cdp_app_post_msg(cdp_ctx* ctx) { cdp_skey_post_hook(ctx); }
void cdp_app_dflt_msg(cdp_ctx*) {}
// The display manager's phase messages arrive as the framework's focus changes.
void cdp_app_focus(cdp_ctx* ctx, cdp_page_inst*) {
  if (!g_st) return;
  // This has the same effect as the two phase ops, with the redraw that makes flashing cells
  // change.
  g_st->phase = ctx->msg->op == CDP_OP_FOCUS_GAINED;
  cdp_main_send_op(ctx, ctx->top, CDP_OP_DRAW);
}
// The bar goes into its window once the page is drawn.
void cdp_app_draw(cdp_ctx* ctx, uint32_t phase) {
  if (phase != 0 || ctx->stg_wnd < 0) return;
  GFX_bm* s = cdp_main_screen();
  if (!s) return;
  // The window has to be current before the pixels are drawn, and the update comes last to show
  // them.
  gdi_usr_make_window_current(ctx->stg_wnd);
  gdi_usr_draw_pixels(GDI_FMT_INDEX8, CDP_SKEY_H, s->pixels, GDI_TYPE_UBYTE, s->stride, 0, 0);
  gdi_usr_update_display_wdw();
}
void cdp_usr_tmr_updt_fwd(cdp_ctx*) {}
void cdp_app_start_init(void) {}
void cdp_usr_tmr_init_fwd(void) {}
}
