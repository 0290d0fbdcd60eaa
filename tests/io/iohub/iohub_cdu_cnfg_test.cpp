// The display units' own configuration on the kernel test double: loads from the text file,
// the ARINC 429, serial-port, discrete, SDI and backlight edits with their clearing rules, the
// backlight checks, and the set-up of this display's ports at start. The kernel's serial,
// backlight and ARINC 429 input set-up calls are stood in for here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "iohub_cdu_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_arfrm_cnfg.h"

namespace {
// The defaulted comparison lets a test match a whole call, or the whole list of calls, in one
// expectation, so an extra or reordered call fails too.
struct uart_call {
  uint32_t port, baud, parity, flags;
  bool operator==(const uart_call&) const = default;
};
std::vector<uart_call> g_uart;
std::vector<std::pair<uint32_t, kf::bytes>> g_bklt;   // unit bit, record
int32_t g_bklt_result = 0;
std::vector<std::pair<std::string, uint32_t>> g_arnc;   // kind, port
}  // namespace

// Defined with C linkage under the kernel call's own name, so the code under test links to this
// recorder and no port is touched.
extern "C" void HWM_pvg_set_uart(uint32_t port, uint32_t baud, uint32_t parity, uint32_t flags) {
  g_uart.push_back({port, baud, parity, flags});
}
extern "C" int32_t HWM_pvg_dspl_bklt_set_cnfg(const void* cnfg, const void*, uint32_t unit) {
  const uint8_t* c = static_cast<const uint8_t*>(cnfg);
  // Copies the 48 bytes during the call, so later comparisons do not depend on the caller's buffer
  // still being there. The second pointer is ignored.
  g_bklt.push_back({unit, kf::bytes(c, c + 48)});
  return g_bklt_result;
}
extern "C" void iop_arnc_ahrs_setup(uint32_t port, const uint8_t*, uint8_t) { g_arnc.push_back({"ahrs", port}); }
extern "C" void iop_arnc_adc_setup(uint32_t port, const uint8_t*, uint8_t) { g_arnc.push_back({"adc", port}); }

