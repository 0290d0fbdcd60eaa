// The packets of the simulated units. Every packet is put with state 1 (valid) and the kernel's
// clock, through the put-packet entries, so that the I/O process stores it and runs its receive
// handler as if it had come over the bus. Pilot-side packets have the even ids of store B's pairs,
// copilot-side the odd ones; the integrated units' are store C's pairs of the GPS receivers.
#include "iosim_pkt.h"

#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_gps_state.h"
#include "tsk_types.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_pkt";

constexpr double PI = 3.14159265358979323846;
constexpr double G = 9.80665;
constexpr double DAY = 86400.0;
constexpr double WEEK = 7 * DAY;
constexpr double GPS_LEAP_SECS = 18.0;
// Days counted from the epoch start on a Thursday, so four days are added to make a multiple of
// seven days fall on a Sunday. iosim_gps_tow relies on this for its remainder.
constexpr double EPOCH_TO_SUNDAY = 4 * DAY;   // 1970-01-01 was a Thursday
constexpr float HERR_M = 3.0f;
constexpr float VERR_M = 5.0f;
// Both masks are bit 10 but belong to different words: this one goes in dis[0], the heading fault
// in dis[1] of iosim_put_air.
constexpr uint32_t DIS_W1_OK = 1u << 10;
constexpr uint32_t DIS_W2_HDG_FAULT = 1u << 10;
constexpr uint8_t SATS = 12;
constexpr uint8_t SAT_IDS_AT = 8;   // the tracked satellites' numbers, bytes 8..19

// Store B's pilot-side ids (the copilot's is one more).
enum : uint16_t {
  B_ALT_EC = 24, B_DSCRT = 28, B_AS_EC = 30, B_DNSTY_ALT = 62, B_CAS = 64, B_MACH = 66, B_PRESS_ALT = 70,
  B_SAT = 72, B_TAS = 74, B_TAT = 78, B_VSPD = 80, B_HDG_RT = 82, B_PTCH_RT = 84, B_RLL_RT = 86, B_DIS = 94,
  B_MHDG = 96, B_PITCH = 98, B_ROLL = 100, B_VERT_ACC = 102, B_X_ACC = 104, B_Y_ACC = 106, B_Z_ACC = 108,
  // The static, impact and total pairs begin at odd ids (117/118, 119/120, 231/232), so a side
  // must be found by adding 0 or 1 to the id here, not from the id's parity.
  B_STATIC = 117, B_IMPACT = 119, B_ALONG_ACC = 194, B_TOTAL = 231,
};
// Store C's ids of receiver 1 and 2.
const uint16_t C_DATE_TIME[2] = {1, 2};
// Here receiver 2 is 17 ids after receiver 1, while the date-time ids are adjacent, so these are
// tables indexed by side instead of a base plus side.
const uint16_t C_PVT_MSG[2] = {214, 231};
const uint16_t C_STATE[2] = {219, 236};
const uint16_t C_STATUS[2] = {220, 237};

// Keeps the tally for every put in this file. One accepted packet ends a run of refusals, and the
// run's clock starts at its first refusal, so that refusal cannot log by itself. The unsigned
// difference stays right when the timer wraps. Nothing here clears logged, so a later run stays
// silent.
void count(iosim_puts* p, uint32_t r) {
  if (r == TSK_OK) {
    ++p->sent;
    p->refusing = false;
    return;
  }
  ++p->dropped;
  const uint32_t now = tsk_usr_get_timer();
  if (!p->refusing) {
    p->refusing = true;
    p->refused_since = now;
  }
  if (p->logged || now - p->refused_since < IOSIM_DROP_LOG_MS) return;
  p->logged = true;
  UTL_rpt_err(SRC, __LINE__, 0, "simulated packets refused for 5 s");
}

