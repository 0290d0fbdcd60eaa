// The REFERENCES window: the user timer (time, direction, start/stop/reset), the V-speed
// reference bugs of the airframe in their groups with the order their flags keep between
// neighbours, the minimums (source and altitude, with the radar altimeter's fine steps below
// 200 ft) and the transponder's flight ID.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "auxdisp.h"
#include "auxdisp_draw.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_utl.h"
#include "iop_xpdr_intf.h"
#include "mth.h"
#include "reg_pvg.h"
#include "spd_ref.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "usr_set.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

// Keeps a timer, speed bugs, minimums and a flight ID in step with the registry, the user settings
// and the transponders. Opening builds the row table, orders its groups by whether the aircraft is
// on the ground and links each bug row to its neighbours; each update rereads the values before
// drawing. Keys write a changed value through at once and queue an update, so the page data is
// only a working copy. A turned speed is limited, stored and then pushed along the links. The
// cursor also claims the inner knob from the key task on two fields, and closing gives it back.
enum : uint32_t {
  TAG_REF_INIT = 9083,
  TAG_9014 = 9014,
  TAG_2070 = 2070,
  TAG_SHOWN = 2071,
  TAG_VALUE = 9016,
  TAG_CHANGED = 9046,
  TAG_MIN_BARO = 9094,
  TAG_MIN_SRC = 9095,
  TAG_MIN_RAD = 9117,
  FLG_GENERAL = 0x2,
  FLG_TAKEOFF = 0x4,
  FLG_LANDING = 0x8,
  FLG_ABOVE_PREV = 0x20,
  FLG_BELOW_NEXT = 0x40,
  FLG_PUSH_DOWN = 0x80,
  FLG_PUSH_UP = 0x100,
  GEN_SHOWN = 0x80,
  GEN_HIDDEN = 0x100,
  XPDR_BLOCK = 56,
  XPDR_ITEM = 18,
  FLT_ID_OFS = 2,
  FLT_ID_LEN = 8,
};
enum : uint8_t { SRC_OFF = 0, SRC_BARO = 1, SRC_RAD = 2, ALT_FT = 12 };

constexpr float M_TO_FT = 3.2808f;
// The inverse of the rounded M_TO_FT, not the exact 0.3048, so a height converted to feet and back
// keeps its value.
constexpr float FT_TO_M = 0.3048037f;
constexpr float RAD_FINE_UP = 60.80834f;     // 199.5 ft
constexpr float RAD_FINE_DOWN = 61.113144f;  // 200.5 ft
constexpr float RAD_START = 60.96f;          // 200 ft
// The upper limits are in metres: 762 is 2500 ft, and 4880 is about 16010 ft.
constexpr float MIN_MAX_RAD = 762.0f;
constexpr float MIN_MAX_BARO = 4880.0f;
constexpr float KT_PER_MS = 1.9438f;
// In metres per second, about 389 kt; it caps a bug whose own maximum is higher.
constexpr float BUG_MAX = 200.0f;

afd_refs_data* g_data = nullptr;

enum : uint32_t { KEY_TASK = 7, CLAIM_CODE = 4, CLAIM_KEY = 56, CLAIM_MS = 1000 };

bool claims_knob(uint8_t fld) { return fld == AFD_REF_FLD_MIN_ALT || fld == AFD_REF_FLD_SETTING; }

// Asks the key task for the inner knob's messages (1) or gives them back (0).
void knob_claim(uint8_t flag) {
  // A whole display message: the key task takes messages of that size.
  uint8_t m[CDP_MSG_SIZE] = {};
  utl_put_le16(m, CLAIM_CODE);
  utl_put_le16(m + 2, CLAIM_KEY);
  m[4] = flag;
  tsk_usr_send_msg(KEY_TASK, m, CLAIM_MS, 1);
}

// Sends a message only when the claim changes, so a move between two claiming fields sends
// nothing.
void crsr_moved(afd_refs_data* d, uint8_t to) {
  const bool was = claims_knob(d->crsr), now = claims_knob(to);
  d->crsr = to;
  if (now && !was) knob_claim(1);
  if (was && !now) knob_claim(0);
}

