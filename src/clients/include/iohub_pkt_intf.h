// Packet stores of the I/O processes B, C and D as every task library reads them: the store's
// records and layouts, the readers and senders of each store, the put-packet entries of demo and
// test mode and the common sender of messages to the I/O tasks.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

#pragma pack(push, 1)
// Status row of one slot (24 bytes).
struct iohub_pkt_slot_sts {
  uint8_t blocked;      // the stored copy is usable only while this is 0
  uint8_t state;        // 1 = valid
  uint8_t seq;          // sequence byte of the last stored packet
  uint8_t stored;       // 1 once a packet has been stored
  uint16_t cur_size;    // current size of the stored packet in bytes
  uint8_t options;      // option flags of the producer
  uint8_t reserved;
  uint32_t counter;     // producer's counter
  uint32_t tx_ms;       // millisecond time of the last transmission
  uint32_t store_ms;    // millisecond time of the last store
  uint32_t addr_mask;   // address mask of the storing unit
};

// Descriptor of one slot (76 bytes), fixed for the life of the store.
struct iohub_pkt_desc {
  char name[26];        // terminated within the first 25 bytes
  uint16_t size;        // bytes (the largest size of a variable-size packet)
  uint32_t data_ofst;   // offset of the packet in the data area
  uint8_t var_size;     // 1 = the length varies up to size
  uint8_t reserved1[3];
  uint32_t period_ms;   // 0 = not periodic, never stale
  uint32_t timeout_ms;  // a periodic packet older than this is stale
  uint32_t src_mask;    // units that send the packet
  uint32_t dst_mask;    // units that receive it
  uint8_t class_flags;
  uint8_t reserved2[3];
  uint32_t options;
  uint32_t handlers[4]; // the producer's; meaningless to clients
};

// Packet message to an I/O task (1316 bytes).
struct iop_pkt_msg {
  uint16_t code;        // IOP_MSG_PKT
  uint16_t zero;
  uint8_t run_rcv;      // 1 from the put-packet entries: the I/O process runs the receive handler
  uint8_t state;        // state stored with the packet
  uint8_t var_size;     // 1 = variable-size packet of the length at len
  uint8_t zero2;
  uint16_t len;         // at most IOP_PKT_DATA_MAX
  uint16_t id;
  uint32_t ms;          // the sender's millisecond clock
  uint8_t data[1300];
};

// Transmit request (12 bytes).
struct iop_tx_rqst {
  uint16_t code;        // IOP_MSG_TX_RQST
  uint16_t zero;
  uint16_t id;
  uint16_t zero2;
  uint32_t dst_mask;
};
#pragma pack(pop)

static_assert(sizeof(iohub_pkt_slot_sts) == 24);
static_assert(offsetof(iohub_pkt_slot_sts, state) == 1);
static_assert(offsetof(iohub_pkt_slot_sts, seq) == 2);
static_assert(offsetof(iohub_pkt_slot_sts, stored) == 3);
static_assert(offsetof(iohub_pkt_slot_sts, cur_size) == 4);
static_assert(offsetof(iohub_pkt_slot_sts, options) == 6);
static_assert(offsetof(iohub_pkt_slot_sts, counter) == 8);
static_assert(offsetof(iohub_pkt_slot_sts, tx_ms) == 12);
static_assert(offsetof(iohub_pkt_slot_sts, store_ms) == 16);
static_assert(offsetof(iohub_pkt_slot_sts, addr_mask) == 20);
static_assert(sizeof(iohub_pkt_desc) == 76);
static_assert(offsetof(iohub_pkt_desc, size) == 26);
static_assert(offsetof(iohub_pkt_desc, data_ofst) == 28);
static_assert(offsetof(iohub_pkt_desc, var_size) == 32);
static_assert(offsetof(iohub_pkt_desc, period_ms) == 36);
static_assert(offsetof(iohub_pkt_desc, timeout_ms) == 40);
static_assert(offsetof(iohub_pkt_desc, src_mask) == 44);
static_assert(offsetof(iohub_pkt_desc, dst_mask) == 48);
static_assert(offsetof(iohub_pkt_desc, class_flags) == 52);
static_assert(offsetof(iohub_pkt_desc, options) == 56);
static_assert(offsetof(iohub_pkt_desc, handlers) == 60);
static_assert(sizeof(iop_pkt_msg) == 1316);
static_assert(offsetof(iop_pkt_msg, run_rcv) == 4);
static_assert(offsetof(iop_pkt_msg, state) == 5);
static_assert(offsetof(iop_pkt_msg, var_size) == 6);
static_assert(offsetof(iop_pkt_msg, len) == 8);
static_assert(offsetof(iop_pkt_msg, id) == 10);
static_assert(offsetof(iop_pkt_msg, ms) == 12);
static_assert(offsetof(iop_pkt_msg, data) == 16);
static_assert(sizeof(iop_tx_rqst) == 12);
static_assert(offsetof(iop_tx_rqst, id) == 4);
static_assert(offsetof(iop_tx_rqst, dst_mask) == 8);

