// The hardware manager's kernel side: boot and power, the device table, the host-file block
// devices, keys and knobs, unit-model helpers, hardware registers and memory regions, the
// palette, analog outputs and backlight, analog inputs, the error log and the boot console.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fil_krnl.h"
#include "hwm_pvg.h"
#include "utl_rpt.h"

extern "C" {
// ---- boot and power (hwm_pwrp_prj, hwm_pwrdn) ----
void hwm_pwrdn(uint32_t fatal);                   // power-down; does not return on a task thread
void hwm_halt_msg(const char* text);              // console message, then power-down
uint32_t hwm_boot_state(void);
// The boot's device initialisation sequence: the serial ports before the first console
// message, so that it reaches serial port 0 as well.
void hwm_dev_init_seq(void);
// Power monitor and operating-time steps (run by tasks 25 and 23).
void hwm_pwr_mon_step(uint32_t flags);
void hwm_op_time_step(void);
// The power monitor's settings from the airframe (integrity task): armed (the display is
// switched off through a dip), the hold-up time in ms and the service alert's enable.
void hwm_pwr_mon_arm(bool armed);
void hwm_pwr_mon_set_hold(uint32_t ms, bool srvc_alrt);
// The monitor's state for the tests: glitches counted, capacitor-test state (255 none, 1 armed,
// 0 passed), hold-up time and the armed flag.
uint8_t hwm_pwr_mon_glitches(void);
uint8_t hwm_pwr_mon_test_state(void);
uint32_t hwm_pwr_mon_hold(void);
bool hwm_pwr_mon_armed(void);
// Device start (integrity task, once): the device, socket and data-bus tasks, then the host's
// request task.
void hwm_dev_start(void);
// Task 23 "hwm_bkgd": the periodic device housekeeping once the registry is ready.
void hwm_bkgd_main(void);

// ---- keys and knobs (hwm_main) ----
void hwm_keys_init(void);                         // captures the stable power-up key state
const uint32_t* hwm_pwrup_keys(void);             // three words
uint32_t hwm_pwr_key_state(void);                 // 0 idle, 1 pressed, 2 released
void hwm_keys_reset(void);
void hwm_main(void);                              // task 25

// ---- unit-model helpers ----
uint32_t hwm_unit_model(void);                    // register 0: the unit model code
void hwm_set_unit_model(uint32_t code);
bool hwm_model_class_a(uint32_t model);
uint32_t hwm_light_curve(uint32_t model, uint32_t value);
uint32_t hwm_light_sensor_cnt(uint32_t model);
uint32_t hwm_out_reg_cnt(uint32_t model);
uint32_t hwm_ethr_port_cnt(uint32_t model);
uint32_t hwm_video_in_cnt(uint32_t model);
uint32_t hwm_bklt_row(uint32_t model);
const uint16_t* hwm_bklt_limits(uint32_t model);  // eight values
bool hwm_wide_color(uint32_t model);
}

// ---- device table (hwm_devices) ----
struct hwm_dev_ops {
  int32_t (*open)(uint8_t minor);
  int32_t (*sync)(uint8_t minor);
  int32_t (*ctrl)(uint8_t minor, uint32_t code, void* arg);
};

struct hwm_dev_minor;   // block-device minor record (hwm_blk_dev)

struct hwm_dev_class {
  uint8_t major;
  bool used;
  const char* const* names;
  uint32_t cnt;
  const hwm_dev_ops* ops;
  void* data;
  int32_t use_cnt;
  hwm_dev_minor* minors;   // one per minor; null for a class without block devices
};

enum : uint32_t { HWM_DEV_CLASS_CNT = 10 };
// The display capture device "/dev/Display.bmp" (class 2; its class data is its file operations).
enum : uint8_t { HWM_DSPL_MAJOR = 2 };

extern "C" {
void hwm_dev_reset(void);
int32_t hwm_dev_register(uint8_t major, const char* const* names, uint32_t cnt, const hwm_dev_ops* ops, void* data);
// The class of a device number {major, minor} with its use count raised; null when none.
hwm_dev_class* hwm_dev_get(uint16_t devno);
void hwm_dev_put(hwm_dev_class* c);
// The class registered under a major (null when none), without a use.
hwm_dev_class* hwm_dev_class_at(uint8_t major);
// Empties the slot of a major number (the device self-test's own record); -15 beyond the table.
int32_t hwm_dev_unregister(uint8_t major);
// Gives a registered class its minor records.
int32_t hwm_dev_set_minors(uint8_t major, hwm_dev_minor* minors);
// Device number of a device name; -24 when no class has it.
int32_t hwm_dev_find(const char* name, uint16_t* devno);
void hwm_dev_sync_all(void);
}
inline uint16_t hwm_devno(uint8_t major, uint8_t minor) { return static_cast<uint16_t>(major << 8 | minor); }

