// The KEY TEST page ("KVR TEST"): the display unit's own test page. It drives the backlight and
// key-light outputs, shows the analog readings, runs the loopback, memory, card and ARINC 429
// self-tests (those that could disturb the data bus only while no unit is online on it), shows
// the discrete inputs, and draws the bezel with every key, knob and joystick direction lit once it
// has been used.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_struct.h"
#include "cfgdisp.h"
#include "cfgdisp_mnt.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "hwm_ethr_pvg.h"
#include "hwm_pvg.h"
#include "hwm_uart_pvg.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Control enters at cdp_pg_test_key_hndlr, which sends each message to open, update or key, or to
// a shared handler. These functions work on one cfg_key_page, which open allocates and which is
// found again through the current page instance. An update reads the outputs, inputs and tests
// into that data and then redraws the whole page from it. A key changes the data or writes an
// output and then queues an update, so nothing is drawn from the key path itself. Open likewise
// draws nothing and only queues the first update.
const char SRC[] = "cdp_pg_test_key";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  VAL_STYLE = 0x205026,
  MODE_CONFIG = 2,
  KIND_ARINC = 1,
  KIND_EEPROM = 3,
  KIND_CARD = 6,
  CARD_SPACING_MS = 5000,
  TAG_SDRAM = 3,
  // Twenty bytes are asked for, but the SDRAM verdict rests on the first four alone.
  SDRAM_REC = 20,
  TAG_CAPS = 14,
  OUT_MAX = 10000,
  OUT_STEP = 100,
  KNOB_STEP = 10,
  KNOB_LOW = 200,
  REG_PANEL = 0,
  REG_REMOTE = 7,
  MODE_TEST = 8,
  OUT_OFF = 0xFFFE,
  OUT_MODE_OFF = 2,
  OUT_MODE_ON = 1,
  OUT_MODE_DUTY = 4,
  OUT_MODE_LVL = 0,
  BKLT_DSPL_MODE = 2,
  BKLT_KEY_MODE = 6,
  BKLT_MANUAL = 1,
  BKLT_THIS_UNIT = 0,
};
// These codes also occur in SHAPES, so working the cursor lights the matching marks on the bezel
// picture as well.
enum : uint16_t { KEY_ENT = 33, KEY_FMS_PRESS = 40, KEY_INNER = 56, KEY_OUTER = 57 };

// The cursor's stops in screen order: the outputs and the buttons of the display box, the key
// box's, then REMOTE OFF.
constexpr int8_t CRSR_ORDER[CFG_KEY_CRSR_CNT] = {CFG_KEY_CRSR_DUTY, CFG_KEY_CRSR_CRNT,     CFG_KEY_CRSR_PWM,
                                                 CFG_KEY_CRSR_CCFT, CFG_KEY_CRSR_KEY,      CFG_KEY_CRSR_KEY_BKLT,
                                                 CFG_KEY_CRSR_REINIT, CFG_KEY_CRSR_REMOTE};

// An ADC reading: its label, where it stands and its channel.
struct adc_row {
  const char* label;
  int16_t x, y;
  uint8_t chnl;
};
// The channel indexes the page data's adc array, so it must stay below CFG_KEY_ADC. The rows
// follow the screen layout, not the channel order, and channels 11 to 13 have no row.
constexpr adc_row ADC_ROWS[] = {
    {"PHOTOCELL A", 130, 253, 0},   {"PHOTOCELL B", 325, 253, 1},    {"BEZEL THERM", 520, 253, 2},
    {"CCFT CRNT 1", 130, 283, 3},   {"CCFT CRNT 2", 325, 283, 14},   {"POWER - 2.5V", 520, 283, 4},
    {"POWER - 3.3V", 130, 313, 5},  {"POWER - 28V 1", 325, 313, 7},  {"POWER - 28V 2", 520, 313, 6},
    {"POWER - 1.3V", 130, 343, 8},  {"LGHT BUS DC", 325, 343, 9},    {"LGHT BUS DC2", 325, 373, 17},
    {"LGHT BUS AC", 520, 343, 10},  {"LGHT BUS AC2", 520, 373, 18},  {"INTRNL TEMP 1", 715, 253, 15},
    {"INTRNL TEMP 2", 715, 283, 16},
};
constexpr int16_t ADC_VAL_DX = 165;

