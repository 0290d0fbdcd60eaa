// The consistency check of the alert and trigger tables: each trigger's source, data type,
// operations and identifier, and each alert's level, aural messages and the logic tree of its
// ten nodes (parents before children, the inputs each node operation takes).
#include "iop_alrt_cnfg_chk.h"

#include <cstdio>

#include "utl_bytes.h"

namespace {

// The _MAX values are the highest accepted ones, inclusive. T_ names are byte offsets into a
// trigger record and A_ names byte offsets into an alert record.
enum : uint32_t {
  SRC_MAX = 10,
  TYPE_MAX = 3,
  OP_MAX = 8,
  LEVEL_MAX = 4,
  AUD_MAX = 49,
  NODE_OP_MAX = 16,
  CHILD_MAX = 9,
  T_SOURCE = 0,
  T_TYPE = 1,
  T_ID = 2,
  T_THRESH_OP = 16,
  T_EXTING_OP = 24,
  A_LEVEL = 70,
  A_SET_AUD = 80,
  A_CLR_AUD = 81,
  A_NODES = 84,
};

// The identifier limit of a trigger source; 0 for a source without one.
uint32_t id_limit(uint32_t source) {
  // The limits are exclusive: source 1 takes identifiers 0 to 456. Sources 0, 6, 7, 9 and 10 get
  // 0, which makes chk_trig skip the identifier test.
  switch (source) {
    case 1: return 457;
    case 2: return 308;
    case 3: return 233;
    case 4: return 1151;
    case 5: return 354;
    case 8: return 55;
    default: return 0;
  }
}

// Reports only the first fault, in the order source, type, operations, identifier. msg is written
// only on a fault.
bool chk_trig(const uint8_t* t, int i, char* msg) {
  const char* fault = nullptr;
  if (t[T_SOURCE] > SRC_MAX) fault = "Invalid source for trigger %i";
  else if (t[T_TYPE] > TYPE_MAX) fault = "Invalid data type for trigger %i";
  else if (t[T_THRESH_OP] > OP_MAX || t[T_EXTING_OP] > OP_MAX) fault = "Invalid operation for trigger %i";
  else if (id_limit(t[T_SOURCE]) && utl_get_le16(t + T_ID) >= id_limit(t[T_SOURCE])) fault = "Invalid id for trigger %i";
  if (!fault) return true;
  snprintf(msg, ALRT_CNFG_MSG_SIZE, fault, i);
  return false;
}

// One 4-byte node of an alert: trig and parent are signed so that -1 can mean none.
struct node {
  int16_t trig;
  int8_t parent;
  uint8_t op;
};

// Node 3, for example, starts at byte 84 + 4 * 3 = 96 of the alert record.
node node_at(const uint8_t* a, uint32_t n) {
  const uint8_t* p = a + A_NODES + 4 * n;
  return {static_cast<int16_t>(utl_get_le16(p)), static_cast<int8_t>(p[2]), p[3]};
}

// The inputs a node's operation takes, with c children and a trigger or none.
const char* input_fault(uint8_t op, uint32_t c, bool trig) {
  // The returned formats take the alert number first, then the node. Operation 8, for example,
  // accepts a trigger alone or one child alone, but not both and not neither. Operation 0 reaches
  // the default and takes any input.
  switch (op) {
    case 1: case 14: case 15: return c ? "Leaf node with children: alert %i node %i" : nullptr;
    case 2: case 3: case 4: case 5: case 6: case 7: return c ? nullptr : "No children for node: alert %i node %i";
    case 8: case 9: case 10: case 11: case 13:
      return (c == 0 && trig) || (c == 1 && !trig) ? nullptr : "Incorrect input for node: alert %i node %i";
    case 12: case 16:
      return (c == 0 && trig) || (c >= 1 && !trig) ? nullptr : "Incorrect input for inhibit: alert %i node %i";
    default: return nullptr;
  }
}

bool chk_alrt(const uint8_t* a, int i, char* msg) {
  if (a[A_LEVEL] > LEVEL_MAX) {
    snprintf(msg, ALRT_CNFG_MSG_SIZE, "Invalid level %i for alert %i", a[A_LEVEL], i);
    return false;
  }
  if (a[A_SET_AUD] > AUD_MAX || a[A_CLR_AUD] > AUD_MAX) {
    snprintf(msg, ALRT_CNFG_MSG_SIZE, "Invalid audio message for alert %i", i);
    return false;
  }
  uint8_t children[ALRT_CNFG_NODES] = {};
  bool done[ALRT_CNFG_NODES] = {};
  // Runs from the last node to the first, so that children placed after their parent are already
  // counted when the parent's own inputs are checked.
  for (int n = ALRT_CNFG_NODES - 1; n >= 0; --n) {
    const node x = node_at(a, static_cast<uint32_t>(n));
    if (x.op > NODE_OP_MAX) {
      snprintf(msg, ALRT_CNFG_MSG_SIZE, "Invalid operation %i for alert %i node %i", x.op, i, n);
      return false;
    }
    const char* fault = nullptr;
    // Operations 14 and 15 are exempt from the trigger range, so their trig field may hold any
    // value.
    if (x.op != 14 && x.op != 15 && (x.trig < -1 || x.trig > 999)) fault = "Invalid trigger for alert %i node %i";
    else if (x.op == 1 && x.trig == -1) fault = "Leaf node without trigger: alert %i node %i";
    // A node with operation 0 is not counted as a child, and its parent field is not checked.
    if (!fault && x.parent != -1 && x.op != 0) {
      // The range test must come first, since the parent indexes done and children below.
      if (x.parent < 0 || x.parent > 9) {
        snprintf(msg, ALRT_CNFG_MSG_SIZE, "Invalid parent %i: alert %i node %i", x.parent, i, n);
        return false;
      }
      // A parent already done has a higher index than this node: node 2 naming parent 5 is
      // refused, because the inputs of 5 were judged without it.
      if (done[x.parent]) fault = "Node out of order: alert %i node %i";
      else ++children[x.parent];
    }
    if (!fault && children[n] > CHILD_MAX) fault = "Too many children for node: alert %i node %i";
    if (!fault) fault = input_fault(x.op, children[n], x.trig != -1);
    if (fault) {
      snprintf(msg, ALRT_CNFG_MSG_SIZE, fault, i, n);
      return false;
    }
    done[n] = true;
  }
  return true;
}

}  // namespace

// Stops at the first fault, triggers before alerts, and leaves its text in msg, which needs room
// for ALRT_CNFG_MSG_SIZE bytes. On success msg is an empty string.
extern "C" bool iop_alrt_cnfg_chk(const uint8_t* trigs, const uint8_t* alrts, char* msg) {
  msg[0] = 0;
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i)
    if (!chk_trig(trigs + ALRT_CNFG_TRIG_SIZE * i, static_cast<int>(i), msg)) return false;
  for (uint32_t a = 0; a < ALRT_CNFG_RECS; ++a)
    if (!chk_alrt(alrts + ALRT_CNFG_ALRT_SIZE * a, static_cast<int>(a), msg)) return false;
  return true;
}
