// The simulated engine/airframe unit: the engine model run from the flight model and the
// simulator settings, and its readings put as the unit's analog input packets, each in the unit
// that the engine pages read (pascals, degrees Celsius, litres and litres a second, volts, amps).
#pragma once
#include <cstdint>

#include "iosim_eng.h"
#include "iosim_fdm.h"
#include "iosim_pkt.h"
#include "iosim_sttng.h"

enum : uint8_t {
  IOSIM_FAIL_EAU = 16,   // the engine/airframe unit
};

// The cabin's temperature (C): heated or ventilated to a room's.
constexpr double IOSIM_CABIN_TEMP_C = 21.0;

struct iosim_eau {
  iosim_eng eng;
  double red_line;       // RPM
  double rudder_trim, elev_trim, ail_trim, flaps;   // the sensors' readings, trimmed and flaps up
  double cabin_press;    // Pa
  double load_scale;     // the load input's unit: 1 a fraction of the rating, 100 percent
  double bus_share;      // the bus voltage's share of the model's 28 V: 0.5 on a 14 V system
  bool piston;           // the airframe's engine is the simulated piston engine
  bool twin;             // the airframe has two engines: the second runs as the first
  bool stby_batt;        // the airframe has a standby battery (the Cessna singles)
};

extern "C" {
// The unit at the start: the airframe's kind and red line from the registry, the engine running
// warm at the start's throttle with the fuel on board of the settings.
void iosim_eau_start(iosim_eau* u, const iosim_fdm* f, const iosim_sttngs* s);
// The instructor's fuel on board (l), split evenly between the tanks again.
void iosim_eau_refuel(iosim_eau* u, double fuel);
// One step of dt seconds of the engine at the aircraft's throttle, airspeed and altitude.
void iosim_eau_step(iosim_eau* u, const iosim_fdm* f, const iosim_sttngs* s, double dt);
// The unit's input packets, while it works: every reading of a piston airframe (the standby
// battery's current only on an airframe that has one); of another, whose
// engine is not the simulated one, its fuel flow, tank quantities and airframe sensors (trims,
// flaps and cabin pressure). A twin's second engine reads as the first, on its own inputs.
void iosim_put_eau(iosim_puts* p, const iosim_eau* u, const uint8_t* fail);
}
