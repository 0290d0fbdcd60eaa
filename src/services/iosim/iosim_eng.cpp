// The simulated aircraft's engine: a fixed-pitch piston engine. Its speed rises from idle with the
// throttle and with the windmilling of the propeller above the best-climb speed; the manifold
// pressure is a share of the static pressure opened by the throttle; the fuel flow is the brake
// specific consumption of the shaft power. The temperatures and the oil and fuel pressures follow
// the power as first-order lags; the coolant's thermostat holds it at its opening temperature once
// the power would take it higher, and the vacuum pump gives its regulated vacuum above idle.
#include "iosim_eng.h"

#include <cmath>

namespace {

constexpr double RPM_IDLE = 700.0;
constexpr double RPM_PER_THR = 1900.0;
constexpr double RPM_PER_SPEED = 6.0;      // RPM per m/s above the reference speed
constexpr double SPEED_REF = 25.72;        // m/s
constexpr double MAP_CLOSED = 0.25;        // the share of static pressure with the throttle closed
constexpr double MAP_PER_THR = 0.73;
constexpr double BSFC = 0.29 / 3.6e6;      // kg per J (0.29 kg/kWh)
constexpr double FUEL_DENS = 0.72;         // kg/l
constexpr double RATED_POWER = 119000.0;   // W

// Time constants of the lags, s.
constexpr double TAU_EGT = 20.0;
constexpr double TAU_CHT = 120.0;
constexpr double TAU_OIL_TEMP = 300.0;
constexpr double TAU_OIL_PRESS = 5.0;
constexpr double TAU_FUEL_PRESS = 5.0;
constexpr double TAU_COOLANT = 120.0;
constexpr double TAU_GBOX = 300.0;
constexpr double TAU_FUEL_TEMP = 600.0;

constexpr double PSI = 6894.757;
constexpr double INHG = 3386.389;
constexpr double THERMOSTAT = 90.0;        // deg C
constexpr double VAC_REGULATED = 5.0 * INHG;

constexpr double BUS_VOLTS = 28.0;
constexpr double ALT_AMPS = 20.0;

double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

double lag(double now, double target, double dt, double tau) {
  return target + (now - target) * std::exp(-dt / tau);
}

// The share of the rated power the engine gives, 0..1.
double power_share(const iosim_eng_in* in) { return clampd(in->shaft / RATED_POWER, 0, 1); }

// Where the temperatures and the oil pressure settle at a power share and speed.
double egt_at(double oat, double share) { return oat + 300.0 + 500.0 * share; }
double cht_at(double oat, double share) { return oat + 80.0 + 120.0 * share; }
double oil_temp_at(double oat, double share) { return oat + 50.0 + 50.0 * share; }
double oil_press_at(double rpm) { return 170000.0 + 250000.0 * clampd((rpm - RPM_IDLE) / 2000.0, 0, 1); }
double tit_at(double oat, double share) { return egt_at(oat, share) + 40.0; }
double fuel_press_at(double rpm) { return (4.0 + 20.0 * clampd((rpm - RPM_IDLE) / 2000.0, 0, 1)) * PSI; }
double coolant_at(double oat, double share) {
  const double t = oat + 70.0 + 40.0 * share;
  return t < THERMOSTAT ? t : THERMOSTAT;
}
double gbox_at(double oat, double share) { return oat + 35.0 + 35.0 * share; }
double fuel_temp_at(double oat, double share) { return oat + 20.0 + 10.0 * share; }
// The vacuum pump's: half the regulator's setting at idle, all of it from 200 rpm above.
double vac_at(double rpm) { return VAC_REGULATED * clampd((rpm - RPM_IDLE + 200.0) / 400.0, 0, 1); }

}  // namespace

void iosim_eng_start(iosim_eng* e, double fuel, double oat) {
  *e = {};
  e->egt = e->tit = e->cht = e->oil_temp = e->coolant = e->gbox_temp = e->fuel_temp = oat;
  const double each = fuel > 0 ? fuel / 2 : 0;
  e->tank[0] = e->tank[1] = each;
}

double iosim_eng_rpm(const iosim_eng_in* in) {
  const double rpm = RPM_IDLE + RPM_PER_THR * clampd(in->thr, 0, 1) + RPM_PER_SPEED * (in->tas - SPEED_REF);
  const double top = in->red_line > RPM_IDLE ? in->red_line : RPM_IDLE;
  return clampd(rpm, RPM_IDLE, top);
}

double iosim_eng_map(const iosim_eng_in* in) {
  return in->press * (MAP_CLOSED + MAP_PER_THR * clampd(in->thr, 0, 1));
}

double iosim_eng_flow(const iosim_eng_in* in) {
  if (in->flow_set > 0) return in->flow_set;
  const double shaft = in->shaft > 0 ? in->shaft : 0;
  return shaft * BSFC / FUEL_DENS;
}

void iosim_eng_step(iosim_eng* e, const iosim_eng_in* in, double dt) {
  if (!(dt > 0)) return;
  e->rpm = iosim_eng_rpm(in);
  e->map = iosim_eng_map(in);
  e->flow = iosim_eng_flow(in);
  const double share = power_share(in);
  e->load = share;
  e->vac = vac_at(e->rpm);
  e->egt = lag(e->egt, egt_at(in->oat, share), dt, TAU_EGT);
  e->tit = lag(e->tit, tit_at(in->oat, share), dt, TAU_EGT);
  e->cht = lag(e->cht, cht_at(in->oat, share), dt, TAU_CHT);
  e->oil_temp = lag(e->oil_temp, oil_temp_at(in->oat, share), dt, TAU_OIL_TEMP);
  e->oil_press = lag(e->oil_press, oil_press_at(e->rpm), dt, TAU_OIL_PRESS);
  e->fuel_press = lag(e->fuel_press, fuel_press_at(e->rpm), dt, TAU_FUEL_PRESS);
  e->coolant = lag(e->coolant, coolant_at(in->oat, share), dt, TAU_COOLANT);
  e->gbox_temp = lag(e->gbox_temp, gbox_at(in->oat, share), dt, TAU_GBOX);
  e->fuel_temp = lag(e->fuel_temp, fuel_temp_at(in->oat, share), dt, TAU_FUEL_TEMP);
  e->volts = BUS_VOLTS;
  e->amps = ALT_AMPS;
  // Both tanks feed evenly; one that runs dry leaves the rest to the other.
  double burn = e->flow * dt;
  for (int i = 0; i < 2 && burn > 0; ++i) {
    const double half = burn / (2 - i);
    const double take = e->tank[i] < half ? e->tank[i] : half;
    e->tank[i] -= take;
    burn -= take;
  }
  if (burn > 0) {
    const double take = e->tank[0] < burn ? e->tank[0] : burn;
    e->tank[0] -= take;
  }
}

double iosim_eng_fuel(const iosim_eng* e) { return e->tank[0] + e->tank[1]; }
