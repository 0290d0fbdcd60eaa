// The airframe configuration cache: the airframe's registry items copied into one record of
// fixed layout: each item at its offset in the layout table below.
#include "sys_arfrm_cnfg.h"

#include <cstring>

#include "reg_krnl.h"
#include "reg_pvg.h"

// A run of consecutive items of one width at its offset in the record; tag 0 is a field kept
// zero. Fields sit at their natural alignment, so the record has gaps that stay zero.
struct cnfg_run {
  uint16_t first;
  uint16_t last;
  uint16_t offset;
  uint16_t width;
};

static constexpr cnfg_run LAYOUT[] = {
    {6011, 6011, 0, 1},     {6194, 6194, 1, 22},    {6012, 6015, 23, 1},    {6078, 6078, 28, 4},
    {6104, 6104, 32, 4},    {6016, 6043, 36, 32},   {6044, 6046, 932, 4},   {6357, 6359, 944, 4},
    {6047, 6054, 956, 32},  {6055, 6056, 1212, 4},  {6057, 6057, 1220, 1},  {6069, 6073, 1224, 4},
    {6075, 6076, 1324, 32}, {6077, 6077, 1388, 1},  {6079, 6080, 1392, 4},  {6082, 6089, 1400, 32},
    {6123, 6123, 1656, 32}, {6320, 6349, 1688, 68}, {6163, 6163, 3728, 24}, {6164, 6165, 3752, 32},
    {6166, 6166, 3816, 2},  {6170, 6189, 3820, 120}, {6190, 6192, 6220, 32}, {6193, 6193, 6316, 2},
    {6199, 6199, 6320, 32}, {6207, 6207, 6352, 40}, {6211, 6230, 6392, 8},  {6231, 6234, 6552, 4},
    {6238, 6240, 6568, 4},  {6242, 6242, 6580, 4},  {6244, 6246, 6584, 4},  {6251, 6254, 6596, 4},
    {6255, 6255, 6612, 1},  {6256, 6257, 6616, 4},  {6286, 6286, 6624, 170}, {6261, 6261, 6796, 16},
    {6262, 6262, 6812, 4},  {6263, 6264, 6816, 40}, {6268, 6268, 6896, 64}, {6272, 6273, 6960, 4},
    {6274, 6274, 6968, 1},  {6275, 6275, 6970, 2},  {6276, 6278, 6972, 1},  {6279, 6279, 6976, 36},
    {0, 0, 7012, 40},       // the performance data file's name: the airframe loader's, not stored
    {6284, 6284, 7052, 64}, {6287, 6306, 7116, 8},  {6312, 6314, 7276, 16}, {6307, 6309, 7324, 1},
    {6285, 6285, 7328, 4},  {6311, 6311, 7332, 128}, {6318, 6318, 7460, 168}, {6319, 6319, 7628, 4},
    {6350, 6350, 7632, 1},  {6351, 6351, 7636, 80}, {6352, 6353, 7716, 4},
};

static constexpr uint32_t run_end(const cnfg_run& r) { return r.offset + (r.last - r.first + 1u) * r.width; }
// Runs follow each other without overlapping, and the last one ends the record.
static constexpr bool layout_fits() {
  uint32_t at = 0;
  for (const cnfg_run& r : LAYOUT) {
    if (r.offset < at) return false;
    at = run_end(r);
  }
  return at == SYS_ARFRM_CNFG_SIZE;
}
static_assert(layout_fits());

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
  for (const cnfg_run& r : LAYOUT)
    for (uint32_t tag = r.first; tag <= r.last; ++tag)
      load_field(tag, g_rec + r.offset + (tag - r.first) * r.width, r.width);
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
  for (const cnfg_run& r : LAYOUT) {
    if (tag >= r.first && tag <= r.last) {
      if (width) *width = r.width;
      return iop_arfrm_cnfg + r.offset + (tag - r.first) * r.width;
    }
  }
  return nullptr;
}

extern "C" void sys_arfrm_cnfg_reset(void) { iop_arfrm_cnfg = nullptr; }
