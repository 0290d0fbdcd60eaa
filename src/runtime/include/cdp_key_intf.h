// The key router: hands each 20-byte key message 0x803F to the task that owns its key code in
// the current mode and display state, copying the knob and sync keys to the softkey bar.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint16_t {
  CDP_KEY_OP = 0x803F,
  CDP_KEY_NONE = 0xFFFF,   // a code that sends nothing
  CDP_KEY_DOWN = 0x4000,   // down code of a long-press key: 0x4000 + code
  CDP_KEY_END = 0x8000,    // end code: 0x8000 + code
};

#pragma pack(push, 1)
// The key message (one layout for keys and knobs).
struct cdp_key_msg {
  uint16_t op;          // 0x803F
  uint8_t zero[6];
  int16_t value;        // 1 for keys, the (accelerated) step for knobs (a signed byte, widened)
  uint16_t code;        // key code
  uint16_t repeat;      // repeats of an auto-repeat key
  uint16_t code2;       // the character of an ASCII key of a remote
  uint8_t src;          // 0 bezel, 1 and 2 remote controllers, 3 and 4 mode controllers
  uint8_t pad[3];
};
#pragma pack(pop)
static_assert(sizeof(cdp_key_msg) == 20);
static_assert(offsetof(cdp_key_msg, value) == 8);
static_assert(offsetof(cdp_key_msg, code) == 10);
static_assert(offsetof(cdp_key_msg, repeat) == 12);
static_assert(offsetof(cdp_key_msg, code2) == 14);
static_assert(offsetof(cdp_key_msg, src) == 16);

extern "C" {
// Routes the message (sends with a 20 ms time-out, appended; a refused send loses the key).
// The autopilot keys and values go into this display's control packet instead of a message.
void cdp_key_intf_send(const cdp_key_msg* msg);
// A key message of the code and value with every other byte 0, routed.
void cdp_key_intf_send_key(uint16_t code, int16_t value);
// The key message of the code and value (op 0x803F), routed: cdp_key_intf_send_key's message.
void cdp_key_send_code(uint16_t code, int16_t value);
// The autopilot-key bit of a code (its down and end codes included); 0 for other codes.
uint32_t cdp_key_bit(uint16_t code);
// The remote kind of a key kind byte.
uint8_t cdp_key_kind_map(uint8_t kind);
}
