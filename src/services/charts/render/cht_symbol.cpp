// Symbol line styles and their symbol pages.
#include "cht_symbol.h"

#include <cmath>
#include <memory>

#include "cht_chart_file.h"
#include "cht_extent.h"
#include "cht_obj.h"

namespace {

// The page's anchor point from the style's anchor byte: the high nibble picks left, centre or
// right, the low nibble top, middle or bottom of the page's extent.
void anchor_point(const cht_box& b, uint8_t anchor, int32_t* x, int32_t* y) {
  const int32_t h = anchor >> 4, v = anchor & 0x0F;
  *x = h == 0 ? b.x1 : h == 1 ? b.x1 + (b.x2 - b.x1) / 2 : b.x2;
  *y = v == 0 ? b.y1 : v == 1 ? b.y1 + (b.y2 - b.y1) / 2 : b.y2;
}

// The style's page from the symbol file, moved by minus its anchor point and turned by the
// style's angle about the centre of its box; null with the loader's error.
std::unique_ptr<cht_chart> placed_page(const cht_symbol_style* style, const char* symbol_file, int32_t* err) {
  std::unique_ptr<cht_chart> page(cht_read_chart_file(symbol_file, 0, style->page, err));
  if (!page) return nullptr;
  int32_t ax, ay;
  anchor_point(cht_obj_extent(page.get()), style->anchor, &ax, &ay);
  page->move(-ax, -ay);
  if (style->angle != 0.0f) {
    const cht_box b = cht_obj_extent(page.get());
    const double rad = double(style->angle) * 0.01745329251994;
    page->rotate((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, std::cos(rad), std::sin(rad), double(style->angle));
  }
  return page;
}

}  // namespace

int32_t cht_symbol_load(cht_symbol_style* style, const char* symbol_file) {
  if (!style || !symbol_file) return -9;
  int32_t err = 1;
  std::unique_ptr<cht_chart> page = placed_page(style, symbol_file, &err);
  if (!page) return err;
  // The prepared copy is the same page read and placed again.
  std::unique_ptr<cht_chart> prepared = placed_page(style, symbol_file, &err);
  if (!prepared) return err;
  delete style->symbol;
  delete style->prepared;
  style->symbol = page.release();
  style->prepared = prepared.release();
  return 1;
}

cht_symbol_style::~cht_symbol_style() {
  delete symbol;
  delete prepared;
}

float cht_symbol_style::size_to_units(float size, float scale) const {
  return cht_line_style::size_to_units(size * (symbol ? symbol->scale : 1.0f), scale);
}
