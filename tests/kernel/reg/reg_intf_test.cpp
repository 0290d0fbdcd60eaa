// The registry tag store: file layout and CRC, reads of fresh stores and defaults, size and
// permission refusals, damaged records, write counts and cross-fill, change notification,
// migration of changed stores, the cross-fill tables, the self-test entries, and record writes
// cut by a power loss on the flash file system.
#include <unistd.h>
#include <zlib.h>

#include <map>
#include <set>

#include "hwm_nand_chip.h"
#include "reg_store_fixture.h"
#include "tsk_smphr.h"

using namespace regtest;

namespace {

std::string bytes(std::initializer_list<uint8_t> b) { return std::string(b.begin(), b.end()); }
std::string pattern(uint32_t n, uint8_t seed) {
  std::string s(n, '\0');
  for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 13);
  return s;
}
uint32_t tag_size(uint32_t tag) { return static_cast<uint32_t>(reg_get_tag_info(tag, nullptr)); }

// The CRC register of a record: the complement of the standard CRC-32.
uint32_t crc_register(const std::string& data) {
  return ~static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

struct Rec {
  uint32_t crc, size_word, tag;
  uint16_t cnt, zero;
};
std::string hdr_bytes(uint32_t crc, uint32_t size_word, uint32_t tag, uint16_t cnt) {
  std::string h(16, '\0');
  for (int i = 0; i < 4; ++i) {
    h[i] = static_cast<char>(crc >> (8 * i));
    h[4 + i] = static_cast<char>(size_word >> (8 * i));
    h[8 + i] = static_cast<char>(tag >> (8 * i));
  }
  h[12] = static_cast<char>(cnt);
  h[13] = static_cast<char>(cnt >> 8);
  return h;
}
Rec rec_at(const std::string& file, uint32_t pos) {
  const char* p = file.data() + pos;
  return {le32(p), le32(p + 4), le32(p + 8), le16(p + 12), le16(p + 14)};
}

// ---- files ----

TEST_F(RegTest, EveryStoreFileHasItsHeaderSizeAndFormattedRecords) {
  start_registry();
  struct Store {
    const char* path;
    uint16_t count, version;
    uint32_t size;
  };
  const Store stores[] = {
      {"/mnt/sys_nand0/reg_krnl.reg", 15, 5, 1540},
      {"/mnt/sys_nand0/reg_lvl_b.reg", 3, 0, 150},
      {"/mnt/sys_nand0/reg_lvl_d.reg", 117, 0, 4556},
      {"/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg", 194, 0, 4804},
      {"/mnt/sys_nand0/udb_rtes.reg", 99, 0, 726668},
      {"/mnt/sys_nand0/udb_wpt.dat", 1000, 0, 72008},
      {"/mnt/sys_nand0/reg_sys_cnfg.reg", 360, 0, 65164},
      {"/mnt/sys_nand0/err_rpt.dat", 100, 0, 65608},
      {"/dev/eeprom0", 360, 0, 65164},
      {"/shr_mem/reg_ram.reg", 129, 0, 49324},
      {"/mnt/sys_nand0/reg_lvl_c.reg", 18, 0, 416},
      {"/mnt/sys_nand0/reg_sys_evnt.reg", 500, 0, 66008},
      {"/mnt/sys_nand0/reg_arfrm_alerts.reg", 1000, 0, 140008},
      {"/mnt/sys_nand0/reg_arfrm_triggers.reg", 1000, 0, 52008},
      {"/mnt/sys_nand0/reg_cmc_alerts.reg", 1000, 0, 140008},
      {"/mnt/sys_nand0/reg_cmc_triggers.reg", 1000, 0, 52008},
      {"/mnt/sys_nand0/reg_maint_log.reg", 1000, 0, 1040006},
      {"/mnt/sys_nand0/reg_perf_data.reg", 64, 0, 66568},
  };
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    SCOPED_TRACE(stores[s].path);
    std::string f = raw(stores[s].path);
    ASSERT_EQ(f.size(), stores[s].size);
    EXPECT_EQ(le16(f.data()), stores[s].count);
    EXPECT_EQ(le16(f.data() + 2), stores[s].version);
    EXPECT_EQ(le16(f.data() + 4), 0x5A82);
    if (s == 3) continue;   // the profile store holds its defaults by now
    const reg_intf_store_row& r = row(s);
    uint32_t bad = 0;
    for (uint32_t tag = r.first_tag; tag <= r.last_tag; ++tag) {
      if (tag == 9002) continue;   // the alert database, written by the "DATA LOST" of the new stores
      if (tag == 2021) continue;   // the active profile's name, stored by the profile restore
      Rec h = rec_at(f, rec_pos(tag));
      if (h.crc != 0 || h.size_word != (tag_size(tag) | 0x40000000u) || h.tag != tag || h.cnt != 0 || h.zero != 0) ++bad;
    }
    EXPECT_EQ(bad, 0u);
  }
  // The array stores place records one after another from offset 8 (store 16 from 6).
  EXPECT_EQ(rec_pos(16000), 6u);
  EXPECT_EQ(rec_pos(16001), 6u + 1040);
  EXPECT_EQ(rec_pos(4098), 8u + 98 * 7340);
}

TEST_F(RegTest, WrittenRecordsCarryTheCrcRegisterOfTheirData) {
  start_registry();
  // Every tag of store 0, one tag of each size class of the array stores (over 512 bytes goes
  // through the shared buffer) and a tag of a cached store.
  std::vector<uint32_t> tags;
  for (uint32_t t = 0; t <= 14; ++t) tags.push_back(t);
  for (uint32_t t : {4000u, 4098u, 5500u, 16999u, 17000u, 2003u, 6006u}) tags.push_back(t);
  std::map<uint32_t, std::string> data;
  for (uint32_t t : tags) {
    data[t] = pattern(tag_size(t), static_cast<uint8_t>(t));
    EXPECT_EQ(run2([&] { return reg_write(t, data[t].data(), tag_size(t), nullptr); }), 0) << t;
  }
  for (uint32_t t : tags) {
    SCOPED_TRACE(t);
    std::string f = raw(row(t / 1000).path);
    uint32_t pos = rec_pos(t);
    Rec h = rec_at(f, pos);
    EXPECT_EQ(f.substr(pos + 16, data[t].size()), data[t]);
    EXPECT_EQ(h.crc, crc_register(data[t]));
    EXPECT_EQ(h.size_word, data[t].size());
    EXPECT_EQ(h.tag, t);
    EXPECT_EQ(h.zero, 0);
    std::string back(data[t].size(), '\0');
    uint8_t hdr[16];
    EXPECT_EQ(run2([&] { return reg_read(t, back.data(), tag_size(t), hdr); }), 0);
    EXPECT_EQ(back, data[t]);
    EXPECT_EQ(le32(hdr), h.crc);
  }
}

