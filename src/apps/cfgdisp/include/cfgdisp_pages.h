// The system pages of configuration mode (SYSTEM STATUS, SYSTEM CONFIGURATION, TIME
// CONFIGURATION, SYSTEM SETUP, SYSTEM AUDIO, CDU STATUS), the units they show, the common close and draw handlers of the configuration
// pages, the page drawing helpers they share and the client calls they make.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_main.h"

enum : uint32_t {
  CFG_SYS_UNIT_CNT = 9,
  CFG_UNIT_ROWS = 82,
  CFG_UNIT_ROW_SIZE = 132,
  CFG_UNIT_NAME_MAX = 25,
  CFG_DB_ROWS = 9,
  CFG_DB_TEXT = 48,
  CFG_MANIFEST_TAG = 6120,
  CFG_MANIFEST_SIZE = 744,
  CFG_MANIFEST_HDR = 24,
  CFG_MANIFEST_ENTS = 30,
  CFG_MANIFEST_ENT = 24,
  CFG_UNLOCK_KEYS = 4,
  CFG_TIME_INVALID = 0x7FFFFFFF,
};

// Indicator colour codes: bits 0-4 foreground, 5-9 background palette index.
enum : uint16_t { CFG_IND_ON = 165, CFG_IND_OFF = 33, CFG_IND_FAIL = 264 };

// One of the nine units of the system pages: its label and its LRU bit.
struct cfg_sys_unit {
  const char* label;
  uint32_t bit;
};

#pragma pack(push, 1)
// A unit row of SYSTEM STATUS: the unit information record, then the slot, name and status.
struct cfg_unit_row {
  char pn[16];
  char ver[8];
  char prod[12];
  char desc[28];
  char copyright[32];
  char serial[12];
  uint32_t model;
  uint32_t funcs;
  uint8_t slot;
  uint8_t rsvd;
  uint16_t name_txt;
  char status[8];
  uint8_t rsvd2[4];
};
// The unit manifest (registry tag 6120): the system's part number and version, then 30 units.
struct cfg_manifest_ent {
  char pn[16];
  char ver[8];
};
struct cfg_manifest {
  char sys_pn[16];
  char sys_ver[8];
  cfg_manifest_ent ent[CFG_MANIFEST_ENTS];
};
#pragma pack(pop)
static_assert(sizeof(cfg_unit_row) == CFG_UNIT_ROW_SIZE);
static_assert(offsetof(cfg_unit_row, copyright) == 64 && offsetof(cfg_unit_row, serial) == 96);
static_assert(offsetof(cfg_unit_row, model) == 108 && offsetof(cfg_unit_row, funcs) == 112);
static_assert(offsetof(cfg_unit_row, slot) == 116 && offsetof(cfg_unit_row, name_txt) == 118);
static_assert(offsetof(cfg_unit_row, status) == 120);
static_assert(sizeof(cfg_manifest) == CFG_MANIFEST_SIZE);

// The DATA values of the selected unit (texts, each terminated).
struct cfg_unit_vals {
  char pn[17], ver[9], prod[13], desc[29], copyright[33], serial[11], status[9];
  char model[12], funcs[12];
};

// SYSTEM STATUS page data.
struct cfg_sys_sts_data {
  cfg_unit_row rows[CFG_UNIT_ROWS];
  uint16_t count;
  uint8_t listed;         // units were listed at the last update
  uint8_t db_shown;       // the nine database rows are shown
  uint8_t full_redraw;
  uint16_t ind[CFG_SYS_UNIT_CNT];
  uint16_t keys[CFG_UNLOCK_KEYS];   // the last four plain key codes, newest last
  uint8_t key_cnt;
  cfg_unit_vals vals;
  char db_text[CFG_DB_ROWS][CFG_DB_TEXT];
  cdp_fld_list_state list;
  char list_item[CFG_UNIT_NAME_MAX + 1];
  uint8_t fields[64];     // the registered field list: the unit list and its row template
};

// SYSTEM CONFIGURATION page data.
struct cfg_system_data {
  uint16_t state[CFG_SYS_UNIT_CNT];
  uint8_t full_redraw;
  cdp_fld_lbl_state lbl[CFG_SYS_UNIT_CNT];   // the toggles' texts
  uint8_t fields[CFG_SYS_UNIT_CNT * 20 + 4];
};

// TIME CONFIGURATION page data: the day's start and the time of day (CFG_TIME_INVALID both when
// the system date and time are not valid).
struct cfg_time_data {
  int32_t date;
  int32_t time;
  uint8_t fields[40];
};

