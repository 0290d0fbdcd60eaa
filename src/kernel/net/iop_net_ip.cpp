// The IPv4 side of the kernel's TCP/IP stack: the interfaces (the Ethernet ports and a loopback
// device over a byte ring), the traffic classes with their byte budgets and priorities, the
// route table learned from traffic and from the data bus, ARP requests and replies with proxy
// replies, IPv4 input with its header and option checks, forwarding between the ports, ICMP
// echo replies and IPv4 output.
#include <bit>
#include <cstring>

#include "hwm_ethr_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_lru_krnl.h"
#include "net_krnl.h"
#include "net_sock.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_net_ip";

enum : uint32_t {
  PORTS = HWM_ETHR_PORT_CNT,
  ROUTE_LOCK_MS = 25,
  LPBK_LOCK_MS = 40,
  LPBK_HDR = 6,
  LPBK_LOW_WATER = 16384,
  WINDOW_MS = 200,
  ETH_MTU = 1500,
  LPBK_MTU = 1024,
  LINK_HDR = 18,
  TYPE_IP4 = 0x0800,
  TYPE_ARP = 0x0806,
  PROTO_ICMP = 1,
  PROTO_TCP = 6,
  LOOPBACK_ADDR = 0x0100007Fu,   // 127.0.0.1 in network order, as stored
  FWD_RX = 0x1,
  FWD_TX = 0x2,
};

// ---- traffic classes ----

struct cls_window {
  // The count is signed because the packet that uses up the budget is charged in full, which can
  // take it below zero.
  int32_t left;
  uint32_t start;
  uint32_t overruns;
};

// The budget is in bytes per window of WINDOW_MS: 1250 bytes in 200 ms come to 50 kbit/s, and
// 10000 bytes to 400 kbit/s. Going over it does not stop a packet, it only moves it from prio_in
// to prio_over.
struct traffic_cls {
  uint8_t code;       // 4 IPv4, 212 ARP
  uint8_t proto;      // 0 any (ARP)
  uint16_t port;      // TCP port; 0 any
  int32_t budget;
  uint8_t prio_in, prio_over;
  uint8_t window;     // index into the device's window records
};

// Window records: per Ethernet device 0..5 are its own; 6 is the one of port 139 shared by all
// four ports; 7 the one of port 60043 that ports 1 and 2 share.
enum : uint8_t { W445, W60023, WICMP, WARP, W60033, W60043, WSHARED139, WSHARED60043_12, W_CNT };
cls_window g_win[PORTS][W_CNT];
cls_window g_win_shared[2];       // 139 on every port; 60043 of ports 1 and 2
cls_window g_lpbk_win[2];         // 445; 60043 and 60033

const traffic_cls ETH_CLASSES[] = {
    {IOP_NET_CLS_IP4, PROTO_TCP, 445, 10000, 11, 22, W445},
    {IOP_NET_CLS_IP4, PROTO_TCP, 139, 300, 255, 255, WSHARED139},
    {IOP_NET_CLS_IP4, PROTO_TCP, 60023, 1250, 7, 16, W60023},
    {IOP_NET_CLS_IP4, PROTO_ICMP, 0, 1250, 6, 20, WICMP},
    {IOP_NET_CLS_ARP, 0, 0, 1250, 5, 19, WARP},
    {IOP_NET_CLS_IP4, PROTO_TCP, 60033, 1250, 8, 17, W60033},
    {IOP_NET_CLS_IP4, PROTO_TCP, 60043, 1250, 9, 18, W60043},
};
const traffic_cls LPBK_CLASSES[] = {
    {IOP_NET_CLS_IP4, PROTO_TCP, 445, 10000, 11, 22, 0},
    {IOP_NET_CLS_IP4, PROTO_TCP, 60043, 1250, 9, 18, 1},
    {IOP_NET_CLS_IP4, PROTO_TCP, 60033, 1250, 8, 17, 1},
};

