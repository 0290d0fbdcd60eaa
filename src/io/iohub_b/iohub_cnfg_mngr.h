// The configuration manager of I/O process B: one state machine that serves one configuration
// request at a time for every configurable product, its region "/shr_mem/iohub_cnfg_mngr_intf.shr"
// that the configuration application watches, the product table into which each product plugs
// its operations, and the operations the unit modules call while they serve a request.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  CNFG_MNGR_RGN_SIZE = 248156,
  CNFG_MNGR_DATA_SIZE = 124000,
  CNFG_MNGR_RQST_SIZE = 124012,   // the request record: offsets 0 to 124,011 of the region
  CNFG_MNGR_TEXT_SIZE = 100,
  CNFG_ITEM_CNT = 30,
  CNFG_PROD_CNT = 27,
  CNFG_PROD_NONE = 30,            // the served product after start
  CNFG_CNFG_ALL = 11,             // cnfg_type of the whole configuration
  CNFG_MSG_DATA_MAX = 1300,       // data bytes of a request message
  CNFG_RETRY_MAX = 50,
  CNFG_END_MS = 250,              // DONE, FAILED and CANCELLED return to IDLE after this
};

// Manager states (cnfg_mngr_state).
enum : uint8_t {
  CNFG_ST_IDLE = 0,
  CNFG_ST_APPLY = 1,
  CNFG_ST_RQST = 2,
  CNFG_ST_VERIFY = 3,
  CNFG_ST_WAIT = 4,
  CNFG_ST_LOAD = 5,
  CNFG_ST_SEND = 6,
  CNFG_ST_DONE = 7,
  CNFG_ST_FAILED = 8,
  CNFG_ST_CANCELLED = 9,
  CNFG_ST_STORE = 10,
};

#pragma pack(push, 1)
// The region as the client library reads it.
struct cnfg_mngr_rgn {
  uint8_t state;
  uint8_t action;
  uint8_t prod;
  uint8_t side;
  uint8_t cnfg_type;
  uint8_t item_sel[3];
  uint8_t data[CNFG_MNGR_DATA_SIZE];
  uint32_t data_len;
  uint8_t prev_rqst[CNFG_MNGR_RQST_SIZE];   // byte 0 is prev_state
  char status_text[CNFG_MNGR_TEXT_SIZE];
  uint8_t item_sts[CNFG_ITEM_CNT];
  uint8_t fill[2];
};
#pragma pack(pop)
static_assert(sizeof(cnfg_mngr_rgn) == CNFG_MNGR_RGN_SIZE);
static_assert(offsetof(cnfg_mngr_rgn, data) == 8);
static_assert(offsetof(cnfg_mngr_rgn, data_len) == 124008);
static_assert(offsetof(cnfg_mngr_rgn, prev_rqst) == CNFG_MNGR_RQST_SIZE);
static_assert(offsetof(cnfg_mngr_rgn, status_text) == 248024);
static_assert(offsetof(cnfg_mngr_rgn, item_sts) == 248124);

// The operations of one product; any may be empty. Each returns 1 when it handled the tick;
// anything else counts as a failed step.
typedef uint8_t (*cnfg_load_op)(uint8_t prod, const char* file);
typedef uint8_t (*cnfg_rqst_op)(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
typedef uint8_t (*cnfg_data_op)(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                                const uint8_t* data, uint32_t len);
typedef uint8_t (*cnfg_verify_op)(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
typedef uint8_t (*cnfg_wait_op)(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
// Writes the status text of the new state (100 characters); false leaves the text cleared.
typedef bool (*cnfg_status_op)(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                               uint8_t new_state, char* text);

struct cnfg_prod_row {
  uint32_t prod;
  cnfg_load_op load_op;
  cnfg_rqst_op rqst_op;
  cnfg_data_op apply_op;
  cnfg_data_op send_op;
  cnfg_verify_op verify_op;
  cnfg_wait_op wait_op;
  cnfg_data_op store_op;
  cnfg_status_op status_op;
};

extern "C" {
// The product table (cnfg_prod_tbl, iohub_cnfg_prod_tbl.cpp): one row per product 0..26.
extern const cnfg_prod_row cnfg_prod_tbl[CNFG_PROD_CNT];

// Task start: maps the region as owner, state IDLE, product 30, every item status 1.
void cnfg_mngr_init(void);
// One periodic tick of the state machine.
void cnfg_mngr_step(void);
// A new request; one being served is cancelled first.
void cnfg_mngr_start_rqst(uint8_t action, uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                          const uint8_t* data, uint32_t len);
// Message 0x8013 after the task's sender filter: its fields into cnfg_mngr_start_rqst.
void cnfg_mngr_rqst_msg(const uint8_t* msg);

// Operations for the unit modules.
void cnfg_mngr_set_state(uint8_t state);
// Turns the served request into the next one; item_sel or data may be null (item selector kept,
// no data).
void cnfg_mngr_rewrite_rqst(uint8_t action, uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel,
                            const uint8_t* data, uint32_t len);
uint8_t cnfg_mngr_get_action(void);
uint8_t cnfg_mngr_get_side(void);
void cnfg_mngr_bump_retries(void);
uint32_t cnfg_mngr_get_retries(void);
void cnfg_mngr_clr_retries(void);
bool cnfg_mngr_get_all(void);
void cnfg_mngr_set_all(bool all);
// The status byte of a configuration item; false for item 30 and above.
bool cnfg_mngr_get_item_sts(uint32_t item, uint8_t* out);
// Stores the status of an item below 30 and sends the configuration-changed notice.
void cnfg_mngr_set_item_sts(uint32_t item, uint8_t value);
// The region; null before the start mapped it.
cnfg_mngr_rgn* cnfg_mngr_rgn_get(void);
// The start-up operations of the products' modules (with the product table), which the unit
// watch's start runs.
void cnfg_prod_start_ops(void);
}
