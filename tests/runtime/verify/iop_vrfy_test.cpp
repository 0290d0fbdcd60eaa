// The interface type validators: results, repairs and defaults of one-field types, records and the
// hand-written ones, each value also placed at an odd address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "iop_vrfy.h"
#include "utl.h"

namespace {

using Vrfy = int32_t (*)(void*, int32_t);
using Chk = int32_t (*)(const void*);

// A value's bytes, copied to an aligned place and to one at an odd address, so that every case
// runs both ways.
struct Placed {
  // The alignment makes buf + 1 certain to be odd, and the extra byte leaves room for a 128-byte
  // value at the shifted place.
  alignas(8) uint8_t buf[128 + 1];
  uint8_t* at(bool odd) { return buf + (odd ? 1 : 0); }
};

// Copies the raw bytes in the machine's own order, so T must be trivially copyable. The type sets
// the width, hence the explicit T for whole numbers: bytes_of<int32_t>(100) gives 64 00 00 00 on a
// little-endian machine.
template <typename T>
std::vector<uint8_t> bytes_of(T v) {
  std::vector<uint8_t> b(sizeof v);
  memcpy(b.data(), &v, sizeof v);
  return b;
}

// One row of the table. A null chk makes the test run vrfy alone. A bad input that vrfy repairs
// needs that, because the test expects 0 from chk when the mode is nonzero and the result is 1.
struct Case {
  const char* what;
  Chk chk;
  Vrfy vrfy;
  std::vector<uint8_t> in;
  // Mode 0 reports without writing, 1 repairs a bad value, and 2 writes the default even over a
  // good one: side 2 stays 2 in mode 1 but becomes 3 in mode 2. Mode 3 is refused with -4.
  int32_t mode;
  // 0 is accepted and unchanged, 1 is written, -1 is below the range, -2 above it, and -3 an
  // infinity or NaN. -4 stands for a text without NUL, a bad mode, and annunciation system 2.
  int32_t result;
  std::vector<uint8_t> out;  // the bytes after the call (the input when nothing is written)
};

// Takes b by value and returns the changed copy, so calls can be nested to set several fields and
// the caller's vector stays as it was.
std::vector<uint8_t> with(std::vector<uint8_t> b, size_t at, std::vector<uint8_t> v) {
  // Grows b only when v would run past its end; the bytes added are zero. A longer b keeps its
  // length.
  if (b.size() < at + v.size()) b.resize(at + v.size());
  memcpy(b.data() + at, v.data(), v.size());
  return b;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

// Builds the 13-byte record: dist at 0, spd at 4, the integer 100 at 8 and a zero byte at 12. Only
// the two floats vary, so a failure can be traced to one of them.
std::vector<uint8_t> dme(float dist, float spd) {
  std::vector<uint8_t> b(13, 0);
  b = with(b, 0, bytes_of(dist));
  b = with(b, 4, bytes_of(spd));
  return with(b, 8, bytes_of<int32_t>(100));
}

// Some rows continue one another. With distance -5 and speed 600, one call in mode 1 writes
// 1852000 and leaves 600; the next row starts from those bytes and gets 515. A change to one
// expected output therefore also concerns the input of the row after it.
std::vector<Case> cases() {
  std::vector<uint8_t> text8 = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  std::vector<uint8_t> sw(112, 0);
  for (size_t i = 0; i < 8; i++) sw[i] = 'X';  // only the text at 0, checked last, has no NUL
  std::vector<uint8_t> sw_bad_first = sw;
  // Now two texts lack a NUL. One repair is expected to clear bytes 24 to 31 and leave the X bytes
  // at 0, which shows both the check order and the stop after one write.
  for (size_t i = 24; i < 32; i++) sw_bad_first[i] = 'Y';
  std::vector<uint8_t> cal_l(40, 0);
  // Bytes 36 to 39 are the last float of the 40. The zeros before it must all pass, or the call
  // would return before it reached the infinity.
  cal_l = with(cal_l, 36, bytes_of(kInf));
  // Rows come in contrasting pairs. Byte 255 is above the range for the unsigned side, while 0xFE
  // is -2 and below it for the signed antenna. Likewise 1e25 passes one float type and is refused
  // by another. Fills of 0xEE stand in bytes that the check must ignore for the given selector, as
  // with annunciation system 1.
  return {
      {"side 3", iop_afcs_side_t8_chk, iop_afcs_side_t8_vrfy, {3}, 0, 0, {3}},
      {"side 4", iop_afcs_side_t8_chk, iop_afcs_side_t8_vrfy, {4}, 0, -2, {4}},
      {"side 255 is above, not below", iop_afcs_side_t8_chk, iop_afcs_side_t8_vrfy, {255}, 0, -2, {255}},
      {"side 4 repaired", nullptr, iop_afcs_side_t8_vrfy, {4}, 1, 1, {3}},
      {"side 2 kept", nullptr, iop_afcs_side_t8_vrfy, {2}, 1, 0, {2}},
      {"side 2 reset", nullptr, iop_afcs_side_t8_vrfy, {2}, 2, 1, {3}},
      {"side bad mode", nullptr, iop_afcs_side_t8_vrfy, {2}, 3, -4, {2}},
      {"antenna -2", iop_ant_dir_t8_chk, iop_ant_dir_t8_vrfy, {0xFE}, 0, -1, {0xFE}},
      {"antenna 2", iop_ant_dir_t8_chk, iop_ant_dir_t8_vrfy, {2}, 0, -2, {2}},
      {"boolean 2", iop_oat_accept_type_chk, iop_oat_accept_type_vrfy, {2}, 0, -2, {2}},
      {"boolean 2 repaired", nullptr, iop_oat_accept_type_vrfy, {2}, 1, 1, {0}},
      {"range 0 below default 1", iop_rdr_range_t8_chk, iop_rdr_range_t8_vrfy, {0}, 0, 0, {0}},
      {"audio source 0", iop_aud_msg_src_t8_chk, iop_aud_msg_src_t8_vrfy, {0}, 0, -1, {0}},
      {"infinity before range", iop_gps_pvt_fde_status_type_chk, iop_gps_pvt_fde_status_type_vrfy,
       bytes_of(kInf), 0, -3, bytes_of(kInf)},
      {"NaN before range", iop_oat_val_type_chk, iop_oat_val_type_vrfy, bytes_of(kNan), 0, -3, bytes_of(kNan)},
      {"marker refused by 9.9e24", iop_oat_val_type_chk, iop_oat_val_type_vrfy, bytes_of(1e25f), 0, -2,
       bytes_of(1e25f)},
      {"marker accepted by 1e25", iop_gps_pvt_fde_status_type_chk, iop_gps_pvt_fde_status_type_vrfy,
       bytes_of(1e25f), 0, 0, bytes_of(1e25f)},
      {"clamp -1e19", iop_zok_fflow_zero_clamp_type_chk, iop_zok_fflow_zero_clamp_type_vrfy, bytes_of(-1e19f), 0,
       -1, bytes_of(-1e19f)},
      {"com frequency default", nullptr, iop_com_freq_type_vrfy, bytes_of<uint32_t>(5), 2, 1,
       bytes_of<uint32_t>(136990)},
      {"dme both bad: the first", iop_dme_data_type_chk, iop_dme_data_type_vrfy, dme(-5, 600), 0, -1,
       dme(-5, 600)},
      {"dme repairs the first only", nullptr, iop_dme_data_type_vrfy, dme(-5, 600), 1, 1, dme(1852000, 600)},
      {"dme repairs the second next", nullptr, iop_dme_data_type_vrfy, dme(1852000, 600), 1, 1, dme(1852000, 515)},
      {"volume 159 at 1", iop_xmwx_volume_sts_type_chk, iop_xmwx_volume_sts_type_vrfy, {160, 159, 0}, 0, -1,
       {160, 159, 0}},
      {"volume 0 at 1", iop_xmwx_volume_sts_type_chk, iop_xmwx_volume_sts_type_vrfy, {255, 0, 0}, 0, -1,
       {255, 0, 0}},
      {"text without NUL", iop_cdu_sw_ver_data_type_chk, iop_cdu_sw_ver_data_type_vrfy, sw, 0, -4, sw},
      {"text cleared", nullptr, iop_cdu_sw_ver_data_type_vrfy, sw, 1, 1, std::vector<uint8_t>(112, 0)},
      {"text checked first fails first", nullptr, iop_cdu_sw_ver_data_type_vrfy, sw_bad_first, 1, 1,
       with(sw_bad_first, 24, std::vector<uint8_t>(8, 0))},
      {"fifth calibration infinite", iop_zok_fuel_cal_l_type_chk, iop_zok_fuel_cal_l_type_vrfy, cal_l, 0, -3,
       cal_l},
      {"annunciation other system", iop_afcs_mode_annunc_type_chk, iop_afcs_mode_annunc_type_vrfy,
       with(std::vector<uint8_t>(36, 0xEE), 0, {1}), 0, 0, with(std::vector<uint8_t>(36, 0xEE), 0, {1})},
      {"annunciation system 2", iop_afcs_mode_annunc_type_chk, iop_afcs_mode_annunc_type_vrfy,
       with(std::vector<uint8_t>(36, 0), 0, {2}), 1, -4, with(std::vector<uint8_t>(36, 0), 0, {2})},
      {"annunciation system 3", iop_afcs_mode_annunc_type_chk, iop_afcs_mode_annunc_type_vrfy,
       with(std::vector<uint8_t>(36, 0), 0, {3}), 0, -2, with(std::vector<uint8_t>(36, 0), 0, {3})},
      {"annunciation engage 9", iop_afcs_mode_annunc_type_chk, iop_afcs_mode_annunc_type_vrfy,
       with(std::vector<uint8_t>(36, 0), 4, {9}), 1, -2, with(std::vector<uint8_t>(36, 0), 4, {9})},
      {"installation kind 0", iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy,
       std::vector<uint8_t>(38, 0xEE), 0, 0, std::vector<uint8_t>(38, 0xEE)},
      {"installation kind 12, 31", iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy,
       with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {31}), 0, -1,
       with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {31})},
      {"installation kind 12, 33", iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy,
       with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {33}), 0, -2,
       with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {33})},
      {"installation flag 33", iop_hux_inst_pkt_type_chk, iop_hux_inst_pkt_type_vrfy,
       with(with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {32}), 37, {33}), 0, -2,
       with(with(with(std::vector<uint8_t>(38, 0), 1, {12}), 4, {32}), 37, {33})},
      {"transponder stops at the first write", nullptr, iop_xpdr_status_type_vrfy,
       with(with(std::vector<uint8_t>(16, 0), 2, {5}), 8, bytes_of<uint32_t>(9000)), 2, 1,
       with(with(std::vector<uint8_t>(16, 0), 2, {0}), 8, bytes_of<uint32_t>(9000))},
      {"transponder code above", iop_xpdr_status_type_chk, iop_xpdr_status_type_vrfy,
       with(std::vector<uint8_t>(16, 0), 12, bytes_of<uint32_t>(7778)), 0, -2,
       with(std::vector<uint8_t>(16, 0), 12, bytes_of<uint32_t>(7778))},
  };
}