// ---- reads of fresh stores, defaults ----

TEST_F(RegTest, FreshStoresReadNotSetAndRangeCheckedTagsDeliverTheirDefault) {
  start_registry();
  for (uint32_t t : {0u, 1000u, 2000u, 4000u, 5999u, 6000u, 7000u, 8000u, 9000u, 10017u, 11499u, 16000u, 17063u}) {
    std::string b(tag_size(t), 'x');
    EXPECT_EQ(run2([&] { return reg_read(t, b.data(), tag_size(t), nullptr); }), ERR_NOENT) << t;
  }
  // reg_tag_com1_vol_idx: 0..31, default 2.
  uint8_t v = 0xEE;
  EXPECT_EQ(run2([&] { return reg_read(2008 | REG_OPT_ACCEPT_DFLT, &v, 1, nullptr); }), ERR_USING_DEFAULTS);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(run2([&] { return reg_read(2008, &v, 1, nullptr); }), ERR_NOENT);   // not written back
  // A tag without a range check gets no default.
  uint8_t w = 0;
  EXPECT_EQ(run2([&] { return reg_read(2010 | REG_OPT_ACCEPT_DFLT, &w, 1, nullptr); }), ERR_NOENT);
  // With REG_OPT_WRITE_DFLT the default is stored.
  v = 0xEE;
  EXPECT_EQ(run2([&] { return reg_read(2008 | REG_OPT_ACCEPT_DFLT | REG_OPT_WRITE_DFLT, &v, 1, nullptr); }),
            ERR_USING_DEFAULTS);
  v = 0xEE;
  EXPECT_EQ(run2([&] { return reg_read(2008, &v, 1, nullptr); }), 0);
  EXPECT_EQ(v, 2);
  // A stored value outside the range (a sound record) fails its check on read, with a report;
  // with the option it reads as the default. Writing such a value is refused.
  std::string rec = hdr_bytes(crc_register(bytes({40})), 1, 2008, 0) + bytes({40});
  poke(row(2).path, rec_pos(2008), rec);
  ASSERT_EQ(run2([] { return REG_init_reg(2); }), 0);
  uint32_t reports = hwm_err_rpt_count();
  EXPECT_EQ(run2([&] { return reg_read(2008, &v, 1, nullptr); }), ERR_OUT_OF_RANGE);
  EXPECT_EQ(hwm_err_rpt_count(), reports + 1);
  HWM_err_rprt_type er;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &er));
  EXPECT_STREQ(er.file_name, "reg_intf_prj");
  EXPECT_EQ(er.line_nmbr, 1882u);
  EXPECT_STREQ(er.msg, "inval range reg_tag_com1_vol_idx 0x28\n");
  EXPECT_EQ(run2([&] { return reg_read(2008 | REG_OPT_ACCEPT_DFLT, &v, 1, nullptr); }), ERR_USING_DEFAULTS);
  EXPECT_EQ(v, 2);
  uint8_t big = 32;
  EXPECT_EQ(run2([&] { return reg_write(2008, &big, 1, nullptr); }), ERR_OUT_OF_RANGE);
  EXPECT_EQ(raw(row(2).path).substr(rec_pos(2008), 17), rec);
}

// The radar-altitude minimum's default (9.9e24, "no minimum") lies above its range. Delivered and
// written back once, it then reads as stored without a report, and a write of it is taken: the
// tag is not rewritten and reported at every read. A value out of range that is not the default
// is still refused.
TEST_F(RegTest, ADefaultOutsideItsRangeIsStoredOnceAndThenReadsWithoutAReport) {
  start_registry();
  const float none = 9.9e24f;
  float v = 0;
  uint32_t reports = hwm_err_rpt_count();
  EXPECT_EQ(run2([&] { return reg_read(9117 | REG_OPT_ACCEPT_DFLT | REG_OPT_WRITE_DFLT, &v, 4, nullptr); }),
            ERR_USING_DEFAULTS);
  EXPECT_EQ(v, none);
  for (int i = 0; i < 3; ++i) {
    v = 0;
    EXPECT_EQ(run2([&] { return reg_read(9117 | REG_OPT_ACCEPT_DFLT | REG_OPT_WRITE_DFLT, &v, 4, nullptr); }), 0);
    EXPECT_EQ(v, none);
  }
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  EXPECT_EQ(run2([&] { return reg_write(9117, &none, 4, nullptr); }), 0);
  const float above = 2e24f;
  EXPECT_EQ(run2([&] { return reg_write(9117, &above, 4, nullptr); }), ERR_OUT_OF_RANGE);
  EXPECT_EQ(hwm_err_rpt_count(), reports + 1);
  EXPECT_EQ(run2([&] { return reg_read(9117, &v, 4, nullptr); }), 0);
  EXPECT_EQ(v, none);
}

TEST_F(RegTest, ProfileStoreReadsItsDefaultsAndWritesThemBack) {
  start_registry(false);   // the profile store's format is still deferred
  EXPECT_EQ(*row(3).state & 0x3, 0x2);
  uint8_t u = 0;
  EXPECT_EQ(run2([&] { return reg_read(3000, &u, 1, nullptr); }), 0);
  EXPECT_EQ(u, 0x0C);
  EXPECT_EQ(*row(3).state & 0x1, 0x1);
  std::string f = raw("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg");
  Rec h = rec_at(f, rec_pos(3000));
  EXPECT_EQ(h.size_word, 1u);
  EXPECT_EQ(h.crc, crc_register(bytes({0x0C})));
  // The completed format writes every default; a four-byte one for the record.
  ASSERT_TRUE(in(W2, [] { reg_finish_deferred_fmt(); }));
  EXPECT_EQ(*row(3).state & 0x3, 0x1);
  uint8_t alt[4] = {};
  EXPECT_EQ(run2([&] { return reg_read(3013, alt, 4, nullptr); }), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(alt), 4), bytes({0x0A, 0xD7, 0x73, 0x42}));
  f = raw("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg");
  EXPECT_EQ(rec_at(f, rec_pos(3193)).size_word, tag_size(3193));
}

// ---- refusals ----

