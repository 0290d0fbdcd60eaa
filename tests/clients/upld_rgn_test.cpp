// The region file reader: block and entry headers, checksums of the block headers, entry
// positions of a verified scan (a dropped block shifting nothing), the table's limits, and the
// upload request of one entry.
#include "upld_rgn.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "fil_pvg.h"
#include "iop_upld_mngr_intf.h"
#include "rmdr_a_fixture.h"

namespace {

// Builds small region files byte by byte, writes them to one path under the double's host root,
// and reads them back through the scan, position and upload calls. The expected offsets are worked
// out by hand from a single layout: a 144-byte block header, then for each entry a 64-byte header
// followed by its data. The tests share the path, so a file must be written before the reader is
// called, and each write replaces the file before it.
const char* const RGN_PATH = "/mnt/card0/FILE.RGN";

// A region file made block by block: each block's entry sizes, its stored checksum right
// (CRC-32 of bytes 4..143 as the kernel's file checksum leaves it, binascii.crc32 ^ 0xFFFFFFFF)
// unless told otherwise.
struct rgn_file {
  kf::bytes b;
  // A count of 0xFF means the number of sizes given. Any other value goes into the header as it
  // is, and the checksum still matches because the count is set before the CRC is taken.
  void block(std::vector<uint32_t> sizes, bool good_crc = true, uint16_t magic_a = 1830, uint8_t count = 0xFF) {
    kf::bytes h(144, 0);
    h[4] = static_cast<uint8_t>(magic_a);
    h[5] = static_cast<uint8_t>(magic_a >> 8);
    h[6] = 104;
    for (uint32_t i = 8; i < 128; ++i) h[i] = static_cast<uint8_t>(i * 3 + b.size());
    h[128] = count == 0xFF ? static_cast<uint8_t>(sizes.size()) : count;
    uint32_t crc = static_cast<uint32_t>(crc32(0, h.data() + 4, 140)) ^ 0xFFFFFFFFu;
    if (!good_crc) crc ^= 1;
    memcpy(h.data(), &crc, 4);
    b.insert(b.end(), h.begin(), h.end());
    for (uint32_t s : sizes) {
      kf::bytes e(64, 0x11);
      // The data size sits in the last four bytes of the entry header; the next entry header
      // starts that many bytes after this one ends.
      memcpy(e.data() + 60, &s, 4);
      b.insert(b.end(), e.begin(), e.end());
      b.insert(b.end(), s, 0xDD);
    }
  }
  void write(const char* path = RGN_PATH) const {
    const std::string h = kf::host_path(path);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before a reader opens the file.
    std::ofstream(h, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), b.size());
  }
};

using UpldRgn = RmdrTest;

upld_rgn_pos pos_of(uint32_t blk, uint32_t e) {
  // Both fields start at 7, so a failing call that left them untouched would not pass for zero.
  upld_rgn_pos p = {7, 7};
  uint32_t r = upld_rgn_entry_pos(RGN_PATH, blk, e, &p);
  EXPECT_EQ(r, p.offset);
  return p;
}

