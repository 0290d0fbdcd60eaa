// The display backlight window (PFD SETUP MENU): for PFD1, the MFD and PFD2 a row of the display
// or key lighting with its mode (automatic or manual) and level; a level is stepped by the
// knob in steps that grow with the level, typed as a percentage, and stored in the unit's
// backlight record (and set at once on this display).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "hwm_pvg.h"
#include "iohub_pkt_intf.h"
#include "sys_usr.h"
#include "hwm_hsdb_pvg.h"
#include "utl_bytes.h"

namespace {

// Keeps nine fields, three per unit, and the window's state in one page block reached through
// g_data. Opening reads each unit's stored record, works out which fields are usable and queues an
// update. Each update refreshes field states and present levels, then draws. Knob and typed
// entries both pass through the step and clamp functions before a level is written to the record,
// and mode changes rewrite the same record. Levels are whole numbers from 0 to 10000, so one count
// is 0.01 percent.
enum : uint32_t {
  UNITS = 3,
  FLDS = 9,
  REC_SIZE = 8,
  OFS_DSPL_LVL = 0,
  OFS_DSPL_MODE = 2,
  OFS_KEY_LVL = 4,
  OFS_KEY_MODE = 6,
  LVL_MAX = 10000,
  LVL_DSPL_MIN = 14,
  OUTP_DSPL = 0,
  OUTP_KEY = 3,
  ROW_Y0 = 40,
  ROW_H = 30,
  X_LBL = 10,
  X_MODE = 130,
  X_LVL = 220,
};
enum : uint8_t { MODE_AUTO = 0, MODE_MANUAL = 1, SEL_DSPL = 0, SEL_KEY = 1 };
enum : uint16_t { PKT_STS_PFD1 = 246, PKT_STS_MFD = 247, PKT_STS_PFD2 = 248 };

// LRU bits of the three units in window order: PFD1, MFD, PFD2.
constexpr uint32_t UNIT_BIT[UNITS] = {1, 4, 2};
// Indexed like UNIT_BIT, by window row and not by bit number; the three arrays of units must keep
// the same order.
constexpr uint16_t STS_PKT[UNITS] = {PKT_STS_PFD1, PKT_STS_MFD, PKT_STS_PFD2};

// Set when the page opens and null again after it closes, so the functions called from outside
// test it before use.
afd_bklt_data* g_data = nullptr;

uint16_t rec_u16(const uint8_t* r, uint32_t ofs) { return utl_get_le16(r + ofs); }
void rec_put(uint8_t* r, uint32_t ofs, uint16_t v) { utl_put_le16(r + ofs, v); }

bool is_this(uint32_t u) { return SYS_get_this_lru() == UNIT_BIT[u]; }
// This display counts as online whatever the bus reports, so its own row stays usable.
bool online(uint32_t u) { return is_this(u) || (HWM_pvg_hsdb_get_lrus_online() & UNIT_BIT[u]) != 0; }

uint8_t unit_mode(const afd_bklt_data* d, uint32_t u) {
  const uint8_t* r = d->rec[u];
  // The key mode is a single byte while the display mode is a 16-bit value; afd_bklt_set_mode
  // writes them with the same widths.
  return d->sel[u] == SEL_KEY ? r[OFS_KEY_MODE] : static_cast<uint8_t>(rec_u16(r, OFS_DSPL_MODE));
}

// The field states of the three rows (3 shown and usable, 2 disabled, 0 hidden).
void field_states(afd_bklt_data* d) {
  d->pfd2_cnfg = (SYS_get_lrus_present() & UNIT_BIT[2]) ? 1 : 0;
  for (uint32_t u = 0; u < UNITS; ++u) {
    // Fields are numbered 3 * unit + column, with column 0 the lighting choice, 1 the mode and 2
    // the level. Field 7 is therefore PFD2's mode.
    uint8_t* f = d->fld + 3 * u;
    if (online(u)) {
      f[0] = f[1] = AFD_FLD_ON;
      // A level can be changed only in manual mode, so this must be worked out again whenever the
      // mode or the lighting choice changes.
      f[2] = unit_mode(d, u) == MODE_MANUAL ? AFD_FLD_ON : AFD_FLD_DISABLED;
    } else {
      const uint8_t s = (u == 2 && !d->pfd2_cnfg) ? AFD_FLD_HIDDEN : AFD_FLD_DISABLED;
      f[0] = f[1] = f[2] = s;
    }
  }
  // The cursor may not rest on an unusable field; it is dropped, not moved to a neighbour.
  if (d->crsr < FLDS && d->fld[d->crsr] != AFD_FLD_ON) d->crsr = AFD_CRSR_NONE;
}

void labels(afd_bklt_data* d) {
  const char* pfd = d->pfd2_cnfg ? "PFD1" : "PFD";
  const char* names[UNITS] = {pfd, "MFD", "PFD2"};
  for (uint32_t u = 0; u < UNITS; ++u)
    snprintf(d->label[u], sizeof d->label[u], "%s %s", names[u], d->sel[u] == SEL_KEY ? "KEY" : "DSPL");
}

// The present levels: this display's outputs, another unit's status packet, else invalid.
void present_levels(afd_bklt_data* d) {
  for (uint32_t u = 0; u < UNITS; ++u) {
    const uint32_t ofs = d->sel[u] == SEL_KEY ? OFS_KEY_LVL : OFS_DSPL_LVL;
    if (is_this(u)) {
      const uint16_t v = HWM_pvg_get_anlg_outp(d->sel[u] == SEL_KEY ? OUTP_KEY : OUTP_DSPL);
      d->shown[u] = v <= LVL_MAX ? v / 10000.0f : AFD_INVALID;
      continue;
    }
    uint8_t pkt[REC_SIZE] = {};
    // The first eight bytes of the status packet have the record's layout, so the same offsets
    // serve for both.
    d->shown[u] = iohub_c_pkt_get_part(STS_PKT[u], 0, REC_SIZE, pkt) == 1 ? rec_u16(pkt, ofs) / 10000.0f : AFD_INVALID;
  }
}

uint8_t unit_of(uint32_t fld) { return static_cast<uint8_t>(fld / 3); }

void store(afd_bklt_data* d, uint32_t u) {
  HWM_pvg_dspl_bklt_set_cnfg(nullptr, d->rec[u], UNIT_BIT[u]);
}

// The level of the unit's selected lighting becomes v.
void apply_level(afd_bklt_data* d, uint32_t u, int32_t v) {
  const bool key = d->sel[u] == SEL_KEY;
  rec_put(d->rec[u], key ? OFS_KEY_LVL : OFS_DSPL_LVL, static_cast<uint16_t>(v));
  if (is_this(u)) HWM_pvg_set_anlg_outp(key ? OUTP_KEY : OUTP_DSPL, static_cast<uint32_t>(v), 0);
  store(d, u);
  d->shown[u] = v / 10000.0f;
}

// The level a knob step starts from: the live output on this display, or the stored one if that
// output is above LVL_MAX. For another unit it is the stored level, even though the row shows the
// one from its status packet.
int32_t current_level(const afd_bklt_data* d, uint32_t u) {
  const bool key = d->sel[u] == SEL_KEY;
  if (is_this(u)) {
    const uint16_t v = HWM_pvg_get_anlg_outp(key ? OUTP_KEY : OUTP_DSPL);
    if (v <= LVL_MAX) return v;
  }
  return rec_u16(d->rec[u], key ? OFS_KEY_LVL : OFS_DSPL_LVL);
}

void draw(cdp_ctx* ctx, afd_bklt_data* d) {
  afd_draw_frame(ctx, "PFD SETUP MENU");
  int16_t y = ROW_Y0;
  for (uint32_t u = 0; u < UNITS; ++u) {
    const uint8_t* f = d->fld + 3 * u;
    // A hidden row takes no height, as y moves on only for rows drawn.
    if (f[0] == AFD_FLD_HIDDEN) continue;
    const uint16_t clr = f[0] == AFD_FLD_ON ? afd_clr(AFD_CLR_TEXT) : afd_clr(AFD_CLR_FRAME);
    afd_text(ctx, d->label[u], X_LBL, y, d->crsr == 3 * u ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    afd_text(ctx, unit_mode(d, u) == MODE_MANUAL ? "MANUAL" : "AUTO", X_MODE, y,
             d->crsr == 3 * u + 1 ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    char lvl[16] = "____%";
    // The level is held as a fraction: 0.1234 is drawn as 12.34%, and an invalid one leaves the
    // blanks.
    if (d->shown[u] < AFD_INVALID) snprintf(lvl, sizeof lvl, "%.2f%%", static_cast<double>(d->shown[u] * 100.0f));
    afd_text(ctx, lvl, X_LVL, y, d->crsr == 3 * u + 2 ? afd_clr(AFD_CLR_TITLE) : clr, AFD_CAP_TEXT);
    y = static_cast<int16_t>(y + ROW_H);
  }
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  g_data = static_cast<afd_bklt_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_bklt_data), FLDS));
  afd_bklt_data* d = g_data;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  for (uint32_t u = 0; u < UNITS; ++u) sys_usr_read_lru_recs(nullptr, d->rec[u], UNIT_BIT[u]);
  // The cursor starts on PFD1's mode. It is set before field_states so that it is dropped if PFD1
  // is offline; field_states must also precede labels, which reads pfd2_cnfg.
  d->crsr = 1;
  field_states(d);
  labels(d);
  present_levels(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// The outer knob moves the cursor over the usable fields.
void move_crsr(afd_bklt_data* d, int8_t steps) {
  // With no cursor the search starts at -1, so a forward step looks at field 0 first.
  int32_t c = d->crsr < FLDS ? d->crsr : -1;
  const int32_t dir = steps < 0 ? -1 : 1;
  for (int32_t n = steps < 0 ? -steps : steps; n > 0; --n) {
    int32_t k = c;
    for (uint32_t tries = 0; tries < FLDS; ++tries) {
      k = (k + dir + FLDS) % FLDS;
      if (d->fld[k] == AFD_FLD_ON) break;
    }
    // If no field is usable the search ends after nine tries and the cursor stays as it was.
    if (k >= 0 && d->fld[k] == AFD_FLD_ON) c = k;
  }
  d->crsr = c >= 0 ? static_cast<uint8_t>(c) : uint8_t{AFD_CRSR_NONE};
}

void key(cdp_ctx* ctx, afd_bklt_data* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  // The step count is signed: a byte of 0xFF is one step back.
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  const bool on_level = d->crsr < FLDS && d->crsr % 3 == 2;
  switch (code) {
    case AFD_KEY_FMS_INNER:
      if (d->crsr < FLDS && d->crsr % 3 == 0) {
        const uint32_t u = unit_of(d->crsr);
        // Any turn toggles, whatever its direction or number of steps. Label, field states and
        // level all depend on the choice and are redone.
        d->sel[u] = d->sel[u] == SEL_DSPL ? SEL_KEY : SEL_DSPL;
        labels(d);
        field_states(d);
        present_levels(d);
      } else if (d->crsr < FLDS && d->crsr % 3 == 1) {
        afd_bklt_set_mode(ctx, d->crsr, unit_mode(d, unit_of(d->crsr)) == MODE_MANUAL ? MODE_AUTO : MODE_MANUAL);
      } else if (on_level) {
        const uint32_t u = unit_of(d->crsr);
        apply_level(d, u, afd_bklt_knob(current_level(d, u), steps, d->sel[u] == SEL_KEY));
      }
      break;
    case AFD_KEY_FMS_OUTER:
      move_crsr(d, steps);
      break;
    case AFD_KEY_CLR:
      // On a level field CLR leaves the window open, yet the key still counts as handled.
      if (!on_level) afd_pop_wnd(ctx);
      break;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // Closing the window clears g_data, so it is tested again here after a possible pop.
  if (ctx->top && g_data) cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

afd_bklt_data* afd_pg_bklt_data(void) { return g_data; }

// Bounds are inclusive: level 200 steps by 5, level 201 by 10.
int32_t afd_bklt_step(int32_t level) {
  if (level <= 50) return 1;
  if (level <= 100) return 2;
  if (level <= 200) return 5;
  if (level <= 2000) return 10;
  return 100;
}

static int32_t clamp_level(int32_t v, bool key) {
  const int32_t lo = key ? 0 : static_cast<int32_t>(LVL_DSPL_MIN);
  return v < lo ? lo : v > static_cast<int32_t>(LVL_MAX) ? static_cast<int32_t>(LVL_MAX) : v;
}

static int32_t round_to(int32_t v, int32_t step) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v) / step)) * step;
}

