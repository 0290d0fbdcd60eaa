// The take-off data and landing field elevation dialogue of the Embraer jet page: the crew
// enters the take-off temperature and the anti-ice choice, which go to the engine units and are
// confirmed from their replies, and captures, edits and stores the landing field elevation. The
// softkey owner drives it with message 0x805D (the item in byte 8); the page tells it which
// softkeys are usable with message 0x805C.
#pragma once
#include <cstdint>

enum : uint32_t {
  EIS_TOD_TAG = 9124,           // {confirmation flag, 0, 0, 0, float temperature}
  EIS_TOD_TAG_ELEV = 2102,      // the stored landing field elevation, float metres
  EIS_TOD_TAG_9099 = 9099,
  EIS_TOD_PKT_ANTI_ICE = 942,
  EIS_TOD_PKT_943 = 943,
  EIS_TOD_OP_SKEY = 0x805C,
  EIS_TOD_OP_ITEM = 0x805D,
  EIS_TOD_TASK_PRIMARY = 14,
  EIS_TOD_TASK_OTHER = 9,
  EIS_TOD_PROMPT_BLANK = 2973,
  EIS_TOD_PROMPT_NOT_ACCEPTED = 1069,
  EIS_TOD_ACCEPT_MS = 5000,
  EIS_TOD_CLOSE_MS = 10000,
  EIS_TOD_RELEASE_MS = 500,
};

// The elevation steps of items 39 to 42, metres: 500 ft and 50 ft.
constexpr float EIS_TOD_STEP_500_FT = 152.40186f, EIS_TOD_STEP_50_FT = 15.240186f;

struct eis_tod {
  float temp;             // degrees C
  uint8_t anti_ice;       // 1 ON, 0 OFF
  uint8_t accepted;
  uint8_t active;         // the dialogue is open
  uint8_t panel;          // active while the ground timer runs
  uint32_t confirm_ms;    // 0: none
  uint32_t ground_ms;     // 0: in the air
  uint16_t prompt;        // text identifier
  uint8_t captured;
  float cap_elev;         // metres, 9.9e24 unknown
  uint32_t release_ms;    // 0: none
  uint8_t sent_ground;    // the ground state of items 30 and 31 last sent (1 ground, 0 air)
  uint8_t sent_c;         // the usable state of the second group last sent
  uint8_t item_9124[8];   // the item's last written content
};

extern "C" {
// The dialogue at the page's opening: temperature 0, anti-ice on, nothing accepted, capture
// released, the ground timer at now; packet 943 = 0 when item 9099 reads 0; item 9124 = {0,
// temperature}; the softkey states sent forced.
void eis_tod_open(eis_tod* t);
// One dialogue item with the page's shown landing field elevation (slot 23); items outside 21 to
// 44 change nothing.
void eis_tod_item(eis_tod* t, uint8_t item, float shown_elev);
// The confirmation step of every update: the acceptance test over the engine units' words, the
// "DATA NOT ACCEPTED" prompt 5000 ms after an unaccepted confirmation, the dialogue's close
// 10000 ms after an accepted one, and the temperature following the engine units' while the
// panel is hidden (eng_temp, degrees C, 9.9e24 unknown).
void eis_tod_confirm_step(eis_tod* t, float eng_temp);
// The ground timer: cleared in the air; started again at now when the aircraft comes to the
// ground, which sends packet 943 = 1, sets the anti-ice choice to OFF and sends packet 942 = 0.
void eis_tod_ground(eis_tod* t, bool on_ground);
// The capture's release 500 ms after the store.
void eis_tod_release_step(eis_tod* t);
// The acceptance test: words 969, 975, 981, 987 readable with bit 25 clear, and words 973, 979,
// 985, 991 readable with bit 19 the same in all four.
bool eis_tod_accepted(void);
// The softkey states: items 30 and 31 by the ground state and the second group by its usable
// flag, each only when forced or changed since the last successful send.
void eis_pg_skey_states(eis_tod* t, bool forced);
// Sends message 0x805C with {item, v1, v2, 255} (or the short {item, 255} when short_form) to
// the softkey owner, without waiting for queue room; false when it could not be queued.
bool eis_skey_state_send(uint8_t item, uint8_t v1, uint8_t v2, bool short_form);
}
