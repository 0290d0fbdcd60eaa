// The packets a display publishes through I/O process C, on the kernel test double: the status
// record and its version block, the selected altitude's wait, the blinking fuel selector, the
// chip and low-oil flags, the stall warning's repeats, the ADF and DME tuning records, the
// oxygen pulses, the navigation records and the status, timer and go-around receivers.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "adb_hdr.h"
#include "adb_img.h"
#include "iohub_c_dspl_pkts.h"
#include "iohub_c_nav_pkts.h"
#include "iop_zok_inst_frmt.h"
#include "iop_zok_intf.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_fixture.h"
#include "rte_store.h"
#include "sys_usr.h"
#include "iop_sensor_select.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "utl_posn.h"
#include "iop_ap_intf.h"
#include "iop_eau_data_tbl.h"
#include "iop_vlc_nav_data.h"

namespace {

using kf::bytes;

// Gives the 4 bytes of a float in the machine's own order, the form in which these tests store
// packet values and registry items; value() below turns them back.
bytes f32(float v) {
  bytes b(4);
  memcpy(b.data(), &v, 4);
  return b;
}

// Gives each test a started process C store in ctx. The tests call the transmit and receive
// handlers directly, so nothing is published until a test asks for it, and time moves where a test
// sets the clock.
class dspl_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    udb_intf_reset_mapping();   // the route store and navigation region of an earlier test
    nav_intf_reset_mapping();
    pvt_intf_init();
    // Started after the resets, so that process C comes up without the mappings of an earlier
    // test.
    ctx = start_c();
  }
  // The same resets run before the base class tears down, so that a route store, navigation region
  // or position region built in a test body does not outlast it.
  void TearDown() override {
    udb_intf_reset_mapping();
    nav_intf_reset_mapping();
    pvt_intf_init();
    iohub_fx::TearDown();
  }
  // Stores a packet stamped with the present kernel time but runs no receive handler; a test that
  // needs the reaction calls the handler next. Set the clock before calling it, as several
  // handlers under test measure elapsed time.
  void put(uint16_t id, const bytes& d, uint8_t valid = 1) { iop_hsdb_put(ctx, id, valid, d.data(), kf::ms()); }
  void flag(uint16_t id) { iohub_c_flag_tx_hndlr(id, ctx); }
  uint8_t byte0(uint16_t id) { return data(ctx, id)[0]; }
  // Reads the first 4 bytes as a float whatever the packet's validity, so a test that cares must
  // check sts() as well. The copy avoids relying on the record's alignment.
  float value(uint16_t id) {
    float v;
    memcpy(&v, data(ctx, id), 4);
    return v;
  }
  // Looks up the packet that carries an engine/airframe input. The store number is fetched but not
  // returned, so choose an input that store C carries, since put() writes to ctx. A failed lookup
  // fails the test and returns 0.
  static uint16_t pkt_of_input(uint32_t input) {
    uint8_t store = 0;
    uint16_t id = 0;
    EXPECT_TRUE(iop_eau_data_get(input, &store, &id));
    return id;
  }
  hsdb_ctx* ctx = nullptr;
};

TEST_F(dspl_fx, StatusRecordCarriesModeStateAndTheVersionBlock) {
  const uint8_t state = 4;
  kf::var_set(33, &state, 1);
  kf::reg_set(2, {1, 2, 3, 4, 5, 6, 7, 8});
  iohub_c_dspl_pkts_init();
  iohub_c_sts_tx_hndlr(247, ctx);
  const uint8_t* r = data(ctx, 247);
  EXPECT_EQ(1, sts(ctx, 247).valid);
  EXPECT_EQ(bytes({1, 2, 3, 4, 5, 6, 7, 8}), bytes(r + 4, r + 12));
  EXPECT_EQ(1, r[12]) << "system mode";
  EXPECT_EQ(4, r[13]) << "display state";
  EXPECT_EQ(2, utl_get_le16(r + 14)) << "formatted analog input 2";
  EXPECT_EQ(15, utl_get_le16(r + 16));
  EXPECT_EQ(16, utl_get_le16(r + 18));
  // The version block starts at byte 20 with text fields of 8 bytes: the software version at 20
  // and the database cycle at 28. One filled flag per source stands apart from the texts, from
  // byte 132: 132 for the version, 133 for the database.
  EXPECT_EQ(bytes({'8', '.', '2', '0', 'a', 'u', 0, 0}), bytes(r + 20, r + 28)) << "software version";
  EXPECT_EQ(1, r[132]);
  EXPECT_EQ(bytes(8, 0), bytes(r + 28, r + 36)) << "no database: its cycle stays empty";
  EXPECT_EQ(0, r[133]);
}

TEST_F(dspl_fx, VersionBlockTakesTheDatabaseCycleOnceItAnswers) {
  iohub_c_dspl_pkts_init();
  // This first transmission runs without a database, so the second one shows that an empty field
  // is tried again and not given up at start-up.
  iohub_c_sts_tx_hndlr(247, ctx);
  EXPECT_EQ(0, data(ctx, 247)[133]) << "no database yet";
  adb_img db;
  db.pn("417-P2938-01").type('e').cycle(812);
  kf::rgn_set(ADB_RGN, db.done());
  // The directory is read before the header is checked, and both before the transmission that is
  // to pick up the cycle.
  adb_hdr_read_dir();
  adb_hdr_check();
  iohub_c_sts_tx_hndlr(247, ctx);
  const uint8_t* r = data(ctx, 247);
  EXPECT_EQ(bytes({'0', '8', '1', '2', 0, 0, 0, 0}), bytes(r + 28, r + 36)) << "\"%04d\", 8 bytes after the version";
  EXPECT_EQ(1, r[133]);
  db.cycle(913);                    // filled once: a later cycle does not change it
  kf::rgn_set(ADB_RGN, db.b);
  adb_hdr_check();
  iohub_c_sts_tx_hndlr(247, ctx);
  // Byte 29 is the second character of the cycle: '8' in "0812", where a refilled field would show
  // the '9' of "0913".
  EXPECT_EQ('8', data(ctx, 247)[29]);
  // The region is emptied and checked again, so that this test's database is not left behind for
  // the next test.
  kf::rgn_set(ADB_RGN, {});
  adb_hdr_check();
}

