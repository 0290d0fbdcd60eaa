// The display hardware's colour palette (hwm_dspl_prj) and its analog outputs with the
// automatic backlight control and the lamp-current regulation (hwm_dspl_adj).
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  HWM_PAL_CNT = 256,
  HWM_PAL_FREE = 255,              // owner of a free palette entry
  HWM_ANLG_OUTP_CNT = 4,
  HWM_ANLG_OUTP_MAX = 10000,       // hundredths of a percent
  HWM_ANLG_OUTP_MIN = 14,          // lowest level outside configuration and test mode
  HWM_ANLG_OUTP_ENBL_ONLY = 0xFFFE,
  HWM_ANLG_OUTP_OFF = 0xFFFF,      // read back for a disabled channel
  HWM_PAL_SMPHR = 81,              // kernel semaphore held while an entry is freed
};

// Channels of the analog outputs.
enum : uint32_t {
  HWM_ANLG_DSPL_BKLT = 0,
  HWM_ANLG_AUX = 1,
  HWM_ANLG_LAMP_DRIVE = 2,
  HWM_ANLG_KEY_BKLT = 3,
};

// Flags of HWM_pvg_set_anlg_outp.
enum : uint32_t {
  HWM_ANLG_FLAG_ENBL = 0x1,
  HWM_ANLG_FLAG_DSBL = 0x2,        // configuration or test mode only
  HWM_ANLG_FLAG_NO_OFST = 0x4,     // channel 0 without the lamp's level offset
};

// Manual-record modes.
enum : uint8_t {
  HWM_BKLT_MODE_AUTO = 0,
  HWM_BKLT_MODE_MANUAL = 1,
  HWM_BKLT_MODE_UNINIT = 2,        // 2 or more in the display entry: never stored
};

#pragma pack(push, 1)
struct HWM_dspl_curve_crd_type {
  uint8_t in;    // percent
  uint8_t out;   // percent
};

// One output's curves.
struct HWM_dspl_bklt_curve_type {
  uint16_t min_lvl;                      // hundredths of a percent
  HWM_dspl_curve_crd_type dimmer[4];
  uint8_t tconst;                        // response 0..9
  uint8_t src;                           // 0 photocell only, 1..8 a dimmer input
  HWM_dspl_curve_crd_type photo[4];
  int16_t thrsh;                         // dimmer input below it: the photocell curve
  uint8_t spare[2];
};

// Display backlight (channel 0), then key backlight (channel 3).
struct HWM_dspl_bklt_cnfg_type {
  HWM_dspl_bklt_curve_type curve[2];
};

struct HWM_dspl_bklt_lvl_entry_type {
  uint16_t lvl;
  uint8_t mode;
  uint8_t spare;
};

// The manual backlight record: display entry, then keys.
struct HWM_dspl_bklt_ram_cnfg_type {
  HWM_dspl_bklt_lvl_entry_type entry[2];
};
#pragma pack(pop)
static_assert(sizeof(HWM_dspl_bklt_curve_type) == 24);
static_assert(offsetof(HWM_dspl_bklt_curve_type, dimmer) == 2);
static_assert(offsetof(HWM_dspl_bklt_curve_type, tconst) == 10);
static_assert(offsetof(HWM_dspl_bklt_curve_type, src) == 11);
static_assert(offsetof(HWM_dspl_bklt_curve_type, photo) == 12);
static_assert(offsetof(HWM_dspl_bklt_curve_type, thrsh) == 20);
static_assert(sizeof(HWM_dspl_bklt_cnfg_type) == 48);
static_assert(sizeof(HWM_dspl_bklt_ram_cnfg_type) == 8);
static_assert(offsetof(HWM_dspl_bklt_ram_cnfg_type, entry[1].mode) == 6);

// State of the lamp-current regulation.
struct hwm_lamp_state {
  uint8_t phase;          // 0..5
  int32_t drive;
  int32_t warm;           // warm-up count
  uint32_t retries;
  bool lit;               // the lamp has been seen lit
};

extern "C" {
// ---- palette (hwm_dspl_prj) ----
uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b);
int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b);
int32_t HWM_pvg_unmap_color(uint32_t index);
void HWM_get_palette32(uint32_t* dst);                 // 256 colours 0x00RRGGBB
// Boot: clears the palette, sets the group quotas and allocates the built-in colours as task 0.
void hwm_pal_reset(void);
uint32_t hwm_pal_used(void);                           // entries allocated
uint8_t hwm_pal_owner(uint32_t index);

// ---- analog outputs and backlight (hwm_dspl_adj) ----
int32_t HWM_pvg_set_anlg_outp(uint32_t ch, uint32_t level, uint32_t flags);
uint16_t HWM_pvg_get_anlg_outp(uint32_t ch);
int32_t HWM_pvg_dspl_bklt_set_cnfg(const void* cnfg, const void* man, uint32_t unit);
void HWM_pvg_dspl_bklt_set_xfill_cnfg(uint32_t tag);
// Limit of a channel (temperature and voltage monitors).
void hwm_anlg_outp_set_lmt(uint32_t ch, uint32_t limit);
// Power monitor: clears the shared enable of channels 0 and 1 with interrupts disabled.
void hwm_anlg_outp_off(void);
// Device initialisation: the display-adjust state (channel records, control state).
void hwm_disp_adj_init(void);
// Device initialisation: palette and analog outputs.
void hwm_pal_init(void);
// The light level of the photocells: mean of formatted analog inputs 0 and 1, at most 10000,
// through the unit model's light curve.
uint32_t hwm_light_level(void);
// The backlight control cycle (task 25, every fourth 25 ms period).
void hwm_disp_adjust(void);

// Read-back for the monitors and tests.
const HWM_dspl_bklt_cnfg_type* hwm_bklt_cnfg(void);
const HWM_dspl_bklt_ram_cnfg_type* hwm_bklt_man(void);
const hwm_lamp_state* hwm_lamp(void);
uint16_t hwm_anlg_outp_lmt(uint32_t ch);
bool hwm_bklt_cnfg_invalid(void);
// The stored record tags of a unit bit (0 or 1: this display).
uint32_t hwm_bklt_cnfg_tag(uint32_t unit);
uint32_t hwm_bklt_man_tag(uint32_t unit);
void hwm_bklt_dflt_cnfg(HWM_dspl_bklt_cnfg_type* out);
}
