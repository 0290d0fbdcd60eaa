// The NOTAMS PAGE popup: the NOTAMs of one airport from the chart task as one scrolling text,
// each numbered with its effective and expiry dates and a truncation mark.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "cht_intf.h"

enum : uint32_t {
  CDP_NOTAM_LINES = 256,     // wrapped lines shown at most
  CDP_NOTAM_BLOCK = 1281,    // text bytes allowed per NOTAM
};

extern "C" {
void cdp_pg_notam(cdp_ctx* ctx);
// A NOTAM date "05-MAR-2008" into out (12 bytes) from its month, day and year; false (out
// empty) when any part is missing (0xFF, 0xFFFF). Months 0 and 13 and above show "___".
bool cdp_pg_notam_date(uint8_t month, uint8_t day, uint16_t year, char* out);
// The composed text of n notes into out (at least n x 1281 + 2 bytes): per note "NOTAM i:", the
// dates, its text, the truncation mark and a blank line, then a last "\n". Its length.
uint32_t cdp_pg_notam_text(const cht_note* notes, int32_t n, char* out, uint32_t out_size);
// The popup's wrapped text and its line count while it is the current page; false otherwise.
bool cdp_pg_notam_view_of(const cdp_page_inst* p, const char** wrapped, int32_t* lines);
}
