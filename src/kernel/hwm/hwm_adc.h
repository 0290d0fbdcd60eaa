// The display unit's small devices: the analog-input converter and its scan (hwm_adc), the
// address windows of the Ethernet device (hwm_atu), the data-card slots (hwm_card), the health
// monitor (hwm_hlth) and the hardware tests the kernel self-tests start (hwm_usr_test).
#pragma once
#include <cstdint>

enum : uint32_t {
  HWM_ADC_CHNL_CNT = 19,     // channels 0..18
  HWM_ADC_NONE = 19,         // "no channel" in a converter pipeline
  HWM_ADC_SCAN_CNT = 18,
};

extern "C" {
// ---- analog inputs (hwm_adc) ----
int16_t HWM_pvg_get_frmt_adc(uint32_t channel);
int16_t HWM_pvg_get_raw_adc(uint32_t channel);
int16_t hwm_adc_supply_lvl(void);                 // larger of formatted channels 6 and 7
bool hwm_adc_supply_low(void);                    // that level below 851
void hwm_anlg_in_scan(void);                      // one 2 ms scan step (power monitor)
void hwm_anlg_in_reset(void);                     // boot: tables, countdowns, pipelines
void hwm_anlg_in_init(void);                      // boot: multiplexer group 0
uint32_t hwm_adc_low_time(void);                  // kernel time the supply first fell to 850 (0 = never)
uint32_t hwm_adc_conv_cnt(void);

// ---- address windows (hwm_atu) ----
int32_t hwm_atu_setup_a(uint32_t first, uint32_t second, uint32_t size);
int32_t hwm_atu_setup_b(uint32_t first, uint32_t second, uint32_t size);

// ---- data-card slots (hwm_card) ----
bool hwm_card_present(uint32_t slot);
int32_t hwm_card_reopen(uint32_t slot);
int32_t hwm_card_mount(uint32_t slot);
void hwm_card_poll(void);
void hwm_card_det_init(void);
uint8_t hwm_card_state(uint32_t slot);
bool hwm_card_mounted(uint32_t slot);

// ---- health monitor (hwm_hlth) ----
void hwm_hlth_init(void);
void hwm_hlth_step(void);
int8_t hwm_hlth_temp(void);                       // whole degrees; -127 invalid
// Lifetime data-bus statistics (107 words) merged with new ones.
void hwm_hlth_hsdb_merge(uint32_t* life, const uint32_t* now);

// ---- range checks of device records (hwm_vrfy); the date and position records use
// utl_chk_sim_date and utl_chk_sim_posn ----
int32_t hwm_chk_sel(void* data, int32_t mode);         // byte 0..3, default 0
int32_t hwm_chk_tstr_16(void* data, int32_t mode);
int32_t hwm_chk_tstr_8(void* data, int32_t mode);
int32_t hwm_chk_tstr_pair(void* data, int32_t mode);   // text of 16, then text of 8 at 16
int32_t hwm_chk_3_float(void* data, int32_t mode);     // floats at 0, 4, 8 in -1e25..1e25

// ---- hardware tests (hwm_usr_test) ----
int32_t hwm_usr_test(const void* test);           // {kind byte, parameter byte or u16, ...}
}
