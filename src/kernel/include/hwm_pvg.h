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
// The host ended the run without a power-down (its window closed while the unit ran), after the
// task threads were stopped: what the tasks held open in the zip library is let go.
void HWM_run_ended(void);

// ---- keys and knobs ----
// True when any key bit is set after remapping; keys (three words) may be null.
bool HWM_pvg_read_keys(uint32_t* keys);
// The same keys as the last read fetched them, without reading the host again: for a task that
// only asks whether a key is held, so that its asking neither takes a press from the key scans
// nor steps the knobs or the power key.
bool HWM_pvg_peek_keys(uint32_t* keys);
// True when any of the host's 96 key bits is set (not remapped); false without a host.
bool HWM_pvg_key_pressed(void);
// True when any of the 20 accumulators was non-zero; they are copied to acc (may be null) and cleared.
bool HWM_pvg_read_knobs(int8_t* acc);

// ---- hardware registers and memory regions ----
// The register's value; 0 for an unknown register (fatal report).
int32_t HWM_pvg_read_reg(uint32_t reg);
// ERR_OK; ERR_INVAL beyond the unit's outputs, or outside 7..11 (fatal report).
int32_t HWM_pvg_set_reg(uint32_t reg, uint32_t value);
// The number of output registers this unit has from register 7 on (1, or 5 with 8 to 11).
uint32_t HWM_pvg_out_reg_cnt(void);
// 0 read; 1 unknown (fatal report), missing or off-card; 6 CRC error; 12 not yet checked or busy; else a
// failed read's error code in 16 bits (a short read on present storage is a fatal report).
uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
// Status as HWM_pvg_read_rgn's first four (1 for an unknown region); kind is always 2.
uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind);

// ---- analog inputs ----
// The channel's value; 0 for a channel above 18 (fatal report).
int16_t HWM_pvg_get_frmt_adc(uint32_t channel);
// As HWM_pvg_get_frmt_adc, unformatted.
int16_t HWM_pvg_get_raw_adc(uint32_t channel);

// This display's photocell level in hundredths of a percent: the mean of formatted inputs 0 and
// 1, at most 10000, through the unit model's light curve.
uint32_t hwm_get_photo_lvl(void);

// ---- palette ----
// Palette index of the colour; 0 (reported) when the caller may not allocate or its quota is used up.
uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b);
// 0; an index above 255 or an unwritable byte is a fatal report.
int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);
// ERR_OK freed; ERR_PERM not the caller's entry, a bad index or a caller without a palette group.
int32_t HWM_pvg_unmap_color(uint32_t index);
// The whole palette for the host: 256 colours 0x00RRGGBB.
void HWM_get_palette32(uint32_t* dst);

// ---- analog outputs and backlight ----
// ERR_OK; ERR_INVAL channel above 3 or level above 10000 (not 0xFFFE); ERR_PERM disable outside
// configuration or test mode (each a fatal report).
int32_t HWM_pvg_set_anlg_outp(uint32_t ch, uint32_t level, uint32_t flags);
// The level of an enabled channel, else 0xFFFF (also for a channel above 3, a fatal report).
uint16_t HWM_pvg_get_anlg_outp(uint32_t ch);
// ERR_OK or the registry write's error; ERR_FAULT an unreadable record (fatal report).
int32_t HWM_pvg_dspl_bklt_set_cnfg(const void* cnfg, const void* man, uint32_t unit);
// Reloads this unit's record of the tag; a failed registry read is a fatal report.
void HWM_pvg_dspl_bklt_set_xfill_cnfg(uint32_t tag);

// ---- error log ----
// Error-log sink: takes one 640-byte fault record; ERR_FAULT when it cannot be read, else ERR_OK.
int32_t HWM_pvg_log_err(const void* rec);
}
