// The autopilot interface: the autopilot source, the coupled side and the believed channel of
// the annunciations and command references, the pilot's selections with their side tags, and the
// radio level setter of the frequency bars.
#include "iop_ap_intf.h"

#include <cmath>

#include "clients_fixture.h"
#include "iohub_com_intf.h"
#include "iop_air_intf.h"
#include "iop_nav_intf.h"
#include "iop_radio_lvl.h"
#include "sys_usr.h"
#include "utl_bytes.h"

namespace {

using kf::IOP_STORE_B;
using kf::IOP_STORE_C;

// Fixture for the autopilot tests. The clock stands at 10000 ms, this display is LRU 1, and store
// C holds the packets under test. A test supplies its input as stored packets and registry tags,
// then reads the result back through the interface.
class ApIntf : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(10000);
    set_lru(1);
    // Each pair is a packet id and its size in bytes: 43 carries the coupled side, 50 and 51 the
    // annunciations, 52 and 53 the command references, 289 and 290 the status of each side. A
    // fatal failure in SetUp keeps the test body from running without a store.
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {{43, 1}, {50, 36}, {51, 36}, {52, 28}, {53, 28}, {289, 32}, {290, 32}}),
              nullptr);
  }
  static void set_lru(uint32_t lru) { kf::var_set(35, &lru, 4); }
  static void set_mode(uint8_t m) { kf::var_set(28, &m, 1); }
  // Integrated unit 0 with the unit type in its first connected-unit row.
  static void connect(uint8_t type) {
    // The 0xEE fill leaves byte 728 as the one deliberate value in the record.
    kf::bytes r(2428, 0xEE);
    r[728] = type;
    kf::reg_set(6118, r);
  }
  static void init_kind(uint8_t type) {
    connect(type);
    iop_ap_intf_init();
  }
  static void cpld(uint8_t side) { kf::iop_store_pkt(IOP_STORE_C, 43, {side}); }
  // A usable annunciation record: source kind, coupled side (byte 6), channel side (byte 14).
  static kf::bytes annunc(uint8_t kind, uint8_t cpld_side, uint8_t chnl_side) {
    // Zero is within the limits of the bytes not set here, so a test can spoil one byte and know
    // that this byte alone caused the refusal.
    kf::bytes r(36, 0);
    r[0] = kind;
    r[6] = cpld_side;
    r[14] = chnl_side;
    r[30] = 12;   // the last mode code at its limit
    return r;
  }
  static bool annunc_out(kf::bytes* out) {
    // The buffer is cleared before each read, so bytes left from an earlier record cannot satisfy
    // a later comparison.
    out->assign(36, 0);
    return IOP_get_afcs_annunc_data(out->data());
  }
  template <typename T>
  static T reg_val(uint32_t tag) {
    kf::bytes b = kf::reg_get(tag);
    T v{};
    // A missing tag, or one of another size, comes back as zero just like a stored zero;
    // kf::reg_has tells the two apart.
    if (b.size() == sizeof v) memcpy(&v, b.data(), sizeof v);
    return v;
  }
  template <typename T>
  static void reg(uint32_t tag, T v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    kf::reg_set(tag, kf::bytes(p, p + sizeof v));
  }
  static std::vector<uint32_t> written_tags() {
    std::vector<uint32_t> v;
    for (const kf::reg_wr& w : kf::reg_writes()) v.push_back(w.tag);
    return v;
  }
};

// Unit type 4 selects kind A and type 7 kind B, while type 9 and a missing record give no
// autopilot. The record is written before each init, and an unsuitable type is an ordinary case
// that logs nothing.
TEST_F(ApIntf, KindFollowsTheConnectedProducts) {
  iop_ap_intf_init();
  EXPECT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_NONE) << "no configuration";
  init_kind(4);
  EXPECT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_A);
  init_kind(7);
  EXPECT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_B);
  init_kind(9);
  EXPECT_EQ(iop_ap_intf_get_kind(), IOP_AP_KIND_NONE);
  EXPECT_TRUE(logged().empty());
}

