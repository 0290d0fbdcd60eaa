// Hardware services of the kernel: what task libraries and the host call for boot and power,
// keys and knobs, hardware registers and memory regions, analog inputs, the palette, analog
// outputs and backlight, and the error log.
#pragma once
#include <cstdint>

extern "C" {
// ---- boot and power (host-facing) ----
// The host's boot thread calls this once the power key is pressed.
void HWM_boot(void);
// The host's power-down notice: the kernel shows its power-down message and stops the unit.
void HWM_pwrdn_msg(void);

// ---- keys and knobs ----
bool HWM_pvg_read_keys(uint32_t* keys);           // three words
bool HWM_pvg_key_pressed(void);
bool HWM_pvg_read_knobs(int8_t* acc);             // 20 bytes, cleared when read

// ---- hardware registers and memory regions ----
int32_t HWM_pvg_read_reg(uint32_t reg);
int32_t HWM_pvg_set_reg(uint32_t reg, uint32_t value);
uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind);

// ---- analog inputs ----
int16_t HWM_pvg_get_frmt_adc(uint32_t channel);
int16_t HWM_pvg_get_raw_adc(uint32_t channel);

// ---- palette ----
uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b);
int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);
int32_t HWM_pvg_unmap_color(uint32_t index);
// The whole palette for the host: 256 colours 0x00RRGGBB.
void HWM_get_palette32(uint32_t* dst);

// ---- analog outputs and backlight ----
int32_t HWM_pvg_set_anlg_outp(uint32_t ch, uint32_t level, uint32_t flags);
uint16_t HWM_pvg_get_anlg_outp(uint32_t ch);
int32_t HWM_pvg_dspl_bklt_set_cnfg(const void* cnfg, const void* man, uint32_t unit);
void HWM_pvg_dspl_bklt_set_xfill_cnfg(uint32_t tag);

// ---- error log ----
// Error-log sink: takes one 640-byte fault record; -12 when it cannot be read, else 0.
int32_t HWM_pvg_log_err(const void* rec);
}
