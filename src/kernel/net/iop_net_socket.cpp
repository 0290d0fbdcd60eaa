// The sockets interface: sixteen TCP sockets fixed at build time to an owner task and to their
// addresses and buffers, the calls of their owners (create, accept, connect, receive, send,
// shutdown, status, addresses, waits, statistics, close), the end of a process's sockets, and
// the socket task that runs the TCP timers and delivers loopback packets.
#include <cstring>

#include "iop_net_sock_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "net_sock.h"
#include "plat_simmem.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

iop_sock_type iop_sock[IOP_SK_CNT];

namespace {

const char SRC[] = "iop_net_socket";

enum : uint32_t {
  LOCK_MS = 10000,
  TIMER_LOCK_MS = 5,
  // A waiter looks at its sockets again after this long even unwoken: every status change wakes
  // it, so the look only bounds a wake that was never sent.
  WAIT_SLICE_MS = 100,
  HANDLE_BASE = 0x7F5C0000u,
  HANDLE_STRIDE = 0x100,
  IDLE_TURNS_MAX = 2000000,
};

constexpr uint32_t ip4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a | b << 8 | c << 16 | d << 24; }
constexpr uint16_t nport(uint32_t p) { return static_cast<uint16_t>((p >> 8 & 0xFF) | (p & 0xFF) << 8); }

struct sock_row {
  int32_t owner;
  uint32_t l_addr;
  uint16_t l_port;
  uint32_t r_addr;
  uint16_t r_port;
  uint32_t rx, tx;
};

const uint32_t LOCALHOST = ip4(127, 0, 0, 1);
constexpr sock_row TABLE[IOP_SK_CNT] = {
    {46, 0, 50445, ip4(172, 16, 10, 50), 445, 17520, 17520},
    {46, 0, 50445, ip4(172, 16, 10, 3), 445, 17520, 17520},
    {46, 0, 50445, LOCALHOST, 445, 17520, 17520},
    {46, 0, 50445, 0, 445, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {47, 0, 445, 0, 0, 17520, 17520},
    {29, 0, 60023, 0, 0, 256, 2952},
    {50, 0, 60033, 0, 0, 1, 1},
    {51, LOCALHOST, 60033, LOCALHOST, 50033, 1, 1},
    {50, LOCALHOST, 50033, LOCALHOST, 60033, 1, 1},
    {50, LOCALHOST, 60043, LOCALHOST, 50043, 1, 1},
    {50, LOCALHOST, 50043, LOCALHOST, 60043, 1, 1},
};

// The sockets' rings lie one after another in one receive and one send buffer.
constexpr uint32_t rx_total() {
  uint32_t n = 0;
  for (const sock_row& r : TABLE) n += r.rx;
  return n;
}
constexpr uint32_t tx_total() {
  uint32_t n = 0;
  for (const sock_row& r : TABLE) n += r.tx;
  return n;
}
uint8_t g_rx_buf[rx_total()];
uint8_t g_tx_buf[tx_total()];
tsk_wait_q_type g_wait_q;
bool g_ready;   // the device start-up set the sockets up

IOP_sk_addr_type addr_rec(uint32_t addr, uint16_t port) {
  IOP_sk_addr_type a{};
  a.proto = IOP_SK_PROTO_TCP;
  a.port = nport(port);
  a.family = 4;
  a.addr = addr;
  return a;
}

uint32_t now() { return tsk_ms_counter; }

// The status word is written under the socket's lock and read there, but also by a waiter that
// looks at it again with the kernel locked: both through atomic access.
uint16_t status_get(const iop_sock_type* s) { return __atomic_load_n(&s->status, __ATOMIC_ACQUIRE); }
void status_set(iop_sock_type* s, uint16_t v) { __atomic_store_n(&s->status, v, __ATOMIC_RELEASE); }

// True when a socket shows a wanted bit or has lost every alive bit.
bool any_settled(iop_sock_type* const* socks, uint32_t n, const uint16_t* wanted, const uint16_t* alive) {
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t st = status_get(socks[i]);
    if ((st & wanted[i]) || !(st & alive[i])) return true;
  }
  return false;
}

