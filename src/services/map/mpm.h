// The map task process (process 13): its three tasks, the process-wide state they share, the view
// table with its records and drawing slots, and the entries of the request task that the tests
// and the other modules of the process call.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gfx.h"
#include "mdb_tile.h"
#include "mem_pvg.h"
#include "tsk_usr.h"

enum : uint32_t {
  MPM_PROC = 13,
  MPM_TSK_MAIN = 34,   // "MPM_main": draws the views in the background
  MPM_TSK_CTRL = 33,   // "MPM_ctrl": the requests of the display applications
  MPM_TSK_PRX = 38,    // "PRX main": the proximity region
  MPM_MSG_SIZE = 148,
  MPM_PRX_MSG_SIZE = 36,
  MPM_RGN_SIZE = 0x100000,
  MPM_RGN_FLAGS = 13,
  MPM_VIEWS = 5,
  MPM_SLOTS = 2,
  MPM_NO_ID = 255,
  MPM_ALL_IDS = 254,
  MPM_CLASSES = 53,
  MPM_LBL_CLASSES = 24,
  MPM_RANGES = 29,
  MPM_RANGE_ALL = 28,     // a class range setting that shows the class at every range
  MPM_RANGE_DFLT = 29,    // a class range setting that stands for the class default
  MPM_EVNT_START = 0x10,
  MPM_EVNT_TICK = 0x1,
  MPM_EVNT_MSG = 0x2,
  MPM_ST_RUNNING = 5,
  MPM_SMPHR_GEOM = 32,
  MPM_SMPHR_MDB = 9,
  MPM_RESTART_MS = 30000,
  MPM_NO_WPT = 0x3FFFF,
  MPM_NO_TARGET = 0xFF,   // the target kind of a view without a target record
  MPM_TXT_PTR_LBL = 2741,
  MPM_SYM_PTR = 37,
  MPM_CTRL_CHNLS = 67,
  MPM_PROPS = 37,
  MPM_CTRL_ARGS_AT = 7,
  MPM_CTRL_IO_MAX = 140,
};

// Request codes of task 33.
enum : uint16_t {
  MPM_RQ_PTR_SYM = 0x8001,
  MPM_RQ_PROP = 0x8003,
  MPM_RQ_ITEM = 0x8004,
  MPM_RQ_CNFG = 0x8005,
  MPM_RQ_CTRL = 0x8006,
  MPM_RQ_CLOSE = 0x8007,
  MPM_RQ_REFRESH = 0x8008,
  MPM_RQ_OPEN = 0x8009,
  MPM_RQ_DRAW = 0x800A,   // the drawing task's own message
  MPM_RQ_FTR_ATTR = 0x800B,
  MPM_RQ_RGN_INFO = 0x800C,
  MPM_RQ_TILE_REF = 0x800D,
  MPM_RQ_DB_NAME = 0x800E,
  MPM_RQ_TILE_NEXT = 0x800F,
  MPM_RQ_ATTR24 = 0x8010,
  MPM_RQ_RGN25_DATES = 0x8011,
  MPM_RQ_ATTR_KIND = 0x8012,
};

// Results of the view requests and channels.
enum : uint8_t { MPM_DONE = 0, MPM_NO_VIEW_RSLT = 1, MPM_REFUSED = 3 };

// The projection record, also the stored content of registry tag 2007.
#pragma pack(push, 1)
struct mpm_prj {
  uint8_t finest_bits;
  uint8_t wraps;
  uint8_t rsvd0[2];
  int32_t north, east, south, west;
  int16_t rot_deg;
  uint8_t rsvd1[2];
  int32_t ctr_lat, ctr_lon;
  uint8_t detail_bits;
  uint8_t rsvd2;
  int16_t rot_sin, rot_cos;
  int16_t ctr_y, ctr_x;
  int16_t lat_to_x, lat_to_y;
  uint8_t lat_shift;
  uint8_t rsvd3;
  int16_t lon_to_x, lon_to_y;
  uint8_t lon_shift;
  uint8_t rsvd4;
  uint8_t range_idx;
  uint8_t range_ofst;
  int32_t rotation;
  int32_t lat_per_px, lon_per_px;
  float lat_per_px_f, lon_per_px_f;
};
static_assert(sizeof(mpm_prj) == 76);
static_assert(offsetof(mpm_prj, ctr_lat) == 24 && offsetof(mpm_prj, detail_bits) == 32);
static_assert(offsetof(mpm_prj, range_idx) == 54 && offsetof(mpm_prj, lat_per_px) == 60);

