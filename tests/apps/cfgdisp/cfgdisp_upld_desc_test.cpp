// The SYSTEM UPLOAD page's description reader and region check: upload descriptions walked into
// the title and entries with the table's limits, and region files written by Python with
// zlib.crc32 whose group and region checks pass, a flipped byte failing the region's.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "cfgdisp.h"
#include "cfgdisp_upld.h"
#include "cfgdisp_xml_env.h"
#include "fake_fixture.h"
#include "host_files.h"

namespace {

// Region file "sw.rgn": group 0 "BOOT BLOCK" with regions of 100 and 3 bytes, group 1 "PFD SW"
// with one of 300 bytes, then a group whose header check is wrong ("BROKEN", one region).
const char RGN_PY[] = R"(
import struct, sys, zlib
def group(name, regions, good=True):
    body = struct.pack('<HH', 1830, 104) + bytes(104) + name.encode().ljust(16, b'\0') + bytes([len(regions)]) + bytes(15)
    crc = zlib.crc32(body) if good else zlib.crc32(body) ^ 1
    out = struct.pack('<I', crc) + body
    for n, (rname, data) in enumerate(regions):
        hb = bytes([0, 2]) + struct.pack('<H', 7) + rname.encode().ljust(52, b'\0') + struct.pack('<I', len(data))
        out += struct.pack('<I', zlib.crc32(hb + data)) + hb + data
    return out
f = group('BOOT BLOCK', [('boot', bytes(range(100))), ('tail', b'abc')])
f += group('PFD SW', [('pfd', bytes((i * 7) & 255 for i in range(300)))])
f += group('BROKEN', [('x', b'zz')], good=False)
open(sys.argv[1], 'wb').write(f)
)";

class CfgUpldDesc : public FakeKernelTest {
 protected:
  cnfg_upld_desc* d = nullptr;
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(CFG_TASK);
    ASSERT_GE(cfg_xml_pool_init(), 0);
    d = new cnfg_upld_desc{};
    std::filesystem::create_directories(kf::host_path("/mnt/card0"));
  }
  void TearDown() override {
    cnfg_upld_desc_close(d);
    delete d;
    FakeKernelTest::TearDown();
  }
  static void put(const char* path, const std::string& text) {
    std::ofstream(kf::host_path(path), std::ios::binary) << text;
  }
  static void make_rgn_file() {
    std::string out;
    ASSERT_EQ(host_cmd("python3 -c " + sh_quote(RGN_PY) + " " + sh_quote(kf::host_path("/mnt/card0/sw.rgn")), &out), 0)
        << out;
  }
};

TEST_F(CfgUpldDesc, ADescriptionGivesTheTitleEntriesAndItems) {
  ASSERT_NO_FATAL_FAILURE(make_rgn_file());
  put("/mnt/card0/upload.xml",
      "<?xml version='1.0'?>\n<upload><name> Demo upload </name>\n"
      " <entry><name>PFD 1</name>\n"
      "  <region><file>sw.rgn</file><group>1</group><index>0</index><version>1.02</version>"
      "<order>2</order><product>4</product></region>\n"
      "  <config><file>cfg/pfd.ini</file><order>1</order><product>4</product></config>\n"
      "  <order>9</order><product>9</product>\n"   // directly under the entry: ignored
      " </entry>\n"
      " <entry><name>MFD</name><config><product>3</product></config></entry>\n"   // no file: not loaded
      "</upload>\n");
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/upload.xml"), 0);
  EXPECT_STREQ(d->title, "Demo upload");
  ASSERT_EQ(d->entry_cnt, 2);
  const cnfg_upld_entry& e = d->entry[0];
  EXPECT_STREQ(e.name, "PFD 1");
  EXPECT_EQ(e.rgn_cnt, 1);
  EXPECT_EQ(e.sw_sel, 1);
  EXPECT_STREQ(e.rgn[0].file, "sw.rgn");
  EXPECT_EQ(e.rgn[0].group, 1);
  EXPECT_EQ(e.rgn[0].index, 0);
  EXPECT_STREQ(e.rgn[0].version, "1.02");
  EXPECT_EQ(e.rgn[0].order, 2);
  EXPECT_EQ(e.rgn[0].product, 4);
  EXPECT_STREQ(e.rgn[0].group_name, "PFD SW");
  EXPECT_EQ(e.cfg_cnt, 1);
  EXPECT_EQ(e.cfg_sel, 1);
  EXPECT_STREQ(e.cfg[0].file, "cfg/pfd.ini");
  EXPECT_EQ(e.cfg[0].order, 1);
  EXPECT_EQ(e.cfg[0].product, 4);
  EXPECT_STREQ(d->entry[1].name, "MFD");
  EXPECT_EQ(d->entry[1].cfg_cnt, 0);
  EXPECT_EQ(d->entry[1].cfg_sel, 0);
}

