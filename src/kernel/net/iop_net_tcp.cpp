// TCP of the kernel's stack: segments in and out of the fixed sockets, the connection states,
// the maximum-segment-size, selective-acknowledgement and window-scale options, out-of-order
// ranges in the receive ring, delayed acknowledgements, retransmission and window probes, and
// resets for segments that reach no socket.
#include <sys/random.h>

#include <cstring>

#include "iop_net_sock_krnl.h"
#include "net_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"

namespace {

enum : uint8_t { F_FIN = 0x01, F_SYN = 0x02, F_RST = 0x04, F_PSH = 0x08, F_ACK = 0x10 };

enum : uint32_t {
  PROTO_TCP = 6,
  TIMER_CAP_MS = 1500,
  ACK_FIRST_MS = 250,
  ACK_SECOND_MS = 10,
  ACK_THIRD_MS = 1,
  ACK_HELD_MS = 20,
  ACK_BAD_SEG_MS = 125,
  RETX_BASE_MS = 350,
  SEND_DELAY_MS = 100,
  SYN_RETX_MS = 200,
  FIN_RETX_MS = 100,
  SACK_RETX_GAP_MS = 50,
  RETX_RUN_MAX = 12,       // retransmissions without progress before the peer counts as gone
  CHALLENGE_PER_S = 10,
  HDR_ROOM = 20 + 60,
};

uint32_t now() { return tsk_ms_counter; }
bool seq_lt(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
bool seq_le(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) <= 0; }
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void put32(uint8_t* p, uint32_t v) {
  put16(p, v >> 16);
  put16(p + 2, v);
}

// ---- the initial sequence number: a keyed hash of the connection's addresses plus a clock ----

uint64_t g_key[2];
bool g_key_set;

uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

// SipHash-2-4 of 12 bytes.
uint64_t siphash12(const uint8_t* m) {
  uint64_t v0 = 0x736f6d6570736575ULL ^ g_key[0], v1 = 0x646f72616e646f6dULL ^ g_key[1];
  uint64_t v2 = 0x6c7967656e657261ULL ^ g_key[0], v3 = 0x7465646279746573ULL ^ g_key[1];
  auto round = [&] {
    v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
    v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
    v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
    v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
  };
  uint64_t w0 = 0, w1 = 0;
  memcpy(&w0, m, 8);
  memcpy(&w1, m + 8, 4);
  w1 |= static_cast<uint64_t>(12) << 56;
  for (uint64_t w : {w0, w1}) {
    v3 ^= w;
    round();
    round();
    v0 ^= w;
  }
  v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

void key_init() {
  if (g_key_set) return;
  if (getrandom(g_key, sizeof g_key, 0) != static_cast<ssize_t>(sizeof g_key)) {
    g_key[0] = 0x9E3779B97F4A7C15ULL ^ reinterpret_cast<uintptr_t>(&g_key);
    g_key[1] = 0xC2B2AE3D27D4EB4FULL ^ static_cast<uint64_t>(now());
  }
  g_key_set = true;
}

// ---- rings ----

// The running ring offsets of a sequence number: the byte after the SYN is offset 0.
uint32_t rx_off(const iop_sock_type* s, uint32_t seq) { return seq - s->tcb.irs - 1; }
uint32_t tx_off(const iop_sock_type* s, uint32_t seq) { return seq - s->tcb.iss - 1; }

uint32_t rx_free(const iop_sock_type* s) {
  uint32_t used = s->tcb.rcv_nxt - s->tcb.rd_seq - (s->tcb.fin_rcvd ? 1u : 0u);
  return used < s->rx.size ? s->rx.size - used : 0;
}

// The window offered to the peer. It stays open after the read side was shut down: the peer's
// FIN must get through (data that comes then aborts the connection).
uint16_t adv_window(const iop_sock_type* s) {
  uint32_t w = rx_free(s);
  return static_cast<uint16_t>(w > 0xFFFF ? 0xFFFF : w);
}

// Bytes of data (no SYN or FIN) between the oldest unacknowledged sequence and the next.
uint32_t data_in_flight(const iop_sock_type* s) {
  const iop_tcb_type& t = s->tcb;
  uint32_t n = t.snd_nxt - t.snd_una;
  if (t.snd_una == t.iss && n) --n;                 // the SYN
  if (t.fin_sent && seq_lt(t.snd_una, t.fin_seq + 1) && n) --n;   // the FIN
  return n;
}

uint32_t peer_window_left(const iop_sock_type* s) {
  uint32_t f = s->tcb.snd_nxt - s->tcb.snd_una;
  return s->tcb.peer_wnd > f ? s->tcb.peer_wnd - f : 0;
}

void timer_arm(tcp_timer& t, uint32_t at) {
  uint32_t cap = now() + TIMER_CAP_MS;
  if (seq_lt(cap, at)) at = cap;
  if (!t.on || seq_lt(at, t.due)) {
    t.on = true;
    t.due = at;
  }
}

uint16_t seg_size(const iop_sock_type* s) {
  uint32_t m = s->mss < TCP_SEG_MAX ? s->mss : uint32_t{TCP_SEG_MAX};
  uint32_t mtu = iop_net_route_mtu(s->remote.addr);
  if (mtu > 40 && mtu - 40 < m) m = mtu - 40;
  return static_cast<uint16_t>(m);
}

// One segment of the socket: flags, sequence and data length (taken from the send ring at seq).
int32_t seg_out(iop_sock_type* s, uint8_t flags, uint32_t seq, uint32_t len) {
  iop_tcb_type& t = s->tcb;
  uint8_t pkt[20 + 60 + TCP_SEG_MAX];
  uint8_t* tcp = pkt + 20;
  uint32_t opt = 0;
  uint8_t* o = tcp + 20;
  if (flags & F_SYN) {
    uint32_t mtu = iop_net_route_mtu(s->remote.addr);
    uint32_t mss = mtu > 40 ? mtu - 40 : TCP_MSS_MIN;
    o[0] = 2;
    o[1] = 4;
    put16(o + 2, mss);
    o[4] = 1;
    o[5] = 1;
    o[6] = 4;
    o[7] = 2;
    opt = 8;
    if (t.peer_offered_ws) {
      o[8] = 1;
      o[9] = 3;
      o[10] = 3;
      o[11] = 0;
      opt = 12;
    }
  } else if ((flags & F_ACK) && t.ooo_cnt && (t.flags & TCB_SACK)) {
    uint32_t n = t.ooo_cnt < 4 ? t.ooo_cnt : 4;
    o[0] = 1;
    o[1] = 1;
    o[2] = 5;
    o[3] = static_cast<uint8_t>(2 + 8 * n);
    for (uint32_t i = 0; i < n; ++i) {
      put32(o + 4 + 8 * i, t.ooo[i].start);
      put32(o + 8 + 8 * i, t.ooo[i].end);
    }
    opt = 4 + 8 * n;
  }
  if (len > seg_size(s) || len > TCP_SEG_MAX) return ERR_INVAL;
  uint32_t hl = 20 + opt;
  memcpy(tcp, &s->local.port, 2);
  memcpy(tcp + 2, &s->remote.port, 2);
  put32(tcp + 4, seq);
  put32(tcp + 8, (flags & F_ACK) ? t.rcv_nxt : 0);
  tcp[12] = static_cast<uint8_t>(hl / 4 << 4);
  tcp[13] = flags;
  uint16_t w = adv_window(s);
  put16(tcp + 14, w);
  tcp[16] = tcp[17] = tcp[18] = tcp[19] = 0;
  iop_ring_get(&s->tx, tx_off(s, seq), tcp + hl, len);
  uint32_t ps = iop_net_pseudo_sum(s->local.addr, s->remote.addr, PROTO_TCP, hl + len);
  put16(tcp + 16, iop_net_cksum(tcp, hl + len, ps));
  int32_t r = iop_net_ip4_output(PROTO_TCP, s->remote.addr, s->local.addr, pkt, hl + len, s->number);
  if (r == 0) {
    t.last_tx = now();
    if ((flags & F_ACK) && !(flags & F_FIN)) {
      t.t_ack.on = false;
      t.unacked_segs = 0;
    }
    t.adv_wnd = w;
    t.read_since_adv = 0;
  }
  return r;
}

// A reset for a segment that found no socket (or that a socket refuses without a record of it).
void reset_reply(uint32_t src, uint32_t dst, const uint8_t* seg, uint32_t data_len) {
  uint8_t flags = seg[13];
  if (flags & F_RST) return;
  uint8_t pkt[40];
  uint8_t* tcp = pkt + 20;
  memset(tcp, 0, 20);
  memcpy(tcp, seg + 2, 2);
  memcpy(tcp + 2, seg, 2);
  if (flags & F_ACK) {
    memcpy(tcp + 4, seg + 8, 4);
    tcp[13] = F_RST;
  } else {
    uint32_t ack = be32(seg + 4) + data_len + ((flags & F_SYN) ? 1 : 0) + ((flags & F_FIN) ? 1 : 0);
    put32(tcp + 8, ack);
    tcp[13] = F_RST | F_ACK;
  }
  tcp[12] = 5 << 4;
  put16(tcp + 16, iop_net_cksum(tcp, 20, iop_net_pseudo_sum(dst, src, PROTO_TCP, 20)));
  iop_net_ip4_output(PROTO_TCP, src, dst, pkt, 20, -1);
}

void close_marked(iop_sock_type* s, uint8_t mark) {
  s->tcb.flags |= mark;
  s->tcb.state = TCP_CLOSED;
  s->tcb.t_ack.on = s->tcb.t_send.on = s->tcb.t_retx.on = false;
}

// An acknowledgement that an attacker's blind segment provokes, limited per second.
void challenge_ack(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  if (now() - t.challenge_at >= 1000) {
    t.challenge_at = now();
    t.challenges = 0;
  }
  if (t.challenges++ < CHALLENGE_PER_S) tcp_send_ack(s);
}

void retx_arm(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  if (data_in_flight(s) == 0 && t.snd_nxt == t.snd_una) {
    switch (t.state) {
      case TCP_SYN_SENT:
      case TCP_SYN_RCVD: timer_arm(t.t_retx, now() + SYN_RETX_MS); break;
      case TCP_FIN_WAIT_1:
      case TCP_CLOSING:
      case TCP_LAST_ACK: timer_arm(t.t_retx, now() + FIN_RETX_MS); break;
      default: t.t_retx.on = false; break;
    }
    return;
  }
  if (t.wnd_closed && !t.t_retx.on) {
    timer_arm(t.t_retx, now() + (now() - t.wnd_closed_at) + RETX_BASE_MS);
  } else {
    timer_arm(t.t_retx, now() + (now() - t.last_tx) + RETX_BASE_MS);
  }
}

void send_arm(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  if (!t.queued && !((t.flags & TCB_FIN_PENDING) && !t.fin_sent)) {
    t.t_send.on = false;
    return;
  }
  if (t.wnd_closed) timer_arm(t.t_send, now() + (now() - t.wnd_closed_at) + RETX_BASE_MS);
  else if (t.push) timer_arm(t.t_send, now());
  else timer_arm(t.t_send, now() + SEND_DELAY_MS);
}

// Resends from the oldest unacknowledged sequence, at most limit bytes.
void retransmit(iop_sock_type* s, uint32_t limit) {
  iop_tcb_type& t = s->tcb;
  ++s->stats.retx;
  if (t.state == TCP_SYN_SENT) {
    seg_out(s, F_SYN, t.iss, 0);
    return;
  }
  if (t.state == TCP_SYN_RCVD) {
    seg_out(s, F_SYN | F_ACK, t.iss, 0);
    return;
  }
  uint32_t avail = data_in_flight(s);
  uint32_t n = avail < limit ? avail : limit;
  uint32_t ss = seg_size(s);
  if (n > ss) n = ss;
  uint8_t flags = F_ACK;
  if (t.fin_sent && n == avail) flags |= F_FIN | F_PSH;
  seg_out(s, flags, t.snd_una, n);
}

void peer_options(iop_sock_type* s, const uint8_t* o, uint32_t len, bool syn) {
  iop_tcb_type& t = s->tcb;
  for (uint32_t i = 0; i < len;) {
    uint8_t k = o[i];
    if (k == 0) break;
    if (k == 1) {
      ++i;
      continue;
    }
    if (i + 1 >= len) break;
    uint32_t l = o[i + 1];
    if (l < 2 || i + l > len) break;
    if (syn && k == 2 && l == 4) {
      uint16_t m = be16(o + i + 2);
      s->mss = static_cast<uint16_t>(m < TCP_MSS_MIN ? uint32_t{TCP_MSS_MIN} : m);
    } else if (syn && k == 3 && l == 3) {
      t.peer_shift = o[i + 2] > 14 ? 14 : o[i + 2];
      t.peer_offered_ws = true;
      t.flags |= TCB_WSCALE;
    } else if (syn && k == 4 && l == 2) {
      t.flags |= TCB_SACK;
    } else if (!syn && k == 5 && l >= 10 && (l - 2) % 8 == 0 && (t.flags & TCB_SACK)) {
      tcp_range b[TCP_PEER_SACK_MAX];
      uint32_t n = 0;
      for (uint32_t j = 0; j < (l - 2) / 8 && n < TCP_PEER_SACK_MAX; ++j) {
        tcp_range r{be32(o + i + 2 + 8 * j), be32(o + i + 6 + 8 * j)};
        if (!seq_lt(r.start, r.end) || seq_le(r.end, t.snd_una) || seq_lt(t.snd_nxt, r.end)) continue;
        b[n++] = r;
      }
      // Sorted and merged.
      for (uint32_t a = 1; a < n; ++a)
        for (uint32_t c = a; c > 0 && seq_lt(b[c].start, b[c - 1].start); --c) {
          tcp_range x = b[c];
          b[c] = b[c - 1];
          b[c - 1] = x;
        }
      t.sack_cnt = 0;
      for (uint32_t a = 0; a < n; ++a) {
        if (t.sack_cnt && seq_le(b[a].start, t.sack[t.sack_cnt - 1].end)) {
          if (seq_lt(t.sack[t.sack_cnt - 1].end, b[a].end)) t.sack[t.sack_cnt - 1].end = b[a].end;
        } else {
          t.sack[t.sack_cnt++] = b[a];
        }
      }
    }
    i += l;
  }
}

void set_peer_window(iop_sock_type* s, uint32_t raw) {
  iop_tcb_type& t = s->tcb;
  bool was_closed = t.wnd_closed;
  t.peer_wnd = raw;
  t.wnd_closed = raw == 0;
  if (t.wnd_closed && !was_closed) t.wnd_closed_at = now();
  if (was_closed && !t.wnd_closed && t.queued) {
    if (!t.push && raw < t.queued && raw < seg_size(s)) return;   // the retransmission timer sends
    send_arm(s);
  }
}

void send_queue(iop_sock_type* s, bool push, bool all);

void state_after_ack(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  if (t.snd_una != t.snd_nxt) return;
  switch (t.state) {
    case TCP_SYN_RCVD:
      t.state = TCP_ESTAB;
      if (t.queued || (t.flags & TCB_FIN_PENDING)) send_queue(s, t.push, false);
      break;
    case TCP_FIN_WAIT_1: t.state = TCP_FIN_WAIT_2; break;
    case TCP_CLOSING: t.state = TCP_TIME_WAIT; break;
    case TCP_LAST_ACK: close_marked(s, 0); break;
    default: break;
  }
}

// The acknowledgement of a segment: false when the segment is to be dropped.
bool ack_process(iop_sock_type* s, const uint8_t* seg, uint32_t data_len) {
  iop_tcb_type& t = s->tcb;
  uint32_t ack = be32(seg + 8);
  uint32_t seq = be32(seg + 4);
  if (seq_lt(t.snd_nxt, ack)) {
    if (t.state == TCP_SYN_RCVD) {
      reset_reply(s->remote.addr, s->local.addr, seg, data_len);
      close_marked(s, TCB_ABORTED);
      return false;
    }
    challenge_ack(s);
    return false;
  }
  uint32_t win = be16(seg + 14);
  if (seq_lt(t.wnd_upd_seq, seq) || (t.wnd_upd_seq == seq && seq_le(t.wnd_upd_ack, ack))) {
    t.wnd_upd_seq = seq;
    t.wnd_upd_ack = ack;
    set_peer_window(s, win << t.peer_shift);
  }
  if (seq_lt(t.snd_una, ack)) {
    uint32_t before = data_in_flight(s);
    t.snd_una = ack;
    uint32_t freed = before - data_in_flight(s);
    iop_ring_consume(&s->tx, freed);
    uint32_t space = t.snd_space + freed;
    t.snd_space = static_cast<uint16_t>(space > 0xFFFF ? 0xFFFF : space);
    t.dup_acks = 0;
    t.retx_run = 0;
    uint32_t k = 0;
    for (uint32_t i = 0; i < t.sack_cnt; ++i)
      if (seq_lt(ack, t.sack[i].end)) t.sack[k++] = t.sack[i];
    t.sack_cnt = static_cast<uint8_t>(k);
    t.t_retx.on = false;
    if (t.snd_una != t.snd_nxt) timer_arm(t.t_retx, now() + RETX_BASE_MS + 1400);
    retx_arm(s);
    state_after_ack(s);
    // Room in the peer's window goes to what waits at once.
    if (t.queued && (t.state == TCP_ESTAB || t.state == TCP_CLOSE_WAIT)) send_queue(s, t.push, false);
  } else if (ack == t.snd_una && data_len == 0 && data_in_flight(s) > 0) {
    ++t.dup_acks;
    if (t.sack_cnt) {
      if (now() - t.last_sack_retx >= SACK_RETX_GAP_MS) {
        t.last_sack_retx = now();
        retransmit(s, t.sack[0].start - t.snd_una);
      }
    } else if (t.dup_acks % 4 == 2) {
      retransmit(s, seg_size(s));
    }
  }
  return true;
}

void ooo_add(iop_tcb_type& t, uint32_t a, uint32_t b) {
  for (uint32_t i = 0; i < t.ooo_cnt; ++i) {
    tcp_range& r = t.ooo[i];
    if (seq_le(a, r.end) && seq_le(r.start, b)) {
      if (seq_lt(a, r.start)) r.start = a;
      if (seq_lt(r.end, b)) r.end = b;
      // Joins the ranges it now reaches.
      for (uint32_t j = 0; j < t.ooo_cnt;) {
        tcp_range& q = t.ooo[j];
        if (j != i && seq_le(q.start, r.end) && seq_le(r.start, q.end)) {
          if (seq_lt(q.start, r.start)) r.start = q.start;
          if (seq_lt(r.end, q.end)) r.end = q.end;
          t.ooo[j] = t.ooo[--t.ooo_cnt];
          if (i == t.ooo_cnt) i = j;
          j = 0;
          continue;
        }
        ++j;
      }
      return;
    }
  }
  if (t.ooo_cnt < TCP_OOO_MAX) t.ooo[t.ooo_cnt++] = {a, b};
}

bool ooo_holds(const iop_tcb_type& t, uint32_t a, uint32_t b) {
  for (uint32_t i = 0; i < t.ooo_cnt; ++i)
    if (seq_le(t.ooo[i].start, a) && seq_le(b, t.ooo[i].end)) return true;
  return false;
}

void ack_delay(iop_sock_type* s, uint32_t ms) {
  if (ms == 0) tcp_send_ack(s);
  else timer_arm(s->tcb.t_ack, now() + ms);
}

void data_process(iop_sock_type* s, uint32_t seq, const uint8_t* data, uint32_t len, bool fin) {
  iop_tcb_type& t = s->tcb;
  if (len && (!(t.state == TCP_ESTAB || t.state == TCP_FIN_WAIT_1 || t.state == TCP_FIN_WAIT_2) ||
              (s->shut & IOP_SK_SHUT_RD))) {
    seg_out(s, F_RST | F_ACK, t.snd_nxt, 0);
    close_marked(s, TCB_ABORTED);
    return;
  }
  // Bytes before the next receive sequence or beyond the window are cut off.
  if (seq_lt(seq, t.rcv_nxt)) {
    uint32_t cut = t.rcv_nxt - seq;
    if (cut >= len) {
      data += len;
      len = 0;
      seq = t.rcv_nxt;
    } else {
      data += cut;
      len -= cut;
      seq = t.rcv_nxt;
    }
  }
  uint32_t room = rx_free(s);
  uint32_t off = seq - t.rcv_nxt;
  if (off >= room) len = 0;
  else if (len > room - off) {
    len = room - off;
    fin = false;
  }
  bool held_before = t.ooo_cnt != 0;
  if (len) {
    bool inside = ooo_holds(t, seq, seq + len);
    iop_ring_put(&s->rx, rx_off(s, seq), data, len);
    s->stats.bytes_rx += len;
    if (seq == t.rcv_nxt) {
      t.rcv_nxt += len;
      for (bool joined = true; joined;) {
        joined = false;
        for (uint32_t i = 0; i < t.ooo_cnt; ++i)
          if (seq_le(t.ooo[i].start, t.rcv_nxt)) {
            if (seq_lt(t.rcv_nxt, t.ooo[i].end)) t.rcv_nxt = t.ooo[i].end;
            t.ooo[i] = t.ooo[--t.ooo_cnt];
            joined = true;
            break;
          }
      }
    } else {
      ooo_add(t, seq, seq + len);
    }
    t.rcv_wnd = adv_window(s);
    ++t.unacked_segs;
    if (inside) ack_delay(s, ACK_HELD_MS);
    else if (t.ooo_cnt || held_before) ack_delay(s, 0);
    else if (t.unacked_segs == 1) ack_delay(s, ACK_FIRST_MS);
    else if (t.unacked_segs == 2) ack_delay(s, ACK_SECOND_MS);
    else if (t.unacked_segs <= 4) ack_delay(s, ACK_THIRD_MS);
    else ack_delay(s, 0);
  }
  if (fin && seq + len == t.rcv_nxt && !t.fin_rcvd) {
    ++t.rcv_nxt;
    t.fin_rcvd = true;
    switch (t.state) {
      case TCP_FIN_WAIT_1: t.state = TCP_CLOSING; break;
      case TCP_FIN_WAIT_2: t.state = TCP_TIME_WAIT; break;
      case TCP_ESTAB: t.state = TCP_CLOSE_WAIT; break;
      default: break;
    }
    ack_delay(s, 0);
  }
}

// The socket a segment belongs to: exact match, else the best wildcard match.
uint32_t g_last_found;

iop_sock_type* find_socket(uint32_t src, uint32_t dst, uint16_t sport_n, uint16_t dport_n) {
  for (uint32_t i = 0; i < IOP_SK_CNT; ++i) {
    iop_sock_type& s = iop_sock[i];
    if (s.in_use && s.tcb.state != TCP_CLOSED && s.local.port == dport_n && s.remote.port == sport_n &&
        s.local.addr == dst && s.remote.addr == src)
      return &s;
  }
  iop_sock_type* best = nullptr;
  int best_score = -1;
  for (uint32_t k = 1; k <= IOP_SK_CNT; ++k) {
    uint32_t i = (g_last_found + k) % IOP_SK_CNT;
    iop_sock_type& s = iop_sock[i];
    if (!s.in_use || s.tcb.state != TCP_LISTEN) continue;
    if (s.local.port != dport_n) continue;
    int score = 1;
    if (s.local.addr) {
      if (s.local.addr != dst) continue;
      ++score;
    }
    if (s.remote.port) {
      if (s.remote.port != sport_n) continue;
      ++score;
    }
    if (s.remote.addr) {
      if (s.remote.addr != src) continue;
      ++score;
    }
    if (score > best_score) {
      best = &s;
      best_score = score;
    }
  }
  if (best) g_last_found = best->number;
  return best;
}

void tcp_segment(iop_sock_type* s, uint32_t src, uint32_t dst, uint8_t* seg, uint32_t hl, uint32_t data_len) {
  iop_tcb_type& t = s->tcb;
  uint8_t flags = seg[13];
  uint32_t seq = be32(seg + 4);
  uint32_t ack = be32(seg + 8);
  const uint8_t* data = seg + hl;
  ++s->stats.seg_rx;
  switch (t.state) {
    case TCP_LISTEN: {
      if (flags & F_RST) return;
      if (flags & F_ACK) {
        reset_reply(src, dst, seg, data_len);
        return;
      }
      if (!(flags & F_SYN)) return;
      memcpy(&s->remote.port, seg, 2);
      s->remote.addr = src;
      s->local.addr = dst;
      t.irs = seq;
      t.rcv_nxt = seq + 1;
      t.rd_seq = seq + 1;
      t.iss = tcp_isn(s);
      t.snd_una = t.iss;
      t.snd_nxt = t.iss + 1;
      t.wnd_upd_seq = seq;
      t.wnd_upd_ack = t.iss;
      t.state = TCP_SYN_RCVD;
      peer_options(s, seg + 20, hl - 20, true);
      t.peer_wnd = be16(seg + 14);
      seg_out(s, F_SYN | F_ACK, t.iss, 0);
      retx_arm(s);
      return;
    }
    case TCP_SYN_SENT: {
      if ((flags & F_ACK) && ack != t.iss + 1) {
        if (!(flags & F_RST)) reset_reply(src, dst, seg, data_len);
        return;
      }
      if (flags & F_ACK) {
        if (flags & F_RST) {
          close_marked(s, TCB_RESET);
          return;
        }
        if (flags & F_SYN) {
          t.irs = seq;
          t.rcv_nxt = seq + 1;
          t.rd_seq = seq + 1;
          t.snd_una = ack;
          t.wnd_upd_seq = seq;
          t.wnd_upd_ack = ack;
          t.state = TCP_ESTAB;
          // Scaling holds only when both sides offered it: this unit's SYN did not.
          peer_options(s, seg + 20, hl - 20, true);
          t.flags &= static_cast<uint8_t>(~TCB_WSCALE);
          t.peer_shift = 0;
          set_peer_window(s, be16(seg + 14));
          t.t_retx.on = false;
          t.retx_run = 0;
          uint32_t before = t.snd_nxt;
          tcp_output(s, t.push);
          if (t.snd_nxt == before) tcp_send_ack(s);
          return;
        }
        if (++t.bad_acks >= 5) {
          t.bad_acks = 0;
          reset_reply(src, dst, seg, data_len);
        }
        return;
      }
      if ((flags & F_SYN) && !(flags & F_RST)) {
        t.irs = seq;
        t.rcv_nxt = seq + 1;
        t.rd_seq = seq + 1;
        t.state = TCP_SYN_RCVD;
        peer_options(s, seg + 20, hl - 20, true);
        seg_out(s, F_SYN | F_ACK, t.iss, 0);
      }
      return;
    }
    default: break;
  }
  // Synchronised states: acceptability against the receive window.
  uint32_t wnd = rx_free(s);
  uint32_t seg_len = data_len + ((flags & F_SYN) ? 1 : 0) + ((flags & F_FIN) ? 1 : 0);
  bool ok;
  if (seg_len == 0) ok = wnd == 0 ? seq == t.rcv_nxt : (seq_le(t.rcv_nxt, seq) && seq_lt(seq, t.rcv_nxt + wnd));
  else ok = wnd != 0 && ((seq_le(t.rcv_nxt, seq) && seq_lt(seq, t.rcv_nxt + wnd)) ||
                         (seq_le(t.rcv_nxt, seq + seg_len - 1) && seq_lt(seq + seg_len - 1, t.rcv_nxt + wnd)));
  if (wnd == 0 && seq == t.rcv_nxt) ok = true;   // a probe or an acknowledgement at the edge
  if (flags & F_RST) {
    if (seq == t.rcv_nxt) {
      if (t.state == TCP_SYN_RCVD && (t.flags & TCB_PASSIVE)) {
        tcp_passive_open(s);
        return;
      }
      close_marked(s, TCB_RESET);
    } else if (ok) {
      challenge_ack(s);   // a reset inside the window but not at its edge may be blind
    }
    return;
  }
  if (!ok) {
    ack_delay(s, t.state >= TCP_FIN_WAIT_1 && t.state != TCP_CLOSE_WAIT ? 0u : uint32_t{ACK_BAD_SEG_MS});
    return;
  }
  if (flags & F_SYN) {
    if (t.state == TCP_SYN_RCVD && seq == t.irs) {
      seg_out(s, F_SYN | F_ACK, t.iss, 0);   // the peer resent its SYN
      return;
    }
    challenge_ack(s);
    return;
  }
  if (!(flags & F_ACK)) return;
  if (!ack_process(s, seg, data_len)) return;
  if (t.state == TCP_CLOSED) return;
  data_process(s, seq, data, data_len, flags & F_FIN);
}

}  // namespace

extern "C" uint32_t tcp_isn(const iop_sock_type* s) {
  key_init();
  uint8_t m[12];
  memcpy(m, &s->local.addr, 4);
  memcpy(m + 4, &s->remote.addr, 4);
  memcpy(m + 8, &s->local.port, 2);
  memcpy(m + 10, &s->remote.port, 2);
  // The clock advances by 250 per millisecond, as one of 4 microseconds.
  return static_cast<uint32_t>(siphash12(m)) + now() * 250u;
}

extern "C" int32_t iop_tcp_input(const iop_net_iface_type* ifc, const uint8_t* ip, uint32_t hl, uint8_t* seg,
                                 uint32_t seg_len) {
  (void)ifc;
  (void)hl;
  if (seg_len < 20) return ERR_INVAL;
  uint32_t off = (seg[12] >> 4) * 4u;
  if (off < 20 || off > seg_len) return ERR_INVAL;
  uint32_t src, dst;
  memcpy(&src, ip + 12, 4);
  memcpy(&dst, ip + 16, 4);
  if (iop_net_cksum(seg, seg_len, iop_net_pseudo_sum(src, dst, PROTO_TCP, seg_len)) != 0) return ERR_INTEGRITY;
  uint16_t sport, dport;
  memcpy(&sport, seg, 2);
  memcpy(&dport, seg + 2, 2);
  iop_sock_type* s = find_socket(src, dst, sport, dport);
  if (!s) {
    reset_reply(src, dst, seg, seg_len - off);
    return ERR_BAD_FUNC_PARM;
  }
  bool held = false;
  if (!iop_sock_lock(s, 10000, &held)) return ERR_LOCK_FAILED;
  tcp_segment(s, src, dst, seg, off, seg_len - off);
  iop_sock_status_update(s);
  iop_sock_unlock(s, held);
  return 0;
}

// ---- calls on a locked socket ----

extern "C" void tcp_tcb_init(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  t = iop_tcb_type{};
  t.state = TCP_CLOSED;
  t.rcv_wnd = static_cast<uint16_t>(s->rx.size > 0xFFFF ? 0xFFFF : s->rx.size);
  t.snd_space = static_cast<uint16_t>(s->tx.size > 0xFFFF ? 0xFFFF : s->tx.size);
  s->mss = TCP_MSS_MIN;
  iop_ring_restart(&s->rx, 0);
  iop_ring_restart(&s->tx, 0);
}

extern "C" int32_t tcp_active_open(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  if (t.state != TCP_CLOSED) return ERR_SOCK_INVALID_ST;
  tcp_tcb_init(s);
  t.iss = tcp_isn(s);
  t.snd_una = t.iss;
  t.snd_nxt = t.iss + 1;
  t.state = TCP_SYN_SENT;
  seg_out(s, F_SYN, t.iss, 0);
  retx_arm(s);
  return 0;
}

extern "C" void tcp_passive_open(iop_sock_type* s) {
  tcp_tcb_init(s);
  s->tcb.flags |= TCB_PASSIVE;
  s->tcb.state = TCP_LISTEN;
  iop_sock_restore_addrs(s);
}

extern "C" void tcp_send_ack(iop_sock_type* s) { seg_out(s, F_ACK, s->tcb.snd_nxt, 0); }

extern "C" void tcp_output(iop_sock_type* s, bool push) { send_queue(s, push, false); }

namespace {

// Sends what the queue and the peer window allow; without push or all only whole segments.
void send_queue(iop_sock_type* s, bool push, bool all) {
  iop_tcb_type& t = s->tcb;
  if (!(t.state == TCP_ESTAB || t.state == TCP_CLOSE_WAIT)) return;
  t.push = t.push || push;
  uint32_t ss = seg_size(s);
  for (;;) {
    uint32_t n = t.queued;
    uint32_t w = peer_window_left(s);
    if (n > w) n = w;
    if (n > ss) n = ss;
    if (n == 0) break;
    bool last = n == t.queued;
    if (n < ss && !t.push && !all && !((t.flags & TCB_FIN_PENDING) && last)) break;   // whole segments only
    bool fin = last && (t.flags & TCB_FIN_PENDING);
    uint8_t flags = F_ACK;
    if (last && t.push) flags |= F_PSH;
    if (fin) flags |= F_FIN;
    if (seg_out(s, flags, t.snd_nxt, n) != 0) break;
    t.snd_nxt += n;
    t.queued = static_cast<uint16_t>(t.queued - n);
    if (fin) {
      t.fin_sent = true;
      t.fin_seq = t.snd_nxt;
      ++t.snd_nxt;
    }
  }
  if (!t.queued) t.push = false;
  if (!t.queued && (t.flags & TCB_FIN_PENDING) && !t.fin_sent) {
    if (seg_out(s, F_ACK | F_FIN, t.snd_nxt, 0) == 0) {
      t.fin_sent = true;
      t.fin_seq = t.snd_nxt;
      ++t.snd_nxt;
    }
  }
  if (t.fin_sent) {
    if (t.state == TCP_ESTAB) t.state = TCP_FIN_WAIT_1;
    else if (t.state == TCP_CLOSE_WAIT) t.state = TCP_LAST_ACK;
  }
  retx_arm(s);
  send_arm(s);
}

}  // namespace

extern "C" void tcp_after_read(iop_sock_type* s, uint32_t n) {
  iop_tcb_type& t = s->tcb;
  t.rd_seq += n;
  iop_ring_consume(&s->rx, n);
  t.read_since_adv += n;
  uint16_t before = t.adv_wnd;
  t.rcv_wnd = adv_window(s);
  if (t.state == TCP_TIME_WAIT || t.state == TCP_CLOSED || t.state == TCP_LISTEN) return;
  uint32_t unread = iop_sock_unread(s);
  if ((before < s->mss && t.rcv_wnd >= s->mss) || t.read_since_adv >= (t.rcv_wnd + unread) / 2) tcp_send_ack(s);
  else ack_delay(s, ACK_FIRST_MS);
}

extern "C" int32_t tcp_shutdown(iop_sock_type* s, uint16_t flags) {
  iop_tcb_type& t = s->tcb;
  s->shut |= flags;
  switch (t.state) {
    case TCP_CLOSED: return ERR_SOCK_CLOSED;
    case TCP_LISTEN:
      if (!(flags & IOP_SK_SHUT_WR)) return ERR_CONN_NOT_ESTAB;
      close_marked(s, 0);
      return 0;
    case TCP_SYN_SENT: close_marked(s, 0); return 0;
    case TCP_TIME_WAIT:
    case TCP_LAST_ACK: return ERR_CONN_CLOSING;
    default: break;
  }
  if ((flags & IOP_SK_SHUT_RD) && iop_sock_unread(s)) {
    seg_out(s, F_RST | F_ACK, t.snd_nxt, 0);
    close_marked(s, TCB_ABORTED);
    return ERR_CONN_ABORT;
  }
  if ((flags & IOP_SK_SHUT_WR) && (t.state == TCP_SYN_RCVD || t.state == TCP_ESTAB || t.state == TCP_CLOSE_WAIT)) {
    t.flags |= TCB_FIN_PENDING;
    if (t.state != TCP_SYN_RCVD) tcp_output(s, true);
  }
  return 0;
}

extern "C" int32_t tcp_abort(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  bool held = t.queued || data_in_flight(s) || iop_sock_unread(s);
  uint8_t st = t.state;
  if ((st >= TCP_SYN_RCVD && st <= TCP_FIN_WAIT_2) || st == TCP_CLOSE_WAIT) {
    seg_out(s, F_RST | F_ACK, t.snd_nxt, 0);
    t.flags |= TCB_ABORTED;
  }
  close_marked(s, 0);
  if (held) return ERR_CONN_ABORT;
  if (st == TCP_CLOSED) return ERR_SOCK_CLOSED;
  if (st == TCP_LISTEN) return ERR_CONN_NOT_ESTAB;
  return 0;
}

extern "C" void tcp_timers(iop_sock_type* s) {
  iop_tcb_type& t = s->tcb;
  auto due = [](const tcp_timer& x) { return x.on && seq_le(x.due, now()); };
  if (due(t.t_send)) {
    t.t_send.on = false;
    if (peer_window_left(s) > 0) send_queue(s, t.push, true);
    else if (t.queued) seg_out(s, F_ACK, t.snd_nxt - 1, 0);   // a window probe
    send_arm(s);
  }
  if (due(t.t_ack)) {
    t.t_ack.on = false;
    uint32_t before = t.snd_nxt;
    tcp_output(s, t.push);
    if (t.snd_nxt == before) tcp_send_ack(s);
  }
  if (due(t.t_retx)) {
    t.t_retx.on = false;
    if (++t.retx_run > RETX_RUN_MAX) {
      // The peer is gone: the connection and what it holds are given up.
      if (t.state != TCP_SYN_SENT) seg_out(s, F_RST | F_ACK, t.snd_nxt, 0);
      close_marked(s, TCB_ABORTED);
      return;
    }
    if (t.snd_nxt != t.snd_una) retransmit(s, seg_size(s));
    retx_arm(s);
  }
}

extern "C" int32_t tcp_next_due(const iop_sock_type* s, uint32_t* due) {
  const iop_tcb_type& t = s->tcb;
  bool any = false;
  uint32_t d = 0;
  for (const tcp_timer* x : {&t.t_ack, &t.t_send, &t.t_retx})
    if (x->on && (!any || seq_lt(x->due, d))) {
      d = x->due;
      any = true;
    }
  *due = d;
  return any ? 0 : -1;
}

extern "C" uint32_t tcp_unacked(const iop_sock_type* s) {
  const iop_tcb_type& t = s->tcb;
  uint32_t n = t.snd_nxt - t.snd_una;
  if (n && t.state != TCP_ESTAB && t.state != TCP_CLOSE_WAIT) --n;
  return n;
}