// A board's production record (at 16 of its flash region): part number at 72, revision at 118.
bytes prod_rec(const char* part, const char* rev) {
  // 16 bytes ahead of the record and 136 of the record itself, all zero, so a text shorter than
  // its field ends in zeros. The part number therefore lands at byte 88 and the revision at byte
  // 134.
  bytes r(16 + 136, 0);
  memcpy(&r[16 + 72], part, strnlen(part, 31));
  memcpy(&r[16 + 118], rev, strnlen(rev, 5));
  return r;
}

// Board 0's part number is longer than its 8-byte field, which keeps 7 characters and a closing
// zero: "011-01234-00-AND-MORE" becomes "011-012". The boards stand in the order 2, 0, 1 both in
// the texts and in the filled flags, so board 0's part number is at v + 32, after the version, the
// cycle and board 2's two fields.
TEST_F(dspl_fx, BoardTextsComeFromEachBoardsOwnRegionCutToTheirFields) {
  kf::rgn_set(10, prod_rec("011-01234-00-AND-MORE", "2.00"));   // board 0
  kf::rgn_status_set(21, 5);                                       // boards 1 and 2 not ready
  kf::rgn_status_set(23, 5);
  iohub_c_dspl_pkts_init();
  iohub_c_sts_tx_hndlr(247, ctx);
  const uint8_t* v = data(ctx, 247) + 20;
  EXPECT_EQ(bytes({'0', '1', '1', '-', '0', '1', '2', 0}), bytes(v + 32, v + 40)) << "part number, 8 bytes";
  EXPECT_EQ(bytes({'2', '.', '0', '0', 0, 0, 0, 0}), bytes(v + 40, v + 48)) << "revision, 5 bytes";
  const uint8_t* filled = data(ctx, 247) + 132;
  EXPECT_EQ(bytes({0, 1, 0}), bytes(filled + 2, filled + 5)) << "boards 2, 0 and 1";
  EXPECT_EQ(bytes(16, 0), bytes(v + 16, v + 32)) << "board 2 stays empty";
  // The region states are put back by hand, because other tests read the same regions.
  kf::rgn_status_set(21, 0);
  kf::rgn_status_set(23, 0);
}

// No transmit handler is called here: the initialisation alone must have filled packet 248, the
// one for display 2, and left display 1's packet 246 alone.
TEST_F(dspl_fx, StartUpBuildsThisDisplaysOwnStatusPacket) {
  set_unit(2);
  iohub_c_dspl_pkts_init();
  EXPECT_EQ(1, sts(ctx, 248).valid);
  EXPECT_EQ(0, sts(ctx, 246).valid);
  EXPECT_EQ('8', data(ctx, 248)[20]);
}

TEST_F(dspl_fx, SelectedAltitudeWaitsThreeSecondsWithAnAutopilot) {
  // Integrated unit 0 lists the autopilot of the first kind.
  bytes pxo(IOP_PXO_CNFG_SIZE, 0xEE);
  pxo[728] = 4;
  kf::reg_set(iohub_cnfg_file_get_reg_id(0), pxo);
  // Run after the registry record is written, because the autopilot's kind is taken from the
  // connected units at this point.
  iop_ap_intf_init();
  kf::reg_set(IOP_TAG_ALT_SEL, f32(1000));
  iohub_c_dspl_pkts_init();
  const uint32_t t0 = kf::ms();
  std::vector<std::pair<uint32_t, float>> seen;
  // The value changes to 2000 at 500 ms and to 3000 at 2500 ms. The second change comes before the
  // first has waited 3 s, so 2000 is never published. At 5500 ms exactly 3000 ms have passed and
  // 1000 still goes out; 3000 first appears at 5600 ms, so the wait must be exceeded, not just
  // reached.
  for (uint32_t t = 0; t <= 9000; t += 100) {
    kf::set_ms(t0 + t);
    // The registry is changed before the handler runs in the same pass, so the wait counts from
    // this very time.
    if (t == 500) kf::reg_set(IOP_TAG_ALT_SEL, f32(2000));
    if (t == 2500) kf::reg_set(IOP_TAG_ALT_SEL, f32(3000));   // the wait starts again
    iohub_c_sel_tx_hndlr(8, ctx);
    seen.push_back({t, value(8)});
  }
  for (const auto& s : seen) {
    const float want = s.first <= 5500 ? 1000.0f : 3000.0f;
    EXPECT_EQ(want, s.second) << s.first << " ms";
  }
}

// With no autopilot configured there is no wait: the first transmission after the change already
// carries 1500, with the clock standing still.
TEST_F(dspl_fx, SelectedAltitudeWithoutAutopilotIsPublishedAtOnce) {
  iop_ap_intf_init();
  kf::reg_set(IOP_TAG_ALT_SEL, f32(1000));
  iohub_c_dspl_pkts_init();
  kf::reg_set(IOP_TAG_ALT_SEL, f32(1500));
  iohub_c_sel_tx_hndlr(9, ctx);
  EXPECT_EQ(1500.0f, value(9));
}

