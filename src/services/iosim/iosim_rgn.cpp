// The simulation's own regions: made only where no other process made them, written under their
// semaphores.
#include "iosim_rgn.h"

#include <cstring>

#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iosim_rgn";

bool is_mapping(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// Another process publishes the region: a reader's look finds a published store (the look's
// mapping stays with the reader's descriptor, as a client's would).
bool published_by_another(const iosim_rgn* r) { return mem_usr_share_attach(r->reader); }

}  // namespace

extern "C" void iosim_rgn_init(iosim_rgn* r, const mem_usr_share_desc* owner, const mem_usr_share_desc* reader,
                               uint32_t smphr) {
  *r = {owner, reader, smphr, IOSIM_RGN_UNTRIED, nullptr};
  *owner->slot = nullptr;
  *reader->slot = nullptr;
}

extern "C" uint8_t* iosim_rgn_own(iosim_rgn* r) {
  if (r->state == IOSIM_RGN_OURS) return r->data;
  if (r->state != IOSIM_RGN_UNTRIED) return nullptr;
  if (published_by_another(r)) {
    r->state = IOSIM_RGN_OTHERS;
    return nullptr;
  }
  void* d = mem_usr_share_owner_map(r->owner);
  if (!is_mapping(d)) {
    r->state = IOSIM_RGN_FAILED;
    UTL_rpt_err(SRC, __LINE__, 0, "simulated unit's region not made");
    return nullptr;
  }
  memset(d, 0, r->owner->data_size);
  mem_usr_share_is_valid(r->owner);
  r->data = static_cast<uint8_t*>(d);
  r->state = IOSIM_RGN_OURS;
  return r->data;
}

extern "C" bool iosim_rgn_lock(const iosim_rgn* r) {
  return r->smphr == IOSIM_RGN_NO_SMPHR || tsk_usr_reserve_smphr(r->smphr, IOSIM_RGN_SMPHR_MS) == 0;
}

extern "C" void iosim_rgn_unlock(const iosim_rgn* r) {
  if (r->smphr != IOSIM_RGN_NO_SMPHR) tsk_usr_release_smphr(r->smphr);
}
