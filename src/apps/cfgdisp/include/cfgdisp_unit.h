// The unit configuration pages: what they share (the softkey rows and question numbers of the
// SET>ACTV / ACTV>SET transfer, and its one prompt and answer), and each page's data.
#pragma once
#include <cstdint>

#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_popup.h"

enum : uint8_t {
  CFG_UNIT_SK_SET_ACTV = 0,    // "SET>ACTV": the SET copy into the unit
  CFG_UNIT_SK_ACTV_SET = 1,    // "ACTV>SET": the unit's active settings into SET
  CFG_UNIT_Q_ACTV = 0,         // the question numbers most pages use
  CFG_UNIT_Q_COPY = 1,
  CFG_UNIT_ITEM_ALL = 11,      // the item of a unit's whole parameter set
  CFG_UNIT_ANS_OK = 1,
};
// The update period of a unit page that keeps no period of its own: three 66 ms ticks.
enum : uint32_t { CFG_UNIT_UPDATE_MS = 200 };

extern "C" {
// Softkey row 0 asks "Activate parameter settings?" with question q_actv, row 1 "Copy active
// settings?" with q_copy (kind 1: OK, CANCEL), and an update of the page is queued. Another row
// asks nothing and gives false.
bool cdp_pg_cnfg_prompt_set_actv(cdp_ctx* ctx, uint8_t row, uint8_t q_actv, uint8_t q_copy);
// The confirmation's answer (the current message): OK to q_actv asks the manager to set the SET
// copy of product's item into the unit (action 5, flag 0), OK to q_copy to take the unit's
// settings over (flag 1); either opens the PROGRESS page (kind 1). Any other answer, or a question
// the page did not ask, sends nothing and gives false.
bool cdp_pg_cnfg_answer_set_actv(cdp_ctx* ctx, uint8_t product, uint8_t item, uint8_t q_actv, uint8_t q_copy);
}

// ---- SYSTEM DATA PATH CONFIGURATION ----
// The five views in softkey order, the units the page counts and its table.
enum : uint32_t {
  CFG_DPATH_A429 = 0,
  CFG_DPATH_CAN = 1,
  CFG_DPATH_HSDB = 2,
  CFG_DPATH_RS232 = 3,
  CFG_DPATH_RS485 = 4,
  CFG_DPATH_VIEWS = 5,
  CFG_DPATH_BITS = 16,          // unit bits 0..15 of the present-unit set
  CFG_DPATH_ROUTES = 32,        // one expected route word per unit bit (registry 6311)
  CFG_DPATH_TAG_ROUTES = 6311,
  CFG_DPATH_NAME = 6,
  CFG_DPATH_LABEL = 15,
  CFG_DPATH_CONFIG = 14,
  CFG_DPATH_STATUS = 40,
  CFG_DPATH_VIS_ROWS = 21,
};

// The units present, in bit order: display units (bits 0..2), integrated avionics units (8, 9),
// data concentrators (12, 13), and every present bit 0..15.
struct cfg_dpath_units {
  uint8_t du[3], pxo[2], qun[2], all[CFG_DPATH_BITS];
  uint8_t n_du, n_pxo, n_qun, n_all;
};

// One row of the table, each text terminated.
struct cfg_dpath_row {
  char name[CFG_DPATH_NAME + 1];
  char label[CFG_DPATH_LABEL + 1];
  uint16_t lamp;
  char config[CFG_DPATH_CONFIG + 1];
  char status[CFG_DPATH_STATUS + 1];
};

// The page data.
struct cfg_dpath_data {
  uint8_t view;
  cdp_fld_list_state list;
  cfg_dpath_units units;
  uint32_t routes[CFG_DPATH_ROUTES];
  cfg_dpath_row row;
  char crsr_name[CFG_DPATH_NAME + 2];
  alignas(8) uint8_t fields[64];
};