TEST_F(CfgUpldDesc, WhatTheTableCannotHoldOrNamesOutsideTheCardIsIgnored) {
  std::string doc = "<upload><region><file>early.rgn</file></region>";   // before any entry
  for (int i = 0; i < 66; ++i) doc += "<entry><name>E" + std::to_string(i) + "</name></entry>";
  doc += "</upload>";
  put("/mnt/card0/many.xml", doc);
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/many.xml"), 0);
  EXPECT_EQ(d->entry_cnt, 64);
  EXPECT_STREQ(d->entry[63].name, "E63");
  EXPECT_EQ(d->entry[0].rgn_cnt, 0);
  std::string five = "<upload><entry>";
  for (int i = 0; i < 5; ++i) five += "<config><file>c" + std::to_string(i) + ".ini</file></config>";
  five += "<region><file>../up.rgn</file></region><region><file>/mnt/card0/abs.rgn</file></region>";
  five += "<region><file>" + std::string(64, 'f') + "</file></region></entry></upload>";
  put("/mnt/card0/five.xml", five);
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/five.xml"), 0);
  EXPECT_EQ(d->entry[0].cfg_cnt, 4);
  EXPECT_STREQ(d->entry[0].cfg[3].file, "c3.ini");
  EXPECT_EQ(d->entry[0].rgn_cnt, 0) << "names that leave the card's folder or do not fit are refused";
  EXPECT_LT(cnfg_upld_read_desc(d, "/mnt/card0/none.xml"), 0);
}

TEST_F(CfgUpldDesc, RegionFilesWrittenWithZlibPassTheirChecksAndAFlippedBytFailsIt) {
  ASSERT_NO_FATAL_FAILURE(make_rgn_file());
  // The group with the wrong header check is skipped.
  ASSERT_EQ(cnfg_upld_read_groups(d, "sw.rgn"), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(d->grp[0].hdr + 112), "BOOT BLOCK");
  cnfg_upld_rgn item{};
  strcpy(item.file, "sw.rgn");
  const struct {
    uint8_t group, index;
    bool pass;
  } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, true}, {1, 1, false}, {5, 0, false}};
  for (const auto& c : cases) {
    item.group = c.group;
    item.index = c.index;
    EXPECT_EQ(cnfg_upld_rgn_check(d, &item), c.pass) << int(c.group) << "/" << int(c.index);
  }
  // One data byte of group 1's region flipped: its check fails, the others still pass.
  std::fstream f(kf::host_path("/mnt/card0/sw.rgn"), std::ios::in | std::ios::out | std::ios::binary);
  const std::streamoff at = 144 + 64 + 100 + 64 + 3 + 144 + 64 + 150;
  f.seekg(at);
  char b = 0;
  f.read(&b, 1);
  b = static_cast<char>(b ^ 0x10);
  f.seekp(at);
  f.write(&b, 1);
  f.close();
  item.group = 1;
  item.index = 0;
  EXPECT_FALSE(cnfg_upld_rgn_check(d, &item));
  item.group = 0;
  EXPECT_TRUE(cnfg_upld_rgn_check(d, &item));
  strcpy(item.file, "missing.rgn");
  EXPECT_FALSE(cnfg_upld_rgn_check(d, &item));
  // The CRC-32 is zlib's.
  EXPECT_EQ(cnfg_upld_crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
}

}  // namespace
