// Small shared operations of I/O process B's modules: unit indexes and packet ids of some units,
// the transponder requests to I/O process D, the installed units, and the forgetting of client
// region mappings at start-up.
#pragma once
#include <cstdint>

enum : uint32_t { IOHUB_B_TAG_LRUS_CNFGD = 6005, IOHUB_B_NO_UNIT = 2 };

extern "C" {
// Data concentrator of a bus bit: 0x1000 -> 0, 0x2000 -> 1; 2 (reported) for a value with
// neither bit, 2 for one with both.
uint32_t iop_qun_data_unit_idx(uint32_t bus_bit);
// The air data computers' packets: 0 -> 114, 1 -> 116, 2 -> 113, 3 -> 115; 0 for another index.
uint16_t iop_pyb_pkt_id(uint32_t idx);
// The audio panels' packets of I/O process C: 0 -> 551, 1 -> 556; 0 for another index.
uint16_t iop_hux_pkt_id(uint32_t idx);
// Message 0x8018 {transponder} to I/O process D; the send's result.
uint32_t iohub_d_xpdr_word_rqst(uint8_t xpdr);
// Message 0x8017 {transponder, cnfg_type, selector bytes 0..2 (zeros without one)} to I/O
// process D; the send's result.
uint32_t iohub_d_xpdr_item_note(uint8_t xpdr, uint8_t cnfg_type, const uint8_t* sel);
// The bus bits of the installed units (registry 6005); false when unreadable.
bool iohub_b_get_lrus_cnfgd(uint32_t* out);
// Forget the position, engine/airframe and monitor regions' mappings, so that the next read
// maps them anew.
void iop_pvt_intf_reset_mapping(void);
void iop_zok_intf_reset_mapping(void);
void iop_mon_intf_reset_mapping(void);
}
