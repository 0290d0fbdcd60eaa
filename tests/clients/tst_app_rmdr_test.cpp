// The client-library pieces that the test and configuration applications link: the shared
// packet-list and registry-tag tables, the position readers and requests, the engine/airframe
// unit records and commands, speed references and overspeed limits, the display units' control
// packets, the attitude units' calibration interface, the data-bus configuration file and the
// configuration-interface region.
#include <cmath>
#include <cstring>
#include <fstream>

#include "clients_fixture.h"
#include "iohub_cdu_pkt.h"
#include "iohub_cnfg_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_arfrm_cnfg.h"
#include "iop_hsdb_cnfg_ini_file_intf.h"
#include "iop_unit_pkt_tbl.h"
#include "iop_vah_intf.h"
#include "iop_zok_intf.h"
#include "iop_zok_unit_rec.h"
#include "pvt_io_prj.h"
#include "spd_ref.h"
#include "sys_alrt_pvg.h"
#include "sys_usr.h"

namespace {

// Collects the packet ids ahead of the end entry. A null list gives an empty vector, just as a
// list holding nothing but its end entry does, so a test that must tell the two apart has to
// compare with nullptr itself. The limit of 64 bounds the walk over a list that has no end entry.
std::vector<uint16_t> ids(const iop_pkt_list_ent* l) {
  std::vector<uint16_t> v;
  for (uint32_t i = 0; l && i < 64 && l[i].mode != IOP_LIST_END; ++i) v.push_back(l[i].pkt_id);
  return v;
}

// The list's end entry: its store's bound with mode 3, after members of mode 1 below it.
::testing::AssertionResult well_formed(const iop_pkt_list_ent* l, uint32_t kind) {
  // Indexed by kind, so the order B, C, D, DBG has to match kinds 0 to 3. A kind above 3 would
  // read past the array, so callers keep it below IOP_LIST_KINDS.
  static const uint16_t BOUND[] = {IOP_LIST_BOUND_B, IOP_LIST_BOUND_C, IOP_LIST_BOUND_D, IOP_LIST_BOUND_DBG};
  if (!l) return ::testing::AssertionFailure() << "null list";
  for (uint32_t i = 0; i < 64; ++i) {
    // An id at or above the bound ends the walk either way. Only the bound itself with the end
    // mode passes; a larger id, or the bound under another mode, fails. For kind 0 a passing list
    // ends with 233 and mode 3.
    if (l[i].pkt_id >= BOUND[kind]) {
      if (l[i].pkt_id == BOUND[kind] && l[i].mode == IOP_LIST_END) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << "entry " << i << " ends with " << l[i].pkt_id << "/" << int(l[i].mode);
    }
    // Tested after the bound, because the end entry's mode is not the member mode and would
    // otherwise be reported as a bad member.
    if (l[i].mode != IOP_LIST_MEMBER) return ::testing::AssertionFailure() << "member " << i << " mode " << int(l[i].mode);
  }
  return ::testing::AssertionFailure() << "no end within 64 entries";
}

// Runs through each kind, unit and key below the table limits. Since well_formed rejects null,
// this also shows that each combination in range has a list, even if that list is empty.
TEST(PktTables, EveryListEndsAtItsStoresBound) {
  for (uint32_t kind = 0; kind < IOP_LIST_KINDS; ++kind) {
    EXPECT_TRUE(well_formed(iop_pkt_list_by_kind(kind), kind)) << kind;
    for (uint32_t unit = 0; unit < IOP_LIST_UNITS; ++unit) {
      EXPECT_TRUE(well_formed(iop_unit_pkt_list(unit, kind), kind)) << unit << " " << kind;
      EXPECT_TRUE(well_formed(iop_unit_pkt_list2(unit, kind), kind));
      EXPECT_TRUE(well_formed(iop_unit_xfil_list(unit, kind), kind));
      for (uint32_t key = 0; key < IOP_SENS_KEYS; ++key) EXPECT_TRUE(well_formed(iop_sens_key_list(unit, key, kind), kind));
      for (uint32_t key = 0; key < IOP_KIND_KEYS; ++key) EXPECT_TRUE(well_formed(iop_kind_key_list(unit, key, kind), kind));
    }
  }
}

TEST(PktTables, ListsOfTheUnitsKindsAndKeys) {
  // The comparison includes the order. The ids are not sorted (118 follows 225, and 291 follows
  // 294), so sorting the table would fail here.
  EXPECT_EQ(ids(iop_pkt_list_by_kind(1)),
            (std::vector<uint16_t>{206, 207, 208, 223, 224, 225, 118, 292, 293, 294, 291, 209}));
  // Kind 0 has a list without members. ids() would give the same for null, but the test above has
  // already shown that this list is not null.
  EXPECT_EQ(ids(iop_pkt_list_by_kind(0)), std::vector<uint16_t>{});
  // Kind 4 is one past the last kind and gives null, not an empty list.
  EXPECT_EQ(iop_pkt_list_by_kind(4), nullptr);
  EXPECT_EQ(ids(iop_unit_pkt_list(2, 0)), (std::vector<uint16_t>{0, 1, 2, 3, 130}));
  EXPECT_EQ(ids(iop_unit_pkt_list(1, 3)).size(), 12u);
  EXPECT_EQ(iop_unit_pkt_list(3, 0), nullptr);
  EXPECT_EQ(ids(iop_unit_pkt_list2(0, 1)), std::vector<uint16_t>{});
  EXPECT_EQ(ids(iop_unit_xfil_list(1, 1)), (std::vector<uint16_t>{263, 267}));
  EXPECT_EQ(ids(iop_unit_xfil_list(2, 2)), (std::vector<uint16_t>{257, 253}));
  EXPECT_EQ(iop_unit_xfil_list(0, 255), nullptr);

  // An empty list is still a list: its first entry is already the end entry, 233 with mode 3. Code
  // that walks to the end entry therefore needs no special case for it, while an out-of-range key
  // such as 5 gives null and has to be checked.
  const iop_pkt_list_ent* empty_b = iop_sens_key_list(0, 0, 0);
  ASSERT_NE(empty_b, nullptr);
  EXPECT_EQ(empty_b[0].pkt_id, 233);
  EXPECT_EQ(empty_b[0].mode, 3);
  EXPECT_EQ(ids(iop_sens_key_list(2, 4, 0)).back(), 202);
  EXPECT_EQ(iop_sens_key_list(0, 5, 0), nullptr);
  EXPECT_EQ(iop_sens_key_row(9), 5);

  EXPECT_EQ(ids(iop_kind_key_list(1, 1, 3)), (std::vector<uint16_t>{31, 30}));
  EXPECT_EQ(ids(iop_kind_key_list(2, 7, 3)), (std::vector<uint16_t>{35, 34}));
  EXPECT_EQ(iop_kind_key_list(255, 1, 0), nullptr);
  // Keys 3 and 4 are stored the other way round; each still finds its own row.
  EXPECT_EQ(iop_kind_key_row(3), 4);
  EXPECT_EQ(iop_kind_key_row(4), 3);
  EXPECT_EQ(ids(iop_kind_key_list(0, 3, 0)).front(), 38);
  EXPECT_EQ(ids(iop_kind_key_list(0, 4, 2)), (std::vector<uint16_t>{320, 326}));
  // Key 200 gives row 8, and in the table below keys 8 and 255 share the bytes 14, 5 and 4, so
  // large keys fall to one common row instead of failing.
  EXPECT_EQ(iop_kind_key_row(200), 8);
  const struct {
    uint32_t key;
    uint8_t b1, b2, b3;
  } bytes[] = {{0, 6, 4, 3}, {1, 12, 4, 2}, {3, 8, 4, 2}, {7, 12, 4, 2}, {8, 14, 5, 4}, {255, 14, 5, 4}};
  // All three byte getters are checked per key, so a row whose columns were swapped shows up even
  // where the key lookup itself is right.
  for (const auto& c : bytes) {
    EXPECT_EQ(iop_kind_key_byte1(c.key), c.b1) << c.key;
    EXPECT_EQ(iop_kind_key_byte2(c.key), c.b2) << c.key;
    EXPECT_EQ(iop_kind_key_byte3(c.key), c.b3) << c.key;
  }
}

TEST(PktTables, RegistryTagsByProductAndIndex) {
  // The pairs sit on the edges of the index ranges. Product 25 gives 817 at index 16, a tag of its
  // own at 17 and at 56, and 817 again at 57. Products 0 and 2 give -64719 instead. Index 296 is
  // 256 + 40: cut to a byte it would find the 196 of index 40, so the expected 817 shows that the
  // full index is used.
  const struct {
    uint32_t product, index;
    int32_t tag;
  } cases[] = {{25, 40, 196}, {25, 16, 817}, {25, 17, 158}, {26, 39, 180}, {26, 41, 181}, {25, 55, 195},
               {25, 56, 197}, {25, 57, 817}, {6, 0, 2298},  {7, 10, 3049}, {7, 11, 817},  {10, 5, 3047},
               {11, 6, 817},  {3, 0, 817},   {8, 0, 817},   {9, 3, 817},   {2, 0, -64719}, {0, 40, -64719},
               {25, 296, 817}};
  for (const auto& c : cases) EXPECT_EQ(iop_prod_reg_tag(c.product, c.index), c.tag) << c.product << "/" << c.index;
  // The second lookup is not an alias of the first: product 6 with index 0 gives 2298 there and
  // 817 here.
  EXPECT_EQ(iop_prod_reg_tag2(6, 0), 817);
  EXPECT_EQ(iop_prod_reg_tag2(1, 0), -64719);
}

// ---- position readers ----

class PvtReaders : public ClientsTest {
 protected:
  // The readers keep their mapping between calls, so it is dropped before the fixture's own
  // teardown. Otherwise a later test that expects no region could still read this one.
  void TearDown() override {
    pvt_intf_reset_mapping2();
    ClientsTest::TearDown();
  }
  // Builds the region and sets the fix type, by which the readers choose their answer. The
  // returned pointer stays in use: tests write more fields through it, and the readers see the
  // changes without mapping the region again.
  static uint8_t* region(uint16_t fix) {
    uint8_t* r = kf::pvt_build_region();
    kf::put_u16(r, PVT_OFS_FIX, fix);
    return r;
  }
};

// The outputs are filled with 5 or 0x55 first, so the expected values can only come from the
// readers. A failed read still writes its defaults: 1e25 marks a value that is not available,
// while some floats of the record default to 0.
TEST_F(PvtReaders, WithoutTheRegionTheDefaults) {
  float v[2] = {5, 5};
  EXPECT_FALSE(pvt_intf_get_2d_vel(v));
  EXPECT_EQ(v[0], 1e25f);
  EXPECT_EQ(v[1], 1e25f);
  pvt_rec1492 rec;
  memset(&rec, 0x55, sizeof rec);
  EXPECT_FALSE(pvt_intf_get_rec1492(&rec));
  EXPECT_EQ(rec.b1458, 1u);
  EXPECT_EQ(rec.f[0], 0.0f);
  EXPECT_EQ(rec.f[1], 1e25f);
  EXPECT_EQ(rec.f[3], 0.0f);
  EXPECT_EQ(rec.f[4], 1e25f);
  EXPECT_EQ(pvt_intf_get_posn_wrng(), 0);
  // This default is 1, not 0, unlike that of the position warning above.
  EXPECT_EQ(pvt_intf_get_b1450(), 1);
  float a = 0, b = 0;
  EXPECT_FALSE(pvt_intf_get_vert_spd(&a, &b));
  EXPECT_EQ(a, 1e25f);
}

// Uses one region and changes single fields between reads. With fix 2 the horizontal velocity is
// given but the vertical speed is refused; with 3 and 5 both the vertical speed and the 1476 value
// are given.
TEST_F(PvtReaders, FieldsByFixType) {
  uint8_t* r = region(2);
  kf::put_f32(r, PVT_OFS_VEL, 3.0f);
  kf::put_f32(r, PVT_OFS_VEL + 4, -4.0f);
  kf::put_f32(r, PVT_OFS_VEL_UP, 1.5f);
  kf::put_f32(r, PVT_OFS_F1476, 8.0f);
  kf::put_u8(r, PVT_OFS_POSN_WRNG, 7);
  kf::put_u8(r, PVT_OFS_B1450, 9);
  float v[2];
  // With the validity byte at 0 the read still succeeds but gives zeros in place of the stored 3
  // and -4, so the return value alone does not say that the velocity was measured.
  kf::put_u8(r, PVT_OFS_GS_VALID, 0);
  EXPECT_TRUE(pvt_intf_get_2d_vel(v)) << "fix 2 is above no solution";
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_EQ(v[1], 0.0f);
  kf::put_u8(r, PVT_OFS_GS_VALID, 1);
  EXPECT_TRUE(pvt_intf_get_2d_vel(v));
  EXPECT_EQ(v[0], 3.0f);
  EXPECT_EQ(v[1], -4.0f);
  // The two readers fail differently: the vertical speed outputs are overwritten with 1e25, while
  // f keeps its preset -1. A caller of pvt_intf_get_f1476 has to check the result before using the
  // value.
  float a, b, f = -1;
  EXPECT_FALSE(pvt_intf_get_vert_spd(&a, &b));
  EXPECT_EQ(a, 1e25f);
  EXPECT_EQ(b, 1e25f);
  EXPECT_FALSE(pvt_intf_get_f1476(1, &f));
  EXPECT_EQ(f, -1.0f);
  EXPECT_EQ(pvt_intf_get_posn_wrng(), 7);
  // The stored byte is 9, but the reader answers its default 1 until the two floats are set to 2
  // and 3 below.
  EXPECT_EQ(pvt_intf_get_b1450(), 1) << "the floats at 1492 and 1504 are 0";
  kf::put_f32(r, PVT_OFS_REC1492, 2.0f);
  kf::put_f32(r, PVT_OFS_F1504, 3.0f);
  EXPECT_EQ(pvt_intf_get_b1450(), 9);

  // Only the fix type changes here; the floats written above are still in the region. Both
  // vertical outputs receive the same stored 1.5.
  for (uint16_t fix : {3, 5}) {
    kf::put_u16(r, PVT_OFS_FIX, fix);
    ASSERT_TRUE(pvt_intf_get_vert_spd(&a, &b)) << fix;
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, 1.5f);
    ASSERT_TRUE(pvt_intf_get_f1476(0, &f));
    // Index 0 gives half the stored value, 8 / 2 = 4, and index 1 gives it as stored. Index 2 is
    // refused.
    EXPECT_EQ(f, 4.0f);
    ASSERT_TRUE(pvt_intf_get_f1476(1, &f));
    EXPECT_EQ(f, 8.0f);
    EXPECT_FALSE(pvt_intf_get_f1476(2, &f));
  }
  kf::put_u8(r, PVT_OFS_B1458, 4);
  pvt_rec1492 rec;
  ASSERT_TRUE(pvt_intf_get_rec1492(&rec));
  EXPECT_EQ(rec.b1458, 4u);
  EXPECT_EQ(rec.f[0], 2.0f);
  // Element 3 lies 12 bytes after element 0, and 1492 + 12 = 1504, so this is the float written
  // for the 1504 field above.
  EXPECT_EQ(rec.f[3], 3.0f);
}

