// The registry tag catalogue as compiled into the kernel: store layouts, cross-fill classes,
// hooks and range checks of the descriptors, the profile defaults and the registry type table;
// and the generator's refusal of broken catalogue lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reg_krnl.h"
#include "reg_pvg.h"
#include "reg_vrfy.h"
#include "iop_vrfy.h"
#include "rec_vrfy.h"
#include "utl_xml_wr.h"

namespace {

struct store_info {
  uint32_t tags;
  bool array;
  uint32_t file_size;
};

const store_info STORES[REG_STORE_CNT] = {
    {15, false, 1540},    {3, false, 150},      {117, false, 4556},    {194, false, 4804},  {99, true, 726668},
    {1000, true, 72008},  {360, false, 65164},  {100, true, 65608},    {360, false, 65164}, {129, false, 49324},
    {18, false, 416},     {500, true, 66008},   {1000, true, 140008},  {1000, true, 52008}, {1000, true, 140008},
    {1000, true, 52008},  {1000, true, 1040006}, {64, true, 66568},
};

const reg_tag_desc& desc(uint32_t tag) {
  uint32_t s = tag / 1000;
  return reg_tag_desc_tbl[s][STORES[s].array ? 0 : tag % 1000];
}

// Cross-fill class of a tag's flags.
uint32_t xfil_class(uint8_t f) {
  if (!(f & REG_TAG_XFIL)) return 0;
  if (f & REG_TAG_LVL_8) return 8;
  if (f & REG_TAG_LVL_4) return 4;
  if (f & REG_TAG_LVL_2) return 2;
  return 0;
}

// Every descriptor of every store, with the tag it stands for (the first of an array store).
template <typename F>
void each_desc(F f) {
  for (uint32_t s = 0; s < REG_STORE_CNT; s++)
    for (uint32_t i = 0; i < reg_tag_desc_cnt[s]; i++) f(s * 1000 + i, reg_tag_desc_tbl[s][i]);
}

TEST(RegCatalogStores, FileSizeFollowsFromTheDescriptors) {
  uint32_t total = 0;
  for (uint32_t s = 0; s < REG_STORE_CNT; s++) {
    SCOPED_TRACE("store " + std::to_string(s));
    const store_info& st = STORES[s];
    const reg_tag_desc* d = reg_tag_desc_tbl[s];
    uint32_t size;
    if (st.array) {
      ASSERT_EQ(reg_tag_desc_cnt[s], 1u);
      size = d[0].data_ofs + st.tags * (d[0].size + 16u);
    } else {
      ASSERT_EQ(reg_tag_desc_cnt[s], st.tags);
      const reg_tag_desc& last = d[st.tags - 1];
      uint32_t end = last.data_ofs + last.size + 16 * st.tags;
      // The store's data is the image of one record: its end is padded to the alignment of its
      // widest aligned member (4 when a tag of whole 32-bit words lies on a word, else the
      // 16-bit alignment of the header).
      uint32_t align = 2;
      for (uint32_t i = 0; i < st.tags; i++)
        if (d[i].size % 4 == 0 && d[i].data_ofs % 4 == 0) align = 4;
      size = (end + align - 1) / align * align;
      EXPECT_LE(size - end, 3u);
    }
    EXPECT_EQ(size, st.file_size);
    total += st.tags;
  }
  EXPECT_EQ(total, uint32_t{REG_TAG_CNT});
}

TEST(RegCatalogStores, CrossFillClassesHoldTheirCounts) {
  uint32_t cnt[9] = {};
  for (uint32_t s = 0; s < REG_STORE_CNT; s++) {
    if (STORES[s].array) {
      cnt[xfil_class(reg_tag_desc_tbl[s][0].flags)] += STORES[s].tags;
      continue;
    }
    for (uint32_t i = 0; i < reg_tag_desc_cnt[s]; i++) cnt[xfil_class(reg_tag_desc_tbl[s][i].flags)]++;
  }
  EXPECT_EQ(cnt[2], 2320u);
  EXPECT_EQ(cnt[4], 1189u);
  EXPECT_EQ(cnt[8], 3356u);
  EXPECT_EQ(cnt[0], 1094u);
  EXPECT_EQ(cnt[0] + cnt[2] + cnt[4] + cnt[8], uint32_t{REG_TAG_CNT});
}

TEST(RegCatalogStores, EepromBackupMirrorsTheSystemConfiguration) {
  ASSERT_EQ(reg_tag_desc_cnt[6], reg_tag_desc_cnt[8]);
  for (uint32_t n = 0; n < reg_tag_desc_cnt[6]; n++) {
    const reg_tag_desc& a = reg_tag_desc_tbl[6][n];
    const reg_tag_desc& b = reg_tag_desc_tbl[8][n];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.data_ofs, b.data_ofs);
    EXPECT_EQ(a.type_id, b.type_id);
    EXPECT_EQ(a.range_chk, b.range_chk);
  }
}

