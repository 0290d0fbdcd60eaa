// Region files of unit software: the group table as the upload page shows it, and where a
// region's data lies in the file.
#include "iop_rgn_file.h"

#include <cstring>

#include "fil_pvg.h"
#include "utl_bytes.h"

namespace {

// Walks a file made of groups, each a header followed by its regions, each of those a header
// followed by its data. There is no directory, so a position is found only by adding up the sizes
// of what comes before it. iop_rgn_file_read_grps collects the headers of groups that pass
// group_ok, and iop_rgn_file_get_rgn makes the same walk to locate one region's data. The rgn_file
// object closes the file on each way out.
enum : uint32_t { OPEN_READ = 4, GRP_MAGIC_A = 1830, GRP_MAGIC_B = 104 };

struct rgn_file {
  int32_t h;
  explicit rgn_file(const char* path) : h(path ? FIL_vfs_open(path, OPEN_READ, 0) : -1) {}
  ~rgn_file() {
    if (h >= 0) FIL_vfs_close(h);
  }
  // A short read counts as a failure, which is how the walks notice the end of the file.
  bool read_at(uint64_t at, void* buf, uint32_t n) const {
    const int64_t ofst = static_cast<int64_t>(at);
    return h >= 0 && FIL_vfs_read_ofst(h, buf, n, &ofst) == static_cast<int32_t>(n);
  }
};

bool group_ok(const uint8_t* hdr) {
  // The first four bytes hold the checksum of the rest of the header, so the sum starts at byte 4.
  return utl_get_le32(hdr) == iop_rgn_crc32(hdr + 4, IOP_RGN_GRP_HDR - 4) && utl_get_le16(hdr + 4) == GRP_MAGIC_A &&
         utl_get_le16(hdr + 6) == GRP_MAGIC_B;
}

}  // namespace

extern "C" uint32_t iop_rgn_crc32(const uint8_t* p, uint32_t n) {
  uint32_t r = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < n; ++i) {
    r ^= p[i];
    // The subtraction turns the low bit into a mask of all ones or zeros, which applies the
    // polynomial without a branch. The text "123456789" gives 0xCBF43926.
    for (int k = 0; k < 8; ++k) r = (r >> 1) ^ (0xEDB88320u & (0u - (r & 1u)));
  }
  return ~r;
}

extern "C" int32_t iop_rgn_file_read_grps(const char* path, uint8_t* table, uint32_t max) {
  if (!table) return 0;
  const rgn_file f(path);
  if (f.h < 0) return f.h;
  uint32_t kept = 0;
  uint64_t at = 0;
  for (uint32_t g = 0; g < IOP_RGN_GRPS_MAX && kept < max; ++g) {
    // kept moves on only for a good group, so the next group overwrites a rejected one. The table
    // needs room for max records.
    uint8_t* rec = table + static_cast<size_t>(kept) * IOP_RGN_GRP_REC;
    memset(rec, 0, IOP_RGN_GRP_REC);
    if (!f.read_at(at, rec, IOP_RGN_GRP_HDR)) break;
    at += IOP_RGN_GRP_HDR;
    const uint32_t cnt = rec[IOP_RGN_GRP_CNT];
    bool whole = true;
    for (uint32_t r = 0; r < cnt; ++r) {
      uint8_t hdr[IOP_RGN_HDR];
      if (!f.read_at(at, hdr, sizeof hdr)) {
        whole = false;
        break;
      }
      // Regions beyond the record's room are not stored but still stepped over, since the next
      // group starts after the last one's data.
      if (r < IOP_RGN_GRP_RGNS) memcpy(rec + IOP_RGN_GRP_HDR + r * IOP_RGN_HDR, hdr, sizeof hdr);
      at += IOP_RGN_HDR + utl_get_le32(hdr + IOP_RGN_SIZE);
    }
    if (group_ok(rec)) ++kept;   // a group whose header check fails is skipped
    // A group cut short is kept if its header is good, but the start of the next one is unknown.
    if (!whole) break;
  }
  return static_cast<int32_t>(kept);
}

extern "C" bool iop_rgn_file_get_rgn(const char* path, uint32_t group, uint32_t index, uint32_t* ofst, uint32_t* size,
                                     uint8_t* hdr_out) {
  if (ofst) *ofst = 0;
  if (size) *size = 0;
  const rgn_file f(path);
  if (f.h < 0) return false;
  uint64_t at = 0;
  // Counts groups as they lie in the file, including those that iop_rgn_file_read_grps leaves out
  // of its table.
  for (uint32_t g = 0; g <= group && g < IOP_RGN_GRPS_MAX; ++g) {
    uint8_t ghdr[IOP_RGN_GRP_HDR];
    if (!f.read_at(at, ghdr, sizeof ghdr)) return false;
    at += IOP_RGN_GRP_HDR;
    const uint32_t cnt = ghdr[IOP_RGN_GRP_CNT];
    for (uint32_t r = 0; r < cnt; ++r) {
      uint8_t hdr[IOP_RGN_HDR];
      if (!f.read_at(at, hdr, sizeof hdr)) return false;
      at += IOP_RGN_HDR;
      const uint32_t n = utl_get_le32(hdr + IOP_RGN_SIZE);
      if (g == group && r == index) {
        // The sum is made in 64 bits, so it cannot wrap before the test that the region's end fits
        // the 32-bit results.
        if (at + n > 0xFFFFFFFFu) return false;
        if (ofst) *ofst = static_cast<uint32_t>(at);
        if (size) *size = n;
        if (hdr_out) memcpy(hdr_out, hdr, sizeof hdr);
        return true;
      }
      at += n;
    }
  }
  return false;
}
