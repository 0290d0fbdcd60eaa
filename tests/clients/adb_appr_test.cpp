// The procedure lists of an airport: approaches with their summary (reference fixes, flags,
// transitions, entry points, the service-level filter with its runway end), transitions, entry
// points and the search by names, the navaid frequency, the lookup cache, arrivals and
// departures by kind and by name, FAS records, the defaults of airports without lists, and the
// texts of a route's departure and arrival.
#include "adb_appr.h"

#include "adb_leg.h"
#include "adb_proc_fixture.h"
#include "rte_intf.h"
#include "rte_leg.h"
#include "rte_store.h"
#include "utl_bytes.h"

namespace {

using adbp::alt_ft;
using adbp::bytes;
using adbp::le16;
using adbp::leg;

constexpr uint16_t NO_NAME = 0xFFFF;
enum : uint16_t { N_RN18, N_VOR1, N_ALPHA, N_BRAVO, N_RW18, N_TRN1, N_TRN2, N_RW36, N_ILS };
const std::vector<std::string> NAMES = {"RN18", "VOR1", "ALPHA", "BRAVO", "RW18", "TRN1", "TRN2", "RW36", "I18"};

// An IF or TF to a fix of class 1 or 3 (index 0) with a role and an optional at-altitude.
bytes to_fix(uint8_t type, uint8_t cls, uint8_t role, int32_t alt = -99999) {
  bool c = alt != -99999;
  bytes tail = {0};
  if (c) adbp::add(tail, alt_ft(alt));
  return leg(type, {static_cast<uint8_t>(cls << 4 | role << 1 | (c ? 1 : 0)), 0, 0}, tail);
}

bytes seg_a(uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(22), 0, name, legs); }
bytes seg_p(uint8_t kind, uint16_t name, const std::vector<bytes>& legs) { return adbp::seg(adbp::S(26), kind, name, legs); }

// A runway 18 with an ends block: threshold at the airport's elevation, second height 15 m.
bytes runway18() {
  bytes r = {0x40, 0x1F, 0x01, 18, 180};
  adbp::add(r, le16(1u << 3 | 150u << 5));
  bytes ends(14, 0);
  adbp::put16(ends.data() + 11, 3650);
  adbp::add(r, ends);
  return r;
}

// A localizer "IAPT" on 109500 kHz.
bytes localizer() {
  bytes l(15, 0);
  adbp::pack6(l.data() + 7, "IAPT", 4);
  l[8] = 30;
  return l;
}

class AdbAppr : public AdbProcTest {
 protected:
  std::map<uint32_t, bytes> lists;

