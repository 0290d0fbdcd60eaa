// The simulated aircraft's engine: a fixed-pitch piston engine whose speed follows the throttle
// and the airspeed, with its manifold pressure, fuel flow and pressure, load, temperatures (of
// the exhaust, the turbine inlet, the cylinder heads, the oil, the coolant, the gearbox and the
// fuel), oil pressure, vacuum, electrical bus and the fuel left in its two tanks.
#pragma once

// What the engine runs by in a step.
struct iosim_eng_in {
  double thr;         // throttle, 0..1
  double tas;         // m/s
  double press;       // static pressure, Pa
  double oat;         // outside air temperature, deg C
  double shaft;       // shaft power, W
  double red_line;    // the airframe's highest engine speed, RPM
  double flow_set;    // a fuel flow set by the instructor (l/s), used when above 0
};

struct iosim_eng {
  double rpm;
  double map;         // manifold pressure, Pa
  double flow;        // fuel flow, l/s
  double egt, cht;    // exhaust gas and cylinder head temperatures, deg C
  double tit;         // turbine inlet temperature, deg C
  double oil_temp;    // deg C
  double oil_press;   // Pa
  double fuel_press;  // Pa
  double coolant;     // coolant temperature, deg C
  double gbox_temp;   // gearbox temperature, deg C
  double fuel_temp;   // fuel temperature, deg C
  double vac;         // vacuum, Pa below the outside air
  double load;        // the share of the rated power given, 0..1
  double volts, amps; // the bus and the alternator
  double tank[2];     // fuel on board in each tank, l
};

extern "C" {
// An engine at rest at the outside air temperature, with the fuel split evenly between the tanks.
void iosim_eng_start(iosim_eng* e, double fuel, double oat);
// The engine's speed, manifold pressure and fuel flow for the inputs.
double iosim_eng_rpm(const iosim_eng_in* in);
double iosim_eng_map(const iosim_eng_in* in);
double iosim_eng_flow(const iosim_eng_in* in);
// One step of dt seconds: the speed, pressure, flow, load and vacuum at once, the temperatures and
// the oil and fuel pressures lag towards the values of the power, and the flow empties the tanks
// evenly.
void iosim_eng_step(iosim_eng* e, const iosim_eng_in* in, double dt);
// The fuel on board in both tanks, l.
double iosim_eng_fuel(const iosim_eng* e);
}
