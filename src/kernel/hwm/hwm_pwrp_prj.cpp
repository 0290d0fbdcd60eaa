// Power-up: the kernel tables, the simulated memory map, the device table and the first
// dispatch of the kernel's own process.
#include <cstdio>

#include "fil_krnl.h"
#include "gdi_krnl.h"
#include "hwm_arnc_krnl.h"
#include "hwm_comm_krnl.h"
#include "hwm_ethr_krnl.h"
#include "hwm_lru_krnl.h"
#include "hwm_vid_krnl.h"
#include "hwm_hsdb_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "net_krnl.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_pwrp_prj";

static uint32_t g_boot_state;

struct region {
  uint32_t virt;
  uint32_t size;
  uint8_t options;
};
// The fixed memory map; physical = virtual except for the RAM window and the vector page.
static const region MAP[] = {
    {0xA0000000u, 0, 0x0C},          // kernel window onto the simulated RAM (size given at boot)
    {0xFFFFE000u, 0x1700, 0x08},     // high kernel page
    {0xF0000000u, 0x80000, 0x08},    // device registers
    {0xF0080000u, 0x60000, 0x0A},
    {0xF0100000u, 0x300000, 0x0C},
    {0x80000000u, 0x8000000, 0x0C},  // device memory
};
enum : uint32_t { VECTOR_PAGE = 0xFFFF0000u, RAM_WINDOW = 0xA0000000u };

static int32_t map_fixed(uint32_t virt, uint32_t phys, uint32_t size, uint8_t options) {
  mem_map_req req{};
  req.aspace = 0;
  req.virt = virt;
  req.phys = phys;
  req.size = size;
  req.attr = 0xFF0;
  req.options = options;
  return mem_map_region(&req);
}

// Builds the memory map; false when the simulated RAM could not be had.
static bool hwm_mem_map(uint32_t ram_size) {
  tsk_reset();
  hwm_err_log_reset();
  hwm_anlg_in_reset();
  if (mem_init(MEM_DESC_OFFSET, ram_size) != 0) {
    fprintf(stderr, "simulated RAM of %u bytes not available\n", ram_size);
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no RAM");
    return false;
  }
  bool ok = true;
  for (const region& r : MAP) {
    uint32_t size = r.size ? r.size : ram_size;
    uint32_t phys = r.virt == RAM_WINDOW ? MEM_RAM_HOST : r.virt;
    if (map_fixed(r.virt, phys, size, r.options) != 0) ok = false;
  }
  mem_set_current_aspace(0);
  if (!ok) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "fixed region not mapped");
  if (mem_virt_to_host(RAM_WINDOW, mem_current_l1()) != MEM_RAM_HOST)
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "RAM window not where it belongs");
  return true;
}

extern "C" void hwm_dev_init_seq(void) {
  hwm_disp_adj_init();
  hwm_keys_init();
  hwm_comm_init();
  gdi_dev_boot_reset();
  hwm_cnsl_on();
  hwm_cnsl_print("Initializing System\n");
  hwm_disp_dev_register();
  hwm_hlth_init();
  hwm_pal_init();
  hwm_anlg_in_init();
  hwm_card_det_init();
  hwm_nand_register();
  hwm_nand_detect();
  hwm_lru_reset();
  hwm_arnc_init();
  hwm_ethr_init();
  hwm_vid_init();
  hwm_hsdb_init();
  iop_net_init();
}

extern "C" uint32_t hwm_boot_state(void) { return g_boot_state; }

extern "C" void HWM_boot(void) {
  // A run that ended without its power-down (a halt) may have left zip entries open.
  fil_zip_release_open();
  hwm_rgn_reset();
  sys_integrity_reset();
  g_boot_state = 0;
  utl_rpt_reset();
  uint32_t model = sim_host_rqst(SIM_RQST_UNIT_MODEL);
  hwm_set_unit_model(model == 204 && !SIM_proc_rqst ? 0 : model);
  if (!hwm_mem_map(MEM_RAM_SIZE)) return;
  // The vector page lies on the first bytes of RAM.
  if (map_fixed(VECTOR_PAGE, MEM_RAM_HOST, 32, 0x08) != 0 ||
      mem_virt_to_host(VECTOR_PAGE, mem_current_l1()) != MEM_RAM_HOST)
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "vector page not mapped");
  hwm_op_time_first = true;
  hwm_dev_reset();
  hwm_keys_reset();
  hwm_dev_init_seq();
  hwm_simdev_register();
  uint32_t s = tsk_lock();
  tsk_load_hdr(0, &tsk_krnl_hdr);
  tsk_unlock(s);
  tsk_boot_dispatch();
}

// ---- device start (integrity task) ----

enum : uint32_t { TSK_HWM_MAIN = 25, TSK_SOCKETS = 48, TSK_HSDB_MNGR = 24 };

extern "C" void hwm_dev_start(void) {
  TSK_pvg_send_evnt(TSK_HWM_MAIN, TSK_EVNT_START);
  TSK_pvg_send_evnt(TSK_SOCKETS, TSK_EVNT_START);
  TSK_pvg_send_evnt(TSK_HSDB_MNGR, TSK_EVNT_START);
  // The host's request task (52) is started by the host itself.
  if (SIM_rqst_init) SIM_rqst_init();
}
