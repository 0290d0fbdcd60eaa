// The attitude/heading reference units' calibration as the configuration pages drive it: the
// command packets to each unit (pilot side 0, copilot side 1), the calibration values that I/O
// process B keeps in "/shr_mem/iop_vah_intf.shr" read by item number, and the store of an item
// value into that region through I/O process B.
#pragma once
#include <cstdint>

#define IOP_VAH_INTF_PATH "/shr_mem/iop_vah_intf.shr"
enum : uint32_t {
  IOP_VAH_INTF_SIZE = 216,
  IOP_VAH_UNIT_SIZE = 108,
  IOP_VAH_UNITS = 2,
  IOP_VAH_PIL_INST_TX = 121,
  IOP_VAH_COPIL_INST_TX = 123,
  IOP_VAH_CMD_MARK = 0x67,
  IOP_VAH_CMD_DATA_MAX = 44,
  IOP_VAH_PKT_RATE = 0xC0FFFF,
  IOP_VAH_MSG_ITEM = 0x8008,
  IOP_VAH_ITEMS = 23,
};
enum : int32_t { IOP_VAH_STATE_INIT = -15 };

// Command header: mark 0x67, command, u16 data length.
struct iop_vah_cmd_hdr {
  uint8_t mark;
  uint8_t cmd;
  uint16_t len;
};
static_assert(sizeof(iop_vah_cmd_hdr) == 4);

// One row of the item table: the read operation (answers the flag byte) and the commands.
using iop_vah_read_fn = uint8_t (*)(uint32_t unit, void* out);
using iop_vah_mode_fn = bool (*)(uint32_t unit, const uint8_t* sel);
using iop_vah_data_fn = bool (*)(uint32_t unit, uint32_t item, const void* value);
struct iop_vah_item_row {
  uint32_t item;
  iop_vah_read_fn read;
  iop_vah_mode_fn mode_cmd;
  iop_vah_data_fn data_cmd;
};
extern "C" const iop_vah_item_row iop_vah_item_tbl[IOP_VAH_ITEMS];

extern "C" {
void iop_vah_intf_init(void);
bool iop_vah_intf_attach(void);
int32_t iop_vah_intf_state(void);
uint16_t iop_vah_inst_tx_pkt(uint32_t unit);
// Sends the command packet (header and hdr->len data bytes, at most 44) and asks I/O process B
// for it; false for a unit above 1 or a length above 44.
bool iop_vah_send_cal_cmd(uint32_t unit, const iop_vah_cmd_hdr* hdr, const uint8_t* data);
// The item's flag byte; the value is copied only when the flag is 1. 0 when the region is not
// attached or the unit is above 1.
uint8_t iop_vah_get_item0(uint32_t unit, void* out);    // u16
uint8_t iop_vah_get_item1(uint32_t unit, void* out);    // u32
uint8_t iop_vah_get_item2(uint32_t unit, void* out);    // byte
uint8_t iop_vah_get_item3(uint32_t unit, void* out);    // u16
uint8_t iop_vah_get_item16(uint32_t unit, void* out);   // 44 bytes
uint8_t iop_vah_get_item19(uint32_t unit, void* out);   // 28 bytes
bool iop_vah_send_mode_a(uint32_t unit, const uint8_t* sel);
bool iop_vah_send_mode_b(uint32_t unit, const uint8_t* sel);
// Item 12: command 13 with the 2-byte value; item 13: command 14 with two words; others false.
bool iop_vah_send_data_cmd(uint32_t unit, uint32_t item, const void* value);
// Message 0x8008 {unit, item, 44 data bytes, flag} to I/O process B when the region is attached;
// otherwise the attach result (false).
bool iop_vah_set_rgn_item(uint32_t unit, uint8_t item, const uint8_t* data44, uint8_t flag);
// Through the item table: the row's read (its flag; false without one) and its command (the mode
// command with the value as selector, else the data command; false with neither).
uint8_t iop_vah_item_read(uint32_t unit, uint32_t item, void* out);
bool iop_vah_item_cmd(uint32_t unit, uint32_t item, const void* value);
}
