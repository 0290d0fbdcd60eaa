// The procedure-chart index of region 38: validation by part number and revision, the directory
// cache, the header getters, the airports and the chain of chart records of an airport.
#include "tpc_rgn.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "clients_fixture.h"
#include "test_tmp_dir.h"
#include "utl_bytes.h"

namespace {

// A small index: directory at 256 (4 tables), two airports at 512, their list heads and charts.
struct tpc_img {
  kf::bytes b = kf::bytes(8192, 0);
  uint32_t next_chrt = 2048;
  // The default arguments give a header that tpc_init accepts; the tests pass another part number
  // or revision to have it refused.
  tpc_img(const char* pn = "123-45678-01", char rev = 'e') {
    utl_put_le32(b.data(), 256);
    b[21] = static_cast<uint8_t>(rev);
    utl_put_le16(b.data() + 22, 0x1234);
    // The part number field is 12 bytes padded with spaces and has no terminator, so pn may have
    // at most 12 characters.
    memset(b.data() + 24, ' ', 12);
    memcpy(b.data() + 24, pn, strlen(pn));
    utl_put_le32(b.data() + 141, 141141);
    utl_put_le32(b.data() + 145, 145145);
    // The same bytes are read in two ways: as one little-endian number they give 0x030201, and as
    // a date month 1, day 2 and 3 as the low byte of the year.
    b[189] = 1, b[190] = 2, b[191] = 3;
    // The first entry describes the directory itself: 4 entries of 12 bytes at 256, the offset
    // stored at the start of the header.
    dir(1, 256, 4, 12);
    dir(2, 512, 2, 10);
    dir(3, 1024, 2, 14);
    dir(4, 4096, 1, 12);
  }
  // Entries are numbered from 1, so entry 2 is written at 256 + 12 = 268.
  void dir(uint32_t i, uint32_t ofst, uint32_t count, uint32_t size) {
    uint8_t* e = b.data() + 256 + 12 * (i - 1);
    utl_put_le32(e, ofst);
    utl_put_le32(e + 4, count);
    utl_put_le32(e + 8, size);
  }
  // Writes the 10-byte airport record and the list head it points to. The head is a 2-byte chart
  // count and the name, which must fit in 12 bytes because the first chart starts 14 bytes after
  // the head.
  void apt(uint32_t i, const char* ident, const char* code, uint32_t list_ofst, uint16_t charts, const char* name) {
    uint8_t* a = b.data() + 512 + 10 * i;
    memcpy(a, ident, strlen(ident));
    memcpy(a + 4, code, 2);
    utl_put_le32(a + 6, list_ofst);
    utl_put_le16(b.data() + list_ofst, charts);
    memcpy(b.data() + list_ofst + 2, name, strlen(name));
  }
  // A chart record at the list's next place; the list's first chart follows its 14-byte head.
  uint32_t chrt(uint32_t at, uint8_t nmbr, const std::string& name, const char* ext = nullptr) {
    uint8_t* c = b.data() + at;
    c[0] = nmbr;
    c[1] = 7;
    c[2] = 2;
    snprintf(reinterpret_cast<char*>(c + 3), 13, "IDX%u", nmbr);
    utl_put_le32(c + 15, 9000u + nmbr);
    memcpy(c + 19, "SHORT6", 6);
    // The length takes one byte, so a name can have at most 255 characters; readers need it to
    // find the end of the record.
    c[25] = static_cast<uint8_t>(name.size());
    c[26] = ext ? 1 : 0;
    memcpy(c + 28, name.data(), name.size());
    // Records follow each other without padding: a 60-character name at 1038 puts the next record
    // at 1038 + 28 + 60 = 1126.
    uint32_t next = at + 28 + static_cast<uint32_t>(name.size());
    if (ext) {
      memcpy(b.data() + next, ext, strlen(ext));
      // An extension takes 12 bytes whatever its length; the image is zero-filled, so a shorter
      // text ends in a zero.
      next += 12;
    }
    return next;
  }
};

class ChartIndex : public ClientsTest {};

TEST_F(ChartIndex, ValidityByPartNumberAndRevision) {
  const struct {
    const char* pn;
    char rev;
    uint8_t validity;
  } cases[] = {{"123-45678-01", 'e', 0}, {"417-P6142-22", 'e', 0}, {"123-45678-01", 'd', 2}, {"999-99999-01", 'e', 2}};
  for (const auto& c : cases) {
    // The region is replaced before tpc_init, so each case is judged on its own image and the
    // result of the case before must not linger.
    kf::rgn_set(38, tpc_img(c.pn, c.rev).b);
    EXPECT_EQ(tpc_init(), c.validity == 0 ? 0 : -1) << c.pn << c.rev;
    EXPECT_EQ(tpc_validity(), c.validity) << c.pn << c.rev;
  }
  // Invalid: every read is refused, every getter defaults.
  uint32_t v = 7;
  // The last case leaves the index invalid, which the checks from here on rely on. v starts at 7
  // so that the 0 proves the getter wrote it.
  EXPECT_EQ(tpc_get_dir_ofst(&v), -1);
  EXPECT_EQ(v, 0u);
  char pn[13];
  EXPECT_EQ(tpc_get_part_nmbr(pn), -1);
  EXPECT_STREQ(pn, "            ");
  EXPECT_EQ(tpc_get_hdr189(&v), -1);
  // This getter's failure value is all ones, unlike the zeros of the offset and the airport count.
  EXPECT_EQ(v, 0xFFFFFFFFu);
  EXPECT_EQ(tpc_get_apt_cnt(&v), -1);
  EXPECT_EQ(v, 0u);
}

TEST_F(ChartIndex, HeaderAndDirectory) {
  kf::rgn_set(38, tpc_img().b);
  ASSERT_EQ(tpc_init(), 0);
  uint32_t v;
  uint16_t h;
  uint8_t rev;
  char pn[13];
  EXPECT_EQ(tpc_get_dir_ofst(&v), 0);
  EXPECT_EQ(v, 256u);
  EXPECT_EQ(tpc_get_rev(&rev), 0);
  EXPECT_EQ(rev, 'e');
  EXPECT_EQ(tpc_get_hdr22(&h), 0);
  EXPECT_EQ(h, 0x1234);
  EXPECT_EQ(tpc_get_part_nmbr(pn), 0);
  EXPECT_STREQ(pn, "123-45678-01");
  EXPECT_EQ(tpc_get_hdr141(&v), 0);
  EXPECT_EQ(v, 141141u);
  EXPECT_EQ(tpc_get_hdr145(&v), 0);
  EXPECT_EQ(v, 145145u);
  EXPECT_EQ(tpc_get_hdr189(&v), 0);
  EXPECT_EQ(v, 0x030201u);
  EXPECT_EQ(tpc_dir(2)->ofst, 512u);
  EXPECT_EQ(tpc_dir(2)->rec_size, 10u);
  EXPECT_EQ(tpc_dir(4)->count, 1u);
  // One past the four entries gives an entry of zeros, which can still be dereferenced.
  EXPECT_EQ(tpc_dir(5)->ofst, 0u);
  EXPECT_EQ(tpc_get_apt_cnt(&v), 0);
  EXPECT_EQ(v, 2u);
}

TEST_F(ChartIndex, AirportsAndTheirChartChains) {
  tpc_img img;
  img.apt(0, "KOJC", "US", 1024, 3, "PAOLA");
  img.apt(1, "KMKC", "US", 1500, 0, "DOWNTOWN");
  const std::string long_name(60, 'N');
  // The charts start at 1038, 1126 and 1176: the second takes 28 + 10 bytes and a 12-byte
  // extension. The third ends at 1219, short of the other airport's list head at 1500.
  uint32_t at = img.chrt(1024 + 14, 1, long_name);
  at = img.chrt(at, 2, "ILS RWY 36", "EXTENSION12");
  img.chrt(at, 3, "AIRPORT DIAGRAM");
  kf::rgn_set(38, img.b);
  ASSERT_EQ(tpc_init(), 0);

  tpc_apt_rec a;
  // Indexes run from 0, so 2 is the first one past the two airports.
  EXPECT_EQ(tpc_get_apt(2, &a), -1);
  ASSERT_EQ(tpc_get_apt(0, &a), 0);
  EXPECT_STREQ(a.ident, "KOJC");
  EXPECT_STREQ(a.code, "US");
  EXPECT_EQ(a.chrt_cnt, 3);
  EXPECT_STREQ(a.name, "PAOLA");
  // The list head at 1024 plus its 14 bytes.
  EXPECT_EQ(a.first_chrt, 1038u);

  tpc_chrt_rec c;
  int64_t next = 0;
  ASSERT_EQ(tpc_get_chrt(&a, &c, &next, 0), 0);
  EXPECT_EQ(strlen(c.name), 45u) << "a 60-byte name is cut to 45";
  EXPECT_EQ(c.name_len, 60);
  EXPECT_EQ(next, 1038 + 28 + 60) << "the next record still starts 60 bytes on";
  EXPECT_STREQ(c.index, "IDX1");
  EXPECT_EQ(c.file_ref, 9001u);
  EXPECT_STREQ(c.short_txt, "SHORT6");
  // Going from chart 0 to chart 2 passes over chart 1, so its extension must be counted for the
  // name to be found.
  ASSERT_EQ(tpc_get_chrt(&a, &c, &next, 2), 0);
  EXPECT_STREQ(c.name, "AIRPORT DIAGRAM");
  ASSERT_EQ(tpc_get_chrt(&a, &c, &next, 1), 0) << "an earlier chart restarts from the list head";
  EXPECT_STREQ(c.name, "ILS RWY 36");
  EXPECT_STREQ(c.ext, "EXTENSION12");
  EXPECT_EQ(c.flags, 1);
  // The airport's count of 3 ends the chain; the bytes after the last chart are zeros, not an end
  // mark.
  EXPECT_EQ(tpc_get_chrt(&a, &c, &next, 3), -1);

  ASSERT_EQ(tpc_get_apt(1, &a), 0);
  EXPECT_EQ(tpc_get_chrt(&a, &c, &next, 0), -1) << "an airport without charts";
  // The image is 8192 bytes long, so offset 9000 lies outside it.
  EXPECT_EQ(tpc_read_chrt(9000, &c, &next), -1) << "beyond the region";
  EXPECT_EQ(next, -1);
}

TEST(ChartIndexText, CopyStopsAtTheTerminatorAndTheSize) {
  char d[5];
  // The size includes the terminator: 5 bytes hold four characters and a zero.
  tpc_copy_txt(d, "ABCDEFG", sizeof d);
  EXPECT_STREQ(d, "ABCD");
  // The literal goes on after its inner zero, so a copy by size alone would bring the C along.
  tpc_copy_txt(d, "AB\0CD", sizeof d);
  EXPECT_STREQ(d, "AB");
}

}  // namespace

