// The integrated units' configuration products on the kernel test double: the key table of the
// file loader, a file written by python3's configparser loaded, verified and stored (its CRC-32
// checked against zlib and against the identification the unit watch compares), item edits with
// their port and format rules, the read-back retries, the status texts, the operating commands
// and the unit's alerts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "iohub_cnfg.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_fixture.h"
#include "iop_pxo_cnfg.h"
#include "iop_pxo_cnfg_ini_file_intf.h"

namespace {

using kf::bytes;

// Product 6 keeps its record under TAG_1 and product 7 under TAG_2. LINE_EDIT is the number
// iop_pxo_cnfg reports a refused edit under, and the tests count reports by it, so the two have to
// change together.
enum : uint16_t { TAG_1 = 6118, TAG_2 = 6119, LINE_EDIT = 1931 };

// Gives each test zeroed records for both products and then calls the product's operations itself,
// in place of the manager. edit() makes the single send of an item change, step() and run() walk a
// request through its states, and sets() reads back what went out on the bus. State, data and
// retry count live in the manager's region, which the helpers read afresh on each call.
class PxoCnfg : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    start_cnfg_mngr();
    hsdb_ctx* c = start_b();
    enable(c, {3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 17});
    stored = bytes(PXO_REC_SIZE, 0);
    kf::reg_set(TAG_1, stored);
    kf::reg_set(TAG_2, stored);
    // Both tags need a record by now, because the init compares the stored fuel type with the
    // airframe's. What the set-up sent is dropped afterwards, so that sets().at(0) is the first
    // record a test itself causes.
    iop_pxo_init();
    kf::clear_sends();
    kf::hsdb_clear_puts();
  }
  static uint8_t state() { return cnfg_mngr_rgn_get()->state; }
  // Skips the load by forcing the state to APPLY, then sends the item from the manager's region
  // rather than from the caller's vector. A selector shorter than three bytes is filled with
  // zeros. The result is 1 for an edit that was sent and 0 for a refused one; nothing is stored,
  // so a following edit starts from the stored record again.
  static uint8_t edit(uint8_t prod, uint8_t cnfg_type, const bytes& sel, const bytes& data) {
    uint8_t s[3] = {};
    for (size_t i = 0; i < sel.size() && i < 3; ++i) s[i] = sel[i];
    cnfg_mngr_start_rqst(1, prod, 0, cnfg_type, s, data.data(), static_cast<uint32_t>(data.size()));
    cnfg_mngr_set_state(CNFG_ST_APPLY);
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    return iop_pxo_send(prod, 0, cnfg_type, r->item_sel, r->data, r->data_len);
  }
  // LOAD has no case here: a test calls iop_pxo_load itself or forces a later state. A state
  // without a case returns 0 and changes nothing, so run() would then spin to its bound.
  static uint8_t step(uint8_t prod) {
    const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
    switch (r->state) {
      case CNFG_ST_APPLY: return iop_pxo_send(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      case CNFG_ST_RQST: return iop_pxo_rqst(prod, r->cnfg_type, r->item_sel);
      case CNFG_ST_WAIT: return iop_pxo_wait(prod, r->side, r->cnfg_type, r->item_sel);
      case CNFG_ST_VERIFY: return iop_pxo_verify(prod, r->cnfg_type, r->item_sel);
      case CNFG_ST_STORE: return iop_pxo_store(prod, r->side, r->cnfg_type, r->item_sel, r->data, r->data_len);
      default: return 0;
    }
  }
  static std::vector<uint8_t> run(uint8_t prod) {
    std::vector<uint8_t> states;
    // The bound ends a chain that hangs: 2,000 steps of 100 ms are 200 s on the test clock.
    // Advancing the clock is what lets timed waits expire.
    for (int n = 0; n < 2000 && state() != CNFG_ST_DONE && state() != CNFG_ST_FAILED; ++n) {
      if (states.empty() || states.back() != state()) states.push_back(state());
      step(prod);
      kf::set_ms(kf::ms() + 100);
    }
    // The loop notes a state only before stepping it, so the state that ended the loop is added
    // here.
    states.push_back(state());
    return states;
  }
  // The records sent on CFG_PXO_n_SET.
  static std::vector<bytes> sets(uint16_t id = 8) {
    // A frame is read as one packet: the id in its first two bytes, the payload from byte 8. Id 8
    // carries product 6's record and id 11 product 7's.
    std::vector<bytes> v;
    for (const kf::hsdb_frame& f : kf::hsdb_puts())
      if (f.data.size() >= 8 && utl_get_le16(&f.data[0]) == id) v.emplace_back(f.data.begin() + 8, f.data.end());
    return v;
  }
  static bool alert_up(uint16_t id) {
    for (const kf::alert& a : kf::alerts())
      if (a.id() == id) return true;
    return false;
  }
  // The test's own copy of the stored record. Changing it has no effect on the product until the
  // test writes it to a tag again.
  bytes stored;
};

