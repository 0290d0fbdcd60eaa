// The maintenance and test pages of configuration mode (MAINTENANCE LOG, MANIFEST CONFIGURATION,
// REMOTE STATUS and the display's fault log), their page data and the client calls they make.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mon_log_intf.h"

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_variants.h"
#include "iop_prod_info.h"
#include "utl_rpt.h"

enum : uint32_t {
  CFG_LOG_SECTIONS = 8,
  CFG_LOG_REC_SIZE = 64,
  CFG_LOG_VALS = 10,
  CFG_LOG_DETAIL = 200,
  CFG_LOG_ROW_TEXT = 100,
  CFG_LOG_ROW_LIMIT = 65535,
  CFG_LOG_CLEAR_MS = 10000,
  CFG_LOG_SECT_TAG = 6261,
  CFG_FLT_RECS = 100,
  CFG_FLT_TAG = 7000,
  CFG_FLT_LINE = 100,
  CFG_FLT_TRACE_MAX = 64,
  CFG_FLT_PATH_MAX = 128,
};

// MAINTENANCE LOG page data.
struct cnfg_log_page {
  uint32_t clear_ms;                    // when the confirmed clear began; 0 none in progress
  char detail[CFG_LOG_DETAIL + 1];      // the selected record's data points
  uint8_t saving;                       // the file system holds unwritten data
  cdp_fld_list_state list;
  uint8_t section;
  uint32_t capacity;                    // of the current section
  uint32_t capacities[CFG_LOG_SECTIONS];
  char row_text[CFG_LOG_ROW_TEXT + 1];
  alignas(8) uint8_t fields[64];
};

enum : uint32_t {
  CFG_FM_ENTRIES = 200,
  CFG_FM_ATTR = 12,
  CFG_FM_NAME = 40,
  CFG_FM_PATH = 128,
  CFG_FM_COPY = 168,
  CFG_FM_VOL = 40,
  CFG_FM_ROW_TEXT = 90,
};

// A FILE MANAGER entry: attribute text, name and the directory record's words at 8, 12, 16
// (size low and high, time).
struct cfg_fm_entry {
  char attr[CFG_FM_ATTR];
  char name[CFG_FM_NAME];
  uint32_t vals[3];
};

// FILE MANAGER page data.
struct file_mngr_page {
  char paste_dst[CFG_FM_COPY + 1];
  char copy_src[CFG_FM_COPY + 1];
  char target[CFG_FM_COPY + 1];
  uint8_t q_pending;
  char volume[CFG_FM_VOL + 1];
  char path[CFG_FM_PATH + 1];
  cfg_fm_entry ents[CFG_FM_ENTRIES];
  uint32_t count;
  cdp_fld_list_state list;
  char row_text[CFG_FM_ROW_TEXT + 1];
  uint8_t mode;
  uint8_t copy_chosen;
  uint8_t crsr_on_folder;
  uint8_t skey_state[6];
  alignas(8) uint8_t fields[64];
};

enum : uint32_t { CFG_MAN_ROW_TEXT = 40, CFG_MAN_EDIT = 16 };

// MANIFEST CONFIGURATION page data: the manifest, the list, the column of the cursor (0 part
// number, 1 version); the edit of that cell is the page's entry (edit position -128: none).
struct cfg_manifest_page {
  cfg_manifest m;
  cdp_fld_list_state list;
  char row_text[CFG_MAN_ROW_TEXT + 1];
  uint8_t col;
  alignas(8) uint8_t fields[64];
};

enum : uint32_t { CFG_ETH_PORTS = 4, CFG_ETH_WORDS = 24, CFG_BUS_WORDS = 107 };

// ETHERNET TEST page data: the chosen port (the port list's item), the unit's port count, the
// stored-counters view and the counters shown.
struct cfg_eth_page {
  uint16_t port;
  uint8_t port_cnt;
  uint8_t nonvol;
  uint32_t eth[CFG_ETH_WORDS];
  uint32_t bus[CFG_BUS_WORDS];
  alignas(8) uint8_t fields[64];
};