// A shared record means that traffic through one port uses up the budget of the others. With a
// budget of 300 for port 139, a 200-byte packet out of device 0 costs 218 with the link header and
// leaves 82 for all four devices until the window restarts.
cls_window* window_of(const iop_net_iface_type& ifc, const traffic_cls& c) {
  if (ifc.kind == 1) return &g_lpbk_win[c.window];
  if (c.window == WSHARED139) return &g_win_shared[0];
  if (c.window == W60043 && (ifc.dev == 1 || ifc.dev == 2)) return &g_win_shared[1];
  return &g_win[ifc.dev][c.window];
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void put_be16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// The first matching row wins, and a TCP row matches on either end's port, so both directions of a
// connection fall in the same class: a segment from 445 to 60023 takes the 445 row because it
// stands first. A TCP packet too short to hold its ports keeps them at 0, which no TCP row has,
// and so gets no class. The result is null when nothing matches, and iface_send then refuses the
// packet.
const traffic_cls* class_of(const iop_net_iface_type& ifc, uint8_t code, const uint8_t* pkt, uint32_t len) {
  const traffic_cls* tbl = ifc.kind == 1 ? LPBK_CLASSES : ETH_CLASSES;
  uint32_t n = ifc.kind == 1 ? sizeof LPBK_CLASSES / sizeof *LPBK_CLASSES : sizeof ETH_CLASSES / sizeof *ETH_CLASSES;
  uint8_t proto = 0;
  uint16_t sport = 0, dport = 0;
  if (code == IOP_NET_CLS_IP4 && len >= 20) {
    proto = pkt[9];
    uint32_t hl = (pkt[0] & 0x0Fu) * 4;
    if (proto == PROTO_TCP && len >= hl + 4) {
      sport = be16(pkt + hl);
      dport = be16(pkt + hl + 2);
    }
  }
  for (uint32_t i = 0; i < n; ++i) {
    const traffic_cls& c = tbl[i];
    if (c.code != code) continue;
    if (code == IOP_NET_CLS_ARP) return &c;
    if (c.proto != proto) continue;
    if (proto == PROTO_TCP && c.port != sport && c.port != dport) continue;
    return &c;
  }
  return nullptr;
}

// ---- state ----

struct lpbk_dev {
  uint8_t ring[IOP_NET_LPBK_RING];
  // The byte count is kept apart from the two positions because head equals tail both when the
  // ring is empty and when it is full.
  uint32_t head, tail, used;   // read at head, written at tail
  // Packets waiting in the ring, counted by the socket number that sent them. The last slot is for
  // packets sent without a socket.
  uint32_t queued[IOP_NET_NO_SOCKET + 1];
};

iop_net_route_type g_routes[IOP_NET_ROUTES];
uint32_t g_route_cnt;
uint32_t g_route_last;
tsk_smphr_type g_route_sem;
tsk_smphr_type g_lpbk_sem;
lpbk_dev g_lpbk;
iop_net_iface_type g_lpbk_ifc;
iop_net_drops_type g_drops;
const iop_net_link_type* g_link;
uint8_t g_frame[IOP_NET_LPBK_PKT_MAX + 16];

int32_t ethr_send(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t prio) {
  return hwm_ethr_send(port, data, len, hdr, prio);
}
const iop_net_link_type ETHR_LINK = {ethr_send, nullptr};
// Without a link set through iop_net_set_link, frames go to the Ethernet driver.
const iop_net_link_type& link() { return g_link ? *g_link : ETHR_LINK; }

// A named semaphore of the stack, taken only by scheduled tasks (tests run alone).
struct obj_hold {
  tsk_smphr_type* s;
  bool held = false;
  bool ok = true;
  obj_hold(tsk_smphr_type* sem, int32_t ms) : s(sem) {
    // A caller that already holds the semaphore, or is no scheduled task, goes on with ok true and
    // held false. The destructor then releases nothing, so an inner hold does not give up the
    // semaphore of an outer one. Only a failed reservation leaves ok false, and callers must test
    // it before they touch the guarded data.
    if (!tsk_caller_is_sched_task() || tsk_sem_is_holder(s)) return;
    ok = held = tsk_sem_reserve_obj(s, ms) == TSK_OK;
  }
  ~obj_hold() {
    if (held) tsk_sem_release_obj(s);
  }
};

// ---- checksums ----

// The one's-complement sum of the big-endian 16-bit words of p (a last odd byte padded with
// zero) added to s, not yet folded to 16 bits. Eight bytes at a time: the sum of the words read
// little-endian is the byte-swapped sum of the words read big-endian.
static_assert(std::endian::native == std::endian::little, "the checksum reads words little-endian");
uint32_t sum16(const uint8_t* p, uint32_t len, uint32_t s) {
  uint64_t acc = 0;
  for (; len >= 8; p += 8, len -= 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    acc += w;
    acc += acc < w;   // the end-around carry
  }
  // One to seven bytes remain. They land in the low end of a zeroed word, which supplies the zero
  // padding for an odd last byte.
  if (len) {
    uint64_t w = 0;
    memcpy(&w, p, len);
    acc += w;
    acc += acc < w;
  }
  // The two halves add up to at most 33 bits. The first fold brings that to at most 0x2FFFE, the
  // second to at most 0x10000 and the third to 16 bits, so a fixed number of steps is enough and
  // no loop is needed.
  uint64_t f = (acc & 0xFFFFFFFFu) + (acc >> 32);
  f = (f & 0xFFFF) + (f >> 16);
  f = (f & 0xFFFF) + (f >> 16);
  f = (f & 0xFFFF) + (f >> 16);
  uint32_t le = static_cast<uint32_t>(f);
  // Swapping gives back the big-endian sum: the bytes 12 34 were read as 0x3412 and are added as
  // 0x1234. The start value s is added as it is, so sums of several pieces can be chained as long
  // as each piece before the last has an even length.
  return s + ((le >> 8 | le << 8) & 0xFFFF);
}

void ip_set_cksum(uint8_t* ip, uint32_t hl) {
  // The checksum field lies inside the summed header, so it has to be zero while the sum is taken.
  ip[10] = ip[11] = 0;
  put_be16(ip + 10, iop_net_cksum(ip, hl, 0));
}

}  // namespace