TEST_F(PxoCnfg, TheKeyTableFollowsTheRecordLayout) {
  // Offsets and row numbers advance together within a run: eight RS-232 ports of four one-byte
  // keys take rows 292 to 323 and bytes 728 to 759, so RS485_1 begins at row 324, byte 760. Byte
  // 21, skipped between rows 20 and 21, is the fuel type, which comes from a section outside this
  // table.
  const pxo_ini_key* k = iop_pxo_cnfg_ini_keys();
  // Rows at the edges of each run of sections, as {section, key, offset, size}.
  const struct {
    uint32_t row;
    const char *sect, *key;
    uint16_t ofst;
    uint8_t size;
  } ROWS[] = {
      {0, "ANLG_IN_1", "adf_dc_ref", 0, 1},          {9, "ANLG_IN_10", "roll_xyz", 9, 1},
      {20, "ANLG_OUT_11", "yaw_rate", 20, 1},        {21, "SDI", "sdi", 22, 1},
      {43, "A429_11", "format", 65, 1},              {44, "DIS_IN_NOT_1", "inverted", 68, 1},
      {92, "DIS_IN_13", "inverted", 212, 1},         {112, "DIS_IN_NOT_1A", "inverted", 272, 1},
      {180, "DIS_IN_18A", "inverted", 476, 1},       {207, "DIS_IN_24A", "debounce_inactv", 556, 4},
      {208, "ANNUNC_1", "inverted", 560, 1},         {252, "ANNUNC_1A", "inverted", 648, 1},
      {256, "DIS_OUT_1A", "inverted", 656, 1},       {264, "DIS_OUT_1B", "inverted", 672, 1},
      {284, "SUPERFLAG_1A", "inverted", 712, 1},     {292, "RS232_1", "in_format", 728, 1},
      {324, "RS485_1", "in_format", 760, 1},         {348, "RS485_5", "addr_bitfield", 796, 2},
      {349, "CAN_1", "in_format", 800, 1},           {356, "CAN_2", "speed", 828, 4},
      {357, "STEC", "pitch_gain", 1212, 4},          {360, "MOQ.SVO_INSTALL_LRU", "svo_install_lru", 1216, 2},
      {366, "MOQ.SVO_INSTALL", "yaw_trim", 1225, 1}, {367, "CDS_FORMAT", "cds_format", 1228, 1},
  };
  for (const auto& r : ROWS) {
    const uint32_t row = r.row;
    SCOPED_TRACE(r.sect);
    EXPECT_STREQ(r.sect, k[row].sect);
    EXPECT_STREQ(r.key, k[row].key);
    EXPECT_EQ(r.ofst, k[row].ofst);
    EXPECT_EQ(r.size, k[row].size);
  }
  char sect[32];
  const char* key = nullptr;
  // Input numbers start at 1 and end at 145. A section can occur twice with different keys:
  // IO_B_DGTL_IN_8 is input 78 for inpt_type and input 127 for dscrt_type.
  const struct {
    uint32_t k;
    const char *sect, *key;
  } INPUTS[] = {{1, "MAIN_ANLG_1", "inpt_type"},       {23, "MAIN_BKSHL_THERMO_1", "inpt_type"},
                {78, "IO_B_DGTL_IN_8", "inpt_type"},   {79, "MAIN_DSCRT_IN_1", "dscrt_type"},
                {85, "MAIN_DGTL_IN_4", "dscrt_type"},  {127, "IO_B_DGTL_IN_8", "dscrt_type"},
                {145, "IO_A_ANNUNC_18", "dscrt_type"}};
  for (const auto& in : INPUTS) {
    ASSERT_TRUE(iop_pxo_zok_input_key(in.k, sect, sizeof sect, &key)) << in.k;
    EXPECT_STREQ(in.sect, sect);
    EXPECT_STREQ(in.key, key);
  }
  EXPECT_FALSE(iop_pxo_zok_input_key(146, sect, sizeof sect, &key));
  EXPECT_FALSE(iop_pxo_zok_input_key(0, sect, sizeof sect, &key));
}