enum : uint32_t { CFG_DIAG_ROW_TEXT = 60, CFG_DIAG_REGS = 19, CFG_DIAG_STACK = 25, CFG_DIAG_DETAIL = 64 };

// DIAGNOSTICS: the x of the labels TASK, FAULT, POWER SECS and SW VERSION under the exceptions
// list, and of their values, which stand 13 right of the first column's 127 so that their boxes
// leave the widest label ("POWER SECS", "SW VERSION" in the label font) whole.
enum : int16_t { CFG_DIAG_LBL_X = 32, CFG_DIAG_VAL_X = 140 };

// DIAGNOSTICS page data: the valid records (index and code, in record order), the exception list
// and the right-hand list (CPU trace or stack dump) with its words, the selected record's detail
// lines, registers, task, fault, power seconds and software version, and the power-on
// statistics (cycles, hours, highest, lowest and mean temperature).
struct cfg_diag_page {
  uint8_t idx[CFG_FLT_RECS];
  int32_t code[CFG_FLT_RECS];
  uint32_t count;
  cdp_fld_list_state elist, rlist;
  char erow[CFG_DIAG_ROW_TEXT + 1], rrow[CFG_DIAG_ROW_TEXT + 1];
  uint8_t stack;      // the right-hand list shows the stack dump
  uint8_t reload;     // the log is read at the next update
  uint32_t rhs[CFG_FLT_TRACE_MAX];
  uint8_t rhs_cnt;
  char detail[4][CFG_DIAG_DETAIL];
  uint32_t regs[CFG_DIAG_REGS];
  char task[24], fault[12], secs[16], ver[12];
  int32_t stats[5];
  alignas(8) uint8_t fields[96];
};

enum : uint32_t { CFG_RMT_ROWS = 4, CFG_RMT_KEYSTK = 38, CFG_RMT_FYB_KEYS = 4, CFG_RMT_TRV_KEYS = 13 };

// A link line of REMOTE STATUS: the display unit and its channel, each with its colour code.
struct cfg_rmt_line {
  char unit[6];
  char chnl[7];
  uint16_t unit_clr, chnl_clr;
};

// REMOTE STATUS page data: the unit shown (the unit list's item) and which units are linked, the
// two link lines, the unit's information record, the CONFIG, FAIL and stuck-key colours, the
// stuck-key line and the key indicators.
struct cfg_rmt_page {
  uint16_t row;
  uint8_t enabled[CFG_RMT_ROWS];
  cfg_rmt_line lines[2];
  iop_prod_info info;
  uint16_t cnfg_clr, fail_clr, keystk_clr;
  char keystk[CFG_RMT_KEYSTK + 120];
  uint16_t keys[CFG_RMT_TRV_KEYS];
  alignas(8) uint8_t fields[64];
};

enum : uint32_t { CFG_TERM_UNITS = 8, CFG_TERM_TEXT = 8000, CFG_TERM_COLS = 80, CFG_TERM_LINES = 8000, CFG_TERM_CMD = 10 };

// A line of the diagnostic text: where it starts and its length (its newline left out).
struct cfg_term_line {
  uint16_t at, len;
};

// The diagnostic text of the terminal and its lines: one per task, beside the page's own data
// (the task's page pool is small).
struct cfg_term_text {
  char text[CFG_TERM_TEXT + 1];
  cfg_term_line lines[CFG_TERM_LINES];
};

// DIAGNOSTICS TERMINAL page data: the chosen unit (the unit list's item), the command entry, the
// freeze flag, where the cursor is (0 unit list, 1 command, 2 output) and the line count.
struct cfg_term_page {
  uint16_t unit;
  char cmd[CFG_TERM_CMD + 1];   // the command entry's text
  uint8_t frozen;
  uint8_t focus;
  uint32_t line_cnt;
  cdp_fld_list_state list;
  char row_text[CFG_TERM_COLS + 1];
  alignas(8) uint8_t fields[96];
  cfg_pg_menu menu;   // the page menu: the seven actions in softkey order
};

