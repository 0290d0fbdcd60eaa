// The crossfill screen and the runs that move a system file aside, on the kernel test double:
// SKEY1 crossfills item 0 to I/O processes B, C and D (none for no flag), each within 30 ms, and
// takes the RAM registry file away for its pause only; a file goes aside only as a checked copy,
// never over a ".bak" that is there already, and a ".bak" left by a cut-off run goes back when the
// page opens. The configuration screen's load runs keep the system configuration file away the
// same way.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "iop_test_fixture.h"

namespace {

using iop_test_t::drawn;
using iop_test_t::IopTestPage;

bool host_exists(const std::string& path) {
  struct stat s;
  return stat(kf::host_path(path.c_str()).c_str(), &s) == 0;
}

std::string host_read(const std::string& path) {
  std::ifstream f(kf::host_path(path.c_str()), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void host_write(const std::string& path, const std::string& bytes) {
  const std::string p = kf::host_path(path.c_str());
  std::filesystem::create_directories(p.substr(0, p.rfind('/')));
  std::ofstream(p, std::ios::binary) << bytes;
}

// What a pause saw of the moved file: whether it and its ".bak" were there, and the ".bak"'s bytes.
struct seen_at_pause {
  uint32_t ms;
  bool file, bak;
  std::string bak_bytes;
};
std::string g_watched;
std::vector<seen_at_pause> g_seen;
void watch_pause(uint32_t ms) {
  g_seen.push_back({ms, host_exists(g_watched), host_exists(g_watched + ".bak"),
                    host_exists(g_watched + ".bak") ? host_read(g_watched + ".bak") : std::string()});
}

class IopTestFiles : public IopTestPage {
 protected:
  void SetUp() override {
    IopTestPage::SetUp();
    g_seen.clear();
  }
  // Watches the file at every pause.
  static void watch(const std::string& path) {
    g_watched = path;
    kf::on_suspend(watch_pause);
  }
};

// The crossfill messages sent: {to, item, value, time-out}.
struct xfil_msg {
  uint32_t to, item, value;
  int32_t timeout;
  bool operator==(const xfil_msg& o) const {
    return to == o.to && item == o.item && value == o.value && timeout == o.timeout;
  }
};
std::vector<xfil_msg> xfil_msgs() {
  std::vector<xfil_msg> v;
  for (const kf::sent& s : kf::sends())
    if (s.kind == kf::sent::MSG_EX && s.op() == 2 && s.data.size() == 12)
      v.push_back({s.to, s.u32(4), static_cast<uint32_t>(s.data[8] | s.data[9] << 8), s.timeout});
  return v;
}

TEST_F(IopTestFiles, CrossfillRunSendsToEachProcessOfItsFlagsAndCountsOnlySkey1) {
  open_page();
  show(17);
  ASSERT_EQ(drawn().size(), 5u);
  const char* const lines[] = {"SKEY1 - Test iop_xfil_reg_data() run count=0", "SKEY2 - Lock Crossfill Semaphore",
                               "SKEY3 - REG_TAG_V1_REF = 5467.0", "SKEY1 - Test iop_xfil_reg_data() run count=0"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn()[i + 1].text, lines[i]);
    EXPECT_EQ(drawn()[i + 1].x, 120);
    EXPECT_EQ(drawn()[i + 1].y, 120 + 20 * static_cast<int16_t>(i));
  }
  kf::clear_sends();
  key(IOP_KEY_SKEY1);
  EXPECT_EQ(xfil_msgs(), (std::vector<xfil_msg>{{26, 0, 0, 30}, {27, 0, 0, 30}, {28, 0, 0, 30}}));
  EXPECT_EQ(state()->xfil_runs, 1);
  EXPECT_EQ(drawn()[1].text, "SKEY1 - Test iop_xfil_reg_data() run count=1");
  EXPECT_EQ(drawn()[4].text, "SKEY1 - Test iop_xfil_reg_data() run count=1");
  kf::clear_sends();
  key(IOP_KEY_SKEY1 + 1);
  key(IOP_KEY_SKEY1 + 2);
  EXPECT_TRUE(xfil_msgs().empty());
  EXPECT_EQ(state()->xfil_runs, 1) << "SKEY2 and SKEY3 have no action";
  // A new opening counts from 0 again.
  inner(1);
  inner(-1);
  EXPECT_EQ(state()->xfil_runs, 0);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IopTestFiles, CrossfillThatCannotBeSentIsReportedAsNotActive) {
  open_page();
  show(17);
  const size_t logged = kf::logs().size();
  kf::inject_send(TSK_INVALID, 3);
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(kf::logs().size(), logged + 3);
  for (size_t i = logged; i < kf::logs().size(); ++i) EXPECT_STREQ(kf::logs()[i].msg, "notactive");
  EXPECT_EQ(state()->xfil_runs, 1);
  EXPECT_TRUE(kf::kills().empty()) << "a failed crossfill is not fatal";
}

TEST_F(IopTestFiles, RamRegistryIsAwayOnlyForTheCrossfillPause) {
  const std::string reg(2000, '\x5A');
  host_write(IOP_TEST_REG_RAM, reg + "end");
  open_page();
  show(17);
  watch(IOP_TEST_REG_RAM);
  const uint32_t from = kf::ms();
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].ms, 1000u);
  EXPECT_FALSE(g_seen[0].file) << "away during the pause";
  EXPECT_TRUE(g_seen[0].bak);
  EXPECT_EQ(g_seen[0].bak_bytes, reg + "end");
  EXPECT_EQ(kf::ms() - from, 1000u);
  EXPECT_EQ(host_read(IOP_TEST_REG_RAM), reg + "end");
  EXPECT_FALSE(host_exists(std::string(IOP_TEST_REG_RAM) + ".bak"));
  EXPECT_FALSE(host_exists(std::string(IOP_TEST_REG_RAM) + ".bak.tmp"));
}

