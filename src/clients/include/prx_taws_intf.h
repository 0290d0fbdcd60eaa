// The display side of the terrain-awareness task (task 39): its region's status bytes, the alert
// class to show with the nearest threat's distance, and the requests to the task.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

#define PRX_TAWS_INTF_PATH "/shr_mem/prx_taws_intf.shr"

enum : uint32_t {
  PRX_TAWS_INTF_SIZE = 308,
  PRX_TAWS_SMPHR = 43,
  PRX_TAWS_SMPHR_MS = 40,
  PRX_TAWS_TASK = 39,
  PRX_TAWS_LISTS = 2,
  PRX_TAWS_LIST_MAX = 10,
};

// Alert classes of prx_taws_intf_get_alrt.
enum : uint8_t {
  PRX_TAWS_ALRT_NONE = 1,
  PRX_TAWS_ALRT_UNAVAIL = 2,
  PRX_TAWS_ALRT_CAUTION = 3,
  PRX_TAWS_ALRT_WARNING = 4,
  PRX_TAWS_ALRT_BUSY = 5,
  PRX_TAWS_ALRT_NO_RGN = 6,
};

extern "C" {
extern const mem_usr_share_desc prx_taws_intf_desc;
void prx_taws_intf_reset_mapping(void);
// Status bytes; their defaults when the region is missing or its semaphore busy: 0, 0, 1, 0.
uint8_t prx_taws_intf_get_byte301(void);
uint8_t prx_taws_intf_get_byte272(void);
uint8_t prx_taws_intf_get_byte303(void);
uint8_t prx_taws_intf_get_byte300(void);
// The alert class (1..8) with the level shown and, when dist is given and the class is 3 or 4,
// the distance in metres to the highest threat (1e25 when none).
uint8_t prx_taws_intf_get_alrt(uint8_t* level, float* dist);
// The flat-earth distance between two positions (radians) with the region's reference latitude.
float prx_taws_flat_dist(float cos_ref, float sin_ref, float lat1, float lon1, float lat2, float lon2);
uint32_t prx_taws_intf_send_msg(uint8_t data, uint16_t code);
void prx_taws_intf_send_8001(uint8_t data);
void prx_taws_intf_send_8002(uint8_t data);
void prx_taws_intf_send_8003(void);
void prx_taws_intf_send_8004(uint8_t data);
// Kinds 0, 1, 2 send 0x8005, 0x8006, 0x8007; another kind sends nothing.
void prx_taws_intf_send_cmd(uint8_t kind, uint8_t data);
}
