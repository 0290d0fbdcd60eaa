// Region files of unit software: blocks of a 144-byte header followed by entries (a 64-byte
// header and the entry's data); the block table of a scan, the entries' positions in the file and
// the upload request of one entry.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  UPLD_RGN_HDR_SIZE = 144,
  UPLD_RGN_ENTRY_SIZE = 64,
  UPLD_RGN_ENTRIES_MAX = 10,
  UPLD_RGN_BLKS_MAX = 20,
  UPLD_RGN_REC_SIZE = UPLD_RGN_HDR_SIZE + UPLD_RGN_ENTRIES_MAX * UPLD_RGN_ENTRY_SIZE,   // 784
  UPLD_RGN_MAGIC_A = 1830,
  UPLD_RGN_MAGIC_B = 104,
  UPLD_RGN_OFS_CRC = 0,
  UPLD_RGN_OFS_MAGIC_A = 4,
  UPLD_RGN_OFS_MAGIC_B = 6,
  UPLD_RGN_OFS_CNT = 128,
  UPLD_RGN_ENTRY_OFS_SIZE = 60,
};
static_assert(UPLD_RGN_REC_SIZE == 784);

// One block as a scan keeps it: the header and entry headers, and where the block lies in the
// file.
struct upld_rgn_blk {
  uint8_t rec[UPLD_RGN_REC_SIZE];
  uint64_t pos;
};

struct upld_rgn_pos {
  uint32_t size;
  uint32_t offset;
};
static_assert(sizeof(upld_rgn_pos) == 8 && offsetof(upld_rgn_pos, offset) == 4);

extern "C" {
// A read handle of the file; 0 or a negative result is a failure.
int32_t upld_rgn_open(const char* path);
// The block header at the file's position into rec (UPLD_RGN_REC_SIZE bytes) with its entry
// headers: true when the header came whole with its two marks; the count byte is lowered to the
// entries read whole (and cut to 10).
bool upld_rgn_read_blk(int32_t fh, uint8_t* rec);
// One entry header; when it came whole, the file moves past its data: true.
bool upld_rgn_read_entry(int32_t fh, uint8_t* out);
// The blocks of the file into table (UPLD_RGN_BLKS_MAX rows); with verify, a block whose stored
// checksum differs is skipped. The number of blocks kept.
uint32_t upld_rgn_scan(const char* path, upld_rgn_blk* table, uint8_t verify);
uint32_t upld_rgn_scan_vrfy(const char* path, upld_rgn_blk* table);
// Position of block n in the file (an unverified scan): 0 when the file has no block n.
uint64_t upld_rgn_blk_offset(const char* path, uint32_t n);
// The checksum of bytes 4..143 of block n in the open file; 0 when it cannot be computed.
uint32_t upld_rgn_blk_crc(const char* path, uint32_t n, int32_t fh);
// Size and offset of entry e of block b of a verified scan: the offset, with out {size, offset};
// 0 and {0, 0} when the file has no such entry.
uint32_t upld_rgn_entry_pos(const char* path, uint32_t b, uint32_t e, upld_rgn_pos* out);
// Asks the upload manager to send entry (block, entry) of the file to the target: the entry's
// offset when asked, 0 when the file has no such entry (nothing is sent).
uint32_t iop_upld_rgn_entry(const char* path, uint32_t block, uint32_t entry, uint32_t code, uint16_t value);
}