TEST_F(dspl_fx, FuelSelectorOffBlinksEvery512Ms) {
  iohub_c_dspl_pkts_init();
  // A multiple of 1024, so that the pass k = 0 falls in the first half of a blink period. The
  // phase comes from the kernel clock: 204800 / 512 = 400 is even and gives 0, 401 is odd and
  // gives 1. The 3 ms added below keep the samples off the edges.
  const uint32_t base = 1024 * 200;
  std::vector<uint8_t> got;
  for (uint32_t k = 0; k < 6; ++k) {
    kf::set_ms(base + 512 * k + 3);
    put(522, {1});   // discrete input 206 of this side
    flag(496);
    got.push_back(byte0(496));
    EXPECT_EQ(1, sts(ctx, 496).valid);
  }
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 0, 1, 0, 1}), got);
  put(522, {0});
  // An odd half-period, in which the flag was 1 above. The 0 expected now can thus come only from
  // the discrete input and not from the blink's phase.
  kf::set_ms(base + 512 + 3);
  flag(496);
  EXPECT_EQ(0, byte0(496));
}

// 369 counts as low and 370 does not. The fifth low reading in a row sets the flag, while a single
// good one clears both the flag and the count, so the next low reading is the first of a new five.
TEST_F(dspl_fx, ChipFlagAfterFiveLowReadingsAndClearedByOne) {
  iohub_c_dspl_pkts_init();
  for (int k = 1; k <= 5; ++k) {
    put(949, f32(369));
    flag(1011);
    EXPECT_EQ(k == 5 ? 1 : 0, byte0(1011)) << k;
  }
  put(949, f32(370));
  flag(1011);
  EXPECT_EQ(0, byte0(1011));
  put(949, f32(369));
  flag(1011);
  EXPECT_EQ(0, byte0(1011)) << "the count starts again";
  // An invalid reading makes the flag's packet invalid, which is different from publishing a valid
  // 0.
  put(949, f32(369), 0);
  flag(1011);
  EXPECT_EQ(0, sts(ctx, 1011).valid);
}

// The first low reading at t0 starts the timer. After 4999 ms the flag is still 0 and after 5000
// ms it is 1. One reading of 70000 clears it at once, without a wait of its own.
TEST_F(dspl_fx, LowOilPressureAfterMoreThan4999Ms) {
  iohub_c_dspl_pkts_init();
  const uint16_t oil = pkt_of_input(28);
  const uint32_t t0 = kf::ms();
  put(oil, f32(60000));
  flag(1100);
  kf::set_ms(t0 + 4999);
  put(oil, f32(60000));
  flag(1100);
  EXPECT_EQ(0, byte0(1100));
  kf::set_ms(t0 + 5000);
  put(oil, f32(60000));
  flag(1100);
  EXPECT_EQ(1, byte0(1100));
  put(oil, f32(70000));
  flag(1100);
  EXPECT_EQ(0, byte0(1100));
}

TEST_F(dspl_fx, StallWarningSoundsEveryThreeSecondsUntilBelowEleven) {
  bytes slots(IOHUB_AUD_SLOTS_SIZE, 0xFF);
  // Two bytes per message, so message 7's entry for voice 1 is byte 15; the other entries stay at
  // 0xFF.
  slots[2 * 7 + 1] = 0;   // message 7 in voice 1
  kf::reg_set(IOHUB_AUD_SLOTS_TAG, slots);
  kf::reg_set(IOHUB_AUD_MSGS_TAG, bytes(IOHUB_AUD_MSGS_SIZE, 0));
  iohub_c_dspl_pkts_init();
  // Counts the play requests sent to process B since the test began. The list of sends is not
  // cleared between steps, so the last column of STEPS is a running total.
  auto plays = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == IOHUB_B_TASK && s.op() == 0x801D;
    return n;
  };
  const uint32_t t0 = kf::ms();
  // 12 V does not start the warning but keeps it going once 14 V has started it at 100 ms. It
  // repeats when 3000 ms have passed since the last play: not at 3099 (2999 ms) but at 3100, and
  // again at 6100. 10.9 V ends it, and 12 V at 9200 does not start it again although the 3 s are
  // over.
  const struct {
    uint32_t at;
    float volts;
    size_t plays;
  } STEPS[] = {{0, 12, 0},       {100, 14, 1},     {200, 12, 1},     {3099, 12, 1},
               {3100, 12, 2},    {6100, 11.5f, 3}, {6200, 10.9f, 3}, {9200, 12, 3}};
  for (const auto& s : STEPS) {
    kf::set_ms(t0 + s.at);
    put(139, f32(s.volts));
    iohub_c_warn_rx_hndlr(139, ctx);
    EXPECT_EQ(s.plays, plays()) << s.at << " ms, " << s.volts << " V";
  }
}

// Each received status packet makes process C send B a message with the display's index in byte 4.
// The indices do not follow the ids: 246 is display 1, 247 is display 0 and 248 is display 2.
TEST_F(dspl_fx, StatusOfAnotherDisplayTellsProcessB) {
  for (uint16_t id : {246, 247, 248}) iohub_c_sts_rx_hndlr(id, ctx);
  std::vector<uint8_t> idx;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOHUB_B_TASK && s.op() == 0x801F) idx.push_back(s.data[4]);
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 2}), idx);
}

TEST_F(dspl_fx, TimerSwitchesOnTheirOwnDisplays) {
  // Counts the timer event sent to task 1 since the start of the test, so the later check of 2
  // means that nothing was added.
  auto events = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.to == 1 && s.kind == kf::sent::EVNT && s.bits == 0x10000000;
    return n;
  };
  set_unit(1);
  iohub_c_dspl_pkts_init();
  // The first 1 counts as a change because the remembered state starts at 0; the second is the
  // switch still held; after the 0, the last 1 counts again. That makes two events from four
  // packets.
  for (uint8_t v : {1, 1, 0, 1}) {
    put(700, {v});
    iohub_c_timer_sw_rx_hndlr(700, ctx);
  }
  EXPECT_EQ(2u, events()) << "each change from 0 to 1";
  put(701, {1});
  iohub_c_timer_sw_rx_hndlr(701, ctx);
  EXPECT_EQ(2u, events()) << "the copilot's switch is not PFD 1's";
}

