// The high-speed data bus: acknowledged, fragmenting datagrams between the units of the cockpit
// system over the Ethernet ports, on five pipes (one per client task). Hello probes learn which
// units sit behind which port, router records reach units several hops away, packets for other
// units are forwarded, every port and pipe is metered against its bandwidth share, and the
// statistics block counts what happened. Everything runs under kernel semaphore 86; the manager
// task (24) receives the frames and runs the timers.
#include <cstring>

#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "hwm_lru_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_smphr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "hwm_hsdb";

constexpr uint32_t PORTS = HWM_ETHR_PORT_CNT;
constexpr uint32_t HDR_SIZE = HWM_HSDB_HDR_SIZE;
constexpr uint32_t PAYLOAD_MAX = HWM_HSDB_PAYLOAD_MAX;
constexpr uint32_t PIPES = HWM_HSDB_PIPES;
constexpr uint32_t LOCK_MS = 15;
constexpr uint32_t TICK_MS = 10;
constexpr uint32_t PROBE_PERIOD_MS = 1000;
constexpr uint32_t ROUND_MS = 900;
constexpr uint32_t REPROBE_AT_MS = 450;
constexpr uint32_t RETRY_ONLINE_MS = 250;
constexpr uint32_t RETRY_OFFLINE_MS = 5000;
constexpr uint32_t ROUTER_AGE_MS = 3000;
constexpr uint32_t STALE_WHOLE_MS = 300;
constexpr uint32_t STALE_FRAG_MS = 900;
constexpr uint32_t GRANULE = 16;
constexpr uint32_t BLOCKS_MAX = 20000;
constexpr uint32_t WINDOW_MS = 200;
constexpr uint32_t LINE_RATE = 1250000;
constexpr uint32_t ETH_TYPE_BUS = 0x6009;
constexpr uint32_t ETH_TYPE_IP4 = 0x0800;
constexpr uint32_t ALWAYS_ADDED = 0x00C00000u;  // units added to every destination while online
constexpr uint32_t HOPS_MAX = 99;
constexpr uint32_t ROUTER_TAG = 17;
constexpr uint32_t ROUTER_REC_MAX = 52;
constexpr uint32_t PORT_CNT_MAX = 10;
constexpr uint32_t CHANGE_CONFIRM = 2;
constexpr uint32_t HELLO_LEN = 5;
constexpr uint32_t UDP_IP_LEN = 28;
constexpr uint32_t FRAME_MAX = UDP_IP_LEN + HDR_SIZE + PAYLOAD_MAX;

// Quotas per pipe: received packets and bytes, queued packets and bytes.
const uint32_t QUOTA[PIPES][4] = {
    {60, 50000, 60, 50000}, {100, 50000, 100, 50000}, {150, 50000, 150, 50000}, {130, 15000, 10, 5000}, {0, 0, 0, 0},
};
const uint32_t SHARE[PIPES] = {4000, 3000, 3500, 2000, 200};
const uint8_t PRIO_IN[PIPES] = {2, 3, 4, 10, 1};
const uint8_t PRIO_OVER[PIPES] = {13, 14, 15, 21, 12};
const uint8_t PRIO_HELLO = 0;

struct group_rec {
  uint32_t units;
  uint32_t pipes;     // bit per allowed pipe; 0 any
  uint32_t sources;
};
const group_rec GROUPS[2] = {{0x00C03BFFu, 0, 0x00C0FFFFu}, {0x00000400u, 0x0E, 0x00000400u}};

enum : uint8_t { DIR_TX = 0, DIR_RX = 1 };
enum : uint32_t { Q_RX_PKTS = 0, Q_RX_BYTES = 1, Q_TX_PKTS = 2, Q_TX_BYTES = 3 };

struct pkt_rec {
  int32_t next, prev;
  int32_t retries;
  uint32_t retry_at;
  uint32_t time;
  uint8_t dir;
  uint8_t* hdr;        // the 16-byte bus header inside buf
  uint8_t* buf;        // null: the record is free
  uint32_t len;        // bytes of buf
  uint32_t charge;     // bytes charged to the pipe's quota
  uint32_t pending;    // destinations that still have to acknowledge
  bool tried;          // a transmission was attempted
};

struct pipe_meter {
  int32_t left;
  uint32_t start;
  uint32_t full;
};

struct port_state {
  uint32_t reach, heard, replied, direct;
  int32_t countdown;
  uint32_t change_cnt;
  const group_rec* group;
  bool ip_mode;
  bool hello_due;
  uint8_t eth_hdr[14];
  uint32_t reported;
  pipe_meter meter[PIPES];
};

struct arena_blk {
  uint32_t off, size;   // in granules
  bool used;
};

struct bus_state {
  bool run;
  bool used;           // a client called put or get: acknowledge and probe
  bool topo_changed;
  bool forwarding;
  uint16_t seq;
  uint32_t online;
  uint32_t sim_online;
  uint32_t heard_round;
  uint32_t next_round;
  bool round_open;
  port_state port[PORTS];
  pkt_rec rec[HWM_HSDB_RECORDS];
  int32_t head, tail;
  uint32_t recs_used;
  HWM_hsdb_router_entry_type router[HWM_HSDB_ROUTERS];
  bool router_used[HWM_HSDB_ROUTERS];
  uint32_t stats[HWM_HSDB_ST_WORDS];
  arena_blk blk[BLOCKS_MAX];
  uint32_t blk_cnt;
};

bus_state g;
alignas(16) uint8_t g_arena[HWM_HSDB_ARENA];
uint8_t g_frame[FRAME_MAX + 16];
const hwm_hsdb_link_type* g_link;

int32_t ethr_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t prio) {
  return hwm_ethr_send(port, data, len, hdr, prio);
}
const hwm_hsdb_link_type ETHR_LINK = {ethr_send, hwm_ethr_ports, hwm_ethr_rcv, hwm_ethr_free_rx};

const hwm_hsdb_link_type& link() { return g_link ? *g_link : ETHR_LINK; }
uint32_t port_cnt() {
  uint32_t n = link().ports();
  return n > PORTS ? PORTS : n;
}
uint32_t now() { return tsk_ms_counter; }
uint32_t own_bit() { return SYS_get_this_lru(); }
uint32_t& st(uint32_t w) { return g.stats[w]; }
uint32_t& use(uint32_t pipe, uint32_t q) { return g.stats[HWM_HSDB_ST_USE + pipe * 4 + q]; }
uint32_t& peak(uint32_t pipe, uint32_t q) { return g.stats[HWM_HSDB_ST_PEAK + pipe * 4 + q]; }
uint32_t& pst(uint32_t pipe, uint32_t f) { return g.stats[HWM_HSDB_ST_PIPE + pipe * 9 + f]; }
bool one_bit(uint32_t m) { return m && !(m & (m - 1)); }
uint32_t round16(uint32_t n) { return (n + 15) & ~15u; }
uint32_t wire_size(uint32_t len) { return len < 64 ? 64 : (len + 18 + 7) & ~7u; }