TEST(RegCatalogStores, DescriptorsAreNamedSizedAndLaidOutInOrder) {
  std::set<std::string> names;
  for (uint32_t s = 0; s < REG_STORE_CNT; s++) {
    const reg_tag_desc* d = reg_tag_desc_tbl[s];
    EXPECT_GE(d[0].data_ofs, 6u) << "store " << s;
    for (uint32_t i = 0; i < reg_tag_desc_cnt[s]; i++) {
      SCOPED_TRACE(d[i].name);
      EXPECT_EQ(std::strncmp(d[i].name, "reg_tag_", 8), 0);
      EXPECT_TRUE(names.insert(d[i].name).second) << "name used twice";
      EXPECT_GT(d[i].size, 0u);
      EXPECT_LE(d[i].size, uint32_t{REG_TAG_MAX_SIZE});
      if (i > 0) {
        EXPECT_GE(d[i].data_ofs, d[i - 1].data_ofs + d[i - 1].size);
      }
    }
  }
  EXPECT_EQ(reg_tag_desc_tbl[16][0].data_ofs, 6u);   // the one array store without a gap after the header
  EXPECT_STREQ(reg_tag_desc_tbl[4][0].name, "reg_tag_udb_rte_idx_0[0]");
}

TEST(RegCatalogHooks, UpdateHooksFollowTheNotes) {
  uint32_t notify = 0, other = 0;
  each_desc([&](uint32_t tag, const reg_tag_desc& d) {
    if (d.updt_hook == reg_notify_reg_tag_updt)
      notify++;
    else if (d.updt_hook != nullptr || tag == 9002)
      other++;
  });
  EXPECT_EQ(notify, 131u);   // 130 tags and the maintenance log's array descriptor
  EXPECT_EQ(reg_tag_desc_tbl[16][0].updt_hook, reg_notify_reg_tag_updt);
  // The alert database's reload is the only other hook (null while that module is absent).
  EXPECT_EQ(other, 1u);
  EXPECT_STREQ(desc(9002).name, "reg_tag_sys_alrt_db");
  struct {
    uint32_t tag;
    bool notify;
  } const SPOT[] = {{2015, true}, {2017, false}, {3013, true}, {6005, true}, {6004, false}, {9000, true}, {10012, true}};
  for (const auto& c : SPOT) EXPECT_EQ(desc(c.tag).updt_hook == reg_notify_reg_tag_updt, c.notify) << c.tag;
}

TEST(RegCatalogChecks, EveryRangeCheckedTagHasItsCheckAndNoOtherTag) {
  uint32_t n = 0;
  each_desc([&](uint32_t, const reg_tag_desc& d) {
    EXPECT_EQ((d.flags & REG_TAG_RANGE) != 0, d.range_chk != nullptr) << d.name;
    n += d.range_chk != nullptr;
  });
  EXPECT_EQ(n, 202u);
  struct {
    uint32_t tag;
    utl_chk_fn fn;
  } const SPOT[] = {
      {2008, reg_tag_com1_vol_idx_type_vrfy}, {2022, cdp_engn_pg_mode_t8_vrfy},  {2051, posn_type_vrfy},
      {2113, date_type_vrfy},        {3025, adb_dtm_data_type_vrfy},   {3168, cdp_pfd_cnfg_type_vrfy},
      {6004, sys_ftr_set_type_vrfy}, {8120, iop_manifest_type_vrfy},       {6318, sys_init_fuel_tick_type_vrfy},
      {9009, hwm_dspl_bklt_ram_cnfg_type_vrfy}, {9045, sys_bug_ref_speed_type_vrfy}, {10015, iop_dme_tune_type_vrfy},
  };
  for (const auto& c : SPOT) EXPECT_EQ(desc(c.tag).range_chk, c.fn) << c.tag;
}