TEST_F(PxoCnfg, AConfigparserFileLoadsVerifiesWithRegister1AndItsCrcIsTheIdentification) {
  // With this register set the chain completes although no unit answers. The silent-unit test
  // leaves it alone and runs into the retry limit.
  kf::reg_hw_set(1, 1);
  // A patterned record shows up a byte the loader touches by mistake, which zeros could hide. The
  // value wraps at 256: byte 37 gets 259, stored as 3.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 7);
  kf::reg_set(TAG_1, stored);
  // The key table as rows for the writer: the unit's own sections, the input types, the fuel type.
  const std::string rows = kf::host_path("/pxo_rows.tsv"), base = kf::host_path("/pxo_stored.bin");
  {
    // The enclosing braces close this stream, so the rows are on disk before the script reads
    // them.
    std::ofstream o(rows);
    const pxo_ini_key* k = iop_pxo_cnfg_ini_keys();
    for (uint32_t i = 0; i < PXO_INI_UNIT_KEYS; ++i)
      o << "PXO_1." << k[i].sect << "\t" << k[i].key << "\t" << int(k[i].kind) << "\t" << k[i].ofst << "\t"
        << int(k[i].size) << "\n";
    for (uint32_t u = 0; u < 3; ++u)
      for (uint32_t n = 1; n <= 145; ++n) {
        char sect[32];
        const char* key = nullptr;
        iop_pxo_zok_input_key(n, sect, sizeof sect, &key);
        // Each of the three tables has 146 words, 292 bytes, and word 0 belongs to no input. Input
        // 1 of the first table is at 1234, input 145 of the last at 1232 + 584 + 290 = 2106.
        o << "ZOK_" << u + 1 << "." << sect << "\t" << key << "\t1\t" << 1232 + 292 * u + 2 * n << "\t2\n";
      }
    o << "ARFRM.FUEL\tfuel_type\t0\t21\t1\n";
    std::ofstream(base, std::ios::binary).write(reinterpret_cast<const char*>(stored.data()), stored.size());
  }
  const std::string ini = kf::host_path("/pxo1.ini"), rec_path = kf::host_path("/pxo1.rec");
  const std::string cmd = std::string("python3 ") + IOHUB_TEST_DIR + "/unit_ini_write.py " + rows + " " + base + " " +
                          ini + " " + rec_path;
  // The script prints the CRC as hexadecimal text and writes the expected record to a file. That
  // file is opened only after pclose has waited for the script and given its exit status.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  char crc_text[16] = {};
  ASSERT_NE(nullptr, fgets(crc_text, sizeof crc_text, p));
  ASSERT_EQ(0, pclose(p));
  bytes want(PXO_REC_SIZE);
  FILE* f = fopen(rec_path.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(want.size(), fread(want.data(), 1, want.size(), f));
  fclose(f);

  const uint8_t sel[3] = {};
  // Type 11 is the whole record. The load reads the stored record, lays the file's keys over it in
  // the region and leaves the request at APPLY, where run() takes over.
  cnfg_mngr_start_rqst(1, 6, 0, 11, sel, nullptr, 0);
  ASSERT_EQ(1, iop_pxo_load(6, "/pxo1.ini"));
  const cnfg_mngr_rgn* r = cnfg_mngr_rgn_get();
  ASSERT_EQ(PXO_REC_SIZE, r->data_len);
  EXPECT_EQ(want, bytes(r->data, r->data + PXO_REC_SIZE)) << "every key at its place, the rest as stored";
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_APPLY, CNFG_ST_WAIT, CNFG_ST_VERIFY, CNFG_ST_STORE, CNFG_ST_DONE}), run(6));
  EXPECT_EQ(0u, cnfg_mngr_get_retries());
  EXPECT_EQ(want, kf::reg_get(TAG_1));
  ASSERT_EQ(1u, sets().size());
  EXPECT_EQ(want, sets()[0]) << "the whole record in one packet";
  const uint32_t crc = static_cast<uint32_t>(strtoul(crc_text, nullptr, 16));
  EXPECT_EQ(crc, iop_pxo_cnfg_crc(0)) << "zlib's CRC-32 of the stored record";

  // The unit reports that identification: verified, no alert. A changed stored record raises
  // "PXO1 CONFIG" at the next identification packet.
  kf::reg_set(6005, {0x04, 0x01, 0, 0});
  kf::reg_set(6077, {want[21]});   // the airframe's fuel type is the stored one
  iohub_cnfg_init();
  // The packet arrives from the unit on the bus: its receive handler runs the check.
  uint8_t id[4];
  utl_put_le32(id, crc);
  // Puts packet 7 with the identification on the bus as coming from 0x100, the first integrated
  // unit's bit, which the installed and online masks also contain. The bytes are captured by
  // reference and stay the same for both arrivals.
  auto arrive = [&id]() {
    kf::hsdb_rx_push(0, 0x100, frame({{7, kf::bytes(id, id + 4)}}));
    iop_hsdb_rx(iohub_b_ctx());
  };
  kf::hsdb_set_online(0x105);
  arrive();
  EXPECT_TRUE(iohub_cnfg_get_ok_mask() & 0x8);
  EXPECT_FALSE(alert_up(2060));
  bytes changed = want;
  // The unit goes on reporting the old CRC. Changing one byte is enough, since a CRC-32 differs
  // for any error confined to 32 bits.
  changed[2000] ^= 0xFF;
  kf::reg_set(TAG_1, changed);
  arrive();
  EXPECT_TRUE(alert_up(2060));
}