enum : uint32_t {
  IOP_MSG_PKT = 0x8000,
  IOP_MSG_TX_RQST = 0x8001,
  IOP_PKT_DATA_MAX = 1300,
  IOP_TX_ALL_UNITS = 0xC0FFFF,   // every unit address and the two special bits
  IOP_PKT_SMPHR_TIMEOUT_MS = 10,
  IOP_SEND_TIMEOUT_MS = 30,
  IOP_MSG_LEN_ROWS = 55,         // message codes 0x8000..0x8036
  IOHUB_PKT_NO_SLOT = 0xFFFF,
  IOHUB_PKT_NAME_MAX = 24,
  IOHUB_PKT_DESC_SIZE = 76,
  IOHUB_PKT_STS_SIZE = 24,
  // The I/O tasks that iop_send_msg serves.
  IOP_TSK_B = 26,
  IOP_TSK_C = 27,
  IOP_TSK_D = 28,
  IOP_TSK_29 = 29,
  IOP_TSK_SIM = 30,
  IOP_TSK_44 = 44,
};

// The store regions: path, semaphore, highest packet id, slot count and data size.
#define IOHUB_B_PKT_PATH "/shr_mem/iohub_b_pkt_intf.shr"
#define IOHUB_C_PKT_PATH "/shr_mem/iohub_c_pkt_intf.shr"
#define IOHUB_D_PKT_PATH "/shr_mem/iohub_d_pkt_intf.shr"
#define IOHUB_B_FLTR_PATH "/shr_mem/iohub_b_fltr_data_intf.shr"
enum : uint32_t {
  IOHUB_B_PKT_SMPHR = 15, IOHUB_B_PKT_MAX_ID = 232, IOHUB_B_PKT_SLOTS = 217, IOHUB_B_PKT_SIZE = 107684,
  IOHUB_C_PKT_SMPHR = 18, IOHUB_C_PKT_MAX_ID = 1150, IOHUB_C_PKT_SLOTS = 1146, IOHUB_C_PKT_SIZE = 196116,
  IOHUB_D_PKT_SMPHR = 19, IOHUB_D_PKT_MAX_ID = 353, IOHUB_D_PKT_SLOTS = 270, IOHUB_D_PKT_SIZE = 141516,
  IOHUB_B_FLTR_SIZE = 60,
};

