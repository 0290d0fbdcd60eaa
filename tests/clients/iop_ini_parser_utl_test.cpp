// The configuration text parser and the value kinds: files written under the double's file
// root and read back by section and key.
#include "iop_ini_parser_utl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fake_fixture.h"
#include "iohub_cnfg_ini_file_intf.h"

namespace {

const char* const PATH = "/mnt/card0/unit.ini";

class IniParser : public FakeKernelTest {
 protected:
  static void put(const std::string& text, const char* path = PATH) {
    std::string h = kf::host_path(path);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  }
  // The value, or "<none>" when the lookup answers false.
  static std::string find(const char* sect, const char* key, uint32_t size = 64) {
    char buf[600];
    memset(buf, '#', sizeof buf);
    if (!iop_ini_parser_find_val(PATH, sect, key, buf, size)) return "<none>";
    return buf;
  }
  // The same lookup in the file's text indexed once.
  static std::string find_idx(const std::string& text, const char* sect, const char* key, uint32_t size = 64) {
    static iop_ini_idx idx;
    if (!iop_ini_idx_build(&idx, text.data(), static_cast<uint32_t>(text.size()))) return "<no index>";
    char buf[600];
    memset(buf, '#', sizeof buf);
    if (!iop_ini_idx_find_val(&idx, sect, key, buf, size)) return "<none>";
    return buf;
  }
};

TEST_F(IniParser, SectionsAndKeysAsTheFormatGivesThem) {
  const std::string text =
      "[CONTENTS]\r\ndescription=unit\r\n[SYSTEM]\r\nlrus_present=7\r\nleft_id=3\r\nid=4\r\n"
      "dup=1\r\ndup=2\r\nsp =9\r\nlead= 5\r\n;note=1\r\nnote=2\r\n#hash=1\r\novrd_x_1=8\r\n"
      "x_1=9\r\n[SYSTEM]\r\nlater=1\r\n";
  put(text);
  struct {
    const char *sect, *key, *want;
  } cases[] = {
      {"SYSTEM", "lrus_present", "7"},
      {"system", "lrus_present", "<none>"},     // case matters
      {" SYSTEM", "lrus_present", "<none>"},    // no blanks inside the brackets
      {"SYSTEM", "id", "4"},                    // the tail of an earlier key never matches
      {"SYSTEM", "note", "2"},                  // a comment line is skipped
      {"SYSTEM", "#hash", "<none>"},            // a key never begins with the comment mark
      {"SYSTEM", "hash", "<none>"},
      {"SYSTEM", "x_1", "9"},                   // not inside "ovrd_x_1="
      {"SYSTEM", "later", "<none>"},            // the first section of a name counts
      {"SYSTEM", "dup", "1"},                   // the first of two keys
      {"SYSTEM", "sp", "<none>"},               // no blank before "="
      {"SYSTEM", "lead", " 5"},                 // a blank after "=" stays
      {"CONTENTS", "lrus_present", "<none>"},   // the next "[" ends the section
      {"MISSING", "id", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find(c.sect, c.key), c.want) << c.sect << "/" << c.key;
    EXPECT_EQ(find_idx(text, c.sect, c.key), c.want) << "indexed " << c.sect << "/" << c.key;
  }
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(IniParser, IndexedTextEndsValuesAtTheLineAndSectionsAtTheNextBracket) {
  const std::string text = "[A]\nk=one\nother=two\r\nv=a[b\r\nlater=1\r\n[B]\r\nlast=end";
  EXPECT_EQ(find_idx(text, "A", "k"), "one");
  EXPECT_EQ(find_idx(text, "A", "other"), "two");
  EXPECT_EQ(find_idx(text, "A", "v"), "a");
  EXPECT_EQ(find_idx(text, "A", "later"), "<none>");
  EXPECT_EQ(find_idx(text, "B", "last"), "end");
  EXPECT_EQ(find_idx(text, "B", "last", 3), "<none>");
  EXPECT_EQ(find_idx(text, "B", "last", 4), "end");
  // More headers than an index holds.
  std::string many;
  for (uint32_t i = 0; i <= IOP_INI_SECT_MAX; ++i) many += "[S" + std::to_string(i) + "]\r\n";
  EXPECT_EQ(find_idx(many, "S1", "k"), "<no index>");
}

TEST_F(IniParser, LineEndsAndTheEndOfTheFile) {
  // An LF file: the value runs to the first CR of its window, the LF and next line included.
  put("[A]\nk=one\nother=two\r\n");
  EXPECT_EQ(find("A", "k"), "one\nother=two");
  EXPECT_EQ(find("A", "other"), "two");
  // The last line without a line end; a "[" in a value ends the section there.
  put("[A]\r\nv=a[b\r\nlater=1\r\n[B]\r\nlast=end");
  EXPECT_EQ(find("A", "v"), "a");
  EXPECT_EQ(find("A", "later"), "<none>");
  EXPECT_EQ(find("B", "last"), "end");
  // A value with no line end in its first window is searched on in the next ones.
  std::string lng(300, 'x');
  put("[A]\r\nlong=" + lng + "\r\n");
  EXPECT_EQ(find("A", "long", 301), lng);
  EXPECT_EQ(find("A", "long", 300), "<none>");
}

TEST_F(IniParser, ValueLimitAndArguments) {
  put("[S]\r\nk=12345\r\n");
  EXPECT_EQ(find("S", "k", 5), "<none>");   // as long as the buffer
  EXPECT_EQ(find("S", "k", 6), "12345");
  char buf[8];
  EXPECT_FALSE(iop_ini_parser_find_val("/mnt/card0/none.ini", "S", "k", buf, sizeof buf));
  EXPECT_FALSE(iop_ini_parser_find_val(PATH, "S", std::string(239, 'k').c_str(), buf, sizeof buf));
  put("");
  EXPECT_EQ(find("S", "k"), "<none>");
  EXPECT_EQ(kf::open_files(), 0u);
}

// A header and a key at every offset around the 254-byte window edges are found.
TEST_F(IniParser, HeadersAndKeysCutByTheWindow) {
  for (uint32_t pad = 200; pad < 520; ++pad) {
    std::string text = "[OTHER]\r\n" + std::string(pad, 'p') + "\r\n[ARFRM.GENERAL]\r\n" +
                       std::string(pad % 97, 'q') + "\r\nac_name=Demo " + std::to_string(pad) + "\r\n";
    put(text);
    EXPECT_EQ(find("ARFRM.GENERAL", "ac_name"), "Demo " + std::to_string(pad)) << pad;
  }
  // A long key cut by the edge of the key windows.
  const std::string key(120, 'k');
  for (uint32_t pad = 0; pad < 260; pad += 7) {
    put("[S]\r\n" + std::string(pad, 'z') + "\r\n" + key + "=v\r\n");
    EXPECT_EQ(find("S", key.c_str()), "v") << pad;
  }
}

class IniKinds : public FakeKernelTest {};

TEST_F(IniKinds, AcceptedAndRefusedTexts) {
  struct {
    const char* text;
    uint8_t kind;
    uint32_t size;
    bool ok;
    uint32_t want;   // the field's first four bytes after the call (field starts as 0xA5A5A5A5)
  } cases[] = {
      {"7", 0, 1, true, 0xA5A5A507},
      {" 5", 0, 1, true, 0xA5A5A505},
      {"5 remark", 0, 1, true, 0xA5A5A505},
      {"12 units", 0, 1, true, 0xA5A5A50C},
      {"256", 0, 1, false, 0xA5A5A5A5},
      {"-1", 0, 1, false, 0xA5A5A5A5},
      {"x", 0, 1, false, 0xA5A5A5A5},
      {"7", 0, 0, false, 0xA5A5A5A5},
      {"65535", 1, 2, true, 0xA5A5FFFF},
      {"65536", 1, 2, false, 0xA5A5A5A5},
      {"5", 1, 1, false, 0xA5A5A5A5},
      {"4294967295", 2, 4, true, 0xFFFFFFFF},
      {"12 units", 2, 4, true, 12},
      {"4294967296", 2, 4, false, 0xA5A5A5A5},
      {"-5", 2, 4, false, 0xA5A5A5A5},
      {" -5", 2, 4, false, 0xA5A5A5A5},
      {"-128", 3, 1, true, 0xA5A5A580},
      {"127", 3, 1, true, 0xA5A5A57F},
      {"128", 3, 1, false, 0xA5A5A5A5},
      {"5 remark", 3, 1, false, 0xA5A5A5A5},
      {"-32768", 4, 2, true, 0xA5A58000},
      {"-32769", 4, 2, false, 0xA5A5A5A5},
      {"-2147483648", 5, 4, true, 0x80000000},
      {"12 units", 5, 4, true, 12},
      {"3000000000", 5, 4, false, 0xA5A5A5A5},
      {"-3000000000", 5, 4, false, 0xA5A5A5A5},
      {" -5", 5, 4, false, 0xA5A5A5A5},
      {"1.5", 6, 4, true, 0x3FC00000},
      {"abc", 6, 4, false, 0xA5A5A5A5},
      {"00ff", 8, 4, true, 255},
      {"DEADbeef", 8, 4, true, 0xDEADBEEF},
      {"0x00ff", 8, 4, false, 0xA5A5A5A5},
      {"123456789", 8, 4, false, 0xA5A5A5A5},
      {"", 8, 4, false, 0xA5A5A5A5},
      {"0", 9, 4, true, 0},
      {"4294967296", 9, 4, false, 0xA5A5A5A5},
      {"4", 9, 4, true, 0xA5A5A5A5 | 4},
      {"-4", 9, 4, false, 0xA5A5A5A5},
      {"1", 10, 4, false, 0xA5A5A5A5},
  };
  for (const auto& c : cases) {
    uint8_t field[4];
    memset(field, 0xA5, 4);
    EXPECT_EQ(iohub_cnvt_ini_data_str_to_val(c.text, c.kind, field, c.size), c.ok) << c.text << " kind " << +c.kind;
    uint32_t got;
    memcpy(&got, field, 4);
    EXPECT_EQ(got, c.want) << c.text << " kind " << +c.kind;
  }
}

TEST_F(IniKinds, TextFieldAndReports) {
  char f[10];
  memset(f, 'Z', sizeof f);
  EXPECT_FALSE(iohub_cnvt_ini_data_str_to_val("0123456789", 7, f, sizeof f));
  EXPECT_EQ(f[0], 'Z');
  ASSERT_EQ(kf::logs().size(), 1u);
  EXPECT_EQ(rec_file(kf::logs()[0]), "iohub_cnfg_ini_file_");   // the record keeps 20 characters
  EXPECT_EQ(kf::logs()[0].line_nmbr, 402u);
  EXPECT_EQ(rec_msg(kf::logs()[0]), "0123456789");
  EXPECT_TRUE(iohub_cnvt_ini_data_str_to_val("012345678", 7, f, sizeof f));
  EXPECT_STREQ(f, "012345678");
  EXPECT_FALSE(iohub_cnvt_ini_data_str_to_val(nullptr, 0, f, 1));
  EXPECT_FALSE(iohub_cnvt_ini_data_str_to_val("1", 0, nullptr, 1));
  ASSERT_EQ(kf::logs().size(), 3u);
  EXPECT_EQ(kf::logs()[2].line_nmbr, 185u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(IniKinds, RowLoaderFillsFoundFieldsAndStopsAtARefusal) {
  struct rec {
    uint8_t a;
    uint16_t b;
    char name[12];
  };
  const iohub_ini_row rows[] = {
      {"ARFRM.GENERAL", "ac_name", 7, offsetof(rec, name), 12},
      {"ARFRM.GENERAL", "count", 1, offsetof(rec, b), 2},
      {"ARFRM.GENERAL", "missing", 0, offsetof(rec, a), 1},
  };
  std::string h = kf::host_path(PATH);
  std::filesystem::create_directories(std::filesystem::path(h).parent_path());
  std::ofstream(h, std::ios::binary | std::ios::trunc) << "[ARFRM.GENERAL]\r\nac_name=Demo\r\ncount=300\r\n";
  rec r = {9, 0, ""};
  EXPECT_TRUE(iohub_cnfg_ini_load(PATH, rows, 3, &r));
  EXPECT_STREQ(r.name, "Demo");
  EXPECT_EQ(r.b, 300);
  EXPECT_EQ(r.a, 9);
  EXPECT_FALSE(iohub_cnfg_ini_load(PATH, rows + 2, 1, &r));   // nothing found
  std::ofstream(h, std::ios::binary | std::ios::trunc) << "[ARFRM.GENERAL]\r\ncount=70000\r\n";
  EXPECT_FALSE(iohub_cnfg_ini_load(PATH, rows, 3, &r));
  EXPECT_EQ(r.b, 300);
}

}  // namespace
