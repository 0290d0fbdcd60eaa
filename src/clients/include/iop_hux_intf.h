// The audio panels' small configuration (two level triples per unit, in the registry), the
// levels computed from the cockpit's analog dimmer outputs, the panels' level, configuration
// answer and status packets on I/O process C.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_HUX_CNFG_TAG0 = 6099,
  IOP_HUX_CNFG_TAG1 = 6110,
  IOP_HUX_LVL_CNFG_SIZE = 12,
  IOP_HUX_LVL_PKT0 = 553, IOP_HUX_LVL_PKT1 = 558,
  IOP_HUX_ANS_PKT0 = 550, IOP_HUX_ANS_PKT1 = 555,
  IOP_HUX_PKT0 = 551, IOP_HUX_PKT1 = 556,
  IOP_HUX_LVL_MAX = 10000,
};

extern "C" {
bool iop_hux_get_cnfg(uint32_t unit, int16_t out[6]);
bool iop_hux_set_cnfg(uint32_t unit, const int16_t rec[6]);
int16_t iop_hux_get_lvl_a(uint32_t index, uint32_t unit);
int16_t iop_hux_get_lvl_b(uint32_t index, uint32_t unit);
void iop_hux_set_lvl_a(uint32_t index, uint32_t unit, int16_t value);
void iop_hux_set_lvl_b(uint32_t index, uint32_t unit, int16_t value);
bool iop_hux_calc_lvls(uint32_t unit, int16_t out[3]);
bool iop_hux_get_lvl(uint32_t which, uint32_t unit, int16_t* out);
// The configuration answer of the panel (packet 550 / 555); in iop_hux_cnfg_intf.
bool iop_hux_get_cnfg_val(uint32_t unit, uint32_t* out);
uint32_t iop_hux_pkt(uint32_t unit);
bool iop_hux_get_sts(uint8_t out[2]);
bool iop_hux_get_sts_byte1(uint8_t* out);
bool IOP_get_aud_pnl_mic_mode(uint8_t* out);
}
