// I/O process B's sensor item access: an air-data, attitude or GPS item (0..33) of a given
// source, or of the source this side selects, read from the process's own store (items 0..28)
// or from its filtered outputs (29..33).
#include <cstring>

#include "iohub_b.h"
#include "iohub_b_fltr.h"
#include "iohub_b_nav.h"
#include "iop_hsdb.h"
#include "iop_sensor_select.h"
#include "reg_usr.h"

namespace {

enum : uint32_t { ITEMS = 34, PKT_ITEMS = 29, NO_PKT = 233, SEL_REC_SIZE = 36, TAG_SEL_PIL = 9102, TAG_SEL_COPIL = 9103 };

// Packet of source 0 and source 1 of items 0..28.
const uint16_t ITEM_PKTS[PKT_ITEMS][2] = {
    {64, 65},   {66, 67},   {72, 73},   {74, 75},   {78, 79},   {80, 81},   {62, 63},   {70, 71},
    {119, 120}, {117, 118}, {96, 97},   {98, 99},   {100, 101}, {104, 105}, {106, 107}, {108, 109},
    {84, 85},   {86, 87},   {82, 83},   {94, 95},   {102, 103}, {148, 149}, {150, 151}, {152, 153},
    {154, 155}, {142, 143}, {144, 145}, {146, 147}, {156, 157},
};

}  // namespace

extern "C" uint32_t iohub_b_sns_pkt(uint32_t item, uint32_t src) {
  if (item >= PKT_ITEMS || src > 1) return NO_PKT;
  return ITEM_PKTS[item][src];
}

extern "C" uint8_t iohub_b_sns_get(uint32_t item, uint32_t src, void* out) {
  if (item >= ITEMS || src > 1 || !out) return 0;
  if (item >= IOHUB_B_FLTR_FIRST) {
    float v = 0.0f;
    if (!iohub_b_fltr_get(item, src, &v)) return 0;
    memcpy(out, &v, sizeof v);
    return 1;
  }
  return iop_hsdb_get(iohub_b_ctx(), ITEM_PKTS[item][src], out);
}

extern "C" uint8_t iohub_b_sns_get_sel(uint32_t item, void* out) {
  if (item >= ITEMS) return 0;
  uint8_t rec[SEL_REC_SIZE];
  const uint8_t side = iop_utl_get_side();
  if (REG_read(side == 0 ? TAG_SEL_PIL : TAG_SEL_COPIL, rec, sizeof rec) != 0) return 0;
  return iohub_b_sns_get(item, rec[item] > 1 ? 0 : rec[item], out);
}
