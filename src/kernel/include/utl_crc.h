// Table-driven checksums and small comparisons shared by the kernel's modules: CRC-16 of
// polynomial 0x1021 (MSB first, or reflected as 0x8408) and the reflected CRC-32 of polynomial
// 0xEDB88320 (the zip format's), all without final inversion so that callers can chain them.
#pragma once
#include <cstdint>

extern "C" {
// Mode 1: MSB first with the 0x1021 table; any other mode: reflected with the 0x8408 table.
// A count of 0 gives the start value.
uint16_t utl_crc16(const void* bytes, uint32_t count, uint16_t start, int32_t mode);
// The register after one more byte.
uint32_t utl_crc32_step(uint8_t byte, uint32_t crc);
// Callers start with 0xFFFFFFFF and invert the result for the standard CRC-32.
uint32_t utl_crc32_calc(const void* bytes, uint32_t count, uint32_t start);
// 1 when any of the words is not 0, else 0.
int32_t utl_any_nonzero(const uint32_t* words, uint8_t count);
// 0 when the first count bytes are equal, else 1.
int32_t utl_mem_differs(const void* a, const void* b, uint8_t count);
}
