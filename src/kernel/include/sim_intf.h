// The block that host and kernel share: key words, knob word, serial, Ethernet and aural
// sub-blocks. Both sides and the task libraries use these offsets; the 32-bit pointer fields
// hold simulated addresses (the block lives in simulated memory below 4 GB).
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct sim_key_blk {
  uint32_t size;            // 28
  uint32_t rsvd;
  uint32_t keys[3];         // bit n of the 96 is bezel key bit n
  uint32_t knob_lo;         // knob word, low half first
  uint32_t knob_hi;
};
struct sim_comm_tx_blk {
  uint32_t size;            // 24
  uint32_t data;            // bytes to send
  uint32_t count;
  uint32_t baud;
  uint32_t parity;          // 0 none, 1 odd, 2 even
  uint8_t port;             // 0..5
  uint8_t pad[3];
};
struct sim_comm_rx_blk {
  uint32_t size;            // 20
  uint32_t mbox;            // the host's receive mailbox byte
  uint32_t baud;
  uint32_t parity;
  uint8_t port;
  uint8_t pad[3];
};
struct sim_ethr_cmd_blk {
  uint32_t size;            // 20
  uint32_t rsvd;
  uint8_t port;             // 0..3
  uint8_t pad[3];
  uint32_t buf;
  uint32_t len;             // pointer to a u16 length
};
struct sim_intf_blk {
  uint32_t key_blk;
  uint32_t comm_tx_blk;
  uint32_t comm_rx_blk;
  uint32_t ethr_cmd_blk;
  uint32_t rsvd12_blk;
  uint32_t rsvd8_blk;
  uint8_t aud_msg[80];      // sim_aud_msg
  int32_t plays1;           // remaining plays of the first wave
  int32_t plays2;
  uint32_t next_play;       // tick count at which the next wave is due, 0 = idle
};
#pragma pack(pop)

static_assert(sizeof(sim_key_blk) == 28);
static_assert(offsetof(sim_key_blk, keys) == 8);
static_assert(offsetof(sim_key_blk, knob_lo) == 20);
static_assert(offsetof(sim_key_blk, knob_hi) == 24);
static_assert(sizeof(sim_comm_tx_blk) == 24);
static_assert(offsetof(sim_comm_tx_blk, port) == 20);
static_assert(sizeof(sim_comm_rx_blk) == 20);
static_assert(offsetof(sim_comm_rx_blk, port) == 16);
static_assert(sizeof(sim_ethr_cmd_blk) == 20);
static_assert(offsetof(sim_ethr_cmd_blk, port) == 8);
static_assert(offsetof(sim_ethr_cmd_blk, buf) == 12);
static_assert(offsetof(sim_ethr_cmd_blk, len) == 16);
static_assert(sizeof(sim_intf_blk) == 116);
static_assert(offsetof(sim_intf_blk, aud_msg) == 24);
static_assert(offsetof(sim_intf_blk, plays1) == 104);
static_assert(offsetof(sim_intf_blk, next_play) == 112);

inline void* sim_intf_ptr(uint32_t addr) { return reinterpret_cast<void*>(static_cast<uintptr_t>(addr)); }
