// Loading of the engine's alert and trigger tables from the registry, and the reset of the
// trigger histories and node states.
#include <cstring>

#include "mon_alrt_trgr.h"
#include "mon_src_phase.h"
#include "reg_usr.h"
#include "sys_usr_ftr.h"
#include "utl_bytes.h"

namespace {

// Fills an engine's alert and trigger tables from consecutive registry tags and clears the state
// that evaluation builds on. mon_alrt_trgr_load covers the tables, the source phases, the node
// states and the delayed roots; the trigger histories are reset by a separate call,
// mon_trgr_hist_reset.
const float HIST_LOW = -9.9e24f;
const float HIST_HIGH = 9.9e24f;
const uint32_t FTR_ENGINE = 52;

bool row_is_used(const uint8_t* def) {
  return utl_get_le16(def + MON_AD_ID) != MON_NO_ID && def[MON_AD_TITLE] != 0;
}

void read_row(uint32_t tag, uint8_t* row, uint32_t size) {
  if (REG_read_or_assert(tag, row, size) != 0) memset(row, 0, size);
}

}  // namespace

extern "C" void mon_alrt_tbl_load(mon_engine* e) {
  memset(e->alrt, 0, sizeof e->alrt);
  memset(e->trgr, 0, sizeof e->trgr);
  e->alrt_cnt = 0;
  for (uint32_t i = 0; i < MON_ROWS; ++i) read_row(e->trgr_tag + i, e->trgr[i], MON_TRGR_DEF_SIZE);
  for (uint32_t i = 0; i < MON_ROWS; ++i) {
    uint8_t* def = e->alrt[i];
    read_row(e->alrt_tag + i, def, MON_ALRT_DEF_SIZE);
    // An unused row stays in place under MON_NO_ID, which the pass skips. alrt_cnt ends as the
    // index of the highest used row, not a count, so loops over it need <=.
    if (!row_is_used(def)) utl_put_le16(def + MON_AD_ID, MON_NO_ID);
    else e->alrt_cnt = i;
  }
}

extern "C" void mon_alrt_trgr_load(mon_engine* e) {
  mon_alrt_tbl_load(e);
  mon_src_phase_reset();
  memset(e->nodes, 0, sizeof e->nodes);
  memset(e->root_out, 0, sizeof e->root_out);
  uint8_t f[4] = {};
  e->ftr = sys_usr_ftr_get(FTR_ENGINE, f) == 0 ? utl_get_le32(f) : 0;
}

extern "C" void mon_trgr_hist_reset(mon_engine* e) {
  for (mon_trgr_hist& h : e->hist) {
    memset(&h, 0, sizeof h);
    h.w[0] = h.w[2] = HIST_LOW;
    h.w[1] = h.w[6] = HIST_HIGH;
  }
}
