// Validators of the registry records that the kernel holds. Each record's field checks are a
// table run in order; entries of repeated sub-records are run one after the other.
#include "reg_vrfy.h"

#include <bit>
#include <iterator>

namespace {

constexpr float INVAL_F = 9.9e24f;   // the "no value" marker of real numbers
constexpr float NONE_F = 1e25f;

enum fld_kind : uint8_t { K_FLAG, K_U8, K_S8, K_U16, K_S32, K_U32, K_F32, K_F64, K_SUB };

// One field check. Integer bounds are held as they are; real bounds of 32-bit fields are held
// as floats so that the limits are the floats nearest to the constants.
struct fld {
  uint16_t off;
  fld_kind kind;
  int64_t lo, hi, dflt;     // integer kinds
  float flo, fhi, fdflt;    // K_F32
  double dlo, dhi, ddflt;   // K_F64
  utl_chk_fn fn;            // K_SUB
};

constexpr fld FLAG(uint16_t off, uint8_t d) { return {off, K_FLAG, 0, 1, d, 0, 0, 0, 0, 0, 0, nullptr}; }
constexpr fld U8(uint16_t off, uint8_t lo, uint8_t hi, uint8_t d) {
  return {off, K_U8, lo, hi, d, 0, 0, 0, 0, 0, 0, nullptr};
}
constexpr fld S32(uint16_t off, int32_t lo, int32_t hi, int32_t d) {
  return {off, K_S32, lo, hi, d, 0, 0, 0, 0, 0, 0, nullptr};
}
constexpr fld U32(uint16_t off, uint32_t lo, uint32_t hi, uint32_t d) {
  return {off, K_U32, lo, hi, d, 0, 0, 0, 0, 0, 0, nullptr};
}
constexpr fld F32(uint16_t off, float lo, float hi, float d) {
  return {off, K_F32, 0, 0, 0, lo, hi, d, 0, 0, 0, nullptr};
}
constexpr fld F64(uint16_t off, double lo, double hi, double d) {
  return {off, K_F64, 0, 0, 0, 0, 0, 0, lo, hi, d, nullptr};
}
constexpr fld SUB(uint16_t off, utl_chk_fn fn) { return {off, K_SUB, 0, 0, 0, 0, 0, 0, 0, 0, 0, fn}; }

int32_t check_one(uint8_t* p, const fld& f, int32_t mode) {
  switch (f.kind) {
    case K_FLAG: return UTL_verify_boolean(p, static_cast<uint8_t>(f.dflt), mode);
    case K_U8:
      return UTL_verify_uint8(p, static_cast<uint8_t>(f.lo), static_cast<uint8_t>(f.hi), static_cast<uint8_t>(f.dflt),
                              mode);
    case K_S8:
      return UTL_verify_sint8(p, static_cast<int8_t>(f.lo), static_cast<int8_t>(f.hi), static_cast<int8_t>(f.dflt),
                              mode);
    case K_U16:
      return UTL_verify_uint16(p, static_cast<uint16_t>(f.lo), static_cast<uint16_t>(f.hi),
                               static_cast<uint16_t>(f.dflt), mode);
    case K_S32:
      return UTL_verify_sint32(p, static_cast<int32_t>(f.lo), static_cast<int32_t>(f.hi), static_cast<int32_t>(f.dflt),
                               mode);
    case K_U32:
      return UTL_verify_uint32(p, static_cast<uint32_t>(f.lo), static_cast<uint32_t>(f.hi),
                               static_cast<uint32_t>(f.dflt), mode);
    case K_F32: return UTL_verify_float(p, f.flo, f.fhi, std::bit_cast<uint32_t>(f.fdflt), mode);
    case K_F64: return UTL_verify_double(p, f.dlo, f.dhi, std::bit_cast<uint64_t>(f.ddflt), mode);
    case K_SUB: return f.fn(p, mode);
  }
  return UTL_VERIFY_BAD_MODE;
}

// Runs the checks of one record (or one entry at base) in order. In modes 0 and 1 the first
// answer other than 0 ends the run; in mode 2 every field is set and the last answer stands.
struct run {
  uint8_t* d;
  int32_t mode;
  int32_t r = UTL_VERIFY_OK;

  run(void* data, int32_t m) : d(static_cast<uint8_t*>(data)), mode(m) {}

