// Simulated hardware registers, the memory regions behind the large databases with their checks,
// and the identification records kept in the flash and configuration-module devices.
#pragma once
#include <cstddef>
#include <cstdint>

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
int32_t HWM_pvg_read_reg(uint32_t reg);
int32_t HWM_pvg_set_reg(uint32_t reg, uint32_t value);
void hwm_reg_reset(void);
// The control register and the second word, changed with interrupts disabled.
uint16_t hwm_ctrl_reg(void);
void hwm_ctrl_reg_modify(uint16_t clear, uint16_t set);
uint16_t hwm_ctrl_reg2(void);
void hwm_ctrl_reg2_modify(uint16_t clear, uint16_t set);

// ---- regions and database checks (hwm_rgn) ----
uint16_t HWM_pvg_read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, void* buf);
uint16_t HWM_pvg_rgn_status(uint32_t rgn, uint32_t* size, uint8_t* kind);
void hwm_rgn_reset(void);
void hwm_rgn_open_all(void);                       // open pass
void hwm_rgn_chk_step(void);                       // check step
void hwm_rgn_card_chg(uint32_t slot, bool inserted);
// Row state for the integrity task and the tests.
int32_t hwm_rgn_row_of(uint32_t rgn);              // -1 when no row has the region
uint8_t hwm_rgn_chk_state(uint32_t row);
uint8_t hwm_rgn_storage(uint32_t row);
const hwm_rgn_sts_type* hwm_rgn_sts(void);
uint32_t hwm_rgn_pass_cnt(void);

// ---- identification records (hwm_flsh_id) ----
int32_t hwm_boot_img_info(void* rec, const char* path);
int32_t hwm_fpga_img_info(void* rec);
void hwm_fpga_info_reset(void);
bool hwm_img_end_ok(int32_t h);
int32_t hwm_unit_serial_read(char* text);
int32_t hwm_unit_serial_write(const char* text);
int32_t hwm_dev_info_by_path(const char* path, void* rec);
int32_t hwm_cfg_id_read(void);                     // register 18: the value, or -1
int32_t hwm_cfg_id_write(int32_t value);
}
