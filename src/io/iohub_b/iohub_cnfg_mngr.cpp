// The configuration manager of I/O process B: the request record and state in the manager's
// region, the change of state with the product's status text, and the tick that calls the
// served product's operation of the current state, counts failed steps and ends finished requests.
#include "iohub_cnfg_mngr.h"

#include <cstdio>
#include <cstring>

#include "iohub_b.h"
#include "mem_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_cnfg_mngr";

enum : uint32_t {
  LINE_STEP_STATE = 757,
  LINE_RETRIES = 783,
  LINE_RQST_LEN = 891,
  LINE_RQST_ACTION = 956,
  LINE_REWRITE_LEN = 1014,
  LINE_RGN = 1196,
  STATE_CNT = 11,
  OWNER_FLAGS = MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL,
  // Request message 0x8013.
  MSG_ACTION = 4,
  MSG_PROD = 5,
  MSG_SIDE = 6,
  MSG_TYPE = 7,
  MSG_ITEM_SEL = 8,
  MSG_DATA = 11,
  MSG_LEN = 1312,
};

void* g_slot;
const mem_usr_share_desc RGN_DESC = {"/shr_mem/iohub_cnfg_mngr_intf.shr", OWNER_FLAGS, CNFG_MNGR_RGN_SIZE, 0, &g_slot};

struct mngr_vars {
  cnfg_mngr_rgn* rgn = nullptr;
  uint32_t done_ms = 0, failed_ms = 0, cancelled_ms = 0;
  uint32_t step_retries = 0, mod_retries = 0;
  bool cnfg_all = false;
};
mngr_vars g;

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

const cnfg_prod_row* row_of(uint32_t prod) {
  for (const cnfg_prod_row& r : cnfg_prod_tbl)
    if (r.prod == prod) return &r;
  return nullptr;
}

// Writes the request's data, or none when it does not fit the data area.
void put_data(const uint8_t* data, uint32_t len, bool fits, uint32_t line) {
  cnfg_mngr_rgn* r = g.rgn;
  if (!fits) {
    r->data_len = 0;
    UTL_rpt_err(SRC, line, 0, "request data too long");
    return;
  }
  if (data && len) memmove(r->data, data, len);
  r->data_len = data ? len : 0;
}

// The first state of a request's action; false for an action outside the table.
bool first_state(uint8_t action, uint8_t side, uint8_t* state) {
  static const uint8_t BY_ACTION[] = {CNFG_ST_CANCELLED, CNFG_ST_LOAD, CNFG_ST_RQST, CNFG_ST_APPLY,
                                      CNFG_ST_SEND,      CNFG_ST_SEND, CNFG_ST_RQST};
  if (action >= sizeof BY_ACTION) return false;
  *state = (action == 5 && side != 0) ? uint8_t{CNFG_ST_RQST} : BY_ACTION[action];
  return true;
}

// The served product's operation of the working state; 0 when it is missing.
uint8_t run_op(const cnfg_prod_row* row, uint8_t state) {
  cnfg_mngr_rgn* r = g.rgn;
  const uint8_t* sel = r->item_sel;
  switch (state) {
    case CNFG_ST_LOAD: return row->load_op ? row->load_op(r->prod, reinterpret_cast<const char*>(r->data)) : 0;
    case CNFG_ST_RQST: return row->rqst_op ? row->rqst_op(r->prod, r->cnfg_type, sel) : 0;
    case CNFG_ST_APPLY:
      return row->apply_op ? row->apply_op(r->prod, r->side, r->cnfg_type, sel, r->data, r->data_len) : 0;
    case CNFG_ST_SEND:
      return row->send_op ? row->send_op(r->prod, r->side, r->cnfg_type, sel, r->data, r->data_len) : 0;
    case CNFG_ST_VERIFY: return row->verify_op ? row->verify_op(r->prod, r->cnfg_type, sel) : 0;
    case CNFG_ST_WAIT: return row->wait_op ? row->wait_op(r->prod, r->side, r->cnfg_type, sel) : 0;
    case CNFG_ST_STORE:
      return row->store_op ? row->store_op(r->prod, r->side, r->cnfg_type, sel, r->data, r->data_len) : 0;
    default: return 0;
  }
}

// DONE, FAILED and CANCELLED: back to IDLE once 250 ms have passed since the state was entered.
void end_step(uint32_t entered) {
  if (tsk_usr_get_timer() - entered >= CNFG_END_MS) cnfg_mngr_set_state(CNFG_ST_IDLE);
}

void count_failed_step() {
  ++g.step_retries;
  if (g.step_retries <= CNFG_RETRY_MAX && g.mod_retries <= CNFG_RETRY_MAX) return;
  char text[64];
  snprintf(text, sizeof text, "EXCEEDED RETRIES CNFG_PROD %d STATE %d\n", g.rgn->prod, g.rgn->state);
  UTL_rpt_err(SRC, LINE_RETRIES, 0, text);
  cnfg_mngr_set_state(CNFG_ST_FAILED);
}

}  // namespace

extern "C" cnfg_mngr_rgn* cnfg_mngr_rgn_get(void) { return g.rgn; }

extern "C" void cnfg_mngr_init(void) {
  g = mngr_vars{};
  g_slot = nullptr;
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, "cnfg mngr region");
    return;
  }
  g.rgn = static_cast<cnfg_mngr_rgn*>(p);
  g.rgn->state = CNFG_ST_IDLE;
  g.rgn->prod = CNFG_PROD_NONE;
  memset(g.rgn->item_sts, 1, sizeof g.rgn->item_sts);
  g.rgn->prev_rqst[0] = CNFG_ST_IDLE;
  mem_usr_share_is_valid(&RGN_DESC);
}

