// The region file reader: a scan reads block headers and entry headers one after the other,
// skipping each entry's data, and keeps where each block lay in the file; with verification a
// block whose header checksum differs is dropped. Entry positions come from the kept blocks'
// own file positions, so a dropped block shifts nothing, and are added in 64 bits.
#include "upld_rgn.h"

#include <cstring>

#include "fil_pvg.h"
#include "iop_upld_mngr_intf.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t { OPEN_FLAGS = 4, OPEN_MODE = 0x777, SEEK_CUR_ = 1 };

// The reader's block table (one per task library).
upld_rgn_blk g_table[UPLD_RGN_BLKS_MAX];

bool read_all(int32_t fh, void* buf, uint32_t n) { return FIL_vfs_read(fh, buf, n) == static_cast<int32_t>(n); }

// The checksum over bytes 4..143 of a block header at pos; false when it cannot be computed.
bool hdr_crc_at(int32_t fh, uint64_t pos, uint32_t* crc) {
  if (pos + UPLD_RGN_HDR_SIZE > 0xFFFFFFFFull) return false;
  const uint32_t start = static_cast<uint32_t>(pos) + UPLD_RGN_OFS_MAGIC_A;
  return FIL_vfs_crc32(fh, start, static_cast<uint32_t>(pos) + UPLD_RGN_HDR_SIZE, crc) == 0;
}

uint8_t entry_count(const uint8_t* rec) { return rec[UPLD_RGN_OFS_CNT]; }
uint32_t entry_size(const uint8_t* rec, uint32_t i) {
  return utl_get_le32(rec + UPLD_RGN_HDR_SIZE + UPLD_RGN_ENTRY_SIZE * i + UPLD_RGN_ENTRY_OFS_SIZE);
}

}  // namespace

extern "C" int32_t upld_rgn_open(const char* path) {
  if (!path) return -1;
  return FIL_vfs_open(path, OPEN_FLAGS, OPEN_MODE);
}

extern "C" bool upld_rgn_read_entry(int32_t fh, uint8_t* out) {
  if (!out || !read_all(fh, out, UPLD_RGN_ENTRY_SIZE)) return false;
  FIL_vfs_seek(fh, utl_get_le32(out + UPLD_RGN_ENTRY_OFS_SIZE), SEEK_CUR_);
  return true;
}

extern "C" bool upld_rgn_read_blk(int32_t fh, uint8_t* rec) {
  if (!rec || !read_all(fh, rec, UPLD_RGN_HDR_SIZE)) return false;
  if (utl_get_le16(rec + UPLD_RGN_OFS_MAGIC_A) != UPLD_RGN_MAGIC_A ||
      utl_get_le16(rec + UPLD_RGN_OFS_MAGIC_B) != UPLD_RGN_MAGIC_B)
    return false;
  uint8_t n = entry_count(rec);
  if (n > UPLD_RGN_ENTRIES_MAX) n = UPLD_RGN_ENTRIES_MAX;
  uint8_t got = 0;
  while (got < n && upld_rgn_read_entry(fh, rec + UPLD_RGN_HDR_SIZE + UPLD_RGN_ENTRY_SIZE * got)) ++got;
  rec[UPLD_RGN_OFS_CNT] = got;
  return true;
}

extern "C" uint32_t upld_rgn_scan(const char* path, upld_rgn_blk* table, uint8_t verify) {
  if (!table) return 0;
  const int32_t fh = upld_rgn_open(path);
  if (fh <= 0) return 0;
  uint32_t kept = 0;
  while (kept < UPLD_RGN_BLKS_MAX) {
    const int64_t pos = FIL_vfs_seek(fh, 0, SEEK_CUR_);
    if (pos < 0) break;
    upld_rgn_blk& b = table[kept];
    if (!upld_rgn_read_blk(fh, b.rec)) break;
    b.pos = static_cast<uint64_t>(pos);
    if (verify == 1) {
      uint32_t crc = 0;
      if (!hdr_crc_at(fh, b.pos, &crc) || crc != utl_get_le32(b.rec + UPLD_RGN_OFS_CRC)) continue;
    }
    ++kept;
  }
  FIL_vfs_close(fh);
  return kept;
}

extern "C" uint32_t upld_rgn_scan_vrfy(const char* path, upld_rgn_blk* table) { return upld_rgn_scan(path, table, 1); }

extern "C" uint64_t upld_rgn_blk_offset(const char* path, uint32_t n) {
  const uint32_t kept = upld_rgn_scan(path, g_table, 0);
  return n < kept ? g_table[n].pos : 0;
}

extern "C" uint32_t upld_rgn_blk_crc(const char* path, uint32_t n, int32_t fh) {
  uint32_t crc = 0;
  return hdr_crc_at(fh, upld_rgn_blk_offset(path, n), &crc) ? crc : 0;
}

extern "C" uint32_t upld_rgn_entry_pos(const char* path, uint32_t b, uint32_t e, upld_rgn_pos* out) {
  upld_rgn_pos p = {0, 0};
  const uint32_t kept = upld_rgn_scan_vrfy(path, g_table);
  if (b < kept && e < entry_count(g_table[b].rec)) {
    const uint8_t* rec = g_table[b].rec;
    uint64_t at = g_table[b].pos + UPLD_RGN_HDR_SIZE;
    for (uint32_t i = 0; i < e; ++i) at += UPLD_RGN_ENTRY_SIZE + uint64_t{entry_size(rec, i)};
    at += UPLD_RGN_ENTRY_SIZE;
    // An entry beyond the 32-bit offsets of the upload request is not one the file can give.
    if (at <= 0xFFFFFFFFull) p = {entry_size(rec, e), static_cast<uint32_t>(at)};
  }
  if (out) *out = p;
  return p.offset;
}

extern "C" uint32_t iop_upld_rgn_entry(const char* path, uint32_t block, uint32_t entry, uint32_t code,
                                      uint16_t value) {
  uint32_t mask = 0, data = 0;
  uint8_t route = IOP_UPLD_NO_ROUTE;
  iop_upld_mngr_get_route(code, &mask, &route, &data);
  upld_rgn_pos p;
  if (upld_rgn_entry_pos(path, block, entry, &p) == 0) return 0;
  iop_upld_mngr_send_file_rqst(path, p.offset, p.size, mask, data, value, route);
  return p.offset;
}
