// The alert configuration sets as the configuration application holds them: the stored forms
// of a trigger (36 bytes) and of an alert with its ten logic nodes (124 bytes), the CAS and LOG
// sets' registry tags (one tag per record), and the set tables that the alert editor loads and
// saves from, every save checked whole first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "cdp_fld_struct.h"
#include "cdp_main.h"
#include "iop_alrt_cnfg_chk.h"

enum : uint32_t {
  ALRT_CAS_ALRT_TAG = 12000,
  ALRT_CAS_TRGR_TAG = 13000,
  ALRT_LOG_ALRT_TAG = 14000,
  ALRT_LOG_TRGR_TAG = 15000,
  ALRT_TRGR_SRC_CNT = 11,
  ALRT_TRGR_TYPE_CNT = 4,
  ALRT_TRGR_OP_CNT = 9,
  ALRT_LEVEL_CNT = 5,
  ALRT_NODE_OP_CNT = 17,
  ALRT_MAIN_TXT_SIZE = 17,
  ALRT_DESC_TXT_SIZE = 51,
};

// A trigger: a value of the aircraft or the system against a threshold and an extinguish value,
// each in the encoding of type (0 uint8, 1 uint32, 2 float, 3 int16) in its four bytes.
struct alrt_trgr_rec {
  uint8_t source;
  uint8_t type;
  uint16_t id;
  uint16_t ofst;
  uint8_t rsvd0[2];
  uint32_t flags;
  uint8_t thresh[4];
  uint8_t thresh_op;
  uint8_t rsvd1[3];
  uint8_t exting[4];
  uint8_t exting_op;
  uint8_t rsvd2[3];
  uint32_t set_time;
  uint32_t clr_time;
};
static_assert(sizeof(alrt_trgr_rec) == ALRT_CNFG_TRIG_SIZE);
static_assert(offsetof(alrt_trgr_rec, thresh_op) == 16 && offsetof(alrt_trgr_rec, exting_op) == 24);

// A logic node: trig is a trigger index (or an alert reference for operations 14 and 15), -1
// for none; parent the index of its parent node, -1 for none.
struct alrt_node {
  int16_t trig;
  int8_t parent;
  uint8_t op;
};
static_assert(sizeof(alrt_node) == 4);

struct alrt_cnfg_rec {
  uint16_t id;
  char main_txt[ALRT_MAIN_TXT_SIZE];
  char desc_txt[ALRT_DESC_TXT_SIZE];
  uint8_t level;
  uint8_t notify;
  uint32_t period_ms;
  uint8_t set_log;
  uint8_t clr_log;
  uint8_t ack_flags;
  uint8_t clear_flags;
  uint8_t set_aud;
  uint8_t clr_aud;
  uint8_t act_sec;
  uint8_t deact_sec;
  alrt_node node[ALRT_CNFG_NODES];
};
static_assert(sizeof(alrt_cnfg_rec) == ALRT_CNFG_ALRT_SIZE);
static_assert(offsetof(alrt_cnfg_rec, level) == 70 && offsetof(alrt_cnfg_rec, period_ms) == 72 &&
              offsetof(alrt_cnfg_rec, set_aud) == 80 && offsetof(alrt_cnfg_rec, node) == 84);

extern "C" {
// The set tables: the loaded set's 1000 triggers and 1000 alerts.
extern alrt_trgr_rec cdp_alrt_trgr_tbl[ALRT_CNFG_RECS];
extern alrt_cnfg_rec cdp_alrt_tbl[ALRT_CNFG_RECS];

// True when both tables are valid; else false with the first fault in msg (112 bytes or more).
// The same check as I/O process B's loader runs.
bool alrt_cnfg_verify(const alrt_trgr_rec* trgrs, const alrt_cnfg_rec* alrts, char* msg);

// Reads the set whose tags begin at the two bases (12000/13000 CAS, 14000/15000 LOG) into the
// set tables; a tag that cannot be read leaves its entry all zero (unused).
void cdp_alrt_set_load(uint32_t alrt_base, uint32_t trgr_base);
uint32_t cdp_alrt_set_alrt_base(void);
uint32_t cdp_alrt_set_trgr_base(void);
// One entry read again from its tag.
void cdp_alrt_set_reload_alrt(uint32_t n);
void cdp_alrt_set_reload_trgr(uint32_t n);

// The name of an alert reference (trigger sources 6, 7 and 9, node operations 14 and 15): 0..999
// the brief text of that alert of the loaded set, 1000..1999 that of alert (ref - 1000), 2000..2157
// the system alert's name; any other reference an empty text. out holds ALRT_MAIN_TXT_SIZE bytes.
void cdp_alrt_ref_name(uint32_t ref, char* out);

// Puts rec into entry n and checks the whole set: valid, the entry is written to its tag and true
// comes back; not valid (or n past the table), nothing is written, the entry is read back from
// its tag and msg holds the fault.
bool cdp_alrt_set_save_alrt(uint32_t n, const alrt_cnfg_rec* rec, char* msg);
bool cdp_alrt_set_save_trgr(uint32_t n, const alrt_trgr_rec* rec, char* msg);
}

