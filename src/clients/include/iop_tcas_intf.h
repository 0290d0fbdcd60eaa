// The traffic system's state from its region and its commands through I/O process D; the
// lightning detector's commands; and I/O process D's packet 191.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

#define IOP_TCAS_INTF_PATH "/shr_mem/iop_tcas_intf.shr"
#define IOP_STRM_INTF_PATH "/shr_mem/iop_strm_intf.shr"

enum : uint32_t {
  IOP_TCAS_INTF_SIZE = 1260,
  IOP_TCAS_SMPHR = 22,
  IOP_TCAS_SMPHR_MS = 300,
  IOP_TCAS_REC_SIZE = 1228,
  IOP_STRM_PKT_CMD = 9,
  IOP_STRM_STATE_RESET = static_cast<uint32_t>(-15),
  IOHUB_D_PKT_191 = 191,
  IOP_STRM_INTF_SIZE = 45752,
  IOP_STRM_REC_SIZE = 504,
  IOP_STRM_RECS = 90,
};

extern "C" {
extern const mem_usr_share_desc iop_tcas_intf_desc;
bool iop_tcas_intf_attach(void);
void iop_tcas_reset_mapping(void);
// Traffic mode 0..2 (3 for a larger value or no region).
uint8_t iop_tcas_get_mode(void);
// System state 0..8 (larger values as 8; 7 when there is no region).
uint8_t iop_tcas_get_sys_state(void);
uint8_t iop_tcas_get_byte21(void);
// Status byte 30 under the traffic semaphore; 8 when there is no region or the semaphore is busy.
uint8_t iop_tcas_get_status(void);
void iop_tcas_send_cmd(uint8_t cmd);
void iop_tcas_send_8003(void);
void iop_tcas_send_8004(uint8_t v);
void iop_tcas_send_8026(void);
// Under the names the traffic page calls them by: the operating mode (0 operate, 3 standby, 5
// test), the altitude mode (message 0x8004), and the region's configuration flag (byte 21; 0
// without the region).
void iop_tcas_set_mode(uint8_t mode);
void iop_tcas_set_alt_mode(uint8_t mode);
uint8_t iop_tcas_get_cfg_flag(void);
// The mapping calls under their short names, the status byte 15, the value byte 32 (record kind 1) and
// the 1228-byte traffic record (kinds 0, 1 and 5; true when its count is at most 30 and its code
// below 9), each read under the traffic semaphore; 0 or false without the region or semaphore.
void iop_tcas_reset_map(void);
bool iop_tcas_attach(void);
uint8_t iop_tcas_get_sts(void);
uint8_t iop_tcas_get_val(void);
bool iop_tcas_get_rec(uint8_t out[IOP_TCAS_REC_SIZE]);
// Under the names the map's traffic overlay calls them by: the block's age in seconds while the
// data state is 1 (else 0), the maximum number of targets to show (byte 15), and the block.
uint8_t iop_tcas_get_age(void);
uint8_t iop_tcas_get_max_trgts(void);
bool iop_tcas_get_trfc(uint8_t out[IOP_TCAS_REC_SIZE]);

// Packet 191 of I/O process D when it is valid and 0..3.
bool iohub_d_get_pkt191(uint8_t* out);

// Lightning detector.
void iop_strm_intf_init(void);
int32_t iop_strm_intf_get_state(void);
int32_t iop_strm_intf_get_hw_reg(void);
bool iop_is_unit_type4_cnfgd(void);
// Sends command 1, 2, 3 or 5 as packet 9 (with the data byte for 2, 3 and 5) and asks for it;
// another command is a fatal report.
bool iop_strm_send_cmd(const uint8_t* data, uint8_t cmd);
void iop_strm_send_time(void);
void iop_strm_reset(void);
// Clears the detector's strike data (the reset command and the time).
void iop_strm_clear(void);
// The detector region (read under semaphore 25): the configuration word, the time of the
// oldest retained strike record, the first record newer than a time, and the fault-code
// command (request {code, three bytes, confirm}; only code 20 is acted on).
extern const mem_usr_share_desc iop_strm_intf_desc;
bool iop_strm_intf_attach(void);
bool iop_strm_intf_get_cnfg(uint32_t* out);
uint32_t iop_strm_get_oldest_time(void);
bool iop_strm_get_rec_after(uint32_t t, uint8_t out[IOP_STRM_REC_SIZE]);
bool iop_strm_set_fault_code(const uint8_t* rqst);
}
