// The raster source's lookups in a small raster database on the kernel test double: the airport
// search over tables of many sizes, the chart lists by kind, the chart of a procedure and the
// procedures of a chart; the demo card's raster database read back by the source and checked by
// outside tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <unistd.h>

#include "cht_tpc.h"
#include "cht_tpc_chk.h"
#include "cht_tpc_list.h"
#include "krnl_fake.h"
#include "tpc_hdr_img.h"
#include "utl_bytes.h"

namespace {

struct chart {
  uint8_t code;
  const char* file;
  const char* proc;
  const char* title;
  const char* folder;   // its own archive, or null
};

// A raster database: the header, the directory at 256, airports at 512, one chart list per
// airport from 1024 on (only airport `with_charts` has charts).
struct tpc_db {
  kf::bytes b;
  uint32_t at = 1024;
  tpc_db(const std::vector<std::string>& apts, size_t with_charts, const std::vector<chart>& charts) {
    b = tpc_hdr_img();
    b.resize(65536, 0);
    utl_put_le32(b.data(), 256);
    dir(1, 256, 4, 12);
    dir(2, 512, uint32_t(apts.size()), 10);
    dir(3, 1024, uint32_t(apts.size()), 14);
    dir(4, 0, 1, 12);
    for (size_t i = 0; i < apts.size(); ++i) {
      uint8_t* a = b.data() + 512 + 10 * i;
      std::memcpy(a, apts[i].data(), 4);
      std::memcpy(a + 4, "US", 2);
      utl_put_le32(a + 6, at);
      const std::string arch = apts[i].substr(0, 4) + "_ARC";
      std::memcpy(b.data() + at + 2, arch.data(), arch.size());
      uint32_t c = at + 14;
      if (i == with_charts) {
        utl_put_le16(b.data() + at, uint16_t(charts.size()));
        for (const chart& ch : charts) c = put_chart(c, ch);
      }
      at = c;
    }
  }
  void dir(uint32_t i, uint32_t ofst, uint32_t count, uint32_t size) {
    uint8_t* e = b.data() + 256 + 12 * (i - 1);
    utl_put_le32(e, ofst);
    utl_put_le32(e + 4, count);
    utl_put_le32(e + 8, size);
  }
  uint32_t put_chart(uint32_t at, const chart& ch) {
    uint8_t* c = b.data() + at;
    c[1] = ch.code;
    std::snprintf(reinterpret_cast<char*>(c + 3), 12, "%s", ch.file);
    utl_put_le32(c + 15, 0x12345678);
    std::snprintf(reinterpret_cast<char*>(c + 19), 6, "%s", ch.proc);
    const size_t n = std::strlen(ch.title);
    c[25] = uint8_t(n);
    c[26] = ch.folder ? 1 : 0;
    std::memcpy(c + 28, ch.title, n);
    uint32_t next = at + 28 + uint32_t(n);
    if (ch.folder) {
      std::memcpy(b.data() + next, ch.folder, std::strlen(ch.folder));
      next += 12;
    }
    return next;
  }
};

const std::vector<chart> CHARTS = {
    {3, "APP1.BMP", "ILS06", "ILS RWY 06", nullptr}, {3, "APP2.BMP", "RNV24", "RNAV RWY 24", nullptr},
    {2, "ARR1.BMP", "", "ARRIVAL", nullptr},         {4, "AD.BMP", "", "AIRPORT DIAGRAM", "AD_ARC"},
    {0, "X.BMP", "", "OTHER", nullptr},              {1, "DEP1.BMP", "DEP1", "DEPARTURE", nullptr}};

class tpc_list_fx : public ::testing::Test {
 protected:
  void SetUp() override { kf::reset(); }
  void load(const tpc_db& db) {
    kf::rgn_set(TPC_RGN, db.b);
    ASSERT_EQ(0, tpc_check_rgn());
  }
  std::string name_at(const uint8_t* tbl, int i) { return reinterpret_cast<const char*>(tbl + 142 * i + 6); }
  std::string title_at(const uint8_t* tbl, int i) { return reinterpret_cast<const char*>(tbl + 142 * i + 32); }
};

TEST_F(tpc_list_fx, AirportSearchFindsEveryAirportAndNothingElse) {
  for (int count : {1, 2, 3, 5, 17, 40}) {
    std::vector<std::string> apts;
    for (int i = 0; i < count; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "K%03d", 2 * i + 100);
      apts.push_back(id);
    }
    load(tpc_db(apts, 0, {}));
    for (int i = 0; i < count; ++i) {
      tpc_apt_rec rec;
      ASSERT_EQ(0, cht_tpc_apt_find(apts[i].c_str(), &rec)) << count << " " << apts[i];
      EXPECT_EQ(apts[i], rec.ident);
      char missing[16];
      std::snprintf(missing, sizeof missing, "K%03d", 2 * i + 101);
      EXPECT_EQ(-1, cht_tpc_apt_find(missing, &rec)) << missing;
    }
    tpc_apt_rec rec;
    EXPECT_EQ(-1, cht_tpc_apt_find("A000", &rec));
  }
}

