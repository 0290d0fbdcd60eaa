// I/O process C (process 11, task 27): the task frame, its packet store "iohub_c_pkt_intf", the
// store's accessors inside the process and the notification of other tasks.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "tsk_usr.h"
#include "iop_pkt_lists.h"

enum : uint32_t {
  IOHUB_C_PROC = 11,
  IOHUB_C_TASK = 27,
  IOHUB_C_MSG_SIZE = 1316,
  IOHUB_C_Q_DEPTH = 128,
  IOHUB_C_PERIOD_MS = 25,
  IOHUB_C_PHASE_MS = 8,
  IOHUB_C_PIPE = 1,
  IOHUB_C_WAIT_B_MS = 10000,
  IOHUB_C_CTX_ADDR = 0x7E100000u,   // the bus context's block in simulated memory
  IOHUB_C_WX_TICKS = 100,           // 100 ms steps between two weather-alert evaluations
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iohub_c_hdr;

void iohub_c_main_loop(void);
// Start-up steps 1 to 3 (wait for process 8, dynamic linker, modules and store).
void iohub_c_init(void);
void iohub_c_tick(void);
void iohub_c_msg_hndlr(void);
void iohub_c_pkt_init(void);
bool iohub_c_pkt_rgn_create(void);
void iohub_c_pkt_enbl_bld(void);
void iohub_c_pkt_cnfg_chgd(void);
void iohub_c_sensor_sel_init(void);
void iohub_c_notify(uint32_t what);

hsdb_ctx* iohub_c_ctx(void);
uint8_t* iohub_c_store(void);

// Accessors of the store inside the process.
uint16_t iohub_c_pkt_intf_lut(uint32_t pkt_id);
bool iohub_c_pkt_intf_get_enbl(uint32_t pkt_id, uint8_t* out);
bool iohub_c_pkt_intf_get_sts(uint32_t pkt_id, pkt_sts* out);
// A fixed-size packet sent from inside the process is stored directly; a variable-size one is not.
void iohub_c_pkt_intf_send(uint32_t pkt_id, const void* data, uint8_t var, uint32_t size, uint8_t valid);
uint8_t iohub_c_pkt_intf_get(uint32_t pkt_id, void* out);
uint8_t iohub_c_pkt_intf_get_var(uint32_t pkt_id, void* out, uint16_t* out_size);
uint32_t iohub_c_pkt_intf_send_now(uint32_t pkt_id, uint32_t dst);
bool iohub_c_pkt_intf_is_fresh(uint32_t pkt_id);
uint32_t iohub_c_pkt_intf_rx_time(uint32_t pkt_id);
}
