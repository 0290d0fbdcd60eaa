// The navigation process's tasks on the kernel test double: the
// regions they publish as the navigation and position clients read them, the requests with
// their refusals, the adoption of a crossfilled synchronisation record, the ground-speed
// sectors, the position solution from the receivers' records with dead reckoning and loss of
// fix, and the navigation task's values that follow the position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <array>

#include "gps_pvt.h"
#include "iop_gps_state.h"
#include "iohub_pkt_intf.h"
#include "iop_air_intf.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "nav_intf_tst.h"
#include "nav_cdi.h"
#include "nav_ext_intf.h"
#include "nav_hold_leg.h"
#include "nav_pt.h"
#include "nav_geo.h"
#include "nav_guid_intf.h"
#include "nav_rte.h"
#include "nav_sctr.h"
#include "nav_svc_intf.h"
#include "nav_sync.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "test_tmp_dir.h"

namespace {

using kf::bytes;

bytes rqst(uint16_t code, const void* payload = nullptr, size_t len = 0) {
  bytes m(NAVAPP_NAV_MSG_SIZE, 0);
  utl_put_le16(m.data(), code);
  if (len) memcpy(m.data() + 4, payload, len);
  return m;
}

float f32_at(const uint8_t* d, uint32_t at) {
  float v;
  memcpy(&v, d + at, 4);
  return v;
}

void put_f32_at(uint8_t* d, uint32_t at, float v) { memcpy(d + at, &v, 4); }

// A block send of the first len bytes of m to task `to`, at the back of its queue.
uint32_t send_len(uint32_t to, const bytes& m, uint32_t len) {
  tsk_rqst_type rq{m.data(), len, nullptr, 0, TSK_MODE_APPEND};
  return tsk_usr_send_msg_ex(to, &rq);
}

// Takes every queued message as task `self` and answers each with the task's request call.
template <typename F>
std::vector<int32_t> take_all(uint32_t self, uint32_t size, F rqst) {
  kf::set_caller(self);
  std::vector<int32_t> got;
  bytes m(size);
  uint32_t from = 0, len = 0;
  for (int i = 0; i < 32 && tsk_usr_get_msg_len(m.data(), &from, &len) == TSK_OK; ++i) got.push_back(rqst(m.data(), len));
  return got;
}

class nav_fx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(NAVAPP_NAV_TASK);
    kf::set_ms(10000);
    nav_intf_reset_mapping();
    ASSERT_TRUE(nav_main_init());
    d = nav_main_rgn();
    ASSERT_NE(d, nullptr);
  }
  uint8_t* d = nullptr;
};

TEST_F(nav_fx, NoNavigationAsTheClientsReadIt) {
  EXPECT_EQ(0, d[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(NAV_LEG_NONE, d[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0xFF, d[NAV_OFS_REPL_IDX]);
  for (uint32_t at : {NAV_OFS_FROM_WPT, NAV_OFS_TO_WPT, NAV_OFS_DTO_WPT}) EXPECT_EQ(NAV_INVALID_WPT, utl_get_le32(d + at));
  for (uint32_t at : {NAV_OFS_GS, NAV_OFS_GND_TRK, NAV_OFS_XTK, NAV_OFS_WPT_DST}) EXPECT_EQ(NAV_INVALID_F, f32_at(d, at));
  NAV_state_type st;
  NAV_get_state(&st);
  EXPECT_EQ(NAV_INVALID, st.validity);
  EXPECT_EQ(NAV_INVALID_WPT, st.to_wpt);
  // No advisory: the status line shows nothing (code 0 would read "Arriving at waypoint").
  float sts_crs = 0, sts_secs = 0;
  uint8_t sts_sub = 9;
  EXPECT_EQ(4, NAV_get_sts_alert(&sts_crs, &sts_secs, &sts_sub));
  EXPECT_EQ(NAV_INVALID_F, sts_crs);
  // No pattern blocks: the map computes a hold or procedure turn itself (a block of zeros would
  // read as a pattern at latitude 0, longitude 0).
  EXPECT_EQ(0xFF, d[1404]) << "procedure turn or hold entry";
  EXPECT_EQ(0xFF, d[1404 + 84 + 1]);
  EXPECT_EQ(0xFF, d[1740]) << "hold";
  EXPECT_EQ(0, d[773]) << "no roll steering";
  uint8_t setup[2];
  ASSERT_TRUE(NAV_get_setup(setup));
  EXPECT_EQ(0, setup[0]);
  EXPECT_EQ(5, setup[1]);
  // The copy of no route reads as the clients' own defaults.
  uint8_t rte[NAV_ACTV_RTE_SIZE];
  nav_intf_get_actv_rte(rte);
  EXPECT_EQ(255, rte[8]);
  EXPECT_EQ(0xFFFFFFFFu, utl_get_le32(rte + 20));
  EXPECT_EQ(NAV_INVALID_F, f32_at(rte, NAV_ACTV_RTE_HDR + 116 + 72 * 129 + 40));
}

TEST_F(nav_fx, UpdateTimeKeepsTheDataFreshFor2000Ms) {
  kf::set_ms(20000);
  nav_main_tick();
  kf::set_ms(22000);
  EXPECT_TRUE(nav_intf_is_fresh());
  kf::set_ms(22001);
  EXPECT_FALSE(nav_intf_is_fresh());
  d[NAV_OFS_FAST] = 1;
  kf::set_ms(21100);
  EXPECT_TRUE(nav_intf_is_fresh());
  kf::set_ms(21101);
  EXPECT_FALSE(nav_intf_is_fresh());
}

TEST_F(nav_fx, SetupRequestsAreKeptAndBadOnesChangeNothing) {
  struct {
    uint16_t code;
    float obs;   // for 0x8007
    uint8_t b;   // for the one-byte requests
    int32_t result;
  } const cases[] = {
      {0x8005, 0, 1, NAVAPP_OK},        {0x8008, 0, 3, NAVAPP_OK},          {0x8008, 0, 5, NAVAPP_BAD_VALUE},
      {0x8005, 0, 2, NAVAPP_BAD_VALUE}, {0x8007, 3.5f, 0, NAVAPP_BAD_VALUE}, {0x8007, NAN, 0, NAVAPP_BAD_VALUE},
      {0x8003, 0, 0, NAVAPP_BAD_CODE},  {0x800B, 0, 0, NAVAPP_BAD_CODE},    {0x8000, 0, 0, NAVAPP_BAD_CODE},
      {0x8001, 0, 0, NAVAPP_OK},        {0x0001, 0, 0, NAVAPP_OK},          {0x0000, 0, 0, NAVAPP_OK},
  };
  for (const auto& c : cases) {
    bytes m = c.code == 0x8007 ? rqst(c.code, &c.obs, 4) : rqst(c.code, &c.b, 1);
    EXPECT_EQ(c.result, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size()))) << std::hex << c.code;
  }
  uint8_t setup[2];
  ASSERT_TRUE(NAV_get_setup(setup));
  EXPECT_EQ(1, setup[0]);
  EXPECT_EQ(3, setup[1]);
  EXPECT_EQ((bytes{1, 3}), kf::reg_get(NAVAPP_SETUP_TAG));
  float obs = -1.25f;
  bytes m = rqst(0x8007, &obs, 4);
  EXPECT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  EXPECT_EQ(obs, f32_at(d, NAV_OFS_OBS));
}

// The length a request arrives with: the clients' plain sends are whole messages; a block send
// that leaves out part of the header or payload is refused and changes nothing.
TEST_F(nav_fx, RequestsShorterThanTheirPayloadAreRefused) {
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  uint8_t one = 1, scl = 2;
  float obs = 0.5f;
  ASSERT_EQ(TSK_OK, nav_intf_send_rqst(0x8005, &one));
  struct {
    bytes m;
    uint32_t len;
  } const sends[] = {
      {rqst(0x8007, &obs, 4), 7},   {rqst(0x8007, &obs, 4), 8}, {rqst(0x8008, &scl, 1), 4},
      {rqst(0x8004, &obs, 4), 11},  {rqst(0x8004, &obs, 4), 12}, {rqst(0x8001), 3},
      {rqst(0x8001), 4},            {rqst(0x0000), 2},           {rqst(0x0001), 1},
  };
  for (const auto& c : sends) ASSERT_EQ(TSK_OK, send_len(NAVAPP_NAV_TASK, c.m, c.len));
  std::vector<int32_t> got = take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst);
  const std::vector<int32_t> want = {NAVAPP_OK,      NAVAPP_BAD_LEN, NAVAPP_OK, NAVAPP_BAD_LEN, NAVAPP_BAD_LEN,
                                     NAVAPP_OK,      NAVAPP_BAD_LEN, NAVAPP_OK, NAVAPP_OK,      NAVAPP_BAD_LEN};
  EXPECT_EQ(want, got);
  EXPECT_EQ(1, d[NAV_OFS_SETUP]);
  EXPECT_EQ(5, d[NAV_OFS_SCL_SEL]);   // the short 0x8008 did not take a stale byte
  EXPECT_EQ(0.5f, f32_at(d, NAV_OFS_OBS));
}

TEST_F(nav_fx, KeptSetupComesBackAtTheStart) {
  kf::reg_set(NAVAPP_SETUP_TAG, {1, 2});
  ASSERT_TRUE(nav_main_init());
  d = nav_main_rgn();
  EXPECT_EQ(1, d[NAV_OFS_SETUP]);
  EXPECT_EQ(2, d[NAV_OFS_SCL_SEL]);
}

// A crossfill block as a display stores it after a direct-to off route.
bytes dto_block(uint8_t chg) {
  bytes b(NAV_XFILL_SIZE, 0);
  b[0] = 1;
  uint8_t* r = b.data() + NAV_XFILL_BLK_OFST;
  r[0] = 255;   // leg
  r[3] = 3;     // direct-to off route
  r[6] = 2;
  r[9] = chg;
  utl_put_le32(r + 12, 0x1234);
  memcpy(r + 44, "KXYZ\0\0\0\0\0\0\0\0", 12);
  r[92 + 2] = 1;   // one vertical point
  r[92 + 40] = 7;
  return b;
}

