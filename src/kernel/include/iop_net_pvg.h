// The fixed TCP sockets of the kernel's TCP/IP stack: sixteen sockets, each fixed to one owner
// task and to its addresses; a task takes the handle of one of its sockets, then accepts or
// connects, sends, receives, waits for status changes, shuts down and closes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  IOP_SK_CNT = 16,
  IOP_SK_WAIT_MAX = 15,
  IOP_SK_PROTO_TCP = 6,
};

enum : int32_t {
  IOP_SK_ERR_FAULT = -12,        // caller's memory unreadable or unwritable
  IOP_SK_ERR_LOCK = -19,         // socket locked by another task beyond the time-out
  IOP_SK_ERR_HANDLE = -50,       // not a socket handle, or not the owner
  IOP_SK_ERR_NOT_CONN = -51,
  IOP_SK_ERR_STATE = -52,        // wrong protocol or state
  IOP_SK_ERR_CLOSING = -53,      // closing, or write side shut down
  IOP_SK_ERR_RESET = -54,
  IOP_SK_ERR_ABORTED = -55,
  IOP_SK_ERR_LISTEN_SHUT = -56,  // listening socket shut down without the write side
  IOP_SK_ERR_TIMEOUT = -57,
  IOP_SK_ERR_NOT_WANTED = -58,   // wait ended without the wanted status
  IOP_SK_ERR_RANGE = -59,        // socket number out of range
};

// Status word.
enum : uint16_t {
  IOP_SK_READABLE = 0x001,
  IOP_SK_WRITABLE = 0x002,
  IOP_SK_RX_OPEN = 0x004,
  IOP_SK_TX_OPEN = 0x008,
  IOP_SK_RX_WINDOW = 0x010,
  IOP_SK_PEER_WINDOW = 0x020,
  IOP_SK_CONNECTING = 0x040,
  IOP_SK_CLOSING = 0x080,
  IOP_SK_CLOSED = 0x100,
};

enum : uint16_t { IOP_SK_SHUT_RD = 0x1, IOP_SK_SHUT_WR = 0x2 };
enum : uint32_t { IOP_SK_PUSH = 0x2 };

#pragma pack(push, 1)
struct IOP_sk_addr_type {
  uint8_t proto;                 // 6 TCP
  uint8_t zero;
  uint16_t port;                 // network order; 0 any
  uint8_t family;                // 4
  uint8_t zero2[3];
  uint32_t addr;                 // network order; 0 any
  uint32_t zero3;
};
struct IOP_sk_stats_type {
  uint16_t seg_rx, send_err, retx, no_route, seg_tx, waits;
  uint32_t wait_rd_us, wait_other_us;
  uint32_t bytes_rx, bytes_tx;
};
struct IOP_sk_status_type {
  uint16_t status;
  uint16_t unacked;
  uint16_t queued;
  uint16_t zero;
  uint32_t send_free;
  uint32_t readable;
  IOP_sk_stats_type stats;
  uint32_t owner;
  uint16_t number;
  uint16_t zero2;
};
struct IOP_sk_wait_type {
  uint32_t handle[IOP_SK_WAIT_MAX];
  uint8_t count;
  uint8_t rsvd;
  uint16_t wanted[IOP_SK_WAIT_MAX];
  uint16_t alive[IOP_SK_WAIT_MAX];
  uint16_t rsvd2;
  int32_t result[IOP_SK_WAIT_MAX];
  uint32_t timeout;
};
// Receive and send: buffer is the simulated address of the caller's bytes.
struct IOP_sk_xfer_type {
  uint32_t buffer;
  uint32_t length;
  uint32_t flags;                // send: 0x2 push
  uint32_t timeout;
};
struct IOP_sk_net_stat_type {
  IOP_sk_addr_type local;
  IOP_sk_addr_type remote;
  IOP_sk_status_type status;
};
#pragma pack(pop)

static_assert(sizeof(IOP_sk_addr_type) == 16);
static_assert(sizeof(IOP_sk_stats_type) == 28);
static_assert(sizeof(IOP_sk_status_type) == 52);
static_assert(offsetof(IOP_sk_status_type, stats) == 16);
static_assert(offsetof(IOP_sk_status_type, owner) == 44);
static_assert(sizeof(IOP_sk_wait_type) == 188);
static_assert(offsetof(IOP_sk_wait_type, count) == 60);
static_assert(offsetof(IOP_sk_wait_type, wanted) == 62);
static_assert(offsetof(IOP_sk_wait_type, alive) == 92);
static_assert(offsetof(IOP_sk_wait_type, result) == 124);
static_assert(offsetof(IOP_sk_wait_type, timeout) == 184);
static_assert(sizeof(IOP_sk_xfer_type) == 16);
static_assert(sizeof(IOP_sk_net_stat_type) == 84);

extern "C" {
// The handle (a 32-bit reference) of the caller's socket; 0 when the number is above 15, the
// socket is in use or the caller is not its owner.
uint32_t IOP_pvg_sk_create_id(uint32_t number);
int32_t IOP_pvg_sk_accept(uint32_t handle, IOP_sk_addr_type* remote, int32_t timeout);
int32_t IOP_pvg_sk_connect(uint32_t handle, int32_t timeout);
// Bytes moved, or a negative code.
int32_t IOP_pvg_sk_recv_swi(uint32_t handle, const IOP_sk_xfer_type* rqst);
int32_t IOP_pvg_sk_send_swi(uint32_t handle, const IOP_sk_xfer_type* rqst);
int32_t IOP_pvg_sk_shutdown(uint32_t handle, uint32_t flags);
int32_t IOP_pvg_sk_status(uint32_t handle, IOP_sk_status_type* out);
int32_t IOP_pvg_sk_get_addr(uint32_t handle, IOP_sk_addr_type* local, IOP_sk_addr_type* remote);
int32_t IOP_pvg_sk_wait_for_status(IOP_sk_wait_type* rqst);
int32_t IOP_pvg_net_stat(uint32_t number, uint32_t flags, IOP_sk_net_stat_type* out);
int32_t IOP_pvg_sk_close(uint32_t handle, int32_t timeout);
}