void put_b(iosim_puts* p, uint16_t id, const void* d) { count(p, iop_put_b_pkt_data_sim_proc(id, d, 0, 0, 1)); }
void put_c(iosim_puts* p, uint16_t id, const void* d) { count(p, iop_put_c_pkt_data_sim_proc(id, d, 0, 0, 1)); }

void put_b_f32(iosim_puts* p, uint16_t id, double v) {
  const float f = static_cast<float>(v);
  put_b(p, id, &f);
}

void put_b_u32(iosim_puts* p, uint16_t id, uint32_t v) { put_b(p, id, &v); }


// Days since 1970-01-01 of a civil date.
int64_t days_of(int64_t y, uint32_t m, uint32_t d) {
  y -= m <= 2;
  // Division truncates toward zero, so a negative year is moved down by 399 first to get the
  // floor.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The civil date of days since 1970-01-01.
void date_of(int64_t z, uint32_t* y, uint32_t* m, uint32_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days gathered within the era before dividing by 365, so that the last day
  // of a leap year does not spill into the next.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0: doy 306 gives mp 10, which is January, day 1. The year is
  // written last because it reads the finished month, adding one for January and February.
  const int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<uint32_t>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<uint32_t>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<uint32_t>(yoe + era * 400 + (*m <= 2));
}

}  // namespace

// Taking the floor wraps negative angles: -90 degrees is -0.25 turns, frac 0.75, result
// 0xC0000000, which read as signed is -2^30, so slow negative rates keep their sign. A fraction
// that rounds up to 2^32 passes through 64 bits and becomes 0.
extern "C" uint32_t iosim_bam(double rad) {
  const double turns = rad / (2 * PI);
  const double frac = turns - std::floor(turns);
  return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(frac * 4294967296.0)));
}

extern "C" void iosim_put_b(iosim_puts* p, uint16_t id, const void* d) { put_b(p, id, d); }
extern "C" void iosim_put_b_invalid(iosim_puts* p, uint16_t id, const void* d) {
  count(p, iop_put_b_pkt_data_sim_proc(id, d, 0, 0, 0));
}
extern "C" void iosim_put_c(iosim_puts* p, uint16_t id, const void* d) { put_c(p, id, d); }
extern "C" void iosim_put_c_invalid(iosim_puts* p, uint16_t id, const void* d) {
  count(p, iop_put_c_pkt_data_sim_proc(id, d, 0, 0, 0));
}

extern "C" void iosim_put_c_var(iosim_puts* p, uint16_t id, const void* d, uint16_t len) {
  count(p, iop_put_c_pkt_data_sim_proc(id, d, 1, len, 1));
}

extern "C" bool iosim_works(const uint8_t* fail, uint8_t item) { return fail[item] != 0; }

// The year is stored low byte first: 2, 29, 0xE8, 0x07 is 29 February 2024. secs may exceed a day
// and simply carries over.
extern "C" double iosim_utc_of(const uint8_t date[4], double secs) {
  const uint32_t y = date[2] | date[3] << 8;
  return static_cast<double>(days_of(y, date[0], date[1])) * DAY + secs;
}

// UTC 0 gives 345618 s: four days plus the 18 leap seconds. fmod keeps the sign of its operand,
// hence the added week for earlier times.
extern "C" double iosim_gps_tow(double utc) {
  const double t = std::fmod(utc + GPS_LEAP_SECS + EPOCH_TO_SUNDAY, WEEK);
  return t < 0 ? t + WEEK : t;
}

