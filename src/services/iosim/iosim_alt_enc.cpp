// The cabin's altitude encoder in store D: the cabin's pressure altitude and temperature, each
// held within the range that the encoder's record carries.
#include "iosim_alt_enc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "iosim_fdm.h"

namespace {

// The encoder's record: altitude -1500..60000 m, temperature -100..70 C.
constexpr double ALT_MIN = -1500.0, ALT_MAX = 60000.0, TEMP_MIN = -100.0, TEMP_MAX = 70.0;

}  // namespace

extern "C" const iosim_dstore_pkt iosim_alt_enc_pkts[IOSIM_ALT_ENC_PKTS] = {
    {IOSIM_ALT_ENC_PKT, IOSIM_ALT_ENC_SIZE, IOSIM_ALT_ENC_MS, 4 * IOSIM_ALT_ENC_MS},
};

extern "C" void iosim_alt_enc_start(iosim_alt_enc* e, uint32_t now) {
  *e = iosim_alt_enc{};
  e->sent_ms = now - IOSIM_ALT_ENC_MS;
}

extern "C" void iosim_put_alt_enc(iosim_puts* p, iosim_alt_enc* e, double cabin_press, double cabin_temp,
                                  uint32_t now) {
  if (now - e->sent_ms < IOSIM_ALT_ENC_MS) return;
  const double alt = iosim_press_alt(cabin_press);
  if (!std::isfinite(alt) || !std::isfinite(cabin_temp)) return;
  e->sent_ms = now;
  const float v[2] = {static_cast<float>(std::clamp(alt, ALT_MIN, ALT_MAX)),
                      static_cast<float>(std::clamp(cabin_temp, TEMP_MIN, TEMP_MAX))};
  uint8_t d[IOSIM_ALT_ENC_SIZE];
  memcpy(d, v, sizeof d);
  iosim_dstore_put(p, IOSIM_ALT_ENC_PKT, d, sizeof d);
}