// Both requests carry an 8-byte header. The first has 56 bytes after it with the argument at
// offset 4 of that part; the second carries the caller's 156 bytes, checked at the last one so
// that a short copy is noticed.
TEST_F(PvtReaders, RequestsToThePositionTask) {
  pvt_io_prj_send_8003(0xA1B2C3D4u);
  uint8_t rec[156];
  memset(rec, 0x3C, sizeof rec);
  pvt_io_prj_send_8001(rec);
  ASSERT_EQ(kf::sends().size(), 2u);
  const kf::sent& s = kf::sends()[0];
  EXPECT_EQ(s.to, PVT_TSK);
  EXPECT_EQ(s.op(), 0x8003);
  ASSERT_EQ(s.data.size(), 8u + 56u);
  EXPECT_EQ(s.u32(8 + 4), 0xA1B2C3D4u);
  EXPECT_EQ(s.data[8], 0);
  EXPECT_EQ(kf::sends()[1].data.size(), 8u + 156u);
  EXPECT_EQ(kf::sends()[1].data[8 + 155], 0x3C);
}

// ---- engine/airframe unit records ----

class ZokUnitRecs : public ClientsTest {
 protected:
  // The region is built anew for each test, and rgn points at its bytes, so a test can alter a
  // record between two reads.
  void SetUp() override {
    ClientsTest::SetUp();
    rgn = kf::iop_build_region(IOP_ZOK_INTF_PATH, IOP_ZOK_INTF_SIZE);
  }
  void TearDown() override {
    iop_zok_reset_mapping2();
    ClientsTest::TearDown();
  }
  // The records of the units follow one another at a fixed stride. The unit is not checked here,
  // so it has to be one that the region holds.
  uint8_t* rec(uint32_t unit) { return rgn + IOP_ZOK_CNFG_REC_SIZE * unit; }
  // A kind-0 record that passes its checks.
  void kind0(uint32_t unit, uint8_t type) {
    // Clearing the record also sets the kind byte at 44 to 0. The loop then fills the eight floats
    // at offsets 12 to 40; tests spoil one field afterwards to see the checks refuse the record.
    memset(rec(unit), 0, IOP_ZOK_CNFG_REC_SIZE);
    rec(unit)[0] = 7;   // the unit channel number; the kind is byte 44
    rec(unit)[1] = type;
    rec(unit)[2] = 6;
    rec(unit)[3] = 5;
    rec(unit)[5] = 5;
    for (uint32_t at = 12; at < 44; at += 4) kf::put_f32(rec(unit), at, 1.0f);
  }
  // Keeps the messages to I/O process C in the order they were sent, so messages to other tasks do
  // not shift the indexes that the tests compare.
  static std::vector<kf::sent> to_c() {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_C) v.push_back(s);
    return v;
  }
  uint8_t* rgn = nullptr;
};

