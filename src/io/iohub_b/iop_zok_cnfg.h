// The engine/airframe units' configuration (products 12 "ZOK 1" to 14 "ZOK 3"): the 3,684-byte
// record of each unit loaded from its text file and written to the unit channel by channel
// through I/O process C, each channel read back and compared before it is stored; the unit's
// configuration read into the registry or checked against it, and its identifier stored.
#pragma once
#include <cstdint>

enum : uint32_t {
  ZOK_REC_SIZE = 3684,
  ZOK_UNITS = 3,
  ZOK_BOARDS = 3,
  ZOK_GROUPS = 8,
  ZOK_GRP_ANNUNC = 5,
  ZOK_GRP_DGTL = 6,
  ZOK_GRP_DSCRT = 7,
  ZOK_OFS_ID = 3676,       // four uint16 CRCs: analog, annunciator, digital, discrete
  ZOK_ID_SIZE = 8,
  ZOK_ECHO_SIZE = 48,      // a channel record as I/O process C holds it, kind at 44
  ZOK_ECHO_KIND = 44,
  ZOK_RETRY_MAX = 10,
  ZOK_WAIT_MS = 1001,
  ZOK_WAIT_HW_MS = 10,     // with hardware register 1: no unit to wait for
  ZOK_CT_ALL = 11,
  ZOK_CT_ID = 16,
  ZOK_CT_NONE = 24,
  ZOK_MSG_FAM = 12,
  ZOK_PKT_1_TX = 198,      // I/O process C's message packets 198, 200, 202
  ZOK_TX_DEST = 0xC0FFFF,
};

// The channels of one group on one board: counts, unit channel numbers and input numbers.
struct zok_group {
  uint8_t count, first_ch, last_ch, first_in, last_in;
};
struct zok_board {
  uint16_t text_id;
  zok_group grp[ZOK_GROUPS];
  uint8_t next;
};
// A channel: board, group and index within the group (the requests' item selector).
struct zok_item {
  uint8_t board, group, index;
};

extern "C" {
extern const zok_board zok_board_tbl[ZOK_BOARDS];

// The product-table operations of products 12 to 14.
uint8_t iop_zok_load(uint8_t prod, const char* file);
uint8_t iop_zok_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_zok_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_zok_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_zok_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_zok_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
bool iop_zok_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state, char* text);

// Registry item of unit 0..2 (6006 to 6008); another unit is reported and gives 65.
uint32_t iop_zok_cnfg_get_reg_item(uint32_t unit);
// Unit 0..2 of product 12..14; another product is reported and gives 0.
uint32_t iop_zok_cnfg_prod_unit(uint32_t prod);
// Operation 1: the stored record of the selected channel (cnfg_type 3, 4, 5 or 10) into out.
bool iop_zok_cnfg_prod_hndlr(uint32_t prod, uint32_t op, uint8_t cnfg_type, const uint8_t* item_sel, void* out,
                             uint32_t len);
// The unit channel number of (board, group, index) into byte 0 of rec; false when refused.
bool iop_zok_cnfg_item_no(uint32_t board, uint32_t group, uint32_t index, uint8_t* rec);
// Record size and cnfg_type of a group (0 and 24 outside 0..7).
uint32_t iop_zok_cnfg_grp_size(uint32_t group);
uint8_t iop_zok_cnfg_grp_type(uint32_t group);
// The channel's record in a 3,684-byte record; null for a channel that does not exist. A digital
// input used as a discrete is bytes 4..15 of that input's record (cleared first when the input is
// not in discrete mode).
uint8_t* iop_zok_cnfg_item_rec(uint8_t* rec, zok_item it);
// The boards of a model name ("ZOK 30", "ZOK 31", "ZOK 32"; any other counts as "ZOK 32"), 3 for
// none; and of a unit by its reported identification.
void iop_zok_cnfg_model_boards(const char* name, uint8_t boards[ZOK_BOARDS]);
void iop_zok_cnfg_unit_boards(uint32_t unit, uint8_t boards[ZOK_BOARDS]);
// The first channel of the boards, and the one after it; false when none is left.
bool iop_zok_cnfg_first_in(const uint8_t boards[ZOK_BOARDS], zok_item* it);
bool iop_zok_cnfg_next_in(const uint8_t boards[ZOK_BOARDS], zok_item* it);
// Puts the message (family 12, sub-id, payload) into the unit's message packet and has I/O
// process C transmit it at once.
void iop_zok_send_msg(uint32_t unit, uint8_t sub_id, const uint8_t* payload, uint16_t len);
}