// Joins the sockets' wait queue for at most ms unless a socket settled since the caller looked.
// The look and the joining are made in one hold of the kernel lock: a status change made after
// the caller let go of its sockets (a better task handed their semaphore may run at once and
// change them) either shows here or wakes the queue after this task is in it.
void join_wait_unless_settled(iop_sock_type* const* socks, uint32_t n, const uint16_t* wanted, const uint16_t* alive,
                              int32_t ms) {
  uint32_t saved = tsk_lock();
  if (!any_settled(socks, n, wanted, alive)) tsk_wait_q_wait(&g_wait_q, nullptr, 0, ms);
  tsk_unlock(saved);
}

int32_t g_act_as = -1;

// The task a call is made for: the calling task; off the task threads (the host, tests) the one
// set with iop_sk_act_as.
uint32_t caller_task() {
  if (!tsk_caller_is_task() && g_act_as >= 0) return static_cast<uint32_t>(g_act_as);
  return TSK_pvg_get_id();
}

uint16_t status_of(const iop_sock_type* s) {
  const iop_tcb_type& t = s->tcb;
  uint8_t st = t.state;
  uint16_t w = 0;
  if (iop_sock_unread(s)) w |= IOP_SK_READABLE;
  uint32_t in_tx = tcp_unacked(s) + t.queued;
  bool wr_open = !(s->shut & IOP_SK_SHUT_WR) && !(t.flags & TCB_FIN_PENDING);
  if ((st == TCP_ESTAB || st == TCP_CLOSE_WAIT) && in_tx < s->tx.size && wr_open) w |= IOP_SK_WRITABLE;
  bool rx_open = st == TCP_ESTAB || st == TCP_FIN_WAIT_1 || st == TCP_FIN_WAIT_2;
  bool tx_open = st == TCP_ESTAB || st == TCP_CLOSE_WAIT;
  if (rx_open) {
    w |= IOP_SK_RX_OPEN;
    if (s->rx.size > iop_sock_unread(s)) w |= IOP_SK_RX_WINDOW;
  }
  if (tx_open) {
    w |= IOP_SK_TX_OPEN;
    if (t.peer_wnd) w |= IOP_SK_PEER_WINDOW;
  }
  if (st == TCP_LISTEN || st == TCP_SYN_SENT || st == TCP_SYN_RCVD) w |= IOP_SK_CONNECTING;
  if ((st >= TCP_FIN_WAIT_1 && st <= TCP_LAST_ACK) || (s->shut & IOP_SK_SHUT_WR)) w |= IOP_SK_CLOSING;
  if (st == TCP_CLOSED || st == TCP_TIME_WAIT) w |= IOP_SK_CLOSED;
  return w;
}

// The socket of a handle, checked for its owner; null and *err otherwise.
iop_sock_type* sock_of(uint32_t h, const char* conv_text, int32_t* err) {
  uint32_t off = h - HANDLE_BASE;
  if (h < HANDLE_BASE || off % HANDLE_STRIDE || off / HANDLE_STRIDE >= IOP_SK_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, conv_text);
    *err = ERR_BAD_HNDL;
    return nullptr;
  }
  iop_sock_type* s = &iop_sock[off / HANDLE_STRIDE];
  if (!s->in_use || s->owner != static_cast<int32_t>(caller_task())) {
    *err = ERR_BAD_HNDL;
    return nullptr;
  }
  return s;
}

// The socket of a handle, owned by the caller and locked: the call's guard.
struct sock_call {
  iop_sock_type* s = nullptr;
  bool held = false;
  int32_t err = 0;
  sock_call(uint32_t h, const char* conv_text) {
    s = sock_of(h, conv_text, &err);
    if (!s) return;
    if (!iop_sock_lock(s, LOCK_MS, &held)) {
      err = ERR_LOCK_FAILED;
      s = nullptr;
      return;
    }
    if (s->local.proto != IOP_SK_PROTO_TCP) err = ERR_SOCK_INVALID_ST;
  }
  ~sock_call() {
    if (s) iop_sock_unlock(s, held);
  }
  sock_call(const sock_call&) = delete;
  sock_call& operator=(const sock_call&) = delete;
};

