// The upload manager of I/O process B: sends a file to one unit on the data bus in blocks of at
// most 1,000 bytes, each acknowledged, after bringing the unit into its upload mode; its region
// "/shr_mem/iop_upld_mngr_intf.shr" shows the transfer's state. It is also product 2's
// ("MANIFEST") load operation.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  UPLD_RGN_SIZE = 156,
  UPLD_PATH_SIZE = 128,
  UPLD_BLK_DATA = 1000,
  UPLD_ACK_MS = 180000,
  UPLD_END_HOLD_MS = 5000,
  UPLD_RESTORE_MS = 2000,
  UPLD_ATTEMPTS_MAX = 500,
};

// Transfer states.
enum : uint8_t {
  UPLD_IDLE = 0,
  UPLD_PREPARE = 1,
  UPLD_SEND = 2,
  UPLD_WAIT_ACK = 3,
  UPLD_COMPLETE = 4,
  UPLD_DONE = 5,
  UPLD_RESTORE = 6,
  UPLD_FAILED = 7,
};

#pragma pack(push, 1)
struct upld_rgn {
  uint8_t state;
  uint8_t rsvd1[3];
  uint8_t mode;
  uint8_t rsvd5;
  char path[UPLD_PATH_SIZE];
  uint16_t xfer_id;
  uint32_t sub_unit;
  uint32_t target;
  uint32_t length;
  uint32_t file_ofst;
  uint32_t sent;
};
#pragma pack(pop)
static_assert(sizeof(upld_rgn) == UPLD_RGN_SIZE);
static_assert(offsetof(upld_rgn, path) == 6 && offsetof(upld_rgn, xfer_id) == 134);
static_assert(offsetof(upld_rgn, target) == 140 && offsetof(upld_rgn, sent) == 152);

extern "C" {
void iop_upld_init(void);
void iop_upld_step(void);
// A start request (message 0x8006's fields); taken only while idle. A path without its NUL in
// 128 characters ends in FAILED.
void iop_upld_start(uint8_t mode, uint32_t target, uint32_t sub_unit, const char* path, uint32_t file_ofst,
                    uint32_t length, uint16_t xfer_id);
// Ends the transfer: done (message 0x8007) or failed.
void iop_upld_finish(bool done);
// An acknowledgement record (8 bytes: kind, 1 byte, transfer id, acknowledged offset).
void iop_upld_ack(const uint8_t* ack);
upld_rgn* iop_upld_rgn(void);
// Product 2's load operation.
uint8_t iop_upld_manifest_load(uint8_t prod, const char* path);
}
