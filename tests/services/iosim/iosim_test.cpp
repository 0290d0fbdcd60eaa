// The simulation I/O task on the kernel test double, in demo mode with I/O processes B and C
// running: what it sends at its start, the packets of its units as the puts carry them, the
// settings and their notices, the failures, the pause and the refused puts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adb_apt.h"
#include "adb_hdr.h"
#include "adb_freq_site.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "nav_geo.h"
#include "nav_intf.h"
#include "demo_sttng.h"
#include "iop_eau_data_tbl.h"
#include "iop_ap_intf.h"
#include "iop_gps_state.h"
#include "iop_nav_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iop_ovl_rgn.h"
#include "iop_tcas_intf.h"
#include "iop_vld_intf.h"
#include "iosim.h"
#include "iop_xpdr_intf.h"
#include "krnl_fake.h"
#include "utl_bytes.h"
#include "utl_posn.h"

namespace {

// Offsets in the GPS state record.
constexpr uint32_t GPS_ST_SIZE = sizeof(IOP_gps_state_data_type);
constexpr uint32_t GPS_ST_SOLN = offsetof(IOP_gps_state_data_type, soln_kind);
constexpr uint32_t GPS_ST_FAULT = 3, GPS_ST_ACQD = 4;
constexpr uint32_t GPS_ST_UTC_SECS = offsetof(IOP_gps_state_data_type, d48);
constexpr uint32_t GPS_ST_GS = offsetof(IOP_gps_state_data_type, gs);
constexpr uint32_t GPS_ST_TRK = offsetof(IOP_gps_state_data_type, trk);
constexpr uint32_t GPS_ST_TOW = offsetof(IOP_gps_state_data_type, tow);
constexpr uint32_t GPS_ST_POSN = offsetof(IOP_gps_state_data_type, posn);

using kf::bytes;

constexpr double PI = 3.14159265358979323846;
constexpr double DEG = PI / 180.0;
constexpr float ALT = 914.4f;
constexpr float TAS = 56.58889f;
constexpr uint32_t T0 = 5000;
constexpr uint32_t TSK_B = 26, TSK_C = 27;

// The engine/airframe unit's inputs: alternator and battery currents, the bus, the cylinders'
// head and exhaust temperatures, fuel flow and pressure, manifold pressure, oil pressure and
// temperature, the tachometer, the turbine inlet, vacuum, fuel temperatures, coolant, gearbox,
// load, the first quantity sensor of each wing and the essential bus; then the airframe's trims,
// flaps, cabin pressure and cabin temperature.
enum : uint16_t {
  IN_ALT_AMPS = 1, IN_BATT_AMPS = 3, IN_VOLTS_1 = 4, IN_VOLTS_2 = 5, IN_CHT_1 = 8, IN_EGT_1 = 14, IN_FFLOW = 20,
  IN_FUEL_PRESS = 22, IN_MAP = 24, IN_OIL_PRESS = 28, IN_OIL_TEMP = 29, IN_TACH = 30, IN_TIT = 31, IN_VAC = 32,
  IN_FUEL_L = 60, IN_FUEL_R = 65, IN_FUEL_TEMP_L = 78, IN_FUEL_TEMP_R = 79, IN_COOLANT = 89, IN_GBOX = 91,
  IN_LOAD = 94, IN_RUDDER_TRIM = 103, IN_ELEV_TRIM = 104, IN_FLAPS = 105, IN_AIL_TRIM = 112, IN_CABIN_PRESS = 117,
  IN_CABIN_TEMP = 102,
  IN_ESS_VOLTS = 205, IN_TIT_2 = 56,   // a single's second turbocharger, a twin's second engine
  IN_STBY_BATT_AMPS = 86,               // the Cessna singles' standby battery
};
const uint16_t ENG_INPUTS[] = {IN_ALT_AMPS, IN_BATT_AMPS, IN_VOLTS_1, IN_VOLTS_2, IN_CHT_1, 9, 10, 11, 12, 13,
                               IN_EGT_1, 15, 16, 17, 18, 19, IN_FFLOW, IN_MAP, IN_OIL_PRESS, IN_OIL_TEMP, IN_TACH,
                               IN_FUEL_L, IN_FUEL_R, IN_ESS_VOLTS, IN_FUEL_PRESS, IN_TIT, IN_VAC, IN_FUEL_TEMP_L,
                               IN_FUEL_TEMP_R, IN_COOLANT, IN_GBOX, IN_LOAD, IN_TIT_2};
const uint16_t AIRFRAME_INPUTS[] = {IN_RUDDER_TRIM, IN_ELEV_TRIM, IN_FLAPS, IN_AIL_TRIM, IN_CABIN_PRESS, IN_CABIN_TEMP};
// A twin's second engine: its alternator's current and its engine inputs, 25 after the first's
// (its turbine inlet, input 56, is sent on a single as well), and its coolant, gearbox and load,
// each the input after the first engine's.
constexpr uint16_t IN_ALT_AMPS_2 = 2, ENG_2_OFS = 25;
const uint16_t ENG_2_INPUTS[] = {IN_ALT_AMPS_2, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                 IN_FFLOW + ENG_2_OFS, IN_MAP + ENG_2_OFS, IN_OIL_PRESS + ENG_2_OFS,
                                 IN_OIL_TEMP + ENG_2_OFS, IN_TACH + ENG_2_OFS, IN_FUEL_PRESS + ENG_2_OFS,
                                 IN_VAC + ENG_2_OFS, IN_COOLANT + 1, IN_GBOX + 1, IN_LOAD + 1};

// The store C packet of an engine/airframe input.
uint16_t eau_pkt(uint16_t input) {
  uint8_t store = 0;
  uint16_t id = 0;
  return iop_eau_data_get(input, &store, &id) && store == IOP_EAU_STORE_C ? id : 0;
}

// A packet that a put carried to I/O process B or C.
struct put_rec {
  uint32_t to;
  uint16_t id;
  uint32_t ms;
  uint8_t run_rcv, state;
  bytes data;
  float f32() const {
    float v = NAN;
    if (data.size() >= 4) memcpy(&v, data.data(), 4);
    return v;
  }
  uint32_t u32(size_t at = 0) const { return data.size() >= at + 4 ? utl_get_le32(data.data() + at) : 0xDEADu; }
  double f64(size_t at) const {
    double v = NAN;
    if (data.size() >= at + 8) memcpy(&v, data.data() + at, 8);
    return v;
  }
};

std::vector<put_rec> puts() {
  std::vector<put_rec> out;
  for (const kf::sent& s : kf::sends()) {
    if ((s.to != TSK_B && s.to != TSK_C) || s.op() != 0x8000 || s.data.size() < 16) continue;
    put_rec p{s.to, utl_get_le16(s.data.data() + 10), utl_get_le32(s.data.data() + 12), s.data[4], s.data[5], {}};
    const uint16_t len = utl_get_le16(s.data.data() + 8);
    p.data.assign(s.data.begin() + 16, s.data.begin() + 16 + len);
    out.push_back(p);
  }
  return out;
}

bool has_put(uint32_t to, uint16_t id) {
  for (const put_rec& p : puts())
    if (p.to == to && p.id == id) return true;
  return false;
}

put_rec last_put(uint32_t to, uint16_t id) {
  put_rec last{};
  for (const put_rec& p : puts())
    if (p.to == to && p.id == id) last = p;
  return last;
}

void reg_f32(uint32_t tag, float v) { kf::reg_set(tag, kf::f32_bytes(v)); }
void reg_f64(uint32_t tag, const std::vector<double>& v) {
  bytes b(8 * v.size());
  memcpy(b.data(), v.data(), b.size());
  kf::reg_set(tag, b);
}

bytes msg(uint16_t code, uint32_t tag) {
  bytes m(IOSIM_MSG_SIZE, 0);
  utl_put_le16(m.data(), code);
  utl_put_le32(m.data() + 4, tag);
  return m;
}

struct iosim_fx : ::testing::Test {
  uint32_t now = T0;

  void SetUp() override {
    kf::reset();
    kf::set_caller(IOSIM_TASK);
    const uint8_t demo = 4;
    kf::var_set(28, &demo, 1);
    kf::set_proc_status(8, TSK_PROC_RUNNING);
    kf::set_proc_status(11, TSK_PROC_RUNNING);
    build_stores();
    ASSERT_TRUE(kf::rgn_file(6, ORL_DEMO_DB));
    kf::set_ms(now);
  }
  void TearDown() override { kf::reset(); }   // ends the task thread

  static void build_stores() {
    std::vector<kf::iop_pkt> b;
    const uint16_t b_ids[] = {24, 25, 28, 29, 30, 31, 194, 195, 231, 232};
    for (uint16_t id : b_ids) b.push_back({id, 4});
    for (uint16_t id : {176, 183}) b.push_back({id, IOSIM_NAV_REC, 0, 100});
    for (uint16_t id : {178, 185}) b.push_back({id, 20});   // the tune packets, the frequency at 0
    for (uint16_t id : {170, 171}) b.push_back({id, IOSIM_GS_REC, 0, 50});
    for (uint16_t id = 62; id <= 120; ++id) {
      if (id == 68 || id == 69 || id == 76 || id == 77 || id == 88 || id == 89 || id == 112) continue;
      b.push_back({id, static_cast<uint16_t>(id == 94 || id == 95 ? 8 : 4)});
    }
    std::vector<kf::iop_pkt> c = {{1, 8, 0, 1000},   {2, 8, 0, 1000},   {214, 8, 0, 1000},
                                        {231, 8, 0, 1000}, {219, GPS_ST_SIZE, 0, 1000}, {236, GPS_ST_SIZE, 0, 1000},
                                        {220, 4},          {237, 4},
                                        {538, 8, 0, 1000}, {546, 8, 0, 1000}, {539, 4},          {547, 4},
                                        {229, 4},          {230, 4},          {235, 12},         {244, 12},
                                        {213, 4},          {218, 4},          {226, 8},          {227, 8},
                                        {IOP_AP_PKT_CPLD_SIDE, 1, 0, 100}, {IOP_AP_PKT_ANNUNC1, IOP_AP_ANNUNC_SIZE, 0, 100},
                                        {IOP_AP_PKT_CMD_REF1, IOP_AP_CMD_REF_SIZE, 0, 100},
                                        {IOP_AP_PKT_STATUS0, IOP_AP_STATUS_SIZE, 0, 100}};
    for (uint16_t input : ENG_INPUTS) c.push_back({eau_pkt(input), 4, 0, 100});
    for (uint16_t input : ENG_2_INPUTS) c.push_back({eau_pkt(input), 4, 0, 100});
    for (uint16_t input : AIRFRAME_INPUTS) c.push_back({eau_pkt(input), 4, 0, 100});
    c.push_back({eau_pkt(IN_STBY_BATT_AMPS), 4, 0, 100});
    kf::iop_build_store(kf::IOP_STORE_B, b);
    kf::iop_build_store(kf::IOP_STORE_C, c);
    // Each row's size as the I/O process sets it when it makes its table.
    for (const kf::iop_pkt& p : b) kf::iop_sts(kf::IOP_STORE_B, p.id)->cur_size = p.size;
    for (const kf::iop_pkt& p : c) kf::iop_sts(kf::IOP_STORE_C, p.id)->cur_size = p.size;
  }

  // The demo unit's flight: 3000 ft, heading 090 true, 110 kt, set directly.
  static void manual_flight() {
    reg_f32(DEMO_TAG_ALT, ALT);
    reg_f32(DEMO_TAG_HDG, static_cast<float>(PI / 2));
    reg_f32(DEMO_TAG_AIR_SPD, TAS);
    kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_MANUAL});
  }

  // One case of a table over aircraft types: the fixture anew, the manual flight as that type
  // (none set when it is negative), started and run for half a second.
  void fly_as(int ac_type) {
    SetUp();
    manual_flight();
    if (ac_type >= 0) kf::reg_set(6011, {static_cast<uint8_t>(ac_type)});
    start();
    run(500);
  }

  void start() {
    kf::start_task(IOSIM_TASK, iosim_main, IOSIM_PROC, "iosim_main");
    kf::post(IOSIM_TASK, 0);
    ASSERT_TRUE(iosim_state()->started);
  }

  // Steps of 50 ms until ms more of the kernel's clock have passed; with clear, the send log
  // is emptied before each step so that only the last step's sends are kept.
  void run(uint32_t ms, bool clear = false) {
    for (uint32_t i = 0; i < ms / IOSIM_PERIOD_MS; ++i) {
      now += IOSIM_PERIOD_MS;
      kf::set_ms(now);
      if (clear) kf::clear_sends();
      kf::post(IOSIM_TASK, TSK_EVNT_PERIODIC);
    }
  }

  void deliver(const bytes& m) {
    kf::push_msg(IOSIM_TASK, m);
    kf::post(IOSIM_TASK, TSK_EVNT_MSG);
  }

  const iosim_fdm& fdm() const { return iosim_state()->f; }

  // The integrated unit 1's configuration with these unit types connected.
  static void connect_units(std::initializer_list<uint8_t> types) {
    bytes rec(IOP_PXO_CNFG_SIZE, 0);
    uint32_t row = 0;
    for (uint8_t t : types) rec[IOP_PXO_OFS_UNITS + 4 * row++] = t;
    kf::reg_set(iohub_cnfg_file_get_reg_id(0), rec);
  }

  // I/O process B's part for one packet: its last put stored as B stores it.
  static void store_b_put(uint16_t id) {
    const put_rec p = last_put(TSK_B, id);
    if (!p.data.empty()) kf::iop_store_pkt(kf::IOP_STORE_B, id, p.data, p.state, p.ms);
  }

  // I/O process C's part: the last put of each packet stored as it stores it.
  static void store_c_puts(std::initializer_list<uint16_t> ids) {
    for (uint16_t id : ids) {
      const put_rec p = last_put(TSK_C, id);
      if (!p.data.empty()) kf::iop_store_pkt(kf::IOP_STORE_C, id, p.data, p.state, p.ms);
    }
  }

  // A message the client queued for the task, taken.
  static void take_msgs() { kf::post(IOSIM_TASK, TSK_EVNT_MSG); }

  // The selected heading (tag 2017, magnetic, 2^32 a turn) of a true heading at the aircraft.
  static uint32_t hdg_sel_of(double true_hdg) {
    const double mag = true_hdg - iosim_state()->mag_var;
    return static_cast<uint32_t>(static_cast<int64_t>(std::llround(mag / (2 * PI) * 4294967296.0)));
  }
  static bytes u32_bytes(uint32_t v) {
    bytes b(4);
    utl_put_le32(b.data(), v);
    return b;
  }
  // The vertical reference of an annunciation record.
  static float an_ref(const put_rec& an) {
    float ref = NAN;
    if (an.data.size() >= 24) memcpy(&ref, an.data.data() + 20, sizeof ref);
    return ref;
  }
};

