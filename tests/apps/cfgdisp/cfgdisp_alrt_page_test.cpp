// ALERT CONFIGURATION on the kernel test double: the trigger and node descriptions, the diagram's
// layout of stored records that nobody validated, and the editor's lists, saves, questions and
// acknowledgement.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_pg_popup.h"
#include "cfgdisp_alrt_cnfg.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_text_gap.h"
#include "cfgdisp_unit_fixture.h"
#include "gdi_clr.h"
#include "gfx_bm.h"
#include "mon_log_intf.h"
#include "png_write.h"
#include "test_tmp_dir.h"

namespace {

enum : uint32_t { ROW_ALRT = 19 };
enum : uint16_t { KEY_ENT = 33, KEY_INNER = 56 };

kf::bytes bytes_of(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return kf::bytes(b, b + n);
}

alrt_trgr_rec trigger(uint8_t source, uint16_t id, uint8_t type, uint8_t op, uint32_t thresh) {
  alrt_trgr_rec t;
  memset(&t, 0, sizeof t);
  t.source = source;
  t.id = id;
  t.type = type;
  t.thresh_op = op;
  memcpy(t.thresh, &thresh, 4);
  return t;
}
uint32_t bits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

alrt_cnfg_rec alert(uint16_t id, const char* name) {
  alrt_cnfg_rec a;
  memset(&a, 0, sizeof a);
  a.id = id;
  snprintf(a.main_txt, sizeof a.main_txt, "%s", name);
  for (alrt_node& n : a.node) n = {-1, -1, 0};
  return a;
}

TEST(CfgAlrtDesc, TriggerDescriptionsBySourceTypeAndComparison) {
  memset(cdp_alrt_tbl, 0, sizeof cdp_alrt_tbl);
  snprintf(cdp_alrt_tbl[4].main_txt, sizeof cdp_alrt_tbl[4].main_txt, "LOW FUEL");
  struct c {
    alrt_trgr_rec t;
    bool cmp;
    const char* want;
  };
  const c CASES[] = {
      {trigger(3, 12, 2, 2, bits(2.5f)), false, "HSDB B 12"},
      {trigger(3, 12, 2, 2, bits(2.5f)), true, "HSDB B 12 > 2.5"},
      {trigger(4, 5, 0, 4, 0), true, "!HSDB C 5"},
      {trigger(4, 5, 0, 5, 1), true, "!HSDB C 5"},
      {trigger(4, 5, 0, 5, 0), true, "HSDB C 5"},
      {trigger(4, 5, 0, 4, 1), true, "HSDB C 5"},
      {trigger(4, 5, 0, 2, 3), true, "HSDB C 5 > 3"},
      {trigger(5, 7, 3, 0, uint32_t(uint16_t(-5))), true, "HSDB D 7 < -5"},
      {trigger(5, 7, 1, 7, 0x80), true, "HSDB D 7 MASK SET 0x80"},
      {trigger(5, 7, 1, 3, 4000000000u), true, "HSDB D 7 >= -294967296"},
      {trigger(5, 7, 1, 6, 9), true, "HSDB D 7"},
      {trigger(8, 0, 0, 4, 1), true, "ON GROUND"},
      {trigger(8, 54, 0, 6, 0), true, "FUEL TEMP R"},
      {trigger(8, 55, 0, 6, 0), true, ""},
      {trigger(2, 20, 2, 3, bits(10.0f)), true, "FFLOW ENG1 >= 10.0"},
      {trigger(6, 4, 0, 6, 0), true, "LOW FUEL"},
      {trigger(7, 1004, 0, 6, 0), true, "LOW FUEL"},
      {trigger(0, 4, 0, 4, 1), true, ""},
  };
  for (const c& k : CASES) {
    char out[64];
    cfg_alrt_trgr_desc(&k.t, k.cmp, out, sizeof out);
    EXPECT_STREQ(out, k.want) << int(k.t.source) << " " << k.t.id;
  }
  // The router table by its unit, the system alerts by their records.
  char out[64];
  const alrt_trgr_rec r = trigger(10, 4, 0, 6, 0);
  cfg_alrt_trgr_desc(&r, false, out, sizeof out);
  EXPECT_NE(std::string(out).find(" ROUTER"), std::string::npos) << out;
  const alrt_trgr_rec s = trigger(6, 2157, 0, 6, 0);
  cfg_alrt_trgr_desc(&s, false, out, sizeof out);
  EXPECT_NE(out[0], 0) << "system alert 2157's name";
  // A description is cut to its buffer.
  char small[6];
  cfg_alrt_trgr_desc(&CASES[1].t, true, small, sizeof small);
  EXPECT_STREQ(small, "HSDB ");
}

// Post-order rows from row 0; an orphan subtree and the children of an unused node go in the rows
// below; a node that names itself or a descendant as parent is laid out once, without end.
TEST(CfgAlrtLayout, NodesStandByTheTreeAndBadRecordsStayBounded) {
  alrt_cnfg_rec a = alert(1, "A");
  a.node[0] = {-1, -1, 4};   // OR root
  a.node[1] = {0, 0, 1};
  a.node[2] = {1, 0, 1};
  a.node[3] = {-1, -1, 2};   // an orphan AND
  a.node[4] = {2, 3, 1};
  a.node[5] = {-1, -1, 0};   // unused, with a child
  a.node[6] = {3, 5, 1};
  a.node[7] = {-1, 7, 2};    // its own parent
  a.node[8] = {-1, 9, 2};    // 8 and 9 each other's parent
  a.node[9] = {-1, 8, 2};
  cfg_alrt_place pl[ALRT_CNFG_NODES];
  cfg_alrt_layout(&a, pl);
  struct want {
    int depth, row, parent_row, drawn;
  };
  const want W[ALRT_CNFG_NODES] = {{0, 0, -1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 2, -1, 1}, {1, 2, 2, 1},
                                   {0, 0, -1, 0}, {1, 3, 3, 1}, {0, 4, -1, 1}, {0, 5, -1, 1}, {1, 5, 5, 1}};
  for (uint32_t n = 0; n < ALRT_CNFG_NODES; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(pl[n].depth, W[n].depth);
    EXPECT_EQ(pl[n].row, W[n].row);
    EXPECT_EQ(pl[n].parent_row, W[n].parent_row);
    EXPECT_EQ(pl[n].drawn, W[n].drawn);
  }
  // A chain of ten: the deepest node ten columns from the root.
  alrt_cnfg_rec chain = alert(2, "B");
  chain.node[0] = {-1, -1, 8};
  for (int n = 1; n < 10; ++n) chain.node[n] = {-1, int8_t(n - 1), 8};
  cfg_alrt_layout(&chain, pl);
  EXPECT_EQ(pl[9].depth, 9);
  EXPECT_EQ(pl[9].row, 0);
}

class CfgAlrtPage : public CfgUnitPage {
 protected:
  void SetUp() override {
    CfgUnitPage::SetUp();
    alrt_cnfg_rec a0 = alert(1000, "OIL PRES");
    a0.node[0] = {0, -1, 1};
    a0.set_aud = 3;
    a0.period_ms = 250;
    const alrt_cnfg_rec a1 = alert(1001, "FUEL");
    const alrt_trgr_rec t0 = trigger(8, 0, 0, 4, 1);
    kf::reg_set(ALRT_CAS_ALRT_TAG, bytes_of(&a0, sizeof a0));
    kf::reg_set(ALRT_CAS_ALRT_TAG + 1, bytes_of(&a1, sizeof a1));
    kf::reg_set(ALRT_CAS_TRGR_TAG, bytes_of(&t0, sizeof t0));
    const alrt_cnfg_rec l0 = alert(1500, "LOG ONE");
    kf::reg_set(ALRT_LOG_ALRT_TAG, bytes_of(&l0, sizeof l0));
  }
  alrt_cnfg_rec stored_alert(uint32_t n) {
    alrt_cnfg_rec a;
    const kf::bytes b = kf::reg_get(ALRT_CAS_ALRT_TAG + n);
    memset(&a, 0, sizeof a);
    memcpy(&a, b.data(), std::min(b.size(), sizeof a));
    return a;
  }
  void detail() {
    softkey(CFG_ALRT_SK_DETAIL);
    update();
  }
};

TEST_F(CfgAlrtPage, OpensOnTheCasListsAndEntOnARowShowsItsDetail) {
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  EXPECT_EQ(d->list_mode, 1);
  EXPECT_EQ(d->alrt_base, uint32_t(ALRT_CAS_ALRT_TAG));
  EXPECT_EQ(page->fld_flags[CFG_ALRT_FLD_ALRT_LIST], 3);
  EXPECT_EQ(page->fld_flags[CFG_ALRT_FLD_ALRT], 0);
  EXPECT_STREQ(cdp_alrt_tbl[0].main_txt, "OIL PRES");
  EXPECT_STREQ(d->alrt.main_txt, "OIL PRES");
  EXPECT_STREQ(d->trgr_name, "ON GROUND");
  // ENT on the second alert's row.
  softkey(CFG_ALRT_SK_ALRTS);
  ASSERT_EQ(page->fld_sel, CFG_ALRT_FLD_ALRT_LIST);
  d->alrts.crsr = 1;
  key(KEY_ENT);
  update();
  EXPECT_EQ(d->list_mode, 0);
  EXPECT_EQ(d->alrt_no, 1);
  EXPECT_STREQ(d->alrt.main_txt, "FUEL");
  EXPECT_EQ(page->fld_flags[CFG_ALRT_FLD_ALRT], 3);
  EXPECT_EQ(page->fld_flags[CFG_ALRT_FLD_NODES], 0) << "the diagram, not the node list";
  EXPECT_FLOAT_EQ(d->alrt.trig[0], 9.9e24f) << "an unused node's numbers are invalid";
  softkey(CFG_ALRT_SK_NODE);
  update();
  EXPECT_EQ(page->fld_flags[CFG_ALRT_FLD_NODES], 3);
  // LOG after edits: the other set, the edits dropped without a question.
  d->alrt_mod = 1;
  softkey(CFG_ALRT_SK_LOG);
  EXPECT_EQ(d->alrt_base, uint32_t(ALRT_LOG_ALRT_TAG));
  EXPECT_EQ(d->alrt_mod, 0);
  EXPECT_EQ(ctx()->top, page);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// A save writes the one tag when the whole set passes; an audio message of 50 is refused with the
// check's message and nothing is written.
// DETAIL mode's labels each drawn alone where the page draws them, then the fields alone: a blank
// column stays between each label and the first value right of it, with texts that begin at
// their fields' left edges.
TEST_F(CfgAlrtPage, NoFieldIsDrawnOverItsLabel) {
  enum : uint32_t { LBL_STYLE = 0x082F, FLD_STYLE = 0x1026, VAL_STYLE = 0x201026 };
  struct row {
    const char* label;
    int16_t x, y;
  };
  const row rows[] = {{"ALERT", 38, 64},          {"ID", 38, 94},           {"BRIEF TEXT", 38, 124},
                      {"DESCRIPTIVE TEXT", 38, 154}, {"LEVEL", 38, 184},     {"NOTIFY", 38, 214},
                      {"ACK FLAGS", 38, 244},     {"CLR FLAGS", 38, 274},   {"ACTV DEBNCE", 38, 304},
                      {"INACTV DEBNCE", 38, 334}, {"SET LOG", 269, 244},    {"CLR LOG", 269, 274},
                      {"SET AUDIO", 269, 304},    {"CLR AUDIO", 269, 334},  {"TRIGGER", 531, 64},
                      {"SOURCE", 531, 94},        {"ID", 531, 124},         {"TYPE", 531, 154},
                      {"OFFSET", 531, 184},       {"FLAGS", 531, 214},      {"THRESHOLD", 531, 244},
                      {"EXTINGUISH", 531, 274},   {"SET TIME", 531, 304},   {"CLR TIME", 531, 334}};
  open(ROW_ALRT);
  detail();
  auto* d = data<cfg_alrt_data>();
  snprintf(d->alrt.main_txt, sizeof d->alrt.main_txt, "MAIN BUS VOLTS");
  snprintf(d->alrt.desc_txt, sizeof d->alrt.desc_txt, "MAIN BUS VOLTAGE LOW");
  cfg_clear_canvas();
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(page);
  cdp_fld_draw_list(ctx(), &m, page->fld_desc, page->fld_state, page->fld_flags, CDP_FLD_NONE);
  std::vector<cfg_lit_span> values;
  for (const row& r : rows) values.push_back(cfg_lit_in(r.x - 8, 1000, r.y - 14, r.y + 14, {FLD_STYLE, VAL_STYLE}));
  for (size_t i = 0; i < std::size(rows); ++i) {
    cfg_clear_canvas();
    cfg_pg_draw_text(ctx(), rows[i].x, rows[i].y, LBL_STYLE, rows[i].label, 0);
    const cfg_lit_span l = cfg_lit_in(rows[i].x - 8, 1000, rows[i].y - 14, rows[i].y + 14);
    cfg_expect_blank_column(rows[i].label, l, values[i]);
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgAlrtPage, SaveWritesOneTagOnlyWhenTheSetPasses) {
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  detail();
  d->alrt.set_aud = 50.0f;
  d->alrt_mod = 1;
  update();
  const size_t before = kf::reg_writes().size();
  softkey(CFG_ALRT_SK_ALRTS);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Invalid audio message for alert 0");
  EXPECT_EQ(kf::reg_writes().size(), before);
  EXPECT_EQ(stored_alert(0).set_aud, 3);
  EXPECT_EQ(d->alrt_mod, 1) << "the edits stay";
  back();
  d->alrt.set_aud = 5.0f;
  snprintf(d->alrt.main_txt, sizeof d->alrt.main_txt, "OIL PRESSURE LOW");
  d->alrt.clr_log = 1.0e30f;   // saturates at the field's byte
  d->alrt.set_log = std::nanf("");
  softkey(CFG_ALRT_SK_ALRTS);
  EXPECT_EQ(ctx()->top, page);
  ASSERT_EQ(kf::reg_writes().size(), before + 1);
  const alrt_cnfg_rec a = stored_alert(0);
  EXPECT_EQ(a.set_aud, 5);
  EXPECT_EQ(a.clr_log, 255);
  EXPECT_EQ(a.set_log, 0) << "NaN saves 0";
  for (int n = 1; n < 10; ++n) {
    EXPECT_EQ(a.node[n].trig, -1) << "an unused node's invalid reals are not cast";
    EXPECT_EQ(a.node[n].parent, -1);
  }
  EXPECT_STREQ(a.main_txt, "OIL PRESSURE LOW");
  EXPECT_EQ(a.period_ms, 250u) << "kept as stored";
  EXPECT_EQ(a.node[0].trig, 0);
  EXPECT_EQ(a.node[0].op, 1);
  EXPECT_EQ(d->alrt_mod, 0);
}

// A refused trigger save leaves the table as stored, so that the next alert save is checked
// against the stored trigger, not the refused one.
TEST_F(CfgAlrtPage, RefusedTriggerDoesNotBlockLaterSaves) {
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  detail();
  d->trgr.id = 60;   // source 8 has 55 values
  d->trgr_mod = 1;
  update();
  softkey(CFG_ALRT_SK_TRGRS);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Invalid id for trigger 0");
  back();
  EXPECT_EQ(d->trgr_mod, 1);
  EXPECT_EQ(d->trgr.id, 60) << "the edit stays";
  d->alrt.act_sec = 2;
  d->alrt_mod = 1;
  update();
  const size_t before = kf::reg_writes().size();
  softkey(CFG_ALRT_SK_ALRTS);
  EXPECT_EQ(ctx()->top, page);
  EXPECT_EQ(kf::reg_writes().size(), before + 1);
  EXPECT_EQ(stored_alert(0).act_sec, 2);
}

TEST_F(CfgAlrtPage, KnobOnTheNumberAsksBeforeDroppingEditsAndWraps) {
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  detail();
  snprintf(d->alrt.main_txt, sizeof d->alrt.main_txt, "EDITED");
  d->alrt_mod = 1;
  page->fld_sel = CFG_ALRT_FLD_ALRT;
  key(KEY_INNER, 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Alert has not been saved. Continue?\n");
  back();
  answer(0, CFG_ALRT_Q_ALRT);
  EXPECT_EQ(d->alrt_no, 0);
  EXPECT_STREQ(d->alrt.main_txt, "EDITED");
  page->fld_sel = CFG_ALRT_FLD_ALRT;
  key(KEY_INNER, 1);
  back();
  answer(1, CFG_ALRT_Q_ALRT);
  EXPECT_EQ(d->alrt_no, 1);
  EXPECT_STREQ(d->alrt.main_txt, "FUEL");
  // Without edits the number moves at once, wrapping at both ends.
  page->fld_sel = CFG_ALRT_FLD_TRGR;
  key(KEY_INNER, -1);
  EXPECT_EQ(ctx()->top, page);
  EXPECT_EQ(d->trgr_no, 999);
  key(KEY_INNER, 1);
  EXPECT_EQ(d->trgr_no, 0);
  EXPECT_STREQ(d->trgr_name, "ON GROUND");
  // "no" on the trigger's question shows the stored trigger again.
  d->trgr.id = 3;
  d->trgr_mod = 1;
  key(KEY_INNER, 1);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_CONFIRM));
  EXPECT_STREQ(cdp_pg_confirm_text_buf(), "Trigger has not been saved. Continue?\n");
  back();
  answer(0, CFG_ALRT_Q_TRGR);
  EXPECT_EQ(d->trgr_no, 0);
  EXPECT_EQ(d->trgr.id, 0);
  EXPECT_EQ(d->trgr_mod, 0);
}

TEST_F(CfgAlrtPage, AckAcknowledgesEveryAlertAtBothLevels) {
  open(ROW_ALRT);
  kf::clear_alert_acks();
  softkey(CFG_ALRT_SK_ACK);
  const auto& acks = kf::alert_acks();
  ASSERT_EQ(acks.size(), 2u);
  EXPECT_EQ(acks[0].mask, 255);
  EXPECT_EQ(acks[0].id, 0xFFFF);
  EXPECT_EQ(acks[0].lvl, 0);
  EXPECT_EQ(acks[1].lvl, 1);
  // A row the page does not have is logged, not fatal.
  softkey(9);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace

namespace {

// The screen as RGB through the built-in colours.
std::vector<uint8_t> screen_rgba(int* w, int* h) {
  static const uint8_t BLTIN[GDI_CLR_BLTIN][3] = {
      {64, 64, 64},     {0, 0, 0},       {0, 0, 128},     {0, 0, 255},     {0, 128, 0},     {0, 255, 0},
      {0, 255, 255},    {128, 0, 0},     {255, 0, 0},     {255, 0, 255},   {128, 128, 0},   {255, 255, 0},
      {32, 32, 32},     {192, 192, 192}, {128, 128, 128}, {255, 255, 255}, {220, 220, 220}, {84, 84, 84}};
  const GFX_bm* bm = cdp_main_ctx()->cnvs.bm;
  *w = 1024;
  *h = 768;
  std::vector<uint8_t> rgba(size_t(*w) * *h * 4, 0);
  if (!bm || !bm->pixels || bm->bpp != 8) return rgba;
  for (int y = 0; y < *h; ++y)
    for (int x = 0; x < *w; ++x) {
      const uint8_t v = bm->pixels[size_t(y) * bm->stride + x];
      uint8_t* o = &rgba[(size_t(y) * *w + x) * 4];
      for (uint32_t k = 0; k < GDI_CLR_BLTIN; ++k)
        if (gdi_clr_index_map[k] == v) {
          memcpy(o, BLTIN[k], 3);
          break;
        }
      o[3] = 255;
    }
  return rgba;
}

std::string colour_at(const std::string& png, int x, int y) {
  const std::string cmd = "convert " + png + " -alpha off -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]' info: 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char line[256];
  while (fgets(line, sizeof line, p)) out += line;
  pclose(p);
  return out;
}

// ImageMagick reads the diagram's pen at each node's computed place: a leaf box at the root's
// place (x 837, y 389) and its inputs one column to the left.
// A node's value is the monitor's word for it, formatted by its trigger's type; a float that is no
// number shows nothing.
TEST_F(CfgAlrtPage, NodeValuesAreTheMonitorsWordsByTheTriggersType) {
  open(ROW_ALRT);
  mon_intf_reset_mapping();
  uint8_t* mon = kf::iop_build_region(MON_MAIN_INTF_PATH, MON_MAIN_INTF_SIZE);
  ASSERT_NE(mon, nullptr);
  const uint32_t ID = 1002, WORDS = 40024;
  struct value {
    uint8_t type;
    uint32_t word;
    const char* text;
  };
  const value VALUES[] = {{0, 0x1234, "52"},       {1, 0xABCD, "0xABCD"},       {2, bits(2.5f), "2.50000"},
                          {2, 0x7FC00000u, ""},    {2, 0xFFC00000u, ""},        {2, bits(INFINITY), ""},
                          {3, 0xFFFF, "-1"},       {7, 5, ""}};
  alrt_cnfg_rec a = alert(ID, "VALUES");
  const alrt_trgr_rec saved = cdp_alrt_trgr_tbl[5];
  for (const value& v : VALUES) {
    SCOPED_TRACE(v.word);
    a.node[0] = {5, -1, 1};   // a leaf of trigger 5
    cdp_alrt_trgr_tbl[5].type = v.type;
    memcpy(mon + WORDS + 4 * 10 * ID, &v.word, 4);
    char out[14];
    cfg_alrt_node_value(&a, 0, out, sizeof out);
    EXPECT_STREQ(out, v.text);
  }
  cdp_alrt_trgr_tbl[5] = saved;
  mon_intf_reset_mapping();
}

TEST_F(CfgAlrtPage, ImageMagickReadsThePenAtEachNodesPlace) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick is needed";
  alrt_cnfg_rec a = alert(1002, "TWO");
  a.node[0] = {-1, -1, 2};   // AND of two leaves
  a.node[1] = {0, 0, 1};
  a.node[2] = {0, 0, 1};
  kf::reg_set(ALRT_CAS_ALRT_TAG + 2, bytes_of(&a, sizeof a));
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  d->alrt_no = 2;
  softkey(CFG_ALRT_SK_CAS);
  detail();
  int w = 0, h = 0;
  const std::vector<uint8_t> rgba = screen_rgba(&w, &h);
  test_tmp_dir dir;
  const std::string png = dir.file("alert.png");
  ASSERT_TRUE(png_write_rgba(png, w, h, rgba));
  if (const char* keep = std::getenv("ORL_KEEP_PNG")) png_write_rgba(keep, w, h, rgba);
  const std::string PEN = "srgb(220,220,220)";
  // The leaves' boxes (30 x 12, 6 below the symbol's top) at depth 1, rows 0 and 1.
  EXPECT_EQ(colour_at(png, 837 - 75, 389 + 6 + 6), PEN);
  EXPECT_EQ(colour_at(png, 837 - 75, 389 + 40 + 6 + 6), PEN);
  // The AND gate's flat back at the root.
  EXPECT_EQ(colour_at(png, 837, 389 + 12), PEN);
  // The second leaf's line up to the root's row.
  EXPECT_EQ(colour_at(png, 837 - 75 + 60, 389 + 40), PEN);
  // The monitor has node 1 of the alert true: its pen is yellow, the others' stays grey.
  mon_intf_reset_mapping();
  uint8_t* mon = kf::iop_build_region(MON_MAIN_INTF_PATH, MON_MAIN_INTF_SIZE);
  ASSERT_NE(mon, nullptr);
  mon[21 + 10 * 1002 + 1] = 1;
  update();
  const std::vector<uint8_t> on = screen_rgba(&w, &h);
  ASSERT_TRUE(png_write_rgba(png, w, h, on));
  EXPECT_EQ(colour_at(png, 837 - 75, 389 + 6 + 6), "srgb(255,255,0)");
  EXPECT_EQ(colour_at(png, 837 - 75, 389 + 40 + 6 + 6), PEN);
  EXPECT_EQ(colour_at(png, 837, 389 + 12), PEN);
  mon_intf_reset_mapping();
}

}  // namespace

namespace {

// The node list edits a node's trigger, parent and operation in its own row: the outer knob walks
// the row's cells, the inner knob changes the one under the cursor (or opens the operations'
// list) and marks the alert modified, and ENT jumps to the node's trigger only from the row's
// number.
TEST_F(CfgAlrtPage, TheNodeListEditsTriggerParentAndOperationInTheRow) {
  enum : uint16_t { KEY_OUTER = 57 };
  open(ROW_ALRT);
  auto* d = data<cfg_alrt_data>();
  detail();
  softkey(CFG_ALRT_SK_NODE);
  update();
  ASSERT_EQ(page->fld_flags[CFG_ALRT_FLD_NODES], 3);
  page->fld_sel = CFG_ALRT_FLD_NODES;
  update();
  ASSERT_EQ(d->nodes.crsr, 0);
  ASSERT_FLOAT_EQ(d->alrt.trig[0], 0.0f);
  key(KEY_OUTER, 1);   // the number to the trigger cell
  EXPECT_EQ(d->nodes.crsr, 0) << "the cursor stays in the row";
  EXPECT_EQ(d->alrt_mod, 0);
  key(KEY_INNER, 2);
  EXPECT_FLOAT_EQ(d->alrt.trig[0], 2.0f) << "the edit copy's trigger, in the row";
  EXPECT_EQ(d->alrt_mod, 1);
  key(KEY_OUTER, 1);   // the parent cell
  key(KEY_INNER, 3);
  EXPECT_FLOAT_EQ(d->alrt.parent[0], 2.0f) << "-1 up by three";
  EXPECT_EQ(d->nodes.crsr, 0);
  const int32_t trgr_before = d->trgr_no;
  key(KEY_ENT);   // not on the number: no jump, the row's next cell
  EXPECT_EQ(d->trgr_no, trgr_before);
  EXPECT_EQ(d->nodes.crsr, 0);
  key(KEY_OUTER, -3);   // back on the row's number
  key(KEY_ENT);
  EXPECT_EQ(d->trgr_no, 2) << "ENT on the number shows the node's trigger";
  EXPECT_FLOAT_EQ(cdp_alrt_tbl[0].node[0].trig, 0.0f) << "the stored table untouched until a save";
  // The operation cell: the inner knob opens the list of operations, the choice comes back into
  // the row.
  d->alrt_mod = 0;
  key(KEY_OUTER, 3);
  key(KEY_INNER, 1);
  ASSERT_NE(ctx()->top, page) << "the list of operations opened";
  back();
  page = ctx()->top;
  cdp_msg m{};
  m.op = 0x8047;
  m.page = cdp_main_page_ref(page);
  m.data[2] = 5;
  kf::push_msg(CFG_TASK, msg_bytes(m));
  run();
  EXPECT_EQ(d->alrt.op[0], 5);
  EXPECT_EQ(d->alrt_mod, 1);
  EXPECT_EQ(cdp_alrt_tbl[0].node[0].op, 1) << "the stored table untouched until a save";
  // An unused node's cells show invalid and the knob leaves its values alone.
  d->alrt_mod = 0;
  cdp_fld_list_scroll_to(&d->nodes, 1, 10, 0, 0);
  update();
  auto* cells = static_cast<cfg_alrt_node_row*>(cdp_fld_list_crsr_row(&d->nodes));
  ASSERT_NE(cells, nullptr);
  cells->grp.sel = 1;   // row 1's trigger cell
  key(KEY_INNER, 1);
  EXPECT_FLOAT_EQ(d->alrt.trig[1], 9.9e24f);
  EXPECT_EQ(d->alrt_mod, 0) << "an unused node's cell edits nothing";
  if (const char* keep = std::getenv("ORL_KEEP_PNG")) {
    int w = 0, h = 0;
    png_write_rgba(keep, w, h, screen_rgba(&w, &h));
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
