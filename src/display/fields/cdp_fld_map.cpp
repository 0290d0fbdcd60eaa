// The map view field (type 67): acquires a view of the map task for its window, sets it up from
// the page's layer preset and stored settings, copies each new view bitmap into the page, shows
// "LOADING..." until the first one, and turns the page's keys into map operations: the range
// knob, the pan cursor moved by the joystick, the end of panning after a minute without activity,
// and the pick of the waypoint under the cursor.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_fld_map.h"
#include "cdp_fld_map_view.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_struct.h"
#include "cdp_mem.h"
#include "cdp_page_sttng.h"
#include "iop_wyk12_intf.h"
#include "mdb_intf.h"
#include "mpm_intf.h"
#include "prx_intf.h"
#include "reg_usr.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "adb_wpt.h"
#include "udb_intf_wpt.h"
#include "utl_str_num.h"

// State shared by the map fields: slot_cnt holds the number of open views per slot, pan_time the
// clock of the last pan activity (0 when no pan is being timed), pan_owner the view that it
// belongs to, and pan_steps the joystick steps that cdp_fld_map_init() fills in.
cdp_fld_map_globals cdp_fld_map_g;

namespace {

constexpr uint32_t NO_ID = 0x3FFFF;
constexpr int32_t NO_POSN = INT32_MIN;
// Stands in a view's seq for "holds no place in its slot", so it must never be counted back in
// slot_cnt.
constexpr uint8_t NONE = 255;
constexpr uint8_t REOPEN_AT_ONCE = 3;      // tries at once after a failed open
constexpr uint32_t REOPEN_MS = 1000;       // then one a second
// Positions are signed 32-bit fractions of a half circle: 2^31 counts make pi radians, so
// 0x20000000 becomes pi/4, or 45 degrees.
constexpr double SCIR_TO_RAD = 3.14159265358979323846 / 2147483648.0;

// Layer flags that the field tests.
enum : uint32_t {
  LYR_RTE_HL_OFF = 0x1,
  LYR_CRSR_INFO = 0x4,
  LYR_DCLT = 0x10,
  LYR_NO_KEYS = 0x80,
  LYR_OBJ_FOCUS = 0x400,
  LYR_NO_INFO_IDLE = 0x1000,
  LYR_PAN_END_CH62 = 0x80000,
  LYR_PROC_PAN = 0x40000,
  // Any one of the three bits keeps toggle_pan() from doing anything. Among the presets these are
  // kinds 10 (0x04000201), 11 (0xE0020001) and 12 (0x18000001).
  LYR_NO_PAN = 0x4000000 | 0x40000000 | 0x10000000,
};

// Control channels.
enum : uint16_t {
  CH_POLL = 0, CH_REF_PT = 2, CH_WINDOW = 3, CH_START = 4, CH_DCLT_STEP = 7, CH_PAN = 8, CH_PAN_END = 9,
  CH_REFRESH = 11, CH_CRSR_INFO = 12, CH_VISIBLE = 20, CH_VIEW_OPT = 21, CH_OBJ_FOCUS = 32, CH_PAN_FLAG = 37,
  CH_DCLT = 41, CH_FOCUS_MODE = 42, CH_FOCUS_KIND = 43, CH_RTE_HL = 44, CH_RNG = 60, CH_PAN_END_62 = 62,
  CH_RNG_DOWN = 64, CH_RNG_UP = 65,
};
// View properties.
enum : uint8_t { PROP_CRSR = 10, PROP_OBJ_FOCUS = 13, PROP_PAN_END = 18, PROP_RNG = 19, PROP_CRSR_OBJ = 21 };

// Keys of the field.
enum : uint16_t { KEY_CLR = 32, KEY_PAN = 45, KEY_PAN_FIRST = 46, KEY_PAN_LAST = 53, KEY_RNG = 60 };

struct preset {
  int16_t cls;
  uint32_t lyrs;
  int32_t detail;
};
// Indexed by kind & 15, so all sixteen entries must stay. Kind 0, for example, has layers
// 0x02484084: 0x80 makes it ignore the cursor keys until toggle_pan() clears that bit, and 0x80000
// makes its panning end through channel 62.
const preset PRESETS[16] = {
    {37, 0x02484084, 193}, {82, 0x2A005A01, 149}, {82, 0x00000000, 0}, {82, 0xAA223E57, 183},
    {37, 0x28120A53, 17},  {37, 0x0A008285, 209}, {37, 0x0A010285, 209}, {37, 0x00844084, 1},
    {37, 0xAB000AC6, 145}, {37, 0xAB004284, 145}, {37, 0x04000201, 0},   {37, 0xE0020001, 0},
    {37, 0x18000001, 0},   {37, 0x0208408C, 129}, {37, 0x0208408C, 133}, {82, 0x02207C55, 76},
};
const int16_t RNG_BOX_OFS[3] = {98, 88, 88};

// The stored setup bytes and the channels they go to, for the multi-function and inset maps.
const uint16_t SETUP_CH[7] = {49, 52, 54, 27, 59, 36, 45};
// Goes in step with SETUP_CH: entry i is the offset of the stored byte that is sent to
// SETUP_CH[i]. Here byte 2 goes to channel 49 and byte 0 to channel 36. An offset must stay below
// the record size, 8 here and 41 for the inset table.
const uint8_t SETUP_MFD[7] = {2, 3, 4, 5, 6, 0, 7};
const uint8_t SETUP_INSET[7] = {3, 5, 6, 9, 10, 1, 11};
constexpr uint32_t TAG_MFD = 3157, TAG_INSET_A = 3168, TAG_INSET_B = 3169;
constexpr uint32_t SIZE_MFD = 8, SIZE_INSET = 41;

bool task_ok(uint32_t t) { return t == 3 || t == 6 || t == 9 || t == 15 || t == 16; }
uint32_t now() { return tsk_usr_get_timer(); }
// A slot number out of range falls back to the last slot, so it can't index past slot_cnt.
uint8_t slot_of(const cdp_fld_map_desc* d) { return d->slot < CDP_MAP_SLOTS ? d->slot : CDP_MAP_SLOTS - 1; }

// ---- the map task ----

// A control request of the view; a failure marks the view inactive, so that the next event opens
// it again.
bool ctrl(cdp_fld_map_state* st, uint16_t ch, void* args) {
  if (st->view_id == CDP_MAP_NO_VIEW) return false;
  // The buffer is request and reply in one. Channels such as CH_POLL, CH_PAN and CH_PAN_FLAG write
  // their answer over it, so a caller must make it large enough for both.
  if (mpm_intf_send_ctrl(ch, st->view_id, args) == MPM_OK) return true;
  // Only the flag drops here. The view number and the place in the slot stay until open() gives
  // them back, so both must remain intact.
  if (st->view) st->view->active = 0;
  return false;
}
// The byte is a local copy, so an answer written over it is lost. Channels whose answer matters go
// through ctrl() with the caller's own buffer.
bool ctrl_u8(cdp_fld_map_state* st, uint16_t ch, uint8_t v) { return ctrl(st, ch, &v); }
// Unlike ctrl(), a failed read leaves the view active. The caller must test the result or preset
// its buffer before using it.
bool prop(cdp_fld_map_state* st, uint8_t type, void* out) {
  return st->view_id != CDP_MAP_NO_VIEW && mpm_intf_get_view_prop(type, st->view_id, out) == MPM_OK;
}

int16_t win_x(const uint32_t* pos) { return cdp_fld_pos_x(pos); }
int16_t win_y(const uint32_t* pos) { return cdp_fld_pos_y(pos); }

// True for the view opened last in its slot. With two opens the first has seq 0 and the second seq
// 1, and the count is 2: 0 + 1 does not match, 1 + 1 does. Once the second is released the count
// is 1 and the first is current again.
bool current(const cdp_fld_map_state* st) {
  const cdp_fld_map_view* v = st->view;
  return v && v->active && v->seq != NONE && st->slot < CDP_MAP_SLOTS &&
         cdp_fld_map_g.slot_cnt[st->slot] == uint8_t(v->seq + 1);
}
bool on_top(cdp_ctx* ctx) { return ctx->cur && ctx->cur == ctx->top; }

void fill_window(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos) {
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(1));
  GFX_fill_rect(c, win_x(pos), win_y(pos), d->w, d->h);
}