TEST_F(iosim_fx, StartHasBAndCAnswerForTheWorkingIntegratedUnitsBeforeAnyPacket) {
  manual_flight();
  start();
  run(100);
  std::vector<const kf::sent*> to_iop;
  for (const kf::sent& s : kf::sends())
    if (s.to == TSK_B || s.to == TSK_C) to_iop.push_back(&s);
  ASSERT_GE(to_iop.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(0x8011, to_iop[i]->op());
    EXPECT_EQ(5u, to_iop[i]->data.size());   // the code, two bytes, the flag byte
    EXPECT_EQ(1, to_iop[i]->data[4]);
  }
  EXPECT_EQ(TSK_B, to_iop[0]->to);
  EXPECT_EQ(TSK_C, to_iop[1]->to);
  EXPECT_EQ(0x300u, kf::hsdb_sim_online());
  // Every packet is put valid, with the receive handler's mark and the kernel's clock.
  const put_rec p = last_put(TSK_B, 98);
  EXPECT_EQ(1, p.run_rcv);
  EXPECT_EQ(1, p.state);
  EXPECT_EQ(now, p.ms);
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, FreshRegistryStartsAt39North95WestAndStoresIt) {
  start();
  EXPECT_NEAR(39.0, fdm().lat / DEG, 1e-12);
  EXPECT_NEAR(-95.0, fdm().lon / DEG, 1e-12);
  ASSERT_TRUE(kf::reg_has(DEMO_TAG_POSN));
  EXPECT_EQ(16u, kf::reg_get(DEMO_TAG_POSN).size());
  EXPECT_TRUE(kf::reg_has(DEMO_TAG_FAIL_FLAGS));
}

TEST_F(iosim_fx, AirDataAndAttitudeOfBothSidesAtThreeThousandFeet) {
  manual_flight();
  start();
  run(200);
  struct {
    uint16_t id;
    double want, tol;
  } const rows[] = {
      {117, 90811.66, 0.1},  {72, 9.0564, 1e-3},  {66, 0.168052, 1e-5}, {64, 54.1586, 1e-3},
      {119, 1807.96, 0.05},  {78, 10.650, 1e-3},  {70, ALT, 1e-3},      {74, TAS, 1e-4},
      {62, ALT, 0.05},       {80, 0, 1e-6},       {231, 90811.66 + 1807.96, 0.2},
  };
  for (const auto& r : rows)
    for (uint16_t side = 0; side < 2; ++side) {
      const uint16_t id = static_cast<uint16_t>(r.id + side);
      ASSERT_TRUE(has_put(TSK_B, id)) << id;
      EXPECT_NEAR(r.want, last_put(TSK_B, id).f32(), r.tol) << id;
    }
  EXPECT_EQ(1, last_put(TSK_B, 24).data[0]);
  EXPECT_EQ(1, last_put(TSK_B, 31).data[0]);
  EXPECT_EQ(0u, last_put(TSK_B, 28).u32());
  EXPECT_EQ(1u << 10, last_put(TSK_B, 94).u32(0));
  EXPECT_EQ(0u, last_put(TSK_B, 94).u32(4));
  EXPECT_EQ(0u, last_put(TSK_B, 100).u32());                 // wings level
  EXPECT_NEAR(9.80665, last_put(TSK_B, 108).f32(), 1e-4);   // one g
  // The magnetic heading is the true heading less the database's variation.
  const float posn[2] = {static_cast<float>(fdm().lat), static_cast<float>(fdm().lon)};
  float var = 0;
  ASSERT_TRUE(geo_get_mag_var(posn, &var));
  EXPECT_NE(0.0f, var);
  EXPECT_NEAR(static_cast<double>(iosim_bam(PI / 2 - var)), static_cast<double>(last_put(TSK_B, 96).u32()), 2e4);
}

TEST_F(iosim_fx, FastPacketsEveryStepTheOthersEverySecondStep) {
  manual_flight();
  start();
  run(50);
  kf::clear_sends();
  run(500);   // ten steps
  size_t hdg_rt = 0, pitch = 0, cas = 0, accel = 0;
  for (const put_rec& p : puts()) {
    if (p.to != TSK_B) continue;
    hdg_rt += p.id == 82;
    pitch += p.id == 98;
    cas += p.id == 64;
    accel += p.id == 104;
  }
  EXPECT_EQ(10u, hdg_rt);
  EXPECT_EQ(10u, pitch);
  EXPECT_EQ(5u, cas);
  EXPECT_EQ(5u, accel);
}

double metres_apart(double lat0, double lon0, double lat1, double lon1) {
  const double n = (lat1 - lat0) * iosim_rad_merid(lat0);
  const double e = (lon1 - lon0) * iosim_rad_prime(lat0) * std::cos(lat0);
  return std::hypot(n, e);
}

TEST_F(iosim_fx, ManualFlightOfTenMinutesEndsOnTheRhumbLine) {
  manual_flight();
  start();
  run(600000, true);
  run(1000);
  FILE* p = popen("echo 39 -95 90 33953.33 | RhumbSolve -p 9", "r");
  ASSERT_NE(nullptr, p);
  double lat = 0, lon = 0;
  const int got = std::fscanf(p, "%lf %lf", &lat, &lon);
  pclose(p);
  ASSERT_EQ(2, got) << "RhumbSolve not found";
  // The last state the receivers sent, taken back along the parallel to 600 s after the start.
  const put_rec st = last_put(TSK_C, 219);
  ASSERT_EQ(GPS_ST_SIZE, st.data.size());
  double lat_end = st.f64(GPS_ST_POSN), lon_end = st.f64(GPS_ST_POSN + 8);
  const double secs_after = (st.ms - T0) / 1000.0 - 600.0;
  lon_end -= TAS * secs_after / (iosim_rad_prime(lat_end) * std::cos(lat_end));
  EXPECT_LT(metres_apart(lat_end, lon_end, lat * DEG, lon * DEG), 0.5);
  EXPECT_NEAR(39.0, lat_end / DEG, 1e-7);   // the stored heading is a float's pi/2
}

TEST_F(iosim_fx, GpsStatesPassTheReadersChecksAndCarryTheSolutionKind) {
  manual_flight();
  struct {
    uint8_t soln, rcvr;
    uint16_t kind;
  } const rows[] = {{3, 0, 3}, {5, 0, 5}, {2, 1, 4}, {3, 1, 5}, {7, 0, 3}, {1, 1, 1}};
  for (const auto& r : rows) {
    SetUp();
    manual_flight();
    kf::reg_set(DEMO_TAG_GPS_SOLN, {r.soln});
    kf::reg_set(DEMO_TAG_RCVR, {r.rcvr});
    start();
    run(1000);
    for (uint16_t id : {219, 236}) {
      const put_rec st = last_put(TSK_C, id);
      ASSERT_EQ(GPS_ST_SIZE, st.data.size()) << id;
      const uint8_t* d = st.data.data();
      EXPECT_EQ(0, iop_gps_vld_state(d)) << id;
      EXPECT_EQ(r.kind, utl_get_le16(d + GPS_ST_SOLN)) << int(r.soln) << "/" << int(r.rcvr);
      EXPECT_EQ(0, d[GPS_ST_FAULT]);
      EXPECT_EQ(1, d[GPS_ST_ACQD]);
      // What I/O process C checks before it hands a state to the position task.
      for (uint32_t at : {108u, 116u, 124u, 132u}) {
        const double v = st.f64(at);
        EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 6.2831853071796) << at;
      }
      for (uint32_t at : {36u, 40u, 44u, 56u, 60u, 64u, 68u, 72u}) {
        float v;
        memcpy(&v, d + at, 4);
        EXPECT_TRUE(std::isfinite(v)) << at;
      }
      float gs;
      memcpy(&gs, d + GPS_ST_GS, 4);
      EXPECT_NEAR(TAS, gs, 1e-3);
    }
  }
}

TEST_F(iosim_fx, WindMakesTheGroundSpeedAndTrack) {
  manual_flight();
  kf::reg_set(DEMO_TAG_WIND_DIR, {0, 0, 0, 0});
  reg_f32(DEMO_TAG_WIND_SPD, 10.28889f);
  start();
  run(1000);
  const put_rec st = last_put(TSK_C, 219);
  float gs, trk;
  memcpy(&gs, st.data.data() + GPS_ST_GS, 4);
  memcpy(&trk, st.data.data() + GPS_ST_TRK, 4);
  EXPECT_NEAR(57.51664, gs, 1e-3);
  EXPECT_NEAR(100.3048, trk / DEG, 1e-3);
}

// The date-time packet's fields.
struct date_time {
  uint32_t y, mo, d, h, mi, s;
};
date_time decode(const put_rec& p) {
  const uint64_t v = static_cast<uint64_t>(p.u32(4)) << 32 | p.u32(0);
  return {static_cast<uint32_t>(v >> 52 & 0xFFF), static_cast<uint32_t>(v >> 48 & 0xF),
          static_cast<uint32_t>(v >> 43 & 0x1F),  static_cast<uint32_t>(v >> 38 & 0x1F),
          static_cast<uint32_t>(v >> 32 & 0x3F),  static_cast<uint32_t>(v >> 26 & 0x3F)};
}

TEST_F(iosim_fx, DateAndTimeRunFromTheSettingsOnTheKernelClock) {
  manual_flight();
  kf::reg_set(DEMO_TAG_DATE, {4, 3, 2005 & 0xFF, 2005 >> 8});
  reg_f64(DEMO_TAG_TIME, {43200.0});
  start();
  run(50);
  const put_rec st = last_put(TSK_C, 219);
  EXPECT_NEAR(43218.0, st.f64(GPS_ST_TOW), 0.06);   // a Sunday: the week began this morning
  EXPECT_NEAR(43200.0, st.f64(GPS_ST_UTC_SECS), 0.06);
  date_time t = decode(last_put(TSK_C, 1));
  EXPECT_EQ(2005u, t.y);
  EXPECT_EQ(4u, t.mo);
  EXPECT_EQ(3u, t.d);
  EXPECT_EQ(12u, t.h);
  EXPECT_EQ(0u, t.mi);
  EXPECT_EQ(0u, t.s);
  run(61000);
  t = decode(last_put(TSK_C, 2));
  EXPECT_EQ(12u, t.h);
  EXPECT_EQ(1u, t.mi);
  EXPECT_EQ(1u, t.s);
}

// A NAV receiver's record as its last put carried it.
struct nav_rec {
  uint16_t sts;
  uint32_t khz;
  double radial_deg;
  std::string ident;
};
nav_rec last_nav(uint16_t id) {
  const put_rec p = last_put(TSK_B, id);
  nav_rec r{};
  if (p.data.size() < IOSIM_NAV_REC) return r;
  r.sts = utl_get_le16(p.data.data());
  r.khz = p.u32(4);
  r.radial_deg = utl_get_le16(p.data.data() + 10) * 360.0 / 65536.0;
  r.ident.assign(reinterpret_cast<const char*>(p.data.data() + 12), strnlen(reinterpret_cast<const char*>(p.data.data() + 12), 8));
  return r;
}

void tune_nav(uint16_t tune_id, uint32_t khz) {
  bytes f(20, 0);
  utl_put_le32(f.data(), khz);
  kf::iop_store_pkt(kf::IOP_STORE_B, tune_id, f);
}

void tune_adf(uint16_t tune_id, uint32_t hz) {
  bytes r(12, 0);
  utl_put_le32(r.data(), hz);
  utl_put_le32(r.data() + 4, 190000);
  kf::iop_store_pkt(kf::IOP_STORE_C, tune_id, r);
}

void tune_dme(uint16_t tune_id, uint32_t khz, uint8_t src) {
  bytes r(8, 0);
  utl_put_le32(r.data(), khz);
  r[4] = src;
  kf::iop_store_pkt(kf::IOP_STORE_C, tune_id, r);
}

struct fail_case {
  const char* what;
  uint8_t item;
  std::vector<std::pair<uint32_t, uint16_t>> stopped, going;
  uint32_t online;
  uint32_t w2;   // packet 94's second word
};

