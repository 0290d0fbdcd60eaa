// The packet layer of the high-speed data bus: a frame is a run of packets, each behind an
// 8-byte header; received packets are accepted by the packet table's rules and stored in the
// process's packet store, this display's periodic packets go out on their periods and its event
// packets on demand, and periodic packets that stop arriving are marked stale.
#include "iop_hsdb.h"

#include <sys/mman.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_hsdb";

// These numbers are passed on as the line of a report and name the report site. They do not follow
// the position of the call in the source, and two sites may share one.
enum : uint32_t {
  LINE_CLR = 1089,
  LINE_GET_VAR_ROW = 1148,
  LINE_GET_SIZE = 1201,
  LINE_GET_NO_ROW = 1208,
  LINE_FRESH_NO_ROW = 1302,
  LINE_TIME_NO_ROW = 1348,
  LINE_GET_VAR_FIXED = 1409,
  LINE_GET_VAR_SIZE = 1459,
  LINE_GET_VAR_NO_ROW = 1466,
  LINE_PRIO_COL = 1507,
  LINE_SRC_NOT_DST = 1558,
  LINE_NO_PRIO = 1584,
  LINE_TX_TOO_BIG = 1836,
  LINE_RX_SHORT = 1978,
  LINE_RX_Q_FULL = 1990,
  LINE_RX_TOO_BIG = 2126,
  LINE_PUT_VAR_ROW = 2410,
  LINE_PUT_NO_ROW = 2525,
  LINE_PUT_SIZE = 2540,
  LINE_PUT_VAR_FIXED = 2676,
  LINE_PUT_VAR_NO_ROW = 2790,
  LINE_PUT_VAR_SIZE = 2804,
  LINE_GET_HSDB_NO_ROW = 2870,
  LINE_SEND_PRDC = 2955,
  LINE_SEND_TOO_BIG = 3003,
  LINE_DATA_PRDC = 3235,
  LINE_DATA_TOO_BIG = 3269,
  LINE_PUT_NO_ROOM = 3856,
};

// Formats into a fixed buffer on the stack, so text beyond HSDB_TEXT_MAX is cut off. Without a
// format the report carries a null text.
void report(uint32_t line, uint32_t sev, const char* fmt = nullptr, ...) {
  char text[HSDB_TEXT_MAX];
  if (fmt) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
  }
  UTL_rpt_err(SRC, line, sev, fmt ? text : nullptr);
}

// Guards the packet states and data of the store. Handlers are called with it released, so that a
// handler can use the puts, gets and sends, which take it themselves.
void lock(const hsdb_ctx* c) { tsk_usr_reserve_smphr(c->smphr, -1); }
void unlock(const hsdb_ctx* c) { tsk_usr_release_smphr(c->smphr); }

// True when t1 is not later than t2 on the wrapping millisecond timer.
bool not_later(uint32_t t1, uint32_t t2) { return static_cast<int32_t>(t1 - t2) <= 0; }

// A stored value within half its time-out (the window in which the producer priority counts).
bool fresh_half(const hsdb_ctx* c, const pkt_info& r, const pkt_sts& s, uint32_t now) {
  // A time of 0 means that nothing was stored yet. With time 1000, time-out 400 and tolerance 12
  // the value counts up to 1212, and fresh_full accepts it up to 1412.
  return s.time != 0 && not_later(now, s.time + r.timeout / 2 + c->tol);
}
// A stored value within its whole time-out.
bool fresh_full(const hsdb_ctx* c, const pkt_info& r, const pkt_sts& s, uint32_t now) {
  return s.time != 0 && not_later(now, s.time + r.timeout + c->tol);
}

// The producer rule: a fresh valid value from a better producer stays, a producer replaces its
// own value, a valid value replaces an invalid one.
bool prio_admits(bool v_valid, uint8_t p, uint8_t vs, uint8_t ps) {
  // A lower number is a better producer. Against a valid stored value of priority 1, a valid value
  // of priority 0 or 1 is admitted and one of 2 is refused; an invalid value is admitted from
  // priority 1 only, so another producer's failure cannot wipe out a good value.
  if (v_valid) return vs != 1 || p <= ps;
  return (vs == 1 && p == ps) || (vs != 1 && p <= ps);
}

// Handler number 0, a number beyond the table and an empty table entry all do nothing, so a row
// may leave out its handlers.
void call(hsdb_ctx* c, uint32_t no, uint16_t id) {
  if (no && no < c->hndlr_cnt && c->hndlrs[no]) c->hndlrs[no](id, c);
}

// Queue entries and bus requests carry 32-bit addresses. The frame buffers and the data area must
// therefore lie below 4 GiB, or ptr_of would yield a different address.
uint32_t addr_of(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
uint8_t* ptr_of(uint32_t a) { return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(a)); }

// The host bits are added to each destination and the own unit is taken out: destination 0x3 with
// own unit 0x1 becomes 0xC00002.
uint32_t eff_dst(const hsdb_ctx* c, uint32_t dst) { return (dst | HSDB_HOST_BITS) & ~c->own; }

