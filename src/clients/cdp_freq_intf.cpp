// The stored radio frequencies: each radio's active and standby frequency in its registry tag
// (a missing tag reads its default), a new frequency accepted when the radio answers and it lies
// in the radio's band (or always in demo mode) and then tuned, the COM channel spacing with the
// move of the stored COM frequencies onto the new channels, and the notice to the owners of the
// frequency fields.
#include "cdp_freq_intf.h"

#include <cstring>

#include "iohub_com_intf.h"
#include "iop_nav_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_freq_intf";

enum : uint32_t {
  LINE_RADIO = 183,
  MODE_DEMO = 4,
  MSG_SIZE = 204,
  NAV_TSK = 10,
  COM_TSK = 2,
  NOTIFY_TIMEOUT_MS = 60000,
  FINE_STEP = 5,
  WIDE_STEP = 25,
};

// Tags and defaults by radio: active, standby.
const uint16_t TAG[4][2] = {{3032, 3036}, {3033, 3037}, {3034, 3038}, {3035, 3039}};
const uint32_t DFLT[4][2] = {{136975, 118000}, {136975, 118000}, {117950, 108000}, {117950, 108000}};

void write_freq(uint32_t radio, uint32_t active, uint32_t khz) {
  uint8_t b[4];
  utl_put_le32(b, khz);
  REG_write(TAG[radio][active ? 0 : 1], b, sizeof b);
}

}  // namespace

extern "C" uint32_t cdp_freq_get_radio_freq(uint32_t radio, uint32_t active) {
  if (radio > CDP_RADIO_NAV2) {
    UTL_rpt_err(SRC, LINE_RADIO, UTL_RPT_FATAL, nullptr);
    return 0;
  }
  uint32_t i = active ? 0 : 1;
  uint8_t b[4];
  if (REG_read(TAG[radio][i], b, sizeof b) != ERR_OK) return DFLT[radio][i];
  return utl_get_le32(b);
}

extern "C" void cdp_freq_notify(uint32_t khz) {
  uint32_t tsk, code;
  if (khz >= CDP_NAV_FREQ_MIN && khz <= CDP_NAV_FREQ_MAX) {
    tsk = NAV_TSK;
    code = CDP_MSG_NAV_FREQ;
  } else if (khz >= CDP_COM_FREQ_MIN && khz <= CDP_COM_FREQ_MAX) {
    tsk = COM_TSK;
    code = CDP_MSG_COM_FREQ;
  } else {
    return;
  }
  uint8_t m[MSG_SIZE] = {};
  utl_put_le16(m, code);
  utl_put_le32(m + 8, khz);
  tsk_usr_send_msg(tsk, m, NOTIFY_TIMEOUT_MS, 1);
}

extern "C" int32_t cdp_freq_send_tune(int32_t khz) {
  if (khz > 0) cdp_freq_notify(static_cast<uint32_t>(khz));
  return khz;
}

extern "C" void cdp_freq_set_radio_freq(uint32_t radio, uint32_t active, uint32_t khz) {
  bool demo = SYS_get_mode() == MODE_DEMO;
  uint32_t cur = 0;
  bool ok;
  if (radio <= CDP_RADIO_COM2)
    ok = demo || (IOP_get_com_freq(radio, &cur) && khz >= CDP_COM_FREQ_MIN && khz <= CDP_COM_FREQ_MAX);
  else if (radio <= CDP_RADIO_NAV2)
    ok = demo || (iop_nav_get_radio_freq(radio, &cur) && khz >= CDP_NAV_FREQ_MIN && khz <= CDP_NAV_FREQ_MAX);
  else
    return;
  if (!ok) return;
  write_freq(radio, active, khz);
  if (!active) return;
  if (radio <= CDP_RADIO_COM2)
    IOP_set_com_freq(radio, khz);
  else
    iop_nav_tune(radio, khz);
}

extern "C" uint8_t cdp_freq_get_com_spcng(void) {
  uint8_t v = 1;
  if (REG_read(CDP_COM_SPCNG_TAG, &v, 1) != ERR_OK) v = 1;
  return v;
}

// The finer spacing names its channels in 5 kHz steps: going to it moves every stored COM
// frequency 5 kHz up, going back rounds it down onto the 25 kHz channel.
extern "C" void cdp_freq_set_com_spcng(uint8_t spacing) {
  if (spacing > 1) return;
  uint8_t cur = cdp_freq_get_com_spcng();
  if (cur != spacing && (cur == 0 || cur == 1))
    for (uint32_t radio = CDP_RADIO_COM1; radio <= CDP_RADIO_COM2; ++radio)
      for (uint32_t active = 0; active < 2; ++active) {
        uint32_t f = cdp_freq_get_radio_freq(radio, active);
        f = spacing == 0 ? f + FINE_STEP : f / WIDE_STEP * WIDE_STEP;
        write_freq(radio, active, f);
      }
  REG_write(CDP_COM_SPCNG_TAG, &spacing, 1);
  IOP_set_com_freq(CDP_RADIO_COM1, cdp_freq_get_radio_freq(CDP_RADIO_COM1, 1));
  IOP_set_com_freq(CDP_RADIO_COM2, cdp_freq_get_radio_freq(CDP_RADIO_COM2, 1));
}

extern "C" bool nav_freq_is_loc(uint32_t khz) {
  return khz >= 108100 && khz <= 111950 && (khz / 100) % 2 == 1;
}