// ---- the bus arena: best fit in 16-byte granules ----

void arena_reset() {
  memset(g_arena, 0x30, sizeof g_arena);
  g.blk[0] = {0, HWM_HSDB_ARENA / GRANULE, false};
  g.blk_cnt = 1;
}

uint8_t* arena_alloc(uint32_t bytes) {
  uint32_t need = (bytes + GRANULE - 1) / GRANULE;
  if (!need) need = 1;
  int32_t best = -1;
  for (uint32_t i = 0; i < g.blk_cnt; ++i) {
    const arena_blk& b = g.blk[i];
    if (!b.used && b.size >= need && (best < 0 || b.size < g.blk[best].size)) best = static_cast<int32_t>(i);
  }
  if (best < 0) return nullptr;
  arena_blk& b = g.blk[best];
  if (b.size > need) {
    if (g.blk_cnt >= BLOCKS_MAX) return nullptr;
    memmove(&g.blk[best + 2], &g.blk[best + 1], (g.blk_cnt - best - 1) * sizeof(arena_blk));
    g.blk[best + 1] = {b.off + need, b.size - need, false};
    ++g.blk_cnt;
    b.size = need;
  }
  b.used = true;
  return g_arena + b.off * GRANULE;
}

// The index of the block in use that starts at p; -1 when none does.
int32_t arena_used_block(const uint8_t* p) {
  if (p < g_arena || p >= g_arena + HWM_HSDB_ARENA) return -1;
  uint32_t off = static_cast<uint32_t>(p - g_arena) / GRANULE;
  uint32_t lo = 0, hi = g.blk_cnt;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    if (g.blk[mid].off < off) lo = mid + 1; else hi = mid;
  }
  if (lo >= g.blk_cnt || g.blk[lo].off != off || !g.blk[lo].used) return -1;
  if (g_arena + g.blk[lo].off * GRANULE != p) return -1;
  return static_cast<int32_t>(lo);
}

// Frees block i and merges it with its free neighbours.
void arena_free_block(uint32_t i) {
  g.blk[i].used = false;
  if (i + 1 < g.blk_cnt && !g.blk[i + 1].used) {
    g.blk[i].size += g.blk[i + 1].size;
    memmove(&g.blk[i + 1], &g.blk[i + 2], (g.blk_cnt - i - 2) * sizeof(arena_blk));
    --g.blk_cnt;
  }
  if (i > 0 && !g.blk[i - 1].used) {
    g.blk[i - 1].size += g.blk[i].size;
    memmove(&g.blk[i], &g.blk[i + 1], (g.blk_cnt - i - 1) * sizeof(arena_blk));
    --g.blk_cnt;
  }
}

void arena_free(uint8_t* p) {
  int32_t i = arena_used_block(p);
  if (i < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "hsdb free of a block not in use");
    return;
  }
  arena_free_block(static_cast<uint32_t>(i));
}

// ---- packet records ----

uint8_t hdr_flags(const uint8_t* h) { return h[8]; }
uint32_t hdr_pipe(const uint8_t* h) { return h[8] & HWM_HSDB_F_PIPE; }
uint8_t hdr_frag(const uint8_t* h) { return h[10]; }
uint16_t hdr_seq(const uint8_t* h) { return utl_get_le16(h + 12); }
uint16_t hdr_len(const uint8_t* h) { return utl_get_le16(h + 14); }

void set_hdr(uint8_t* h, uint32_t dst, uint32_t src, uint8_t flags, uint8_t frag, uint16_t seq, uint16_t len) {
  utl_put_le32(h, dst);
  utl_put_le32(h + 4, src);
  h[8] = flags;
  h[10] = frag;
  utl_put_le16(h + 12, seq);
  utl_put_le16(h + 14, len);
}

void quota_note(uint32_t pipe, uint32_t qp) {
  for (uint32_t q = qp; q < qp + 2; ++q)
    if (use(pipe, q) > peak(pipe, q)) peak(pipe, q) = use(pipe, q);
}

// A record and its buffer charged to the pipe's quota of the direction; -1 when the quota, the
// records or the arena run out.
int32_t rec_alloc(uint32_t pipe, uint8_t dir, uint32_t payload) {
  uint32_t qp = dir == DIR_RX ? Q_RX_PKTS : Q_TX_PKTS;
  uint32_t charge = round16(payload + (dir == DIR_RX ? HDR_SIZE : HDR_SIZE + UDP_IP_LEN));
  if (use(pipe, qp) + 1 > QUOTA[pipe][qp] || use(pipe, qp + 1) + charge > QUOTA[pipe][qp + 1]) {
    ++pst(pipe, dir == DIR_RX ? HWM_HSDB_PS_RX_REFUSED : HWM_HSDB_PS_TX_REFUSED);
    return -1;
  }
  int32_t r = -1;
  for (uint32_t i = 0; i < HWM_HSDB_RECORDS; ++i)
    if (!g.rec[i].buf) {
      r = static_cast<int32_t>(i);
      break;
    }
  if (r < 0) return -1;
  uint8_t* buf = arena_alloc(charge);
  if (!buf) return -1;
  pkt_rec& p = g.rec[r];
  p = pkt_rec{};
  p.buf = buf;
  p.len = charge;
  p.charge = charge;
  p.dir = dir;
  p.hdr = dir == DIR_RX ? buf : buf + UDP_IP_LEN;
  p.time = now();
  p.next = -1;
  p.prev = g.tail;
  if (g.tail >= 0) g.rec[g.tail].next = r; else g.head = r;
  g.tail = r;
  ++g.recs_used;
  ++use(pipe, qp);
  use(pipe, qp + 1) += charge;
  quota_note(pipe, qp);
  return r;
}

void rec_free(int32_t r) {
  pkt_rec& p = g.rec[r];
  if (!p.buf) return;
  uint32_t pipe = hdr_pipe(p.hdr);
  uint32_t qp = p.dir == DIR_RX ? Q_RX_PKTS : Q_TX_PKTS;
  --use(pipe, qp);
  use(pipe, qp + 1) -= p.charge;
  if (p.prev >= 0) g.rec[p.prev].next = p.next; else g.head = p.next;
  if (p.next >= 0) g.rec[p.next].prev = p.prev; else g.tail = p.prev;
  arena_free(p.buf);
  p.buf = nullptr;
  --g.recs_used;
}

// ---- sending on the ports ----

