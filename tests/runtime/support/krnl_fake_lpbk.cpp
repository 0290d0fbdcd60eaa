// The loopback tests of the unit's serial and Ethernet ports as the test double holds them: each
// port's result (passed unless a test sets it) and the number of tests run.
#include <atomic>

#include "hwm_ethr_pvg.h"
#include "hwm_uart_pvg.h"
#include "krnl_fake.h"

namespace {

constexpr int PORTS = 4;
std::atomic<int32_t> g_result[2][PORTS] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
std::atomic<int> g_runs{0};
std::atomic<uint32_t> g_ethr_ports{PORTS};

int32_t run(int kind, uint32_t port) {
  ++g_runs;
  return port < PORTS ? g_result[kind][port].load() : 0;
}

}  // namespace

namespace kf {

void set_lpbk(bool ethr, uint32_t port, bool passes) {
  if (port < PORTS) g_result[ethr ? 1 : 0][port] = passes ? 1 : 0;
}
int lpbk_runs() { return g_runs; }
void set_ethr_ports(uint32_t n) { g_ethr_ports = n; }
void reset_lpbk() {
  g_ethr_ports = PORTS;
  for (auto& k : g_result)
    for (auto& r : k) r = 1;
  g_runs = 0;
}

}  // namespace kf

extern "C" int32_t HWM_pvg_lpbk_uart(uint32_t port) { return run(0, port); }
extern "C" int32_t HWM_pvg_lpbk_ethr(uint32_t port) { return run(1, port); }
extern "C" uint32_t HWM_pvg_ethr_port_cnt(void) { return g_ethr_ports; }
