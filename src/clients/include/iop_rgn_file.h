// Region files of unit software on the data card: a sequence of groups, each a 144-byte group
// header followed by its regions, each a 64-byte region header followed by its data. The group
// header holds its check value (CRC-32 of bytes 4..143), the numbers 1830 and 104, the group's
// name at 112 and its region count at 128; a region header its check value (CRC-32 of header
// bytes 4..63 and the data), the delay in seconds at 5, the upload parameter at 6, its name from
// 8 and the data size at 60. All numbers little-endian.
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_RGN_GRP_HDR = 144,
  IOP_RGN_HDR = 64,
  IOP_RGN_GRP_RGNS = 10,
  IOP_RGN_GRP_REC = IOP_RGN_GRP_HDR + IOP_RGN_GRP_RGNS * IOP_RGN_HDR,   // 784
  IOP_RGN_GRP_NAME = 112,
  IOP_RGN_GRP_CNT = 128,
  IOP_RGN_DELAY = 5,
  IOP_RGN_PARAM = 6,
  IOP_RGN_NAME = 8,
  IOP_RGN_SIZE = 60,
  IOP_RGN_GRPS_MAX = 256,
};

extern "C" {
// Reads up to max group records (the group header, then its first ten region headers) into
// table, skipping groups whose header check fails: the number kept, or the open's error.
int32_t iop_rgn_file_read_grps(const char* path, uint8_t* table, uint32_t max);
// Offset and size of region index's data in group (counted over every group of the file); false
// with both 0 when the file has no such region. hdr, when given, receives its 64-byte header.
bool iop_rgn_file_get_rgn(const char* path, uint32_t group, uint32_t index, uint32_t* ofst, uint32_t* size,
                          uint8_t* hdr);
// The standard CRC-32 (as zlib computes it) of bytes in memory.
uint32_t iop_rgn_crc32(const uint8_t* p, uint32_t n);
}
