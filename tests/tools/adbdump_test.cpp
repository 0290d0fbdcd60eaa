// adbdump on small hand-made databases: the decoded fields of each record kind, the errors for
// files that are not databases or are cut short, reads that stay inside the file, and the
// independent Python decoder printing the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "adb_dump.h"
#include "adb_img_dump.h"

namespace {

using namespace adb_img_dump;

// Lat/lon of 39 N 94.7 W in semicircles.
const int32_t LAT = static_cast<int32_t>(39.0 / 180.0 * 2147483648.0);
const int32_t LON = static_cast<int32_t>(-94.7 / 180.0 * 2147483648.0);

struct fixture_db {
  adb_img img{16384};
  txt_pool pool;
  uint32_t apt_name_ofst = 0;

  kf::bytes build() {
    img.pn("417-P2938-01").type('e').cycle(2601);
    uint8_t* sz = img.add(2, 2, 69);
    put16(sz + 2 * (58 - 1), 2);
    put16(sz + 2 * (59 - 1), 4);
    put16(sz + 2 * (69 - 1), 2);

    uint8_t* rgn = img.add(3, 9, 2);
    adb_img::sixbit(rgn, 9, "USUNITED STA", 12);
    adb_img::sixbit(rgn + 9, 9, "CAC-NADA", 12);

    // Texts: an airport name with its state suffix, a city, a VOR name ending in the 9-bit code,
    // a site name.
    uint32_t n_ofs, n_sb, c_ofs, c_sb, v_ofs, v_sb, s_ofs, s_sb;
    pool.add("KANSAS CITY DOWNTOWNMO", &n_ofs, &n_sb);
    pool.add("KANSAS CITY", &c_ofs, &c_sb);
    pool.add("NAPOLEON (1)", &v_ofs, &v_sb, true);
    pool.add("KANSAS CITY APPROACH", &s_ofs, &s_sb);
    apt_name_ofst = n_ofs;
    uint8_t* tp = img.add(4, 1, static_cast<uint32_t>(pool.b.size()));
    memcpy(tp, pool.b.data(), pool.b.size());

    // Two airports sorted by key: KMKC, KOJC.
    uint8_t k0[5], k1[5];
    key("KMKC", k0);
    key("KOJC", k1);
    lead_index(img.add(5, 3, 164), {k0[4], k1[4]});
    uint8_t* apt = img.add(8, 28, 2);
    for (int i = 0; i < 2; ++i) {
      uint8_t* r = apt + 28 * i;
      const uint8_t* k = i ? k1 : k0;
      posn(r, LAT + i * 100000, LON);
      put32(r + 4, (r[4] | r[5] << 8 | r[6] << 16 | r[7] << 24) | 0u << 17 | 2u << 26 | 1u << 29);
      r[8] = k[2];
      r[9] = k[3];
      put16(r + 10, 759 + 5000);
      put32(r + 12, c_ofs | c_sb << 19);
      put32(r + 16, (i ? 0x7FFFFu : n_ofs) | n_sb << 19 | 1u << 22);
      r[22] = 70;   // 7000 ft
      r[23] = 1;
      put24(r + 25, 777);
    }

    uint8_t ki[5];
    key("BOBBY", ki);
    lead_index(img.add(13, 3, 164), {ki[4]});
    uint8_t* in = img.add(16, 13, 1);
    posn(in, LAT, LON + 200000);
    in[8] = static_cast<uint8_t>((ki[1] & 0xFC) | 2);
    in[9] = ki[2];
    in[10] = ki[3];
    put16(in + 11, 1001);

    uint8_t kv[5];
    key("NAP", kv);
    lead_index(img.add(23, 3, 164), {kv[4]});
    uint8_t* vor = img.add(26, 23, 1);
    posn(vor, -LAT, -LON);
    put32(vor + 4, (vor[4] | vor[5] << 8 | vor[6] << 16 | vor[7] << 24) | 1u << 17 | 3u << 29);
    vor[8] = kv[2];
    vor[9] = kv[3];
    put32(vor + 10, 0x7FFFF | 1u << 23);
    vor[13] = 255;
    put32(vor + 14, v_ofs | v_sb << 19 | 0x1FFu << 23);   // declination -1 half degree
    put16(vor + 18, 1100 + 5000);
    put24(vor + 20, 0x3FFFF);

    // Second site table: one site with two frequencies, the second with an extension and an
    // identifier; one site without frequencies.
    uint8_t* s30 = img.add(30, 9, 2);
    put16(s30 + 0, static_cast<uint32_t>(LON >> 16));
    put16(s30 + 2, static_cast<uint32_t>(LAT >> 16) & 0x7FFF);
    put16(s30 + 4, 0);
    put16(s30 + 6, s_ofs);
    s30[8] = static_cast<uint8_t>(s_sb << 3);
    put16(s30 + 9 + 4, 0xFFFF);
    put16(s30 + 9 + 6, 0xFFFF);
    s30[9 + 8] = 0xC7;
    uint8_t* s31 = img.add(31, 2, 5);
    put16(s31, 1002 | 1u << 15);
    put16(s31 + 2, 1005 | 1u << 14);
    s31[4] = 0x0B;   // E0 1, E1 1, identifier follows
    pack_id6(s31 + 6 + 2, "MKC", 4);

    uint8_t* lab = img.add(57, 25, 2);
    strcpy(reinterpret_cast<char*>(lab), "PUBLIC");
    strcpy(reinterpret_cast<char*>(lab + 25), "MILITARY");
    uint8_t* pn = img.add(12, 5, 1);
    pack_id6(pn + 3, "RNV1", 5);
    img.done(80);
    img.put_ent(512 + 8 * 5, 0xFFFFFF, 0, 0);   // section 6 absent
    return img.b;
  }
};

std::string dump_of(const kf::bytes& b, int* rc = nullptr) {
  std::string out, err;
  int r = adb_dump(b.data(), b.size(), &out, &err);
  if (rc) *rc = r;
  return r == ADB_DUMP_OK ? out : err;
}

TEST(AdbDump, DecodesEachRecordKind) {
  fixture_db db;
  std::string out = dump_of(db.build());
  const char* want[] = {
      "  part_number=\"417-P2938-01    \"\n",
      "  cycle=2601 ",
      "  section 6 absent\n",
      "  S[58]=2\n",
      "    code=\"US\" name=\"UNITED STA\"\n",
      "section 8 airports ofst=",
      "    ident=\"KMKC\" key=",
      " id=1000\n",
      " id=1001\n",
      "    type=2 nav=1 a=0 elev_ft=759 detail=0\n",
      "    name=@0x00000/7 \"KANSAS CITY DOWNTOWN\" suffix=\"MO\"\n",
      "\"KANSAS CITY\"\n",
      "    name=none\n",
      "    longest_rwy_hft=70 surface=1\n",
      "    assoc=777\n",
      "    ident=\"BOBBY\" key=",
      " nav=1\n",
      "    assoc=1001\n",
      "    ident=\"NAP\" key=",
      " freq=none class=0 type=3",
      "    decl_half_deg=-1 elev_ft=1100\n",
      "\"NAPOLEON (1)\"\n",
      "    city=none\n",
      "\"KANSAS CITY APPROACH\"\n",
      " khz=118025\n",
      " khz=118050 e0=1 e1=1 ident=\"MKC\"\n",
      "    freqs=none\n",
      "    text=\"MILITARY\"\n",
      "    name=\"RNV1\"\n",
  };
  for (const char* w : want) EXPECT_NE(out.find(w), std::string::npos) << w << "\n---\n" << out;
  // Region index 0 names "US", the VOR's region 1 "CA".
  EXPECT_NE(out.find("region=0 \"US\""), std::string::npos);
  EXPECT_NE(out.find("region=1 \"CA\""), std::string::npos);
  fixture_db again;
  EXPECT_EQ(out, dump_of(again.build())) << "the dump is the same for the same bytes";
}

TEST(AdbDump, RefusesFilesThatAreNotDatabasesOrCutShort) {
  fixture_db db;
  kf::bytes good = db.build();
  struct {
    const char* what;
    kf::bytes b;
    int rc;
  } cases[] = {
      {"empty", {}, ADB_DUMP_NOT_DB},
      {"a header only", kf::bytes(520, 0), ADB_DUMP_NOT_DB},
      {"no directory at 512", kf::bytes(4096, 0x41), ADB_DUMP_NOT_DB},
      {"cut inside the last section", kf::bytes(good.begin(), good.begin() + db.img.next - 1), ADB_DUMP_CUT},
      {"cut inside the directory", kf::bytes(good.begin(), good.begin() + 600), ADB_DUMP_CUT},
  };
  for (auto& c : cases) {
    int rc;
    std::string err = dump_of(c.b, &rc);
    EXPECT_EQ(rc, c.rc) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
  // A section count of 0xFFFFFF records of 0xFFFF bytes is past any file.
  kf::bytes big = good;
  db.img.b = big;
  db.img.put_ent(512 + 8 * 7, 4096, 0xFFFF, 0xFFFFFF);
  int rc;
  std::string err = dump_of(db.img.b, &rc);
  EXPECT_EQ(rc, ADB_DUMP_CUT);
  EXPECT_NE(err.find("section 8"), std::string::npos) << err;
}

TEST(AdbDump, PointersOutOfTheFileStopAtItsEnd) {
  fixture_db db;
  kf::bytes b = db.build();
  uint32_t apt = db.img.secs[8].ofst, s31 = db.img.secs[31].ofst;
  // The airport's name at the pool's last offset runs off the file; the site's run has its
  // more-entries bit set on the section's last entry.
  uint32_t off = static_cast<uint32_t>(b.size()) - db.img.secs[4].ofst - 1;
  put32(b.data() + apt + 16, off | 0u << 19 | 1u << 22);
  b.back() = 0;
  put16(b.data() + s31 + 2, 1005 | 1u << 15);
  for (uint32_t e = 4; e < 10; e += 2) put16(b.data() + s31 + e, 0x8000);
  std::string out = dump_of(b);
  EXPECT_NE(out.find(" (file ends)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("outside section 31\n"), std::string::npos) << out;
}

// Runs a command and returns its standard output; *rc its exit code.
std::string run(const std::string& cmd, int* rc) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  *rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

std::string write_tmp(const kf::bytes& b, const char* name) {
  std::string path = testing::TempDir() + "/" + name + std::to_string(getpid()) + ".bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  return path;
}

TEST(AdbDump, ToolAndPythonDecoderAgree) {
  fixture_db db;
  kf::bytes b = db.build();
  std::string path = write_tmp(b, "adbdump_small");
  int rc_c = -1, rc_py = -1;
  std::string c = run(std::string(ADBDUMP_EXE) + " " + path, &rc_c);
  std::string py = run(std::string("/usr/bin/python3 ") + ADB_DECODE_PY + " " + path, &rc_py);
  EXPECT_EQ(rc_c, 0);
  EXPECT_EQ(rc_py, 0);
  EXPECT_EQ(c, dump_of(b));
  EXPECT_EQ(py, c);
  // A cut file: both exit with 2 and print nothing on standard output.
  std::string cut = write_tmp(kf::bytes(b.begin(), b.begin() + db.img.next - 1), "adbdump_cut");
  EXPECT_EQ(run(std::string(ADBDUMP_EXE) + " " + cut + " 2>/dev/null", &rc_c), "");
  EXPECT_EQ(run(std::string("/usr/bin/python3 ") + ADB_DECODE_PY + " " + cut + " 2>/dev/null", &rc_py), "");
  EXPECT_EQ(rc_c, 2);
  EXPECT_EQ(rc_py, 2);
  unlink(path.c_str());
  unlink(cut.c_str());
}

}  // namespace