TEST_F(UpldRgn, EntriesLieWhereTheirHeadersAndTheBlocksBeforeThemEnd) {
  rgn_file f;
  f.block({100});
  f.block({10, 20});
  f.write();
  struct {
    uint32_t blk, e, size, offset;
  } cases[] = {
      {0, 0, 100, 144 + 64},
      {1, 0, 10, 144 + 64 + 100 + 144 + 64},
      {1, 1, 20, 144 + 64 + 100 + 144 + 64 + 10 + 64},   // 590
      {1, 2, 0, 0},
      {0, 1, 0, 0},
      {2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    upld_rgn_pos p = pos_of(c.blk, c.e);
    EXPECT_EQ(p.size, c.size) << c.blk << "," << c.e;
    EXPECT_EQ(p.offset, c.offset) << c.blk << "," << c.e;
  }
  EXPECT_EQ(upld_rgn_blk_offset(RGN_PATH, 1), 144u + 64 + 100);
  EXPECT_EQ(upld_rgn_blk_offset(RGN_PATH, 2), 0u);
  const int32_t fh = upld_rgn_open(RGN_PATH);
  ASSERT_GT(fh, 0);
  uint32_t stored;
  // The second block starts at 144 + 64 + 100 = 308, and its checksum is its first four bytes.
  memcpy(&stored, f.b.data() + 308, 4);
  EXPECT_EQ(upld_rgn_blk_crc(RGN_PATH, 1, fh), stored);
  FIL_vfs_close(fh);
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(UpldRgn, BadFilesGiveNoEntries) {
  upld_rgn_pos p = {7, 7};
  EXPECT_EQ(upld_rgn_entry_pos("/mnt/card0/invalid", 0, 0, &p), 0u);
  EXPECT_EQ(p.size, 0u);
  EXPECT_EQ(p.offset, 0u);
  rgn_file bad;
  // The wrong magic is in the first block, so the good block behind it is not reached and the scan
  // counts 0.
  bad.block({100}, true, 1831);
  bad.block({10});
  bad.write();
  p = pos_of(0, 0);
  EXPECT_EQ(p.size, 0u);
  EXPECT_EQ(p.offset, 0u);
  upld_rgn_blk table[UPLD_RGN_BLKS_MAX];
  EXPECT_EQ(upld_rgn_scan(RGN_PATH, table, 0), 0u);
}

TEST_F(UpldRgn, ABlockWithAWrongChecksumIsDroppedAndShiftsNothing) {
  rgn_file f;
  f.block({100}, false);
  f.block({10, 20});
  f.block({5});
  f.write();
  upld_rgn_blk table[UPLD_RGN_BLKS_MAX];
  EXPECT_EQ(upld_rgn_scan(RGN_PATH, table, 0), 3u);
  EXPECT_EQ(upld_rgn_scan_vrfy(RGN_PATH, table), 2u);
  EXPECT_EQ(table[0].pos, 308u);
  // The first kept block is the file's second: its second entry is still at 590.
  upld_rgn_pos p = pos_of(0, 1);
  EXPECT_EQ(p.offset, 590u);
  EXPECT_EQ(p.size, 20u);
  // Indexes count kept blocks, so 1 is now the file's third block, yet its offset of 818 still
  // includes the dropped block's 308 bytes.
  p = pos_of(1, 0);
  EXPECT_EQ(p.offset, 590u + 20 + 144 + 64);
  EXPECT_EQ(p.size, 5u);
}

TEST_F(UpldRgn, CountsAreCutToTheEntriesThatCameAndTheTableHoldsTwentyBlocks) {
  rgn_file f;
  f.block(std::vector<uint32_t>(12, 1));   // 12 entries counted: ten are read
  f.write();
  upld_rgn_blk table[UPLD_RGN_BLKS_MAX];
  ASSERT_EQ(upld_rgn_scan_vrfy(RGN_PATH, table), 1u);
  EXPECT_EQ(table[0].rec[128], 10);
  EXPECT_EQ(pos_of(0, 9).offset, 144u + 9 * 65 + 64);
  EXPECT_EQ(pos_of(0, 10).offset, 0u);

  rgn_file cut;
  cut.block({4, 4, 4});
  // The first entry takes 64 + 4 = 68 bytes, and 30 bytes of the next header remain, so the count
  // of 3 drops to 1.
  cut.b.resize(144 + 68 + 30);   // the second entry header is short
  cut.write();
  ASSERT_EQ(upld_rgn_scan(RGN_PATH, table, 0), 1u);
  EXPECT_EQ(table[0].rec[128], 1);

  rgn_file many;
  for (int i = 0; i < 21; ++i) many.block({uint32_t(i)});
  many.write();
  EXPECT_EQ(upld_rgn_scan_vrfy(RGN_PATH, table), 20u);
  // Block i takes 208 + i bytes, so block 19 starts at 3952 + 171 = 4123; the 21st block finds no
  // room.
  EXPECT_EQ(table[19].pos, 19u * 208 + (19u * 18) / 2);
}

TEST_F(UpldRgn, UploadRequestCarriesTheEntrysOffsetAndSize) {
  rgn_file f;
  f.block({100});
  f.block({10, 20});
  f.write();
  EXPECT_EQ(iop_upld_rgn_entry(RGN_PATH, 1, 1, 0, 16), 590u);
  std::vector<kf::sent> m = sent_to(26);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].op(), IOP_UPLD_MSG_RQST);
  EXPECT_EQ(m[0].u32(144), 590u);
  EXPECT_EQ(m[0].u32(148), 20u);
  EXPECT_EQ(m[0].u32(8), 0x100u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m[0].data.data() + 16)), RGN_PATH);
  kf::clear_sends();
  EXPECT_EQ(iop_upld_rgn_entry(RGN_PATH, 1, 2, 0, 16), 0u);
  EXPECT_TRUE(sent_to(26).empty()) << "no entry, no request";
}

}  // namespace