extern "C" {
void cdp_pg_cnfg_dpath_hndlr(cdp_ctx* ctx);
// The units of a present-unit set.
void cfg_dpath_count(uint32_t present, cfg_dpath_units* out);
// The number of rows of a view (0 for another view).
uint16_t cfg_dpath_rows(const cfg_dpath_units* u, uint32_t view);
// Row index of a view: the defaults ("LRU", no label, lamp 33, "---", "---"), then the unit's
// channel with its configuration and status. False (defaults only) for a row outside the view.
bool cfg_dpath_fill(const cfg_dpath_units* u, uint32_t view, int32_t index, const uint32_t* routes,
                    cfg_dpath_row* out);
}

// ---- INPUTS CONFIGURATION (the attitude and air-data monitor) ----
enum : uint32_t {
  CFG_INPUTS_ITEMS = 15,        // per sensor, in the order of the monitor's rows
  CFG_INPUTS_ANGLES = 3,        // the first three are angles
};
// The values of both sensors: angles in radians (2 pi unread), the rest in stored units
// (9.9e24 unread).
struct cfg_inputs_data {
  float val[2][CFG_INPUTS_ITEMS];
  uint8_t vals_desc[CFG_INPUTS_ITEMS * 2 * 20 + 8];
  uint8_t caps_done;
};

