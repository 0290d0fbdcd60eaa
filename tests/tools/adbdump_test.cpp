// adbdump on small hand-made databases: the decoded fields of each record kind, the errors for
// files that are not databases or are cut short, reads that stay inside the file, and the
// independent Python decoder printing the same text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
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

// CRC-32Q of a final-approach-segment block: reflected, start value 0.
uint32_t crc32q(const uint8_t* p, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? crc >> 1 ^ 0xD5828281u : crc >> 1;
  }
  return crc;
}

struct fixture_db {
  adb_img img{16384};
  txt_pool pool;
  uint32_t apt_name_ofst = 0;
  // S[k] of the lists, procedures and legs of the detail block and of the site tables.
  std::vector<std::pair<uint32_t, uint32_t>> sizes = {
      {1, 2}, {2, 7}, {3, 1}, {4, 14}, {5, 2}, {6, 15}, {7, 7}, {8, 4}, {9, 1}, {10, 3}, {11, 2},
      {12, 3}, {13, 1}, {18, 9}, {19, 11}, {20, 13}, {21, 1}, {22, 3}, {23, 5}, {26, 3}, {27, 1},
      {28, 3}, {29 + 1, 4}, {29 + 14, 3}, {29 + 17, 3}, {52, 2}, {53, 2}, {54, 1}, {58, 2}, {59, 4},
      {60, 1}, {61, 2}, {62, 3}, {66, 7}, {67, 8}, {69, 2}, {72, 44}};

  // KSTJ's detail block: two runways, two frequencies (the second with every extension block),
  // an airport point, an NDB, a localizer with glideslope, an approach of two segments whose
  // walk ends at a leg of type 27, an arrival and two final-approach-segment records, the
  // second with a wrong check value.
  static std::vector<uint8_t> detail_block() {
    std::vector<std::vector<uint8_t>> lists;
    std::vector<uint8_t> rw(7 + 7 + 1 + 14, 0);
    put16(&rw[0], 6000);
    rw[2] = 1 | 1 << 4 | 0x80;
    rw[3] = 18 | 2 << 5;
    rw[4] = 180;
    put16(&rw[5], 100u << 5);
    put16(&rw[7], 4500);
    rw[9] = 5;
    rw[10] = 4;
    rw[11] = 40;
    put16(&rw[12], 1u << 2 | 1u << 3 | 75u << 5);
    rw[14] = 0;   // far-end designator not given
    put16(&rw[15], static_cast<uint32_t>(-10) & 0xFFFF);
    put16(&rw[17], 20);
    put16(&rw[23], (static_cast<uint32_t>(-3) & 0xFFF) | 5u << 12);
    put16(&rw[26], 0x3FFF);
    lists.push_back(rw);

    std::vector<uint8_t> fq(4 + 4 + 1 + 3 + 4 + 3 + 1 + 4, 0);
    put16(&fq[0], 1002 | 1u << 15);
    fq[2] = 3;
    put16(&fq[4], 1005);
    fq[6] = 5 | 0x80;
    fq[8] = 1 | 3 << 1 | 1 << 3 | 1 << 4 | 2 << 5;
    fq[9] = 10;
    fq[10] = 200;
    fq[11] = 1;   // first bearing 266
    put16(&fq[12], 3000 + 5000);
    put16(&fq[14], (45 + 5000) | 1u << 15);
    pack_id6(&fq[16 + 2], "STJ", 4);
    txt_pool t;
    t.bit = 7;   // this text starts at bit 0 of its first byte
    uint32_t o, b;
    t.add("TWR", &o, &b);
    fq[19] = static_cast<uint8_t>(t.b.size());
    for (size_t k = 0; k < t.b.size() && 20 + k < fq.size(); ++k) fq[20 + k] = t.b[k];
    lists.push_back(fq);

    std::vector<uint8_t> pt(9, 0);
    put16(&pt[0], static_cast<uint32_t>(-100) & 0xFFFF);
    put16(&pt[2], 50);
    pt[4] = 0x21;
    pack_id6(&pt[8], "RW18X", 5);
    lists.push_back(pt);

    std::vector<uint8_t> nd(11, 0);
    pack_id6(&nd[7], "SJ", 3);
    put16(&nd[8], 350);
    nd[10] = 1;
    lists.push_back(nd);

    std::vector<uint8_t> lc(15 + 7, 0);
    pack_id6(&lc[7], "ISTJ", 4);
    lc[8] = 30;
    lc[9] = 5 | 0x80;
    put16(&lc[10], (static_cast<uint32_t>(-6) & 0x1FF) | 1u << 9 | (1800u & 0xF) << 12);
    lc[12] = 1800 >> 4;
    lc[13] = 3 << 5;
    lc[14] = 37;   // angle A 299
    put16(&lc[15 + 5], 300);
    lists.push_back(lc);

    std::vector<uint8_t> ap;
    auto add = [&](std::initializer_list<uint32_t> v) {
      for (uint32_t x : v) ap.push_back(static_cast<uint8_t>(x));
    };
    // Approach header (13 bytes) and extension: kind 5, name 0, reference VOR 0, angle 3.00.
    add({5 << 1, 0, 0, 3, 0, 300 & 0xFF, (300 >> 8) | 1 << 4, 0, 1 | 2 << 4, 3 | 4 << 4, 0, 0, 0, 0});
    add({1, 0xFF, 0xFF});                               // segment 0, more
    add({14 | 0x80, 1 | 1 << 1 | 1 << 4, 0, 0, 0, 0x64, 0x80});   // IF at intersection 0, 10000 ft
    add({17, 2 << 1 | 4 << 4, 0, 0});                   // TF at airport point class 4
    add({1 << 1, 0, 0});                                // segment 1, last
    add({1 | 0x40 | 0x80, 18000 & 0xFF, 18000 >> 8, 0, 0, 2 << 1 | 1 | 1 << 3, 0x32, 0x80});   // CA
    add({27});                                          // type 27 ends the walk
    lists.push_back(ap);

    std::vector<uint8_t> ar(5 + 3 + 4, 0);
    pack_id6(&ar[4], "BOBBY1", 6);
    ar[5] = 1 << 1;
    ar[8] = 17;
    ar[9] = 2 << 1 | 4 << 4;
    lists.push_back(ar);

    std::vector<uint8_t> fas(88, 0);
    for (int r = 0; r < 2; ++r) {
      uint8_t* f = &fas[44 * r];
      f[0] = 1 << 4;
      f[4] = 11;
      f[3] = 19;
      f[2] = 20;
      f[1] = 10;
      f[5] = 18 | 3 << 6;
      put32(f + 12, 280800000);
      put16(f + 20, 6000);
      put16(f + 30, 300);
      put32(f + 36, crc32q(f, 36) ^ static_cast<uint32_t>(r));
      put16(f + 40, 0xBEEF);
      f[42] = r ? 0 : 2;
    }
    lists.push_back(fas);

    uint32_t flags = 0x2DF;   // lists 0..4, approaches, arrivals, FAS records
    std::vector<uint8_t> blk(2 + 2 * lists.size(), 0);
    put16(&blk[0], flags);
    for (size_t i = 0; i < lists.size(); ++i) put16(&blk[2 + 2 * i], static_cast<uint32_t>(lists[i].size()));
    for (auto& l : lists) blk.insert(blk.end(), l.begin(), l.end());
    if (blk.size() % 2) blk.push_back(0);
    return blk;
  }

