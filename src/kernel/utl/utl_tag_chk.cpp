// Range checks of the registry records that the kernel checks itself (through the registry's
// validator hook), and the field checks that other record checks share.
#include <bit>

#include "utl.h"

namespace {

// Takes the default as a plain float and hands UTL_verify_float its bit pattern, which is the form
// that call writes back. The argument order also changes here: mode comes second in this helper
// but last in the primitive.
int32_t one_float(void* data, int32_t mode, float min, float max, float dflt) {
  // The bit_cast keeps the pattern and does not convert the number: a default of 1.0f goes out as
  // 0x3F800000, where an ordinary conversion to uint32_t would give 1 and store a tiny denormal.
  return UTL_verify_float(data, min, max, std::bit_cast<uint32_t>(dflt), mode);
}

}  // namespace

// The type validators of the type catalogue that these former checks of their own now forward to.
extern "C" {
// With C linkage the parameter types are not part of the linked name, so a signature here that
// differs from the definition would still link and then misbehave at run time. Keep each
// declaration in step with its definition by hand.
int32_t iohub_b_sensor_select_tbl_type_vrfy(void* data, int32_t mode);
int32_t iop_adf_tune_type_vrfy(void* data, int32_t mode);
int32_t iop_dme_tune_type_vrfy(void* data, int32_t mode);
int32_t iop_manifest_type_vrfy(void* data, int32_t mode);
int32_t iop_zok_fflow_zero_clamp_type_vrfy(void* data, int32_t mode);
int32_t iop_zok_fuel_cal_c_type_vrfy(void* data, int32_t mode);
int32_t iop_zok_fuel_cal_l_type_vrfy(void* data, int32_t mode);
int32_t cdp_dest_elevation_type_vrfy(void* data, int32_t mode);
int32_t date_type_vrfy(void* data, int32_t mode);
int32_t posn_type_vrfy(void* data, int32_t mode);
int32_t mon_tkoff_thrsh_type_vrfy(void* data, int32_t mode);
int32_t prx_apt_criteria_type_vrfy(void* data, int32_t mode);
int32_t pvt_fix_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_aileron_trim_crctn_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_aspd_fltr_tc_hi_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_aspd_fltr_trans_to_hi_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_com1_vol_idx_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_ra_min_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_alt_desired_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_fail_list_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_hdg_desired_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_t_fflow_desired_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_t_fob_desired_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_sim_vspd_desired_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_stick_lmt_ext_as_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_takeoff_elevation_type_vrfy(void* data, int32_t mode);
int32_t reg_tag_vspd_fltr_tc_type_vrfy(void* data, int32_t mode);
int32_t sys_bug_ref_speed_type_vrfy(void* data, int32_t mode);
int32_t sys_direct_hsdb_lrus_vrfy(void* data, int32_t mode);
int32_t sys_grad_horz_type_vrfy(void* data, int32_t mode);
int32_t sys_init_fuel_rem_type_vrfy(void* data, int32_t mode);
int32_t sys_num_ovrspd_t8_vrfy(void* data, int32_t mode);
int32_t sys_rpm_warn_delay_type_vrfy(void* data, int32_t mode);
int32_t sys_rud_lmt_map_type_vrfy(void* data, int32_t mode);
}