// Writes one packet (header and data) at buf; the bytes written.
uint32_t put_pkt(uint8_t* buf, uint16_t id, uint16_t size, uint8_t valid, uint8_t prio, const void* data) {
  hsdb_pkt_hdr h{};
  h.pkt_id = id;
  h.size = size;
  h.valid = valid;
  h.prio = prio;
  utl_put_le16(buf, h.pkt_id);
  utl_put_le16(buf + 2, h.size);
  buf[4] = h.valid;
  buf[5] = h.prio;
  buf[6] = h.rsvd[0];
  buf[7] = h.rsvd[1];
  // With size 0 the data pointer is not touched. The returned length includes the header, so 20
  // data bytes advance the frame by 28.
  if (size) memmove(buf + sizeof h, data, size);
  return sizeof h + size;
}

// Sends the pending queued packets, one frame per effective destination.
void flush(hsdb_ctx* c, uint32_t j) {
  // The queue entries point into the store, so the lock is held until their bytes have been copied
  // and the frame handed over.
  lock(c);
  for (uint32_t e = 0; e < j; ++e) {
    if (c->queue[e].state) continue;
    uint32_t dst = eff_dst(c, c->queue[e].dst);
    uint32_t w = 0;
    // Starts at e itself and gathers the later packets with the same effective destination.
    // Destinations A, B, A give one frame with entries 0 and 2, then one with entry 1; the state
    // mark keeps entry 2 from being sent again.
    for (uint32_t k = e; k < j; ++k) {
      hsdb_q_entry& q = c->queue[k];
      if (q.state || eff_dst(c, q.dst) != dst) continue;
      w += put_pkt(c->tx_buf + w, q.pkt_id, q.size, q.valid, q.prio, ptr_of(q.data));
      q.state = 1;
    }
    HWM_hsdb_put_type x{dst, addr_of(c->tx_buf), c->pipe, 1, static_cast<uint16_t>(w)};
    // The gathered packets stay marked as sent whatever the result, so a frame that finds no room
    // is not tried again from this queue.
    if (HWM_pvg_hsdb_put(&x) == HWM_HSDB_ERR_NO_ROOM) report(LINE_PUT_NO_ROOM, 0);
  }
  unlock(c);
}

// Checks one received packet against its row; the row, or HSDB_NO_ROW when it is refused.
uint16_t accept(hsdb_ctx* c, const hsdb_pkt_hdr& h, uint32_t src, uint32_t now) {
  uint16_t row = iop_hsdb_lut(c, h.pkt_id);
  if (row == HSDB_NO_ROW) return HSDB_NO_ROW;
  const pkt_info& r = c->tbl[row];
  // A variable-size packet may be shorter than its row allows, a fixed one must match exactly.
  // This bounds the later copy into the row's data area.
  if (r.var_size ? h.size > r.size : h.size != r.size) return HSDB_NO_ROW;
  if (c->enabled[row] != 1) return HSDB_NO_ROW;
  // Every source bit must belong to the row's producers, unless the frame comes from host bits
  // alone or demo mode is set. With a source mask of 0x3, source 0x4 is refused.
  bool src_ok = (src & ~r.src_mask) == 0 || (src & ~HSDB_HOST_BITS) == 0 || (c->mode_mask & HSDB_DEMO);
  if (!src_ok || !(r.dst_mask & c->own) || !(r.modes & c->mode_mask)) return HSDB_NO_ROW;
  const pkt_sts& s = c->sts[row];
  // Only a periodic packet has to pass the producer rule, and only while the stored value is
  // within half its time-out. After that any listed producer can take over. An event packet
  // replaces the stored value regardless of priority.
  if (r.period && fresh_half(c, r, s, now) && !prio_admits(h.valid == 1, h.prio, s.valid, s.prio)) return HSDB_NO_ROW;
  return row;
}