// ---- host-file block devices (hwm_devices_ws) ----
enum : uint32_t {
  HWM_SIMDEV_MAJOR = 6,
  HWM_SIMDEV_CNT = 6,
  HWM_SIMDEV_SECTOR = 512,
  HWM_SIMDEV_SHIFT = 9,
};

#pragma pack(push, 1)
struct hwm_simdev_info {
  char name[10];
  uint8_t v5;
  uint8_t v17;
  uint16_t v2005;
  uint8_t v1;
  uint8_t v0;
  uint32_t serial;
  uint32_t rsvd;
  uint32_t size_lo;
  uint32_t size_hi;
};
#pragma pack(pop)
static_assert(sizeof(hwm_simdev_info) == 32);

extern "C" {
void hwm_simdev_register(void);                   // class 6, its backing files reopened
void hwm_simdev_close_all(void);
int32_t hwm_simdev_open(uint8_t minor);
int32_t hwm_simdev_permit(uint16_t devno);
int32_t hwm_simdev_ctrl(uint8_t minor, uint32_t code, void* arg);
// Reads or writes count 512-byte sectors from sector `block` on.
int32_t hwm_simdev_xfer(uint8_t minor, bool write, uint32_t block, void* buf, uint32_t count);
uint64_t hwm_simdev_size(uint8_t minor);
bool hwm_simdev_is_open(uint8_t minor);
// Whether a card slot is backed by a drive of the host (a card reader's block device) rather than
// by a card image file.
bool hwm_simdev_is_host_drive(uint8_t minor);
// For tests: a power cut of the card slots after a number of sector writes (-1: none; the later
// sectors never reach the card, and the kernel is not told), and the sectors written so far.
void hwm_simdev_card_cut_after(int64_t sectors);
uint64_t hwm_simdev_card_writes(void);
}

// The kernel's copy of the hardware-call stubs: hardware services called for a task in kernel
// mode.
extern "C" {
// HWM_pvg_log_err in kernel mode: one 640-byte fault record into the error log's queue.
void hwm_krnl_log_err(const void* rec);
// HWM_pvg_put_uart in kernel mode: the bytes to the serial port; 0, or length when refused.
int32_t hwm_krnl_put_uart(uint32_t port, const void* data, int32_t length);
// HWM_pvg_rgn_status without the kind; HWM_pvg_read_rgn as task libraries' stub calls it;
// the level of analog output 0 (the display backlight).
uint16_t hwm_krnl_rgn_status(uint32_t rgn, uint32_t* size);
uint16_t hwm_usr_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
uint16_t hwm_get_anlg_outp_0(void);
}

// Simulated hardware registers, the memory regions behind the large databases with their checks,
// and the identification records kept in the flash and configuration-module devices.
enum : uint32_t {
  HWM_REG_CNT = 19,                 // registers 0 to 18
  HWM_REG_GPO_FIRST = 7,            // registers 7 to 11: general-purpose outputs 7 to 11
  HWM_REG_GPO_LAST = 11,
  HWM_REG_SYS_ID = 16,
  HWM_REG_CFG_ID = 18,
};

// Control-register bits that other devices own.
enum : uint16_t {
  HWM_CTRL_ANLG_OUT_01 = 0x0002,    // analog outputs 0 and 1 enabled
  HWM_CTRL_ANLG_MUX = 0x0400,       // analog multiplexer group
  HWM_CTRL2_ANLG_OUT_3 = 0x0003,    // second word: analog output 3 enabled
};

enum : uint32_t {
  HWM_RGN_ROW_CNT = 20,
  HWM_RGN_STS_SIZE = 168,           // 20 status codes and 20 modification times
  HWM_RGN_STS_TAG = 9,              // reg_tag_rgns_last_state
  HWM_RGN_NAME_SIZE = 20,
  HWM_INFO_REC_SIZE = 116,
  HWM_DEV_INFO_SIZE = 32,
};

