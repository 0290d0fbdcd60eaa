// The engine's evaluation pass: for every alert whose period has run out, its logic tree of ten
// nodes from the leaves up, the set and clear delays of the root, the raise or clear through the
// kernel's alert queue, the log records, and the node results and values in the region.
#include <cstring>

#include "mon_alrt_trgr.h"
#include "mon_log_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Runs the evaluation pass over the alert rows. A due row goes through eval_tree, which turns
// trigger results into a root; eval_alert delays that root, queues the raise or clear and sends
// the log records, and publish copies node results and values into the region. The published,
// undelayed result of node 0 is the previous root at the alert's next evaluation. Region arrays
// are indexed by alert id, while node states and root_out are indexed by table row, so the two
// must not be mixed.
const char SRC[] = "mon_alrt_trgr.c";
enum : uint32_t {
  LINE_RGN_LOCK = 1210,
  DFLT_PERIOD_MS = 1000,
  PERIOD_TOLERANCE_MS = 100,
  BOOT_MS = 30000,
  FTR_WAIT_BOOT = 0x100,
  MODE_DEMO = 4,
  TAG_DEMO = 2116,
  DEMO_SIZE = 60,
  DEMO_KEEP_ALERTS = 27,
  ACK_ALL_MASK = 0xFF,
  ACK_LVL_ANY = 5,
  ACK_FLAG_AUTO = 0x20,
  KIND_CLR = 0,
  KIND_SET = 1,
  KIND_LOG_ONLY = 3,
  NO_DATA = 0xFFFFFFFFu,
};

enum : uint8_t {
  OP_FIRST = 1, OP_AND, OP_NAND, OP_OR, OP_NOR, OP_XOR, OP_XNOR, OP_NOT, OP_AUTO_ACK, OP_FALL, OP_RISE,
  OP_LOG_ONLY, OP_HOLD, OP_ALRT_SET, OP_ALRT_NOT_SET, OP_KEEP_SET,
};

// What one evaluation of an alert's tree leaves behind.
struct tree_result {
  uint8_t root = 0;
  uint8_t results[MON_NODES] = {};
  bool auto_ack = false, log_only = false, keep_set = false;
  uint8_t n_vals = 0;
  uint32_t vals[MON_LOG_ADD_MAX] = {};
  uint8_t types[MON_LOG_ADD_MAX] = {};
};

struct node_inputs {
  uint8_t n = 0;
  uint8_t in[MON_NODES - 1] = {};
  void add(uint8_t v) {
    // Nine entries are enough for the nine other nodes; an input beyond that is dropped.
    if (n < sizeof in) in[n++] = v;
  }
  uint8_t first() const { return n ? in[0] : 0; }
};

// For the operators not listed here the node's own trigger is never evaluated: they combine child
// results or ask for the state of an alert.
bool op_evaluates_trigger(uint8_t op) {
  return op == OP_FIRST || op == OP_NOT || op == OP_AUTO_ACK || op == OP_FALL || op == OP_RISE ||
         op == OP_LOG_ONLY || op == OP_HOLD || op == OP_KEEP_SET;
}

bool op_is_known(uint8_t op) { return op >= OP_FIRST && op <= OP_KEEP_SET; }

uint8_t* node_at(uint8_t* def, uint32_t k) { return def + MON_AD_NODES + 4 * k; }

uint32_t get_word(uint8_t* rgn, uint32_t at) { return utl_get_le32(rgn + at); }
void put_word(uint8_t* rgn, uint32_t at, uint32_t v) { utl_put_le32(rgn + at, v); }

uint8_t combine(uint8_t op, const node_inputs& x) {
  // Inputs must be 0 or 1, as they are merged bitwise. Inputs 1, 1, 0 give all = 0, any = 1, odd =
  // 0. Without inputs AND, NOR, XNOR and NOT yield 1, and the other operators yield 0.
  uint8_t all = 1, any = 0, odd = 0;
  for (uint8_t i = 0; i < x.n; ++i) {
    all &= x.in[i];
    any |= x.in[i];
    odd ^= x.in[i];
  }
  switch (op) {
    case OP_AND: return all;
    case OP_NAND: return !all;
    case OP_OR: case OP_LOG_ONLY: case OP_KEEP_SET: return any;
    case OP_NOR: return !any;
    case OP_XOR: return odd;
    case OP_XNOR: return !odd;
    case OP_NOT: return !x.first();
    default: return x.first();
  }
}