  void SetUp() override {
    AdbProcTest::SetUp();
    adbp::appr_hdr a0;
    a0.kind = 1, a0.flags0 = 0x80, a0.name = N_RN18, a0.ref_cls = 1, a0.f3 = 1, a0.vpa = 300, a0.f12 = 1, a0.fas = 0;
    const uint8_t l0[4] = {1, 3, 2, 4}, v0[4] = {10, 20, 30, 40};
    memcpy(a0.lvl, l0, 4), memcpy(a0.val, v0, 4);
    adbp::appr_hdr a1;
    a1.kind = 8, a1.name = N_VOR1, a1.ref_cls = 3;
    const uint8_t l1[4] = {3, 4, 1, 5}, v1[4] = {1, 2, 3, 4};
    memcpy(a1.lvl, l1, 4), memcpy(a1.val, v1, 4);
    adbp::appr_hdr a2;
    a2.kind = 0, a2.name = N_ILS, a2.ref_cls = 8;
    lists[0] = runway18();
    lists[4] = localizer();
    lists[6] = adbp::chain({
        adbp::appr(a0, {seg_a(N_ALPHA, {to_fix(RTE_LEG_IF, 3, 1), to_fix(RTE_LEG_TF, 1, 0)}),
                        seg_a(N_BRAVO, {to_fix(RTE_LEG_IF, 1, 0)}),
                        seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 1, 2, 3000), to_fix(RTE_LEG_TF, 3, 3, 1050)})}),
        adbp::appr(a1, {seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 3, 0), to_fix(RTE_LEG_TF, 1, 3, 1100)})}),
        adbp::appr(a2, {seg_a(NO_NAME, {to_fix(RTE_LEG_IF, 1, 2, 2500)})}),
    });
    lists[7] = adbp::chain({
        adbp::proc(adbp::S(23), "ARRIV1",
                   {seg_p(0, N_TRN1, {to_fix(RTE_LEG_IF, 3, 0)}), seg_p(0, N_TRN2, {to_fix(RTE_LEG_IF, 1, 0)}),
                    seg_p(1, NO_NAME, {to_fix(RTE_LEG_TF, 1, 0), to_fix(RTE_LEG_TF, 3, 0)}),
                    seg_p(2, N_RW18, {to_fix(RTE_LEG_TF, 1, 0)})}),
        adbp::proc(adbp::S(23), "ARRIV2", {seg_p(1, NO_NAME, {to_fix(RTE_LEG_TF, 1, 0)})}),
    });
    lists[8] = adbp::proc(adbp::S(25), "DEPRT1",
                          {seg_p(2, N_RW36, {to_fix(RTE_LEG_IF, 1, 0)}), seg_p(1, NO_NAME, {to_fix(RTE_LEG_TF, 3, 0)})});
    bytes fas(2 * 44, 0);
    fas[0] = 0x11, fas[42] = 0x02, fas[44] = 0x22;
    lists[9] = fas;
    load(lists, NAMES);
  }
};

TEST_F(AdbAppr, AirportsWithoutAListAnswerTheirDefaults) {
  // KBBB has no detail block; a non-airport id has none either.
  for (uint32_t a : {apt2(), fix(), 999u}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(adb_apt_get_appr_cnt(a), 0u);
    EXPECT_EQ(adb_apt_get_arvl_cnt(a), 0u);
    EXPECT_EQ(adb_apt_get_proc_cnt(a), 0u);
    EXPECT_EQ(adb_apt_get_proc_cnt_1st(a), 0u);
    EXPECT_EQ(adb_apt_get_fas_cnt(a), 0u);
  }
  // KAPT with runways but without list bit 6.
  load({{0, runway18()}, {7, lists[7]}}, NAMES);
  EXPECT_EQ(adb_apt_get_appr_cnt(apt()), 0u);
  EXPECT_EQ(adb_apt_get_arvl_cnt(apt()), 2u);
  adb_appr_info info;
  EXPECT_EQ(adb_appr_get_info(apt(), 0, &info), 0xFFFFFFu);
  EXPECT_STREQ(info.name, "_____");
  EXPECT_EQ(info.kind, 255);
  EXPECT_EQ(info.ref, 0x3FFFFu);
  EXPECT_EQ(info.trans_cnt, 255);
  EXPECT_EQ(info.f12, 1);
  EXPECT_EQ(info.lvl[0], 15);
  EXPECT_EQ(info.lvl_val[3], 63);
  EXPECT_EQ(info.fas_idx, 255);
  uint8_t leg_i = 0, seg_i = 0, e = 0;
  adb_appr_get_trans_info(apt(), 0, 0, &leg_i, &seg_i);
  EXPECT_EQ(leg_i, 254);
  EXPECT_EQ(seg_i, 254);
  uint8_t a = 9;
  adb_appr_get_idx_pair(apt(), "RN18", "ALPHA", "MKC", &a, &seg_i, &e);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(seg_i, 254);
  EXPECT_EQ(e, 254);
  uint32_t f = 0;
  EXPECT_EQ(adb_appr_get_nav_freq(apt(), 0, &f), 3u);
  EXPECT_EQ(f, 0xFFFFu);
  EXPECT_TRUE(logged().empty());   // a missing list is no fault
}

