// The document parser's environment in the configuration application: its pool under named
// semaphore 29 and its print callback's 500-byte scratch text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cfgdisp.h"
#include "cfgdisp_xml_env.h"
#include "fake_fixture.h"

namespace {

class CfgXmlEnv : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(CFG_TASK);
    ASSERT_GE(cfg_xml_pool_init(), 0);
  }
};

TEST_F(CfgXmlEnv, PoolCallsRunUnderSemaphore29) {
  const cdp_cnfg_xml_env_type& e = cdp_cnfg_xml_env;
  EXPECT_EQ(e.magic, 0xA7B0u);
  EXPECT_EQ(*e.pool, cfg_xml_pool());
  const size_t before = kf::smphr_reserves().size();
  void* p = e.alloc(1000);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(kf::smphr_reserves().size(), before);
  EXPECT_EQ(kf::smphr_reserves().back().n, 29u);
  EXPECT_EQ(kf::smphr_reserves().back().timeout, 50);
  EXPECT_EQ(kf::smphr_holder(29), -1) << "released after the call";
  memset(p, 0xAB, 1000);
  void* q = e.realloc(p, 4000);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(q)[999], 0xAB);
  e.free(q);
  // Held elsewhere past the time-out: the call fails and nothing is taken.
  kf::smphr_hold(29, 40);
  EXPECT_EQ(e.alloc(16), nullptr);
  kf::smphr_hold(29, -1);
  EXPECT_NE(e.alloc(16), nullptr);
}

TEST_F(CfgXmlEnv, PrintIsCutAt499Characters) {
  EXPECT_EQ(cdp_cnfg_xml_env.print("%s=%d", "depth", 12), 8);
  EXPECT_STREQ(cfg_xml_print_text(), "depth=12");
  const std::string long_text(700, 'x');
  EXPECT_EQ(cdp_cnfg_xml_env.print("%s", long_text.c_str()), 499);
  EXPECT_EQ(strlen(cfg_xml_print_text()), 499u);
  const std::string exact(500, 'y');
  EXPECT_EQ(cdp_cnfg_xml_env.print("%s", exact.c_str()), 499);
  EXPECT_EQ(strlen(cfg_xml_print_text()), 499u);
}

}  // namespace
