// The transponders' configuration text file and VFR code check on the kernel test double: each
// transponder's address-type key, the record's fields, and the code check against python3's
// octal parse of the four digits.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "iohub_fixture.h"
#include "iop_xpdr_cnfg.h"

namespace {

using kf::bytes;

std::string file(const std::string& text) {
  FILE* f = fopen(kf::host_path("/xpdr.ini").c_str(), "wb");
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return "/xpdr.ini";
}

class XpdrCnfg : public iohub_fx {};

TEST_F(XpdrCnfg, EachTransponderReadsItsOwnAddressTypeKey) {
  const std::string f = file(
      "[RBN_1.ADDRESS]\naddr_type=1\naddress_type=2\naddress=11259375\n"
      "[RBN_2.ADDRESS]\naddr_type=3\naddress_type=4\n"
      "[RBN_1.VFR_CODE]\nvfr_code=1200\n[RBN_1.FLIGHT_ID]\nflight_id=ORL123\nflt_id_type=2\n"
      "[RBN_1.A429_4]\nhi_speed=1\nformat=6\n[RBN_1.RS232_2]\nparity=1\n");
  struct row {
    uint32_t prod;
    uint8_t addr_type;
  };
  for (const row& t : {row{10, 1}, row{11, 4}}) {
    SCOPED_TRACE(t.prod);
    bytes rec(56, 0);
    ASSERT_TRUE(iop_xpdr_cnfg_ini_load(f.c_str(), t.prod, rec.data(), 56));
    EXPECT_EQ(t.addr_type, rec[16]);
  }
  bytes rec(56, 0);
  ASSERT_TRUE(iop_xpdr_cnfg_ini_load(f.c_str(), 10, rec.data(), 56));
  EXPECT_EQ(1200, utl_get_le16(&rec[0]));
  EXPECT_STREQ("ORL123", reinterpret_cast<const char*>(&rec[2]));
  EXPECT_EQ(2, rec[15]);
  EXPECT_EQ(11259375u, utl_get_le32(&rec[20]));
  EXPECT_EQ(0, rec[36]) << "inputs 4 to 6 have no hi_speed key";
  EXPECT_EQ(6, rec[37]);
  EXPECT_EQ(1, rec[55]);
}

TEST_F(XpdrCnfg, ALoadWithoutKeysABadValueOrAnotherProductFails) {
  bytes rec(56, 0);
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_2.VFR_CODE]\nvfr_code=1200\n").c_str(), 10, rec.data(), 56));
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.FLIGHT_ID]\nflight_id=TOOLONGID\n").c_str(), 10, rec.data(), 56))
      << "nine characters do not fit with their end";
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.VFR_CODE]\nvfr_code=1200\n").c_str(), 12, rec.data(), 56));
  EXPECT_FALSE(iop_xpdr_cnfg_ini_load(file("[RBN_1.VFR_CODE]\nvfr_code=1200\n").c_str(), 10, rec.data(), 55));
  EXPECT_EQ(2u, reports("iop_xpdr_cnfg_ini_fi", 310).size());
}

// python3 parses each code's four digits as an octal number; the check must agree for every code
// of four digits.
TEST_F(XpdrCnfg, TheCodeCheckAgreesWithAnOctalParseOfTheFourDigits) {
  FILE* p = popen("python3 -c \"\n"
                  "for c in range(10000):\n"
                  "  try:\n"
                  "    int('%04d' % c, 8); print(1)\n"
                  "  except ValueError:\n"
                  "    print(0)\"",
                  "r");
  ASSERT_NE(nullptr, p);
  std::vector<int> octal;
  int v = 0;
  while (octal.size() < 10000 && fscanf(p, "%d", &v) == 1) octal.push_back(v);
  pclose(p);
  ASSERT_EQ(10000u, octal.size());
  for (uint32_t c = 0; c < 10000; ++c) ASSERT_EQ(octal[c] == 1, iop_xpdr_cnfg_is_code(c)) << c;
  EXPECT_TRUE(iop_xpdr_cnfg_is_code(1200));
  EXPECT_FALSE(iop_xpdr_cnfg_is_code(1280));
  EXPECT_FALSE(iop_xpdr_cnfg_is_code(10000));
  EXPECT_EQ(0u, iop_xpdr_cnfg_prod_unit(10));
  EXPECT_EQ(1u, iop_xpdr_cnfg_prod_unit(11));
  EXPECT_EQ(2u, iop_xpdr_cnfg_prod_unit(12));
}

}  // namespace