// The side counts as settled when more than 1000 ms have passed since it last changed. The change
// to 2 falls at 10000 ms, so 11000 is still too early and 11001 is the first settled millisecond.
TEST_F(ApIntf, CoupledSideIsValidatedAndItsChangeTimed) {
  iop_ap_intf_init();
  EXPECT_EQ(iop_ap_intf_get_cpld_side(), 0) << "no packet";
  EXPECT_TRUE(iop_ap_intf_cpld_settled()) << "never changed";
  cpld(2);
  EXPECT_EQ(iop_ap_intf_get_cpld_side(), 2);
  EXPECT_FALSE(iop_ap_intf_cpld_settled());
  kf::set_ms(11000);
  EXPECT_FALSE(iop_ap_intf_cpld_settled()) << "1000 ms is not yet more than 1000";
  kf::set_ms(11001);
  EXPECT_TRUE(iop_ap_intf_cpld_settled());
  // An invalid side reads as 0, and going from a real side to 0 restarts the timer like any other
  // change.
  cpld(4);
  EXPECT_EQ(iop_ap_intf_get_cpld_side(), 0) << "a side above 3 is invalid";
  EXPECT_FALSE(iop_ap_intf_cpld_settled()) << "2 -> 0 is a change";
  cpld(3);
  // The same side 3 is stored again with a valid word of 2, which does not count as valid although
  // it is not zero.
  kf::iop_store_pkt(IOP_STORE_C, 43, {3}, 2);
  EXPECT_EQ(iop_ap_intf_get_cpld_side(), 0) << "a packet that is not valid";
  iop_ap_intf_init();
  EXPECT_TRUE(iop_ap_intf_cpld_settled()) << "a restart forgets the change";
}

// For kind A, sides 1 and 2 each read the channel of their own number: packet 50 for side 1,
// packet 51 for side 2. If that channel has no usable record, the other one may stand in, but not
// until the side has settled.
TEST_F(ApIntf, SideChangeBlocksTheFallbackChannelForASecond) {
  init_kind(4);
  cpld(1);
  // The side became 1 at this very millisecond, yet the record is accepted at once: the settling
  // time holds back the fallback and not the side's own channel.
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(0, 1, 1));
  kf::bytes out;
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out, annunc(0, 1, 1)) << "side 1 reads channel 1";

  // Side 2 now; channel 2 is not there, channel 1 follows the new side.
  kf::set_ms(20000);
  cpld(2);
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(0, 2, 1));
  EXPECT_FALSE(annunc_out(&out)) << "the fallback waits for the side to settle";
  kf::set_ms(21000);
  EXPECT_FALSE(annunc_out(&out));
  kf::set_ms(21001);
  // Stored anew at 21001 ms, so that the age of the record plays no part and the settled side is
  // what now lets it through.
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(0, 2, 1));
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out, annunc(0, 2, 1));

  // Channel 2 of its own side is taken at once, before the fallback.
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(0, 2, 2));
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out[14], 2);
  // A channel that says it is on the other side is not its row; the fallback must say side 1.
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(0, 2, 1));
  // Both records name coupled side 2 in byte 6, but their channel bytes are swapped: packet 51
  // claims channel 1 and packet 50 claims channel 2. Neither fits its place, so there is no
  // annunciation at all.
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(0, 2, 2));
  EXPECT_FALSE(annunc_out(&out));
}

