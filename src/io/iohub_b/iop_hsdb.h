// The packet layer of the high-speed data bus that I/O processes B and C put on top of the
// kernel's bus service: packet table rows and packet states in the process's packet store, the
// bus context of one process, and the receive, transmit, time-out, put, get and send calls.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hwm_hsdb_pvg.h"
#include "iohub_pkt_intf.h"

#pragma pack(push, 1)
// Packet table row (76 bytes), the layout of the stores' descriptor copies.
struct pkt_info {
  char name[26];
  uint16_t size;        // data bytes (the largest size of a variable-size packet)
  uint32_t ofst;        // offset of the data in the store's data area
  uint8_t var_size;     // 1 = variable size
  uint8_t rsvd1[3];
  uint32_t period;      // ms; 0 = event packet
  uint32_t timeout;     // ms
  uint32_t src_mask;
  uint32_t dst_mask;
  uint8_t modes;        // system modes in which the packet is active
  uint8_t rsvd2[3];
  uint32_t flags;       // PKT_FLG_*
  uint32_t rx_hndlr;    // handler numbers of the process's handler table; 0 = none
  uint32_t tmo_hndlr;
  uint32_t tx_hndlr;
  uint32_t put_hndlr;
};

// Packet state (24 bytes) of a row in the store.
struct pkt_sts {
  uint8_t stale;
  uint8_t valid;
  uint8_t prio;
  uint8_t tx_pend;
  uint16_t size;
  uint8_t hflags;       // HSDB_NO_* handler suppression bits
  uint8_t rsvd;
  uint32_t prdc_time;
  uint32_t sent_time;
  uint32_t time;
  uint32_t src;
};

// Header of a packet inside a bus frame (8 bytes).
struct hsdb_pkt_hdr {
  uint16_t pkt_id;
  uint16_t size;
  uint8_t valid;
  uint8_t prio;
  uint8_t rsvd[2];
};

// One packet of the work queue (20 bytes).
struct hsdb_q_entry {
  uint8_t state;        // 0 pending, 1 sent
  uint8_t valid;
  uint8_t prio;
  uint8_t rsvd;
  uint16_t pkt_id;
  uint16_t size;
  uint32_t data;        // simulated address of the data
  uint32_t dst;
  uint32_t src;
};
#pragma pack(pop)

// The rows and states are the client library's descriptors and status rows, field for field.
static_assert(sizeof(pkt_info) == sizeof(iohub_pkt_desc));
static_assert(offsetof(pkt_info, size) == offsetof(iohub_pkt_desc, size));
static_assert(offsetof(pkt_info, ofst) == offsetof(iohub_pkt_desc, data_ofst));
static_assert(offsetof(pkt_info, var_size) == offsetof(iohub_pkt_desc, var_size));
static_assert(offsetof(pkt_info, period) == offsetof(iohub_pkt_desc, period_ms));
static_assert(offsetof(pkt_info, timeout) == offsetof(iohub_pkt_desc, timeout_ms));
static_assert(offsetof(pkt_info, src_mask) == offsetof(iohub_pkt_desc, src_mask));
static_assert(offsetof(pkt_info, dst_mask) == offsetof(iohub_pkt_desc, dst_mask));
static_assert(offsetof(pkt_info, modes) == offsetof(iohub_pkt_desc, class_flags));
static_assert(offsetof(pkt_info, flags) == offsetof(iohub_pkt_desc, options));
static_assert(offsetof(pkt_info, rx_hndlr) == offsetof(iohub_pkt_desc, handlers));
static_assert(offsetof(pkt_info, put_hndlr) == 72);
static_assert(sizeof(pkt_sts) == sizeof(iohub_pkt_slot_sts));
static_assert(offsetof(pkt_sts, stale) == offsetof(iohub_pkt_slot_sts, blocked));
static_assert(offsetof(pkt_sts, valid) == offsetof(iohub_pkt_slot_sts, state));
static_assert(offsetof(pkt_sts, size) == offsetof(iohub_pkt_slot_sts, cur_size));
static_assert(offsetof(pkt_sts, hflags) == offsetof(iohub_pkt_slot_sts, options));
static_assert(offsetof(pkt_sts, prdc_time) == offsetof(iohub_pkt_slot_sts, counter));
static_assert(offsetof(pkt_sts, sent_time) == offsetof(iohub_pkt_slot_sts, tx_ms));
static_assert(offsetof(pkt_sts, time) == offsetof(iohub_pkt_slot_sts, store_ms));
static_assert(offsetof(pkt_sts, src) == offsetof(iohub_pkt_slot_sts, addr_mask));
static_assert(sizeof(hsdb_pkt_hdr) == 8);
static_assert(offsetof(hsdb_pkt_hdr, valid) == 4 && offsetof(hsdb_pkt_hdr, prio) == 5);
static_assert(sizeof(hsdb_q_entry) == 20);
static_assert(offsetof(hsdb_q_entry, pkt_id) == 4 && offsetof(hsdb_q_entry, data) == 8);
static_assert(offsetof(hsdb_q_entry, dst) == 12 && offsetof(hsdb_q_entry, src) == 16);

