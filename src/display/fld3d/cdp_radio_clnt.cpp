// The radio field's view of the radios, over the COM radio client of I/O process C and the NAV
// receiver client.
#include "cdp_radio_clnt.h"

#include "iohub_com_intf.h"
#include "iop_nav_intf.h"
#include "iop_radio_lvl.h"

namespace {
constexpr uint8_t COM_CMND_39 = 39;
bool is_com(uint32_t radio) { return radio == CDP_RADIO_COM1 || radio == CDP_RADIO_COM2; }
bool is_nav(uint32_t radio) { return radio == CDP_RADIO_NAV1 || radio == CDP_RADIO_NAV2; }
}  // namespace

// The code check runs first and short-circuits, so a NAV code such as 2 gives false without a call
// to the COM client.
extern "C" bool iop_radio_com_is_tx(uint32_t radio) { return is_com(radio) && IOP_get_com_tx_status(radio); }
extern "C" bool iop_radio_com_is_rx(uint32_t radio) { return is_com(radio) && IOP_get_com_rx_status(radio); }
extern "C" bool iop_radio_com_is_sq(uint32_t radio) { return is_com(radio) && IOP_get_com_sqlch_status(radio); }

extern "C" bool iop_radio_com_send_cmd39(uint32_t radio) { return is_com(radio) && IOP_send_com_cmnd(radio, COM_CMND_39); }

// True needs both an answer of exactly 1 and a nonzero bit; any other answer counts as no ident,
// whatever the bit holds.
extern "C" bool iop_nav_is_id(uint32_t radio) {
  uint8_t bit = 0;
  return is_nav(radio) && IOP_get_vlc_ident_flt(radio, &bit) == 1 && bit != 0;
}

// Here 0 from the client means success, unlike the COM command, whose result is used directly as
// the truth value.
extern "C" bool iop_nav_send_cmd34(uint32_t radio) { return is_nav(radio) && IOP_send_vlc_cmnd_34(radio) == 0; }

extern "C" void cdp_radio_set_lvl(uint32_t radio, uint8_t level) { iop_radio_set_lvl(radio, level); }

// The range test comes before the radio is chosen, so 64 is refused for COM and NAV alike. A COM
// radio returns the client's own result, while for NAV true says only that the byte was handed on:
// code 2 with value 40 sends 40 and returns true.
extern "C" bool cdp_radio_set_vol(uint32_t radio, uint8_t value) {
  if (value > CDP_RADIO_VOL_MAX) return false;
  if (is_com(radio)) return IOP_set_com_vol(radio, value);
  if (!is_nav(radio)) return false;
  iop_nav_send_rcvr_byte(radio, value);
  return true;
}