TEST_F(nav_fx, CrossfilledRecordIsAdoptedOnceWhenItsCounterDiffers) {
  uint8_t copy = 0;
  NAV_user_modified(&copy);
  uint8_t chg = d[NAV_OFS_CHG];
  kf::reg_set(NAV_XFILL_TAG, dto_block(4));
  bytes m = rqst(NAV_RQST_XFILL);
  ASSERT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  EXPECT_EQ(3, d[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(255, d[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0x1234u, utl_get_le32(d + NAV_OFS_TO_WPT));
  EXPECT_EQ(0x1234u, utl_get_le32(d + NAV_OFS_DTO_WPT));
  EXPECT_STREQ("KXYZ", reinterpret_cast<const char*>(d + NAV_OFS_IDENT));
  EXPECT_EQ(7, d[23312]);
  EXPECT_EQ(4, d[NAV_OFS_USR_MOD]);
  EXPECT_EQ(uint8_t(chg + 1), d[NAV_OFS_CHG]);
  EXPECT_TRUE(NAV_user_modified(&copy));
  // The same record again: its counter equals ours, nothing changes.
  ASSERT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  EXPECT_EQ(uint8_t(chg + 1), d[NAV_OFS_CHG]);
  EXPECT_FALSE(NAV_user_modified(&copy));
}

// A display's direct-to off route, end to end: the client's write-back stores block 9004 and
// pokes task 35, which adopts the record; the display then reads its fields back. The same
// block again, whose counter now equals the task's, changes nothing.
TEST_F(nav_fx, DirectToFromTheClientIsAdoptedAndReadBack) {
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  uint8_t copy = 0;
  NAV_user_modified(&copy);
  const uint8_t chg = d[NAV_OFS_CHG];
  const float pos[2] = {0.75f, -1.25f};
  ASSERT_TRUE(nav_sync_set_dto(0x2345, 255, 1e25f, 0, 0.0f, 1.5f, pos, 4, 6, 100.0f, 0.125f, "KABC\0\0\0\0\0\0\0\0"));
  const bytes blk = kf::reg_get(NAV_XFILL_TAG);
  ASSERT_EQ(size_t{NAV_XFILL_SIZE}, blk.size());
  EXPECT_EQ(3, blk[uint32_t{NAV_XFILL_BLK_OFST} + NAV_SYNC_RTE_STATE]);
  EXPECT_EQ(1, blk[uint32_t{NAV_XFILL_BLK_OFST} + NAV_SYNC_CHG]);

  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_EQ(3, d[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(255, d[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0x2345u, utl_get_le32(d + NAV_OFS_TO_WPT));
  EXPECT_EQ(0x2345u, utl_get_le32(d + NAV_OFS_DTO_WPT));
  EXPECT_EQ(1, d[NAV_OFS_USR_MOD]);
  EXPECT_EQ(uint8_t(chg + 1), d[NAV_OFS_CHG]);
  kf::set_caller(9);
  EXPECT_TRUE(NAV_user_modified(&copy));

  sync_state st;
  ASSERT_TRUE(nav_get_sync_state(&st));
  EXPECT_EQ(255, st.b[NAV_SYNC_ACTV_LEG]);
  EXPECT_EQ(3, st.b[NAV_SYNC_RTE_STATE]);
  EXPECT_EQ(2, st.b[NAV_SYNC_SUSP]);
  EXPECT_EQ(6, st.b[NAV_SYNC_B819]);
  EXPECT_EQ(4, st.b[NAV_SYNC_B828]);
  EXPECT_EQ(255, st.b[NAV_SYNC_B801]);
  EXPECT_EQ(1, st.b[NAV_SYNC_CHG]);
  EXPECT_EQ(0x2345u, utl_get_le32(st.b + NAV_SYNC_WPT));
  EXPECT_EQ(0.125f, f32_at(st.b, NAV_SYNC_VAR));
  EXPECT_EQ(pos[0], f32_at(st.b, NAV_SYNC_POSN2));
  EXPECT_EQ(pos[1], f32_at(st.b, NAV_SYNC_POSN2 + 4));
  EXPECT_EQ(float(2 * M_PI), f32_at(st.b, NAV_SYNC_CRS));   // not in OBS mode: no course
  EXPECT_STREQ("KABC", reinterpret_cast<const char*>(st.b + NAV_SYNC_IDENT));

  // The stored block again: byte 9 equals byte 93.
  ASSERT_EQ(TSK_OK, nav_intf_send_rqst(NAV_RQST_XFILL, nullptr));
  const bytes before(d, d + NAV_INTF_SIZE);
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_TRUE(bytes(d, d + NAV_INTF_SIZE) == before);
  kf::set_caller(9);
  EXPECT_FALSE(NAV_user_modified(&copy));
}

TEST_F(nav_fx, InvalidCrossfilledRecordsAreRefused) {
  struct {
    uint32_t at;
    uint8_t v;
  } const bad[] = {
      {0, 0},                                  // not a stored block
      {NAV_XFILL_BLK_OFST + 3, 4},             // no such route state
      {NAV_XFILL_BLK_OFST + 0, 100},           // leg beyond the table
      {NAV_XFILL_BLK_OFST + 92 + 2, 131},      // more points than the list holds
  };
  bytes before(d, d + NAV_INTF_SIZE);
  for (const auto& c : bad) {
    bytes b = dto_block(9);
    b[c.at] = c.v;
    kf::reg_set(NAV_XFILL_TAG, b);
    bytes m = rqst(NAV_RQST_XFILL);
    EXPECT_EQ(NAVAPP_BAD_RECORD, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size()))) << c.at;
  }
  kf::reg_del(NAV_XFILL_TAG);
  bytes m = rqst(NAV_RQST_XFILL);
  EXPECT_EQ(NAVAPP_BAD_RECORD, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  EXPECT_TRUE(bytes(d, d + NAV_INTF_SIZE) == before);
}

TEST(nav_sctr, SamplesFillTheirSectorWithARunningMean) {
  nav_sctr_reset();
  EXPECT_EQ(1, nav_sctr_tbl()->disabled);
  nav_sctr_updt(5.144562f, 0.0f);   // below 10 kt
  nav_sctr_updt(NAN, 0.0f);
  nav_sctr_updt(20.0f, 1e25f);
  nav_sctr_updt(1e25f, 0.0f);
  EXPECT_EQ(1, nav_sctr_tbl()->disabled);
  nav_sctr_updt(5.1445622f, 0.0f);
  EXPECT_EQ(0, nav_sctr_tbl()->disabled);
  EXPECT_EQ(1, nav_sctr_tbl()->sctr[18].samples);
  EXPECT_EQ(5.1445622f, nav_sctr_tbl()->sctr[18].mean);
  nav_sctr_updt(10.0f, 0.0f);
  EXPECT_EQ(2, nav_sctr_tbl()->sctr[18].samples);
  EXPECT_EQ(10.0f / 2.0f + (1.0f - 1.0f / 2.0f) * 5.1445622f, nav_sctr_tbl()->sctr[18].mean);
  for (int i = 0; i < 60; ++i) nav_sctr_updt(30.0f, float(M_PI));
  EXPECT_EQ(50, nav_sctr_tbl()->sctr[35].samples);
  EXPECT_NEAR(30.0f, nav_sctr_tbl()->sctr[35].mean, 1e-4f);
  struct {
    float track;
    uint32_t sctr;
  } const of[] = {{0.0f, 18}, {float(M_PI), 35}, {float(-M_PI), 0}, {-0.1f, 17}, {0.17453292f, 19}, {7.0f, 35}, {-7.0f, 0}};
  for (const auto& c : of) EXPECT_EQ(c.sctr, nav_sctr_of(c.track)) << c.track;
}

uint32_t f32_bits(float v) {
  uint32_t b;
  memcpy(&b, &v, 4);
  return b;
}

// The sectors against single-precision arithmetic in numpy on the same samples: speeds about the
// 10 kt limit and up to 120 m/s, tracks over the whole circle with its ends and sector edges, and
// the values that are no sample (NaN, infinities, 9.9e24, 1e25).
TEST(nav_sctr, AgreesWithNumpyInSinglePrecision) {
  if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 with numpy (python3-numpy) is not installed";
  std::vector<std::pair<float, float>> in;
  const float edges[] = {float(M_PI), float(-M_PI), 0.0f, 0.17453292f, -0.17453292f, 3.0f, -3.1f, 1.5707964f};
  const float odd[] = {NAN, INFINITY, -INFINITY, 9.9e24f, 1e25f};
  uint32_t r = 12345;
  auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 4000; ++i) {
    float u = float(next() & 0xFFFF) / 65535.0f, w = float(next() & 0xFFFF) / 65535.0f;
    float v = (i % 7 == 0) ? 5.1445622f - 2e-6f + 4e-6f * u : 120.0f * u;
    float t = (i % 11 == 0) ? edges[next() % 8] : float(2 * M_PI) * w - float(M_PI);
    if (i % 97 == 0) v = odd[next() % 5];
    if (i % 89 == 0) t = odd[next() % 5];
    in.push_back({v, t});
  }
  in.push_back({5.144562f, 0.0f});    // just under 10 kt: no sample
  in.push_back({5.1445622f, 0.0f});

  test_tmp_dir tmp;
  std::string path = tmp.file("nav_sctr_samples.txt");
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  nav_sctr_reset();
  for (auto [v, t] : in) {
    fprintf(f, "%08x %08x\n", f32_bits(v), f32_bits(t));
    nav_sctr_updt(v, t);
  }
  fclose(f);

  FILE* o = popen(("/usr/bin/python3 " ORACLE_DIR "/nav_sctr_oracle.py " + path).c_str(), "r");
  ASSERT_NE(o, nullptr);
  int disabled = -1;
  ASSERT_EQ(1, fscanf(o, "%d", &disabled));
  EXPECT_EQ(nav_sctr_tbl()->disabled, disabled);
  uint32_t lines = 0;
  int n;
  unsigned bits;
  while (lines < NAV_SCTR_CNT && fscanf(o, "%d %x", &n, &bits) == 2) {
    float want;
    memcpy(&want, &bits, 4);
    const nav_sctr_type& got = nav_sctr_tbl()->sctr[lines];
    EXPECT_EQ(n, got.samples) << "sector " << lines;
    EXPECT_NEAR(want, got.mean, 1e-6 * std::fmax(1.0, std::fabs(want))) << "sector " << lines;
    ++lines;
  }
  EXPECT_EQ(0, pclose(o));
  EXPECT_EQ(uint32_t{NAV_SCTR_CNT}, lines);
  remove(path.c_str());
}

class pvt_fx : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(NAVAPP_PVT_TASK);
    kf::set_ms(5000);
    ASSERT_TRUE(pvt_main_init());
    d = pvt_main_rgn();
    ASSERT_NE(d, nullptr);
  }
  static bytes msg8(uint16_t code, uint16_t again) {
    bytes m(NAVAPP_PVT_MSG_SIZE, 0);
    utl_put_le16(m.data(), code);
    utl_put_le16(m.data() + 4, again);
    return m;
  }
  static bytes posn_msg(double lat, double lon) {
    bytes m(NAVAPP_PVT_MSG_SIZE, 0);
    utl_put_le16(m.data(), PVT_RQST_SET_POSN);
    memcpy(m.data() + 4, &lat, 8);
    memcpy(m.data() + 12, &lon, 8);
    return m;
  }
  uint8_t* d = nullptr;
};

TEST_F(pvt_fx, NoSolutionAnswersTheStoredPosition) {
  EXPECT_EQ(PVT_NO_SOLN, pvt_intf_get_fix());
  double p[2];
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(PVT_DFLT_LAT, p[0]);
  EXPECT_EQ(PVT_DFLT_LON, p[1]);
  float alt;
  EXPECT_FALSE(pvt_intf_get_alt_raw(&alt));
  EXPECT_EQ(PVT_INVALID_F, alt);
  EXPECT_EQ(PVT_INVALID_F, f32_at(d, PVT_OFS_GS));
  EXPECT_EQ(0, d[PVT_OFS_GS_VALID]);
}

TEST_F(pvt_fx, NewPositionBecomesTheStoredOneAndBadOnesAreRefused) {
  bytes m = posn_msg(0.5, -1.5);
  ASSERT_EQ(NAVAPP_OK, pvt_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  double p[2];
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(0.5, p[0]);
  EXPECT_EQ(-1.5, p[1]);
  double lat;
  memcpy(&lat, d + PVT_OFS_LAT, 8);
  EXPECT_EQ(0.5, lat);
  for (auto [la, lo] : {std::pair{2.0, 0.0}, {0.0, 3.5}, {NAN, 0.0}, {0.0, INFINITY}}) {
    bytes b = posn_msg(la, lo);
    EXPECT_EQ(NAVAPP_BAD_VALUE, pvt_main_rqst(b.data(), static_cast<uint32_t>(b.size()))) << la << " " << lo;
  }
  EXPECT_FALSE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(0.5, p[0]);
}

TEST_F(pvt_fx, RequestCodesAndTheirHeaders) {
  struct {
    uint16_t code, again;
    int32_t result;
  } const cases[] = {
      {0x8001, 0x8001, NAVAPP_OK}, {0x8003, 0x8003, NAVAPP_OK},      {0x800B, 0x800B, NAVAPP_OK},
      {0x8005, 0, NAVAPP_OK},      {0x8007, 0, NAVAPP_OK},           {0x8007, 0x8007, NAVAPP_OK},
      {0x8001, 0, NAVAPP_BAD_CODE}, {0x8002, 0x8004, NAVAPP_BAD_CODE}, {0x800C, 0x800C, NAVAPP_BAD_CODE},
      {0x8000, 0x8000, NAVAPP_BAD_CODE},
  };
  for (const auto& c : cases) {
    bytes m = msg8(c.code, c.again);
    EXPECT_EQ(c.result, pvt_main_rqst(m.data(), static_cast<uint32_t>(m.size()))) << std::hex << c.code << " " << c.again;
  }
}

// The clients' sends reach the position task with the lengths they give; a block that cuts the
// position of 0x8008 or a payload short is refused.
TEST_F(pvt_fx, RequestLengthsAsTheClientsSendThem) {
  kf::set_msg_size(NAVAPP_PVT_TASK, NAVAPP_PVT_MSG_SIZE);
  kf::set_caller(9);
  const double p[2] = {0.25, -0.5};
  uint8_t rec[156] = {};
  ASSERT_EQ(TSK_OK, pvt_intf_set_posn(p));
  ASSERT_EQ(TSK_OK, pvt_intf_rqst_8005());
  ASSERT_EQ(TSK_OK, pvt_io_prj_send_rqst(rec, 0x8001));
  ASSERT_EQ(TSK_OK, pvt_io_prj_send_rqst(nullptr, 0x8002));   // the header alone
  ASSERT_EQ(TSK_OK, pvt_io_prj_send_8007());
  bytes cut = posn_msg(0.1, 0.2);
  ASSERT_EQ(TSK_OK, send_len(NAVAPP_PVT_TASK, cut, 12));
  ASSERT_EQ(TSK_OK, send_len(NAVAPP_PVT_TASK, msg8(0x8001, 0x8001), 8 + 100));
  ASSERT_EQ(TSK_OK, send_len(NAVAPP_PVT_TASK, msg8(0x8009, 0x8009), 6));
  std::vector<int32_t> got = take_all(NAVAPP_PVT_TASK, NAVAPP_PVT_MSG_SIZE, pvt_main_rqst);
  const std::vector<int32_t> want = {NAVAPP_OK,      NAVAPP_OK,      NAVAPP_OK,     NAVAPP_OK,
                                     NAVAPP_OK,      NAVAPP_BAD_LEN, NAVAPP_BAD_LEN, NAVAPP_BAD_LEN};
  EXPECT_EQ(want, got);
  double now[2];
  pvt_intf_get_posn(0, now);
  EXPECT_EQ(0.25, now[0]);
  EXPECT_EQ(-0.5, now[1]);
}

TEST(nav_svc, VectorLengthAndFeatureReads) {
  kf::reset();
  const float v[3] = {3.0f, 4.0f, 12.0f};
  EXPECT_EQ(13.0f, mth_vec3_len(v));
  kf::reg_set(NAV_SRC_SEL_TAG, {2});
  EXPECT_EQ(2, nav_src_sel_get());
  EXPECT_FALSE(nav_intf_wind_sup());
}

}  // namespace

// ---- the position solution ----

namespace {

constexpr double D2R = M_PI / 180.0;
constexpr double LAT39 = 0.6806784082777885, LON95W = -1.6580627893946132;

struct state_args {
  uint16_t fix = PVT_THREE_D;
  double lat = LAT39, lon = LON95W;
  float alt = 320, gs = 80, trk = float(M_PI / 2);
  float vel[3] = {80, 0, 0};
  float hor_err = 5, hpl = 15, hpl_diff = 8, vpl_diff = 10;
};

bytes state_rec(const state_args& a) {
  IOP_gps_state_data_type s{};
  s.fix = a.fix;
  s.posn[0] = a.lat;
  s.posn[1] = a.lon;
  s.alt = a.alt;
  s.gs = a.gs;
  s.trk = a.trk;
  memcpy(s.vel, a.vel, sizeof s.vel);
  s.hor_err = a.hor_err;
  s.hpl_fd = a.hpl;
  s.hpl_diff = a.hpl_diff;
  s.vpl_diff = a.vpl_diff;
  bytes b(sizeof s);
  memcpy(b.data(), &s, sizeof s);
  return b;
}

// {code, 0, code, 0, record} as the receivers' requests give it.
bytes long_msg(uint16_t code, const bytes& rec) {
  bytes m(NAVAPP_PVT_MSG_SIZE, 0);
  utl_put_le16(m.data(), code);
  utl_put_le16(m.data() + 4, code);
  memcpy(m.data() + 8, rec.data(), rec.size());
  return m;
}

double f64_at(const uint8_t* d, uint32_t at) {
  double v;
  memcpy(&v, d + at, 8);
  return v;
}

// A GeographicLib tool's answer to one line (degrees): latitude and longitude; false when the
// tool is not installed.
bool geo_tool(const char* tool, double lat, double lon, double azi, double dist, double* lat2, double* lon2) {
  char cmd[200];
  snprintf(cmd, sizeof cmd, "echo %.12f %.12f %.9f %.3f | %s -p 9 2>/dev/null", lat, lon, azi, dist, tool);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  const bool ok = fscanf(p, "%lf %lf", lat2, lon2) == 2;
  return pclose(p) == 0 && ok;
}

// The distance in metres between two positions (radians) close together.
double apart_m(double lat1, double lon1, double lat2, double lon2) {
  return std::hypot((lat2 - lat1) * 6367000.0, (lon2 - lon1) * 6378137.0 * std::cos(lat1));
}

bool has_alert(uint16_t id) {
  for (const kf::alert& a : kf::alerts())
    if (a.id() == id) return true;
  return false;
}

class soln_fx : public pvt_fx {
 protected:
  void SetUp() override {
    pvt_fx::SetUp();
    forget_mappings();
  }
  // The clients map the region of this test's task anew.
  static void forget_mappings() {
    pvt_intf_init();
    gps_pvt_reset_mapping();
    pvt_io_prj_reset_mapping();
  }
  // The task started again: its region as it starts, nothing adopted.
  void restart() {
    ASSERT_TRUE(pvt_main_init());
    d = pvt_main_rgn();
    forget_mappings();
  }
  int32_t send(uint16_t code, const bytes& rec) {
    bytes m = long_msg(code, rec);
    return pvt_main_rqst(m.data(), 8 + static_cast<uint32_t>(rec.size()));
  }
  int32_t state(const state_args& a) { return send(0x8001, state_rec(a)); }
  int32_t fail() {
    bytes m = msg8(PVT_RQST_8007, 0);
    return pvt_main_rqst(m.data(), 4);
  }
  // Moves the clock by ms and runs the task's 1 s tick.
  void tick(uint32_t ms = 1000) {
    kf::set_ms(kf::ms() + ms);
    pvt_main_tick();
  }
  uint16_t fix() const { return utl_get_le16(d + PVT_OFS_FIX); }
  double lat() const { return f64_at(d, PVT_OFS_LAT); }
  double lon() const { return f64_at(d, PVT_OFS_LON); }
};

}  // namespace

TEST_F(soln_fx, StateBecomesTheSolutionEveryClientReads) {
  kf::clear_sends();
  ASSERT_EQ(NAVAPP_OK, state({}));
  EXPECT_EQ(PVT_THREE_D, fix());
  EXPECT_EQ(LAT39, lat());
  EXPECT_EQ(LON95W, lon());
  EXPECT_EQ(320.0f, f32_at(d, PVT_OFS_ALT));
  EXPECT_EQ(80.0f, f32_at(d, PVT_OFS_GS));
  EXPECT_FLOAT_EQ(float(M_PI / 2), f32_at(d, PVT_OFS_TRK));
  EXPECT_EQ(0.0f, f32_at(d, PVT_OFS_TRK_RATE));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i == 0 ? 80.0f : 0.0f, f32_at(d, PVT_OFS_VEL + 4 * i)) << i;
  for (uint32_t at : {PVT_OFS_MOTION_VALID, PVT_OFS_GS_VALID, PVT_OFS_TIME_VALID}) EXPECT_EQ(1, d[at]) << at;
  EXPECT_EQ(kf::ms(), utl_get_le32(d + PVT_OFS_TIME));
  // WGS-84: meridian radius 6360718.527 m, parallel radius 4963327.339 m at 39 N.
  EXPECT_FLOAT_EQ(1.5721494e-7f, f32_at(d, PVT_OFS_LAT_FCTR));
  EXPECT_FLOAT_EQ(2.0147775e-7f, f32_at(d, PVT_OFS_LON_FCTR));
  EXPECT_EQ(5.0f, f32_at(d, PVT_OFS_F1476));
  EXPECT_EQ(15.0f, f32_at(d, 1496));
  EXPECT_EQ(PVT_INVALID_F, f32_at(d, 1500));
  EXPECT_EQ(0, d[PVT_OFS_POSN_WRNG]);
  const uint8_t agree[GPS_PVT_AGREE_REC_SIZE] = {3};
  EXPECT_TRUE(gps_pvt_agrees(0, agree));
  float alt = 0;
  EXPECT_TRUE(pvt_intf_get_gps_alt(&alt));
  EXPECT_EQ(320.0f, alt);
  bool told = false;
  for (const kf::sent& s : kf::sends()) told |= s.kind == kf::sent::EVNT && s.to == NAVAPP_NAV_TASK && s.bits == NAVAPP_EVNT_PVT;
  EXPECT_TRUE(told) << "the navigation task hears of the adoption";

  // Two seconds on, the clients' extrapolation lies on the geodesic 160 m east.
  kf::set_ms(kf::ms() + 2000);
  double p[2];
  ASSERT_TRUE(pvt_intf_get_posn(0, p));
  double want_lat, want_lon;
  ASSERT_TRUE(geo_tool("GeodSolve", 39, -95, 90, 160, &want_lat, &want_lon)) << "GeodSolve is not installed";
  EXPECT_LT(apart_m(p[0], p[1], want_lat * D2R, want_lon * D2R), 0.01);

  // A differential fix gives its own protection levels.
  state_args diff;
  diff.fix = PVT_THREE_D_DIFF;
  ASSERT_EQ(NAVAPP_OK, state(diff));
  EXPECT_EQ(8.0f, f32_at(d, 1496));
  EXPECT_EQ(10.0f, f32_at(d, 1500));
}

TEST_F(soln_fx, TrackRateIsTheWrappedDifferenceOverTimeBounded) {
  struct {
    float trk0, trk1, gs;
    uint32_t dt;
    float rate;
  } const cases[] = {
      {3.1f, -3.1f, 80, 1000, 0.0831853f},   // across the back of the circle
      {-3.1f, 3.1f, 80, 1000, -0.0831853f},
      {0.5f, 1.0f, 80, 1000, 0.35f},          // bounded
      {0.5f, 0.6f, 80, 2000, 0.05f},
      {0.5f, 0.6f, 5.0f, 1000, 0.0f},         // slower than 10 kt
      {0.5f, 0.6f, 80, 3001, 0.0f},           // the previous track is too old
  };
  for (const auto& c : cases) {
    restart();
    state_args a;
    a.gs = c.gs;
    a.trk = c.trk0;
    ASSERT_EQ(NAVAPP_OK, state(a));
    kf::set_ms(kf::ms() + c.dt);
    a.trk = c.trk1;
    ASSERT_EQ(NAVAPP_OK, state(a));
    EXPECT_NEAR(c.rate, f32_at(d, PVT_OFS_TRK_RATE), 1e-6) << c.trk0 << " to " << c.trk1 << " in " << c.dt;
  }
  // A new position starts the rate again.
  state_args a;
  a.trk = 0.5f;
  kf::set_ms(kf::ms() + 1000);
  bytes m = posn_msg(LAT39, LON95W);
  ASSERT_EQ(NAVAPP_OK, pvt_main_rqst(m.data(), 20));
  EXPECT_EQ(0.0f, f32_at(d, PVT_OFS_TRK_RATE));
  kf::set_ms(kf::ms() + 1000);
  ASSERT_EQ(NAVAPP_OK, state(a));
  EXPECT_EQ(0.0f, f32_at(d, PVT_OFS_TRK_RATE));
}

// A failed receiver: the position goes on along the held velocity as a rhumb line, then the
// solution ends after 20 minutes at the last position, which is stored.
TEST_F(soln_fx, DeadReckoningFollowsTheRhumbLineAndEnds) {
  for (double azi : {90.0, 45.0}) {
    restart();
    sys_usr_alrt_clr(SYS_ALRT_WAAS_COMM_FAIL);
    state_args a;
    a.trk = float(azi * D2R);
    a.vel[0] = float(80 * std::sin(azi * D2R));
    a.vel[1] = float(80 * std::cos(azi * D2R));
    ASSERT_EQ(NAVAPP_OK, state(a));
    ASSERT_EQ(NAVAPP_OK, fail());
    EXPECT_EQ(PVT_DR_GPS, fix());
    double p[2];
    float alt;
    EXPECT_TRUE(pvt_intf_get_posn(0, p));
    EXPECT_FALSE(pvt_intf_get_gps_alt(&alt));
    EXPECT_EQ(1, d[PVT_OFS_POSN_WRNG]);
    EXPECT_TRUE(has_alert(SYS_ALRT_WAAS_COMM_FAIL));
    for (int i = 0; i < 60; ++i) tick();
    double want_lat, want_lon;
    ASSERT_TRUE(geo_tool("RhumbSolve", 39, -95, azi, 4800, &want_lat, &want_lon)) << "RhumbSolve is not installed";
    ASSERT_TRUE(pvt_intf_get_posn(0, p));
    EXPECT_LT(apart_m(p[0], p[1], want_lat * D2R, want_lon * D2R), 1.0) << azi;
    EXPECT_EQ(PVT_DR_GPS, fix());
    for (int i = 60; i < 1199; ++i) tick();
    EXPECT_EQ(PVT_DR_GPS, fix()) << "19 min 59 s";
    const double last[2] = {lat(), lon()};
    tick();
    EXPECT_EQ(PVT_NO_SOLN, fix());
    EXPECT_EQ(0, d[PVT_OFS_GS_VALID]);
    EXPECT_EQ(PVT_INVALID_F, f32_at(d, PVT_OFS_GS));
    bytes kept = kf::reg_get(PVT_REG_POSN);
    ASSERT_EQ(16u, kept.size());
    EXPECT_LT(apart_m(f64_at(kept.data(), 0), f64_at(kept.data(), 8), last[0], last[1]), 80.5);
    EXPECT_EQ(lat(), f64_at(kept.data(), 0));
    EXPECT_FALSE(pvt_intf_get_posn(0, p));
    EXPECT_EQ(lat(), p[0]);
  }
}

TEST_F(soln_fx, SlowOrSilentReceiverLosesTheFix) {
  struct {
    const char* what;
    float gs;
    uint32_t silence;   // 0: the receiver reports its failure
    uint16_t fix;
  } const cases[] = {
      {"failure at 10 m/s", 10, 0, PVT_NO_SOLN},
      {"silent 2999 ms", 80, 2999, PVT_THREE_D},
      {"silent 3000 ms", 80, 3000, PVT_DR_GPS},
      {"silent 3000 ms at 10 m/s", 10, 3000, PVT_NO_SOLN},
  };
  for (const auto& c : cases) {
    restart();
    sys_usr_alrt_clr(SYS_ALRT_WAAS_COMM_FAIL);
    state_args a;
    a.gs = c.gs;
    a.vel[0] = c.gs;
    ASSERT_EQ(NAVAPP_OK, state(a));
    if (c.silence)
      tick(c.silence);
    else
      ASSERT_EQ(NAVAPP_OK, fail());
    EXPECT_EQ(c.fix, fix()) << c.what;
    EXPECT_EQ(c.fix == PVT_DR_GPS, has_alert(SYS_ALRT_WAAS_COMM_FAIL)) << c.what;
  }
  // Dead reckoning moves on from the last record's time: 3 s of silence are 240 m.
  restart();
  ASSERT_EQ(NAVAPP_OK, state({}));
  tick(3000);
  ASSERT_EQ(PVT_DR_GPS, fix());
  EXPECT_NEAR(240.0, apart_m(LAT39, LON95W, lat(), lon()), 0.5);
  // A new fix ends it and clears the alert.
  ASSERT_EQ(NAVAPP_OK, state({}));
  EXPECT_EQ(PVT_THREE_D, fix());
  EXPECT_FALSE(has_alert(SYS_ALRT_WAAS_COMM_FAIL));
  // A new position 1 s after the record: the silence reckons on from it, 2 s of 80 m/s.
  kf::set_ms(kf::ms() + 1000);
  bytes m = posn_msg(0.5, -1.5);
  ASSERT_EQ(NAVAPP_OK, pvt_main_rqst(m.data(), 20));
  tick(2000);
  ASSERT_EQ(PVT_DR_GPS, fix());
  EXPECT_NEAR(160.0, apart_m(0.5, -1.5, lat(), lon()), 0.5);
}

TEST_F(soln_fx, WaasRecordsAreTheSourceWhileTheyCome) {
  IOP_waas_pvt_data_type w{};
  w.fix = PVT_THREE_D_DIFF;
  w.posn[0] = LAT39;
  w.posn[1] = LON95W;
  w.alt = 300;
  w.vel[0] = 30;
  w.vel[1] = 40;
  w.trk = 0.6435f;
  w.fom = 4;
  IOP_waas_integ_data_type in{};
  in.hpl = 8;
  in.vpl = 10;
  auto rec = [](const auto& r) {
    bytes b(sizeof r);
    memcpy(b.data(), &r, sizeof r);
    return b;
  };
  ASSERT_EQ(NAVAPP_OK, send(0x800A, rec(w)));
  ASSERT_EQ(NAVAPP_OK, send(0x8009, rec(in)));
  EXPECT_EQ(PVT_THREE_D_DIFF, fix());
  EXPECT_EQ(50.0f, f32_at(d, PVT_OFS_GS));
  EXPECT_EQ(4.0f, f32_at(d, PVT_OFS_F1476));
  EXPECT_EQ(8.0f, f32_at(d, 1496));
  EXPECT_EQ(10.0f, f32_at(d, 1500));

  // A state within the WAAS record's 2 s is not taken; after them it is.
  kf::set_ms(kf::ms() + 1999);
  state_args st;
  st.fix = PVT_THREE_D;
  ASSERT_EQ(NAVAPP_OK, state(st));
  EXPECT_EQ(PVT_THREE_D_DIFF, fix());
  kf::set_ms(kf::ms() + 1);
  ASSERT_EQ(NAVAPP_OK, state(st));
  EXPECT_EQ(PVT_THREE_D, fix());

  // Integrity above 2 NM warns until it falls back.
  ASSERT_EQ(NAVAPP_OK, send(0x800A, rec(w)));
  in.hpl = 4000;
  ASSERT_EQ(NAVAPP_OK, send(0x8009, rec(in)));
  EXPECT_EQ(1, d[PVT_OFS_POSN_WRNG]);
  EXPECT_TRUE(has_alert(SYS_ALRT_WAAS_LOI));
  in.hpl = 3704;
  ASSERT_EQ(NAVAPP_OK, send(0x8009, rec(in)));
  EXPECT_EQ(0, d[PVT_OFS_POSN_WRNG]);
  EXPECT_FALSE(has_alert(SYS_ALRT_WAAS_LOI));

  // Loss of the WAAS solution reckons as WAAS.
  ASSERT_EQ(NAVAPP_OK, fail());
  EXPECT_EQ(PVT_DR_WAAS, fix());
}

TEST_F(soln_fx, TestScenarioReadsBackAndImpossibleRecordsChangeNothing) {
  // The test application's scenario: fix word 3, a track of 10 rad taken from the velocity.
  bytes sc(156, 0);
  const uint8_t flags[6] = {0, 1, 1, 0, 0, 1};
  memcpy(sc.data(), flags, 6);
  for (int i = 0; i < 12; ++i) sc[8 + i] = uint8_t(i), sc[20 + i] = 1;
  utl_put_le16(sc.data() + 32, 5);
  utl_put_le16(sc.data() + 34, 3);
  const float f1[] = {1000.0f, 1.0f, 30.0f};
  memcpy(sc.data() + 36, f1, sizeof f1);
  const double three = 3.0, two = 2.0;
  memcpy(sc.data() + 48, &three, 8);
  const float f2[] = {100.0f, 10.0f, 2.0f, 1.0f, 3.0f};
  memcpy(sc.data() + 56, f2, sizeof f2);
  memcpy(sc.data() + 76, &two, 8);
  const float f3[] = {0.3f, 0.4f, 0.25f, 1.0f, 1001.0f, 0.5f};
  memcpy(sc.data() + 84, f3, sizeof f3);
  const double pp[4] = {0.6777258929598329, -1.6561487449815961, 2 * M_PI, M_PI};
  memcpy(sc.data() + 108, pp, sizeof pp);
  const float f4[] = {2.0f, 1.0f, 3.0f, 1.0f};
  memcpy(sc.data() + 140, f4, sizeof f4);
  ASSERT_EQ(NAVAPP_OK, send(0x8001, sc));
  double p[2];
  ASSERT_TRUE(pvt_intf_get_posn(0, p));
  EXPECT_NEAR(38.830833, p[0] / D2R, 1e-6);
  EXPECT_NEAR(-94.890333, p[1] / D2R, 1e-6);
  EXPECT_EQ(PVT_THREE_D, pvt_intf_get_fix());
  EXPECT_FLOAT_EQ(std::atan2(2.0f, 1.0f), f32_at(d, PVT_OFS_TRK));

  const bytes before(d, d + PVT_INTF_SIZE);
  const size_t logs = kf::logs().size();
  struct {
    const char* what;
    state_args a;
  } cases[] = {{"NaN latitude", {}}, {"latitude 1.6", {}}, {"fix word 8", {}}, {"infinite speed", {}},
               {"altitude 70000 m", {}}, {"NaN velocity", {}}, {"longitude 7", {}}};
  cases[0].a.lat = NAN;
  cases[1].a.lat = 1.6;
  cases[2].a.fix = 8;
  cases[3].a.gs = INFINITY;
  cases[4].a.alt = 70000;
  cases[5].a.vel[1] = NAN;
  cases[6].a.lon = 7;
  for (const auto& c : cases) {
    kf::set_ms(kf::ms() + 100);
    EXPECT_EQ(NAVAPP_BAD_RECORD, state(c.a)) << c.what;
    EXPECT_EQ(0, memcmp(before.data(), d, PVT_INTF_SIZE)) << c.what;
  }
  EXPECT_EQ(logs + 1, kf::logs().size()) << "a run of refusals is logged once";
  // A receiver without a solution is no record.
  state_args none;
  none.fix = 1;
  none.lat = NAN;
  EXPECT_EQ(NAVAPP_OK, state(none));
  EXPECT_EQ(0, memcmp(before.data(), d, PVT_INTF_SIZE));
}

TEST_F(soln_fx, NewPositionWithAFixAndTheStoredPositionsPace) {
  ASSERT_EQ(NAVAPP_OK, state({}));
  bytes kept = kf::reg_get(PVT_REG_POSN);
  ASSERT_EQ(16u, kept.size());
  EXPECT_EQ(LAT39, f64_at(kept.data(), 0)) << "the first fix is stored";
  kf::set_ms(kf::ms() + 500);
  bytes m = posn_msg(0.5, -1.5);
  ASSERT_EQ(NAVAPP_OK, pvt_main_rqst(m.data(), 20));
  double p[2];
  ASSERT_TRUE(pvt_intf_get_posn(0, p));
  EXPECT_EQ(0.5, p[0]);
  EXPECT_EQ(-1.5, p[1]);
  EXPECT_EQ(0.5, f64_at(kf::reg_get(PVT_REG_POSN).data(), 0));
  // The next state replaces it; the store follows a fix at most every 300 s.
  state_args a;
  for (int s = 1; s <= 300; ++s) {
    kf::set_ms(kf::ms() + 1000);
    a.lat = LAT39 + 1e-6 * s;
    ASSERT_EQ(NAVAPP_OK, state(a));
    if (s == 1) {
      EXPECT_EQ(a.lat, lat());
    }
    if (s == 299) {
      EXPECT_EQ(0.5, f64_at(kf::reg_get(PVT_REG_POSN).data(), 0)) << s;
    }
  }
  EXPECT_EQ(a.lat, f64_at(kf::reg_get(PVT_REG_POSN).data(), 0));
}

// ---- the navigation task's values of the position ----

namespace {

// The variation of the demo database's grid at a position, by the oracle over the file.
bool oracle_var(double lat, double lon, double* var) {
  char cmd[400];
  snprintf(cmd, sizeof cmd, "echo %.17g %.17g | /usr/bin/python3 %s/nav_mag_var_oracle.py %s", lat, lon, ORACLE_DIR,
           ORL_DEMO_DB);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  const bool ok = fscanf(p, "%lf", var) == 1;
  return pclose(p) == 0 && ok;
}

bytes file_bytes(const char* path) {
  bytes b;
  FILE* f = fopen(path, "rb");
  if (!f) return b;
  uint8_t buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
  fclose(f);
  return b;
}

class nav_posn_fx : public soln_fx {
 protected:
  void SetUp() override {
    soln_fx::SetUp();
    const bytes db = file_bytes(ORL_DEMO_DB);
    ASSERT_GT(db.size(), 1000u);
    kf::rgn_set(6, db);
    kf::set_caller(NAVAPP_NAV_TASK);
    nav_intf_reset_mapping();
    ASSERT_TRUE(nav_main_init());
    n = nav_main_rgn();
    kf::set_caller(NAVAPP_PVT_TASK);
  }
  // The state as task 40 takes it, then the navigation task's update.
  void state_then_updt(const state_args& a) {
    ASSERT_EQ(NAVAPP_OK, state(a));
    kf::set_caller(NAVAPP_NAV_TASK);
    nav_main_posn_updt();
    kf::set_caller(NAVAPP_PVT_TASK);
  }
  uint8_t* n = nullptr;
};

}  // namespace

TEST_F(nav_posn_fx, FollowsGroundSpeedTrackVariationAndLocalFactors) {
  state_then_updt({});
  EXPECT_EQ(80.0f, f32_at(n, NAV_OFS_GS));
  EXPECT_FLOAT_EQ(float(M_PI / 2), f32_at(n, NAV_OFS_GND_TRK));
  EXPECT_EQ(1, n[NAV_OFS_SPD_VALID]);
  EXPECT_EQ(0, n[NAV_OFS_AUX]);
  double var = 0;
  ASSERT_TRUE(oracle_var(LAT39, LON95W, &var)) << "python3 and the oracle";
  EXPECT_NEAR(var, f32_at(n, NAV_OFS_MAG_VAR), 2e-6);
  EXPECT_EQ(1, n[126]);
  kf::set_caller(NAVAPP_NAV_TASK);
  EXPECT_EQ(0, NAV_hdg_ref()) << "magnetic, the variation being known";
  kf::set_caller(NAVAPP_PVT_TASK);
  EXPECT_NEAR(4963327.3f, f32_at(n, NAV_OFS_EAST_FCTR), 0.5f);
  EXPECT_NEAR(6360718.5f, f32_at(n, NAV_OFS_NRTH_RAD), 0.5f);
  EXPECT_FLOAT_EQ(float(LAT39), f32_at(n, NAV_OFS_FCTR_LAT));

  // The factors hold within 0.0014486233 rad of latitude.
  state_args a;
  a.lat = LAT39 + 0.001;
  state_then_updt(a);
  EXPECT_FLOAT_EQ(float(LAT39), f32_at(n, NAV_OFS_FCTR_LAT));
  a.lat = LAT39 + 0.0015;
  state_then_updt(a);
  EXPECT_FLOAT_EQ(float(LAT39 + 0.0015), f32_at(n, NAV_OFS_FCTR_LAT));

  // The variation is taken again after 1852 m (0.0015 rad of latitude is 9.5 km).
  ASSERT_TRUE(oracle_var(LAT39 + 0.0015, LON95W, &var));
  EXPECT_NEAR(var, f32_at(n, NAV_OFS_MAG_VAR), 2e-6);
  // At another place of the grid and after 60 s without a move.
  const double lat2 = 38.854284 * D2R, lon2 = -95.186167 * D2R;
  a.lat = lat2;
  a.lon = lon2;
  state_then_updt(a);
  ASSERT_TRUE(oracle_var(lat2, lon2, &var));
  EXPECT_NEAR(0.0266864, var, 1e-6);
  EXPECT_NEAR(var, f32_at(n, NAV_OFS_MAG_VAR), 2e-6);
  put_f32_at(n, NAV_OFS_MAG_VAR, 0.5f);
  kf::set_ms(kf::ms() + 59999);
  state_then_updt(a);
  EXPECT_EQ(0.5f, f32_at(n, NAV_OFS_MAG_VAR));
  kf::set_ms(kf::ms() + 1);
  state_then_updt(a);
  EXPECT_NEAR(var, f32_at(n, NAV_OFS_MAG_VAR), 2e-6);

  // Without a fix: no speed, no position.
  a.gs = 5;
  ASSERT_EQ(NAVAPP_OK, state(a));
  ASSERT_EQ(NAVAPP_OK, fail());
  kf::set_caller(NAVAPP_NAV_TASK);
  nav_main_tick();
  EXPECT_EQ(1, n[NAV_OFS_AUX]);
  EXPECT_EQ(0, n[NAV_OFS_SPD_VALID]);
  EXPECT_EQ(NAV_INVALID_F, f32_at(n, NAV_OFS_GS));
}

namespace {

// GeodSolve's inverse answer between two positions (degrees): the azimuth at the first and the
// distance; false when the tool is not installed.
bool geod_inverse(double lat1, double lon1, double lat2, double lon2, double* azi1, double* m) {
  char cmd[200];
  snprintf(cmd, sizeof cmd, "echo %.12f %.12f %.12f %.12f | GeodSolve -i -p 6 2>/dev/null", lat1, lon1, lat2, lon2);
  FILE* p = popen(cmd, "r");
  if (!p) return false;
  double azi2 = 0;
  const bool ok = fscanf(p, "%lf %lf %lf", azi1, &azi2, m) == 3;
  return pclose(p) == 0 && ok;
}

double deg_of(float rad) {
  double d = std::remainder(double(rad) / D2R, 360.0);
  return d < 0 ? d + 360.0 : d;
}

}  // namespace

// A direct-to with a course (the pilot's, magnetic here) flies the line through the waypoint on
// it, the OBS course forced to it (652); one without (2 pi) the geodesic from here, unforced.
TEST_F(nav_posn_fx, DirectToWithACourseFliesTheLineThroughTheWaypoint) {
  const double wpt_deg[2] = {38.85428429, -95.18616680};
  state_args a;
  state_then_updt(a);
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  const double line_deg = 180.0 + var / D2R;
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", wpt_deg[0], wpt_deg[1], line_deg + 180, 10000, &lat, &lon)) << "GeodSolve is not installed";
  a.lat = lat * D2R;
  a.lon = lon * D2R;
  state_then_updt(a);   // 10 km before the waypoint on the line, off the geodesic from 39N 95W

  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  const float wpt[2] = {float(wpt_deg[0] * D2R), float(wpt_deg[1] * D2R)};
  auto direct_to = [&](float crs) {
    kf::set_caller(9);
    ASSERT_TRUE(nav_sync_set_dto(0x1234, 255, 1e25f, 0, 0.0f, crs, wpt, 0, 0, 0.0f, 0.0f, "WPT1"));
    EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
    kf::set_caller(NAVAPP_PVT_TASK);
  };
  a.lat = LAT39;
  a.lon = LON95W;
  state_then_updt(a);   // back at 39N 95W, where the direct-to is taken
  direct_to(float(M_PI));
  EXPECT_EQ(1u, utl_get_le32(n + 652));
  EXPECT_FLOAT_EQ(float(M_PI), f32_at(n, 656));
  a.lat = lat * D2R;
  a.lon = lon * D2R;
  state_then_updt(a);
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 2.0f) << "on the line through the waypoint";
  EXPECT_NEAR(10000.0f, f32_at(n, NAV_OFS_ATK), 2.0f);

  direct_to(float(2 * M_PI));
  EXPECT_EQ(0u, utl_get_le32(n + 652));
  state_then_updt(a);
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 0.5f) << "from where it was taken: here";
  double azi = 0, m = 0;
  ASSERT_TRUE(geod_inverse(lat, lon, wpt_deg[0], wpt_deg[1], &azi, &m));
  EXPECT_NEAR(m, f32_at(n, NAV_OFS_ATK), 0.5);
}