// The discrete inputs in the order of the page data's indicators.
struct dscrt_row {
  const char* label;
  int16_t x, y;
};
// The order is bound to read_discretes: the first eight rows take its register list one for one,
// and the last three take bits 0 to 2 of register 16. Moving a row here without moving its source
// there puts a label beside the wrong input.
constexpr dscrt_row DSCRT_ROWS[11] = {
    {"RVRSNRY MODE 1", 130, 611}, {"RVRSNRY MODE 2", 130, 641}, {"PULSE PER SEC 1", 130, 671},
    {"PULSE PER SEC 2", 130, 701}, {"TEST MODE SLCT", 390, 611}, {"DEMO MODE SLCT", 390, 641},
    {"SPARE INPUT", 390, 671},    {"FPGA", 390, 701},           {"SYS ID 1", 650, 611},
    {"SYS ID 2", 650, 641},       {"SYS ID 3", 650, 671},
};
// Offsets from a label to its indicator: the label at 130, 611 has its indicator at 286, 599.
constexpr int16_t DSCRT_IND_DX = 156, IND_DY = 12;

// The colour codes of a rectangle and a circle of the key picture by state (absent, not yet
// used, used).
constexpr uint16_t RECT_CODE[3] = {1414, 1286, 1190};
constexpr uint16_t CIRCLE_CODE[3] = {390, 262, 166};

enum shape_kind : uint8_t { RECT, CIRCLE };
// For a rectangle x and y are the top left corner, for a circle the centre; draw turns the circle
// into its enclosing box.
struct shape {
  uint8_t kind;
  int16_t x, y, w, h;   // a circle: w the radius
  uint16_t code;         // the key code (0: absent)
  int8_t dir;            // knob marks: -1 counter-clockwise, 1 clockwise; 0 any
};

// The 81 shapes, group by group.
constexpr shape SHAPES[CFG_KEY_SHAPES] = {
    // A: 18 bezel keys.
    {RECT, 12, 360, 34, 22, 16387, 0}, {RECT, 12, 407, 34, 22, 16389, 0}, {RECT, 12, 453, 34, 22, 16391, 0},
    {RECT, 12, 499, 34, 22, 16393, 0}, {RECT, 12, 545, 34, 22, 16395, 0}, {RECT, 12, 591, 34, 22, 16397, 0},
    {RECT, 68, 360, 34, 22, 16388, 0}, {RECT, 68, 407, 34, 22, 16390, 0}, {RECT, 68, 453, 34, 22, 16392, 0},
    {RECT, 68, 499, 34, 22, 16394, 0}, {RECT, 68, 545, 34, 22, 16398, 0}, {RECT, 68, 591, 34, 22, 16396, 0},
    {RECT, 922, 499, 34, 22, 28, 0},   {RECT, 922, 545, 34, 22, 30, 0},   {RECT, 922, 591, 34, 22, 32, 0},
    {RECT, 978, 499, 34, 22, 29, 0},   {RECT, 978, 545, 34, 22, 31, 0},   {RECT, 978, 591, 34, 22, 33, 0},
    // B: 12 softkeys.
    {RECT, 19, 737, 50, 22, 15, 0},  {RECT, 104, 737, 50, 22, 16, 0}, {RECT, 189, 737, 50, 22, 17, 0},
    {RECT, 274, 737, 50, 22, 18, 0}, {RECT, 359, 737, 50, 22, 19, 0}, {RECT, 444, 737, 50, 22, 20, 0},
    {RECT, 529, 737, 50, 22, 21, 0}, {RECT, 614, 737, 50, 22, 22, 0}, {RECT, 699, 737, 50, 22, 23, 0},
    {RECT, 784, 737, 50, 22, 24, 0}, {RECT, 869, 737, 50, 22, 25, 0}, {RECT, 954, 737, 50, 22, 26, 0},
    // C: 2 keys.
    {RECT, 68, 76, 42, 30, 27, 0}, {RECT, 914, 76, 42, 30, 2, 0},
    // D: knob marks (counter-clockwise, clockwise) and the joystick's eight directions.
    {RECT, 32, 25, 10, 10, 59, -1},   {RECT, 78, 25, 10, 10, 59, 1},   {RECT, 936, 25, 10, 10, 58, -1},
    {RECT, 982, 25, 10, 10, 58, 1},   {RECT, 22, 161, 10, 10, 62, -1}, {RECT, 88, 161, 10, 10, 62, 1},
    {RECT, 22, 171, 10, 10, 61, -1},  {RECT, 88, 171, 10, 10, 61, 1},  {RECT, 22, 662, 10, 10, 64, -1},
    {RECT, 88, 662, 10, 10, 64, 1},   {RECT, 22, 652, 10, 10, 65, -1}, {RECT, 88, 652, 10, 10, 65, 1},
    {RECT, 926, 161, 10, 10, 67, -1}, {RECT, 992, 161, 10, 10, 67, 1}, {RECT, 926, 171, 10, 10, 66, -1},
    {RECT, 992, 171, 10, 10, 66, 1},  {RECT, 926, 276, 10, 10, 55, -1}, {RECT, 992, 276, 10, 10, 55, 1},
    {RECT, 926, 286, 10, 10, 54, -1}, {RECT, 992, 286, 10, 10, 54, 1}, {RECT, 926, 652, 10, 10, 57, -1},
    {RECT, 992, 652, 10, 10, 57, 1},  {RECT, 926, 662, 10, 10, 56, -1}, {RECT, 992, 662, 10, 10, 56, 1},
    {RECT, 22, 276, 10, 10, 63, -1},  {RECT, 88, 276, 10, 10, 63, 1},  {RECT, 936, 394, 10, 10, 60, -1},
    {RECT, 982, 394, 10, 10, 60, 1},
    {RECT, 918, 371, 10, 10, 46, 0},  {RECT, 959, 371, 10, 10, 47, 0}, {RECT, 1000, 371, 10, 10, 48, 0},
    {RECT, 1000, 402, 10, 10, 49, 0}, {RECT, 1000, 433, 10, 10, 50, 0}, {RECT, 959, 433, 10, 10, 51, 0},
    {RECT, 918, 433, 10, 10, 52, 0},  {RECT, 918, 402, 10, 10, 53, 0},
    // E: 3 knob pushes.
    {CIRCLE, 60, 38, 14, 0, 41, 0}, {CIRCLE, 964, 38, 14, 0, 42, 0}, {CIRCLE, 964, 407, 14, 0, 45, 0},
    // F: 4 knobs (the third one for 38 or 39).
    {CIRCLE, 60, 184, 16, 0, 34, 0}, {CIRCLE, 964, 184, 16, 0, 37, 0}, {CIRCLE, 964, 299, 16, 0, 38, 0},
    {CIRCLE, 964, 675, 16, 0, 40, 0},
    // G: 6 knobs, the first and third present.
    {CIRCLE, 60, 299, 22, 0, 35, 0}, {CIRCLE, 60, 184, 22, 0, 0, 0}, {CIRCLE, 60, 675, 22, 0, 36, 0},
    {CIRCLE, 964, 184, 22, 0, 0, 0}, {CIRCLE, 964, 299, 22, 0, 0, 0}, {CIRCLE, 964, 675, 22, 0, 0, 0},
};
constexpr uint16_t KEY_39 = 39, KEY_38 = 38;