// The view's terrain block (property 29): the traffic and terrain overlay flags from the
// terrain-overlay-allowed flag on, the terrain settings and the channel-57 record.
struct mpm_terr_blk {
  uint8_t terr_allowed;
  uint8_t terr_on;         // tag 3068
  uint8_t terr_page;
  uint8_t sttng_3160;
  uint8_t layout_kind2;    // tag 3060
  int16_t tdb_status;      // tag 3139
  uint8_t sttng_3069;
  uint8_t sttng_3070;
  uint8_t ch50;            // tag 9082
  uint8_t ch50_next;
  uint8_t ch57[8];         // tags 3074 and 3177 in its first two bytes
  uint8_t redraw_wanted;
  int16_t trk_vec_len;
};
static_assert(sizeof(mpm_terr_blk) == 22);
#pragma pack(pop)

// An entry of a view's map-area list: the draw level (tiles of one level are drawn together) and
// the map tile index; an empty entry holds level 255 and index 0xFFFF.
struct mpm_area_ent {
  uint8_t level;
  uint8_t unused;
  uint16_t tile;
};

// One view record (process memory, cleared when the view is opened or closed).
struct mpm_view {
  uint8_t drawn;
  uint8_t auto_zoom;
  uint8_t sttng_3066;
  uint8_t range_changed;
  int32_t az_upper, az_lower;   // minutes, tags 3183 and 3184
  int32_t az_hold;              // minutes, tag 3188
  uint8_t az_suspend;
  uint8_t sttng_3180;
  int16_t db_area_id;
  uint8_t tgt_kind;
  uint32_t tgt_wpt;
  uint8_t tgt_rec[20];
  int16_t site_idx;
  uint8_t redraw_state;
  int16_t map_area_id;
  uint8_t ptr_flag, sym_family;
  int32_t ch33[4];
  uint8_t lbl_colour;
  uint32_t cls_mask[2];
  uint8_t north_up_forced;
  uint8_t fit_sites[48];
  uint8_t fit_wpt[140];
  int8_t fit_idx[2];
  uint8_t fit_kind;
  uint8_t sttng_3071;
  int32_t sttng_3072;
  uint8_t pan_moved;
  uint8_t enabled;
  uint8_t after_enabled;
  GFX_bm out_bm;
  GFX_ctx out_ctx;
  uint8_t lightning_allowed, lightning_on, layout_kind1, sttng_3062;
  uint8_t lightning_page;
  mpm_prj prj;
  uint8_t orient, orient_eff;
  uint8_t chk_orient_eff, chk_posn_valid;   // what the last update check saw
  uint8_t slot;
  int16_t ptr_sx, ptr_sy;
  int32_t ptr_lat, ptr_lon;
  uint8_t ptr_item_data[24];   // the map-pointer item data (property 21)
  int16_t pan_x, pan_y;
  uint8_t recentre;
  int16_t main_w, main_h;      // the main pixel counts (channel 3)
  uint16_t ptr_sym;
  int16_t dsp_x, dsp_y, dsp_w, dsp_h;
  int16_t last_dsp_x, last_dsp_y;   // the display origin of the last drawing or composition
  uint8_t ptr_info;
  int32_t ptr_tgt[2];
  uint8_t line_rqst[52];
  uint8_t ptr_moved;
  uint8_t coverage;
  uint8_t range_max;
  uint8_t sttng_3067;
  uint8_t edge_margin, range_min;
  uint8_t sttng_3075, sttng_3142;
  uint8_t new_drawing;
  uint8_t id;
  int16_t prj_h, prj_w;
  uint8_t pan_mode;
  uint8_t lbl_size[MPM_LBL_CLASSES];
  uint8_t cls_range[MPM_CLASSES];
  uint8_t rte_rec[24];          // route display record: mode first (channel 40)
  uint32_t rte_id;
  int8_t declutter;
  uint8_t ch43;
  uint8_t ptr_active;
  uint8_t view_kind;
  uint32_t ptr_item;
  uint32_t ptr_asp;              // airspace under the pointer, of the last search (0x3FFFF none)
  char ptr_lbl[32];
  uint16_t ptr_lbl_txt, ptr_lbl_sym;
  uint8_t trfc_allowed, sttng_3064, trfc_on, trfc_page, cnfg_always;
  mpm_terr_blk terr;
  uint32_t cnfg_flags, cnfg_flags2;   // the configure words as last given
  uint8_t sttng_3076, nexrad, cell_move, dl_lightning;   // tags 3076, 3149, 3150, 3151
  uint8_t rte_sel[3];
  // Projection inputs and outputs (mpm_utl).
  float range_tbl[MPM_RANGES];   // metres per pixel by range index
  float scale;                   // metres per pixel of the current range
  float anchor_tbl[MPM_RANGES];  // metres from the anchor to the picture's top edge by range index
  int32_t corner_brg[4];         // bearings of the picture's corners from the anchor, semicircles
  float nav_spd;                 // navigation speed, m/s
  uint8_t alt_size;              // the scale rule takes the alternate pixel count (main_w)
  int32_t rot_last;              // the last rotation angle recorded for view kinds 1 to 3
  uint32_t own_pt;               // own-aircraft point: x in the low 16 bits, y in the high 16
  int16_t anchor_x, anchor_y;
  // The map tile the view draws from (mpm_utl_tile).
  mdb_tile_ctx tile_ctx;
  // The terrain alert's automatic range (mpm_rng): it chose the range; it is latched until the
  // alert state changes.
  uint8_t terr_ar_active, terr_ar_latched;
  // The map tiles the view draws, in draw order (mpm_view_area).
  mpm_area_ent areas[4];
  uint16_t area_cnt;
  // The type filter of the feature pass being drawn (mpm_mdb_ftr).
  uint16_t ftr_types[125];
  uint32_t ftr_masks[125];
  // The aviation-data layer (mpm_avd): the airway tables overflowed in the last drawing.
  uint8_t awy_overflow;
  // The map pointer's margins inside the view (mpm_disp): left, top, right, bottom.
  int16_t ptr_margin[4];
  // The route's screen segments that route labels keep clear of, collected while seg_collect is
  // set (x0, y0, x1, y1 each), and the route's waypoints (mpm_gc_line).
  uint8_t seg_collect;
  uint8_t seg_cnt;
  int16_t segs[200][4];
  uint8_t wpt_cnt;
  uint32_t wpts[100];
  // The route layer (mpm_rte): the stored positions are drawn instead of the navigation task's
  // while set; the OBS course of the last drawing (radians).
  uint8_t rte_alt_posn;
  float obs_crs;
  // The data-link weather layer (mpm_xm_wx): the pointer highlight record (kind, up to four
  // items with their product, the pointed county warning), the area and restriction hit lists
  // of the last pointer tests, and the width the legend took.
  uint8_t wx_hl_kind;
  int16_t wx_hl_idx[4];
  uint8_t wx_hl_src[4];
  int16_t wx_county;
  int16_t wx_hits[4];
  uint8_t wx_hit_cnt;
  uint16_t tfr_hits[4];
  uint8_t tfr_hit_cnt;
  int16_t wx_lgnd_w;
  // The track vector of the last update check (mpm_trk_vec): its length in metres, its end point
  // and whether it is shown.
  float trk_vec_m;
  int32_t trk_vec_lat, trk_vec_lon;
  uint8_t trk_vec_flag;
};

