// The auxiliary display application of a primary flight display: small 306 x 222 windows (user
// timer, references, alerts, tuning, setup) opened by message, key or event over the primary
// display, on the display framework with its own page table, hooks and once-a-second timers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "afd_intf.h"
#include "cdp_main.h"
#include "sys_usr.h"

enum : uint32_t {
  AFD_PROC = 17,
  AFD_TASK = 1,
  AFD_TICK_MS = 125,
  AFD_POOL = 204804,
  AFD_WND_W = 306,
  AFD_WND_H = 222,
  AFD_PAGE_CNT = 25,
  AFD_GRP_CNT = 2,
  AFD_TITLE_SIZE = 43,
  AFD_WPT_NONE = 0x3FFFF,
  AFD_ALRT_TMR = 2107,
  AFD_AUD_TMR = 38,
  AFD_TAG_TMR = 2026,
  AFD_TAG_TMR_START = 2067,
};

// Messages and keys of the application level.
enum : uint16_t {
  AFD_OP_WND = 0x8013,
  AFD_OP_KEY_LOCK = 0x8036,
  AFD_OP_CRSR_MOVED = 0x8039,
  AFD_OP_LIST_CANCEL = 0x8044,
  AFD_OP_FLD_DONE = 0x8047,
  AFD_OP_ALRT = 0x8077,
  AFD_OP_PAGE_MENU = 0x804D,
  AFD_OP_TMR_KEY = 0x8085,
  AFD_KEY_DRCT = 28,
  AFD_KEY_MENU = 29,
  AFD_KEY_FPL = 30,
  AFD_KEY_PROC = 31,
  AFD_KEY_CLR = 32,
  AFD_KEY_ENT = 33,
  AFD_KEY_FMS_PRESS = 40,
  AFD_KEY_FMS_INNER = 56,
  AFD_KEY_FMS_OUTER = 57,
};

// Rows of the page table.
enum : uint32_t {
  AFD_ROW_DEMO = 0,
  AFD_ROW_NRST = 1,
  AFD_ROW_RADAR = 2,
  AFD_ROW_REFS = 3,
  AFD_ROW_DRCT = 6,
  AFD_ROW_LIST = 9,
  AFD_ROW_FPL = 10,
  AFD_ROW_LIST2 = 17,
  AFD_ROW_ALRT = 18,
  AFD_ROW_PAGE_MENU = 19,
  AFD_ROW_SETUP = 20,
  AFD_ROW_PROC = 21,
  AFD_ROW_APT_INFO = 22,
  AFD_ROW_WPT_SEL = 24,
};

// User timer modes (registry tag 2026).
enum : uint8_t { AFD_TMR_UP = 0, AFD_TMR_DOWN = 1, AFD_TMR_RESET = 2, AFD_TMR_STOPPED = 3 };

// One row of the page table.
struct afd_page_row {
  cdp_page_hndlr handler;
  uint8_t group;
  char title[AFD_TITLE_SIZE];
};
struct afd_grp_row {
  uint8_t group;
  uint8_t chptr;
  uint16_t title_txt;
};

// The state of the application level.
struct afd_app_state {
  uint8_t key_lock;
  uint8_t tmr_dir;   // the REFERENCES window's last direction: 0 up, 1 down
};

// The alerts window's rows and their state while it is open.
enum : uint32_t { AFD_ALRT_ROWS = 250, AFD_ALRT_REC = 86, AFD_ALRT_CLASS_FETCH_MAX = 2000 };
struct afd_alrt_row {
  uint8_t rec[AFD_ALRT_REC];   // the 84-byte alert record, then acknowledged and viewed bytes
  char name[18];
  char line1[52];
  char line2[52];
};
struct afd_alrt_data {
  uint8_t marks[AFD_ALRT_ROWS];
  uint8_t wraps[AFD_ALRT_ROWS];
  uint32_t first_view[AFD_ALRT_ROWS];
  uint16_t cnt;
  uint8_t ftr_frame;
  uint8_t frame_drawn;
  uint8_t sel;
  uint8_t top;
  afd_alrt_row rows[AFD_ALRT_ROWS];
};

// Field states of the windows drawn here, and what a window shows for no value.
enum : uint8_t { AFD_FLD_HIDDEN = 0, AFD_FLD_DISABLED = 2, AFD_FLD_ON = 3, AFD_CRSR_NONE = 255 };
constexpr float AFD_INVALID = 9.9e24f;

