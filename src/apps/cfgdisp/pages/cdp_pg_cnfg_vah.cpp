// The VAH / KAZ CALIBRATION page: the ground calibration and test procedures that run inside an
// attitude/heading reference unit and its magnetometer. The technician ticks the procedure's
// checklist and starts it; the page sends the unit its start command, shows the unit's guidance
// (turn, hold), passes the confirmations on and shows the verdict and the measurements. It
// computes nothing itself; with simulated units it writes the unit's answers into the
// calibration store in the unit's place.
#include "cfgdisp_vah.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "hwm_pvg.h"
#include "iop_vah_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_vah";

// Bit 0 of a field flag is what key() tests before it lets ENT act on a field, so FLAG_EDIT (3)
// accepts entry and FLAG_SHOWN (2) is displayed only. The row positions depend on each other: six
// checklist rows from 162 in steps of 28 put the last at 302, just above CALIBRATE at 314, and
// four instructions from 386 end at 470, above the results at 490.
enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  ROW_STYLE = 0x0826,
  FLD_STYLE = 0x1026,
  NUM_KIND = 5,
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  READY = 9,
  PASS_MAX = 65535,
  SIM_REG = 1,
  CHECK_Y0 = 162,
  ROW_DY = 28,
  RES_X = 420,
  RES_Y0 = 490,
  RES_DY = 24,
  INSTR_Y0 = 386,
};
enum : uint16_t { OP_CHOICE = 0x8047, KEY_INNER = 0x38, KEY_OUTER = 0x39, TXT_EMPTY = 2973 };
constexpr float TWO_PI = 6.2831855f, RAD_TO_DEG = 57.29578f;

// ---- the procedures ----

enum : uint8_t { C_MAG = 0, C_HDG = 1, C_LEVEL = 2, C_MANUAL = 4, C_RUNUP = 5, C_INTF = 6 };

// One procedure's fixed data. The start member is the page's own command number, which send_cmd()
// translates for the unit. The two counts say how many of the text pointers are set; the ones
// behind them are null and must not be read.
struct proc_row {
  uint8_t code, start, instr_n, check_n;
  const char* instr[4];
  const char* check[CFG_VAH_CHECK_MAX];
};
// The order here is free because proc_of() searches by code. A new row needs its start number
// handled in send_cmd(), and to be selectable it also needs an entry in PROC_TXT and in the CODES
// table of apply_choice().
const proc_row PROCS[] = {
    {C_MAG, 4, 4, 6,
     {"During auto-calibration, the operator will be advised when to turn and when to hold the current position.",
      "Repeat the turn-and-hold procedure until advised of the calibration status.",
      "ADVISED TO TURN: Gently release brakes and taxi aircraft in a right turn until advised to hold position.",
      "ADVISED TO HOLD: Hold aircraft at current heading until advised to turn."},
     {"Taxi the aircraft to a compass rose.",
      "Ensure that the GPS and Magnetometer communication status lights are green (must have clear view of sky).",
      "Ensure that the magnetometer will not pass within 20 feet of any magnetic materials, such as steel grates or "
      "pipes.",
      "Maneuver toward the left-hand side of the compass rose and turn to a heading of roughly magnetic North (+/- 5 "
      "deg).",
      "Ensure the aircraft is stationary.", "Ready to enter the VAH40 AHRS Ground Auto-Calibration Mode."}},
    {C_HDG, 5, 4, 5,
     {"During calibration, the operator will be advised when to turn to a heading and when to hold the current "
      "position.",
      "Repeat the turn-and-hold procedure until advised of the calibration status.",
      "ADVISED TO TURN: Gently release brakes and taxi aircraft in a right turn to heading, then confirm position.",
      "ADVISED TO HOLD: Hold aircraft at current heading until advised to turn."},
     {"Ensure that the aircraft is on a calibrated compass rose.",
      "Ensure that the GPS and Magnetometer communication status lights are green (must have clear view of sky).",
      "Maneuver the aircraft so that its actual heading is within 0.5 deg of magnetic North.",
      "Ensure the aircraft is stationary.", "Ready to enter the VAH40 AHRS Ground Heading Offset Calibration Mode."}},
    {C_LEVEL, 7, 3, 2,
     {"For calibration, the operator must verify that each of the following statements is true.",
      "Select CONFIRM AIRCRAFT IS LEVEL to acknowledge.", "The calibration status will then be displayed."},
     {"Level the aircraft to within 0.25 deg of zero-pitch and zero-roll.",
      "Ready to enter the VAH40 AHRS Ground Pitch / Roll Aircraft Level Compensation Mode."}},
    {C_MANUAL, 12, 3, 3,
     {"For Pitch and Roll Manual Entry, change the Pitch Offset and Roll Offset angles as desired.",
      "Once both offsets are at the correct setting, select RECORD OFFSET.",
      "The calibration status will then be displayed."},
     {"This procedure should not be used unless you know the correct pitch / roll offsets for your installation.",
      "Enter in a passcode ( 0 < passcode <= 65535 ).",
      "Ready to enter the VAH40 AHRS Ground Pitch / Roll  Manual Entry Mode."}},
    {C_RUNUP, 14, 4, 3,
     {"During the Engine Run-up Test, the operator will gradually throttle the engine over a period of 1-2 minutes.",
      "Increase the engine throttle in small increments from idle to full throttle, then back to idle.",
      "Select TEST COMPLETE when finished.", "The calibration status will then be displayed."},
     {"Ensure the aircraft is in a location where it can safely increase the engine to full throttle.",
      "Ensure the aircraft is stationary.", "Ready to enter the VAH40 AHRS Engine Run-up Test Mode."}},
    {C_INTF, 17, 3, 5,
     {"Begin test sequence.", "Select TEST COMPLETE when finished.", "The calibration status will then be displayed."},
     {"Ensure the aircraft is able to exercise all electronic devices on wing and fuselage (i.e. flaps, lights, "
      "beacons, etc.)",
      "If the aircraft has retractable landing gear, it must be on jacks so the gear can be raised and lowered",
      "Prepare a detailed test sequence with precise start and stop times for exercising all electronic devices.",
      "Ensure the aircraft is stationary", "Ready to enter the VAH40 AHRS Magnetometer Interference Test Mode."}},
};
const char* const STMTS[CFG_VAH_STMTS] = {"The aircraft pitch is level.", "The aircraft roll is level.",
                                          "The aircraft is motionless."};
const char* const UNIT_TXT[CFG_VAH_UNITS] = {"VAH40 #1", "VAH40 #2"};
// The list position becomes d->proc, which indexes CODES in apply_choice(), so both tables must
// keep the same order. The manual pitch/roll entry has no line here: it stands in for position 0
// once the service sequence has been keyed.
const char* const PROC_TXT[CFG_VAH_PROCS] = {"PITCH / ROLL OFFSET", "MAGNETOMETER", "HEADING OFFSET",
                                             "ENGINE RUN-UP TEST", "MAG INTERFERENCE TEST"};

// Null for an unknown code; the callers then show no checklist and no instructions, and send start
// number 0, which send_cmd() ignores.
const proc_row* proc_of(uint8_t code) {
  for (const proc_row& r : PROCS)
    if (r.code == code) return &r;
  return nullptr;
}