// Walks one frame into the queue; the number of accepted packets, or -1 when the frame is dropped.
int32_t walk_frame(hsdb_ctx* c, uint32_t len, uint32_t src, uint32_t now) {
  // Signed, so that a packet running past the end of the frame shows as a negative remainder. With
  // 20 bytes, a first packet of 4 data bytes takes 12 and leaves 8: an empty second packet fits
  // exactly, one with a single data byte gives -1.
  int32_t rem = static_cast<int32_t>(len);
  uint32_t at = 0, j = 0;
  while (rem > 0) {
    const uint8_t* p = c->tx_buf + at;
    hsdb_pkt_hdr h{};
    // The id and size are read only where the remaining bytes cover them. With fewer than 8 bytes
    // left the remainder goes negative below, before the valid and priority bytes are read.
    h.pkt_id = rem >= 2 ? utl_get_le16(p) : 0;
    h.size = rem >= 4 ? utl_get_le16(p + 2) : 0;
    rem -= h.size + static_cast<int32_t>(sizeof h);
    if (rem < 0) {
      report(LINE_RX_SHORT, 0, "error with pkt id %d rxsz=%d pipe=%d", h.pkt_id, static_cast<int>(len), c->pipe);
      // Drops the whole frame. Packets already queued from it are not stored, because the caller
      // stores only for a positive count.
      return -1;
    }
    h.valid = p[4];
    h.prio = p[5];
    // Acceptance is judged before anything of this frame is stored, so two packets with the same
    // id are both measured against the state from before the frame.
    if (accept(c, h, src, now) != HSDB_NO_ROW) {
      if (j == HSDB_Q_LEN) {
        report(LINE_RX_Q_FULL, 0, "q full pkt id %d rxsz=%d pipe=%d", h.pkt_id, static_cast<int>(len), c->pipe);
        return -1;
      }
      hsdb_q_entry& q = c->queue[j++];
      q = {};
      q.valid = h.valid;
      q.prio = h.prio;
      q.pkt_id = h.pkt_id;
      q.size = h.size;
      // The data is not copied here. The receive buffer must stay unchanged until store_frame has
      // moved the bytes into the store.
      q.data = addr_of(p + sizeof h);
      q.src = src;
    }
    at += sizeof h + h.size;
  }
  return static_cast<int32_t>(j);
}

// Stores the accepted packets of a frame in frame order.
void store_frame(hsdb_ctx* c, uint32_t j, uint32_t now) {
  lock(c);
  for (uint32_t i = 0; i < j; ++i) {
    const hsdb_q_entry& q = c->queue[i];
    uint16_t row = iop_hsdb_lut(c, q.pkt_id);
    const pkt_info& r = c->tbl[row];
    pkt_sts& s = c->sts[row];
    // The size was checked against the row in accept, and the row lookup succeeded there too, so
    // neither is tested again.
    memcpy(c->data + r.ofst, ptr_of(q.data), q.size);
    s.size = q.size;
    s.valid = q.valid;
    s.src = q.src;
    s.prio = q.prio;
    s.time = now;
    s.stale = 0;
    // An event handler runs straight after its own packet is stored, before a later packet of the
    // same id in this frame can overwrite the value. The lock is released around the call.
    if (!r.period && r.rx_hndlr && !(s.hflags & HSDB_NO_RX)) {
      unlock(c);
      call(c, r.rx_hndlr, q.pkt_id);
      lock(c);
    }
  }
  unlock(c);
  // Periodic handlers wait for the whole frame, so they see all its values together. If an id
  // occurs twice, its handler runs twice.
  for (uint32_t i = 0; i < j; ++i) {
    uint16_t row = iop_hsdb_lut(c, c->queue[i].pkt_id);
    const pkt_info& r = c->tbl[row];
    if (r.period && !(c->sts[row].hflags & HSDB_NO_RX)) call(c, r.rx_hndlr, c->queue[i].pkt_id);
  }
}

// The common part of the two puts, after their checks.
void put_value(hsdb_ctx* c, uint16_t id, uint16_t row, uint32_t size, bool v_valid, uint8_t valid, const void* data,
               uint32_t time) {
  const pkt_info& r = c->tbl[row];
  pkt_sts& s = c->sts[row];
  uint32_t now = tsk_usr_get_timer();
  uint8_t own_p = iop_hsdb_own_prio(c, row);
  if (r.period) {
    // With time 1000, time-out 400 and tolerance 12, a put at 1412 is still taken and one at 1413
    // is dropped without a report.
    if (static_cast<int32_t>(time + r.timeout + c->tol - now) < 0) return;   // produced too long ago
    // The own priority stands for this value, so a fresh valid value from a better producer is
    // kept and the put has no effect.
    if (fresh_half(c, r, s, now) && !prio_admits(v_valid, own_p, s.valid, s.prio)) return;
  }
  lock(c);
  s.valid = valid;
  // The time given by the producer is stored, not the time of the put, so the value ages from when
  // it was made.
  s.time = time;
  s.prio = own_p;
  s.stale = 0;
  // Tells iop_hsdb_tx_prdc that there is a new value; it is cleared there once the value has been
  // dealt with. The own unit as source matters as well, because only values from this display are
  // queued.
  s.tx_pend = 1;
  s.src = c->own;
  if (r.flags & PKT_FLG_TX_NEXT) s.prdc_time = 0;
  s.size = static_cast<uint16_t>(size);
  if (size) memcpy(c->data + r.ofst, data, size);
  // The suppression bits are copied under the lock and the handler is called after its release.
  uint8_t hf = s.hflags;
  unlock(c);
  if (!(hf & HSDB_NO_PUT)) call(c, r.put_hndlr, id);
}

// The checks that send-now and send-data share; the destination, or 0 when nothing goes out.
uint32_t send_dst(hsdb_ctx* c, uint16_t row, uint32_t dst) {
  const pkt_info& r = c->tbl[row];
  if (c->enabled[row] != 1 || !(r.src_mask & c->own) || !(r.modes & c->mode_mask)) return 0;
  // Keeps the requested units that the row allows, plus host bits, without the own unit: request
  // 0x7, row mask 0x6 and own 0x2 leave 0x4.
  return dst & (r.dst_mask | HSDB_HOST_BITS) & ~c->own;
}

}  // namespace

