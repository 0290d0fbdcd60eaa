// The kernel's TCP/IP stack as the rest of the kernel sees it: start-up, the frames that are not
// bus traffic, the routes learned from the data bus, the socket task and the end of a process's
// sockets; and the way under the stack (the Ethernet device, or a test's).
#pragma once
#include <cstdint>

#include "iop_net_pvg.h"

// What the stack sends through: one frame with its 14-byte Ethernet header (destination at 0,
// type at 12 in host order) and a priority; 0 when it went.
struct iop_net_link_type {
  int32_t (*send)(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t prio);
  // Called while a caller outside the scheduler waits (tests): moves frames and time on.
  void (*idle)(void);
};

// A route: the interface record of the way to an address, then the address record.
#pragma pack(push, 1)
struct iop_net_iface_type {
  uint8_t kind;          // 0 Ethernet, 1 loopback
  uint8_t dev;
  uint8_t link_hdr;      // 18 on Ethernet
  uint8_t zero;
  uint16_t mtu;
  uint8_t own_mac[6];
  uint8_t peer_mac[6];
  uint16_t type;
};
struct iop_net_route_type {
  iop_net_iface_type ifc;
  uint8_t family;        // 4
  uint8_t zero[3];
  uint32_t addr;         // network order
  uint32_t zero2;
};
#pragma pack(pop)
static_assert(sizeof(iop_net_iface_type) == 20);
static_assert(sizeof(iop_net_route_type) == 32);

enum : uint32_t {
  IOP_NET_ROUTES = 30,
  IOP_NET_LPBK_RING = 65536,
  IOP_NET_LPBK_PKT_MAX = 1024,
  IOP_NET_CLS_IP4 = 4,
  IOP_NET_CLS_ARP = 212,
  IOP_NET_SK_TASK = 48,
  IOP_NET_EVNT_LPBK = 0x200,
  IOP_NET_NO_SOCKET = 16,
};

// Counters of what the stack dropped, by reason.
struct iop_net_drops_type {
  uint32_t ip_cksum, ip_len, ip_src, ip_opt, arp, fwd, tcp_bad, other;
};

extern "C" {
// Device start-up: sockets, route table, loopback device; starts the socket task (48).
void iop_net_init(void);
// A received Ethernet frame that is not bus traffic: hdr is its 14-byte header (type at 12 in
// host order), data its len payload bytes (changed in place when answered). 0 or a negative
// code saying why it was dropped.
int32_t iop_net_frame_input(uint32_t port, const uint8_t* hdr, uint8_t* data, uint32_t len);
// The data bus's topology: a unit no longer reached, a unit newly reached through a port.
void iop_net_lru_removed(uint32_t unit_bit);
void iop_net_lru_added(uint32_t unit_bit, uint32_t port);
// The socket task (48) and one turn of it (loopback delivery and due timers).
void IOP_sk_main(void);
void iop_sk_step(void);
// The process manager: frees every socket of an ending process.
void iop_net_proc_end(uint32_t proc);
// The task for which calls from outside the task threads (the host, tests) act; -1 none.
void iop_sk_act_as(int32_t task);
// Replaces the link (null: the Ethernet device again).
void iop_net_set_link(const iop_net_link_type* link);

// Routes.
int32_t iop_net_route_find(uint32_t addr, iop_net_route_type* out);   // 0, or -33 none
void iop_net_route_add(uint32_t addr, const iop_net_iface_type* ifc);
void iop_net_route_del(uint32_t addr);
uint32_t iop_net_route_cnt(void);
// This unit's own addresses: the address on a port (0 none) and whether an address is one.
uint32_t iop_net_own_addr(uint32_t port);
bool iop_net_is_own(uint32_t addr);
const iop_net_iface_type* iop_net_lpbk_iface(void);
// Loopback delivery for socket n (16: every packet); -14 when the ring was emptied as corrupt.
int32_t iop_net_lpbk_deliver(uint32_t n);
uint32_t iop_net_lpbk_queued(uint32_t n);
const iop_net_drops_type* iop_net_drops(void);

// IPv4 output of a transport packet that starts with room for a 20-byte header at pkt (the
// transport bytes at pkt + 20): 0, or a negative code. sock is the sending socket (-1 none).
int32_t iop_net_ip4_output(uint8_t proto, uint32_t dst, uint32_t src, uint8_t* pkt, uint32_t len, int32_t sock);
// The route's MTU toward an address (0 without a route).
uint32_t iop_net_route_mtu(uint32_t addr);
uint16_t iop_net_cksum(const void* data, uint32_t len, uint32_t start);
// The sum of the IPv4 pseudo header (unfolded).
uint32_t iop_net_pseudo_sum(uint32_t src, uint32_t dst, uint8_t proto, uint32_t len);

// TCP input from IPv4 (header at ip, hl its length, the segment after it, seg_len bytes).
int32_t iop_tcp_input(const iop_net_iface_type* ifc, const uint8_t* ip, uint32_t hl, uint8_t* seg, uint32_t seg_len);
}