TEST_F(PxoCnfg, ArincFormat9IsTakenOnlyFromInputsOfTheSameSpeed) {
  // Four bytes per input from offset 24, speed first and format second. Input 3 is therefore at 36
  // and input 7 at 52.
  uint8_t* a = &stored[24];
  a[4 * 0] = 1, a[4 * 0 + 1] = 9;   // input 0: fast, format 9
  a[4 * 5] = 0, a[4 * 5 + 1] = 9;   // input 5: slow, format 9
  a[4 * 7] = 0, a[4 * 7 + 1] = 4;   // input 7: format 4 at any speed
  kf::reg_set(TAG_1, stored);
  ASSERT_EQ(1, edit(6, 2, {3}, {1, 9}));
  bytes want = stored;
  // Input 0 has the requested speed and loses both bytes to input 3. Input 5 has format 9 at the
  // other speed and keeps it.
  want[24] = want[25] = 0;
  want[24 + 12] = 1, want[24 + 13] = 9;
  EXPECT_EQ(want, sets().at(0));
  kf::hsdb_clear_puts();
  ASSERT_EQ(1, edit(6, 2, {3}, {1, 4}));
  want = stored;
  want[24 + 28] = want[24 + 29] = 0;
  want[24 + 12] = 1, want[24 + 13] = 4;
  EXPECT_EQ(want, sets().at(0)) << "another format is taken at any speed";
}

