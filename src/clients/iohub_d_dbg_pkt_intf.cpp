// The client of I/O process D's debug packet store: slot lookup, the reads of the interface test
// page under semaphore 20, and the packets and transmit requests sent to the diagnostics task 29.
// Unlike the main stores' reads, the variable-size read tests neither the blocked mark nor the
// packet's age. The store is trusted no further than its fixed layout: a stored size above the
// descriptor's or a packet outside the data area is refused, never copied.
#include "iohub_d_dbg_pkt_intf.h"

#include <cstring>

#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_d_dbg_pkt_intf";

enum : uint32_t {
  LINE_SLOT_ID = 1462,
  LINE_INFO_NAME = 731,
  LINE_SEND_SIZE = 1580,
  SMPHR_MS = 10,
  NAME_FIELD = 24,
};

void* g_data = nullptr;

const iohub_pkt_layout& L = IOHUB_D_DBG_PKT_LAYOUT;

uint8_t* data() { return static_cast<uint8_t*>(g_data); }
iohub_pkt_slot_sts* sts_of(uint16_t slot) {
  return reinterpret_cast<iohub_pkt_slot_sts*>(data() + L.status + IOHUB_PKT_STS_SIZE * slot);
}
const iohub_pkt_desc* desc_of(uint16_t slot) {
  return reinterpret_cast<const iohub_pkt_desc*>(data() + L.desc + IOHUB_PKT_DESC_SIZE * slot);
}

// The packet's bytes for size bytes, or null when they lie outside the data area.
const uint8_t* pkt_bytes(const iohub_pkt_desc* d, uint32_t size) {
  if (size > d->size || uint64_t{d->data_ofst} + d->size > L.desc - L.data) return nullptr;
  return data() + L.data + d->data_ofst;
}

bool reserve() { return tsk_usr_reserve_smphr(IOHUB_D_DBG_PKT_SMPHR, SMPHR_MS) == TSK_OK; }
void release() { tsk_usr_release_smphr(IOHUB_D_DBG_PKT_SMPHR); }

// Slot, attachment, semaphore, copy, release: false without touching the output when any step fails.
template <typename F>
bool under_smphr(uint16_t id, F copy) {
  const uint16_t slot = iohub_d_dbg_slot(id);
  if (slot == IOHUB_PKT_NO_SLOT || !iohub_d_dbg_attach() || !reserve()) return false;
  copy(slot);
  release();
  return true;
}

void send_msg(uint16_t id, const void* src, uint8_t var_size, uint16_t len, uint8_t state, uint8_t run_rcv) {
  if (!iohub_d_dbg_attach()) return;
  const uint16_t slot = iohub_d_dbg_slot(id);
  if (slot == IOHUB_PKT_NO_SLOT) return;
  iop_pkt_msg m;
  memset(&m, 0, sizeof m);
  m.code = IOP_MSG_PKT;
  m.run_rcv = run_rcv;
  m.state = state;
  m.var_size = var_size;
  m.id = id;
  m.ms = tsk_usr_get_timer();
  if (var_size == 1) {
    if (len > IOP_PKT_DATA_MAX || (len && !src)) return;
    if (len) memcpy(m.data, src, len);
    m.len = len;
  } else {
    // The packet goes out at its stored size; without the semaphore that size is not known and
    // an empty packet would replace the stored one, so nothing is sent.
    if (!reserve()) {
      UTL_rpt_err(SRC, LINE_SEND_SIZE, 0, nullptr);
      return;
    }
    const uint16_t size = sts_of(slot)->cur_size;
    release();
    if (size > IOP_PKT_DATA_MAX || (size && !src)) {
      UTL_rpt_err(SRC, LINE_SEND_SIZE, 0, nullptr);
      return;
    }
    if (size) memcpy(m.data, src, size);
    m.len = size;
  }
  iop_send_msg_tsk29(&m);
}

}  // namespace

const mem_usr_share_desc iohub_d_dbg_pkt_intf_desc = {IOHUB_D_DBG_PKT_PATH, MEM_USR_SHARE_READER,
                                                      IOHUB_D_DBG_PKT_SIZE, 0, &g_data};

