// Client of I/O process B's configuration manager: its region, its request message 0x8013 and
// the table of unit configuration handlers by product number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "iohub_cnfg_file_intf.h"
#include "sys_usr_ftr.h"
#include "mem_pvg.h"

#define IOHUB_CNFG_MNGR_PATH "/shr_mem/iohub_cnfg_mngr_intf.shr"
enum : uint32_t {
  IOHUB_CNFG_MNGR_SIZE = 248156,
  IOHUB_CNFG_MNGR_STATE_OFS = 0,
  IOHUB_CNFG_MNGR_BYTE2_OFS = 2,
  IOHUB_CNFG_MNGR_STATE2_OFS = 124012,   // the state the manager left last (its previous request's)
  IOHUB_CNFG_MNGR_STS_OFS = 248024,
  IOHUB_CNFG_MNGR_STS_LEN = 100,
  IOHUB_CNFG_MNGR_BYTE2_NONE = 30,   // the second state byte while the region is not attached
  IOHUB_CNFG_MNGR_RQST = 0x8013,
  IOHUB_CNFG_MNGR_DATA_MAX = 1300,
  IOHUB_CNFG_PRODUCTS = 27,
  IOHUB_CNFG_ACTIONS = 7,
  IOHUB_CNFG_SIDES = 2,
  IOHUB_CNFG_UNITS = 24,
  IOHUB_CNFG_ITEMS = 30,
  IOHUB_CNFG_ITEM_STS_OFS = 248124,   // status byte of configuration item i at + i
  IOHUB_CNFG_MNGR_ITEM_VAL = 0x8016,
};

// Item value message 0x8016 to I/O process B.
struct iohub_cnfg_item_val_msg {
  uint16_t code;   // IOHUB_CNFG_MNGR_ITEM_VAL
  uint16_t zero;
  uint8_t item;
  uint8_t value;
};
static_assert(sizeof(iohub_cnfg_item_val_msg) == 6);

#pragma pack(push, 1)
// Configuration-manager request (1316 bytes).
struct iohub_cnfg_mngr_rqst {
  uint16_t code;        // IOHUB_CNFG_MNGR_RQST
  uint16_t zero;
  uint8_t action;       // 0..6
  uint8_t product;      // 0..26
  uint8_t side;         // 0..1
  uint8_t unit;         // 0..23
  uint16_t ver_word;    // 0 when no version record is given
  uint8_t ver_byte;
  uint8_t data[1300];
  uint8_t pad;
  uint32_t len;         // below 1300; 0 when no data is given
};
#pragma pack(pop)
static_assert(sizeof(iohub_cnfg_mngr_rqst) == 1316);
static_assert(offsetof(iohub_cnfg_mngr_rqst, action) == 4);
static_assert(offsetof(iohub_cnfg_mngr_rqst, product) == 5);
static_assert(offsetof(iohub_cnfg_mngr_rqst, side) == 6);
static_assert(offsetof(iohub_cnfg_mngr_rqst, unit) == 7);
static_assert(offsetof(iohub_cnfg_mngr_rqst, ver_word) == 8);
static_assert(offsetof(iohub_cnfg_mngr_rqst, ver_byte) == 10);
static_assert(offsetof(iohub_cnfg_mngr_rqst, data) == 11);
static_assert(offsetof(iohub_cnfg_mngr_rqst, len) == 1312);

// Version record of a request's data.
struct iohub_cnfg_ver {
  uint16_t word;
  uint8_t byte;
};

extern "C" {
extern const mem_usr_share_desc iohub_cnfg_mngr_intf_desc;

bool iohub_cnfg_mngr_is_attached(void);
// Builds and sends message 0x8013; a value out of range is reported and sent as it is (data
// beyond the message's 1300 bytes is not copied).
void iohub_cnfg_mngr_send_rqst(uint8_t action, const void* data, const iohub_cnfg_ver* ver, uint8_t product,
                               uint8_t side, uint8_t unit, uint32_t len);
void iohub_cnfg_mngr_send_action0(uint8_t product);
void iohub_cnfg_mngr_send_action4(uint8_t product, uint8_t side, uint8_t unit, const iohub_cnfg_ver* ver,
                                  const void* data, uint32_t len);
// Asks the manager to verify the product's configuration (action 6, side 1) of the item, with
// the key (or none).
void iohub_cnfg_mngr_send_action6(uint8_t product, uint8_t item, const iohub_cnfg_ver* key);
bool iohub_cnfg_mngr_get_state(uint8_t* out);
// The state before the manager's last change of state: what a request ended in once the state
// has gone back to 0; false while the region is not mapped.
bool iohub_cnfg_mngr_get_state2(uint8_t* out);
bool iohub_cnfg_mngr_get_status_text(char* out);   // out: IOHUB_CNFG_MNGR_STS_LEN + 1 bytes
uint8_t iohub_cnfg_mngr_get_byte2(void);
// The product's configuration handler with the same arguments: false for a product without
// one; a product not in the table is reported and gives false.
bool iohub_cnfg_mngr_call_prod_hndlr(uint32_t product, uint8_t src, uint8_t code, const uint8_t* in, void* out,
                                     uint32_t size);


// Message 0x8016 {item, value}; an item of 30 or more is reported and still sent.
uint32_t iohub_cnfg_mngr_send_item_val(uint8_t item, uint8_t value);
// Resource text id of a configuration item's name; an unknown item is a fatal report (0).
uint16_t iohub_cnfg_mngr_item_txt(uint32_t item);
// Resource text id of product 0..26's display name; another product is reported (0).
uint16_t iohub_cnfg_mngr_prod_txt(uint32_t product);
// Asks the manager to load the configuration file at path for the product: action 1, side 0,
// item 11, the path as its data.
void iohub_cnfg_mngr_load_file(uint8_t product, const char* path);
bool iohub_cnfg_mngr_attach(void);
// Status byte of item i (0..29); false when the region is not mapped or i is above 29.
bool iohub_cnfg_mngr_get_item_sts(uint32_t i, uint8_t* out);
// Action 5 with a, b, c in the product, first and second parameter places.
void iohub_cnfg_mngr_rqst_5(uint8_t a, uint8_t b, uint8_t c, const iohub_cnfg_ver* record);
// Action 1 with the name and its length as data, parameters 0 and 11.
void iohub_cnfg_mngr_rqst_name(uint8_t product, const char* name);
// Action 2 with parameters 0 and the value.
void iohub_cnfg_mngr_send_action2(uint8_t product, uint8_t value, const iohub_cnfg_ver* record);
// Action 6 with parameters 1 and the value.
void iohub_cnfg_mngr_rqst_6(uint8_t product, uint8_t value, const iohub_cnfg_ver* record);
}
