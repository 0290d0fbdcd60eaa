// The kernel alerts that I/O process C's packet code raises: one header built from the alert's
// id and its two texts (a crew message that persists until the condition ends), so that raising,
// testing and clearing go through the task-side alert calls.
#include "iohub_c_alrt.h"

#include <cstring>

#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

namespace {

// The alert's header as the kernel keeps it for its built-in alerts.
void make_hdr(uint8_t* rec, const iohub_c_alrt& a) {
  memset(rec, 0, SYS_ALRT_REC_SIZE);
  utl_put_le16(rec, a.id);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), a.name, SYS_ALRT_MAIN_TXT_SIZE - 1);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), a.msg, SYS_ALRT_DESC_TXT_SIZE - 1);
  SYS_alrt_hdr_type* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_PERSISTS;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
}

}  // namespace

extern "C" void iohub_c_alrt_set(const iohub_c_alrt* a) {
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE];
  make_hdr(rec, *a);
  sys_usr_alrt_set(rec);
}

extern "C" void iohub_c_alrt_clr(const iohub_c_alrt* a) { sys_usr_alrt_clr(a->id); }

extern "C" bool iohub_c_alrt_is_set(const iohub_c_alrt* a) {
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE];
  make_hdr(rec, *a);
  return sys_usr_alrt_is_set(rec);
}