// The display backlight window's state: the three units' 8-byte backlight records, the row
// selectors (0 display, 1 keys), the field states, the row labels and the levels shown.
struct afd_bklt_data {
  uint8_t rec[3][8];
  uint8_t sel[3];
  uint8_t fld[9];
  uint8_t crsr;
  uint8_t pfd2_cnfg;
  char label[3][12];
  float shown[3];
};

// The ADF/DME TUNING window's state: units present (ADF1, ADF2, DME1, DME2) and valid, their
// records, a change waiting to be sent, field states, cursor, title and row labels; the edit
// position of each standby frequency text ("DDDD.D": 0..3, 5 the tenths) and whether the cursor
// is active on it.
struct afd_adf_dme_data {
  uint8_t present[4];
  uint8_t valid[4];
  afd_adf_rec adf[2];
  afd_dme_rec dme[2];
  uint8_t pending;
  uint8_t fld[8];
  uint8_t crsr;
  char title[16];
  char label[4][6];
  uint32_t last_chk;
  uint8_t edit_pos[2];
  uint8_t editing;
};

// The REFERENCES window: fields, bug rows and state.
enum : uint32_t {
  AFD_REF_BUGS = 30,
  AFD_REF_ROWS = 32,
  AFD_REF_FLDS = 8,
  AFD_REF_FLD_TIME = 0,
  AFD_REF_FLD_DIR = 1,
  AFD_REF_FLD_ACTION = 2,
  AFD_REF_FLD_BUGS = 3,
  AFD_REF_FLD_MIN_SRC = 4,
  AFD_REF_FLD_MIN_ALT = 5,
  AFD_REF_FLD_SETTING = 6,
  AFD_REF_FLD_FLT_ID = 7,
};
struct afd_ref_row {
  uint8_t header;   // a "TAKEOFF" or "LANDING" header row
  uint8_t bug;
  uint32_t flags;   // the bug's page flags
  char name[13];
  float dflt, min, max, value;   // stored speed unit
  uint8_t shown;
  int16_t prev, next;            // neighbouring bug rows, -1 none
  char marker;                   // '*' changed from its default
};
struct afd_refs_data {
  afd_ref_row rows[AFD_REF_ROWS];
  uint8_t cnt;
  uint8_t sel;
  uint8_t top;
  uint8_t crsr;
  int32_t tmr_value;
  char action[8];
  uint8_t running;
  uint8_t min_src;
  float min_baro, min_rad;   // m
  uint8_t flt_id_enbl;
  uint8_t flt_id_sent;
  uint32_t flt_id_xpdr;
  char flt_id[9];
};

// The RADAR TRIM window's state: the trims in degrees, the cursor, the configuration manager's
// state shown and the result of the last send (1 sent, 2 refused).
struct afd_radar_data {
  double pitch, roll;
  uint8_t crsr;
  uint8_t shown_state;
  uint8_t busy_seen;
  uint8_t last_sent;
  uint32_t busy_at;
};

// The DEMO SETUP PAGE window's state: the chosen section, field states and cursor.
enum : uint32_t { AFD_DEMO_FLDS = 21 };
struct afd_demo_data {
  uint8_t section;
  uint8_t fld[AFD_DEMO_FLDS];
  uint8_t crsr;
  uint8_t fail_unit;   // the failure unit's index in tag 2116
  float hdg_deg;       // HEADING: degrees 1..360 with the heading reference's variation
  uint8_t fail_grp;    // SIM FAIL GRP: the failure group 0..4
  uint8_t fail_place;  // SIM FAIL ITEM: the unit's place in its group
  uint8_t fail_state;  // SIM FAIL STATUS: the unit's failure byte (1 failed)
  uint32_t wpt;        // WAYPOINT: the waypoint whose position a choice makes the new position
};

// The NEAREST AIRPORTS window's state: the list within 200 NM (ids, distance m, bearing rad) and
// each row's texts.
enum : uint32_t { AFD_NRST_MAX = 25 };
struct afd_nrst_row {
  char ident[8];
  char rnwy[16];       // the runway that the airport's record names
  float len, wid;      // the longest runway's
  uint8_t surf;
};
struct afd_nrst_data {
  uint8_t cnt;
  uint8_t sel;
  uint8_t top;
  uint8_t info_open;
  uint32_t sel_apt;
  uint32_t ids[AFD_NRST_MAX];
  float dist[AFD_NRST_MAX], brg[AFD_NRST_MAX];
  afd_nrst_row rows[AFD_NRST_MAX];
};