// The step size comes from the level before the move, and the result is rounded to a multiple of
// it. From 2040 one step up gives 2140, rounded to 2100; from 15 three steps down give 12, which a
// display level raises to 14.
int32_t afd_bklt_knob(int32_t level, int32_t steps, bool key) {
  const int32_t step = afd_bklt_step(level);
  return clamp_level(round_to(level + step * steps, step), key);
}

// Turns a typed percentage into a level: "12.34" becomes 1234, then 1230 at step 10. Null text
// gives the lowest level, and text that is no finite number gives -1. A negative number such as -5
// is clamped to the lowest level instead.
int32_t afd_bklt_typed(const char* text, bool key) {
  if (!text) return clamp_level(0, key);
  char* end = nullptr;
  const double pct = strtod(text, &end);
  if (end == text || !std::isfinite(pct)) return -1;
  const int32_t level = static_cast<int32_t>(std::lround(pct * 100.0));
  return clamp_level(round_to(level, afd_bklt_step(level)), key);
}

void afd_bklt_enter(cdp_ctx* ctx, uint8_t fld, const char* text) {
  afd_bklt_data* d = g_data;
  if (!d || fld >= FLDS || fld % 3 != 2 || d->fld[fld] != AFD_FLD_ON) return;
  const uint32_t u = unit_of(fld);
  const int32_t v = afd_bklt_typed(text, d->sel[u] == SEL_KEY);
  // A rejected entry leaves the record, the output and the shown level untouched.
  if (v < 0) return;
  apply_level(d, u, v);
  if (ctx->top) cdp_main_send_op_first(ctx, ctx->top, CDP_OP_UPDATE);
}

