// A configuration-style page of entry fields on the display task over the kernel test double:
// integers, a ranged heading, a decimal height, a duration, a time of day, a date and an angle,
// opened, drawn, blinked by the phase messages and keyed, and compared with reference pictures by
// ImageMagick (compare -metric AE: 0 differing pixels). ORL_WRITE_REFERENCE=1 writes the
// references instead.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cdp_fld_angle.h"
#include "cdp_fld_date.h"
#include "cdp_fld_int.h"
#include "cdp_fld_time.h"
#include "cdp_field_page.h"
#include "cdp_test_app.h"
#include "krnl_fake.h"
#include "ref_picture.h"

namespace {

constexpr int PW = 360, PH = 150;
constexpr uint32_t STYLE = 1 | 2 << 5 | 3 << 10;  // white on blue, slot 3

// Packs descriptors of different sizes back to back, each followed by its x and y. They are copied
// bytewise because an entry need not start aligned for its type; the caller keeps the total within
// the array.
struct page_list {
  uint8_t bytes[320];
  size_t n = 0;
  template <class D>
  void add(const D& d, int16_t x, int16_t y) {
    memcpy(bytes + n, &d, sizeof d);
    n += sizeof d;
    const int16_t pos[2] = {x, y};
    memcpy(bytes + n, pos, 4);
    n += 4;
  }
  void end() {
    // Type 113 ends the list, so it has to be the last thing added.
    const uint32_t e = 113;
    memcpy(bytes + n, &e, 4);
    n += 4;
  }
};

// Global because on_page is a plain function and has no other way to reach the list.
page_list g_list;
constexpr uint8_t FIELDS = 7;
// An index into both the list order and the state pointers.
constexpr uint8_t DATE = 5;  // the cursor field

struct page_data {
  int32_t ident, heading;
  float height;
  int32_t timer, tod;
  uint32_t date;
  float course;
};

cdp_fld_int_desc int_desc(uint8_t type, uint16_t fmt, uint8_t width) {
  cdp_fld_int_desc d{};
  d.type = type;
  d.style = STYLE;
  d.fmt = fmt;
  d.width = width;
  return d;
}

void build_list() {
  // Starts from an empty list, since add appends and each test's set-up builds it again.
  g_list = page_list();
  g_list.add(int_desc(71, 0x107, 8), 20, 30);  // hexadecimal identifier
  cdp_fld_int_rng_desc hdg{int_desc(82, 32 | 0x100, 3), 1, 360, 1, 1, {}};
  g_list.add(hdg, 200, 30);
  cdp_fld_flt_rng_desc dh{int_desc(81, 0, 5), 61.0f, 457.2f, 100, 0, {}};
  g_list.add(dh, 20, 60);
  g_list.add(cdp_fld_time_desc{85, STYLE, 38 | 0x40, 0}, 200, 60);
  g_list.add(cdp_fld_time_desc{85, STYLE, 42, 0}, 20, 90);
  g_list.add(cdp_fld_date_desc{55, STYLE, 1, 0, 0}, 200, 90);
  g_list.add(cdp_fld_angle_desc{40, STYLE, 34 | 0x100, 0}, 20, 120);
  g_list.end();
}

// Colours for the palette indices of the pictures: STYLE's 1 and 2 select the white and the blue.
const uint8_t RGB[4][3] = {{0, 0, 0}, {255, 255, 255}, {0, 40, 120}, {0, 200, 0}};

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
    d->ident = 0x1A2B3C;
    d->heading = 90;
    // 200 feet in metres, about 60.96, because the field stores metres and shows feet.
    d->height = 200 * 0.3048037f;
    d->timer = -1800;
    d->tod = 13 * 3600 + 5 * 60;
    // Day 6633 is 29-FEB-08, which is why the entry below keeps 29 and 08 while the month changes.
    d->date = 6633 * 86400;
    // Ten degrees to the negative side, in radians.
    d->course = -10 * 3.14159265f / 180;
    cdp_fld_utl_reg_flds(p, g_list.bytes);
    // Must follow the order of build_list: each field reads and writes its value through the
    // pointer at its own index, and a swapped pair would have one type read as another.
    void* states[FIELDS] = {&d->ident, &d->heading, &d->height, &d->timer, &d->tod, &d->date, &d->course};
    for (int i = 0; i < FIELDS; ++i) p->fld_state[i] = states[i];
    // Puts the cursor on the date, so the keys the test sends go to that field.
    p->fld_sel = DATE;
    p->shown = 1;
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  field_page::draw_or_key(ctx, p, op, PW, PH);
}

class EntryPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that the settings below are made on a fresh state, and the list is
    // filled before the task starts because on_page registers it when the page opens.
    field_page::reset_as_mfd1();
    kf::reg_set(3008, {0});  // UTC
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
  static void expect_picture(const char* name) {
    GFX_bm* s = cdp_main_screen();
    std::vector<uint8_t> rgba(size_t(PW) * PH * 4);
    for (int y = 0; y < PH; ++y)
      for (int x = 0; x < PW; ++x) {
        // Screen rows are stride bytes apart, which may exceed PW, while the picture is packed
        // without gaps.
        const uint8_t v = s->pixels[size_t(y) * s->stride + x];
        uint8_t* o = &rgba[(size_t(y) * PW + x) * 4];
        // Only the low two bits choose the colour, so a page drawn with indices above 3 would show
        // them as one of these four.
        memcpy(o, RGB[v & 3], 3);
        o[3] = 255;
      }
    expect_reference_picture(FIELDS_REF_DIR, FIELDS_OUT_DIR, name, PW, PH, rgba);
  }
};

TEST_F(EntryPage, CursorBlinksAndTheDateEntryShows) {
  deliver(CDP_OP_DRAW);
  // The two focus messages act as the blink phases: one picture is taken with the cursor lit and
  // one with it unlit.
  deliver(CDP_OP_FOCUS_GAINED, 0);
  expect_picture("fld_entry_page_lit");
  deliver(CDP_OP_FOCUS_LOST, 0);
  expect_picture("fld_entry_page_unlit");
  // Mid-entry: the month picked by its first letters, the cursor on the year.
  key(CDP_KEY_CHAR, 'J');
  key(CDP_KEY_CHAR, 'U');
  key(CDP_KEY_CHAR, 'L');
  deliver(CDP_OP_FOCUS_LOST, 4);
  cdp_page_inst* p = cdp_main_ctx()->top;
  EXPECT_STREQ(p->fld_edit, "29-JUL-08");
  EXPECT_EQ(static_cast<int8_t>(p->crsr), 7);
  expect_picture("fld_entry_page_entry");
  key(CDP_KEY_ENT);
  char out[16];
  // Read through the page's state pointer, this shows that ENT stored the date and did not merely
  // leave the text in the edit buffer.
  cdp_fld_date_fmt(1, *static_cast<const uint32_t*>(p->fld_state[DATE]), out);
  EXPECT_STREQ(out, "29-JUL-08");
}

}  // namespace
