// Page surfaces: what each window mode creates, the surface made current before drawing, the
// projection of window pages, and which pages are hidden or cover the pages below them.
#include "cdp_cnvs_utl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cdp_test_ctx.h"
#include "gdi_usr.h"
#include "krnl_fake.h"

namespace {

// The handlers do nothing; their two addresses serve to tell page owners apart.
void h_a(cdp_ctx*) {}
void h_b(cdp_ctx*) {}

class Surfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    kf::set_caller(app::TASK);
  }
  void TearDown() override { kf::reset(); }

  cdp_page_inst pages[4];
  uint32_t used = 0;
  // Pushes a page of the handler on top and makes it current.
  cdp_page_inst* push(test_ctx& t, cdp_page_hndlr h = h_a) {
    // Pages come from an array of four without a bounds check, so a test may push at most four.
    cdp_page_inst* p = &pages[used++];
    *p = cdp_page_tmplt;
    p->handler = h;
    if (t.ctx->top) {
      t.ctx->top->above = p;
      p->below = t.ctx->top;
    } else {
      t.ctx->bottom = p;
    }
    // The new page also becomes the current one, because cdp_cnvs_utl_set_page_wnd takes no page
    // and is expected to set up the one pushed last.
    t.ctx->top = t.ctx->cur = p;
    return p;
  }
  static std::vector<kf::gdi_call> calls(const char* name) {
    std::vector<kf::gdi_call> r;
    for (const kf::gdi_call& c : kf::gdi_calls())
      if (c.name == name) r.push_back(c);
    return r;
  }
  // A windowed task with its staging and composition windows.
  static void windowed(test_ctx& t) {
    // The window record is reset before each creation, so the kind given to the staging window
    // does not carry over to the composition window. Clearing the recorded calls at the end lets
    // the tests count only what the pages cause.
    t.ctx->windowed = 1;
    gdi_usr_init();
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_kind(1);
    t.ctx->stg_wnd = gdi_usr_create_window(1024, 686, GDI_WND_ID_PAGE);
    gdi_usr_init_wnd_rec();
    gdi_usr_set_wnd_opt(1);
    t.ctx->cmp_wnd = gdi_usr_create_window(1024, 686, GDI_WND_ID_SCREEN);
    kf::clear_gdi_calls();
  }
};

TEST_F(Surfaces, AnOwnBitmapComesFromThePoolAndAWindowOnlyWhenComposing) {
  test_ctx t;
  cdp_page_inst* p = push(t);
  // The next free address is noted first: the bitmap must start there, and the pool must advance
  // by exactly its size.
  uint8_t* free_before = cdp_mem_next_free();
  cdp_cnvs_utl_set_page_wnd(t.ctx, 10, 20, 300, 40, CDP_WND_OWN_BM);
  EXPECT_EQ(p->bitmap, free_before);
  EXPECT_EQ(cdp_mem_next_free() - free_before, int(cdp_mem_bm_size(300, 40)));
  EXPECT_EQ(p->window, -1);
  EXPECT_EQ(p->x, 10);
  EXPECT_EQ(p->y, 20);
  EXPECT_EQ(p->w, 300);
  EXPECT_EQ(p->h, 40);
  EXPECT_EQ(kf::gdi_count("create_window"), 0u);

  windowed(t);
  cdp_page_inst* q = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 0, 0, 300, 40, CDP_WND_OWN_BM);
  ASSERT_GE(q->window, 0);
  const kf::window& w = kf::wnd(q->window);
  // The two modes that create a window are told apart by its ident: 41 beside a page's own bitmap,
  // 43 for CDP_WND_KRNL.
  EXPECT_EQ(w.ident, 41);
  EXPECT_EQ(w.kind, 1);
  EXPECT_EQ(w.w, 300);
  EXPECT_EQ(w.h, 40);
}