// Waits until each socket shows a wanted bit or has lost every alive bit, or the time-out; the
// sockets are locked by the caller and stay locked. 0 when a socket reached a wanted bit.
int32_t wait_status(iop_sock_type** socks, uint32_t n, const uint16_t* wanted, const uint16_t* alive, int32_t timeout,
                    int32_t* results, bool* held) {
  uint32_t start = now();
  uint32_t start_us = TSK_pvg_get_us_timer();
  bool timed_out = false;
  for (uint32_t turns = 0;; ++turns) {
    bool done = any_settled(socks, n, wanted, alive);
    uint32_t spent = now() - start;
    if (timeout >= 0 && spent >= static_cast<uint32_t>(timeout)) timed_out = true;
    if (done || timed_out || turns >= IDLE_TURNS_MAX) break;
    for (uint32_t i = 0; i < n; ++i) {
      socks[i]->wanted = wanted[i];
      socks[i]->alive = alive[i];
      socks[i]->waiting = true;
    }
    uint32_t slice = WAIT_SLICE_MS;
    if (timeout >= 0 && static_cast<uint32_t>(timeout) - spent < slice) slice = static_cast<uint32_t>(timeout) - spent;
    if (tsk_caller_is_sched_task()) {
      for (uint32_t i = 0; i < n; ++i) iop_sock_unlock(socks[i], held[i]);
      join_wait_unless_settled(socks, n, wanted, alive, static_cast<int32_t>(slice ? slice : 1));
      for (uint32_t i = 0; i < n; ++i) iop_sock_lock(socks[i], -1, &held[i]);
    } else if (iop_net_link_get() && iop_net_link_get()->idle) {
      iop_net_link_get()->idle();
    } else {
      timed_out = true;
      break;
    }
  }
  int32_t r = ERR_WAIT_ABORT;
  uint32_t us = TSK_pvg_get_us_timer() - start_us;
  for (uint32_t i = 0; i < n; ++i) {
    iop_sock_type* s = socks[i];
    s->waiting = false;
    s->wanted = 0;
    s->alive = 0xFFFF;
    ++s->stats.waits;
    if (wanted[i] == IOP_SK_READABLE) {
      if (us > s->stats.wait_rd_us) s->stats.wait_rd_us = us;
    } else if (us > s->stats.wait_other_us) {
      s->stats.wait_other_us = us;
    }
    uint16_t st = status_get(s);
    if (st & wanted[i]) {
      results[i] = 0;
      r = 0;
    } else if (st & alive[i]) {
      results[i] = timed_out ? ERR_TIMEOUT : ERR_WAIT_ABORT;
    } else {
      results[i] = ERR_WAIT_ABORT;
    }
  }
  if (r != 0 && n == 1) r = results[0];
  return r;
}

int32_t wait_one(iop_sock_type* s, uint16_t wanted, uint16_t alive, int32_t timeout, bool* held) {
  int32_t res;
  return wait_status(&s, 1, &wanted, &alive, timeout, &res, held);
}

// The result of a transfer that moved nothing, by the connection's state.
int32_t xfer_result(const iop_sock_type* s, uint32_t asked, bool timed_out) {
  if (!asked) return 0;
  const iop_tcb_type& t = s->tcb;
  uint8_t st = t.state;
  bool connecting = st == TCP_LISTEN || st == TCP_SYN_SENT || st == TCP_SYN_RCVD;
  bool receiving = st == TCP_ESTAB || st == TCP_FIN_WAIT_1 || st == TCP_FIN_WAIT_2;
  if (timed_out && (connecting || receiving)) return ERR_TIMEOUT;
  if ((st >= TCP_FIN_WAIT_1 && st <= TCP_LAST_ACK) || (s->shut & IOP_SK_SHUT_WR)) return ERR_CONN_CLOSING;
  if (st == TCP_CLOSED) {
    if (t.flags & TCB_RESET) return ERR_CONN_RESET;
    if (t.flags & TCB_ABORTED) return ERR_CONN_ABORT;
    return ERR_SOCK_CLOSED;
  }
  return ERR_SOCK_INVALID_ST;
}