TEST_F(AdbAppr, SummaryOfAnApproach) {
  EXPECT_EQ(adb_apt_get_appr_cnt(apt()), 3u);
  adb_appr_info info;
  ASSERT_EQ(adb_appr_get_info(apt(), 0, &info), 0u);
  EXPECT_STREQ(info.name, "RN18");
  EXPECT_EQ(info.kind, 1);
  EXPECT_EQ(info.f7, 1);
  EXPECT_EQ(info.f3, 1);
  EXPECT_EQ(info.f6, 1);        // a level of 3 was read
  EXPECT_EQ(info.f12, 1);
  EXPECT_EQ(info.ref, fix());
  EXPECT_FLOAT_EQ(info.vpa, 300 * 0.00017453292f);
  EXPECT_EQ(info.fas_idx, 0);
  EXPECT_EQ(info.trans_cnt, 2);
  EXPECT_EQ(info.entry_cnt, 2);
  // With a final approach fix at 3000 ft, a missed approach point at 1050 ft, the threshold of
  // RW18 at 1000 ft, a second height of 15 m and 3 degrees, every level stays.
  const uint8_t lvl[4] = {1, 3, 2, 4}, val[4] = {10, 20, 30, 40};
  EXPECT_EQ(0, memcmp(info.lvl, lvl, 4));
  EXPECT_EQ(0, memcmp(info.lvl_val, val, 4));

  ASSERT_EQ(adb_appr_get_info(apt(), 2, &info), 0u);
  EXPECT_STREQ(info.name, "I18");
  EXPECT_EQ(info.ref, 8u << 26 | apt());   // localizer 0 of the airport
  EXPECT_EQ(info.trans_cnt, 0);
  EXPECT_EQ(info.fas_idx, 255);           // header byte 7 holds 255
}

TEST_F(AdbAppr, LevelsThatFailTheirTestAreTakenOutAndTheOthersMoveDown) {
  // Approach 1: no final approach fix (level 3 goes) and "VOR1" names no runway end (level 1 goes).
  adb_appr_info info;
  ASSERT_EQ(adb_appr_get_info(apt(), 1, &info), 0u);
  EXPECT_EQ(info.ref, vor());
  const uint8_t lvl[4] = {4, 5, 15, 15}, val[4] = {2, 4, 63, 63};
  EXPECT_EQ(0, memcmp(info.lvl, lvl, 4));
  EXPECT_EQ(0, memcmp(info.lvl_val, val, 4));
  EXPECT_EQ(info.f6, 1);

  // Approach 0 against thresholds and heights that each fail levels 1 and 2, but not level 3.
  struct {
    int32_t apt_elev_ft;
    uint32_t x;            // second height (x / 10 - 350 m)
    const char* what;
  } cases[] = {{1100, 3650, "threshold above the missed approach point"},
               {1000, 5010, "second height of 151 m"},
               {-1001, 3650, "threshold below -1000 ft"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bytes r = runway18();
    adbp::put16(r.data() + 7 + 11, c.x);
    lists[0] = r;
    load(lists, NAMES, nullptr, c.apt_elev_ft);
    ASSERT_EQ(adb_appr_get_info(apt(), 0, &info), 0u);
    const uint8_t want[4] = {3, 4, 15, 15}, want_val[4] = {20, 40, 63, 63};
    EXPECT_EQ(0, memcmp(info.lvl, want, 4));
    EXPECT_EQ(0, memcmp(info.lvl_val, want_val, 4));
  }
}

TEST_F(AdbAppr, TransitionsEntryPointsAndTheSearchByNames) {
  adb_trans_rec t;
  ASSERT_TRUE(adb_appr_get_trans_name(apt(), 0, 1, &t));
  EXPECT_STREQ(t.name, "BRAVO");
  EXPECT_EQ(t.leg_cnt, 1);
  uint8_t l[RTE_LEG_SIZE];
  uint32_t at = t.leg_ofst;
  adb_appr_get_leg(apt(), &at, l);
  EXPECT_EQ(l[0], RTE_LEG_IF);
  EXPECT_EQ(utl_get_le32(l + 24), fix());
  ASSERT_TRUE(adb_appr_get_trans_name(apt(), 0, 2, &t));
  EXPECT_STREQ(t.name, "");
  EXPECT_EQ(t.leg_cnt, 2);
  EXPECT_FALSE(adb_appr_get_trans_name(apt(), 0, 3, &t));
  EXPECT_STREQ(t.name, "_____");
  EXPECT_EQ(t.leg_ofst, 0xFFFFFFu);

  // Entry points: the first legs of the segments that another follows, and initial fixes.
  struct {
    uint32_t j, n;
    uint8_t leg, seg;
  } eps[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 255, 255}, {0, 0x80, 0, 0}, {1, 0, 255, 255}, {7, 0, 254, 254}};
  for (const auto& e : eps) {
    SCOPED_TRACE(e.j * 1000 + e.n);
    uint8_t li = 0, si = 0;
    adb_appr_get_trans_info(apt(), e.j, e.n, &li, &si);
    EXPECT_EQ(li, e.leg);
    EXPECT_EQ(si, e.seg);
  }
  // The approach index beyond the list was reported, logged only.
  EXPECT_EQ(logged(), std::vector<std::string>{"adb_appr_utl 714"});
  EXPECT_TRUE(fatal().empty());

  struct {
    const char *appr, *trans, *fix;
    uint8_t a, s, e;
  } pairs[] = {
      {"RN18", "ALPHA", "MKC", 0, 0, 0},   {"RN18", "BRAVO", "FIXAA", 0, 1, 1},
      {"RN18", "", "FIXAA", 0, 2, 2},      {"RN18", "ALPHA", "FIXAA", 0, 255, 255},   // a leg not counted
      {"VOR1", "", "MKC", 1, 0, 0},        {"RN18", "alpha", "MKC", 0, 255, 255},
      {"NOPE", "ALPHA", "MKC", 255, 254, 254},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::string(p.appr) + "/" + p.trans + "/" + p.fix);
    uint8_t a = 0, s = 0, e = 0;
    adb_appr_get_idx_pair(apt(), p.appr, p.trans, p.fix, &a, &s, &e);
    EXPECT_EQ(a, p.a);
    EXPECT_EQ(s, p.s);
    EXPECT_EQ(e, p.e);
  }
}

