// Events, queued messages and synchronous requests between tasks.
#include <cstring>

#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

// Carries three kinds of traffic: event bits gather in the receiver, messages are copied into its
// ring, and a request stays in the sender's control block while the sender waits in the receiver's
// q_reply. Messages and requests both raise TSK_EVNT_MSG, so a receiver can wait for events and
// then fetch. A request is sent, taken and replied to in that order, and the reply wakes its
// sender. The services work under the kernel lock and may switch tasks before they return.
static const char SRC[] = "TSK_msg";

static bool lacks(const tsk_tcb_type* t, uint32_t bit) { return !t || !t->desc || !(t->desc->svc_mask & bit); }

static void note_wait_point(tsk_tcb_type* t) { t->cpu_ms_last_wait = t->cpu_ms; }

// ---- events ----

uint32_t tsk_evnt_send(tsk_tcb_type* from, uint32_t id, uint32_t bits, bool internal) {
  tsk_tcb_type* t = &tsk_tcb[id];
  // Bits gather even if the task is not waiting, so an early event is kept. TSK_EVNT_WAKE is the
  // exception: sent to a task that is not asleep, it leaves no trace.
  t->events = (t->events | bits) & ~TSK_EVNT_WAKE;
  bool wake = false;
  switch (t->state) {
    case TSK_ST_CREATED:
      if (bits & TSK_EVNT_START) {
        tsk_start(t);
        wake = true;
      }
      break;
    case TSK_ST_SLEEP:
      if (bits & TSK_EVNT_WAKE) {
        if (!tsk_in_tick) tsk_timr_cancel(&t->tm_wait);
        wake = true;
      }
      break;
    case TSK_ST_EVNT:
      wake = true;
      break;
    default:
      break;
  }
  if (!wake) return TSK_OK;
  // The switch at once is for the running task sending on its own behalf. An internal send just
  // lists the receiver; send_request needs this, as it still has to enter the reply queue.
  if (!internal && from && from == tsk_rdy_head)
    tsk_make_ready_now(t, TSK_ST_READY);
  else
    tsk_make_ready(t, TSK_ST_READY);
  return TSK_OK;
}

extern "C" uint32_t TSK_pvg_send_evnt(uint32_t id, uint32_t bits) {
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t r;
  if (lacks(c, TSK_SVC_SEND_EVNT))
    r = TSK_NOT_PERMITTED;
  else if (!tsk_has_desc(id))
    r = TSK_NOT_CREATED;
  else if (tsk_tcb[id].state == TSK_ST_DORMANT)
    r = TSK_DORMANT;
  else {
    note_wait_point(c);
    r = bits ? tsk_evnt_send(c, id, bits, false) : TSK_OK;
  }
  tsk_unlock(s);
  return r;
}

static uint32_t cpu_total_us(const tsk_tcb_type* t) { return t->cpu_ms * 1000u + t->cpu_us; }

static void raise_max(uint32_t& word, uint32_t value) {
  if (value > word) word = value;
}

extern "C" uint32_t TSK_pvg_wait_evnt(uint32_t* bits_out) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  if (lacks(c, TSK_SVC_WAIT_EVNT)) {
    tsk_unlock(s);
    return TSK_NOT_PERMITTED;
  }
  tsk_account(c);
  tsk_mon_type& m = tsk_mon[c->id];
  // Both maxima cover the stretch from the last return of this call to now, one by the clock and
  // one in CPU time.
  raise_max(m.w[TSK_MON_MAX_LOOP_MS], tsk_ms_counter - c->evnt_ret_ms);
  raise_max(m.w[TSK_MON_MAX_RUN_US], cpu_total_us(c) - c->evnt_ret_cpu_us);
  note_wait_point(c);
  if (c->sig_code) {
    tsk_unlock(s);
    return TSK_SIGNALLED;
  }
  uint32_t r = TSK_OK;
  uint32_t bits = c->events;
  // The message bit is not consumed here. It lasts until ring and requests are used up, so a task
  // that fetched one of several messages does not block on its next wait.
  c->events &= TSK_EVNT_MSG;
  if (!bits) {
    c->evnt_wait_us = tsk_now_us();
    tsk_rdy_remove(c);
    c->state = TSK_ST_EVNT;
    r = tsk_dispatch(c);
    raise_max(m.w[TSK_MON_MAX_EVNT_US], tsk_now_us() - c->evnt_wait_us);
    bits = c->events;
    c->events &= TSK_EVNT_MSG;
  }
  c->evnt_ret_ms = tsk_ms_counter;
  c->evnt_ret_cpu_us = cpu_total_us(c);
  if (r == TSK_OK && mem_put_user_u32(bits_out, bits) != 0) r = TSK_NULL_PTR;
  tsk_unlock(s);
  return r;
}

