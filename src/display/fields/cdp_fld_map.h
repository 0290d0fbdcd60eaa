// The map view field (type 67): a window of the page that shows one view of the map task, the
// page's map state and view block, the globals that the task's map fields share, and the
// operations through which pages drive the view.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_map_desc {
  uint32_t type;
  int16_t w, h;
  uint8_t opts;  // 0x10 cursor selection posts 0x804B; 0x20 a frame around the window
  uint8_t slot;  // map slot 0 or 1
  uint8_t rsvd[2];
};
// The request 0x8043 with the waypoint picked at the cursor, queued at the back of the own queue;
// the whole pointer to the field state and the opening page travel with it.
struct cdp_fld_map_pick_msg {
  uint16_t op;
  uint16_t zero;
  uint32_t zero2;
  uint32_t id;
  uint32_t rsvd;
  void* state;
  uint32_t opener;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_map_desc) == 12 && offsetof(cdp_fld_map_desc, opts) == 8);
static_assert(offsetof(cdp_fld_map_pick_msg, id) == 8 && offsetof(cdp_fld_map_pick_msg, state) == 16 &&
              sizeof(cdp_fld_map_pick_msg) == 28);

// The view block: allocated from the task's pool at the first open, kept for the page's life.
struct cdp_fld_map_view {
  int16_t view_cls;
  uint8_t size_var;
  uint8_t frame_pend;
  uint8_t flags;  // bit 0 page covered, bit 1 stale
  int16_t view_cls2;
  uint8_t kind_copy;
  uint8_t loading;
  uint8_t active;
  uint8_t pan_pend;
  uint8_t focus_mode;
  uint8_t seq;    // 255: none
  int16_t rng_box_ofs;
  uint32_t focus_data[5];  // sub-kind word, 4 identity words (the id second)
  uint32_t saved_lyrs;
  int32_t saved_detail;
  uint32_t last_rte_wpt;
  uint32_t lyrs;
  int32_t detail;
  uint32_t last_rte_leg;
  uint8_t focus_kind;
  uint8_t focus_rec[20];
  uint8_t fails;       // opens in a row that did not bring the view up
  uint32_t failed_at;  // kernel clock of the last of them
};

// The map field state, owned by the page.
struct cdp_fld_map_state {
  uint8_t kind;        // bits 0-3 layer preset; 0x20 copy the window into the page's cut-out
  uint8_t rte_mode;
  uint8_t rte_leg;
  uint8_t rte_part;
  uint8_t obj_focus;
  uint8_t rsvd;
  uint8_t view_opt;
  uint8_t slot;
  uint8_t marker_on;
  uint8_t rnwy;
  uint8_t rte_idx;
  uint8_t view_id;     // 255: none
  uint8_t svc_lvl;
  cdp_fld_map_view* view;
  int32_t marker[2];
  uint32_t focus_word;
  uint32_t wpt_id;
  uint32_t focus_prm[3];
  uint8_t proc_rec[24];
  uint8_t pan_mode;
  int32_t crsr[2];     // INT_MAX: unknown
  int16_t crsr_px[2];
  uint8_t rng_idx;
  int8_t dclt;
  uint8_t rte_rec[48];
  uint8_t wpt_rec[140];
  uint8_t crsr_obj[24];  // kind, 3 bytes, sub-kind, 3 bytes, 4 identity words
  int32_t ref_pt[2];
  uint8_t rte_part_opt;
};

enum : uint32_t {
  CDP_MAP_SLOTS = 2,
  CDP_MAP_PAN_STEPS = 10,
  CDP_MAP_NO_VIEW = 255,
  CDP_MAP_PAN_END_MS = 60000,
  CDP_MAP_KIND_COPY_WND = 0x20,
  CDP_MAP_OPT_WPT_804B = 0x10,
  CDP_MAP_OPT_FRAME = 0x20,
  CDP_MAP_FLAG_COVERED = 0x1,
  CDP_MAP_FLAG_STALE = 0x2,
};

enum : uint16_t {
  CDP_MAP_EV_NEW_RNG = 0x8005,
  CDP_MAP_EV_REDRAW = 0x8006,
  CDP_MAP_EV_CLOSE = 0x8019,
  CDP_MAP_EV_COVERED = 0x8040,
  CDP_MAP_EV_PICK = 0x8042,
  CDP_MAP_EV_PICKED = 0x8043,
  CDP_MAP_EV_MENU = 0x8047,
  CDP_MAP_EV_CRSR_OBJ = 0x8048,
  CDP_MAP_EV_LOADING = 0x8049,
  CDP_MAP_EV_LEGEND = 0x804A,
  CDP_MAP_EV_NO_PRE = 0x8052,
};