// Status codes that the region services answer.
enum : uint16_t {
  HWM_RGN_VALID = 0,
  HWM_RGN_MISSING = 1,
  HWM_RGN_CRC_ERR = 6,
  HWM_RGN_NOT_READY = 12,
};

// Where a region's file was opened.
enum : uint8_t { HWM_STOR_FLASH = 0, HWM_STOR_CARD0 = 1, HWM_STOR_CARD1 = 2, HWM_STOR_NONE = 3 };

// Check states of a region.
enum : uint8_t { HWM_CHK_PENDING = 0, HWM_CHK_HOST = 1, HWM_CHK_UNCHANGED = 2, HWM_CHK_DONE = 3 };

#pragma pack(push, 1)
struct hwm_rgn_sts_type {
  int32_t sts[HWM_RGN_ROW_CNT];
  uint32_t mtime[HWM_RGN_ROW_CNT];
  uint8_t spare[8];                 // the stored record is 168 bytes; kept zero
};
#pragma pack(pop)
static_assert(sizeof(hwm_rgn_sts_type) == HWM_RGN_STS_SIZE);
static_assert(offsetof(hwm_rgn_sts_type, mtime) == 80);

extern "C" {
// ---- registers (hwm_reg) ----
void hwm_reg_reset(void);
// The control register and the second word, changed with interrupts disabled.
uint16_t hwm_ctrl_reg(void);
void hwm_ctrl_reg_modify(uint16_t clear, uint16_t set);
uint16_t hwm_ctrl_reg2(void);
void hwm_ctrl_reg2_modify(uint16_t clear, uint16_t set);

// ---- regions and database checks (hwm_rgn) ----
void hwm_rgn_reset(void);
void hwm_rgn_open_all(void);                       // open pass
void hwm_rgn_chk_step(void);                       // check step
void hwm_rgn_card_chg(uint32_t slot, bool inserted);
// Row state for the integrity task and the tests.
int32_t hwm_rgn_row_of(uint32_t rgn);              // -1 when no row has the region
uint8_t hwm_rgn_chk_state(uint32_t row);
uint8_t hwm_rgn_storage(uint32_t row);
const hwm_rgn_sts_type* hwm_rgn_sts(void);   // the table itself, for a test that runs no task
int32_t hwm_rgn_row_sts(uint32_t row);             // one row's status, read under the lock
uint32_t hwm_rgn_pass_cnt(void);
bool hwm_rgn_arch_test_done(void);                 // this start's system archive test has run
// Holds the starts' system archive test back until released (kept across boots): a unit
// generator, whose first process writes the archive, does not have it tested missing.
void hwm_rgn_arch_test_hold(bool hold);

// ---- identification records (hwm_flsh_id) ----
int32_t hwm_boot_img_info(void* rec, const char* path);
int32_t hwm_fpga_img_info(void* rec);
void hwm_fpga_info_reset(void);
// True when the file or device holds a programmable-logic image whose header passes its CRC.
bool hwm_fpga_img_ok(const char* path);
bool hwm_img_end_ok(int32_t h);
int32_t hwm_unit_serial_read(char* text);
int32_t hwm_unit_serial_write(const char* text);
int32_t hwm_dev_info_by_path(const char* path, void* rec);
int32_t hwm_cfg_id_read(void);                     // register 18: the value, or -1
int32_t hwm_cfg_id_write(int32_t value);
}