// Each refused record gives 0 and adds one report, so the running count of log entries shows which
// refusals are reported and which are silent.
TEST_F(ZokUnitRecs, InputConfigurationChecksByKind) {
  uint8_t out[48];
  // 173 is the highest type accepted: the next record differs only in its type of 174 and is
  // refused.
  kind0(0, 173);
  EXPECT_EQ(iop_zok_get_input_cnfg(0, out), 1u);
  EXPECT_EQ(memcmp(out, rec(0), 48), 0);
  EXPECT_TRUE(logged().empty());

  kind0(1, 174);
  EXPECT_EQ(iop_zok_get_input_cnfg(1, out), 0u);
  EXPECT_EQ(logged().size(), 1u) << "a type of 174 is reported";

  kind0(1, 3);
  // Offset 40 holds the last of the eight floats, so the check for finite values has to run to the
  // end of the block to find this one.
  kf::put_f32(rec(1), 40, NAN);
  EXPECT_EQ(iop_zok_get_input_cnfg(1, out), 0u);
  EXPECT_EQ(logged().size(), 2u);

  // Kinds 1 to 3 with their own conditions.
  memset(rec(2), 0, 48);
  // For kind 2 the byte at 2 decides here: 5 passes, and 4 in the otherwise unchanged record is
  // refused.
  rec(2)[44] = 2;
  rec(2)[2] = 5;
  EXPECT_EQ(iop_zok_get_input_cnfg(2, out), 1u);
  rec(2)[2] = 4;
  EXPECT_EQ(iop_zok_get_input_cnfg(2, out), 0u);
  rec(2)[44] = 3;
  rec(2)[2] = 1;
  kf::put_f32(rec(2), 8, INFINITY);
  EXPECT_EQ(iop_zok_get_input_cnfg(2, out), 0u);
  // The four reports so far are the type 174, the NaN, the 4 in a kind-2 record and the infinity
  // in a kind-3 record.
  EXPECT_EQ(logged().size(), 4u);

  // A record that the "no configuration" command filled reads as kind 255 without a report.
  memset(rec(2), 0xFF, 48);
  EXPECT_EQ(iop_zok_get_input_cnfg(2, out), 0u);
  EXPECT_EQ(logged().size(), 4u);
  EXPECT_EQ(iop_zok_get_input_cnfg(3, out), 0u);
  EXPECT_EQ(logged().size(), 5u) << "unit 3 is reported";
}

