// The view table of the map task: at most five open views, each owned by a display task and drawn
// in one of the two drawing slots. Opening makes room under the owner's limit, gives the view
// its id ((entry & 7) | (client << 3)) and loads its stored settings; closing hands the slot to
// the last open view on it. Channel 3 gives a view its size and its picture in the map region.
#include <cstring>

#include "mpm.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"
#include "reg_pvg.h"

namespace {

enum : uint32_t {
  ID_ENTRY_MASK = 7,
  CLIENT_SHIFT = 3,
  ROUTE_MODE_OPEN = 4,
  REDRAW_IDLE = 3,
  PTR_MOVED = 8,
  EDGE_MARGIN = 10,
  PRJ_MARGIN = 60,
  RANGE_MIN_OPEN = 1,
  GEOM_ARG_W = 6,
  GEOM_ARG_H = 8,
  CH50_NEXT_GEOM = 5,
  TAG_CH50 = 9082,
};

constexpr int16_t DB_AREA_OPEN = -2;

mpm_view_tbl& T() { return mpm_view_tbl_g; }

bool open_at(uint32_t e) { return T().in_use[e] == 1; }

// The limit of views of an owner and the owner whose views it closes (0: none).
struct owner_rule {
  uint32_t key;
  uint32_t limit;
  uint32_t closes;
};
const owner_rule OWNER_RULES[] = {{3, 1, 0}, {6, 1, 9}, {9, 4, 6}, {15, 1, 0}, {16, 1, 0}};

owner_rule rule_of(uint32_t owner) {
  for (const owner_rule& r : OWNER_RULES)
    if (r.key == owner) return r;
  return {owner, 0, 0};
}

uint32_t count_open(uint32_t* of_owner, uint32_t owner) {
  uint32_t n = 0, own = 0;
  for (uint32_t e = 0; e < MPM_VIEWS; ++e) {
    if (!open_at(e)) continue;
    ++n;
    if (T().owner[e] == owner) ++own;
  }
  *of_owner = own;
  return n;
}

bool is_slot_current(uint32_t e) {
  const mpm_view& v = T().views[e];
  return v.slot < MPM_SLOTS && T().slot_view[v.slot] == v.id;
}

// Closes views of the owner until it holds fewer than its limit (current views of their slots
// last), then every view when all five are still open; false when the owner may hold none.
bool make_room(uint32_t owner) {
  const owner_rule r = rule_of(owner);
  if (r.closes) mpm_view_close_owner(r.closes);
  uint32_t own = 0;
  count_open(&own, owner);
  for (int walk = 0; walk < 2 && own >= r.limit; ++walk) {
    for (uint32_t e = 0; e < MPM_VIEWS && own >= r.limit; ++e) {
      if (!open_at(e) || T().owner[e] != owner) continue;
      if (walk == 0 && is_slot_current(e)) continue;
      mpm_view_close(T().views[e].id);
      --own;
    }
  }
  if (count_open(&own, owner) == MPM_VIEWS)
    for (uint32_t e = 0; e < MPM_VIEWS; ++e)
      if (open_at(e)) mpm_view_close(T().views[e].id);
  return r.limit != 0;
}

// The first free entry and the id it would give; 255 when none or when the id is taken.
uint8_t alloc_id(uint8_t client, uint32_t* entry) {
  for (uint32_t e = 0; e < MPM_VIEWS; ++e) {
    if (open_at(e)) continue;
    const uint8_t id = static_cast<uint8_t>((e & ID_ENTRY_MASK) | (uint32_t{client} << CLIENT_SHIFT));
    if (mpm_view_find(id) >= 0) return MPM_NO_ID;
    T().views[e].id = id;
    *entry = e;
    return id;
  }
  return MPM_NO_ID;
}

void view_init(mpm_view* v) {
  v->enabled = 0;
  v->map_area_id = -1;
  v->north_up_forced = 0;
  v->view_kind = 0;
  v->after_enabled = 0xFF;
  v->rte_rec[0] = ROUTE_MODE_OPEN;
  v->rte_id = MPM_NO_WPT;
  v->db_area_id = DB_AREA_OPEN;
  mpm_view_load_settings(v);
  v->range_max = MPM_RANGE_ALL;
  v->range_min = RANGE_MIN_OPEN;
  v->cls_mask[0] = v->cls_mask[1] = 0xFFFFFFFFu;
  v->drawn = 0;
  v->redraw_state = REDRAW_IDLE;
  v->tgt_kind = MPM_NO_TARGET;
  v->tgt_wpt = MPM_NO_WPT;
  v->fit_idx[0] = v->fit_idx[1] = -1;
  v->recentre = 1;
  v->ptr_moved = PTR_MOVED;
  v->edge_margin = EDGE_MARGIN;
  v->prj_w = static_cast<int16_t>(v->main_w + PRJ_MARGIN);
  v->prj_h = static_cast<int16_t>(v->main_h + PRJ_MARGIN);
  mpm_nrst_init(v);
  mpm_taws_view_init(v);
}

// The last open view (in entry order) drawn in the slot; 255 when none.
uint8_t last_on_slot(uint8_t slot) {
  uint8_t id = MPM_NO_ID;
  for (uint32_t e = 0; e < MPM_VIEWS; ++e)
    if (open_at(e) && T().views[e].slot == slot) id = T().views[e].id;
  return id;
}

}  // namespace