extern "C" uint8_t iop_hsdb_prio_col_of(uint32_t unit) {
  switch (unit) {
    case 4: return 1;
    case 2: return 2;
    default: return 0;
  }
}

// 11 is 8 + 2 + 1, so mode 8 also activates the packets of modes 1 and 2. Any other mode value
// serves as its own mask.
extern "C" uint8_t iop_hsdb_mode_mask_of(uint8_t sys_mode) { return sys_mode == 8 ? 11 : sys_mode; }

extern "C" uint8_t iop_hsdb_own_prio(const hsdb_ctx* c, uint16_t row) {
  // The table is flat, one group of columns per row: row 5 with 3 columns and column 1 is entry
  // 16. The row must come from a successful lookup, as it is not checked here.
  return c->prio_tbl[static_cast<uint32_t>(row) * c->prio_cols + c->prio_col];
}

// Both the id and the row found are checked, so a result other than HSDB_NO_ROW can index the row,
// state and enabled tables directly.
extern "C" uint16_t iop_hsdb_lut(hsdb_ctx* c, uint32_t pkt_id) {
  if (pkt_id >= c->id_cnt) return HSDB_NO_ROW;
  uint16_t row = c->id_tbl[pkt_id];
  return row < c->row_cnt ? row : static_cast<uint16_t>(HSDB_NO_ROW);
}

// Takes frames until the bus service has no more, and stamps all of them with the one time read at
// the start. The frame buffer and the queue are shared with iop_hsdb_tx_prdc, so the two must not
// overlap on one context.
extern "C" void iop_hsdb_rx(hsdb_ctx* c) {
  uint32_t now = tsk_usr_get_timer();
  for (;;) {
    HWM_hsdb_get_type x{0, addr_of(c->tx_buf), c->pipe, 0, 0};
    int32_t r = HWM_pvg_hsdb_get(&x, c->tx_buf_size);
    if (r == HWM_HSDB_ERR_TOO_BIG) {
      report(LINE_RX_TOO_BIG, 0);
      return;
    }
    if (r <= 0) return;
    int32_t j = walk_frame(c, x.len, x.src, now);
    // An empty or dropped frame stores nothing, and the loop goes on with the next one.
    if (j > 0) store_frame(c, static_cast<uint32_t>(j), now);
  }
}

extern "C" void iop_hsdb_tx_prdc(hsdb_ctx* c) {
  uint32_t online = HWM_pvg_hsdb_get_lrus_online();
  uint32_t now = tsk_usr_get_timer();
  uint32_t j = 0, sum = 0;
  for (uint32_t i = 0; i < c->tx_cnt; ++i) {
    uint16_t id = c->tx_list[i];
    uint16_t row = iop_hsdb_lut(c, id);
    if (row == HSDB_NO_ROW) continue;
    const pkt_info& r = c->tbl[row];
    pkt_sts& s = c->sts[row];
    // The tolerance lets a tick that comes slightly early count: last slot 1000, period 200 and
    // tolerance 12 make the packet due from 1188.
    if (static_cast<int32_t>(now - (s.prdc_time + r.period - c->tol)) < 0) continue;
    lock(c);
    // The slot is used up from here on, even if nothing is sent, so the row is looked at again
    // only after another period.
    s.prdc_time = now;
    bool reachable = (r.dst_mask & online) || (online & HSDB_HOST_BITS) || (r.flags & PKT_FLG_ALWAYS);
    if (!reachable) {
      // With nobody to send to, the value is left alone until its time-out has passed, and then
      // loses its validity.
      if (!fresh_full(c, r, s, now) && s.valid == 1) {
        s.valid = 0;
        s.tx_pend = 0;
      }
      unlock(c);
      continue;
    }
    unlock(c);
    // Flushes what is queued before this packet would overfill the frame or the queue. The sum
    // uses the row's largest size, an upper limit for variable packets: 20000 queued plus 500 data
    // bytes and the header gives 20508, beyond 20500.
    if (r.size + sum + sizeof(hsdb_pkt_hdr) > HSDB_TX_BUF_SIZE || j == HSDB_Q_LEN) {
      if (j > 0 && sum <= HSDB_TX_BUF_SIZE) flush(c, j);
      j = 0;
      sum = 0;
    }
    if (r.tx_hndlr && !(s.hflags & HSDB_NO_TX)) {
      // The transmit handler is skipped while a better producer's fresh valid value is stored,
      // since the producer rule would refuse a new value from here anyway.
      bool better_stored = iop_hsdb_own_prio(c, row) > s.prio && fresh_half(c, r, s, now) && s.valid == 1;
      // Called without the lock and before the pending test, so a value that the handler puts goes
      // out in this same pass.
      if (!better_stored) call(c, r.tx_hndlr, id);
    }
    lock(c);
    bool loop = false;
    // Sends each value once, and only while it is no older than one period plus the tolerance:
    // time 1000 with period 200 is sent up to 1212.
    if (s.tx_pend == 1 && s.time != 0 && not_later(now, s.time + r.period + c->tol)) {
      s.sent_time = now;
      s.tx_pend = 0;
      // A value received from another unit is not passed on, and a packet without data is not
      // sent.
      if ((s.src & c->own) && s.size > 0) {
        hsdb_q_entry& q = c->queue[j++];
        q = {};
        q.valid = s.valid;
        q.prio = s.prio;
        q.pkt_id = id;
        q.size = s.size;
        q.data = addr_of(c->data + r.ofst);
        q.dst = r.dst_mask;
        sum += r.size + sizeof(hsdb_pkt_hdr);
        // A looped packet did not come in over the bus, so its receive handler is called from
        // here, after the lock is released.
        loop = (r.flags & PKT_FLG_LOOP) && (r.dst_mask & c->own) && !(s.hflags & HSDB_NO_RX);
      }
    }
    unlock(c);
    if (loop) call(c, r.rx_hndlr, id);
  }
  // Sends the remainder that did not fill a frame during the loop.
  if (j > 0 && sum <= HSDB_TX_BUF_SIZE) flush(c, j);
}