// A node that the definition does not make sound is taken out of the tree for good.
void drop_bad_nodes(uint8_t* def) {
  for (uint32_t k = 0; k < MON_NODES; ++k) {
    uint8_t* nd = node_at(def, k);
    // Only the parent link is cut, in the loaded table itself. A node with a known operator is
    // still evaluated and its result published, but it feeds no other node.
    if (!op_is_known(nd[3]) || (nd[2] >= MON_NODES && nd[2] != MON_NO_PARENT)) nd[2] = MON_NO_PARENT;
  }
}

tree_result eval_tree(mon_engine* e, uint32_t row, uint16_t id, uint32_t now) {
  tree_result t;
  uint8_t* def = e->alrt[row];
  drop_bad_nodes(def);
  node_inputs inputs[MON_NODES];
  bool hold_open = false;
  // Walks from node 9 down to node 0, so a child needs a higher index than its parent: its result
  // then reaches the parent's inputs before the parent is computed.
  for (int k = MON_NODES - 1; k >= 0; --k) {
    const uint8_t* nd = node_at(def, k);
    const uint16_t trgr = utl_get_le16(nd);
    const uint8_t parent = nd[2], op = nd[3];
    if (!op_is_known(op)) continue;
    node_inputs& in = inputs[k];
    // Results from children take precedence: a node that already has an input does not evaluate
    // its own trigger.
    if (in.n == 0 && op_evaluates_trigger(op) && trgr != MON_NO_ID) {
      mon_node_state& ns = e->nodes[row * MON_NODES + k];
      const uint8_t r = mon_alrt_trgr_eval(e, trgr, hold_open, &ns, now);
      const uint8_t* td = trgr < MON_ROWS ? e->trgr[trgr] : nullptr;
      const uint32_t tflags = td ? utl_get_le32(td + MON_TD_FLAGS) : 0;
      const bool filter = tflags & (MON_TF_MIN | MON_TF_MAX);
      // Missing data counts as 0 in the logic. The value becomes all ones to show it, except for
      // triggers with a minimum or maximum time, which keep the value that the evaluation left.
      if (r == 2 && !filter) ns.value = NO_DATA;
      in.add(r == 1 ? 1 : 0);
      // Values are collected from node 9 downwards, with vals and types in step; once
      // MON_LOG_ADD_MAX are held, later ones are left out of the record.
      if (!(tflags & MON_TF_NOT_LOGGED) && t.n_vals < MON_LOG_ADD_MAX) {
        t.vals[t.n_vals] = ns.value;
        t.types[t.n_vals++] = td ? td[MON_TD_TYPE] : 0;
      }
    }
    uint8_t res = 0;
    if (op == OP_ALRT_SET || op == OP_ALRT_NOT_SET) {
      // For these two operators the node's first field is an alert id and not a trigger row.
      const bool set = sys_usr_alrt_is_set_queued(trgr);
      res = op == OP_ALRT_SET ? set : !set;
    } else if (op == OP_FALL || op == OP_RISE) {
      // The last input is kept in the region per alert and node and replaced at each evaluation,
      // so an edge is true for one evaluation only: inputs 0, 1, 1 make OP_RISE give 0, 1, 0 when
      // the stored input was 0.
      uint8_t& prev = e->rgn[MON_R_PREV_IN + MON_NODES * id + k];
      const uint8_t cur = in.first();
      res = op == OP_FALL ? (prev == 1 && cur == 0) : (prev == 0 && cur == 1);
      prev = cur;
    } else {
      res = combine(op, in);
    }
    if (res) {
      if (op == OP_AUTO_ACK) t.auto_ack = true;
      if (op == OP_LOG_ONLY || op == OP_KEEP_SET) t.log_only = true;
      if (op == OP_KEEP_SET) t.keep_set = true;
      // Passed to the triggers evaluated after this node, which are those with lower indices.
      if (op == OP_HOLD) hold_open = true;
    }
    t.results[k] = res;
    if (parent != MON_NO_PARENT) inputs[parent].add(res);
  }
  t.root = t.results[0];
  return t;
}

void send_log(mon_engine* e, uint16_t id, uint8_t mask, uint8_t kind, const tree_result& t) {
  if (e->log) e->log(id, mask, kind, t.n_vals, t.vals, t.types);
  else mon_log_intf_add(id, mask, kind, t.n_vals, t.vals, t.types);
}