// A check fitted to the wrong tag reads or writes beyond it: mode 2 must stay inside the tag,
// produce a value that mode 0 accepts, and mode 0 must never write.
TEST(RegCatalogChecks, ChecksStayInsideTheirTagAndAcceptTheirDefaults) {
  each_desc([&](uint32_t tag, const reg_tag_desc& d) {
    if (!d.range_chk) return;
    SCOPED_TRACE(d.name);
    const uint32_t GUARD = 16;
    std::vector<uint8_t> buf(d.size + GUARD, 0xA5), before;
    before = buf;
    int32_t r0 = d.range_chk(buf.data(), UTL_VERIFY_CHECK);
    EXPECT_TRUE(r0 == UTL_VERIFY_OK || r0 < 0) << r0;
    EXPECT_EQ(buf, before) << "mode 0 wrote";
    EXPECT_EQ(d.range_chk(buf.data(), UTL_VERIFY_DEFAULT), UTL_VERIFY_FIXED);
    for (uint32_t i = d.size; i < d.size + GUARD; i++) ASSERT_EQ(buf[i], 0xA5) << "wrote past the tag at " << i;
    // The radar-altitude minimum's default means "none" and lies outside its range.
    int32_t expect = tag == 9117 ? UTL_VERIFY_ABOVE : UTL_VERIFY_OK;
    EXPECT_EQ(d.range_chk(buf.data(), UTL_VERIFY_CHECK), expect);
  });
}

// A tag whose check is a validator of the type catalogue is at least as long as the bytes that
// validator reads (the end of its type's last checked field), so it never reads past the tag.
TEST(RegCatalogChecks, EveryTypeValidatorReadsWithinItsTag) {
  uint32_t named = 0;
  each_desc([&](uint32_t, const reg_tag_desc& d) {
    if (!d.range_chk) return;
    for (const auto* tbl : {&rec_vrfy_types[0], &iop_vrfy_types[0]}) {
      const uint32_t n = tbl == &rec_vrfy_types[0] ? REC_VRFY_TYPE_CNT : IOP_VRFY_TYPE_CNT;
      for (uint32_t i = 0; i < n; i++)
        if (tbl[i].vrfy == d.range_chk) {
          EXPECT_GE(d.size, tbl[i].size) << d.name << " " << tbl[i].name;
          named++;
        }
    }
  });
  EXPECT_GE(named, 199u);
}