// The confirmations and their commands.
uint8_t confirm_cmd(uint8_t code) {
  // Zero stands for no plain confirmation. The magnetometer procedure turns and holds without one,
  // and the manual entry sends command 13 from prompt_ent() because its confirmation carries the
  // two offsets.
  switch (code) {
    case C_HDG: return 6;
    case C_LEVEL: return 8;
    case C_RUNUP: return 15;
    case C_INTF: return 18;
    default: return 0;
  }
}

// ---- the run-up and interference rows ----

struct runup_row {
  const char* label;
  float scale;
  const char* unit;
};
// The row number ties three things together, so rows can't be reordered alone: row r takes its
// value from byte 4 + 4 * r of the run-up answer and its failure from bit r + 2 of the status
// word, and res_row() takes its label from here.
const runup_row RUNUP[CFG_VAH_RES_MAX] = {
    {"X ACCELEROMETER", 0.10206536f, "g"},         {"Y ACCELEROMETER", 0.10206536f, "g"},
    {"Z ACCELEROMETER", 0.10206536f, "g"},         {"ROLL RATE", 57.29578f, "\x91/sec"},
    {"PITCH RATE", 57.29578f, "\x91/sec"},         {"YAW RATE", 57.29578f, "\x91/sec"},
    {"X TILT", 57.29578f, "\x91"},                 {"Y TILT", 57.29578f, "\x91"},
    {"MAGNETOMETER X TILT", 57.29578f, "\x91"},    {"MAGNETOMETER Y TILT", 57.29578f, "\x91"},
};
const char* const INTF_LBL[3] = {"MAG MAX X DEVIATION", "MAG MAX Y DEVIATION", "MAG MAX Z DEVIATION"};

// ---- settings ----

uint16_t g_service[CFG_VAH_SERVICE_KEYS];
// Stays false until cfg_vah_set_service_seq() has accepted a complete sequence; until then
// service_key() counts no presses, whatever g_service holds.
bool g_service_set = false;
// Compared only by the simulated readiness answer. Zero means none is configured, and as
// checklist_ready() asks for 1 to 65535, an accepted entry can't match it.
uint16_t g_sim_passcode = 0;

// ---- helpers ----

cfg_vah_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_vah_data*>(ctx->cur->data) : nullptr; }
// Packs x into the low and y into the high 16 bits: (186, 490) becomes 0x01EA00BA. The casts keep
// a negative x from spilling into y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
uint32_t now() { return tsk_usr_get_timer(); }
// The signed difference keeps the comparison right when the timer wraps: for t = 0xFFFFFFF0 and a
// time of 0x10 the difference is 32, so t has passed. It holds for times less than 2^31 ticks
// apart.
bool passed(uint32_t t) { return int32_t(now() - t) >= 0; }
// Copied bytewise because the answers are plain byte buffers with no promised alignment for wider
// types.
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
float f32_at(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// An answer of the unit, taken once: read, then posted cleared.
bool take(const cfg_vah_data* d, uint32_t answer, void* out) {
  if (iop_vah_item_read(d->unit, answer, out) != 1) return false;
  iop_vah_set_rgn_item(d->unit, uint8_t(answer), nullptr, 0);
  return true;
}
void clear_answers(const cfg_vah_data* d) {
  for (uint8_t a : {uint8_t(CFG_VAH_A_READY), uint8_t(CFG_VAH_A_RESULT), uint8_t(CFG_VAH_A_TURN),
                    uint8_t(CFG_VAH_A_HOLD), uint8_t(CFG_VAH_A_RUNUP)})
    iop_vah_set_rgn_item(d->unit, a, nullptr, 0);
}
// A simulated answer posted into the store.
void post(const cfg_vah_data* d, uint32_t answer, const void* data, uint32_t len) {
  // The store call takes no length, so a shorter answer is padded with zeros to a full buffer. The
  // 44 bytes are the size of the largest answer, the run-up's status word and ten floats. Anything
  // beyond that is cut.
  uint8_t b[44] = {};
  memcpy(b, data, len < sizeof b ? len : sizeof b);
  iop_vah_set_rgn_item(d->unit, uint8_t(answer), b, 1);
}

// The unit command of a start or confirmation: calibration command {mark, sub-command, length,
// data}; the starts and confirmations carry no data, the passcode and the offsets theirs.
void send_cmd(const cfg_vah_data* d, uint8_t cmd) {
  // The numbers passed in are the page's own and differ from the unit's sub-commands: start 4 goes
  // out as 5, confirmation 18 as 20. An unknown number, such as the 0 of a missing procedure,
  // leaves through the default before anything is sent.
  iop_vah_cmd_hdr h = {uint8_t(IOP_VAH_CMD_MARK), 0, 0};
  uint8_t data[8] = {};
  switch (cmd) {
    case 4: h.cmd = 5; break;
    case 5: h.cmd = 6; break;
    case 7: h.cmd = 8; break;
    case 14: h.cmd = 15; break;
    case 17: h.cmd = 19; break;
    case 6: h.cmd = 7; break;
    case 8: h.cmd = 9; break;
    case 15: h.cmd = 17; break;
    case 18: h.cmd = 20; break;
    case 12: {
      // The passcode goes out as two bytes, which loses nothing because checklist_ready() admits
      // no value above 65535.
      h.cmd = 13;
      h.len = 2;
      const uint16_t pc = uint16_t(d->passcode);
      memcpy(data, &pc, 2);
      break;
    }
    case 13:
      h.cmd = 14;
      h.len = 8;
      // Pitch first, then roll, each as a four-byte float in the units in which the operator
      // entered it.
      memcpy(data, &d->pitch, 4);
      memcpy(data + 4, &d->roll, 4);
      break;
    default: return;
  }
  iop_vah_send_cal_cmd(d->unit, &h, data);
}

// ---- fields ----

#pragma pack(push, 1)
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct lbl_fld {
  cdp_fld_lbl_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct tbl_fld {
  cdp_fld_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Appends one record and returns the place for the next, so build_fields() can chain the calls. It
// doesn't check for room: d->fields must be large enough for the whole list and its end word.
template <typename T>
uint8_t* put(uint8_t* at, const T& f) {
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t n, const char* const* items) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, w, n, 0, items, 0};
  f.pos = pos_word(x, y);
  return put(at, f);
}
uint8_t* put_lbl(uint8_t* at, int16_t x, int16_t y, uint32_t style, uint16_t w) {
  lbl_fld f;
  memset(&f, 0, sizeof f);
  f.d.type = 0x61;
  f.d.style = style;
  f.d.box_w = w;
  f.pos = pos_word(x, y);
  return put(at, f);
}
// Both offsets share this range, -9.99 to 9.99 in steps of 0.01, and the same line; only x
// differs.
uint8_t* put_offset(uint8_t* at, int16_t x) {
  flt_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 5, 2, 80, {}};
  f.d.min = -9.99f;
  f.d.max = 9.99f;
  f.d.step = 0.01f;
  f.pos = pos_word(x, 600);
  return put(at, f);
}

