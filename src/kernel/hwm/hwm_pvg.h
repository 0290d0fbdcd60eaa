// Hardware manager services: boot and power, the device table, the host-file block devices,
// keys and knobs, and the unit-model helpers.
#pragma once
#include <cstdint>

extern "C" {
// ---- boot and power (hwm_pwrp_prj, hwm_pwrdn) ----
void HWM_boot(void);
void HWM_pwrdn_msg(void);
void hwm_pwrdn(uint32_t fatal);                   // power-down; does not return on a task thread
void hwm_halt_msg(const char* text);              // console message, then power-down
uint32_t hwm_boot_state(void);
// Power monitor and operating-time steps (run by tasks 25 and 23).
void hwm_pwr_mon_step(uint32_t flags);
void hwm_op_time_step(void);

// ---- keys and knobs (hwm_main) ----
bool HWM_pvg_read_keys(uint32_t* keys);           // three words
bool HWM_pvg_key_pressed(void);
bool HWM_pvg_read_knobs(int8_t* acc);             // 20 bytes, cleared when read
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

extern "C" {
void hwm_dev_reset(void);
int32_t hwm_dev_register(uint8_t major, const char* const* names, uint32_t cnt, const hwm_dev_ops* ops, void* data);
// The class of a device number {major, minor} with its use count raised; null when none.
hwm_dev_class* hwm_dev_get(uint16_t devno);
void hwm_dev_put(hwm_dev_class* c);
// The class registered under a major (null when none), without a use.
hwm_dev_class* hwm_dev_class_at(uint8_t major);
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
}
