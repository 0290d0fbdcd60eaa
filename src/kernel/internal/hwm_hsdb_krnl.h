// The data bus's kernel side: start-up, the bus manager task and its step, the pipe forms of the
// client calls, and the link under the bus (the Ethernet device, or a test's).
#pragma once
#include <cstdint>

#include "hwm_hsdb_pvg.h"

enum : uint32_t {
  HWM_HSDB_PIPES = 5,
  HWM_HSDB_ROUTER_PIPE = 4,
  HWM_HSDB_TASK = 24,
  HWM_HSDB_HDR_SIZE = 16,
  HWM_HSDB_IP_ROOM = 28,                 // IPv4 and UDP headers in front of a queued packet
  HWM_HSDB_RECORDS = 760,
  HWM_HSDB_ARENA = 320000,
  HWM_HSDB_ROUTERS = 17,
  HWM_HSDB_EVNT_RX = 0x200,
};

// Header flags.
enum : uint8_t {
  HWM_HSDB_F_PIPE = 0x0F,
  HWM_HSDB_F_HELLO = 0x10,
  HWM_HSDB_F_UNACK = 0x20,
  HWM_HSDB_F_LAST = 0x40,
  HWM_HSDB_F_ACK = 0x80,
};

#pragma pack(push, 1)
struct hwm_hsdb_hdr_type {
  uint32_t dst;
  uint32_t src;
  uint8_t flags;
  uint8_t rsvd1;
  uint8_t frag;
  uint8_t rsvd2;
  uint16_t seq;
  uint16_t len;
};
#pragma pack(pop)
static_assert(sizeof(hwm_hsdb_hdr_type) == HWM_HSDB_HDR_SIZE);

// Statistics words (u32 index into the 428-byte block).
enum : uint32_t {
  HWM_HSDB_ST_HELLO_TX = 0,
  HWM_HSDB_ST_UNACK_TX = 1,
  HWM_HSDB_ST_ACKD_TX = 2,
  HWM_HSDB_ST_ACK_TX = 3,
  HWM_HSDB_ST_RETX = 4,
  HWM_HSDB_ST_DROPPED = 5,
  HWM_HSDB_ST_UNACK_RX = 6,
  HWM_HSDB_ST_ACK_TRIED = 7,
  HWM_HSDB_ST_ACK_RX = 8,
  HWM_HSDB_ST_RTT_MIN = 9,
  HWM_HSDB_ST_RTT_MAX = 10,
  HWM_HSDB_ST_ETH_FAIL = 18,
  HWM_HSDB_ST_RECORDS = 19,
  HWM_HSDB_ST_CHG_WAIT = 20,
  HWM_HSDB_ST_CHG_APPLIED = 21,
  HWM_HSDB_ST_PEAK = 22,                 // + pipe * 4 + {rx pkts, rx bytes, tx pkts, tx bytes}
  HWM_HSDB_ST_USE = 42,                  // same layout
  HWM_HSDB_ST_PIPE = 62,                 // + pipe * 9 + one of the below
  HWM_HSDB_ST_WORDS = 107,
};
enum : uint32_t {
  HWM_HSDB_PS_OVER_BYTES = 0,
  HWM_HSDB_PS_RX_BYTES = 1,
  HWM_HSDB_PS_TX_BYTES = 2,
  HWM_HSDB_PS_FWD_BYTES = 3,
  HWM_HSDB_PS_PEAK_LOAD = 4,
  HWM_HSDB_PS_SEND_FAIL = 5,
  HWM_HSDB_PS_OVER_PKTS = 6,
  HWM_HSDB_PS_RX_REFUSED = 7,
  HWM_HSDB_PS_TX_REFUSED = 8,
};
static_assert(HWM_HSDB_ST_WORDS * 4 == HWM_HSDB_STATS_SIZE);

// What the bus sends through: one frame with its 14-byte Ethernet header (destination at 0,
// type at 12 in host order) and a transmit priority; 0 when it went. The default is the
// Ethernet device.
struct hwm_hsdb_link_type {
  int32_t (*send)(uint32_t port, const void* data, int32_t len, const uint8_t* hdr, uint8_t prio);
  uint32_t (*ports)(void);
  // The next received frame of a port (payload length, 0 when none) and its release.
  int32_t (*rcv)(uint32_t port, uint8_t** hdr, uint8_t** data);
  void (*free_rx)(uint32_t port, uint8_t* data);
};

extern "C" {
// Kernel start-up, before the manager task starts. Until it has run (and after hwm_hsdb_stop)
// the client calls answer -94, and received packets and manager turns do nothing.
void hwm_hsdb_init(void);
// Stops the bus: the manager's loop ends and the bus is as before hwm_hsdb_init.
void hwm_hsdb_stop(void);
// The manager task (24).
void hwm_hsdb_man(void);
// One turn of the manager for the event bits: frames on 0x200 or 0x1, the timers on 0x1.
void hwm_hsdb_man_step(uint32_t bits);
// The pipe of a client task; -1 for a task that is not a client.
int32_t hwm_hsdb_pipe_of(uint32_t task);
// The client calls for a given pipe (what the exported calls do after finding the pipe).
int32_t hwm_hsdb_put_pipe(uint32_t pipe, const HWM_hsdb_put_type* rqst);
int32_t hwm_hsdb_get_pipe(uint32_t pipe, HWM_hsdb_get_type* rqst, uint32_t capacity);
// One received bus packet on a port (len bytes available from pkt), as the manager hands it over.
// The caller holds the bus lock.
void hwm_hsdb_rx_packet(uint32_t port, const uint8_t* pkt, uint32_t len);
// One received frame (14-byte header with its type in host order, then len payload bytes): bus
// traffic to the bus, the rest to the TCP/IP stack. The caller holds the bus lock.
void hwm_hsdb_rx_frame(uint32_t port, const uint8_t* hdr, uint8_t* data, uint32_t len);
// Replaces the link (null: the Ethernet device again).
void hwm_hsdb_set_link(const hwm_hsdb_link_type* link);

// State that tests and the health monitor read.
uint32_t hwm_hsdb_budget(uint32_t port, uint32_t pipe);       // full budget per window
int32_t hwm_hsdb_budget_left(uint32_t port, uint32_t pipe);
uint32_t hwm_hsdb_reach(uint32_t port);
uint32_t hwm_hsdb_direct(uint32_t port);
bool hwm_hsdb_ip_mode(uint32_t port);
bool hwm_hsdb_used(void);
uint32_t hwm_hsdb_records_used(void);
uint32_t hwm_hsdb_arena_free(void);
// The data-bus buffer pool (the bus arena): a block of at least size bytes, rounded up to 16, from
// the smallest free block that fits; null for a size of 0 or when none fits. The free answers 1
// when p starts a block in use (freed and merged with its free neighbours), else 0. The caller
// holds semaphore 86.
void* hwm_hsdb_pool_alloc(uint32_t size);
int32_t hwm_hsdb_pool_free(void* p);
uint32_t hwm_hsdb_online(void);
// The router entry of a unit for the kernel's own use: 0, or -90.
int32_t hwm_hsdb_router_entry_krnl(uint32_t unit_bit, HWM_hsdb_router_entry_type* out);
}
