/*
 * Runs record checkers that share one signature, a record pointer and a mode, over raw byte
 * buffers and pins what they answer and what they write. Mode 0 reports, mode 1 repairs the first
 * bad field and stops, and mode 2 writes the defaults whatever the record held. The first tests
 * walk tables of checkers, filling a buffer with garbage or one chosen value and calling the modes
 * in turn. The later ones build single records by hand and follow several bad fields through
 * successive repairs. Many fields are named by byte offset, so a change of record layout has to be
 * carried into the tables.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "reg_vrfy.h"

namespace {

// Here size is the number of bytes the checker may write, not the padded size of the record:
// sim_waas_integ has three floats and one byte, 3 * 4 + 1 = 13, while its struct takes 16.
struct Vrfy {
  const char* name;
  utl_chk_fn fn;
  uint32_t size;
};

// A size that is too large would hide a stray write, and one that is too small would make the test
// of the trailing bytes fail on a field that belongs to the record.
const Vrfy VALIDATORS[] = {
    {"adb_dtm_data", reg_vrfy_adb_dtm_data, 82},
    {"eis_pg_mode", reg_vrfy_eis_pg_mode, 1},
    {"units", reg_vrfy_units, 1},
    {"baro_alrt_alt", reg_vrfy_baro_alrt_alt, 4},
    {"baro_min", reg_vrfy_baro_min, 4},
    {"dest_elevation", reg_vrfy_dest_elevation, 4},
    {"baro_save", reg_vrfy_baro_save, 4},
    {"mfd_cnfg_fld", reg_vrfy_mfd_cnfg_fld, 1},
    {"actv_freq_com", reg_vrfy_actv_freq_com, 4},
    {"stby_freq_com", reg_vrfy_stby_freq_com, 4},
    {"actv_freq_nav", reg_vrfy_actv_freq_nav, 4},
    {"stby_freq_nav", reg_vrfy_stby_freq_nav, 4},
    {"time_dspl", reg_vrfy_time_dspl, 1},
    {"time_frmt", reg_vrfy_time_frmt, 1},
    {"time_ofst", reg_vrfy_time_ofst, 4},
    {"wght_plan_cargo", reg_vrfy_wght_plan_cargo, 4},
    {"wght_plan_fuel_cnfrmd", reg_vrfy_wght_plan_fuel_cnfrmd, 1},
    {"wght_plan_num_pass", reg_vrfy_wght_plan_num_pass, 4},
    {"trip_fuel_used", reg_vrfy_trip_fuel_used, 4},
    {"sim_tow", reg_vrfy_sim_tow, 8},
    {"sim_trk_man_mode", reg_vrfy_sim_trk_man_mode, 1},
    {"sim_waas_integ", reg_vrfy_sim_waas_integ, 13},
    {"bklt", reg_vrfy_bklt, 7},
    {"tick_int_gauge", reg_vrfy_tick_int_gauge, 8},
    {"init_fuel_ticks", reg_vrfy_init_fuel_ticks, 168},
    {"cdp_cnfg", reg_vrfy_cdp_cnfg, 25},
    {"sys_af_ftr_tbl", reg_vrfy_sys_af_ftr_tbl, 162},
    {"u8_0_6", reg_chk_u8_0_6, 1},
    {"u8_0_1", reg_chk_u8_0_1, 1},
    {"u8_0_5", reg_chk_u8_0_5, 1},
    {"u8_0_1_on", reg_chk_u8_0_1_on, 1},
    {"u8_0_19", reg_chk_u8_0_19, 1},
    {"u8_0_14", reg_chk_u8_0_14, 1},
    {"u8_0_4", reg_chk_u8_0_4, 1},
    {"u16_0_10000", reg_chk_u16_0_10000, 2},
    {"sph_def", reg_chk_sph_def, 20},
};

// Copying with memcpy lets the tests read a field at any offset, odd addresses included, where a
// cast pointer would break the alignment and aliasing rules.
template <typename T>
T get(const uint8_t* p, size_t off) {
  T v;
  memcpy(&v, p + off, sizeof v);
  return v;
}
// The width written follows from the type of v, so the argument's type matters: 1e25f writes four
// bytes, whereas 1e25 would write eight and run over the next field.
template <typename T>
void put(uint8_t* p, size_t off, T v) {
  memcpy(p + off, &v, sizeof v);
}

// 0x7F in every byte is bad for every field kind: above every bound (floats and doubles too),
// and no text terminator. Set from it, every record passes its own check; a wrong mode and the
// bytes beyond the record are left alone. The records lie at an odd address.
TEST(RegVrfy, DefaultsSetFromGarbagePassTheirCheck) {
  for (const Vrfy& v : VALIDATORS) {
    SCOPED_TRACE(v.name);
    // The longest record, 168 bytes, starts at buf + 1 and ends at index 168, which leaves 31
    // bytes behind it to show a write past the end.
    uint8_t buf[200];
    memset(buf, 0x7F, sizeof buf);
    for (int32_t mode : {-1, 3, 7}) EXPECT_EQ(v.fn(buf + 1, mode), UTL_VERIFY_BAD_MODE);
    for (uint8_t b : buf) ASSERT_EQ(b, 0x7F);
    // The exact code depends on which kind of field a record checks first (a text gives another
    // answer than a number), so only a nonzero answer is common to the whole table.
    EXPECT_NE(v.fn(buf + 1, 0), 0);
    EXPECT_EQ(v.fn(buf + 1, 2), UTL_VERIFY_FIXED);
    EXPECT_EQ(v.fn(buf + 1, 0), 0);
    // On a good record mode 1 answers 0, not UTL_VERIFY_FIXED; repair_order relies on this to know
    // when it is done.
    EXPECT_EQ(v.fn(buf + 1, 1), 0);
    EXPECT_EQ(buf[0], 0x7F);
    // For bklt, with size 7, the record covers indexes 1 to 7 and the scan starts at 8.
    for (size_t i = 1 + v.size; i < sizeof buf; i++) ASSERT_EQ(buf[i], 0x7F) << "byte " << i;
  }
}

// Repeated repairs of an all-bad record fix one field each, in the record's check order.
std::vector<uint32_t> repair_order(utl_chk_fn fn, uint32_t size) {
  std::vector<uint8_t> rec(size, 0x7F);
  std::vector<uint32_t> order;
  // There can be at most one repair per byte, plus the last call that answers 0, so size + 1
  // rounds are enough. The bound also ends the loop if a checker keeps answering that it fixed
  // something.
  for (uint32_t step = 0; step <= size; step++) {
    std::vector<uint8_t> before = rec;
    int32_t r = fn(rec.data(), 1);
    if (r == 0) break;
    EXPECT_EQ(r, 1);
    // The copy taken before the repair must fail in mode 0 as well, so both modes agree on what is
    // bad.
    EXPECT_NE(fn(before.data(), 0), 0);
    // The first changed byte is taken as the offset of the repaired field. This holds only while
    // the first byte of a default differs from 0x7F. If nothing changed, first ends at size, which
    // matches no expected offset.
    uint32_t first = 0;
    while (first < size && rec[first] == before[first]) first++;
    order.push_back(first);
  }
  return order;
}

// The order can be seen by callers: it decides which field mode 1 repairs and, when several are
// bad, whose error code mode 0 gives.
TEST(RegVrfy, RepairsOneFieldAtATimeInCheckOrder) {
  struct Row {
    const char* name;
    utl_chk_fn fn;
    uint32_t size;
    std::vector<uint32_t> order;
  };
  std::vector<uint32_t> fuel;
  // Ten entries of 16 bytes start at offset 8, and each is checked from its end: the text at e +
  // 8, then the values at e + 4 and e. The first gives 16, 12, 8 and the last 160, 156, 152; the
  // two leading fields of the record follow, again backwards.
  for (uint32_t e = 8; e <= 152; e += 16) fuel.insert(fuel.end(), {e + 8, e + 4, e});
  fuel.insert(fuel.end(), {4, 0});
  // Sizes here include the tail padding, such as 84 for adb_dtm_data. In that row 52 down to 36 is
  // the 20-byte part that reg_chk_sph_def checks, last value first, between the record's own
  // fields at 32 and 81.
  const Row rows[] = {
      {"adb_dtm_data", reg_vrfy_adb_dtm_data, 84, {24, 28, 32, 52, 48, 44, 40, 36, 81}},
      {"sim_waas_integ", reg_vrfy_sim_waas_integ, 16, {0, 4, 12, 8}},
      {"bklt", reg_vrfy_bklt, 8, {0, 2, 4, 6}},
      {"tick_int_gauge", reg_vrfy_tick_int_gauge, 8, {4, 0}},
      {"init_fuel_ticks", reg_vrfy_init_fuel_ticks, 168, fuel},
      {"cdp_cnfg", reg_vrfy_cdp_cnfg, 28, {19, 20, 12, 21, 22, 17, 9, 0, 1, 2, 13, 11, 4, 3, 14, 5, 7, 24, 6, 8, 23, 10}},
      {"sys_af_ftr_tbl",
       reg_vrfy_sys_af_ftr_tbl,
       164,
       {88,  18,  40,  80,  36,  31,  32,  104, 0,   26,  110, 114, 48,  7,   112, 47,  3,   4,   5,   6,   106, 41,
        100, 84,  49,  153, 155, 147, 118, 156, 22,  21,  8,   150, 108, 159, 29,  28,  30,  113, 27,  109, 149, 9,
        10,  11,  13,  12,  92,  89,  117, 151, 148, 136, 132, 160, 120, 124, 128, 111, 14,  15,  16,  17,  25,  158,
        154, 161, 116, 115, 1,   141, 107, 140, 2,   142, 157, 45,  81,  23,  20,  152, 19,  46,  105}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(repair_order(r.fn, r.size), r.order);
  }
  // Guards the long list against a lost or doubled entry. Index 6 is the position of
  // sys_af_ftr_tbl, so it has to change if a row is put in before it.
  EXPECT_EQ(std::size(rows[6].order), 85u);
}

// The defaults that mode 2 leaves, field by field; unchecked bytes keep what they held.
TEST(RegVrfy, DefaultValues) {
  enum Kind { U8, U16, S32, U32, F32, F64 };
  struct Field {
    uint32_t off;
    Kind kind;
    // A double holds every 32-bit integer and every float exactly, so one column serves all kinds
    // without rounding.
    double value;
  };
  struct Row {
    const char* name;
    utl_chk_fn fn;
    std::vector<Field> fields;
    // Some of these lie inside the record, like the spare bytes 3 and 7 of bklt; others are the
    // first byte behind it, like 4 for a four-byte value.
    std::vector<uint32_t> untouched;
  };
  const Row rows[] = {
      {"sim_waas_integ", reg_vrfy_sim_waas_integ, {{0, F32, 15}, {4, F32, 8}, {8, F32, 10}, {12, U8, 0}}, {13, 14, 15}},
      {"adb_dtm_data", reg_vrfy_adb_dtm_data, {{24, F32, 0}, {52, F32, 0}, {81, U8, 0}}, {0, 23, 56, 80, 82}},
      {"bklt", reg_vrfy_bklt, {{0, U16, 5000}, {2, U8, 0}, {4, U16, 5000}, {6, U8, 0}}, {3, 7}},
      {"init_fuel_ticks",
       reg_vrfy_init_fuel_ticks,
       {{0, U8, 0}, {4, F32, 0}, {8, F32, 0}, {12, F32, 0}, {16, U8, 0}, {22, U8, 0}, {152, F32, 0}, {166, U8, 0}},
       {1, 2, 3, 23, 167}},
      {"cdp_cnfg", reg_vrfy_cdp_cnfg, {{13, U8, 15}, {12, U8, 0}, {19, U8, 0}, {0, U8, 0}}, {15, 16, 18, 25}},
      {"sys_af_ftr_tbl",
       reg_vrfy_sys_af_ftr_tbl,
       {{0, U8, 1},       {2, U8, 14},      {3, U8, 31},    {31, U8, 1},   {36, F32, 60.960743f}, {32, F32, 304.8037f},
        {84, F32, 1e25f}, {110, U8, 1},     {112, U8, 2},   {117, U8, 1},  {136, F32, 400},      {132, F32, 200},
        {120, F32, 48},   {124, F32, 60},   {128, F32, 40}, {92, F32, 0},  {81, U8, 1},          {105, U8, 1},
        {88, U8, 0}},
       {24, 42, 44, 50, 96, 162}},
      {"units", reg_vrfy_units, {{0, U8, 31}}, {1}},
      {"time_frmt", reg_vrfy_time_frmt, {{0, U8, 1}}, {1}},
      {"sim_trk_man_mode", reg_vrfy_sim_trk_man_mode, {{0, U8, 2}}, {1}},
      {"baro_alrt_alt", reg_vrfy_baro_alrt_alt, {{0, F32, 5486.4f}}, {4}},
      {"baro_min", reg_vrfy_baro_min, {{0, F32, 9.9e24f}}, {4}},
      {"dest_elevation", reg_vrfy_dest_elevation, {{0, F32, 9.9e24f}}, {4}},
      {"baro_save", reg_vrfy_baro_save, {{0, F32, 101325}}, {4}},
      {"trip_fuel_used", reg_vrfy_trip_fuel_used, {{0, F32, 9.9e24f}}, {4}},
      {"actv_freq_com", reg_vrfy_actv_freq_com, {{0, U32, 136975}}, {4}},
      {"stby_freq_com", reg_vrfy_stby_freq_com, {{0, U32, 118000}}, {4}},
      {"actv_freq_nav", reg_vrfy_actv_freq_nav, {{0, U32, 117950}}, {4}},
      {"stby_freq_nav", reg_vrfy_stby_freq_nav, {{0, U32, 108000}}, {4}},
      {"time_ofst", reg_vrfy_time_ofst, {{0, S32, 0}}, {4}},
      {"sim_tow", reg_vrfy_sim_tow, {{0, F64, 0}}, {8}},
      {"u8_0_19", reg_chk_u8_0_19, {{0, U8, 14}}, {1}},
      {"u8_0_1_on", reg_chk_u8_0_1_on, {{0, U8, 1}}, {1}},
      {"u16_0_10000", reg_chk_u16_0_10000, {{0, U16, 5000}}, {2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    uint8_t buf[200];
    // With 0xFF everywhere some fields start out good: time_ofst reads as -1, inside its range of
    // -86400 to 86400. Mode 2 must still replace it with 0, which a mere repair of bad fields
    // would not do.
    memset(buf, 0xFF, sizeof buf);
    EXPECT_EQ(r.fn(buf, 2), UTL_VERIFY_FIXED);
    for (const Field& f : r.fields) {
      SCOPED_TRACE(f.off);
      switch (f.kind) {
        case U8: EXPECT_EQ(buf[f.off], f.value); break;
        case U16: EXPECT_EQ(get<uint16_t>(buf, f.off), f.value); break;
        case S32: EXPECT_EQ(get<int32_t>(buf, f.off), f.value); break;
        case U32: EXPECT_EQ(get<uint32_t>(buf, f.off), f.value); break;
        case F32: EXPECT_EQ(get<float>(buf, f.off), static_cast<float>(f.value)); break;
        case F64: EXPECT_EQ(get<double>(buf, f.off), f.value); break;
      }
    }
    for (uint32_t off : r.untouched) EXPECT_EQ(buf[off], 0xFF) << "byte " << off;
  }
}

// Good, low, high and bad values of the one-field records: bounds are inclusive; below gives
// -1, above -2, not a number -3; a repair writes the default.
TEST(RegVrfy, BoundsOfOneFieldRecords) {
  enum Kind { U8, FLAG, S32, U32, F32, F64 };
  const double NA = std::numeric_limits<double>::quiet_NaN();   // no such value for the kind
  struct Row {
    const char* name;
    utl_chk_fn fn;
    Kind kind;
    // For byte kinds below is NA, as an unsigned byte cannot hold anything under 0; the loop then
    // leaves that case out.
    double lo, hi, below, above, dflt;
  };
  // The outer values must stay distinct after rounding to float. Near 110075 floats are 1/128
  // apart, so 110075.01f is a different number from the bound. In stby_freq_com, 0xFFFFFFFF must
  // answer above; compared as a signed number it would be -1 and answer below.
  const Row rows[] = {
      {"eis_pg_mode", reg_vrfy_eis_pg_mode, U8, 0, 4, NA, 5, 0},
      {"units", reg_vrfy_units, U8, 0, 47, NA, 48, 31},
      {"mfd_cnfg_fld", reg_vrfy_mfd_cnfg_fld, U8, 0, 15, NA, 16, 0},
      {"time_dspl", reg_vrfy_time_dspl, U8, 0, 2, NA, 3, 0},
      {"time_frmt", reg_vrfy_time_frmt, U8, 0, 2, NA, 3, 1},
      {"sim_trk_man_mode", reg_vrfy_sim_trk_man_mode, U8, 0, 2, NA, 255, 2},
      {"u8_0_6", reg_chk_u8_0_6, U8, 0, 6, NA, 7, 0},
      {"u8_0_14", reg_chk_u8_0_14, U8, 0, 14, NA, 15, 0},
      {"u8_0_19", reg_chk_u8_0_19, U8, 0, 19, NA, 20, 14},
      {"wght_plan_fuel_cnfrmd", reg_vrfy_wght_plan_fuel_cnfrmd, FLAG, 0, 1, NA, 2, 0},
      {"time_ofst", reg_vrfy_time_ofst, S32, -86400, 86400, -86401, 86401, 0},
      {"wght_plan_num_pass", reg_vrfy_wght_plan_num_pass, S32, 0, 9, -1, 10, 0},
      {"actv_freq_com", reg_vrfy_actv_freq_com, U32, 118000, 136990, 117999, 137000, 136975},
      {"stby_freq_com", reg_vrfy_stby_freq_com, U32, 118000, 136990, 0, 0xFFFFFFFFu, 118000},
      {"actv_freq_nav", reg_vrfy_actv_freq_nav, U32, 108000, 117950, 107999, 117951, 117950},
      {"stby_freq_nav", reg_vrfy_stby_freq_nav, U32, 108000, 117950, 107999, 117951, 108000},
      {"baro_alrt_alt", reg_vrfy_baro_alrt_alt, F32, -609.6074f, 30474.275f, -609.7f, 30474.3f, 5486.4f},
      {"baro_min", reg_vrfy_baro_min, F32, -1000, 9.9e24f, -1000.001f, 1e25f, 9.9e24f},
      {"dest_elevation", reg_vrfy_dest_elevation, F32, -305.10852f, 9.9e24f, -305.2f, 1e25f, 9.9e24f},
      {"baro_save", reg_vrfy_baro_save, F32, 74450, 110075, 74449.99f, 110075.01f, 101325},
      {"wght_plan_cargo", reg_vrfy_wght_plan_cargo, F32, 0, 99999000, -0.001f, 1e8f, 0},
      {"trip_fuel_used", reg_vrfy_trip_fuel_used, F32, 0, 9.9e24f, -1, 1e25f, 9.9e24f},
      {"sim_tow", reg_vrfy_sim_tow, F64, 0, 1e25, -1e-9, 1.000001e25, 0},
  };
  // Only as many bytes as the kind is wide are written, and through put, since p may be odd.
  auto store = [](uint8_t* p, Kind k, double v) {
    switch (k) {
      case U8:
      case FLAG: p[0] = static_cast<uint8_t>(v); break;
      case S32: put(p, 0, static_cast<int32_t>(v)); break;
      case U32: put(p, 0, static_cast<uint32_t>(v)); break;
      case F32: put(p, 0, static_cast<float>(v)); break;
      case F64: put(p, 0, v); break;
    }
  };
  auto load = [](const uint8_t* p, Kind k) -> double {
    switch (k) {
      case U8:
      case FLAG: return p[0];
      case S32: return get<int32_t>(p, 0);
      case U32: return get<uint32_t>(p, 0);
      case F32: return get<float>(p, 0);
      case F64: return get<double>(p, 0);
    }
    return 0;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Sixteen bytes leave room for an eight-byte double at raw + 1.
    alignas(8) uint8_t raw[16] = {};
    for (uint8_t* p : {raw, raw + 1}) {   // aligned and unaligned
      SCOPED_TRACE(p == raw ? "aligned" : "unaligned");
      store(p, r.kind, r.lo);
      EXPECT_EQ(r.fn(p, 0), 0);
      EXPECT_EQ(r.fn(p, 1), 0);
      store(p, r.kind, r.hi);
      EXPECT_EQ(r.fn(p, 0), 0);
      struct Bad {
        double v;
        int32_t answer;
      };
      std::vector<Bad> bad = {{r.above, UTL_VERIFY_ABOVE}};
      if (!std::isnan(r.below)) bad.push_back({r.below, UTL_VERIFY_BELOW});
      // Infinities must answer not finite rather than above or below, so the checker has to test
      // for them before it compares with the bounds.
      if (r.kind == F32 || r.kind == F64) {
        bad.push_back({std::numeric_limits<double>::infinity(), UTL_VERIFY_NOT_FINITE});
        bad.push_back({-std::numeric_limits<double>::infinity(), UTL_VERIFY_NOT_FINITE});
        bad.push_back({NA, UTL_VERIFY_NOT_FINITE});
      }
      for (const Bad& b : bad) {
        SCOPED_TRACE(b.v);
        store(p, r.kind, b.v);
        EXPECT_EQ(r.fn(p, 0), b.answer);
        EXPECT_EQ(r.fn(p, 1), UTL_VERIFY_FIXED);
        EXPECT_EQ(load(p, r.kind), r.kind == F32 ? static_cast<float>(r.dflt) : r.dflt);
        // The default must itself pass, or a record would be repaired again on each start of the
        // check.
        EXPECT_EQ(r.fn(p, 0), 0);
      }
    }
  }
}

TEST(RegVrfy, WaasIntegSetToDefaultsWhateverItHeld) {
  reg_sim_waas_integ_type w{};
  for (float v : {0.0f, -9999.999f, 100000.0f}) {
    // All three values lie within the limits and mode 0 accepts them, so the defaults that follow
    // come from mode 2 alone and not from a repair.
    w = {v, v, v, 1, {}};
    EXPECT_EQ(reg_vrfy_sim_waas_integ(&w, 0), 0);
    EXPECT_EQ(reg_vrfy_sim_waas_integ(&w, 2), UTL_VERIFY_FIXED);
    EXPECT_EQ(w.hpl, 15.0f);
    EXPECT_EQ(w.vpl, 8.0f);
    EXPECT_EQ(w.hfom, 10.0f);
    EXPECT_EQ(w.active, 0);
  }
  // The loop left w holding the defaults, so hpl is the one bad field here; it is put back to 15
  // before hfom is tried, or its answer would come first.
  w.hpl = -10000.0f;
  EXPECT_EQ(reg_vrfy_sim_waas_integ(&w, 0), UTL_VERIFY_BELOW);
  w.hpl = 15.0f;
  w.hfom = 100001.0f;
  EXPECT_EQ(reg_vrfy_sim_waas_integ(&w, 0), UTL_VERIFY_ABOVE);
}

// A bad sub-record field answers through the record: a repair fixes it and ends the run.
TEST(RegVrfy, SubRecordsAnswerThroughTheirRecord) {
  // Three fields are bad: 28, 40 inside the part at 36, and 81. The check order is 28, 40, 81, so
  // the answers come as below, not finite, above, with one repair between each.
  alignas(4) uint8_t adb[84] = {};
  put(adb, 40, std::numeric_limits<float>::infinity());
  put(adb, 28, -2e25f);
  adb[81] = 3;
  EXPECT_EQ(reg_vrfy_adb_dtm_data(adb, 0), UTL_VERIFY_BELOW);
  EXPECT_EQ(reg_vrfy_adb_dtm_data(adb, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(get<float>(adb, 28), 0.0f);
  EXPECT_EQ(reg_vrfy_adb_dtm_data(adb, 0), UTL_VERIFY_NOT_FINITE);
  EXPECT_EQ(reg_chk_sph_def(adb + 36, 0), UTL_VERIFY_NOT_FINITE);
  EXPECT_EQ(reg_vrfy_adb_dtm_data(adb, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(adb[81], 3);
  EXPECT_EQ(reg_vrfy_adb_dtm_data(adb, 0), UTL_VERIFY_ABOVE);

  // Level 10000 is the upper bound and good, 10001 is not. Entry 1 needs two repairs, first the
  // level and then the mode, and the spare bytes may hold anything.
  reg_bklt_type b{{{10000, 1, 9}, {10001, 2, 9}}};
  EXPECT_EQ(reg_vrfy_bklt(&b, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(reg_vrfy_bklt(&b, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(b.entry[1].level, 5000);
  EXPECT_EQ(b.entry[1].mode, 2);
  EXPECT_EQ(reg_vrfy_bklt(&b, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(b.entry[1].mode, 0);
  EXPECT_EQ(b.entry[0].spare, 9);
  EXPECT_EQ(reg_vrfy_bklt(&b, 0), 0);

  reg_init_fuel_ticks_type t{};
  // Seven characters fill the label completely. The repair clears all seven, not just the last
  // one, so no part of the old text is left.
  memcpy(t.tick[3].label, "FULLxyz", 7);   // no terminator
  t.count = 11;
  EXPECT_EQ(reg_vrfy_init_fuel_ticks(&t, 0), UTL_VERIFY_NO_NUL);
  EXPECT_EQ(reg_vrfy_init_fuel_ticks(&t, 1), UTL_VERIFY_FIXED);
  for (char c : t.tick[3].label) EXPECT_EQ(c, 0);
  // The count is the last field in the check order, so its bad value 11 outlives the repair of the
  // label.
  EXPECT_EQ(t.count, 11);
  EXPECT_EQ(reg_vrfy_init_fuel_ticks(&t, 0), UTL_VERIFY_ABOVE);
  t.count = 10;
  t.tick[9].frac = 1.0f;
  t.tick[9].qty = 310000.0f;
  t.full = 310000.0f;
  // Five letters, the written zero and the literal's own zero make the seven bytes of the label.
  memcpy(t.tick[0].label, "EMPTY\0", 7);
  EXPECT_EQ(reg_vrfy_init_fuel_ticks(&t, 0), 0);
}

TEST(RegVrfy, AirframeTableRepairStopsAtFirstBadField) {
  uint8_t af[164] = {};
  // Starts from the defaults because an all-zero table is not good: the byte at 110 must be at
  // least 1.
  reg_vrfy_sys_af_ftr_tbl(af, 2);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), 0);
  // Offset 88 comes before 18 in the check order, although it lies behind it in memory, so it is
  // repaired first.
  af[88] = 6;
  af[18] = 9;
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(af[88], 0);
  EXPECT_EQ(af[18], 9);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), UTL_VERIFY_ABOVE);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(af[18], 0);
  // The byte at 110 has no good value below 1.
  af[110] = 0;
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), UTL_VERIFY_BELOW);
  af[110] = 3;
  put(af, 36, -9.9e24f);
  // The field at 84 accepts 1e25, its default, while the one at 36 already refuses -1e25.
  put(af, 84, 1e25f);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), 0);
  put(af, 36, -1e25f);
  EXPECT_EQ(reg_vrfy_sys_af_ftr_tbl(af, 0), UTL_VERIFY_BELOW);
}

TEST(RegVrfy, CdpConfigSignedByte) {
  uint8_t c[28] = {};
  c[13] = 15;
  EXPECT_EQ(reg_vrfy_cdp_cnfg(c, 0), 0);
  // Byte 12 is read as signed: -4 is stored as 252 and must pass. Read as unsigned, the -5 below,
  // stored as 251, would answer above instead of below.
  for (int8_t v : {int8_t(-4), int8_t(3)}) {
    c[12] = static_cast<uint8_t>(v);
    EXPECT_EQ(reg_vrfy_cdp_cnfg(c, 0), 0);
  }
  c[12] = static_cast<uint8_t>(int8_t(-5));
  EXPECT_EQ(reg_vrfy_cdp_cnfg(c, 0), UTL_VERIFY_BELOW);
  c[12] = 4;
  EXPECT_EQ(reg_vrfy_cdp_cnfg(c, 0), UTL_VERIFY_ABOVE);
  // Byte 12 is checked before byte 13, so one repair resets 12 and leaves the 30 as it is.
  c[13] = 30;
  EXPECT_EQ(reg_vrfy_cdp_cnfg(c, 1), UTL_VERIFY_FIXED);
  EXPECT_EQ(c[12], 0);
  EXPECT_EQ(c[13], 30);
}

}  // namespace
