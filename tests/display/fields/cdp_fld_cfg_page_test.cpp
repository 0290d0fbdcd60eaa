// The configuration-style page on the display task over the kernel test double: a scrolling list
// of groups of integer, heading, height and timer fields over a position, a date, a variation, a
// selection and a COM frequency, opened, drawn, blinked by the phase messages and keyed from one
// group into the next row's, and compared with reference pictures by ImageMagick (compare -metric
// AE: 0 differing pixels). ORL_WRITE_REFERENCE=1 writes the references instead.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cdp_cfg_page.h"
#include "cdp_field_page.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"
#include "ref_picture.h"

namespace {

constexpr int PW = 600, PH = 136;
constexpr cfg_page::layout LAYOUT{5, 3, 1, true};
constexpr uint8_t LIST = 0;  // the cursor field

std::unique_ptr<cfg_page::page> g_page;

// RGB of canvas colours 0 to 15; the rest grey.
const uint8_t RGB[16][3] = {{0, 0, 0},     {255, 255, 255}, {0, 40, 120},  {0, 200, 0},     {255, 0, 0},  {255, 255, 0},
                            {0, 255, 255}, {255, 0, 255},   {128, 128, 128}, {64, 64, 64},  {255, 128, 0}, {0, 128, 255},
                            {128, 0, 255}, {32, 32, 32},    {200, 200, 200}, {150, 150, 150}};

void on_page(int idx, cdp_ctx* ctx) {
  if (idx != 0) return;
  cdp_page_inst* p = ctx->cur;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    p->wnd_mode = CDP_WND_SCREEN_BM;
    p->x = 0;
    p->y = 0;
    p->w = PW;
    p->h = PH;
    cdp_main_alloc_page_data(ctx, p, 8, uint32_t(g_page->field_count()));
    cdp_fld_utl_reg_flds(p, g_page->fields());
    for (size_t i = 0; i < g_page->field_count(); ++i) p->fld_state[i] = g_page->states()[i];
    p->fld_sel = LIST;
    p->shown = 1;
    // The list takes its rows from the task pool as its page opens.
    cdp_cnvs_utl_sel_page(ctx, p);
    cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  field_page::draw_or_key(ctx, p, op, PW, PH);
}

class CfgPage : public ::testing::Test {
 protected:
  void SetUp() override {
    field_page::reset_as_mfd1();
    kf::reg_set(3008, {0});  // UTC
    kf::reg_set(3010, {0});  // degrees and minutes
    g_page = std::make_unique<cfg_page::page>(LAYOUT);
    field_page::start_task(on_page);
  }
  void TearDown() override {
    kf::reset();
    app::clear();
    g_page.reset();
  }
  static void deliver(uint16_t op, uint8_t byte8 = 0, uint16_t code = 0, uint16_t chr = 0, int8_t steps = 0) {
    field_page::deliver(op, byte8, code, chr, steps);
  }
  static void key(uint16_t code, uint16_t chr = 0) { deliver(CDP_OP_KEY, 0, code, chr); }
  static void knob(uint16_t code, int8_t steps) { deliver(CDP_OP_KEY, 0, code, 0, steps); }
  static void expect_picture(const char* name) {
    GFX_bm* s = cdp_main_screen();
    std::vector<uint8_t> rgba(size_t(PW) * PH * 4);
    for (int y = 0; y < PH; ++y)
      for (int x = 0; x < PW; ++x) {
        const uint8_t v = s->pixels[size_t(y) * s->stride + x];
        uint8_t* o = &rgba[(size_t(y) * PW + x) * 4];
        if (v < 16) {
          memcpy(o, RGB[v], 3);
        } else {
          o[0] = o[1] = o[2] = static_cast<uint8_t>(v * 8);
        }
        o[3] = 255;
      }
    expect_reference_picture(FIELDS_REF_DIR, FIELDS_OUT_DIR, name, PW, PH, rgba);
  }
};

TEST_F(CfgPage, TheCursorBlinksInAGroupAndAnEntryRunsIntoTheNextRow) {
  deliver(CDP_OP_DRAW);
  deliver(CDP_OP_FOCUS_GAINED, 0);
  expect_picture("cfg_page_lit");
  deliver(CDP_OP_FOCUS_LOST, 0);
  expect_picture("cfg_page_unlit");
  // The large knob walks the first row's group and on into the second row's identifier.
  for (int i = 0; i < 4; ++i) knob(CDP_KEY_FMS_CRSR, 1);
  EXPECT_EQ(g_page->list_state.crsr, 1);
  EXPECT_EQ(g_page->list_state.first, 0);
  // Mid-entry: digits enter from the right.
  key(CDP_KEY_CHAR, '5');
  key(CDP_KEY_CHAR, '0');
  key(CDP_KEY_CHAR, '2');
  deliver(CDP_OP_FOCUS_LOST, 4);
  cdp_page_inst* p = cdp_main_ctx()->top;
  EXPECT_STREQ(p->fld_edit, "0502");
  expect_picture("cfg_page_entry");
  key(CDP_KEY_ENT);
  EXPECT_EQ(g_page->units[1].ident, 502);
  EXPECT_EQ(g_page->units[0].ident, 1000);
}

}  // namespace