// Two forms of "no source" are told apart: packets 48, 32, 242, 275 and 1101 are stored as
// invalid, while 204 and 243 stay valid and carry 0. Their readers see a different thing in each
// case, so keep the forms apart when changing a handler.
TEST_F(dspl_fx, SourcesThatDoNotAnswerGiveTheInvalidForms) {
  iohub_c_dspl_pkts_init();
  iohub_c_sel_tx_hndlr(48, ctx);   // no navigation data: no wind
  EXPECT_EQ(0, sts(ctx, 48).valid);
  iohub_c_sel_tx_hndlr(32, ctx);   // no guidance: no roll steering
  EXPECT_EQ(0, sts(ctx, 32).valid);
  iohub_c_sel_tx_hndlr(204, ctx);
  EXPECT_EQ(1, sts(ctx, 204).valid);
  EXPECT_EQ(0, byte0(204));
  flag(243);                       // no heading source
  EXPECT_EQ(1, sts(ctx, 243).valid);
  EXPECT_EQ(0, byte0(243));
  flag(242);                       // no engine/airframe inputs: no bus-tie flag
  EXPECT_EQ(0, sts(ctx, 242).valid);
  flag(275);
  EXPECT_EQ(0, sts(ctx, 275).valid);
  flag(1101);
  EXPECT_EQ(0, sts(ctx, 1101).valid);
}

TEST_F(dspl_fx, GpsAnnunciationAndItsFiveSecondWindowOnALocalizer) {
  hsdb_ctx* b = start_b();
  // Starting store B makes another task the caller; the handlers under test belong to process C's
  // task, so the caller is set back before they run.
  kf::set_caller(IOHUB_C_TASK);
  bytes vlc(20, 0);
  utl_put_le32(&vlc[4], 109100);   // NAV 1 on a localizer
  iohub_c_dspl_pkts_init();
  // One pass: sets the side's source (0 GPS, 1 NAV 1) and the setting, stores the NAV 1 packet
  // again so that it stays fresh as the clock moves on, and returns the annunciation byte.
  auto run = [&](uint8_t sel, uint8_t setting) {
    kf::reg_set(9006, {sel});
    kf::reg_set(9126, {setting});
    iop_hsdb_put(b, 176, 1, vlc.data(), kf::ms());
    iohub_c_sel_tx_hndlr(203, ctx);
    return byte0(203);
  };
  // With the setting clear, the byte just follows the source: 1 for GPS, 0 for NAV 1. With it set,
  // the byte is 1 only for a time after a change of source. That is why run(1, 1) gives 0 here,
  // the source being NAV 1 already.
  EXPECT_EQ(1, run(0, 0)) << "GPS selected, the setting clear";
  EXPECT_EQ(0, run(1, 0));
  EXPECT_EQ(0, run(1, 1)) << "with the setting: only after a change";
  uint32_t t0 = kf::ms();
  EXPECT_EQ(1, run(0, 1)) << "back to GPS from a localizer";
  kf::set_ms(t0 + 5000);
  EXPECT_EQ(0, run(0, 1));
  // The switch to NAV 1 opens a new window counted from this time: still 1 after 4999 ms, 0 from
  // 5000 ms on.
  t0 = kf::ms();
  EXPECT_EQ(1, run(1, 1)) << "NAV 1 on a localizer after GPS";
  kf::set_ms(t0 + 4999);
  EXPECT_EQ(1, run(1, 1));
  kf::set_ms(t0 + 5000);
  EXPECT_EQ(0, run(1, 1));
  kf::set_ms(t0 + 9000);
  EXPECT_EQ(0, run(1, 1)) << "the window stays closed";
}

// The inputs are in metres per second: 70 is about 136 kt, 68 about 132 kt, 66 about 128 kt and 60
// about 117 kt. One computer above the upper limit is enough to set the flag, but both must be
// below the lower one to clear it.
TEST_F(dspl_fx, AirspeedFlagAbove135KtOnEitherComputerAndBelow130KtOnBoth) {
  hsdb_ctx* b = start_b();
  kf::set_caller(IOHUB_C_TASK);
  iohub_c_dspl_pkts_init();
  auto run = [&](float a, float c) {
    // The two airspeeds go into store B, while the flag they lead to is published from store C.
    iop_hsdb_put(b, 64, 1, f32(a).data(), kf::ms());
    iop_hsdb_put(b, 65, 1, f32(c).data(), kf::ms());
    flag(423);
    return byte0(423);
  };
  EXPECT_EQ(0, run(60, 60));
  EXPECT_EQ(1, run(70, 60));
  EXPECT_EQ(1, run(60, 70));
  EXPECT_EQ(0, run(60, 66));
  EXPECT_EQ(0, run(68, 68)) << "between the limits: the discrete's state (none)";
}

// Connects the given unit types to integrated unit 0 (its unit rows at 760, 8 bytes each).
void connect_units(std::initializer_list<uint8_t> types) {
  bytes pxo(IOP_PXO_CNFG_SIZE, 0xEE);
  size_t at = 760;
  for (uint8_t t : types) {
    // The type goes into the first two bytes of the row. {8, 10} fills the rows at 760 and 768 and
    // leaves 0xEE elsewhere; an empty list gives a record with no unit in these rows. Call
    // iohub_c_dspl_pkts_init() afterwards, as the installed flags are taken there.
    pxo[at] = pxo[at + 1] = t;
    at += 8;
  }
  kf::reg_set(iohub_cnfg_file_get_reg_id(0), pxo);
}

