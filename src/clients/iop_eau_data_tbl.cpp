// The engine/airframe data items and the packet of I/O process C or D that carries each. Items
// that this installation's units do not measure have no packet (id 1151).
#include "iop_eau_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_eau_data_tbl";

enum : uint32_t { LINE_ITEM = 768, STEP = 4 };

// Runs of items carried by consecutive packets of I/O process C.
struct eau_run {
  uint16_t first, last;   // items
  uint16_t id;            // packet of the first item
};
constexpr eau_run RUNS[] = {
    {1, 2, 60},       // EAU_ALT_AMPS_1, _2
    {3, 5, 64},       // EAU_BATT_AMPS_1, EAU_BATT_VOLTS_1, _2
    {7, 19, 67},      // EAU_DEICE_PRESS, EAU_ENG_1_CHT_1..6, EAU_ENG_1_EGT_1..6
    {20, 57, 80},     // EAU_ENG_1_FFLOW .. EAU_ENG_1_VAC, EAU_ENG_2_CHT_1 .. EAU_ENG_2_VAC
    {58, 69, 120},    // EAU_FUEL_QNTY_C_1..2, _L_1..5, _R_1..5
    {78, 79, 162},    // EAU_FUEL_TEMP_L, _R
    {103, 105, 281},  // EAU_RUDDER_TRIM, EAU_ELEVATOR_TRIM, EAU_FLAPS_POSITION
    {112, 112, 450},  // EAU_AILERON_TRIM_A
    {117, 117, 946},  // ENG_1_STATIC_PRESS, the reference pressure
    {152, 153, 465},  // EAU_FUEL_ALT_L_1, _R_1
    {201, 202, 774},  // EAU_OXYGEN_PRESS, EAU_OXYGEN_TEMP
};

struct eau_tbl {
  iop_eau_data_row rows[IOP_EAU_ITEMS];
  constexpr eau_tbl() : rows() {
    for (iop_eau_data_row& r : rows) r = {IOP_EAU_STORE_C, 0, IOP_EAU_NO_PKT};
    for (const eau_run& run : RUNS)
      for (uint16_t i = run.first; i <= run.last; ++i)
        rows[i].id = static_cast<uint16_t>(run.id + (i - run.first));
  }
};

constexpr eau_tbl TBL;
static_assert(uint32_t{IOP_EAU_ITEMS} % uint32_t{STEP} == 0);

bool matches(const iop_eau_data_row& r, uint8_t store, uint16_t id) { return r.store == store && r.id == id; }

}  // namespace

extern "C" bool iop_eau_data_get(uint32_t item, uint8_t* store, uint16_t* id) {
  if (item >= IOP_EAU_ITEMS) {
    UTL_rpt_err(SRC, LINE_ITEM, 0, nullptr);
    return false;
  }
  if (store) *store = TBL.rows[item].store;
  if (id) *id = TBL.rows[item].id;
  return true;
}

extern "C" bool iop_eau_data_find_idx(uint8_t store, uint16_t id, uint32_t* item) {
  // Four rows a step; the first match wins.
  for (uint32_t i = 0; i < IOP_EAU_ITEMS; i += STEP) {
    for (uint32_t k = 0; k < STEP; ++k) {
      if (!matches(TBL.rows[i + k], store, id)) continue;
      if (item) *item = i + k;
      return true;
    }
  }
  return false;
}
