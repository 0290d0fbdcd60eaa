// The port format, label, analog and contents tables: codes found by key whatever their row, an
// unknown code giving "UNKNOWN" with its report, labels at the ends of their tables, and the
// "CONTENTS" section of generated .ini files read as crudini reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cfgdisp.h"
#include "cfgdisp_tbls.h"
#include "fake_fixture.h"
#include "host_files.h"
#include "res_bank.h"

namespace {

// The text is copied into a std::string so that EXPECT_EQ compares characters, not addresses.
std::string txt(uint16_t id) { return TXT_get_string(id); }

class CfgTbls : public FakeKernelTest {
 protected:
  // The base class sets up first, so that the caller set here is the one in force when a test body
  // starts.
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(CFG_TASK);
  }
};

// Each format table is searched by code, and the rows need not stand in code order or without
// gaps. The cases therefore check the text that a code leads to, not the row it was found in.
TEST_F(CfgTbls, FormatCodesAreFoundByKeyAndAnUnknownOneIsReported) {
  const struct {
    uint16_t (*fn)(uint8_t);
    uint8_t code;
    const char* text;
  } cases[] = {
      {iop_frmt_txt_5, 9, "PXO DEBUG"},   {iop_frmt_txt_5, 15, "HUX900 #2"}, {iop_frmt_txt_5, 22, "XUF12 ALT ENCODER"},
      {iop_frmt_txt_1, 4, "PYB50 #2"},    {iop_frmt_txt_2, 7, "KVR DIAGNOSTICS"}, {iop_frmt_txt_3, 28, "OUT ADAS"},
      {iop_frmt_txt_4, 3, "VIBRO-METER FUEL PROBE"}, {iop_frmt_txt_6, 7, "S-TEC\xAE 55"}, {iop_frmt_txt_7, 17, "OFF"},
      {iop_frmt_txt_8, 2, "FLAP BUS 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(txt(c.fn(c.code)), c.text) << int(c.code);
  // Code 9 stands in row 7, so a look-up that used the code as the row number would fail here.
  EXPECT_EQ(iop_frmt_idx_5(9), 7u);
  // The log has to be empty at this point: the two reports counted below then belong to the two
  // look-ups of code 99, one for the text and one for the index.
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(txt(iop_frmt_txt_2(99)), "UNKNOWN");
  EXPECT_EQ(iop_frmt_idx_2(99), 8u);
  ASSERT_EQ(kf::logs().size(), 2u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 1133u);
  EXPECT_EQ(std::string(kf::logs()[0].file_name), "iop_frmt_intf_tbl");
  // Every table ends in "UNKNOWN", and each of its codes finds a row whose text is that code's.
  for (uint32_t n = 1; n <= 8; ++n) {
    const uint32_t rows = iop_frmt_tbl_rows(n);
    // An ASSERT, because rows - 1 is used as a row number next and would wrap round for an empty
    // table.
    ASSERT_GT(rows, 4u) << n;
    uint16_t last = 0;
    ASSERT_TRUE(iop_frmt_tbl_row(n, rows - 1, nullptr, &last));
    EXPECT_EQ(txt(last), "UNKNOWN") << n;
    // The bound r + 1 < rows leaves out the closing "UNKNOWN" row: a table of 9 rows is checked
    // from row 0 to row 7.
    for (uint32_t r = 0; r + 1 < rows; ++r) {
      uint8_t code = 0;
      uint16_t id = 0;
      ASSERT_TRUE(iop_frmt_tbl_row(n, r, &code, &id));
      // A text that opens with '[' counts as a missing one here.
      EXPECT_NE(txt(id).front(), '[') << "table " << n << " row " << r << " has its text";
    }
  }
}

// Keys count from 0 and labels from 1, so key 12 of the PXO inputs reads "IN 13". The "A" labels
// start their own count further on: at key 17 for the PXO inputs, so key 40 is 40 - 17 + 1 = 24,
// "IN 24A", and at key 24 for the QUN inputs, so key 44 is "IN 21A".
TEST_F(CfgTbls, LabelsAndAnalogTextsAtTheEndsOfTheirTables) {
  const struct {
    uint16_t (*fn)(uint32_t);
    uint32_t key;
    const char* text;
  } cases[] = {
      {iohub_cnfg_lbl_chnl2, 1, "CHNL 2"},      {iohub_cnfg_lbl_pxo_in, 0, "IN* 1"},
      {iohub_cnfg_lbl_pxo_in, 12, "IN 13"},     {iohub_cnfg_lbl_pxo_in, 17, "IN* 1A"},
      {iohub_cnfg_lbl_pxo_in, 40, "IN 24A"},    {iohub_cnfg_lbl_pxo_out, 22, "ANNUN* 1A"},
      {iohub_cnfg_lbl_pxo_out, 41, "SUPRFLG 4A"}, {iohub_cnfg_lbl_chnl5, 4, "CHNL 5"},
      {iohub_cnfg_lbl_qun_in, 24, "IN 1A"},     {iohub_cnfg_lbl_qun_in, 44, "IN 21A"},
      {iohub_cnfg_lbl_chnl16, 15, "CHNL 16"},   {iop_anlg_txt_in, 9, "ROLL XYZ"},
      {iop_anlg_txt_adf, 3, "ADF2"},            {iop_anlg_txt_out, 10, "YAW RATE"},
  };
  for (const auto& c : cases) EXPECT_EQ(txt(c.fn(c.key)), c.text) << c.key;
  EXPECT_TRUE(kf::logs().empty());
  // Key 10 is the last one with a text of its own; key 11 is the first beyond it and leaves one
  // report.
  EXPECT_EQ(txt(iop_anlg_txt_out(11)), "UNKNOWN");
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(kf::logs()[0].line_nmbr, 339u);
  EXPECT_EQ(iop_anlg_kind_ok(0, 1), 0);
  EXPECT_EQ(iop_anlg_kind_ok(0, 2), 1);
  EXPECT_EQ(iop_anlg_kind_ok(9, 1), 1);
  EXPECT_EQ(iop_anlg_kind_ok(9, 3), 0);
  EXPECT_EQ(iop_anlg_kind_ok(10, 0), 0);
  // back() takes the newest report, because the one from the text look-up above is still in the
  // log.
  EXPECT_EQ(kf::logs().back().line_nmbr, 384u);
}

// The serial formats' direction kinds, as the format tables list them, and the fatal report of
// a format beyond its table.
TEST_F(CfgTbls, SerialFormatKindsAndTheirLimits) {
  // The position is the format and the value its expected kind. The 24 and 14 entries cover
  // formats 0 to 23 and 0 to 13, which makes 24 and 14 the first formats beyond each table.
  const uint8_t rs232[] = {3, 3, 2, 2, 2, 3, 3, 3, 3, 2, 2, 3, 3, 3, 3, 3, 3, 2, 1, 0, 0, 0, 0, 0};
  const uint8_t rs485[] = {3, 2, 2, 2, 2, 3, 3, 2, 3, 3, 3, 3, 3, 2};
  for (uint32_t f = 0; f < sizeof rs232; ++f) EXPECT_EQ(iop_pxo_frmt_c(f), rs232[f]) << f;
  for (uint32_t f = 0; f < sizeof rs485; ++f) EXPECT_EQ(iop_pxo_frmt_d(f), rs485[f]) << f;
  for (uint32_t f = 0; f < 7; ++f) EXPECT_EQ(iop_qun_frmt_idx(f), f);
  EXPECT_TRUE(kf::kills().empty());
  // The three calls run while this array is being filled, in the order written, so report i
  // belongs to entry i. Each call still returns after its fatal report, with a value outside the
  // valid ones: 4 where kinds run from 0 to 3, and 7 where indexes run from 0 to 6.
  const struct {
    uint32_t got, want;
    const char* file;
    uint32_t line;
  } beyond[] = {{iop_pxo_frmt_c(24), 4, "iop_pxo_frmt_info_tbl", 6107},
                {iop_pxo_frmt_d(14), 4, "iop_pxo_frmt_info_tbl", 6263},
                {iop_qun_frmt_idx(7), 7, "iop_qun_frmt_info_tbl", 2205}};
  ASSERT_EQ(kf::kills().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(beyond[i].got, beyond[i].want) << i;
    // The report keeps the source name's first 20 characters.
    EXPECT_EQ(std::string(kf::kills()[i].rec.file_name, strnlen(kf::kills()[i].rec.file_name, 20)),
              std::string(beyond[i].file).substr(0, 20));
    EXPECT_EQ(kf::kills()[i].rec.line_nmbr, beyond[i].line);
  }
}

TEST_F(CfgTbls, TheContentsSectionReadsAsCrudiniReadsIt) {
  // The folder has to exist before the stream below opens its file, since a stream creates the
  // file but not its folder.
  std::filesystem::create_directories(kf::host_path("/mnt/card0/cfg"));
  const std::string path = "/mnt/card0/cfg/a.ini";
  const std::string host = kf::host_path(path.c_str());
  // The unnamed stream closes at the end of the statement, so the whole file is on disk before it
  // is read.
  std::ofstream(host, std::ios::binary) << "[ARFRM.GENERAL]\r\nac_type=12\r\n[CONTENTS]\r\nsystem=1\r\naudio=1\r\n"
                                           "pfd_1=0\r\ndescription=Demo aircraft set\r\n";
  uint8_t codes[27] = {};
  // pfd_1=0 adds no code and leaves no gap: the two codes that are on fill places 0 and 1.
  ASSERT_EQ(iohub_cnfg_ini_contents(path.c_str(), codes), 2u);
  EXPECT_EQ(codes[0], 1);
  EXPECT_EQ(codes[1], 22);
  // Every key of the contents table and the description, against crudini.
  std::ofstream(host, std::ios::binary) << "";
  std::string text = "[CONTENTS]\r\n";
  for (uint32_t r = 0; r < IOHUB_CNFG_CONTENTS_ROWS; ++r) {
    const char* key = iohub_cnfg_contents_key(r, nullptr);
    // The rows take turns: rows 0, 3, 6 are written as 0, rows 1, 4, 7 as 1, and rows 2, 5, 8 are
    // left out. The reader has to tell "off" and "absent" from "on".
    if (r % 3 != 2) text += std::string(key) + "=" + (r % 3 ? "1" : "0") + "\r\n";
  }
  // The description is longer than the reader's limit, and pfd_2=1 stands in another section,
  // where it must not count as contents.
  text += "description=" + std::string(120, 'd') + "\r\n[OTHER]\r\npfd_2=1\r\n";
  std::ofstream(host, std::ios::binary) << text;
  std::vector<uint8_t> want;
  for (uint32_t r = 0; r < IOHUB_CNFG_CONTENTS_ROWS; ++r) {
    uint8_t code = 0;
    const std::string key = iohub_cnfg_contents_key(r, &code);
    std::string out;
    const int rc = host_cmd("crudini --get " + sh_quote(host) + " CONTENTS " + key, &out);
    // crudini fails for a key that is absent, hence the check of rc. Its output ends in a line
    // break, so just the first character is compared.
    if (rc == 0 && out.substr(0, 1) == "1") want.push_back(code);
  }
  const uint32_t n = iohub_cnfg_ini_contents(path.c_str(), codes);
  EXPECT_EQ(std::vector<uint8_t>(codes, codes + n), want);
  // Without this fixed number, two empty lists would also compare as equal.
  EXPECT_EQ(want.size(), 9u);
  std::string desc;
  ASSERT_EQ(host_cmd("crudini --get " + sh_quote(host) + " CONTENTS description", &desc), 0);
  char got[IOHUB_CNFG_DESC_MAX + 1] = {};
  ASSERT_TRUE(iohub_cnfg_ini_desc(path.c_str(), got, sizeof got));
  EXPECT_EQ(std::string(got), desc.substr(0, 100)) << "at most 100 characters";
  char ac[41] = {};
  // The file was written anew without an [ARFRM.GENERAL] section, so the key that the first
  // version held must not be found.
  EXPECT_FALSE(iop_ini_parser_get(path.c_str(), "ARFRM.GENERAL", "ac_type", ac, sizeof ac));
}

}  // namespace