// This both makes and checks a checksum. Over data whose checksum field is zero it returns the
// value to store. Over data that already carries a right checksum the folded sum is 0xFFFF and the
// result is 0, which is what the input paths test for.
extern "C" uint16_t iop_net_cksum(const void* data, uint32_t len, uint32_t start) {
  uint32_t s = sum16(static_cast<const uint8_t*>(data), len, start);
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return static_cast<uint16_t>(~s);
}

// Returns the unfolded sum of the 12-byte pseudo header, to be passed as the start value of
// iop_net_cksum. The addresses are copied as they are because they are kept in network order; only
// the length is converted.
extern "C" uint32_t iop_net_pseudo_sum(uint32_t src, uint32_t dst, uint8_t proto, uint32_t len) {
  uint8_t ph[12];
  memcpy(ph, &src, 4);
  memcpy(ph + 4, &dst, 4);
  ph[8] = 0;
  ph[9] = proto;
  put_be16(ph + 10, len);
  return sum16(ph, 12, 0);
}

// ---- own addresses and routes ----

extern "C" uint32_t iop_net_own_addr(uint32_t port) {
  return port < PORTS ? HWM_get_lru_ip4_addr(SYS_get_this_lru(), port) : 0;
}

extern "C" bool iop_net_is_own(uint32_t addr) {
  // Zero stands for no address. Without this test it would match a port whose address reads as
  // zero.
  if (!addr) return false;
  for (uint32_t p = 0; p < PORTS; ++p)
    if (iop_net_own_addr(p) == addr) return true;
  return false;
}

extern "C" const iop_net_iface_type* iop_net_lpbk_iface(void) { return &g_lpbk_ifc; }

