// The type self-test tables of the software modules, as the VERIFICATION TEST page runs them: each
// fills its rows in its table's order with the type's name and whether the type's self-test
// passed. A table fills at most the rows it is given: a smaller buffer gets that many rows and the
// answer false.
#include "vrfy_tbl.h"

#include "utl.h"
#include "vrfy_self_tests.h"

namespace {

// Runs groups of type self-tests and reports them in rows that the caller supplies. Each constant
// table pairs a display name with a test function, and one shared template walks whichever table
// it is handed, copying a name and then calling its test, one row at a time. The exported
// functions differ just in the table they bind, and a second set of exported names leads to the
// same functions. No results are kept here between calls, so asking for a table again runs its
// tests again. The row order of a table is the order of both execution and output.
struct vrfy_row_def {
  // Points at a string literal, so the table owns nothing and the name stays valid for the whole
  // run.
  const char* name;
  // The test takes no argument, so it cannot be told which value to work on; the byte it returns
  // becomes the row's pass value.
  uint8_t (*test)();
};

// N is deduced from the array passed by reference, so no caller hands over a row count that could
// disagree with the table, and a plain pointer would not compile. Tables of equal length, such as
// TKR_ROWS and HWM_ROWS with 7 rows, use the same instantiation.
template <uint32_t N>
bool fill_rows(vrfy_test_rslt_type* rows, uint32_t count, const vrfy_row_def (&defs)[N]) {
  // A null buffer gives false before any test has run. The answer alone does not tell this case
  // from a buffer that is too small.
  if (!rows) return false;
  // Bounds the loop by both the buffer and the table. For a table of 7 rows, count 5 gives n = 5,
  // and count 10 gives n = 7, which leaves rows 7 to 9 as the caller had them. Count 0 fills
  // nothing.
  uint32_t n = count < N ? count : N;
  // Tests past n are not called at all, so a short buffer shortens the testing as well as the
  // report.
  for (uint32_t i = 0; i < n; i++) {
    // The size passed is that of the whole name field. The names in these tables are far shorter
    // than 100 characters; keep new ones below that too, as a longer one would not fit with its
    // terminator.
    UTL_strncpy(rows[i].name, defs[i].name, VRFY_TEST_NAME_SIZE);
    // The test runs here, and its return byte is stored unchanged. A failed test does not end the
    // loop, so the rows after it are still filled.
    rows[i].pass = defs[i].test();
  }
  // Tells whether the whole table was covered, not whether the tests passed: a table with failed
  // tests still gives true when count is large enough. The verdicts have to be read from the pass
  // byte of each row.
  return n == N;
}

// The names run in byte order, which puts the capital CDP_ names before the lower-case cdp_ ones.
// A new row belongs at its place in that order, and the rows after it then move down by one index.
const vrfy_row_def CDP_ROWS[] = {
    {"CDP_brg_pntr_sel_t8", cdp_brg_pntr_sel_t8_test},
    {"CDP_inst_trfc_t8", cdp_inst_trfc_t8_test},
    {"CDP_pfd_cnfg_hsi_sel_t8", cdp_pfd_cnfg_hsi_sel_t8_test},
    {"CDP_pfd_cnfg_type", cdp_pfd_cnfg_type_test},
    {"CDP_temp_t8", cdp_temp_t8_test},
    {"CDP_units_t8", cdp_units_t8_test},
    {"CDP_wind_style_t8", cdp_wind_style_t8_test},
    {"cdp_annun_style_t8", cdp_annun_style_t8_test},
    {"cdp_baro_alt_alrt_type", cdp_baro_alt_alrt_type_test},
    {"cdp_baro_min_type", cdp_baro_min_type_test},
    {"cdp_baro_save_type", cdp_baro_save_type_test},
    {"cdp_cnfg_dspl_t8", cdp_cnfg_dspl_t8_test},
    {"cdp_color_t8", cdp_color_t8_test},
    {"cdp_com_actv_freq_type", cdp_com_actv_freq_type_test},
    {"cdp_com_stby_freq_type", cdp_com_stby_freq_type_test},
    {"cdp_dest_elevation_type", cdp_dest_elevation_type_test},
    {"cdp_engn_pg_mode_t8", cdp_engn_pg_mode_t8_test},
    {"cdp_engn_skey_style_t8", cdp_engn_skey_style_t8_test},
    {"cdp_fuel_tot_style_t8", cdp_fuel_tot_style_t8_test},
    {"cdp_nav_actv_freq_type", cdp_nav_actv_freq_type_test},
    {"cdp_nav_stby_freq_type", cdp_nav_stby_freq_type_test},
    {"cdp_wght_plan_cargo_weight_type", cdp_wght_plan_cargo_weight_type_test},
    {"cdp_wght_plan_fuel_cnfrmd_t8", cdp_wght_plan_fuel_cnfrmd_t8_test},
    {"cdp_wght_plan_num_pass_t32", cdp_wght_plan_num_pass_t32_test},
};
// Ties the table to the row count in the header, which callers can use to size their buffers.
// Adding a row without raising CDP_VRFY_ROW_CNT stops the build; otherwise a buffer of 24 rows
// would come up one short and the call would answer false. A full buffer takes 24 * 101 = 2424
// bytes.
static_assert(sizeof CDP_ROWS / sizeof CDP_ROWS[0] == CDP_VRFY_ROW_CNT);

// A single row still has to be an array, because fill_rows takes a reference to one; N is 1 here.
const vrfy_row_def FCS_ROWS[] = {
    {"FCS_pft_state_t8", fcs_pft_state_t8_test},
};
// With one row, 0 is the sole count that gives false for a buffer that is not null.
static_assert(sizeof FCS_ROWS / sizeof FCS_ROWS[0] == FCS_VRFY_ROW_CNT);

// Four of these names carry no module prefix, so the table a row stands in, not its name, decides
// which function reports it. The posn_type row here and the GEO_posn_type row in GEO_ROWS are
// separate entries with separate tests.
const vrfy_row_def TKR_ROWS[] = {
    {"TKR_prod_rqst_type", tkr_prod_rqst_type_test},
    {"TKR_sw_part_nmbr_type", tkr_sw_part_nmbr_type_test},
    {"TKR_sw_vrsn_nmbr_type", tkr_sw_vrsn_nmbr_type_test},
    {"date_type", date_type_test},
    {"manifest_entry_type", manifest_entry_type_test},
    {"posn_type", posn_type_test},
    {"vf3", vf3_test},
};
// The assertion compares counts alone. It cannot notice a name paired with the wrong test, so
// check each pair by eye when editing a table.
static_assert(sizeof TKR_ROWS / sizeof TKR_ROWS[0] == TKR_VRFY_ROW_CNT);

// HWM_bklt_ram_cnfg_type and HWM_dspl_bklt_ram_cnfg_type differ by one word and have a test each.
// Swapping the two functions would still compile and would report each verdict under the other
// name.
const vrfy_row_def HWM_ROWS[] = {
    {"HWM_adc_ret_type", hwm_adc_ret_type_test},
    {"HWM_anlg_outp_stat_type", hwm_anlg_outp_stat_type_test},
    {"HWM_bklt_ram_cnfg_type", hwm_bklt_ram_cnfg_type_test},
    {"HWM_dspl_bklt_lvl_type", hwm_dspl_bklt_lvl_type_test},
    {"HWM_dspl_bklt_mode_type", hwm_dspl_bklt_mode_type_test},
    {"HWM_dspl_bklt_ram_cnfg_type", hwm_dspl_bklt_ram_cnfg_type_test},
    {"HWM_light_input_type", hwm_light_input_type_test},
};
// Dividing by the size of the first element gives rows and not bytes, so the check still holds if
// vrfy_row_def gains a member or pointers have another width.
static_assert(sizeof HWM_ROWS / sizeof HWM_ROWS[0] == HWM_VRFY_ROW_CNT);

// The longest table: a buffer for all of it takes 108 * 101 = 10908 bytes, which matters if the
// caller keeps it on a stack. The names are not in strict alphabetical order, as
// IOHUB_b_sensor_select_tbl_type stands between IOP_aud_msg_src_t8 and IOP_cdu_port_status_type,
// so a search that relies on sorted names could miss rows.
const vrfy_row_def IOP_ROWS[] = {
    {"IOP_adf_data_type", iop_adf_data_type_test},
    {"IOP_adf_mode_t8", iop_adf_mode_t8_test},
    {"IOP_adf_tune_type", iop_adf_tune_type_test},
    {"IOP_afcs_alerts_type", iop_afcs_alerts_type_test},
    {"IOP_afcs_annunc_cond_t8", iop_afcs_annunc_cond_t8_test},
    {"IOP_afcs_ap_engage_state_t8", iop_afcs_ap_engage_state_t8_test},
    {"IOP_afcs_fd_cmnd_val_type", iop_afcs_fd_cmnd_val_type_test},
    {"IOP_afcs_key_src_t8", iop_afcs_key_src_t8_test},
    {"IOP_afcs_key_sts_type", iop_afcs_key_sts_type_test},
    {"IOP_afcs_mistrim_t8", iop_afcs_mistrim_t8_test},
    {"IOP_afcs_mode_annunc_type", iop_afcs_mode_annunc_type_test},
    {"IOP_afcs_pitch_arm_1_mode_t8", iop_afcs_pitch_arm_1_mode_t8_test},
    {"IOP_afcs_pitch_arm_2_mode_t8", iop_afcs_pitch_arm_2_mode_t8_test},
    {"IOP_afcs_pitch_coupled_mode_t8", iop_afcs_pitch_coupled_mode_t8_test},
    {"IOP_afcs_roll_arm_mode_t8", iop_afcs_roll_arm_mode_t8_test},
    {"IOP_afcs_roll_coupled_mode_t8", iop_afcs_roll_coupled_mode_t8_test},
    {"IOP_afcs_side_t8", iop_afcs_side_t8_test},
    {"IOP_afcs_status_type", iop_afcs_status_type_test},
    {"IOP_afcs_system_status_t8", iop_afcs_system_status_t8_test},
    {"IOP_afcs_system_type_t8", iop_afcs_system_type_t8_test},
    {"IOP_afcs_yd_engage_state_t8", iop_afcs_yd_engage_state_t8_test},
    {"IOP_ant_dir_t8", iop_ant_dir_t8_test},
    {"IOP_ant_pstn_t16", iop_ant_pstn_t16_test},
    {"IOP_ant_scan_type", iop_ant_scan_type_test},
    {"IOP_ant_tilt_type", iop_ant_tilt_type_test},
    {"IOP_arnc_diag_data_type", iop_arnc_diag_data_type_test},
    {"IOP_att_src_t32", iop_att_src_t32_test},
    {"IOP_aud_msg_src_t8", iop_aud_msg_src_t8_test},
    {"IOHUB_b_sensor_select_tbl_type", iohub_b_sensor_select_tbl_type_test},
    {"IOP_cdu_port_status_type", iop_cdu_port_status_type_test},
    {"IOP_cdu_status_data_type", iop_cdu_status_data_type_test},
    {"IOP_cdu_sw_ver_data_type", iop_cdu_sw_ver_data_type_test},
    {"IOP_cdu_sw_ver_vld_type", iop_cdu_sw_ver_vld_type_test},
    {"IOP_com_data_type", iop_com_data_type_test},
    {"IOP_com_freq_type", iop_com_freq_type_test},
    {"IOP_dme_data_type", iop_dme_data_type_test},
    {"IOP_dme_tune_mode_t8", iop_dme_tune_mode_t8_test},
    {"IOP_dme_tune_type", iop_dme_tune_type_test},
    {"IOP_eau_eis_flaps_pos_t8", iop_eau_eis_flaps_pos_t8_test},
    {"IOP_eau_eis_flaps_state_type", iop_eau_eis_flaps_state_type_test},
    {"IOP_eng_thrust_mode_state_t8", iop_eng_thrust_mode_state_t8_test},
    {"IOP_eng_thrust_mode_type", iop_eng_thrust_mode_type_test},
    {"IOP_fadec_chnl_id_t8", iop_fadec_chnl_id_t8_test},
    {"IOP_fadec_selected_oat_type", iop_fadec_selected_oat_type_test},
    {"IOP_fuel_tot_limit_type_t8", iop_fuel_tot_limit_type_t8_test},
    {"IOP_zok_fflow_cal_type", iop_zok_fflow_cal_type_test},
    {"IOP_zok_fflow_zero_clamp_type", iop_zok_fflow_zero_clamp_type_test},
    {"IOP_zok_fuel_cal_c_type", iop_zok_fuel_cal_c_type_test},
    {"IOP_zok_fuel_cal_l_type", iop_zok_fuel_cal_l_type_test},
    {"IOP_zok_fuel_cal_r_type", iop_zok_fuel_cal_r_type_test},
    {"IOP_zok_fuel_cal_type", iop_zok_fuel_cal_type_test},
    {"IOP_pxo_port_status_type", iop_pxo_port_status_type_test},
    {"IOP_hux_cnfg_2_type", iop_hux_cnfg_2_type_test},
    {"IOP_hux_cnfg_data_type", iop_hux_cnfg_data_type_test},
    {"IOP_hux_mic_mode_t8", iop_hux_mic_mode_t8_test},
    {"IOP_hux_mkr_mode_t8", iop_hux_mkr_mode_t8_test},
    {"IOP_hux_radio_mode_t8", iop_hux_radio_mode_t8_test},
    {"IOP_hux_status_type", iop_hux_status_type_test},
    {"IOP_gps_pvt_fde_status_type", iop_gps_pvt_fde_status_type_test},
    {"IOP_gps_rcv_state_type", iop_gps_rcv_state_type_test},
    {"IOP_gps_sat_sts_type", iop_gps_sat_sts_type_test},
    {"IOP_gps_state_data_type", iop_gps_state_data_type_test},
    {"IOP_gps_vel_type", iop_gps_vel_type_test},
    {"IOP_qun_port_status_type", iop_qun_port_status_type_test},
    {"IOP_dru_ahrs_data_type", iop_dru_ahrs_data_type_test},
    {"IOP_dru_ant_type", iop_dru_ant_type_test},
    {"IOP_dru_cfg_gyro_type", iop_dru_cfg_gyro_type_test},
    {"IOP_dru_cfg_type", iop_dru_cfg_type_test},
    {"IOP_dru_rdr_cmd_t32", iop_dru_rdr_cmd_t32_test},
    {"IOP_dru_status_radar_type", iop_dru_status_radar_type_test},
    {"IOP_dru_status_sys_type", iop_dru_status_sys_type_test},
    {"IOP_dru_status_type", iop_dru_status_type_test},
    {"IOP_kap140_cnfg_t8", iop_kap140_cnfg_t8_test},
    {"IOP_manifest_type", iop_manifest_type_test},
    {"IOP_oat_accept_type", iop_oat_accept_type_test},
    {"IOP_oat_val_type", iop_oat_val_type_test},
    {"IOP_port_status_t8", iop_port_status_t8_test},
    {"IOP_prod_status_t8", iop_prod_status_t8_test},
    {"IOP_pwr_stat_type", iop_pwr_stat_type_test},
    {"IOP_rdr_fault_t32", iop_rdr_fault_t32_test},
    {"IOP_rdr_mode_t8", iop_rdr_mode_t8_test},
    {"IOP_rdr_range_t8", iop_rdr_range_t8_test},
    {"IOP_scan_deg_t8", iop_scan_deg_t8_test},
    {"IOP_scan_mode_t8", iop_scan_mode_t8_test},
    {"IOP_sensor_side_select_t8", iop_sensor_side_select_t8_test},
    {"IOP_std_afcs_mode_annunc_type", iop_std_afcs_mode_annunc_type_test},
    {"IOP_tilt_deg_t8", iop_tilt_deg_t8_test},
    {"IOP_xm_chnl_info_type", iop_xm_chnl_info_type_test},
    {"IOP_xmwx_actv_chnl_info_type", iop_xmwx_actv_chnl_info_type_test},
    {"IOP_xmwx_actvtn_sts_type", iop_xmwx_actvtn_sts_type_test},
    {"IOP_xmwx_antna_gain_t8", iop_xmwx_antna_gain_t8_test},
    {"IOP_xmwx_chnl_info_resp_type", iop_xmwx_chnl_info_resp_type_test},
    {"IOP_xmwx_cnfg_data_type", iop_xmwx_cnfg_data_type_test},
    {"IOP_xmwx_cnfg_msg_type", iop_xmwx_cnfg_msg_type_test},
    {"IOP_xmwx_prgrm_info_resp_type", iop_xmwx_prgrm_info_resp_type_test},
    {"IOP_xmwx_sys_data_resp_type", iop_xmwx_sys_data_resp_type_test},
    {"IOP_xmwx_volume_sts_type", iop_xmwx_volume_sts_type_test},
    {"IOP_xpdr_data_type", iop_xpdr_data_type_test},
    {"IOP_xpdr_ident_t8", iop_xpdr_ident_t8_test},
    {"IOP_xpdr_mode_t8", iop_xpdr_mode_t8_test},
    {"IOP_xpdr_pw_t8", iop_xpdr_pw_t8_test},
    {"IOP_xpdr_status_type", iop_xpdr_status_type_test},
    {"IOP_xpdr_sys_mode_t8", iop_xpdr_sys_mode_t8_test},
    {"IOP_xpdr_test_t32", iop_xpdr_test_t32_test},
    {"iop_alt_enc_alt_temp_type", iop_alt_enc_alt_temp_type_test},
    {"iop_com_cal_type", iop_com_cal_type_test},
    {"iop_hux_inst_pkt_type", iop_hux_inst_pkt_type_test},
    {"iop_hux_lght_lvl_type", iop_hux_lght_lvl_type_test},
};
// Replacing one row by another keeps the total at 108 and passes this check, even when the rows
// between them change their index. Code that picks results by index has to be looked at
// separately.
static_assert(sizeof IOP_ROWS / sizeof IOP_ROWS[0] == IOP_VRFY_ROW_CNT);

// The result of this lone test lands in row 0, as every table starts at the beginning of the
// caller's buffer.
const vrfy_row_def MON_ROWS[] = {
    {"MON_tkoff_thrsh_type", mon_tkoff_thrsh_type_test},
};
static_assert(sizeof MON_ROWS / sizeof MON_ROWS[0] == MON_VRFY_ROW_CNT);

// The displayed text and the function are bound by the row alone, so their spelling may differ:
// SYS_direct_HSDB_lrus keeps its capitals while its test is named in lower case. Changing the text
// does not change which test runs.
const vrfy_row_def SYS_ROWS[] = {
    {"SYS_addr_t32", sys_addr_t32_test},
    {"SYS_bug_ref_speed_type", sys_bug_ref_speed_type_test},
    {"SYS_direct_HSDB_lrus", sys_direct_hsdb_lrus_test},
    {"SYS_ftr_auto_rvrsn_t8", sys_ftr_auto_rvrsn_t8_test},
    {"SYS_ftr_chrt_enbl_t8", sys_ftr_chrt_enbl_t8_test},
    {"SYS_ftr_mfd_pg_t8", sys_ftr_mfd_pg_t8_test},
    {"SYS_ftr_sar_enbl_t8", sys_ftr_sar_enbl_t8_test},
    {"SYS_ftr_set_type", sys_ftr_set_type_test},
    {"SYS_ftr_taws_enbl_t8", sys_ftr_taws_enbl_t8_test},
    {"SYS_fuel_type_t8", sys_fuel_type_t8_test},
    {"SYS_gauge_tick_label_type", sys_gauge_tick_label_type_test},
    {"SYS_grad_checksum_t16", sys_grad_checksum_t16_test},
    {"SYS_grad_height_val_t8", sys_grad_height_val_t8_test},
    {"SYS_grad_horz_type", sys_grad_horz_type_test},
    {"SYS_init_fuel_rem_type", sys_init_fuel_rem_type_test},
    {"SYS_init_fuel_tabs_val", sys_init_fuel_tabs_val_test},
    {"SYS_init_fuel_tick_cnt_t8", sys_init_fuel_tick_cnt_t8_test},
    {"SYS_init_fuel_tick_hght", sys_init_fuel_tick_hght_test},
    {"SYS_init_fuel_tick_type", sys_init_fuel_tick_type_test},
    {"SYS_init_fuel_tick_val", sys_init_fuel_tick_val_test},
    {"SYS_mode_t8", sys_mode_t8_test},
    {"SYS_num_ovrspd_t8", sys_num_ovrspd_t8_test},
    {"SYS_rpm_warn_delay_type", sys_rpm_warn_delay_type_test},
    {"SYS_rud_lmt_map_type", sys_rud_lmt_map_type_test},
    {"SYS_stall_warn_t8", sys_stall_warn_t8_test},
    {"SYS_state_t8", sys_state_t8_test},
    {"SYS_status_bar_format_t8", sys_status_bar_format_t8_test},
    {"SYS_tach_timer_pfd1_type", sys_tach_timer_pfd1_type_test},
    {"SYS_tick_int_type", sys_tick_int_type_test},
    {"SYS_tick_space_type", sys_tick_space_type_test},
    {"SYS_tick_tbl_type", sys_tick_tbl_type_test},
    {"SYS_time_dspl_t8", sys_time_dspl_t8_test},
    {"SYS_time_frmt_t8", sys_time_frmt_t8_test},
    {"SYS_time_ofst_t32", sys_time_ofst_t32_test},
    {"SYS_trip_fuel_used_type", sys_trip_fuel_used_type_test},
    {"SYS_wind_optn_t8", sys_wind_optn_t8_test},
};
// A buffer sized with another module's constant can cut this table short. With the 24 rows of
// CDP_VRFY_ROW_CNT, the last test run would be SYS_rud_lmt_map_type; SYS_stall_warn_t8 and those
// after it would not run, and the answer would be false.
static_assert(sizeof SYS_ROWS / sizeof SYS_ROWS[0] == SYS_VRFY_ROW_CNT);

const vrfy_row_def ADB_ROWS[] = {
    {"ADB_sph_def_type", adb_sph_def_type_test},
    {"adb_dtm_data_type", adb_dtm_data_type_test},
};
// Several tables have two rows, but each is checked against a constant of its own, so one can grow
// without touching the others.
static_assert(sizeof ADB_ROWS / sizeof ADB_ROWS[0] == ADB_VRFY_ROW_CNT);

const vrfy_row_def MPM_ROWS[] = {
    {"MPM_qd_lyr_t8", mpm_qd_lyr_t8_test},
    {"MPM_rng_idx_type", mpm_rng_idx_type_test},
};
static_assert(sizeof MPM_ROWS / sizeof MPM_ROWS[0] == MPM_VRFY_ROW_CNT);

// All these names begin with the same eight characters, reg_tag_, so a view that shortens them
// must keep the tail for the rows to stay distinguishable.
const vrfy_row_def REG_ROWS[] = {
    {"reg_tag_aileron_trim_crctn_type", reg_tag_aileron_trim_crctn_type_test},
    {"reg_tag_aspd_fltr_tc_hi_type", reg_tag_aspd_fltr_tc_hi_type_test},
    {"reg_tag_aspd_fltr_tc_lo_type", reg_tag_aspd_fltr_tc_lo_type_test},
    {"reg_tag_aspd_fltr_trans_to_hi_type", reg_tag_aspd_fltr_trans_to_hi_type_test},
    {"reg_tag_aspd_fltr_trans_to_lo_type", reg_tag_aspd_fltr_trans_to_lo_type_test},
    {"reg_tag_com1_vol_idx_type", reg_tag_com1_vol_idx_type_test},
    {"reg_tag_com2_vol_idx_type", reg_tag_com2_vol_idx_type_test},
    {"reg_tag_nav1_vol_idx_type", reg_tag_nav1_vol_idx_type_test},
    {"reg_tag_nav2_vol_idx_type", reg_tag_nav2_vol_idx_type_test},
    {"reg_tag_odometer_type", reg_tag_odometer_type_test},
    {"reg_tag_ra_min_type", reg_tag_ra_min_type_test},
    {"reg_tag_rudder_trim_crctn_type", reg_tag_rudder_trim_crctn_type_test},
    {"reg_tag_sim_alt_desired_type", reg_tag_sim_alt_desired_type_test},
    {"reg_tag_sim_fail_grp_type", reg_tag_sim_fail_grp_type_test},
    {"reg_tag_sim_fail_list", reg_tag_sim_fail_list_test},
    {"reg_tag_sim_hdg_desired_type", reg_tag_sim_hdg_desired_type_test},
    {"reg_tag_sim_t_fflow_desired_type", reg_tag_sim_t_fflow_desired_type_test},
    {"reg_tag_sim_t_fob_desired_type", reg_tag_sim_t_fob_desired_type_test},
    {"reg_tag_sim_tow_type", reg_tag_sim_tow_type_test},
    {"reg_tag_sim_use_pdt_type", reg_tag_sim_use_pdt_type_test},
    {"reg_tag_sim_vel_desired_type", reg_tag_sim_vel_desired_type_test},
    {"reg_tag_sim_vspd_desired_type", reg_tag_sim_vspd_desired_type_test},
    {"reg_tag_sim_waas_rcvr_type", reg_tag_sim_waas_rcvr_type_test},
    {"reg_tag_sim_wnd_spd_desired_type", reg_tag_sim_wnd_spd_desired_type_test},
    {"reg_tag_stick_lmt_ext_as_type", reg_tag_stick_lmt_ext_as_type_test},
    {"reg_tag_stick_lmt_thr_as_type", reg_tag_stick_lmt_thr_as_type_test},
    {"reg_tag_takeoff_elevation_type", reg_tag_takeoff_elevation_type_test},
    {"reg_tag_trip_odometer_type", reg_tag_trip_odometer_type_test},
    {"reg_tag_trip_time_type", reg_tag_trip_time_type_test},
    {"reg_tag_vspd_fltr_tc_type", reg_tag_vspd_fltr_tc_type_test},
};
// A full buffer for this table takes 30 * 101 = 3030 bytes.
static_assert(sizeof REG_ROWS / sizeof REG_ROWS[0] == REG_VRFY_ROW_CNT);

const vrfy_row_def GEO_ROWS[] = {
    {"GEO_posn_type", geo_posn_type_test},
};
static_assert(sizeof GEO_ROWS / sizeof GEO_ROWS[0] == GEO_VRFY_ROW_CNT);

const vrfy_row_def PRX_ROWS[] = {
    {"PRX_apt_criteria_type", prx_apt_criteria_type_test},
    {"PRX_min_srfc_t8", prx_min_srfc_t8_test},
};
static_assert(sizeof PRX_ROWS / sizeof PRX_ROWS[0] == PRX_VRFY_ROW_CNT);

const vrfy_row_def PVT_ROWS[] = {
    {"PVT_fix_type", pvt_fix_type_test},
};
static_assert(sizeof PVT_ROWS / sizeof PVT_ROWS[0] == PVT_VRFY_ROW_CNT);

const vrfy_row_def SIM_ROWS[] = {
    {"SIM_trk_t8", sim_trk_t8_test},
    {"SIM_waas_integ_data_type", sim_waas_integ_data_type_test},
};
// Nothing here loops over the modules. A new table also needs its count in the header, an exported
// function that passes it to fill_rows, and an alias for the page; without such a function its
// tests would not be run from here.
static_assert(sizeof SIM_ROWS / sizeof SIM_ROWS[0] == SIM_VRFY_ROW_CNT);

}  // namespace