// Adds the IPv4 and UDP wrapper in the 28 bytes in front of pkt; the frame's start.
uint8_t* wrap_ip(uint32_t port, uint8_t* pkt, uint32_t len) {
  uint8_t* ip = pkt - UDP_IP_LEN;
  uint32_t own = own_bit();
  hwm_lru_endpoint ep = hwm_lru_endpoint_of(port, own);
  uint32_t total = len + UDP_IP_LEN;
  memset(ip, 0, UDP_IP_LEN);
  ip[0] = 0x45;
  ip[2] = static_cast<uint8_t>(total >> 8);
  ip[3] = static_cast<uint8_t>(total);
  ip[4] = 0x12;
  ip[5] = 0x34;
  ip[8] = 9;
  ip[9] = 17;
  memcpy(ip + 12, &ep.ip4, 4);
  uint32_t peer = hwm_lru_last_peer(port);
  memcpy(ip + 16, &peer, 4);
  uint32_t sum = 0;
  for (uint32_t i = 0; i < 20; i += 2) sum += static_cast<uint32_t>(ip[i] << 8 | ip[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  uint16_t ck = static_cast<uint16_t>(~sum);
  ip[10] = static_cast<uint8_t>(ck >> 8);
  ip[11] = static_cast<uint8_t>(ck);
  uint8_t* udp = ip + 20;
  uint32_t ulen = len + 8;
  udp[0] = static_cast<uint8_t>(ep.rx_port >> 8);
  udp[1] = static_cast<uint8_t>(ep.rx_port);
  udp[2] = static_cast<uint8_t>(ep.tx_port >> 8);
  udp[3] = static_cast<uint8_t>(ep.tx_port);
  udp[4] = static_cast<uint8_t>(ulen >> 8);
  udp[5] = static_cast<uint8_t>(ulen);
  return ip;
}

// One bus packet (with 28 writable bytes in front) out on a port; the Ethernet call's result.
int32_t port_send(uint32_t port, uint8_t* pkt, uint32_t len, uint8_t prio, uint32_t* sent_len) {
  port_state& ps = g.port[port];
  const uint8_t* frame = pkt;
  if (ps.ip_mode) {
    frame = wrap_ip(port, pkt, len);
    len += UDP_IP_LEN;
  }
  *sent_len = len;
  return link().send(port, frame, static_cast<int32_t>(len), ps.eth_hdr, prio);
}

// The metered send of a pipe's packet: the budget chooses the priority and is charged the
// packet's size on the wire.
int32_t metered_send(uint32_t port, uint32_t pipe, uint8_t* pkt, uint32_t len) {
  pipe_meter& m = g.port[port].meter[pipe];
  uint32_t frame_len = len + (g.port[port].ip_mode ? UDP_IP_LEN : 0);
  bool within = m.left - static_cast<int32_t>(frame_len) > 0;
  uint32_t sent = 0;
  if (port_send(port, pkt, len, within ? PRIO_IN[pipe] : PRIO_OVER[pipe], &sent) != 0) {
    ++st(HWM_HSDB_ST_ETH_FAIL);
    ++pst(pipe, HWM_HSDB_PS_SEND_FAIL);
    return HWM_HSDB_ERR_SEND;
  }
  uint32_t size = wire_size(sent);
  pst(pipe, HWM_HSDB_PS_TX_BYTES) += size;
  if (g.forwarding) pst(pipe, HWM_HSDB_PS_FWD_BYTES) += size;
  m.left -= static_cast<int32_t>(size);
  if (m.left <= 0) {
    pst(pipe, HWM_HSDB_PS_OVER_BYTES) += size;
    ++pst(pipe, HWM_HSDB_PS_OVER_PKTS);
  }
  return 0;
}

// Sends a packet to the units of its destination on every port that reaches some of them; the
// result of the last send (0 when nothing was tried). Units reached are taken out of *left.
int32_t send_on_ports(uint8_t* pkt, uint32_t* left) {
  uint32_t dst = utl_get_le32(pkt);
  uint32_t remaining = dst & ~own_bit();
  uint32_t pipe = hdr_pipe(pkt);
  uint32_t len = HDR_SIZE + hdr_len(pkt);
  int32_t r = 0;
  for (uint32_t p = 0; p < port_cnt() && remaining; ++p) {
    uint32_t to = g.port[p].reach & remaining;
    if (!to) continue;
    utl_put_le32(pkt, to);
    r = metered_send(p, pipe, pkt, len);
    if (r == 0) remaining &= ~to;
  }
  utl_put_le32(pkt, dst);
  if (left) *left = remaining;
  return r;
}

// Transmits a queued record and schedules its next attempt.
void rec_transmit(int32_t r) {
  pkt_rec& p = g.rec[r];
  uint32_t dst = utl_get_le32(p.hdr);
  utl_put_le32(p.hdr, p.pending);
  uint32_t left = 0;
  int32_t res = send_on_ports(p.hdr, &left);
  utl_put_le32(p.hdr, dst);
  bool unack = hdr_flags(p.hdr) & HWM_HSDB_F_UNACK;
  if (res == 0 && left != (p.pending & ~own_bit())) {
    p.time = now();
    p.retry_at = now() + (g.online ? RETRY_ONLINE_MS : RETRY_OFFLINE_MS);
    ++st(unack ? HWM_HSDB_ST_UNACK_TX : HWM_HSDB_ST_ACKD_TX);
    --p.retries;
  } else {
    // An unacknowledged whole packet whose first transmission failed gets one more attempt.
    p.retry_at = now() + (g.online ? RETRY_ONLINE_MS : RETRY_OFFLINE_MS);
    if (!unack || hdr_frag(p.hdr) != 0 || p.tried) --p.retries;
  }
  p.tried = true;
}

// ---- router records and routes ----

int32_t router_find(uint32_t unit) {
  for (uint32_t i = 0; i < HWM_HSDB_ROUTERS; ++i)
    if (g.router_used[i] && g.router[i].rec.unit == unit) return static_cast<int32_t>(i);
  return -1;
}

// Stores a router record; true when the table changed.
bool router_store(const uint8_t* rec, uint32_t len, bool own) {
  HWM_hsdb_router_rec_type r{};
  memcpy(&r, rec, len < ROUTER_REC_MAX ? len : ROUTER_REC_MAX);
  if (r.port_cnt > PORT_CNT_MAX) r.port_cnt = PORT_CNT_MAX;
  int32_t i = router_find(r.unit);
  if (i >= 0 && !own && g.router[i].hops == 0 && g.router[i].port == 4) return false;
  if (i < 0) {
    for (uint32_t k = 0; k < HWM_HSDB_ROUTERS; ++k)
      if (!g.router_used[k]) {
        i = static_cast<int32_t>(k);
        break;
      }
    if (i < 0) return false;
  } else if (now() - g.router[i].changed < ROUTER_AGE_MS && memcmp(&g.router[i].rec, &r, sizeof r) == 0) {
    return false;
  }
  HWM_hsdb_router_entry_type& e = g.router[i];
  uint8_t hops = e.hops, port = e.port;
  bool fresh = !g.router_used[i];
  e = HWM_hsdb_router_entry_type{};
  e.rec = r;
  e.changed = now();
  e.hops = own ? 0 : (fresh ? 0xFF : hops);
  e.port = own ? 4 : (fresh ? 0xFF : port);
  g.router_used[i] = true;
  return true;
}

void routes_compute() {
  uint32_t n = port_cnt();
  for (uint32_t i = 0; i < HWM_HSDB_ROUTERS; ++i)
    if (g.router_used[i] && now() - g.router[i].changed >= ROUTER_AGE_MS) g.router_used[i] = false;
  uint32_t mask[PORTS] = {};
  uint32_t frontier = 0;
  for (uint32_t p = 0; p < n; ++p) {
    mask[p] = g.port[p].direct;
    frontier |= mask[p];
  }
  uint32_t known = own_bit();
  for (uint32_t hop = 1; hop <= HOPS_MAX && frontier; ++hop) {
    known |= frontier;
    uint32_t next = 0;
    for (uint32_t i = 0; i < HWM_HSDB_ROUTERS; ++i) {
      HWM_hsdb_router_entry_type& e = g.router[i];
      if (!g.router_used[i] || !(frontier & e.rec.unit)) continue;
      frontier &= ~e.rec.unit;
      uint32_t p = 0;
      while (p < n && !(mask[p] & e.rec.unit)) ++p;
      if (p == n) continue;
      if (e.port != 4) {
        e.hops = static_cast<uint8_t>(hop);
        e.port = static_cast<uint8_t>(p);
      }
      uint32_t add = e.rec.direct_all & ~known;
      mask[p] |= add;
      next |= add;
    }
    frontier = next;
  }
  for (uint32_t p = 0; p < n; ++p)
    for (uint32_t q = p + 1; q < n; ++q) mask[q] &= ~mask[p];
  for (uint32_t p = 0; p < n; ++p) g.port[p].reach = (g.port[p].reach & ~known) | mask[p];
}

// The unit's own router record into rec (52 bytes); its length 4n + 12.
uint32_t own_record(uint8_t* rec) {
  uint32_t n = port_cnt();
  memset(rec, 0, ROUTER_REC_MAX);
  uint32_t all = 0;
  for (uint32_t p = 0; p < n; ++p) {
    all |= g.port[p].direct;
    utl_put_le32(rec + 12 + 4 * p, g.port[p].direct);
  }
  utl_put_le32(rec, own_bit());
  utl_put_le32(rec + 4, all);
  rec[8] = static_cast<uint8_t>(n);
  return 4 * n + 12;
}

void router_publish() {
  uint8_t buf[UDP_IP_LEN + HDR_SIZE + 11 + ROUTER_REC_MAX] = {};
  uint8_t* pkt = buf + UDP_IP_LEN;
  uint8_t* pl = pkt + HDR_SIZE;
  uint32_t l = own_record(pl + 4);
  pl[0] = ROUTER_TAG;
  pl[1] = 0;
  utl_put_le16(pl + 2, l);
  memset(pl + 4 + l, 0, 3);
  utl_put_le32(pl + l + 7, utl_crc32_calc(pl, l + 7, 0xFFFFFFFFu));
  set_hdr(pkt, HWM_HSDB_UNITS, own_bit(), static_cast<uint8_t>(HWM_HSDB_ROUTER_PIPE | uint32_t{HWM_HSDB_F_UNACK}), 0, g.seq++,
          static_cast<uint16_t>(l + 11));
  if (send_on_ports(pkt, nullptr) == 0) ++st(HWM_HSDB_ST_UNACK_TX);
  router_store(pl + 4, l, true);
  routes_compute();
}

void router_rx(const uint8_t* h, const uint8_t* pl, uint32_t len) {
  if (len < 4) return;
  uint32_t l = utl_get_le16(pl + 2);
  if (l + 11 > len || utl_crc32_calc(pl, l + 11, 0xFFFFFFFFu) != 0 || pl[0] != ROUTER_TAG) return;
  if (l < 4 || utl_get_le32(pl + 4) != utl_get_le32(h + 4)) return;
  if (router_store(pl + 4, l, false)) routes_compute();
}

// ---- receiving ----

void learn(uint32_t port, uint32_t src) {
  if ((g.online & src) || (src & own_bit())) return;
  g.port[port].reach |= src;
  g.online |= src;
  g.port[port].heard |= src;
  g.heard_round |= src;
  g.topo_changed = true;
}

void send_ack(uint32_t port, const uint8_t* h, const uint8_t* pl, uint32_t len) {
  uint8_t buf[UDP_IP_LEN + HDR_SIZE + HELLO_LEN];
  uint8_t* a = buf + UDP_IP_LEN;
  memcpy(a, h, HDR_SIZE);
  utl_put_le32(a, utl_get_le32(h + 4));
  utl_put_le32(a + 4, own_bit());
  a[8] = static_cast<uint8_t>(h[8] | HWM_HSDB_F_ACK);
  uint32_t n = 0;
  if (h[8] & HWM_HSDB_F_HELLO) {
    n = len < HELLO_LEN ? len : HELLO_LEN;
    memcpy(a + HDR_SIZE, pl, n);
    if (n) ++a[HDR_SIZE];
  }
  utl_put_le16(a + 14, n);
  ++st(HWM_HSDB_ST_ACK_TRIED);
  if (metered_send(port, hdr_pipe(a), a, HDR_SIZE + n) == 0) ++st(HWM_HSDB_ST_ACK_TX);
}

void rtt_note(uint32_t rtt) {
  if (rtt < st(HWM_HSDB_ST_RTT_MIN)) st(HWM_HSDB_ST_RTT_MIN) = rtt;
  if (rtt > st(HWM_HSDB_ST_RTT_MAX)) st(HWM_HSDB_ST_RTT_MAX) = rtt;
}

void ack_rx(const uint8_t* h, const uint8_t* pl, uint32_t len) {
  uint32_t src = utl_get_le32(h + 4);
  if (h[8] & HWM_HSDB_F_HELLO) {
    if (len == HELLO_LEN && pl[0] == 2) rtt_note(now() - utl_get_le32(pl + 1));
  } else {
    for (int32_t r = g.head; r >= 0; r = g.rec[r].next) {
      pkt_rec& p = g.rec[r];
      if (p.dir != DIR_TX || hdr_seq(p.hdr) != hdr_seq(h) || hdr_frag(p.hdr) != hdr_frag(h) || !(p.pending & src))
        continue;
      p.pending &= ~src;
      rtt_note(now() - p.time);
      if (!(p.pending & ~own_bit())) rec_free(r);
      break;
    }
  }
  ++st(HWM_HSDB_ST_ACK_RX);
}

// A copy of a received packet sent on to units behind other ports.
void forward(uint32_t port, const uint8_t* pkt, uint32_t len, uint32_t to) {
  uint8_t* f = g_frame + UDP_IP_LEN;
  memcpy(f, pkt, len);
  utl_put_le32(f, to);
  if ((f[8] & HWM_HSDB_F_HELLO) && hdr_len(f) == HELLO_LEN && f[HDR_SIZE] + 1 >= 2) ++f[HDR_SIZE];
  (void)port;
  g.forwarding = true;
  send_on_ports(f, nullptr);
  g.forwarding = false;
}

// True when a data packet of this source, sequence and fragment waits already.
bool rx_duplicate(const uint8_t* h) {
  for (int32_t r = g.head; r >= 0; r = g.rec[r].next) {
    const pkt_rec& p = g.rec[r];
    if (p.dir == DIR_RX && memcmp(p.hdr + 4, h + 4, 4) == 0 && hdr_seq(p.hdr) == hdr_seq(h) &&
        hdr_frag(p.hdr) == hdr_frag(h) && hdr_pipe(p.hdr) == hdr_pipe(h))
      return true;
  }
  return false;
}

}  // namespace

extern "C" void hwm_hsdb_rx_packet(uint32_t port, const uint8_t* pkt, uint32_t len) {
  if (!g.run || port >= PORTS || len < HDR_SIZE) return;
  const uint8_t* h = pkt;
  const uint8_t* pl = pkt + HDR_SIZE;
  uint32_t plen = hdr_len(h);
  uint32_t src = utl_get_le32(h + 4);
  uint32_t pipe = hdr_pipe(h);
  uint8_t flags = hdr_flags(h);
  if (len < plen + HDR_SIZE || plen > PAYLOAD_MAX || !one_bit(src) || pipe >= PIPES) return;
  uint32_t pkt_len = plen + HDR_SIZE;
  pst(pipe, HWM_HSDB_PS_RX_BYTES) += wire_size(pkt_len);
  port_state& ps = g.port[port];
  bool is_ack = flags & HWM_HSDB_F_ACK;
  if (!ps.group && plen == HELLO_LEN &&
      (((flags & HWM_HSDB_F_HELLO) && !is_ack && pl[0] == 1) || (is_ack && pl[0] == 2))) {
    for (const group_rec& gr : GROUPS)
      if (gr.units & src) {
        ps.group = &gr;
        break;
      }
  }
  if (!ps.group) return;
  if (ps.group->pipes && !is_ack && (!(ps.group->pipes & (1u << pipe)) || !(ps.group->sources & src))) return;
  uint32_t dst = utl_get_le32(h);
  uint32_t own = own_bit();
  uint32_t fwd = dst & g.online & ~ps.reach & ~own;
  if (fwd && !(src & fwd)) forward(port, pkt, pkt_len, fwd);
  if (!(dst & own)) return;
  learn(port, src);
  if (is_ack && (flags & HWM_HSDB_F_HELLO)) {
    if (plen == HELLO_LEN && pl[0] == 2) {
      ps.replied |= src;
      ps.heard |= src;
      g.heard_round |= src;
    } else if (!(g.heard_round & src)) {
      ps.heard |= src;
      g.heard_round |= src;
    }
  }
  if (is_ack) {
    ack_rx(h, pl, plen);
    return;
  }
  if (pipe == HWM_HSDB_ROUTER_PIPE) {
    ++st(HWM_HSDB_ST_UNACK_RX);
    router_rx(h, pl, plen);
    return;
  }
  bool unack = flags & HWM_HSDB_F_UNACK;
  if (!(flags & HWM_HSDB_F_HELLO)) {
    if (!rx_duplicate(h)) {
      int32_t r = rec_alloc(pipe, DIR_RX, plen);
      if (r < 0) return;
      memcpy(g.rec[r].buf, pkt, pkt_len);
      g.rec[r].dir = DIR_RX;
    }
    if (unack) {
      ++st(HWM_HSDB_ST_UNACK_RX);
      if (hdr_frag(h) == 0) return;
    }
  }
  if (g.used) send_ack(port, h, pl, plen);
}

extern "C" void hwm_hsdb_rx_frame(uint32_t port, const uint8_t* hdr, uint8_t* data, uint32_t len) {
  uint16_t type = 0;
  memcpy(&type, hdr + 12, 2);
  if (port >= PORTS) return;
  port_state& ps = g.port[port];
  if (type == ETH_TYPE_BUS) {
    if (ps.ip_mode) {
      ps.ip_mode = false;
      memset(ps.eth_hdr, 0xFF, 6);
      uint16_t t = ETH_TYPE_BUS;
      memcpy(ps.eth_hdr + 12, &t, 2);
    }
    hwm_hsdb_rx_packet(port, data, len);
    return;
  }
  if (type == ETH_TYPE_IP4 && len >= 20 && data[9] == 17) {
    const uint8_t* payload = nullptr;
    if (!hwm_lru_bus_traffic(port, data, len, hdr, &payload) || !payload) return;
    uint32_t off = static_cast<uint32_t>(payload - data);
    uint32_t total = static_cast<uint32_t>(data[2] << 8 | data[3]);
    if (off > total || total > len) return;
    len = total;
    ps.ip_mode = true;
    memcpy(ps.eth_hdr, hdr + 6, 6);
    uint16_t t = ETH_TYPE_IP4;
    memcpy(ps.eth_hdr + 12, &t, 2);
    hwm_hsdb_rx_packet(port, payload, len - off);
    return;
  }
  iop_net_frame_input(port, hdr, data, len);
}

// ---- the client calls ----

extern "C" int32_t hwm_hsdb_pipe_of(uint32_t task) {
  switch (task) {
    case 26: return 0;
    case 27: return 1;
    case 28: return 2;
    case 29: return 3;
    case HWM_HSDB_TASK: return 4;
    default: return -1;
  }
}

namespace {

// Releases the fragments of one message still queued for sending.
void release_message(uint16_t seq) {
  for (int32_t r = g.head; r >= 0;) {
    int32_t nx = g.rec[r].next;
    if (g.rec[r].dir == DIR_TX && hdr_seq(g.rec[r].hdr) == seq) rec_free(r);
    r = nx;
  }
}

int32_t put_locked(uint32_t pipe, uint32_t dst, const uint8_t* data, uint32_t len, uint8_t mode) {
  uint8_t unack = mode ? HWM_HSDB_F_UNACK : 0;
  if (mode == 1 && len <= PAYLOAD_MAX) {
    uint8_t* pkt = g_frame + UDP_IP_LEN;
    set_hdr(pkt, dst, own_bit(), static_cast<uint8_t>(pipe | HWM_HSDB_F_UNACK), 0, g.seq++, static_cast<uint16_t>(len));
    memcpy(pkt + HDR_SIZE, data, len);
    int32_t r = send_on_ports(pkt, nullptr);
    if (r == 0) ++st(HWM_HSDB_ST_UNACK_TX);
    return r;
  }
  uint16_t seq = g.seq++;
  uint32_t frags = len <= PAYLOAD_MAX ? 1 : (len + PAYLOAD_MAX - 1) / PAYLOAD_MAX;
  for (uint32_t i = 0; i < frags; ++i) {
    uint32_t off = i * PAYLOAD_MAX;
    uint32_t n = len - off < PAYLOAD_MAX ? len - off : PAYLOAD_MAX;
    int32_t r = rec_alloc(pipe, DIR_TX, n);
    if (r < 0) {
      release_message(seq);
      return HWM_HSDB_ERR_NO_ROOM;
    }
    pkt_rec& p = g.rec[r];
    uint8_t frag = frags == 1 ? 0 : static_cast<uint8_t>(i + 1);
    uint8_t flags = static_cast<uint8_t>(pipe | unack | (frags > 1 && i + 1 == frags ? HWM_HSDB_F_LAST : 0));
    set_hdr(p.hdr, dst, own_bit(), flags, frag, seq, static_cast<uint16_t>(n));
    memcpy(p.hdr + HDR_SIZE, data + off, n);
    p.pending = dst;
    p.retries = unack ? 1 : 3;
    rec_transmit(r);
  }
  return 0;
}

}  // namespace

extern "C" int32_t hwm_hsdb_put_pipe(uint32_t pipe, const HWM_hsdb_put_type* rqst) {
  HWM_hsdb_put_type rq;
  if (!rqst || mem_copy_from_user(&rq, rqst, sizeof rq) != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "hsdb put request unreadable");
    return HWM_HSDB_ERR_BAD;
  }
  if (!g.run) return HWM_HSDB_ERR_BAD;   // the bus is not started: its record list is not set up
  if (rq.len > HWM_HSDB_MSG_MAX || !(rq.dst & HWM_HSDB_UNITS)) return HWM_HSDB_ERR_BAD;
  g.used = true;
  uint32_t dst = rq.dst & g.online;
  dst |= g.online & ALWAYS_ADDED;
  if (!dst) return HWM_HSDB_ERR_OFFLINE;
  static uint8_t data[HWM_HSDB_MSG_MAX];
  tsk_task_smphr lock(TSK_HSDB_MAN_SMPHR, LOCK_MS);
  if (!lock.ok()) return HWM_HSDB_ERR_BAD;
  if (rq.len && (!rq.data || mem_copy_from_user(data, plat_simmem_ptr(rq.data), rq.len) != 0)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "hsdb put data unreadable");
    return HWM_HSDB_ERR_BAD;
  }
  return put_locked(pipe, dst, data, rq.len, rq.mode);
}

