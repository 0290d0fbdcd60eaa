// The multi-function display application's small start-up hooks and readers: the module
// initialisers' empty hook, the terrain-awareness advisory code from the registry, and the
// reload and header reads of the terrain, obstacle and airport-terrain databases.
#include "cdp_mfd_hooks.h"

#include "cdp_diag_intf.h"
#include "reg_pvg.h"
#include "tdb_state.h"
#include "tsk_usr.h"

extern "C" void cdp_empty_hook_fwd(void) { cdp_empty_hook(); }

extern "C" void cdp_taws_adv_code_get(uint8_t* code) {
  if (!code) return;
  const uint8_t dflt = 0;
  uint8_t v = 0;
  if (REG_read_or_dflt(CDP_TAWS_ADV_CODE_TAG, &v, sizeof v, &dflt) < 0) v = 0;
  *code = v;
}

extern "C" void cdp_tdb_info_reload(void) { tdb_init(); }

extern "C" void cdp_tdb_info_reload_fwd(void) { cdp_tdb_info_reload(); }

extern "C" int32_t cdp_tdb_hdr_read(uint8_t kind, void* buf, uint32_t len, uint32_t ofst) {
  return tdb_read_db(kind, buf, len, ofst) == 0 ? 0 : 1;
}