// The unit record and status byte are read where I/O process C writes the identifier and its
// present byte.
TEST_F(ZokUnitRecs, UnitRecordAndStatusByte) {
  // Unit 1's identifier starts 8 bytes into the block, one 8-byte entry per unit, while its
  // present byte is at index 1 of a separate array.
  for (uint32_t i = 0; i < 8; ++i) rgn[IOP_ZOK_ID_OFST + 8 + i] = static_cast<uint8_t>(0x10 + i);
  rgn[IOP_ZOK_ID_PRSNT_OFST + 1] = 1;
  uint32_t out[2] = {};
  EXPECT_EQ(iop_zok_get_unit_rec(1, out), 1);
  // The words are read little-endian: the bytes 10 11 12 13 become 0x13121110.
  EXPECT_EQ(out[0], 0x13121110u);
  EXPECT_EQ(out[1], 0x17161514u);
  // Unit 0's present byte was not set, and the call returns that byte.
  EXPECT_EQ(iop_zok_get_unit_rec(0, out), 0);
}

TEST_F(ZokUnitRecs, CommandsToIoProcessC) {
  uint8_t r48[48];
  // Bytes 1 to 48 all differ, so a record copied at a wrong offset cannot compare equal.
  for (uint32_t i = 0; i < 48; ++i) r48[i] = static_cast<uint8_t>(i + 1);
  iop_zok_clr_input_cnfg(2);
  iop_zok_clr_unit_rec(1);
  iop_zok_set_input_cnfg(0, r48);
  iop_zok_set_unit_sts(2);
  // Units 2 and 3 lie on either side of the limit. Unit 3 is reported and not sent, so five calls
  // leave four messages and one log entry.
  iop_zok_set_unit_sts(3);
  std::vector<kf::sent> c = to_c();
  ASSERT_EQ(c.size(), 4u) << "unit 3 sends nothing";
  EXPECT_EQ(logged().size(), 1u);
  const uint16_t codes[] = {0x8014, 0x8015, 0x801A, 0x801B};
  const uint8_t units[] = {2, 1, 0, 2};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c[i].op(), codes[i]);
    EXPECT_EQ(c[i].data[4], units[i]);
  }
  // The record follows an 8-byte header that has the unit in byte 4: 8 + 48 = 56.
  ASSERT_EQ(c[2].data.size(), 56u);
  EXPECT_EQ(memcmp(c[2].data.data() + 8, r48, 48), 0);
}

