// The weather sensors' pages on the kernel test double: DRU CONFIGURATION with its trims written
// into the stored record, the SET CRC that follows a write, the status lamps and the attitude
// the radar reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_pg_popup.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_unit_fixture.h"
#include "cfgdisp_wx.h"
#include "gfx_bm.h"
#include "iohub_dru_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "test_tmp_dir.h"

namespace {

enum : uint32_t { ROW_DRU = 44, TAG_DRU = 6200, PKT_ATT = 291, PKT_CNFG = 292, PKT_CRC = 293 };
enum : uint16_t { KEY_ENT = 33 };

// One count is 180 / 32768 degrees, about 0.0055, and the result is rounded to the nearest count:
// 4.0 gives 728.2 and so 728. The last rows sit around half a count: 0.0027 is 0.49 counts and
// gives 0, while 0.0028 is 0.51 and gives 1, with the same size for negative trims.
TEST(CfgDruTrim, DegreesAreStoredAsRoundedCounts) {
  struct trim {
    float deg;
    int16_t counts;
  };
  for (const trim& t : {trim{-0.05f, -9}, trim{0.05f, 9}, trim{4.0f, 728}, trim{-4.0f, -728}, trim{0.0f, 0},
                        trim{0.0027f, 0}, trim{0.0028f, 1}, trim{-0.0028f, -1}})
    EXPECT_EQ(cfg_dru_trim_counts(t.deg), t.counts) << t.deg;
}

// Sets up what the DRU page reads: the stored record in the registry and declared packets for the
// radar's attitude, configuration and CRC. The packets are declared but not filled, so a test
// starts with a radar that has not answered.
class CfgDru : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    ASSERT_NE(kf::iop_build_cnfg_mngr(), nullptr);
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, {{PKT_ATT, 8}, {PKT_CNFG, 60}, {PKT_CRC, 4}}), nullptr);
    rec.assign(CFG_DRU_REC, 0);
    // From byte 8 on each byte has its own value, so a write that moved or dropped part of the
    // record would be noticed. Bytes 8 to 27 are then cleared because they are read as reals, and
    // this pattern is no fitting value for them.
    for (uint32_t i = 8; i < CFG_DRU_REC; ++i) rec[i] = uint8_t(0x40 + i);
    memset(&rec[8], 0, 20);   // the radar's own reals, within their ranges
    const uint16_t bins = 1024;
    const int16_t pitch = 91, roll = -182;   // 0.50 and -1.00 degrees
    memcpy(&rec[2], &bins, 2);
    memcpy(&rec[4], &pitch, 2);
    memcpy(&rec[6], &roll, 2);
    kf::reg_set(TAG_DRU, rec);
  }
  // Picks the configuration manager requests with one action code. In these tests action 4 is the
  // write of the record and action 2 the request for the radar's own.
  std::vector<iohub_cnfg_mngr_rqst> of_action(uint8_t a) {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const iohub_cnfg_mngr_rqst& r : rqsts())
      if (r.action == a) out.push_back(r);
    return out;
  }
  static void attitude(uint32_t source, int16_t pitch, int16_t roll) {
    kf::bytes a(8, 0);
    memcpy(&a[0], &source, 4);
    memcpy(&a[4], &pitch, 2);
    memcpy(&a[6], &roll, 2);
    kf::iop_store_pkt(kf::IOP_STORE_C, PKT_ATT, a);
  }
  kf::bytes rec;
};

// Whether the ACTIVE column's band around the CONFIGURATION row at y is drawn pixel for pixel as
// the SET column's.
bool dru_columns_alike(int y) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  // No bitmap, or one that is not 8 bits deep, counts as not alike, so a page that was never drawn
  // cannot pass. The column offsets below are byte offsets just because a pixel is one byte.
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  for (int r = y - 12; r < y + 16; ++r)
    if (memcmp(bm->pixels + r * bm->stride + 366, bm->pixels + r * bm->stride + 694, 150) != 0) return false;
  return true;
}
// Whether anything is drawn in the ACTIVE column's band of the row at y.
bool dru_active_drawn(int y) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  if (!bm || !bm->pixels || bm->bpp != 8) return false;
  // The background colour is taken from one pixel that the page leaves empty. If the layout ever
  // draws there, this helper loses its reference.
  const uint8_t bg = bm->pixels[470 * bm->stride + 900];
  for (int r = y - 12; r < y + 16; ++r)
    for (int c = 694; c < 694 + 150; ++c)
      if (bm->pixels[r * bm->stride + c] != bg) return true;
  return false;
}

