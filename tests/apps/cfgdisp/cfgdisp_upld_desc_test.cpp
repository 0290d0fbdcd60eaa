// The SYSTEM UPLOAD page's description reader and region check: upload descriptions walked into
// the title and entries with the table's limits, and region files written by Python with
// zlib.crc32 whose group and region checks pass, a flipped byte failing the region's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cfgdisp.h"
#include "cfgdisp_upld.h"
#include "cfgdisp_variants.h"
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

// A region's data checked against an expected CRC-32: the regions of the Python-made file with
// zlib's CRC of the bytes the script wrote.
TEST_F(CfgUpldDesc, ARegionsDataMatchesItsExpectedCrc) {
  ASSERT_NO_FATAL_FAILURE(make_rgn_file());
  const char* path = "/mnt/card0/sw.rgn";
  uint8_t boot[100], pfd[300];
  for (uint32_t i = 0; i < sizeof boot; ++i) boot[i] = static_cast<uint8_t>(i);
  for (uint32_t i = 0; i < sizeof pfd; ++i) pfd[i] = static_cast<uint8_t>((i * 7) & 255);
  const uint32_t crc_boot = cnfg_upld_crc32(boot, sizeof boot), crc_pfd = cnfg_upld_crc32(pfd, sizeof pfd);
  EXPECT_TRUE(fil_item_crc_ok(path, 0, 0, crc_boot));
  EXPECT_TRUE(fil_item_crc_ok(path, 0, 1, cnfg_upld_crc32(reinterpret_cast<const uint8_t*>("abc"), 3)));
  EXPECT_TRUE(fil_item_crc_ok(path, 1, 0, crc_pfd));
  EXPECT_FALSE(fil_item_crc_ok(path, 0, 0, crc_boot ^ 1));
  EXPECT_FALSE(fil_item_crc_ok(path, 1, 0, crc_boot)) << "another region's value";
  EXPECT_FALSE(fil_item_crc_ok(path, 1, 1, crc_pfd)) << "no such region";
  EXPECT_FALSE(fil_item_crc_ok("/mnt/card0/missing.rgn", 0, 0, crc_boot));
  EXPECT_FALSE(fil_item_crc_ok(nullptr, 0, 0, crc_boot));
  EXPECT_EQ(kf::open_files(), 0u);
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

// ---- the upload run, with the managers, clock and progress page as the test's own ----

struct fake_world {
  uint32_t now = 0;
  uint8_t cnfg = 0, upld = 0;
  std::vector<std::string> calls;
  uint32_t finished = 0;
  bool check_ok = true;
};

cnfg_upld_ops ops_of(fake_world* w) {
  cnfg_upld_ops o{};
  o.user = w;
  o.now_ms = [](void* u) { return static_cast<fake_world*>(u)->now; };
  o.load_file = [](void* u, uint8_t prod, const char* path) {
    static_cast<fake_world*>(u)->calls.push_back("cfg " + std::to_string(prod) + " " + path);
  };
  o.start_rgn = [](void* u, const char* path, uint32_t g, uint32_t i, uint32_t prod, uint16_t param) {
    static_cast<fake_world*>(u)->calls.push_back("rgn " + std::string(path) + " " + std::to_string(g) + "/" +
                                                 std::to_string(i) + " p" + std::to_string(prod) + " " +
                                                 std::to_string(param));
    return true;
  };
  o.rgn_check = [](void* u, const cnfg_upld_rgn* item) {
    return static_cast<fake_world*>(u)->check_ok && cnfg_upld_rgn_check(nullptr, item);
  };
  o.unit_version = [](void*, uint32_t, char* out) {
    memcpy(out, "1.01\0\0\0\0", 8);
    return true;
  };
  o.prod_name = [](void*, uint8_t prod, bool) { return prod == 4 ? "PFD 1" : "MFD 1"; };
  o.progress = [](void* u, uint8_t kind, const char* text) {
    static_cast<fake_world*>(u)->calls.push_back("prg " + std::to_string(kind) + " " + text);
  };
  o.finished = [](void* u) { ++static_cast<fake_world*>(u)->finished; };
  return o;
}

class CfgUpldRun : public CfgUpldDesc {
 protected:
  cnfg_upld_run* r = nullptr;
  fake_world w;
  cnfg_upld_ops ops{};
  void SetUp() override {
    CfgUpldDesc::SetUp();
    r = new cnfg_upld_run{};
    ops = ops_of(&w);
    strcpy(d->base, "/mnt/card0");
  }
  void TearDown() override {
    delete r;
    CfgUpldDesc::TearDown();
  }
  // Ticks of 100 ms until the run is idle again (bounded).
  void tick(uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) {
      cnfg_upld_run_tick(r, d, &ops, true, w.cnfg, w.upld);
      w.now += 100;
    }
  }
  bool called(const std::string& c) const { return std::find(w.calls.begin(), w.calls.end(), c) != w.calls.end(); }
};

