// The navigation process's tasks and the simulation I/O task on the kernel test double: the
// regions they publish as the navigation and position clients read them, the requests with
// their refusals, the adoption of a crossfilled synchronisation record and the ground-speed
// sectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "iosim.h"
#include "krnl_fake.h"
#include "nav_intf_rqst.h"
#include "nav_sctr.h"
#include "nav_svc_intf.h"
#include "nav_sync.h"
#include "navapp.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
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

TEST(iosim, TakesItsMessagesAndRefusesOthers) {
  kf::reset();
  kf::set_caller(IOSIM_TASK);
  struct {
    uint16_t code;
    int32_t result;
  } const cases[] = {{0x8010, 0}, {0x8009, 0}, {0x0001, 0}, {0x0002, 0}, {0x8011, -1}, {0x0000, -1}};
  uint32_t before = iosim_msg_cnt();
  for (const auto& c : cases) {
    uint8_t m[IOSIM_MSG_SIZE] = {};
    utl_put_le16(m, c.code);
    EXPECT_EQ(c.result, iosim_msg(m)) << std::hex << c.code;
  }
  EXPECT_EQ(before + 4, iosim_msg_cnt());
  EXPECT_TRUE(kf::sends().empty());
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