namespace {

class ChartDatabase : public ClientsTest {};

// Closed: every header reader refuses and leaves its failure value.
TEST_F(ChartDatabase, ClosedReadersGiveTheirFailureValues) {
  kf::rgn_set(38, tpc_img("999-99999-01").b);
  // The check must run first, since it sets the state by which the header readers answer or
  // refuse.
  ASSERT_EQ(tpc_db_check(), -1);
  ASSERT_NE(tpc_db_state(), 0);
  // The starting values differ from the failure values, so a reader that returned -1 without
  // writing would be noticed.
  uint32_t sect = 7, u141 = 7, u145 = 7;
  uint16_t u22 = 7;
  char fmt = 'x';
  char pn[13];
  memset(pn, 'x', sizeof pn);
  tpc_hdr_date_type date = {1, 2, 3};
  EXPECT_EQ(tpc_hdr_get_sect_tbl(&sect), -1);
  EXPECT_EQ(tpc_hdr_get_fmt(&fmt), -1);
  EXPECT_EQ(tpc_hdr_get_u16_22(&u22), -1);
  EXPECT_EQ(tpc_hdr_get_part_num(pn), -1);
  EXPECT_EQ(tpc_hdr_get_u32_141(&u141), -1);
  EXPECT_EQ(tpc_hdr_get_u32_145(&u145), -1);
  EXPECT_EQ(tpc_hdr_get_date(&date), -1);
  // The OR is zero only if all four values are zero, so one line checks them together.
  EXPECT_EQ(sect | u141 | u145 | u22, 0u);
  EXPECT_EQ(fmt, 0);
  // Thirteen bytes are compared, so the terminator after the twelve spaces is checked too.
  EXPECT_EQ(memcmp(pn, "            \0", 13), 0);
  EXPECT_EQ(date.month, 0xFF);
  EXPECT_EQ(date.day, 0xFF);
  EXPECT_EQ(date.year, 0xFFFF);
}

TEST_F(ChartDatabase, OpenReadersGiveTheHeader) {
  tpc_img img("417-P6142-07");
  // Byte 192 is the high byte of the year: with the 3 at 191 it makes 0x0703. The image alone
  // leaves it zero.
  img.b[192] = 0x07;
  kf::rgn_set(38, img.b);
  ASSERT_EQ(tpc_db_check(), 0);
  char fmt = 0;
  char pn[13];
  tpc_hdr_date_type date = {};
  EXPECT_EQ(tpc_hdr_get_fmt(&fmt), 0);
  EXPECT_EQ(fmt, 'e');
  EXPECT_EQ(tpc_hdr_get_part_num(pn), 0);
  EXPECT_STREQ(pn, "417-P6142-07");
  EXPECT_EQ(tpc_hdr_get_date(&date), 0);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 2);
  EXPECT_EQ(date.year, 0x0703);
}