TEST_F(nav_posn_fx, DirectToFliesTheGeodesicFromWhereItWasTaken) {
  const double wpt_deg[2] = {38.85428429, -95.18616680};
  state_args a;
  a.gs = 80;
  a.trk = float(225 * D2R);
  a.vel[0] = float(80 * std::sin(225 * D2R));
  a.vel[1] = float(80 * std::cos(225 * D2R));
  state_then_updt(a);

  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  const float wpt[2] = {float(wpt_deg[0] * D2R), float(wpt_deg[1] * D2R)};
  ASSERT_TRUE(nav_sync_set_dto(0x1234, 255, 1e25f, 0, 0.0f, float(2 * M_PI), wpt, 0, 0, 0.0f, 0.0f, "WPT1"));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_EQ(3, n[NAV_OFS_RTE_STATE]);
  EXPECT_FLOAT_EQ(float(LAT39), f32_at(n, 856)) << "go-from: where the aircraft was";
  EXPECT_FLOAT_EQ(float(LON95W), f32_at(n, 860));
  state_then_updt(a);

  double azi = 0, m = 0;
  ASSERT_TRUE(geod_inverse(39, -95, wpt_deg[0], wpt_deg[1], &azi, &m)) << "GeodSolve is not installed";
  EXPECT_NEAR(22853.68, m, 0.01);
  EXPECT_NEAR(azi + 360, deg_of(f32_at(n, NAV_OFS_BRG)), 0.002);
  EXPECT_NEAR(azi + 360, deg_of(f32_at(n, NAV_OFS_DTK)), 0.002);
  EXPECT_NEAR(m, f32_at(n, NAV_OFS_WPT_DST), 0.5);
  EXPECT_NEAR(m, f32_at(n, NAV_OFS_ATK), 0.5);
  EXPECT_NEAR(0.0, f32_at(n, NAV_OFS_XTK), 0.5);
  EXPECT_NEAR(-80.0, f32_at(n, NAV_OFS_WPT_DST_RATE), 1e-3);
  EXPECT_NEAR(-80.0, f32_at(n, NAV_OFS_ATK_RATE), 1e-3);
  EXPECT_NEAR(0.0, f32_at(n, NAV_OFS_XTK_RATE), 1e-3);
  EXPECT_EQ(kf::ms(), utl_get_le32(n + NAV_OFS_ATK_TS));
  EXPECT_EQ(kf::ms(), utl_get_le32(n + NAV_OFS_BRG_TS));
  EXPECT_EQ(1, n[NAV_OFS_TO_FROM]);
  EXPECT_EQ(4.572916f, f32_at(n, NAV_OFS_LAT_ACC));
  EXPECT_EQ(286, std::lround(f32_at(n, NAV_OFS_WPT_DST) / f32_at(n, NAV_OFS_GS)));
  kf::set_caller(NAVAPP_NAV_TASK);
  float dtk_mag = 0;
  EXPECT_EQ(1, NAV_get_angle(1, 0, &dtk_mag)) << "the desired track, less the variation at the position";
  EXPECT_NEAR(223.599, deg_of(dtk_mag), 0.003);

  // 1852 m right of the line abeam its midpoint, on the same track.
  const double abeam_deg[2] = {38.938963008, -95.108298433};
  a.lat = abeam_deg[0] * D2R;
  a.lon = abeam_deg[1] * D2R;
  kf::set_caller(NAVAPP_PVT_TASK);
  state_then_updt(a);
  ASSERT_TRUE(geod_inverse(abeam_deg[0], abeam_deg[1], wpt_deg[0], wpt_deg[1], &azi, &m));
  EXPECT_NEAR(11575.95, m, 0.01);
  EXPECT_NEAR(1852.0, f32_at(n, NAV_OFS_XTK), 2.0) << "positive right";
  EXPECT_NEAR(11426.84, f32_at(n, NAV_OFS_ATK), 2.0);
  EXPECT_NEAR(m, f32_at(n, NAV_OFS_WPT_DST), 1.0);
  EXPECT_NEAR(azi + 360, deg_of(f32_at(n, NAV_OFS_BRG)), 0.003);
  EXPECT_NEAR(224.9414, deg_of(f32_at(n, NAV_OFS_DTK)), 0.003);
  EXPECT_NEAR(-78.954, f32_at(n, NAV_OFS_WPT_DST_RATE), 0.01);
  EXPECT_NEAR(0.0818, f32_at(n, NAV_OFS_XTK_RATE), 0.005);
  EXPECT_EQ(1, n[NAV_OFS_TO_FROM]);
}

