// I/O process B (process 8, task 26): the task frame, its packet store "iohub_b_pkt_intf" and the
// operations that the modules of the process call on its bus context.
#pragma once
#include <cstdint>

#include "iop_hsdb.h"
#include "tsk_usr.h"
#include "iop_pkt_lists.h"

enum : uint32_t {
  IOHUB_B_PROC = 8,
  IOHUB_B_TASK = 26,
  IOHUB_B_MSG_SIZE = 1316,
  IOHUB_B_Q_DEPTH = 128,
  IOHUB_B_PERIOD_MS = 25,
  IOHUB_B_PIPE = 0,
  IOHUB_B_RMT_RECS = 16,
  IOHUB_B_RMT_REC_SIZE = 44,
  IOHUB_B_CTX_ADDR = 0x7E000000u,   // the bus context's block in simulated memory
};

// The ring of remote records that message 0x8036 fills and the tick empties.
struct iohub_b_rmt_ring {
  uint8_t flags;      // bit 0: overwrite the oldest record when full
  uint8_t recs[IOHUB_B_RMT_RECS][IOHUB_B_RMT_REC_SIZE];
  uint32_t cap;
  uint32_t rec_size;
  uint32_t wr;
  int32_t rd;         // -1 = empty
};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_iohub_b_hdr;


void iohub_b_main_loop(void);
void iohub_b_init(void);
void iohub_b_msg_hndlr(void);
// The work of one 25 ms tick.
void iohub_b_tick(void);
void iohub_b_core_init(void);
void iohub_b_pkt_init(void);
bool iohub_b_pkt_rgn_create(void);
void iohub_b_pkt_enbl_bld(void);
void iohub_b_pkt_cnfg_chgd(void);
void iohub_b_reg_chgd(uint32_t tag);
// An item this task took from another display and wrote: its change is applied at the end of the
// next message run unless that run's change message of the same kind applied it already.
void iohub_b_reg_taken(uint32_t tag);
void iohub_b_sensor_sel_init(void);
void iohub_b_baro_alt_upd(void);
void iohub_b_rmt_q_step(void);
void iohub_b_pkt_cnfg_notify(uint32_t flag);

// The bus context of the process, and the store's data (null before the store exists).
hsdb_ctx* iohub_b_ctx(void);
uint8_t* iohub_b_store(void);
iohub_b_rmt_ring* iohub_b_rmt(void);

uint8_t iohub_b_hsdb_get_pkt(uint32_t pkt_id, void* out);
uint8_t iohub_b_hsdb_get_var_pkt(uint32_t pkt_id, void* out, uint16_t* out_size);
void iohub_b_hsdb_send_pkt(uint32_t pkt_id, const void* data, uint8_t var, uint32_t size, uint8_t valid);
uint32_t iohub_b_hsdb_send_now(uint32_t pkt_id, uint32_t dst);

// Installed units (configuration product 1): registry item 6005 into system variable 58, the own
// bus address into system variable 67; and the same copy with the packet-configuration notice.
void iop_hsdb_lrus_init(void);
void iop_hsdb_lrus_refresh(void);
}