// ---- the message ring ----

void tsk_msg_reset_ring(tsk_tcb_type* t) {
  const tsk_desc_type* d = t->desc;
  t->ring_depth = d->q_depth;
  // Indexes wrap by mask, so the depth has to be a power of two. A depth of 8 gives mask 7 and
  // room for seven messages.
  t->ring_mask = d->q_depth ? d->q_depth - 1 : 0;
  t->ring_wr = t->ring_rd = 0;
  t->ring = d->queue;
  if (d->q_depth && d->allowance && d->queued) {
    // Senders without a quota entry are left with allowance 0, which queue_message refuses without
    // waiting.
    memset(d->allowance, 0, TSK_TSK_CNT);
    memset(d->queued, 0, TSK_TSK_CNT);
    for (uint32_t i = 0; i < d->quota_cnt; ++i) {
      int32_t sender = d->quotas[i].tsk_id;
      if (sender >= 0 && sender < TSK_TSK_CNT) d->allowance[sender] = d->quotas[i].allowance;
    }
  }
}

// A slot holds a word {sender id in the low 8 bits, the message's length above them}, then the
// message in the receiver's message size.
static uint32_t slot_size(const tsk_tcb_type* t) { return (4 + t->desc->msg_size + 3) & ~3u; }
// The id must fit in 8 bits: sender 5 with 12 bytes gives 0xC05.
static uint32_t slot_word(uint32_t sender, uint32_t size) { return sender | size << 8; }
static uint8_t* slot_at(const tsk_tcb_type* t, uint32_t i) { return t->ring + i * slot_size(t); }
// Holds across the wrap: with mask 7, write index 1 and read index 6 give (1 - 6) & 7 = 3
// messages.
static uint32_t ring_count(const tsk_tcb_type* t) { return (t->ring_wr - t->ring_rd) & t->ring_mask; }
// One slot stays free so that a full ring never reads as empty.
static bool ring_full(const tsk_tcb_type* t) { return ring_count(t) >= t->ring_depth - 1; }

static bool filter_accepts(const tsk_tcb_type* r, const uint8_t* msg, uint32_t size, uint32_t sender) {
  const tsk_msg_fltr_type* f = r->desc->fltr;
  if (!f) return true;
  if (size < 2) return false;
  // The filter goes by a code in the first two bytes, low byte first, which is why a shorter
  // message is refused above.
  uint16_t code = static_cast<uint16_t>(msg[0] | msg[1] << 8);
  return tsk_passes_filter(f, code, sender);
}

