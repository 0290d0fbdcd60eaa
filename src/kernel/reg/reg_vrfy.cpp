// Validators of the registry records that the kernel holds, under the names its tags and callers
// know: the small range checks of single bytes, and the records' checks, which are the type
// catalogue's generated validators.
#include "reg_vrfy.h"

// The type validators of the type catalogue that these former checks of their own now forward to.
extern "C" {
int32_t adb_dtm_data_type_vrfy(void* data, int32_t mode);
int32_t adb_sph_def_type_vrfy(void* data, int32_t mode);
int32_t cdp_baro_alt_alrt_type_vrfy(void* data, int32_t mode);
int32_t cdp_baro_min_type_vrfy(void* data, int32_t mode);
int32_t cdp_baro_save_type_vrfy(void* data, int32_t mode);
int32_t cdp_cnfg_dspl_t8_vrfy(void* data, int32_t mode);
int32_t cdp_com_actv_freq_type_vrfy(void* data, int32_t mode);
int32_t cdp_com_stby_freq_type_vrfy(void* data, int32_t mode);
int32_t cdp_nav_actv_freq_type_vrfy(void* data, int32_t mode);
int32_t cdp_nav_stby_freq_type_vrfy(void* data, int32_t mode);
int32_t cdp_pfd_cnfg_type_vrfy(void* data, int32_t mode);
int32_t cdp_units_t8_vrfy(void* data, int32_t mode);
int32_t cdp_wght_plan_cargo_weight_type_vrfy(void* data, int32_t mode);
int32_t cdp_wght_plan_fuel_cnfrmd_t8_vrfy(void* data, int32_t mode);
int32_t cdp_wght_plan_num_pass_t32_vrfy(void* data, int32_t mode);
int32_t hwm_dspl_bklt_ram_cnfg_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_tow_type_vrfy(void* data, int32_t mode);
int32_t sim_trk_t8_vrfy(void* data, int32_t mode);
int32_t sim_waas_integ_data_type_vrfy(void* data, int32_t mode);
int32_t cdp_engn_pg_mode_t8_vrfy(void* data, int32_t mode);
int32_t sys_init_fuel_tick_type_vrfy(void* data, int32_t mode);
int32_t sys_tick_int_type_vrfy(void* data, int32_t mode);
int32_t sys_time_dspl_t8_vrfy(void* data, int32_t mode);
int32_t sys_time_frmt_t8_vrfy(void* data, int32_t mode);
int32_t sys_time_ofst_t32_vrfy(void* data, int32_t mode);
int32_t sys_trip_fuel_used_type_vrfy(void* data, int32_t mode);
int32_t sys_ftr_set_type_vrfy(void* data, int32_t mode);
}

extern "C" {

int32_t reg_chk_u8_0_6(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 6, 0, mode); }
int32_t reg_chk_u8_0_1(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 1, 0, mode); }
int32_t reg_chk_u8_0_5(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 5, 0, mode); }
int32_t reg_chk_u8_0_1_on(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 1, 1, mode); }
int32_t reg_chk_u8_0_19(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 19, 14, mode); }
int32_t reg_chk_u8_0_14(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 14, 0, mode); }
int32_t reg_chk_u8_0_4(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 4, 0, mode); }
int32_t reg_chk_u16_0_10000(void* data, int32_t mode) { return UTL_verify_uint16(data, 0, 10000, 5000, mode); }
int32_t reg_chk_sph_def(void* data, int32_t mode) { return adb_sph_def_type_vrfy(data, mode); }

int32_t reg_vrfy_adb_dtm_data(void* data, int32_t mode) { return adb_dtm_data_type_vrfy(data, mode); }

int32_t reg_vrfy_eis_pg_mode(void* data, int32_t mode) { return cdp_engn_pg_mode_t8_vrfy(data, mode); }

int32_t reg_vrfy_units(void* data, int32_t mode) { return cdp_units_t8_vrfy(data, mode); }

int32_t reg_vrfy_baro_alrt_alt(void* data, int32_t mode) { return cdp_baro_alt_alrt_type_vrfy(data, mode); }

int32_t reg_vrfy_baro_min(void* data, int32_t mode) { return cdp_baro_min_type_vrfy(data, mode); }

// The same check as the kernel's own of the destination elevation.
int32_t reg_vrfy_dest_elevation(void* data, int32_t mode) { return utl_chk_dest_elevation(data, mode); }

int32_t reg_vrfy_baro_save(void* data, int32_t mode) { return cdp_baro_save_type_vrfy(data, mode); }

int32_t reg_vrfy_mfd_cnfg_fld(void* data, int32_t mode) { return cdp_cnfg_dspl_t8_vrfy(data, mode); }

int32_t reg_vrfy_actv_freq_com(void* data, int32_t mode) { return cdp_com_actv_freq_type_vrfy(data, mode); }
int32_t reg_vrfy_stby_freq_com(void* data, int32_t mode) { return cdp_com_stby_freq_type_vrfy(data, mode); }
int32_t reg_vrfy_actv_freq_nav(void* data, int32_t mode) { return cdp_nav_actv_freq_type_vrfy(data, mode); }
int32_t reg_vrfy_stby_freq_nav(void* data, int32_t mode) { return cdp_nav_stby_freq_type_vrfy(data, mode); }

int32_t reg_vrfy_time_dspl(void* data, int32_t mode) { return sys_time_dspl_t8_vrfy(data, mode); }
int32_t reg_vrfy_time_frmt(void* data, int32_t mode) { return sys_time_frmt_t8_vrfy(data, mode); }
int32_t reg_vrfy_time_ofst(void* data, int32_t mode) { return sys_time_ofst_t32_vrfy(data, mode); }

int32_t reg_vrfy_wght_plan_cargo(void* data, int32_t mode) { return cdp_wght_plan_cargo_weight_type_vrfy(data, mode); }
int32_t reg_vrfy_wght_plan_fuel_cnfrmd(void* data, int32_t mode) { return cdp_wght_plan_fuel_cnfrmd_t8_vrfy(data, mode); }
int32_t reg_vrfy_wght_plan_num_pass(void* data, int32_t mode) { return cdp_wght_plan_num_pass_t32_vrfy(data, mode); }

int32_t reg_vrfy_trip_fuel_used(void* data, int32_t mode) { return sys_trip_fuel_used_type_vrfy(data, mode); }

int32_t reg_vrfy_sim_tow(void* data, int32_t mode) { return reg_tag_sim_tow_type_vrfy(data, mode); }

int32_t reg_vrfy_sim_trk_man_mode(void* data, int32_t mode) { return sim_trk_t8_vrfy(data, mode); }

int32_t reg_vrfy_sim_waas_integ(void* data, int32_t mode) { return sim_waas_integ_data_type_vrfy(data, mode); }

int32_t reg_vrfy_bklt(void* data, int32_t mode) { return hwm_dspl_bklt_ram_cnfg_type_vrfy(data, mode); }

int32_t reg_vrfy_tick_int_gauge(void* data, int32_t mode) { return sys_tick_int_type_vrfy(data, mode); }

// The ten ticks come before the record's own count and full quantity.
int32_t reg_vrfy_init_fuel_ticks(void* data, int32_t mode) { return sys_init_fuel_tick_type_vrfy(data, mode); }

int32_t reg_vrfy_cdp_cnfg(void* data, int32_t mode) { return cdp_pfd_cnfg_type_vrfy(data, mode); }

// The airframe feature table (SYS_ftr_set_type).
int32_t reg_vrfy_sys_af_ftr_tbl(void* data, int32_t mode) { return sys_ftr_set_type_vrfy(data, mode); }

}  // extern "C"
