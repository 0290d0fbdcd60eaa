// Symbol line styles: their symbol pages, read from the symbol chart file by name.
#pragma once
#include <cstdint>

#include "cht_style.h"

// Loads the style's symbol page from the symbol file; 1 or the chart loader's error.
int32_t cht_symbol_load(cht_symbol_style* style, const char* symbol_file);
