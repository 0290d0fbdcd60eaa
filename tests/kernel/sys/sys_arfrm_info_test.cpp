// Airframe information files: the text written to each card, the rewrite only when the file
// differs (cut to the text's length), and the card that opts out.
#include <cstdlib>
#include <cstring>

#include "sys_arfrm_info.h"
#include "host_files.h"
#include "sys_ftr_fixture.h"

class ArfrmInfoTest : public FtrTest {
 protected:
  void SetUp() override {
    FtrTest::SetUp();
    mkdir("/mnt/card0");
    mkdir("/mnt/card1");
    put_text(6207, "Orbis <SR-22> & Co", 40);
    put_text(6194, "190-01234-56", 22);
    uint8_t id[8] = {0x78, 0x56, 0x34, 0x12, 0x0A, 0, 0, 0};
    ASSERT_EQ(call([&] { return REG_write(6103, id, sizeof id); }), 0);
    static uint8_t man[744];
    memset(man, 0, sizeof man);
    memcpy(man, "006-B1234-00", 12);
    memcpy(man + 16, "2.05", 4);
    ASSERT_EQ(call([&] { return REG_write(6120, man, sizeof man); }), 0);
  }
  void put_text(uint32_t tag, const char* s, uint32_t size) {
    char buf[64] = {};
    strncpy(buf, s, sizeof buf - 1);
    ASSERT_EQ(call([&] { return REG_write(tag, buf, size); }), 0) << tag;
  }
  void poke_new(const char* path) {
    ASSERT_EQ(call([&] {
      int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE | FIL_O_CREAT, 0x777);
      if (h >= 0) FIL_vfs_close(h);
      return h < 0 ? h : 0;
    }), 0);
  }
  void write_info() { run([] { sys_arfrm_info_write(); }); }
  uint32_t mtime(const char* path) {
    return call([&] {
      fil_stat st{};
      int32_t h = FIL_vfs_open(path, FIL_O_READ, 0);
      if (h < 0) return 0u;
      FIL_vfs_fstat(h, &st);
      FIL_vfs_close(h);
      return st.mtime;
    });
  }
  static std::string expected() {
    return "<airframe_info   info_version=\"1.00\">\r\n"
           "    <airframe_name>Orbis &lt;SR-22&gt; &amp; Co</airframe_name>\r\n"
           "    <unit_software_part_number>417-K4853-6A</unit_software_part_number>\r\n"
           "    <unit_software_version>8.20au</unit_software_version>\r\n"
           "    <cockpit_reference_guide_pn>190-01234-56</cockpit_reference_guide_pn>\r\n"
           "    <system_id>A12345678</system_id>\r\n"
           "    <this_cards_serial_number>0x00000000</this_cards_serial_number>\r\n"
           "    <manifest>\r\n"
           "       <system_software_part_number>006-B1234-00</system_software_part_number>\r\n"
           "       <system_software_version>2.05</system_software_version>\r\n"
           "    </manifest>\r\n"
           "</airframe_info>";
  }
};

TEST_F(ArfrmInfoTest, BothCardsGetTheAirframeText) {
  write_info();
  EXPECT_EQ(raw("/mnt/card0/airframe_info.xml"), expected());
  EXPECT_EQ(raw("/mnt/card1/airframe_info.xml"), expected());
}

TEST_F(ArfrmInfoTest, AnUnchangedFileIsNotRewrittenAndADifferentOneIsReplacedAndCut) {
  write_info();
  uint32_t first = mtime("/mnt/card0/airframe_info.xml");
  step(2100);
  write_info();
  EXPECT_EQ(mtime("/mnt/card0/airframe_info.xml"), first);

  poke("/mnt/card0/airframe_info.xml", 20, "X");
  ASSERT_GT(mtime("/mnt/card0/airframe_info.xml"), first) << "the file clock moved on";
  std::string longer = expected() + std::string(2000, 'z');
  poke("/mnt/card1/airframe_info.xml", 0, longer);
  write_info();
  EXPECT_EQ(raw("/mnt/card0/airframe_info.xml"), expected());
  EXPECT_EQ(raw("/mnt/card1/airframe_info.xml"), expected()) << "a longer file is cut to the text";
}

TEST_F(ArfrmInfoTest, ACardAskingForNoFileGetsNone) {
  poke_new("/mnt/card1/dont_gen_airframe_info");
  write_info();
  EXPECT_EQ(raw("/mnt/card0/airframe_info.xml"), expected());
  EXPECT_EQ(raw("/mnt/card1/airframe_info.xml").substr(0, 2), "<-") << "no file on card 1";
}

TEST_F(ArfrmInfoTest, AMissingCardIsSkippedAndAZeroSystemIdKeepsItsDigits) {
  run([] { FIL_vfs_rmdir("/mnt/card0"); });
  uint8_t bad[8] = {};
  ASSERT_EQ(call([&] { return REG_write(6103, bad, sizeof bad); }), 0);
  write_info();
  EXPECT_EQ(raw("/mnt/card0/airframe_info.xml").substr(0, 2), "<-");
  std::string t = raw("/mnt/card1/airframe_info.xml");
  EXPECT_NE(t.find("<system_id>000000000</system_id>"), std::string::npos) << t;
}

// xmllint reads the file back: well-formed, with every field text as it was stored (code page
// 1252 turned into its characters) and both words of the system identifier in full.
TEST_F(ArfrmInfoTest, XmllintAcceptsTheFileAndReadsTheFieldsBack) {
  if (!have_tool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  put_text(6207, "Caf\xE9 \x80 <1> & \"2\"\x01", 40);
  put_text(6194, "P/N \x99 'x'", 22);
  uint8_t id[8] = {0x78, 0x56, 0x34, 0x12, 0x98, 0xBA, 0xDC, 0xFE};
  ASSERT_EQ(call([&] { return REG_write(6103, id, sizeof id); }), 0);
  static uint8_t man[744];
  memset(man, 0, sizeof man);
  memcpy(man, "006-B<9>", 8);
  memcpy(man + 16, "2.0&", 4);
  ASSERT_EQ(call([&] { return REG_write(6120, man, sizeof man); }), 0);
  write_info();
  char dir[] = "/tmp/orl_arfrm_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/airframe_info.xml";
  host_write(file, raw("/mnt/card0/airframe_info.xml"));
  EXPECT_EQ(system(("xmllint --noout " + file).c_str()), 0);
  auto field = [&](const char* path) {
    std::string out = std::string(dir) + "/field.txt";
    std::string cmd = std::string("xmllint --xpath 'string(/airframe_info/") + path + ")' " + file + " > " + out;
    EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    std::string v = host_read(out);
    if (!v.empty() && v.back() == '\n') v.pop_back();   // the line end xmllint adds
    return v;
  };
  EXPECT_EQ(field("airframe_name"), "Caf\xC3\xA9 \xE2\x82\xAC <1> & \"2\"?");
  EXPECT_EQ(field("cockpit_reference_guide_pn"), "P/N \xE2\x84\xA2 'x'");
  EXPECT_EQ(field("system_id"), "FEDCBA9812345678");
  EXPECT_EQ(field("this_cards_serial_number"), "0x00000000");
  EXPECT_EQ(field("manifest/system_software_part_number"), "006-B<9>");
  EXPECT_EQ(field("manifest/system_software_version"), "2.0&");
  system((std::string("rm -rf ") + dir).c_str());
}