static uint32_t queue_message(tsk_tcb_type* s, tsk_tcb_type* r, const tsk_rqst_type& blk) {
  const tsk_desc_type* d = r->desc;
  if (lacks(s, TSK_SVC_SEND_MSG) || !r->ring || !d->msg_size || !d->q_depth) return TSK_NOT_PERMITTED;
  if (d->allowance[s->id] == 0) return TSK_NOT_ALLOWED;
  if (blk.size > d->msg_size) return TSK_INVALID;
  // A sender woken for a slot that it cannot use waits again, for what is left of its time-out.
  uint32_t since = tsk_ms_counter;
  // The sender waits while its allowance is used up or the ring is full. With a time-out of 100 ms
  // and a wake-up after 30 that brought no usable slot, it waits 70 more; -1 is passed on as it
  // is.
  while (d->queued[s->id] >= d->allowance[s->id] || ring_full(r)) {
    int32_t left = blk.timeout;
    if (left > 0) {
      uint32_t spent = tsk_ms_counter - since;
      if (spent >= static_cast<uint32_t>(left)) return TSK_TIMEOUT;
      left -= static_cast<int32_t>(spent);
    }
    uint32_t w = tsk_block(s, &r->q_full, TSK_ST_Q_FULL, left);
    if (w != TSK_OK) return w;
    if (r->state == TSK_ST_DORMANT || !r->ring) return TSK_ENDED;
  }
  // A message for the front takes the slot before the read index: from index 0 with mask 7 that is
  // slot 7.
  uint32_t slot = (blk.mode & TSK_MODE_APPEND) ? r->ring_wr : ((r->ring_rd - 1) & r->ring_mask);
  uint8_t* p = slot_at(r, slot);
  if (!blk.msg) return TSK_NULL_PTR;
  uint32_t word = slot_word(s->id, blk.size);
  memcpy(p, &word, 4);
  if (mem_copy_from_user(p + 4, blk.msg, blk.size) != 0) return TSK_NULL_PTR;
  // The filter judges the copy in the slot, not the sender's buffer. The indexes move after this
  // check, so a refused message leaves the ring's contents as they were.
  if (!filter_accepts(r, p + 4, blk.size, s->id)) return TSK_NULL_PTR;
  if (blk.mode & TSK_MODE_APPEND)
    r->ring_wr = (r->ring_wr + 1) & r->ring_mask;
  else
    r->ring_rd = (r->ring_rd - 1) & r->ring_mask;
  // Count and index have to be final before the event is sent, as that can switch to the receiver
  // at once.
  d->queued[s->id]++;
  tsk_evnt_send(s, r->id, TSK_EVNT_MSG, false);
  return TSK_OK;
}

// ---- synchronous requests ----

static uint32_t send_request(tsk_tcb_type* s, tsk_tcb_type* r, tsk_rqst_type& blk, tsk_rqst_type* user_blk) {
  if (r == s) return TSK_INVALID;
  if (lacks(s, TSK_SVC_SEND_MSG) || !r->ring || !r->desc->msg_size) return TSK_NOT_PERMITTED;
  tsk_rqst_krnl_type& k = s->rqst_buf;
  if (!blk.reply || mem_copy_from_user(&k.reply, blk.reply, sizeof k.reply) != 0) return TSK_NULL_PTR;
  if (!blk.msg || blk.size < 1 || blk.size > TSK_RQST_MAX) return TSK_INVALID;
  // The receiver takes a request into a buffer of its message size.
  if (blk.size > r->desc->msg_size) return TSK_INVALID;
  if (mem_copy_from_user(k.buf, blk.msg, blk.size) != 0) return TSK_NULL_PTR;
  if (!filter_accepts(r, k.buf, blk.size, s->id)) return TSK_NULL_PTR;
  // Request and reply share one buffer, the reply behind the request, so both together must fit in
  // TSK_RQST_MAX.
  if (k.reply.buf || k.reply.size) {
    if (blk.size + k.reply.size > TSK_RQST_MAX || !k.reply.buf) return TSK_INVALID;
  }
  tsk_reply_type* user_reply = blk.reply;
  blk.mode &= ~(TSK_MODE_TAKEN | TSK_MODE_REPLIED | TSK_MODE_NO_FIT);
  k.user_blk = user_blk;
  k.blk = blk;
  k.msg_size = blk.size;
  k.reply_size = 0;
  // Set before the event and the wait, because the receiver finds the request through s->rqst
  // while s stands in its reply queue.
  s->rqst = &k;
  tsk_evnt_send(s, r->id, TSK_EVNT_MSG, true);
  uint32_t w = tsk_block(s, &r->q_reply, TSK_ST_REPLY, blk.timeout);
  s->rqst = nullptr;
  blk.mode = k.blk.mode;
  tsk_reply_type out = k.reply;
  out.size = k.reply_size;
  if (mem_copy_to_user(user_reply, &out, sizeof out) != 0) return TSK_NULL_PTR;
  if (w == TSK_OK && k.reply_size && mem_copy_to_user(k.reply.buf, k.buf + k.msg_size, k.reply_size) != 0)
    return TSK_NULL_PTR;
  return w;
}