TEST_F(CfgUpldRun, ItemsGoInOrderRegionsAfterTheirDelayAndTheNextAfterFifteenSeconds) {
  ASSERT_NO_FATAL_FAILURE(make_rgn_file());
  put("/mnt/card0/up.xml",
      "<upload><name>Set</name><entry><name>PFD 1</name>"
      "<region><file>sw.rgn</file><group>1</group><index>0</index><order>0</order><product>4</product>"
      "<version>1.02</version></region>"
      "<config><file>cfg/pfd.ini</file><order>1</order><product>4</product></config>"
      "<config><file>cfg/twin.ini</file><order>1</order><product>4</product></config>"   // same order
      "</entry></upload>");
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/up.xml"), 0);
  tick();   // idle: the unit's versions (1.01 differs from 1.02: the software stays selected)
  EXPECT_STREQ(d->entry[0].rgn[0].unit_version, "1.01");
  ASSERT_EQ(d->entry[0].sw_sel, 1);
  cnfg_upld_run_start(r, d);
  tick();   // selects the region
  EXPECT_EQ(r->state, uint32_t(CNFG_RUN_START));
  EXPECT_STREQ(r->summary[0], "Upload of PFD 1 PFD SW region.....");
  // The region's header gives a delay of 2 s and the parameter 7: nothing is sent before.
  const uint32_t checked = w.now;
  tick();
  while (w.now - checked <= 2000) {
    EXPECT_EQ(r->state, uint32_t(CNFG_RUN_START));
    tick();
  }
  tick();
  const std::string rgn = "rgn /mnt/card0/sw.rgn 1/0 p4 7";
  ASSERT_TRUE(called(rgn));
  EXPECT_EQ(r->state, uint32_t(CNFG_RUN_AWAIT));
  tick(3);   // the manager works
  w.upld = 6;
  tick();
  w.upld = 0;
  EXPECT_STREQ(r->summary[0], "Upload of PFD 1 PFD SW region.....COMPLETED");
  EXPECT_EQ(d->entry[0].sw_sel, 0) << "the entry's last region";
  const uint32_t done = w.now - 100;
  while (r->state == CNFG_RUN_PAUSE && w.now < done + 20000) tick();
  EXPECT_GT(w.now - done, 15000u);
  EXPECT_LE(w.now - done, 15300u);
  tick(3);
  ASSERT_TRUE(called("cfg 4 /mnt/card0/cfg/pfd.ini"));
  w.cnfg = 7;
  tick();
  w.cnfg = 0;
  for (uint32_t i = 0; i < 10 && r->state != CNFG_RUN_IDLE; ++i) tick();
  EXPECT_EQ(r->state, uint32_t(CNFG_RUN_IDLE));
  EXPECT_FALSE(called("cfg 4 /mnt/card0/cfg/twin.ini")) << "two items of one order: the first only";
  EXPECT_STREQ(r->summary[1], "Upload of PFD 1 configuration.....COMPLETED");
  EXPECT_EQ(w.finished, 1u);
  EXPECT_TRUE(called("prg 1 Upload Complete"));
  EXPECT_EQ(d->entry[0].rgn[0].result, 1);
  EXPECT_EQ(d->entry[0].cfg[0].result, 1);
  EXPECT_EQ(d->entry[0].cfg[1].result, 0);
}

