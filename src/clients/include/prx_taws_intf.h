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
  PRX_TAWS_LISTS_SIZE = 224,   // the two threat lists at 30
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
// Under the names the terrain page calls them by: the alerting state (byte 303: 1 enabled, 0
// inhibited; 1 without the region), the data-logging state (byte 272; 0 without the region), and
// a request of a code and one byte.
uint8_t prx_taws_intf_get_enbl(void);
uint8_t prx_taws_intf_get_log_state(void);
uint32_t prx_taws_intf_send_byte(uint16_t code, uint8_t data);
void prx_taws_intf_send_8001(uint8_t data);
void prx_taws_intf_send_8002(uint8_t data);
void prx_taws_intf_send_8003(void);
void prx_taws_intf_send_8004(uint8_t data);
// Kinds 0, 1, 2 send 0x8005, 0x8006, 0x8007; another kind sends nothing.
void prx_taws_intf_send_cmd(uint8_t kind, uint8_t data);
// Further fields, each read under semaphore 43; their defaults without the region: 0x3FFFF for
// the words, 1e25 for the floats, 5 for bytes 275 and 302, 1 for bytes 276, 306 and 307.
uint32_t prx_taws_intf_get_u32_8(void);
uint32_t prx_taws_intf_get_u32_12(void);
uint32_t prx_taws_intf_get_u32_16(void);
float prx_taws_intf_get_f32_20(void);
float prx_taws_intf_get_f32_24(void);
float prx_taws_intf_get_f32_256(void);
float prx_taws_intf_get_f32_260(void);
float prx_taws_intf_get_f32_264(void);
float prx_taws_intf_get_f32_268(void);
uint8_t prx_taws_intf_get_byte275(void);
uint8_t prx_taws_intf_get_byte276(void);
float prx_taws_intf_get_f32_280(void);
float prx_taws_intf_get_f32_296(void);
uint8_t prx_taws_intf_get_byte302(void);
uint8_t prx_taws_intf_get_byte306(void);
uint8_t prx_taws_intf_get_byte307(void);
// The two threat lists (PRX_TAWS_LISTS_SIZE bytes) while the position task has a solution.
bool prx_taws_intf_get_lists(uint8_t* out);
void prx_taws_intf_send_8008(uint8_t data);
void prx_taws_intf_send_8009(uint8_t data);
}