extern "C" void iop_hsdb_rx_tmo(hsdb_ctx* c) {
  uint32_t now = tsk_usr_get_timer();
  for (uint32_t i = 0; i < c->rx_cnt; ++i) {
    uint16_t id = c->rx_list[i];
    uint16_t row = iop_hsdb_lut(c, id);
    if (row == HSDB_NO_ROW) continue;
    const pkt_info& r = c->tbl[row];
    pkt_sts& s = c->sts[row];
    lock(c);
    // The stale mark makes the time-out handler run once per outage; storing a new value clears
    // it. A row that never received anything times out on the first pass.
    bool out = !s.stale && (s.time == 0 || !not_later(now, s.time + r.timeout + c->tol));
    if (out) {
      s.valid = 0;
      s.stale = 1;
    }
    uint8_t hf = s.hflags;
    unlock(c);
    if (out && !(hf & HSDB_NO_TMO)) call(c, r.tmo_hndlr, id);
  }
}

extern "C" void iop_hsdb_put(hsdb_ctx* c, uint32_t pkt_id, uint8_t valid, const void* data, uint32_t time) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_PUT_NO_ROW, 0, "pkt:%d lut_id:%d pipe:%d", static_cast<int>(pkt_id), row, c->pipe);
    return;
  }
  const pkt_info& r = c->tbl[row];
  if (r.var_size) {
    report(LINE_PUT_VAR_ROW, 0, "%d-%s is var pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return;
  }
  // iop_hsdb_tbl_chk sets the state's size to the row's size, so it must have run before the first
  // put of a fixed packet.
  if (c->sts[row].size != r.size) {
    report(LINE_PUT_SIZE, 0, "%d-%s stssz=%d infsz=%d pipe=%d", static_cast<int>(pkt_id), r.name, c->sts[row].size,
           r.size, c->pipe);
    return;
  }
  // Any non-zero valid byte counts as valid for the producer rule here, while iop_hsdb_put_var
  // counts only 1. The byte itself is stored unchanged in both.
  put_value(c, static_cast<uint16_t>(pkt_id), row, r.size, valid != 0, valid, data, time);
}

extern "C" void iop_hsdb_put_var(hsdb_ctx* c, uint32_t pkt_id, uint32_t size, uint8_t valid, const void* data,
                                 uint32_t time) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_PUT_VAR_NO_ROW, 0, "pkt:%d lut_id:%d pipe:%d", static_cast<int>(pkt_id), row, c->pipe);
    return;
  }
  const pkt_info& r = c->tbl[row];
  if (!r.var_size) {
    report(LINE_PUT_VAR_FIXED, 0, "%d-%s !var pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return;
  }
  if (size > r.size) {
    report(LINE_PUT_VAR_SIZE, 0, "%d-%s >max sz sz=%d pipe=%d", static_cast<int>(pkt_id), r.name,
           static_cast<int>(size), c->pipe);
    return;
  }
  put_value(c, static_cast<uint16_t>(pkt_id), row, size, valid == 1, valid, data, time);
}