TEST_F(iosim_fx, FailedUnitsStopSending) {
  const fail_case cases[] = {
      {"pilot attitude unit", 10,
       {{TSK_B, 82}, {TSK_B, 84}, {TSK_B, 86}, {TSK_B, 94}, {TSK_B, 96}, {TSK_B, 98}, {TSK_B, 100}, {TSK_B, 102},
        {TSK_B, 104}, {TSK_B, 106}, {TSK_B, 108}, {TSK_B, 194}},
       {{TSK_B, 83}, {TSK_B, 85}, {TSK_B, 87}, {TSK_B, 95}, {TSK_B, 97}, {TSK_B, 99}, {TSK_B, 101}, {TSK_B, 103},
        {TSK_B, 105}, {TSK_B, 107}, {TSK_B, 109}, {TSK_B, 195}, {TSK_B, 70}},
       0x300, 0},
      {"copilot air data computer", 13,
       {{TSK_B, 25}, {TSK_B, 29}, {TSK_B, 31}, {TSK_B, 63}, {TSK_B, 65}, {TSK_B, 71}, {TSK_B, 81}, {TSK_B, 118},
        {TSK_B, 120}, {TSK_B, 232}},
       {{TSK_B, 24}, {TSK_B, 70}, {TSK_B, 117}, {TSK_B, 97}},
       0x300, 0},
      {"pilot magnetometer", 14, {{TSK_B, 96}, {TSK_B, 82}}, {{TSK_B, 97}, {TSK_B, 83}, {TSK_B, 98}, {TSK_B, 94}},
       0x300, 1u << 10},
      {"integrated unit 1", 0, {{TSK_C, 1}, {TSK_C, 214}, {TSK_C, 219}, {TSK_C, 220}},
       {{TSK_C, 2}, {TSK_C, 231}, {TSK_C, 236}, {TSK_C, 237}, {TSK_B, 96}}, 0x200, 0},
      {"GPS 2", 9, {{TSK_C, 231}, {TSK_C, 236}, {TSK_C, 237}}, {{TSK_C, 2}, {TSK_C, 219}}, 0x300, 0},
      {"COM 1", 2, {{TSK_C, 538}}, {{TSK_C, 546}, {TSK_C, 214}}, 0x300, 0},
      {"COM 2", 3, {{TSK_C, 546}}, {{TSK_C, 538}, {TSK_C, 231}}, 0x300, 0},
      {"NAV 1", 4, {{TSK_B, 176}}, {{TSK_B, 183}, {TSK_B, 170}, {TSK_C, 538}}, 0x300, 0},
      {"glideslope 2", 7, {{TSK_B, 171}}, {{TSK_B, 183}, {TSK_B, 170}}, 0x300, 0},
      {"NAV 2", 5, {{TSK_B, 183}}, {{TSK_B, 176}, {TSK_C, 546}}, 0x300, 0},
      {"engine/airframe unit", 16,
       {{TSK_C, eau_pkt(IN_TACH)}, {TSK_C, eau_pkt(IN_FFLOW)}, {TSK_C, eau_pkt(IN_FUEL_L)}, {TSK_C, eau_pkt(IN_VOLTS_1)}},
       {{TSK_C, 538}, {TSK_C, 214}, {TSK_B, 98}}, 0x300, 0},
  };
  for (const fail_case& c : cases) {
    SetUp();
    manual_flight();
    bytes fail(DEMO_FAIL_FLAGS, 1);
    fail[27] = 0;
    fail[c.item] = 0;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    start();
    tune_nav(178, 113800);
    tune_nav(185, 113800);
    run(11000);
    kf::clear_sends();
    run(10000);   // a second status round included
    for (const auto& s : c.stopped) EXPECT_FALSE(has_put(s.first, s.second)) << c.what << ": " << s.second;
    for (const auto& s : c.going) EXPECT_TRUE(has_put(s.first, s.second)) << c.what << ": " << s.second;
    EXPECT_EQ(c.online, kf::hsdb_sim_online()) << c.what;
    if (has_put(TSK_B, 94)) {
      EXPECT_EQ(c.w2, last_put(TSK_B, 94).u32(4)) << c.what;
    }
  }
}

TEST_F(iosim_fx, ComRadiosReportTheTunedFrequencyTenTimesASecond) {
  manual_flight();
  bytes actv(4);
  utl_put_le32(actv.data(), 118300);
  kf::reg_set(3033, actv);
  start();
  run(1000);
  // COM 2 reports its stored active frequency; COM 1, with none, reports none yet.
  EXPECT_EQ(118300u, last_put(TSK_C, 546).u32(4));
  EXPECT_EQ(0x7u, utl_get_le16(last_put(TSK_C, 546).data.data()));
  EXPECT_EQ(8u, last_put(TSK_C, 546).data.size());
  struct Case {
    uint32_t tuned, reported;
  } cases[] = {{121500, 121500}, {136990, 136990}, {137000, 136990}, {162550, 162550}, {117990, 162550}};
  for (const Case& c : cases) {
    bytes f(4);
    utl_put_le32(f.data(), c.tuned);
    kf::iop_store_pkt(kf::IOP_STORE_C, 539, f);
    kf::clear_sends();
    run(100);
    ASSERT_TRUE(has_put(TSK_C, 538)) << c.tuned;
    EXPECT_EQ(c.reported, last_put(TSK_C, 538).u32(4)) << c.tuned;
  }
  // Two reports of each radio in 200 ms.
  kf::clear_sends();
  run(200);
  int n538 = 0, n546 = 0;
  for (const put_rec& p : puts()) {
    n538 += p.to == TSK_C && p.id == 538;
    n546 += p.to == TSK_C && p.id == 546;
  }
  EXPECT_EQ(2, n538);
  EXPECT_EQ(2, n546);
  EXPECT_TRUE(kf::logs().empty());
}

float last_input(uint16_t input) { return last_put(TSK_C, eau_pkt(input)).f32(); }

TEST_F(iosim_fx, EngineInputsCarryTheEngineOfTheThrottleTenTimesASecond) {
  manual_flight();
  start();
  const double thr = fdm().thr;
  ASSERT_NEAR(0.644, thr, 0.001);   // the trim of 110 kt at 3000 ft
  run(1000);
  iosim_eng_in in{};
  in.thr = thr, in.tas = TAS, in.red_line = 2700;
  EXPECT_NEAR(iosim_eng_rpm(&in), last_input(IN_TACH), 0.01);
  EXPECT_NEAR(2109, last_input(IN_TACH), 1);
  EXPECT_NEAR(65395, last_input(IN_MAP), 30);
  EXPECT_NEAR(0.007747, last_input(IN_FFLOW), 2e-5);
  for (uint16_t v : {IN_VOLTS_1, IN_VOLTS_2, IN_ESS_VOLTS}) EXPECT_FLOAT_EQ(28.0f, last_input(v)) << v;
  EXPECT_FLOAT_EQ(20.0f, last_input(IN_ALT_AMPS));
  EXPECT_FLOAT_EQ(0.0f, last_input(IN_BATT_AMPS));
  // The default 189.27 l split between the wings, less a second of the flow.
  EXPECT_NEAR(94.635 - 0.0039, last_input(IN_FUEL_L), 0.001);
  EXPECT_FLOAT_EQ(last_input(IN_FUEL_L), last_input(IN_FUEL_R));
  // The engine runs warm from the start: the temperatures where the power of 69.24 kW of the rated
  // 119 kW holds them at 9.06 C outside; every cylinder reads the same.
  const double oat = 15 - 0.0065 * ALT, share = 69.24 / 119.0;
  const float egt = last_input(IN_EGT_1), cht = last_input(IN_CHT_1);
  EXPECT_NEAR(oat + 300 + 500 * share, egt, 0.5);
  EXPECT_NEAR(oat + 80 + 120 * share, cht, 0.5);
  EXPECT_NEAR(oat + 50 + 50 * share, last_input(IN_OIL_TEMP), 0.5);
  for (uint16_t c = 1; c < 6; ++c) {
    EXPECT_FLOAT_EQ(egt, last_input(IN_EGT_1 + c)) << c;
    EXPECT_FLOAT_EQ(cht, last_input(IN_CHT_1 + c)) << c;
  }
  EXPECT_NEAR(170000 + 250000 * (2109 - 700) / 2000.0, last_input(IN_OIL_PRESS), 300);
  // The fuel pump's 18 psi at that speed, both turbine inlets 40 C above the exhaust, the vacuum
  // regulator's 5 inHg, the coolant at its thermostat, the gearbox and fuel where the power holds
  // them and the load its share of the rated power in percent; both wings' fuel temperatures read
  // the same.
  EXPECT_NEAR((4 + 20 * (2109 - 700) / 2000.0) * 6894.757, last_input(IN_FUEL_PRESS), 100);
  EXPECT_NEAR(egt + 40, last_input(IN_TIT), 0.5);
  EXPECT_FLOAT_EQ(last_input(IN_TIT), last_input(IN_TIT_2));
  EXPECT_NEAR(5 * 3386.389, last_input(IN_VAC), 1);
  EXPECT_FLOAT_EQ(90.0f, last_input(IN_COOLANT));   // held by the thermostat
  EXPECT_NEAR(oat + 35 + 35 * share, last_input(IN_GBOX), 0.5);
  EXPECT_NEAR(oat + 20 + 10 * share, last_input(IN_FUEL_TEMP_L), 0.5);
  EXPECT_FLOAT_EQ(last_input(IN_FUEL_TEMP_L), last_input(IN_FUEL_TEMP_R));
  EXPECT_NEAR(100 * share, last_input(IN_LOAD), 0.1);   // percent
  // Ten of each input a second.
  kf::clear_sends();
  run(1000);
  for (const auto& inputs : {std::vector<uint16_t>(std::begin(ENG_INPUTS), std::end(ENG_INPUTS)),
                             std::vector<uint16_t>(std::begin(AIRFRAME_INPUTS), std::end(AIRFRAME_INPUTS))})
    for (uint16_t input : inputs) {
      int n = 0;
      for (const put_rec& p : puts()) n += p.to == TSK_C && p.id == eau_pkt(input);
      EXPECT_EQ(10, n) << input;
    }
  // The instructor's flow replaces the engine's; a new fuel on board fills both wings again.
  reg_f32(DEMO_TAG_FUEL_FLOW, 0.01f);
  reg_f32(DEMO_TAG_FUEL, 100.0f);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FUEL_FLOW));
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FUEL));
  run(100);
  EXPECT_FLOAT_EQ(0.01f, last_input(IN_FFLOW));
  EXPECT_NEAR(50.0, last_input(IN_FUEL_L), 0.001);   // less at most 0.1 s of the flow
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, EngineSpeedAndPressureFollowTheThrottleOfANewAirspeed) {
  manual_flight();
  start();
  run(1000);
  const float slow_rpm = last_input(IN_TACH), slow_map = last_input(IN_MAP), slow_ff = last_input(IN_FFLOW);
  reg_f32(DEMO_TAG_AIR_SPD, 64.0f);   // 124 kt: read within a second
  run(1500);
  const double thr = fdm().thr;
  EXPECT_GT(thr, 0.644 + 0.1);
  EXPECT_NEAR(700 + 1900 * thr + 6 * (64.0 - 25.72), last_input(IN_TACH), 1);
  EXPECT_LT(last_input(IN_TACH), 2700);
  EXPECT_GT(last_input(IN_TACH), slow_rpm + 200);
  EXPECT_GT(last_input(IN_MAP), slow_map);
  EXPECT_GT(last_input(IN_FFLOW), slow_ff);
}

// A piston airframe's unit sends every reading, the PA-46's too (its page is the turbine
// display's); a turbine or the experimental airframe's sends of its engine its fuel flow and
// quantities only, and its airframe's trims, flaps and cabin pressure and temperature.
TEST_F(iosim_fx, AnotherAirframesUnitSendsItsFuelFlowQuantitiesAndAirframeSensorsOnly) {
  const struct {
    uint8_t ac_type;
    bool all;
  } cases[] = {{3, true}, {22, false}, {27, false}, {29, false}, {33, true}};
  for (const auto& c : cases) {
    fly_as(c.ac_type);
    EXPECT_TRUE(has_put(TSK_C, eau_pkt(IN_FFLOW))) << int{c.ac_type};
    EXPECT_TRUE(has_put(TSK_C, eau_pkt(IN_FUEL_L))) << int{c.ac_type};
    EXPECT_TRUE(has_put(TSK_C, eau_pkt(IN_FUEL_R))) << int{c.ac_type};
    for (uint16_t input : {IN_TACH, IN_MAP, IN_EGT_1, IN_CHT_1, IN_OIL_PRESS, IN_VOLTS_1, IN_FUEL_PRESS, IN_TIT,
                           IN_COOLANT, IN_LOAD})
      EXPECT_EQ(c.all, has_put(TSK_C, eau_pkt(input))) << int{c.ac_type} << " " << input;
    for (uint16_t input : AIRFRAME_INPUTS) EXPECT_TRUE(has_put(TSK_C, eau_pkt(input))) << int{c.ac_type} << " " << input;
  }
}

// A twin (two engines, item 6013) flies on both: the second engine's inputs read as the first's,
// ten times a second; a single's second-engine inputs stay unsent.
TEST_F(iosim_fx, ATwinsSecondEngineReadsAsTheFirstOnItsOwnInputs) {
  const struct {
    uint8_t engines;
    bool second;
  } cases[] = {{2, true}, {1, false}};
  for (const auto& c : cases) {
    SetUp();
    manual_flight();
    kf::reg_set(6011, {4});
    kf::reg_set(6013, {c.engines});
    start();
    run(1000);
    kf::clear_sends();
    run(1000);
    ASSERT_NEAR(2109, last_input(IN_TACH), 1) << int{c.engines};
    for (uint16_t input : ENG_2_INPUTS) {
      int n = 0;
      for (const put_rec& p : puts()) n += p.to == TSK_C && p.id == eau_pkt(input);
      EXPECT_EQ(c.second ? 10 : 0, n) << int{c.engines} << " " << input;
    }
    if (!c.second) continue;
    const uint16_t first[] = {IN_ALT_AMPS, IN_CHT_1, 9, 10, 11, 12, 13, IN_EGT_1, 15, 16, 17, 18, 19,
                              IN_FFLOW, IN_MAP, IN_OIL_PRESS, IN_OIL_TEMP, IN_TACH, IN_FUEL_PRESS, IN_VAC,
                              IN_COOLANT, IN_GBOX, IN_LOAD};
    static_assert(sizeof first == sizeof ENG_2_INPUTS);
    for (size_t i = 0; i < sizeof first / sizeof first[0]; ++i)
      EXPECT_FLOAT_EQ(last_input(first[i]), last_input(ENG_2_INPUTS[i])) << ENG_2_INPUTS[i];
  }
  EXPECT_TRUE(kf::logs().empty());
}