TEST(RegCatalogDefaults, ProfileDefaultsSitAtTheirTagsOffsets) {
  struct {
    uint32_t tag;
    uint32_t at;   // byte within the tag
    std::vector<uint8_t> bytes;
  } const CASES[] = {
      {3000, 0, {0x0C}},
      {3009, 0, {0x0B}},
      {3013, 0, {0x0A, 0xD7, 0x73, 0x42}},
      {3026, 0, {0x01, 0, 0, 0, 0, 0, 0, 0}},
      {3032, 0, {0x0F, 0x17, 0x02, 0x00}},
      {3046, 0, {0x81, 0x06, 0x03, 0x69}},
      {3139, 0, {0x01, 0x00}},
      {3172, 0, {0xF4, 0x01}},
      {3183, 0, {0xFF, 0xFF, 0xFF, 0xFF}},
      {3193, 0, {0x33, 0x73, 0xAB, 0x45}},
      {3025, 0, {0x00, 'W', 'G', 'S', ' ', '8', '4', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0}},
      {3124, 120, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {3124, 5 * 152 + 128, {1, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {3156, 17, {0x00, 0x1C, 0x1C}},
      {3156, 34, {0x1C, 0x1C, 0x00, 0x00}},
      {3168, 12, {0x00, 0x0F, 0x00}},
      {3187, 32, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x51, 0x59, 0x04, 0x69}},
      {3002, 0, {0x2F}},
      {3004, 0, {0x00}},   // a tag that is not listed: zero
  };
  for (const auto& c : CASES) {
    const reg_tag_desc& d = desc(c.tag);
    ASSERT_LE(c.at + c.bytes.size(), d.size) << c.tag;
    std::vector<uint8_t> got(reg_prof_dflts + d.data_ofs + c.at, reg_prof_dflts + d.data_ofs + c.at + c.bytes.size());
    EXPECT_EQ(got, c.bytes) << c.tag;
  }
  // Nothing lies between the tags: the gaps are zero, and so are the six header bytes.
  const reg_tag_desc* d = reg_tag_desc_tbl[3];
  for (uint32_t i = 0; i < 6; i++) EXPECT_EQ(reg_prof_dflts[i], 0);
  for (uint32_t i = 1; i < reg_tag_desc_cnt[3]; i++)
    for (uint32_t b = d[i - 1].data_ofs + d[i - 1].size; b < d[i].data_ofs; b++) EXPECT_EQ(reg_prof_dflts[b], 0) << b;
}

TEST(RegCatalogDefaults, ProfileDefaultsPassTheirRangeChecks) {
  const reg_tag_desc* d = reg_tag_desc_tbl[3];
  for (uint32_t i = 0; i < reg_tag_desc_cnt[3]; i++) {
    if (!d[i].range_chk) continue;
    std::vector<uint8_t> v(reg_prof_dflts + d[i].data_ofs, reg_prof_dflts + d[i].data_ofs + d[i].size);
    EXPECT_EQ(d[i].range_chk(v.data(), UTL_VERIFY_CHECK), UTL_VERIFY_OK) << d[i].name;
  }
}

TEST(RegCatalogTypes, EveryTagsTypeIsAsLargeAsTheTag) {
  each_desc([&](uint32_t, const reg_tag_desc& d) {
    ASSERT_LT(d.type_id, uint32_t{REG_TYPE_CNT}) << d.name;
    EXPECT_EQ(reg_type_tbl[d.type_id].size_bits, d.size * 8u) << d.name << " " << reg_type_tbl[d.type_id].name;
  });
}

TEST(RegCatalogTypes, NamedTypesAscendInByteOrder) {
  // The catalogue's order breaks at these names only; every other name follows its predecessor.
  const std::set<std::string> BREAKS = {
      "HWM_adc_ret_type",       "IOHUB_b_sensor_select_tbl_type", "IOP_zok_io_a_board_cnfg_data_type",
      "IOP_moq_cfg_type",       "IOP_hux_cnfg_2_type",            "IOP_gps_pvt_fde_status_type",
      "IOP_dru_ahrs_data_type", "iohub_cfg_cdu_type",             "iop_hsdb_pkt_lut_idx_t16",
      "reg_tag_iohub_b_spare_1_type",
  };
  uint32_t breaks = 0;
  for (uint32_t i = REG_PRIM_TYPE_CNT + 1; i < REG_TYPE_CNT; i++) {
    const char* a = reg_type_tbl[i - 1].name;
    const char* b = reg_type_tbl[i].name;
    if (std::strcmp(a, b) < 0) continue;
    EXPECT_TRUE(BREAKS.count(b)) << a << " before " << b;
    breaks++;
  }
  EXPECT_EQ(breaks, BREAKS.size());
  EXPECT_STREQ(reg_type_tbl[24].name, "ADB_af_leg_type");
  EXPECT_STREQ(reg_type_tbl[816].name, "vf3");
}

TEST(RegCatalogTypes, PrimitivesAndTheDefinedLayouts) {
  struct {
    uint32_t idx;
    const char* name;
    uint32_t bits;
  } const PRIM[] = {{0, "boolean", 8},  {1, "char", 8},    {2, "double", 64},  {3, "float", 32}, {6, "unsigned", 32},
                    {9, "sbit32", 32},  {13, "sint64", 64}, {14, "ubit8", 8},  {17, "uint", 32}, {18, "uint8", 8},
                    {21, "uint64", 64}, {22, "void", 32},   {23, "pointer", 32}};
  for (const auto& p : PRIM) {
    EXPECT_STREQ(reg_type_tbl[p.idx].name, p.name);
    EXPECT_EQ(reg_type_tbl[p.idx].size_bits, p.bits) << p.name;
  }
  const reg_type_desc& b = reg_type_tbl[0];
  ASSERT_EQ(b.kind, REG_TYPE_ENUM);
  ASSERT_EQ(b.member_cnt, 2u);
  EXPECT_STREQ(static_cast<const reg_type_enumerator*>(b.members)[1].name, "TRUE");

  const reg_type_desc& pwr = reg_type_tbl[desc(2).type_id];
  EXPECT_STREQ(pwr.name, "HWM_pwr_up_stat_type");
  ASSERT_EQ(pwr.kind, REG_TYPE_STRUCT);
  ASSERT_EQ(pwr.member_cnt, 2u);
  const auto* pm = static_cast<const reg_type_member*>(pwr.members);
  EXPECT_STREQ(pm[1].name, "pwr_up_secs");
  EXPECT_EQ(pm[1].type_idx, 20);
  EXPECT_EQ(pm[1].bit_ofs, 32u);

  const reg_type_desc& db = reg_type_tbl[desc(9002).type_id];
  EXPECT_STREQ(db.name, "SYS_alrt_database_type");
  ASSERT_EQ(db.member_cnt, 2u);
  const auto* dm = static_cast<const reg_type_member*>(db.members);
  EXPECT_EQ(dm[0].count, 2000u);
  EXPECT_EQ(reg_type_tbl[dm[0].type_idx].size_bits, 32u);
  EXPECT_EQ(dm[1].count, 50u);
  EXPECT_EQ(dm[1].bit_ofs, 8000u * 8);
  EXPECT_EQ(reg_type_tbl[dm[1].type_idx].size_bits, 88u * 8);

  const reg_type_desc& perf = reg_type_tbl[desc(17000).type_id];
  EXPECT_STREQ(perf.name, "reg_tag_perf_data_type");
  EXPECT_EQ(perf.base_type, 3);
  EXPECT_EQ(perf.elem_cnt, 256u);

  const reg_type_desc& alt = reg_type_tbl[25];
  EXPECT_STREQ(alt.name, "ADB_alt_t8");
  EXPECT_EQ(alt.kind, REG_TYPE_ENUM);
  EXPECT_EQ(alt.base_type, 18);
  ASSERT_EQ(alt.member_cnt, 5u);
  EXPECT_STREQ(static_cast<const reg_type_enumerator*>(alt.members)[4].name, "ADB_NO_ALT");
  EXPECT_EQ(static_cast<const reg_type_enumerator*>(alt.members)[4].value, 4);
}

TEST(RegCatalogTypes, MembersLieInsideTheirStructures) {
  for (uint32_t t = 0; t < REG_TYPE_CNT; t++) {
    const reg_type_desc& d = reg_type_tbl[t];
    if (d.kind != REG_TYPE_STRUCT && d.kind != REG_TYPE_UNION) continue;
    EXPECT_EQ(d.base_type, REG_BASE_STRUCT) << d.name;
    ASSERT_GT(d.member_cnt, 0u) << d.name;
    const auto* m = static_cast<const reg_type_member*>(d.members);
    for (uint32_t i = 0; i < d.member_cnt; i++) {
      ASSERT_GE(m[i].type_idx, 0);
      ASSERT_LT(m[i].type_idx, int32_t{REG_TYPE_CNT});
      uint64_t end = m[i].bit_ofs + uint64_t{reg_type_tbl[m[i].type_idx].size_bits} * (m[i].count ? m[i].count : 1);
      EXPECT_LE(end, d.size_bits) << d.name << "." << m[i].name;
    }
  }
}

int32_t count_out(void* user, const char*, uint32_t len) {
  *static_cast<uint64_t*>(user) += len;
  return 0;
}

// The XML backup writes every tag through the type table: each tag's data, zero and the
// profile defaults, must be accepted.
TEST(RegCatalogTypes, TypedWriterAcceptsEveryTag) {
  each_desc([&](uint32_t tag, const reg_tag_desc& d) {
    std::vector<uint8_t> data(d.size, 0);
    if (tag / 1000 == 3) data.assign(reg_prof_dflts + d.data_ofs, reg_prof_dflts + d.data_ofs + d.size);
    for (uint32_t flags : {0u, uint32_t{UTL_XML_ENUM_NAME}}) {
      utl_xml_wr w;
      uint64_t out = 0;
      utl_xml_wr_init(&w, reg_type_tbl, REG_TYPE_CNT, flags, 0, count_out, &out);
      EXPECT_EQ(utl_xml_wr_type(&w, static_cast<int32_t>(d.type_id), data.data(), d.size, d.name), 0) << d.name;
      EXPECT_GT(out, 0u) << d.name;
    }
  });
}

// ---- the generator ----

std::string read_all(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the generator on a catalogue text, with the given further arguments; its exit status.
int run_gen(const std::string& text, const std::string& args = "") {
  char dir[] = "/tmp/reg_catalog_testXXXXXX";
  if (!mkdtemp(dir)) return -1;
  std::string cat = std::string(dir) + "/cat.txt";
  {
    std::ofstream f(cat, std::ios::binary);
    f << text;
  }
  std::string cmd = std::string("'") + REG_CATALOG_GEN + "' '" + cat + "' '" + dir + "' " + args + " 2>/dev/null";
  int st = std::system(cmd.c_str());
  std::remove((std::string(dir) + "/reg_tag_tbl.cpp").c_str());
  std::remove((std::string(dir) + "/reg_type_tbl.cpp").c_str());
  std::remove(cat.c_str());
  rmdir(dir);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(RegCatalogGen, RefusesBrokenCatalogueLines) {
  const std::string cat = read_all(REG_CATALOG_SRC);
  ASSERT_FALSE(cat.empty());
  ASSERT_EQ(run_gen(cat), 0);
  struct {
    const char* what;
    const char* from;
    const char* to;
  } const CASES[] = {
      {"overlapping tags", "tag 1 reg_tag_krnl_spare2 24 32 ", "tag 1 reg_tag_krnl_spare2 24 31 "},
      {"identifier out of sequence", "tag 1 reg_tag_krnl_spare2 ", "tag 2 reg_tag_krnl_spare2 "},
      {"range flag without a check", "tag 2008 reg_tag_com1_vol_idx 1 520 0x9F c 625 reg_tag_com1_vol_idx_type_vrfy",
       "tag 2008 reg_tag_com1_vol_idx 1 520 0x9F - 625 -"},
      {"check without the range flag", "tag 2010 reg_tag_iohub_com1_vol 1 522 0x1F - 648 -",
       "tag 2010 reg_tag_iohub_com1_vol 1 522 0x1F c 648 utl_chk_vol_idx"},
      {"tag larger than the largest", "tag 6074 reg_tag_sys_cnfg_spare_30 9120 ", "tag 6074 reg_tag_sys_cnfg_spare_30 15361 "},
      {"type smaller than its tag", "type 114 HWM_pwr_up_stat_type struct - 0 64", "type 114 HWM_pwr_up_stat_type struct - 0 96"},
      {"member outside its structure", "  member pwr_up_secs uint32 32 0", "  member pwr_up_secs uint32 40 0"},
      {"unknown member type", "  member pwr_up_secs uint32 32 0", "  member pwr_up_secs uint33 32 0"},
      {"default longer than its tag", "dflt 3000 0C", "dflt 3000 0C 00"},
      {"default of another store", "dflt 3000 0C", "dflt 2000 0C"},
      {"tag name without its prefix", "reg_tag_krnl_spare2 ", "krnl_spare2 "},
      {"bad note", "tag 2015 reg_tag_iohub_baro_select 4 532 0x07 n ", "tag 2015 reg_tag_iohub_baro_select 4 532 0x07 x "},
  };
  for (const auto& c : CASES) {
    std::string t = cat;
    size_t at = t.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    t.replace(at, std::strlen(c.from), c.to);
    EXPECT_NE(run_gen(t), 0) << c.what;
  }
}

// Given the type catalogue's validator headers, the generator holds the two catalogues to one
// size: a tag's validator must be one of the catalogue's and read no more than the tag holds, and
// so must the tag's type where the type catalogue has it.
TEST(RegCatalogGen, HoldsTheTypeCataloguesSizesAgainstTheTags) {
  const std::string cat = read_all(REG_CATALOG_SRC);
  const std::string headers = std::string("'") + VRFY_GEN_DIR + "/rec_vrfy.h' '" + VRFY_GEN_DIR + "/iop_vrfy.h'";
  ASSERT_EQ(run_gen(cat, headers), 0);
  EXPECT_NE(run_gen(cat, "'/nonexistent/rec_vrfy.h'"), 0) << "a header that cannot be read";
  struct {
    const char* what;
    const char* from;
    const char* to;
  } const CASES[] = {
      {"validator reads past the tag", "tag 2051 reg_tag_sim_posn_desired 16 1184 0x9F nc 602 posn_type_vrfy",
       "tag 2051 reg_tag_sim_posn_desired 16 1184 0x9F nc 602 iop_gps_state_data_type_vrfy"},
      {"validator not in the type catalogue", "tag 2051 reg_tag_sim_posn_desired 16 1184 0x9F nc 602 posn_type_vrfy",
       "tag 2051 reg_tag_sim_posn_desired 16 1184 0x9F nc 602 no_such_type_vrfy"},
  };
  for (const auto& c : CASES) {
    std::string t = cat;
    size_t at = t.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    t.replace(at, std::strlen(c.from), c.to);
    EXPECT_NE(run_gen(t, headers), 0) << c.what;
    EXPECT_EQ(run_gen(t), 0) << c.what << ": only the type catalogue's sizes refuse it";
  }
  // Type 266 is the GPS state, 156 bytes in the type catalogue. As a 4-byte stand-in it is
  // refused, and so is a 4-byte tag of it.
  std::string stand_in = cat;
  size_t from = stand_in.find("type 266 IOP_gps_state_data_type struct - 0 1248\n");
  ASSERT_NE(from, std::string::npos);
  size_t to = stand_in.find("type 267 ", from);
  ASSERT_NE(to, std::string::npos);
  stand_in.replace(from, to - from, "type 266 IOP_gps_state_data_type struct - 0 32\n  member data uint8 0 4\n");
  EXPECT_NE(run_gen(stand_in, headers), 0) << "registry type shorter than the type catalogue's";
  EXPECT_EQ(run_gen(stand_in), 0);
  std::string tag = stand_in;
  const char old_tag[] = "tag 2015 reg_tag_iohub_baro_select 4 532 0x07 n 647 -";
  size_t t_at = tag.find(old_tag);
  ASSERT_NE(t_at, std::string::npos);
  tag.replace(t_at, sizeof old_tag - 1, "tag 2015 reg_tag_iohub_baro_select 4 532 0x07 n 266 -");
  EXPECT_NE(run_gen(tag, headers), 0) << "type larger in the type catalogue";
  EXPECT_EQ(run_gen(tag), 0);
}

// The registry's records that the type catalogue lays out hold its layouts: the layout script
// finds nothing to change in the committed catalogue.
TEST(RegCatalogGen, RecordsHoldTheTypeCataloguesLayouts) {
  const std::string cmd = std::string("/usr/bin/python3 '") + REG_LAYOUTS_PY + "' --check '" + VRFY_CATALOG_SRC +
                          "' '" + REG_CATALOG_SRC + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