TEST_F(tpc_list_fx, ChartListsByKind) {
  load(tpc_db({"KAB ", "KABC", "KXYZ"}, 1, CHARTS));
  uint8_t tbl[64 * 142];
  struct row {
    uint8_t kind;
    std::vector<std::string> names;
  } rows[] = {{0, {"KABC_ARC/APP1.BMP", "KABC_ARC/APP2.BMP"}},
              {1, {"KABC_ARC/ARR1.BMP"}},
              {2, {"KABC_ARC/DEP1.BMP"}},
              {3, {"AD_ARC/AD.BMP", "KABC_ARC/X.BMP"}}};
  for (const row& r : rows) {
    std::memset(tbl, 0x5A, sizeof tbl);
    ASSERT_EQ(int32_t(r.names.size()), cht_tpc_chrt_list("KABC", r.kind, tbl)) << int(r.kind);
    for (size_t i = 0; i < r.names.size(); ++i) {
      EXPECT_EQ(r.names[i], name_at(tbl, int(i)));
      EXPECT_EQ(0, tbl[142 * i]);
      EXPECT_EQ(0xFFFFFFFFu, utl_get_le32(tbl + 142 * i + 2));
      EXPECT_EQ(0, tbl[142 * i + 141]);
    }
  }
  ASSERT_EQ(2, cht_tpc_chrt_list("KABC", 0, tbl));
  EXPECT_EQ("ILS RWY 06", title_at(tbl, 0));
  EXPECT_EQ(-1, cht_tpc_chrt_list("KAB ", 0, tbl));   // no charts
  EXPECT_EQ(-1, cht_tpc_chrt_list("KQQQ", 0, tbl));   // no such airport
  EXPECT_EQ(-1, cht_tpc_chrt_list("KABC", 4, tbl));   // no such kind
}

TEST_F(tpc_list_fx, ChartOfAProcedureAndProceduresOfAChart) {
  load(tpc_db({"KAB ", "KABC"}, 1, CHARTS));
  char name[26];
  cht_tpc_chrt_file("KABC", 0, "RNV24", name);
  EXPECT_STREQ("KABC_ARC/APP2.BMP", name);
  cht_tpc_chrt_file("KABC", 0, "NONE", name);
  EXPECT_STREQ("", name);
  uint8_t procs[704] = {};
  EXPECT_EQ(1, cht_tpc_procs("KABC", 0, procs, "KABC_ARC/APP2.BMP"));
  EXPECT_STREQ("RNV24", reinterpret_cast<const char*>(procs));
  EXPECT_EQ(0, cht_tpc_procs("KABC", 0, procs, "KABC_ARC"));   // no file part
  EXPECT_EQ(1, cht_tpc_proc_exists("KABC", 2, "KABC_ARC/DEP1.BMP"));
  EXPECT_EQ(0, cht_tpc_proc_exists("KABC", 1, "KABC_ARC/ARR1.BMP"));   // no procedure identifier
  char file[13], arch[14];
  cht_tpc_split_name("AD_ARC/AD.BMP", file, arch);
  EXPECT_STREQ("AD.BMP", file);
  EXPECT_STREQ("AD_ARC", arch);
}