// Builds a 12-byte ADF tuning record: two little-endian 32-bit values at 0 and 4, single bytes at
// 8 and 9, and zeros in the last two.
bytes le32(uint32_t a, uint32_t b, uint8_t c, uint8_t d) {
  bytes r(12, 0);
  utl_put_le32(&r[0], a);
  utl_put_le32(&r[4], b);
  r[8] = c;
  r[9] = d;
  return r;
}

TEST_F(dspl_fx, EveryPublishedRowRunsItsTransmitCallbackAndStoresItsPacket) {
  iohub_c_dspl_pkts_init();
  const uint16_t IDS[] = {8,  9,   10,  11,  12,  13,  14,  15,  18,  19,  20,   21,   24,   25,   26,   27,
                          30, 31,  32,  33,  38,  39,  46,  47,  48,  49,  203,  204,  242,  243,  274,  275,
                          276, 422, 423, 495, 496, 499, 520, 1008, 1011, 1012, 1100, 1101, 1103, 1108};
  for (uint16_t id : IDS) {
    const uint16_t row = iop_hsdb_lut(ctx, id);
    // An id without a row would index outside the table below, so the test stops here.
    ASSERT_NE(HSDB_NO_ROW, row) << id;
    const uint32_t h = ctx->tbl[row].tx_hndlr;
    ASSERT_NE(0u, h) << id << " has no transmit callback";
    // The clock moves on before each call, so a matching time stamp proves that this call stored
    // the packet and not the initialisation or an earlier one. Validity is not looked at, since
    // most sources are absent here.
    kf::set_ms(kf::ms() + 1);
    ctx->hndlrs[h](id, ctx);
    EXPECT_EQ(kf::ms(), sts(ctx, id).time) << id << " was not stored";
  }
  // Packet 521 is not in IDS because the callback of 520 stores both.
  EXPECT_EQ(sts(ctx, 520).time, sts(ctx, 521).time) << "the OFF byte goes with the ON byte";
  for (uint16_t id : {311, 312}) EXPECT_NE(0u, ctx->tbl[iop_hsdb_lut(ctx, id)].rx_hndlr) << id;
}

TEST_F(dspl_fx, TuningRecordsOnlyOfInstalledReceiversWithTheirDefaultsAndLimit) {
  connect_units({8, 10});   // DME 1 and a frequency-limited ADF 1
  // Both frequencies lie above what the limited ADF accepts, so each is cut to 1749500, while the
  // two bytes after them (2 and 40) pass unchanged.
  kf::reg_set(10012, le32(1780000, 1760000, 2, 40));
  iohub_c_dspl_pkts_init();
  for (uint16_t id : {226, 227, 235, 244}) flag(id);
  EXPECT_EQ(1, sts(ctx, 226).valid);
  EXPECT_EQ(109000u, utl_get_le32(data(ctx, 226))) << "the default tuning";
  EXPECT_EQ(0, sts(ctx, 227).valid) << "DME 2 is not installed";
  EXPECT_EQ(0, sts(ctx, 244).valid) << "ADF 2 is not installed";
  ASSERT_EQ(1, sts(ctx, 235).valid);
  EXPECT_EQ(le32(1749500, 1749500, 2, 40), bytes(data(ctx, 235), data(ctx, 235) + 12)) << "both limited";

  connect_units({6});       // ADF 2 without the limit: the stored defaults
  iohub_c_dspl_pkts_init();
  flag(244);
  // 1799500 is above the 1749500 at which the limited kind was cut, which shows that the limit
  // depends on the connected unit's type.
  EXPECT_EQ(le32(1799500, 190000, 1, 50), bytes(data(ctx, 244), data(ctx, 244) + 12));
  connect_units({});        // the installed flags are taken at start-up only
  // Without this step the time stamp could not tell a new store from the one before.
  kf::set_ms(kf::ms() + 10);
  flag(244);
  EXPECT_EQ(kf::ms(), sts(ctx, 244).time);
}

TEST_F(dspl_fx, OxygenSettingChangesGoOutAsTwoPulses) {
  // The remembered setting starts at 0, so with this value the first transmission sees no change
  // and sends no pulse.
  kf::reg_set(10016, {0});
  iohub_c_dspl_pkts_init();
  auto run = [&](uint8_t setting) {
    kf::reg_set(10016, {setting});
    flag(520);
    EXPECT_EQ(1, sts(ctx, 520).valid);
    EXPECT_EQ(1, sts(ctx, 521).valid);
    // Returned as ints so that a failing comparison prints numbers and not characters. The first
    // is the ON byte of packet 520, the second the OFF byte of packet 521.
    return std::pair<int, int>(byte0(520), byte0(521));
  };
  using p = std::pair<int, int>;
  EXPECT_EQ(p(0, 0), run(0));
  EXPECT_EQ(p(1, 0), run(1)) << "0 to 1: ON";
  EXPECT_EQ(p(1, 0), run(1)) << "for two transmissions";
  EXPECT_EQ(p(0, 0), run(1));
  EXPECT_EQ(p(0, 1), run(0)) << "1 to 0: OFF";
  EXPECT_EQ(p(0, 1), run(0));
  EXPECT_EQ(p(0, 0), run(0));
  EXPECT_EQ(p(0, 0), run(0)) << "no start-up command without the unit's status word";
}