TEST_F(AdbAppr, LookupCacheServesLaterEntriesAndRestartsForEarlierOnes) {
  adb_appr_info info;
  ASSERT_EQ(adb_appr_get_info(apt(), 2, &info), 0u);
  const uint32_t start = list_start(lists, 6);
  EXPECT_EQ(adb_proc_marks.list_start, start);
  EXPECT_EQ(adb_proc_marks.entry_idx, 2u);
  const uint32_t third = adb_proc_marks.entry_ofst;
  for (uint32_t j : {1u, 0u, 2u, 1u}) {
    SCOPED_TRACE(j);
    ASSERT_EQ(adb_appr_get_info(apt(), j, &info), 0u);
    EXPECT_STREQ(info.name, NAMES[j == 0 ? N_RN18 : j == 1 ? N_VOR1 : N_ILS].c_str());
  }
  EXPECT_EQ(adb_appr_get_info(apt(), 2, &info), 0u);
  EXPECT_EQ(adb_proc_marks.entry_ofst, third);
  // The arrivals' list is another list start: entry 1 there is found from its own start.
  adb_proc_name n;
  ASSERT_TRUE(adb_apt_get_proc_name(apt(), 1, &n));
  EXPECT_STREQ(n.name, "ARRIV2");
  // Clearing the database's marks clears the cache.
  adb_hdr_reset_marks();
  EXPECT_EQ(adb_proc_marks.list_start, 0xFFFFFFu);
  EXPECT_EQ(adb_proc_marks.entry_ofst, 0xFFFFFFu);
  EXPECT_EQ(adb_proc_marks.entry_idx, 0u);
}

