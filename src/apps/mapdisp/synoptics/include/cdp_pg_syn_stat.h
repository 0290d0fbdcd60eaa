// The STATUS synoptic page of airframe 31: time of day, air temperatures, true airspeed, gross
// weight, both batteries, the hydraulic, oxygen and emergency-brake pressures, and the door
// diagram on a picture of the aircraft, beside the SYNOPTIC MAP popup.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_SYN_STAT_ITEMS = 7,
  CDP_SYN_STAT_TEX_AIRCRAFT = 37,
  CDP_SYN_STAT_TAG_GW = 9118,
  CDP_SYN_STAT_TAG_EMPTY_WT = 3164,
  CDP_SYN_STAT_TAG_PAYLOAD_WT = 3165,
  CDP_SYN_STAT_UNIT_ALT = 19,    // display unit code that switches the fuel inputs and weight factors
  CDP_SYN_STAT_CLR_GREEN = 0xFF00FF00u,
  CDP_SYN_STAT_CLR_WHITE = 0xFFFFFFFFu,
  CDP_SYN_STAT_CLR_YELLOW = 0xFFFFFF00u,
};

// Analog inputs and discretes the page reads.
enum : uint16_t {
  CDP_SYN_STAT_IN_BATT1_V = 4,
  CDP_SYN_STAT_IN_BATT2_V = 5,
  CDP_SYN_STAT_IN_BATT_TEMP = 116,
  CDP_SYN_STAT_IN_RH_BATT_TEMP = 212,
  CDP_SYN_STAT_IN_HYD_PRES = 70,
  CDP_SYN_STAT_IN_PARK_BRK = 185,
  CDP_SYN_STAT_IN_FUEL_L = 60,
  CDP_SYN_STAT_IN_FUEL_R = 65,
  CDP_SYN_STAT_IN_FUEL_ALT_L = 152,
  CDP_SYN_STAT_IN_FUEL_ALT_R = 153,
  CDP_SYN_STAT_DSCRT_PAX = 1,
  CDP_SYN_STAT_DSCRT_EMER = 274,
  CDP_SYN_STAT_DSCRT_BAG_FWD = 94,
  CDP_SYN_STAT_DSCRT_BAG_AFT = 25,
};

extern "C" {
// Gross weight from the two fuel quantities and the registry weight, by the weight unit code.
float cdp_syn_stat_gw(float left, float right, float reg_wt, uint8_t wt_unit);
// A battery voltage's colour after its displayed value: green above 17.95, white below 10.05,
// otherwise the colour it had.
uint32_t cdp_syn_stat_volt_clr(float shown, uint32_t prev);
// A battery temperature's colour: yellow below -18 or above 100, else green.
uint32_t cdp_syn_stat_temp_clr(float shown);
// The door diagram of the page window for the display size.
void cdp_syn_stat_draw_doors(uint8_t size);
void cdp_pg_syn_stat_hndlr(cdp_ctx* ctx);
}