TEST_F(dspl_fx, OxygenSettingGoesOutOnce10SAfterTheFirstUnitStatus) {
  iop_zok_rgn_create();
  kf::reg_set(10016, {1});
  iohub_c_dspl_pkts_init();
  // The item is 1 while the remembered setting starts at 0, so a normal two-transmission pulse
  // goes out first. Three calls use it up, and a later 1 can then come only from the start-up
  // command.
  flag(520);                        // the setting seen at the first run: an ON pulse
  flag(520);
  flag(520);
  ASSERT_EQ(0, byte0(520));
  const bytes sts_msg = {57, 0, 0, 0, 0x34, 0x12};
  // Packet 197 is of variable size, so its length is stored with it. The message must be in the
  // store before the receive handler runs.
  iop_hsdb_put_var(ctx, 197, static_cast<uint32_t>(sts_msg.size()), 1, sts_msg.data(), kf::ms());
  iop_zok_rx_hndlr(197, ctx);
  const uint32_t t0 = kf::ms();
  std::vector<int> on;
  // Nothing goes out at 9999 ms; at 10000 the ON pulse starts and lasts two transmissions, to
  // 10100. The status word repeated at 3000 does not move the start, and 13000, 10 s after that
  // repeat, shows that it does not bring a second command either.
  for (uint32_t t : {0u, 3000u, 9999u, 10000u, 10100u, 10200u, 13000u}) {
    kf::set_ms(t0 + t);
    if (t == 3000) {                // the status word keeps coming
      iop_hsdb_put_var(ctx, 197, static_cast<uint32_t>(sts_msg.size()), 1, sts_msg.data(), kf::ms());
      iop_zok_rx_hndlr(197, ctx);
    }
    flag(520);
    on.push_back(byte0(520));
    EXPECT_EQ(0, byte0(521));
  }
  EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 0, 0}), on);
  // The fixture's TearDown does not reset this mapping, so the test does it.
  iop_zok_reset_mapping();
}

TEST_F(dspl_fx, GoAroundButtonPressedWithAnApproachAsksTheNavigationTaskOnce) {
  rte_store st;
  st.route(0, {1001, 1002, 1003});
  st.leg(0, 2)[RTE_LEG_OFS_KIND] = 8;   // the active route's approach
  iohub_c_dspl_pkts_init();
  // Counts the requests to whichever task they go, from the start of the test; the asks column of
  // STEPS is therefore a running total.
  auto asks = [] {
    size_t n = 0;
    for (const kf::sent& s : kf::sends()) n += s.op() == 0x8006;
    return n;
  };
  // A request is made when a button goes from 0 to 1. Holding 311 adds none and releasing it adds
  // none; 312 then makes the second, and pressing 311 again the third.
  const struct {
    uint16_t id;
    uint8_t v;
    size_t asks;
  } STEPS[] = {{311, 1, 1}, {311, 1, 1}, {311, 0, 1}, {312, 1, 2}, {311, 1, 3}};
  for (const auto& c : STEPS) {
    put(c.id, {c.v});
    iohub_c_ga_rx_hndlr(c.id, ctx);
    EXPECT_EQ(c.asks, asks()) << c.id << " " << int(c.v);
  }
}

TEST_F(dspl_fx, GoAroundWithoutAnApproachAsksNothing) {
  iohub_c_dspl_pkts_init();
  // Two presses of the same button, which would give two requests if the route had an approach.
  for (uint8_t v : {0, 1, 0, 1}) {
    put(311, {v});
    iohub_c_ga_rx_hndlr(311, ctx);
  }
  for (const kf::sent& s : kf::sends()) EXPECT_NE(0x8006, s.op()) << "to task " << s.to;
}

TEST_F(dspl_fx, NavigationSensorRecordNamesTheSidesSource) {
  hsdb_ctx* b = start_b();
  kf::set_caller(IOHUB_C_TASK);
  iohub_c_dspl_pkts_init();
  bytes vlc(20, 0);
  utl_put_le32(&vlc[4], 109100);   // NAV 1 on a localizer
  iop_hsdb_put(b, 176, 1, vlc.data(), kf::ms());
  const struct {
    uint8_t sel;
    uint8_t want, valid;
  } CASES[] = {{0, 0, 1}, {1, 3, 1}, {2, 5, 0}};
  // Byte 1 names the kind of source: 0 for GPS and 3 for a NAV receiver on a localizer. NAV 2 has
  // no packet yet, so selection 2 gives 5 and an invalid record.
  for (const auto& c : CASES) {
    kf::reg_set(9006, {c.sel});
    iohub_c_nav_tx_hndlr(26, ctx);
    EXPECT_EQ(c.want, data(ctx, 26)[1]) << int(c.sel);
    EXPECT_EQ(c.valid, sts(ctx, 26).valid) << int(c.sel);
  }
  utl_put_le32(&vlc[4], 113000);   // NAV 2 on a VOR
  iop_hsdb_put(b, 183, 1, vlc.data(), kf::ms());
  // The selection is still 2 from the last case. With NAV 2 now received on a VOR frequency, the
  // same choice gives 2 and a valid record.
  iohub_c_nav_tx_hndlr(26, ctx);
  EXPECT_EQ(2, data(ctx, 26)[1]);
  EXPECT_EQ(1, sts(ctx, 26).valid);
}

