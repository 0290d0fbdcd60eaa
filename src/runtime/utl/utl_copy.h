// Byte copies between records that may lie at any address.
#pragma once
#include <cstdint>

extern "C" {
// Copies n bytes from src to dst, one byte at a time (the areas must not overlap); nothing for a
// null address.
void UTL_copy_bytes(void* dst, const void* src, uint32_t n);
}
