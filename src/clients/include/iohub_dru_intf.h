// The weather-radar client of the map pages: the radar's current settings and its radial
// images from I/O process C's region, the run-length decoder of the radials, and the one-field
// radar commands; and the traffic-mode client with its selection message.
#pragma once
#include <cstddef>
#include <cstdint>

#include "mem_pvg.h"

#define IOHUB_DRU_INTF_PATH "/shr_mem/iohub_dru_intf.shr"
#define IOP_TRFC_INTF_PATH "/shr_mem/iop_trfc_intf.shr"

enum : uint32_t {
  IOHUB_DRU_SLOTS = 257,
  IOHUB_DRU_DATA_SIZE = 1024,
  IOHUB_DRU_PIXELS_MAX = 2048,
  IOHUB_DRU_SLOT_SIZE = 1052,
  IOHUB_DRU_HDR_SIZE = 56,
  IOHUB_DRU_INTF_SIZE = IOHUB_DRU_HDR_SIZE + IOHUB_DRU_SLOTS * IOHUB_DRU_SLOT_SIZE,
  IOHUB_DRU_STS_OFS = 4,
  IOHUB_DRU_STS_SIZE = 52,
  IOHUB_DRU_CMD_SIZE = 28,
  IOHUB_DRU_MSG_CMD = 0x8032,
  IOHUB_DRU_SMPHR_MS = 500,
  IOHUB_DRU_COLLECT_MAX = 25,
  IOHUB_DRU_ENC_RLE = 2,
  IOP_TRFC_INTF_SIZE = 3,
  IOP_TRFC_MSG_SEL = 0x8025,
  IOP_TRFC_MODE_NONE = 4,
};
static_assert(IOHUB_DRU_INTF_SIZE == 270420);

// A radial: the slot in the region and the caller's record share this layout.
struct iohub_dru_radial {
  uint8_t valid;
  uint8_t rsvd1;
  uint16_t len;        // stored data length in bytes
  uint32_t stamp;      // larger is newer
  uint8_t enc;         // 2: run-length coded
  uint8_t b9;
  uint16_t pixels;     // pixel count of the decoded radial
  uint16_t b12;
  uint16_t rsvd14;
  uint32_t b16;
  uint32_t b20;
  uint32_t b24;
  uint8_t data[IOHUB_DRU_DATA_SIZE];
};
static_assert(offsetof(iohub_dru_radial, len) == 2 && offsetof(iohub_dru_radial, stamp) == 4);
static_assert(offsetof(iohub_dru_radial, enc) == 8 && offsetof(iohub_dru_radial, pixels) == 10);
static_assert(offsetof(iohub_dru_radial, b12) == 12 && offsetof(iohub_dru_radial, b16) == 16);
static_assert(offsetof(iohub_dru_radial, b20) == 20 && offsetof(iohub_dru_radial, data) == 28);
static_assert(sizeof(iohub_dru_radial) == IOHUB_DRU_SLOT_SIZE);

// Mask bits of the command block's fields.
enum : uint32_t {
  IOHUB_DRU_F_TILT = 0x02,
  IOHUB_DRU_F_04 = 0x04,
  IOHUB_DRU_F_BEARING = 0x08,
  IOHUB_DRU_F_MODE = 0x10,
  IOHUB_DRU_F_VIEW = 0x20,
  IOHUB_DRU_F_STAB = 0x40,
  IOHUB_DRU_F_80 = 0x80,
  IOHUB_DRU_F_GAIN = 0x100,
};

extern "C" {
extern const mem_usr_share_desc iohub_dru_intf_desc;
extern const mem_usr_share_desc iop_trfc_intf_desc;

void iop_trfc_reset_map(void);
bool iop_trfc_attach(void);
// Byte 2 of the traffic region when below 4; 4 otherwise.
uint8_t iop_trfc_intf_get_mode(void);
uint32_t iop_trfc_send_8025(uint8_t value);

void iohub_dru_reset_map(void);
bool iohub_dru_attach(void);
bool iohub_dru_get_sts(uint8_t out[IOHUB_DRU_STS_SIZE]);
uint32_t iohub_dru_new_radial_cnt(uint32_t time);
// Collects the radials newer than *time into recs (257 records by slot number): the number
// collected; *first and *last the lowest and highest slot collected (257 when none).
uint32_t iohub_dru_get_radials(uint32_t* time, uint32_t* first, uint32_t* last, iohub_dru_radial* recs);
// Decodes one run-length-coded radial into 4-bit pixels: 0 when exactly pixels pixels were
// written, -1 otherwise.
int32_t iohub_dru_rle_decode(uint8_t* dst, const uint8_t* src, uint16_t pixels, uint16_t len);
uint32_t iohub_dru_send_cmd(const uint8_t block[IOHUB_DRU_CMD_SIZE]);
// One-field commands: false, and nothing sent, for a value outside the field's range.
bool iohub_dru_set_tilt(int16_t v);
bool iohub_dru_set_f04(uint8_t v);
bool iohub_dru_set_bearing(int16_t v);
bool iohub_dru_set_mode(uint8_t v);
bool iohub_dru_set_view(uint8_t v);
bool iohub_dru_set_stab(uint8_t v);
bool iohub_dru_set_f80(uint8_t v);
bool iohub_dru_set_gain(int16_t v);
// Under the names the weather radar page calls them by: the status record, the count of newer
// radials, scan profile (0/1), sector (0..4) and range (1..128); and the radar's fault flag from
// I/O process C's packet 191 (false when the packet cannot be read).
bool iohub_dru_get_status(uint8_t out[IOHUB_DRU_STS_SIZE]);
uint32_t iohub_dru_count_new(uint32_t time);
bool iohub_dru_set_profile(uint8_t v);
bool iohub_dru_set_sector(uint8_t v);
bool iohub_dru_set_range(uint8_t v);
bool iohub_dru_get_fault(uint8_t* out);
}