// Key codes that units of panel register 22 or 46 report in place of others.
constexpr uint16_t TRANSLATE[6][2] = {{16389, 16388}, {16390, 16389}, {16393, 16390},
                                      {16394, 16392}, {16392, 16393}, {16459, 16394}};

uint16_t pass_fail(bool ok) { return ok ? CFG_IND_ON : CFG_IND_FAIL; }

// Null when there is no current page or it holds no data; the handler then leaves the message
// alone.
cfg_key_page* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_key_page*>(ctx->cur->data) : nullptr; }

bool cnfg_mode() { return SYS_get_mode() == MODE_CONFIG; }

// A failed test stays failed while the page is open.
void latch(cfg_key_page* d, uint32_t i, bool ok) {
  // Results pass, fail, pass leave the indicator at fail, because the last pass is not written.
  // Only reset_states clears it, at open or through the REINIT button.
  if (d->ind[i] != CFG_IND_FAIL) d->ind[i] = pass_fail(ok);
}

// Shapes with code 0 get state 0 and keep it, since cfg_key_mark skips them; the others start at
// 1. Failures held by latch are cleared too, so the tests report afresh from the next update.
void reset_states(cfg_key_page* d) {
  for (uint32_t i = 0; i < CFG_KEY_SHAPES; ++i) d->shape[i] = SHAPES[i].code ? 1 : 0;
  for (uint16_t& v : d->ind) v = CFG_IND_OFF;
}

// Entries 0, 1 and 2 stand for output channels 0, 2 and 3; write_output and switch_output repeat
// this mapping and must agree with it. A reading above 10000 is stored as 0, so a reading of
// 0xFFFE would show as 0.
void read_outputs(cfg_key_page* d) {
  const uint32_t ch[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i) {
    const uint16_t v = HWM_pvg_get_anlg_outp(ch[i]);
    d->out[i] = v > OUT_MAX ? 0 : v;
  }
}

void write_output(const cfg_key_page* d, uint32_t i) {
  // The modes are the values of OUT_MODE_DUTY for channel 0 and OUT_MODE_LVL for the other two,
  // the same pairing that reinit uses.
  const uint32_t ch[3] = {0, 2, 3}, mode[3] = {4, 0, 0};
  HWM_pvg_set_anlg_outp(ch[i], d->out[i] < 1 ? 0 : d->out[i], mode[i]);
}

