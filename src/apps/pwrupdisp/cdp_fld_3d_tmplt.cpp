// The template field (field type 0x21): several sub-items drawn as one list row, each in a group;
// the selected group's sub-items get the cursor, the sub-item the group names gets the keys, and
// ENT or a knob step that no sub-item takes moves the selection to the next or previous group.
#include <cstring>

#include "cdp_fld.h"
#include "cdp_fld_3d_list.h"
#include "utl_rpt.h"

namespace {

// Each message walks the descriptor chain afresh, and a sub-item's place in that chain is also its
// index into the group and data tables. The handler first counts the chain to learn the highest
// group, then either passes the message to the sub-items, sets the group, or offers a key to one
// sub-item. The selected group lives in the caller's data and carries over between messages. A key
// that would step past either end comes back as not taken, so an enclosing list can move to
// another row.
const char SRC[] = "cdp_fld_3d_tmplt";

// Byte offset of the wanted group within a refresh message.
enum : uint32_t { GROUP_AT = 8 };
enum : uint8_t { GROUP_LAST = 255 };

// The sub-items: their count (at most the limit) and the highest group among them.
struct sub_items {
  int32_t count;
  int32_t highest;
};

bool count_items(const cdp_fld_3d_tmplt_desc* d, const cdp_fld_3d_tmplt_data* t, sub_items* out) {
  out->count = 0;
  out->highest = 0;
  const void* s = d->items;
  const void* next = nullptr;
  while (s && cdp_fld_utl_next_desc(s, nullptr, &next)) {
    // The limit is tested before the group table is read at this index, so an overlong chain never
    // reads past that many entries.
    if (out->count >= int32_t{CDP_FLD_3D_TMPLT_MAX}) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "template with too many items");
      return false;
    }
    if (t && t->groups && t->groups[out->count] > out->highest) out->highest = t->groups[out->count];
    ++out->count;
    s = next;
  }
  return true;
}

// A template at (100, 40) with a sub-item at (30, 2) puts it at (130, 42).
uint32_t at_offset(const uint32_t* pos, const uint32_t* sub_pos) {
  return cdp_fld_3d_pos_word(cdp_fld_pos_x(pos) + cdp_fld_pos_x(sub_pos), cdp_fld_pos_y(pos) + cdp_fld_pos_y(sub_pos));
}

void* data_of(const cdp_fld_3d_tmplt_data* t, int32_t i) { return t && t->data ? t->data[i] : nullptr; }

// Every sub-item gets the message at its place; the cursor flags only in the selected group.
uint32_t to_all(cdp_ctx* ctx, const cdp_fld_3d_tmplt_desc* d, const uint32_t* pos, const cdp_fld_3d_tmplt_data* t,
                const cdp_msg* msg, bool measure) {
  const uint8_t actv = ctx->fld_actv, covered = ctx->fld_covered_focus;
  // The caller's box is set aside because each sub-item is measured in the same context fields.
  const int16_t start[4] = {ctx->fld_extent[0], ctx->fld_extent[1], ctx->fld_extent[2], ctx->fld_extent[3]};
  int16_t all[4] = {start[0], start[1], start[2], start[3]};
  uint32_t result = CDP_FLD_NOT_TAKEN;
  const void* s = d->items;
  const uint32_t* sub_pos = nullptr;
  const void* next = nullptr;
  for (int32_t i = 0; s && cdp_fld_utl_next_desc(s, &sub_pos, &next); ++i, s = next) {
    const bool in_group = t && t->groups && t->groups[i] == t->group;
    ctx->fld_actv = in_group ? actv : 0;
    ctx->fld_covered_focus = in_group ? covered : 0;
    const uint32_t at = at_offset(pos, sub_pos);
    if (measure) {
      // The box shrinks to the sub-item's own origin, so its measure does not include its
      // neighbours.
      ctx->fld_extent[0] = ctx->fld_extent[2] = cdp_fld_pos_x(&at);
      ctx->fld_extent[1] = ctx->fld_extent[3] = cdp_fld_pos_y(&at);
    }
    const uint32_t r = cdp_fld_3d_call_at(ctx, s, at, data_of(t, i), msg);
    if (measure) {
      // The first box replaces the starting value; merging it instead would count the caller's box
      // as part of the template.
      if (i == 0) memcpy(all, ctx->fld_extent, sizeof all);
      else {
        const int16_t e[4] = {ctx->fld_extent[0], ctx->fld_extent[1], ctx->fld_extent[2], ctx->fld_extent[3]};
        memcpy(ctx->fld_extent, all, sizeof all);
        cdp_fld_3d_widen(ctx, e);
        memcpy(all, ctx->fld_extent, sizeof all);
      }
    }
    // The first sub-item to take the message decides the result, but the later ones still receive
    // it.
    if (r != CDP_FLD_NOT_TAKEN && result == CDP_FLD_NOT_TAKEN) result = r;
  }
  ctx->fld_actv = actv;
  ctx->fld_covered_focus = covered;
  if (measure) {
    memcpy(ctx->fld_extent, start, sizeof start);
    cdp_fld_3d_widen(ctx, all);
  }
  return result;
}

