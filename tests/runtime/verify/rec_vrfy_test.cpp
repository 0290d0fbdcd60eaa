// The record range validators of the display, system, registry-tag, product, hardware and other
// modules' types: repairs one field a call in check order, defaults that lie outside their own
// limits, arrays element by element, bytes that no field covers; every value also at an odd
// address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "utl.h"

namespace {

using Vrfy = int32_t (*)(void*, int32_t);

template <typename T>
std::vector<uint8_t> bytes_of(T v) {
  std::vector<uint8_t> b(sizeof v);
  memcpy(b.data(), &v, sizeof v);
  return b;
}

// Joins the parts in order with no padding, so a record's layout follows from the widths of its
// parts: three floats make the 12 bytes of a vf3.
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One verify call: its input bytes, mode, result and the bytes after it.
struct Step {
  const char* what;
  Vrfy vrfy;
  std::vector<uint8_t> in;
  // Modes and results have the same meaning as in the interface type tests: 0 reports, 1 repairs,
  // 2 resets, and anything written gives 1.
  int32_t mode;
  int32_t result;
  std::vector<uint8_t> out;
};

const float kNan = std::numeric_limits<float>::quiet_NaN();

// Month at 0, day at 1, year at 2 in machine order: date(13, 0, 1989) is 0D 00 C5 07 on a
// little-endian machine.
std::vector<uint8_t> date(uint8_t month, uint8_t day, uint16_t year) { return cat({{month, day}, bytes_of(year)}); }

// The date rows form a chain in which each output is the next input: 13/0/1989 gets day 1, then
// month 1, then year 1990, and a fourth call finds nothing to do. The day is checked before the
// month although it is stored after it. Fields are judged singly, so 31 February passes.
std::vector<Step> steps() {
  std::vector<uint8_t> pfd(25, 0);
  pfd[13] = 15;  // the range index's default; bytes 15, 16 and 18 are not checked
  std::vector<uint8_t> pfd_loose = pfd;
  // The row expects 0 and the same bytes back, so a check added on any of these three bytes would
  // show up here.
  pfd_loose[15] = pfd_loose[16] = pfd_loose[18] = 0xEE;
  std::vector<uint8_t> part(16, 'P');
  // A default need not pass its own check: the ra min reset writes 9.9e24, which mode 0 then
  // refuses with -2. The posn rows enclose a very narrow gap, as 3.1415926535899 exceeds M_PI by
  // only about 1e-13 yet is refused while M_PI passes.
  return {
      {"date day 0 first", date_type_vrfy, date(13, 0, 1989), 0, -1, date(13, 0, 1989)},
      {"date day repaired", date_type_vrfy, date(13, 0, 1989), 1, 1, date(13, 1, 1989)},
      {"date month next", date_type_vrfy, date(13, 1, 1989), 1, 1, date(1, 1, 1989)},
      {"date year next", date_type_vrfy, date(1, 1, 1989), 1, 1, date(1, 1, 1990)},
      {"date then valid", date_type_vrfy, date(1, 1, 1990), 1, 0, date(1, 1, 1990)},
      {"date 31 February, 65535", date_type_vrfy, date(2, 31, 65535), 0, 0, date(2, 31, 65535)},
      {"ra min reset to the marker", reg_tag_ra_min_type_vrfy, bytes_of(100.0f), 2, 1, bytes_of(9.9e24f)},
      {"ra min marker is above", reg_tag_ra_min_type_vrfy, bytes_of(9.9e24f), 0, -2, bytes_of(9.9e24f)},
      {"vf3 NaN second", vf3_vrfy, cat({bytes_of(1.0f), bytes_of(kNan), bytes_of(2.0f)}), 0, -3,
       cat({bytes_of(1.0f), bytes_of(kNan), bytes_of(2.0f)})},
      {"vf3 NaN repaired to 0", vf3_vrfy, cat({bytes_of(1.0f), bytes_of(kNan), bytes_of(2.0f)}), 1, 1,
       cat({bytes_of(1.0f), bytes_of(0.0f), bytes_of(2.0f)})},
      {"pfd unchecked bytes", cdp_pfd_cnfg_type_vrfy, pfd_loose, 0, 0, pfd_loose},
      {"baro save 101325", cdp_baro_save_type_vrfy, bytes_of(101325.0f), 0, 0, bytes_of(101325.0f)},
      {"baro save 74449.99", cdp_baro_save_type_vrfy, bytes_of(74449.99f), 0, -1, bytes_of(74449.99f)},
      {"baro save reset", cdp_baro_save_type_vrfy, bytes_of(80000.0f), 2, 1, bytes_of(101325.0f)},
      {"layer -5", mpm_qd_lyr_t8_vrfy, {0xFB}, 0, -1, {0xFB}},
      {"flight phase 18", fcs_pft_state_t8_vrfy, {18}, 1, 1, {17}},
      {"part number without NUL", tkr_sw_part_nmbr_type_vrfy, part, 0, -4, part},
      {"part number cleared", tkr_sw_part_nmbr_type_vrfy, part, 1, 1, std::vector<uint8_t>(16, 0)},
      {"mode 3", cdp_baro_save_type_vrfy, bytes_of(1.0f), 3, -4, bytes_of(1.0f)},
      {"address 0xC0FFFF", sys_addr_t32_vrfy, bytes_of<uint32_t>(0xC0FFFF), 0, 0, bytes_of<uint32_t>(0xC0FFFF)},
      {"address above", sys_addr_t32_vrfy, bytes_of<uint32_t>(0xC10000), 0, -2, bytes_of<uint32_t>(0xC10000)},
      {"posn pi passes", posn_type_vrfy, cat({bytes_of(M_PI), bytes_of(0.0)}), 0, 0, cat({bytes_of(M_PI), bytes_of(0.0)})},
      {"posn limit is the 14-digit constant", posn_type_vrfy, cat({bytes_of(3.1415926535899), bytes_of(0.0)}), 0, -2,
       cat({bytes_of(3.1415926535899), bytes_of(0.0)})},
      {"fail list element 59", reg_tag_sim_fail_list_vrfy, [] {
         // 59 good elements come first, so the repair is reached only if the loop runs to the very
         // end.
         std::vector<uint8_t> v(60, 1);
         v[59] = 2;
         return v;
       }(), 1, 1, std::vector<uint8_t>(60, 1) /* 59 repaired to 0 below */},
  };
}

TEST(RecVrfy, StepsGiveTheirResultsAndBytesAtEveryAlignment) {
  // The step is copied, not bound by reference, because its expected bytes may be changed below.
  for (Step s : steps()) {
    // The row is found by its text, so renaming it there without renaming it here leaves a wrong
    // expectation of 1.
    if (std::string(s.what) == "fail list element 59") s.out[59] = 0;
    for (size_t shift : {0u, 1u}) {
      SCOPED_TRACE(std::string(s.what) + (shift ? " (odd address)" : ""));
      // One spare byte lets the value start at index 1. The vector's storage is aligned, so that
      // address is odd.
      std::vector<uint8_t> buf(s.in.size() + 1, 0);
      memcpy(buf.data() + shift, s.in.data(), s.in.size());
      EXPECT_EQ(s.vrfy(buf.data() + shift, s.mode), s.result);
      EXPECT_EQ(std::vector<uint8_t>(buf.begin() + shift, buf.begin() + shift + s.out.size()), s.out);
    }
  }
}

// Mode 2 gives every record its defaults; those pass, but for the types whose default is the
// invalid marker.
TEST(RecVrfy, DefaultsOfTheRecords) {
  std::vector<uint8_t> ftr(sys_ftr_set_type_size, 0xA5);
  EXPECT_EQ(sys_ftr_set_type_vrfy(ftr.data(), 2), 1);
  // The check passes even though the float at 84 is 1e25, so that field's range admits the marker
  // as a value.
  EXPECT_EQ(sys_ftr_set_type_chk(ftr.data()), 0);
  float at36, at84;
  memcpy(&at36, ftr.data() + 36, 4);
  memcpy(&at84, ftr.data() + 84, 4);
  EXPECT_EQ(at36, 60.960743f);
  EXPECT_EQ(at84, 1e25f);
  EXPECT_EQ(ftr[110], 1);  // the audio message source
  // Mode 2 writes field by field and not over the whole record, so bytes between fields keep what
  // the caller had there.
  EXPECT_EQ(ftr[24], 0xA5);  // not a field
  // The buffer is exactly the stated size, and its all-ones floats are NaN, so the three values
  // read below must come from the call.
  std::vector<uint8_t> waas(13, 0xFF);
  EXPECT_EQ(sim_waas_integ_data_type_vrfy(waas.data() + 0, 2), 1);
  float w0, w4, w8;
  memcpy(&w0, waas.data(), 4), memcpy(&w4, waas.data() + 4, 4), memcpy(&w8, waas.data() + 8, 4);
  EXPECT_EQ(w0, 15.0f);
  EXPECT_EQ(w4, 8.0f);
  EXPECT_EQ(w8, 10.0f);
  // Four 0x7F bytes read as a float are about 3.4e38, large but finite, which fits the expected -2
  // where a NaN fill would give -3.
  std::vector<uint8_t> dtm(adb_dtm_data_type_size, 0x7F);
  EXPECT_EQ(adb_dtm_data_type_chk(dtm.data()), -2);
  EXPECT_EQ(adb_dtm_data_type_vrfy(dtm.data(), 2), 1);
  EXPECT_EQ(adb_dtm_data_type_chk(dtm.data()), 0);
  // Byte 0 survives the reset, so it belongs to no field.
  EXPECT_EQ(dtm[0], 0x7F);
}

// The size each reads: the end of its last checked field.
TEST(RecVrfy, SizesAreTheEndOfTheLastCheckedField) {
  EXPECT_EQ(cdp_pfd_cnfg_type_size, 25u);
  EXPECT_EQ(sys_ftr_set_type_size, 162u);
  // Nine whole strides of 16 follow the first 8 bytes, and the tenth counts only to its fifteenth
  // byte: 8 + 144 + 15 = 167.
  EXPECT_EQ(sys_init_fuel_tick_type_size, 8u + 9u * 16u + 15u);
  EXPECT_EQ(sys_direct_hsdb_lrus_size, 128u);
  EXPECT_EQ(sim_waas_integ_data_type_size, 13u);
  EXPECT_EQ(adb_dtm_data_type_size, 82u);
  EXPECT_EQ(tkr_prod_rqst_type_size, 24u);
  EXPECT_EQ(iop_gps_state_data_type_size, 156u);
  EXPECT_EQ(iop_manifest_type_size, 24u + 30u * 24u);
}

}  // namespace