void afd_bklt_set_mode(cdp_ctx*, uint8_t fld, uint8_t mode) {
  afd_bklt_data* d = g_data;
  if (!d || fld >= FLDS || fld % 3 != 1 || mode > MODE_MANUAL) return;
  const uint32_t u = unit_of(fld);
  uint8_t* r = d->rec[u];
  if (d->sel[u] == SEL_KEY)
    r[OFS_KEY_MODE] = mode;
  else
    rec_put(r, OFS_DSPL_MODE, mode);
  uint8_t pkt[REC_SIZE] = {};
  // The unit's present levels are taken into the record with the new mode, so storing it does not
  // bring back older levels. If the packet cannot be read, the recorded levels stay.
  if (iohub_c_pkt_get_part(STS_PKT[u], 0, REC_SIZE, pkt) == 1) {
    rec_put(r, OFS_DSPL_LVL, rec_u16(pkt, OFS_DSPL_LVL));
    rec_put(r, OFS_KEY_LVL, rec_u16(pkt, OFS_KEY_LVL));
  }
  store(d, u);
  // Switching to automatic disables the level field, and switching to manual enables it if the
  // unit is online.
  field_states(d);
}

void afd_pg_bklt_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  switch (m->op) {
    case CDP_OP_OPEN:
      open(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      // Drawing is left to the queued update, which refreshes states and levels first.
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !g_data) break;
      field_states(g_data);
      present_levels(g_data);
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, g_data);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case AFD_OP_FLD_DONE:
      if (g_data && g_data->crsr < FLDS && g_data->crsr % 3 == 1)
        afd_bklt_set_mode(ctx, g_data->crsr, static_cast<uint8_t>(utl_get_le16(m->data + 2)));
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && g_data) key(ctx, g_data);
      break;
    case CDP_OP_CLOSE:
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
