// Per-page stored settings of the multi-function display: two one-byte settings for each of 28
// pages, kept in RAM or in a registry tag.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CDP_PAGE_STTNG_CNT = 28,
  CDP_PAGE_STTNG_RAM = 65,   // tag value of a setting kept in RAM only
};

struct cdp_page_sttng_row {
  cdp_page_hndlr handler;
  int8_t a;
  uint32_t tag_a;
  uint8_t b;
  uint32_t tag_b;
};

extern "C" {
// Copies the constant table into its RAM copy (handlers from the page table).
void cdp_page_sttng_init(void);
void cdp_page_sttng_get_a(cdp_page_hndlr handler, int8_t* out);
void cdp_page_sttng_get_b(cdp_page_hndlr handler, uint8_t* out);
// The not-found result (negative) without a row; 0, or the registry write's result.
int32_t cdp_page_sttng_set_a(cdp_page_hndlr handler, int8_t value);
void cdp_page_sttng_set_b(cdp_page_hndlr handler, uint8_t value);
}
