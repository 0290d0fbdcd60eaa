// The position, velocity and time client: the present position, altitude, track and ground speed
// from the position task's region "/shr_mem/pvt_intf.shr", extrapolated to now and read under
// semaphore 44, the stored position when there is no fix, and the requests to the position task.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

enum PVT_fix_type : uint8_t {
  PVT_FORCE_NO_SOLN = 0,
  PVT_NO_SOLN = 1,
  PVT_TWO_D = 2,
  PVT_THREE_D = 3,
  PVT_TWO_D_DIFF = 4,
  PVT_THREE_D_DIFF = 5,
  PVT_DR_GPS = 6,
  PVT_DR_WAAS = 7,
  PVT_FIX_CNT = 8,
};

enum : uint32_t {
  PVT_INTF_SIZE = 1540,
  PVT_SMPHR = 44,
  PVT_TSK = 40,
  PVT_REG_POSN = 2047,
  PVT_RQST_8005 = 0x8005,
  PVT_RQST_8007 = 0x8007,
  PVT_RQST_SET_POSN = 0x8008,
};

// Offsets into the region's data that the client and its test producers share.
enum : uint32_t {
  PVT_OFS_VAL16 = 16,
  PVT_OFS_LAT_FCTR = 1280,
  PVT_OFS_LON_FCTR = 1284,
  PVT_OFS_TIME = 1292,
  PVT_OFS_TIME_VALID = 1296,
  PVT_OFS_OFST = 1432,
  PVT_OFS_MOTION_VALID = 1444,
  PVT_OFS_GS_VALID = 1451,
  PVT_OFS_FIX = 1456,
  PVT_OFS_ALT = 1468,
  PVT_OFS_GS = 1480,
  PVT_OFS_TRK = 1484,
  PVT_OFS_TRK_RATE = 1488,
  PVT_OFS_VEL = 1512,
  PVT_OFS_LAT = 1524,
  PVT_OFS_LON = 1532,
};

#define PVT_INVALID_F 1e25f
#define PVT_DFLT_LAT 0.68067840827779
#define PVT_DFLT_LON (-1.6580627893946167)

extern const mem_usr_share_desc pvt_intf_desc;

extern "C" {
void pvt_intf_init(void);
bool pvt_intf_is_avail(void);
uint8_t pvt_intf_get_fix(void);
// out: latitude, longitude (radians). With flag 1 the offset vector joins the displacement.
bool pvt_intf_get_posn(uint8_t flag, double* out);
bool pvt_intf_get_gps_alt(float* out);
// The caller holds semaphore 44.
bool pvt_intf_get_alt_xtrp(float* out);
bool pvt_intf_get_alt_ofst(float* out);
bool pvt_intf_get_trk(float* out);
bool pvt_intf_get_gs(float* out);
bool pvt_intf_is_gs_abv_30kt(void);
bool pvt_intf_is_moving(void);
float pvt_intf_get_val16(void);
// The send's result; 0 for a refused code.
uint32_t pvt_intf_send_rqst(const void* payload, uint16_t code);
uint32_t pvt_intf_rqst_8005(void);
uint32_t pvt_intf_set_posn(const double* posn);
}
