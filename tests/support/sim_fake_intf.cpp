// The host's interface block and request call as the hardware and display tests need them.
#include "sim_fake_intf.h"

#include <atomic>

namespace {
std::atomic<sim_fake_rqst_fn> g_rqst{nullptr};
}  // namespace

extern "C" {
sim_intf_blk* SIM_intf;
uint32_t SIM_proc_rqst(uint32_t rqst) {
  sim_fake_rqst_fn fn = g_rqst.load();
  return fn ? fn(rqst) : 204;
}
}

void sim_fake_rqst_set(sim_fake_rqst_fn fn) { g_rqst = fn; }
