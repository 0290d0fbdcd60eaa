// The softkey bar (process 3, task 11 "CDP_skey"): draws the twelve softkey labels that the
// owner page sends, shows the pressed and highlighted softkey, turns SKEY SEL into the
// highlighted softkey's codes, serves the twelfth softkey as the alert softkey while the flight
// display runs, and applies the heading, course, barometric and altitude knob actions.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SKEY_TASK_ID = 11,
  CDP_SKEY_PROC = 3,
  CDP_SKEY_CNT = 12,
  CDP_SKEY_W = 1024,
  CDP_SKEY_H = 26,
  CDP_SKEY_TICK_MS = 250,
  CDP_SKEY_QUEUE_DEPTH = 64,
  CDP_SKEY_NONE = 12,         // pressed_idx of no softkey
  CDP_SKEY_ACTIVE_MS = 45000,
};

enum : uint16_t {
  CDP_OP_PHASE_ON = 0x8016,
  CDP_OP_PHASE_OFF = 0x8017,
  CDP_OP_SKEY_ALRT = 0x8036,
  CDP_OP_SKEY_BAR = 0x805E,
  CDP_OP_BARO_SYNC = 0x8061,
  CDP_OP_ALRT_SKEY = 0x8077,
};

// Offsets in the bar message 0x805E.
enum : uint32_t {
  CDP_SKEY_MSG_LVL = 8,
  CDP_SKEY_MSG_ENTRIES = 12,
  CDP_SKEY_MSG_KEYPAD = 132,
  CDP_SKEY_MSG_HL_IDX = 133,
  CDP_SKEY_MSG_KIND = 134,
};

#pragma pack(push, 1)
// A softkey entry as the owner page keeps it.
struct cdp_skey_entry {
  uint16_t label;      // resource text; 0xFFFF in a bar message: no row
  uint8_t on;
  uint8_t b3;
  uint8_t disabled;    // non-zero: not selectable; drawn grey when 1
  uint8_t group;       // 255 none
  uint8_t pos;
  uint8_t rsvd[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_skey_entry) == 10);
static_assert(CDP_SKEY_MSG_ENTRIES + CDP_SKEY_CNT * sizeof(cdp_skey_entry) == CDP_SKEY_MSG_KEYPAD);

// The bar's state, in the page's data.
struct cdp_skey_state {
  uint8_t alert_bg, alert_fg;
  uint8_t grp_sel;
  uint8_t alt_labels;
  uint8_t phase;
  uint32_t cursor_stamp;
  uint8_t bar_kind;
  uint8_t flash_alert;
  uint8_t cursor_on, cursor_idx;
  uint8_t keypad;
  cdp_skey_entry entries[CDP_SKEY_CNT];
  cdp_skey_entry alert_label;
  uint8_t alert_forced;
  uint8_t pressed_idx;
  uint32_t active_since;
  uint8_t active;
};

// Text ids of the alert softkey's labels.
enum : uint16_t {
  CDP_SKEY_TXT_EMPTY = 2973,
  CDP_SKEY_TXT_WARNING = 4362,
  CDP_SKEY_TXT_CAUTION = 765,
  CDP_SKEY_TXT_ADVISORY = 267,
  CDP_SKEY_TXT_MSG = 2842,
  CDP_SKEY_TXT_ALERTS = 346,
};

extern "C" {
// The task entry: the display framework's task loop with this application's hooks.
void cdp_skey_main(void);
// The page handler of the bar's single page.
void cdp_skey_page(cdp_ctx* ctx);
// Before every message: the knob and sync actions of key messages with codes 35..77.
void cdp_skey_knob_hook(cdp_ctx* ctx);
// After every message: 0x8036 (alert force, bar block) and 0x8061 (barometric sync).
void cdp_skey_post_hook(cdp_ctx* ctx);
// Asks the owner of the softkeys for its bar.
void cdp_skey_rqst_bar(void);
// The task that owns the softkeys now (3, 16, 15, 14 or 9).
uint32_t cdp_skey_owner(void);
// The start-up hook of the task.
void cdp_skey_start(void);
// The bar's state (null before the page is open).
const cdp_skey_state* cdp_skey_bar_state(void);
// True while the flight display's task runs, so that the bar serves the alert softkey.
bool cdp_skey_pfd_runs(void);
// The altitude knob's new selection in feet from h ft for detents of size ft, within the limits.
int32_t cdp_skey_alt_step(int32_t h, int32_t detents, int32_t size, int32_t bottom, int32_t top);
// The barometric knob's new setting in Pa for the steps, in hPa (unit 15) or inHg.
float cdp_skey_baro_step(float pa, int32_t steps, bool hpa);
}

// The two task-wide flags set by message 0x8036.
extern uint8_t cdp_skey_bar_block;
extern uint8_t cdp_skey_alert_force;