extern "C" {

// Judges only the two bytes at offsets 14 and 15, so the record must hold at least 16 bytes; the
// rest of it is neither read nor repaired. With a minimum of 0 an unsigned value can't be too low:
// 3272 passes, 3273 answers UTL_VERIFY_ABOVE, or becomes 0 in repair mode.
int32_t sys_grad_checksum_chk(void* data, int32_t mode) {
  // The cast to a byte pointer makes 14 a count of bytes, as the language defines no arithmetic on
  // void pointers.
  return UTL_verify_uint16(static_cast<uint8_t*>(data) + 14, 0, 3272, 0, mode);
}

// This and the forwarders below pass data and mode on untouched and return the validator's answer
// as it is, so limits and defaults are changed in the type validator and not here.
int32_t utl_chk_adf_tune(void* data, int32_t mode) { return iop_adf_tune_type_vrfy(data, mode); }

int32_t utl_chk_dme_tune(void* data, int32_t mode) { return iop_dme_tune_type_vrfy(data, mode); }

int32_t utl_chk_snsr_slct_tbl(void* data, int32_t mode) { return iohub_b_sensor_select_tbl_type_vrfy(data, mode); }

int32_t utl_chk_fflow_zero_clamp(void* data, int32_t mode) { return iop_zok_fflow_zero_clamp_type_vrfy(data, mode); }

// The number in this name and the letter in the validator's name follow no common scheme, here and
// in utl_chk_coeff_5. This line is what ties coefficient check 2 to the type ending in c.
int32_t utl_chk_coeff_2(void* data, int32_t mode) { return iop_zok_fuel_cal_c_type_vrfy(data, mode); }

int32_t utl_chk_coeff_5(void* data, int32_t mode) { return iop_zok_fuel_cal_l_type_vrfy(data, mode); }

// Software manifest: 30 entries of a 16-character and an 8-character text after the record's
// own pair of such texts.
int32_t utl_chk_manifest(void* data, int32_t mode) { return iop_manifest_type_vrfy(data, mode); }

int32_t utl_chk_tkoff_thrsh(void* data, int32_t mode) { return mon_tkoff_thrsh_type_vrfy(data, mode); }

int32_t utl_chk_prx_apt_criteria(void* data, int32_t mode) { return prx_apt_criteria_type_vrfy(data, mode); }

int32_t utl_chk_sim_gps_fix(void* data, int32_t mode) { return pvt_fix_type_vrfy(data, mode); }

int32_t utl_chk_trim_crctn(void* data, int32_t mode) { return reg_tag_aileron_trim_crctn_type_vrfy(data, mode); }

int32_t utl_chk_vol_idx(void* data, int32_t mode) { return reg_tag_com1_vol_idx_type_vrfy(data, mode); }

int32_t utl_chk_sim_fail_list(void* data, int32_t mode) { return reg_tag_sim_fail_list_vrfy(data, mode); }

int32_t utl_chk_lru_dir_hsdb(void* data, int32_t mode) { return sys_direct_hsdb_lrus_vrfy(data, mode); }

int32_t utl_chk_grad_horz(void* data, int32_t mode) { return sys_grad_horz_type_vrfy(data, mode); }

int32_t utl_chk_num_ovrspd_thresh(void* data, int32_t mode) { return sys_num_ovrspd_t8_vrfy(data, mode); }

// Destination and takeoff elevation go to two separate validators, so a change to the limits of
// one does not reach the other.
int32_t utl_chk_dest_elevation(void* data, int32_t mode) { return cdp_dest_elevation_type_vrfy(data, mode); }

int32_t utl_chk_takeoff_elevation(void* data, int32_t mode) { return reg_tag_takeoff_elevation_type_vrfy(data, mode); }

int32_t utl_chk_sim_alt(void* data, int32_t mode) { return reg_tag_sim_alt_desired_type_vrfy(data, mode); }

int32_t utl_chk_sim_hdg(void* data, int32_t mode) { return reg_tag_sim_hdg_desired_type_vrfy(data, mode); }

// The name is general, but the limits are those of the bug and reference speed type. Use it for
// another speed only if that type's range fits.
int32_t utl_chk_speed(void* data, int32_t mode) { return sys_bug_ref_speed_type_vrfy(data, mode); }

int32_t utl_chk_sim_vspd(void* data, int32_t mode) { return reg_tag_sim_vspd_desired_type_vrfy(data, mode); }

int32_t utl_chk_sim_fob(void* data, int32_t mode) { return reg_tag_sim_t_fob_desired_type_vrfy(data, mode); }

int32_t utl_chk_sim_fflow(void* data, int32_t mode) { return reg_tag_sim_t_fflow_desired_type_vrfy(data, mode); }

// Judged by the initial remaining fuel type, which the short name does not tell.
int32_t utl_chk_total(void* data, int32_t mode) { return sys_init_fuel_rem_type_vrfy(data, mode); }

int32_t utl_chk_aspd_fltr_tc(void* data, int32_t mode) { return reg_tag_aspd_fltr_tc_hi_type_vrfy(data, mode); }

int32_t utl_chk_vspd_fltr_tc(void* data, int32_t mode) { return reg_tag_vspd_fltr_tc_type_vrfy(data, mode); }

int32_t utl_chk_aspd_fltr_trans(void* data, int32_t mode) { return reg_tag_aspd_fltr_trans_to_hi_type_vrfy(data, mode); }

int32_t utl_chk_stick_lmt(void* data, int32_t mode) { return reg_tag_stick_lmt_ext_as_type_vrfy(data, mode); }

int32_t utl_chk_rud_lmt_map(void* data, int32_t mode) { return sys_rud_lmt_map_type_vrfy(data, mode); }

int32_t utl_chk_rpm_warn_delay(void* data, int32_t mode) { return sys_rpm_warn_delay_type_vrfy(data, mode); }

// The default stands for "no minimum" and lies outside the range on purpose.
int32_t utl_chk_ra_min(void* data, int32_t mode) { return reg_tag_ra_min_type_vrfy(data, mode); }

// Desired date of the simulator (date_type): day, then month, then year.
int32_t utl_chk_sim_date(void* data, int32_t mode) { return date_type_vrfy(data, mode); }

// Desired position of the simulator (posn_type): latitude and longitude in radians.
int32_t utl_chk_sim_posn(void* data, int32_t mode) { return posn_type_vrfy(data, mode); }

// Zero is outside the range, so a zeroed byte fails the check with UTL_VERIFY_BELOW and is
// repaired to 1.
int32_t utl_chk_u8_1_3(void* data, int32_t mode) { return UTL_verify_uint8(data, 1, 3, 1, mode); }

// The m4 in the name is the lower bound -4. The byte is read as signed: 0xFC is -4 and passes,
// 0xFB is -5 and is repaired to 0.
int32_t utl_chk_s8_m4_3(void* data, int32_t mode) { return UTL_verify_sint8(data, -4, 3, 0, mode); }

// The default is 15, inside the range and not at its lower end, so a stored 30 is repaired to 15
// and not cut to 29.
int32_t utl_chk_u8_0_29(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 29, 15, mode); }

// A stored 0 is valid and stays as it is in repair mode; only a value above 15, or default mode,
// brings in the 1.
int32_t utl_chk_u8_0_15(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 15, 1, mode); }

// The 7 bytes include the terminating zero, so the longest text that passes has 6 characters.
// Which characters they are is not judged.
int32_t utl_chk_tstr_7(void* data, int32_t mode) { return UTL_verify_tstr(data, 7, mode); }

int32_t utl_chk_u8_0_10(void* data, int32_t mode) { return UTL_verify_uint8(data, 0, 10, 0, mode); }

// Both ends are allowed. An infinity or NaN is refused as not finite before the bounds are looked
// at, and repair turns it into 0.0, as it does with 1.5.
int32_t utl_chk_float_0_1(void* data, int32_t mode) { return one_float(data, mode, 0.0f, 1.0f, 0.0f); }

}  // extern "C"