void sock_free(iop_sock_type* s) {
  s->owner = -1;
  s->proc = IOP_SK_FREE_PROC;
  s->in_use = false;
  s->local = IOP_sk_addr_type{};
  s->remote = IOP_sk_addr_type{};
  s->local.proto = s->remote.proto = 255;
  tcp_tcb_init(s);
  status_set(s, IOP_SK_CLOSED);
}

int32_t close_locked(iop_sock_type* s, int32_t timeout, bool* held) {
  iop_tcb_type& t = s->tcb;
  s->shut = IOP_SK_SHUT_RD | IOP_SK_SHUT_WR;
  if (t.state == TCP_LISTEN || t.state == TCP_SYN_SENT) {
    t.state = TCP_CLOSED;
  } else if (t.state == TCP_SYN_RCVD || t.state == TCP_ESTAB || t.state == TCP_CLOSE_WAIT) {
    s->shut = 0;
    tcp_shutdown(s, IOP_SK_SHUT_RD | IOP_SK_SHUT_WR);
  }
  iop_sock_status_update(s);
  if (t.state != TCP_CLOSED) wait_one(s, IOP_SK_CLOSED, IOP_SK_CLOSING, timeout, held);
  if (t.state == TCP_TIME_WAIT) t.state = TCP_CLOSED;
  if (t.state != TCP_CLOSED) tcp_abort(s);
  if (t.state > TCP_LAST_ACK) return ERR_SOCK_INVALID_ST;
  if (t.flags & TCB_RESET) return ERR_CONN_RESET;
  if (t.flags & TCB_ABORTED) return ERR_CONN_ABORT;
  return 0;
}

uint32_t handle_of(const iop_sock_type* s) { return HANDLE_BASE + s->number * HANDLE_STRIDE; }

}  // namespace

// ---- shared with TCP ----

extern "C" bool iop_sock_lock(iop_sock_type* s, int32_t ms, bool* held) {
  *held = false;
  if (!tsk_caller_is_sched_task() || tsk_sem_is_holder(&s->sem)) return true;
  if (tsk_sem_reserve_obj(&s->sem, ms) != TSK_OK) return false;
  *held = true;
  return true;
}

extern "C" void iop_sock_unlock(iop_sock_type* s, bool held) {
  if (held) tsk_sem_release_obj(&s->sem);
}

extern "C" void iop_sock_status_update(iop_sock_type* s) {
  const uint16_t st = status_of(s);
  status_set(s, st);
  if (s->waiting && ((st & s->wanted) || !(st & s->alive)) && TSK_sch_running)
    tsk_wait_q_wake(&g_wait_q, IOP_SK_CNT);
}

extern "C" void iop_sock_restore_addrs(iop_sock_type* s) {
  const sock_row& r = TABLE[s->number];
  s->local = addr_rec(r.l_addr, r.l_port);
  s->remote = addr_rec(r.r_addr, r.r_port);
}

extern "C" void iop_sk_count_tx(uint32_t sock, bool ok, uint32_t bytes) {
  if (sock >= IOP_SK_CNT) return;
  IOP_sk_stats_type& st = iop_sock[sock].stats;
  if (ok) {
    ++st.seg_tx;
    st.bytes_tx += bytes;
  } else {
    ++st.send_err;
  }
}

extern "C" void iop_sk_count_no_route(uint32_t sock) {
  if (sock < IOP_SK_CNT) ++iop_sock[sock].stats.no_route;
}

