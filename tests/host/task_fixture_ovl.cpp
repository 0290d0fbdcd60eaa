// The trainer tests' stand-ins for the overlays' producers on a running unit: the lightning and
// traffic regions owned as I/O process D owns them (the GPS fix in motion is the task fixture's).
#include "task_fixture_ovl.h"

#include <cstring>

#include "iohub_cnfg_file_intf.h"
#include "iohub_dru_intf.h"
#include "iop_pxo_cnfg_intf.h"
#include "iop_tcas_intf.h"
#include "reg_usr.h"
#include "tsk_usr.h"

namespace {

enum : uint32_t { STRM_SMPHR = 25, NO_SMPHR = 0, SMPHR_MS = 1000, RGNS = 3 };

void* g_strm;
void* g_tcas;
void* g_trfc;
const mem_usr_share_desc RGN_DESCS[RGNS] = {
    {IOP_STRM_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_STRM_INTF_SIZE, 0, &g_strm},
    {IOP_TCAS_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_TCAS_INTF_SIZE, 0, &g_tcas},
    {IOP_TRFC_INTF_PATH, MEM_USR_SHARE_PRODUCER, IOP_TRFC_INTF_SIZE, 0, &g_trfc},
};
// The data-link traffic region's readers take no semaphore.
const uint32_t RGN_SMPHRS[RGNS] = {STRM_SMPHR, IOP_TCAS_SMPHR, NO_SMPHR};
void* g_owned[RGNS];

bool is_mapping(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

// The region's store, made and published at the first call.
uint8_t* owned(uint32_t which) {
  if (!g_owned[which]) {
    void* d = mem_usr_share_owner_map(&RGN_DESCS[which]);
    if (!is_mapping(d)) return nullptr;
    memset(d, 0, RGN_DESCS[which].data_size);
    mem_usr_share_is_valid(&RGN_DESCS[which]);
    g_owned[which] = d;
  }
  return static_cast<uint8_t*>(g_owned[which]);
}

}  // namespace

int32_t fixture_ovl_publish(uint32_t which, const uint8_t* image, uint32_t size) {
  if (which >= RGNS || !image || size != RGN_DESCS[which].data_size) return 0;
  uint8_t* d = owned(which);
  if (!d) return -1;
  const uint32_t s = RGN_SMPHRS[which];
  if (s != NO_SMPHR && tsk_usr_reserve_smphr(s, SMPHR_MS) != 0) return -2;
  memcpy(d, image, size);
  if (s != NO_SMPHR) tsk_usr_release_smphr(s);
  return 1;
}

int32_t fixture_pxo_add_unit(uint8_t type) {
  static uint8_t rec[IOP_PXO_CNFG_SIZE];
  const uint32_t tag = iohub_cnfg_file_get_reg_id(0);
  if (iohub_cnfg_file_read_pxo_cnfg(0, rec) != 0) return -1;
  uint8_t* free_row = nullptr;
  for (uint32_t r = 0; r < IOP_PXO_UNITS; ++r) {
    uint8_t* row = rec + IOP_PXO_OFS_UNITS + 4 * r;
    if (row[0] == type || row[1] == type) return 1;
    if (!free_row && row[0] == 0 && row[1] == 0) free_row = row;
  }
  if (!free_row) return 0;
  free_row[0] = type;
  const int32_t w = REG_write_and_bkup_fwd(tag, rec, sizeof rec);
  return w == 0 ? 1 : w;
}