// VIDEO TEST page data: the source list's item and the video field's state.
// VIDEO TEST's settings in the order of its entries: brightness, contrast, saturation (0..100),
// then video x, width, y and height (-2000..2000).
enum : uint32_t { CFG_VID_LEVELS = 3, CFG_VID_ENTRIES = 7, CFG_VID_LEVEL_MAX = 100, CFG_VID_GEOM_MAX = 2000 };
struct cfg_vid_page {
  uint16_t src, std;
  int32_t ent[CFG_VID_ENTRIES];
  cfg_video_state video;
  alignas(8) uint8_t fields[352];
};

// The self-tests of KEY TEST, in the order of their indicators.
enum : uint32_t {
  CFG_KEY_ETHR_1,
  CFG_KEY_RS232_1 = CFG_KEY_ETHR_1 + 4,
  CFG_KEY_RS232_2,
  CFG_KEY_IRDA,
  CFG_KEY_CARD_1,
  CFG_KEY_CARD_2,
  CFG_KEY_A429_1,
  CFG_KEY_A429_2,
  CFG_KEY_EEPROM,
  CFG_KEY_SDRAM,
  CFG_KEY_CAPS,
  CFG_KEY_TESTS,
  CFG_KEY_SHAPES = 81,
  CFG_KEY_ADC = 19,
};

// KEY TEST page data: the three outputs (analog outputs 0, 2, 3) and the output under the cursor
// (-1 none), the CCFT and key-light flags, the readings, the indicators, the test cycle (0 tests
// off, 1, then 2 and 3), the card tests' last runs, the discrete inputs and the remote
// indicator, and the key-picture states (0 absent, 1 not yet used, 2 used).
struct cfg_key_page {
  uint16_t out[3];
  int8_t crsr;   // CFG_KEY_CRSR_*, -1 none
  uint8_t ccft_on, key_on;
  uint8_t manual;    // 1: the outputs are set by this page
  uint8_t bklt[8];   // this display's backlight record: display level, mode, key level, mode
  uint16_t lvl_on[3];   // an output's level before it was switched off
  int16_t adc[CFG_KEY_ADC];
  uint16_t ind[CFG_KEY_TESTS];
  uint8_t cycle;
  uint32_t card_ms[2];
  uint8_t card_run[2];
  uint16_t dscrt[11];
  uint16_t remote;
  uint8_t shape[CFG_KEY_SHAPES];
};

// KEY TEST's cursor: the three output entries and the five buttons.
enum : int8_t {
  CFG_KEY_CRSR_DUTY = 0, CFG_KEY_CRSR_CRNT = 1, CFG_KEY_CRSR_KEY = 2, CFG_KEY_CRSR_PWM = 3, CFG_KEY_CRSR_CCFT = 4,
  CFG_KEY_CRSR_KEY_BKLT = 5, CFG_KEY_CRSR_REINIT = 6, CFG_KEY_CRSR_REMOTE = 7, CFG_KEY_CRSR_CNT = 8,
};

enum : uint32_t { CFG_OEM_STATUS = 80 };

// OEM DIAGNOSTICS page data: the frame window (height, width, bits, pitch), its top offset and x,
// the configuration-mode flag, a message or question waiting for its answer, the capture state
// (0 idle, 1 save, 2 ask to synchronise, 3 done), the status text and whether it shows, and the
// times of the open, the last window request, the last key 40 and the last frame copied.
struct oem_diag_page {
  uint16_t h, w;
  uint32_t bpp, pitch;
  uint16_t top, x;
  uint8_t cnfg, busy, capture, status_shown, asked, copied, key40;
  uint32_t open_ms, rqst_ms, key40_ms, frame_ms, copied_at;
  char status[CFG_OEM_STATUS + 1];
};

// One line of a fault-record report: the writer gets its user word, the text and its length.
typedef void (*hwm_fil_line_fn)(void* user, const char* line, uint32_t len);

