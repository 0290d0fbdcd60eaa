// The simulation's I/O task: the simulated aircraft of demo mode. At its start it waits for I/O
// processes B and C, reads the simulator settings, marks the working integrated units online and
// asks B and C to answer for them (0x8011); it makes I/O process D's store for its transponders,
// the cabin's altitude encoder and that process's status byte when nothing else made it. Every 50 ms it flies the aircraft over the kernel
// clock's time since the last step (so the host's time scale applies; nothing moves while the
// host is paused) and puts its units' packets; where no PFD 1 is installed it keeps that display's
// engine hour meter. A change notice (0x8010 or the registry's) makes
// it read that setting again; the settings without one are read once a second.
#include <cmath>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iosim.h"
#include "iop_unit_cnfg_intf.h"
#include "adb_hdr.h"
#include "hwm_hsdb_pvg.h"
#include "prx_intf.h"
#include "sim_host.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_main";

constexpr double PI = 3.14159265358979323846;
constexpr double SEMICIRCLE = PI / 2147483648.0;
constexpr uint32_t WAIT_IOP_MS = 60000;
constexpr uint32_t IOP_B_PROC = 8;
constexpr uint32_t IOP_C_PROC = 11;

enum : uint16_t {
  MSG_REG_CHGD = 0x0001,
  MSG_XFIL_ITEM = 0x0002,
  MSG_SIM_RQST = 0x8009,
  MSG_SIM_TUNE = 0x800A,
  MSG_SIM_DATA = 0x8010,
  MSG_SIM_ADDR = 0x8011,
};

// The settings read once a second: they come without a change notice.
const uint32_t POLLED[] = {DEMO_TAG_GPS_SOLN, DEMO_TAG_TIME,     DEMO_TAG_TRK_MODE, DEMO_TAG_AIR_SPD,
                           DEMO_TAG_VERT_SPD, DEMO_TAG_WIND_DIR, DEMO_TAG_WIND_SPD, DEMO_TAG_PROT_LVL,
                           DEMO_TAG_DATE};

iosim_task g;

bool flown_by_ctrls() { return g.s.trk_mode == IOSIM_TRK_CTRLS; }

// Track mode 0 holds the ground track the aircraft has when the mode is taken.
void hold_present_track() { g.hold_trk = iosim_fdm_trk(&g.f); }

bool host_ctrls(sim_ctrls_blk* out) { return SIM_get_controls && SIM_get_controls(out); }

bool paused() { return sim_host_rqst(SIM_RQST_PAUSE) == 1; }

void look_at_ground() {
  float elev = 0;
  g.f.terr = prx_intf_get_terr_elev(&elev) && std::isfinite(elev) ? elev : 0.0;
}

void look_up_mag_var() {
  const float posn[2] = {static_cast<float>(g.f.lat), static_cast<float>(g.f.lon)};
  float var = 0;
  if (geo_get_mag_var(posn, &var) && std::isfinite(var)) g.mag_var = var;
}

void set_wind() {
  g.f.wind_from = g.s.wind_dir * SEMICIRCLE;
  g.f.wind_spd = g.s.wind_spd;
}

void set_clock() { g.utc = iosim_utc_of(g.s.date, g.s.time); }

// Trims the aircraft for the controls at its present state.
void trim() {
  g.f.phi = 0;
  iosim_ctrl_reset(&g.ctrl, iosim_fdm_trim_thr(&g.f));
  g.f.thr = g.ctrl.thr;
}

uint32_t online_mask() {
  uint32_t m = 0;
  if (iosim_works(g.s.fail, IOSIM_FAIL_PXO)) m |= IOSIM_ONLINE_PXO1;
  if (iosim_works(g.s.fail, IOSIM_FAIL_PXO + 1)) m |= IOSIM_ONLINE_PXO2;
  return m;
}

void set_online() {
  g.online = online_mask();
  HWM_pvg_hsdb_set_sim_lrus_online(g.online);
}

void send_sim_addr(uint32_t (*send)(const void*)) {
  uint8_t m[8] = {};
  utl_put_le16(m, MSG_SIM_ADDR);
  m[4] = 1;
  send(m);
}