// The ACTIVE values are display fields of the SET fields' formats: with the radar's record and CRC
// the same as the stored ones, each row's ACTIVE value is drawn as its SET value is; a CRC with its
// top bit set shows its ten digits; without the record the column is empty.
TEST_F(CfgDru, ActiveValuesAreDisplayFieldsDrawnAsTheSetValues) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  EXPECT_EQ(d->val_shown[CFG_DRU_V_SET_BINS], 2);
  EXPECT_EQ(d->val_shown[CFG_DRU_V_ACTV_PITCH], 0);
  for (int y : {353, 389, 425, 461}) EXPECT_FALSE(dru_active_drawn(y)) << y;
  // The page's own CRC is handed back as the radar's below. Together with the stored record sent
  // as the radar's packet, this makes both columns hold equal values, so their pixels can be
  // compared.
  const uint32_t set_crc = d->set_crc;
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CNFG, rec);
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CRC, kf::bytes(reinterpret_cast<const uint8_t*>(&set_crc), reinterpret_cast<const uint8_t*>(&set_crc) + 4));
  update();
  ASSERT_TRUE(d->actv_ok);
  ASSERT_TRUE(d->actv_crc_ok);
  for (uint32_t v = 0; v < CFG_DRU_VALS; ++v) EXPECT_EQ(d->val_shown[v], 2) << v;
  for (int y : {353, 389, 425, 461}) EXPECT_TRUE(dru_columns_alike(y)) << y;
  // A reported CRC above 2^31 is shown whole, not as an invalid value.
  const uint32_t high = 0xF2345678u;
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CRC, kf::bytes(reinterpret_cast<const uint8_t*>(&high), reinterpret_cast<const uint8_t*>(&high) + 4));
  update();
  EXPECT_EQ(d->actv_crc, high);
  char text[CDP_FLD_EDIT_SIZE];
  cdp_fld_int_desc crc_fld;
  // The descriptors lie one after another in a byte table, 20 bytes each. Copying one out avoids
  // reading it through a pointer that may not be aligned for the struct.
  memcpy(&crc_fld, d->vals_desc + CFG_DRU_V_ACTV_CRC * 20, sizeof crc_fld);
  ASSERT_EQ(crc_fld.type, 0x47u);
  // The type is checked first, because the formatter below is given the descriptor as an integer
  // field. The value goes in as a negative int32_t and has to come out as the unsigned number.
  cdp_fld_int_fmt(&crc_fld, int32_t(high), text);
  EXPECT_STREQ(text, "4063516280");
  EXPECT_FALSE(dru_columns_alike(461));
  // The radar stops answering: the ACTIVE values go from the screen.
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CNFG, rec, 0);
  update();
  EXPECT_FALSE(d->actv_ok);
  // Only the configuration packet was made invalid and the CRC packet is still good. The ACTIVE
  // CRC is hidden all the same, as the column depends on the record.
  EXPECT_EQ(d->val_shown[CFG_DRU_V_ACTV_CRC], 0);
  for (int y : {353, 389, 425, 461}) EXPECT_FALSE(dru_active_drawn(y)) << y;
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDru, EntWritesBothTrimsIntoTheReadRecordAndTheCrcFollows) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  // The stored counts come back as degrees: 91 * 180 / 32768 = 0.49988 and -182 gives -0.99976.
  // The shown trims are thus slightly off the round numbers.
  EXPECT_NEAR(d->set_pitch, 0.4998779f, 1e-6);
  EXPECT_NEAR(d->set_roll, -0.9997559f, 1e-6);
  EXPECT_EQ(d->set_bins, 1024);
  page->fld_sel = CFG_DRU_F_PITCH;
  d->set_pitch = -0.05f;
  // Drops the requests made while the page opened, so that only those caused by the key are looked
  // at.
  kf::clear_sends();
  key(KEY_ENT);
  const auto w = of_action(4);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].product, CFG_DRU_PRODUCT);
  EXPECT_EQ(w[0].side, 0);
  EXPECT_EQ(w[0].unit, CFG_UNIT_ITEM_ALL);
  ASSERT_EQ(w[0].len, uint32_t(CFG_DRU_WRITE));
  // Four bytes come before the record in the write, hence the 4 + in the offsets below: pitch is
  // at record byte 4 and roll at 6.
  EXPECT_EQ(kf::bytes(w[0].data, w[0].data + 4), (kf::bytes{1, 0, 0, 0}));
  int16_t pitch, roll;
  memcpy(&pitch, w[0].data + 4 + 4, 2);
  memcpy(&roll, w[0].data + 4 + 6, 2);
  EXPECT_EQ(pitch, -9);
  EXPECT_EQ(roll, -182) << "the other trim as entered";
  EXPECT_EQ(kf::bytes(w[0].data + 4 + 8, w[0].data + 4 + 60), kf::bytes(rec.begin() + 8, rec.end())) << "the rest of the record";
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  EXPECT_EQ(d->crc_updates, 2);
  // The store takes the new trim; once PROGRESS has closed, the page's next two updates show its
  // CRC and read nothing of the radar's side, and the one after asks for it again.
  kf::bytes stored = rec;
  memcpy(&stored[4], &pitch, 2);
  kf::reg_set(TAG_DRU, stored);
  // Taken after the registry has changed but before the page reads it again, so it is still the
  // CRC of the old record.
  const uint32_t before = d->set_crc;
  update();
  EXPECT_EQ(d->crc_updates, 2) << "an update under PROGRESS counts nothing";
  kf::clear_sends();
  back();
  page->fld_sel = CDP_FLD_NONE;
  // The limit of 4 rounds makes a counter that never reaches 0 fail the next check and not hang
  // the test.
  for (int i = 0; i < 4 && d->crc_updates > 0; ++i) update();
  EXPECT_EQ(d->crc_updates, 0);
  EXPECT_NE(d->set_crc, before);
  EXPECT_TRUE(of_action(2).empty()) << "the ACTIVE side read during the CRC updates";
  update();
  EXPECT_EQ(of_action(2).size(), 1u) << "the radar's record, asked for again";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDru, UnreadRecordIsNeverWrittenBack) {
  // The record has to be gone before the page opens, because the page reads it then.
  kf::reg_del(TAG_DRU);
  open(ROW_DRU);
  page->fld_sel = CFG_DRU_F_ROLL;
  kf::clear_sends();
  key(KEY_ENT);
  EXPECT_TRUE(of_action(4).empty()) << "zeros beside the trims would wipe the radar's settings";
  // No PROGRESS page was opened either, so the key had no effect at all.
  EXPECT_EQ(ctx()->top, page);
}

