// The navigation status field's text: the vertical advisories, hold entries, arrival, course
// changes and desired-track changes of the navigation's status, with the field's countdown and
// its flash colours.
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_STS_TXT_SIZE = 64,
  NAV_STS_NONE = 4,   // result: nothing shown
};

// The field's state (one field per task).
struct nav_sts_fld_state {
  uint16_t code_word;   // colours in bits 5..9 and 0..4, font above
  uint8_t saved[2];     // the two colours captured at open (bits 5..9, bits 0..4)
  float countdown;      // seconds; -1 when not running
  uint8_t last_vert;
};

extern "C" {
// Opening the field: its code word, colours saved, countdown stopped, vertical state 0.
void nav_sts_fld_init(uint16_t code_word);
// 0x8016 restores both saved colours, 0x8017 sets both to the first saved colour.
void nav_sts_fld_phase(uint16_t msg);
const nav_sts_fld_state* nav_sts_fld_get_state(void);
// The text (NAV_STS_TXT_SIZE bytes) and the result code: with the vertical flag, the message's
// vertical state decides (0 TOD, 1 BOD, 4 nothing); else the navigation status code.
uint8_t nav_sts_fld_text(uint8_t vert_flag, uint8_t vert_state, char* out);
// "Next DTK" becomes "Next HDG" when the leg (the active leg for kind 6, else the next leg)
// exists and is a heading leg; text has NAV_STS_TXT_SIZE bytes.
void nav_sts_fix_next(uint8_t kind, char* text);
// Restores the saved colours, then the course in whole degrees 1..360 (0 shown as 360).
int32_t nav_sts_crs_deg(float course);
}