// Gives the default for a failed read and for a stored value that is not finite. Unlike reg_u8 it
// does not write the default back.
float reg_f32(uint32_t tag, float dflt) {
  float v = dflt;
  if (REG_read(tag, &v, sizeof v) != ERR_OK || !std::isfinite(v)) v = dflt;
  return v;
}
void put_f32(uint32_t tag, float v) { REG_write(tag, &v, sizeof v); }
uint8_t reg_u8(uint32_t tag, uint8_t dflt) {
  uint8_t v = dflt;
  if (REG_read(tag, &v, 1) != ERR_OK) {
    v = dflt;
    // Stores the default so that later reads find a value.
    REG_write(tag, &v, 1);
  }
  return v;
}
void put_u8(uint32_t tag, uint8_t v) { REG_write(tag, &v, 1); }

// A stored speed in whole knots; false for a value that is no speed (not finite, or beyond any
// speed a bug can hold), whose rounding would not be defined.
bool whole_knots(float ms, long* kt) {
  if (!std::isfinite(ms) || std::fabs(ms) > 10000.0f) return false;
  *kt = std::lround(ms * KT_PER_MS);
  return true;
}

// Appends the bugs that carry the flag, in index order. The header is added only when the first
// match is found, so a group without bugs shows none. A bug with several page flags gets a row in
// each of those groups.
void add_group(afd_refs_data* d, uint32_t flag, const char* header) {
  bool any = false;
  for (uint32_t i = 0; i < AFD_REF_BUGS && d->cnt < AFD_REF_ROWS; ++i) {
    SYS_bug_type b;
    if (!sys_get_bug(i, &b) || !(b.page_flags & flag)) continue;
    if (!any && header) {
      afd_ref_row& h = d->rows[d->cnt++];
      memset(&h, 0, sizeof h);
      h.header = 1;
      snprintf(h.name, sizeof h.name, "%s", header);
      any = true;
      // The header may have taken the last free row, leaving no room for the bug.
      if (d->cnt >= AFD_REF_ROWS) return;
    }
    afd_ref_row& r = d->rows[d->cnt++];
    memset(&r, 0, sizeof r);
    r.bug = static_cast<uint8_t>(i);
    r.flags = b.page_flags;
    snprintf(r.name, sizeof r.name, "%.12s", b.name);
    r.dflt = b.dflt_speed;
    r.min = b.min_speed;
    r.max = b.max_speed;
  }
}

// Links each bug row to the nearest bug rows around it, with -1 at the ends. Headers are skipped
// without breaking the chain: for header, A, B, header, C, row B (2) has next 4.
void link_rows(afd_refs_data* d) {
  int32_t prev = -1;
  for (uint32_t n = 0; n < d->cnt; ++n) {
    afd_ref_row& r = d->rows[n];
    r.prev = r.next = -1;
    if (r.header) continue;
    r.prev = static_cast<int16_t>(prev);
    if (prev >= 0) d->rows[prev].next = static_cast<int16_t>(n);
    prev = static_cast<int32_t>(n);
  }
}

void refresh_rows(afd_refs_data* d) {
  for (uint32_t n = 0; n < d->cnt; ++n) {
    afd_ref_row& r = d->rows[n];
    if (r.header) continue;
    r.value = sys_bug_get_value(r.bug);
    r.shown = sys_bug_get_shown(r.bug);
    // Not a plain read: sys_bug_chg_mark also clears the stored changed flag when the value is
    // back at its default.
    r.marker = sys_bug_chg_mark(r.bug, r.value, r.dflt) ? '*' : ' ';
  }
}

void store_bug(afd_ref_row& r) {
  afd_ref_set_value(r.bug, r.value);
}

// ENT steps through a cycle: a running timer stops, a stopped one is reset, a reset one starts in
// the chosen direction. The reset loads the stored start time for counting down and 0 for counting
// up.
void timer_action(afd_refs_data* d) {
  const uint8_t mode = usr_set_get_2026_mode(0);
  if (mode == AFD_TMR_UP || mode == AFD_TMR_DOWN) {
    usr_set_put_2026_mode(0, AFD_TMR_STOPPED);
  } else if (mode == AFD_TMR_RESET) {
    usr_set_put_2026_mode(0, afd_app()->tmr_dir ? AFD_TMR_DOWN : AFD_TMR_UP);
  } else {
    usr_set_put_2026_item(0, afd_app()->tmr_dir ? usr_set_get_2067() : 0);
    usr_set_put_2026_mode(0, AFD_TMR_RESET);
  }
  afd_refs_update(d);
}