// The list settings of SYSTEM SETUP, in the order of its fields.
enum : uint32_t {
  CFG_SETUP_TIME_FMT,
  CFG_SETUP_NAV_ANGLE,
  CFG_SETUP_DIS_SPD,
  CFG_SETUP_ALT_VS,
  CFG_SETUP_TEMP,
  CFG_SETUP_FUEL,
  CFG_SETUP_WEIGHT,
  CFG_SETUP_POSN,
  CFG_SETUP_FUEL_TYPE,
  CFG_SETUP_VOICE,
  CFG_SETUP_FD_ACTIVE,
  CFG_SETUP_FD_ALLOWED,
  CFG_SETUP_FIELD_1,
  CFG_SETUP_CDI = CFG_SETUP_FIELD_1 + 4,
  CFG_SETUP_SPACING,
  CFG_SETUP_SURFACE,
  CFG_SETUP_LISTS,
  CFG_SETUP_MIN_LEN = CFG_SETUP_LISTS,   // the number entries after the lists
  CFG_SETUP_TIME_OFST,
  CFG_SETUP_BARO_ALT,
  CFG_SETUP_SUA_BUF,
  CFG_SETUP_ARVL_DIST,
  CFG_SETUP_BARO_ON,                      // the on/off fields
  CFG_SETUP_SUA_GRP,                      // the eight airspace groups
  CFG_SETUP_ARVL_ON = CFG_SETUP_SUA_GRP + 8,
  CFG_SETUP_CDI_SYNC,
  CFG_SETUP_BARO_SYNC,
  CFG_SETUP_FLDS,
  CFG_SETUP_NUMS = CFG_SETUP_BARO_ON - CFG_SETUP_MIN_LEN,
  CFG_SETUP_TOGGLES = CFG_SETUP_FLDS - CFG_SETUP_BARO_ON,
  CFG_SETUP_SUA_GRPS = 8,
  CFG_SETUP_GRP_NAME = 25,
  CFG_SETUP_BAR_FIELDS = 4,
  CFG_SETUP_OPTS_MAX = 16,
  CFG_SETUP_LOAD_MS = 1000,
};

// SYSTEM SETUP page data: each list's index among its offered options (their count when the
// current value is none of them), which options the airframe offers, the option texts the list fields show, and the fuel-type propagation (step 0
// idle, 1..4 the unit being sent to).
struct cfg_setup_data {
  uint16_t index[CFG_SETUP_LISTS];        // into the offered options
  uint8_t offer[CFG_SETUP_LISTS][CFG_SETUP_OPTS_MAX];   // the offered options' table indexes
  uint8_t offer_cnt[CFG_SETUP_LISTS];
  uint8_t role;                           // the availability bit of this display's role
  const char* texts[CFG_SETUP_LISTS][CFG_SETUP_OPTS_MAX + 1];
  uint8_t nav_angle;
  uint8_t cdi;
  uint8_t prop_step;
  uint8_t prop_sent;
  uint8_t prop_type;
  uint32_t prop_ms;
  float min_len;          // metres
  float time_ofst_h;      // hours
  float baro_alt, sua_buf, arvl_dist;   // metres
  uint8_t on[CFG_SETUP_TOGGLES];        // the on/off fields' values, in field order
  uint8_t sua_cnt;        // airspace groups shown
  uint8_t arvl_shown, sync_shown;
  float mag_var;          // degrees; 9.9e24 not shown
  uint8_t var_keep;       // updates the shown variation is kept after a change of the angle
  uint8_t loading;        // settings or a profile are loading: no keys
  uint32_t load_ms;
  cdp_fld_lbl_state tgl[CFG_SETUP_TOGGLES];
  char grp_name[CFG_SETUP_SUA_GRPS][CFG_SETUP_GRP_NAME + 1];
  alignas(8) uint8_t fields[CFG_SETUP_LISTS * 32 + CFG_SETUP_NUMS * 36 + CFG_SETUP_TOGGLES * 20 + 8];
};

// The fields of SYSTEM AUDIO.
enum : uint32_t {
  CFG_AUD_MSGS = 50,
  CFG_AUD_CLIPS = 124,
  CFG_AUD_TAWS_ROWS = 13,
  CFG_AUD_FLD_MSG = 0,
  CFG_AUD_FLD_VOICE,
  CFG_AUD_FLD_CLIP1,
  CFG_AUD_FLD_CLIP2,
  CFG_AUD_FLD_ATTEN1,                      // the two test attenuations, 0..63
  CFG_AUD_FLD_ATTEN2,
  CFG_AUD_FLD_PLAY,
  CFG_AUD_FLD_TEST,
  CFG_AUD_FLD_STOP,
  CFG_AUD_FLD_TONE,                        // the three alerter tones
  CFG_AUD_FLD_TAWS = CFG_AUD_FLD_TONE + 3,  // the thirteen phrase variants
  CFG_AUD_FLDS = CFG_AUD_FLD_TAWS + CFG_AUD_TAWS_ROWS,
};

