// Validators of the registry records that the kernel holds. Every validator takes the record
// and a mode: 0 check, 1 check and repair, 2 set the defaults, any other mode -4. The fields are
// checked in a fixed order; in modes 0 and 1 the first field whose check does not answer 0 ends
// the run with that answer (in mode 1 only that field has been repaired); mode 2 sets every
// field and answers the last field's result (1).
#pragma once
#include <cstddef>
#include <cstdint>

#include "utl.h"

// Backlight setting of one display: two of these entries, at 0 and 4.
struct reg_bklt_entry_type {
  uint16_t level;   // 0..10000, default 5000
  uint8_t mode;     // 0..1, default 0
  uint8_t spare;
};
static_assert(sizeof(reg_bklt_entry_type) == 4);
static_assert(offsetof(reg_bklt_entry_type, level) == 0);
static_assert(offsetof(reg_bklt_entry_type, mode) == 2);

struct reg_bklt_type {
  reg_bklt_entry_type entry[2];
};
static_assert(sizeof(reg_bklt_type) == 8);
static_assert(offsetof(reg_bklt_type, entry[1]) == 4);

// Tick interval of an engine gauge: two floats, the one at 4 checked first.
struct reg_tick_int_type {
  float lo;   // 0..500000, default 0
  float hi;   // 0..500000, default 0
};
static_assert(sizeof(reg_tick_int_type) == 8);
static_assert(offsetof(reg_tick_int_type, hi) == 4);

// One tick of the initial fuel quantity gauge.
struct reg_fuel_tick_type {
  float qty;       // 0..310000, default 0
  float frac;      // 0..1, default 0
  char label[7];   // terminated text
  uint8_t spare;
};
static_assert(sizeof(reg_fuel_tick_type) == 16);
static_assert(offsetof(reg_fuel_tick_type, frac) == 4);
static_assert(offsetof(reg_fuel_tick_type, label) == 8);

enum : uint32_t { REG_FUEL_TICK_CNT = 10 };

struct reg_init_fuel_ticks_type {
  uint8_t count;   // 0..10, default 0
  uint8_t spare[3];
  float full;      // 0..310000, default 0
  reg_fuel_tick_type tick[REG_FUEL_TICK_CNT];
};
static_assert(sizeof(reg_init_fuel_ticks_type) == 168);
static_assert(offsetof(reg_init_fuel_ticks_type, full) == 4);
static_assert(offsetof(reg_init_fuel_ticks_type, tick) == 8);
static_assert(offsetof(reg_init_fuel_ticks_type, tick[9]) == 152);

// Integrity limits of the simulated SBAS receiver.
struct reg_sim_waas_integ_type {
  float hpl;       // -9999.999..100000, default 15
  float vpl;       // same range, default 8
  float hfom;      // same range, default 10
  uint8_t active;  // flag, default 0
  uint8_t spare[3];
};
static_assert(sizeof(reg_sim_waas_integ_type) == 16);
static_assert(offsetof(reg_sim_waas_integ_type, vpl) == 4);
static_assert(offsetof(reg_sim_waas_integ_type, hfom) == 8);
static_assert(offsetof(reg_sim_waas_integ_type, active) == 12);