// ---- the calls ----

extern "C" uint32_t iop_sk_create_for(uint32_t task, uint32_t number) {
  if (number >= IOP_SK_CNT) return 0;
  iop_sock_type* s = &iop_sock[number];
  bool held = false;
  if (!iop_sock_lock(s, LOCK_MS, &held)) return 0;
  uint32_t h = 0;
  if (!s->in_use && TABLE[number].owner == static_cast<int32_t>(task)) {
    s->in_use = true;
    s->owner = static_cast<int32_t>(task);
    s->proc = tsk_caller_proc();
    iop_sock_restore_addrs(s);
    s->shut = 0;
    s->wanted = 0;
    s->alive = 0xFFFF;
    s->waiting = false;
    s->stats = IOP_sk_stats_type{};
    tcp_tcb_init(s);
    status_set(s, IOP_SK_CLOSED);
    h = handle_of(s);
  }
  iop_sock_unlock(s, held);
  return h;
}

extern "C" uint32_t IOP_pvg_sk_create_id(uint32_t number) { return iop_sk_create_for(caller_task(), number); }

extern "C" void iop_sk_act_as(int32_t task) { g_act_as = task; }

extern "C" int32_t IOP_pvg_sk_accept(uint32_t handle, IOP_sk_addr_type* remote, int32_t timeout) {
  sock_call c(handle, "sk_accept err conv hndl\n");
  if (!c.s || c.err) return c.err;
  if (c.s->tcb.state != TCP_CLOSED) return ERR_SOCK_INVALID_ST;
  c.s->shut = 0;
  tcp_passive_open(c.s);
  iop_sock_status_update(c.s);
  int32_t r = wait_one(c.s, IOP_SK_RX_OPEN | IOP_SK_TX_OPEN, IOP_SK_CONNECTING, timeout, &c.held);
  if (r != 0) return r;
  krnl_mode km;
  if (remote && mem_copy_to_user(remote, &c.s->remote, sizeof c.s->remote) != 0) return ERR_FAULT;
  return 0;
}

extern "C" int32_t IOP_pvg_sk_connect(uint32_t handle, int32_t timeout) {
  sock_call c(handle, "sk_connect err conv hndl\n");
  if (!c.s || c.err) return c.err;
  iop_sock_type* s = c.s;
  if (!s->remote.port || !s->remote.addr) return ERR_SOCK_INVALID_ST;
  if (s->tcb.state != TCP_CLOSED) return ERR_SOCK_INVALID_ST;
  if (!s->local.addr) s->local.addr = iop_net_own_addr(0);
  s->shut = 0;
  tcp_active_open(s);
  iop_sock_status_update(s);
  int32_t r = wait_one(s, IOP_SK_RX_OPEN | IOP_SK_TX_OPEN, IOP_SK_CONNECTING, timeout, &c.held);
  return r;
}

