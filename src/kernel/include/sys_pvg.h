// System variables: the numbered values the kernel keeps for all tasks (system mode, this
// display's role, the units present, date and time, geodetic constants, display states and the
// identification records). Numbers 0 to 37 read a variable into the caller's buffer, 38 to 69
// write one from it.
#pragma once
#include <cstdint>

// Read numbers (the write number of a variable, where it has one, is given beside it).
enum : uint32_t {
  SYS_VAR_TITLE_ID = 0,         // u16, written as 38
  SYS_VAR_TITLE = 1,            // 40-byte text, 39
  SYS_VAR_ADB_STS = 2,          // 40
  SYS_VAR_AFD_ON = 3,           // 41
  SYS_VAR_ALT_CRCTN = 4,        // float, 42
  SYS_VAR_BOOT_INFO = 5,        // 116-byte record of the boot image, read only
  SYS_VAR_DATE_TIME = 9,        // u32 seconds since 1989-12-31 00:00, 45
  SYS_VAR_DATE_VALID = 10,      // 46
  SYS_VAR_DIAG = 11,            // 47
  SYS_VAR_DSPL_SIZE = 12,       // 48
  SYS_VAR_BKUP_ENBL = 13,       // registry backups enabled (the configuration module opened at start)
  SYS_VAR_14 = 14,              // 49
  SYS_VAR_ENGN_ON = 15,         // read only
  SYS_VAR_FPGA_INFO = 16,       // 116-byte record of the programmable-logic image, read only
  SYS_VAR_GEO_ECC_2 = 17,       // float, 50
  SYS_VAR_GEO_FLAT = 18,        // float, 51
  SYS_VAR_GEO_SMAX = 19,        // float, 52
  SYS_VAR_GPS_STATE = 20,       // 53
  SYS_VAR_INIT_DONE = 21,       // 54
  SYS_VAR_INSET_ON = 22,        // 55
  SYS_VAR_LRUS_PRESENT = 25,    // u32, 58
  SYS_VAR_ENGN_PG_FULL = 26,    // 59
  SYS_VAR_MNGR_STRT_FRST = 27,  // 60
  SYS_VAR_MODE = 28,            // system mode, 61
  SYS_VAR_PWRP_STATUS = 30,     // 63
  SYS_VAR_BOOT_DONE_MS = 31,    // u32 millisecond timer at the end of booting; 64 stamps it
  SYS_VAR_SKEY_BLT = 32,        // 65
  SYS_VAR_STATE = 33,           // 66
  SYS_VAR_THIS_LRU = 35,        // u32, 67
  SYS_VAR_SERIAL = 37,          // 12-character unit serial text, 69
  SYS_VAR_GET_CNT = 38,
};

// Write numbers.
enum : uint32_t {
  SYS_VAR_SET_FIRST = 38,
  SYS_VAR_SET_ALT_CRCTN = 42,
  SYS_VAR_SET_DATE_TIME = 45,
  SYS_VAR_SET_DATE_VALID = 46,
  SYS_VAR_SET_DSPL_SIZE = 48,
  SYS_VAR_SET_GEO_ECC_2 = 50,
  SYS_VAR_SET_GEO_FLAT = 51,
  SYS_VAR_SET_GEO_SMAX = 52,
  SYS_VAR_SET_MODE = 61,
  SYS_VAR_SET_BOOT_DONE = 64,   // takes no value: stamps the kernel millisecond timer
  SYS_VAR_SET_SKEY_BLT = 65,
  SYS_VAR_SET_STATE = 66,
  SYS_VAR_SET_THIS_LRU = 67,
  SYS_VAR_SET_SERIAL = 69,
  SYS_VAR_SET_LAST = 69,
};

enum : uint32_t {
  SYS_VAR_INFO_SIZE = 116,      // identification records 5 and 16
  SYS_VAR_TITLE_SIZE = 40,
  SYS_VAR_SERIAL_SIZE = 12,
  SYS_VAR_DATE_DFLT = 442108800u,   // 2004-01-04 00:00
  SYS_VAR_DATE_TAG = 8,         // registry tag of the last known date and time
};

// System mode (SYS_mode_t8).
typedef uint8_t SYS_mode_t8;
enum : uint8_t {
  SYS_UNK = 0,
  SYS_NORMAL = 1,
  SYS_CONFIG = 2,
  SYS_SIMULATOR = 4,
  SYS_TEST = 8,
  SYS_BOOT_BLOCK = 16,
  SYS_CODE_LOAD = 32,
  SYS_FAIL = 64,
  SYS_ALL_MODES = 127,
};

// System state (SYS_state_t8).
typedef uint8_t SYS_state_t8;
enum : uint8_t {
  SYS_PWRP_STATE = 0,
  SYS_RVRSN_STATE = 1,
  SYS_STNDRD_STATE = 2,
  SYS_UNKN_STATE = 3,
};

extern "C" {
// 0 on success; writes 50 to 52 answer 1 when the value lay inside its range and 0 when it was
// clamped; write 64 answers the stored timer value; the serial (37, 69) answers the device's error.
// ERR_INVAL bad number, ERR_FAULT bad pointer, ERR_PERM refused write: each a fatal report.
int32_t SYS_pvg_var_ctrl(uint32_t number, void* p);
// True while booting is not done, or while fewer than ms milliseconds have passed since.
bool SYS_pvg_is_booting(uint32_t ms);
}

// The date and time of system variable 9 and their validity (variable 10); the kernel library's.
extern "C" uint8_t SYS_get_date_time(uint32_t* dt);
// Sets them: a valid value before its validity, otherwise the validity first.
extern "C" void SYS_set_date_time(uint32_t dt, uint8_t valid);
// The installation's four-key access sequence of the weather radar's TEST key: key codes
// separated by ','; empty when none is set (then nothing unlocks TEST).
extern "C" const char* SYS_get_rdr_test_keys(void);