namespace {

int32_t find_frag(int32_t from, uint32_t src, uint16_t seq, uint8_t frag, uint32_t pipe) {
  for (int32_t r = from; r >= 0; r = g.rec[r].next) {
    const pkt_rec& p = g.rec[r];
    if (p.dir == DIR_RX && hdr_pipe(p.hdr) == pipe && utl_get_le32(p.hdr + 4) == src && hdr_seq(p.hdr) == seq &&
        hdr_frag(p.hdr) == frag)
      return r;
  }
  return -1;
}

// Copies a message into the caller's buffer: 1, 0 when none waits, -95 or -96.
int32_t get_locked(uint32_t pipe, HWM_hsdb_get_type* rq, uint8_t* out, uint32_t cap) {
  for (int32_t r = g.head; r >= 0; r = g.rec[r].next) {
    pkt_rec& p = g.rec[r];
    if (p.dir != DIR_RX || hdr_pipe(p.hdr) != pipe) continue;
    uint8_t f = hdr_flags(p.hdr);
    uint32_t src = utl_get_le32(p.hdr + 4);
    if (hdr_frag(p.hdr) == 0) {
      uint32_t n = hdr_len(p.hdr);
      if (n > cap) return HWM_HSDB_ERR_TOO_BIG;
      memcpy(out, p.hdr + HDR_SIZE, n);
      rq->src = src;
      rq->pipe = static_cast<uint8_t>(pipe);
      rq->unack = (f & HWM_HSDB_F_UNACK) ? 1 : 0;
      rq->len = static_cast<uint16_t>(n);
      rec_free(r);
      return 1;
    }
    if (!(f & HWM_HSDB_F_LAST)) continue;
    uint8_t last = hdr_frag(p.hdr);
    uint16_t seq = hdr_seq(p.hdr);
    int32_t parts[HWM_HSDB_FRAG_MAX];
    bool whole = last <= HWM_HSDB_FRAG_MAX;
    for (uint8_t k = 1; whole && k < last; ++k) whole = (parts[k - 1] = find_frag(g.head, src, seq, k, pipe)) >= 0;
    if (!whole) continue;
    parts[last - 1] = r;
    uint32_t total = 0;
    for (uint8_t k = 0; k < last; ++k) {
      const pkt_rec& q = g.rec[parts[k]];
      uint32_t n = hdr_len(q.hdr);
      if (total + n > cap) {
        for (uint8_t j = 0; j < last; ++j) rec_free(parts[j]);
        return HWM_HSDB_ERR_FRAG_TOO_BIG;
      }
      memcpy(out + total, q.hdr + HDR_SIZE, n);
      total += n;
    }
    rq->src = src;
    rq->pipe = static_cast<uint8_t>(pipe);
    rq->unack = (f & HWM_HSDB_F_UNACK) ? 1 : 0;
    rq->len = static_cast<uint16_t>(total);
    for (uint8_t k = 0; k < last; ++k) rec_free(parts[k]);
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" int32_t hwm_hsdb_get_pipe(uint32_t pipe, HWM_hsdb_get_type* rqst, uint32_t capacity) {
  HWM_hsdb_get_type rq;
  if (!rqst || mem_copy_from_user(&rq, rqst, sizeof rq) != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "hsdb get request unreadable");
    return HWM_HSDB_ERR_BAD;
  }
  if (!g.run) return HWM_HSDB_ERR_BAD;   // the bus is not started: its record list is not set up
  g.used = true;
  static uint8_t data[HWM_HSDB_MSG_MAX];
  if (capacity > HWM_HSDB_MSG_MAX) capacity = HWM_HSDB_MSG_MAX;
  tsk_task_smphr lock(TSK_HSDB_MAN_SMPHR, LOCK_MS);
  if (!lock.ok()) return HWM_HSDB_ERR_BAD;
  int32_t r = get_locked(pipe, &rq, data, capacity);
  if (r != 1) return r;
  if (!rq.data || mem_copy_to_user(plat_simmem_ptr(rq.data), data, rq.len) != 0 ||
      mem_copy_to_user(rqst, &rq, sizeof rq) != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "hsdb get buffer unwritable");
    return HWM_HSDB_ERR_BAD;
  }
  return 1;
}