TEST_F(AdbAppr, NavaidFrequencyByApproachKind) {
  struct {
    uint32_t j;
    uint32_t result, freq;
  } cases[] = {{0, 3, 0xFFFF}, {1, 0, 109500}, {2, 0, 109500}, {9, 3, 0xFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.j);
    uint32_t f = 0;
    EXPECT_EQ(adb_appr_get_nav_freq(apt(), c.j, &f), c.result);
    EXPECT_EQ(f, c.freq);
  }
}

TEST_F(AdbAppr, ArrivalsAndDeparturesBySegmentKindAndByName) {
  EXPECT_EQ(adb_apt_get_arvl_cnt(apt()), 2u);
  EXPECT_EQ(adb_apt_get_proc_cnt(apt()), 1u);
  EXPECT_EQ(adb_apt_get_proc_cnt_1st(apt()), 2u) << "the first list: the arrivals";
  adb_proc_name n;
  ASSERT_TRUE(adb_apt_get_proc_name(apt(), 0, &n));
  EXPECT_STREQ(n.name, "ARRIV1");
  const uint8_t kinds[4] = {2, 1, 1, 0};
  EXPECT_EQ(0, memcmp(n.seg_cnt, kinds, 4));
  ASSERT_TRUE(adb_apt_get_dprt_name(apt(), 0, &n));
  EXPECT_STREQ(n.name, "DEPRT1");

  struct {
    bool dprt;
    uint32_t j, kind, k;
    const char* name;
    uint8_t legs;
  } trans[] = {{false, 0, 0, 1, "TRN2", 1}, {false, 0, 1, 0, "", 2},  {false, 0, 2, 0, "RW18", 1},
               {false, 0, 0, 2, nullptr, 0}, {false, 1, 0, 0, nullptr, 0}, {true, 0, 2, 0, "RW36", 1},
               {true, 0, 1, 1, nullptr, 0}};
  for (const auto& t : trans) {
    SCOPED_TRACE(std::to_string(t.j) + " " + std::to_string(t.kind) + " " + std::to_string(t.k));
    adb_trans_rec r;
    bool ok = t.dprt ? adb_apt_get_dprt_trans_name(apt(), t.j, t.kind, t.k, &r)
                     : adb_apt_get_proc_trans_name(apt(), t.j, t.kind, t.k, &r);
    EXPECT_EQ(ok, t.name != nullptr);
    EXPECT_STREQ(r.name, t.name ? t.name : "_____");
    EXPECT_EQ(r.leg_cnt, t.legs);
  }

  struct {
    bool dprt;
    const char* name;
    uint32_t kind;
    const char* trans;
    uint8_t proc, tr;
  } finds[] = {{false, "ARRIV1", 0, "TRN2", 0, 1}, {false, "ARRIV1", 2, "RW18", 0, 0},
               {false, "ARRIV2", 0, "TRN1", 255, 255}, {false, "ARRIV1", 3, "TRN1", 255, 255},
               {false, "arriv1", 0, "TRN1", 255, 255}, {true, "DEPRT1", 2, "RW36", 0, 0},
               {true, "DEPRT1", 1, "", 0, 0}};
  for (const auto& f : finds) {
    SCOPED_TRACE(std::string(f.name) + "/" + f.trans);
    uint8_t p = 0, t = 0;
    if (f.dprt)
      adb_proc_find_dprt(apt(), f.name, f.kind, f.trans, &p, &t);
    else
      adb_proc_find_arvl(apt(), f.name, f.kind, f.trans, &p, &t);
    EXPECT_EQ(p, f.proc);
    EXPECT_EQ(t, f.tr);
  }

  // An index beyond the list: defaults, logged under its own line.
  EXPECT_FALSE(adb_apt_get_proc_name(apt(), 2, &n));
  EXPECT_STREQ(n.name, "______");
  EXPECT_EQ(logged(), std::vector<std::string>{"adb_appr 2525"});
}