TEST_F(tpc_list_fx, ChartNamesAreCutAfter25Characters) {
  tpc_chrt_rec rec{};
  tpc_apt_rec apt{};
  std::strcpy(apt.name, "ABCDEFGHIJKL");
  std::strcpy(rec.index, "MNOPQRSTUVWX");
  char out[26];
  cht_tpc_chrt_name(&rec, &apt, out);
  EXPECT_EQ(25u, std::strlen(out));
  EXPECT_STREQ("ABCDEFGHIJKL/MNOPQRSTUVWX", out);
}

TEST_F(tpc_list_fx, FailedArchiveCheckRaisesTheDatabaseAlertOnce) {
  load(tpc_db({"KAB ", "KABC"}, 1, CHARTS));
  cht_tpc_bkgd();   // nothing asked for yet
  kf::zip_open_answer("/mnt/card0/pv_tpc//charts/KABC_ARC", 0);
  cht_tpc_bkgd();
  EXPECT_TRUE(kf::alerts().empty());
  cht_tpc_select();
  cht_tpc_db_sts();   // the first status request asks for the check
  cht_tpc_bkgd();
  ASSERT_EQ(1u, kf::alerts().size());
  const kf::alert& a = kf::alerts()[0];
  EXPECT_EQ(2043, a.id());
  EXPECT_NE(std::string::npos, a.main_txt().find(" DB ERR"));
  EXPECT_NE(std::string::npos, a.desc_txt().find(" Plateview database error exists."));
  const uint8_t tail[14] = {3, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0xFF, 0xFF, 0, 0};
  ASSERT_GE(a.hdr.size(), 84u);
  EXPECT_EQ(0, std::memcmp(a.hdr.data() + 70, tail, sizeof tail));
  // The member's status cannot be read here: the first chart fails the check.
  EXPECT_EQ(-15, cht_tpc_chk_db());
  cht_tpc_bkgd();
  EXPECT_EQ(1u, kf::alerts().size());
}

TEST_F(tpc_list_fx, ArchiveCheckPassesWithoutCharts) {
  load(tpc_db({"KAB ", "KABC"}, 5, {}));
  EXPECT_EQ(0, cht_tpc_chk_db());
}

// ---- the demo data card's raster database, as tools/chartgen/mk_demo_raster.py writes it ----

kf::bytes file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return kf::bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The chart source reads the generated index: the airport's lists, the chart of a procedure, the
// procedures of a chart and the database's texts and dates.
TEST_F(tpc_list_fx, TheDemoRasterDatabaseReadsBackThroughTheChartSource) {
  const kf::bytes db = file_bytes(std::string(DEMO_CHARTS_DIR) + "/pv_tpc/pv_tpc.dat");
  if (db.empty()) GTEST_SKIP() << "no demo raster database (bsdtar missing)";
  kf::rgn_set(TPC_RGN, db);
  ASSERT_EQ(0, tpc_check_rgn());
  uint8_t tbl[64 * 142];
  ASSERT_EQ(1, cht_tpc_chrt_list("KMCI", 3, tbl));
  EXPECT_EQ("KMCI.ZIP/KMCIAPT.BMP", name_at(tbl, 0));
  EXPECT_EQ("AIRPORT DIAGRAM", title_at(tbl, 0));
  ASSERT_EQ(1, cht_tpc_chrt_list("KMCI", 0, tbl));
  EXPECT_EQ("KMCI.ZIP/KMCII01L.BMP", name_at(tbl, 0));
  EXPECT_EQ(-1, cht_tpc_chrt_list("KMCI", 1, tbl));
  EXPECT_EQ(-1, cht_tpc_chrt_list("KABQ", 3, tbl));
  char name[26];
  EXPECT_EQ(1, cht_tpc_chrt_file("KMCI", 0, "I01L", name));
  EXPECT_STREQ("KMCI.ZIP/KMCII01L.BMP", name);
  uint8_t procs[704] = {};
  EXPECT_EQ(1, cht_tpc_procs("KMCI", 0, procs, "KMCI.ZIP/KMCII01L.BMP"));
  EXPECT_STREQ("I01L", reinterpret_cast<const char*>(procs));
  int32_t end = 0, grace = 0, start = 0;
  int16_t cycle = 0;
  ASSERT_EQ(0, cht_tpc_dates(&end, &cycle, &grace, &start));
  EXPECT_EQ(2613, cycle);
  EXPECT_EQ(uint32_t(2026) << 16 | 3u << 8 | 12, uint32_t(start));
  EXPECT_EQ(uint32_t(2099) << 16 | 31u << 8 | 12, uint32_t(end));
  EXPECT_EQ(uint32_t(2100) << 16 | 28u << 8 | 1, uint32_t(grace));
  uint8_t info[160] = {};
  EXPECT_EQ(0, cht_tpc_db_info(info));
  EXPECT_EQ(2, info[0]);
  EXPECT_EQ("Plateview DEMO", std::string(reinterpret_cast<const char*>(info + 1)).substr(0, 14));
}