// The Diamond diesels' load input reads a fraction of the rating; the others' a percentage.
TEST_F(iosim_fx, TheDieselsLoadIsAFractionAndTheOthersPowerAPercentage) {
  const struct {
    uint8_t ac_type;
    double scale;
  } cases[] = {{12, 1}, {4, 1}, {17, 1}, {3, 100}, {33, 100}, {18, 100}};
  for (const auto& c : cases) {
    fly_as(c.ac_type);
    EXPECT_NEAR(c.scale * 69.24 / 119.0, last_input(IN_LOAD), c.scale * 0.001) << int{c.ac_type};
  }
}

// The Cessna singles' standby battery (input 86) reads no current, charged and standing by, ten
// times a second; no other airframe's unit sends one (the demo's, the Columbia's, the PA-46's, a
// twin's, or one whose type cannot be read).
TEST_F(iosim_fx, TheCessnaSinglesStandbyBatteryReadsNoCurrentAndNoOtherAirframeSendsOne) {
  constexpr int NO_TYPE = -1;
  const struct {
    int ac_type;
    bool stby;
  } cases[] = {{14, true}, {13, true}, {0, true}, {2, true}, {6, true}, {7, true},
               {3, false}, {23, false}, {33, false}, {19, false}, {NO_TYPE, false}};
  for (const auto& c : cases) {
    fly_as(c.ac_type);
    kf::clear_sends();
    run(1000);
    int n = 0;
    for (const put_rec& p : puts()) n += p.to == TSK_C && p.id == eau_pkt(IN_STBY_BATT_AMPS);
    EXPECT_EQ(c.stby ? 10 : 0, n) << c.ac_type;
    if (c.stby) {
      EXPECT_FLOAT_EQ(0.0f, last_input(IN_STBY_BATT_AMPS)) << c.ac_type;
    }
    EXPECT_TRUE(has_put(TSK_C, eau_pkt(IN_BATT_AMPS))) << c.ac_type;
  }
  EXPECT_TRUE(kf::logs().empty());
}

// The DA40D's bus is a 14 V system's, inside its VOLTS scale of 10 to 17 V; every other airframe's
// bus reads 28 V.
TEST_F(iosim_fx, TheDa40dsBusReads14VAndTheOthers28V) {
  const struct {
    uint8_t ac_type;
    float volts;
  } cases[] = {{12, 14}, {4, 28}, {17, 28}, {3, 28}, {15, 28}};
  for (const auto& c : cases) {
    fly_as(c.ac_type);
    for (uint16_t v : {IN_VOLTS_1, IN_VOLTS_2, IN_ESS_VOLTS}) EXPECT_FLOAT_EQ(c.volts, last_input(v)) << int{c.ac_type};
  }
}

// The trim and flap sensors read what the installation's calibration (gain x reading + offset)
// takes for neutral and flaps up; one without a usable record reads 0. The cabin is at the outside
// pressure low down, at 8000 ft higher up, and within 6 psi of the outside higher still, and at a
// room's temperature (21 C) at every altitude.
TEST_F(iosim_fx, TrimsAndFlapsReadNeutralAndTheCabinItsScheduledPressure) {
  const auto cal = [](float gain, float ofst) {
    std::vector<uint8_t> r(24, 0);
    const float c[4] = {gain, ofst, -100, 100};
    std::memcpy(r.data(), c, sizeof c);
    return r;
  };
  const auto p_at = [](double h) { return 101325.0 * std::pow(1.0 - 0.0065 * h / 288.15, 5.25588); };
  const struct {
    float alt;         // m
    double cabin;      // Pa
  } cases[] = {{ALT, p_at(ALT)}, {5000, p_at(2438.4)}, {9000, p_at(9000) + 6 * 6894.757}};
  for (const auto& c : cases) {
    SetUp();
    manual_flight();
    reg_f32(DEMO_TAG_ALT, c.alt);
    kf::reg_set(6162, cal(2.0f, -3.0f));           // rudder: neutral at 1.5
    kf::reg_set(6161, cal(-0.5f, 1.0f));           // elevator: at 2
    kf::reg_set(6235, cal(0.0f, 4.0f));            // aileron: no gain, reads 0
    kf::reg_set(6160, cal(10.0f, -5.0f));          // flaps: up at 0.5
    start();
    run(500);
    EXPECT_FLOAT_EQ(1.5f, last_input(IN_RUDDER_TRIM)) << c.alt;
    EXPECT_FLOAT_EQ(2.0f, last_input(IN_ELEV_TRIM)) << c.alt;
    EXPECT_FLOAT_EQ(0.0f, last_input(IN_AIL_TRIM)) << c.alt;
    EXPECT_FLOAT_EQ(0.5f, last_input(IN_FLAPS)) << c.alt;
    EXPECT_NEAR(c.cabin, last_input(IN_CABIN_PRESS), 150) << c.alt;
    EXPECT_FLOAT_EQ(21.0f, last_input(IN_CABIN_TEMP)) << c.alt;
  }
}

TEST_F(iosim_fx, NavReceiversReportTheRadialAndIdentOfTheTunedVorInRange) {
  manual_flight();
  start();
  tune_nav(178, 113800);
  run(200);
  // DMV (39.2 N 95.1 W, declination 1.5 E) from 39 N 95 W: azimuth 158.684 degrees, 23829 m
  // (GeodSolve -i), so radial 157.18.
  nav_rec r = last_nav(176);
  EXPECT_EQ(0x20F, r.sts);   // a VOR, healthy and needing no service
  EXPECT_EQ(113800u, r.khz);
  EXPECT_NEAR(157.18, r.radial_deg, 0.1);
  EXPECT_EQ("DMV", r.ident);
  // As the frequency bar reads it, from I/O process B's store.
  char ident[IOP_VLC_IDENT_SIZE + 1] = {};
  store_b_put(176);
  EXPECT_TRUE(IOP_get_vlc_ident(CDP_RADIO_NAV1, ident));
  EXPECT_STREQ("DMV", ident);
  const iosim_nav_stn& s = iosim_state()->nav.stn[0];
  double dist = 0;
  iosim_vor_radial(&s, fdm().lat, fdm().lon, &dist);
  EXPECT_NEAR(23829, dist, 5);
  // Twenty records a second, the receivers' own rate.
  kf::clear_sends();
  run(1000);
  int n = 0;
  for (const put_rec& p : puts()) n += p.to == TSK_B && p.id == 176;
  EXPECT_EQ(20, n);
  // 150 NM away (2.5 degrees of latitude) it is out of range: invalid, the VOR mode kept.
  reg_f64(DEMO_TAG_POSN, {41.5 * DEG, -95.0 * DEG});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1100);
  r = last_nav(176);
  EXPECT_EQ(0x30F, r.sts);
  EXPECT_EQ("", r.ident);
  store_b_put(176);
  EXPECT_FALSE(IOP_get_vlc_ident(CDP_RADIO_NAV1, ident));
  EXPECT_STREQ("___", ident);
  // A localizer frequency: localizer mode, no station looked up.
  tune_nav(185, 110150);
  run(200);
  EXPECT_EQ(0x10F, last_nav(183).sts);
  EXPECT_EQ(110150u, last_nav(183).khz);
  // A frequency the receivers cannot tune leaves the last one.
  tune_nav(185, 118000);
  run(200);
  EXPECT_EQ(110150u, last_nav(183).khz);
  EXPECT_TRUE(kf::logs().empty());
}

// The first localizer with a glideslope of the demo database: its airport and record.
bool demo_loc(uint32_t* apt, adb_loc_info* out) {
  uint32_t count = 0, first = 0;
  adb_wpt_get_cls_range(ADB_CLS_APT, &count, &first);
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t j = 0, n = adb_apt_get_navaid_cnt(first + i); j < n; ++j)
      if (adb_apt_get_navaid(first + i, j, out) && out->has_gs) {
        *apt = first + i;
        return true;
      }
  return false;
}

TEST_F(iosim_fx, NavAndGlideslopeReceiversFollowATunedLocalizersCourseAndPath) {
  manual_flight();
  start();
  uint32_t apt = 0;
  adb_loc_info loc{};
  ASSERT_TRUE(demo_loc(&apt, &loc));
  ASSERT_TRUE(nav_freq_is_loc(loc.freq)) << loc.freq;
  const double elev = adb_apt_get_elev(apt);
  // 5 NM out on the approach side of the course, flying it, then 2.5 degrees left of it.
  const struct {
    double off_deg, above_deg, loc_ddm, gs_ddm;
  } cases[] = {{0, 0, 0, 0}, {0, 0.7, 0, 0.175}, {2.5, 0, 0.155, 0}, {-8, -1.0, -0.4, -0.25}};
  for (const auto& c : cases) {
    const float ant[2] = {static_cast<float>(loc.lat), static_cast<float>(loc.lon)};
    float at[2];
    nav_ell_direct(at, ant, 5 * 1852.0f, static_cast<float>(loc.crs + PI + c.off_deg * DEG));
    const float gs[2] = {static_cast<float>(loc.gs_lat), static_cast<float>(loc.gs_lon)};
    float d_gs = 0, a1 = 0, a2 = 0;
    nav_ell_inverse(at, gs, &d_gs, &a1, &a2);
    reg_f64(DEMO_TAG_POSN, {at[0], at[1]});
    reg_f32(DEMO_TAG_ALT, static_cast<float>(elev + d_gs * std::tan(loc.gp_ang + c.above_deg * DEG)));
    reg_f32(DEMO_TAG_HDG, loc.crs < 0 ? loc.crs + static_cast<float>(2 * PI) : loc.crs);
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_ALT));
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_HDG));
    tune_nav(178, loc.freq);
    run(100);   // the aircraft, set there, hardly moved
    const put_rec nav = last_put(TSK_B, 176);
    EXPECT_EQ(0x00F, utl_get_le16(nav.data.data())) << c.off_deg << ": a localizer, in range";
    EXPECT_EQ(loc.freq, nav.u32(4));
    EXPECT_NEAR(c.loc_ddm, static_cast<int16_t>(utl_get_le16(nav.data.data() + 10)) / 81920.0, 0.006) << c.off_deg;
    const put_rec g = last_put(TSK_B, 170);
    EXPECT_EQ(1, g.state);
    EXPECT_EQ(0x7, utl_get_le16(g.data.data()));
    EXPECT_NEAR(c.gs_ddm, static_cast<int16_t>(utl_get_le16(g.data.data() + 4)) / 40960.0, 0.004) << c.above_deg;
  }
  // 40 degrees off the course: out of its coverage; the glideslope zero and invalid.
  const float ant[2] = {static_cast<float>(loc.lat), static_cast<float>(loc.lon)};
  float at[2];
  nav_ell_direct(at, ant, 5 * 1852.0f, static_cast<float>(loc.crs + PI + 40 * DEG));
  reg_f64(DEMO_TAG_POSN, {at[0], at[1]});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1100);
  EXPECT_EQ(0x10F, utl_get_le16(last_put(TSK_B, 176).data.data()));
  const put_rec g = last_put(TSK_B, 170);
  EXPECT_EQ(0, g.state);
  EXPECT_EQ(0x7, utl_get_le16(g.data.data()));
  EXPECT_EQ(0, utl_get_le16(g.data.data() + 4));
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, VorServiceRangeGrowsWithHeightUpTo130Nm) {
  EXPECT_NEAR(1.23 * std::sqrt(3000.0) * 1852, iosim_vor_range(914.4), 1);
  EXPECT_EQ(0, iosim_vor_range(-10));
  EXPECT_NEAR(130 * 1852.0, iosim_vor_range(20000), 1e-6);
}