TEST_F(CfgDru, SetCrcIsTheStandardCrcOfTheStoredRecordInverted) {
  if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is needed";
  open(ROW_DRU);
  test_tmp_dir dir;
  const std::string f = dir.file("dru.bin");
  std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(rec.data()), std::streamsize(rec.size()));
  // zlib inverts its result at the end. The exclusive or with 0xFFFFFFFF takes that back, which
  // gives the plain register value that the page shows.
  const std::string cmd = "python3 -c \"import zlib,sys; print(zlib.crc32(open(sys.argv[1],'rb').read()) ^ 0xFFFFFFFF)\" " + f;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[32] = "";
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  pclose(p);
  EXPECT_EQ(data<cfg_dru_data>()->set_crc, uint32_t(std::strtoul(line, nullptr, 10)));
}

TEST_F(CfgDru, StatusLampsAreRedForASetBitAndBlackWithoutTheRecord) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF) << "no status record";
  uint8_t* r = kf::iop_build_region(IOHUB_DRU_INTF_PATH, IOHUB_DRU_INTF_SIZE);
  ASSERT_NE(r, nullptr);
  // The page has already looked for the region and found none, so the mapping is dropped to make
  // the next update look again.
  iohub_dru_reset_map();
  const uint32_t bits = 0x1 | 0x4 | 0x800;
  memcpy(r + IOHUB_DRU_STS_OFS + 28, &bits, 4);
  update();
  // Lamp i follows bit i of the status word at byte 28. The bits set above are 0, 2 and 11, so
  // those lamps are red and the others show the normal state. A missing record gives a third
  // state, not the normal one.
  for (uint32_t i = 0; i < CFG_DRU_LAMPS; ++i) EXPECT_EQ(d->lamp[i], (bits >> i) & 1 ? CFG_IND_FAIL : CFG_IND_ON) << i;
  r[0] = 1;   // the region not usable
  update();
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_OFF);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgDru, AttitudeIsShownOnlyWithTheRadarsRecordAndAKnownSource) {
  open(ROW_DRU);
  auto* d = data<cfg_dru_data>();
  EXPECT_STREQ(d->source, "___________");
  // 9.9e24 stands for no value, as the row of underscores does for the source.
  EXPECT_FLOAT_EQ(d->radar_pitch, 9.9e24f);
  EXPECT_FALSE(d->actv_ok);
  kf::bytes actv = rec;
  const int16_t t = 364;   // 2.00 degrees
  memcpy(&actv[4], &t, 2);
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CNFG, actv);
  const uint32_t crc = 0x12345678;
  kf::iop_store_pkt(kf::IOP_STORE_C, PKT_CRC, kf::bytes(reinterpret_cast<const uint8_t*>(&crc), reinterpret_cast<const uint8_t*>(&crc) + 4));
  struct att {
    uint32_t source;
    const char* text;
  };
  // Source 4 is the case to watch: the packet is stored whole with good angles, but the source has
  // no name here, so the angles are withheld as well.
  for (const att& a : {att{3, "HSDB AHRS"}, att{1, "ANALOG GYRO"}, att{4, "___________"}}) {
    SCOPED_TRACE(a.text);
    attitude(a.source, 1820, -910);
    update();
    EXPECT_TRUE(d->actv_ok);
    EXPECT_NEAR(d->actv_pitch, 1.9995117f, 1e-5);
    EXPECT_STREQ(d->source, a.text);
    if (a.source < 4) {
      // 1820 counts are 1820 * 180 / 32768 = 9.99756 degrees, and -910 counts are -4.99878.
      EXPECT_NEAR(d->radar_pitch, 9.997559f, 1e-4);
      EXPECT_NEAR(d->radar_roll, -4.9987793f, 1e-4);
    } else {
      EXPECT_FLOAT_EQ(d->radar_pitch, 9.9e24f);
    }
  }
  EXPECT_EQ(d->actv_crc, crc);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

