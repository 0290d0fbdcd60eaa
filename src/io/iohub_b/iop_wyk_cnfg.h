// The configuration of the data link receiver (product 17, "WYK12"): its 40-byte record of
// antenna and Ethernet port switches, kept in registry tag 6169; bytes 20..38 travel to the unit
// through packets of I/O process D (282 set, 283 request, 284 report). The record check computes
// the antenna figure and refuses records the unit cannot use. Without a unit (hardware register
// 1 reading 1) the module answers for it.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  WYK_PROD = 17,
  WYK_REC_SIZE = 40,
  WYK_UNIT_OFST = 20,      // bytes 20..38 go to the unit
  WYK_UNIT_SIZE = 19,
  WYK_PKT_SIZE = 23,       // uint32, then the 19 bytes
  WYK_PKT_SET = 282,
  WYK_PKT_RQST = 283,
  WYK_PKT_RPRT = 284,
  WYK_SET_WORD = 71,
  WYK_UNIT_BIT = 0x800,
  WYK_TAG = 6169,
  WYK_ANTENNAS = 6,
  WYK_FIG_OFST = 26,
  WYK_FIG_MAX = 100,
  WYK_RETRY_MAX = 11,
  WYK_WAIT_MS = 500,
};

#pragma pack(push, 1)
struct iop_wyk_cnfg_rec {
  uint8_t antenna_type;
  uint8_t zero0[7];
  float lower_gains;
  float cable_loss;
  uint8_t zero1[4];
  uint8_t port2_enbl;
  uint8_t port3_enbl;
  uint8_t port4_enbl;
  uint8_t zero2[3];
  uint8_t antenna_fig;    // computed by the record check
  uint8_t zero3[13];
};
#pragma pack(pop)
static_assert(sizeof(iop_wyk_cnfg_rec) == WYK_REC_SIZE);
static_assert(offsetof(iop_wyk_cnfg_rec, lower_gains) == 8);
static_assert(offsetof(iop_wyk_cnfg_rec, port2_enbl) == WYK_UNIT_OFST);
static_assert(offsetof(iop_wyk_cnfg_rec, antenna_fig) == WYK_FIG_OFST);

extern "C" {
// Antenna table by antenna type: lower gain and cable loss (9.9e24: not valid).
extern const float iop_wyk_antenna_tbl[WYK_ANTENNAS][2];

// Product-table operations of product 17.
uint8_t iop_wyk_load(uint8_t prod, const char* file);
uint8_t iop_wyk_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_wyk_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                     uint32_t len);
uint8_t iop_wyk_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_wyk_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_wyk_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
bool iop_wyk_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                    char* text);
void iop_wyk_init(void);

// The unit's 19-byte report (packet 284 of I/O process D; without I/O process D, the report
// this display wrote on the unit's behalf), and the stored record (tag 6169).
bool iop_wyk_get_rprtd(uint8_t* out);
bool iop_wyk_get_stored(uint8_t* out);
// Hands a packet to I/O process D and asks it to transmit the packet to the receiver.
void iop_wyk_pkt_send_now(uint16_t pkt, const void* data, uint16_t size);
void iop_wyk_rqst_send(uint8_t prod);
void iop_wyk_cnfg_send(const uint8_t* rec, uint8_t prod);
// The unit's report written on its behalf (when the receiver is online), with its validity.
void iop_wyk_rprt_put(const uint8_t* rprt, uint8_t valid);
void iop_wyk_cnfg_write(const uint8_t* rec, uint8_t prod);
// Checks the record and writes its antenna figure (byte 26); false for a record the unit
// cannot use.
bool iop_wyk_rec_chk(uint8_t* rec, uint8_t prod);
// The text file's keys over the record (product 17, size 40): false at the first value that does
// not convert, true when a key was found.
bool iop_wyk_cnfg_ini_load(const char* file, uint32_t prod, uint32_t kind, uint8_t* rec, uint32_t size);
}