TEST_F(iosim_fx, ComRadiosReceiveASiteOfTheirFrequencyWithinRangeOfTheirHeight) {
  manual_flight();
  start();
  // The first site of the demo database and its first frequency.
  int16_t lat = 0, lon = 0;
  ASSERT_TRUE(adb_freq_site_get_posn(0, &lat, &lon));
  adb_site_freq e{};
  ASSERT_TRUE(adb_freq_site_get_freq(0, 0, &e));
  ASSERT_TRUE(iosim_com_freq_ok(e.freq)) << e.freq;
  const double site_lat = lat * PI / 32768.0, site_lon = lon * PI / 32768.0;
  bytes f(4);
  utl_put_le32(f.data(), e.freq);
  kf::iop_store_pkt(kf::IOP_STORE_C, 539, f);
  // At 3000 ft the range is 67 NM: a site 20 NM away is received, one 80 NM away is not.
  const struct {
    double nm;
    bool rcv;
  } cases[] = {{20, true}, {80, false}, {60, true}};
  for (const auto& c : cases) {
    reg_f64(DEMO_TAG_POSN, {site_lat - c.nm / 60.0 * DEG, site_lon});
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
    run(1100);
    const put_rec r = last_put(TSK_C, 538);
    EXPECT_EQ(e.freq, r.u32(4)) << c.nm;
    EXPECT_EQ(c.rcv ? 0xFu : 0x7u, utl_get_le16(r.data.data())) << c.nm;
  }
  // Another frequency: no site of it.
  utl_put_le32(f.data(), 121500);
  kf::iop_store_pkt(kf::IOP_STORE_C, 539, f);
  run(100);
  EXPECT_EQ(0x7u, utl_get_le16(last_put(TSK_C, 538).data.data()));
  EXPECT_NEAR(67.37 * 1852, iosim_com_range(914.4), 30);
  EXPECT_NEAR(200 * 1852.0, iosim_com_range(12000), 1e-6);
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, AdfReceiversReportTheRelativeBearingOfTheTunedNdbInRange) {
  manual_flight();
  start();
  // DMN, 350.0 kHz at 39.1 N 95.3 W: from 39 N 95 W at 293.2405 degrees true, 28243 m (GeodSolve
  // -i); heading 090 true, so 203.24 degrees to the right of the nose.
  tune_adf(235, 350000);
  run(200);
  ASSERT_TRUE(has_put(TSK_C, 229));
  EXPECT_EQ(1, last_put(TSK_C, 229).state);
  EXPECT_NEAR(203.2405, last_put(TSK_C, 229).f32() / DEG, 0.05);
  EXPECT_EQ(0, last_put(TSK_C, 230).state) << "ADF 2 has no frequency";
  // Ten a second.
  kf::clear_sends();
  run(1000);
  int n = 0;
  for (const put_rec& p : puts()) n += p.to == TSK_C && p.id == 229;
  EXPECT_EQ(10, n);
  // No NDB of the frequency, or one beyond 75 NM: the bearing invalid (the packet has no time-out).
  tune_adf(244, 400000);
  reg_f64(DEMO_TAG_POSN, {40.5 * DEG, -95.3 * DEG});   // 84 NM north of DMN
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1100);
  EXPECT_EQ(0, last_put(TSK_C, 229).state);
  EXPECT_EQ(0, last_put(TSK_C, 230).state);
  // Back in range, then failed (item 18): valid, then invalid at once, ADF 2 going on.
  reg_f64(DEMO_TAG_POSN, {39.0 * DEG, -95.0 * DEG});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  tune_adf(244, 350000);
  run(1100);
  EXPECT_EQ(1, last_put(TSK_C, 229).state);
  EXPECT_EQ(1, last_put(TSK_C, 230).state);
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[IOSIM_FAIL_ADF] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  run(100);
  EXPECT_EQ(0, last_put(TSK_C, 229).state);
  EXPECT_EQ(1, last_put(TSK_C, 230).state);
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, DmeReceiversReportTheDistanceOfTheirStationFollowingNavOrTheirOwnFrequency) {
  manual_flight();
  start();
  // DME 1 follows NAV 1 on 113.80 (DMV, a VOR-DME: 23829 m by GeodSolve -i); DME 2 on its own
  // 114.00 (DMW, a VORTAC at 38.8 N 94.8 W: 28177 m).
  tune_nav(178, 113800);
  tune_dme(226, 0, 0);
  tune_dme(227, 114000, 2);
  run(200);
  EXPECT_EQ(1, last_put(TSK_C, 213).state);
  EXPECT_NEAR(23829, last_put(TSK_C, 213).f32(), 5);
  EXPECT_EQ(1, last_put(TSK_C, 218).state);
  EXPECT_NEAR(28177, last_put(TSK_C, 218).f32(), 5);
  // NAV 1 retuned: DME 1 follows it to DMW (the aircraft flown on meanwhile).
  tune_nav(178, 114000);
  run(200);
  EXPECT_FLOAT_EQ(last_put(TSK_C, 218).f32(), last_put(TSK_C, 213).f32());
  // 228 NM from both: invalid (the packets have no time-out).
  reg_f64(DEMO_TAG_POSN, {43.0 * DEG, -95.0 * DEG});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1100);
  EXPECT_EQ(0, last_put(TSK_C, 213).state);
  EXPECT_EQ(0, last_put(TSK_C, 218).state);
  // Back, then DME 2 failed (item 21): invalid at once while DME 1 goes on.
  reg_f64(DEMO_TAG_POSN, {39.0 * DEG, -95.0 * DEG});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1100);
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[IOSIM_FAIL_DME + 1] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  run(100);
  EXPECT_EQ(1, last_put(TSK_C, 213).state);
  EXPECT_EQ(0, last_put(TSK_C, 218).state);
  // The types that carry a DME.
  for (uint8_t t = 0; t < 8; ++t) EXPECT_EQ(t == 1 || t == 2 || t == 3 || t == 4 || t == 6, iosim_dme_has_dme(t)) << int{t};
  EXPECT_TRUE(kf::logs().empty());
}

// A look-up that finds no database, its check pending or the database gone, reports no station:
// the NAV, ADF and DME receivers do not go on with the station they had; with the database back
// they find it again.
TEST_F(iosim_fx, ALookUpWithoutADatabaseReportsNoStationNeverTheLastOne) {
  constexpr uint16_t RGN_MISSING = 1;   // the region services' answer for a database not there
  manual_flight();
  start();
  tune_nav(178, 113800);    // DMV, 13 NM
  tune_adf(235, 350000);    // DMN, 15 NM
  tune_dme(226, 0, 0);      // following NAV 1
  run(1100);
  ASSERT_EQ("DMV", last_nav(176).ident);
  ASSERT_EQ(1, last_put(TSK_C, 229).state);
  ASSERT_EQ(1, last_put(TSK_C, 213).state);
  struct Case {
    const char* what;
    uint16_t status;
  } cases[] = {{"its check pending", ADB_RGN_NOT_READY}, {"gone", RGN_MISSING}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kf::rgn_status_set(6, c.status);
    run(1100);   // the receivers look their stations up again once a second
    const nav_rec r = last_nav(176);
    EXPECT_EQ(0x100, r.sts & 0x100) << "NAV 1 still reports a station";
    EXPECT_EQ("", r.ident);
    EXPECT_EQ(0, last_put(TSK_C, 229).state) << "ADF 1 still reports a bearing";
    EXPECT_EQ(0, last_put(TSK_C, 213).state) << "DME 1 still reports a distance";
    kf::rgn_status_set(6, 0);
    run(1100);
    EXPECT_EQ("DMV", last_nav(176).ident);
    EXPECT_EQ(1, last_put(TSK_C, 229).state);
    EXPECT_EQ(1, last_put(TSK_C, 213).state);
  }
}

TEST_F(iosim_fx, FailureNoticeActsAtOnceAndRepairComesBack) {
  manual_flight();
  start();
  run(1000);
  EXPECT_EQ(0x300u, kf::hsdb_sim_online());
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[0] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  EXPECT_EQ(0x200u, kf::hsdb_sim_online());
  fail[0] = 1;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  kf::clear_sends();
  deliver(msg(0x0001, DEMO_TAG_FAIL_FLAGS));   // the registry's notice does the same
  EXPECT_EQ(0x300u, kf::hsdb_sim_online());
  EXPECT_TRUE(has_put(TSK_C, 220));            // the status goes out on the change
}

TEST_F(iosim_fx, PositionNoticeMovesTheAircraftAndAnUnchangedOneDoesNothing) {
  manual_flight();
  start();
  run(1000);
  reg_f64(DEMO_TAG_POSN, {40.0 * DEG, -100.0 * DEG});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  run(1000);
  const put_rec st = last_put(TSK_C, 219);
  EXPECT_NEAR(40.0, st.f64(GPS_ST_POSN) / DEG, 1e-6);
  EXPECT_NEAR(-100.0, st.f64(GPS_ST_POSN + 8) / DEG, 0.001);
  // The same notice again, with the setting unchanged: the aircraft flies on from where it is.
  const double lon_before = fdm().lon;
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_POSN));
  EXPECT_EQ(lon_before, fdm().lon);
}

TEST_F(iosim_fx, AirspeedAndTrackModeAreReadOnceASecond) {
  manual_flight();
  start();
  run(1000);
  reg_f32(DEMO_TAG_AIR_SPD, 40.0f);
  run(1100);   // within a second, and the air data's next round
  EXPECT_NEAR(40.0, last_put(TSK_B, 74).f32(), 1e-4);
  // To the controls: flown from the present state, trimmed level.
  const double alt = fdm().alt;
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_CTRLS});
  run(1000);
  EXPECT_EQ(IOSIM_TRK_CTRLS, iosim_state()->s.trk_mode);
  run(10000);
  EXPECT_NEAR(alt, fdm().alt, 1.0);
  EXPECT_NEAR(40.0, fdm().tas, 0.1);
}

// Track mode 0 keeps the ground track the aircraft had when the mode was taken, heading into a
// wind that comes later, where the manual mode flies its set heading and drifts.
TEST_F(iosim_fx, TrackModeZeroHoldsThePresentTrackInTheWind) {
  manual_flight();
  start();
  run(2000);
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  kf::reg_set(DEMO_TAG_WIND_DIR, {0, 0, 0, 0});
  reg_f32(DEMO_TAG_WIND_SPD, 10.28889f);
  run(1100);
  ASSERT_EQ(IOSIM_TRK_HOLD, iosim_state()->s.trk_mode);
  const double lat0 = fdm().lat;
  run(120000);
  const put_rec st = last_put(TSK_C, 219);
  float gs, trk;
  memcpy(&gs, st.data.data() + GPS_ST_GS, 4);
  memcpy(&trk, st.data.data() + GPS_ST_TRK, 4);
  EXPECT_NEAR(90.0, trk / DEG, 1e-3);
  // Into the wind from the north by asin(10.28889 / 56.58889), the crosswind's speed taken off.
  EXPECT_NEAR(90.0 - 10.4757, iosim_fdm_hdg(&fdm()) / DEG, 1e-3);
  EXPECT_NEAR(std::sqrt(TAS * TAS - 10.28889 * 10.28889), gs, 1e-3);
  EXPECT_NEAR(lat0, fdm().lat, 0.5 / 6371000.0);   // within half a metre of the parallel
  // The set heading does not steer it; the manual mode flies it and drifts south of east.
  reg_f32(DEMO_TAG_HDG, static_cast<float>(PI / 4));
  deliver(msg(0x8010, DEMO_TAG_HDG));
  run(1000);
  EXPECT_NEAR(90.0 - 10.4757, iosim_fdm_hdg(&fdm()) / DEG, 1e-3);
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_MANUAL});
  reg_f32(DEMO_TAG_HDG, static_cast<float>(PI / 2));
  deliver(msg(0x8010, DEMO_TAG_HDG));
  run(2000);
  EXPECT_NEAR(100.3048, iosim_fdm_trk(&fdm()) / DEG, 1e-3);
}

TEST_F(iosim_fx, BadSettingsAreRefusedOnceAndTheLastGoodValueStays) {
  struct {
    const char* what;
    uint32_t tag;
    bytes v;
  } const cases[] = {
      {"airspeed beyond 154 m/s", DEMO_TAG_AIR_SPD, kf::f32_bytes(200.0f)},
      {"airspeed not a number", DEMO_TAG_AIR_SPD, kf::f32_bytes(NAN)},
      {"altitude below -500 m", DEMO_TAG_ALT, kf::f32_bytes(-600.0f)},
      {"altitude above 15000 m", DEMO_TAG_ALT, kf::f32_bytes(16000.0f)},
      {"latitude beyond the pole", DEMO_TAG_POSN, {}},
      {"no calendar date", DEMO_TAG_DATE, {2, 30, 2005 & 0xFF, 2005 >> 8}},
      {"heading infinite", DEMO_TAG_HDG, kf::f32_bytes(INFINITY)},
  };
  for (const auto& c : cases) {
    SetUp();
    manual_flight();
    start();
    run(1000);
    const iosim_sttngs before = iosim_state()->s;
    bytes v = c.v;
    if (c.tag == DEMO_TAG_POSN) {
      v.resize(16);
      const double p[2] = {1.6, 0.0};
      memcpy(v.data(), p, 16);
    }
    kf::reg_set(c.tag, v);
    deliver(msg(DEMO_MSG_CHANGED, c.tag));
    deliver(msg(DEMO_MSG_CHANGED, c.tag));
    run(2000);
    const iosim_sttngs& after = iosim_state()->s;
    EXPECT_EQ(before.tas, after.tas) << c.what;
    EXPECT_EQ(before.alt, after.alt) << c.what;
    EXPECT_EQ(before.hdg, after.hdg) << c.what;
    EXPECT_EQ(0, memcmp(before.posn, after.posn, sizeof before.posn)) << c.what;
    EXPECT_EQ(0, memcmp(before.date, after.date, sizeof before.date)) << c.what;
    EXPECT_EQ(1u, kf::logs().size()) << c.what;   // logged once, however often it is read
    EXPECT_TRUE(std::isfinite(fdm().lat) && std::isfinite(fdm().tas)) << c.what;
  }
}

TEST_F(iosim_fx, PausedStepsKeepTheStateAndFreshPacketTimes) {
  manual_flight();
  start();
  run(1000);
  kf::sim_answer(SIM_RQST_PAUSE, 1);
  const double lat = fdm().lat, lon = fdm().lon, alt = fdm().alt;
  kf::clear_sends();
  run(500);   // ten paused steps
  EXPECT_EQ(lat, fdm().lat);
  EXPECT_EQ(lon, fdm().lon);
  EXPECT_EQ(alt, fdm().alt);
  size_t pitch = 0;
  for (const put_rec& p : puts()) pitch += p.id == 98;
  EXPECT_EQ(10u, pitch);
  EXPECT_EQ(now, last_put(TSK_B, 98).ms);
  kf::sim_answer(SIM_RQST_PAUSE, 0);
  run(1000);
  EXPECT_NE(lon, fdm().lon);
}