extern "C" int32_t iop_sk_recv(uint32_t handle, const IOP_sk_xfer_type* rqst) {
  IOP_sk_xfer_type rq;
  {
    krnl_mode km;
    if (!rqst || mem_copy_from_user(&rq, rqst, sizeof rq) != 0) return ERR_FAULT;
  }
  uint32_t number;
  int32_t result;
  {
    sock_call c(handle, "sk_accept err conv hndl\n");
    if (!c.s || c.err) return c.err;
    iop_sock_type* s = c.s;
    number = s->number;
    iop_tcb_type& t = s->tcb;
    uint32_t copied = 0;
    bool timed_out = false;
    uint32_t start = now();
    while (copied < rq.length) {
      uint8_t st = t.state;
      bool connecting = st == TCP_LISTEN || st == TCP_SYN_SENT || st == TCP_SYN_RCVD;
      bool rx_open = st == TCP_ESTAB || st == TCP_FIN_WAIT_1 || st == TCP_FIN_WAIT_2;
      uint32_t ready = iop_sock_unread(s);
      if (!connecting && !rx_open && !ready) break;
      if (!ready) {
        if (timed_out) break;
        int32_t left = static_cast<int32_t>(rq.timeout) - static_cast<int32_t>(now() - start);
        if (left < 0) left = 0;
        if (wait_one(s, IOP_SK_READABLE, IOP_SK_CONNECTING | IOP_SK_RX_OPEN, left, &c.held) == ERR_TIMEOUT)
          timed_out = true;
        continue;
      }
      uint32_t n = rq.length - copied < ready ? rq.length - copied : ready;
      iop_ring_span sp[2];
      uint32_t cnt = iop_ring_spans(&s->rx, t.rd_seq - t.irs - 1, n, sp);
      uint8_t* dst = static_cast<uint8_t*>(plat_simmem_ptr(rq.buffer)) + copied;
      {
        krnl_mode km;
        for (uint32_t i = 0; i < cnt; dst += sp[i].len, ++i)
          if (mem_copy_to_user(dst, sp[i].at, sp[i].len) != 0) return ERR_FAULT;
      }
      copied += n;
      tcp_after_read(s, n);
      iop_sock_status_update(s);
    }
    result = copied ? static_cast<int32_t>(copied) : xfer_result(s, rq.length, timed_out);
  }
  iop_net_lpbk_deliver(number);
  return result;
}

extern "C" int32_t IOP_pvg_sk_recv_swi(uint32_t handle, const IOP_sk_xfer_type* rqst) { return iop_sk_recv(handle, rqst); }

extern "C" int32_t iop_sk_send(uint32_t handle, const IOP_sk_xfer_type* rqst) {
  IOP_sk_xfer_type rq;
  {
    krnl_mode km;
    if (!rqst || mem_copy_from_user(&rq, rqst, sizeof rq) != 0) return ERR_FAULT;
  }
  uint32_t number;
  int32_t result;
  {
    sock_call c(handle, "sk_accept err conv hndl\n");
    if (!c.s || c.err) return c.err;
    iop_sock_type* s = c.s;
    number = s->number;
    iop_tcb_type& t = s->tcb;
    if (s->shut & IOP_SK_SHUT_WR) return ERR_CONN_CLOSING;
    bool push = rq.flags & IOP_SK_PUSH;
    uint32_t sent = 0;
    bool timed_out = false;
    uint32_t start = now();
    while (sent < rq.length) {
      uint8_t st = t.state;
      bool open = st == TCP_ESTAB || st == TCP_CLOSE_WAIT;
      bool connecting = st == TCP_LISTEN || st == TCP_SYN_SENT || st == TCP_SYN_RCVD;
      if (!open && !connecting) break;
      uint32_t room = 0;
      if (open) {
        uint32_t used = tcp_unacked(s) + t.queued;
        room = used < s->tx.size ? s->tx.size - used : 0;
        uint32_t n = rq.length - sent < room ? rq.length - sent : room;
        if (n) {
          iop_ring_span sp[2];
          uint32_t cnt = iop_ring_spans(&s->tx, t.snd_nxt + t.queued - t.iss - 1, n, sp);
          const uint8_t* src = static_cast<const uint8_t*>(plat_simmem_ptr(rq.buffer)) + sent;
          {
            krnl_mode km;
            for (uint32_t i = 0; i < cnt; src += sp[i].len, ++i)
              if (mem_copy_from_user(sp[i].at, src, sp[i].len) != 0) return ERR_FAULT;
          }
          t.queued = static_cast<uint16_t>(t.queued + n);
          t.snd_space = static_cast<uint16_t>(t.snd_space > n ? t.snd_space - n : 0);
          sent += n;
          bool last = sent == rq.length;
          if ((push && last && tcp_unacked(s) == 0) || t.queued >= s->mss) tcp_output(s, push && last);
          else tcp_output(s, false);
          if (push && last) t.push = true;
          iop_sock_status_update(s);
          continue;
        }
      }
      if (timed_out) break;
      int32_t left = static_cast<int32_t>(rq.timeout) - static_cast<int32_t>(now() - start);
      if (left < 0) left = 0;
      if (wait_one(s, IOP_SK_WRITABLE, IOP_SK_CONNECTING | IOP_SK_TX_OPEN, left, &c.held) == ERR_TIMEOUT)
        timed_out = true;
    }
    result = sent ? static_cast<int32_t>(sent) : xfer_result(s, rq.length, timed_out);
  }
  iop_net_lpbk_deliver(number);
  return result;
}

