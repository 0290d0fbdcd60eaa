// The registry backup to XML: documents of fresh and written stores, the element of each tag
// with its header, the archive entry's encryption and compression, argument errors, and the
// backup semaphore held by another task, and every record the type catalogue lays out written
// and read back to its bytes. Real tools check the result: 7z extracts the entry
// with the backup password and xmllint parses the document.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fil_fixture.h"
#include "fil_zip.h"
#include "host_files.h"
#include "hwm_krnl.h"
#include "iop_vrfy.h"
#include "krnl_fixture.h"
#include "krnl_reports.h"
#include "krnl_settings.h"
#include "reg_bkup_xml.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "rec_vrfy.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"
#include "utl_xml_wr.h"
#include "zip_bufs.h"

namespace {

// read_doc takes this path and entry by default, so a test that backs up several stores under
// these names deletes the archive in between.
const char ARCH[] = "/mnt/sys_nand0/reg_bkup.tkz";
const char ENTRY[] = "reg.xml";

int sh(const std::string& cmd) { return system(cmd.c_str()); }

const char* password() { return krnl_setting("reg_bkup_password"); }

// The expected text up to the end of the root's opening tag, with the version taken from the store
// table. For stores other than 6 the last %s is empty, which leaves a space before the ">".
std::string head(uint32_t store) {
  const reg_intf_store_row& r = reg_intf_store_tbl[store];
  char b[400];
  snprintf(b, sizeof b,
           "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n<tavrik_reg_xml reg_id=\"%u\" version=\"%u\" "
           "magic_nr=\"0x5A82\" %s>",
           store, r.hdr[1],
           store == 6 ? "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:noNamespaceSchemaLocation=\"reg_sys_cnfg.reg.xsd\""
                      : "");
  return b;
}

// The tag named so, or 0.
uint32_t tag_named(uint32_t store, const char* name) {
  const reg_intf_store_row& r = reg_intf_store_tbl[store];
  // Tag numbers run on from first_tag in the order of the descriptors, so the index of the name
  // gives the tag.
  for (uint32_t i = 0; i < reg_tag_desc_cnt[store]; ++i)
    if (strcmp(r.desc[i].name, name) == 0) return r.first_tag + i;
  return 0;
}

std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// The data's CRC register as the record header holds it.
uint32_t reg_crc_of(const std::string& d) {
  // zlib complements the CRC register before it returns it, and the XOR undoes that. For the
  // single byte 01 crc32 gives 0xA505DF1B, so the record holds 0x5AFA20E4.
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(d.data()), static_cast<uInt>(d.size()))) ^
         0xFFFFFFFFu;
}

// A raw deflate stream of the text with the given parameters.
std::string deflate_raw(const std::string& in, int level, int wbits, int mem_level) {
  z_stream z{};
  // Negative window bits make zlib leave out its own header and trailer, which is the form a ZIP
  // entry holds.
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -wbits, mem_level, Z_DEFAULT_STRATEGY), Z_OK);
  // The buffer has to take the whole stream, because deflate is called just once and returns
  // Z_STREAM_END only if everything fitted.
  std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The registry's start on the fresh file system of each test: every store made and loaded.
void init_stores() {
  reg_init_all();
  // A failed ASSERT leaves only this function, but it also counts as a fatal failure of SetUp, so
  // the test body is then not run.
  for (uint32_t s : {0u, 1u, 2u, 6u, 7u, 10u, 17u}) ASSERT_EQ(REG_init_reg(s), 0) << "store " << s;
}

// Writes a tag's record into its store file as the store keeps it, then reloads the store.
void put_rec(uint32_t tag, const std::string& data, uint16_t write_cnt, bool damaged = false) {
  // The thousands of a tag number are its store: 17003 belongs to store 17.
  uint32_t s = tag / 1000;
  const reg_intf_store_row& r = reg_intf_store_tbl[s];
  uint32_t i = tag - r.first_tag;
  bool array = r.flags & REG_STORE_ARRAY;
  // An array store describes all its elements with the one descriptor at index 0.
  const reg_tag_desc& d = r.desc[array ? 0 : i];
  ASSERT_EQ(data.size(), d.size) << d.name;
  // Each record is a 16-byte header followed by its data. In an array store the records are
  // equally long: with 1024 bytes of data, element 3 starts 3 * 1040 = 3120 bytes after data_ofs.
  // In the other stores data_ofs leaves out the headers of the earlier records, so 16 bytes are
  // added for each of them.
  uint32_t pos = array ? d.data_ofs + i * (d.size + 16u) : d.data_ofs + 16u * i;
  std::string rec(16, '\0');
  // Flipping one bit of the CRC leaves size, tag and data valid, so that nothing but the CRC check
  // can turn the record down.
  uint32_t crc = reg_crc_of(data) ^ (damaged ? 1u : 0u);
  // The header holds CRC, size and tag as 32-bit words, then the 16-bit write count at offset 12;
  // its last two bytes stay zero.
  uint32_t w[3] = {crc, d.size, tag};
  memcpy(rec.data(), w, 12);
  memcpy(rec.data() + 12, &write_cnt, 2);
  rec += data;
  int32_t h = FIL_vfs_open(r.path, 6, 0);
  ASSERT_GT(h, 0);
  int64_t at = pos;
  ASSERT_EQ(FIL_vfs_write_ofst(h, rec.data(), static_cast<uint32_t>(rec.size()), &at), static_cast<int32_t>(rec.size()));
  ASSERT_EQ(FIL_vfs_close(h), 0);
  ASSERT_EQ(REG_init_reg(s), 0);
}