TEST_F(ApIntf, AnnunciationNeedsTheSourceKindAndTheCoupledSide) {
  kf::bytes out;
  init_kind(7);
  cpld(1);
  EXPECT_FALSE(annunc_out(&out)) << "no packet";
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(0, 1, 1));
  EXPECT_FALSE(annunc_out(&out)) << "a record of the other source kind is no candidate";
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(1, 2, 1));
  EXPECT_FALSE(annunc_out(&out)) << "kind 1: byte 6 must be the coupled side";
  // Channel byte 0 is accepted here: kind 1 asks for the matching source kind and coupled side,
  // and does not tie the packet to a channel as kind 0 does.
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(1, 1, 0));
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out, annunc(1, 1, 0));
  // Both packets are now usable, and byte 14 shows which was taken.
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(1, 1, 2));
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out[14], 2) << "packet 51 is the first candidate";
  // With a timeout of 400 ms, a packet stamped 9000 is 1000 ms old at the clock's 10000 and drops
  // out, which leaves packet 50 as the next candidate.
  kf::iop_desc(IOP_STORE_C, 51)->period_ms = 100;
  kf::iop_desc(IOP_STORE_C, 51)->timeout_ms = 400;
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(1, 1, 2), 1, 9000);
  kf::iop_store_pkt(IOP_STORE_C, 50, annunc(1, 1, 0));
  ASSERT_TRUE(annunc_out(&out));
  EXPECT_EQ(out[14], 0) << "a stale packet is not available";

  // Kind 0 with a coupled side other than 1 and 2 takes the first candidate of that side.
  init_kind(4);
  // Packet 50 still holds a record of source kind 1 from above, so packet 51 is the sole candidate
  // for kind 0.
  cpld(0);
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(0, 0, 2));
  EXPECT_TRUE(annunc_out(&out));
  cpld(3);
  EXPECT_FALSE(annunc_out(&out)) << "its byte 6 is 0, the side 3";
  // No autopilot: nothing.
  init_kind(9);
  // Byte 6 agrees with the coupled side set next, so a wrong side cannot be the reason for the
  // refusal.
  kf::iop_store_pkt(IOP_STORE_C, 51, annunc(2, 0, 2));
  cpld(0);
  EXPECT_FALSE(annunc_out(&out));
}

// Each row gives a record offset with the first value refused and the last one accepted. Row 6
// differs from a plain range check: the coupled side is 1, so 2 fails because it names the other
// side.
TEST_F(ApIntf, AnnunciationBlockLimits) {
  init_kind(7);
  cpld(1);
  struct {
    uint32_t at;   // record offset
    uint8_t bad, good;
  } cases[] = {{4, 8, 7},   {5, 4, 3},   {6, 2, 1},   {7, 13, 12}, {8, 13, 12}, {9, 5, 4},   {10, 6, 5},
               {11, 13, 12}, {12, 13, 12}, {13, 8, 7}, {14, 3, 2},  {15, 17, 16}, {16, 13, 12}, {28, 13, 12},
               {29, 13, 12}, {30, 13, 12}};
  kf::bytes out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    // Every case starts from a fresh usable record and changes one byte, refused value first, so
    // that neither a neighbouring byte nor an earlier case can decide the outcome.
    kf::bytes r = annunc(1, 1, 1);
    r[c.at] = c.bad;
    kf::iop_store_pkt(IOP_STORE_C, 50, r);
    EXPECT_FALSE(annunc_out(&out));
    r[c.at] = c.good;
    kf::iop_store_pkt(IOP_STORE_C, 50, r);
    EXPECT_TRUE(annunc_out(&out));
  }
  kf::bytes r = annunc(1, 1, 1);
  // The checked block starts at record byte 4, hence 4+16 for offset 20. An infinite float makes
  // the whole record unusable instead of being clamped.
  float inf = INFINITY;
  memcpy(r.data() + 20, &inf, 4);
  kf::iop_store_pkt(IOP_STORE_C, 50, r);
  EXPECT_FALSE(annunc_out(&out)) << "float at 4+16";
  r = annunc(1, 1, 1);
  // The two words tried here differ by one, which pins the upper limit exactly at 0x15555555.
  utl_put_le32(r.data() + 24, 0x15555556);
  kf::iop_store_pkt(IOP_STORE_C, 50, r);
  EXPECT_FALSE(annunc_out(&out)) << "word at 4+20";
  utl_put_le32(r.data() + 24, 0x15555555);
  kf::iop_store_pkt(IOP_STORE_C, 50, r);
  EXPECT_TRUE(annunc_out(&out));
  kf::iop_store_pkt(IOP_STORE_C, 50, kf::bytes(35, 0));
  EXPECT_FALSE(annunc_out(&out)) << "a short packet";
}