// A few refused puts are dropped and counted quietly; puts refused without one taken for 5 s of
// the kernel's clock are logged, once.
TEST_F(iosim_fx, RefusedPutsAreDroppedCountedAndLoggedOnceWhenNoneIsTakenFor5s) {
  manual_flight();
  start();
  run(100);
  const uint32_t dropped = iosim_state()->puts.dropped;
  kf::inject_send(TSK_TIMEOUT, 30);
  run(100);
  EXPECT_EQ(dropped + 30, iosim_state()->puts.dropped);
  EXPECT_EQ(0u, kf::logs().size()) << "a moment's refusals";
  run(100);
  EXPECT_EQ(dropped + 30, iosim_state()->puts.dropped);
  kf::inject_send(TSK_TIMEOUT, 1000000);
  run(4900);
  EXPECT_EQ(0u, kf::logs().size()) << "under 5 s";
  run(300);
  EXPECT_EQ(1u, kf::logs().size());
  run(2000);
  EXPECT_EQ(1u, kf::logs().size()) << "logged once";
}

TEST_F(iosim_fx, TransponderReportsTheCodeSetInDemoModeHoldsItsIdentFor18sAndNeverAnInvalidCode) {
  manual_flight();
  connect_units({6});
  start();
  run(1000);
  IOP_xpdr_status_type s{};
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(1200u, s.squawk);
  EXPECT_EQ(IOSIM_XPDR_MODE_DFLT, s.xpdr_mode);
  uint8_t reply = 9;
  ASSERT_TRUE(IOP_get_xpdr_reply_status(&reply));
  EXPECT_EQ(1, reply);

  // The client sends the record to the simulation and keeps its demonstration copy.
  ASSERT_TRUE(IOP_set_xpdr_code(4721));
  take_msgs();
  run(IOSIM_PERIOD_MS);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(4721u, s.squawk);
  IOP_xpdr_data_type cmd{};
  ASSERT_TRUE(iop_xpdr_get_cmd(0, &cmd));
  EXPECT_EQ(4721, cmd.squawk);
  const bytes demo = kf::reg_get(IOP_XPDR_DEMO_TAG);
  ASSERT_EQ(sizeof cmd, demo.size());
  EXPECT_EQ(0, memcmp(&cmd, demo.data(), sizeof cmd));

  // Ident for 18 s, then off by itself.
  ASSERT_TRUE(IOP_set_xpdr_ident(1));
  take_msgs();
  run(IOSIM_PERIOD_MS);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(1, s.ident_data);
  run(IOSIM_XPDR_IDENT_MS - 200);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(1, s.ident_data);
  run(300);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(0, s.ident_data);

  // 7778 is no squawk code: the client refuses it, and a record carrying it changes nothing.
  EXPECT_FALSE(IOP_set_xpdr_code(7778));
  bytes rec(IOSIM_XPDR_CMD_REC_MSG, 0);
  utl_put_le16(rec.data(), 0x800A);
  memcpy(rec.data() + 6, &cmd, sizeof cmd);
  utl_put_le16(rec.data() + 6 + 12, 7778);
  bytes wrong_len = rec;
  wrong_len.resize(IOSIM_XPDR_CMD_REC_MSG - 1);
  bytes no_side = rec;
  no_side[4] = 2;
  utl_put_le16(no_side.data() + 6 + 12, 1234);
  bytes lbl(IOSIM_XPDR_CMD_LBL_MSG, 0);
  utl_put_le16(lbl.data(), 0x8009);
  lbl[4] = 2;
  lbl[5] = IOSIM_XPDR_LBL_IDENT;
  lbl[6] = 1;
  for (const bytes& m : {rec, wrong_len, no_side, lbl}) deliver(m);
  run(1000);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_EQ(4721u, s.squawk);
  EXPECT_EQ(0, s.ident_data);
  EXPECT_EQ(1u, kf::logs().size());
}

TEST_F(iosim_fx, TransponderAnswersItsMainConfigurationItemFromTheStoredConfigurationInItsRegion) {
  manual_flight();
  connect_units({6});
  bytes rec(60, 0);
  utl_put_le16(rec.data() + 2, 1234);   // the VFR code, then the flight identification
  memcpy(rec.data() + 4, "N12345  ", 8);
  kf::reg_set(iohub_cnfg_file_get_xpdr_tag(0), rec);
  start();
  run(1000);
  char id[9] = {};
  EXPECT_FALSE(IOP_get_xpdr_flt_id(id)) << "reported before it was asked for";
  iop_xpdr_rqst_data(0);   // {9, 50}
  take_msgs();
  ASSERT_TRUE(IOP_get_xpdr_flt_id(id));
  EXPECT_STREQ("N12345  ", id);
  EXPECT_EQ(1234, IOP_get_xpdr_vfr_code(0));
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, TransponderNotConnectedOrFailedReportsNothing) {
  manual_flight();
  connect_units({4});
  start();
  run(1000);
  IOP_xpdr_status_type s{};
  EXPECT_FALSE(IOP_get_xpdr_status(&s));   // no transponder in the configuration
  connect_units({6});
  run(1000);
  ASSERT_TRUE(IOP_get_xpdr_status(&s));
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[IOSIM_FAIL_XPDR] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  run(4 * IOSIM_XPDR_MS + 100);
  EXPECT_FALSE(IOP_get_xpdr_status(&s));
  EXPECT_TRUE(kf::logs().empty());
}

// Each transponder's failure item (22, 23) stops its command record, status and reply status:
// unreadable once their time-out has passed, while the other transponder goes on; repaired, it
// reports again within a second.
TEST_F(iosim_fx, EachTransponderFailureItemStopsOnlyItsOwnTransponderUntilItIsRepaired) {
  const uint16_t ids[2][3] = {{IOP_XPDR0_CMD_RX, IOP_XPDR0_STS, IOP_XPDR0_RPLY},
                              {IOP_XPDR1_CMD_RX, IOP_XPDR1_STS, IOP_XPDR1_RPLY}};
  auto readable = [](uint16_t id) {
    uint8_t b[IOP_PKT_DATA_MAX];
    return iohub_d_pkt_get(id, b) == 1;
  };
  manual_flight();
  connect_units({6, 12});   // a transponder of each side
  start();
  run(1000);
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  for (uint32_t t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    for (const uint16_t* u : ids)
      for (uint32_t k = 0; k < 3; ++k) ASSERT_TRUE(readable(u[k])) << u[k] << " before";
    fail[IOSIM_FAIL_XPDR + t] = 0;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
    run(4 * IOSIM_XPDR_MS + 12 + IOSIM_PERIOD_MS);
    for (uint32_t k = 0; k < 3; ++k) {
      EXPECT_FALSE(readable(ids[t][k])) << ids[t][k] << " of the failed transponder";
      EXPECT_TRUE(readable(ids[1 - t][k])) << ids[1 - t][k] << " of the other";
    }
    fail[IOSIM_FAIL_XPDR + t] = 1;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
    run(uint32_t{IOSIM_XPDR_MS} + IOSIM_PERIOD_MS);
    for (uint32_t k = 0; k < 3; ++k) EXPECT_TRUE(readable(ids[t][k])) << ids[t][k] << " after the repair";
  }
  EXPECT_TRUE(kf::logs().empty());
}

// I/O process D's status byte reads 2 once a second: a status the traffic client takes (0..3),
// and not the 1 that would turn the weather radar off; with or without a transponder.
TEST_F(iosim_fx, StoreDsStatusByteIsTheGoodStateThatTheTrafficClientAndTheRadarTake) {
  manual_flight();
  start();
  run(IOSIM_PERIOD_MS);
  uint8_t b = 0xFF;
  ASSERT_TRUE(iohub_d_get_pkt191(&b));
  EXPECT_EQ(IOSIM_DSTS_UNIT_OK, b);
  iohub_pkt_desc d{};
  ASSERT_TRUE(iohub_d_pkt_get_info(IOSIM_DSTS_PKT_UNIT, &d));
  EXPECT_EQ(1u, d.size);
  // Renewed once a second, so that it never goes stale.
  iohub_pkt_slot_sts st{};
  ASSERT_TRUE(iohub_d_pkt_get_status(IOSIM_DSTS_PKT_UNIT, &st));
  const uint32_t seq = st.seq;
  run(IOSIM_DSTS_MS);
  ASSERT_TRUE(iohub_d_pkt_get_status(IOSIM_DSTS_PKT_UNIT, &st));
  EXPECT_EQ(static_cast<uint8_t>(seq + 1), st.seq);
  run(10 * IOSIM_DSTS_MS);
  EXPECT_TRUE(iohub_d_get_pkt191(&b));
  EXPECT_TRUE(kf::logs().empty());
}

// The cabin's altitude encoder in store D (packet 26, two floats) reads the pressure altitude of
// the cabin's scheduled pressure and the cabin's 21 C as the PA-46's page reads them: the
// aircraft's altitude low down, 8000 ft higher up, and the altitude of the outside's pressure and
// 6 psi higher still; renewed ten times a second, so that it never goes stale.
TEST_F(iosim_fx, CabinsAltitudeEncoderInStoreDReadsTheCabinsPressureAltitudeAndTemperature) {
  const auto p_at = [](double h) { return 101325.0 * std::pow(1.0 - 0.0065 * h / 288.15, 5.25588); };
  const auto alt_of = [](double p) { return 288.15 / 0.0065 * (1.0 - std::pow(p / 101325.0, 1 / 5.25588)); };
  const struct {
    float alt;       // m
    double cabin;    // m
  } cases[] = {{ALT, ALT}, {5000, 2438.4}, {9000, alt_of(p_at(9000) + 6 * 6894.757)}};
  for (const auto& c : cases) {
    SetUp();
    manual_flight();
    reg_f32(DEMO_TAG_ALT, c.alt);
    start();
    run(IOSIM_PERIOD_MS);
    float v = NAN;
    ASSERT_TRUE(iohub_d_pkt26_val0(&v)) << c.alt;
    EXPECT_NEAR(c.cabin, v, 1.0) << c.alt;
    ASSERT_TRUE(iohub_d_pkt26_val1(&v)) << c.alt;
    EXPECT_FLOAT_EQ(21.0f, v) << c.alt;
    iohub_pkt_desc d{};
    ASSERT_TRUE(iohub_d_pkt_get_info(IOSIM_ALT_ENC_PKT, &d));
    EXPECT_EQ(IOSIM_ALT_ENC_SIZE, d.size);
    iohub_pkt_slot_sts st{};
    ASSERT_TRUE(iohub_d_pkt_get_status(IOSIM_ALT_ENC_PKT, &st));
    const uint8_t seq = st.seq;
    run(1000);
    ASSERT_TRUE(iohub_d_pkt_get_status(IOSIM_ALT_ENC_PKT, &st));
    EXPECT_EQ(static_cast<uint8_t>(seq + 10), st.seq) << c.alt;
    EXPECT_TRUE(iohub_d_pkt26_val0(&v)) << c.alt;
    // The transponders' packets and the status byte share the store.
    uint8_t b = 0;
    EXPECT_TRUE(iohub_d_get_pkt191(&b));
    EXPECT_TRUE(kf::logs().empty());
  }
}

TEST_F(iosim_fx, StoreDMadeByAnEarlierStartIsMadeAgain) {
  manual_flight();
  connect_units({6});
  start();
  run(1000);
  ASSERT_TRUE(iosim_dstore_owned());
  iosim_start();   // as a restarted process starts again
  EXPECT_TRUE(iosim_dstore_owned());
  run(1000);
  IOP_xpdr_status_type s{};
  EXPECT_TRUE(IOP_get_xpdr_status(&s));
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, StoreDOfAnotherProducerIsKeptAndTheTransponderPacketsGoToIt) {
  manual_flight();
  connect_units({6});
  kf::iop_build_store(kf::IOP_STORE_D, {{IOP_XPDR0_STS, sizeof(IOP_xpdr_status_type), 0, 1000}});
  kf::iop_sts(kf::IOP_STORE_D, IOP_XPDR0_STS)->cur_size = sizeof(IOP_xpdr_status_type);
  start();
  run(1000);
  EXPECT_FALSE(iosim_dstore_owned());
  bool put = false;
  for (const kf::sent& sd : kf::sends())
    if (sd.to == 28 && sd.op() == 0x8000 && sd.data.size() >= 16 && utl_get_le16(sd.data.data() + 10) == IOP_XPDR0_STS)
      put = sd.data[4] == 1 && utl_get_le32(sd.data.data() + 16 + 12) == 1200;
  EXPECT_TRUE(put);
}