TEST_F(nav_posn_fx, ValidityFollowsTheFixDeadReckoningAndItsLoss) {
  state_args a;
  a.trk = float(225 * D2R);
  a.vel[0] = float(80 * std::sin(225 * D2R));
  a.vel[1] = float(80 * std::cos(225 * D2R));
  state_then_updt(a);
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  const float wpt[2] = {float(38.85428429 * D2R), float(-95.18616680 * D2R)};
  ASSERT_TRUE(nav_sync_set_dto(0x1234, 255, 1e25f, 0, 0.0f, float(2 * M_PI), wpt, 0, 0, 0.0f, 0.0f, "WPT1"));
  ASSERT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  auto validity = [&] {
    kf::set_caller(NAVAPP_NAV_TASK);
    nav_main_tick();
    NAV_state_type st{};
    NAV_get_state(&st);
    kf::set_caller(NAVAPP_PVT_TASK);
    return st.validity;
  };
  EXPECT_EQ(NAV_VALID, validity()) << "a fix";
  EXPECT_EQ(0, n[817]);
  ASSERT_EQ(NAVAPP_OK, fail());
  ASSERT_EQ(PVT_DR_GPS, pvt_intf_get_fix());
  EXPECT_EQ(NAV_DEGRADED, validity()) << "dead-reckoned";
  EXPECT_EQ(1, n[817]);
  EXPECT_EQ(1, n[676]);
  state_then_updt(a);
  EXPECT_EQ(NAV_VALID, validity()) << "a fix again";
  EXPECT_EQ(0, n[817]);
  a.gs = 5;   // too slow to dead-reckon: the position is lost
  ASSERT_EQ(NAVAPP_OK, state(a));
  ASSERT_EQ(NAVAPP_OK, fail());
  EXPECT_EQ(NAV_INVALID, validity()) << "no position";
  EXPECT_EQ(0, n[817]);
  EXPECT_EQ(0, n[676]);
}

TEST_F(nav_posn_fx, DirectToWithoutAFiniteWaypointIsRefused) {
  state_then_updt({});
  const bytes before(n, n + NAV_INTF_SIZE);
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  const float wpt[2] = {NAN, 0.5f};
  ASSERT_TRUE(nav_sync_set_dto(0x1234, 255, 1e25f, 0, 0.0f, float(2 * M_PI), wpt, 0, 0, 0.0f, 0.0f, "WPT1"));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_BAD_RECORD}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_TRUE(bytes(n, n + NAV_INTF_SIZE) == before);
}

namespace {

// The digest of route 0 as the database manager leaves it: complete, without an approach, with
// the legs from one waypoint to the next through the positions given in degrees.
class nav_rte_fx : public nav_posn_fx {
 protected:
  void SetUp() override {
    nav_posn_fx::SetUp();
    nav_ext_intf_reset_mapping();
    x = kf::iop_build_region(NAV_EXT_INTF_PATH, NAV_EXT_INTF_SIZE);
    ASSERT_NE(x, nullptr);
    memset(x, 0, NAV_EXT_INTF_SIZE);
  }
  void TearDown() override { nav_ext_intf_reset_mapping(); }
  void route(const std::vector<std::array<double, 2>>& wpts) {
    x[NAV_EXT_DONE] = 0;
    for (uint32_t i = 0; i < wpts.size(); ++i) {
      uint8_t* l = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i;
      memset(l, 0, NAV_EXT_LEG_SIZE);
      const auto& from = wpts[i == 0 ? 0 : i - 1];
      put_f32_at(l, NAV_EXT_L_START, float(from[0] * D2R));
      put_f32_at(l, NAV_EXT_L_START + 4, float(from[1] * D2R));
      put_f32_at(l, NAV_EXT_L_END, float(wpts[i][0] * D2R));
      put_f32_at(l, NAV_EXT_L_END + 4, float(wpts[i][1] * D2R));
      utl_put_le32(l + NAV_EXT_L_WPT, 0x100 + i);
      utl_put_le16(l + NAV_EXT_L_VAR, uint16_t(140 + i));
      snprintf(reinterpret_cast<char*>(l + NAV_EXT_L_NAME), 12, "WPT%c", char('A' + i));
    }
    x[NAV_EXT_LEG_CNT] = uint8_t(wpts.size());
    x[NAV_EXT_APPR_IDX] = 255;
    x[NAV_EXT_DONE] = 1;
  }
  // The aircraft at a position (degrees) on the given true track at gs m/s and altitude alt (m).
  void at(double lat, double lon, double trk_deg, float gs = 80, float alt = 320) {
    state_args a;
    a.lat = lat * D2R;
    a.lon = lon * D2R;
    a.alt = alt;
    a.gs = gs;
    a.trk = float(trk_deg * D2R);
    a.vel[0] = float(gs * std::sin(a.trk));
    a.vel[1] = float(gs * std::cos(a.trk));
    state_then_updt(a);
  }
  // The aircraft to_go metres before waypoint to (degrees) on the geodesic from `from`.
  void before(const std::array<double, 2>& from, const std::array<double, 2>& to, double to_go, double trk_deg,
              float gs = 80, float alt = 320) {
    double az = 0, m = 0, lat = 0, lon = 0;
    ASSERT_TRUE(geod_inverse(to[0], to[1], from[0], from[1], &az, &m)) << "GeodSolve is not installed";
    ASSERT_TRUE(geo_tool("GeodSolve", to[0], to[1], az, to_go, &lat, &lon));
    at(lat, lon, trk_deg, gs, alt);
  }
  uint8_t* x = nullptr;
};

const std::array<double, 2> WPT_A{39, -95}, WPT_B{38.85428429, -95.18616680}, WPT_C{38.72677753, -95.02353612};

}  // namespace

TEST_F(nav_rte_fx, PlanBecomesTheActiveRouteAndSequencesAtTheTurnsAnticipation) {
  route({WPT_A, WPT_B, WPT_C});
  const uint8_t chg = n[NAV_OFS_CHG];
  at(39, -95, 225);
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]) << "the second waypoint ahead";
  EXPECT_EQ(3, n[NAV_OFS_LEG_CNT]);
  EXPECT_EQ(0x101u, utl_get_le32(n + NAV_OFS_TO_WPT));
  EXPECT_EQ(0x100u, utl_get_le32(n + NAV_OFS_FROM_WPT));
  EXPECT_EQ(141, utl_get_le16(n + NAV_OFS_LEGS + NAV_LEG_SIZE + NAV_LEG_OFS_VAR)) << "the variation at +26";
  EXPECT_EQ(255, n[14909]) << "no approach, no missed-approach leg";
  EXPECT_NEAR(225.0, deg_of(f32_at(n, NAV_OFS_DTK)), 0.002);
  EXPECT_NEAR(22853.68, f32_at(n, NAV_OFS_WPT_DST), 0.5);
  const uint8_t chg_actv = n[NAV_OFS_CHG];
  EXPECT_NE(chg, chg_actv);
  at(39, -95, 225);
  EXPECT_EQ(chg_actv, n[NAV_OFS_CHG]) << "the same digest changes nothing";

  // The turn at B to C is 89.883 degrees left: r 1527.887 m at 80 m/s (standard rate, under the
  // bank limit), 2186.789 m at 100 m/s (the bank limit), anticipation 1524.77 m at 80 m/s.
  kf::set_caller(NAVAPP_NAV_TASK);
  EXPECT_NEAR(1524.77f, nav_rte_turn_dist(n, 80), 0.05f);
  EXPECT_NEAR(2186.789 * std::tan(89.883 / 2 * D2R), nav_rte_turn_dist(n, 100), 0.1f);
  EXPECT_NEAR(1527.887f, nav_intf_get_turn_rad(80), 0.01f);
  EXPECT_NEAR(2186.789f, nav_intf_get_turn_rad(100), 0.01f);
  kf::set_caller(NAVAPP_PVT_TASK);

  double az = 0, m = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az, &m)) << "GeodSolve is not installed";
  struct {
    double to_go;
    uint8_t leg;
  } const steps[] = {{1530.0, 1}, {1524.0, 2}, {1000.0, 2}};
  for (const auto& s : steps) {
    double lat = 0, lon = 0;
    ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az, s.to_go, &lat, &lon));
    const uint8_t before = n[NAV_OFS_CHG];
    at(lat, lon, 225);
    EXPECT_EQ(s.leg, n[NAV_OFS_ACTV_LEG]) << s.to_go;
    if (s.leg == 2 && s.to_go == 1524.0) {
      EXPECT_EQ(uint8_t(before + 1), n[NAV_OFS_CHG]) << "one count at the leg change";
      EXPECT_EQ(0x102u, utl_get_le32(n + NAV_OFS_TO_WPT));
      EXPECT_NEAR(135.0, deg_of(f32_at(n, NAV_OFS_DTK)), 0.01) << "along B to C";
    }
  }
  // Past C, the last leg stays active (FROM).
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_C[0], WPT_C[1], 135, 500, &lat, &lon));
  at(lat, lon, 135);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0, n[NAV_OFS_TO_FROM]);

  // A plan activated again without a leg (a record of state 1, leg 255) flies its second
  // waypoint.
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_actv_rte());
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "an edit keeps the active leg";
  n[NAV_OFS_ACTV_LEG] = 0;
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_actv_rte());
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0x101u, utl_get_le32(n + NAV_OFS_TO_WPT));
  kf::set_caller(NAVAPP_PVT_TASK);

  // Without navigation (a record written from the region before the plan was active), the
  // plan is flown again from its second waypoint at the next cycle.
  n[NAV_OFS_RTE_STATE] = 0;
  n[NAV_OFS_ACTV_LEG] = NAV_LEG_NONE;
  at(39, -95, 225);
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]);

  // A route of one waypoint is no route.
  route({WPT_A});
  at(lat, lon, 135);
  EXPECT_EQ(0, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(NAV_LEG_NONE, n[NAV_OFS_ACTV_LEG]);
}

