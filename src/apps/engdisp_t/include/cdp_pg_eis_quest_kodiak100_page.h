// The Kodiak 100 engine page (airframe 0x1A): one PT6A engine in a 210 x 686 strip, with the
// torque, ITT, propeller and gas-generator dials at the top, a lower area that follows the page
// mode (engine, systems, fuel), and the trims and flaps at the bottom. 23 value slots on the
// engine model and the inputs; the dials' exceedance bands take their own colour only after the
// exceedance has lasted its hold time. Its data opens to the page's tests.
#pragma once
#include <cstdint>

#include "cdp_engn_list.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_gauge_engn.h"
#include "cdp_gauge_lin.h"
#include "cdp_main.h"
#include "cdp_pg_engn.h"
#include "cdp_pt6a.h"

enum : uint32_t {
  KDK_SLOTS = 23,
  KDK_MARK = 0x7D100,
  KDK_DIALS = 5,
  KDK_TMRS = 4,
  KDK_MODES = 3,
  KDK_MODE_LIST = 10,      // the most entries of one page mode's list
  KDK_GENERAL = 4,
  KDK_LOWER_TOP = 312,
};

// The dials: the ITT has a running and a starting one, of which the page shows one.
enum : uint32_t { KDK_D_TRQ, KDK_D_ITT_RUN, KDK_D_ITT_START, KDK_D_PROP, KDK_D_NG };
// The hold timers; both ITT dials share one.
enum : uint32_t { KDK_T_TRQ, KDK_T_ITT, KDK_T_PROP, KDK_T_NG };
enum : uint8_t { KDK_MODE_ENGN = 0, KDK_MODE_SYS = 1, KDK_MODE_FUEL = 2 };

// The value slots.
enum : uint32_t {
  KDK_S_TRQ, KDK_S_ITT, KDK_S_NP, KDK_S_NG, KDK_S_FF, KDK_S_FP, KDK_S_OT, KDK_S_OP, KDK_S_OP_RDOUT, KDK_S_GEN,
  KDK_S_ALT, KDK_S_BUS1, KDK_S_BUS2, KDK_S_FQ_L, KDK_S_FQ_R, KDK_S_DEICE, KDK_S_FUEL_REM, KDK_S_FUEL_USED,
  KDK_S_RANGE, KDK_S_AIL, KDK_S_RUD, KDK_S_ELEV, KDK_S_FLAPS,
};

struct kdk_data {
  uint32_t mark;   // KDK_MARK: the data of this page
  uint8_t preview;
  uint8_t pg_mode;
  uint8_t ice;            // the ice-protection gauge is shown
  uint8_t trq_mark_slot;  // the torque dial's red limit mark
  uint8_t lbs;            // fuel quantities labelled in pounds
  uint8_t pph;            // fuel flow labelled in pounds per hour
  cdp_engn_item slot[KDK_SLOTS];
  int32_t endur_s;
  cdp_time_fld endur;
  cdp_pt6a_tmr tmr[KDK_TMRS];
  float alt_ratio;        // 9.9e24 when record 8 or 19 gives none
  cdp_gauge_scale trq_rec;   // record 0, its first two values the model's torque limits
  cdp_gauge_scale alt_rec;   // record 8 scaled by the alternator ratio
  cdp_gauge_dial dial[KDK_DIALS];
  // page mode 0
  cdp_gauge_lin oil_p, oil_t, fq, amps, volts;
  cdp_gauge_tri ff;
  // page mode 1
  cdp_gauge_tri s_op, s_ot, s_gen, s_alt, s_bus1, s_bus2;
  cdp_gauge_lin ice_qty;
  // page mode 2
  cdp_gauge_tri f_op, f_ot, f_ff, f_fp, f_fq_l, f_fq_r, f_rem, f_used, f_range;
  // every mode
  cdp_gauge_lin ail, rud, elev, flaps;
  float ail_deg, rud_deg;  // the aileron and rudder trims' readouts: their radians in degrees
  cdp_engn_list dials, mode[KDK_MODES], general, ice_l;
  uint8_t vis_dials[KDK_DIALS], vis_mode[KDK_MODES][KDK_MODE_LIST], vis_general[KDK_GENERAL], vis_ice[1];
  cdp_pt6a_eng eng;
};

extern "C" {
// The page handler of airframe 0x1A.
void cdp_pg_eis_quest_kodiak100_hndlr(cdp_ctx* ctx);
// The page's data; null for a page of another handler.
kdk_data* cdp_pg_eis_kodiak100_data(const cdp_page_inst* page);
// The alternator ratio of the maxima of records 19 and 8: 9.9e24 unless both are finite numbers
// and the divisor is not 0.
float cdp_pg_eis_kodiak100_alt_ratio(float max_19, float max_8);
}