TEST_F(iosim_fx, AutopilotOfTrackModeZeroAnnunciatesHdgAndAltThenFlashesApForFiveSecondsAfterADisconnect) {
  manual_flight();
  connect_units({4});
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  const uint32_t lru = 1;
  kf::var_set(35, &lru, sizeof lru);
  start();
  iop_ap_intf_init();
  ASSERT_EQ(IOP_AP_KIND_A, iop_ap_intf_get_kind());
  run(1000);
  const uint16_t ids[] = {IOP_AP_PKT_CPLD_SIDE, IOP_AP_PKT_ANNUNC1, IOP_AP_PKT_CMD_REF1, IOP_AP_PKT_STATUS0};
  auto relay = [&] { store_c_puts({ids[0], ids[1], ids[2], ids[3]}); };
  relay();
  uint8_t an[IOP_AP_ANNUNC_SIZE] = {};
  ASSERT_TRUE(IOP_get_afcs_annunc_data(an));
  EXPECT_EQ(IOSIM_AFCS_AP_ON, an[4]);
  EXPECT_EQ(IOSIM_AFCS_ROLL_HDG, an[11]);
  EXPECT_EQ(IOSIM_AFCS_PITCH_ALT, an[7]);
  float ref = 0;
  memcpy(&ref, an + 20, sizeof ref);
  EXPECT_NEAR(ALT, ref, 1.0);
  uint8_t cmd[IOP_AP_CMD_REF_SIZE] = {};
  EXPECT_TRUE(iop_ap_get_cmd_ref(cmd));
  uint8_t sts[IOP_AP_STATUS_SIZE] = {};
  EXPECT_TRUE(iop_ap_get_status(0, sts));
  // Ten of each a second.
  kf::clear_sends();
  run(1000);
  for (uint16_t id : ids) {
    uint32_t n = 0;
    for (const put_rec& p : puts()) n += p.id == id;
    EXPECT_EQ(10u, n) << id;
  }

  // Leaving track mode 0: AP alternates 4 and 5 every 500 ms for 5 s, then 0, with no modes.
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_MANUAL});
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_TRK_MODE));
  // Sampled every 500 ms over the first 4.5 s: the two states by turns.
  std::vector<uint8_t> states;
  for (uint32_t i = 0; i + 1 < IOSIM_AFCS_DISC_MS / IOSIM_AFCS_FLASH_MS; ++i) {
    run(IOSIM_AFCS_FLASH_MS);
    relay();
    ASSERT_TRUE(IOP_get_afcs_annunc_data(an));
    states.push_back(an[4]);
    EXPECT_EQ(0, an[11]);
    EXPECT_EQ(0, an[7]);
  }
  for (size_t i = 0; i < states.size(); ++i) {
    EXPECT_TRUE(states[i] == IOSIM_AFCS_AP_DISC_ON || states[i] == IOSIM_AFCS_AP_DISC_OFF) << i;
    if (i > 0) {
      EXPECT_NE(states[i - 1], states[i]) << i;
    }
  }
  run(1000);
  relay();
  ASSERT_TRUE(IOP_get_afcs_annunc_data(an));
  EXPECT_EQ(IOSIM_AFCS_AP_OFF, an[4]);

  // The failed unit (item 17) stops sending: the references are gone within their time-out.
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[IOSIM_FAIL_AFCS] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  kf::clear_sends();
  run(500);
  for (uint16_t id : ids) EXPECT_FALSE(has_put(TSK_C, id)) << id;
  EXPECT_FALSE(iop_ap_get_cmd_ref(cmd));
  EXPECT_FALSE(IOP_get_afcs_annunc_data(an));
  EXPECT_TRUE(kf::logs().empty());
}

// Without its unit the autopilot sends nothing and flies nothing: track mode 0 holds the track.
// Connected, it climbs at 500 ft/min to a selected altitude 1000 ft above with ALTS armed (the
// set vertical speed of the manual modes plays no part) and captures it as ALT within 50 ft.
TEST_F(iosim_fx, AutopilotIsNotSimulatedWithoutItsUnitAndClimbsAt500FtAMinuteToTheSelectedAltitude) {
  manual_flight();
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(0));   // north: not flown without the unit
  reg_f32(IOP_TAG_ALT_SEL, ALT + 304.8f);
  start();
  run(3000);
  EXPECT_FALSE(has_put(TSK_C, IOP_AP_PKT_ANNUNC1));
  EXPECT_NEAR(90.0, iosim_fdm_trk(&fdm()) / DEG, 1e-4);
  EXPECT_NEAR(ALT, fdm().alt, 1e-3);
  EXPECT_EQ(0.0, fdm().phi);

  connect_units({4});
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(hdg_sel_of(90 * DEG)));
  reg_f32(DEMO_TAG_VERT_SPD, -5.0f);
  run(2000);
  put_rec an = last_put(TSK_C, IOP_AP_PKT_ANNUNC1);
  ASSERT_EQ(IOP_AP_ANNUNC_SIZE, an.data.size());
  EXPECT_EQ(IOSIM_AFCS_PITCH_VS, an.data[7]);
  EXPECT_EQ(IOSIM_AFCS_ARM_ALTS, an.data[9]);
  EXPECT_EQ(IOSIM_AFCS_COLOUR_ARMED, an.data[28]);
  EXPECT_EQ(IOSIM_AFCS_ROLL_HDG, an.data[11]);
  EXPECT_FLOAT_EQ(2.54f, an_ref(an));
  EXPECT_NEAR(2.54, iosim_fdm_vs(&fdm()), 1e-9);
  // ALTS captures within 50 ft: (1000 - 50) ft at 500 ft/min is 114 s.
  const double climbed = fdm().alt - ALT;
  run(static_cast<uint32_t>((304.8 - 15.24 - climbed) / 2.54 * 1000) - 500);
  EXPECT_EQ(IOSIM_AFCS_PITCH_VS, last_put(TSK_C, IOP_AP_PKT_ANNUNC1).data[7]);
  run(1000);
  an = last_put(TSK_C, IOP_AP_PKT_ANNUNC1);
  EXPECT_EQ(IOSIM_AFCS_PITCH_ALT, an.data[7]);
  EXPECT_EQ(0, an.data[9]);
  EXPECT_FLOAT_EQ(ALT + 304.8f, an_ref(an));
  run(30000);
  EXPECT_NEAR(ALT + 304.8, fdm().alt, 0.1);
  EXPECT_NEAR(0.0, iosim_fdm_vs(&fdm()), 0.05);
  // A selection below descends to it; taken away, VS levels off where it is.
  reg_f32(IOP_TAG_ALT_SEL, ALT);
  run(2000);
  an = last_put(TSK_C, IOP_AP_PKT_ANNUNC1);
  EXPECT_EQ(IOSIM_AFCS_PITCH_VS, an.data[7]);
  EXPECT_FLOAT_EQ(-2.54f, an_ref(an));
  kf::reg_del(IOP_TAG_ALT_SEL);
  run(1000);
  const double level = fdm().alt;
  run(10000);
  an = last_put(TSK_C, IOP_AP_PKT_ANNUNC1);
  EXPECT_EQ(IOSIM_AFCS_PITCH_ALT, an.data[7]);
  EXPECT_NEAR(level, fdm().alt, 3.0);
  EXPECT_NEAR(level, an_ref(an), 3.0);
  EXPECT_NEAR(90.0, iosim_fdm_trk(&fdm()) / DEG, 0.1);
  EXPECT_TRUE(kf::logs().empty());
}

// HDG turns to the selected heading (magnetic, tag 2017) at most at standard rate and rolls out
// on it; with its unit failed the aircraft goes on along the track it had, wings level.
TEST_F(iosim_fx, AutopilotTurnsToTheSelectedHeadingAtStandardRateAndAFailureLeavesTheTrackAsItIs) {
  manual_flight();
  connect_units({4});
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  start();
  const double tgt = 180 * DEG;
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(hdg_sel_of(tgt)));
  const double std_bank = iosim_afcs_std_bank(TAS);
  EXPECT_NEAR(16.81, std_bank / DEG, 0.01);
  double most_bank = 0, most_rate = 0;
  for (int i = 0; i < 60000 / int{IOSIM_PERIOD_MS}; ++i) {
    run(IOSIM_PERIOD_MS);
    most_bank = std::fmax(most_bank, std::fabs(fdm().phi));
    most_rate = std::fmax(most_rate, std::fabs(fdm().hdg_rate));
    if (i == 40) {
      // Rolling right towards it: the reference is the bank commanded, ahead of the bank flown.
      const put_rec cmd = last_put(TSK_C, IOP_AP_PKT_CMD_REF1);
      const double roll = static_cast<int32_t>(cmd.u32(8)) * PI / 2147483648.0;
      EXPECT_NEAR(std_bank, roll, 1e-6);
      EXPECT_GT(fdm().phi, 0.0);
      EXPECT_LT(fdm().phi, roll);
    }
  }
  EXPECT_NEAR(std_bank, most_bank, 1e-6);
  EXPECT_LE(most_rate, 3.0 * DEG + 1e-9);
  EXPECT_NEAR(180.0, iosim_fdm_hdg(&fdm()) / DEG, 0.1);
  EXPECT_NEAR(0.0, fdm().phi / DEG, 0.05);
  EXPECT_EQ(IOSIM_AFCS_ROLL_HDG, last_put(TSK_C, IOP_AP_PKT_ANNUNC1).data[11]);

  // A new heading 90 degrees left: banked left, then the unit fails mid-turn.
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(hdg_sel_of(90 * DEG)));
  run(10000);
  EXPECT_NEAR(-std_bank, fdm().phi, 1e-6);
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  fail[IOSIM_FAIL_AFCS] = 0;
  kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  run(100);
  const double trk = iosim_fdm_trk(&fdm()), alt = fdm().alt;
  run(20000);
  EXPECT_EQ(0.0, fdm().phi);
  EXPECT_NEAR(trk / DEG, iosim_fdm_trk(&fdm()) / DEG, 1e-6);
  EXPECT_NEAR(alt, fdm().alt, 1e-6);
  EXPECT_TRUE(kf::logs().empty());
}

// The autopilot takes the aircraft over where it is: repaired after the manual modes' vertical
// speed climbed it, ALT holds the altitude it has then, not the one held before; placed at another
// altitude, ALT holds the new one.
TEST_F(iosim_fx, AutopilotTakesTheAircraftOverWhereItIsAfterARepairOrAPlacement) {
  manual_flight();
  connect_units({4});
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  start();
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(hdg_sel_of(90 * DEG)));
  run(2000);
  EXPECT_FLOAT_EQ(ALT, an_ref(last_put(TSK_C, IOP_AP_PKT_ANNUNC1)));
  bytes fail(DEMO_FAIL_FLAGS, 1);
  fail[27] = 0;
  auto set_fail = [&](uint8_t works) {
    fail[IOSIM_FAIL_AFCS] = works;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
  };
  set_fail(0);
  reg_f32(DEMO_TAG_VERT_SPD, 2.54f);
  run(20000);
  EXPECT_GT(fdm().alt, ALT + 40.0);
  set_fail(1);
  run(100);
  const double taken = fdm().alt;
  run(10000);
  const put_rec an = last_put(TSK_C, IOP_AP_PKT_ANNUNC1);
  EXPECT_EQ(IOSIM_AFCS_PITCH_ALT, an.data[7]);
  EXPECT_NEAR(taken, an_ref(an), 0.2);
  EXPECT_NEAR(taken, fdm().alt, 0.2);
  reg_f32(DEMO_TAG_ALT, 1500.0f);
  deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_ALT));
  run(10000);
  EXPECT_NEAR(1500.0, fdm().alt, 1e-3);
  EXPECT_FLOAT_EQ(1500.0f, an_ref(last_put(TSK_C, IOP_AP_PKT_ANNUNC1)));
  EXPECT_TRUE(kf::logs().empty());
}

// GPS flies the navigation task's active leg: its desired track turned towards the path by the
// cross-track, the bank again at most a standard-rate turn's.
TEST_F(iosim_fx, AutopilotFliesTheActiveLegByItsDesiredTrackAndCrossTrack) {
  manual_flight();
  connect_units({4});
  kf::reg_set(DEMO_TAG_TRK_MODE, {IOSIM_TRK_HOLD});
  kf::reg_set(IOP_TAG_HDG_SEL, u32_bytes(0));
  uint8_t* nav = kf::nav_build_region();
  // Leg 0 of the route active, the path to the east, the aircraft 1 km right of it.
  nav[NAV_OFS_RTE_STATE] = 1;
  nav[NAV_OFS_ACTV_LEG] = 0;
  auto publish = [&](float dtk, float xtk) {
    kf::put_f32(nav, NAV_OFS_DTK, dtk);
    kf::put_f32(nav, NAV_OFS_XTK, xtk);
    kf::put_u32(nav, NAV_OFS_ATK_TS, now);
    kf::nav_stamp();
  };
  // Kept fresh as the task would publish it, a second at a time.
  auto fly_fresh = [&](uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 1000) {
      kf::put_u32(nav, NAV_OFS_ATK_TS, now);
      kf::nav_stamp();
      run(1000);
    }
  };
  publish(static_cast<float>(PI / 2), 1000.0f);
  start();
  run(200);
  EXPECT_EQ(IOSIM_AFCS_ROLL_GPS, last_put(TSK_C, IOP_AP_PKT_ANNUNC1).data[11]);
  // Left towards the path: 90 degrees less the intercept atan(1000 / r), r = 56.59 / (3 degrees
  // a second) = 1080.8 m, is 47.2 degrees left of the track: the whole standard-rate bank.
  const put_rec cmd = last_put(TSK_C, IOP_AP_PKT_CMD_REF1);
  EXPECT_NEAR(-iosim_afcs_std_bank(TAS), static_cast<int32_t>(cmd.u32(8)) * PI / 2147483648.0, 1e-6);
  fly_fresh(5000);
  EXPECT_LT(fdm().phi, 0.0);
  EXPECT_LT(iosim_fdm_trk(&fdm()) / DEG, 90.0);
  // On the path and its track: it rolls out (the track turning on as it does) and settles on the
  // desired track, wings level.
  const double dtk = iosim_fdm_trk(&fdm());
  publish(static_cast<float>(dtk), 0.0f);
  fly_fresh(20000);
  EXPECT_NEAR(0.0, fdm().phi / DEG, 0.5);
  EXPECT_NEAR(dtk / DEG, iosim_fdm_trk(&fdm()) / DEG, 0.5);
  // The route gone: HDG to the selected heading (north).
  nav[NAV_OFS_RTE_STATE] = 0;
  kf::nav_stamp();
  run(200);
  EXPECT_EQ(IOSIM_AFCS_ROLL_HDG, last_put(TSK_C, IOP_AP_PKT_ANNUNC1).data[11]);
  EXPECT_TRUE(kf::logs().empty());
}