// ---- STORMSCOPE CONFIGURATION ----

namespace {

enum : uint32_t { ROW_STRM = 45, OFS_CNFG = 36, OFS_TEXT = 45400, STRM_PKT = 9 };

// The lightning sensor's commands sent as packet 9: {command, value}.
std::vector<std::pair<uint8_t, uint8_t>> strm_cmds() {
  std::vector<std::pair<uint8_t, uint8_t>> r;
  for (const kf::sent& s : kf::sends()) {
    // 24 bytes are the 16-byte message header and the 8-byte packet. The command is the packet's
    // byte 0 and the value its byte 4, hence 16 and 20.
    if (s.op() != IOP_MSG_PKT || s.data.size() < 24) continue;
    const uint16_t len = uint16_t(s.data[8] | s.data[9] << 8), at = uint16_t(s.data[10] | s.data[11] << 8);
    if (at == STRM_PKT && len == 8) r.push_back({s.data[16], s.data[20]});
  }
  return r;
}

class CfgStrm : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    rgn = kf::iop_build_region(IOP_STRM_INTF_PATH, IOP_STRM_INTF_SIZE);
    ASSERT_NE(rgn, nullptr);
    memset(rgn, 255, 8);   // no faults
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{STRM_PKT, 8}}), nullptr);
    kf::iop_store_pkt(kf::IOP_STORE_D, STRM_PKT, kf::bytes(8, 0));   // the command packet at its size
  }
  void word(uint32_t w) { memcpy(rgn + OFS_CNFG, &w, 4); }
  // Builds the sensor's configuration word: status letter in the low byte, mode letter in the
  // next, bit 17 for an antenna mounted on top. cnfg('R', 'A', true) gives 0x24152. The casts to
  // uint8_t keep a negative char from filling the upper bits.
  static uint32_t cnfg(char status, char mode, bool top) { return uint32_t(uint8_t(status)) | uint32_t(uint8_t(mode)) << 8 | (top ? 1u << 17 : 0u); }
  void antenna_fault() {
    rgn[0] = 3;
    rgn[1] = 20;
    rgn[2] = 255;
  }
  // Another name for the fixture's run(), needed because the antenna test declares a local struct
  // called run that hides it.
  static void run_loop() { run(); }
  // Acts as the list would when an item is picked: the message names this page and carries the
  // item, goes into the task's queue and is handled by one pass of the loop. The item goes to
  // whichever field is selected, so fld_sel has to be set before.
  void choose(uint16_t item) {
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(page);
    m.data[2] = uint8_t(item);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  void choose_page(uint16_t item) {
    page->fld_sel = CFG_STRM_F_PAGE;
    choose(item);
  }
  uint8_t* rgn = nullptr;
};

}  // namespace