// The check's states: open, part number unreadable (the check stops there), or unknown.
TEST_F(ChartDatabase, CheckEndsInItsState) {
  // Thirty bytes reach the revision at 21 but end inside the part number at 24 to 35, so the check
  // passes the format and then fails to read the number.
  kf::bytes short_file(30, 0);
  short_file[21] = 'e';
  const struct {
    const char* what;
    kf::bytes file;
    int32_t result;
    uint8_t state;
  } cases[] = {
      {"known, format e", tpc_img("417-P6142-01").b, 0, 0},
      {"other part number", tpc_img("999-99999-01").b, -1, 2},
      {"known, format d", tpc_img("417-P6142-01", 'd').b, -1, 2},
      {"part number unreadable", short_file, -1, 1},
  };
  // State 2 covers both a wrong part number and a wrong format, while state 1 is kept for a number
  // that could not be read; the result is -1 for each of them.
  for (const auto& c : cases) {
    kf::rgn_set(38, c.file);
    EXPECT_EQ(tpc_db_check(), c.result) << c.what;
    EXPECT_EQ(tpc_db_state(), c.state) << c.what;
  }
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty result and no error, so callers have to test for
// that.
kf::bytes read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Headers packed by a Python script with struct, not by this program: the check's states and the
// readers' values of the known database.
TEST_F(ChartDatabase, HeadersPackedByStructGiveTheirStatesAndValues) {
  test_tmp_dir dir;
  ASSERT_FALSE(dir.path().empty());
  std::string cmd = std::string("/usr/bin/python3 ") + TPC_HDR_FIXTURES_PY + " " + dir.path();
  // A failed script stops the test here, before its missing files could be mistaken for bad
  // headers.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const struct {
    const char* file;
    int32_t result;
    uint8_t state;
  } cases[] = {
      {"pv_tpc_known.dat", 0, 0},
      {"pv_tpc_other.dat", -1, 2},
      {"pv_tpc_fmt_d.dat", -1, 2},
      {"pv_tpc_short.dat", -1, 1},
  };
  for (const auto& c : cases) {
    kf::bytes b = read_file(dir.path() + "/" + c.file);
    // Without this, a missing file could pass for the short one, which is expected to fail as
    // well.
    ASSERT_FALSE(b.empty()) << c.file;
    kf::rgn_set(38, b);
    EXPECT_EQ(tpc_db_check(), c.result) << c.file;
    EXPECT_EQ(tpc_db_state(), c.state) << c.file;
  }
  // The loop ended on the short file, so the known one is loaded and checked again before its
  // values are read.
  kf::rgn_set(38, read_file(dir.path() + "/pv_tpc_known.dat"));
  ASSERT_EQ(tpc_db_check(), 0);
  char fmt = 0;
  char pn[13];
  uint32_t sect = 0, u141 = 0;
  tpc_hdr_date_type date = {};
  EXPECT_EQ(tpc_hdr_get_fmt(&fmt), 0);
  EXPECT_EQ(fmt, 'e');
  EXPECT_EQ(tpc_hdr_get_part_num(pn), 0);
  EXPECT_STREQ(pn, "417-P6142-07");
  EXPECT_EQ(tpc_hdr_get_sect_tbl(&sect), 0);
  EXPECT_EQ(sect, 256u);
  EXPECT_EQ(tpc_hdr_get_u32_141(&u141), 0);
  EXPECT_EQ(u141, 141141u);
  EXPECT_EQ(tpc_hdr_get_date(&date), 0);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 2);
  EXPECT_EQ(date.year, 0x0703);
}

}  // namespace
