// A page of numeric, text and label fields on the display task over the kernel test double:
// opened, drawn, blinked by the phase messages and keyed, its pixels turned into a picture
// through a display palette of the test's own and compared with reference pictures by
// ImageMagick (compare -metric AE: 0 differing pixels). A differing picture is written beside
// the test program with its difference; ORL_WRITE_REFERENCE=1 writes the references instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"
#include "cdp_field_page.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"
#include "ref_picture.h"

namespace {

constexpr int PW = 480, PH = 200;

constexpr uint32_t STYLE = 1 | 0 << 5 | 3 << 10;  // white on black, slot 3
constexpr uint32_t BOXED = 1 | 2 << 5 | 3 << 10;  // white on blue, slot 3

// The type-84 descriptor is 12 bytes: its position follows at offset 12, inside the struct's
// last word, so the list is laid out by hand.
struct page_list {
  uint8_t bytes[256];
  size_t n = 0;
  template <class D>
  void add(const D& d, size_t size, int16_t x, int16_t y) {
    memcpy(bytes + n, &d, size);
    n += size;
    const int16_t pos[2] = {x, y};
    memcpy(bytes + n, pos, 4);
    n += 4;
  }
  void end() {
    const uint32_t e = 113;
    memcpy(bytes + n, &e, 4);
    n += 4;
  }
};

page_list g_list;
constexpr uint8_t IDENT = 5;  // the cursor field

struct page_data {
  uint16_t title_id;
  float alt, none, ratio, sgn;
  char ident[12];
  cdp_fld_lbl_state name;
  char note[80];
};

cdp_fld_num_desc num(uint16_t fmt, uint8_t w, int8_t dec) {
  cdp_fld_num_desc d{};
  d.type = 70;
  d.style = STYLE;
  d.fmt = fmt;
  d.width = w;
  d.decimals = dec;
  return d;
}

void build_list() {
  g_list = page_list();
  cdp_fld_lbl_desc title{};
  title.type = 52;
  title.frame = 1;
  title.style = 5 | 0 << 5 | 4 << 10;
  g_list.add(title, 16, 30, 30);
  g_list.add(num(0, 6, 0), 16, 30, 70);              // altitude: 1000 m in feet
  g_list.add(num(16, 5, 1), 16, 30, 95);             // invalid
  g_list.add(num(24 | 0x100, 4, 2), 16, 140, 70);    // ratio
  g_list.add(num(16 | 0x40, 5, 1), 16, 140, 95);     // signed
  cdp_fld_txt_desc ident{};
  ident.type = 84;
  ident.style = BOXED;
  ident.box_w = 90;
  ident.max_len = 6;
  g_list.add(ident, 12, 30, 130);
  cdp_fld_lbl_desc name{};
  name.type = 97;
  name.style = 14 | 0 << 5 | 2 << 10;
  g_list.add(name, 16, 140, 130);
  cdp_fld_txt_desc note{};
  note.type = 102;
  note.style = 1 | 2 << 5 | 1 << 10;
  note.box_w = 170;
  note.max_len = 40;
  note.box_h = 36;
  note.line_gap = 2;
  g_list.add(note, 16, 260, 60);
  g_list.end();
}

// The display palette of the pictures: RGB of canvas colours 0 to 31.
const uint8_t RGB[32][3] = {{0, 0, 0},       {255, 255, 255}, {0, 40, 120},    {0, 200, 0},     {255, 0, 0},
                            {255, 255, 0},   {0, 255, 255},   {255, 0, 255},   {128, 128, 128}, {64, 64, 64},
                            {255, 128, 0},   {0, 128, 255},   {128, 0, 255},   {32, 32, 32},    {200, 200, 200},
                            {150, 150, 150}, {10, 10, 10},    {20, 20, 20},    {30, 30, 30},    {40, 40, 40},
                            {50, 50, 50},    {60, 60, 60},    {70, 70, 70},    {80, 80, 80},    {90, 90, 90},
                            {100, 100, 100}, {110, 110, 110}, {120, 120, 120}, {130, 130, 130}, {140, 140, 140},
                            {160, 160, 160}, {170, 170, 170}};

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
    auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), 8));
    memset(d, 0, sizeof *d);
    d->title_id = 2923;
    d->alt = 1000;
    d->none = 9.9e24f;
    d->ratio = 0.78f;
    d->sgn = 12.5f;
    strcpy(d->ident, "N12 AB");
    d->name = {"PILOT", 0};
    strcpy(d->note, "THE WRAPPED BOX KEEPS THE LINES THAT FIT ITS HEIGHT AND NO MORE");
    cdp_fld_utl_reg_flds(p, g_list.bytes);
    void* states[8] = {&d->title_id, &d->alt, &d->none, &d->ratio, &d->sgn, d->ident, &d->name, d->note};
    for (int i = 0; i < 8; ++i) p->fld_state[i] = states[i];
    p->fld_sel = IDENT;
    p->shown = 1;
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  field_page::draw_or_key(ctx, p, op, PW, PH);
}

class FieldPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page runs in the multi-function display's task: this unit is MFD1.
    field_page::reset_as_mfd1();
    build_list();
    field_page::start_task(on_page);
  }
  void TearDown() override {
    kf::reset();
    app::clear();
  }
  static void deliver(uint16_t op, uint8_t byte8 = 0, uint16_t code = 0, uint16_t chr = 0, int8_t steps = 0) {
    field_page::deliver(op, byte8, code, chr, steps);
  }
  static void key(uint16_t code, uint16_t chr = 0) { deliver(CDP_OP_KEY, 0, code, chr); }
  // The page's pixels as a picture, compared with its reference.
  static void expect_picture(const char* name) {
    GFX_bm* s = cdp_main_screen();
    std::vector<uint8_t> rgba(size_t(PW) * PH * 4);
    for (int y = 0; y < PH; ++y)
      for (int x = 0; x < PW; ++x) {
        const uint8_t v = s->pixels[size_t(y) * s->stride + x];
        uint8_t* o = &rgba[(size_t(y) * PW + x) * 4];
        memcpy(o, RGB[v & 31], 3);
        o[3] = 255;
      }
    expect_reference_picture(FIELDS_REF_DIR, FIELDS_OUT_DIR, name, PW, PH, rgba);
  }
};

TEST_F(FieldPage, CursorBlinksWithThePhaseAndShowsTheEntry) {
  deliver(CDP_OP_DRAW);
  // The first 700 ms of a second: the cursor field in exchanged colours.
  deliver(CDP_OP_FOCUS_GAINED, 0);
  expect_picture("fld_page_lit");
  // The last 300 ms without key activity: normal colours.
  deliver(CDP_OP_FOCUS_LOST, 0);
  expect_picture("fld_page_unlit");
  // Keys start and change an entry; while keys are pressed the cursor stays lit.
  key(CDP_KEY_CLR);
  key(CDP_KEY_CHAR, 'K');
  key(CDP_KEY_CHAR, '7');
  deliver(CDP_OP_FOCUS_LOST, 4);
  cdp_page_inst* p = cdp_main_ctx()->top;
  EXPECT_STREQ(p->fld_edit, "K7____");
  EXPECT_EQ(static_cast<int8_t>(p->crsr), 2);
  expect_picture("fld_page_entry");
  // ENT stores the entry in the page's text.
  key(CDP_KEY_ENT);
  EXPECT_STREQ(static_cast<const char*>(p->fld_state[IDENT]), "K7");
}

}  // namespace