void for_nodes_with_flag(mon_engine* e, uint32_t row, bool (*match)(uint32_t flags, const uint8_t* td), uint8_t result) {
  for (uint32_t k = 0; k < MON_NODES; ++k) {
    const uint8_t* nd = node_at(e->alrt[row], k);
    const uint16_t trgr = utl_get_le16(nd);
    if (trgr >= MON_ROWS || !op_is_known(nd[3])) continue;
    const uint8_t* td = e->trgr[trgr];
    if (match(utl_get_le32(td + MON_TD_FLAGS), td)) e->nodes[row * MON_NODES + k].result = result;
  }
}

bool is_unmet_filter(uint32_t flags, const uint8_t* td) {
  return td[MON_TD_SET_CMP] == 6 && td[MON_TD_CLR_CMP] == 6 && (flags & (MON_TF_MIN | MON_TF_MAX));
}
bool resets_on_clear(uint32_t flags, const uint8_t*) { return flags & MON_TF_RESET_ON_CLR; }

void publish(mon_engine* e, uint32_t row, uint16_t id, const tree_result& t) {
  // Without the lock the region keeps the older results, so the next evaluation also takes its
  // previous root from them.
  if (tsk_usr_reserve_smphr(MON_SMPHR_RGN, MON_SMPHR_RGN_MS) != 0) {
    UTL_rpt_err(SRC, LINE_RGN_LOCK, 0, "monitor region lock not had: results not written");
    return;
  }
  for (uint32_t k = 0; k < MON_NODES; ++k) {
    e->rgn[MON_R_RESULT + MON_NODES * id + k] = t.results[k];
    put_word(e->rgn, MON_R_VALUE + 4 * (MON_NODES * id + k), e->nodes[row * MON_NODES + k].value);
  }
  tsk_usr_release_smphr(MON_SMPHR_RGN);
}

void eval_alert(mon_engine* e, uint32_t row, uint32_t now) {
  const uint8_t* def = e->alrt[row];
  const uint16_t id = utl_get_le16(def + MON_AD_ID);
  const uint8_t prev = e->rgn[MON_R_RESULT + MON_NODES * id];
  const tree_result t = eval_tree(e, row, id, now);

  const uint32_t set_tmr = MON_R_SET_TMR + 4 * id, clr_tmr = MON_R_CLR_TMR + 4 * id;
  const uint32_t stamp = now ? now : 1;   // 0 marks a timer that does not run
  uint8_t r = t.root;
  if (r == 1) {
    if (prev == 0 && get_word(e->rgn, set_tmr) == 0) put_word(e->rgn, set_tmr, stamp);
    put_word(e->rgn, clr_tmr, 0);
    const uint32_t since = get_word(e->rgn, set_tmr);
    // With a set delay of 2, a root that turns true at 10000 ms is held back until 12000 ms. The
    // timer starts only on a change from 0 to 1 and is zeroed as soon as the root is false, so an
    // interruption starts the delay anew.
    if (since != 0 && now - since < def[MON_AD_SET_DLY] * 1000u) r = 0;
  } else {
    put_word(e->rgn, set_tmr, 0);
    // The clear delay holds only an alert that its set delay had let through: a root true for
    // less than the set delay is never raised.
    if (prev == 1 && e->root_out[row] == 1 && get_word(e->rgn, clr_tmr) == 0) put_word(e->rgn, clr_tmr, stamp);
    const uint32_t since = get_word(e->rgn, clr_tmr);
    // With a clear delay of 3, a raised alert whose root falls at 20000 ms counts as true until
    // 23000 ms. Later evaluations find prev at 0 and rely on the timer that is already running.
    if (since != 0 && now - since < def[MON_AD_CLR_DLY] * 1000u) r = 1;
  }

  e->root_out[row] = r;
  const uint8_t set_mask = def[MON_AD_SET_MASK], clr_mask = def[MON_AD_CLR_MASK];
  if (r == 1) {
    // An alert already set or queued is not queued again, so its set record is written once unless
    // MON_AF_LOG_WHILE_SET repeats it. A log-only tree never gets to the queue.
    if (!sys_usr_alrt_is_set_queued(id) && !t.log_only) {
      sys_usr_alrt_queue(id, static_cast<uint8_t>(t.auto_ack ? ACK_FLAG_AUTO : 0u), 1);
      if (set_mask) send_log(e, id, set_mask, KIND_SET, t);
    } else if (prev == 0 && t.log_only && set_mask) {
      send_log(e, id, set_mask, KIND_LOG_ONLY, t);
    } else if (def[MON_AD_FLAGS] & MON_AF_LOG_WHILE_SET) {
      send_log(e, id, set_mask, KIND_SET, t);
    }
    for_nodes_with_flag(e, row, is_unmet_filter, 1);
  }
  // Depends on the auto-acknowledge node alone and not on the delayed root.
  if (t.auto_ack) SYS_alrt_ack(ACK_ALL_MASK, id, ACK_LVL_ANY);
  // A true OP_KEEP_SET node blocks the clear here and, through log_only, the raise above, so the
  // alert keeps the state it has.
  if (r == 0 && !t.keep_set) {
    // An alert that clears only when acknowledged stays set for now; the test is repeated at each
    // later evaluation with a false root, and the clear goes out once the acknowledgement is
    // there.
    if (sys_usr_alrt_is_set_queued(id) &&
        (!(def[MON_AD_ACK_BYTE] & MON_AB_CLR_WHEN_ACKED) || sys_usr_alrt_is_acked(id))) {
      sys_usr_alrt_queue(id, 0, 0);
      if (clr_mask) send_log(e, id, clr_mask, KIND_CLR, t);
    }
    for_nodes_with_flag(e, row, resets_on_clear, 0);
  }
  publish(e, row, id, t);
}