extern "C" void cnfg_mngr_set_state(uint8_t state) {
  cnfg_mngr_rgn* r = g.rgn;
  if (!r) return;
  r->prev_rqst[0] = r->state;
  r->state = state;
  const uint32_t now = tsk_usr_get_timer();
  if (state == CNFG_ST_DONE) g.done_ms = now;
  if (state == CNFG_ST_FAILED) g.failed_ms = now;
  if (state == CNFG_ST_CANCELLED) g.cancelled_ms = now;
  const cnfg_prod_row* row = row_of(r->prod);
  if (row && row->status_op && row->status_op(r->prod, r->side, r->cnfg_type, r->item_sel, state, r->status_text))
    return;
  memset(r->status_text, 0, sizeof r->status_text);
}

extern "C" void cnfg_mngr_start_rqst(uint8_t action, uint8_t prod, uint8_t side, uint8_t cnfg_type,
                                     const uint8_t* item_sel, const uint8_t* data, uint32_t len) {
  cnfg_mngr_rgn* r = g.rgn;
  if (!r) return;
  r->prev_rqst[0] = r->state;
  if (r->state != CNFG_ST_IDLE) cnfg_mngr_set_state(CNFG_ST_CANCELLED);
  r->side = side;
  if (item_sel) memcpy(r->item_sel, item_sel, sizeof r->item_sel);
  else memset(r->item_sel, 0, sizeof r->item_sel);
  put_data(data, len, len < CNFG_MNGR_DATA_SIZE, LINE_RQST_LEN);
  r->data[r->data_len] = 0;
  r->cnfg_type = cnfg_type;
  r->prod = prod;
  r->action = action;
  g.step_retries = g.mod_retries = 0;
  g.cnfg_all = false;
  uint8_t state = 0;
  if (!first_state(action, side, &state)) {
    UTL_rpt_err(SRC, LINE_RQST_ACTION, 0, "cnfg action");
    return;
  }
  if ((action == 5 || action == 6) && cnfg_type == CNFG_CNFG_ALL) g.cnfg_all = true;
  cnfg_mngr_set_state(state);
}

extern "C" void cnfg_mngr_rqst_msg(const uint8_t* m) {
  uint32_t len = utl_get_le32(m + MSG_LEN);
  // A message carries at most its 1,300 data bytes: a longer length reads none of them.
  if (len > CNFG_MSG_DATA_MAX) len = CNFG_MNGR_DATA_SIZE;
  cnfg_mngr_start_rqst(m[MSG_ACTION], m[MSG_PROD], m[MSG_SIDE], m[MSG_TYPE], m + MSG_ITEM_SEL, m + MSG_DATA, len);
}

extern "C" void cnfg_mngr_step(void) {
  cnfg_mngr_rgn* r = g.rgn;
  if (!r) return;
  const cnfg_prod_row* row = row_of(r->prod);
  if (!row) return;
  switch (r->state) {
    case CNFG_ST_IDLE: return;
    case CNFG_ST_DONE: end_step(g.done_ms); return;
    case CNFG_ST_FAILED: end_step(g.failed_ms); return;
    case CNFG_ST_CANCELLED: end_step(g.cancelled_ms); return;
    default: break;
  }
  if (r->state >= STATE_CNT) UTL_rpt_err(SRC, LINE_STEP_STATE, 0, "cnfg state");
  else if (run_op(row, r->state) == 1) return;
  count_failed_step();
}

extern "C" void cnfg_mngr_rewrite_rqst(uint8_t action, uint8_t prod, uint8_t side, uint8_t cnfg_type,
                                       const uint8_t* item_sel, const uint8_t* data, uint32_t len) {
  cnfg_mngr_rgn* r = g.rgn;
  if (!r) return;
  memcpy(r->prev_rqst, r, CNFG_MNGR_RQST_SIZE);
  r->side = side;
  if (item_sel) memmove(r->item_sel, item_sel, sizeof r->item_sel);
  put_data(data, len, len <= CNFG_MNGR_DATA_SIZE, LINE_REWRITE_LEN);
  r->cnfg_type = cnfg_type;
  r->prod = prod;
  r->action = action;
}

extern "C" uint8_t cnfg_mngr_get_action(void) { return g.rgn ? g.rgn->action : 0; }
extern "C" uint8_t cnfg_mngr_get_side(void) { return g.rgn ? g.rgn->side : 0; }
extern "C" void cnfg_mngr_bump_retries(void) { ++g.mod_retries; }
extern "C" uint32_t cnfg_mngr_get_retries(void) { return g.mod_retries; }
extern "C" void cnfg_mngr_clr_retries(void) { g.step_retries = g.mod_retries = 0; }
extern "C" bool cnfg_mngr_get_all(void) { return g.cnfg_all; }
extern "C" void cnfg_mngr_set_all(bool all) { g.cnfg_all = all; }

extern "C" bool cnfg_mngr_get_item_sts(uint32_t item, uint8_t* out) {
  if (item >= CNFG_ITEM_CNT || !g.rgn) return false;
  *out = g.rgn->item_sts[item];
  return true;
}

extern "C" void cnfg_mngr_set_item_sts(uint32_t item, uint8_t value) {
  if (item >= CNFG_ITEM_CNT || !g.rgn) return;
  g.rgn->item_sts[item] = value;
  iohub_b_pkt_cnfg_notify(0);
}