// The entry stops double as indexes into the out array, in key and in draw, so they must stay
// consecutive and in the order of the outputs.
bool is_entry(int8_t c) { return c >= CFG_KEY_CRSR_DUTY && c <= CFG_KEY_CRSR_KEY; }

// The output entries take the cursor only while the outputs are set by this page.
bool selectable(const cfg_key_page* d, int8_t c) { return c >= 0 && c < CFG_KEY_CRSR_CNT && (d->manual || !is_entry(c)); }

// A stop that is not in the table counts as position 0.
int8_t order_of(int8_t c) {
  for (int8_t i = 0; i < CFG_KEY_CRSR_CNT; ++i)
    if (CRSR_ORDER[i] == c) return i;
  return 0;
}

// The next selectable stop from the cursor, forwards or backwards.
int8_t step_crsr(const cfg_key_page* d, int8_t from, int dir) {
  int8_t at = order_of(from);
  for (int n = 0; n < CFG_KEY_CRSR_CNT; ++n) {
    // Adding the count less one steps back without a negative remainder: with eight stops,
    // backwards from position 0 gives (0 + 7) % 8 = 7. Only the sign of dir matters, so a fast
    // turn still moves one stop. In automatic mode the entries are passed over, so forwards from
    // the CCFT button lands on the key backlight button.
    at = int8_t((at + (dir < 0 ? CFG_KEY_CRSR_CNT - 1 : 1)) % CFG_KEY_CRSR_CNT);
    if (selectable(d, CRSR_ORDER[at])) return CRSR_ORDER[at];
  }
  return -1;
}

// In manual mode this is the duty entry; in automatic mode the entries are skipped and it is the
// PWM button.
int8_t first_crsr(const cfg_key_page* d) {
  for (int8_t c : CRSR_ORDER)
    if (selectable(d, c)) return c;
  return -1;
}

// Writes the manual flag into this display's backlight record and applies it.
void apply_bklt(cfg_key_page* d) {
  const uint8_t mode = d->manual ? uint8_t{BKLT_MANUAL} : uint8_t{0};
  // The display and key modes change together. The other bytes go back as open read them, so the
  // record must be loaded before this function is called.
  d->bklt[BKLT_DSPL_MODE] = d->bklt[BKLT_KEY_MODE] = mode;
  if (HWM_pvg_dspl_bklt_set_cnfg(nullptr, d->bklt, BKLT_THIS_UNIT) != 0)
    UTL_rpt_err(SRC, __LINE__, 0, "backlight configuration not applied");
  // A change to automatic makes the entries unselectable, so a cursor standing on one is
  // withdrawn; otherwise the inner knob could still change that output.
  if (!selectable(d, d->crsr)) d->crsr = -1;
}

// An output switched off (0xFFFE, mode 2) or back on at its level before (mode 1).
void switch_output(cfg_key_page* d, uint32_t i, uint8_t* on) {
  const uint32_t ch[3] = {0, 2, 3};
  if (*on) {
    // The level must be saved before switching off, because the next update overwrites out with
    // what the hardware then reports. A level of 5000 is kept here and written back as 5000 when
    // the output is switched on again.
    d->lvl_on[i] = d->out[i];
    HWM_pvg_set_anlg_outp(ch[i], OUT_OFF, OUT_MODE_OFF);
    *on = 0;
  } else {
    HWM_pvg_set_anlg_outp(ch[i], d->lvl_on[i], OUT_MODE_ON);
    *on = 1;
  }
}

// The page's states back to their open values and every output to its full level.
void reinit(cfg_key_page* d) {
  // This clears the failed tests as well as the used keys. The manual flag, the test cycle and the
  // card times are left as they are.
  reset_states(d);
  // Both flags must say on, because the writes below drive the outputs again; otherwise the
  // buttons would offer the wrong action.
  d->ccft_on = d->key_on = 1;
  for (uint16_t& v : d->out) v = OUT_MAX;
  HWM_pvg_set_anlg_outp(0, OUT_MAX, OUT_MODE_DUTY);
  HWM_pvg_set_anlg_outp(2, d->out[1], OUT_MODE_LVL);
  HWM_pvg_set_anlg_outp(3, d->out[2], OUT_MODE_LVL);
}