TEST_F(CfgUpldRun, AFailedCheckAFailureOrACancelEndsTheRunWithItsWord) {
  ASSERT_NO_FATAL_FAILURE(make_rgn_file());
  put("/mnt/card0/up.xml",
      "<upload><entry><name>A</name><region><file>sw.rgn</file><group>1</group><index>5</index>"   // no such region
      "<product>4</product></region><config><file>c.ini</file><order>1</order><product>3</product></config>"
      "</entry></upload>");
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/up.xml"), 0);
  const struct {
    const char* what;
    const char* line;
  } cases[] = {{"crc", "Upload of PFD 1 PFD SW region.....CRC FAILED"},
               {"fail", "Upload of MFD 1 configuration.....FAILED"},
               {"cancel", "Upload of MFD 1 configuration.....CANCELED"}};
  for (const auto& c : cases) {
    cnfg_upld_run_clear_smry(r);
    w = fake_world{};
    ops = ops_of(&w);
    d->entry[0].sw_sel = c.what == std::string("crc");
    d->entry[0].cfg_sel = 1;
    cnfg_upld_run_start(r, d);
    for (uint32_t i = 0; i < 10 && r->state != CNFG_RUN_AWAIT && r->state != CNFG_RUN_IDLE; ++i) tick();
    if (c.what != std::string("crc")) {
      ASSERT_EQ(r->state, uint32_t(CNFG_RUN_AWAIT)) << c.what;
      w.cnfg = c.what == std::string("fail") ? 8 : 9;
      tick(2);
    }
    EXPECT_EQ(r->state, uint32_t(CNFG_RUN_IDLE)) << c.what;
    EXPECT_STREQ(r->summary[0], c.line);
    EXPECT_EQ(w.finished, c.what == std::string("cancel") ? 1u : 0u) << c.what;
  }
  // A manager's cancel state while no run is under way starts nothing and writes nothing.
  cnfg_upld_run_clear_smry(r);
  w.finished = 0;
  w.upld = 5;
  tick(3);
  EXPECT_EQ(r->state, uint32_t(CNFG_RUN_IDLE));
  EXPECT_STREQ(r->summary[0], "");
  EXPECT_EQ(w.finished, 0u);
  w.upld = 0;
  // A cancel before any line: "Upload.....CANCELED".
  cnfg_upld_run_clear_smry(r);
  cnfg_upld_run_start(r, d);
  w.upld = 5;
  tick(2);
  EXPECT_STREQ(r->summary[0], "Upload.....CANCELED");
  EXPECT_TRUE(called("prg 1 Upload Canceled"));
}

TEST_F(CfgUpldRun, TheEightySecondLineAndLaterOverwriteTheLast) {
  // 90 configuration items in 23 entries, each completing at once.
  std::string doc = "<upload>";
  for (int e = 0; e < 23; ++e) {
    doc += "<entry><name>E" + std::to_string(e) + "</name>";
    for (int i = 0; i < 4; ++i) doc += "<config><file>c" + std::to_string(e * 4 + i) + ".ini</file><order>" +
                                       std::to_string(i) + "</order><product>3</product></config>";
    doc += "</entry>";
  }
  put("/mnt/card0/many.xml", doc + "</upload>");
  ASSERT_EQ(cnfg_upld_read_desc(d, "/mnt/card0/many.xml"), 0);
  cnfg_upld_run_start(r, d);
  w.cnfg = 7;
  for (uint32_t i = 0; i < 2000 && !(r->state == CNFG_RUN_IDLE && r->prev != CNFG_RUN_IDLE); ++i) tick();
  EXPECT_EQ(w.finished, 1u);
  EXPECT_EQ(r->line, 81u);
  EXPECT_EQ(r->smry_cnt, 81u);
  EXPECT_STREQ(r->summary[80], "Upload of MFD 1 configuration.....COMPLETED");
  // Line 81 was written by items 82 to 92 in turn: the last one's line, then the end.
  EXPECT_STREQ(r->summary[81], "Upload of MFD 1 configuration.....COMPLETED");
  for (int32_t e = 0; e < d->entry_cnt; ++e) EXPECT_EQ(d->entry[e].cfg_sel, 0) << e;
}

}  // namespace
