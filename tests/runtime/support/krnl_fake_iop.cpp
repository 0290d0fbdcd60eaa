// The I/O processes' stores on the kernel test double: made by owner mapping with the store
// layout, the slot map and descriptors that the I/O process would give them, and published.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "iohub_cnfg_mngr_intf.h"
#include "krnl_fake.h"
#include "mem_pvg.h"

namespace kf {
namespace {

// Builds the I/O processes' shared stores in the test double, so that client code finds packets
// without a producer running. iop_build_store maps a store as its producer, numbers the slots,
// writes the slot map and gives each listed packet its place in the data area. iop_store_pkt later
// fills that place and the slot's status, finding both through the map. The mapped addresses live
// in g_owner, one per store, so a store must be built before a packet is put into it.
struct store_def {
  const char* path;
  uint32_t size;
  iohub_pkt_layout lay;
  bool (*no_slot)(uint32_t id);
};

bool b_no_slot(uint32_t id) {
  return (id >= 53 && id <= 61) || id == 68 || id == 69 || id == 76 || id == 77 || id == 88 || id == 89 || id == 112;
}
bool c_no_slot(uint32_t id) { return id == 22 || id == 23 || id == 54 || id == 862 || id == 905; }
bool d_no_slot(uint32_t id) { return id >= 100 && id <= 183; }

const store_def DEFS[3] = {
    {IOHUB_B_PKT_PATH, IOHUB_B_PKT_SIZE, IOHUB_B_PKT_LAYOUT, b_no_slot},
    {IOHUB_C_PKT_PATH, IOHUB_C_PKT_SIZE, IOHUB_C_PKT_LAYOUT, c_no_slot},
    {IOHUB_D_PKT_PATH, IOHUB_D_PKT_SIZE, IOHUB_D_PKT_LAYOUT, d_no_slot},
};

void* g_owner[3] = {};
void* g_cnfg_mngr = nullptr;

mem_usr_share_desc owner_desc(iop_store s) {
  return {DEFS[s].path, MEM_USR_SHARE_PRODUCER, DEFS[s].size, 0, &g_owner[s]};
}

uint8_t* data_of(iop_store s) { return static_cast<uint8_t*>(g_owner[s]); }

uint16_t slot_of(iop_store s, uint16_t id) {
  const iohub_pkt_layout& l = DEFS[s].lay;
  // A store that is not mapped yet and an id past the map both read as no slot, so callers need
  // one check only.
  if (!g_owner[s] || id >= l.ids) return IOHUB_PKT_NO_SLOT;
  uint16_t slot;
  memcpy(&slot, data_of(s) + l.slot_of_id + 2 * id, 2);
  return slot;
}

uint8_t* publish(const mem_usr_share_desc& d) {
  void* p = mem_usr_share_owner_map(&d);
  intptr_t v = reinterpret_cast<intptr_t>(p);
  // A failed mapping can come back as null or as an error number from -1 to -60 held in the
  // pointer.
  if (!p || (v < 0 && v >= -60)) {
    ADD_FAILURE() << "cannot make " << d.path;
    return nullptr;
  }
  mem_usr_share_hdr_of(p)->not_valid = 0;
  return static_cast<uint8_t*>(p);
}

}  // namespace

// The first pass writes the slot map over the whole id range; the second reads it through slot_of
// and iop_desc, so the two cannot change places. A failed mapping returns null, but a wrong slot
// count or a packet that does not fit only fails the test, and the store is still published.
uint8_t* iop_build_store(iop_store s, const std::vector<iop_pkt>& pkts) {
  const store_def& def = DEFS[s];
  const iohub_pkt_layout& l = def.lay;
  mem_usr_share_desc d = owner_desc(s);
  uint8_t* data = publish(d);
  if (!data) return nullptr;
  mem_usr_share_hdr_of(data)->not_valid = 1;   // not usable while it is set up
  uint32_t slot = 0;
  for (uint32_t id = 0; id < l.ids; ++id) {
    // Slots are dense and follow the ids: with b_no_slot, id 52 gets slot 52, ids 53 to 61 get
    // none and id 62 gets slot 53.
    uint16_t v = def.no_slot(id) ? static_cast<uint16_t>(IOHUB_PKT_NO_SLOT) : static_cast<uint16_t>(slot++);
    memcpy(data + l.slot_of_id + 2 * id, &v, 2);
    if (v == IOHUB_PKT_NO_SLOT) continue;
    data[l.enabled + v] = 1;
    iohub_pkt_desc* desc = reinterpret_cast<iohub_pkt_desc*>(data + l.desc + IOHUB_PKT_DESC_SIZE * v);
    std::string name = "PKT_" + std::to_string(id);
    memcpy(desc->name, name.c_str(), name.size() + 1);
  }
  if (slot != l.slots) ADD_FAILURE() << "store " << s << " has " << slot << " slots, not " << l.slots;
  uint32_t at = 0;
  const uint32_t area = l.desc - l.data;
  for (const iop_pkt& p : pkts) {
    uint16_t v = slot_of(s, p.id);
    if (v == IOHUB_PKT_NO_SLOT) {
      ADD_FAILURE() << "packet " << p.id << " has no slot in store " << s;
      continue;
    }
    if (at + p.size > area) {
      ADD_FAILURE() << "packets do not fit the data area of store " << s;
      break;
    }
    iohub_pkt_desc* desc = iop_desc(s, p.id);
    if (p.name) {
      memset(desc->name, 0, sizeof desc->name);
      memcpy(desc->name, p.name, strnlen(p.name, sizeof desc->name));
    }
    desc->size = p.size;
    // Packets lie end to end in list order: sizes 8, 4 and 16 give offsets 0, 8 and 12.
    desc->data_ofst = at;
    desc->var_size = p.var;
    desc->period_ms = p.period;
    desc->timeout_ms = 4 * p.period;
    at += p.size;
  }
  mem_usr_share_hdr_of(data)->not_valid = 0;
  return data;
}

// Only the mark changes; the mapping and its contents stay, so iop_sts and iop_desc still work on
// a dropped store.
void iop_drop_store(iop_store s) {
  if (g_owner[s]) mem_usr_share_hdr_of(g_owner[s])->not_valid = 1;
}

iohub_pkt_slot_sts* iop_sts(iop_store s, uint16_t id) {
  uint16_t v = slot_of(s, id);
  if (v == IOHUB_PKT_NO_SLOT) return nullptr;
  return reinterpret_cast<iohub_pkt_slot_sts*>(data_of(s) + DEFS[s].lay.status + IOHUB_PKT_STS_SIZE * v);
}

iohub_pkt_desc* iop_desc(iop_store s, uint16_t id) {
  uint16_t v = slot_of(s, id);
  if (v == IOHUB_PKT_NO_SLOT) return nullptr;
  return reinterpret_cast<iohub_pkt_desc*>(data_of(s) + DEFS[s].lay.desc + IOHUB_PKT_DESC_SIZE * v);
}

void iop_store_pkt(iop_store s, uint16_t id, const bytes& data, uint8_t state, int64_t at_ms) {
  iohub_pkt_slot_sts* st = iop_sts(s, id);
  iohub_pkt_desc* d = iop_desc(s, id);
  if (!st || !d) {
    ADD_FAILURE() << "packet " << id << " has no slot in store " << s;
    return;
  }
  // Bytes beyond the descriptor's size are cut off, as they would run into the next packet.
  if (!data.empty()) memcpy(data_of(s) + DEFS[s].lay.data + d->data_ofst, data.data(), std::min<size_t>(data.size(), d->size));
  st->blocked = 0;
  st->state = state;
  st->stored = 1;
  st->cur_size = static_cast<uint16_t>(data.size());
  // A negative at_ms means now on the double's clock.
  st->store_ms = at_ms < 0 ? ms() : static_cast<uint32_t>(at_ms);
}

uint8_t* iop_build_region(const char* path, uint32_t size) {
  // The descriptor carries the address of the map's element, which std::map never moves when other
  // paths are added.
  static std::map<std::string, void*> slots;
  void*& slot = slots[path];
  mem_usr_share_desc d = {path, MEM_USR_SHARE_PRODUCER, size, 0, &slot};
  return publish(d);
}

uint8_t* iop_build_cnfg_mngr() {
  mem_usr_share_desc d = {IOHUB_CNFG_MNGR_PATH, MEM_USR_SHARE_PRODUCER, IOHUB_CNFG_MNGR_SIZE, 0, &g_cnfg_mngr};
  return publish(d);
}

}  // namespace kf
