// The discrete inputs (457) and outputs (107) and the packet that carries each on either side.
// A discrete that this installation does not route has no packet on either side (the store's
// end id).
#include "iohub_dscrt_data_tbl.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_dscrt_data_tbl";

enum : uint32_t { LINE_IN = 1013, LINE_OUT = 1173, END_C = 1151 };

// Inputs carried by a packet of I/O process C, the same on both sides.
struct dscrt_c_row {
  uint16_t dscrt, id;
};
constexpr dscrt_c_row IN_C[] = {
    {117, 394},   // LH_GEAR_ON_GROUND
    {118, 395},   // RH_GEAR_ON_GROUND
    {281, 675},   // RH_GEAR_ON_GROUND_2
    {282, 676},   // LH_GEAR_ON_GROUND_2
};

struct dscrt_tbl {
  iohub_dscrt_in_row in[IOHUB_DSCRT_INS];
  iohub_dscrt_out_row out[IOHUB_DSCRT_OUTS];
  constexpr dscrt_tbl() : in(), out() {
    for (iohub_dscrt_in_row& r : in) r = {IOHUB_DSCRT_STORE_C, 0, {END_C, END_C}};
    for (const dscrt_c_row& c : IN_C) in[c.dscrt].id[0] = in[c.dscrt].id[1] = c.id;
    for (iohub_dscrt_out_row& r : out) r = {IOHUB_DSCRT_STORE_C, {}, {END_C, END_C}};
  }
};

constexpr dscrt_tbl TBL;

}  // namespace

extern "C" bool iohub_dscrt_data_get_in_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id) {
  if (dscrt >= IOHUB_DSCRT_INS) {
    UTL_rpt_err(SRC, LINE_IN, 0, nullptr);
    return false;
  }
  if (side > 1) return false;
  if (store) *store = TBL.in[dscrt].store;
  if (id) *id = TBL.in[dscrt].id[side];
  return true;
}

extern "C" bool iohub_dscrt_data_get_out_src(uint32_t dscrt, uint8_t side, uint8_t* store, uint16_t* id) {
  if (dscrt >= IOHUB_DSCRT_OUTS) {
    UTL_rpt_err(SRC, LINE_OUT, 0, nullptr);
    return false;
  }
  if (side > 1) return false;
  if (store) *store = TBL.out[dscrt].store;
  if (id) *id = TBL.out[dscrt].id[side];
  return true;
}