TEST_F(dspl_fx, NavigationRecordsWithoutTheirSourcesAreInvalid) {
  set_unit(1);
  iohub_c_dspl_pkts_init();
  kf::reg_set(9006, {0});
  for (uint16_t id : {14, 20, 30, 38}) iohub_c_nav_tx_hndlr(id, ctx);
  EXPECT_EQ(0, sts(ctx, 14).valid) << "no navigation data";
  EXPECT_EQ(0, sts(ctx, 20).valid) << "GPS is the source: no VHF station";
  EXPECT_EQ(0, sts(ctx, 38).valid);
  EXPECT_EQ(bytes(24, 0), bytes(data(ctx, 38), data(ctx, 38) + 24));
  EXPECT_EQ(0, sts(ctx, 30).valid) << "no fix";
  // An unavailable coordinate is marked by this value and not by 0, which would be a real
  // position.
  EXPECT_EQ(0x80000000u, utl_get_le32(data(ctx, 30) + 12)) << "latitude unavailable";
  EXPECT_EQ(0x80000000u, utl_get_le32(data(ctx, 30) + 16));
  kf::reg_set(9006, {1});           // NAV 1: the VHF navigation record without a station
  iohub_c_nav_tx_hndlr(38, ctx);
  // With a NAV receiver selected, the record is valid even without a station. Byte 3 tells a
  // reader whether the station data was added, so validity alone is not enough.
  EXPECT_EQ(1, sts(ctx, 38).valid);
  EXPECT_EQ(0, data(ctx, 38)[3]) << "no station data added";
  iohub_c_nav_tx_hndlr(20, ctx);
  EXPECT_EQ(0, sts(ctx, 20).valid) << "no tuned station of class VOR or localizer";
  set_unit(4);                      // MFD 1 outside reversion builds no pilot GPS record
  kf::reg_set(9006, {0});
  iohub_c_nav_tx_hndlr(14, ctx);
  EXPECT_EQ(bytes(92, 0), bytes(data(ctx, 14), data(ctx, 14) + 92));
  EXPECT_EQ(0, sts(ctx, 14).valid);
  iohub_c_nav_tx_hndlr(99, ctx);    // not one of its rows: nothing stored
}

TEST_F(dspl_fx, GpsNavigationRecordFollowsTheNavigationStateAndKeepsItsOtherBytes) {
  set_unit(1);
  kf::reg_set(9006, {0});
  iohub_c_dspl_pkts_init();
  uint8_t* nav = kf::nav_build_region();
  memcpy(nav + NAV_OFS_IDENT, "KSLE", 5);
  kf::put_u32(nav, NAV_OFS_TO_WPT, 4321);
  kf::put_u8(nav, NAV_OFS_RTE_STATE, 1);   // on the route, leg 0 of 1
  kf::put_u8(nav, NAV_OFS_ACTV_LEG, 0);
  kf::put_u8(nav, NAV_OFS_LEG_CNT, 1);
  // The record is filled with 0xAB beforehand, so that the bytes the handler writes can be told
  // from those it keeps. The handler has to update the stored record in place: building a new one
  // would lose the bytes at 40, 48 and 64.
  iop_hsdb_put(ctx, 14, 1, bytes(92, 0xAB).data(), kf::ms());
  iohub_c_nav_tx_hndlr(14, ctx);
  const uint8_t* r = data(ctx, 14);
  EXPECT_EQ(1, sts(ctx, 14).valid) << "valid navigation state";
  EXPECT_EQ(4321u, utl_get_le32(r + 20));
  EXPECT_EQ(0, memcmp(r + 80, "KSLE", 5));
  EXPECT_EQ(0, r[6]);
  EXPECT_EQ(0, r[11]);
  for (uint32_t at : {40u, 48u, 64u}) EXPECT_EQ(bytes(4, 0xAB), bytes(r + at, r + at + 4)) << at << " kept";

  kf::put_u8(nav, 817, 1);            // degraded: the stored validity stays
  // Stores the record's own bytes again just to set its valid flag to 0. In the degraded state the
  // handler keeps that flag; in the invalid state below it must turn a 1 into 0.
  iop_hsdb_put(ctx, 14, 0, r, kf::ms());
  iohub_c_nav_tx_hndlr(14, ctx);
  EXPECT_EQ(0, sts(ctx, 14).valid);
  kf::put_u8(nav, 817, 0);
  kf::put_u8(nav, 676, 0);            // invalid
  iop_hsdb_put(ctx, 14, 1, r, kf::ms());
  iohub_c_nav_tx_hndlr(14, ctx);
  EXPECT_EQ(0, sts(ctx, 14).valid);
}

TEST_F(dspl_fx, VhfNavigationRecordCarriesTheSecondGlideslopeInhibit) {
  kf::reg_set(9006, {1});           // NAV 1
  iohub_c_dspl_pkts_init();
  uint8_t* nav = kf::nav_build_region();
  nav[14890] = 1;                   // the inhibit, on an approach of kind 1 whose active leg it is
  nav[317] = 1;
  nav[373] = 2;
  // The active leg is number 2, so its identifier is read at 23176 + 16 = 23192. It must equal the
  // one at 14920 for the inhibit to count.
  kf::put_u32(nav, 23176 + 8 * 2, 0xABCD1234);
  kf::put_u32(nav, 14920, 0xABCD1234);
  iohub_c_nav_tx_hndlr(38, ctx);
  EXPECT_EQ(1, sts(ctx, 38).valid);
  EXPECT_EQ(1, data(ctx, 38)[4]);
  nav[317] = 3;                     // another approach kind: no inhibit
  iohub_c_nav_tx_hndlr(38, ctx);
  EXPECT_EQ(0, data(ctx, 38)[4]);
}

