// Task-side accessors of the display units and formats kept in registry tags, and of the
// kernel's system variables; the per-display record tags and the display's pixel density.
#pragma once
#include <cstdint>

#include "sys_pvg.h"
#include "utl.h"

extern "C" {
// The system-variable service between the kernel entry and exit calls; an index of 70 or more or
// a null pointer is a fatal report.
int32_t sys_usr_var_ctrl(uint32_t idx, void* p);
bool sys_usr_is_booting(uint32_t ms);
int32_t sys_usr_actvte_pilot_prof(const char* path, uint32_t flag);

// Unit and format getters (a missing or bad tag yields and stores the default).
uint8_t SYS_get_alt_units(void);
uint8_t SYS_get_dist_units(void);
uint8_t SYS_get_fflow_units(void);
uint8_t SYS_get_fuel_units(void);
uint8_t SYS_get_pres_units(void);
uint8_t SYS_get_speed_units(void);
uint8_t SYS_get_temp_units(void);
uint8_t SYS_get_time_frmt(void);
uint8_t SYS_get_vspd_units(void);
uint8_t SYS_get_posn_frmt(void);
uint8_t SYS_get_time_dspl(void);
uint8_t SYS_get_wt_units(void);
uint8_t SYS_get_fuel_type(void);
uint8_t SYS_get_man_pres_units(void);

// Unit and format setters: a value above the limit is a fatal report; else the tag is written and
// the redrawing tasks are told.
void SYS_set_alt_units(uint8_t v);
void SYS_set_dist_units(uint8_t v);
void SYS_set_fflow_units(uint8_t v);
void SYS_set_fuel_units(uint8_t v);
void SYS_set_speed_units(uint8_t v);
void SYS_set_temp_units(uint8_t v);
void SYS_set_time_dspl(uint8_t v);
void SYS_set_time_frmt(uint8_t v);
void SYS_set_vspd_units(uint8_t v);
void SYS_set_wt_units(uint8_t v);
void SYS_set_fuel_type(uint8_t v);
void SYS_set_utc_time_ofst(int32_t v);
void sys_usr_ntfy_units(void);

// System variables.
uint8_t SYS_get_adb_sts(void);
float SYS_get_alt_crctn(void);
uint8_t sys_usr_get_var7(void);
uint8_t sys_usr_get_var8(void);
uint8_t SYS_diag_enbl(void);
uint8_t SYS_get_dspl_size(void);
uint8_t sys_usr_reg_bkup_enbl(void);
uint32_t sys_usr_get_var16(uint32_t* out);
float SYS_get_geo_ecc_2(void);
float SYS_get_geo_flat(void);
float SYS_get_geo_smax(void);
uint8_t SYS_get_gps_state(void);
uint32_t SYS_get_lrus_present(void);
uint8_t SYS_get_mode(void);
uint8_t sys_usr_get_var29_keys(void);
uint8_t SYS_get_state(void);
uint32_t SYS_get_this_lru(void);
uint8_t sys_usr_get_var36(void);
void sys_usr_get_var37(uint8_t* rec);
void sys_usr_set_title_vars(uint16_t text_id, const char* title);
void sys_usr_set_var40(uint8_t v);
void SYS_set_afd_on(uint8_t v);
void SYS_set_geo_ecc_2(float v);
void SYS_set_geo_flat(float v);
void SYS_set_geo_smax(float v);
void SYS_set_init_done(uint8_t v);
void sys_usr_set_var59(uint8_t v);
void SYS_set_skey_blt(uint8_t v);

bool sys_usr_is_lru_key_enbl(void);
// The short name of a unit of the bus ("PFD1", "MFD1", ...; "KVR?" for the bits 0x10..0x80,
// "NA" for others), 0 = this display, cut to size; UTL_strncpy's result.
int32_t sys_usr_get_lru_name(uint32_t lru, char* buf, int32_t size);
bool sys_usr_skey_hl_enbl(void);

// The local time of day and date (the UTC offset added when the time format is 1); the validity,
// the output written only when valid.
uint8_t SYS_get_time(utl_tod_type* out);
uint8_t SYS_get_date(date_type* out);

// Per-display records (key: LRU bit, 0 = this display).
uint32_t sys_usr_lru_rec8_tag(uint32_t lru);
uint32_t sys_usr_lru_rec48_tag(uint32_t lru);
int32_t sys_usr_read_lru_recs(void* rec48, void* rec8, uint32_t lru);

// Pixels per inch of this display, the same for x and y.
struct cdp_ppi {
  int32_t x;
  int32_t y;
};
cdp_ppi cdp_get_dspl_ppi(void);
}
