// The packet stores of the I/O processes, client side: slot lookup, reads under the store's
// semaphore with the packet's validity and age, sends and transmit requests to the store's I/O
// task, and iop_send_msg, the sender of every message to the I/O tasks with its length table.
//
// A reader trusts nothing of the store beyond its fixed layout: a stored size above the
// descriptor's, a packet that lies outside the data area or a part read past the packet is
// refused, never copied.
#include <cstring>

#include "iohub_pkt_store.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC_MSG[] = "iohub_pkt_intf";

constexpr uint32_t MSG_HDR = 4;
constexpr uint32_t MODE_AT_BACK = 1;
constexpr uint8_t STATE_VALID = 1;

// Payload length of each message code 0x8000 + row; the message is 4 bytes longer.
const uint32_t MSG_LEN[IOP_MSG_LEN_ROWS] = {
    1312, 8, 4, 0, 1, 8, 148, 0, 52, 3, 18, 0, 0, 0, 4, 10,         // 0x8000..0x800F
    4, 1, 0, 1312, 1, 1, 2, 5, 5, 60, 52, 1, 5, 2, 3, 1,             // 0x8010..0x801F
    2, 0, 104, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1, 2, 3, 2,                // 0x8020..0x802F
    8, 0, 28, 20, 1016, 2, 44,                                       // 0x8030..0x8036
};

uint8_t* store_data(const iohub_pkt_store& s) { return static_cast<uint8_t*>(*s.desc->slot); }

iohub_pkt_slot_sts* sts_of(const iohub_pkt_store& s, uint16_t slot) {
  return reinterpret_cast<iohub_pkt_slot_sts*>(store_data(s) + s.lay.status + IOHUB_PKT_STS_SIZE * slot);
}

const iohub_pkt_desc* desc_of(const iohub_pkt_store& s, uint16_t slot) {
  return reinterpret_cast<const iohub_pkt_desc*>(store_data(s) + s.lay.desc + IOHUB_PKT_DESC_SIZE * slot);
}

// The packet's bytes in the data area, or null when its extent lies outside the area.
const uint8_t* pkt_bytes(const iohub_pkt_store& s, const iohub_pkt_desc* d) {
  const uint64_t area = s.lay.desc - s.lay.data;
  if (uint64_t{d->data_ofst} + d->size > area) return nullptr;
  return store_data(s) + s.lay.data + d->data_ofst;
}

bool reserve(const iohub_pkt_store& s) { return tsk_usr_reserve_smphr(s.smphr, IOP_PKT_SMPHR_TIMEOUT_MS) == TSK_OK; }
void release(const iohub_pkt_store& s) { tsk_usr_release_smphr(s.smphr); }

// A periodic packet stored more than its time-out ago is stale (unsigned, so the clock may wrap).
bool is_stale(const iohub_pkt_slot_sts* st, const iohub_pkt_desc* d, uint32_t now) {
  return d->period_ms != 0 && static_cast<uint32_t>(st->store_ms + d->timeout_ms) < now;
}

// The common shape of the small copies: slot, semaphore, attachment, copy, release.
template <typename F>
bool copy_under_smphr(const iohub_pkt_store& s, uint16_t id, F copy) {
  uint16_t slot = iohub_pkt_store_slot(s, id);
  if (slot == IOHUB_PKT_NO_SLOT) return false;
  if (!reserve(s)) return false;
  if (!iohub_pkt_store_attached(s)) {
    release(s);
    return false;
  }
  copy(slot);
  release(s);
  return true;
}

}  // namespace

void iohub_pkt_store_reset(const iohub_pkt_store& s) { __atomic_store_n(s.desc->slot, nullptr, __ATOMIC_RELEASE); }

bool iohub_pkt_store_attached(const iohub_pkt_store& s) { return mem_usr_share_attach(s.desc); }

uint16_t iohub_pkt_store_slot(const iohub_pkt_store& s, uint16_t id) {
  if (id >= s.lay.ids) {
    UTL_rpt_err(s.src, __LINE__, 0, nullptr);
    return IOHUB_PKT_NO_SLOT;
  }
  if (!iohub_pkt_store_attached(s)) return IOHUB_PKT_NO_SLOT;
  uint16_t slot;
  memcpy(&slot, store_data(s) + s.lay.slot_of_id + 2 * id, sizeof slot);
  return slot < s.lay.slots ? slot : static_cast<uint16_t>(IOHUB_PKT_NO_SLOT);
}

