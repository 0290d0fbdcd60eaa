// Configuration product 1 "SYSTEM" on the kernel test double, served by I/O process B's
// configuration manager: the request of the SYSTEM CONFIGURATION page stores the installed-units
// mask in registry 6005 and ends DONE, and a configuration file's section "SYSTEM" turns into
// the SEND of the mask it gives over the stored one.
#include "iop_hsdb_cnfg.h"

#include <filesystem>
#include <fstream>

#include "fake_fixture.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"

namespace {

using kf::bytes;

const char* const PATH = "/mnt/card0/cnfg/system.ini";
constexpr uint8_t PROD_SYSTEM = 1;

bytes le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

class hsdb_cnfg_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    r = cnfg_mngr_rgn_get();
    ASSERT_NE(nullptr, r);
    kf::reg_set(6005, le32(0x105));
  }
  static void put(const std::string& text) {
    const std::string h = kf::host_path(PATH);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  }
  // Steps the manager until the request ends, at most 60 ticks; the state it ended in.
  uint8_t serve() {
    for (int i = 0; i < 60 && r->state != CNFG_ST_DONE && r->state != CNFG_ST_FAILED; ++i) cnfg_mngr_step();
    return r->state;
  }
  static bool retries_exceeded() {
    for (const HWM_err_rprt_type& l : kf::logs())
      if (rec_msg(l).find("EXCEEDED RETRIES") != std::string::npos) return true;
    return false;
  }
  static uint32_t u32(const bytes& b) { return b.size() == 4 ? b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24 : ~0u; }
  cnfg_mngr_rgn* r = nullptr;
};

TEST_F(hsdb_cnfg_fx, ThePagesRequestStoresTheMaskAndEndsDone) {
  // As SYSTEM CONFIGURATION sends it: action 4, side 0, unit 14, the 4-byte mask.
  const bytes mask = le32(0x2105);
  cnfg_mngr_start_rqst(4, PROD_SYSTEM, 0, 14, nullptr, mask.data(), 4);
  ASSERT_EQ(r->state, CNFG_ST_SEND);
  EXPECT_EQ(serve(), CNFG_ST_DONE);
  EXPECT_EQ(u32(kf::reg_get(6005)), 0x2105u);
  const bytes v = kf::var_get(58);
  ASSERT_GE(v.size(), 4u);
  EXPECT_EQ(u32(bytes(v.begin(), v.begin() + 4)), 0x2105u) << "the bus's view of the installed units";
  EXPECT_FALSE(retries_exceeded());
  // Back to IDLE 250 ms later.
  kf::set_ms(100000 + 250);
  cnfg_mngr_step();
  EXPECT_EQ(r->state, CNFG_ST_IDLE);
}

TEST_F(hsdb_cnfg_fx, AMaskOfAnotherSizeOrAnotherProductFails) {
  const bytes three = {1, 2, 3};
  cnfg_mngr_start_rqst(4, PROD_SYSTEM, 0, 14, nullptr, three.data(), 3);
  EXPECT_EQ(serve(), CNFG_ST_FAILED);
  EXPECT_EQ(u32(kf::reg_get(6005)), 0x105u);
  EXPECT_EQ(iop_hsdb_cnfg_send(2, 0, 14, nullptr, le32(7).data(), 4), 0);
  EXPECT_EQ(r->state, CNFG_ST_FAILED);
  EXPECT_EQ(u32(kf::reg_get(6005)), 0x105u);
}

TEST_F(hsdb_cnfg_fx, TheFilesSectionGivesTheMaskOverTheStoredOne) {
  const struct {
    const char* what;
    const char* text;
    uint32_t mask;
  } rows[] = {
      {"exclude and include over the stored 0x105", "[SYSTEM]\nlrus_exclude=256\nlrus_include=2\n", 0x7},
      {"present replaces the stored mask", "[SYSTEM]\nlrus_present=12288\nlrus_exclude=4096\n", 0x2000},
      {"include only", "[SYSTEM]\nlrus_include=8192\n", 0x2105},
  };
  for (const auto& c : rows) {
    SCOPED_TRACE(c.what);
    kf::reg_set(6005, le32(0x105));
    put(c.text);
    cnfg_mngr_start_rqst(1, PROD_SYSTEM, 0, 0, nullptr, reinterpret_cast<const uint8_t*>(PATH),
                         static_cast<uint32_t>(strlen(PATH)));
    ASSERT_EQ(r->state, CNFG_ST_LOAD);
    cnfg_mngr_step();
    ASSERT_EQ(r->state, CNFG_ST_SEND);
    EXPECT_EQ(r->prod, PROD_SYSTEM);
    EXPECT_EQ(r->cnfg_type, CNFG_CNFG_ALL);
    EXPECT_TRUE(cnfg_mngr_get_all());
    ASSERT_EQ(r->data_len, 4u);
    EXPECT_EQ(u32(bytes(r->data, r->data + 4)), c.mask);
    EXPECT_EQ(serve(), CNFG_ST_DONE);
    EXPECT_EQ(u32(kf::reg_get(6005)), c.mask);
  }
  // A file without the section's keys changes nothing.
  put("[OTHER]\nlrus_include=2\n");
  cnfg_mngr_start_rqst(1, PROD_SYSTEM, 0, 0, nullptr, reinterpret_cast<const uint8_t*>(PATH),
                       static_cast<uint32_t>(strlen(PATH)));
  EXPECT_EQ(serve(), CNFG_ST_FAILED);
  EXPECT_EQ(u32(kf::reg_get(6005)), 0x2105u);
  EXPECT_FALSE(retries_exceeded());
}

}  // namespace