// REMOTE OFF: its indicator swapped, and the remote-control registers set to match.
void toggle_remote(cfg_key_page* d) {
  // The state being swapped is the one read_discretes derived at the last update, and the next
  // update derives it again from the registers.
  d->remote = d->remote == CFG_IND_ON ? CFG_IND_OFF : CFG_IND_ON;
  const uint32_t v = d->remote == CFG_IND_ON ? 1 : 0;
  // With a register count above 1 the loop writes registers 7 to 11, otherwise register 7 alone.
  const uint32_t last = hwm_usr_reg_cnt() > 1 ? REG_REMOTE + 4 : REG_REMOTE;
  for (uint32_t r = REG_REMOTE; r <= last; ++r)
    if (HWM_pvg_set_reg(r, v) != 0) UTL_rpt_err(SRC, __LINE__, 0, "remote register not set");
}

// Reached only with the cursor on a button. The indexes 0 and 2 given to switch_output are
// positions in the out array, not channel numbers.
void activate(cfg_key_page* d) {
  switch (d->crsr) {
    case CFG_KEY_CRSR_PWM:
      d->manual = d->manual ? 0 : 1;
      apply_bklt(d);
      break;
    case CFG_KEY_CRSR_CCFT: switch_output(d, 0, &d->ccft_on); break;
    case CFG_KEY_CRSR_KEY_BKLT: switch_output(d, 2, &d->key_on); break;
    case CFG_KEY_CRSR_REINIT: reinit(d); break;
    case CFG_KEY_CRSR_REMOTE: toggle_remote(d); break;
    default: break;
  }
}

void run_tests(cfg_key_page* d) {
  // A cycle of 0, set at open when another unit is online, stays 0 and keeps the UART, Ethernet
  // and ARINC 429 loopbacks from running; their indicators then stay off. Cycle 1 runs the
  // loopbacks without ARINC 429, cycle 2 adds its first channel and cycle 3 its second.
  if (d->cycle) {
    // The loopback calls report success as nonzero, while hwm_usr_test_dev reports it as 0, hence
    // the opposite comparisons below.
    const int rs1 = HWM_pvg_lpbk_uart(0) != 0, rs2 = HWM_pvg_lpbk_uart(1) != 0;
    latch(d, CFG_KEY_RS232_1, rs1);
    latch(d, CFG_KEY_RS232_2, rs2);
    if (d->ind[CFG_KEY_IRDA] != CFG_IND_FAIL) {
      // Both ports passing shows on, just one passing shows off, and none passing shows failed,
      // which then holds like a latched failure.
      const int n = (HWM_pvg_lpbk_uart(3) != 0) + (HWM_pvg_lpbk_uart(2) != 0);
      d->ind[CFG_KEY_IRDA] = n == 2 ? CFG_IND_ON : n == 1 ? CFG_IND_OFF : CFG_IND_FAIL;
    }
    // The four Ethernet indicators must be consecutive, as they are reached by adding the port
    // number to the first.
    for (uint32_t e = 0; e < 4; ++e) latch(d, CFG_KEY_ETHR_1 + e, HWM_pvg_lpbk_ethr(e) != 0);
    // latch alone would keep the failure, but its argument would still run the device test;
    // checking first saves running a test whose result cannot change the indicator.
    if (d->cycle == 2 && d->ind[CFG_KEY_A429_1] != CFG_IND_FAIL) latch(d, CFG_KEY_A429_1, hwm_usr_test_dev(KIND_ARINC, 0) == 0);
    if (d->cycle == 3 && d->ind[CFG_KEY_A429_2] != CFG_IND_FAIL) latch(d, CFG_KEY_A429_2, hwm_usr_test_dev(KIND_ARINC, 1) == 0);
  }
  const uint32_t now = tsk_usr_get_timer();
  // A card is tested at most once in 5000 ms: after a test at 1000 the next is due at 6000, as
  // 5000 > 4999. The unsigned difference stays right when the timer wraps. The run flag forces the
  // first test, when no earlier time exists. The else branch keeps both cards from being tested in
  // one update, so the second card first runs on the second update.
  if (now - d->card_ms[0] > CARD_SPACING_MS - 1 || !d->card_run[0]) {
    if (d->ind[CFG_KEY_CARD_1] != CFG_IND_FAIL) latch(d, CFG_KEY_CARD_1, hwm_usr_test_dev(KIND_CARD, 0) == 0);
    // The time is taken even when a failed card is skipped, so the first card does not claim every
    // update and the second still gets its turn.
    d->card_ms[0] = now;
    d->card_run[0] = 1;
  } else if (now - d->card_ms[1] > CARD_SPACING_MS - 1 || !d->card_run[1]) {
    if (d->ind[CFG_KEY_CARD_2] != CFG_IND_FAIL) latch(d, CFG_KEY_CARD_2, hwm_usr_test_dev(KIND_CARD, 1) == 0);
    d->card_ms[1] = now;
    d->card_run[1] = 1;
  }
  if (d->ind[CFG_KEY_EEPROM] != CFG_IND_FAIL) latch(d, CFG_KEY_EEPROM, hwm_usr_test_dev(KIND_EEPROM, 1) == 0);
  // Advanced after the ARINC tests have used the value, so successive updates run with 1, 2, 3, 2,
  // 3. In configuration mode the value stands still, and a page that opened at 1 there runs no
  // ARINC test while that mode lasts.
  if (d->cycle && !cnfg_mode()) d->cycle = d->cycle == 2 ? 3 : 2;
  // SDRAM: an unreadable record has not been run; it shows so and nothing is written over it.
  uint8_t rec[SDRAM_REC];
  // A negative result means the read failed. Otherwise the first four bytes, taken as a
  // little-endian number, must be 0 to pass.
  if (REG_read(TAG_SDRAM, rec, sizeof rec) >= 0) latch(d, CFG_KEY_SDRAM, utl_get_le32(rec) == 0);
  else if (d->ind[CFG_KEY_SDRAM] != CFG_IND_FAIL) d->ind[CFG_KEY_SDRAM] = CFG_IND_OFF;
  uint8_t caps[4] = {};
  if (REG_read(TAG_CAPS, caps, sizeof caps) < 0) memset(caps, 0, sizeof caps);
  latch(d, CFG_KEY_CAPS, utl_get_le32(caps) == 0);
}