// NAV 1 tuned to DMV (113.80, 39.2 N 95.1 W, 1.5 degrees east) of the demo aviation database from
// 39 N 95 W at 914.4 m: the VHF station record names a VOR with its declination and elevation, and
// the VHF navigation record adds the distance (GeodSolve: 23829.1 m) and the bearing to it
// (-21.25313 degrees).
TEST_F(dspl_fx, VhfRecordsCarryTheStationTheTunedReceiverHas) {
  hsdb_ctx* b = start_b();
  kf::set_caller(IOHUB_C_TASK);
  ASSERT_TRUE(kf::rgn_file(ADB_RGN, ORL_DEMO_DB));
  // Drops station data kept from an earlier test before the demo database is used.
  iop_vlc_nav_data_reset();
  kf::reg_set(9006, {1});
  iohub_c_dspl_pkts_init();
  kf::nav_build_region();
  uint8_t* p = kf::pvt_build_region();
  kf::put_u16(p, PVT_OFS_FIX, PVT_THREE_D);
  // The position region holds latitude and longitude in radians, hence the conversion from
  // degrees.
  kf::put_f64(p, PVT_OFS_LAT, 39 * 3.14159265358979323846 / 180);
  kf::put_f64(p, PVT_OFS_LON, -95 * 3.14159265358979323846 / 180);
  kf::put_f32(p, PVT_OFS_ALT, 914.4f);
  kf::put_u32(p, PVT_OFS_TIME, kf::ms());
  bytes vlc(20, 0);
  utl_put_le32(&vlc[4], 113800);
  iop_hsdb_put(b, 176, 1, vlc.data(), kf::ms());
  uint8_t d[IOP_VLC_NAV_DATA_SIZE];
  // Asks the station lookup directly, so that the elevation in the record is compared with the
  // database's value and not with a number written here. Without a station the rest would mean
  // nothing, so the test stops.
  ASSERT_TRUE(iop_vlc_get_nav_data(2, d));
  float elev;
  memcpy(&elev, d + IOP_VLC_NAV_ELEV, 4);

  iohub_c_nav_tx_hndlr(20, ctx);
  const uint8_t* r = data(ctx, 20);
  EXPECT_EQ(1, sts(ctx, 20).valid) << "a tuned VOR";
  EXPECT_EQ(1, r[0]);
  EXPECT_EQ(0, r[1]) << "not a localizer";
  // A signed 16-bit angle in which 32768 stands for 180 degrees: 1.5 degrees is about 273 steps.
  // One step is about 0.0055 degrees, so the tolerance of 0.01 covers the rounding.
  EXPECT_NEAR(1.5, static_cast<int16_t>(utl_get_le16(r + 2)) * 180.0 / 32768, 0.01) << "declination, semicircles";
  float v;
  memcpy(&v, r + 4, 4);
  EXPECT_EQ(elev, v);

  iohub_c_nav_tx_hndlr(38, ctx);
  r = data(ctx, 38);
  EXPECT_EQ(1, r[3]) << "station data added";
  memcpy(&v, r + 12, 4);
  EXPECT_NEAR(23829.1, v, 2);
  // Here 2^31 stands for 180 degrees. The value must be read as signed, or the bearing of -21.25
  // degrees would come out as about 338.75.
  EXPECT_NEAR(-21.25313, static_cast<int32_t>(utl_get_le32(r + 20)) * 180.0 / 2147483648.0, 0.01);

  // The database is removed, the directory read again and the kept station data dropped, so that
  // later tests start without a station.
  kf::rgn_set(ADB_RGN, {});
  adb_hdr_read_dir();
  iop_vlc_nav_data_reset();
}

TEST_F(dspl_fx, PositionRecordIsValidWithATwoOrThreeDimensionalFix) {
  iohub_c_dspl_pkts_init();
  uint8_t* p = kf::pvt_build_region();
  kf::put_f64(p, PVT_OFS_LAT, 0.75);
  kf::put_f64(p, PVT_OFS_LON, -1.6);
  int32_t want[2];
  geo_posn_rad_to_scir(want, 0.75, -1.6);
  const struct {
    uint16_t fix;
    uint8_t valid;
  } CASES[] = {{1, 0}, {2, 1}, {3, 1}, {5, 1}, {6, 0}};
  // Fix values 2, 3 and 5 give a valid record; 1, below them, and 6, above them, do not.
  for (const auto& c : CASES) {
    kf::put_u16(p, PVT_OFS_FIX, c.fix);
    iohub_c_nav_tx_hndlr(31, ctx);
    EXPECT_EQ(c.valid, sts(ctx, 31).valid) << "fix " << c.fix;
  }
  // The last case left the fix at 6, so a valid one is set again before packet 30 is compared with
  // the converted position.
  kf::put_u16(p, PVT_OFS_FIX, 3);
  iohub_c_nav_tx_hndlr(30, ctx);
  EXPECT_EQ(static_cast<uint32_t>(want[0]), utl_get_le32(data(ctx, 30) + 12));
  EXPECT_EQ(static_cast<uint32_t>(want[1]), utl_get_le32(data(ctx, 30) + 16));
}

TEST_F(dspl_fx, AngleOfAttackWithoutASourceIsInvalid) {
  iohub_c_dspl_pkts_init();
  flag(1108);
  EXPECT_EQ(0, sts(ctx, 1108).valid);
}

}  // namespace

namespace {

// The engine page's flap state (item 9123) and the take-off data (item 9124) go out unchanged as
// packets 261 and 939; without the item the packet is not published.
TEST_F(dspl_fx, FlapStateAndTakeOffDataCarryTheirItemsBytes) {
  iohub_c_dspl_pkts_init();
  flag(261);
  EXPECT_EQ(0, sts(ctx, 261).valid) << "no item yet";
  kf::reg_set(9123, {3, 4, 0, 0});
  flag(261);
  EXPECT_EQ(1, sts(ctx, 261).valid);
  EXPECT_EQ(bytes(data(ctx, 261), data(ctx, 261) + 4), (bytes{3, 4, 0, 0}));
  // Eight bytes in all: a 1 with three zeros after it, then the float 17 from byte 4 on. The
  // packet must match all of them.
  bytes tod{1, 0, 0, 0};
  const bytes t = f32(17);
  tod.insert(tod.end(), t.begin(), t.end());
  kf::reg_set(9124, tod);
  flag(939);
  EXPECT_EQ(bytes(data(ctx, 939), data(ctx, 939) + 8), tod);
}

}  // namespace
