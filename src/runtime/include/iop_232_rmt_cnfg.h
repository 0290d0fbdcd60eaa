// What the remote controllers' module lends the display manager's key task: the names of the
// keys as each source labels them, the family name of a source, and the unit alert that puts
// the display's or controller's name in front of an alert's texts.
#pragma once
#include <cstdint>

enum : uint32_t {
  RMT_KEY_NAME_SIZE = 16,   // a key name (at most 15 characters) with its terminator
  RMT_KEY_SRC_CNT = 6,      // source kinds with a name column: 0 bezel .. 5
};

enum : uint16_t { RMT_KEYSTK_ALRT_ID = 2046 };

extern "C" {
// The stuck-key alert record: " KEYSTK", " key is stuck.".
extern const uint8_t rmt_keystk_alrt[84];
// The key's name for the source kind into out (RMT_KEY_NAME_SIZE bytes); false for a code
// without a row, the INVALID row, or a source kind without a column.
bool iop_232_rmt_key_name(uint16_t code, uint16_t code2, uint8_t kind, char* out);
// The family name of a source kind ("FYB", "TRV", "RMT"), cut to size.
void iop_232_rmt_unit_name(uint8_t kind, char* out, uint32_t size);
// Raises the alert of the 84-byte record for the key code and source kind, named after the
// controller family (kind 1..) or this display (kind 0), with the datum code + 100 x unit bit.
void iop_232_rmt_alrt_set(const void* rec, uint16_t code, uint8_t kind);
}