// The display hardware's colour palette (hwm_dspl_prj) and its analog outputs with the
// automatic backlight control and the lamp-current regulation (hwm_dspl_adj).
enum : uint32_t {
  HWM_PAL_CNT = 256,
  HWM_PAL_FREE = 255,              // owner of a free palette entry
  HWM_ANLG_OUTP_CNT = 4,
  HWM_ANLG_OUTP_MAX = 10000,       // hundredths of a percent
  HWM_ANLG_OUTP_MIN = 14,          // lowest level outside configuration and test mode
  HWM_ANLG_OUTP_ENBL_ONLY = 0xFFFE,
  HWM_ANLG_OUTP_OFF = 0xFFFF,      // read back for a disabled channel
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
// Boot: clears the palette, sets the group quotas and allocates the built-in colours as task 0.
void hwm_pal_reset(void);
uint32_t hwm_pal_used(void);                           // entries allocated
uint8_t hwm_pal_owner(uint32_t index);
// Test hook of the drawing benchmarks on the kernel test double: entries 0..n-1 (n below 256)
// become the colours rgb (0x00RRGGBB), held by task 0, and the rest are free, so that the
// windows show colour-index pixels through the indexes another palette handed out.
void hwm_pal_load_for_test(const uint32_t* rgb, uint32_t n);

// ---- analog outputs and backlight (hwm_dspl_adj) ----
// Limit of a channel (temperature and voltage monitors).
void hwm_anlg_outp_set_lmt(uint32_t ch, uint32_t limit);
// Power monitor: clears the shared enable of channels 0 and 1 with interrupts disabled.
void hwm_anlg_outp_off(void);
// Power monitor: sets that enable again after a dip.
void hwm_anlg_outp_on(void);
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

// The error log: the sink that every severity-0 fault report, service message and fatal-halt
// record ends in, its queue drained by the background task into the 100 record slots of
// registry store 7, the kernel's service-message logger, the memory-error record and the halt
// path.
enum : uint32_t {
  HWM_ERR_Q_CNT = 10,             // queue slots; one stays free, so nine records wait at most
  HWM_ERR_SLOT_CNT = 100,         // record slots of the error log
  HWM_ERR_SLOT_TAG = 7000,        // reg_tag_err_rprt_idx_0
  HWM_ERR_REPEAT_MS = 30000,      // an identical assertion within this time is not logged again
  HWM_REG_TAG_PWRP_STATS = 2,     // reg_tag_pwrp_stats
  HWM_REG_TAG_HWM_ERRORS = 3,     // reg_tag_hwm_errors
  HWM_ECC_REC_SIZE = 20,
  HWM_TRACE_SIZE = 264,
};

// Modes of hwm_fil_find_slot.
enum : int32_t { HWM_FIL_FIND_CODE = -7, HWM_FIL_FIND_FREE = -8 };

// Code of a cleared slot.
enum : int32_t { HWM_ERR_CLEARED = 60 };

extern "C" {
// ---- the sink and its queue (hwm_err_rpt) ----
// HWM_pvg_log_err (declared with the fault report in utl_rpt.h): -12 when the 640 bytes cannot
// be read; otherwise 0 once filtered and queued (or dropped when the queue is full).
// Service message of the kernel's device code: source "NA", line 0, the formatted text.
void hwm_log_msg(int32_t code, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Reports a waiting interrupt latency and stores every queued record (background task, halt).
void hwm_err_log_drain(void);
// True while queued records or a latency report wait for the drain.
bool hwm_err_log_pending(void);
// The background task's step after every event: drain when pending, then the memory-error log.
void hwm_err_log_bkgd_step(void);
// Notes an interrupt latency to report with a copy of the processor trace.
void hwm_irq_latency_rec(uint32_t latency);
// Boot: queue, repeat filter, latency report, memory-error state and halt count cleared.
void hwm_err_log_reset(void);

// ---- memory errors ----
// One corrected memory error as the memory controller reports it: counted and pending.
void hwm_ecc_err_rec(uint32_t addr, uint32_t word, uint32_t w1, uint32_t w2);
bool hwm_ecc_pending(void);
void hwm_ecc_log(void);

// ---- processor exceptions and the halt ----
// regs: 76 bytes (r0-r12, sp, lr, cpsr, pc, fsr, faddr).
void hwm_cpu_excp_rpt(const void* regs, int32_t code);
// 0 after the first halt, 2 for the second; a further call powers down.
int32_t hwm_fatal_halt(int32_t code, const void* rec);
// The record the first halt kept; false before any halt.
bool hwm_last_fatal_rec(HWM_err_rprt_type* out);

// ---- the record slots (hwm_fil) ----
int32_t hwm_fil_find_slot(int32_t mode, int32_t code, HWM_err_rprt_type* buf);
int32_t hwm_fil_read_slot(HWM_err_rprt_type* buf, uint32_t slot);
int32_t hwm_fil_write_slot(const HWM_err_rprt_type* rec, uint32_t slot);
int32_t hwm_fil_clear_slot(uint32_t slot);
int32_t hwm_fil_clear_log(void);
// Stores a completed record by the slot policy: 0, -27 when no slot qualifies, or the registry's
// error.
int32_t hwm_fil_store_rec(HWM_err_rprt_type* rec);

// ---- for tests: every readable record handed to the sink, before filtering ----
uint32_t hwm_err_rpt_count(void);                  // records handed over since start
bool hwm_err_rpt_recent(uint32_t back, void* out);  // 0 = the newest; false when not kept
}

// The display unit's small devices: the analog-input converter and its scan (hwm_adc), the
// address windows of the Ethernet device (hwm_atu), the data-card slots (hwm_card), the health
// monitor (hwm_hlth) and the hardware tests the kernel self-tests start (hwm_usr_test).
enum : uint32_t {
  HWM_ADC_CHNL_CNT = 19,     // channels 0..18
  HWM_ADC_NONE = 19,         // "no channel" in a converter pipeline
  HWM_ADC_SCAN_CNT = 18,
};

extern "C" {
// ---- analog inputs (hwm_adc) ----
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

// The boot console: a text screen of 84 x 32 cells of 12 x 24 pixels drawn in software into a
// framebuffer and copied to the simulated display while the kernel boots, powers down or halts;
// and the console messages and operator prompts written on it.
enum : int32_t {
  HWM_CNSL_COLS = 84,
  HWM_CNSL_ROWS = 32,
  HWM_CNSL_CELL_W = 12,
  HWM_CNSL_CELL_H = 24,
  HWM_CNSL_W = 1024,                        // framebuffer size in pixels
  HWM_CNSL_H = 768,
  HWM_CNSL_FB_BYTES = HWM_CNSL_W * HWM_CNSL_H * 4,
  HWM_CNSL_GLYPH_BYTES = HWM_CNSL_CELL_W * HWM_CNSL_CELL_H,
  HWM_CNSL_MSG_MAX = 300,                   // console messages are cut to this many characters
};

enum : uint32_t {
  HWM_CNSL_WHITE = 0xFFFFFFFFu,
  HWM_CNSL_BLACK = 0xFF000000u,
};

extern "C" {
// ---- the console surface (hwm_console) ----
// The console-active flag: off until the boot sequence turns it on; the display manager's start
// turns it off. Paint requests of the windows are suppressed while it is on.
void hwm_console_set_active(uint32_t on);
uint32_t hwm_console_active(void);
void hwm_console_set_colors(uint32_t fg, uint32_t bg);
// Fills the framebuffer with the background colour and homes the cursor (active only); 0.
int32_t hwm_console_clear(void);
// Cursor to column x + factor * column, row y + factor * row, then column and row limited to at
// most 83 and 31; returns the row before the limit.
int32_t hwm_console_move(int32_t x, int32_t y, int32_t factor);
void hwm_console_get_pos(int32_t* col, int32_t* row);
// Writes the text at the cursor (active only) and pushes the framebuffer to the screen.
void hwm_console_write(const char* text);
// Copies the framebuffer onto the screen rectangle of the host's back buffer (active only).
void hwm_console_push(void);
// The framebuffer: 1024 x 768 pixels of bytes red, green, blue and one not shown.
const uint32_t* hwm_console_fb(void);
// The 288-byte glyph of a code (1 = foreground); codes without one give the blank glyph.
const uint8_t* hwm_console_glyph(uint32_t code);
// Waits ms: suspends the task while the scheduler runs; with the scheduler flag cleared by a
// caller after the scheduler started, polls the kernel's clock without suspending; before the
// scheduler first runs, holds the calling thread.
void hwm_console_pause(uint32_t ms);
// 1 + the kernel's clock as a polling pause last read it; 0 while no pause polls the clock.
uint32_t hwm_console_poll_seen(void);
// Stores n pixels (bytes red, green, blue, unused) from column x of row y into the framebuffer,
// the part outside the screen left out; shown by the next push.
void hwm_console_put_pixels(int32_t x, int32_t y, const uint32_t* px, int32_t n);

// ---- console messages and prompts (hwm_console_msg) ----
// The console enabled flag: screen output of the messages happens only while it is set.
void hwm_console_set_mode(uint32_t flag);
uint32_t hwm_console_mode(void);
// Formats (cut to 300 characters) to the debugger output, the console and serial port 0;
// returns the number of characters sent to the serial port.
int32_t hwm_console_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Shows the console surface on the screen when enabled.
void hwm_console_show(void);
// YES/NO question: time-out in ms (-1 none) and the answer assumed at the time-out (0 NO,
// 1 YES); returns 0 NO, 1 YES.
int32_t hwm_console_ask(const char* text, int32_t timeout, int32_t dflt);
// Pause ended by any key or the time-out (-1 none); clears the console at the end.
void hwm_console_wait(const char* text, int32_t timeout);

// The console steps of the boot and power-down sequences: console on (white on black, cleared;
// at boot also the drawing start-up), clear, and print a plain text.
void hwm_cnsl_on(void);
void hwm_cnsl_clear(void);
void hwm_cnsl_print(const char* text);
}

// The next operating-time step is the first after a boot (set by the boot, cleared by the step).
extern bool hwm_op_time_first;

extern "C" {
// The serial-port copy of console messages goes to port 0 through the transmit call that the
// serial driver installs; none is installed while the unit has no serial port.
typedef int32_t (*hwm_cnsl_uart_fn)(uint32_t port, const void* data, int32_t length);
void hwm_cnsl_set_uart(hwm_cnsl_uart_fn put);
}

// The block-device layer: minor records of the device classes, device lookups and nodes, the
// file and page operations of device nodes, submission of buffer runs to a device, the pool of
// buffer heads with the global dirty list and its write-back, and the chip-select guards of
// the storage devices.
struct hwm_buf_head;

// Block operations of a minor: bufs[0..count-1] are transferred, the first `run` of them lying
// back to back on the device and in memory.
struct hwm_blk_ops {
  int32_t (*read_blocks)(hwm_buf_head* const* bufs, uint32_t count, uint32_t run);
  int32_t (*write_blocks)(hwm_buf_head* const* bufs, uint32_t count, uint32_t run);
};

// One minor of a class; a size of 0 means no medium.
struct hwm_dev_minor {
  uint64_t size;
  uint8_t sect_shift;
  const hwm_blk_ops* ops;
  uint32_t cnt;
};

// Buffer states.
enum : uint8_t {
  HWM_BH_DIRTY = 0x01,
  HWM_BH_LOCKED = 0x02,
  HWM_BH_MAPPED = 0x04,
  HWM_BH_NEW = 0x08,
  HWM_BH_UPTODATE = 0x10,
};

struct hwm_buf_head {
  mem_list link;          // global dirty list, or the free list
  uint32_t block;         // device block, in units of the buffer size
  uint8_t shift;          // buffer size = 1 << shift
  uint16_t dev;
  int32_t count;
  uint8_t fails;          // write failures
  uint8_t state;
  hwm_buf_head* next;     // next buffer of the same page (ring)
  uint8_t* data;
  mem_page* page;
  mem_list inode_link;
};

enum : uint32_t {
  HWM_BUF_CNT = 0x8000,
  HWM_BUF_BATCH = 32,
  HWM_SEM_BUFFERS = 78,
  HWM_SEM_BUFFERS_WAIT = 79,
  HWM_SEM_CARD_CS = 80,
  HWM_SEM_NAND_CS = 85,
  HWM_BLK_IOCTL_ERASE = 101,
};

// ---- device table ----
// 0 when a class is registered under the number's major, else -33.
int32_t hwm_dev_check(uint16_t devno);
// Minor record of a device number: -33 for an unregistered major or a minor out of range, -28
// for a class without minor records or a minor without medium (each with a fault report).
int32_t hwm_dev_get_minor(uint16_t devno, hwm_dev_minor** out);
const char* hwm_dev_name(uint16_t devno);
// "/dev/" and one block-device node per registered minor.
int32_t hwm_dev_make_nodes(void);
int32_t hwm_blk_dev_sector_size(uint16_t devno);
int32_t hwm_blk_dev_erase_path(const char* path);

// ---- device nodes ----
// File operations of a device node: the display capture's own, else the block-device ones.
const fil_file_ops* hwm_blk_dev_node_fops(uint16_t devno);
int32_t hwm_blk_dev_open(fil_inode_obj* i, fil_file* f);
int32_t hwm_blk_dev_ioctl(fil_inode_obj* i, fil_file* f, uint32_t cmd, uintptr_t arg, uint32_t size);
int32_t hwm_blk_dev_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create);
extern const fil_file_ops hwm_blk_dev_fops;

// ---- submitting buffers ----
int32_t hwm_blk_dev_read_bufs(hwm_buf_head* const* bufs, uint32_t count);
int32_t hwm_blk_dev_write_bufs(hwm_buf_head* const* bufs, uint32_t count);

// ---- buffer heads ----
void hwm_buf_init_pool(void);
// A zeroed head with use count 1, or null when the pool stays exhausted.
hwm_buf_head* hwm_buf_alloc(void);
void hwm_buf_free(hwm_buf_head* bh);
void hwm_buf_mark_dirty(hwm_buf_head* bh);
// Takes a buffer off the dirty list (clean, not retried).
void hwm_buf_clear_dirty(hwm_buf_head* bh);
void hwm_buf_unmap(hwm_buf_head* bh);
// The inode's list of dirty buffers (its dirty_bufs): moving a head there, freeing every head
// on it, and writing back those of them that are dirty.
void hwm_buf_add_to_inode(hwm_buf_head* bh, fil_inode_obj* i);
void hwm_buf_free_list(mem_list* list);
int32_t hwm_buf_fsync_inode(mem_list* list);
int32_t hwm_buf_write_batch(hwm_buf_head* const* batch, uint32_t count);
// One write-back pass over the dirty list (mode 0 or 1; devno 0xFFFF: every device): -3 when
// the batch was full, else 0 or the batch's error.
int32_t hwm_buf_sync_pass(uint32_t devno, uint32_t mode);
int32_t hwm_buf_sync_dev(uint16_t devno);
int32_t hwm_buf_sync_all(void);
uint32_t hwm_buf_get_nr_errs(void);
uint32_t hwm_buf_free_cnt(void);
uint32_t hwm_buf_dirty_cnt(void);
// Every device: dirty buffers written, then the devices' own sync.
int32_t hwm_blk_sync_all(void);
bool hwm_blk_has_dirty(void);
// Writes a short text (length counts its terminating zero) as the first page of an inode.
int32_t hwm_blk_dev_write_text(fil_inode_obj* i, const char* text, uint32_t len);

// ---- chip selects (hwm_chip_enable) ----
// Type 4: the NAND chip (semaphore 85); type 6: the workstation device, index 0 or 1
// (semaphore 80). The semaphore is taken only with `lock` while the scheduler runs; an unknown
// select is a fault report and -15, its semaphore left free.
int32_t hwm_cs_enable(uint32_t type, uint32_t index, uint32_t lock);
int32_t hwm_cs_disable(uint32_t type, uint32_t index, uint32_t lock);
void hwm_cs_read_all(void);

// Block buffers of file pages: a 4096-byte page of a file divided into buffers of the file
// system's block size, each mapped to a block of a device. Reads whole pages, prepares and
// commits partial writes, writes whole pages, extends files with zeros, and reads single
// device blocks for a file system's own structures.
// Maps file block `block` of an inode onto a device block (create: allocate one when missing).
typedef int32_t (*hwm_get_block_fn)(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t create);

// Block-size bits of an inode's buffers: a device node's own sector size, else its file system's.
uint32_t hwm_buffers_bits(const fil_inode_obj* i);

int32_t hwm_buffers_create(uint32_t size, mem_page* pg);
void hwm_buffers_free_page(mem_page* pg);
// Frees the page's buffers (dirty ones are dropped unwritten) without touching the page's
// references; the caller drops the reference that the buffers held.
void hwm_buffers_detach(mem_page* pg);
// True when every buffer of the page is clean, unlocked and unused.
bool hwm_buffers_idle(const mem_page* pg);
void hwm_buffers_release(hwm_buf_head* bh);
void hwm_buffers_truncate(mem_page* pg, uint32_t offset);
int32_t hwm_buffers_commit(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t hwm_buffers_commit_size(fil_file* f, mem_page* pg, uint32_t from, uint32_t to);
int32_t hwm_buffers_read_page(fil_file* f, mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_prepare(fil_file* f, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block);
int32_t hwm_buffers_write_page(mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_write_file_page(mem_page* pg, hwm_get_block_fn get_block);
int32_t hwm_buffers_expand(fil_file* f, mem_page* pg, uint32_t from, uint32_t to, hwm_get_block_fn get_block,
                           uint64_t* allocated);
int32_t hwm_buffers_sync_dev(uint16_t devno);
// Writes every dirty buffer of an inode's cached pages: 0 or the first error.
int32_t hwm_buffers_sync_mapping(mem_mapping* m);

// ---- single device blocks (a file system's own structures) ----
// Block `block` of size `size` of a device node, read, with a use for the caller; null on a
// read error or when no buffer can be had.
hwm_buf_head* hwm_bread(fil_inode_obj* dev, uint32_t block, uint32_t size);
// The same block without reading it (for a block about to be overwritten whole).
hwm_buf_head* hwm_bgetblk(fil_inode_obj* dev, uint32_t block, uint32_t size);
void hwm_brelse(hwm_buf_head* bh);
// A device block taken over by file data: its cached copy, if any, is dropped unwritten.
void hwm_bforget(fil_inode_obj* dev, uint32_t block, uint32_t size);

// The system flash "sys_nand0" (device class 4): the NAND driver (hwm_nand) and the simulated
// chip in its host file (hwm_nand_sim). The flash file system reaches the chip only through the
// flash description (fil_krnl.h), which the driver hands to the file layer when it detects the
// chip.
struct hwm_flash_info;

struct hwm_nand_minor {
  uint32_t size;                  // bytes
  uint32_t sector_shift;          // the page shift
};

extern "C" {
// ---- driver (hwm_nand) ----
// Device registration: opens the simulation, clears the records, registers class 4.
void hwm_nand_register(void);
// Boot: resets the chip, reads its device code and fills the flash description; -33 for an
// unknown chip, -16 without a chip.
int32_t hwm_nand_detect(void);
// The flash description once the chip is detected; null before.
hwm_flash_info* hwm_nand_flash_info(void);
const hwm_nand_minor* hwm_nand_minor_rec(void);
// The 8 parameter bytes of a device code; null for a code not in the chip table.
const uint8_t* hwm_nand_chip_params(uint32_t code);
int32_t hwm_nand_reset(uint32_t chip);
uint32_t hwm_nand_read_id(uint32_t chip);
int32_t hwm_nand_erase(hwm_flash_info* f, uint32_t addr, uint32_t wait);
int32_t hwm_nand_program(hwm_flash_info* f, uint32_t addr, uint32_t len, const void* data, const void* spare);
int32_t hwm_nand_read(hwm_flash_info* f, uint32_t addr, uint32_t len, void* data, void* spare);
int32_t hwm_nand_erase_all(uint32_t chip);
// The flash device's open and control operations on a whole device number: a number other than
// the flash's own is refused with a report and -33; control request 101 erases every block, and
// is refused with a report and -34 unless the chip is a test image; other requests give -31.
int32_t hwm_nand_dev_open(uint16_t devno);
int32_t hwm_nand_dev_ctrl(uint16_t devno, uint32_t code, void* arg);
void hwm_nand_send_cmd(uint8_t byte);
void hwm_nand_send_addr(uint32_t addr, const uint8_t* params, uint32_t count);

// ---- simulated chip (hwm_nand_sim) ----
void hwm_nand_sim_open(void);
void hwm_nand_sim_close(void);
bool hwm_nand_sim_ready(void);                    // a backing file is mapped
void hwm_nand_sim_set_ale(bool on);
void hwm_nand_sim_set_cle(bool on);
void hwm_nand_sim_write(uint32_t port, const void* bytes, uint32_t count);
void hwm_nand_sim_read(void* buffer, uint32_t port, uint32_t count);
void hwm_nand_sim_erase_block(uint32_t block, bool flush);
// 0, or the count left when a bit would have to be set (status 0xC1).
uint32_t hwm_nand_sim_program(uint32_t block, void* destination, const void* source, uint32_t count);
// For tests and the benchmark: the host file used instead of the nonvolatile directory's
// (empty: the directory's again), the random generator's seed, a power cut after a number of
// changes of the array (-1: none; later changes are lost), the same cut tearing the change it
// falls in (only the first eighths / 8 of a program's words or of an erase's pages reach the
// array), and the changes made so far.
void hwm_nand_sim_set_path(const char* path);
// True while the chip lives in such a host file of a test's own, not in the unit's nonvolatile
// directory: the only flash that the erasing self-tests may touch.
bool hwm_nand_sim_on_test_image(void);
void hwm_nand_sim_seed(uint32_t seed);
void hwm_nand_sim_cut_after(int64_t changes);
void hwm_nand_sim_tear_after(int64_t changes, uint32_t eighths);
uint32_t hwm_nand_sim_changes(void);
}
