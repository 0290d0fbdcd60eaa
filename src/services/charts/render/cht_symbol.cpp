// Symbol line styles and their symbol pages.
#include "cht_symbol.h"

#include "cht_chart_file.h"
#include "cht_obj.h"

int32_t cht_symbol_load(cht_symbol_style* style, const char* symbol_file) {
  if (!style || !symbol_file) return -9;
  int32_t err = 1;
  cht_chart* page = cht_read_chart_file(symbol_file, 0, style->page, &err);
  if (!page) return err;
  delete style->symbol;
  style->symbol = page;
  return 1;
}

cht_symbol_style::~cht_symbol_style() {
  delete symbol;
  delete prepared;
}

float cht_symbol_style::size_to_units(float size, float scale) const {
  return cht_line_style::size_to_units(size * (symbol ? symbol->scale : 1.0f), scale);
}