  uint32_t db_ofst(const uint8_t* p) const { return static_cast<uint32_t>(p - img.b.data()); }

  kf::bytes build() {
    img.pn("417-P2938-01").type('e').cycle(2601);
    uint8_t* sz = img.add(2, 2, 72);
    for (auto& kv : sizes) put16(sz + 2 * (kv.first - 1), kv.second);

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
    uint32_t a_ofs, a_sb;
    pool.add("KANSAS CITY CLASS B", &a_ofs, &a_sb);
    apt_name_ofst = n_ofs;
    uint8_t* tp = img.add(4, 1, static_cast<uint32_t>(pool.b.size()));
    memcpy(tp, pool.b.data(), pool.b.size());

    // Three airports sorted by key: KMKC, KOJC and KSTJ, the last with a detail block.
    uint8_t k0[5], k1[5], k2[5];
    key("KMKC", k0);
    key("KOJC", k1);
    key("KSTJ", k2);
    lead_index(img.add(5, 3, 164), {k0[4], k1[4], k2[4]});
    uint8_t* apt = img.add(8, 28, 3);
    for (int i = 0; i < 3; ++i) {
      uint8_t* r = apt + 28 * i;
      const uint8_t* k = i == 2 ? k2 : i ? k1 : k0;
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
    apt[56 + 11] |= 0x80;   // KSTJ: detail block at offset 0 of section 11
    put16(apt + 56 + 22, 0);
    std::vector<uint8_t> dtl = detail_block();
    uint8_t* s11 = img.add(11, 2, static_cast<uint32_t>(dtl.size() / 2));
    memcpy(s11, dtl.data(), dtl.size());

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
    uint8_t* awy = img.add(47, 6, 3);
    awy[0] = 4 | 8;   // airway start, more
    put24(awy + 1, 7);
    awy[6] = 0 | 8 | 2 << 4 | 3 << 6;   // waypoint: VOR 0, one-way
    put32(awy + 7, 0 | 1u << 18 | 3u << 19);
    awy[12] = 1 | 9 << 4;   // altitudes 9, 10 and 1000
    awy[13] = 0 | 1 << 6;
    awy[14] = 10;
    put16(awy + 16, 1000);
    uint8_t* s31 = img.add(31, 2, 5);
    put16(s31, 1002 | 1u << 15);
    put16(s31 + 2, 1005 | 1u << 14);
    s31[4] = 0x0B;   // E0 1, E1 1, identifier follows
    pack_id6(s31 + 6 + 2, "MKC", 4);

    // Airspaces: the first in the simple form with an outline of a point, an arc with two
    // deltas and a circle; the second in the block form.
    uint8_t* s52 = img.add(52, 1, 48);
    uint32_t outline = db_ofst(s52);
    uint8_t* o = s52;
    *o++ = 3;   // point (0, 0), more
    put16(o, 0);
    o += 2;
    *o++ = 3;   // escape code 2: an arc
    put16(o, 0x1F | 2u << 5);
    o += 2;
    put32(o, static_cast<uint32_t>(100) | (static_cast<uint32_t>(-50) & 0x3FFF) << 18);
    o[4] = static_cast<uint8_t>((static_cast<uint32_t>(-50) >> 14) & 0xF);
    put16(o + 5, 300);
    o[7] = 1 << 6 | 2;
    o += 8;
    for (int k = 0; k < 2; ++k) {   // two long deltas of the arc
      int32_t dlon = 1000, dlat = -300;
      *o++ = static_cast<uint8_t>(1 | (dlon & 0x3F) << 2);
      put16(o, (static_cast<uint32_t>(dlon >> 6) & 0x1FF) | (static_cast<uint32_t>(dlat) & 0x7F) << 9);
      o[2] = static_cast<uint8_t>(dlat >> 7);
      o += 3;
    }
    *o++ = 3;   // escape code 4: a circle ends the outline
    put16(o, 0x1F | 4u << 5);
    o += 2;
    put32(o, 7);
    put16(o + 5, 500);
    o += 7;
    uint32_t blk = db_ofst(o);
    put24(o, 1001 | (180u >> 8 & 3) << 10 | 1u << 13 | (180u & 0xFF) << 16);
    uint8_t* s40 = img.add(40, 29, 1);
    put16(s40 + 0, static_cast<uint32_t>(-1000) & 0xFFFF);
    put16(s40 + 2, 2000);
    put32(s40 + 4, 1001 | a_sb << 10 | 5u << 13 | 2u << 16 | 9u << 19);
    put16(s40 + 7, static_cast<uint32_t>(-990) & 0xFFFF);
    put16(s40 + 9, 2010);
    put32(s40 + 11, 180 | 0u << 10);
    put16(s40 + 14, 3);
    s40[16] = 5;
    put24(s40 + 17, outline);
    s40[20] = 2;
    put16(s40 + 21, a_ofs);
    s40[25] = static_cast<uint8_t>(7 << 3 | 1 << 7);
    put16(s40 + 23, 0xFFFF);
    put24(s40 + 26, 0x3FFFF);
    uint8_t* s41 = img.add(41, 26, 1);
    put24(s41 + 17, blk);
    s41[20] = 1 | 1 << 4;
    put16(s41 + 21, 0xFFFF);
    put16(s41 + 23, 0xFFFF);
    s41[25] = 0x3F | 1 << 6;

    uint8_t* info = img.add(67, 17, 1);
    info[0] = 15 | 2 << 4;
    info[1] = 0 | 7 << 4;
    info[2] = 7 << 4;
    uint8_t* dtm = img.add(72, 22, 1);
    adb_img::sixbit(dtm, 15, "WGS 84", 20);
    put16(dtm + 16, static_cast<uint32_t>(-8) & 0xFFFF);
    uint8_t* ell = img.add(73, 23, 1);
    float a = 6378137.0f, fl = static_cast<float>(1 / 298.257223563);
    memcpy(ell, &a, 4);
    memcpy(ell + 4, &fl, 4);
    adb_img::sixbit(ell + 8, 15, "WGS 84", 20);
    uint8_t* hg = img.add(53, 36, 1);
    hg[0] = 39;
    hg[1] = static_cast<uint8_t>(-4 & 0xF);   // columns from -120
    for (uint32_t k = 0; k < 30; ++k) {
      uint32_t v = k * 17 % 512, bit = 9 * k;
      uint32_t w = (hg[2 + bit / 8] | hg[3 + bit / 8] << 8) | v << (bit % 8);
      put16(hg + 2 + bit / 8, w);
    }
    uint8_t* up = img.add(76, 52, 1);
    put32(up, 1);
    put32(up + 4, 16380);
    strcpy(reinterpret_cast<char*>(up + 8), "DEMO DATA");
    img.add(44, 2, 0);
    uint8_t* mv = img.add(77, 8, 3);
    mv[0] = 1;
    put16(mv + 2, 1);
    put16(mv + 6, 360);
    for (uint32_t k = 0; k < 8; ++k) put16(mv + 8 + 2 * k, static_cast<uint32_t>(-100 + 25 * static_cast<int>(k)) & 0xFFFF);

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
      // The detail block of KSTJ.
      "    detail @0x",
      "      len_ft=6000 surface=1 lighting=1 near=18 suffix=2 bearing=180 r0=0 r1=0 width_ft=100\n",
      "      far_end=0\n",
      "      ends near_dlon=-10 near_dlat=20 far_dlon=0 far_dlat=0 near_elev_ft=-3 far_elev_ft=5 x=16383",
      "      khz=118025 type=3 f1=0 pcl=0 ext=0",
      "      khz=118050 type=5 f1=0 pcl=0 ext=1",
      "      ext flags=0x5F f5=2 sector=266,200 alt1_ft=3000 hundreds=0 alt2_ft=45 hundreds=1 ident=\"STJ\""
      " text_bytes=4 text=\"TWR\"\n",
      "      ident=\"RW18X\" lat=",
      "      ident=\"SJ\" freq=350 class=1 lat=",
      "      ident=\"ISTJ\" khz=109500 l1=5 l2=1 magvar_half_deg=-6 gs=1 course_tenths=1800 angle_a=299 lat=",
      "      glideslope gpa_hundredths=300 lat=",
      "      name=\"RNV1\" kind=5 f6=0 f7=0 f3=0 f12=1 ref_cls=3 ref=0x3EC vpa=300 fas=0 levels=1,2,3,4",
      "          type=IF h5=0 more=1 role=1 kind=0 fix=0x3EB alt1=10000 h=1\n",
      "          type=TF h5=0 more=0 role=2 kind=4 fix=0x100003EA\n",
      "          type=CA h5=0 more=1 role=0 kind=1 fix=0x2C04FFFF course=18000 alt=-1000 h=0 turn=2 o0=1"
      " opt_alt=5000 h=1\n",
      "          type=27 (no leg) ends the walk\n",
      "      name=\"BOBBY1\"\n",
      "      crc=0x",
      " valid=1\n      op=0 provider=1 airport=\"KSTJ\" runway=18 letter=3",
      " valid=0\n",
      // Airspaces, outline, altitude block.
      "    sw=64009,-63979 ne=64320,-63360 start_dlon=197\n",
      "    type=2 block_form=0 floor_flag=0 ceiling_flag=1 floor=1001 ceiling=180 outline=0x",
      " \"KANSAS CITY CLASS B\"\n    second=none\n    assoc=262143\n",
      " point dlat=0 dlon=0\n",
      " escape code=2 record 64 00 38 FF 0F 2C 01 42 centre=-50,100 radius=300 dir=1 points=2\n",
      " point dlat=-300 dlon=1000\n",
      " escape code=4 record 07 00 00 00 00 F4 01 centre=0,7 radius=500\n",
      " floor=1001 floor_agl=0 ceiling=180 ceiling_agl=1\n",
      "    surface_default=15 hard_limit=2 type_default=0 type_none=7 b2_low=0 special_surface=7 info=0,0,",
      "    name=\"WGS 84              \" ellipsoid=0 dx=-8 dy=0 dz=0\n",
      "    name=\"WGS 84              \" a=6378137 f=0.00335281",
      "    row=39 col=-120 values=0,17,34,51,",
      "    word0=1 word1=16380 text8=\"DEMO DATA\\x00\\x00\\x00\\x00\" text21=",
      "    lat_step=1 lon_step=1 columns=360\n",
      "    values@0 -100 -75 -50 -25\n",
      "    values@4 0 25 50 75\n",
      // Airway entries.
      "    kind=4 more=1 airway=7\n",
      "    kind=0 more=1 wpt=1004 class=3 index=0 dir=2 w1=1 w2=3 w3=0\n",
      "    kind=1 more=0 a1=9 a1_flag=1 a2=10 a2_flag=0 a3=1000 a3_flag=0\n",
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

// Damaged files: bytes of the records and detail block changed at random (a fixed sequence) give a
// dump or an error, never a read outside the file (the sanitizer builds check that).
TEST(AdbDump, DamagedRecordsStayInsideTheFile) {
  fixture_db db;
  const kf::bytes good = db.build();
  uint32_t from = db.img.secs[2].ofst, to = db.img.next;
  uint32_t rnd = 12345;
  auto next = [&rnd]() { return rnd = rnd * 1103515245u + 12345u, rnd >> 8; };
  int dumped = 0;
  for (int n = 0; n < 300; ++n) {
    kf::bytes b = good;
    for (int k = 0; k < 6; ++k) b[from + next() % (to - from)] = static_cast<uint8_t>(next());
    // Cut the copy right behind its last section so that pointers past it leave the file.
    b.resize(to);
    std::vector<uint8_t> exact(b.begin(), b.end());
    std::string out, err;
    int rc = adb_dump(exact.data(), exact.size(), &out, &err);
    ASSERT_TRUE(rc == ADB_DUMP_OK || rc == ADB_DUMP_CUT || rc == ADB_DUMP_NOT_DB) << n;
    dumped += rc == ADB_DUMP_OK;
  }
  EXPECT_GT(dumped, 200);
}

kf::bytes read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return kf::bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A damaged copy of the generator's fixture: n bytes changed in [from, to) and, when cut, the
// copy cut at a place of the sequence.
kf::bytes damaged(const kf::bytes& good, uint32_t* rnd, uint32_t from, uint32_t to, int n, bool cut) {
  auto next = [rnd]() { return *rnd = *rnd * 1103515245u + 12345u, *rnd >> 8; };
  kf::bytes b = good;
  for (int k = 0; k < n; ++k) b[from + next() % (to - from)] = static_cast<uint8_t>(next());
  if (cut) b.resize(next() % b.size());
  return b;
}

TEST(AdbDump, DamagedFixtureStaysInsideTheFile) {
  const kf::bytes good = read_file(ADB_FIXTURE_DB);
  ASSERT_GT(good.size(), 2048u);
  uint32_t rnd = 99;
  int dumped = 0;
  for (int n = 0; n < 400; ++n) {
    bool head = n % 4 == 0;
    kf::bytes b = damaged(good, &rnd, head ? 129 : 1200, head ? 1200 : static_cast<uint32_t>(good.size() - 4), 4,
                          head && n % 8 == 0);
    std::vector<uint8_t> exact(b.begin(), b.end());
    std::string out, err;
    int rc = adb_dump(exact.data(), exact.size(), &out, &err);
    ASSERT_TRUE(rc == ADB_DUMP_OK || rc == ADB_DUMP_CUT || rc == ADB_DUMP_NOT_DB) << n;
    dumped += rc == ADB_DUMP_OK;
  }
  EXPECT_GT(dumped, 250);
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

// On damaged copies of the generator's fixture both still print the same text (or both refuse
// the file with exit code 2).
TEST(AdbDump, ToolAndPythonDecoderAgreeOnDamagedFiles) {
  const kf::bytes good = read_file(ADB_FIXTURE_DB);
  ASSERT_GT(good.size(), 2048u);
  uint32_t rnd = 4242;
  for (int n = 0; n < 24; ++n) {
    bool head = n % 3 == 0;
    kf::bytes b = damaged(good, &rnd, head ? 129 : 1200, head ? 1200 : static_cast<uint32_t>(good.size() - 4), 4,
                          head && n % 2 == 0);
    std::string path = write_tmp(b, "adbdump_damaged");
    int rc_c = -1, rc_py = -1;
    std::string c = run(std::string(ADBDUMP_EXE) + " " + path + " 2>/dev/null", &rc_c);
    std::string py = run(std::string("/usr/bin/python3 ") + ADB_DECODE_PY + " " + path + " 2>/dev/null", &rc_py);
    unlink(path.c_str());
    EXPECT_TRUE(rc_c == 0 || rc_c == 2) << n;
    EXPECT_EQ(rc_py, rc_c) << n;
    EXPECT_TRUE(py == c) << "damaged copy " << n << " decodes differently";
  }
}

}  // namespace
