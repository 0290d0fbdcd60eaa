// Fuel planning values of the trip and fuel pages (endurance, range, fuel on board and its
// steps) and the times of sunrise and sunset at a position.
#pragma once
#include <cstdint>

enum : uint32_t {
  FUEL_TAG_USED = 10002,        // 10002..10005: the totaliser's values, reset to 0
  FUEL_TAG_USED_LAST = 10005,
  FUEL_TAG_RESET = 10006,       // byte 1 after a reset
  FUEL_TAG_ON_BOARD = 10009,    // fuel on board at start, litres
  FUEL_TAG_CNFG_RATE = 6081,    // a configured rate per hour
  FUEL_ITEM_TANK_FIRST = 6044,  // tank capacities 6044..6046, litres
  FUEL_FTR_UNIT = 27,           // configured fuel unit; 24 pounds
};

extern "C" {
// Endurance on the fuel remaining at the total fuel flow, whole seconds; INT_MAX when the flow
// is not valid or not above 0.1 US gallon per hour, or the fuel is not below 1000 US gallons.
int32_t fuel_calc_endurance(void);
// Ground speed x endurance, metres; 9.9e24 when either is unknown or above 20000 NM.
float fuel_calc_range(void);
// Fuel remaining at the end of the active route (the last route point that holds a time, or the
// active waypoint of a direct-to) at the present total flow; 9.9e24 on the ground, without a
// valid flow, time or fuel remaining. It may be negative.
float fuel_calc_at_dest(void);
// Item 6081 per second (9.9e24 unchanged).
float fuel_get_cnfg_rate(void);
float fuel_get_on_board(void);
float fuel_get_rmng(void);
float iop_eis_get_fuel_used_fwd(void);
void fuel_rst_used(void);
// Fuel on board at start, clamped to 0..the tanks' capacity.
void fuel_set_on_board(float q);
void fuel_rst_and_set_on_board(float q);
// One step (10 display units in pounds, else 1) up or down from the fuel remaining.
void fuel_on_board_inc(void);
void fuel_on_board_dec(void);
void fuel_set_full(void);

// Sunrise and sunset (seconds of the UTC day, 0..86399) at the position (i32 semicircles,
// latitude first; null: the present position) on the day of time (seconds from 00:00 on
// 31 December 1989); INT_MAX in both when the sun does not rise or does not set that day.
void geo_calc_sunrise_sunset(const int32_t* posn, uint32_t time, int32_t* sunrise, int32_t* sunset);
}