// The globals of the task's map fields.
struct cdp_fld_map_globals {
  uint8_t slot_cnt[CDP_MAP_SLOTS];
  uint8_t pan_steps[CDP_MAP_PAN_STEPS];
  uint8_t pan_owner;
  uint32_t pan_time;  // 0: no pan timer
  uint8_t fit_active;
  uint8_t saved_rng;
  uint8_t marker_state;
};

extern "C" {
extern cdp_fld_map_globals cdp_fld_map_g;
// The application's start: slot counters cleared, the pan step table filled, no fit.
void cdp_fld_map_init(void);
// Whether one of the task's map fields has a view of the map task open.
bool cdp_fld_map_any_view(void);
uint32_t cdp_fld_map_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);

// ---- page operations ----
bool cdp_fld_map_is_panning(cdp_ctx* ctx, const cdp_fld_map_state* st);
void cdp_fld_map_set_rng3(cdp_ctx* ctx, cdp_fld_map_state* st);
void cdp_fld_map_refresh(cdp_ctx* ctx, cdp_fld_map_state* st);
void cdp_fld_map_dclt_step(cdp_ctx* ctx, const void* unused, cdp_fld_map_state* st);
void cdp_fld_map_set_ch47(cdp_fld_map_state* st, uint8_t v);
void cdp_fld_map_set_ch48(cdp_fld_map_state* st, uint8_t v);
void cdp_fld_map_set_ch50(cdp_fld_map_state* st, uint8_t v);
void cdp_fld_map_set_ch51(cdp_fld_map_state* st, uint8_t v);
void cdp_fld_map_chk_view(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st, uint8_t pan);
void cdp_fld_map_close_view(cdp_ctx* ctx, const cdp_fld_map_desc* d, const uint32_t* pos, cdp_fld_map_state* st);
void cdp_fld_map_menu(cdp_ctx* ctx, cdp_fld_map_state* st);
void cdp_fld_map_obj_focus(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st);
void cdp_fld_map_rvw_menu(cdp_ctx* ctx, const cdp_fld_map_desc* d, cdp_fld_map_state* st);
void cdp_fld_map_crt_wpt(cdp_ctx* ctx, cdp_fld_map_state* st, const char* name);
void cdp_fld_map_sua_info(cdp_ctx* ctx, cdp_fld_map_state* st);
// ---- initialisers and content operations ----
void cdp_fld_map_init_apt(cdp_fld_map_state* st, uint32_t apt, uint8_t rwy);
void cdp_fld_map_init_rte_disp(cdp_fld_map_state* st, const uint8_t* rte);
void cdp_fld_map_init_nrst(cdp_fld_map_state* st);
void cdp_fld_map_init_proc(cdp_fld_map_state* st, const uint8_t* proc24);
void cdp_fld_map_init_rte_part(cdp_fld_map_state* st, uint8_t rte, uint8_t part, uint8_t leg);
void cdp_fld_map_init_k10(cdp_fld_map_state* st);
void cdp_fld_map_init_k11(cdp_fld_map_state* st);
void cdp_fld_map_init_k12(cdp_fld_map_state* st);
void cdp_fld_map_init_wpt(cdp_fld_map_state* st, uint32_t id);
void cdp_fld_map_init_mrkr(cdp_fld_map_state* st, uint32_t id);
void cdp_fld_map_set_apt(cdp_ctx* ctx, cdp_fld_map_state* st, uint32_t apt, uint8_t rwy);
void cdp_fld_map_set_rte_part(cdp_fld_map_state* st, uint8_t rte, uint8_t part, uint8_t leg, uint8_t force);
void cdp_fld_map_set_ref_pt(cdp_ctx* ctx, cdp_fld_map_state* st, int32_t lat, int32_t lon);
void cdp_fld_map_set_sel_wpt(cdp_ctx* ctx, cdp_fld_map_state* st, uint32_t id, uint8_t mrkr, uint8_t force);
void cdp_fld_map_set_focus_wpt(cdp_ctx* ctx, cdp_fld_map_state* st, uint32_t id);
void cdp_fld_map_set_mrkr(cdp_ctx* ctx, cdp_fld_map_state* st, const int32_t* posn, uint8_t on);
void cdp_fld_map_set_rte_disp(cdp_ctx* ctx, cdp_fld_map_state* st, const uint8_t* rec48, uint8_t mode);
void cdp_fld_map_set_wpt_disp(cdp_ctx* ctx, cdp_fld_map_state* st, const uint8_t* rec140, uint8_t mode);
void cdp_fld_map_set_focus_id(cdp_ctx* ctx, cdp_fld_map_state* st, uint32_t id);
void cdp_fld_map_set_proc(cdp_fld_map_state* st, const uint8_t* rec24);
// True when the field's view block exists, is active and is current in its slot.
bool cdp_fld_map_is_current(const cdp_fld_map_state* st);
}