TEST_F(RegTest, WrongSizesAndUnknownTagsAreRefusedAndChangeNothing) {
  start_registry();
  std::string v = pattern(26, 1);
  ASSERT_EQ(run2([&] { return reg_write(0, v.data(), 26, nullptr); }), 0);
  std::string before = raw(row(0).path);
  struct Case {
    uint32_t tag, size;
  };
  const Case cases[] = {{0, 25}, {0, 27}, {15, 4}, {1003, 16}, {18000, 4}, {0xFFFF, 4}, {4099, 7324}, {17064, 1024}};
  std::string buf(8000, 'q');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(run2([&] { return reg_write(c.tag, v.data(), c.size, nullptr); }), ERR_INVAL);
    EXPECT_EQ(run2([&] { return reg_read(c.tag, buf.data(), c.size, nullptr); }), ERR_INVAL);
    EXPECT_EQ(reg_get_tag_info(c.tag, nullptr), c.tag == 0 ? 26 : ERR_INVAL);
  }
  EXPECT_EQ(raw(row(0).path), before);
  // Invalid caller buffers.
  EXPECT_EQ(run2([&] { return reg_read(0, nullptr, 26, nullptr); }), ERR_FAULT);
  EXPECT_EQ(run2([&] { return reg_write(0, nullptr, 26, nullptr); }), ERR_FAULT);
  EXPECT_EQ(run2([&] { return reg_write(0, v.data(), 26, reinterpret_cast<const uint16_t*>(1)); }), ERR_FAULT);
  EXPECT_EQ(raw(row(0).path), before);
  // A bad header buffer is the caller's fault, not a bad stored value: a tag of the profile
  // store keeps what was stored instead of reading and storing its default.
  uint8_t units = 0x17, got = 0;
  ASSERT_EQ(run2([&] { return reg_write(3003, &units, 1, nullptr); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(3003, &got, 1, reinterpret_cast<void*>(1)); }), ERR_FAULT);
  EXPECT_EQ(run2([&] { return reg_read(3003, &got, 1, nullptr); }), 0);
  EXPECT_EQ(got, 0x17);
}