extern "C" {
extern const afd_page_row afd_page_tbl[AFD_PAGE_CNT];
extern const afd_grp_row afd_grp_tbl[AFD_GRP_CNT];

void cdp_afd_main(void);
afd_app_state* afd_app(void);

// ---- application level ----
void afd_app_init(void);
void afd_start_app(void);
void afd_app_msg_hook(cdp_ctx* ctx);
void afd_app_key_hook(cdp_ctx* ctx);
// Opens the window when it is not on the page stack; else closes all windows and clears the
// AFD-on flag.
void afd_wnd_toggle(cdp_ctx* ctx, cdp_page_hndlr handler);
// Acknowledges the alert classes that the message's bytes 8..11 name and opens ALERTS.
void afd_alrt_wnd_open(cdp_ctx* ctx, int32_t move);
void afd_tmr_key(cdp_ctx* ctx);
void afd_usr_tmr_updt(cdp_ctx* ctx);

// ---- page list ----
void cdp_page_list_init_app(cdp_ctx* ctx);
void cdp_page_list_set_grp_crnt(cdp_page_hndlr handler);
cdp_page_hndlr afd_page_list_crnt(uint8_t group);
// The handler of a row; a row outside the table is a fatal report and gives null.
cdp_page_hndlr afd_row_hndlr(uint32_t row);
// The row of a handler, -1 when it is not in the table.
int32_t afd_hndlr_row(cdp_page_hndlr handler);
// The per-page settings: no page has a row.
int32_t afd_page_set_get(const cdp_page_inst* page);
int32_t afd_page_set_get2(const cdp_page_inst* page);
void afd_page_set_put2(const cdp_page_inst* page, int32_t v);

// ---- windows ----
// A window that is a page of the multi-function display: the page runs in this application's
// window, on the shared screen bitmap.
void afd_shared_wnd(cdp_ctx* ctx, cdp_page_hndlr page);
// The title windows of the rows whose window this build does not carry.
void afd_pg_title_hndlr(cdp_ctx* ctx);
// ADF/DME TUNING, a window without a row of the table.
void afd_pg_adf_dme_hndlr(cdp_ctx* ctx);
afd_adf_dme_data* afd_pg_adf_dme_data(void);
// A completed standby frequency entry of an ADF (Hz), rounded and limited, sent at the next update.
void afd_adf_dme_enter_freq(cdp_ctx* ctx, uint32_t unit, uint32_t hz);
void afd_pg_alrt_hndlr(cdp_ctx* ctx);
afd_alrt_data* afd_pg_alrt_data(void);
// Both passes over the acknowledged alerts into the rows, with their texts and wraps.
void afd_alrt_fill(afd_alrt_data* d);
// The style code of row n: 0x102F while its alert counts as current, else 0x1020.
uint16_t afd_alrt_row_style(uint32_t n);
void afd_pg_bklt_hndlr(cdp_ctx* ctx);
afd_bklt_data* afd_pg_bklt_data(void);
// The knob step of a backlight level (hundredths of a percent).
int32_t afd_bklt_step(int32_t level);
// The level after knob steps, rounded to the step and kept within 14..10000 (0..10000 for keys).
int32_t afd_bklt_knob(int32_t level, int32_t steps, bool key);
// A typed percentage as a level, rounded to its step and kept in range; -1 for no number.
int32_t afd_bklt_typed(const char* text, bool key);
// A typed level of the level field fld applied; the mode of the mode field fld chosen.
void afd_bklt_enter(cdp_ctx* ctx, uint8_t fld, const char* text);
void afd_bklt_set_mode(cdp_ctx* ctx, uint8_t fld, uint8_t mode);
void afd_pg_refs_hndlr(cdp_ctx* ctx);
afd_refs_data* afd_pg_refs_data(void);
// The minimums altitude (m) after knob steps: 1 ft steps on the radar altimeter below 200 ft,
// else 10 ft, radar values above 200.5 ft on whole tens of feet; an invalid value starts at
// 0 (BARO) or 200 ft (RAD ALT).
float afd_ref_min_knob(float value, uint8_t src, int8_t steps);
// After the row's bug was stored: the neighbours its flags push (raised: the following ones).
void afd_ref_push(afd_refs_data* d, uint32_t row, bool raised);
// The entry limits of the row's bug.
void afd_ref_limits(const afd_refs_data* d, uint32_t row, float* lo, float* hi);
void afd_refs_set_dir(afd_refs_data* d, uint8_t down);
void afd_refs_update(afd_refs_data* d);
void afd_refs_timer_action(cdp_ctx* ctx);
// A flight ID entered: sent to the selected transponder, the other one at the next update.
void afd_refs_enter_flt_id(afd_refs_data* d, const char* id);
bool afd_xpdr_send_flt_id(uint32_t xpdr, const char* id);
void afd_ref_init(bool reset);
void afd_ref_reset_bug(uint32_t i, bool reset);
void afd_ref_set_shown(uint32_t bug, uint8_t flag);
void afd_ref_set_value(uint32_t bug, float v);
uint8_t afd_ref_is_init(void);
// The reference values of the bugs (registry tags), with their defaults.
bool sys_get_bug_by_name(const char* name, SYS_bug_type* out);
bool sys_bug_gear_up(void);
bool sys_bug_chg_mark(uint32_t i, float value, float dflt);
uint8_t sys_bug_get_shown(uint32_t i);
float sys_bug_get_value(uint32_t i);
void afd_pg_radar_hndlr(cdp_ctx* ctx);
afd_radar_data* afd_pg_radar_data(void);
// The published VNV altitude as "FL" and three digits, or feet on tens with the feet glyph
// (at most 6 characters).
void afd_vnv_alt_text(float metres, bool flt_lvl, char* out, uint32_t size);
// The question of CLR on a leg's VNV altitude by its altitude kind, with the popup kind and reply
// id; false for a kind that gives the key to the field.
bool afd_vnv_prompt(uint8_t kind, bool published, float metres, bool flt_lvl, char* out, uint32_t size,
                    uint8_t* popup, uint8_t* reply);
void afd_pg_demo_hndlr(cdp_ctx* ctx);
// The PROCEDURES window (row 21).
void afd_pg_proc_hndlr(cdp_ctx* ctx);
afd_demo_data* afd_pg_demo_data(void);
// The fields of the chosen section shown, the others hidden; HEADING disabled unless the track
// mode is manual, DATE and TIME while the PC's date and time are used.
void afd_demo_fld_states(afd_demo_data* d);
void afd_demo_set_section(cdp_ctx* ctx, uint8_t section);
// A new position (radians): to the position task, the airspaces asked anew, stored.
void afd_demo_set_posn(double lat, double lon);
void afd_demo_set_pc_time(cdp_ctx* ctx, uint8_t on);
// A reference bug's row as REFERENCES shows it: name, whole knots ("___" for a value that is no
// speed), the changed marker and the shown flag.
void afd_ref_row_text(const afd_ref_row* r, char* out, uint32_t size);
// The failure group's unit list: the group of tag 2116's unit index, the unit at place, its byte.
void afd_demo_sel_fail_unit(afd_demo_data* d, uint8_t grp, uint8_t place);
// The value text that field fld shows beside its label; false for a field shown by label only.
bool afd_demo_value_text(const afd_demo_data* d, uint8_t fld, char* out, uint32_t size);
// A completed entry of field fld stored in its demo setting (track mode by its list position;
// the failure status in the chosen unit's byte); false for a field this build does not store.
bool afd_demo_store(cdp_ctx* ctx, uint8_t fld, double v);
void afd_pg_nrst_hndlr(cdp_ctx* ctx);
afd_nrst_data* afd_pg_nrst_data(void);
// Row n of the list: identifier, the named runway's designator, the longest runway's size.
void afd_nrst_fmt_row(afd_nrst_data* d, uint32_t n);
// Nearest list n of the proximity region with distance and bearing, at most 25 entries, those
// beyond 200 NM dropped from the end; empty without the region or a position.
void prx_intf_get_nrst_dist_brg(uint32_t list, afd_nrst_data* d);
// Pops one window and clears the AFD-on flag.
void afd_pop_wnd(cdp_ctx* ctx);
}