TEST_F(PxoCnfg, OutOfRangeEditsAreReportedAndFailWithNothingSent) {
  bytes din(12, 0), dout(4, 0), can(16, 0);
  utl_put_le16(&din[2], 457);
  utl_put_le16(&dout[2], 107);
  can[1] = 4;
  // Most rows go one past a limit or one byte short: input 11 where 10 is the last, format 29
  // where 28 is the highest, 2,427 bytes for a record of 2,428. Type 22 takes units 0 to 2 and
  // inputs 1 to 145, so its input 0 is refused as well.
  const struct {
    uint8_t cnfg_type;
    bytes sel, data;
  } BAD[] = {
      {2, {11}, {0, 1}},  {2, {0}, {0, 29}}, {3, {41}, bytes(12, 0)}, {3, {0}, din},      {4, {42}, bytes(4, 0)},
      {4, {0}, dout},     {5, {10}, {1}},    {6, {11}, {1}},          {7, {}, {4}},       {9, {2}, bytes(16, 0)},
      {9, {0}, can},      {12, {8}, {0, 1}}, {12, {0}, {2, 1}},       {12, {0}, {0, 24}}, {13, {5}, {0, 1}},
      {13, {0}, {0, 14}}, {19, {}, {3}},     {22, {3, 0}, {1, 0}},    {22, {0, 146}, {1, 0}}, {23, {}, {4}},
      {11, {}, bytes(2427, 0)}, {3, {0}, bytes(11, 0)}, {1, {}, {0}},
  };
  for (const auto& b : BAD) {
    SCOPED_TRACE(testing::Message() << "type " << int(b.cnfg_type));
    // Reports pile up over the loop, so each row is checked against the count just before it.
    const size_t reps = reports("iop_pxo_cnfg", LINE_EDIT).size();
    EXPECT_EQ(0, edit(6, b.cnfg_type, b.sel, b.data));
    EXPECT_EQ(CNFG_ST_FAILED, state());
    EXPECT_EQ(reps + 1, reports("iop_pxo_cnfg", LINE_EDIT).size());
  }
  EXPECT_TRUE(sets().empty());
  EXPECT_EQ(stored, kf::reg_get(TAG_1));
  // The limits are accepted; input 145 of unit 2 is the last word of the table.
  EXPECT_EQ(1, edit(6, 22, {2, 145}, {0x34, 0x12}));
  EXPECT_EQ(0x1234, utl_get_le16(&sets().back()[1232 + 292 * 2 + 290]));
  EXPECT_EQ(1, edit(7, 2, {10}, {0, 28}));
  EXPECT_EQ(0, edit(8, 11, {}, {}));
}

TEST_F(PxoCnfg, Rs232FormatsMoveBetweenPortsByKindAndFamily) {
  // Four bytes per port: input format, output format, then two settings that change with the
  // format. In the edits below the first data byte picks the direction, 0 for input and 1 for
  // output, and the second is the format.
  auto port = [](bytes& r, uint32_t i) { return &r[728 + 4 * i]; };
  port(stored, 4)[0] = 19;   // port 5: input format 19 (an input-only kind)
  port(stored, 1)[1] = 7;    // port 2: output format 7
  port(stored, 2)[1] = 5;    // port 3: output format 5, of the family of 6
  kf::reg_set(TAG_1, stored);
  ASSERT_EQ(1, edit(6, 12, {1}, {0, 19}));
  bytes want = stored;
  port(want, 4)[0] = 0;
  uint8_t* p2 = port(want, 1);
  p2[0] = 19, p2[2] = 4, p2[3] = 1;
  EXPECT_EQ(want, sets().at(0)) << "port 2 keeps its output format";

  kf::hsdb_clear_puts();
  ASSERT_EQ(1, edit(6, 12, {0}, {1, 6}));
  want = stored;
  port(want, 2)[1] = 0;   // 5 and 7 are of the family of 6
  port(want, 1)[1] = 0;
  port(want, 0)[1] = 6, port(want, 0)[2] = 6, port(want, 0)[3] = 4;
  EXPECT_EQ(want, sets().at(0)) << "a format of the same family is taken too";

  // Clearing port 2 uses the kind of its present format: format 2 is both directions.
  port(stored, 1)[0] = 2, port(stored, 1)[1] = 2;
  kf::reg_set(TAG_1, stored);
  kf::hsdb_clear_puts();
  ASSERT_EQ(1, edit(6, 12, {1}, {0, 0}));
  want = stored;
  // A cleared port ends with 6 and 4 in its last two bytes, not with zeros.
  port(want, 1)[0] = 0, port(want, 1)[1] = 0, port(want, 1)[2] = 6, port(want, 1)[3] = 4;
  EXPECT_EQ(want, sets().at(0));
}

