// The multi-bar graph (type 0x2b) and the flap indicator (type 0x38): their descriptors and
// input records, which are their own rather than the gauge library's.
#pragma once
#include <cstdint>

struct cdp_ctx;
struct cdp_msg;

#pragma pack(push, 1)
struct cdp_utl_gauge_cyl_desc {
  uint32_t type;
  uint32_t code;   // bars' default colour, background, group-number font
  uint32_t flags;
  int16_t w;       // width W
  int16_t seg_h;   // segment height s
  uint8_t segs;    // segments per bar N
  uint8_t zero[3];
};
struct cdp_utl_gauge_flaps_desc {
  uint32_t type;
  int16_t w, h;
};
#pragma pack(pop)
static_assert(sizeof(cdp_utl_gauge_cyl_desc) == 20);
static_assert(sizeof(cdp_utl_gauge_flaps_desc) == 8);

// Bar j of group i is at index G * j + i of the valid flags, values and peaks.
struct cdp_utl_gauge_cyl_rec {
  uint8_t groups, bars;  // G, L
  const uint8_t* valid;
  float min, max, caut, warn;
  float* values;           // the field's own copy, made on open
  const float* init;
  const float* peak;
  const uint8_t* peak_valid;
  const uint8_t* selected;  // per bar position: the group whose bar is highlighted
};

struct cdp_utl_gauge_flaps_rec {
  uint8_t valid;
  float pos;
  float up_lo, up_hi, to_lo, to_hi, dn_lo, dn_hi;
};

enum : uint32_t {
  CDP_GAUGE_CYL = 0x2b,
  CDP_GAUGE_CYL_SIZE = 20,
  CDP_GAUGE_FLAPS = 0x38,
  CDP_GAUGE_FLAPS_SIZE = 8,
  CDP_CYL_NUMBERS = 0x2000000,
  CDP_CYL_LIMITS = 0x4000000,
  CDP_CYL_PEAKS = 0x8000000,
  CDP_CYL_CROSSES = 0x10000000,
};

extern "C" {
uint32_t cdp_utl_gauge_cyl_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
uint32_t cdp_utl_gauge_flaps_hndlr(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
// The bar width; below 1 when the graph cannot be drawn.
int32_t cdp_utl_gauge_cyl_bar_w(const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r);
// Segments lit for a value.
int32_t cdp_utl_gauge_cyl_segs(const cdp_utl_gauge_cyl_desc* d, const cdp_utl_gauge_cyl_rec* r, float v);
// The flap position's text: "UP", "T/O", "DN" or "///".
const char* cdp_utl_gauge_flaps_text(const cdp_utl_gauge_flaps_rec* r);
}
