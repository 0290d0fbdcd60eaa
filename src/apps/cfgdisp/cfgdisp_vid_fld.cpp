// The video-input data field of the VIDEO TEST page: a picture of the chosen input at the field's
// place, moved with the cursor keys, scaled with the value knob, and handed to the drawing
// interface whenever a setting has changed since it was last applied.
#include <cstring>

#include "cdp_fld.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "gdi_pvg.h"
#include "hwm_usr.h"
#include "sys_usr.h"

namespace {

enum : uint16_t {
  KEY_HOME = 45,
  KEY_MOVE_FIRST = 46,
  KEY_MOVE_LAST = 53,
  KEY_SCALE = 60,
  OP_CLOSE = 0x8019,
};
enum : int32_t { NOMINAL_W = 720, NOMINAL_H = 480, LEVEL_DFLT = 50, SOURCES = 3, NO_INPUT_SOURCE = 2 };
// A key message's amount of STEP_FROM_MSG or more is itself the distance to move; below that the
// knob count is used.
enum : uint32_t { SLEW_VAR = 29, SLEW_KEY_BITS = 0xFF800000u, STEP_FROM_MSG = 10 };
constexpr float SCALE_MIN = 0.01f, SCALE_MAX = 2.0f, STEP = 0.01f;

// Copied bytewise, so the offset need not be aligned for a 16-bit read.
uint16_t u16_at(const cdp_msg* m, uint32_t at) {
  uint16_t v;
  memcpy(&v, reinterpret_cast<const uint8_t*>(m) + at, 2);
  return v;
}
// The count is signed: a data byte of 0xFF is one step back.
int8_t knob_count(const cdp_msg* m) { return static_cast<int8_t>(m->data[0]); }

// Clearing the whole state also clears has_applied, so the first update after an open always
// reaches the drawing interface.
void fresh(cfg_video_state* st, const uint32_t* pos) {
  memset(st, 0, sizeof *st);
  cfg_video_sttng& s = st->now;
  const uint32_t inputs = hwm_usr_vid_in_count();
  s.source = inputs == 0 ? NO_INPUT_SOURCE : 0;
  // One input enables only source 0. With no input the loop enables none, and the line after it
  // enables source 2, the one chosen above.
  for (int i = 0; i < SOURCES; ++i) s.src_enbl[i] = inputs > static_cast<uint32_t>(i) ? 1 : 0;
  if (inputs == 0) s.src_enbl[NO_INPUT_SOURCE] = 1;
  for (uint8_t& l : s.level) l = LEVEL_DFLT;
  s.home_x = s.x = cdp_fld_pos_x(pos);
  s.home_y = s.y = cdp_fld_pos_y(pos);
  s.w = NOMINAL_W;
  s.h = NOMINAL_H;
  s.scale = 1.0f;
  s.step = STEP;
  s.scale_min = SCALE_MIN;
  s.scale_max = SCALE_MAX;
}

// One key bit of each direction: up 46..48, down 50..52, left 46, 52, 53, right 48..50.
void move(cfg_video_sttng& s, uint16_t key, int32_t by) {
  // The ranges overlap at the corners: 46 moves up and left, 47 only up. A negative distance
  // reverses the direction.
  const bool up = key >= 46 && key <= 48, down = key >= 50 && key <= 52;
  const bool left = key == 46 || key == 52 || key == 53, right = key >= 48 && key <= 50;
  if (up) s.y -= by;
  if (down) s.y += by;
  if (left) s.x -= by;
  if (right) s.x += by;
  // Only the top and left edges are limited here.
  if (s.x < 0) s.x = 0;
  if (s.y < 0) s.y = 0;
}

uint32_t key(cfg_video_state* st, const uint32_t* pos, const cdp_msg* msg) {
  cfg_video_sttng& s = st->now;
  const uint16_t code = u16_at(msg, CDP_MSG_KEY_CODE), amount = u16_at(msg, CDP_MSG_KEY_CODE + 2);
  if (code == KEY_HOME) {
    s.x = cdp_fld_pos_x(pos);
    s.y = cdp_fld_pos_y(pos);
    return CDP_FLD_TAKEN;
  }
  if (code >= KEY_MOVE_FIRST && code <= KEY_MOVE_LAST) {
    // The key counts as taken even when slewing is not allowed, so it has no effect and is not
    // reported as unhandled. An amount of 0 skips the question.
    if (amount != 0 && !sys_usr_slew_ok()) return CDP_FLD_TAKEN;
    // An amount of 12 moves 12 pixels; an amount of 3 is passed over and the signed knob count
    // used.
    move(s, code, amount >= STEP_FROM_MSG ? int32_t{amount} : int32_t{knob_count(msg)});
    return CDP_FLD_TAKEN;
  }
  if (code == KEY_SCALE) {
    float v = s.scale + s.step * static_cast<float>(knob_count(msg));
    if (v < s.scale_min) v = s.scale_min;
    if (v > s.scale_max) v = s.scale_max;
    s.scale = v;
    // The size is worked out from the nominal size each time, so rounding does not build up. From
    // scale 1.0, five steps give 1.05 and a picture of 756 by 504.
    s.w = static_cast<int32_t>(float{NOMINAL_W} * v + 0.5f);
    s.h = static_cast<int32_t>(float{NOMINAL_H} * v + 0.5f);
    return CDP_FLD_TAKEN;
  }
  return CDP_FLD_NOT_TAKEN;
}

// Compares member by member, so padding between members cannot count as a change. A setting added
// to the structure must be added here too, or changing it alone will not reach the drawing
// interface.
bool same(const cfg_video_sttng& a, const cfg_video_sttng& b) {
  return a.busy == b.busy && a.scale == b.scale && a.step == b.step && a.scale_min == b.scale_min &&
         a.scale_max == b.scale_max && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.home_x == b.home_x &&
         a.home_y == b.home_y && a.source == b.source && memcmp(a.level, b.level, sizeof a.level) == 0 &&
         memcmp(a.src_enbl, b.src_enbl, sizeof a.src_enbl) == 0 && a.mode == b.mode;
}

// Runs on every update message but calls the drawing interface only for a changed setting.
void apply(cfg_video_state* st) {
  if (st->has_applied && same(st->now, st->applied)) return;
  st->applied = st->now;
  st->has_applied = 1;
  const cfg_video_sttng& s = st->now;
  // The record takes x with w and then y with h, not the position followed by the size.
  const gdi_pvg_video_rec r = {s.source, s.mode, s.level[0], s.level[1], s.level[2], s.x, s.w, s.y, s.h};
  gdi_pvg_enable_video_input(&r);
}

}  // namespace