// The kernel keeps each mounted store's file open for its reads and writes, and still follows
// the path: a file put in the store's place is the one written, a removed file is not written
// behind the path's back, and a remount or a format opens the store's file again.
TEST_F(RegTest, TheKeptStoreFileFollowsItsPath) {
  start_registry();
  const char* path = row(0).path;
  const char tmp[] = "/mnt/sys_nand0/reg_krnl.new";
  auto stored = [&] { return raw(path).substr(rec_pos(0) + 16, 26); };
  std::string v = pattern(26, 3), w = pattern(26, 4), got(26, '\0');
  ASSERT_EQ(run2([&] { return reg_write(0, v.data(), 26, nullptr); }), 0);
  EXPECT_EQ(stored(), v);
  // Replaced by another file of the same contents.
  std::string copy = raw(path);
  ASSERT_TRUE(in(W2, [&] {
    int32_t h = FIL_vfs_open(tmp, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
    ASSERT_GT(h, 0);
    EXPECT_EQ(FIL_vfs_write(h, copy.data(), static_cast<uint32_t>(copy.size())), static_cast<int32_t>(copy.size()));
    FIL_vfs_close(h);
    ASSERT_EQ(FIL_vfs_rename(tmp, path), 0);
  }));
  ASSERT_EQ(run2([&] { return reg_write(0, w.data(), 26, nullptr); }), 0);
  EXPECT_EQ(stored(), w);
  ASSERT_EQ(run2([&] { return reg_read(0, got.data(), 26, nullptr); }), 0);
  EXPECT_EQ(got, w);
  // Removed.
  ASSERT_TRUE(in(W2, [&] { ASSERT_EQ(FIL_vfs_delete(path), 0); }));
  EXPECT_EQ(run2([&] { return reg_write(0, v.data(), 26, nullptr); }), ERR_NOENT);
  EXPECT_EQ(run2([&] { return reg_read(0, got.data(), 26, nullptr); }), ERR_NOENT);
  // Mounted again: a new formatted file.
  ASSERT_EQ(run2([] { return REG_init_reg(0); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(0, got.data(), 26, nullptr); }), ERR_NOENT);
  ASSERT_EQ(run2([&] { return reg_write(0, v.data(), 26, nullptr); }), 0);
  EXPECT_EQ(stored(), v);
  // Formatted.
  ASSERT_EQ(run2([] { return reg_fmt_store(0); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(0, got.data(), 26, nullptr); }), ERR_NOENT);
  ASSERT_EQ(run2([&] { return reg_write(0, w.data(), 26, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_read(0, got.data(), 26, nullptr); }), 0);
  EXPECT_EQ(got, w);
  EXPECT_EQ(stored(), w);
}

TEST_F(RegTest, WritePermissionFollowsPrivilegeClassAndSystemMode) {
  start_registry();
  // 2015 levels 1, 2; 6000 levels 1, 2 and configuration mode; 6099 levels 1, 2, configuration
  // and test mode.
  struct Case {
    uint32_t tag;
    uint32_t writer;
    uint8_t mode;
    int32_t want;
  };
  const Case cases[] = {
      {2015, W2, SYS_NORMAL, 0},  {2015, W4, SYS_NORMAL, ERR_INVAL}, {2015, W8, SYS_CONFIG, ERR_INVAL},
      {6000, W4, SYS_NORMAL, ERR_INVAL}, {6000, W4, SYS_CONFIG, 0}, {6000, W8, SYS_TEST, ERR_INVAL},
      {6099, W8, SYS_TEST, 0},    {6099, W8, SYS_CONFIG, 0},     {6099, W8, SYS_SIMULATOR, ERR_INVAL},
      {6099, W2, SYS_NORMAL, 0},  {0, W8, SYS_NORMAL, 0},        {2, W8, SYS_NORMAL, ERR_INVAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " by " << c.writer << " in mode " << int(c.mode));
    uint8_t m = c.mode;
    ASSERT_EQ(SYS_pvg_var_ctrl(SYS_VAR_SET_MODE, &m), 0);
    std::string v(tag_size(c.tag), '\0');
    int32_t r = 99;
    ASSERT_TRUE(in(c.writer, [&] { r = reg_write(c.tag, v.data(), tag_size(c.tag), nullptr); }));
    EXPECT_EQ(r, c.want);
  }
}

// ---- damaged records ----

TEST_F(RegTest, DamagedRecordsReadIntegrityAndRaiseDataLostOnce) {
  start_registry();
  // A second start on sound files formats nothing: no "DATA LOST" is pending.
  start_registry();
  uint32_t alerts = reg_data_lost_cnt();
  std::string v = pattern(24, 7);
  ASSERT_EQ(run2([&] { return reg_write(1, v.data(), 24, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_write(2, v.data(), 8, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_write(2003, pattern(368, 3).data(), 368, nullptr); }), 0);
  EXPECT_EQ(reg_data_lost_cnt(), alerts);

  std::string f0 = raw(row(0).path);
  poke(row(0).path, rec_pos(1) + 16 + 5, std::string(1, static_cast<char>(f0[rec_pos(1) + 21] ^ 0x10)));
  uint32_t reports = hwm_err_rpt_count();
  std::string b(24, '\0');
  EXPECT_EQ(run2([&] { return reg_read(1, b.data(), 24, nullptr); }), ERR_INTEGRITY);
  ASSERT_EQ(hwm_err_rpt_count(), reports + 1);
  HWM_err_rprt_type er;
  ASSERT_TRUE(hwm_err_rpt_recent(0, &er));
  EXPECT_STREQ(er.file_name, "reg_intf");
  EXPECT_EQ(er.line_nmbr, 3349u);
  EXPECT_STREQ(er.msg, "reg_tag_krnl_spare2");
  EXPECT_EQ(reg_data_lost_cnt(), alerts + 1);
  EXPECT_EQ(run2([&] { return reg_read(1, b.data(), 24, nullptr); }), ERR_INTEGRITY);
  EXPECT_EQ(reg_data_lost_cnt(), alerts + 1);   // once per start

  // A size word of another size is damage too, without a CRC report; a not-set mark reads -24.
  poke(row(0).path, rec_pos(2) + 4, bytes({9, 0, 0, 0}));
  reports = hwm_err_rpt_count();
  uint8_t s8[8];
  EXPECT_EQ(run2([&] { return reg_read(2, s8, 8, nullptr); }), ERR_INTEGRITY);
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  poke(row(0).path, rec_pos(2) + 4, bytes({8, 0, 0, 0x40}));
  EXPECT_EQ(run2([&] { return reg_read(2, s8, 8, nullptr); }), ERR_NOENT);

  // A cached store sees damage on file after it was loaded again.
  poke(row(2).path, rec_pos(2003) + 16 + 300, "\x01");
  ASSERT_EQ(run2([] { return REG_init_reg(2); }), 0);
  std::string big(368, '\0');
  EXPECT_EQ(run2([&] { return reg_read(2003, big.data(), 368, nullptr); }), ERR_INTEGRITY);
}

TEST_F(RegTest, ABrokenStoreFileIsRebuiltAndReported) {
  start_registry();
  start_registry();
  uint32_t alerts = reg_data_lost_cnt();
  uint8_t one = 1;
  ASSERT_EQ(run2([&] { return reg_write(10006, &one, 1, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_write(9008, &one, 1, nullptr); }), 0);
  poke(row(10).path, 4, bytes({0x83, 0x5A}));   // wrong magic
  poke(row(9).path, 4, bytes({0x83, 0x5A}));    // the same in RAM: no alert
  ASSERT_TRUE(in(W2, [] {
    reg_init_all();
    reg_finish_deferred_fmt();
  }));
  uint8_t v = 9;
  EXPECT_EQ(run2([&] { return reg_read(10006, &v, 1, nullptr); }), ERR_NOENT);
  EXPECT_EQ(run2([&] { return reg_read(9008, &v, 1, nullptr); }), ERR_NOENT);
  EXPECT_EQ(reg_data_lost_cnt(), alerts + 1);
  // A wrong length rebuilds the file too.
  ASSERT_EQ(run2([&] { return reg_write(10006, &one, 1, nullptr); }), 0);
  poke(row(10).path, 416, "x");
  ASSERT_EQ(run2([] { return REG_init_reg(10); }), 0);
  EXPECT_EQ(raw(row(10).path).size(), 416u);
  EXPECT_EQ(run2([&] { return reg_read(10006, &v, 1, nullptr); }), ERR_NOENT);
}

// ---- migration ----

TEST_F(RegTest, AChangedTagCountOrVersionKeepsTheRecordsThatStillMatch) {
  start_registry();
  std::map<uint32_t, std::string> data;
  for (uint32_t t = 0; t <= 14; ++t) {
    data[t] = pattern(tag_size(t), static_cast<uint8_t>(t + 1));
    ASSERT_EQ(run2([&] { return reg_write(t, data[t].data(), tag_size(t), nullptr); }), 0);
  }
  uint16_t cnt = 321;
  ASSERT_EQ(run2([&] { return reg_write(3 | REG_OPT_NO_XFIL, data[3].data(), tag_size(3), &cnt); }), 0);
  const std::string good = raw(row(0).path);
  struct Case {
    const char* what;
    uint32_t ofs;
    std::string patch;
    uint32_t kept;   // tags 0..kept-1 keep their data
  };
  const Case cases[] = {
      {"older version", 2, bytes({4, 0}), 15},
      {"fewer tags", 0, bytes({10, 0}), 10},
      {"more tags", 0, bytes({40, 0}), 15},
      {"a record of another tag stops the merge", rec_pos(6) + 8, bytes({99, 0, 0, 0}), 0},
      {"wrong magic", 4, bytes({0x82, 0x5B}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    poke(row(0).path, 0, good);
    std::string patch = c.patch;
    poke(row(0).path, c.ofs, patch);
    if (c.ofs > 6) poke(row(0).path, 2, bytes({4, 0}));   // with an older version
    ASSERT_EQ(run2([] { return REG_init_reg(0); }), 0);
    uint32_t kept = c.ofs > 6 ? 6 : c.kept;
    for (uint32_t t = 0; t <= 14; ++t) {
      std::string b(tag_size(t), '\0');
      uint8_t hdr[16] = {};
      int32_t r = run2([&] { return reg_read(t, b.data(), tag_size(t), hdr); });
      if (t < kept) {
        EXPECT_EQ(r, 0) << t;
        EXPECT_EQ(b, data[t]) << t;
        EXPECT_EQ(le16(hdr + 12), t == 3 ? 321 : 0) << t;
      } else {
        EXPECT_EQ(r, ERR_NOENT) << t;
      }
    }
    std::string f = raw(row(0).path);
    EXPECT_EQ(f.size(), 1540u);
    EXPECT_EQ(le16(f.data()), 15);
    EXPECT_EQ(le16(f.data() + 2), 5);
    EXPECT_EQ(raw("/mnt/sys_nand0/reg_krnl.reg.tmp"), "<-24>");
  }
}

// A migration whose copy to ".tmp" is cut part-way leaves the store as it was: the next start
// migrates it with every record.
TEST_F(RegTest, AMigrationWhoseCopyFailsKeepsEveryRecord) {
  start_registry();
  std::map<uint32_t, std::string> data;
  for (uint32_t t = 0; t <= 14; ++t) {
    data[t] = pattern(tag_size(t), static_cast<uint8_t>(t + 7));
    ASSERT_EQ(run2([&] { return reg_write(t, data[t].data(), tag_size(t), nullptr); }), 0);
  }
  poke(row(0).path, 2, bytes({4, 0}));   // an older version: the store is migrated at its start
  const std::string old = raw(row(0).path);
  for (int32_t cut : {0, 1}) {   // the copy's truncation, its one write
    SCOPED_TRACE("copy cut after " + std::to_string(cut) + " writes");
    fil_vfs_test_cut_writes(cut);
    int32_t r = run2([] { return REG_init_reg(0); });
    fil_vfs_test_cut_writes(-1);
    EXPECT_EQ(r, ERR_IO);
    EXPECT_EQ(raw(row(0).path), old);
    EXPECT_EQ(raw("/mnt/sys_nand0/reg_krnl.reg.tmp"), "<-24>");
  }
  ASSERT_EQ(run2([] { return REG_init_reg(0); }), 0);
  EXPECT_EQ(le16(raw(row(0).path).data() + 2), 5);
  for (uint32_t t = 0; t <= 14; ++t) {
    std::string b(tag_size(t), '\0');
    EXPECT_EQ(run2([&] { return reg_read(t, b.data(), tag_size(t), nullptr); }), 0) << t;
    EXPECT_EQ(b, data[t]) << t;
  }
}

TEST_F(RegTest, AMigratedProfileStoreKeepsItsTagsThroughTheDeferredFormat) {
  start_registry();
  drain();
  uint8_t units = 0x17;
  ASSERT_EQ(run2([&] { return reg_write(3002, &units, 1, nullptr); }), 0);
  const char* path = "/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg";
  poke(path, 2, bytes({1, 0}));   // another version
  start_registry(false);
  EXPECT_EQ(*row(3).state & 0x2, 0x2);
  EXPECT_EQ(raw("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg.tmp").size(), 4804u);
  drain();
  ASSERT_TRUE(in(W2, [] { reg_finish_deferred_fmt(); }));
  uint8_t v = 0;
  EXPECT_EQ(run2([&] { return reg_read(3002, &v, 1, nullptr); }), 0);
  EXPECT_EQ(v, 0x17);
  EXPECT_EQ(run2([&] { return reg_read(3001, &v, 1, nullptr); }), 0);
  EXPECT_EQ(v, 0x1E);   // the default
  EXPECT_EQ(raw("/mnt/sys_nand0/usr/DEFAULT PROFILE/reg_prof.reg.tmp"), "<-24>");
  EXPECT_EQ(le16(raw(path).data() + 2), 0);
}

TEST_F(RegTest, MergeRefusesAForeignFile) {
  start_registry();
  EXPECT_EQ(run2([] { return REG_pvg_merge(18, row(0).path); }), ERR_INVAL);
  EXPECT_EQ(run2([] { return REG_pvg_merge(0, "/mnt/sys_nand0/none"); }), ERR_NOENT);
  EXPECT_EQ(run2([] { return REG_pvg_merge(0, row(1).path); }), ERR_INVAL);   // its first record is another tag
  EXPECT_EQ(run2([] { return REG_pvg_merge(1, row(1).path); }), 0);   // nothing set
}

// The large-tag lock in the hands of the test runner: a large record waits for it and gives up
// busy; once the runner lets go the same read gets the record.
TEST_F(RegTest, ALargeRecordReadIsBusyWhileTheTestRunnerHoldsItsLock) {
  start_registry();
  std::vector<uint8_t> rec(640, 0x5A), back(640, 0);
  ASSERT_EQ(run2([&] { return reg_write(7000, rec.data(), 640, nullptr); }), 0);
  uint32_t held = 99;
  ASSERT_TRUE(in(RUNNER, [&] { held = TSK_pvg_reserve_smphr(TSK_REG_LRG_TAG_SMPHR, -1); }));
  ASSERT_EQ(held, TSK_OK);
  // The read waits out the lock's time-out (longer than one job's bound of ticks).
  int32_t r = 99;
  g_krnl_job[W2] = [&] { r = reg_read(7000, back.data(), 640, nullptr); };
  g_krnl_busy[W2] = true;
  send(W2, TSK_EVNT_WAKE);
  for (int t = 0; t < 20000 && idle() && g_krnl_busy[W2]; ++t) step();
  ASSERT_FALSE(g_krnl_busy[W2]);
  EXPECT_EQ(r, ERR_BUSY);
  EXPECT_EQ(back, std::vector<uint8_t>(640, 0));
  ASSERT_TRUE(in(RUNNER, [&] { held = TSK_pvg_release_smphr(TSK_REG_LRG_TAG_SMPHR); }));
  ASSERT_EQ(held, TSK_OK);
  EXPECT_EQ(run2([&] { return reg_read(7000, back.data(), 640, nullptr); }), 0);
  EXPECT_EQ(back, rec);
}

// ---- the device store ----

class RegNoEepromTest : public RegTest {
 protected:
  void SetUp() override {
    with_eeprom_ = false;
    RegTest::SetUp();
  }
};

TEST_F(RegNoEepromTest, TheDeviceStoreIsNeverCreated) {
  start_registry();
  EXPECT_EQ(raw("/dev/eeprom0"), "<-24>");
  EXPECT_EQ(run2([] { return REG_init_reg(8); }), ERR_NOENT);
  uint8_t b[21] = {};
  EXPECT_EQ(run2([&] { return reg_write(8000, b, 21, nullptr); }), ERR_NOENT);
}

TEST_F(RegTest, TheDeviceStoreIsFormattedInPlaceWithoutSizeCheck) {
  start_registry();
  poke("/dev/eeprom0", 65164, std::string(372, '\0'));   // a larger device
  ASSERT_EQ(run2([] { return REG_init_reg(8); }), 0);
  std::string f = raw("/dev/eeprom0");
  EXPECT_EQ(f.size(), 65536u);
  uint8_t b[21] = {1};
  EXPECT_EQ(run2([&] { return reg_write(8000, b, 21, nullptr); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(8000, b, 21, nullptr); }), 0);
}

// ---- write counts and cross-fill ----

TEST_F(RegTest, CrossFilledWritesCountAndGoToTheIoProcessOfTheirLevel) {
  start_registry();
  drain();
  uint8_t one = 1;
  // 2008 cross-filled, level 8; 2002 not cross-filled.
  for (int i = 1; i <= 3; ++i) {
    ASSERT_EQ(run2([&] { return reg_write(2008, &one, 1, nullptr); }), 0);
    ASSERT_EQ(run2([&] { return reg_write(2002, &one, 1, nullptr); }), 0);
    uint8_t hdr[16];
    ASSERT_EQ(run2([&] { return reg_read(2008, &one, 1, hdr); }), 0);
    EXPECT_EQ(le16(hdr + 12), i);
    ASSERT_EQ(run2([&] { return reg_read(2002, &one, 1, hdr); }), 0);
    EXPECT_EQ(le16(hdr + 12), 0);
  }
  std::vector<Got> want(3, Got{28, W2, 2, 2008, 1});
  EXPECT_EQ(drain(), want);
  // Destinations by the highest write level: 2015 (1, 2), 17000 (1, 2, 4), 4000 (1, 2, 4).
  std::string big(7324, '\0');
  std::string perf(1024, '\0');
  uint8_t four[4] = {};
  ASSERT_EQ(run2([&] { return reg_write(2015, four, 4, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_write(17000, perf.data(), 1024, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_write(4000, big.data(), 7324, nullptr); }), 0);
  want = {{26, W2, 2, 2015, 4}, {27, W2, 2, 17000, 1024}, {27, W2, 2, 4000, 7324}};
  EXPECT_EQ(drain(), want);
}

TEST_F(RegTest, AWriteWithoutCrossFillKeepsTheCountAndRunsTheUpdateHook) {
  start_registry();
  drain();
  uint8_t four[4] = {1, 2, 3, 4};
  uint16_t cnt = 0xBEEF;
  ASSERT_EQ(run2([&] { return reg_write(2016 | REG_OPT_NO_XFIL, four, 4, &cnt); }), 0);
  uint8_t hdr[16];
  ASSERT_EQ(run2([&] { return reg_read(2016, four, 4, hdr); }), 0);
  EXPECT_EQ(le16(hdr + 12), 0xBEEF);
  std::vector<Got> want = {{35, W2, 1, 2016, 4}};   // the owner hears of it; no cross-fill
  EXPECT_EQ(drain(), want);
  // Written locally it is cross-filled and its owner is not told.
  ASSERT_EQ(run2([&] { return reg_write(2016, four, 4, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_read(2016, four, 4, hdr); }), 0);
  EXPECT_EQ(le16(hdr + 12), 0xBEF0);
  want = {{28, W2, 2, 2016, 4}};
  EXPECT_EQ(drain(), want);
}

TEST_F(RegTest, ChangeNotificationsGoToTheOwningTasks) {
  start_registry();
  drain();
  struct Case {
    uint32_t tag;
    std::vector<uint32_t> to;
  };
  const Case cases[] = {
      {2015, {26}}, {2101, {26}},  {2016, {35}},  {9004, {35}},  {2018, {}},    {9000, {}},    {2104, {30}},
      {3013, {38}}, {3026, {38}},  {3061, {6}},   {3100, {6}},   {3188, {6}},   {3063, {}},    {6005, {26}},
      {6281, {26}}, {9076, {39}},  {10012, {1}},  {10015, {1}},  {16000, {45}}, {16999, {45}}, {6111, {}},
      {9078, {}},   {3060, {}},    {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    ASSERT_TRUE(in(W2, [&] { reg_notify_reg_tag_updt(c.tag, 7); }));
    std::vector<Got> want;
    for (uint32_t t : c.to) want.push_back({t, W2, 1, c.tag, 7});
    EXPECT_EQ(drain(), want);
  }
}

TEST_F(RegTest, AChangedTransponderSettingIsCopiedToItsBackupWhenBackupsAreOn) {
  start_registry();
  std::string v = pattern(60, 9);
  uint16_t cnt = 5;
  std::string back(60, '\0');
  ASSERT_EQ(run2([&] { return reg_write(6093 | REG_OPT_NO_XFIL, v.data(), 60, &cnt); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(8093, back.data(), 60, nullptr); }), ERR_NOENT);
  sys_var_set_bkup_enbl(1);
  drain();
  ASSERT_EQ(run2([&] { return reg_write(6094 | REG_OPT_NO_XFIL, v.data(), 60, &cnt); }), 0);
  EXPECT_EQ(run2([&] { return reg_read(8094, back.data(), 60, nullptr); }), 0);
  EXPECT_EQ(back, v);
  std::vector<Got> msgs = drain();
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.front(), (Got{26, W2, 1, 6094, 60}));
}

TEST_F(RegTest, CrossFillRequestsAreBoundedAndSendOneMessagePerCrossFilledTag) {
  start_registry();
  drain();
  EXPECT_EQ(run2([] { return reg_xfil_tags(3000, 65); }), ERR_INVAL);
  EXPECT_EQ(run2([] { return reg_xfil_tags(3000, -1); }), ERR_INVAL);
  EXPECT_EQ(run2([] { return reg_xfil_tags(18000, 1); }), ERR_INVAL);
  EXPECT_TRUE(drain().empty());
  // 3000-3009: all cross-filled at level 8 but 3004.
  EXPECT_EQ(run2([] { return reg_xfil_tags(3000, 10); }), 0);
  std::vector<Got> want;
  for (uint32_t t = 3000; t <= 3009; ++t)
    if (t != 3004) want.push_back({28, W2, 2, t, static_cast<uint16_t>(tag_size(t))});
  EXPECT_EQ(drain(), want);
  // Past the end of the store: the tags up to it are sent, the call answers -15.
  EXPECT_EQ(run2([] { return reg_xfil_tags(3190, 10); }), ERR_INVAL);
  EXPECT_EQ(drain().size(), 4u);
  // A tag that cannot be read is not sent and its error is the answer.
  EXPECT_EQ(run2([] { return reg_xfil_tags(2008, 1); }), ERR_NOENT);
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(run2([] { return reg_xfil_tags(3000, 64); }), 0);
  EXPECT_EQ(run2([] { return reg_xfil_tags(3000, 0); }), 0);
}

// ---- cross-fill tables and tag information ----

TEST_F(RegTest, CrossFillTablesFollowEveryWrite) {
  reg_xfil_tag_info e[4];
  EXPECT_EQ(run2([&] { return reg_get_tag_hdr(e, 0, 0); }), ERR_DONT_EXISTS);   // not ready
  start_registry();
  struct Case {
    uint32_t first, last;
    int32_t want;
  };
  const Case cases[] = {{0, 0, 1},         {4000, 4003, 4},   {0, 1, ERR_INVAL},   {4003, 4000, ERR_INVAL},
                        {4098, 5000, ERR_INVAL}, {18000, 18000, ERR_INVAL}, {17063, 17063, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(run2([&] { return reg_get_tag_hdr(e, c.first, c.last); }), c.want) << c.first << "-" << c.last;
  ASSERT_EQ(run2([&] { return reg_get_tag_hdr(e, 2008, 2008); }), 1);
  EXPECT_EQ(e[0].valid, 0);
  EXPECT_EQ(e[0].tag, 2008);
  uint8_t v = 7;
  ASSERT_EQ(run2([&] { return reg_write(2008, &v, 1, nullptr); }), 0);
  ASSERT_EQ(run2([&] { return reg_get_tag_hdr(e, 2008, 2008); }), 1);
  EXPECT_EQ(e[0].valid, 1);
  EXPECT_EQ(e[0].crc, crc_register(bytes({7})));
  EXPECT_EQ(e[0].write_cnt, 1);
  EXPECT_EQ(e[0].size, 1);
  // The table of the caller's class: class 2 and 4 their own, any other class 8's.
  std::vector<reg_xfil_tag_info> t2(REG_TAG_CNT), t4(REG_TAG_CNT), t8(REG_TAG_CNT);
  int32_t n2 = 0, n4 = 0, n8 = 0;
  ASSERT_TRUE(in(W2, [&] { n2 = reg_get_xfil_tag_data(t2.data(), REG_TAG_CNT); }));
  ASSERT_TRUE(in(W4, [&] { n4 = reg_get_xfil_tag_data(t4.data(), REG_TAG_CNT); }));
  ASSERT_TRUE(in(W8, [&] { n8 = reg_get_xfil_tag_data(t8.data(), 3); }));
  EXPECT_GT(n2, 2000);   // the alert and trigger stores alone hold 2000 class-2 tags
  EXPECT_GT(n4, 1000);
  EXPECT_EQ(n8, 3);
  EXPECT_EQ(t8[0].tag, 2008);   // the first class-8 tag: none in stores 0 and 1, 2000-2007 not cross-filled
  bool found = false;
  for (int32_t i = 0; i < n8 && !found; ++i) found = t8[i].tag == 2008;
  std::vector<reg_xfil_tag_info> all8(REG_TAG_CNT);
  ASSERT_TRUE(in(W8, [&] { n8 = reg_get_xfil_tag_data(all8.data(), REG_TAG_CNT); }));
  for (int32_t i = 0; i < n8; ++i)
    if (all8[i].tag == 2008) {
      found = true;
      EXPECT_EQ(all8[i].write_cnt, 1);
    }
  EXPECT_TRUE(found);
  // Every tag has its entry.
  uint32_t missing = 0;
  ASSERT_TRUE(in(W2, [&] {
    for (uint32_t s = 0; s < REG_STORE_CNT; ++s)
      for (uint32_t t = row(s).first_tag; t <= row(s).last_tag; ++t)
        if (reg_get_tag_hdr(e, t, t) != 1 || e[0].tag != t) ++missing;
  }));
  EXPECT_EQ(missing, 0u);
}

TEST_F(RegTest, TagInformationGivesSizeAndName) {
  char name[64];
  EXPECT_EQ(reg_get_tag_info(6003, name), 1228);
  EXPECT_STREQ(name, "reg_tag_sys_cnfg_spare_13");
  EXPECT_EQ(reg_get_tag_info(5123, name), 56);
  EXPECT_STREQ(name, "reg_tag_udb_wpt_idx_0[0]");
  EXPECT_EQ(reg_get_tag_info(0, reinterpret_cast<char*>(1)), ERR_FAULT);
}

TEST_F(RegTest, SelfTestEntriesSeeTheGatedCallsRefuse) {
  start_registry();
  struct Case {
    const char* what;
    int32_t (*fn)();
    int32_t want;
  };
  const Case cases[] = {
      {"get_tag_hdr", REG_test_npu_get_tag_hdr, ERR_BUSY},
      {"get_tag_info", REG_test_npu_get_tag_info, ERR_BUSY},
      {"get_xfil_tag_data", REG_test_npu_get_xfil_tag_data, ERR_BUSY},
      {"read", REG_test_npu_read, ERR_BUSY},
      {"read_w_version", REG_test_npu_read_w_version, ERR_INVAL},   // calls reg_read itself
      {"write", REG_test_npu_write, ERR_BUSY},
      {"write_no_xfil", REG_test_npu_write_no_xfil, ERR_BUSY},
      {"xfil_tags", REG_test_npu_xfil_tags, ERR_BUSY},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run2(c.fn), c.want) << c.what;
    EXPECT_EQ(reg_state, REG_STATE_READY) << c.what;
  }
  EXPECT_EQ(REG_set_reg_state(7), 7);
  EXPECT_EQ(reg_state, 7);
}

// ---- power loss ----

// The stores of "/mnt/sys_nand0" on the flash file system of a simulated chip in a directory of
// the test's own.
class RegFlashTest : public RegTest {
 protected:
  void before_file_tree() override {
    dir_ = nand_temp_dir(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    ASSERT_FALSE(dir_.empty());
    chip_ = dir_ + "/sys_nand0";
    ASSERT_TRUE(nand_make_chip(chip_, 0xE600, {}));
    hwm_dev_reset();
    hwm_nand_sim_set_path(chip_.c_str());
    hwm_nand_register();
    ASSERT_EQ(hwm_nand_detect(), 0);
    hwm_nand_sim_seed(12345);
  }
  void TearDown() override {
    RegTest::TearDown();
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    hwm_nand_sim_close();
    hwm_nand_sim_set_path(nullptr);
    fil_jffs_set_flash(nullptr);   // the tests that follow start without the chip
    hwm_dev_reset();
    remove(chip_.c_str());
    rmdir(dir_.c_str());
  }
  // The name of the file system a path lies on.
  static std::string fs_of(const char* path) {
    fil_nameidata nd{};
    if (fil_path_lookup(path, FIL_LOOKUP_FOLLOW, &nd) != 0) return "<none>";
    std::string n = nd.dentry->inode->sb->type->name;
    fil_path_release(&nd);
    return n;
  }
  std::string dir_, chip_;
};

// A record's write cut by a power loss at any byte leaves, once the store starts again, the
// record's value from before the write or the new one, whole; the records beside it keep theirs.
// Tags of a cached store, the route and waypoint arrays, the maintenance log and the pilot
// profile (the first of its tags that takes any value, with its neighbours).
TEST_F(RegFlashTest, ARecordWriteCutByAPowerLossReadsItsLastCompletedValue) {
  start_registry();
  ASSERT_EQ(fs_of("/mnt/sys_nand0/udb_rtes.reg"), "jffs");
  auto free_value = [](uint32_t t) { return !(row(3).desc[t - 3000].flags & REG_TAG_RANGE); };
  uint32_t prof = 3001;
  while (prof < 3192 && !(free_value(prof - 1) && free_value(prof) && free_value(prof + 1))) ++prof;
  ASSERT_LT(prof, 3192u);
  for (uint32_t tag : {2020u, 4005u, 5010u, 16010u, prof}) {
    SCOPED_TRACE("tag " + std::to_string(tag));
    const uint32_t n = tag_size(tag);
    const std::string old_v = pattern(n, 1), new_v = pattern(n, 2);
    auto put = [&](uint32_t t, const std::string& v) {
      return run2([&] { return reg_write(t, v.data(), static_cast<uint32_t>(v.size()), nullptr); });
    };
    auto get = [&](uint32_t t, std::string* v) {
      v->assign(tag_size(t), '\0');
      return run2([&] { return reg_read(t, v->data(), tag_size(t), nullptr); });
    };
    // 2021 beside 2020 is the active profile's name, which every start stores again.
    const uint32_t lo = tag - 1, hi = tag == 2020 ? 2022 : tag + 1;
    const std::string below = pattern(tag_size(lo), 3), above = pattern(tag_size(hi), 4);
    ASSERT_EQ(put(lo, below), 0);
    ASSERT_EQ(put(hi, above), 0);
    ASSERT_EQ(put(tag, old_v), 0);
    // The uncut write counts the bytes that it puts.
    const uint64_t b0 = fil_vfs_test_bytes_put();
    ASSERT_EQ(put(tag, new_v), 0);
    const uint64_t total = fil_vfs_test_bytes_put() - b0;
    ASSERT_GT(total, n);

    // Cut points from the first byte to the last, some 200 of them, with the edges of the
    // writes among them: the journal entry, the record in place and the entry's end mark.
    std::set<int64_t> cuts = {1, static_cast<int64_t>(total) - 1};
    for (uint64_t c = 1; c < total; c += (total + 199) / 200) cuts.insert(static_cast<int64_t>(c));
    for (int64_t edge : {int64_t{52} + 2 * n, int64_t{68} + 3 * n})
      for (int64_t c : {edge - 1, edge, edge + 1}) cuts.insert(c);
    std::string failed;
    for (int64_t cut : cuts) {
      ASSERT_EQ(put(tag, old_v), 0);
      fil_vfs_test_cut_bytes(cut);
      put(tag, new_v);
      fil_vfs_test_cut_bytes(-1);
      start_registry();
      std::string v, b, a;
      std::string why;
      int32_t r = get(tag, &v);
      if (r != 0)
        why = "reads " + std::to_string(r);
      else if (v != old_v && v != new_v)
        why = "reads neither value";
      else if (get(lo, &b) != 0 || b != below || get(hi, &a) != 0 || a != above)
        why = "a neighbour changed";
      if (!why.empty()) failed += "cut after " + std::to_string(cut) + " of " + std::to_string(total) + ": " + why + "\n";
    }
    EXPECT_TRUE(failed.empty()) << failed;
  }
}

// The journal puts back only a record that its cut write left torn: a store file whose record
// was replaced whole after the cut (a software load from the card) keeps the replacement.
TEST_F(RegFlashTest, TheJournalLeavesARecordThatWasReplacedAfterTheCut) {
  start_registry();
  const uint32_t tag = 4005, n = tag_size(tag);
  const std::string a = pattern(n, 1), b = pattern(n, 2), c = pattern(n, 3);
  const char* path = row(4).path;
  for (bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "as the cut left it");
    ASSERT_EQ(run2([&] { return reg_write(tag, a.data(), n, nullptr); }), 0);
    // Cut 100 bytes into the record's place, after the whole journal entry.
    fil_vfs_test_cut_bytes(52 + 2 * int64_t{n} + 100);
    EXPECT_NE(run2([&] { return reg_write(tag, b.data(), n, nullptr); }), 0);
    fil_vfs_test_cut_bytes(-1);
    if (replaced) poke(path, rec_pos(tag), hdr_bytes(crc_register(c), n, tag, 0) + c);
    start_registry();
    std::string got(n, '\0');
    ASSERT_EQ(run2([&] { return reg_read(tag, got.data(), n, nullptr); }), 0);
    EXPECT_EQ(got, replaced ? c : b);
  }
}

// A store file written before the journal existed (no journal beside it) keeps every record.
TEST_F(RegFlashTest, AStoreWrittenWithoutAJournalKeepsEveryTag) {
  start_registry();
  std::map<uint32_t, std::string> data;
  for (uint32_t s : {0u, 2u, 5u, 10u, 16u}) {
    const reg_intf_store_row& r = row(s);
    for (uint32_t t = r.first_tag; t <= r.last_tag; ++t) {
      if (r.desc[r.flags & REG_STORE_ARRAY ? 0 : t - r.first_tag].flags & REG_TAG_RANGE) continue;
      const std::string v = pattern(tag_size(t), static_cast<uint8_t>(t * 7));
      // Records laid out as the writer always has: header with the CRC register, then the data.
      poke(r.path, rec_pos(t), hdr_bytes(crc_register(v), static_cast<uint32_t>(v.size()), t, 0) + v);
      data[t] = v;
    }
  }
  ASSERT_TRUE(in(W2, [] { fil_krnl_delete("/mnt/sys_nand0/reg_jrnl.reg"); }));
  start_registry();
  uint32_t bad = 0;
  for (const auto& [t, v] : data) {
    if (t == 2021) continue;   // the active profile's name, stored by the profile restore
    std::string got(v.size(), '\0');
    if (run2([&] { return reg_read(t, got.data(), static_cast<uint32_t>(got.size()), nullptr); }) != 0 || got != v)
      ++bad;
  }
  EXPECT_EQ(bad, 0u);
}

}  // namespace