// ---- ALERT CONFIGURATION, the editor of the sets ----
enum : uint32_t {
  CFG_ALRT_FLDS = 29,
  CFG_ALRT_FLD_ALRT = 0,
  CFG_ALRT_FLD_NODES = 14,
  CFG_ALRT_FLD_TRGR = 15,
  CFG_ALRT_FLD_ALRT_LIST = 27,
  CFG_ALRT_FLD_TRGR_LIST = 28,
  CFG_ALRT_SKEYS = 8,
  CFG_ALRT_NAME = 60,
  CFG_ALRT_DESC = 40,
  CFG_ALRT_ROW = 96,
  CFG_ALRT_DEPTH_MAX = 10,
  CFG_ALRT_Q_ALRT = 0,            // the questions the page asks
  CFG_ALRT_Q_TRGR = 1,
  CFG_ALRT_Q_NOTICE = 2,
};
enum : uint8_t {
  CFG_ALRT_SK_LIST = 0,
  CFG_ALRT_SK_DETAIL = 1,
  CFG_ALRT_SK_CAS = 2,
  CFG_ALRT_SK_LOG = 3,
  CFG_ALRT_SK_ALRTS = 4,          // "ALERTS" / "SV ALRT"
  CFG_ALRT_SK_TRGRS = 5,          // "TRIGGERS" / "SV TRGR"
  CFG_ALRT_SK_ACK = 6,
  CFG_ALRT_SK_NODE = 7,
};

// The edit copy of an alert: the numbers as the fields edit them.
struct cfg_alrt_edit {
  float id;
  char main_txt[ALRT_MAIN_TXT_SIZE];
  char desc_txt[ALRT_DESC_TXT_SIZE];
  uint16_t level;
  int32_t notify, ack_flags, clear_flags, act_sec, deact_sec;
  float set_log, clr_log, set_aud, clr_aud;
  float trig[ALRT_CNFG_NODES], parent[ALRT_CNFG_NODES];
  uint16_t op[ALRT_CNFG_NODES];
};
// The edit copy of a trigger.
struct cfg_trgr_edit {
  uint16_t source, type, thresh_op, exting_op;
  int32_t id, ofst, flags, set_time, clr_time;
  float thresh, exting;
};

// Where the diagram stands a node: its depth (columns from the root on the right) and row, the
// row of the node it is joined to (-1: none), and whether it is drawn.
struct cfg_alrt_place {
  int8_t depth, row, parent_row;
  uint8_t drawn;
};

// A node row's item state: its group state with the cells' states, the number, state,
// description and value as texts; an unused node's trigger and parent cells show an invalid
// value.
struct cfg_alrt_node_row {
  cdp_fld_grp_state grp;
  void* states[7];
  float no_value;
  uint16_t no_op;
  char num[4], state[4];
  char desc[CFG_ALRT_DESC + 1], value[14];
};

struct cfg_alrt_data {
  uint8_t list_mode, node_list;
  int32_t alrt_no, trgr_no, remembered;
  uint32_t alrt_base, trgr_base;
  uint8_t alrt_mod, trgr_mod;
  cfg_alrt_edit alrt;
  cfg_trgr_edit trgr;
  char trgr_name[CFG_ALRT_NAME + 1];
  uint16_t glyph;
  cdp_fld_list_state nodes, alrts, trgrs;
  cfg_alrt_node_row node_row;
  char alrt_row[CFG_ALRT_ROW + 1], trgr_row[CFG_ALRT_ROW + 1];
  alignas(8) uint8_t fields[CFG_ALRT_FLDS * 40 + 8];
};

extern "C" {
void cdp_pg_cnfg_alrt_hndlr(cdp_ctx* ctx);
// A trigger's name by its source, and with the comparison its description ("!%s", "%s %s %.1f",
// ...) as the lists and the diagram show it.
void cfg_alrt_trgr_desc(const alrt_trgr_rec* t, bool with_cmp, char* out, uint32_t size);
// A node's description: the alert reference's name (operations 14 and 15), the description of
// its trigger (0..999), else empty.
void cfg_alrt_node_desc(const alrt_node* n, char* out, uint32_t size);
// The current value of node n of an alert (13 characters at most) as the node list shows it.
void cfg_alrt_node_value(const alrt_cnfg_rec* a, uint32_t n, char* out, uint32_t size);
// The diagram's places of an alert's nodes. The stored record may be one that nobody validated:
// a node is never laid out as its own child or below one of its descendants, and the tree is at
// most CFG_ALRT_DEPTH_MAX deep.
void cfg_alrt_layout(const alrt_cnfg_rec* a, cfg_alrt_place out[ALRT_CNFG_NODES]);
}
