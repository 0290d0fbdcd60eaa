// The sensor data reader: maps a sensor data item to its packet of I/O process B's store (items
// 0..28) or to its place in the filtered-output region (items 29..33), reads it from the source
// that this side's sensor-selection record chooses, and lists the items of each sensor group.
#include "iohub_b_data.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_sensor_select.h"
#include "reg_pvg.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_b_data";
enum : uint32_t { LINE_FLTR = 356, VAL_BYTES = 4 };

// The two packets of an item: source 0 (pilot or first unit), source 1 (copilot or second unit).
struct snsr_row {
  uint8_t item;
  const uint16_t* ids;
};

const uint16_t P_IAS[2] = {64, 65}, P_MACH[2] = {66, 67}, P_SAT[2] = {72, 73}, P_TAS[2] = {74, 75},
               P_TAT[2] = {78, 79}, P_VSPD[2] = {80, 81}, P_DALT[2] = {62, 63}, P_PALT[2] = {70, 71},
               P_DIFF[2] = {119, 120}, P_STAT[2] = {117, 118}, P_HDG[2] = {96, 97}, P_PTCH[2] = {98, 99},
               P_ROLL[2] = {100, 101}, P_XACC[2] = {104, 105}, P_YACC[2] = {106, 107}, P_ZACC[2] = {108, 109},
               P_PRT[2] = {84, 85}, P_RRT[2] = {86, 87}, P_HRT[2] = {82, 83}, P_DIS[2] = {94, 95},
               P_VACC[2] = {102, 103}, P_PVT[2] = {148, 149}, P_INTEG[2] = {150, 151}, P_SATV[2] = {152, 153},
               P_CHNL[2] = {154, 155}, P_RAIM[2] = {142, 143}, P_RAIMQ[2] = {144, 145}, P_PERF[2] = {146, 147},
               P_RCVR[2] = {156, 157};

const snsr_row ITEM_PKTS[IOP_SNSR_PKT_ITEMS] = {
    {0, P_IAS},   {1, P_MACH},  {2, P_SAT},   {3, P_TAS},   {4, P_TAT},    {5, P_VSPD},  {6, P_DALT},
    {7, P_PALT},  {8, P_DIFF},  {9, P_STAT},  {10, P_HDG},  {11, P_PTCH},  {12, P_ROLL}, {13, P_XACC},
    {14, P_YACC}, {15, P_ZACC}, {16, P_PRT},  {17, P_RRT},  {18, P_HRT},   {19, P_DIS},  {20, P_VACC},
    {21, P_PVT},  {22, P_INTEG}, {23, P_SATV}, {24, P_CHNL}, {25, P_RAIM}, {26, P_RAIMQ}, {27, P_PERF},
    {28, P_RCVR},
};

// Group lists, each ended by 34; the second list of group 0 ended by 9.
const uint8_t GRP_ITEMS[IOP_SNSR_GRPS][16] = {
    {6, 7, 0, 2, 3, 4, 5, 29, 1, 8, 9, 30, 31, 32, 33, IOP_SNSR_END_K0},
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 19, IOP_SNSR_END_K0},
    {21, 22, 23, 24, 25, 26, 27, 28, IOP_SNSR_END_K0},
};
const uint8_t GRP_CODES[] = {2, 3, 4, 5, 6, 7, 8, 1, IOP_SNSR_END_K1};

const uint16_t* pkts_of(uint32_t item) {
  for (const snsr_row& r : ITEM_PKTS)
    if (r.item == item) return r.ids;
  return nullptr;
}

// Copies a list up to and with its end mark; the rest of the 36 bytes is zero.
void copy_list(uint8_t* out, const uint8_t* list, uint8_t end) {
  memset(out, 0, IOP_SNSR_LIST_SIZE);
  for (uint32_t i = 0; i < IOP_SNSR_LIST_SIZE; ++i) {
    out[i] = list[i];
    if (list[i] == end) break;
  }
}

const uint8_t* fltr_region() { return static_cast<const uint8_t*>(iohub_b_fltr_data_intf_data); }

bool fltr_args_ok(uint32_t item, uint8_t src) {
  return item >= IOP_SNSR_FLTR_FIRST && item < IOP_SNSR_FLTR_FIRST + IOP_SNSR_FLTR_ITEMS && src <= 1;
}

// The copy under the region's semaphore: a value whose valid flag is set, of its stored size.
// A size larger than the value's 4 bytes lies beyond its place and is refused.
bool fltr_copy(uint32_t k, uint8_t src, void* out) {
  const uint8_t* r = fltr_region();
  if (r[IOHUB_B_FLTR_VLD_OFST + 2 * k + src] == 0) return false;
  uint16_t size;
  memcpy(&size, r + IOHUB_B_FLTR_SIZE_OFST + 2 * k, sizeof size);
  if (size > VAL_BYTES) return false;
  memcpy(out, r + IOHUB_B_FLTR_VAL_OFST + 8 * k + VAL_BYTES * src, size);
  return true;
}

}  // namespace

extern "C" uint8_t iop_snsr_get_slctd_src(uint32_t item) {
  if (item >= IOP_SNSR_LIST_SIZE) return 0;
  uint8_t rec[IOP_SNSR_LIST_SIZE];
  if (REG_read(iop_sensor_select_get_reg_id(0, iop_utl_get_side()), rec, sizeof rec) != 0) return 0;
  return rec[item];
}

extern "C" bool iohub_b_fltr_is_attached(void) { return mem_usr_share_attach(&iohub_b_fltr_data_intf_desc); }

extern "C" bool iohub_b_fltr_get(uint32_t item, uint8_t src, void* out) {
  if (!fltr_args_ok(item, src) || !out || !iohub_b_fltr_is_attached()) {
    UTL_rpt_err(SRC, LINE_FLTR, 0, nullptr);
    return false;
  }
  // Not had in time: nothing is read and nothing released.
  if (tsk_usr_reserve_smphr(IOHUB_B_FLTR_SMPHR, IOP_PKT_SMPHR_TIMEOUT_MS) != TSK_OK) {
    UTL_rpt_err(SRC, LINE_FLTR, 0, nullptr);
    return false;
  }
  bool ok = fltr_copy(item - IOP_SNSR_FLTR_FIRST, src, out);
  tsk_usr_release_smphr(IOHUB_B_FLTR_SMPHR);
  return ok;
}

extern "C" bool iop_snsr_get_data_from(uint32_t item, uint8_t src, void* out) {
  if (item >= IOP_SNSR_ITEMS || src > 1) return false;
  if (item >= IOP_SNSR_FLTR_FIRST) return iohub_b_fltr_get(item, src, out);
  const uint16_t* ids = pkts_of(item);
  if (!ids) return false;
  // Only a valid read counts: another state copies nothing.
  return iohub_b_pkt_get(ids[src], out) == 1;
}

extern "C" bool iop_snsr_get_data(uint32_t item, void* out) {
  return iop_snsr_get_data_from(item, iop_snsr_get_slctd_src(item), out);
}

extern "C" bool iop_snsr_get_grp_items(uint32_t grp, uint8_t* out) {
  if (grp >= IOP_SNSR_GRPS || !out) return false;
  copy_list(out, GRP_ITEMS[grp], IOP_SNSR_END_K0);
  return true;
}

extern "C" bool iop_snsr_get_grp_codes(uint32_t grp, uint8_t* out) {
  if (grp != 0 || !out) return false;
  copy_list(out, GRP_CODES, IOP_SNSR_END_K1);
  return true;
}