extern "C" void iosim_date_time_pkt(double utc, uint8_t out[8]) {
  // Floors instead of truncating, so times before 1970 still split properly: -0.5 becomes day -1,
  // second 86399.
  const double whole = std::floor(utc);
  const int64_t days = static_cast<int64_t>(std::floor(whole / DAY));
  const uint32_t secs = static_cast<uint32_t>(whole - static_cast<double>(days) * DAY);
  uint32_t y, m, d;
  date_of(days, &y, &m, &d);
  // Seconds start at bit 26 and the bits below stay zero. The low word is stored first, then the
  // high one.
  const uint64_t v = static_cast<uint64_t>(y & 0xFFF) << 52 | static_cast<uint64_t>(m) << 48 |
                     static_cast<uint64_t>(d) << 43 | static_cast<uint64_t>(secs / 3600) << 38 |
                     static_cast<uint64_t>(secs / 60 % 60) << 32 | static_cast<uint64_t>(secs % 60) << 26;
  const uint32_t lo = static_cast<uint32_t>(v), hi = static_cast<uint32_t>(v >> 32);
  memcpy(out, &lo, 4);
  memcpy(out + 4, &hi, 4);
}

extern "C" uint16_t iosim_gps_soln(uint8_t soln, uint8_t rcvr) {
  // The limit comes before the receiver shift, so 7 with rcvr 1 becomes 3 and then 5. Values 0, 1,
  // 4 and 5 pass unchanged.
  uint16_t k = soln > 5 ? 3 : soln;
  if (rcvr == 1 && (k == 2 || k == 3)) k += 2;
  return k;
}

extern "C" void iosim_gps_state(const iosim_fdm* f, const iosim_sttngs* s, double utc, uint8_t out[156]) {
  IOP_gps_state_data_type st;
  // Fields not set below go out as zero, padding included.
  memset(&st, 0, sizeof st);
  st.flags_a[0] = st.flags_a[1] = 1;
  st.flags_b[0] = 1;            // byte 2
  st.flags_b[1] = 0;            // byte 3: no fault
  st.flags_b[2] = 1;            // byte 4: tracking
  st.flags_b[3] = 1;            // byte 5
  for (uint8_t i = 0; i < SATS; ++i) {
    st.rsvd6[SAT_IDS_AT - 6 + i] = static_cast<uint8_t>(i + 1);
    st.chnl[i] = 1;
  }
  const uint16_t kind = iosim_gps_soln(s->gps_soln, s->rcvr);
  st.soln_kind = kind;
  st.fix = kind;
  st.alt = static_cast<float>(f->alt);
  st.f100 = st.alt;
  st.hor_err = HERR_M;
  st.f44 = VERR_M;
  const double day_secs = std::fmod(utc, DAY);
  st.d48 = day_secs < 0 ? day_secs + DAY : day_secs;
  double vel[3];
  iosim_fdm_gnd_vel(f, vel);
  st.gs = static_cast<float>(std::hypot(vel[0], vel[1]));
  st.trk = static_cast<float>(iosim_fdm_trk(f));
  for (int i = 0; i < 3; ++i) st.vel[i] = static_cast<float>(vel[i]);
  st.tow = iosim_gps_tow(utc);
  st.hpl_fd = s->prot[0];
  st.hpl_diff = s->prot[1];
  st.vpl_diff = s->prot[2];
  st.posn[0] = st.posn2[0] = f->lat;
  st.posn[1] = st.posn2[1] = f->lon;
  memcpy(out, &st, sizeof st);
}

extern "C" void iosim_put_att(iosim_puts* p, const iosim_fdm* f, const uint8_t* fail, double mag_var) {
  for (uint16_t side = 0; side < 2; ++side) {
    if (!iosim_works(fail, IOSIM_FAIL_AHRS + side)) continue;
    // Without its magnetometer a side still sends pitch, roll and their rates, but no heading or
    // heading rate.
    const bool mag = iosim_works(fail, IOSIM_FAIL_MAG + side);
    if (mag) {
      put_b_u32(p, B_HDG_RT + side, iosim_bam(f->hdg_rate));
      // The difference may be negative; iosim_bam wraps it, so 5 degrees less 10 becomes 355.
      put_b_u32(p, B_MHDG + side, iosim_bam(iosim_fdm_hdg(f) - mag_var));
    }
    put_b_u32(p, B_PTCH_RT + side, iosim_bam(f->pitch_rate));
    put_b_u32(p, B_RLL_RT + side, iosim_bam(f->roll_rate));
    put_b_u32(p, B_PITCH + side, iosim_bam(iosim_fdm_pitch(f)));
    put_b_u32(p, B_ROLL + side, iosim_bam(f->phi));
  }
}

