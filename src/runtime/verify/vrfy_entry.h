// One type of a validator module's table: its name, its check and verify, and the bytes they read.
#pragma once

#include <cstdint>

struct vrfy_entry_type {
  const char* name;
  int32_t (*chk)(const void* p);
  int32_t (*vrfy)(void* p, int32_t mode);
  uint32_t size;
};
