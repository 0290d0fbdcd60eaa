// The serial-port device: four ports whose transmissions go to the host at once and whose
// received bytes the host's request task hands over one at a time into a receive ring. Ports 2
// and 3 share one physical port, its rings and its settings behind a selector.
#include <cstring>

#include "hwm_comm_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "plat_simmem.h"
#include "sim_host.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_comm";

namespace {

enum : uint32_t {
  RING_MASK = HWM_UART_RING - 1,
  RING_CNT = 3,                       // ports 2 and 3 share the third
  // The transmit rings live in simulated memory: the host reads the bytes by their address.
  COMM_MEM_ADDR = 0x5D200000u,
  COMM_MEM_SIZE = RING_CNT * HWM_UART_RING,
  CLOCK = 33333333,
  LPBK_POLLS = 200,
};

struct rx_ring {
  uint8_t buf[HWM_UART_RING];
  uint32_t wr, rd, mask, overruns;
};
struct tx_ring {
  uint8_t* buf;                       // in simulated memory
  uint8_t fifo[2];
  uint32_t wr, rd, mask;
};

const uint16_t DIVISOR[2][HWM_UART_BAUD_CNT] = {
    {16026, 6944, 3472, 1736, 868, 434, 217, 145, 109, 72, 54, 36, 18, 167},
    {1781, 772, 386, 193, 96, 48, 24, 16, 12, 8, 6, 4, 2, 19},
};

hwm_uart_settings g_set[HWM_UART_CNT];
rx_ring g_rx[RING_CNT];
tx_ring g_tx[RING_CNT];
uint8_t* g_mem;

uint32_t ring_of(uint32_t port) { return port < 2 ? port : 2; }
uint32_t kind_of(uint32_t port) { return port < 2 ? 0 : 1; }

void reset_rings(uint32_t port) {
  uint32_t s = tsk_lock();
  rx_ring& r = g_rx[ring_of(port)];
  r.wr = r.rd = 0;
  r.mask = RING_MASK;
  r.overruns = 0;
  tx_ring& t = g_tx[ring_of(port)];
  t.wr = t.rd = 0;
  t.fifo[0] = t.fifo[1] = 16;
  t.mask = RING_MASK;
  tsk_unlock(s);
}

uint8_t* rx_cell() {
  if (!&SIM_intf || !SIM_intf || !SIM_intf->comm_rx_blk) return nullptr;
  auto* rx = static_cast<sim_comm_rx_blk*>(plat_simmem_ptr(SIM_intf->comm_rx_blk));
  return rx->mbox ? static_cast<uint8_t*>(plat_simmem_ptr(rx->mbox)) : nullptr;
}

// Hands len bytes (already in the port's transmit buffer) to the host, which sends them before
// the request returns. The request itself takes the host-request semaphore: the kernel must not
// hold it here.
void host_send(uint32_t port, uint32_t len) {
  if (!&SIM_intf || !SIM_intf || !SIM_intf->comm_tx_blk || !SIM_proc_rqst) return;
  auto* tx = static_cast<sim_comm_tx_blk*>(plat_simmem_ptr(SIM_intf->comm_tx_blk));
  uint32_t s = tsk_lock();
  tx->port = static_cast<uint8_t>(port);
  tx->data = plat_simmem_addr(g_tx[ring_of(port)].buf);
  tx->count = len;
  tsk_unlock(s);
  SIM_proc_rqst(HWM_RQST_UART_TX);
}

int32_t console_put(uint32_t port, const void* data, int32_t length) { return hwm_krnl_put_uart(port, data, length); }

void pause_ms(uint32_t ms) {
  if (tsk_caller_is_sched_task()) {
    TSK_pvg_suspend(ms);
  } else {
    SIM_sleep(ms);
  }
}

}  // namespace

extern "C" void hwm_comm_init(void) {
  if (!g_mem) g_mem = static_cast<uint8_t*>(plat_simmem_map(COMM_MEM_ADDR, COMM_MEM_SIZE));
  for (uint32_t i = 0; i < RING_CNT; ++i) g_tx[i].buf = g_mem ? g_mem + i * HWM_UART_RING : nullptr;
  for (auto& s : g_set) s = hwm_uart_settings{14, 5, 0};
  for (uint32_t p = 0; p < HWM_UART_CNT; ++p) reset_rings(p);
  HWM_pvg_set_uart(0, 12, 4, 2);
  HWM_pvg_set_uart(1, 12, 4, 0);
  HWM_pvg_set_uart(2, 12, 4, 0);
  hwm_cnsl_set_uart(console_put);
  static const char* const BANNER[3] = {"KVRXX System Software", "8.20au", "Simulated display unit"};
  for (const char* line : BANNER) HWM_pvg_put_uart(0, line, static_cast<int32_t>(strlen(line)));
}

