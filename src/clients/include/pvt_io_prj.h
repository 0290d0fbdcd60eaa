// What the client library asks of the position/velocity/time task (task 40): this task's receiver
// entry, the integrity prediction, and requests.
#pragma once
#include <cstdint>

#include "pvt_intf.h"

#define PVT_INTF_PATH "/shr_mem/pvt_intf.shr"
enum : uint32_t {
  PVT_INTF_SMPHR = 44,
  PVT_RCVR_USERS = 3,
  PVT_RCVR_USER_OFST = 1300,   // 44-byte entries: byte status A, byte status B, u32 task id at +4
  PVT_RCVR_USER_SIZE = 44,
  PVT_PRDCTN_VLD_OFST = 1454,
  PVT_PRDCTN_COUNT = 150,
  PVT_PRDCTN_HPL_OFST = 20,
  PVT_PRDCTN_VPL_OFST = 620,
  PVT_RQST_HDR = 8,
  PVT_RQST_PAYLOAD_MAX = 156,
};

extern "C" {
// Among the receiver-user entries, the one of this task: its status A into out, its status B as
// the result; 0 when none matches or the region cannot be read.
uint8_t pvt_intf_get_own_rcvr_info(uint8_t* out);
bool pvt_intf_is_prdctn_valid(void);
// The prediction is valid and no predicted horizontal or vertical value exceeds its limit.
bool pvt_intf_chk_prdctn_lmts(float h_lim, float v_lim);
// Sends {code, 0, code, 0, payload} to task 40 one-way; the payload's length follows the code
// (another code is reported and sent without payload); the kernel's result.
uint32_t pvt_io_prj_send_rqst(const void* payload, uint16_t code);
uint32_t pvt_io_prj_send_8002(const void* payload);
// Forgets this library's mapping of the region.
void pvt_io_prj_reset_mapping(void);
}
