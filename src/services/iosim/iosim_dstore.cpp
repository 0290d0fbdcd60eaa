// I/O process D's store kept by the simulation: the layout the clients read (slot map,
// descriptors, status rows and data area), made once at the start when no store is there and
// written under the store's semaphore as its I/O process would write it.
#include "iosim_dstore.h"

#include <cstdio>
#include <cstring>

#include "iohub_pkt_intf.h"
#include "mem_pvg.h"
#include "tsk_types.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_dstore";
constexpr uint8_t STATE_VALID = 1;
// The names of the packets of the store the simulation makes: a store whose first packet has its
// name is one an earlier start of the simulation made, and is made again.
const char NAME_FMT[] = "SIM_PKT_%u";

void* g_store;
bool g_owned;
const mem_usr_share_desc OWNER = {IOHUB_D_PKT_PATH, MEM_USR_SHARE_PRODUCER, IOHUB_D_PKT_SIZE, 0, &g_store};
constexpr const iohub_pkt_layout& LAY = IOHUB_D_PKT_LAYOUT;

bool is_mapping(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

uint8_t* data() { return static_cast<uint8_t*>(g_store); }

iohub_pkt_slot_sts* sts_of(uint16_t slot) {
  return reinterpret_cast<iohub_pkt_slot_sts*>(data() + LAY.status + IOHUB_PKT_STS_SIZE * slot);
}

iohub_pkt_desc* desc_of(uint16_t slot) {
  return reinterpret_cast<iohub_pkt_desc*>(data() + LAY.desc + IOHUB_PKT_DESC_SIZE * slot);
}

uint16_t slot_of(uint16_t id) {
  if (id >= LAY.ids) return IOHUB_PKT_NO_SLOT;
  uint16_t slot;
  memcpy(&slot, data() + LAY.slot_of_id + 2 * id, sizeof slot);
  return slot;
}

bool pkts_fit(const iosim_dstore_pkt* pkts, uint32_t n) {
  if (!pkts || n == 0 || n > LAY.slots) return false;
  uint32_t room = LAY.desc - LAY.data;
  for (uint32_t i = 0; i < n; ++i) {
    if (pkts[i].id >= LAY.ids || pkts[i].size == 0 || pkts[i].size > IOP_PKT_DATA_MAX || pkts[i].size > room)
      return false;
    room -= pkts[i].size;
  }
  return true;
}

// The slot map, descriptors and status rows of the packets, in slots 0..n-1 in order.
void lay_out(const iosim_dstore_pkt* pkts, uint32_t n) {
  memset(data(), 0, LAY.size);
  memset(data() + LAY.slot_of_id, 0xFF, 2 * LAY.ids);
  uint32_t ofst = 0;
  for (uint16_t slot = 0; slot < n; ++slot) {
    const iosim_dstore_pkt& p = pkts[slot];
    memcpy(data() + LAY.slot_of_id + 2 * p.id, &slot, sizeof slot);
    data()[LAY.enabled + slot] = 1;
    iohub_pkt_desc* d = desc_of(slot);
    snprintf(d->name, sizeof d->name, NAME_FMT, static_cast<unsigned>(p.id));
    d->size = p.size;
    d->data_ofst = ofst;
    d->period_ms = p.period_ms;
    d->timeout_ms = p.timeout_ms;
    ofst += p.size;
  }
}

// True when the store attached is one the simulation made at an earlier start.
bool made_here(const iosim_dstore_pkt& first) {
  char mine[IOHUB_PKT_NAME_MAX + 1], name[IOHUB_PKT_NAME_MAX + 1] = {};
  snprintf(mine, sizeof mine, NAME_FMT, static_cast<unsigned>(first.id));
  return iohub_d_pkt_get_name(first.id, name) && strcmp(name, mine) == 0;
}

}  // namespace

extern "C" bool iosim_dstore_open(const iosim_dstore_pkt* pkts, uint32_t n) {
  g_owned = false;
  if (!pkts_fit(pkts, n)) {
    UTL_rpt_err(SRC, __LINE__, 0, "packet table does not fit the store");
    return false;
  }
  // A store that another producer made and published stays that producer's (looked at afresh,
  // not through a mapping of an earlier start).
  iohub_d_pkt_reset_mapping();
  if (iohub_d_pkt_is_attached() && !made_here(pkts[0])) return false;
  void* d = mem_usr_share_owner_map(&OWNER);
  if (!is_mapping(d)) return false;
  lay_out(pkts, n);
  mem_usr_share_is_valid(&OWNER);
  iohub_d_pkt_reset_mapping();
  g_owned = true;
  return true;
}

extern "C" bool iosim_dstore_owned(void) { return g_owned; }

extern "C" void iosim_dstore_put(iosim_puts* p, uint16_t id, const void* d, uint16_t len) {
  if (!d) return;
  if (!g_owned) {
    const uint32_t r = iop_put_d_pkt_data_sim_proc(id, d, 0, 0, STATE_VALID);
    if (r == TSK_OK) ++p->sent;
    else ++p->dropped;
    return;
  }
  const uint16_t slot = slot_of(id);
  if (slot >= LAY.slots || desc_of(slot)->size != len) {
    UTL_rpt_err(SRC, __LINE__, 0, "no such packet");
    return;
  }
  if (tsk_usr_reserve_smphr(IOHUB_D_PKT_SMPHR, IOP_PKT_SMPHR_TIMEOUT_MS) != TSK_OK) {
    ++p->dropped;
    return;
  }
  const uint32_t now = tsk_usr_get_timer();
  iohub_pkt_slot_sts* st = sts_of(slot);
  memcpy(data() + LAY.data + desc_of(slot)->data_ofst, d, len);
  st->state = STATE_VALID;
  st->cur_size = len;
  ++st->seq;
  ++st->counter;
  st->stored = 1;
  st->store_ms = now;
  tsk_usr_release_smphr(IOHUB_D_PKT_SMPHR);
  ++p->sent;
}
