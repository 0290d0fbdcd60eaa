// What the client library asks of the position/velocity/time task (task 40): this task's receiver
// entry, the integrity prediction, and requests.
#pragma once
#include <cstdint>

#include "iop_gps_state.h"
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
  PVT_OFS_POSN_WRNG = 1449,
  PVT_OFS_B1450 = 1450,
  PVT_OFS_B1458 = 1458,
  PVT_OFS_F1476 = 1476,
  PVT_OFS_REC1492 = 1492,
  PVT_OFS_F1504 = 1504,
  PVT_OFS_VEL_UP = 1520,
};

struct pvt_rec1492 {
  uint32_t b1458;
  float f[5];   // the floats at 1492, 1496, 1500, 1504, 1508
};
static_assert(sizeof(pvt_rec1492) == 24);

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

// The readers that the test application adds; "unavailable" is a region not mapped or semaphore
// 44 not had in time.
// Forgets the test application's mapping of the region (the same mapping as above).
void pvt_intf_reset_mapping2(void);
// East and north velocity (the floats at 1512 and 1516) when the velocity-valid flag is set, 0
// and 0 when not, 1e25 and 1e25 when unavailable; true when the fix type is above "no solution".
bool pvt_intf_get_2d_vel(float* out);
// For three-dimensional fixes (plain or differential) the float at 1476, halved when which is 0;
// false otherwise, and for which above 1 (out unchanged).
bool pvt_intf_get_f1476(uint8_t which, float* out);
// The byte at 1458 and the five floats from 1492; {1, 0, 1e25, 1e25, 0, 1e25} and false when
// unavailable.
bool pvt_intf_get_rec1492(pvt_rec1492* out);
// The position-accuracy figure (the float at 1476 for three-dimensional fixes, halved for
// selector 0); false otherwise.
bool pvt_intf_get_fom(uint8_t selector, float* out);
// The vertical accuracy figure of a three-dimensional fix (m; selector 1); false otherwise.
bool pvt_intf_get_vert_acc(uint8_t selector, float* out);
// The integrity record {byte at 1458, the five floats from 1492}; its float at offset 8 is the
// horizontal integrity figure. Defaults and result as pvt_intf_get_rec1492.
bool pvt_intf_get_integ_rec(pvt_rec1492* out);
// The earth radii of the solution in metres, for latitude and for longitude: the inverses of the
// region's per-metre factors at 1280 and 1284. 6378137 each and false when the region is not
// available or a factor is not a usable positive number.
bool pvt_intf_get_earth_radii(float* lat_r, float* lon_r);
// The position warning byte; 0 when unavailable.
uint8_t pvt_intf_get_posn_wrng(void);
// The solution-status byte; the position task publishes none yet, so 0.
uint8_t pvt_intf_get_sol_sts(void);
// The byte at 1450 when the floats at 1492 and 1504 are both nonzero; 1 otherwise.
uint8_t pvt_intf_get_b1450(void);
// The vertical velocity in both outputs for three-dimensional fixes (true); 1e25 and false
// otherwise.
bool pvt_intf_get_vert_spd(float* a, float* b);
// Requests 0x8007 (no payload), 0x8001 (the 156-byte record) and 0x8003 (byte 0 at +0, v at +4
// of 56 bytes).
uint32_t pvt_io_prj_send_8007(void);
uint32_t pvt_io_prj_send_8001(const void* rec156);
uint32_t pvt_io_prj_send_8003(uint32_t v);
}

// The test application's position scenario: a receiver's state record, which the position task
// adopts as it adopts the selected receiver's (flags at 0..5, the satellite numbers at 8..19 and
// their in-use flags at 20..31, the fix mode as the solution kind at 32, the second mode as the
// fix type at 34, then the figures, the position and the velocity).
typedef IOP_gps_state_data_type pvt_test_scnr;

extern "C" {
// Sends the scenario to the position task as the state to adopt (request 0x8001).
uint32_t pvt_test_set_state(const pvt_test_scnr* scnr);
}