extern "C" int32_t IOP_pvg_sk_send_swi(uint32_t handle, const IOP_sk_xfer_type* rqst) { return iop_sk_send(handle, rqst); }

extern "C" int32_t IOP_pvg_sk_shutdown(uint32_t handle, uint32_t flags) {
  sock_call c(handle, "sk_shutdwon err conv hndl\n");
  if (!c.s || c.err) return c.err;
  int32_t r = tcp_shutdown(c.s, static_cast<uint16_t>(flags & 3));
  iop_sock_status_update(c.s);
  return r;
}

namespace {

void status_rec(const iop_sock_type* s, IOP_sk_status_type* o) {
  *o = IOP_sk_status_type{};
  o->status = status_get(s);
  uint32_t un = tcp_unacked(s);
  o->unacked = static_cast<uint16_t>(un > 0xFFFF ? 0xFFFF : un);
  o->queued = s->tcb.queued;
  uint32_t used = un + s->tcb.queued;
  o->send_free = used < s->tx.size ? s->tx.size - used : 0;
  o->readable = iop_sock_unread(s);
  o->stats = s->stats;
  o->owner = static_cast<uint32_t>(s->owner);
  o->number = s->number;
}

}  // namespace

extern "C" int32_t IOP_pvg_sk_status(uint32_t handle, IOP_sk_status_type* out) {
  sock_call c(handle, "sk_accept err conv hndl\n");
  if (!c.s || c.err) return c.err;
  IOP_sk_status_type o;
  status_rec(c.s, &o);
  krnl_mode km;
  if (!out || mem_copy_to_user(out, &o, sizeof o) != 0) return ERR_FAULT;
  return 0;
}

extern "C" int32_t IOP_pvg_sk_get_addr(uint32_t handle, IOP_sk_addr_type* local, IOP_sk_addr_type* remote) {
  sock_call c(handle, "sk_get_name err conv hndl\n");
  if (!c.s || c.err) return c.err;
  krnl_mode km;
  if (local && mem_copy_to_user(local, &c.s->local, sizeof *local) != 0) return ERR_FAULT;
  if (remote && mem_copy_to_user(remote, &c.s->remote, sizeof *remote) != 0) return ERR_FAULT;
  return 0;
}

extern "C" int32_t IOP_pvg_sk_wait_for_status(IOP_sk_wait_type* rqst) {
  IOP_sk_wait_type rq;
  {
    krnl_mode km;
    if (!rqst || mem_copy_from_user(&rq, rqst, sizeof rq) != 0) return ERR_FAULT;
  }
  if (rq.count > IOP_SK_WAIT_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "sk_wait_for_status count above 15");
    return ERR_BAD_FUNC_PARM;
  }
  iop_sock_type* socks[IOP_SK_WAIT_MAX];
  bool held[IOP_SK_WAIT_MAX] = {};
  uint32_t locked = 0;
  int32_t r = 0;
  for (; locked < rq.count; ++locked) {
    int32_t err = 0;
    iop_sock_type* s = sock_of(rq.handle[locked], "sk_accept err conv hndl\n", &err);
    if (!s) {
      r = err;
      break;
    }
    bool dup = false;
    for (uint32_t k = 0; k < locked; ++k) dup = dup || socks[k] == s;
    if (!dup && !iop_sock_lock(s, LOCK_MS, &held[locked])) {
      r = ERR_LOCK_FAILED;
      break;
    }
    socks[locked] = s;
  }
  if (r == 0) r = wait_status(socks, rq.count, rq.wanted, rq.alive, static_cast<int32_t>(rq.timeout), rq.result, held);
  for (uint32_t k = 0; k < locked; ++k) iop_sock_unlock(socks[k], held[k]);
  krnl_mode km;
  if (mem_copy_to_user(rqst->result, rq.result, sizeof rq.result) != 0) return ERR_FAULT;
  return r;
}