void read_discretes(cfg_key_page* d) {
  // Listed in the order of DSCRT_ROWS: register 12 feeds the first row and register 2 the eighth.
  const uint32_t regs[8] = {12, 13, 3, 4, 17, 1, 14, 2};
  for (int i = 0; i < 8; ++i) d->dscrt[i] = HWM_pvg_read_reg(regs[i]) ? CFG_IND_ON : CFG_IND_OFF;
  const int32_t id = HWM_pvg_read_reg(16);
  // Each bit has its own row: an id of 5, binary 101, lights SYS ID 1 and SYS ID 3 and leaves SYS
  // ID 2 off.
  for (int b = 0; b < 3; ++b) d->dscrt[8 + b] = (id >> b) & 1 ? CFG_IND_ON : CFG_IND_OFF;
  bool all = true;
  // REMOTE OFF counts as on only when all five registers are nonzero; reading stops at the first
  // zero.
  for (uint32_t r = 7; r <= 11; ++r) all = all && HWM_pvg_read_reg(r) != 0;
  d->remote = all ? CFG_IND_ON : CFG_IND_OFF;
}

// A button's text, marked while the cursor is on it.
void draw_button(cdp_ctx* ctx, const cfg_key_page* d, int8_t c, int16_t x, int16_t y, const char* text) {
  char t[32];
  snprintf(t, sizeof t, "%s%s", d->crsr == c ? ">" : "", text);
  cfg_pg_draw_text(ctx, x, y, LBL_STYLE, t, 0);
}

// The texts name what a press would do, not the present state: with the CCFT on, its button offers
// to switch it off.
void draw_buttons(cdp_ctx* ctx, const cfg_key_page* d) {
  draw_button(ctx, d, CFG_KEY_CRSR_PWM, 140, 105, d->manual ? "TOGGLE PWM TO AUTO?" : "TOGGLE PWM TO MANL?");
  draw_button(ctx, d, CFG_KEY_CRSR_CCFT, 390, 105, d->ccft_on ? "TOGGLE CCFT OFF?" : "TOGGLE CCFT ON?");
  draw_button(ctx, d, CFG_KEY_CRSR_KEY_BKLT, 390, 179, d->key_on ? "TOGGLE KEY BKLT OFF?" : "TOGGLE KEY BKLT ON?");
  draw_button(ctx, d, CFG_KEY_CRSR_REINIT, 650, 179, "REINIT PAGE INFO?");
  draw_button(ctx, d, CFG_KEY_CRSR_REMOTE, 650, 701, "REMOTE OFF");
}