// I/O process D's store with the transponders' packets, the process's status byte and the cabin's
// altitude encoder, made when nothing else made it.
void open_store_d() {
  constexpr uint32_t XPDR = IOSIM_XPDR_PKTS, DSTS = IOSIM_DSTS_PKTS, ENC = IOSIM_ALT_ENC_PKTS;
  iosim_dstore_pkt pkts[XPDR + DSTS + ENC];
  memcpy(pkts, iosim_xpdr_pkts, sizeof iosim_xpdr_pkts);
  memcpy(pkts + XPDR, iosim_dsts_pkts, sizeof iosim_dsts_pkts);
  memcpy(pkts + XPDR + DSTS, iosim_alt_enc_pkts, sizeof iosim_alt_enc_pkts);
  iosim_dstore_open(pkts, XPDR + DSTS + ENC);
}

void put_gps_sts() {
  iosim_put_gps_sts(&g.puts, g.s.fail);
  g.sts_ms = tsk_usr_get_timer();
}

// The units whose data never time out (the ADF and DME packets, the traffic region) show a
// failure or a repair at once rather than at their next put.
void put_untimed_units() {
  const uint32_t now = tsk_usr_get_timer();
  iosim_put_adf(&g.puts, &g.adf, &g.f, g.s.fail, now);
  iosim_put_dme(&g.puts, &g.dme, &g.nav, &g.f, g.s.fail, now);
  iosim_put_trfc(&g.trfc, &g.f, g.s.fail, now);
}

// Acts on a setting that changed.
void apply(uint32_t tag) {
  switch (tag) {
    case DEMO_TAG_ALT:
      iosim_fdm_place(&g.f, g.f.lat, g.f.lon, g.s.alt);
      iosim_afcs_hold_here(&g.afcs, &g.f);
      break;
    case DEMO_TAG_POSN:
      iosim_fdm_place(&g.f, g.s.posn[0], g.s.posn[1], g.f.alt);
      look_at_ground();
      look_up_mag_var();
      break;
    case DEMO_TAG_HDG: g.f.chi = g.s.hdg; break;
    case DEMO_TAG_AIR_SPD:
      g.f.tas = g.s.tas;
      if (flown_by_ctrls()) trim();
      break;
    case DEMO_TAG_TRK_MODE:
      if (flown_by_ctrls()) trim();
      if (g.s.trk_mode == IOSIM_TRK_HOLD) hold_present_track();
      iosim_afcs_engage(&g.afcs, g.s.trk_mode == IOSIM_TRK_HOLD, &g.f, tsk_usr_get_timer());
      break;
    case DEMO_TAG_FUEL: iosim_eau_refuel(&g.eau, g.s.fuel); break;
    case DEMO_TAG_WIND_DIR:
    case DEMO_TAG_WIND_SPD: set_wind(); break;
    case DEMO_TAG_TIME:
    case DEMO_TAG_DATE:
    case DEMO_TAG_PC_TIME: set_clock(); break;
    case DEMO_TAG_FAIL_FLAGS:
      set_online();
      put_gps_sts();
      put_untimed_units();
      break;
    default: break;
  }
}

void read_setting(uint32_t tag) {
  if (iosim_sttng_read(&g.s, tag)) apply(tag);
}

void poll_settings(uint32_t now) {
  if (now - g.poll_ms < IOSIM_POLL_MS) return;
  g.poll_ms = now;
  for (uint32_t tag : POLLED) read_setting(tag);
  look_at_ground();
  look_up_mag_var();
}

// The air track at the set airspeed and vertical speed whose drift in the wind makes the ground
// track trk (into the wind as far as the airspeed allows).
double air_track_for(double trk) {
  const double tas = g.s.tas;
  // The climb angle as the manual step takes it, within +-30 degrees.
  const double sin_gamma = tas > 0 ? std::fmax(-0.5, std::fmin(0.5, g.s.vs / tas)) : 0;
  const double horiz = tas * std::sqrt(1 - sin_gamma * sin_gamma);
  if (!(horiz > 0) || !(g.f.wind_spd > 0)) return trk;
  const double s = g.f.wind_spd * std::sin(g.f.wind_from - trk) / horiz;
  return trk + std::asin(s < -1 ? -1 : s > 1 ? 1 : s);
}