  template <size_t N>
  bool fields(const fld (&t)[N], uint32_t base = 0) {
    for (const fld& f : t) {
      r = check_one(d + base + f.off, f, mode);
      if (r != UTL_VERIFY_OK && mode != UTL_VERIFY_DEFAULT) return false;
    }
    return true;
  }
};

template <size_t N>
int32_t run_fields(void* data, int32_t mode, const fld (&t)[N]) {
  run c(data, mode);
  c.fields(t);
  return c.r;
}

// ----- record tables, in check order --------------------------------------------------------


const fld SPH_DEF[] = {
    F32(16, -NONE_F, NONE_F, 0.0f), F32(12, -NONE_F, NONE_F, 0.0f), F32(8, -NONE_F, NONE_F, 0.0f),
    F32(4, -NONE_F, NONE_F, 0.0f),  F32(0, -NONE_F, NONE_F, 0.0f),
};





const fld CDP_CNFG[] = {
    SUB(19, reg_chk_u8_0_6),  SUB(20, reg_chk_u8_0_6), SUB(12, utl_chk_s8_m4_3), FLAG(21, 0), FLAG(22, 0),
    SUB(17, reg_chk_u8_0_1),  FLAG(9, 0),              FLAG(0, 0),               FLAG(1, 0),  FLAG(2, 0),
    SUB(13, utl_chk_u8_0_29), FLAG(11, 0),             FLAG(4, 0),               FLAG(3, 0),  FLAG(14, 0),
    FLAG(5, 0),               FLAG(7, 0),              SUB(24, reg_chk_u8_0_4),  FLAG(6, 0),  FLAG(8, 0),
    SUB(23, reg_chk_u8_0_4),  FLAG(10, 0),
};
static_assert(std::size(CDP_CNFG) == 22);

// Airframe feature table.
const fld SYS_AF_FTR_TBL[] = {
    SUB(88, reg_chk_u8_0_5),
    SUB(18, reg_chk_u8_0_5),
    U8(40, 0, 2, 0),
    FLAG(80, 0),
    F32(36, -INVAL_F, INVAL_F, 60.96074f),
    FLAG(31, 1),
    F32(32, -INVAL_F, INVAL_F, 304.8037f),
    FLAG(104, 0),
    SUB(0, reg_chk_u8_0_1_on),
    FLAG(26, 1),
    SUB(110, utl_chk_u8_1_3),
    FLAG(114, 1),
    FLAG(48, 0),
    FLAG(7, 1),
    U8(112, 0, 2, 2),
    FLAG(47, 0),
    U8(3, 0, 47, 31),
    U8(4, 0, 47, 31),
    U8(5, 0, 3, 0),
    U8(6, 0, 47, 31),
    U8(106, 0, 47, 31),
    FLAG(41, 1),
    FLAG(100, 0),
    F32(84, -NONE_F, NONE_F, NONE_F),
    FLAG(49, 0),
    FLAG(153, 0),
    FLAG(155, 0),
    FLAG(147, 0),
    FLAG(118, 0),
    FLAG(156, 1),
    FLAG(22, 1),
    SUB(21, reg_chk_u8_0_14),
    FLAG(8, 1),
    FLAG(150, 0),
    U8(108, 0, 47, 31),
    U8(159, 0, 47, 31),
    U8(29, 0, 47, 31),
    U8(28, 0, 47, 31),
    U8(30, 0, 47, 31),
    U8(113, 0, 47, 31),
    U8(27, 0, 47, 31),
    U8(109, 0, 47, 31),
    U8(149, 0, 47, 31),
    FLAG(9, 1),
    FLAG(10, 1),
    FLAG(11, 1),
    FLAG(13, 1),
    FLAG(12, 1),
    F32(92, -INVAL_F, INVAL_F, 0.0f),
    FLAG(89, 0),
    SUB(117, utl_chk_u8_0_15),
    FLAG(151, 0),
    FLAG(148, 0),
    F32(136, -INVAL_F, INVAL_F, 400.0f),
    F32(132, -INVAL_F, INVAL_F, 200.0f),
    U8(160, 0, 2, 0),
    F32(120, -INVAL_F, INVAL_F, 48.0f),
    F32(124, -INVAL_F, INVAL_F, 60.0f),
    F32(128, -INVAL_F, INVAL_F, 40.0f),
    FLAG(111, 0),
    FLAG(14, 1),
    FLAG(15, 1),
    FLAG(16, 1),
    FLAG(17, 1),
    FLAG(25, 1),
    SUB(158, reg_chk_u8_0_5),
    FLAG(154, 0),
    SUB(161, reg_chk_u8_0_5),
    SUB(116, reg_chk_u8_0_1),
    FLAG(115, 0),
    FLAG(1, 1),
    FLAG(141, 0),
    SUB(107, reg_chk_u8_0_5),
    FLAG(140, 0),
    SUB(2, reg_chk_u8_0_19),
    SUB(142, reg_chk_u8_0_1),
    U8(157, 0, 2, 0),
    SUB(45, reg_chk_u8_0_1),
    U8(81, 0, 2, 1),
    SUB(23, reg_chk_u8_0_1),
    U8(20, 0, 2, 0),
    FLAG(152, 0),
    FLAG(19, 1),
    FLAG(46, 1),
    FLAG(105, 1),
};
static_assert(std::size(SYS_AF_FTR_TBL) == 85);

}  // namespace

// The type validators of the type catalogue that these former checks of their own now forward to.
extern "C" {
int32_t adb_dtm_data_type_vrfy(void* data, int32_t mode);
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
int32_t reg_chk_sph_def(void* data, int32_t mode) { return run_fields(data, mode, SPH_DEF); }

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

int32_t reg_vrfy_sys_af_ftr_tbl(void* data, int32_t mode) { return run_fields(data, mode, SYS_AF_FTR_TBL); }

}  // extern "C"
