// The simulated Ethernet controllers and the host's Ethernet port table.
#include "sim_ethr.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CEthrPort.h"
#include "hwm_lru_pvg.h"
#include "plat_simmem.h"
#include "sim_rqst.h"

namespace {

enum : uint32_t {
  BASE_RX = 5001,
  BASE_TX = 6001,
  DEST_MAX = 200,
  RUN_MAX = 2 * HWM_ETHR_TCB_CNT,   // blocks the command unit visits in one run at most
  FRAME_OFS_DATA = 30,              // datagram bytes start after the stored header
};

struct ctrl_state {
  uint8_t mac[6];
  uint32_t rfd;        // current receive descriptor
  uint32_t tcb;        // current transmit block
  uint32_t dump;       // statistics-dump target
  uint32_t tx_cnt;
  uint32_t rx_cnt;
};

std::mutex g_mtx;      // the port table
CEthrPort* g_port[SIM_ETHR_PORTS];
bool g_log[SIM_ETHR_PORTS];
ctrl_state g_ctrl[SIM_ETHR_PORTS];

const struct {
  const char* name;
  uint32_t bit;
} UNITS[] = {{"MFD1", 4}, {"PFD1", 1}, {"PFD2", 2}, {"PXO1", 256}, {"PXO2", 512}, {"WYK12", 2048}, {"DRU", 1024}};

template <typename T>
T* at(uint32_t a) {
  return static_cast<T*>(plat_simmem_ptr(a));
}

void set_cu(hwm_ethr_csr_type& c, uint16_t bits) {
  c.status = static_cast<uint16_t>((c.status & ~HWM_ETHR_CU_MASK) | bits);
}
void set_ru(hwm_ethr_csr_type& c, uint16_t bits) {
  c.status = static_cast<uint16_t>((c.status & ~HWM_ETHR_RU_MASK) | bits);
}

// Sends one transmit block's frame on the port.
void transmit(uint32_t p, const hwm_ethr_tcb_type* b) {
  CEthrPort* port = g_port[p];
  if (!port || b->byte_cnt < 8 || b->byte_cnt > HWM_ETHR_DATA_MAX + 8) return;
  uint32_t len = b->byte_cnt - 8u;
  if (port->is_adapter()) {
    uint8_t f[HWM_ETHR_FRAME_MAX];
    memcpy(f, b->dest, 6);
    memcpy(f + 6, g_ctrl[p].mac, 6);
    memcpy(f + 12, b->type, 2);
    memcpy(f + 14, b->data, len);
    port->send(f, len + 14);
  } else if (len && b->type[0] == 0x60 && b->type[1] == 0x09) {
    port->send(b->data, len);
  }
}

// Runs the command unit from the current block until a block that ends the list or suspends.
// A block that is complete already is not sent again.
void run_cu_blocks(uint32_t p) {
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[p];
  ctrl_state& s = g_ctrl[p];
  uint32_t first = s.tcb;
  for (uint32_t n = 0; s.tcb; ++n) {
    auto* b = at<hwm_ethr_tcb_type>(s.tcb);
    if ((b->cmd & HWM_ETHR_OP_MASK) == HWM_ETHR_OP_TX && !(b->status & HWM_ETHR_C)) {
      ++s.tx_cnt;
      transmit(p, b);
    }
    b->status |= HWM_ETHR_DONE;
    set_cu(c, 0);
    if (b->cmd & HWM_ETHR_EL) {
      c.status |= HWM_ETHR_STS_CNA;
      return;
    }
    if (b->cmd & HWM_ETHR_S) {
      c.status |= HWM_ETHR_STS_CNA | HWM_ETHR_CU_SUSP;
      return;
    }
    if (n + 1 >= RUN_MAX || b->link == first) {
      // A ring without a stop: the unit goes idle rather than round again.
      c.status |= HWM_ETHR_STS_CNA;
      return;
    }
    c.status |= HWM_ETHR_CU_ACTIVE;
    s.tcb = b->link;
  }
}

// The frames of one run go to the port together, in as few calls as it can send them.
void run_cu(uint32_t p) {
  CEthrPort* port = g_port[p];
  if (port) port->begin_burst();
  run_cu_blocks(p);
  if (port) port->end_burst();
}

void dump_stats(uint32_t p) {
  auto* st = at<hwm_ethr_stats_type>(g_ctrl[p].dump);
  if (!st) return;
  st->tx_ok = g_ctrl[p].tx_cnt;
  memset(st->tx_err, 0, sizeof st->tx_err);
  st->rx_ok = g_ctrl[p].rx_cnt;
  memset(st->rx_err, 0, sizeof st->rx_err);
  uint16_t marker = HWM_ETHR_DUMP_DONE;
  memcpy(&st->marker, &marker, 2);
}

}  // namespace