// ---- speed references and overspeed ----

class SpeedRefs : public ClientsTest {
 protected:
  // Stores one configured reference speed, in m/s, as the raw bytes of its record under tag 6320 +
  // i. The airframe cache has to be loaded afterwards for spd_ref_get to see it.
  static void bug(uint32_t i, const char* name, float speed) {
    SYS_bug_type b{};
    strncpy(b.name, name, sizeof b.name);
    b.dflt_speed = speed;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
    kf::reg_set(6320 + i, kf::bytes(p, p + sizeof b));
  }
  // Sets an alert by its text, which starts at byte 2 and takes at most 16 characters;
  // "_ovrspd_alrt_20" has 15. The static counter gives each alert an id of its own, also across
  // tests in one run.
  static void raise(const char* main_txt) {
    static uint8_t next_id = 0x40;
    uint8_t hdr[84] = {};
    hdr[0] = next_id++;
    strncpy(reinterpret_cast<char*>(hdr + 2), main_txt, 16);
    SYS_pvg_alrt_set(hdr);
  }
  // The count and the table are separate registry entries. The table is always stored as 20 floats
  // in m/s with unused ones at 0, so a test can store a count that does not fit the table.
  static void thresholds(uint8_t cnt, const std::vector<float>& mps) {
    kf::reg_set(OVRSPD_TAG_CNT, {cnt});
    float t[20] = {};
    for (size_t i = 0; i < mps.size() && i < 20; ++i) t[i] = mps[i];
    const uint8_t* p = reinterpret_cast<const uint8_t*>(t);
    kf::reg_set(OVRSPD_TAG_THRSH, kf::bytes(p, p + sizeof t));
  }
  // An absent value, or one of another size, reads as zero. A comparison with 0 through this
  // helper therefore does not prove that the value is stored.
  template <typename T>
  static T reg(uint32_t tag) {
    kf::bytes b = kf::reg_get(tag);
    T v{};
    if (b.size() == sizeof v) memcpy(&v, b.data(), sizeof v);
    return v;
  }
};

TEST_F(SpeedRefs, OverspeedLimitFromTheSetAlerts) {
  std::vector<float> t(20, 100.0f);
  t[1] = 50.0f;    // 97.19 kt
  t[19] = 40.0f;   // 77.752 kt
  // The count of 25 exceeds the 20 thresholds that exist, so alerts numbered above 20 have none.
  thresholds(25, t);
  ovrspd_load();
  EXPECT_EQ(ovrspd_get_lmt(150.0f), 150.0f) << "no alert set";
  raise("_ovrspd_alrt_2");
  // Alert numbers start at 1 and the table at 0, so alert 2 uses t[1]: 50 x 1.9438 = 97.19 kt,
  // which is below the 150 passed in.
  EXPECT_FLOAT_EQ(ovrspd_get_lmt(150.0f), 50.0f * 1.9438f);
  EXPECT_EQ(ovrspd_get_lmt(90.0f), 90.0f) << "a higher threshold does not raise the limit";
  raise("_ovrspd_alrt_20");
  raise("_ovrspd_alrt_21");
  // Alert 20 uses t[19], 40 x 1.9438 = 77.752 kt, the lowest of the set alerts. Alert 21 is set
  // too and changes nothing.
  EXPECT_FLOAT_EQ(ovrspd_get_lmt(150.0f), 40.0f * 1.9438f) << "a count of 25 is used as 20";

  kf::reg_del(OVRSPD_TAG_THRSH);
  // The thresholds are kept from the last load, so the deletion has to be followed by a new one.
  // The alerts are still set, yet the limit passed in comes back.
  ovrspd_load();
  EXPECT_EQ(ovrspd_get_lmt(150.0f), 150.0f) << "without thresholds no alert counts";
}