TEST_F(IopTestFiles, FileStaysWhereItIsWhenABakIsThereAlready) {
  host_write(IOP_TEST_REG_RAM, "current");
  open_page();
  show(17);
  host_write(std::string(IOP_TEST_REG_RAM) + ".bak", "older");   // left by something else meanwhile
  watch(IOP_TEST_REG_RAM);
  key(IOP_KEY_SKEY1);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_TRUE(g_seen[0].file) << "not moved over the older copy";
  EXPECT_EQ(g_seen[0].bak_bytes, "older");
  EXPECT_EQ(host_read(IOP_TEST_REG_RAM), "current");
  EXPECT_EQ(host_read(std::string(IOP_TEST_REG_RAM) + ".bak"), "older");
  EXPECT_EQ(state()->xfil_runs, 1);
}

// A run cut off in its pause (a fatal report) leaves the ".bak" and no file: the next opening
// puts every such file back.
TEST_F(IopTestFiles, OpeningPutsBackEveryFileARunLeftAside) {
  const char* const moved[] = {IOP_TEST_REG_RAM, IOP_TEST_REG_SYS};
  for (const char* f : moved) host_write(std::string(f) + ".bak", std::string("saved ") + f);
  host_write(IOP_TEST_REG_SYS, "half-made");   // a file that came back meanwhile is replaced
  open_page();
  for (const char* f : moved) {
    EXPECT_EQ(host_read(f), std::string("saved ") + f);
    EXPECT_FALSE(host_exists(std::string(f) + ".bak")) << f;
  }
}

TEST_F(IopTestFiles, LoadRunsKeepTheSystemConfigurationAwayForTheirPause) {
  using iop_test_t::mngr_rqst;
  const struct {
    uint16_t skey;
    uint8_t product;
    size_t reports;
  } runs[] = {{1, 0, 0}, {6, 12, 3}, {12, 8, 0}};
  host_write(IOP_TEST_REG_SYS, "system configuration");
  open_page();
  show(6);
  watch(IOP_TEST_REG_SYS);
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << "SKEY" << r.skey);
    g_seen.clear();
    kf::clear_sends();
    const size_t logged = kf::logs().size();
    key(static_cast<uint16_t>(IOP_KEY_SKEY1 + r.skey - 1));
    const uint32_t path_len = static_cast<uint32_t>(strlen(IOP_TEST_UNIT_CNFG));
    EXPECT_EQ(iop_test_t::mngr_rqsts(), (std::vector<mngr_rqst>{{1, r.product, 0, 11, 0, path_len}}));
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].ms, 2000u);
    EXPECT_FALSE(g_seen[0].file);
    EXPECT_EQ(g_seen[0].bak_bytes, "system configuration");
    EXPECT_EQ(host_read(IOP_TEST_REG_SYS), "system configuration");
    EXPECT_FALSE(host_exists(std::string(IOP_TEST_REG_SYS) + ".bak"));
    // SKEY6's engine/airframe unit calls past their ranges each report once.
    EXPECT_EQ(kf::logs().size(), logged + r.reports);
    EXPECT_EQ(cnfg_test_step, r.skey);
    EXPECT_EQ(drawn().back().text, "SKEY" + std::to_string(r.skey) + " Test returned.");
  }
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