// The rows of the two tick tables: the glyph at x 186, 10 pixels above the text's line, the text
// 20 pixels to its right.
uint8_t check_row(cdp_ctx* ctx, void* item, int32_t r);
uint8_t stmt_row(cdp_ctx* ctx, void* item, int32_t r);
uint8_t res_row(cdp_ctx* ctx, void* item, int32_t r);
// The descriptor refers to the tick list inside the page data, so that data has to stay where it
// is as long as the fields are registered.
uint8_t* put_ticks(uint8_t* at, int16_t y, cfg_tick_list* t, cdp_fld_list_item_fn fill, uint16_t rows, uint16_t w) {
  tbl_fld f;
  memset(&f, 0, sizeof f);
  f.d = cfg_tick_list_desc(t, fill, rows, ROW_DY, -10, 20, ROW_STYLE, w);
  f.pos = pos_word(186, y);
  return put(at, f);
}

uint8_t check_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_vah_data* d = data_of(ctx);
  // Rows beyond the current checklist still exist in the table, which is built for the longest
  // one. They get a null text and no tick, and the bounds are tested before either array is read.
  const bool on = d && r >= 0 && r < int32_t(d->check_n) && r < int32_t(CFG_VAH_CHECK_MAX);
  return cfg_tick_list_set(static_cast<cfg_tick_list_row*>(item), on && d->check_tick[r], on ? d->check_txt[r] : nullptr);
}
uint8_t stmt_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_vah_data* d = data_of(ctx);
  const bool on = d && r >= 0 && r < int32_t(CFG_VAH_STMTS);
  return cfg_tick_list_set(static_cast<cfg_tick_list_row*>(item), on && d->stmt_tick[r], on ? STMTS[r] : nullptr);
}
// A result row: the run-up's or the interference test's label, left of the unit's value.
uint8_t res_row(cdp_ctx* ctx, void* item, int32_t r) {
  const cfg_vah_data* d = data_of(ctx);
  const bool on = d && r >= 0 && r < int32_t(d->res_n) && r < int32_t(CFG_VAH_RES_MAX);
  // The result table serves two tests, so the label depends on the procedure as well as on the
  // row. The interference test has three rows; a higher row gets an empty label instead of reading
  // past INTF_LBL.
  const char* label = !on ? "" : d->code == C_RUNUP ? RUNUP[r].label : r < 3 ? INTF_LBL[r] : "";
  return cfg_text_list_set(static_cast<cfg_text_list_row*>(item), label, on ? d->res_txt[r] : nullptr);
}