bool demo_clears_alerts() {
  if (SYS_get_mode() != MODE_DEMO) return false;
  uint8_t demo[DEMO_SIZE] = {};
  // A failed read counts as no request to clear, so the normal evaluation goes on.
  if (REG_read_or_assert(TAG_DEMO, demo, DEMO_SIZE) != 0) return false;
  return demo[DEMO_KEEP_ALERTS] == 0;
}

bool row_is_due(mon_engine* e, uint32_t row, uint32_t now) {
  const uint8_t* def = e->alrt[row];
  const uint16_t id = utl_get_le16(def + MON_AD_ID);
  // The id indexes region arrays sized for MON_IDS alerts, so a larger one must be refused before
  // the region is touched.
  if (id == MON_NO_ID || id >= MON_IDS || def[MON_AD_TITLE] == 0 || (def[MON_AD_FLAGS] & MON_AF_NEVER)) return false;
  uint32_t period = utl_get_le32(def + MON_AD_PERIOD);
  if (period == 0) period = DFLT_PERIOD_MS;
  const uint32_t last = get_word(e->rgn, MON_R_LAST_EVAL + 4 * id);
  // With a period of 1000 and a last evaluation at 5000 the row is due from 5900. Signed 64-bit
  // arithmetic keeps the sum from wrapping, also when the period is shorter than the tolerance: 0
  // + 50 - 100 is -50, which is due at once.
  return static_cast<int64_t>(now) >= static_cast<int64_t>(last) + period - PERIOD_TOLERANCE_MS;
}

}  // namespace

extern "C" void mon_alrt_trgr_run(mon_engine* e) {
  if (!e->rgn) return;
  if ((e->ftr & FTR_WAIT_BOOT) && sys_usr_is_booting(BOOT_MS)) return;
  if (demo_clears_alerts()) {
    // alrt_cnt is an index and is 0 even for an empty table, so row 0 is visited regardless and
    // the id test has to sort it out.
    for (uint32_t row = 0; row <= e->alrt_cnt && row < MON_ROWS; ++row) {
      const uint16_t id = utl_get_le16(e->alrt[row] + MON_AD_ID);
      if (id == MON_NO_ID) continue;
      SYS_alrt_ack(ACK_ALL_MASK, id, ACK_LVL_ANY);
      sys_usr_alrt_clr(id);
    }
    return;
  }
  const uint32_t now = tsk_usr_get_timer();
  for (uint32_t row = 0; row <= e->alrt_cnt && row < MON_ROWS; ++row) {
    if (!row_is_due(e, row, now)) continue;
    put_word(e->rgn, MON_R_LAST_EVAL + 4 * utl_get_le16(e->alrt[row] + MON_AD_ID), now ? now : 1);
    eval_alert(e, row, now);
  }
  sys_usr_alrt_queue_flush();
}
