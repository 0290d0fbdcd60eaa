// The 3D horizontal situation indicator (type 0x12): the compass rose turning with heading, the
// heading readout, selected-heading bug, track marker, course pointer with deviation bar, dots
// and TO/FROM arrow, the six-second turn-rate trend, the annunciation texts, the cross-track
// readout, and the two bearing pointers with their information windows.
#pragma once
#include <cstdint>

#include "utl.h"

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_fld_3d_hsi_desc {
  uint32_t type;
  float radius;   // rose radius in pixels
};
#pragma pack(pop)
static_assert(sizeof(cdp_fld_3d_hsi_desc) == 8);

// Made on the create message: trend-arrow flags, the angle filters (sine and cosine x 10000),
// the shown heading, the turn-rate filter (rate x 100) and the bright-rose flag.
struct cdp_fld_3d_hsi_work {
  uint8_t arrow_left, arrow_right;
  utl_iir_fltr_type crs[2], sel_hdg[2], brg[2][2], trk[2];
  float shown_hdg;   // radians
  utl_iir_fltr_type rate;
  uint8_t bright;
};

// One bearing pointer's inputs.
struct cdp_fld_3d_brg_rec {
  uint8_t freq_valid;
  uint8_t brg_shown;
  uint8_t brg_src;    // 1 GPS, 2 NAV1, 3 NAV2, 4 ADF1, else ADF2
  uint8_t brg_valid;
  float brg;          // degrees; negative: no bearing
  float brg_dist;     // above 9.9e24 invalid, negative none
  float brg_freq;
  int32_t adf_numbered;
  char brg_ident[12];
};

struct cdp_fld_3d_hsi_rec {
  uint8_t crs_rotates;
  uint8_t hdg_valid;
  uint8_t trk_shown;
  uint8_t cdi_shown;
  uint8_t to_from;      // 0 TO, 1 FROM, else none
  uint8_t hdg_true;
  uint16_t txt_centre;
  uint16_t txt_left;
  uint16_t txt_src;     // 2037 "GPS", 2889 "NAV1", 2890 "NAV2"
  uint16_t txt_right;
  uint32_t clr_left;
  uint32_t clr_scale;
  float course;         // degrees
  float turn_rate;      // degrees per second
  float heading;        // degrees
  float sel_hdg;        // degrees
  float track;          // radians
  float deviation;      // full-scale units
  float xtk;
  cdp_fld_3d_hsi_work* work;
  cdp_fld_3d_brg_rec brg[2];
  char scale_txt[8];
  uint8_t caution_clr;
};

enum : uint32_t {
  CDP_FLD_3D_HSI = 0x12,
  CDP_FLD_3D_HSI_SIZE = 8,
  CDP_HSI_TXT_GPS = 2037,
  CDP_BRG_TEXT = 16,
};

// What one draw decided, for the tests.
struct cdp_fld_3d_hsi_geom {
  bool drawn;
  float trend_deg;        // before its +-25 limit
  float arc_end_deg;      // where the trend arc stops
  float bar;              // deviation bar offset
  uint32_t src_colour;
  bool xtk_shown;
  char hdg_text[8];
  bool brg_ptr[2];
};

extern "C" {
uint32_t cdp_fld_3d_hsi_hdlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
const cdp_fld_3d_hsi_geom* cdp_fld_3d_hsi_last(void);
// The trend arrows' flags after a trend in degrees: set beyond 25, cleared inside 24.
void cdp_fld_3d_hsi_trend_flags(float trend_deg, uint8_t* left, uint8_t* right);
// The bright-rose flag after a backlight level: set at 300, cleared below 201.
uint8_t cdp_fld_3d_hsi_bright(uint16_t level, uint8_t was);

// ---- bearings ----
void cdp_fld_3d_brg_src_name(uint8_t kind, int32_t adf_numbered, char* out);
void cdp_fld_3d_brg_id_text(const char* ident, uint8_t kind, char* out, float freq, uint8_t freq_valid);
void cdp_fld_3d_brg_dist_text(float dist, char* num, char* unit);
// A bearing pointer (texture 1 or 2) at the filtered bearing, in the rose frame.
void cdp_fld_3d_brg_ptr(uint32_t texture, float heading, float brg_deg, uint8_t caution, uint8_t kind);
// The window of bearing i (0 left, 1 right) in the screen frame of a rose of radius r pixels.
void cdp_fld_3d_brg_window(uint32_t i, const cdp_fld_3d_brg_rec* b, float r, uint8_t caution);
}
