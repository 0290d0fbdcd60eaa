// Task-side accessors of the display units and formats kept in registry tags, and of the
// kernel's system variables; the per-display record tags and the display's pixel density.
#pragma once
#include <cstddef>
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
// The position format (below the formats' count, else a fatal report).
void SYS_set_posn_frmt(uint8_t v);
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
// The full engine page is shown (1) or not (0): system variable 59, read back as variable 26.
void SYS_set_engn_pg_full(uint8_t v);
void SYS_set_skey_blt(uint8_t v);

// The further accessors of the system test, configuration and flight-display pages.
void sys_usr_get_titles(uint16_t* group_text_id, char* page_title);   // page_title: 40 bytes
uint8_t SYS_get_afd_on(void);
uint8_t SYS_get_engn_on(void);
uint8_t SYS_get_init_done(void);
uint8_t SYS_get_inset_on(void);
uint8_t sys_usr_get_var22(void);
uint8_t SYS_get_mngr_strt_frst(void);
uint8_t SYS_get_pwrp_status(void);
uint32_t sys_usr_get_var31(void);
uint8_t SYS_get_skey_blt(void);
void sys_usr_set_var42(float v);
void sys_usr_set_var43(uint32_t v);
void sys_usr_set_var44(uint32_t v);
void SYS_set_diag_mode(uint32_t v);
// A state above 3 is a fatal report and nothing is written.
void SYS_set_gps_state(uint8_t state);
void SYS_set_inset_on(uint8_t v);
void SYS_set_lrus_present(uint32_t bits);
void SYS_set_mngr_strt_frst(uint8_t v);
void SYS_set_mode(uint8_t mode);
void SYS_set_pwrp_status(uint8_t v);
void SYS_set_state(uint8_t v);
void SYS_set_this_lru(uint32_t bits);
// A code above 46 is a fatal report; else tag 3005 is written and the redrawing tasks are told.
void SYS_set_pres_units(uint8_t code);
// GPS state 2 in demo mode, else 1.
void sys_usr_rst_gps_state(void);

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

// ---- speed bugs of the airframe configuration cache ----
enum : uint32_t {
  SYS_BUG_CNT = 30,
  SYS_BUG_CACHE_OFST = 1688,   // first record in the cache
  SYS_BUG_ABBR_SIZE = 8,
  SYS_BUG_NAME_SIZE = 12,
};
struct SYS_bug_type {
  uint32_t abbr_color;
  uint32_t graphic;
  uint32_t graphic_color;
  float dflt_speed;
  float max_speed;
  float min_speed;
  uint32_t page_flags;
  uint32_t general_flags;
  char abbr[SYS_BUG_ABBR_SIZE];
  char name[SYS_BUG_NAME_SIZE];
  uint8_t reserved[16];
};
static_assert(sizeof(SYS_bug_type) == 68);
static_assert(offsetof(SYS_bug_type, dflt_speed) == 12 && offsetof(SYS_bug_type, general_flags) == 28);
static_assert(offsetof(SYS_bug_type, abbr) == 32 && offsetof(SYS_bug_type, name) == 40 &&
              offsetof(SYS_bug_type, reserved) == 52);

extern "C" {
// Copies record i; true when its name or abbreviation is not empty. An index past the table (or
// no loaded cache) clears out and answers false.
bool sys_get_bug(uint32_t i, SYS_bug_type* out);
// Clears out; the first record whose name equals name exactly is copied (true).
bool sys_find_bug(const char* name, SYS_bug_type* out);
}