// Bytes 1 and 2 choose the limits of the angles at bytes 4 and 8. With byte 1 at 0 the first angle
// stops at -0x20000000, with 1 already at -0x15555555. With byte 2 at 0 the second stops at
// -0x0AAAAAAA below, and with 1 it may rise to 0x20000000. The third row lies within its limits
// and comes back unchanged; the last uses the extreme integers, where careless negation or
// subtraction would overflow.
TEST_F(ApIntf, CommandReferenceAnglesAreLimitedAndMeantForThisDisplay) {
  struct {
    uint8_t f1, f2;
    int32_t a1, a2, want1, want2;
  } cases[] = {
      {0, 0, 0x30000000, -0x30000000, 0x20000000, -0x0AAAAAAA},
      {1, 1, -0x30000000, 0x30000000, -0x15555555, 0x20000000},
      {1, 0, 0x10000000, 0x0AAAAAAA, 0x10000000, 0x0AAAAAAA},
      {0, 1, INT32_MIN, INT32_MAX, -0x20000000, 0x20000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a1);
    uint8_t rec[28] = {0, c.f1, c.f2};
    utl_put_le32(rec + 4, static_cast<uint32_t>(c.a1));
    utl_put_le32(rec + 8, static_cast<uint32_t>(c.a2));
    // The word at byte 24 is a mask of displays with bit 0 for LRU 1, so 0x3 addresses LRU 1 and
    // LRU 2.
    utl_put_le32(rec + 24, 0x3);
    EXPECT_TRUE(iop_ap_norm_cmd_ref(rec));
    EXPECT_EQ(static_cast<int32_t>(utl_get_le32(rec + 4)), c.want1);
    EXPECT_EQ(static_cast<int32_t>(utl_get_le32(rec + 8)), c.want2);
  }
  uint8_t rec[28] = {};
  utl_put_le32(rec + 24, 0x2);
  EXPECT_FALSE(iop_ap_norm_cmd_ref(rec)) << "LRU 1 is not in the mask";
  utl_put_le32(rec + 24, 0x1);
  // The mask now includes LRU 1, so the kind byte alone causes this refusal.
  rec[0] = 1;
  EXPECT_FALSE(iop_ap_norm_cmd_ref(rec)) << "kind 1";
}

// Packet 52 holds an angle beyond the limit and packet 53 a small one, so the angle read back
// shows both which packet was chosen and whether it was limited. Both masks name LRU 1 alone.
TEST_F(ApIntf, CommandReferenceOfTheCoupledChannel) {
  kf::bytes r52(28, 0), r53(28, 0);
  utl_put_le32(r52.data() + 4, 0x30000000);
  utl_put_le32(r52.data() + 24, 1);
  utl_put_le32(r53.data() + 4, 0x100);
  utl_put_le32(r53.data() + 24, 1);
  kf::iop_store_pkt(IOP_STORE_C, 52, r52);
  kf::iop_store_pkt(IOP_STORE_C, 53, r53);
  kf::bytes out(28, 0);

  init_kind(7);
  ASSERT_TRUE(iop_ap_get_cmd_ref(out.data()));
  EXPECT_EQ(out, r52) << "kind 1: packet 52 as it is";

  init_kind(4);
  // Kind 0 picks its packet by the coupled side, 52 for side 1 and 53 for side 2; side 0 has no
  // packet to read.
  cpld(0);
  EXPECT_FALSE(iop_ap_get_cmd_ref(out.data()));
  cpld(1);
  ASSERT_TRUE(iop_ap_get_cmd_ref(out.data()));
  EXPECT_EQ(utl_get_le32(out.data() + 4), 0x20000000u) << "kind 0 limits the angles";
  cpld(2);
  ASSERT_TRUE(iop_ap_get_cmd_ref(out.data()));
  EXPECT_EQ(utl_get_le32(out.data() + 4), 0x100u);
  set_lru(2);
  EXPECT_FALSE(iop_ap_get_cmd_ref(out.data())) << "not for this display";

  init_kind(9);
  EXPECT_FALSE(iop_ap_get_cmd_ref(out.data())) << "no autopilot";
}