TEST_F(SpeedRefs, VyOverrideThatRoundsToTheConfiguredValueLosesItsFlag) {
  bug(4, "Vy", 40.0f);
  bug(5, "Vx", 30.0f);
  // Loaded after both references are stored, since the configured speeds are taken from this
  // cache.
  iop_arfrm_cnfg_load_cache();
  // 40.1 m/s is 77.95 kt, 40 m/s 77.75 kt: both round to 78.
  kf::reg_set(SPD_REF_TAG_USER + 4, kf::bytes{0, 0, 0, 0});
  float u = 40.1f;
  kf::reg_set(SPD_REF_TAG_USER + 4, kf::bytes(reinterpret_cast<uint8_t*>(&u), reinterpret_cast<uint8_t*>(&u) + 4));
  kf::reg_set(SPD_REF_TAG_MODIFIED + 4, {1});
  // This read also writes: it gives the configured 40, clears the modified flag and replaces the
  // user value. The checks that follow look at those side effects, so they have to come after it.
  EXPECT_EQ(spd_ref_get(4), 40.0f);
  EXPECT_EQ(reg<uint8_t>(SPD_REF_TAG_MODIFIED + 4), 0);
  EXPECT_EQ(reg<float>(SPD_REF_TAG_USER + 4), 40.0f) << "the configured value is stored";

  // A user value that does not round to it keeps its flag and is used.
  u = 45.0f;
  kf::reg_set(SPD_REF_TAG_USER + 4, kf::bytes(reinterpret_cast<uint8_t*>(&u), reinterpret_cast<uint8_t*>(&u) + 4));
  kf::reg_set(SPD_REF_TAG_MODIFIED + 4, {1});
  // 45 m/s is 87.47 kt and rounds to 87, not 78, so it counts as a real change.
  EXPECT_EQ(spd_ref_get(4), 45.0f);
  EXPECT_EQ(reg<uint8_t>(SPD_REF_TAG_MODIFIED + 4), 1);

  // Another reference gives the pilot's value (or its configured one) untouched.
  EXPECT_EQ(spd_ref_get(5), 30.0f);
  // Reading reference 5 falls back to its configured 30 without creating a user value in the
  // registry.
  EXPECT_FALSE(kf::reg_has(SPD_REF_TAG_USER + 5));
  EXPECT_EQ(spd_ref_get_flag(5), 0);
  // Compared as bytes because reg() would also give 0 for an absent entry; this shows that the
  // flag getter above stored one byte.
  EXPECT_EQ(kf::reg_get(SPD_REF_TAG_FLAG + 5), kf::bytes{0}) << "the default is written back";
  EXPECT_FALSE(iop_gear_dscrt_set()) << "no gear discrete is available";
}

// ---- display-unit packets ----

TEST_F(ClientsTest, DisplayUnitPacketsGoToIoProcessCAsTheUnitsPacket) {
  const struct {
    uint32_t lru;
    uint16_t pkt;
  } units[] = {{4, 42}, {1, 6}, {2, 7}};
  // Variable 35 selects which unit the program acts as, and the packet id follows it. The last
  // entry leaves unit 2 selected, so everything sent below uses packet 7.
  for (const auto& u : units) {
    kf::var_set(35, &u.lru, 4);
    EXPECT_EQ(iohub_cdu_pkt_id(), u.pkt) << u.lru;
  }
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{7, 8}}), nullptr);
  kf::iop_store_pkt(kf::IOP_STORE_C, 7, kf::bytes(8, 0));
  // Drops what was sent during the preparation, so the counts below cover just the three calls.
  kf::clear_sends();
  iohub_cdu_send_b6(3, 9);
  iohub_cdu_send_u32(0x01020304u, 0, 5);
  iohub_cdu_send_u32(0x01020304u, 1, 6);
  std::vector<kf::bytes> pkts;
  uint32_t rqsts = 0;
  for (const kf::sent& s : kf::sends()) {
    if (s.to != IOP_TSK_C) continue;
    if (s.op() == IOP_MSG_PKT) {
      iop_pkt_msg m;
      // The copy is limited to the smaller of the two sizes, so a message shorter than the
      // structure is not read past its end.
      memcpy(&m, s.data.data(), std::min(s.data.size(), sizeof m));
      EXPECT_EQ(m.id, 7);
      EXPECT_EQ(m.len, 8);
      pkts.emplace_back(m.data, m.data + 8);
    } else if (s.op() == IOP_MSG_TX_RQST) {
      ++rqsts;
      iop_tx_rqst r;
      memcpy(&r, s.data.data(), std::min(s.data.size(), sizeof r));
      EXPECT_EQ(r.id, 7);
    }
  }
  ASSERT_EQ(pkts.size(), 3u);
  // Each call sends the packet and also a request to transmit it, so three calls give three of
  // each.
  EXPECT_EQ(rqsts, 3u);
  // The first argument, 3, lands in byte 6 and the second, 9, in byte 4.
  EXPECT_EQ(pkts[0], (kf::bytes{0, 0, 0, 0, 9, 0, 3, 0}));
  // With a second argument of 0 the value is left out and its four bytes are zero. With 1, as in
  // the next packet, they hold 0x01020304 little-endian as 4, 3, 2, 1.
  EXPECT_EQ(pkts[1], (kf::bytes{0, 0, 0, 0, 5, 0, 0, 0}));
  EXPECT_EQ(pkts[2], (kf::bytes{4, 3, 2, 1, 6, 0, 0, 0}));
}

