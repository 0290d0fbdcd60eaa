// The alert configuration sets as the configuration application holds them: the stored forms
// of a trigger (36 bytes) and of an alert with its ten logic nodes (124 bytes), the CAS and LOG
// sets' registry tags (one tag per record), and the set tables that the alert editor loads and
// saves from, every save checked whole first.
#pragma once
#include <cstddef>
#include <cstdint>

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