void read_minimums(afd_refs_data* d) {
  d->min_src = reg_u8(TAG_MIN_SRC, SRC_OFF);
  // AFD_INVALID stands for an unset altitude: draw leaves it out, and the first knob turn replaces
  // it with a starting value.
  d->min_baro = reg_f32(TAG_MIN_BARO, AFD_INVALID);
  d->min_rad = reg_f32(TAG_MIN_RAD, AFD_INVALID);
}

void draw(cdp_ctx* ctx, afd_refs_data* d) {
  afd_draw_frame(ctx, "REFERENCES");
  const uint16_t clr = afd_clr(AFD_CLR_TEXT), lbl = afd_clr(AFD_CLR_FRAME);
  char s[40];
  afd_text(ctx, "TIMER", 8, 26, lbl, AFD_CAP_TEXT);
  const int32_t t = d->tmr_value;
  // 3725 seconds shows as 01:02:05; the hours start again at 00 after 99.
  snprintf(s, sizeof s, "%02d:%02d:%02d", t / 3600 % 100, t / 60 % 60, t % 60);
  afd_text(ctx, s, 70, 26, clr, AFD_CAP_TEXT);
  afd_text(ctx, afd_app()->tmr_dir ? "DN" : "UP", 170, 26, clr, AFD_CAP_TEXT);
  afd_text(ctx, d->action, 210, 26, clr, AFD_CAP_TEXT);
  int16_t y = 48;
  // Seven lines fit, at y 48 to 144, and a group header takes one of them.
  for (uint32_t n = d->top; n < d->cnt && y < 160; ++n, y = static_cast<int16_t>(y + 16)) {
    const afd_ref_row& r = d->rows[n];
    if (r.header) {
      afd_text(ctx, r.name, 8, y, lbl, AFD_CAP_TEXT);
      continue;
    }
    afd_ref_row_text(&r, s, sizeof s);
    afd_text(ctx, s, 8, y, clr, AFD_CAP_TEXT);
  }
  static const char* const SRC[3] = {"OFF", "BARO", "RAD ALT"};
  afd_text(ctx, "MINIMUMS", 8, 168, lbl, AFD_CAP_TEXT);
  afd_text(ctx, SRC[d->min_src < 3 ? d->min_src : 0], 100, 168, clr, AFD_CAP_TEXT);
  const float v = d->min_src == SRC_RAD ? d->min_rad : d->min_baro;
  if (d->min_src != SRC_OFF && v < AFD_INVALID) {
    snprintf(s, sizeof s, "%d\x80", static_cast<int>(std::lround(v * M_TO_FT)));
    afd_text(ctx, s, 190, 168, clr, AFD_CAP_TEXT);
  }
  if (d->flt_id_enbl) {
    afd_text(ctx, "FLIGHT ID", 8, 190, lbl, AFD_CAP_TEXT);
    afd_text(ctx, d->flt_id, 110, 190, clr, AFD_CAP_TEXT);
  }
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  g_data = static_cast<afd_refs_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(afd_refs_data), AFD_REF_FLDS));
  afd_refs_data* d = g_data;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, AFD_WND_W, AFD_WND_H, CDP_WND_SCREEN_BM);
  p->fld_sel = CDP_FLD_NONE;
  d->crsr = 2;
  d->flt_id_enbl = IOP_is_flt_id_pfd_entry() ? 1 : 0;
  add_group(d, FLG_GENERAL, nullptr);
  // Starts as on the ground, so TAKEOFF comes first unless the call clears it.
  uint8_t gnd = 1;
  iop_get_on_grnd(&gnd);
  if (gnd) {
    add_group(d, FLG_TAKEOFF, "TAKEOFF");
    add_group(d, FLG_LANDING, "LANDING");
  } else {
    add_group(d, FLG_LANDING, "LANDING");
    add_group(d, FLG_TAKEOFF, "TAKEOFF");
  }
  // The links are row indexes, so they are made once all groups are in place.
  link_rows(d);
  read_minimums(d);
  afd_refs_update(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// The knob on the minimums altitude, in feet.
void min_knob(afd_refs_data* d, int8_t steps) {
  // Each source has its own altitude and its own tag, so switching between them loses neither.
  float& v = d->min_src == SRC_RAD ? d->min_rad : d->min_baro;
  if (d->min_src == SRC_OFF) return;
  v = afd_ref_min_knob(v, d->min_src, steps);
  put_f32(d->min_src == SRC_BARO ? TAG_MIN_BARO : TAG_MIN_RAD, v);
}

// Steps the selected bug by whole knots within its limits. The new value has to be in the row
// before afd_ref_push, which compares the neighbours with it.
void bug_knob(afd_refs_data* d, int8_t steps) {
  if (d->sel >= d->cnt || d->rows[d->sel].header) return;
  afd_ref_row& r = d->rows[d->sel];
  float lo = 0, hi = 0;
  afd_ref_limits(d, d->sel, &lo, &hi);
  // Rounding first puts the result on a whole knot: 61.7 m/s is 119.9 kt, taken as 120, and one
  // step gives 121 kt or 62.25 m/s.
  const float kt = std::round(r.value * KT_PER_MS) + steps;
  float v = kt / KT_PER_MS;
  v = v < lo ? lo : v > hi ? hi : v;
  r.value = v;
  store_bug(r);
  afd_ref_push(d, d->sel, steps > 0);
}

void key(cdp_ctx* ctx, afd_refs_data* d) {
  const cdp_msg* m = ctx->msg;
  const uint16_t code = utl_get_le16(m->data + (CDP_MSG_KEY_CODE - 8));
  const int8_t steps = static_cast<int8_t>(m->data[0]);
  switch (code) {
    case AFD_KEY_FMS_INNER:
      if (d->crsr == AFD_REF_FLD_MIN_ALT) min_knob(d, steps);
      else if (d->crsr == AFD_REF_FLD_BUGS) bug_knob(d, steps);
      else if (d->crsr == AFD_REF_FLD_DIR) afd_refs_set_dir(d, steps > 0 ? 1 : 0);
      break;
    case AFD_KEY_ENT:
      if (d->crsr == AFD_REF_FLD_ACTION) timer_action(d);
      break;
    case AFD_KEY_FMS_OUTER: {
      // The added eight rounds of fields keep the sum from going negative when the knob is turned
      // back, so the cursor wraps to the last field.
      const int32_t c = (d->crsr + steps + AFD_REF_FLDS * 8) % AFD_REF_FLDS;
      crsr_moved(d, static_cast<uint8_t>(c));
      break;
    }
    case AFD_KEY_CLR:
      afd_pop_wnd(ctx);
      return;
    default:
      return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

afd_refs_data* afd_pg_refs_data(void) { return g_data; }

// ---- bug records of the reference values ----

bool sys_get_bug_by_name(const char* name, SYS_bug_type* out) { return sys_find_bug(name, out); }

// The gear-up value of Vy applies while the gear discretes (26, 27, 28) that are available all
// read set.
bool sys_bug_gear_up(void) { return iop_gear_dscrt_set(); }

void afd_ref_row_text(const afd_ref_row* r, char* out, uint32_t size) {
  if (!out || size == 0) return;
  if (!r) {
    out[0] = 0;
    return;
  }
  long kt = 0;
  char v[8] = "___";
  // A value that is no speed leaves the "___" in place; 62.25 m/s prints as 121.
  if (whole_knots(r->value, &kt)) snprintf(v, sizeof v, "%3ld", kt);
  snprintf(out, size, "%-12s %s%c %s", r->name, v, r->marker ? r->marker : ' ', r->shown ? "ON" : "OFF");
}

// Tells whether the bug still differs from its default, and drops the changed flag once both round
// to the same knot: with a default of 51.44 m/s, a value of 51.5 is also 100 kt and loses its
// mark. A value that is no speed keeps the mark.
bool sys_bug_chg_mark(uint32_t i, float value, float dflt) {
  const uint8_t set = reg_u8(TAG_CHANGED + i, 0);
  if (!set) return false;
  long kt = 0, dflt_kt = 0;
  if (whole_knots(value, &kt) && whole_knots(dflt, &dflt_kt) && kt == dflt_kt) {
    put_u8(TAG_CHANGED + i, 0);
    return false;
  }
  return true;
}

uint8_t sys_bug_get_shown(uint32_t i) { return reg_u8(TAG_SHOWN + i, 0); }

static float bug_dflt(uint32_t i) {
  SYS_bug_type b;
  if (!sys_get_bug(i, &b)) return 0.0f;
  SYS_bug_type up;
  // With the gear up, Vy takes the default of the Vy_GEAR_UP record; if there is no such record,
  // its own default is used.
  if (strcmp(b.name, "Vy") == 0 && sys_bug_gear_up() && sys_get_bug_by_name("Vy_GEAR_UP", &up)) return up.dflt_speed;
  return b.dflt_speed;
}

float sys_bug_get_value(uint32_t i) { return reg_f32(TAG_VALUE + i, bug_dflt(i)); }

void afd_ref_set_shown(uint32_t bug, uint8_t flag) { put_u8(TAG_SHOWN + bug, flag); }
// Marks the bug as changed even when v equals the default; the next sys_bug_chg_mark call settles
// that.
void afd_ref_set_value(uint32_t bug, float v) {
  put_f32(TAG_VALUE + bug, v);
  put_u8(TAG_CHANGED + bug, 1);
}
uint8_t afd_ref_is_init(void) {
  uint8_t v = 0;
  // A failed read counts as not initialised.
  return REG_read(TAG_REF_INIT, &v, 1) == ERR_OK ? v : 0;
}

void afd_ref_reset_bug(uint32_t i, bool reset) {
  SYS_bug_type b;
  if (!sys_get_bug(i, &b)) return;
  // The shown flags are seeded from the bug records only until the first initialisation is marked
  // done, so later ones keep the stored choice.
  if (afd_ref_is_init() != 1) {
    if (b.general_flags & GEN_SHOWN) put_u8(TAG_SHOWN + i, 1);
    else if (b.general_flags & GEN_HIDDEN) put_u8(TAG_SHOWN + i, 0);
  }
  // Without reset only an unchanged bug returns to its default, and a value still marked as
  // changed survives.
  if (reset || !sys_bug_chg_mark(i, sys_bug_get_value(i), b.dflt_speed)) {
    put_f32(TAG_VALUE + i, bug_dflt(i));
    put_u8(TAG_CHANGED + i, 0);
  }
}

void afd_ref_init(bool reset) {
  put_f32(TAG_9014, 0.932f);
  put_u8(TAG_2070, 0);
  for (uint32_t i = 0; i < AFD_REF_BUGS; ++i) afd_ref_reset_bug(i, reset);
  // Written last, because afd_ref_reset_bug tests this tag to decide whether to seed the shown
  // flags.
  put_u8(TAG_REF_INIT, 1);
}

// ---- the window's rules ----

float afd_ref_min_knob(float v, uint8_t src, int8_t steps) {
  // An unset or NaN altitude becomes the starting value, 200 ft for the radar altimeter or 0, and
  // the steps of this turn are not applied.
  if (!(v < AFD_INVALID)) return src == SRC_RAD ? RAD_START : 0.0f;
  float step = 10.0f;
  // The two thresholds make the step at 200 ft depend on the direction: one step up goes by 10 to
  // 210 ft, one step down by 1 to 199 ft.
  if (src == SRC_RAD && (v < RAD_FINE_UP || (steps < 0 && v < RAD_FINE_DOWN))) step = 1.0f;
  const bool feet = SYS_get_alt_units() == ALT_FT;
  float shown = feet ? v * M_TO_FT : v;
  // The step applies in the unit on display, so with metres selected the knob moves the altitude
  // by whole metres.
  shown = std::round(shown) + step * steps;
  float r = feet ? shown * FT_TO_M : shown;
  // Several fine steps in one turn can leave the ten-foot grid, such as 199 + 3 = 202 ft; rounding
  // by 10 ft brings the altitude back to it.
  if (src == SRC_RAD && r > RAD_FINE_DOWN) r = mth_round_mult_s(r * M_TO_FT, 10.0f) * FT_TO_M;
  const float hi = src == SRC_RAD ? MIN_MAX_RAD : MIN_MAX_BARO;
  return r < 0 ? 0 : r > hi ? hi : r;
}

// Carries a changed speed to its neighbours and stores each one moved. With 100, 105 and 120 kt,
// raising the first to 110 lifts the second to 110; the third is already higher, so the walk ends
// there.
void afd_ref_push(afd_refs_data* d, uint32_t row, bool raised) {
  if (!d || row >= d->cnt) return;
  if (raised) {
    for (int32_t n = d->rows[row].next, b = static_cast<int32_t>(row); n >= 0; b = n, n = d->rows[n].next) {
      afd_ref_row& r = d->rows[n];
      const afd_ref_row& before = d->rows[b];
      // The permission is read from the row just before, which may itself have been pushed, so
      // each link of the chain needs its own flag.
      if (!(r.value < before.value && (before.flags & FLG_PUSH_UP))) break;
      r.value = before.value;
      store_bug(r);
    }
  } else {
    for (int32_t n = d->rows[row].prev, a = static_cast<int32_t>(row); n >= 0; a = n, n = d->rows[n].prev) {
      afd_ref_row& r = d->rows[n];
      const afd_ref_row& after = d->rows[a];
      // The mirror case: a higher previous row is pulled down as long as the row after it has
      // FLG_PUSH_DOWN.
      if (!(r.value > after.value && (after.flags & FLG_PUSH_DOWN))) break;
      r.value = after.value;
      store_bug(r);
    }
  }
}

// Finds the range the knob may set without breaking the order of the rows. The row must be a valid
// bug row, as it is used unchecked; bug_knob tests this first.
void afd_ref_limits(const afd_refs_data* d, uint32_t row, float* lo, float* hi) {
  const afd_ref_row& r = d->rows[row];
  float mx = r.max < BUG_MAX ? r.max : BUG_MAX;
  float mn = r.min > 0 ? r.min : 0;
  if (r.flags & FLG_PUSH_DOWN) {
    int32_t n = r.prev;
    for (; n >= 0; n = d->rows[n].prev) {
      // Rows that can be pushed do not limit by their value but by their minimum: with 50 here and
      // 55 in the previous row, the floor is 55.
      mn = std::fmax(mn, d->rows[n].min);
      if (!(d->rows[n].flags & FLG_PUSH_DOWN)) break;
    }
    // n is the row where the pushing ends. If it has to stay above its own previous row, that
    // row's current value is a floor too.
    if (n >= 0 && (d->rows[n].flags & FLG_ABOVE_PREV) && d->rows[n].prev >= 0)
      mn = std::fmax(mn, d->rows[d->rows[n].prev].value);
  } else if ((r.flags & FLG_ABOVE_PREV) && r.prev >= 0) {
    // Without the right to push, the previous row's present value is the floor.
    mn = std::fmax(mn, d->rows[r.prev].value);
  }
  // The same walk upwards: maxima along the chain that can be pushed, then the value of the row
  // beyond it.
  if (r.flags & FLG_PUSH_UP) {
    int32_t n = r.next;
    for (; n >= 0; n = d->rows[n].next) {
      mx = std::fmin(mx, d->rows[n].max);
      if (!(d->rows[n].flags & FLG_PUSH_UP)) break;
    }
    if (n >= 0 && (d->rows[n].flags & FLG_BELOW_NEXT) && d->rows[n].next >= 0)
      mx = std::fmin(mx, d->rows[d->rows[n].next].value);
  } else if ((r.flags & FLG_BELOW_NEXT) && r.next >= 0) {
    mx = std::fmin(mx, d->rows[r.next].value);
  }
  *lo = mn;
  *hi = mx;
}

// Turns a running timer round at once; a stopped or reset one only keeps the direction for its
// next start. d may be null, and then no window data is refreshed.
void afd_refs_set_dir(afd_refs_data* d, uint8_t down) {
  afd_app()->tmr_dir = down ? 1 : 0;
  const uint8_t mode = usr_set_get_2026_mode(0);
  if (mode == AFD_TMR_UP || mode == AFD_TMR_DOWN) usr_set_put_2026_mode(0, down ? AFD_TMR_DOWN : AFD_TMR_UP);
  if (d) afd_refs_update(d);
}

void afd_refs_update(afd_refs_data* d) {
  const uint8_t mode = usr_set_get_2026_mode(0);
  d->tmr_value = static_cast<int32_t>(usr_set_get_2026_item(0));
  if (mode == AFD_TMR_UP) afd_app()->tmr_dir = 0;
  // The label names what ENT does next and so has to match the branches of timer_action.
  snprintf(d->action, sizeof d->action, "%s",
           mode == AFD_TMR_RESET ? "START?" : mode == AFD_TMR_STOPPED ? "RESET?" : "STOP?");
  d->running = mode == AFD_TMR_UP || mode == AFD_TMR_DOWN;
  refresh_rows(d);
  read_minimums(d);
  // The second half of a flight ID entry: the entry went to the selected transponder, and this
  // update sends it to the other one. The ID is not read back in this pass, so the entered text
  // stays.
  if (d->flt_id_sent) {
    const uint32_t other = d->flt_id_xpdr == 0 ? 1 : 0;
    afd_xpdr_send_flt_id(other, d->flt_id);
    d->flt_id_sent = 0;
  } else if (d->flt_id_enbl) {
    char id[9] = {};
    if (IOP_get_xpdr_flt_id(id)) snprintf(d->flt_id, sizeof d->flt_id, "%s", id);
  }
}

void afd_refs_enter_flt_id(afd_refs_data* d, const char* id) {
  if (!d || !id) return;
  snprintf(d->flt_id, sizeof d->flt_id, "%.8s", id);
  d->flt_id_xpdr = IOP_get_selected_xpdr();
  // Set only when the first send went through; the next update then passes the ID on.
  if (afd_xpdr_send_flt_id(d->flt_id_xpdr, d->flt_id)) d->flt_id_sent = 1;
}

bool afd_xpdr_send_flt_id(uint32_t xpdr, const char* id) {
  if (xpdr > 1 || !id) return false;
  uint8_t block[XPDR_BLOCK] = {};
  // Starts from the stored record so that the bytes around the flight ID go back as they were
  // read.
  iohub_cnfg_file_unpack_rec60(xpdr, block);
  // Clears bytes 2 to 10, the eight characters and their end, so a shorter ID leaves nothing of
  // the old one behind.
  memset(block + FLT_ID_OFS, 0, FLT_ID_LEN + 1);
  memcpy(block + FLT_ID_OFS, id, strnlen(id, FLT_ID_LEN));
  block[FLT_ID_OFS + FLT_ID_LEN] = 0;
  iohub_cnfg_mngr_send_action4(static_cast<uint8_t>(iop_xpdr_cnfg_unit_pkt(xpdr)), 0, XPDR_ITEM, nullptr, block,
                               sizeof block);
  return true;
}

void afd_refs_timer_action(cdp_ctx*) {
  // Does nothing while the window is closed.
  if (g_data) timer_action(g_data);
}

void afd_pg_refs_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const cdp_msg* m = ctx->msg;
  switch (m->op) {
    case CDP_OP_INIT_CALL:
      afd_ref_init(false);
      afd_app()->tmr_dir = 0;
      break;
    case CDP_OP_OPEN:
      open(ctx, p);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_DRAW:
      if (p) cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE:
      if (!p || !g_data) break;
      afd_refs_update(g_data);
      cdp_cnvs_utl_sel_page(ctx, p);
      draw(ctx, g_data);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      if (p && g_data) key(ctx, g_data);
      break;
    case CDP_OP_CLOSE:
      // Sent whether or not the cursor is on a claiming field, so the key task does not keep the
      // claim after the window is gone.
      knob_claim(0);
      g_data = nullptr;
      break;
    default:
      break;
  }
}

}  // extern "C"
