// The registry's former range checks against the validators generated from the type catalogue:
// on every probe that a separate script computes from the catalogue (each field's limits, the
// nearest values past them, infinities and NaNs, the self-tests' five test values) and on
// pseudo-random bytes, both give the same answer and leave the same bytes in every mode. This held
// for their hand-written bodies before the tags were switched and the old names became forwarders;
// it now keeps each old name on its type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "reg_vrfy.h"
#include "utl.h"
#include "vrfy_probe_script.h"

namespace {

using vrfy_probe::script_values;
using vrfy_probe::noise;

struct Pair {
  const char* tag;  // one tag that names the old check with that type
  int32_t (*old_chk)(void* data, int32_t mode);
  const char* type;
};

const Pair PAIRS[] = {
    {"reg_tag_actv_freq_com_1", reg_vrfy_actv_freq_com, "cdp_com_actv_freq_type"},
    {"reg_tag_actv_freq_nav_1", reg_vrfy_actv_freq_nav, "cdp_nav_actv_freq_type"},
    {"reg_tag_baro_alrt_alt", reg_vrfy_baro_alrt_alt, "cdp_baro_alt_alrt_type"},
    {"reg_tag_baro_min", reg_vrfy_baro_min, "cdp_baro_min_type"},
    {"reg_tag_baro_save", reg_vrfy_baro_save, "cdp_baro_save_type"},
    {"reg_tag_bklt_pfd_1", reg_vrfy_bklt, "HWM_dspl_bklt_ram_cnfg_type"},
    {"reg_tag_cdp_pfd1_cnfg", reg_vrfy_cdp_cnfg, "CDP_pfd_cnfg_type"},
    {"reg_tag_fuel_type", reg_vrfy_eis_pg_mode, "SYS_fuel_type_t8"},
    {"reg_tag_wind_optn_1", reg_vrfy_eis_pg_mode, "SYS_wind_optn_t8"},
    {"reg_tag_eis_pg_mode", reg_vrfy_eis_pg_mode, "cdp_engn_pg_mode_t8"},
    {"reg_tag_sim_fail_grp", reg_vrfy_eis_pg_mode, "reg_tag_sim_fail_grp_type"},
    {"reg_tag_init_fuel_ticks", reg_vrfy_init_fuel_ticks, "SYS_init_fuel_tick_type"},
    {"reg_tag_mfd_cnfg_fld_1", reg_vrfy_mfd_cnfg_fld, "cdp_cnfg_dspl_t8"},
    {"reg_tag_sim_tow", reg_vrfy_sim_tow, "reg_tag_sim_tow_type"},
    {"reg_tag_sim_trk_man_mode", reg_vrfy_sim_trk_man_mode, "SIM_trk_t8"},
    {"reg_tag_sim_waas_integ", reg_vrfy_sim_waas_integ, "SIM_waas_integ_data_type"},
    {"reg_tag_stby_freq_com_1", reg_vrfy_stby_freq_com, "cdp_com_stby_freq_type"},
    {"reg_tag_stby_freq_nav_1", reg_vrfy_stby_freq_nav, "cdp_nav_stby_freq_type"},
    {"reg_tag_tick_int_gauge0", reg_vrfy_tick_int_gauge, "SYS_tick_int_type"},
    {"reg_tag_time_dspl", reg_vrfy_time_dspl, "SYS_time_dspl_t8"},
    {"reg_tag_time_frmt", reg_vrfy_time_frmt, "SYS_time_frmt_t8"},
    {"reg_tag_time_ofst", reg_vrfy_time_ofst, "SYS_time_ofst_t32"},
    {"reg_tag_trip_fuel_used", reg_vrfy_trip_fuel_used, "SYS_trip_fuel_used_type"},
    {"reg_tag_alt_units", reg_vrfy_units, "CDP_units_t8"},
    {"reg_tag_wght_plan_cargo", reg_vrfy_wght_plan_cargo, "cdp_wght_plan_cargo_weight_type"},
    {"reg_tag_wght_plan_fuel_cnfrmd", reg_vrfy_wght_plan_fuel_cnfrmd, "cdp_wght_plan_fuel_cnfrmd_t8"},
    {"reg_tag_wght_plan_num_pass", reg_vrfy_wght_plan_num_pass, "cdp_wght_plan_num_pass_t32"},
    {"reg_tag_aspd_fltr_tc_hi", utl_chk_aspd_fltr_tc, "reg_tag_aspd_fltr_tc_hi_type"},
    {"reg_tag_aspd_fltr_tc_lo", utl_chk_aspd_fltr_tc, "reg_tag_aspd_fltr_tc_lo_type"},
    {"reg_tag_aspd_fltr_trans_to_hi", utl_chk_aspd_fltr_trans, "reg_tag_aspd_fltr_trans_to_hi_type"},
    {"reg_tag_aspd_fltr_trans_to_lo", utl_chk_aspd_fltr_trans, "reg_tag_aspd_fltr_trans_to_lo_type"},
    {"reg_tag_dest_elevation", utl_chk_dest_elevation, "cdp_dest_elevation_type"},
    {"reg_tag_pfd_1_grad_horz", utl_chk_grad_horz, "SYS_grad_horz_type"},
    {"reg_tag_lru_dir_hsdb", utl_chk_lru_dir_hsdb, "SYS_direct_HSDB_lrus"},
    {"reg_tag_num_ovrspd_thresh", utl_chk_num_ovrspd_thresh, "SYS_num_ovrspd_t8"},
    {"reg_tag_prx_apt_criteria", utl_chk_prx_apt_criteria, "PRX_apt_criteria_type"},
    {"reg_tag_ra_min", utl_chk_ra_min, "reg_tag_ra_min_type"},
    {"reg_tag_rpm_20_sec_warn_delay", utl_chk_rpm_warn_delay, "SYS_rpm_warn_delay_type"},
    {"reg_tag_rud_lmt_thr_map", utl_chk_rud_lmt_map, "SYS_rud_lmt_map_type"},
    {"reg_tag_sim_alt_desired", utl_chk_sim_alt, "reg_tag_sim_alt_desired_type"},
    {"reg_tag_sim_date_desired", utl_chk_sim_date, "date_type"},
    {"reg_tag_sim_fail_list", utl_chk_sim_fail_list, "reg_tag_sim_fail_list"},
    {"reg_tag_sim_t_fflow_desired", utl_chk_sim_fflow, "reg_tag_sim_t_fflow_desired_type"},
    {"reg_tag_sim_t_fob_desired", utl_chk_sim_fob, "reg_tag_sim_t_fob_desired_type"},
    {"reg_tag_sim_gps_fix_desired", utl_chk_sim_gps_fix, "PVT_fix_type"},
    {"reg_tag_sim_hdg_desired", utl_chk_sim_hdg, "reg_tag_sim_hdg_desired_type"},
    {"reg_tag_sim_vspd_desired", utl_chk_sim_vspd, "reg_tag_sim_vspd_desired_type"},
    {"reg_tag_bug_ref_1", utl_chk_speed, "SYS_bug_ref_speed_type"},
    {"reg_tag_sim_vel_desired", utl_chk_speed, "reg_tag_sim_vel_desired_type"},
    {"reg_tag_sim_wnd_spd_desired", utl_chk_speed, "reg_tag_sim_wnd_spd_desired_type"},
    {"reg_tag_stick_lmt_ext_as", utl_chk_stick_lmt, "reg_tag_stick_lmt_ext_as_type"},
    {"reg_tag_stick_lmt_thr_as", utl_chk_stick_lmt, "reg_tag_stick_lmt_thr_as_type"},
    {"reg_tag_takeoff_elevation", utl_chk_takeoff_elevation, "reg_tag_takeoff_elevation_type"},
    {"reg_tag_tkoff_thrsh", utl_chk_tkoff_thrsh, "MON_tkoff_thrsh_type"},
    {"reg_tag_init_fuel_rem", utl_chk_total, "SYS_init_fuel_rem_type"},
    {"reg_tag_tach_timer_pfd1", utl_chk_total, "SYS_tach_timer_pfd1_type"},
    {"reg_tag_odometer", utl_chk_total, "reg_tag_odometer_type"},
    {"reg_tag_trip_odometer", utl_chk_total, "reg_tag_trip_odometer_type"},
    {"reg_tag_trip_time", utl_chk_total, "reg_tag_trip_time_type"},
    {"reg_tag_aileron_trim_crctn", utl_chk_trim_crctn, "reg_tag_aileron_trim_crctn_type"},
    {"reg_tag_rudder_trim_crctn", utl_chk_trim_crctn, "reg_tag_rudder_trim_crctn_type"},
    {"reg_tag_com1_vol_idx", utl_chk_vol_idx, "reg_tag_com1_vol_idx_type"},
    {"reg_tag_com2_vol_idx", utl_chk_vol_idx, "reg_tag_com2_vol_idx_type"},
    {"reg_tag_nav1_vol_idx", utl_chk_vol_idx, "reg_tag_nav1_vol_idx_type"},
    {"reg_tag_nav2_vol_idx", utl_chk_vol_idx, "reg_tag_nav2_vol_idx_type"},
    {"reg_tag_vspd_fltr_tc", utl_chk_vspd_fltr_tc, "reg_tag_vspd_fltr_tc_type"},
    {"reg_tag_adb_dtm_data", reg_vrfy_adb_dtm_data, "adb_dtm_data_type"},
    {"reg_tag_adb_dtm_data (ellipsoid at 36)", reg_chk_sph_def, "ADB_sph_def_type"},
    {"reg_tag_sys_af_ftr_tbl", reg_vrfy_sys_af_ftr_tbl, "SYS_ftr_set_type"},
    {"reg_tag_sim_posn_desired", utl_chk_sim_posn, "posn_type"},
};

// The probes of one type and pseudo-random values of its size.
std::vector<std::vector<uint8_t>> probes_of(const vrfy_entry_type& e, const std::vector<std::vector<uint8_t>>& script) {
  std::vector<std::vector<uint8_t>> probes = script;
  for (uint32_t s = 0; s < 64; s++) probes.push_back(noise(e.size, s));
  return probes;
}

const vrfy_entry_type* entry(const char* name) {
  for (const vrfy_entry_type& e : rec_vrfy_types)
    if (std::string(e.name) == name) return &e;
  for (const vrfy_entry_type& e : iop_vrfy_types)
    if (std::string(e.name) == name) return &e;
  return nullptr;
}

// Every tag whose check became the generated one: the same answers and bytes on every probe.
TEST(RegVrfyGenerated, OldChecksAnswerAsTheGeneratedOnEveryProbe) {
  std::map<std::string, const vrfy_entry_type*> by_name;
  for (const vrfy_entry_type& e : rec_vrfy_types) by_name[e.name] = &e;
  auto values = script_values();
  for (const Pair& pr : PAIRS) {
    SCOPED_TRACE(std::string(pr.tag) + " " + pr.type);
    auto it = by_name.find(pr.type);
    ASSERT_NE(it, by_name.end());
    const vrfy_entry_type& e = *it->second;
    std::vector<std::vector<uint8_t>> probes = values[pr.type];
    ASSERT_GE(probes.size(), 5u);
    for (uint32_t s = 0; s < 64; s++) probes.push_back(noise(e.size, s));
    size_t differ = 0;
    for (const std::vector<uint8_t>& in : probes) {
      ASSERT_EQ(in.size(), e.size);
      for (int32_t mode : {0, 1, 2}) {
        std::vector<uint8_t> a = in, b = in;
        int32_t ra = pr.old_chk(a.data(), mode), rb = e.vrfy(b.data(), mode);
        if (ra != rb || a != b) differ++;
      }
    }
    EXPECT_EQ(differ, 0u);
  }
}

}  // namespace

