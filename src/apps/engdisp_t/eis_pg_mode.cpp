// The page-mode revert request of the turbine build's engine pages, sent without waiting so that
// a full queue never holds up the page's 125 ms update.
#include "eis_pg_mode.h"

#include <cstring>

#include "cdp_main.h"
#include "cdp_eis_page.h"
#include "sys_usr.h"
#include "tsk_usr.h"

namespace {
enum : uint32_t { VIEW_AT = 8, NO_WAIT = 0, AT_BACK = 1 };
}  // namespace

extern "C" bool eis_pg_mode_revert(void) {
  uint8_t m[CDP_MSG_SIZE] = {};
  const uint16_t op = EIS_OP_PG_MODE_REVERT;
  memcpy(m, &op, sizeof op);
  m[VIEW_AT] = EIS_PG_MODE_REVERT_VIEW;
  return tsk_usr_send_msg(cdp_eis_exceed_task(), m, NO_WAIT, AT_BACK) == TSK_OK;
}

extern "C" uint32_t eis_pg_mode_revert_new(uint8_t* remembered, const uint8_t* now, uint32_t n, uint8_t pg_mode) {
  if (!remembered || !now) return 0;
  uint32_t sent = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const bool raised = now[i] != 0 && remembered[i] == 0;
    remembered[i] = now[i] != 0;
    if (raised && pg_mode != EIS_PG_MODE_ENGN && eis_pg_mode_revert()) ++sent;
  }
  return sent;
}
