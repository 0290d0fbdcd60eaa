// The display backlight configuration on the test double: each call is recorded and succeeds.
#include "krnl_fake_bklt.h"

#include <mutex>

#include "hwm_pvg.h"

namespace {

std::mutex g_mu;
std::vector<kf::bklt_call> g_calls;

}  // namespace

namespace kf {

const std::vector<bklt_call>& bklt_calls() { return g_calls; }
void bklt_reset() {
  std::lock_guard<std::mutex> l(g_mu);
  g_calls.clear();
}

}  // namespace kf

extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void*, const void* man, uint32_t unit) {
  std::lock_guard<std::mutex> l(g_mu);
  const uint8_t* b = static_cast<const uint8_t*>(man);
  g_calls.push_back({unit, b ? std::vector<uint8_t>(b, b + 8) : std::vector<uint8_t>{}});
  return 0;
}