extern "C" {

// The array type of CDP_ROWS sets N to 24, so the caller's count is the one size given at run
// time.
bool cdp_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, CDP_ROWS); }
bool fcs_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, FCS_ROWS); }
bool tkr_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, TKR_ROWS); }
bool hwm_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, HWM_ROWS); }
// Up to 108 tests run inside this one call, and the caller regains control after the last of them.
bool iop_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, IOP_ROWS); }
bool mon_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, MON_ROWS); }
bool sys_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, SYS_ROWS); }
bool adb_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, ADB_ROWS); }
bool mpm_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, MPM_ROWS); }
bool reg_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, REG_ROWS); }
bool geo_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, GEO_ROWS); }
bool prx_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, PRX_ROWS); }
bool pvt_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, PVT_ROWS); }
// These functions have C linkage, so their linker symbols are the plain names. The aliases below
// depend on that, since they name their targets by symbol.
bool sim_vrfy_tests(vrfy_test_rslt_type* rows, uint32_t count) { return fill_rows(rows, count, SIM_ROWS); }

// The page's names of the same tables.
bool vfy_tbl_cdp(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("cdp_vrfy_tests")));
// The alias attribute makes this a second symbol for fcs_vrfy_tests, with no body and no extra
// call. The target is given as a string and must be defined in this same translation unit, so
// renaming the function means changing the string as well.
bool vfy_tbl_fcs(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("fcs_vrfy_tests")));
bool vfy_tbl_tkr(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("tkr_vrfy_tests")));
bool vfy_tbl_hwm(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("hwm_vrfy_tests")));
bool vfy_tbl_iop(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("iop_vrfy_tests")));
bool vfy_tbl_mon(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("mon_vrfy_tests")));
bool vfy_tbl_sys(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("sys_vrfy_tests")));
bool vfy_tbl_adb(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("adb_vrfy_tests")));
bool vfy_tbl_mpm(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("mpm_vrfy_tests")));
bool vfy_tbl_reg(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("reg_vrfy_tests")));
bool vfy_tbl_geo(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("geo_vrfy_tests")));
bool vfy_tbl_prx(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("prx_vrfy_tests")));
bool vfy_tbl_pvt(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("pvt_vrfy_tests")));
// The signature repeats that of the target, because a call through either name enters the same
// code with the same arguments.
bool vfy_tbl_sim(vrfy_test_rslt_type* rows, uint32_t count) __attribute__((alias("sim_vrfy_tests")));

}  // extern "C"
