// A booted kernel with the registry and the alert database started, the host's settings and
// data files as the test sets them, the feature set's chart item, and files written through
// the file calls of a task. Region and register calls run in the registry fixture's tasks.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "hwm_krnl.h"
#include "krnl_stand_in.h"
#include "reg_store_fixture.h"
#include "sim_fake_intf.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "utl_crc.h"

namespace hwtest {

// Host requests (by number) and data files (by index) the fake host answers.
inline uint32_t g_rqst[64];
inline std::vector<std::string> g_host_file(10);
inline bool g_host_has[10];
inline uint8_t g_charts_ftr;
// The feature set as these tests give it, in place of the kernel's (see krnl_stand_in.h).
inline std::atomic<bool> g_ftr_stand_in;
// The host's answers from g_rqst.
uint32_t host_rqst(uint32_t rqst);

// Bytes followed by the little-endian CRC-32 register of them: a file whose register ends at 0.
inline std::string with_crc(const std::string& data) {
  uint32_t c = utl_crc32_calc(data.data(), static_cast<uint32_t>(data.size()), 0xFFFFFFFFu);
  std::string s = data;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(c >> (8 * i)));
  return s;
}
inline std::string pattern(uint32_t n, uint8_t seed) {
  std::string s(n, '\0');
  for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
  return s;
}

}  // namespace hwtest

class HwTest : public RegTest {
 protected:
  void SetUp() override {
    using namespace hwtest;
    memset(g_rqst, 0, sizeof g_rqst);
    g_rqst[SIM_RQST_CARD0_IN] = 1;
    g_rqst[SIM_RQST_CARD1_IN] = 1;
    for (auto& f : g_host_file) f.clear();
    for (bool& h : g_host_has) h = false;
    g_charts_ftr = 0;
    sim_fake_rqst_set(host_rqst);
    RegTest::SetUp();
    start_registry();
    run([] { sys_alrt_init(); });
    hwm_set_unit_model(0);
    hwm_rgn_reset();
    // The configuration module's device is 64 KB; its identification block ends it.
    if (with_eeprom_) {
      run([] {
        int32_t h = FIL_vfs_open("/dev/eeprom0", FIL_O_READ | FIL_O_WRITE, 0);
        ASSERT_GT(h, 0);
        int32_t size = FIL_vfs_size(h);
        if (size < 0x10000) {
          ASSERT_EQ(fil_vfs_fill(h, static_cast<uint64_t>(size), 0, 0x10000 - size), 0);
        }
        FIL_vfs_close(h);
      });
    }
    for (const char* d : {"/mnt/card0", "/mnt/card1", "/mnt/card0/charts", "/mnt/card1/charts"})
      run([d] { FIL_vfs_mkdir(d, 0x755); });
  }
  void run(std::function<void()> f) { EXPECT_TRUE(in(regtest::W2, std::move(f))); }
  template <typename F>
  auto call(F f) {
    decltype(f()) r{};
    EXPECT_TRUE(in(regtest::W2, [&] { r = f(); }));
    return r;
  }
  // Writes a whole file through the file calls (created or replaced).
  void put(const char* path, const std::string& bytes) {
    run([&] {
      FIL_vfs_delete(path);
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      ASSERT_GT(h, 0) << path;
      if (!bytes.empty()) {
        ASSERT_EQ(FIL_vfs_write(h, bytes.data(), static_cast<uint32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
      }
      FIL_vfs_close(h);
    });
  }
  // The first (verbose) open pass over a tree without databases, so that later passes
  // open what the tests write without stopping at the console prompt.
  void quiet_first_pass() { run([] { hwm_rgn_open_all(); }); }
  void open_pass() { run([] { hwm_rgn_open_all(); }); }
  void chk_step() { run([] { hwm_rgn_chk_step(); }); }
  uint16_t read_rgn(uint32_t rgn, uint32_t ofst, uint32_t len, std::string* out = nullptr) {
    std::string b(len, '\0');
    uint16_t r = call([&] { return HWM_pvg_read_rgn(rgn, ofst, len, b.data()); });
    if (out) *out = b;
    return r;
  }
  // The alert of an id with its description, or "" when it is not raised.
  std::string alert_desc(uint16_t id) {
    return call([&] {
      SYS_alrt_hdr_type h{};
      SYS_alrt_qry_type q{};
      if (!SYS_pvg_alrt_get_hdr(&h, id) || !SYS_pvg_alrt_id_is_set(&h, &q)) return std::string();
      return std::string(q.hdr.desc_txt, strnlen(q.hdr.desc_txt, sizeof q.hdr.desc_txt));
    });
  }
  int alerts_of(uint16_t id) {
    const SYS_alrt_database_type* db = sys_alrt_db();
    int n = 0;
    for (uint32_t i = 0; i < SYS_ALRT_ACTV_MAX; ++i)
      if ((db->idx[i].state & SYS_ALRT_USED_FLG) && db->idx[i].id == id) ++n;
    return n;
  }
  void TearDown() override {
    RegTest::TearDown();
    sim_fake_rqst_set(nullptr);
  }
  krnl_stand_in ftr_{hwtest::g_ftr_stand_in};
};
