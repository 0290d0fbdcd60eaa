// The host side of the device tests.
#include "hwm_dev_host.h"

#include <cstdio>
#include <cstring>

#include "hwm_uart_pvg.h"
#include "plat_simmem.h"
#include "sim_intf.h"

dev_host_log g_dev_host;

namespace {
constexpr uint32_t BLK_ADDR = 0x5E100000u;
constexpr uint32_t NONVOL_PATH_RQST = 11;
constexpr uint32_t TEXT_AT = 2048;   // the host's text answers
// Stays null until dev_host_reset maps it. The 4096 bytes hold the interface block at 0, the
// transmit block at 256, the receive block at 512, the receive cell at 1024 and the text answers
// from 2048.
uint8_t* g_mem;
}  // namespace

extern "C" {
sim_intf_blk* SIM_intf;

uint32_t SIM_proc_rqst(uint32_t rqst) {
  if (rqst == NONVOL_PATH_RQST && !g_dev_host.nonvol.empty() && g_mem) {
    char* text = reinterpret_cast<char*>(g_mem + TEXT_AT);
    snprintf(text, 4096 - TEXT_AT, "%s", g_dev_host.nonvol.c_str());
    return plat_simmem_addr(text);
  }
  if (rqst == 5 && SIM_intf) {
    auto* tx = static_cast<sim_comm_tx_blk*>(plat_simmem_ptr(SIM_intf->comm_tx_blk));
    // The log has six entries, so bytes for a higher port are not recorded.
    if (tx->port < 6 && tx->count)
      g_dev_host.sent[tx->port].append(static_cast<const char*>(plat_simmem_ptr(tx->data)), tx->count);
    if (tx->port == g_dev_host.loop_port) {
      auto* rx = static_cast<sim_comm_rx_blk*>(plat_simmem_ptr(SIM_intf->comm_rx_blk));
      auto* cell = static_cast<uint8_t*>(plat_simmem_ptr(rx->mbox));
      // The cell holds a single byte, so each one is handed to the receive routine before the next
      // overwrites it.
      for (uint32_t i = 0; i < tx->count; ++i) {
        *cell = static_cast<const uint8_t*>(plat_simmem_ptr(tx->data))[i];
        HWM_pvg_uart_isr(tx->port);
      }
    }
  }
  return 204;
}
uint32_t SIM_set_comm_rx_param(uint32_t port, uint32_t b, uint32_t f) {
  // Port 1 with baud index 12 and format 4 is logged as 0x010C04.
  g_dev_host.rx_param.push_back(port << 16 | b << 8 | f);
  return 204;
}
uint32_t SIM_set_comm_tx_param(uint32_t port, uint32_t b, uint32_t f) {
  g_dev_host.tx_param.push_back(port << 16 | b << 8 | f);
  return 204;
}
void SIM_hwm_gp_outp8(uint32_t addr, uint8_t v) {
  if (addr == 0xFFFFF6ACu) g_dev_host.gp_out.push_back(v);
}
uint8_t SIM_hwm_gp_inp8(uint32_t addr) { return addr == 0xFFFFF6ACu ? g_dev_host.gp_in : 0; }
}

void dev_host_reset() {
  // Mapped once; later calls only clear it, so the addresses stay the same between tests.
  if (!g_mem) g_mem = static_cast<uint8_t*>(plat_simmem_map(BLK_ADDR, 4096));
  memset(g_mem, 0, 4096);
  auto* blk = reinterpret_cast<sim_intf_blk*>(g_mem);
  auto* tx = reinterpret_cast<sim_comm_tx_blk*>(g_mem + 256);
  auto* rx = reinterpret_cast<sim_comm_rx_blk*>(g_mem + 512);
  tx->size = sizeof *tx;
  rx->size = sizeof *rx;
  rx->mbox = plat_simmem_addr(g_mem + 1024);
  blk->comm_tx_blk = plat_simmem_addr(tx);
  blk->comm_rx_blk = plat_simmem_addr(rx);
  SIM_intf = blk;
  // This also resets loop_port and nonvol, so a test has to set them after the reset.
  g_dev_host = dev_host_log{};
}

uint8_t* dev_host_cell() { return g_mem + 1024; }