// Runs each row at both addresses and compares the result and the bytes, so a validator that
// writes when it should only report is caught too.
TEST(IopVrfy, CasesGiveTheirResultsAndBytesAtEveryAlignment) {
  for (const Case& c : cases()) {
    for (bool odd : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (odd ? " (odd address)" : ""));
      // Must come before the copy, which would otherwise run past the end of Placed.
      ASSERT_LE(c.in.size(), 128u);
      Placed v;
      memset(v.buf, 0, sizeof v.buf);
      memcpy(v.at(odd), c.in.data(), c.in.size());
      EXPECT_EQ(c.vrfy(v.at(odd), c.mode), c.result);
      EXPECT_EQ(std::vector<uint8_t>(v.at(odd), v.at(odd) + c.out.size()), c.out);
      if (c.chk) {
        // vrfy may have rewritten the value, so chk gets the input afresh.
        memcpy(v.at(odd), c.in.data(), c.in.size());
        // chk has no mode, so it must agree with a mode 0 result. It must also agree with a
        // negative result in another mode, since vrfy then refused the value without repairing it:
        // annunciation engage 9 gives -2 from both.
        EXPECT_EQ(c.chk(v.at(odd)), c.mode == 0 || c.result < 0 ? c.result : 0);
      }
    }
  }
}

