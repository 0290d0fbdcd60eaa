// The free-turbine turboprop engine model that the turbine build's pages share: the start/run
// state from gas-generator speed and ITT, torque limits from rated power and propeller speed, the
// active ITT limit set and the stabilised-cruise detector; the n-dimensional interpolation of
// limit tables; hold timers and sample rings. Values in the packet stores' units (N m, deg C,
// percent, rpm); 9.9e24 (or any value that is not finite) is a missing value.
#pragma once
#include <cstdint>

enum : uint32_t {
  CDP_PT6A_DIMS = 4,
  CDP_PT6A_NG_RING = 8,
  CDP_PT6A_TREND_RING = 120,
  CDP_PT6A_STABLE_MS = 2000,
  CDP_PT6A_TREND_MS = 120000,
  CDP_PT6A_TAG_START = 9111,
  CDP_PT6A_TAG_STABLE = 9113,
  CDP_PT6A_DSCRT_STARTER_ON = 215,
  CDP_PT6A_TBL_TAG = 17000,        // the stored limit tables' first item
  CDP_PT6A_TBL_ITEMS = 64,         // items 17000..17063
  CDP_PT6A_TBL_ITEM_SIZE = 1024,
  CDP_PT6A_TBL_BLOB = CDP_PT6A_TBL_ITEMS * CDP_PT6A_TBL_ITEM_SIZE,
  CDP_PT6A_TBL_HDR = 56,           // airframe byte, dimension count, counts, first values, steps
};

// What loading a stored limit table found.
enum cdp_pt6a_tbl_load_t : uint8_t {
  CDP_PT6A_TBL_OK,
  CDP_PT6A_TBL_NONE,       // its first item cannot be read
  CDP_PT6A_TBL_FOREIGN,    // a table of another airframe
  CDP_PT6A_TBL_BAD_DIMS,   // not four dimensions
  CDP_PT6A_TBL_DROPPED,    // malformed, or a continuation item cannot be read
};

enum : uint8_t { CDP_PT6A_OFF = 0, CDP_PT6A_STARTING = 1, CDP_PT6A_RUNNING = 2 };

// Analog inputs of the engine/airframe unit.
enum : uint16_t {
  CDP_PT6A_IN_ENG_1_FUEL_PRESS = 22,
  CDP_PT6A_IN_ENG_1_ITT = 23,
  CDP_PT6A_IN_ENG_1_OP = 28,
  CDP_PT6A_IN_ENG_1_OT = 29,
  CDP_PT6A_IN_ENG_2_FUEL_PRESS = 47,
  CDP_PT6A_IN_ENG_2_ITT = 48,
  CDP_PT6A_IN_ENG_2_OP = 53,
  CDP_PT6A_IN_ENG_2_OT = 54,
  CDP_PT6A_IN_ENG_1_NP = 169,
  CDP_PT6A_IN_ENG_1_NG = 170,
  CDP_PT6A_IN_ENG_1_TORQUE = 171,
  CDP_PT6A_IN_ENG_2_NP = 172,
  CDP_PT6A_IN_ENG_2_NG = 173,
  CDP_PT6A_IN_ENG_2_TORQUE = 174,
};

constexpr float CDP_PT6A_INVALID = 9.9e24f;
constexpr float CDP_PT6A_NM_PER_FTLB = 1.3558173f;

// A ring of recent samples over a window of size x 0.125 s.
struct cdp_pt6a_ring {
  float window_s;
  float sum;
  int32_t count;
  float* store;
  int32_t size;
  int32_t oldest;
  int32_t newest;
};

// A hold timer: start (ms clock, 0 = not running) and duration.
struct cdp_pt6a_tmr {
  uint32_t start;
  uint32_t dur_ms;
};

// A limit table header: dimension count (1..4), point count, first axis value and axis step of
// each dimension, and the query coordinates the caller writes before each lookup. Its values are
// row-major, the last dimension varying fastest.
struct cdp_pt6a_tbl {
  int32_t dims;
  int32_t cnt[CDP_PT6A_DIMS];
  float first[CDP_PT6A_DIMS];
  float step[CDP_PT6A_DIMS];
  float q[CDP_PT6A_DIMS];
};

// The engine model of one page.
struct cdp_pt6a_eng {
  uint8_t eng_sel;        // 1 engine 1, 2 engine 2, else engine 1 with engine 2 as fallback
  uint8_t state;          // CDP_PT6A_OFF, _STARTING, _RUNNING (item 9111)
  float rated_hp_a, rated_hp_b;
  float np_min;           // rpm, the torque conversion's least propeller speed
  float itt_start[3], itt_run[3];
  float trq_lim_a, trq_lim_b;   // N m
  float itt_lim[3];
  float spare[3];
  // inputs
  float trq, itt, np, ng, oil_temp, oil_pres, fflow, fuel_pres;
  uint32_t sel_trq, sel_itt, sel_np, sel_ng;   // low half primary input, high half fallback or 0
  uint16_t sel_oil_temp, sel_oil_pres, sel_fuel_pres;
  uint32_t updts;
  float ng_store[CDP_PT6A_NG_RING];
  cdp_pt6a_ring ng_ring;
  float trend_store[CDP_PT6A_TREND_RING];
  cdp_pt6a_ring trend_ring;
  cdp_pt6a_tmr stable_tmr, trend_tmr;
  uint8_t stabilised;     // item 9113
};

extern "C" {
// A value present: finite and not the missing value.
bool cdp_pt6a_valid(float v);

// An engine model whose engine select and page limits are written: inputs by the select, state
// off and not stabilised (items 9111 and 9113 written 0), rings and timers started, inputs read.
void cdp_pt6a_eng_init(cdp_pt6a_eng* e);
// One update of the 125 ms cycle.
void cdp_pt6a_eng_updt(cdp_pt6a_eng* e);

// The table's value at its query coordinates, or 9.9e24 outside the table, over a missing value
// and for a malformed header.
float cdp_pt6a_interp(const cdp_pt6a_tbl* t, const float* values);
float cdp_pt6a_lerp(float x, float x0, float x1, float y0, float y1);
// Loads the four-dimensional table of the airframe stored from item tag on into blob (zeroed
// first; CDP_PT6A_TBL_BLOB bytes) and its header into t; *items (when given) the items it spans.
// The table continues over the items after tag while its values need more, but not past item
// 17063; point counts of 0, or whose product does not fit the blob, and axes that are not finite
// numbers drop it.
cdp_pt6a_tbl_load_t cdp_pt6a_tbl_load(uint32_t tag, uint8_t arfrm, uint8_t* blob, cdp_pt6a_tbl* t, uint32_t* items);
// The values of a loaded table in its blob.
const float* cdp_pt6a_tbl_values(const uint8_t* blob);

void cdp_pt6a_tmr_init(cdp_pt6a_tmr* t, uint32_t dur_ms);
// True once the condition has held, call after call, for more than the duration.
bool cdp_pt6a_tmr_check(cdp_pt6a_tmr* t, bool cond);

void cdp_pt6a_ring_init(cdp_pt6a_ring* r, float* store, int32_t size);
void cdp_pt6a_ring_push(cdp_pt6a_ring* r, float x);
float cdp_pt6a_ring_mean(const cdp_pt6a_ring* r);
// Change per second from the oldest to the newest sample (0 with fewer than two).
float cdp_pt6a_ring_rate(const cdp_pt6a_ring* r);
}