// Either source is enough: a non-zero first byte of the variable, or, if the keys can be read, any
// of the top nine bits of the third key word.
extern "C" bool sys_usr_slew_ok(void) {
  uint8_t v[16] = {};   // room for the variable whatever its size; its first byte counts
  sys_usr_var_ctrl(SLEW_VAR, v);
  if (v[0]) return true;
  uint32_t keys[3] = {};
  return hwm_usr_peek_keys(keys) && (keys[2] & SLEW_KEY_BITS) != 0;
}

// OPEN must come first, since it fills the state that the other messages use. Keys change only
// st->now; the picture follows at the next UPDATE.
extern "C" uint32_t cfg_fld_video_evnt(cdp_ctx*, const void*, const uint32_t* pos, void* state, const cdp_msg* msg) {
  auto* st = static_cast<cfg_video_state*>(state);
  if (!st || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  switch (cdp_fld_msg_op(msg)) {
    case CDP_OP_OPEN:
      fresh(st, pos);
      return CDP_FLD_TAKEN;
    case CDP_OP_KEY:
      return key(st, pos, msg);
    case CDP_OP_UPDATE:
      apply(st);
      return CDP_FLD_TAKEN;
    case OP_CLOSE:
      gdi_pvg_disable_video_input();
      return CDP_FLD_TAKEN;
    default:
      return CDP_FLD_NOT_TAKEN;
  }
}