TEST_F(ApIntf, StatusOfEachSide) {
  kf::bytes s0(32, 0xA0), s1(32, 0xA1), out(32, 0);
  kf::iop_store_pkt(IOP_STORE_C, 289, s0);
  kf::iop_store_pkt(IOP_STORE_C, 290, s1);
  ASSERT_TRUE(iop_ap_get_status(0, out.data()));
  EXPECT_EQ(out, s0);
  ASSERT_TRUE(iop_ap_get_status(1, out.data()));
  EXPECT_EQ(out, s1);
  EXPECT_FALSE(iop_ap_get_status(2, out.data()));
  // The same bytes with a valid word of 0 are no longer handed out.
  kf::iop_store_pkt(IOP_STORE_C, 290, s1, 0);
  EXPECT_FALSE(iop_ap_get_status(1, out.data()));
}

// Limits apply on reading as well as on setting, so a tag written past the setter still reads
// within range. The marker for no selection is exempt, since clamping would turn it into a real
// altitude.
TEST_F(ApIntf, AltitudeSelection) {
  EXPECT_EQ(IOP_get_alt_select(), IOP_ALT_SEL_NONE) << "missing";
  reg(9125, IOP_ALT_SEL_NONE);
  EXPECT_EQ(IOP_get_alt_select(), IOP_ALT_SEL_NONE) << "the no-selection value is not clamped";
  reg(9125, 50000.0f);
  EXPECT_EQ(IOP_get_alt_select(), 45720.5547f);
  reg(9125, -2000.0f);
  EXPECT_EQ(IOP_get_alt_select(), -304.8037f);
  struct {
    // NaN and infinity are stored as 0, not as the nearest limit, whereas a finite 1e6 is cut to
    // the upper one.
    float in, stored;
  } sets[] = {{NAN, 0.0f}, {INFINITY, 0.0f}, {1e6f, 45720.5547f}, {1234.5f, 1234.5f}, {-400.0f, -304.8037f}};
  for (const auto& s : sets) {
    SCOPED_TRACE(s.in);
    IOP_set_alt_select(s.in);
    EXPECT_EQ(reg_val<float>(9125), s.stored);
  }
}

TEST_F(ApIntf, HeadingAndCourseSelections) {
  EXPECT_EQ(IOP_get_hdg_select(), 0u);
  EXPECT_EQ(reg_val<uint32_t>(2017), 0u) << "the default is written";
  IOP_set_hdg_select(0x40000000);
  EXPECT_EQ(IOP_get_hdg_select(), 0x40000000u);

  // Three different values make a read from the wrong source's tag visible.
  reg<uint32_t>(2016, 11);
  reg<uint32_t>(2064, 22);
  reg<uint32_t>(2065, 33);
  const struct {
    uint8_t sel;
    uint32_t tag, val;
  } cases[] = {{0, 2016, 11}, {1, 2064, 22}, {2, 2065, 33}};
  // Tag 9006 holds the source chosen on LRU 1, and both getter and setter follow it to the tag of
  // that source. The loop leaves 100, 101 and 102 behind, which the checks below rely on.
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.sel});
    reg<uint8_t>(9006, c.sel);
    EXPECT_EQ(IOP_get_crs_select(), c.val);
    IOP_set_crs_select(100 + c.sel);
    EXPECT_EQ(reg_val<uint32_t>(c.tag), 100u + c.sel);
  }
  // The copilot's display follows its own source selection.
  set_lru(2);
  reg<uint8_t>(9007, 1);
  EXPECT_EQ(IOP_get_crs_select(), 101u);
  // The reader of a named source reads its own course, whichever source is primary.
  reg<uint8_t>(9007, 2);
  const uint32_t by_src[] = {100, 101, 102, 0};
  // Source 3 does not exist and reads as 0.
  for (uint8_t src = 0; src < 4; ++src) EXPECT_EQ(IOP_get_crs_select_src(src), by_src[src]) << int{src};
}