namespace {

// The search begins at the entry found last, so repeated lookups of one address end at the first
// step. It writes g_route_last even on a plain lookup, which is why readers of the table take the
// semaphore too. With an empty table the loop does not run and the modulo by zero is not reached.
int32_t route_index(uint32_t addr) {
  for (uint32_t k = 0; k < g_route_cnt; ++k) {
    uint32_t i = (g_route_last + k) % g_route_cnt;
    if (g_routes[i].addr == addr) {
      g_route_last = i;
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

}  // namespace

extern "C" int32_t iop_net_route_find(uint32_t addr, iop_net_route_type* out) {
  obj_hold h(&g_route_sem, ROUTE_LOCK_MS);
  // A timeout on the semaphore gives the same result as a missing route, so the caller cannot tell
  // them apart.
  if (!h.ok) return ERR_NODEV;
  int32_t i = route_index(addr);
  if (i < 0) return ERR_NODEV;
  // The caller gets a copy because iop_net_route_del moves entries, and a pointer into the table
  // could come to show another address's route.
  if (out) *out = g_routes[i];
  return 0;
}

extern "C" uint32_t iop_net_route_mtu(uint32_t addr) {
  iop_net_route_type r;
  return iop_net_route_find(addr, &r) == 0 ? r.ifc.mtu : 0;
}

extern "C" void iop_net_route_add(uint32_t addr, const iop_net_iface_type* ifc) {
  obj_hold h(&g_route_sem, ROUTE_LOCK_MS);
  if (!h.ok || !addr || !ifc) return;
  int32_t i = route_index(addr);
  if (i >= 0) {
    iop_net_iface_type& cur = g_routes[i].ifc;
    if (cur.kind != ifc->kind || cur.dev != ifc->dev || cur.mtu != ifc->mtu) cur = *ifc;
    return;
  }
  // A full table drops the new address without a word to the caller. Entries already held are not
  // pushed out to make room.
  if (g_route_cnt >= IOP_NET_ROUTES) return;
  iop_net_route_type& r = g_routes[g_route_cnt++];
  r = iop_net_route_type{};
  r.ifc = *ifc;
  r.family = 4;
  r.addr = addr;
}

extern "C" void iop_net_route_del(uint32_t addr) {
  obj_hold h(&g_route_sem, ROUTE_LOCK_MS);
  if (!h.ok) return;
  int32_t i = route_index(addr);
  if (i < 0) return;
  // The last entry fills the gap, so the table stays dense but does not keep its order. Code that
  // walks it by index must not delete on the way without looking at the same index again.
  g_routes[i] = g_routes[--g_route_cnt];
  g_route_last = 0;
}

extern "C" uint32_t iop_net_route_cnt(void) { return g_route_cnt; }
extern "C" const iop_net_drops_type* iop_net_drops(void) { return &g_drops; }
extern "C" void iop_net_set_link(const iop_net_link_type* l) { g_link = l; }
extern "C" const iop_net_link_type* iop_net_link_get(void) { return g_link; }

// Routes learned from the data bus.
extern "C" void iop_net_lru_removed(uint32_t unit_bit) {
  for (uint32_t p = 0; p < PORTS; ++p) {
    uint32_t a = HWM_get_lru_ip4_addr(unit_bit, p);
    if (a) iop_net_route_del(a);
  }
}

extern "C" void iop_net_lru_added(uint32_t unit_bit, uint32_t port) {
  uint32_t n = PORTS;
  HWM_hsdb_router_entry_type e;
  // The unit's router entry can only lower the number of ports looked at. If it cannot be read,
  // all PORTS are tried and those without an address are skipped below.
  if (hwm_hsdb_router_entry_krnl(unit_bit, &e) == 0 && e.rec.port_cnt < n) n = e.rec.port_cnt;
  bool own = unit_bit == SYS_get_this_lru();
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = HWM_get_lru_ip4_addr(unit_bit, i);
    if (!a) continue;
    iop_net_iface_type ifc{};
    ifc.kind = 0;
    // This unit's own addresses each belong to the port of the same index, while all addresses of
    // another unit are reached through the one port given by the caller.
    ifc.dev = static_cast<uint8_t>(own ? i : port);
    ifc.link_hdr = LINK_HDR;
    ifc.mtu = ETH_MTU;
    HWM_get_ethr_mac_address(ifc.dev, ifc.own_mac);
    // The peer's hardware address is not known from the data bus, so frames on this route go to
    // the broadcast address.
    memset(ifc.peer_mac, 0xFF, 6);
    ifc.type = TYPE_IP4;
    iop_net_route_add(a, &ifc);
  }
}

// ---- sending through an interface ----

namespace {

// One packet out through an interface in its traffic class: 0, -59 no class, -16 Ethernet
// failure, -15 too long for the loopback, -26 no room in the loopback ring.
int32_t iface_send(const iop_net_iface_type& ifc, uint8_t code, const uint8_t* pkt, uint32_t len, int32_t sock,
                   uint16_t sock_no) {
  const traffic_cls* c = class_of(ifc, code, pkt, len);
  if (!c) return ERR_BAD_FUNC_PARM;
  cls_window* w = window_of(ifc, *c);
  uint8_t prio;
  {
    // The window is read and changed under the task lock because several tasks may send in the
    // same class, and shared records are also used by more than one port.
    uint32_t s = tsk_lock();
    // The unsigned difference stays right when the millisecond counter wraps. A window restarts
    // only when something is sent, so idle time does not save up budget.
    if (tsk_ms_counter - w->start >= WINDOW_MS) {
      w->left = c->budget;
      w->start = tsk_ms_counter;
    }
    if (w->left > 0) {
      // The packet that crosses the limit still goes out at prio_in, and only later ones get
      // prio_over. For ICMP with 1250: a 1000-byte packet costs 1018 and leaves 232, the second
      // takes it to -786 and counts an overrun, and the third is sent at priority 20 instead of 6.
      w->left -= static_cast<int32_t>(len + ifc.link_hdr);
      if (w->left <= 0) ++w->overruns;
      prio = c->prio_in;
    } else {
      prio = c->prio_over;
    }
    tsk_unlock(s);
  }
  int32_t r = 0;
  if (ifc.kind == 0) {
    uint8_t hdr[14];
    memcpy(hdr, ifc.peer_mac, 6);
    HWM_get_ethr_mac_address(ifc.dev, hdr + 6);
    uint16_t type = code == IOP_NET_CLS_ARP ? TYPE_ARP : TYPE_IP4;
    // The type is stored in the machine's byte order, the same way iop_net_frame_input reads it.
    memcpy(hdr + 12, &type, 2);
    r = link().send(ifc.dev, pkt, static_cast<int32_t>(len), hdr, prio) ? ERR_IO : 0;
  } else {
    if (len > IOP_NET_LPBK_PKT_MAX) return ERR_INVAL;
    r = ERR_NOMEM;
    // Only a failed reservation of the semaphore is tried again, so a sender waits at most twice
    // LPBK_LOCK_MS. A full ring ends the loop at once with ERR_NOMEM.
    for (int attempt = 0; attempt < 2 && r != 0; ++attempt) {
      obj_hold h(&g_lpbk_sem, LPBK_LOCK_MS);
      if (!h.ok) continue;
      uint32_t need = LPBK_HDR + len;
      if (IOP_NET_LPBK_RING - g_lpbk.used < need) break;
      uint8_t head[LPBK_HDR];
      uint16_t n = sock_no, l = static_cast<uint16_t>(len);
      memcpy(head, &n, 2);
      memcpy(head + 2, &l, 2);
      head[4] = code;
      head[5] = 0;
      uint8_t sum = 0;
      for (uint8_t b : head) sum = static_cast<uint8_t>(sum + b);
      for (uint32_t i = 0; i < len; ++i) sum = static_cast<uint8_t>(sum + pkt[i]);
      // This byte makes the sum of the whole record zero modulo 256, which iop_net_lpbk_deliver
      // checks. If the other bytes add up to 0x34, 0xCC is stored.
      head[5] = static_cast<uint8_t>(-sum);
      // The header and the packet are written as one run of bytes, each of which may wrap at the
      // ring's end, so a record can be split at any place, even inside its header.
      for (uint32_t i = 0; i < need; ++i) {
        g_lpbk.ring[g_lpbk.tail] = i < LPBK_HDR ? head[i] : pkt[i - LPBK_HDR];
        g_lpbk.tail = (g_lpbk.tail + 1) % IOP_NET_LPBK_RING;
      }
      g_lpbk.used += need;
      ++g_lpbk.queued[static_cast<uint32_t>(sock_no <= IOP_NET_NO_SOCKET ? sock_no : 16u)];
      r = 0;
      // With less than LPBK_LOW_WATER bytes free, the sockets task is woken to empty the ring
      // before senders run out of room.
      if (IOP_NET_LPBK_RING - g_lpbk.used < LPBK_LOW_WATER && tsk_caller_is_sched_task())
        TSK_pvg_send_evnt(IOP_NET_SK_TASK, IOP_NET_EVNT_LPBK);
    }
  }
  if (sock >= 0) iop_sk_count_tx(static_cast<uint32_t>(sock), r == 0, len);
  return r;
}

int32_t arp_input(const iop_net_iface_type& ifc, uint8_t* a, uint32_t len) {
  // Only a request for IPv4 over Ethernet passes. ARP replies fail here as well, so no route is
  // learned from them.
  if (len < 28 || be16(a) != 1 || be16(a + 2) != TYPE_IP4 || be16(a + 6) != 1) return ERR_BAD_FUNC_PARM;
  uint32_t sender, target;
  memcpy(&sender, a + 14, 4);
  memcpy(&target, a + 24, 4);
  bool reply = iop_net_is_own(target);
  // A sender asking for its own address is announcing itself or looking for a duplicate. A proxy
  // reply to that would claim the address is taken.
  if (!reply && target != sender) {
    iop_net_route_type r;
    // The unit answers for an address behind another Ethernet port, since ip_forward can carry the
    // traffic there. For a target on the same port it stays silent, because that host hears the
    // request itself.
    reply = iop_net_route_find(target, &r) == 0 && r.ifc.kind == 0 && r.ifc.dev != ifc.dev;
  }
  if (!reply) return ERR_BAD_FUNC_PARM;
  if (sender) iop_net_route_add(sender, &ifc);
  put_be16(a + 6, 2);
  // The reply is built in the request's own buffer, so the order matters: the sender's fields are
  // copied to the target's place before they are overwritten.
  memcpy(a + 18, a + 8, 6);       // the requester becomes the target
  memcpy(a + 24, a + 14, 4);
  memcpy(a + 14, &target, 4);     // the requested address becomes the sender
  memcpy(a + 8, ifc.own_mac, 6);
  iop_net_iface_type out = ifc;
  memcpy(out.peer_mac, a + 18, 6);
  return iface_send(out, IOP_NET_CLS_ARP, a, 28, -1, IOP_NET_NO_SOCKET);
}

// The option list of a received header: -15 for an unknown or malformed option.
int32_t ip_options(uint8_t* ip, uint32_t hl, bool* changed) {
  uint32_t own = iop_net_own_addr(0);
  for (uint32_t i = 20; i < hl;) {
    uint8_t type = ip[i];
    if (type == 0) break;
    if (type == 1) {
      ++i;
      continue;
    }
    if (i + 1 >= hl) return ERR_INVAL;
    uint32_t olen = ip[i + 1];
    // A length below 2 would not cover the type and length bytes, and a length of 0 would keep the
    // loop at the same option forever.
    if (olen < 2 || i + olen > hl) return ERR_INVAL;
    uint8_t* o = ip + i;
    switch (type & 0x7F) {
      case 2:
        break;
      case 3:
      case 9:
        // Source routes would let a sender steer the packet through this unit: refused.
        return ERR_INVAL;
      case 8:
        if (olen != 4) return ERR_INVAL;
        break;
      case 7: {
        if (olen < 3 || o[2] < 4) return ERR_INVAL;
        // The third byte is a pointer counted from 1, so the address goes to o[2] - 1. With olen 7
        // and pointer 4, 4 + 3 fits, bytes 3 to 6 are filled and the pointer becomes 8. The next
        // unit then finds the list full and passes the option on unchanged.
        if (o[2] + 3u <= olen) {
          memcpy(o + o[2] - 1, &own, 4);
          o[2] = static_cast<uint8_t>(o[2] + 4);
          *changed = true;
        }
        break;
      }
      case 68: {
        if (olen < 4 || o[2] < 5) return ERR_INVAL;
        uint8_t flag = o[3] & 0x0F;
        uint32_t ms = tsk_ms_counter;
        uint8_t be_ms[4] = {static_cast<uint8_t>(ms >> 24), static_cast<uint8_t>(ms >> 16), static_cast<uint8_t>(ms >> 8),
                            static_cast<uint8_t>(ms)};
        // Flag 1 records an address with each time and takes 8 bytes; flag 0 records the time
        // alone and takes 4. With other flags the option is left as it came.
        uint32_t need = flag == 1 ? 8 : 4;
        if (flag == 0 || flag == 1) {
          if (o[2] + need - 1 <= olen) {
            uint8_t* at = o + o[2] - 1;
            if (flag == 1) {
              memcpy(at, &own, 4);
              at += 4;
            }
            memcpy(at, be_ms, 4);
            o[2] = static_cast<uint8_t>(o[2] + need);
            *changed = true;
          } else if ((o[3] >> 4) < 15) {
            // The upper four bits count the units that found no room. The count stops at 15 so
            // that it does not run over.
            o[3] = static_cast<uint8_t>(o[3] + 0x10);
            *changed = true;
          }
        }
        break;
      }
      default:
        return ERR_INVAL;
    }
    i += olen;
  }
  return 0;
}

int32_t icmp_echo(const iop_net_iface_type& ifc, uint8_t* ip, uint32_t hl, uint32_t total) {
  uint8_t* icmp = ip + hl;
  uint32_t n = total - hl;
  if (n < 8 || icmp[0] != 8) return ERR_NOT_SUPPORTED;
  if (iop_net_cksum(icmp, n, 0) != 0) return ERR_INTEGRITY;
  // The request is turned into the reply in place: type 8 becomes 0 and the checksum is taken anew
  // over the same data. The addresses are swapped afterwards, and the packet leaves through the
  // interface it came in on, without a route lookup.
  icmp[0] = 0;
  icmp[2] = icmp[3] = 0;
  put_be16(icmp + 2, iop_net_cksum(icmp, n, 0));
  uint8_t t[4];
  memcpy(t, ip + 12, 4);
  memcpy(ip + 12, ip + 16, 4);
  memcpy(ip + 16, t, 4);
  ip[8] = 8;
  ip_set_cksum(ip, hl);
  return iface_send(ifc, IOP_NET_CLS_IP4, ip, total, -1, IOP_NET_NO_SOCKET);
}

int32_t ip_forward(const iop_net_iface_type& ifc, uint8_t* ip, uint32_t hl, uint32_t total) {
  if (ifc.kind != 0) return ERR_PERM;   // only the Ethernet ports forward
  if (ip[8] == 0) return ERR_OUT_OF_RANGE;
  uint32_t dst;
  memcpy(&dst, ip + 16, 4);
  iop_net_route_type r;
  // A packet is not sent back out of the port it arrived on, and an Ethernet packet cannot reach
  // the loopback device by forwarding.
  if (iop_net_route_find(dst, &r) != 0 || r.ifc.kind != 0 || r.ifc.dev == ifc.dev) return ERR_NODEV;
  // Time to live minus one, with the checksum updated incrementally.
  uint16_t old_word = be16(ip + 8);
  --ip[8];
  uint16_t new_word = be16(ip + 8);
  // The old word is taken out of the sum and the new one put in, without reading the rest of the
  // header. With time to live 8 and protocol 6 the word goes from 0x0806 to 0x0706: a checksum of
  // 0x1234 gives 0xEDCB + 0xF7F9 + 0x0706 = 0x1ECCA, folded 0xECCB, stored as 0x1334.
  uint32_t s = static_cast<uint16_t>(~be16(ip + 10)) + static_cast<uint16_t>(~old_word) + new_word;
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  put_be16(ip + 10, static_cast<uint16_t>(~s));
  (void)hl;
  return iface_send(r.ifc, IOP_NET_CLS_IP4, ip, total, -1, IOP_NET_NO_SOCKET);
}

int32_t ip4_input(const iop_net_iface_type& ifc, uint8_t* ip, uint32_t len) {
  if (len < 20 || (ip[0] >> 4) != 4) {
    ++g_drops.ip_len;
    return ERR_INVAL;
  }
  uint32_t hl = (ip[0] & 0x0Fu) * 4;
  uint32_t total = be16(ip + 2);
  // The packet may be shorter than the frame, as short Ethernet frames are padded, but not longer.
  // A header with nothing behind it is dropped too. After this test total - hl is at least 1 and
  // lies within the buffer.
  if (hl < 20 || hl > total || total > len || total == hl) {
    ++g_drops.ip_len;
    return ERR_INVAL;
  }
  if (iop_net_cksum(ip, hl, 0) != 0) {
    ++g_drops.ip_cksum;
    return ERR_INTEGRITY;
  }
  if (be16(ip + 6) & 0x3FFF) {   // fragments are not reassembled
    ++g_drops.ip_len;
    return ERR_INVAL;
  }
  uint32_t src, dst;
  memcpy(&src, ip + 12, 4);
  memcpy(&dst, ip + 16, 4);
  // An own or loopback source address cannot rightly come in from the wire. The test stands before
  // the route is learned, so that such a packet does not put a route to this unit's own address
  // into the table.
  if (ifc.kind == 0 && (iop_net_is_own(src) || src == LOOPBACK_ADDR)) {
    ++g_drops.ip_src;
    return ERR_INVAL;
  }
  bool changed = false;
  if (ip_options(ip, hl, &changed) != 0) {
    ++g_drops.ip_opt;
    return ERR_INVAL;
  }
  // Recorded addresses and times alter the header, so its checksum must be renewed before
  // forwarding, which only adjusts the value it finds.
  if (changed) ip_set_cksum(ip, hl);
  if (src && ifc.kind == 0) iop_net_route_add(src, &ifc);
  if (!iop_net_is_own(dst) && !(ifc.kind == 1 && dst == LOOPBACK_ADDR)) {
    int32_t r = ip_forward(ifc, ip, hl, total);
    if (r) ++g_drops.fwd;
    return r;
  }
  if (ip[9] == PROTO_ICMP) return icmp_echo(ifc, ip, hl, total);
  if (ip[9] == PROTO_TCP) return iop_tcp_input(&ifc, ip, hl, ip + hl, total - hl);
  ++g_drops.other;
  return ERR_NOT_SUPPORTED;
}

}  // namespace

extern "C" int32_t iop_net_frame_input(uint32_t port, const uint8_t* hdr, uint8_t* data, uint32_t len) {
  if (port >= PORTS || !hdr || !data) return ERR_INVAL;
  iop_net_iface_type ifc{};
  ifc.kind = 0;
  ifc.dev = static_cast<uint8_t>(port);
  ifc.link_hdr = LINK_HDR;
  ifc.mtu = ETH_MTU;
  memcpy(ifc.own_mac, hdr, 6);
  memcpy(ifc.peer_mac, hdr + 6, 6);
  uint16_t type;
  memcpy(&type, hdr + 12, 2);
  ifc.type = type;
  // The port's own address replaces the frame's destination, which may be the broadcast address.
  // ARP replies carry this field as the sender's hardware address.
  HWM_get_ethr_mac_address(port, ifc.own_mac);
  if (type == TYPE_IP4) return ip4_input(ifc, data, len);
  if (type == TYPE_ARP) {
    int32_t r = arp_input(ifc, data, len);
    if (r == ERR_BAD_FUNC_PARM) ++g_drops.arp;
    return r;
  }
  ++g_drops.other;
  return ERR_NOT_SUPPORTED;
}

// The caller leaves 20 bytes free at pkt for the header, with its len bytes of payload behind
// them. They are written even if the packet then proves too long for the interface and is refused.
extern "C" int32_t iop_net_ip4_output(uint8_t proto, uint32_t dst, uint32_t src, uint8_t* pkt, uint32_t len,
                                       int32_t sock) {
  iop_net_route_type r;
  const iop_net_iface_type* ifc = nullptr;
  if (iop_net_route_find(dst, &r) == 0) {
    ifc = &r.ifc;
  } else if (iop_net_is_own(dst) || dst == LOOPBACK_ADDR) {
    ifc = &g_lpbk_ifc;
  } else {
    if (sock >= 0) iop_sk_count_no_route(static_cast<uint32_t>(sock));
    return ERR_NODEV;
  }
  uint32_t total = len + 20;
  memset(pkt, 0, 20);
  pkt[0] = 0x45;
  put_be16(pkt + 2, total);
  put_be16(pkt + 4, 0x1234);
  pkt[8] = dst == LOOPBACK_ADDR ? 0 : 8;
  pkt[9] = proto;
  memcpy(pkt + 12, &src, 4);
  memcpy(pkt + 16, &dst, 4);
  ip_set_cksum(pkt, 20);
  if (total > ifc->mtu) return ERR_INVAL;
  return iface_send(*ifc, IOP_NET_CLS_IP4, pkt, total, sock, static_cast<uint16_t>(sock >= 0 ? static_cast<uint32_t>(sock) : uint32_t{IOP_NET_NO_SOCKET}));
}

// ---- loopback delivery ----

extern "C" uint32_t iop_net_lpbk_queued(uint32_t n) { return n <= IOP_NET_NO_SOCKET ? g_lpbk.queued[n] : 0; }

// Packets leave in the order they were queued, whichever socket they belong to. For a socket
// number the loop goes on until that socket has none left, handing over those of other sockets on
// the way; for IOP_NET_NO_SOCKET or more it empties the ring. Answers queued during delivery are
// taken in the same call if they meet that condition.
extern "C" int32_t iop_net_lpbk_deliver(uint32_t n) {
  for (;;) {
    uint32_t len;
    uint8_t code;
    {
      obj_hold h(&g_lpbk_sem, LPBK_LOCK_MS);
      if (!h.ok) return ERR_LOCK_FAILED;
      bool any = false;
      if (n >= IOP_NET_NO_SOCKET) {
        any = g_lpbk.used != 0;
      } else {
        any = g_lpbk.queued[n] != 0;
      }
      if (!any || g_lpbk.used < LPBK_HDR) return 0;
      uint8_t head[LPBK_HDR];
      for (uint32_t i = 0; i < LPBK_HDR; ++i) head[i] = g_lpbk.ring[(g_lpbk.head + i) % IOP_NET_LPBK_RING];
      uint16_t sock_no, l;
      memcpy(&sock_no, head, 2);
      memcpy(&l, head + 2, 2);
      len = l;
      code = head[4];
      uint8_t sum = 0;
      for (uint8_t b : head) sum = static_cast<uint8_t>(sum + b);
      // The length is checked before any data is copied, since it sizes the writes into g_frame.
      bool bad = len > IOP_NET_LPBK_PKT_MAX || LPBK_HDR + len > g_lpbk.used;
      for (uint32_t i = 0; !bad && i < len; ++i) {
        g_frame[i] = g_lpbk.ring[(g_lpbk.head + LPBK_HDR + i) % IOP_NET_LPBK_RING];
        sum = static_cast<uint8_t>(sum + g_frame[i]);
      }
      if (bad || sum != 0) {
        // After a damaged record the start of the next one cannot be found, so everything queued
        // is thrown away and the counts are cleared with it.
        g_lpbk.head = g_lpbk.tail = g_lpbk.used = 0;
        memset(g_lpbk.queued, 0, sizeof g_lpbk.queued);
        return ERR_INTEGRITY;
      }
      g_lpbk.head = (g_lpbk.head + LPBK_HDR + len) % IOP_NET_LPBK_RING;
      g_lpbk.used -= LPBK_HDR + len;
      uint32_t q = static_cast<uint32_t>(sock_no <= IOP_NET_NO_SOCKET ? sock_no : 16u);
      if (g_lpbk.queued[q]) --g_lpbk.queued[q];
    }
    // Delivered outside the device's semaphore: the packet may make the receiver answer.
    static uint8_t pkt[IOP_NET_LPBK_PKT_MAX];
    memcpy(pkt, g_frame, len);
    if (code == IOP_NET_CLS_IP4) ip4_input(g_lpbk_ifc, pkt, len);
  }
}

extern "C" void iop_net_ip_init(void) {
  memset(g_routes, 0, sizeof g_routes);
  g_route_cnt = g_route_last = 0;
  memset(&g_lpbk, 0, sizeof g_lpbk);
  memset(&g_drops, 0, sizeof g_drops);
  memset(g_win, 0, sizeof g_win);
  memset(g_win_shared, 0, sizeof g_win_shared);
  memset(g_lpbk_win, 0, sizeof g_lpbk_win);
  uint32_t now = tsk_ms_counter - WINDOW_MS;   // every window starts full
  for (auto& dev : g_win)
    for (auto& w : dev) w.start = now;
  for (auto& w : g_win_shared) w.start = now;
  for (auto& w : g_lpbk_win) w.start = now;
  // The semaphores must be ready before the loopback route is added at the end, because
  // iop_net_route_add reserves the route semaphore when a scheduled task runs this.
  tsk_sem_init_obj(&g_route_sem, 50, "iop_net_router_tbl");
  tsk_sem_init_obj(&g_lpbk_sem, 100, "iop_net_lpbk_dev");
  g_lpbk_ifc = iop_net_iface_type{};
  g_lpbk_ifc.kind = 1;
  g_lpbk_ifc.mtu = LPBK_MTU;
  g_lpbk_ifc.type = TYPE_IP4;
  iop_net_route_add(LOOPBACK_ADDR, &g_lpbk_ifc);
  (void)SRC;
}
