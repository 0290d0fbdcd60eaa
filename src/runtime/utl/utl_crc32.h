// Checksums of the task runtime: the reflected CRC-32 of the zip and Ethernet formats and the
// reflected CRC over the polynomial of the aviation data blocks. No inversion is applied inside:
// callers pass the start value (such as 0xFFFFFFFF) and invert the result where the format asks.
// The CRC-16 with the CCITT polynomial is the kernel's (utl_crc16).
#pragma once
#include <cstdint>

extern "C" {
uint32_t utl_crc32(const void* data, uint32_t length, uint32_t start);
uint32_t utl_crc32_byte(uint8_t byte, uint32_t crc);
// Polynomial 0xD5828281, the bit-reversed form of 0x814141AB; used on the 40-byte final-approach
// data blocks of the approach database (the CRC covers the first 36 bytes).
uint32_t utl_crc32q(const void* data, uint32_t length, uint32_t start);
}