// Places of SYSTEM AUDIO: the clips' boxes (the second from x 512, both 474 wide), each clip's
// test attenuation label, which in the label font needs 166 columns and so starts 8 left of the
// second column's texts to end a few blank columns before its entry at x 448 or 940, and the
// entry's width, room for "63" that keeps its box inside the second clip's box.
enum : int16_t {
  CFG_AUD_CLIP2_BOX_X = 512,
  CFG_AUD_CLIP_BOX_W = 474,
  CFG_AUD_ATTEN_LBL_X1 = 276,
  CFG_AUD_ATTEN_LBL_X2 = 768,
  CFG_AUD_ATTEN_W = 40,
};

// SYSTEM AUDIO page data: each list's item (a clip above 123 shows item 124 for 255, else 125),
// the message entry's numbers, the test attenuations and whether the TAWS rows show.
struct cfg_audio_data {
  uint16_t index[CFG_AUD_FLDS];
  cdp_fld_lbl_state btn[3];
  const char* clip_texts[CFG_AUD_CLIPS + 2];
  const char* taws_texts[CFG_AUD_TAWS_ROWS][2];
  uint8_t entry_ok;
  uint8_t atten[2], test_atten[2];
  int32_t test_ent[2];   // the test attenuations' entry fields
  uint16_t play_cnt[2];
  uint8_t priority;
  uint16_t msg_play_cnt;
  uint32_t timeout;
  uint8_t taws_shown;
  uint16_t fld_ofs[CFG_AUD_FLDS];
  alignas(8) uint8_t fields[CFG_AUD_FLDS * 36 + 8];
};

// The self-tests of CDU STATUS, in the order of their indicators, and its six list fields (data
// type and inverted flag of PFD 1, PFD 2, MFD 1).
enum : uint32_t {
  CFG_CDU_RAM,
  CFG_CDU_XILINX,
  CFG_CDU_BASEMAP,
  CFG_CDU_ETHR_1,
  CFG_CDU_ETHR_2,
  CFG_CDU_ETHR_3,
  CFG_CDU_ETHR_4,
  CFG_CDU_RS232_1,
  CFG_CDU_RS232_2,
  CFG_CDU_IRDA,
  CFG_CDU_EEPROM,
  CFG_CDU_ARINC_1,
  CFG_CDU_ARINC_2,
  CFG_CDU_TESTS,
  CFG_CDU_FLDS = 6,
  CFG_CDU_TYPES = 458,
};

// CDU STATUS page data: the indicators, whether the loopbacks may run, the device test of the
// next update (0 none, 1 EEPROM, 2 and 3 the ARINC 429 channels), the rows' active data types
// (457 none) and inverted flags, and the list fields' items.
struct cfg_cdu_data {
  uint16_t ind[CFG_CDU_TESTS];
  uint8_t lpbk_ok;
  uint8_t dev_test;
  uint8_t row_ok[3];
  uint16_t active_type[3];
  uint8_t active_inv[3];
  uint16_t index[CFG_CDU_FLDS];
  const char* type_texts[CFG_CDU_TYPES];
  alignas(8) uint8_t fields[CFG_CDU_FLDS * 32 + 8];
};

// LIGHTING CONFIGURATION: the seven units (three display units, then the four remote units), its
// fifteen fields, the point selectors' items and the sources.
enum : uint32_t {
  CFG_LGHT_UNITS = 7,
  CFG_LGHT_DSPL_UNITS = 3,
  CFG_LGHT_FLD_UNIT = 0,
  CFG_LGHT_FLD_SRC = 1,        // + 8 for the key (backlight) channel, as the next four
  CFG_LGHT_FLD_RESP = 2,
  CFG_LGHT_FLD_MIN = 3,
  CFG_LGHT_FLD_GAIN = 4,
  CFG_LGHT_FLD_PT = 5,
  CFG_LGHT_FLD_OFST = 6,
  CFG_LGHT_FLD_OVRD = 7,
  CFG_LGHT_FLD_PHOTO_PT = 8,
  CFG_LGHT_KEY_OFS = 8,
  CFG_LGHT_FLDS = 15,
  CFG_LGHT_PT_NONE = 0,
  CFG_LGHT_PT_ALL = 5,
  CFG_LGHT_SRC_PHOTO = 0,
  CFG_LGHT_SRCS = 9,
  CFG_LGHT_DSPL_REC = 48,
  CFG_LGHT_RMT_REC = 44,
  CFG_LGHT_ITEM = 15,
  CFG_LGHT_WAIT_MS = 1000,
};
// The request cycle of a remote unit.
enum : uint8_t {
  CFG_LGHT_RQ_IDLE = 0,
  CFG_LGHT_RQ_ASK = 1,
  CFG_LGHT_RQ_WRITE = 2,
  CFG_LGHT_RQ_ACTIVE = 3,
  CFG_LGHT_RQ_SET = 4,
  CFG_LGHT_RQ_WAIT = 5,
};