namespace {

// The feature set and the simulated position now take the catalogue's limits and defaults: the
// float at 36 is repaired to 60.960743 (it was 60.96074, one step of single precision below), and
// the position's limits are the 14-digit constants 3.1415926535898 and 6.2831853071796 (they were
// pi and 2 pi, a little narrower). What the former checks wrote or accepted still validates
// unchanged, so a unit's stored tags stay readable; only a repair writes the new default.
TEST(RegVrfyGenerated, ValuesTheFormerChecksWroteOrAcceptedStillValidate) {
  std::vector<uint8_t> ftr(sys_ftr_set_type_size + 1);
  uint8_t* f = ftr.data() + 1;   // the record need not be aligned
  ASSERT_EQ(sys_ftr_set_type_vrfy(f, UTL_VERIFY_DEFAULT), UTL_VERIFY_FIXED);
  float v;
  memcpy(&v, f + 36, 4);
  EXPECT_EQ(v, 60.960743f);
  const float old_repair = 60.96074f;
  ASSERT_NE(old_repair, 60.960743f);
  memcpy(f + 36, &old_repair, 4);
  std::vector<uint8_t> before = ftr;
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(f, UTL_VERIFY_CHECK), 0);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(f, UTL_VERIFY_REPAIR), 0);
  EXPECT_EQ(ftr, before);
  const float nan = NAN;
  memcpy(f + 36, &nan, 4);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(f, UTL_VERIFY_REPAIR), UTL_VERIFY_FIXED);
  memcpy(&v, f + 36, 4);
  EXPECT_EQ(v, 60.960743f);

  const struct {
    double lat, lon;
    int32_t check;
  } POSNS[] = {
      {M_PI, -2 * M_PI, 0},                       // the former limits
      {-M_PI, 2 * M_PI, 0},
      {3.1415926535898, -6.2831853071796, 0},     // the catalogue's, refused before
      {std::nextafter(3.1415926535898, 4.0), 0, UTL_VERIFY_ABOVE},
      {0, std::nextafter(-6.2831853071796, -7.0), UTL_VERIFY_BELOW},
  };
  for (const auto& c : POSNS) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    uint8_t p[17];
    memcpy(p + 1, &c.lat, 8);
    memcpy(p + 9, &c.lon, 8);
    EXPECT_EQ(utl_chk_sim_posn(p + 1, UTL_VERIFY_CHECK), c.check);
  }
}

}  // namespace