enum : uint32_t {
  PKT_FLG_SINGLE = 0x1,       // single-frame transfer
  PKT_FLG_TX_NEXT = 0x2,      // a new value goes out at the next tick
  PKT_FLG_LOOP = 0x4,         // loop a transmitted value back to the own receive handler
  PKT_FLG_ALWAYS = 0x8,       // transmit even when no destination is online
  PKT_FLG_DSCRT = 0x20,       // discrete input: sixteen periods of time-out (not tested by the layer)
  HSDB_NO_RX = 0x1,
  HSDB_NO_TMO = 0x2,
  HSDB_NO_TX = 0x4,
  HSDB_NO_PUT = 0x8,
  HSDB_TX_BUF_SIZE = 20500,
  HSDB_Q_LEN = 252,
  HSDB_TOL_MS = 12,
  HSDB_STEP_MS = 25,
  HSDB_NO_ROW = 0xFFFF,
  HSDB_HOST_BITS = 0xC00000,
  HSDB_PRIO_NONE = 255,
  HSDB_RX_LIST_MAX = 1151,
  HSDB_DEMO = 4,
  HSDB_TEXT_MAX = 100,
};

struct hsdb_ctx;
typedef void (*hsdb_hndlr)(uint16_t pkt_id, hsdb_ctx* ctx);

// Bus context of one I/O process. The enabled bytes, states, data and transmit list are the
// store's; the frame buffer and the queue lie in simulated memory (the bus takes their addresses).
struct hsdb_ctx {
  uint8_t mode_mask;
  uint8_t pipe;
  uint8_t prio_cols;
  uint8_t prio_col;
  uint32_t id_cnt;
  uint32_t row_cnt;
  uint32_t rx_cnt;
  uint32_t tx_cnt;
  uint8_t* tx_buf;            // frames received and periodic frames sent
  uint8_t* now_buf;           // frames sent at once (a receive handler may send while a frame is stored)
  uint32_t tx_buf_size;
  uint8_t* enabled;
  uint8_t* data;
  const pkt_info* tbl;
  uint32_t tol;
  const uint16_t* id_tbl;
  hsdb_q_entry* queue;
  const uint8_t* prio_tbl;    // prio_cols bytes per row
  uint32_t smphr;
  pkt_sts* sts;
  uint16_t* rx_list;          // room for row_cnt entries
  uint32_t own;
  uint16_t* tx_list;          // the store's
  uint8_t* tx_cnt_out;        // the store's count of tx_list entries (little-endian)
  const hsdb_hndlr* hndlrs;   // indexed by the rows' handler numbers; entry 0 unused
  uint32_t hndlr_cnt;
};

extern "C" {
// Maps size bytes of private memory at the fixed simulated address for an I/O process's bus
// context block; null when that address is taken or the memory cannot be had.
void* iop_hsdb_map_ctx_block(uintptr_t addr, size_t size);
uint16_t iop_hsdb_lut(hsdb_ctx* ctx, uint32_t pkt_id);
void iop_hsdb_rx(hsdb_ctx* ctx);
void iop_hsdb_tx_prdc(hsdb_ctx* ctx);
void iop_hsdb_rx_tmo(hsdb_ctx* ctx);
void iop_hsdb_put(hsdb_ctx* ctx, uint32_t pkt_id, uint8_t valid, const void* data, uint32_t time);
void iop_hsdb_put_var(hsdb_ctx* ctx, uint32_t pkt_id, uint32_t size, uint8_t valid, const void* data, uint32_t time);
// Packet message 0x8000 (1316 bytes): puts its value, then runs the row's receive handler when
// the message asks for it; a size beyond the message's 1300 data bytes is refused.
void iop_hsdb_put_msg(hsdb_ctx* ctx, const uint8_t* msg);
uint32_t iop_hsdb_send_now(hsdb_ctx* ctx, uint32_t pkt_id, uint32_t dst);
uint32_t iop_hsdb_send_data(hsdb_ctx* ctx, uint32_t pkt_id, uint32_t dst, const void* data, uint8_t valid);
uint8_t iop_hsdb_get(hsdb_ctx* ctx, uint32_t pkt_id, void* out);
uint8_t iop_hsdb_get_var(hsdb_ctx* ctx, uint32_t pkt_id, void* out, uint16_t* out_size);
void iop_hsdb_clr(hsdb_ctx* ctx, uint32_t pkt_id);
void iop_hsdb_tbl_chk(hsdb_ctx* ctx);
void iop_hsdb_bld_rx_list(hsdb_ctx* ctx);
void iop_hsdb_bld_tx_list(hsdb_ctx* ctx);
void iop_hsdb_get_hsdb_rx(uint16_t pkt_id, hsdb_ctx* ctx);
// I/O process C's two extra accessors: the value is fresh, and the time it was stored.
bool iop_hsdb_is_fresh(hsdb_ctx* ctx, uint32_t pkt_id);
uint32_t iop_hsdb_rx_time(hsdb_ctx* ctx, uint32_t pkt_id);
// Answers for the simulated unit addresses of the aircraft simulation (message 0x8011).
void iop_hsdb_sim_addr(hsdb_ctx* ctx, uint32_t flag, uint8_t sys_mode, uint32_t unit);
// The own priority of a row: the priority table's column of this display.
uint8_t iop_hsdb_own_prio(const hsdb_ctx* ctx, uint16_t row);
// Priority column of a unit bit: 1 gives 0, 4 gives 1, 2 gives 2, any other 0.
uint8_t iop_hsdb_prio_col_of(uint32_t unit);
// The mode mask of a system mode: test mode gives normal + configuration + test.
uint8_t iop_hsdb_mode_mask_of(uint8_t sys_mode);
}