// LRU 1 keeps its setting in tag 2015 and LRU 2 in tag 2101; tag 3191 makes one setting go to
// both.
TEST_F(ApIntf, BaroSettingWritesTheSideTagsAndTheCorrection) {
  IOP_set_baro(100000.0f);
  EXPECT_EQ(reg_val<float>(2015), 100000.0f);
  EXPECT_FALSE(kf::reg_has(2101)) << "no cross-side copy without tag 3191";
  const float corr = SYS_get_alt_crctn();
  // The standard-atmosphere formula, worked for 100000 Pa: the ratio to 101325 raised to 0.190228
  // is about 0.9975, and 44330.77 times the remaining 0.0025 gives about 111 m, negative because
  // the pressure is below standard.
  EXPECT_NEAR(corr, -44330.77 * (1 - std::pow(100000.0 / 101325.0, 0.190228)), 0.01);
  EXPECT_NEAR(corr, -111.0, 1.0);
  EXPECT_FLOAT_EQ(IOP_get_baro(), 100000.0f);

  reg<uint8_t>(3191, 1);
  IOP_set_baro(200000.0f);
  EXPECT_EQ(reg_val<float>(2015), 110057.57f) << "clamped";
  EXPECT_EQ(reg_val<float>(2101), 110057.57f);

  // Without the tag the copies stop, so the copilot's setting must leave 2015 at its earlier
  // clamped value.
  kf::reg_del(3191);
  set_lru(2);
  IOP_set_baro(NAN);
  // NaN never equals itself, so this comparison also requires the clamp to turn NaN into a number.
  EXPECT_EQ(reg_val<float>(2101), iop_air_clamp_baro(NAN)) << "the copilot's own tag";
  EXPECT_EQ(reg_val<float>(2015), 110057.57f);
  EXPECT_EQ(IOP_get_baro(), iop_air_clamp_baro(NAN));
}

TEST_F(ApIntf, CdiSourceWritesBothKindsAndResendsTheNavLevels) {
  ASSERT_NE(kf::iop_build_store(IOP_STORE_B, {{176, 20}, {183, 20}}), nullptr);
  // Source 5 is refused without a write or a message, yet it is returned unchanged like an
  // accepted one, so the return value does not report the refusal.
  EXPECT_EQ(IOP_set_cdi_src(5, 1), 5);
  EXPECT_TRUE(kf::reg_writes().empty());
  EXPECT_TRUE(kf::sends().empty());

  kf::reg_set(2012, {7});
  kf::reg_set(2013, {9});
  EXPECT_EQ(IOP_set_cdi_src(1, 4), 1);
  EXPECT_EQ(kf::reg_get(9006), kf::bytes{1});
  EXPECT_EQ(kf::reg_get(9012), kf::bytes{4});
  EXPECT_FALSE(kf::reg_has(9007));
  // The messages carry the radio number in byte 4 and the level in byte 5: the 7 from tag 2012
  // goes to radio 2 and the 9 from tag 2013 to radio 3, in that order.
  std::vector<kf::bytes> lvls;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_B && s.op() == IOP_MSG_NAV_RCVR_BYTE) lvls.push_back({s.data[4], s.data[5]});
  EXPECT_EQ(lvls, (std::vector<kf::bytes>{{2, 7}, {3, 9}}));

  reg<uint8_t>(3190, 1);
  IOP_set_cdi_src(2, 0);
  EXPECT_EQ(kf::reg_get(9007), kf::bytes{2});
  EXPECT_EQ(kf::reg_get(9013), kf::bytes{0});
  // Tag 3190 copies only the source kinds; 3191 only the barometric ones.
  IOP_set_baro(101325.0f);
  EXPECT_FALSE(kf::reg_has(2101));
}