// The generated files as outside tools see them: 7z tests each archive under the chart
// password (C.UTF-8, its four high bytes two UTF-8 characters) and extracts it, ImageMagick's
// identify sees 8-bit palette BMPs, and Python checks that each file's CRC-32 register ends at
// zero and that each chart record's time stamp is its member's zip time on the unit's clock.
TEST(RasterDemoDbFiles, OutsideToolsCheckTheArchiveAndItsPictures) {
  const std::string dir = DEMO_CHARTS_DIR "/pv_tpc";
  if (!std::filesystem::exists(dir + "/pv_tpc.dat")) GTEST_SKIP() << "no demo raster database (bsdtar missing)";
  const std::string tmp = std::filesystem::temp_directory_path() / ("rasterdb_" + std::to_string(getpid()));
  const std::string sh = "set -e; export LC_ALL=C.UTF-8; PW=$(sed -n 's/^chart_password=//p' " KRNL_SETTINGS
                         "); cd " + dir + "/charts; 7z t -p\"$PW\" KMCI.ZIP | grep -q '^Everything is Ok'; "
                         "7z x -y -p\"$PW\" -o" + tmp + " KMCI.ZIP >/dev/null; "
                         "for f in " + tmp + "/*.BMP; do identify -verbose \"$f\" | grep -q 'Type: Palette'; "
                         "identify -format '%[bit-depth] %m %wx%h\\n' \"$f\"; done";
  FILE* p = popen(("bash -c '" + std::regex_replace(sh, std::regex("'"), "'\\''") + "' 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ("8 BMP3 1024x768\n8 BMP3 1024x768\n", out);   // Windows 3 BMPs
  const std::string py = tmp + "/check.py";
  std::ofstream(py) << R"(import sys, struct, zlib, zipfile, datetime
d = sys.argv[1]
for name in ['/pv_tpc.dat', '/charts/KMCI.ZIP']:
    b = open(d + name, 'rb').read()
    assert (~zlib.crc32(b[:-4]) & 0xFFFFFFFF) == struct.unpack('<I', b[-4:])[0], name
secs = {}
for i in zipfile.ZipFile(d + '/charts/KMCI.ZIP').infolist():
    t = datetime.datetime(*i.date_time)
    secs[i.filename] = (t.date() - datetime.date(1989, 12, 31)).days * 86400 + t.hour * 3600 + t.minute * 60 + t.second
    assert i.flag_bits & 1, i.filename
db = open(d + '/pv_tpc.dat', 'rb').read()
lists = struct.unpack_from('<I', db, 256 + 24)[0]
count = struct.unpack_from('<H', db, lists)[0]
at = lists + 14
for _ in range(count):
    pic = db[at + 3:at + 15].rstrip(b'\0').decode()
    assert struct.unpack_from('<I', db, at + 15)[0] == secs[pic], pic
    at += 28 + db[at + 25]
print(sorted(secs))
)";
  p = popen(("/usr/bin/python3 " + py + " " + dir + " 2>&1").c_str(), "r");
  ASSERT_TRUE(p);
  out.clear();
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ("['KMCIAPT.BMP', 'KMCII01L.BMP']\n", out);
  std::filesystem::remove_all(tmp);
}

}  // namespace