extern "C" {
// Record validators, with the registry tags that carry them.
int32_t reg_vrfy_adb_dtm_data(void* data, int32_t mode);           // reg_tag_adb_dtm_data
// reg_tag_eis_pg_mode, reg_tag_sim_fail_grp, reg_tag_fuel_type, reg_tag_wind_optn_1..3 and
// their backups: byte 0..4, default 0.
int32_t reg_vrfy_eis_pg_mode(void* data, int32_t mode);
int32_t reg_vrfy_units(void* data, int32_t mode);                  // reg_tag_alt/dist/speed/vspd_units
int32_t reg_vrfy_baro_alrt_alt(void* data, int32_t mode);          // reg_tag_baro_alrt_alt
int32_t reg_vrfy_baro_min(void* data, int32_t mode);               // reg_tag_baro_min
int32_t reg_vrfy_dest_elevation(void* data, int32_t mode);         // reg_tag_dest_elevation
int32_t reg_vrfy_baro_save(void* data, int32_t mode);              // reg_tag_baro_save
int32_t reg_vrfy_mfd_cnfg_fld(void* data, int32_t mode);           // reg_tag_mfd_cnfg_fld_1..4
int32_t reg_vrfy_actv_freq_com(void* data, int32_t mode);          // reg_tag_actv_freq_com_1, 2
int32_t reg_vrfy_stby_freq_com(void* data, int32_t mode);          // reg_tag_stby_freq_com_1, 2
int32_t reg_vrfy_actv_freq_nav(void* data, int32_t mode);          // reg_tag_actv_freq_nav_1, 2
int32_t reg_vrfy_stby_freq_nav(void* data, int32_t mode);          // reg_tag_stby_freq_nav_1, 2
int32_t reg_vrfy_time_dspl(void* data, int32_t mode);              // reg_tag_time_dspl
int32_t reg_vrfy_time_frmt(void* data, int32_t mode);              // reg_tag_time_frmt
int32_t reg_vrfy_time_ofst(void* data, int32_t mode);              // reg_tag_time_ofst
int32_t reg_vrfy_wght_plan_cargo(void* data, int32_t mode);        // reg_tag_wght_plan_cargo
int32_t reg_vrfy_wght_plan_fuel_cnfrmd(void* data, int32_t mode);  // reg_tag_wght_plan_fuel_cnfrmd
int32_t reg_vrfy_wght_plan_num_pass(void* data, int32_t mode);     // reg_tag_wght_plan_num_pass
int32_t reg_vrfy_trip_fuel_used(void* data, int32_t mode);         // reg_tag_trip_fuel_used, _1.._3
int32_t reg_vrfy_sim_tow(void* data, int32_t mode);                // reg_tag_sim_tow
int32_t reg_vrfy_sim_trk_man_mode(void* data, int32_t mode);       // reg_tag_sim_trk_man_mode
int32_t reg_vrfy_sim_waas_integ(void* data, int32_t mode);         // reg_tag_sim_waas_integ
int32_t reg_vrfy_bklt(void* data, int32_t mode);                   // reg_tag_bklt_pfd_1, _mfd_1, _pfd_2
int32_t reg_vrfy_tick_int_gauge(void* data, int32_t mode);         // reg_tag_(bkup_)tick_int_gauge0..19
int32_t reg_vrfy_init_fuel_ticks(void* data, int32_t mode);        // reg_tag_(bkup_)init_fuel_ticks
int32_t reg_vrfy_cdp_cnfg(void* data, int32_t mode);               // reg_tag_cdp_pfd1_cnfg, _pfd2_cnfg
int32_t reg_vrfy_sys_af_ftr_tbl(void* data, int32_t mode);         // reg_tag_(bkup_)sys_af_ftr_tbl

// Sub-record validators that the record validators share.
int32_t reg_chk_u8_0_6(void* data, int32_t mode);       // byte 0..6, default 0
int32_t reg_chk_u8_0_1(void* data, int32_t mode);       // byte 0..1, default 0
int32_t reg_chk_u8_0_5(void* data, int32_t mode);       // byte 0..5, default 0
int32_t reg_chk_u8_0_1_on(void* data, int32_t mode);    // byte 0..1, default 1
int32_t reg_chk_u8_0_19(void* data, int32_t mode);      // byte 0..19, default 14
int32_t reg_chk_u8_0_14(void* data, int32_t mode);      // byte 0..14, default 0
int32_t reg_chk_u8_0_4(void* data, int32_t mode);       // byte 0..4, default 0
int32_t reg_chk_u16_0_10000(void* data, int32_t mode);  // half 0..10000, default 5000
// Sphere definition of a map datum: five floats -1e25..1e25, default 0, from the last to the
// first.
int32_t reg_chk_sph_def(void* data, int32_t mode);
}