#pragma pack(push, 1)
// One channel of the display-unit lighting record.
struct cfg_lght_chnl {
  uint16_t min;            // hundredths of a percent
  uint8_t curve[8];        // x1, y1 .. x4, y4 in percent, with a lighting-bus source
  uint8_t resp_time;       // 0..9
  uint8_t source;          // 0 photocell, 1..8 the lighting buses
  uint8_t photo_curve[8];  // with the photocell
  int16_t photo_ovrd;      // hundredths of a percent
  uint8_t pad[2];
};
#pragma pack(pop)
static_assert(sizeof(cfg_lght_chnl) * 2 == CFG_LGHT_DSPL_REC);
static_assert(offsetof(cfg_lght_chnl, photo_ovrd) == 20);

// The live values of a unit, hundredths of a percent.
struct cfg_lght_rdng {
  uint8_t valid;
  uint8_t ovrd;            // the photocell curve is in use on the display channel
  int32_t out[2], in[2];
  int32_t photo;
};

// LIGHTING CONFIGURATION page data.
struct cfg_lght_data {
  uint8_t unit;                          // the chosen row
  uint8_t aud_idx;                       // its audio-panel lighting output: 0, 1; 2 none
  uint8_t enbl[CFG_LGHT_UNITS];
  cfg_lght_chnl rec[2];                  // the edit copy, display channel first
  uint16_t index[CFG_LGHT_FLDS];         // the list fields' items
  int32_t resp[2];
  float min[2], ovrd, gain[2], ofst[2];  // percent, gain as a factor
  cfg_lght_rdng rdng;
  // A remote unit: the request cycle, its wait, the changed mark, the active record.
  uint8_t rq_state, rq_next, changed, active_ok, first_active;
  uint32_t rq_ms;
  uint8_t active[CFG_LGHT_RMT_REC];
  uint16_t status_txt;                   // 0 none
  uint8_t status_shown;
  uint8_t knob_flag;
  uint8_t skip_read;                     // a display unit's next update keeps the edit copy
  uint8_t last_sel;
  uint16_t unit_txt[CFG_LGHT_UNITS];
  alignas(8) uint8_t fields[CFG_LGHT_FLDS * 40 + 8];
};

