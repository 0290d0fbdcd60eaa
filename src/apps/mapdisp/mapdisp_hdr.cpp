// The multi-function display's process header: process 2 with its one task, the display task
// (task 9), which runs the display framework's task loop; and the build constants of the
// display size that the library is built for (MAPDISP_SIZE 0, 1 or 2: the images
// "sys_cdp_mfd.exe", "sys_cdp_mfd_12.exe" and "sys_cdp_mfd_15.exe").
#include "cdp_main.h"
#include "mapdisp.h"
#include "tsk_usr.h"

#ifndef MAPDISP_SIZE
#define MAPDISP_SIZE 0
#endif

enum : uint32_t {
  MFD_STK_SIZE = 65536,
  MFD_DATA = 0x60500000u,
  MFD_DATA_SIZE = 4096,
  MFD_QUEUE_DEPTH = 64,
  MFD_PRIO = 10,
  MFD_OVR_PRIO = 60,
  CLS_DISPLAY = 4,
};

// Senders: the display itself (its queued messages), the key and knob input task, the display
// manager, the softkey bar, the map task and the engine strip (its requests for the engine view).
static const tsk_quota_type MFD_QUOTAS[] = {
    {static_cast<int32_t>(MFD_TASK), 64, {}}, {7, 16, {}}, {8, 8, {}}, {11, 8, {}}, {33, 8, {}}, {5, 4, {}},
};

static tsk_desc_type mfd_desc() {
  tsk_desc_type d{};
  d.entry = cdp_main_task;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = MFD_STK_SIZE;
  d.data_addr = MFD_DATA;
  d.data_size = MFD_DATA_SIZE;
  d.msg_size = CDP_MSG_SIZE;
  d.q_depth = MFD_QUEUE_DEPTH;
  d.quotas = MFD_QUOTAS;
  d.quota_cnt = sizeof MFD_QUOTAS / sizeof MFD_QUOTAS[0];
  d.prio = MFD_PRIO;
  d.ovr_prio = MFD_OVR_PRIO;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = MFD_TICK_MS;
  d.cls = CLS_DISPLAY;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_mfd";
  return d;
}

static const int32_t MFD_TASK_IDS[] = {MFD_TASK};
static const tsk_desc_type MFD_DESCS[] = {mfd_desc()};

#if MAPDISP_SIZE == 2
#define MFD_HDR tsk_cdp_mfd_15_hdr
#define MFD_H MFD_PAGE_H_XL
#elif MAPDISP_SIZE == 1
#define MFD_HDR tsk_cdp_mfd_12_hdr
#define MFD_H MFD_PAGE_H
#else
#define MFD_HDR tsk_app_hdr
#define MFD_H MFD_PAGE_H
#endif

extern "C" {
TSK_EXPORT extern const tsk_hdr_type MFD_HDR;
const tsk_hdr_type MFD_HDR = {TSK_HDR_MAGIC, MFD_PROC,  1,          MFD_TASK, MFD_TASK_IDS,
                              MFD_DESCS,     "8.20au", "006-B0319-2A", "CDP_mfd"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &MFD_HDR;

const cdp_app_cnst cdp_app_cnst_rec = {MFD_TASK,     static_cast<int16_t>(MFD_H), MFD_PAGE_W, MFD_TICK_MS, 1,
                                       MFD_POOL,     cdp_main_dflt_mem_addr(MFD_TASK)};
}