// Message fields as read here: byte 4 asks for the receive handler, 5 is the valid byte, 6 selects
// the variable-size put, 8 the size, 10 the id, 12 the time and 16 the start of the data, all
// little-endian.
extern "C" void iop_hsdb_put_msg(hsdb_ctx* c, const uint8_t* m) {
  uint16_t id = utl_get_le16(m + 10);
  uint16_t size = utl_get_le16(m + 8);
  uint32_t time = utl_get_le32(m + 12);
  const uint8_t* data = m + 16;
  uint16_t row = iop_hsdb_lut(c, id);
  if (row == HSDB_NO_ROW) {
    report(m[6] ? LINE_PUT_VAR_NO_ROW : LINE_PUT_NO_ROW, 0, "pkt:%d lut_id:%d pipe:%d", id, row, c->pipe);
    return;
  }
  const pkt_info& r = c->tbl[row];
  // The message carries 1300 data bytes: a size beyond them is refused (a fixed put to a
  // variable row is left to the put, which refuses it as such).
  uint32_t carried = m[6] ? size : (r.var_size ? 0 : r.size);
  if (carried > IOP_PKT_DATA_MAX) {
    report(LINE_PUT_VAR_SIZE, 0, "%d-%s >max sz sz=%d pipe=%d", id, r.name, static_cast<int>(carried), c->pipe);
    return;
  }
  if (m[6] == 0)
    iop_hsdb_put(c, id, m[5], data, time);
  else
    iop_hsdb_put_var(c, id, size, m[5], data, time);
  // The puts return no result, so their kind and size checks are repeated here to keep the handler
  // from running after such a refusal.
  if (m[4] == 1 && !(r.var_size != (m[6] != 0)) && !(m[6] && size > r.size)) call(c, r.rx_hndlr, id);
}

extern "C" uint32_t iop_hsdb_send_now(hsdb_ctx* c, uint32_t pkt_id, uint32_t dst) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) return 0;
  const pkt_info& r = c->tbl[row];
  if (r.period) {
    report(LINE_SEND_PRDC, 0, "%d-%s is prdc pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return 0;
  }
  uint32_t to = send_dst(c, row, dst);
  if (!to) return 0;
  pkt_sts& s = c->sts[row];
  lock(c);
  s.sent_time = tsk_usr_get_timer();
  uint8_t hf = s.hflags;
  unlock(c);
  // Gives the handler the chance to put a current value before it is sent. The size is read only
  // afterwards, because the handler may change it.
  if (!(hf & HSDB_NO_TX)) call(c, r.tx_hndlr, static_cast<uint16_t>(pkt_id));
  lock(c);
  uint32_t len = s.size + sizeof(hsdb_pkt_hdr);
  if (len > HSDB_TX_BUF_SIZE) {
    unlock(c);
    report(LINE_SEND_TOO_BIG, UTL_RPT_FATAL);
    return 0;
  }
  put_pkt(c->now_buf, static_cast<uint16_t>(pkt_id), s.size, s.valid, s.prio, c->data + r.ofst);
  unlock(c);
  HWM_hsdb_put_type x{to, addr_of(c->now_buf), c->pipe, static_cast<uint8_t>(r.flags & PKT_FLG_SINGLE),
                      static_cast<uint16_t>(len)};
  // Returns 1 when the bus service took the frame; a negative result from it gives 0, as does any
  // refusal above.
  return HWM_pvg_hsdb_put(&x) >= 0 ? 1 : 0;
}

// Sends the caller's bytes without changing the stored value and without calling the transmit
// handler. The length and priority come from the row's state, so data must hold as many bytes as
// the state's size.
extern "C" uint32_t iop_hsdb_send_data(hsdb_ctx* c, uint32_t pkt_id, uint32_t dst, const void* data, uint8_t valid) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) return 0;
  const pkt_info& r = c->tbl[row];
  if (r.period) {
    report(LINE_DATA_PRDC, 0, "%d-%s is prdc pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return 0;
  }
  uint32_t to = send_dst(c, row, dst);
  if (!to) return 0;
  pkt_sts& s = c->sts[row];
  lock(c);
  uint32_t len = s.size + sizeof(hsdb_pkt_hdr);
  if (len > HSDB_TX_BUF_SIZE) {
    unlock(c);
    report(LINE_DATA_TOO_BIG, UTL_RPT_FATAL);
    return 0;
  }
  put_pkt(c->now_buf, static_cast<uint16_t>(pkt_id), s.size, valid, s.prio, data);
  unlock(c);
  HWM_hsdb_put_type x{to, addr_of(c->now_buf), c->pipe, static_cast<uint8_t>(r.flags & PKT_FLG_SINGLE),
                      static_cast<uint16_t>(len)};
  return HWM_pvg_hsdb_put(&x) >= 0 ? 1 : 0;
}

extern "C" uint8_t iop_hsdb_get(hsdb_ctx* c, uint32_t pkt_id, void* out) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_GET_NO_ROW, 0);
    return 0;
  }
  const pkt_info& r = c->tbl[row];
  if (r.var_size) {
    report(LINE_GET_VAR_ROW, 0, "%d-%s is var pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return 0;
  }
  uint32_t now = tsk_usr_get_timer();
  lock(c);
  const pkt_sts& s = c->sts[row];
  uint8_t v = s.valid;
  // Only the returned validity drops to 0 for a stale or expired value; its bytes are still copied
  // out.
  if (s.stale || (r.period && !fresh_full(c, r, s, now))) v = 0;
  uint16_t size = s.size;
  // The caller's buffer must hold the row's full size. On a size mismatch it is left untouched.
  if (size != 0 && size == r.size) memcpy(out, c->data + r.ofst, size);
  unlock(c);
  if (size != r.size)
    report(LINE_GET_SIZE, 0, "%d-%s by=%d sz=%d pipe=%d", static_cast<int>(pkt_id), r.name, size, r.size, c->pipe);
  return v;
}