static uint32_t send_checked(uint32_t id, tsk_rqst_type& blk, tsk_rqst_type* user_blk) {
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  if (!(blk.mode & (TSK_MODE_APPEND | TSK_MODE_FRONT | TSK_MODE_RQST))) return TSK_INVALID;
  if (!tsk_has_desc(id)) return TSK_NOT_CREATED;
  tsk_tcb_type* r = &tsk_tcb[id];
  if (r->state == TSK_ST_DORMANT) return TSK_DORMANT;
  tsk_tcb_type* s = tsk_running();
  if (!s) return TSK_NOT_PERMITTED;
  if (blk.mode & TSK_MODE_RQST) return send_request(s, r, blk, user_blk);
  return queue_message(s, r, blk);
}

extern "C" uint32_t TSK_pvg_send_msg_ex(uint32_t id, tsk_rqst_type* user_blk) {
  tsk_rqst_type blk;
  if (mem_copy_from_user(&blk, user_blk, sizeof blk) != 0) return TSK_NULL_PTR;
  const void* msg = blk.msg;
  tsk_reply_type* reply = blk.reply;
  uint32_t s = tsk_lock();
  uint32_t r = send_checked(id, blk, user_blk);
  tsk_unlock(s);
  blk.msg = msg;
  blk.reply = reply;
  // Written back on failure too, so the caller can see from the mode bits how far a request got.
  mem_copy_to_user(user_blk, &blk, sizeof blk);
  return r;
}

extern "C" uint32_t TSK_pvg_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t append) {
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  // The length is the receiver's message size, so msg has to be readable for that many bytes.
  tsk_rqst_type blk{msg, tsk_has_desc(id) ? tsk_desc_tbl[id].msg_size : 0, nullptr, timeout,
                    (append & 0xFF) ? TSK_MODE_APPEND : TSK_MODE_FRONT};
  uint32_t s = tsk_lock();
  uint32_t r = send_checked(id, blk, nullptr);
  tsk_unlock(s);
  return r;
}

// ---- receiving and replying ----

static void clear_msg_event_if_idle(tsk_tcb_type* c) {
  if (c->ring && ring_count(c) != 0) return;
  for (tsk_tcb_type* w = c->q_reply.first; w; w = w->wq_next)
    if (w->rqst && !(w->rqst->blk.mode & TSK_MODE_TAKEN)) return;
  c->events &= ~TSK_EVNT_MSG;
}

static uint32_t take_request(tsk_tcb_type* c, void* buf, uint32_t* sender, uint32_t* len) {
  for (tsk_tcb_type* w = c->q_reply.first; w; w = w->wq_next) {
    tsk_rqst_krnl_type* k = w->rqst;
    if (!k || (k->blk.mode & TSK_MODE_TAKEN)) continue;
    if (mem_copy_to_user(buf, k->buf, k->msg_size) != 0) return TSK_NULL_PTR;
    if (sender) mem_put_user_u32(sender, w->id);
    if (len) mem_put_user_u32(len, k->msg_size);
    // Marked after the copy, so a failed copy leaves the request to be fetched again. The sender
    // stays in the reply queue until it is answered or gives up, and the mark keeps its request
    // from being handed out twice.
    k->blk.mode |= TSK_MODE_TAKEN;
    return TSK_RQST_RCVD;
  }
  return TSK_NO_MSG;
}