std::string sim_ethr_resolve(const char* text) {
  std::string t = text ? text : "";
  std::string up = t;
  for (char& ch : up) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  uint32_t bit = 0;
  for (const auto& u : UNITS)
    if (up.compare(0, strlen(u.name), u.name) == 0) bit = u.bit;
  if (bit) {
    uint32_t inst = 0;
    size_t h = t.find('#');
    if (h != std::string::npos) {
      unsigned long n = strtoul(t.c_str() + h + 1, nullptr, 10);
      if (n >= 1 && n <= 0xFFFFFFFFul) inst = static_cast<uint32_t>(n - 1);
    }
    uint32_t a = HWM_get_lru_ip4_addr(bit, inst);
    const auto* b = reinterpret_cast<const uint8_t*>(&a);
    char buf[20];
    snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
  }
  size_t d = t.find("\\Device");
  if (d != std::string::npos) {
    size_t e = t.find(':', d);
    return t.substr(d, e == std::string::npos ? std::string::npos : e - d);
  }
  return t;
}

uint32_t sim_ethr_port_offset(void) {
  const char* v = getenv("ORL_ETHR_UDP_OFFSET");
  unsigned long n = v ? strtoul(v, nullptr, 10) : 0;
  return n < 50000 ? static_cast<uint32_t>(n) : 0;
}

void sim_ethr_open(uint32_t i, const sim_ethr_port_cfg& cfg) {
  if (i >= SIM_ETHR_PORTS) return;
  std::lock_guard<std::mutex> l(g_mtx);
  delete g_port[i];
  g_port[i] = nullptr;
  std::string dest = sim_ethr_resolve(cfg.dest.substr(0, DEST_MAX).c_str());
  uint32_t ofs = sim_ethr_port_offset();
  uint16_t rx = static_cast<uint16_t>(ofs + (cfg.swap ? BASE_TX + i : BASE_RX + i));
  uint16_t tx = static_cast<uint16_t>(ofs + (cfg.swap ? BASE_RX + i : BASE_TX + i));
  auto* p = new CEthrPort(dest.c_str(), rx, tx);
  if (g_log[i]) {
    char name[16];
    snprintf(name, sizeof name, "ethr%u.log", i + 1);
    p->open_log(name);
  }
  p->start_threads();
  g_port[i] = p;
}

void sim_ethr_open_all(void) {
  static const uint32_t SWAP_ITEM[SIM_ETHR_PORTS] = {13, 14, 15, 17};
  for (uint32_t i = 0; i < SIM_ETHR_PORTS; ++i) {
    char text[DEST_MAX + 1];
    sim_text_item(13 + i, text, sizeof text);
    sim_ethr_port_cfg cfg;
    cfg.dest = text;
    cfg.swap = sim_num_item(SWAP_ITEM[i]) != 0;
    sim_ethr_open(i, cfg);
  }
}

void sim_ethr_close_all(void) {
  std::lock_guard<std::mutex> l(g_mtx);
  for (auto*& p : g_port) {
    delete p;
    p = nullptr;
  }
}

CEthrPort* sim_ethr_port(uint32_t port) { return port < SIM_ETHR_PORTS ? g_port[port] : nullptr; }

void sim_ethr_set_log(uint32_t port, bool on) {
  if (port < SIM_ETHR_PORTS) g_log[port] = on;
}

void sim_ethr_rqst_send(const sim_ethr_cmd_blk* blk) {
  if (!blk || blk->port >= SIM_ETHR_PORTS || !blk->buf || !blk->len) return;
  uint16_t len;
  memcpy(&len, plat_simmem_ptr(blk->len), 2);
  if (CEthrPort* p = g_port[blk->port]) p->send(plat_simmem_ptr(blk->buf), len);
}

void sim_ethr_rqst_recv(const sim_ethr_cmd_blk* blk) {
  if (!blk || blk->port >= SIM_ETHR_PORTS || !blk->len) return;
  int32_t r = -2;
  if (CEthrPort* p = g_port[blk->port]) {
    uint8_t tmp[4];
    r = p->receive(tmp, sizeof tmp);
    if (r > 0 && blk->buf) memcpy(plat_simmem_ptr(blk->buf), tmp, static_cast<size_t>(r));
  }
  uint16_t v = static_cast<uint16_t>(r);
  memcpy(plat_simmem_ptr(blk->len), &v, 2);
}

