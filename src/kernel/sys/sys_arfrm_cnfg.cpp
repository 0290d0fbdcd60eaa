// The airframe configuration cache: the airframe's registry items copied into one record of
// fixed layout, field after field in the order of the layout table below.
#include "sys_arfrm_cnfg.h"

#include <cstring>

#include "reg_krnl.h"
#include "reg_pvg.h"

// A run of consecutive items of one width; tag 0 is a field kept zero.
struct cnfg_run {
  uint16_t first;
  uint16_t last;
  uint16_t width;
};

static constexpr cnfg_run LAYOUT[] = {
    {6011, 6011, 1},   {6194, 6194, 22},  {6012, 6015, 1},   {6078, 6078, 4},   {6104, 6104, 4},
    {6016, 6043, 32},  {6044, 6046, 4},   {6357, 6359, 4},   {6047, 6054, 32},  {6055, 6056, 4},
    {6057, 6057, 1},   {6069, 6073, 4},   {6075, 6076, 32},  {6077, 6077, 1},   {6079, 6080, 4},
    {6082, 6089, 32},  {6123, 6123, 32},  {6320, 6349, 68},  {6163, 6163, 24},  {6164, 6165, 32},
    {6166, 6166, 2},   {6170, 6189, 120}, {6190, 6192, 32},  {6193, 6193, 2},   {6199, 6199, 32},
    {6207, 6207, 40},  {6211, 6230, 8},   {6231, 6234, 4},   {6238, 6240, 4},   {6242, 6242, 4},
    {6244, 6246, 4},   {6251, 6254, 4},   {6255, 6255, 1},   {6256, 6257, 4},   {6286, 6286, 170},
    {6261, 6261, 16},  {6262, 6262, 4},   {6263, 6264, 40},  {6268, 6268, 64},  {6272, 6273, 4},
    {6274, 6274, 1},   {6275, 6275, 2},   {6276, 6278, 1},   {6279, 6279, 36},  {0, 0, 40},
    {6284, 6284, 64},  {6287, 6306, 8},   {6312, 6314, 16},  {6307, 6309, 1},   {6285, 6285, 4},
    {6311, 6311, 128}, {6318, 6318, 168}, {6319, 6319, 4},   {6350, 6350, 1},   {6351, 6351, 80},
    {6352, 6353, 4},
};

static constexpr uint32_t layout_size() {
  uint32_t n = 0;
  for (const cnfg_run& r : LAYOUT) n += (r.last - r.first + 1u) * r.width;
  return n;
}
static_assert(layout_size() == SYS_ARFRM_CNFG_SIZE);

static uint8_t g_rec[SYS_ARFRM_CNFG_SIZE];
const uint8_t* iop_arfrm_cnfg;

// One item into its field: the registry's record of the tag, cut or zero-padded to the width.
static void load_field(uint32_t tag, uint8_t* field, uint32_t width) {
  if (!tag) {
    memset(field, 0, width);
    return;
  }
  static uint8_t item[REG_TAG_MAX_SIZE];   // the integrity task loads the cache, alone
  int32_t size = REG_get_tag_info(tag, nullptr);
  if (size <= 0 || REG_read(tag, item, static_cast<uint32_t>(size)) != 0) {
    memset(field, SYS_ARFRM_CNFG_FILL, width);
    return;
  }
  uint32_t n = static_cast<uint32_t>(size) < width ? static_cast<uint32_t>(size) : width;
  memset(field, 0, width);
  memcpy(field, item, n);
}

extern "C" void sys_arfrm_cnfg_load(void) {
  uint32_t at = 0;
  for (const cnfg_run& r : LAYOUT)
    for (uint32_t tag = r.first; tag <= r.last; ++tag) {
      load_field(tag, g_rec + at, r.width);
      at += r.width;
    }
  // The aircraft type leads the record; one the tables do not know is the default type.
  uint8_t type = 0;
  if (REG_read(SYS_ARFRM_AC_TYPE_TAG, &type, 1) != 0 || type > SYS_ARFRM_AC_TYPE_MAX) {
    type = SYS_ARFRM_AC_TYPE_MAX;
    REG_write_and_bkup_or_assert(SYS_ARFRM_AC_TYPE_TAG, &type, 1);
  }
  g_rec[0] = type;
  iop_arfrm_cnfg = g_rec;
}

extern "C" const uint8_t* sys_arfrm_cnfg_field(uint32_t tag, uint32_t* width) {
  if (!iop_arfrm_cnfg || !tag) return nullptr;
  uint32_t at = 0;
  for (const cnfg_run& r : LAYOUT) {
    if (tag >= r.first && tag <= r.last) {
      if (width) *width = r.width;
      return iop_arfrm_cnfg + at + (tag - r.first) * r.width;
    }
    at += (r.last - r.first + 1u) * r.width;
  }
  return nullptr;
}

extern "C" void sys_arfrm_cnfg_reset(void) { iop_arfrm_cnfg = nullptr; }