// The pool hands a page the memory of pages closed before it: its own bitmap starts cleared, so
// that what the page does not draw shows nothing of theirs.
TEST_F(Surfaces, AnOwnBitmapStartsClearedOverTheMemoryOfAClosedPage) {
  test_ctx t;
  cdp_page_inst* p = push(t);
  uint8_t* free_before = cdp_mem_next_free();
  const uint32_t bytes = cdp_mem_bm_size(300, 40);
  // The block is filled and given back, which rewinds the pool without touching the bytes. The
  // page then gets the same address, which the assertion below confirms; otherwise the count of
  // zeros would prove nothing.
  memset(cdp_mem_alloc(t.ctx, bytes), 0xA5, bytes);   // a closed popup's picture
  cdp_mem_free_to(free_before);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 10, 20, 300, 40, CDP_WND_OWN_BM);
  ASSERT_EQ(p->bitmap, free_before);
  const uint8_t* bm = static_cast<const uint8_t*>(p->bitmap);
  EXPECT_EQ(std::count(bm, bm + bytes, 0), static_cast<std::ptrdiff_t>(bytes));
}

TEST_F(Surfaces, WindowModesTakeTheTasksWindowsOrAWindowOfTheirOwn) {
  test_ctx t;
  windowed(t);
  cdp_page_inst* s = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 0, 0, 1024, 686, CDP_WND_SCREEN_BM);
  EXPECT_EQ(s->bitmap, app::screen()->pixels);
  EXPECT_EQ(s->window, t.ctx->stg_wnd);

  cdp_page_inst* c = push(t);
  // In this mode the page borrows the composition window and has no bitmap. Nothing is created for
  // it or for the screen page, hence the count of 0.
  cdp_cnvs_utl_set_page_wnd(t.ctx, 0, 0, 1024, 686, CDP_WND_CMP);
  EXPECT_EQ(c->bitmap, nullptr);
  EXPECT_EQ(c->window, t.ctx->cmp_wnd);
  EXPECT_EQ(kf::gdi_count("create_window"), 0u);

  cdp_page_inst* k = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 100, 50, 200, 120, CDP_WND_KRNL);
  EXPECT_EQ(k->bitmap, nullptr);
  ASSERT_GE(k->window, 0);
  EXPECT_EQ(kf::wnd(k->window).ident, 43);
  EXPECT_EQ(kf::wnd(k->window).w, 200);
  EXPECT_EQ(kf::wnd(k->window).h, 120);
  // Its projection: the page's size with the viewport at the window's own origin.
  ASSERT_EQ(calls("ortho").size(), 1u);
  // The projection takes the page's 200 by 120 pixels. The viewport starts at 0, 0 and not at 100,
  // 50, because here the window belongs to the page alone.
  EXPECT_EQ(calls("ortho")[0].args, (std::vector<int64_t>{120, 1, 0, 0, 200, 0}));
  ASSERT_EQ(calls("viewport").size(), 1u);
  EXPECT_EQ(calls("viewport")[0].args, (std::vector<int64_t>{0, 0, 200, 120}));
  EXPECT_EQ(kf::current_window(), k->window);
}

TEST_F(Surfaces, AnOwnBitmapPageDrawsFromItsCorner) {
  test_ctx t;
  cdp_page_inst* p = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 10, 20, 300, 40, CDP_WND_OWN_BM);
  t.ctx->cnvs.fg_color = 7;
  EXPECT_TRUE(cdp_cnvs_utl_sel_page(t.ctx, p));
  const GFX_bm& bm = t.ctx->page_bm;
  EXPECT_EQ(bm.pixels, p->bitmap);
  EXPECT_EQ(bm.height, 40);
  EXPECT_EQ(bm.width, 300);
  EXPECT_EQ(bm.bpp, 8);
  // Rows lie 512 bytes apart although the page is 300 wide, so a pixel's address has to be worked
  // out from the stride, not from the width.
  EXPECT_EQ(bm.stride, 512);
  EXPECT_EQ(t.ctx->cnvs.bm, &t.ctx->page_bm);
  EXPECT_EQ(t.ctx->cnvs.org_x, 0);
  EXPECT_EQ(t.ctx->cnvs.org_y, 0);
  EXPECT_EQ(t.ctx->cnvs.clip_width, 300);
  EXPECT_EQ(t.ctx->cnvs.clip_height, 40);
  EXPECT_EQ(t.ctx->cnvs.fg_color, 7);   // the drawing state is kept
}

