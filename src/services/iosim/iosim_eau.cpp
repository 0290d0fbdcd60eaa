// The simulated engine/airframe unit. Each engine reading goes to the analog inputs that carry it
// (tachometer, manifold pressure, fuel flow and pressure, the engine's load, the six cylinders'
// head and exhaust temperatures, the turbine inlet, oil, coolant, gearbox and fuel temperatures,
// oil pressure, vacuum, the bus and its currents, the first fuel-quantity sensor of each wing;
// on the Cessna singles the standby battery's current as well);
// the engine/airframe data table names the packet of each input. A twin's second engine runs at
// the same throttle as the first and reads the same on its own inputs. The airframe's sensors read
// an aircraft trimmed for cruise: each trim tab and the flaps at the sensor reading that the
// installation's calibration takes for neutral (or up), the cabin at the pressure that a
// pressurisation schedule holds and at a room's temperature.
#include "iosim_eau.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "iop_eau_data_tbl.h"
#include "reg_pvg.h"
#include "utl.h"

namespace {

constexpr uint32_t TAG_AC_TYPE = 6011;   // the aircraft type
constexpr uint32_t TAG_NUM_ENG = 6013;   // the number of engines
constexpr uint8_t AC_EXPERIMENTAL = 27;  // its engine page shows values of its own in demo mode
constexpr uint8_t AC_PA46 = 33;          // a piston single whose page the turbine engine display draws
// The Diamond diesels (DA42, DA40D, DA42L): their engines' control units give the load as a fraction
// of the rating, where the power-level input of the others reads in percent.
constexpr uint8_t AC_DIESELS[] = {4, 12, 17};
constexpr double PERCENT = 100.0;
// The DA40D's bus is a 14 V system's (its strip's VOLTS scale runs from 10 to 17 V): it charges at
// half the model's 28 V.
constexpr uint8_t AC_DA40D = 12;
constexpr double BUS_14V_SHARE = 0.5;
constexpr uint32_t TAG_RPM_LIMS = 6042;  // the engine speed's limit record: 8 floats
constexpr uint32_t RPM_LIMS = 8, RPM_RED = 6;   // the upper caution end: the red line
constexpr double RED_LINE_DFLT = 2700.0;
constexpr double RPM_MIN_RED = 1000.0, RPM_MAX_RED = 10000.0;
constexpr double BATT_AMPS = 0.0;        // a charged battery on a working alternator
// The Cessna singles (182T, T182T, 206H, T206H, 172R, 172S), whose strips show the current of the
// standby battery (S) beside the main battery's (M): charged and standing by, it carries none.
constexpr uint8_t AC_STBY_BATT[] = {0, 2, 6, 7, 13, 14};
constexpr double STBY_BATT_AMPS = 0.0;
constexpr double SETTLE_S = 3600.0;      // long past the slowest lag's time constant
// The calibration records of the trim and flap sensors: gain, offset, minimum and maximum first.
constexpr uint32_t TAG_CAL_FLAPS = 6160, TAG_CAL_ELEV = 6161, TAG_CAL_RUDDER = 6162, TAG_CAL_AIL = 6235;
constexpr uint32_t CAL_SIZE = 24;
// The cabin: its altitude held at most at 8000 ft, within the hull's largest difference of 6 psi.
constexpr double CABIN_ALT_MAX_M = 2438.4;
constexpr double CABIN_DIFF_MAX_PA = 6.0 * 6894.757;

// What an input reads.
enum eau_qty : uint8_t {
  Q_RPM, Q_MAP, Q_FLOW, Q_CHT, Q_EGT, Q_OIL_TEMP, Q_OIL_PRESS, Q_VOLTS, Q_ALT_AMPS, Q_BATT_AMPS, Q_FUEL_L, Q_FUEL_R,
  Q_FUEL_PRESS, Q_TIT, Q_VAC, Q_COOLANT, Q_GBOX, Q_LOAD, Q_FUEL_TEMP, Q_STBY_BATT_AMPS,
  // The airframe's.
  Q_RUDDER_TRIM, Q_ELEV_TRIM, Q_FLAPS, Q_AIL_TRIM, Q_CABIN_PRESS, Q_CABIN_TEMP,
};

struct eau_input {
  uint16_t input;
  eau_qty qty;
};

// The inputs of the engine/airframe data table that the unit measures.
constexpr eau_input INPUTS[] = {
    {1, Q_ALT_AMPS},  {3, Q_BATT_AMPS}, {4, Q_VOLTS},     {5, Q_VOLTS},     {8, Q_CHT},       {9, Q_CHT},
    {10, Q_CHT},      {11, Q_CHT},      {12, Q_CHT},      {13, Q_CHT},      {14, Q_EGT},      {15, Q_EGT},
    {16, Q_EGT},      {17, Q_EGT},      {18, Q_EGT},      {19, Q_EGT},      {20, Q_FLOW},     {24, Q_MAP},
    {28, Q_OIL_PRESS}, {29, Q_OIL_TEMP}, {30, Q_RPM},     {60, Q_FUEL_L},   {65, Q_FUEL_R},   {205, Q_VOLTS},
    {22, Q_FUEL_PRESS}, {31, Q_TIT},    {32, Q_VAC},      {78, Q_FUEL_TEMP}, {79, Q_FUEL_TEMP}, {89, Q_COOLANT},
    {91, Q_GBOX},     {94, Q_LOAD},     {103, Q_RUDDER_TRIM}, {104, Q_ELEV_TRIM}, {105, Q_FLAPS}, {112, Q_AIL_TRIM},
    {117, Q_CABIN_PRESS}, {102, Q_CABIN_TEMP}, {56, Q_TIT}, {86, Q_STBY_BATT_AMPS},
};

// The second engine's inputs lie this far after the first's (EAU_ENG_1_CHT_1 .. EAU_ENG_1_VAC,
// 8..32, and EAU_ENG_2_CHT_1 .. EAU_ENG_2_VAC, 33..57); its alternator's current is input 2, its
// coolant, gearbox and load the inputs after the first engine's (89, 91 and 94). Input 56, the
// second engine's turbine inlet, is a single's second turbocharger's: it is sent on every airframe
// as an input of its own.
constexpr uint16_t ENG_1_FIRST = 8, ENG_1_LAST = 32, ENG_2_OFS = 25;
constexpr uint16_t IN_ALT_AMPS_1 = 1, IN_ALT_AMPS_2 = 2, IN_TIT_1 = 31, IN_COOLANT_1 = 89, IN_GBOX_1 = 91,
                   IN_LOAD_1 = 94;

// The second engine's input of an input of the first; 0 for an input of neither engine.
uint16_t second_engine_input(uint16_t input) {
  if (input == IN_ALT_AMPS_1) return IN_ALT_AMPS_2;
  if (input == IN_TIT_1) return 0;
  if (input == IN_COOLANT_1 || input == IN_GBOX_1 || input == IN_LOAD_1) return input + 1;
  return input >= ENG_1_FIRST && input <= ENG_1_LAST ? input + ENG_2_OFS : 0;
}

// Readings that another airframe's unit sends as well (its fuel and its airframe's sensors): the
// simulated engine is not its engine.
bool sent_by_any(eau_qty q) { return q == Q_FLOW || q == Q_FUEL_L || q == Q_FUEL_R || q >= Q_RUDDER_TRIM; }

double reading(const iosim_eau* u, eau_qty q) {
  const iosim_eng* e = &u->eng;
  switch (q) {
    case Q_RPM: return e->rpm;
    case Q_MAP: return e->map;
    case Q_FLOW: return e->flow;
    case Q_CHT: return e->cht;
    case Q_EGT: return e->egt;
    case Q_OIL_TEMP: return e->oil_temp;
    case Q_OIL_PRESS: return e->oil_press;
    case Q_VOLTS: return e->volts * u->bus_share;
    case Q_ALT_AMPS: return e->amps;
    case Q_BATT_AMPS: return BATT_AMPS;
    case Q_STBY_BATT_AMPS: return STBY_BATT_AMPS;
    case Q_FUEL_L: return e->tank[0];
    case Q_FUEL_R: return e->tank[1];
    case Q_FUEL_PRESS: return e->fuel_press;
    case Q_TIT: return e->tit;
    case Q_VAC: return e->vac;
    case Q_COOLANT: return e->coolant;
    case Q_GBOX: return e->gbox_temp;
    case Q_LOAD: return e->load * u->load_scale;
    case Q_FUEL_TEMP: return e->fuel_temp;
    case Q_RUDDER_TRIM: return u->rudder_trim;
    case Q_ELEV_TRIM: return u->elev_trim;
    case Q_FLAPS: return u->flaps;
    case Q_AIL_TRIM: return u->ail_trim;
    case Q_CABIN_PRESS: return u->cabin_press;
    case Q_CABIN_TEMP: return IOSIM_CABIN_TEMP_C;
  }
  return 0;
}

// A piston airframe whose engine the model is (an aircraft type that cannot be read among them):
// those of the piston engine display and the PA-46, whose piston engine's page (manifold
// pressure, engine speed, fuel flow, temperatures and oil) is drawn by the turbine display.
bool is_sim_piston() {
  uint8_t t = 0;
  if (REG_read(TAG_AC_TYPE, &t, sizeof t) != 0) return true;
  return t == AC_PA46 || (t != AC_EXPERIMENTAL && sys_ac_is_piston(t) != 0);
}

// Whether the aircraft type is one of types (an aircraft type that cannot be read is none).
template <size_t N>
bool ac_type_among(const uint8_t (&types)[N]) {
  uint8_t t = 0;
  if (REG_read(TAG_AC_TYPE, &t, sizeof t) != 0) return false;
  for (uint8_t a : types)
    if (t == a) return true;
  return false;
}

// The load's unit: 1 for a fraction of the rating, 100 for percent.
double load_scale() { return ac_type_among(AC_DIESELS) ? 1.0 : PERCENT; }

// An airframe with a standby battery.
bool has_stby_batt() { return ac_type_among(AC_STBY_BATT); }

// The bus's share of the model's 28 V: half on a 14 V system.
double bus_share() {
  uint8_t t = 0;
  return REG_read(TAG_AC_TYPE, &t, sizeof t) == 0 && t == AC_DA40D ? BUS_14V_SHARE : 1.0;
}

// An airframe configured with two engines (a missing item is one).
bool is_twin() {
  uint8_t n = 0;
  return REG_read(TAG_NUM_ENG, &n, sizeof n) == 0 && n == 2;
}

double red_line() {
  float l[RPM_LIMS] = {};
  if (REG_read(TAG_RPM_LIMS, l, sizeof l) != 0) return RED_LINE_DFLT;
  const double r = l[RPM_RED];
  return std::isfinite(r) && r >= RPM_MIN_RED && r <= RPM_MAX_RED ? r : RED_LINE_DFLT;
}

// The sensor reading that a calibration record (gain x reading + offset) takes for 0: the trim's
// neutral, the flaps up. A record that cannot be read or inverted leaves the reading 0.
double neutral_of(uint32_t tag) {
  uint8_t r[CAL_SIZE] = {};
  float c[2] = {};
  if (REG_read(tag, r, sizeof r) != 0) return 0;
  std::memcpy(c, r, sizeof c);
  const double gain = c[0], ofst = c[1];
  if (!std::isfinite(gain) || !std::isfinite(ofst) || std::fabs(gain) < 1e-12) return 0;
  const double v = -ofst / gain;
  return std::isfinite(v) ? v : 0;
}

// The standard-atmosphere pressure (Pa) at an altitude (m) below the tropopause.
double std_pressure(double h) { return 101325.0 * std::pow(1.0 - 0.0065 * h / 288.15, 5.25588); }

// The cabin's pressure at a static pressure: the outside's low down, that of the highest cabin
// altitude above it, and no more than the largest difference above the outside's.
double cabin_pressure(double stat) {
  const double held = std_pressure(CABIN_ALT_MAX_M);
  if (stat >= held) return stat;
  return held < stat + CABIN_DIFF_MAX_PA ? held : stat + CABIN_DIFF_MAX_PA;
}

iosim_eng_in inputs_of(const iosim_eau* u, const iosim_fdm* f, const iosim_sttngs* s) {
  iosim_air air{};
  iosim_air_data(f->alt, f->tas, &air);
  iosim_eng_in in{};
  in.thr = f->thr;
  in.tas = f->tas;
  in.press = air.press;
  in.oat = air.temp - 273.15;
  in.shaft = iosim_fdm_shaft_power(f->thr, f->alt);
  in.red_line = u->red_line;
  in.flow_set = s->fuel_flow;
  return in;
}

void put_input(iosim_puts* p, uint16_t input, double v) {
  uint8_t store = 0;
  uint16_t id = 0;
  if (!iop_eau_data_get(input, &store, &id) || store != IOP_EAU_STORE_C || id == IOP_EAU_NO_PKT) return;
  const float d = static_cast<float>(v);
  iosim_put_c(p, id, &d);
}

}  // namespace