TEST(CfgStrmWord, ConfigurationWordIsDecodedIntoTextsAndLamps) {
  struct dec {
    uint32_t word;
    const char *status, *mode, *mount, *fmt, *sense;
  };
  // Bit 18 selects the low valid sense and bits 19 and 20 hold the heading format, 0 to 3: 2u <<
  // 19 reads as Synchro. Mode 'E' overrides the status letter, so 'P' and 'F' both show "Self
  // test" there. An unknown status letter gives an empty text and leaves the rest decoded.
  const dec DECS[] = {
      {'P' | 'A' << 8, "Ok", "Weather", "Bottom", "None", "High valid"},
      {'F' | 'B' << 8 | 1u << 17 | 1u << 19, "Fatal fault", "Noise monitor", "Top", "Stepper", "High valid"},
      {'R' | 'C' << 8 | 1u << 18 | 2u << 19, "Recoverable fault", "Strike test", "Bottom", "Synchro", "Low valid"},
      {'P' | 'E' << 8 | 3u << 19, "Self test", "Self test", "Bottom", "Serial", "High valid"},
      {'F' | 'E' << 8, "Self test", "Self test", "Bottom", "None", "High valid"},
      {'x' | 'D' << 8, "", "Demo", "Bottom", "None", "High valid"},
  };
  for (const dec& e : DECS) {
    SCOPED_TRACE(e.status);
    cfg_strm_data d{};
    cfg_strm_decode(e.word, &d);
    EXPECT_STREQ(d.status, e.status);
    EXPECT_STREQ(d.mode, e.mode);
    EXPECT_STREQ(d.mount, e.mount);
    EXPECT_STREQ(d.hdg_fmt, e.fmt);
    EXPECT_STREQ(d.hdg_sense, e.sense);
  }
  cfg_strm_data d{};
  cfg_strm_decode(1u << 27 | 1u << 24, &d);
  // A set bit means good here, the opposite of the DRU page's lamps: two bits are set and just two
  // lamps are on, the other three red.
  const uint16_t want[CFG_STRM_LAMPS] = {CFG_IND_ON, CFG_IND_FAIL, CFG_IND_FAIL, CFG_IND_ON, CFG_IND_FAIL};
  for (uint32_t i = 0; i < CFG_STRM_LAMPS; ++i) EXPECT_EQ(d.lamp[i], want[i]) << i;
}