namespace {

using kf::bytes;

enum : uint16_t { TAG_MFD1 = 6096, TAG_PFD1 = 6095, TAG_BKLT_MFD1 = 6112 };
enum : uint8_t { PROD_MFD1 = 3, PROD_PFD1 = 4 };

// A backlight half that passes every check: straight control and photocell curves.
bytes good_half(bool key_light) {
  // Half a record is 24 bytes: a 16-bit value at 0, the control curve at 2 to 9 and the photocell
  // curve at 12 to 19, each curve being four x, y pairs.
  bytes h(24, 0);
  h[0] = 0x10;
  const uint8_t curve[8] = {0, 0, 30, 30, 60, 60, 100, 100};
  for (int i = 0; i < 8; ++i) h[2 + i] = h[12 + i] = curve[i];
  // Byte 19 is the photocell curve's last y, so the curve ends at (100, 0) instead of (100, 100).
  // Only the key light's half may end that way.
  if (key_light) h[19] = 0;   // a falling end
  return h;
}
// The main light's half takes bytes 0 to 23 and the key light's bytes 24 to 47, so a key light
// field sits 24 above its main light twin.
bytes good_bklt() {
  bytes b = good_half(false);
  bytes k = good_half(true);
  b.insert(b.end(), k.begin(), k.end());
  return b;
}

class CduCnfg : public iohub_fx {
 protected:
  // The order matters: the configuration manager runs before process B starts, the valid backlight
  // record is stored after that, and the sends are cleared last so that notices() counts only what
  // the test itself causes.
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    g_uart.clear();
    g_bklt.clear();
    g_bklt_result = 0;
    g_arnc.clear();
    start_b();
    kf::reg_set(TAG_BKLT_MFD1, good_bklt());
    kf::clear_sends();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  // Writes the text to the host's copy and returns the path the code under test opens. Each call
  // overwrites the same file, so a test has one text at a time.
  static std::string file(const std::string& text) {
    FILE* f = fopen(kf::host_path("/cdu.ini").c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    return "/cdu.ini";
  }
  static size_t writes_of(uint32_t tag) {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == tag;
    return n;
  }
  // Counts the messages with code 0x800B sent to task 26 since the sends were last cleared; the
  // tests use it to tell edits that announce a change from those that do not.
  static size_t notices() {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == 26 && s.op() == 0x800B;
    return n;
  }
  // Replaces the whole 24-byte unit record: offsets not listed become 0, not what was stored
  // before. The tests rely on this seeding not showing up in reg_writes().
  static void rec(uint16_t tag, std::initializer_list<std::pair<int, uint8_t>> set) {
    bytes r(24, 0);
    for (auto [at, v] : set) r[static_cast<size_t>(at)] = v;
    kf::reg_set(tag, r);
  }
  // Bytes 12 to 19 hold two serial ports of four bytes each: in format, out format, baud, parity.
  // Port 1 therefore starts at byte 16.
  static bytes ports(uint16_t tag) {
    const bytes r = kf::reg_get(tag);
    return bytes(r.begin() + 12, r.begin() + 20);
  }
};

// ---- loading ----

TEST_F(CduCnfg, AFileWithOnlyMainLightKeysLoadsTheBacklightAndLeavesTheUnitRecord) {
  rec(TAG_MFD1, {{0, 5}});
  const std::string f = file("[MFD_1.MAIN_LIGHT]\nmin=500\nresp_time=3\n");
  EXPECT_EQ(1, iohub_cdu_cnfg_load(PROD_MFD1, f.c_str()));
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(0u, writes_of(TAG_MFD1));
  ASSERT_EQ(1u, g_bklt.size());
  EXPECT_EQ(4u, g_bklt[0].first);
  // The expected record is the stored one with just the file's keys laid over it: 500 is 0x01F4,
  // so byte 0 becomes 0xF4 and byte 1 0x01, and the response time goes to byte 10.
  bytes want = good_bklt();
  want[0] = 500 & 0xFF;
  want[1] = 500 >> 8;
  want[10] = 3;
  EXPECT_EQ(want, g_bklt[0].second);
}

// Neither a valid key under another unit's section nor a key under an unknown section of this unit
// counts as a find, so the load must fail before it writes or applies anything.
TEST_F(CduCnfg, AFileWithoutAKeyOfTheUnitEndsFailed) {
  const std::string f = file("[PFD_1.SDI]\nsdi=2\n[MFD_1.OTHER]\nsdi=1\n");
  EXPECT_EQ(0, iohub_cdu_cnfg_load(PROD_MFD1, f.c_str()));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_TRUE(kf::reg_writes().empty());
  EXPECT_TRUE(g_bklt.empty());
}

// Bytes 0 and 21 have no key in the file and must survive. The discrete's 300 is stored low byte
// first, 0x2C at 22 and 0x01 at 23.
TEST_F(CduCnfg, UnitRecordKeysGoOverTheStoredRecord) {
  rec(TAG_MFD1, {{0, 5}, {21, 1}});
  const std::string f = file(
      "[MFD_1.RS232_2]\nin_format=3\nout_format=3\n[MFD_1.A429_1]\nformat=4\n[MFD_1.DSCRT_1]\ndata_type=300\n");
  EXPECT_EQ(1, iohub_cdu_cnfg_load(PROD_MFD1, f.c_str()));
  EXPECT_EQ(CNFG_ST_DONE, state());
  const bytes r = kf::reg_get(TAG_MFD1);
  EXPECT_EQ(5, r[0]) << "kept";
  EXPECT_EQ(4, r[5]);
  EXPECT_EQ(3, r[16]);
  EXPECT_EQ(3, r[17]);
  EXPECT_EQ(1, r[21]) << "kept";
  EXPECT_EQ(300, r[22] | r[23] << 8);
  EXPECT_TRUE(g_uart.empty()) << "a load sets nothing up";
}

// The first key is valid on purpose: it must not reach the registry when a later one fails, so the
// record may be written only once the whole file has converted.
TEST_F(CduCnfg, AValueThatDoesNotConvertEndsFailedWithNothingWritten) {
  const std::string f = file("[MFD_1.SDI]\nsdi=1\n[MFD_1.RS232_1]\nbaud_rate=fast\n");
  EXPECT_EQ(0, iohub_cdu_cnfg_load(PROD_MFD1, f.c_str()));
  EXPECT_EQ(CNFG_ST_FAILED, state());
  EXPECT_EQ(0u, writes_of(TAG_MFD1));
}

// A response time of 10 is just past the highest accepted value, 9. The backlight is dropped, yet
// the load still returns 1 and ends done because the unit record is handled separately.
TEST_F(CduCnfg, ABacklightThatFailsItsCheckIsNotAppliedButTheUnitRecordIs) {
  const std::string f = file("[MFD_1.SDI]\nsdi=1\n[MFD_1.KEY_LIGHT]\nresp_time=10\n");
  EXPECT_EQ(1, iohub_cdu_cnfg_load(PROD_MFD1, f.c_str()));
  EXPECT_EQ(CNFG_ST_DONE, state());
  EXPECT_EQ(1u, writes_of(TAG_MFD1));
  EXPECT_TRUE(g_bklt.empty());
}

TEST_F(CduCnfg, AProductThatIsNoDisplayFails) {
  const std::string f = file("[MFD_1.SDI]\nsdi=1\n");
  EXPECT_EQ(0, iohub_cdu_cnfg_load(6, f.c_str()));
  EXPECT_EQ(CNFG_ST_FAILED, state());
}

// ---- edits ----

TEST_F(CduCnfg, AnArincSourceIsListenedToOnOneEntryOnly) {
  // Entries are four bytes from offset 4, with the format in the second. Entry 0 listens to format
  // 3; giving entry 1 the same format must zero all of entry 0 and overwrite entry 1's format 1.
  rec(TAG_MFD1, {{4, 1}, {5, 3}, {8, 0}, {9, 1}});
  const uint8_t sel[3] = {1, 0, 0};
  const uint8_t e[4] = {1, 3, 0, 0};
  EXPECT_EQ(1, iohub_cdu_cnfg_send(PROD_MFD1, 0, 2, sel, e, 4));
  EXPECT_EQ(CNFG_ST_DONE, state());
  const bytes r = kf::reg_get(TAG_MFD1);
  EXPECT_EQ((bytes{0, 0, 0, 0, 1, 3, 0, 0}), bytes(r.begin() + 4, r.begin() + 12));
  EXPECT_EQ(1u, notices());
  // Just one call is expected: the entry that lost its source is not set up again, only the edited
  // one.
  ASSERT_EQ(1u, g_arnc.size()) << "this display's own input is set up again";
  EXPECT_EQ((std::pair<std::string, uint32_t>{"adc", 1}), g_arnc[0]);

  // Another display's record: stored, nothing set up here.
  g_arnc.clear();
  EXPECT_EQ(1, iohub_cdu_cnfg_send(PROD_PFD1, 0, 2, sel, e, 4));
  EXPECT_EQ(3, kf::reg_get(TAG_PFD1)[9]);
  EXPECT_TRUE(g_arnc.empty());
}

// An edit carries a direction (0 in, 1 out) and a format. In the first case, format 2 for port 1's
// input fills both its directions and sets baud 8, parity 4, while port 0 loses formats 2 and 4
// but keeps its own baud and parity.
TEST_F(CduCnfg, SerialPortEditsOccupyTheirPortsAndClearTheOthers) {
  struct {
    const char* what;
    bytes before;   // in, out, baud, parity of ports 0 and 1
    uint8_t port, dir, fmt;
    bytes after;
  } cases[] = {
      {"format 2 on port 1 clears formats 2 and 4 of port 0", {2, 4, 8, 4, 0, 0, 6, 4}, 1, 0, 2, {0, 0, 8, 4, 2, 2, 8, 4}},
      {"format 4 replaces format 2 of the other port", {2, 2, 8, 4, 0, 0, 6, 4}, 1, 1, 4, {0, 0, 8, 4, 4, 4, 8, 4}},
      {"clearing the input of format 5 clears both directions", {5, 5, 8, 4, 0, 0, 6, 4}, 0, 0, 0, {0, 0, 6, 4, 0, 0, 6, 4}},
      {"a paired format on another port moves here", {3, 3, 8, 4, 0, 0, 6, 4}, 1, 0, 3, {0, 0, 8, 4, 3, 3, 8, 4}},
      {"format 7", {0, 0, 6, 4, 0, 0, 6, 4}, 0, 1, 7, {7, 7, 12, 4, 0, 0, 6, 4}},
      {"a format above 7 keeps the formats", {1, 1, 12, 4, 0, 0, 6, 4}, 0, 0, 9, {1, 1, 14, 5, 0, 0, 6, 4}},
      {"format 0 on a port with a format above 7 set", {9, 9, 14, 5, 0, 0, 6, 4}, 0, 1, 0, {0, 0, 6, 4, 0, 0, 6, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bytes r(24, 0);
    std::copy(c.before.begin(), c.before.end(), r.begin() + 12);
    kf::reg_set(TAG_MFD1, r);
    g_uart.clear();
    const uint8_t sel[3] = {c.port, 0, 0};
    const uint8_t d[2] = {c.dir, c.fmt};
    EXPECT_EQ(1, iohub_cdu_cnfg_send(PROD_MFD1, 0, 12, sel, d, 2));
    EXPECT_EQ(c.after, ports(TAG_MFD1));
    ASSERT_EQ(1u, g_uart.size());
    // The expected call takes baud and parity from the edited port's four bytes, for port 1
    // after[6] and after[7]. A port that merely lost its formats gets no call, hence the single
    // entry checked above.
    EXPECT_EQ((uart_call{c.port, c.after[c.port * 4u + 2], c.after[c.port * 4u + 3], 7}), g_uart[0]);
  }
}

// Index 255 and direction 255 check that large byte values are rejected like the first value past
// the range. Both ports' input and output bytes are seeded so a stray write would show in the
// record.
TEST_F(CduCnfg, EditsWithAnIndexOrDirectionOutOfRangeFailWithoutAFatalReport) {
  rec(TAG_MFD1, {{12, 1}, {13, 1}});
  const bytes before = kf::reg_get(TAG_MFD1);
  struct {
    uint8_t cnfg_type, idx;
    bytes data;
  } cases[] = {
      {2, 2, {1, 3, 0, 0}}, {2, 255, {1, 3, 0, 0}}, {3, 1, {0, 0, 1, 0}},
      {12, 2, {0, 3}},      {12, 0, {2, 3}},        {12, 1, {255, 0}},
      {99, 0, {0}},
  };
  for (const auto& c : cases) {
    const uint8_t sel[3] = {c.idx, 0, 0};
    EXPECT_EQ(0, iohub_cdu_cnfg_send(PROD_MFD1, 0, c.cnfg_type, sel, c.data.data(), static_cast<uint32_t>(c.data.size())))
        << int{c.cnfg_type} << " " << int{c.idx};
    EXPECT_EQ(CNFG_ST_FAILED, state());
  }
  EXPECT_EQ(before, kf::reg_get(TAG_MFD1));
  EXPECT_TRUE(kf::kills().empty());
  // The sum matches the six index and direction cases; the unknown type 99 must fail as well but
  // is not expected to add to these reports.
  EXPECT_EQ(6u, reports("iohub_cdu_cnfg", 833).size() + reports("iohub_cdu_cnfg", 914).size() +
                    reports("iohub_cdu_cnfg", 1122).size() + reports("iohub_cdu_cnfg", 1123).size());
  EXPECT_TRUE(g_uart.empty());
}

TEST_F(CduCnfg, SdiAndDiscreteEdits) {
  rec(TAG_MFD1, {{0, 1}});
  const uint8_t sel[3] = {};
  const uint8_t sdi = 3;
  EXPECT_EQ(1, iohub_cdu_cnfg_send(PROD_MFD1, 0, 7, sel, &sdi, 1));
  EXPECT_EQ(3, kf::reg_get(TAG_MFD1)[0]);
  // The sends are not cleared after this, so the single notice counted at the end of the test
  // belongs to the discrete edit alone.
  EXPECT_EQ(0u, notices()) << "the SDI takes effect at the next set-up";
  const uint8_t d[4] = {0, 1, 0x2C, 0x01};
  EXPECT_EQ(1, iohub_cdu_cnfg_send(PROD_MFD1, 0, 3, sel, d, 4));
  const bytes r = kf::reg_get(TAG_MFD1);
  EXPECT_EQ((bytes{0, 1, 0x2C, 0x01}), bytes(r.begin() + 20, r.end()));
  EXPECT_EQ(1u, notices());
}

// ---- backlight ----

TEST_F(CduCnfg, CurveChecks) {
  // Points are x, y pairs, and each row goes through both checks. An end at (90, 0) passes only
  // the falling check, (90, 100) only the normal one, and (100, 100) both.
  struct {
    bytes pts;
    bool normal, falling;
  } cases[] = {
      {{0, 10, 30, 40, 60, 80, 90, 0}, false, true},
      {{0, 0, 30, 30, 60, 60, 100, 100}, true, true},
      {{0, 10, 30, 40, 60, 80, 90, 100}, true, false},
      {{5, 5, 30, 30, 60, 60, 100, 100}, false, false},   // neither x1 nor y1 is 0
      {{0, 0, 30, 30, 30, 60, 100, 100}, false, false},   // x not rising
      {{0, 50, 30, 40, 60, 60, 100, 100}, false, false},  // y falling early
      {{0, 0, 30, 30, 60, 60, 90, 90}, false, false},     // no end at 100
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.normal, iohub_cdu_bklt_curve_chk(c.pts.data(), CDU_CURVE_NORMAL)) << int{c.pts[1]} << int{c.pts[6]};
    EXPECT_EQ(c.falling, iohub_cdu_bklt_curve_chk(c.pts.data(), CDU_CURVE_FALLING_END)) << int{c.pts[1]} << int{c.pts[6]};
  }
}

TEST_F(CduCnfg, ThePhotocellCurveFallingAtTheEndPassesOnlyAsTheKeyLights) {
  const uint8_t pts[8] = {0, 10, 30, 40, 60, 80, 90, 0};
  bytes b = good_bklt();
  // Offset 36 is the key light's photocell curve, 24 + 12; the same points at 12 land in the main
  // light's half and must be refused.
  std::copy(pts, pts + 8, b.begin() + 36);
  EXPECT_TRUE(iohub_cdu_bklt_apply(0, b.data()));
  b = good_bklt();
  std::copy(pts, pts + 8, b.begin() + 12);
  EXPECT_FALSE(iohub_cdu_bklt_apply(0, b.data()));
}

TEST_F(CduCnfg, BacklightLimitsAndTheKernelsAnswer) {
  struct {
    size_t at;
    int16_t v;
    bool ok;
  } cases[] = {
      {0, 10000, true}, {0, 10001, false}, {24, 10001, false}, {20, 10000, true}, {20, 10001, false},
      {44, -5, true},   {10, 9, true},     {10, 10, false},    {35, 9, false},    {11, 8, true},
  };
  for (const auto& c : cases) {
    bytes b = good_bklt();
    // These three offsets are single-byte fields. Writing them as 16 bits would also overwrite the
    // neighbour, for example byte 11 when testing byte 10, or the curve that starts at 36.
    if (c.at == 10 || c.at == 11 || c.at == 35) {
      b[c.at] = static_cast<uint8_t>(c.v);
    } else {
      b[c.at] = static_cast<uint8_t>(c.v);
      // Going through uint16_t gives the two's complement high byte: -5 is 0xFFFB, stored as 0xFB
      // and then 0xFF.
      b[c.at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(c.v) >> 8);
    }
    EXPECT_EQ(c.ok, iohub_cdu_bklt_apply(0, b.data())) << c.at << " " << c.v;
  }
  // The record is valid here, so the failure can come only from the kernel's negative answer,
  // which the edit has to pass on as a failed state.
  g_bklt_result = -1;
  const uint8_t sel[3] = {};
  const bytes b = good_bklt();
  EXPECT_EQ(0, iohub_cdu_cnfg_send(PROD_MFD1, 0, 15, sel, b.data(), 48));
  EXPECT_EQ(CNFG_ST_FAILED, state());
}

// ---- start-up ----

TEST_F(CduCnfg, TheStartSetsUpThisDisplaysUsedPorts) {
  // Port 1 has a baud and parity stored but both formats 0, so it counts as unused and gets no
  // call. Formats 1 and 4 choose the ahrs and adc set-ups although the first byte of each ARINC
  // entry is 0.
  rec(TAG_MFD1, {{5, 1}, {9, 4}, {12, 3}, {13, 3}, {14, 8}, {15, 4}, {16, 0}, {17, 0}, {18, 6}, {19, 4}});
  iohub_b_cdu_cnfg_apply();
  EXPECT_EQ((std::vector<uart_call>{{0, 8, 4, 7}}), g_uart);
  EXPECT_EQ((std::vector<std::pair<std::string, uint32_t>>{{"ahrs", 0}, {"adc", 1}}), g_arnc);
  // In configuration mode port 0 stays as it is; in test mode nothing is set up.
  g_uart.clear();
  set_mode(2);
  iohub_b_cdu_cnfg_apply();
  EXPECT_TRUE(g_uart.empty());
  g_arnc.clear();
  set_mode(8);
  iohub_b_cdu_cnfg_apply();
  EXPECT_TRUE(g_arnc.empty());
}

TEST_F(CduCnfg, TheLargeDisplayOfAirframe38TalksFormat2OnPort0AtEveryStart) {
  kf::reg_set(6011, {38});
  iop_arfrm_cnfg_load_cache();
  // Guards the rest of the test: without the cached airframe 38 the start would skip this special
  // case and the later failures would mislead.
  ASSERT_NE(nullptr, iop_arfrm_cnfg);
  ASSERT_EQ(38, iop_arfrm_cnfg[0]);
  const uint8_t size = 2;
  kf::var_set(12, &size, 1);
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(int{mode});
    set_mode(mode);
    // Seeded again for each mode, because the first pass rewrites the record and the second would
    // otherwise start from the result it is meant to produce.
    rec(TAG_MFD1, {{12, 0}, {13, 0}, {16, 4}, {17, 4}, {18, 8}, {19, 4}});
    g_uart.clear();
    iohub_b_cdu_cnfg_apply();
    EXPECT_EQ((bytes{2, 2, 8, 4, 0, 0, 8, 4}), ports(TAG_MFD1)) << "format 4 of port 1 gives way";
    ASSERT_FALSE(g_uart.empty());
    // Only the last call is compared, so earlier set-up calls are allowed. In mode 2 this also
    // shows port 0 being set up where an ordinary display leaves it alone.
    EXPECT_EQ((uart_call{0, 8, 4, 7}), g_uart.back());
  }
  // Another size variant: no such set-up.
  const uint8_t other = 1;
  kf::var_set(12, &other, 1);
  // An all-zero record must stay all zero, which shows that the size variant, with airframe 38
  // still cached, decides whether format 2 is written.
  rec(TAG_MFD1, {});
  iohub_b_cdu_cnfg_apply();
  EXPECT_EQ(bytes(8, 0), ports(TAG_MFD1));
}

}  // namespace