extern "C" uint8_t iop_hsdb_get_var(hsdb_ctx* c, uint32_t pkt_id, void* out, uint16_t* out_size) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    *out_size = 0;
    report(LINE_GET_VAR_NO_ROW, 0);
    return 0;
  }
  const pkt_info& r = c->tbl[row];
  if (!r.var_size) {
    report(LINE_GET_VAR_FIXED, 0, "%d-%s !var pipe=%d", static_cast<int>(pkt_id), r.name, c->pipe);
    return 0;
  }
  uint32_t now = tsk_usr_get_timer();
  lock(c);
  const pkt_sts& s = c->sts[row];
  uint8_t v = s.valid;
  if (s.stale || (r.period && !fresh_full(c, r, s, now))) v = 0;
  uint16_t size = s.size;
  *out_size = size;
  // The buffer must hold the row's largest size, since the caller learns the actual size only with
  // the data.
  if (size != 0 && size <= r.size) memcpy(out, c->data + r.ofst, size);
  unlock(c);
  if (size > r.size)
    report(LINE_GET_VAR_SIZE, 0, "%d-%s by=%d sz=%d pipe=%d", static_cast<int>(pkt_id), r.name, size, r.size, c->pipe);
  return v;
}

extern "C" void iop_hsdb_clr(hsdb_ctx* c, uint32_t pkt_id) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_CLR, 0);
    return;
  }
  lock(c);
  // Clears the whole area of the row, not just the size in use. The time, size and priority stay,
  // so the row's age is unaffected.
  memset(c->data + c->tbl[row].ofst, 0, c->tbl[row].size);
  c->sts[row].valid = 0;
  unlock(c);
}

// Puts the whole store back to its starting state: it clears every mapped row's data and state,
// reports rows with inconsistent producers, and rebuilds both lists. It must run again when the
// own unit or the mode mask changes, since the lists depend on them.
extern "C" void iop_hsdb_tbl_chk(hsdb_ctx* c) {
  if (c->prio_col > 2) {
    report(LINE_PRIO_COL, UTL_RPT_FATAL);
    return;
  }
  uint32_t now = tsk_usr_get_timer();
  lock(c);
  for (uint32_t id = 0; id < c->id_cnt; ++id) {
    uint16_t row = iop_hsdb_lut(c, id);
    if (row == HSDB_NO_ROW) continue;
    const pkt_info& r = c->tbl[row];
    pkt_sts& s = c->sts[row];
    memset(c->data + r.ofst, 0, r.size);
    uint8_t own_p = iop_hsdb_own_prio(c, row);
    // Producers of a shared row must hear each other for the producer rule to work; a row that
    // only this display produces goes to the others and never back to itself.
    if (own_p != HSDB_PRIO_NONE && (r.src_mask & ~c->own) && (r.src_mask & ~r.dst_mask))
      report(LINE_SRC_NOT_DST, 0, "%d-%s src not in dest - pipe=%d", static_cast<int>(id), r.name, c->pipe);
    if (!(c->mode_mask & HSDB_DEMO) && r.period && (r.src_mask & c->own) && (r.src_mask & ~c->own) &&
        own_p == HSDB_PRIO_NONE)
      report(LINE_NO_PRIO, 0, "%d-%s no priority - pipe=%d", static_cast<int>(id), r.name, c->pipe);
    s.stale = 0;
    s.valid = 0;
    // The worst priority together with an invalid value admits the first packet from any producer.
    s.prio = HSDB_PRIO_NONE;
    s.size = r.size;
    s.time = 0;
    s.sent_time = 0;
    s.tx_pend = 0;
    s.hflags = 0;
    // Periodic rows are spread over the 25 ms steps by their id (a row faster than a step has one slot).
    uint32_t steps = r.period / HSDB_STEP_MS;
    // A period of 200 has 8 steps, so id 13 takes step 5 and starts 125 ms after now. A period
    // below 25 has no steps; it takes offset 0, which also avoids a division by zero.
    s.prdc_time = r.period ? now + (steps ? id % steps : 0) * HSDB_STEP_MS : now;
  }
  unlock(c);
  // The receive list has to be emptied here, because its builder only appends.
  c->rx_cnt = 0;
  c->tx_cnt = 0;
  iop_hsdb_bld_rx_list(c);
  iop_hsdb_bld_tx_list(c);
}

extern "C" void iop_hsdb_bld_rx_list(hsdb_ctx* c) {
  for (uint32_t id = 0; id < c->id_cnt; ++id) {
    uint16_t row = iop_hsdb_lut(c, id);
    if (row == HSDB_NO_ROW) continue;
    const pkt_info& r = c->tbl[row];
    if (!(r.modes & c->mode_mask) || c->enabled[row] != 1 || !r.period || !(r.dst_mask & c->own)) continue;
    bool listed = false;
    // Entries already in the list are kept, so a repeated call adds only ids that are not there
    // yet.
    for (uint32_t i = 0; i < c->rx_cnt && !listed; ++i) listed = c->rx_list[i] == id;
    if (!listed && c->rx_cnt < c->row_cnt) c->rx_list[c->rx_cnt++] = static_cast<uint16_t>(id);
  }
}