extern "C" {

uint8_t mpm_view_closed_flag;

int32_t mpm_view_find(uint8_t id) {
  if (id == MPM_NO_ID || id == MPM_ALL_IDS) return -1;
  const uint32_t first = id & ID_ENTRY_MASK;
  if (first < MPM_VIEWS && open_at(first) && T().views[first].id == id) return static_cast<int32_t>(first);
  for (uint32_t e = 0; e < MPM_VIEWS; ++e)
    if (open_at(e) && T().views[e].id == id) return static_cast<int32_t>(e);
  return -1;
}

mpm_view* mpm_view_get(uint8_t id) {
  if (id == MPM_ALL_IDS) {
    for (uint32_t e = 0; e < MPM_VIEWS; ++e)
      if (open_at(e)) return &T().views[e];
    return nullptr;
  }
  const int32_t e = mpm_view_find(id);
  return e < 0 ? nullptr : &T().views[e];
}

mpm_view* mpm_view_next(uint8_t id) {
  const int32_t at = mpm_view_find(id);
  if (at < 0) return nullptr;
  for (uint32_t e = static_cast<uint32_t>(at) + 1; e < MPM_VIEWS; ++e)
    if (open_at(e)) return &T().views[e];
  return nullptr;
}

uint8_t mpm_view_open(uint8_t slot, uint8_t client, uint32_t owner, uint8_t* id) {
  *id = MPM_NO_ID;
  if (slot >= MPM_SLOTS) return MPM_REFUSED;   // the drawing task has no such slot
  mpm_ctrl_hold_main();
  const bool room = make_room(owner);
  mpm_ctrl_done();
  if (!room) return MPM_REFUSED;
  uint32_t e = 0;
  const uint8_t got = alloc_id(client, &e);
  if (got == MPM_NO_ID) return MPM_REFUSED;
  T().slot_view[slot] = got;
  T().owner[e] = owner;
  T().in_use[e] = 1;
  mpm_view* v = &T().views[e];
  v->id = got;
  v->slot = slot;
  view_init(v);
  *id = got;
  return MPM_DONE;
}

uint8_t mpm_view_close(uint8_t id) {
  const int32_t e = mpm_view_find(id);
  if (e < 0) return MPM_REFUSED;
  mpm_view* v = &T().views[e];
  const uint8_t slot = v->slot;
  const bool current = slot < MPM_SLOTS && T().slot_view[slot] == id;
  mdb_tile_close(&v->tile_ctx);
  memset(v, 0, sizeof *v);
  v->id = MPM_NO_ID;
  T().owner[e] = 0;
  T().in_use[e] = 0;
  if (current) {
    T().slot_view[slot] = MPM_NO_ID;
    T().slot_view[slot] = last_on_slot(slot);
  }
  return MPM_DONE;
}

uint8_t mpm_view_close_owner(uint32_t owner) {
  bool any = false;
  for (uint32_t e = 0; e < MPM_VIEWS; ++e) {
    if (!open_at(e) || T().owner[e] != owner) continue;
    mpm_view_close(T().views[e].id);
    any = true;
  }
  return any ? MPM_DONE : MPM_REFUSED;
}

uint8_t mpm_view_set_geometry(mpm_view* v, const uint8_t* arg) {
  const uint16_t w = static_cast<uint16_t>(arg[GEOM_ARG_W] | arg[GEOM_ARG_W + 1] << 8);
  const uint16_t h = static_cast<uint16_t>(arg[GEOM_ARG_H] | arg[GEOM_ARG_H + 1] << 8);
  const uint32_t stride = ((uint32_t{w} * 8 + 31) / 32) * 4;
  // The picture must fit the map region: a view of no pixels or one larger than the region is
  // refused and keeps its geometry.
  if (w == 0 || h == 0 || w > INT16_MAX || h > INT16_MAX || uint64_t{stride} * h > MPM_RGN_SIZE) return MPM_REFUSED;
  if (!mpm_rgn) return MPM_REFUSED;

  v->ptr_sym = static_cast<uint16_t>(arg[0] | arg[1] << 8);
  v->tgt_kind = MPM_NO_TARGET;
  v->tgt_wpt = MPM_NO_WPT;
  v->fit_idx[0] = v->fit_idx[1] = -1;
  v->fit_kind = 0;
  v->lightning_allowed = v->lightning_page = 0;
  v->cnfg_flags &= ~(0x800u | 0x20000u | 0x200000u);
  v->view_kind = 0;
  v->terr.terr_allowed = 0;
  v->cnfg_flags2 &= ~(0x1u | 0x2u | 0x4u);
  v->dsp_x = v->dsp_y = 0;
  v->dsp_w = static_cast<int16_t>(w);
  v->dsp_h = static_cast<int16_t>(h);
  v->main_w = v->dsp_w;
  v->main_h = v->dsp_h;
  v->pan_mode = 0;
  v->ptr_item = MPM_NO_WPT;
  v->terr.ch50_next = CH50_NEXT_GEOM;
  uint8_t ch50 = 0;
  const uint8_t ch50_dflt = 0;
  REG_read_or_dflt(TAG_CH50, &ch50, 1, &ch50_dflt);
  v->terr.ch50 = ch50;
  v->out_bm = GFX_bm{static_cast<uint8_t*>(mpm_rgn), static_cast<int16_t>(h), static_cast<int16_t>(w), 8, 0,
                     static_cast<uint16_t>(stride)};
  GFX_init_ctx(&v->out_ctx, &v->out_bm, 0);
  v->out_ctx.bg_color = v->out_ctx.fg_color = 0;
  v->drawn = 0;
  return MPM_DONE;
}

}  // extern "C"