TEST_F(CfgStrm, AntennaQuestionIsAskedOncePerRunAndOnlyYesOrNoSendAMount) {
  struct run {
    uint8_t choice;
    int mount;   // the value sent with command 5; -1 none
  };
  for (const run& r : {run{1, 1}, run{0, 0}, run{2, -1}}) {
    SCOPED_TRACE(int(r.choice));
    // The question is remembered for a whole run of the application, so each choice needs a fresh
    // one. SetUp and TearDown are therefore called by hand in the loop, besides the calls the test
    // framework makes itself.
    SetUp();
    antenna_fault();
    word(cnfg('R', 'A', true));
    start();
    kf::clear_sends();
    cdp_main_goto_page(ctx(), -1, row(ROW_STRM), 0);
    run_loop();
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
    EXPECT_STREQ(cdp_pg_confirm_text_buf(), "ANTENNA ON: Top?");
    // The pop-up is closed and its result is then given to the page directly, so page has to point
    // at the uncovered page first.
    back();
    page = ctx()->top;
    ASSERT_EQ(page->handler, row(ROW_STRM));
    kf::clear_sends();
    answer(r.choice, CFG_STRM_Q_ANTENNA);
    std::vector<std::pair<uint8_t, uint8_t>> mounts;
    // The page also sends other commands, so only those that set the mount, command 5, are
    // counted. Choice 1 sends 1, choice 0 sends 0, and choice 2 must send nothing.
    for (const auto& c : strm_cmds())
      if (c.first == 5) mounts.push_back(c);
    if (r.mount < 0) {
      EXPECT_TRUE(mounts.empty());
    } else {
      ASSERT_EQ(mounts.size(), 1u);
      EXPECT_EQ(mounts[0].second, r.mount);
    }
    // The page opened again in the same run asks nothing.
    cdp_main_goto_page(ctx(), -1, row(0), 0);
    run_loop();
    cdp_main_goto_page(ctx(), -1, row(ROW_STRM), 0);
    run_loop();
    EXPECT_EQ(ctx()->top->handler, row(ROW_STRM));
    TearDown();
  }
}

TEST_F(CfgStrm, NoQuestionForAnOkSensorOrWithoutTheAntennaFault) {
  for (uint32_t w : {cnfg('P', 'A', false), cnfg('F', 'A', false)}) {
    SetUp();
    word(w);
    // Each case lacks one condition: the 'P' sensor has the antenna fault but is Ok, and the 'F'
    // sensor is faulty but has no antenna fault. Both conditions are needed for the question.
    if ((w & 0xFF) == 'P') antenna_fault();
    open(ROW_STRM);
    EXPECT_EQ(ctx()->top->handler, row(ROW_STRM));
    TearDown();
  }
}