TEST_F(Surfaces, AScreenPageDrawsAtItsOriginClippedToItsRectangle) {
  test_ctx t;
  cdp_page_inst* p = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 100, 50, 20, 10, CDP_WND_SCREEN_BM);
  ASSERT_TRUE(cdp_cnvs_utl_sel_page(t.ctx, p));
  EXPECT_EQ(t.ctx->cnvs.org_x, 100);
  EXPECT_EQ(t.ctx->cnvs.org_y, 50);
  EXPECT_EQ(t.ctx->page_bm.pixels, app::screen()->pixels);
  GFX_bm* s = app::screen();
  // The screen's pixels are shared between tests, so they are cleared before the samples below are
  // taken.
  memset(s->pixels, 0, size_t(s->height) * s->stride);
  t.ctx->cnvs.fg_color = t.ctx->cnvs.fill_fg = t.ctx->cnvs.fill_bg = 9;
  // A fill from beyond the page's corner to beyond its far edges, in page coordinates.
  GFX_fill_rect(&t.ctx->cnvs, -5, -5, 40, 30);
  // The page covers columns 100 to 119 and rows 50 to 59. Two opposite corners must be filled, and
  // the pixel just past each of the four edges must still be 0.
  EXPECT_EQ(s->pixels[50 * s->stride + 100], 9);
  EXPECT_EQ(s->pixels[59 * s->stride + 119], 9);
  EXPECT_EQ(s->pixels[50 * s->stride + 120], 0);
  EXPECT_EQ(s->pixels[50 * s->stride + 99], 0);
  EXPECT_EQ(s->pixels[49 * s->stride + 100], 0);
  EXPECT_EQ(s->pixels[60 * s->stride + 100], 0);
  // The owner is recorded as the page's handler, even for a task without windows.
  EXPECT_EQ(t.ctx->wnd_owner, &h_a);
  EXPECT_EQ(kf::gdi_count("ortho"), 0u);   // a task without windows sets no projection
}

TEST_F(Surfaces, WindowPagesSetTheirProjectionOncePerOwner) {
  test_ctx t;
  windowed(t);
  cdp_page_inst* p = push(t);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 100, 50, 200, 120, CDP_WND_SCREEN_BM);
  cdp_cnvs_utl_sel_page(t.ctx, p);
  // The second selection finds the page as owner already and must not set the projection again.
  cdp_cnvs_utl_sel_page(t.ctx, p);
  // Made on the composition window, then the page goes back to the staging window.
  ASSERT_EQ(calls("ortho").size(), 1u);
  // On the shared window the viewport has to carry the page's own corner, 100, 50, unlike a page
  // with a window of its own.
  EXPECT_EQ(calls("viewport")[0].args, (std::vector<int64_t>{100, 50, 200, 120}));
  EXPECT_EQ(calls("make_window_current")[0].args[0], t.ctx->cmp_wnd);
  EXPECT_EQ(p->window, t.ctx->stg_wnd);

  // A different handler makes this page a new owner. The calls are cleared after its set-up, so
  // the single projection counted below comes from the first of the two selections.
  cdp_page_inst* c = push(t, h_b);
  cdp_cnvs_utl_set_page_wnd(t.ctx, 0, 0, 1024, 686, CDP_WND_CMP);
  kf::clear_gdi_calls();
  cdp_cnvs_utl_sel_page(t.ctx, c);
  cdp_cnvs_utl_sel_page(t.ctx, c);
  EXPECT_EQ(calls("ortho").size(), 1u);
  EXPECT_EQ(t.ctx->wnd_owner, &h_b);
  EXPECT_EQ(kf::current_window(), t.ctx->cmp_wnd);
}