namespace {

int32_t caller_pipe() {
  int32_t pipe = hwm_hsdb_pipe_of(TSK_pvg_get_id());
  if (pipe < 0) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "hsdb call from a task without a pipe");
  return pipe;
}

}  // namespace

extern "C" int32_t HWM_pvg_hsdb_put(const HWM_hsdb_put_type* rqst) {
  int32_t pipe = caller_pipe();
  if (pipe < 0) return HWM_HSDB_ERR_BAD;
  krnl_mode km;
  return hwm_hsdb_put_pipe(static_cast<uint32_t>(pipe), rqst);
}

extern "C" int32_t HWM_pvg_hsdb_get(HWM_hsdb_get_type* rqst, uint32_t capacity) {
  int32_t pipe = caller_pipe();
  if (pipe < 0) return HWM_HSDB_ERR_BAD;
  krnl_mode km;
  return hwm_hsdb_get_pipe(static_cast<uint32_t>(pipe), rqst, capacity);
}

extern "C" int32_t hwm_hsdb_router_entry_krnl(uint32_t unit_bit, HWM_hsdb_router_entry_type* out) {
  tsk_task_smphr lock(TSK_HSDB_MAN_SMPHR, -1);
  int32_t i = router_find(unit_bit);
  if (i < 0 || now() - g.router[i].changed >= ROUTER_AGE_MS) return HWM_HSDB_ERR_NO_ENTRY;
  *out = g.router[i];
  return 0;
}