extern "C" void HWM_pvg_set_uart(uint32_t port, uint32_t baud, uint32_t format, uint32_t flags) {
  if (port >= HWM_UART_CNT || baud >= HWM_UART_BAUD_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad serial port or baud rate");
    return;
  }
  if (port == 2) hwm_ctrl_reg_modify(0, HWM_CTRL_UART_SEL);
  if (port == 3) hwm_ctrl_reg_modify(HWM_CTRL_UART_SEL, 0);
  hwm_uart_settings& s = g_set[port];
  reset_rings(port);
  if (s.baud != baud || s.format != format || s.flags != flags) {
    if (SIM_set_comm_rx_param) SIM_set_comm_rx_param(port, baud, format);
    if (SIM_set_comm_tx_param) SIM_set_comm_tx_param(port, baud, format);
    s = hwm_uart_settings{static_cast<uint8_t>(baud), static_cast<uint8_t>(format), flags};
  }
  if (port == 2) g_set[3] = s;
  if (port == 3) g_set[2] = s;
}

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  krnl_mode km;
  if (length < 0 || port >= HWM_UART_CNT || !data || !g_mem) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad serial transmission");
    return length;
  }
  if (!mem_user_range_mapped(data, static_cast<uint32_t>(length))) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "serial data not readable");
    return length;
  }
  uint8_t* stage = g_tx[ring_of(port)].buf;
  const auto* src = static_cast<const uint8_t*>(data);
  for (int32_t done = 0; done < length;) {
    uint32_t n = static_cast<uint32_t>(length - done);
    if (n > HWM_UART_RING) n = HWM_UART_RING;
    if (mem_copy_from_user(stage, src + done, n) != 0) {
      UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "serial data not readable");
      return length;
    }
    host_send(port, n);
    done += static_cast<int32_t>(n);
  }
  if (length == 0) host_send(port, 0);
  return 0;
}

extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  krnl_mode km;
  if (port >= HWM_UART_CNT || length < 0 || (length && !buf)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad serial read");
    return 0;
  }
  // A buffer that is not memory is refused whether or not bytes wait.
  if (length && !mem_user_range_mapped(buf, static_cast<uint32_t>(length))) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "serial buffer not writable");
    return 0;
  }
  rx_ring& r = g_rx[ring_of(port)];
  uint32_t s = tsk_lock();
  uint32_t wr = r.wr, rd = r.rd;
  tsk_unlock(s);
  uint32_t avail = (wr - rd) & RING_MASK;
  uint32_t n = static_cast<uint32_t>(length) < avail ? static_cast<uint32_t>(length) : avail;
  auto* out = static_cast<uint8_t*>(buf);
  uint32_t first = n < HWM_UART_RING - rd ? n : HWM_UART_RING - rd;
  if ((first && mem_copy_to_user(out, r.buf + rd, first) != 0) ||
      (n > first && mem_copy_to_user(out + first, r.buf, n - first) != 0)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "serial buffer not writable");
    return 0;
  }
  s = tsk_lock();
  r.rd = (rd + n) & RING_MASK;
  tsk_unlock(s);
  return static_cast<int32_t>(n);
}

extern "C" void HWM_pvg_uart_isr(uint32_t port) {
  uint8_t* cell = rx_cell();
  if (port >= HWM_UART_CNT || !cell) return;
  rx_ring& r = g_rx[ring_of(port)];
  uint32_t s = tsk_lock();
  uint32_t nw = (r.wr + 1) & r.mask;
  if (nw == r.rd) {
    ++r.overruns;
  } else {
    r.buf[r.wr] = *cell;
    r.wr = nw;
    *cell = static_cast<uint8_t>(*cell + 1);
  }
  tsk_unlock(s);
}

extern "C" int32_t HWM_pvg_tx_busy(uint32_t port) {
  if (port >= HWM_UART_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad serial port");
    return 0;
  }
  const tx_ring& t = g_tx[ring_of(port)];
  uint32_t s = tsk_lock();
  bool busy = t.wr != t.rd || t.fifo[0] != t.fifo[1];
  tsk_unlock(s);
  return busy ? 1 : 0;
}

extern "C" uint32_t HWM_pvg_get_real_baud(uint32_t baud, uint32_t port) {
  if (port >= HWM_UART_CNT || baud >= HWM_UART_BAUD_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad serial port or baud rate");
    return 0;
  }
  return CLOCK / (16u * DIVISOR[kind_of(port)][baud]);
}

extern "C" int32_t HWM_pvg_lpbk_uart(uint32_t port) {
  if (port >= HWM_UART_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "bad serial port");
    return 0;
  }
  hwm_uart_settings saved = g_set[port];
  krnl_mode km;
  HWM_pvg_set_uart(port, 12, 4, 7);
  rx_ring& r = g_rx[ring_of(port)];
  uint32_t s = tsk_lock();
  r.rd = r.wr;
  tsk_unlock(s);
  static const uint8_t A = 0x5A, B = 0x96;
  HWM_pvg_put_uart(port, &A, 1);
  if (port == 3) pause_ms(8);
  HWM_pvg_put_uart(port, &B, 1);
  const uint8_t want[2] = {A, B};
  uint32_t got = 0;
  bool match = true;
  for (uint32_t i = 0; i < LPBK_POLLS && got < 2; ++i) {
    uint8_t b;
    if (HWM_pvg_get_uart(port, &b, 1) == 1) {
      match = match && b == want[got];
      ++got;
    } else {
      pause_ms(1);
    }
  }
  HWM_pvg_set_uart(port, 12, 4, 7);
  if (port != 3) HWM_pvg_set_uart(port, saved.baud, saved.format, saved.flags);
  return got == 2 && match ? 1 : 0;
}

extern "C" hwm_uart_settings hwm_uart_get_settings(uint32_t port) {
  return port < HWM_UART_CNT ? g_set[port] : hwm_uart_settings{};
}
extern "C" uint32_t hwm_uart_overruns(uint32_t port) { return port < HWM_UART_CNT ? g_rx[ring_of(port)].overruns : 0; }
extern "C" uint32_t hwm_uart_rx_count(uint32_t port) {
  if (port >= HWM_UART_CNT) return 0;
  const rx_ring& r = g_rx[ring_of(port)];
  return (r.wr - r.rd) & RING_MASK;
}