// The active-route copy that the clients take holds the plan's waypoints: their count, each
// point's route waypoint and position, no offset distance (so no distance marker to draw), and
// the time from here along the route (the distance to the active waypoint, then the lengths of
// the legs after it) at the ground speed; none for a waypoint passed or below 1 m/s. Without a
// plan, the empty copy.
TEST_F(nav_rte_fx, ActiveRouteCopyHoldsThePlansWaypointsAndTheTimesToThem) {
  route({WPT_A, WPT_B, WPT_C});
  put_f32_at(x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 2, NAV_LEG_OFS_LEN, 20000.0f);   // B to C
  static uint8_t rte[NAV_ACTV_RTE_SIZE];
  const std::array<double, 2> wpts[3] = {WPT_A, WPT_B, WPT_C};
  struct {
    const char* where;
    float gs;
    uint8_t leg;
    int32_t secs[3];
  } const cases[] = {
      {"at A", 80, 1, {-1, 286, 536}},              // 22853.68 m to B, 42853.68 m to C
      {"1200 m before C", 80, 2, {-1, -1, 15}},
      {"1200 m before C, slowly", 0.5f, 2, {-1, -1, -1}},
  };
  for (const auto& c : cases) {
    if (c.leg == 1) at(WPT_A[0], WPT_A[1], 225, c.gs);
    else before(WPT_B, WPT_C, 1200, 135, c.gs);
    ASSERT_EQ(c.leg, n[NAV_OFS_ACTV_LEG]) << c.where;
    nav_intf_get_actv_rte(rte);
    const uint8_t* sync = rte + NAV_ACTV_RTE_HDR;
    ASSERT_EQ(3, sync[8]) << c.where;
    for (uint8_t i = 0; i < 3; ++i) {
      const uint8_t* pt = sync + 116 + 72 * i;
      EXPECT_EQ(i, pt[8]) << c.where << " point " << int(i);
      EXPECT_EQ(0.0f, f32_at(pt, 60)) << c.where << " point " << int(i);
      EXPECT_EQ(float(wpts[i][0] * D2R), f32_at(pt, 64)) << c.where << " point " << int(i);
      EXPECT_EQ(float(wpts[i][1] * D2R), f32_at(pt, 68)) << c.where << " point " << int(i);
      int32_t s;
      memcpy(&s, pt + 32, 4);
      EXPECT_EQ(c.secs[i], s) << c.where << " point " << int(i);
    }
    EXPECT_EQ(1, rte[4]) << "the header stays without a vertical path";
    EXPECT_EQ(255, rte[8]);
  }

  route({WPT_A});
  at(WPT_A[0], WPT_A[1], 225);
  ASSERT_EQ(0, n[NAV_OFS_RTE_STATE]);
  nav_intf_get_actv_rte(rte);
  const uint8_t* sync = rte + NAV_ACTV_RTE_HDR;
  EXPECT_EQ(0, sync[8]);
  EXPECT_EQ(0.0f, f32_at(sync + 116, 64)) << "no point left from the plan";
  int32_t s;
  memcpy(&s, sync + 116 + 32, 4);
  EXPECT_EQ(-1, s);
}

// The map task is told to draw its views again whenever what they show of the flown route
// changes: the plan becoming active, its leg advancing, the plan dropped; a cycle that changes
// none of it tells nothing. A map drawn before the plan became active would otherwise show it
// inactive for as long as nothing else moved the map.
TEST_F(nav_rte_fx, MapsAreDrawnAgainWhenTheFlownRouteChanges) {
  auto redraws = [] {
    uint32_t k = 0;
    for (const kf::sent& s : kf::sends()) k += s.kind == kf::sent::EVNT && s.to == 33 && (s.bits & 0x200);
    kf::clear_sends();
    return k;
  };
  kf::clear_sends();
  at(39, -95, 225);
  EXPECT_EQ(0, n[NAV_OFS_RTE_STATE]) << "no digest yet";
  EXPECT_EQ(0u, redraws());
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(1u, redraws()) << "the plan became active";
  at(39, -95, 225);
  EXPECT_EQ(0u, redraws());
  double az = 0, m = 0, lat = 0, lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az, 1000.0, &lat, &lon));
  at(lat, lon, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(1u, redraws()) << "the leg advanced";
  route({WPT_A});
  at(lat, lon, 225);
  ASSERT_EQ(0, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(1u, redraws()) << "the plan was dropped";
}

// OBS: the line through the active waypoint on the pilot's course (0x8007, the east variation
// added to it as the heading reference is magnetic), suspended (the mode's record), never
// sequenced, FROM past the waypoint; 0x8007 outside OBS only keeps the course; CRS PRESS
// (0x800A) in OBS centres the deviation on the course through the aircraft, kept in registry
// item 2016 with the OBS flag.
TEST_F(nav_rte_fx, ObsFliesTheLineThroughTheWaypointOnThePilotsCourse) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  ASSERT_NEAR(1.4008 * D2R, var, 1e-4) << "the grid's variation at A, magnetic reference";
  auto send = [&](uint16_t code, const void* payload, size_t len) {
    kf::set_caller(NAVAPP_NAV_TASK);
    bytes m = rqst(code, payload, len);
    EXPECT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
    kf::set_caller(NAVAPP_PVT_TASK);
  };
  const float crs = 0.5f;
  send(0x8007, &crs, 4);
  EXPECT_EQ(0.5f, f32_at(n, 656));
  EXPECT_NE(0.5f + var, f32_at(n, 660)) << "not in OBS: the course is only kept";

  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  ASSERT_TRUE(NAV_set_mode(1));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  kf::set_caller(NAVAPP_PVT_TASK);
  ASSERT_EQ(1, n[NAV_OFS_MODE]);
  EXPECT_EQ(3, n[818]) << "suspended";
  send(0x8007, &crs, 4);
  EXPECT_NEAR(0.5 + var, f32_at(n, 660), 1e-6);

  // On the line 10 km before B, and 1 km past it: no sequencing, FROM.
  const double line_deg = (0.5 + var) / D2R;
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], line_deg + 180, 10000, &lat, &lon)) << "GeodSolve is not installed";
  at(lat, lon, line_deg);
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 2.0f);
  EXPECT_NEAR(10000.0f, f32_at(n, NAV_OFS_ATK), 2.0f);
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], line_deg, 1000, &lat, &lon));
  at(lat, lon, line_deg);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]) << "OBS never sequences";
  EXPECT_EQ(0, n[NAV_OFS_TO_FROM]);
  EXPECT_NEAR(-1000.0f, f32_at(n, NAV_OFS_ATK), 2.0f);
  EXPECT_NEAR(0.5 + var, f32_at(n, NAV_OFS_DTK), 1e-3);

  // 8 km from B on 200 degrees: off the line until CRS PRESS centres it.
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 200, 8000, &lat, &lon));
  at(lat, lon, 20);
  EXPECT_GT(std::fabs(f32_at(n, NAV_OFS_XTK)), 1000.0f);
  send(0x800A, nullptr, 0);
  at(lat, lon, 20);
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 2.0f);
  EXPECT_NEAR(20.0, f32_at(n, 660) / D2R, 0.05) << "the course through the aircraft";
  EXPECT_NEAR(f32_at(n, 660) - f32_at(n, NAV_OFS_MAG_VAR), f32_at(n, 656), 1e-6) << "less the variation here";
  const bytes reg = kf::reg_get(2016);
  ASSERT_EQ(4u, reg.size());
  const uint32_t sc = utl_get_le32(reg.data());
  EXPECT_EQ(1u, sc & 1u) << "the OBS flag";
  EXPECT_NEAR(f32_at(n, 656), double(sc & ~1u) * M_PI / 2147483648.0, 1e-6);
}

namespace {

// The scale in force for a requested code, as the deviation readers take it.
float scale_for(uint8_t req, uint8_t* code) {
  kf::set_caller(NAVAPP_NAV_TASK);
  float s = 0;
  nav_cdi_get_scl(req, code, &s);
  kf::set_caller(NAVAPP_PVT_TASK);
  return s;
}

void select_scale(uint8_t sel) {
  kf::set_caller(NAVAPP_NAV_TASK);
  bytes m = rqst(0x8008, &sel, 1);
  EXPECT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), static_cast<uint32_t>(m.size())));
  kf::set_caller(NAVAPP_PVT_TASK);
}

}  // namespace

TEST_F(nav_rte_fx, ScaleTransitionsBetweenEnRouteAndTerminal) {
  double in_lat, in_lon, out_lat, out_lon;
  ASSERT_TRUE(geo_tool("GeodSolve", 39, -95, 180, 55559, &in_lat, &in_lon)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", 39, -95, 180, 55561, &out_lat, &out_lon));
  auto dest = [&](double lat, double lon) {
    put_f32_at(x, NAV_EXT_DEST_POSN, float(lat * D2R));
    put_f32_at(x, NAV_EXT_DEST_POSN + 4, float(lon * D2R));
  };
  route({WPT_A, WPT_B, WPT_C});
  dest(out_lat, out_lon);
  at(39, -95, 225);
  uint8_t code = 0;
  EXPECT_EQ(1, n[101]) << "en route: the destination is just beyond 30 NM";
  EXPECT_EQ(1, n[NAV_OFS_SCL_PHASE]);
  EXPECT_FLOAT_EQ(2.0f, scale_for(1, &code));
  EXPECT_EQ(1, code);

  dest(in_lat, in_lon);
  at(39, -95, 225);
  const uint32_t t0 = kf::ms();
  EXPECT_EQ(2, n[101]) << "terminal: within 30 NM of the destination";
  EXPECT_EQ(2, n[NAV_OFS_SCL_PHASE]);
  EXPECT_EQ(t0, utl_get_le32(n + NAV_OFS_SCL_T0));
  EXPECT_FLOAT_EQ(2.0f, f32_at(n, NAV_OFS_SCL_START));
  EXPECT_FLOAT_EQ(-1.0f / 1852, f32_at(n, NAV_OFS_SCL_RATE));
  EXPECT_FLOAT_EQ(2.0f, f32_at(n, NAV_OFS_SCL_LMT));
  // Over 1 NM of travel at 80 m/s, extrapolated by the readers.
  struct {
    uint32_t ms;
    float scale;
    bool done;
  } const steps[] = {{1, 2.0f, false}, {11575, 1.5f, false}, {22900, 1.0108f, false}, {22920, 1.0f, true}, {60000, 1.0f, true}};
  for (const auto& s : steps) {
    kf::set_ms(t0 + s.ms);
    kf::set_caller(NAVAPP_NAV_TASK);
    float out = 0;
    EXPECT_EQ(s.done, nav_cdi_scl_term(&out)) << s.ms;
    kf::set_caller(NAVAPP_PVT_TASK);
    EXPECT_NEAR(s.scale, out, 2e-4) << s.ms;
    EXPECT_NEAR(s.scale, scale_for(1, &code), 2e-4) << s.ms;
    EXPECT_EQ(2, code);
  }
  at(39, -95, 225);
  EXPECT_EQ(t0, utl_get_le32(n + NAV_OFS_SCL_T0)) << "the same phase starts nothing";

  // Back en route: from the 1.0 NM in force to 2.0 NM over 1 NM.
  dest(out_lat, out_lon);
  at(39, -95, 225);
  EXPECT_EQ(1, n[NAV_OFS_SCL_PHASE]);
  EXPECT_EQ(kf::ms(), utl_get_le32(n + NAV_OFS_SCL_T0));
  EXPECT_FLOAT_EQ(1.0f, f32_at(n, NAV_OFS_SCL_START));
  EXPECT_FLOAT_EQ(1.0f / 1852, f32_at(n, NAV_OFS_SCL_RATE));

  // A selected scale is shown as selected, never wider than the phase's.
  select_scale(2);
  at(39, -95, 225);
  EXPECT_EQ(5, n[NAV_OFS_SCL_PHASE]);
  EXPECT_FLOAT_EQ(1.0f, scale_for(n[NAV_OFS_SCL_SEL], &code));
  EXPECT_EQ(2, code);
  select_scale(1);
  dest(in_lat, in_lon);
  at(39, -95, 225);
  EXPECT_FLOAT_EQ(1.0f, scale_for(n[NAV_OFS_SCL_SEL], &code)) << "2.00 selected in terminal";
  EXPECT_EQ(2, code);
}

TEST_F(nav_rte_fx, ApproachScaleNarrowsToTheFinalApproachFix) {
  route({WPT_A, WPT_B, WPT_C});
  x[NAV_EXT_APPR_IDX] = 0;   // an approach: A to B its first leg, B the final fix, C the missed-approach point
  x[NAV_EXT_APPR_LEG] = 1;
  x[NAV_EXT_MAP_LEG] = 2;
  double az = 0, leg_m = 0;
  ASSERT_TRUE(geod_inverse(WPT_A[0], WPT_A[1], WPT_B[0], WPT_B[1], &az, &leg_m)) << "GeodSolve is not installed";
  struct {
    double to_go;   // along A to B (m)
    uint8_t phase, code;
    float scale;
  } const cases[] = {
      {3800, 1, 1, 2.0f},                               // more than 2 NM before the fix
      {3690, 3, 4, 0.3f + 0.7f * 3690 / 3703.978f},     // inside 2 NM: from 1.0 NM
      {1852, 3, 4, 0.65f},
      {100, 3, 4, 0.3f},                                // B passed within the turn: 0.3 NM
  };
  for (const auto& c : cases) {
    double lat, lon;
    ASSERT_TRUE(geo_tool("GeodSolve", WPT_A[0], WPT_A[1], az, leg_m - c.to_go, &lat, &lon));
    at(lat, lon, 225);
    uint8_t code = 0;
    EXPECT_EQ(c.phase, n[101]) << c.to_go;
    EXPECT_EQ(c.code, n[NAV_OFS_SCL_PHASE]) << c.to_go;
    EXPECT_NEAR(c.scale, scale_for(1, &code), 2e-3) << c.to_go;
  }
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(1, n[14902]) << "the leg ending at the final fix";
  EXPECT_FLOAT_EQ(0.3f, f32_at(n, NAV_OFS_SCL_START));
  EXPECT_FLOAT_EQ(-0.7f / 3703.978f, f32_at(n, NAV_OFS_SCL_RATE));
  select_scale(2);
  at(WPT_B[0], WPT_B[1], 135);
  uint8_t code = 0;
  EXPECT_EQ(5, n[NAV_OFS_SCL_PHASE]);
  EXPECT_FLOAT_EQ(0.3f, scale_for(n[NAV_OFS_SCL_SEL], &code)) << "1.00 selected in approach";
  EXPECT_EQ(3, code);
}

namespace {

struct sts {
  uint8_t code, sub;
  float crs, secs;
};
sts sts_of(const uint8_t* n) { return {n[508], n[492], f32_at(n, 496), f32_at(n, 500)}; }

uint32_t alerts_with(uint16_t id) {
  uint32_t k = 0;
  for (const kf::alert& a : kf::alerts()) k += a.id() == id ? 1u : 0u;
  return k;
}

std::string desc_of(uint16_t id) {
  for (const kf::alert& a : kf::alerts())
    if (a.id() == id) return a.desc_txt();
  return "";
}

void clear_alert(uint16_t id) {
  kf::set_caller(NAVAPP_NAV_TASK);
  SYS_pvg_alrt_clr(id);
  kf::set_caller(NAVAPP_PVT_TASK);
}

}  // namespace

// The status advisory counts the turn at B down from 10 s before it begins (the turn of 89.883
// degrees left begins 1524.77 m before B at 80 m/s), says "Turn left to" the next leg's course in
// the pilot's (magnetic) reference for 5 s once the leg advanced, and announces the arrival within
// 10 s of the last waypoint; otherwise it says nothing.
TEST_F(nav_rte_fx, AdvisoryCountsTheTurnDownThenTurnsAndArrives) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(4, n[508]) << "22.8 km before the turn";
  EXPECT_EQ(NAV_INVALID_F, f32_at(n, 496));

  before(WPT_A, WPT_B, 2330, 225);   // 10.07 s before the turn begins
  EXPECT_EQ(4, n[508]);
  before(WPT_A, WPT_B, 2320, 225);   // 9.94 s
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  ASSERT_EQ(1, n[126]) << "magnetic reference";
  ASSERT_NEAR(1.52, var / D2R, 0.02) << "the grid's variation near B";
  sts s = sts_of(n);
  EXPECT_EQ(8, s.code);
  EXPECT_EQ(1, s.sub) << "left";
  EXPECT_NEAR((2320 - 1524.77) / 80.0, s.secs, 0.01);
  EXPECT_NEAR(135.0 - var / D2R, deg_of(s.crs), 0.01) << "135 degrees true less the variation";
  EXPECT_EQ(133, std::lround(deg_of(s.crs)));
  {
    kf::set_caller(NAVAPP_NAV_TASK);
    float a = 0, b = 0;
    uint8_t c = 9;
    EXPECT_EQ(8, NAV_get_sts_alert(&a, &b, &c)) << "as the status line reads it";
    EXPECT_EQ(s.crs, a);
    EXPECT_EQ(s.secs, b);
    EXPECT_EQ(1, c);
    kf::set_caller(NAVAPP_PVT_TASK);
  }
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_STEEP_TURN)) << "a standard-rate turn at 80 m/s is under 25 degrees of bank";

  before(WPT_A, WPT_B, 1524, 225);   // the turn begins: B to C active
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  s = sts_of(n);
  EXPECT_EQ(7, s.code);
  EXPECT_EQ(1, s.sub);
  EXPECT_NEAR(135.0 - var / D2R, deg_of(s.crs), 0.01);
  kf::set_ms(kf::ms() + 4999);
  before(WPT_A, WPT_B, 1100, 180);
  EXPECT_EQ(7, n[508]) << "for 5 s";
  kf::set_ms(kf::ms() + 1);
  before(WPT_A, WPT_B, 1100, 180);
  EXPECT_EQ(4, n[508]);

  // C is the last waypoint: the arrival from 10 s before it.
  before(WPT_B, WPT_C, 810, 135);
  EXPECT_EQ(4, n[508]);
  before(WPT_B, WPT_C, 790, 135);
  s = sts_of(n);
  EXPECT_EQ(0, s.code);
  EXPECT_NEAR(790 / 80.0, s.secs, 0.01);
  before(WPT_C, WPT_B, 500, 135);   // past C
  EXPECT_EQ(4, n[508]);
}

// A standard-rate turn at 100 m/s would take 28 degrees of bank: while it is counted down (its
// anticipation is 2182.33 m at the 25-degree radius of 2186.789 m) "STEEP TURN" is raised, and it
// is cleared once the turn has begun.
TEST_F(nav_rte_fx, SteepTurnIsRaisedWhileTheTurnIsCountedDown) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225, 100);
  before(WPT_A, WPT_B, 3190, 225, 100);   // 10.08 s
  EXPECT_EQ(4, n[508]);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_STEEP_TURN));
  before(WPT_A, WPT_B, 3170, 225, 100);   // 9.88 s
  EXPECT_EQ(8, n[508]);
  EXPECT_NEAR(0.9877, f32_at(n, 500) / 10, 0.001);
  ASSERT_EQ(1u, alerts_with(SYS_ALRT_STEEP_TURN));
  EXPECT_EQ("STEEP TURN", kf::alerts().back().main_txt());
  before(WPT_A, WPT_B, 2700, 225, 100);
  EXPECT_EQ(1u, alerts_with(SYS_ALRT_STEEP_TURN));
  before(WPT_A, WPT_B, 2100, 225, 100);   // begun
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_STEEP_TURN));
}

