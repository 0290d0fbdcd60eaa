// The crew alerts of I/O process B's receiver and attitude-unit code: a message-level alert with
// the alert's name and text that persists until its condition ends.
#include "iohub_b_alrt.h"

#include <cstring>

#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "utl_bytes.h"

extern "C" void iohub_b_alrt_set(const iohub_b_alrt* a) {
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, a->id);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), a->name, SYS_ALRT_MAIN_TXT_SIZE - 1);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), a->msg, SYS_ALRT_DESC_TXT_SIZE - 1);
  auto* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_MESSAGE;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->clear_flags = SYS_ALRT_PERSISTS;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  sys_usr_alrt_set(rec);
}

extern "C" void iohub_b_alrt_clr(const iohub_b_alrt* a) { sys_usr_alrt_clr(a->id); }