extern "C" void iohub_d_dbg_reset_map(void) { __atomic_store_n(&g_data, nullptr, __ATOMIC_RELEASE); }
extern "C" bool iohub_d_dbg_attach(void) { return mem_usr_share_attach(&iohub_d_dbg_pkt_intf_desc); }

extern "C" uint16_t iohub_d_dbg_slot(uint16_t id) {
  if (id > IOHUB_D_DBG_PKT_MAX_ID) {
    UTL_rpt_err(SRC, LINE_SLOT_ID, 0, nullptr);
    return IOHUB_PKT_NO_SLOT;
  }
  if (!iohub_d_dbg_attach()) return IOHUB_PKT_NO_SLOT;
  uint16_t slot;
  memcpy(&slot, data() + L.slot_of_id + 2 * id, 2);
  return slot < L.slots ? slot : static_cast<uint16_t>(IOHUB_PKT_NO_SLOT);
}

extern "C" bool iohub_d_dbg_get_tx_list(uint16_t list[IOHUB_D_DBG_PKT_SLOTS], uint32_t* count) {
  if (!list || !count || !reserve()) return false;
  const bool attached = iohub_d_dbg_attach();
  if (attached) {
    memcpy(list, data() + L.tx_list, 2 * L.slots);
    memcpy(count, data() + L.tx_count, 4);
  }
  release();
  return attached;
}

extern "C" bool iohub_d_dbg_get_enabled(uint16_t id, uint8_t* out) {
  return out && under_smphr(id, [&](uint16_t slot) { *out = data()[L.enabled + slot]; });
}

extern "C" uint8_t iohub_d_dbg_pkt_get_var(uint16_t id, void* buf, uint16_t* len) {
  if (len) *len = 0;
  if (!buf || !len) return 0;
  uint8_t r = 0;
  under_smphr(id, [&](uint16_t slot) {
    const iohub_pkt_desc* d = desc_of(slot);
    const iohub_pkt_slot_sts* st = sts_of(slot);
    if (d->var_size != 1) return;
    const uint8_t* src = pkt_bytes(d, st->cur_size);
    if (!src) return;
    *len = st->cur_size;
    r = st->state;
    if (r && st->cur_size) memcpy(buf, src, st->cur_size);
  });
  return r;
}

extern "C" bool iohub_d_dbg_pkt_get_info(uint16_t id, iohub_pkt_desc* out) {
  if (!out) return false;
  bool unterminated = false;
  const bool ok = under_smphr(id, [&](uint16_t slot) {
    memcpy(out, desc_of(slot), sizeof *out);
    if (!memchr(out, 0, sizeof *out)) {
      out->name[NAME_FIELD] = 0;
      unterminated = true;
    }
  });
  if (unterminated) UTL_rpt_err(SRC, LINE_INFO_NAME, 0, nullptr);
  return ok;
}

extern "C" bool iohub_d_dbg_pkt_get_name(uint16_t id, char* out) {
  return out && under_smphr(id, [&](uint16_t slot) { UTL_strncpy(out, desc_of(slot)->name, IOHUB_PKT_NAME_MAX + 1); });
}

extern "C" bool iohub_d_dbg_pkt_get_status(uint16_t id, iohub_pkt_slot_sts* out) {
  return out && under_smphr(id, [&](uint16_t slot) { memcpy(out, sts_of(slot), sizeof *out); });
}

extern "C" void iohub_d_dbg_pkt_send(uint16_t id, const void* src, uint8_t var_size, uint16_t len, uint8_t state) {
  send_msg(id, src, var_size, len, state, 0);
}

extern "C" void iohub_d_dbg_pkt_put(uint16_t id, const void* src, uint8_t var_size, uint16_t len, uint8_t state) {
  const uint8_t mode = SYS_get_mode();
  if (mode != 4 && mode != 8) return;
  send_msg(id, src, var_size, len, state, 1);
}

extern "C" void iohub_d_dbg_pkt_rqst(uint16_t id, uint32_t rate) {
  if (iohub_d_dbg_slot(id) == IOHUB_PKT_NO_SLOT) return;
  iop_tx_rqst r{};
  r.code = IOP_MSG_TX_RQST;
  r.id = id;
  r.dst_mask = rate;
  iop_send_msg_tsk29(&r);
}
