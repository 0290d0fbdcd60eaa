// The transponder client: the selected transponder, its status, reply status, flight
// identification and VFR code; squawk code, mode, VFR and ident changes made by sending back the
// transponder's own command record; the configuration items of the configuration page; and the
// codec between a US civil registration and the 24-bit aircraft address.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Command record of a transponder (16 bytes).
struct IOP_xpdr_data_type {
  uint8_t mode;          // 0..6
  uint8_t vfr;           // VFR code selected, 0 or 1
  char flt_id[9];        // 8 characters and a terminating zero
  uint8_t byte11;        // 0..8
  uint16_t squawk;
  uint16_t vfr_code;
};
// Status record of a transponder (16 bytes).
struct IOP_xpdr_status_type {
  uint8_t ident_data;    // ident active
  uint8_t xpdr_mode;     // 0..6
  uint8_t xpdr_vfr;
  uint8_t sys_mode;
  uint32_t test_status;
  uint32_t vfr_code;
  uint32_t squawk;
};
#pragma pack(pop)
static_assert(sizeof(IOP_xpdr_data_type) == 16);
static_assert(offsetof(IOP_xpdr_data_type, byte11) == 11);
static_assert(offsetof(IOP_xpdr_data_type, squawk) == 12);
static_assert(offsetof(IOP_xpdr_data_type, vfr_code) == 14);
static_assert(sizeof(IOP_xpdr_status_type) == 16);
static_assert(offsetof(IOP_xpdr_status_type, test_status) == 4);
static_assert(offsetof(IOP_xpdr_status_type, vfr_code) == 8);
static_assert(offsetof(IOP_xpdr_status_type, squawk) == 12);

enum : uint32_t {
  IOP_XPDR_SEL_TAG = 2018,
  IOP_XPDR_DEMO_TAG = 2105,
  IOP_XPDR_SMPHR = 26,
  IOP_XPDR_SMPHR_MS = 200,
  IOP_XPDR_MSG_SIM = 0x800A,
  IOP_XPDR_SIM_MSG_SIZE = 22,
  IOP_XPDR_ITEM_MAIN = 50,
  IOP_XPDR_ADDR_FIRST = 0xA00001,   // N1
  IOP_XPDR_ADDR_LAST = 0xADF7C7,    // N99999
  IOP_XPDR_ADDR_DFLT = 0xA00000,
  IOP_XPDR_REG_SIZE = 7,            // "N" and 5 characters, terminated
  IOP_XPDR_TXT_EMPTY = 2973,
  IOP_XPDR_NO_UNIT = 30,
  // Packets of I/O process D, transponder 0 / 1.
  IOP_XPDR0_CODE2 = 209, IOP_XPDR1_CODE2 = 222,
  IOP_XPDR0_CMD_TX = 212, IOP_XPDR1_CMD_TX = 225,
  IOP_XPDR0_CMD_RX = 213, IOP_XPDR1_CMD_RX = 226,
  IOP_XPDR0_CODE17 = 215, IOP_XPDR1_CODE17 = 228,
  IOP_XPDR0_CODE0 = 217, IOP_XPDR1_CODE0 = 230,
  IOP_XPDR0_RPLY = 219, IOP_XPDR1_RPLY = 232,
  IOP_XPDR0_STS = 220, IOP_XPDR1_STS = 233,
};

extern "C" {
// Selection and configuration questions.
uint8_t IOP_get_selected_xpdr(void);
// 0 when done; t - 1 (nothing changed) for t above 1.
uint32_t IOP_set_selected_xpdr(uint32_t t);
bool IOP_is_xpdr_cnfgd(uint32_t t);
bool iop_xpdr_is_third_cnctd(uint32_t t);
bool iop_xpdr_other_cnfgd(uint32_t* t);
bool IOP_is_xpdr_code_vld(uint32_t code);

// Readers of the selected transponder.
bool IOP_get_xpdr_reply_status(uint8_t* out);
bool IOP_get_xpdr_status(IOP_xpdr_status_type* out);
bool IOP_get_xpdr_flt_id(char out[9]);
uint16_t IOP_get_xpdr_vfr_code(uint32_t t);
bool IOP_is_flt_id_pfd_entry(void);

// Changes of the selected transponder (and the other one when it is configured).
bool IOP_set_xpdr_ident(uint32_t on);
bool IOP_set_xpdr_code(uint32_t code);
bool IOP_set_xpdr_mode(uint32_t mode);
bool IOP_set_xpdr_vfr(uint32_t on);

// Command records and the transponder region.
bool iop_xpdr_get_cmd(uint32_t t, IOP_xpdr_data_type* out);
bool iop_xpdr_send_cmd(uint32_t t, const IOP_xpdr_data_type* rec);
void iop_xpdr_rqst_data(uint32_t t);
void iop_xpdr_intf_init(void);
bool iop_xpdr_intf_attach(void);
uint32_t iop_xpdr_sim_send(const IOP_xpdr_data_type* rec, uint32_t t);
bool iop_rbn_get_word112(uint32_t t, uint16_t* out);
// The whole region copied under semaphore 26 (taken for 200 ms, read also without it); false
// when the region cannot be attached.
bool iop_xpdr_rbn_copy(uint8_t out[140]);

// Configuration items (iop_xpdr_cnfg_utl).
bool iop_xpdr_rqst_missing(uint32_t t);
bool iop_xpdr_cnfg_write(uint32_t t, const uint8_t form[56], uint32_t code);
bool iop_xpdr_send_code2(uint32_t t, uint32_t j, const uint8_t entry[4]);
bool iop_xpdr_send_code0(uint32_t t, uint32_t i, const uint8_t entry[4]);
// fmt: {direction, format}.
bool iop_xpdr_set_code0_fmt(uint32_t t, uint32_t i, const uint8_t fmt[2]);
bool iop_xpdr_send_code17(uint32_t t, const uint32_t words[3]);
uint16_t iop_xpdr_fmt_a_text(uint32_t format, uint32_t direction);
uint16_t iop_xpdr_fmt_b_text(uint32_t format, uint32_t direction);
uint16_t iop_xpdr_fmt_b_w3(uint32_t format, uint32_t direction);
uint16_t iop_xpdr_fmt_b_w4(uint32_t format, uint32_t direction);
uint32_t iop_xpdr_code0_idx(uint32_t i);
uint32_t iop_xpdr_code2_item(uint32_t j);
// True when the form was already consistent; false when it was changed.
bool iop_xpdr_cnfg_fix(uint8_t form[56], uint32_t t);
uint32_t iop_xpdr_cnfg_unit_pkt(uint32_t t);
// 0 or 1; 2 (no transponder) with a fault report for another unit id.
uint32_t iop_xpdr_cnfg_unit_idx(uint32_t unit);
// The registration of the address into text (IOP_XPDR_REG_SIZE bytes): the index of its last
// character, 0 with the text "N" for an address outside N1..N99999.
uint32_t iop_xpdr_addr_to_reg(uint32_t addr, char* text);
// The address of a registration given without its "N"; false with address 0 when invalid.
bool iop_xpdr_reg_to_addr(uint32_t* addr, const char* text);
}
