// The configuration of the two air data computers (products 15 and 16, "PYB 1" and "PYB 2",
// units 0 and 1): the unit keeps its 160-byte record itself; the display loads a configuration
// text file over the unit's report, sends it on the unit's instruction packet, asks for it back
// and compares. Without a unit (hardware register 1 reading 1) the module answers for it.
//
// The product operations have C++ linkage: the client library's request sender of the same
// unit family is the C function iop_pyb_send.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  PYB_REC_SIZE = 160,
  PYB_MSG_HDR = 4,
  PYB_MSG_SIZE = PYB_MSG_HDR + PYB_REC_SIZE,
  PYB_MSG_FAM = 12,
  PYB_KIND_RQST = 2,
  PYB_KIND_RPRT = 3,
  PYB_KIND_SET = 4,
  PYB_PIL_INST_TX = 113,
  PYB_PIL_INST_RX = 114,
  PYB_COPIL_INST_TX = 115,
  PYB_COPIL_INST_RX = 116,
  PYB_TX_MASK = 0xC0FFFF,
  PYB_RETRY_MAX = 6,
  PYB_WAIT_MS = 1000,
};

#pragma pack(push, 1)
// The air data computer's configuration record.
struct iop_pyb_cnfg_rec {
  uint16_t num_aircraft;
  uint16_t sel_aircraft;
  char this_aircraft[32];
  float air_spd_fltr_tc;
  float vert_spd_fltr_tc;
  uint8_t zero0[40];
  uint16_t num_oats;
  uint16_t sel_oat;
  char this_oat[32];
  uint8_t zero1[40];
};
#pragma pack(pop)
static_assert(sizeof(iop_pyb_cnfg_rec) == PYB_REC_SIZE);
static_assert(offsetof(iop_pyb_cnfg_rec, air_spd_fltr_tc) == 36);
static_assert(offsetof(iop_pyb_cnfg_rec, vert_spd_fltr_tc) == 40);
static_assert(offsetof(iop_pyb_cnfg_rec, num_oats) == 84);
static_assert(offsetof(iop_pyb_cnfg_rec, this_oat) == 88);

// Product-table operations of products 15 and 16.
uint8_t iop_pyb_load(uint8_t prod, const char* file);
uint8_t iop_pyb_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_pyb_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_pyb_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_pyb_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
bool iop_pyb_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                    char* text);
// Start-up: state cleared; without a unit the factory record is reported for both units.
void iop_pyb_init(void);

extern "C" {
// Unit of a product: 15 -> 0, 16 -> 1; any other is a non-fatal report and 0.
uint32_t iop_pyb_unit_of_prod(uint32_t prod);
// The record the unit reports on its INST_RX packet: true only for a unit below 2 whose stored
// message is a report (kind 3) of at least 164 bytes.
bool iop_pyb_get_rprtd(uint32_t unit, uint8_t* out);
// Puts the message (header {12, kind, uint16 length}, then length data bytes) into the unit's
// INST_TX packet and transmits it at once.
void iop_pyb_msg_send(const uint8_t* header, const uint8_t* data, uint32_t unit);
void iop_pyb_rqst_send(uint32_t unit);
void iop_pyb_cnfg_send(uint32_t unit, const uint8_t* rec);
// The unit's report written on its behalf, when an integrated unit lists it as connected.
void iop_pyb_rprt_put(uint32_t unit, const uint8_t* rec);
// The text file's keys of the product over the record (size 160): false at the first value that
// does not convert, true when a key was found.
bool iop_pyb_cnfg_ini_load(const char* file, uint32_t prod, uint8_t* rec, uint32_t size);
}