// The document of an entry of the backup archive, or "<error>".
std::string read_doc(const char* path = ARCH, const char* entry = ENTRY, const char* pw = password()) {
  // One set of buffers serves all calls, so one entry at a time is read through it.
  static zip_bufs bufs(256 * 1024);
  fil_zip_arch a;
  int32_t r = fil_zip_open(path, 4, &a, pw);
  // Errors come back as text in angle brackets, which can't be mistaken for a document and shows
  // the code when a comparison fails.
  if (r) return "<open " + std::to_string(r) + ">";
  fil_zip_open_prm p = bufs.prm(0, 0);
  int32_t h = fil_zip_open_entry(&a, entry, 4, &p);
  std::string out;
  if (h < 0) {
    out = "<entry " + std::to_string(h) + ">";
  } else {
    char buf[3000];
    // n outlives the loop because its last value tells the end of the entry, 0, from a read error,
    // which replaces the text read so far.
    int32_t n;
    while ((n = fil_zip_read(fil_zip_hndl_to_ent(h), buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    // The entry is closed before its archive, and after a read error too, since the fixture's
    // TearDown expects no entry to be open.
    fil_zip_close_hndl(h);
    if (n < 0) out = "<read " + std::to_string(n) + ">";
  }
  fil_zip_close(&a);
  return out;
}

std::string backup(uint32_t store) {
  int32_t r = reg_bkup_to_xml_arch(store, ARCH, ENTRY);
  // This has to be an EXPECT, as an ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(r, 0) << "store " << store;
  return r ? "<backup " + std::to_string(r) + ">" : read_doc();
}

// xmllint's verdict on a document.
bool well_formed(const std::string& doc) {
  char path[] = "/tmp/reg_bkup_docXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  // mkstemp is needed for the unique name alone; host_write then fills the file by its path.
  close(fd);
  host_write(path, doc);
  // A missing xmllint also gives a result other than 0, so callers ask have_tool first and don't
  // take its absence for a malformed document.
  int rc = sh(std::string("xmllint --noout ") + path);
  unlink(path);
  return rc == 0;
}

// Gives the bytes of exactly n floats, cutting a longer list and filling a shorter one with zeros:
// three values with n = 256 make 1024 bytes, of which the first 12 are set.
std::string floats(const std::vector<float>& v, size_t n) {
  std::string s(n * 4, '\0');
  if (!v.empty()) memcpy(s.data(), v.data(), std::min(v.size(), n) * 4);
  return s;
}

}  // namespace

class RegBkupTest : public FilTest {
 protected:
  void SetUp() override {
    // The file system has to be up first, because the stores are files on it.
    FilTest::SetUp();
    init_stores();
  }
  void TearDown() override {
    // Counted before the base class cleans up, so that the number is what the test itself left
    // behind.
    EXPECT_EQ(fil_zip_open_ent_cnt(), 0u) << "an entry was left open";
    FilTest::TearDown();
  }
};

// ---- documents ----

TEST_F(RegBkupTest, FreshStoresHoldOnlyTheDocumentHeadAndRoot) {
  for (uint32_t s : {0u, 1u, 2u, 10u, 17u}) {
    FIL_vfs_delete(ARCH);   // one entry per archive
    EXPECT_EQ(backup(s), head(s) + "</tavrik_reg_xml>") << "store " << s;
  }
  // head() builds its text from the store table, so one result is held against a fixed string to
  // check the helper too.
  EXPECT_EQ(head(0).substr(head(0).find("<tavrik")),
            "<tavrik_reg_xml reg_id=\"0\" version=\"5\" magic_nr=\"0x5A82\" >");
}

TEST_F(RegBkupTest, SystemConfigurationRootCarriesTheSchemaAttributes) {
  // The whole document is spelled out here instead of using head(6), which would take the version
  // from the same table as the backup.
  EXPECT_EQ(backup(6),
            "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n"
            "<tavrik_reg_xml reg_id=\"6\" version=\"0\" magic_nr=\"0x5A82\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"reg_sys_cnfg.reg.xsd\">"
            "</tavrik_reg_xml>");
}

TEST_F(RegBkupTest, ValidTagsAppearInOrderWithTagWriteCountAndCrc) {
  uint32_t on = tag_named(2, "reg_tag_mdb_basemap_enable");
  uint32_t off = tag_named(2, "reg_tag_mdb_suppmap_enable");
  uint32_t bad = tag_named(2, "reg_tag_mdb_sup_map_prsnt");
  ASSERT_TRUE(on && off && bad);
  // The later tag is written first, so the expected text shows that the document follows tag order
  // and not the order of writing. 65535 is the largest write count that the 16-bit field can hold.
  put_rec(off, std::string(1, '\0'), 65535);
  put_rec(on, std::string(1, '\1'), 3);
  // Taken before the damaged record is stored, so that reports from the reload in put_rec count as
  // well as those from the backup.
  uint32_t before = hwm_err_rpt_count();
  put_rec(bad, std::string(1, '\1'), 1, true);   // its CRC does not match: left out
  std::string doc = backup(2);
  // The first CRC is a fixed number, which checks reg_crc_of as well as the backup; the second
  // comes from the helper.
  std::string want = head(2) +
                     "<reg_tag_mdb_basemap_enable tag=\"" + hex(on) + "\" xfill_write_cnt=\"3\" crc=\"0x5AFA20E4\">\n"
                     "<boolean value=\"TRUE\" value_comment=\"1\" />\n"
                     "</reg_tag_mdb_basemap_enable>\n"
                     "<reg_tag_mdb_suppmap_enable tag=\"" + hex(off) + "\" xfill_write_cnt=\"65535\" crc=\"" +
                     hex(reg_crc_of(std::string(1, '\0'))) + "\">\n"
                     "<boolean value=\"FALSE\" value_comment=\"0\" />\n"
                     "</reg_tag_mdb_suppmap_enable>\n"
                     "</tavrik_reg_xml>";
  EXPECT_EQ(doc, want);
  EXPECT_EQ(krnl_reports_from(before, "reg_intf", nullptr), 1) << "the damaged tag is reported by its read";
  if (have_tool("xmllint")) {
    EXPECT_TRUE(well_formed(doc));
  }
}

TEST_F(RegBkupTest, FloatArrayTagOfAnArrayStoreIsNamedByItsIndex) {
  std::vector<float> v = {1.0f, -2.5f, 0.1f};
  put_rec(17003, floats(v, 256), 0);
  // An empty list gives a record of 256 zeros, which is valid data and has to appear, unlike the
  // tags that were not written at all.
  put_rec(17063, floats({}, 256), 9);
  std::string doc = backup(17);
  // A float's value is its bit pattern and the comment its decimal form: -2.5 is 0xC0200000. The
  // index in the element's name follows a fixed 0 without padding, so tag 17003 ends in 03 and tag
  // 17063 in 063.
  std::string first = "<reg_tag_perf_data_idx_03 tag=\"0x426B\" xfill_write_cnt=\"0\" crc=\"" +
                      hex(reg_crc_of(floats(v, 256))) + "\">\n<reg_tag_perf_data_type>\n" +
                      "    <array idx=\"0\" value=\"0x3F800000\" value_comment=\"1\" />\n"
                      "    <array idx=\"1\" value=\"0xC0200000\" value_comment=\"-2.5\" />\n"
                      "    <array idx=\"2\" value=\"0x3DCCCCCD\" value_comment=\"0.1\" />\n"
                      "    <array idx=\"3\" value=\"0x0\" value_comment=\"0\" />\n";
  EXPECT_EQ(doc.substr(0, head(17).size() + first.size()), head(17) + first);
  // One search text spans the end of element 03 and the start of 063, so it is found only if none
  // of the unwritten tags between them left anything in the document.
  EXPECT_NE(doc.find("    <array idx=\"255\" value=\"0x0\" value_comment=\"0\" />\n</reg_tag_perf_data_type>\n"
                     "</reg_tag_perf_data_idx_03>\n<reg_tag_perf_data_idx_063 tag=\"0x42A7\" xfill_write_cnt=\"9\""),
            std::string::npos);
  EXPECT_TRUE(doc.ends_with("</reg_tag_perf_data_idx_063>\n</tavrik_reg_xml>"));
  if (have_tool("xmllint")) {
    EXPECT_TRUE(well_formed(doc));
  }
}

TEST_F(RegBkupTest, TextFieldsCarryTheirTextAndSpecialCharactersAreEscaped) {
  std::string rec(640, '\0');
  // The record is filled with zeros, so the text ends without its terminator being copied.
  memcpy(&rec[464], "a<b&\"c'>", 8);        // file_name
  memcpy(&rec[485], "line 1\r\nline 2", 14);  // msg
  put_rec(7000, rec, 1);
  std::string doc = backup(7);
  EXPECT_NE(doc.find("<reg_tag_err_rprt_idx_00 tag=\"0x1B58\" xfill_write_cnt=\"1\""), std::string::npos);
  // These eight characters hold all five that XML has named entities for.
  EXPECT_NE(doc.find("<file_name value_comment=\"a&lt;b&amp;&quot;c&apos;&gt;\" >\n"), std::string::npos) << doc;
  // CR and LF have to be character references, because a parser turns raw line breaks in an
  // attribute into spaces.
  EXPECT_NE(doc.find("<msg value_comment=\"line 1&#13;&#10;line 2\" >\n"), std::string::npos);
  // The field's bytes are listed one by one below its text; byte 1 is "<", code 60.
  EXPECT_NE(doc.find("<array idx=\"1\" value=\"60\" value_comment=\"&lt;\" />"), std::string::npos);
  // The skip stands after the text comparisons, which need no tool and so run everywhere.
  if (!have_tool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  EXPECT_TRUE(well_formed(doc));
}

TEST_F(RegBkupTest, StoresFullOfPatternDataGiveWellFormedDocuments) {
  if (!have_tool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  for (uint32_t s : {0u, 2u, 10u}) {
    const reg_intf_store_row& r = reg_intf_store_tbl[s];
    for (uint32_t i = 0; i < reg_tag_desc_cnt[s]; ++i) {
      std::string d(r.desc[i].size, '\0');
      // 131 is prime, so any 131 bytes in a row take each value from 0 to 130 once: control
      // characters, the XML special characters and some codes above 127. The terms with i and s
      // shift the pattern from tag to tag and store to store.
      for (size_t k = 0; k < d.size(); ++k) d[k] = static_cast<char>((k * 37 + i * 11 + s) % 131);
      put_rec(r.first_tag + i, d, static_cast<uint16_t>(i));
    }
    FIL_vfs_delete(ARCH);
    std::string doc = backup(s);
    EXPECT_TRUE(well_formed(doc)) << "store " << s;
    size_t tags = 0;
    // Each tag's opening element carries this attribute once, so counting it counts the tags.
    for (size_t at = doc.find(" xfill_write_cnt="); at != std::string::npos; at = doc.find(" xfill_write_cnt=", at + 1)) ++tags;
    // With a vld_hook the store may turn pattern data down, so there the test asks only for at
    // least one tag.
    if (!r.vld_hook) {
      EXPECT_EQ(tags, reg_tag_desc_cnt[s]) << "store " << s << ": every tag is in the document";
    }
    EXPECT_GT(tags, 0u);
  }
}

// ---- the archive ----

TEST_F(RegBkupTest, EntryIsAesEncryptedAndDeflatedWithTheBackupParameters) {
  std::vector<float> v(256);
  // Every third tag from 17000 to 17063 makes 22 records of 256 floats, enough text to go far
  // beyond a 4096-byte window. Eighths are exact in a float.
  for (uint32_t t = 17000; t < 17064; t += 3) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>((t * 31 + i * 7) % 1000) / 8.0f;
    put_rec(t, floats(v, 256), static_cast<uint16_t>(t));
  }
  std::string doc = backup(17);
  ASSERT_GT(doc.size(), 100000u);
  std::string arch = get(ARCH);
  // One entry; the central header: method 99 with flag bit 0, the AES extra field with
  // strength 3 and the real method 8.
  ASSERT_GE(arch.size(), 22u);
  // The end record takes the last 22 bytes when the archive has no comment; the signature check
  // that follows confirms it.
  size_t eocd = arch.size() - 22;
  ASSERT_EQ(rd32(arch, eocd), 0x06054B50u);
  EXPECT_EQ(rd16(arch, eocd + 10), 1);
  // The end record holds the offset of the central directory at byte 16. There the entry's header
  // has 46 fixed bytes, then the name, then the extra field.
  size_t c = rd32(arch, eocd + 16);
  ASSERT_EQ(rd32(arch, c), 0x02014B50u);
  EXPECT_EQ(rd16(arch, c + 8) & 1, 1);
  EXPECT_EQ(rd16(arch, c + 10), 99);
  EXPECT_EQ(rd32(arch, c + 24), doc.size());
  EXPECT_EQ(arch.substr(c + 46, rd16(arch, c + 28)), ENTRY);
  size_t x = c + 46 + rd16(arch, c + 28);
  // 4 bytes of id and length, then 7 of data: version 2, "AE" 2, strength 1, real method 2.
  ASSERT_EQ(rd16(arch, c + 30), 11);
  EXPECT_EQ(rd16(arch, x), 0x9901);
  EXPECT_EQ(arch.substr(x + 6, 2), "AE");
  EXPECT_EQ(uint8_t(arch[x + 8]), 3);
  EXPECT_EQ(rd16(arch, x + 9), 8);
  // Deflate output depends only on the text and the parameters: the entry holds exactly the
  // stream of level 9, window bits 12 and memory level 5 (plus salt, verifier and code).
  uint32_t csize = rd32(arch, c + 20);
  // The encryption keeps the length of the deflate stream, so the entry is longer by exactly 16 +
  // 2 + 10 = 28 bytes. Equal sizes thus point to equal parameters.
  EXPECT_EQ(csize, deflate_raw(doc, 9, 12, 5).size() + 16 + 2 + 10);
  // If zlib's usual window of 15 bits and memory level of 8 gave the same size, the comparison
  // above would prove nothing.
  EXPECT_NE(deflate_raw(doc, 9, 12, 5).size(), deflate_raw(doc, 9, 15, 8).size()) << "the check cannot tell them apart";
  // Not readable without the password.
  EXPECT_EQ(read_doc(ARCH, ENTRY, "wrong password"), "<entry -34>");
}

TEST_F(RegBkupTest, SevenZipExtractsWithTheBackupPasswordAndXmllintAcceptsTheDocument) {
  if (!have_tool("7z") || !have_tool("xmllint")) GTEST_SKIP() << "7z (p7zip-full) or xmllint is not installed";
  std::string rec(640, '\0');
  memcpy(&rec[464], "x&y", 3);
  put_rec(7005, rec, 2);
  put_rec(tag_named(2, "reg_tag_mdb_basemap_enable"), std::string(1, '\1'), 3);
  ASSERT_EQ(reg_bkup_to_xml_arch(7, ARCH, "err_rpt.xml"), 0);
  // The second backup must add its entry beside the first, so both are extracted and compared
  // further down.
  ASSERT_EQ(reg_bkup_to_xml_arch(2, ARCH, "lvl_d.xml"), 0) << "a second entry in the same archive";
  char d[] = "/tmp/reg_bkup_7zXXXXXX";
  ASSERT_NE(mkdtemp(d), nullptr);
  std::string dir = d;
  host_write(dir + "/bk.zip", get(ARCH));
  std::string pw = password();
  // The password stands in single quotes on the shell's command line, where a quote of its own
  // would end it early.
  ASSERT_EQ(pw.find('\''), std::string::npos);
  EXPECT_EQ(sh("cd " + dir + " && 7z x -y '-p" + pw + "' -oout bk.zip >/dev/null"), 0);
  // Two separate readers, 7z and the kernel's own ZIP code, have to give the same text.
  EXPECT_EQ(host_read(dir + "/out/err_rpt.xml"), read_doc(ARCH, "err_rpt.xml"));
  EXPECT_EQ(host_read(dir + "/out/lvl_d.xml"), read_doc(ARCH, "lvl_d.xml"));
  EXPECT_EQ(sh("xmllint --noout " + dir + "/out/err_rpt.xml " + dir + "/out/lvl_d.xml"), 0);
  // Shows that the password matters, as 7z would accept any for an entry that was not encrypted.
  EXPECT_NE(sh("cd " + dir + " && 7z t -p'not the password' bk.zip >/dev/null 2>&1"), 0);
  sh("rm -rf " + dir);
}

TEST_F(RegBkupTest, BackupPasswordIsTheKernelSetting) {
  const char* pw = password();
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(strlen(pw), 44u);
  // Printable ASCII without spaces, so the password passes through a command line unchanged.
  for (const char* c = pw; *c; ++c) EXPECT_TRUE(*c > 0x20 && *c < 0x7F);
  ASSERT_EQ(reg_bkup_to_xml_arch(1, ARCH, ENTRY), 0);
  EXPECT_EQ(read_doc(ARCH, ENTRY, pw), head(1) + "</tavrik_reg_xml>");
}

// ---- errors ----

TEST_F(RegBkupTest, ArgumentErrors) {
  std::string long_name(128, 'n');
  // "/mnt/sys_nand0/" has 15 characters, so the path comes to 127, the longest that is taken; one
  // more "x" makes it too long.
  std::string path127 = "/mnt/sys_nand0/" + std::string(127 - 15, 'p');
  uint32_t before = hwm_err_rpt_count();
  EXPECT_EQ(reg_bkup_to_xml_arch(18, ARCH, ENTRY), ERR_INVAL);
  EXPECT_EQ(reg_bkup_to_xml_arch(0xFFFFFFFFu, ARCH, ENTRY), ERR_INVAL);
  // A bad store number is refused without a report, whereas each bad text below adds one, six in
  // the end.
  EXPECT_EQ(krnl_reports_from(before, "reg_intf", nullptr), 0);
  EXPECT_EQ(reg_bkup_to_xml_arch(1, ARCH, long_name.c_str()), ERR_FAULT);
  HWM_err_rprt_type rec;
  ASSERT_EQ(krnl_reports_from(before, "reg_intf", &rec), 1);
  EXPECT_EQ(rec.line_nmbr, 1717u);
  EXPECT_EQ((path127 + "x").size(), 128u);
  EXPECT_EQ(reg_bkup_to_xml_arch(1, (path127 + "x").c_str(), ENTRY), ERR_FAULT);
  EXPECT_EQ(reg_bkup_to_xml_arch(1, nullptr, ENTRY), ERR_FAULT);
  EXPECT_EQ(reg_bkup_to_xml_arch(1, ARCH, nullptr), ERR_FAULT);
  // A caller's pointer below 2 is as invalid as none, for either text.
  EXPECT_EQ(reg_bkup_to_xml_arch(1, reinterpret_cast<const char*>(1), ENTRY), ERR_FAULT);
  EXPECT_EQ(reg_bkup_to_xml_arch(1, ARCH, reinterpret_cast<const char*>(1)), ERR_FAULT);
  EXPECT_EQ(krnl_reports_from(before, "reg_intf", nullptr), 6);
  EXPECT_EQ(get(ARCH), "<-24>") << "no archive was made";
  // 127 characters are taken.
  EXPECT_EQ(reg_bkup_to_xml_arch(1, ARCH, std::string(127, 'e').c_str()), 0);
  EXPECT_EQ(read_doc(ARCH, std::string(127, 'e').c_str()), head(1) + "</tavrik_reg_xml>");
}

TEST_F(RegBkupTest, NoArchiveWithoutAPassword) {
  // This variant takes the password as an argument, so a missing or overlong one can be tried
  // while the kernel setting stays as it is.
  EXPECT_EQ(reg_bkup_to_xml_arch_pw(1, ARCH, ENTRY, ""), ERR_ACCES);
  EXPECT_EQ(reg_bkup_to_xml_arch_pw(1, ARCH, ENTRY, nullptr), ERR_ACCES);
  EXPECT_EQ(reg_bkup_to_xml_arch_pw(1, ARCH, ENTRY, std::string(65, 'k').c_str()), ERR_ACCES)
      << "longer than an archive password can be";
  EXPECT_EQ(get(ARCH), "<-24>");
  // 64 characters is the longest password taken. Reading the entry back shows that all of them are
  // in use.
  ASSERT_EQ(reg_bkup_to_xml_arch_pw(1, ARCH, ENTRY, std::string(64, 'k').c_str()), 0);
  EXPECT_EQ(read_doc(ARCH, ENTRY, std::string(64, 'k').c_str()), head(1) + "</tavrik_reg_xml>");
}

// A backup cut short at any write of its archive keeps the backup that the archive held.
TEST_F(RegBkupTest, BackupCutAtAnyWriteKeepsTheEarlierBackup) {
  ASSERT_EQ(reg_bkup_to_xml_arch(1, ARCH, "first.xml"), 0);
  const std::string first = read_doc(ARCH, "first.xml");
  ASSERT_EQ(first.compare(0, 5, "<?xml"), 0);
  const std::string base = get(ARCH);
  bool done = false;
  int32_t cut = 0;
  // Each round lets one more write through, until a backup gets everything it needs and succeeds;
  // 100 bounds the search.
  for (; cut < 100 && !done; ++cut) {
    // The archive is restored before the limit is set, so that the restoring is not cut itself.
    put(ARCH, base);
    fil_vfs_test_cut_writes(cut);
    int32_t r = reg_bkup_to_xml_arch(2, ARCH, "second.xml");
    // -1 lifts the limit again before the archive is read back.
    fil_vfs_test_cut_writes(-1);
    done = r == 0;
    EXPECT_EQ(read_doc(ARCH, "first.xml"), first) << "cut after " << cut << " writes";
    std::string second = read_doc(ARCH, "second.xml");
    if (done) {
      EXPECT_EQ(second.compare(0, 5, "<?xml"), 0);
    }
  }
  EXPECT_TRUE(done);
  // The loop raises cut once more after the success, so a value above 4 means that at least the
  // cuts after 0, 1, 2 and 3 writes failed.
  EXPECT_GT(cut, 4);
}

TEST_F(RegBkupTest, ArchiveThatIsNotAZipIsRefusedAndKept) {
  put(ARCH, "this is not an archive at all, just text");
  EXPECT_EQ(reg_bkup_to_xml_arch(1, ARCH, ENTRY), ERR_INVAL);
  // The whole text is compared, as an attempt to append to the file would show up as extra bytes.
  EXPECT_EQ(get(ARCH), "this is not an archive at all, just text");
}

// ---- the backup semaphore ----

namespace {

constexpr uint32_t CMD = 0x200;
constexpr int32_t NOT_RUN = 0x7EAD;
using Op = int32_t (*)();

// What the test and a task share, indexed in g_act by task id. The test sets op and sends CMD; the
// task runs op, stores result and then raises done. The fields are atomic because both sides use
// them while the tasks run.
struct Actor {
  std::atomic<Op> op{nullptr};
  std::atomic<int32_t> result{NOT_RUN};
  std::atomic<int> done{0};
};
Actor g_act[TSK_TSK_CNT];

void actor_main() {
  for (;;) {
    uint32_t bits = 0;
    // A failed wait, or an event without the CMD bit, runs nothing and goes back to waiting.
    if (TSK_pvg_wait_evnt(&bits) != TSK_OK || !(bits & CMD)) continue;
    Actor& a = g_act[TSK_pvg_get_id()];
    // The result is stored before done goes up, so whoever sees the new count also finds the
    // result that belongs to it.
    a.result = a.op.load()();
    a.done++;
  }
}

int32_t op_hold() { return static_cast<int32_t>(tsk_smphr_reserve_krnl(TSK_REG_XML_SMPHR, -1)); }
int32_t op_release() { return static_cast<int32_t>(tsk_smphr_release_krnl(TSK_REG_XML_SMPHR)); }
int32_t op_backup() { return reg_bkup_to_xml_arch(1, ARCH, ENTRY); }

}  // namespace

// Runs the backup inside real kernel tasks, as waiting for the semaphore needs one task that holds
// it and another that blocks. Both tasks run actor_main and get their work through post.
class RegBkupKrnlTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    tsk_cur_proc = 0;
    ASSERT_EQ(fil_vfs_init(), 0);
    init_stores();
    // g_act outlives a single test, so old counts and results are cleared before the tasks start.
    for (Actor& a : g_act) {
      a.op = nullptr;
      a.result = NOT_RUN;
      a.done = 0;
    }
    // The ids and descriptors are static, and the header is a member, so that they stay valid
    // after SetUp returns while the tasks still run.
    static const int32_t ids[] = {1, 2};
    static tsk_desc_type descs[2];
    descs[0] = test_desc(actor_main, 50, "holder");
    descs[1] = test_desc(actor_main, 40, "backup");
    hdr_ = test_hdr(3, 2, ids, descs);
    load(3, &hdr_);
    boot();
    start(1);
    start(2);
    // Waits until both tasks have come to rest in their event wait, before a test posts anything.
    ASSERT_TRUE(idle());
  }
  void TearDown() override {
    KernelTest::TearDown();
    // This fixture is not built on FilTest, so it closes each process's files itself.
    for (uint32_t p = 0; p < FIL_PROC_CNT; ++p) fil_close_proc_files(p);
    tsk_cur_proc = 0;
  }
  void post(uint32_t id, Op op) {
    // The operation must be in place before the event is sent, since the task may run at once.
    g_act[id].op = op;
    send(id, CMD);
  }
  // n is the total since SetUp and not per post: the holder's second operation is awaited with n =
  // 2.
  bool finished(uint32_t id, int n) { return reaches(g_act[id].done, n); }
  tsk_hdr_type hdr_{};
};

TEST_F(RegBkupKrnlTest, BackupWaitsTenSecondsForTheSemaphoreHeldByAnotherTask) {
  post(1, op_hold);
  ASSERT_TRUE(finished(1, 1));
  ASSERT_EQ(g_act[1].result.load(), 0);

  post(2, op_backup);
  // The backup must already be blocked on the semaphore before the clock moves, or its wait would
  // start late and the count of milliseconds would be off.
  ASSERT_TRUE(idle());
  // Stops one millisecond short, at 9999, where the backup must still be waiting; the next step
  // reaches 10000 and ends the wait.
  step(REG_BKUP_XML_WAIT_MS - 1);
  EXPECT_EQ(g_act[2].done.load(), 0) << "gave up before 10000 ms";
  step(1);
  ASSERT_TRUE(finished(2, 1));
  EXPECT_EQ(g_act[2].result.load(), ERR_BUSY);
  EXPECT_EQ(fil_zip_open_ent_cnt(), 0u);

  // Once it is free, a task's backup takes it and gives it back.
  post(1, op_release);
  ASSERT_TRUE(finished(1, 2));
  post(2, op_backup);
  ASSERT_TRUE(finished(2, 2));
  EXPECT_EQ(g_act[2].result.load(), 0);
  // The holder can take the semaphore again only if the successful backup gave it back.
  post(1, op_hold);
  ASSERT_TRUE(finished(1, 3));
  EXPECT_EQ(g_act[1].result.load(), 0) << "the backup left the semaphore held";
  post(1, op_release);
  ASSERT_TRUE(finished(1, 4));
  ASSERT_TRUE(idle());
  EXPECT_EQ(read_doc(), head(1) + "</tavrik_reg_xml>");
}

// Every tag of the catalogue can be backed up: its data walks along its type (zero data, and
// data of all ones so that every enumeration and 64-bit rule is met with other values too).
TEST(RegBkupCatalogue, EveryTagWalksAlongItsType) {
  static uint8_t data[REG_TAG_MAX_SIZE];
  int bad = 0;
  for (uint32_t s = 0; s < REG_STORE_CNT; ++s) {
    const reg_intf_store_row& r = reg_intf_store_tbl[s];
    for (uint32_t i = 0; i < reg_tag_desc_cnt[s]; ++i) {
      const reg_tag_desc& d = r.desc[i];
      for (uint8_t fill : {uint8_t{0}, uint8_t{0xFF}}) {
        memset(data, fill, sizeof data);
        utl_xml_wr w;
        // The callback drops the text, because only the walk's return code matters here.
        utl_xml_wr_init(&w, reg_type_tbl, REG_TYPE_CNT, UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME, 0,
                        [](void*, const char*, uint32_t) -> int32_t { return 0; }, nullptr);
        int32_t e = utl_xml_wr_type(&w, static_cast<int32_t>(d.type_id), data, d.size, nullptr);
        // bad counts every failure, as the increment runs whenever e is not 0, but only the first
        // 20 are printed.
        if (e != 0 && bad++ < 20) ADD_FAILURE() << d.name << " (type " << d.type_id << ", " << d.size << " bytes): " << e;
      }
    }
  }
  EXPECT_EQ(bad, 0);
}

// ---- the records the type catalogue lays out ----

namespace {

// One element of a backup document: an opening, closing or empty tag with its value attributes.
struct xml_tok {
  // close is set for "</x>" and leaf for "<x ... />"; an opening tag has neither.
  bool close = false;
  bool leaf = false;
  std::string name, value, comment;
};

std::string attr_of(const std::string& attrs, const char* key) {
  // The space in front and the =" behind make the match exact, so "value" does not find
  // value_comment.
  std::string k = std::string(" ") + key + "=\"";
  size_t at = attrs.find(k);
  if (at == std::string::npos) return "";
  at += k.size();
  // The value ends at the next quote, which works because the writer escapes quotes inside it.
  // Entities are not decoded.
  return attrs.substr(at, attrs.find('"', at) - at);
}

std::vector<xml_tok> xml_tokens(const std::string& doc) {
  std::vector<xml_tok> out;
  for (size_t at = doc.find('<'); at != std::string::npos; at = doc.find('<', at + 1)) {
    // The first ">" ends the tag, since the writer turns a ">" inside an attribute into &gt;.
    size_t end = doc.find('>', at);
    if (end == std::string::npos) break;
    std::string e = doc.substr(at + 1, end - at - 1);
    // Passes over the XML declaration, which is no element.
    if (e.empty() || e[0] == '?') continue;
    xml_tok t;
    t.close = e[0] == '/';
    t.leaf = e.back() == '/';
    size_t name_from = t.close ? 1 : 0;
    // In "/msg" the name starts after the slash and runs to the end; in an opening or empty tag it
    // stops at the first space or slash.
    size_t name_end = e.find_first_of(" /", name_from);
    t.name = e.substr(name_from, name_end == std::string::npos ? std::string::npos : name_end - name_from);
    t.value = attr_of(e, "value");
    t.comment = attr_of(e, "value_comment");
    out.push_back(t);
  }
  return out;
}

// The restore of a backup document: walks the type table as the writer does and takes each
// leaf's bytes from its value (hexadecimal, decimal, or an enumerator name with its number in
// the comment).
class xml_restore {
 public:
  explicit xml_restore(std::vector<xml_tok> toks) : toks_(std::move(toks)) {}

  // All elements must be used up as well, so a document with more in it than the type has fails.
  bool value(int32_t t, uint8_t* out, uint32_t size) { return walk(t, 0, out, size) && at_ == toks_.size(); }

 private:
  const reg_type_desc& d(int32_t t) const { return reg_type_tbl[t]; }
  bool is_struct(int32_t t) const { return d(t).kind == REG_TYPE_STRUCT || d(t).kind == REG_TYPE_UNION; }
  // Tells whether an array element of this type is a single empty tag; structures, unions and
  // inner arrays are walked instead.
  bool is_leaf(int32_t t) const {
    return !is_struct(t) && (t < static_cast<int32_t>(REG_PRIM_TYPE_CNT) || d(t).kind == REG_TYPE_ENUM || d(t).elem_cnt == 0);
  }
  // Follows base types to the one that is laid out and takes the first array length met as the
  // count. A second array stops it, as that is the element type: for 3 arrays of 4 bytes the count
  // is 3 and t the inner array, which a further walk resolves to 4 bytes. The step limit ends a
  // chain that doesn't.
  void resolve(int32_t* t, uint32_t* count) const {
    for (int step = 0; step < 41; ++step) {
      if (*t < static_cast<int32_t>(REG_PRIM_TYPE_CNT) || d(*t).kind == REG_TYPE_ENUM || is_struct(*t)) return;
      if (d(*t).elem_cnt > 0 && *count > 0) return;
      if (d(*t).elem_cnt > 0) *count = d(*t).elem_cnt;
      *t = d(*t).base_type;
    }
  }
  bool leaf(uint8_t* out, uint32_t size) {
    if (at_ >= toks_.size() || !toks_[at_].leaf) return false;
    const xml_tok& k = toks_[at_++];
    const std::string& v = k.value;
    uint64_t bits;
    char* end = nullptr;
    if (v.rfind("0x", 0) == 0) {
      bits = std::strtoull(v.c_str() + 2, &end, 16);
    } else if (!v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-')) {
      bits = static_cast<uint64_t>(std::strtoll(v.c_str(), &end, 10));
    } else {
      // For value="TRUE" value_comment="1" the number comes from the comment.
      bits = static_cast<uint64_t>(std::strtoll(k.comment.c_str(), &end, 10));   // an enumerator's number
      if (k.comment.empty()) return false;
    }
    // The whole text must have been a number; anything left behind it fails the restore.
    if (!end || *end) return false;
    // Writes the low byte first, so -2 in two bytes is FE FF. Past the eighth byte the top one
    // repeats, which keeps the sign and avoids a shift by 64 or more.
    for (uint32_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * (i < 8 ? i : 7)));
    return true;
  }
  // Moves on unless the tag is a closing one. A failed match ends the whole restore, so the
  // position no longer matters then.
  bool open() { return at_ < toks_.size() && !toks_[at_].close && !toks_[at_++].leaf; }
  bool close() { return at_ < toks_.size() && toks_[at_++].close; }
  // Goes by order and nesting alone and doesn't compare element names. A count of 0 means a single
  // value, otherwise an array of that many.
  bool walk(int32_t t, uint32_t count, uint8_t* out, uint32_t size) {
    resolve(&t, &count);
    uint32_t elem = d(t).size_bits / 8;
    if (count == 0 && !is_struct(t)) return leaf(out, size);
    if (!open()) return false;
    if (count == 0) {
      const auto* mem = static_cast<const reg_type_member*>(d(t).members);
      for (uint32_t i = 0; i < d(t).member_cnt; ++i) {
        const reg_type_member& m = mem[i];
        // A union's members all start at its first byte, so each is written over the one before.
        // They were read from the same bytes, so the overlap agrees.
        uint32_t ofs = d(t).kind == REG_TYPE_UNION ? 0 : m.bit_ofs;
        // For a bit field count is the width in bits, and the leaf holds the field's number on its
        // own. Its bits are set one at a time to leave the neighbours alone: 5 in 3 bits at offset
        // 10 sets bits 2 and 4 of byte 1 and clears bit 3.
        if (m.bit_field) {
          uint8_t tmp[8] = {};
          if (!leaf(tmp, d(m.type_idx).size_bits / 8)) return false;
          for (uint32_t k = 0; k < m.count; ++k) {
            uint32_t bit = ofs + k;
            out[bit >> 3] = static_cast<uint8_t>((out[bit >> 3] & ~(1u << (bit & 7))) | (((tmp[k >> 3] >> (k & 7)) & 1u) << (bit & 7)));
          }
        } else if (!walk(m.type_idx, m.count, out + ofs / 8, d(m.type_idx).size_bits / 8 * (m.count ? m.count : 1))) {
          return false;
        }
      }
    } else {
      for (uint32_t i = 0; i < count; ++i) {
        bool ok = is_leaf(t) ? leaf(out + i * elem, elem) : walk(t, 0, out + i * elem, elem);
        if (!ok) return false;
      }
    }
    return close();
  }

  std::vector<xml_tok> toks_;
  size_t at_ = 0;
};

// Names are compared in lower case, so that the catalogue and the registry's table may differ in
// it.
std::string lower_name(const char* s) {
  std::string o = s;
  for (char& ch : o) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return o;
}

}  // namespace

