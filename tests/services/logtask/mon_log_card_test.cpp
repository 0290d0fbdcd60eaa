// The maintenance log file on a FAT data card: the kernel's file tree with a card image made by
// mkfs.fat, a full log (every one of the 1000 blocks filled) written by the log's file writer, and
// the image read back by mtools and checked by fsck.fat. The log task's save request (0x8008, as
// the MAINTENANCE LOG page sends it) writes the same file: unwritten data until the sync, then the
// file read by mcopy and a clean volume. A save cut by a power loss at any point leaves the last
// completed log whole, and the next save writes over what the cut left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fat_card_fixture.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "logtask.h"
#include "mon_log_store.h"
#include "utl_bytes.h"

// The log task's code links the task side's copy of the airframe configuration accessors beside
// the kernel's own; only copies of different sizes would be a fault.
extern "C" const char* __asan_default_options() { return "detect_odr_violation=1"; }

using namespace fatcard;

namespace {

// 25 December 2007 00:00:00 in seconds since 1990-01-01.
const uint32_t XMAS_2007_MIDNIGHT = 567388800;

uint32_t type_size(uint8_t t) { return t == 0 ? 1 : t == 3 ? 2 : 4; }

// Records of a made-up log: record r has r % 11 values of the types r + i (mod 4).
struct made_rec {
  uint16_t id;
  uint8_t kind;
  uint32_t time;
  uint8_t n;
  uint8_t types[10];
  uint32_t vals[10];
};

made_rec rec_no(uint32_t r) {
  made_rec m{};
  m.id = static_cast<uint16_t>(r * 7 % 3000);
  m.kind = static_cast<uint8_t>(r % 4 == 2 ? 3 : r % 2);
  m.time = XMAS_2007_MIDNIGHT + r * 13 % 86400;
  m.n = static_cast<uint8_t>(r % 11);
  uint32_t x = r * 2654435761u + 1;
  for (uint32_t i = 0; i < m.n; ++i) {
    x = x * 1103515245u + 12345u;
    m.types[i] = static_cast<uint8_t>((r + i) % 4);
    if (m.types[i] == 2) {
      const float f = static_cast<float>(static_cast<int32_t>(x % 2000001) - 1000000) / 1000.0f;
      memcpy(&m.vals[i], &f, 4);
    } else {
      m.vals[i] = x;
    }
  }
  return m;
}

// The stored length: the 8-byte header, the type nibbles and the values, padded by 1 to 4.
uint32_t stored_len(const made_rec& m) {
  uint32_t p = m.n ? (m.n + 1u) / 2 : 0;
  for (uint32_t i = 0; i < m.n; ++i) p += type_size(m.types[i]);
  return p == 0 ? 8 : 8 + p + (4 - p % 4);
}

void put_rec(uint8_t* blk, uint32_t o, uint8_t dist, const made_rec& m) {
  uint8_t* r = blk + o;
  utl_put_le16(r, m.id);
  r[2] = static_cast<uint8_t>(m.n | dist << 4);
  r[3] = static_cast<uint8_t>(m.kind | 0x80);
  utl_put_le32(r + 4, m.time);
  uint32_t at = 8 + (m.n + 1u) / 2;
  for (uint32_t i = 0; i < m.n; ++i) {
    r[8 + i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? m.types[i] : m.types[i] << 4);
    uint8_t le[4];
    utl_put_le32(le, m.vals[i]);
    memcpy(r + at, le, type_size(m.types[i]));
    at += type_size(m.types[i]);
  }
}

// The file's line of a record, formatted here on its own.
std::string line_of(const made_rec& m) {
  const uint32_t tod = m.time - XMAS_2007_MIDNIGHT;
  char head[64];
  snprintf(head, sizeof head, "%u\t12/25/2007\t%02u:%02u:%02u\t%u\t", m.id, tod / 3600, tod / 60 % 60, tod % 60,
           m.kind | 0x80u);
  std::string s = head;
  for (uint32_t i = 0; i < m.n; ++i) {
    char v[32];
    switch (m.types[i]) {
      case 0: snprintf(v, sizeof v, "%u", m.vals[i] & 0xFF); break;
      case 1: snprintf(v, sizeof v, "%d", static_cast<int32_t>(m.vals[i])); break;
      case 2: {
        float f;
        memcpy(&f, &m.vals[i], 4);
        snprintf(v, sizeof v, "%.5f", static_cast<double>(f));
        break;
      }
      default: snprintf(v, sizeof v, "%d", static_cast<int16_t>(m.vals[i] & 0xFFFF)); break;
    }
    if (i) s += "\t";
    s += v;
  }
  return s + "\r\n";
}

// Fills every block of the sections with records, oldest in block 0, and returns the file that
// the log should give. Sections are given by their starts; each is filled up to its newest block.
std::string fill(mon_log_store* st, const uint16_t (&starts)[MON_LOG_SECTIONS], uint32_t records_per_section) {
  memset(st, 0, sizeof *st);
  uint32_t r = 0;
  std::string want;
  for (uint32_t s = 0; s < MON_LOG_SECTIONS; ++s) {
    const uint32_t end = s + 1 < MON_LOG_SECTIONS ? uint32_t{starts[s + 1]} : uint32_t{MON_LOG_BLKS};
    st->first[s] = starts[s];
    st->size[s] = static_cast<uint16_t>(end - starts[s]);
    want += "-- SECTION " + std::to_string(s) + " --\r\n";
    uint32_t b = 0, o = 8, last = 0, in_sec = 0;
    for (; in_sec < records_per_section; ++in_sec, ++r) {
      const made_rec m = rec_no(r);
      const uint32_t len = stored_len(m);
      if (o + len > MON_LOG_BLK_SIZE) {
        if (b + 1 == st->size[s]) break;
        ++b;
        o = 4;
        last = 0;
      }
      uint8_t* blk = st->blk[starts[s] + b];
      put_rec(blk, o, static_cast<uint8_t>(last ? (o - last) / 4 : 0), m);
      ++blk[0];
      utl_put_le16(blk + 2, o);
      last = o;
      o += len;
      want += line_of(m);
    }
    utl_put_le16(st->blk[starts[s]] + 6, b);
  }
  return want;
}

// The file as mtools reads it out of the image.
std::string mcopy_out(const std::string& img, const std::string& name) {
  const std::string cmd = "MTOOLS_SKIP_CHECK=1 mcopy -n -i " + img + " '::" + name + "' - 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<popen>";
  std::string s;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
  const int st = pclose(p);
  return WEXITSTATUS(st) == 0 ? s : "<mcopy " + std::to_string(WEXITSTATUS(st)) + ">";
}

// fsck.fat found nothing worse than clusters that a cut left allocated and unreached.
bool only_lost_clusters(const std::string& report) {
  size_t at = 0;
  while (at < report.size()) {
    size_t end = report.find('\n', at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    at = end + 1;
    auto has = [&](const char* t) { return line.find(t) != std::string::npos; };
    if (!line.empty() && !has("fsck.fat ") && !has("unused cluster") && !has("Leaving filesystem unchanged") &&
        !has(" files, "))
      return false;
  }
  return true;
}

class MonLogCard : public CardTest {};

TEST_F(MonLogCard, FullLogOnAFatCardReadsBackByteForByteAndTheVolumeStaysSound) {
  make_image(16, 20480);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  auto st = std::make_unique<mon_log_store>();
  const uint16_t starts[MON_LOG_SECTIONS] = {0, 400, 600, 700, 800, 900, 950, 999};
  const std::string full = fill(st.get(), starts, 1000000);
  // Every block holds records: the log is full.
  uint32_t used = 0;
  for (uint32_t b = 0; b < MON_LOG_BLKS; ++b) used += st->blk[b][0] != 0;
  ASSERT_EQ(used, MON_LOG_BLKS);
  ASSERT_GT(full.size(), 1000000u);

  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const std::string got = mcopy_out(img_, "maint_log.dat");
  EXPECT_EQ(got.size(), full.size());
  EXPECT_TRUE(got == full) << "first difference at byte "
                           << std::mismatch(got.begin(), got.end(), full.begin(), full.end()).first - got.begin();
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;

  // A shorter log over the long file: the file is cut to it and the freed clusters are free.
  const std::string small = fill(st.get(), starts, 3);
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(mcopy_out(img_, "maint_log.dat"), small);
  EXPECT_EQ(fsck(&report), 0) << report;
}

TEST_F(MonLogCard, TheLogTasksSaveRequestWritesTheFileThatMcopyReadsAfterTheSync) {
  make_image(16, 20480);
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  const uint16_t starts[MON_LOG_SECTIONS] = {0, 100, 200, 300, 400, 500, 600, 700};
  const std::string want = fill(log_store_get(), starts, 40);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  ASSERT_EQ(FIL_vfs_has_dirty_data(), 0);

  // The request as the page sends it: 68 bytes, the operation in the first two.
  uint8_t save[LOG_MSG_SIZE] = {};
  utl_put_le16(save, 0x8008);
  log_handle_msg(save, 9);
  // Until the sync the card holds unwritten data (the page's "SAVING TO CARD..." row).
  EXPECT_GT(FIL_vfs_has_dirty_data(), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(FIL_vfs_has_dirty_data(), 0);
  EXPECT_EQ(mcopy_out(img_, "maint_log.dat"), want);
  std::string report;
  EXPECT_EQ(fsck(&report), 0) << report;

  // Another operation code writes nothing.
  const std::string before = mcopy_out(img_, "maint_log.dat");
  fill(log_store_get(), starts, 2);
  utl_put_le16(save, 0x8009);
  log_handle_msg(save, 9);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  EXPECT_EQ(mcopy_out(img_, "maint_log.dat"), before);
}

TEST_F(MonLogCard, ASaveCutByAPowerLossLeavesTheOldLogOrTheNewOneAndTheNextSaveSucceeds) {
  make_image(16, 4096, "-s 1");
  boot();
  ASSERT_TRUE(hwm_card_mounted(0));
  auto st = std::make_unique<mon_log_store>();
  const uint16_t starts[MON_LOG_SECTIONS] = {0, 100, 200, 300, 400, 500, 600, 700};
  const std::string old_log = fill(st.get(), starts, 300);
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  ASSERT_EQ(mcopy_out(img_, "maint_log.dat"), old_log);
  std::string baseline;
  {
    std::ifstream in(img_, std::ios::binary);
    baseline.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string new_log = fill(st.get(), starts, 260);
  ASSERT_NE(new_log, old_log);
  ASSERT_GT(new_log.size(), 4u * 32768);
  auto restore = [&] {
    std::ofstream out(img_, std::ios::binary | std::ios::trunc);
    out.write(baseline.data(), static_cast<std::streamsize>(baseline.size()));
  };
  // The uncut save counts the card's sector writes.
  restore();
  boot();
  const uint64_t w0 = hwm_simdev_card_writes();
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  ASSERT_EQ(FIL_vfs_sync_all(), 0);
  const uint64_t total = hwm_simdev_card_writes() - w0;
  ASSERT_GT(total, 80u);

  const uint32_t CUTS = 40;
  std::string failed;
  uint32_t n_failed = 0;
  for (uint32_t i = 1; i <= CUTS; ++i) {
    const uint64_t cut = total * i / (CUTS + 1);
    restore();
    boot();
    hwm_simdev_card_cut_after(static_cast<int64_t>(cut));
    mon_log_save_to_card(st.get());
    FIL_vfs_sync_all();
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_simdev_card_cut_after(-1);
    // The unit starts again on the card as the cut left it.
    boot();
    std::string why;
    const std::string after_cut = get("/mnt/card0/maint_log.dat");
    if (after_cut != old_log && after_cut != new_log)
      why = "the log holds neither save (" + std::to_string(after_cut.size()) + " bytes)";
    if (why.empty() && (mon_log_save_to_card(st.get()) < 0 || FIL_vfs_sync_all() != 0)) why = "the next save fails";
    if (why.empty() && get("/mnt/card0/maint_log.dat") != new_log) why = "the next save does not read back";
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    if (why.empty() && mcopy_out(img_, "maint_log.dat") != new_log) why = "mcopy reads another log";
    std::string report;
    if (why.empty() && fsck(&report) != 0 && !only_lost_clusters(report)) why = "fsck.fat: " + report;
    if (!why.empty()) {
      ++n_failed;
      failed += "cut after " + std::to_string(cut) + " of " + std::to_string(total) + " sectors: " + why + "\n";
    }
  }
  EXPECT_EQ(n_failed, 0u) << n_failed << " of " << CUTS << " cut points failed:\n" << failed;
}

}  // namespace
