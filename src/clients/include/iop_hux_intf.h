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
// The audio-panel lighting of a display's output index (0, 1: the two panels' level records) by
// channel (1 annunciators, 2 backlight, 3 marker beacon): gain in hundredths and offset in
// hundredths of a percent, 0 when unreadable; the setters read the record, change the channel
// and write it back, and on an unreadable record or a bad channel report (non-fatal) and write
// nothing (false). The level: the panel's packet when present, else computed here.
int16_t iop_hux_lght_get_gain(uint32_t chnl, uint32_t idx);
int16_t iop_hux_lght_get_ofst(uint32_t chnl, uint32_t idx);
bool iop_hux_lght_set_gain(uint32_t chnl, uint32_t idx, int16_t value);
bool iop_hux_lght_set_ofst(uint32_t chnl, uint32_t idx, int16_t value);
bool iop_hux_lght_get_lvl(uint32_t chnl, uint32_t idx, int16_t* out);
// The configuration answer of the panel (packet 550 / 555); in iop_hux_cnfg_intf.
bool iop_hux_get_cnfg_val(uint32_t unit, uint32_t* out);
uint32_t iop_hux_pkt(uint32_t unit);
bool iop_hux_get_sts(uint8_t out[2]);
bool iop_hux_get_sts_byte1(uint8_t* out);
bool IOP_get_aud_pnl_mic_mode(uint8_t* out);
}