// Byte offsets of a store's tables from the start of its data: the enabled bytes (padded to 4),
// the status rows, the data area, the descriptors, slot_of_id, tx_list and tx_count (4-aligned).
struct iohub_pkt_layout {
  uint32_t slots, ids;
  uint32_t enabled, status, data, desc, slot_of_id, tx_list, tx_count, size;
};
constexpr iohub_pkt_layout iohub_pkt_layout_of(uint32_t slots, uint32_t max_id, uint32_t desc_ofst) {
  iohub_pkt_layout l{};
  l.slots = slots;
  l.ids = max_id + 1;
  l.enabled = 0;
  l.status = (slots + 3) / 4 * 4;
  l.data = l.status + IOHUB_PKT_STS_SIZE * slots;
  l.desc = desc_ofst;
  l.slot_of_id = l.desc + IOHUB_PKT_DESC_SIZE * slots;
  l.tx_list = l.slot_of_id + 2 * l.ids;
  l.tx_count = (l.tx_list + 2 * slots + 3) / 4 * 4;
  l.size = l.tx_count + 4;
  return l;
}
constexpr iohub_pkt_layout IOHUB_B_PKT_LAYOUT = iohub_pkt_layout_of(IOHUB_B_PKT_SLOTS, IOHUB_B_PKT_MAX_ID, 90288);
constexpr iohub_pkt_layout IOHUB_C_PKT_LAYOUT = iohub_pkt_layout_of(IOHUB_C_PKT_SLOTS, IOHUB_C_PKT_MAX_ID, 104420);
constexpr iohub_pkt_layout IOHUB_D_PKT_LAYOUT = iohub_pkt_layout_of(IOHUB_D_PKT_SLOTS, IOHUB_D_PKT_MAX_ID, 119744);

static_assert(IOHUB_B_PKT_LAYOUT.status == 220 && IOHUB_B_PKT_LAYOUT.data == 5428 && IOHUB_B_PKT_LAYOUT.desc == 90288);
static_assert(IOHUB_B_PKT_LAYOUT.slot_of_id == 106780 && IOHUB_B_PKT_LAYOUT.tx_list == 107246);
static_assert(IOHUB_B_PKT_LAYOUT.tx_count == 107680 && IOHUB_B_PKT_LAYOUT.size == IOHUB_B_PKT_SIZE);
static_assert(IOHUB_C_PKT_LAYOUT.status == 1148 && IOHUB_C_PKT_LAYOUT.data == 28652 && IOHUB_C_PKT_LAYOUT.desc == 104420);
static_assert(IOHUB_C_PKT_LAYOUT.slot_of_id == 191516 && IOHUB_C_PKT_LAYOUT.tx_list == 193818);
static_assert(IOHUB_C_PKT_LAYOUT.tx_count == 196112 && IOHUB_C_PKT_LAYOUT.size == IOHUB_C_PKT_SIZE);
static_assert(IOHUB_D_PKT_LAYOUT.status == 272 && IOHUB_D_PKT_LAYOUT.data == 6752 && IOHUB_D_PKT_LAYOUT.desc == 119744);
static_assert(IOHUB_D_PKT_LAYOUT.slot_of_id == 140264 && IOHUB_D_PKT_LAYOUT.tx_list == 140972);
static_assert(IOHUB_D_PKT_LAYOUT.tx_count == 141512 && IOHUB_D_PKT_LAYOUT.size == IOHUB_D_PKT_SIZE);

extern "C" {
// The store mappings of this task library, and the mapping of I/O process B's filtered outputs,
// which store B's forget-the-mapping drops with its own.
extern const mem_usr_share_desc iohub_b_pkt_intf_desc;
extern const mem_usr_share_desc iohub_c_pkt_intf_desc;
extern const mem_usr_share_desc iohub_d_pkt_intf_desc;
extern const mem_usr_share_desc iohub_b_fltr_data_intf_desc;
extern void* iohub_b_fltr_data_intf_data;

// Store B (I/O process B, task 26).
void iohub_b_pkt_reset_mapping(void);
bool iohub_b_pkt_is_attached(void);
uint16_t iohub_b_pkt_get_slot(uint16_t id);
uint8_t iohub_b_pkt_get(uint16_t id, void* buf);
uint8_t iohub_b_pkt_get_var(uint16_t id, void* buf, uint16_t* len);
uint8_t iohub_b_pkt_read_part(uint16_t id, uint16_t ofst, uint16_t len, void* buf);
bool iohub_b_pkt_is_enabled(uint16_t id, uint8_t* out);
bool iohub_b_pkt_get_info(uint16_t id, iohub_pkt_desc* out);
bool iohub_b_pkt_get_name(uint16_t id, char* out);   // out: IOHUB_PKT_NAME_MAX + 1 bytes
bool iohub_b_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out);
bool iohub_b_pkt_get_tx_list(uint16_t* list, uint32_t* count);   // list: IOHUB_B_PKT_SLOTS words
void iohub_b_pkt_send(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
void iohub_b_pkt_rqst(uint16_t id, uint32_t dst_mask);
uint32_t iop_put_b_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);