// Writes the field list in the order of the CFG_VAH_F_ indices. States, flags and the cursor
// address a field by that index, so inserting or moving a field here means changing the indices
// too. The list ends with CDP_FLD_LIST_END, without which a reader would run on into whatever
// follows.
void build_fields(cfg_vah_data* d) {
  uint8_t* at = put_list(d->fields, 178, 88, 160, int16_t(CFG_VAH_UNITS), UNIT_TXT);
  at = put_list(at, 382, 88, 200, int16_t(CFG_VAH_PROCS), PROC_TXT);
  at = put_ticks(at, int16_t(CHECK_Y0), &d->check_tbl, check_row, uint16_t(CFG_VAH_CHECK_MAX), 780);
  {
    int_fld f;
    memset(&f, 0, sizeof f);
    f.d = {0x47, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 5, 0, 80, {}};
    f.pos = pos_word(570, 314);
    at = put(at, f);
  }
  at = put_lbl(at, 186, 314, FLD_STYLE, 0);
  at = put_ticks(at, 606, &d->stmt_tbl, stmt_row, uint16_t(CFG_VAH_STMTS), 500);
  at = put_offset(at, 216);
  at = put_offset(at, 500);
  {
    tbl_fld f;
    memset(&f, 0, sizeof f);
    f.d = cfg_text_list_desc(&d->res_tbl, res_row, uint16_t(CFG_VAH_RES_MAX), RES_DY, ROW_STYLE, RES_X - 186, 480);
    f.pos = pos_word(186, RES_Y0);
    at = put(at, f);
  }
  at = put_lbl(at, 186, 748, FLD_STYLE, 0);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

void set_lbl(cfg_vah_data* d, uint32_t f, const char* text) { d->lbl[f] = {text, 0}; }

// Connects each field to the member that holds its value, so entries land directly in the page
// data. It relies on open() having nulled the pointers: the loop gives a label state to fields
// that still have none, and the results table then replaces its label with its own state.
void bind_states(cdp_page_inst* p, cfg_vah_data* d) {
  p->fld_state[CFG_VAH_F_UNIT] = &d->unit;
  p->fld_state[CFG_VAH_F_PROC] = &d->proc;
  p->fld_state[CFG_VAH_F_PASS] = &d->passcode;
  p->fld_state[CFG_VAH_F_PITCH] = &d->pitch;
  p->fld_state[CFG_VAH_F_ROLL] = &d->roll;
  p->fld_state[CFG_VAH_F_CHECK] = &d->check_tbl.st;
  p->fld_state[CFG_VAH_F_STMT] = &d->stmt_tbl.st;
  for (uint32_t f = 0; f < CFG_VAH_FLDS; ++f)
    if (!p->fld_state[f]) p->fld_state[f] = &d->lbl[f];
  set_lbl(d, CFG_VAH_F_CALIB, "CALIBRATE");
  p->fld_state[CFG_VAH_F_RES] = &d->res_tbl.st;
}

// A prompt of another text, or fields taken off the screen, redraw the page whole: a field is
// drawn only over its own text and a hidden one not at all, so the old one would stay.
void set_prompt(cfg_vah_data* d, const char* text, uint8_t flag, cdp_page_inst* p) {
  // The contents are compared, not the pointers, so update() can set "...WAITING..." on every tick
  // without a full redraw each time. Only the pointer is kept: a text passed in must outlive its
  // display, so a local buffer won't do.
  if (!d->prompt || !text || strcmp(d->prompt, text) != 0) p->full_fill = 1;
  d->prompt = text;
  set_lbl(d, CFG_VAH_F_PROMPT, text);
  p->fld_flags[CFG_VAH_F_PROMPT] = flag;
}
void set_group(cdp_page_inst* p, uint32_t first, uint32_t n, uint8_t flag) {
  for (uint32_t f = first; f < first + n; ++f) {
    // Only a change from visible to hidden needs the full redraw. A field that was hidden already
    // leaves nothing on the screen.
    if (flag == FLAG_HIDDEN && p->fld_flags[f] != FLAG_HIDDEN) p->full_fill = 1;
    p->fld_flags[f] = flag;
  }
}
void cursor(cdp_page_inst* p, uint8_t f) {
  p->fld_sel = f;
  if (f == CDP_FLD_NONE) p->fld_sel_aux = 0;
}

// ---- the choice ----

void fill_checklist(cfg_vah_data* d, const proc_row* pr) {
  d->check_n = pr ? pr->check_n : 0;
  memset(d->check_tick, 0, sizeof d->check_tick);
  for (uint32_t r = 0; r < CFG_VAH_CHECK_MAX; ++r) {
    d->check_txt[r][0] = 0;
    if (pr && r < pr->check_n) snprintf(d->check_txt[r], sizeof d->check_txt[r], "%u  %.120s", unsigned(r + 1), pr->check[r]);
  }
  cfg_tick_list_reset(&d->check_tbl, d->check_n);
}

// Algorithm of the choice: after the open, a list result, CALIBRATE, the service sequence and a
// reset.
void apply_choice(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->unit >= CFG_VAH_UNITS) d->unit = 0;
  // A bit set: 1 stands for the passcode label, 2 for the procedure box. Manual entry has 1 while
  // choosing and 3 when started, the others 0 and 2. So a value of exactly 1 means that a passcode
  // may still be entered, which checklist_ready() and key() use.
  d->frames = 0;
  if (d->run != CFG_VAH_IDLE) {
    d->frames = 2;
    // Statements ticked in an earlier run must not count for this one.
    memset(d->stmt_tick, 0, sizeof d->stmt_tick);
    cfg_tick_list_reset(&d->stmt_tbl, uint16_t(CFG_VAH_STMTS));
  }
  static const uint8_t CODES[CFG_VAH_PROCS] = {C_LEVEL, C_MAG, C_HDG, C_RUNUP, C_INTF};
  d->code = d->proc < CFG_VAH_PROCS ? CODES[d->proc] : uint8_t(C_LEVEL);
  // The service flag only has an effect on the first list position; with another procedure chosen
  // it is ignored.
  if (d->proc == 0 && d->service) d->code = C_MANUAL;
  if (d->code == C_MAG) d->turn_cap = "TURN RIGHT BY";
  if (d->code == C_HDG) d->turn_cap = "TURN TO HEADING";
  const proc_row* pr = proc_of(d->code);
  if (d->run != CFG_VAH_IDLE) {
    if (d->code == C_MANUAL) {
      send_cmd(d, 12);
      d->frames = 3;
      p->fld_flags[CFG_VAH_F_PASS] = FLAG_SHOWN;
    } else {
      send_cmd(d, pr ? pr->start : 0);
      p->fld_flags[CFG_VAH_F_PASS] = FLAG_HIDDEN;
    }
    set_group(p, CFG_VAH_F_UNIT, 2, FLAG_SHOWN);
    p->fld_flags[CFG_VAH_F_CHECK] = d->check_n ? FLAG_SHOWN : FLAG_HIDDEN;
    d->instr_n = pr ? pr->instr_n : 0;
  } else {
    if (d->code == C_MANUAL) {
      d->frames = 1;
      p->fld_flags[CFG_VAH_F_PASS] = FLAG_EDIT;
    } else {
      p->fld_flags[CFG_VAH_F_PASS] = FLAG_HIDDEN;
    }
    set_group(p, CFG_VAH_F_UNIT, 2, FLAG_EDIT);
    fill_checklist(d, pr);
    p->full_fill = 1;   // a shorter checklist leaves rows of the last one
    p->fld_flags[CFG_VAH_F_CHECK] = d->check_n ? FLAG_EDIT : FLAG_HIDDEN;
    p->fld_flags[CFG_VAH_F_CALIB] = FLAG_SHOWN;
    // Hides every field from the statements to the end of the list, the prompt included, so a
    // field added after the statements is covered as well.
    set_group(p, CFG_VAH_F_STMT, CFG_VAH_FLDS - CFG_VAH_F_STMT, FLAG_HIDDEN);
  }
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// True when each row of the checklist is ticked and, where a passcode is asked for, it lies in 1
// to 65535. An empty checklist counts as ticked.
bool checklist_ready(const cfg_vah_data* d) {
  for (uint32_t r = 0; r < d->check_n; ++r)
    if (!d->check_tick[r]) return false;
  return d->frames != 1 || (d->passcode >= 1 && d->passcode <= PASS_MAX);
}
bool stmts_ticked(const cfg_vah_data* d) {
  for (uint8_t t : d->stmt_tick)
    if (!t) return false;
  return true;
}

// Back to choosing, with the cursor on the unit.
void reset(cdp_ctx* ctx, cfg_vah_data* d) {
  d->show_instr = d->show_turn = d->show_hold = d->show_offsets = 0;
  d->res_n = 0;
  cursor(ctx->cur, CFG_VAH_F_UNIT);
  apply_choice(ctx, d);
}

// ---- simulation ----

void sim_start_guidance(cfg_vah_data* d) {
  d->switch_at = now() + CFG_VAH_SIM_STEP_MS;
  iop_vah_set_rgn_item(d->unit, CFG_VAH_A_TURN, nullptr, 0);
  d->sim_hold_s = 10;
  post(d, CFG_VAH_A_HOLD, &d->sim_hold_s, 1);
}

void sim_post_turn(cfg_vah_data* d) {
  // Laid out as guidance() reads it: tolerance, a zero byte, then the angle with its low byte
  // first. 360 is sent as 0x68, 0x01.
  const uint8_t t[4] = {d->sim_tol, 0, uint8_t(d->sim_angle), uint8_t(d->sim_angle >> 8)};
  post(d, CFG_VAH_A_TURN, t, sizeof t);
}

// The next guidance after one was taken: the hold counts down and turns into a turn, the turn
// shrinks and turns into a hold.
void sim_guidance(cfg_vah_data* d, bool hold_taken) {
  if (hold_taken) {
    if (passed(d->switch_at)) {
      d->switch_at = now() + CFG_VAH_SIM_STEP_MS;
      d->sim_tol = 10;
      d->sim_angle = 360;
      sim_post_turn(d);
    } else {
      if (d->sim_hold_s) --d->sim_hold_s;
      post(d, CFG_VAH_A_HOLD, &d->sim_hold_s, 1);
    }
  } else if (d->code == C_MAG) {
    if (passed(d->switch_at)) {
      d->switch_at = now() + CFG_VAH_SIM_STEP_MS;
      d->sim_hold_s = 10;
      post(d, CFG_VAH_A_HOLD, &d->sim_hold_s, 1);
    } else {
      d->sim_angle = d->sim_angle >= 90 ? uint16_t(d->sim_angle - 90) : 0;
      if (d->sim_tol) --d->sim_tol;
      sim_post_turn(d);
    }
  }
}

void sim_readiness(cfg_vah_data* d) {
  // Two seconds after the start command, the deadline 18 s ahead.
  if (!d->deadline || int32_t(d->deadline - now()) > int32_t(CFG_VAH_ANSWER_MS - CFG_VAH_SIM_STEP_MS)) return;
  uint8_t a[2] = {d->code, READY};
  // Status 7 is shown as PASSCODE ERROR, so a wrong simulated passcode ends the attempt as a
  // refusal would.
  if (d->code == C_MANUAL && d->passcode != g_sim_passcode) a[1] = 7;
  post(d, CFG_VAH_A_READY, a, sizeof a);
}

void put_f(uint8_t* b, uint32_t at, float v) { memcpy(b + at, &v, 4); }

// The canned verdicts, by procedure and run.
void sim_result(cfg_vah_data* d) {
  if (!d->result_at || !passed(d->result_at)) return;
  const uint8_t run = d->run_cnt < 5 ? d->run_cnt : 5;
  uint8_t b[44] = {};
  if (d->code == C_RUNUP) {
    // The failure bits match the values filled in below: 3284 has bits 2, 4, 6, 7, 10 and 11 set,
    // which are rows 0, 2, 4, 5, 8 and 9, and 296 has bits 3, 5 and 8, which are rows 1, 3 and 6.
    static const uint32_t STS[6] = {3, 1, 2, 3284, 296, 0};
    memcpy(b, &STS[run], 4);
    if (run == 3) {
      const float v[6][2] = {{0, 2.5f}, {2, 1.5f}, {4, 3.3f}, {5, 1.3f}, {8, 2.7f}, {9, 3.7f}};
      for (const auto& x : v) put_f(b, 4 + 4 * uint32_t(x[0]), x[1]);
    } else if (run == 4) {
      const float v[3][2] = {{1, 5.5f}, {3, 3.3f}, {6, 7.7f}};
      for (const auto& x : v) put_f(b, 4 + 4 * uint32_t(x[0]), x[1]);
    }
    post(d, CFG_VAH_A_RUNUP, b, CFG_VAH_RUNUP_SIZE);
  } else if (d->code == C_INTF) {
    static const uint32_t FLAGS[6] = {1, 2, 15, 8, 14, 0};
    // Each row holds the X, Y and Z deviations and then the three times, the layout that results()
    // reads from bytes 4 and 16.
    static const float DEV[6][6] = {{0, 0, 0, 0, 0, 0},
                                    {1e-7f, 2e-7f, 3e-7f, 0.3f, 0.5f, 0.7f},
                                    {0, 0, 0, 0, 0, 0},
                                    {3e-8f, 5e-8f, 7e-8f, 3, 1, 2},
                                    {1.3e-7f, 2.5e-7f, 3.7e-7f, 3.3f, 1.5f, 2.7f},
                                    {3.3e-7f, 1.5e-7f, 2.7e-7f, 1.3f, 2.5f, 3.7f}};
    memcpy(b, &FLAGS[run], 4);
    for (uint32_t i = 0; i < 6; ++i) put_f(b, 4 + 4 * i, DEV[run][i]);
    post(d, CFG_VAH_A_INTF, b, CFG_VAH_INTF_SIZE);
  } else {
    static const uint8_t RES[6] = {4, 5, 6, 6, 6, 6};
    const uint8_t a[2] = {d->code, RES[run]};
    post(d, CFG_VAH_A_RESULT, a, sizeof a);
  }
  // Clearing result_at makes the verdict a single one; otherwise each further tick of the run
  // would post another.
  ++d->run_cnt;
  d->result_at = 0;
}

// ---- the unit's answers ----

void readiness(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t a[2];
  if (!take(d, CFG_VAH_A_READY, a)) return;
  if (a[0] != d->code) {
    // An answer of another procedure belongs to nothing running here: dropped.
    UTL_rpt_err(SRC, __LINE__, 0, "readiness of another procedure");
    return;
  }
  // Reached only by an answer for this procedure. One for another leaves the deadline running, so
  // the wait can still end in NO RESPONSE.
  d->deadline = 0;
  if (a[1] != READY) {
    set_prompt(d, cfg_vah_ready_text(a[1]), FLAG_EDIT, p);
    d->run = CFG_VAH_IDLE;
    cursor(p, CFG_VAH_F_PROMPT);
    p->fld_flags[CFG_VAH_F_CALIB] = FLAG_SHOWN;
    return;
  }
  d->show_instr = 1;
  d->run = CFG_VAH_RUNNING;
  set_prompt(d, "", FLAG_SHOWN, p);
  switch (d->code) {
    case C_MAG:
    case C_HDG:
      set_prompt(d, TXT_get_string(TXT_EMPTY), FLAG_SHOWN, p);
      // The guided procedures get no new deadline after readiness, since turning the aircraft
      // takes as long as it takes. The simulation ends them by a verdict after a fixed time.
      if (d->simulated) d->result_at = now() + CFG_VAH_SIM_GUIDE_MS;
      break;
    case C_LEVEL:
      set_group(p, CFG_VAH_F_STMT, 1, FLAG_EDIT);
      cursor(p, CFG_VAH_F_STMT);
      // Shown but not editable, so ENT can't confirm yet; key() opens the prompt when all
      // statements are ticked.
      set_prompt(d, "CONFIRM AIRCRAFT IS LEVEL", FLAG_SHOWN, p);
      break;
    case C_MANUAL:
      d->show_offsets = 1;
      set_prompt(d, "RECORD OFFSETS", FLAG_EDIT, p);
      p->fld_flags[CFG_VAH_F_PITCH] = p->fld_flags[CFG_VAH_F_ROLL] = FLAG_EDIT;
      cursor(p, CFG_VAH_F_PITCH);
      break;
    default:
      set_prompt(d, "TEST COMPLETE?", FLAG_EDIT, p);
      cursor(p, CFG_VAH_F_PROMPT);
      break;
  }
}

// Takes at most one answer per tick, a hold before a turn. The two displays share one place, so
// showing one switches the other off and has the page redrawn whole.
void guidance(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t hold = 0, turn[4];
  if (take(d, CFG_VAH_A_HOLD, &hold)) {
    snprintf(d->hold_txt, sizeof d->hold_txt, "%u sec", unsigned(hold));
    if (d->show_turn) p->full_fill = 1;   // the turn group stood in the same place
    d->show_hold = 1;
    d->show_turn = 0;
    if (d->code == C_HDG) {
      // With the prompt emptied and the cursor gone, ENT can't confirm a heading during a hold.
      set_prompt(d, TXT_get_string(TXT_EMPTY), FLAG_SHOWN, p);
      cursor(p, CDP_FLD_NONE);
    }
    if (d->simulated) sim_guidance(d, true);
    return;
  }
  if (!take(d, CFG_VAH_A_TURN, turn)) return;
  uint16_t angle;
  memcpy(&angle, turn + 2, 2);
  // Kept in radians and turned back into whole degrees by draw_dynamic().
  cnvt_deg_to_rad_pi(&d->turn_angle, float(angle));
  cnvt_deg_to_rad_pi(&d->turn_tol, float(turn[0]));
  if (d->show_hold) p->full_fill = 1;
  d->show_turn = 1;
  d->show_hold = 0;
  if (d->code == C_HDG) {
    set_prompt(d, "CONFIRM HEADING", FLAG_EDIT, p);
    cursor(p, CFG_VAH_F_PROMPT);
    // The simulation isn't called here: the turn stands until ENT on CONFIRM HEADING starts the
    // next hold.
    return;
  }
  if (d->simulated) sim_guidance(d, false);
}

// The verdict; false while none has arrived.
bool results(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t a[2] = {};
  if (d->code == C_RUNUP) {
    memset(d->runup, 0, sizeof d->runup);
    if (!take(d, CFG_VAH_A_RUNUP, d->runup)) return false;
  } else if (d->code == C_INTF) {
    memset(d->intf, 0, sizeof d->intf);
    if (!take(d, CFG_VAH_A_INTF, d->intf)) return false;
  } else {
    if (!take(d, CFG_VAH_A_RESULT, a)) return false;
    if (a[0] != d->code) {
      UTL_rpt_err(SRC, __LINE__, 0, "result of another procedure");
      return false;
    }
  }
  d->deadline = 0;
  d->run = CFG_VAH_IDLE;
  cursor(p, CFG_VAH_F_PROMPT);
  set_group(p, CFG_VAH_F_STMT, 1, FLAG_HIDDEN);
  p->fld_flags[CFG_VAH_F_CALIB] = FLAG_SHOWN;
  d->res_n = 0;
  if (d->code == C_RUNUP) {
    // Bits 0 and 1 are processing errors and index ERR directly, 3 being both. With either set no
    // measurements are shown. Bits 2 to 11 (mask 0xFFC) are the failures of the ten rows: 296
    // fails rows 1, 3 and 6 and passes the rest.
    const uint32_t sts = u32_at(d->runup);
    static const char* const ERR[4] = {nullptr, "ERROR PROCESSING INERTIAL MEASUREMENTS",
                                       "ERROR PROCESSING MAGNETIC MEASUREMENTS",
                                       "ERROR PROCESSING INERTIAL AND MAGNETIC MEASUREMENTS"};
    if (sts & 3) {
      set_prompt(d, ERR[sts & 3], FLAG_EDIT, p);
    } else {
      set_prompt(d, (sts & 0xFFC) ? "ENGINE RUN-UP TEST FAILED" : "ENGINE RUN-UP TEST PASSED", FLAG_EDIT, p);
      d->res_n = CFG_VAH_RES_MAX;
      for (uint32_t r = 0; r < CFG_VAH_RES_MAX; ++r)
        snprintf(d->res_txt[r], CFG_VAH_RES_TXT, "%s:  %.2f %s", (sts >> (r + 2)) & 1 ? "FAIL" : "PASS",
                 double(f32_at(d->runup + 4 + 4 * r) * RUNUP[r].scale), RUNUP[r].unit);
      cfg_text_list_reset(&d->res_tbl, uint16_t(d->res_n));
      // Editable and given the cursor, unlike the three interference rows, which are only shown
      // while the cursor stays on the prompt.
      set_group(p, CFG_VAH_F_RES, 1, FLAG_EDIT);
      cursor(p, CFG_VAH_F_RES);
    }
    return true;
  }
  if (d->code == C_INTF) {
    // Bit 0 is a processing error, bits 1 to 3 the failures of X, Y and Z. The factor 1e7 is the
    // number of milligauss in a tesla: a deviation of 1e-7 at 0.3 s with flags 2 reads "FAIL:
    // 001.000 mGauss at 000.30 sec".
    const uint32_t flags = u32_at(d->intf);
    if (flags & 1) {
      set_prompt(d, "ERROR PROCESSING MAGNETIC MEASUREMENTS", FLAG_EDIT, p);
    } else {
      set_prompt(d, (flags & 0xE) ? "MAG INTERFERENCE TEST FAILED" : "MAG INTERFERENCE TEST PASSED", FLAG_EDIT, p);
      d->res_n = 3;
      for (uint32_t r = 0; r < 3; ++r)
        snprintf(d->res_txt[r], CFG_VAH_RES_TXT, "%s:  %07.3f mGauss at %06.2f sec", (flags >> (r + 1)) & 1 ? "FAIL" : "PASS",
                 double(f32_at(d->intf + 4 + 4 * r) * 1e7f), double(f32_at(d->intf + 16 + 4 * r)));
      cfg_text_list_reset(&d->res_tbl, uint16_t(d->res_n));
      set_group(p, CFG_VAH_F_RES, 1, FLAG_SHOWN);
    }
    return true;
  }
  set_prompt(d, cfg_vah_result_text(a[1]), FLAG_EDIT, p);
  return true;
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx, const cfg_vah_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "VAH / KAZ CALIBRATION", 0);
  cfg_pg_draw_box(ctx, 170, 56, 180, 50, "SELECT VAH UNIT");
  cfg_pg_draw_box(ctx, 374, 56, 220, 50, "SELECT PROCEDURE");
  cfg_pg_draw_box(ctx, 618, 56, 387, 50, "COMMUNICATION STATUS");
  cfg_pg_draw_text(ctx, 646, 88, LBL_STYLE, "GPS", 0);
  cfg_pg_draw_text(ctx, 742, 88, LBL_STYLE, "AIR DATA", 0);
  cfg_pg_draw_text(ctx, 871, 88, LBL_STYLE, "MAGNETOMETER", 0);
  cfg_pg_draw_box(ctx, 170, 130, 835, 200, "BEFORE CALIBRATION");
  if (d->frames & 2) cfg_pg_draw_box(ctx, 170, 354, 835, 410, "CALIBRATION PROCEDURE");
  if (d->frames & 1) cfg_pg_draw_text(ctx, 470, 314, LBL_STYLE, "PASSCODE", 0);
}