uint32_t sim_ethr_tx_count(uint32_t port) { return port < SIM_ETHR_PORTS ? g_ctrl[port].tx_cnt : 0; }
uint32_t sim_ethr_rx_count(uint32_t port) { return port < SIM_ETHR_PORTS ? g_ctrl[port].rx_cnt : 0; }

// ---- the controllers ----

extern "C" void SIM_pwrp_ethr(void) {
  for (uint32_t p = 0; p < SIM_ETHR_PORTS; ++p) {
    ctrl_state& s = g_ctrl[p];
    s = ctrl_state{};
    HWM_get_ethr_mac_address(p, s.mac);
  }
  SIM_proc_rqst(26);
}

extern "C" void SIM_ethr_cmd(uint32_t p) {
  if (p >= SIM_ETHR_PORTS) return;
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[p];
  ctrl_state& s = g_ctrl[p];
  switch (c.cmd) {
    case HWM_ETHR_CMD_RU_START:
      set_ru(c, HWM_ETHR_RU_READY);
      s.rfd = c.gen_ptr;
      break;
    case HWM_ETHR_CMD_RU_RESUME:
      // Reception goes on at the descriptor after the one where the unit suspended.
      if ((c.status & HWM_ETHR_RU_MASK) == HWM_ETHR_RU_SUSP && s.rfd) {
        s.rfd = at<hwm_ethr_rfd_type>(s.rfd)->link;
        set_ru(c, HWM_ETHR_RU_READY);
      }
      break;
    case HWM_ETHR_CMD_CU_START:
      s.tcb = c.gen_ptr;
      run_cu(p);
      break;
    case HWM_ETHR_CMD_CU_RESUME:
      if ((c.status & HWM_ETHR_CU_MASK) == HWM_ETHR_CU_SUSP && s.tcb &&
          !(at<hwm_ethr_tcb_type>(s.tcb)->cmd & HWM_ETHR_S)) {
        s.tcb = at<hwm_ethr_tcb_type>(s.tcb)->link;
        run_cu(p);
      }
      break;
    case HWM_ETHR_CMD_LOAD_DUMP: s.dump = c.gen_ptr; break;
    case HWM_ETHR_CMD_DUMP: dump_stats(p); break;
    default: break;
  }
  c.cmd = 0;
}

extern "C" void SIM_ethr_rx(uint32_t p) {
  if (p >= SIM_ETHR_PORTS) return;
  hwm_ethr_csr_type& c = hwm_ethr_csr_data[p];
  ctrl_state& s = g_ctrl[p];
  CEthrPort* port = g_port[p];
  if ((c.status & HWM_ETHR_RU_MASK) != HWM_ETHR_RU_READY || !s.rfd || !port) return;
  auto* d = at<hwm_ethr_rfd_type>(s.rfd);
  int32_t n = 0;
  if (port->is_adapter()) {
    for (;;) {
      n = port->receive(d->frame, HWM_ETHR_FRAME_MAX);
      if (n <= 0) return;
      // Our own frames echoed back by the adapter, unless sent to ourselves.
      if (n >= 12 && memcmp(d->frame + 6, s.mac, 6) == 0 && memcmp(d->frame, s.mac, 6) != 0) continue;
      break;
    }
    d->count = static_cast<uint16_t>(n);
    d->status |= HWM_ETHR_DONE | HWM_ETHR_RX_TYPE;
  } else {
    n = port->receive(d->frame + FRAME_OFS_DATA - 16, HWM_ETHR_DATA_MAX);
    if (n <= 0) return;
    d->status |= HWM_ETHR_DONE | HWM_ETHR_RX_TYPE;
    bool lpbk = n == static_cast<int32_t>(HWM_ETHR_LPBK_LEN);
    d->frame[12] = lpbk ? 0x90 : 0x60;
    d->frame[13] = lpbk ? 0x00 : 0x09;
    d->count = static_cast<uint16_t>(n + HWM_ETHR_HDR_SIZE);
  }
  d->count |= HWM_ETHR_CNT_EOF | HWM_ETHR_CNT_VALID;
  set_ru(c, 0);
  if (d->cmd & HWM_ETHR_EL) {
    set_ru(c, HWM_ETHR_RU_NO_RES);
    c.status |= HWM_ETHR_STS_RNR;
  } else if (d->cmd & HWM_ETHR_S) {
    set_ru(c, HWM_ETHR_RU_SUSP);
    c.status |= HWM_ETHR_STS_RNR;
  } else {
    s.rfd = d->link;
    set_ru(c, HWM_ETHR_RU_READY);
  }
  ++s.rx_cnt;
}
