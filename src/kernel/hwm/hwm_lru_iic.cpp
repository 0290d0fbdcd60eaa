// Unit network addresses, bus traffic recognised inside UDP datagrams, and the simulated IIC
// bus on the host's general-purpose byte port.
#include <cstring>

#include "hwm_lru_krnl.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_err.h"

namespace {

struct lru_row {
  uint32_t bit;
  uint8_t cnt;
  uint8_t addr[4][4];
};

const lru_row LRUS[] = {
    {0x1, 4, {{172, 16, 10, 33}, {172, 16, 10, 34}, {172, 16, 10, 35}, {172, 16, 10, 36}}},
    {0x2, 4, {{172, 16, 10, 37}, {172, 16, 10, 38}, {172, 16, 10, 39}, {172, 16, 10, 40}}},
    {0x4, 4, {{172, 16, 10, 3}, {172, 16, 10, 4}, {172, 16, 10, 5}, {172, 16, 10, 6}}},
    {0x100, 1, {{172, 16, 10, 1}}},
    {0x200, 1, {{172, 16, 10, 2}}},
    {0x400, 1, {{172, 16, 20, 1}}},
    {0x800, 4, {{172, 16, 10, 10}, {172, 16, 10, 11}, {172, 16, 10, 12}, {172, 16, 10, 13}}},
    {0x1000, 4, {{172, 16, 10, 20}, {172, 16, 10, 21}, {172, 16, 10, 22}, {172, 16, 10, 23}}},
    {0x2000, 4, {{172, 16, 10, 24}, {172, 16, 10, 25}, {172, 16, 10, 26}, {172, 16, 10, 27}}},
    {0x8000, 3, {{172, 16, 10, 30}, {172, 16, 10, 31}, {172, 16, 10, 32}}},
};

const uint16_t RX_PORT[4] = {6001, 6002, 6003, 6004};
const uint16_t TX_PORT[4] = {5001, 5002, 5003, 5004};
const uint32_t SHARED_PORT_UNIT = 0x200;

uint32_t g_last_peer[4];

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

}  // namespace

extern "C" uint32_t HWM_get_lru_ip4_addr(uint32_t unit_bit, uint32_t port) {
  for (const lru_row& r : LRUS) {
    if (r.bit != unit_bit) continue;
    if (port >= r.cnt) return 0;
    uint32_t a;
    memcpy(&a, r.addr[port], 4);
    return a;
  }
  return 0;
}

extern "C" hwm_lru_endpoint hwm_lru_endpoint_of(uint32_t port, uint32_t unit_bit) {
  hwm_lru_endpoint e{};
  e.ip4 = HWM_get_lru_ip4_addr(unit_bit, port);
  if (!e.ip4 || port >= 4) return hwm_lru_endpoint{};
  uint32_t i = unit_bit == SHARED_PORT_UNIT ? 1 : port;
  e.rx_port = RX_PORT[i];
  e.tx_port = TX_PORT[i];
  return e;
}

extern "C" bool hwm_lru_bus_traffic(uint32_t port, const uint8_t* ip, uint32_t len, const uint8_t* eth_hdr,
                                    const uint8_t** payload) {
  (void)eth_hdr;
  if (port >= 4 || !ip || !payload || len < 20) return false;
  hwm_lru_endpoint me = hwm_lru_endpoint_of(port, SYS_get_this_lru());
  uint32_t hdr_len = (ip[0] & 0x0Fu) * 4u;
  uint32_t total = be16(ip + 2);
  uint32_t dst;
  memcpy(&dst, ip + 16, 4);
  if (!me.ip4 || dst != me.ip4 || hdr_len == 0 || total == hdr_len) return false;
  // Bytes from outside: the UDP header must lie inside what was received.
  if (hdr_len < 20 || total > len || hdr_len + 8 > total) return false;
  if (be16(ip + hdr_len + 2) != me.rx_port) return false;
  memcpy(&g_last_peer[port], ip + 12, 4);
  *payload = ip + hdr_len + 8;
  return true;
}

extern "C" uint32_t hwm_lru_last_peer(uint32_t port) { return port < 4 ? g_last_peer[port] : 0; }
extern "C" void hwm_lru_reset(void) { memset(g_last_peer, 0, sizeof g_last_peer); }

// ---- IIC bus ----

extern "C" int32_t hwm_iic_take(void) {
  if (!tsk_caller_is_sched_task()) return 0;
  return tsk_smphr_reserve_krnl(TSK_HWM_IIC_SMPHR, -1) == 0 ? 0 : ERR_LOCK_FAILED;
}

extern "C" int32_t hwm_iic_give(void) {
  if (!tsk_caller_is_sched_task()) return 0;
  return tsk_smphr_release_krnl(TSK_HWM_IIC_SMPHR) == 0 ? 0 : ERR_LOCK_FAILED;
}

// The simulated bus is never busy.
extern "C" bool hwm_iic_wait_ready(uint32_t, uint32_t, uint32_t, uint32_t) { return true; }

extern "C" bool hwm_iic_write_bytes(const uint8_t* buf, uint32_t len) {
  for (uint32_t i = 0; i < len; ++i)
    if (SIM_hwm_gp_outp8) SIM_hwm_gp_outp8(HWM_IIC_PORT, buf[i]);
  return true;
}

extern "C" bool hwm_iic_read_bytes(uint8_t* buf, uint32_t len) {
  for (uint32_t i = 0; i < len; ++i) buf[i] = SIM_hwm_gp_inp8 ? SIM_hwm_gp_inp8(HWM_IIC_PORT) : 0;
  return true;
}

extern "C" int32_t hwm_iic_write(uint32_t dev, const hwm_iic_rqst* r) {
  if (!r) return ERR_IO;
  if (!r->held && hwm_iic_take() != 0) return ERR_IO;
  bool ok = hwm_iic_wait_ready(0, dev, r->polls, r->poll_ms) && hwm_iic_write_bytes(r->first, r->first_len) &&
            hwm_iic_write_bytes(r->second, r->second_len);
  if (!r->held) hwm_iic_give();
  return ok ? 0 : ERR_IO;
}

extern "C" int32_t hwm_iic_write_read(uint32_t dev, const hwm_iic_rqst* r) {
  if (!r) return ERR_INVAL;
  if (!r->held && hwm_iic_take() != 0) return ERR_INVAL;
  bool ok = hwm_iic_wait_ready(0, dev, r->polls, r->poll_ms) && hwm_iic_write_bytes(r->first, r->first_len) &&
            hwm_iic_wait_ready(1, dev, r->polls, r->poll_ms) && hwm_iic_read_bytes(r->second, r->second_len);
  if (!r->held) hwm_iic_give();
  return ok ? 0 : ERR_INVAL;
}