TEST_F(CfgStrm, DataPageIsRequestedAgainEveryFiveSeconds) {
  word(cnfg('P', 'A', false));
  open(ROW_STRM);
  choose_page(2);
  auto c = strm_cmds();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), (std::pair<uint8_t, uint8_t>{2, 2}));
  kf::clear_sends();
  // 4000 ms is still too early and another 1001 ms makes 5001, just past the limit. The quiet
  // update between must not restart the waiting time.
  kf::set_ms(kf::ms() + 4000);
  update();
  EXPECT_TRUE(strm_cmds().empty());
  kf::set_ms(kf::ms() + 1001);
  update();
  c = strm_cmds();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], (std::pair<uint8_t, uint8_t>{2, 2}));
  // A mode chosen: command 3 with it, then the clear and the time to I/O process D.
  kf::clear_sends();
  page->fld_sel = CFG_STRM_F_MODE;
  choose(1);
  c = strm_cmds();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0], (std::pair<uint8_t, uint8_t>{3, 1}));
  EXPECT_EQ(c[1].first, 1);
  bool time_sent = false;
  for (const kf::sent& s : kf::sends()) time_sent |= s.op() == 0x8002;
  EXPECT_TRUE(time_sent);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgStrm, SensorTextIsCutIntoItsFourteenLines) {
  word(cnfg('P', 'A', false));
  memset(rgn + OFS_TEXT, 'x', 352);   // no terminator in the region
  open(ROW_STRM);
  auto* d = data<cfg_strm_data>();
  // With no terminator in the region, each of the lines has to be cut by its length alone.
  for (uint32_t l = 0; l < CFG_STRM_LINES; ++l) EXPECT_EQ(strlen(d->lines[l]), size_t(CFG_STRM_LINE)) << l;
  // A zero as first byte makes the text empty, and the page then shows its own message on the
  // first line.
  rgn[OFS_TEXT] = 0;
  update();
  EXPECT_STREQ(d->lines[0], "<NO DATA AVAILABLE>");
  EXPECT_STREQ(d->lines[1], "");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgStrm, SimulatedSensorShowsTheTestData) {
  kf::reg_hw_set(1, 1);
  open(ROW_STRM);
  auto* d = data<cfg_strm_data>();
  // The cut comes after 25 characters and not at a word, which is why the second line starts with
  // the space.
  EXPECT_STREQ(d->lines[0], "THIS IS TEST DATA FOR THE");
  EXPECT_STREQ(d->lines[1], " WX-500");
  EXPECT_EQ(d->strikes, 1u);
  EXPECT_EQ(d->triggers, 1u);
  EXPECT_FLOAT_EQ(d->heading, 0.0f);
  // The test wrote no configuration word into the region, so these texts come from the fixed test
  // data and not from the sensor's memory.
  EXPECT_STREQ(d->status, "Ok");
  EXPECT_STREQ(d->mode, "Weather");
  EXPECT_STREQ(d->hdg_fmt, "Serial");
  for (uint16_t l : d->lamp) EXPECT_EQ(l, CFG_IND_ON);
  for (uint8_t f : d->faults) EXPECT_EQ(f, 255) << "no faults";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

namespace {

// The screen bytes of a rectangle of the page.
std::vector<uint8_t> area(int x, int y, int w, int h) {
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  std::vector<uint8_t> out;
  // Without an 8-bit bitmap the result is empty. Two empty areas would compare as equal, so the
  // test first asserts that its reference is not empty.
  if (!bm || !bm->pixels || bm->bpp != 8) return out;
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) out.push_back(bm->pixels[size_t(r) * bm->stride + c]);
  return out;
}

// The system's events draw the values again at once; a page seen again after a pop-up is drawn
// whole, its frames too, and the message goes on.
TEST_F(CfgStrm, EventsRedrawTheValuesAndUncoveringRedrawsThePageWhole) {
  enum : int { STS_X = 188, STS_Y = 50, STS_W = 140, STS_H = 24 };
  word(cnfg('P', 'A', false));
  open(ROW_STRM);
  auto* d = data<cfg_strm_data>();
  ASSERT_NE(d, nullptr);
  const std::vector<uint8_t> ok = area(STS_X, STS_Y, STS_W, STS_H);
  ASSERT_FALSE(ok.empty());
  for (uint16_t op : {0x8005, 0x8006, 0x8048, 0x8049, 0x804A}) {
    SCOPED_TRACE(op);
    // Only the page's data is changed and the sensor's word still says Ok. An event that read the
    // sensor again would draw "Ok" and fail, so this shows that the events draw what the page
    // already holds.
    d->status = op % 2 ? "Fatal fault" : "Recoverable fault";
    to_page(op);
    EXPECT_NE(area(STS_X, STS_Y, STS_W, STS_H), ok) << "the new status drawn without an update";
    d->status = "Ok";
    to_page(op);
    EXPECT_EQ(area(STS_X, STS_Y, STS_W, STS_H), ok);
  }
  // The frame's corner wiped, as a pop-up over it leaves it: uncovering draws it again.
  const std::vector<uint8_t> frame = area(15, 28, 40, 12);
  GFX_bm* bm = ctx()->cnvs.bm;
  for (int r = 28; r < 40; ++r) memset(bm->pixels + size_t(r) * bm->stride + 15, 0, 40);
  // Makes sure the wipe changed the pixels; otherwise the comparison after uncovering would pass
  // without anything being drawn.
  ASSERT_NE(area(15, 28, 40, 12), frame);
  to_page(CDP_OP_UNCOVERED);
  EXPECT_EQ(area(15, 28, 40, 12), frame);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