void iosim_eau_start(iosim_eau* u, const iosim_fdm* f, const iosim_sttngs* s) {
  *u = {};
  u->piston = is_sim_piston();
  u->twin = is_twin();
  u->stby_batt = has_stby_batt();
  u->red_line = red_line();
  u->load_scale = load_scale();
  u->bus_share = bus_share();
  u->rudder_trim = neutral_of(TAG_CAL_RUDDER);
  u->elev_trim = neutral_of(TAG_CAL_ELEV);
  u->ail_trim = neutral_of(TAG_CAL_AIL);
  u->flaps = neutral_of(TAG_CAL_FLAPS);
  iosim_air air{};
  iosim_air_data(f->alt, f->tas, &air);
  iosim_eng_start(&u->eng, s->fuel, air.temp - 273.15);
  // The aircraft starts with its engine running: warm at the power of the start, the fuel on board
  // untouched.
  iosim_eau_step(u, f, s, SETTLE_S);
  iosim_eau_refuel(u, s->fuel);
}

void iosim_eau_refuel(iosim_eau* u, double fuel) {
  const double each = fuel > 0 ? fuel / 2 : 0;
  u->eng.tank[0] = u->eng.tank[1] = each;
}

void iosim_eau_step(iosim_eau* u, const iosim_fdm* f, const iosim_sttngs* s, double dt) {
  const iosim_eng_in in = inputs_of(u, f, s);
  iosim_eng_step(&u->eng, &in, dt);
  u->cabin_press = cabin_pressure(in.press);
}

void iosim_put_eau(iosim_puts* p, const iosim_eau* u, const uint8_t* fail) {
  if (!iosim_works(fail, IOSIM_FAIL_EAU)) return;
  for (const eau_input& i : INPUTS) {
    if (!u->piston && !sent_by_any(i.qty)) continue;
    if (i.qty == Q_STBY_BATT_AMPS && !u->stby_batt) continue;
    const double v = reading(u, i.qty);
    put_input(p, i.input, v);
    const uint16_t second = u->twin && u->piston ? second_engine_input(i.input) : 0;
    if (second) put_input(p, second, v);
  }
}