// Request 0x8004 keeps the arrival alert record {on, distance} in the region (56) and in registry
// tag 3022, where the next start finds it; inside the distance of each waypoint "WPT ARRIVAL" is
// raised once, naming the waypoint. A record that cannot be one is refused.
TEST_F(nav_rte_fx, ArrivalAlertIsRaisedOnceForEachWaypointInsideItsDistance) {
  auto send = [&](uint8_t on, float m) {
    uint8_t rec[8] = {on, 0, 0, 0};
    memcpy(rec + 4, &m, 4);
    kf::set_caller(NAVAPP_NAV_TASK);
    bytes msg = rqst(0x8004, rec, sizeof rec);
    const int32_t r = nav_main_rqst(msg.data(), static_cast<uint32_t>(msg.size()));
    kf::set_caller(NAVAPP_PVT_TASK);
    return r;
  };
  EXPECT_EQ(NAVAPP_OK, send(1, 3704.0f));
  EXPECT_EQ(1, n[56]);
  EXPECT_EQ(3704.0f, f32_at(n, 60));
  const bytes kept = kf::reg_get(3022);
  ASSERT_EQ(8u, kept.size());
  EXPECT_EQ(0, memcmp(kept.data(), n + 56, 8));
  const bytes before_bad(n + 56, n + 64);
  EXPECT_EQ(NAVAPP_BAD_VALUE, send(2, 100.0f));
  EXPECT_EQ(NAVAPP_BAD_VALUE, send(1, NAN));
  EXPECT_EQ(NAVAPP_BAD_VALUE, send(1, -1.0f));
  EXPECT_EQ(before_bad, bytes(n + 56, n + 64));
  EXPECT_EQ(kept, kf::reg_get(3022));

  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  before(WPT_A, WPT_B, 3710, 225);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_ARRVL_WPT));
  before(WPT_A, WPT_B, 3700, 225);
  ASSERT_EQ(1u, alerts_with(SYS_ALRT_ARRVL_WPT));
  EXPECT_EQ("WPT ARRIVAL", kf::alerts().back().main_txt());
  EXPECT_EQ("Arriving at waypoint - WPTB", desc_of(SYS_ALRT_ARRVL_WPT));
  clear_alert(SYS_ALRT_ARRVL_WPT);   // viewed
  before(WPT_A, WPT_B, 3000, 225);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_ARRVL_WPT)) << "once for a waypoint";

  before(WPT_A, WPT_B, 1000, 225);   // B to C
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  before(WPT_B, WPT_C, 3800, 135);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_ARRVL_WPT));
  before(WPT_B, WPT_C, 3600, 135);
  EXPECT_EQ("Arriving at waypoint - WPTC", desc_of(SYS_ALRT_ARRVL_WPT));

  // Off: nothing; the kept record comes back at the next start.
  EXPECT_EQ(NAVAPP_OK, send(0, 3704.0f));
  kf::set_caller(NAVAPP_NAV_TASK);
  ASSERT_TRUE(nav_main_init());
  kf::set_caller(NAVAPP_PVT_TASK);
  n = nav_main_rgn();
  EXPECT_EQ(0, n[56]);
  EXPECT_EQ(3704.0f, f32_at(n, 60));
}

// In OBS a course more than 10 degrees off the leg's raises "SET COURSE" with the leg's course in
// the pilot's reference; within 10 degrees, or out of OBS, it is cleared.
TEST_F(nav_rte_fx, ObsCourseOffTheLegAsksToSetTheCourse) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  double az = 0, m = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az, &m)) << "GeodSolve is not installed";
  const double leg_true = az + 180;   // the leg's course at B
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  const double leg_pilot = leg_true - var / D2R;
  auto obs = [&](double deg) {
    const float crs = float(std::remainder(deg, 360.0) * D2R);
    kf::set_caller(NAVAPP_NAV_TASK);
    bytes msg = rqst(0x8007, &crs, 4);
    EXPECT_EQ(NAVAPP_OK, nav_main_rqst(msg.data(), static_cast<uint32_t>(msg.size())));
    kf::set_caller(NAVAPP_PVT_TASK);
    at(39, -95, 225);
  };
  auto mode = [&](uint8_t md) {
    kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
    kf::set_caller(9);
    ASSERT_TRUE(NAV_set_mode(md));
    EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
    kf::set_caller(NAVAPP_PVT_TASK);
    at(39, -95, 225);
  };
  obs(leg_pilot + 30);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_SET_COURSE)) << "not in OBS";
  mode(1);
  ASSERT_EQ(1, n[NAV_OFS_MODE]);
  obs(leg_pilot + 9.9);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_SET_COURSE));
  obs(leg_pilot - 10.1);
  ASSERT_EQ(1u, alerts_with(SYS_ALRT_SET_COURSE));
  char want[40];
  snprintf(want, sizeof want, "Set course to %03ld\x91", std::lround(leg_pilot));
  EXPECT_EQ(want, desc_of(SYS_ALRT_SET_COURSE));
  EXPECT_EQ("SET COURSE", kf::alerts().back().main_txt());
  obs(leg_pilot);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_SET_COURSE)) << "on the leg's course";
  obs(leg_pilot + 90);
  EXPECT_EQ(1u, alerts_with(SYS_ALRT_SET_COURSE));
  mode(0);
  EXPECT_EQ(0, n[NAV_OFS_MODE]);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_SET_COURSE)) << "out of OBS";
}

// An enabled parallel track that cannot be flown on the active leg raises "PTK FAIL" once for
// the leg and reason: a leg that does not end at a fix, a leg past the limit leg, an offset inside
// the turn longer than the leg; and it is switched off (2076 = 0) before any leg is flown offset.
TEST_F(nav_rte_fx, ParallelTrackThatCannotBeFlownIsAlertedOnce) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  n[NAV_OFS_PTK_ENBL] = 1;
  put_f32_at(n, NAV_OFS_PTK_OFST, 1000.0f);
  at(39, -95, 225);
  ASSERT_EQ(1u, alerts_with(SYS_ALRT_PTK_INV_LEG)) << "legs of type 0 do not end at a fix";
  EXPECT_EQ("Parallel track unavailable: Invalid leg type.", desc_of(SYS_ALRT_PTK_INV_LEG));
  EXPECT_EQ(0, n[NAV_OFS_PTK_ENBL]) << "and the parallel track switched off";
  clear_alert(SYS_ALRT_PTK_INV_LEG);
  at(39, -95, 225);
  EXPECT_EQ(0u, alerts_with(SYS_ALRT_PTK_INV_LEG)) << "once";

  for (uint32_t i = 0; i < 3; ++i) n[NAV_OFS_LEGS + NAV_LEG_SIZE * i + NAV_LEG_OFS_TYPE] = 17;   // TF
  n[14903] = 0;   // offsets end at the first leg
  n[NAV_OFS_PTK_ENBL] = 1;
  at(39, -95, 225);
  EXPECT_EQ(1u, alerts_with(SYS_ALRT_PTK_PAST_IAF));
  EXPECT_EQ(0, n[NAV_OFS_PTK_ENBL]);
  EXPECT_EQ(0, n[NAV_OFS_LEGS + uint32_t{NAV_LEG_SIZE} + 22]) << "no leg was flown offset";
  n[14903] = 99;
  put_f32_at(n, NAV_OFS_PTK_OFST, -30000.0f);   // inside the left turn, beyond the 22.8 km leg
  n[NAV_OFS_PTK_ENBL] = 1;
  at(39, -95, 225);
  EXPECT_EQ(1u, alerts_with(SYS_ALRT_PTK_BAD_GMTRY));
  EXPECT_EQ(0, n[NAV_OFS_PTK_ENBL]);
  EXPECT_EQ(0, n[NAV_OFS_LEGS + uint32_t{NAV_LEG_SIZE} + 22]) << "no leg was flown offset";
  put_f32_at(n, NAV_OFS_PTK_OFST, -1000.0f);
  n[NAV_OFS_PTK_ENBL] = 1;
  const size_t k = kf::alerts().size();
  at(39, -95, 225);
  EXPECT_EQ(k, kf::alerts().size()) << "a feasible offset raises nothing";
  EXPECT_EQ(1, n[NAV_OFS_PTK_ENBL]);
}

// A parallel track 1000 m right of A to B to C (legs ending at fixes, no approach) is flown on the
// offset legs: A to B's end moved onto the bisector of the 89.88-degree left turn at B, where the
// two offset tracks meet (1000 / cos(44.94) m on 269.94 from B), B to C's end square to its
// course at C. On the last offset leg "PTK terminating" counts down to the point the offset's
// distance short of its end, where the parallel track ends, switched off without an alert, and
// the legs have their own ends again.
TEST_F(nav_rte_fx, ParallelTrackIsFlownOnTheOffsetLegsAndEndsBeforeTheLast) {
  route({WPT_A, WPT_B, WPT_C});
  x[NAV_EXT_DONE] = 0;
  for (uint32_t i = 0; i < 3; ++i) x[NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i + NAV_EXT_L_TYPE] = 17;   // TF
  x[NAV_EXT_APPR_LEG] = 255;
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(2, n[14903]) << "offsets up to the last leg";
  n[NAV_OFS_PTK_ENBL] = 1;
  put_f32_at(n, NAV_OFS_PTK_OFST, 1000.0f);
  at(39, -95, 225);   // checked
  double az_ab = 0, m_ab = 0, az_ba = 0, lat = 0, lon = 0, mid_lat = 0, mid_lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_A[0], WPT_A[1], WPT_B[0], WPT_B[1], &az_ab, &m_ab)) << "GeodSolve is not installed";
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m_ab));
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_A[0], WPT_A[1], az_ab, m_ab / 2, &mid_lat, &mid_lon));
  double az_mb = 0, m = 0;
  ASSERT_TRUE(geod_inverse(mid_lat, mid_lon, WPT_B[0], WPT_B[1], &az_mb, &m));
  ASSERT_TRUE(geo_tool("GeodSolve", mid_lat, mid_lon, az_mb + 90, 1000, &lat, &lon));
  at(lat, lon, 225);
  EXPECT_EQ(1, n[NAV_OFS_LEGS + uint32_t{NAV_LEG_SIZE} + 22]) << "A to B flown offset";
  EXPECT_EQ(1, n[NAV_OFS_LEGS + 2u * NAV_LEG_SIZE + 22]) << "B to C flown offset";
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 3.0f) << "on the offset track";
  EXPECT_NEAR(0.0, std::remainder(deg_of(f32_at(n, NAV_OFS_DTK)) - 224.9414, 360.0), 0.02) << "as abeam on A to B";
  const double fin_b = az_ba + 180, turn = std::remainder(135.0 - fin_b, 360.0);
  ASSERT_NEAR(-89.883, turn, 0.001);
  double want_lat = 0, want_lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 135 + (180 - turn) / 2, 1000 / std::cos(turn / 2 * D2R),
                       &want_lat, &want_lon));
  const uint8_t* l1 = n + NAV_OFS_LEGS + NAV_LEG_SIZE;
  EXPECT_LT(apart_m(f32_at(l1, 56), f32_at(l1, 60), want_lat * D2R, want_lon * D2R), 2.0) << "the offset turn";
  EXPECT_LT(apart_m(f32_at(l1, 56), f32_at(l1, 60), f32_at(l1, NAV_LEG_SIZE + 48), f32_at(l1, NAV_LEG_SIZE + 52)), 0.01)
      << "B to C starts there";

  double az_cb = 0, m_bc = 0, end_lat = 0, end_lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_C[0], WPT_C[1], WPT_B[0], WPT_B[1], &az_cb, &m_bc));
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_C[0], WPT_C[1], az_cb + 180 + 90, 1000, &end_lat, &end_lon));
  ASSERT_TRUE(geo_tool("GeodSolve", end_lat, end_lon, az_cb, 1400, &lat, &lon));
  at(lat, lon, az_cb + 180);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NEAR(1400.0f, f32_at(n, NAV_OFS_ATK), 3.0f);
  EXPECT_EQ(5, n[508]) << "\"PTK terminating\"";
  EXPECT_NEAR(5.0f, f32_at(n, 500), 0.05f) << "(1400 - 1000) m at 80 m/s";
  ASSERT_TRUE(geo_tool("GeodSolve", end_lat, end_lon, az_cb, 990, &lat, &lon));
  at(lat, lon, az_cb + 180);
  EXPECT_EQ(0, n[NAV_OFS_PTK_ENBL]) << "ended";
  for (uint16_t id : {SYS_ALRT_PTK_BAD_GMTRY, SYS_ALRT_PTK_INV_LEG, SYS_ALRT_PTK_PAST_IAF}) EXPECT_EQ(0u, alerts_with(id));
  at(lat, lon, az_cb + 180);
  const uint8_t* l2 = n + NAV_OFS_LEGS + 2u * NAV_LEG_SIZE;
  EXPECT_EQ(0, l2[22]);
  EXPECT_LT(apart_m(f32_at(l2, 56), f32_at(l2, 60), WPT_C[0] * D2R, WPT_C[1] * D2R), 0.5) << "C again";
  EXPECT_NEAR(1000.0f, f32_at(n, NAV_OFS_XTK), 3.0f) << "1000 m right of B to C";
}

// An RF leg from B to C, a quarter of the 5000 m circle about X (5000 m from B on 135) turning left,
// tangent at B to A to B: flown about X, its desired track the tangent abeam, the cross-track the
// distance off the circle (outside is right of a left turn), the distance to go the arc left,
// the track's rate that of the turn; while it is active its radius is the holding geometry's
// (1388, kind 5 at 1321).
TEST_F(nav_rte_fx, ArcLegIsFlownAboutItsCentre) {
  double xl = 0, xo = 0, az_xb = 0, m = 0, cl = 0, co = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 135, 5000, &xl, &xo)) << "GeodSolve is not installed";
  ASSERT_TRUE(geod_inverse(xl, xo, WPT_B[0], WPT_B[1], &az_xb, &m));
  ASSERT_TRUE(geo_tool("GeodSolve", xl, xo, az_xb - 90, 5000, &cl, &co));
  route({WPT_A, WPT_B, {cl, co}});
  x[NAV_EXT_DONE] = 0;
  uint8_t* rf = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 2;
  rf[NAV_EXT_L_TYPE] = 16;
  rf[NAV_EXT_L_TURN] = 1;
  put_f32_at(rf, NAV_EXT_L_G64, 5000.0f);
  put_f32_at(rf, NAV_EXT_L_G68, float(xl * D2R));
  put_f32_at(rf, NAV_EXT_L_G68 + 4, float(xo * D2R));
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225);
  EXPECT_EQ(0, n[1321]);
  before(WPT_A, WPT_B, 10, 225);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]) << "tangent at B within 0.12 degrees: 1.6 m of anticipation";
  before(WPT_A, WPT_B, -5, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(5, n[1321]);
  EXPECT_NEAR(5000.0f, f32_at(n, 1388), 0.01f);
  const struct {
    double radial_off, dist, xtk, to_go;
  } cases[] = {{-45, 5000, 0, 5000 * M_PI / 4}, {-45, 5300, 300, 5000 * M_PI / 4}, {-80, 4900, -100, 5000 * M_PI / 18}};
  for (const auto& c : cases) {
    double lat = 0, lon = 0, az = 0;
    ASSERT_TRUE(geo_tool("GeodSolve", xl, xo, az_xb + c.radial_off, c.dist, &lat, &lon));
    double az_back = 0;
    ASSERT_TRUE(geod_inverse(xl, xo, lat, lon, &az, &m));
    ASSERT_TRUE(geod_inverse(lat, lon, xl, xo, &az_back, &m));
    const double tangent = az_back + 180 - 90;   // the radial at the aircraft, a quarter turn left
    at(lat, lon, tangent);
    EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
    EXPECT_NEAR(0.0, std::remainder(deg_of(f32_at(n, NAV_OFS_DTK)) - tangent, 360.0), 0.01) << c.radial_off;
    EXPECT_NEAR(c.xtk, f32_at(n, NAV_OFS_XTK), 1.0) << c.radial_off;
    EXPECT_NEAR(c.to_go, f32_at(n, NAV_OFS_ATK), 2.0) << c.radial_off;
    EXPECT_NEAR(-80.0 / c.dist, f32_at(n, 288), 1e-5) << "the turn's rate, left";
    if (c.xtk == 0) {
      EXPECT_NEAR(-std::atan(80.0 * 80.0 / 5000 / 9.80665) / D2R, f32_at(n, 780) / D2R, 0.05) << "the turn's bank";
    }
  }
}

