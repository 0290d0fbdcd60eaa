// The airframe configuration file loader on the kernel test double: files written under the
// double's file root, the groups they fill, the registry tags written and the state the request
// ends in. The complete file is written by Python's configparser from the key tables.
#include "iop_airframe_cnfg_ini_file_intf.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "fake_fixture.h"
#include "iohub_cnfg_mngr.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_fixture.h"
#include "iop_airframe_cnfg_tbl.h"
#include "iop_arfrm_cnfg.h"

namespace {

using kf::bytes;

const char* const PATH = "/mnt/card0/cnfg/airframe.ini";

class arfrm_fx : public iohub_fx {
 protected:
  void SetUp() override {
    iohub_fx::SetUp();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    r = cnfg_mngr_rgn_get();
    ASSERT_NE(nullptr, r);
    kf::reg_set(6011, {5});   // a known aircraft type, which the cache's refresh keeps
  }
  static void put(const std::string& text, const char* path = PATH) {
    const std::string h = kf::host_path(path);
    std::filesystem::create_directories(std::filesystem::path(h).parent_path());
    std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  }
  // Serves action 1 for product 0 with the file: the state the load leaves.
  uint8_t load(const char* path = PATH) {
    cnfg_mngr_start_rqst(1, 0, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(path),
                         static_cast<uint32_t>(strlen(path)));
    kf::reg_writes();
    written_before = kf::reg_writes().size();
    iop_airframe_cnfg_load(0, reinterpret_cast<const char*>(r->data));
    return r->state;
  }
  // Tags written by the last load, in order.
  std::vector<uint32_t> written() const {
    std::vector<uint32_t> t;
    for (size_t i = written_before; i < kf::reg_writes().size(); ++i) t.push_back(kf::reg_writes()[i].tag);
    return t;
  }
  bool was_written(uint32_t tag) const {
    for (uint32_t t : written())
      if (t == tag) return true;
    return false;
  }
  static bool logs_hold(const std::string& text) {
    for (const HWM_err_rprt_type& l : kf::logs())
      if (rec_msg(l).find(text) != std::string::npos) return true;
    return false;
  }
  cnfg_mngr_rgn* r = nullptr;
  size_t written_before = 0;
};

TEST(arfrm_tbl, GroupsHoldTheirKeysInsideTheirRecords) {
  const arfrm_ini_grp* g = arfrm_ini_grp_tbl();
  const uint16_t want[ARFRM_GRP_CNT] = {1893, 1, 93, 1, 9, 4, 2, 2, 2, 1, 2, 625, 10, 40};
  for (uint32_t i = 0; i < ARFRM_GRP_CNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(want[i], g[i].fld_cnt);
    std::set<std::pair<std::string, std::string>> names;
    for (uint32_t k = 0; k < g[i].fld_cnt; ++k) {
      const arfrm_ini_fld& f = g[i].flds[k];
      EXPECT_LE(f.offset + static_cast<int32_t>(f.size), static_cast<int32_t>(g[i].rec_size)) << f.key;
      EXPECT_LT(strlen(f.section), sizeof f.section);
      EXPECT_TRUE(names.insert({f.section, f.key}).second) << "twice: " << f.section << " " << f.key;
    }
  }
}

TEST_F(arfrm_fx, OnlyTheAudioVoiceChangesTag3138AloneAndEndsDone) {
  put("[ARFRM.AUDIO]\r\nvoice=1\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load());
  EXPECT_EQ(std::vector<uint32_t>{3138}, written());
  EXPECT_EQ(bytes{1}, kf::reg_get(3138));
}

TEST_F(arfrm_fx, KeysThatAreNotFoundOrDoNotConvertFailTheLoad) {
  const struct {
    std::string text;
    bool error_report;
  } rows[] = {
      {"[ARFRM.AUDIO]\r\nvoice =1\r\n", false},                             // a blank before "="
      {"[ARFRM.AUDIO]\r\nvoice=256\r\n", true},                             // beyond a byte
      {"[ARFRM.AUDIO]\r\n" "voice=" + std::string(75, '0') + "\r\n", false},   // 75 characters: not found
      {"[OTHER]\r\nvoice=1\r\n", false},                                    // none of the sections
      {"[ARFRM.AUDIO]\r\nmy_voice=1\r\n", false},                           // only inside a longer key
      {"[ARFRM.AUDIO]\r\n;voice=1\r\n#voice=1\r\n", false},                 // comment lines
      {"[ARFRM.AUDIO]\r\nsound=voice=1\r\n", false},                        // not at the line's start
  };
  for (const auto& k : rows) {
    SCOPED_TRACE(k.text);
    kf::reset();
    kf::set_caller(IOHUB_B_TASK);
    cnfg_mngr_init();
    r = cnfg_mngr_rgn_get();
    kf::reg_set(6011, {5});
    put(k.text);
    EXPECT_EQ(CNFG_ST_FAILED, load());
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(k.error_report, logs_hold("256"));
  }
  // The first of two sections of the same name is the one read.
  put("[ARFRM.AUDIO]\r\nvoice=1\r\n[ARFRM.AUDIO]\r\nvoice=0\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load());
  EXPECT_EQ(bytes{1}, kf::reg_get(3138));
  // 74 characters fit.
  put("[ARFRM.AUDIO]\r\nvoice=" + std::string(73, '0') + "1\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load());
  EXPECT_EQ(bytes{1}, kf::reg_get(3138));
}

TEST_F(arfrm_fx, FeatureDefaultsKeepTheStoredTerrainAndRadioSwitches) {
  bytes ftr(ARFRM_FTR_SIZE, 0x5A);
  ftr[81] = 0;   // taws_enabled
  ftr[112] = 7;  // rirarariv_enabled
  kf::reg_set(6004, ftr);
  put("[ARFRM.COMMAND]\r\nload_ftr_dflts=1\r\n");
  const uint32_t refreshes = kf::ftr_refreshes();
  EXPECT_EQ(CNFG_ST_DONE, load());
  uint8_t want[ARFRM_FTR_SIZE];
  arfrm_ftr_dflts(want);
  want[81] = 0;
  want[112] = 7;
  const bytes got = kf::reg_get(6004);
  ASSERT_EQ(got.size(), sizeof want);
  EXPECT_EQ(0, memcmp(got.data(), want, sizeof want));
  EXPECT_EQ(1, want[0]) << "annun_style";
  EXPECT_EQ(14, want[2]);
  EXPECT_STREQ("chklist.ace", reinterpret_cast<const char*>(want + 50));
  EXPECT_EQ(refreshes + 1, kf::ftr_refreshes());
  EXPECT_EQ(std::vector<uint32_t>{6004}, written());
}

TEST_F(arfrm_fx, AStallWarningTableThatFailsItsCheckIsNotStoredButGroupZeroIs) {
  put("[ARFRM.GENERAL]\r\nac_name=Trainer One\r\n[ARFRM.SWS]\r\nflap_disc_cnt=2\r\naoa_rate_cnt=2\r\n");
  EXPECT_EQ(CNFG_ST_FAILED, load());
  EXPECT_FALSE(was_written(6315));
  ASSERT_TRUE(was_written(6207));
  const bytes name = kf::reg_get(6207);
  EXPECT_STREQ("Trainer One", reinterpret_cast<const char*>(name.data()));
  // The cache was refreshed with it.
  uint32_t w = 0;
  EXPECT_STREQ("Trainer One", reinterpret_cast<const char*>(sys_arfrm_cnfg_field(6207, &w)));
}

TEST_F(arfrm_fx, APerformanceFileBesideTheConfigurationFillsItsTags) {
  std::string perf(1500, 0);
  for (size_t i = 0; i < perf.size(); ++i) perf[i] = static_cast<char>(i * 7);
  put(perf, "/mnt/card0/cnfg/perf.bin");
  put("[ARFRM.GENERAL]\r\nperf_data_filename=perf.bin\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load());
  const bytes t0 = kf::reg_get(17000), t1 = kf::reg_get(17001);
  ASSERT_EQ(1024u, t0.size());
  ASSERT_EQ(1024u, t1.size());
  EXPECT_EQ(0, memcmp(t0.data(), perf.data(), 1024));
  EXPECT_EQ(0, memcmp(t1.data(), perf.data() + 1024, 476));
  EXPECT_FALSE(was_written(17002));
  // A missing file, or a name that is not a plain file name, fails the load.
  for (const char* name : {"none.bin", "../cnfg/perf.bin", "sub/perf.bin", ".."}) {
    SCOPED_TRACE(name);
    put(std::string("[ARFRM.GENERAL]\r\nperf_data_filename=") + name + "\r\n");
    EXPECT_EQ(CNFG_ST_FAILED, load());
    EXPECT_FALSE(was_written(17000));
  }
}

TEST_F(arfrm_fx, ThePasswordIsStoredButNeverReported) {
  const std::string pw = "S3cret-Pass";
  put("[ARFRM.GENERAL]\r\naf_password=" + pw + "\r\n");
  EXPECT_EQ(CNFG_ST_DONE, load());
  EXPECT_EQ(pw, std::string(reinterpret_cast<const char*>(kf::reg_get(6284).data())));
  const std::string lng = pw + std::string(60, 'x');   // 71 characters: too long for its 64 bytes
  put("[ARFRM.GENERAL]\r\naf_password=" + lng + "\r\n");
  EXPECT_EQ(CNFG_ST_FAILED, load());
  EXPECT_FALSE(kf::logs().empty());
  EXPECT_FALSE(logs_hold(pw));
}

// A random valid value of a field's kind as text, and its bytes.
std::string random_value(const arfrm_ini_fld& f, std::mt19937& rng, uint8_t* field) {
  char t[80];
  switch (f.kind) {
    case INI_KIND_U8: {
      const uint32_t v = strcmp(f.key, "ac_type") == 0 ? rng() % 39 : rng() % 256;
      field[0] = static_cast<uint8_t>(v);
      snprintf(t, sizeof t, "%u", v);
      break;
    }
    case INI_KIND_U16: {
      const uint32_t v = rng() % 65536;
      utl_put_le16(field, v);
      snprintf(t, sizeof t, "%u", v);
      break;
    }
    case INI_KIND_S16: {
      const int32_t v = static_cast<int32_t>(rng() % 65536) - 32768;
      utl_put_le16(field, static_cast<uint32_t>(v));
      snprintf(t, sizeof t, "%d", v);
      break;
    }
    case INI_KIND_U32: {
      const uint32_t v = rng();
      utl_put_le32(field, v);
      snprintf(t, sizeof t, "%u", v);
      break;
    }
    case INI_KIND_HEX32: {
      const uint32_t v = rng();
      utl_put_le32(field, v);
      snprintf(t, sizeof t, rng() % 2 ? "%08X" : "%x", v);
      break;
    }
    case INI_KIND_F32: {
      const float v = static_cast<float>(static_cast<int32_t>(rng() % 2000001) - 1000000) / 8.0f;
      memcpy(field, &v, 4);
      snprintf(t, sizeof t, "%.3f", static_cast<double>(v));
      break;
    }
    default: {   // text of 1 to size - 1 letters and digits
      static const char ALNUM[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
      const uint32_t n = 1 + rng() % (f.size - 1);
      for (uint32_t i = 0; i < n; ++i) t[i] = ALNUM[rng() % (sizeof ALNUM - 1)];
      t[n] = 0;
      memset(field, 0, f.size);
      memcpy(field, t, n);
      break;
    }
  }
  return t;
}

TEST_F(arfrm_fx, CompleteFileFromConfigparserReadsBackFromEveryTagAndOffset) {
  const arfrm_ini_grp& g0 = arfrm_ini_grp_tbl()[0];
  std::mt19937 rng(1893);
  std::vector<uint8_t> want(ARFRM_REC_MAX, 0);
  std::vector<bool> set(ARFRM_REC_MAX, false);
  std::ostringstream rows;
  for (uint32_t i = 0; i < g0.fld_cnt; ++i) {
    const arfrm_ini_fld& f = g0.flds[i];
    std::string v;
    if (strcmp(f.key, "perf_data_filename") == 0) {
      memset(&want[f.offset], 0, f.size);
    } else {
      v = random_value(f, rng, &want[f.offset]);
    }
    // A text's bytes behind its NUL keep what was stored.
    const uint32_t n = f.kind == INI_KIND_TEXT ? static_cast<uint32_t>(v.size()) + 1 : f.size;
    for (uint32_t b = 0; b < n; ++b) set[f.offset + b] = true;
    rows << f.section << '\t' << f.key << '\t' << v << '\n';
  }
  const std::string rows_path = kf::root() + "/arfrm_rows.tsv";
  std::ofstream(rows_path) << rows.str();
  const std::string cmd = std::string("python3 ") + IOHUB_TEST_DIR + "/arfrm_ini_write.py " + rows_path + " " +
                          kf::host_path(PATH);
  std::filesystem::create_directories(std::filesystem::path(kf::host_path(PATH)).parent_path());
  ASSERT_EQ(0, system(cmd.c_str()));
  EXPECT_EQ(CNFG_ST_DONE, load());
  // Every field's bytes in the registry tag that holds its offset.
  uint32_t checked = 0;
  for (uint32_t tag = 6011; tag <= 6359; ++tag) {
    uint32_t w = 0;
    const uint8_t* p = sys_arfrm_cnfg_field(tag, &w);
    if (!p || tag == 6261) continue;
    const uint32_t at = static_cast<uint32_t>(p - iop_arfrm_cnfg);
    const bytes stored = kf::reg_get(tag);
    ASSERT_EQ(w, stored.size()) << tag;
    for (uint32_t b = 0; b < w; ++b) {
      if (!set[at + b]) continue;
      ASSERT_EQ(want[at + b], stored[b]) << "tag " << tag << " byte " << b;
      ++checked;
    }
  }
  // All bytes of the 1,893 fields but two that no tag stores: the switch behind the stored
  // port-monitor switches and the (empty) performance file name.
  size_t field_bytes = 0;
  for (bool b : set) field_bytes += b;
  EXPECT_EQ(field_bytes - 2, checked);
}

}  // namespace