extern "C" {
void cdp_pg_cnfg_log_hndlr(cdp_ctx* ctx);
void cdp_pg_file_mngr_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_manifest_hndlr(cdp_ctx* ctx);
void cdp_pg_test_ethernet_hndlr(cdp_ctx* ctx);
void cdp_pg_test_diag_hndlr(cdp_ctx* ctx);
void cdp_pg_rmt_sts_hndlr(cdp_ctx* ctx);
void cdp_pg_cnfg_term_hndlr(cdp_ctx* ctx);
void cdp_pg_test_video_hndlr(cdp_ctx* ctx);
void cdp_pg_test_key_hndlr(cdp_ctx* ctx);
void cdp_pg_oem_diag_hndlr(cdp_ctx* ctx);
// A knob turn on an output entry: by 10 down within 1..200 and up within 0..199, else by the
// entry's steps of 100 within 0..10000.
uint16_t cfg_key_step(uint16_t v, int8_t steps);
// Lights the key-picture shape of a key code (translated on panels 22 and 46; knob marks by the
// turn's direction): its index, or -1 when no shape has the code.
int32_t cfg_key_mark(cfg_key_page* d, uint16_t code, int8_t steps, int32_t panel);
cfg_term_text* cfg_term_buf(void);
// The unit list's row of an LRU bit: its own row, else the first ("PFD 1").
uint16_t cfg_term_unit_of(uint32_t lru);
// Splits a text into lines that end at a newline or after 80 characters; at most max lines.
uint32_t cfg_term_split(const char* text, cfg_term_line* lines, uint32_t max);
// The attribute text of a directory record's attribute word: type ('d' 0x1000, '-' 0x2000, 'b'
// 0x4000, 'c' 0x8000, 'l' 0x10000, else '-'), nine permission characters and a final '-'.
void cfg_fm_attr_text(uint32_t attr, char out[CFG_FM_ATTR]);

// The section capacities of the log from tag 6261's eight 16-bit start points (0..999 of the
// log): a start of 1000 or more ends the list, later sections stay 0.
void cfg_log_capacities(const uint16_t starts[CFG_LOG_SECTIONS], uint32_t out[CFG_LOG_SECTIONS]);

// ---- the log task's requests (under semaphore 27, 300 ms; 500 ms time-out) ----
// Clear the log (0x8007), save it to "/mnt/card0/maint_log.dat" (0x8008): both at the front of
// the log task's queue; the send's result, 1 without the semaphore.
uint32_t mon_log_clear(void);
uint32_t mon_log_save(void);
// Record index of a section (0x8002): true when the 64-byte record came back; false at once
// while the log task does not run.
bool mon_log_get_rec(uint32_t index, uint8_t section, uint8_t* rec);

// The error's name text for codes -1..-59; null for any other code.
const char* utl_err_name(int32_t code);

// The first free number 0..count-1 (zero-padded to the digits of count - 1) put before the
// path's last tail_len characters; -26 (ERR_NOMEM) when the name would pass 128 characters.
int32_t fil_usr_mk_uniq_name(char* path, uint32_t size, uint32_t count, uint32_t tail_len);

// ---- the display's fault log (tags 7000..7099) ----
// 0 for a valid record (-59 <= code <= 0), the registry's error, or -24 for another code; an
// index outside 0..99 is a fatal report and -15.
int32_t hwm_fil_read_rec(HWM_err_rprt_type* rec, uint32_t index);
int32_t hwm_fil_write_rec(const HWM_err_rprt_type* rec, uint32_t index);
// Writes the cleared record (code 60, the rest zero).
int32_t hwm_fil_clr_rec(uint32_t index);
// Clears records 0, 1, ... up to the first failure, then logs the clear; the first failure or 0.
int32_t hwm_fil_clr_log(void);
// Copies "/mnt/sys_nand0/err_rpt.dat" to "<dir>/<unit>_err_rptNNNN.dat" and writes the text
// report of every valid record beside it (".txt"); 0 or the first error.
int32_t hwm_fil_save_rpt(const char* dir);
// The report lines of one record (with or without its registers and trace).
void hwm_fil_fmt_rec(const HWM_err_rprt_type* rec, uint8_t with_regs, hwm_fil_line_fn writer, void* user);
// Decodes the record's trace (from its offset 96) into code addresses; *count: the room in, the
// entries out.
void hwm_fil_decode_trace(const uint8_t* trace, uint32_t* out, uint32_t* count);
}
