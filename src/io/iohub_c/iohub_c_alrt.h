// Raising, clearing and testing the kernel alerts of I/O process C's packet code.
#pragma once
#include <cstdint>

// One alert: its id and its name and message texts.
struct iohub_c_alrt {
  uint16_t id;
  const char* name;
  const char* msg;
};

extern "C" {
void iohub_c_alrt_set(const iohub_c_alrt* a);
void iohub_c_alrt_clr(const iohub_c_alrt* a);
bool iohub_c_alrt_is_set(const iohub_c_alrt* a);
}