// Roll steering on A to B at 80 m/s (turn radius 1527.887 m, bank limit 25 degrees): the track
// wanted is the desired track turned towards the leg by atan(XTK / r), at most 45 degrees, and the
// bank one degree for each degree of track error, within the limit; the autopilot's record reads
// it with the desired track. On the RF leg of ArcLegIsFlownAboutItsCentre the turn's own bank is
// atan(80 * 80 / 5000 / 9.80665) = 7.44 degrees left.
TEST_F(nav_rte_fx, RollSteeringBanksTowardsThePath) {
  route({WPT_A, WPT_B, WPT_C});
  at(39, -95, 225);
  double az_ab = 0, m = 0, mid_lat = 0, mid_lon = 0, az_mb = 0;
  ASSERT_TRUE(geod_inverse(WPT_A[0], WPT_A[1], WPT_B[0], WPT_B[1], &az_ab, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_A[0], WPT_A[1], az_ab, m / 2, &mid_lat, &mid_lon));
  ASSERT_TRUE(geod_inverse(mid_lat, mid_lon, WPT_B[0], WPT_B[1], &az_mb, &m));
  const double r = 1527.887;
  const struct {
    double xtk;       // m, right of the leg
    double tae;       // track less the desired track (degrees)
    double bank;      // degrees, right positive
  } cases[] = {
      {0, 0, 0},
      {0, 10, -10},
      {100, -std::atan(100 / r) / D2R, 0},
      {-100, 0, std::atan(100 / r) / D2R},
      {r, 0, -25},
      {-3 * r, 45, 0},
      {-3 * r, -40, 25},
  };
  for (const auto& c : cases) {
    double lat = mid_lat, lon = mid_lon;
    if (c.xtk != 0) {
      ASSERT_TRUE(geo_tool("GeodSolve", mid_lat, mid_lon, az_mb + (c.xtk > 0 ? 90 : -90), std::fabs(c.xtk), &lat, &lon));
    }
    at(lat, lon, az_mb + c.tae);
    kf::set_caller(NAVAPP_NAV_TASK);
    float v = 0, rate = 0, a = 0, b = 0, rec[3];
    const uint8_t ok = NAV_get_rs_data(&v, &rate, &a, &b);
    const bool got = nav_get_roll_steer(rec);
    kf::set_caller(NAVAPP_PVT_TASK);
    EXPECT_EQ(1, ok) << c.xtk << " " << c.tae;
    EXPECT_NEAR(c.bank, v / D2R, 0.05) << c.xtk << " " << c.tae;
    EXPECT_TRUE(got);
    EXPECT_EQ(v, rec[0]);
    EXPECT_EQ(f32_at(n, NAV_OFS_DTK_NOW), rec[1]) << "with the desired track";
  }
  at(mid_lat, mid_lon, 225, 0.5f);
  EXPECT_EQ(0, n[773]) << "no steering below 1 m/s";
}

// A leg that ends at an altitude (FA, 1000 m) is left once the aircraft is there, short of its
// estimated end or past it; below it, it is flown on past its end.
TEST_F(nav_rte_fx, AltitudeLegEndsAtItsAltitude) {
  route({WPT_A, WPT_B, WPT_C});
  x[NAV_EXT_DONE] = 0;
  uint8_t* fa = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE;
  fa[NAV_EXT_L_TYPE] = 7;
  put_f32_at(fa, NAV_EXT_L_G72, 1000.0f);
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225, 80, 500);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  before(WPT_A, WPT_B, -300, 225, 80, 990);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]) << "300 m past its estimated end, below the altitude";
  before(WPT_A, WPT_B, 10000, 225, 80, 1000);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "at the altitude, 10 km short of it";
}

// A leg that ends where the pilot says (VM here) suspends the sequencing when it becomes active
// (818 = 1): it stays active past its end, with no turn advisory, until the pilot activates
// another leg, which resumes it (818 = 2).
TEST_F(nav_rte_fx, ManualLegSuspendsTheSequencingUntilAnotherLegIsActivated) {
  const std::array<double, 2> wpt_d{38.72655130917007, -94.79354202383209};   // 20 km east of C
  route({WPT_A, WPT_B, WPT_C, wpt_d});
  x[NAV_EXT_DONE] = 0;
  x[NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 2 + NAV_EXT_L_TYPE] = 21;   // B to C: VM
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NE(1, n[818]);
  before(WPT_A, WPT_B, 1524, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(1, n[818]) << "suspended";
  kf::set_ms(kf::ms() + 5000);   // past the turn's "now"
  before(WPT_B, WPT_C, 1000, 135);
  EXPECT_EQ(4, n[508]) << "no turn advisory while suspended";
  before(wpt_d, WPT_C, 500, 90);   // 500 m past C
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "not sequenced while suspended";
  EXPECT_EQ(1, n[818]);

  kf::set_caller(NAVAPP_NAV_TASK);
  nav_main_tick();   // the region fresh again for the client
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_actv_leg(3));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  kf::set_caller(NAVAPP_PVT_TASK);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(2, n[818]) << "resumed";
  before(wpt_d, WPT_C, 500, 90);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NEAR(19500.0f, f32_at(n, NAV_OFS_ATK), 5.0f) << "C to D flown";

  // Activating the manual leg again suspends at once.
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_actv_leg(2));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  kf::set_caller(NAVAPP_PVT_TASK);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(1, n[818]);
}

// The turn block describes the turn at B that the map draws: left, the anticipation 1524.77 m and
// radius 1527.887 m at 80 m/s, the inbound course (as its sine and cosine) and the outbound 135
// degrees, the vertex B and the centre, which lies one radius from where the turn begins and ends.
TEST_F(nav_rte_fx, TurnBlockDescribesTheTurnAhead) {
  route({WPT_A, WPT_B, WPT_C});
  before(WPT_A, WPT_B, 5000, 225);
  const uint8_t* b = n + 23032;
  ASSERT_EQ(1, b[5]) << "valid";
  EXPECT_EQ(1, b[0]) << "left";
  EXPECT_NEAR(1524.77f, f32_at(b, 20), 0.05f);
  EXPECT_NEAR(1527.887f, f32_at(b, 44), 0.01f);
  EXPECT_NEAR(135.0, deg_of(f32_at(b, 16)), 2e-3);
  double az_ba = 0, m = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m)) << "GeodSolve is not installed";
  const double in_deg = az_ba + 180;
  EXPECT_NEAR(in_deg, deg_of(std::atan2(f32_at(b, 80), f32_at(b, 84))), 1e-3);
  EXPECT_NEAR(WPT_B[0], f32_at(b, 120) / D2R, 1e-5);
  EXPECT_NEAR(WPT_B[1], f32_at(b, 124) / D2R, 1e-5);
  const double c_lat = f32_at(b, 112) / D2R, c_lon = f32_at(b, 116) / D2R;
  double s_lat, s_lon, e_lat, e_lon, az, to_s, to_e;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_ba, 1524.77, &s_lat, &s_lon));
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 135, 1524.77, &e_lat, &e_lon));
  ASSERT_TRUE(geod_inverse(c_lat, c_lon, s_lat, s_lon, &az, &to_s));
  ASSERT_TRUE(geod_inverse(c_lat, c_lon, e_lat, e_lon, &az, &to_e));
  EXPECT_NEAR(1527.887, to_s, 1.0) << "from the turn's start";
  EXPECT_NEAR(1527.887, to_e, 1.0) << "to the turn's end";

  // Past the last turn there is none.
  before(WPT_A, WPT_B, 1000, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0, b[5]) << "B to C is the last leg";
}

TEST(nav_hold, EntryByTheSeventyDegreeRule) {
  struct {
    double rel_deg;   // arrival course less the inbound course
    bool right;
    uint8_t entry;
  } const cases[] = {
      {0, true, NAV_HOLD_DIRECT},        {109.9, true, NAV_HOLD_DIRECT},    {110.1, true, NAV_HOLD_TEARDROP},
      {179.9, true, NAV_HOLD_TEARDROP},  {-69.9, true, NAV_HOLD_DIRECT},    {-70.1, true, NAV_HOLD_PARALLEL},
      {-179.9, true, NAV_HOLD_PARALLEL}, {70.1, false, NAV_HOLD_PARALLEL},  {69.9, false, NAV_HOLD_DIRECT},
      {-109.9, false, NAV_HOLD_DIRECT},  {-110.1, false, NAV_HOLD_TEARDROP},
  };
  for (const auto& c : cases) {
    const float inbound = float(45 * D2R);
    const float arr = float(std::remainder(45 + c.rel_deg, 360.0) * D2R);
    EXPECT_EQ(c.entry, nav_hold_entry(arr, inbound, c.right)) << c.rel_deg << (c.right ? " right" : " left");
  }
}

namespace {

// Leg i of the digest made a hold at its waypoint: type, inbound course (degrees true), turns
// and legs of len seconds.
void make_hold(uint8_t* x, uint32_t i, uint8_t type, double inbound_deg, bool right, float len_s) {
  x[NAV_EXT_DONE] = 0;
  uint8_t* l = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * i;
  l[NAV_EXT_L_TYPE] = type;
  l[NAV_EXT_L_TURN] = right ? 2 : 1;
  put_f32_at(l, NAV_EXT_L_G64, float(inbound_deg * D2R));
  put_f32_at(l, NAV_EXT_L_G68, len_s);
  l[NAV_EXT_L_G72] = 1;
  x[NAV_EXT_DONE] = 1;
}

uint16_t hold_time_s() {
  kf::set_caller(NAVAPP_NAV_TASK);
  nav_main_tick();
  uint16_t s = 0;
  const bool ok = NAV_get_hold_time(&s);
  kf::set_caller(NAVAPP_PVT_TASK);
  return ok ? s : uint16_t(0xFFFF);
}

}  // namespace

// A hold to a manual termination at B, inbound 045 and right turns, after A to B (final course
// 224.88 degrees): the advisory gives the teardrop entry with the inbound course from 10 s before
// B, the hold begins over B (no turn anticipated) and counts its time, flying the teardrop's
// outbound leg from B, and it waits for the pilot however long it lasts.
TEST_F(nav_rte_fx, HoldToAManualTerminationIsEnteredByItsSectorAndWaits) {
  route({WPT_A, WPT_B, WPT_B});
  make_hold(x, 2, 13, 45, true, 60);
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0, n[23037]) << "no turn block into a hold";
  before(WPT_A, WPT_B, 810, 225);
  EXPECT_EQ(4, n[508]);
  before(WPT_A, WPT_B, 790, 225);
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  EXPECT_EQ(NAV_HOLD_TEARDROP, n[508]) << "\"Hold teardrop\"";
  EXPECT_NEAR(45.0 - var / D2R, deg_of(f32_at(n, 496)), 0.01);
  EXPECT_NEAR(790 / 80.0, f32_at(n, 500), 0.01);
  before(WPT_A, WPT_B, 1, 225);
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]) << "over the fix, not before it";
  EXPECT_EQ(0u, utl_get_le32(n + 240));

  double az_ba = 0, m = 0, lat = 0, lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_ba + 180, 200, &lat, &lon));
  at(lat, lon, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "the hold";
  EXPECT_EQ(1, n[818]) << "waits for the pilot";
  const uint32_t start = utl_get_le32(n + 240);
  EXPECT_EQ(kf::ms(), start);
  // The teardrop's leg: outbound from B 30 degrees off the reciprocal on the holding side (195
  // degrees) for a minute at 80 m/s; the aircraft 200 m past B on 224.88 lies 29.88 degrees right
  // of it.
  const double off = (az_ba + 180 - 195) * D2R;
  EXPECT_NEAR(195.0, deg_of(f32_at(n, NAV_OFS_DTK)), 0.2) << "the teardrop's leg";
  EXPECT_NEAR(4800 - 200 * std::cos(off), f32_at(n, NAV_OFS_ATK), 2.0f);
  EXPECT_NEAR(200 * std::sin(off), f32_at(n, NAV_OFS_XTK), 2.0f);
  EXPECT_EQ(0u, hold_time_s());
  kf::set_ms(kf::ms() + 61000);
  EXPECT_EQ(61u, hold_time_s());
  kf::set_ms(kf::ms() + 600000);
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 45, 200, &lat, &lon));   // past B inbound
  at(lat, lon, 45);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "still holding after 11 minutes";
  EXPECT_EQ(start, utl_get_le32(n + 240));
}

// A hold that ends by itself (HF) is left at its fix once one circuit is flown: at 80 m/s two
// half turns of 1527.887 m and two one-minute legs take 240.0 s.
TEST_F(nav_rte_fx, HoldToAFixIsLeftAtTheFixAfterOneCircuit) {
  route({WPT_A, WPT_B, WPT_B, WPT_C});
  make_hold(x, 2, 12, 45, true, 60);
  at(39, -95, 225);
  double az_ba = 0, m = 0, lat = 0, lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_ba + 180, 200, &lat, &lon));
  at(lat, lon, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NE(1, n[818]);
  const uint32_t start = kf::ms();
  double past_lat, past_lon, out_lat, out_lon;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 45, 200, &past_lat, &past_lon));   // past B inbound
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 225, 1000, &out_lat, &out_lon));   // before it
  kf::set_ms(start + 239000);   // a second short of a circuit
  at(past_lat, past_lon, 45);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  kf::set_ms(start + 240100);
  at(out_lat, out_lon, 225);   // on the outbound side: not at the fix
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  at(past_lat, past_lon, 45);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]) << "B to C";
  EXPECT_EQ(0u, utl_get_le32(n + 240));
}

namespace {

// A position (radians) of the map's pattern element k of block blk at byte at (start 52, end 60,
// centre 72), in degrees.
std::array<double, 2> elem_pt(const uint8_t* d, uint32_t blk, uint32_t k, uint32_t at) {
  const uint8_t* e = d + blk + 84 * k;
  return {f32_at(e, at) / D2R, f32_at(e, at + 4) / D2R};
}

// The point e metres east and n metres north of p (degrees) in the holding geometry's flat frame.
std::array<double, 2> flat_ofst(const std::array<double, 2>& p, double e, double n) {
  const double c = std::fmax(std::fabs(std::cos(p[0] * D2R)), 0.017);
  return {p[0] + n / 6378137.0 / D2R, p[1] + e / (6378137.0 * c) / D2R};
}

struct hold_pt {
  const char* what;
  uint32_t seg_from;           // element of block 1740 the point is placed from
  uint32_t at;                 // its start (52), end (60) or centre (72)
  double azi, dist;            // the aircraft from that point (GeodSolve)
  double trk;
  double dtk, to_go, xtk;      // expected
};

}  // namespace

// A hold to a manual termination at B, inbound 045 and right turns, joined from the south-west
// (a direct entry), flown as its racetrack at 80 m/s with one-minute legs: turn 1 of 1527.887 m
// about a centre abeam B to the right, the 4800 m outbound leg, turn 2, the inbound leg back to B,
// and turn 1 again. The pattern is the holding geometry's in its flat frame around B; the map
// reads it as two arcs and two lines at 1740, with the outbound length at 1392.
TEST_F(nav_rte_fx, HoldIsFlownAsItsRacetrackOfTurnsAndLegs) {
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 225, 20000, &lat, &lon)) << "GeodSolve is not installed";
  const std::array<double, 2> sw{lat, lon};
  route({sw, WPT_B, WPT_B});
  make_hold(x, 2, 13, 45, true, 60);
  at(sw[0], sw[1], 45);
  before(sw, WPT_B, 3000, 45);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NE(0xFF, n[1740]) << "the hold ahead is drawn from its pattern";
  EXPECT_EQ(0, n[807]) << "a direct entry has no entry leg";
  EXPECT_NEAR(3000.0f, f32_at(n, 164), 2.0f) << "the distance to the hold's fix";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 45, 20, &lat, &lon));
  at(lat, lon, 45);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "the hold, over B";
  EXPECT_EQ(NAV_HOLD_DIRECT, n[801]);

  // The pattern against the flat frame: centre 1 and the end of turn 1 abeam B on 135, the
  // inbound leg's start 4800 m back on 225, the end of the outbound leg abeam it.
  const double r = 1527.887, len = 4800, q = std::sqrt(0.5);
  const auto c1 = flat_ofst(WPT_B, r * q, -r * q), e1 = flat_ofst(WPT_B, 2 * r * q, -2 * r * q);
  const auto in0 = flat_ofst(WPT_B, -len * q, -len * q);
  const auto out1 = flat_ofst(in0, 2 * r * q, -2 * r * q);
  const struct {
    uint32_t k, at;
    std::array<double, 2> want;
  } pts[] = {{0, 52, WPT_B}, {0, 72, c1}, {0, 60, e1}, {1, 60, out1}, {2, 60, in0}, {3, 60, WPT_B}};
  for (const auto& c : pts) {
    const auto got = elem_pt(n, 1740, c.k, c.at);
    EXPECT_LT(apart_m(got[0] * D2R, got[1] * D2R, c.want[0] * D2R, c.want[1] * D2R), 0.5) << c.k << "@" << c.at;
  }
  const uint8_t kinds[] = {16, 17, 16, 17};
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(kinds[k], n[1740 + 84 * k + 25]) << k;
  EXPECT_EQ(2, n[1740 + 27]) << "turn 1 right";
  EXPECT_EQ(2, n[1740 + 2 * 84 + 27]) << "turn 2 right";
  EXPECT_NEAR(r, f32_at(n, 1740 + 68), 0.5);
  EXPECT_NEAR(len, f32_at(n, 1392), 0.5);

  // Along the pattern, each point placed with GeodSolve from the pattern's own points. The flat
  // frame's radius of 6378137 m in both directions turns its courses by up to 0.26 degrees and
  // shortens its legs by up to 4 m on the ellipsoid at 39 N.
  const hold_pt legs[] = {
      {"turn 1, a quarter in", 0, 72, 45, r, 135, 135, r * M_PI / 2, 0},
      {"turn 1, 100 m inside", 0, 72, 45, r - 100, 135, 135, r * M_PI / 2, 100},
      {"turn 1 passed: the outbound leg", 0, 60, 225, 10, 225, 225, len - 10, 0},
      {"the outbound leg, 200 m inside the pattern (right)", 1, 60, 315, 200, 225, 225, 0, 200},
      {"outbound passed: turn 2", 1, 60, 225, 10, 225, 225, r * M_PI - 10, 0},
      {"turn 2, a half in", 2, 72, 225, r, 315, 315, r * M_PI / 2, 0},
      {"turn 2 passed: the inbound leg", 2, 60, 45, 10, 45, 45, len - 10, 0},
      {"inbound passed: turn 1 again", 3, 60, 45, 10, 45, 45, r * M_PI - 10, 0},
  };
  for (const hold_pt& c : legs) {
    const auto from = elem_pt(n, 1740, c.seg_from, c.at);
    ASSERT_TRUE(geo_tool("GeodSolve", from[0], from[1], c.azi, c.dist, &lat, &lon));
    at(lat, lon, c.trk);
    EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << c.what;
    EXPECT_NEAR(c.dtk, std::remainder(deg_of(f32_at(n, NAV_OFS_DTK)), 360.0) + (c.dtk > 180 ? 360 : 0), 0.3) << c.what;
    if (c.to_go > 0) {
      EXPECT_NEAR(c.to_go, f32_at(n, NAV_OFS_ATK), 5.0) << c.what;
    }
    EXPECT_NEAR(c.xtk, f32_at(n, NAV_OFS_XTK), 2.0) << c.what;
  }
  EXPECT_EQ(1, n[818]) << "still waiting for the pilot";
}