// ---- cursor and pan ----

void crsr_info(cdp_fld_map_state* st) {
  const uint32_t l = st->view->lyrs;
  if (l & LYR_NO_KEYS) return;
  // Without panning, such a map asks for nothing and stores kind 8. That is neither a database
  // object (0) nor a map feature (3 to 5), so the key handlers see only a bare position.
  if ((l & LYR_NO_INFO_IDLE) && !st->pan_mode) {
    st->crsr_obj[0] = 8;
    return;
  }
  // This is just the request. The object is read into crsr_obj when CDP_MAP_EV_CRSR_OBJ is
  // dispatched, or by sel_key().
  ctrl(st, CH_CRSR_INFO, nullptr);
}

// Sends the focus as two requests, a 52-byte record and then a kind byte, and keeps mode and kind
// in the view. The mode in the record is not always the argument: modes 2 and 5 both send 5 and
// differ by kind, 4 against 2. An unlisted mode becomes 0, which clears the focus. The view must
// exist.
void focus_mode(cdp_fld_map_state* st, uint8_t mode) {
  uint8_t rec[52] = {};
  uint8_t kind = 0;
  rec[1] = 255;
  switch (mode) {
    case 4:
    case 6:
    case 7:
      rec[0] = mode, rec[4] = 1, kind = 1;
      break;
    case 2: {
      uint8_t item[100];
      // Without an item nothing is sent and the previous focus stays in force.
      if (st->view_id == CDP_MAP_NO_VIEW || !mpm_intf_get_nrst_item(st->view_id, item)) return;
      rec[0] = 5, rec[4] = 1, kind = 4;
      // Mode 2 takes these eight bytes from the item found, where mode 5 uses the cursor position.
      // In both modes focus_rec keeps the cursor.
      memcpy(rec + 8, item + 4, 8);
      memcpy(st->view->focus_rec, st->crsr, 8);
      ctrl(st, 33, item + 4);
      break;
    }
    case 5:
      rec[0] = 5, rec[4] = 1, kind = 2;
      memcpy(st->view->focus_rec, st->crsr, 8);
      memcpy(rec + 8, st->crsr, 8);
      ctrl(st, 33, st->crsr);
      break;
    case 3:
      rec[0] = 3, rec[4] = 1, kind = 3;
      // focus_data must already hold the object, with its first word in element 1. sel_key() fills
      // it just before it asks for mode 3.
      memcpy(rec + 12, &st->view->focus_data[1], 4);
      memcpy(st->view->focus_rec, st->view->focus_data, sizeof st->view->focus_rec);
      break;
    default:
      mode = 0;
      break;
  }
  st->view->focus_mode = mode;
  ctrl(st, CH_FOCUS_MODE, rec);
  st->view->focus_kind = kind;
  ctrl_u8(st, CH_FOCUS_KIND, kind);
}

// Starts or ends panning. The page's flag goes out on CH_PAN_FLAG, and the value that comes back
// decides which half runs, so page and map task can't disagree. When the request fails, nothing
// changes.
void toggle_pan(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st) {
  cdp_fld_map_view* v = st->view;
  if (!v || (v->lyrs & LYR_NO_PAN)) return;
  uint8_t flag = ctx->cur ? ctx->cur->map_pan : 0;
  if (!ctrl(st, CH_PAN_FLAG, &flag)) return;
  if (ctx->cur) ctx->cur->map_pan = flag;
  if (flag == 1) {
    // Layers and detail are saved before the next step alters them, and the end of panning puts
    // them back.
    v->saved_lyrs = v->lyrs;
    v->saved_detail = v->detail;
    // With this bit set, pan_key(), drct_key(), sel_key() and crsr_info() would all ignore the
    // map, so it is off while panning lasts.
    v->lyrs &= ~uint32_t(LYR_NO_KEYS);
    v->focus_kind = 1;
    ctrl_u8(st, CH_FOCUS_KIND, 1);
    // Must come before crsr_info(), which on maps with LYR_NO_INFO_IDLE asks for nothing unless
    // pan_mode is set.
    st->pan_mode = 1;
    crsr_info(st);
    cdp_fld_map_g.pan_time = now();
    cdp_fld_map_g.pan_owner = st->view_id;
    int32_t c[2];
    if (prop(st, PROP_CRSR, c)) memcpy(st->crsr, c, sizeof c);
    // Relative to the window, not the screen: a window 240 wide starts the cursor at 120.
    st->crsr_px[0] = static_cast<int16_t>(d->w / 2);
    st->crsr_px[1] = static_cast<int16_t>(d->h / 2);
    return;
  }
  v->lyrs = v->saved_lyrs;
  v->detail = v->saved_detail;
  // Zero stops the check for inactivity in the update event and keeps rng_key() from restarting
  // it.
  cdp_fld_map_g.pan_time = 0;
  cdp_fld_map_g.pan_owner = st->view_id;
  uint8_t end = 0;
  // Exactly one way of ending is used, in this order: back to the marker when the view reports
  // PROP_PAN_END, channel 62, the procedure display, or the plain end request.
  if (prop(st, PROP_PAN_END, &end) && end) {
    uint8_t rec[12] = {1, 1, 0, 0};
    memcpy(rec + 4, st->marker, 8);
    ctrl(st, CH_REF_PT, rec);
  } else if (v->lyrs & LYR_PAN_END_CH62) {
    ctrl(st, CH_PAN_END_62, nullptr);
  } else if (v->lyrs & LYR_PROC_PAN) {
    cdp_fld_map_show_proc(st);
  } else {
    ctrl(st, CH_PAN_END, nullptr);
  }
  st->pan_mode = 0;
  // Object focus lives only as long as the pan, so it is cleared here, both in the state and in
  // the map task.
  if (st->obj_focus == 1) {
    st->obj_focus = 0;
    ctrl_u8(st, CH_OBJ_FOCUS, 0);
    focus_mode(st, 0);
  }
}

// The step of a joystick event by its repeat count.
int32_t pan_step(uint16_t count) {
  // Counts beyond the table give a fixed step of 15 pixels.
  if (count >= CDP_MAP_PAN_STEPS) return 15;
  const int32_t s = cdp_fld_map_g.pan_steps[count];
  // The floor of 5 keeps the cursor moving even while the table still holds zeros.
  return s < 5 ? 5 : s;
}

// The joystick is still held: system variable 29 or its key bits.
bool joy_held() { return sys_usr_get_var29_keys() != 0; }

