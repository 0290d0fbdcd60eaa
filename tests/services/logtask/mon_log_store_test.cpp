// The maintenance log's store on the kernel test double: record lengths, sections and their
// rings, the queries at the ends of a section, the boot gate, the clear, defensive walks over
// damaged blocks, and the text file on the card.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "krnl_fake.h"
#include "mon_log_store.h"
#include "utl_bytes.h"

namespace {

using kf::bytes;

// 25 December 2007 14:05:09 in seconds since 1990-01-01.
const uint32_t XMAS_2007 = 567439509;

class MonLogStore : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(45);
    kf::set_ms(100000);
    st = std::make_unique<mon_log_store>();
    sections({0, 100, 200, 300, 400, 500, 600, 999});
  }
  void sections(const std::vector<uint16_t>& starts) {
    bytes t(16, 0xFF);
    for (size_t i = 0; i < starts.size(); ++i) utl_put_le16(t.data() + 2 * i, starts[i]);
    kf::reg_set(MON_LOG_SECTION_TAG, t);
    mon_log_store_load(st.get());
  }
  uint32_t add(uint32_t mask, uint16_t id, std::vector<uint32_t> vals = {}, std::vector<uint8_t> types = {},
               uint8_t kind = 1, uint32_t time = XMAS_2007) {
    mon_log_hdr h{id, static_cast<uint8_t>(vals.size()), static_cast<uint8_t>(kind | 0x80), time};
    vals.resize(10);
    types.resize(10);
    return mon_log_add(st.get(), mask, &h, vals.data(), types.data());
  }
  uint32_t count(uint32_t s) {
    uint8_t rec[64];
    uint32_t n = 0;
    while (n < 100000 && mon_log_get_nth(st.get(), s, n, rec) == MON_LOG_FOUND) ++n;
    return n;
  }
  uint16_t id_of(const uint8_t* rec) { return utl_get_le16(rec); }
  std::string file() {
    std::ifstream f(kf::host_path(MON_LOG_FILE_PATH), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::unique_ptr<mon_log_store> st;
};

TEST_F(MonLogStore, RecordLengths) {
  const struct {
    std::vector<uint8_t> types;
    uint32_t len;
  } rows[] = {{std::vector<uint8_t>(10, 2), 56}, {{0, 0, 0, 0}, 16}, {{}, 8}, {{3}, 12}, {{1, 1}, 20}};
  for (const auto& r : rows) {
    SetUp();
    add(0x1, 5, std::vector<uint32_t>(r.types.size(), 1), r.types);
    const uint8_t* blk = st->blk[0];
    EXPECT_EQ(mon_log_rec_len(blk + 8), r.len) << r.types.size();
    // The next record starts right after the padding.
    add(0x1, 6);
    EXPECT_EQ(utl_get_le16(blk + 2), 8 + r.len);
  }
}

TEST_F(MonLogStore, MaskPicksSectionsAndQueriesAnswerTheRecord) {
  EXPECT_EQ(add(0x81, 2048, {3, 0xFFFFFFFE, 0x40490FDB}, {0, 1, 2}), 0u);
  EXPECT_EQ(count(0), 1u);
  EXPECT_EQ(count(7), 1u);
  for (uint32_t s = 1; s < 7; ++s) EXPECT_EQ(count(s), 0u) << s;
  uint8_t rec[64];
  ASSERT_EQ(mon_log_get_first(st.get(), 7, rec), MON_LOG_FOUND);
  EXPECT_EQ(id_of(rec), 2048);
  EXPECT_EQ(rec[2], 3);
  EXPECT_EQ(rec[3], 0x81);
  EXPECT_EQ(utl_get_le32(rec + 4), XMAS_2007);
  EXPECT_EQ(utl_get_le16(rec + 8), 0);
  EXPECT_EQ(utl_get_le16(rec + 10), 8);
  EXPECT_EQ(utl_get_le32(rec + 12), 3u);
  EXPECT_EQ(utl_get_le32(rec + 16), 0xFFFFFFFEu);
  EXPECT_EQ(utl_get_le32(rec + 20), 0x40490FDBu);
  EXPECT_EQ(rec[52], 0);
  EXPECT_EQ(rec[53], 1);
  EXPECT_EQ(rec[54], 2);
  // The block is in its registry tag.
  EXPECT_EQ(kf::reg_get(MON_LOG_BLK_TAG + 999), bytes(st->blk[999], st->blk[999] + 1024));
  add(0x0, 1);
  EXPECT_EQ(count(0), 1u) << "mask 0 stores nothing";
}

TEST_F(MonLogStore, OneBlockSectionKeepsOnlyTheNewestOnceFull) {
  // Section 7 is block 999 alone; ten-float records of 56 bytes: 18 fit from offset 8.
  for (uint16_t i = 0; i < 18; ++i) add(0x80, i, std::vector<uint32_t>(10, i), std::vector<uint8_t>(10, 2));
  EXPECT_EQ(count(7), 18u);
  add(0x80, 100, std::vector<uint32_t>(10, 0), std::vector<uint8_t>(10, 2));
  EXPECT_EQ(count(7), 1u);
  uint8_t rec[64];
  ASSERT_EQ(mon_log_get_last(st.get(), 7, rec), MON_LOG_FOUND);
  EXPECT_EQ(id_of(rec), 100);
}

TEST_F(MonLogStore, WalksAcrossBlocksAndStopsAtTheEnds) {
  // Section 0 has 100 blocks; 40 records of 56 bytes span three blocks.
  for (uint16_t i = 0; i < 40; ++i) add(0x1, i, std::vector<uint32_t>(10, i), std::vector<uint8_t>(10, 2));
  EXPECT_EQ(count(0), 40u);
  uint8_t rec[64], prev[64];
  ASSERT_EQ(mon_log_get_first(st.get(), 0, rec), MON_LOG_FOUND);
  EXPECT_EQ(mon_log_get_prev(st.get(), 0, utl_get_le16(rec + 8), utl_get_le16(rec + 10), prev), MON_LOG_NOT_FOUND);
  for (uint16_t i = 1; i < 40; ++i) {
    ASSERT_EQ(mon_log_get_next(st.get(), 0, utl_get_le16(rec + 8), utl_get_le16(rec + 10), rec), MON_LOG_FOUND) << i;
    EXPECT_EQ(id_of(rec), i);
    ASSERT_EQ(mon_log_get_prev(st.get(), 0, utl_get_le16(rec + 8), utl_get_le16(rec + 10), prev), MON_LOG_FOUND);
    EXPECT_EQ(id_of(prev), i - 1);
  }
  EXPECT_EQ(mon_log_get_next(st.get(), 0, utl_get_le16(rec + 8), utl_get_le16(rec + 10), prev), MON_LOG_NOT_FOUND);
  ASSERT_EQ(mon_log_get_last(st.get(), 0, prev), MON_LOG_FOUND);
  EXPECT_EQ(id_of(prev), 39);
  ASSERT_EQ(mon_log_get_nth(st.get(), 0, 25, prev), MON_LOG_FOUND);
  EXPECT_EQ(id_of(prev), 25);
  EXPECT_EQ(mon_log_get_nth(st.get(), 0, 40, prev), MON_LOG_NOT_FOUND);
}

TEST_F(MonLogStore, NothingStoredWhileBooting) {
  kf::set_booting_until(200000);
  EXPECT_EQ(add(0x1, 1), 0u) << "the add is answered";
  EXPECT_EQ(count(0), 0u);
}

TEST_F(MonLogStore, UnsoundRequestsAndBlocks) {
  mon_log_hdr h{1, 11, 0x81, 0};
  uint32_t v[11] = {};
  uint8_t t[11] = {};
  EXPECT_EQ(mon_log_add(st.get(), 0x1, &h, v, t), 1u) << "a count above 10";
  EXPECT_EQ(add(0x1, 1, {1}, {4}), 1u) << "a type above 3";
  EXPECT_EQ(count(0), 0u);
  add(0x1, 1, {1, 2}, {1, 1});
  add(0x1, 2, {1, 2}, {1, 1});
  uint8_t rec[64];
  const struct {
    const char* what;
    uint32_t at;
    uint8_t v;
  } damage[] = {{"count nibble 15", 8 + 2, 0x0F}, {"type nibble 5", 8 + 8, 0x55}, {"distance past the block", 28 + 2, 0xF2}};
  for (const auto& d : damage) {
    SCOPED_TRACE(d.what);
    const uint8_t keep = st->blk[0][d.at];
    st->blk[0][d.at] = d.v;
    // A damaged first record ends the forward walk; a distance only the backward one.
    EXPECT_EQ(count(0), d.at < 28 ? 0u : 2u);
    if (d.at >= 28) {
      EXPECT_EQ(mon_log_get_prev(st.get(), 0, 0, 28, rec), MON_LOG_NOT_FOUND);
    }
    st->blk[0][d.at] = keep;
  }
  // A last-record offset past the block.
  utl_put_le16(st->blk[0] + 2, 1020);
  EXPECT_EQ(mon_log_get_last(st.get(), 0, rec), MON_LOG_NOT_FOUND);
}

// A damaged last-record offset of the newest block: off the 4-byte grid, or in the block's last
// bytes. The next record goes to a fresh block; the records already stored stay as they were.
TEST_F(MonLogStore, DamagedLastOffsetNeverWritesOverRecords) {
  for (uint16_t bad : {10, 1022}) {
    SCOPED_TRACE(bad);
    SetUp();
    add(0x1, 1, {7, 8}, {1, 1});
    const bytes before(st->blk[0] + 8, st->blk[0] + 24);
    utl_put_le16(st->blk[0] + 2, bad);
    add(0x1, 2, {9}, {1});
    EXPECT_EQ(bytes(st->blk[0] + 8, st->blk[0] + 24), before);
    EXPECT_EQ(count(0), 2u);
    uint8_t rec[64];
    ASSERT_EQ(mon_log_get_nth(st.get(), 0, 0, rec), MON_LOG_FOUND);
    EXPECT_EQ(id_of(rec), 1);
    EXPECT_EQ(utl_get_le32(rec + 16), 8u);
    ASSERT_EQ(mon_log_get_last(st.get(), 0, rec), MON_LOG_FOUND);
    EXPECT_EQ(id_of(rec), 2);
    EXPECT_EQ(utl_get_le16(rec + 8), 1) << "in the section's next block";
  }
}

// A record whose values would run past the block's end is no record: the walks end there. The
// same record where it fits is found.
TEST_F(MonLogStore, RecordPastTheBlockEndIsNotFound) {
  for (uint16_t at : {968, 1000}) {
    SCOPED_TRACE(at);
    SetUp();
    add(0x1, 1);
    uint8_t* blk = st->blk[0];
    uint8_t* r = blk + at;
    utl_put_le16(r, 9);
    r[2] = 10;   // ten values
    r[3] = 0x81;
    memset(r + 8, 0x22, 5);   // all floats: 8 + 5 + 40 bytes, padded to 56
    blk[0] = 2;
    utl_put_le16(blk + 2, at);
    uint8_t rec[64];
    const uint32_t want = at + 56 <= 1024 ? MON_LOG_FOUND : MON_LOG_NOT_FOUND;
    EXPECT_EQ(mon_log_get_last(st.get(), 0, rec), want);
    if (want == MON_LOG_FOUND) {
      EXPECT_EQ(id_of(rec), 9);
    }
  }
}

TEST_F(MonLogStore, ClearZeroesEveryBlock) {
  add(0xFF, 1);
  mon_log_store_clear(st.get());
  for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(count(s), 0u);
  uint32_t zeroed = 0;
  for (uint32_t b = 0; b < MON_LOG_BLKS; ++b) zeroed += kf::reg_get(MON_LOG_BLK_TAG + b) == bytes(1024, 0);
  EXPECT_EQ(zeroed, MON_LOG_BLKS);
}

TEST_F(MonLogStore, SectionsWithoutBlocks) {
  sections({0, 0, 1000});
  add(0xFF, 1);
  EXPECT_EQ(count(0), 0u) << "its next start is not above its own";
  EXPECT_EQ(count(1), 1u) << "blocks 0..999";
  for (uint32_t s = 2; s < 8; ++s) EXPECT_EQ(count(s), 0u);
}

TEST_F(MonLogStore, FileOfRecordsAndEmptyLog) {
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  std::string empty;
  for (int s = 0; s < 8; ++s) empty += "-- SECTION " + std::to_string(s) + " --\r\n";
  EXPECT_EQ(file(), empty);
  add(0x1, 2048, {3}, {0});
  add(0x1, 7, {0xFFFFFFFF, 0x3FC00000, 0xFFFE}, {1, 2, 3}, 0);
  add(0x1, 9, {}, {}, 3);
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  const std::string want = "-- SECTION 0 --\r\n"
                           "2048\t12/25/2007\t14:05:09\t129\t3\r\n"
                           "7\t12/25/2007\t14:05:09\t128\t-1\t1.50000\t-2\r\n"
                           "9\t12/25/2007\t14:05:09\t131\t\r\n" +
                           empty.substr(std::string("-- SECTION 0 --\r\n").size());
  EXPECT_EQ(file(), want);
  // A shorter log written over a longer file leaves nothing of the older one.
  mon_log_store_clear(st.get());
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  EXPECT_EQ(file(), empty);
}

// GNU date's reading of a record's time, as the file's date and time columns.
std::string gnu_date(uint32_t secs) {
  const std::string cmd = "date -u -d @" + std::to_string(uint64_t{secs} + 631152000u) + " '+%m/%d/%Y%t%H:%M:%S'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char buf[64] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  pclose(p);
  std::string out(buf, n);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(MonLogStore, DateAndTimeColumnsAgreeWithGnuDate) {
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  uint32_t x = 12345;
  std::vector<uint32_t> times = {0, 59, 86399, 86400, 315619199, 0xFFFFFFFFu};
  for (int i = 0; i < 14; ++i) times.push_back(x = x * 1103515245u + 12345u);
  for (size_t i = 0; i < times.size(); ++i) add(0x1, static_cast<uint16_t>(i), {}, {}, 1, times[i]);
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  std::istringstream f(file());
  std::string line;
  std::getline(f, line);
  for (size_t i = 0; i < times.size(); ++i) {
    ASSERT_TRUE(std::getline(f, line));
    const size_t a = line.find('\t'), b = line.find('\t', line.find('\t', a + 1) + 1);
    EXPECT_EQ(line.substr(a + 1, b - a - 1), gnu_date(times[i])) << times[i];
  }
}

TEST_F(MonLogStore, WriteErrorsOfTheFileAreReturnedAndReported) {
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  add(0x1, 1);
  ASSERT_EQ(mon_log_save_to_card(st.get()), 0);
  const std::string saved = file();
  // The new log is written beside the last one, which stays as it was when the writing fails.
  add(0x2, 1);
  kf::fail_write(MON_LOG_WORK_PATH);
  const size_t logs = kf::logs().size();
  EXPECT_LT(mon_log_save_to_card(st.get()), 0);
  EXPECT_EQ(kf::logs().size(), logs + 1) << "one report, not one per line";
  EXPECT_EQ(kf::open_files(), 0u) << "the file is closed";
  EXPECT_EQ(file(), saved);
}

TEST_F(MonLogStore, FileThatCannotBeOpened) {
  std::remove(kf::host_path("/mnt/card0").c_str());
  EXPECT_EQ(mon_log_save_to_card(st.get()), -24);
}

// Random records of every value type in three sections, read back from the file by an
// independent parser: identifiers, times (through its own calendar), kinds and values agree.
TEST_F(MonLogStore, FileReadsBackIntoTheRecords) {
  mkdir(kf::host_path("/mnt").c_str(), 0755);
  mkdir(kf::host_path("/mnt/card0").c_str(), 0755);
  uint32_t x = 2024;
  auto rnd = [&x] { return x = x * 1664525u + 1013904223u; };
  std::vector<std::string> want[8];
  for (int r = 0; r < 60; ++r) {
    const uint32_t s = rnd() % 3 * 3;   // sections 0, 3 and 6
    const uint16_t id = static_cast<uint16_t>(rnd() % 2000);
    const uint32_t time = rnd() % 1200000000u;
    const uint8_t kind = static_cast<uint8_t>(rnd() % 4);
    const uint32_t n = rnd() % 11;
    std::vector<uint32_t> vals(n);
    std::vector<uint8_t> types(n);
    std::string line = std::to_string(s) + " " + std::to_string(id) + " " + std::to_string(time) + " " +
                       std::to_string(kind | 0x80);
    for (uint32_t i = 0; i < n; ++i) {
      types[i] = static_cast<uint8_t>(rnd() % 4);
      char buf[64];
      switch (types[i]) {
        case 0: vals[i] = rnd() % 256; snprintf(buf, sizeof buf, "%u", vals[i]); break;
        case 1: vals[i] = rnd(); snprintf(buf, sizeof buf, "%d", static_cast<int32_t>(vals[i])); break;
        case 2: {
          const float f = static_cast<float>(static_cast<int32_t>(rnd() % 2000001) - 1000000) / 1000.0f;
          memcpy(&vals[i], &f, 4);
          snprintf(buf, sizeof buf, "%.5f", f);
          break;
        }
        default: vals[i] = rnd() % 65536; snprintf(buf, sizeof buf, "%d", static_cast<int16_t>(vals[i])); break;
      }
      line += std::string(" ") + buf;
    }
    ASSERT_EQ(add(1u << s, id, vals, types, kind, time), 0u);
    want[s].push_back(line);
  }
  ASSERT_GE(mon_log_save_to_card(st.get()), 0);
  std::string all;
  for (const auto& sec : want)
    for (const std::string& l : sec) all += l + "\n";
  const std::string cmd = std::string("python3 " LOG_READER_PY " ") + kf::host_path(MON_LOG_FILE_PATH);
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string got;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, k);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(got, all);
}

// The file's walk goes on from its cursor: every section, wrapped, with an emptied block in the
// middle and a damaged record, answers record for record as the plain n-th query does.
TEST_F(MonLogStore, CursorWalkAnswersAsTheNthQuery) {
  sections({0, 3, 10, 40, 41, 0xFFFF, 0xFFFF, 0xFFFF});
  uint32_t x = 7;
  for (uint32_t r = 0; r < 3000; ++r) {
    x = x * 1103515245u + 12345u;
    const uint32_t n = x >> 8 & 7;
    std::vector<uint32_t> vals(n, x);
    std::vector<uint8_t> types(n, static_cast<uint8_t>(x >> 12 & 3));
    add(x >> 16 & 0x1F, static_cast<uint16_t>(r), vals, types);
  }
  memset(st->blk[20] + 8, 0, 8);   // section 2: a damaged record in a middle block
  st->blk[25][2] = 0;              // and a block that counts no records
  for (uint32_t s = 0; s < 8; ++s) {
    SCOPED_TRACE(s);
    mon_log_cursor cur{};
    uint8_t a[64], b[64];
    uint32_t k = 0;
    for (; k < 20000; ++k) {
      const uint32_t ra = mon_log_get_nth(st.get(), s, k, a);
      const uint32_t rb = mon_log_get_nth_cur(st.get(), s, k, &cur, b);
      ASSERT_EQ(ra, rb) << k;
      if (ra != MON_LOG_FOUND) break;
      ASSERT_EQ(memcmp(a, b, 64), 0) << k;
    }
    EXPECT_LT(k, 20000u);
    // A query that does not follow the cursor is answered afresh.
    if (k > 3) {
      ASSERT_EQ(mon_log_get_nth_cur(st.get(), s, 1, &cur, b), MON_LOG_FOUND);
      mon_log_get_nth(st.get(), s, 1, a);
      EXPECT_EQ(memcmp(a, b, 64), 0);
    }
  }
}

}  // namespace