// The pattern takes the wind (region 32812, with a true airspeed at 380): 20 m/s from the inbound
// course at 80 m/s of airspeed gives 60 m/s inbound, 100 m/s outbound and in both turns, so
// bank-limited turns of 2186.789 m and one-minute legs of 3600 m; a parallel entry's leg, flown
// outbound along the inbound course, is drawn at 1404 while it is ahead.
TEST_F(nav_rte_fx, HoldPatternTakesTheWindAndShowsItsEntry) {
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 90, 20000, &lat, &lon)) << "GeodSolve is not installed";
  const std::array<double, 2> east{lat, lon};
  route({east, WPT_B, WPT_B});
  make_hold(x, 2, 12, 45, true, 60);   // right turns: arriving on 270, 135 degrees left of the
  at(east[0], east[1], 270);           // inbound course, is a parallel entry
  n[369] = 1;
  put_f32_at(n, 380, 80.0f);
  n[32812] = 1;
  put_f32_at(n, 32816, float(45 * D2R));
  put_f32_at(n, 32820, 20.0f);
  kf::set_caller(NAVAPP_NAV_TASK);
  utl_put_le32(n + NAV_OFS_UPDT, kf::ms());   // fresh, as the client reads it
  kf::set_caller(NAVAPP_PVT_TASK);
  before(east, WPT_B, 3000, 270);
  EXPECT_NEAR(2186.789, f32_at(n, 1740 + 68), 0.5) << "turn 1";
  EXPECT_NEAR(2186.789, f32_at(n, 1740 + 2 * 84 + 68), 0.5) << "turn 2";
  EXPECT_NEAR(3600.0, f32_at(n, 1392), 0.5);
  EXPECT_EQ(NAV_HOLD_PARALLEL, n[801]);
  EXPECT_EQ(1, n[807]);
  EXPECT_EQ(17, n[1404 + 25]) << "the entry's leg";
  EXPECT_EQ(0xFF, n[1404 + 84 + 1]) << "and no more";
  const auto e0 = elem_pt(n, 1404, 0, 60), in0 = elem_pt(n, 1740, 2, 60);
  EXPECT_LT(apart_m(e0[0] * D2R, e0[1] * D2R, in0[0] * D2R, in0[1] * D2R), 0.5) << "to the inbound leg's start";

  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 270, 10, &lat, &lon));
  at(lat, lon, 270);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_NEAR(225.0, deg_of(f32_at(n, NAV_OFS_DTK)) + 360.0 * (deg_of(f32_at(n, NAV_OFS_DTK)) < 0), 0.2)
      << "outbound along the inbound course";
  EXPECT_NEAR(3600.0f, f32_at(n, NAV_OFS_ATK), 12.0f);
}

// A hold to an altitude (HA, 1000 m) climbs in the pattern and is left over its fix once the
// aircraft is at the altitude, however short of a circuit; below it, it goes on holding.
TEST_F(nav_rte_fx, HoldToAnAltitudeIsLeftAtTheFixOnceAtTheAltitude) {
  route({WPT_A, WPT_B, WPT_B, WPT_C});
  make_hold(x, 2, 11, 45, true, 60);
  x[NAV_EXT_DONE] = 0;
  put_f32_at(x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 2, NAV_EXT_L_ALT, 1000.0f);
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225);
  double az_ba = 0, m = 0, lat = 0, lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_ba + 180, 200, &lat, &lon));
  at(lat, lon, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  const uint32_t start = kf::ms();
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 45, 100, &lat, &lon));   // past B inbound
  kf::set_ms(start + 600000);
  at(lat, lon, 45, 80, 990);
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "below the altitude, after two circuits' time";
  kf::set_ms(start + 700000);
  at(lat, lon, 45, 80, 1000);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]) << "at it: B to C";
}

// ACTIVATE LEG on a hold flies a direct-to its fix from where the aircraft is (the go-from), and
// the route is joined over the fix: the hold begins.
TEST_F(nav_rte_fx, ActivatingAHoldFliesToItsFixFromHereAndEntersIt) {
  route({WPT_A, WPT_B, WPT_B});
  make_hold(x, 2, 13, 45, true, 60);
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 90, 8000, &lat, &lon)) << "GeodSolve is not installed";
  at(lat, lon, 270);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_actv_leg(2));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  kf::set_caller(NAVAPP_PVT_TASK);
  EXPECT_EQ(2, n[NAV_OFS_RTE_STATE]) << "a direct-to the route's fix";
  EXPECT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  at(lat, lon, 270);
  kf::set_caller(NAVAPP_NAV_TASK);
  double gofrom[2] = {0, 0};
  EXPECT_TRUE(NAV_get_gofrom(gofrom));
  kf::set_caller(NAVAPP_PVT_TASK);
  EXPECT_NEAR(lat, gofrom[0] / D2R, 1e-5) << "from here";
  EXPECT_NEAR(lon, gofrom[1] / D2R, 1e-5);
  EXPECT_NEAR(8000.0f, f32_at(n, NAV_OFS_ATK), 2.0f);
  EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 2.0f);

  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 90, 100, &lat, &lon));
  at(lat, lon, 270);
  EXPECT_EQ(2, n[NAV_OFS_RTE_STATE]) << "not before the fix";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 270, 200, &lat, &lon));
  at(lat, lon, 270);
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]) << "the route joined";
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "the hold";
  EXPECT_EQ(kf::ms(), utl_get_le32(n + 240));
  EXPECT_EQ(1, n[818]);
}

// A direct-to a route waypoint joins the route at the next leg where the turn into it begins:
// from a point 10 km north of B the direct-to's final course is 180 degrees, the turn to B to C's
// 135 degrees is 45 degrees left, anticipated by r tan(22.5) = 632.87 m at 80 m/s.
TEST_F(nav_rte_fx, DirectToARouteWaypointJoinsTheRouteAtTheNextLeg) {
  route({WPT_A, WPT_B, WPT_C});
  double lat = 0, lon = 0;
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], 0, 10000, &lat, &lon)) << "GeodSolve is not installed";
  at(lat, lon, 180);
  const float b_posn[2] = {float(WPT_B[0] * D2R), float(WPT_B[1] * D2R)};
  kf::set_msg_size(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE);
  kf::set_caller(9);
  ASSERT_TRUE(nav_sync_set_dto_nocrs(0x101, 1, NAV_INVALID_F, 0, 0, b_posn, 0, 0, 0, 0, "WPTB"));
  EXPECT_EQ(std::vector<int32_t>{NAVAPP_OK}, take_all(NAVAPP_NAV_TASK, NAVAPP_NAV_MSG_SIZE, nav_main_rqst));
  kf::set_caller(NAVAPP_PVT_TASK);
  at(lat, lon, 180);
  ASSERT_EQ(2, n[NAV_OFS_RTE_STATE]);
  double az_bn = 0, m = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], lat, lon, &az_bn, &m));
  const double r = 1527.887, antcp = r * std::tan((180.0 - 135.0 + 0.0) / 2 * D2R);
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_bn, antcp + 5, &lat, &lon));
  at(lat, lon, 180);
  EXPECT_EQ(2, n[NAV_OFS_RTE_STATE]) << "5 m before the turn";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_bn, antcp - 5, &lat, &lon));
  at(lat, lon, 180);
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]) << "the route joined";
  EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0x102u, utl_get_le32(n + NAV_OFS_TO_WPT));
  EXPECT_NEAR(135.0, deg_of(f32_at(n, NAV_OFS_DTK)), 0.05);
}

// The wind is the ground velocity less the air velocity: 60 m/s of true airspeed on heading 000
// true (the attitude unit's magnetic heading plus the 1.40 degrees east at 39 N 95 W) over a
// ground velocity of 10 m/s east and 60 m/s north is a wind from 270 at 10 m/s; a new sample is
// taken in over 10 s; without an airspeed of 30 kt there is none.
TEST_F(nav_posn_fx, WindIsTheGroundVelocityLessTheAirVelocity) {
  uint32_t lru = 1;
  kf::var_set(35, &lru, 4);
  std::vector<kf::iop_pkt> pk = {{96, 4}, {97, 4}};
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, pk), nullptr);
  uint8_t* fltr = kf::iop_build_region(IOHUB_B_FLTR_PATH, IOHUB_B_FLTR_SIZE);
  ASSERT_NE(fltr, nullptr);
  auto set_tas = [&](float v) {
    for (uint8_t s = 0; s < 2; ++s) {
      memcpy(fltr + 8 * 3 + 4 * s, &v, 4);
      fltr[50 + 2 * 3 + s] = 1;
    }
    const uint16_t size = 4;
    memcpy(fltr + 40 + 2 * 3, &size, 2);
  };
  auto ground = [&](float east, float north) {
    state_args a;
    a.gs = std::hypot(east, north);
    a.trk = std::atan2(east, north);
    a.vel[0] = east;
    a.vel[1] = north;
    state_then_updt(a);
  };
  set_tas(60.0f);
  state_then_updt({});   // the variation at 39 N 95 W
  const float var = f32_at(n, NAV_OFS_MAG_VAR);
  ASSERT_NEAR(1.4008 * D2R, var, 1e-4);
  const int32_t hdg = int32_t(std::lround(-var / M_PI * 2147483648.0));   // 000 true
  for (uint16_t id : {96, 97}) {
    kf::bytes b(4);
    memcpy(b.data(), &hdg, 4);
    kf::iop_store_pkt(kf::IOP_STORE_B, id, b, 1);
  }
  kf::set_caller(NAVAPP_NAV_TASK);
  float tas = 0;
  ASSERT_TRUE(iop_air_get_tas(&tas)) << "the airspeed as the task reads it";
  kf::set_caller(NAVAPP_PVT_TASK);

  ground(10, 60);
  const uint8_t* w = n + 32812;
  ASSERT_EQ(1, w[0]) << "valid";
  EXPECT_NEAR(270.0, deg_of(f32_at(w, 4)), 0.1) << "from the west";
  EXPECT_NEAR(10.0f, f32_at(w, 8), 0.1f);
  EXPECT_EQ(1, n[369]);
  EXPECT_EQ(60.0f, f32_at(n, 380));
  kf::set_caller(NAVAPP_NAV_TASK);
  nav_main_tick();
  uint8_t rec[16] = {};
  EXPECT_EQ(1, NAV_get_wind(rec)) << "as the holding geometry reads it";
  kf::set_caller(NAVAPP_PVT_TASK);

  // 1 s later the wind is 10 m/s from the south: a tenth of the change is taken in.
  kf::set_ms(kf::ms() + 1000);
  ground(0, 70);
  EXPECT_NEAR(std::hypot(9.0, 1.0), f32_at(w, 8), 0.05);
  EXPECT_NEAR(std::atan2(-9.0, -1.0) / D2R + 360, deg_of(f32_at(w, 4)), 0.1);

  set_tas(15.0f);   // under 30 kt
  ground(10, 60);
  EXPECT_EQ(0, w[0]);
  EXPECT_EQ(0, n[369]);
  EXPECT_EQ(NAV_INVALID_F, f32_at(n, 380));
}

// A go-around (request 0x8006) flies the missed approach: the leg after the missed-approach point
// becomes active, sequencing automatic; without an approach nothing changes.
TEST_F(nav_rte_fx, GoAroundActivatesTheLegAfterTheMissedApproachPoint) {
  const std::array<double, 2> wpt_d{38.72655130917007, -94.79354202383209};
  route({WPT_A, WPT_B, WPT_C, wpt_d});
  auto go_around = [&] {
    kf::set_caller(NAVAPP_NAV_TASK);
    bytes m = rqst(0x8006);
    EXPECT_EQ(NAVAPP_OK, nav_main_rqst(m.data(), 4));
    kf::set_caller(NAVAPP_PVT_TASK);
  };
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  const bytes before_ga(n, n + NAV_INTF_SIZE);
  go_around();
  EXPECT_EQ(before_ga, bytes(n, n + NAV_INTF_SIZE)) << "no approach: nothing changes";

  x[NAV_EXT_DONE] = 0;
  x[NAV_EXT_APPR_IDX] = 0;   // B to C the approach's last leg, C the missed-approach point
  x[NAV_EXT_APPR_LEG] = 1;
  x[NAV_EXT_MAP_LEG] = 2;
  x[NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 3 + NAV_EXT_L_TYPE] = 17;   // the legs differ: read again
  x[NAV_EXT_DONE] = 1;
  before(WPT_B, WPT_C, 3000, 135);
  ASSERT_EQ(2, n[14909]);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]);
  go_around();
  EXPECT_EQ(1, n[NAV_OFS_RTE_STATE]);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]) << "C to D, the missed approach";
  EXPECT_EQ(2, n[818]);
  before(WPT_B, WPT_C, 3000, 135);
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0x103u, utl_get_le32(n + NAV_OFS_TO_WPT)) << "to D";
  EXPECT_GT(f32_at(n, NAV_OFS_WPT_DST), 20000.0f);
}

// A procedure turn at B (course 045, right) after A to B is entered over B and flown segment by
// segment through the points of its geometry at 80 m/s (B, P1, P3, P5, P2), the turn from P3 to
// P5 as its arc about P4, each left over its end; past P2 the next leg (B to C) is active. The map
// reads the pattern at 1404 while the turn is next or flown.
TEST_F(nav_rte_fx, ProcedureTurnIsFlownThroughItsPointsThenTheNextLeg) {
  route({WPT_A, WPT_B, WPT_B, WPT_C});
  x[NAV_EXT_DONE] = 0;
  uint8_t* pl = x + NAV_EXT_LEGS + NAV_EXT_LEG_SIZE * 2;
  pl[NAV_EXT_L_TYPE] = 15;
  pl[NAV_EXT_L_TURN] = 2;
  put_f32_at(pl, NAV_EXT_L_G64, float(45 * D2R));
  put_f32_at(pl, NAV_EXT_L_G68, 18520.0f);   // within 10 NM
  x[NAV_EXT_DONE] = 1;
  at(39, -95, 225);
  ASSERT_EQ(1, n[NAV_OFS_ACTV_LEG]);
  EXPECT_EQ(0, n[23037]) << "no turn anticipated into the procedure turn";
  nav_pt_rec g;
  kf::set_caller(NAVAPP_NAV_TASK);
  nav_intf_is_attached();
  nav_pt_calc_geom(80, n + NAV_OFS_LEGS + NAV_LEG_SIZE * 2, 0x102, 0x102, nullptr, &g);
  kf::set_caller(NAVAPP_PVT_TASK);
  const float* pts[] = {g.fix, g.p1, g.p3, g.p5, g.p2};
  // 50 m past the end of segment k on its own course (the turn's: square to P4's radial).
  auto past = [&](uint32_t k) {
    float dist, az1, az2, out[2];
    if (k == 2) {
      nav_ell_inverse(pts[3], g.p4, &dist, &az1, &az2);
      az2 += float(M_PI / 2);
    } else {
      nav_ell_inverse(pts[k + 1], pts[k], &dist, &az1, &az2);
    }
    nav_ell_direct(out, pts[k + 1], 50.0f, az2);
    at(out[0] / D2R, out[1] / D2R, az2 / D2R);
  };
  EXPECT_EQ(17, n[1404 + 25]) << "the turn ahead drawn from the navigation's pattern";
  EXPECT_EQ(16, n[1404 + 2 * 84 + 25]);
  EXPECT_EQ(2, n[1404 + 2 * 84 + 27]);
  EXPECT_NEAR(g.radius, f32_at(n, 1404 + 2 * 84 + 68), 0.01);
  EXPECT_EQ(0, n[801]);
  double az_ba = 0, m = 0, lat = 0, lon = 0;
  ASSERT_TRUE(geod_inverse(WPT_B[0], WPT_B[1], WPT_A[0], WPT_A[1], &az_ba, &m)) << "GeodSolve is not installed";
  ASSERT_TRUE(geo_tool("GeodSolve", WPT_B[0], WPT_B[1], az_ba + 180, 200, &lat, &lon));
  at(lat, lon, 225);
  ASSERT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "the procedure turn, over B";
  for (uint32_t k = 0; k < 4; ++k) {
    // Flying segment k: its end is the waypoint, as far as the segment is long (the aircraft 200 m
    // past B, then 50 m past each point).
    float len, az1, az2;
    nav_ell_inverse(pts[k + 1], pts[k], &len, &az1, &az2);
    ASSERT_GT(len, 300.0f) << "segment " << k;
    EXPECT_EQ(2, n[NAV_OFS_ACTV_LEG]) << "before the end of segment " << k;
    EXPECT_NEAR(len, f32_at(n, NAV_OFS_WPT_DST), k == 0 ? 201.0f : 51.0f) << "segment " << k;
    EXPECT_EQ(1, n[801]) << "flown";
    if (k == 2) {
      // Half-way round: on the circle about P4, the course square to c (045 + 90).
      float dist, az1, az2, half[2];
      nav_ell_inverse(pts[2], g.p4, &dist, &az1, &az2);
      nav_ell_direct(half, g.p4, g.radius, az1 + float(M_PI / 2));
      at(half[0] / D2R, half[1] / D2R, 135);
      EXPECT_NEAR(0.0, std::remainder(deg_of(f32_at(n, NAV_OFS_DTK)) - 135.0, 360.0), 0.3);
      EXPECT_NEAR(0.0f, f32_at(n, NAV_OFS_XTK), 2.0f);
      EXPECT_NEAR(g.radius * M_PI / 2, f32_at(n, NAV_OFS_ATK), 5.0f);
    }
    past(k);
  }
  EXPECT_EQ(3, n[NAV_OFS_ACTV_LEG]) << "past P2: B to C";
}