extern "C" void iop_hsdb_bld_tx_list(hsdb_ctx* c) {
  c->tx_cnt = 0;
  for (uint32_t id = 0; id < c->id_cnt; ++id) {
    uint16_t row = iop_hsdb_lut(c, id);
    if (row == HSDB_NO_ROW) continue;
    const pkt_info& r = c->tbl[row];
    if (!(r.modes & c->mode_mask) || c->enabled[row] != 1 || !r.period || !(r.src_mask & c->own) || !r.dst_mask)
      continue;
    // A packet too big for a frame of its own is left out, so each listed packet fits once the
    // queue has been flushed. The largest data size is 20492.
    if (r.size + sizeof(hsdb_pkt_hdr) > HSDB_TX_BUF_SIZE) {
      report(LINE_TX_TOO_BIG, 0);
      continue;
    }
    utl_put_le16(&c->tx_list[c->tx_cnt++], id);
  }
  if (c->tx_cnt_out) utl_put_le32(c->tx_cnt_out, c->tx_cnt);
}

// A receive handler for a request packet: the first two data bytes name the wanted packet and
// bytes 4 to 7 the destination. Both are copied out under the lock, which is released before
// iop_hsdb_send_now takes it again.
extern "C" void iop_hsdb_get_hsdb_rx(uint16_t pkt_id, hsdb_ctx* c) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW || c->tbl[row].size < 8) return;
  lock(c);
  const uint8_t* d = c->data + c->tbl[row].ofst;
  uint16_t want = utl_get_le16(d);
  uint32_t dst = utl_get_le32(d + 4);
  unlock(c);
  uint16_t want_row = iop_hsdb_lut(c, want);
  if (want_row == HSDB_NO_ROW) {
    report(LINE_GET_HSDB_NO_ROW, 0);
    return;
  }
  // An invalid value is not sent in answer, and a periodic packet is refused by iop_hsdb_send_now
  // with a report.
  if (c->sts[want_row].valid == 1) iop_hsdb_send_now(c, want, dst);
}

extern "C" bool iop_hsdb_is_fresh(hsdb_ctx* c, uint32_t pkt_id) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_FRESH_NO_ROW, 0);
    return false;
  }
  const pkt_info& r = c->tbl[row];
  // Judges by time alone, without the valid byte and without tolerance: time 1000 and time-out 400
  // are fresh up to 1400. A row with time-out 0 is never fresh.
  return r.timeout != 0 && not_later(tsk_usr_get_timer(), c->sts[row].time + r.timeout);
}

extern "C" uint32_t iop_hsdb_rx_time(hsdb_ctx* c, uint32_t pkt_id) {
  uint16_t row = iop_hsdb_lut(c, pkt_id);
  if (row == HSDB_NO_ROW) {
    report(LINE_TIME_NO_ROW, 0);
    return 0;
  }
  // For a value put by this process this is the producer's time, for a received one the time of
  // the receive call.
  return c->sts[row].time;
}

extern "C" void iop_hsdb_sim_addr(hsdb_ctx* c, uint32_t flag, uint8_t sys_mode, uint32_t unit) {
  // Whether a real data link is online: the online mask without the simulated units; the units
  // that were online by simulation alone are simulated again afterwards.
  uint32_t with_sim = HWM_pvg_hsdb_get_lrus_online();
  // The simulated units must be off before the second reading, or it would contain them too.
  HWM_pvg_hsdb_set_sim_lrus_online(0);
  uint32_t real = HWM_pvg_hsdb_get_lrus_online();
  // With 0x803 online before and 0x801 real, only 0x002 is simulated again.
  HWM_pvg_hsdb_set_sim_lrus_online(with_sim & ~real);
  lock(c);
  c->mode_mask = static_cast<uint8_t>(sys_mode | 1);
  c->own = unit;
  // Unit 1 answers as 0x301 when the real unit 0x800 is online, and as 0xB01 when it is not.
  if (flag == 1) c->own |= (real & 0x800) ? 0x300 : 0xB00;
  unlock(c);
  // The new own unit and mode change which packets are received and sent, so the lists are
  // rebuilt; all stored values are cleared with it.
  iop_hsdb_tbl_chk(c);
}

extern "C" void* iop_hsdb_map_ctx_block(uintptr_t addr, size_t size) {
  void* want = reinterpret_cast<void*>(addr);
  // MAP_FIXED_NOREPLACE fails on an address in use instead of replacing the mapping there. A
  // kernel that does not know the flag takes the address as a hint and may map elsewhere, so the
  // result is compared and a stray mapping is released.
  void* p = mmap(want, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (p == want) return p;
  if (p != MAP_FAILED) munmap(p, size);
  return nullptr;
}