// The view table: five records, their in-use flags and owner keys, each slot's current view.
struct mpm_view_tbl {
  mpm_view views[MPM_VIEWS];
  uint8_t in_use[MPM_VIEWS];
  uint32_t owner[MPM_VIEWS];
  uint8_t slot_view[MPM_SLOTS];
};

extern "C" {
// ---- process-wide state (mpm_init) ----
extern mpm_view_tbl mpm_view_tbl_g;
extern volatile uint8_t mpm_main_busy;
extern volatile uint8_t mpm_ctrl_busy;
extern uint8_t mpm_view_closed_flag;   // a view was closed (read by the terrain auto-range)
extern void* mpm_rgn;   // the map region's data once mapped
extern const mem_usr_share_desc mpm_rgn_desc;

void mpm_lib_init(void);
// The aviation database state of the map process: the header cache, the client libraries' view
// of the header, its name tables and the airspace index's table counts.
void mpm_adb_init(void);
// The map process's first work: the kernel's dynamic-link service, then the start-up.
void mpm_proc_start(void);
void mpm_init(void);
void mpm_start_main(void);
void mpm_start_ctrl(void);
void mpm_main_restart(void);
// Sets mpm_ctrl_busy and restarts the drawing task when it is busy; mpm_ctrl_done clears it and
// sends the drawing task a redraw event when a view is still pending.
void mpm_ctrl_hold_main(void);
void mpm_ctrl_done(void);

// ---- the tasks ----
void mpm_ctrl_main_task(void);
void mpm_main_task(void);
void prx_main_task(void);

// ---- views (mpm_view) ----
int32_t mpm_view_find(uint8_t id);   // entry index, or -1 when no open view has the id
mpm_view* mpm_view_get(uint8_t id);
mpm_view* mpm_view_next(uint8_t id);
uint8_t mpm_view_open(uint8_t slot, uint8_t client, uint32_t owner, uint8_t* id);
uint8_t mpm_view_close(uint8_t id);
uint8_t mpm_view_close_owner(uint32_t owner);
uint8_t mpm_view_close_rqst(uint8_t id);
uint8_t mpm_view_config(uint32_t flags, uint32_t flags2, uint8_t id);
uint8_t mpm_view_set_geometry(mpm_view* v, const uint8_t* arg);
void mpm_view_recompute_ranges(mpm_view* v);

// ---- stored settings (mpm_view_sttng) ----
struct mpm_class_row {
  uint8_t dflt, for_dflt;
  int8_t declutter;
};
extern const mpm_class_row mpm_class_settings[MPM_CLASSES];
extern const uint8_t mpm_lbl_size_dflt[MPM_LBL_CLASSES];
extern const mpm_prj mpm_prj_dflt;
void mpm_view_load_settings(mpm_view* v);
void mpm_view_save_settings(mpm_view* v);
// Registry tag of a feature class's range setting or of a label class's size; 0 when none.
uint32_t mpm_class_tag(uint32_t cls);
uint32_t mpm_lbl_tag(uint32_t cls);
// Writes a single setting only when it differs from the stored one (or cannot be read).
void mpm_store_if_changed(uint32_t tag, const void* v, uint32_t size);

// ---- request task (mpm_ctrl) ----
// Serves one message of len bytes from a sender: the reply data into rply (room MPM_CTRL_IO_MAX
// or more), its length into *rply_len and the result word into *result; false for a plain
// message that gets no reply.
bool mpm_ctrl_serve(const uint8_t* msg, uint32_t len, uint32_t sender, uint8_t* rply, uint32_t* rply_len,
                    int32_t* result);
// Tells the request task that the reply of the last request from the sender never reached it.
void mpm_ctrl_reply_lost(uint32_t sender);
// One pass of the region watch (event 0x1).
void mpm_rgn_watch_tick(void);
// The request task's handling of its own events (0x200.. 0x2000).
void mpm_ctrl_events(uint32_t bits);
uint8_t mpm_refresh(uint8_t cause);
// Restarts the request task's start state (first tick, region statuses).
void mpm_ctrl_reset(void);
// Redraw requests so far (the drawing task draws nothing yet: they are counted).
uint32_t mpm_rdrw_count(void);
uint32_t mpm_db_reloads(void);

// ---- properties and channels (mpm_prop, mpm_chnl) ----
uint8_t mpm_view_property(uint8_t type, uint8_t id, uint8_t* out, uint32_t* size);
uint8_t mpm_view_control(uint16_t chnl, uint8_t id, uint8_t* io);
void mpm_pointer_symbol_all(uint8_t variant);
void mpm_rdrw_rqst(mpm_view* v);
}
