// The flight-plan text fields: a waypoint identifier with an optional second text (type 78) and
// one leg of a route as a line of course texts, arrows, symbols, names and values (type 77).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

// Type 78 state: kept in the page's memory only, so its text references are whole pointers.
struct cdp_fld_wpt_id_state {
  uint8_t kind;  // bits 0-1: 0 route leg, 1 text, 2 waypoint id, 3 waypoint id of a parallel-track leg
  uint8_t rsvd[3];
  union {
    struct {
      uint8_t rte, leg;
    } leg;
    const char* text;
    uint32_t id;
  } ref;
  const char* second;  // shown after the identifier (kinds 1 and 2), or null
};
#pragma pack(push, 1)
// Type 77 state.
struct cdp_fld_leg_state {
  uint8_t rte;    // 0: the active flight plan
  uint8_t leg;    // the TO leg j (leg j - 1 is the FROM leg)
  uint8_t live;   // nonzero: the navigation's direct-to or OBS waypoint and hold time may show
  uint8_t ptk;    // set at open: parallel-track legs get "-p"
  uint32_t style;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_leg_state) == 8 && offsetof(cdp_fld_leg_state, style) == 4);

enum : uint8_t {
  CDP_WPT_ID_LEG = 0,
  CDP_WPT_ID_TEXT = 1,
  CDP_WPT_ID_WPT = 2,
  CDP_WPT_ID_PTK = 3,
};

enum : uint32_t {
  CDP_FLD_WPT_ID_TXT_SIZE = 64,  // room of a full type-78 text
  CDP_FLD_LEG_TXT_PTK = 1059,    // "-p"
};

// One piece of a leg's line, left to right.
enum : uint8_t {
  CDP_LEG_PIECE_TEXT = 1,
  CDP_LEG_PIECE_ARROW,
  CDP_LEG_PIECE_SYMBOL,  // an arc or hold symbol, or the direct-to symbol 46
  CDP_LEG_PIECE_PT,      // the procedure-turn symbol
  CDP_LEG_PIECE_ALT,     // an altitude (metres) through the numeric field
  CDP_LEG_PIECE_TIME,    // a hold time (seconds) through the time field
};
enum : uint32_t {
  CDP_FLD_LEG_TXT_SIZE = 40,
  CDP_FLD_LEG_PIECES = 8,
};
struct cdp_fld_leg_piece {
  uint8_t kind;
  bool in_hold;  // spacing and widths of a hold
  bool mirror;   // procedure turn drawn mirrored
  uint16_t bm;
  float value;
  int32_t seconds;
  char text[CDP_FLD_LEG_TXT_SIZE];
};

// The fix description of leg j of route i, or null; the flight-plan pages give it.
typedef const char* (*cdp_fld_leg_fix_desc_fn)(uint8_t rte, uint8_t leg);

extern "C" {
uint32_t cdp_fld_wpt_id_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_leg_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The full text of a type-78 state (at most size - 1 characters).
void cdp_fld_wpt_id_txt(const cdp_fld_wpt_id_state* st, char* out, size_t size);
// A blank and the fix description of leg j of route i appended, when there is one.
void cdp_fld_leg_add_fix_desc(uint8_t rte, uint8_t leg, char* text, size_t size);
// "-p" appended for a parallel-track leg j of route 0.
void cdp_fld_leg_add_ptk(uint8_t leg, char* text, size_t size, uint8_t rte);
// The pieces a type-77 state shows now; their count (at most max).
uint32_t cdp_fld_leg_pieces(const cdp_fld_leg_state* st, cdp_fld_leg_piece* out, uint32_t max);
// The procedure-turn symbol's points {dx 0..32, dy 0..11}.
extern const int16_t cdp_fld_leg_pt_sym[][2];
extern const int32_t cdp_fld_leg_pt_cnt;
// The application's fix descriptions (none without).
void cdp_fld_leg_set_fix_desc(cdp_fld_leg_fix_desc_fn fn);
}