// Drawn on every tick over the fields. These texts aren't in the field list, so taking one away
// needs a full redraw as well.
void draw_dynamic(cdp_ctx* ctx, const cfg_vah_data* d) {
  static const int16_t LAMP_X[3] = {626, 722, 851};
  for (uint32_t i = 0; i < 3; ++i) cfg_pg_draw_ind(ctx, LAMP_X[i], 78, d->lamp[i]);
  const proc_row* pr = proc_of(d->code);
  if (d->show_instr && pr)
    for (uint32_t r = 0; r < d->instr_n; ++r) {
      char t[CFG_VAH_ROW_TXT];
      snprintf(t, sizeof t, "%.120s", pr->instr[r]);
      cfg_pg_draw_text(ctx, 186, int16_t(INSTR_Y0 + ROW_DY * r), ROW_STYLE, t, 800);
    }
  char t[24];
  if (d->show_turn) {
    cfg_pg_draw_text(ctx, 186, 606, LBL_STYLE, d->turn_cap ? d->turn_cap : "", 0);
    snprintf(t, sizeof t, "%.0f\x91", double(d->turn_angle * RAD_TO_DEG));
    cfg_pg_draw_text(ctx, 356, 606, FLD_STYLE, t, 40);
    cfg_pg_draw_text(ctx, 396, 606, LBL_STYLE, "+/-", 0);
    snprintf(t, sizeof t, "%.0f\x91", double(d->turn_tol * RAD_TO_DEG));
    cfg_pg_draw_text(ctx, 416, 606, FLD_STYLE, t, 40);
  }
  if (d->show_hold) {
    cfg_pg_draw_text(ctx, 186, 606, LBL_STYLE, "HOLD AIRCRAFT POSITION", 0);
    cfg_pg_draw_text(ctx, 416, 606, FLD_STYLE, d->hold_txt, 80);
  }
  if (d->show_offsets) {
    cfg_pg_draw_text(ctx, 186, 568, LBL_STYLE, "PITCH OFFSET (\x91)", 0);
    cfg_pg_draw_text(ctx, 470, 568, LBL_STYLE, "ROLL OFFSET (\x91)", 0);
  }
}