// Mode 2 writes every field's default and answers 1; the defaults then pass.
TEST(IopVrfy, DefaultsPassTheirOwnCheck) {
  struct {
    Chk chk;
    Vrfy vrfy;
  } types[] = {
      {iop_dme_data_type_chk, iop_dme_data_type_vrfy},
      {iop_std_afcs_mode_annunc_type_chk, iop_std_afcs_mode_annunc_type_vrfy},
      {iop_hux_cnfg_data_type_chk, iop_hux_cnfg_data_type_vrfy},
      {iop_hux_cnfg_2_type_chk, iop_hux_cnfg_2_type_vrfy},
      {iop_gps_rcv_state_type_chk, iop_gps_rcv_state_type_vrfy},
      {iop_dru_cfg_type_chk, iop_dru_cfg_type_vrfy},
      {iop_xmwx_volume_sts_type_chk, iop_xmwx_volume_sts_type_vrfy},
  };
  for (auto& t : types) {
    // The 200 bytes must cover the largest type in the list. The 0xA5 fill remains in any field
    // that mode 2 fails to write, where the check can then meet it.
    std::vector<uint8_t> v(200, 0xA5);
    EXPECT_EQ(t.vrfy(v.data(), 2), 1);
    EXPECT_EQ(t.chk(v.data()), 0);
  }
  // Four 0xFF bytes form a NaN, so the 1.0 read back below can only have been written by the call.
  std::vector<uint8_t> cal(8, 0xFF);
  iop_zok_fuel_cal_type_vrfy(cal.data(), 2);
  float first;
  memcpy(&first, cal.data(), 4);
  EXPECT_EQ(first, 1.0f);
}