uint8_t iohub_pkt_store_get(const iohub_pkt_store& s, uint16_t id, void* buf) {
  const uint32_t now = tsk_usr_get_timer();
  uint16_t slot = iohub_pkt_store_slot(s, id);
  if (slot == IOHUB_PKT_NO_SLOT || !buf) return 0;
  if (!iohub_pkt_store_attached(s)) return 0;
  if (!reserve(s)) return 0;
  const iohub_pkt_slot_sts* st = sts_of(s, slot);
  const iohub_pkt_desc* d = desc_of(s, slot);
  uint8_t r = st->state;
  if (r == STATE_VALID) {
    const uint8_t* src = pkt_bytes(s, d);
    if (!src || st->cur_size != d->size || st->blocked || is_stale(st, d, now)) {
      r = 0;
    } else {
      memcpy(buf, src, d->size);
    }
  }
  release(s);
  return r;
}

uint8_t iohub_pkt_store_get_var(const iohub_pkt_store& s, uint16_t id, void* buf, uint16_t* len) {
  const uint32_t now = tsk_usr_get_timer();
  if (len) *len = 0;
  uint16_t slot = iohub_pkt_store_slot(s, id);
  if (slot == IOHUB_PKT_NO_SLOT || !buf || !len) return 0;
  if (!iohub_pkt_store_attached(s)) return 0;
  if (!reserve(s)) return 0;
  const iohub_pkt_slot_sts* st = sts_of(s, slot);
  const iohub_pkt_desc* d = desc_of(s, slot);
  uint8_t r = 0;
  const uint8_t* src = pkt_bytes(s, d);
  if (d->var_size == 1 && src && st->cur_size <= d->size) {
    *len = st->cur_size;
    r = st->state;
    if (r != 0) {
      if (st->blocked || is_stale(st, d, now))
        r = 0;
      else if (st->cur_size)
        memcpy(buf, src, st->cur_size);
    }
  }
  release(s);
  return r;
}

uint8_t iohub_pkt_store_get_part(const iohub_pkt_store& s, uint16_t id, uint16_t ofst, uint16_t len, void* buf) {
  const uint32_t now = tsk_usr_get_timer();
  uint16_t slot = iohub_pkt_store_slot(s, id);
  if (slot == IOHUB_PKT_NO_SLOT || !buf) return 0;
  if (!iohub_pkt_store_attached(s)) return 0;
  if (!reserve(s)) return 0;
  const iohub_pkt_slot_sts* st = sts_of(s, slot);
  const iohub_pkt_desc* d = desc_of(s, slot);
  uint8_t r = st->state;
  if (r == STATE_VALID) {
    const uint8_t* src = pkt_bytes(s, d);
    if (!src || uint32_t{ofst} + len > d->size || st->blocked || is_stale(st, d, now))
      r = 0;
    else
      memcpy(buf, src + ofst, len);
  }
  release(s);
  return r;
}

bool iohub_pkt_store_enabled(const iohub_pkt_store& s, uint16_t id, uint8_t* out) {
  if (!out) return false;
  return copy_under_smphr(s, id, [&](uint16_t slot) { *out = store_data(s)[s.lay.enabled + slot]; });
}

bool iohub_pkt_store_info(const iohub_pkt_store& s, uint16_t id, iohub_pkt_desc* out) {
  if (!out) return false;
  bool unterminated = false;
  bool ok = copy_under_smphr(s, id, [&](uint16_t slot) {
    memcpy(out, desc_of(s, slot), sizeof *out);
    if (!memchr(out->name, 0, IOHUB_PKT_NAME_MAX + 1)) {
      out->name[IOHUB_PKT_NAME_MAX] = 0;
      unterminated = true;
    }
  });
  if (unterminated) UTL_rpt_err(s.src, __LINE__, 0, nullptr);
  return ok;
}

bool iohub_pkt_store_name(const iohub_pkt_store& s, uint16_t id, char* out) {
  if (!out) return false;
  return copy_under_smphr(s, id, [&](uint16_t slot) {
    const char* name = desc_of(s, slot)->name;
    size_t n = strnlen(name, IOHUB_PKT_NAME_MAX);
    memcpy(out, name, n);
    out[n] = 0;
  });
}

bool iohub_pkt_store_status(const iohub_pkt_store& s, uint16_t id, iohub_pkt_slot_sts* out) {
  if (!out) return false;
  return copy_under_smphr(s, id, [&](uint16_t slot) { memcpy(out, sts_of(s, slot), sizeof *out); });
}