void draw(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  // While another page is on top nothing is drawn, and full_fill stays set, so the redraw is made
  // up for once this page is on top again.
  if (ctx->top != p) return;
  if (p->full_fill) {
    // Has to come before the fields and the dynamic texts, because it clears the page.
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  draw_dynamic(ctx, d);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_vah_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_vah_data), CFG_VAH_FLDS));
  if (!d) return;
  // Everything below relies on zeroed data: build_fields() writes into a buffer inside it, and the
  // states bound later point to its members.
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  for (uint32_t f = 0; f < CFG_VAH_FLDS; ++f) p->fld_state[f] = nullptr;
  bind_states(p, d);
  cursor(p, CDP_FLD_NONE);
  sys_usr_set_var49(CFG_VAH_VAR_OPEN);
  d->simulated = HWM_pvg_read_reg(SIM_REG) == 1 ? 1 : 0;
  d->turn_angle = d->turn_tol = TWO_PI;
  for (uint16_t& l : d->lamp) l = CFG_IND_OFF;
  // All fields start hidden, and apply_choice() then shows those needed for choosing. It comes
  // after the simulation flag, lamps and states are set up.
  set_group(p, 0, CFG_VAH_FLDS, FLAG_HIDDEN);
  set_prompt(d, "", FLAG_HIDDEN, p);
  apply_choice(ctx, d);
  // Answers left in the store from an earlier visit would otherwise be taken as answers to the
  // next start.
  clear_answers(d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cfg_tick_list_reset(&d->stmt_tbl, uint16_t(CFG_VAH_STMTS));
  cfg_row_list_open(ctx, CFG_VAH_F_CHECK);
  cfg_row_list_open(ctx, CFG_VAH_F_STMT);
  cfg_row_list_open(ctx, CFG_VAH_F_RES);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// One tick of the page: status lamps, deadline, the unit's answers, then the drawing. Without a
// new status packet the lamps keep their last state.
void update(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint32_t sts = 0;
  if (iop_vah_get_pkt94(d->unit, &sts)) {
    d->lamp[0] = (sts >> 18) & 1 ? CFG_IND_ON : CFG_IND_FAIL;
    d->lamp[1] = (sts >> 17) & 1 ? CFG_IND_ON : CFG_IND_FAIL;
    d->lamp[2] = (sts >> 16) & 1 ? CFG_IND_ON : CFG_IND_FAIL;
  }
  if (d->run != CFG_VAH_IDLE) {
    bool timed_out = false;
    if (d->deadline) {
      if (passed(d->deadline)) {
        set_prompt(d, "NO RESPONSE", FLAG_EDIT, p);
        cursor(p, CFG_VAH_F_PROMPT);
        d->deadline = 0;
        d->run = CFG_VAH_IDLE;
        timed_out = true;
      } else {
        // Set before the answers are looked at, so a readiness or verdict that arrives in this
        // tick replaces it. With the cursor off the fields, ENT has nothing to act on during the
        // wait.
        set_prompt(d, "...WAITING...", FLAG_SHOWN, p);
        cursor(p, CDP_FLD_NONE);
      }
    }
    if (!timed_out && d->run == CFG_VAH_STARTED) {
      readiness(ctx, d);
      // Posted after the read, so a simulated answer is taken on the next tick. The state is
      // tested again because readiness() may just have ended the phase.
      if (d->simulated && d->run == CFG_VAH_STARTED) sim_readiness(d);
    } else if (!timed_out && d->run == CFG_VAH_RUNNING) {
      // The verdict has priority: guidance is polled only for the two turning procedures and only
      // as long as no verdict has come.
      if (!results(ctx, d) && (d->code == C_MAG || d->code == C_HDG)) guidance(ctx, d);
      if (d->simulated && d->run == CFG_VAH_RUNNING) sim_result(d);
    }
  }
  // During the in-air lockout the cursor is taken off any field but the unit on each tick, so no
  // procedure can be started or confirmed from there.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CFG_VAH_F_UNIT) {
    p->fld_flags[CFG_VAH_F_UNIT] = FLAG_EDIT;
    cursor(p, CDP_FLD_NONE);
  }
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The service sequence: four softkey presses while idle with "PITCH / ROLL OFFSET" chosen.
void service_key(cdp_ctx* ctx, cfg_vah_data* d, uint16_t k) {
  if (!g_service_set || d->run != CFG_VAH_IDLE || d->proc != 0) {
    d->svc_cnt = 0;
    return;
  }
  if (k != g_service[d->svc_cnt]) {
    d->svc_cnt = k == g_service[0] ? 1 : 0;
    return;
  }
  if (++d->svc_cnt < CFG_VAH_SERVICE_KEYS) return;
  d->svc_cnt = 0;
  // Lasts until the first list entry is chosen again, which clears it in choice().
  d->service = 1;
  apply_choice(ctx, d);
}

void calibrate(cdp_ctx* ctx, cfg_vah_data* d) {
  // Must precede apply_choice(), which sends the start command only when the run is no longer
  // idle. The deadline is set afterwards, and CALIBRATE loses its edit flag so that a second ENT
  // can't start the procedure twice.
  d->run = CFG_VAH_STARTED;
  apply_choice(ctx, d);
  d->deadline = now() + CFG_VAH_ANSWER_MS;
  ctx->cur->fld_flags[CFG_VAH_F_CALIB] = FLAG_SHOWN;
  if (d->simulated && (d->code == C_MAG || d->code == C_HDG)) sim_start_guidance(d);
}

// ENT on the prompt has two meanings. During a run it confirms the step to the unit and, except
// for the turning procedures, starts a new answer deadline. When idle the prompt shows a verdict,
// a refusal or a timeout, and ENT acknowledges it and returns to choosing.
void prompt_ent(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (d->run == CFG_VAH_RUNNING) {
    const uint8_t cmd = confirm_cmd(d->code);
    switch (d->code) {
      case C_HDG:
        send_cmd(d, cmd);
        [[fallthrough]];
      case C_MAG:
        if (d->simulated) sim_start_guidance(d);
        break;
      case C_LEVEL:
        send_cmd(d, cmd);
        d->deadline = now() + CFG_VAH_ANSWER_MS;
        // Freezes the ticked statements while the unit works on the confirmation.
        set_group(p, CFG_VAH_F_STMT, 1, FLAG_SHOWN);
        if (d->simulated) d->result_at = now() + CFG_VAH_SIM_STEP_MS;
        break;
      case C_MANUAL:
        send_cmd(d, 13);
        set_prompt(d, "RECORD OFFSETS", FLAG_EDIT, p);
        p->fld_flags[CFG_VAH_F_PITCH] = p->fld_flags[CFG_VAH_F_ROLL] = FLAG_EDIT;
        d->deadline = now() + CFG_VAH_ANSWER_MS;
        if (d->simulated) d->result_at = now() + CFG_VAH_SIM_STEP_MS;
        break;
      default:
        send_cmd(d, cmd);
        d->deadline = now() + CFG_VAH_ANSWER_MS;
        if (d->simulated) d->result_at = now() + CFG_VAH_SIM_STEP_MS;
        break;
    }
  }
  if (d->run == CFG_VAH_IDLE) reset(ctx, d);
}

void key(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The key code lies in message bytes 2 and 3, low byte first.
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  const uint8_t sel = p->fld_sel;
  const bool locked = cdp_cnfg_is_in_air_lockout();
  // In the lockout, ENT and the outer knob are swallowed as long as a field is selected.
  if (locked && sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == KEY_OUTER)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  service_key(ctx, d, k);
  bool field_done = false;
  if (k == CDP_KEY_ENT && sel != CDP_FLD_NONE && (p->fld_flags[sel] & 1)) {
    // The cursor rows are read before the field handler runs, since the handler moves the table on
    // to its next row.
    const int32_t cr = cfg_tick_list_crsr(&d->check_tbl), sr = cfg_tick_list_crsr(&d->stmt_tbl);
    if (sel == CFG_VAH_F_CHECK && cr >= 0 && cr < int32_t(d->check_n)) {
      d->check_tick[cr] ^= 1;
    } else if (sel == CFG_VAH_F_PASS && d->frames == 1) {
      // The field has to take the entry first, so that checklist_ready() below judges the new
      // passcode. field_done then keeps the handler from getting the same key again.
      cdp_pg_fld_key_hndlr(ctx);
      field_done = true;
    }
    if (sel == CFG_VAH_F_CHECK || sel == CFG_VAH_F_PASS)
      p->fld_flags[CFG_VAH_F_CALIB] = checklist_ready(d) ? FLAG_EDIT : FLAG_SHOWN;
    if (sel == CFG_VAH_F_CALIB) {
      calibrate(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    }
    if (sel == CFG_VAH_F_STMT && sr >= 0 && sr < int32_t(CFG_VAH_STMTS)) {
      d->stmt_tick[sr] ^= 1;
      // The prompt accepts ENT only with all three statements ticked; taking one back locks it
      // again.
      p->fld_flags[CFG_VAH_F_PROMPT] = stmts_ticked(d) ? FLAG_EDIT : FLAG_SHOWN;
    }
    if (sel == CFG_VAH_F_PROMPT) {
      prompt_ent(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      return;
    }
    if (sel == CFG_VAH_F_CHECK || sel == CFG_VAH_F_STMT) {
      // The row is ticked; the table takes the ENT on to its next row, and past its last one
      // the cursor moves on as after any accepted entry.
      cdp_pg_fld_key_hndlr(ctx);
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
    if (sel == CFG_VAH_F_PASS) {
      if (!field_done) ctx->dspch_state = CDP_DSPCH_DELIVER;
      cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
      return;
    }
  }
  // With no cursor during a run the page is waiting or guiding. The knobs are swallowed so that
  // they can't put the cursor on a field.
  if ((k == KEY_INNER || k == KEY_OUTER) && sel == CDP_FLD_NONE && d->run != CFG_VAH_IDLE && !locked) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!field_done) cdp_pg_fld_key_hndlr(ctx);
}

// Takes over a list result. Only the unit and procedure lists produce one; with the cursor on
// another field it is reported and dropped, and with no cursor it is dropped silently.
void choice(cdp_ctx* ctx, cfg_vah_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_VAH_F_UNIT && sel != CFG_VAH_F_PROC) {
    if (sel != CDP_FLD_NONE) UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_VAH_F_UNIT) {
    // Comes before clear_answers() because it brings an out-of-range unit back to 0. The lamps go
    // off so that the previous unit's status isn't shown for the new one before its first packet.
    apply_choice(ctx, d);
    for (uint16_t& l : d->lamp) l = CFG_IND_OFF;
    clear_answers(d);
    return;
  }
  if (d->proc >= CFG_VAH_PROCS) d->proc = 0;
  d->run_cnt = 0;
  // Choosing the first entry again leads back to the plain level procedure, so the service
  // sequence has to be keyed anew for each manual entry.
  if (d->proc == 0) d->service = 0;
  apply_choice(ctx, d);
}

}  // namespace

extern "C" {

// Texts for the refusals 1 to 8. Slot 0 of the table only keeps the index equal to the status and
// is never returned; any value outside the range gives the general error.
const char* cfg_vah_ready_text(uint8_t status) {
  static const char* const T[9] = {nullptr,
                                   "AIRCRAFT IN MOTION",
                                   "KAZ20 UNCALIBRATED",
                                   "VAH40 UNCALIBRATED",
                                   "MAGNETOMETER UNCALIBRATED",
                                   "PITCH / ROLL UNCALIBRATED",
                                   "INVALID HEADING",
                                   "PASSCODE ERROR",
                                   "SENSOR UNAVAILABLE"};
  return status >= 1 && status <= 8 ? T[status] : "CALIBRATION ERROR";
}

const char* cfg_vah_result_text(uint8_t code) {
  // Several codes share a text, and codes not listed, 4 among them, fall to the general error.
  switch (code) {
    case 0: return "AIRCRAFT IN MOTION";
    case 1: return "INVALID TILT";
    case 2:
    case 3:
    case 8:
    case 15: return "OFFSET OUT OF RANGE";
    case 5: return "EEPROM FAILURE";
    case 6: return "CALIBRATION SUCCESSFUL";
    case 7: return "INVALID HEADING";
    case 9:
    case 10: return "MAGNETIC FIELD ERROR";
    case 11:
    case 12: return "VAH TIMEOUT";
    case 13: return "TOO MANY STATIONS AROUND COMPASS ROSE";
    case 14: return "NOT ENOUGH HEADING DATA";
    case 16: return "MAG FIELD AT SITE IS NOT UNIFORM";
    case 17: return "MAG FIELD AT SITE DIFFERS FROM IGRF MODEL";
    case 18: return "CALIBRATION SUCCESSFUL / SITE IS CLEAN";
    default: return "CALIBRATION ERROR";
  }
}

// Expects exactly CFG_VAH_SERVICE_KEYS decimal numbers from 0 to 16383, separated by commas with
// nothing after the last. The old sequence is disabled first, so a null or malformed text switches
// the service entry off. Parsing goes into a local array, and g_service is written only when the
// whole text has been accepted.
void cfg_vah_set_service_seq(const char* text) {
  g_service_set = false;
  if (!text) return;
  uint16_t keys[CFG_VAH_SERVICE_KEYS];
  const char* at = text;
  for (uint32_t i = 0; i < CFG_VAH_SERVICE_KEYS; ++i) {
    char* end = nullptr;
    const long v = strtol(at, &end, 10);
    if (end == at || v < 0 || v > 0x3FFF) return;
    keys[i] = uint16_t(v);
    at = end;
    if (i + 1 < CFG_VAH_SERVICE_KEYS) {
      if (*at != ',') return;
      ++at;
    }
  }
  if (*at != 0) return;
  memcpy(g_service, keys, sizeof keys);
  g_service_set = true;
}

// A null, malformed or out-of-range text leaves 0, meaning none. A number too large for long is
// refused too, since strtol then returns a limit value outside 1 to 65535.
void cfg_vah_set_sim_passcode(const char* text) {
  g_sim_passcode = 0;
  if (!text) return;
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  if (end != text && *end == 0 && v >= 1 && v <= PASS_MAX) g_sim_passcode = uint16_t(v);
}

void cdp_pg_cnfg_vah_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Answered before ctx->cur is looked at, so this call needs no current page.
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Separate from the switch because the page data doesn't exist until open() has allocated it;
  // the other operations are dropped without that data.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_vah_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    // Undoes the value open() stored in the same variable.
    case CDP_OP_CLOSE: sys_usr_set_var49(0); break;
    default: break;
  }
}

}  // extern "C"