namespace {

// The registry's checks of interface types (calibrations, tuning, the manifest, the sensor
// selection) against the interface type validators.
TEST(RegVrfyGenerated, InterfaceTypeChecksAnswerAsTheGenerated) {
  const Pair IOP_PAIRS[] = {
      {"reg_tag_fuel_qnty_l_coeff", utl_chk_coeff_5, "IOP_zok_fuel_cal_l_type"},
      {"reg_tag_fuel_qnty_c_coeff", utl_chk_coeff_2, "IOP_zok_fuel_cal_c_type"},
      {"reg_tag_fflow_eng_coeff", utl_chk_coeff_2, "IOP_zok_fflow_cal_type"},
      {"reg_tag_manifest", utl_chk_manifest, "IOP_manifest_type"},
      {"reg_tag_fflow_zero_clamp", utl_chk_fflow_zero_clamp, "IOP_zok_fflow_zero_clamp_type"},
      {"reg_tag_iohub_b_copil_snsr_slct_tbl", utl_chk_snsr_slct_tbl, "IOHUB_b_sensor_select_tbl_type"},
      {"reg_tag_iohub_c_pil_adf_tune", utl_chk_adf_tune, "IOP_adf_tune_type"},
      {"reg_tag_iohub_c_pil_dme_tune", utl_chk_dme_tune, "IOP_dme_tune_type"},
  };
  auto values = script_values();
  for (const Pair& pr : IOP_PAIRS) {
    SCOPED_TRACE(std::string(pr.tag) + " " + pr.type);
    const vrfy_entry_type* e = entry(pr.type);
    ASSERT_NE(e, nullptr);
    size_t differ = 0, n = 0;
    for (const std::vector<uint8_t>& in : probes_of(*e, values[pr.type])) {
      for (int32_t mode : {0, 1, 2}) {
        std::vector<uint8_t> a = in, b = in;
        int32_t ra = pr.old_chk(a.data(), mode), rb = e->vrfy(b.data(), mode);
        if (ra != rb || a != b) differ++;
        n++;
      }
    }
    EXPECT_EQ(differ, 0u) << n;
  }
}

}  // namespace
