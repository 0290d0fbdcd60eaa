// The radio entry fields: a COM or NAV frequency stepped by the knobs in its channel spacing or
// entered digit by digit (type 61), an altitude entered in feet or as a flight level, optionally
// above a reference airport (type 90), and a navaid frequency code completed from the aviation
// database while it is typed (type 93).
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld.h"

#pragma pack(push, 1)
struct cdp_fld_freq_desc {
  uint32_t type;
  uint32_t style;
  uint16_t flags;     // bits 0-5 band (0x24 COM, 0x25 NAV), 0x80 the computed width counts the point, 0x400 read-only
  uint8_t width;      // characters: 7 COM, 6 NAV
  int8_t decimals;    // 3 COM, 2 NAV
  int16_t box_w;      // 0: computed
  uint16_t khz_key;   // the kHz knob; the next key code is the MHz knob
};
struct cdp_fld_alt_entry_desc {
  uint32_t type;
  uint32_t style[4];  // A modes 1-3, B entry and modes 0, 5, 7, C mode 4, D modes 6 and 8
};
struct cdp_fld_navfreq_code_desc {
  uint32_t type;
  uint32_t style;
  uint8_t digits;
  uint8_t rsvd;
  int16_t box_w;
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_freq_desc) == 16 && offsetof(cdp_fld_freq_desc, khz_key) == 14);
static_assert(sizeof(cdp_fld_alt_entry_desc) == 20);
static_assert(sizeof(cdp_fld_navfreq_code_desc) == 12);

// The altitude entry's state.
struct cdp_fld_alt_entry_state {
  uint8_t ref_choice;  // during the reference step: 0 MSL, 1 AGL
  uint8_t fl;          // 1: entered as a flight level
  uint8_t step;        // 0 none, 1 digits, 2 reference choice
  uint8_t opts;        // bits 0-1 reference offer (1 MSL, 2 AGL preselected); bit 2 100-ft resolution
  uint8_t mode;        // display mode 0..8
  uint8_t rsvd[3];
  float metres;        // 9.9e24 or 1e25: none
  int32_t ref_apt;     // aviation-database id of the reference airport
};
static_assert(sizeof(cdp_fld_alt_entry_state) == 16 && offsetof(cdp_fld_alt_entry_state, metres) == 8);

enum : uint16_t {
  CDP_FLD_FREQ_COM = 0x24,
  CDP_FLD_FREQ_NAV = 0x25,
  CDP_FLD_FREQ_BAND = 0x3F,
  CDP_FLD_FREQ_POINT_W = 0x80,
  CDP_FLD_FREQ_READ_ONLY = 0x400,
  CDP_FLD_ALT_MSG = 0x8069,  // the entered altitude to the own task
};
constexpr uint32_t CDP_FLD_FREQ_NONE = 0xFFFF;

extern "C" {
uint32_t cdp_fld_freq_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_alt_entry_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_fld_navfreq_code_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state,
                                   const cdp_msg* msg);
// The frequency's text: MHz with three (COM) or two (NAV) decimals; underscores for none.
void cdp_fld_freq_txt(uint32_t khz, bool nav, char* out, size_t size);
// The width of the box that a frequency field of the descriptor draws its text in.
int32_t cdp_fld_freq_box_w(const cdp_fld_freq_desc* d);
}