// ---- S-TEC CONFIGURATION (the autopilot gains of both integrated avionics units) ----
enum : uint32_t {
  CFG_STEC_ITEM = 8,
  CFG_STEC_BLK = 16,
  CFG_STEC_FLDS = 2,            // PXO 1's SET pitch and roll
  CFG_STEC_IDLE = 0,
  CFG_STEC_WRITE_1 = 1,         // PXO 1's block to be written
  CFG_STEC_WRITE_2 = 2,         // PXO 2's block to be written once the manager is idle again
};
struct cfg_stec_blk {
  float pitch;                  // degrees per volt
  float roll;
  uint8_t rest[8];              // the unit's own, carried unchanged
};
static_assert(sizeof(cfg_stec_blk) == CFG_STEC_BLK);
struct cfg_stec_data {
  cfg_stec_blk set[2], active[2];   // PXO 1, PXO 2
  uint8_t active_ok[2];
  uint8_t shown[6];                 // PXO 1 ACTIVE pitch, roll, PXO 2 SET pitch, roll, ACTIVE pitch, roll
  uint8_t write;
  alignas(8) uint8_t fields[CFG_STEC_FLDS * 40 + 8];
  alignas(8) uint8_t vals_desc[6 * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_inputs_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_stec_hndlr(cdp_ctx* ctx);
// Reads the fifteen values of a sensor (0 first, 1 second) as the monitor shows them.
void cfg_inputs_read(uint32_t sensor, float out[CFG_INPUTS_ITEMS]);
}

// ---- HUX CONFIGURATION (the audio panels) ----
enum : uint32_t {
  CFG_HUX_REC = 64,
  CFG_HUX_LEVELS = 18,
  CFG_HUX_OPTIONS = 37,
  CFG_HUX_VIEW_LEVELS = 0,
  CFG_HUX_VIEW_OPTIONS = 1,
  CFG_HUX_FLD_UNIT = 0,
  CFG_HUX_FLDS = 1 + CFG_HUX_OPTIONS,
  CFG_HUX_SKEYS = 4,
  CFG_HUX_FTR_MUSIC = 60,       // the feature item that keeps the music options fixed
  CFG_HUX_NO_VALUE = 0x7FFFFFFF,
};
struct cfg_hux_data {
  uint8_t active[CFG_HUX_REC], set[CFG_HUX_REC];
  uint8_t active_ok;
  uint16_t active_lamp[CFG_HUX_OPTIONS], set_lamp[CFG_HUX_OPTIONS];
  int32_t active_lvl[CFG_HUX_LEVELS], set_lvl[CFG_HUX_LEVELS];
  uint8_t product;
  uint8_t skey_state[CFG_HUX_SKEYS];
  uint8_t view;
  uint16_t unit;                // the unit field's item
  uint16_t opt_txt[CFG_HUX_OPTIONS];   // the option fields' text ids
  alignas(8) uint8_t fields[CFG_HUX_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_hux_hndlr(cdp_ctx* ctx);
// The record's byte of level n (0..17) and option n (0..36).
uint32_t cfg_hux_level_ofs(uint32_t n);
uint32_t cfg_hux_option_ofs(uint32_t n);
}

// ---- WYK12 CONFIGURATION (the data link receiver) ----
enum : uint32_t {
  CFG_WYK_PRODUCT = 17,
  CFG_WYK_REC = 40,
  CFG_WYK_ACTV_REC = 19,
  CFG_WYK_ANTENNAS = 7,         // the last, "UNKNOWN", cannot be chosen
  CFG_WYK_ANT_MANUAL = 0,
  CFG_WYK_ANT_UNKNOWN = 6,
  CFG_WYK_PORTS = 3,
  CFG_WYK_FLD_ANT = 0,
  CFG_WYK_FLD_GAIN = 1,
  CFG_WYK_FLD_LOSS = 2,
  CFG_WYK_FLD_PORT = 3,         // ports 2, 3, 4
  CFG_WYK_FLDS = 6,
  CFG_WYK_Q_NOTICE = 0,
  CFG_WYK_Q_ACTV = 1,
  CFG_WYK_Q_COPY = 2,
  CFG_WYK_TASK = 44,
  CFG_WYK_TXT = 8,
  CFG_WYK_DIAGS = 5,
};
constexpr float CFG_WYK_GAIN_MIN = 22.0f, CFG_WYK_GAIN_MAX = 40.0f;
constexpr float CFG_WYK_LOSS_BELOW = 24.0f, CFG_WYK_LOSS_ABOVE = 14.0f;   // loss within gain - 24 .. gain - 14

// The radio status texts, audio radio first.
struct cfg_wyk_radio {
  char id[CFG_WYK_TXT + 1];
  char active[4];
  char signal[4];
  char diag[CFG_WYK_DIAGS][CFG_WYK_TXT + 1];
};
struct cfg_wyk_data {
  cfg_wyk_radio radio[2];
  uint16_t antenna;             // the antenna field's item
  float gain, loss;             // dB; 9.9e24 invalid
  float set_atten, actv_atten;  // dB
  uint16_t port[CFG_WYK_PORTS];     // SET: 0 disabled, 1 enabled
  uint16_t actv_port_txt[CFG_WYK_PORTS];
  uint8_t active_ok;
  uint8_t shown[4];             // ACTIVE attenuation and the three ACTIVE ports
  uint8_t skey_state[2];
  uint8_t ant_enabled[CFG_WYK_ANTENNAS];
  uint32_t ant_ids[CFG_WYK_ANTENNAS];
  uint8_t ant_tmplt[52];
  cfg_list_a_state ant_list;
  alignas(8) uint8_t fields[CFG_WYK_FLDS * 40 + 8];
  alignas(8) uint8_t atten_desc[2 * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_wyk12_hndlr(cdp_ctx* ctx);
// The cable loss after one knob message: 0.1 dB up for a positive step, down for a negative one,
// within gain - 24 .. gain - 14.
float cfg_wyk_step_loss(float loss, float gain, int8_t steps);
}

// ---- PYB CONFIGURATION (the air data computers) ----
enum : uint32_t {
  CFG_PYB_BLK = 160,
  CFG_PYB_NAME = 32,
  CFG_PYB_NAMES_MAX = 100,      // names held per list; a computer offering more shows these
  CFG_PYB_LIST_ACFT = 0,
  CFG_PYB_LIST_PROBE = 1,
  CFG_PYB_FLD_UNIT = 0,
  CFG_PYB_FLD_PROBE = 1,
  CFG_PYB_FLD_ACFT = 2,
  CFG_PYB_FLD_ALT_CORR = 3,
  CFG_PYB_FLD_SPD_CORR = 4,
  CFG_PYB_FLD_FILT = 5,         // the five filter values, in the order of CFG_PYB_FILT_TAGS
  CFG_PYB_FLDS = 10,
  CFG_PYB_FILTS = 5,
  CFG_PYB_LOAD_ACFT = 0,        // fetching aircraft names
  CFG_PYB_LOAD_PROBE = 1,       // fetching probe names
  CFG_PYB_LOAD_BLOCK = 2,       // waiting for the configuration block
  CFG_PYB_LOAD_DONE = 3,
  CFG_PYB_BLOCK_MS = 10000,
  CFG_PYB_REREAD_MS = 400,
  CFG_PYB_NAMES_MS = 1000,
  CFG_PYB_PAGE_MS = 500,
};
constexpr uint32_t CFG_PYB_FILT_TAGS[CFG_PYB_FILTS] = {6167, 6269, 6271, 6270, 6168};

struct cfg_pyb_list {
  uint16_t count, crnt, next;
  char names[CFG_PYB_NAMES_MAX][CFG_PYB_NAME + 1];
  uint8_t known[CFG_PYB_NAMES_MAX];
  const char* items[CFG_PYB_NAMES_MAX];
};
struct cfg_pyb_data {
  uint16_t unit_item;           // the unit field's item: computer #1 or #2
  uint8_t unit;
  uint8_t blk[CFG_PYB_BLK];
  float filt[CFG_PYB_FILTS];    // tags 6167, 6269 (seconds), 6271, 6270 (m/s), 6168 (seconds)
  float pyb_tc[2];              // the computer's airspeed and vertical-speed constants
  cdp_fld_spinner_state corr[2];    // altitude and airspeed error correction, 0 off, 1 on
  cfg_pyb_list list[2];
  uint8_t load;
  uint32_t limit;               // kernel milliseconds; 0 none
  alignas(8) uint8_t fields[CFG_PYB_FLDS * 40 + 8];
  alignas(8) uint8_t ro_desc[2 * 20 + 8];
};

extern "C" {
void cdp_pg_cnfg_pyb_hndlr(cdp_ctx* ctx);
// A filter value as ENT stores it: field f (0..4, the order of CFG_PYB_FILT_TAGS) limited by the
// others' current values.
float cfg_pyb_limit_filt(uint32_t f, float v, const float filt[CFG_PYB_FILTS]);
// Takes a name block (324 bytes) of a list whose next expected index is list->next: the names from
// its first index in, each at most 32 characters and ending at the block; false when the block
// is not the expected one.
bool cfg_pyb_take_names(cfg_pyb_list* list, const uint8_t* blk324);
}

// ---- ZOK CONFIGURATION (the inputs of the engine/airframe units) ----
enum : uint32_t {
  CFG_ZOK_BOARDS = 3,
  CFG_ZOK_KINDS = 8,
  CFG_ZOK_KIND_DIGITAL = 6,
  CFG_ZOK_KIND_DSCRT = 7,
  CFG_ZOK_MODELS = 3,
  CFG_ZOK_MODEL_NAME = 12,
  CFG_ZOK_MAX_INPUTS = 23,
  CFG_ZOK_FLDS = 20,
  CFG_ZOK_SKEYS = 19,
  CFG_ZOK_PARAMS = 8,             // param_1 .. param_6, filter, hysteresis
  CFG_ZOK_LAYOUT_ANLG = 0,
  CFG_ZOK_LAYOUT_ANNUN = 1,
  CFG_ZOK_LAYOUT_DGTL = 2,
  CFG_ZOK_LAYOUT_DSCRT = 3,
  CFG_ZOK_LAYOUT_DGTL_DSCRT = 4,  // a digital input configured as discrete
  CFG_ZOK_ITEM_ANLG = 5,          // the SET records' items and sizes
  CFG_ZOK_ITEM_ANNUN = 4,
  CFG_ZOK_ITEM_DGTL = 10,
  CFG_ZOK_ITEM_DSCRT = 3,
  CFG_ZOK_ITEM_TYPE = 22,         // the integrated avionics units' data-type assignment
  CFG_ZOK_REC_ANLG = 44,
  CFG_ZOK_REC_ANNUN = 3,
  CFG_ZOK_REC_DGTL = 36,
  CFG_ZOK_REC_DSCRT = 12,
  CFG_ZOK_SNSR_3RD = 5,
  CFG_ZOK_SNSR_DSCRT = 6,
  CFG_ZOK_DSCRT_TYPES = 457,
  CFG_ZOK_ANNUN_TYPES = 107,
  CFG_ZOK_FLD_UNIT = 0,
  CFG_ZOK_FLD_BOARD = 1,
  CFG_ZOK_FLD_INPUT = 2,
  CFG_ZOK_FLD_TYPE = 3,
  CFG_ZOK_FLD_SNSR = 4,
};
// The softkey rows.
enum : uint8_t {
  CFG_ZOK_SK_COPY = 8,
  CFG_ZOK_SK_VERIFY = 9,
  CFG_ZOK_SK_CHNL_SET_ACTV = 13,
  CFG_ZOK_SK_CHNL_ACTV_SET = 14,
  CFG_ZOK_SK_ALL_SET_ACTV = 16,
  CFG_ZOK_SK_ALL_ACTV_SET = 17,
};

// The key of one input's SET record: board, kind, position within the kind.
struct cfg_zok_key {
  uint8_t board, kind, pos;
};

// The page data. The list fields' states are item numbers (the last item of a list, "UNKNOWN",
// stands for a stored code that the list does not hold); the reals and the debounce times are
// the entry fields' own states.
struct cfg_zok_data {
  uint8_t unit, board, kind, layout, prev_layout;
  uint8_t model;                                  // row of the model table
  char model_name[CFG_ZOK_MODEL_NAME + 1];
  uint8_t board_enbl[CFG_ZOK_BOARDS];
  const char* board_txt[CFG_ZOK_BOARDS];
  char input_name[CFG_ZOK_MAX_INPUTS][5];
  const char* input_txt[CFG_ZOK_MAX_INPUTS];
  uint8_t input_cnt;
  uint16_t item[CFG_ZOK_FLDS];                    // list fields' items; fields 0..2 the choice
  float param[CFG_ZOK_PARAMS];
  int32_t dbnc[2];                                // active, inactive (ms)
  uint8_t set_rec[CFG_ZOK_REC_ANLG];              // the last SET record read, as the manager holds it
  uint8_t actv_ok;                                // the unit has reported this input
  char actv_txt[CFG_ZOK_FLDS][32];                // the ACTIVE column's texts by field row
  float value;                                    // the VALUE column (analog and digital)
  uint16_t glyph;                                 // the VALUE column (annunciator and discrete)
  // The data-type assignment being stored: the engine/airframe unit, its channel and the code.
  uint8_t asg_unit, asg_chan;
  uint16_t asg_code;
  uint8_t asg_waiting;                            // the product whose completion the page awaits
  uint8_t dt_pending, ls_pending;
  uint8_t skey_state[CFG_ZOK_SKEYS];
  alignas(8) uint8_t fields[CFG_ZOK_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_zok_anlg_hndlr(cdp_ctx* ctx);
// The model table's row of a reported model name (at most 12 characters); an empty or unknown
// name is the "ZOK 32".
uint32_t cfg_zok_model_of(const char* name);
// Whether a model has a board, and whether a board of it has inputs of a kind.
bool cfg_zok_model_has_board(uint32_t model, uint32_t board);
uint32_t cfg_zok_kind_count(uint32_t board, uint32_t kind);
// Whether some board of a model has inputs of a kind; the kind itself when it has, else the next
// one that has (after kind 7 kind 0).
bool cfg_zok_kind_usable(uint32_t model, uint32_t kind);
uint32_t cfg_zok_usable_kind(uint32_t model, uint32_t kind);
// The number of entries of a board's input list of a kind: the discrete kind leaves out the
// last discrete channels that the board's digital inputs take when they are set as discrete.
uint32_t cfg_zok_list_count(uint32_t board, uint32_t kind);
// The input number and channel of a key; false when the key names no input.
bool cfg_zok_key_input(const cfg_zok_key* key, uint8_t* input_no, uint8_t* chan);
// The discrete key of a digital input shown as discrete.
cfg_zok_key cfg_zok_dscrt_key(uint32_t board, uint32_t pos);
// The integrated avionics unit's product (6 or 7) that the data-type assignment goes to next,
// from the manager's current product and the units present.
uint8_t cfg_zok_asg_target(uint8_t current, uint32_t present);
}

// ---- ZOK STATUS (an engine/airframe unit's health and its inputs' data) ----
enum : uint32_t {
  CFG_ZOK_STAT_FLDS = 2,
  CFG_ZOK_STAT_FLD_UNIT = 0,
  CFG_ZOK_STAT_FLD_LIST = 1,
  CFG_ZOK_STAT_VIEW_MAIN = 0,     // views 1..8: input kind (view - 1)
  CFG_ZOK_STAT_SKEYS = 9,
  CFG_ZOK_STAT_GLYPHS = 12,
  CFG_ZOK_STAT_READINGS = 28,
  CFG_ZOK_STAT_HIDDEN_READING = 15,
  CFG_ZOK_STAT_ROW = 80,
};
// One row of a kind view: the input's name, its data type's name, the state glyph and the value
// (9.9e24 when it is not available).
struct cfg_zok_stat_row {
  char name[6];
  char type[CFG_ZOK_STAT_ROW];
  uint16_t glyph;
  float value;
};
struct cfg_zok_stat_data {
  uint8_t view;
  uint16_t unit;                                  // the unit list's item
  cdp_fld_list_state list;
  uint16_t glyph[CFG_ZOK_STAT_GLYPHS];
  float reading[CFG_ZOK_STAT_READINGS];
  uint8_t glyph_flag[CFG_ZOK_STAT_GLYPHS], reading_flag[CFG_ZOK_STAT_READINGS];
  char row_text[CFG_ZOK_STAT_ROW + 1];
  alignas(8) uint8_t fields[96];
};

extern "C" {
void cdp_pg_cnfg_zok_stat_hndlr(cdp_ctx* ctx);
// The twelve status glyphs from the unit's status word (all 33 when it has not reported).
void cfg_zok_stat_glyphs(bool reported, uint32_t word, uint16_t out[CFG_ZOK_STAT_GLYPHS]);
// The rows of a view: in a kind view every input of the kind on all three boards, whatever the
// model; 0 in the MAIN view.
uint32_t cfg_zok_stat_rows(uint32_t view);
// Row r of a kind view for a unit; false outside the view's rows.
bool cfg_zok_stat_row_of(uint32_t unit, uint32_t view, uint32_t r, cfg_zok_stat_row* out);
}

// ---- HSCM CALIBRATION (the offset of an engine/airframe unit's current-measuring inputs) ----
enum : uint32_t {
  CFG_HSCM_FLDS = 2,
  CFG_HSCM_FLD_UNIT = 0,
  CFG_HSCM_FLD_INPUT = 1,
  CFG_HSCM_INPUTS = 4,            // "1A" .. "4A" of the analog/current kind on I/O A
  CFG_HSCM_BOARD = 1,
  CFG_HSCM_KIND = 2,
  CFG_HSCM_OFS_PARAM_4 = 24,      // the offset of a "LINEAR" input
  CFG_HSCM_OFS_PARAM_6 = 32,      // the offset of a "3RD ORDER" input
  CFG_HSCM_NO_OFFSET = 7,         // a sensor type without an offset
  CFG_HSCM_Q_STORE = 0,
};
struct cfg_hscm_data {
  uint16_t unit, input;           // the lists' items
  uint8_t unit_enbl[3], input_enbl[CFG_HSCM_INPUTS];
  const char* input_txt[CFG_HSCM_INPUTS];
  char input_name[CFG_HSCM_INPUTS][6];
  uint16_t type_txt;
  uint8_t snsr;                   // 0 "LINEAR", 5 "3RD ORDER", 7 none
  float reported, offset, value, cal_offset, cal_value;
  uint8_t store_pending;
  uint8_t store_state;            // the "STORE" softkey: 0 selectable, 1 not
  alignas(8) uint8_t fields[80];
};

extern "C" {
void cdp_pg_cnfg_hscm_hndlr(cdp_ctx* ctx);
// The calibration of a value: offset -value and corrected value 0; both invalid (9.9e24) for an
// invalid value.
void cfg_hscm_calibrate(float value, float* cal_offset, float* cal_value);
}