// Store C (I/O process C, task 27).
void iohub_c_pkt_reset_mapping(void);
bool iohub_c_pkt_is_attached(void);
uint16_t iohub_c_pkt_get_slot(uint16_t id);
uint8_t iohub_c_pkt_get(uint16_t id, void* buf);
uint8_t iohub_c_pkt_get_var(uint16_t id, void* buf, uint16_t* len);
uint8_t iohub_c_pkt_get_part(uint16_t id, uint16_t ofst, uint16_t len, void* buf);
bool iohub_c_pkt_is_enabled(uint16_t id, uint8_t* out);
bool iohub_c_pkt_get_info(uint16_t id, iohub_pkt_desc* out);
bool iohub_c_pkt_get_name(uint16_t id, char* out);
bool iohub_c_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out);
bool iohub_c_pkt_get_tx_list(uint16_t* list, uint32_t* count);   // list: IOHUB_C_PKT_SLOTS words
void iohub_c_pkt_send(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
void iohub_c_pkt_rqst(uint16_t id, uint32_t dst_mask);
uint32_t iop_put_c_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);

// Store D (I/O process D, task 28; not part of this system, so normally not attached).
void iohub_d_pkt_reset_mapping(void);
bool iohub_d_pkt_is_attached(void);
uint16_t iohub_d_pkt_get_slot(uint16_t id);
uint8_t iohub_d_pkt_get(uint16_t id, void* buf);
uint8_t iohub_d_pkt_get_var(uint16_t id, void* buf, uint16_t* len);
uint8_t iohub_d_pkt_get_part(uint16_t id, uint16_t ofst, uint16_t len, void* buf);
bool iohub_d_pkt_is_enabled(uint16_t id, uint8_t* out);
bool iohub_d_pkt_get_info(uint16_t id, iohub_pkt_desc* out);
bool iohub_d_pkt_get_name(uint16_t id, char* out);
bool iohub_d_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out);
bool iohub_d_pkt_get_tx_list(uint16_t* list, uint32_t* count);   // list: IOHUB_D_PKT_SLOTS words
void iohub_d_pkt_send(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
void iohub_d_pkt_rqst(uint16_t id, uint32_t dst_mask);
uint32_t iop_put_d_pkt_data_sim_proc(uint16_t id, const void* data, uint8_t var_size, uint16_t len, uint8_t state);
// The first / second float of store D's packet 26 when it reads valid.
bool iohub_d_pkt26_val0(float* out);
bool iohub_d_pkt26_val1(float* out);
// Sends the byte 1 in store D's packet 336 (at its stored length) and asks for it.
void iohub_d_send_pkt336(void);

// Sends a message to I/O task 26, 27, 28, 29, 30 or 44 as a one-way message of its code's length:
// the kernel's result; 0 (nothing sent) for another task or a code without a length.
uint32_t iop_send_msg(uint32_t tsk, const void* msg);
uint32_t iohub_b_send_msg(const void* msg);
uint32_t iohub_c_send_msg(const void* msg);
uint32_t iohub_d_send_msg(const void* msg);
uint32_t iop_send_msg_tsk29(const void* msg);
uint32_t iosim_send_msg(const void* msg);
uint32_t iop_send_msg_tsk44(const void* msg);
}