// Every registry type that the type catalogue lays out is at least as long as the catalogue's
// layout, and a value of it goes through the backup's typed XML and back to the same bytes:
// every byte of the record is a member of the document. xmllint reads one document holding a
// value of each.
TEST(RegBkupCatalogue, TheTypeCataloguesRecordsGoThroughTheBackupsXmlAndBackToTheirBytes) {
  std::map<std::string, uint32_t> catalogue;
  for (const vrfy_entry_type& e : iop_vrfy_types) catalogue[lower_name(e.name)] = e.size;
  // A name found in both lists keeps the size from this second one.
  for (const vrfy_entry_type& e : rec_vrfy_types) catalogue[lower_name(e.name)] = e.size;
  std::string doc = "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n<tavrik_reg_xml>\n";
  int seen = 0;
  static uint8_t data[16384], back[16384];
  for (uint32_t t = REG_PRIM_TYPE_CNT; t < REG_TYPE_CNT; ++t) {
    const reg_type_desc& d = reg_type_tbl[t];
    auto it = catalogue.find(lower_name(d.name));
    if (it == catalogue.end()) continue;
    ++seen;
    uint32_t size = d.size_bits / 8;
    // The registry's type may be longer than the catalogue's layout, but not shorter.
    EXPECT_GE(size, it->second) << d.name << " is shorter than the type catalogue's layout";
    ASSERT_LE(size, sizeof data) << d.name;
    for (uint32_t fill : {0u, 1u}) {
      // Both factors are odd, so the bytes take all 256 values before they repeat: one pattern
      // runs 1, 14, 27, the other 255, 248, 241.
      for (uint32_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(fill ? 0xFF - i * 7 : i * 13 + 1);
      // The target starts as the complement of the data, so any bit that the restore doesn't write
      // shows up as a difference.
      for (uint32_t i = 0; i < size; ++i) back[i] = static_cast<uint8_t>(~data[i]);
      std::string text;
      utl_xml_wr w;
      // Floats go out as bit patterns, so that values without an exact decimal form, NaNs among
      // them, come back unchanged.
      utl_xml_wr_init(&w, reg_type_tbl, REG_TYPE_CNT, UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME, 0,
                      [](void* u, const char* s, uint32_t n) -> int32_t {
                        static_cast<std::string*>(u)->append(s, n);
                        return 0;
                      },
                      &text);
      ASSERT_EQ(utl_xml_wr_type(&w, static_cast<int32_t>(t), data, size, nullptr), 0) << d.name;
      xml_restore r(xml_tokens(text));
      EXPECT_TRUE(r.value(static_cast<int32_t>(t), back, size)) << d.name << ": the document does not read back";
      EXPECT_EQ(memcmp(back, data, size), 0) << d.name << ": the restored bytes differ";
      // One pattern per type is enough for the document that xmllint reads.
      if (fill) doc += text;
    }
  }
  doc += "</tavrik_reg_xml>\n";
  // Types missing from the catalogue are passed over silently, so without this minimum the test
  // could pass having compared nothing.
  EXPECT_GE(seen, 200) << "types of the type catalogue found in the registry's table";
  if (have_tool("xmllint")) {
    EXPECT_TRUE(well_formed(doc));
  }
}