extern "C" int32_t HWM_pvg_hsdb_get_router_entry(uint32_t unit_bit, HWM_hsdb_router_entry_type* out) {
  HWM_hsdb_router_entry_type e;
  int32_t r = hwm_hsdb_router_entry_krnl(unit_bit, &e);
  if (r) return r;
  krnl_mode km;
  if (!out || mem_copy_to_user(out, &e, sizeof e) != 0) return HWM_HSDB_ERR_BAD;
  return 0;
}

extern "C" int32_t HWM_pvg_hsdb_get_stats(void* out) {
  uint32_t copy[HWM_HSDB_ST_WORDS];
  {
    tsk_task_smphr lock(TSK_HSDB_MAN_SMPHR, -1);
    st(HWM_HSDB_ST_RECORDS) = g.recs_used;
    memcpy(copy, g.stats, sizeof copy);
  }
  uint8_t le[HWM_HSDB_STATS_SIZE];
  for (uint32_t i = 0; i < HWM_HSDB_ST_WORDS; ++i) utl_put_le32(le + 4 * i, copy[i]);
  krnl_mode km;
  if (!out || mem_copy_to_user(out, le, sizeof le) != 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "hsdb statistics copy failed");
    return HWM_HSDB_ERR_BAD;
  }
  return 0;
}

