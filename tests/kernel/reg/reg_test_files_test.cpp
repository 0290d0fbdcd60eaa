// The REG TEST page's registry files (tools/regtest) against the real registry: each damaged
// store file, put where the page puts it, gets the answer its damage gives, and the whole files
// merge their values.
#include <fstream>
#include <sstream>

#include "reg_store_fixture.h"

using namespace regtest;

namespace {

std::string host_file(const std::string& rel) {
  std::ifstream in(std::string(REG_TEST_FILES) + "/" + rel, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr char LVL_D[] = "/mnt/sys_nand0/reg_lvl_d.reg";
constexpr char PROF[] = "/symlinks/crnt_usr/reg_prof.reg";
constexpr char RAW[] = "/dev/eeprom0";
constexpr char ERR_RPT[] = "/mnt/sys_nand0/err_rpt.dat";
constexpr char MERGE_FILE[] = "/mnt/sys_nand0/reg_test_merge.reg";

}  // namespace

class RegTestFiles : public RegTest {
 protected:
  // The file's bytes written over the path, as the page's copy puts a test file in place.
  void put(const char* path, const std::string& bytes) {
    ASSERT_TRUE(in(W2, [&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      ASSERT_GT(h, 0) << path;
      EXPECT_EQ(FIL_vfs_truncate(h, 0, 0), 0);
      EXPECT_EQ(FIL_vfs_write(h, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
      FIL_vfs_close(h);
    }));
  }
  // The call's answer with the test file in place of the store file, the store file put back after.
  int32_t with_file(const char* store_path, const char* rel, const std::function<int32_t()>& call) {
    const std::string saved = raw(store_path);
    const std::string test = host_file(rel);
    EXPECT_FALSE(test.empty()) << rel;
    put(store_path, test);
    const int32_t r = run2(call);
    put(store_path, saved);
    return r;
  }
  int32_t merge(const char* rel, uint32_t store = 6) {
    put(MERGE_FILE, host_file(rel));
    return run2([store] { return REG_pvg_merge(store, MERGE_FILE); });
  }
};

TEST_F(RegTestFiles, TheWholeFilesHaveTheirStoresSizesAndMergeTheirValues) {
  start_registry();
  const struct {
    const char* rel;
    uint32_t store;
  } whole[] = {{"root/da40.reg", 6}, {"root/sr22.reg", 6}, {"root/test_reg_prof1.reg", 3}};
  for (const auto& w : whole) EXPECT_EQ(host_file(w.rel).size(), row(w.store).file_size) << w.rel;
  EXPECT_EQ(merge("root/da40.reg"), 1);
  uint8_t ac = 0;
  ASSERT_EQ(run2([&] { return REG_read(6011, &ac, 1); }), 0);
  EXPECT_EQ(ac, 1) << "the DA40's aircraft identifier";
  EXPECT_EQ(merge("root/sr22.reg"), 1);
  ASSERT_EQ(run2([&] { return REG_read(6011, &ac, 1); }), 0);
  EXPECT_EQ(ac, 3) << "the SR22's aircraft identifier";
  EXPECT_EQ(merge("root/test_reg_prof1.reg", 3), 1);
  uint8_t units = 0;
  ASSERT_EQ(run2([&] { return REG_read(3001, &units, 1); }), 0);
  EXPECT_EQ(units, 30) << "nautical miles";
}

// The merge refuses a file that is shorter than its header, of another magic, cut inside its
// records or whose record's size word differs from the tag's size (a flag in the size bits, a
// larger size); a tag count above the store's is taken as the store's.
TEST_F(RegTestFiles, MergesOfTheDamagedFilesGiveTheirAnswers) {
  start_registry();
  const struct {
    const char* rel;
    int32_t want;
  } cases[] = {
      {"tree/sys_config/bad_file_size1.reg", ERR_INVAL},
      {"tree/sys_config/bad_tag_count_high1.reg", 0},
      {"tree/sys_config/invalid_flag_set1.reg", ERR_INVAL},
      {"tree/sys_config/size_too_large1.reg", ERR_INVAL},
      {"tree/sys_config/bad_file_size2.reg", ERR_INVAL},
      {"tree/sys_config/bad_magic_number1.reg", ERR_INVAL},
  };
  for (const auto& c : cases) EXPECT_EQ(merge(c.rel), c.want) << c.rel;
}

// A store whose file has another magic is rebuilt; another version or a lower tag count is
// migrated, keeping its records; a file of the wrong length is rebuilt. Each start answers 0 and
// leaves the store's file whole at its size.
TEST_F(RegTestFiles, StartsOverTheDamagedFilesRebuildOrMigrateTheStore) {
  start_registry();
  const struct {
    const char* path;
    uint32_t store;
    const char* rel;
  } cases[] = {
      {PROF, 3, "tree/sys_config/bad_magic_number1.reg"},
      {PROF, 3, "tree/sys_config/bad_version1.reg"},
      {PROF, 3, "tree/sys_config/bad_tag_count_low1.reg"},
      {RAW, 8, "tree/bkup_sys_config/bad_magic_number1.reg"},
      {LVL_D, 2, "tree/lvl_d/short1.reg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rel);
    const std::string saved = raw(c.path);
    put(c.path, host_file(c.rel));
    const uint32_t s = c.store;
    EXPECT_EQ(run2([s] { return REG_init_reg(s); }), 0);
    const std::string now = raw(c.path);
    EXPECT_EQ(now.size(), row(s).file_size);
    EXPECT_EQ(le16(now.data() + 4), REG_MAGIC);
    put(c.path, saved);
    EXPECT_EQ(run2([s] { return REG_init_reg(s); }), 0);
  }
}

// The error report store has no RAM image: a file cut inside the first record's header or data
// is a read that cannot complete. The level-D store's tags are read from its RAM image, so a
// damaged file in its place changes no read until the store is started again; started over the
// file, the damaged record reads as an integrity error.
TEST_F(RegTestFiles, ReadsOverTheDamagedFiles) {
  start_registry();
  uint8_t rec[640];
  EXPECT_LT(with_file(ERR_RPT, "tree/hwm_err_rprt/short1.reg", [&] { return REG_read(7000, rec, sizeof rec); }), 0);
  EXPECT_LT(with_file(ERR_RPT, "tree/hwm_err_rprt/short2.reg", [&] { return REG_read(7000, rec, sizeof rec); }), 0);
  for (const char* rel : {"tree/lvl_d/bad_tag_size1.reg", "tree/lvl_d/bad_tag_crc1.reg"}) {
    SCOPED_TRACE(rel);
    float odo = 0;
    EXPECT_EQ(with_file(LVL_D, rel, [&] { return REG_read(2044, &odo, 4); }), ERR_NOENT) << "the image's value: not set";
    const std::string saved = raw(LVL_D);
    put(LVL_D, host_file(rel));
    EXPECT_EQ(run2([] { return REG_init_reg(2); }), 0);
    EXPECT_EQ(run2([&] { return REG_read(2044, &odo, 4); }), ERR_INTEGRITY);
    put(LVL_D, saved);
    EXPECT_EQ(run2([] { return REG_init_reg(2); }), 0);
  }
}
