// Field tests on the kernel test double: a display context with a page of its own 8-bit bitmap as
// the current and top page, the field fonts and the multi-function display's field type table as
// the dispatch table, and helpers that build field lists, positions and messages and read pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld.h"
#include "cdp_mem.h"
#include "cdp_test_ctx.h"
#include "krnl_fake.h"

// A field list under construction: descriptors, each followed by its position, then the end.
struct fld_list {
  std::vector<uint8_t> bytes;
  std::vector<size_t> at;  // offset of each descriptor
  template <class D>
  fld_list& add(const D& d, int16_t x, int16_t y) {
    at.push_back(bytes.size());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&d);
    bytes.insert(bytes.end(), p, p + sizeof d);
    const int16_t pos[2] = {x, y};
    const uint8_t* q = reinterpret_cast<const uint8_t*>(pos);
    bytes.insert(bytes.end(), q, q + 4);
    return *this;
  }
  fld_list& end(uint32_t word = 113) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&word);
    bytes.insert(bytes.end(), p, p + 4);
    return *this;
  }
  const void* desc(size_t i) const { return bytes.data() + at[i]; }
  const void* data() const { return bytes.data(); }
};

// A field's position word: x in the low 16 bits, y in the high.
inline uint32_t pos_word(int16_t x, int16_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

// A message of the display task's size, zero beyond what it sets.
struct fld_msg {
  cdp_msg m;
  const cdp_msg* data() const { return &m; }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(&m); }
};

class FieldTest : public ::testing::Test {
 protected:
  static constexpr int16_t W = 400, H = 120;
  test_ctx* t = nullptr;
  cdp_ctx* ctx = nullptr;
  cdp_page_inst* page = nullptr;

  void SetUp() override {
    kf::reset();
    kf::set_caller(app::TASK);
    t = new test_ctx;
    ctx = t->ctx;
    cdp_fld_init_fonts();
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    page = static_cast<cdp_page_inst*>(cdp_mem_alloc(ctx, sizeof(cdp_page_inst)));
    *page = cdp_page_tmplt;
    page->wnd_mode = CDP_WND_OWN_BM;
    page->w = W;
    page->h = H;
    page->bitmap = static_cast<uint8_t*>(cdp_mem_alloc_bm(ctx, W, H));
    memset(page->bitmap, 0, cdp_mem_bm_size(W, H));
    ctx->top = ctx->bottom = ctx->cur = page;
    cdp_cnvs_utl_sel_page(ctx, page);
  }
  void TearDown() override {
    delete t;
    kf::reset();
  }
  uint8_t px(int x, int y) const { return page->bitmap[size_t(y) * ((W + 255) & ~255) + size_t(x)]; }
  void clear_page() { memset(page->bitmap, 0, cdp_mem_bm_size(W, H)); }
  // Pixels of one colour in a rectangle.
  int count(int x0, int y0, int x1, int y1, uint8_t c) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += px(x, y) == c;
    return n;
  }
  static fld_msg key(uint16_t code, int8_t steps = 0, uint16_t chr = 0) {
    fld_msg m = ev(CDP_FLD_EV_KEY);
    m.bytes()[CDP_FLD_KEY_STEPS] = static_cast<uint8_t>(steps);
    memcpy(m.bytes() + CDP_FLD_KEY_CODE, &code, 2);
    memcpy(m.bytes() + CDP_FLD_KEY_CHR, &chr, 2);
    return m;
  }
  static fld_msg ev(uint16_t op) {
    fld_msg m;
    memset(&m.m, 0, sizeof m.m);
    m.m.op = op;
    return m;
  }
  int8_t edit_pos() const { return static_cast<int8_t>(page->crsr); }
  std::string edit() const { return page->fld_edit; }
};
