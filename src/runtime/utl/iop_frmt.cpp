// The ARINC 429 labels of the sensor data items, looked up in a keyed table.
#include "iop_frmt.h"

#include "utl.h"

namespace {

struct LabelRow {
  uint8_t item;
  uint8_t labels[2];  // one label, then the terminator
};

const LabelRow LABELS[29] = {
    {0, {0100, 0}},  {1, {0102, 0}},  {2, {0110, 0}},  {3, {0112, 0}},  {4, {0116, 0}},  {5, {0120, 0}},
    {6, {0076, 0}},  {7, {0106, 0}},  {8, {0167, 0}},  {9, {0165, 0}},  {10, {0140, 0}}, {11, {0142, 0}},
    {12, {0144, 0}}, {13, {0150, 0}}, {14, {0152, 0}}, {15, {0154, 0}}, {16, {0124, 0}}, {17, {0126, 0}},
    {18, {0122, 0}}, {19, {0136, 0}}, {20, {0146, 0}}, {21, {0224, 0}}, {22, {0226, 0}}, {23, {0230, 0}},
    {24, {0232, 0}}, {25, {0216, 0}}, {26, {0220, 0}}, {27, {0222, 0}}, {28, {0234, 0}},
};
constexpr int32_t NOT_FOUND = 34;

}  // namespace

extern "C" const uint8_t* iop_frmt_get_lbl_list(uint32_t item) {
  if (item > 0xFF) return nullptr;
  const uint8_t key = uint8_t(item);
  const int32_t row = utl_tbl_find(&key, 1, LABELS, int32_t(sizeof(LabelRow)), 29, NOT_FOUND);
  return row == NOT_FOUND ? nullptr : LABELS[row].labels;
}

extern "C" const uint8_t* iop_frmt_get_lbl_list_fwd(uint32_t item) { return iop_frmt_get_lbl_list(item); }