TEST_F(PxoCnfg, WithAServoUnitConnectedTheServoBytesMakeTheInstalledLruWord) {
  // These 16 bytes land at record offset 1212, so ap[4] is the word at 1216, ap[8] the first servo
  // byte at 1220 and ap[13] the sixth at 1225.
  bytes ap(16, 0);
  ap[8] = 3;    // pitch
  ap[13] = 1;   // yaw_trim
  utl_put_le16(&ap[4], 0xFFFF);
  ASSERT_EQ(1, edit(6, 8, {}, ap));
  EXPECT_EQ(0xFFFF, utl_get_le16(&sets().at(0)[1216])) << "no servo unit: the word as given";
  // This is the input format of RS-485 port 1 in the other unit's record. The edit goes to product
  // 6, so the search for a servo unit reaches beyond the record being edited.
  stored[760] = 4;   // the second unit list names an autopilot servo unit
  kf::reg_set(TAG_2, stored);
  kf::hsdb_clear_puts();
  ASSERT_EQ(1, edit(6, 8, {}, ap));
  // Pitch 3 gives 0x4. Yaw trim 1 gives 0xC moved up ten bits, two for each of the five servos
  // before it: 0x3000. The 0xFFFF from the edit is dropped.
  EXPECT_EQ(0x3004, utl_get_le16(&sets().at(0)[1216]));
  const struct {
    uint8_t v;
    uint16_t bits;
  } VALS[] = {{0, 0}, {1, 0xC}, {2, 0xC}, {3, 0x4}, {4, 0}};
  for (const auto& v : VALS) {
    const uint8_t s[6] = {v.v, 0, 0, 0, 0, 0};
    EXPECT_EQ(v.bits, iop_pxo_svo_bits(s)) << int(v.v);
  }
}

