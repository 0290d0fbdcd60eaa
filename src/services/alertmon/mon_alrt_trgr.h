// The alert trigger engine: the configured alert and trigger tables, the per-trigger histories and
// per-node states, and the evaluation pass that turns the logic tree of each alert into raises,
// clears and log records. The monitor and the log task each hold one instance.
#pragma once
#include <cstdint>

enum : uint32_t {
  MON_ROWS = 1000,
  // Alert identifiers index the region's arrays: the maintenance alerts 0..999 and the airframe
  // alerts 1000..1999, whose records the kernel takes from the monitor's own table tags.
  MON_IDS = 2000,
  MON_NODES = 10,
  MON_ALRT_DEF_SIZE = 124,
  MON_TRGR_DEF_SIZE = 36,
  MON_ALRT_TAG = 12000,   // the monitor's tables; the log task's are 14000 and 15000
  MON_TRGR_TAG = 13000,
  MON_ENGINE_SIZE = 144024,   // the engine block at the start of both regions

  // alert definition
  MON_AD_ID = 0,
  MON_AD_TITLE = 2,
  MON_AD_FLAGS = 71,
  MON_AD_PERIOD = 72,
  MON_AD_SET_MASK = 76,
  MON_AD_CLR_MASK = 77,
  MON_AD_ACK_BYTE = 79,
  MON_AD_SET_DLY = 82,
  MON_AD_CLR_DLY = 83,
  MON_AD_NODES = 84,
  MON_AF_NEVER = 0x40,
  MON_AF_LOG_WHILE_SET = 0x80,
  MON_AB_CLR_WHEN_ACKED = 0x08,
  MON_NO_ID = 0xFFFF,
  MON_NO_PARENT = 255,

  // trigger definition
  MON_TD_KIND = 0,
  MON_TD_TYPE = 1,
  MON_TD_ITEM = 2,
  MON_TD_SUB = 4,
  MON_TD_FLAGS = 8,
  MON_TD_SET_THR = 12,
  MON_TD_SET_CMP = 16,
  MON_TD_CLR_THR = 20,
  MON_TD_CLR_CMP = 24,
  MON_TD_MIN_MS = 28,
  MON_TD_MAX_MS = 32,
  MON_TF_MISSING_MET = 0x01,
  MON_TF_NOT_LOGGED = 0x02,
  MON_TF_HELD = 0x04,
  MON_TF_SPREAD = 0x08,
  MON_TF_RESET_ON_CLR = 0x10,
  MON_TF_MIN = 0x20,
  MON_TF_MAX = 0x40,

  // data types
  MON_T_U8 = 0,
  MON_T_U32 = 1,
  MON_T_F32 = 2,
  MON_T_S16 = 3,

  // the engine block of the region
  MON_R_RESULT = 21,
  MON_R_PREV_IN = 20021,
  MON_R_VALUE = 40024,
  MON_R_SET_TMR = 120024,
  MON_R_CLR_TMR = 128024,
  MON_R_LAST_EVAL = 136024,

  MON_SMPHR_RGN = 31,
  MON_SMPHR_RGN_MS = 1000,
};

// The state of one node of one alert (task memory).
struct mon_node_state {
  uint8_t result;      // qualified result: 0, 1 or 2 (no data)
  uint32_t start_ms;   // when the raw result became 1
  uint8_t raw;
  uint32_t value;      // raw 32 bits of the trigger's value, all bits set without data
};

// The history of one trigger row: window max and min, the current bucket's max, the three
// previous maxima, the current bucket's min, the three previous minima, and the last shift time.
struct mon_trgr_hist {
  float w[10];
  uint32_t shift_ms;
};

// The action of a log record: the log task's engine stores its records itself.
using mon_log_fn = void (*)(uint16_t id, uint8_t mask, uint8_t kind, uint8_t n, const uint32_t* values,
                            const uint8_t* types);

struct mon_engine {
  mon_log_fn log = nullptr;   // null: a request to the log task
  uint32_t alrt_tag = MON_ALRT_TAG;
  uint32_t trgr_tag = MON_TRGR_TAG;
  uint8_t* rgn = nullptr;   // the engine block (MON_ENGINE_SIZE bytes); nothing runs without it
  uint8_t alrt[MON_ROWS][MON_ALRT_DEF_SIZE];
  uint8_t trgr[MON_ROWS][MON_TRGR_DEF_SIZE];
  uint32_t alrt_cnt = 0;   // highest used alert row
  uint32_t ftr = 0;        // feature item 52
  mon_node_state nodes[MON_ROWS * MON_NODES];
  mon_trgr_hist hist[MON_ROWS];
  uint8_t root_out[MON_ROWS];   // the root after the delays at the last evaluation, per row
};

extern "C" {
// Reads both tables from the registry; a row that cannot be read stays zeroed, an empty title
// marks the row unused.
void mon_alrt_tbl_load(mon_engine* e);
// The tables, zeroed node states and the feature word.
void mon_alrt_trgr_load(mon_engine* e);
void mon_trgr_hist_reset(mon_engine* e);
// The comparison of value v against threshold t by the data type; dflt for codes without one.
bool mon_trgr_cmp(bool dflt, uint8_t type, uint32_t v, uint32_t t, uint8_t code);
// Evaluates trigger row for one node at time now: 1 met, 0 not met, 2 no data.
uint8_t mon_alrt_trgr_eval(mon_engine* e, uint16_t row, bool hold_open, mon_node_state* ns, uint32_t now);
// One evaluation pass over every alert row.
void mon_alrt_trgr_run(mon_engine* e);
// Reads the source of a trigger definition into out (4 bytes, in its data type); true when valid.
bool mon_src_read(const uint8_t* trgr, uint32_t* out);
// The computed sources (trigger kind 8).
bool mon_src_get(const uint8_t* trgr, uint32_t* out);
// Pressure altitude in metres of a static pressure in pascals; false (9.9e24) when p <= 0.
bool mon_src_pres_alt(float p, float* alt);
}