// The leg's roll command, by the aircraft's place and track against the leg: within a standard-rate
// turn's bank, left negative.
TEST(iosim_afcs, RollCommandOfTheLegTurnsTowardsThePathWithinStandardRate) {
  iosim_fdm f;
  iosim_fdm_start(&f, 39 * DEG, -95 * DEG, ALT, PI / 2, TAS);
  const double std_bank = iosim_afcs_std_bank(TAS);
  const double r = TAS / (3 * DEG);
  const struct {
    const char* what;
    double dtk_deg, xtk, bank;
  } cases[] = {
      {"on the path and its track", 90, 0, 0},
      {"a little right of the path", 90, 10, -std::atan(10 / r)},
      {"a little left of the path", 90, -10, std::atan(10 / r)},
      {"far right: the 45-degree intercept, held at the bank", 90, 1e6, -std_bank},
      {"the track 5 degrees right of the path's", 85, 0, -5 * DEG},
      {"the path behind: the turn's full bank", 270, 0, std_bank},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.bank, iosim_afcs_roll_leg(&f, c.dtk_deg * DEG, c.xtk), 1e-6) << c.what;
  // Standing still nothing is commanded.
  f.tas = 0;
  EXPECT_EQ(0.0, iosim_afcs_roll_leg(&f, 0, 1000));
  EXPECT_EQ(0.0, iosim_afcs_roll_hdg(&f, 0));
}

TEST_F(iosim_fx, MessagesOfTheOtherSimulationsAreTakenOthersRefusedAndLoggedOnce) {
  start();
  struct {
    uint16_t code;
    uint32_t len;
    int32_t result;
  } const cases[] = {{0x8010, 8, 0},  {0x8009, 7, 0},  {0x800A, 22, 0},  {0x0001, 8, 0},
                     {0x0002, 8, 0}, {0x8011, 5, -1}, {0x0000, 4, -1}};
  for (const auto& c : cases) {
    uint8_t m[IOSIM_MSG_SIZE] = {};
    utl_put_le16(m, c.code);
    EXPECT_EQ(c.result, iosim_msg(m, c.len)) << std::hex << c.code;
  }
  EXPECT_EQ(1u, kf::logs().size());
}

// The traffic block as the map's overlay reads it; empty when no reader takes it. (Each test's
// fresh kernel has fresh regions: the reader maps the present one.)
bytes trfc_blk() {
  bytes b(IOP_TCAS_REC_SIZE, 0);
  if (!iop_tcas_get_rec(b.data())) return {};
  return b;
}

// Target i of a block: relative bearing (degrees), range (nm), relative altitude (ft) and class.
struct trgt_seen {
  double brg_deg, nm, rel_ft;
  uint8_t cls;
};
trgt_seen trgt_of(const bytes& b, uint32_t i) {
  const uint8_t* t = b.data() + 28 + IOP_OVL_TCAS_TRGT_SIZE * i;
  return {utl_get_le16(t + 12) * 360.0 / 65536.0, static_cast<int16_t>(utl_get_le16(t + 20)) / 128.0,
          static_cast<int16_t>(utl_get_le16(t + 18)) * 25.0, t[5]};
}

TEST_F(iosim_fx, TrafficSystemReportsThreeTargetsEverySecondTheConvergingOnePassingOverhead) {
  iop_tcas_reset_mapping();
  manual_flight();
  start();
  run(100);
  bytes b = trfc_blk();
  ASSERT_FALSE(b.empty()) << "the traffic block is not readable";
  EXPECT_EQ(3, b[1]);
  EXPECT_EQ(1, b[6]) << "reference position valid";
  EXPECT_NEAR(39.0, static_cast<int32_t>(utl_get_le32(b.data() + 16)) * 180.0 / 2147483648.0, 1e-3);
  // At the start, heading 090 true: the converging target 4 nm at 040 true (310 relative) 300 ft
  // above; the proximate ones 1.6 nm at 200 true, 1000 ft below, and 1.8 nm at 300 true, 900 ft above.
  const struct {
    double brg_deg, nm, rel_ft;
    uint8_t cls;
  } at_start[] = {{310, 4.0, 300, 3}, {110, 1.6, -1000, 3}, {210, 1.8, 900, 3}};
  for (uint32_t i = 0; i < 3; ++i) {
    const trgt_seen t = trgt_of(b, i);
    EXPECT_NEAR(at_start[i].brg_deg, t.brg_deg, 0.1) << i;
    EXPECT_NEAR(at_start[i].nm, t.nm, 0.01) << i;
    EXPECT_EQ(at_start[i].rel_ft, t.rel_ft) << i;
    EXPECT_EQ(at_start[i].cls, t.cls) << i;
  }
  // The converging target closes at 120 kt: an advisory inside 2 nm (after a minute), overhead
  // at two minutes, 300 ft above; the proximate ones stay proximate within 2 nm.
  run(61000);
  b = trfc_blk();
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(1, trgt_of(b, 0).cls);
  EXPECT_LT(trgt_of(b, 0).nm, 2.0);
  for (uint32_t i = 1; i < 3; ++i) {
    EXPECT_EQ(3, trgt_of(b, i).cls) << i;
    EXPECT_LT(trgt_of(b, i).nm, 2.0) << i;
  }
  run(59000);
  b = trfc_blk();
  ASSERT_FALSE(b.empty());
  EXPECT_LT(trgt_of(b, 0).nm, 0.05);
  EXPECT_EQ(300, trgt_of(b, 0).rel_ft);
  // Renewed once a second.
  const uint8_t* before = b.data() + 28 + 20;
  const int16_t r0 = static_cast<int16_t>(utl_get_le16(before));
  run(1000);
  b = trfc_blk();
  ASSERT_FALSE(b.empty());
  EXPECT_NE(r0, static_cast<int16_t>(utl_get_le16(b.data() + 28 + 20)));
  EXPECT_TRUE(kf::logs().empty());
}

TEST_F(iosim_fx, LightningSensorReportsAStrikeEveryTwoSecondsWithinFiveNmOfTheCell) {
  iop_strm_intf_init();
  manual_flight();
  start();
  run(10000);
  uint32_t cnfg = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&cnfg));
  EXPECT_EQ(iop_ovl_strm_cnfg('O', 'A', false), cnfg);
  // The records as the map reads them, from the oldest on. The cell's centre 30 nm north-west of
  // the start: 39.35298745 N 95.45579295 W (echo 39 -95 315 55560 | GeodSolve).
  const float cell[2] = {static_cast<float>(39.35298745 * DEG), static_cast<float>(-95.45579295 * DEG)};
  uint8_t rec[IOP_STRM_REC_SIZE];
  uint32_t t = iop_strm_get_oldest_time(), n = 0, last = 0;
  for (int guard = 0; guard < 100 && iop_strm_get_rec_after(t, rec); ++guard) {
    t = utl_get_le32(rec + 20);
    if (rec[0] == 0) continue;
    ASSERT_EQ(1, rec[0]);
    if (n > 0) {
      EXPECT_EQ(2000u, t - last);
    }
    last = t;
    ++n;
    double lat = 0, lon = 0;
    memcpy(&lat, rec + 4, 8);
    memcpy(&lon, rec + 12, 8);
    const float from[2] = {static_cast<float>(lat), static_cast<float>(lon)};
    const double brg = utl_get_le32(rec + 24) * (2 * PI / 4294967296.0);
    float strike[2] = {}, d = 0, a1 = 0, a2 = 0;
    nav_ell_direct(strike, from, static_cast<float>(utl_get_le32(rec + 32)), static_cast<float>(brg));
    nav_ell_inverse(cell, strike, &d, &a1, &a2);
    EXPECT_LE(d, 5 * 1852.0 + 1) << "strike " << n;
    nav_ell_inverse(cell, from, &d, &a1, &a2);
    EXPECT_NEAR(d, utl_get_le32(rec + 28), 2) << "the cell's range, strike " << n;
  }
  EXPECT_EQ(5u, n);
  EXPECT_TRUE(kf::logs().empty());
}

// With the demo mode's simulated units (hardware register 1 set, as the host's DemoMode has it)
// the map's readers read the sensor's ring too, not the reader's made-up detector: the
// configuration word is the sensor's and the five strikes carry the cell's range.
TEST_F(iosim_fx, WithSimulatedUnitsTheMapReadsTheSensorsRing) {
  kf::reg_hw_set(1, 1);
  iop_strm_intf_init();
  manual_flight();
  start();
  run(10000);
  uint32_t cnfg = 0;
  ASSERT_TRUE(iop_strm_intf_get_cnfg(&cnfg));
  EXPECT_EQ(iop_ovl_strm_cnfg('O', 'A', false), cnfg);
  uint8_t rec[IOP_STRM_REC_SIZE];
  uint32_t t = iop_strm_get_oldest_time(), n = 0;
  for (int guard = 0; guard < 100 && iop_strm_get_rec_after(t, rec); ++guard) {
    t = utl_get_le32(rec + 20);
    if (rec[0] == 0) continue;
    EXPECT_NEAR(30 * 1852.0, utl_get_le32(rec + 28), 10 * 1852.0) << "strike " << n;
    ++n;
  }
  EXPECT_EQ(5u, n);
  kf::reg_hw_set(1, 0);
  iop_strm_intf_init();
}

// A failure item's unit: the packets it stops and one of another unit that goes on.
struct unit_pkt {
  uint16_t id;
  uint32_t time_out;   // ms; 0: none, the packet is put invalid instead
  bool valid;          // valid while the unit works (the glideslopes have no path here)
};
struct item_case {
  const char* what;
  uint8_t item;
  std::vector<unit_pkt> pkts;
  uint32_t pkts_to;
  std::pair<uint32_t, uint16_t> going;
  bool region;   // the traffic region
};

// The unit's packets as a working unit puts them: each put within the last run, valid where the
// unit has a signal.
void expect_working(const item_case& c, const char* when) {
  for (const unit_pkt& p : c.pkts) {
    EXPECT_TRUE(has_put(c.pkts_to, p.id)) << p.id << " " << when;
    if (p.valid) {
      EXPECT_EQ(1, last_put(c.pkts_to, p.id).state) << p.id << " " << when;
    }
  }
  if (c.region) {
    EXPECT_FALSE(trfc_blk().empty()) << "the traffic block " << when;
  }
}

TEST_F(iosim_fx, EachFailureItemMakesItsUnitUnreadableWithinItsTimeOutAndARepairBringsItBack) {
  const uint16_t tach = eau_pkt(IN_TACH), fflow = eau_pkt(IN_FFLOW);
  const item_case cases[] = {
      {"COM 1", 2, {{538, 1000, true}}, TSK_C, {TSK_C, 546}, false},
      {"COM 2", 3, {{546, 1000, true}}, TSK_C, {TSK_C, 538}, false},
      {"NAV 1", 4, {{176, 100, true}}, TSK_B, {TSK_B, 183}, false},
      {"NAV 2", 5, {{183, 100, true}}, TSK_B, {TSK_B, 176}, false},
      {"glideslope 1", 6, {{170, 50, false}}, TSK_B, {TSK_B, 176}, false},
      {"glideslope 2", 7, {{171, 50, false}}, TSK_B, {TSK_B, 183}, false},
      {"engine/airframe unit", 16, {{tach, 100, true}, {fflow, 100, true}}, TSK_C, {TSK_C, 538}, false},
      {"ADF 1", 18, {{229, 0, true}}, TSK_C, {TSK_C, 230}, false},
      {"ADF 2", 19, {{230, 0, true}}, TSK_C, {TSK_C, 229}, false},
      {"DME 1", 20, {{213, 0, true}}, TSK_C, {TSK_C, 218}, false},
      {"DME 2", 21, {{218, 0, true}}, TSK_C, {TSK_C, 213}, false},
      {"traffic system", 26, {}, TSK_C, {TSK_C, 538}, true},
  };
  for (const item_case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    iop_tcas_reset_mapping();
    manual_flight();
    start();
    tune_nav(178, 113800);
    tune_nav(185, 113800);
    tune_adf(235, 350000);
    tune_adf(244, 350000);
    tune_dme(226, 0, 0);
    tune_dme(227, 114000, 2);
    run(2000);
    expect_working(c, "before");
    // Failed by the dialog's notice: a packet with a time-out is not put again, so that it is
    // unreadable once its time-out has passed; one without is put invalid at once and from then on,
    // and the traffic block is unreadable at once.
    bytes fail(DEMO_FAIL_FLAGS, 1);
    fail[27] = 0;
    fail[c.item] = 0;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    kf::clear_sends();
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
    for (const unit_pkt& p : c.pkts) {
      if (p.time_out == 0) {
        EXPECT_TRUE(has_put(c.pkts_to, p.id)) << p.id << " not put invalid at once";
        EXPECT_EQ(0, last_put(c.pkts_to, p.id).state) << p.id << " not put invalid at once";
      }
    }
    if (c.region) {
      EXPECT_TRUE(trfc_blk().empty()) << "the traffic block still readable";
    }
    kf::clear_sends();
    run(1000 + 12 + IOSIM_PERIOD_MS);
    for (const put_rec& q : puts()) {
      for (const unit_pkt& p : c.pkts) {
        if (q.to != c.pkts_to || q.id != p.id) continue;
        EXPECT_EQ(0, q.state) << p.id << " put valid after the failure";
      }
    }
    EXPECT_EQ(1, last_put(c.going.first, c.going.second).state) << "the other unit " << c.going.second;
    if (c.region) {
      EXPECT_TRUE(trfc_blk().empty());
    }
    // Repaired: back within a second.
    fail[c.item] = 1;
    kf::reg_set(DEMO_TAG_FAIL_FLAGS, fail);
    kf::clear_sends();
    deliver(msg(DEMO_MSG_CHANGED, DEMO_TAG_FAIL_FLAGS));
    run(1100);
    expect_working(c, "after the repair");
    EXPECT_TRUE(kf::logs().empty());
  }
}

}  // namespace