TEST_F(Surfaces, SelectingANullPageIsFatal) {
  test_ctx t;
  // The fake kernel records the kill and returns, so the call still has to answer false and the
  // record can be read afterwards.
  EXPECT_FALSE(cdp_cnvs_utl_sel_page(t.ctx, nullptr));
  ASSERT_EQ(kf::kills().size(), 1u);
  EXPECT_EQ(kf::kills()[0].rec.line_nmbr, 404u);
  EXPECT_EQ(std::string(kf::kills()[0].rec.file_name), "cdp_cnvs_utl");
}

TEST_F(Surfaces, ModesOneAndThreeCoverThePagesBelow) {
  test_ctx t;
  cdp_page_inst* base = push(t);
  base->wnd_mode = CDP_WND_SCREEN_BM;
  cdp_page_inst* mid = push(t);
  mid->wnd_mode = CDP_WND_OWN_BM;
  cdp_page_inst* top = push(t);
  top->wnd_mode = CDP_WND_KRNL | 0x4;   // only the low bits are the mode
  EXPECT_TRUE(cdp_cnvs_utl_page_is_wnd(t.ctx, base));
  EXPECT_FALSE(cdp_cnvs_utl_page_is_wnd(t.ctx, mid));
  EXPECT_FALSE(cdp_cnvs_utl_page_is_wnd(t.ctx, top));
  // The search begins with the given page and goes down: from the top it passes two pages that do
  // not cover and stops at the base. Once the top page covers, it is itself the answer, and with
  // no covering page left the result is null.
  EXPECT_EQ(cdp_cnvs_utl_find_wnd_page(t.ctx, top), base);
  top->wnd_mode = CDP_WND_CMP;
  EXPECT_EQ(cdp_cnvs_utl_find_wnd_page(t.ctx, top), top);
  base->wnd_mode = CDP_WND_OWN_BM;
  EXPECT_EQ(cdp_cnvs_utl_find_wnd_page(t.ctx, mid), nullptr);
  EXPECT_EQ(cdp_cnvs_utl_find_wnd_page(t.ctx, nullptr), nullptr);
}

TEST_F(Surfaces, APageIsHiddenOnlyByAPageCoveringItsWholeRectangle) {
  test_ctx t;
  cdp_page_inst* below = push(t);
  below->x = 10, below->y = 20, below->w = 100, below->h = 50;
  cdp_page_inst* above = push(t);
  // The lower page spans columns 10 to 109 and rows 20 to 69. Moved right by one, the upper page
  // starts at column 11 and leaves column 10 in view, which is enough to keep the lower page
  // visible.
  struct {
    const char* what;
    int16_t x, y, w, h;
    bool hidden;
  } cases[] = {
      {"same rectangle", 10, 20, 100, 50, true},
      {"larger on every side", 0, 0, 200, 200, true},
      {"one pixel narrower", 10, 20, 99, 50, false},
      {"one pixel shorter", 10, 20, 100, 49, false},
      {"moved right by one", 11, 20, 100, 50, false},
      {"moved down by one", 10, 21, 100, 50, false},
  };
  for (const auto& c : cases) {
    above->x = c.x, above->y = c.y, above->w = c.w, above->h = c.h;
    EXPECT_EQ(cdp_cnvs_utl_page_hidden(below), c.hidden) << c.what;
  }
  // A covering page further up hides it too; the top page is never covered.
  above->w = 1;
  cdp_page_inst* top = push(t);
  top->x = 10, top->y = 20, top->w = 100, top->h = 50;
  EXPECT_TRUE(cdp_cnvs_utl_page_hidden(below));
  // Its rectangle equals that of the lowest page, but only pages above count, so that one cannot
  // hide it.
  EXPECT_FALSE(cdp_cnvs_utl_page_hidden(top));
  EXPECT_FALSE(cdp_cnvs_utl_page_hidden(nullptr));
}

}  // namespace
