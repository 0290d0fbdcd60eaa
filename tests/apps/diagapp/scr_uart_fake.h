// The diagnostics tests' double of the unit's serial ports: each port's settings, the bytes
// written to it, and the bytes a test gave it to read.
#pragma once
#include <cstdint>
#include <string>

namespace uart_fake {
struct cfg {
  bool set;
  uint32_t baud, format, flags;
};
// Bytes for the port to read; what was written to it; its last settings; back to no port set up.
void feed(uint32_t port, const std::string& bytes);
std::string sent(uint32_t port);
cfg settings(uint32_t port);
void reset();
}  // namespace uart_fake
