// Raising and clearing the crew alerts of I/O process B's receiver and attitude-unit code.
#pragma once
#include <cstdint>

// One alert: its id and its name and message texts.
struct iohub_b_alrt {
  uint16_t id;
  const char* name;
  const char* msg;
};

extern "C" {
void iohub_b_alrt_set(const iohub_b_alrt* a);
void iohub_b_alrt_clr(const iohub_b_alrt* a);
}
