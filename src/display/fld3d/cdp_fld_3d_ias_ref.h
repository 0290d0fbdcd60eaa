// The airspeed tape's speed references: the reference-bug lists and the band table built from
// the airframe's speed-bug records, the limits that colour the readout (first red speed,
// low-speed caution and warning tops), the hiding rules and the red and yellow rules.
#pragma once
#include <cstdint>

#include "sys_usr.h"
#include "utl.h"

// General flags of a speed-bug record.
enum : uint32_t {
  SYS_REF_BUG_GROUND_INHIBIT = 0x1,
  SYS_REF_BUG_GROUND_PLUS_2_INHIBIT = 0x2,
  SYS_REF_BUG_AIR_INHIBIT = 0x4,
  SYS_REF_BUG_FL180_DCLTR = 0x8,
  SYS_REF_BUG_IAS_INHIBIT_1 = 0x10,
  SYS_REF_BUG_IAS_INHIBIT_2 = 0x20,
  SYS_REF_BUG_IAS_INHIBIT_3 = 0x40,
  SYS_REF_BUG_VMO_FLAG = 0x200,
  SYS_REF_BUG_VNE_FLAG = 0x400,
  SYS_REF_BUG_LOW_AS_CAUT_FLAG = 0x800,
  SYS_REF_BUG_LOW_AS_WARN_FLAG = 0x1000,
  SYS_REF_BUG_USE_VNE_OFFSET = 0x2000,
  SYS_REF_BUG_USE_VNO_OFFSET = 0x4000,
  SYS_REF_BUG_USE_TWO_COLORS = 0x8000,
  SYS_REF_BUG_USE_BARBER_TEXTURE = 0x10000,
  SYS_REF_BUG_MON_LOW_AS_CAUT_INPUT = 0x20000,
  SYS_REF_BUG_MON_LOW_AS_WARN_INPUT = 0x40000,
  SYS_REF_BUG_MON_STALL_CIRCLE_INPUT = 0x80000,
  SYS_REF_BUG_MON_OVERSPEED_INPUT = 0x100000,
  SYS_REF_BUG_FORCE_RED_1 = 0x200000,
  SYS_REF_BUG_FORCE_RED_2 = 0x400000,
  SYS_REF_BUG_FORCE_RED_3 = 0x800000,
};

enum : uint32_t {
  SYS_BUG_DSPL_NONE = 0,
  SYS_BUG_DSPL_NRML = 1,
  SYS_BUG_DSPL_BAR = 2,
  SYS_BUG_DSPL_TRIANGLE = 3,
  SYS_BUG_DSPL_OPEN_CIRCLE = 4,
  SYS_BUG_DSPL_BAND = 5,
  CDP_IAS_BUGS = 30,
  CDP_IAS_NO_TEX = 0xffffffffu,
};

struct cdp_ias_bug_ent {
  uint8_t index;
  float dflt_spd;   // metres per second
  float cur_spd;
};
static_assert(sizeof(cdp_ias_bug_ent) == 12);

struct cdp_ias_band {
  float lo, hi;       // knots
  uint32_t colour, colour2;
  uint32_t texture;   // 10 (barber pole) or CDP_IAS_NO_TEX
  uint32_t flags;
};
static_assert(sizeof(cdp_ias_band) == 24);

// Kept in the tape's work record.
struct cdp_fld_3d_ias_refs {
  cdp_ias_bug_ent air[CDP_IAS_BUGS], gnd[CDP_IAS_BUGS];
  uint32_t air_cnt, gnd_cnt;
  cdp_ias_band band[CDP_IAS_BUGS];
  uint32_t band_cnt;
  float vmo, vne, vno, ovrspd;          // metres per second
  float vne_ref_alt, vne_slope, vno_ref_alt, vno_slope;
  float mmo;                            // 0: not set
  float first_red, caut_top, warn_top;  // knots
  utl_iir_fltr_type warn_fltr, stall_fltr;
  uint8_t warn_valid, stall_valid;
  uint8_t warn_ratio_ok_for_caut;       // the warning band's validity, for the caution band after it
  uint32_t ground_ms;                   // when the on-ground flag was last seen set
  uint8_t ground_seen;
};

// What the tape knows of this frame.
struct cdp_fld_3d_ias_in {
  float floor_kt;     // the tape's floor speed
  float ias_kt;       // displayed airspeed
  float hyst_kt;      // its hysteresis output
  float mach;
  uint8_t mach_valid;
  float trend;        // knots per second
  float press_alt;    // metres
  uint8_t alt_valid;
  float baro_alt;     // metres
  uint8_t baro_valid;
  uint32_t now_ms;
};

extern "C" {
// Builds the lists and the band table from the airframe's bug records and reads the limits.
void cdp_fld_3d_ias_ref_create(cdp_fld_3d_ias_refs* r);
// The time the on-ground flag was last seen set follows the flag.
void cdp_fld_3d_ias_ref_ground(cdp_fld_3d_ias_refs* r, bool on_ground, uint32_t now_ms);
// True when a record with these general flags is hidden now.
bool cdp_fld_3d_ias_hidden(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in, uint32_t flags);
// The first red speed from the reference bugs (every update).
void cdp_fld_3d_ias_ref_limits(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in);
// Works out each band's edges in table order, lowering the first red speed and setting the caution
// and warning tops; the shown bands (edges in knots) into out, their count returned.
uint32_t cdp_fld_3d_ias_ref_bands(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in, cdp_ias_band* out);
bool cdp_fld_3d_ias_red(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in);
bool cdp_fld_3d_ias_yel(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in);
bool cdp_fld_3d_ias_xover(const cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in);
// The on-ground list in its drawing order, bottom first: by current speed in whole knots, then by
// default speed.
void cdp_fld_3d_ias_ref_gnd_order(cdp_fld_3d_ias_refs* r);
// Characters of a record's abbreviation, at most 7 (an abbreviation that fills all 8 bytes is
// taken as its first 7).
uint32_t cdp_fld_3d_ias_abbr_len(const SYS_bug_type* b);
}

// Where the tape draws the reference bugs.
struct cdp_fld_3d_ias_place {
  float centre_y, airspeed, scale;   // y of a speed v: centre_y - (v - airspeed) x scale
  float right_x, bottom_y;
  float minor_x, minor_len;          // start of the minor ticks and their length
};

extern "C" {
// Draws the reference bugs: in the air at the y of their speeds, on the ground stacked upwards
// from the tape bottom with their speeds; the number drawn.
uint32_t cdp_fld_3d_ias_ref_draw_bugs(cdp_fld_3d_ias_refs* r, const cdp_fld_3d_ias_in* in,
                                      const cdp_fld_3d_ias_place* p);
// The tag body's width in pixels for an abbreviation of n characters (n above 7 counts as 7).
float cdp_fld_3d_ias_tag_body(uint32_t n);
}
