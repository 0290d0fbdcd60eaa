// The flight-phase sources of the engine: the landing phase, the takeoff phase (which also takes
// the takeoff field altitude) and the high-field check. The two phases keep their state across
// evaluations: the last on-ground flag, the last height or speed, and when the phase started.
#include "mon_src_phase.h"

#include "iop_air_intf.h"
#include "iop_utl.h"
#include "prx_intf.h"
#include "reg_pvg.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t {
  PHASE_MAX_MS = 90000,
  // Counted from the start of the phase. The takeoff phase uses the same 25 seconds as its limit
  // in the air.
  PHASE_GND_MS = 25000,
  TAG_FLD_ALT = 2103,
  TAG_DEST_ALT = 2102,
};
// Heights are in metres and speeds in metres per second. The landing phase starts below 400 ft and
// a climb ends it above 600 ft, so a height wavering round one value does not toggle it.
const float LDG_START_HGT = 121.92148256522799f;
const float LDG_END_HGT = 182.882223847842f;
const float SPD_END = 20.578248791027885f;
const float TKOF_START_SPD = 25.722810988784854f;
const float TKOF_END_CLIMB = 121.9214859008789f;
const float HIGH_FIELD_ALT = 7467.690807120214f;
const float HIGH_FIELD_ELEV = 2438.429651304559684f;
const float UNSET = 9.9e24f;

mon_phase g_ldg, g_tkof;

float tag_or_unset(uint32_t tag) {
  float v = UNSET;
  const float dflt = UNSET;
  REG_read_or_dflt(tag, &v, sizeof v, &dflt);
  return v;
}

bool slow(const mon_phase_in* in) { return !in->ias_ok || in->ias < SPD_END; }

void remember(mon_phase* p, const mon_phase_in* in, bool ok, float v) {
  // The last known ground flag survives a gap in the readings, but a lost height or speed clears
  // prev_ok, so the next evaluation sees no crossing.
  if (in->gnd_ok) {
    p->prev_gnd = in->gnd;
    p->have_gnd = true;
  }
  p->prev_ok = ok;
  p->prev = v;
}

mon_phase_in read_in(bool (*alt)(float*)) {
  mon_phase_in in{};
  in.gnd_ok = iop_get_on_grnd(&in.gnd) != 0;
  in.hgt_ok = alt(&in.hgt);
  in.ias_ok = iop_air_get_ias(&in.ias);
  return in;
}

}  // namespace

extern "C" bool mon_ldg_phase_step(mon_phase* p, const mon_phase_in* in, uint32_t now) {
  const bool touchdown = in->gnd_ok && p->have_gnd && p->prev_gnd == 0 && in->gnd == 1;
  // A crossing needs two valid heights in a row: 130 m and then 120 m starts the phase.
  const bool descended = in->hgt_ok && p->prev_ok && p->prev > LDG_START_HGT && in->hgt < LDG_START_HGT;
  if (!p->out && (touchdown || descended)) {
    p->out = true;
    p->start_ms = now;
  }
  const bool on_gnd_long = in->gnd_ok && in->gnd == 1 && now - p->start_ms > PHASE_GND_MS;
  // The end tests also run in the evaluation that started the phase, so a start while slow does
  // not show in out. An unread airspeed counts as slow.
  if (p->out && (now - p->start_ms > PHASE_MAX_MS || (in->hgt_ok && in->hgt > LDG_END_HGT) || on_gnd_long || slow(in)))
    p->out = false;
  remember(p, in, in->hgt_ok, in->hgt);
  return in->ias_ok || in->hgt_ok;
}

extern "C" bool mon_tkof_phase_step(mon_phase* p, const mon_phase_in* in, float fld, uint32_t now, bool* started) {
  *started = false;
  if (in->hgt_ok) {
    const bool lift_off = in->gnd_ok && p->have_gnd && p->prev_gnd == 1 && in->gnd == 0;
    const bool accel = in->ias_ok && p->prev_ok && p->prev < TKOF_START_SPD && in->ias >= TKOF_START_SPD;
    if (!p->out && (lift_off || accel)) {
      p->out = true;
      p->start_ms = now;
      *started = true;
      // The field altitude passed in was read before this start, so the climb below is measured
      // from the present altitude instead.
      fld = in->hgt;
    }
    const bool airborne_long = in->gnd_ok && in->gnd == 0 && now - p->start_ms > PHASE_GND_MS;
    if (p->out && (now - p->start_ms > PHASE_MAX_MS || in->hgt > fld + TKOF_END_CLIMB || airborne_long || slow(in)))
      p->out = false;
  }
  // Runs without an altitude too, so that the next speed and ground comparisons use the latest
  // readings.
  remember(p, in, in->ias_ok, in->ias);
  return in->ias_ok;
}

extern "C" void mon_src_phase_reset(void) {
  g_ldg = mon_phase{};
  g_tkof = mon_phase{};
}

extern "C" bool mon_src_ldg_phase(float* out) {
  const mon_phase_in in = read_in(prx_intf_get_gps_agl);
  // A call is one evaluation and uses up the change it sees, because the step stores the readings
  // as the previous ones.
  const bool ok = mon_ldg_phase_step(&g_ldg, &in, tsk_usr_get_timer());
  *out = g_ldg.out ? 1.0f : 0.0f;
  return ok;
}

extern "C" bool mon_src_tkof_phase(float* out) {
  const mon_phase_in in = read_in(iop_air_get_baro_alt);
  bool started = false;
  const bool ok = mon_tkof_phase_step(&g_tkof, &in, tag_or_unset(TAG_FLD_ALT), tsk_usr_get_timer(), &started);
  if (started) REG_write(TAG_FLD_ALT, &in.hgt, sizeof in.hgt);
  *out = g_tkof.out ? 1.0f : 0.0f;
  return ok;
}

extern "C" bool mon_src_high_field(float* out) {
  float alt = 0;
  if (!iop_air_get_baro_alt(&alt)) return false;
  bool high = false;
  for (uint32_t tag : {static_cast<uint32_t>(TAG_FLD_ALT), static_cast<uint32_t>(TAG_DEST_ALT)}) {
    const float elev = tag_or_unset(tag);
    // The unset value is larger than the threshold and would pass as a high field without the
    // first test.
    if (elev != UNSET && elev > HIGH_FIELD_ELEV) high = true;
  }
  *out = alt < HIGH_FIELD_ALT && high ? 1.0f : 0.0f;
  return true;
}