uint32_t pan_key(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st,
                 uint16_t key, uint16_t count) {
  cdp_fld_map_view* v = st->view;
  if ((v->lyrs & LYR_NO_KEYS) || !st->pan_mode) return CDP_FLD_NOT_TAKEN;
  // Repeats that arrive after the stick is released are swallowed, otherwise the cursor would run
  // on past the point where the pilot let go. The first press, count 0, is exempt from that test.
  // While the map is loading, each movement is swallowed.
  if ((count != 0 && !joy_held()) || v->loading) return CDP_FLD_TAKEN;
  // Runs clockwise from up-left in the order of keys 46 to 53, with y growing downward.
  static const int8_t DIR[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  const int32_t c = pan_step(count);
  uint8_t rec[16] = {};
  // Key 48 has index 2, so a step of 5 gives dx 5 and dy -5: up and to the right.
  const int16_t dx = static_cast<int16_t>(DIR[key - KEY_PAN_FIRST][0] * c);
  const int16_t dy = static_cast<int16_t>(DIR[key - KEY_PAN_FIRST][1] * c);
  memcpy(rec, &dx, 2);
  memcpy(rec + 2, &dy, 2);
  // The reply replaces the offsets: latitude in bytes 0 to 3, longitude in 4 to 7 and the cursor's
  // window pixels in 8 to 11. This is why the record is 16 bytes although only 4 are sent.
  if (!ctrl(st, CH_PAN, rec)) return CDP_FLD_TAKEN;
  int32_t lat, lon;
  memcpy(&lat, rec, 4);
  memcpy(&lon, rec + 4, 4);
  if (lat == INT_MAX) return CDP_FLD_TAKEN;  // refused
  st->crsr[0] = lat;
  st->crsr[1] = lon;
  memcpy(st->crsr_px, rec + 8, 4);
  // Draws at once instead of waiting for the next update event, so that the map follows the stick.
  mpm_intf_draw_view(&ctx->cnvs, win_x(pos), win_y(pos), d->w, d->h);
  // The stored object belonged to the old position. Kind 8 marks it as none until the new one is
  // read; otherwise a pick in between would take the wrong object.
  st->crsr_obj[0] = 8;
  crsr_info(st);
  cdp_fld_map_g.pan_time = now();
  return CDP_FLD_TAKEN;
}

uint32_t rng_key(const cdp_fld_map_desc* d, cdp_fld_map_state* st, int8_t s) {
  // The steps go out in the first of two bytes; the range index comes back over them.
  uint8_t v[2] = {static_cast<uint8_t>(s < 0 ? -s : s), 0};
  // The sign chooses the channel and the size is the number of steps: -2 sends 2 on CH_RNG_DOWN.
  // rng_idx is left alone here and is read back on the range and legend events.
  const bool ok = ctrl(st, s < 0 ? CH_RNG_DOWN : CH_RNG_UP, v);
  // Turning the knob counts as activity even when the request fails, but it must not start the
  // timer when no pan is running.
  if (cdp_fld_map_g.pan_time) cdp_fld_map_g.pan_time = now();
  if (!ok) return CDP_FLD_REFUSED;
  st->crsr_px[0] = static_cast<int16_t>(d->w / 2);
  st->crsr_px[1] = static_cast<int16_t>(d->h / 2);
  return CDP_FLD_TAKEN;
}

// ---- picking at the cursor ----

// A user waypoint at the cursor named by the first free "USR%03d" (999 when none is free); its id,
// 0x3FFFF when the database manager does not create it.
uint32_t new_usr_wpt(const cdp_fld_map_state* st) {
  char name[8];
  int32_t n = 0;
  // NO_ID from the lookup means that the name is free. With USR000 and USR001 in use, the search
  // stops at USR002.
  for (; n < 1000; ++n) {
    snprintf(name, sizeof name, "USR%03d", static_cast<int>(n));
    if (udb_intf_wpt_find(name) == NO_ID) break;
  }
  if (n == 1000) snprintf(name, sizeof name, "USR%03d", 999);
  const double posn[2] = {st->crsr[0] * SCIR_TO_RAD, st->crsr[1] * SCIR_TO_RAD};
  udb_wpt_rec rec;
  udb_intf_wpt_new_rec(name, posn, &rec);
  uint32_t id = NO_ID, status = 0;
  udb_intf_wpt_create(&rec, &id, &status);
  return status == 0 ? id : NO_ID;
}

void pick(cdp_ctx* ctx, cdp_fld_map_state* st) {
  // The cursor position has a meaning only while panning, so without it no message goes out.
  if (!st->pan_mode) return;
  cdp_fld_map_pick_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_MAP_EV_PICKED;
  // Only kind 0 carries a database id, in the first word after the eight-byte head. For anything
  // else the pick creates a user waypoint, so it can change the user database. If that fails, the
  // message carries NO_ID and the receiver must expect it.
  if (st->crsr_obj[0] == 0)
    memcpy(&m.id, st->crsr_obj + 8, 4);
  else
    m.id = new_usr_wpt(st);
  m.state = st;
  m.opener = ctx->cur ? cdp_main_page_ref(ctx->cur) : 0;
  cdp_main_send_msg(ctx, &m, sizeof m);
}


const uint8_t* loading_font(const cdp_fld_map_view* v);

// ---- messages to the multi-function display's main task ----

constexpr uint32_t MFD_TASK = 9;
constexpr int32_t MFD_TIMEOUT = 60000;

void post(cdp_ctx* ctx, uint16_t op, const void* payload, uint32_t n, bool front) {
  // Tasks other than 9 run the same key code, but their messages are dropped here and the caller
  // is not told.
  if (!ctx || ctx->task_id != MFD_TASK) return;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  // A payload longer than the message is cut without notice, so it must fit m.data.
  if (n > sizeof m.data) n = sizeof m.data;
  if (payload && n) memcpy(m.data, payload, n);
  tsk_usr_send_msg(MFD_TASK, &m, MFD_TIMEOUT, front ? 0 : 1);
}

// Layout of the 24 bytes of crsr_obj, which this and the next helpers rely on: kind in byte 0,
// sub-kind in byte 4 and four words from byte 8. For kind 0 the first word is the waypoint id.
uint8_t obj_kind(const cdp_fld_map_state* st) { return st->crsr_obj[0]; }
uint8_t obj_sub(const cdp_fld_map_state* st) { return st->crsr_obj[4]; }
uint32_t obj_word(const cdp_fld_map_state* st, int i) {
  uint32_t w;
  // Copied because the bytes carry no alignment promise. The index must be 0 to 3 to stay inside
  // the 24 bytes.
  memcpy(&w, st->crsr_obj + 8 + 4 * i, 4);
  return w;
}
// These objects have a name in the map database, and the direct-to and selection keys give them an
// identifier made by propose_ident().
bool is_feature(const cdp_fld_map_state* st) {
  const uint8_t k = obj_kind(st);
  return (k >= 3 && k <= 5) || (k == 0 && obj_sub(st) == 2);
}

// An identifier proposed from the map database's name of the cursor object: six characters of
// letters, digits and underscores, numbered when a user waypoint already has it; false when the
// map task gives no object.
bool propose_ident(cdp_fld_map_state* st, char* out7) {
  uint8_t item[100];
  if (st->view_id == CDP_MAP_NO_VIEW || !mpm_intf_get_nrst_item(st->view_id, item)) return false;
  mdb_map_ctx c;
  for (int i = 0; i < 4; ++i) c.v[i] = obj_word(st, i);
  const uint32_t pair[2] = {71, 1100};
  // The answer is written into the same buffer from byte 12 on, behind the item's head.
  mdb_map_query q{24, pair, item + 12};
  mdb_intf_map_rqst(&c, &q);
  // Ends the text whatever the database wrote. From byte 12 this leaves at most 87 characters,
  // which fit in name.
  item[99] = 0;
  char name[89];
  snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(item + 12));
  utl_str_abbrev(name, 6, false);
  name[6] = 0;
  utl_str_toupper(name);
  // Runs after the upper-casing, or small letters would be lost. Any other character turns into a
  // space and is not removed: O'HARE becomes O HARE.
  for (char* p = name; *p; ++p)
    if (!((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_')) *p = ' ';
  char base[7] = {};
  memcpy(base, name, strnlen(name, 6));
  // The number is appended to the untouched base each time, not to the previous attempt. The loop
  // gives up after 998 and then returns the last name tried.
  for (int32_t i = 1; i <= 998 && udb_intf_wpt_find(name) != NO_ID; ++i) {
    char num[8];
    snprintf(num, sizeof num, " %d", static_cast<int>(i));
    const size_t nl = strlen(num), bl = strlen(base);
    // The base is shortened so that the number fits in six characters. With LAKEVI and " 1", 6 + 2
    // exceeds 6, so four letters stay and the result is "LAKE 1"; ELK needs no cut and gives "ELK
    // 1".
    const size_t keep = bl + nl > 6 ? 6 - nl : bl;
    snprintf(name, sizeof name, "%.*s%s", static_cast<int>(keep), base, num);
  }
  // Seven bytes are cleared and at most six copied, so the identifier always ends in a zero.
  memset(out7, 0, 7);
  memcpy(out7, name, strnlen(name, 6));
  return true;
}

bool airspaces_near() {
  prx_nrst_ids ids;
  prx_p_vals vals;
  memset(&ids, 0, sizeof ids);
  prx_intf_get_nrst_ids(&ids, &vals);
  return ids.count > 0;
}

void crt_wpt(cdp_ctx* ctx, const cdp_fld_map_state* st, const char* name) {
  uint8_t p[16] = {};
  // The name field is eight bytes including its terminator, and the cursor position follows it
  // directly. The name "______" stands for "no identifier proposed".
  snprintf(reinterpret_cast<char*>(p), 8, "%s", name);
  memcpy(p + 8, st->crsr, 8);
  post(ctx, 0x807E, p, sizeof p, false);
}

void rvw_menu(cdp_ctx* ctx, const cdp_fld_map_state* st) {
  int16_t xy[2] = {static_cast<int16_t>(st->crsr_px[0] + (ctx->cur ? ctx->cur->x : 0)),
                   static_cast<int16_t>(st->crsr_px[1] + (ctx->cur ? ctx->cur->y : 0))};
  post(ctx, 0x8081, xy, sizeof xy, false);
}

// The query only tests whether the database knows the object. Its text is discarded, and what is
// posted is the object's four words, not the reply.
void sua_info(cdp_ctx* ctx, const cdp_fld_map_state* st) {
  mdb_map_ctx c;
  for (int i = 0; i < 4; ++i) c.v[i] = obj_word(st, i);
  const uint32_t pair[2] = {50, 0};
  uint8_t reply[MDB_RQST_BUF_SIZE] = {};
  mdb_map_query q{38, pair, reply};
  if (mdb_intf_map_rqst(&c, &q) == 0) post(ctx, 0x8080, c.v, sizeof c.v, false);
}

// Key 28: the direct-to of what lies under the cursor.
uint32_t drct_key(cdp_ctx* ctx, cdp_fld_map_state* st) {
  if ((st->view->lyrs & LYR_NO_KEYS) || !st->pan_mode) return CDP_FLD_NOT_TAKEN;
  uint8_t p[24] = {};
  p[0] = 255;
  // Three messages share one buffer but not one layout: a feature sends 21 bytes with position and
  // identifier, a database waypoint 16 with its id, and a bare position 14. A change to one offset
  // must be matched by the receiver of that message only.
  if (is_feature(st)) {
    char id[7];
    // Without a name there is nothing to send, so the key is left to the page.
    if (!propose_ident(st, id)) return CDP_FLD_NOT_TAKEN;
    const uint32_t none = NO_ID;
    memcpy(p + 2, &none, 4);
    memcpy(p + 6, st->crsr, 8);
    memcpy(p + 14, id, 7);
    post(ctx, 0x807B, p, 21, true);
  } else if (obj_kind(st) == 0) {
    const float far = 1e25f, zero = 0.0f;
    const uint32_t id = obj_word(st, 0);
    memcpy(p + 2, &far, 4);
    memcpy(p + 6, &zero, 4);
    p[10] = 255;
    memcpy(p + 12, &id, 4);
    post(ctx, 0x807A, p, 16, true);
  } else {
    const uint32_t none = NO_ID;
    memcpy(p + 2, &none, 4);
    memcpy(p + 6, st->crsr, 8);
    post(ctx, 0x8079, p, 14, true);
  }
  return CDP_FLD_TAKEN;
}

void focus_mode(cdp_fld_map_state* st, uint8_t mode);

// Key 33: the selection of what lies under the cursor.
uint32_t sel_key(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st) {
  cdp_fld_map_view* v = st->view;
  if ((v->lyrs & LYR_NO_KEYS) || !st->pan_mode) return CDP_FLD_NOT_TAKEN;
  uint8_t o[24], sel[14] = {}, p34 = 0;
  // Read again because the stored object may still be the placeholder kind 8 or come from an
  // earlier position. If the read fails, the stored one is used.
  if (prop(st, PROP_CRSR_OBJ, o)) memcpy(st->crsr_obj, o, sizeof o);
  // On failure sel stays zero, which lets the code below go on as for an ordinary object.
  prop(st, 35, sel);
  prop(st, 34, &p34);
  const uint8_t k = obj_kind(st), s = obj_sub(st), a = sel[0];
  const bool opt = (d->opts & CDP_MAP_OPT_WPT_804B) != 0;
  // Object focus has precedence over the other uses of the key: while it is on, the press picks
  // the new focus and creates no waypoint.
  if (v->lyrs & LYR_OBJ_FOCUS) {
    uint8_t f = 0;
    if (prop(st, PROP_OBJ_FOCUS, &f)) st->obj_focus = f;
    if (st->obj_focus == 1) {
      if (k == 0) {
        // Has to be complete before focus_mode(st, 3), which copies focus_data into its record.
        memcpy(&v->focus_data[0], st->crsr_obj + 4, 4);
        for (int i = 0; i < 4; ++i) v->focus_data[1 + i] = obj_word(st, i);
        focus_mode(st, 3);
      } else {
        focus_mode(st, k >= 3 && k <= 5 ? 2 : 5);
      }
      return CDP_FLD_TAKEN;
    }
  }
  // Nothing with a name lies here: the kind is outside 0 and 3 to 5, or it is 0 with a sub-kind of
  // 4 or more. A waypoint without a proposed name is offered, unless airspaces are near, in which
  // case the menu comes up.
  if ((v->lyrs & LYR_CRSR_INFO) && !opt && a != 1 && a != 2 && ((k != 0 && (k < 3 || k > 5)) || (k == 0 && s >= 4))) {
    if (airspaces_near())
      rvw_menu(ctx, st);
    else
      crt_wpt(ctx, st, "______");
    return CDP_FLD_TAKEN;
  }
  if (!(v->lyrs & 0x2000000)) return CDP_FLD_NOT_TAKEN;
  if (a == 1 || a == 2) {
    uint8_t m[14] = {};
    m[0] = a;
    memcpy(m + 2, sel + 2, 12);
    post(ctx, 0x8084, m, sizeof m, false);
    return CDP_FLD_TAKEN;
  }
  if (a != 0 && a != 3) return CDP_FLD_NOT_TAKEN;
  const uint32_t id = obj_word(st, 0);
  // The information goes out, yet the key counts as not taken, so the page still sees it.
  if (k == 5) {
    sua_info(ctx, st);
    return CDP_FLD_NOT_TAKEN;
  }
  // With CDP_MAP_OPT_WPT_804B the id goes out whatever its class, and sub-kind 2 is included.
  // Otherwise only classes up to 7 are sent, and sub-kind 2 falls through to the naming branch
  // below.
  if (k == 0 && (s == 0 || s == 1 || s == 3 || (s == 2 && opt))) {
    if (opt) {
      post(ctx, 0x804B, &id, 4, false);
      return CDP_FLD_TAKEN;
    }
    if (adb_wpt_get_cls(id) <= 7) {
      post(ctx, 0x807D, &id, 4, false);
      return CDP_FLD_TAKEN;
    }
    return CDP_FLD_NOT_TAKEN;
  }
  if (!opt && ((k == 0 && s == 2) || k == 3 || k == 4)) {
    char name[7];
    if (airspaces_near())
      rvw_menu(ctx, st);
    else if (propose_ident(st, name))
      crt_wpt(ctx, st, name);
    else
      return CDP_FLD_NOT_TAKEN;
    return CDP_FLD_TAKEN;
  }
  return CDP_FLD_NOT_TAKEN;
}

// Event 0x8047 with value 1: a user waypoint proposed at the cursor.
void usr_wpt_at_crsr(cdp_ctx* ctx, cdp_fld_map_state* st) {
  const uint8_t k = obj_kind(st), s = obj_sub(st);
  // With nothing nameable under the cursor the waypoint goes out with the blank name. In the other
  // cases it depends on propose_ident(), and without an object no message is sent.
  if ((st->view->lyrs & LYR_CRSR_INFO) && !(k >= 3 && k <= 5) && !(k == 0 && s <= 3)) {
    crt_wpt(ctx, st, "______");
    return;
  }
  char name[7];
  if (propose_ident(st, name)) crt_wpt(ctx, st, name);
}

// The range legend in the window's lower right corner.
void draw_rng_box(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st) {
  const cdp_fld_map_view* v = st->view;
  int32_t right = win_x(pos) + d->w, bottom = win_y(pos) + d->h;
  uint8_t p15 = 0, p36 = 0;
  // Property 15 moves the box up, and property 29 may also move it left. At display size 0 that is
  // 28 up and 98 left, at other sizes 20 and 88.
  if (prop(st, 15, &p15) && p15) {
    uint8_t lay[22] = {};
    if (prop(st, 29, lay) && lay[20] == 1) right -= v->rng_box_ofs;
    bottom -= v->size_var ? 20 : 28;
  }
  prop(st, 36, &p36);
  char text[9] = {};
  // Read before anything is drawn, so a failure leaves no empty box.
  if (!prop(st, 20, text)) return;
  text[8] = 0;
  const uint8_t* font = loading_font(v);
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  cdp_fld_set_all(c, cdp_fld_pal(5));
  // The box is 59 by 20 and starts 65 left of and 26 above the corner, which leaves 6 pixels free
  // on both sides.
  GFX_rectangle(c, static_cast<int16_t>(right - 65), static_cast<int16_t>(bottom - 26), 59, 20, 1);
  if (!font) return;
  cdp_fld_set_outline(c, 0xFFFF, cdp_fld_pal(15));
  // Packs two font measures into the upper bytes: a cell height of 16, an ascent of 12 and a top
  // of 3 give 5 and 4, so the word is 0x05040101.
  const uint32_t word = uint32_t(cdp_fld_fnt_cell_h(font) - cdp_fld_fnt_ascent(font) + 1) << 24 |
                        uint32_t(cdp_fld_fnt_top(font) + 1) << 16 | 0x101;
  c->cur_x = static_cast<int16_t>(right - 7);
  c->cur_y = static_cast<int16_t>(bottom - 8);
  GFX_text(c, font, text, 0, word);
}

// ---- open, setup and draw ----

uint8_t page_depth(cdp_ctx* ctx) {
  // Counts from the bottom page, which is 1, up to the current one, so the third page gives 3. It
  // stops at 255 to fit the byte.
  uint8_t n = 1;
  for (cdp_page_inst* p = ctx->bottom; p && p != ctx->cur && n < 255; p = p->above) ++n;
  return n;
}

// Only tasks 9 and 6 have a stored record. For other tasks, or when the read fails, none of the
// seven channels is sent.
void stored_setup(cdp_ctx* ctx, cdp_fld_map_state* st) {
  uint8_t rec[SIZE_INSET] = {};
  const uint8_t* at;
  if (ctx->task_id == 9) {
    if (REG_read_or_assert(TAG_MFD, rec, SIZE_MFD) != 0) return;
    at = SETUP_MFD;
  } else if (ctx->task_id == 6) {
    const uint32_t tag = SYS_get_this_lru() == 2 ? TAG_INSET_B : TAG_INSET_A;
    if (REG_read_or_assert(tag, rec, SIZE_INSET) != 0) return;
    at = SETUP_INSET;
  } else {
    return;
  }
  // In task 9 this sends rec[2] to channel 49 first, and in task 6 rec[3].
  for (int i = 0; i < 7; ++i) ctrl_u8(st, SETUP_CH[i], rec[at[i]]);
}

// Brings a freshly opened view up in a fixed order: stored bytes, preset, window and options, then
// range, declutter, content and focus, and CH_START only when the settings have gone out. open()
// must have set view_id and active before.
void setup(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st) {
  cdp_fld_map_view* v = st->view;
  v->kind_copy = st->kind;
  v->focus_data[1] = NO_ID;
  // The new view takes over the pan timer in its stopped state, so a time left by an earlier view
  // can't toggle it.
  cdp_fld_map_g.pan_owner = st->view_id;
  cdp_fld_map_g.pan_time = 0;
  stored_setup(ctx, st);
  const preset& p = PRESETS[st->kind & 15];
  v->lyrs = p.lyrs;
  v->detail = p.detail;
  v->view_cls = v->view_cls2 = p.cls;
  int16_t win[5] = {p.cls, win_x(pos), win_y(pos), d->w, d->h};
  // A view that takes neither its window nor its options is not there: nothing more is sent to
  // it, and none of the settings' notifications goes out for it.
  if (!ctrl(st, CH_WINDOW, win)) return;
  if (mpm_intf_set_view_opts(v->lyrs, static_cast<uint32_t>(v->detail), st->view_id) != MPM_OK) {
    v->active = 0;
    return;
  }
  ctrl_u8(st, CH_VIEW_OPT, st->view_opt);
  const cdp_page_hndlr h = ctx->cur ? ctx->cur->handler : nullptr;
  uint8_t rng = 16;
  cdp_page_sttng_get_b(h, &rng);
  st->rng_idx = rng;
  ctrl_u8(st, CH_RNG, rng);
  int8_t dclt = 0;
  cdp_page_sttng_get_a(h, &dclt);
  // A stored value outside -4 to 3 is replaced by 0 rather than by the nearest limit: 5 gives 0,
  // not 3.
  if (dclt < -4 || dclt > 3) dclt = 0;
  st->dclt = dclt;
  // Travels as an unsigned byte, so -1 goes out as 255; cdp_fld_map_dclt_step() casts it back.
  ctrl_u8(st, CH_DCLT, static_cast<uint8_t>(dclt));
  cdp_fld_map_apply_content(ctx, st);
  focus_mode(st, 0);
  // The level at the start, against which draw() compares to refresh the map only after a change.
  st->svc_lvl = iop_wyk12_wx_get_svc_lvl();
  ctrl(st, CH_START, nullptr);
  if ((st->kind & CDP_MAP_KIND_COPY_WND) && ctx->cur) {
    ctx->cur->cut_x = win_x(pos);
    ctx->cur->cut_y = win_y(pos);
    ctx->cur->cut_w = d->w;
    ctx->cur->cut_h = d->h;
  }
}

// Counts an open that left the view inactive; one that brought it up clears the count.
void note_outcome(cdp_fld_map_view* v) {
  if (v->active) {
    v->fails = 0;
    return;
  }
  // Stops at 255. Wrapping to 0 would make may_reopen() allow immediate tries again.
  if (v->fails < 255) ++v->fails;
  // Set anew by each failure, so the wait always runs from the latest one.
  v->failed_at = now();
}

void open(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st) {
  cdp_fld_map_view* v = st->view;
  // A view that failed after it was opened still holds a place in its slot. It is given back
  // before the new open, or the count would stay too high and no view of the slot would match it
  // in current(). Setting seq to NONE prevents a second return.
  if (v && !v->active && v->seq != NONE) {
    if (cdp_fld_map_g.slot_cnt[st->slot]) --cdp_fld_map_g.slot_cnt[st->slot];
    v->seq = NONE;
    st->view_id = CDP_MAP_NO_VIEW;
  }
  uint8_t id = CDP_MAP_NO_VIEW;
  const uint8_t r = mpm_intf_open_view(&id, slot_of(d), page_depth(ctx), ctx->task_id);
  // The record is allocated on the first open and reused when an inactive view is opened again, so
  // its failure count survives.
  if (!v) {
    v = static_cast<cdp_fld_map_view*>(cdp_mem_alloc(ctx, sizeof(cdp_fld_map_view)));
    memset(v, 0, sizeof *v);
    st->view = v;
  }
  cdp_fld_map_g.marker_state = 0;
  if (r != MPM_OK || id == CDP_MAP_NO_VIEW) {
    v->active = 0;
    // A failed open has taken no place in the slot, and NONE keeps release() from counting one
    // back.
    v->seq = NONE;
    st->view_id = CDP_MAP_NO_VIEW;
    fill_window(ctx, d, pos);
    note_outcome(v);
    return;
  }
  st->view_id = id;
  v->flags = 0;
  st->slot = slot_of(d);
  // Takes the count from before the increment: the first view gets 0 and leaves 1, which is the
  // relation that current() tests.
  v->seq = cdp_fld_map_g.slot_cnt[st->slot]++;
  v->last_rte_wpt = NO_ID;
  v->loading = 1;
  v->pan_pend = 0;
  if (ctx->cur) ctx->cur->map_pan = 0;
  // Marks the cursor position as not yet known.
  st->crsr[0] = st->crsr[1] = INT_MAX;
  st->crsr_px[0] = st->crsr_px[1] = 0;
  st->pan_mode = 0;
  // Must precede setup(), where a failing request clears it. Set afterwards, it would hide the
  // failure from note_outcome().
  v->active = 1;
  v->size_var = SYS_get_dspl_size();
  v->rng_box_ofs = RNG_BOX_OFS[v->size_var < 3 ? v->size_var : 2];
  v->frame_pend = 1;
  setup(ctx, d, pos, st);
  note_outcome(v);
}

// Whether an event may open an inactive view again: at once for the first few tries after a
// failure, then once a second by the kernel clock. A map task that is missing or keeps failing
// would otherwise have every event reopen the view, and a setup's setting notifications come
// back to the display task as events.
bool may_reopen(const cdp_fld_map_view* v) {
  // Failures 1 to 3 allow another try at once; from the fourth on a second must pass. The unsigned
  // difference also holds across a wrap of the timer: a failure at 0xFFFFFF00 and a clock of 0x2E8
  // give 1000.
  return v->fails <= REOPEN_AT_ONCE || now() - v->failed_at >= REOPEN_MS;
}

const uint8_t* loading_font(const cdp_fld_map_view* v) { return FNT_get_fnt_hdr(v->size_var ? 6 : 10); }

void draw_loading(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, const cdp_fld_map_view* v) {
  const uint8_t* font = loading_font(v);
  if (!font) return;
  static const char TEXT[] = "LOADING...";
  GFX_ctx* c = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(c);
  const int32_t tw = GFX_text_width(font, TEXT, 0);
  // Centred by its measured width: in a window at 0 that is 240 wide, a text of 80 starts at 80,
  // and the box runs from 77 to 163, 3 pixels more on each side.
  const int32_t x = win_x(pos) + d->w / 2 - tw / 2, cy = win_y(pos) + d->h / 2;
  cdp_fld_set_outline(c, cdp_fld_pal(0), cdp_fld_pal(16));
  cdp_fld_set_fill(c, cdp_fld_pal(0), cdp_fld_pal(16));
  GFX_rectangle(c, static_cast<int16_t>(x - 3), static_cast<int16_t>(cy - cdp_fld_fnt_ascent(font)),
                static_cast<int16_t>(tw + 6), static_cast<int16_t>(cdp_fld_fnt_cell_h(font) + 2), 1);
  cdp_fld_set_outline(c, 0xFFFF, cdp_fld_pal(0));
  c->cur_x = static_cast<int16_t>(x);
  c->cur_y = static_cast<int16_t>(cy);
  GFX_text(c, font, TEXT, 0, 2);
}

void draw(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st) {
  cdp_fld_map_view* v = st->view;
  // A view that a later one in the same slot has replaced must not draw, since the bitmap no
  // longer belongs to it.
  if (!current(st)) return;
  if (d->opts & CDP_MAP_OPT_FRAME) {
    // The frame lies one pixel outside the window, so copying the bitmap doesn't overwrite it. The
    // first drawing after an open or a full refresh uses a different style word from the later
    // ones.
    cdp_fld_box_pal_draw(ctx, static_cast<int16_t>(win_x(pos) - 1), static_cast<int16_t>(win_y(pos) - 1),
                         static_cast<int16_t>(d->w + 2), static_cast<int16_t>(d->h + 2),
                         v->frame_pend ? 0x082F : 0x482F);
    v->frame_pend = 0;
  }
  uint8_t ready = 0;
  if (!ctrl(st, CH_POLL, &ready)) return;
  if (ready == 1) {
    // A pan key pressed during loading was only noted. It is carried out with the first bitmap,
    // and this test has to come before loading is cleared.
    if (v->loading && v->pan_pend && on_top(ctx)) {
      v->pan_pend = 0;
      toggle_pan(ctx, d, st);
    }
    v->loading = 0;
    mpm_intf_draw_view(&ctx->cnvs, win_x(pos), win_y(pos), d->w, d->h);
  }
  if (v->loading) draw_loading(ctx, d, pos, v);
  if (iop_get_wyk12_dest_mask()) {
    const uint8_t lvl = iop_wyk12_wx_get_svc_lvl();
    if (lvl != st->svc_lvl) {
      st->svc_lvl = lvl;
      ctrl(st, CH_REFRESH, nullptr);
    }
  }
}

void release(cdp_fld_map_state* st) {
  if (st->view_id != CDP_MAP_NO_VIEW) mpm_intf_reset_view(st->view_id);
  // Giving the place back makes the view opened before it in this slot current again.
  if (st->view && st->view->seq != NONE && cdp_fld_map_g.slot_cnt[st->slot]) --cdp_fld_map_g.slot_cnt[st->slot];
  // Without a record, cdp_fld_map_evnt() lets no event but an open, or one exempt from its checks,
  // reach the handlers.
  st->view = nullptr;
  st->view_id = CDP_MAP_NO_VIEW;
}

uint32_t key(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st,
             const cdp_msg* msg) {
  const uint16_t code = cdp_fld_key_code(msg);
  uint16_t count;
  // The repeat count sits in bytes 12 and 13 of the message; pan_key() takes its step from it.
  memcpy(&count, reinterpret_cast<const uint8_t*>(msg) + 12, 2);
  cdp_fld_map_view* v = st->view;
  switch (code) {
    case KEY_CLR:
      if ((v->lyrs & LYR_OBJ_FOCUS) && st->obj_focus == 1) focus_mode(st, 0);
      // The page gets the key even when it has just ended an object focus.
      return CDP_FLD_NOT_TAKEN;
    case KEY_PAN:
      if (v->loading)
        v->pan_pend = 1;
      else
        toggle_pan(ctx, d, st);
      return CDP_FLD_TAKEN;
    case KEY_RNG:
      return rng_key(d, st, cdp_fld_key_steps(msg));
    case 28:
      return drct_key(ctx, st);
    case 33:
      return sel_key(ctx, d, st);
    default:
      if (code >= KEY_PAN_FIRST && code <= KEY_PAN_LAST) return pan_key(ctx, d, pos, st, code, count);
      return CDP_FLD_NOT_TAKEN;
  }
}

uint32_t dispatch(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st,
                  const cdp_msg* msg) {
  const uint16_t op = cdp_fld_msg_op(msg);
  cdp_fld_map_view* v = st->view;
  switch (op) {
    case CDP_FLD_EV_OPEN:
      // The page's own open always tries.
      if (v) v->fails = 0;
      open(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_DRAW:
    case CDP_FLD_EV_REACTIVATE:
      if (!current(st)) return CDP_FLD_TAKEN;
      if (v->flags & CDP_MAP_FLAG_COVERED) {
        // The covered mark goes only when the page is on top again, and until then no cursor
        // object is requested.
        if (on_top(ctx)) v->flags &= ~CDP_MAP_FLAG_COVERED;
        if (!(v->flags & CDP_MAP_FLAG_COVERED)) crsr_info(st);
      } else {
        crsr_info(st);
      }
      // Drawing during a pan restarts the minute, so time spent under another page doesn't end the
      // pan on return.
      if (ctx->cur && ctx->cur->map_pan == 1) {
        cdp_fld_map_g.pan_time = now();
        cdp_fld_map_g.pan_owner = st->view_id;
      }
      if (op == CDP_FLD_EV_REACTIVATE) {
        // The failed request has already marked the view inactive, so it is opened anew instead of
        // being drawn.
        if (!ctrl_u8(st, CH_VISIBLE, 1)) {
          open(ctx, d, pos, st);
          return CDP_FLD_TAKEN;
        }
        if (reinterpret_cast<const uint8_t*>(msg)[8]) {
          v->frame_pend = 1;
          ctrl(st, CH_REFRESH, nullptr);
        }
      }
      draw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_CLOSE:
      release(st);
      return CDP_FLD_NOT_TAKEN;
    case CDP_MAP_EV_COVERED:
      ctrl_u8(st, CH_VISIBLE, 0);
      if (st->view) st->view->flags |= CDP_MAP_FLAG_COVERED;
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_PICK:
      pick(ctx, st);
      return CDP_FLD_NOT_TAKEN;
    case CDP_MAP_EV_MENU: {
      uint16_t val;
      memcpy(&val, reinterpret_cast<const uint8_t*>(msg) + 10, 2);
      if (val == 0) cdp_fld_map_menu(ctx, st);
      if (val == 1) usr_wpt_at_crsr(ctx, st);
      return CDP_FLD_TAKEN;
    }
    case CDP_MAP_EV_NEW_RNG:
      if (current(st)) {
        uint8_t r;
        if (prop(st, PROP_RNG, &r)) st->rng_idx = r;
        draw(ctx, d, pos, st);
        crsr_info(st);
      }
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_REDRAW:
      if (current(st)) draw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_CRSR_OBJ:
      if (current(st)) {
        uint8_t o[24];
        if (prop(st, PROP_CRSR_OBJ, o)) memcpy(st->crsr_obj, o, sizeof o);
        draw(ctx, d, pos, st);
      }
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_LOADING:
      v->loading = 1;
      if (current(st)) draw_loading(ctx, d, pos, v);
      return CDP_FLD_TAKEN;
    case CDP_MAP_EV_LEGEND: {
      // Starts at 1 so that a failed read draws no legend.
      uint8_t p9 = 1;
      if (prop(st, 9, &p9) && p9 == 0 && current(st)) draw_rng_box(ctx, d, pos, st);
      uint8_t r;
      if (prop(st, PROP_RNG, &r)) {
        st->rng_idx = r;
        // Saved for the page, which is where setup() gets the range at the next open.
        if (ctx->cur) cdp_page_sttng_set_b(ctx->cur->handler, r);
      }
      int32_t c[2];
      if (prop(st, PROP_CRSR, c)) memcpy(st->crsr, c, sizeof c);
      return CDP_FLD_TAKEN;
    }
    case CDP_FLD_EV_UPDATE:
      if (!current(st)) return CDP_FLD_TAKEN;
      // The pan ends only for the view that owns the timer, on a page that is on top and still
      // panning. Testing map_pan matters because toggle_pan() works both ways and would otherwise
      // start a pan.
      if (cdp_fld_map_g.pan_time && cdp_fld_map_g.pan_owner == st->view_id && ctx->cur && ctx->cur->map_pan == 1 &&
          on_top(ctx) && now() - cdp_fld_map_g.pan_time >= CDP_MAP_PAN_END_MS)
        toggle_pan(ctx, d, st);
      draw(ctx, d, pos, st);
      return CDP_FLD_TAKEN;
    case CDP_FLD_EV_KEY:
      return key(ctx, d, pos, st, msg);
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}

}  // namespace

bool cdp_fld_map_ctrl(cdp_fld_map_state* st, uint16_t ch, void* args) { return ctrl(st, ch, args); }
bool cdp_fld_map_prop(cdp_fld_map_state* st, uint8_t type, void* out) { return prop(st, type, out); }
void cdp_fld_map_focus_mode(cdp_fld_map_state* st, uint8_t mode) { focus_mode(st, mode); }

extern "C" void cdp_fld_map_init(void) {
  memset(&cdp_fld_map_g, 0, sizeof cdp_fld_map_g);
  for (uint32_t i = 0; i < CDP_MAP_PAN_STEPS; ++i) {
    // The conversion drops the half, so the steps run 5, 6, 8, 9 for counts 0 to 3.
    const int32_t s = 5 + static_cast<int32_t>(1.5 * i);
    cdp_fld_map_g.pan_steps[i] = static_cast<uint8_t>(s < 5 ? 5 : s);
  }
}

extern "C" bool cdp_fld_map_any_view(void) {
  for (uint8_t n : cdp_fld_map_g.slot_cnt)
    if (n) return true;
  return false;
}

extern "C" bool cdp_fld_map_is_current(const cdp_fld_map_state* st) { return st && current(st); }

extern "C" uint32_t cdp_fld_map_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  const auto* d = static_cast<const cdp_fld_map_desc*>(desc);
  auto* st = static_cast<cdp_fld_map_state*>(state);
  if (!ctx || !task_ok(ctx->task_id)) return CDP_FLD_TAKEN;
  if (!d || !pos || !st || !msg) return CDP_FLD_NOT_TAKEN;
  const uint16_t op = cdp_fld_msg_op(msg);
  if (op != CDP_MAP_EV_NO_PRE && op != CDP_FLD_EV_OPEN) {
    // An inactive view is opened before the event is handled. While the wait lasts, or if the open
    // fails, the event is swallowed.
    if (st->view && !st->view->active) {
      if (!may_reopen(st->view)) return CDP_FLD_TAKEN;
      open(ctx, d, pos, st);
      if (!st->view->active) return CDP_FLD_TAKEN;
    }
    // A close with no view is passed on, just as a handled close is.
    if (!st->view) return op == CDP_MAP_EV_CLOSE ? CDP_FLD_NOT_TAKEN : CDP_FLD_TAKEN;
    cdp_fld_map_view* v = st->view;
    if (op != CDP_FLD_EV_DRAW && op != CDP_FLD_EV_REACTIVATE) {
      // While another view had the slot, this window missed its drawing. The first other event
      // after it becomes current again therefore gets a draw put in front of it; draw and
      // reactivate events do that work themselves.
      if (current(st) && (v->flags & CDP_MAP_FLAG_STALE)) {
        cdp_msg m;
        memset(&m, 0, sizeof m);
        m.op = CDP_FLD_EV_DRAW;
        dispatch(ctx, d, pos, st, &m);
        v->flags &= ~CDP_MAP_FLAG_STALE;
      }
    }
    // Set first and cleared only when the view is current, so it stays on for a view that has been
    // replaced.
    v->flags |= CDP_MAP_FLAG_STALE;
    if (current(st)) v->flags &= ~CDP_MAP_FLAG_STALE;
  }
  return dispatch(ctx, d, pos, st, msg);
}

// ---- page operations ----

extern "C" bool cdp_fld_map_is_panning(cdp_ctx* ctx, const cdp_fld_map_state* st) {
  // A pan that waits for loading to finish is not reported as panning.
  return st && st->view && st->view->active && ctx && ctx->cur && ctx->cur->map_pan == 1 && !st->view->pan_pend;
}

extern "C" void cdp_fld_map_set_rng3(cdp_ctx*, cdp_fld_map_state* st) {
  if (st && current(st)) ctrl_u8(st, CH_RNG, 3);
}

extern "C" void cdp_fld_map_refresh(cdp_ctx*, cdp_fld_map_state* st) {
  if (st && current(st)) ctrl(st, CH_REFRESH, nullptr);
}

extern "C" void cdp_fld_map_dclt_step(cdp_ctx* ctx, const void*, cdp_fld_map_state* st) {
  if (!st || !current(st) || !(st->view->lyrs & LYR_DCLT)) return;
  uint8_t v = static_cast<uint8_t>(st->dclt);
  // The current value goes out and the new one comes back in the same byte; it is kept and stored
  // so that setup() restores it.
  if (!ctrl(st, CH_DCLT_STEP, &v)) return;
  st->dclt = static_cast<int8_t>(v);
  if (ctx && ctx->cur) cdp_page_sttng_set_a(ctx->cur->handler, st->dclt);
}

extern "C" void cdp_fld_map_set_ch47(cdp_fld_map_state* st, uint8_t v) {
  if (st && current(st)) ctrl_u8(st, 47, v);
}
extern "C" void cdp_fld_map_set_ch48(cdp_fld_map_state* st, uint8_t v) {
  if (st && current(st)) ctrl_u8(st, 48, v);
}
extern "C" void cdp_fld_map_set_ch50(cdp_fld_map_state* st, uint8_t v) {
  if (st && current(st)) ctrl_u8(st, 50, v);
}
extern "C" void cdp_fld_map_set_ch51(cdp_fld_map_state* st, uint8_t v) {
  if (st && current(st)) ctrl_u8(st, 51, v);
}

extern "C" void cdp_fld_map_chk_view(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st, uint8_t pan) {
  if (!ctx || !st || !current(st)) return;
  // Toggles only when the page differs from the wanted state, so repeated calls do no harm.
  if (ctx->cur && ctx->cur->map_pan != pan) toggle_pan(ctx, d, st);
}

extern "C" void cdp_fld_map_close_view(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos,
                                       cdp_fld_map_state* st) {
  if (!ctx || !d || !pos || !st) return;
  release(st);
  // Despite the name a new view is opened right away, with the page's stored settings sent again
  // by setup().
  open(ctx, d, pos, st);
  if (st->view && st->view->active && ctx->cur) ctx->cur->full_fill = 1;
}

extern "C" void cdp_fld_map_menu(cdp_ctx* ctx, cdp_fld_map_state*) {
  if (!ctx || ctx->task_id != 9) return;
  uint8_t m[8] = {};
  const uint16_t op = 0x807F;
  memcpy(m, &op, 2);
  tsk_usr_send_msg(9, m, 60000, 1);
}

extern "C" void cdp_fld_map_obj_focus(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st) {
  if (!ctx || !st || !on_top(ctx) || !st->view || !st->view->active) return;
  // The caller sets st->obj_focus beforehand; this passes it to the map task, where 1 selects
  // focus mode 4 and any other value clears the focus.
  ctrl_u8(st, CH_OBJ_FOCUS, st->obj_focus);
  focus_mode(st, st->obj_focus == 1 ? 4 : 0);
  if ((ctx->cur && ctx->cur->map_pan == 0) || st->obj_focus == 0) toggle_pan(ctx, d, st);
}

extern "C" void cdp_fld_map_rvw_menu(cdp_ctx* ctx, const cdp_fld_map_desc*, cdp_fld_map_state* st) {
  if (ctx && st) rvw_menu(ctx, st);
}

extern "C" void cdp_fld_map_crt_wpt(cdp_ctx* ctx, cdp_fld_map_state* st, const char* name) {
  if (ctx && st) crt_wpt(ctx, st, name ? name : "______");
}

extern "C" void cdp_fld_map_sua_info(cdp_ctx* ctx, cdp_fld_map_state* st) {
  if (ctx && st) sua_info(ctx, st);
}