extern "C" uint32_t HWM_pvg_hsdb_get_lrus_online(void) { return g.online | g.sim_online; }

extern "C" uint32_t HWM_pvg_hsdb_set_sim_lrus_online(uint32_t mask) {
  if (sys_var_mode() != 4) return 0;
  g.sim_online = mask;
  return mask;
}

// ---- the manager ----

namespace {

void probe_send(uint32_t port) {
  uint8_t buf[UDP_IP_LEN + HDR_SIZE + HELLO_LEN] = {};
  uint8_t* pkt = buf + UDP_IP_LEN;
  set_hdr(pkt, HWM_HSDB_UNITS & ~own_bit(), own_bit(), HWM_HSDB_F_HELLO, 0, 0, HELLO_LEN);
  pkt[HDR_SIZE] = 1;
  utl_put_le32(pkt + HDR_SIZE + 1, now());
  uint32_t sent = 0;
  if (port_send(port, pkt, HDR_SIZE + HELLO_LEN, PRIO_HELLO, &sent) == 0) {
    ++st(HWM_HSDB_ST_HELLO_TX);
    g.port[port].hello_due = false;
  }
}

void probing_step() {
  uint32_t n = port_cnt();
  bool round_end = false, applied = false;
  if (!g.round_open || static_cast<int32_t>(now() - g.next_round) >= 0) {
    g.next_round = now() + PROBE_PERIOD_MS;
    g.round_open = true;
    g.heard_round = 0;
    for (uint32_t p = 0; p < n; ++p) {
      port_state& ps = g.port[p];
      ps.replied = ps.heard = 0;
      ps.countdown = ROUND_MS;
      ps.hello_due = true;
    }
  } else {
    for (uint32_t p = 0; p < n; ++p) {
      port_state& ps = g.port[p];
      if (ps.countdown <= 0) continue;
      ps.countdown -= TICK_MS;
      if (ps.countdown == static_cast<int32_t>(REPROBE_AT_MS) && ps.reach != ps.heard) ps.hello_due = true;
      if (ps.countdown > 0) continue;
      if (p == 0) round_end = true;
      if (ps.reach != ps.heard) {
        for (uint32_t q = 0; q < n; ++q)
          if (q != p) ps.heard &= ~g.port[q].replied;
      }
      if (ps.reach == ps.heard && ps.direct == ps.replied) {
        ps.change_cnt = 0;
      } else if (++ps.change_cnt >= CHANGE_CONFIRM) {
        ps.reach = ps.heard;
        ps.direct = ps.replied;
        ps.change_cnt = 0;
        ++st(HWM_HSDB_ST_CHG_APPLIED);
        applied = true;
      } else {
        ++st(HWM_HSDB_ST_CHG_WAIT);
      }
    }
  }
  for (uint32_t p = 0; p < n; ++p)
    if (g.port[p].hello_due) probe_send(p);
  if (round_end && applied) {
    uint32_t all = 0;
    for (uint32_t p = 0; p < n; ++p) all |= g.port[p].reach;
    g.online = all;
  }
  if (round_end || applied) router_publish();
  for (uint32_t p = 0; p < n; ++p)
    if (g.port[p].reach != g.port[p].reported) g.topo_changed = true;
}

void retransmit_step() {
  for (int32_t r = g.head; r >= 0;) {
    int32_t nx = g.rec[r].next;
    pkt_rec& p = g.rec[r];
    if (p.dir == DIR_TX && static_cast<int32_t>(now() - p.retry_at) >= 0) {
      if (p.retries > 0) {
        ++st(HWM_HSDB_ST_RETX);
        rec_transmit(r);
      } else {
        bool whole_unack = (hdr_flags(p.hdr) & HWM_HSDB_F_UNACK) && hdr_frag(p.hdr) == 0;
        if (!whole_unack) ++st(HWM_HSDB_ST_DROPPED);
        rec_free(r);
      }
    }
    r = nx;
  }
}

void windows_step() {
  for (uint32_t p = 0; p < port_cnt(); ++p)
    for (uint32_t k = 0; k < PIPES; ++k) {
      pipe_meter& m = g.port[p].meter[k];
      if (!m.full || now() - m.start <= WINDOW_MS) continue;
      int64_t load = (static_cast<int64_t>(m.full) - m.left) * 10000 / m.full;
      if (load > 10000 && load < 10300) load = 10000;
      if (load > static_cast<int64_t>(pst(k, HWM_HSDB_PS_PEAK_LOAD))) pst(k, HWM_HSDB_PS_PEAK_LOAD) = static_cast<uint32_t>(load);
      m.left = static_cast<int32_t>(m.full);
      m.start = now();
    }
}

bool stale(const pkt_rec& p) {
  if (p.dir != DIR_RX) return false;
  return now() - p.time > (hdr_frag(p.hdr) == 0 ? STALE_WHOLE_MS : STALE_FRAG_MS);
}

void purge_step(bool lock_held) {
  bool first = true;
  for (int32_t r = g.head; r >= 0;) {
    int32_t nx = g.rec[r].next;
    if (stale(g.rec[r])) {
      if (first && lock_held) {
        first = false;
        // Waiting clients fetch what they can before the stale packets go.
        tsk_smphr_release_krnl(TSK_HSDB_MAN_SMPHR);
        tsk_smphr_reserve_krnl(TSK_HSDB_MAN_SMPHR, -1);
        r = g.head;
        continue;
      }
      rec_free(r);
    }
    r = nx;
  }
}

void drain_frames() {
  uint32_t n = port_cnt();
  for (bool any = true; any;) {
    any = false;
    for (uint32_t p = 0; p < n; ++p) {
      uint8_t* hdr = nullptr;
      uint8_t* data = nullptr;
      int32_t len = link().rcv ? link().rcv(p, &hdr, &data) : 0;
      if (len <= 0) continue;
      any = true;
      hwm_hsdb_rx_frame(p, hdr, data, static_cast<uint32_t>(len));
      if (link().free_rx) link().free_rx(p, data);
    }
  }
}

void report_topology() {
  uint32_t n = port_cnt();
  uint32_t before = 0, after = 0;
  for (uint32_t p = 0; p < n; ++p) {
    before |= g.port[p].reported;
    after |= g.port[p].reach;
  }
  uint32_t removed = before & ~after;
  for (uint32_t b = 1; b; b <<= 1)
    if (removed & b) iop_net_lru_removed(b);
  for (uint32_t p = 0; p < n; ++p) {
    uint32_t added = g.port[p].reach & ~g.port[p].reported;
    for (uint32_t b = 1; b; b <<= 1)
      if (added & b) iop_net_lru_added(b, p);
    g.port[p].reported = g.port[p].reach;
  }
}

}  // namespace