bool iohub_pkt_store_tx_list(const iohub_pkt_store& s, uint16_t* list, uint32_t* count) {
  if (!list || !count) return false;
  if (!reserve(s)) return false;
  if (!iohub_pkt_store_attached(s)) {
    release(s);
    return false;
  }
  memcpy(list, store_data(s) + s.lay.tx_list, 2 * s.lay.slots);
  memcpy(count, store_data(s) + s.lay.tx_count, sizeof *count);
  release(s);
  return true;
}

uint32_t iohub_pkt_store_send(const iohub_pkt_store& s, uint16_t id, const void* data, uint8_t var_size, uint16_t len,
                              uint8_t state, uint8_t run_rcv) {
  uint16_t slot = iohub_pkt_store_slot(s, id);
  if (slot == IOHUB_PKT_NO_SLOT) return TSK_INVALID;
  iop_pkt_msg m;
  memset(&m, 0, sizeof m);
  m.code = IOP_MSG_PKT;
  m.id = id;
  m.state = state;
  m.var_size = var_size;
  if (var_size == 1) {
    if (len > IOP_PKT_DATA_MAX) return TSK_INVALID;
    if (len && !data) return TSK_INVALID;
    if (len) memcpy(m.data, data, len);
    m.len = len;
  } else {
    // A fixed-size packet goes out at its stored size. Without the semaphore that size is not
    // known: the packet would go out empty, so it is not sent at all.
    if (!reserve(s)) {
      UTL_rpt_err(s.src, __LINE__, 0, nullptr);
      return TSK_INVALID;
    }
    uint16_t size = sts_of(s, slot)->cur_size;
    release(s);
    if (size > IOP_PKT_DATA_MAX || (size && !data)) {
      UTL_rpt_err(s.src, __LINE__, 0, nullptr);
      return TSK_INVALID;
    }
    if (size) memcpy(m.data, data, size);
    m.len = size;
  }
  m.ms = tsk_usr_get_timer();
  m.run_rcv = run_rcv;
  return iop_send_msg(s.tsk, &m);
}

void iohub_pkt_store_rqst(const iohub_pkt_store& s, uint16_t id, uint32_t dst_mask) {
  if (iohub_pkt_store_slot(s, id) == IOHUB_PKT_NO_SLOT) return;
  iop_tx_rqst r{};
  r.code = IOP_MSG_TX_RQST;
  r.id = id;
  r.dst_mask = dst_mask;
  iop_send_msg(s.tsk, &r);
}

uint32_t iohub_pkt_store_put_sim(const iohub_pkt_store& s, uint16_t id, const void* data, uint8_t var_size,
                                 uint16_t len, uint8_t state) {
  uint8_t mode = SYS_get_mode();
  if (mode != 4 && mode != 8) return TSK_INVALID;
  return iohub_pkt_store_send(s, id, data, var_size, len, state, 1);
}

// ---- the sender of messages to the I/O tasks ----

extern "C" uint32_t iop_send_msg(uint32_t tsk, const void* msg) {
  switch (tsk) {
    case IOP_TSK_B: case IOP_TSK_C: case IOP_TSK_D: case IOP_TSK_29: case IOP_TSK_SIM: case IOP_TSK_44: break;
    default: return 0;
  }
  if (!msg) {
    UTL_rpt_err(SRC_MSG, __LINE__, 0, nullptr);
    return 0;
  }
  uint16_t code;
  memcpy(&code, msg, sizeof code);
  if (code < IOP_MSG_PKT || code >= IOP_MSG_PKT + IOP_MSG_LEN_ROWS) return 0;
  tsk_rqst_type rq{};
  rq.msg = msg;
  rq.size = MSG_LEN[code - IOP_MSG_PKT] + MSG_HDR;
  rq.reply = nullptr;
  rq.timeout = IOP_SEND_TIMEOUT_MS;
  rq.mode = MODE_AT_BACK;
  return tsk_usr_send_msg_ex(tsk, &rq);
}

extern "C" uint32_t iohub_b_send_msg(const void* msg) { return iop_send_msg(IOP_TSK_B, msg); }
extern "C" uint32_t iohub_c_send_msg(const void* msg) { return iop_send_msg(IOP_TSK_C, msg); }
extern "C" uint32_t iohub_d_send_msg(const void* msg) { return iop_send_msg(IOP_TSK_D, msg); }
extern "C" uint32_t iop_send_msg_tsk29(const void* msg) { return iop_send_msg(IOP_TSK_29, msg); }
extern "C" uint32_t iosim_send_msg(const void* msg) { return iop_send_msg(IOP_TSK_SIM, msg); }
extern "C" uint32_t iop_send_msg_tsk44(const void* msg) { return iop_send_msg(IOP_TSK_44, msg); }
