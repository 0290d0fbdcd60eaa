// The simulated COM transceivers. A radio's data packet is its 16-bit status word (operating, no
// service needed), a spare word and the tuned frequency in kHz; the frequency follows the tuning
// that the displays send, or the stored active frequency until they have sent one.
#include "iosim_com.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "reg_pvg.h"
#include "utl_err.h"
#include "utl_bytes.h"

namespace {

constexpr uint16_t STS_OK = 0x7;   // operating, and both no-service bits
constexpr uint32_t DATA_SIZE = 8;
const uint16_t C_COM_DATA[2] = {538, 546};
const uint16_t C_COM_TUNE[2] = {539, 547};
const uint32_t TAG_COM_ACTV[2] = {3032, 3033};

// The frequency radio n is asked for: the tune packet when it holds one, else the setting.
bool asked_freq(int n, uint32_t* khz) {
  uint8_t b[4];
  if (iohub_c_pkt_get(C_COM_TUNE[n], b) == 1) {
    *khz = utl_get_le32(b);
    return true;
  }
  if (REG_read(TAG_COM_ACTV[n], b, sizeof b) != ERR_OK) return false;
  *khz = utl_get_le32(b);
  return true;
}

void put_data(iosim_puts* p, int n, uint32_t khz) {
  uint8_t d[DATA_SIZE] = {};
  utl_put_le16(d, STS_OK);
  utl_put_le32(d + 4, khz);
  iosim_put_c(p, C_COM_DATA[n], d);
}

}  // namespace

bool iosim_com_freq_ok(uint32_t khz) {
  return (khz >= 118000 && khz <= 136990) || (khz >= 162400 && khz <= 162550);
}

void iosim_put_com(iosim_puts* p, iosim_com* c, const uint8_t* fail) {
  for (int n = 0; n < 2; ++n) {
    if (!iosim_works(fail, static_cast<uint8_t>(IOSIM_FAIL_COM + n))) continue;
    uint32_t khz = 0;
    if (asked_freq(n, &khz) && iosim_com_freq_ok(khz)) c->freq[n] = khz;
    put_data(p, n, c->freq[n]);
  }
}