// The autopilot flies the aircraft while it is engaged, connected and working, from the
// selections and the active leg of the step; when it stops, track mode 0 holds the track it left.
bool autopilot_steers() {
  const bool ap = iosim_afcs_steers(&g.afcs, g.s.fail);
  if (ap) {
    iosim_afcs_sel sel;
    iosim_afcs_read_sel(&sel, g.mag_var);
    iosim_afcs_look(&g.afcs, &sel, &g.f);
  } else if (g.afcs.steering && g.s.trk_mode == IOSIM_TRK_HOLD) {
    hold_present_track();
  }
  g.afcs.steering = ap;
  return ap;
}

// Flies the aircraft over ms of the kernel's clock, in steps of at most 50 ms.
void fly(uint32_t ms) {
  sim_ctrls_blk blk{};
  const bool have = host_ctrls(&blk);
  const bool ap = autopilot_steers();
  while (ms > 0) {
    const uint32_t step = ms < IOSIM_SUBSTEP_MS ? ms : IOSIM_SUBSTEP_MS;
    ms -= step;
    const double dt = step / 1000.0;
    if (flown_by_ctrls()) {
      iosim_ctrls c;
      iosim_ctrl_update(&g.ctrl, have ? &blk : nullptr, dt, &c);
      iosim_fdm_step(&g.f, &c, dt);
    } else if (ap) {
      iosim_afcs_fly(&g.afcs, &g.f, dt);
      g.f.thr = iosim_fdm_trim_thr(&g.f);
    } else {
      // Manual: the set heading, airspeed and vertical speed at once; track mode 0 the air track
      // that keeps the held ground track in the wind. The throttle where it holds that airspeed.
      const double hdg = g.s.trk_mode == IOSIM_TRK_HOLD ? air_track_for(g.hold_trk) : g.s.hdg;
      iosim_fdm_step_manual(&g.f, hdg, g.s.tas, g.s.vs, dt);
      g.f.thr = iosim_fdm_trim_thr(&g.f);
    }
  }
}

void run_clock(double secs) {
  sim_ctrls_blk blk{};
  if (g.s.pc_time == 1 && host_ctrls(&blk) && std::isfinite(blk.utc_secs) && blk.utc_secs > 0) g.utc = blk.utc_secs;
  else g.utc += secs;
}

void put_packets(uint32_t now) {
  iosim_put_att(&g.puts, &g.f, g.s.fail, g.mag_var);
  if (g.steps % 2 == 0) iosim_put_air(&g.puts, &g.f, g.s.fail);
  if (now - g.gps_ms >= IOSIM_GPS_MS) {
    g.gps_ms = now;
    iosim_put_gps(&g.puts, &g.f, &g.s, g.utc);
  }
  if (now - g.sts_ms >= IOSIM_GPS_STS_MS) put_gps_sts();
  if (now - g.com_ms >= IOSIM_COM_MS) {
    g.com_ms = now;
    iosim_put_com(&g.puts, &g.com, &g.f, g.s.fail, now);
    iosim_put_adf(&g.puts, &g.adf, &g.f, g.s.fail, now);
    iosim_put_dme(&g.puts, &g.dme, &g.nav, &g.f, g.s.fail, now);
  }
  iosim_put_nav(&g.puts, &g.nav, &g.f, g.s.fail, now);   // at the receivers' own rate
  if (now - g.eau_ms >= IOSIM_EAU_MS) {
    g.eau_ms = now;
    iosim_put_eau(&g.puts, &g.eau, g.s.fail);
    iosim_tach_step(&g.tach, now);
  }
  iosim_put_afcs(&g.puts, &g.afcs, &g.f, g.s.fail, now);
  iosim_put_xpdr(&g.puts, &g.xpdr, g.s.fail, now);
  iosim_put_dsts(&g.puts, &g.dsts, now);
  iosim_put_alt_enc(&g.puts, &g.alt_enc, g.eau.cabin_press, IOSIM_CABIN_TEMP_C, now);
  iosim_put_trfc(&g.trfc, &g.f, g.s.fail, now);
  iosim_put_strm(&g.strm, &g.f, now);
  iosim_put_wxr(&g.puts, &g.wxr, &g.f, g.s.fail, now);
  iosim_put_dlwx(&g.dlwx, g.s.fail, g.utc, now);
}

}  // namespace

