// The transponders' configuration (products 10 and 11, "RBN 1" and "RBN 2", transponders 0 and
// 1): their 56-byte record of VFR code, flight identification, aircraft category, address,
// ARINC 429 inputs and RS-232 ports, its configuration text file and the VFR code check.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  XPDR_REC_SIZE = 56,
  XPDR_PROD_0 = 10,
  XPDR_UNITS = 2,
  XPDR_A429_INPUTS = 6,
  XPDR_INI_KEYS = 24,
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
}