// The size each validator reads: the end of its last checked field.
TEST(IopVrfy, SizesAreTheEndOfTheLastCheckedField) {
  EXPECT_EQ(iop_dme_data_type_size, 13u);
  EXPECT_EQ(iop_xm_chnl_info_type_size, 5u);
  // The elements are 39 bytes apart after a 2-byte head. The last of the 255 counts only up to its
  // fifth byte, giving 2 + 9906 + 5 = 9913 rather than a whole stride more.
  EXPECT_EQ(iop_xmwx_chnl_info_resp_type_size, 2u + 254u * 39u + 5u);
  EXPECT_EQ(iop_afcs_mode_annunc_type_size, 36u);
  EXPECT_EQ(iop_cdu_sw_ver_data_type_size, 112u);
}

// Every element of a long array is visited: the last one of 255 is reported.
TEST(IopVrfy, LastChannelOfTheResponseIsChecked) {
  // The buffer has exactly the size the validator states, and its zeros pass in every element, so
  // only the byte set next can fail.
  std::vector<uint8_t> v(iop_xmwx_chnl_info_resp_type_size, 0);
  // Index 2 + 9906 + 4 = 9912 is the final byte of the buffer; a loop that stopped one element
  // early would return 0 here.
  v[2 + 254 * 39 + 4] = 33;
  EXPECT_EQ(iop_xmwx_chnl_info_resp_type_chk(v.data()), -2);
  EXPECT_EQ(iop_xmwx_chnl_info_resp_type_vrfy(v.data(), 1), 1);
  EXPECT_EQ(v[2 + 254 * 39 + 4], 0);
  EXPECT_EQ(iop_xmwx_chnl_info_resp_type_chk(v.data()), 0);
}

}  // namespace