extern "C" void hwm_hsdb_man_step(uint32_t bits) {
  if (!g.run) return;
  bool held = false;
  if (tsk_caller_is_sched_task()) held = tsk_smphr_reserve_krnl(TSK_HSDB_MAN_SMPHR, -1) == TSK_OK;
  if (bits & (uint32_t{HWM_HSDB_EVNT_RX} | TSK_EVNT_PERIODIC)) drain_frames();
  if (bits & TSK_EVNT_PERIODIC) {
    if (g.used) probing_step();
    retransmit_step();
    windows_step();
    purge_step(held);
  }
  bool topo = g.topo_changed;
  g.topo_changed = false;
  if (held) tsk_smphr_release_krnl(TSK_HSDB_MAN_SMPHR);
  if (topo) report_topology();
}

extern "C" void hwm_hsdb_man(void) {
  while (g.run) {
    uint32_t bits = 0;
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK) continue;
    if (bits & TSK_EVNT_START) continue;
    hwm_hsdb_man_step(bits);
  }
}

extern "C" void hwm_hsdb_init(void) {
  g.run = false;
  memset(&g, 0, sizeof g);
  g.head = g.tail = -1;
  arena_reset();
  st(HWM_HSDB_ST_RTT_MIN) = 0xFFFFFFFFu;
  st(12) = 0xFFFFFFFFu;
  st(15) = 0xFFFFFFFFu;
  for (port_state& ps : g.port) {
    memset(ps.eth_hdr, 0xFF, 6);
    uint16_t t = ETH_TYPE_BUS;
    memcpy(ps.eth_hdr + 12, &t, 2);
    for (uint32_t k = 0; k < PIPES; ++k) {
      uint64_t full = (static_cast<uint64_t>(LINE_RATE) * WINDOW_MS * SHARE[k] + 5000000) / 10000000;
      ps.meter[k] = {static_cast<int32_t>(full), now(), static_cast<uint32_t>(full)};
    }
  }
  g.run = true;
}

extern "C" void hwm_hsdb_stop(void) {
  tsk_task_smphr lock(TSK_HSDB_MAN_SMPHR, -1);
  memset(&g, 0, sizeof g);
}

extern "C" void hwm_hsdb_set_link(const hwm_hsdb_link_type* l) { g_link = l; }

extern "C" uint32_t hwm_hsdb_budget(uint32_t port, uint32_t pipe) {
  return port < PORTS && pipe < PIPES ? g.port[port].meter[pipe].full : 0;
}
extern "C" int32_t hwm_hsdb_budget_left(uint32_t port, uint32_t pipe) {
  return port < PORTS && pipe < PIPES ? g.port[port].meter[pipe].left : 0;
}
extern "C" uint32_t hwm_hsdb_reach(uint32_t port) { return port < PORTS ? g.port[port].reach : 0; }
extern "C" uint32_t hwm_hsdb_direct(uint32_t port) { return port < PORTS ? g.port[port].direct : 0; }
extern "C" bool hwm_hsdb_ip_mode(uint32_t port) { return port < PORTS && g.port[port].ip_mode; }
extern "C" bool hwm_hsdb_used(void) { return g.used; }
extern "C" uint32_t hwm_hsdb_records_used(void) { return g.recs_used; }
extern "C" uint32_t hwm_hsdb_online(void) { return g.online; }

// The pool calls of the bus arena; the caller holds the bus lock (semaphore 86).
extern "C" void* hwm_hsdb_pool_alloc(uint32_t size) {
  if (size == 0 || size > HWM_HSDB_ARENA) return nullptr;
  return arena_alloc(size);
}

extern "C" int32_t hwm_hsdb_pool_free(void* p) {
  int32_t i = arena_used_block(static_cast<const uint8_t*>(p));
  if (i < 0) return 0;
  arena_free_block(static_cast<uint32_t>(i));
  return 1;
}
extern "C" uint32_t hwm_hsdb_arena_free(void) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < g.blk_cnt; ++i)
    if (!g.blk[i].used) n += g.blk[i].size * GRANULE;
  return n;
}