// ---- attitude-unit calibration ----

class VahIntf : public ClientsTest {
 protected:
  // The store has the two packets, 121 and 123, that carry the commands of units 0 and 1. The
  // attitude region is not built here, because some tests need to start without it.
  void SetUp() override {
    ClientsTest::SetUp();
    iop_vah_intf_init();
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_B, {{121, 48}, {123, 48}}), nullptr);
  }
  static std::vector<kf::sent> to_b() {
    std::vector<kf::sent> v;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_TSK_B) v.push_back(s);
    return v;
  }
  // The commands of the packets sent to I/O process B: {packet id, command byte, data length}.
  static std::vector<std::vector<uint32_t>> cmds() {
    std::vector<std::vector<uint32_t>> v;
    // Each row has four numbers: packet id, command byte, the little-endian data length from bytes
    // 2 and 3, and the whole packet length. The last exceeds the data length by the 4 header
    // bytes, as in {121, 13, 2, 6}.
    for (const kf::sent& s : to_b()) {
      if (s.op() != IOP_MSG_PKT) continue;
      iop_pkt_msg m;
      memcpy(&m, s.data.data(), std::min(s.data.size(), sizeof m));
      v.push_back({m.id, m.data[1], static_cast<uint32_t>(m.data[2] | m.data[3] << 8), m.len});
    }
    return v;
  }
};

TEST_F(VahIntf, ItemsReadUnderTheirFlags) {
  uint8_t v = 0;
  EXPECT_EQ(iop_vah_get_item2(1, &v), 0) << "no region";
  // The state keeps the failure of the last attempt to attach. Once the region exists, the next
  // read attaches by itself and the state becomes 0.
  EXPECT_EQ(iop_vah_intf_state(), -15);
  uint8_t* r = kf::iop_build_region(IOP_VAH_INTF_PATH, IOP_VAH_INTF_SIZE);
  r[113] = 77;
  r[114] = 1;
  EXPECT_EQ(iop_vah_get_item2(1, &v), 1);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(iop_vah_intf_state(), 0);
  // A flag other than 1 is returned as it is, but the output stays untouched, so callers have to
  // compare with 1 and not just with zero.
  r[114] = 2;
  v = 0;
  EXPECT_EQ(iop_vah_get_item2(1, &v), 2);
  EXPECT_EQ(v, 0) << "copied only under flag 1";
  kf::put_u16(r, 96, 0xBEEF);
  // Item 0 of unit 0 is the 16-bit word at 96 with its flag at byte 13, apart from the value and
  // not next to it as in unit 1's item 2 above.
  r[13] = 1;
  uint16_t w = 0;
  EXPECT_EQ(iop_vah_item_read(0, 0, &w), 1);
  EXPECT_EQ(w, 0xBEEF);
  EXPECT_EQ(iop_vah_item_read(0, 9, &w), 0) << "item 9 has no read";
  EXPECT_EQ(iop_vah_get_item0(2, &w), 0) << "unit 2 does not exist";
}

TEST_F(VahIntf, CommandsByTheItemTable) {
  // The command depends on both the item and the selector: item 4 gives 5 for selector 0 and 6 for
  // selector 1. A selector that does not fit the item, such as 4 for item 4 or 0 for item 6, is
  // still sent, with command 0, and the call succeeds.
  const struct {
    uint32_t item;
    uint8_t sel;
    uint32_t cmd;
  } modes[] = {{4, 0, 5}, {4, 1, 6}, {5, 2, 8}, {7, 3, 10}, {14, 5, 15}, {17, 6, 19}, {4, 4, 0},
               {6, 1, 7}, {8, 2, 9}, {15, 5, 17}, {18, 6, 20}, {6, 0, 0}};
  for (const auto& m : modes) EXPECT_TRUE(iop_vah_item_cmd(1, m.item, &m.sel)) << m.item;
  uint16_t two = 0x1234;
  uint32_t eight[2] = {1, 2};
  EXPECT_TRUE(iop_vah_item_cmd(0, 12, &two));
  EXPECT_TRUE(iop_vah_item_cmd(0, 13, eight));
  EXPECT_FALSE(iop_vah_item_cmd(0, 9, &two));
  EXPECT_FALSE(iop_vah_item_cmd(0, 0, &two)) << "a read-only item has no command";
  std::vector<std::vector<uint32_t>> c = cmds();
  // Twelve selector commands and two with data. The two refused calls sent nothing.
  ASSERT_EQ(c.size(), 14u);
  // Unit 1's commands go in packet 123 and carry no data, so their length is the bare 4-byte
  // header.
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(c[i], (std::vector<uint32_t>{123, modes[i].cmd, 0, 4})) << i;
  EXPECT_EQ(c[12], (std::vector<uint32_t>{121, 13, 2, 6}));
  // Unit 0's commands go in packet 121. Item 13 takes 8 bytes of data, which makes 12 with the
  // header.
  EXPECT_EQ(c[13], (std::vector<uint32_t>{121, 14, 8, 12}));
}