TEST_F(PxoCnfg, ASilentUnitFailsAtTheTwentiethMismatchWithNothingStored) {
  const uint8_t sel[3] = {};
  bytes rec(PXO_REC_SIZE, 0x3C);
  cnfg_mngr_start_rqst(3, 7, 0, 11, sel, rec.data(), PXO_REC_SIZE);
  cnfg_mngr_set_state(CNFG_ST_APPLY);
  // Each mismatch goes back to APPLY and sends the record again, so twenty retries mean twenty
  // packets, and STORE is never reached.
  EXPECT_EQ(CNFG_ST_FAILED, run(7).back());
  EXPECT_EQ(20u, cnfg_mngr_get_retries());
  EXPECT_EQ(20u, sets(11).size());
  EXPECT_EQ(stored, kf::reg_get(TAG_2));
  // Reading the unit for storing: right after the request STORE, which fails without a report.
  cnfg_mngr_start_rqst(5, 7, 1, 11, sel, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  EXPECT_EQ((std::vector<uint8_t>{CNFG_ST_RQST, CNFG_ST_STORE, CNFG_ST_FAILED}), run(7));
  EXPECT_EQ(stored, kf::reg_get(TAG_2));
  // Packet 9 is product 7's report. With it in the store the same request ends in DONE, and the
  // unit's bytes replace the stored record.
  iohub_b_hsdb_send_pkt(9, rec.data(), 0, PXO_REC_SIZE, 1);
  cnfg_mngr_start_rqst(5, 7, 1, 11, sel, nullptr, 0);
  cnfg_mngr_set_state(CNFG_ST_RQST);
  EXPECT_EQ(CNFG_ST_DONE, run(7).back());
  EXPECT_EQ(rec, kf::reg_get(TAG_2));
}

TEST_F(PxoCnfg, StatusTextsModesAndAlerts) {
  // State 0 succeeds with an empty text, while state 5, tried after the loop, has none and returns
  // false.
  const struct {
    uint8_t prod, state;
    const char* text;
  } TEXTS[] = {{6, 1, "CONFIGURING PXO #1"}, {7, 2, "REQUESTING PXO #2 CONFIG"}, {6, 3, "VERIFYING PXO #1 CONFIG"},
               {7, 7, "PXO #2 CONFIGURED"},  {6, 8, "PXO #1 CONFIG FAILED"},     {7, 9, "PXO #2 CONFIG CANCELLED"},
               {6, 10, "STORING PXO #1 CONFIG"}, {6, 0, ""}};
  for (const auto& t : TEXTS) {
    char text[CNFG_MNGR_TEXT_SIZE];
    const uint8_t sel[3] = {};
    ASSERT_TRUE(iop_pxo_status(t.prod, 0, 11, sel, t.state, text));
    EXPECT_STREQ(t.text, text);
  }
  char text[CNFG_MNGR_TEXT_SIZE];
  EXPECT_FALSE(iop_pxo_status(6, 0, 11, nullptr, 5, text));

  // A mode request of 4 is reported and sends nothing.
  set_unit(1);
  const size_t reps = report_cnt();
  iop_pxo_set_mode(0, 4);
  EXPECT_EQ(reps + 1, report_cnt());
  EXPECT_TRUE(kf::hsdb_puts().empty());
  // The requested mode is not the value sent: 8 goes out as 4, addressed to the first unit's bit
  // alone.
  iop_pxo_set_mode(0, 8);
  ASSERT_EQ(1u, kf::hsdb_puts().size());
  EXPECT_EQ(0x100u, kf::hsdb_puts()[0].mask);
  EXPECT_EQ(4u, utl_get_le32(&kf::hsdb_puts()[0].data[8]));

  // The fuel type: the alert at start when the unit is installed and its stored type differs.
  kf::reg_set(6077, {1});
  // Only the second unit is present. Both stored fuel types are 0 and differ from the airframe's
  // 1, yet only 2061 comes up, because 2060 belongs to the absent first unit.
  const uint32_t present = 0x200;
  kf::var_set(25, &present, 4);
  iop_pxo_init();
  EXPECT_TRUE(alert_up(2061));
  EXPECT_FALSE(alert_up(2060));

  // The status packet's temperature and service bytes.
  bytes sts(72, 0);
  sts[24] = 1;   // valid word
  sts[22] = 1;
  iohub_b_hsdb_send_pkt(15, sts.data(), 0, 72, 1);
  iop_pxo_sts_rx(15);
  EXPECT_TRUE(alert_up(2065));
  EXPECT_FALSE(alert_up(2063));
  EXPECT_FALSE(alert_up(2067));
  // The alerts follow the latest packet: clearing byte 22 takes 2065 down again, while bytes 23
  // and 9 bring up the other two.
  sts[22] = 0, sts[23] = 1, sts[9] = 2;
  iohub_b_hsdb_send_pkt(15, sts.data(), 0, 72, 1);
  iop_pxo_sts_rx(15);
  EXPECT_FALSE(alert_up(2065));
  EXPECT_TRUE(alert_up(2063));
  EXPECT_TRUE(alert_up(2067));
  const size_t r2 = reports("iop_pxo_cnfg", 1659).size();
  // Packet 14 is not one this handler serves, so the call only adds a report.
  iop_pxo_sts_rx(14);
  EXPECT_EQ(r2 + 1, reports("iop_pxo_cnfg", 1659).size());
}

}  // namespace
