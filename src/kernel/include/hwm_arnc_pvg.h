// ARINC 429 receive channels: exclusive use of one of two channels by a task, reading received
// words from its ring and the test-pattern synchronisation check.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int32_t {
  HWM_ARNC_ERR_COPY = -1000,     // open record unreadable
  HWM_ARNC_ERR_CHNL = -999,      // channel index above 1
  HWM_ARNC_ERR_OWNED = -998,     // open by another task
  HWM_ARNC_ERR_NOT_OWNER = -997,
  HWM_ARNC_ERR_BUF = -996,       // unwritable buffer, or an unknown control command
  HWM_ARNC_ERR_CLOSED = -994,
  HWM_ARNC_ERR_OVERFLOW = -993,
  HWM_ARNC_ERR_SYNC = -991,
};

enum : uint32_t { HWM_ARNC_CHNL_CNT = 2, HWM_ARNC_RING = 512, HWM_ARNC_IOCTL_SYNC = 0 };

#pragma pack(push, 1)
struct HWM_arnc_open_type {
  uint8_t cfg[32];      // kept, not interpreted by the kernel
  uint8_t speed;        // 0 or 1
  uint8_t rx_enable;    // 0 or 1
  uint8_t rsvd[2];
  uint32_t chnl;        // 0 or 1
};
#pragma pack(pop)
static_assert(sizeof(HWM_arnc_open_type) == 40);
static_assert(offsetof(HWM_arnc_open_type, speed) == 32);
static_assert(offsetof(HWM_arnc_open_type, chnl) == 36);

extern "C" {
// The channel index, or -1000, -999, -998.
int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec);
int32_t HWM_pvg_arnc_close(uint32_t chnl);
// Words read (0 when none), or -993 once after an overflow, -994, -996, -997.
int32_t HWM_pvg_arnc_read(uint32_t* buf, uint32_t count, uint32_t chnl);
// Command 0: the synchronisation check (0, -991 or a read error).
int32_t HWM_pvg_arnc_ioctl(uint32_t chnl, uint32_t cmd);
}