TEST_F(AdbAppr, FasRecordsFollowTheirMoreBits) {
  EXPECT_EQ(adb_apt_get_fas_cnt(apt()), 2u);
  uint8_t rec[ADB_FAS_REC_READ];
  ASSERT_TRUE(adb_appr_get_sbas_rec(apt(), 1, rec));
  EXPECT_EQ(rec[0], 0x22);
  EXPECT_FALSE(adb_appr_get_sbas_rec(apt(), 2, rec));
  adb_fas_blk blk;
  ASSERT_TRUE(adb_appr_get_sbas_rec(apt(), 0, rec));
  EXPECT_TRUE(adb_apt_get_fas_data(apt(), 0, &blk));
  EXPECT_EQ(blk.crc_calc, adb_crc32q(rec, 36));   // the block decoded is record 0's
  EXPECT_FALSE(adb_apt_get_fas_data(apt(), 2, &blk));
}

}  // namespace

namespace {

class AdbApprRte : public AdbAppr {
 protected:
  void SetUp() override {
    AdbAppr::SetUp();
    udb_intf_reset_mapping();
  }
  void TearDown() override {
    udb_intf_reset_mapping();
    AdbAppr::TearDown();
  }
  // Route 1 with a departure or arrival at KAPT: names "proc" + "trans1" + "trans2" packed.
  void proc(rte_store& st, bool dprt, uint8_t k1, uint8_t k2, const char* names, uint32_t apt_id) {
    uint8_t* r = st.route(1, {fix(), vor()});
    const uint32_t kind = dprt ? RTE_REC_DPRT_KIND1 : RTE_REC_ARVL_KIND1;
    r[kind] = k1;
    r[kind + 1] = k2;
    kf::put_u32(r, dprt ? RTE_REC_DPRT_APT : RTE_REC_ARVL_APT, apt_id);
    rte_store::sixbit(r + (dprt ? RTE_REC_DPRT_NAMES : RTE_REC_ARVL_NAMES), 12, names, 16);
  }
  static std::string dprt() {
    char t[ADB_RTE_TXT_LEN + 1];
    udb_rte_dprt_txt(1, t);
    return t;
  }
  static std::string arvl() {
    char t[ADB_RTE_TXT_LEN + 1];
    udb_rte_arvl_txt(1, t);
    return t;
  }
};

TEST_F(AdbApprRte, DepartureAndArrivalTexts) {
  rte_store st;
  EXPECT_EQ(dprt(), "");   // no procedure
  EXPECT_EQ(arvl(), "");

  // Departure DEPRT1 from runway transition RW36 onto its common route, which ends at MKC.
  proc(st, true, 2, 1, "DEPRT1RW36      ", apt());
  EXPECT_EQ(dprt(), "KAPT-RW36.DEPRT1.MKC");
  kf::put_u32(st.rec(1), RTE_REC_DPRT_WORD, fix());   // a departure waypoint is named instead
  EXPECT_EQ(dprt(), "KAPT-FIXAA.DEPRT1.MKC");
  proc(st, true, 2, 2, "DEPRT1RW36 RW36 ", apt());
  EXPECT_EQ(dprt(), "KAPT-RW36.DEPRT1.RW36");
  proc(st, true, 2, 3, "DEPRT1RW36      ", apt());
  EXPECT_EQ(dprt(), "");
  proc(st, true, 2, 1, "DEPRT1RW36      ", 0x3FFFE);
  EXPECT_EQ(dprt(), "");

  // Arrival ARRIV1 from TRN1: the first fix of its common route; from the runway transition its name.
  proc(st, false, 0, 1, "ARRIV1TRN1      ", apt());
  EXPECT_EQ(arvl(), "KAPT-FIXAA.ARRIV1.");
  proc(st, false, 2, 0, "ARRIV1RW18 TRN2 ", apt());
  EXPECT_EQ(arvl(), "KAPT-RW18.ARRIV1.TRN2");
  proc(st, false, 3, 0, "ARRIV1RW18 TRN2 ", apt());
  EXPECT_EQ(arvl(), "");
}

}  // namespace