void draw(cdp_ctx* ctx, cfg_key_page* d) {
  // Everything is repainted on each call, so the clear must come first and no earlier marker or
  // value can remain.
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "KVR TEST", 0);
  cfg_pg_draw_box(ctx, 122, 43, 780, 80, HWM_pvg_read_reg(REG_PANEL) ? "DISPLAY - NEC\xAE" : "DISPLAY - SAMSUNG\xAE");
  static const char* const OUT_LBL[3] = {"DUTY PWM 1", "CRNT PWM", "KEY PWM"};
  const int16_t ox[3] = {130, 390, 130}, oy[3] = {75, 75, 179}, vx[3] = {298, 558, 298};
  cfg_pg_draw_box(ctx, 122, 147, 780, 50, "KEY");
  for (int i = 0; i < 3; ++i) {
    cfg_pg_draw_text(ctx, ox[i], oy[i], LBL_STYLE, OUT_LBL[i], 0);
    char v[16];
    // The cursor is compared with the output index itself, which works because the entry stops are
    // numbered like the outputs.
    snprintf(v, sizeof v, "%s%u", d->crsr == i ? ">" : "", unsigned(d->out[i]));
    cfg_pg_draw_text(ctx, vx[i], oy[i], VAL_STYLE, v, 80);
  }
  draw_buttons(ctx, d);
  cfg_pg_draw_box(ctx, 122, 221, 780, 170, "ADC");
  for (const adc_row& a : ADC_ROWS) {
    cfg_pg_draw_text(ctx, a.x, a.y, LBL_STYLE, a.label, 0);
    char v[16];
    snprintf(v, sizeof v, "%d", int(d->adc[a.chnl]));
    cfg_pg_draw_text(ctx, int16_t(a.x + ADC_VAL_DX), a.y, VAL_STYLE, v, 30);
  }
  cfg_pg_draw_box(ctx, 122, 415, 780, 140, "TEST");
  static const char* const TEST_LBL[CFG_KEY_TESTS] = {"ETHRNT LOOP 1", "ETHRNT LOOP 2", "ETHRNT LOOP 3", "ETHRNT LOOP 4",
                                                      "RS-232 LOOP 1", "RS-232 LOOP 2", "IRDA LOOP",     "CARD CHKSUM 1",
                                                      "CARD CHKSUM 2", "A429 LOOP 1",   "A429 LOOP 2",   "IIC EEPROM",
                                                      "SDRAM",         "BKUP CAPS"};
  // TX, TY and TEST_LBL run in parallel and follow the numbering of the test indicators in the
  // page data; a new test needs its place in all of them.
  static const int16_t TX[CFG_KEY_TESTS] = {130, 130, 130, 130, 325, 325, 325, 520, 520, 520, 520, 715, 715, 715};
  static const int16_t TY[CFG_KEY_TESTS] = {447, 477, 507, 537, 447, 477, 507, 447, 477, 507, 537, 447, 477, 507};
  for (uint32_t i = 0; i < CFG_KEY_TESTS; ++i) {
    cfg_pg_draw_text(ctx, TX[i], TY[i], LBL_STYLE, TEST_LBL[i], 0);
    cfg_pg_draw_ind(ctx, int16_t(TX[i] + 153), int16_t(TY[i] - 12), d->ind[i]);
  }
  cfg_pg_draw_box(ctx, 122, 579, 780, 140, "DISCRETE");
  for (uint32_t i = 0; i < 11; ++i) {
    const dscrt_row& r = DSCRT_ROWS[i];
    cfg_pg_draw_text(ctx, r.x, r.y, LBL_STYLE, r.label, 0);
    cfg_pg_draw_ind(ctx, int16_t(r.x + DSCRT_IND_DX), int16_t(r.y - IND_DY), d->dscrt[i]);
  }
  // The same offsets as for the discrete inputs, applied to the REMOTE OFF button: 650 + 156 = 806
  // and 701 - 12 = 689.
  cfg_pg_draw_ind(ctx, 806, 689, d->remote);
  for (uint32_t i = 0; i < CFG_KEY_SHAPES; ++i) {
    const shape& s = SHAPES[i];
    // A rectangle is drawn as listed; a circle at 60, 38 with radius 14 becomes the box at 46, 24,
    // 28 wide and high.
    if (s.kind == RECT) cdp_fld_box_pal_draw(ctx, s.x, s.y, s.w, s.h, RECT_CODE[d->shape[i]]);
    else cdp_fld_box_pal_draw(ctx, int16_t(s.x - s.w), int16_t(s.y - s.w), int16_t(2 * s.w), int16_t(2 * s.w), CIRCLE_CODE[d->shape[i]]);
  }
  ctx->cnvs.dirty = 1;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_key_page*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_key_page), 1));
  if (!d) return;
  // The zeroed card flags make the first updates test the cards without waiting for the spacing.
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  read_outputs(d);
  d->ccft_on = d->key_on = 1;
  for (uint32_t i = 0; i < 3; ++i) d->lvl_on[i] = d->out[i];
  // This display's backlight record: an unreadable one is taken as automatic.
  if (sys_usr_read_lru_recs(nullptr, d->bklt, BKLT_THIS_UNIT) != 0) memset(d->bklt, 0, sizeof d->bklt);
  d->manual = d->bklt[BKLT_DSPL_MODE] == BKLT_MANUAL ? 1 : 0;
  // In test mode the backlight is put into manual at once, so the output entries can be reached
  // without pressing the PWM button first.
  if (SYS_get_mode() == MODE_TEST && !d->manual) {
    d->manual = 1;
    apply_bklt(d);
  }
  reset_states(d);
  // Zero, as left by the clearing above, would be a cursor stop; -1 means no cursor.
  d->crsr = -1;
  // This unit's own bits are masked out first: online units 0101 with this unit as 0001 leave
  // 0100, so the cycle is 0 and the bus tests stay off. The choice is made here once for as long
  // as the page is open.
  d->cycle = cfg_sys_lrus_online() & ~SYS_get_this_lru() ? 0 : 1;
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_key_page* d) {
  // Reading the outputs back makes the page show what the hardware reports, replacing the value
  // that key stored.
  read_outputs(d);
  for (uint32_t c = 0; c < CFG_KEY_ADC; ++c) d->adc[c] = HWM_pvg_get_frmt_adc(c);
  run_tests(d);
  read_discretes(d);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_key_page* d) {
  // The key code is little-endian in bytes 2 and 3. Byte 0 is a signed step count, so 255 means
  // one step counter-clockwise.
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  const int8_t steps = int8_t(ctx->msg->data[0]);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // During the in-air lockout no key is marked and no output or setting changes. The two knobs are
  // still passed on, so paging keeps working.
  if (cdp_cnfg_is_in_air_lockout()) {
    if (k == KEY_INNER || k == KEY_OUTER) ctx->dspch_state = CDP_DSPCH_DELIVER;
    return;
  }
  // Marked before the key acts, so an ENT press on REINIT has its own mark cleared again along
  // with the rest.
  cfg_key_mark(d, k, steps, HWM_pvg_read_reg(REG_PANEL));
  if (k == KEY_FMS_PRESS) {
    d->crsr = d->crsr < 0 ? first_crsr(d) : -1;
  } else if (k == KEY_OUTER && d->crsr >= 0) {
    d->crsr = step_crsr(d, d->crsr, steps);
  } else if (k == KEY_ENT && d->crsr >= 0 && !is_entry(d->crsr)) {
    activate(d);
  } else if (k == KEY_INNER && is_entry(d->crsr)) {
    // A reference, so the new value is in the page data before write_output sends it to the
    // hardware.
    uint16_t& v = d->out[d->crsr];
    v = cfg_key_step(v, steps);
    write_output(d, uint32_t(d->crsr));
  } else if (k == KEY_OUTER || k == KEY_INNER) {
    ctx->dspch_state = CDP_DSPCH_DELIVER;   // the pages move on
  }
  // Queued even for keys that act on nothing else, since their mark on the bezel picture has to be
  // drawn.
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// Low values move by 10 per call whatever the step count; elsewhere each step counts 100. One step
// down takes 200 to 190 and 5 to 0; one step up takes 199 to 209 but 200 to 300.
uint16_t cfg_key_step(uint16_t v, int8_t steps) {
  if (steps < 0 && v >= 1 && v <= KNOB_LOW) return uint16_t(v < KNOB_STEP ? 0 : v - KNOB_STEP);
  if (steps > 0 && v <= KNOB_LOW - 1) return uint16_t(v + KNOB_STEP);
  // Outside those ranges the entry's own steps of 100 within 0..10000.
  int32_t n = int32_t(v) + int32_t(steps) * int32_t(OUT_STEP);
  if (n < 0) n = 0;
  if (n > int32_t(OUT_MAX)) n = OUT_MAX;
  return uint16_t(n);
}

// Lights the first shape that matches the code and, for knob marks, the direction; returns its
// index, or -1 when none matches. Zero steps count as clockwise.
int32_t cfg_key_mark(cfg_key_page* d, uint16_t code, int8_t steps, int32_t panel) {
  if (panel == 22 || panel == 46)
    for (const auto& t : TRANSLATE)
      if (code == t[0]) {
        code = t[1];
        // One replacement only: 16394 becomes 16392, and without the break the next row would turn
        // that into 16393.
        break;
      }
  if (code == KEY_39) code = KEY_38;
  const int8_t dir = steps < 0 ? -1 : 1;
  for (uint32_t i = 0; i < CFG_KEY_SHAPES; ++i) {
    const shape& s = SHAPES[i];
    // Absent shapes are skipped by their code 0, so a message with code 0 cannot light one.
    if (!s.code || s.code != code) continue;
    if (s.dir != 0 && s.dir != dir) continue;
    d->shape[i] = 2;
    return int32_t(i);
  }
  return -1;
}

void cdp_pg_test_key_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Handled before the page data is fetched, because open is what allocates it.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_key_page* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_swallow_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