extern "C" int32_t IOP_pvg_net_stat(uint32_t number, uint32_t flags, IOP_sk_net_stat_type* out) {
  if (number >= IOP_SK_CNT) return ERR_BAD_FUNC_PARM;
  iop_sock_type* s = &iop_sock[number];
  if (!s->in_use) return ERR_BAD_HNDL;
  bool held = false;
  if (!iop_sock_lock(s, LOCK_MS, &held)) return ERR_LOCK_FAILED;
  IOP_sk_net_stat_type o;
  o.local = s->local;
  o.remote = s->remote;
  status_rec(s, &o.status);
  if (flags & 1) s->stats.wait_rd_us = s->stats.wait_other_us = 0;
  iop_sock_unlock(s, held);
  krnl_mode km;
  if (!out || mem_copy_to_user(out, &o, sizeof o) != 0) return ERR_FAULT;
  return 0;
}

extern "C" int32_t IOP_pvg_sk_close(uint32_t handle, int32_t timeout) {
  sock_call c(handle, "sk_close err conv hndl\n");
  if (!c.s) return c.err;
  int32_t r = c.err ? c.err : close_locked(c.s, timeout, &c.held);
  sock_free(c.s);
  return r;
}

extern "C" void iop_net_proc_end(uint32_t proc) {
  for (iop_sock_type& s : iop_sock) {
    if (!s.in_use || s.proc != proc) continue;
    bool held = false;
    iop_sock_lock(&s, LOCK_MS, &held);
    tcp_abort(&s);
    close_locked(&s, 0, &held);
    sock_free(&s);
    iop_sock_unlock(&s, held);
  }
}

// ---- the socket task ----

extern "C" void iop_sk_step(void) {
  iop_net_lpbk_deliver(IOP_NET_NO_SOCKET);
  for (iop_sock_type& s : iop_sock) {
    uint32_t due;
    if (!s.in_use || tcp_next_due(&s, &due) != 0 || static_cast<int32_t>(now() - due) < 0) continue;
    bool held = false;
    if (!iop_sock_lock(&s, TIMER_LOCK_MS, &held)) continue;
    if (tcp_next_due(&s, &due) == 0 && static_cast<int32_t>(now() - due) >= 0) {
      tcp_timers(&s);
      iop_sock_status_update(&s);
    }
    iop_sock_unlock(&s, held);
  }
}

extern "C" void IOP_sk_main(void) {
  for (;;) {
    if (g_ready) iop_sk_step();
    uint32_t bits = 0;
    TSK_pvg_wait_evnt(&bits);
  }
}

extern "C" void iop_net_init(void) {
  g_ready = false;
  iop_net_ip_init();
  tsk_wait_q_init(&g_wait_q, 0);
  uint32_t rx_off = 0, tx_off = 0;
  for (uint32_t i = 0; i < IOP_SK_CNT; ++i) {
    iop_sock_type& s = iop_sock[i];
    s = iop_sock_type{};
    s.number = static_cast<uint16_t>(i);
    s.rx = {g_rx_buf + rx_off, TABLE[i].rx, 0, 0};
    s.tx = {g_tx_buf + tx_off, TABLE[i].tx, 0, 0};
    rx_off += TABLE[i].rx;
    tx_off += TABLE[i].tx;
    tsk_sem_init_obj(&s.sem, 200, "iop sock smphr");
    sock_free(&s);
  }
  g_ready = true;
  if (TSK_sch_running) TSK_pvg_send_evnt(IOP_NET_SK_TASK, TSK_EVNT_START);
}
