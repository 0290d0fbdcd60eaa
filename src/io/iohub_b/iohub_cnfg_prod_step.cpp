// The steps that the configuration manager's product modules share (see iohub_cnfg_prod_step.h).
#include "iohub_cnfg_prod_step.h"

#include <cstdio>
#include <cstring>

#include "hwm_usr.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {
const uint32_t HW_REG_CNFG = 1;
}  // namespace

bool cnfg_prod_hw_cnfg() { return hwm_usr_read_reg(HW_REG_CNFG) == 1; }

void cnfg_prod_wait_then(cnfg_prod_wait& w, uint8_t next) {
  w.next = next;
  w.start = tsk_usr_get_timer();
  cnfg_mngr_set_state(CNFG_ST_WAIT);
}

void cnfg_prod_wait_step(const cnfg_prod_wait& w, uint32_t ms) {
  if (tsk_usr_get_timer() - w.start > ms) cnfg_mngr_set_state(w.next);
}

uint8_t cnfg_prod_fail() {
  cnfg_mngr_set_state(CNFG_ST_FAILED);
  return 0;
}

bool cnfg_prod_retry(uint32_t max) {
  cnfg_mngr_bump_retries();
  if (cnfg_mngr_get_retries() < max) return true;
  cnfg_prod_fail();
  return false;
}

bool cnfg_prod_status_text(const char* unit, uint8_t state, char* text) {
  static const char* const FMT[CNFG_ST_STORE + 1] = {
      "",  "CONFIGURING %s", "REQUESTING %s CONFIG", "VERIFYING %s CONFIG", "CONFIGURING %s", nullptr,
      "CONFIGURING %s", "%s CONFIGURED", "%s CONFIG FAILED", "%s CONFIG CANCELLED", "STORING %s CONFIG",
  };
  if (!text || state > CNFG_ST_STORE || !FMT[state]) return false;
  memset(text, 0, CNFG_MNGR_TEXT_SIZE);
  if (unit) snprintf(text, CNFG_MNGR_TEXT_SIZE, FMT[state], unit);
  return true;
}

void cnfg_prod_alrt_set(uint16_t id, const char* name, const char* text) {
  alignas(SYS_alrt_hdr_type) uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, id);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_NAME_OFST), name, SYS_ALRT_MAIN_TXT_SIZE - 1);
  strncpy(reinterpret_cast<char*>(rec + SYS_ALRT_MSG_OFST), text, SYS_ALRT_DESC_TXT_SIZE - 1);
  auto* h = reinterpret_cast<SYS_alrt_hdr_type*>(rec);
  h->lvl = SYS_ALRT_LVL_ADVISORY;
  h->notify = SYS_ALRT_MODE_CREW;
  h->ack_flags = SYS_ALRT_ACK_SKEY;
  h->set_aud_id = 255;
  h->clr_aud_id = 255;
  sys_usr_alrt_set(rec);
}