TEST_F(VahIntf, RegionItemStoreNeedsTheRegion) {
  uint8_t data[44];
  memset(data, 0xA5, sizeof data);
  // Without the region the store is refused before anything is sent; the same call succeeds once
  // the region is built.
  EXPECT_FALSE(iop_vah_set_rgn_item(1, 16, data, 1));
  EXPECT_TRUE(to_b().empty());
  kf::iop_build_region(IOP_VAH_INTF_PATH, IOP_VAH_INTF_SIZE);
  EXPECT_TRUE(iop_vah_set_rgn_item(1, 16, data, 1));
  std::vector<kf::sent> b = to_b();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].op(), 0x8008);
  // 8 header bytes and 44 data bytes put the last argument at offset 52, in a message of 56 bytes.
  ASSERT_EQ(b[0].data.size(), 56u);
  EXPECT_EQ(b[0].data[4], 1);
  EXPECT_EQ(b[0].data[5], 16);
  EXPECT_EQ(b[0].data[8 + 43], 0xA5);
  EXPECT_EQ(b[0].data[52], 1);
}

// ---- data-bus configuration file ----

class HsdbCnfgFile : public ClientsTest {
 protected:
  // The stream is a temporary, so the file is closed and its text written out before the next
  // statement reads it. Each call replaces the previous contents.
  static void write(const char* text) { std::ofstream(kf::host_path("/bus.ini")) << text; }
};

TEST_F(HsdbCnfgFile, MasksFromTheSystemSection) {
  // Three different starting values show which words a read changes: only the included mask
  // becomes 256.
  iop_hsdb_cnfg_rec rec{11, 22, 33};
  write("[SYSTEM]\nlrus_include=256\n");
  EXPECT_TRUE(iop_hsdb_cnfg_ini_read("/bus.ini", 1, &rec, sizeof rec));
  EXPECT_EQ(rec.excluded, 11u);
  EXPECT_EQ(rec.included, 256u);
  EXPECT_EQ(rec.present, 33u) << "a file without lrus_present keeps the word";

  // The negative number makes the whole read fail although the other entry is valid.
  write("[SYSTEM]\nlrus_exclude=-5\nlrus_include=1\n");
  EXPECT_FALSE(iop_hsdb_cnfg_ini_read("/bus.ini", 1, &rec, sizeof rec));
  // The key is looked for in [SYSTEM] only, so the same key under another section counts as
  // absent.
  write("[OTHER]\nlrus_include=1\n");
  EXPECT_FALSE(iop_hsdb_cnfg_ini_read("/bus.ini", 1, &rec, sizeof rec));

  // Taken after the failures above, so that only the two calls with a bad argument are counted. A
  // 0 as second argument and a size of 8 each give one report.
  size_t before = logged().size();
  EXPECT_FALSE(iop_hsdb_cnfg_ini_read("/bus.ini", 0, &rec, sizeof rec));
  EXPECT_FALSE(iop_hsdb_cnfg_ini_read("/bus.ini", 1, &rec, 8));
  ASSERT_EQ(logged().size(), before + 2);
  EXPECT_EQ(logged().back(), "iop_hsdb_cnfg_ini_fi 230") << "the stem as the report record holds it";
}

// ---- configuration-interface region and the integrated unit's record ----

TEST_F(ClientsTest, ConfigurationInterfaceMaskAndUnitRecordRows) {
  EXPECT_FALSE(iohub_cnfg_intf_is_attached());
  // Without the region the mask has all bits set.
  EXPECT_EQ(iohub_cnfg_intf_get_mask(), 0xFFFFFFFFu);
  uint8_t* r = kf::iop_build_region(IOHUB_CNFG_INTF_PATH, IOHUB_CNFG_INTF_SIZE);
  kf::put_u32(r, 0, 0x00C0FFEEu);
  EXPECT_TRUE(iohub_cnfg_intf_is_attached());
  EXPECT_EQ(iohub_cnfg_intf_get_mask(), 0x00C0FFEEu);
  iohub_cnfg_intf_reset_mapping();

  EXPECT_FALSE(iohub_cnfg_is_unit_in_rec(0, 41)) << "no stored record";
  // The filler 0xEE matches none of the numbers searched for, so a hit can only come from the two
  // bytes placed below. Rows are 8 bytes long from offset 32, which puts 41 at 32 + 32 + 1 = 65.
  kf::bytes rec(2428, 0xEE);
  rec[32 + 8 * 4 + 1] = 41;   // second byte of the fifth row
  rec[32 + 8 * 4 + 2] = 42;   // beyond the two bytes searched
  kf::reg_set(6118, rec);
  EXPECT_TRUE(iohub_cnfg_is_unit_in_rec(0, 41));
  EXPECT_FALSE(iohub_cnfg_is_unit_in_rec(0, 42));
  // The row that matches for first argument 0 does not match for 1 or 2.
  EXPECT_FALSE(iohub_cnfg_is_unit_in_rec(1, 41));
  EXPECT_FALSE(iohub_cnfg_is_unit_in_rec(2, 41));
}

}  // namespace