extern "C" const iosim_task* iosim_state(void) { return &g; }

extern "C" void iosim_start(void) {
  g = iosim_task{};
  tsk_usr_wait_tsk_run(IOP_B_PROC, WAIT_IOP_MS);
  tsk_usr_wait_tsk_run(IOP_C_PROC, WAIT_IOP_MS);
  iohub_b_pkt_reset_mapping();
  iohub_c_pkt_reset_mapping();
  // The aviation database's directory, where the receivers look their stations up (its checks are
  // the database manager's).
  adb_hdr_read_dir();
  adb_hdr_read_size_tbl();
  geo_mag_var_init();
  iosim_sttng_dflts(&g.s);
  iosim_sttng_read_all(&g.s);
  iosim_fdm_start(&g.f, g.s.posn[0], g.s.posn[1], g.s.alt, g.s.hdg, g.s.tas);
  set_wind();
  look_at_ground();
  iosim_fdm_place(&g.f, g.f.lat, g.f.lon, g.f.alt);
  look_up_mag_var();
  trim();
  hold_present_track();
  iosim_eau_start(&g.eau, &g.f, &g.s);
  set_clock();
  set_online();
  send_sim_addr(iohub_b_send_msg);
  send_sim_addr(iohub_c_send_msg);
  const uint32_t now = tsk_usr_get_timer();
  open_store_d();
  iosim_xpdr_rgn_open();
  iosim_xpdr_start(&g.xpdr, now);
  iosim_dsts_start(&g.dsts, now);
  iosim_alt_enc_start(&g.alt_enc, now);
  iosim_afcs_start(&g.afcs, now);
  iosim_afcs_engage(&g.afcs, g.s.trk_mode == IOSIM_TRK_HOLD, &g.f, now);
  g.last_ms = g.poll_ms = now;
  g.gps_ms = now - IOSIM_GPS_MS;
  iosim_tach_start(&g.tach, now);
  iosim_trfc_start(&g.trfc, now);
  iosim_strm_start(&g.strm, g.f.lat, g.f.lon, now);
  iosim_wxr_start(&g.wxr, iohub_dru_cnfg_get_word1(), g.strm.cell_lat, g.strm.cell_lon, now);
  iosim_dlwx_start(&g.dlwx, g.strm.cell_lat, g.strm.cell_lon, now);
  put_gps_sts();
  g.started = true;
}

extern "C" void iosim_step(uint32_t now) {
  if (!g.started) return;
  uint32_t ms = now - g.last_ms;
  g.last_ms = now;
  if (ms > IOSIM_STEP_MAX_MS) ms = IOSIM_STEP_MAX_MS;
  poll_settings(now);
  if (!paused()) {
    fly(ms);
    iosim_eau_step(&g.eau, &g.f, &g.s, ms / 1000.0);
  }
  run_clock(ms / 1000.0);
  put_packets(now);
  ++g.steps;
}

extern "C" int32_t iosim_msg(const uint8_t* msg, uint32_t len) {
  switch (utl_get_le16(msg)) {
    case MSG_REG_CHGD:
    case MSG_SIM_DATA:
      if (g.started) read_setting(utl_get_le32(msg + 4));
      return 0;
    case MSG_SIM_RQST:
      if (g.started) iosim_xpdr_lbl_msg(&g.xpdr, msg, len, tsk_usr_get_timer());
      return 0;
    case MSG_SIM_TUNE:
      if (g.started) iosim_xpdr_rec_msg(&g.xpdr, msg, len);
      return 0;
    case MSG_XFIL_ITEM:
      return 0;
    default:
      if (g.refused_msgs++ == 0) UTL_rpt_err(SRC, __LINE__, 0, "simulation message refused");
      return -1;
  }
}

extern "C" void iosim_main(void) {
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  iosim_start();
  uint8_t m[IOSIM_MSG_SIZE];
  for (;;) {
    uint32_t bits = 0;
    tsk_usr_wait_evnt(&bits);
    if (bits & TSK_EVNT_MSG) {
      uint32_t from = 0, len = 0;
      while (tsk_usr_get_msg_len(m, &from, &len) == TSK_OK) iosim_msg(m, len);
    }
    if (bits & TSK_EVNT_PERIODIC) iosim_step(tsk_usr_get_timer());
  }
}
