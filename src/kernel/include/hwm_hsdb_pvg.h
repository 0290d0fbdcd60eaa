// The high-speed data bus between the units of the cockpit system: the acknowledged, fragmenting
// datagram service of the I/O processes (one pipe per client task), its router entries, its
// statistics and the mask of the units online.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  HWM_HSDB_PAYLOAD_MAX = 1456,           // payload of one bus packet
  HWM_HSDB_FRAG_MAX = 25,                // fragments of one message
  HWM_HSDB_MSG_MAX = HWM_HSDB_PAYLOAD_MAX * HWM_HSDB_FRAG_MAX,   // 36400
  HWM_HSDB_STATS_SIZE = 428,
  HWM_HSDB_ROUTER_ENTRY_SIZE = 60,
  HWM_HSDB_UNITS = 0x00C0FFFFu,          // the addressable unit bits
};

enum : int32_t {
  HWM_HSDB_ERR_NO_ENTRY = -90,           // no router entry, or one 3000 ms old
  HWM_HSDB_ERR_SEND = -92,               // the Ethernet send failed
  HWM_HSDB_ERR_OFFLINE = -93,            // no destination online
  HWM_HSDB_ERR_BAD = -94,                // bad request, unreadable memory, lock not had
  HWM_HSDB_ERR_TOO_BIG = -95,            // the next whole packet exceeds the capacity
  HWM_HSDB_ERR_FRAG_TOO_BIG = -96,       // a fragmented message exceeds the capacity
  HWM_HSDB_ERR_NO_ROOM = -100,           // no packet record, quota or buffer
};

#pragma pack(push, 1)
// Put request: data is the simulated address of the caller's bytes.
struct HWM_hsdb_put_type {
  uint32_t dst;                          // destination unit mask
  uint32_t data;
  uint8_t pipe;                          // ignored: the pipe follows from the calling task
  uint8_t mode;                          // 0 acknowledged; else unacknowledged (1: at once)
  uint16_t len;
};
// Get request: data is the simulated address of the caller's buffer; the rest is written back.
struct HWM_hsdb_get_type {
  uint32_t src;
  uint32_t data;
  uint8_t pipe;
  uint8_t unack;
  uint16_t len;
};
// Router record as it travels in router packets.
struct HWM_hsdb_router_rec_type {
  uint32_t unit;                         // the sender's unit bit
  uint32_t direct_all;                   // union of its direct masks
  uint8_t port_cnt;                      // clamped to 10
  uint8_t zero[3];
  uint32_t direct[10];
};
struct HWM_hsdb_router_entry_type {
  uint8_t hops;                          // 0 for the own record
  uint8_t port;                          // 4 for the own record
  uint8_t zero[2];
  HWM_hsdb_router_rec_type rec;
  uint32_t changed;                      // millisecond time of the last change
};
#pragma pack(pop)

static_assert(sizeof(HWM_hsdb_put_type) == 12);
static_assert(sizeof(HWM_hsdb_get_type) == 12);
static_assert(offsetof(HWM_hsdb_get_type, len) == 10);
static_assert(sizeof(HWM_hsdb_router_rec_type) == 52);
static_assert(sizeof(HWM_hsdb_router_entry_type) == HWM_HSDB_ROUTER_ENTRY_SIZE);

extern "C" {
// 0 sent or queued; -93, -94 or -100.
int32_t HWM_pvg_hsdb_put(const HWM_hsdb_put_type* rqst);
// 1 a message was taken, 0 none waiting; -94, -95 or -96.
int32_t HWM_pvg_hsdb_get(HWM_hsdb_get_type* rqst, uint32_t capacity);
// 0 and the unit's 60-byte entry; -90 or -94.
int32_t HWM_pvg_hsdb_get_router_entry(uint32_t unit_bit, HWM_hsdb_router_entry_type* out);
// 0 and the 428-byte statistics block; -94 when it cannot be written (with a fault report).
int32_t HWM_pvg_hsdb_get_stats(void* out);
uint32_t HWM_pvg_hsdb_get_lrus_online(void);
// Demo mode only: stores and returns the simulated-online mask; else 0.
uint32_t HWM_pvg_hsdb_set_sim_lrus_online(uint32_t mask);
}