// With a highest group of 2, a byte of 255 selects 2, 1 selects 1, and 3 is refused with the
// selection unchanged.
uint32_t set_group(cdp_fld_3d_tmplt_data* t, const sub_items& n, const cdp_msg* msg) {
  const uint8_t g = reinterpret_cast<const uint8_t*>(msg)[GROUP_AT];
  if (g == GROUP_LAST) {
    t->group = static_cast<uint8_t>(n.highest);
  } else if (g > n.highest) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "template group above the highest");
    return CDP_FLD_NOT_TAKEN;
  } else {
    t->group = g;
  }
  return CDP_FLD_TAKEN;
}

// The key goes to the sub-item the selected group names; one it leaves moves the group.
uint32_t key(cdp_ctx* ctx, const cdp_fld_3d_tmplt_desc* d, const uint32_t* pos, cdp_fld_3d_tmplt_data* t,
             const sub_items& n, const cdp_msg* msg) {
  // A group above the highest gives -1, which matches no sub-item, so the key table is not read
  // out of range.
  const int32_t target = t->group <= n.highest ? t->key_item[t->group] : -1;
  uint32_t r = CDP_FLD_NOT_TAKEN;
  const void* s = d->items;
  const uint32_t* sub_pos = nullptr;
  const void* next = nullptr;
  for (int32_t i = 0; s && cdp_fld_utl_next_desc(s, &sub_pos, &next); ++i, s = next)
    if (i == target) {
      r = cdp_fld_3d_call_at(ctx, s, at_offset(pos, sub_pos), data_of(t, i), msg);
      break;
    }
  const uint16_t code = cdp_fld_key_code(msg);
  if (r != CDP_FLD_NOT_TAKEN || (code != CDP_KEY_ENT && code != CDP_KEY_FMS_VAL && code != CDP_KEY_FMS_CRSR)) return r;
  const int32_t g = t->group + cdp_fld_key_steps(msg);
  // The group stops at the end, yet the key is reported as not taken: from group 1 of highest 2,
  // two steps give 3, so group 2 is kept and the caller may use the key.
  if (g > n.highest) {
    t->group = static_cast<uint8_t>(n.highest);
    return CDP_FLD_NOT_TAKEN;
  }
  if (g < 0) {
    t->group = 0;
    return CDP_FLD_NOT_TAKEN;
  }
  t->group = static_cast<uint8_t>(g);
  return CDP_FLD_TAKEN;
}

}  // namespace

extern "C" uint32_t cdp_fld_3d_tmplt_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                           const cdp_msg* msg) {
  if (!ctx || !desc || !pos || !msg) return CDP_FLD_NOT_TAKEN;
  const auto* d = static_cast<const cdp_fld_3d_tmplt_desc*>(desc);
  auto* t = static_cast<cdp_fld_3d_tmplt_data*>(state);
  const uint16_t op = cdp_fld_msg_op(msg);
  // Opening may come without data or tables, which the pass to the sub-items tolerates; the key
  // and group paths dereference them and rely on this check.
  if (op != CDP_FLD_EV_OPEN && (!t || !t->groups || !t->key_item)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "template without its group tables");
    return CDP_FLD_NOT_TAKEN;
  }
  sub_items n;
  if (!count_items(d, t, &n)) return CDP_FLD_NOT_TAKEN;
  switch (op) {
    case CDP_FLD_EV_MEASURE:
      return to_all(ctx, d, pos, t, msg, true);
    case CDP_OP_ITEM_REFRESH:
      return set_group(t, n, msg);
    case CDP_FLD_EV_KEY:
      return key(ctx, d, pos, t, n, msg);
    default:
      return to_all(ctx, d, pos, t, msg, false);
  }
}
