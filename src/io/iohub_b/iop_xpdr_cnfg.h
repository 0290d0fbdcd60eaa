// The transponders' configuration (products 10 and 11, "RBN 1" and "RBN 2", transponders 0 and
// 1): their 56-byte record of VFR code, flight identification, aircraft category, address,
// ARINC 429 inputs and RS-232 ports, its configuration text file and the VFR code check, the
// product operations that load, send, read back, compare and store it, and what they use of the
// transponder side. The transponders are served by I/O process D, which this system does not
// have: with hardware register 1 reading 1 the record this display hands to D (0x8019) stands for
// the transponder's answer, otherwise a request ends FAILED once its retries are spent.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  XPDR_REC_SIZE = 56,
  XPDR_PROD_0 = 10,
  XPDR_UNITS = 2,
  XPDR_A429_INPUTS = 6,
  XPDR_INI_KEYS = 24,
  XPDR_STORED_SIZE = 60,
  XPDR_RS232_PORTS = 2,
  XPDR_RETRY_MAX = 11,     // a check is tried again while the retries stay below this
  XPDR_WAIT_MS = 1000,
  XPDR_ID_TAG = 2105,      // the selected transponder's identification: flight id 2..10, VFR code 14
  XPDR_ID_SIZE = 16,
  // cnfg_types of the module.
  XPDR_CT_A429 = 2,
  XPDR_CT_REC = 11,
  XPDR_CT_PORT = 12,
  XPDR_CT_WORD = 16,
  XPDR_CT_REC17 = 17,
  XPDR_CT_REC18 = 18,
  // Messages to I/O process D (task 28).
  XPDR_MSG_ANSWER = 0x8019,   // {transponder at 4, the 56-byte record at 8}
  XPDR_MSG_WORD_STORED = 0x801C,
};

#pragma pack(push, 1)
struct iop_xpdr_cnfg_rec {
  uint16_t vfr_code;
  char flight_id[9];
  uint8_t zero0;
  uint8_t aircraft_weight;
  uint8_t byte13;            // the transponder's own
  uint8_t airspeed;
  uint8_t flt_id_type;
  uint8_t addr_type;
  uint8_t zero1[3];
  uint32_t address;
  uint8_t a429[XPDR_A429_INPUTS][4];   // hi_speed at +0 (inputs 1 to 3), format at +1
  uint8_t rs232[2][4];                 // in_format, out_format, baud_rate, parity
};
#pragma pack(pop)
static_assert(sizeof(iop_xpdr_cnfg_rec) == XPDR_REC_SIZE);
static_assert(offsetof(iop_xpdr_cnfg_rec, aircraft_weight) == 12);
static_assert(offsetof(iop_xpdr_cnfg_rec, addr_type) == 16);
static_assert(offsetof(iop_xpdr_cnfg_rec, address) == 20);
static_assert(offsetof(iop_xpdr_cnfg_rec, a429) == 24);
static_assert(offsetof(iop_xpdr_cnfg_rec, rs232) == 48);

extern "C" {
// Transponder of a product: 10 -> 0, 11 -> 1; XPDR_UNITS for any other.
uint32_t iop_xpdr_cnfg_prod_unit(uint32_t prod);
// True when the code, written in decimal, has four digits each below 8 (0 to 7777).
bool iop_xpdr_cnfg_is_code(uint32_t code);
// The text file's keys of the product over the record (size 56): false at the first value that
// does not convert or when no key was found.
bool iop_xpdr_cnfg_ini_load(const char* file, uint32_t prod, uint8_t* rec, uint32_t size);

// Product-table operations of products 10 and 11.
uint8_t iop_xpdr_load(uint8_t prod, const char* file);
uint8_t iop_xpdr_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_xpdr_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                      uint32_t len);
uint8_t iop_xpdr_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_xpdr_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_xpdr_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                       uint32_t len);
bool iop_xpdr_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                     char* text);
// Start-up: the expected record, the next state, the WAIT time and the answers forgotten.
void iop_xpdr_init(void);
// Packs the record into the transponder's stored form (its extra word stays); false, nothing
// written, for a transponder above 1 or a VFR code with a digit 8 or 9.
bool iop_xpdr_cnfg_put_rec(uint32_t xpdr, const uint8_t* rec);

// ---- the transponder side ----
// Each write returns true when it went out.
bool iop_xpdr_send_item(uint32_t xpdr, uint32_t input, const uint8_t entry[4]);
// edit: {direction, format}.
bool iop_xpdr_send_port(uint32_t xpdr, uint32_t port, const uint8_t edit[2]);
bool iop_xpdr_send_rec(uint32_t xpdr, const uint8_t* rec, uint32_t cnfg_type);
// Asks for the record; 0 when the request went out.
uint32_t iop_xpdr_rqst_rec(uint32_t xpdr);
bool iop_xpdr_get_rprtd_rec(uint32_t xpdr, uint8_t* out);
bool iop_xpdr_get_word(uint32_t xpdr, uint16_t* out);
// True when the record is acceptable as it is.
bool iop_xpdr_chk_rec(const uint8_t* rec, uint32_t xpdr);
// True when format 7 (transponder 0) or 13 (transponder 1) is in an integrated unit's port list.
bool iop_xpdr_is_alt_port(uint32_t xpdr);
// Baud-rate and parity codes of a port format; edit: {format, direction}.
uint8_t iop_xpdr_port_baud(const uint8_t edit[2]);
uint8_t iop_xpdr_port_parity(const uint8_t edit[2]);
}
