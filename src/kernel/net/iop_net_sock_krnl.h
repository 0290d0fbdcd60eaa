// The socket records and their TCP control blocks, shared by the sockets interface and TCP.
#pragma once
#include <cstdint>

#include "iop_net_pvg.h"
#include "iop_net_ring.h"
#include "net_krnl.h"
#include "tsk_krnl.h"

enum : uint8_t {
  TCP_CLOSED = 0,
  TCP_LISTEN = 1,
  TCP_SYN_SENT = 2,
  TCP_SYN_RCVD = 3,
  TCP_ESTAB = 4,
  TCP_FIN_WAIT_1 = 5,
  TCP_FIN_WAIT_2 = 6,
  TCP_CLOSING = 7,
  TCP_TIME_WAIT = 8,
  TCP_CLOSE_WAIT = 9,
  TCP_LAST_ACK = 10,
};

enum : uint8_t {
  TCB_PASSIVE = 0x01,
  TCB_RESET = 0x02,
  TCB_ABORTED = 0x04,
  TCB_SACK = 0x08,
  TCB_WSCALE = 0x10,
  TCB_FIN_PENDING = 0x20,
};

enum : uint32_t {
  TCP_OOO_MAX = 8,
  TCP_PEER_SACK_MAX = 4,
  TCP_MSS_MIN = 536,
  TCP_SEG_MAX = 1460,
  IOP_SK_FREE_PROC = 30,
};

struct tcp_range {
  uint32_t start, end;   // [start, end) in sequence space
};

struct tcp_timer {
  bool on;
  uint32_t due;
};

struct iop_tcb_type {
  uint8_t state;
  uint8_t flags;
  uint16_t snd_space;      // free bytes of the send ring
  uint16_t queued;         // bytes queued and not yet sent
  uint32_t snd_nxt;
  uint32_t snd_una;
  uint32_t iss;
  uint32_t irs;
  uint16_t rcv_wnd;
  uint32_t rcv_nxt;
  uint32_t rd_seq;         // sequence of the next byte the owner reads
  uint32_t wnd_upd_seq;    // segment sequence of the last window update
  uint32_t wnd_upd_ack;
  uint32_t peer_wnd;
  uint8_t peer_shift;
  bool peer_offered_ws;
  uint8_t ooo_cnt;
  tcp_range ooo[TCP_OOO_MAX];
  uint8_t sack_cnt;
  tcp_range sack[TCP_PEER_SACK_MAX];
  uint16_t dup_acks;
  uint16_t syn_retries;
  uint16_t unacked_segs;
  uint16_t bad_acks;       // ACKs without SYN seen in syn-sent
  uint32_t last_sack_retx;
  uint32_t wnd_closed_at;
  bool wnd_closed;
  uint32_t last_tx;
  bool fin_sent;
  uint32_t fin_seq;
  bool fin_rcvd;           // the peer's FIN took the sequence number before rcv_nxt
  bool push;
  uint16_t adv_wnd;        // window at the last advertisement
  uint32_t read_since_adv;
  uint32_t challenge_at;
  uint16_t challenges;
  uint16_t retx_run;       // retransmissions without progress
  tcp_timer t_ack, t_send, t_retx;
};

struct iop_sock_type {
  uint32_t proc;
  int32_t owner;
  uint16_t number;
  uint16_t alive, wanted;  // of a pending wait
  uint16_t shut;
  bool waiting;
  bool in_use;
  iop_tcb_type tcb;
  IOP_sk_addr_type local, remote;
  iop_ring rx, tx;
  uint16_t mss;
  tsk_smphr_type sem;
  uint16_t status;
  IOP_sk_stats_type stats;
};

extern iop_sock_type iop_sock[IOP_SK_CNT];

// Received bytes the owner has not read yet (the peer's FIN is no byte).
inline uint32_t iop_sock_unread(const iop_sock_type* s) {
  uint8_t st = s->tcb.state;
  if (st == TCP_CLOSED || st == TCP_LISTEN || st == TCP_SYN_SENT) return 0;
  return s->tcb.rcv_nxt - s->tcb.rd_seq - (s->tcb.fin_rcvd ? 1u : 0u);
}

extern "C" {
// The socket's semaphore, taken only by scheduled tasks; true when had (or not needed).
bool iop_sock_lock(iop_sock_type* s, int32_t ms, bool* held);
void iop_sock_unlock(iop_sock_type* s, bool held);
// The table's addresses of the socket again.
void iop_sock_restore_addrs(iop_sock_type* s);
// The calls behind the exports, for a given owner task where the export asks the caller's.
uint32_t iop_sk_create_for(uint32_t task, uint32_t number);
// Recomputes the status word and wakes a waiter that it satisfies.
void iop_sock_status_update(iop_sock_type* s);

// TCP on a locked socket.
void tcp_tcb_init(iop_sock_type* s);
int32_t tcp_active_open(iop_sock_type* s);
void tcp_passive_open(iop_sock_type* s);
int32_t tcp_shutdown(iop_sock_type* s, uint16_t flags);
int32_t tcp_abort(iop_sock_type* s);
// After the owner read n bytes: the window grows and an acknowledgement goes out or is armed.
void tcp_after_read(iop_sock_type* s, uint32_t n);
// Sends what the queue and the peer window allow.
void tcp_output(iop_sock_type* s, bool push);
void tcp_send_ack(iop_sock_type* s);
void tcp_timers(iop_sock_type* s);
int32_t tcp_next_due(const iop_sock_type* s, uint32_t* due);
uint32_t tcp_unacked(const iop_sock_type* s);
// Initial sequence number of a connection (keyed hash of its addresses plus the clock).
uint32_t tcp_isn(const iop_sock_type* s);
}
