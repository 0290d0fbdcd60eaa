// Vector chart files (".tcl"): the chart task's in-memory chart "tmp_chrt.tcl" and the symbol
// file of the line styles. A file holds chart pages, each a named stream of drawing records; the
// loader checks the file, finds the page and turns its records into a cht_chart.
#pragma once
#include <cstdint>

#include "cht_obj.h"

enum : int32_t {
  CHT_CF_NOMEM = -1,
  CHT_CF_BAD_CRC = -4,
  CHT_CF_NOT_CHART = -5,
  CHT_CF_HATCH = -6,
  CHT_CF_RECORD = -8,
  CHT_CF_DATA = -9,
  CHT_CF_NO_PAGE = -11,
  CHT_CF_IMAGE_FLAGS = -12,
  CHT_CF_FONT = -26,
  CHT_CF_STYLE = -28,
};

// The page by position (index 1 or more) or by name (index 0 or less); null with the error in
// *err (1 on success). Errors found inside the page's records are kept in the context's
// load-error record; the half-built chart is destroyed.
cht_chart* cht_read_chart_file(const char* name, int32_t page_index, const char* page_name, int32_t* err);