extern "C" {
extern const cfg_sys_unit cfg_sys_units[CFG_SYS_UNIT_CNT];

// The page handlers.
void cdp_pg_cnfg_sys_sts_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_system_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_time_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_sys_setup_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_audio_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_cdu_sts_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_lght_hndlr(cdp_ctx* ctx);
// The curve editor: moves point pt (0..3) or all four (4) of a curve by dx, dy percent within
// their limits; falling: the key channel's photocell curve, whose last point falls.
void cfg_lght_move_pts(uint8_t curve[8], uint32_t pt, int32_t dx, int32_t dy, bool falling);
// The number of Ethernet ports of this unit; a device self-test {kind 1 ARINC 429 channel, kind 3
// EEPROM}: 0 passed, -15 for another kind.
uint32_t hwm_usr_ethr_port_cnt(void);
// The number of remote-control output registers (5 when registers 8 to 11 exist, else 1).
uint32_t hwm_usr_reg_cnt(void);
int32_t hwm_usr_test_dev(uint32_t kind, uint32_t unit);
// The alert voice (registry 3138; 1, female, when unreadable).
uint8_t cfg_aud_voice(void);

// The manifest entries of a sorted unit list: each part number and version once, blank part
// numbers left out, at most 30; the header is left as it is. The number of entries.
uint32_t cfg_sys_sts_manifest(const cfg_unit_row* rows, uint16_t count, cfg_manifest* m);

// The common close (softkey backlight off) and draw (full redraw, update posted at the front)
// handlers of the configuration pages; both leave the message handled.
void cdp_pg_close_hndlr(cdp_ctx* ctx);
void cdp_pg_redraw_hndlr(cdp_ctx* ctx);
// Marks the message handled and does nothing else.
void cdp_pg_swallow_hndlr(cdp_ctx* ctx);
// The key handler of list pages: with a field selected the inner knob is taken as the outer
// knob; unless already handled the key goes to the selected field.
void cdp_pg_list_key_hndlr(cdp_ctx* ctx);

// The units online: those on the high-speed data bus and this display itself.
uint32_t cfg_sys_lrus_online(void);
// The nine indicator states of a unit bit set.
void cfg_sys_states_of(uint32_t bits, uint16_t* states);

// ---- page drawing helpers ----
// A text at (x, y) in a field style (start, centre or end aligned by the style).
void cfg_pg_draw_text(cdp_ctx* ctx, int16_t x, int16_t y, uint32_t style, const char* text, int16_t box_w);
// A titled box: the outline and its caption over the top edge.
void cfg_pg_draw_box(cdp_ctx* ctx, int16_t x, int16_t y, int16_t w, int16_t h, const char* caption);
// A 12 x 12 indicator in a colour code.
void cfg_pg_draw_ind(cdp_ctx* ctx, int16_t x, int16_t y, uint16_t code);
// Clears the page's window to the page colour.
void cfg_pg_clear(cdp_ctx* ctx);

// ---- the unlock sequence of the in-air lockout (a setting; none: never unlocks) ----
// Sets the sequence from its setting text, four decimal key codes separated by ','; any other
// text leaves no sequence. The text is never logged.
void cdp_cnfg_set_unlock_seq(const char* text);
// The sequence; false when there is none.
bool cdp_cnfg_get_unlock_seq(uint16_t out[CFG_UNLOCK_KEYS]);

// ---- client calls of these pages ----
// Resource text id of the name of product-data slot j (0..81); 0xFFFF when there is none.
uint16_t iop_get_unit_name_txt(uint32_t slot);
// The product-data slot of display unit index 0, 1, 2 (74, 73, 75); another index is reported
// and gives 0.
uint32_t iohub_cdu_unit_to_prod_slot(int32_t unit);
// The date-time word of a UTC date and time in seconds since 1990-01-01: year in bits 52-63,
// month 48-51, day 43-47, hour 38-42, minute 32-37, second 26-31.
uint64_t iohub_c_utc_date_time_word(uint32_t seconds);
// The weight unit (registry 3163) and its setter (at most 46, with the change notice).
uint8_t SYS_get_wght_units(void);
void SYS_set_wght_units(uint8_t code);
// The code of MFD data-bar field n (0..3) stored in registry 3040 + n; n above 3 is reported.
void usr_set_set_data_bar(uint32_t n, uint8_t code);
// Baro transition alert on/off (registry 3192) and its altitude in metres (registry 3193).
uint8_t usr_set_get_baro_alrt(void);
float usr_set_get_baro_alt(void);
void usr_set_set_baro_alrt(uint8_t on);
void usr_set_set_baro_alt(float metres);
// The nearest-airport criteria (surface 0..3, minimum runway length 0..7620.093 m; else nothing
// is sent) and the airspace alerts (eight group flags, altitude buffer 0..10000 m) to the
// proximity task.
uint32_t prx_intf_set_nrst_crit(uint8_t surface, float min_len);
uint32_t prx_intf_set_sua_alrt(const uint8_t* groups8, float buffer);
// CDI synchronisation on/off (registry 3190); baro synchronisation on/off as message 0x8061 to
// task 11.
void usr_set_set_cdi_sync(uint8_t on);
uint32_t usr_set_set_baro_sync(uint8_t on);
// The arrival alert (on/off, distance in metres) as navigation request 0x8004.
uint32_t nav_intf_set_arvl_alrt(uint8_t on, float metres);
// The number of airspace groups of the aviation database (at most 8 are shown).
uint32_t ADB_get_sua_group_cnt(void);
// Phrase variant (0 or 1) of terrain-awareness aural alert n (1..13): bit n of registry tag 6193;
// its setter stores the tag with its backup; the aural message of alert n in its variant (50 for
// alert 0 and alerts above 13).
uint8_t iop_aud_taws_get_var(uint32_t alert);
void iop_aud_taws_set_var(uint32_t alert, uint8_t variant);
uint32_t iop_aud_taws_msg_of(uint32_t alert);
// Test-plays message n in voice v with the two clips' attenuations: message 0x801E {slot,
// attenuation 1, attenuation 2} to I/O process B; a message without a slot is reported.
void iop_aud_msg_test(uint32_t n, uint32_t voice, uint8_t atten1, uint8_t atten2);
// Sends that word as packet 5 (8 bytes, low half first) to I/O process C, then requests the
// packet from every unit.
void iohub_c_set_utc_date_time(uint32_t seconds);
}