static uint32_t take_message(tsk_tcb_type* c, void* buf, uint32_t* sender, uint32_t* len) {
  if (!c->ring || ring_count(c) == 0) return TSK_NO_MSG;
  bool was_full = ring_full(c);
  const uint8_t* p = slot_at(c, c->ring_rd);
  uint32_t word;
  memcpy(&word, p, 4);
  uint32_t from = word & 0xFF;
  // Copies the receiver's full message size whatever the length in the slot, so buf must hold that
  // much.
  if (mem_copy_to_user(buf, p + 4, c->desc->msg_size) != 0) return TSK_NULL_PTR;
  if (sender) mem_put_user_u32(sender, from);
  if (len) mem_put_user_u32(len, word >> 8);
  c->ring_rd = (c->ring_rd + 1) & c->ring_mask;
  uint8_t* queued = c->desc->queued;
  if (from < TSK_TSK_CNT && queued[from]) queued[from]--;
  if (ring_count(c) == 0) c->events &= ~TSK_EVNT_MSG;
  bool woke = false;
  if (from < TSK_TSK_CNT) {
    tsk_tcb_type* w = &tsk_tcb[from];
    // True when this sender was at its limit before the count went down: with allowance 3, queued
    // drops from 3 to 2, and 2 + 1 = 3. It is woken wherever it stands in the queue.
    if (w->wq == &c->q_full && queued[from] + 1u == c->desc->allowance[from])
      woke = tsk_wake(w, &c->q_full, TSK_ST_READY);
  }
  // A full ring may have held up others as well, so the first waiter gets a try; if its own
  // allowance is used up, it waits again in queue_message.
  if (was_full && c->q_full.first) woke |= tsk_wake(c->q_full.first, &c->q_full, TSK_ST_READY);
  if (woke) tsk_preempt_check();
  return TSK_OK;
}

static uint32_t get_msg(void* buf, uint32_t* sender, uint32_t* len) {
  uint32_t s = tsk_lock();
  tsk_tcb_type* c = tsk_running();
  uint32_t r;
  if (lacks(c, TSK_SVC_GET_MSG))
    r = TSK_NOT_PERMITTED;
  else if (!buf)
    r = TSK_NULL_PTR;
  else {
    // Requests go before queued messages, so one sent later can overtake the ring.
    r = take_request(c, buf, sender, len);
    if (r == TSK_NO_MSG) r = take_message(c, buf, sender, len);
    clear_msg_event_if_idle(c);
  }
  tsk_unlock(s);
  return r;
}

extern "C" uint32_t TSK_pvg_get_msg(void* buf, uint32_t* sender) { return get_msg(buf, sender, nullptr); }

extern "C" uint32_t TSK_pvg_get_msg_len(void* buf, uint32_t* sender, uint32_t* len) {
  return get_msg(buf, sender, len);
}

static uint32_t deliver_reply(tsk_tcb_type* s, const tsk_reply_type& rp) {
  tsk_rqst_krnl_type* k = s->rqst;
  k->blk.mode |= TSK_MODE_REPLIED;
  k->reply.result = rp.result;
  uint32_t result = TSK_OK;
  k->reply_size = 0;
  if (rp.size) {
    // The sender is answered all the same, with the result and TSK_MODE_NO_FIT but no data, while
    // the replier gets TSK_REPLY_TOO_BIG.
    if (rp.size > k->reply.size) {
      k->blk.mode |= TSK_MODE_NO_FIT;
      result = TSK_REPLY_TOO_BIG;
    } else if (mem_copy_from_user(k->buf + k->msg_size, rp.buf, rp.size) != 0) {
      result = TSK_NULL_PTR;
    } else {
      k->reply_size = rp.size;
    }
  }
  return result;
}

extern "C" uint32_t TSK_pvg_reply_msg(uint32_t id, const tsk_reply_type* user_reply) {
  if (id >= TSK_TSK_CNT) return TSK_INVALID;
  tsk_reply_type rp;
  if (mem_copy_from_user(&rp, user_reply, sizeof rp) != 0) return TSK_NULL_PTR;
  if (rp.size && !rp.buf) return TSK_INVALID;
  uint32_t s = tsk_lock();
  tsk_tcb_type* r = tsk_running();
  tsk_tcb_type* q = &tsk_tcb[id];
  uint32_t result;
  if (!tsk_has_desc(id)) {
    result = TSK_NOT_CREATED;
  } else if (!r || q->wq != &r->q_reply) {
    result = TSK_NOT_WAITING;
  } else if (!q->rqst) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "reply without a request");
    result = TSK_NOT_CREATED;
  } else if (!(q->rqst->blk.mode & TSK_MODE_TAKEN)) {
    // The sender is waiting, but with a request this task has not fetched, as when an earlier one
    // timed out and a new one followed. A reply now would answer the wrong request.
    result = TSK_TIMEOUT;
  } else {
    result = deliver_reply(q, rp);
    tsk_wake(q, &r->q_reply, TSK_ST_READY);
    tsk_preempt_check();
  }
  tsk_unlock(s);
  return result;
}
