// The group field (type 87): several fields at positions relative to the group that make one
// cursor stop, with an inner selection moved by ENT and the FMS knob; when the selection runs off
// either end the key is left to the enclosing list or page.
#include <cstring>

#include "cdp_fld_struct.h"

namespace {

constexpr int32_t MEMBERS_MAX = 255;
constexpr uint16_t EV_SEL_CHOICE = 0x8047;  // a pop-up list's choice

struct member {
  const void* desc;
  int16_t x, y;  // relative to the group
};

// The members of a group (at most MEMBERS_MAX); their count.
int32_t members(const cdp_fld_grp_desc* d, member* out) {
  int32_t n = 0;
  const void* e = d->list;
  const uint32_t* pos = nullptr;
  const void* next = nullptr;
  while (e && n < MEMBERS_MAX && cdp_fld_utl_next_desc(e, &pos, &next)) {
    out[n++] = {e, cdp_fld_pos_x(pos), cdp_fld_pos_y(pos)};
    e = next;
  }
  return n;
}

// The highest selection position, -1 without selectable members.
int32_t last_pos(const cdp_fld_grp_state* st, int32_t n) {
  int32_t last = -1;
  for (int32_t i = 0; i < n; ++i)
    if (st->pos[i] > last) last = st->pos[i];
  return last;
}

void* state_of(const cdp_fld_grp_state* st, int32_t i) { return st && st->states ? st->states[i] : nullptr; }

uint32_t measure(cdp_ctx* ctx, const cdp_fld_grp_state* st, const member* m, int32_t n, int16_t gx, int16_t gy) {
  int16_t u[4] = {gx, gy, gx, gy};
  for (int32_t i = 0; i < n; ++i) {
    int16_t r[4];
    cdp_fld_measure_at(ctx, m[i].desc, int16_t(gx + m[i].x), int16_t(gy + m[i].y), state_of(st, i), r);
    if (i == 0) {
      memcpy(u, r, sizeof u);
      continue;
    }
    if (r[0] < u[0]) u[0] = r[0];
    if (r[1] < u[1]) u[1] = r[1];
    if (r[2] > u[2]) u[2] = r[2];
    if (r[3] > u[3]) u[3] = r[3];
  }
  memcpy(ctx->fld_extent, u, sizeof u);
  return CDP_FLD_TAKEN;
}

// Every member gets the event; only the selected one keeps the group's focus flags.
void to_all(cdp_ctx* ctx, const cdp_fld_grp_state* st, const member* m, int32_t n, int16_t gx, int16_t gy,
            const cdp_msg* msg) {
  const uint8_t focus = ctx->fld_actv, covered = ctx->fld_covered_focus;
  for (int32_t i = 0; i < n; ++i) {
    const bool sel = st->pos[i] >= 0 && st->pos[i] == st->sel;
    ctx->fld_actv = sel ? focus : 0;
    ctx->fld_covered_focus = sel ? covered : 0;
    cdp_fld_call_at(ctx, m[i].desc, int16_t(gx + m[i].x), int16_t(gy + m[i].y), state_of(st, i), msg);
  }
  ctx->fld_actv = focus;
  ctx->fld_covered_focus = covered;
}

bool moves_selection(uint16_t key) { return key == CDP_KEY_ENT || key == CDP_KEY_FMS_VAL || key == CDP_KEY_FMS_CRSR; }

uint32_t key(cdp_ctx* ctx, cdp_fld_grp_state* st, const member* m, int32_t n, int16_t gx, int16_t gy,
             const cdp_msg* msg, int32_t last) {
  uint32_t r = CDP_FLD_NOT_TAKEN;
  if (last >= 0) {
    const int32_t i = st->member[st->sel];
    if (i >= 0 && i < n) r = cdp_fld_call_at(ctx, m[i].desc, int16_t(gx + m[i].x), int16_t(gy + m[i].y), state_of(st, i), msg);
  }
  if (r != CDP_FLD_NOT_TAKEN || !moves_selection(cdp_fld_key_code(msg))) return r;
  const int32_t to = st->sel + cdp_fld_key_steps(msg);
  if (to < 0 || last < 0) {
    st->sel = 0;
    return CDP_FLD_NOT_TAKEN;
  }
  if (to > last) {
    st->sel = static_cast<int8_t>(last);
    return CDP_FLD_NOT_TAKEN;
  }
  st->sel = static_cast<int8_t>(to);
  cdp_msg draw;
  memset(&draw, 0, sizeof draw);
  draw.op = CDP_FLD_EV_DRAW;
  to_all(ctx, st, m, n, gx, gy, &draw);
  return CDP_FLD_TAKEN;
}

}  // namespace

extern "C" uint32_t cdp_fld_grp_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                     const cdp_msg* msg) {
  auto* st = static_cast<cdp_fld_grp_state*>(state);
  if (!ctx || !desc || !pos) return CDP_FLD_NOT_TAKEN;
  member m[MEMBERS_MAX];
  const int32_t n = members(static_cast<const cdp_fld_grp_desc*>(desc), m);
  const int16_t gx = cdp_fld_pos_x(pos), gy = cdp_fld_pos_y(pos);
  const uint16_t op = cdp_fld_msg_op(msg);
  // The extent needs only the members: a list measures its item before any row is filled.
  if (op == CDP_FLD_EV_MEASURE) return measure(ctx, st, m, n, gx, gy);
  if (!st || !st->pos || !st->member) return CDP_FLD_NOT_TAKEN;
  const int32_t last = last_pos(st, n);
  if (op == CDP_FLD_EV_ENTRY_POS) {
    const uint8_t at = msg->data[0];
    st->sel = static_cast<int8_t>(at == CDP_FLD_ENTRY_FIRST ? 0 : at == CDP_FLD_ENTRY_LAST ? (last < 0 ? 0 : last) : at);
    return CDP_FLD_NOT_TAKEN;
  }
  if (st->sel > last) st->sel = static_cast<int8_t>(last < 0 ? 0 : last);
  if (st->sel < 0) st->sel = 0;
  if (op == CDP_FLD_EV_KEY) return key(ctx, st, m, n, gx, gy, msg, last);
  // A pop-up list's choice belongs to the selected member, which opened the list.
  if (op == EV_SEL_CHOICE) {
    const int32_t i = last >= 0 ? st->member[st->sel] : -1;
    if (i < 0 || i >= n) return CDP_FLD_NOT_TAKEN;
    return cdp_fld_call_at(ctx, m[i].desc, int16_t(gx + m[i].x), int16_t(gy + m[i].y), state_of(st, i), msg);
  }
  to_all(ctx, st, m, n, gx, gy, msg);
  return CDP_FLD_TAKEN;
}