// Fixture for the radio levels, with stores B and C built but no frequency known at the start. The
// slot pointer in iop_vlc_intf_desc is global and outlives a test, so it is cleared before and
// after each one.
class RadioLvl : public ClientsTest {
 protected:
  void SetUp() override {
    ClientsTest::SetUp();
    kf::set_ms(10000);
    set_lru(1);
    __atomic_store_n(iop_vlc_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_C, {{538, 8}, {546, 8}, {541, 1}, {549, 1}}), nullptr);
    ASSERT_NE(kf::iop_build_store(IOP_STORE_B, {{176, 20}, {183, 20}}), nullptr);
    for (uint16_t id : {541, 549}) kf::iop_store_pkt(IOP_STORE_C, id, kf::bytes(1, 0));
  }
  void TearDown() override {
    __atomic_store_n(iop_vlc_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    ClientsTest::TearDown();
  }
  static void set_lru(uint32_t lru) { kf::var_set(35, &lru, 4); }
  static void set_mode(uint8_t m) { kf::var_set(28, &m, 1); }
  // Radios 0 and 1 use 8-byte packets in store C, radios 2 and 3 use 20-byte packets in store B.
  // The frequency sits at byte 4 in both layouts.
  static void freq(uint32_t radio, uint32_t khz) {
    kf::bytes b(radio >= 2 ? 20 : 8, 0);
    utl_put_le32(b.data() + 4, khz);
    const uint16_t id = radio == 0 ? 538 : radio == 1 ? 546 : radio == 2 ? 176 : 183;
    kf::iop_store_pkt(radio >= 2 ? IOP_STORE_B : IOP_STORE_C, id, b);
  }
};

TEST_F(RadioLvl, LevelIsSetOnlyWhileTheFrequencyIsKnownOrInDemo) {
  const struct {
    uint32_t radio, tag;
  } radios[] = {{0, 2010}, {1, 2011}, {2, 2012}, {3, 2013}};
  for (const auto& r : radios) {
    SCOPED_TRACE(r.radio);
    // The previous radio left the mode at 4, which would let the level through without a
    // frequency.
    set_mode(1);
    iop_radio_set_lvl(r.radio, 20);
    EXPECT_FALSE(kf::reg_has(r.tag)) << "no frequency";
    freq(r.radio, r.radio >= 2 ? 110500 : 121500);
    iop_radio_set_lvl(r.radio, 21);
    EXPECT_EQ(kf::reg_get(r.tag), kf::bytes{21});
    kf::reg_del(r.tag);
    // Storing the packet with a valid word of 0 makes the frequency unknown again, so mode 4 is
    // the one reason left for accepting level 22.
    kf::iop_store_pkt(r.radio >= 2 ? IOP_STORE_B : IOP_STORE_C,
                      static_cast<uint16_t>(r.radio == 0 ? 538 : r.radio == 1 ? 546 : r.radio == 2 ? 176 : 183),
                      kf::bytes(r.radio >= 2 ? 20 : 8, 0), 0);
    set_mode(4);
    iop_radio_set_lvl(r.radio, 22);
    EXPECT_EQ(kf::reg_get(r.tag), kf::bytes{22}) << "demo mode";
    iop_radio_set_lvl(r.radio, 64);
    EXPECT_EQ(kf::reg_get(r.tag), kf::bytes{22}) << "a level above 63 is refused";
  }
  // A level for a navigation radio is also sent to task B; this looks for radio 3 with level 22
  // among the messages.
  bool nav_sent = false;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_TSK_B && s.op() == IOP_MSG_NAV_RCVR_BYTE && s.data[4] == 3 && s.data[5] == 22) nav_sent = true;
  EXPECT_TRUE(nav_sent);
  kf::clear_sends();
  size_t writes = kf::reg_writes().size();
  // The mode is still 4 here, so radio 4 is refused for its number and not for lack of a
  // frequency.
  iop_radio_set_lvl(4, 10);
  EXPECT_EQ(kf::reg_writes().size(), writes);
  EXPECT_TRUE(kf::sends().empty());
}

}  // namespace
