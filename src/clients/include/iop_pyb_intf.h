// The configuration exchange with the two air data computers through I/O process B packets, and
// their settings in the registry.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_PYB_TX0 = 113, IOP_PYB_RX0 = 114,
  IOP_PYB_TX1 = 115, IOP_PYB_RX1 = 116,
  IOP_PYB_HDR_SIZE = 4,
  IOP_PYB_ITEM_SIZE = 324,
  IOP_PYB_NO_UNIT = 30,
};

extern "C" {
uint32_t iop_pyb_unit_id(uint32_t unit);
// The setting byte of the identifier (0x085E..0x0861); -1 for another identifier or an
// unreadable setting.
int32_t iop_pyb_get_set(uint32_t identifier);
// The registry's result of the write; -1 for another identifier.
int32_t iop_pyb_set_set(uint32_t identifier, uint8_t value);
uint32_t iop_pyb_rx_pkt(uint32_t unit);
uint32_t iop_pyb_tx_pkt(uint32_t unit);
void iop_pyb_send(const uint8_t header[4], const uint8_t* data, uint32_t unit);
bool iop_pyb_get_item(uint8_t out[IOP_PYB_ITEM_SIZE], uint32_t unit, uint32_t item);
bool iop_pyb_set_item(uint32_t unit, uint32_t item, uint16_t value);
bool iop_pyb_get_item0(uint32_t unit, uint8_t out[IOP_PYB_ITEM_SIZE]);
// The airframe's enable byte of an error-correction alert (2142..2145: tags 6195..6198); 0 for
// another alert or an unreadable tag.
uint8_t iop_pyb_intf_alrt_enbld(uint32_t alert);
bool iop_pyb_set_item0(uint32_t unit, uint16_t value);
}