extern "C" void iosim_put_air(iosim_puts* p, const iosim_fdm* f, const uint8_t* fail) {
  iosim_air air;
  // Computed once, so both sides report identical air data.
  iosim_air_data(f->alt, f->tas, &air);
  const uint8_t one[4] = {1, 0, 0, 0};
  for (uint16_t side = 0; side < 2; ++side) {
    if (iosim_works(fail, IOSIM_FAIL_ADC + side)) {
      put_b(p, B_ALT_EC + side, one);
      put_b(p, B_AS_EC + side, one);
      put_b_u32(p, B_DSCRT + side, 0);
      put_b_f32(p, B_DNSTY_ALT + side, air.dens_alt);
      put_b_f32(p, B_CAS + side, air.cas);
      put_b_f32(p, B_MACH + side, air.mach);
      put_b_f32(p, B_PRESS_ALT + side, f->alt);
      put_b_f32(p, B_SAT + side, air.temp - 273.15);
      put_b_f32(p, B_TAS + side, f->tas);
      put_b_f32(p, B_TAT + side, air.tat - 273.15);
      put_b_f32(p, B_VSPD + side, iosim_fdm_vs(f));
      put_b_f32(p, B_STATIC + side, air.press);
      put_b_f32(p, B_IMPACT + side, air.impact);
      put_b_f32(p, B_TOTAL + side, air.press + air.impact);
    }
    if (iosim_works(fail, IOSIM_FAIL_AHRS + side)) {
      put_b_f32(p, B_VERT_ACC + side, f->vert_acc);
      put_b_f32(p, B_X_ACC + side, f->ax);
      put_b_f32(p, B_Y_ACC + side, 0.0);
      put_b_f32(p, B_Z_ACC + side, f->n * G);
      put_b_f32(p, B_ALONG_ACC + side, f->gs_acc);
      // The magnetometer's failure raises only the second word's fault bit; the first still
      // reports the unit good, matching iosim_put_att, which withholds just the heading.
      const uint32_t dis[2] = {DIS_W1_OK, iosim_works(fail, IOSIM_FAIL_MAG + side) ? 0 : DIS_W2_HDG_FAULT};
      put_b(p, B_DIS + side, dis);
    }
  }
}

extern "C" void iosim_put_gps(iosim_puts* p, const iosim_fdm* f, const iosim_sttngs* s, double utc) {
  uint8_t st[sizeof(IOP_gps_state_data_type)];
  iosim_gps_state(f, s, utc, st);
  uint8_t dt[8];
  iosim_date_time_pkt(utc, dt);
  const uint8_t pvt[8] = {};
  for (uint8_t side = 0; side < 2; ++side) {
    if (!iosim_works(s->fail, IOSIM_FAIL_PXO + side)) continue;
    put_c(p, C_DATE_TIME[side], dt);
    // Date and time need only the integrated unit, so they are put before this test and continue
    // when the GPS receiver alone has failed.
    if (!iosim_works(s->fail, IOSIM_FAIL_GPS + side)) continue;
    put_c(p, C_PVT_MSG[side], pvt);
    put_c(p, C_STATE[side], st);
  }
}

extern "C" void iosim_put_gps_sts(iosim_puts* p, const uint8_t* fail) {
  const uint8_t sts[4] = {};
  for (uint8_t side = 0; side < 2; ++side)
    if (iosim_works(fail, IOSIM_FAIL_PXO + side) && iosim_works(fail, IOSIM_FAIL_GPS + side))
      put_c(p, C_STATUS[side], sts);
}
